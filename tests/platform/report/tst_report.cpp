/*
 * Exercises report building end to end: a Layout parsed from .lrf text with {{ }} tags is filled
 * by a Renderer from RowsDataset tables, linked by addDetail, and from a variable callback, then
 * exported to PDF, printed, saved, reopened, searched and shown in a preview. PDF results are read
 * back with the poppler tools pdftotext, pdfinfo, pdfimages and pdftoppm, which must be on the
 * PATH. Each preview test arms a zero-delay single-shot timer before calling preview(). The timer
 * fires inside the modal dialog's event loop, finds the dialog as the active modal widget, drives
 * it, then rejects it so preview() returns and the captured values can be compared. Output files
 * go to dir_, shared by all tests.
 */
#include "platform/report/preview.h"
#include "platform/report/progress.h"
#include "platform/report/renderer.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using report::Error;
using report::Layout;
using report::Renderer;
using report::RowsDataset;

namespace {

// Folder of the layouts built with the project, set at build time; Payments loads
// pagosEmpleados.lrf from it.
const QString kLayouts = QStringLiteral(REPORT_LAYOUTS_DIR);

// The text of every page of a PDF, as poppler reads it back.
QStringList pdfPages(const QString& path) {
    // pdftotext writes to standard output when given "-", and separates pages with form feeds. The
    // split leaves an empty piece after the last one, which is dropped so the list has one entry
    // per page. On a failure or a 30 second timeout the list is empty, so the callers' page-count
    // checks fail.
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        qWarning() << "pdftotext failed:" << process.errorString() << process.readAllStandardError();
        return {};
    }
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) {
        pages.removeLast();
    }
    return pages;
}

QString pdfInfo(const QString& path) {
    QProcess process;
    // Errors are not checked: a failed run gives an empty string, which fails the caller's pattern
    // match and is printed as its message.
    process.start(QStringLiteral("pdfinfo"), {path});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString variable(const QString& name) {
    // Only these three names have values; QHash::value gives an empty string for any other, which
    // is what the renderer receives for an unknown variable.
    static const QHash<QString, QString> values{
        {"FECHA_DESDE", "01/03/2024"}, {"FECHA_HASTA", "31/03/2024"}, {"GRAN_TOTAL", "59,362.50"}};
    return values.value(name);
}

// Payments of three employees: the first two with enough lines to fill more than one page,
// the third with none.
struct Payments {
    // ID is the master key that the detail link below matches against idEmpleado in lines.
    RowsDataset employees{{"ID", "cod_interno", "nombres", "primer_apellido", "segundo_apellido"}};
    RowsDataset lines{{"idEmpleado", "Item", "Concepto", "ImporteRemuneracion", "ImporteDescuento"}};

    // Ana (7) gets 30 lines of 1,000.00 income, Luis (12) gets 25 lines of 25.50 deductions and
    // Eva (30) gets none, so the detail of one employee is empty.
    Payments() {
        employees.appendRow({"7", "E-007", "Ana", "Mora", "Solís"});
        employees.appendRow({"12", "E-012", "Luis", "Quirós", "Vega"});
        employees.appendRow({"30", "E-030", "Eva", "Rojas", "Ulate"});
        // Rows of both employees interleaved, as a table filled in another order would hold them.
        for (int i = 1; i <= 30; ++i) {
            lines.appendRow({"7", QString::number(i), QString("Concepto Ana %1").arg(i, 2, 10, QChar('0')),
                             "1,000.00", ""});
            if (i <= 25) {
                lines.appendRow({"12", QString::number(i),
                                 QString("Concepto Luis %1").arg(i, 2, 10, QChar('0')), "", "25.50"});
            }
        }
        // Joins each employee row to the lines whose idEmpleado equals its ID; the layout reaches
        // them as the section pagos, nested inside the empleados section.
        employees.addDetail("pagos", lines, "ID", "idEmpleado");
    }

    Renderer renderer() const {
        Renderer renderer(Layout::load("pagosEmpleados.lrf", kLayouts));
        renderer.addDataset("empleados", employees);
        renderer.setVariables(variable);
        return renderer;
    }
};

} // namespace

class TstReport : public QObject {
    Q_OBJECT

private slots:
    void pdfShowsVariablesMastersWithTheirDetailsAndTotal();
    void everyPageHasHeaderAndPageNumber();
    void footerOfTheLayoutReplacesPageNumbers();
    void fillingLooksUpColumnsThenVariables();
    void detailRowsSeeTheirMasterRow();
    void imagesAreFoundBesideTheLayout();
    void detailKeyMustBeAField();
    void pageSettings_data();
    void pageSettings();
    void title_data();
    void title();
    void pdfHasThePageSizeOfTheLayout();
    void outputErrors();
    void layoutErrors_data();
    void layoutErrors();
    void printerPrintsItsPageRange();
    void previewShowsEveryPage();
    void pageBoxTakesThePagesOfTheReportOnly_data();
    void pageBoxTakesThePagesOfTheReportOnly();
    void savedReportShowsTheSamePages();
    void savedReportKeepsBracesOfTheData();
    void findGivesThePageOfEachPlace();
    void aLineMovedToTheNextPageIsFoundThereOnly();
    void previewFindsSavesAndOpens();
    void previewMarksWhatItFindsOnTheScreenOnly();
    void previewHelpAndExit();
    void saveDialogStartsInTheDocumentsFolder_data();
    void saveDialogStartsInTheDocumentsFolder();
    void progressWindowCountsRows();

private:
    QTemporaryDir dir_;
};

void TstReport::pdfShowsVariablesMastersWithTheirDetailsAndTotal() {
    Payments payments;
    const Renderer renderer = payments.renderer();
    const QString pdf = dir_.filePath("pagos.pdf");
    // exportPdf returns the number of pages written; 55 detail lines are expected to need at least
    // two.
    QVERIFY(renderer.exportPdf(pdf) >= 2);

    const QString text = pdfPages(pdf).join(u'\n');
    QVERIFY2(text.contains("Del 01/03/2024 al 31/03/2024"), qPrintable(text));
    // The grand total is the GRAN_TOTAL variable printed as given; it is not added up from the
    // lines.
    QVERIFY(text.contains("Total general: 59,362.50"));
    // 30 and 25 are the counts of Ana's and Luis's lines, so each line must be printed once: not
    // lost at a page break and not repeated.
    QCOMPARE(text.count("1,000.00"), 30);
    QCOMPARE(text.count("25.50"), 25);

    // Each employee's lines stand between his heading and the next one, and no others.
    const qsizetype ana = text.indexOf("E-007 Mora Solís, Ana");
    const qsizetype luis = text.indexOf("E-012 Quirós Vega, Luis");
    const qsizetype eva = text.indexOf("E-030 Rojas Ulate, Eva");
    QVERIFY(ana >= 0 && ana < luis && luis < eva);
    for (int i = 1; i <= 30; ++i) {
        const qsizetype line = text.indexOf(QString("Concepto Ana %1").arg(i, 2, 10, QChar('0')));
        QVERIFY2(line > ana && line < luis, qPrintable(QString("line %1 of Ana").arg(i)));
    }
    for (int i = 1; i <= 25; ++i) {
        const qsizetype line = text.indexOf(QString("Concepto Luis %1").arg(i, 2, 10, QChar('0')));
        QVERIFY2(line > luis && line < eva, qPrintable(QString("line %1 of Luis").arg(i)));
    }
    // Eva, with no lines, gets the layout's empty-detail text, and only she does.
    QVERIFY(text.indexOf("Sin pagos en el período.") > eva);
    QCOMPARE(text.count("Sin pagos en el período."), 1);
}

void TstReport::everyPageHasHeaderAndPageNumber() {
    Payments payments;
    const Renderer renderer = payments.renderer();
    const QString pdf = dir_.filePath("paginas.pdf");
    const int count = renderer.exportPdf(pdf);

    const QStringList pages = pdfPages(pdf);
    // The returned count must match the pages pdftotext finds, since it feeds the "Página n de m"
    // footer checked below.
    QCOMPARE(pages.size(), count);
    QVERIFY(count >= 2);
    for (int page = 1; page <= count; ++page) {
        const QString& text = pages[page - 1];
        QVERIFY2(text.contains("Reporte de Pagos a Empleados"), qPrintable(QString("page %1").arg(page)));
        QVERIFY2(text.contains("Del 01/03/2024 al 31/03/2024"), qPrintable(QString("page %1").arg(page)));
        QVERIFY2(text.contains(QString("Página %1 de %2").arg(page).arg(count)), qPrintable(text));
    }
    // A table broken across pages repeats its column headings above its rows on the next page.
    for (const QString& text : pages) {
        // The first concept line of a page. Only pages that hold one must show the "Código"
        // heading, and it must come before that line.
        const qsizetype firstLine = text.indexOf(QRegularExpression("Concepto (Ana|Luis) \\d\\d"));
        if (firstLine >= 0) {
            QVERIFY2(text.indexOf("Código") >= 0 && text.indexOf("Código") < firstLine, qPrintable(text));
        }
    }
}

void TstReport::footerOfTheLayoutReplacesPageNumbers() {
    // The footer uses the built-in page tags {{pagina}} and {{paginas}} beside an ordinary
    // variable, and the forced page break gives exactly two pages, 1/2 and 2/2.
    const QString text = "<html><body>\n"
                         "<footer><p>Hoja {{pagina}}/{{paginas}} del {{FECHA_DESDE}}</p></footer>\n"
                         "<p>Primera</p>\n"
                         "<p style=\"page-break-before: always\">Segunda</p>\n"
                         "</body></html>\n";
    Renderer renderer(Layout::fromText(text, "pie.lrf"));
    renderer.setVariables(variable);
    const QString pdf = dir_.filePath("pie.pdf");
    QCOMPARE(renderer.exportPdf(pdf), 2);
    const QStringList pages = pdfPages(pdf);
    QCOMPARE(pages.size(), 2);
    QVERIFY(pages[0].contains("Primera") && pages[0].contains("Hoja 1/2 del 01/03/2024"));
    QVERIFY(pages[1].contains("Segunda") && pages[1].contains("Hoja 2/2 del 01/03/2024"));
    // A layout with its own footer gets no default "Página n de m" footer.
    QVERIFY(!pages.join("").contains("Página"));
}

void TstReport::fillingLooksUpColumnsThenVariables() {
    // Ana's note holds every character that HTML escaping must change; Luis's note is empty.
    RowsDataset rows({"nombre", "nota"}, {{"Ana", "<b>A&B</b> 'x' \"y\""}, {"Luis", ""}});
    // {{nombre}} outside the section has no row, so it comes from the variables. {{ VACIA }} shows
    // that blanks inside the braces are ignored. {{^...}} prints its text when the name is empty
    // or missing: VACIA is an empty variable and faltan is neither a dataset nor a variable.
    const QString text =
        "{{#filas}}[{{nombre}}|{{nota}}|{{TITULO}}]{{/filas}}"
        "({{nombre}})({{ VACIA }}){{^VACIA}}sin valor{{/VACIA}}{{^faltan}}sin filas{{/faltan}}";
    Renderer renderer(Layout::fromText(text, "x.lrf"));
    renderer.addDataset("filas", rows);
    QStringList asked;
    renderer.setVariables([&asked](const QString& name) {
        asked.append(name);
        return name == "nombre" ? QString("variable") : name == "TITULO" ? QString("Pagos") : QString();
    });
    // The note is escaped, not copied: < becomes &lt;, & becomes &amp;, ' becomes &apos; and "
    // becomes &quot;. The row's nombre wins over the variable nombre, and TITULO fills both rows
    // from one lookup.
    QCOMPARE(renderer.bodyHtml(),
             "[Ana|&lt;b&gt;A&amp;B&lt;/b&gt; &apos;x&apos; &quot;y&quot;|Pagos][Luis||Pagos]"
             "(variable)()sin valorsin filas");
    // A column is never asked of the variables, and a variable is asked once per filling.
    QVERIFY(!asked.contains("nota"));
    QCOMPARE(asked.count("TITULO"), 1);
}

void TstReport::detailRowsSeeTheirMasterRow() {
    RowsDataset masters({"ID", "nombre"}, {{"1", "Ana"}, {"2", "Luis"}, {"3", "Eva"}});
    RowsDataset details({"idEmpleado", "concepto", "nombre"},
                        {{"2", "Bono", "detalle"}, {"1", "Base", ""}, {"2", "Horas", ""}});
    masters.addDetail("pagos", details, "ID", "idEmpleado");
    Renderer renderer(
        Layout::fromText("{{#m}}{{nombre}}:{{#pagos}}[{{concepto}} de {{ID}}]{{/pagos}};{{/m}}", "x.lrf"));
    renderer.addDataset("m", masters);
    // A field of the detail row hides the master's field of the same name, even when empty.
    QCOMPARE(renderer.bodyHtml(), "Ana:[Base de 1];Luis:[Bono de 2][Horas de 2];Eva:;");
}

void TstReport::imagesAreFoundBesideTheLayout() {
    // A folder apart from dir_, so the relative src can only be found beside the layout file.
    QTemporaryDir folder;
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QVERIFY(image.save(folder.filePath("logo.png")));
    QFile file(folder.filePath("logo.lrf"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<header><img src=\"logo.png\"></header><p>x</p>");
    file.close();
    Renderer renderer(Layout::load("logo.lrf", folder.path()));
    const QString pdf = dir_.filePath("logo.pdf");
    renderer.exportPdf(pdf);
    QProcess process;
    // pdfimages -list prints one line per embedded image with its type, width and height; the
    // pattern looks for the 40 by 20 image written above.
    process.start("pdfimages", {"-list", pdf});
    QVERIFY(process.waitForFinished(30000));
    QVERIFY2(QString::fromUtf8(process.readAllStandardOutput())
                 .contains(QRegularExpression("\\bimage +40 +20\\b")),
             "no image in the PDF");
}

void TstReport::detailKeyMustBeAField() {
    RowsDataset masters({"ID"}, {{"1"}});
    RowsDataset details({"idEmpleado"}, {{"1"}});
    // idPersonal is not a column of details. addDetail accepts it; the error comes only when the
    // section is filled.
    masters.addDetail("pagos", details, "ID", "idPersonal");
    Renderer renderer(Layout::fromText("{{#m}}{{#pagos}}x{{/pagos}}{{/m}}", "x.lrf"));
    renderer.addDataset("m", masters);
    try {
        renderer.bodyHtml();
        QFAIL("no error");
    } catch (const Error& error) {
        // The error is of kind Data, and its message names the detail section and the missing
        // field.
        QCOMPARE(error.kind(), Error::Kind::Data);
        QCOMPARE(error.message(), "Los datos del reporte pagos no tienen el campo idPersonal.");
    }
}

void TstReport::pageSettings_data() {
    QTest::addColumn<QString>("head");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QMarginsF>("margins"); // left, top, right, bottom

    // With no meta tags the page is A4 portrait with 15 mm on every side.
    QTest::newRow("defaults") << "" << int(QPageSize::A4) << int(QPageLayout::Portrait)
                              << QMarginsF(15, 15, 15, 15);
    // Attribute order and single or double quotes do not matter, and a single margin applies to
    // all four sides.
    QTest::newRow("letter landscape, one margin")
        << "<meta name=\"page-size\" content=\"Letter\"><meta content='landscape' name='orientation'>"
           "<meta name=\"margins\" content=\"10\">"
        << int(QPageSize::Letter) << int(QPageLayout::Landscape) << QMarginsF(10, 10, 10, 10);
    // Tag and attribute names are matched without regard to case, and Spanish words for size and
    // orientation are accepted. Two margins give vertical then horizontal, and a decimal comma is
    // read: "20 12,5" gives top and bottom 20, left and right 12.5.
    QTest::newRow("spanish words, two margins")
        << "<META NAME=\"Page-Size\" CONTENT=\"carta\"><meta name=\"orientation\" content=\"Horizontal\">"
           "<meta name=\"margins\" content=\"20 12,5\">"
        << int(QPageSize::Letter) << int(QPageLayout::Landscape) << QMarginsF(12.5, 20, 12.5, 20);
    // Four margins are top, right, bottom, left as in CSS, while QMarginsF takes left, top, right,
    // bottom: "1 2 3 4" becomes (4, 1, 2, 3).
    QTest::newRow("four margins in css order")
        << "<meta name=\"orientation\" content=\"vertical\"><meta name=\"margins\" content=\"1 2 3 4\">"
        << int(QPageSize::A4) << int(QPageLayout::Portrait) << QMarginsF(4, 1, 2, 3);
    QTest::newRow("other meta tags are left alone")
        << "<meta charset=\"utf-8\"><meta name=\"author\" content=\"RRHH\">" << int(QPageSize::A4)
        << int(QPageLayout::Portrait) << QMarginsF(15, 15, 15, 15);
}

void TstReport::pageSettings() {
    QFETCH(QString, head);
    QFETCH(int, size);
    QFETCH(int, orientation);
    QFETCH(QMarginsF, margins);
    const Layout layout = Layout::fromText("<html><head>" + head + "</head><body>x</body></html>", "x.lrf");
    QCOMPARE(int(layout.pageSetup().size), size);
    QCOMPARE(int(layout.pageSetup().orientation), orientation);
    QCOMPARE(layout.pageSetup().margins, margins);
}

void TstReport::title_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    // Entities in the title are decoded and blanks around it trimmed. A missing or blank title
    // falls back to the layout's file name without .lrf.
    QTest::newRow("its title") << "<html><head><title>Pagos de Embargos</title></head></html>"
                               << "Pagos de Embargos";
    QTest::newRow("entities and blanks") << "<TITLE>\n  Aportes &amp; Pagos\n  </TITLE>"
                                         << "Aportes & Pagos";
    QTest::newRow("no title") << "<p>x</p>"
                              << "reporteVacaciones";
    QTest::newRow("empty title") << "<title> </title>"
                                 << "reporteVacaciones";
}

void TstReport::title() {
    QFETCH(QString, text);
    QTEST(Layout::fromText(text, "reporteVacaciones.lrf").title(), "title");
}

void TstReport::pdfHasThePageSizeOfTheLayout() {
    Renderer renderer(Layout::fromText(
        "<meta name=\"page-size\" content=\"Letter\"><meta name=\"orientation\" content=\"landscape\">x",
        "x.lrf"));
    const QString pdf = dir_.filePath("carta.pdf");
    renderer.exportPdf(pdf);
    // Letter landscape is 11 by 8.5 inches, which at 72 points per inch is 792 by 612.
    QVERIFY2(pdfInfo(pdf).contains(QRegularExpression("Page size: +792 x 612 pts")),
             qPrintable(pdfInfo(pdf)));
}

void TstReport::outputErrors() {
    Renderer renderer(
        Layout::fromText("<header><p style=\"font-size: 200pt\">A<br>B<br>C</p></header>x", "alto.lrf"));
    const QString pdf = dir_.filePath("alto.pdf");
    try {
        renderer.exportPdf(pdf);
        QFAIL("no error");
    } catch (const Error& error) {
        QCOMPARE(error.message(),
                 "El encabezado y el pie de página del formato de reporte alto.lrf no dejan lugar para "
                 "el contenido.");
    }
    // The failed export must not leave a partial file behind.
    QVERIFY(!QFile::exists(pdf));

    Renderer other(Layout::fromText("x", "x.lrf"));
    // The folders in this path don't exist, so the file can't be created and the error names the
    // full path.
    const QString unwritable = dir_.filePath("no/existe/x.pdf");
    try {
        other.exportPdf(unwritable);
        QFAIL("no error");
    } catch (const Error& error) {
        QCOMPARE(error.message(), "No se pudo crear el archivo " + unwritable + ".");
    }
}

void TstReport::layoutErrors_data() {
    // A null array means the file is not written at all; an empty but non-null array would write
    // an empty file.
    QTest::addColumn<QByteArray>("content"); // null: no file
    QTest::addColumn<QString>("missingMessage");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");

    const int missing = int(Error::Kind::MissingLayout);
    const int syntax = int(Error::Kind::LayoutSyntax);
    QTest::newRow("missing") << QByteArray() << "" << missing
                             << "No se encontró el formato de reporte prueba.lrf.";
    // When the caller passes its own text for a missing layout, that text is the whole message.
    QTest::newRow("missing, with the window's own text")
        << QByteArray() << "El archivo de reporte no existe en la carpeta de reportes" << missing
        << "El archivo de reporte no existe en la carpeta de reportes";
    QTest::newRow("section not closed")
        << QByteArray("<body>\n<p>x</p>\n{{#empleados}}\n<p>{{nombres}}</p>\n</body>\n") << "" << syntax
        << "El formato de reporte prueba.lrf tiene un error en la línea 3: "
           "la sección {{#empleados}} no tiene su cierre {{/empleados}}.";
    QTest::newRow("closing without section")
        << QByteArray("<p>x</p>\n\n<p>{{/pagos}}</p>\n") << "" << syntax
        << "El formato de reporte prueba.lrf tiene un error en la línea 3: "
           "el cierre {{/pagos}} no corresponde a ninguna sección abierta.";
    QTest::newRow("tag not closed") << QByteArray("<p>Período</p>\n<p>Ñandú</p>\n<p>{{FECHA_DESDE</p>\n")
                                    << "" << syntax
                                    << "El formato de reporte prueba.lrf tiene un error en la línea 3: "
                                       "una etiqueta abierta con {{ no tiene su cierre }}.";
    // Line numbers count lines of the file as written, also for tags inside the header and footer.
    QTest::newRow("inside the header, lines of the file")
        << QByteArray("<html>\n<header>\n<p>Reporte</p>\n<p>{{#FECHA}}</p>\n</header>\n</html>\n") << ""
        << syntax
        << "El formato de reporte prueba.lrf tiene un error en la línea 4: "
           "la sección {{#FECHA}} no tiene su cierre {{/FECHA}}.";
    QTest::newRow("after the header and footer, lines of the file")
        << QByteArray("<header>\n<p>a</p>\n</header>\n<footer>\n<p>b</p>\n</footer>\n<p>{{/x}}</p>\n") << ""
        << syntax
        << "El formato de reporte prueba.lrf tiene un error en la línea 7: "
           "el cierre {{/x}} no corresponde a ninguna sección abierta.";
    QTest::newRow("header not closed")
        << QByteArray("<html>\n<body>\n<header><p>a</p>\n</body>\n") << "" << syntax
        << "El formato de reporte prueba.lrf tiene un error en la línea 3: falta el cierre </header>.";
    QTest::newRow("two footers")
        << QByteArray("<footer>a</footer>\n<footer>b</footer>\n") << "" << syntax
        << "El formato de reporte prueba.lrf tiene un error en la línea 2: hay más de un <footer>.";
    QTest::newRow("unknown page size")
        << QByteArray("<html>\n<head>\n<meta name=\"page-size\" content=\"B5\">\n</head>\n") << "" << syntax
        << "El formato de reporte prueba.lrf tiene un error en la línea 3: "
           "el tamaño de página \"B5\" no es A4 ni Letter.";
    QTest::newRow("margins not numbers")
        << QByteArray("<meta name=\"margins\" content=\"10mm\">\n") << "" << syntax
        << "El formato de reporte prueba.lrf tiene un error en la línea 1: "
           "los márgenes \"10mm\" deben ser de uno a cuatro números de milímetros.";
    // The byte after "Per" does not start a valid UTF-8 sequence, so the layout is refused as
    // unreadable before it is parsed.
    QTest::newRow("not utf-8") << QByteArray("<p>Per\xEDodo</p>\n") << ""
                               << int(Error::Kind::UnreadableLayout)
                               << "El formato de reporte prueba.lrf no está guardado como texto UTF-8.";
}

void TstReport::layoutErrors() {
    QFETCH(QByteArray, content);
    QFETCH(QString, missingMessage);
    QFETCH(int, kind);
    QFETCH(QString, message);

    QTemporaryDir folder;
    // QTemporaryDir removes the folder and the file when the test ends.
    if (!content.isNull()) {
        QFile file(folder.filePath("prueba.lrf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    try {
        Layout::load("prueba.lrf", folder.path(), missingMessage);
        QFAIL("no error");
    } catch (const Error& error) {
        QCOMPARE(error.message(), message);
        QCOMPARE(int(error.kind()), kind);
    }
}

void TstReport::printerPrintsItsPageRange() {
    Payments payments;
    const Renderer renderer = payments.renderer();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir_.filePath("impreso.pdf"));
    printer.setPrintRange(QPrinter::PageRange);
    // Only the second page is printed, but its footer must still give the whole report's page
    // count, which print() returns.
    printer.setFromTo(2, 2);
    const int count = renderer.print(printer);

    const QStringList pages = pdfPages(printer.outputFileName());
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages[0].contains("Reporte de Pagos a Empleados"));
    QVERIFY2(pages[0].contains(QString("Página 2 de %1").arg(count)), qPrintable(pages[0]));
}

void TstReport::previewShowsEveryPage() {
    Payments payments;
    const Renderer renderer = payments.renderer();
    const int expected = renderer.exportPdf(dir_.filePath("vista.pdf"));

    int shown = -1;
    QString title;
    // Zero delay: the timer only fires once preview() has started the dialog's event loop, so the
    // dialog is then the active modal widget.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        title = dialog->windowTitle();
        auto* widget = dialog->findChild<QPrintPreviewWidget*>();
        // Lays out the pages now, so pageCount is already the report's.
        widget->updatePreview();
        shown = widget->pageCount();
        // Rejecting ends the modal loop so preview() returns and the captured values can be
        // checked.
        dialog->reject();
    });
    renderer.preview();
    // The window title is expected to carry the report's name.
    QCOMPARE(title, "Pagos de prueba");
    QCOMPARE(shown, expected);
}

void TstReport::pageBoxTakesThePagesOfTheReportOnly_data() {
    // "last" stands for the report's number of pages, "past" for one more.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("page");
    QTest::newRow("the last page") << "last"
                                   << "last" << -1;
    // A number past the last page is refused: the box and the preview stay at page 1, where the
    // preview opens.
    QTest::newRow("a page past the last") << "past"
                                          << "1" << 1;
    QTest::newRow("a page far past the last") << "70"
                                              << "1" << 1;
    QTest::newRow("page 0") << "0"
                            << "1" << 1;
    // The trailing letter is not taken, leaving 2.
    QTest::newRow("a letter after a page") << "2a"
                                           << "2" << 2;
}

void TstReport::pageBoxTakesThePagesOfTheReportOnly() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, page);
    Payments payments;
    const Renderer renderer = payments.renderer();
    const int pages = renderer.exportPdf(dir_.filePath("paginas.pdf"));
    QVERIFY(pages >= 2);
    const auto pageText = [pages](const QString& text) {
        return text == QLatin1String("last")   ? QString::number(pages)
               : text == QLatin1String("past") ? QString::number(pages + 1)
                                               : text;
    };
    QString box;
    QString label;
    int current = 0;
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        auto* widget = dialog->findChild<QPrintPreviewWidget*>();
        widget->updatePreview();
        // The box beside "/ n"; the zoom's is inside its combo box.
        QLineEdit* pageBox = nullptr;
        // The toolbar holds two line edits: the page box, and the edit inside the zoom combo box.
        // The one whose parent is not a combo box is taken.
        for (QLineEdit* edit : dialog->findChild<QToolBar*>()->findChildren<QLineEdit*>())
            if (qobject_cast<QComboBox*>(edit->parentWidget()) == nullptr)
                pageBox = edit;
        // Without the box the dialog is still closed, so preview() returns and the empty captures
        // fail the checks.
        if (pageBox == nullptr) {
            dialog->reject();
            return;
        }
        pageBox->setFocus();
        pageBox->selectAll();
        QTest::keyClicks(pageBox, pageText(typed));
        QTest::keyClick(pageBox, Qt::Key_Return);
        box = pageBox->text();
        // The "/ n" label beside the box must keep the report's page count whatever was typed.
        for (QLabel* l : dialog->findChild<QToolBar*>()->findChildren<QLabel*>())
            if (l->text().startsWith(QLatin1String("/ ")))
                label = l->text();
        current = widget->currentPage();
        dialog->reject();
    });
    renderer.preview();
    QCOMPARE(box, pageText(shown));
    QCOMPARE(label, QStringLiteral("/ %1").arg(pages));
    QCOMPARE(current, page < 0 ? pages : page);
}

void TstReport::savedReportShowsTheSamePages() {
    Payments payments;
    const Renderer renderer = payments.renderer();
    const QString saved = dir_.filePath("guardado.html");
    renderer.saveReport(saved);
    // Shown again with no data and no variables, as on another day.
    const Renderer reopened = Renderer::openSaved(saved);
    QCOMPARE(reopened.exportPdf(dir_.filePath("reabierto.pdf")),
             renderer.exportPdf(dir_.filePath("original.pdf")));
    const QStringList pages = pdfPages(dir_.filePath("reabierto.pdf"));
    QCOMPARE(pages, pdfPages(dir_.filePath("original.pdf")));
    QVERIFY(pages.size() >= 2);
    // The footer on the last page reads "Página N de N", with N the page count of the reopened
    // report.
    QVERIFY2(pages.last().contains(QString("P\u00e1gina %1 de %1").arg(pages.size())),
             qPrintable(pages.last()));
    QVERIFY(pages.first().contains("Del 01/03/2024 al 31/03/2024"));
}

void TstReport::savedReportKeepsBracesOfTheData() {
    RowsDataset employees({"ID", "cod_interno", "nombres", "primer_apellido", "segundo_apellido"});
    // Field values that look like template tags, including triple braces.
    employees.appendRow({"1", "E-1", "{{GRAN_TOTAL}}", "{{{a}}}", "x"});
    RowsDataset lines({"idEmpleado", "Item", "Concepto", "ImporteRemuneracion", "ImporteDescuento"});
    employees.addDetail("pagos", lines, "ID", "idEmpleado");
    Renderer renderer(Layout::load("pagosEmpleados.lrf", kLayouts));
    renderer.addDataset("empleados", employees);
    renderer.setVariables(variable);
    const QString saved = dir_.filePath("llaves.html");
    renderer.saveReport(saved);
    Renderer::openSaved(saved).exportPdf(dir_.filePath("llaves.pdf"));
    const QString text = pdfPages(dir_.filePath("llaves.pdf")).join(u'\n');
    // After saving and reopening, the values print as the literal text the data held: the saved
    // file is not filled in again as a template.
    QVERIFY2(text.contains("E-1 {{{a}}} x, {{GRAN_TOTAL}}"), qPrintable(text));
}

void TstReport::findGivesThePageOfEachPlace() {
    Payments payments;
    const Renderer renderer = payments.renderer();
    renderer.exportPdf(dir_.filePath("buscar.pdf"));
    const QStringList pages = pdfPages(dir_.filePath("buscar.pdf"));
    QVERIFY(pages.size() >= 2);
    const auto pageOf = [&pages](const QString& text) {
        for (int i = 0; i < pages.size(); ++i) {
            if (pages[i].contains(text)) {
                return i + 1;
            }
        }
        return 0;
    };
    for (const QString& text : {QString("Concepto Ana 01"), QString("Concepto Ana 30"),
                                QString("concepto luis 25"), QString("Sin pagos en el per\u00edodo.")}) {
        // The search ignores case ("concepto luis 25" finds "Concepto Luis 25"); the expected page
        // is where pdftotext finds the printed spelling.
        QCOMPARE(renderer.find(text).page, pageOf(QString(text).replace("concepto luis", "Concepto Luis")));
    }
    QCOMPARE(renderer.find("Concepto Eva").page, 0);
    // Text that is not in the report, and an empty string, both give page 0.
    QCOMPARE(renderer.find(QString()).page, 0);

    // Each search goes on after the place found before.
    const Renderer::Found first = renderer.find("Concepto Luis");
    // Passing first.next starts the search after the first hit.
    const Renderer::Found second = renderer.find("Concepto Luis", first.next);
    QVERIFY(second.next > first.next);
    // No occurrence follows the only "Concepto Luis 25", so the second search gives 0 and does not
    // start again from the top.
    QCOMPARE(renderer.find("Concepto Luis 25", renderer.find("Concepto Luis 25").next).page, 0);
}

namespace {

// Declared here so the tests above its definition can call it.
int markedPixels(const QImage& image);

// Rows of a line each, then a line of large type: as the rows grow, one more row makes that line
// run over the end of the first page, and the page break moves it whole to the second.
Renderer rowsThenTotals(const RowsDataset& rows) {
    // Parsed once and kept for every call, since the binary search below builds many renderers
    // from it.
    static const Layout layout =
        Layout::fromText("<html><body>{{#filas}}<p style=\"margin: 0\">Fila {{n}}</p>{{/filas}}"
                         "<p style=\"font-size: 36pt; margin: 0\">Totales generales</p></body></html>",
                         "totales.lrf");
    Renderer renderer(layout);
    renderer.addDataset("filas", rows);
    return renderer;
}

RowsDataset numberedRows(int count) {
    RowsDataset rows({"n"});
    for (int i = 1; i <= count; ++i) {
        rows.appendRow({QString::number(i)});
    }
    return rows;
}

} // namespace

// The search sees only what is printed: a line moved to the next page by the page break is found
// on that page, and the page before holds no hidden copy of it (clipped away at its foot, it was
// found there, and the preview marked nothing visible).
void TstReport::aLineMovedToTheNextPageIsFoundThereOnly() {
    // Returns the pages, counted from 1, whose text holds the large line, for a report of count
    // rows.
    const auto printedOn = [this](int count) {
        const QString pdf = dir_.filePath(QString("totales%1.pdf").arg(count));
        rowsThenTotals(numberedRows(count)).exportPdf(pdf);
        QList<int> pages;
        const QStringList texts = pdfPages(pdf);
        for (int i = 0; i < texts.size(); ++i) {
            if (texts[i].contains("Totales generales")) {
                pages << i + 1;
            }
        }
        return pages;
    };
    // The fewest rows that leave the first page without the line.
    int low = 1;
    int high = 200;
    QVERIFY(printedOn(low) == QList<int>{1});
    QVERIFY(!printedOn(high).contains(1));
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        (printedOn(middle).contains(1) ? low : high) = middle;
    }
    // With one row less the line ends on the first page; with one row more it would cross the end
    // of it, so the break moves it.
    QCOMPARE(printedOn(low), QList<int>{1});
    // With one row more the line lands only on page 2, whole; it is not split across the two
    // pages.
    QCOMPARE(printedOn(high), QList<int>{2});
    const RowsDataset fewer = numberedRows(low);
    // The search finds the line on the page where it is printed, matching lowercase "totales" to
    // "Totales".
    QCOMPARE(rowsThenTotals(fewer).find("totales").page, 1);
    const RowsDataset rows = numberedRows(high);
    const Renderer renderer = rowsThenTotals(rows);
    QCOMPARE(renderer.find("totales").page, 2);

    // The preview shows that page with the text marked.
    int page = 0;
    int marked = 0;
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        auto* widget = dialog->findChild<QPrintPreviewWidget*>();
        // A window of fixed size, not maximized, so the grabbed page is large enough for the mark
        // to show. processEvents applies the resize before the preview lays out.
        dialog->setWindowState(Qt::WindowNoState);
        dialog->resize(900, 1200);
        QCoreApplication::processEvents();
        widget->updatePreview();
        // Searching through the preview's own tools moves it to the page found and marks the text
        // there.
        dialog->findChild<report::PreviewTools*>()->findNext("Totales");
        page = widget->currentPage();
        widget->fitInView();
        marked = markedPixels(widget->grab().toImage());
        dialog->reject();
    });
    renderer.preview();
    QCOMPARE(page, 2);
    // The mark must be visible on page 2, not clipped away at the foot of page 1.
    QVERIFY2(marked > 20, qPrintable(QString::number(marked)));
}

void TstReport::previewFindsSavesAndOpens() {
    Payments payments;
    const Renderer renderer = payments.renderer();
    const QString saved = dir_.filePath("desde_vista.html");
    const QString pdf = dir_.filePath("desde_vista.pdf");
    QString status;
    int page = 0;
    QString title;
    QStringList failures;
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        auto* tools = dialog->findChild<report::PreviewTools*>();
        auto* widget = dialog->findChild<QPrintPreviewWidget*>();
        widget->updatePreview();
        tools->findNext("Concepto Luis 25");
        page = widget->currentPage();
        tools->findNext("Nadie");
        // After a failed search the status label names the text searched for; the earlier hit's
        // page was captured before it.
        status = dialog->findChild<QLabel*>("lbBusqueda")->text();
        // The filter chooses the output format: a PDF here, a saved report on the next line.
        tools->saveTo(pdf, report::PreviewTools::PdfFilter);
        tools->saveTo(saved, report::PreviewTools::SavedFilter);
        // Opening the saved report replaces the one shown; the title read next must still be the
        // report's name.
        tools->openFrom(saved);
        title = dialog->windowTitle();
        // A file that is not there is said, and the report shown stays.
        tools->openFrom(dir_.filePath("no_existe.html"));
        dialog->reject();
    });
    // The second argument takes failure messages that would otherwise go to the user; here they
    // are collected for the check below.
    renderer.preview(nullptr, [&failures](QWidget*, const QString& message) { failures << message; });
    QCOMPARE(page, renderer.find("Concepto Luis 25").page);
    QCOMPARE(status, "No se encontr\u00f3 \"Nadie\".");
    QCOMPARE(pdfPages(pdf).size(), renderer.exportPdf(dir_.filePath("otra.pdf")));
    // A saved report keeps the report's name.
    QCOMPARE(title, "Pagos de prueba");
    QCOMPARE(failures, QStringList{"No se encontr\u00f3 el formato de reporte no_existe.html."});
}

namespace {

// Pixels of the mark's colour in an image.
int markedPixels(const QImage& image) {
    // Converted so each scan line can be read as 32-bit QRgb values whatever the grabbed format.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // Near-yellow: red and green above 230, blue below 90. Ordinary report content is
            // expected to have none of it.
            if (qRed(line[x]) > 230 && qGreen(line[x]) > 230 && qBlue(line[x]) < 90) {
                ++count;
            }
        }
    }
    return count;
}

} // namespace

void TstReport::previewMarksWhatItFindsOnTheScreenOnly() {
    Payments payments;
    const Renderer renderer = payments.renderer();
    const QString printed = dir_.filePath("impreso_desde_vista.pdf");
    QList<int> marked;
    int page = 0;
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        auto* tools = dialog->findChild<report::PreviewTools*>();
        auto* widget = dialog->findChild<QPrintPreviewWidget*>();
        // A whole page large enough to read, as on a clerk's screen.
        dialog->setWindowState(Qt::WindowNoState);
        dialog->resize(900, 1200);
        QCoreApplication::processEvents();
        widget->updatePreview();
        widget->fitInView();
        // Grabbed before any search, as a baseline that must hold no marked pixels.
        marked << markedPixels(widget->grab().toImage());
        tools->findNext("Concepto Luis 25");
        page = widget->currentPage();
        widget->fitInView();
        marked << markedPixels(widget->grab().toImage());
        // Printed from the preview, the page has no mark.
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(printed);
        widget->print();
        // Nothing found, nothing marked.
        dialog->printer()->setOutputFormat(QPrinter::NativeFormat);
        tools->findNext("Nadie");
        widget->fitInView();
        marked << markedPixels(widget->grab().toImage());
        dialog->reject();
    });
    renderer.preview();
    QCOMPARE(page, renderer.find("Concepto Luis 25").page);
    QCOMPARE(marked.size(), 3);
    QCOMPARE(marked[0], 0);
    QVERIFY2(marked[1] > 20, qPrintable(QString::number(marked[1])));
    QCOMPARE(marked[2], 0);

    QProcess toImage;
    // Renders only the page where the text was found, at 40 dpi, to PNG files named from the
    // prefix "impreso".
    toImage.start("pdftoppm", {"-r", "40", "-f", QString::number(page), "-l", QString::number(page), "-png",
                               printed, dir_.filePath("impreso")});
    QVERIFY(toImage.waitForFinished(30000) && toImage.exitCode() == 0);
    // The png pattern leaves out every PDF in dir_, so exactly one image is expected: the page
    // rendered above.
    const QStringList images = QDir(dir_.path()).entryList({"impreso*.png"});
    QCOMPARE(images.size(), 1);
    const QImage image(dir_.filePath(images.first()));
    QVERIFY(!image.isNull());
    QCOMPARE(markedPixels(image), 0);
}

void TstReport::previewHelpAndExit() {
    Payments payments;
    const Renderer renderer = payments.renderer();
    QStringList actions;
    QString helpTitle;
    QString helpText;
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        // The preview's own actions are named with the prefix accion; they are collected in the
        // order findChildren returns them.
        for (QAction* action : dialog->findChildren<QAction*>()) {
            if (action->objectName().startsWith("accion")) {
                actions << action->text();
            }
        }
        // A nested zero-delay timer: triggering Ayuda blocks in the help box's own modal loop,
        // where this timer fires, reads the box and accepts it so trigger() returns.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box != nullptr) {
                helpTitle = box->windowTitle();
                helpText = box->text();
                box->accept();
            }
        });
        dialog->findChild<QAction*>("accionAyuda")->trigger();
        // "Salir" closes the preview.
        dialog->findChild<QAction*>("accionSalir")->trigger();
    });
    renderer.preview();
    QCOMPARE(actions, (QStringList{"Abrir", "Guardar", "Buscar", "Ayuda", "Salir"}));
    QCOMPARE(helpTitle, "Ayuda de la vista previa");
    // The help text must describe Imprimir as well, which is not one of the accion actions.
    for (const char* button : {"Abrir", "Guardar", "Buscar", "Salir", "Imprimir"}) {
        QVERIFY2(helpText.contains(QString::fromLatin1(button)), button);
    }
}

void TstReport::saveDialogStartsInTheDocumentsFolder_data() {
    QTest::addColumn<bool>("documents");
    QTest::newRow("the documents folder") << true;
    QTest::newRow("home without one") << false;
}

void TstReport::saveDialogStartsInTheDocumentsFolder() {
    QFETCH(bool, documents);
    QTemporaryDir home;
    // The user's environment is saved so the scope guard can put it back even when a check fails
    // early.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    // Unset so the documents folder is looked up under the temporary home, not in the real user's
    // configuration.
    qunsetenv("XDG_CONFIG_HOME");
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", oldHome);
        // A variable that was unset before is left unset.
        if (!oldConfig.isNull()) {
            qputenv("XDG_CONFIG_HOME", oldConfig);
        }
    });
    if (documents) {
        QVERIFY(QDir(home.path()).mkpath("Documents"));
    }
    // Without a Documents folder, the save dialog must start in the home folder itself.
    const QString expected = documents ? QDir(home.path()).filePath("Documents") : QDir(home.path()).path();

    Payments payments;
    const Renderer renderer = payments.renderer();
    QString folder;
    QString file;
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        // Fires inside the file dialog's modal loop, opened by accionGuardar below. The object
        // name makes sure it is the report's save dialog; rejecting it cancels the save.
        QTimer::singleShot(0, this, [&] {
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (chooser != nullptr && chooser->objectName() == "dlgGuardarReporte") {
                folder = chooser->directory().absolutePath();
                file = QFileInfo(chooser->selectedFiles().value(0)).fileName();
                chooser->reject();
            }
        });
        dialog->findChild<QAction*>("accionGuardar")->trigger();
        dialog->reject();
    });
    renderer.preview();
    // Canonical paths, so a temporary folder reached through a symbolic link still compares equal.
    QCOMPARE(QFileInfo(folder).canonicalFilePath(), QFileInfo(expected).canonicalFilePath());
    // The report's name is offered for the file.
    QCOMPARE(file, "Pagos de prueba.pdf");
}

void TstReport::progressWindowCountsRows() {
    QWidget owner;
    owner.show();
    // QPointer becomes null when the dialog is deleted, which shows whether the progress window
    // deleted it.
    QPointer<QProgressDialog> shown;
    {
        // Building the window shows its dialog right away, over owner.
        report::ProgressWindow progress(&owner);
        shown = progress.dialog();
        QVERIFY(shown->isVisible());
        // Sets the bar's value and maximum, and the label ends with the count as "3 de 8".
        progress.setProgress(3, 8);
        QCOMPARE(shown->value(), 3);
        QCOMPARE(shown->maximum(), 8);
        QVERIFY(shown->labelText().endsWith("3 de 8"));
    }
    // The dialog was deleted when the progress window went out of scope.
    QVERIFY(shown.isNull());
}

QTEST_MAIN(TstReport)
#include "tst_report.moc"
