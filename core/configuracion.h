#pragma once

// The configuration file "conf.cfg" beside the program as a dataset: a header line naming the ten
// columns and one record line of comma-separated values (further lines are further records that
// nobody reads). Windows read a value by column name and change it by edit, setValue and post;
// each post rewrites the file at once, through a new file renamed over the old one, so a posted
// change survives a crash and a failed write leaves the old file whole.

#include "platform/data/dataset.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class TConfiguracion : public data::Dataset {
    Q_OBJECT
public:
    // MUESTRA_INTRODUCCION ... IMP_SALARIO_CANT_DOS, in the order of the file.
    static const QStringList& Columnas();
    // 1 for the six flags, 30 for the four numbers.
    static int Ancho(int columna);

    explicit TConfiguracion(QObject* parent = nullptr);
    ~TConfiguracion() override;

    void setFileName(const QString& ruta) { ruta_ = ruta; }
    QString fileName() const { return ruta_; }

    // Reads the file. A missing or unreadable file, or a header that does not name the ten
    // columns in order, is refused with a Spanish message (db::Error) and leaves the dataset
    // closed. A file with the header alone shows one empty record; the file gets its record line
    // when that record is first posted.
    void open() override;
    void refresh() override;

    // Values of the record as the file writes them: numbers in the machine's locale, no groups.
    static QString TextoNumero(double valor, const QLocale& locale = QLocale());
    // Empty text reads as no number; text that is not a number in the locale as none either.
    static std::optional<double> LeerNumero(const QString& texto, const QLocale& locale = QLocale());
    // The number held in a column of the current record (empty or not a number: none).
    std::optional<double> Numero(const QString& columna) const;

    // The reading and writing rules of one line, open to tests.
    static QStringList LeerLinea(const QString& linea);
    static QString EscribirLinea(const QStringList& valores);

protected:
    bool fetchRows(int count, std::vector<RowPtr>& out) override;
    bool hasPendingRows() const override { return pendientes_ < registros_.size(); }
    void writeInsert(Row& values) override;
    void writeUpdate(const Row& original, const Row& values, const std::vector<int>& changed) override;
    void writeDelete(const Row& values) override;
    // Values wider than their column are cut, as they are when read.
    bool cutsLongText() const override { return true; }

private:
    void leerArchivo();
    void escribirArchivo(const std::vector<Row>& registros) const;

    QString ruta_;
    QByteArray encabezado_;        // line 1 exactly as read, without its line break
    QByteArray finLinea_ = "\r\n"; // the line break the file uses
    bool finalConSalto_ = true;    // the last line of the file ended with a line break
    std::vector<Row> registros_;   // what the file holds, in order
    bool registroVacio_ = false;   // the one record shown is not in the file yet
    std::size_t pendientes_ = 0;   // records handed to the dataset so far
};
