#pragma once

// The rules of the vacations window and the vacation request form, apart from the windows:
// which requests the vacation table object lists, the arithmetic of the form's days and dates,
// and how a request is stored against the employee's balance of vacation days
// (PERSONAL.DIAS_VACACIONES_HABILES).

#include "personnel/filtrolicencias.h"
#include "personnel/reglaspersonal.h"

#include <QDate>
#include <QString>

class TdmSueldos;

namespace vacaciones {

// The vacation table object lists every request of `idEmpresa`'s employees.
void VerTodas(TdmSueldos& datos, int idEmpresa);
// ... of those employees matching `filtro` (texts as typed: blanks are searched for), whose
// departure (`porSalida`) or return lies between the two days, both included.
void Filtrar(TdmSueldos& datos, int idEmpresa, bool porSalida, const QDate& desde, const QDate& hasta,
             const FiltroPersonalLicencias& filtro);

// The day of return of a vacation of `dias` calendar days that starts on `salida`: departure,
// days and return always agree this way, the return being the first day back at work.
QDate FechaRegreso(const QDate& salida, int dias);
// The whole days between the two dates, whichever is later.
int DiasEntre(const QDate& una, const QDate& otra);

// The employee's balance of vacation days; an empty balance counts 0.
int TraerDiasDisponibles(TdmSueldos& datos, int idPersonal);

// A request as the form holds it.
struct Solicitud {
    int idPersonal = 0;
    int idUsuario = 0;
    QDate salida;
    QDate regreso;
    int dias = 0;
    QString comentarios;
};

// Thrown when the request asks for more days than the balance holds; says how many it holds.
class ErrorDiasExcedidos : public ErrorPersonal {
public:
    explicit ErrorDiasExcedidos(int disponibles)
        : ErrorPersonal(QStringLiteral("Se ha exedido el numero de dias de vacaciones disponibles.\n"
                                       "Días disponibles: %1.")
                            .arg(disponibles)) {}
};

// Stores the request and takes its days off the balance, both or neither; the request records
// the balance left after it. Throws ErrorPersonal when the return is before the departure or is
// not the departure plus the days, the days are not positive or exceed the balance
// (ErrorDiasExcedidos), or the employee already has a vacation on one of those days (the same day
// would come off the balance twice); db::Error for what the database refuses. Returns the balance
// left.
int Registrar(TdmSueldos& datos, const Solicitud& solicitud);

} // namespace vacaciones
