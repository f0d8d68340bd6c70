/*
 * Finds where the database is, and which region applies, from the datos.ini of the current folder.
 * Each call builds a new ArchivoIni, so a change to the file is seen at the next call. When no
 * location comes out, MotivoSinUbicacion turns the file's state into a sentence for the clerk that
 * names the folder.
 */
#include "core/uconfiguracionini.h"

#include "core/archivoini.h"

#include <QDir>
#include <QFileInfo>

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
    // For example, servidor "srv" and ubicacion "/data/s.fdb" give "srv:/data/s.fdb"; a server
    // with an empty ubicacion still gives "srv:".
    return servidor + QLatin1Char(':') + ubicacion;
}

QString MotivoSinUbicacion(const QString& rutaDatosIni) {
    const QString inicio = QStringLiteral("No se sabe dónde está la base de datos: ");
    const QFileInfo archivo(rutaDatosIni);
    const QString carpeta = QDir::toNativeSeparators(archivo.absolutePath());
    switch (ArchivoIni(rutaDatosIni).estado()) {
    case ArchivoIni::Estado::Falta:
        return inicio + QStringLiteral("en la carpeta %1 no hay un archivo \"datos.ini\".").arg(carpeta);
    case ArchivoIni::Estado::Ilegible:
        return inicio + QStringLiteral("el archivo \"datos.ini\" de la carpeta %1 existe, pero este usuario "
                                       "no tiene permiso para leerlo.")
                            .arg(carpeta);
    case ArchivoIni::Estado::NoEsConfiguracion:
        return inicio + QStringLiteral("\"datos.ini\" de la carpeta %1 no es un archivo de configuración (un "
                                       "archivo común de pocos kilobytes).")
                            .arg(carpeta);
    // A file that was read but has no location falls through to the message about the missing key.
    case ArchivoIni::Estado::Leido:
        break;
    }
    return inicio +
           QStringLiteral("el archivo \"datos.ini\" de la carpeta %1 no indica la ubicación (sección "
                          "[BaseDatos], clave \"ubicacion\").")
               .arg(carpeta);
}

QString CarpetaDatosUsuario() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/veltrax5");
}

bool EsRegionCR() {
    const ArchivoIni ini(RutaDatosIni());
    // A missing key reads as "CR", so only a different value turns the region off; the comparison
    // is case-sensitive.
    return ini.valor(QStringLiteral("Conf"), QStringLiteral("Region"), QStringLiteral("CR")) ==
           QLatin1String("CR");
}
