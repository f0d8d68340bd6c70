// The employee-schedules window with its assignment window, and the holidays window, driven as
// the operator does it on the active company's data.
#include "companies/horariosreglas.h"
#include "companies/uasignarhorariosempleado.h"
#include "companies/udiasfestivos.h"
#include "companies/uhorariosempleados.h"
#include "personnel/marcasreglas.h"
#include "platform/widgets/dateedit.h"
#include "tests/companies/baseasistencia.h"
#include "tests/support/diahoy.h"
#include "tests/support/lugares.h"

#include <QAction>
#include <QFocusEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>

namespace {

void elegirDepartamento(BaseAsistencia& b, int id) {
    QVERIFY(b.datos->ibtbDepartamentos->locate(QStringLiteral("ID_DEPARTAMENTOS"), id));
}

void elegirEmpleado(BaseAsistencia& b, int id) {
    QVERIFY(b.datos->ibtbPersonal->locate(QStringLiteral("ID_PERSONAL"), id));
}

// The message as the clerk reads it.
const QString kSinEmpresa =
    QStringLiteral("No hay una empresa activa: active una empresa antes de agregar días festivos.");

// The assignment window opened for Ana from the employee-schedules window.
QPointer<TfrmAsignacionHorariosEmpleados> AsignarAAna(BaseAsistencia& b, TfrmHorariosEmpleados& v) {
    v.show();
    elegirDepartamento(b, 5);
    elegirEmpleado(b, 10);
    return v.btnAsigHorarioClick();
}

} // namespace

class TestHorariosEmpleados : public QObject {
    Q_OBJECT
private slots:
    // Dates are typed and shown the way a clerk's machine writes them.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::CostaRica)); }
    void empleadosDeLaEmpresaActiva();
    void asignarAlEmpleadoElegidoAlAbrir();
    void fechaInicioSeVeEntera_data();
    void fechaInicioSeVeEntera();
    void asignacionConInicioPasadoJuzgaLasMarcas();
    void ordenRepetidoDejaLaVentanaAbierta();
    void sinEmpleadoNoSeAsigna();
    void asignarADepartamento();
    void desasignar();
    void ordenSoloDigitos();
    void festivosDeLaEmpresaActiva();
    void festivoTecleadoEntre1900y2100_data();
    void festivoTecleadoEntre1900y2100();
    void festivoSinEmpresaActiva();
    void festivoInvalidoYListaVacia();
    void festivoRepetidoSeRechaza();
    void festivoCamposQuietosAlEditar();
};

void TestHorariosEmpleados::empleadosDeLaEmpresaActiva() {
    BaseAsistencia b;
    b.asignacion(10, 1, 4);
    // A schedule without cycles is assigned without an end.
    b.base.exec(
        QStringLiteral("insert into HORARIOS_EMPLEADOS (ID_EMPLEADO, ID_HORARIO, ORDEN, FECHA_INICIO, "
                       "FECHA_ACTUAL, FECHA_FINAL) values (10, 1, 5, '2025-01-01', '2025-01-01', null)"));
    RespuestaCajas cajas;
    TfrmHorariosEmpleados v(*b.datos);
    v.show();
    elegirDepartamento(b, 5);
    // The inactive Luis is listed; Mariana, of the other company, is not.
    QCOMPARE(columna(&v, "grdEmpleados", 0), (QStringList{QStringLiteral("E10"), QStringLiteral("E11")}));
    elegirEmpleado(b, 10);
    QCOMPARE(columna(&v, "grdHorariosAsignados", 0),
             (QStringList{QStringLiteral("Oficina"), QStringLiteral("Oficina")}));
    // The open end reads as an empty date field does.
    QCOMPARE(columna(&v, "grdHorariosAsignados", 2),
             (QStringList{QStringLiteral("31/12/2024"), QStringLiteral("Vacio")}));
    QCOMPARE(columna(&v, "grdHorariosAsignados", 3), (QStringList{QStringLiteral("4"), QStringLiteral("5")}));
    elegirEmpleado(b, 11);
    QCOMPARE(filas(&v, "grdHorariosAsignados"), 0);
    elegirDepartamento(b, 2);
    QCOMPARE(columna(&v, "grdEmpleados", 0), QStringList{QStringLiteral("E13")});
    QVERIFY(cajas.vistas().isEmpty());
}

void TestHorariosEmpleados::asignarAlEmpleadoElegidoAlAbrir() {
    BaseAsistencia b;
    RespuestaCajas cajas;
    TfrmHorariosEmpleados v(*b.datos);
    v.show();
    elegirDepartamento(b, 5);
    elegirEmpleado(b, 10);
    TfrmAsignacionHorariosEmpleados* asignar = v.btnAsigHorarioClick();
    QVERIFY(asignar != nullptr);
    QPointer<TfrmAsignacionHorariosEmpleados> vigilada(asignar);
    // It opens over the window that owns it, whole on the screen.
    QVERIFY(qAbs(asignar->frameGeometry().center().y() - v.frameGeometry().center().y()) <= 2);
    QVERIFY(asignar->screen()->availableGeometry().contains(asignar->frameGeometry()));
    QCOMPARE(control<QLineEdit>(asignar, "edOrden")->text(), QStringLiteral("0"));
    // Today unless the clerk says otherwise.
    const QDate inicio = control<widgets::DateEdit>(asignar, "eddtFechaInicio")->date();
    QVERIFY(qAbs(inicio.daysTo(QDate::currentDate())) <= 1);
    // The employee list moves on while the window is open.
    elegirEmpleado(b, 11);
    clic(asignar, "btnAceptar");
    QTRY_VERIFY(vigilada.isNull());
    QVERIFY(cajas.vistas().isEmpty());
    QCOMPARE(b.contar(QStringLiteral(
                          "select count(*) from HORARIOS_EMPLEADOS where ID_EMPLEADO = 10 and "
                          "ID_HORARIO = 1 and ORDEN = 0 and FECHA_INICIO = :inicio and FECHA_FINAL = :final"),
                      {{QStringLiteral("inicio"), inicio}, {QStringLiteral("final"), inicio.addDays(14)}}),
             1);
    QCOMPARE(b.contar(QStringLiteral("select count(*) from HORARIOS_EMPLEADOS")), 1);
    elegirEmpleado(b, 10);
    QCOMPARE(filas(&v, "grdHorariosAsignados"), 1);
}

void TestHorariosEmpleados::fechaInicioSeVeEntera_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("texto");
    QTest::newRow("es_CR") << "es_CR"
                           << "28/12/2026";
    QTest::newRow("en_US") << "en_US"
                           << "12/28/2026";
}

// The start date shows whole in its box, in the machine's order: a clerk reading "8/12/2026"
// would take it for another date.
void TestHorariosEmpleados::fechaInicioSeVeEntera() {
    QFETCH(QString, locale);
    QFETCH(QString, texto);
    const QLocale antes;
    QLocale::setDefault(QLocale(locale));
    BaseAsistencia b;
    RespuestaCajas cajas;
    TfrmHorariosEmpleados v(*b.datos);
    v.show();
    elegirDepartamento(b, 5);
    TfrmAsignacionHorariosEmpleados* asignar = v.btnAsigHorarioClick();
    QVERIFY(QTest::qWaitForWindowExposed(asignar));
    auto* inicio = control<widgets::DateEdit>(asignar, "eddtFechaInicio");
    inicio->setDate(QDate(2026, 12, 28));
    QLocale::setDefault(antes);
    QCOMPARE(inicio->text(), texto);
    // However narrow the window may be made: the row's buttons take their room, the date keeps its.
    asignar->resize(asignar->minimumSizeHint());
    QTRY_COMPARE(asignar->width(), asignar->minimumSizeHint().width());
    // The cursor moved from the first character to the last travels the whole text: nothing of it
    // was scrolled out of sight.
    inicio->setCursorPosition(0);
    inicio->repaint();
    const int primero = inicio->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    inicio->setCursorPosition(int(texto.size()));
    inicio->repaint();
    const int ultimo = inicio->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    QCOMPARE(ultimo - primero, inicio->fontMetrics().horizontalAdvance(texto));
    inicio->setCursorPosition(0);
    inicio->repaint();
    QCOMPARE(inicio->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x(), primero);
    asignar->close();
}

// A clock file of last month imported after the schedule is assigned: with the assignment starting
// back then, its marks are judged against the schedule, not left without one.
void TestHorariosEmpleados::asignacionConInicioPasadoJuzgaLasMarcas() {
    BaseAsistencia b;
    b.diaHorario(1, 0, 1); // Mondays, "Mañana" 08:00-12:00, 5 minutes late allowed
    RespuestaCajas cajas;
    TfrmHorariosEmpleados v(*b.datos);
    QPointer<TfrmAsignacionHorariosEmpleados> asignar = AsignarAAna(b, v);
    QVERIFY(asignar);
    auto* inicio = control<widgets::DateEdit>(asignar, "eddtFechaInicio");
    inicio->clearDate();
    clic(asignar, "btnAceptar");
    QCOMPARE(cajas.textos(), QStringList{QStringLiteral("Indique la Fecha Inicio de la asignación.")});
    QVERIFY(asignar);
    inicio->setDate(QDate(2024, 2, 1));
    clic(asignar, "btnAceptar");
    QTRY_VERIFY(asignar.isNull());

    db::Transaction t(b.base.connection(), TdmSueldos::OpcionesEscritura());
    marcas::TRegistroMarcas registro(t);
    const QDate lunes(2024, 2, 5);
    // Two weekly cycles from 1 February: the Monday of the 19th is past its end.
    QCOMPARE(int(registro.CalcularEstadoMarca(10, marcas::kEntrada, lunes, QTime(8, 30))),
             int(marcas::kEntradaTardia));
    QCOMPARE(int(registro.CalcularEstadoMarca(10, marcas::kEntrada, lunes, QTime(8, 4))),
             int(marcas::kEntradaTemprana));
    QCOMPARE(int(registro.CalcularEstadoMarca(10, marcas::kEntrada, QDate(2024, 1, 29), QTime(8, 30))),
             int(marcas::kEntradaTemprana));
    QCOMPARE(int(registro.CalcularEstadoMarca(10, marcas::kEntrada, QDate(2024, 2, 19), QTime(8, 30))),
             int(marcas::kEntradaTemprana));
}

void TestHorariosEmpleados::ordenRepetidoDejaLaVentanaAbierta() {
    BaseAsistencia b;
    b.asignacion(10, 1, 3);
    RespuestaCajas cajas;
    TfrmHorariosEmpleados v(*b.datos);
    QPointer<TfrmAsignacionHorariosEmpleados> asignar = AsignarAAna(b, v);
    QVERIFY(asignar);
    auto* orden = control<QLineEdit>(asignar, "edOrden");
    orden->setText(QStringLiteral("3"));
    clic(asignar, "btnAceptar");
    QCOMPARE(cajas.textos(),
             QStringList{QStringLiteral("Verificar la consistencia de el orden de los horarios.\n"
                                        "No pueden haber dos numeros de orden iguales.")});
    QVERIFY(asignar && asignar->isVisible());
    orden->setText(QStringLiteral("4"));
    clic(asignar, "btnAceptar");
    QTRY_VERIFY(asignar.isNull());
    QCOMPARE(b.contar(QStringLiteral("select count(*) from HORARIOS_EMPLEADOS where ID_EMPLEADO = 10")), 2);
    QCOMPARE(filas(&v, "grdHorariosAsignados"), 2);
}

void TestHorariosEmpleados::sinEmpleadoNoSeAsigna() {
    BaseAsistencia b;
    RespuestaCajas cajas;
    TfrmHorariosEmpleados v(*b.datos);
    v.show();
    elegirDepartamento(b, 1);
    QCOMPARE(filas(&v, "grdEmpleados"), 0);
    QVERIFY(v.btnAsigHorarioClick() == nullptr);
    QCOMPARE(cajas.vistas().size(), 1);
    QCOMPARE(b.contar(QStringLiteral("select count(*) from HORARIOS_EMPLEADOS")), 0);
}

void TestHorariosEmpleados::asignarADepartamento() {
    BaseAsistencia b;
    b.asignacion(11, 1, 0);
    RespuestaCajas cajas;
    TfrmHorariosEmpleados v(*b.datos);
    v.show();
    elegirDepartamento(b, 5);
    auto* menu = v.findChild<QAction*>(QStringLiteral("mnuItAgregarHorarioDep"));
    QVERIFY(menu != nullptr);
    QCOMPARE(menu->text(), QStringLiteral("Agregar Horario a Departamento"));
    menu->trigger();
    auto* asignar = v.findChild<TfrmAsignacionHorariosEmpleados*>();
    QVERIFY(asignar != nullptr);
    QCOMPARE(asignar->TipoAsignacion, quint8{2});
    QPointer<TfrmAsignacionHorariosEmpleados> vigilada(asignar);
    // Another department chosen meanwhile changes nothing.
    elegirDepartamento(b, 2);
    clic(asignar, "btnAceptar");
    QTRY_VERIFY(vigilada.isNull());
    // Ana gets it; Luis is inactive (and has it already), Mariana is of the other company.
    QCOMPARE(cajas.textos(),
             QStringList{QStringLiteral("Se asignó el horario a 1 empleado del departamento.")});
    QCOMPARE(b.contar(QStringLiteral("select count(*) from HORARIOS_EMPLEADOS where ID_HORARIO = 1")), 2);
    QCOMPARE(
        b.contar(QStringLiteral("select count(*) from HORARIOS_EMPLEADOS where ID_EMPLEADO in (10, 11)")), 2);
}

void TestHorariosEmpleados::desasignar() {
    BaseAsistencia b;
    b.base.exec(QStringLiteral("insert into HORARIOS values (2, 'Otro', '2024-01-01', '2030-01-01', 1, 1)"));
    b.asignacion(10, 1, 1);
    b.asignacion(10, 2, 2);
    RespuestaCajas cajas;
    TfrmHorariosEmpleados v(*b.datos);
    v.show();
    elegirDepartamento(b, 5);
    elegirEmpleado(b, 10);
    QCOMPARE(columna(&v, "grdHorariosAsignados", 0),
             (QStringList{QStringLiteral("Oficina"), QStringLiteral("Otro")}));
    auto* asignados = control<QTableView>(&v, "grdHorariosAsignados");
    asignados->setCurrentIndex(asignados->model()->index(1, 0));
    clic(&v, "btnDesasigHorario");
    QCOMPARE(columna(&v, "grdHorariosAsignados", 0), QStringList{QStringLiteral("Oficina")});
    QCOMPARE(b.contar(QStringLiteral("select count(*) from HORARIOS_EMPLEADOS where ID_HORARIO = 2")), 0);
    QVERIFY(cajas.vistas().isEmpty());
}

void TestHorariosEmpleados::ordenSoloDigitos() {
    // Every key typed stays, and leaving an emptied order puts nothing in its place: what is not a
    // whole number is refused on "Aceptar", naming the field.
    BaseAsistencia b;
    TfrmAsignacionHorariosEmpleados asignar(*b.datos);
    asignar.show();
    auto* orden = control<QLineEdit>(&asignar, "edOrden");
    orden->selectAll();
    QTest::keyClicks(orden, QStringLiteral("a1b2-"));
    QCOMPARE(orden->text(), QStringLiteral("a1b2-"));
    orden->clear();
    salir(orden);
    QCOMPARE(orden->text(), QString());
}

void TestHorariosEmpleados::festivosDeLaEmpresaActiva() {
    BaseAsistencia b;
    b.base.exec(QStringLiteral("insert into DIAS_FESTIVOS values (1, 2, 'De la otra', '2024-05-01')"));
    b.base.exec(QStringLiteral("set generator GEN_DIAS_FESTIVOS_ID to 1"));
    RespuestaCajas cajas;
    TfrmDiasFestivos v(*b.datos);
    v.show();
    QCOMPARE(filas(&v, "grdDiasFestivos"), 0);
    clic(&v, "btnAgregarDiaFestivo");
    QVERIFY(!control<QTableView>(&v, "grdDiasFestivos")->isEnabled());
    auto* fecha = control<widgets::DateEdit>(&v, "eddtFecha");
    QVERIFY(fecha->isEnabled());
    // The field takes the dates the save takes: 1900 to 2100.
    fecha->setDate(QDate(1899, 12, 31));
    QCOMPARE(fecha->date(), QDate(1900, 1, 1));
    // Years past 2015 are holidays too.
    fecha->setDate(QDate(2031, 9, 15));
    QTest::keyClicks(control<QLineEdit>(&v, "edDescripcion"), QStringLiteral("Independencia"));
    clic(&v, "btnAceptar");
    QVERIFY(cajas.vistas().isEmpty());
    QCOMPARE(
        b.contar(QStringLiteral("select ID_EMPRESA from DIAS_FESTIVOS where DESCRIPCION = 'Independencia' "
                                "and FECHA = '2031-09-15'")),
        1);
    QCOMPARE(columna(&v, "grdDiasFestivos", 0), QStringList{QStringLiteral("Independencia")});
    QVERIFY(control<QTableView>(&v, "grdDiasFestivos")->isEnabled());

    clic(&v, "btnEditarDiaFestivo");
    QCOMPARE(fecha->date(), QDate(2031, 9, 15));
    fecha->setDate(QDate(2031, 9, 14));
    clic(&v, "btnAceptar");
    QCOMPARE(b.contar(QStringLiteral("select count(*) from DIAS_FESTIVOS where ID_EMPRESA = 1 "
                                     "and FECHA = '2031-09-14'")),
             1);
    // A new holiday starts on today, not on the date of the one that was current.
    const DiaDeHoy hoy;
    clic(&v, "btnAgregarDiaFestivo");
    VERIFICAR_HOY(hoy, fecha->date());
    clic(&v, "btnCancelar");
    QCOMPARE(fecha->date(), QDate(2031, 9, 14));
    clic(&v, "btnBorrarDiaFestivo");
    QCOMPARE(b.contar(QStringLiteral("select count(*) from DIAS_FESTIVOS")), 1);
    QVERIFY(cajas.vistas().isEmpty());
}

// A holiday's date typed on machines set up three ways: the field takes 1900 to 2100, the range
// the save takes, and refuses a date outside it naming itself, in the order the machine writes
// dates; nothing reaches the save to be refused there by a column's name.
void TestHorariosEmpleados::festivoTecleadoEntre1900y2100_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QDate>("guardado"); // invalid when refused
    QTest::addColumn<QString>("mensaje");
    const QString fuera = QStringLiteral("\"Fecha\": La fecha debe estar entre el 01/01/1900 y el %1.");
    for (const char* locale : {"C", "es_CR"}) {
        const QString rango = fuera.arg(QLatin1String("31/12/2100"));
        QTest::addRow("%s: 01/01/1900", locale) << locale << "01/01/1900" << QDate(1900, 1, 1) << QString();
        QTest::addRow("%s: 15/06/1950", locale) << locale << "15/06/1950" << QDate(1950, 6, 15) << QString();
        QTest::addRow("%s: 31/12/2100", locale) << locale << "31/12/2100" << QDate(2100, 12, 31) << QString();
        QTest::addRow("%s: 31/12/1899", locale) << locale << "31/12/1899" << QDate() << rango;
        QTest::addRow("%s: 01/01/2101", locale) << locale << "01/01/2101" << QDate() << rango;
    }
    const QString rango = fuera.arg(QLatin1String("12/31/2100"));
    QTest::newRow("en_US: 01/01/1900") << "en_US"
                                       << "01/01/1900" << QDate(1900, 1, 1) << QString();
    QTest::newRow("en_US: 06/15/1950") << "en_US"
                                       << "06/15/1950" << QDate(1950, 6, 15) << QString();
    QTest::newRow("en_US: 12/31/2100") << "en_US"
                                       << "12/31/2100" << QDate(2100, 12, 31) << QString();
    QTest::newRow("en_US: 12/31/1899") << "en_US"
                                       << "12/31/1899" << QDate() << rango;
    QTest::newRow("en_US: 01/01/2101") << "en_US"
                                       << "01/01/2101" << QDate() << rango;
}

void TestHorariosEmpleados::festivoTecleadoEntre1900y2100() {
    QFETCH(QString, locale);
    QFETCH(QString, tecleado);
    QFETCH(QDate, guardado);
    QFETCH(QString, mensaje);
    const QLocale antes;
    QLocale::setDefault(QLocale(locale));
    const auto restaurar = qScopeGuard([&] { QLocale::setDefault(antes); });
    BaseAsistencia b;
    RespuestaCajas cajas;
    TfrmDiasFestivos v(*b.datos);
    v.show();
    clic(&v, "btnAgregarDiaFestivo");
    QTest::keyClicks(control<QLineEdit>(&v, "edDescripcion"), QStringLiteral("Feriado"));
    auto* fecha = control<widgets::DateEdit>(&v, "eddtFecha");
    fecha->selectAll();
    fecha->del();
    QTest::keyClicks(fecha, tecleado);
    clic(&v, "btnAceptar");
    QCOMPARE(cajas.textos(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
    QCOMPARE(
        b.leer(QStringLiteral("select max(FECHA) from DIAS_FESTIVOS where DESCRIPCION = 'Feriado'")).toDate(),
        guardado);
    // A refused date stays as typed, the holiday still being edited.
    QCOMPARE(control<QPushButton>(&v, "btnAceptar")->isVisible(), !mensaje.isEmpty());
    if (!mensaje.isEmpty())
        QCOMPARE(fecha->text(), tecleado);
}

void TestHorariosEmpleados::festivoSinEmpresaActiva() {
    BaseAsistencia b;
    b.base.exec(QStringLiteral("update EMPRESAS set EMPRESA_ACTIVA = 'N'"));
    RespuestaCajas cajas;
    TfrmDiasFestivos v(*b.datos);
    v.show();
    clic(&v, "btnAgregarDiaFestivo");
    QCOMPARE(cajas.textos(), QStringList{kSinEmpresa});
    QVERIFY(!b.datos->ibtbDiasFestivos->isEditing());
    QVERIFY(!control<QPushButton>(&v, "btnAceptar")->isVisible());
}

void TestHorariosEmpleados::festivoInvalidoYListaVacia() {
    BaseAsistencia b;
    RespuestaCajas cajas;
    TfrmDiasFestivos v(*b.datos);
    v.show();
    clic(&v, "btnEditarDiaFestivo");
    clic(&v, "btnBorrarDiaFestivo");
    QCOMPARE(cajas.textos(), (QStringList{QStringLiteral("No hay datos para editar"),
                                          QStringLiteral("No hay datos para borrar")}));
    clic(&v, "btnAgregarDiaFestivo");
    // An empty description, and one of blanks only, are refused naming the field.
    const QString sinDescripcion =
        QStringLiteral("Datos invalidos,revise sus datos he intentelo de nuevo\n\nEl campo \"Descripción\" "
                       "debe tener un valor.");
    clic(&v, "btnAceptar");
    QCOMPARE(cajas.textos().last(), sinDescripcion);
    QTest::keyClicks(control<QLineEdit>(&v, "edDescripcion"), QStringLiteral("   "));
    clic(&v, "btnAceptar");
    QCOMPARE(cajas.textos().size(), 4);
    QCOMPARE(cajas.textos().last(), sinDescripcion);
    QCOMPARE(cajas.vistas().last().icono, QMessageBox::Information);
    QVERIFY(b.datos->ibtbDiasFestivos->isEditing());
    v.close();
    QVERIFY(!b.datos->ibtbDiasFestivos->isEditing());
    QCOMPARE(b.contar(QStringLiteral("select count(*) from DIAS_FESTIVOS")), 0);
}

void TestHorariosEmpleados::festivoRepetidoSeRechaza() {
    BaseAsistencia b;
    b.base.exec(QStringLiteral("insert into DIAS_FESTIVOS values (1, 1, 'Navidad', '2024-12-25')"));
    b.base.exec(QStringLiteral("insert into DIAS_FESTIVOS values (2, 2, 'Navidad', '2024-12-26')"));
    b.base.exec(QStringLiteral("set generator GEN_DIAS_FESTIVOS_ID to 2"));
    RespuestaCajas cajas;
    TfrmDiasFestivos v(*b.datos);
    v.show();
    clic(&v, "btnAgregarDiaFestivo");
    QTest::keyClicks(control<QLineEdit>(&v, "edDescripcion"), QStringLiteral("Otra Navidad"));
    auto* fecha = control<widgets::DateEdit>(&v, "eddtFecha");
    fecha->setDate(QDate(2024, 12, 25));
    clic(&v, "btnAceptar");
    QCOMPARE(cajas.textos(),
             QStringList{QStringLiteral(
                 "La empresa ya tiene el día festivo \"Navidad\" en esa Fecha (25/12/2024).")});
    QCOMPARE(cajas.vistas().first().icono, QMessageBox::Information);
    QVERIFY(b.datos->ibtbDiasFestivos->isEditing());
    // Another date, even one of another company's holiday, is taken.
    fecha->setDate(QDate(2024, 12, 26));
    clic(&v, "btnAceptar");
    QCOMPARE(cajas.vistas().size(), 1);
    QCOMPARE(b.contar(QStringLiteral("select count(*) from DIAS_FESTIVOS where ID_EMPRESA = 1")), 2);
    // Changing the holiday itself without moving it is no repetition.
    elegirFila(&v, "grdDiasFestivos", 0);
    clic(&v, "btnEditarDiaFestivo");
    clic(&v, "btnAceptar");
    QCOMPARE(cajas.vistas().size(), 1);
    QVERIFY(!b.datos->ibtbDiasFestivos->isEditing());
}

// Starting an edit shows the accept buttons; every field stays where the clerk saw it.
void TestHorariosEmpleados::festivoCamposQuietosAlEditar() {
    BaseAsistencia b;
    RespuestaCajas cajas;
    TfrmDiasFestivos v(*b.datos);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    const QMap<QString, QRect> antes = LugaresCampos(&v);
    clic(&v, "btnAgregarDiaFestivo");
    QVERIFY(control<QPushButton>(&v, "btnAceptar")->isVisible());
    VERIFICAR_MISMOS_LUGARES(antes, LugaresCampos(&v));
    QVERIFY(cajas.vistas().isEmpty());
}

QTEST_MAIN(TestHorariosEmpleados)
#include "tst_horariosempleados.moc"
