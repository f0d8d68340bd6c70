#include "personnel/hojacalculo.h"

#include "core/udatos.h"
#include "platform/data/dataset.h"
#include "platform/db/database.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include <cmath>
#include <optional>

namespace {

// What goes wrong with one sheet row: the text names the line and column the operator looks at.
class ErrorFila : public std::runtime_error {
public:
    explicit ErrorFila(const QString& texto) : std::runtime_error(texto.toUtf8().toStdString()) {}
};

const QDate kEpocaSerial(1899, 12, 30);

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

// A code typed as a number in the sheet reads as the number's digits.
QString TextoCelda(const sheet::Cell& celda) {
    if (!celda.hasValue())
        return {};
    if (celda.value.typeId() == QMetaType::Double) {
        const double numero = celda.value.toDouble();
        if (numero == std::floor(numero) && std::fabs(numero) < 1e15)
            return QString::number(static_cast<qlonglong>(numero));
    }
    return celda.text().trimmed();
}

// "d/M/yyyy" in the order of the machine's short date format.
QString FormatoFechaConBarras() {
    const QString corto = QLocale().dateFormat(QLocale::ShortFormat);
    QStringList partes;
    for (QChar c : corto) {
        const QString parte = c == u'd'   ? QStringLiteral("d")
                              : c == u'M' ? QStringLiteral("M")
                              : c == u'y' ? QStringLiteral("yyyy")
                                          : QString();
        if (!parte.isEmpty() && !partes.contains(parte))
            partes << parte;
    }
    if (partes.size() != 3)
        return QStringLiteral("d/M/yyyy");
    return partes.join(u'/');
}

std::optional<QDate> FechaCelda(const sheet::Cell& celda) {
    const QVariant& v = celda.value;
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QDateTime:
        return v.toDateTime().date();
    case QMetaType::Double: {
        const double serial = v.toDouble();
        if (serial >= 1 && serial < 2958466)
            return kEpocaSerial.addDays(static_cast<qint64>(std::floor(serial)));
        return std::nullopt;
    }
    case QMetaType::QString: {
        const QString texto = v.toString().trimmed();
        const QString conBarras = FormatoFechaConBarras();
        const QString propio = QLocale().dateFormat(QLocale::ShortFormat);
        for (const QString& formato : {conBarras, propio, QStringLiteral("yyyy-MM-dd")}) {
            const QDate fecha = QDate::fromString(texto, formato);
            if (!fecha.isValid())
                continue;
            // Two-digit years are this century's, not the last one's.
            if (!formato.contains(QLatin1String("yyyy")) && fecha.year() < 2000)
                return fecha.addYears(100);
            return fecha;
        }
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<QTime> HoraCelda(const sheet::Cell& celda) {
    const QVariant& v = celda.value;
    switch (v.typeId()) {
    case QMetaType::QTime:
        return v.toTime();
    case QMetaType::QDateTime:
        return v.toDateTime().time();
    case QMetaType::Double: {
        const double fraccion = v.toDouble() - std::floor(v.toDouble());
        const auto segundos = static_cast<int>(std::lround(fraccion * 86400)) % 86400;
        return QTime(0, 0).addSecs(segundos);
    }
    case QMetaType::QString: {
        const QString texto = v.toString().trimmed();
        const QLocale local;
        for (const QString& formato :
             {QStringLiteral("H:mm:ss"), QStringLiteral("H:mm"), local.timeFormat(QLocale::LongFormat),
              local.timeFormat(QLocale::ShortFormat), QStringLiteral("h:mm:ss AP"),
              QStringLiteral("h:mm AP")}) {
            const QTime hora = local.toTime(texto, formato);
            if (hora.isValid())
                return hora;
        }
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

bool FilaEnBlanco(const sheet::Sheet& hoja, int fila, int columnas) {
    for (int c = 0; c < columnas; ++c)
        if (!TextoCelda(hoja.cell(fila, c)).isEmpty())
            return false;
    return true;
}

sheet::Sheet LeerHoja(const QString& archivo) {
    try {
        return sheet::readFirstSheet(archivo, HojaCalculo::FormatoDeArchivo(archivo));
    } catch (const sheet::Error& error) {
        throw ErrorHojaCalculo(error.message());
    }
}

QString Pregunta(const QString& error) {
    return QStringLiteral("Error de formato en ") + error +
           QStringLiteral(" ¿Desea continuar con la operación?");
}

// Looks the employee up by code in the importing transaction.
int IdEmpleado(db::Transaction& transaccion, const QString& codigo, int linea) {
    db::Statement buscar(transaccion,
                         QStringLiteral("SELECT ID_PERSONAL FROM PERSONAL WHERE COD_INTERNO = :codigo"));
    buscar.bind(QStringLiteral("codigo"), codigo);
    buscar.open();
    if (codigo.isEmpty() || !buscar.next() || buscar.isNull(0))
        throw ErrorFila(QStringLiteral("linea:%1, columna:1, código de empleado inexistente.").arg(linea));
    return buscar.value(0).toInt();
}

QDate FechaFila(const sheet::Cell& celda, int linea) {
    const auto fecha = FechaCelda(celda);
    if (!fecha)
        throw ErrorFila(QStringLiteral("linea:%1,columna:3, formato de fecha incorrecta.").arg(linea));
    try {
        TdmSueldos::ComprobarFechaRegistro(*fecha, QStringLiteral("\"Fecha\""));
    } catch (const data::ValidationError& e) {
        throw ErrorFila(QStringLiteral("linea:%1,columna:3, %2").arg(linea).arg(e.message()));
    }
    return *fecha;
}

bool Existe(db::Transaction& transaccion, const QString& sql,
            const std::vector<std::pair<QString, QVariant>>& valores) {
    db::Statement consulta(transaccion, sql);
    for (const auto& [nombre, valor] : valores)
        consulta.bind(nombre, valor);
    consulta.open();
    return consulta.next() && consulta.value(0).toInt() > 0;
}

int SiguienteClave(db::Transaction& transaccion, const QString& generador) {
    db::Statement consulta(transaccion,
                           QStringLiteral("SELECT NEXT VALUE FOR %1 FROM RDB$DATABASE").arg(generador));
    consulta.open();
    consulta.next();
    return consulta.value(0).toInt();
}

// Stores the sheet's data rows in one transaction, skipping blank ones; a row that fails asks
// whether to go on, and stopping keeps none of the rows. `guardar` returns false for a row that
// was already stored.
template <typename GuardarFila>
HojaCalculo::Resultado ImportarFilas(db::Connection& base, const QString& archivo, int columnas,
                                     const HojaCalculo::Continuar& continuar, GuardarFila guardar) {
    const sheet::Sheet hoja = LeerHoja(archivo);
    db::Transaction transaccion(base, TdmSueldos::OpcionesEscritura());
    HojaCalculo::Resultado resultado;
    for (int fila = HojaCalculo::kPrimeraFilaDatos; fila < hoja.rowCount(); ++fila) {
        if (FilaEnBlanco(hoja, fila, columnas))
            continue;
        QString error;
        try {
            // Lines are numbered as the spreadsheet shows them, from 1.
            if (guardar(transaccion, hoja, fila, fila + 1))
                ++resultado.guardadas;
            else
                ++resultado.repetidas;
            continue;
        } catch (const ErrorFila& e) {
            error = QString::fromUtf8(e.what());
        } catch (const db::Error& e) {
            error = QStringLiteral("linea:%1, %2").arg(fila + 1).arg(e.message());
        }
        if (!continuar(Pregunta(error))) {
            transaccion.rollback();
            return {0, 0, true};
        }
    }
    transaccion.commit();
    return resultado;
}

} // namespace

HojaCalculo::HojaCalculo(TdmSueldos& datos)
    : HojaCalculo(datos, datos.CarpetaPrograma() + QStringLiteral("/hojacalculo")) {}

HojaCalculo::HojaCalculo(TdmSueldos& datos, QString carpetaPlantillas)
    : datos_(datos), carpeta_(std::move(carpetaPlantillas)) {}

QString HojaCalculo::Plantilla(TipoHoja tipo, sheet::Format formato) const {
    return carpeta_ + u'/' + NombrePlantilla(tipo, formato);
}

sheet::Format HojaCalculo::FormatoDeArchivo(const QString& archivo) {
    const auto formato = sheet::formatOf(archivo);
    if (!formato)
        throw ErrorHojaCalculo(QStringLiteral("El archivo \"%1\" no es una hoja de cálculo .xls ni .ods.")
                                   .arg(QFileInfo(archivo).fileName()));
    return *formato;
}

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
    if (formato == sheet::Format::Xls && kPrimeraFilaDatos + total > sheet::kXlsMaxRows)
        throw ErrorHojaCalculo(
            QStringLiteral("La lista tiene %L1 filas y una hoja de Excel 97 (.xls) admite %L2. "
                           "Reduzca la lista con los filtros o exporte a Open Document (.ods).")
                .arg(total)
                .arg(sheet::kXlsMaxRows - kPrimeraFilaDatos));
    try {
        sheet::Sheet hoja = sheet::readFirstSheet(plantilla, formato);
        hoja.truncate(kPrimeraFilaDatos);
        hoja.reserveRows(kPrimeraFilaDatos + total);
        if (tipo == TipoHoja::Asistencia)
            for (int c = 0; c < 4; ++c)
                hoja.setFill(1, c, QColor(0x00, 0xFF, 0x00));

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
        const auto entero = [&](int fila, int col) {
            const QVariant v = valor(fila, col);
            return v.isValid() ? QVariant(static_cast<double>(v.toLongLong())) : QVariant();
        };
        for (int i = 0; i < total; ++i) {
            const int r = kPrimeraFilaDatos + i;
            hoja.setValue(r, 0, valor(i, codigo).toString());
            switch (tipo) {
            case TipoHoja::Asistencia: {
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
                hoja.setValue(r, 2, valor(i, inicio));
                hoja.setValue(r, 3, valor(i, final));
                hoja.setValue(r, 4, entero(i, dias));
                hoja.setValue(r, 5, entero(i, restantes));
                break;
            }
            if (progreso && (i % 1000 == 999))
                progreso(i + 1, total);
        }
        sheet::write(archivo, hoja, formato);
        if (progreso)
            progreso(total, total);
    } catch (const sheet::Error& error) {
        throw ErrorHojaCalculo(error.message());
    }
}

HojaCalculo::Resultado HojaCalculo::ImportarMarcas(const QString& archivo, const EstadoMarca& estado,
                                                   const Continuar& continuar) {
    return ImportarFilas(
        datos_.ibDbSueldos, archivo, 4, continuar,
        [&](db::Transaction& transaccion, const sheet::Sheet& hoja, int fila, int linea) {
            const int idPersonal = IdEmpleado(transaccion, TextoCelda(hoja.cell(fila, 0)), linea);
            const QString textoTipo = TextoCelda(hoja.cell(fila, 1)).toUpper();
            const int tipo = textoTipo == QLatin1String("ENTRADA")  ? 1
                             : textoTipo == QLatin1String("SALIDA") ? 2
                                                                    : 0;
            if (tipo == 0)
                throw ErrorFila(QStringLiteral("linea:%1, columna:2.").arg(linea));
            const QDate fecha = FechaFila(hoja.cell(fila, 2), linea);
            const auto hora = HoraCelda(hoja.cell(fila, 3));
            if (!hora)
                throw ErrorFila(QStringLiteral("linea:%1,columna:4, formato de hora incorrecto.").arg(linea));
            if (Existe(transaccion,
                       QStringLiteral(
                           "SELECT COUNT(*) FROM ASISTENCIA WHERE ID_PERSONAL = :id AND FECHA = :fecha "
                           "AND HORA_MARCA = :hora AND TIPO_MARCA = :tipo"),
                       {{QStringLiteral("id"), idPersonal},
                        {QStringLiteral("fecha"), fecha},
                        {QStringLiteral("hora"), *hora},
                        {QStringLiteral("tipo"), tipo}})) {
                return false;
            }
            db::Statement insertar(transaccion, QStringLiteral("INSERT INTO ASISTENCIA(\n"
                                                               "ID_PERSONAL,FECHA,TIPO_MARCA,\n"
                                                               "HORA_MARCA,ESTADO_MARCACION)\n"
                                                               "VALUES(\n"
                                                               ":ID_PERSONAL,:FECHA,:TIPO_MARCA,\n"
                                                               ":HORA_MARCA,:ESTADO_MARCACION)"));
            insertar.bind(QStringLiteral("ID_PERSONAL"), idPersonal);
            insertar.bind(QStringLiteral("FECHA"), fecha);
            insertar.bind(QStringLiteral("TIPO_MARCA"), tipo);
            insertar.bind(QStringLiteral("HORA_MARCA"), *hora);
            insertar.bind(QStringLiteral("ESTADO_MARCACION"), estado(idPersonal, tipo, fecha, *hora));
            insertar.execute();
            return true;
        });
}

HojaCalculo::Resultado HojaCalculo::ImportarAusencias(const QString& archivo, int idResponsable,
                                                      const Continuar& continuar) {
    return ImportarFilas(
        datos_.ibDbSueldos, archivo, 4, continuar,
        [&](db::Transaction& transaccion, const sheet::Sheet& hoja, int fila, int linea) {
            const int idPersonal = IdEmpleado(transaccion, TextoCelda(hoja.cell(fila, 0)), linea);
            const QDate fecha = FechaFila(hoja.cell(fila, 2), linea);
            const QString justificacion = TextoCelda(hoja.cell(fila, 3));
            if (!justificacion.isEmpty() && idResponsable <= 0)
                throw ErrorFila(
                    QStringLiteral("linea:%1, columna:4, falta el responsable de la justificación.")
                        .arg(linea));
            if (Existe(transaccion,
                       QStringLiteral(
                           "SELECT COUNT(*) FROM AUSENCIAS WHERE ID_PERSONAL = :id AND FECHA = :fecha"),
                       {{QStringLiteral("id"), idPersonal}, {QStringLiteral("fecha"), fecha}})) {
                return false;
            }
            const int idAusencia = SiguienteClave(transaccion, QStringLiteral("GEN_AUSENCIAS_ID"));
            db::Statement insertar(transaccion,
                                   QStringLiteral("insert into ausencias(ID_AUSENCIA, ID_PERSONAL, FECHA, "
                                                  "JUSTIFICADA)\nvalues(:id, :idper, :fecha, :just)"));
            insertar.bind(QStringLiteral("id"), idAusencia);
            insertar.bind(QStringLiteral("idper"), idPersonal);
            insertar.bind(QStringLiteral("fecha"), fecha);
            insertar.bind(QStringLiteral("just"),
                          justificacion.isEmpty() ? QStringLiteral("N") : QStringLiteral("S"));
            insertar.execute();
            if (!justificacion.isEmpty()) {
                db::Statement justificar(
                    transaccion, QStringLiteral("insert into JUSTIFI_AUSEN(ID_JUSTIFI_AUSEN, ID_AUSENCIA, "
                                                "COMENTARIOS, ID_PERSONAL_JUSTIFI)\n"
                                                "values(:id, :ausencia, :comentarios, :responsable)"));
                justificar.bind(QStringLiteral("id"),
                                SiguienteClave(transaccion, QStringLiteral("GEN_JUSTIFI_AUSEN_ID")));
                justificar.bind(QStringLiteral("ausencia"), idAusencia);
                justificar.bind(QStringLiteral("comentarios"), justificacion);
                justificar.bind(QStringLiteral("responsable"), idResponsable);
                justificar.execute();
            }
            return true;
        });
}

QString HojaCalculo::MensajeResultado(const Resultado& resultado, TipoHoja tipo) {
    const QString cosas =
        tipo == TipoHoja::Asistencia ? QStringLiteral("marcas") : QStringLiteral("ausencias");
    if (resultado.cancelada)
        return QStringLiteral("Importación cancelada: no se guardó ninguna de las %1 de la hoja.").arg(cosas);
    QString texto = QStringLiteral("Se importaron %1 %2.").arg(resultado.guardadas).arg(cosas);
    if (resultado.repetidas > 0)
        texto += QStringLiteral(" Se omitieron %1 que ya estaban registradas.").arg(resultado.repetidas);
    return texto;
}
