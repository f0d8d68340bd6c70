// Leave, marks and garnishments written by the rules' own statements refuse, with the caption the
// clerk reads, dates no clerk means (before 1900, after 2100) and text holding control characters;
// the database keeps what it held.

#include "personnel/marcasreglas.h"
#include "personnel/reglasausencias.h"
#include "personnel/reglasincapacidades.h"
#include "personnel/reglaspersonal.h"
#include "personnel/reglasvacaciones.h"
#include "tests/personnel/basepersonal.h"

#include <functional>

namespace {

// Each write below targets this personnel id, and the built incapacity carries it too.
constexpr int Ana = 10;

using Escritura = std::function<void(TdmSueldos&)>;

// Every field gets a fixed, plausible value, so only the start date or the doctor's name can make
// a row fail. The end date is two days after the start and the emission date equals it: a start of
// 04/03/2024 gives an end of 06/03/2024.
incapacidades::Incapacidad Incapacidad(const QDate& desde,
                                       const QString& medico = QStringLiteral("Dra. Ruiz")) {
    incapacidades::Incapacidad i;
    i.idPersonal = Ana;
    i.noAviso = QStringLiteral("A1");
    i.centroAsistencia = QStringLiteral("Clínica");
    i.medicoTratante = medico;
    i.codigoMedico = QStringLiteral("M1");
    i.numeroSeguroSocial = QStringLiteral("SS1");
    i.fechaDesde = desde;
    i.fechaHasta = desde.addDays(2);
    i.fechaEmision = desde;
    return i;
}

} // namespace

// QTest::addColumn<Escritura> needs the std::function type registered as a metatype, or the data
// rows cannot carry the write.
Q_DECLARE_METATYPE(Escritura)

class TestValoresRegistro : public QObject {
    Q_OBJECT
private slots:
    void valorSinSentidoSeRechaza_data();
    void valorSinSentidoSeRechaza();
};

// Each row pairs a write with the table it would touch and the exact refusal the clerk must read.
// The date rows share the range sentence held in cien.
void TestValoresRegistro::valorSinSentidoSeRechaza_data() {
    QTest::addColumn<Escritura>("escritura");
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("mensaje");
    const QString cien = QStringLiteral("admite fechas del 01/01/1900 al 31/12/2100.");

    // Year 1 is long before 1900, so only the range check can refuse it; the date itself is valid.
    QTest::newRow("ausencia en el año 1")
        << Escritura([](TdmSueldos& d) { ausencias::Agregar(d, 1, Ana, QDate(1, 1, 1)); }) << "AUSENCIAS"
        << "El campo \"Fecha de la Ausencia\" " + cien;
    QTest::newRow("ausencia en el año 9999")
        << Escritura([](TdmSueldos& d) { ausencias::Agregar(d, 1, Ana, QDate(9999, 12, 31)); }) << "AUSENCIAS"
        << "El campo \"Fecha de la Ausencia\" " + cien;
    // The start, 31/12/2100, is still inside the range. The expected message names "Fecha de
    // Regreso", so the return date is checked on its own and 02/01/2101 is what fails.
    QTest::newRow("vacaciones que vuelven en 2101") << Escritura([](TdmSueldos& d) {
        vacaciones::Registrar(d, {Ana, 1, QDate(2100, 12, 31), QDate(2101, 1, 2), 2, QString()});
    }) << "VACACIONES"
                                                    << "El campo \"Fecha de Regreso\" " + cien;
    // QChar(0) is appended after visible text, and the message reports it by its code, 0.
    QTest::newRow("observaciones con un carácter nulo")
        << Escritura([](TdmSueldos& d) {
               vacaciones::Registrar(
                   d, {Ana, 1, QDate(2024, 3, 4), QDate(2024, 3, 6), 2, QStringLiteral("Viaje") + QChar(0)});
           })
        << "VACACIONES"
        << "El campo \"Observaciones o Comentarios\" contiene caracteres de control (código 0), que no se "
           "escriben con el teclado; bórrelos y vuelva a escribir el texto.";
    QTest::newRow("incapacidad en el año 1")
        << Escritura([](TdmSueldos& d) { incapacidades::Guardar(d, Incapacidad(QDate(1, 1, 1)), false); })
        << "INCAPACIDADES"
        << "El campo \"Fecha\" " + cien;
    // The escape character "\x1b" has code 27, which the expected message repeats.
    QTest::newRow("médico con un carácter de control")
        << Escritura([](TdmSueldos& d) {
               incapacidades::Guardar(d, Incapacidad(QDate(2024, 3, 4), QStringLiteral("Dra.\x1bRuiz")),
                                      false);
           })
        << "INCAPACIDADES"
        << "El campo \"Nombre del Medico Tratante\" contiene caracteres de control (código 27), que no se "
           "escriben con el teclado; bórrelos y vuelva a escribir el texto.";
    // Marks are written through a transaction that the lambda opens and commits itself. The row
    // expects a db::Error to leave the lambda and ASISTENCIA to stay empty.
    QTest::newRow("marca en el año 9999") << Escritura([](TdmSueldos& d) {
        db::Transaction t(d.ibDbSueldos, TdmSueldos::OpcionesEscritura());
        marcas::TRegistroMarcas(t).AgregarMarca({Ana, QDate(9999, 1, 1), QTime(8, 0), marcas::kEntrada});
        t.commit();
    }) << "ASISTENCIA"
                                          << "El campo \"Fecha\" " + cien;
    // Money raw values are in ten-thousandths: 10000000 is 1000.00 and 1000000 is 100.00. Only the
    // description's null character should cause the refusal.
    QTest::newRow("embargo con un carácter nulo") << Escritura([](TdmSueldos& d) {
        ReglasPersonal(d).InsertarEmbargo(Ana, QStringLiteral("Pensión") + QChar(0),
                                          data::Money::fromRaw(10000000), data::Money::fromRaw(1000000));
    }) << "EMBARGOS_EMPLEADOS"
                                                  << "El campo \"Descripción Embargo\" contiene caracteres "
                                                     "de control (código 0), que no se escriben con el "
                                                     "teclado; bórrelos y vuelva a escribir el texto.";
}

// Each row builds a fresh BasePersonal. A count of zero afterwards means the refused write left
// nothing behind in its table.
void TestValoresRegistro::valorSinSentidoSeRechaza() {
    QFETCH(Escritura, escritura);
    QFETCH(QString, tabla);
    QFETCH(QString, mensaje);
    BasePersonal base;
    try {
        escritura(*base.datos);
        // This line is reached only when the write returns normally, which means the value was
        // accepted.
        QFAIL("se guardó un valor sin sentido");
    } catch (const db::Error& e) {
        QCOMPARE(e.message(), mensaje);
    }
    // The check reads through a separate transaction on the base's connection, not through the
    // writer's objects.
    db::Transaction lectura(base.base.connection());
    // The table name is pasted into the SQL with arg; it comes only from the data rows above.
    QCOMPARE(db::queryValue(lectura, QStringLiteral("select count(*) from %1").arg(tabla)).toInt(), 0);
}

QTEST_MAIN(TestValoresRegistro)
#include "tst_valoresregistro.moc"
