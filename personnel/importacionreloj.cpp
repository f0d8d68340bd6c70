/*
 * Imports clock marks from three kinds of file, each file in one transaction. ImportarArchivo
 * picks the reader from the layout that LeerConfiguracion reads out of CONF_CSV: the B format,
 * fixed-width lines when no separator is set, or separated fields otherwise. Each reader walks its
 * rows, reports progress through Guardado::Avanzar and hands fields or marks to Guardado. Guardado
 * parses dates and times with remembered results, resolves the type and looks the code up among
 * the company's employees before passing the mark to the marks writer. Bad lines are counted, not
 * thrown, and the first twenty are listed. Terminar stores what is pending and commits; a cancel
 * at any progress report rolls the whole file back.
 */
#include "personnel/importacionreloj.h"

#include "core/udatos.h"
#include "personnel/importaciones.h"
#include "personnel/marcasreglas.h"
#include "platform/data/displayformat.h"

#include <QHash>

#include <algorithm>

namespace reloj {

namespace {

// The refused lines listed in the closing message; the rest are counted.
constexpr int kLineasMostradas = 20;
// Lines between two reports of progress.
constexpr int kLineasPorAvance = 1024;
// Distinct date and time texts remembered; clock files repeat the same few again and again.
constexpr qsizetype kTextosRecordados = 1 << 16;

// Only trailing whitespace goes; leading blanks stay part of the code.
QString sinBlancosFinales(const QString& texto) {
    qsizetype fin = texto.size();
    while (fin > 0 && texto.at(fin - 1).isSpace())
        --fin;
    return texto.left(fin);
}

// "dd/mm/yyyy" as an operator writes it, in Qt's letters.
QString formatoFechaQt(const QString& formato) {
    // "DD/mm/YYYY" becomes "dd/MM/yyyy". Lowercase m is taken as the month, since a date has no
    // minutes; any other letter passes through unchanged.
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
    // Each run of the same letter is handled as one unit, so "dd/MM/yyyy" becomes "d/M/yyyy",
    // which Qt reads with one or two digits. Runs of any other length, such as "MMM" or "yyyy",
    // are kept as they are.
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
    // A format with AM/PM keeps its lowercase h; every other format gets Qt's 24-hour letter H.
    if (formato.contains(QLatin1String("ap"), Qt::CaseInsensitive))
        return formato;
    QString qt = formato;
    return qt.replace(QLatin1Char('h'), QLatin1Char('H'));
}

} // namespace

std::optional<ConfiguracionReloj> LeerConfiguracion(db::Transaction& lectura) {
    // Only the row with the lowest key is used; with no rows there is no configuration.
    db::Statement consulta(lectura, QStringLiteral("select first 1 * from CONF_CSV order by ID_CONF_CSV"));
    consulta.open();
    if (!consulta.next())
        return std::nullopt;
    const auto texto = [&](const char* columna) { return consulta.value(QLatin1String(columna)).toString(); };
    const auto numero = [&](const char* columna) { return consulta.value(QLatin1String(columna)).toInt(); };
    ConfiguracionReloj c;
    c.formatoArchivo = numero("FORMATO_ARCHIVO");
    c.separador = texto("CARACTER_SEPARADOR");
    // Only an exact "S" turns quote removal on.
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
    // The table may lack the format columns; when it does, they are not read.
    if (consulta.columnIndex(QStringLiteral("FORMATO_FECHA")) >= 0) {
        c.formatoFecha = texto("FORMATO_FECHA").trimmed();
        c.formatoHora = texto("FORMATO_HORA").trimmed();
    }
    return c;
}

namespace {

QStringList formatosFecha(const QString& formato) {
    if (formato.isEmpty())
        return {data::shortDateFormat(), formatoFechaFlexible(data::shortDateFormat())};
    return {formatoFechaQt(formato)};
}

QStringList formatosHora(const QString& formato) {
    if (!formato.isEmpty())
        return {formatoHoraQt(formato)};
    const QString s = data::timeSeparator();
    // Tried in order. With ":" as the separator: "H:m:s", "H:m", "h:m:s AP", "h:m AP".
    return {QStringLiteral("H%1m%1s").arg(s), QStringLiteral("H%1m").arg(s),
            QStringLiteral("h%1m%1s AP").arg(s), QStringLiteral("h%1m AP").arg(s)};
}

// No date or time format writes a longer text, names of days and months included. Only heads and
// tails of the field this long are tried, so a field of a million blanks costs one pass, not one
// pass per blank.
constexpr qsizetype kLargoMaximoFechaHora = 64;

std::optional<QDate> leerFecha(const QString& texto, const QStringList& formatos) {
    // The date may be followed by a time: try the whole text, then shorter and shorter heads.
    const QString limpio = texto.trimmed();
    // One character more than the limit is kept, so a whole text longer than the limit is detected
    // and skipped rather than read cut off.
    const QStringView cabeza = QStringView(limpio).left(kLargoMaximoFechaHora + 1);
    // Each pass ends the head at the previous space: "05/03/2024 08:15" is tried whole, then as
    // "05/03/2024". The loop ends when no space is left.
    for (qsizetype fin = cabeza.size(); fin > 0; fin = cabeza.lastIndexOf(QLatin1Char(' '), fin - 1)) {
        const QString parte = cabeza.left(fin).trimmed().toString();
        if (parte.size() > kLargoMaximoFechaHora)
            continue;
        for (const QString& f : formatos) {
            QDate fecha = QDate::fromString(parte, f);
            if (!fecha.isValid())
                continue;
            // Qt reads a two-digit year into the 1900s, so years before 1950 are moved a century
            // on: "05/03/24" gives 2024, and "05/03/85" gives 1985.
            if (!f.contains(QLatin1String("yyyy")) && fecha.year() < 1950)
                fecha = fecha.addYears(100);
            return fecha;
        }
    }
    return std::nullopt;
}

std::optional<QTime> leerHora(const QString& texto, const QStringList& formatos) {
    // A date before the time contributes nothing here: try the whole text, then shorter tails.
    const QString limpio = texto.trimmed();
    const QStringView cola = QStringView(limpio).right(kLargoMaximoFechaHora + 1);
    // Each pass starts the tail after the next space: "05/03/2024 08:15" is tried whole, then as
    // "08:15".
    for (qsizetype inicio = 0; inicio >= 0; inicio = cola.indexOf(QLatin1Char(' '), inicio + 1)) {
        const QString parte = cola.mid(inicio).trimmed().toString();
        if (parte.size() > kLargoMaximoFechaHora)
            continue;
        for (const QString& f : formatos) {
            const QTime hora = QTime::fromString(parte, f);
            if (hora.isValid())
                return hora;
        }
    }
    return std::nullopt;
}

// The dates and times of one file, read in the layout's formats. Reading a text by its format is
// slow next to storing a mark, and a clock file repeats the same dates and times all along, so
// each distinct text is read once.
class LectorFechaHora {
public:
    explicit LectorFechaHora(const ConfiguracionReloj& c)
        : formatosFecha_(formatosFecha(c.formatoFecha)), formatosHora_(formatosHora(c.formatoHora)) {}

    std::optional<QDate> Fecha(const QString& texto) {
        return recordado(fechas_, texto, [this](const QString& t) { return leerFecha(t, formatosFecha_); });
    }
    std::optional<QTime> Hora(const QString& texto) {
        return recordado(horas_, texto, [this](const QString& t) { return leerHora(t, formatosHora_); });
    }

private:
    template <typename T, typename Leer>
    static std::optional<T> recordado(QHash<QString, std::optional<T>>& recuerdos, const QString& texto,
                                      Leer leer) {
        const auto visto = recuerdos.constFind(texto);
        // Failed reads are remembered too, so a repeated bad text is not parsed again.
        if (visto != recuerdos.constEnd())
            return *visto;
        // When the memory is full it is emptied whole, which caps each kind at 65,536 texts.
        if (recuerdos.size() >= kTextosRecordados)
            recuerdos.clear();
        const std::optional<T> valor = leer(texto);
        recuerdos.insert(texto, valor);
        return valor;
    }

    QStringList formatosFecha_;
    QStringList formatosHora_;
    QHash<QString, std::optional<QDate>> fechas_;
    QHash<QString, std::optional<QTime>> horas_;
};

} // namespace

// Unlike LectorFechaHora, these build the list of formats on every call and remember nothing.
std::optional<QDate> LeerFecha(const QString& texto, const QString& formato) {
    return leerFecha(texto, formatosFecha(formato));
}

std::optional<QTime> LeerHora(const QString& texto, const QString& formato) {
    return leerHora(texto, formatosHora(formato));
}

QString ResultadoImportacion::Resumen() const {
    if (cancelada)
        return QStringLiteral("Importación cancelada: no se guardó ninguna marca del archivo.");
    QString texto = QStringLiteral("Importación finalizada.\nMarcas importadas: %1.\n"
                                   "Marcas ya registradas omitidas: %2.\nLíneas rechazadas: %3.")
                        .arg(importadas)
                        .arg(repetidas)
                        .arg(lineasRechazadas);
    // A blank line separates the counts from the listed lines.
    if (!rechazadas.isEmpty())
        texto += QLatin1Char('\n');
    for (const LineaRechazada& rechazada : rechazadas)
        texto += QStringLiteral("\nLínea %1: %2").arg(rechazada.linea).arg(rechazada.motivo);
    // With 25 refused lines, 20 are listed, followed by "... y 5 líneas más."
    if (lineasRechazadas > rechazadas.size())
        texto += QStringLiteral("\n... y %1 líneas más.").arg(lineasRechazadas - rechazadas.size());
    return texto;
}

// Runs one query per call, unlike TCodigosEmpresa. When the company has several employees with the
// code, the lowest key is returned; when it has none, 0.
int TraerIdPersonal(db::Transaction& lectura, int idEmpresa, const QString& codigo) {
    const QVariant id = db::queryValue(
        lectura,
        QStringLiteral("select first 1 ID_PERSONAL from PERSONAL where ID_EMPRESA = "
                       ":empresa and COD_INTERNO = :codigo order by ID_PERSONAL"),
        {{QStringLiteral("empresa"), idEmpresa}, {QStringLiteral("codigo"), sinBlancosFinales(codigo)}});
    return id.isNull() ? 0 : id.toInt();
}

bool ExisteCodigoEmpleado(db::Transaction& lectura, int idEmpresa, const QString& codigo) {
    return TraerIdPersonal(lectura, idEmpresa, codigo) != 0;
}

// One file's import: its transaction, the company's codes, the writer of its marks, and what is
// counted for the closing message.
class TImportadorReloj::Guardado {
public:
    // The members are declared in this order, so the transaction exists before the code lookup and
    // the writer use it. The codes are therefore read inside the import's own transaction.
    Guardado(TImportadorReloj& importador, const ConfiguracionReloj& configuracion)
        : configuracion_(configuracion), transaccion_(importador.conexion_, importador.opciones_),
          codigos_(transaccion_, importador.idEmpresa_), registro_(transaccion_), fechas_(configuracion),
          progreso_(importador.progreso_) {
        registro_.AgruparInserciones();
    }

    void Rechazar(int linea, const QString& motivo) {
        // Every refusal is counted, but only the first 20 keep their line and reason.
        if (resultado_.rechazadas.size() < kLineasMostradas)
            resultado_.rechazadas.append({linea, motivo});
        ++resultado_.lineasRechazadas;
    }

    // A line's four fields as the layout reads them.
    void Campos(int linea, const QString& codigo, const QString& fecha, const QString& hora,
                const QString& tipo) {
        const std::optional<QDate> dia = fechas_.Fecha(fecha);
        if (!dia) {
            Rechazar(linea, QStringLiteral("fecha no válida %1").arg(CitarValor(fecha.trimmed())));
            return;
        }
        const std::optional<QTime> momento = fechas_.Hora(hora);
        if (!momento) {
            Rechazar(linea, QStringLiteral("hora no válida %1").arg(CitarValor(hora.trimmed())));
            return;
        }
        // Blanks and tabs around the type mean no more than around the code, the date or the time.
        const QStringView tipoLeido = QStringView(tipo).trimmed();
        int tipoMarca = 0;
        // Both sides are trimmed before comparing. Entry is checked first, so if the two
        // configured values are equal, every such mark is an entry.
        if (tipoLeido == QStringView(configuracion_.valorEntrada).trimmed())
            tipoMarca = marcas::kEntrada;
        else if (tipoLeido == QStringView(configuracion_.valorSalida).trimmed())
            tipoMarca = marcas::kSalida;
        else {
            Rechazar(linea, QStringLiteral("Tipo de Marca no permitido o invalido %1")
                                .arg(CitarValor(tipoLeido.toString())));
            return;
        }
        // The code is trimmed on both sides here, while the lookup itself only ignores trailing
        // blanks.
        Marca(linea, codigo.trimmed(), *dia, *momento, tipoMarca);
    }

    void Marca(int linea, const QString& codigo, const QDate& fecha, const QTime& hora, int tipo) {
        const int idPersonal = codigos_.IdPersonal(codigo);
        if (idPersonal == 0) {
            Rechazar(linea, QStringLiteral("código de empleado desconocido %1").arg(CitarValor(codigo)));
            return;
        }
        // The writer would refuse it too, ending the whole file: here it is one refused line.
        try {
            TdmSueldos::ComprobarFechaRegistro(fecha, QStringLiteral("\"Fecha\""));
        } catch (const data::ValidationError& e) {
            Rechazar(linea, e.message());
            return;
        }
        // A false return from the writer is counted as a mark already stored.
        if (registro_.AgregarMarca({idPersonal, fecha, hora, tipo}))
            ++resultado_.importadas;
        else
            ++resultado_.repetidas;
    }

    // After every line; false once the operator cancels.
    bool Avanzar(const AvanceImportacion& avance) {
        // Progress is reported once every 1024 lines; without a callback, the import never cancels
        // here.
        if (++lineas_ % kLineasPorAvance != 0 || !progreso_)
            return true;
        return progreso_(avance);
    }

    // Commits, unless the operator cancels at the very end.
    ResultadoImportacion Terminar(AvanceImportacion avance) {
        // The final report shows everything as read; a false answer here still cancels the whole
        // file.
        avance.leidos = avance.total;
        if (progreso_ && !progreso_(avance))
            return Cancelar();
        registro_.GuardarPendientes();
        transaccion_.commit();
        return resultado_;
    }

    ResultadoImportacion Cancelar() {
        // Everything stored for this file is undone, and the counts come back as zero.
        transaccion_.rollback();
        ResultadoImportacion cancelada;
        cancelada.cancelada = true;
        return cancelada;
    }

private:
    // Held by reference, so the configuration must outlive the Guardado. ProcesarArchivoFormatoB
    // passes a local that lives for the whole loop.
    const ConfiguracionReloj& configuracion_;
    db::Transaction transaccion_;
    TCodigosEmpresa codigos_;
    marcas::TRegistroMarcas registro_;
    LectorFechaHora fechas_;
    const Progreso& progreso_;
    ResultadoImportacion resultado_;
    qint64 lineas_ = 0;
};

TImportadorReloj::TImportadorReloj(db::Connection& conexion, const db::TransactionOptions& opciones,
                                   int idEmpresa)
    : conexion_(conexion), opciones_(opciones), idEmpresa_(idEmpresa) {}

ResultadoImportacion TImportadorReloj::ImportarArchivo(const QString& archivo,
                                                       const ConfiguracionReloj& configuracion) {
    // The B format is chosen whatever the separator says.
    if (configuracion.formatoArchivo == kFormatoB)
        return ProcesarArchivoFormatoB(archivo);
    if (configuracion.separador.isEmpty())
        return ProcesarArchivoPlano(archivo, configuracion);
    return ProcesarArchivoCSV(archivo, configuracion);
}

namespace {

QString lineaCortada() {
    return QStringLiteral("línea de más de %L1 caracteres").arg(kLargoMaximoLinea);
}

AvanceImportacion avanceDe(const TFilasArchivo& filas) {
    // At the end of the file the current line reads as 0.
    return {filas.Leidos(), filas.Tamano(), filas.FinArchivo() ? 0 : filas.FilaActual().linea};
}

} // namespace

ResultadoImportacion TImportadorReloj::ProcesarArchivoCSV(const QString& archivo,
                                                          const ConfiguracionReloj& c) {
    THojaCSV hoja(archivo, c.quitarComillas, c.separador);
    Guardado guardado(*this, c);
    // Positions are 1-based, and a row needs as many fields as the highest position; with
    // positions 1 to 4, a row needs 4 fields. A position below 1 makes every row fail as missing
    // columns.
    const int mayor = std::max({c.pCodigo, c.pFecha, c.pHora, c.pTipo});
    const bool columnasValidas = std::min({c.pCodigo, c.pFecha, c.pHora, c.pTipo}) >= 1;
    // Set before the loop, so Terminar has a value even for an empty file.
    AvanceImportacion avance = avanceDe(hoja);
    for (hoja.Primero(); !hoja.FinArchivo(); hoja.Siguiente()) {
        const FilaArchivo& fila = hoja.FilaActual();
        avance = avanceDe(hoja);
        if (!guardado.Avanzar(avance))
            return guardado.Cancelar();
        if (fila.cortada) {
            guardado.Rechazar(fila.linea, lineaCortada());
        } else if (!columnasValidas || fila.campos.size() < mayor) {
            guardado.Rechazar(fila.linea, QStringLiteral("faltan columnas (tiene %1, se esperan %2)")
                                              .arg(fila.campos.size())
                                              .arg(mayor));
        } else {
            const auto campo = [&](int columna) { return fila.campos.at(columna - 1); };
            guardado.Campos(fila.linea, campo(c.pCodigo), campo(c.pFecha), campo(c.pHora), campo(c.pTipo));
        }
    }
    return guardado.Terminar(avance);
}

ResultadoImportacion TImportadorReloj::ProcesarArchivoPlano(const QString& archivo,
                                                            const ConfiguracionReloj& c) {
    TLectorLineas lector(archivo);
    Guardado guardado(*this, c);
    AvanceImportacion avance{0, lector.Tamano(), 0};
    for (FilaArchivo fila; lector.Siguiente(fila);) {
        avance = {lector.Leidos(), lector.Tamano(), fila.linea};
        if (!guardado.Avanzar(avance))
            return guardado.Cancelar();
        const QString& linea = fila.texto;
        const auto corte = [&](int posicion, int largo) {
            // A 1-based position and a length: position 7 with length 10 gives characters 7 to 16.
            // On a short line, mid returns less text or none, and an empty field makes the line
            // count as incomplete.
            return posicion < 1 || largo < 1 ? QString() : linea.mid(posicion - 1, largo);
        };
        const QString codigo = corte(c.pCodigo, c.tCodigo);
        const QString fecha = corte(c.pFecha, c.tFecha);
        const QString hora = corte(c.pHora, c.tHora);
        const QString tipo = corte(c.pTipo, c.tTipo);
        // A cut line is refused whatever its fields hold.
        if (fila.cortada)
            guardado.Rechazar(fila.linea, lineaCortada());
        else if (codigo.isEmpty() || fecha.isEmpty() || hora.isEmpty() || tipo.isEmpty())
            guardado.Rechazar(fila.linea,
                              QStringLiteral("línea incompleta (%1 caracteres)").arg(linea.size()));
        else
            guardado.Campos(fila.linea, codigo, fecha, hora, tipo);
    }
    return guardado.Terminar(avance);
}

ResultadoImportacion TImportadorReloj::ProcesarArchivoFormatoB(const QString& archivo) {
    TInterpreterFormato interprete(archivo, 0);
    // Campos is never called for this format; the date and times are read below with fixed
    // formats, and Marca is called directly.
    const ConfiguracionReloj sinLayout;
    Guardado guardado(*this, sinLayout);
    AvanceImportacion avance = avanceDe(interprete);
    for (interprete.Primero(); !interprete.FinArchivo(); interprete.Siguiente()) {
        const FilaArchivo& fila = interprete.FilaActual();
        avance = avanceDe(interprete);
        if (!guardado.Avanzar(avance))
            return guardado.Cancelar();
        if (fila.cortada) {
            guardado.Rechazar(fila.linea, lineaCortada());
            continue;
        }
        // The code is field 0 and the date field 2; punches start at field 3.
        if (fila.campos.size() < 3) {
            guardado.Rechazar(
                fila.linea,
                QStringLiteral("faltan campos (tiene %1, se esperan al menos 3)").arg(fila.campos.size()));
            continue;
        }
        // Only a two-digit day and month with a four-digit year are accepted here.
        const QDate fecha = QDate::fromString(fila.campos.at(2), QStringLiteral("dd/MM/yyyy"));
        if (!fecha.isValid()) {
            // Quoted as the file writes it, not as the interpreter turned it around.
            const QString escrita = TInterpreterFormatoB::PartirCampos(fila.texto).value(2);
            guardado.Rechazar(fila.linea, QStringLiteral("fecha no válida %1").arg(CitarValor(escrita)));
            continue;
        }
        // Punches alternate entry and exit; the first field that is no punch (a note) ends them.
        int tipo = marcas::kEntrada;
        for (qsizetype i = 3; i < fila.campos.size(); ++i) {
            const QString& campo = fila.campos.at(i);
            const QTime hora = QTime::fromString(campo, QStringLiteral("HH:mm:ss"));
            if (!hora.isValid()) {
                // An unreadable field of five characters ending in N is refused as a bad punch;
                // any other unreadable field ends the row without a refusal.
                if (campo.size() == 5 && campo.endsWith(QLatin1Char('N')))
                    guardado.Rechazar(fila.linea,
                                      QStringLiteral("marca no válida %1").arg(CitarValor(campo)));
                // The punches already handed over from this row stay.
                break;
            }
            guardado.Marca(fila.linea, fila.campos.at(0).trimmed(), fecha, hora, tipo);
            // The first punch is an entry, the second an exit, the third an entry, and so on.
            tipo = tipo == marcas::kEntrada ? marcas::kSalida : marcas::kEntrada;
        }
    }
    return guardado.Terminar(avance);
}

} // namespace reloj
