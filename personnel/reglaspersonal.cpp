/*
 * Carries out the employee rules on the data module's shared table objects and queries. The list
 * methods set a statement or a client-side filter on a table object, opening it only when it is
 * closed. The add, edit, accept and cancel methods work on the employee table object's current
 * row. Accepting trims texts, checks that a new code is free and that no required field is empty,
 * then posts. Garnishment writes go through the shared write query and reload the garnishment list
 * afterwards. Because the queries are shared, each one is closed before its statement is replaced.
 */
#include "personnel/reglaspersonal.h"

#include "core/consultageneral.h"
#include "core/udatos.h"
#include "platform/data/values.h"

#include <QFile>
#include <QImage>

#include <array>
#include <utility>

namespace {

const QString kCodInterno = QStringLiteral("COD_INTERNO");
const QString kIdEmpresa = QStringLiteral("ID_EMPRESA");

// The required fields in the order the operator is told about them: the first empty one is named.
const std::array<std::pair<const char*, const char*>, 16> kCamposRequeridos{{
    {"COD_INTERNO", "código interno"},
    {"NOMBRES", "nombre empleado"},
    {"PRIMER_APELLIDO", "primer apellido"},
    {"FECHA_NACIMIENTO", "fecha de nacimiento"},
    {"NUMERO_CUENTA", "número de cuenta"},
    {"NUMERO_DOCUMENTO", "número de cédula"},
    {"DIRECCION", "dirección"},
    {"NRO_CATEGORIA", "categoria"},
    {"ID_CATEGORIA", "puesto"},
    {"ID_EMPRESA", "empresa"},
    {"ID_ESTADO_CIVIL", "estado civil"},
    {"ID_NACIONALIDAD", "nacionalidad"},
    {"ID_TIPO_DOCUMENTO", "tipo de documento"},
    {"FECHA_INGRESO", "fecha de ingreso"},
    {"COD_REFERENCIA_BANCO", "codigo referencia de banco"},
    {"BASICO", "salario basico"},
}};

// Codes, names and the other required texts: a text of blanks is no text.
const std::array<const char*, 8> kTextosRecortados{
    "COD_INTERNO",      "NOMBRES",       "PRIMER_APELLIDO", "SEGUNDO_APELLIDO",
    "NUMERO_DOCUMENTO", "NUMERO_CUENTA", "DIRECCION",       "COD_REFERENCIA_BANCO"};

// The values both garnishment statements write.
void asignarEmbargo(ConsultaGeneral& escribe, int idEmpleado, const QString& descripcion, data::Money monto,
                    data::Money importePago) {
    // The description and both amounts are checked before anything is bound. A refusal throws with
    // the statement unbound and never executed.
    data::checkControlCharacters(descripcion, QStringLiteral("\"Descripción Embargo\""));
    // A negative total or payment would pay the employee through a deduction.
    const QVariant cero = QVariant::fromValue(data::Money());
    data::checkRange(QVariant::fromValue(monto), cero, QVariant(), QStringLiteral("\"Monto\""));
    data::checkRange(QVariant::fromValue(importePago), cero, QVariant(),
                     QStringLiteral("\"Monto a Abonar\""));
    escribe.bind(QStringLiteral("empId"), idEmpleado);
    escribe.bind(QStringLiteral("desc"), descripcion);
    // Amounts are bound in their numeric form from toNumeric, not as Money values.
    escribe.bind(QStringLiteral("monto"), QVariant::fromValue(monto.toNumeric()));
    escribe.bind(QStringLiteral("imppago"), QVariant::fromValue(importePago.toNumeric()));
}

void filtrarPorEmpresa(data::Dataset& tabla, int idEmpresa) {
    // Filtering is switched off before the new filter text is set and back on after it. For
    // example, idEmpresa 7 gives the filter "id_empresa = 7".
    tabla.setFiltered(false);
    tabla.setFilter(QStringLiteral("id_empresa = %1").arg(idEmpresa));
    tabla.setFiltered(true);
}

} // namespace

ReglasPersonal::ReglasPersonal(TdmSueldos& datos) : datos_(datos) {}

int ReglasPersonal::EmpresaActiva() const {
    return datos_.TraerEmpresaActiva();
}

void ReglasPersonal::CargarNacionalidades() {
    data::Table& tabla = *datos_.ibtbNacionalidades;
    // The statement is set on every call, but open is called only when the table object is closed.
    tabla.setStatement(QStringLiteral("select * from nacionalidades order by descripcion asc"));
    if (!tabla.isOpen())
        tabla.open();
}

void ReglasPersonal::FiltrarPersonal() {
    data::Table& tabla = *datos_.ibtbPersonal;
    // The company goes in as a bound parameter, not pasted into the statement text.
    tabla.setStatement(QStringLiteral("SELECT * FROM PERSONAL where id_empresa = :empresa"),
                       {{QStringLiteral("empresa"), EmpresaActiva()}});
    if (!tabla.isOpen())
        tabla.open();
}

void ReglasPersonal::FiltrarPersonalActivo() {
    datos_.FiltrarPersonalActivo();
}

void ReglasPersonal::MostrarInactivos(bool mostrar) {
    // This toggles whatever client-side filter is currently set on the employee table object:
    // showing inactive employees turns it off, hiding them turns it on.
    datos_.ibtbPersonal->setFiltered(!mostrar);
}

void ReglasPersonal::FiltrarPolizas() {
    filtrarPorEmpresa(*datos_.ibtbPolizasEmpresas, EmpresaActiva());
}

void ReglasPersonal::FiltrarCategorias(int idEmpresa) {
    filtrarPorEmpresa(*datos_.ibtbCategorias, idEmpresa);
}

data::Dataset* ReglasPersonal::ListaCategorias(int nroCategoria) const {
    // Numbers 1 to 3 select the three category datasets of the data module. For example, 2 gives
    // dsCategoriasDos, while 0 or 4 give null, so callers must check for null.
    switch (nroCategoria) {
    case 1:
        return datos_.dsCategorias;
    case 2:
        return datos_.dsCategoriasDos;
    case 3:
        return datos_.dsCategoriasTres;
    default:
        return nullptr;
    }
}

bool ReglasPersonal::CodigoDisponible(const QString& codigo, int idEmpresa) {
    ConsultaGeneral& consulta = datos_.ibsqlLee;
    // The read query is shared, so it is closed first in case another caller left it open.
    consulta.close();
    consulta.setSql(QStringLiteral("select count(*) as id from PERSONAL where ID_EMPRESA = :empresa and "
                                   "COD_INTERNO = :codigo"));
    consulta.bind(QStringLiteral("empresa"), idEmpresa);
    consulta.bind(QStringLiteral("codigo"), codigo);
    consulta.open();
    // count(*) yields one row, but eof is treated as free too. For example, a count of 1 for a
    // code in company 3 returns false.
    const bool libre = consulta.eof() || consulta.value(QStringLiteral("id")).toLongLong() == 0;
    // Closed again so the next user of the shared read query finds it free.
    consulta.close();
    return libre;
}

std::pair<QString, QString> ReglasPersonal::PrimerCampoVacio(const data::Dataset& personal) {
    // Columns are tested in kCamposRequeridos order and the first failure returns. Only QString
    // values are trimmed; other types are judged by data::isBlank alone.
    for (const auto& [columna, palabra] : kCamposRequeridos) {
        const QVariant valor = personal.value(QString::fromLatin1(columna));
        if (data::isBlank(valor) ||
            (valor.metaType().id() == QMetaType::QString && valor.toString().trimmed().isEmpty()))
            return {QString::fromLatin1(columna), QString::fromUtf8(palabra)};
    }
    return {};
}

QString ReglasPersonal::RutaFotoPredeterminada() const {
    // Built from the program folder, so the result does not depend on the working directory.
    return datos_.CarpetaPrograma() + QStringLiteral("/imagenes/unknownperson.jpg");
}

QByteArray ReglasPersonal::FotoPredeterminada() const {
    QFile archivo(RutaFotoPredeterminada());
    if (!archivo.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray bytes = archivo.readAll();
    // Bytes that do not decode as an image are dropped. A corrupt file is therefore treated like a
    // missing one, and AgregarPersonal stores no photo.
    return QImage::fromData(bytes).isNull() ? QByteArray() : bytes;
}

void ReglasPersonal::AgregarPersonal() {
    data::Table& tabla = *datos_.ibtbPersonal;
    // append puts the table object in insert mode. The defaults below fill the new row before the
    // window shows it, and the row is stored only by AceptarCambiosPersonal.
    tabla.append();
    tabla.setValue(QStringLiteral("EMPLEADO_CONFIANZA"), QStringLiteral("N"));
    tabla.setValue(QStringLiteral("PERTENECE_ASOCIACION"), QStringLiteral("N"));
    tabla.setValue(QStringLiteral("REGISTRADO_SEGURO"), QStringLiteral("N"));
    tabla.setValue(QStringLiteral("DIAS_VACACIONES_HABILES"), 0);
    tabla.setValue(QStringLiteral("ID_ESCALAFON"), 0);
    // Without the default picture the employee is added without a photo.
    const QByteArray foto = FotoPredeterminada();
    if (!foto.isEmpty())
        tabla.setValue(QStringLiteral("FOTOGRAFIA"), foto);
}

void ReglasPersonal::AsignarFotografia(const QString& ruta) {
    QFile archivo(ruta);
    // A file that cannot be opened yields empty bytes, so the one check below covers both
    // unreadable files and files that are not images.
    const QByteArray bytes = archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
    if (bytes.isEmpty() || QImage::fromData(bytes).isNull())
        throw ErrorPersonal(QStringLiteral("No se pudo leer la imagen \"%1\".").arg(ruta));
    // Only the row being edited changes; the photo reaches the database at the next post.
    datos_.ibtbPersonal->setValue(QStringLiteral("FOTOGRAFIA"), bytes);
}

void ReglasPersonal::ModificarPersonal() {
    datos_.ibtbPersonal->edit();
}

void ReglasPersonal::RecortarTextos() {
    data::Table& tabla = *datos_.ibtbPersonal;
    for (const char* nombre : kTextosRecortados) {
        const QString columna = QString::fromLatin1(nombre);
        const QVariant valor = tabla.value(columna);
        // Nulls and non-text values are skipped, and a text is rewritten only when trimming
        // changes it. For example, " Ana " becomes "Ana", and "   " becomes null so the
        // required-field test sees it as empty.
        if (valor.isNull() || valor.metaType().id() != QMetaType::QString)
            continue;
        const QString recortado = valor.toString().trimmed();
        if (recortado != valor.toString())
            tabla.setValue(columna, recortado.isEmpty() ? QVariant() : QVariant(recortado));
    }
}

void ReglasPersonal::AceptarCambiosPersonal(bool agregando, int genero) {
    data::Table& tabla = *datos_.ibtbPersonal;
    // Trimming first means codes are compared and required fields judged without their surrounding
    // blanks.
    RecortarTextos();
    if (agregando) {
        // The code must be free in the company the employee is stored in; without a code or a
        // company the required-field test below says which is missing.
        const QString codigo = tabla.asString(kCodInterno);
        // A null company counts as 0. That skips the code check and leaves the missing company to
        // the required-field test.
        const int empresa = tabla.isNull(kIdEmpresa) ? 0 : tabla.asInt(kIdEmpresa);
        if (!codigo.isEmpty() && empresa != 0 && !CodigoDisponible(codigo, empresa))
            throw ErrorPersonal(QStringLiteral("Codigo no disponible"), kCodInterno);
    }
    // The column goes into ErrorPersonal so the window can point at the refused field.
    const auto [columna, palabra] = PrimerCampoVacio(tabla);
    if (!palabra.isEmpty())
        throw ErrorPersonal(QStringLiteral("El campo : ") + palabra + QStringLiteral(" está vacío."),
                            columna);
    // GENERO is set only after every check has passed, just before the post.
    tabla.setValue(QStringLiteral("GENERO"), genero);
    tabla.post();
}

void ReglasPersonal::CancelarCambiosPersonal() {
    if (datos_.ibtbPersonal->isEditing())
        datos_.ibtbPersonal->cancel();
}

void ReglasPersonal::CambiarEstado(bool activo) {
    data::Table& tabla = *datos_.ibtbPersonal;
    tabla.edit();
    try {
        tabla.setValue(QStringLiteral("ACTIVO"), activo ? QStringLiteral("S") : QStringLiteral("N"));
        tabla.post();
    } catch (...) {
        // The shared table object is not left half edited for the next window that uses it.
        tabla.cancel();
        throw;
    }
}

void ReglasPersonal::CargarEmbargos(int idEmpleado) {
    data::Table& tabla = *datos_.ibtbEmbargoEmpleado;
    tabla.setStatement(QStringLiteral("select * from embargos_empleados where id_empleado = :empleado"),
                       {{QStringLiteral("empleado"), idEmpleado}});
    if (!tabla.isOpen())
        tabla.open();
}

void ReglasPersonal::InsertarEmbargo(int idEmpleado, const QString& descripcion, data::Money monto,
                                     data::Money importePago) {
    ConsultaGeneral& escribe = datos_.ibsqlEscribe;
    escribe.close();
    escribe.setSql(
        QStringLiteral("INSERT INTO EMBARGOS_EMPLEADOS(ID_EMPLEADO,DESCRIPCION,MONTO,IMPORTE_PAGO) "
                       "VALUES(:empId, :desc, :monto,:imppago)"));
    asignarEmbargo(escribe, idEmpleado, descripcion, monto, importePago);
    escribe.execute();
    // The list is reloaded after the insert so the new garnishment appears with its database key.
    CargarEmbargos(idEmpleado);
}

void ReglasPersonal::ActualizarEmbargo(int idEmpleado, int idEmbargo, const QString& descripcion,
                                       data::Money monto, data::Money importePago) {
    ConsultaGeneral& escribe = datos_.ibsqlEscribe;
    escribe.close();
    escribe.setSql(
        QStringLiteral("update EMBARGOS_EMPLEADOS set DESCRIPCION = :desc,MONTO = :monto,"
                       "IMPORTE_PAGO = :imppago where ID_EMPLEADO = :empId and id_embargo = :idemb"));
    asignarEmbargo(escribe, idEmpleado, descripcion, monto, importePago);
    escribe.bind(QStringLiteral("idemb"), idEmbargo);
    escribe.execute();
    // The affected-row count is read before the reload. The list is reloaded even when nothing
    // matched, and only then is the error thrown.
    const qint64 filas = escribe.affectedRows();
    CargarEmbargos(idEmpleado);
    if (filas == 0)
        throw ErrorPersonal(QStringLiteral("No hay embargo para modificar"));
}

void ReglasPersonal::BorrarEmbargo() {
    data::Table& tabla = *datos_.ibtbEmbargoEmpleado;
    // remove is called only on an open, non-empty list, so a closed list is left alone as well.
    if (tabla.isOpen() && !tabla.isEmpty())
        tabla.remove();
}
