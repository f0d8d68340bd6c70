#pragma once

// What an installation does once: create the database from the schema and the data a new
// database starts with, and give it its first user.

#include "platform/db/database.h"

#include <QString>

// Folder of the files laid beside the program (db/, reportes/, conf.cfg, ...).
QString CarpetaPrograma();

// Creates the database at `opciones.location` and loads db/schema.sql and db/datos_iniciales.sql
// from `carpetaDatos`. Fails when the database already exists.
void CrearBaseDatos(const db::ConnectOptions& opciones, const QString& carpetaDatos);

// Adds a user with the administrators' profile; the password is stored hashed.
void CrearUsuarioInicial(db::Connection& conexion, const QString& usuario, const QString& clave);

// Checks that the database at `opciones` opens and holds the program's tables; returns a short
// description ("Firebird 3.0.11, 38 tablas").
QString VerificarBaseDatos(const db::ConnectOptions& opciones);
