#pragma once

// Readers of the text files that attendance clocks export. Each reads a whole file at once and
// keeps, for every row, the line it came from, so that an import can say which lines it
// refused. Blank lines are skipped; CRLF and LF line endings read alike; a file that is not valid
// UTF-8 is read as WIN1252.

#include <QList>
#include <QString>
#include <QStringList>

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
    int linea = 0; // counted from 1 in the file
    QStringList campos;
};

// The lines of a file that hold something, with their line numbers, without line ends.
QList<FilaArchivo> LeerLineas(const QString& archivo);

// Walks rows read whole: Primero, then Siguiente until FinArchivo.
class TFilasArchivo {
public:
    void Primero() { cursor_ = 0; }
    void Siguiente() { ++cursor_; }
    bool FinArchivo() const { return cursor_ >= filas_.size(); }
    const FilaArchivo& FilaActual() const { return filas_.at(cursor_); }
    const QList<FilaArchivo>& Filas() const { return filas_; }

protected:
    QList<FilaArchivo> filas_;
    qsizetype cursor_ = 0;
};

// A delimited file: one mark per line, fields split at a one-character separator.
class THojaCSV : public TFilasArchivo {
public:
    THojaCSV(const QString& archivo, bool quitarComillas, const QString& separador);

    void LeerArchivo(const QString& archivo);

    // Fields of one line. With quotes on, a field in double quotes may hold the separator, and is
    // read without its quotes (a doubled quote inside stands for one); blanks around the quotes
    // do not count. An empty field is " "; a separator at the end of the line opens no field.
    static QStringList PartirLinea(const QString& linea, QChar separador, bool quitarComillas);
    // The text strictly between the first and the last double quote, when there are two.
    static QString QuitarComillas(const QString& texto);

private:
    QChar separador_;
    bool quitarComillas_;
};

// Format B: one employee-day per line, tab-separated fields in double quotes.
class TInterpreterFormatoB {
public:
    // The quoted fields of the line in order (empty tab slots give none); the date field
    // (the third) becomes "dd/mm/yyyy" and each hhmmN punch "hh:mm:00".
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
};

} // namespace reloj
