#include "core/mensajes.h"

#include "platform/widgets/captionbar.h"
#include "platform/widgets/placement.h"

#include <QWidget>

namespace {

// A box is a child window of its parent and Qt disables the children of a disabled window: the
// main window is disabled until the login succeeds, and a box on it could not be answered.
QWidget* padreUtilizable(QWidget* padre) {
    if (padre == nullptr)
        return nullptr;
    QWidget* ventana = padre->window();
    return ventana->isEnabled() ? ventana : nullptr;
}

// A message box looks like the program's other dialogs: its own title bar, without the minimise
// and maximise boxes a window manager puts on a box of its own whatever the box asks for; and it
// opens over the window that speaks, once it has measured its text.
class CajaMensaje : public QMessageBox {
public:
    CajaMensaje(QMessageBox::Icon icono, const QString& titulo, const QString& texto,
                QMessageBox::StandardButtons botones, QWidget* padre)
        : QMessageBox(icono, titulo, texto, botones, padre) {
        widgets::setNoBorderIcons(this);
    }

protected:
    void showEvent(QShowEvent* evento) override {
        QMessageBox::showEvent(evento);
        widgets::centreOverOwner(this);
    }
};

} // namespace

QString TituloAtencion() {
    return QStringLiteral("Atención");
}

QMessageBox::StandardButton MostrarMensaje(QWidget* padre, const QString& texto, QMessageBox::Icon icono,
                                           QMessageBox::StandardButtons botones, const QString& titulo) {
    CajaMensaje caja(icono, titulo, texto, botones, padreUtilizable(padre));
    caja.setObjectName(QStringLiteral("mensaje"));
    return static_cast<QMessageBox::StandardButton>(caja.exec());
}

void MostrarError(QWidget* padre, const QString& texto, const QString& titulo) {
    MostrarMensaje(padre, texto, QMessageBox::Critical, QMessageBox::Ok, titulo);
}

void MostrarError(QWidget* padre, const std::exception& error, const QString& titulo) {
    MostrarError(padre, TextoError(error), titulo);
}

void MostrarInformacion(QWidget* padre, const QString& texto, const QString& titulo) {
    MostrarMensaje(padre, texto, QMessageBox::Information, QMessageBox::Ok, titulo);
}

void MostrarMensajeSimple(QWidget* padre, const QString& texto) {
    MostrarMensaje(padre, texto, QMessageBox::NoIcon, QMessageBox::Ok, QStringLiteral("Veltrax5"));
}

bool Preguntar(QWidget* padre, const QString& texto, const QString& titulo) {
    return MostrarMensaje(padre, texto, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, titulo) ==
           QMessageBox::Yes;
}

QString TextoError(const std::exception& error) {
    // Every layer of the program writes its messages in UTF-8.
    const QString texto = QString::fromUtf8(error.what());
    return texto.isEmpty() ? QStringLiteral("Ocurrió un error inesperado.") : texto;
}
