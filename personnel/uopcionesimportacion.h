#pragma once

// The import options dialog: take an existing sheet, create a new one from the template, or
// cancel. Closing it any other way is cancelling. For absences it also asks who is responsible
// for the justifications the sheet brings, since the sheet names nobody.

#include <QDialog>

class QComboBox;
class TdmSueldos;

class TfrmOpcionesImportacion : public QDialog {
    Q_OBJECT
public:
    enum Opcion { TomarExistente = 0, CrearNueva = 1, Cancelar = 2 };

    // With `responsables`, the dialog offers the active company's employees as the responsible.
    explicit TfrmOpcionesImportacion(QWidget* parent, TdmSueldos* responsables = nullptr);

    int OpcionImportacion() const { return opcion_; }
    // The chosen responsible's ID_PERSONAL; 0 when none is.
    int IdResponsable() const;

    void btnTomarExistenteClick();
    void btnCrearNuevaClick();
    void btnCancelarClick();

private:
    int opcion_ = Cancelar;
    QComboBox* cmbResponsable_ = nullptr;
};
