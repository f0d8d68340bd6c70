#include "core/cuenta.h"

#include "core/archivoini.h"

#include "platform/db/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How the user who runs the program is named in a command that mends the file.
QString UsuarioActual() {
    if (const passwd* usuario = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(usuario->pw_name);
    return QString::number(::geteuid());
}

// Root may own what an administrator set up for the user; anybody else could change it.
bool DeOtroUsuario(const struct stat& datos) {
    return datos.st_uid != ::geteuid() && datos.st_uid != 0;
}

QString MensajeCuentaExpuesta(const QString& ruta) {
    return QStringLiteral("El archivo \"%1\" guarda la clave de la base de datos y otros usuarios de esta "
                          "computadora pueden leerlo o cambiarlo, así que el programa no lo usa.\n"
                          "Déjelo solo para su dueño (por ejemplo con: chmod 600 \"%1\") y vuelva a "
                          "intentarlo.")
        .arg(ruta);
}

QString MensajeCuentaAjena(const QString& ruta) {
    return QStringLiteral(
               "El archivo \"%1\" guarda la clave de la base de datos pero pertenece a otro usuario "
               "de esta computadora, que podría cambiarlo, así que el programa no lo usa.\n"
               "Déjelo a nombre del usuario que ejecuta el programa (por ejemplo con: chown %2 "
               "\"%1\") y vuelva a intentarlo.")
        .arg(ruta, UsuarioActual());
}

QString MensajeCarpetaAjena(const QString& ruta, const QString& carpeta) {
    return QStringLiteral("La carpeta \"%2\" del archivo \"%1\", que guarda la clave de la base de datos, "
                          "pertenece a otro usuario de esta computadora, que podría cambiar el archivo, así "
                          "que el programa no lo usa.\nDeje la carpeta a nombre del usuario que ejecuta el "
                          "programa (por ejemplo con: chown %3 \"%2\") y vuelva a intentarlo.")
        .arg(ruta, carpeta, UsuarioActual());
}

QString MensajeCarpetaExpuesta(const QString& ruta, const QString& carpeta) {
    return QStringLiteral("La carpeta \"%2\" del archivo \"%1\", que guarda la clave de la base de datos, "
                          "puede ser modificada por otros usuarios de esta computadora, que podrían cambiar "
                          "el archivo, así que el programa no lo usa.\nQuítele a la carpeta ese permiso (por "
                          "ejemplo con: chmod go-w \"%2\") y vuelva a intentarlo.")
        .arg(ruta, carpeta);
}

QString MensajeCuentaIlegible(const QString& ruta) {
    return QStringLiteral("El archivo \"%1\", que guarda la cuenta de la base de datos, existe, pero este "
                          "usuario no tiene permiso para leerlo, así que el programa no sabe con qué cuenta "
                          "conectarse.\nDéjelo a nombre del usuario que ejecuta el programa y legible solo "
                          "por él (por ejemplo con: chown %2 \"%1\" y chmod 600 \"%1\") y vuelva a "
                          "intentarlo.")
        .arg(ruta, UsuarioActual());
}

QString MensajeCuentaNoEsArchivo(const QString& ruta) {
    return QStringLiteral(
               "\"%1\", donde el programa busca la cuenta de la base de datos, no es un archivo de "
               "configuración (un archivo común de pocos kilobytes), así que el programa no sabe "
               "con qué cuenta conectarse.\nQuítelo o reemplácelo por el archivo de la cuenta y "
               "vuelva a intentarlo.")
        .arg(ruta);
}

// The file holds the server's password: one that other users of the machine could read, or
// change (by owning it, or its folder), is refused as a private key is, rather than used without a
// word. Its folder counts too: whoever may write there may put another file in its place.
void ComprobarArchivoPrivado(const QString& ruta, const struct stat& archivo) {
    if (!S_ISREG(archivo.st_mode))
        throw db::Error(MensajeCuentaNoEsArchivo(ruta));
    if (DeOtroUsuario(archivo))
        throw db::Error(MensajeCuentaAjena(ruta));
    if ((archivo.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH)) != 0)
        throw db::Error(MensajeCuentaExpuesta(ruta));
    const QString carpeta = QFileInfo(ruta).absolutePath();
    struct stat datosCarpeta {};
    if (::stat(QFile::encodeName(carpeta).constData(), &datosCarpeta) != 0)
        throw db::Error(MensajeCuentaIlegible(ruta));
    if (DeOtroUsuario(datosCarpeta))
        throw db::Error(MensajeCarpetaAjena(ruta, carpeta));
    if ((datosCarpeta.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        throw db::Error(MensajeCarpetaExpuesta(ruta, carpeta));
}

} // namespace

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
    const QString ruta = RutaArchivoCuenta();
    struct stat archivo {};
    if (::stat(QFile::encodeName(ruta).constData(), &archivo) != 0) {
        // No file: the defaults. A folder on the way that this user may not look into hides a
        // file that may well be there.
        if (errno == ENOENT || errno == ENOTDIR)
            return cuenta;
        throw db::Error(MensajeCuentaIlegible(ruta));
    }
    ComprobarArchivoPrivado(ruta, archivo);
    const ArchivoIni ini(ruta);
    switch (ini.estado()) {
    case ArchivoIni::Estado::Leido:
        break;
    case ArchivoIni::Estado::NoEsConfiguracion:
        throw db::Error(MensajeCuentaNoEsArchivo(ruta));
    case ArchivoIni::Estado::Ilegible:
    case ArchivoIni::Estado::Falta:
        // Gone since it was looked at, or not readable by this user: either way not the account.
        throw db::Error(MensajeCuentaIlegible(ruta));
    }
    cuenta.usuario = ini.valor(QStringLiteral("BaseDatos"), QStringLiteral("usuario"), cuenta.usuario);
    cuenta.clave = ini.valor(QStringLiteral("BaseDatos"), QStringLiteral("clave"));
    return cuenta;
}
