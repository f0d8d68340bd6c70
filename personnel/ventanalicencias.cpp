/*
 * Provides the setup shared by the leave windows. PrepararGrillaLicencias puts a read-only model
 * over a dataset and sizes the grid's columns. IrAFilaSeleccionada moves the dataset's cursor to
 * the grid's selected row. PrepararDialogoLicencias fixes a dialog's size and strips its title-bar
 * buttons. FiltrarConEnter runs a callback when Enter is pressed in the filter boxes it watches.
 */
#include "personnel/ventanalicencias.h"
#include "platform/widgets/captionbar.h"

#include "core/mensajes.h"
#include "platform/data/tablemodel.h"
#include "platform/widgets/typeddatetimeedit.h"

#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

#include <algorithm>

namespace {
// Callers list the employee's name second, so column 1 is the one that stretches.
constexpr int kColumnaEmpleado = 1;
} // namespace

data::TableModel* PrepararGrillaLicencias(QTableView& grilla, data::Dataset& tabla,
                                          const QStringList& columnas, const QStringList& titulos) {
    // The model is parented to the grid and freed with it; the caller gets a pointer it does not
    // own.
    auto* modelo = new data::TableModel(&tabla, &grilla);
    modelo->setColumns(columnas, titulos);
    modelo->setReadOnly(true);
    grilla.setModel(modelo);
    grilla.verticalHeader()->setVisible(false);
    // The employee's name takes the room the dates and numbers leave; every other column is at
    // least as wide as its caption, which the header measures without reading the rows.
    QHeaderView* encabezado = grilla.horizontalHeader();
    encabezado->setSectionResizeMode(kColumnaEmpleado, QHeaderView::Stretch);
    // Each column other than the name gets the larger of the header's default width and its
    // caption's hint; for example, default 100 and hint 130 give 130.
    for (int columna = 0; columna < titulos.size(); ++columna) {
        if (columna != kColumnaEmpleado)
            grilla.setColumnWidth(
                columna, std::max(encabezado->defaultSectionSize(), encabezado->sectionSizeHint(columna)));
    }
    return modelo;
}

bool IrAFilaSeleccionada(QTableView& grilla, data::Dataset& tabla) {
    if (tabla.isEmpty())
        return false;
    const QModelIndex actual = grilla.currentIndex();
    // With no selected index, row 0 is used. The result is moveTo's, which is false when the row
    // lies past the dataset's rows.
    return tabla.moveTo(actual.isValid() ? actual.row() : 0);
}

void PrepararDialogoLicencias(QDialog& dialogo) {
    // expandedTo keeps the larger value in each dimension: a hint of 400x300 and a current size of
    // 350x320 fix the dialog at 400x320.
    dialogo.setFixedSize(dialogo.sizeHint().expandedTo(dialogo.size()));
    widgets::setNoBorderIcons(&dialogo);
}

FiltrarConEnter::FiltrarConEnter(std::initializer_list<QWidget*> cajas, std::function<void()> aplicar,
                                 QObject* parent)
    : QObject(parent), aplicar_(std::move(aplicar)) {
    for (QWidget* caja : cajas) {
        // A date box reads what was typed on Enter; the key itself arrives before it has.
        if (auto* fecha = qobject_cast<widgets::TypedDateTimeEdit*>(caja))
            connect(fecha, &widgets::TypedDateTimeEdit::returnPressed, this, [this] { aplicar_(); });
        else
            caja->installEventFilter(this);
    }
}

bool FiltrarConEnter::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        // Both keys are consumed, so the box does not also handle Enter; every other event passes
        // on.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            aplicar_();
            return true;
        }
    }
    return QObject::eventFilter(objeto, evento);
}
