#include "core/cuenta.h"

#include "core/archivoini.h"

#include <QDir>

QString RutaArchivoCuenta() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/veltrax5/cuenta.ini");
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
    const ArchivoIni ini(RutaArchivoCuenta());
    cuenta.usuario = ini.valor(QStringLiteral("BaseDatos"), QStringLiteral("usuario"), cuenta.usuario);
    cuenta.clave = ini.valor(QStringLiteral("BaseDatos"), QStringLiteral("clave"));
    return cuenta;
}
