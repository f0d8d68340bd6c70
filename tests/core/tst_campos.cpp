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
#include "personnel/uemisionasistencias.h"
#include "tests/core/recorridocampos.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QTabWidget>
#include <QTableView>
#include <QTextStream>
#include <QToolButton>

using recorrido::Contexto;
Q_DECLARE_METATYPE(QList<recorrido::Contexto>)

namespace {

// A company with its catalogues, one employee with a vacation balance nobody runs out of, one
// schedule, one period, one absence to justify; the user Ana may do everything.
struct BaseCampos {
    BaseCampos() {
        auto& base = prueba.base;
        CrearEmpresa(base, 1, QStringLiteral("S"), QStringLiteral("Activa SA"));
        base.exec(QStringLiteral("update EMPRESAS set ACTIVA = 'S'"));
        base.exec(QStringLiteral("set generator GEN_EMPRESAS_ID to 10"));
        base.exec(QStringLiteral("insert into CATEGORIAS (ID_CATEGORIA, DESCRIPCION, ID_EMPRESA, VALOR) "
                                 "values (1, 'Operario', 1, 1000)"));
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
        base.exec(QStringLiteral("set generator GEN_PERSONAL_ID to 100"));
        base.exec(
            QStringLiteral("insert into PERIODOS (ID_PERIODO, DESCRIPCION, HORA_ENTRADA, HORA_SALIDA, "
                           "MINUTOS_TARDE, MINUTOS_TEMPRANO) values (1, 'Diurno', '08:00', '17:00', 5, 5)"));
        base.exec(
            QStringLiteral("insert into HORARIOS (ID_HORARIO, DESCRIPCION, FECHA_INICIO, FECHA_FINALIZA, "
                           "NUMEROS_CICLOS, UNIDAD_CICLOS) values (1, 'Semanal', '2024-01-01', "
                           "'2030-01-01', 2, 0)"));
        for (int dia = 4; dia <= 12; ++dia)
            base.exec(QStringLiteral("insert into AUSENCIAS (ID_AUSENCIA, ID_PERSONAL, FECHA, JUSTIFICADA) "
                                     "values (:id, 10, :fecha, 'N')"),
                      {{QStringLiteral("id"), dia}, {QStringLiteral("fecha"), QDate(2023, 3, dia)}});
        for (const char* generador :
             {"GEN_PERIODOS_ID", "GEN_HORARIOS_ID", "GEN_AUSENCIAS_ID", "GEN_CATEGORIAS_ID"})
            base.exec(QStringLiteral("set generator %1 to 100").arg(QLatin1String(generador)));
        base.exec(QStringLiteral("insert into USUARIOS (ID_USUARIO, NOMBRE, PERFIL, USUARIO, CLAVE) values "
                                 "(1, 'Ana', 1, 'ana', :clave)"),
                  {{QStringLiteral("clave"), HashClave(QStringLiteral("secreto"))}});
        QDir(prueba.carpeta.path()).mkpath(QStringLiteral("imagenes"));
        QFile::copy(testsupport::sourcePath(QStringLiteral("imagenes/unknownperson.jpg")),
                    prueba.carpeta.filePath(QStringLiteral("imagenes/unknownperson.jpg")));
    }

    ProgramaPrueba prueba;
};

} // namespace

class TestCampos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void recorrido_data();
    void recorrido();
    void cadaVentanaYDialogoRecorridos();

private:
    TfrmPrincipal* principal() const { return base_->prueba.programa->principal.get(); }
    TdmSueldos& datos() const { return principal()->Datos(); }
    // Opens a module window as the clerk does, from the main window's button or menu entry.
    QWidget* abrir(const QString& instancia, const QString& entrada);

    std::unique_ptr<RespuestaCajas> cajas_;
    std::unique_ptr<BaseCampos> base_;
    std::unique_ptr<recorrido::VentanasVistas> vistas_;
    QStringList filas_;
    // The windows the rows walked, and the dialogs and separate windows their contexts typed into.
    QStringList recorridas_;
    std::set<QString> raices_;
};

void TestCampos::initTestCase() {
    cajas_ = std::make_unique<RespuestaCajas>(QMessageBox::Yes);
    base_ = std::make_unique<BaseCampos>();
    QVERIFY(base_->prueba.iniciar());
    RegistrarVentanasModulos(*principal());
    TfrmLogin& login = *principal()->Login();
    login.edNombreUsuario()->setText(QStringLiteral("ana"));
    login.edClave()->setText(QStringLiteral("secreto"));
    QTest::mouseClick(login.btnAceptar(), Qt::LeftButton);
    QVERIFY(principal()->isEnabled());
    principal()->show();
    principal()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(principal()));
    cajas_->vistas();
    vistas_ = std::make_unique<recorrido::VentanasVistas>();
}

void TestCampos::cleanupTestCase() {
    // The rows of every window, for the record.
    const QString pasada =
        base_->prueba.base.onServer() ? QStringLiteral("servidor") : QStringLiteral("embebida");
    QFile archivo(
        QDir::current().filePath(QStringLiteral("tst_campos-%1-%2.txt").arg(QLocale().name(), pasada)));
    if (archivo.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QTextStream salida(&archivo);
        for (const QString& fila : std::as_const(filas_))
            salida << fila << '\n';
    }
    vistas_.reset();
    base_.reset();
    cajas_.reset();
}

QWidget* TestCampos::abrir(const QString& instancia, const QString& entrada) {
    // The main window's own dialogs open over an empty work area.
    if (instancia.isEmpty()) {
        principal()->CerrarOtrasVentanas(QString());
        return principal();
    }
    if (QToolButton* boton = principal()->Boton(entrada))
        QTest::mouseClick(boton, Qt::LeftButton);
    else if (QAction* item = principal()->ItemMenu(entrada))
        item->trigger();
    // A window closed a moment ago may still wait to be released: the one shown is the new one.
    QWidget* ventana = nullptr;
    for (QWidget* w : principal()->findChildren<QWidget*>(instancia))
        if (w->isVisible())
            ventana = w;
    if (ventana == nullptr)
        qFatal("No se abrió %s", qPrintable(instancia));
    ventana->activateWindow();
    if (!QTest::qWaitForWindowActive(ventana->window()))
        qFatal("%s no quedó activa", qPrintable(instancia));
    return ventana;
}

void TestCampos::recorrido_data() {
    QTest::addColumn<QString>("instancia");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QList<Contexto>>("contextos");

    const auto agregar = [](const QString& nombre, const QString& entrada,
                            const QString& aceptar = "btnAceptar", const QString& cancelar = "btnCancelar") {
        Contexto c;
        c.nombre = nombre;
        c.entrada = entrada;
        c.aceptar = aceptar;
        c.cancelar = cancelar;
        return c;
    };
    const auto dialogo = [&](const QString& nombre, const QString& entrada) {
        Contexto c = agregar(nombre, entrada);
        c.raiz = Contexto::Raiz::Dialogo;
        return c;
    };
    const auto filtro = [](const QString& nombre, const QString& aceptar, const QStringList& ajenos = {}) {
        Contexto c;
        c.nombre = nombre;
        c.aceptar = aceptar;
        c.filtro = true;
        c.ajenos = ajenos;
        return c;
    };

    QTest::newRow("Periodos") << "frmPeriodos"
                              << "mnuItPeriodos" << QList<Contexto>{agregar("Periodos", "btnAgregarPeriodo")};
    QTest::newRow("Horarios") << "frmHorarios"
                              << "mnuItHorarios" << QList<Contexto>{agregar("Horarios", "btnAgregarHorario")};
    QTest::newRow("Días festivos") << "frmDiasFestivos"
                                   << "mnuItDiasFestivos"
                                   << QList<Contexto>{agregar("Días festivos", "btnAgregarDiaFestivo")};
    {
        Contexto asignar = agregar("Asignar Horario", "btnAsigHorario");
        asignar.raiz = Contexto::Raiz::VentanaAparte;
        asignar.ventanaAparte = QStringLiteral("TfrmAsignacionHorariosEmpleados");
        QTest::newRow("Horarios de empleados") << "frmHorariosEmpleados"
                                               << "mnuItHorariosEmpleados" << QList<Contexto>{asignar};
    }
    QTest::newRow("Importación de marcas")
        << "frmImportacionAsistenciaPRN"
        << "mnuItConfiguracionImpArchivo" << QList<Contexto>{agregar("Importación de marcas", QString())};
    {
        QList<Contexto> configuracion;
        const QStringList sufijos = {"", "1", "2", "3", "4", "5"};
        for (int i = 0; i < sufijos.size(); ++i) {
            Contexto tabla =
                agregar(QStringLiteral("Tabla %1").arg(i + 1), "btnAgregarATablaGral",
                        "btnAceptarTablaGrals" + sufijos[i], "btnCancelarTablaGrals" + sufijos[i]);
            tabla.preparar = [i](QWidget* ventana) {
                ventana->findChild<QTabWidget*>("pcConfiguraciones")->setCurrentIndex(1);
                ventana->findChild<QTabWidget*>("pcTablasGenerales")->setCurrentIndex(i);
            };
            configuracion << tabla;
        }
        Contexto perfil =
            agregar("Perfiles", "btnAgregarPerfil", "btnAceptarCambiosPerfil", "btnCancelarCambiosPerfil");
        perfil.preparar = [](QWidget* v) {
            v->findChild<QTabWidget*>("pcConfiguraciones")->setCurrentIndex(2);
        };
        Contexto usuario =
            agregar("Usuarios", "btnAgregarUsuario", "btnAceptarCambiosUsuario", "btnCancelarCambiosUsuario");
        usuario.preparar = [](QWidget* v) {
            v->findChild<QTabWidget*>("pcConfiguraciones")->setCurrentIndex(3);
        };
        configuracion << perfil << usuario;
        QTest::newRow("Configuración") << "frmConfiguracion"
                                       << "mnuItConfiguracion" << configuracion;
    }
    {
        Contexto embargo =
            agregar("Embargos", "btnAgregarEmbargo", "btnAceptarEmbargo", "btnCancelarEmbargo");
        QTest::newRow("Personal") << "frmPersonal"
                                  << "mnuItPersonal"
                                  << QList<Contexto>{agregar("Personal", "btnAgregarPersonal"), embargo};
    }
    QTest::newRow("Vacaciones") << "frmVacaciones"
                                << "mnuItVacaciones"
                                << QList<Contexto>{
                                       dialogo("Boleta de vacaciones", "btnAgregarBoletaVacaciones"),
                                       filtro("Filtros", "btnAplicarFiltro")};
    QTest::newRow("Incapacidades") << "frmIncapacidades"
                                   << "MenuItem1"
                                   << QList<Contexto>{
                                          dialogo("Aviso de incapacidad", "btnAgregarComprobante"),
                                          filtro("Filtros", "btnAplicarFiltro")};
    {
        // An absence not yet justified is chosen in the list, as the clerk does before justifying.
        Contexto justificacion = dialogo("Justificación", "mitJustificarAusencia");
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
        Contexto informe = reporte("Reportes", "btnReportes", [](QWidget* emision) {
            emision->findChild<QCheckBox*>("chkTodosEmpleados")->setChecked(true);
        });
        QTest::newRow("Asistencia") << "frmAsistencia"
                                    << "mnuItAsistencia"
                                    << QList<Contexto>{dialogo("Nueva marcación", "btnMarcacionManual"),
                                                       filtro("Filtros", "btnAplicarFiltro"), informe};
    }
    {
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
        const QString otro = QLocale().decimalPoint() == QLatin1String(",") ? QStringLiteral("1,234.5")
                                                                            : QStringLiteral("1.234,5");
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
        Contexto costos = agregar("Centros de costos", "btnAgregarATablaEmpresa", "btnAceptarCCostos",
                                  "btnCancelarCCostos");
        costos.preparar = pagina("TabSheet5", "btnSeleccionTabCCostos");
        QList<Contexto> empresas{agregar("Empresa", "btnAgregarEmpresa"), costos};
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

void TestCampos::recorrido() {
    QFETCH(QString, instancia);
    QFETCH(QString, entrada);
    QFETCH(QList<Contexto>, contextos);
    recorridas_ << instancia;
    recorrido::Recorrido recorrido(base_->prueba.base, *cajas_);
    recorrido.recorrer(
        QString::fromUtf8(QTest::currentDataTag()),
        [&] {
            if (instancia.isEmpty())
                return abrir(instancia, entrada);
            for (QWidget* abierta : principal()->findChildren<QWidget*>(instancia))
                if (abierta->isVisible())
                    return abierta;
            return abrir(instancia, entrada);
        },
        contextos);
    for (const recorrido::Fila& f : recorrido.filas()) {
        QString resultado = f.resultado;
        resultado.replace(QStringLiteral("\r\n"), QStringLiteral(" "))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
        filas_ << QStringLiteral("%1 | %2 | %3 | \"%4\" | %5%6")
                      .arg(f.ventana, f.campo, f.caso,
                           f.tecleado.size() > 40 ? f.tecleado.left(37) + "…" : f.tecleado, resultado,
                           f.falla.isEmpty() ? QString() : QStringLiteral(" | FALLA: ") + f.falla);
    }
    raices_.insert(recorrido.raices().begin(), recorrido.raices().end());
    const QStringList fallas = recorrido.fallas();
    QVERIFY2(fallas.isEmpty(), qPrintable(QLatin1Char('\n') + fallas.join(QLatin1Char('\n'))));
    QVERIFY(!recorrido.filas().isEmpty());
}

// A window registered with the main window that takes typing has a row of the walk, and every
// dialog or separate window the walk came upon with fields to type into was walked itself.
void TestCampos::cadaVentanaYDialogoRecorridos() {
    if (recorridas_.isEmpty())
        QSKIP("Solo tras el recorrido de todas las ventanas.");
    // The pay-run window's receipt lines are walked by a test of their own.
    const QStringList aparte = {QStringLiteral("frmLiquidacionesIndividuales")};
    QStringList faltan;
    for (const QString& instancia : principal()->VentanasRegistradas()) {
        if (recorridas_.contains(instancia) || aparte.contains(instancia))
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
    QVERIFY2(faltan.isEmpty(), qPrintable(QStringLiteral("Ventanas con campos que el recorrido no abre: ") +
                                          faltan.join("; ")));
    QStringList dialogos;
    for (const auto& [clase, campos] : vistas_->vistas())
        if (!campos.isEmpty() && raices_.count(clase) == 0)
            dialogos << QStringLiteral("%1 (%2)").arg(clase, campos.join(QStringLiteral(", ")));
    QVERIFY2(dialogos.isEmpty(), qPrintable(QStringLiteral("Diálogos con campos que ningún caso tecleó: ") +
                                            dialogos.join("; ")));
}

QTEST_MAIN(TestCampos)
#include "tst_campos.moc"
