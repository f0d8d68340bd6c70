#pragma once

// Brings a database made by an earlier version of the program up to the schema this version
// creates (db/schema.sql). Each step looks at the system tables first and does nothing when its
// change is already there, so the whole list runs at every opening and a new database passes
// through it untouched.

#include "platform/db/database.h"

#include <QString>

#include <functional>
#include <vector>

namespace esquema {

bool ExisteTabla(db::Transaction& transaccion, const QString& tabla);
bool ExisteColumna(db::Transaction& transaccion, const QString& tabla, const QString& columna);
bool ExisteIndice(db::Transaction& transaccion, const QString& indice);
bool ExisteRestriccion(db::Transaction& transaccion, const QString& restriccion);
// The columns of a table's primary key, in key order; empty when it has none.
QStringList ColumnasClavePrimaria(db::Transaction& transaccion, const QString& tabla);

// Runs DDL statements one after the other, each committed, so a later statement sees the objects
// the earlier ones made.
void EjecutarDdl(db::Connection& conexion, const QStringList& sentencias);

struct Paso {
    // Says what the step brings, for the message when it fails.
    QString descripcion;
    // True when the database still lacks the change.
    std::function<bool(db::Transaction&)> faltaAplicar;
    std::function<void(db::Connection&)> aplicar;
};

// Every step, in the order the schema grew.
const std::vector<Paso>& Pasos();

} // namespace esquema

// Applies the steps the database still lacks. Throws db::Error naming the step that failed.
void ActualizarEsquema(db::Connection& conexion);
