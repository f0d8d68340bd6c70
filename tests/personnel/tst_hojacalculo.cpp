// The spreadsheet exchange of marks, absences and vacations against a real database: what the
// export writes into which cell, on the shipped templates, and how the imports read such sheets
// back (typed cells and text alike, blank rows, duplicates, bad rows and the operator's answers),
// into the active company's employees only, refusing a sheet of another kind or one that cannot
// be read.
#include "personnel/hojacalculo.h"
#include "platform/data/memtable.h"
#include "tests/personnel/basepersonal.h"
#include "tests/platform/sheet/librosilegibles.h"

using sheet::Format;

// Registers the types the data tables carry, so QFETCH can read Format, TipoHoja and sheet rows.
// FilasHoja holds one QVariantList per sheet row, cells from column A on.
Q_DECLARE_METATYPE(sheet::Format)
Q_DECLARE_METATYPE(TipoHoja)
using FilasHoja = QList<QVariantList>;
Q_DECLARE_METATYPE(FilasHoja)

namespace {

// Employee IDs 10 and 13 and company 1, the active company of most imports. The sheets refer to
// these employees by the codes E10 and E13.
const int Ana = 10;
const int Pedro = 13;
const int Empresa = 1;

// Plays the operator for the import's continue questions: records every question asked and answers
// each one.
struct Preguntas {
    QStringList hechas;
    int noEn = -1; // answers No to this question (0 = the first), Yes to the others
    // The returned function captures this, so the Preguntas must outlive the import that calls it.
    // Each call appends the question and answers No only when its zero-based position equals noEn.
    // With noEn 0 the first question gets No; with the default -1 every answer is Yes.
    HojaCalculo::Continuar continuar() {
        return [this](const QString& pregunta) {
            hechas << pregunta;
            return hechas.size() - 1 != noEn;
        };
    }
};

// Reads the first column of the first row in its own transaction. It is meant for count(*)
// queries, which return one row.
int Contar(testsupport::TestDatabase& base, const QString& sql) {
    db::Transaction t(base.connection());
    db::Statement s(t, sql);
    s.open();
    s.next();
    return s.value(0).toInt();
}

// Builds file names for a format from the sheet library's own extension.
QString Extension(Format formato) {
    return sheet::extensionOf(formato);
}

// A sheet of marks whose codes are numbers formatted "000", as a clerk's suite keeps a code column
// typed as numbers: 1 shown as "001". Each row is a code, a type, a date and a time.
struct FilaCodigoConCeros {
    // Held as a number, so 1 and 7 reach the file as numbers, not as "001" or "007".
    double codigo;
    QString tipo;
    QDate fecha;
    QTime hora;
};

// In Excel 97: the number with a cell format of format "000"; dates and times formatted as such.
QByteArray XlsCodigosConCeros(const QList<FilaCodigoConCeros>& filas) {
    using namespace librosilegibles::detalle;
    // Builds the body of a header record from eight 16-bit values, the second being the type
    // given. The globals use type 0x0005 and the sheet 0x0010.
    const auto bof = [](quint16 tipo) {
        QByteArray datos;
        for (const quint16 v : {quint16(0x0600), tipo, quint16(0x0DBB), quint16(0x07CC), quint16(0),
                                quint16(0), quint16(6), quint16(0)})
            U16(datos, v);
        return datos;
    };
    // Writes the workbook-wide records: the "000" number format, four cell formats, the sheet's
    // entry and an end record. The sheet entry holds hojaEn, the byte offset where the sheet's
    // records begin in the stream.
    const auto globales = [&](quint32 hojaEn) {
        QByteArray flujo;
        Registro(flujo, 0x0809, bof(0x0005));
        QByteArray formato;
        // Number format 164, the one the second cell format points to, followed by the length 3
        // and the characters of "000".
        U16(formato, 164);
        U16(formato, 3);
        formato.append('\0').append("000");
        Registro(flujo, 0x041E, formato);
        // Cell formats 0 general, 1 the codes', 2 a date (built-in 14), 3 a time (built-in 20).
        for (const quint16 numero : {0, 164, 14, 20}) {
            // A twenty-byte cell format, all zero except bytes 2 and 3, which hold the number
            // format, low byte first.
            QByteArray xf(20, '\0');
            xf[2] = static_cast<char>(numero & 0xFF);
            xf[3] = static_cast<char>(numero >> 8);
            Registro(flujo, 0x00E0, xf);
        }
        QByteArray hoja;
        U32(hoja, hojaEn);
        // After the four-byte offset come two bytes, then the name's length, 5, a zero byte and
        // "Hoja1".
        hoja.append('\0').append('\0').append('\5').append('\0').append("Hoja1");
        Registro(flujo, 0x0085, hoja);
        Registro(flujo, 0x000A, {});
        return flujo;
    };
    // One numeric cell: row, column and cell-format index as 16-bit values, then the 8 bytes of
    // the double as the machine holds it.
    const auto numero = [](QByteArray& flujo, int fila, int columna, quint16 xf, double valor) {
        QByteArray datos;
        U16(datos, static_cast<quint16>(fila));
        U16(datos, static_cast<quint16>(columna));
        U16(datos, xf);
        datos.append(reinterpret_cast<const char*>(&valor), 8);
        Registro(flujo, 0x0203, datos);
    };
    // One text cell with cell format 0: its length in characters, a zero byte and the Latin-1
    // bytes. Latin-1 gives one byte per character, so "Código" is six bytes and matches its length
    // of 6.
    const auto texto = [](QByteArray& flujo, int fila, int columna, const QString& valor) {
        QByteArray datos;
        U16(datos, static_cast<quint16>(fila));
        U16(datos, static_cast<quint16>(columna));
        U16(datos, 0);
        U16(datos, static_cast<quint16>(valor.size()));
        datos.append('\0').append(valor.toLatin1());
        Registro(flujo, 0x0204, datos);
    };
    QByteArray hoja;
    Registro(hoja, 0x0809, bof(0x0010));
    const QStringList encabezados{"Código Empleado", "Tipo de Marca", "Fecha", "Hora"};
    for (int c = 0; c < encabezados.size(); ++c)
        texto(hoja, 0, c, encabezados.at(c));
    for (int i = 0; i < filas.size(); ++i) {
        const FilaCodigoConCeros& f = filas.at(i);
        // The code uses cell format 1, whose "000" format makes 1 show as 001.
        numero(hoja, i + 1, 0, 1, f.codigo);
        texto(hoja, i + 1, 1, f.tipo);
        // Dates are the day count from 30 December 1899, with the date cell format: 4 March 2024
        // is 45355.
        numero(hoja, i + 1, 2, 2, static_cast<double>(QDate(1899, 12, 30).daysTo(f.fecha)));
        // Times are the fraction of a day, with the time cell format: 08:00 is 28800000 /
        // 86400000, about 0.3333.
        numero(hoja, i + 1, 3, 3, f.hora.msecsSinceStartOfDay() / 86400000.0);
    }
    Registro(hoja, 0x000A, {});
    // The globals are built twice. The first call only measures their length, which does not
    // depend on the offset written. The second writes that length as the sheet's offset, since the
    // sheet's records follow the globals directly.
    const QByteArray flujo = globales(static_cast<quint32>(globales(0).size())) + hoja;
    // Wraps the stream as the "Workbook" stream of a compound file.
    return sheet::detail::buildCompoundFile("Workbook", flujo);
}

// In OpenDocument: the number, and beside it the paragraph its format shows.
QByteArray OdsCodigosConCeros(const QList<FilaCodigoConCeros>& filas) {
    // A content.xml holding one sheet, "Hoja1", whose first row holds the headings as strings.
    QByteArray contenido =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
        "<office:body><office:spreadsheet><table:table table:name=\"Hoja1\"><table:table-row>";
    for (const char* encabezado : {"Código Empleado", "Tipo de Marca", "Fecha", "Hora"})
        contenido += QByteArray("<table:table-cell office:value-type=\"string\"><text:p>") + encabezado +
                     "</text:p></table:table-cell>";
    contenido += "</table:table-row>";
    // Date and time cells carry only their typed attribute, an ISO date or a duration such as
    // PT08H00M00S, with no paragraph.
    for (const FilaCodigoConCeros& f : filas) {
        // QByteArray::number prints 1.0 as "1". The paragraph pads it to "001", while office:value
        // keeps the plain number, so only the shown text has the zeros.
        const QByteArray codigo = QByteArray::number(f.codigo);
        contenido += "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"" +
                     codigo + "\"><text:p>" + codigo.rightJustified(3, '0') +
                     "</text:p></table:table-cell><table:table-cell office:value-type=\"string\"><text:p>" +
                     f.tipo.toUtf8() +
                     "</text:p></table:table-cell><table:table-cell office:value-type=\"date\" "
                     "office:date-value=\"" +
                     f.fecha.toString(Qt::ISODate).toUtf8() +
                     "\"/><table:table-cell office:value-type=\"time\" office:time-value=\"" +
                     f.hora.toString(QStringLiteral("'PT'HH'H'mm'M'ss'S'")).toUtf8() +
                     "\"/></table:table-row>";
    }
    contenido += "</table:table></office:spreadsheet></office:body></office:document-content>";
    // Packs mimetype, first, and content.xml into the zip that the OpenDocument reader opens.
    return sheet::detail::buildZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", true},
                                    {"content.xml", contenido, false}});
}

} // namespace

class TestHojaCalculo : public QObject {
    Q_OBJECT
private slots:
    // Each test gets its own database and a HojaCalculo that reads its templates from the
    // hojacalculo folder of the sources.
    void init() {
        base_ = std::make_unique<BasePersonal>(false);
        hoja_ = std::make_unique<HojaCalculo>(*base_->datos,
                                              testsupport::sourcePath(QStringLiteral("hojacalculo")));
    }
    void cleanup() {
        // hoja_ goes before base_, whose datos it was built on.
        hoja_.reset();
        base_.reset();
    }

    void exportaEnCeldasConTipo_data();
    void exportaEnCeldasConTipo();
    void marcasExportadasSeImportanSinDuplicar_data();
    void marcasExportadasSeImportanSinDuplicar();
    void filasDeMarcasMalasPreguntanConSuLinea();
    void noEnUnaFilaMalaNoGuardaNada();
    void ausenciasSeImportanConSuJustificacion();
    void plantillaQueFaltaSeNombraYNoTocaElDestino();
    void xlsConDemasiadasFilasSeRechazaAntesDeEscribir();
    void archivoQueNoEsHojaSeRechaza();
    void codigoCompartidoSeBuscaEnLaEmpresaActiva_data();
    void codigoCompartidoSeBuscaEnLaEmpresaActiva();
    void codigoSeLeeComoLoMuestraLaCelda_data();
    void codigoSeLeeComoLoMuestraLaCelda();
    void hojaDeOtroTipoSeRechaza_data();
    void hojaDeOtroTipoSeRechaza();
    void hojaSeRechazaEnteraOSeLeeCadaFila_data();
    void hojaSeRechazaEnteraOSeLeeCadaFila();
    void libroIlegibleSeExplica_data();
    void libroIlegibleSeExplica();
    void mensajeResultado_data();
    void mensajeResultado();

private:
    // Points a data-module table at a new query: close, set the SQL, open. It returns the same
    // table so the table can be passed to Exportar.
    data::Table& Abrir(data::Table* tabla, const QString& sql) {
        tabla->close();
        tabla->setStatement(sql);
        tabla->open();
        return *tabla;
    }
    // The rows a query returns, each as its values joined by blanks; dates and times as ISO text.
    QStringList Filas(const QString& sql) {
        db::Transaction t(base_->base.connection());
        db::Statement consulta(t, sql);
        consulta.open();
        QStringList filas;
        while (consulta.next()) {
            QStringList valores;
            for (int c = 0; c < consulta.columnCount(); ++c) {
                const QVariant v = consulta.value(c);
                valores << (v.typeId() == QMetaType::QTime   ? v.toTime().toString(QStringLiteral("HH:mm:ss"))
                            : v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate)
                                                             : v.toString());
            }
            // Trimmed so that a null last column, such as a missing justification, leaves no
            // trailing blank: "13 2024-03-05 N".
            filas << valores.join(QLatin1Char(' ')).trimmed();
        }
        return filas;
    }
    // Inserts one mark with ESTADO_MARCACION 0 and no ID_ASISTENCIA given.
    void Marca(int idPersonal, const QDate& fecha, int tipo, const QTime& hora) {
        base_->base.exec(QStringLiteral("insert into ASISTENCIA (ID_PERSONAL, FECHA, TIPO_MARCA, HORA_MARCA, "
                                        "ESTADO_MARCACION) values (:p, :f, :t, :h, 0)"),
                         {{QStringLiteral("p"), idPersonal},
                          {QStringLiteral("f"), fecha},
                          {QStringLiteral("t"), tipo},
                          {QStringLiteral("h"), hora}});
    }

    std::unique_ptr<BasePersonal> base_;
    std::unique_ptr<HojaCalculo> hoja_;
    // One folder for every file the object's tests write, kept for the whole object rather than
    // per test.
    QTemporaryDir dir_;
};

void TestHojaCalculo::exportaEnCeldasConTipo_data() {
    QTest::addColumn<TipoHoja>("tipo");
    QTest::addColumn<Format>("formato");
    // Three kinds in two formats: six rows.
    for (Format f : {Format::Xls, Format::Ods}) {
        const char* ext = f == Format::Xls ? "xls" : "ods";
        QTest::addRow("marcas %s", ext) << TipoHoja::Asistencia << f;
        QTest::addRow("ausencias %s", ext) << TipoHoja::Ausencias << f;
        QTest::addRow("vacaciones %s", ext) << TipoHoja::Vacaciones << f;
    }
}

void TestHojaCalculo::exportaEnCeldasConTipo() {
    QFETCH(TipoHoja, tipo);
    QFETCH(Format, formato);
    const QDate dia(2024, 3, 4);
    data::Table* tabla = nullptr;
    QList<QVariant> esperado;
    switch (tipo) {
    case TipoHoja::Asistencia:
        // Ordered by HORA_MARCA, the rows are Ana's 07:58:30 entry, Ana's type 3 at 12:00 and
        // Pedro's 17:02 exit, in sheet rows 2, 3 and 4.
        Marca(Ana, dia, 1, QTime(7, 58, 30));
        Marca(Pedro, dia, 2, QTime(17, 2));
        Marca(Ana, dia, 3, QTime(12, 0));
        tabla = &Abrir(base_->datos->ibtbAsistencia,
                       QStringLiteral("select * from ASISTENCIA order by HORA_MARCA"));
        // TIPO_MARCA 1 is written as ENTRADA and 2 as SALIDA; the date and time arrive as typed
        // cells, not as text.
        esperado = {QStringLiteral("E10"), QStringLiteral("ENTRADA"), dia, QTime(7, 58, 30)};
        break;
    case TipoHoja::Ausencias:
        base_->base.exec(
            QStringLiteral("insert into AUSENCIAS (ID_AUSENCIA, ID_PERSONAL, FECHA, JUSTIFICADA) "
                           "values (1, 10, '2024-03-04', 'S')"));
        base_->base.exec(
            QStringLiteral("insert into JUSTIFI_AUSEN (ID_JUSTIFI_AUSEN, ID_AUSENCIA, COMENTARIOS, "
                           "ID_PERSONAL_JUSTIFI) values (1, 1, 'Cita médica', 13)"));
        // The justification is a lookup into its own table object, read afresh as a new one would be.
        Abrir(base_->datos->ibtbJustifiAusencias, QStringLiteral("select * from JUSTIFI_AUSEN"));
        // The employee column takes the table's NombreCompleto, and column D the comment of the
        // absence's justification.
        tabla = &Abrir(base_->datos->ibtbAusencias, QStringLiteral("select * from AUSENCIAS"));
        esperado = {QStringLiteral("E10"), tabla->asString(QStringLiteral("NombreCompleto")), dia,
                    QStringLiteral("Cita médica")};
        break;
    case TipoHoja::Vacaciones:
        base_->base.exec(
            QStringLiteral("insert into VACACIONES (ID_VACACION, ID_EMPLEADO, ID_USUARIO, FECHA_INICIO, "
                           "DIAS, FECHA_FINAL, DIAS_RESTANTES) values (1, 13, 1, '2024-03-04', 5, "
                           "'2024-03-08', 9)"));
        tabla = &Abrir(base_->datos->ibtbVacaciones, QStringLiteral("select * from VACACIONES"));
        // Days and remaining days come back as numbers, hence 5.0 and 9.0.
        esperado = {QStringLiteral("E13"),
                    tabla->asString(QStringLiteral("NombreCompleto")),
                    dia,
                    QDate(2024, 3, 8),
                    5.0,
                    9.0};
        break;
    }
    // The name must hold text, otherwise the check below would pass on a blank cell.
    QVERIFY(!esperado.at(1).toString().isEmpty());
    tabla->first();
    // Exporting must leave the table's cursor where it was.
    const int cursor = tabla->currentRow();
    const QString archivo = dir_.filePath(QStringLiteral("exportada") + Extension(formato));
    hoja_->Exportar(tipo, *tabla, archivo);
    QCOMPARE(tabla->currentRow(), cursor);

    const sheet::Sheet leida = sheet::readFirstSheet(archivo);
    const sheet::Sheet plantilla = sheet::readFirstSheet(hoja_->Plantilla(tipo, formato));
    // Row 1, the headings, comes over from the template unchanged, cell by cell.
    for (int c = 0; c < plantilla.columnCount(); ++c)
        QCOMPARE(leida.cell(1, c).value, plantilla.cell(1, c).value);
    // The rows above the data come from the template, then one row follows per table row.
    QCOMPARE(leida.rowCount(), HojaCalculo::kPrimeraFilaDatos + tabla->rowCount());
    for (int c = 0; c < esperado.size(); ++c)
        QCOMPARE(leida.cell(2, c).value, esperado.at(c));
    if (tipo == TipoHoja::Asistencia) {
        QVERIFY(!leida.cell(3, 1).hasValue()); // a kind other than entry or exit
        QCOMPARE(leida.cell(4, 1).value.toString(), QStringLiteral("SALIDA"));
        // The green fill of the heading row is checked only in ODS.
        if (formato == Format::Ods)
            for (int c = 0; c < 4; ++c)
                QCOMPARE(leida.cell(1, c).fill, QColor(0x00, 0xFF, 0x00));
    }
}

void TestHojaCalculo::marcasExportadasSeImportanSinDuplicar_data() {
    QTest::addColumn<Format>("formato");
    QTest::newRow("xls") << Format::Xls;
    QTest::newRow("ods") << Format::Ods;
}

void TestHojaCalculo::marcasExportadasSeImportanSinDuplicar() {
    QFETCH(Format, formato);
    // Both work 08:00 to 17:00 every day of 2024, without tolerance.
    for (const QString& sql :
         {QStringLiteral("insert into PERIODOS values (1, 'Diurno', '08:00', '17:00', 0, 0)"),
          QStringLiteral("insert into HORARIOS_EMPLEADOS values (10, 1, 1, '2024-01-01', '2024-12-31', "
                         "'2024-01-01')"),
          QStringLiteral("insert into HORARIOS_EMPLEADOS values (13, 1, 1, '2024-01-01', '2024-12-31', "
                         "'2024-01-01')")})
        base_->base.exec(sql);
    for (int dia = 0; dia < 7; ++dia)
        base_->base.exec(QStringLiteral("insert into DIAS_HORARIOS values (1, %1, 1)").arg(dia));
    // These marks are exported next, so the sheet holds exactly what the table does.
    Marca(Ana, QDate(2024, 3, 4), 1, QTime(8, 5, 30));
    Marca(Pedro, QDate(2024, 3, 5), 2, QTime(16, 30));
    data::Table& tabla = Abrir(base_->datos->ibtbAsistencia, QStringLiteral("select * from ASISTENCIA"));
    const QString archivo = dir_.filePath(QStringLiteral("marcas") + Extension(formato));
    hoja_->Exportar(TipoHoja::Asistencia, tabla, archivo);

    Preguntas preguntas;
    // Importing what was just exported finds both marks already stored: 0 saved, 2 repeated and no
    // questions.
    auto resultado = hoja_->ImportarMarcas(archivo, Empresa, preguntas.continuar());
    QCOMPARE(preguntas.hechas, QStringList());
    QCOMPARE(resultado.guardadas, 0);
    QCOMPARE(resultado.repetidas, 2);
    // The result message carries the repeated count.
    QVERIFY(HojaCalculo::MensajeResultado(resultado, TipoHoja::Asistencia).contains(QLatin1String("2")));

    // With the table emptied, the same file stores both marks again.
    base_->base.exec(QStringLiteral("delete from ASISTENCIA"));
    resultado = hoja_->ImportarMarcas(archivo, Empresa, preguntas.continuar());
    QCOMPARE(resultado.guardadas, 2);
    QCOMPARE(resultado.repetidas, 0);
    // Each mark is judged as it is stored: Ana came in late, Pedro left early.
    QCOMPARE(Filas(QStringLiteral("select ID_PERSONAL, FECHA, TIPO_MARCA, HORA_MARCA, ESTADO_MARCACION "
                                  "from ASISTENCIA order by ID_PERSONAL")),
             (QStringList{QStringLiteral("10 2024-03-04 1 08:05:30 1"),
                          QStringLiteral("13 2024-03-05 2 16:30:00 2")}));
}

void TestHojaCalculo::filasDeMarcasMalasPreguntanConSuLinea() {
    const QString textoFecha = QDate(2024, 3, 25)
                                   .toString(QLocale().dateFormat(QLocale::ShortFormat).indexOf(u'M') <
                                                     QLocale().dateFormat(QLocale::ShortFormat).indexOf(u'd')
                                                 ? QStringLiteral("M/d/yyyy")
                                                 : QStringLiteral("d/M/yyyy"));
    // Rows are written over the shipped template and saved as ODS; each sheet line is the row plus
    // 1.
    sheet::Sheet s = sheet::readFirstSheet(hoja_->Plantilla(TipoHoja::Asistencia, Format::Ods));
    const auto fila = [&s](int r, const QVariantList& celdas) {
        for (int c = 0; c < celdas.size(); ++c)
            s.setValue(r, c, celdas.at(c));
    };
    fila(2, {1.0, QStringLiteral("ENTRADA"), QDate(2024, 3, 25), QTime(8, 0)}); // a number, no such code
    fila(4, {QStringLiteral("  "), QStringLiteral(" ")});                       // blank: skipped
    fila(5, {QStringLiteral("E10"), QStringLiteral("SALIDA"), QDate(2024, 3, 25), QStringLiteral("25:99")});
    fila(6, {QStringLiteral("E10"), QStringLiteral("x"), QDate(2024, 3, 25), QTime(8, 0)});
    fila(7, {QStringLiteral("E13"), QStringLiteral("entrada"), QStringLiteral("31/31/2024"), QTime(8, 0)});
    fila(8, {QStringLiteral("E10"), QStringLiteral("entrada"), textoFecha, QStringLiteral("07:30")});
    fila(9, {QStringLiteral("E13"), QStringLiteral("Salida"), QDate(2024, 3, 25), QTime(16, 45, 10)});
    fila(10, {QStringLiteral("E13"), QStringLiteral("SALIDA"), QDate(2024, 3, 25), QTime(16, 45, 10)});
    const QString archivo = dir_.filePath(QStringLiteral("malas.ods"));
    sheet::write(archivo, s);

    Preguntas preguntas;
    const auto resultado = hoja_->ImportarMarcas(archivo, Empresa, preguntas.continuar());
    const auto pregunta = [](const QString& error) {
        return QStringLiteral("Error de formato en %1 ¿Desea continuar con la operación?").arg(error);
    };
    // The four questions come in sheet order and each is answered Yes, so the import goes on: 2
    // stored, 1 repeated.
    QCOMPARE(preguntas.hechas,
             (QStringList{pregunta(QStringLiteral(
                              "linea:3, columna:1, código de empleado inexistente en la empresa activa: \"1\".")),
                          pregunta(QStringLiteral("linea:6,columna:4, formato de hora incorrecto.")),
                          pregunta(QStringLiteral("linea:7, columna:2.")),
                          pregunta(QStringLiteral("linea:8,columna:3, formato de fecha incorrecta."))}));
    QCOMPARE(resultado.guardadas, 2);
    QCOMPARE(resultado.repetidas, 1);
    // The text-typed row was stored as an entry at 07:30:00.
    QCOMPARE(Contar(base_->base,
                    QStringLiteral("select count(*) from ASISTENCIA where ID_PERSONAL = 10 and "
                                   "FECHA = '2024-03-25' and TIPO_MARCA = 1 and HORA_MARCA = '07:30:00'")),
             1);
}

void TestHojaCalculo::noEnUnaFilaMalaNoGuardaNada() {
    sheet::Sheet s = sheet::readFirstSheet(hoja_->Plantilla(TipoHoja::Asistencia, Format::Xls));
    const QStringList codigos{QStringLiteral("E10"), QStringLiteral("NO-EXISTE"), QStringLiteral("TAMPOCO")};
    for (int i = 0; i < codigos.size(); ++i) {
        s.setValue(2 + i, 0, codigos.at(i));
        s.setValue(2 + i, 1, QStringLiteral("ENTRADA"));
        s.setValue(2 + i, 2, QDate(2024, 3, 25));
        s.setValue(2 + i, 3, QTime(8, i));
    }
    const QString archivo = dir_.filePath(QStringLiteral("parada.xls"));
    sheet::write(archivo, s);

    Preguntas preguntas;
    preguntas.noEn = 0;
    const auto resultado = hoja_->ImportarMarcas(archivo, Empresa, preguntas.continuar());
    QVERIFY(resultado.cancelada);
    QCOMPARE(preguntas.hechas.size(), 1);
    QCOMPARE(Contar(base_->base, QStringLiteral("select count(*) from ASISTENCIA")), 0);
}

void TestHojaCalculo::ausenciasSeImportanConSuJustificacion() {
    sheet::Sheet s = sheet::readFirstSheet(hoja_->Plantilla(TipoHoja::Ausencias, Format::Xls));
    // E10 comes with a name and a justification; row 3 holds E13 and a date and nothing else.
    s.setValue(2, 0, QStringLiteral("E10"));
    s.setValue(2, 1, QStringLiteral("Ana Mora Rojas"));
    s.setValue(2, 2, QDate(2024, 3, 4));
    s.setValue(2, 3, QStringLiteral("Cita médica"));
    s.setValue(3, 0, QStringLiteral("E13"));
    s.setValue(3, 2, QDate(2024, 3, 5));
    const QString archivo = dir_.filePath(QStringLiteral("ausencias.xls"));
    sheet::write(archivo, s);

    Preguntas preguntas;
    // Pedro is passed as the employee who justifies. The justified absence becomes JUSTIFICADA S
    // with a JUSTIFI_AUSEN row naming him; the other becomes N with none.
    auto resultado = hoja_->ImportarAusencias(archivo, Empresa, Pedro, preguntas.continuar());
    QCOMPARE(preguntas.hechas, QStringList());
    QCOMPARE(resultado.guardadas, 2);
    QCOMPARE(
        Contar(base_->base, QStringLiteral("select count(*) from AUSENCIAS a join JUSTIFI_AUSEN j on "
                                           "j.ID_AUSENCIA = a.ID_AUSENCIA where a.ID_PERSONAL = 10 and "
                                           "a.FECHA = '2024-03-04' and a.JUSTIFICADA = 'S' and "
                                           "j.COMENTARIOS = 'Cita médica' and j.ID_PERSONAL_JUSTIFI = 13")),
        1);
    QCOMPARE(Contar(base_->base, QStringLiteral("select count(*) from AUSENCIAS where ID_PERSONAL = 13 and "
                                                "FECHA = '2024-03-05' and JUSTIFICADA = 'N'")),
             1);
    QCOMPARE(Contar(base_->base, QStringLiteral("select count(*) from JUSTIFI_AUSEN")), 1);
    // Importing absences writes no marks.
    QCOMPARE(Contar(base_->base, QStringLiteral("select count(*) from ASISTENCIA")), 0);

    // Importing the same file again stores nothing and counts both as repeated.
    resultado = hoja_->ImportarAusencias(archivo, Empresa, Pedro, preguntas.continuar());
    QCOMPARE(resultado.guardadas, 0);
    QCOMPARE(resultado.repetidas, 2);
    QCOMPARE(Contar(base_->base, QStringLiteral("select count(*) from AUSENCIAS")), 2);
}

void TestHojaCalculo::plantillaQueFaltaSeNombraYNoTocaElDestino() {
    // An empty folder, so no template exists.
    QTemporaryDir vacia;
    HojaCalculo sinPlantillas(*base_->datos, vacia.path());
    const QString archivo = dir_.filePath(QStringLiteral("anterior.ods"));
    // A previous file of ten rows already stands at the destination.
    sheet::Sheet anterior;
    for (int r = 0; r < 10; ++r)
        anterior.setValue(r, 0, QStringLiteral("fila vieja"));
    sheet::write(archivo, anterior);
    data::Table& tabla = Abrir(base_->datos->ibtbAsistencia, QStringLiteral("select * from ASISTENCIA"));
    try {
        // Exporting marks to an .ods path needs PlantillaAsistenciaODS.ods, and the error names
        // it.
        sinPlantillas.Exportar(TipoHoja::Asistencia, tabla, archivo);
        QFAIL("exported without a template");
    } catch (const ErrorHojaCalculo& error) {
        QVERIFY2(error.Texto().contains(QLatin1String("PlantillaAsistenciaODS.ods")),
                 qPrintable(error.Texto()));
    }
    // The old file keeps its ten rows, so the template is sought before the destination is
    // written.
    QCOMPARE(sheet::readFirstSheet(archivo).rowCount(), 10);
    // Creating an absences file from a template fails the same way.
    QVERIFY_THROWS_EXCEPTION(
        ErrorHojaCalculo, sinPlantillas.CrearDesdePlantilla(TipoHoja::Ausencias, dir_.filePath("nueva.xls")));
}

void TestHojaCalculo::xlsConDemasiadasFilasSeRechazaAntesDeEscribir() {
    data::MemTable filas;
    filas.addColumn(QStringLiteral("COD_INTERNO"), data::ColumnType::Text, 10);
    filas.open();
    // One row more than an .xls sheet can hold below the template's rows: kXlsMaxRows -
    // kPrimeraFilaDatos + 1 rows.
    for (int i = 0; i < sheet::kXlsMaxRows - HojaCalculo::kPrimeraFilaDatos + 1; ++i) {
        filas.append();
        filas.setValue(QStringLiteral("COD_INTERNO"), QStringLiteral("E10"));
        filas.post();
    }
    const QString archivo = dir_.filePath(QStringLiteral("grande.xls"));
    QVERIFY_THROWS_EXCEPTION(ErrorHojaCalculo, hoja_->Exportar(TipoHoja::Asistencia, filas, archivo));
    // The refusal comes before any file is created.
    QVERIFY(!QFile::exists(archivo));
    // Without the last row, the data ends exactly on the sheet's last row and the file is written.
    filas.last();
    filas.remove();
    hoja_->Exportar(TipoHoja::Asistencia, filas, archivo);
    QCOMPARE(sheet::readFirstSheet(archivo).rowCount(), sheet::kXlsMaxRows);
}

void TestHojaCalculo::archivoQueNoEsHojaSeRechaza() {
    Preguntas preguntas;
    const QString csv = dir_.filePath(QStringLiteral("marcas.csv"));
    // A text file holding a valid-looking mark is still no workbook: the import throws and stores
    // nothing.
    QFile f(csv);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("E10,ENTRADA,25/03/2024,08:00\n");
    f.close();
    QVERIFY_THROWS_EXCEPTION(ErrorHojaCalculo,
                             hoja_->ImportarMarcas(csv, Empresa, preguntas.continuar()));
    QCOMPARE(Contar(base_->base, QStringLiteral("select count(*) from ASISTENCIA")), 0);
}

// Company 2 numbers its staff as company 1 does: its employee 20 also has the code E10. Each row
// lands on the employee of the company importing; a code only the other company has is refused,
// named.
void TestHojaCalculo::codigoCompartidoSeBuscaEnLaEmpresaActiva_data() {
    QTest::addColumn<TipoHoja>("tipo");
    QTest::addColumn<int>("empresa");
    QTest::addColumn<QStringList>("guardados");
    QTest::addColumn<QString>("ajeno");
    QTest::newRow("marcas en la empresa 1") << TipoHoja::Asistencia << 1 << QStringList{"10", "13"} << "E20";
    QTest::newRow("marcas en la empresa 2") << TipoHoja::Asistencia << 2 << QStringList{"12", "20"} << "E13";
    QTest::newRow("ausencias en la empresa 1") << TipoHoja::Ausencias << 1 << QStringList{"10", "13"} << "E20";
    QTest::newRow("ausencias en la empresa 2") << TipoHoja::Ausencias << 2 << QStringList{"12", "20"} << "E13";
}

void TestHojaCalculo::codigoCompartidoSeBuscaEnLaEmpresaActiva() {
    QFETCH(TipoHoja, tipo);
    QFETCH(int, empresa);
    QFETCH(QStringList, guardados);
    QFETCH(QString, ajeno);
    // Employee 20 of company 2, active, with the code E10.
    base_->empleado(20, 2, QStringLiteral("E10"), QStringLiteral("Rosa"), QStringLiteral("Mora"), QString(),
                    QStringLiteral("S"));
    sheet::Sheet s = sheet::readFirstSheet(hoja_->Plantilla(tipo, Format::Ods));
    const QStringList codigos{QStringLiteral("E10"), QStringLiteral("E13"), QStringLiteral("E20")};
    for (int i = 0; i < codigos.size(); ++i) {
        // E10, E13 and E20 go in three rows from the first data row, on 4, 5 and 6 March. Marks
        // also get an entry type and 08:00.
        const int r = HojaCalculo::kPrimeraFilaDatos + i;
        s.setValue(r, 0, codigos.at(i));
        s.setValue(r, 2, QDate(2024, 3, 4 + i));
        if (tipo == TipoHoja::Asistencia) {
            s.setValue(r, 1, QStringLiteral("ENTRADA"));
            s.setValue(r, 3, QTime(8, 0));
        }
    }
    const QString archivo = dir_.filePath(QStringLiteral("compartido.ods"));
    sheet::write(archivo, s);

    Preguntas preguntas;
    // The justifying employee matters only to absences.
    const auto resultado = tipo == TipoHoja::Asistencia
                               ? hoja_->ImportarMarcas(archivo, empresa, preguntas.continuar())
                               : hoja_->ImportarAusencias(archivo, empresa, Pedro, preguntas.continuar());
    QCOMPARE(resultado.guardadas, 2);
    // Rows count from 0 and sheet lines from 1, so E20, in the third data row, is on line
    // kPrimeraFilaDatos + 2 + 1.
    const int lineaAjena = HojaCalculo::kPrimeraFilaDatos + static_cast<int>(codigos.indexOf(ajeno)) + 1;
    QCOMPARE(preguntas.hechas,
             QStringList{QStringLiteral("Error de formato en linea:%1, columna:1, código de empleado inexistente en "
                                        "la empresa activa: \"%2\". ¿Desea continuar con la operación?")
                             .arg(lineaAjena)
                             .arg(ajeno)});
    const QString tabla = tipo == TipoHoja::Asistencia ? QStringLiteral("ASISTENCIA") : QStringLiteral("AUSENCIAS");
    // The stored employee IDs in order, joined by blanks. For company 1, E10 and E13 give 10 and
    // 13. For company 2, E10 gives 20 and E20 gives 12, while E13 is refused.
    QCOMPARE(base_->leer(QStringLiteral("select list(ID_PERSONAL, ' ') from (select ID_PERSONAL from %1 "
                                        "order by ID_PERSONAL)")
                             .arg(tabla))
                 .toString()
                 .split(QLatin1Char(' ')),
             guardados);
}

// A code column typed as numbers and formatted with leading zeros: the code is what the cell shows,
// both to find the employee and to ask about a code the company lacks.
void TestHojaCalculo::codigoSeLeeComoLoMuestraLaCelda_data() {
    QTest::addColumn<Format>("formato");
    QTest::newRow("xls") << Format::Xls;
    QTest::newRow("ods") << Format::Ods;
}

void TestHojaCalculo::codigoSeLeeComoLoMuestraLaCelda() {
    QFETCH(Format, formato);
    // Employee 30 of company 1, with the code "001".
    base_->empleado(30, 1, QStringLiteral("001"), QStringLiteral("Rosa"), QStringLiteral("Vargas"), QString(),
                    QStringLiteral("S"));
    const QList<FilaCodigoConCeros> filas{{1, QStringLiteral("ENTRADA"), QDate(2024, 3, 4), QTime(8, 0)},
                                          {7, QStringLiteral("SALIDA"), QDate(2024, 3, 4), QTime(17, 0)}};
    const QString archivo = dir_.filePath(QStringLiteral("ceros") + Extension(formato));
    QFile f(archivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The built bytes are written as they are, without sheet::write, so the file holds numeric
    // codes with their formats.
    f.write(formato == Format::Xls ? XlsCodigosConCeros(filas) : OdsCodigosConCeros(filas));
    f.close();

    Preguntas preguntas;
    const auto resultado = hoja_->ImportarMarcas(archivo, Empresa, preguntas.continuar());
    QCOMPARE(preguntas.hechas,
             QStringList{QStringLiteral("Error de formato en linea:3, columna:1, código de "
                                        "empleado inexistente en la empresa activa: \"007\". "
                                        "¿Desea continuar con la operación?")});
    QCOMPARE(resultado.guardadas, 1);
    // Only the 001 row is stored, for employee 30.
    QCOMPARE(Filas(QStringLiteral("select ID_PERSONAL, FECHA, TIPO_MARCA, HORA_MARCA from ASISTENCIA")),
             QStringList{QStringLiteral("30 2024-03-04 1 08:00:00")});
}

// A sheet is told by what its rows hold, with or without the template's headings; another kind is
// refused whole, saying which sheet was expected, and nothing is stored or asked.
void TestHojaCalculo::hojaDeOtroTipoSeRechaza_data() {
    // When conEncabezados is false the sheet starts from an empty Sheet, so only the data rows
    // remain.
    QTest::addColumn<TipoHoja>("tipoHoja");
    QTest::addColumn<bool>("conEncabezados");
    QTest::addColumn<TipoHoja>("importacion");
    QTest::addColumn<QString>("mensaje");
    const QString esperadaAusencias =
        QStringLiteral("aquí se importa una hoja de ausencias (Código Empleado, Empleado, Fecha, Justificación). "
                       "No se importó nada.");
    const QString esperadaMarcas = QStringLiteral(
        "aquí se importa una hoja de marcas de asistencia (Código Empleado, Tipo de Marca, Fecha, Hora). "
        "No se importó nada.");
    // Each row gives the sheet's kind, whether the template's headings stay, the import run and
    // the message expected after the file name.
    QTest::newRow("marcas a ausencias") << TipoHoja::Asistencia << true << TipoHoja::Ausencias
                                        << "tiene una hoja de marcas de asistencia; " + esperadaAusencias;
    QTest::newRow("marcas sin encabezados a ausencias") << TipoHoja::Asistencia << false << TipoHoja::Ausencias
                                                        << "tiene una hoja de marcas de asistencia; " + esperadaAusencias;
    QTest::newRow("vacaciones a ausencias") << TipoHoja::Vacaciones << false << TipoHoja::Ausencias
                                            << "tiene una hoja de vacaciones; " + esperadaAusencias;
    QTest::newRow("ausencias a marcas") << TipoHoja::Ausencias << true << TipoHoja::Asistencia
                                        << "tiene una hoja de ausencias; " + esperadaMarcas;
    QTest::newRow("ausencias sin encabezados a marcas") << TipoHoja::Ausencias << false << TipoHoja::Asistencia
                                                        << "tiene una hoja de ausencias; " + esperadaMarcas;
}

void TestHojaCalculo::hojaDeOtroTipoSeRechaza() {
    QFETCH(TipoHoja, tipoHoja);
    QFETCH(bool, conEncabezados);
    QFETCH(TipoHoja, importacion);
    QFETCH(QString, mensaje);
    // The template of the sheet's own kind; its headings are kept only when conEncabezados is
    // true.
    const sheet::Sheet plantilla = sheet::readFirstSheet(hoja_->Plantilla(tipoHoja, Format::Xls));

    sheet::Sheet s = conEncabezados ? plantilla : sheet::Sheet();
    // Three rows from the first data row, each dated on the March day equal to its row number and
    // filled with what that kind holds.
    for (int r = HojaCalculo::kPrimeraFilaDatos; r < HojaCalculo::kPrimeraFilaDatos + 3; ++r) {
        s.setValue(r, 0, QStringLiteral("E10"));
        switch (tipoHoja) {
        case TipoHoja::Asistencia:
            s.setValue(r, 1, QStringLiteral("ENTRADA"));
            s.setValue(r, 2, QDate(2024, 3, r));
            s.setValue(r, 3, QStringLiteral("08:01:00"));
            break;
        case TipoHoja::Ausencias:
            s.setValue(r, 1, QStringLiteral("Ana Mora Rojas"));
            s.setValue(r, 2, QDate(2024, 3, r));
            s.setValue(r, 3, QStringLiteral("Cita médica"));
            break;
        case TipoHoja::Vacaciones:
            s.setValue(r, 1, QStringLiteral("Ana Mora Rojas"));
            s.setValue(r, 2, QDate(2024, 3, r));
            s.setValue(r, 3, QDate(2024, 3, r + 4));
            s.setValue(r, 4, 5.0);
            s.setValue(r, 5, 9.0);
            break;
        }
    }
    const QString archivo = dir_.filePath(QStringLiteral("otra.xls"));
    sheet::write(archivo, s);
    Preguntas preguntas;
    try {
        if (importacion == TipoHoja::Asistencia)
            hoja_->ImportarMarcas(archivo, Empresa, preguntas.continuar());
        else
            hoja_->ImportarAusencias(archivo, Empresa, Pedro, preguntas.continuar());
        QFAIL("imported a sheet of another kind");
    } catch (const ErrorHojaCalculo& error) {
        // The message starts with the file's name, then names the kind found and the kind
        // expected.
        QCOMPARE(error.Texto(), QStringLiteral("El archivo \"otra.xls\" ") + mensaje);
    }
    // The whole sheet is refused before any row is asked about or stored.
    QCOMPARE(preguntas.hechas, QStringList());
    QCOMPARE(Contar(base_->base, QStringLiteral("select count(*) from ASISTENCIA")), 0);
    QCOMPARE(Contar(base_->base, QStringLiteral("select count(*) from AUSENCIAS")), 0);
    QCOMPARE(Contar(base_->base, QStringLiteral("select count(*) from JUSTIFI_AUSEN")), 0);
}

// Sheets someone else made, or the clerk made by hand: the rows written from the first row of the
// sheet on. Whatever its headings say, or without any, a sheet is taken when its rows hold that
// kind in the columns read, and every row below its title block is read; otherwise it is refused
// whole, nothing asked, nothing stored.
void TestHojaCalculo::hojaSeRechazaEnteraOSeLeeCadaFila_data() {
    QTest::addColumn<Format>("formato");
    QTest::addColumn<FilasHoja>("filas");
    QTest::addColumn<TipoHoja>("importacion");
    QTest::addColumn<QString>("mensaje"); // %1 the file's name; empty when the sheet is taken
    QTest::addColumn<QStringList>("preguntas");
    QTest::addColumn<QStringList>("guardadas"); // marks or absences, as Filas() shows them

    // The templates' headings for marks and absences, used as row 0 or below a title block.
    const QVariantList marcas{"Código Empleado", "Tipo de Marca", "Fecha", "Hora"};
    const QVariantList ausencias{"Código Empleado", "Empleado", "Fecha", "Justificación"};
    const QDate lunes(2024, 3, 4);
    const QString hojaMarcas =
        "una hoja de marcas de asistencia (Código Empleado, Tipo de Marca, Fecha, Hora)";
    const QString hojaAusencias = "una hoja de ausencias (Código Empleado, Empleado, Fecha, Justificación)";
    // The refusal for rows of no accepted kind names the sheet expected and what its columns
    // should hold. %1 is left for the file name.
    const auto noTiene = [](const QString& esperada, const QString& columnas) {
        return "El archivo \"%1\" no tiene " + esperada + ": " + columnas + ". No se importó nada.";
    };
    // No questions and nothing stored.
    const QStringList nada;

    // The shapes a clerk gives the sheets he makes by hand, each in both formats.
    const FilasHoja filasMarcas{{"E10", "ENTRADA", lunes, QTime(8, 0)}, {"E13", "salida", lunes, "17:05"}};
    const QStringList marcasGuardadas{"10 2024-03-04 1 08:00:00", "13 2024-03-04 2 17:05:00"};
    // A name in another order and case, without accents, is still accepted for E13.
    const FilasHoja filasAusencias{{"E10", "Ana Mora Rojas", lunes, "Cita médica"},
                                   {"E13", "RAMIREZ ANAYA PEDRO", lunes.addDays(1)}};
    // What Filas() shows for the two absences: the justified one with its comment, the other with
    // none.
    const QStringList ausenciasGuardadas{"10 2024-03-04 S Cita médica", "13 2024-03-05 N"};
    // The day it was made stands where marks keep their dates, and beside the title for absences,
    // whose only column of dates a title's date cannot be told from.
    const auto bloqueDeTitulo = [](const QVariantList& emitido) {
        return FilasHoja{{"EMPRESA DEMO S.A."}, {"Control de asistencia"}, emitido, {}};
    };
    // Pads each row to four cells, so a row without a justification gets an empty D, then appends
    // a note in column E.
    const auto conNotas = [](const FilasHoja& filas) {
        FilasHoja anotadas;
        for (QVariantList fila : filas) {
            fila.resize(4);
            anotadas << fila + QVariantList{"revisada el viernes"};
        }
        return anotadas;
    };
    // Every shape is accepted in both formats with no question, storing the two marks or the two
    // absences.
    const struct {
        const char* nombre;
        TipoHoja tipo;
        FilasHoja filas;
    } formas[] = {
        {"marcas con encabezados en otras palabras", TipoHoja::Asistencia,
         FilasHoja{{"Código", "Tipo", "Fecha", "Hora"}} + filasMarcas},
        {"marcas con encabezados abreviados", TipoHoja::Asistencia,
         FilasHoja{{"COD.", "TIPO", "FEC.", "HORA"}} + filasMarcas},
        {"marcas con encabezados sin tildes", TipoHoja::Asistencia,
         FilasHoja{{"Codigo", "Tipo", "Fecha", "Hora"}} + filasMarcas},
        {"marcas con encabezados en inglés", TipoHoja::Asistencia,
         FilasHoja{{"Employee", "Type", "Date", "Time"}} + filasMarcas},
        {"ausencias con encabezados en otras palabras", TipoHoja::Ausencias,
         FilasHoja{{"Código", "Empleado", "Fecha", "Justificación"}} + filasAusencias},
        {"marcas sin fila de encabezados", TipoHoja::Asistencia, filasMarcas},
        {"ausencias sin fila de encabezados", TipoHoja::Ausencias, filasAusencias},
        {"marcas bajo un bloque de título con fecha", TipoHoja::Asistencia,
         bloqueDeTitulo({"Emitido:", QVariant(), lunes.addDays(7)}) + FilasHoja{marcas} + filasMarcas},
        {"ausencias bajo un bloque de título con fecha", TipoHoja::Ausencias,
         bloqueDeTitulo({"Emitido:", lunes.addDays(7)}) + FilasHoja{ausencias} + filasAusencias},
        {"marcas con una columna de notas al final", TipoHoja::Asistencia,
         FilasHoja{marcas + QVariantList{"Observación"}} + conNotas(filasMarcas)},
        {"ausencias con una columna de notas al final", TipoHoja::Ausencias,
         FilasHoja{ausencias + QVariantList{"Observación"}} + conNotas(filasAusencias)},
    };
    // Eleven shapes in two formats: 22 rows.
    for (const auto& forma : formas)
        for (Format formato : {Format::Xls, Format::Ods})
            QTest::addRow("%s, %s", forma.nombre, formato == Format::Xls ? "xls" : "ods")
                << formato << forma.filas << forma.tipo << QString() << nada
                << (forma.tipo == TipoHoja::Asistencia ? marcasGuardadas : ausenciasGuardadas);

    // The absences' headings over rows that hold times where the justification goes.
    const FilasHoja marcasEnAusencias{{"AUSENCIAS"},
                                      ausencias,
                                      {"E10", "Ana Mora Rojas", lunes, "08:00:00"},
                                      {"E13", "Pedro Ramírez Anaya", lunes, QTime(17, 0)}};
    const QString justificacionConHoras =
        "la columna D (\"Justificación\") debe tener el texto de la justificación o quedar vacía, no horas, "
        "fechas ni números";
    QTest::newRow("marcas en la plantilla de ausencias, a ausencias")
        << Format::Xls << marcasEnAusencias << TipoHoja::Ausencias
        << noTiene(hojaAusencias, justificacionConHoras) << nada << nada;
    // One row that could be an absence does not make the sheet one.
    QTest::newRow("marcas en la plantilla de ausencias con una justificación, a ausencias")
        << Format::Ods << marcasEnAusencias + FilasHoja{{"E10", "Ana Mora Rojas", lunes.addDays(1), "Cita"}}
        << TipoHoja::Ausencias << noTiene(hojaAusencias, justificacionConHoras) << nada << nada;
    // The headings name absences, but the rows are not absences: the sheet is named as neither.
    QTest::newRow("marcas en la plantilla de ausencias, a marcas")
        << Format::Ods << marcasEnAusencias << TipoHoja::Asistencia
        << noTiene(hojaMarcas, "la columna B (\"Tipo de Marca\") debe decir ENTRADA o SALIDA") << nada
        << nada;

    const FilasHoja ausenciasEnMarcas{{"MARCAS DE ASISTENCIA"},
                                      marcas,
                                      {"E10", "Ana Mora Rojas", lunes, "Cita médica"},
                                      {"E13", "Pedro Ramírez Anaya", lunes.addDays(1)}};
    // Marks headings over absence rows: importing them as marks is refused, naming the sheet as
    // absences.
    QTest::newRow("ausencias en la plantilla de marcas, a marcas")
        << Format::Ods << ausenciasEnMarcas << TipoHoja::Asistencia
        << "El archivo \"%1\" tiene una hoja de ausencias; aquí se importa " + hojaMarcas +
               ". No se importó nada."
        << nada << nada;
    // Its rows are absences, whatever the template's headings above them say.
    QTest::newRow("ausencias en la plantilla de marcas, a ausencias")
        << Format::Xls << ausenciasEnMarcas << TipoHoja::Ausencias << QString() << nada
        << QStringList{"10 2024-03-04 S Cita médica", "13 2024-03-05 N"};

    // Codes of the company, dates and free text, as absences hold; but what stands where the
    // employee's name goes names no employee.
    const FilasHoja inventario{{"INVENTARIO DE MOBILIARIO"},
                               {"Código", "Descripción", "Fecha compra", "Observación"},
                               {"E10", "Silla giratoria", lunes, "BUENA"},
                               {"E13", "Escritorio", lunes.addDays(1), "REGULAR"}};
    // Codes, a date and text fit absences, but the description names no employee, so the sheet is
    // refused on column B.
    QTest::newRow("inventario a ausencias")
        << Format::Xls << inventario << TipoHoja::Ausencias
        << noTiene(
               hojaAusencias,
               "la columna B (\"Empleado\") debe tener el nombre del empleado de cada código o quedar vacía")
        << nada << nada;
    QTest::newRow("inventario a marcas")
        << Format::Ods << inventario << TipoHoja::Asistencia
        << noTiene(hojaMarcas, "la columna B (\"Tipo de Marca\") debe decir ENTRADA o SALIDA; la columna D "
                               "(\"Hora\") debe tener horas")
        << nada << nada;

    // Three columns only, so column D is empty, and a price is no date.
    const FilasHoja precios{
        {"Código", "Producto", "Precio"}, {"E10", "Café", 100.0}, {"E13", "Azúcar", 2500.0}};
    const QString preciosComoMarcas =
        "la columna B (\"Tipo de Marca\") debe decir ENTRADA o SALIDA; la columna C (\"Fecha\") debe tener "
        "fechas; la columna D (\"Hora\") debe tener horas y está vacía";
    QTest::newRow("lista de precios a marcas") << Format::Xls << precios << TipoHoja::Asistencia
                                               << noTiene(hojaMarcas, preciosComoMarcas) << nada << nada;
    QTest::newRow("lista de precios a ausencias")
        << Format::Ods << precios << TipoHoja::Ausencias
        << noTiene(hojaAusencias,
                   "la columna B (\"Empleado\") debe tener el nombre del empleado de cada código o "
                   "quedar vacía; la columna C (\"Fecha\") debe tener fechas")
        << nada << nada;
    // Without headings, a price in the third column is still no date.
    QTest::newRow("lista de precios sin encabezados a marcas")
        << Format::Xls << precios.mid(1) << TipoHoja::Asistencia << noTiene(hojaMarcas, preciosComoMarcas)
        << nada << nada;

    // Row 0 holds the headings, so every row from row 1 on is data; the text date "2024-03-04" is
    // taken like a typed one.
    QTest::newRow("marcas con encabezados en la fila 1")
        << Format::Xls
        << FilasHoja{marcas,
                     {"E10", "ENTRADA", lunes, QTime(8, 0)},
                     {"E10", "salida", "2024-03-04", "17:05"},
                     {"E13", "ENTRADA", lunes.addDays(1), QTime(7, 55, 10)}}
        << TipoHoja::Asistencia << QString() << nada
        << QStringList{"10 2024-03-04 1 08:00:00", "10 2024-03-04 2 17:05:00", "13 2024-03-05 1 07:55:10"};
    QTest::newRow("ausencias con encabezados en la fila 1")
        << Format::Ods
        << FilasHoja{ausencias,
                     {"E10", "Ana Mora Rojas", lunes, "Cita médica"},
                     {"E13", "Pedro Ramírez Anaya", lunes.addDays(1)}}
        << TipoHoja::Ausencias << QString() << nada
        << QStringList{"10 2024-03-04 S Cita médica", "13 2024-03-05 N"};
    // Most rows are absences: the one with a time where the reason goes is asked about, not stored.
    QTest::newRow("ausencias con una hora por justificación")
        << Format::Xls
        << FilasHoja{{"AUSENCIAS"},
                     {},
                     ausencias,
                     {"E10", "Ana Mora Rojas", lunes, "Cita médica"},
                     {"E10", "Ana Mora Rojas", lunes.addDays(1), QTime(8, 0)},
                     {"E13", "Pedro Ramírez Anaya", lunes.addDays(2)}}
        << TipoHoja::Ausencias << QString()
        << QStringList{"Error de formato en linea:5, columna:4, la justificación debe ser un texto, no una "
                       "hora, "
                       "una fecha ni un número. ¿Desea continuar con la operación?"}
        << QStringList{"10 2024-03-04 S Cita médica", "13 2024-03-06 N"};
    // Without headings, the first data rows are data although they hold mistakes: one with a code
    // of the company and nothing else right, one with an unknown code and most else right.
    QTest::newRow("marcas cuyas primeras filas tienen errores")
        << Format::Ods
        << FilasHoja{{"Control de asistencia"},
                     {"E10", "ENTRADO", "ayer", "tarde"},
                     {"E99", "ENTRADA", lunes, "tarde"},
                     {"E10", "ENTRADA", lunes, QTime(8, 0)},
                     {"E13", "salida", lunes, "17:05"}}
        << TipoHoja::Asistencia << QString()
        << QStringList{"Error de formato en linea:2, columna:2. ¿Desea continuar con la operación?",
                       "Error de formato en linea:3, columna:1, código de empleado inexistente en la empresa "
                       "activa: \"E99\". ¿Desea continuar con la operación?"}
        << marcasGuardadas;
    // Below headings, every row is data: one that holds little of what marks hold is asked about.
    QTest::newRow("marcas con errores bajo los encabezados")
        << Format::Xls
        << FilasHoja{{"Cód.", "Tipo", "Día", "Hora"}, {"E99", "ENTRADO", "ayer", QTime(8, 0)}} + filasMarcas
        << TipoHoja::Asistencia << QString()
        << QStringList{"Error de formato en linea:2, columna:1, código de empleado inexistente en la empresa "
                       "activa: \"E99\". ¿Desea continuar con la operación?"}
        << marcasGuardadas;
    // Codes, dates and justifications, with no names, may be absences or many another list: the
    // absences' headings above them say which.
    const FilasHoja ausenciasSinNombres{{"E10", QVariant(), lunes, "Cita médica"},
                                        {"E13", QVariant(), lunes.addDays(1)}};
    // Under the absences' headings, rows of code, date and justification are taken as absences, so
    // importing them as marks names the sheet as absences.
    QTest::newRow("ausencias sin nombres bajo sus encabezados, a marcas")
        << Format::Xls << FilasHoja{ausencias} + ausenciasSinNombres << TipoHoja::Asistencia
        << "El archivo \"%1\" tiene una hoja de ausencias; aquí se importa " + hojaMarcas +
               ". No se importó nada."
        << nada << nada;
    // Without the headings the same rows are of no accepted kind, and the refusal lists what marks
    // need.
    QTest::newRow("ausencias sin nombres ni encabezados, a marcas")
        << Format::Ods << ausenciasSinNombres << TipoHoja::Asistencia
        << noTiene(hojaMarcas,
                   "la columna B (\"Tipo de Marca\") debe decir ENTRADA o SALIDA y está vacía; la "
                   "columna D (\"Hora\") debe tener horas")
        << nada << nada;

    // The columns the Part reads are missing, moved or pushed aside.
    const QVariantList fila{"E10", "ENTRADA", lunes, QTime(8, 0)};
    // The refusals add in brackets the column where the expected content was found instead.
    QTest::newRow("marcas sin la columna Hora")
        << Format::Ods << FilasHoja{{"Código Empleado", "Tipo de Marca", "Fecha"}, fila.mid(0, 3)}
        << TipoHoja::Asistencia
        << noTiene(hojaMarcas, "la columna D (\"Hora\") debe tener horas y está vacía") << nada << nada;
    QTest::newRow("marcas sin la columna Tipo de Marca")
        << Format::Xls << FilasHoja{{"Código Empleado", "Fecha", "Hora"}, {"E10", lunes, QTime(8, 0)}}
        << TipoHoja::Asistencia
        << noTiene(hojaMarcas,
                   "la columna B (\"Tipo de Marca\") debe decir ENTRADA o SALIDA; la columna C "
                   "(\"Fecha\") debe tener fechas (hay fechas en la columna B); la columna D (\"Hora\") "
                   "debe tener horas y está vacía (hay horas en la columna C)")
        << nada << nada;
    QTest::newRow("marcas con una columna Nº delante")
        << Format::Ods << FilasHoja{QVariantList{"Nº"} + marcas, QVariantList{1.0} + fila}
        << TipoHoja::Asistencia
        << noTiene(hojaMarcas,
                   "la columna B (\"Tipo de Marca\") debe decir ENTRADA o SALIDA (hay ENTRADA o SALIDA "
                   "en la columna C); la columna C (\"Fecha\") debe tener fechas (hay fechas en la "
                   "columna D); la columna D (\"Hora\") debe tener horas (hay horas en la columna E)")
        << nada << nada;
    // Twenty more headings, X1 to X20, and three extra cells in the data row: columns past D are
    // ignored and the mark is stored.
    QVariantList anchas = marcas;
    for (int c = 1; c <= 20; ++c)
        anchas << QStringLiteral("X%1").arg(c);
    QTest::newRow("marcas con veinte columnas de más")
        << Format::Xls << FilasHoja{anchas, fila + QVariantList{"x", 2.0, lunes}} << TipoHoja::Asistencia
        << QString() << nada << QStringList{"10 2024-03-04 1 08:00:00"};
    // B and C are swapped, and each is reported together with where its content is.
    QTest::newRow("marcas con las columnas en otro orden")
        << Format::Xls
        << FilasHoja{{"Código Empleado", "Fecha", "Tipo de Marca", "Hora"},
                     {"E10", lunes, "ENTRADA", QTime(8, 0)}}
        << TipoHoja::Asistencia
        << noTiene(hojaMarcas,
                   "la columna B (\"Tipo de Marca\") debe decir ENTRADA o SALIDA (hay ENTRADA o SALIDA "
                   "en la columna C); la columna C (\"Fecha\") debe tener fechas (hay fechas en la "
                   "columna B)")
        << nada << nada;
    // Without Empleado, the dates move into column B.
    QTest::newRow("ausencias sin la columna Empleado")
        << Format::Xls
        << FilasHoja{{"AUSENCIAS"},
                     {"Código Empleado", "Fecha", "Justificación"},
                     {"E10", lunes, "Cita médica"}}
        << TipoHoja::Ausencias
        << noTiene(hojaAusencias,
                   "la columna B (\"Empleado\") debe tener el nombre del empleado de cada código o "
                   "quedar vacía; la columna C (\"Fecha\") debe tener fechas (hay fechas en la columna "
                   "B)")
        << nada << nada;
}

void TestHojaCalculo::hojaSeRechazaEnteraOSeLeeCadaFila() {
    QFETCH(Format, formato);
    QFETCH(FilasHoja, filas);
    QFETCH(TipoHoja, importacion);
    QFETCH(QString, mensaje);
    QFETCH(QStringList, preguntas);
    QFETCH(QStringList, guardadas);
    // Writes each entry from column A, one sheet row per entry, row 0 first.
    sheet::Sheet s;
    for (int r = 0; r < filas.size(); ++r)
        for (int c = 0; c < filas.at(r).size(); ++c)
            s.setValue(r, c, filas.at(r).at(c));
    // The name that fills %1 in the expected refusal.
    const QString nombre = QStringLiteral("hoja") + Extension(formato);
    const QString archivo = dir_.filePath(nombre);
    sheet::write(archivo, s);

    Preguntas hechas;
    try {
        const auto resultado = importacion == TipoHoja::Asistencia
                                   ? hoja_->ImportarMarcas(archivo, Empresa, hechas.continuar())
                                   : hoja_->ImportarAusencias(archivo, Empresa, Pedro, hechas.continuar());
        // Acceptance needs an empty expected message, and the stored count must equal the expected
        // rows.
        QVERIFY2(mensaje.isEmpty(), "took a sheet it should have refused");
        QCOMPARE(resultado.guardadas, guardadas.size());
    } catch (const ErrorHojaCalculo& error) {
        // A refusal must equal the expected text once the file name fills %1.
        QCOMPARE(error.Texto(), mensaje.arg(nombre));
    }
    QCOMPARE(hechas.hechas, preguntas);
    // Both tables are read whatever the import, so importing marks must leave absences empty, and
    // the other way round.
    const QStringList marcasGuardadas =
        Filas(QStringLiteral("select ID_PERSONAL, FECHA, TIPO_MARCA, HORA_MARCA from ASISTENCIA "
                             "order by ID_PERSONAL, FECHA, HORA_MARCA"));
    const QStringList ausenciasGuardadas =
        Filas(QStringLiteral("select a.ID_PERSONAL, a.FECHA, a.JUSTIFICADA, j.COMENTARIOS from AUSENCIAS a "
                             "left join JUSTIFI_AUSEN j on j.ID_AUSENCIA = a.ID_AUSENCIA "
                             "order by a.ID_PERSONAL, a.FECHA"));
    QCOMPARE(marcasGuardadas, importacion == TipoHoja::Asistencia ? guardadas : QStringList());
    QCOMPARE(ausenciasGuardadas, importacion == TipoHoja::Ausencias ? guardadas : QStringList());
}

void TestHojaCalculo::libroIlegibleSeExplica_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QByteArray>("contenido");
    QTest::addColumn<QString>("mensaje");
    // A password-protected .xls and a cut-short .ods, each with its own explanation.
    QTest::newRow("con contraseña")
        << "clave.xls" << librosilegibles::XlsConContrasena()
        << "El libro \"clave.xls\" está protegido con contraseña. Ábralo en la hoja de cálculo, guárdelo sin "
           "contraseña y vuelva a intentarlo.";
    QTest::newRow("cortado") << "cortado.ods" << librosilegibles::Cortado(Format::Ods, dir_.path())
                             << "El libro \"cortado.ods\" está dañado o incompleto y no se puede leer.";
}

void TestHojaCalculo::libroIlegibleSeExplica() {
    QFETCH(QString, nombre);
    QFETCH(QByteArray, contenido);
    QFETCH(QString, mensaje);
    const QString archivo = dir_.filePath(nombre);
    QFile f(archivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contenido);
    f.close();
    Preguntas preguntas;
    try {
        hoja_->ImportarMarcas(archivo, Empresa, preguntas.continuar());
        QFAIL("read an unreadable workbook");
    } catch (const ErrorHojaCalculo& error) {
        // The explanation names the file; nothing is stored.
        QCOMPARE(error.Texto(), mensaje);
    }
    QCOMPARE(Contar(base_->base, QStringLiteral("select count(*) from ASISTENCIA")), 0);
}

void TestHojaCalculo::mensajeResultado_data() {
    QTest::addColumn<TipoHoja>("tipo");
    QTest::addColumn<int>("guardadas");
    QTest::addColumn<int>("repetidas");
    QTest::addColumn<QString>("mensaje");
    // The noun is singular for 1 and plural otherwise, 0 included. The omitted sentence appears
    // only when rows were repeated, singular for 1.
    QTest::newRow("una marca") << TipoHoja::Asistencia << 1 << 0 << "Se importó 1 marca.";
    QTest::newRow("ninguna") << TipoHoja::Asistencia << 0 << 2
                             << "Se importaron 0 marcas. Se omitieron 2 que ya estaban registradas.";
    QTest::newRow("una repetida") << TipoHoja::Ausencias << 3 << 1
                                  << "Se importaron 3 ausencias. Se omitió 1 que ya estaba registrada.";
    QTest::newRow("una ausencia") << TipoHoja::Ausencias << 1 << 0 << "Se importó 1 ausencia.";
}

void TestHojaCalculo::mensajeResultado() {
    QFETCH(TipoHoja, tipo);
    QFETCH(int, guardadas);
    QFETCH(int, repetidas);
    QFETCH(QString, mensaje);
    // The result is built from the counts in the order guardadas, repetidas, followed by false for
    // the flag after them.
    QCOMPARE(HojaCalculo::MensajeResultado({guardadas, repetidas, false}, tipo), mensaje);
}

QTEST_MAIN(TestHojaCalculo)
#include "tst_hojacalculo.moc"
