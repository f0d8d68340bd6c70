#pragma once

// The computed columns of the table objects and the texts of coded values, as plain functions of
// a row's values so they can be checked without a database. An empty text means the code has no
// text: the column is left empty.

#include "platform/data/money.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

#include <optional>

// The two words a formula uses for the line's typed amount and its quantity.
inline const QString kPalabraImporte = QStringLiteral("IMP");
inline const QString kPalabraCantidad = QStringLiteral("CAN");

// NOMBRES + " " + PRIMER_APELLIDO + " " + SEGUNDO_APELLIDO, nulls as empty, nothing trimmed.
QString NombreCompleto(const QVariant& nombres, const QVariant& primerApellido,
                       const QVariant& segundoApellido);

QString DescripcionTipoMarca(const QVariant& tipoMarca); // ASISTENCIA.TIPO_MARCA
QString DescripcionEstadoMarca(const QVariant& estado);  // ASISTENCIA.ESTADO_MARCACION
QString DescripcionTipoConcepto(const QVariant& tipo);   // CONCEPTOS.TIPO
QString DescripcionQuincena(const QVariant& quincena);   // CONCEPTOS.QUINCENA
QString DescripcionImprime(const QVariant& imprimir);    // CONCEPTOS.IMPRIMIR: "Si" / "No"
QString DescripcionDia(const QVariant& dia);             // DIAS_HORARIOS.DIA
QString DescripcionUnidadCiclo(const QVariant& unidad);  // HORARIOS.UNIDAD_CICLOS

// Whether a formula uses the line's typed amount (IMP) or its quantity (CAN), as whole words.
bool FormulaTieneImporte(const QString& formula);
bool FormulaTieneCantidad(const QString& formula);

// A receipt line's amount, without its sign, in the total its kind goes to; the other totals
// stay empty. The current run counts kind 2 as remuneration, the history view apart.
struct TotalesRecibo {
    std::optional<data::Money> remuneracion;
    std::optional<data::Money> noRemunerativo;
    std::optional<data::Money> descuento;
    std::optional<data::Money> asignacion;
};
enum class VistaRecibos { LiquidacionActual, Historico };
TotalesRecibo CalcularTotalesRecibo(const QVariant& tipo, const QVariant& importe, VistaRecibos vista);

// The calendar days of a disability leave, its first and last day both counted (a one-day leave
// is 1 day), whichever date comes first; a missing date counts as 30/12/1899.
int DiasIncapacidad(const QVariant& desde, const QVariant& hasta);
// The days from `inicio` to `fin`, both included, that fall between `desde` and `hasta`, both
// included; 0 when they share none.
int DiasEnRango(const QDate& inicio, const QDate& fin, const QDate& desde, const QDate& hasta);
// The days of a vacation request (DIAS days from FECHA_INICIO, the day of return not among them)
// that fall between `desde` and `hasta`, both included.
int DiasVacacionesEnRango(const QVariant& salida, const QVariant& dias, const QDate& desde,
                          const QDate& hasta);

// "Fecha de Pago : " and the payment date as dd/mm/yyyy with the machine's date separator; a
// run without payment date shows 30/12/1899.
QString DescripcionFechaPago(const QVariant& fechaPago);

// "hh:mm" of a period time; 00:00 when there is none.
QString HoraCalculada(const QVariant& hora);
