#include "personnel/importacionreloj.h"

#include "core/udatos.h"
#include "personnel/marcasreglas.h"
#include "platform/data/displayformat.h"

#include <QLocale>

#include <algorithm>

namespace reloj {

namespace {

// The refused lines listed in the closing message; the rest are counted.
constexpr int kLineasMostradas = 20;

QString sinBlancosFinales(const QString& texto) {
    qsizetype fin = texto.size();
    while (fin > 0 && texto.at(fin - 1).isSpace())
        --fin;
    return texto.left(fin);
}

// "dd/mm/yyyy" as an operator writes it, in Qt's letters.
QString formatoFechaQt(const QString& formato) {
    QString qt;
    for (const QChar c : formato) {
        if (c == QLatin1Char('m') || c == QLatin1Char('M'))
            qt += QLatin1Char('M');
        else if (c == QLatin1Char('D'))
            qt += QLatin1Char('d');
        else if (c == QLatin1Char('Y'))
            qt += QLatin1Char('y');
        else
            qt += c;
    }
    return qt;
}

// The machine's short format read leniently: day and month with one or two digits.
QString formatoFechaFlexible(const QString& formato) {
    QString qt;
    for (qsizetype i = 0; i < formato.size();) {
        qsizetype n = 1;
        while (i + n < formato.size() && formato.at(i + n) == formato.at(i))
            ++n;
        const bool diaOMes = formato.at(i) == QLatin1Char('d') || formato.at(i) == QLatin1Char('M');
        qt += diaOMes && n == 2 ? formato.mid(i, 1) : formato.mid(i, n);
        i += n;
    }
    return qt;
}

QString formatoHoraQt(const QString& formato) {
    if (formato.contains(QLatin1String("ap"), Qt::CaseInsensitive))
        return formato;
    QString qt = formato;
    return qt.replace(QLatin1Char('h'), QLatin1Char('H'));
}

} // namespace

std::optional<ConfiguracionReloj> LeerConfiguracion(db::Transaction& lectura) {
    db::Statement consulta(lectura, QStringLiteral("select first 1 * from CONF_CSV order by ID_CONF_CSV"));
    consulta.open();
    if (!consulta.next())
        return std::nullopt;
    const auto texto = [&](const char* columna) { return consulta.value(QLatin1String(columna)).toString(); };
    const auto numero = [&](const char* columna) { return consulta.value(QLatin1String(columna)).toInt(); };
    ConfiguracionReloj c;
    c.formatoArchivo = numero("FORMATO_ARCHIVO");
    c.separador = texto("CARACTER_SEPARADOR");
    c.quitarComillas = texto("ENCIERRA_COMILLAS") == QLatin1String("S");
    c.pCodigo = numero("P_COD_EMPLEADO");
    c.pFecha = numero("P_FECHA_MARCACION");
    c.pHora = numero("P_HORA_MARCACION");
    c.pTipo = numero("P_TIPO_MARCACION");
    c.tCodigo = numero("T_COD_EMPLEADO");
    c.tFecha = numero("T_FECHA_MARCACION");
    c.tHora = numero("T_HORA_MARCACION");
    c.tTipo = numero("T_TIPO_MARCACION");
    c.valorEntrada = texto("VALOR_MARC_ENTRADA");
    c.valorSalida = texto("VALOR_MARC_SALIDA");
    if (consulta.columnIndex(QStringLiteral("FORMATO_FECHA")) >= 0) {
        c.formatoFecha = texto("FORMATO_FECHA").trimmed();
        c.formatoHora = texto("FORMATO_HORA").trimmed();
    }
    return c;
}

std::optional<QDate> LeerFecha(const QString& texto, const QString& formato) {
    QStringList formatos;
    if (formato.isEmpty())
        formatos << data::shortDateFormat() << formatoFechaFlexible(data::shortDateFormat());
    else
        formatos << formatoFechaQt(formato);
    // The date may be followed by a time: try the whole text, then shorter and shorter heads.
    const QString limpio = texto.trimmed();
    for (qsizetype fin = limpio.size(); fin > 0; fin = limpio.lastIndexOf(QLatin1Char(' '), fin - 1)) {
        for (const QString& f : formatos) {
            QDate fecha = QDate::fromString(limpio.left(fin).trimmed(), f);
            if (!fecha.isValid())
                continue;
            if (!f.contains(QLatin1String("yyyy")) && fecha.year() < 1950)
                fecha = fecha.addYears(100);
            return fecha;
        }
    }
    return std::nullopt;
}

std::optional<QTime> LeerHora(const QString& texto, const QString& formato) {
    QStringList formatos;
    if (!formato.isEmpty()) {
        formatos << formatoHoraQt(formato);
    } else {
        const QString s = data::timeSeparator();
        formatos << QStringLiteral("H%1m%1s").arg(s) << QStringLiteral("H%1m").arg(s)
                 << QStringLiteral("h%1m%1s AP").arg(s) << QStringLiteral("h%1m AP").arg(s);
    }
    // A date before the time contributes nothing here: try the whole text, then shorter tails.
    const QString limpio = texto.trimmed();
    for (qsizetype inicio = 0; inicio >= 0; inicio = limpio.indexOf(QLatin1Char(' '), inicio + 1)) {
        const QString parte = limpio.mid(inicio).trimmed();
        for (const QString& f : formatos) {
            const QTime hora = QTime::fromString(parte, f);
            if (hora.isValid())
                return hora;
        }
    }
    return std::nullopt;
}

QString ResultadoImportacion::Resumen() const {
    QString texto = QStringLiteral("Importación finalizada.\nMarcas importadas: %1.\n"
                                   "Marcas ya registradas omitidas: %2.\nLíneas rechazadas: %3.")
                        .arg(importadas)
                        .arg(repetidas)
                        .arg(rechazadas.size());
    if (!rechazadas.isEmpty())
        texto += QLatin1Char('\n');
    for (qsizetype i = 0; i < rechazadas.size() && i < kLineasMostradas; ++i)
        texto += QStringLiteral("\nLínea %1: %2").arg(rechazadas.at(i).linea).arg(rechazadas.at(i).motivo);
    if (rechazadas.size() > kLineasMostradas)
        texto += QStringLiteral("\n... y %1 líneas más.").arg(rechazadas.size() - kLineasMostradas);
    return texto;
}

int TraerIdPersonal(db::Transaction& lectura, int idEmpresa, const QString& codigo) {
    const QVariant id = db::queryValue(lectura,
                                       QStringLiteral("select first 1 ID_PERSONAL from PERSONAL where ID_EMPRESA = "
                                                      ":empresa and COD_INTERNO = :codigo order by ID_PERSONAL"),
                                       {{QStringLiteral("empresa"), idEmpresa},
                                        {QStringLiteral("codigo"), sinBlancosFinales(codigo)}});
    return id.isNull() ? 0 : id.toInt();
}

bool ExisteCodigoEmpleado(db::Transaction& lectura, int idEmpresa, const QString& codigo) {
    return TraerIdPersonal(lectura, idEmpresa, codigo) != 0;
}

TImportadorReloj::TImportadorReloj(db::Connection& conexion, const db::TransactionOptions& opciones, int idEmpresa)
    : conexion_(conexion), opciones_(opciones), idEmpresa_(idEmpresa) {}

ResultadoImportacion TImportadorReloj::ImportarArchivo(const QString& archivo,
                                                       const ConfiguracionReloj& configuracion) {
    if (configuracion.formatoArchivo == kFormatoB)
        return ProcesarArchivoFormatoB(archivo);
    if (configuracion.separador.isEmpty())
        return ProcesarArchivoPlano(archivo, configuracion);
    return ProcesarArchivoCSV(archivo, configuracion);
}

void TImportadorReloj::leerCampos(Lectura& lectura, int linea, const QString& codigo, const QString& fecha,
                                  const QString& hora, const QString& tipo, const ConfiguracionReloj& c) {
    const auto rechazar = [&](const QString& motivo) { lectura.rechazadas.append({linea, motivo}); };
    const std::optional<QDate> dia = LeerFecha(fecha, c.formatoFecha);
    if (!dia) {
        rechazar(QStringLiteral("fecha no válida \"%1\"").arg(fecha.trimmed()));
        return;
    }
    const std::optional<QTime> momento = LeerHora(hora, c.formatoHora);
    if (!momento) {
        rechazar(QStringLiteral("hora no válida \"%1\"").arg(hora.trimmed()));
        return;
    }
    int tipoMarca = 0;
    if (tipo == c.valorEntrada)
        tipoMarca = marcas::kEntrada;
    else if (tipo == c.valorSalida)
        tipoMarca = marcas::kSalida;
    else {
        rechazar(QStringLiteral("Tipo de Marca no permitido o invalido \"%1\"").arg(tipo));
        return;
    }
    lectura.marcas.append({linea, codigo.trimmed(), *dia, *momento, tipoMarca});
}

ResultadoImportacion TImportadorReloj::ProcesarArchivoCSV(const QString& archivo, const ConfiguracionReloj& c) {
    THojaCSV hoja(archivo, c.quitarComillas, c.separador);
    Lectura lectura;
    const int mayor = std::max({c.pCodigo, c.pFecha, c.pHora, c.pTipo});
    const bool columnasValidas = std::min({c.pCodigo, c.pFecha, c.pHora, c.pTipo}) >= 1;
    for (hoja.Primero(); !hoja.FinArchivo(); hoja.Siguiente()) {
        const FilaArchivo& fila = hoja.FilaActual();
        if (!columnasValidas || fila.campos.size() < mayor) {
            lectura.rechazadas.append({fila.linea, QStringLiteral("faltan columnas (tiene %1, se esperan %2)")
                                                       .arg(fila.campos.size())
                                                       .arg(mayor)});
            continue;
        }
        const auto campo = [&](int columna) { return fila.campos.at(columna - 1); };
        leerCampos(lectura, fila.linea, campo(c.pCodigo), campo(c.pFecha), campo(c.pHora), campo(c.pTipo), c);
    }
    return guardar(std::move(lectura));
}

ResultadoImportacion TImportadorReloj::ProcesarArchivoPlano(const QString& archivo, const ConfiguracionReloj& c) {
    Lectura lectura;
    for (const FilaArchivo& fila : LeerLineas(archivo)) {
        const QString& linea = fila.campos.value(0);
        const auto corte = [&](int posicion, int largo) {
            return posicion < 1 || largo < 1 ? QString() : linea.mid(posicion - 1, largo);
        };
        const QString codigo = corte(c.pCodigo, c.tCodigo);
        const QString fecha = corte(c.pFecha, c.tFecha);
        const QString hora = corte(c.pHora, c.tHora);
        const QString tipo = corte(c.pTipo, c.tTipo);
        if (codigo.isEmpty() || fecha.isEmpty() || hora.isEmpty() || tipo.isEmpty()) {
            lectura.rechazadas.append({fila.linea, QStringLiteral("línea incompleta (%1 caracteres)").arg(linea.size())});
            continue;
        }
        leerCampos(lectura, fila.linea, codigo, fecha, hora, tipo, c);
    }
    return guardar(std::move(lectura));
}

ResultadoImportacion TImportadorReloj::ProcesarArchivoFormatoB(const QString& archivo) {
    TInterpreterFormato interprete(archivo, 0);
    Lectura lectura;
    for (interprete.Primero(); !interprete.FinArchivo(); interprete.Siguiente()) {
        const FilaArchivo& fila = interprete.FilaActual();
        if (fila.campos.size() < 3) {
            lectura.rechazadas.append({fila.linea, QStringLiteral("faltan campos (tiene %1, se esperan al menos 3)")
                                                       .arg(fila.campos.size())});
            continue;
        }
        const QDate fecha = QDate::fromString(fila.campos.at(2), QStringLiteral("dd/MM/yyyy"));
        if (!fecha.isValid()) {
            lectura.rechazadas.append({fila.linea, QStringLiteral("fecha no válida \"%1\"").arg(fila.campos.at(2))});
            continue;
        }
        // Punches alternate entry and exit; the first field that is no punch (a note) ends them.
        int tipo = marcas::kEntrada;
        for (qsizetype i = 3; i < fila.campos.size(); ++i) {
            const QString& campo = fila.campos.at(i);
            const QTime hora = QTime::fromString(campo, QStringLiteral("HH:mm:ss"));
            if (!hora.isValid()) {
                if (campo.size() == 5 && campo.endsWith(QLatin1Char('N')))
                    lectura.rechazadas.append({fila.linea, QStringLiteral("marca no válida \"%1\"").arg(campo)});
                break;
            }
            lectura.marcas.append({fila.linea, fila.campos.at(0).trimmed(), fecha, hora, tipo});
            tipo = tipo == marcas::kEntrada ? marcas::kSalida : marcas::kEntrada;
        }
    }
    return guardar(std::move(lectura));
}

ResultadoImportacion TImportadorReloj::guardar(Lectura lectura) {
    ResultadoImportacion resultado;
    db::Transaction transaccion(conexion_, opciones_);

    QHash<QString, int> empleados;
    {
        db::Statement consulta(transaccion, QStringLiteral("select COD_INTERNO, ID_PERSONAL from PERSONAL "
                                                           "where ID_EMPRESA = :empresa order by ID_PERSONAL desc"));
        consulta.bind(QStringLiteral("empresa"), idEmpresa_);
        consulta.open();
        // Read from the highest key down, so the lowest key of a repeated code stays.
        while (consulta.next())
            empleados.insert(sinBlancosFinales(consulta.value(0).toString()), consulta.value(1).toInt());
    }

    QDate desde, hasta;
    for (const MarcaLeida& m : lectura.marcas) {
        if (!desde.isValid() || m.fecha < desde)
            desde = m.fecha;
        if (!hasta.isValid() || m.fecha > hasta)
            hasta = m.fecha;
    }
    marcas::TRegistroMarcas registro(transaccion);
    if (desde.isValid())
        registro.PrecargarMarcas(desde, hasta);

    for (const MarcaLeida& m : lectura.marcas) {
        const int idPersonal = empleados.value(sinBlancosFinales(m.codigo));
        if (idPersonal == 0) {
            lectura.rechazadas.append({m.linea, QStringLiteral("código de empleado desconocido \"%1\"").arg(m.codigo)});
            continue;
        }
        if (m.fecha < TdmSueldos::PrimeraFechaRegistro() || m.fecha > TdmSueldos::UltimaFechaRegistro()) {
            lectura.rechazadas.append(
                {m.linea,
                 QStringLiteral("fecha %1 fuera del rango del %2 al %3")
                     .arg(m.fecha.toString(QStringLiteral("dd/MM/yyyy")),
                          TdmSueldos::PrimeraFechaRegistro().toString(QStringLiteral("dd/MM/yyyy")),
                          TdmSueldos::UltimaFechaRegistro().toString(QStringLiteral("dd/MM/yyyy")))});
            continue;
        }
        if (registro.AgregarMarca({idPersonal, m.fecha, m.hora, m.tipo}))
            ++resultado.importadas;
        else
            ++resultado.repetidas;
    }
    transaccion.commit();

    std::stable_sort(lectura.rechazadas.begin(), lectura.rechazadas.end(),
                     [](const LineaRechazada& a, const LineaRechazada& b) { return a.linea < b.linea; });
    resultado.rechazadas = std::move(lectura.rechazadas);
    return resultado;
}

} // namespace reloj
