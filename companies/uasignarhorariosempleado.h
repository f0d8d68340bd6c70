#pragma once

// Gives the schedule chosen in its list to one employee or to every active employee of a
// department, with the order number typed, from the start date chosen (today unless changed). The
// employee or department is the one chosen when the window opened, whatever the employee-schedules
// window shows by the time "Aceptar" is pressed.

#include "companies/horariosreglas.h"

#include <QWidget>

#include <functional>
#include <memory>

class TdmSueldos;
namespace Ui {
class TfrmAsignacionHorariosEmpleados;
}

class TfrmAsignacionHorariosEmpleados : public QWidget {
    Q_OBJECT
public:
    enum : quint8 { AsignarEmpleado = 1, AsignarDepartamento = 2 };

    explicit TfrmAsignacionHorariosEmpleados(TdmSueldos& datos, QWidget* parent = nullptr);
    ~TfrmAsignacionHorariosEmpleados() override;

    void SetTipoAsignacion(quint8 tipo) { TipoAsignacion = tipo; }
    // The employee (mode 1) or the department of the company (mode 2) that receives the schedule.
    void SetIdEmpleado(int id) { idEmpleado_ = id; }
    void SetDepartamento(int idDepartamento, int idEmpresa) {
        idDepartamento_ = idDepartamento;
        idEmpresa_ = idEmpresa;
    }

    // Assigns and closes; a refusal is shown and the window stays open.
    void btnAceptarClick();
    void AsignarHorarioEmpleado();
    void AsignarHorarioDepartamento();
    // What the clerk is told after a department assignment.
    static QString MensajeAsignadosDepartamento(int asignados);

    quint8 TipoAsignacion = AsignarEmpleado;

signals:
    void HorarioAsignado();

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    // The schedule chosen, 0 (with the reason shown) when the list is empty.
    int horarioElegido();
    // Stores with the schedule chosen, the order typed and the start date, then closes; a refusal
    // is shown and the window stays open.
    void asignar(const std::function<void(int horario, int orden, const QDate& inicio)>& guardar);

    std::unique_ptr<Ui::TfrmAsignacionHorariosEmpleados> ui;
    TdmSueldos& datos_;
    TReglasHorarios reglas_;
    int idEmpleado_ = 0;
    int idDepartamento_ = 0;
    int idEmpresa_ = 0;
};
