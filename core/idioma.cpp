#include "core/idioma.h"

#include "core/mensajes.h"
#include "platform/widgets/nullabledateedit.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool PrepararIdioma(QCoreApplication& aplicacion) {
    widgets::NullableDateEdit::setInvalidDateHandler(
        [](QWidget* fecha, const QString& mensaje) { MostrarError(fecha, mensaje); });

    auto* traduccion = new QTranslator(&aplicacion);
    if (!traduccion->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traduccion;
        return false;
    }
    QCoreApplication::installTranslator(traduccion);
    return true;
}
