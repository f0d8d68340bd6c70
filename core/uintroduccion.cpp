/*
 * A fixed-size welcome dialog that shows one tutorial page at a time, chosen from a tree whose
 * hidden column holds each item's page number. Each page's play button opens that page's numbered
 * video file next to the executable. Building the dialog disables the main window and marks the
 * dialog as transient for it, so the window manager keeps it on top. Closing stores the tick box
 * in the configuration and re-enables the main window, even when storing fails. The dialog then
 * deletes itself.
 */
#include "core/uintroduccion.h"
#include "platform/widgets/captionbar.h"

#include "core/escritorio.h"
#include "core/mensajes.h"
#include "core/udatos.h"
#include "core/uprincipal.h"
#include "ui_uintroduccion.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

namespace {

// Column of the tutorial tree that holds the page an item selects.
constexpr int kColumnaPagina = 1;

} // namespace

TfrmIntroduccion::TfrmIntroduccion(TfrmPrincipal& principal, TdmSueldos& datos)
    : QWidget(nullptr,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      ui(std::make_unique<Ui::TfrmIntroduccion>()), principal_(principal), datos_(datos) {
    // A window of its own, not a child of the main window it disables.
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmIntroduccion"));
    // The dialog frees itself once closed, so any holder must use a guarded pointer and not a
    // plain one.
    setAttribute(Qt::WA_DeleteOnClose);
    // Locks the size that setupUi took from the form.
    setFixedSize(size());
    widgets::setNoBorderIcons(this);
    // The hidden column holds each item's page index as text, and
    // treeListaTutorialesSelectionChanged reads it.
    ui->treeListaTutoriales->setColumnHidden(kColumnaPagina, true);
    ui->treeListaTutoriales->expandAll();
    ui->pgcVideoTutoriales->setCurrentIndex(0);
    const QIcon reproducir = style()->standardIcon(QStyle::SP_MediaPlay);
    for (int pagina = 0; pagina < kPaginas; ++pagina) {
        // The buttons are found by name, imgVideo0 to imgVideo8. Every one plays the video of the
        // page currently shown, because all of them go to EjecutarVideo with no index of their
        // own.
        auto* video = findChild<QToolButton*>(QStringLiteral("imgVideo%1").arg(pagina));
        video->setIcon(reproducir);
        connect(video, &QToolButton::clicked, this, &TfrmIntroduccion::EjecutarVideo);
    }
    connect(ui->treeListaTutoriales, &QTreeWidget::itemSelectionChanged, this,
            &TfrmIntroduccion::treeListaTutorialesSelectionChanged);
    connect(ui->btnComenzar, &QPushButton::clicked, this, &TfrmIntroduccion::btnComenzarClick);
    // Stays disabled until closeEvent enables it again.
    principal_.setEnabled(false);
    // Kept above the main window by the window manager, as a dialog of it (only dialogs carry
    // that hint): otherwise the main window, activated after the login or clicked, covers it and
    // the program looks frozen.
    create();
    // winId forces the main window's native window to exist, so its windowHandle is not null. The
    // create() above does the same for this dialog.
    principal_.winId();
    windowHandle()->setTransientParent(principal_.windowHandle());
}

TfrmIntroduccion::~TfrmIntroduccion() = default;

QStackedWidget* TfrmIntroduccion::pgcVideoTutoriales() const {
    return ui->pgcVideoTutoriales;
}
QTreeWidget* TfrmIntroduccion::treeListaTutoriales() const {
    return ui->treeListaTutoriales;
}
QCheckBox* TfrmIntroduccion::chkMostrarIntro() const {
    return ui->chkMostrarIntro;
}
QPushButton* TfrmIntroduccion::btnComenzar() const {
    return ui->btnComenzar;
}

void TfrmIntroduccion::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Centres the dialog over the main window on every show. For example, a main-window centre of
    // (600,400) and a rect centre of (250,200) move the dialog to (350,200).
    move(principal_.geometry().center() - rect().center());
}

void TfrmIntroduccion::treeListaTutorialesSelectionChanged() {
    const QList<QTreeWidgetItem*> elegidos = ui->treeListaTutoriales->selectedItems();
    // Text that is not a number converts to 0, so an item without a page number shows the first
    // page.
    if (!elegidos.isEmpty())
        MostrarPagina(elegidos.first()->text(kColumnaPagina).toInt());
}

void TfrmIntroduccion::MostrarPagina(int indice) {
    // Indexes outside the stack, negative ones included, leave the current page as it is.
    if (indice >= 0 && indice < ui->pgcVideoTutoriales->count())
        ui->pgcVideoTutoriales->setCurrentIndex(indice);
}

QString TfrmIntroduccion::RutaVideo(int pagina) {
    if (pagina < 0 || pagina >= kPaginas)
        return QString();
    // The file name is 1-based and padded to three digits: page 0 gives tutorial/001.avi and page
    // 8 gives tutorial/009.avi.
    return QCoreApplication::applicationDirPath() +
           QStringLiteral("/tutorial/%1.avi").arg(pagina + 1, 3, 10, QLatin1Char('0'));
}

QString TfrmIntroduccion::MensajeSinVideos() {
    return QStringLiteral("Los videos tutoriales (carpeta \"tutorial\") no están instalados: no forman parte "
                          "de Veltrax5.");
}

void TfrmIntroduccion::ReproducirVideo() {
    const QString ruta = RutaVideo(ui->pgcVideoTutoriales->currentIndex());
    if (!ruta.isEmpty())
        AbrirArchivo(this, ruta, MensajeSinVideos());
}

void TfrmIntroduccion::CambiarEstado() {
    TConfiguracion& configuracion = datos_.sdfConfiguracion;
    // The value is written between edit and post. If anything throws before post, closeEvent
    // cancels the pending edit.
    configuracion.edit();
    // MostrarIntroduccion in the login shows the dialog again only for "S".
    configuracion.setValue(QStringLiteral("MUESTRA_INTRODUCCION"),
                           ui->chkMostrarIntro->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    configuracion.post();
}

void TfrmIntroduccion::closeEvent(QCloseEvent* event) {
    try {
        CambiarEstado();
    } catch (const std::exception& e) {
        // A preference that could not be stored must not leave the program unusable.
        if (datos_.sdfConfiguracion.isEditing())
            datos_.sdfConfiguracion.cancel();
        MostrarError(this, e);
    }
    // Runs whether or not the preference was stored, so the main window never stays disabled.
    principal_.setEnabled(true);
    event->accept();
}
