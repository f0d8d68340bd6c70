#pragma once

// The settings file "datos.ini" of the folder the program is started from (not the program's
// folder): where the database is, and the region. It is read afresh at every call.

#include <QString>

// "datos.ini" of the current folder.
QString RutaDatosIni();

// The database the program works on: "servidor:ubicacion", or "ubicacion" alone when no server
// is named, which the engine opens in this process. Empty when the file or its keys are missing.
QString LeerUbicacionBaseDatos();
// The same, read from the settings file at `rutaDatosIni`.
QString LeerUbicacionBaseDatos(const QString& rutaDatosIni);

// Why the settings file at `rutaDatosIni` names no database, for the clerk: it is missing, cannot
// be read, is not a settings file, or lacks the key.
QString MotivoSinUbicacion(const QString& rutaDatosIni);

// The folder where an installation keeps its data and the "datos.ini" the program starts with:
// $XDG_DATA_HOME/veltrax5 (~/.local/share/veltrax5 by default).
QString CarpetaDatosUsuario();

// True unless "Region" of section "Conf" holds something other than exactly "CR".
bool EsRegionCR();
