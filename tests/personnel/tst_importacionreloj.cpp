// Clock files made by the tests, imported in each layout: the delimited one with separators at
// the end, quotes on and off and a quoted separator; the fixed-width one with a short line;
// format B with tab slots and punches. Each with a bad line and an unknown code, which are
// refused with their line numbers; marks already stored or repeated are skipped; a file the
// database refuses half way, or an import cancelled, leaves it as it was. Files in the encodings
// clocks and office programs write read alike, and what a refusal quotes of a file stays short.

#include "personnel/importaciones.h"
#include "personnel/importacionreloj.h"
#include "personnel/marcasreglas.h"
#include "platform/data/displayformat.h"
#include "tests/personnel/basepersonal.h"

#include <QLocale>

#include <future>
#include <memory>
#include <thread>

namespace {

// A date as the machine writes it in short form, the way a clock set up here would.
QString fecha(int y, int m, int d) {
    // The tests that leave formatoFecha unset write their dates through this, so they read back
    // under any locale the test runs in.
    return QLocale().toString(QDate(y, m, d), data::shortDateFormat());
}

} // namespace

// Import tests over a fresh database and temporary folder per function, except the pure splitting,
// reading and quoting tests, which run without either.
class TstImportacionReloj : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void partirLineaCSV_data();
    void partirLineaCSV();
    void partirLineaFormatoB();
    void fechaYHoraDeUnCampo_data();
    void fechaYHoraDeUnCampo();
    void delimitado();
    void anchoFijo();
    void formatoB();
    void importarDeNuevoNoDuplica();
    void archivoRechazadoNoDejaNada();
    void formatosPropiosDeFechaYHora();
    void codificaciones_data();
    void codificaciones();
    void citarValor_data();
    void citarValor();
    void valoresLargosSeCitanCortos();
    void cancelarNoGuardaNada_data();
    void cancelarNoGuardaNada();

private:
    // Writes the bytes as given, with no conversion, to a new numbered file in the test's folder
    // and returns its path.
    QString archivo(const QByteArray& contenido);
    // Builds a new importer on each call, so nothing carries over from one import to the next but
    // what the database holds.
    reloj::ResultadoImportacion importar(const QString& ruta, const reloj::ConfiguracionReloj& c);
    // Reads every mark stored in ASISTENCIA with its employee code, in one fixed order.
    QStringList marcas();
    // The file line numbers of the refused lines, in the order the result lists them.
    static QList<int> lineas(const reloj::ResultadoImportacion& r) {
        QList<int> l;
        for (const reloj::LineaRechazada& x : r.rechazadas)
            l << x.linea;
        return l;
    }

    std::unique_ptr<BasePersonal> fixture;
    std::unique_ptr<QTemporaryDir> carpeta;
    // Numbers the files; the folder is new each test, so the count only has to keep names apart
    // within one test.
    int archivos = 0;
};

// For the four database-free tests fixture and carpeta stay null; cleanup() resetting null
// pointers does nothing.
void TstImportacionReloj::init() {
    // Splitting lines and quoting values need no database.
    for (const char* sinBase : {"partirLineaCSV", "partirLineaFormatoB", "fechaYHoraDeUnCampo", "citarValor"})
        if (qstrcmp(QTest::currentTestFunction(), sinBase) == 0)
            return;
    fixture = std::make_unique<BasePersonal>(false);
    carpeta = std::make_unique<QTemporaryDir>();
}

void TstImportacionReloj::cleanup() {
    fixture.reset();
    carpeta.reset();
}

QString TstImportacionReloj::archivo(const QByteArray& contenido) {
    // The pre-increment makes the first file reloj1.txt.
    const QString ruta = carpeta->filePath(QStringLiteral("reloj%1.txt").arg(++archivos));
    QFile f(ruta);
    // qFatal stops the whole run, since no test can go on without its file.
    if (!f.open(QIODevice::WriteOnly))
        qFatal("No se pudo escribir el archivo de prueba");
    // The QFile closes, and so flushes, when f leaves scope at the return, before the path is
    // handed to the importer.
    f.write(contenido);
    return ruta;
}

reloj::ResultadoImportacion TstImportacionReloj::importar(const QString& ruta,
                                                          const reloj::ConfiguracionReloj& c) {
    reloj::TImportadorReloj importador(fixture->datos->ibDbSueldos, TdmSueldos::OpcionesEscritura(), 1);
    return importador.ImportarArchivo(ruta, c);
}

// "E10 2011-05-12 08:15:00 1 1" per stored mark, in order.
QStringList TstImportacionReloj::marcas() {
    // Read committed, so it sees what an import committed and nothing left uncommitted.
    db::Transaction t(fixture->base.connection(), {db::Isolation::ReadCommitted, true, 0});
    // Sorting by date, time, code and type makes the list comparable: E13 at 07:58 comes before
    // E10 at 08:15 on the same day.
    db::Statement s(
        t, QStringLiteral("select p.COD_INTERNO, a.FECHA, a.HORA_MARCA, a.TIPO_MARCA, a.ESTADO_MARCACION "
                          "from ASISTENCIA a join PERSONAL p on p.ID_PERSONAL = a.ID_PERSONAL "
                          "order by a.FECHA, a.HORA_MARCA, p.COD_INTERNO, a.TIPO_MARCA"));
    s.open();
    QStringList l;
    while (s.next()) {
        // Example: "E10 2011-05-12 08:15:00 1 0"; in these tests an entry is stored as type 1 with
        // state 0 and an exit as type 2 with state 3.
        l << QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(s.value(0).toString(), s.value(1).toDate().toString(Qt::ISODate),
                      s.value(2).toTime().toString(QStringLiteral("HH:mm:ss")), s.value(3).toString(),
                      s.value(4).toString());
    }
    return l;
}

// Each row gives a line, whether quotes are taken off, and the fields the split must give, all
// with ';' as separator.
void TstImportacionReloj::partirLineaCSV_data() {
    QTest::addColumn<QString>("linea");
    QTest::addColumn<bool>("comillas");
    QTest::addColumn<QStringList>("campos");
    QTest::newRow("simple") << "001;12/05/2011;08:15;E" << false
                            << QStringList{"001", "12/05/2011", "08:15", "E"};
    // A separator at the end yields no empty last field.
    QTest::newRow("separador al final") << "001;x;E;" << false << QStringList{"001", "x", "E"};
    // An empty field between separators comes back as a single blank, not as an empty string.
    QTest::newRow("campo vacío") << "001;;E" << false << QStringList{"001", " ", "E"};
    QTest::newRow("con comillas") << "\"001\";\"E\"" << true << QStringList{"001", "E"};
    // A blank before an opening quote is dropped along with the quotes.
    QTest::newRow("blanco antes de la comilla") << " \"001\";E" << true << QStringList{"001", "E"};
    QTest::newRow("separador entre comillas")
        << "\"PEREZ; JUAN\";\"E\"" << true << QStringList{"PEREZ; JUAN", "E"};
    // A doubled quote inside a quoted field stands for one quote.
    QTest::newRow("comilla doblada") << "\"A\"\"B\";E" << true << QStringList{"A\"B", "E"};
    // With comillas false the quotes stay part of the value.
    QTest::newRow("comillas sin quitarlas") << "\"001\";E" << false << QStringList{"\"001\"", "E"};
}

void TstImportacionReloj::partirLineaCSV() {
    QFETCH(QString, linea);
    QFETCH(bool, comillas);
    QFETCH(QStringList, campos);
    QCOMPARE(reloj::THojaCSV::PartirLinea(linea, QLatin1Char(';'), comillas), campos);
}

void TstImportacionReloj::partirLineaFormatoB() {
    using reloj::TInterpreterFormatoB;
    // Fields are tab-separated and quoted; empty tab slots are skipped, the yyyymmdd date comes
    // back as dd/mm/yyyy and "0815N" as "08:15:00".
    QCOMPARE(
        TInterpreterFormatoB::PartirLinea(
            "\"00001\"\t\"ANA MORA\"\t\"20111203\"\t\"0815N\"\t\"1433N\"\t\t\t\t\t\"AUSENCIA "
            "INJUSTIFICADA\""),
        (QStringList{"00001", "ANA MORA", "03/12/2011", "08:15:00", "14:33:00", "AUSENCIA INJUSTIFICADA"}));
    // A time with minute 60, or with a lower-case letter, is returned as it came instead of being
    // turned into hh:mm:ss.
    QCOMPARE(TInterpreterFormatoB::FormatearHora("0860N"), QStringLiteral("0860N"));
    QCOMPARE(TInterpreterFormatoB::FormatearHora("0815n"), QStringLiteral("0815n"));
    // A field opened and never closed is dropped.
    QCOMPARE(TInterpreterFormatoB::PartirLinea("\"1\"\t\"abierto"), QStringList{"1"});
}

// A field may hold the date, the time or both. However many blanks a damaged line holds between
// them, the field is read in one pass: a line of megabytes must not keep the import (and its
// "Cancelar") waiting for minutes.
void TstImportacionReloj::fechaYHoraDeUnCampo_data() {
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QDate>("fecha");
    QTest::addColumn<QTime>("hora");
    // Four million blanks, to make a field of megabytes.
    const QString blancos(4 * 1024 * 1024, QLatin1Char(' '));
    QTest::newRow("solo la fecha") << "12/05/2011" << QDate(2011, 5, 12) << QTime();
    QTest::newRow("solo la hora") << "08:15" << QDate() << QTime(8, 15);
    QTest::newRow("fecha y hora") << "12/05/2011 08:15" << QDate(2011, 5, 12) << QTime(8, 15);
    QTest::newRow("blancos alrededor") << "  12/05/2011   08:15  " << QDate(2011, 5, 12) << QTime(8, 15);
    QTest::newRow("megas de blancos entre ellas")
        << QStringLiteral("12/05/2011") + blancos + QStringLiteral("08:15") << QDate(2011, 5, 12)
        << QTime(8, 15);
    // Two million "x " pairs: a field of one-letter words that are neither a date nor a time.
    QTest::newRow("megas de palabras sueltas")
        << QString(QStringLiteral("x ")).repeated(2 * 1024 * 1024) << QDate() << QTime();
    QTest::newRow("solo blancos") << blancos << QDate() << QTime();
}

void TstImportacionReloj::fechaYHoraDeUnCampo() {
    QFETCH(QString, campo);
    QFETCH(QDate, fecha);
    QFETCH(QTime, hora);
    // Read in a thread of its own, so a reading that never ends fails the test instead of hanging
    // it. Generous for a loaded machine: reading head after head took minutes for these fields.
    const auto leido = std::make_shared<std::promise<std::pair<QDate, QTime>>>();
    std::future<std::pair<QDate, QTime>> resultado = leido->get_future();
    std::thread([campo, leido] {
        // An empty optional becomes an invalid QDate or QTime, which is what the rows expect when
        // a part is absent.
        leido->set_value({reloj::LeerFecha(campo, QStringLiteral("dd/mm/yyyy")).value_or(QDate()),
                          reloj::LeerHora(campo, QStringLiteral("hh:mm")).value_or(QTime())});
    }).detach();
    // Thirty seconds is far above a one-pass reading, yet ends the test instead of letting it
    // hang.
    QVERIFY2(resultado.wait_for(std::chrono::seconds(30)) == std::future_status::ready,
             "the field was not read within 30 seconds");
    const auto [fechaLeida, horaLeida] = resultado.get();
    QCOMPARE(fechaLeida, fecha);
    QCOMPARE(horaLeida, hora);
}

void TstImportacionReloj::delimitado() {
    // Delimited by commas, with quotes taken off, so column 2, the quoted name with a comma in it,
    // stays one field and the type lands in column 5.
    reloj::ConfiguracionReloj c;
    c.separador = QStringLiteral(",");
    c.quitarComillas = true;
    c.pCodigo = 1;
    c.pFecha = 3;
    c.pHora = 4;
    c.pTipo = 5;
    const QByteArray d = fecha(2011, 5, 12).toUtf8();
    const auto r = importar(archivo("E10,\"MORA, ANA\"," + d +
                                    ",08:15,E\r\n" // 1 quoted separator
                                    "\r\n"         // 2 blank line skipped
                                    "E10,\"MORA, ANA\"," +
                                    d +
                                    ",17:02,S,\r\n" // 3 separator at the end
                                    "E13,PEDRO," +
                                    d +
                                    ",08:00,e\r\n" // 4 lower-case type
                                    "E20,MARIANA," +
                                    d +
                                    ",08:00,E\r\n"                     // 5 another company's code
                                    "E13,PEDRO,31/31/2011,08:00,E\r\n" // 6 bad date
                                    "E13,PEDRO," +
                                    d +
                                    ",25:00,E\r\n" // 7 bad time
                                    "E13,PEDRO," +
                                    d +
                                    "\r\n" // 8 missing columns
                                    "E10,\"MORA, ANA\"," +
                                    d +
                                    ",08:15,E\r\n" // 9 repeated in the file
                                    "E13,PEDRO," +
                                    d +
                                    " 07:58,07:58,E\r\n" // 10 date and time in one field
                                    "E13,PEDRO," +
                                    fecha(1899, 12, 31).toUtf8() +
                                    ",08:00,E\r\n" // 11 before 1900
                                    "E13,PEDRO," +
                                    d + ",17:30, S\t\r\n"), // 12 a blank and a tab around the type
                            c);
    QCOMPARE(r.importadas, 4);
    QCOMPARE(r.repetidas, 1);
    // A lower-case "e" is refused, while " S\t" is taken once the blank and tab around it are
    // gone.
    QCOMPARE(lineas(r), (QList<int>{4, 5, 6, 7, 8, 11}));
    QVERIFY(r.rechazadas.at(0).motivo.contains(QStringLiteral("Tipo de Marca no permitido")));
    QCOMPARE(r.rechazadas.at(5).motivo,
             QStringLiteral("El campo \"Fecha\" admite fechas del 01/01/1900 al 31/12/2100."));
    QVERIFY(r.rechazadas.at(1).motivo.contains(QStringLiteral("E20")));
    QCOMPARE(marcas(), (QStringList{"E13 2011-05-12 07:58:00 1 0", "E10 2011-05-12 08:15:00 1 0",
                                    "E10 2011-05-12 17:02:00 2 3", "E13 2011-05-12 17:30:00 2 3"}));
    QVERIFY(r.Resumen().contains(QStringLiteral("Marcas importadas: 4.")));
    QVERIFY(r.Resumen().contains(QStringLiteral("Línea 5: código de empleado desconocido \"E20\"")));
}

void TstImportacionReloj::anchoFijo() {
    reloj::ConfiguracionReloj c;
    // An empty separator reads fixed widths: 1-based positions with lengths, so "E10  " fills 1 to
    // 5, the date 6 to 15, the time 16 to 23 and the type 24.
    c.separador.clear();
    c.pCodigo = 1, c.tCodigo = 5;
    c.pFecha = 6, c.tFecha = 10;
    c.pHora = 16, c.tHora = 8;
    c.pTipo = 24, c.tTipo = 1;
    c.formatoFecha = QStringLiteral("dd/mm/yyyy");
    const QByteArray d = "12/05/2011";
    const auto r = importar(archivo("E10  " + d +
                                    "08:15:00E\n"
                                    "E13  " +
                                    d +
                                    "08:15:0\n" // 2 short
                                    "E13  " +
                                    d +
                                    "08:20:00X\n" // 3 neither value
                                    "E13  " +
                                    d +
                                    "17:00:00S\n"
                                    "\n"),
                            c);
    QCOMPARE(r.importadas, 2);
    QCOMPARE(lineas(r), (QList<int>{2, 3}));
    QCOMPARE(marcas(), (QStringList{"E10 2011-05-12 08:15:00 1 0", "E13 2011-05-12 17:00:00 2 3"}));
}

void TstImportacionReloj::formatoB() {
    reloj::ConfiguracionReloj c;
    // Format B reads its fixed layout of quoted, tab-separated fields; no positions are set.
    c.formatoArchivo = reloj::kFormatoB;
    const auto r = importar(archivo("\"E10\"\t\"ANA MORA\"\t\"20111203\"\t\"0815N\"\t\"1433N\"\t\t\t\t\t"
                                    "\"AUSENCIA INJUSTIFICADA\"\r\n"
                                    "\"E13\"\t\"PEDRO\"\t\"20111205\"\t\"0800N\"\t\"1200N\"\t\"1300N\"\r\n"
                                    "\"E13\"\t\"PEDRO\"\t\"20111206\"\t\"0800N\"\t\"0860N\"\t\"1300N\"\r\n"
                                    "\"E13\"\t\"PEDRO\"\r\n"                            // 4 fewer fields
                                    "\"E13\"\t\"PEDRO\"\t\"2011120\"\t\"0800N\"\r\n"    // 5 bad date
                                    "\"E99\"\t\"NADIE\"\t\"20111203\"\t\"0800N\"\r\n"   // 6 unknown code
                                    "\"E13\"\t\"PEDRO\"\t\"20111232\"\t\"0800N\"\r\n"), // 7 no such day
                            c);
    QCOMPARE(r.importadas, 6);
    QCOMPARE(lineas(r), (QList<int>{3, 4, 5, 6, 7}));
    // A date is quoted as the file writes it.
    QCOMPARE(r.rechazadas.at(2).motivo, QStringLiteral("fecha no válida \"2011120\""));
    QCOMPARE(r.rechazadas.at(4).motivo, QStringLiteral("fecha no válida \"20111232\""));
    // Within a line the punches alternate entry, exit, entry: 08:00 type 1, 12:00 type 2, 13:00
    // type 1.
    QCOMPARE(marcas(), (QStringList{"E10 2011-12-03 08:15:00 1 0", "E10 2011-12-03 14:33:00 2 3",
                                    "E13 2011-12-05 08:00:00 1 0", "E13 2011-12-05 12:00:00 2 3",
                                    "E13 2011-12-05 13:00:00 1 0", "E13 2011-12-06 08:00:00 1 0"}));
}

void TstImportacionReloj::importarDeNuevoNoDuplica() {
    reloj::ConfiguracionReloj c;
    const QByteArray d = fecha(2011, 5, 12).toUtf8();
    // The default configuration reads the code, date, time and type as four ';' columns in that
    // order.
    const QString ruta = archivo("E10;" + d + ";08:15;E\nE10;" + d + ";17:00;S\n");
    QCOMPARE(importar(ruta, c).importadas, 2);
    // The same file, then a file that holds part of it.
    const auto otra = importar(ruta, c);
    QCOMPARE(otra.importadas, 0);
    QCOMPARE(otra.repetidas, 2);
    // The 17:00 exit is already stored, the E13 entry is new: one of each, three marks in total.
    const auto parte = importar(archivo("E10;" + d + ";17:00;S\nE13;" + d + ";08:00;E\n"), c);
    QCOMPARE(parte.importadas, 1);
    QCOMPARE(parte.repetidas, 1);
    QCOMPARE(marcas().size(), 3);
}

void TstImportacionReloj::archivoRechazadoNoDejaNada() {
    // The server refuses the third mark, after two were written in the same transaction.
    fixture->base.exec(QStringLiteral("create exception E_PRUEBA 'marca rechazada'"));
    fixture->base.exec(QStringLiteral("create trigger T_PRUEBA for ASISTENCIA before insert as begin "
                                      "if (new.HORA_MARCA = '13:13:00') then exception E_PRUEBA; end"));
    reloj::ConfiguracionReloj c;
    const QByteArray d = fecha(2011, 5, 12).toUtf8();
    const QString ruta = archivo("E10;" + d + ";08:15;E\nE13;" + d + ";08:15;E\nE10;" + d + ";13:13;S\n");
    // The database error reaches the caller, and the check after it finds that the two marks
    // already inserted from this file were not kept.
    QVERIFY_THROWS_EXCEPTION(db::Error, importar(ruta, c));
    QCOMPARE(marcas(), QStringList{});
    // A file that cannot be read raises reloj::ErrorLectura instead of returning a result.
    QVERIFY_THROWS_EXCEPTION(reloj::ErrorLectura,
                             importar(carpeta->filePath(QStringLiteral("no-existe.csv")), c));
}

void TstImportacionReloj::formatosPropiosDeFechaYHora() {
    reloj::ConfiguracionReloj c;
    c.formatoFecha = QStringLiteral("yyyymmdd");
    c.formatoHora = QStringLiteral("hhmm");
    const auto r = importar(archivo("E10;20110512;0815;E\nE10;12/05/2011;0815;E\n"), c);
    QCOMPARE(r.importadas, 1);
    QCOMPARE(lineas(r), QList<int>{2});
    QCOMPARE(marcas(), QStringList{"E10 2011-05-12 08:15:00 1 0"});
}

// The same two lines, a name with an eñe between them, in every encoding a clock file comes in.
void TstImportacionReloj::codificaciones_data() {
    QTest::addColumn<QByteArray>("contenido");
    // Every character is inside Latin-1 and a single UTF-16 unit, so each encoding below can hold
    // the same text.
    const QString texto = QStringLiteral("E10;PEÑA;12/05/2011;08:15;E\r\nE99;NÚÑEZ;12/05/2011;08:20;E\r\n"
                                         "E13;PEÑA;12/05/2011;17:00;S\r\n");
    // Writes the byte order mark, then each character's two bytes, low byte first for
    // little-endian and high byte first for big-endian.
    const auto utf16 = [&texto](bool little) {
        QByteArray bytes = little ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        for (const QChar c : texto) {
            const char alto = static_cast<char>(c.unicode() >> 8),
                       bajo = static_cast<char>(c.unicode() & 0xFF);
            bytes.append(little ? bajo : alto);
            bytes.append(little ? alto : bajo);
        }
        return bytes;
    };
    QTest::newRow("UTF-8") << texto.toUtf8();
    QTest::newRow("UTF-8 con BOM") << "\xEF\xBB\xBF" + texto.toUtf8();
    // toLatin1 gives these letters the same bytes Windows-1252 uses for them.
    QTest::newRow("Windows-1252") << texto.toLatin1();
    QTest::newRow("UTF-16 LE") << utf16(true);
    QTest::newRow("UTF-16 BE") << utf16(false);
}

void TstImportacionReloj::codificaciones() {
    QFETCH(QByteArray, contenido);
    reloj::ConfiguracionReloj c;
    // Column 2, the name with the eñe, is skipped.
    c.pCodigo = 1, c.pFecha = 3, c.pHora = 4, c.pTipo = 5;
    c.formatoFecha = QStringLiteral("dd/mm/yyyy");
    const auto r = importar(archivo(contenido), c);
    QCOMPARE(r.importadas, 2);
    QCOMPARE(lineas(r), QList<int>{2});
    QCOMPARE(r.rechazadas.at(0).motivo, QStringLiteral("código de empleado desconocido \"E99\""));
    QCOMPARE(marcas(), (QStringList{"E10 2011-05-12 08:15:00 1 0", "E13 2011-05-12 17:00:00 2 3"}));
}

// Each row gives a value and the quoted form expected in a refusal's reason.
void TstImportacionReloj::citarValor_data() {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("cita");
    QTest::newRow("corto") << "E10"
                           << "\"E10\"";
    QTest::newRow("vacío") << ""
                           << "\"\"";
    // Tab, return and newline become \t, \r and \n; the other control characters become \xNN with
    // two hex digits.
    QTest::newRow("controles") << QStringLiteral("A\tB\r\n") + QChar(0) + QChar(0x1B) + QChar(0x85)
                               << "\"A\\tB\\r\\n\\x00\\x1B\\x85\"";
    // Up to 80 characters are kept whole; at 81 the text keeps 79 and ends in an ellipsis, so the
    // body is still 80.
    QTest::newRow("ochenta justos") << QString(80, u'x') << "\"" + QString(80, u'x') + "\"";
    QTest::newRow("ochenta y uno") << QString(81, u'x') << "\"" + QString(79, u'x') + QChar(0x2026) + "\"";
    // The escape for the \x01 character takes four characters, which no longer fit before the
    // ellipsis, so the cut falls before it: 78 x and the ellipsis.
    QTest::newRow("escape en el corte") << QString(78, u'x') + QChar(1) + "y"
                                        << "\"" + QString(78, u'x') + QChar(0x2026) + "\"";
    // The emoji is a surrogate pair that would straddle the cut, so both halves go rather than
    // one.
    QTest::newRow("par sustituto en el corte") << QString(79, u'x') + QStringLiteral("😀") + "z"
                                               << "\"" + QString(79, u'x') + QChar(0x2026) + "\"";
}

void TstImportacionReloj::citarValor() {
    QFETCH(QString, valor);
    QFETCH(QString, cita);
    QCOMPARE(CitarValor(valor), cita);
}

// A code of a megabyte, binary bytes and a line without end go into the summary cut short.
void TstImportacionReloj::valoresLargosSeCitanCortos() {
    reloj::ConfiguracionReloj c;
    const QByteArray d = fecha(2011, 5, 12).toUtf8();
    // A million bytes, to make a code of a megabyte.
    const QByteArray enorme(1000000, 'X');
    const QByteArray binario("\x01\x02\xFF\x00\x7F", 5);
    const auto r = importar(archivo("E" + enorme + ";" + d +
                                    ";08:15;E\n" // 1 huge code
                                    "E10;" +
                                    d + ";08:15;" + binario +
                                    "\n" // 2 binary type
                                    "E10;" +
                                    enorme + enorme +
                                    "\n" // 3 longer than a line
                                    "E10;" +
                                    d + ";08:16;E\n"),
                            c);
    QCOMPARE(r.importadas, 1);
    QCOMPARE(lineas(r), (QList<int>{1, 2, 3}));
    // The huge code comes back as E, 78 X and the ellipsis: 80 characters in all.
    QCOMPARE(
        r.rechazadas.at(0).motivo,
        QStringLiteral("código de empleado desconocido \"E%1%2\"").arg(QString(78, u'X')).arg(QChar(0x2026)));
    // The zero and the 0x01, 0x02 and 0x7F bytes are escaped, while 0xFF reaches the reason as the
    // character ÿ.
    QCOMPARE(r.rechazadas.at(1).motivo,
             QStringLiteral("Tipo de Marca no permitido o invalido \"\\x01\\x02ÿ\\x00\\x7F\""));
    QVERIFY2(r.rechazadas.at(2).motivo.startsWith(QStringLiteral("línea de más de ")),
             qPrintable(r.rechazadas.at(2).motivo));
    // However large the file's values, the summary stays under 1000 characters.
    QVERIFY(r.Resumen().size() < 1000);
}

// Cancelling, half way through a file or at its very end, stores nothing.
void TstImportacionReloj::cancelarNoGuardaNada_data() {
    // The number of lines in the file and the progress notice at which the callback cancels.
    QTest::addColumn<int>("lineasArchivo");
    QTest::addColumn<int>("avisoQueCancela");
    QTest::newRow("a mitad") << 3000 << 1;
    QTest::newRow("al final") << 3000 << 3;
    QTest::newRow("archivo corto") << 2 << 1;
}

void TstImportacionReloj::cancelarNoGuardaNada() {
    QFETCH(int, lineasArchivo);
    QFETCH(int, avisoQueCancela);
    const QByteArray d = fecha(2011, 5, 12).toUtf8();
    QByteArray contenido;
    // Each line is one second later than the one before, counted from midnight, so no two marks
    // repeat: 3000 lines run up to 00:49:59.
    for (int i = 0; i < lineasArchivo; ++i)
        contenido += "E10;" + d + ";" +
                     QTime(0, 0).addSecs(i).toString(QStringLiteral("HH:mm:ss")).toLatin1() + ";E\n";
    const QString ruta = archivo(contenido);
    reloj::TImportadorReloj importador(fixture->datos->ibDbSueldos, TdmSueldos::OpcionesEscritura(), 1);
    QList<reloj::AvanceImportacion> avisos;
    // Returning false from the callback cancels; it does so on the avisoQueCancela-th notice.
    importador.AlAvanzar([&](const reloj::AvanceImportacion& avance) {
        avisos << avance;
        return avisos.size() != avisoQueCancela;
    });
    const auto r = importador.ImportarArchivo(ruta, reloj::ConfiguracionReloj());
    QVERIFY(r.cancelada);
    QCOMPARE(r.importadas, 0);
    // No notice comes after the one that cancelled.
    QCOMPARE(avisos.size(), avisoQueCancela);
    // total is the file's size in bytes, and the last notice already reports it.
    QCOMPARE(avisos.last().total, QFileInfo(ruta).size());
    QCOMPARE(r.Resumen(), QStringLiteral("Importación cancelada: no se guardó ninguna marca del archivo."));
    QCOMPARE(marcas(), QStringList{});

    // Heard to the end, the same file goes in whole.
    importador.AlAvanzar([&](const reloj::AvanceImportacion& avance) {
        avisos << avance;
        return true;
    });
    avisos.clear();
    // After a cancellation the same importer takes the whole file: one mark per line.
    QCOMPARE(importador.ImportarArchivo(ruta, reloj::ConfiguracionReloj()).importadas, lineasArchivo);
    // The last notice shows every byte read.
    QCOMPARE(avisos.last().leidos, avisos.last().total);
}

// QTEST_MAIN supplies main(), which runs every private slot in order with init() and cleanup()
// around each.
QTEST_MAIN(TstImportacionReloj)
#include "tst_importacionreloj.moc"
