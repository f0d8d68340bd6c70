#pragma once

// The main window: the bar of module buttons, the work area where module windows are embedded,
// the status bar with the user and the active company, and the permissions of the user who
// logged in. It creates the login window and keeps itself disabled until a login succeeds.
//
// Module windows reach the main window through `frmPrincipal`; the main window reaches them
// through the factories registered with RegistrarVentana, one per instance name:
//
//     frmPrincipal->RegistrarVentana(QStringLiteral("frmEmpresas"),
//                                    [] { return new TfrmEmpresas; },
//                                    [](QWidget* w) { /* extra steps of this opening */ });
//
// The main window decides where each window goes (embedded in the work area, over the whole
// window, or on its own). A menu entry whose window is not registered says that it is not
// available yet.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class TdmSueldos;
class TfrmLogin;
class TUsuarioLogeado;

namespace Ui {
class TfrmPrincipal;
}

class TfrmPrincipal : public QWidget {
    Q_OBJECT
public:
    using FabricaVentana = std::function<QWidget*()>;
    using PreparacionVentana = std::function<void(QWidget*)>;
    // Opens the pay-run window for the current run (modo 1) or for a new one (modo 2).
    using AperturaLiquidacion = std::function<void(TfrmPrincipal&, int modo)>;

    // Where an opened module window goes.
    enum class Colocacion { AreaTrabajo, VentanaPrincipal, Separada };

    explicit TfrmPrincipal(TdmSueldos& datos, QWidget* parent = nullptr);
    ~TfrmPrincipal() override;

    // ---- registering the module windows
    // `crear` makes a new instance at every opening; `preparar`, when given, runs after the window
    // is placed and before it is shown.
    void RegistrarVentana(const QString& nombreInstancia, FabricaVentana crear,
                          PreparacionVentana preparar = {});
    bool VentanaRegistrada(const QString& nombreInstancia) const {
        return ventanas_.contains(nombreInstancia);
    }
    // The instance names registered, in no particular order.
    QStringList VentanasRegistradas() const { return ventanas_.keys(); }
    void RegistrarAperturaLiquidacion(AperturaLiquidacion apertura) {
        aperturaLiquidacion_ = std::move(apertura);
    }
    static Colocacion ColocacionDe(const QString& nombreInstancia);

    // Opens a registered module window: a new instance, the other windows closed, placed and
    // shown. Returns it, or null (with a message) when it is not available.
    QWidget* AbrirVentana(const QString& nombreInstancia);

    // ---- operations other windows use
    // Embeds `ventana` borderless in `padre`, filling the area the parent leaves free (above the
    // status bar in the work area, below the button bar in the main window itself).
    void AjustarVentana(QWidget* ventana, QWidget* padre);
    // Closes every open window but this one and the ones named `nombre`.
    void CerrarOtrasVentanas(const QString& nombre);
    // Enables the six gated buttons from the permission flags.
    void AplicarPermisos();
    // The three buttons that need an active company: off at once, on only where permitted.
    void HabilitarBotonesEmpresa(bool habilitar);
    // The whole button bar, while a record is being edited elsewhere.
    void HabilitarBarraMenu(bool habilitar);
    // Status bar: panel 0 the user, panel 1 the active company.
    void EscribirPanelEstado(int panel, const QString& texto);
    QString TextoPanelEstado(int panel) const;
    // Panel 1: "Empresa Activa: " and the name, or the notice that no company is active.
    void MostrarEmpresaActiva(const QString& razonSocial);
    static QString AvisoSinEmpresa();

    QWidget* AreaTrabajo() const;
    QToolButton* Boton(const QString& nombre) const;
    QMenu* Menu(const QString& nombre) const;
    QAction* ItemMenu(const QString& nombre) const;
    TfrmLogin* Login() const { return frmLogin_.get(); }
    TdmSueldos& Datos() const { return datos_; }

    // ---- handlers of the button bar and the menus
    void VerEmpresas();
    void VerMenuPersonal();
    void VerConceptos();
    void btnLiquidacionesClick();
    void btnEstadisticasClick();
    void VerConfiguracion();
    void btnAyudaClick();
    void Terminar();
    void VerPersonal();
    void VerAsistencia();
    void VerAusencias();
    void VerVacaciones();
    void MenuItem1Click();
    void VerIncapacidades();
    void mnuItEmbargosClick();
    void mnuItAsociacionesSolidaristasClick();
    void mnuItLiquidacionActualClick();
    void mnuItNuevaLiquidacionClick();
    void mnuItHistoricoClick();
    void mnuItConfiguracionClick();
    void mnuItPeriodosClick();
    void mnuItHorariosClick();
    void mnuItDiasFestivosClick();
    void mnuItHorariosEmpleadosClick();
    void mnuItConfiguracionImpArchivoClick();
    void mnuItAyudaClick();
    void mnuItAcercaDeClick();
    void VerLiquidacionIndividual(int Modo);

    // The caption of the receipts menu's first item, from the active run's payment date.
    static QString TextoLiquidacionActual(const QString& fechaPago);

    // The report program and the help file beside the program.
    static QString RutaReporteador();
    static QString RutaAyuda();
    // What the operator reads when the report program, which this system does not bring along, is
    // not installed.
    static QString MensajeSinReporteador();

    TUsuarioLogeado* usuarioLog = nullptr;

    bool PermisoEmpresas = false;
    bool PermisoPersonal = false;
    bool PermisoConceptos = false;
    bool PermisoLiquidaciones = false;
    bool PermisoImpresionRecibos = false;
    bool PermisoReportes = false;
    bool PermisoConfiguraciones = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void crearMenus();
    void conectarAcciones();
    void mostrarMenu(QMenu* menu, QToolButton* boton);
    void centrarControles();
    void ubicarBarraEstado();
    void liberarVentanasCerradas(QWidget* excepto);
    void avisarNoDisponible();

    std::unique_ptr<Ui::TfrmPrincipal> ui;
    TdmSueldos& datos_;
    std::unique_ptr<TfrmLogin> frmLogin_;
    QLabel* panelUsuario_ = nullptr;
    QLabel* panelEmpresa_ = nullptr;
    QMenu* menuPersonal_ = nullptr;
    QMenu* menuLiquidaciones_ = nullptr;
    QMenu* menuConfiguracion_ = nullptr;
    QMenu* menuAyuda_ = nullptr;
    struct RegistroVentana {
        FabricaVentana crear;
        PreparacionVentana preparar;
    };
    QHash<QString, RegistroVentana> ventanas_;
    AperturaLiquidacion aperturaLiquidacion_;
    // Module windows this window opened, in the order they were opened.
    QList<QPointer<QWidget>> abiertas_;
    bool centrada_ = false;
};

// The program's main window while it exists.
extern TfrmPrincipal* frmPrincipal;
