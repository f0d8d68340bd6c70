#include "core/idioma.h"

#include "core/mensajes.h"
#include "platform/widgets/typeddatetimeedit.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool PrepararIdioma(QCoreApplication& aplicacion) {
    widgets::TypedDateTimeEdit::setRefusalHandler(
        [](QWidget* campo, const QString& mensaje) { MostrarError(campo, mensaje); });

    auto* traduccion = new QTranslator(&aplicacion);
    if (!traduccion->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traduccion;
        return false;
    }
    QCoreApplication::installTranslator(traduccion);
    return true;
}
