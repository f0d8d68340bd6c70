#pragma once

// The indexes that keep the payroll's reads independent of how much history the database holds,
// and the look-up of an employee by his code independent of how many employees it has
// (db/schema.sql creates them in a new database): a database made by an earlier version gets the
// ones it lacks when the program opens it.

#include "platform/db/database.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace esquema {

struct Indice {
    QString nombre;
    QString tabla;
    QStringList columnas;
    bool descendente = false; // read newest first
};

const std::vector<Indice>& IndicesHistorial();

// True while one of those indexes is missing.
bool FaltanIndicesHistorial(db::Transaction& transaccion);
// Creates the missing ones; on a large history this reads the tables once per index.
void CrearIndicesHistorial(db::Connection& conexion);

} // namespace esquema
