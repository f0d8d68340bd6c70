// The shift-periods, schedules and add-periods windows driven as the operator does it: what is
// stored, what is refused and said, and what a window never lets slip into another row.
#include "companies/horariosreglas.h"
#include "companies/registro_asistencia.h"
#include "companies/uagregarperiodos.h"
#include "companies/uhorarios.h"
#include "companies/uperiodos.h"
#include "core/uprincipal.h"
#include "platform/widgets/captionbar.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/timeedit.h"
#include "tests/companies/baseasistencia.h"
#include "tests/personnel/teclado.h"
#include "tests/support/lugares.h"

#include <QAction>

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>

namespace {

// Clears the named line edit by selecting all and deleting, then enters texto through Teclear, so
// the new text replaces the old. An empty texto leaves the field empty.
void escribir(QWidget* ventana, const char* campo, const QString& texto) {
    auto* edicion = control<QLineEdit>(ventana, campo);
    edicion->selectAll();
    edicion->del();
    Teclear(edicion, texto);
}

// The messages as the clerk reads them.
const QString kPeriodoEnUso =
    QStringLiteral("El periodo está asignado a uno o más horarios; quítelo de ellos antes de eliminarlo.");
// Shown by the add-periods window when there is no period to choose.
const QString kSinPeriodos = QStringLiteral("No hay periodos para aplicar. Agregue primero un periodo.");

} // namespace

// Each test opens a window on a BaseAsistencia's data module. RespuestaCajas records every message
// box shown (texts, icon, flags and frames) and answers it, so a test can check that none or
// exactly these boxes appeared.
class TestPeriodosHorarios : public QObject {
    Q_OBJECT
private slots:
    void abrenDesdeElMenu_data();
    void abrenDesdeElMenu();
    void agregarPeriodo();
    void horasDeLaFilaActualYPanelBloqueado();
    void periodoInvalidoQuedaPendiente();
    void minutosTecleadosExactosORechazados_data();
    void minutosTecleadosExactosORechazados();
    void periodoRechazado_data();
    void periodoRechazado();
    void periodoEnUsoNoSeElimina();
    void cerrarDescartaLaEdicion();
    void nuevoHorario();
    void horarioInvalidoSeInforma();
    void turnoPartidoGuardadoListadoYBorrado();
    void agregarPeriodosConListaPropia();
    void agregarPeriodosSinPeriodos();
    void agregarPeriodoQueSeSuperpone();
    void eliminarHorario();
    void eliminarHorarioSinEmpleados();
    void camposQuietosAlEditar_data();
    void camposQuietosAlEditar();
};

// Each row gives the menu item, the class of the window it must open and that window's title.
void TestPeriodosHorarios::abrenDesdeElMenu_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("clase");
    QTest::addColumn<QString>("titulo");
    QTest::newRow("periodos") << "mnuItPeriodos"
                              << "TfrmPeriodos"
                              << "Periodos";
    QTest::newRow("horarios") << "mnuItHorarios"
                              << "TfrmHorarios"
                              << "Gestión de Horarios";
    QTest::newRow("horarios de empleados") << "mnuItHorariosEmpleados"
                                           << "TfrmHorariosEmpleados"
                                           << "Horarios de Empleados";
    QTest::newRow("dias festivos") << "mnuItDiasFestivos"
                                   << "TfrmDiasFestivos"
                                   << "Dias Festivos";
}

void TestPeriodosHorarios::abrenDesdeElMenu() {
    QFETCH(QString, item);
    QFETCH(QString, clase);
    QFETCH(QString, titulo);
    RespuestaCajas cajas;
    ProgramaPrueba prueba;
    QVERIFY(prueba.iniciar());
    TfrmPrincipal& principal = *prueba.programa->principal;
    RegistrarVentanasControlAsistencia(principal);
    principal.show();
    principal.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&principal));
    principal.ItemMenu(item)->trigger();
    // The window opened is looked up among the main window's visible top-level children by class
    // name; if more than one matches, the last one wins.
    QWidget* abierta = nullptr;
    for (QWidget* v : principal.findChildren<QWidget*>())
        if (v->isWindow() && v->isVisible() && QString::fromLatin1(v->metaObject()->className()) == clase)
            abierta = v;
    QVERIFY(abierta != nullptr);
    QCOMPARE(abierta->windowTitle(), titulo);
    // Opening the window raised no message box.
    QVERIFY(cajas.vistas().isEmpty());
    // A window of the main window's, which the window manager keeps above it when the clerk
    // clicks there; it draws its own caption, with no border icons.
    QCOMPARE(abierta->windowType(), Qt::Dialog);
    QCOMPARE(abierta->windowHandle()->transientParent(), principal.windowHandle());
    QVERIFY(widgets::captionBar(abierta) != nullptr);
    QVERIFY(abierta->windowFlags().testFlag(Qt::FramelessWindowHint));
    // It opens over the main window and whole on the screen, not wherever the window manager puts
    // it; a window wider than the screen starts at its left edge.
    const QRect libre = abierta->screen()->availableGeometry();
    const QRect marco = abierta->frameGeometry();
    // The vertical centres may differ by 2 pixels at most, while the horizontal check depends on
    // whether the frame fits the available width.
    QVERIFY(qAbs(marco.center().y() - principal.frameGeometry().center().y()) <= 2);
    QVERIFY(libre.top() <= marco.top() && marco.bottom() <= libre.bottom());
    if (marco.width() <= libre.width())
        QVERIFY(libre.left() <= marco.left() && marco.right() <= libre.right());
    else
        QCOMPARE(marco.left(), libre.left());
}

// While a new period is edited the detail panel is enabled and the grid disabled. Accepting stores
// the times and 0 for both tolerances, then locks the panel and hides Aceptar again.
void TestPeriodosHorarios::agregarPeriodo() {
    BaseAsistencia b;
    RespuestaCajas cajas;
    TfrmPeriodos v(*b.datos);
    v.show();
    clic(&v, "btnAgregarPeriodo");
    QVERIFY(control<QFrame>(&v, "pnlInformacionPeriodo")->isEnabled());
    QVERIFY(!control<QTableView>(&v, "grdPeriodos")->isEnabled());
    escribir(&v, "edDescripcion", QStringLiteral("Noche"));
    control<widgets::TimeEdit>(&v, "edtmHoraEntrada")->setTime(QTime(8, 0));
    control<widgets::TimeEdit>(&v, "edtmHoraSalida")->setTime(QTime(17, 0));
    clic(&v, "btnAceptar");
    QVERIFY(cajas.vistas().isEmpty());
    QCOMPARE(b.leer(QStringLiteral("select HORA_ENTRADA from PERIODOS where DESCRIPCION = 'Noche'")).toTime(),
             QTime(8, 0));
    QCOMPARE(b.leer(QStringLiteral("select HORA_SALIDA from PERIODOS where DESCRIPCION = 'Noche'")).toTime(),
             QTime(17, 0));
    // contar reads the summed tolerances as one number, and 0 means both were stored as 0.
    QCOMPARE(b.contar(QStringLiteral("select MINUTOS_TARDE + MINUTOS_TEMPRANO from PERIODOS "
                                     "where DESCRIPCION = 'Noche'")),
             0);
    QVERIFY(!control<QFrame>(&v, "pnlInformacionPeriodo")->isEnabled());
    QVERIFY(!control<QPushButton>(&v, "btnAceptar")->isVisible());
}

// Rows: 0 is Mañana 08:00-12:00 and 1 is Tarde 13:00-17:00.
void TestPeriodosHorarios::horasDeLaFilaActualYPanelBloqueado() {
    BaseAsistencia b;
    RespuestaCajas cajas;
    TfrmPeriodos v(*b.datos);
    v.show();
    auto* entrada = control<widgets::TimeEdit>(&v, "edtmHoraEntrada");
    auto* salida = control<widgets::TimeEdit>(&v, "edtmHoraSalida");
    QVERIFY(!control<QFrame>(&v, "pnlInformacionPeriodo")->isEnabled());
    // The panel is disabled yet still shows the hours of the current row.
    elegirFila(&v, "grdPeriodos", 1);
    QCOMPARE(entrada->time(), QTime(13, 0));
    QCOMPARE(salida->time(), QTime(17, 0));
    // Moved by the keyboard or by code, not only by a click on a cell.
    b.datos->ibtbPeriodos->first();
    QCOMPARE(entrada->time(), QTime(8, 0));
    QCOMPARE(salida->time(), QTime(12, 0));

    // A picker changed and then cancelled shows the stored time again, and the other row keeps its own.
    clic(&v, "btnEditarPeriodo");
    entrada->setTime(QTime(9, 30));
    clic(&v, "btnCancelar");
    QCOMPARE(entrada->time(), QTime(8, 0));
    // After the cancel, row 1 is edited and accepted unchanged. The 09:30 set on row 0 must reach
    // neither period 2 nor period 1.
    elegirFila(&v, "grdPeriodos", 1);
    clic(&v, "btnEditarPeriodo");
    clic(&v, "btnAceptar");
    QCOMPARE(b.leer(QStringLiteral("select HORA_ENTRADA from PERIODOS where ID_PERIODO = 2")).toTime(),
             QTime(13, 0));
    QCOMPARE(b.leer(QStringLiteral("select HORA_ENTRADA from PERIODOS where ID_PERIODO = 1")).toTime(),
             QTime(8, 0));
    QVERIFY(cajas.vistas().isEmpty());
}

void TestPeriodosHorarios::periodoInvalidoQuedaPendiente() {
    BaseAsistencia b;
    RespuestaCajas cajas;
    TfrmPeriodos v(*b.datos);
    v.show();
    clic(&v, "btnEditarPeriodo");
    // An emptied tolerance stays empty: it is refused naming it, never stored as 0 unasked.
    auto* tarde = control<QLineEdit>(&v, "edMinutosTarde");
    tarde->selectAll();
    tarde->del();
    salir(tarde);
    QCOMPARE(tarde->text(), QString());
    escribir(&v, "edDescripcion", QString());
    // The description is checked before the tolerance, so the first box names only the
    // description, and the period stays in edit with Aceptar shown.
    clic(&v, "btnAceptar");
    const QString verifique = QStringLiteral("Por favor verifique los datos a ingresar.\n\n");
    QCOMPARE(cajas.textos(),
             QStringList{verifique + QStringLiteral("El campo \"Descripción\" debe tener un valor.")});
    QVERIFY(b.datos->ibtbPeriodos->isEditing());
    QVERIFY(control<QPushButton>(&v, "btnAceptar")->isVisible());
    escribir(&v, "edDescripcion", QStringLiteral("Mañana corta"));
    // With the description filled in, the empty tolerance is the next refusal, and its field is
    // still empty afterwards.
    clic(&v, "btnAceptar");
    QCOMPARE(cajas.textos().last(),
             verifique + QStringLiteral("El campo \"Tarde Después De(Mins)\" debe tener un valor."));
    QCOMPARE(tarde->text(), QString());
    escribir(&v, "edMinutosTarde", QStringLiteral("0"));
    clic(&v, "btnAceptar");
    // Two boxes in all: storing with 0 raises none.
    QCOMPARE(cajas.vistas().size(), 2);
    // contar returns the single value read, here the stored tolerance.
    QCOMPARE(b.contar(QStringLiteral("select MINUTOS_TARDE from PERIODOS where ID_PERIODO = 1")), 0);
    QCOMPARE(b.leer(QStringLiteral("select DESCRIPCION from PERIODOS where ID_PERIODO = 1")).toString(),
             QStringLiteral("Mañana corta"));
}

// Minutes are whole: a typed comma is neither dropped ("1,5" stored as 15) nor rounded away.
void TestPeriodosHorarios::minutosTecleadosExactosORechazados_data() {
    // guardado is the value in the database afterwards; it stays 5, the tolerance already stored,
    // whenever the entry is refused.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QStringList>("mensajes"); // leaving the field, then accepting; none when stored
    QTest::addColumn<int>("guardado");
    const QString campo = QStringLiteral("\"Tarde Después De(Mins)\"");
    // The window's sentence, then the field's refusal.
    const QString verifique = QStringLiteral("Por favor verifique los datos a ingresar.\n\n");
    const QString coma = QStringLiteral("El valor \"1,5\" no es válido para el campo %1.").arg(campo);
    const QString fraccion = QStringLiteral("El campo %1 admite solo números enteros.").arg(campo);
    // In the C locale a comma makes the text no number at all. It is refused on leaving the field,
    // and again on accepting with the window's sentence before it.
    QTest::newRow("C: coma") << "C"
                             << "1,5" << QStringList{coma, verifique + coma} << 5;
    // Under es_CR the comma is the decimal separator, so 1,5 reads as a number but a fractional
    // one, and that is refused.
    QTest::newRow("es_CR: fracción") << "es_CR"
                                     << "1,5" << QStringList{fraccion, verifique + fraccion} << 5;
    // A negative value passes the leaving check and is refused only on accepting, for its range.
    QTest::newRow("es_CR: negativo")
        << "es_CR"
        << "-3"
        << QStringList{verifique + QStringLiteral("El campo %1 admite valores de 0 a 9999.").arg(campo)} << 5;
    // A whole number within range is stored with no box.
    QTest::newRow("es_CR: entero") << "es_CR"
                                   << "15" << QStringList() << 15;
}

void TestPeriodosHorarios::minutosTecleadosExactosORechazados() {
    QFETCH(QString, locale);
    QFETCH(QString, tecleado);
    QFETCH(QStringList, mensajes);
    QFETCH(int, guardado);
    // The previous default locale is kept and put back before any QCOMPARE. A failing comparison
    // returns from the test at once and would otherwise leave the locale changed for later rows.
    const QLocale antes;
    QLocale::setDefault(QLocale(locale));
    BaseAsistencia b;
    RespuestaCajas cajas;
    TfrmPeriodos v(*b.datos);
    v.show();
    clic(&v, "btnEditarPeriodo");
    escribir(&v, "edMinutosTarde", tecleado);
    salir(control<QLineEdit>(&v, "edMinutosTarde"));
    clic(&v, "btnAceptar");
    QLocale::setDefault(antes);
    QCOMPARE(cajas.textos(), mensajes);
    // The period stays in edit exactly when a box was shown, and the field keeps what was typed
    // either way.
    QCOMPARE(b.datos->ibtbPeriodos->isEditing(), !mensajes.isEmpty());
    QCOMPARE(control<QLineEdit>(&v, "edMinutosTarde")->text(), tecleado);
    QCOMPARE(b.contar(QStringLiteral("select MINUTOS_TARDE from PERIODOS where ID_PERIODO = 1")), guardado);
}

void TestPeriodosHorarios::periodoRechazado_data() {
    QTest::addColumn<QTime>("entrada");
    QTest::addColumn<QTime>("salida");
    QTest::addColumn<QString>("mensaje");
    // "Tarde" (13:00-17:00) and "Mañana" (08:00-12:00) share Monday in schedule "Oficina".
    QTest::newRow("entrada igual a la salida")
        << QTime(13, 0) << QTime(13, 0)
        << "La Hora Salida no puede ser igual a la Hora Entrada: el periodo no tendría duración.";
    // 11:30 starts before Mañana's 12:00 exit on Monday.
    QTest::newRow("se superpone con la mañana del lunes")
        << QTime(11, 30) << QTime(17, 0)
        << "Con esta Hora Entrada y Hora Salida el periodo se superpone el Lunes del horario \"Oficina\" con "
           "el "
           "periodo \"Mañana\" (08:00 a 12:00).";
}

// A period refused is not stored and stays pending, with the field to correct named.
void TestPeriodosHorarios::periodoRechazado() {
    QFETCH(QTime, entrada);
    QFETCH(QTime, salida);
    QFETCH(QString, mensaje);
    BaseAsistencia b;
    // Both periods are on Monday of schedule 1, so the hours of period 2 are weighed against those
    // of period 1.
    b.diaHorario(1, 0, 1);
    b.diaHorario(1, 0, 2);
    RespuestaCajas cajas;
    TfrmPeriodos v(*b.datos);
    v.show();
    elegirFila(&v, "grdPeriodos", 1);
    clic(&v, "btnEditarPeriodo");
    control<widgets::TimeEdit>(&v, "edtmHoraEntrada")->setTime(entrada);
    control<widgets::TimeEdit>(&v, "edtmHoraSalida")->setTime(salida);
    clic(&v, "btnAceptar");
    QCOMPARE(cajas.textos(), QStringList{mensaje});
    // Refusals show as Information boxes.
    QCOMPARE(cajas.vistas().first().icono, QMessageBox::Information);
    QVERIFY(b.datos->ibtbPeriodos->isEditing());
    QVERIFY(control<QPushButton>(&v, "btnAceptar")->isVisible());
    // Cancelling drops the refused times, so period 2 keeps 13:00.
    clic(&v, "btnCancelar");
    QCOMPARE(b.leer(QStringLiteral("select HORA_ENTRADA from PERIODOS where ID_PERIODO = 2")).toTime(),
             QTime(13, 0));
    // Times that fit are stored.
    clic(&v, "btnEditarPeriodo");
    // An entry of 12:00 meets Mañana's exit exactly and is stored without a box.
    control<widgets::TimeEdit>(&v, "edtmHoraEntrada")->setTime(QTime(12, 0));
    clic(&v, "btnAceptar");
    QCOMPARE(cajas.vistas().size(), 1);
    QCOMPARE(b.leer(QStringLiteral("select HORA_ENTRADA from PERIODOS where ID_PERIODO = 2")).toTime(),
             QTime(12, 0));
}

// Period 1, row 0, is on a schedule day; period 2, row 1, is not.
void TestPeriodosHorarios::periodoEnUsoNoSeElimina() {
    BaseAsistencia b;
    b.diaHorario(1, 0, 1);
    RespuestaCajas cajas;
    TfrmPeriodos v(*b.datos);
    v.show();
    elegirFila(&v, "grdPeriodos", 0);
    clic(&v, "btnBorrarPeriodo");
    QCOMPARE(cajas.textos(), QStringList{kPeriodoEnUso});
    QCOMPARE(b.contar(QStringLiteral("select count(*) from PERIODOS")), 2);
    elegirFila(&v, "grdPeriodos", 1);
    // Deleting the unused period raises no box, not even a question, and the grid drops to one
    // row.
    clic(&v, "btnBorrarPeriodo");
    QCOMPARE(cajas.vistas().size(), 1);
    QCOMPARE(b.contar(QStringLiteral("select count(*) from PERIODOS")), 1);
    QCOMPARE(control<QTableView>(&v, "grdPeriodos")->model()->rowCount(), 1);
}

// The window lives in its own scope, so it is closed and destroyed while a typed description is
// still pending.
void TestPeriodosHorarios::cerrarDescartaLaEdicion() {
    BaseAsistencia b;
    RespuestaCajas cajas;
    {
        TfrmPeriodos v(*b.datos);
        v.show();
        clic(&v, "btnEditarPeriodo");
        escribir(&v, "edDescripcion", QStringLiteral("Sin aceptar"));
        v.close();
    }
    QVERIFY(!b.datos->ibtbPeriodos->isEditing());
    // The dataset is moved and refreshed before the table is counted, and no period carries the
    // description that was never accepted.
    b.datos->ibtbPeriodos->last();
    b.datos->ibtbPeriodos->refresh();
    QCOMPARE(b.contar(QStringLiteral("select count(*) from PERIODOS where DESCRIPCION = 'Sin aceptar'")), 0);
}

// A new schedule starts with the dates 1/1/1900 and 1/1/2020 and with the add-period button
// hidden.
void TestPeriodosHorarios::nuevoHorario() {
    BaseAsistencia b;
    RespuestaCajas cajas;
    TfrmHorarios v(*b.datos);
    v.show();
    QVERIFY(!control<QFrame>(&v, "pnlInformarcionHorario")->isEnabled());
    clic(&v, "btnAgregarHorario");
    QCOMPARE(control<widgets::DateEdit>(&v, "eddtFechaInicio")->date(), QDate(1900, 1, 1));
    QCOMPARE(control<widgets::DateEdit>(&v, "eddtFechaFinaliza")->date(), QDate(2020, 1, 1));
    QVERIFY(!control<QPushButton>(&v, "btnAgregarPeriodo")->isVisible());
    // Left empty, the description stays empty and is refused naming it: nothing is put in its place.
    auto* descripcion = control<QLineEdit>(&v, "edDescripcion");
    salir(descripcion);
    QCOMPARE(descripcion->text(), QString());
    control<QComboBox>(&v, "cbbUnidadCiclos")->setCurrentIndex(1);
    clic(&v, "btnAceptar");
    // This window's box carries no opening "verifique" sentence, unlike the periods window.
    QCOMPARE(cajas.textos(), QStringList{QStringLiteral("El campo \"Descripción\" debe tener un valor.")});
    // So is an emptied cycle count, which a new schedule starts at 0.
    auto* ciclos = control<QLineEdit>(&v, "edCantidadCiclos");
    QCOMPARE(ciclos->text(), QStringLiteral("0"));
    escribir(&v, "edDescripcion", QStringLiteral("Nuevo Horario"));
    escribir(&v, "edCantidadCiclos", QString());
    // Emptied and then left, the cycle field stays empty rather than going back to 0.
    salir(ciclos);
    QCOMPARE(ciclos->text(), QString());
    clic(&v, "btnAceptar");
    QCOMPARE(cajas.textos().last(), QStringLiteral("El campo \"Cantidad Ciclos\" debe tener un valor."));
    escribir(&v, "edCantidadCiclos", QStringLiteral("0"));
    clic(&v, "btnAceptar");
    // Two refusals in all. The third accept stores the schedule with unit 1, from combo index 1,
    // and the default dates.
    QCOMPARE(cajas.vistas().size(), 2);
    QCOMPARE(
        b.contar(QStringLiteral("select count(*) from HORARIOS where DESCRIPCION = 'Nuevo Horario' and "
                                "NUMEROS_CICLOS = 0 and UNIDAD_CICLOS = 1 and FECHA_INICIO = '1900-01-01' "
                                "and FECHA_FINALIZA = '2020-01-01'")),
        1);
    QVERIFY(!control<QPushButton>(&v, "btnAceptar")->isVisible());
    QVERIFY(control<QPushButton>(&v, "btnAgregarHorario")->isEnabled());
}

// Accepting a blank new schedule raises one box and keeps the schedule in edit.
void TestPeriodosHorarios::horarioInvalidoSeInforma() {
    BaseAsistencia b;
    RespuestaCajas cajas;
    TfrmHorarios v(*b.datos);
    v.show();
    clic(&v, "btnAgregarHorario");
    clic(&v, "btnAceptar");
    QCOMPARE(cajas.vistas().size(), 1);
    QVERIFY(b.datos->ibtbHorarios->isEditing());
    // A description of blanks only is no description: refused naming the field.
    escribir(&v, "edDescripcion", QStringLiteral("   "));
    escribir(&v, "edCantidadCiclos", QStringLiteral("1"));
    clic(&v, "btnAceptar");
    QCOMPARE(cajas.textos().last(), QStringLiteral("El campo \"Descripción\" debe tener un valor."));
    QVERIFY(b.datos->ibtbHorarios->isEditing());
    clic(&v, "btnCancelar");
    // After the cancel only the fixture's own schedule is there.
    QCOMPARE(b.contar(QStringLiteral("select count(*) from HORARIOS")), 1);

    // A schedule that would end before it starts.
    clic(&v, "btnEditarHorario");
    // An end one day before the start is refused, and cancelling keeps the stored end of 1/1/2030.
    control<widgets::DateEdit>(&v, "eddtFechaInicio")->setDate(QDate(2024, 6, 1));
    control<widgets::DateEdit>(&v, "eddtFechaFinaliza")->setDate(QDate(2024, 5, 31));
    clic(&v, "btnAceptar");
    QCOMPARE(cajas.textos().last(),
             QStringLiteral("La Fecha Finaliza no puede ser anterior a la Fecha Inicio: el "
                            "horario terminaría antes de empezar."));
    QVERIFY(b.datos->ibtbHorarios->isEditing());
    clic(&v, "btnCancelar");
    QCOMPARE(b.leer(QStringLiteral("select FECHA_FINALIZA from HORARIOS where ID_HORARIO = 1")).toDate(),
             QDate(2030, 1, 1));
}

// The add-period button shows while the stored schedule is being edited.
void TestPeriodosHorarios::turnoPartidoGuardadoListadoYBorrado() {
    BaseAsistencia b;
    RespuestaCajas cajas;
    TfrmHorarios v(*b.datos);
    v.show();
    clic(&v, "btnEditarHorario");
    QVERIFY(control<QPushButton>(&v, "btnAgregarPeriodo")->isVisible());
    // Morning on Monday and Wednesday, afternoon on Monday; the morning once more on Monday.
    const std::pair<int, std::vector<const char*>> tandas[] = {
        {0, {"chkLunes", "chkMiercoles"}}, {1, {"chkLunes"}}, {0, {"chkLunes"}}};
    // Each batch opens the add window from the schedules window, picks a period row (0 Mañana, 1
    // Tarde) and its days, and accepts. The third batch repeats Monday's morning and must add
    // nothing.
    for (const auto& [periodo, dias] : tandas) {
        TfrmAgregarPeriodos* agregar = v.btnAgregarPeriodoClick();
        QVERIFY(agregar != nullptr);
        // Accepting deletes the add window, so a QPointer tracks it and QTRY_VERIFY waits until it
        // is gone before the next batch.
        QPointer<TfrmAgregarPeriodos> vigilada(agregar);
        elegirFila(agregar, "grdEleccionPeriodo", periodo);
        for (const char* dia : dias)
            control<QCheckBox>(agregar, dia)->setChecked(true);
        clic(agregar, "btnAceptar");
        QTRY_VERIFY(vigilada.isNull());
    }
    QVERIFY(cajas.vistas().isEmpty());
    // Three rows, not four: the repeated Monday morning was skipped without a box.
    QCOMPARE(b.diasHorario(1), 3);
    auto* detalle = control<QTableView>(&v, "grdDetalleHorario");
    QCOMPARE(detalle->model()->rowCount(), 3);
    QStringList lista;
    for (int fila = 0; fila < 3; ++fila)
        lista << detalle->model()->index(fila, 0).data().toString() + QLatin1Char('/') +
                     detalle->model()->index(fila, 1).data().toString() + QLatin1Char('/') +
                     detalle->model()->index(fila, 2).data().toString();
    // Rows are sorted before comparing, so the order of the detail grid is not asserted. Each
    // entry is period/day/entry time.
    lista.sort();
    QCOMPARE(lista,
             (QStringList{QStringLiteral("Mañana/Lunes/08:00"), QStringLiteral("Mañana/Miercoles/08:00"),
                          QStringLiteral("Tarde/Lunes/13:00")}));

    // Taking the afternoon off Monday leaves Monday's morning.
    for (int fila = 0; fila < 3; ++fila)
        if (detalle->model()->index(fila, 0).data().toString() == QStringLiteral("Tarde"))
            elegirFila(&v, "grdDetalleHorario", fila);
    // Only the selected pair goes, and Monday keeps period 1.
    clic(&v, "btnBorrarPeriodo");
    QCOMPARE(b.contar(QStringLiteral("select count(*) from DIAS_HORARIOS where DIA = 0 and ID_PERIODO = 1")),
             1);
    QCOMPARE(b.diasHorario(1), 2);
    QCOMPARE(detalle->model()->rowCount(), 2);
    // The edit is cancelled after the counts above have already shown the day removal in the
    // database.
    clic(&v, "btnCancelar");
}

// The add window is built directly for schedule 1 and keeps its own period list. Moving the data
// module's ibtbPeriodos to the first row after row 1 is chosen does not change which period is
// stored.
void TestPeriodosHorarios::agregarPeriodosConListaPropia() {
    BaseAsistencia b;
    RespuestaCajas cajas;
    TfrmAgregarPeriodos agregar(*b.datos);
    agregar.SetIdHorario(1);
    agregar.show();
    elegirFila(&agregar, "grdEleccionPeriodo", 1);
    // Others move the data module's list meanwhile.
    b.datos->ibtbPeriodos->first();
    control<QCheckBox>(&agregar, "chkDomingo")->setChecked(true);
    agregar.btnAceptarClick();
    QCOMPARE(b.contar(QStringLiteral("select count(*) from DIAS_HORARIOS where ID_HORARIO = 1 and DIA = 6 "
                                     "and ID_PERIODO = 2")),
             1);
    // Sunday, day 6, with period 2 is the schedule's only day.
    QCOMPARE(b.diasHorario(1), 1);
}

// With no period to choose, accepting is refused, the window stays open, and no day is added even
// though Monday is checked.
void TestPeriodosHorarios::agregarPeriodosSinPeriodos() {
    BaseAsistencia b;
    b.base.exec(QStringLiteral("delete from PERIODOS"));
    RespuestaCajas cajas;
    TfrmAgregarPeriodos agregar(*b.datos);
    agregar.SetIdHorario(1);
    agregar.show();
    control<QCheckBox>(&agregar, "chkLunes")->setChecked(true);
    clic(&agregar, "btnAceptar");
    QCOMPARE(cajas.textos(), QStringList{kSinPeriodos});
    QVERIFY(agregar.isVisible());
    QCOMPARE(b.diasHorario(1), 0);
}

// Row 2 of the picker is Larga, 11:00-14:00, which is added after the two fixture periods.
void TestPeriodosHorarios::agregarPeriodoQueSeSuperpone() {
    BaseAsistencia b;
    b.base.exec(QStringLiteral("insert into PERIODOS values (3, 'Larga', '11:00', '14:00', 0, 0)"));
    b.diaHorario(1, 0, 1);
    RespuestaCajas cajas;
    TfrmAgregarPeriodos agregar(*b.datos);
    agregar.SetIdHorario(1);
    agregar.show();
    elegirFila(&agregar, "grdEleccionPeriodo", 2);
    control<QCheckBox>(&agregar, "chkLunes")->setChecked(true);
    control<QCheckBox>(&agregar, "chkMartes")->setChecked(true);
    // Monday overlaps Mañana, so neither Monday nor Tuesday is added, and the schedule keeps its
    // one day.
    clic(&agregar, "btnAceptar");
    QCOMPARE(cajas.textos(),
             QStringList{QStringLiteral(
                 "El Lunes el horario ya tiene el periodo \"Mañana\" (08:00 a 12:00), que se "
                 "superpone con \"Larga\" (11:00 a 14:00). Elija otros días o quite aquel periodo.")});
    QCOMPARE(cajas.vistas().first().icono, QMessageBox::Information);
    // The box is a dialog of the program's own look (no minimise or maximise box of the window
    // manager's) and opens over the window it speaks for.
    const CajaVista& caja = cajas.vistas().first();
    QVERIFY(caja.banderas.testFlag(Qt::FramelessWindowHint));
    // The box's owner frame is the add window's, and the two centres are at most 2 pixels apart in
    // Manhattan length.
    QCOMPARE(caja.marcoDueno, agregar.frameGeometry());
    QVERIFY2((caja.marco.center() - caja.marcoDueno.center()).manhattanLength() <= 2,
             qPrintable(QStringLiteral("caja en %1,%2").arg(caja.marco.x()).arg(caja.marco.y())));
    QVERIFY(agregar.isVisible());
    QCOMPARE(b.diasHorario(1), 1);
}

// Employee 13 holds schedule 1 twice, in orders 1 and 2, and employee 10 once. The question
// therefore counts 2 employees though three rows exist.
void TestPeriodosHorarios::eliminarHorario() {
    BaseAsistencia b;
    b.diaHorario(1, 0, 1);
    b.diaHorario(1, 0, 2);
    b.asignacion(10, 1, 1);
    b.asignacion(13, 1, 1);
    b.asignacion(13, 1, 2);
    // Every box is answered No until responder changes the answer.
    RespuestaCajas cajas(QMessageBox::No);
    TfrmHorarios v(*b.datos);
    v.show();
    // Held by two employees: asked first; No keeps everything.
    const QString pregunta =
        QStringLiteral("El horario está asignado a 2 empleados: al eliminarlo se les quitará a "
                       "todos.\n¿Desea eliminarlo?");
    clic(&v, "btnBorrarHorario");
    QCOMPARE(cajas.textos(), QStringList{pregunta});
    QCOMPARE(b.contar(QStringLiteral("select count(*) from HORARIOS")), 1);
    QCOMPARE(b.contar(QStringLiteral("select count(*) from HORARIOS_EMPLEADOS")), 3);
    // Answered Yes, the schedule, its days and all three assignments go, and the grid empties.
    cajas.responder(QMessageBox::Yes);
    clic(&v, "btnBorrarHorario");
    QCOMPARE(cajas.textos(), (QStringList{pregunta, pregunta}));
    QCOMPARE(b.contar(QStringLiteral("select count(*) from HORARIOS")), 0);
    QCOMPARE(b.diasHorario(1), 0);
    QCOMPARE(b.contar(QStringLiteral("select count(*) from HORARIOS_EMPLEADOS")), 0);
    QCOMPARE(control<QTableView>(&v, "grdHorarios")->model()->rowCount(), 0);
    // With nothing listed the buttons do nothing.
    clic(&v, "btnEditarHorario");
    clic(&v, "btnBorrarHorario");
    // With no row listed, edit starts nothing and delete asks nothing, so there are still two
    // boxes.
    QVERIFY(!b.datos->ibtbHorarios->isEditing());
    QCOMPARE(cajas.vistas().size(), 2);
}

// A schedule held by no employee is deleted with no question.
void TestPeriodosHorarios::eliminarHorarioSinEmpleados() {
    BaseAsistencia b;
    b.diaHorario(1, 0, 1);
    RespuestaCajas cajas;
    TfrmHorarios v(*b.datos);
    v.show();
    clic(&v, "btnBorrarHorario");
    QVERIFY(cajas.vistas().isEmpty());
    QCOMPARE(b.contar(QStringLiteral("select count(*) from HORARIOS")), 0);
}

// Starting an edit shows the accept buttons; every field stays where the clerk saw it.
void TestPeriodosHorarios::camposQuietosAlEditar_data() {
    // periodos picks the periods window or the schedules window, and boton is the button that
    // starts the edit.
    QTest::addColumn<bool>("periodos");
    QTest::addColumn<QString>("boton");
    QTest::newRow("periodo nuevo") << true << "btnAgregarPeriodo";
    QTest::newRow("periodo modificado") << true << "btnEditarPeriodo";
    QTest::newRow("horario nuevo") << false << "btnAgregarHorario";
    QTest::newRow("horario modificado") << false << "btnEditarHorario";
}

void TestPeriodosHorarios::camposQuietosAlEditar() {
    QFETCH(bool, periodos);
    QFETCH(QString, boton);
    BaseAsistencia b;
    RespuestaCajas cajas;
    std::unique_ptr<QWidget> v;
    if (periodos)
        v = std::make_unique<TfrmPeriodos>(*b.datos);
    else
        v = std::make_unique<TfrmHorarios>(*b.datos);
    v->show();
    // The window is exposed first, so the fields have their final geometry before LugaresCampos
    // records it.
    QVERIFY(QTest::qWaitForWindowExposed(v.get()));
    const QMap<QString, QRect> antes = LugaresCampos(v.get());
    clic(v.get(), qPrintable(boton));
    QVERIFY(control<QPushButton>(v.get(), "btnAceptar")->isVisible());
    // The rectangle of every field once the edit has started must match the one recorded before.
    VERIFICAR_MISMOS_LUGARES(antes, LugaresCampos(v.get()));
    QVERIFY(cajas.vistas().isEmpty());
}

QTEST_MAIN(TestPeriodosHorarios)
#include "tst_periodoshorarios.moc"
