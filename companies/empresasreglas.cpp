/*
 * Answers the companies window's questions and performs its writes against the database. Every
 * read goes through the data module's shared ibsqlLee query, which is set, bound, opened and
 * closed within one call (tieneFilas, contar, ExisteCategoria), so no read leaves it open for the
 * next. Every write goes through ibsqlEscribe, and escribir turns a write that had to touch a row
 * but touched none into db::Error. The Verificar methods test empty fields before asking the
 * database and return the operator's message, empty when the row may be saved; Guardar and Borrar
 * locate existing rows by company and original number.
 */
#include "companies/empresasreglas.h"

#include "core/udatos.h"

#include <array>

namespace {

// Uno, and any value outside the three listed, falls through the switch to "CATEGORIAS". The
// result is spliced into SQL text, so only these fixed names reach it.
QString tablaCategoria(TablaCategoria tabla) {
    switch (tabla) {
    case TablaCategoria::Uno:
        break;
    case TablaCategoria::Dos:
        return QStringLiteral("CATEGORIAS_DOS");
    case TablaCategoria::Tres:
        return QStringLiteral("CATEGORIAS_TRES");
    }
    return QStringLiteral("CATEGORIAS");
}

} // namespace

// True when the query yields at least one row; the query is closed before returning, leaving the
// shared statement free for the next caller.
bool ReglasEmpresas::tieneFilas(const QString& sql) {
    ConsultaGeneral& consulta = datos_.ibsqlLee;
    consulta.setSql(sql);
    consulta.open();
    const bool hay = !consulta.eof();
    consulta.close();
    return hay;
}

// Each pair binds one named parameter; the first column of the first row is the count, and a
// result with no row counts as 0.
qlonglong ReglasEmpresas::contar(const QString& sql,
                                 const std::initializer_list<std::pair<QString, QVariant>>& valores) {
    ConsultaGeneral& consulta = datos_.ibsqlLee;
    consulta.setSql(sql);
    for (const auto& [nombre, valor] : valores)
        consulta.bind(nombre, valor);
    consulta.open();
    const qlonglong cuenta = consulta.eof() ? 0 : consulta.value(0).toLongLong();
    consulta.close();
    return cuenta;
}

// `debeAfectar` is false for inserts and true for updates and deletes, which must find the row
// they name.
void ReglasEmpresas::escribir(const QString& sql,
                              const std::initializer_list<std::pair<QString, QVariant>>& valores,
                              bool debeAfectar) {
    ConsultaGeneral& consulta = datos_.ibsqlEscribe;
    consulta.setSql(sql);
    for (const auto& [nombre, valor] : valores)
        consulta.bind(nombre, valor);
    consulta.execute();
    // Another clerk may have removed the row meanwhile; the statement then changed nothing.
    if (debeAfectar && consulta.affectedRows() == 0)
        throw db::Error(QStringLiteral("El registro ya no existe: otro usuario lo eliminó."));
}

// ---- the company record

bool ReglasEmpresas::ExistenActividades() {
    // "first 1" keeps the answer to one row; only whether any row exists is asked.
    return tieneFilas(QStringLiteral("select first 1 ID_ACTIVIDAD from ACTIVIDADES"));
}

bool ReglasEmpresas::ExistenProvincias() {
    return tieneFilas(QStringLiteral("select first 1 ID_PROVINCIA from PROVINCIAS"));
}

bool ReglasEmpresas::ExistenTiposEmpresa() {
    return tieneFilas(QStringLiteral("select first 1 ID_TIPOEMPRESA from TIPO_EMPRESAS"));
}

// Checked in the order activities, provinces, company types; the first empty catalogue stops the
// rest, so at most three queries run.
QString ReglasEmpresas::VerificarCatalogos() {
    if (!ExistenActividades())
        return QStringLiteral(
            "No existen actividades cargadas no se puede agregar empresas sin esa asignación");
    if (!ExistenProvincias())
        return QStringLiteral(
            "No existen provincias cargadas no se puede agregar empresas sin esa asignación");
    if (!ExistenTiposEmpresa())
        return QStringLiteral(
            "No existen Tipos de Empresas cargados no se puede agregar empresas sin esa asignación");
    return QString();
}

QString ReglasEmpresas::MensajeIncompleto(const QString& falta) {
    return QStringLiteral("La información no está completa falta ") + falta;
}

namespace {
// The texts that must not be empty, in the order the operator is told about them.
constexpr std::array<const char*, 5> kNombresTextosEmpresa = {"nombre de la empresa", "domicilio", "ciudad",
                                                              "actividad", "tipo de empresa"};
} // namespace

// The pointers follow the order of kNombresTextosEmpresa, and the array type ties both counts
// together. Only isEmpty counts: a text of one blank is not empty.
int ReglasEmpresas::PrimerTextoVacio(const TextosEmpresa& textos) {
    const std::array<const QString*, kNombresTextosEmpresa.size()> campos = {
        &textos.nombre, &textos.domicilio, &textos.ciudad, &textos.actividad, &textos.tipoEmpresa};
    for (std::size_t i = 0; i < campos.size(); ++i) {
        if (campos[i]->isEmpty())
            return static_cast<int>(i);
    }
    return -1;
}

QString ReglasEmpresas::VerificarDatosEmpresa(const TextosEmpresa& textos) {
    const int vacio = PrimerTextoVacio(textos);
    if (vacio < 0)
        return QString();
    // Example: nombre filled and domicilio empty give index 1 and "La información no está completa
    // falta domicilio".
    return MensajeIncompleto(QString::fromUtf8(kNombresTextosEmpresa[static_cast<std::size_t>(vacio)]));
}

void ReglasEmpresas::ActivarEmpresa(int empresa) {
    // One statement sets "S" on the chosen company and "N" on every other row, deleted companies
    // included, so no moment exists with two active companies or none. It changes nothing when
    // the chosen company is gone or switched off.
    ConsultaGeneral& consulta = datos_.ibsqlEscribe;
    consulta.setSql(QStringLiteral(
        "update EMPRESAS set EMPRESA_ACTIVA = case when ID_EMPRESA = :id then 'S' else 'N' end "
        "where exists (select 1 from EMPRESAS e where e.ID_EMPRESA = :id "
        "and (e.ACTIVA is null or e.ACTIVA <> 'N'))"));
    // The one parameter id serves both the CASE and the EXISTS test.
    consulta.bind(QStringLiteral("id"), empresa);
    consulta.execute();
    // The where clause is the same for every row, so the statement updates every row or none; zero
    // rows happen only when the EXISTS test fails.
    if (consulta.affectedRows() == 0)
        throw db::Error(QStringLiteral("La empresa elegida ya no existe: no se cambió la empresa activa."));
}

void ReglasEmpresas::BorrarEmpresa(int empresa) {
    // Also clears EMPRESA_ACTIVA, so switching off the active company leaves none active; a
    // company with no row raises db::Error through escribir.
    escribir(QStringLiteral("update EMPRESAS set ACTIVA = 'N', EMPRESA_ACTIVA = 'N' where ID_EMPRESA = :id"),
             {{QStringLiteral("id"), empresa}}, true);
}

// ---- categories

int ReglasEmpresas::ExisteCategoria(const QString& descripcion, TablaCategoria tabla) {
    // Returns the lowest ID_CATEGORIA among matches, 0 when none. The table name comes from
    // tablaCategoria; the description is bound and cast to 40 characters.
    ConsultaGeneral& consulta = datos_.ibsqlLee;
    // Both sides upper-cased by the server, so accented letters compare by one rule.
    consulta.setSql(QStringLiteral("select first 1 ID_CATEGORIA from %1 "
                                   "where upper(DESCRIPCION) = upper(cast(:descripcion as varchar(40))) "
                                   "order by ID_CATEGORIA")
                        .arg(tablaCategoria(tabla)));
    // Upper-cased here as well as by the server's upper().
    consulta.bind(QStringLiteral("descripcion"), descripcion.toUpper());
    consulta.open();
    const int id = consulta.eof() ? 0 : consulta.value(0).toInt();
    consulta.close();
    return id;
}

QString ReglasEmpresas::VerificarCategoria(TablaCategoria tabla, const QString& descripcion,
                                           const QVariant& valor, std::optional<int> propia) {
    // Checks run in order: empty description, blank value, then the duplicate lookup.
    if (descripcion.isEmpty())
        return MensajeIncompleto(QStringLiteral("descripcion"));
    if (data::isBlank(valor))
        return MensajeIncompleto(QStringLiteral("valor"));
    const int existente = ExisteCategoria(descripcion, tabla);
    // A match passes only when it is the row being modified: a new row compares against 0, so any
    // match refuses it; match 5 with propia 5 passes, match 5 with propia 8 is refused.
    if (existente != 0 && existente != propia.value_or(0))
        return QStringLiteral("Ya existe una categoria con esa descripción ");
    return QString();
}

// ---- solidarity associations

bool ReglasEmpresas::ExisteAsociacion(const QString& codigo) {
    // Any row with that code makes it taken; the count only decides yes or no.
    return contar(QStringLiteral(
                      "select count(*) from ASOCIACIONES_SOLIDARISTAS where COD_ASOCIACION = :codigo"),
                  {{QStringLiteral("codigo"), codigo}}) > 0;
}

QString ReglasEmpresas::VerificarAsociacion(const QString& codigo, bool nueva) {
    // A modification is never looked up, and this method does not refuse an empty code.
    if (nueva && ExisteAsociacion(codigo))
        return QStringLiteral("Ya existe una asociación solidarista con ese código");
    return QString();
}

// ---- insurance policies

bool ReglasEmpresas::ExistePoliza(int empresa, const QString& numero,
                                  const std::optional<FilaNumero>& original) {
    // The row being modified is the company's own; only another row of it counts.
    if (original && original->empresa == empresa)
        return contar(QStringLiteral("select count(*) from POLIZAS_EMPRESAS where ID_EMPRESA = :empresa "
                                     "and NRO_POLIZA = :numero and NRO_POLIZA <> :original"),
                      {{QStringLiteral("empresa"), empresa},
                       {QStringLiteral("numero"), numero},
                       {QStringLiteral("original"), original->numero}}) > 0;
    // A new row, or one moving from another company, is checked against every policy of `empresa`.
    // Example: original {7, "P1"} checked for company 7 and "P1" takes the branch above, excludes
    // itself and finds nothing.
    return contar(QStringLiteral("select count(*) from POLIZAS_EMPRESAS where ID_EMPRESA = :empresa "
                                 "and NRO_POLIZA = :numero"),
                  {{QStringLiteral("empresa"), empresa}, {QStringLiteral("numero"), numero}}) > 0;
}

// Emptiness is judged on the text as given; the lookup uses it trimmed.
QString ReglasEmpresas::VerificarPoliza(int empresa, const QString& numero, const QString& descripcion,
                                        const std::optional<FilaNumero>& original) {
    if (numero.isEmpty())
        return QStringLiteral("Ingrese el dato de numero de poliza");
    if (descripcion.isEmpty())
        return QStringLiteral("Ingrese el dato descripcion");
    if (ExistePoliza(empresa, numero.trimmed(), original))
        return QStringLiteral("El numero de poliza ya ha sido asginado a esta empresa");
    return QString();
}

void ReglasEmpresas::GuardarPoliza(int empresa, const QString& numero, const QString& descripcion,
                                   const std::optional<FilaNumero>& original) {
    // A new row is inserted under `empresa`; a modified row is found by original's company and
    // number, and `empresa` is not used there.
    if (!original) {
        escribir(QStringLiteral("insert into POLIZAS_EMPRESAS (ID_EMPRESA, NRO_POLIZA, DESCRIPCION) "
                                "values (:empresa, :numero, :descripcion)"),
                 {{QStringLiteral("empresa"), empresa},
                  {QStringLiteral("numero"), numero},
                  {QStringLiteral("descripcion"), descripcion}},
                 false);
        return;
    }
    // If another user removed that row, the update touches nothing and escribir throws db::Error.
    escribir(QStringLiteral("update POLIZAS_EMPRESAS set NRO_POLIZA = :numero, DESCRIPCION = :descripcion "
                            "where ID_EMPRESA = :empresa and NRO_POLIZA = :original"),
             {{QStringLiteral("numero"), numero},
              {QStringLiteral("descripcion"), descripcion},
              {QStringLiteral("empresa"), original->empresa},
              {QStringLiteral("original"), original->numero}},
             true);
}

// A row already gone raises db::Error rather than passing silently.
void ReglasEmpresas::BorrarPoliza(const FilaNumero& fila) {
    escribir(
        QStringLiteral("delete from POLIZAS_EMPRESAS where ID_EMPRESA = :empresa and NRO_POLIZA = :numero"),
        {{QStringLiteral("empresa"), fila.empresa}, {QStringLiteral("numero"), fila.numero}}, true);
}

// ---- employer numbers

bool ReglasEmpresas::ExisteNumeroPatronal(const QString& numero, const std::optional<FilaNumero>& original) {
    // No company filter: the number counts against every company; a modified row excludes only its
    // own company-and-number pair.
    if (original)
        return contar(QStringLiteral("select count(*) from NUMEROS_PATRONALES where NRO_PATRONAL = :numero "
                                     "and not (ID_EMPRESA = :empresa and NRO_PATRONAL = :original)"),
                      {{QStringLiteral("numero"), numero},
                       {QStringLiteral("empresa"), original->empresa},
                       {QStringLiteral("original"), original->numero}}) > 0;
    // A new number is taken if any row anywhere holds it.
    return contar(QStringLiteral("select count(*) from NUMEROS_PATRONALES where NRO_PATRONAL = :numero"),
                  {{QStringLiteral("numero"), numero}}) > 0;
}

QString ReglasEmpresas::VerificarNumeroPatronal(const QString& numero,
                                                const std::optional<FilaNumero>& original) {
    // Same order as policies: the raw text must not be empty, then the trimmed number is looked
    // up.
    if (numero.isEmpty())
        return QStringLiteral("Falta el numero patronal");
    if (ExisteNumeroPatronal(numero.trimmed(), original))
        return QStringLiteral("Ese numero patronal ya ha sido asignado");
    return QString();
}

void ReglasEmpresas::GuardarNumeroPatronal(int empresa, const QString& numero,
                                           const std::optional<FilaNumero>& original) {
    // Insert for a new number; otherwise the update is keyed by original's company and old number
    // and throws db::Error when that row is gone.
    if (!original) {
        escribir(QStringLiteral("insert into NUMEROS_PATRONALES (ID_EMPRESA, NRO_PATRONAL) "
                                "values (:empresa, :numero)"),
                 {{QStringLiteral("empresa"), empresa}, {QStringLiteral("numero"), numero}}, false);
        return;
    }
    escribir(QStringLiteral("update NUMEROS_PATRONALES set NRO_PATRONAL = :numero "
                            "where ID_EMPRESA = :empresa and NRO_PATRONAL = :original"),
             {{QStringLiteral("numero"), numero},
              {QStringLiteral("empresa"), original->empresa},
              {QStringLiteral("original"), original->numero}},
             true);
}

// Deleting no row raises db::Error.
void ReglasEmpresas::BorrarNumeroPatronal(const FilaNumero& fila) {
    escribir(QStringLiteral("delete from NUMEROS_PATRONALES where ID_EMPRESA = :empresa "
                            "and NRO_PATRONAL = :numero"),
             {{QStringLiteral("empresa"), fila.empresa}, {QStringLiteral("numero"), fila.numero}}, true);
}
