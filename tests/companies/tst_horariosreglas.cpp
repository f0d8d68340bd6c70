// The rules of schedules without windows: the end date of an assignment, the writes that span
// rows (all or nothing), and the refusals that keep the attendance checks sound.
#include "companies/horariosreglas.h"
#include "tests/companies/baseasistencia.h"

namespace {

// The messages as the clerk reads them.
const QString kOrdenRepetido = QStringLiteral("Verificar la consistencia de el orden de los horarios.\n\r"
                                              "No pueden haber dos numeros de orden iguales.");
const QString kPeriodoEnUso =
    QStringLiteral("El periodo está asignado a uno o más horarios; quítelo de ellos antes de eliminarlo.");

} // namespace

class TestHorariosReglas : public QObject {
    Q_OBJECT
private slots:
    void calcularFechaFinal_data();
    void calcularFechaFinal();
    void periodoEnUsoNoSeBorra();
    void diasDeUnHorarioSinRepetidos();
    void borrarHorarioQuitaDiasYAsignaciones();
    void asignarEmpleado();
    void ordenRepetidoSeRechaza_data();
    void ordenRepetidoSeRechaza();
    void asignarDepartamento();
    void departamentoConOrdenOcupadoNoAsignaANadie();
};

void TestHorariosReglas::calcularFechaFinal_data() {
    QTest::addColumn<int>("unidad");
    QTest::addColumn<int>("cantidad");
    QTest::addColumn<QDate>("fecha");
    QTest::addColumn<QDate>("esperada");
    QTest::newRow("semanal") << 0 << 2 << QDate(2024, 3, 1) << QDate(2024, 3, 15);
    QTest::newRow("semanal sin ciclos") << 0 << 0 << QDate(2024, 3, 1) << QDate(2024, 3, 1);
    QTest::newRow("mensual") << 1 << 3 << QDate(2024, 3, 15) << QDate(2024, 6, 15);
    QTest::newRow("31 de enero mas un mes") << 1 << 1 << QDate(2024, 1, 31) << QDate(2024, 2, 29);
    QTest::newRow("31 de enero mas un mes no bisiesto") << 1 << 1 << QDate(2023, 1, 31) << QDate(2023, 2, 28);
    QTest::newRow("mensual cruza el año") << 1 << 2 << QDate(2024, 12, 10) << QDate(2025, 2, 10);
    QTest::newRow("anual") << 2 << 1 << QDate(2024, 5, 5) << QDate(2025, 5, 5);
    QTest::newRow("29 de febrero mas un año") << 2 << 1 << QDate(2024, 2, 29) << QDate(2025, 2, 28);
    QTest::newRow("29 de febrero mas cuatro años") << 2 << 4 << QDate(2024, 2, 29) << QDate(2028, 2, 29);
    QTest::newRow("unidad desconocida") << 3 << 1 << QDate(2024, 5, 5) << QDate(1899, 12, 30);
    QTest::newRow("unidad negativa") << -1 << 1 << QDate(2024, 5, 5) << QDate(1899, 12, 30);
}

void TestHorariosReglas::calcularFechaFinal() {
    QFETCH(int, unidad);
    QFETCH(int, cantidad);
    QFETCH(QDate, fecha);
    QFETCH(QDate, esperada);
    QCOMPARE(CalcularFechaFinal(unidad, cantidad, fecha), esperada);
}

void TestHorariosReglas::periodoEnUsoNoSeBorra() {
    BaseAsistencia b;
    b.diaHorario(1, 0, 1);
    TReglasHorarios reglas(*b.datos);
    try {
        reglas.BorrarPeriodo(1);
        QFAIL("un periodo de un horario se borró");
    } catch (const EHorarios& e) {
        QCOMPARE(e.Mensaje(), kPeriodoEnUso);
    }
    QCOMPARE(b.contar(QStringLiteral("select count(*) from PERIODOS where ID_PERIODO = 1")), 1);
    reglas.BorrarPeriodo(2);
    QCOMPARE(b.contar(QStringLiteral("select count(*) from PERIODOS")), 1);
}

void TestHorariosReglas::diasDeUnHorarioSinRepetidos() {
    BaseAsistencia b;
    TReglasHorarios reglas(*b.datos);
    QCOMPARE(reglas.InsertarDiasHorario(1, 1, {true, false, true, false, true, false, false}), 3);
    QCOMPARE(
        b.contar(QStringLiteral("select count(*) from DIAS_HORARIOS where ID_HORARIO = 1 and ID_PERIODO = 1 "
                                "and DIA in (0, 2, 4)")),
        3);
    QCOMPARE(b.diasHorario(1), 3);
    // Monday again, with the same period and with another one: the split shift is kept, the
    // repetition is not.
    QCOMPARE(reglas.InsertarDiasHorario(1, 1, {true, true, false, false, false, false, false}), 1);
    QCOMPARE(reglas.InsertarDiasHorario(1, 2, {true, false, false, false, false, false, false}), 1);
    QCOMPARE(b.contar(QStringLiteral("select count(*) from DIAS_HORARIOS where DIA = 0")), 2);
    QCOMPARE(b.diasHorario(1), 5);
    QCOMPARE(reglas.InsertarDiasHorario(1, 2, {}), 0);
}

void TestHorariosReglas::borrarHorarioQuitaDiasYAsignaciones() {
    BaseAsistencia b;
    b.base.exec(QStringLiteral("insert into HORARIOS values (2, 'Otro', '2024-01-01', '2030-01-01', 1, 1)"));
    b.diaHorario(1, 0, 1);
    b.diaHorario(1, 0, 2);
    b.diaHorario(2, 0, 1);
    b.asignacion(10, 1, 1);
    b.asignacion(10, 2, 2);
    TReglasHorarios(*b.datos).BorrarHorario(1);
    QCOMPARE(b.contar(QStringLiteral("select count(*) from HORARIOS")), 1);
    QCOMPARE(b.diasHorario(1), 0);
    QCOMPARE(b.diasHorario(2), 1);
    QCOMPARE(b.contar(QStringLiteral("select count(*) from HORARIOS_EMPLEADOS")), 1);
    QCOMPARE(b.contar(QStringLiteral("select ID_HORARIO from HORARIOS_EMPLEADOS")), 2);
}

void TestHorariosReglas::asignarEmpleado() {
    BaseAsistencia b;
    TReglasHorarios(*b.datos).AsignarHorarioEmpleado(10, 1, 3, QDate(2024, 1, 31));
    db::Transaction t(b.base.connection(), db::TransactionOptions{db::Isolation::ReadCommitted, true, 0});
    db::Statement fila(t, QStringLiteral("select ID_HORARIO, ORDEN, FECHA_INICIO, FECHA_ACTUAL, FECHA_FINAL "
                                         "from HORARIOS_EMPLEADOS where ID_EMPLEADO = 10"));
    fila.open();
    QVERIFY(fila.next());
    QCOMPARE(fila.value(0).toInt(), 1);
    QCOMPARE(fila.value(1).toInt(), 3);
    QCOMPARE(fila.value(2).toDate(), QDate(2024, 1, 31));
    QCOMPARE(fila.value(3).toDate(), QDate(2024, 1, 31));
    QCOMPARE(fila.value(4).toDate(), QDate(2024, 2, 14));
    QVERIFY(!fila.next());
}

void TestHorariosReglas::ordenRepetidoSeRechaza_data() {
    QTest::addColumn<int>("orden");
    QTest::newRow("orden del otro horario") << 1;
    QTest::newRow("fuera del rango") << 40000;
    QTest::newRow("negativo") << -1;
}

void TestHorariosReglas::ordenRepetidoSeRechaza() {
    QFETCH(int, orden);
    BaseAsistencia b;
    b.base.exec(QStringLiteral("insert into HORARIOS values (2, 'Otro', '2024-01-01', '2030-01-01', 1, 1)"));
    b.asignacion(10, 2, 1);
    try {
        TReglasHorarios(*b.datos).AsignarHorarioEmpleado(10, 1, orden, QDate(2024, 1, 1));
        QFAIL("la asignación se guardó");
    } catch (const EHorarios& e) {
        QCOMPARE(e.Mensaje(), kOrdenRepetido);
    }
    QCOMPARE(b.contar(QStringLiteral("select count(*) from HORARIOS_EMPLEADOS")), 1);
}

void TestHorariosReglas::asignarDepartamento() {
    BaseAsistencia b;
    b.asignacion(11, 1, 7);
    const int asignados = TReglasHorarios(*b.datos).AsignarHorarioDepartamento(5, 1, 1, 2, QDate(2024, 3, 4));
    // Ana gets it; Luis has it already; Mariana is of another company.
    QCOMPARE(asignados, 1);
    QCOMPARE(b.contar(QStringLiteral(
                 "select count(*) from HORARIOS_EMPLEADOS where ID_EMPLEADO = 10 and ORDEN = 2 "
                 "and FECHA_FINAL = '2024-03-18'")),
             1);
    QCOMPARE(b.contar(QStringLiteral("select count(*) from HORARIOS_EMPLEADOS where ID_EMPLEADO = 11")), 1);
    QCOMPARE(
        b.contar(QStringLiteral("select count(*) from HORARIOS_EMPLEADOS where ID_EMPLEADO in (12, 13)")), 0);
}

void TestHorariosReglas::departamentoConOrdenOcupadoNoAsignaANadie() {
    BaseAsistencia b;
    b.base.exec(QStringLiteral("insert into HORARIOS values (2, 'Otro', '2024-01-01', '2030-01-01', 1, 1)"));
    b.asignacion(11, 2, 1);
    try {
        TReglasHorarios(*b.datos).AsignarHorarioDepartamento(5, 1, 1, 1, QDate(2024, 3, 4));
        QFAIL("el departamento recibió el horario");
    } catch (const EHorarios& e) {
        QCOMPARE(e.Mensaje(), kOrdenRepetido);
    }
    QCOMPARE(b.contar(QStringLiteral("select count(*) from HORARIOS_EMPLEADOS where ID_HORARIO = 1")), 0);
}

QTEST_MAIN(TestHorariosReglas)
#include "tst_horariosreglas.moc"
