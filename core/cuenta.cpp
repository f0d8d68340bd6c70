#include "core/cuenta.h"

#include "core/archivoini.h"

#include "platform/db/database.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

QString RutaArchivoCuenta() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/veltrax5/cuenta.ini");
}

QString MensajeCuentaExpuesta(const QString& ruta) {
    return QStringLiteral("El archivo \"%1\" guarda la clave de la base de datos y otros usuarios de esta "
                          "computadora pueden leerlo o cambiarlo, así que el programa no lo usa.\n"
                          "Déjelo solo para su dueño (por ejemplo con: chmod 600 \"%1\") y vuelva a "
                          "intentarlo.")
        .arg(ruta);
}

CuentaBaseDatos LeerCuentaBaseDatos() {
    CuentaBaseDatos cuenta;
    const QString usuario = qEnvironmentVariable("ISC_USER");
    const QString clave = qEnvironmentVariable("ISC_PASSWORD");
    if (!usuario.isEmpty() || !clave.isEmpty()) {
        if (!usuario.isEmpty())
            cuenta.usuario = usuario;
        cuenta.clave = clave;
        return cuenta;
    }
    const QString ruta = RutaArchivoCuenta();
    // The file holds the server's password: one that other users of the machine can read (or
    // change) is refused, as a private key is, rather than used without a word.
    struct stat datos {};
    if (::stat(QFile::encodeName(ruta).constData(), &datos) == 0 && S_ISREG(datos.st_mode) &&
        (datos.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH)) != 0)
        throw db::Error(MensajeCuentaExpuesta(ruta));
    const ArchivoIni ini(ruta);
    cuenta.usuario = ini.valor(QStringLiteral("BaseDatos"), QStringLiteral("usuario"), cuenta.usuario);
    cuenta.clave = ini.valor(QStringLiteral("BaseDatos"), QStringLiteral("clave"));
    return cuenta;
}
