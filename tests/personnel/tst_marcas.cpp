// The state a mark gets against the employee's schedule: entry and exit around the period's times
// with tolerances of 0 and 5 minutes; one period and a split shift with marks before, inside,
// between and after; night periods that end on the next day, with and without a period of that
// day, the entries of the day after a night, and a period that starts at midnight; a day without
// period; an employee without schedule; and the assignment in force for the mark's date when the
// employee holds two. Also the writes every mark goes through: duplicates skipped, deletion with
// the justification.

#include "personnel/marcasreglas.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

class TstMarcas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void estado_data();
    void estado();
    void duplicadosOmitidos_data();
    void duplicadosOmitidos();
    void eliminarLlevaLaJustificacion();
    void ultimaMarcaIgual();

private:
    std::unique_ptr<testsupport::TestDatabase> base;
};

void TstMarcas::initTestCase() {
    base = std::make_unique<testsupport::TestDatabase>();
    for (const QString& sql : {
             QStringLiteral("insert into PERIODOS values (1, 'Diurno tolerante', '08:00', '17:00', 5, 5)"),
             QStringLiteral("insert into PERIODOS values (2, 'Mañana', '08:00', '12:00', 0, 0)"),
             QStringLiteral("insert into PERIODOS values (3, 'Tarde', '13:00', '17:00', 0, 0)"),
             QStringLiteral("insert into PERIODOS values (4, 'Madrugada', '06:00', '14:00', 0, 0)"),
             QStringLiteral("insert into PERIODOS values (5, 'Diurno', '08:00', '17:00', 0, 0)"),
             QStringLiteral("insert into PERIODOS values (6, 'Tarde tolerante', '13:00', '17:00', 5, 5)"),
             QStringLiteral("insert into PERIODOS values (7, 'Noche', '22:00', '06:00', 0, 0)"),
             QStringLiteral("insert into PERIODOS values (8, 'Medianoche', '00:00', '08:00', 0, 0)"),
             // Schedule 1: Monday the day shift with 5 minutes each way, Tuesday split, Wednesday
             // the day shift without tolerance, Thursday the afternoon with 5 minutes, Sunday the
             // morning.
             QStringLiteral("insert into DIAS_HORARIOS values (1, 0, 1)"),
             QStringLiteral("insert into DIAS_HORARIOS values (1, 1, 2)"),
             QStringLiteral("insert into DIAS_HORARIOS values (1, 1, 3)"),
             QStringLiteral("insert into DIAS_HORARIOS values (1, 2, 5)"),
             QStringLiteral("insert into DIAS_HORARIOS values (1, 3, 6)"),
             QStringLiteral("insert into DIAS_HORARIOS values (1, 6, 2)"),
             QStringLiteral("insert into DIAS_HORARIOS values (2, 0, 4)"),
             // Schedule 3, of nights: Monday the night and Tuesday the afternoon after it,
             // Wednesday the night with nothing on Thursday, Friday the morning and Saturday from
             // midnight, Sunday the night into Monday.
             QStringLiteral("insert into DIAS_HORARIOS values (3, 0, 7)"),
             QStringLiteral("insert into DIAS_HORARIOS values (3, 1, 3)"),
             QStringLiteral("insert into DIAS_HORARIOS values (3, 2, 7)"),
             QStringLiteral("insert into DIAS_HORARIOS values (3, 4, 2)"),
             QStringLiteral("insert into DIAS_HORARIOS values (3, 5, 8)"),
             QStringLiteral("insert into DIAS_HORARIOS values (3, 6, 7)"),
             // Schedule 4: nothing but Saturday's night.
             QStringLiteral("insert into DIAS_HORARIOS values (4, 5, 7)"),
             // Employee 10: schedule 1 in 2024, schedule 2 from 2025 on. Employee 11: schedule 3
             // up to Wednesday 1 January 2025, a night. Employee 12: schedule 4 in 2024.
             QStringLiteral("insert into HORARIOS_EMPLEADOS values (10, 1, 1, '2024-01-01', '2024-12-31', "
                            "'2024-01-01')"),
             QStringLiteral("insert into HORARIOS_EMPLEADOS values (10, 2, 2, '2025-01-01', '2025-12-31', "
                            "'2024-01-01')"),
             QStringLiteral("insert into HORARIOS_EMPLEADOS values (11, 3, 1, '2024-01-01', '2025-01-01', "
                            "'2024-01-01')"),
             QStringLiteral("insert into HORARIOS_EMPLEADOS values (12, 4, 1, '2024-01-01', '2024-12-31', "
                            "'2024-01-01')"),
         })
        base->exec(sql);
}

void TstMarcas::estado_data() {
    QTest::addColumn<int>("empleado");
    QTest::addColumn<QDate>("fecha");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QTime>("hora");
    QTest::addColumn<int>("estado");

    const QDate lunes(2024, 3, 4), martes(2024, 3, 5), miercoles(2024, 3, 6), jueves(2024, 3, 7),
        viernes(2024, 3, 8), sabado(2024, 3, 9), domingo(2024, 3, 10);
    const int e = marcas::kEntrada, s = marcas::kSalida;
    // One period 08:00-17:00 without tolerance.
    QTest::newRow("sin tolerancia: entrada antes") << 10 << miercoles << e << QTime(7, 59) << 0;
    QTest::newRow("sin tolerancia: entrada en el minuto") << 10 << miercoles << e << QTime(8, 0, 59) << 0;
    QTest::newRow("sin tolerancia: entrada un minuto después") << 10 << miercoles << e << QTime(8, 1) << 1;
    QTest::newRow("sin tolerancia: entrada después del periodo")
        << 10 << miercoles << e << QTime(17, 30) << 1;
    QTest::newRow("sin tolerancia: salida antes del periodo") << 10 << miercoles << s << QTime(7, 0) << 2;
    QTest::newRow("sin tolerancia: salida un minuto antes") << 10 << miercoles << s << QTime(16, 59, 59) << 2;
    QTest::newRow("sin tolerancia: salida en el minuto") << 10 << miercoles << s << QTime(17, 0) << 3;
    QTest::newRow("sin tolerancia: salida después") << 10 << miercoles << s << QTime(18, 30) << 3;
    // The same period with 5 minutes each way.
    QTest::newRow("tolerancia 5: entrada antes") << 10 << lunes << e << QTime(7, 50) << 0;
    QTest::newRow("tolerancia 5: entrada a los 5 minutos") << 10 << lunes << e << QTime(8, 5, 59) << 0;
    QTest::newRow("tolerancia 5: entrada a los 6 minutos") << 10 << lunes << e << QTime(8, 6) << 1;
    QTest::newRow("tolerancia 5: salida 5 minutos antes") << 10 << lunes << s << QTime(16, 55) << 3;
    QTest::newRow("tolerancia 5: salida 6 minutos antes") << 10 << lunes << s << QTime(16, 54, 59) << 2;
    QTest::newRow("tolerancia 5: salida después") << 10 << lunes << s << QTime(17, 10) << 3;
    QTest::newRow("tolerancia 5: 13:02 contra las 13:00") << 10 << jueves << e << QTime(13, 2) << 0;
    QTest::newRow("tolerancia 5: 13:06 contra las 13:00") << 10 << jueves << e << QTime(13, 6) << 1;
    // Split shift 08:00-12:00 and 13:00-17:00: each mark against the period that holds it.
    QTest::newRow("partido: entrada antes de todo") << 10 << martes << e << QTime(7, 30) << 0;
    QTest::newRow("partido: entrada dentro de la mañana") << 10 << martes << e << QTime(10, 31) << 1;
    QTest::newRow("partido: entrada al terminar la mañana") << 10 << martes << e << QTime(12, 0) << 0;
    QTest::newRow("partido: entrada entre periodos") << 10 << martes << e << QTime(12, 30) << 0;
    QTest::newRow("partido: entrada a las 13:00") << 10 << martes << e << QTime(13, 0) << 0;
    QTest::newRow("partido: entrada dentro de la tarde") << 10 << martes << e << QTime(14, 29) << 1;
    QTest::newRow("partido: entrada después de todo") << 10 << martes << e << QTime(17, 30) << 1;
    QTest::newRow("partido: salida antes de todo") << 10 << martes << s << QTime(7, 30) << 2;
    QTest::newRow("partido: salida dentro de la mañana") << 10 << martes << s << QTime(10, 31) << 2;
    QTest::newRow("partido: salida al terminar la mañana") << 10 << martes << s << QTime(12, 0) << 3;
    QTest::newRow("partido: salida entre periodos") << 10 << martes << s << QTime(12, 30) << 3;
    QTest::newRow("partido: salida a las 13:00") << 10 << martes << s << QTime(13, 0) << 3;
    QTest::newRow("partido: salida dentro de la tarde") << 10 << martes << s << QTime(14, 29) << 2;
    QTest::newRow("partido: salida a las 17:00") << 10 << martes << s << QTime(17, 0) << 3;
    QTest::newRow("partido: salida después de todo") << 10 << martes << s << QTime(18, 0) << 3;
    // Night periods 22:00-06:00: the part past midnight is marked on the next day's date.
    QTest::newRow("noche: entrada antes") << 11 << lunes << e << QTime(21, 50) << 0;
    QTest::newRow("noche: entrada tardía") << 11 << lunes << e << QTime(22, 30) << 1;
    QTest::newRow("noche: salida antes de medianoche") << 11 << lunes << s << QTime(23, 0) << 2;
    QTest::newRow("noche: entrada pasada la medianoche") << 11 << martes << e << QTime(1, 0) << 1;
    QTest::newRow("noche: salida a su hora, con período el día siguiente")
        << 11 << martes << s << QTime(6, 0) << 3;
    QTest::newRow("noche: salida temprana, con período el día siguiente")
        << 11 << martes << s << QTime(4, 0) << 2;
    QTest::newRow("noche: salida tardía, con período el día siguiente")
        << 11 << martes << s << QTime(7, 0) << 3;
    QTest::newRow("noche: salida temprana, sin período el día siguiente")
        << 11 << jueves << s << QTime(4, 0) << 2;
    QTest::newRow("noche: salida a su hora, sin período el día siguiente")
        << 11 << jueves << s << QTime(6, 0) << 3;
    QTest::newRow("noche del domingo: salida temprana el lunes") << 11 << lunes << s << QTime(5, 0) << 2;
    // Once the night is over, a day without a period of its own flags no entry; its exits are late
    // as any exit without a period is.
    QTest::newRow("noche: entrada después, día sin período") << 11 << jueves << e << QTime(9, 0) << 0;
    QTest::newRow("noche: entrada en el minuto en que termina, día sin período")
        << 11 << jueves << e << QTime(6, 0) << 0;
    QTest::newRow("noche del sábado: entrada del domingo a las 08:00")
        << 12 << domingo << e << QTime(8, 0) << 0;
    QTest::newRow("noche del sábado: entrada del domingo dentro de la noche")
        << 12 << domingo << e << QTime(5, 0) << 1;
    QTest::newRow("noche del sábado: salida del domingo a las 08:00")
        << 12 << domingo << s << QTime(8, 0) << 3;
    // A period from 00:00: an entry of the evening before is early for it.
    QTest::newRow("medianoche: entrada a las 23:55 del día anterior")
        << 11 << viernes << e << QTime(23, 55) << 0;
    QTest::newRow("medianoche: entrada en el minuto") << 11 << sabado << e << QTime(0, 0) << 0;
    QTest::newRow("medianoche: entrada tardía") << 11 << sabado << e << QTime(0, 1) << 1;
    // The schedule in force on the day the night began, although the assignment ends with that day.
    QTest::newRow("noche del último día asignado") << 11 << QDate(2025, 1, 2) << s << QTime(4, 0) << 2;
    // Which period, if any.
    QTest::newRow("domingo: su propio período") << 10 << domingo << s << QTime(11, 0) << 2;
    QTest::newRow("sábado sin período: entrada") << 10 << sabado << e << QTime(9, 30) << 0;
    QTest::newRow("sábado sin período: salida") << 10 << sabado << s << QTime(10, 0) << 3;
    QTest::newRow("sin horario: entrada") << 13 << lunes << e << QTime(9, 30) << 0;
    QTest::newRow("sin horario: salida") << 13 << lunes << s << QTime(7, 0) << 3;
    QTest::newRow("segunda asignación por la fecha") << 10 << QDate(2025, 3, 3) << e << QTime(6, 30) << 1;
    QTest::newRow("fuera de toda asignación") << 10 << QDate(2026, 3, 2) << e << QTime(9, 0) << 0;
}

void TstMarcas::estado() {
    QFETCH(int, empleado);
    QFETCH(QDate, fecha);
    QFETCH(int, tipo);
    QFETCH(QTime, hora);
    QFETCH(int, estado);
    db::Transaction lectura(base->connection(), {db::Isolation::ReadCommitted, true, 0});
    marcas::TRegistroMarcas registro(lectura);
    QCOMPARE(int(registro.CalcularEstadoMarca(empleado, tipo, fecha, hora)), estado);
}

// The same duplicates are told whether the database checks each mark as it is inserted, the
// marks of each day are read ahead, or the inserts go a hundred to a statement.
void TstMarcas::duplicadosOmitidos_data() {
    QTest::addColumn<int>("modo");
    QTest::newRow("la base comprueba") << 0;
    QTest::newRow("marcas del día leídas") << 1;
    QTest::newRow("inserciones agrupadas") << 2;
}

void TstMarcas::duplicadosOmitidos() {
    QFETCH(int, modo);
    testsupport::TestDatabase propia;
    propia.exec(QStringLiteral("set generator GEN_ASISTENCIA_ID to 100"));
    propia.exec(QStringLiteral("insert into ASISTENCIA (ID_ASISTENCIA, ID_PERSONAL, FECHA, HORA_MARCA, TIPO_MARCA, "
                               "ESTADO_MARCACION) values (1, 10, '2024-03-04', '08:00:00', 1, 0)"));
    db::Transaction t(propia.connection());
    marcas::TRegistroMarcas registro(t);
    if (modo == 1)
        registro.PrecargarPorDia();
    if (modo == 2)
        registro.AgruparInserciones();
    const QDate dia(2024, 3, 4);
    QVERIFY(!registro.AgregarMarca({10, dia, QTime(8, 0), marcas::kEntrada}));
    QVERIFY(registro.AgregarMarca({10, dia, QTime(8, 0, 1), marcas::kEntrada}));
    QVERIFY(registro.AgregarMarca({10, dia, QTime(8, 0), marcas::kSalida}));
    QVERIFY(registro.AgregarMarca({11, dia, QTime(8, 0), marcas::kEntrada}));
    QVERIFY(!registro.AgregarMarca({11, dia, QTime(8, 0), marcas::kEntrada}));
    QVERIFY(registro.AgregarMarca({11, dia.addDays(1), QTime(8, 0), marcas::kEntrada}));
    QVERIFY(registro.ExisteMarca({10, dia, QTime(8, 0, 1), marcas::kEntrada}));
    registro.GuardarPendientes();
    // A mark compared with itself is no duplicate; with another stored one it is.
    QVERIFY(!registro.ExisteMarca({10, dia, QTime(8, 0), marcas::kEntrada}, 1));
    t.commit();
    db::Transaction lectura(propia.connection());
    QCOMPARE(db::queryValue(lectura, QStringLiteral("select count(*) from ASISTENCIA")).toInt(), 5);
    QCOMPARE(db::queryValue(lectura, QStringLiteral("select count(*) from ASISTENCIA where ESTADO_MARCACION is null"))
                 .toInt(),
             0);
}

void TstMarcas::eliminarLlevaLaJustificacion() {
    testsupport::TestDatabase propia;
    propia.exec(QStringLiteral("insert into ASISTENCIA (ID_ASISTENCIA, ID_PERSONAL, FECHA, HORA_MARCA, TIPO_MARCA, "
                               "ESTADO_MARCACION) values (1, 10, '2024-03-04', '08:30:00', 1, 1)"));
    propia.exec(QStringLiteral("insert into ASISTENCIA (ID_ASISTENCIA, ID_PERSONAL, FECHA, HORA_MARCA, TIPO_MARCA, "
                               "ESTADO_MARCACION) values (2, 10, '2024-03-05', '08:30:00', 1, 1)"));
    propia.exec(QStringLiteral("insert into JUSTIFI_ASIS values (1, '2024-03-04', 1, 'X', 10)"));
    propia.exec(QStringLiteral("insert into JUSTIFI_ASIS values (2, '2024-03-05', 2, 'Y', 10)"));
    db::Transaction t(propia.connection());
    marcas::TRegistroMarcas(t).EliminarMarca(1);
    t.commit();
    db::Transaction lectura(propia.connection());
    QCOMPARE(db::queryValue(lectura, QStringLiteral("select list(ID_ASISTENCIA) from ASISTENCIA")).toString(),
             QStringLiteral("2"));
    QCOMPARE(db::queryValue(lectura, QStringLiteral("select list(ID_ASISTENCIA) from JUSTIFI_ASIS")).toString(),
             QStringLiteral("2"));
}

void TstMarcas::ultimaMarcaIgual() {
    testsupport::TestDatabase propia;
    const QDate hoy(2024, 3, 20);
    const auto marca = [&](int id, const QDate& fecha, int tipo) {
        propia.exec(QStringLiteral("insert into ASISTENCIA (ID_ASISTENCIA, ID_PERSONAL, FECHA, HORA_MARCA, "
                                   "TIPO_MARCA, ESTADO_MARCACION) values (:id, 10, :fecha, '08:00', :tipo, 0)"),
                    {{QStringLiteral("id"), id}, {QStringLiteral("fecha"), fecha}, {QStringLiteral("tipo"), tipo}});
    };
    marca(1, hoy.addDays(-8), marcas::kEntrada);
    db::Transaction t(propia.connection());
    marcas::TRegistroMarcas registro(t);
    // Eight days ago is outside the week looked at.
    QVERIFY(!registro.UltimaMarcaIgual(marcas::kEntrada, 10, hoy));
    t.commit();
    marca(2, hoy.addDays(-1), marcas::kSalida);
    marca(3, hoy.addDays(-2), marcas::kEntrada); // the highest key is the newest, whatever its date
    db::Transaction t2(propia.connection());
    marcas::TRegistroMarcas registro2(t2);
    QVERIFY(registro2.UltimaMarcaIgual(marcas::kEntrada, 10, hoy));
    QVERIFY(!registro2.UltimaMarcaIgual(marcas::kSalida, 10, hoy));
}

QTEST_GUILESS_MAIN(TstMarcas)
#include "tst_marcas.moc"
