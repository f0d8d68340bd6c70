#pragma once

// The one-concept window: for one concept of the active run, the receipt lines of every employee
// that hold it, so that the quantity or the typed amount can be entered for all of them in one
// grid. It computes nothing; the pay-run window computes the amounts.
//
// The pay-run window makes it, embeds it over itself and calls CargarConceptos. While it is open
// the receipt-line table object shows one concept's lines of all employees; when it closes it
// says so (cerrada), and the pay-run window shows its own receipt again.
//
// "Importar" fills the chosen concept's typed column (quantity or amount, as the grid lets the
// clerk type) for every employee from the spreadsheet named in edDireccionArchivo, chosen with
// its file dialog (TImportacionConcepto); still nothing is computed.

#include "payroll/importacionconcepto.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class TGrillaRecibo;
class TdmSueldos;

namespace Ui {
class TfrmLiquidacionesGlobales;
}

class TfrmLiquidacionesGlobales : public QWidget {
    Q_OBJECT
public:
    explicit TfrmLiquidacionesGlobales(TdmSueldos& datos, QWidget* parent = nullptr);
    ~TfrmLiquidacionesGlobales() override;

    // "           ----------Eliga un concepto----------"
    static QString TextoSinConcepto();

    // The concepts of the run's lines, after the placeholder.
    void CargarConceptos(int idEmpresa, int idLiquidacion);
    // Points the lines at the chosen concept; the first line's formula decides which of quantity
    // and amount take edits.
    void FiltrarRecibos();

    // The ITEM of combo entry i + 1 is element i.
    const QStringList& ItemsConceptos() const { return ItemsConceptos_; }
    TGrillaRecibo* Grilla() const { return grilla_; }

    void cbbElegirConceptoSelect();
    void spbtnLiquidacionIndividualClick();
    void spbtnLimpiarDireccionClick();
    void spbtnImportarClick();
    // The file dialog of edDireccionArchivo: the file chosen becomes its text (ArchivoElegido).
    void BuscarArchivo();
    void ArchivoElegido(const QString& archivo);

signals:
    void cerrada();

protected:
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    bool event(QEvent* evento) override;

private:
    // A quantity or amount still being typed is stored, or refused with the text left in its cell
    // (the clerk told once); false when the window must stay.
    bool ConfirmarAntesDeCerrar();

    // The chosen concept's lines and the columns the grid lets the clerk type.
    TDestinoImportacion Destino() const;

    std::unique_ptr<Ui::TfrmLiquidacionesGlobales> ui;
    TdmSueldos& datos_;
    TGrillaRecibo* grilla_ = nullptr;
    int IdEmpresa_ = 0;
    int IdLiquidacion_ = 0;
    QStringList ItemsConceptos_;
    // The pay-run window that made this one, and the main window both are embedded in: closing
    // either leaves this window too.
    QPointer<QWidget> duenia_;
    QPointer<QWidget> vigilada_;
};
