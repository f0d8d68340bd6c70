#pragma once

// The start of the program once the application object exists: the data module, the main window
// with its login, the connection, the server check, the tables, the configuration and the
// generators, and the login shown. Whatever ends the start is shown to the operator before the
// program ends, and no window has been shown by then.

#include <QString>

#include <memory>

class TdmSueldos;
class TfrmPrincipal;

struct OpcionesArranque {
    // The oldest engine the program works with.
    QString versionMinima = QStringLiteral("2.5");
    // The folder of "conf.cfg"; empty for the program's own.
    QString carpetaPrograma;
};

// What start-up leaves to the event loop. The main window goes before the data module, which
// goes last.
struct Programa {
    Programa() = default;
    ~Programa();
    Programa(const Programa&) = delete;
    Programa& operator=(const Programa&) = delete;

    std::unique_ptr<TdmSueldos> datos;
    std::unique_ptr<TfrmPrincipal> principal;
};

// "Este sistema necesita una versión de\r\nFirebird más reciente que la instalada."
QString MensajeVersionAntigua();
// "No se pudo resetear los generadores."
QString MensajeGeneradores();

// Runs start-up on the database `ubicacion` (as LeerUbicacionBaseDatos gave it). Null when
// start-up ended; its reason has been shown. SIGTERM or SIGINT meanwhile closes the box on screen
// and ends the start; `senalRecibida`, when given, gets the signal's number (0 without one).
std::unique_ptr<Programa> IniciarPrograma(const QString& ubicacion, const OpcionesArranque& opciones = {},
                                          int* senalRecibida = nullptr);

// Shows the main window, disabled, beneath the login window, and runs the event loop. SIGTERM or
// SIGINT ends it unasked, with what was open rolled back; the code is then 128 + the signal.
int EjecutarPrograma(Programa& programa);
