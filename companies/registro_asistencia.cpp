/*
 * Registers the four attendance configuration windows with the main window under their names. Each
 * factory builds a new window on the main window's data module when it is called.
 */
#include "companies/registro_asistencia.h"

#include "companies/udiasfestivos.h"
#include "companies/uhorarios.h"
#include "companies/uhorariosempleados.h"
#include "companies/uperiodos.h"
#include "core/uprincipal.h"

void RegistrarVentanasControlAsistencia(TfrmPrincipal& principal) {
    // The lambdas hold the main window by reference, so it must outlive these registrations.
    principal.RegistrarVentana(QStringLiteral("frmPeriodos"),
                               [&principal]() -> QWidget* { return new TfrmPeriodos(principal.Datos()); });
    principal.RegistrarVentana(QStringLiteral("frmHorarios"),
                               [&principal]() -> QWidget* { return new TfrmHorarios(principal.Datos()); });
    principal.RegistrarVentana(QStringLiteral("frmHorariosEmpleados"), [&principal]() -> QWidget* {
        return new TfrmHorariosEmpleados(principal.Datos());
    });
    principal.RegistrarVentana(QStringLiteral("frmDiasFestivos"), [&principal]() -> QWidget* {
        return new TfrmDiasFestivos(principal.Datos());
    });
}
