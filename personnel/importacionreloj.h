#pragma once

// The import of a clock file into ASISTENCIA, in the layout of the CONF_CSV row: format A
// delimited or fixed-width, or format B. A file goes in whole or not at all: its marks are
// written in one transaction, so a failure half way, or an import stopped and run again, leaves
// no partial copy. Lines the import cannot use (an unknown employee code, a date or time that
// does not read, a mark type that is neither the entry nor the exit value, a line too short) are
// refused with their line number, and marks already stored or repeated in the file are skipped;
// the result tells both.

#include "personnel/lectoresreloj.h"
#include "platform/db/database.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QTime>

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
    QList<LineaRechazada> rechazadas;
    // What the operator reads at the end.
    QString Resumen() const;
};

// ID_PERSONAL of the employee of the company with that code (trailing blanks do not count); 0
// when none.
int TraerIdPersonal(db::Transaction& lectura, int idEmpresa, const QString& codigo);
bool ExisteCodigoEmpleado(db::Transaction& lectura, int idEmpresa, const QString& codigo);

class TImportadorReloj {
public:
    // Marks go to the employees of company `idEmpresa` only.
    TImportadorReloj(db::Connection& conexion, const db::TransactionOptions& opciones, int idEmpresa);

    // Dispatches by the layout. Throws ErrorLectura when the file cannot be read and db::Error
    // when the database refuses the marks; in both cases nothing was stored.
    ResultadoImportacion ImportarArchivo(const QString& archivo, const ConfiguracionReloj& configuracion);
    ResultadoImportacion ProcesarArchivoCSV(const QString& archivo, const ConfiguracionReloj& configuracion);
    ResultadoImportacion ProcesarArchivoPlano(const QString& archivo, const ConfiguracionReloj& configuracion);
    ResultadoImportacion ProcesarArchivoFormatoB(const QString& archivo);

private:
    struct MarcaLeida {
        int linea = 0;
        QString codigo;
        QDate fecha;
        QTime hora;
        int tipo = 0;
    };
    struct Lectura {
        QList<MarcaLeida> marcas;
        QList<LineaRechazada> rechazadas;
    };

    void leerCampos(Lectura& lectura, int linea, const QString& codigo, const QString& fecha, const QString& hora,
                    const QString& tipo, const ConfiguracionReloj& configuracion);
    ResultadoImportacion guardar(Lectura lectura);

    db::Connection& conexion_;
    db::TransactionOptions opciones_;
    int idEmpresa_;
};

} // namespace reloj
