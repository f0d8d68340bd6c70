// Veltrax5: payroll and personnel. Reads where the database is, starts the application, and hands
// over to the login window and the main window.

#include "core/arranque.h"
#include "core/idioma.h"
#include "core/registroventanas.h"
#include "core/senales.h"
#include "core/uconfiguracionini.h"
#include "core/uprincipal.h"
#include "platform/widgets/placement.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    BloquearSenalesDeTerminacion();
    // Read once, before anything else, as the folder the program starts from may change later.
    const QString UbicacionBaseDatos = LeerUbicacionBaseDatos();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veltrax5"));
    PrepararIdioma(app);
    widgets::keepWindowPlacesTrue();

    int senal = 0;
    std::unique_ptr<Programa> programa = IniciarPrograma(UbicacionBaseDatos, {}, &senal);
    if (!programa)
        return senal != 0 ? 128 + senal : 1;
    RegistrarVentanasModulos(*programa->principal);
    return EjecutarPrograma(*programa);
}
