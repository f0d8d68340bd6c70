#pragma once

// Passwords of the program's users. USUARIOS.CLAVE holds an Argon2id hash string; a value that
// is not in hash form is a password still stored as typed by an older installation.

#include <QString>

// The hash of `clave`, salted, in libsodium's string form ("$argon2id$...").
QString HashClave(const QString& clave);
// True when `guardada` is in hash form.
bool EsClaveHash(const QString& guardada);
// Compares a typed password with the stored value: against the hash, or unchanged when the stored
// value is still plain text. An empty typed password never matches.
bool VerificarClave(const QString& clave, const QString& guardada);
