// The run-history window and the payments report window, driven as the operator drives them:
// choose a run and an employee in the grids, read the receipt and its totals, act from the pop-up
// menus answering their questions, and emit the report into its preview.
#include "core/udatos.h"
#include "payroll/uemisionpagosempleados.h"
#include "payroll/uhistoricoliquidaciones.h"
#include "platform/widgets/dateedit.h"
#include "tests/core/ventanasprueba.h"
#include "tests/payroll/historicoprueba.h"
#include "tests/support/diahoy.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace historico;

namespace {

// Collects the display text of one column for every row of the grid's model, top to bottom; a
// model with no rows gives an empty list.
QStringList Columna(QTableView* grilla, int columna) {
    QStringList textos;
    for (int fila = 0; fila < grilla->model()->rowCount(); ++fila)
        textos << grilla->model()->index(fila, columna).data().toString();
    return textos;
}

// Moves the current row and then emits clicked, because setCurrentIndex alone never emits that
// signal; together the two steps stand in for a mouse selection of the row's first cell.
void Elegir(QTableView* grilla, int fila) {
    const QModelIndex indice = grilla->model()->index(fila, 0);
    grilla->setCurrentIndex(indice);
    emit grilla->clicked(indice);
}

} // namespace

// Each slot gets a fresh database, message-box responder and history window from init, and cleanup
// tears them down, so no test sees another's writes or filters.
class TestHistoricoVentana : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void muestraLasCerradasSusEmpleadosYElRecibo();
    void filtrarPorFechaDePago();
    void sinElFiltroDeOtraVentana();
    void unReciboALaVez_data();
    void unReciboALaVez();
    void elReciboTieneLaAlturaDeLaVentana();
    void reactivarDesdeElMenu_data();
    void reactivarDesdeElMenu();
    void unaLiquidacionAnteriorNoSeElimina();
    void eliminarReciboDesdeElMenu();
    void emitirElReporteDePagos();
    void emitirSinEmpleados();

private:
    // Looks the control up by object name anywhere under the window; qFatal aborts the whole run
    // on a missing name, so a renamed control stops the tests at once instead of dereferencing
    // null.
    template <typename T> T* Control(const char* nombre) {
        T* control = ventana_->findChild<T*>(QString::fromLatin1(nombre));
        if (control == nullptr)
            qFatal("no control %s", nombre);
        return control;
    }
    QStringList Totales();
    // The lines shown all belong to the highlighted employee and the chosen run.
    bool ReciboDelResaltado();

    // The test database and its data module; the window is built over base_->datos, so base_ must
    // outlive ventana_.
    std::unique_ptr<BaseLiquidacion> base_;
    std::unique_ptr<TfrmHistoricoLiquidaciones> ventana_;
    // Answers every message box with its current answer (Yes from init) and records what was
    // shown; vistas() empty means no box appeared.
    std::unique_ptr<RespuestaCajas> cajas_;
};

void TestHistoricoVentana::initTestCase() {
    // The C locale makes amounts read "5,000.00" and keeps the expected texts the same on any
    // machine.
    QLocale::setDefault(QLocale::c());
}

void TestHistoricoVentana::init() {
    base_ = std::make_unique<BaseLiquidacion>();
    Preparar(*base_);
    // The responder exists before the window is shown, so any box the window raises while loading
    // is answered instead of blocking.
    cajas_ = std::make_unique<RespuestaCajas>(QMessageBox::Yes);
    ventana_ = std::make_unique<TfrmHistoricoLiquidaciones>(*base_->datos);
    // A fixed size keeps the layout checks on column widths and viewport height repeatable.
    ventana_->resize(1000, 680);
    ventana_->show();
}

void TestHistoricoVentana::cleanup() {
    // Torn down in reverse order of creation: the window first, because it works on the data
    // module that base_ owns.
    ventana_.reset();
    cajas_.reset();
    base_.reset();
}

// The five total fields in a fixed order, ending with the total; every entry reads "0.00" while no
// receipt is shown.
QStringList TestHistoricoVentana::Totales() {
    QStringList textos;
    for (const char* nombre :
         {"edImpRemuneracion", "edImpNoRemunerativo", "edImpDescuento", "edImpAsignacion", "edImpTotal"})
        textos << Control<QLineEdit>(nombre)->text();
    return textos;
}

void TestHistoricoVentana::muestraLasCerradasSusEmpleadosYElRecibo() {
    auto* liquidaciones = Control<QTableView>("grdLiquidaciones");
    auto* empleados = Control<QTableView>("grdEmpleados");
    auto* recibo = Control<QTableView>("grdRecibo");
    // Only closed runs are listed here, and the receipt grid stays empty until an employee is
    // chosen.
    QCOMPARE(Columna(liquidaciones, 0),
             (QStringList{"Fecha de Pago : 29/02/2024", "Fecha de Pago : 31/03/2024"}));
    QCOMPARE(Columna(empleados, 0), (QStringList{"E10", "E11"}));
    QCOMPARE(recibo->model()->rowCount(), 0);
    QCOMPARE(Totales(), (QStringList{"0.00", "0.00", "0.00", "0.00", "0.00"}));

    Elegir(empleados, 0);
    QCOMPARE(Columna(recibo, 0), (QStringList{"10", "30", "EMB", "ASO"}));
    // The total is the first amount less the discount: 5,000.00 − 1,000.00 = 4,000.00.
    QCOMPARE(Totales(), (QStringList{"5,000.00", "0.00", "1,000.00", "0.00", "4,000.00"}));

    // Another run, then its employees: Luis's receipt of March.
    Elegir(liquidaciones, 1);
    QTest::mouseClick(Control<QPushButton>("btnAplicarFiltroPersonal"), Qt::LeftButton);
    Elegir(empleados, 1);
    QCOMPARE(Columna(recibo, 0), (QStringList{"10", "30"}));
    // Again the first amount less the discount: 4,500.00 − 450.00 = 4,050.00.
    QCOMPARE(Totales(), (QStringList{"4,500.00", "0.00", "450.00", "0.00", "4,050.00"}));
    // Browsing runs and employees must never raise a message box.
    QVERIFY(cajas_->vistas().isEmpty());
}

void TestHistoricoVentana::filtrarPorFechaDePago() {
    Control<widgets::DateEdit>("eddtFechaPgDesde")->setDate(QDate(2024, 3, 1));
    Control<widgets::DateEdit>("eddtFechaPgHasta")->setDate(QDate(2024, 3, 31));
    // Return in the upper date field applies the filter; only the run paid 31/03/2024 falls
    // between 1 and 31 March.
    QTest::keyClick(Control<widgets::DateEdit>("eddtFechaPgHasta"), Qt::Key_Return);
    QCOMPARE(Columna(Control<QTableView>("grdLiquidaciones"), 0), QStringList{"Fecha de Pago : 31/03/2024"});
    // The employees of that run, not narrowed by entry dates nobody typed.
    QCOMPARE(Columna(Control<QTableView>("grdEmpleados"), 1).size(), 2);
    QTest::mouseClick(Control<QPushButton>("btnVerTodoLiquidaciones"), Qt::LeftButton);
    QCOMPARE(Control<QTableView>("grdLiquidaciones")->model()->rowCount(), 2);
}

// "Horarios de Empleados" leaves the employee table filtered on one department when it closes: the
// history lists the employees of the run all the same, and "Ver todo" every active one.
void TestHistoricoVentana::sinElFiltroDeOtraVentana() {
    // The window is destroyed first so that the next one is built while the personnel table
    // carries the other window's filter.
    ventana_.reset();
    data::Table& personal = *base_->datos->ibtbPersonal;
    // The filter text is set while filtering is off and then switched on, the same order used both
    // times.
    personal.setFiltered(false);
    personal.setFilter(QStringLiteral("ID_DEPARTAMENTO = 99 and ID_EMPRESA = 1"));
    personal.setFiltered(true);
    ventana_ = std::make_unique<TfrmHistoricoLiquidaciones>(*base_->datos);
    ventana_->show();
    QCOMPARE(Columna(Control<QTableView>("grdEmpleados"), 0), (QStringList{"E10", "E11"}));
    personal.setFiltered(false);
    personal.setFilter(QStringLiteral("ID_DEPARTAMENTO = 99 and ID_EMPRESA = 1"));
    personal.setFiltered(true);
    QTest::mouseClick(Control<QPushButton>("btnVerTodoPersonal"), Qt::LeftButton);
    QCOMPARE(Columna(Control<QTableView>("grdEmpleados"), 0).size(), 2);
    QVERIFY(cajas_->vistas().isEmpty());
}

// False when no row is highlighted or the window has no selected employee; otherwise every receipt
// line must belong to both the chosen run and the highlighted employee. An empty line set passes
// the loop, and the final id comparison decides.
bool TestHistoricoVentana::ReciboDelResaltado() {
    data::Dataset& lineas = *base_->datos->dsHistoricoRecibos;
    const int liquidacion = ventana_->IdLiquidacionSeleccionada();
    auto* empleados = Control<QTableView>("grdEmpleados");
    const int resaltado = empleados->currentIndex().row();
    if (resaltado < 0 || ventana_->IdPersonalSeleccionado() == 0)
        return false;
    // Reads the employee id at the highlighted row's index in dsPersonal, which counts on the
    // dataset rows being in the grid's order.
    const int personal =
        base_->datos->dsPersonal
            ->value(resaltado, base_->datos->dsPersonal->columnIndex(QStringLiteral("ID_PERSONAL")))
            .toInt();
    for (int fila = 0; fila < lineas.rowCount(); ++fila) {
        if (lineas.value(fila, lineas.columnIndex(QStringLiteral("ID_PERSONAL"))).toInt() != personal ||
            lineas.value(fila, lineas.columnIndex(QStringLiteral("ID_LIQUIDACION"))).toInt() != liquidacion)
            return false;
    }
    return personal == ventana_->IdPersonalSeleccionado();
}

void TestHistoricoVentana::unReciboALaVez_data() {
    QTest::addColumn<QString>("accion");
    QTest::addColumn<QStringList>("deLuis"); // the lines of the second employee afterwards
    // Every action except choosing another run leaves February chosen, so the second employee's
    // February lines are expected.
    const QStringList febrero{"10", "20"};
    // Choosing the March run changes the second employee's lines to those of March.
    QTest::newRow("otra liquidación") << "grdLiquidaciones" << QStringList{"10", "30"};
    QTest::newRow("filtro de liquidaciones") << "btnAplicarFiltroLiquidaciones" << febrero;
    QTest::newRow("todas las liquidaciones") << "btnVerTodoLiquidaciones" << febrero;
    QTest::newRow("filtro de empleados") << "btnAplicarFiltroPersonal" << febrero;
    QTest::newRow("todos los empleados") << "btnVerTodoPersonal" << febrero;
    // The employee search of the payments report reads the same table object.
    QTest::newRow("otra ventana lee los empleados") << "ibtbPersonal" << febrero;
}

// After another run or another list, no receipt stands beside an employee it does not belong to:
// the lines and totals go until an employee is chosen, by the mouse or by the keys.
void TestHistoricoVentana::unReciboALaVez() {
    QFETCH(QString, accion);
    auto* empleados = Control<QTableView>("grdEmpleados");
    auto* recibo = Control<QTableView>("grdRecibo");
    // A date range covering both runs keeps both runs listed after the filter buttons.
    Control<widgets::DateEdit>("eddtFechaPgDesde")->setDate(QDate(2024, 1, 1));
    Control<widgets::DateEdit>("eddtFechaPgHasta")->setDate(QDate(2024, 12, 31));
    Elegir(empleados, 0);
    // The first employee's February receipt has four lines, checked before the action so that the
    // clearing is seen.
    QCOMPARE(recibo->model()->rowCount(), 4);

    // Only the current index moves here and no clicked signal is sent: a change of run alone must
    // clear the receipt.
    if (accion == QLatin1String("grdLiquidaciones"))
        Control<QTableView>("grdLiquidaciones")
            ->setCurrentIndex(Control<QTableView>("grdLiquidaciones")->model()->index(1, 0));
    else if (accion == QLatin1String("ibtbPersonal"))
        base_->datos->ibtbPersonal->setStatement(
            QStringLiteral("select * from PERSONAL where ID_EMPRESA = 1 order by NOMBRES"));
    else
        QTest::mouseClick(Control<QPushButton>(qPrintable(accion)), Qt::LeftButton);
    QCOMPARE(recibo->model()->rowCount(), 0);
    QCOMPARE(Totales(), (QStringList{"0.00", "0.00", "0.00", "0.00", "0.00"}));
    // The employee list is unchanged; only the receipt and the totals go.
    QCOMPARE(Columna(empleados, 0), (QStringList{"E10", "E11"}));

    // A click on the employee highlighted shows his receipt.
    emit empleados->clicked(empleados->currentIndex());
    QVERIFY(recibo->model()->rowCount() > 0);
    QVERIFY(ReciboDelResaltado());
    // The keys choose the next one, and his receipt follows.
    QTest::keyClick(empleados, Qt::Key_Down);
    QCOMPARE(empleados->currentIndex().row(), 1);
    QTEST(Columna(recibo, 0), "deLuis");
    QVERIFY(ReciboDelResaltado());
    QVERIFY(Totales().at(0) != QLatin1String("0.00"));
    QVERIFY(cajas_->vistas().isEmpty());
}

void TestHistoricoVentana::elReciboTieneLaAlturaDeLaVentana() {
    const QString concepto = QStringLiteral("Salario ordinario con horas extra y feriados");
    // Gives line "10" of employee 10 in run 5 a concept long enough to test the column width.
    EscribirLineas(*base_, historico::Febrero,
                   QStringLiteral("update RECIBOS set CONCEPTO = :concepto where ID_LIQUIDACION = 5 and "
                                  "ID_PERSONAL = 10 and ITEM = '10'"),
                   {{QStringLiteral("concepto"), concepto}});
    // Column widths and viewport height are settled only after the window is exposed and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
    auto* recibo = Control<QTableView>("grdRecibo");
    Elegir(Control<QTableView>("grdEmpleados"), 0);
    QCOMPARE(Columna(recibo, 1).first(), concepto);
    // The concept as wide as its text; the last amount column, empty here, no wider than its
    // caption, not stretched over the room left.
    QVERIFY2(recibo->columnWidth(1) >= recibo->fontMetrics().horizontalAdvance(concepto),
             qPrintable(QString::number(recibo->columnWidth(1))));
    QCOMPARE(Columna(recibo, 7), (QStringList{"", "", "", ""}));
    // Column 7 holds no text here, so its width must equal the header's size hint and not absorb
    // the spare width.
    QCOMPARE(recibo->columnWidth(7), recibo->horizontalHeader()->sectionSizeHint(7));
    // Most of the window's height for the lines: a long receipt is read without scrolling.
    QVERIFY2(recibo->viewport()->height() >= 15 * recibo->verticalHeader()->defaultSectionSize(),
             qPrintable(QString::number(recibo->viewport()->height())));
}

// The question warns of the empty active run that goes; a refusal is told without asking.
void TestHistoricoVentana::reactivarDesdeElMenu_data() {
    // The rows cover an empty active run answered Yes and No, and an active run with lines, where
    // no question is asked, so the answer is never used.
    QTest::addColumn<bool>("vacia"); // the active run has no receipt lines
    QTest::addColumn<bool>("si");
    QTest::newRow("yes") << true << true;
    QTest::newRow("no") << true << false;
    QTest::newRow("the active run has lines") << false << true;
}

void TestHistoricoVentana::reactivarDesdeElMenu() {
    QFETCH(bool, vacia);
    QFETCH(bool, si);
    // Deleting the receipt lines of run 102 leaves the active run empty, the only case in which
    // reactivating is offered.
    if (vacia)
        base_->base.exec(QStringLiteral("delete from RECIBOS where ID_LIQUIDACION = 102"));
    cajas_->responder(si ? QMessageBox::Yes : QMessageBox::No);
    // A dump of the whole database before the action proves that a refusal or a No changes
    // nothing.
    const QStringList antes = VolcadoCompleto(base_->base);
    Elegir(Control<QTableView>("grdLiquidaciones"), 1);
    Control<QAction>("mnuItReactivarLiquidacion")->trigger();

    if (!vacia) {
        // The refusal is a single box; it is not preceded by a question.
        QCOMPARE(cajas_->vistas().size(), 1);
        QVERIFY2(cajas_->vistas().at(0).texto.startsWith("No se puede reactivar la liquidación Pago Mensual "
                                                         "MARZO 2024 mientras la liquidación activa"),
                 qPrintable(cajas_->vistas().at(0).texto));
        QCOMPARE(VolcadoCompleto(base_->base), antes);
        return;
    }
    QStringList textos{QStringLiteral("La liquidación activa Pago Mensual ABRIL 2024 no tiene recibos y se "
                                      "eliminará.\n\n¿Esta seguro que desea reactivar la liquidación "
                                      "seleccionada?")};
    // After a No only the question was shown.
    if (!si) {
        QCOMPARE(cajas_->textos(), textos);
        QCOMPARE(VolcadoCompleto(base_->base), antes);
        return;
    }
    textos << QStringLiteral(
        "Proceso realizado con exito!!!\n\nSe eliminó la liquidación activa Pago Mensual "
        "ABRIL 2024, que no tenía recibos.");
    QCOMPARE(cajas_->textos(), textos);
    // After a Yes the March run is active again, so the closed list keeps only February and the
    // receipt is cleared.
    QCOMPARE(base_->datos->TraerLiquidacionActiva(), Marzo);
    QCOMPARE(Columna(Control<QTableView>("grdLiquidaciones"), 0),
             (QStringList{"Fecha de Pago : 29/02/2024"}));
    // Every employee of the company now, and no receipt.
    QCOMPARE(Columna(Control<QTableView>("grdEmpleados"), 0), (QStringList{"E10", "E11"}));
    QCOMPARE(Control<QTableView>("grdRecibo")->model()->rowCount(), 0);
}

void TestHistoricoVentana::unaLiquidacionAnteriorNoSeElimina() {
    const QStringList antes = VolcadoCompleto(base_->base);
    // Row 0 is February, which is not the latest closed run, so deleting it is refused with a
    // warning and both runs stay.
    Elegir(Control<QTableView>("grdLiquidaciones"), 0);
    Control<QAction>("mnuItEliminarLiquidacion")->trigger();
    QCOMPARE(cajas_->vistas().size(), 1);
    QVERIFY(cajas_->vistas().at(0).texto.startsWith("Solo se puede eliminar la última liquidación cerrada"));
    QCOMPARE(cajas_->vistas().at(0).titulo, "Atención");
    QCOMPARE(VolcadoCompleto(base_->base), antes);
    QCOMPARE(Control<QTableView>("grdLiquidaciones")->model()->rowCount(), 2);
}

void TestHistoricoVentana::eliminarReciboDesdeElMenu() {
    // The March run is chosen, the employee filter is applied and the second employee is picked
    // before his receipt is deleted.
    Elegir(Control<QTableView>("grdLiquidaciones"), 1);
    QTest::mouseClick(Control<QPushButton>("btnAplicarFiltroPersonal"), Qt::LeftButton);
    Elegir(Control<QTableView>("grdEmpleados"), 1);
    Control<QAction>("mnuItEliminarRecibo")->trigger();
    QCOMPARE(cajas_->textos(),
             (QStringList{"¿Esta seguro que desea eliminar el recibo del empleado seleccionado?",
                          "Proceso realizado con exito!!!"}));
    // The question and the success message both appeared, and only employee 10 keeps lines in run
    // 101.
    QCOMPARE(Volcado(base_->base, "select ID_PERSONAL from RECIBOS where ID_LIQUIDACION = 101 group by 1"),
             QStringList{"10"});
}

void TestHistoricoVentana::emitirElReporteDePagos() {
    // The report layout is copied into the test folder's reportes directory, where the report
    // window reads it.
    QDir(base_->carpeta.path()).mkdir(QStringLiteral("reportes"));
    QVERIFY(QFile::copy(testsupport::sourcePath(QStringLiteral("reportes/reportePagosEmpleado.lrf")),
                        base_->carpeta.filePath("reportes/reportePagosEmpleado.lrf")));
    TfrmEmisionPagosEmpleados reporte(*base_->datos, ventana_.get());
    reporte.show();
    // The selected ids are set directly instead of through the employee search; the dates cover
    // both runs.
    reporte.IdsEmpleadosSeleccionados = {Ana, Luis};
    reporte.findChild<widgets::DateEdit*>("eddtFechaDesde")->setDate(QDate(2024, 2, 1));
    reporte.findChild<widgets::DateEdit*>("eddtFechaHasta")->setDate(QDate(2024, 3, 31));

    int paginas = 0;
    int filasEnPantalla = 0;
    QStringList acciones;
    // The progress window comes first; the preview after it.
    QTimer reloj;
    // The click on btnEmitir does not return while the preview is modal, so this timer is the only
    // code that runs then. It skips the progress window, stops itself on the first visible
    // preview, reads its pages, actions and the detail rows, and rejects the preview so the click
    // returns.
    connect(&reloj, &QTimer::timeout, this, [&] {
        auto* vista = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (vista == nullptr || !vista->isVisible())
            return;
        reloj.stop();
        auto* hojas = vista->findChild<QPrintPreviewWidget*>();
        hojas->updatePreview();
        paginas = hojas->pageCount();
        for (const char* nombre : {"accionAbrir", "accionGuardar", "accionBuscar"})
            if (vista->findChild<QAction*>(QString::fromLatin1(nombre)) != nullptr)
                acciones << QString::fromLatin1(nombre);
        filasEnPantalla = base_->datos->vtDetalleReporteGeneralPagos.rowCount();
        vista->reject();
    });
    // The timer polls every 10 ms.
    reloj.start(10);
    QTest::mouseClick(reporte.findChild<QPushButton*>("btnEmitir"), Qt::LeftButton);

    QCOMPARE(paginas, 1);
    // The tables are full while the report is on screen: three concepts of each employee, and
    // none of Ana's garnishment and association lines.
    QCOMPARE(filasEnPantalla, 6);
    QCOMPARE(acciones, (QStringList{"accionAbrir", "accionGuardar", "accionBuscar"}));
    QVERIFY(cajas_->vistas().isEmpty());
    // Both report tables are emptied once the preview closes.
    QCOMPARE(base_->datos->vTabla1.rowCount(), 0);
    QCOMPARE(base_->datos->vtDetalleReporteGeneralPagos.rowCount(), 0);
}

void TestHistoricoVentana::emitirSinEmpleados() {
    // DiaDeHoy fixes the reference day against which VERIFICAR_HOY checks the default start date.
    const DiaDeHoy hoy;
    TfrmEmisionPagosEmpleados reporte(*base_->datos, ventana_.get());
    reporte.show();
    QCOMPARE(reporte.findChild<QLineEdit*>("edNombreEmpleado")->text(), "Elija un Empleado...");
    VERIFICAR_HOY(hoy, reporte.findChild<widgets::DateEdit*>("eddtFechaDesde")->date());
    // Emitting with no employee chosen shows one information box and nothing else.
    QTest::mouseClick(reporte.findChild<QPushButton*>("btnEmitir"), Qt::LeftButton);
    QCOMPARE(cajas_->textos(), QStringList{"No hay empleados seleccionados"});
    QCOMPARE(cajas_->vistas().at(0).icono, QMessageBox::Information);
}

// QTEST_MAIN builds a full application object, which the widgets and the print preview need.
QTEST_MAIN(TestHistoricoVentana)
#include "tst_historico_ventana.moc"
