// The rules of schedules and holidays without windows: the span of an assignment, the writes that
// span rows (all or nothing), and the refusals that keep the attendance checks sound.
#include "companies/horariosreglas.h"
#include "core/udatos.h"
#include "tests/companies/baseasistencia.h"

namespace {

// The messages as the clerk reads them.
const QString kOrdenRepetido = QStringLiteral("Verificar la consistencia de el orden de los horarios.\n"
                                              "No pueden haber dos numeros de orden iguales.");
// Shown by TReglasHorarios::BorrarPeriodo when the period still sits on a day of some schedule.
const QString kPeriodoEnUso =
    QStringLiteral("El periodo está asignado a uno o más horarios; quítelo de ellos antes de eliminarlo.");

} // namespace

// Each slot that touches the database builds its own BaseAsistencia and seeds only what it needs
// on top of it.
class TestHorariosReglas : public QObject {
    Q_OBJECT
private slots:
    void calcularFechaFinal_data();
    void calcularFechaFinal();
    void periodoEnUsoNoSeBorra();
    void diasDeUnHorarioSinRepetidos();
    void borrarHorarioQuitaDiasYAsignaciones();
    void rechazos_data();
    void rechazos();
    void nocheSigueElDiaSiguiente_data();
    void nocheSigueElDiaSiguiente();
    void asignarEmpleado_data();
    void asignarEmpleado();
    void ordenRepetidoSeRechaza_data();
    void ordenRepetidoSeRechaza();
    void asignarDepartamento();
    void departamentoConOrdenOcupadoNoAsignaANadie();
};

// unidad picks the step: 0 adds cantidad weeks (2 from 1/3/2024 gives 15/3), 1 adds months and 2
// adds years. A day missing in the target month falls to its last day: 31/1 plus one month is 29/2
// in 2024 and 28/2 in 2023. Zero cycles return the start date, while any other unit, 3 or -1,
// returns the fixed date 30/12/1899 instead of the start.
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

// CalcularFechaFinal is called as a free function, so these rows check it alone, with no database.
void TestHorariosReglas::calcularFechaFinal() {
    QFETCH(int, unidad);
    QFETCH(int, cantidad);
    QFETCH(QDate, fecha);
    QFETCH(QDate, esperada);
    QCOMPARE(CalcularFechaFinal(unidad, cantidad, fecha), esperada);
}

// Period 1 is put on Monday of schedule 1, so BorrarPeriodo must throw EHorarios and keep its row.
// Period 2, used by no day, is deleted, which leaves one period.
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

// InsertarDiasHorario takes a schedule, a period and seven flags with Monday first, and returns
// how many day rows it inserted: Monday, Wednesday and Friday give 3 rows, for days 0, 2 and 4.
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
    // Day 0 now holds periods 1 and 2, and the schedule has 3 + 1 (Tuesday) + 1 (Monday with
    // period 2) = 5 rows.
    QCOMPARE(b.contar(QStringLiteral("select count(*) from DIAS_HORARIOS where DIA = 0")), 2);
    QCOMPARE(b.diasHorario(1), 5);
    // An empty flag list inserts nothing and returns 0.
    QCOMPARE(reglas.InsertarDiasHorario(1, 2, {}), 0);
}

// Schedule 1 has two Monday periods and schedule 2 one. Employee 10 holds schedule 1 in order 1
// and schedule 2 in order 2, so EmpleadosConHorario(1) counts 1.
void TestHorariosReglas::borrarHorarioQuitaDiasYAsignaciones() {
    BaseAsistencia b;
    b.base.exec(QStringLiteral("insert into HORARIOS values (2, 'Otro', '2024-01-01', '2030-01-01', 1, 1)"));
    b.diaHorario(1, 0, 1);
    b.diaHorario(1, 0, 2);
    b.diaHorario(2, 0, 1);
    b.asignacion(10, 1, 1);
    b.asignacion(10, 2, 2);
    TReglasHorarios reglas(*b.datos);
    QCOMPARE(reglas.EmpleadosConHorario(1), 1);
    // The clerk was told of no employee, but one holds it: nothing goes.
    QVERIFY_THROWS_EXCEPTION(EHorarios, reglas.BorrarHorario(1, 0));
    QCOMPARE(b.contar(QStringLiteral("select count(*) from HORARIOS")), 2);
    QCOMPARE(b.diasHorario(1), 2);
    // With the count matching, the schedule, both its days and its assignment go together, while
    // schedule 2 keeps its day and its assignment.
    reglas.BorrarHorario(1, 1);
    QCOMPARE(b.contar(QStringLiteral("select count(*) from HORARIOS")), 1);
    QCOMPARE(b.diasHorario(1), 0);
    QCOMPARE(b.diasHorario(2), 1);
    QCOMPARE(b.contar(QStringLiteral("select count(*) from HORARIOS_EMPLEADOS")), 1);
    // contar returns the first column read, so here it yields the ID_HORARIO left, 2.
    QCOMPARE(b.contar(QStringLiteral("select ID_HORARIO from HORARIOS_EMPLEADOS")), 2);
}

// Each row names a case that rechazos dispatches on by its text. mensaje is the exact EHorarios
// text, so wording, quotes and the dd/MM/yyyy date are all checked.
void TestHorariosReglas::rechazos_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("mensaje"); // empty: accepted
    // Monday of schedule 1 holds "Mañana" 08:00-12:00; period 3 "Larga" is 11:00-14:00, period 4
    // "Noche" 22:00-09:00, period 5 "Almuerzo" 12:00-13:00. Company 1 has "Navidad" on 25/12/2024.
    QTest::newRow("periodo sin duración")
        << "horas iguales"
        << "La Hora Salida no puede ser igual a la Hora Entrada: el periodo no tendría duración.";
    QTest::newRow("horario que termina antes de empezar")
        << "horario al revés"
        << "La Fecha Finaliza no puede ser anterior a la Fecha Inicio: el horario terminaría antes de "
           "empezar.";
    QTest::newRow("horario de un solo día") << "horario de un día" << QString();
    QTest::newRow("periodo que se superpone en el día")
        << "Larga el lunes"
        << "El Lunes el horario ya tiene el periodo \"Mañana\" (08:00 a 12:00), que se superpone con "
           "\"Larga\" "
           "(11:00 a 14:00). Elija otros días o quite aquel periodo.";
    // The night runs from Monday 22:00 into Tuesday: it never meets Monday's morning.
    QTest::newRow("periodo nocturno que no toca la mañana de su día") << "Noche el lunes" << QString();
    // Almuerzo 12:00-13:00 starts exactly where Mañana ends on Monday, and touching ends are not
    // an overlap.
    QTest::newRow("periodo contiguo") << "Almuerzo el lunes" << QString();
    QTest::newRow("periodo en uso con horas que se superponen")
        << "Tarde desde las 11"
        << "Con esta Hora Entrada y Hora Salida el periodo se superpone el Lunes del horario \"Oficina\" con "
           "el "
           "periodo \"Mañana\" (08:00 a 12:00).";
    // An entry of 12:00 meets Mañana's 12:00 exit exactly, which is accepted.
    QTest::newRow("periodo en uso con horas que no se superponen") << "Tarde desde las 12" << QString();
    QTest::newRow("festivo repetido")
        << "Navidad otra vez"
        << "La empresa ya tiene el día festivo \"Navidad\" en esa Fecha (25/12/2024).";
    // Passing 1 rather than 0 as the last argument, as when the stored holiday itself is edited,
    // lets its own date stand.
    QTest::newRow("el mismo festivo modificado") << "Navidad modificada" << QString();
    // Holidays are compared within one company only, so company 2 may use the same date.
    QTest::newRow("festivo de otra empresa") << "Navidad de la otra empresa" << QString();
}

// Each refusal names the field to correct and leaves the database as it was.
void TestHorariosReglas::rechazos() {
    QFETCH(QString, caso);
    QFETCH(QString, mensaje);
    // The holiday message's date is produced while this default locale is set.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::CostaRica));
    BaseAsistencia b;
    b.base.exec(QStringLiteral("insert into PERIODOS values (3, 'Larga', '11:00', '14:00', 0, 0)"));
    b.base.exec(QStringLiteral("insert into PERIODOS values (4, 'Noche', '22:00', '09:00', 0, 0)"));
    b.base.exec(QStringLiteral("insert into PERIODOS values (5, 'Almuerzo', '12:00', '13:00', 0, 0)"));
    b.base.exec(QStringLiteral("insert into DIAS_FESTIVOS values (1, 1, 'Navidad', '2024-12-25')"));
    // Schedule 1 starts with Monday holding periods 1 and 2 and Tuesday holding period 2, so
    // diasAntes is 3.
    b.diaHorario(1, 0, 1);
    b.diaHorario(1, 1, 2);
    b.diaHorario(1, 0, 2);
    const int diasAntes = b.diasHorario(1);
    TReglasHorarios reglas(*b.datos);
    // ComprobarPeriodoEnHorarios and ComprobarFestivo work inside a caller's transaction, so the
    // lambda opens a write transaction for the length of each check.
    const auto enTransaccion = [&](const std::function<void(db::Transaction&)>& comprobar) {
        db::Transaction t(b.base.connection(), TdmSueldos::OpcionesEscritura());
        comprobar(t);
    };
    QString visto;
    // The day cases flag Monday and Wednesday. Wednesday holds nothing, so only Monday can cause a
    // refusal, and Noche 22:00-09:00 reaches into Tuesday, whose Tarde starts at 13:00.
    try {
        // 08:00 against 08:00:30 is refused as equal times: half a minute does not give the period
        // a duration.
        if (caso == QLatin1String("horas iguales"))
            TReglasHorarios::ComprobarHorasPeriodo(QTime(8, 0), QTime(8, 0, 30));
        else if (caso == QStringLiteral("horario al revés"))
            TReglasHorarios::ComprobarFechasHorario(QDate(2024, 5, 1), QDate(2024, 4, 30));
        else if (caso == QStringLiteral("horario de un día"))
            TReglasHorarios::ComprobarFechasHorario(QDate(2024, 5, 1), QDate(2024, 5, 1));
        else if (caso.endsWith(QLatin1String("el lunes")))
            reglas.InsertarDiasHorario(1,
                                       caso.startsWith(QLatin1String("Larga"))   ? 3
                                       : caso.startsWith(QLatin1String("Noche")) ? 4
                                                                                 : 5,
                                       {true, false, true, false, false, false, false});
        else if (caso.startsWith(QLatin1String("Tarde desde")))
            enTransaccion([&](db::Transaction& t) {
                // Period 2 keeps its 17:00 exit; only its entry changes, to 11:00 or 12:00, and it
                // is weighed against Mañana's 12:00 exit on Monday.
                reglas.ComprobarPeriodoEnHorarios(
                    t, 2, QTime(caso.endsWith(QLatin1String("11")) ? 11 : 12, 0), QTime(17, 0));
            });
        else
            enTransaccion([&](db::Transaction& t) {
                // Company 2 for the other-company case and company 1 otherwise, with the same
                // 25/12/2024 in every holiday case.
                reglas.ComprobarFestivo(t, caso.endsWith(QLatin1String("otra empresa")) ? 2 : 1,
                                        QDate(2024, 12, 25),
                                        caso.endsWith(QLatin1String("modificada")) ? 1 : 0);
            });
    } catch (const EHorarios& e) {
        // Only EHorarios is caught. An accepted case leaves visto empty, to match an empty
        // mensaje.
        visto = e.Mensaje();
    }
    QCOMPARE(visto, mensaje);
    // A refused day period adds no day at all, not even the days that would fit.
    if (caso.endsWith(QLatin1String("el lunes")))
        QCOMPARE(b.diasHorario(1), diasAntes + (mensaje.isEmpty() ? 2 : 0));
}

namespace {
// The reason appended when two periods meet across midnight rather than within one day.
const QString kPasaMedianoche = QStringLiteral("un periodo que pasa la medianoche sigue en el día siguiente");
}

// periodoGuardado on diaGuardado is stored first. Then periodo on dia is either added, or, when
// cambioEntrada is valid, stored as well and checked with that entry and a 09:00 exit.
void TestHorariosReglas::nocheSigueElDiaSiguiente_data() {
    QTest::addColumn<int>("periodoGuardado");
    QTest::addColumn<int>("diaGuardado");
    QTest::addColumn<int>("periodo");
    QTest::addColumn<int>("dia");
    QTest::addColumn<QTime>("cambioEntrada"); // valid: the period is on its day and its entry changes
    QTest::addColumn<QString>("mensaje");     // empty: accepted
    // Periods 3 "Noche" 22:00-06:00, 4 "Temprano" 05:00-09:00, 5 "Relevo" 06:00-09:00. Days: 0
    // Monday, 1 Tuesday, 6 Sunday.
    const QTime agregar;
    // Temprano on Monday, 05:00-09:00, ends long before Monday's Noche starts at 22:00, and Sunday
    // holds no night, so it fits.
    QTest::newRow("noche del lunes, temprano el lunes") << 3 << 0 << 4 << 0 << agregar << QString();
    // The night from Monday holds Tuesday until 06:00, which overlaps Temprano's 05:00-06:00 on
    // Tuesday.
    QTest::newRow("noche del lunes, temprano el martes")
        << 3 << 0 << 4 << 1 << agregar
        << "El Lunes el horario ya tiene el periodo \"Noche\" (22:00 a 06:00), que se superpone con "
           "\"Temprano\" (05:00 a 09:00) del Martes: " +
               kPasaMedianoche + ". Elija otros días o quite aquel periodo.";
    // Relevo starts exactly at 06:00, when the night ends; touching is accepted.
    QTest::newRow("noche del lunes, relevo el martes desde las 06:00")
        << 3 << 0 << 5 << 1 << agregar << QString();
    // The week wraps: the night of Sunday, day 6, runs into Monday, day 0.
    QTest::newRow("noche del domingo, temprano el lunes")
        << 3 << 6 << 4 << 0 << agregar
        << "El Domingo el horario ya tiene el periodo \"Noche\" (22:00 a 06:00), que se superpone con "
           "\"Temprano\" (05:00 a 09:00) del Lunes: " +
               kPasaMedianoche + ". Elija otros días o quite aquel periodo.";
    // Temprano on Sunday itself ends at 09:00, before Sunday's night begins at 22:00.
    QTest::newRow("noche del domingo, temprano el domingo") << 3 << 6 << 4 << 6 << agregar << QString();
    // The same overlap, found from the other side: here the night is the period added and the
    // morning is the one stored.
    QTest::newRow("temprano el martes, noche el lunes")
        << 4 << 1 << 3 << 0 << agregar
        << "El Martes el horario ya tiene el periodo \"Temprano\" (05:00 a 09:00), que se superpone con "
           "\"Noche\" (22:00 a 06:00) del Lunes: " +
               kPasaMedianoche + ". Elija otros días o quite aquel periodo.";
    QTest::newRow("temprano el lunes, noche el domingo")
        << 4 << 0 << 3 << 6 << agregar
        << "El Lunes el horario ya tiene el periodo \"Temprano\" (05:00 a 09:00), que se superpone con "
           "\"Noche\" (22:00 a 06:00) del Domingo: " +
               kPasaMedianoche + ". Elija otros días o quite aquel periodo.";
    // Relevo stored at 06:00 fits; moving its entry to 05:00 brings it into the last hour of
    // Monday's night.
    QTest::newRow("relevo del martes cambiado a las 05:00, noche del lunes")
        << 3 << 0 << 5 << 1 << QTime(5, 0)
        << "Con esta Hora Entrada y Hora Salida el periodo del Martes se superpone en el horario \"Oficina\" "
           "con el periodo \"Noche\" (22:00 a 06:00) del Lunes: " +
               kPasaMedianoche + ".";
    // On Monday itself the night runs from 22:00 on, so 05:00-09:00 is clear.
    QTest::newRow("relevo del lunes cambiado a las 05:00, noche del lunes")
        << 3 << 0 << 5 << 0 << QTime(5, 0) << QString();
    QTest::newRow("relevo del lunes cambiado a las 05:00, noche del domingo")
        << 3 << 6 << 5 << 0 << QTime(5, 0)
        << "Con esta Hora Entrada y Hora Salida el periodo del Lunes se superpone en el horario \"Oficina\" "
           "con el periodo \"Noche\" (22:00 a 06:00) del Domingo: " +
               kPasaMedianoche + ".";
}

// A period past midnight holds its own day from its entry and the next day up to its exit, so it
// is weighed against the periods of both, whether it is the one added, the one already there or
// the one whose times change.
void TestHorariosReglas::nocheSigueElDiaSiguiente() {
    QFETCH(int, periodoGuardado);
    QFETCH(int, diaGuardado);
    QFETCH(int, periodo);
    QFETCH(int, dia);
    QFETCH(QTime, cambioEntrada);
    QFETCH(QString, mensaje);
    BaseAsistencia b;
    b.base.exec(QStringLiteral("insert into PERIODOS values (3, 'Noche', '22:00', '06:00', 0, 0)"));
    b.base.exec(QStringLiteral("insert into PERIODOS values (4, 'Temprano', '05:00', '09:00', 0, 0)"));
    b.base.exec(QStringLiteral("insert into PERIODOS values (5, 'Relevo', '06:00', '09:00', 0, 0)"));
    b.diaHorario(1, diaGuardado, periodoGuardado);
    TReglasHorarios reglas(*b.datos);
    QString visto;
    try {
        // A valid cambioEntrada means an edit: the period on dia is written directly and only the
        // time check runs.
        if (cambioEntrada.isValid()) {
            b.diaHorario(1, dia, periodo);
            db::Transaction t(b.base.connection(), TdmSueldos::OpcionesEscritura());
            reglas.ComprobarPeriodoEnHorarios(t, periodo, cambioEntrada, QTime(9, 0));
        } else {
            // Only the flag for dia is set, so a successful insert adds that one day and returns
            // 1.
            DiasSemana dias{};
            dias.at(static_cast<std::size_t>(dia)) = true;
            QCOMPARE(reglas.InsertarDiasHorario(1, periodo, dias), 1);
        }
    } catch (const EHorarios& e) {
        visto = e.Mensaje();
    }
    QCOMPARE(visto, mensaje);
    // Two rows after an edit or an accepted add; after a refused add, one row, the stored period
    // alone.
    QCOMPARE(b.diasHorario(1), cambioEntrada.isValid() || mensaje.isEmpty() ? 2 : 1);
}

// ciclos goes into NUMEROS_CICLOS, and final is the FECHA_FINAL expected, null when there are no
// cycles.
void TestHorariosReglas::asignarEmpleado_data() {
    QTest::addColumn<int>("ciclos");
    QTest::addColumn<QVariant>("final");
    // 31/1/2024 plus two weekly cycles is 14/2, counted from the start chosen and not from the
    // 20/3 record date.
    QTest::newRow("dos semanas desde el inicio elegido") << 2 << QVariant(QDate(2024, 2, 14));
    QTest::newRow("sin ciclos: sin final") << 0 << QVariant();
}

// The assignment runs from the start date chosen, which may be past; it is recorded today.
void TestHorariosReglas::asignarEmpleado() {
    QFETCH(int, ciclos);
    QFETCH(QVariant, final);
    BaseAsistencia b;
    // The update has no where clause, so every schedule gets this cycle count.
    b.base.exec(QStringLiteral("update HORARIOS set NUMEROS_CICLOS = :c"), {{QStringLiteral("c"), ciclos}});
    // As the row read back shows: employee 10, schedule 1, order 3, start 31/1/2024 and the date
    // recorded, 20/3/2024.
    TReglasHorarios(*b.datos).AsignarHorarioEmpleado(10, 1, 3, QDate(2024, 1, 31), QDate(2024, 3, 20));
    db::Transaction t(b.base.connection(), db::TransactionOptions{db::Isolation::ReadCommitted, true, 0});
    db::Statement fila(t, QStringLiteral("select ID_HORARIO, ORDEN, FECHA_INICIO, FECHA_ACTUAL, FECHA_FINAL "
                                         "from HORARIOS_EMPLEADOS where ID_EMPLEADO = 10"));
    fila.open();
    QVERIFY(fila.next());
    QCOMPARE(fila.value(0).toInt(), 1);
    QCOMPARE(fila.value(1).toInt(), 3);
    QCOMPARE(fila.value(2).toDate(), QDate(2024, 1, 31));
    QCOMPARE(fila.value(3).toDate(), QDate(2024, 3, 20));
    // FECHA_FINAL is null exactly when no end is expected, and its date is compared only
    // otherwise.
    QCOMPARE(fila.value(4).isNull(), final.isNull());
    if (!final.isNull())
        QCOMPARE(fila.value(4).toDate(), final.toDate());
    // The employee has one assignment row only.
    QVERIFY(!fila.next());
}

// Order 1, already taken by the employee's schedule 2, and the orders 40000 and -1 all draw the
// same refusal.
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
    // Employee 10 already holds schedule 2 in order 1.
    b.asignacion(10, 2, 1);
    try {
        TReglasHorarios(*b.datos).AsignarHorarioEmpleado(10, 1, orden, QDate(2024, 1, 1), QDate(2024, 1, 1));
        QFAIL("la asignación se guardó");
    } catch (const EHorarios& e) {
        QCOMPARE(e.Mensaje(), kOrdenRepetido);
    }
    // The refused assignment writes nothing, so the one row left is the earlier one.
    QCOMPARE(b.contar(QStringLiteral("select count(*) from HORARIOS_EMPLEADOS")), 1);
}

// Employee 13 is moved into department 5 and already holds schedule 1 in order 7, so the
// department assignment passes it by.
void TestHorariosReglas::asignarDepartamento() {
    BaseAsistencia b;
    b.base.exec(QStringLiteral("update PERSONAL set ID_DEPARTAMENTO = 5 where ID_PERSONAL = 13"));
    b.asignacion(13, 1, 7);
    const int asignados = TReglasHorarios(*b.datos).AsignarHorarioDepartamento(5, 1, 1, 2, QDate(2024, 3, 4),
                                                                               QDate(2024, 3, 20));
    // Ana gets it; Pedro has it already; Luis is inactive; Mariana is of another company.
    QCOMPARE(asignados, 1);
    // Employee 10's row has order 2, start 4/3/2024, record date 20/3/2024 and final 18/3/2024,
    // two weeks after the start.
    QCOMPARE(b.contar(QStringLiteral(
                 "select count(*) from HORARIOS_EMPLEADOS where ID_EMPLEADO = 10 and ORDEN = 2 "
                 "and FECHA_INICIO = '2024-03-04' and FECHA_ACTUAL = '2024-03-20' and FECHA_FINAL = "
                 "'2024-03-18'")),
             1);
    // Employee 13 still has one row: the order-7 assignment it already had.
    QCOMPARE(b.contar(QStringLiteral("select count(*) from HORARIOS_EMPLEADOS where ID_EMPLEADO = 13")), 1);
    QCOMPARE(
        b.contar(QStringLiteral("select count(*) from HORARIOS_EMPLEADOS where ID_EMPLEADO in (11, 12)")), 0);
}

// Employee 10 holds schedule 2 in order 1, so giving the department schedule 1 in order 1 must
// fail as a whole rather than skip that employee.
void TestHorariosReglas::departamentoConOrdenOcupadoNoAsignaANadie() {
    BaseAsistencia b;
    b.base.exec(QStringLiteral("insert into HORARIOS values (2, 'Otro', '2024-01-01', '2030-01-01', 1, 1)"));
    b.asignacion(10, 2, 1);
    try {
        TReglasHorarios(*b.datos).AsignarHorarioDepartamento(5, 1, 1, 1, QDate(2024, 3, 4),
                                                             QDate(2024, 3, 4));
        QFAIL("el departamento recibió el horario");
    } catch (const EHorarios& e) {
        QCOMPARE(e.Mensaje(), kOrdenRepetido);
    }
    // After the refusal schedule 1 has no assignment at all.
    QCOMPARE(b.contar(QStringLiteral("select count(*) from HORARIOS_EMPLEADOS where ID_HORARIO = 1")), 0);
}

QTEST_MAIN(TestHorariosReglas)
#include "tst_horariosreglas.moc"
