#pragma once

// The database account the program logs in with. It is a setting of the installation, never part
// of the program: the Firebird client's own ISC_USER / ISC_PASSWORD when set, otherwise the file
// "cuenta.ini" of the user's configuration folder (section "BaseDatos", keys "usuario" and
// "clave"), which the installation leaves readable by its owner only. The embedded engine needs
// no password.

#include <QString>

struct CuentaBaseDatos {
    QString usuario = QStringLiteral("SYSDBA");
    QString clave;
};

// Where the account file lives: $XDG_CONFIG_HOME/veltrax5/cuenta.ini (~/.config by default).
QString RutaArchivoCuenta();
// Throws db::Error (MensajeCuentaExpuesta) when the file is there but group or others may read or
// write it.
CuentaBaseDatos LeerCuentaBaseDatos();
QString MensajeCuentaExpuesta(const QString& ruta);
