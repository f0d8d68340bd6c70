// The garnishment and association status windows and their payment reports: which history rows
// a window lists for its employee and dates, changing (or not changing) the employee, the report
// window each opens, and the two reports as printed.
#include "core/esquema.h"
#include "core/udatos.h"
#include "core/uprincipal.h"
#include "payroll/pagoshistorico.h"
#include "payroll/registro_estadopagos.h"
#include "payroll/uEstadoAsociacionesSolidaristas.h"
#include "payroll/uemisionReportePagoEmbargo.h"
#include "payroll/uestadoembargos.h"
#include "payroll/ufrmEmisionPagosAsosiacion.h"
#include "personnel/ubuscadorempleado.h"
#include "personnel/useleccionempleado.h"
#include "platform/data/tablemodel.h"
#include "platform/widgets/dateedit.h"
#include "tests/payroll/estadopagosprueba.h"
#include "tests/support/diahoy.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>

namespace {

// Any tipo other than "embargos" opens the association window, so the data rows must spell
// "embargos" exactly or they test the other window. The window is shown before it is returned
// because the tests read its labels and grid and send it clicks and keys.
std::unique_ptr<TfrmEstadoPagos> abrirEstado(TdmSueldos& datos, const QString& tipo) {
    std::unique_ptr<TfrmEstadoPagos> ventana;
    if (tipo == QLatin1String("embargos"))
        ventana = std::make_unique<TfrmEstadoEmbargos>(datos);
    else
        ventana = std::make_unique<TfrmEstadoAsociacionesSolidaristas>(datos);
    ventana->resize(1000, 600);
    ventana->show();
    return ventana;
}

// Same choice as abrirEstado, for the report windows. Both derive from TfrmEmisionPagos, so the
// tests use their common members (edNombreEmpleado, IdsEmpleadosSeleccionados, the shared control
// names) without knowing which one they hold.
std::unique_ptr<TfrmEmisionPagos> abrirReporte(TdmSueldos& datos, const QString& tipo) {
    std::unique_ptr<TfrmEmisionPagos> ventana;
    if (tipo == QLatin1String("embargos"))
        ventana = std::make_unique<TfrmEmisionReportePagoEmbargo>(datos);
    else
        ventana = std::make_unique<TfrmEmisionPagosAsosiacion>(datos);
    ventana->show();
    return ventana;
}

// findChild searches the whole widget tree by objectName. A missing name aborts the run with
// qFatal and prints that name, so a renamed control fails at once instead of crashing later on a
// null pointer.
template <typename T> T* hijo(QWidget* ventana, const char* nombre) {
    T* control = ventana->findChild<T*>(QString::fromLatin1(nombre));
    if (control == nullptr)
        qFatal("No existe el control %s", nombre);
    return control;
}

// ID_LIQUIDACION of each row of the window's grid, top to bottom.
QList<int> liquidacionesListadas(QWidget* ventana) {
    // Both status windows name their grid "grdEstadoEmbargoGrid". The ids come from the dataset
    // behind the model, not from the cells, because the grid does not have to show ID_LIQUIDACION
    // (the garnishment titles leave it out). Model row i is read as dataset row i.
    auto* modelo =
        qobject_cast<data::TableModel*>(hijo<QTableView>(ventana, "grdEstadoEmbargoGrid")->model());
    data::Dataset& historico = *modelo->dataset();
    const int columna = historico.columnIndex(QStringLiteral("ID_LIQUIDACION"));
    QList<int> ids;
    for (int fila = 0; fila < modelo->rowCount(); ++fila)
        ids << historico.value(fila, columna).toInt();
    return ids;
}

// Each cell's display text, as the model formats it. Dates and amounts are therefore checked as
// the user sees them, not as they are stored.
QStringList filaMostrada(QWidget* ventana, int fila) {
    QAbstractItemModel* modelo = hijo<QTableView>(ventana, "grdEstadoEmbargoGrid")->model();
    QStringList textos;
    for (int columna = 0; columna < modelo->columnCount(); ++columna)
        textos << modelo->index(fila, columna).data().toString();
    return textos;
}

// Horizontal header texts, in column order.
QStringList titulos(QWidget* ventana) {
    QAbstractItemModel* modelo = hijo<QTableView>(ventana, "grdEstadoEmbargoGrid")->model();
    QStringList textos;
    for (int columna = 0; columna < modelo->columnCount(); ++columna)
        textos << modelo->headerData(columna, Qt::Horizontal).toString();
    return textos;
}

// Code and name labels as a pair, e.g. {"E10", "Ana Mora"}, or {"xxxx", "No seleccionado"} when no
// employee is chosen.
QStringList empleadoMostrado(QWidget* ventana) {
    return {hijo<QLabel>(ventana, "lbCodigoEmpleado")->text(),
            hijo<QLabel>(ventana, "lbNombreEmpleado")->text()};
}

// The data rows pass QDate() here for a box left without a date. The grid keeps its rows until
// btnAplicarFiltro is clicked or, in the association window, Enter is pressed.
void ponerFechas(QWidget* ventana, const QDate& desde, const QDate& hasta) {
    hijo<widgets::DateEdit>(ventana, "eddtFechaDesde")->setNullableDate(desde);
    hijo<widgets::DateEdit>(ventana, "eddtFechaHasta")->setNullableDate(hasta);
}

// Answers the selection dialog with the employee `id` (0: "Cancelar").
std::unique_ptr<AlAbrirse<TfrmSeleccionEmpleado>> elegirEmpleado(TdmSueldos& datos, int id) {
    // The handler is returned on the heap so the caller's block decides how long it stays armed.
    // The lambda holds datos by reference, so datos must outlive it. Grid row i is matched against
    // dsPersonal row i, which assumes the dialog lists dsPersonal in that order. If the id is not
    // found, no row is set and Aceptar accepts whatever row is current.
    return std::make_unique<AlAbrirse<TfrmSeleccionEmpleado>>([&datos, id](TfrmSeleccionEmpleado* dialogo) {
        if (id == 0) {
            // Cancel returns before any row is touched, so the window's employee stays as it was.
            hijo<QPushButton>(dialogo, "btnCancelar")->click();
            return;
        }
        auto* grilla = hijo<QTableView>(dialogo, "grdEmpleados");
        const int columna = datos.dsPersonal->columnIndex(QStringLiteral("ID_PERSONAL"));
        for (int fila = 0; fila < grilla->model()->rowCount(); ++fila) {
            if (datos.dsPersonal->value(fila, columna).toInt() == id)
                grilla->setCurrentIndex(grilla->model()->index(fila, 0));
        }
        hijo<QPushButton>(dialogo, "btnAceptar")->click();
    });
}

// A click as the window system delivers it, so a window blocked by a modal one does not get it.
void clicEnVentana(QWidget* control, const QPoint& punto) {
    // The point is mapped to the top-level window's coordinates and sent to its QWindow. That lets
    // Qt's modality rules decide delivery, exactly as for a real click. processEvents delivers
    // what the click triggers before the caller goes on.
    QWidget* ventana = control->window();
    QTest::mouseClick(ventana->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      control->mapTo(ventana, punto));
    QCoreApplication::processEvents();
}

// Chooses `ids` in the search dialog that the report window's search button opens.
void buscarEmpleados(TdmSueldos& datos, TfrmEmisionPagos& reporte, const QList<int>& ids) {
    // click() returns while the search dialog is still open, and the global frmBuscadorEmpleados
    // points to it. On failure QVERIFY returns only from this helper: the failure is recorded, but
    // the calling test continues.
    hijo<QPushButton>(&reporte, "btnBuscarEmpleado")->click();
    QVERIFY(frmBuscadorEmpleados);
    auto* grilla = hijo<QTableView>(frmBuscadorEmpleados, "grdEmpleados");
    const int columna = datos.dsPersonal->columnIndex(QStringLiteral("ID_PERSONAL"));
    // Select|Rows adds each matching row to the selection, so several ids give several rows. Ids
    // missing from dsPersonal are ignored.
    for (int fila = 0; fila < grilla->model()->rowCount(); ++fila) {
        if (ids.contains(datos.dsPersonal->value(fila, columna).toInt()))
            grilla->selectionModel()->select(grilla->model()->index(fila, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Accepting fills the report's employee box, e.g. "2 seleccionado/s" for two rows.
    hijo<QPushButton>(frmBuscadorEmpleados, "btnAceptar")->click();
}

// "Emitir" with the dates given; the preview is closed once it shows. True when it showed.
bool emitir(TfrmEmisionPagos& reporte, const QDate& desde, const QDate& hasta) {
    hijo<widgets::DateEdit>(&reporte, "eddtFechaDesde")->setDate(desde);
    hijo<widgets::DateEdit>(&reporte, "eddtFechaHasta")->setDate(hasta);
    // The handler is armed before the click, so it is already waiting when btnEmitir opens the
    // preview. hecho() stays false when Emitir ends in a message box instead of a preview.
    AlAbrirse<QPrintPreviewDialog> vista([](QPrintPreviewDialog* dialogo) { dialogo->reject(); });
    hijo<QPushButton>(&reporte, "btnEmitir")->click();
    return vista.hecho();
}

// The line of the PDF text that holds these texts in this order, separated by blanks.
bool hayLinea(const QString& texto, const QStringList& partes) {
    // The parts are regular-expression fragments, not literal text. That is what lets
    // PatronImporte patterns and "0\\D00" match. The pattern is line start, any non-newline text,
    // then the parts joined by one or more spaces or tabs. So {"Total del empleado",
    // PatronImporte(50000)} matches only when both sit on one line in that order. Text after the
    // last part is allowed.
    return texto.contains(
        QRegularExpression(QStringLiteral("(^|\\n)[^\\n]*") + partes.join(QStringLiteral("[ \\t]+"))));
}

} // namespace

// QtTest runs each private slot as a test, and runs it once per row of its _data slot when it has
// one. init and cleanup wrap every test function and every data row.
class TestEstadoPagos : public QObject {
    Q_OBJECT
private slots:
    // Each test gets a new BaseEstadoPagos, so SQL updates, inserts and deleted folders from one
    // test never reach the next.
    void init() { base_ = std::make_unique<BaseEstadoPagos>(); }
    void cleanup() { base_.reset(); }

    void abreDesdeControlDePagos_data();
    void abreDesdeControlDePagos();
    void listaElHistoricoDelPrimerEmpleado_data();
    void listaElHistoricoDelPrimerEmpleado();
    void grillasMuestranLoBuscadoEnOtrasTablas();
    void primerEmpleadoSinElFiltroDeOtraVentana();
    void sinEmpleadosActivos_data();
    void sinEmpleadosActivos();
    void cambiarEmpleado_data();
    void cambiarEmpleado();
    void enterEnUnaFecha_data();
    void enterEnUnaFecha();
    void reportesAbreLaVentanaDelTipo_data();
    void reportesAbreLaVentanaDelTipo();
    void emitirSinLoNecesarioAvisa_data();
    void emitirSinLoNecesarioAvisa();
    void reporteDeEmbargosImpreso();
    void reporteDeAsociacionesImpreso();
    void reporteConElFiltroDeLaVentana_data();
    void reporteConElFiltroDeLaVentana();
    void totalesSumanLoImpreso();
    void basesAnterioresRecibenLosIndicesDelHistorico();

private:
    std::unique_ptr<BaseEstadoPagos> base_;
};

// The two rows differ in menu item, window objectName, title label and the close button clicked at
// the end.
void TestEstadoPagos::abreDesdeControlDePagos_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("cerrar");
    QTest::newRow("embargos") << "mnuItEmbargos"
                              << "frmEstadoEmbargos"
                              << "ESTADO DE PAGOS A EMBARGOS"
                              << "btnCerrarPersonal";
    // Either "Cerrar" closes the window.
    QTest::newRow("asociaciones") << "mnuItAsociacionesSolidaristas"
                                  << "frmEstadoAsociacionesSolidaristas"
                                  << "ESTADO APORTE ASOCIACIONES SOLIDARISTAS"
                                  << "btnCerrarPersonal2";
}

void TestEstadoPagos::abreDesdeControlDePagos() {
    QFETCH(QString, item);
    QFETCH(QString, ventana);
    QFETCH(QString, titulo);
    QFETCH(QString, cerrar);
    // Declared first so that any message box raised while the main window and the status window
    // work is collected and fails the final check.
    RespuestaCajas cajas;
    TfrmPrincipal principal(*base_->datos);
    // The menu items open the status windows only once they are registered on this main window.
    RegistrarVentanasEstadoPagos(principal);
    principal.resize(1200, 800);
    principal.show();
    // As a login leaves it.
    principal.setEnabled(true);

    // The window opens inside the main window's work area, which is why it is searched there by
    // objectName.
    principal.ItemMenu(item)->trigger();
    auto* estado = principal.AreaTrabajo()->findChild<TfrmEstadoPagos*>(ventana);
    QVERIFY(estado != nullptr);
    QVERIFY(estado->isVisible());
    QCOMPARE(hijo<QLabel>(estado, "lbTituloVentana")->text(), titulo);
    QCOMPARE(empleadoMostrado(estado), (QStringList{QStringLiteral("E10"), QStringLiteral("Ana Mora")}));
    // Before any filter, the window lists all four of Ana's liquidations.
    QCOMPARE(liquidacionesListadas(estado), (QList<int>{1, 2, 3, 4}));
    hijo<QPushButton>(estado, qPrintable(cerrar))->click();
    QVERIFY(!estado->isVisible());
    QCOMPARE(cajas.textos(), QStringList());
}

// Only a filter with both dates narrows the list. "solo desde" and "solo hasta" keep all four
// rows. Liquidation 1 is dated 29/02 and 4 is dated 01/04, so March gives {2, 3} and the single
// day 29/02 gives {1}.
void TestEstadoPagos::listaElHistoricoDelPrimerEmpleado_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QDate>("desde");
    QTest::addColumn<QDate>("hasta");
    QTest::addColumn<QList<int>>("liquidaciones");
    const QDate marzo1(2024, 3, 1), marzo31(2024, 3, 31), febrero29(2024, 2, 29);
    QTest::newRow("embargos sin fechas") << "embargos" << QDate() << QDate() << QList<int>{1, 2, 3, 4};
    QTest::newRow("embargos de marzo") << "embargos" << marzo1 << marzo31 << QList<int>{2, 3};
    QTest::newRow("embargos solo desde") << "embargos" << marzo1 << QDate() << QList<int>{1, 2, 3, 4};
    QTest::newRow("embargos de un día") << "embargos" << febrero29 << febrero29 << QList<int>{1};
    QTest::newRow("aportes sin fechas") << "asociaciones" << QDate() << QDate() << QList<int>{1, 2, 3, 4};
    // The contribution stamped at 18:45 of the last day is in; the one at 23:30 the day before the
    // first day is out.
    QTest::newRow("aportes de marzo") << "asociaciones" << marzo1 << marzo31 << QList<int>{2, 3};
    QTest::newRow("aportes de un día") << "asociaciones" << febrero29 << febrero29 << QList<int>{1};
    QTest::newRow("aportes solo hasta") << "asociaciones" << QDate() << marzo31 << QList<int>{1, 2, 3, 4};
}

void TestEstadoPagos::listaElHistoricoDelPrimerEmpleado() {
    QFETCH(QString, tipo);
    QFETCH(QDate, desde);
    QFETCH(QDate, hasta);
    QFETCH(QList<int>, liquidaciones);
    RespuestaCajas cajas;
    auto ventana = abrirEstado(*base_->datos, tipo);
    // Ana is the active company's first employee by first name.
    QCOMPARE(ventana->IdEmpleado(), 10);
    QCOMPARE(empleadoMostrado(ventana.get()),
             (QStringList{QStringLiteral("E10"), QStringLiteral("Ana Mora")}));
    // The unfiltered list is checked first, so a failure tells the first load apart from the
    // filter.
    QCOMPARE(liquidacionesListadas(ventana.get()), (QList<int>{1, 2, 3, 4}));

    ponerFechas(ventana.get(), desde, hasta);
    // The dates take effect only with this click; ponerFechas alone leaves the grid as it was.
    hijo<QPushButton>(ventana.get(), "btnAplicarFiltro")->click();
    QCOMPARE(liquidacionesListadas(ventana.get()), liquidaciones);
    QCOMPARE(cajas.textos(), QStringList());
}

// "Horarios de Empleados" leaves the employee table filtered on one department when it closes:
// here Pedro's. The window still starts with the company's first active employee.
void TestEstadoPagos::primerEmpleadoSinElFiltroDeOtraVentana() {
    // Pedro (13) is moved to department 8, and the employee table is then filtered to department 8
    // of company 1, so its only visible row is Pedro. The window must still choose Ana (10). The
    // table is refreshed after the direct SQL update and before the filter is set.
    base_->base.exec(QStringLiteral("update PERSONAL set ID_DEPARTAMENTO = 8 where ID_PERSONAL = 13"));
    data::Table& personal = *base_->datos->ibtbPersonal;
    personal.refresh();
    personal.setFiltered(false);
    personal.setFilter(QStringLiteral("ID_DEPARTAMENTO = 8 and ID_EMPRESA = 1"));
    personal.setFiltered(true);
    RespuestaCajas cajas;
    auto ventana = abrirEstado(*base_->datos, QStringLiteral("embargos"));
    QCOMPARE(ventana->IdEmpleado(), 10);
    QCOMPARE(empleadoMostrado(ventana.get()),
             (QStringList{QStringLiteral("E10"), QStringLiteral("Ana Mora")}));
    QCOMPARE(cajas.textos(), QStringList());
}

void TestEstadoPagos::grillasMuestranLoBuscadoEnOtrasTablas() {
    // The personnel window leaves the garnishment table object on the employee it showed last.
    base_->datos->ibtbEmbargoEmpleado->setStatement(
        QStringLiteral("select * from embargos_empleados where id_empleado = 13"));
    // The garnishment grid shows five columns; the liquidation id is not among them.
    auto embargos = abrirEstado(*base_->datos, QStringLiteral("embargos"));
    QCOMPARE(titulos(embargos.get()),
             (QStringList{QStringLiteral("Descripción"), QStringLiteral("Fecha"), QStringLiteral("Hora"),
                          QStringLiteral("Importe"), QStringLiteral("Saldo")}));
    const QStringList primera = filaMostrada(embargos.get(), 0);
    QCOMPARE(primera.at(0), QStringLiteral("Pensión alimentaria"));
    QCOMPARE(primera.at(1), QStringLiteral("29/02/2024"));
    // The pattern is 15, an optional non-digit thousands separator, 000, one non-digit decimal
    // separator, then 00. So "15000.00", "15,000.00" and "15.000,00" all pass, and the check does
    // not depend on the locale.
    QVERIFY2(primera.at(3).contains(QRegularExpression(QStringLiteral("^15\\D?000\\D00$"))),
             qPrintable(primera.at(3)));
    QVERIFY2(primera.at(4).contains(QRegularExpression(QStringLiteral("^85\\D?000\\D00$"))),
             qPrintable(primera.at(4)));
    // A garnishment deleted since its payment has no description.
    QCOMPARE(filaMostrada(embargos.get(), 3).at(0), QString());
    // The garnishment window is destroyed before the association window opens on the same data.
    embargos.reset();

    auto aportes = abrirEstado(*base_->datos, QStringLiteral("asociaciones"));
    QCOMPARE(titulos(aportes.get()),
             (QStringList{QStringLiteral("Código"), QStringLiteral("Descripción"),
                          QStringLiteral("Fecha y Hora"), QStringLiteral("Salario Basico"),
                          QStringLiteral("Porc. Ap. Emp."), QStringLiteral("Imp. Ap. Emp."),
                          QStringLiteral("Porc. Ap. Empre"), QStringLiteral("Imp. Ap. Empre")}));
    const QStringList aporte = filaMostrada(aportes.get(), 0);
    QCOMPARE(aporte.at(0), QStringLiteral("AS1"));
    QCOMPARE(aporte.at(1), QStringLiteral("Asociación Solidarista Activa"));
    // This grid shows date and time to the second. Row 0 is the 23:30 contribution of 29/02, the
    // one the single-day filter keeps.
    QCOMPARE(aporte.at(2), QStringLiteral("29/02/2024 23:30:00"));
    // Only the amount columns 3, 5 and 7 are checked; the percentage columns 4 and 6 are not.
    QVERIFY2(aporte.at(3).contains(QRegularExpression(QStringLiteral("^500\\D?000\\D00$"))),
             qPrintable(aporte.at(3)));
    QVERIFY2(aporte.at(5).contains(QRegularExpression(QStringLiteral("^20\\D?000\\D00$"))),
             qPrintable(aporte.at(5)));
    QVERIFY2(aporte.at(7).contains(QRegularExpression(QStringLiteral("^25\\D?000\\D00$"))),
             qPrintable(aporte.at(7)));
}

void TestEstadoPagos::sinEmpleadosActivos_data() {
    QTest::addColumn<QString>("tipo");
    QTest::newRow("embargos") << "embargos";
    QTest::newRow("asociaciones") << "asociaciones";
}

void TestEstadoPagos::sinEmpleadosActivos() {
    QFETCH(QString, tipo);
    // With every employee of company 1 inactive, the window has nobody to choose. It shows the
    // placeholder labels, id 0 and an empty grid.
    base_->base.exec(QStringLiteral("update PERSONAL set ACTIVO = 'N' where ID_EMPRESA = 1"));
    auto ventana = abrirEstado(*base_->datos, tipo);
    QCOMPARE(ventana->IdEmpleado(), 0);
    QCOMPARE(empleadoMostrado(ventana.get()),
             (QStringList{QStringLiteral("xxxx"), QStringLiteral("No seleccionado")}));
    QCOMPARE(liquidacionesListadas(ventana.get()), QList<int>{});
}

void TestEstadoPagos::cambiarEmpleado_data() {
    // The same two window types as sinEmpleadosActivos.
    sinEmpleadosActivos_data();
}

void TestEstadoPagos::cambiarEmpleado() {
    QFETCH(QString, tipo);
    RespuestaCajas cajas;
    auto ventana = abrirEstado(*base_->datos, tipo);
    // The button named btnCerrarPersonal1 opens the employee selection.
    auto* cambiar = hijo<QPushButton>(ventana.get(), "btnCerrarPersonal1");
    const QStringList pedro{QStringLiteral("E13"), QStringLiteral("Pedro Ramírez")};
    {
        // The block scope destroys each handler before the next one is armed. hecho() proves the
        // selection dialog actually opened.
        auto eleccion = elegirEmpleado(*base_->datos, 13);
        cambiar->click();
        QVERIFY(eleccion->hecho());
    }
    QCOMPARE(ventana->IdEmpleado(), 13);
    QCOMPARE(empleadoMostrado(ventana.get()), pedro);
    // Pedro has only liquidation 2, so the grid follows the chosen employee without a filter
    // click.
    QCOMPARE(liquidacionesListadas(ventana.get()), QList<int>{2});

    // Cancelling keeps the employee shown, and the filter goes on listing his rows.
    {
        auto eleccion = elegirEmpleado(*base_->datos, 0);
        cambiar->click();
        QVERIFY(eleccion->hecho());
    }
    QCOMPARE(ventana->IdEmpleado(), 13);
    QCOMPARE(empleadoMostrado(ventana.get()), pedro);
    QCOMPARE(liquidacionesListadas(ventana.get()), QList<int>{2});
    // An apply with no dates after the cancel must still list Pedro's row, so the cancel did not
    // reset the employee id.
    hijo<QPushButton>(ventana.get(), "btnAplicarFiltro")->click();
    QCOMPARE(liquidacionesListadas(ventana.get()), QList<int>{2});
    QCOMPARE(cajas.textos(), QStringList());
}

// The same March dates and Enter key: the garnishment window ignores the key and keeps all four
// rows, while the association window applies the filter and keeps {2, 3}.
void TestEstadoPagos::enterEnUnaFecha_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QList<int>>("liquidaciones");
    QTest::newRow("embargos: nada") << "embargos" << QList<int>{1, 2, 3, 4};
    QTest::newRow("asociaciones: filtra") << "asociaciones" << QList<int>{2, 3};
}

void TestEstadoPagos::enterEnUnaFecha() {
    QFETCH(QString, tipo);
    QFETCH(QList<int>, liquidaciones);
    auto ventana = abrirEstado(*base_->datos, tipo);
    ponerFechas(ventana.get(), QDate(2024, 3, 1), QDate(2024, 3, 31));
    // The key is sent to the "hasta" DateEdit itself, as when the user presses Enter while typing
    // the last date.
    QTest::keyClick(hijo<widgets::DateEdit>(ventana.get(), "eddtFechaHasta"), Qt::Key_Return);
    QCOMPARE(liquidacionesListadas(ventana.get()), liquidaciones);
}

// The titles are compared exactly, including the trailing space in the garnishment window's title
// and the colons in the association one.
void TestEstadoPagos::reportesAbreLaVentanaDelTipo_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QStringList>("titulos");
    QTest::addColumn<bool>("soloLectura");
    QTest::newRow("embargos") << "embargos"
                              << QStringList{QStringLiteral("Emision de reporte de embargo "),
                                             QStringLiteral("Empleado"), QStringLiteral("Rango de Fecha")}
                              // Only the search fills the employee box: a typed name would choose nobody.
                              << true;
    QTest::newRow("asociaciones") << "asociaciones"
                                  << QStringList{QStringLiteral(
                                                     "Emision de reporte de asociaciones solidaristas"),
                                                 QStringLiteral("Empleado:"),
                                                 QStringLiteral("Rango de Fechas:")}
                                  << true;
}

void TestEstadoPagos::reportesAbreLaVentanaDelTipo() {
    QFETCH(QString, tipo);
    QFETCH(QStringList, titulos);
    QFETCH(bool, soloLectura);
    auto ventana = abrirEstado(*base_->datos, tipo);
    QStringList vistos;
    bool modal = false, lectura = false;
    QList<QDate> fechas;
    QString empleado;
    const DiaDeHoy hoy;
    // Every check runs inside the handler because the report is modal and the btnReportes click
    // returns only after btnCerrar closes it. A QVERIFY failing here leaves only the lambda; the
    // test then fails on the values collected so far.
    AlAbrirse<TfrmEmisionPagos> reporte([&](TfrmEmisionPagos* dialogo) {
        modal = dialogo->isModal();
        vistos << dialogo->windowTitle() << hijo<QGroupBox>(dialogo, "grpEmpleado")->title()
               << hijo<QGroupBox>(dialogo, "grpRangoFecha")->title();
        lectura = dialogo->edNombreEmpleado()->isReadOnly();
        // empleado collects three texts joined by "|": before focus, after focus, and after the
        // search. The expected value means the hint is shown, then the box is empty once focused,
        // then "1 seleccionado/s" after choosing the first grid row.
        empleado = dialogo->edNombreEmpleado()->text();
        fechas << dialogo->FechaDesde() << dialogo->FechaHasta();
        // The focus arrives only in the active window, later on a busy machine.
        QVERIFY(QTest::qWaitForWindowActive(dialogo));
        dialogo->edNombreEmpleado()->setFocus();
        QTRY_VERIFY(dialogo->edNombreEmpleado()->hasFocus());
        empleado += QStringLiteral("|") + dialogo->edNombreEmpleado()->text();
        // The search dialog takes the mouse beside the modal report window: the clicks go through
        // the window system, where a window that a modal one blocks would drop them.
        QTest::mouseClick(hijo<QPushButton>(dialogo, "btnBuscarEmpleado"), Qt::LeftButton);
        // If the search dialog never shows, the steps are skipped and the final comparison fails
        // on the third part.
        if (frmBuscadorEmpleados && QTest::qWaitForWindowExposed(frmBuscadorEmpleados)) {
            auto* grilla = hijo<QTableView>(frmBuscadorEmpleados, "grdEmpleados");
            // A click at the centre of cell (0,0) selects the first employee row before Aceptar.
            clicEnVentana(grilla->viewport(), grilla->visualRect(grilla->model()->index(0, 0)).center());
            auto* aceptar = hijo<QPushButton>(frmBuscadorEmpleados, "btnAceptar");
            clicEnVentana(aceptar, aceptar->rect().center());
        }
        empleado += QStringLiteral("|") + dialogo->edNombreEmpleado()->text();
        hijo<QPushButton>(dialogo, "btnCerrar")->click();
    });
    hijo<QPushButton>(ventana.get(), "btnReportes")->click();
    QVERIFY(reporte.hecho());
    QVERIFY(modal);
    QCOMPARE(vistos, titulos);
    QCOMPARE(lectura, soloLectura);
    // The hint goes once the edit takes the focus.
    QCOMPARE(empleado, QStringLiteral("Elija un Empleado...||1 seleccionado/s"));
    // Both dates start as today, so the second must equal the first.
    QCOMPARE(fechas.size(), 2);
    VERIFICAR_HOY(hoy, fechas.at(0));
    QCOMPARE(fechas.at(1), fechas.at(0));
}

// The reports folder is removed in every row. The rows without an employee still get the employee
// message, so that check comes before the report file is looked up.
void TestEstadoPagos::emitirSinLoNecesarioAvisa_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("conEmpleado");
    QTest::addColumn<QString>("mensaje");
    const QString sinEmpleados = QStringLiteral("No hay empleados seleccionados");
    const QString sinFormato = QStringLiteral("El archivo de reporte no existe en la carpeta de reportes");
    QTest::newRow("embargos sin empleados") << "embargos" << false << sinEmpleados;
    QTest::newRow("asociaciones sin empleados") << "asociaciones" << false << sinEmpleados;
    QTest::newRow("embargos sin formato") << "embargos" << true << sinFormato;
    QTest::newRow("asociaciones sin formato") << "asociaciones" << true << sinFormato;
}

void TestEstadoPagos::emitirSinLoNecesarioAvisa() {
    QFETCH(QString, tipo);
    QFETCH(bool, conEmpleado);
    QFETCH(QString, mensaje);
    // The folder is removed before the report window opens.
    QVERIFY(QDir(base_->carpeta.filePath(QStringLiteral("reportes"))).removeRecursively());
    auto reporte = abrirReporte(*base_->datos, tipo);
    if (conEmpleado)
        buscarEmpleados(*base_->datos, *reporte, {10});
    // Created after the search, so only boxes raised by Emitir are counted.
    RespuestaCajas cajas;
    // No preview must open. Exactly one information box titled "Atención" appears, and the report
    // window stays open for another try.
    QVERIFY(!emitir(*reporte, QDate(2024, 3, 1), QDate(2024, 3, 31)));
    QCOMPARE(cajas.vistas().size(), 1);
    QCOMPARE(cajas.vistas().first().texto, mensaje);
    QCOMPARE(cajas.vistas().first().titulo, QStringLiteral("Atención"));
    QCOMPARE(cajas.vistas().first().icono, QMessageBox::Information);
    QVERIFY(reporte->isVisible());
}

void TestEstadoPagos::reporteDeEmbargosImpreso() {
    RespuestaCajas cajas;
    auto reporte = abrirReporte(*base_->datos, QStringLiteral("embargos"));
    // Both employees are chosen, so the PDF must hold two employee sections.
    buscarEmpleados(*base_->datos, *reporte, {10, 13});
    QCOMPARE(reporte->edNombreEmpleado()->text(), QStringLiteral("2 seleccionado/s"));
    QVERIFY(emitir(*reporte, QDate(2024, 3, 1), QDate(2024, 3, 31)));
    QCOMPARE(cajas.textos(), QStringList());

    const QString pdf = base_->carpeta.filePath(QStringLiteral("embargos.pdf"));
    // Exports the report last prepared to the PDF file; a result below 1 fails the test.
    QVERIFY(base_->datos->frReportePagosEmbargo.ExportarPdf(pdf) >= 1);
    const QString texto = TextoPdf(pdf);
    // The company on top; opened without a status window's filter, every payment is listed and
    // the header says so; the report's own dates are those of the attendance counters.
    QVERIFY2(texto.trimmed().startsWith(QStringLiteral("Activa SA")), qPrintable(texto));
    QVERIFY(hayLinea(texto, {QStringLiteral("Reporte de Pagos de Embargos Salariales"),
                             QStringLiteral("Pagos: todas las fechas")}));
    // The dates given to Emitir appear only in the attendance line, not as a payment range.
    QVERIFY(!texto.contains(QStringLiteral("Del 01/03/2024")));
    QVERIFY(texto.contains(QStringLiteral("Asistencia del 01/03/2024 al 31/03/2024:")));
    const qsizetype ana = texto.indexOf(QStringLiteral("E10 - Mora Rojas, Ana"));
    const qsizetype pedro = texto.indexOf(QStringLiteral("E13 - Ramírez Anaya, Pedro"));
    // Ana's section must come before Pedro's. That is what makes the slices below well defined.
    QVERIFY2(ana >= 0 && pedro > ana, qPrintable(texto));
    // Every payment of the employee, whatever its date, under his name, with the period its run
    // paid (or the run's dates when it has no period text).
    const QString deAna = texto.mid(ana, pedro - ana);
    const QString pension = QStringLiteral("Pensión alimentaria");
    // Ana's balance falls 85000, 70000, 55000 with three payments of 15000. April adds 5000 with a
    // balance of 0, so her total is 15000*3 + 5000 = 50000. Pedro's 20000 brings the general total
    // to 70000.
    QVERIFY2(hayLinea(deAna, {QStringLiteral("Pago Mensual FEBRERO 2024"), QStringLiteral("29/02/2024"),
                              pension, PatronImporte(15000), PatronImporte(85000)}),
             qPrintable(deAna));
    QVERIFY(hayLinea(deAna, {QStringLiteral("Primera Quincena MARZO 2024"), QStringLiteral("01/03/2024"),
                             pension, PatronImporte(15000), PatronImporte(70000)}));
    QVERIFY(hayLinea(deAna, {QStringLiteral("Segunda Quincena MARZO 2024"), QStringLiteral("31/03/2024"),
                             pension, PatronImporte(15000), PatronImporte(55000)}));
    // "0\\D00" is a fragment, so a zero balance passes whatever the decimal separator.
    QVERIFY(hayLinea(deAna, {QStringLiteral("Del 01/04/2024 al 15/04/2024"), QStringLiteral("01/04/2024"),
                             PatronImporte(5000), QStringLiteral("0\\D00")}));
    QVERIFY(hayLinea(deAna, {QStringLiteral("Total del empleado"), PatronImporte(50000)}));
    // The loan payment belongs to Pedro only and must not leak into Ana's section.
    QVERIFY(!deAna.contains(QStringLiteral("Préstamo")));
    const QString dePedro = texto.mid(pedro);
    QVERIFY(hayLinea(dePedro, {QStringLiteral("Primera Quincena MARZO 2024"), QStringLiteral("15/03/2024"),
                               QStringLiteral("Préstamo"), PatronImporte(20000), PatronImporte(10000)}));
    QVERIFY(hayLinea(dePedro, {QStringLiteral("Total del empleado"), PatronImporte(20000)}));
    QVERIFY(hayLinea(dePedro, {QStringLiteral("Total general:"), PatronImporte(70000)}));

    // A second "Emitir" with the same choices prints the same report.
    QVERIFY(emitir(*reporte, QDate(2024, 3, 1), QDate(2024, 3, 31)));
    QVERIFY(base_->datos->frReportePagosEmbargo.ExportarPdf(pdf) >= 1);
    QCOMPARE(TextoPdf(pdf), texto);
}

void TestEstadoPagos::reporteDeAsociacionesImpreso() {
    RespuestaCajas cajas;
    auto reporte = abrirReporte(*base_->datos, QStringLiteral("asociaciones"));
    buscarEmpleados(*base_->datos, *reporte, {10});
    // The search fills IdsEmpleadosSeleccionados with exactly the chosen id.
    QCOMPARE(reporte->IdsEmpleadosSeleccionados, QList<qint32>{10});
    QCOMPARE(reporte->edNombreEmpleado()->text(), QStringLiteral("1 seleccionado/s"));
    QVERIFY(emitir(*reporte, QDate(2024, 3, 1), QDate(2024, 3, 31)));
    QCOMPARE(cajas.textos(), QStringList());

    const QString pdf = base_->carpeta.filePath(QStringLiteral("asociaciones.pdf"));
    // Both report windows are exported through frReportePagosEmbargo.
    QVERIFY(base_->datos->frReportePagosEmbargo.ExportarPdf(pdf) >= 1);
    const QString texto = TextoPdf(pdf);
    QVERIFY2(texto.trimmed().startsWith(QStringLiteral("Activa SA")), qPrintable(texto));
    QVERIFY(hayLinea(texto, {QStringLiteral("Reporte de Aportes a Asociaciones Solidaristas"),
                             QStringLiteral("Aportes: todas las fechas")}));
    QVERIFY(texto.contains(QStringLiteral("Asistencia del 01/03/2024 al 31/03/2024:")));
    QVERIFY(texto.contains(QStringLiteral("E10 - Mora Rojas, Ana")));
    // Only Ana was chosen, and the association report must not carry the garnishment wording.
    QVERIFY(!texto.contains(QStringLiteral("Pedro")));
    QVERIFY(!texto.contains(QStringLiteral("Embargo"), Qt::CaseInsensitive));
    const QString asociacion = QStringLiteral("Asociación Solidarista Activa");
    QVERIFY2(hayLinea(texto, {QStringLiteral("Pago Mensual FEBRERO 2024"), QStringLiteral("29/02/2024"),
                              asociacion, PatronImporte(20000)}),
             qPrintable(texto));
    QVERIFY(hayLinea(texto, {QStringLiteral("Primera Quincena MARZO 2024"), QStringLiteral("01/03/2024"),
                             asociacion, PatronImporte(21000)}));
    QVERIFY(hayLinea(texto, {QStringLiteral("Segunda Quincena MARZO 2024"), QStringLiteral("31/03/2024"),
                             asociacion, PatronImporte(22000)}));
    QVERIFY(hayLinea(texto, {QStringLiteral("Del 01/04/2024 al 15/04/2024"), QStringLiteral("01/04/2024"),
                             asociacion, PatronImporte(23000)}));
    // No amount matching 30000 may be printed.
    QVERIFY(!texto.contains(QRegularExpression(PatronImporte(30000))));
    // Ana's contributions add up under her, and the report's under all.
    QVERIFY(hayLinea(texto, {QStringLiteral("Total del empleado"), PatronImporte(86000)}));
    // 20000 + 21000 + 22000 + 23000 = 86000, both for Ana and for the whole report, since she is
    // the only employee.
    QVERIFY(hayLinea(texto, {QStringLiteral("Total general:"), PatronImporte(86000)}));
}

// March sums: garnishments 15000 + 15000 = 30000, contributions 21000 + 22000 = 43000. With no
// dates, or with one date, all four periods print, giving 50000 and 86000.
void TestEstadoPagos::reporteConElFiltroDeLaVentana_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QDate>("desde");
    QTest::addColumn<QDate>("hasta");
    QTest::addColumn<QString>("rango");
    QTest::addColumn<QStringList>("periodos");
    QTest::addColumn<int>("total");
    const QDate marzo1(2024, 3, 1), marzo31(2024, 3, 31);
    const QStringList todos{"Pago Mensual FEBRERO 2024", "Primera Quincena MARZO 2024",
                            "Segunda Quincena MARZO 2024", "Del 01/04/2024 al 15/04/2024"};
    const QStringList marzo{"Primera Quincena MARZO 2024", "Segunda Quincena MARZO 2024"};
    QTest::newRow("embargos de marzo")
        << "embargos" << marzo1 << marzo31 << "Pagos: del 01/03/2024 al 31/03/2024" << marzo << 30000;
    QTest::newRow("embargos sin filtro")
        << "embargos" << QDate() << QDate() << "Pagos: todas las fechas" << todos << 50000;
    // A filter with one date only filters nothing, in the grid as in the report.
    QTest::newRow("embargos con una fecha")
        << "embargos" << marzo1 << QDate() << "Pagos: todas las fechas" << todos << 50000;
    QTest::newRow("aportes de marzo")
        << "asociaciones" << marzo1 << marzo31 << "Aportes: del 01/03/2024 al 31/03/2024" << marzo << 43000;
    QTest::newRow("aportes sin filtro")
        << "asociaciones" << QDate() << QDate() << "Aportes: todas las fechas" << todos << 86000;
}

// "Reportes" of a status window prints the payments its grid was filtered to, says which, and
// adds them up.
void TestEstadoPagos::reporteConElFiltroDeLaVentana() {
    QFETCH(QString, tipo);
    QFETCH(QDate, desde);
    QFETCH(QDate, hasta);
    QFETCH(QStringList, periodos);
    QFETCH(int, total);
    RespuestaCajas cajas;
    auto ventana = abrirEstado(*base_->datos, tipo);
    ponerFechas(ventana.get(), desde, hasta);
    hijo<QPushButton>(ventana.get(), "btnAplicarFiltro")->click();
    // Dates typed after the filter was applied are not what the grid shows.
    ponerFechas(ventana.get(), QDate(2024, 2, 1), QDate(2024, 2, 29));

    bool mostrado = false;
    QString aviso;
    // The label is read before Emitir. The employee is set straight into
    // IdsEmpleadosSeleccionados, bypassing the search. Emitir gets March dates, yet the printed
    // range must follow the grid's filter.
    AlAbrirse<TfrmEmisionPagos> reporte([&](TfrmEmisionPagos* dialogo) {
        aviso = hijo<QLabel>(dialogo, "lbPagos")->text();
        dialogo->IdsEmpleadosSeleccionados = {10};
        mostrado = emitir(*dialogo, QDate(2024, 3, 1), QDate(2024, 3, 31));
        hijo<QPushButton>(dialogo, "btnCerrar")->click();
    });
    hijo<QPushButton>(ventana.get(), "btnReportes")->click();
    QVERIFY(reporte.hecho());
    QVERIFY(mostrado);
    QCOMPARE(cajas.textos(), QStringList());
    // QFETCH can come after other statements; rango is needed only from here.
    QFETCH(QString, rango);
    // The report window says beforehand which payments it will list.
    QCOMPARE(aviso, QStringLiteral("Pagos: ") + rango.section(QStringLiteral(": "), 1));

    const QString pdf = base_->carpeta.filePath(QStringLiteral("filtrado.pdf"));
    QVERIFY(base_->datos->frReportePagosEmbargo.ExportarPdf(pdf) >= 1);
    const QString texto = TextoPdf(pdf);
    QVERIFY2(texto.contains(rango), qPrintable(texto));
    QStringList listados;
    // The periods are tested in a fixed order, so listados keeps that order and can be compared
    // with the data row's list.
    for (const QString& periodo :
         {QStringLiteral("Pago Mensual FEBRERO 2024"), QStringLiteral("Primera Quincena MARZO 2024"),
          QStringLiteral("Segunda Quincena MARZO 2024"), QStringLiteral("Del 01/04/2024 al 15/04/2024")})
        if (texto.contains(periodo))
            listados << periodo;
    QCOMPARE(listados, periodos);
    QVERIFY(hayLinea(texto, {QStringLiteral("Total del empleado"), PatronImporte(total)}));
    QVERIFY(hayLinea(texto, {QStringLiteral("Total general:"), PatronImporte(total)}));
}

// Amounts kept to four decimals add up, in the totals, as the clerk reads them to the cent.
void TestEstadoPagos::totalesSumanLoImpreso() {
    // Three payments of 100.0050 for Pedro, liquidations 5 to 7, dated 2024-05-01. The stored
    // amounts add to 300.0150. Each row prints to the cent, so adding the printed texts can give a
    // different sum.
    for (int liquidacion : {5, 6, 7})
        base_->base.exec(
            QStringLiteral("insert into HISTORICO_PAGOS_EMBAR (ID_PERSONAL, ID_LIQUIDACION, MONTO, "
                           "ID_EMBARGO, SALDO_ACTUAL, FECHA) values (13, :l, 100.0050, 3, 0, "
                           "'2024-05-01')"),
            {{QStringLiteral("l"), liquidacion}});
    TdmSueldos& datos = *base_->datos;
    // The summary is filled before the detail, for the same employee and month.
    LlenarResumenEmpleadosPagos(datos, {13}, QDate(2024, 5, 1), QDate(2024, 5, 31));
    const data::Money total =
        LlenarDetallePagosEmbargos(datos, {13}, {QDate(2024, 5, 1), QDate(2024, 5, 31)});
    data::MemTable& detalle = datos.vtDetallePagosEmbargos;
    QCOMPARE(detalle.rowCount(), 3);
    data::Money impreso;
    // Each currMonto display text is parsed back into Money. The optional is dereferenced without
    // a check, so the text must parse.
    for (int fila = 0; fila < detalle.rowCount(); ++fila)
        impreso += *data::Money::fromString(
            detalle.displayText(fila, detalle.columnIndex(QStringLiteral("currMonto"))));
    // The raw values must match exactly, with no tolerance: the returned total and vTabla1's
    // totalPagos must both equal the sum of what was printed.
    QCOMPARE(total.raw(), impreso.raw());
    QCOMPARE(datos.vTabla1.asMoney(QStringLiteral("totalPagos")).raw(), impreso.raw());
}

void TestEstadoPagos::basesAnterioresRecibenLosIndicesDelHistorico() {
    const QStringList indices{QStringLiteral("IX_HIST_PAGOS_EMBAR_PERSONAL"),
                              QStringLiteral("IX_HIST_PAGOS_ASO_PERSONAL")};
    // The fixture's database is released before a separate TestDatabase is created, and its two
    // history indexes are dropped.
    base_.reset();
    testsupport::TestDatabase anterior;
    db::Connection& conexion = anterior.connection();
    esquema::EjecutarDdl(conexion, {QStringLiteral("drop index ") + indices.at(0),
                                    QStringLiteral("drop index ") + indices.at(1)});
    // The update runs twice: the first pass must create both indexes, and the second must run on a
    // schema that already has them and leave them in place.
    for (int vez = 0; vez < 2; ++vez) {
        ActualizarEsquema(conexion);
        // A new transaction on each pass reads the indexes as ActualizarEsquema left them.
        db::Transaction t(conexion);
        for (const QString& indice : indices)
            QVERIFY2(esquema::ExisteIndice(t, indice), qPrintable(indice));
    }
}

// QTEST_MAIN builds the application and runs the slots. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestEstadoPagos)
#include "tst_estadopagos.moc"
