#pragma once

// The import of a clock file into ASISTENCIA, in the layout of the CONF_CSV row: format A
// delimited or fixed-width, or format B. A file goes in whole or not at all: its marks are
// written in one transaction, so a failure half way, a cancelled import, or an import stopped and
// run again, leaves no partial copy. Lines the import cannot use (an unknown employee code, a
// date or time that does not read, a mark type that is neither the entry nor the exit value, a
// line too short) are refused with their line number, and marks already stored or repeated in the
// file are skipped; the result tells both. Files of millions of lines are read as a stream.

#include "personnel/lectoresreloj.h"
#include "platform/db/database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <functional>
#include <optional>

namespace reloj {

inline constexpr int kFormatoA = 0;
inline constexpr int kFormatoB = 1;

// The CONF_CSV row as the import reads it.
struct ConfiguracionReloj {
    int formatoArchivo = kFormatoA;
    QString separador = QStringLiteral(";"); // empty: fixed-width
    bool quitarComillas = false;
    // Column numbers (delimited) or start positions (fixed-width), counted from 1.
    int pCodigo = 1, pFecha = 2, pHora = 3, pTipo = 4;
    // Fixed-width lengths.
    int tCodigo = 0, tFecha = 0, tHora = 0, tTipo = 0;
    QString valorEntrada = QStringLiteral("E");
    QString valorSalida = QStringLiteral("S");
    // How the file writes dates and times ("dd/mm/yyyy", "hh:mm:ss"); empty: the machine's own.
    QString formatoFecha;
    QString formatoHora;
};

// Reads the single CONF_CSV row; nullopt when the database has none.
std::optional<ConfiguracionReloj> LeerConfiguracion(db::Transaction& lectura);

// A date or time text of a file in the given layout (empty: the machine's short formats, day
// and month with one or two digits). A text holding both, date then blank then time, gives both.
std::optional<QDate> LeerFecha(const QString& texto, const QString& formato);
std::optional<QTime> LeerHora(const QString& texto, const QString& formato);

struct LineaRechazada {
    int linea = 0;
    QString motivo;
};

struct ResultadoImportacion {
    int importadas = 0;
    int repetidas = 0;
    // The first refused lines, in file order (as many as the closing message lists) ...
    QList<LineaRechazada> rechazadas;
    // ... and how many were refused in all.
    int lineasRechazadas = 0;
    // The operator stopped the import: nothing was stored.
    bool cancelada = false;
    // What the operator reads at the end.
    QString Resumen() const;
};

// ID_PERSONAL of the employee of the company with that code (trailing blanks do not count); 0
// when none.
int TraerIdPersonal(db::Transaction& lectura, int idEmpresa, const QString& codigo);
bool ExisteCodigoEmpleado(db::Transaction& lectura, int idEmpresa, const QString& codigo);

// How far an import has gone through its file.
struct AvanceImportacion {
    qint64 leidos = 0; // bytes of the file read
    qint64 total = 0;  // bytes in the file
    int lineas = 0;    // lines read
};
// Hears the progress of an import now and then; returning false cancels it.
using Progreso = std::function<bool(const AvanceImportacion&)>;

class TImportadorReloj {
public:
    // Marks go to the employees of company `idEmpresa` only.
    TImportadorReloj(db::Connection& conexion, const db::TransactionOptions& opciones, int idEmpresa);

    // The file is read as it is stored, line by line, and every mark goes into one transaction,
    // committed at the end: a cancelled import, like a failed one, stores nothing.
    void AlAvanzar(Progreso progreso) { progreso_ = std::move(progreso); }

    // Dispatches by the layout. Throws ErrorLectura when the file cannot be read and db::Error
    // when the database refuses the marks; in both cases nothing was stored.
    ResultadoImportacion ImportarArchivo(const QString& archivo, const ConfiguracionReloj& configuracion);
    ResultadoImportacion ProcesarArchivoCSV(const QString& archivo, const ConfiguracionReloj& configuracion);
    ResultadoImportacion ProcesarArchivoPlano(const QString& archivo, const ConfiguracionReloj& configuracion);
    ResultadoImportacion ProcesarArchivoFormatoB(const QString& archivo);

private:
    class Guardado;

    db::Connection& conexion_;
    db::TransactionOptions opciones_;
    int idEmpresa_;
    Progreso progreso_;
};

} // namespace reloj
