#pragma once

// The attendance reports window: for the chosen employees (or all the active company's active
// employees) and a date range, a summary of late entries, absences, days of disability leave and
// of vacation, alone or with one detail list under each employee. The attendance window opens it
// modally (Mostrar).

#include "core/udatos.h"
#include "personnel/emisionasistencias.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <memory>

namespace Ui {
class TfrmEmisionAsistencias;
}

class TfrmEmisionAsistencias : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEmisionAsistencias(TdmSueldos& datos, QWidget* parent = nullptr);
    ~TfrmEmisionAsistencias() override;

    // Made, set to attendance reports and shown modally; gone when it closes.
    static void Mostrar(TdmSueldos& datos, QWidget* padre);

    // 1: attendance reports.
    quint8 ModoEmision = 0;
    QList<int> IdsEmpleadosSeleccionados;
    // How a loaded report reaches the operator: the preview unless a caller says otherwise.
    std::function<void(TdmSueldos::TObjetoReporte&)> SalidaReporte;

    // The employees and their count text, as the search dialog hands them over.
    void AsignarEmpleados(const QList<qint32>& ids, const QString& texto);

    void MostrarformEmision();
    void btnBuscarEmpleadoClick();
    void chkTodosEmpleadosChange();
    void edNombreEmpleadoChange();
    void btnEmitirClick();
    void btnCerrarClick() { close(); }

    void EmitirReporte(ReporteAsistencia reporte);
    void CargarReporte(const QString& archivo);

protected:
    void showEvent(QShowEvent* evento) override;

private:
    std::unique_ptr<Ui::TfrmEmisionAsistencias> ui;
    TdmSueldos& datos_;
    TReglasEmisionAsistencias reglas_;
};
