/*
 * Performs the one-time steps of an installation: reading the bundled SQL scripts, creating and
 * loading a new database, inserting its first user and describing what an existing database holds.
 * CrearUsuarioInicial needs a PERFILES row with MOD_CONFIGURACIONES = 'S', so it follows
 * CrearBaseDatos. VerificarBaseDatos opens its own connection and only reads.
 */
#include "core/instalacion.h"

#include "core/claves.h"

#include <QCoreApplication>
#include <QFile>

namespace {

QString leerTexto(const QString& ruta) {
    QFile archivo(ruta);
    // A missing or unreadable file becomes a db::Error naming the path, so callers handle one
    // error type.
    if (!archivo.open(QIODevice::ReadOnly))
        throw db::Error(QStringLiteral("No se encontró el archivo %1.").arg(ruta));
    return QString::fromUtf8(archivo.readAll());
}

} // namespace

QString CarpetaPrograma() {
    return QCoreApplication::applicationDirPath();
}

void CrearBaseDatos(const db::ConnectOptions& opciones, const QString& carpetaDatos) {
    // Both scripts are read before the database is created, so a missing file leaves nothing on
    // disk.
    const QString esquema = leerTexto(carpetaDatos + QStringLiteral("/schema.sql"));
    const QString datos = leerTexto(carpetaDatos + QStringLiteral("/datos_iniciales.sql"));
    db::Connection conexion;
    conexion.create(opciones);
    try {
        conexion.executeScript(esquema);
        conexion.executeScript(datos);
    } catch (const db::Error&) {
        // A half-made database would be taken for a good one on the next start.
        conexion.drop();
        // The original error is rethrown after the drop, so the caller still learns why loading
        // failed.
        throw;
    }
}

void CrearUsuarioInicial(db::Connection& conexion, const QString& usuario, const QString& clave) {
    // The trimmed name is stored as both NOMBRE and USUARIO; a name of blanks only is refused.
    if (usuario.trimmed().isEmpty())
        throw db::Error(QStringLiteral("Debe indicar el nombre del usuario."));
    // The login trims the password it is given: a first password kept with its blanks could never
    // be typed in.
    const QString limpia = clave.trimmed();
    if (limpia.isEmpty())
        throw db::Error(QStringLiteral("La clave no puede quedar vacía."));
    db::Transaction t(conexion);
    // The profile is the lowest ID_PERFIL with MOD_CONFIGURACIONES = 'S'; when no profile has it,
    // the subquery gives null.
    db::Statement s(
        t, QStringLiteral(
               "insert into USUARIOS (ID_USUARIO, NOMBRE, PERFIL, USUARIO, CLAVE) "
               "values (next value for GEN_USUARIOS_ID, :nombre, "
               "(select min(ID_PERFIL) from PERFILES where MOD_CONFIGURACIONES = 'S'), :usuario, :clave)"));
    s.bind(QStringLiteral("nombre"), usuario.trimmed());
    s.bind(QStringLiteral("usuario"), usuario.trimmed());
    // Only the hash of the trimmed password reaches the table.
    s.bind(QStringLiteral("clave"), HashClave(limpia));
    s.execute();
    t.commit();
}

QString VerificarBaseDatos(const db::ConnectOptions& opciones) {
    db::Connection conexion;
    conexion.attach(opciones);
    const QString version = conexion.serverVersion();
    db::Transaction t(conexion, {db::Isolation::ReadCommitted, true, 0});
    // Counts user tables only: rows with a non-zero system flag and views, which carry view BLR,
    // are left out.
    const int tablas = db::queryValue(t, QStringLiteral("select count(*) from rdb$relations "
                                                        "where rdb$system_flag = 0 and rdb$view_blr is null"))
                           .toInt();
    const int usuarios = db::queryValue(t, QStringLiteral("select count(*) from USUARIOS")).toInt();
    return QStringLiteral("Firebird %1, %2 tablas, %3 usuario(s)").arg(version).arg(tablas).arg(usuarios);
}
