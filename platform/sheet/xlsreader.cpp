// Excel 97 workbooks are read with FreeXL, which hands back dates and times already told apart
// from numbers by their cell formats.
#include "platform/sheet/sheet_p.h"

#include <QDateTime>
#include <QFile>
#include <QTime>

#include <freexl.h>

namespace sheet::detail {
namespace {

struct Handle {
    const void* p = nullptr;
    ~Handle() {
        if (p)
            freexl_close(p);
    }
};

// FreeXL tells a file that is no compound document at all from a damaged one by one code only
// some of the time (an empty file, a text file and a workbook cut in half all give a read error),
// so the file's own signature decides.
Error failure(const QString& fileName, int code) {
    const QString message = QStringLiteral("FreeXL: %1").arg(code);
    if (code == FREEXL_FILE_NOT_FOUND)
        return Error(message, Error::Reason::Unreadable);
    if (code == FREEXL_BIFF_WORKBOOK_NOT_FOUND)
        return Error(message, Error::Reason::NotAWorkbook);
    QFile file(fileName);
    const bool compound = file.open(QIODevice::ReadOnly) && file.read(8) == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    return Error(message, compound ? Error::Reason::Damaged : Error::Reason::NotAWorkbook);
}

} // namespace

Sheet readXls(const QString& fileName) {
    Handle handle;
    int rc = freexl_open(fileName.toLocal8Bit().constData(), &handle.p);
    if (rc != FREEXL_OK)
        throw failure(fileName, rc);
    // A workbook encrypted with a password is opened without complaint but given no handle.
    if (handle.p == nullptr)
        throw Error(QStringLiteral("FreeXL: encrypted"), Error::Reason::Protected);
    if ((rc = freexl_select_active_worksheet(handle.p, 0)) != FREEXL_OK)
        throw failure(fileName, rc);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if ((rc = freexl_worksheet_dimensions(handle.p, &rows, &columns)) != FREEXL_OK)
        throw failure(fileName, rc);

    Sheet sheet;
    const char* name = nullptr;
    if (freexl_get_worksheet_name(handle.p, 0, &name) == FREEXL_OK && name)
        sheet.name = QString::fromUtf8(name);
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            if ((rc = freexl_get_cell_value(handle.p, r, c, &value)) != FREEXL_OK)
                throw failure(fileName, rc);
            QVariant cell;
            switch (value.type) {
            case FREEXL_CELL_INT:
                cell = static_cast<double>(value.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                cell = value.value.double_value;
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                cell = QString::fromUtf8(value.value.text_value);
                break;
            case FREEXL_CELL_DATE:
                cell = QDate::fromString(QString::fromLatin1(value.value.text_value), Qt::ISODate);
                break;
            case FREEXL_CELL_DATETIME:
                cell = QDateTime::fromString(QString::fromLatin1(value.value.text_value),
                                             QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                break;
            case FREEXL_CELL_TIME:
                cell = QTime::fromString(QString::fromLatin1(value.value.text_value),
                                         QStringLiteral("HH:mm:ss"));
                break;
            default:
                continue;
            }
            sheet.setValue(static_cast<int>(r), c, cell);
        }
    }
    return sheet;
}

} // namespace sheet::detail
