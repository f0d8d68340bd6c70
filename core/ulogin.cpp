#include "core/ulogin.h"
#include "platform/widgets/captionbar.h"
#include "platform/widgets/focuscolour.h"

#include "core/claves.h"
#include "core/mensajes.h"
#include "core/udatos.h"
#include "core/uintroduccion.h"
#include "core/uprincipal.h"
#include "core/usuariologeado.h"
#include "platform/db/database.h"
#include "ui_ulogin.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace {

bool permitido(const ConsultaGeneral& perfil, const QString& columna) {
    return !perfil.eof() && perfil.value(columna).toString() == QLatin1String("S");
}

QString sinBlancosFinales(QString texto) {
    qsizetype fin = texto.size();
    while (fin > 0 && texto.at(fin - 1) == QLatin1Char(' '))
        --fin;
    texto.truncate(fin);
    return texto;
}

} // namespace

TfrmLogin::TfrmLogin(TfrmPrincipal& principal, TdmSueldos& datos)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      ui(std::make_unique<Ui::TfrmLogin>()), principal_(principal), datos_(datos) {
    // Not a child of the main window: that one stays disabled until the login succeeds, and Qt
    // disables the children of a disabled window.
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmLogin"));
    QSizePolicy politica = ui->lbAviso->sizePolicy();
    politica.setRetainSizeWhenHidden(true);
    ui->lbAviso->setSizePolicy(politica);
    setFixedSize(sizeHint());
    widgets::setNoBorderIcons(this);
    for (QLineEdit* edicion : {ui->edNombreUsuario, ui->edClave})
        edicion->installEventFilter(this);
    connect(ui->btnAceptar, &QPushButton::clicked, this, &TfrmLogin::btnAceptarClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &TfrmLogin::btnCancelarClick);
}

TfrmLogin::~TfrmLogin() = default;

QLineEdit* TfrmLogin::edNombreUsuario() const {
    return ui->edNombreUsuario;
}
QLineEdit* TfrmLogin::edClave() const {
    return ui->edClave;
}
QLabel* TfrmLogin::lbAviso() const {
    return ui->lbAviso;
}
QPushButton* TfrmLogin::btnAceptar() const {
    return ui->btnAceptar;
}
QPushButton* TfrmLogin::btnCancelar() const {
    return ui->btnCancelar;
}

QColor TfrmLogin::ColorEdicion() {
    return widgets::focusColour();
}

void TfrmLogin::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (const QScreen* pantalla = screen())
        move(pantalla->availableGeometry().center() - rect().center());
    ui->edNombreUsuario->setFocus();
}

void TfrmLogin::btnAceptarClick() {
    ui->lbAviso->hide();
    const QString usuario = ui->edNombreUsuario->text().trimmed();
    const QString clave = ui->edClave->text().trimmed();
    try {
        if (!ValidarUsuario(usuario, clave)) {
            ui->lbAviso->show();
            ui->edNombreUsuario->setFocus();
            return;
        }
        const QString empresa = datos_.TraerRazonSocialEmpresaActiva();
        CargarPerfil(idUsuario_);
        // Everything the database had to say is known: from here on the main window only takes
        // it, and is enabled after its buttons are set.
        principal_.EscribirPanelEstado(0, QStringLiteral("Usuario Activo: ") + nombreUsuario_);
        principal_.MostrarEmpresaActiva(empresa);
        principal_.usuarioLog->SetIdUsuario(idUsuario_);
        principal_.AplicarPermisos();
        if (empresa.isEmpty())
            principal_.HabilitarBotonesEmpresa(false);
        principal_.setEnabled(true);
        MostrarIntroduccion();
    } catch (const std::exception& e) {
        principal_.setEnabled(false);
        MostrarError(this, e);
        return;
    }
    aceptado_ = true;
    close();
    // The welcome window, when there is one, is what the operator answers first: it comes in
    // front of the main window it keeps disabled.
    if (introduccion_) {
        introduccion_->raise();
        introduccion_->activateWindow();
    } else {
        principal_.activateWindow();
    }
}

void TfrmLogin::btnCancelarClick() {
    // Ends the program as it is: the main window's exit question is not for a login.
    QCoreApplication::exit(0);
}

void TfrmLogin::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // A window manager may close the login (its close box, Alt+F4) although it shows none: that
    // is a cancel, or the program would stay behind a disabled main window.
    if (!aceptado_)
        btnCancelarClick();
}

bool TfrmLogin::ValidarUsuario(const QString& usuario, const QString& clave) {
    nombreUsuario_.clear();
    idUsuario_ = 0;
    // No user name stored can hold a character the database's character set cannot, nor more
    // characters than USUARIOS.USUARIO (40): such a name is simply not one of them.
    if (!db::fitsWin1252(usuario) || usuario.size() > 40)
        return false;
    ConsultaGeneral& lee = datos_.ibsqlLee;
    lee.close();
    lee.setSql(QStringLiteral("select ID_USUARIO, NOMBRE, CLAVE from USUARIOS where USUARIO = :usuario"));
    lee.bind(QStringLiteral("usuario"), usuario);
    lee.open();
    for (; !lee.eof(); lee.next()) {
        const QString guardada = lee.value(QStringLiteral("CLAVE")).toString();
        const bool enHash = EsClaveHash(guardada);
        if (!VerificarClave(clave, enHash ? guardada : sinBlancosFinales(guardada)))
            continue;
        idUsuario_ = lee.value(QStringLiteral("ID_USUARIO")).toInt();
        nombreUsuario_ = lee.value(QStringLiteral("NOMBRE")).toString();
        lee.close();
        if (!enHash) {
            ConsultaGeneral& escribe = datos_.ibsqlEscribe;
            escribe.close();
            escribe.setSql(QStringLiteral("update USUARIOS set CLAVE = :hash where ID_USUARIO = :id"));
            escribe.bind(QStringLiteral("hash"), HashClave(clave));
            escribe.bind(QStringLiteral("id"), idUsuario_);
            escribe.execute();
        }
        return true;
    }
    lee.close();
    return false;
}

void TfrmLogin::CargarPerfil(int idUsuario) {
    ConsultaGeneral& lee = datos_.ibsqlLee;
    lee.close();
    lee.setSql(QStringLiteral("select * from perfiles p where p.id_perfil = "
                              "(select u.perfil from usuarios u where u.id_usuario = :idu)"));
    lee.bind(QStringLiteral("idu"), idUsuario);
    lee.open();
    principal_.PermisoEmpresas = permitido(lee, QStringLiteral("MOD_EMPRESAS"));
    principal_.PermisoPersonal = permitido(lee, QStringLiteral("MOD_PERSONAL"));
    principal_.PermisoConceptos = permitido(lee, QStringLiteral("MOD_CONCEPTOS"));
    principal_.PermisoLiquidaciones = permitido(lee, QStringLiteral("MOD_LIQUIDACIONES"));
    principal_.PermisoImpresionRecibos = permitido(lee, QStringLiteral("MOD_IMPRE_RECIBOS"));
    principal_.PermisoReportes = permitido(lee, QStringLiteral("MOD_REPORTES"));
    principal_.PermisoConfiguraciones = permitido(lee, QStringLiteral("MOD_CONFIGURACIONES"));
    lee.close();
}

bool TfrmLogin::MostrarIntroduccion() {
    if (datos_.sdfConfiguracion.asString(QStringLiteral("MUESTRA_INTRODUCCION")) != QLatin1String("S"))
        return false;
    introduccion_ = new TfrmIntroduccion(principal_, datos_);
    introduccion_->show();
    return true;
}

bool TfrmLogin::FormKeyPress(QKeyEvent* tecla) {
    if (tecla->key() != Qt::Key_Return && tecla->key() != Qt::Key_Enter)
        return false;
    if (!ui->edNombreUsuario->text().isEmpty() && !ui->edClave->text().isEmpty())
        btnAceptarClick();
    return true;
}

void TfrmLogin::keyPressEvent(QKeyEvent* event) {
    if (!FormKeyPress(event))
        QWidget::keyPressEvent(event);
}

bool TfrmLogin::eventFilter(QObject* objeto, QEvent* evento) {
    auto* edicion = qobject_cast<QLineEdit*>(objeto);
    if (edicion == nullptr)
        return QWidget::eventFilter(objeto, evento);
    switch (evento->type()) {
    case QEvent::KeyPress:
        return FormKeyPress(static_cast<QKeyEvent*>(evento));
    case QEvent::FocusIn: {
        QPalette paleta = edicion->palette();
        paleta.setColor(QPalette::Base, ColorEdicion());
        edicion->setPalette(paleta);
        break;
    }
    case QEvent::FocusOut:
        edicion->setPalette(QPalette());
        break;
    default:
        break;
    }
    return QWidget::eventFilter(objeto, evento);
}
