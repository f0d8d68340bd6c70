#include "core/idioma.h"

#include "core/mensajes.h"
#include "platform/widgets/typeddatetimeedit.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool PrepararIdioma(QCoreApplication& aplicacion) {
    // A text the clerk typed and the program refuses is a notice, as the windows' own refusals are.
    widgets::TypedDateTimeEdit::setRefusalHandler(
        [](QWidget* campo, const QString& mensaje) { MostrarInformacion(campo, mensaje); });

    auto* traduccion = new QTranslator(&aplicacion);
    if (!traduccion->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traduccion;
        return false;
    }
    QCoreApplication::installTranslator(traduccion);
    return true;
}
