#include "core/mensajes.h"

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

} // namespace

QString TituloAtencion() {
    return QStringLiteral("Atención");
}

QMessageBox::StandardButton MostrarMensaje(QWidget* padre, const QString& texto, QMessageBox::Icon icono,
                                           QMessageBox::StandardButtons botones, const QString& titulo) {
    QMessageBox caja(icono, titulo, texto, botones, padreUtilizable(padre));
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
