#include "core/arranque.h"

#include "core/basepropia.h"
#include "core/cuenta.h"
#include "core/esquema.h"
#include "core/mensajes.h"
#include "core/senales.h"
#include "core/uconfiguracionini.h"
#include "core/udatos.h"
#include "core/ulogin.h"
#include "core/uprincipal.h"

#include <QApplication>
#include <QDir>

#include <iostream>

Programa::~Programa() {
    principal.reset();
    if (dmSueldos == datos.get())
        dmSueldos = nullptr;
    datos.reset();
}

QString MensajeVersionAntigua() {
    return QStringLiteral("Este sistema necesita una versión de\r\nFirebird más reciente que la instalada.");
}

QString MensajeGeneradores() {
    return QStringLiteral("No se pudo resetear los generadores.");
}

namespace {

void conectar(TdmSueldos& datos, const QString& ubicacion) {
    if (ubicacion.isEmpty())
        throw db::Error(MotivoSinUbicacion(RutaDatosIni()));
    try {
        datos.Conectar(ubicacion, LeerCuentaBaseDatos());
    } catch (const db::Error& e) {
        throw db::Error(QStringLiteral("No se pudo conectar con la base de datos \"%1\".\n\n%2")
                            .arg(ubicacion, e.message()));
    }
}

// Whatever was being edited is dropped and the open transactions are rolled back: a record half
// typed when the session ended is not a record the clerk saved.
void TerminarSinGuardar(Programa& programa) {
    if (!programa.datos)
        return;
    try {
        programa.datos->Desconectar();
    } catch (const std::exception& e) {
        // Nobody is left to read a message box: the reason goes where the signal came from.
        std::cerr << "Veltrax5: " << TextoError(e).toStdString() << std::endl;
    }
}

// Hides every window when the session ends, and with them the event loops of the boxes and
// dialogs they run end too: nobody is left to answer them.
void OcultarVentanas() {
    for (QWidget* ventana : QApplication::topLevelWidgets())
        ventana->hide();
}

std::unique_ptr<Programa> Iniciar(const QString& ubicacion, const OpcionesArranque& opciones) {
    auto programa = std::make_unique<Programa>();
    try {
        programa->datos = std::make_unique<TdmSueldos>(opciones.carpetaPrograma);
        dmSueldos = programa->datos.get();
        TdmSueldos& datos = *programa->datos;
        programa->principal = std::make_unique<TfrmPrincipal>(datos);
        programa->principal->hide();

        conectar(datos, ubicacion);
        if (!datos.VerificarVersionServidor(opciones.versionMinima)) {
            MostrarMensajeSimple(nullptr, MensajeVersionAntigua());
            datos.Desconectar();
            return nullptr;
        }
        VerificarBasePropia(datos.ibDbSueldos, ubicacion);
        ActualizarEsquema(datos.ibDbSueldos);
        datos.ActivarTablas();
        datos.AbrirConfiguracion();
    } catch (const std::exception& e) {
        MostrarError(nullptr, QStringLiteral("El programa no puede iniciar.\n\n") + TextoError(e));
        return nullptr;
    }

    if (!programa->datos->ResetearGeneradores())
        MostrarInformacion(nullptr, MensajeGeneradores());

    programa->principal->Login()->show();
    return programa;
}

} // namespace

std::unique_ptr<Programa> IniciarPrograma(const QString& ubicacion, const OpcionesArranque& opciones,
                                          int* senalRecibida) {
    // The signals are blocked from the start of main; until the event loop runs, the only thing a
    // session's end could wait on is a box of start-up, which it closes.
    int senal = 0;
    std::unique_ptr<Programa> programa;
    {
        const TerminacionPorSenal senales([&senal](int recibida) {
            // No event loop of the application's own runs yet, only the box's, which hiding ends.
            senal = recibida;
            OcultarVentanas();
        });
        programa = Iniciar(ubicacion, opciones);
    }
    if (senalRecibida)
        *senalRecibida = senal;
    if (senal != 0) {
        if (programa)
            TerminarSinGuardar(*programa);
        return nullptr;
    }
    return programa;
}

int EjecutarPrograma(Programa& programa) {
    // The operator ends the program by cancelling the login or leaving the main window, never by
    // closing whichever window happens to be the last one.
    QApplication::setQuitOnLastWindowClosed(false);
    int senalRecibida = 0;
    const TerminacionPorSenal senales([&senalRecibida](int senal) {
        // No question may hold the end up: the windows go away unasked, and every event loop,
        // the nested ones of open dialogs too, stops.
        senalRecibida = senal;
        OcultarVentanas();
        QCoreApplication::exit(128 + senal);
    });
    programa.principal->show();
    TfrmLogin* login = programa.principal->Login();
    login->raise();
    login->activateWindow();
    const int codigo = QApplication::exec();
    if (senalRecibida != 0)
        TerminarSinGuardar(programa);
    return codigo;
}
