#pragma once

// The employee search dialog: a report window opens it beside itself, non-modally, to pick one
// or several employees by name; on "Aceptar" the keys of the rows selected, in list order, and the
// text "n seleccionado/s" go to that window, which replaces its previous choice with them.
//
// The result reaches the window that opened the dialog only while that window is still open, and
// only for the origin codes that receive one (OrigenRecibeResultado). A report window opens it so:
//
//     auto* buscador = TfrmBuscadorEmpleados::Abrir(*dmSueldos, this, OrigenEmisionPagosEmpleados);
//     connect(buscador, &TfrmBuscadorEmpleados::EmpleadosElegidos, this,
//             [this](const QList<qint32>& ids, const QString& texto) {
//                 IdsEmpleadosSeleccionados = ids;
//                 edNombreEmpleado->setText(texto);
//             });
//
// (with the window itself as the connection's context, so a window that is gone gets nothing).

#include <QDialog>
#include <QList>
#include <QPointer>

#include <memory>

class TdmSueldos;

namespace data {
class TableModel;
}
namespace Ui {
class TfrmBuscadorEmpleados;
}

class TfrmBuscadorEmpleados : public QDialog {
    Q_OBJECT
public:
    // Lists the active company's employees at once.
    explicit TfrmBuscadorEmpleados(TdmSueldos& datos, QWidget* parent = nullptr);
    ~TfrmBuscadorEmpleados() override;

    // A new dialog of its own (deleted when it closes), given its origin and the window that
    // receives its result (and owns it, so that a modal caller does not block it), shown without
    // blocking that window. It becomes frmBuscadorEmpleados.
    static TfrmBuscadorEmpleados* Abrir(TdmSueldos& datos, QWidget* receptor, qint16 origen);

    void AsignarOrigen(qint16 codigo) { OrigenBusqueda_ = codigo; }
    qint16 OrigenBusqueda() const { return OrigenBusqueda_; }
    void AsignarReceptor(QWidget* receptor) { receptor_ = receptor; }
    QWidget* Receptor() const { return receptor_; }

    // Reads the list again by the search text and "Ver todos los empleados".
    void FiltrarPersonal();
    // ID_PERSONAL of the rows selected in the grid, in list order.
    QList<qint32> EmpleadosSeleccionados() const;

    void edBuscarPorChange();
    void chkEmpresaActivaChange();
    void btnAceptarClick();
    void btnCancelarClick();

signals:
    // The result, sent only to an open receiving window of an origin that receives one.
    void EmpleadosElegidos(const QList<qint32>& ids, const QString& texto);

private:
    std::unique_ptr<Ui::TfrmBuscadorEmpleados> ui;
    TdmSueldos& datos_;
    data::TableModel* modelo_ = nullptr;
    qint16 OrigenBusqueda_ = 0;
    QPointer<QWidget> receptor_;
};

// The search dialog opened last, while it exists.
extern QPointer<TfrmBuscadorEmpleados> frmBuscadorEmpleados;
