#pragma once

// Leave of one employee that shares days with a new one. A day of vacation taken twice would come
// off the balance twice, so a vacation over another vacation is refused where it is stored; an
// absence or a disability certificate over other leave may be genuine (a certificate can interrupt
// a vacation), so the windows ask the clerk first, naming the leave already there.
//
// The days of a vacation are DIAS days from FECHA_INICIO, as the balance and the reports count
// them; those of a disability leave FECHA_DESDE to FECHA_HASTA, both included.

#include "platform/db/database.h"

#include <QDate>
#include <QString>

#include <vector>

class TdmSueldos;

namespace licencias {

struct Licencia {
    enum Tipo { Vacaciones, Incapacidad };
    Tipo tipo = Vacaciones;
    QDate desde;   // first day
    QDate hasta;   // last day
    QString aviso; // the certificate's number
};

// Which kinds of leave to look for.
enum Tipos { kVacaciones = 1, kIncapacidades = 2, kTodas = kVacaciones | kIncapacidades };

// The employee's leave of the kinds asked for with a day between `desde` and `hasta` (both
// included), by first day; `exceptoIncapacidad` leaves out the certificate being changed.
std::vector<Licencia> LicenciasEnFechas(db::Transaction& transaccion, int idPersonal, const QDate& desde,
                                        const QDate& hasta, int tipos, int exceptoIncapacidad = 0);

// "vacaciones del 14/12/2024 al 15/12/2024", "incapacidad N° A-15 del 10/12/2024 al 16/12/2024".
QString Describir(const Licencia& licencia);

// The question to ask before storing leave of the employee from `desde` to `hasta` over the
// leave of the kinds asked for that is already there; empty when there is none.
QString PreguntaOtrasLicencias(TdmSueldos& datos, int idPersonal, const QDate& desde, const QDate& hasta,
                               int tipos, int exceptoIncapacidad = 0);

} // namespace licencias
