/*
 * Hands files and web addresses to the desktop shell and tells the operator through MostrarError
 * when that fails, so callers only test the returned bool.
 */
#include "core/escritorio.h"

#include "core/mensajes.h"
#include "platform/shell/shell.h"

#include <QDir>
#include <QUrl>

bool AbrirArchivo(QWidget* padre, const QString& ruta, const QString& siFalta) {
    switch (shell::openPath(ruta)) {
    case shell::OpenResult::Opened:
        return true;
    case shell::OpenResult::Missing:
        // A missing file shows siFalta when one is given, otherwise its native path.
        MostrarError(
            padre,
            !siFalta.isEmpty()
                ? siFalta
                : QStringLiteral("No se encontró el archivo \"%1\".").arg(QDir::toNativeSeparators(ruta)));
        return false;
    case shell::OpenResult::Failed:
        // Failed leaves the switch and falls through to the general message below.
        break;
    }
    MostrarError(padre, QStringLiteral("No se pudo abrir \"%1\".").arg(QDir::toNativeSeparators(ruta)));
    return false;
}

bool AbrirDireccionWeb(QWidget* padre, const QString& direccion) {
    if (shell::openUrl(QUrl::fromUserInput(direccion)) == shell::OpenResult::Opened)
        return true;
    MostrarError(padre, QStringLiteral("No se pudo abrir la página \"%1\".").arg(direccion));
    return false;
}
