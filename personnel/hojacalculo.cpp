/*
 * Imports employee marks and absences from a spreadsheet into the database, and writes new sheets
 * from the templates or from a list. An import reads the file's first sheet, lets formahoja judge
 * the sheet and find the row its data begin on, then walks every non-blank row inside one
 * transaction. It looks up the employee code of column 0 and hands the rest of the row to a
 * storer, GuardadoMarcas or GuardadoAusencias, which reports whether it stored the row or found it
 * already stored. A failing row is put to the caller's Continuar callback, and a refusal rolls
 * back every row. An export copies the template of that kind and format, cuts it to its heading
 * rows, and writes one sheet row per dataset row.
 */
#include "personnel/hojacalculo.h"

#include "core/udatos.h"
#include "core/udatos_calc.h"
#include "personnel/importaciones.h"
#include "personnel/marcasreglas.h"
#include "platform/data/dataset.h"
#include "platform/db/database.h"

#include <QFileInfo>
#include <QHash>

namespace {

// What goes wrong with one sheet row: the text names the line and column the operator looks at.
class ErrorFila : public std::runtime_error {
public:
    // The text is stored as UTF-8 so ImportarFilas can turn what() back into a QString with its
    // accents intact.
    explicit ErrorFila(const QString& texto) : std::runtime_error(texto.toUtf8().toStdString()) {}
};

// Any format other than Xls gets the .ods template. Vacaciones falls through to the final return.
QString NombrePlantilla(TipoHoja tipo, sheet::Format formato) {
    const bool xls = formato == sheet::Format::Xls;
    switch (tipo) {
    case TipoHoja::Asistencia:
        return xls ? QStringLiteral("PlantillaAsistenciaXLS.xls")
                   : QStringLiteral("PlantillaAsistenciaODS.ods");
    case TipoHoja::Ausencias:
        return xls ? QStringLiteral("PlantillaAusenciaXLS.xls") : QStringLiteral("PlantillaAusenciaODS.ods");
    case TipoHoja::Vacaciones:
        break;
    }
    return xls ? QStringLiteral("PlantillaVacacionesXLS.xls") : QStringLiteral("PlantillaVacacionesODS.ods");
}

// The format comes from the file name, so a file that is not .xls or .ods is refused before it is
// opened. Errors from the sheet library are rethrown as ErrorHojaCalculo, so callers catch a
// single type.
sheet::Sheet LeerHoja(const QString& archivo) {
    try {
        return sheet::readFirstSheet(archivo, HojaCalculo::FormatoDeArchivo(archivo));
    } catch (const sheet::Error& error) {
        throw ErrorHojaCalculo(error.message());
    }
}

// "linea:5, columna:2." becomes "Error de formato en linea:5, columna:2. ¿Desea continuar con la
// operación?".
QString Pregunta(const QString& error) {
    return QStringLiteral("Error de formato en ") + error +
           QStringLiteral(" ¿Desea continuar con la operación?");
}

// The cell is column index 2 but is reported as columna:3, because the operator counts columns
// from 1. A date the record rules reject is rethrown as an ErrorFila with the line and column, so
// the row loop handles it like a format error.
QDate FechaFila(const sheet::Cell& celda, int linea) {
    const auto fecha = formahoja::Fecha(celda);
    if (!fecha)
        throw ErrorFila(QStringLiteral("linea:%1,columna:3, formato de fecha incorrecta.").arg(linea));
    try {
        TdmSueldos::ComprobarFechaRegistro(*fecha, QStringLiteral("\"Fecha\""));
    } catch (const data::ValidationError& e) {
        throw ErrorFila(QStringLiteral("linea:%1,columna:3, %2").arg(linea).arg(e.message()));
    }
    return *fecha;
}

// Marks, through the writer every mark goes through: its state from the one rule, duplicates of
// the database and of earlier rows left out. A sheet is most often a filtered list, a few marks
// of each of many days, so each mark is checked by the database as it is inserted rather than
// against every mark of its day read ahead.
class GuardadoMarcas {
public:
    // The mark writer runs on the import's transaction, so the marks it stores are lost if the
    // import is stopped.
    explicit GuardadoMarcas(db::Transaction& transaccion) : registro_(transaccion) {}

    // The checks run in column order (kind, date, time), so the operator sees the leftmost bad
    // cell first. The result of AgregarMarca is counted by ImportarFilas: true means stored, false
    // means repeated.
    bool Guardar(const sheet::Sheet& hoja, int fila, int linea, int idPersonal) {
        const int tipo = formahoja::TipoMarca(hoja.cell(fila, 1));
        if (tipo == 0)
            throw ErrorFila(QStringLiteral("linea:%1, columna:2.").arg(linea));
        const QDate fecha = FechaFila(hoja.cell(fila, 2), linea);
        const auto hora = formahoja::Hora(hoja.cell(fila, 3));
        if (!hora)
            throw ErrorFila(QStringLiteral("linea:%1,columna:4, formato de hora incorrecto.").arg(linea));
        return registro_.AgregarMarca({idPersonal, fecha, *hora, tipo});
    }

private:
    marcas::TRegistroMarcas registro_;
};

// Absences with their justification; the statements are prepared once for the whole sheet.
class GuardadoAusencias {
public:
    // An idResponsable of 0 or less is allowed here and is refused only on a row that carries a
    // justification.
    GuardadoAusencias(db::Transaction& transaccion, int idResponsable)
        : idResponsable_(idResponsable),
          existe_(transaccion,
                  QStringLiteral("select first 1 1 from AUSENCIAS where ID_PERSONAL = :id and FECHA = :fecha")),
          claveAusencia_(transaccion, QStringLiteral("select next value for GEN_AUSENCIAS_ID from RDB$DATABASE")),
          claveJustificacion_(transaccion,
                              QStringLiteral("select next value for GEN_JUSTIFI_AUSEN_ID from RDB$DATABASE")),
          insertar_(transaccion, QStringLiteral("insert into ausencias(ID_AUSENCIA, ID_PERSONAL, FECHA, "
                                                "JUSTIFICADA)\nvalues(:id, :idper, :fecha, :just)")),
          justificar_(transaccion, QStringLiteral("insert into JUSTIFI_AUSEN(ID_JUSTIFI_AUSEN, ID_AUSENCIA, "
                                                  "COMENTARIOS, ID_PERSONAL_JUSTIFI)\n"
                                                  "values(:id, :ausencia, :comentarios, :responsable)")) {}

    // The order of steps is: check the date, check the justification, require a responsible, check
    // for an existing absence, then insert. An absence already stored for that employee and date
    // returns false and writes nothing, even when the sheet's justification differs.
    bool Guardar(const sheet::Sheet& hoja, int fila, int linea, int idPersonal) {
        const QDate fecha = FechaFila(hoja.cell(fila, 2), linea);
        // A time, a date or a number where the justification goes is a row of some other sheet,
        // not the reason for an absence.
        if (!formahoja::EsJustificacion(hoja.cell(fila, 3)))
            throw ErrorFila(
                QStringLiteral("linea:%1, columna:4, la justificación debe ser un texto, no una hora, "
                               "una fecha ni un número.")
                    .arg(linea));
        const QString justificacion = formahoja::Texto(hoja.cell(fila, 3));
        // An empty justification stores the absence as unjustified, which needs no responsible.
        if (!justificacion.isEmpty() && idResponsable_ <= 0)
            throw ErrorFila(
                QStringLiteral("linea:%1, columna:4, falta el responsable de la justificación.").arg(linea));
        // The statement is reused for every row. It is closed after one read so the next open
        // starts again.
        existe_.bind(QStringLiteral("id"), idPersonal);
        existe_.bind(QStringLiteral("fecha"), fecha);
        existe_.open();
        const bool existe = existe_.next();
        existe_.close();
        if (existe)
            return false;
        // The key is taken from the generator before the insert, so the justification row can
        // point to the same absence.
        const int idAusencia = Siguiente(claveAusencia_);
        insertar_.bind(QStringLiteral("id"), idAusencia);
        insertar_.bind(QStringLiteral("idper"), idPersonal);
        insertar_.bind(QStringLiteral("fecha"), fecha);
        // JUSTIFICADA is "S" exactly when a JUSTIFI_AUSEN row is written just below.
        insertar_.bind(QStringLiteral("just"), justificacion.isEmpty() ? QStringLiteral("N") : QStringLiteral("S"));
        insertar_.execute();
        if (!justificacion.isEmpty()) {
            justificar_.bind(QStringLiteral("id"), Siguiente(claveJustificacion_));
            justificar_.bind(QStringLiteral("ausencia"), idAusencia);
            justificar_.bind(QStringLiteral("comentarios"), justificacion);
            justificar_.bind(QStringLiteral("responsable"), idResponsable_);
            justificar_.execute();
        }
        return true;
    }

private:
    // Reads the single row of a generator query and closes the statement so the next key can be
    // opened. Each call uses up a new generator value.
    static int Siguiente(db::Statement& generador) {
        generador.open();
        generador.next();
        const int clave = generador.value(0).toInt();
        generador.close();
        return clave;
    }

    int idResponsable_;
    db::Statement existe_;
    db::Statement claveAusencia_;
    db::Statement claveJustificacion_;
    db::Statement insertar_;
    db::Statement justificar_;
};

// The names of the company's employees, read only when a sheet's kind is told by them.
class NombresEmpresa {
public:
    // Holds a reference to the transaction, so it must not outlive it.
    NombresEmpresa(db::Transaction& transaccion, int idEmpresa)
        : transaccion_(transaccion), idEmpresa_(idEmpresa) {}

    // The first call loads the names of every employee of the company at once, and later calls are
    // served from the hash. An id not in the company gives an empty text. If no name is ever asked
    // for, no query runs.
    QString Nombre(int idPersonal) {
        if (!leidos_) {
            db::Statement consulta(transaccion_,
                                   QStringLiteral("select ID_PERSONAL, NOMBRES, PRIMER_APELLIDO, "
                                                  "SEGUNDO_APELLIDO from PERSONAL where ID_EMPRESA = "
                                                  ":empresa"));
            consulta.bind(QStringLiteral("empresa"), idEmpresa_);
            consulta.open();
            while (consulta.next())
                nombres_.insert(consulta.value(0).toInt(),
                                NombreCompleto(consulta.value(1), consulta.value(2), consulta.value(3)));
            leidos_ = true;
        }
        return nombres_.value(idPersonal);
    }

private:
    db::Transaction& transaccion_;
    int idEmpresa_;
    bool leidos_ = false;
    QHash<int, QString> nombres_;
};

// Stores the sheet's data rows in one transaction, skipping blank ones; a row that fails asks
// whether to go on, and stopping keeps none of the rows. The employee code of column 0 is looked
// up among the company's employees; `Guardado` stores the rest of a row and tells a row that was
// already stored.
template <typename Guardado, typename... Argumentos>
HojaCalculo::Resultado ImportarFilas(db::Connection& base, const QString& archivo, TipoHoja tipo, int idEmpresa,
                                     const HojaCalculo::Continuar& continuar, Argumentos... argumentos) {
    // Checked before the file is read, so without a company nothing is opened.
    if (idEmpresa <= 0)
        throw ErrorHojaCalculo(QStringLiteral("No hay ninguna empresa activa: elija una antes de importar %1.")
                                   .arg(tipo == TipoHoja::Asistencia ? QStringLiteral("marcas")
                                                                     : QStringLiteral("ausencias")));
    const sheet::Sheet hoja = LeerHoja(archivo);
    // Every row is written in this one transaction: it is committed only after the last row, and
    // rolled back if the operator stops.
    db::Transaction transaccion(base, TdmSueldos::OpcionesEscritura());
    const TCodigosEmpresa codigos(transaccion, idEmpresa);
    NombresEmpresa nombres(transaccion, idEmpresa);
    // The lambdas capture codigos and nombres by reference. These locals live until the function
    // returns.
    const int primeraFila = formahoja::PrimeraFilaDeDatos(
        hoja, tipo, archivo,
        {[&codigos](const QString& codigo) { return codigos.IdPersonal(codigo); },
         [&nombres](int idPersonal) { return nombres.Nombre(idPersonal); }});
    // The storer is built only after the sheet has been accepted, so a refused sheet prepares no
    // statements. The extra arguments, such as idResponsable for absences, go to its constructor.
    Guardado guardado(transaccion, argumentos...);
    HojaCalculo::Resultado resultado;
    for (int fila = primeraFila; fila < hoja.rowCount(); ++fila) {
        // Only the first four columns (0 to 3) are checked for blanks, the ones the storers read.
        if (formahoja::FilaEnBlanco(hoja, fila, 4))
            continue;
        // Lines are numbered as the spreadsheet shows them, from 1.
        const int linea = fila + 1;
        QString error;
        try {
            // An empty code is reported as simply missing. A code that is present but unknown is
            // quoted back in the message.
            const QString codigo = formahoja::Texto(hoja.cell(fila, 0));
            const int idPersonal = codigos.IdPersonal(codigo);
            if (codigo.isEmpty())
                throw ErrorFila(QStringLiteral("linea:%1, columna:1, código de empleado inexistente.").arg(linea));
            if (idPersonal == 0)
                throw ErrorFila(
                    QStringLiteral("linea:%1, columna:1, código de empleado inexistente en la empresa activa: %2.")
                        .arg(linea)
                        .arg(CitarValor(codigo)));
            if (guardado.Guardar(hoja, fila, linea, idPersonal))
                ++resultado.guardadas;
            else
                ++resultado.repetidas;
            // A stored or repeated row skips the question below. The code after the catches runs
            // only when a row failed.
            continue;
        } catch (const ErrorFila& e) {
            error = QString::fromUtf8(e.what());
        } catch (const db::Error& e) {
            error = QStringLiteral("linea:%1, %2").arg(linea).arg(e.message());
        }
        // If rows 3 and 4 were stored and row 5 fails, a "no" undoes rows 3 and 4 as well and
        // returns {0, 0, true}.
        if (!continuar(Pregunta(error))) {
            transaccion.rollback();
            return {0, 0, true};
        }
    }
    transaccion.commit();
    return resultado;
}

} // namespace

// The default template folder is "hojacalculo" under the program's folder.
HojaCalculo::HojaCalculo(TdmSueldos& datos)
    : HojaCalculo(datos, datos.CarpetaPrograma() + QStringLiteral("/hojacalculo")) {}

HojaCalculo::HojaCalculo(TdmSueldos& datos, QString carpetaPlantillas)
    : datos_(datos), carpeta_(std::move(carpetaPlantillas)) {}

QString HojaCalculo::Plantilla(TipoHoja tipo, sheet::Format formato) const {
    return carpeta_ + u'/' + NombrePlantilla(tipo, formato);
}

// A name with no recognised format is refused, and the message shows only the file name, not its
// folder.
sheet::Format HojaCalculo::FormatoDeArchivo(const QString& archivo) {
    const auto formato = sheet::formatOf(archivo);
    if (!formato)
        throw ErrorHojaCalculo(QStringLiteral("El archivo \"%1\" no es una hoja de cálculo .xls ni .ods.")
                                   .arg(QFileInfo(archivo).fileName()));
    return *formato;
}

// The new file gets the template's first sheet in the format given by the target's own name.
void HojaCalculo::CrearDesdePlantilla(TipoHoja tipo, const QString& archivo) const {
    const sheet::Format formato = FormatoDeArchivo(archivo);
    const QString plantilla = Plantilla(tipo, formato);
    if (!QFileInfo::exists(plantilla))
        throw ErrorHojaCalculo(QStringLiteral("No se encuentra la plantilla \"%1\".").arg(plantilla));
    try {
        sheet::write(archivo, sheet::readFirstSheet(plantilla, formato), formato);
    } catch (const sheet::Error& error) {
        throw ErrorHojaCalculo(error.message());
    }
}

void HojaCalculo::Exportar(TipoHoja tipo, data::Dataset& filas, const QString& archivo,
                           const Progreso& progreso) const {
    const sheet::Format formato = FormatoDeArchivo(archivo);
    const QString plantilla = Plantilla(tipo, formato);
    if (!QFileInfo::exists(plantilla))
        throw ErrorHojaCalculo(QStringLiteral("No se encuentra la plantilla \"%1\".").arg(plantilla));
    const int total = filas.rowCount();
    // Requires kPrimeraFilaDatos + total ≤ kXlsMaxRows. The message gives the number of data rows
    // that fit, which is kXlsMaxRows minus the heading rows. The check runs before the template is
    // read, so a list that is too long writes nothing.
    if (formato == sheet::Format::Xls && kPrimeraFilaDatos + total > sheet::kXlsMaxRows)
        throw ErrorHojaCalculo(
            QStringLiteral("La lista tiene %L1 filas y una hoja de Excel 97 (.xls) admite %L2. "
                           "Reduzca la lista con los filtros o exporte a Open Document (.ods).")
                .arg(total)
                .arg(sheet::kXlsMaxRows - kPrimeraFilaDatos));
    try {
        sheet::Sheet hoja = sheet::readFirstSheet(plantilla, formato);
        // Keeps only the template rows above the data, so nothing left below them in the template
        // mixes with the exported rows.
        hoja.truncate(kPrimeraFilaDatos);
        hoja.reserveRows(kPrimeraFilaDatos + total);
        // On the attendance sheet, cells 0 to 3 of row 1 are filled green.
        if (tipo == TipoHoja::Asistencia)
            for (int c = 0; c < 4; ++c)
                hoja.setFill(1, c, QColor(0x00, 0xFF, 0x00));

        // A column the dataset lacks gives an index that valor treats as absent, so its cells are
        // left empty instead of failing.
        const auto columna = [&filas](const char* nombre) {
            return filas.columnIndex(QString::fromLatin1(nombre));
        };
        const int codigo = columna("COD_INTERNO");
        const int nombre = columna("NombreCompleto");
        // Reading rows by position leaves the table object's cursor, and the grid on it, alone.
        const auto valor = [&filas](int fila, int col) {
            const QVariant v = col < 0 ? QVariant() : filas.value(fila, col);
            return v.isNull() ? QVariant() : v;
        };
        const int tipoMarca = columna("TIPO_MARCA"), fecha = columna("FECHA"),
                  horaMarca = columna("HORA_MARCA");
        const int comentarios = columna("COMENTARIOS"), inicio = columna("FECHA_INICIO"),
                  final = columna("FECHA_FINAL");
        const int dias = columna("DIAS"), restantes = columna("DIAS_RESTANTES");
        // A whole number is written as a double holding that value. A null stays an empty cell.
        const auto entero = [&](int fila, int col) {
            const QVariant v = valor(fila, col);
            return v.isValid() ? QVariant(static_cast<double>(v.toLongLong())) : QVariant();
        };
        for (int i = 0; i < total; ++i) {
            const int r = kPrimeraFilaDatos + i;
            hoja.setValue(r, 0, valor(i, codigo).toString());
            switch (tipo) {
            case TipoHoja::Asistencia: {
                // 1 is written as ENTRADA and 2 as SALIDA, the kinds TipoMarca reads back on
                // import. Any other value leaves the cell blank.
                const int t = valor(i, tipoMarca).toInt();
                hoja.setValue(r, 1,
                              t == 1   ? QStringLiteral("ENTRADA")
                              : t == 2 ? QStringLiteral("SALIDA")
                                       : QString());
                hoja.setValue(r, 2, valor(i, fecha).toDate());
                hoja.setValue(r, 3, valor(i, horaMarca).toTime());
                break;
            }
            case TipoHoja::Ausencias:
                hoja.setValue(r, 1, valor(i, nombre).toString());
                hoja.setValue(r, 2, valor(i, fecha).toDate());
                hoja.setValue(r, 3, valor(i, comentarios).toString());
                break;
            case TipoHoja::Vacaciones:
                hoja.setValue(r, 1, valor(i, nombre).toString());
                // Vacation dates are written as the dataset holds them, while the attendance and
                // absence dates above are converted to dates.
                hoja.setValue(r, 2, valor(i, inicio));
                hoja.setValue(r, 3, valor(i, final));
                hoja.setValue(r, 4, entero(i, dias));
                hoja.setValue(r, 5, entero(i, restantes));
                break;
            }
            // Reports progress every 1000 rows: at i = 999 it calls progreso(1000, total). It
            // reports total once more after the file is written.
            if (progreso && (i % 1000 == 999))
                progreso(i + 1, total);
        }
        // The file is written only after every row is filled, so a failure in the loop leaves no
        // partial file from this call.
        sheet::write(archivo, hoja, formato);
        if (progreso)
            progreso(total, total);
    } catch (const sheet::Error& error) {
        throw ErrorHojaCalculo(error.message());
    }
}

HojaCalculo::Resultado HojaCalculo::ImportarMarcas(const QString& archivo, int idEmpresa, const Continuar& continuar) {
    return ImportarFilas<GuardadoMarcas>(datos_.ibDbSueldos, archivo, TipoHoja::Asistencia, idEmpresa, continuar);
}

// idResponsable reaches GuardadoAusencias through ImportarFilas' extra arguments.
HojaCalculo::Resultado HojaCalculo::ImportarAusencias(const QString& archivo, int idEmpresa, int idResponsable,
                                                      const Continuar& continuar) {
    return ImportarFilas<GuardadoAusencias>(datos_.ibDbSueldos, archivo, TipoHoja::Ausencias, idEmpresa, continuar,
                                            idResponsable);
}

// A cancelled import reports only the cancellation, whatever the counts. {guardadas 1, repetidas
// 3} reads "Se importó 1 marca. Se omitieron 3 que ya estaban registradas." Zero stored reads "Se
// importaron 0 …", and any kind other than Asistencia is worded as absences.
QString HojaCalculo::MensajeResultado(const Resultado& resultado, TipoHoja tipo) {
    const bool marcas = tipo == TipoHoja::Asistencia;
    const QString una = marcas ? QStringLiteral("marca") : QStringLiteral("ausencia");
    const QString varias = marcas ? QStringLiteral("marcas") : QStringLiteral("ausencias");
    if (resultado.cancelada)
        return QStringLiteral("Importación cancelada: no se guardó ninguna de las %1 de la hoja.").arg(varias);
    QString texto = resultado.guardadas == 1
                        ? QStringLiteral("Se importó 1 %1.").arg(una)
                        : QStringLiteral("Se importaron %1 %2.").arg(resultado.guardadas).arg(varias);
    if (resultado.repetidas == 1)
        texto += QStringLiteral(" Se omitió 1 que ya estaba registrada.");
    else if (resultado.repetidas > 1)
        texto += QStringLiteral(" Se omitieron %1 que ya estaban registradas.").arg(resultado.repetidas);
    return texto;
}
