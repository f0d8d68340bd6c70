#pragma once

// The employee-schedules window: the departments, the active company's employees of the chosen
// department (inactive ones too) and the schedules assigned to the chosen employee. Assignments
// are removed here at once and added through the assignment window.

#include "companies/horariosreglas.h"

#include <QWidget>

#include <memory>

class TdmSueldos;
class TfrmAsignacionHorariosEmpleados;
namespace Ui {
class TfrmHorariosEmpleados;
}

class TfrmHorariosEmpleados : public QWidget {
    Q_OBJECT
public:
    explicit TfrmHorariosEmpleados(TdmSueldos& datos, QWidget* parent = nullptr);
    ~TfrmHorariosEmpleados() override;

    int IdEmpresa() const { return idEmpresa_; }
    void FiltrarEmpleadosDepartamento(int id);
    void CargarHorariosEmpleado(int id);
    void btnDesasigHorarioClick();
    // The assignment window opened, or null (with the reason shown) when there is nobody to assign.
    TfrmAsignacionHorariosEmpleados* btnAsigHorarioClick();
    TfrmAsignacionHorariosEmpleados* mnuItAgregarHorarioDepClick();

private:
    void departamentoElegido();
    void empleadoElegido();
    TfrmAsignacionHorariosEmpleados* abrirAsignacion(quint8 tipo);

    std::unique_ptr<Ui::TfrmHorariosEmpleados> ui;
    TdmSueldos& datos_;
    TReglasHorarios reglas_;
    int idEmpresa_ = 0;
};
