// Every typed field of every window the main window opens, typed into as a clerk types: a number
// with the other language's separators, a negative, more decimals than its column keeps, a
// required field emptied, a text one character longer than its column, and a value that is
// right. The fields are not listed here: they are found by walking the widgets of each window
// once it edits (tests/core/recorridocampos.h); only the way into each window's editing is. Each
// text must be refused in Spanish, naming the field as its label reads and leaving the text as
// typed, or be stored exactly. The rows go to a file beside the test for the record.

#include "core/claves.h"
#include "core/registroventanas.h"
#include "core/ulogin.h"
#include "core/uprincipal.h"
#include "payroll/uemisionpagos.h"
#include "payroll/uemisionpagosempleados.h"
#include "payroll/uliquidacionesglobales.h"
#include "personnel/uemisionasistencias.h"
#include "tests/core/recorridocampos.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QInputDialog>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QTextStream>
#include <QToolButton>

using recorrido::Contexto;
// Registers the list type with the meta-type system, which QTest::addColumn and QFETCH need before
// a row of recorrido_data can carry a list of contexts.
Q_DECLARE_METATYPE(QList<recorrido::Contexto>)

namespace {

// A company with its catalogues, one employee with a vacation balance nobody runs out of, one
// schedule, one period, one absence to justify; the user Ana may do everything.
struct BaseCampos {
    // Seeds the test database with rows written by hand, each with a fixed id that later code
    // refers to. Each generator is then set past those ids, so rows the program inserts while the
    // walk types cannot collide with them.
    BaseCampos() {
        auto& base = prueba.base;
        CrearEmpresa(base, 1, QStringLiteral("S"), QStringLiteral("Activa SA"));
        // Marks every company row active, whatever CrearEmpresa stored in that column.
        base.exec(QStringLiteral("update EMPRESAS set ACTIVA = 'S'"));
        // Company 1 was written by hand, so generated company ids start above 10 and stay clear of
        // it.
        base.exec(QStringLiteral("set generator GEN_EMPRESAS_ID to 10"));
        // Category 1 belongs to company 1, and the employee row below refers to it through
        // ID_CATEGORIA = 1.
        base.exec(QStringLiteral("insert into CATEGORIAS (ID_CATEGORIA, DESCRIPCION, ID_EMPRESA, VALOR) "
                                 "values (1, 'Operario', 1, 1000)"));
        // Employee 10 is the one every later step names: the reports' IdsEmpleadosSeleccionados,
        // the absences below, and the receipt line GuardadoEnRecibo reads (ID_PERSONAL = 10).
        base.exec(QStringLiteral(
            "insert into PERSONAL (ID_PERSONAL, ID_EMPRESA, COD_INTERNO, NOMBRES, PRIMER_APELLIDO, "
            "ID_ESTADO_CIVIL, ID_TIPO_DOCUMENTO, NUMERO_DOCUMENTO, FECHA_INGRESO, ID_NACIONALIDAD, "
            "FECHA_NACIMIENTO, DIRECCION, NUMERO_TELEFONO, GENERO, DIAS_VACACIONES_HABILES, "
            "EMPLEADO_CONFIANZA, "
            "PERTENECE_ASOCIACION, COD_REFERENCIA_BANCO, ACTIVO, ID_ESCALAFON, NRO_CATEGORIA, ID_CATEGORIA, "
            "NUMERO_CUENTA, BASICO, ID_DEPARTAMENTO) values (10, 1, 'E10', 'Ana', 'Mora', 1, 1, '1-111', "
            "'2020-01-01', 1, '1990-05-05', 'Centro', '8888', 2, 30000, 'N', 'N', 'R1', 'S', 0, 1, 1, "
            "'CR01', "
            "500000, 1)"));
        // Generated employee ids start above 100, clear of the hand-written 10.
        base.exec(QStringLiteral("set generator GEN_PERSONAL_ID to 100"));
        // The one shift period, with its entry and exit hours and its late and early tolerances in
        // minutes.
        base.exec(
            QStringLiteral("insert into PERIODOS (ID_PERIODO, DESCRIPCION, HORA_ENTRADA, HORA_SALIDA, "
                           "MINUTOS_TARDE, MINUTOS_TEMPRANO) values (1, 'Diurno', '08:00', '17:00', 5, 5)"));
        // The one schedule, whose validity range covers the runs inserted later.
        base.exec(
            QStringLiteral("insert into HORARIOS (ID_HORARIO, DESCRIPCION, FECHA_INICIO, FECHA_FINALIZA, "
                           "NUMEROS_CICLOS, UNIDAD_CICLOS) values (1, 'Semanal', '2024-01-01', "
                           "'2030-01-01', 2, 0)"));
        // Nine absences of employee 10, one per day from 4 to 12, with ids equal to the day and
        // none justified. This gives the Justificación context rows to choose from.
        for (int dia = 4; dia <= 12; ++dia)
            base.exec(QStringLiteral("insert into AUSENCIAS (ID_AUSENCIA, ID_PERSONAL, FECHA, JUSTIFICADA) "
                                     "values (:id, 10, :fecha, 'N')"),
                      {{QStringLiteral("id"), dia}, {QStringLiteral("fecha"), QDate(2023, 3, dia)}});
        // Moves each remaining generator to 100, above every id written by hand in this
        // constructor (at most 12).
        for (const char* generador :
             {"GEN_PERIODOS_ID", "GEN_HORARIOS_ID", "GEN_AUSENCIAS_ID", "GEN_CATEGORIAS_ID"})
            base.exec(QStringLiteral("set generator %1 to 100").arg(QLatin1String(generador)));
        // The stored password is the HashClave of the same plain text that initTestCase types into
        // the login, so the two must be changed together.
        base.exec(QStringLiteral("insert into USUARIOS (ID_USUARIO, NOMBRE, PERFIL, USUARIO, CLAVE) values "
                                 "(1, 'Ana', 1, 'ana', :clave)"),
                  {{QStringLiteral("clave"), HashClave(QStringLiteral("secreto"))}});
        // QFile::copy does not create folders, so the imagenes folder is made first and the
        // placeholder photo is then copied into it.
        QDir(prueba.carpeta.path()).mkpath(QStringLiteral("imagenes"));
        QFile::copy(testsupport::sourcePath(QStringLiteral("imagenes/unknownperson.jpg")),
                    prueba.carpeta.filePath(QStringLiteral("imagenes/unknownperson.jpg")));
    }

    // A member is built before the constructor body runs, so prueba.base is ready for every
    // statement above.
    ProgramaPrueba prueba;
};

} // namespace

// QtTest runs the private slots in the order they are declared: the two pay-run tests, then one
// recorrido call per data row, and last the completeness check, which reads what all the others
// recorded in recorridas_ and raices_.
class TestCampos : public QObject {
    Q_OBJECT
private slots:
    // Logs in and shows the main window; a failed QVERIFY here stops every test.
    void initTestCase();
    // Writes the rows to a file and tears the fixtures down in reverse order.
    void cleanupTestCase();
    // Before the walk of the other windows, whose "Nuevo pago" closes the run this one writes into.
    void reciboDePago();
    // Types into the quantity and amount cells of the separate pay-run window, leaving them by
    // each of three exits.
    void liquidacionGlobal();
    // One data row per module window, giving its object name, the button or menu entry that opens
    // it, and its editing contexts.
    void recorrido_data();
    // Walks one data row's window and fails if any row of the walk carries a failure or if the
    // walk produced no rows.
    void recorrido();
    // Checks that the walk left out no registered window and no dialog that has fields.
    void cadaVentanaYDialogoRecorridos();

private:
    // Valid only between initTestCase and the reset of base_ in cleanupTestCase, because the
    // program that owns the main window lives inside BaseCampos.
    TfrmPrincipal* principal() const { return base_->prueba.programa->principal.get(); }
    // The main window's data module, returned by reference.
    TdmSueldos& datos() const { return principal()->Datos(); }
    // Opens a module window as the clerk does, from the main window's button or menu entry.
    QWidget* abrir(const QString& instancia, const QString& entrada);
    // Writes the rows out; those that failed.
    QStringList anotarFilas(const QList<recorrido::Fila>& filas);

    // Built with QMessageBox::Yes before the program starts. Its vistas() list only grows, so each
    // test takes its size before an action and reads the entries added after it as that action's
    // messages.
    std::unique_ptr<RespuestaCajas> cajas_;
    // Owns the seeded database and the running program, and is reset after vistas_ and before
    // cajas_.
    std::unique_ptr<BaseCampos> base_;
    // Created after the login. The final check reads its vistas() as pairs of a class name and
    // that class's field names.
    std::unique_ptr<recorrido::VentanasVistas> vistas_;
    // One formatted line per typed case from every test, written to the file in cleanupTestCase.
    QStringList filas_;
    // The windows the rows walked, and the dialogs and separate windows their contexts typed into.
    QStringList recorridas_;
    // A set, so a class reached from several rows counts once; the final check looks each shown
    // dialog class up in it.
    std::set<QString> raices_;
};

// Sets up in a fixed order: the message-box responder, the database and program, the registration
// of module windows, and then the login. The main window is then shown and made active, because
// QTest mouse clicks need a live, active window.
void TestCampos::initTestCase() {
    cajas_ = std::make_unique<RespuestaCajas>(QMessageBox::Yes);
    base_ = std::make_unique<BaseCampos>();
    // A failing QVERIFY in initTestCase skips every other slot.
    QVERIFY(base_->prueba.iniciar());
    // Registration has to come first, because cadaVentanaYDialogoRecorridos enumerates
    // VentanasRegistradas to find windows the walk missed.
    RegistrarVentanasModulos(*principal());
    TfrmLogin& login = *principal()->Login();
    login.edNombreUsuario()->setText(QStringLiteral("ana"));
    login.edClave()->setText(QStringLiteral("secreto"));
    // The login is accepted through its own button, the same path a clerk takes.
    QTest::mouseClick(login.btnAceptar(), Qt::LeftButton);
    // The main window becomes enabled only after a successful login, so this checks the
    // credentials seeded above.
    QVERIFY(principal()->isEnabled());
    principal()->show();
    principal()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(principal()));
    cajas_->vistas();
    vistas_ = std::make_unique<recorrido::VentanasVistas>();
}

// The file name carries the locale and the database mode, so runs under different locales or
// against a server do not overwrite each other's record, e.g. "tst_campos-es_ES-embebida.txt". The
// file is written in the current directory and truncated first.
void TestCampos::cleanupTestCase() {
    // The rows of every window, for the record.
    const QString pasada =
        base_->prueba.base.onServer() ? QStringLiteral("servidor") : QStringLiteral("embebida");
    QFile archivo(
        QDir::current().filePath(QStringLiteral("tst_campos-%1-%2.txt").arg(QLocale().name(), pasada)));
    // When the file cannot be opened, no rows are written and the teardown below still runs.
    if (archivo.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QTextStream salida(&archivo);
        for (const QString& fila : std::as_const(filas_))
            salida << fila << '\n';
    }
    // Tears down in reverse order of creation. The responder goes last, because the program may
    // still show message boxes while it closes.
    vistas_.reset();
    base_.reset();
    cajas_.reset();
}

// Returns the widget whose fields a context types into. For an empty instance, that is the main
// window once every other window is closed. Otherwise the button with the entry's name is clicked,
// or if there is none, the menu action of that name is triggered. The new window is then looked up
// by its object name.
QWidget* TestCampos::abrir(const QString& instancia, const QString& entrada) {
    // The main window's own dialogs open over an empty work area.
    if (instancia.isEmpty()) {
        // The "Nuevo pago" row has an empty instance, and its dialog opens from the main window
        // with the work area empty.
        principal()->CerrarOtrasVentanas(QString());
        return principal();
    }
    // A button is tried before a menu item. If the entry names neither, nothing is triggered, and
    // only an already visible window of that name can be found.
    if (QToolButton* boton = principal()->Boton(entrada))
        QTest::mouseClick(boton, Qt::LeftButton);
    else if (QAction* item = principal()->ItemMenu(entrada))
        item->trigger();
    // A window closed a moment ago may still wait to be released: the one shown is the new one.
    QWidget* ventana = nullptr;
    // The loop keeps the last visible match, so a copy that is hidden but not yet deleted is never
    // returned.
    for (QWidget* w : principal()->findChildren<QWidget*>(instancia))
        if (w->isVisible())
            ventana = w;
    // qFatal ends the whole run, not just this test, because nothing can be walked without the
    // window.
    if (ventana == nullptr)
        qFatal("No se abrió %s", qPrintable(instancia));
    ventana->activateWindow();
    // The wait is on the top-level window, since the module window may be a child inside the main
    // window.
    if (!QTest::qWaitForWindowActive(ventana->window()))
        qFatal("%s no quedó activa", qPrintable(instancia));
    return ventana;
}

// Builds one row per window. Each row gives the window's object name, the main-window entry that
// opens it, and the contexts in which its fields become editable.
void TestCampos::recorrido_data() {
    QTest::addColumn<QString>("instancia");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QList<Contexto>>("contextos");

    // Starts a plain context in which the entry button makes the window itself editable. Accept
    // and cancel default to btnAceptar and btnCancelar.
    const auto agregar = [](const QString& nombre, const QString& entrada,
                            const QString& aceptar = "btnAceptar", const QString& cancelar = "btnCancelar") {
        Contexto c;
        c.nombre = nombre;
        c.entrada = entrada;
        c.aceptar = aceptar;
        c.cancelar = cancelar;
        return c;
    };
    // Like agregar, but the fields live in a dialog that the entry button opens.
    const auto dialogo = [&](const QString& nombre, const QString& entrada) {
        Contexto c = agregar(nombre, entrada);
        c.raiz = Contexto::Raiz::Dialogo;
        return c;
    };
    // A filter context has no entry button: its fields are typed into as they stand and applied
    // with the given button. ajenos names the fields of another context on the same window, as the
    // Histórico row passes each filter the other filter's fields.
    const auto filtro = [](const QString& nombre, const QString& aceptar, const QStringList& ajenos = {}) {
        Contexto c;
        c.nombre = nombre;
        c.aceptar = aceptar;
        c.filtro = true;
        c.ajenos = ajenos;
        return c;
    };

    // Each row is tagged with the name shown in the record, followed by the instance and entry
    // columns in the order addColumn declared them.
    QTest::newRow("Periodos") << "frmPeriodos"
                              << "mnuItPeriodos" << QList<Contexto>{agregar("Periodos", "btnAgregarPeriodo")};
    QTest::newRow("Horarios") << "frmHorarios"
                              << "mnuItHorarios" << QList<Contexto>{agregar("Horarios", "btnAgregarHorario")};
    QTest::newRow("Días festivos") << "frmDiasFestivos"
                                   << "mnuItDiasFestivos"
                                   << QList<Contexto>{agregar("Días festivos", "btnAgregarDiaFestivo")};
    {
        // The fields are in a separate top-level window of class TfrmAsignacionHorariosEmpleados,
        // not in the module window.
        Contexto asignar = agregar("Asignar Horario", "btnAsigHorario");
        asignar.raiz = Contexto::Raiz::VentanaAparte;
        asignar.ventanaAparte = QStringLiteral("TfrmAsignacionHorariosEmpleados");
        QTest::newRow("Horarios de empleados") << "frmHorariosEmpleados"
                                               << "mnuItHorariosEmpleados" << QList<Contexto>{asignar};
    }
    // An empty entry names no button to press before typing.
    QTest::newRow("Importación de marcas")
        << "frmImportacionAsistenciaPRN"
        << "mnuItConfiguracionImpArchivo" << QList<Contexto>{agregar("Importación de marcas", QString())};
    {
        QList<Contexto> configuracion;
        // The six general tables share one add button, but each has its own accept and cancel
        // buttons, with suffixes "" and "1" to "5". For example, i = 2 gives "Tabla 3" with
        // btnAceptarTablaGrals2.
        const QStringList sufijos = {"", "1", "2", "3", "4", "5"};
        for (int i = 0; i < sufijos.size(); ++i) {
            Contexto tabla =
                agregar(QStringLiteral("Tabla %1").arg(i + 1), "btnAgregarATablaGral",
                        "btnAceptarTablaGrals" + sufijos[i], "btnCancelarTablaGrals" + sufijos[i]);
            // Captures i by value, because the lambda runs after the loop ends. Selecting outer
            // page 1 and inner page i makes the shared add button act on that table.
            tabla.preparar = [i](QWidget* ventana) {
                ventana->findChild<QTabWidget*>("pcConfiguraciones")->setCurrentIndex(1);
                ventana->findChild<QTabWidget*>("pcTablasGenerales")->setCurrentIndex(i);
            };
            configuracion << tabla;
        }
        Contexto perfil =
            agregar("Perfiles", "btnAgregarPerfil", "btnAceptarCambiosPerfil", "btnCancelarCambiosPerfil");
        // Perfiles live on page 2 of the configuration tabs.
        perfil.preparar = [](QWidget* v) {
            v->findChild<QTabWidget*>("pcConfiguraciones")->setCurrentIndex(2);
        };
        Contexto usuario =
            agregar("Usuarios", "btnAgregarUsuario", "btnAceptarCambiosUsuario", "btnCancelarCambiosUsuario");
        // Usuarios live on page 3.
        usuario.preparar = [](QWidget* v) {
            v->findChild<QTabWidget*>("pcConfiguraciones")->setCurrentIndex(3);
        };
        configuracion << perfil << usuario;
        QTest::newRow("Configuración") << "frmConfiguracion"
                                       << "mnuItConfiguracion" << configuracion;
    }
    {
        // Embargos are edited on the Personal window, with their own accept and cancel buttons.
        Contexto embargo =
            agregar("Embargos", "btnAgregarEmbargo", "btnAceptarEmbargo", "btnCancelarEmbargo");
        QTest::newRow("Personal") << "frmPersonal"
                                  << "mnuItPersonal"
                                  << QList<Contexto>{agregar("Personal", "btnAgregarPersonal"), embargo};
    }
    // The vacation slip is typed in a dialog, and the list filter is typed in place.
    QTest::newRow("Vacaciones") << "frmVacaciones"
                                << "mnuItVacaciones"
                                << QList<Contexto>{
                                       dialogo("Boleta de vacaciones", "btnAgregarBoletaVacaciones"),
                                       filtro("Filtros", "btnAplicarFiltro")};
    // This window's menu entry is named MenuItem1.
    QTest::newRow("Incapacidades") << "frmIncapacidades"
                                   << "MenuItem1"
                                   << QList<Contexto>{
                                          dialogo("Aviso de incapacidad", "btnAgregarComprobante"),
                                          filtro("Filtros", "btnAplicarFiltro")};
    {
        // An absence not yet justified is chosen in the list, as the clerk does before justifying.
        Contexto justificacion = dialogo("Justificación", "mitJustificarAusencia");
        // Selects the first row whose column 3 is empty and stops there. If no such row exists,
        // nothing is selected.
        justificacion.preparar = [](QWidget* ventana) {
            auto* lista = ventana->findChild<QTableView*>("grdEmpresas");
            for (int fila = 0; fila < lista->model()->rowCount(); ++fila)
                if (lista->model()->index(fila, 3).data().toString().isEmpty()) {
                    lista->selectRow(fila);
                    return;
                }
        };
        QTest::newRow("Ausencias") << "frmAusencias"
                                   << "mnuItAusencias"
                                   << QList<Contexto>{dialogo("Nueva ausencia", "btnAgregarAusencia"),
                                                      justificacion, filtro("Filtros", "btnAplicarFiltro")};
    }
    // A report's dates are taken when the report goes on to what it does without them: the
    // employees it reads (chosen beforehand, as the search would), its layout file (none here).
    const auto reporte = [](const QString& nombre, const QString& entrada,
                            const std::function<void(QWidget*)>& elegirEmpleados) {
        Contexto c;
        c.nombre = nombre;
        c.entrada = entrada;
        c.raiz = Contexto::Raiz::Dialogo;
        c.filtro = true;
        c.aceptar = QStringLiteral("btnEmitir");
        c.cancelar = QStringLiteral("btnCerrar");
        c.prepararDialogo = elegirEmpleados;
        c.resultados = {QStringLiteral("El archivo de reporte no existe"),
                        QStringLiteral("No se encontró el formato de reporte"),
                        QStringLiteral("No hay datos para el empleado")};
        return c;
    };
    {
        // Ticking "all employees" lets the attendance report go past the employee choice.
        Contexto informe = reporte("Reportes", "btnReportes", [](QWidget* emision) {
            emision->findChild<QCheckBox*>("chkTodosEmpleados")->setChecked(true);
        });
        QTest::newRow("Asistencia") << "frmAsistencia"
                                    << "mnuItAsistencia"
                                    << QList<Contexto>{dialogo("Nueva marcación", "btnMarcacionManual"),
                                                       filtro("Filtros", "btnAplicarFiltro"), informe};
    }
    {
        // Selects employee 10 of the seeded base directly on the dialog, which must be a
        // TfrmEmisionPagos.
        const auto pagos = [](QWidget* emision) {
            qobject_cast<TfrmEmisionPagos*>(emision)->IdsEmpleadosSeleccionados = {10};
        };
        // The search types into a list that filters as it goes: nothing to press.
        Contexto seleccion = dialogo("Selección de empleado", "btnCerrarPersonal1");
        seleccion.filtro = true;
        seleccion.aceptar.clear();
        QTest::newRow("Estado de embargos")
            << "frmEstadoEmbargos"
            << "mnuItEmbargos"
            << QList<Contexto>{filtro("Filtros", "btnAplicarFiltro"),
                               reporte("Reportes", "btnReportes", pagos), seleccion};
        QTest::newRow("Estado de asociaciones") << "frmEstadoAsociacionesSolidaristas"
                                                << "mnuItAsociacionesSolidaristas"
                                                << QList<Contexto>{filtro("Filtros", "btnAplicarFiltro"),
                                                                   reporte("Reportes", "btnReportes", pagos)};
    }
    {
        // The two filters of the history window hand each other's field names as ajenos: personal
        // to Liquidaciones, pagos to Personal.
        const QStringList personal = {"eddtFechaInDesde", "eddtFechaInHasta", "edNombres", "edApellidos",
                                      "edCodigo"};
        const QStringList pagos = {"eddtFechaPgDesde", "eddtFechaPgHasta"};
        Contexto informe = reporte("Reportes", "btnReportes", [](QWidget* emision) {
            qobject_cast<TfrmEmisionPagosEmpleados*>(emision)->IdsEmpleadosSeleccionados = {10};
        });
        // The report's employee search, beside it: a list that searches as it is typed.
        Contexto busqueda = reporte("Búsqueda de empleados", "btnReportes", {});
        busqueda.entradaDialogo = QStringLiteral("btnBuscarEmpleado");
        busqueda.ventanaAparte = QStringLiteral("TfrmBuscadorEmpleados");
        busqueda.aceptar.clear();
        busqueda.cancelar = QStringLiteral("btnCancelar");
        QTest::newRow("Histórico") << "frmHistoricoLiquidaciones"
                                   << "mnuItHistorico"
                                   << QList<Contexto>{
                                          filtro("Liquidaciones", "btnAplicarFiltroLiquidaciones", personal),
                                          filtro("Personal", "btnAplicarFiltroPersonal", pagos), informe,
                                          busqueda};
    }
    {
        // The period's month and year go into its text, not a column of their own; an accepted
        // run closes the one before.
        Contexto nueva = dialogo("Datos de la Liquidación", "mnuItNuevaLiquidacion");
        // The number written with the other language's separators. If the locale's decimal point
        // is a comma, the text is "1,234.5"; otherwise it is "1.234,5".
        const QString otro = QLocale().decimalPoint() == QLatin1String(",") ? QStringLiteral("1,234.5")
                                                                            : QStringLiteral("1.234,5");
        // Each combo is paired with LIQUIDACIONES.PERIODO_LIQUIDADO, a text that is taken, the
        // period text expected, and its own named cases. Month "03" and year "2024" both expect
        // "Pago Semanal MARZO 2024", because both go into that one column.
        nueva.propios = {{QStringLiteral("cbbMes"),
                          {QStringLiteral("LIQUIDACIONES"),
                           QStringLiteral("PERIODO_LIQUIDADO"),
                           QStringLiteral("03"),
                           QStringLiteral("Pago Semanal MARZO 2024"),
                           {{QStringLiteral("fuera de 01-12"), QStringLiteral("13")},
                            {QStringLiteral("negativo"), QStringLiteral("-3")},
                            {QStringLiteral("vacío"), QString()}}}},
                         {QStringLiteral("cbbAnho"),
                          {QStringLiteral("LIQUIDACIONES"),
                           QStringLiteral("PERIODO_LIQUIDADO"),
                           QStringLiteral("2024"),
                           QStringLiteral("Pago Semanal MARZO 2024"),
                           {{QStringLiteral("separadores del otro idioma"), otro},
                            {QStringLiteral("negativo"), QStringLiteral("-2024")},
                            {QStringLiteral("dos cifras"), QStringLiteral("24")},
                            {QStringLiteral("vacío"), QString()}}}}};
        // Empty instance and entry make abrir close other windows and hand back the main window.
        QTest::newRow("Nuevo pago") << ""
                                    << "" << QList<Contexto>{nueva};
    }
    {
        // "Aceptar" waits for the formula's check; a code is digits, a formula one that computes.
        Contexto concepto = agregar("Conceptos", "btnAgregarEmpresa");
        concepto.comprobar = QStringLiteral("SpeedButton1");
        concepto.avisos = QStringLiteral("edMensajesComprobacion");
        concepto.validos = {{QStringLiteral("edCodigo"), QStringLiteral("7%1")},
                            {QStringLiteral("dbmmFormula"), QStringLiteral("1")}};
        QTest::newRow("Conceptos") << "frmConceptos"
                                   << "btnConceptos" << QList<Contexto>{concepto};
    }
    {
        // The sub-tables are edited while their company is: "Modificar" first, then the page.
        const auto pagina = [](const QString& nombre, const QString& selector) {
            return [nombre, selector](QWidget* ventana) {
                if (auto* modificar = ventana->findChild<QAbstractButton*>("btnEditarEmpresa");
                    modificar->isEnabled())
                    QTest::mouseClick(modificar, Qt::LeftButton);
                auto* paginas = ventana->findChild<QTabWidget*>("pcDatos");
                paginas->setCurrentWidget(ventana->findChild<QWidget*>(nombre));
                if (!selector.isEmpty())
                    QTest::mouseClick(ventana->findChild<QAbstractButton*>(selector), Qt::LeftButton);
            };
        };
        // The cost-centre table is on TabSheet5, behind its own selector button.
        Contexto costos = agregar("Centros de costos", "btnAgregarATablaEmpresa", "btnAceptarCCostos",
                                  "btnCancelarCCostos");
        costos.preparar = pagina("TabSheet5", "btnSeleccionTabCCostos");
        QList<Contexto> empresas{agregar("Empresa", "btnAgregarEmpresa"), costos};
        // Selectors and suffixes are parallel lists indexed by i. For example, i = 1 gives
        // "Categorías 2", btnSeleccionTabCategoriasDos and btnAceptarCategorias1.
        const QStringList selectores = {"btnSeleccionTabCategorias", "btnSeleccionTabCategoriasDos",
                                        "btnSeleccionTabCategoriasTres"};
        const QStringList sufijos = {"", "1", "2"};
        for (int i = 0; i < 3; ++i) {
            Contexto categoria =
                agregar(QStringLiteral("Categorías %1").arg(i + 1), "btnAgregarATablaPersonal",
                        "btnAceptarCategorias" + sufijos[i], "btnCancelarCategorias" + sufijos[i]);
            categoria.preparar = pagina("TabSheet6", selectores[i]);
            empresas << categoria;
        }
        // Asociaciones and Pólizas each have a page of their own and need no selector.
        Contexto asociaciones = agregar("Asociaciones", "btnAgregarAsociacion", "btnAceptarAsociaciones",
                                        "btnCancelarAsociaciones");
        asociaciones.preparar = pagina("TabSheet4", QString());
        Contexto polizas =
            agregar("Pólizas", "btnAgregarPolizaSeguro", "btnAceptarPolizas", "btnCancelarPolizas");
        polizas.preparar = pagina("tsPolizasSeguro", QString());
        empresas << asociaciones << polizas;
        QTest::newRow("Empresas") << "frmEmpresas"
                                  << "btnEmpresas" << empresas;
    }
}

// Runs one row: the window's name is recorded for the final check, and each context is walked. The
// resulting rows are then formatted into filas_.
void TestCampos::recorrido() {
    QFETCH(QString, instancia);
    QFETCH(QString, entrada);
    QFETCH(QList<Contexto>, contextos);
    recorridas_ << instancia;
    // The walk reads stored values through the database and the shown messages through the
    // responder.
    recorrido::Recorrido recorrido(base_->prueba.base, *cajas_);
    recorrido.recorrer(
        QString::fromUtf8(QTest::currentDataTag()),
        [&] {
            // An empty instance always goes through abrir, so every other window is closed before
            // the main window's dialog. Any other instance reuses a visible window of its name and
            // opens one only when there is none.
            if (instancia.isEmpty())
                return abrir(instancia, entrada);
            for (QWidget* abierta : principal()->findChildren<QWidget*>(instancia))
                if (abierta->isVisible())
                    return abierta;
            return abrir(instancia, entrada);
        },
        contextos);
    // Folds line breaks so that each row stays on one line of the file. A typed text longer than
    // 40 characters is cut to 37 and followed by an ellipsis: a 50-character text becomes 38
    // characters.
    for (const recorrido::Fila& f : recorrido.filas()) {
        QString resultado = f.resultado;
        resultado.replace(QStringLiteral("\r\n"), QStringLiteral(" "))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
        filas_ << QStringLiteral("%1 | %2 | %3 | \"%4\" | %5%6")
                      .arg(f.ventana, f.campo, f.caso,
                           f.tecleado.size() > 40 ? f.tecleado.left(37) + "…" : f.tecleado, resultado,
                           f.falla.isEmpty() ? QString() : QStringLiteral(" | FALLA: ") + f.falla);
    }
    // Keeps the classes of the roots this row walked, for the dialog check at the end.
    raices_.insert(recorrido.raices().begin(), recorrido.raices().end());
    const QStringList fallas = recorrido.fallas();
    // Each failure goes on its own line, and the leading newline starts the first one apart from
    // QtTest's prefix.
    QVERIFY2(fallas.isEmpty(), qPrintable(QLatin1Char('\n') + fallas.join(QLatin1Char('\n'))));
    // A walk that found nothing to type into fails too, so an entry that opens the wrong thing
    // cannot pass silently.
    QVERIFY(!recorrido.filas().isEmpty());
}

// A window registered with the main window that takes typing has a row of the walk, and every
// dialog or separate window the walk came upon with fields to type into was walked itself.
void TestCampos::cadaVentanaYDialogoRecorridos() {
    // An empty list means this slot runs without the walk before it, for example when it is picked
    // alone on the command line, so there is nothing to compare.
    if (recorridas_.isEmpty())
        QSKIP("Solo tras el recorrido de todas las ventanas.");
    QStringList faltan;
    // Each registered window the rows did not walk is opened directly and its typable fields are
    // gathered. The window is reported only when it has at least one such field, and it is closed
    // again afterwards.
    for (const QString& instancia : principal()->VentanasRegistradas()) {
        if (recorridas_.contains(instancia))
            continue;
        QWidget* ventana = principal()->AbrirVentana(instancia);
        QVERIFY2(ventana != nullptr, qPrintable(instancia));
        QStringList campos;
        for (QWidget* campo : recorrido::Campos(ventana))
            campos << campo->objectName();
        if (!campos.isEmpty())
            faltan << QStringLiteral("%1 (%2)").arg(instancia, campos.join(QStringLiteral(", ")));
        ventana->close();
    }
    // Reached from the pay-run window's button, not registered with the main window.
    for (const QString& interna : {QStringLiteral("frmLiquidacionesGlobales")})
        if (!recorridas_.contains(interna))
            faltan << interna;
    QVERIFY2(faltan.isEmpty(), qPrintable(QStringLiteral("Ventanas con campos que el recorrido no abre: ") +
                                          faltan.join("; ")));
    QStringList dialogos;
    // A shown class that has fields fails unless some walk used it as a root. QInputDialog is
    // added by reciboDePago.
    for (const auto& [clase, campos] : vistas_->vistas())
        if (!campos.isEmpty() && raices_.count(clase) == 0)
            dialogos << QStringLiteral("%1 (%2)").arg(clase, campos.join(QStringLiteral(", ")));
    QVERIFY2(dialogos.isEmpty(), qPrintable(QStringLiteral("Diálogos con campos que ningún caso tecleó: ") +
                                            dialogos.join("; ")));
}

namespace {

// What a receipt line's column holds, as the walk writes stored numbers: "12.5", "-5", "<nulo>".
QString GuardadoEnRecibo(testsupport::TestDatabase& base, const QString& columna) {
    // Reads the value in its own committed transaction, so it sees what the program has saved so
    // far.
    db::Transaction t(base.connection(), db::TransactionOptions{db::Isolation::ReadCommitted, true, 0});
    // The line belongs to employee 10, run 50 and item '940', which are the rows reciboDePago
    // inserts.
    const QVariant v = db::queryValue(
        t, QStringLiteral(
               "select %1 from RECIBOS where ID_PERSONAL = 10 and ID_LIQUIDACION = 50 and ITEM = '940'")
               .arg(columna));
    t.commit();
    // A missing row and a NULL column both read as "<nulo>", never as an empty string.
    if (!v.isValid() || v.isNull())
        return QStringLiteral("<nulo>");
    // Trailing zeros are cut only from a text with a decimal point, and the point goes too once it
    // is last. So "12.50" becomes "12.5", "-5.000" becomes "-5", and "120" stays "120".
    QString texto = v.value<db::Numeric>().toString();
    while (texto.contains(QLatin1Char('.')) &&
           (texto.endsWith(QLatin1Char('0')) || texto.endsWith(QLatin1Char('.'))))
        texto.chop(1);
    return texto;
}

// A receipt line's quantity or typed amount, as a grid shows it in column `columnaGrilla`.
struct Valor {
    // etiqueta is the label a refusal must name. columna is the RECIBOS column read back,
    // columnaGrilla is the grid column of the cell, and entero marks a whole-number value.
    QString etiqueta;
    QString columna;
    int columnaGrilla;
    bool entero;
};

// One typed text with the stored form it must produce, written as GuardadoEnRecibo returns it.
struct Caso {
    QString nombre;
    QString texto;
    QString guardable; // empty: to be refused
};

// The decimal places of RECIBOS.IMPPARCIAL, as read from the column's definition.
int EscalaImporte(testsupport::TestDatabase& base) {
    return recorrido::LeerColumna(base.connection(), QStringLiteral("RECIBOS"), QStringLiteral("IMPPARCIAL"))
        .escala;
}

// What the walk types into a quantity or amount, and what each is stored as when it is taken.
QList<Caso> CasosDe(const Valor& v, int escala) {
    const QString coma = QLocale().decimalPoint();
    QList<Caso> casos{
        {QStringLiteral("separadores del otro idioma"),
         coma == QLatin1String(",") ? QStringLiteral("1,234.5") : QStringLiteral("1.234,5"), QString()},
        {QStringLiteral("negativo"), QStringLiteral("-5"), QStringLiteral("-5")},
        {QStringLiteral("decimales de más"),
         QStringLiteral("1") + coma + QString(v.entero ? 1 : escala + 1, QLatin1Char('1')), QString()},
        {QStringLiteral("vacío"), QString(), QString()},
        {QStringLiteral("letras"), QStringLiteral("abc"), QString()},
        {QStringLiteral("válido"), v.entero ? QStringLiteral("12") : QStringLiteral("12") + coma + "5",
         v.entero ? QStringLiteral("12") : QStringLiteral("12.5")}};
    // For the quantity, 3000000000 is above the largest 32-bit signed integer, 2147483647. For the
    // amount, 10^15 is used.
    casos.append(
        v.entero ? Caso{QStringLiteral("más que un entero"), QStringLiteral("3000000000"), QString()}
                 : Caso{QStringLiteral("más de lo que cabe"), QStringLiteral("1000000000000000"), QString()});
    return casos;
}

} // namespace

// The pay-run window's typed values: the quantity and the amount its questions ask for when a
// concept whose formula uses them is added, and the same two cells of the receipt grid, typed into
// as the walk types and left with Enter. Each text is refused in Spanish naming the value, with the
// text kept (asked again with it, or left in its cell) and nothing stored, or stored exactly. The
// window itself has no other field that takes typing.
void TestCampos::reciboDePago() {
    // Works on company 1, run 50 and concept '940', all seeded here, so GuardadoEnRecibo finds the
    // line this test writes.
    auto& base = base_->prueba.base;
    // The windows walked before may have left another company active.
    base.exec(QStringLiteral("update EMPRESAS set EMPRESA_ACTIVA = iif(ID_EMPRESA = 1, 'S', 'N')"));
    // An active run for company 1; its id, 50, is the one GuardadoEnRecibo reads.
    base.exec(QStringLiteral(
        "insert into LIQUIDACIONES (ID_LIQUIDACION, PERIODO_LIQUIDADO, FECHA_DE_PAGO, ACTIVA, ID_EMPRESA, "
        "FECHA_DESDE, FECHA_HASTA) values (50, 'Mayo 2024', '2024-05-31', 'S', 1, '2024-05-01', "
        "'2024-05-31')"));
    // The formula uses both CAN and IMP, so adding this concept asks for the quantity and then the
    // amount.
    base.exec(
        QStringLiteral("insert into CONCEPTOS (ID_CONCEPTO, CODIGO, DESCRIPCION, FORMULA, TIPO, "
                       "TITULO_IMPRESION, ID_EMPRESA, IMPRIMIR, QUINCENA, TIPO_SIJP) values (900, '940', "
                       "'Viáticos', 'CAN * IMP', 4, 'VIÁTICOS', 1, 'S', 2, 3)"));
    QWidget* ventana =
        abrir(QStringLiteral("frmLiquidacionesIndividuales"), QStringLiteral("mnuItLiquidacionActual"));
    // setCurrentIndex does not emit activated, which Qt sends only on user interaction, so it is
    // emitted here to run the window's handler for a chosen employee.
    auto* empleados = ventana->findChild<QComboBox*>(QStringLiteral("cbbElegirEmpleado"));
    empleados->setCurrentIndex(1);
    emit empleados->activated(1);
    // A line edit whose parent is a combo box is that combo's own editor, so only the window's own
    // visible, enabled and writable line edits are counted.
    QStringList propios;
    for (QLineEdit* campo : ventana->findChildren<QLineEdit*>())
        if (campo->isVisible() && campo->isEnabled() && !campo->isReadOnly() &&
            !qobject_cast<QComboBox*>(campo->parentWidget()))
            propios << campo->objectName();
    QVERIFY2(propios.isEmpty(), qPrintable(propios.join(QLatin1Char(' '))));

    auto* paginas = ventana->findChild<QTabWidget*>(QStringLiteral("pcLiquidacionIndividual"));
    auto* recibo = ventana->findChild<QTableView*>(QStringLiteral("grdRecibo"));
    auto* conceptos = ventana->findChild<QTableView*>(QStringLiteral("grdAsignaciones"));
    auto* blanquear = ventana->findChild<QPushButton*>(QStringLiteral("spbtnBlanquearRecibo"));
    // The single click makes the cell current before the double click acts on it.
    const auto dobleClic = [](QTableView* vista, const QModelIndex& indice) {
        const QPoint punto = vista->visualRect(indice).center();
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, punto);
        QTest::mouseDClick(vista->viewport(), Qt::LeftButton, {}, punto);
    };
    // Adds the concept, answering its questions in turn; what each question showed when it opened.
    QList<QPair<QString, QString>> preguntas;
    // Each QInputDialog runs its own modal loop inside the double click, so it is answered from a
    // 10 ms timer that keeps firing within that loop. The "vista" property marks a dialog already
    // answered, so a dialog still visible on the next tick is not answered twice. The timer stops
    // when this lambda returns.
    const auto agregar = [&](QStringList respuestas) {
        preguntas.clear();
        QTimer reloj;
        QObject::connect(&reloj, &QTimer::timeout, [&] {
            auto* pregunta = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            // The timer also fires while no question is open, or while an answered one is closing;
            // those ticks are skipped.
            if (pregunta == nullptr || !pregunta->isVisible() || !pregunta->property("vista").isNull())
                return;
            pregunta->setProperty("vista", true);
            // The text a question shows on opening is what a re-ask carries over from the refused
            // answer.
            preguntas.append({pregunta->labelText(), pregunta->textValue()});
            // Once the answers run out, further questions are rejected, so the add cannot wait
            // forever.
            if (respuestas.isEmpty()) {
                pregunta->reject();
                return;
            }
            recorrido::Teclear(pregunta->findChild<QLineEdit*>(), respuestas.takeFirst());
            pregunta->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        reloj.start(10);
        // The concept list is on page 3. The double click adds concept '940', and page 0, with the
        // receipt, is shown again afterwards.
        paginas->setCurrentIndex(3);
        for (int fila = 0; fila < conceptos->model()->rowCount(); ++fila)
            if (conceptos->model()->index(fila, 0).data().toString() == QLatin1String("940"))
                dobleClic(conceptos, conceptos->model()->index(fila, 0));
        paginas->setCurrentIndex(0);
    };

    const int escala = EscalaImporte(base);
    const QList<Valor> valores{{QStringLiteral("Cantidad"), QStringLiteral("CANTIDAD"), 2, true},
                               {QStringLiteral("Importe"), QStringLiteral("IMPPARCIAL"), 3, false}};
    // Both loops below draw the same cases from the column's scale.
    const auto casosDe = [escala](const Valor& v) { return CasosDe(v, escala); };
    QList<recorrido::Fila> filas;
    // Rows of this test carry the window name "Recibos de pago".
    const auto anotar = [&](const QString& campo, const Caso& caso, const QString& resultado,
                            const QString& falla) {
        filas.append({QStringLiteral("Recibos de pago"), campo, caso.nombre, caso.texto, resultado, falla});
    };

    // The questions: the other one is answered with 3, and so is the value asked again after a refusal.
    for (const Valor& v : valores) {
        // For the quantity, the answers are the case, then "3", then "3". After a refusal, the
        // second question is the quantity asked again, so repetida is 1. For the amount, the
        // answers are "3", then the case, then "3": the re-ask is the third question, so repetida
        // is 2. Either way, a refused text leaves "3" stored.
        const QString campo = QStringLiteral("Pregunta \"%1\"").arg(v.etiqueta);
        for (const Caso& caso : casosDe(v)) {
            // The number of messages before the add, so only those shown by this case are read.
            const qsizetype vistas = cajas_->vistas().size();
            agregar(v.entero ? QStringList{caso.texto, "3", "3"} : QStringList{"3", caso.texto, "3"});
            QStringList mensajes;
            for (qsizetype i = vistas; i < cajas_->vistas().size(); ++i)
                mensajes << cajas_->vistas().at(i).texto;
            const QString mensaje = mensajes.join(QStringLiteral(" / "));
            const QString guardado = GuardadoEnRecibo(base, v.columna);
            QString falla;
            // A text meant to be taken must raise no message and must read back exactly as
            // guardable.
            if (!caso.guardable.isEmpty()) {
                if (!mensajes.isEmpty() || guardado != caso.guardable)
                    falla = QStringLiteral("se esperaba guardado \"%1\"").arg(caso.guardable);
                anotar(campo, caso,
                       mensajes.isEmpty() ? QStringLiteral("guardado \"%1\"").arg(guardado) : mensaje, falla);
            } else {
                const int repetida = v.entero ? 1 : 2;
                // A refusal must show exactly one message. That message must pass FallaDeMensaje
                // for the label and column, the re-ask must show the refused text, and the value
                // stored must be the "3" answered afterwards.
                if (mensajes.size() != 1)
                    falla = QStringLiteral("se guardó \"%1\" sin decir nada").arg(guardado);
                else if (const QString f = recorrido::FallaDeMensaje(v.etiqueta, v.columna, mensaje);
                         !f.isEmpty())
                    falla = f;
                else if (preguntas.size() <= repetida || preguntas.at(repetida).second != caso.texto)
                    falla = QStringLiteral("no se preguntó de nuevo con lo tecleado");
                else if (guardado != QLatin1String("3"))
                    falla = QStringLiteral("se guardó \"%1\"").arg(guardado);
                anotar(campo, caso, mensaje, falla);
            }
            // Pressed after every case, before the next case adds the concept again.
            QTest::mouseClick(blanquear, Qt::LeftButton);
        }
    }

    // The grid: a line with both, each cell typed into and left with Enter; a refused text is given
    // up with Escape.
    agregar({QStringLiteral("3"), QStringLiteral("3")});
    QCOMPARE(recibo->model()->rowCount(), 1);
    for (const Valor& v : valores) {
        const QString campo = QStringLiteral("Grilla \"%1\"").arg(v.etiqueta);
        for (const Caso& caso : casosDe(v)) {
            const qsizetype vistas = cajas_->vistas().size();
            // Read before typing, so a change to the stored value, or a message, shows that Enter
            // took effect.
            const QString antes = GuardadoEnRecibo(base, v.columna);
            const QModelIndex celda = recibo->model()->index(0, v.columnaGrilla);
            dobleClic(recibo, celda);
            // Looked up again each time, since the cell's editor may be replaced while a message
            // is open.
            const auto editor = [&]() -> QLineEdit* {
                for (QLineEdit* e : recibo->viewport()->findChildren<QLineEdit*>())
                    if (!e->isHidden())
                        return e;
                return nullptr;
            };
            QVERIFY2(editor() != nullptr, qPrintable(campo));
            recorrido::Teclear(editor(), caso.texto);
            QTest::keyClick(editor(), Qt::Key_Return);
            const auto mensajes = [&] {
                QStringList m;
                for (qsizetype i = vistas; i < cajas_->vistas().size(); ++i)
                    m << cajas_->vistas().at(i).texto;
                return m;
            };
            (void)QTest::qWaitFor(
                [&] { return !mensajes().isEmpty() || GuardadoEnRecibo(base, v.columna) != antes; });
            const QString mensaje = mensajes().join(QStringLiteral(" / "));
            QString falla;
            // With no message, the stored text must match guardable. For a refused case guardable
            // is empty and GuardadoEnRecibo never returns an empty text, so a silent save and a
            // silent drop both fail.
            if (mensajes().isEmpty()) {
                const QString guardado = GuardadoEnRecibo(base, v.columna);
                if (guardado != caso.guardable)
                    falla = caso.guardable.isEmpty()
                                ? QStringLiteral("se guardó lo que debía rechazarse")
                                : QStringLiteral("se guardó otra cosa que \"%1\"").arg(caso.guardable);
                anotar(campo, caso, QStringLiteral("guardado \"%1\"").arg(guardado), falla);
                continue;
            }
            (void)QTest::qWaitFor([&] { return editor() != nullptr; });
            if (!caso.guardable.isEmpty())
                falla = QStringLiteral("se rechazó un valor válido");
            else if (const QString f = recorrido::FallaDeMensaje(v.etiqueta, v.columna, mensaje);
                     !f.isEmpty())
                falla = f;
            else if (editor() == nullptr || editor()->text() != caso.texto)
                falla = QStringLiteral("no quedó lo tecleado");
            else if (GuardadoEnRecibo(base, v.columna) != antes)
                falla = QStringLiteral("se guardó \"%1\"").arg(GuardadoEnRecibo(base, v.columna));
            anotar(campo, caso, mensaje, falla);
            // Escape abandons the refused text, so the next case starts from the stored value.
            if (editor() != nullptr)
                QTest::keyClick(editor(), Qt::Key_Escape);
        }
    }
    // spbtnSalir closes the pay-run window before the rows are written.
    QTest::mouseClick(ventana->findChild<QPushButton*>(QStringLiteral("spbtnSalir")), Qt::LeftButton);

    const QStringList fallas = anotarFilas(filas);
    QVERIFY2(fallas.isEmpty(), qPrintable(QLatin1Char('\n') + fallas.join(QLatin1Char('\n'))));
    // The window and its two questions count as walked for the check of every window and dialog.
    recorridas_ << QStringLiteral("frmLiquidacionesIndividuales");
    raices_.insert(QStringLiteral("QInputDialog"));
}

// Formats the rows as recorrido() does, except that the typed text is kept whole and only '\n' is
// folded. Returns the lines of the rows that carry a failure.
QStringList TestCampos::anotarFilas(const QList<recorrido::Fila>& filas) {
    QStringList fallas;
    for (const recorrido::Fila& f : filas) {
        filas_ << QStringLiteral("%1 | %2 | %3 | \"%4\" | %5%6")
                      .arg(f.ventana, f.campo, f.caso, f.tecleado, QString(f.resultado).replace('\n', ' '),
                           f.falla.isEmpty() ? QString() : QStringLiteral(" | FALLA: ") + f.falla);
        if (!f.falla.isEmpty())
            fallas << filas_.last();
    }
    return fallas;
}

namespace {

// Swallows the main window's close once every window over it let it through, as the program
// would end there; `pasados` counts them.
class CierreRetenido : public QObject {
public:
    // Counts every Close event that reached the watched object since the filter was built.
    int pasados = 0;

protected:
    // Other events pass through untouched. A Close event is counted, marked ignored and consumed,
    // so the main window stays open for the next case.
    bool eventFilter(QObject*, QEvent* evento) override {
        if (evento->type() != QEvent::Close)
            return false;
        ++pasados;
        evento->ignore();
        return true;
    }
};

} // namespace

// The one-concept window's quantity and amount cells, typed into as the walk types and left
// without Enter by each way out: its own button, another module window opening (which closes the
// pay-run window under it) and the main window's close box. A refused text is told once, stays
// in its cell with the window open and nothing stored; a text taken is stored exactly.
void TestCampos::liquidacionGlobal() {
    // Walks the separate pay-run window: three exits, times two values, times the seven cases,
    // gives 42 rows. The window is reopened whenever an exit has closed it.
    auto& base = base_->prueba.base;
    CierreRetenido retenido;
    principal()->installEventFilter(&retenido);
    // Declared after retenido, so the guard removes the filter before retenido is destroyed,
    // including on an early return from a failed QVERIFY.
    const auto quitarFiltro = qScopeGuard([&] { principal()->removeEventFilter(&retenido); });

    // Becomes null once the window is deleted, which an exit may cause; every check tests it
    // first.
    QPointer<QWidget> global;
    // Reuses a visible individual pay-run window or opens one, then opens the separate pay-run
    // window from its button and chooses concept '940'.
    const auto abrirGlobal = [&] {
        QWidget* ventana = nullptr;
        for (QWidget* w : principal()->findChildren<QWidget*>(QStringLiteral("frmLiquidacionesIndividuales")))
            if (w->isVisible())
                ventana = w;
        if (ventana == nullptr)
            ventana = abrir(QStringLiteral("frmLiquidacionesIndividuales"),
                            QStringLiteral("mnuItLiquidacionActual"));
        QTest::mouseClick(ventana->findChild<QPushButton*>(QStringLiteral("spbtnLiquidacionGlobal1")),
                          Qt::LeftButton);
        global = nullptr;
        for (QWidget* w : principal()->findChildren<QWidget*>(QStringLiteral("frmLiquidacionesGlobales")))
            if (w->isVisible())
                global = w;
        QVERIFY(global);
        auto* conceptos = global->findChild<QComboBox*>(QStringLiteral("cbbElegirConcepto"));
        // The combo index is one more than the code's position in ItemsConceptos. When '940' is
        // missing, indexOf gives -1, which makes the index 0. The QVERIFY then fails the test, but
        // it returns only from this lambda.
        const int entrada =
            static_cast<int>(
                qobject_cast<TfrmLiquidacionesGlobales*>(global)->ItemsConceptos().indexOf("940")) +
            1;
        QVERIFY(entrada > 0);
        conceptos->setCurrentIndex(entrada);
        // Emitted by hand for the same reason as in reciboDePago: setCurrentIndex alone does not
        // emit activated.
        emit conceptos->activated(entrada);
    };
    const auto grilla = [&] { return global->findChild<QTableView*>(QStringLiteral("grdRecibo")); };
    // Returns null once the window is gone, so the checks can run after an exit that deleted it.
    const auto editor = [&]() -> QLineEdit* {
        if (!global)
            return nullptr;
        for (QLineEdit* e : grilla()->viewport()->findChildren<QLineEdit*>())
            if (!e->isHidden())
                return e;
        return nullptr;
    };

    // cierra tells what a text that is taken must do. For the first two exits, the window must
    // close. For the main close, the window must stay open and the Close must reach the filter.
    struct Salida {
        QString nombre;
        std::function<void()> salir;
        bool cierra; // a value taken closes the window
    };
    QPointer<QWidget> otra;
    const QList<Salida> salidas{
        {QStringLiteral("Liquidación Individual"),
         [&] {
             QTest::mouseClick(global->findChild<QPushButton*>(QStringLiteral("spbtnLiquidacionIndividual")),
                               Qt::LeftButton);
         },
         true},
        {QStringLiteral("otra ventana"),
         [&] {
             principal()->ItemMenu(QStringLiteral("mnuItPeriodos"))->trigger();
             for (QWidget* w : principal()->findChildren<QWidget*>(QStringLiteral("frmPeriodos")))
                 if (w->isVisible())
                     otra = w;
         },
         true},
        {QStringLiteral("cierre de la ventana principal"),
         [&] {
             // Sent synchronously, so the window's response and any message are over before the
             // checks read them.
             QCloseEvent cierre;
             QApplication::sendEvent(principal(), &cierre);
         },
         false}};

    const int escala = EscalaImporte(base);
    // In this window's grid, the quantity and amount are columns 1 and 2.
    const QList<Valor> valores{{QStringLiteral("Cantidad"), QStringLiteral("CANTIDAD"), 1, true},
                               {QStringLiteral("Importe"), QStringLiteral("IMPPARCIAL"), 2, false}};
    QList<recorrido::Fila> filas;
    for (const Salida& salida : salidas) {
        for (const Valor& v : valores) {
            const QString campo =
                QStringLiteral("Grilla \"%1\", salida por %2").arg(v.etiqueta, salida.nombre);
            for (const Caso& caso : CasosDe(v, escala)) {
                // Reopens the window when the last exit closed it or when the first case runs.
                if (!global || !global->isVisible())
                    abrirGlobal();
                QVERIFY(global);
                const QString antes = GuardadoEnRecibo(base, v.columna);
                const qsizetype vistas = cajas_->vistas().size();
                // The number of Close events before this case, so the check can tell whether the
                // main window's close got through.
                const int pasados = retenido.pasados;
                const QModelIndex celda = grilla()->model()->index(0, v.columnaGrilla);
                const QPoint punto = grilla()->visualRect(celda).center();
                // No Enter is pressed: the text is left in the cell, and the exit alone has to
                // take it or refuse it.
                QTest::mouseClick(grilla()->viewport(), Qt::LeftButton, {}, punto);
                QTest::mouseDClick(grilla()->viewport(), Qt::LeftButton, {}, punto);
                QVERIFY2(editor() != nullptr, qPrintable(campo));
                recorrido::Teclear(editor(), caso.texto);
                salida.salir();
                QStringList mensajes;
                for (qsizetype i = vistas; i < cajas_->vistas().size(); ++i)
                    mensajes << cajas_->vistas().at(i).texto;
                const QString mensaje = mensajes.join(QStringLiteral(" / "));
                const QString guardado = GuardadoEnRecibo(base, v.columna);
                const bool abierta = global && global->isVisible();
                QString falla;
                if (!caso.guardable.isEmpty()) {
                    if (!mensajes.isEmpty() || guardado != caso.guardable)
                        falla = QStringLiteral("se esperaba guardado \"%1\"").arg(caso.guardable);
                    else if (salida.cierra == abierta || (!salida.cierra && retenido.pasados == pasados))
                        falla = QStringLiteral("no dejó salir");
                    filas.append(
                        {QStringLiteral("Liquidación global"), campo, caso.nombre, caso.texto,
                         mensajes.isEmpty() ? QStringLiteral("guardado \"%1\"").arg(guardado) : mensaje,
                         falla});
                } else {
                    (void)QTest::qWaitFor([&] { return editor() != nullptr; });
                    // A refusal must show exactly one message, with the right wording. The window
                    // must stay open with no Close passed on, the typed text must remain in the
                    // cell, and the stored value must be unchanged.
                    if (mensajes.size() != 1)
                        falla = QStringLiteral("%1 mensajes, se guardó \"%2\"")
                                    .arg(mensajes.size())
                                    .arg(guardado);
                    else if (const QString f = recorrido::FallaDeMensaje(v.etiqueta, v.columna, mensaje);
                             !f.isEmpty())
                        falla = f;
                    else if (!abierta || retenido.pasados != pasados)
                        falla = QStringLiteral("se cerró la ventana");
                    else if (editor() == nullptr || editor()->text() != caso.texto)
                        falla = QStringLiteral("no quedó lo tecleado");
                    else if (guardado != antes)
                        falla = QStringLiteral("se guardó \"%1\"").arg(guardado);
                    filas.append({QStringLiteral("Liquidación global"), campo, caso.nombre, caso.texto,
                                  mensaje, falla});
                    // Escape gives the refused text up, so the next case starts from the stored
                    // value.
                    if (editor() != nullptr)
                        QTest::keyClick(editor(), Qt::Key_Escape);
                }
                // Closes the window the "otra ventana" exit opened, so the next case starts
                // without it.
                if (otra) {
                    otra->close();
                    otra = nullptr;
                }
            }
        }
    }
    // Closes the separate pay-run window if it is still open, before the rows are written.
    if (global)
        global->close();

    const QStringList fallas = anotarFilas(filas);
    QVERIFY2(fallas.isEmpty(), qPrintable(QLatin1Char('\n') + fallas.join(QLatin1Char('\n'))));
    // Recorded for the final check, which expects this window by name.
    recorridas_ << QStringLiteral("frmLiquidacionesGlobales");
}

// Creates the application and runs the slots. The moc output is included because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(TestCampos)
#include "tst_campos.moc"
