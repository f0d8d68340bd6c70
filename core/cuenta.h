#pragma once

// The database account the program logs in with. It is a setting of the installation, never part
// of the program: the Firebird client's own ISC_USER / ISC_PASSWORD when set, otherwise the file
// "cuenta.ini" of the user's configuration folder (section "BaseDatos", keys "usuario" and
// "clave"). As with a private key, the file must belong to the user who runs the program (or to
// root) and be readable by its owner only, and its folder must be writable by nobody else. The
// embedded engine needs no password.

#include <QString>

struct CuentaBaseDatos {
    QString usuario = QStringLiteral("SYSDBA");
    QString clave;
};

// Where the account file lives: $XDG_CONFIG_HOME/veltrax5/cuenta.ini (~/.config by default).
QString RutaArchivoCuenta();
// Without the file, the defaults (SYSDBA, no password). Throws db::Error, saying why and how to
// mend it, when the file is there but others could read or change it (its mode, its owner, its
// folder's owner or mode), or when it cannot be read.
CuentaBaseDatos LeerCuentaBaseDatos();
