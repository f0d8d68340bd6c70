/*
 * Builds the about window from its designer form and fills the version labels from the build's
 * macros each time the window is shown. The web-page label acts as a link through an event filter:
 * it turns bold, underlined and blue while the pointer is over it, and opens the address on a left
 * click. The window deletes itself when closed, so each opening makes a new instance.
 */
#include "core/uacercade.h"
#include "platform/widgets/captionbar.h"

#include "core/escritorio.h"
#include "ui_uacercade.h"

#include <QMouseEvent>

#ifndef VELTRAX_VERSION
#error "VELTRAX_VERSION comes from the build"
#endif
#ifndef VELTRAX_PAGINA_WEB
#error "VELTRAX_PAGINA_WEB comes from the build"
#endif

TfrmAcercaDe::TfrmAcercaDe(QWidget* parent)
    : QWidget(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      ui(std::make_unique<Ui::TfrmAcercaDe>()) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmAcercaDe"));
    // A new window at every opening; one that was closed is not seen again.
    setAttribute(Qt::WA_DeleteOnClose);
    // Fixes the window at the size the form laid out, so the dialog cannot be resized.
    setFixedSize(size());
    widgets::setNoBorderIcons(this);
    ui->lbPaginaWebLink->setText(PaginaWeb());
    ui->lbPaginaWebLink->installEventFilter(this);
    // Starts the label in its resting look, black and plain, before the pointer has ever entered
    // it.
    lbPaginaWebLinkMouseLeave();
    connect(ui->btnAceptar, &QPushButton::clicked, this, &TfrmAcercaDe::btnAceptarClick);
}

TfrmAcercaDe::~TfrmAcercaDe() = default;

QLabel* TfrmAcercaDe::lbVersion() const {
    return ui->lbVersion;
}
QLabel* TfrmAcercaDe::lbConstruccion() const {
    return ui->lbConstruccion;
}
QLabel* TfrmAcercaDe::lbPaginaWebLink() const {
    return ui->lbPaginaWebLink;
}

QString TfrmAcercaDe::VersionArchivo() {
    return QStringLiteral(VELTRAX_VERSION);
}
QString TfrmAcercaDe::NombreProducto() {
    return QStringLiteral("Veltrax5");
}
QString TfrmAcercaDe::VersionProducto() {
    return QStringLiteral(VELTRAX_VERSION);
}
QString TfrmAcercaDe::PaginaWeb() {
    return QStringLiteral(VELTRAX_PAGINA_WEB);
}

void TfrmAcercaDe::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Centres on the top-level window that holds the parent, not on the parent widget itself; with
    // no parent the window system places it.
    if (parentWidget() != nullptr)
        move(parentWidget()->window()->geometry().center() - rect().center());
    ui->lbConstruccion->setText(QStringLiteral("Construcción ") + VersionArchivo());
    // NombreProducto gives "Veltrax5", so the label reads "Veltrax5™ Versión Veltrax5 ver. "
    // followed by the build's version.
    ui->lbVersion->setText(QStringLiteral("Veltrax5™ Versión ") + NombreProducto() +
                           QStringLiteral(" ver. ") + VersionProducto());
}

void TfrmAcercaDe::lbPaginaWebLinkClick() {
    AbrirDireccionWeb(this, PaginaWeb());
}

void TfrmAcercaDe::lbPaginaWebLinkMouseEnter() {
    QFont letra = ui->lbPaginaWebLink->font();
    letra.setBold(true);
    letra.setUnderline(true);
    ui->lbPaginaWebLink->setFont(letra);
    ui->lbPaginaWebLink->setStyleSheet(QStringLiteral("color: blue;"));
}

void TfrmAcercaDe::lbPaginaWebLinkMouseLeave() {
    QFont letra = ui->lbPaginaWebLink->font();
    letra.setBold(false);
    letra.setUnderline(false);
    ui->lbPaginaWebLink->setFont(letra);
    ui->lbPaginaWebLink->setStyleSheet(QStringLiteral("color: black;"));
}

bool TfrmAcercaDe::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == ui->lbPaginaWebLink) {
        switch (evento->type()) {
        case QEvent::Enter:
            lbPaginaWebLinkMouseEnter();
            break;
        case QEvent::Leave:
            lbPaginaWebLinkMouseLeave();
            break;
        // Only a release of the left button opens the page; presses and other buttons pass through
        // untouched.
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton)
                lbPaginaWebLinkClick();
            break;
        default:
            break;
        }
    }
    // The event is never consumed here, so the label still gets its own handling of it.
    return QWidget::eventFilter(objeto, evento);
}
