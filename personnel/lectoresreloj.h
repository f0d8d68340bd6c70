#pragma once

// Readers of the text files that attendance clocks export. A clock file can hold millions of
// lines, so it is read as a stream: one line at a time, and what a reader holds does not grow
// with the file. Every row keeps the line it came from, so that an import can say which lines
// it refused. Blank lines are skipped; CRLF and LF line endings read alike. A file that starts
// with a byte-order mark is read in the encoding the mark names (UTF-8, UTF-16 little or big
// endian); any other file is read as UTF-8, and a line that is not valid UTF-8 as WIN1252.

#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace reloj {

// A file that cannot be read, or a reader made without what it needs.
class ErrorLectura : public std::runtime_error {
public:
    explicit ErrorLectura(const QString& texto) : std::runtime_error(texto.toStdString()), texto_(texto) {}
    QString texto() const { return texto_; }

private:
    QString texto_;
};

struct FilaArchivo {
    int linea = 0;  // counted from 1 in the file
    QString texto;  // the line as read, without its line end
    QStringList campos;
    // The line was longer than a reader keeps (kLargoMaximoLinea); `texto` holds its beginning.
    bool cortada = false;
};

// No clock writes lines anywhere near this long; a longer one is cut, so that a file without
// line ends cannot fill the memory.
inline constexpr qsizetype kLargoMaximoLinea = qsizetype(1) << 20;

// The lines of a file that hold something, one after the other.
class TLectorLineas {
public:
    explicit TLectorLineas(const QString& archivo);

    // The next line holding more than blanks; false at the end of the file. `fila.campos` is
    // left empty.
    bool Siguiente(FilaArchivo& fila);
    // Back to the first line.
    void Reiniciar();
    // Bytes read so far, of how many; for a progress bar.
    qint64 Leidos() const { return archivo_.pos(); }
    qint64 Tamano() const { return tamano_; }

private:
    enum class Codificacion { Bytes, Utf16LE, Utf16BE };
    bool siguienteLinea(QString& linea, bool& cortada);
    bool lineaDeBytes(QString& linea, bool& cortada);
    bool lineaDeTexto(QString& linea, bool& cortada);
    bool leerBloque();
    QString decodificar(QByteArrayView bytes);

    QString nombre_;
    QFile archivo_;
    qint64 tamano_ = 0;
    Codificacion codificacion_ = Codificacion::Bytes;
    QStringDecoder utf16_;
    QStringDecoder utf8_{QStringDecoder::Utf8};
    QByteArray bytes_;   // read and not yet handed out (byte encodings)
    QString texto_;      // decoded and not yet handed out (UTF-16)
    qsizetype inicio_ = 0;
    bool finArchivo_ = false;
    int numero_ = 0;
};

// Walks the rows of a file: Primero, then Siguiente until FinArchivo. Only the row at the cursor
// is held.
class TFilasArchivo {
public:
    virtual ~TFilasArchivo() = default;
    // The first row (the file is read again from its start).
    void Primero();
    void Siguiente();
    bool FinArchivo() const { return fin_; }
    const FilaArchivo& FilaActual() const { return actual_; }
    qint64 Leidos() const { return lector_ ? lector_->Leidos() : 0; }
    qint64 Tamano() const { return lector_ ? lector_->Tamano() : 0; }

protected:
    void Abrir(const QString& archivo);
    // Fills `fila.campos` from `fila.texto`.
    virtual void Partir(FilaArchivo& fila) const = 0;

private:
    std::unique_ptr<TLectorLineas> lector_;
    FilaArchivo actual_;
    bool fin_ = true;
};

// A delimited file: one mark per line, fields split at a one-character separator.
class THojaCSV : public TFilasArchivo {
public:
    THojaCSV(const QString& archivo, bool quitarComillas, const QString& separador);

    // Opens the file with the cursor on its first row.
    void LeerArchivo(const QString& archivo);

    // Fields of one line. With quotes on, a field in double quotes may hold the separator, and is
    // read without its quotes (a doubled quote inside stands for one); blanks around the quotes
    // do not count. An empty field is " "; a separator at the end of the line opens no field.
    static QStringList PartirLinea(const QString& linea, QChar separador, bool quitarComillas);
    // The text strictly between the first and the last double quote, when there are two.
    static QString QuitarComillas(const QString& texto);

protected:
    void Partir(FilaArchivo& fila) const override;

private:
    QChar separador_;
    bool quitarComillas_;
};

// Format B: one employee-day per line, tab-separated fields in double quotes.
class TInterpreterFormatoB {
public:
    // The quoted fields of the line in order (empty tab slots give none), as the file writes them.
    static QStringList PartirCampos(const QString& linea);
    // PartirCampos with the date field (the third) as "dd/mm/yyyy" and each hhmmN punch as
    // "hh:mm:00".
    static QStringList PartirLinea(const QString& linea);
    // "yyyymmdd" -> "dd/mm/yyyy" by character positions; other texts as they are.
    static QString FormatearFecha(const QString& fecha);
    // "hhmmN" with a valid time -> "hh:mm:00"; anything else as it is.
    static QString FormatearHora(const QString& punch);
};

class TInterpreterFormato : public TFilasArchivo {
public:
    // `formato` 0 is format B, the only one.
    TInterpreterFormato(const QString& archivo, int formato);
    void LeerArchivo(const QString& archivo);

protected:
    void Partir(FilaArchivo& fila) const override;
};

} // namespace reloj
