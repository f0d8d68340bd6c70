/*
 * Turns clock files into numbered rows of fields. TLectorLineas reads the file in fixed blocks
 * into one pending buffer and hands out lines from the offset inicio_. Before each new block it
 * drops what was already handed out, so memory stays near one block plus one line. The encoding is
 * chosen on each Reiniciar from the leading bytes. TFilasArchivo owns a reader, holds only the
 * current row and fills its fields through the virtual Partir. THojaCSV splits at a separator and
 * TInterpreterFormato applies the format B rules; both constructors open the file and leave the
 * cursor on the first row.
 */
#include "personnel/lectoresreloj.h"

#include "platform/db/database.h"

#include <QFileInfo>
#include <QTime>

#include <algorithm>

namespace reloj {

namespace {

// Each read asks for 2^18 = 262144 bytes.
constexpr qint64 kBloque = qint64(1) << 18;

bool EnBlanco(QStringView linea) {
    for (const QChar c : linea)
        if (!c.isSpace())
            return false;
    return true;
}

// This is the fast path: only a byte of 0x80 or more sends a line through the UTF-8 decoder.
bool SoloAscii(QByteArrayView bytes) {
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

// The trimmed name is used both to open the file and in the error text. The size is taken once and
// only serves progress reports.
TLectorLineas::TLectorLineas(const QString& archivo) : nombre_(archivo.trimmed()), archivo_(archivo.trimmed()) {
    if (!archivo_.open(QIODevice::ReadOnly))
        throw ErrorLectura(QStringLiteral("No se pudo abrir el archivo \"%1\".").arg(nombre_));
    tamano_ = archivo_.size();
    Reiniciar();
}

// Every cursor field is reset, numbering included, so reading again gives the same line numbers.
// peek does not move the position, which is why each branch seeks past its mark. A UTF-8 mark
// keeps the Bytes path, so lines are still decoded one at a time. A UTF-16 mark installs a fresh
// decoder so no state survives a restart.
void TLectorLineas::Reiniciar() {
    archivo_.seek(0);
    bytes_.clear();
    texto_.clear();
    inicio_ = 0;
    finArchivo_ = false;
    numero_ = 0;
    const QByteArray cabeza = archivo_.peek(3);
    codificacion_ = Codificacion::Bytes;
    if (cabeza.startsWith("\xEF\xBB\xBF")) {
        archivo_.seek(3);
    } else if (cabeza.startsWith("\xFF\xFE") || cabeza.startsWith("\xFE\xFF")) {
        const bool little = cabeza.startsWith("\xFF\xFE");
        codificacion_ = little ? Codificacion::Utf16LE : Codificacion::Utf16BE;
        utf16_ = QStringDecoder(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        archivo_.seek(2);
    }
}

// numero_ counts every physical line, blank ones included, so fila.linea matches the file's own
// numbering. A cut line is never treated as blank and keeps any trailing carriage return.
bool TLectorLineas::Siguiente(FilaArchivo& fila) {
    QString linea;
    bool cortada = false;
    while (siguienteLinea(linea, cortada)) {
        ++numero_;
        if (!cortada && linea.endsWith(QLatin1Char('\r')))
            linea.chop(1);
        if (!cortada && EnBlanco(linea))
            continue;
        fila.linea = numero_;
        fila.texto = std::move(linea);
        fila.campos.clear();
        fila.cortada = cortada;
        return true;
    }
    return false;
}

bool TLectorLineas::siguienteLinea(QString& linea, bool& cortada) {
    cortada = false;
    return codificacion_ == Codificacion::Bytes ? lineaDeBytes(linea, cortada) : lineaDeTexto(linea, cortada);
}

// The handed-out prefix is removed before appending, leaving pending data plus the new block. The
// UTF-16 decoder keeps its state between calls, so a character split across two blocks still
// decodes. A negative read count throws, and zero marks the end of the file for good.
bool TLectorLineas::leerBloque() {
    if (finArchivo_)
        return false;
    QByteArray bloque(kBloque, Qt::Uninitialized);
    const qint64 leidos = archivo_.read(bloque.data(), kBloque);
    if (leidos < 0)
        throw ErrorLectura(QStringLiteral("No se pudo leer el archivo \"%1\".").arg(nombre_));
    if (leidos == 0) {
        finArchivo_ = true;
        return false;
    }
    bloque.truncate(leidos);
    if (codificacion_ == Codificacion::Bytes) {
        bytes_.remove(0, inicio_);
        bytes_ += bloque;
    } else {
        texto_.remove(0, inicio_);
        texto_ += utf16_.decode(bloque);
    }
    inicio_ = 0;
    return true;
}

// resetState keeps one line's broken sequence from spilling into the next. A line that is not
// valid UTF-8 is decoded again, whole, as WIN1252, so one file may mix both encodings line by
// line.
QString TLectorLineas::decodificar(QByteArrayView bytes) {
    if (SoloAscii(bytes))
        return QString::fromLatin1(bytes);
    utf8_.resetState();
    QString texto = utf8_.decode(bytes);
    if (utf8_.hasError())
        return db::fromWin1252(bytes.toByteArray());
    return texto;
}

// A line longer than any clock writes keeps its beginning; the rest, up to the line end, is read
// and dropped a block at a time.
bool TLectorLineas::lineaDeBytes(QString& linea, bool& cortada) {
    // After each block, buscado points just past the old pending data, so only new bytes are
    // searched. For example, with inicio_ 100 and 300 buffered bytes, 200 are pending; after
    // compaction the search resumes at 200.
    for (qsizetype buscado = inicio_;;) {
        const qsizetype fin = bytes_.indexOf('\n', buscado);
        if (fin >= 0) {
            // A line of kLargoMaximoLinea + 1 bytes before its newline is flagged and keeps its
            // first kLargoMaximoLinea bytes.
            cortada = fin - inicio_ > kLargoMaximoLinea;
            linea = decodificar(QByteArrayView(bytes_).sliced(inicio_, std::min(fin - inicio_, kLargoMaximoLinea)));
            inicio_ = fin + 1;
            return true;
        }
        // Past the limit with no newline in sight, the line is cut now. Blocks are then read and
        // thrown away until a newline, and inicio_ lands after it. If the file ends first, the
        // buffer is left empty and the next call returns false.
        if (bytes_.size() - inicio_ > kLargoMaximoLinea) {
            linea = decodificar(QByteArrayView(bytes_).sliced(inicio_, kLargoMaximoLinea));
            cortada = true;
            bytes_.clear();
            inicio_ = 0;
            while (leerBloque()) {
                const qsizetype resto = bytes_.indexOf('\n');
                if (resto >= 0) {
                    inicio_ = resto + 1;
                    break;
                }
                bytes_.clear();
            }
            return true;
        }
        buscado = bytes_.size() - inicio_;
        // At the end of the file, pending bytes without a final newline form the last line; with
        // none pending, reading is over.
        if (!leerBloque()) {
            if (inicio_ >= bytes_.size())
                return false;
            linea = decodificar(QByteArrayView(bytes_).sliced(inicio_));
            inicio_ = bytes_.size();
            return true;
        }
    }
}

// This is the same algorithm as lineaDeBytes, run over decoded UTF-16 text, so the length limit
// counts UTF-16 units here rather than bytes.
bool TLectorLineas::lineaDeTexto(QString& linea, bool& cortada) {
    for (qsizetype buscado = inicio_;;) {
        const qsizetype fin = texto_.indexOf(QLatin1Char('\n'), buscado);
        if (fin >= 0) {
            cortada = fin - inicio_ > kLargoMaximoLinea;
            linea = texto_.mid(inicio_, std::min(fin - inicio_, kLargoMaximoLinea));
            inicio_ = fin + 1;
            return true;
        }
        if (texto_.size() - inicio_ > kLargoMaximoLinea) {
            linea = texto_.mid(inicio_, kLargoMaximoLinea);
            cortada = true;
            texto_.clear();
            inicio_ = 0;
            while (leerBloque()) {
                const qsizetype resto = texto_.indexOf(QLatin1Char('\n'));
                if (resto >= 0) {
                    inicio_ = resto + 1;
                    break;
                }
                texto_.clear();
            }
            return true;
        }
        buscado = texto_.size() - inicio_;
        if (!leerBloque()) {
            if (inicio_ >= texto_.size())
                return false;
            linea = texto_.mid(inicio_);
            inicio_ = texto_.size();
            return true;
        }
    }
}

// Any earlier reader is replaced, and the cursor lands on the first row; a file with no non-blank
// line is at FinArchivo at once.
void TFilasArchivo::Abrir(const QString& archivo) {
    lector_ = std::make_unique<TLectorLineas>(archivo);
    Primero();
}

void TFilasArchivo::Primero() {
    lector_->Reiniciar();
    Siguiente();
}

// At the end actual_ is not touched, so FilaActual still returns the last row read.
void TFilasArchivo::Siguiente() {
    fin_ = !lector_->Siguiente(actual_);
    if (!fin_)
        Partir(actual_);
}

// The separator is checked before the file name, and only its first character is used, so "; "
// splits at ';'. Either check can throw ErrorLectura before any file is opened.
THojaCSV::THojaCSV(const QString& archivo, bool quitarComillas, const QString& separador)
    : quitarComillas_(quitarComillas) {
    if (separador.isEmpty())
        throw ErrorLectura(QStringLiteral("No se ha definido un separador de columnas"));
    if (archivo.trimmed().isEmpty())
        throw ErrorLectura(QStringLiteral("No se ha definido el nombre del archivo"));
    separador_ = separador.at(0);
    LeerArchivo(archivo);
}

void THojaCSV::LeerArchivo(const QString& archivo) {
    Abrir(archivo);
}

void THojaCSV::Partir(FilaArchivo& fila) const {
    fila.campos = PartirLinea(fila.texto, separador_, quitarComillas_);
}

// With fewer than two quotes the text comes back unchanged. The surrounding blanks fall outside
// the quotes, so `  "a""b"  ` gives a"b.
QString THojaCSV::QuitarComillas(const QString& texto) {
    const qsizetype primera = texto.indexOf(QLatin1Char('"'));
    const qsizetype ultima = texto.lastIndexOf(QLatin1Char('"'));
    if (primera < 0 || ultima == primera)
        return texto;
    return texto.mid(primera + 1, ultima - primera - 1).replace(QStringLiteral("\"\""), QStringLiteral("\""));
}

// Each double quote flips the inside-quotes state, and a separator inside quotes does not end the
// field. With ';' and quotes on, `a;;"b;c"` gives "a", " " and "b;c". A line ending in ';' opens
// no extra field because inicio already equals the line size.
QStringList THojaCSV::PartirLinea(const QString& linea, QChar separador, bool quitarComillas) {
    QStringList campos;
    qsizetype inicio = 0;
    bool entreComillas = false;
    const auto cerrar = [&](qsizetype fin) {
        const QString campo = linea.mid(inicio, fin - inicio);
        if (campo.isEmpty())
            campos << QStringLiteral(" ");
        else
            campos << (quitarComillas && campo.count(QLatin1Char('"')) >= 2 ? QuitarComillas(campo) : campo);
        inicio = fin + 1;
    };
    for (qsizetype i = 0; i < linea.size(); ++i) {
        const QChar c = linea.at(i);
        if (quitarComillas && c == QLatin1Char('"'))
            entreComillas = !entreComillas;
        if (c == separador && !entreComillas)
            cerrar(i);
    }
    if (inicio < linea.size())
        cerrar(linea.size());
    return campos;
}

// This works only on character positions: characters 7–8, then 5–6, then 1–4 are joined with '/'.
// No digit check is made, and any other length is returned untouched.
QString TInterpreterFormatoB::FormatearFecha(const QString& fecha) {
    if (fecha.size() != 8)
        return fecha;
    return fecha.mid(6, 2) + QLatin1Char('/') + fecha.mid(4, 2) + QLatin1Char('/') + fecha.left(4);
}

// "0830N" gives "08:30:00", while "2599N" fails QTime and is returned as it came.
QString TInterpreterFormatoB::FormatearHora(const QString& punch) {
    if (punch.size() != 5 || punch.at(4) != QLatin1Char('N'))
        return punch;
    const QTime hora = QTime::fromString(punch.left(4), QStringLiteral("HHmm"));
    if (!hora.isValid())
        return punch;
    return hora.toString(QStringLiteral("HH:mm:00"));
}

// The character at i is taken as the opening quote whatever it is, and the field runs to the next
// quote. For example, `"7"<tab>"ab"` gives 7 and ab.
QStringList TInterpreterFormatoB::PartirCampos(const QString& linea) {
    QStringList campos;
    qsizetype i = 0;
    while (i < linea.size()) {
        if (linea.at(i) == QLatin1Char('\t')) {
            ++i;
            continue;
        }
        const qsizetype cierre = linea.indexOf(QLatin1Char('"'), i + 1);
        if (cierre < 0)
            break; // a field opened and never closed is dropped
        campos << linea.mid(i + 1, cierre - i - 1);
        i = cierre + 1;
    }
    return campos;
}

// Field 2 (zero-based) is the date, and every field after it is a punch.
QStringList TInterpreterFormatoB::PartirLinea(const QString& linea) {
    QStringList campos = PartirCampos(linea);
    if (campos.size() >= 3)
        campos[2] = FormatearFecha(campos.at(2));
    for (qsizetype c = 3; c < campos.size(); ++c)
        campos[c] = FormatearHora(campos.at(c));
    return campos;
}

// `formato` is ignored; only the name is checked before the file is opened.
TInterpreterFormato::TInterpreterFormato(const QString& archivo, int formato) {
    Q_UNUSED(formato);
    if (archivo.trimmed().isEmpty())
        throw ErrorLectura(QStringLiteral("Nombre de archivo invalido"));
    LeerArchivo(archivo);
}

void TInterpreterFormato::LeerArchivo(const QString& archivo) {
    Abrir(archivo);
}

void TInterpreterFormato::Partir(FilaArchivo& fila) const {
    fila.campos = TInterpreterFormatoB::PartirLinea(fila.texto);
}

} // namespace reloj
