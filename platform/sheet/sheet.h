#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

#include <optional>
#include <stdexcept>
#include <vector>

// The first sheet of a workbook, read from and written to Excel 97 (.xls) and OpenDocument (.ods)
// files. Cells hold text (QString), numbers (double), dates (QDate), times (QTime) or both
// (QDateTime), and may carry a solid fill colour.
namespace sheet {

class Error : public std::runtime_error {
public:
    // Why a workbook could not be read.
    enum class Reason {
        Other,
        Missing,      // no such file
        Unreadable,   // the file could not be read at all
        NotAWorkbook, // not a workbook of the format its name gives
        Protected,    // encrypted with a password
        Damaged,      // a workbook, but cut short or corrupt
        OutOfMemory,  // more than the machine can hold
    };
    explicit Error(const QString& message, Reason reason = Reason::Other)
        : std::runtime_error(message.toStdString()), reason_(reason) {}
    QString message() const { return QString::fromStdString(what()); }
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

enum class Format { Xls, Ods };

// An Excel 97 sheet holds this many rows; a longer sheet cannot be written as .xls.
inline constexpr int kXlsMaxRows = 65536;
inline constexpr int kXlsMaxColumns = 256;
// An OpenDocument sheet holds this many rows and columns.
inline constexpr int kOdsMaxRows = 1048576;
inline constexpr int kOdsMaxColumns = 16384;
// The most characters a cell holds in an office suite; a workbook whose cell holds more is damaged.
inline constexpr int kMaxCellText = 32767;

// The format named by the file's extension (case-insensitive), none for any other name.
std::optional<Format> formatOf(const QString& fileName);
QString extensionOf(Format format); // ".xls" or ".ods"
// fileName with the format's extension, appended only when it is not already there.
QString withExtension(const QString& fileName, Format format);

struct Cell {
    QVariant value; // invalid when the cell is empty
    QColor fill;    // invalid when the cell has no fill
    // What the workbook shows for a number when its format writes it otherwise than its plain
    // digits (a code formatted "001"); empty when it shows the number as it is, or is no number.
    QString shown;
    // Empty text and invalid dates and times count as no value, as a spreadsheet has no such cells.
    bool hasValue() const;
    // The cell as text: text as it stands, other kinds in an unambiguous ISO-like form.
    QString text() const;
};

class Sheet {
public:
    QString name = QStringLiteral("Hoja1");

    // A cell that holds something, with its column.
    struct Entry {
        int column;
        Cell cell;
    };

    // One past the last row that holds a cell (a value or a fill).
    int rowCount() const { return rows_.empty() ? 0 : rows_.back().index + 1; }
    int columnCount() const;
    const Cell& cell(int row, int column) const;
    void setValue(int row, int column, const QVariant& value);
    void setFill(int row, int column, const QColor& fill);
    void setShown(int row, int column, const QString& shown);
    // Drops every row from `row` on (used to write data below a template's heading rows).
    void truncate(int row);
    void reserveRows(int rows) { rows_.reserve(static_cast<size_t>(rows)); }

    // The cells of a row that were set, by column. Only those cost memory: a sheet with one cell
    // far to the right, or far down, is as small as one with a cell at the top left.
    const std::vector<Entry>& row(int row) const;

private:
    struct Row {
        int index;
        std::vector<Entry> cells;
    };
    Cell& at(int row, int column);
    const Row* find(int row) const;
    std::vector<Row> rows_; // by index
};

// Reads the first sheet of the workbook; the format comes from the extension. Throws Error, whose
// message says in Spanish, naming the file (without its folder), why the workbook cannot be read;
// no other exception comes out of it.
Sheet readFirstSheet(const QString& fileName);
Sheet readFirstSheet(const QString& fileName, Format format);
// Writes the sheet as the only sheet of a new workbook, replacing the file only once the whole
// workbook is built. An .xls that cannot hold the sheet is refused before anything is written.
void write(const QString& fileName, const Sheet& sheet);
void write(const QString& fileName, const Sheet& sheet, Format format);

} // namespace sheet
