/*
 * Builds the outside inputs of a TFormulador from the installation's configuration record: the
 * four salary-tax bracket values, the day to compute on and the decimal separator of the current
 * locale. An invalid `hoy` is left as it is, and the engine then takes the current date each time
 * it starts a computation. The overload without arguments reads the data module's record and
 * refuses to run before that module exists.
 */
#include "payroll/entornoformulas.h"

#include "core/configuracion.h"
#include "core/udatos.h"

#include <QLocale>

#include <stdexcept>

TTramosImpuestoSalario TramosDesdeConfiguracion(const TConfiguracion& configuracion) {
    TTramosImpuestoSalario tramos;
    tramos.PorcentajeUno = configuracion.Numero(QStringLiteral("IMP_SALARIO_PORC_UNO"));
    tramos.PorcentajeDos = configuracion.Numero(QStringLiteral("IMP_SALARIO_PORC_DOS"));
    tramos.CantidadUno = configuracion.Numero(QStringLiteral("IMP_SALARIO_CANT_UNO"));
    tramos.CantidadDos = configuracion.Numero(QStringLiteral("IMP_SALARIO_CANT_DOS"));
    return tramos;
}

TEntornoFormulas EntornoDesdeConfiguracion(const TConfiguracion& configuracion, const QDate& hoy) {
    TEntornoFormulas entorno;
    entorno.Tramos = TramosDesdeConfiguracion(configuracion);
    entorno.Hoy = hoy;
    // Read on each call, so the separator follows the locale in force when the engine is built.
    entorno.SeparadorDecimal = QLocale().decimalPoint();
    return entorno;
}

TEntornoFormulas EntornoDesdeConfiguracion() {
    // Throws rather than dereferencing a null data module.
    if (dmSueldos == nullptr)
        throw std::logic_error("EntornoDesdeConfiguracion: the data module does not exist yet");
    return EntornoDesdeConfiguracion(dmSueldos->sdfConfiguracion);
}
