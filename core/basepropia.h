#pragma once

#include "platform/db/database.h"

#include <QString>

// Refuses, with a message that names the file, a database that is not this program's (another
// program's file, or an empty one): the program would otherwise fail on its first table, or bring
// a stranger's schema "up to date".
void VerificarBasePropia(db::Connection& conexion, const QString& ubicacion);
