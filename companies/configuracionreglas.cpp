/*
 * Answers the configuration window's questions with database counts and fixed texts.
 * TablasGenerales holds the six lookup tables, and TablaGeneral picks one by kind for the
 * duplicate, required-text and linked-row checks. Every count goes through contar, which reuses
 * the data module's single read query and so needs one call to finish before the next begins. The
 * profile and user checks run their simple refusals first and end in verificarAcceso, which weighs
 * how many users could still reach the configuration module once the change is made. Each Problema
 * or Verificar method returns a message, or an empty string when the change may go on.
 */
#include "companies/configuracionreglas.h"

#include "core/claves.h"
#include "core/udatos.h"

#include <stdexcept>

namespace {

// The PERFILES column holding a profile's flag for the configuration module; the queries below
// splice it into their SQL as a column name, not as a bound value.
const QString kModuloConfiguracion = QStringLiteral("MOD_CONFIGURACIONES");

} // namespace

const std::vector<DescripcionTablaGeneral>& TablasGenerales() {
    // A company names its type, province and activity; an employee its document type, civil
    // state and department. A row so named cannot be deleted.
    static const std::vector<DescripcionTablaGeneral> tablas{
        {1,
         QStringLiteral("Tipos de Empresa"),
         &TdmSueldos::ibtbTiposEmpresa,
         QStringLiteral("TIPO_EMPRESAS"),
         QStringLiteral("ID_TIPOEMPRESA"),
         QStringLiteral("DESCRIPCION"),
         true,
         QStringLiteral("tipo de empresa"),
         {{QStringLiteral("EMPRESAS"), QStringLiteral("ID_TIPOEMPRESA")}}},
        {2,
         QStringLiteral("Provincias"),
         &TdmSueldos::ibtbProvincias,
         QStringLiteral("PROVINCIAS"),
         QStringLiteral("ID_PROVINCIA"),
         QStringLiteral("NOMBRE"),
         true,
         QStringLiteral("provincia"),
         {{QStringLiteral("EMPRESAS"), QStringLiteral("ID_PROVINCIA")}}},
        {3,
         QStringLiteral("Actividades"),
         &TdmSueldos::ibtbActividades,
         QStringLiteral("ACTIVIDADES"),
         QStringLiteral("ID_ACTIVIDAD"),
         QStringLiteral("DESCRIPCION"),
         true,
         QStringLiteral("actividad"),
         {{QStringLiteral("EMPRESAS"), QStringLiteral("ID_ACTIVIDAD")}}},
        {4,
         QStringLiteral("Tipos de Documento"),
         &TdmSueldos::ibtbTipoDocumento,
         QStringLiteral("TIPO_DOCUMENTO"),
         QStringLiteral("ID_TIPO_DOC"),
         QStringLiteral("DOCUMENTO"),
         false,
         QStringLiteral("tipo de documento"),
         {{QStringLiteral("PERSONAL"), QStringLiteral("ID_TIPO_DOCUMENTO")}}},
        {5,
         QStringLiteral("Estados Civiles"),
         &TdmSueldos::ibtbEstadoCivil,
         QStringLiteral("ESTADO_CIVIL"),
         QStringLiteral("ID_ESTADOCIVIL"),
         QStringLiteral("DESCRIPCION"),
         true,
         QStringLiteral("estado civil"),
         {{QStringLiteral("PERSONAL"), QStringLiteral("ID_ESTADO_CIVIL")}}},
        {6,
         QStringLiteral("Departamentos"),
         &TdmSueldos::ibtbDepartamentos,
         QStringLiteral("DEPARTAMENTOS"),
         QStringLiteral("ID_DEPARTAMENTOS"),
         QStringLiteral("DESCRIPCION"),
         false,
         QStringLiteral("departamento"),
         {{QStringLiteral("PERSONAL"), QStringLiteral("ID_DEPARTAMENTO")}}},
    };
    // Built once on first use, so every caller gets a reference to the same vector for the rest of
    // the program.
    return tablas;
}

// Maps the kind onto the vector in page order: kind 3 gives index 2, Actividades. Kind 0 or 7
// throws std::out_of_range, and every caller that takes a kind passes it through here.
const DescripcionTablaGeneral& TablaGeneral(int tipo) {
    const auto& tablas = TablasGenerales();
    if (tipo < 1 || tipo > static_cast<int>(tablas.size()))
        throw std::out_of_range("tipo de tabla general fuera de rango");
    return tablas[static_cast<std::size_t>(tipo - 1)];
}

// Closes the shared query before setting new SQL, because an earlier call may have left it open.
// Binds each name and value pair, then reads the first column of the first row. An empty result
// gives 0, and the query is closed again so the next count starts clean.
int TReglasConfiguracion::contar(const QString& sql,
                                 const std::vector<std::pair<QString, QVariant>>& valores) {
    ConsultaGeneral& lee = datos_.ibsqlLee;
    lee.close();
    lee.setSql(sql);
    for (const auto& [nombre, valor] : valores)
        lee.bind(nombre, valor);
    lee.open();
    const int cantidad = lee.eof() ? 0 : lee.value(0).toInt();
    lee.close();
    return cantidad;
}

// ---- lookup tables

bool TReglasConfiguracion::NoExisteEnTablaGral(const QString& texto, int tipo,
                                               const QVariant& claveExcluida) {
    // The cast length follows the text's own length, so "Salta" binds as varchar(5). It never goes
    // below 1, so an empty text still makes a valid type.
    const DescripcionTablaGeneral& t = TablaGeneral(tipo);
    // Both sides upper-cased by the server, so "SAN JOSÉ" and "San José" are the same name
    // whatever the program's own case rules would say.
    QString sql =
        QStringLiteral("select count(*) from %1 where upper(%2) = upper(cast(:texto as varchar(%3)))")
            .arg(t.nombreTabla, t.columna)
            .arg(qMax(texto.size(), 1));
    std::vector<std::pair<QString, QVariant>> valores{{QStringLiteral("texto"), texto}};
    // A null key means a new row, and every row counts as a duplicate. Otherwise the row being
    // modified is left out, so saving it unchanged is not refused.
    if (!claveExcluida.isNull()) {
        sql += QStringLiteral(" and %1 <> :clave").arg(t.clave);
        valores.emplace_back(QStringLiteral("clave"), claveExcluida);
    }
    return contar(sql, valores) == 0;
}

// Adds together the rows that hold `clave` in each column listed under the kind's referencias. As
// listed now, each kind names a single column, for example EMPRESAS.ID_PROVINCIA for provinces.
// Any total above zero means the row is in use.
int TReglasConfiguracion::ReferenciasTablaGral(int tipo, const QVariant& clave) {
    int total = 0;
    for (const ReferenciaTablaGeneral& r : TablaGeneral(tipo).referencias)
        total += contar(QStringLiteral("select count(*) from %1 where %2 = :clave").arg(r.tabla, r.columna),
                        {{QStringLiteral("clave"), clave}});
    return total;
}

QString TReglasConfiguracion::VerificarRegistroTablaGral(int tipo, const QString& texto,
                                                         const QVariant& claveExcluida) {
    // An empty text never reaches the database. It is refused only for a table marked requerida,
    // so document types and departments accept it and every other kind gets MensajeCampoVacio.
    if (texto.isEmpty())
        return TablaGeneral(tipo).requerida ? MensajeCampoVacio() : QString();
    return NoExisteEnTablaGral(texto, tipo, claveExcluida) ? QString() : MensajeDuplicado(tipo);
}

QString TReglasConfiguracion::MensajeDuplicado(int tipo) {
    return QStringLiteral("Ya existe un registro ") + TablaGeneral(tipo).palabra +
           QStringLiteral(" en la base de datos.No se pudo agregar al la base de datos");
}

QString TReglasConfiguracion::MensajeInformacionLigada(int tipo) {
    return QStringLiteral("El registro : ") + TablaGeneral(tipo).palabra +
           QStringLiteral(" ,tiene información ligada y no puede ser borrado ") +
           QStringLiteral("para no perder consistencia de datos");
}

QString TReglasConfiguracion::MensajeCampoVacio() {
    return QStringLiteral("El campo Descripción debe tener un valor.");
}

// ---- profiles and users

int TReglasConfiguracion::CantidadPerfiles() {
    // Counts every profile. ProblemaEliminarPerfil refuses to delete when this is 1 or less.
    return contar(QStringLiteral("select count(*) from PERFILES"));
}

int TReglasConfiguracion::CantidadUsuarios() {
    return contar(QStringLiteral("select count(*) from USUARIOS"));
}

// True when at least one user is assigned to the profile, whatever other profiles exist.
bool TReglasConfiguracion::PerfilTieneUsuarios(const QVariant& idPerfil) {
    return contar(QStringLiteral("select count(*) from USUARIOS where PERFIL = :perfil"),
                  {{QStringLiteral("perfil"), idPerfil}}) > 0;
}

// Checks only that both characters appear somewhere in the text, in any order: "a.b@c" passes and
// "ab@c" does not.
bool TReglasConfiguracion::EsCorreoValido(const QString& texto) {
    return texto.contains(QLatin1Char('@')) && texto.contains(QLatin1Char('.'));
}

// With both arguments null it counts every user whose profile has the flag. Each non-null argument
// adds its own exclusion, so the count shows who would still qualify once that user or that
// profile's users lose access.
int TReglasConfiguracion::UsuariosConConfiguracion(const QVariant& sinUsuario, const QVariant& sinPerfil) {
    // The login allows a module only for the exact flag "S"; so does this count.
    QString sql = QStringLiteral("select count(*) from USUARIOS u join PERFILES p on p.ID_PERFIL = u.PERFIL "
                                 "where p.%1 = 'S'")
                      .arg(kModuloConfiguracion);
    std::vector<std::pair<QString, QVariant>> valores;
    if (!sinUsuario.isNull()) {
        sql += QStringLiteral(" and u.ID_USUARIO <> :usuario");
        valores.emplace_back(QStringLiteral("usuario"), sinUsuario);
    }
    if (!sinPerfil.isNull()) {
        sql += QStringLiteral(" and u.PERFIL <> :perfil");
        valores.emplace_back(QStringLiteral("perfil"), sinPerfil);
    }
    return contar(sql, valores);
}

// A null profile is treated as one without access and runs no query.
bool TReglasConfiguracion::PerfilPermiteConfiguracion(const QVariant& idPerfil) {
    if (idPerfil.isNull())
        return false;
    return contar(QStringLiteral("select count(*) from PERFILES where ID_PERFIL = :perfil and %1 = 'S'")
                      .arg(kModuloConfiguracion),
                  {{QStringLiteral("perfil"), idPerfil}}) > 0;
}

// `despues` is the number of users who would keep access once the change is made. Example: two
// users with access and one is deleted, so despues is 1 and the change is allowed. With one user
// and that one deleted, despues is 0 and the current count is 1, so the change is refused.
QString TReglasConfiguracion::verificarAcceso(int despues) {
    // Only a change that takes the last ones away is refused: when nobody could configure
    // already, refusing every change would leave no way to mend it.
    if (despues > 0 || UsuariosConConfiguracion() == 0)
        return QString();
    return MensajeSinAccesoConfiguracion();
}

QString TReglasConfiguracion::ProblemaEliminarPerfil(const QVariant& idPerfil) {
    // Checking for the only profile first means a lone profile gets that message even when users
    // are assigned to it.
    if (CantidadPerfiles() <= 1)
        return MensajeUnicoPerfil();
    if (PerfilTieneUsuarios(idPerfil))
        return MensajePerfilAsignado();
    return QString();
}

QString TReglasConfiguracion::ProblemaQuitarConfiguracion(const QVariant& idPerfil) {
    // Counts the users with access who are not on this profile, as if the profile had already lost
    // the flag.
    return verificarAcceso(UsuariosConConfiguracion(QVariant(), idPerfil));
}

// The checks run in order and the first that fails decides the message. The access guard then
// counts the users with access without this one.
QString TReglasConfiguracion::ProblemaEliminarUsuario(const QVariant& idUsuario, int idUsuarioLogeado) {
    if (CantidadUsuarios() <= 1)
        return MensajeUnicoUsuario();
    // A logged-in id of 0 skips the self-deletion check.
    if (idUsuarioLogeado != 0 && idUsuario.toInt() == idUsuarioLogeado)
        return MensajeUsuarioLogeado();
    return verificarAcceso(UsuariosConConfiguracion(idUsuario));
}

QString TReglasConfiguracion::ProblemaCambioPerfilUsuario(const QVariant& idUsuario,
                                                          const QVariant& nuevoPerfil) {
    // Users with access other than this one, plus one if the new profile grants access. If the
    // user is the only one with access and moves to a profile without it, the result is 0 + 0 and
    // the move is refused. A profile with access gives 0 + 1 and the move is allowed.
    const int despues =
        UsuariosConConfiguracion(idUsuario) + (PerfilPermiteConfiguracion(nuevoPerfil) ? 1 : 0);
    return verificarAcceso(despues);
}

QString TReglasConfiguracion::ProblemaNuevoUsuario(const QString& usuario, const QString& clave) {
    // The login takes the typed name without surrounding blanks: a name that has them, or is
    // nothing but blanks, could never log in.
    if (usuario.trimmed().isEmpty())
        return MensajeUsuarioVacio();
    // Reached only when the name has some non-blank text, so " ana" is told apart from a name that
    // is empty or all blanks.
    if (usuario != usuario.trimmed())
        return MensajeUsuarioConBlancos();
    // The password is checked before the database lookup, so a blank password is reported without
    // querying USUARIOS.
    if (const QString problema = ProblemaClave(clave); !problema.isEmpty())
        return problema;
    // The database keeps login names unique; saying so here names the problem in words.
    if (!usuario.isEmpty() && contar(QStringLiteral("select count(*) from USUARIOS where USUARIO = :usuario"),
                                     {{QStringLiteral("usuario"), usuario}}) > 0)
        return MensajeUsuarioRepetido();
    return QString();
}

// ---- passwords

bool TReglasConfiguracion::ClaveCoincide(const QString& escrita, const QString& guardada) {
    // The login takes the typed password without surrounding blanks, and so does every hash
    // written here; a password still stored as typed is compared without its blanks as well.
    return VerificarClave(escrita.trimmed(), EsClaveHash(guardada) ? guardada : guardada.trimmed());
}

// A password made only of blanks trims to empty and is refused like an empty one.
QString TReglasConfiguracion::ProblemaClave(const QString& clave) {
    return clave.trimmed().isEmpty() ? MensajeClaveVacia() : QString();
}

QString TReglasConfiguracion::MensajeUnicoPerfil() {
    return QStringLiteral("No se puede borrar porque es el unico perfil existente");
}

QString TReglasConfiguracion::MensajePerfilAsignado() {
    return QStringLiteral("No se puede borrar porque esta asignado a uno o mas usuarios");
}

QString TReglasConfiguracion::MensajeUnicoUsuario() {
    // The \r\n splits the message into two lines in the box that shows it.
    return QStringLiteral("Solo existe este usuario por lo tanto no se puede eliminar.\r\n"
                          "Para eliminar este usuario cree otro para mantener la integridad del sistema.");
}

QString TReglasConfiguracion::MensajeUsuarioLogeado() {
    return QStringLiteral("No se puede eliminar el usuario con el que ingresó al sistema.");
}

// The single refusal that verificarAcceso returns for every change that would leave nobody with
// access to the configuration module.
QString TReglasConfiguracion::MensajeSinAccesoConfiguracion() {
    return QStringLiteral("No se puede hacer este cambio porque ningún usuario quedaría con acceso al "
                          "Módulo Configuración.");
}

QString TReglasConfiguracion::MensajeClaveVacia() {
    return QStringLiteral("No ha ingresado la clave del usuario");
}

QString TReglasConfiguracion::MensajeUsuarioVacio() {
    return QStringLiteral("No ha ingresado el nombre de usuario");
}

QString TReglasConfiguracion::MensajeUsuarioConBlancos() {
    return QStringLiteral("El nombre de usuario no puede empezar ni terminar con espacios en blanco.");
}

QString TReglasConfiguracion::MensajeUsuarioRepetido() {
    return QStringLiteral("Ya existe un usuario con ese nombre de usuario en la base de datos.");
}

QString TReglasConfiguracion::MensajeClaveIncorrecta() {
    return QStringLiteral("La clave que usted ingreso es incorrecta");
}
