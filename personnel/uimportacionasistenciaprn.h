#pragma once

// The settings window of the clock-file layout: the single CONF_CSV row, shown when the window
// opens and written on "Aceptar" (committed at once). Format A is a delimited or fixed-width
// file laid out by the boxes of its page, with the date and time layouts of the file; format B
// is fixed and only shown by an example line.

#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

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
    // Writes the boxes, each read by its column's rule; a refused box is named and nothing is
    // written.
    void btnAceptarClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Each box with the CONF_CSV column it shows and writes.
    std::vector<std::pair<QLineEdit*, const char*>> cajasConColumna() const;

    std::unique_ptr<Ui::TfrmImportacionAsistenciaPRN> ui;
    TdmSueldos& datos_;
};
