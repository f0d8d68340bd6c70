#pragma once

// Gives one shift period to several week days of a schedule at once. The window lists the
// periods from a table object of its own, so no other window moves the period it applies, and
// it keeps the schedule it was opened for whatever the schedules window shows afterwards.

#include "companies/horariosreglas.h"

#include <QWidget>

#include <memory>

class TdmSueldos;
namespace Ui {
class TfrmAgregarPeriodos;
}
namespace data {
class Table;
}

class TfrmAgregarPeriodos : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAgregarPeriodos(TdmSueldos& datos, QWidget* parent = nullptr);
    ~TfrmAgregarPeriodos() override;

    void SetIdHorario(int id) { IdHorario = id; }
    data::Table& Periodos() const { return *periodos_; }
    // Inserts the ticked days in one transaction and closes; with no period to apply it says so
    // and stays open.
    void btnAceptarClick();
    DiasSemana DiasMarcados() const;

    int IdHorario = 0;

signals:
    // The schedule's day periods changed.
    void DiasAgregados(int idHorario);

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmAgregarPeriodos> ui;
    TdmSueldos& datos_;
    TReglasHorarios reglas_;
    std::unique_ptr<data::Table> periodos_;
};
