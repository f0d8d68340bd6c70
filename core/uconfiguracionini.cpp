#include "core/uconfiguracionini.h"

#include "core/archivoini.h"

#include <QDir>

QString RutaDatosIni() {
    return QDir::current().filePath(QStringLiteral("datos.ini"));
}

QString LeerUbicacionBaseDatos() {
    return LeerUbicacionBaseDatos(RutaDatosIni());
}

QString LeerUbicacionBaseDatos(const QString& rutaDatosIni) {
    const ArchivoIni ini(rutaDatosIni);
    const QString servidor = ini.valor(QStringLiteral("BaseDatos"), QStringLiteral("servidor"));
    const QString ubicacion = ini.valor(QStringLiteral("BaseDatos"), QStringLiteral("ubicacion"));
    // ":path" names a server without a name, which no engine accepts; a file without a server is
    // the embedded engine's.
    if (servidor.isEmpty())
        return ubicacion;
    return servidor + QLatin1Char(':') + ubicacion;
}

QString CarpetaDatosUsuario() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/veltrax5");
}

bool EsRegionCR() {
    const ArchivoIni ini(RutaDatosIni());
    return ini.valor(QStringLiteral("Conf"), QStringLiteral("Region"), QStringLiteral("CR")) ==
           QLatin1String("CR");
}
