#pragma once

// The settings window of the clock-file layout: the single CONF_CSV row, shown when the window
// opens and written on "Aceptar" (committed at once). Format A is a delimited or fixed-width
// file laid out by the boxes of its page, with the date and time layouts of the file; format B
// is fixed and only shown by an example line.

#include <QWidget>

#include <memory>

class QLineEdit;
class TdmSueldos;

namespace Ui {
class TfrmImportacionAsistenciaPRN;
}

class TfrmImportacionAsistenciaPRN : public QWidget {
    Q_OBJECT
public:
    explicit TfrmImportacionAsistenciaPRN(TdmSueldos& datos, QWidget* parent = nullptr);
    ~TfrmImportacionAsistenciaPRN() override;

    void FormShow();
    void cbbFormatoArchivoSelect(int indice);
    // Leaving a position, length or column-count box: empty, 0 or less becomes "1".
    static void edExit(QLineEdit& caja);
    void edValorMarcEntradaExit();
    void edValorMarcSalidaExit();
    void btnAceptarClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmImportacionAsistenciaPRN> ui;
    TdmSueldos& datos_;
};
