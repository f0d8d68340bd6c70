/*
 * The main window holds a button bar whose buttons open drop-down menus or module windows, plus a
 * status bar with a user panel and a company panel. Module windows are registered by instance name
 * with a factory and an optional preparation step. AbrirVentana creates the window, closes other
 * windows, frees hidden earlier ones, then places it by its Colocacion. The constructor creates
 * the login and leaves this window hidden and disabled. The login later sets the permission flags,
 * calls AplicarPermisos and enables this window. The global frmPrincipal points at the live
 * instance.
 */
#include "core/uprincipal.h"
#include "platform/widgets/hoverbold.h"

#include "core/escritorio.h"
#include "core/mensajes.h"
#include "core/uacercade.h"
#include "core/udatos.h"
#include "core/ulogin.h"
#include "core/usuariologeado.h"
#include "ui_uprincipal.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>

// Set by the constructor, and cleared by the destructor only if it still points at that instance.
TfrmPrincipal* frmPrincipal = nullptr;

namespace {

// CerrarOtrasVentanas also compares against this name so it never closes the main window.
const QString kNombrePrincipal = QStringLiteral("frmPrincipal");

QPixmap dibujarFondo() {
    // Drawn once at 700x500; centrarControles relies on these same numbers to centre the image.
    QPixmap fondo(700, 500);
    QPainter p(&fondo);
    QLinearGradient degradado(0, 0, 700, 500);
    degradado.setColorAt(0, QColor(0xF4, 0xF8, 0xFC));
    degradado.setColorAt(1, QColor(0xD7, 0xE4, 0xF3));
    p.fillRect(fondo.rect(), degradado);
    p.setPen(QColor(0x4F, 0x87, 0xC6));
    QFont letra(QStringLiteral("Sans"), 64, QFont::Bold);
    p.setFont(letra);
    p.drawText(QRect(0, 150, 700, 120), Qt::AlignCenter, QStringLiteral("Veltrax5"));
    letra.setPointSize(16);
    letra.setBold(false);
    p.setFont(letra);
    p.setPen(QColor(0x5A, 0x6B, 0x7D));
    p.drawText(QRect(0, 270, 700, 40), Qt::AlignCenter, QStringLiteral("Planillas, personal y asistencia"));
    return fondo;
}

// Keeps an embedded window over the free area of its parent when the parent changes size.
class AjusteVentana : public QObject {
public:
    // The adjuster is a child of the embedded window, so it dies with it. It watches the parent,
    // so the window must already have one, which AjustarVentana sets first.
    AjusteVentana(QWidget* ventana, std::function<QRect()> area) : QObject(ventana), area_(std::move(area)) {
        ventana->parentWidget()->installEventFilter(this);
    }
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::Resize) {
            auto* ventana = static_cast<QWidget*>(parent());
            if (objeto == ventana->parentWidget())
                ventana->setGeometry(area_());
        }
        // Returns false so the parent still handles its own resize.
        return false;
    }

private:
    std::function<QRect()> area_;
};

} // namespace

TfrmPrincipal::TfrmPrincipal(TdmSueldos& datos, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmPrincipal>()), datos_(datos) {
    ui->setupUi(this);
    setObjectName(kNombrePrincipal);
    // The fixed size means resizeEvent fires only for the initial layout.
    setFixedSize(1185, 700);
    frmPrincipal = this;

    const auto icono = [this](QStyle::StandardPixmap cual) { return style()->standardIcon(cual); };
    ui->btnEmpresas->setIcon(icono(QStyle::SP_DirHomeIcon));
    ui->btnPersonal->setIcon(icono(QStyle::SP_FileDialogContentsView));
    ui->btnConceptos->setIcon(icono(QStyle::SP_FileDialogDetailedView));
    ui->btnLiquidaciones->setIcon(icono(QStyle::SP_FileIcon));
    ui->btnEstadisticas->setIcon(icono(QStyle::SP_DialogSaveButton));
    ui->btnUtilidades->setIcon(icono(QStyle::SP_FileDialogListView));
    ui->btnAyuda->setIcon(icono(QStyle::SP_DialogHelpButton));
    ui->btnTerminar->setIcon(icono(QStyle::SP_DialogCloseButton));
    // The help button is left out of the hover-bold effect that eventFilter applies.
    for (QToolButton* boton : ui->pnMenu->findChildren<QToolButton*>()) {
        if (boton != ui->btnAyuda)
            boton->installEventFilter(this);
    }

    ui->imgWallpaperPrincipal->setPixmap(dibujarFondo());
    // Kept below the other children so the buttons and module windows draw over the background.
    ui->imgWallpaperPrincipal->lower();
    panelUsuario_ = new QLabel(QStringLiteral("Usuario Logeado:"), ui->stbarPrincipal);
    panelUsuario_->setObjectName(QStringLiteral("panelUsuario"));
    panelUsuario_->setFixedWidth(300);
    panelEmpresa_ = new QLabel(QStringLiteral("Empresa Activa:"), ui->stbarPrincipal);
    panelEmpresa_->setObjectName(QStringLiteral("panelEmpresa"));
    ui->stbarPrincipal->addWidget(panelUsuario_);
    // The company panel gets stretch 1 and takes whatever width the 300-pixel user panel leaves.
    ui->stbarPrincipal->addWidget(panelEmpresa_, 1);
    // A resize of the work area re-pins the status bar in eventFilter.
    ui->Panel1->installEventFilter(this);

    crearMenus();
    conectarAcciones();

    usuarioLog = new TUsuarioLogeado(this);
    usuarioLog->setObjectName(QStringLiteral("usuarioLog"));
    // Created after usuarioLog, because a successful login calls usuarioLog->SetIdUsuario.
    frmLogin_ = std::make_unique<TfrmLogin>(*this, datos_);
    // Stays hidden and disabled until the login succeeds and enables it.
    setEnabled(false);
    hide();
}

TfrmPrincipal::~TfrmPrincipal() {
    // The login is destroyed explicitly, before the rest of the main window is torn down.
    frmLogin_.reset();
    if (frmPrincipal == this)
        frmPrincipal = nullptr;
}

void TfrmPrincipal::crearMenus() {
    const auto nuevoMenu = [this](const QString& nombre) {
        auto* menu = new QMenu(this);
        menu->setObjectName(nombre);
        return menu;
    };
    menuPersonal_ = nuevoMenu(QStringLiteral("menuPersonal"));
    menuPersonal_->addAction(ui->mnuItPersonal);
    menuPersonal_->addAction(ui->mnuItAsistencia);
    menuPersonal_->addAction(ui->mnuItAusencias);
    menuPersonal_->addAction(ui->mnuItVacaciones);
    menuPersonal_->addAction(ui->MenuItem1);
    QMenu* controlPagos = menuPersonal_->addMenu(QStringLiteral("Control de Pagos"));
    controlPagos->setObjectName(QStringLiteral("mnuItControlPagos"));
    controlPagos->addAction(ui->mnuItEmbargos);
    controlPagos->addAction(ui->mnuItAsociacionesSolidaristas);

    menuLiquidaciones_ = nuevoMenu(QStringLiteral("menuLiquidaciones"));
    menuLiquidaciones_->addAction(ui->mnuItLiquidacionActual);
    menuLiquidaciones_->addAction(ui->mnuItNuevaLiquidacion);
    menuLiquidaciones_->addAction(ui->mnuItHistorico);

    menuConfiguracion_ = nuevoMenu(QStringLiteral("menuConfiguracion"));
    menuConfiguracion_->addAction(ui->mnuItConfiguracion);
    QMenu* controlAsistencia =
        menuConfiguracion_->addMenu(QStringLiteral("Configuracion Control Asistencia"));
    controlAsistencia->setObjectName(QStringLiteral("mnuItControlAsis"));
    controlAsistencia->addAction(ui->mnuItPeriodos);
    controlAsistencia->addAction(ui->mnuItHorarios);
    controlAsistencia->addAction(ui->mnuItDiasFestivos);
    controlAsistencia->addAction(ui->mnuItHorariosEmpleados);
    controlAsistencia->addAction(ui->mnuItConfiguracionImpArchivo);

    menuAyuda_ = nuevoMenu(QStringLiteral("menuAyuda"));
    menuAyuda_->addAction(ui->mnuItAyuda);
    menuAyuda_->addAction(ui->mnuItAcercaDe);
}

void TfrmPrincipal::conectarAcciones() {
    connect(ui->btnEmpresas, &QToolButton::clicked, this, &TfrmPrincipal::VerEmpresas);
    connect(ui->btnPersonal, &QToolButton::clicked, this, &TfrmPrincipal::VerMenuPersonal);
    connect(ui->btnConceptos, &QToolButton::clicked, this, &TfrmPrincipal::VerConceptos);
    connect(ui->btnLiquidaciones, &QToolButton::clicked, this, &TfrmPrincipal::btnLiquidacionesClick);
    connect(ui->btnEstadisticas, &QToolButton::clicked, this, &TfrmPrincipal::btnEstadisticasClick);
    connect(ui->btnUtilidades, &QToolButton::clicked, this, &TfrmPrincipal::VerConfiguracion);
    connect(ui->btnAyuda, &QToolButton::clicked, this, &TfrmPrincipal::btnAyudaClick);
    connect(ui->btnTerminar, &QToolButton::clicked, this, &TfrmPrincipal::Terminar);

    connect(ui->mnuItPersonal, &QAction::triggered, this, &TfrmPrincipal::VerPersonal);
    connect(ui->mnuItAsistencia, &QAction::triggered, this, &TfrmPrincipal::VerAsistencia);
    connect(ui->mnuItAusencias, &QAction::triggered, this, &TfrmPrincipal::VerAusencias);
    connect(ui->mnuItVacaciones, &QAction::triggered, this, &TfrmPrincipal::VerVacaciones);
    connect(ui->MenuItem1, &QAction::triggered, this, &TfrmPrincipal::MenuItem1Click);
    connect(ui->mnuItEmbargos, &QAction::triggered, this, &TfrmPrincipal::mnuItEmbargosClick);
    connect(ui->mnuItAsociacionesSolidaristas, &QAction::triggered, this,
            &TfrmPrincipal::mnuItAsociacionesSolidaristasClick);
    connect(ui->mnuItLiquidacionActual, &QAction::triggered, this,
            &TfrmPrincipal::mnuItLiquidacionActualClick);
    connect(ui->mnuItNuevaLiquidacion, &QAction::triggered, this, &TfrmPrincipal::mnuItNuevaLiquidacionClick);
    connect(ui->mnuItHistorico, &QAction::triggered, this, &TfrmPrincipal::mnuItHistoricoClick);
    connect(ui->mnuItConfiguracion, &QAction::triggered, this, &TfrmPrincipal::mnuItConfiguracionClick);
    connect(ui->mnuItPeriodos, &QAction::triggered, this, &TfrmPrincipal::mnuItPeriodosClick);
    connect(ui->mnuItHorarios, &QAction::triggered, this, &TfrmPrincipal::mnuItHorariosClick);
    connect(ui->mnuItDiasFestivos, &QAction::triggered, this, &TfrmPrincipal::mnuItDiasFestivosClick);
    connect(ui->mnuItHorariosEmpleados, &QAction::triggered, this,
            &TfrmPrincipal::mnuItHorariosEmpleadosClick);
    connect(ui->mnuItConfiguracionImpArchivo, &QAction::triggered, this,
            &TfrmPrincipal::mnuItConfiguracionImpArchivoClick);
    connect(ui->mnuItAyuda, &QAction::triggered, this, &TfrmPrincipal::mnuItAyudaClick);
    connect(ui->mnuItAcercaDe, &QAction::triggered, this, &TfrmPrincipal::mnuItAcercaDeClick);
}

// ---- registering and opening module windows

void TfrmPrincipal::RegistrarVentana(const QString& nombreInstancia, FabricaVentana crear,
                                     PreparacionVentana preparar) {
    // Registering a name a second time replaces the earlier factory and preparation.
    ventanas_.insert(nombreInstancia, RegistroVentana{std::move(crear), std::move(preparar)});
}

// frmIncapacidades covers the whole window below the button bar. The five attendance-configuration
// windows open as separate dialogs. Every other name fills the work area above the status bar.
TfrmPrincipal::Colocacion TfrmPrincipal::ColocacionDe(const QString& nombreInstancia) {
    static const QStringList separadas = {
        QStringLiteral("frmPeriodos"), QStringLiteral("frmHorarios"), QStringLiteral("frmDiasFestivos"),
        QStringLiteral("frmHorariosEmpleados"), QStringLiteral("frmImportacionAsistenciaPRN")};
    if (nombreInstancia == QLatin1String("frmIncapacidades"))
        return Colocacion::VentanaPrincipal;
    return separadas.contains(nombreInstancia) ? Colocacion::Separada : Colocacion::AreaTrabajo;
}

void TfrmPrincipal::avisarNoDisponible() {
    MostrarInformacion(this, QStringLiteral("Esta ventana aún no está disponible."));
}

QWidget* TfrmPrincipal::AbrirVentana(const QString& nombreInstancia) {
    const auto registro = ventanas_.constFind(nombreInstancia);
    // An unregistered name shows a "not available" notice and yields null.
    if (registro == ventanas_.constEnd()) {
        avisarNoDisponible();
        return nullptr;
    }
    try {
        QWidget* ventana = registro->crear();
        ventana->setObjectName(nombreInstancia);
        // Tracked with QPointer, so a window deleted elsewhere shows up as null in abiertas_.
        abiertas_.append(ventana);
        // An earlier instance of the same window is one of the others too.
        for (const QPointer<QWidget>& anterior : std::as_const(abiertas_)) {
            // An earlier visible instance with the same name is closed here, because
            // CerrarOtrasVentanas skips windows carrying that name.
            if (anterior && anterior != ventana && anterior->objectName() == nombreInstancia &&
                anterior->isVisible())
                anterior->close();
        }
        CerrarOtrasVentanas(nombreInstancia);
        // The new window is exempted because it is not shown yet; being invisible, it would
        // otherwise be deleted.
        liberarVentanasCerradas(ventana);
        switch (ColocacionDe(nombreInstancia)) {
        case Colocacion::AreaTrabajo:
            AjustarVentana(ventana, ui->Panel1);
            break;
        case Colocacion::VentanaPrincipal:
            AjustarVentana(ventana, this);
            break;
        case Colocacion::Separada:
            // A window of the main window's: the window manager keeps it above the main window
            // when the clerk clicks there, as there is no task bar to bring it back from.
            ventana->setParent(this, (ventana->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
            break;
        }
        // Preparation runs after placement and before the window is shown.
        if (registro->preparar)
            registro->preparar(ventana);
        ventana->show();
        ventana->raise();
        return ventana;
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return nullptr;
    }
}

void TfrmPrincipal::liberarVentanasCerradas(QWidget* excepto) {
    // Windows of earlier openings are never shown again; keeping them would keep their models
    // following the shared table objects for the rest of the session.
    for (auto it = abiertas_.begin(); it != abiertas_.end();) {
        QWidget* ventana = it->data();
        if (ventana == nullptr) {
            // Entries whose window was already deleted are dropped.
            it = abiertas_.erase(it);
        } else if (ventana != excepto && !ventana->isVisible()) {
            // deleteLater rather than delete, since the window may still be handling events.
            ventana->deleteLater();
            it = abiertas_.erase(it);
        } else {
            ++it;
        }
    }
}

void TfrmPrincipal::AjustarVentana(QWidget* ventana, QWidget* padre) {
    ventana->setParent(padre, Qt::Widget);
    // Recomputed on each parent resize by AjusteVentana, so the embedded window follows the
    // parent's current layout.
    const auto area = [this, padre]() -> QRect {
        if (padre == ui->Panel1) {
            QRect r = ui->Panel1->rect();
            // Stops one pixel above the status bar: a status bar whose top is at 650 gives a
            // bottom of 649.
            r.setBottom(ui->stbarPrincipal->geometry().top() - 1);
            return r;
        }
        if (padre == this) {
            QRect r = rect();
            // Starts one pixel below the button bar.
            r.setTop(ui->pnMenu->geometry().bottom() + 1);
            return r;
        }
        return padre->rect();
    };
    // A window moved to another parent follows that one only.
    const QObjectList hijos = ventana->children();
    // Removes the adjuster left by an earlier placement, so resizes of the old parent no longer
    // move this window.
    for (QObject* hijo : hijos) {
        if (auto* ajuste = dynamic_cast<AjusteVentana*>(hijo))
            delete ajuste;
    }
    new AjusteVentana(ventana, area);
    ventana->setGeometry(area());
    ventana->raise();
}

void TfrmPrincipal::CerrarOtrasVentanas(const QString& nombre) {
    QList<QPointer<QWidget>> ventanas;
    // Top-level windows plus tracked windows embedded in this one; the latter are not top-level,
    // so they are appended if missing.
    for (QWidget* w : QApplication::topLevelWidgets())
        ventanas.append(w);
    for (const QPointer<QWidget>& w : std::as_const(abiertas_)) {
        if (w && !ventanas.contains(w))
            ventanas.append(w);
    }
    // Closing may delete a window. Its QPointer then reads null and the null check below skips it.
    for (qsizetype i = ventanas.size() - 1; i >= 0; --i) {
        QWidget* ventana = ventanas.at(i).data();
        // The login is not a module window: closing it means the operator gave up, which ends the
        // program.
        if (ventana == nullptr || ventana == this || ventana == frmLogin_.get() || !ventana->isVisible())
            continue;
        const Qt::WindowType tipo = ventana->windowType();
        // Skips only top-level windows of other types; embedded widgets are not windows and go on
        // to be closed.
        if (ventana->isWindow() && tipo != Qt::Window && tipo != Qt::Dialog && tipo != Qt::Tool)
            continue; // menus, tooltips
        // Windows with the requested name are kept here; AbrirVentana has already closed older
        // same-name ones.
        if (ventana->objectName() == nombre || ventana->objectName() == kNombrePrincipal)
            continue;
        ventana->close();
    }
}

// ---- permissions and status bar

void TfrmPrincipal::AplicarPermisos() {
    ui->btnEmpresas->setEnabled(PermisoEmpresas);
    ui->btnPersonal->setEnabled(PermisoPersonal);
    ui->btnConceptos->setEnabled(PermisoConceptos);
    ui->btnLiquidaciones->setEnabled(PermisoLiquidaciones);
    // The statistics button follows the receipts-printing permission, and the utilities button
    // follows the configuration permission.
    ui->btnEstadisticas->setEnabled(PermisoImpresionRecibos);
    ui->btnUtilidades->setEnabled(PermisoConfiguraciones);
}

void TfrmPrincipal::HabilitarBotonesEmpresa(bool habilitar) {
    // These buttons need both an active company and the user's permission. The companies button is
    // untouched, so a company can still be chosen.
    ui->btnPersonal->setEnabled(habilitar && PermisoPersonal);
    ui->btnConceptos->setEnabled(habilitar && PermisoConceptos);
    ui->btnLiquidaciones->setEnabled(habilitar && PermisoLiquidaciones);
}

void TfrmPrincipal::HabilitarBarraMenu(bool habilitar) {
    ui->pnMenu->setEnabled(habilitar);
}

void TfrmPrincipal::EscribirPanelEstado(int panel, const QString& texto) {
    (panel == 0 ? panelUsuario_ : panelEmpresa_)->setText(texto);
}

QString TfrmPrincipal::TextoPanelEstado(int panel) const {
    return (panel == 0 ? panelUsuario_ : panelEmpresa_)->text();
}

QString TfrmPrincipal::AvisoSinEmpresa() {
    return QStringLiteral("**NO HAY EMPRESA ACTIVA (NO PUEDE ACCEDER A ALGUNAS FUNCIONES)**");
}

void TfrmPrincipal::MostrarEmpresaActiva(const QString& razonSocial) {
    // An empty name shows the warning that there is no active company.
    EscribirPanelEstado(1, razonSocial.isEmpty() ? AvisoSinEmpresa()
                                                 : QStringLiteral("Empresa Activa: ") + razonSocial);
}

QWidget* TfrmPrincipal::AreaTrabajo() const {
    return ui->Panel1;
}

QToolButton* TfrmPrincipal::Boton(const QString& nombre) const {
    return findChild<QToolButton*>(nombre);
}

QMenu* TfrmPrincipal::Menu(const QString& nombre) const {
    return findChild<QMenu*>(nombre);
}

QAction* TfrmPrincipal::ItemMenu(const QString& nombre) const {
    return findChild<QAction*>(nombre);
}

// ---- button bar

void TfrmPrincipal::mostrarMenu(QMenu* menu, QToolButton* boton) {
    // Opens the menu just under the button's bottom-left corner.
    menu->popup(boton->mapToGlobal(QPoint(0, boton->height())));
}

void TfrmPrincipal::VerEmpresas() {
    AbrirVentana(QStringLiteral("frmEmpresas"));
}

void TfrmPrincipal::VerMenuPersonal() {
    mostrarMenu(menuPersonal_, ui->btnPersonal);
}

void TfrmPrincipal::VerConceptos() {
    // Clears any filter on the shared concepts table, but only when the window can open, so the
    // table is left alone otherwise.
    if (VentanaRegistrada(QStringLiteral("frmConceptos")) && datos_.ibtbConceptos != nullptr)
        datos_.ibtbConceptos->setFiltered(false);
    AbrirVentana(QStringLiteral("frmConceptos"));
}

QString TfrmPrincipal::TextoLiquidacionActual(const QString& fechaPago) {
    return fechaPago.isEmpty() ? QStringLiteral("No hay recibos de pago activos")
                               : QStringLiteral("Recibos de Pago Actual: ") + fechaPago;
}

void TfrmPrincipal::btnLiquidacionesClick() {
    try {
        // If the lookup fails, the error is shown and the menu does not open.
        ui->mnuItLiquidacionActual->setText(TextoLiquidacionActual(datos_.TraerFechaLiquidacionActual()));
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return;
    }
    ui->mnuItLiquidacionActual->setEnabled(true);
    mostrarMenu(menuLiquidaciones_, ui->btnLiquidaciones);
}

QString TfrmPrincipal::RutaReporteador() {
#ifdef Q_OS_WIN
    const QString extension = QStringLiteral(".exe");
#else
    const QString extension;
#endif
    // Adds .exe only on Windows; elsewhere the executable has no extension.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/reporteador/Tarvisk") + extension;
}

QString TfrmPrincipal::RutaAyuda() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/ayuda-veltrax-5.chm");
}

QString TfrmPrincipal::MensajeSinReporteador() {
    return QStringLiteral("El programa de informes y recibos (carpeta \"reporteador\") no está instalado: no "
                          "forma parte de Veltrax5, que por eso no imprime recibos.");
}

void TfrmPrincipal::btnEstadisticasClick() {
    AbrirArchivo(this, RutaReporteador(), MensajeSinReporteador());
}

void TfrmPrincipal::VerConfiguracion() {
    mostrarMenu(menuConfiguracion_, ui->btnUtilidades);
}

void TfrmPrincipal::btnAyudaClick() {
    mostrarMenu(menuAyuda_, ui->btnAyuda);
}

void TfrmPrincipal::Terminar() {
    close();
}

void TfrmPrincipal::closeEvent(QCloseEvent* event) {
    // Declining the question keeps the window open and the program running.
    if (!Preguntar(this, QStringLiteral("¿Desea salir del sistema?"))) {
        event->ignore();
        return;
    }
    event->accept();
    // Ends the event loop instead of relying on the last window closing.
    QCoreApplication::exit(0);
}

// ---- menus

void TfrmPrincipal::VerPersonal() {
    AbrirVentana(QStringLiteral("frmPersonal"));
}
void TfrmPrincipal::VerAsistencia() {
    AbrirVentana(QStringLiteral("frmAsistencia"));
}
void TfrmPrincipal::VerAusencias() {
    AbrirVentana(QStringLiteral("frmAusencias"));
}
void TfrmPrincipal::VerVacaciones() {
    AbrirVentana(QStringLiteral("frmVacaciones"));
}
void TfrmPrincipal::MenuItem1Click() {
    VerIncapacidades();
}
void TfrmPrincipal::VerIncapacidades() {
    AbrirVentana(QStringLiteral("frmIncapacidades"));
}
void TfrmPrincipal::mnuItEmbargosClick() {
    AbrirVentana(QStringLiteral("frmEstadoEmbargos"));
}
void TfrmPrincipal::mnuItAsociacionesSolidaristasClick() {
    AbrirVentana(QStringLiteral("frmEstadoAsociacionesSolidaristas"));
}
void TfrmPrincipal::mnuItHistoricoClick() {
    AbrirVentana(QStringLiteral("frmHistoricoLiquidaciones"));
}
void TfrmPrincipal::mnuItConfiguracionClick() {
    AbrirVentana(QStringLiteral("frmConfiguracion"));
}
void TfrmPrincipal::mnuItPeriodosClick() {
    AbrirVentana(QStringLiteral("frmPeriodos"));
}
void TfrmPrincipal::mnuItHorariosClick() {
    AbrirVentana(QStringLiteral("frmHorarios"));
}
void TfrmPrincipal::mnuItDiasFestivosClick() {
    AbrirVentana(QStringLiteral("frmDiasFestivos"));
}
void TfrmPrincipal::mnuItHorariosEmpleadosClick() {
    AbrirVentana(QStringLiteral("frmHorariosEmpleados"));
}
void TfrmPrincipal::mnuItConfiguracionImpArchivoClick() {
    AbrirVentana(QStringLiteral("frmImportacionAsistenciaPRN"));
}

void TfrmPrincipal::mnuItLiquidacionActualClick() {
    int liquidacion = 0;
    try {
        liquidacion = datos_.TraerLiquidacionActiva();
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return;
    }
    // Mode 1 opens the active payroll and mode 2 starts a new one. The new one is only reached
    // after the question in mnuItNuevaLiquidacionClick.
    if (liquidacion != 0)
        VerLiquidacionIndividual(1);
    else
        MostrarMensaje(this, QStringLiteral("No hay ninguna liquidación activa en este momento"),
                       QMessageBox::Information, QMessageBox::Yes);
}

void TfrmPrincipal::mnuItNuevaLiquidacionClick() {
    if (Preguntar(this,
                  QStringLiteral("Si existe una liquidación en curso quedará cerrada si continua con este "
                                 "proceso.\n\r¿Desea continuar?")))
        VerLiquidacionIndividual(2);
}

void TfrmPrincipal::VerLiquidacionIndividual(int Modo) {
    // With no opener set, the user gets the same "not available" notice as for an unregistered
    // window.
    if (!aperturaLiquidacion_) {
        avisarNoDisponible();
        return;
    }
    try {
        aperturaLiquidacion_(*this, Modo);
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

void TfrmPrincipal::mnuItAyudaClick() {
    AbrirArchivo(this, RutaAyuda());
}

void TfrmPrincipal::mnuItAcercaDeClick() {
    auto* acercaDe = new TfrmAcercaDe(this);
    acercaDe->show();
}

// ---- layout

void TfrmPrincipal::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Centres the window only on its first show, so a moved window stays where it was put.
    if (!centrada_ && screen() != nullptr) {
        centrada_ = true;
        move(screen()->availableGeometry().center() - rect().center());
    }
}

void TfrmPrincipal::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    centrarControles();
}

void TfrmPrincipal::centrarControles() {
    // 350 is half the background width and 500 its height; the extra 28 lifts the image. A
    // 1185x700 window gives (242, 72).
    ui->imgWallpaperPrincipal->move(width() / 2 - 350, (height() - 500) / 2 - 28);
}

void TfrmPrincipal::ubicarBarraEstado() {
    const int alto = ui->stbarPrincipal->sizeHint().height();
    // Pins the status bar to the bottom of Panel1 across its full width, at its preferred height.
    ui->stbarPrincipal->setGeometry(0, ui->Panel1->height() - alto, ui->Panel1->width(), alto);
}

bool TfrmPrincipal::eventFilter(QObject* objeto, QEvent* evento) {
    // Panel1's resize is handled here and still passed on, since the filter returns false.
    if (objeto == ui->Panel1 && evento->type() == QEvent::Resize) {
        ubicarBarraEstado();
        return false;
    }
    // Applies hover bold to the filtered buttons, then falls through to the default filtering.
    widgets::boldToolButtonOnHover(objeto, evento);
    return QWidget::eventFilter(objeto, evento);
}
