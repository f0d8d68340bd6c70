// Every button of the main window's bar and every entry of its menus, walked with the mouse as a
// clerk does, with the module windows the program registers: the window each one opens, where it
// goes, and that a user whose profile lacks the module finds its button off.
#include "core/arranque.h"
#include "core/claves.h"
#include "core/registroventanas.h"
#include "core/ulogin.h"
#include "core/uprincipal.h"
#include "tests/core/ventanasprueba.h"

#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

// Where an opened module window goes.
enum Lugar { AreaTrabajo, VentanaPrincipal, Separada };

const QString kClave = QStringLiteral("secreto");

// The module columns of a profile, as the login reads them.
const QStringList kModulos = {QStringLiteral("MOD_EMPRESAS"),       QStringLiteral("MOD_PERSONAL"),
                              QStringLiteral("MOD_CONCEPTOS"),      QStringLiteral("MOD_LIQUIDACIONES"),
                              QStringLiteral("MOD_IMPRE_RECIBOS"),  QStringLiteral("MOD_REPORTES"),
                              QStringLiteral("MOD_CONFIGURACIONES")};

// The new-run dialog, when it opens, is filled as it comes (this month, today) and accepted.
class AceptarNuevaLiquidacion : public QObject {
public:
    AceptarNuevaLiquidacion() {
        connect(&reloj_, &QTimer::timeout, this, [] {
            auto* dialogo = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialogo != nullptr && dialogo->objectName() == QLatin1String("frmAgregarLiquidacion"))
                dialogo->findChild<QPushButton*>(QStringLiteral("btnAceptar"))->click();
        });
        reloj_.start(5);
    }

private:
    QTimer reloj_;
};

// Opens the entry `nombre` of the menu on screen, by a click on it; an entry that holds a menu
// opens that menu, which is returned.
QMenu* elegir(QMenu* menu, const QString& nombre) {
    for (QAction* accion : menu->actions()) {
        const bool esta = accion->objectName() == nombre ||
                          (accion->menu() != nullptr && accion->menu()->objectName() == nombre);
        if (!esta)
            continue;
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(accion).center());
        return accion->menu();
    }
    return nullptr;
}

QMenu* menuAbierto() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(w); menu != nullptr && menu->isVisible())
            return menu;
    return nullptr;
}

QWidget* ventanaVisible(const QString& nombre) {
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == nombre && w->isVisible())
            return w;
    return nullptr;
}

} // namespace

class TestMenuPrincipal : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cadaEntradaAbreSuVentana_data();
    void cadaEntradaAbreSuVentana();
    void sinSuModuloNoSeAlcanza_data();
    void sinSuModuloNoSeAlcanza();

private:
    // The program started on the walk's database, its module windows registered as the program
    // registers them, and `usuario` logged in; the session already open when it is that user's.
    TfrmPrincipal* entrar(const QString& usuario);
    // Clicks the bar's button and the menu entries of `ruta`, one after the other.
    void recorrer(TfrmPrincipal& principal, const QStringList& ruta);

    std::unique_ptr<testsupport::TestDatabase> base_;
    QTemporaryDir carpeta_;
    std::unique_ptr<Programa> programa_;
    QString usuario_;
};

void TestMenuPrincipal::initTestCase() {
    // One database for the walk: opening a window writes nothing, and the new run, the only entry
    // that writes, leaves a run active as the current run's entry needs.
    base_ = std::make_unique<testsupport::TestDatabase>(testsupport::Content::InitialData);
    EscribirConfiguracion(carpeta_.path(), QStringLiteral("N"));
    CrearEmpresa(*base_, 1, QStringLiteral("S"));
    base_->exec(
        QStringLiteral("insert into LIQUIDACIONES (ID_LIQUIDACION, ACTIVA, ID_EMPRESA, FECHA_DE_PAGO) "
                       "values (10, 'S', 1, '2024-03-15')"));
    // A profile with every module, and one for each module without it.
    for (qsizetype sin = -1; sin < kModulos.size(); ++sin) {
        const int perfil = 100 + int(sin) + 1;
        QStringList valores;
        for (qsizetype m = 0; m < kModulos.size(); ++m)
            valores << (m == sin ? QStringLiteral("'N'") : QStringLiteral("'S'"));
        base_->exec(
            QStringLiteral("insert into PERFILES (ID_PERFIL, DESCRIPCION, %1) values (%2, 'Perfil %2', %3)")
                .arg(kModulos.join(QStringLiteral(", ")))
                .arg(perfil)
                .arg(valores.join(QStringLiteral(", "))));
        const QString usuario = sin < 0 ? QStringLiteral("todo") : QStringLiteral("sin_") + kModulos.at(sin);
        base_->exec(QStringLiteral("insert into USUARIOS (ID_USUARIO, NOMBRE, PERFIL, USUARIO, CLAVE) values "
                                   "(:id, :usuario, :perfil, :usuario, :clave)"),
                    {{QStringLiteral("id"), perfil},
                     {QStringLiteral("usuario"), usuario},
                     {QStringLiteral("perfil"), perfil},
                     {QStringLiteral("clave"), HashClave(kClave)}});
    }
}

void TestMenuPrincipal::cleanupTestCase() {
    programa_.reset();
}

TfrmPrincipal* TestMenuPrincipal::entrar(const QString& usuario) {
    if (programa_ && usuario_ == usuario)
        return programa_->principal.get();
    programa_.reset();
    usuario_ = usuario;
    programa_ =
        IniciarPrograma(base_->options().location, OpcionesArranque{QStringLiteral("2.5"), carpeta_.path()});
    if (!programa_)
        return nullptr;
    TfrmPrincipal* principal = programa_->principal.get();
    RegistrarVentanasModulos(*principal);
    TfrmLogin& login = *principal->Login();
    login.edNombreUsuario()->setText(usuario);
    login.edClave()->setText(kClave);
    QTest::mouseClick(login.btnAceptar(), Qt::LeftButton);
    if (!principal->isEnabled())
        return nullptr;
    principal->show();
    return QTest::qWaitForWindowExposed(principal) ? principal : nullptr;
}

void TestMenuPrincipal::recorrer(TfrmPrincipal& principal, const QStringList& ruta) {
    QToolButton* boton = principal.Boton(ruta.first());
    QVERIFY2(boton != nullptr, qPrintable(ruta.first()));
    QTest::mouseClick(boton, Qt::LeftButton);
    QMenu* menu = nullptr;
    for (qsizetype paso = 1; paso < ruta.size(); ++paso) {
        if (menu == nullptr)
            QTRY_VERIFY((menu = menuAbierto()) != nullptr);
        // An entry that holds a menu opens it over this one.
        menu = elegir(menu, ruta.at(paso));
        if (menu != nullptr)
            QTRY_VERIFY(menu->isVisible());
        else if (paso + 1 < ruta.size())
            QFAIL(qPrintable(ruta.at(paso) + QStringLiteral(" no abre un menú")));
    }
}

void TestMenuPrincipal::cadaEntradaAbreSuVentana_data() {
    QTest::addColumn<QStringList>("ruta");
    QTest::addColumn<QString>("clase");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<int>("lugar");
    QTest::addColumn<QStringList>("mensajes");

    const auto fila = [](const char* entrada, const QStringList& ruta, const char* clase, const char* nombre,
                         Lugar lugar, const QStringList& mensajes = {}) {
        QTest::newRow(entrada) << ruta << QString::fromLatin1(clase) << QString::fromLatin1(nombre)
                               << int(lugar) << mensajes;
    };
    fila("Empresas", {"btnEmpresas"}, "TfrmEmpresas", "frmEmpresas", AreaTrabajo);
    fila("Personal > Veltrax Humano", {"btnPersonal", "mnuItPersonal"}, "TfrmPersonal", "frmPersonal",
         AreaTrabajo);
    fila("Personal > Control de Asistencia", {"btnPersonal", "mnuItAsistencia"}, "TfrmAsistencia",
         "frmAsistencia", AreaTrabajo);
    fila("Personal > Control de Ausencias", {"btnPersonal", "mnuItAusencias"}, "TfrmAusencias",
         "frmAusencias", AreaTrabajo);
    fila("Personal > Control de Vacaciones", {"btnPersonal", "mnuItVacaciones"}, "TfrmVacaciones",
         "frmVacaciones", AreaTrabajo);
    fila("Personal > Control de Incapacidades", {"btnPersonal", "MenuItem1"}, "TfrmIncapacidades",
         "frmIncapacidades", VentanaPrincipal);
    fila("Personal > Control de Pagos > Embargos", {"btnPersonal", "mnuItControlPagos", "mnuItEmbargos"},
         "TfrmEstadoEmbargos", "frmEstadoEmbargos", AreaTrabajo);
    fila("Personal > Control de Pagos > Asociaciones Solidaristas",
         {"btnPersonal", "mnuItControlPagos", "mnuItAsociacionesSolidaristas"},
         "TfrmEstadoAsociacionesSolidaristas", "frmEstadoAsociacionesSolidaristas", AreaTrabajo);
    fila("Conceptos", {"btnConceptos"}, "TfrmConceptos", "frmConceptos", AreaTrabajo);
    fila("Recibos > Recibos de Pago Actual", {"btnLiquidaciones", "mnuItLiquidacionActual"},
         "TfrmLiquidacionesIndividuales", "frmLiquidacionesIndividuales", AreaTrabajo);
    fila(
        "Recibos > Nuevo Pago", {"btnLiquidaciones", "mnuItNuevaLiquidacion"},
        "TfrmLiquidacionesIndividuales", "frmLiquidacionesIndividuales", AreaTrabajo,
        {QStringLiteral("Si existe una liquidación en curso quedará cerrada si continua con este proceso.\n\r"
                        "¿Desea continuar?")});
    fila("Recibos > Historico Recibos", {"btnLiquidaciones", "mnuItHistorico"}, "TfrmHistoricoLiquidaciones",
         "frmHistoricoLiquidaciones", AreaTrabajo);
    // The report program is not part of this system: the button says so.
    fila("Impresión de Informes y Recibos", {"btnEstadisticas"}, "", "", AreaTrabajo,
         {TfrmPrincipal::MensajeSinReporteador()});
    fila("Herramientas > Configuración", {"btnUtilidades", "mnuItConfiguracion"}, "TfrmConfiguracion",
         "frmConfiguracion", AreaTrabajo);
    fila("Herramientas > Control Asistencia > Periodos",
         {"btnUtilidades", "mnuItControlAsis", "mnuItPeriodos"}, "TfrmPeriodos", "frmPeriodos", Separada);
    fila("Herramientas > Control Asistencia > Horarios",
         {"btnUtilidades", "mnuItControlAsis", "mnuItHorarios"}, "TfrmHorarios", "frmHorarios", Separada);
    fila("Herramientas > Control Asistencia > Dias Festivos",
         {"btnUtilidades", "mnuItControlAsis", "mnuItDiasFestivos"}, "TfrmDiasFestivos", "frmDiasFestivos",
         Separada);
    fila("Herramientas > Control Asistencia > Horarios de Empleados",
         {"btnUtilidades", "mnuItControlAsis", "mnuItHorariosEmpleados"}, "TfrmHorariosEmpleados",
         "frmHorariosEmpleados", Separada);
    fila("Herramientas > Control Asistencia > Formato Importación",
         {"btnUtilidades", "mnuItControlAsis", "mnuItConfiguracionImpArchivo"},
         "TfrmImportacionAsistenciaPRN", "frmImportacionAsistenciaPRN", Separada);
    fila("Ayuda > Manual de Ayuda", {"btnAyuda", "mnuItAyuda"}, "", "", AreaTrabajo,
         {QStringLiteral("No se encontró el archivo \"%1\".")
              .arg(QDir::toNativeSeparators(TfrmPrincipal::RutaAyuda()))});
    fila("Ayuda > Acerca de", {"btnAyuda", "mnuItAcercaDe"}, "TfrmAcercaDe", "frmAcercaDe", Separada);
    fila("Salir", {"btnTerminar"}, "", "", AreaTrabajo, {QStringLiteral("¿Desea salir del sistema?")});
}

void TestMenuPrincipal::cadaEntradaAbreSuVentana() {
    QFETCH(QStringList, ruta);
    QFETCH(QString, clase);
    QFETCH(QString, nombre);
    QFETCH(int, lugar);
    QFETCH(QStringList, mensajes);

    // Yes to the new run's question; No to leaving the program.
    RespuestaCajas cajas(ruta.first() == QLatin1String("btnTerminar") ? QMessageBox::No : QMessageBox::Yes);
    AceptarNuevaLiquidacion nuevaLiquidacion;
    // The clerk's session: one entry after the other, each opening closing the window before.
    TfrmPrincipal* principal = entrar(QStringLiteral("todo"));
    QVERIFY(principal != nullptr);
    // The entry before may have opened the same window: this one opens a new one.
    const QPointer<QWidget> antes = clase.isEmpty() ? nullptr : ventanaVisible(nombre);
    recorrer(*principal, ruta);
    if (!clase.isEmpty()) {
        QWidget* ventana = nullptr;
        QTRY_VERIFY2((ventana = ventanaVisible(nombre)) != nullptr && ventana != antes,
                     qPrintable(cajas.textos().join(u'\n')));
        QVERIFY2(ventana->inherits(clase.toLatin1().constData()), ventana->metaObject()->className());
        switch (Lugar(lugar)) {
        case AreaTrabajo:
            QCOMPARE(ventana->parentWidget(), principal->AreaTrabajo());
            QVERIFY(!ventana->isWindow());
            break;
        case VentanaPrincipal:
            QCOMPARE(ventana->parentWidget(), principal);
            QVERIFY(!ventana->isWindow());
            break;
        case Separada:
            QVERIFY(ventana->isWindow());
            QCOMPARE(ventana->parentWidget(), principal);
            break;
        }
    }
    QCOMPARE(cajas.textos(), mensajes);
    QVERIFY(principal->isVisible());
}

void TestMenuPrincipal::sinSuModuloNoSeAlcanza_data() {
    QTest::addColumn<QString>("modulo");
    QTest::addColumn<QString>("boton");
    QTest::newRow("Empresas") << "MOD_EMPRESAS"
                              << "btnEmpresas";
    QTest::newRow("Personal") << "MOD_PERSONAL"
                              << "btnPersonal";
    QTest::newRow("Conceptos") << "MOD_CONCEPTOS"
                               << "btnConceptos";
    QTest::newRow("Recibos") << "MOD_LIQUIDACIONES"
                             << "btnLiquidaciones";
    QTest::newRow("Impresión de Informes y Recibos") << "MOD_IMPRE_RECIBOS"
                                                     << "btnEstadisticas";
    QTest::newRow("Herramientas y Configuración") << "MOD_CONFIGURACIONES"
                                                  << "btnUtilidades";
}

void TestMenuPrincipal::sinSuModuloNoSeAlcanza() {
    QFETCH(QString, modulo);
    QFETCH(QString, boton);
    RespuestaCajas cajas;
    TfrmPrincipal* principal = entrar(QStringLiteral("sin_") + modulo);
    QVERIFY(principal != nullptr);
    // Its button is off, and a click on it opens no menu, no window and no message.
    const QStringList botones = {QStringLiteral("btnEmpresas"),     QStringLiteral("btnPersonal"),
                                 QStringLiteral("btnConceptos"),    QStringLiteral("btnLiquidaciones"),
                                 QStringLiteral("btnEstadisticas"), QStringLiteral("btnUtilidades"),
                                 QStringLiteral("btnAyuda"),        QStringLiteral("btnTerminar")};
    for (const QString& otro : botones)
        QVERIFY2(principal->Boton(otro)->isEnabled() == (otro != boton), qPrintable(otro));
    QWidget* area = principal->AreaTrabajo();
    const auto abiertas = [area] {
        int n = 0;
        for (QWidget* w : area->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            n += w->isVisible() && w->objectName().startsWith(QLatin1String("frm"));
        return n;
    };
    QTest::mouseClick(principal->Boton(boton), Qt::LeftButton);
    QVERIFY(menuAbierto() == nullptr);
    QCOMPARE(abiertas(), 0);
    QCOMPARE(cajas.textos(), QStringList());
}

QTEST_MAIN(TestMenuPrincipal)
#include "tst_menuprincipal.moc"
