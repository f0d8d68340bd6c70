/*
 * Fills the typed quantity, amount or both of one concept's RECIBOS lines in a run from the first
 * sheet of a spreadsheet, all or nothing. Importar reads the whole sheet, then opens one write
 * transaction, checks the run and locks the concept's lines grouped by employee. Each non-blank
 * row is matched to an employee and its cells are read with LeerValor. Refusals gather in Rechazos
 * and accepted values wait by line key. Lines are updated and the transaction committed only when
 * no row was refused and something is left to write.
 */
#include "payroll/importacionconcepto.h"

#include "core/udatos.h"
#include "core/udatos_calc.h"
#include "personnel/hojacalculo.h"
#include "personnel/importaciones.h"
#include "platform/data/decimal.h"
#include "platform/data/displayformat.h"
#include "platform/db/database.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

// RECIBOS keeps both values with four decimals.
constexpr int kDecimales = 4;

// A column of the line the sheet fills, in the grid's order.
struct ColumnaValor {
    QString columna;  // of RECIBOS
    QString nombre;   // "la cantidad"
    QString variable; // the word of the formula that uses it
    // Tells whether a line's formula reads this value; a row is refused when any of the employee's
    // lines fails it.
    bool (*usada)(const QString& formula);
};

// Builds the value columns in the sheet's order, the quantity first. With both flags B is the
// quantity and C the amount; with only Importe the amount sits in B. An empty result means the
// concept takes neither.
std::vector<ColumnaValor> Columnas(const TDestinoImportacion& destino) {
    std::vector<ColumnaValor> columnas;
    if (destino.Cantidad)
        columnas.push_back({QStringLiteral("CANTIDAD"), QStringLiteral("la cantidad"), QStringLiteral("CAN"),
                            FormulaTieneCantidad});
    if (destino.Importe)
        columnas.push_back({QStringLiteral("IMPPARCIAL"), QStringLiteral("el importe"), QStringLiteral("IMP"),
                            FormulaTieneImporte});
    return columnas;
}

// "B", "C": the sheet's own name of a column.
QString LetraColumna(int columna) {
    // Adds the index to 'A', so 1 gives "B" and 2 gives "C"; callers pass only 1 or 2, as at most
    // two value columns follow the code.
    return QString(QChar(u'A' + columna));
}

enum class Lectura { Numero, Vacia, NoNumero, Decimales, Grande };

struct Valor {
    Lectura lectura = Lectura::Vacia;
    // The number times ten thousand as an integer, so 12.5 is kept as 125000; it is meaningful
    // only when lectura is Numero.
    std::int64_t diezmilesimos = 0;
};

// A cell as the clerk would type the value into the grid: a number the workbook keeps as one, or a
// text read by the program's rule for typed numbers; never more decimals than the line keeps.
Valor LeerValor(const sheet::Cell& celda) {
    std::optional<data::Decimal> numero;
    switch (celda.value.typeId()) {
    case QMetaType::Double: {
        const double d = celda.value.toDouble();
        if (std::isfinite(d))
            numero = data::decimalFromDouble(d);
        break;
    }
    case QMetaType::QString: {
        const QString texto = celda.value.toString();
        // A text of only spaces is empty like a missing cell, so the row gets the "falta" message
        // rather than "no es un número".
        if (texto.trimmed().isEmpty())
            return {};
        numero = data::parseLocaleNumber(texto);
        break;
    }
    default:
        // Any other type that holds a value is not read as a number and falls through to NoNumero.
        if (!celda.hasValue())
            return {};
        break;
    }
    if (!numero)
        return {Lectura::NoNumero};
    // Checked before scaling, so 1.23456 is refused for its decimals instead of being rounded to
    // four.
    if (!data::fitsScale(*numero, kDecimales))
        return {Lectura::Decimales};
    const auto escalado = data::toScaled(*numero, kDecimales);
    if (!escalado)
        return {Lectura::Grande};
    return {Lectura::Numero, *escalado};
}

// A heading row says what its columns hold: every value cell a text that is no number.
bool EsEncabezado(const sheet::Sheet& hoja, int fila, int valores) {
    // Starts at 1 because column A holds the code and is not looked at. "Cantidad" in B and
    // "Importe" in C make a heading; "Cantidad" and "10" do not, nor does a blank value cell.
    for (int c = 1; c <= valores; ++c) {
        const sheet::Cell& celda = hoja.cell(fila, c);
        if (celda.value.typeId() != QMetaType::QString || LeerValor(celda).lectura != Lectura::NoNumero)
            return false;
    }
    return true;
}

struct LineaConcepto {
    int IdRecibo = 0;
    QString Formula;
};

// The refusals of the rows, the first few by name.
class Rechazos {
public:
    void Agregar(int linea, const QString& texto) {
        // The first kFilasNombradas refusals keep their text, such as "Fila 7: ..."; later ones
        // only raise the count. So Vacio turns false with the first refusal.
        if (textos_.size() < TImportacionConcepto::kFilasNombradas)
            textos_ << QStringLiteral("Fila %1: %2").arg(linea).arg(texto);
        else
            ++otros_;
    }
    bool Vacio() const { return textos_.isEmpty(); }
    QString Mensaje(const QString& archivo) const {
        QString mensaje =
            QStringLiteral("No se importó nada: estas filas de la hoja \"%1\" no se pueden tomar.\n\n")
                .arg(QFileInfo(archivo).fileName()) +
            textos_.join(QLatin1Char('\n'));
        // With 13 refusals, 10 are listed and the message ends "... y 3 filas más con errores.";
        // one extra row takes the singular.
        if (otros_ == 1)
            mensaje += QStringLiteral("\n... y 1 fila más con errores.");
        else if (otros_ > 1)
            mensaje += QStringLiteral("\n... y %1 filas más con errores.").arg(otros_);
        return mensaje;
    }

private:
    QStringList textos_;
    int otros_ = 0;
};

// The run the sheet is imported into, as this transaction sees it: it must still be the
// company's and still be open. A closing under way is refused by the database with the write.
void VerificarLiquidacion(db::Transaction& transaccion, const TDestinoImportacion& destino) {
    // The third column is the run's period when it has a non-blank one, else its key; it only
    // names the run in the refusals.
    db::Statement liquidacion(
        transaccion,
        QStringLiteral("select ID_EMPRESA, ACTIVA, coalesce(nullif(trim(PERIODO_LIQUIDADO), ''), "
                       "ID_LIQUIDACION) from LIQUIDACIONES where ID_LIQUIDACION = :liquidacion"));
    liquidacion.bind(QStringLiteral("liquidacion"), destino.IdLiquidacion);
    liquidacion.open();
    if (!liquidacion.next())
        throw ErrorHojaCalculo(QStringLiteral("La liquidación ya no existe. No se importó nada."));
    if (liquidacion.value(0).toInt() != destino.IdEmpresa)
        throw ErrorHojaCalculo(
            QStringLiteral("La liquidación %1 no es de la empresa activa. No se importó nada.")
                .arg(liquidacion.value(2).toString()));
    // Only an ACTIVA of exactly "S" counts as open; any other value, null included, refuses the
    // import before any line is locked.
    if (liquidacion.value(1).toString() != QLatin1String("S"))
        throw ErrorHojaCalculo(QStringLiteral("La liquidación %1 ya fue cerrada: sus recibos no se pueden "
                                              "modificar. No se importó nada.")
                                   .arg(liquidacion.value(2).toString()));
}

// The concept's lines of the run, by employee. They are locked as they are read, by key: another
// clerk's change of one of them is waited for, and none can change or go from here to the commit,
// so what the sheet is checked against is what it is written over.
QHash<int, std::vector<LineaConcepto>> LineasDelConcepto(db::Transaction& transaccion,
                                                         const TDestinoImportacion& destino) {
    db::Statement lineas(
        transaccion,
        QStringLiteral("select ID_PERSONAL, ID_RECIBOS, FORMULA from RECIBOS where "
                       "ID_LIQUIDACION = :liquidacion and ID_EMPRESA = :empresa and ITEM = :item "
                       "order by ID_RECIBOS for update with lock"));
    lineas.bind(QStringLiteral("liquidacion"), destino.IdLiquidacion);
    lineas.bind(QStringLiteral("empresa"), destino.IdEmpresa);
    lineas.bind(QStringLiteral("item"), destino.Item);
    lineas.open();
    QHash<int, std::vector<LineaConcepto>> porEmpleado;
    while (lineas.next())
        porEmpleado[lineas.value(0).toInt()].push_back({lineas.value(1).toInt(), lineas.value(2).toString()});
    return porEmpleado;
}

} // namespace

TImportacionConcepto::TImportacionConcepto(TdmSueldos& datos) : datos_(datos) {}

QString TImportacionConcepto::DescripcionHoja(const TDestinoImportacion& destino) {
    // Built from the same Columnas as Importar, so the letters described match the columns read.
    const std::vector<ColumnaValor> columnas = Columnas(destino);
    if (columnas.empty())
        return QStringLiteral("Este concepto no toma cantidad ni importe: no hay valores que importar.");
    QStringList valores;
    for (size_t i = 0; i < columnas.size(); ++i)
        valores
            << QStringLiteral("en la %1 %2").arg(LetraColumna(static_cast<int>(i) + 1), columnas[i].nombre);
    return QStringLiteral("La hoja lleva una fila por empleado: en la columna A su código y %1. La primera "
                          "fila puede ser de encabezados.")
        .arg(valores.join(QStringLiteral(" y ")));
}

QString TImportacionConcepto::MensajeResultado(const TResultadoImportacion& resultado,
                                               const TDestinoImportacion& destino) {
    const bool uno = resultado.Empleados == 1;
    QString valores;
    if (destino.Cantidad && destino.Importe)
        valores = uno ? QStringLiteral("la cantidad y el importe")
                      : QStringLiteral("las cantidades y los importes");
    else if (destino.Cantidad)
        valores = uno ? QStringLiteral("la cantidad") : QStringLiteral("las cantidades");
    else
        valores = uno ? QStringLiteral("el importe") : QStringLiteral("los importes");
    QString texto =
        uno ? QStringLiteral("Se importó %1 de 1 empleado.").arg(valores)
            : QStringLiteral("Se importaron %1 de %2 empleados.").arg(valores).arg(resultado.Empleados);
    if (resultado.SinFila == 1)
        texto += QStringLiteral(" 1 empleado con el concepto no está en la hoja y conserva lo que tenía.");
    else if (resultado.SinFila > 1)
        texto +=
            QStringLiteral(" %1 empleados con el concepto no están en la hoja y conservan lo que tenían.")
                .arg(resultado.SinFila);
    return texto + QStringLiteral(" Los importes totales se calculan en la liquidación individual.");
}

TResultadoImportacion TImportacionConcepto::Importar(const QString& archivo,
                                                     const TDestinoImportacion& destino) {
    const std::vector<ColumnaValor> columnas = Columnas(destino);
    // Checked in this order: a missing concept, then a concept taking no values (answered with the
    // sheet's description), then a missing file. None of these reads the file or touches the
    // database.
    if (destino.IdEmpresa <= 0 || destino.IdLiquidacion <= 0 || destino.Item.isEmpty())
        throw ErrorHojaCalculo(QStringLiteral("Elija un concepto antes de importar."));
    if (columnas.empty())
        throw ErrorHojaCalculo(DescripcionHoja(destino));
    if (archivo.trimmed().isEmpty())
        throw ErrorHojaCalculo(QStringLiteral("Elija la hoja de cálculo antes de importar."));

    sheet::Sheet hoja;
    // The sheet is read before the transaction exists, so a read failure, rethrown with the
    // reader's message, leaves the database untouched.
    try {
        hoja = sheet::readFirstSheet(archivo, HojaCalculo::FormatoDeArchivo(archivo));
    } catch (const sheet::Error& error) {
        throw ErrorHojaCalculo(error.message());
    }

    // Run check, locked lines and employee codes come from the transaction that later writes, so
    // rows are checked against exactly what is updated.
    db::Transaction transaccion(datos_.ibDbSueldos, TdmSueldos::OpcionesEscritura());
    VerificarLiquidacion(transaccion, destino);
    const QHash<int, std::vector<LineaConcepto>> lineas = LineasDelConcepto(transaccion, destino);
    const TCodigosEmpresa codigos(transaccion, destino.IdEmpresa);

    const int valores = static_cast<int>(columnas.size());
    const QString concepto =
        CitarValor(destino.Concepto.trimmed().isEmpty() ? destino.Item : destino.Concepto.trimmed());
    Rechazos rechazos;
    QHash<int, int> filaDe;                             // employee -> the sheet's line that named him
    std::map<int, std::vector<std::int64_t>> escritura; // line -> its values, by key
    bool primera = true;
    for (int fila = 0; fila < hoja.rowCount(); ++fila) {
        // Blank rows are skipped anywhere in the sheet and don't use up the heading chance; only
        // column A and the value columns are looked at.
        if (formahoja::FilaEnBlanco(hoja, fila, 1 + valores))
            continue;
        // Lines are numbered as the spreadsheet shows them, from 1.
        const int linea = fila + 1;
        const QString codigo = formahoja::Texto(hoja.cell(fila, 0));
        // An empty code skips the lookup, so 0 stands for both a missing and an unknown code;
        // codigo.isEmpty() tells them apart below.
        const int idPersonal = codigo.isEmpty() ? 0 : codigos.IdPersonal(codigo);
        const bool conConcepto = lineas.contains(idPersonal);
        // std::exchange runs first, so primera clears on the first non-blank row whatever follows.
        // Only that row can be a heading, and a code of an employee holding the concept makes it
        // data even if its cells are all text.
        if (std::exchange(primera, false) && !conConcepto && EsEncabezado(hoja, fila, valores))
            continue;
        if (codigo.isEmpty()) {
            rechazos.Agregar(linea, QStringLiteral("falta el código del empleado en la columna A."));
            continue;
        }
        if (idPersonal == 0) {
            rechazos.Agregar(linea,
                             QStringLiteral("el código %1 no es de ningún empleado de la empresa activa.")
                                 .arg(CitarValor(codigo)));
            continue;
        }
        if (!conConcepto) {
            rechazos.Agregar(linea,
                             QStringLiteral("el empleado %1 no tiene el concepto %2 en esta liquidación.")
                                 .arg(CitarValor(codigo), concepto));
            continue;
        }
        // The employee is recorded before his values are read. A second row for him is refused as
        // a duplicate naming this row, even when this row's values are refused too.
        if (filaDe.contains(idPersonal)) {
            rechazos.Agregar(linea, QStringLiteral("el empleado %1 ya está en la fila %2.")
                                        .arg(CitarValor(codigo), QString::number(filaDe.value(idPersonal))));
            continue;
        }
        filaDe.insert(idPersonal, linea);

        std::vector<std::int64_t> leidos;
        QStringList errores;
        // Every value column is checked and its problems gathered, so one refusal lists all that
        // is wrong with the row.
        for (int i = 0; i < valores; ++i) {
            const sheet::Cell& celda = hoja.cell(fila, i + 1);
            const ColumnaValor& columna = columnas[static_cast<size_t>(i)];
            const Valor valor = LeerValor(celda);
            const QString cita = CitarValor(formahoja::Texto(celda));
            switch (valor.lectura) {
            case Lectura::Numero:
                leidos.push_back(valor.diezmilesimos);
                break;
            case Lectura::Vacia:
                errores
                    << QStringLiteral("falta %1 en la columna %2").arg(columna.nombre, LetraColumna(i + 1));
                break;
            case Lectura::NoNumero:
                errores << QStringLiteral("%1 %2 de la columna %3 no es un número")
                               .arg(columna.nombre, cita, LetraColumna(i + 1));
                break;
            case Lectura::Decimales:
                errores << QStringLiteral("%1 %2 de la columna %3 tiene más de %4 decimales")
                               .arg(columna.nombre, cita, LetraColumna(i + 1), QString::number(kDecimales));
                break;
            case Lectura::Grande:
                errores << QStringLiteral("%1 %2 de la columna %3 es demasiado grande")
                               .arg(columna.nombre, cita, LetraColumna(i + 1));
                break;
            }
            // The formula may have changed since the window showed it (the concepts window carries
            // a new one into the active run): a value the line's formula no longer reads is not
            // written behind the clerk's back.
            for (const LineaConcepto& l : lineas.value(idPersonal))
                if (!columna.usada(l.Formula)) {
                    // One failing line is enough: break leaves one error per column quoting the
                    // first formula without the variable. The check runs whatever the cell held.
                    errores << QStringLiteral("la fórmula de su línea (%1) no usa %2 (%3)")
                                   .arg(CitarValor(l.Formula), columna.nombre, columna.variable);
                    break;
                }
        }
        if (!errores.isEmpty()) {
            rechazos.Agregar(linea, QStringLiteral("empleado %1: %2.")
                                        .arg(CitarValor(codigo), errores.join(QStringLiteral("; "))));
            continue;
        }
        // leidos has one entry per column in the columns' order, which the binding loop below
        // relies on.
        for (const LineaConcepto& l : lineas.value(idPersonal))
            escritura[l.IdRecibo] = leidos;
    }
    // Any refusal drops the whole sheet: the throw leaves before the update, so no accepted row is
    // written either.
    if (!rechazos.Vacio())
        throw ErrorHojaCalculo(rechazos.Mensaje(archivo));
    // Reached without refusals only when no data row remained: a sheet that is empty, blank or
    // only a heading.
    if (escritura.empty())
        throw ErrorHojaCalculo(
            QStringLiteral("La hoja \"%1\" no tiene valores para importar. No se importó nada.")
                .arg(QFileInfo(archivo).fileName()));

    QStringList asignaciones;
    for (const ColumnaValor& columna : columnas)
        asignaciones << QStringLiteral("%1 = :%2").arg(columna.columna, columna.columna.toLower());
    // Run, company and item are repeated beside the key, so only a line still of this concept in
    // this run can change.
    db::Statement actualizar(transaccion,
                             QStringLiteral("update RECIBOS set %1 where ID_RECIBOS = :id and "
                                            "ID_LIQUIDACION = :liquidacion and ID_EMPRESA = :empresa "
                                            "and ITEM = :item")
                                 .arg(asignaciones.join(QStringLiteral(", "))));
    actualizar.bind(QStringLiteral("liquidacion"), destino.IdLiquidacion);
    actualizar.bind(QStringLiteral("empresa"), destino.IdEmpresa);
    actualizar.bind(QStringLiteral("item"), destino.Item);
    for (const auto& [idRecibo, leidos] : escritura) {
        actualizar.bind(QStringLiteral("id"), idRecibo);
        // Each value goes as a four-decimal Numeric built from the scaled integer, so 125000 is
        // written as 12.5000 without passing through a double.
        for (int i = 0; i < valores; ++i)
            actualizar.bind(columnas[static_cast<size_t>(i)].columna.toLower(),
                            QVariant::fromValue(db::Numeric{leidos[static_cast<size_t>(i)], kDecimales}));
        actualizar.execute();
    }
    transaccion.commit();
    // Rows are taken only for employees in lineas, so SinFila counts those the sheet never named:
    // 12 holding the concept and 9 rows give 9 and 3.
    return {static_cast<int>(filaDe.size()), static_cast<int>(lineas.size() - filaDe.size())};
}
