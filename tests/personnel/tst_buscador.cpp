// The employee search and selection dialogs: who is listed for a search text and the company
// box, how the search dialog delivers the chosen keys to the report window that opened it (and
// to nobody else), and which key the selection dialog leaves for its caller.
#include "companies/uhorariosempleados.h"
#include "core/uprincipal.h"
#include "personnel/busquedaempleados.h"
#include "personnel/ubuscadorempleado.h"
#include "personnel/upersonal.h"
#include "personnel/useleccionempleado.h"
#include "tests/personnel/basepersonal.h"
#include "tests/personnel/teclado.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// A report window as the search dialog sees it: the keys it prints and the edit that says how
// many were chosen.
class VentanaReporte : public QWidget {
public:
    // The edit is created as a child, so it is deleted with the window.
    VentanaReporte() : edNombreEmpleado(new QLineEdit(this)) {
        edNombreEmpleado->setObjectName(QStringLiteral("edNombreEmpleado"));
    }
    // Abrir receives this window as the caller. Connecting with this as the context drops the
    // connection when the window is destroyed. The lambda overwrites both the stored keys and the
    // text on every delivery, so a new choice replaces the previous one.
    void buscar(TdmSueldos& datos, qint16 origen) {
        buscador = TfrmBuscadorEmpleados::Abrir(datos, this, origen);
        connect(buscador, &TfrmBuscadorEmpleados::EmpleadosElegidos, this,
                [this](const QList<qint32>& ids, const QString& texto) {
                    IdsEmpleadosSeleccionados = ids;
                    edNombreEmpleado->setText(texto);
                });
    }

    QList<qint32> IdsEmpleadosSeleccionados;
    QLineEdit* edNombreEmpleado;
    // QPointer becomes null once the dialog is deleted, which tests poll to see it gone.
    QPointer<TfrmBuscadorEmpleados> buscador;
};

// Reads the keys from dsPersonal, one row for each grid row, so it relies on the grid showing
// dsPersonal's rows in the same order.
QList<qint32> idsListados(TdmSueldos& datos, QTableView* grilla) {
    const int columna = datos.dsPersonal->columnIndex(QStringLiteral("ID_PERSONAL"));
    QList<qint32> ids;
    for (int fila = 0; fila < grilla->model()->rowCount(); ++fila)
        ids << datos.dsPersonal->value(fila, columna).toInt();
    return ids;
}

// Sorts a copy, so that comparisons ignore the grid's order where the order is not under test.
QList<qint32> ordenados(QList<qint32> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Clicks the centre of the row's first cell through the viewport, so that modifiers such as Ctrl
// take effect as a user's click would.
void clicEnFila(QTableView* grilla, int fila, Qt::KeyboardModifiers teclas) {
    const QRect celda = grilla->visualRect(grilla->model()->index(fila, 0));
    QTest::mouseClick(grilla->viewport(), Qt::LeftButton, teclas, celda.center());
}

} // namespace

// Every test gets its own BasePersonal. Message boxes are recorded per test with a local
// RespuestaCajas.
class TestBuscador : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listaPorTextoYEmpresa_data();
    void listaPorTextoYEmpresa();
    void sinEmpresaActivaNoListaANadie();
    void sinElFiltroDeOtraVentana_data();
    void sinElFiltroDeOtraVentana();
    void entregaLasClavesAlLlamador();
    void usableSobreUnaVentanaModal();
    void noEntrega_data();
    void noEntrega();
    void seleccionDevuelveLaClave();

private:
    std::unique_ptr<BasePersonal> base_;
};

void TestBuscador::initTestCase() {
    QLocale::setDefault(QLocale(QStringLiteral("es_CR")));
}

void TestBuscador::init() {
    base_ = std::make_unique<BasePersonal>();
}

void TestBuscador::cleanup() {
    // The global search dialog, if one is still open, is deleted before the database it reads
    // from. Deleting null does nothing.
    delete frmBuscadorEmpleados.data();
    base_.reset();
}

// A checked chkEmpresaActiva widens the list from the active company to all companies, as the rows
// show.
void TestBuscador::listaPorTextoYEmpresa_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("verTodos");
    QTest::addColumn<QList<qint32>>("ids");
    QTest::newRow("la empresa activa") << "" << false << QList<qint32>{10, 13};
    QTest::newRow("todas las empresas") << "" << true << QList<qint32>{10, 12, 13};
    // Ana by her name and Anaya by his second surname; Mariana works for another company.
    QTest::newRow("ana en la activa") << "ana" << false << QList<qint32>{10, 13};
    QTest::newRow("ana en todas") << "ana" << true << QList<qint32>{10, 12, 13};
    QTest::newRow("otra letra") << "ANA" << false << QList<qint32>{10, 13};
    QTest::newRow("primer apellido") << "mor" << false << QList<qint32>{10};
    // Codes match without regard to case: "e2" finds only 12, whose code is E20.
    QTest::newRow("código") << "e2" << true << QList<qint32>{12};
    QTest::newRow("código en la activa") << "E1" << false << QList<qint32>{10, 13};
    // A leading blank is not trimmed, so " ana" matches nobody.
    QTest::newRow("blancos cuentan") << " ana" << true << QList<qint32>{};
    // "vega" matches nobody, even with all companies shown.
    QTest::newRow("inactivo") << "vega" << true << QList<qint32>{};
    // A text longer than the searched columns finds nobody and raises no message, which the check
    // on cajas confirms.
    QTest::newRow("más largo que las columnas") << QString(60, QLatin1Char('a')) << true << QList<qint32>{};
}

void TestBuscador::listaPorTextoYEmpresa() {
    QFETCH(QString, texto);
    QFETCH(bool, verTodos);
    QFETCH(QList<qint32>, ids);
    RespuestaCajas cajas;
    TfrmBuscadorEmpleados buscador(*base_->datos);
    TfrmSeleccionEmpleado seleccion(*base_->datos);
    seleccion.show();
    // The same text and the same box state are applied to both dialogs, and each must list the
    // same keys.
    for (QDialog* dialogo : {static_cast<QDialog*>(&buscador), static_cast<QDialog*>(&seleccion)}) {
        Teclear(dialogo->findChild<QLineEdit*>(QStringLiteral("edBuscarPor")), texto);
        dialogo->findChild<QCheckBox*>(QStringLiteral("chkEmpresaActiva"))->setChecked(verTodos);
        QCOMPARE(ordenados(idsListados(*base_->datos,
                                       dialogo->findChild<QTableView*>(QStringLiteral("grdEmpleados")))),
                 ids);
    }
    QCOMPARE(cajas.textos(), QStringList());
}

void TestBuscador::sinEmpresaActivaNoListaANadie() {
    // With every company inactive, nobody is listed until the box widens the search to all
    // companies.
    base_->base.exec(QStringLiteral("update EMPRESAS set EMPRESA_ACTIVA = 'N'"));
    TfrmBuscadorEmpleados buscador(*base_->datos);
    auto* grilla = buscador.findChild<QTableView*>(QStringLiteral("grdEmpleados"));
    QCOMPARE(idsListados(*base_->datos, grilla), QList<qint32>{});
    buscador.findChild<QCheckBox*>(QStringLiteral("chkEmpresaActiva"))->setChecked(true);
    QCOMPARE(ordenados(idsListados(*base_->datos, grilla)), (QList<qint32>{10, 12, 13}));
}

void TestBuscador::sinElFiltroDeOtraVentana_data() {
    QTest::addColumn<QString>("ventana");
    QTest::newRow("Horarios de Empleados, un departamento elegido") << "horarios";
    QTest::newRow("Veltrax Humano, los inactivos a la vista") << "personal";
}

// Another window is first left with a filter on the shared personnel data. The search and
// selection dialogs opened afterwards must still list only the active company's active employees
// (10 and 13).
void TestBuscador::sinElFiltroDeOtraVentana() {
    QFETCH(QString, ventana);
    // Ana, Luis (no longer active) and Mariana work in Ventas (5), Pedro in Bodega (8).
    base_->base.exec(QStringLiteral("update PERSONAL set ID_DEPARTAMENTO = 5"));
    base_->base.exec(QStringLiteral("update PERSONAL set ID_DEPARTAMENTO = 8 where ID_PERSONAL = 13"));
    base_->datos->ibtbPersonal->refresh();
    RespuestaCajas cajas;
    if (ventana == QLatin1String("horarios")) {
        TfrmHorariosEmpleados horarios(*base_->datos);
        horarios.show();
        auto* departamentos = horarios.findChild<QTableView*>(QStringLiteral("grdDepartamentos"));
        data::Dataset& tabla = *base_->datos->ibtbDepartamentos;
        // The department grid's row is found by its key, so the test does not depend on row order.
        int ventas = -1;
        for (int fila = 0; fila < tabla.rowCount() && ventas < 0; ++fila)
            if (tabla.value(fila, tabla.columnIndex(QStringLiteral("ID_DEPARTAMENTOS"))).toInt() == 5)
                ventas = fila;
        QVERIFY(ventas >= 0);
        clicEnFila(departamentos, ventas, Qt::NoModifier);
        // The schedules window lists employees 10 and 11 for department 5. Employee 12 is in
        // department 5 as well but does not appear.
        QCOMPARE(ordenados(idsListados(*base_->datos,
                                       horarios.findChild<QTableView*>(QStringLiteral("grdEmpleados")))),
                 (QList<qint32>{10, 11}));
        horarios.close();
    } else {
        TfrmPrincipal principal(*base_->datos);
        TfrmPersonal personal(*base_->datos, &principal);
        personal.show();
        personal.findChild<QCheckBox*>(QStringLiteral("CheckInactivos"))->setChecked(true);
        personal.close();
    }

    // From the garnishment report's "...", as the clerk opens it next.
    VentanaReporte reporte;
    reporte.show();
    reporte.buscar(*base_->datos, OrigenEmisionReportePagoEmbargo);
    QVERIFY(QTest::qWaitForWindowExposed(reporte.buscador));
    auto* grilla = reporte.buscador->findChild<QTableView*>(QStringLiteral("grdEmpleados"));
    auto* texto = reporte.buscador->findChild<QLineEdit*>(QStringLiteral("edBuscarPor"));
    auto* todos = reporte.buscador->findChild<QCheckBox*>(QStringLiteral("chkEmpresaActiva"));
    // Neither department 5 nor the inactive employees carry over: 13, in department 8, is listed
    // and 11 is not.
    QCOMPARE(ordenados(idsListados(*base_->datos, grilla)), (QList<qint32>{10, 13}));
    Teclear(texto, QStringLiteral("pedro"));
    QCOMPARE(idsListados(*base_->datos, grilla), QList<qint32>{13});
    // The text is cleared before the box is ticked, so the last check sees only the company filter
    // widened.
    texto->clear();
    todos->setChecked(true);
    QCOMPARE(ordenados(idsListados(*base_->datos, grilla)), (QList<qint32>{10, 12, 13}));

    TfrmSeleccionEmpleado seleccion(*base_->datos);
    seleccion.show();
    QCOMPARE(ordenados(idsListados(*base_->datos,
                                   seleccion.findChild<QTableView*>(QStringLiteral("grdEmpleados")))),
             (QList<qint32>{10, 13}));
    QCOMPARE(cajas.textos(), QStringList());
}

void TestBuscador::entregaLasClavesAlLlamador() {
    VentanaReporte reporte;
    reporte.show();
    reporte.buscar(*base_->datos, OrigenEmisionPagosEmpleados);
    // Abrir also sets the global frmBuscadorEmpleados, which cleanup relies on.
    QCOMPARE(frmBuscadorEmpleados.data(), reporte.buscador.data());
    QCOMPARE(reporte.buscador->windowTitle(), QStringLiteral("Buscador Empleados"));
    QVERIFY(!reporte.buscador->isModal());
    QVERIFY(QTest::qWaitForWindowExposed(reporte.buscador));
    reporte.buscador->findChild<QCheckBox*>(QStringLiteral("chkEmpresaActiva"))->setChecked(true);
    auto* grilla = reporte.buscador->findChild<QTableView*>(QStringLiteral("grdEmpleados"));
    const QList<qint32> lista = idsListados(*base_->datos, grilla);
    QCOMPARE(lista.size(), 3);
    // Clicked from the last row up; delivered in list order.
    clicEnFila(grilla, 2, Qt::NoModifier);
    clicEnFila(grilla, 0, Qt::ControlModifier);
    clicEnFila(grilla, 1, Qt::ControlModifier);
    reporte.buscador->findChild<QPushButton*>(QStringLiteral("btnAceptar"))->click();
    QCOMPARE(reporte.IdsEmpleadosSeleccionados, lista);
    QCOMPARE(reporte.edNombreEmpleado->text(), QStringLiteral("3 seleccionado/s"));
    // After delivery, the data module's personnel table is on its first row.
    QCOMPARE(base_->datos->ibtbPersonal->currentRow(), 0);
    // The dialog deletes itself after OK; QTRY polls because the deletion happens later.
    QTRY_VERIFY(reporte.buscador.isNull()); // closed and gone

    // A new choice replaces the previous one.
    reporte.buscar(*base_->datos, OrigenEmisionPagosEmpleados);
    QVERIFY(QTest::qWaitForWindowExposed(reporte.buscador));
    grilla = reporte.buscador->findChild<QTableView*>(QStringLiteral("grdEmpleados"));
    clicEnFila(grilla, 1, Qt::NoModifier);
    reporte.buscador->findChild<QPushButton*>(QStringLiteral("btnAceptar"))->click();
    QCOMPARE(reporte.IdsEmpleadosSeleccionados, QList<qint32>{idsListados(*base_->datos, grilla).at(1)});
    QCOMPARE(reporte.edNombreEmpleado->text(), QStringLiteral("1 seleccionado/s"));

    // OK with nothing selected still delivers: an empty key list and "0 seleccionado/s".
    reporte.buscar(*base_->datos, OrigenEmisionAsistencias);
    reporte.buscador->findChild<QPushButton*>(QStringLiteral("btnAceptar"))->click();
    QCOMPARE(reporte.IdsEmpleadosSeleccionados, QList<qint32>{});
    QCOMPARE(reporte.edNombreEmpleado->text(), QStringLiteral("0 seleccionado/s"));
}

void TestBuscador::usableSobreUnaVentanaModal() {
    // The report windows are shown modally; the clerk must still reach the search window's boxes.
    VentanaReporte reporte;
    // The caller is application-modal, as the report windows are, and the search window must still
    // accept input.
    reporte.setWindowModality(Qt::ApplicationModal);
    reporte.show();
    reporte.buscar(*base_->datos, OrigenEmisionPagosEmpleados);
    QVERIFY(QTest::qWaitForWindowExposed(reporte.buscador));
    auto* caja = reporte.buscador->findChild<QCheckBox*>(QStringLiteral("chkEmpresaActiva"));
    const bool antes = caja->isChecked();
    // Through the window system, where a window blocked by a modal one loses the click.
    const QPoint punto = caja->mapTo(reporte.buscador, QPoint(6, caja->height() / 2));
    QTest::mouseClick(reporte.buscador->windowHandle(), Qt::LeftButton, Qt::NoModifier, punto);
    QTRY_COMPARE(caja->isChecked(), !antes);
}

// Origins 3 and 0 are tried with the caller left open. Origin 2 is tried with the caller closed,
// or destroyed, before OK.
void TestBuscador::noEntrega_data() {
    QTest::addColumn<int>("origen");
    QTest::addColumn<QString>("receptor"); // "abierto", "cerrado", "destruido"
    QTest::newRow("origen 3") << 3 << "abierto";
    QTest::newRow("sin origen") << 0 << "abierto";
    QTest::newRow("llamador cerrado") << 2 << "cerrado";
    QTest::newRow("llamador destruido") << 2 << "destruido";
}

void TestBuscador::noEntrega() {
    QFETCH(int, origen);
    QFETCH(QString, receptor);
    auto reporte = std::make_unique<VentanaReporte>();
    reporte->show();
    // Sentinel values: a delivery would overwrite both, so they must survive unchanged.
    reporte->IdsEmpleadosSeleccionados = {99};
    reporte->edNombreEmpleado->setText(QStringLiteral("previo"));
    reporte->buscar(*base_->datos, static_cast<qint16>(origen));
    QPointer<TfrmBuscadorEmpleados> buscador = reporte->buscador;
    QVERIFY(QTest::qWaitForWindowExposed(buscador));
    // The spy counts emissions of the signal, so a delivery is caught even if the window never
    // received it.
    QSignalSpy entregas(buscador.data(), &TfrmBuscadorEmpleados::EmpleadosElegidos);
    clicEnFila(buscador->findChild<QTableView*>(QStringLiteral("grdEmpleados")), 0, Qt::NoModifier);
    if (receptor == QLatin1String("cerrado"))
        reporte->close();
    else if (receptor == QLatin1String("destruido")) {
        // The search window belongs to its caller and goes with it: nothing is left to deliver.
        reporte.reset();
        QVERIFY(buscador.isNull());
        return;
    }

    buscador->findChild<QPushButton*>(QStringLiteral("btnAceptar"))->click();
    QCOMPARE(entregas.count(), 0);
    if (reporte) {
        QCOMPARE(reporte->IdsEmpleadosSeleccionados, QList<qint32>{99});
        QCOMPARE(reporte->edNombreEmpleado->text(), QStringLiteral("previo"));
    }
    // Even without a delivery, OK closes the dialog and it is deleted.
    QTRY_VERIFY(buscador.isNull());
}

void TestBuscador::seleccionDevuelveLaClave() {
    // exec blocks, so the operator's steps are queued with a zero-delay timer and run inside the
    // dialog's event loop. The key is read after exec returns. A failing QVERIFY inside the timer
    // returns only from that lambda, but the failure is still recorded.
    const auto elegir = [this](const std::function<void(TfrmSeleccionEmpleado&)>& operador) {
        TfrmSeleccionEmpleado seleccion(*base_->datos);
        QTimer::singleShot(0, &seleccion, [&seleccion, &operador] {
            QVERIFY(QTest::qWaitForWindowExposed(&seleccion));
            operador(seleccion);
        });
        seleccion.exec();
        return seleccion.IdEmpleadoSeleccionado;
    };
    const auto boton = [](TfrmSeleccionEmpleado& s, const char* nombre) {
        s.findChild<QPushButton*>(QString::fromLatin1(nombre))->click();
    };
    const auto grilla = [](TfrmSeleccionEmpleado& s) {
        return s.findChild<QTableView*>(QStringLiteral("grdEmpleados"));
    };

    // Searching "pedro" leaves employee 13 as the first row, and clicking and accepting returns
    // 13.
    QCOMPARE(elegir([&](TfrmSeleccionEmpleado& s) {
                 QCOMPARE(s.windowTitle(), QStringLiteral("Seleccione un Empleado"));
                 Teclear(s.findChild<QLineEdit*>(QStringLiteral("edBuscarPor")), QStringLiteral("pedro"));
                 clicEnFila(grilla(s), 0, Qt::NoModifier);
                 boton(s, "btnAceptar");
             }),
             13);
    // Without touching the list, its first employee.
    qint32 primero = 0;
    // Accepting without a click returns the first listed key. The check that primero is above zero
    // makes sure the list was not empty.
    const qint32 sinTocar = elegir([&](TfrmSeleccionEmpleado& s) {
        primero = idsListados(*base_->datos, grilla(s)).value(0);
        boton(s, "btnAceptar");
    });
    QVERIFY(primero > 0);
    QCOMPARE(sinTocar, primero);
    // Cancel returns 0, even after a row was clicked.
    QCOMPARE(elegir([&](TfrmSeleccionEmpleado& s) {
                 clicEnFila(grilla(s), 1, Qt::NoModifier);
                 boton(s, "btnCancelar");
             }),
             0);
    // Accepting with no employee listed also returns 0.
    QCOMPARE(elegir([&](TfrmSeleccionEmpleado& s) {
                 Teclear(s.findChild<QLineEdit*>(QStringLiteral("edBuscarPor")), QStringLiteral("zzz"));
                 boton(s, "btnAceptar");
             }),
             0);
}

// QTEST_MAIN provides main, and the moc include builds the meta-object code for TestBuscador,
// which is defined in this file.
QTEST_MAIN(TestBuscador)
#include "tst_buscador.moc"
