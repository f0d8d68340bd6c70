// The schedule in force for an employee on a day, from the employee's assignments: none, one,
// two in sequence, and two that overlap, where the lower order number wins.

#include "companies/horarioempleado.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

namespace {

// One row of HORARIOS_EMPLEADOS for employee 1. An invalid `final` is stored as null, and the last
// row checks that such an assignment stays in force with no end.
struct Asignacion {
    int horario;
    int orden;
    QDate inicio;
    QDate final;
};

} // namespace

// QTest columns and QFETCH can only carry a QList<Asignacion> once it is registered as a metatype.
Q_DECLARE_METATYPE(QList<Asignacion>)

class TstHorarioEmpleado : public QObject {
    Q_OBJECT
private slots:
    void horarioDelDia_data();
    void horarioDelDia();
};

void TstHorarioEmpleado::horarioDelDia_data() {
    QTest::addColumn<QList<Asignacion>>("asignaciones");
    QTest::addColumn<QDate>("fecha");
    QTest::addColumn<int>("esperado");

    // 2024 is a leap year, so feb29 is a real date and closes February.
    const QDate ene1(2024, 1, 1), ene31(2024, 1, 31), feb1(2024, 2, 1), feb29(2024, 2, 29);
    // 0 is the expected result whenever no assignment covers the date.
    QTest::newRow("sin asignaciones") << QList<Asignacion>{} << ene1 << 0;
    QTest::newRow("una, dentro") << QList<Asignacion>{{7, 1, ene1, ene31}} << QDate(2024, 1, 15) << 7;
    QTest::newRow("una, primer día") << QList<Asignacion>{{7, 1, ene1, ene31}} << ene1 << 7;
    QTest::newRow("una, último día") << QList<Asignacion>{{7, 1, ene1, ene31}} << ene31 << 7;
    QTest::newRow("una, antes") << QList<Asignacion>{{7, 1, ene1, ene31}} << QDate(2023, 12, 31) << 0;
    QTest::newRow("una, después") << QList<Asignacion>{{7, 1, ene1, ene31}} << feb1 << 0;
    QTest::newRow("consecutivas, la primera")
        << QList<Asignacion>{{7, 1, ene1, ene31}, {8, 2, feb1, feb29}} << ene31 << 7;
    QTest::newRow("consecutivas, la segunda")
        << QList<Asignacion>{{7, 1, ene1, ene31}, {8, 2, feb1, feb29}} << feb1 << 8;
    // Order alone does not decide: on 10 January only the order-2 row covers the day, so schedule
    // 8 wins even though order 1 exists.
    QTest::newRow("consecutivas en otro orden")
        << QList<Asignacion>{{8, 2, ene1, ene31}, {7, 1, feb1, feb29}} << QDate(2024, 1, 10) << 8;
    // On 10 January both rows cover the day and order 2 beats order 5, giving 7. On 10 February
    // only the order-5 row still covers it, giving 8.
    QTest::newRow("solapadas: gana el menor orden")
        << QList<Asignacion>{{8, 5, ene1, feb29}, {7, 2, ene1, ene31}} << QDate(2024, 1, 10) << 7;
    QTest::newRow("solapadas: fuera de la de menor orden")
        << QList<Asignacion>{{8, 5, ene1, feb29}, {7, 2, ene1, ene31}} << QDate(2024, 2, 10) << 8;
    QTest::newRow("sin fecha final sigue vigente") << QList<Asignacion>{{7, 1, ene1, QDate()}}
                                                   << QDate(2030, 6, 1) << 7;
}

void TstHorarioEmpleado::horarioDelDia() {
    QFETCH(QList<Asignacion>, asignaciones);
    QFETCH(QDate, fecha);
    QFETCH(int, esperado);

    // Each data row gets a fresh database, so assignments never carry over between rows.
    testsupport::TestDatabase base;
    for (const Asignacion& a : asignaciones) {
        // FECHA_ACTUAL is bound to the same :i value, the assignment's start date.
        base.exec(QStringLiteral("insert into HORARIOS_EMPLEADOS (ID_EMPLEADO, ID_HORARIO, ORDEN, FECHA_INICIO, "
                                 "FECHA_FINAL, FECHA_ACTUAL) values (1, :h, :o, :i, :f, :i)"),
                  {{QStringLiteral("h"), a.horario},
                   {QStringLiteral("o"), a.orden},
                   {QStringLiteral("i"), a.inicio},
                   {QStringLiteral("f"), a.final.isValid() ? QVariant(a.final) : QVariant()}});
    }
    // Another employee's assignment covering every day must not leak in.
    base.exec(QStringLiteral("insert into HORARIOS_EMPLEADOS (ID_EMPLEADO, ID_HORARIO, ORDEN, FECHA_INICIO, "
                             "FECHA_FINAL) values (2, 99, 0, '2000-01-01', '2099-12-31')"));

    // The lookup reads through a transaction opened after every insert, so it sees all of them.
    db::Transaction lectura(base.connection(), {db::Isolation::ReadCommitted, true, 0});
    QCOMPARE(horarios::HorarioDelEmpleado(lectura, 1, fecha), esperado);
}

// No widget is used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TstHorarioEmpleado)
#include "tst_horarioempleado.moc"
