// conceptfix: renumbers the concept kinds of the database beside it, once.

#include "conceptfix/ufrmprincipal.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("conceptfix"));
    // The question and the message boxes answer "Sí"/"No" whatever the machine's language.
    QTranslator traduccion;
    if (traduccion.load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&traduccion);
    TfrmPrincipal ventana;
    ventana.show();
    return app.exec();
}
