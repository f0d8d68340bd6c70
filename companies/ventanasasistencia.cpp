#include "companies/ventanasasistencia.h"
#include "platform/widgets/captionbar.h"
#include "platform/widgets/placement.h"

#include "platform/data/tablemodel.h"
#include "platform/widgets/typeddatetimeedit.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QScreen>
#include <QTableView>

#include <algorithm>

namespace {

// The column that carries the row's name takes the room left; the others keep to their contents,
// so a short code or a number never pushes the name out of sight.
int ColumnaNombre(const QStringList& columnas) {
    for (const QString& nombre : {QStringLiteral("DESCRIPCION"), QStringLiteral("NombreCompleto")})
        if (const auto i = columnas.indexOf(nombre); i >= 0)
            return static_cast<int>(i);
    return -1;
}

// Places a window over its owner (or, without one, over the window the clerk was working in) the
// first time it shows, whole on the screen: left to the window manager, these windows landed half
// below the screen's edge.
class CentradorVentana : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::Show) {
            if (auto* ventana = qobject_cast<QWidget*>(objeto))
                widgets::centreOverOwner(ventana);
            objeto->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};

} // namespace

data::TableModel* PrepararGrilla(QTableView* grilla, data::Dataset* dataset, const QStringList& columnas,
                                 const QStringList& titulos) {
    auto* modelo = new data::TableModel(dataset, grilla);
    modelo->setColumns(columnas, titulos);
    modelo->setReadOnly(true);
    // An empty date (an assignment without an end) reads as it does in a date field.
    modelo->setEmptyDateText(widgets::TypedDateTimeEdit::emptyText());
    grilla->setModel(modelo);
    grilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    grilla->setSelectionMode(QAbstractItemView::SingleSelection);
    grilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grilla->verticalHeader()->hide();
    grilla->verticalHeader()->setDefaultSectionSize(grilla->fontMetrics().height() + 8);
    QHeaderView* encabezado = grilla->horizontalHeader();
    encabezado->setVisible(!titulos.isEmpty());
    const int nombre = ColumnaNombre(columnas);
    if (nombre < 0 || columnas.size() == 1) {
        encabezado->setStretchLastSection(true);
        return modelo;
    }
    encabezado->setStretchLastSection(false);
    encabezado->setSectionResizeMode(QHeaderView::ResizeToContents);
    encabezado->setSectionResizeMode(nombre, QHeaderView::Stretch);
    return modelo;
}

void CentrarAlMostrar(QWidget* ventana) {
    ventana->installEventFilter(new CentradorVentana(ventana));
}

void VentanaFija(QWidget* ventana) {
    // A window of the main window's (or of the window that opened it), which the window manager
    // keeps above its owner.
    ventana->setWindowFlags(Qt::Dialog);
    widgets::setNoBorderIcons(ventana);
    CentrarAlMostrar(ventana);
}
