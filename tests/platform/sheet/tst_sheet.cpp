/*
 * Tests the sheet library's reading and writing of .xls and .ods workbooks, both against itself
 * and against gnumeric's ssconvert. The converter turns our files into CSV or re-saves them in
 * either format. A fixed sample sheet and its expected CSV lines anchor the round-trip tests, and
 * small helpers run the converter, split CSV output into lines and compare typed cell values.
 * Malformed and oversized workbooks from the librosilegibles helpers must be refused with a
 * Spanish message and a reason. The costliest are read by a separate leerlibro process under a
 * memory allowance, whose two output lines give the result and the memory used.
 */
#include "platform/sheet/sheet.h"
#include "tests/platform/sheet/librosilegibles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>

#include <limits>

using sheet::Format;

// Registers both enums with Qt's meta-type system so QTest::addColumn and QFETCH can carry them as
// typed values in data rows.
Q_DECLARE_METATYPE(sheet::Format)
Q_DECLARE_METATYPE(sheet::Error::Reason)

namespace {

// A sheet with every kind of cell, a fill, a gap row and a gap column.
sheet::Sheet sample() {
    sheet::Sheet s;
    s.name = QStringLiteral("Marcas");
    s.setValue(0, 0, QStringLiteral("Código"));
    // The comma and the embedded quotes force CSV quoting: kSampleCsv expects the whole field in
    // quotes and each inner quote doubled.
    s.setValue(0, 1, QStringLiteral("Año, señor \"€\""));
    // Cell (1,0) gets a fill but no value, so it reads back with an invalid value and exports as
    // an empty CSV field, while readsBack still expects its colour in .ods.
    s.setFill(1, 0, QColor(0x00, 0xFF, 0x00));
    s.setFill(1, 3, QColor(0x12, 0x34, 0x56));
    s.setValue(1, 3, QStringLiteral("verde"));
    // Stored as text, so the leading zeros must survive: compareValues demands the same type on
    // reading, and the CSV line starts with 0042, not 42.
    s.setValue(2, 0, QStringLiteral("0042"));
    s.setValue(2, 1, 1234.5);
    // The date, time and date-time cells must come back as QDate, QTime and QDateTime, not as
    // numbers or text; the date-time falls on a leap day.
    s.setValue(2, 2, QDate(2026, 12, 14));
    s.setValue(2, 3, QTime(8, 30, 15));
    s.setValue(2, 5, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 0)));
    // Row 3 and column 4 are never set, so the sheet has five rows and six columns, and every CSV
    // line carries an empty gap field.
    s.setValue(4, 0, -7.0);
    return s;
}

// One line per sheet row, each with six fields because the furthest cell set is in column 5; -7
// shows a whole number written without a decimal part.
const QStringList kSampleCsv = {
    QStringLiteral("Código,\"Año, señor \"\"€\"\"\",,,,"),
    QStringLiteral(",,,verde,,"),
    // The suite writes dates and times in a form of its own, whatever the cell's format: what
    // matters is that they arrive as dates, not as the text of one.
    QStringLiteral("0042,1234.5,2026/12/14,08:30:15,,\"2024/02/29 23:59:00\""),
    QStringLiteral(",,,,,"),
    QStringLiteral("-7,,,,,"),
};

// Returns an empty string when ssconvert is not on the path; initTestCase checks this once, so no
// test runs without it.
QString ssconvert() {
    return QStandardPaths::findExecutable(QStringLiteral("ssconvert"));
}

// Converts one file into another with ssconvert, passing the exporter through -T only when one is
// given.
void convert(const QString& from, const QString& to, const QString& exporter = {}) {
    QStringList args;
    if (!exporter.isEmpty())
        args << QStringLiteral("-T") << exporter;
    args << from << to;
    QProcess process;
    // The suite writes numbers in the machine's locale; the expected texts are in the C locale's.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(ssconvert(), args);
    // Waits sixty seconds at most; a failing QVERIFY2 returns from convert only and records the
    // failure against the running test.
    QVERIFY2(process.waitForFinished(60000), "ssconvert did not finish");
    // Needs both a zero exit code and the output file, and uses the converter's standard error as
    // the failure message.
    QVERIFY2(process.exitCode() == 0 && QFile::exists(to), process.readAllStandardError().constData());
}

// Returns an empty list when the file can't be opened, so a comparison against expected lines
// fails instead of crashing.
QStringList csvOf(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // SkipEmptyParts drops the empty piece after the final newline; no sample line is truly empty,
    // since even the gap row is five commas.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Compares row counts, then each cell within the expected sheet's rows and columns.
void compareValues(const sheet::Sheet& actual, const sheet::Sheet& expected) {
    QCOMPARE(actual.rowCount(), expected.rowCount());
    for (int r = 0; r < expected.rowCount(); ++r)
        for (int c = 0; c < expected.columnCount(); ++c) {
            const QVariant want = expected.cell(r, c).value;
            const QVariant got = actual.cell(r, c).value;
            // The type is checked before the value, so a date read back as text fails with a
            // message naming the cell and both types, e.g. "row 2 column 2: QDate read as
            // QString". Two invalid values count as the same type.
            QVERIFY2(got.typeId() == want.typeId() || (!got.isValid() && !want.isValid()),
                     qPrintable(QStringLiteral("row %1 column %2: %3 read as %4")
                                    .arg(r)
                                    .arg(c)
                                    .arg(want.typeName(), got.typeName())));
            QCOMPARE(got, want);
        }
}

} // namespace

// QtTest runs the private slots as test cases, and each slot ending in _data supplies the rows for
// the slot of the same name without that suffix.
class TestSheet : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Fails the run at once, before any test depends on the converter.
        QVERIFY2(!ssconvert().isEmpty(), "gnumeric's ssconvert is needed (scripts/common.sh installs it)");
    }

    void formatFromName_data() {
        QTest::addColumn<QString>("name");
        // Holds an int so that -1 can stand for the empty optional that formatOf returns for an
        // unknown name.
        QTest::addColumn<int>("format"); // -1 none
        QTest::newRow("xls") << "marcas.xls" << int(Format::Xls);
        QTest::newRow("upper case") << "MARCAS.XLS" << int(Format::Xls);
        QTest::newRow("ods") << "/tmp/a.b/ausencias.ods" << int(Format::Ods);
        // Only the last suffix decides: "marcas.xls.ods" is .ods. Upper case is accepted, while
        // .xlsx and a bare name give no format.
        QTest::newRow("xls inside the name") << "marcas.xls.ods" << int(Format::Ods);
        QTest::newRow("xlsx") << "marcas.xlsx" << -1;
        QTest::newRow("no extension") << "marcas" << -1;
    }
    void formatFromName() {
        QFETCH(QString, name);
        QFETCH(int, format);
        const auto found = sheet::formatOf(name);
        // Maps an empty optional to -1, so one column covers both outcomes.
        QCOMPARE(found ? int(*found) : -1, format);
    }

    void extensionAppendedOnlyWhenMissing_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Format>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bare") << "marcas" << Format::Xls << "marcas.xls";
        QTest::newRow("already there") << "marcas.xls" << Format::Xls << "marcas.xls";
        QTest::newRow("other case") << "Marcas.ODS" << Format::Ods << "Marcas.ODS";
        // A suffix is kept only when it matches the chosen format, case ignored; otherwise the
        // format's extension is appended, giving "marcas.xls.ods".
        QTest::newRow("other format") << "marcas.xls" << Format::Ods << "marcas.xls.ods";
    }
    void extensionAppendedOnlyWhenMissing() {
        QFETCH(QString, typed);
        QFETCH(Format, format);
        QFETCH(QString, expected);
        QCOMPARE(sheet::withExtension(typed, format), expected);
    }

    void officeSuiteReadsWhatWeWrite_data() {
        QTest::addColumn<QString>("extension");
        QTest::newRow("xls") << ".xls";
        QTest::newRow("ods") << ".ods";
    }
    // Writes the sample in each format and has the converter export it to CSV, so the check sees
    // our file as another program reads it.
    void officeSuiteReadsWhatWeWrite() {
        QFETCH(QString, extension);
        QTemporaryDir dir;
        const QString ours = dir.filePath(QStringLiteral("nuestro") + extension);
        sheet::write(ours, sample());
        const QString csv = dir.filePath(QStringLiteral("salida.csv"));
        convert(ours, csv, QStringLiteral("Gnumeric_stf:stf_csv"));
        // Compares line by line, including the quoting and the forms of numbers, dates and times.
        QCOMPARE(csvOf(csv), kSampleCsv);
    }

    // Our own reader and the office suite's files: what we write reads back, and what the suite
    // writes (in either format, from either of ours) reads back with the same typed cells.
    void readsBack_data() {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("resaved"); // empty: read our own file
        QTest::newRow("ours xls") << ".xls"
                                  << "";
        QTest::newRow("ours ods") << ".ods"
                                  << "";
        // Each suite row writes our file in the first format, then has the converter re-save it in
        // the second before reading.
        QTest::newRow("suite xls from xls") << ".xls"
                                            << ".xls";
        QTest::newRow("suite ods from xls") << ".xls"
                                            << ".ods";
        QTest::newRow("suite xls from ods") << ".ods"
                                            << ".xls";
        QTest::newRow("suite ods from ods") << ".ods"
                                            << ".ods";
    }
    void readsBack() {
        QFETCH(QString, written);
        QFETCH(QString, resaved);
        QTemporaryDir dir;
        QString file = dir.filePath(QStringLiteral("nuestro") + written);
        sheet::write(file, sample());
        if (!resaved.isEmpty()) {
            const QString theirs = dir.filePath(QStringLiteral("suyo") + resaved);
            // Picks the exporter from the target extension: Excel BIFF8 for .xls, OpenDocument
            // otherwise.
            convert(file, theirs,
                    resaved == QLatin1String(".xls") ? QStringLiteral("Gnumeric_Excel:excel_biff8")
                                                     : QStringLiteral("Gnumeric_OpenCalc:odf"));
            // From here the test reads the converter's file instead of ours.
            file = theirs;
        }
        const sheet::Sheet read = sheet::readFirstSheet(file);
        compareValues(read, sample());
        // The sheet's name must survive both our writer and the converter's re-save.
        QCOMPARE(read.name, QStringLiteral("Marcas"));
        // The .xls reader takes values only, so fills are checked where the format carries them to us.
        if (file.endsWith(QLatin1String(".ods"))) {
            QCOMPARE(read.cell(1, 0).fill, QColor(0x00, 0xFF, 0x00));
            QCOMPARE(read.cell(1, 3).fill, QColor(0x12, 0x34, 0x56));
            // The title cell was never filled, so its fill must read back as an invalid colour
            // rather than a default one.
            QVERIFY(!read.cell(0, 0).fill.isValid());
        }
    }

    // Enough distinct and long texts that the shared string table spans several records.
    void manyTextsSurviveInBothFormats_data() { officeSuiteReadsWhatWeWrite_data(); }
    void manyTextsSurviveInBothFormats() {
        QFETCH(QString, extension);
        sheet::Sheet s;
        // 3000 distinct texts, one per row in column 0.
        for (int r = 0; r < 3000; ++r)
            s.setValue(r, 0, QStringLiteral("empleado número %1").arg(r));
        // 9000 'x' followed by one 'ñ' make 9001 characters, with the only non-ASCII character at
        // the very end.
        const QString longText = QString(9000, QLatin1Char('x')) + QStringLiteral("ñ");
        s.setValue(1500, 1, longText);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("muchos") + extension);
        sheet::write(file, s);
        const sheet::Sheet read = sheet::readFirstSheet(file);
        QCOMPARE(read.rowCount(), 3000);
        QCOMPARE(read.cell(2999, 0).value.toString(), QStringLiteral("empleado número 2999"));
        QCOMPARE(read.cell(1500, 1).value.toString(), longText);
        const QString csv = dir.filePath(QStringLiteral("muchos.csv"));
        convert(file, csv, QStringLiteral("Gnumeric_stf:stf_csv"));
        const QStringList lines = csvOf(csv);
        QCOMPARE(lines.size(), 3000);
        // The converter quotes the first field, which contains spaces, and leaves the unbroken run
        // of letters unquoted; the expected line mirrors that.
        QCOMPARE(lines.at(1500), QStringLiteral("\"empleado número 1500\",") + longText);
    }

    // A refused write must leave an existing file as it was, and the last row the format holds
    // must still be writable and readable.
    void xlsRefusesMoreRowsThanItHolds() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("grande.xls"));
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Known content lets the test show that the refused write never touched the file.
        old.write("anterior");
        old.close();
        sheet::Sheet s;
        // Row index kXlsMaxRows is one past the last row, because indices start at 0.
        s.setValue(sheet::kXlsMaxRows, 0, QStringLiteral("una de más"));
        QVERIFY_THROWS_EXCEPTION(sheet::Error, sheet::write(file, s));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("anterior"));
        old.close();
        // With the sheet cut to kXlsMaxRows rows, the last valid index, kXlsMaxRows - 1, is
        // accepted.
        s.truncate(sheet::kXlsMaxRows);
        s.setValue(sheet::kXlsMaxRows - 1, 0, QStringLiteral("la última"));
        sheet::write(file, s);
        QCOMPARE(sheet::readFirstSheet(file).cell(sheet::kXlsMaxRows - 1, 0).value.toString(),
                 QStringLiteral("la última"));
    }

    // The operator reads why, in Spanish, naming the file without its folder; never a code or
    // the reading library's own words.
    void unreadableFilesSayWhy_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<sheet::Error::Reason>("reason");
        QTest::addColumn<QString>("message");
        // Each template takes the file's name in %1, and the test fills it with the name alone,
        // without the folder.
        const QString notXls = QStringLiteral("El archivo \"%1\" no es un libro de Excel 97 (.xls).");
        const QString notOds = QStringLiteral("El archivo \"%1\" no es un libro OpenDocument (.ods).");
        const QString damaged = QStringLiteral("El libro \"%1\" está dañado o incompleto y no se puede leer.");
        const QString locked = QStringLiteral("El libro \"%1\" está protegido con contraseña. Ábralo en la hoja "
                                              "de cálculo, guárdelo sin contraseña y vuelva a intentarlo.");
        using R = sheet::Error::Reason;
        // Only a scratch folder for building the cut-short workbooks; the rows keep the bytes, so
        // removing it when this function returns affects no row.
        QTemporaryDir dir;
        QTest::newRow("xls that is text") << "malo.xls" << QByteArray("no es un libro") << R::NotAWorkbook << notXls;
        // An empty .xls is refused as not a workbook, not as damaged.
        QTest::newRow("empty xls") << "vacio.xls" << QByteArray() << R::NotAWorkbook << notXls;
        QTest::newRow("ods that is text") << "malo.ods" << QByteArray("no es un libro") << R::NotAWorkbook << notOds;
        // A zip whose only entry is a mimetype of another kind, with no content, must also be
        // called not a workbook.
        QTest::newRow("ods without content")
            << "sin.ods" << sheet::detail::buildZip({{"mimetype", "text/plain", true}}) << R::NotAWorkbook << notOds;
        QTest::newRow("xls cut short") << "cortado.xls" << librosilegibles::Cortado(Format::Xls, dir.path())
                                       << R::Damaged << damaged;
        QTest::newRow("ods cut short") << "cortado.ods" << librosilegibles::Cortado(Format::Ods, dir.path())
                                       << R::Damaged << damaged;
        QTest::newRow("xls with a password") << "clave.xls" << librosilegibles::XlsConContrasena() << R::Protected
                                             << locked;
        QTest::newRow("ods with a password") << "clave.ods" << librosilegibles::OdsConContrasena() << R::Protected
                                             << locked;
        // The empty name tells the test function to create nothing, so the reader is given a path
        // that doesn't exist.
        QTest::newRow("missing file") << "" << QByteArray() << R::Missing
                                      << QStringLiteral("No existe el archivo \"%1\".");
    }
    void unreadableFilesSayWhy() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(sheet::Error::Reason, reason);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QString file = dir.filePath(name.isEmpty() ? QStringLiteral("no-existe.ods") : name);
        if (!name.isEmpty()) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        try {
            sheet::readFirstSheet(file);
            // Reaching this line means a broken file was read without an error.
            QFAIL("no error");
        } catch (const sheet::Error& error) {
            // The expected text gets the bare file name, e.g. "malo.xls", never the temporary
            // folder's path.
            QCOMPARE(error.message(), message.arg(QFileInfo(file).fileName()));
            QCOMPARE(error.reason(), reason);
        }
    }

    // content.xml is read as the XML it is, whatever prefixes, entities, comments or CDATA the
    // program that wrote it uses; XML that is not well-formed is a damaged workbook.
    void odsContentIsReadAsXml_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("firstCell"); // empty: refused as damaged
        const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        const QByteArray root =
            "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:"
            "office:1.0\" xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
            "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><office:body>"
            "<office:spreadsheet><table:table table:name=\"H\"><table:table-row>";
        const QByteArray end = "</table:table-row></table:table></office:spreadsheet></office:body>"
                               "</office:document-content>";
        // Wraps the given markup in one string cell, the first cell of the first row of a table
        // named H, between a full declaration and the closing tags.
        const auto cell = [&](const QByteArray& inside) {
            return declaration + root + "<table:table-cell office:value-type=\"string\">" + inside +
                   "</table:table-cell>" + end;
        };
        // Named entities and both decimal and hexadecimal references to ñ must all decode.
        QTest::newRow("entities and character references")
            << cell("<text:p>a&amp;b &lt;c&gt; &#241;&#xF1; &quot;&apos;</text:p>")
            << QStringLiteral("a&b <c> ññ \"'");
        // CDATA is kept as literal text, so its "&amp;" stays as written, while the comment and
        // the processing instruction add nothing.
        QTest::newRow("CDATA, comments and instructions")
            << cell("<text:p><![CDATA[<x>&amp;]]><!-- nota <y> -->z<?otra cosa?></text:p>")
            << QStringLiteral("<x>&amp;z");
        // text:s with text:c="3" gives three spaces and text:tab a tab, while both a line break
        // and a new paragraph give a newline.
        QTest::newRow("paragraphs, spaces and breaks")
            << cell("<text:p>a<text:s "
                    "text:c=\"3\"/>b<text:tab/>c</text:p><text:p>d<text:line-break/>e</text:p>")
            << QStringLiteral("a   b\tc\nd\ne");
        // The office:string-value attribute, quoted with single quotes, wins over the paragraph
        // text "otro".
        QTest::newRow("value in single quotes with an entity")
            << (declaration + root +
                "<table:table-cell office:value-type='string' office:string-value='a&quot;b'>"
                "<text:p>otro</text:p></table:table-cell>" +
                end)
            << QStringLiteral("a\"b");
        // Elements are matched by namespace, not by prefix: the root uses a default namespace, the
        // attributes use o: and the table uses t:. The file starts with a UTF-8 byte order mark,
        // and the self-closing float cell reads as 42.
        QTest::newRow("other prefixes, a default namespace, a byte order mark")
            << QByteArray(
                   "\xEF\xBB\xBF<?xml version='1.0'?><d xmlns=\"urn:oasis:names:tc:opendocument:xmlns:office:"
                   "1.0\" xmlns:o=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\"><body><spreadsheet>"
                   "<t:table xmlns:t=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><t:table-row >"
                   "<t:table-cell o:value-type=\"float\" o:value=\"42\" /></t:table-row></t:table>"
                   "</spreadsheet></body></d>\n")
            << QStringLiteral("42");
        // From here each row is malformed, or declares something the reader refuses, and must be
        // refused as damaged.
        QTest::newRow("tags that do not match") << cell("<text:p>a</text:span>") << QString();
        QTest::newRow("an entity no one defined") << cell("<text:p>a&nbsp;b</text:p>") << QString();
        QTest::newRow("a prefix no one declared") << cell("<foo:p>a</foo:p>") << QString();
        // A document type is refused even though it defines the entity the cell uses.
        QTest::newRow("a document type")
            << ("<!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\">]>" + cell("<text:p>&a;</text:p>")) << QString();
        // A declared ISO-8859-1 encoding is refused; only the UTF-8 rows above read.
        QTest::newRow("another encoding")
            << ("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + cell("<text:p>a</text:p>")) << QString();
        // Forty bytes past the row's start tag end inside the cell's start tag, at
        // value-type="str, so the document stops mid-attribute.
        QTest::newRow("cut short") << cell("<text:p>a</text:p>").left(declaration.size() + root.size() + 40)
                                   << QString();
        QTest::newRow("a quote never closed")
            << (declaration + root + "<table:table-cell office:value-type=\"string><text:p>a</text:p>" + end)
            << QString();
    }
    // Either outcome is checked: a read must expect a first cell and match it, and an error must
    // expect none and be Damaged.
    void odsContentIsReadAsXml() {
        QFETCH(QByteArray, content);
        QFETCH(QString, firstCell);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("x.ods"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(librosilegibles::OdsContenido(content));
        }
        try {
            const sheet::Sheet read = sheet::readFirstSheet(file);
            QVERIFY2(!firstCell.isEmpty(), "a damaged workbook was read");
            QCOMPARE(read.cell(0, 0).text(), firstCell);
        } catch (const sheet::Error& error) {
            QVERIFY2(firstCell.isEmpty(), qPrintable(error.message()));
            QCOMPARE(error.reason(), sheet::Error::Reason::Damaged);
        }
    }

    // Counts and sizes a damaged or crafted file declares are claims, not orders, and what its
    // content inflates to may be a thousand times the file: each of these workbooks of a few
    // kilobytes, or of a megabyte or two that inflate to a gigabyte, once made the readers
    // allocate gigabytes or run for minutes. Each is read in a process of its own held to a little
    // more address space than it starts with; it is refused in Spanish, or read for what it really
    // holds, within seconds and a few megabytes.
    void declaredSizesCostNothing_data() {
        using namespace librosilegibles;
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("megabytes"); // address space allowed beyond the reader's start
        const QString damaged =
            QStringLiteral("El libro \"%1\" está dañado o incompleto y no se puede leer.");
        // cell makes an empty self-closing cell with the given attributes, and row wraps cells in
        // a row with optional row attributes.
        const auto cell = [](const QByteArray& attributes) {
            return "<table:table-cell " + attributes + "/>";
        };
        const QByteArray one = cell("office:value-type=\"float\" office:value=\"1\"");
        const auto row = [](const QByteArray& cells, const QByteArray& attributes = {}) {
            return "<table:table-row " + attributes + ">" + cells + "</table:table-row>";
        };

        // 2147483647 is the largest 32-bit signed integer; repeating a value that many times must
        // be refused rather than stored.
        QTest::newRow("ods: value repeated two billion columns")
            << "a.ods"
            << Ods(row(cell("table:number-columns-repeated=\"2147483647\" office:value-type=\"float\" "
                            "office:value=\"1\"")))
            << damaged << 256;
        // Two runs of 2147483647 empty columns add up to 4,294,967,294 before the value, beyond
        // any 32-bit signed count.
        QTest::newRow("ods: value after four billion empty columns")
            << "a.ods"
            << Ods(row(cell("table:number-columns-repeated=\"2147483647\"") +
                       cell("table:number-columns-repeated=\"2147483647\"") + one))
            << damaged << 256;
        QTest::newRow("ods: value repeated two billion rows")
            << "a.ods" << Ods(row(one, "table:number-rows-repeated=\"2147483647\"")) << damaged << 256;
        // 16384 columns times 1,048,576 rows are 17,179,869,184 copies of one value.
        QTest::newRow("ods: value over the whole sheet")
            << "a.ods"
            << Ods(row(cell("table:number-columns-repeated=\"16384\" office:value-type=\"float\" "
                            "office:value=\"1\""),
                       "table:number-rows-repeated=\"1048576\""))
            << damaged << 256;
        // 1,048,576 empty rows put the row with the value at index 1,048,576, past the sheet's
        // last row.
        QTest::newRow("ods: value past the last row")
            << "a.ods" << Ods(row(cell({}), "table:number-rows-repeated=\"1048576\"") + row(one)) << damaged
            << 256;
        // text:c asks for two billion spaces inside a single cell.
        QTest::newRow("ods: two billion spaces")
            << "a.ods"
            << Ods(row("<table:table-cell office:value-type=\"string\"><text:p>a<text:s "
                       "text:c=\"2000000000\"/>b</text:p></table:table-cell>"))
            << damaged << 256;
        QTest::newRow("ods: number that is no number")
            << "a.ods" << Ods(row(cell("office:value-type=\"float\" office:value=\"NaN\""))) << damaged
            << 256;
        // 0x7FFFFFF0 declares 2,147,483,632 bytes for content.xml.
        QTest::newRow("ods: content.xml claims two gigabytes")
            << "a.ods" << ConTamanoDeclarado(Ods(row(one)), "content.xml", 0x7FFFFFF0u) << damaged << 256;
        // A declared size smaller than the entry really holds is damaged too.
        QTest::newRow("ods: content.xml claims less than it holds")
            << "a.ods" << ConTamanoDeclarado(Ods(row(one)), "content.xml", 100) << damaged << 256;
        // Each row has 16383 empty columns and then a value, which lands at index 16383 and makes
        // the sheet 16384 columns wide; the 2000 such rows are read, not refused.
        QByteArray farRight;
        for (int r = 0; r < 2000; ++r)
            farRight += row(cell("table:number-columns-repeated=\"16383\"") + one);
        QTest::newRow("ods: one cell at the last column of each row")
            << "a.ods" << Ods(farRight) << "filas 2000 columnas 16384 primera 1" << 256;
        // 35,791,395 minutes are 2,147,483,700 seconds, 53 past the largest 32-bit signed integer.
        // They make 596,523 hours and 15 minutes, and 596,523 hours leave 3 hours past whole days,
        // hence 03:15:00.
        QTest::newRow("ods: a time of 35,791,395 minutes")
            << "a.ods" << Ods(row(cell("office:value-type=\"time\" office:time-value=\"PT0H35791395M0S\"")))
            << "filas 1 columnas 1 primera 03:15:00" << 256;

        // Two 32-bit fields at their largest value, 4,294,967,295, followed by only four more
        // bytes.
        QByteArray sstCount;
        detalle::U32(sstCount, 0xFFFFFFFFu);
        detalle::U32(sstCount, 0xFFFFFFFFu);
        sstCount += QByteArray("\x01\x00\x00a", 4);
        QTest::newRow("xls: four billion shared strings")
            << "a.xls" << Xls(RegistroXls(0x00FC, sstCount), {}) << damaged << 256;
        // One number per row for 2000 rows, each at column 65535, the largest 16-bit column index.
        QByteArray farRightXls;
        for (quint16 r = 0; r < 2000; ++r)
            farRightXls += Numero(r, 0xFFFF, 0, 1);
        QTest::newRow("xls: cells at column 65535") << "a.xls" << Xls({}, farRightXls) << damaged << 256;
        // The body is the pair 0 and 250, ten six-byte entries of the integer 1 and a closing 259:
        // 2 + 2 + 60 + 2 = 66 bytes.
        QByteArray mulrk;
        for (const quint16 v : {0, 250})
            detalle::U16(mulrk, v);
        for (int i = 0; i < 10; ++i) {
            detalle::U16(mulrk, 0);
            detalle::U32(mulrk, 0x00000006u); // the integer 1
        }
        detalle::U16(mulrk, 259);
        QTest::newRow("xls: numbers past the last column")
            << "a.xls" << Xls({}, RegistroXls(0x00BD, mulrk)) << damaged << 256;
        // The cell's format makes the number a date, and neither NaN nor infinity can become one,
        // so both are refused.
        QTest::newRow("xls: date that is no number")
            << "a.xls" << Xls(XfFormato(14), Numero(0, 0, 0, std::numeric_limits<double>::quiet_NaN()))
            << damaged << 256;
        QTest::newRow("xls: infinite date")
            << "a.xls" << Xls(XfFormato(14), Numero(0, 0, 0, std::numeric_limits<double>::infinity()))
            << damaged << 256;
        // A finite number too large for any date is not refused: it reads back as the number
        // 1e+300.
        QTest::newRow("xls: date past the calendar") << "a.xls" << Xls(XfFormato(14), Numero(0, 0, 0, 1e300))
                                                     << "filas 1 columnas 1 primera 1e+300" << 256;
        // The stream named Workbook declares 2,147,483,632 bytes, far more than the file holds.
        QTest::newRow("xls: stream longer than the file")
            << "a.xls"
            << ConFlujoDeclarado(Xls({}, Numero(0, 0, 0, 1)), QStringLiteral("Workbook"), 0x7FFFFFF0u)
            << damaged << 256;

        // One mebibyte of 'x'; added 1000 times, it makes a single cell of 1000 MiB from a small
        // compressed file.
        const QByteArray megaOfX(1024 * 1024, 'x');
        const QByteArray rowOfOne = row(one);
        const QByteArray textCell =
            "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>";
        const QByteArray textCellEnd = "</text:p></table:table-cell></table:table-row>";
        QTest::newRow("ods inflated: a cell of a gigabyte of text")
            << "a.ods"
            << OdsInflado(Inflado()
                              .Agregar(CabeceraOds() + textCell)
                              .Agregar(megaOfX, 1000)
                              .Agregar(textCellEnd + PieOds()))
            << damaged << 256;
        // 2000 runs of 512 KiB, each ended by a text:s, also total 1000 MiB, with no single run
        // large.
        QTest::newRow("ods inflated: a cell of a gigabyte of text in runs of half a megabyte")
            << "a.ods"
            << OdsInflado(Inflado()
                              .Agregar(CabeceraOds() + textCell)
                              .Agregar(QByteArray(512 * 1024, 'x') + "<text:s/>", 2000)
                              .Agregar(textCellEnd + PieOds()))
            << damaged << 256;
        // A cell holds as many characters as a suite keeps, and one more is no cell a suite wrote.
        const auto textOf = [&](const QByteArray& text) {
            return Ods(row("<table:table-cell office:value-type=\"string\"><text:p>" + text +
                           "</text:p></table:table-cell>"));
        };
        const auto valueOf = [&](const QByteArray& text) {
            return Ods(row(cell("office:value-type=\"string\" office:string-value=\"" + text + "\"")));
        };
        // kMaxCellText characters are accepted, and one more, whether in a paragraph or in
        // office:string-value, is damaged.
        const QByteArray longest(sheet::kMaxCellText, 'x');
        QTest::newRow("ods: a cell of the most characters a cell holds")
            << "a.ods" << textOf(longest)
            << QStringLiteral("filas 1 columnas 1 primera ") + QString::fromLatin1(longest) << 256;
        QTest::newRow("ods: a cell of one character more")
            << "a.ods" << textOf(longest + 'x') << damaged << 256;
        QTest::newRow("ods: a value of one character more")
            << "a.ods" << valueOf(longest + 'x') << damaged << 256;
        QTest::newRow("ods inflated: a value of a gigabyte")
            << "a.ods"
            << OdsInflado(Inflado()
                              .Agregar(CabeceraOds() +
                                       "<table:table-row><table:table-cell office:value-type=\"string\" "
                                       "office:string-value=\"")
                              .Agregar(megaOfX, 1000)
                              .Agregar("\"/></table:table-row>" + PieOds()))
            << damaged << 256;
        // A gigabyte of whitespace between two rows.
        QTest::newRow("ods inflated: a gigabyte of blanks between rows")
            << "a.ods"
            << OdsInflado(Inflado()
                              .Agregar(CabeceraOds() + rowOfOne)
                              .Agregar(QByteArray(1024 * 1024, ' '), 1000)
                              .Agregar(rowOfOne + PieOds()))
            << damaged << 256;
        // A comment's content is skipped, not kept, so two rows holding the value 1 are read and
        // the gigabyte costs no memory.
        QTest::newRow("ods inflated: a comment of a gigabyte between rows")
            << "a.ods"
            << OdsInflado(Inflado()
                              .Agregar(CabeceraOds() + rowOfOne + "<!--")
                              .Agregar(megaOfX, 1000)
                              .Agregar("-->" + rowOfOne + PieOds()))
            << "filas 2 columnas 1 primera 1" << 256;
        // 16384 empty rows repeated 65 times are 1,064,960 rows, past 1,048,576.
        QTest::newRow("ods inflated: empty rows past the last row")
            << "a.ods"
            << OdsInflado(Inflado()
                              .Agregar(CabeceraOds())
                              .Agregar(row(cell({})).repeated(16384), 65)
                              .Agregar(PieOds()))
            << damaged << 256;
        // 20000 empty cells in one row, past the 16384 columns, before a row with a value.
        QTest::newRow("ods inflated: empty cells past the last column")
            << "a.ods"
            << OdsInflado(
                   Inflado().Agregar(CabeceraOds() + row(cell({}).repeated(20000)) + rowOfOne + PieOds()))
            << damaged << 256;
        // 24000 copies of a row plus 64 KiB of spaces make about 1,573 million bytes of content.
        QTest::newRow("ods inflated: content.xml of a gigabyte and a half")
            << "a.ods"
            << OdsInflado(Inflado()
                              .Agregar(CabeceraOds())
                              .Agregar(rowOfOne + QByteArray(64 * 1024, ' '), 24000)
                              .Agregar(PieOds()))
            << damaged << 256;
        // A manifest padded with 512 MiB of spaces; the content is one small row, so the refusal
        // can only come from the manifest's size.
        const Inflado manifest =
            Inflado()
                .Agregar("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<manifest:manifest xmlns:manifest="
                         "\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">")
                .Agregar(QByteArray(1024 * 1024, ' '), 512)
                .Agregar("</manifest:manifest>");
        QTest::newRow("ods inflated: a manifest of half a gigabyte")
            << "a.ods" << OdsInflado(Inflado().Agregar(CabeceraOds() + rowOfOne + PieOds()), &manifest)
            << damaged << 256;
        // Nothing here is damaged: 300,000 cells of text are more than 16 megabytes can hold.
        QTest::newRow("ods inflated: more cells than the memory allowed")
            << "a.ods"
            << OdsInflado(Inflado()
                              .Agregar(CabeceraOds())
                              .Agregar((textCell + "abc" + textCellEnd).repeated(10000), 30)
                              .Agregar(PieOds()))
            << QStringLiteral("No hay memoria suficiente para leer el libro \"%1\".") << 16;
    }
    // Writes each workbook, runs the leerlibro helper beside this test binary with the file and
    // the allowance in megabytes, and parses its two output lines: the outcome, then "memoria "
    // followed by a number.
    void declaredSizesCostNothing() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, outcome);
        QFETCH(int, megabytes);
#if defined(__SANITIZE_ADDRESS__)
        // Under AddressSanitizer only the 16 MB row is skipped, as it needs the bound to run out
        // of memory; the 256 MB rows still run and still face the memory check.
        if (megabytes < 256)
            QSKIP("The sanitiser's reader runs without a bound on its address space");
#endif
        // Keeps each crafted workbook under 4 MiB, so any large cost comes from what it declares
        // or inflates to, not from the file's size.
        QVERIFY2(content.size() < 4 * 1024 * 1024, "the workbook should be small");
        QTemporaryDir dir;
        const QString file = dir.filePath(name);
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        QProcess reader;
        // Room for what the reader legitimately needs, not for what the file claims.
        reader.start(QCoreApplication::applicationDirPath() + QStringLiteral("/leerlibro"),
                     {file, QString::number(megabytes)});
        // Generous for a loaded machine: the faults took minutes, or never ended.
        QVERIFY2(reader.waitForFinished(60000), "the reader did not finish within a minute");
        // A crash, or a kill by the memory bound, is a failure; a refusal must end in an ordinary
        // exit.
        QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
        QStringList lines =
            QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Exactly two lines are required, the second starting with "memoria "; otherwise the lines
        // joined with "|" and the reader's standard error become the message.
        QVERIFY2(lines.size() == 2 && lines.last().startsWith(QStringLiteral("memoria ")),
                 qPrintable(lines.join(QLatin1Char('|')) + QString::fromUtf8(reader.readAllStandardError())));
        // Templates get the file's name, e.g. "a.ods", while outcomes of a read are compared as
        // they stand.
        QCOMPARE(lines.first(), outcome.contains(QStringLiteral("%1")) ? outcome.arg(name) : outcome);
        // Exit code 0 for a read, whose outcome starts with "filas", and 1 for any refusal.
        QCOMPARE(reader.exitCode(), outcome.startsWith(QStringLiteral("filas")) ? 0 : 1);
        // "memoria " is eight characters, so mid(8) leaves just the number.
        const long long peakKb = lines.last().mid(8).toLongLong();
        // The number must stay below 200 × 1024 = 204,800, whatever allowance the row gave.
        QVERIFY2(peakKb < 200 * 1024, qPrintable(lines.last()));
    }

    void otherExtensionsAreRefused() {
        // Any sheet::Error passes; the file is never created, so the test only checks that a .csv
        // path is not read.
        QVERIFY_THROWS_EXCEPTION(sheet::Error, sheet::readFirstSheet(QStringLiteral("marcas.csv")));
    }
};

// Creates a QCoreApplication without a GUI, which applicationDirPath needs when
// declaredSizesCostNothing locates leerlibro.
QTEST_GUILESS_MAIN(TestSheet)
#include "tst_sheet.moc"
