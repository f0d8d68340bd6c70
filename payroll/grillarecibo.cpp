#include "payroll/grillarecibo.h"

#include "platform/data/decimal.h"
#include "platform/data/displayformat.h"
#include "platform/data/table.h"
#include "platform/data/tablemodel.h"
#include "platform/widgets/binder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QtMath>

#include <functional>
#include <limits>

class TGrillaRecibo::ModeloLineas : public data::TableModel {
public:
    using TableModel::TableModel;

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        const Qt::ItemFlags f = TableModel::flags(index);
        const bool editable = (index.column() == ColumnaCantidad && CantidadEditable) ||
                              (index.column() == ColumnaImporte && ImporteEditable);
        return editable ? f : f & ~Qt::ItemIsEditable;
    }

    // Storing a line reads the lines again, which would take the editor away while the view still
    // holds it: a typed value goes into the line's edit buffer, and ValorTomado stores it once the
    // editor has closed.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override {
        data::Dataset* lineas = dataset();
        if (role != Qt::EditRole || lineas == nullptr || !index.isValid() ||
            !(flags(index) & Qt::ItemIsEditable))
            return false;
        QVariant valor;
        try {
            valor = Leer(index, value.toString());
        } catch (const db::Error& e) {
            // Nothing of it reaches the line, which stays as stored.
            if (Rechazado)
                Rechazado(index, value.toString(), e.message());
            return false;
        }
        try {
            if (!lineas->moveTo(index.row()))
                return false;
            if (!lineas->isEditing())
                lineas->edit();
        } catch (const db::Error& e) {
            emit editFailed(e.message());
            return false;
        }
        if (!TableModel::setData(index, valor, role)) {
            lineas->cancel();
            return false;
        }
        if (ValorTomado)
            ValorTomado();
        return true;
    }

    QVariant Leer(const QModelIndex& index, const QString& texto) const {
        // A title may end in a blank ("Importe "), which a message quoting it should not show.
        return TGrillaRecibo::LeerValor(*dataset(), dataset()->column(datasetColumn(index.column())).name,
                                        headerData(index.column(), Qt::Horizontal).toString().trimmed(),
                                        index.column() == ColumnaCantidad, texto);
    }

    int ColumnaCantidad = ColCantidad;
    int ColumnaImporte = ColImporte;
    bool CantidadEditable = true;
    bool ImporteEditable = true;
    std::function<void()> ValorTomado;
    std::function<void(const QModelIndex&, const QString&, const QString&)> Rechazado;
};

// Knows the editor it opened, so the keys can store what is typed in it before moving.
class TGrillaRecibo::DelegadoLineas : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        editor_ = editor;
        return editor;
    }
    QWidget* EditorAbierto() const { return editor_ && !editor_->isHidden() ? editor_.data() : nullptr; }

    // A cell whose typed text was refused opens again with that text, not the stored value.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        QStyledItemDelegate::setEditorData(editor, index);
        if (auto* linea = qobject_cast<QLineEdit*>(editor); linea && TextoRechazado)
            if (const std::optional<QString> texto = TextoRechazado(index))
                linea->setText(*texto);
    }

    std::function<std::optional<QString>(const QModelIndex&)> TextoRechazado;

    // A cell of one short line of text drawn as the style draws it, the text set by the painter: the
    // style lays every cell's text out to wrap it, which the amounts of a receipt, drawn anew at
    // every employee and every recalculation, would pay for cell by cell. Anything else (a text
    // that does not fit, an icon, a check box, an editor) is left to the style.
    void paint(QPainter* pintor, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opcion = option;
        initStyleOption(&opcion, index);
        const QWidget* vista = opcion.widget;
        const QStyle* estilo = vista != nullptr ? vista->style() : QApplication::style();
        constexpr auto otros = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
        const int margen = estilo->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, vista) + 1;
        const QRect rect = opcion.rect.adjusted(margen, 0, -margen, 0);
        const QFontMetrics& medidas = opcion.fontMetrics;
        const bool sencilla = (opcion.features & otros) == 0 && (opcion.state & QStyle::State_Editing) == 0 &&
                              !opcion.text.contains(QLatin1Char('\n'));
        const qreal ancho = sencilla ? QFontMetricsF(opcion.font).horizontalAdvance(opcion.text) : 0;
        if (!sencilla || ancho > rect.width()) {
            QStyledItemDelegate::paint(pintor, option, index);
            return;
        }
        QPalette::ColorGroup grupo =
            (opcion.state & QStyle::State_Enabled) != 0 ? QPalette::Normal : QPalette::Disabled;
        if (grupo == QPalette::Normal && (opcion.state & QStyle::State_Active) == 0)
            grupo = QPalette::Inactive;
        const bool elegida = (opcion.state & QStyle::State_Selected) != 0;
        pintor->save();
        pintor->setClipRect(opcion.rect);
        estilo->drawPrimitive(QStyle::PE_PanelItemViewItem, &opcion, pintor, vista);
        if (!opcion.text.isEmpty()) {
            // Where the style's layout puts the line: across, by its exact width within the cell's.
            const QRect linea = QStyle::alignedRect(opcion.direction, opcion.displayAlignment,
                                                    QSize(qCeil(ancho), medidas.height()), rect);
            const Qt::Alignment horizontal =
                QStyle::visualAlignment(opcion.direction, opcion.displayAlignment) & Qt::AlignHorizontal_Mask;
            const qreal libre = rect.width() - ancho;
            const qreal x = rect.left() + ((horizontal & Qt::AlignRight) != 0     ? libre
                                           : (horizontal & Qt::AlignHCenter) != 0 ? libre / 2
                                                                                  : 0);
            pintor->setFont(opcion.font);
            pintor->setPen(opcion.palette.color(grupo, elegida ? QPalette::HighlightedText : QPalette::Text));
            pintor->drawText(QPointF(x, linea.top() + medidas.ascent()), opcion.text);
        }
        if ((opcion.state & QStyle::State_HasFocus) != 0) {
            QStyleOptionFocusRect foco;
            foco.QStyleOption::operator=(opcion);
            foco.rect = estilo->subElementRect(QStyle::SE_ItemViewItemFocusRect, &opcion, vista);
            foco.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
            foco.backgroundColor =
                opcion.palette.color(grupo, elegida ? QPalette::Highlight : QPalette::Window);
            estilo->drawPrimitive(QStyle::PE_FrameFocusRect, &foco, pintor, vista);
        }
        pintor->restore();
    }

private:
    mutable QPointer<QWidget> editor_;
};

QVariant TGrillaRecibo::LeerValor(const data::Dataset& lineas, const QString& columna, const QString& titulo,
                                  bool entero, const QString& texto) {
    const QString etiqueta = QStringLiteral("\"%1\"").arg(titulo);
    if (texto.trimmed().isEmpty())
        throw data::ValidationError(QStringLiteral("El campo %1 debe tener un valor.").arg(etiqueta),
                                    columna);
    const QVariant valor = lineas.typedValue(columna, texto, etiqueta);
    if (entero) {
        // The formula takes the quantity as a whole number: 1,5 would be computed as 2.
        const auto numero = data::parseLocaleNumber(texto.trimmed());
        if (!numero || !data::fitsScale(*numero, 0))
            throw data::ValidationError(
                QStringLiteral("El campo %1 admite solo números enteros.").arg(etiqueta), columna);
        data::checkRange(valor, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), etiqueta,
                         columna);
    }
    return valor;
}

TGrillaRecibo::Disposicion TGrillaRecibo::DisposicionRecibo() {
    return {{QStringLiteral("ITEM"), QStringLiteral("CONCEPTO"), QStringLiteral("CANTIDAD"),
             QStringLiteral("IMPPARCIAL"), QStringLiteral("ImporteRemuneracion"),
             QStringLiteral("ImporteDescuento"), QStringLiteral("ImporteAsignacion")},
            {QStringLiteral("Código"), QStringLiteral("Concepto"), QStringLiteral("Cantidad"),
             QStringLiteral("Importe"), QStringLiteral("Remuneración"), QStringLiteral("Descuento"),
             QStringLiteral("Asignación")},
            {70, 330, 130, 130, 130, 130, 130},
            ColCantidad,
            ColImporte};
}

TGrillaRecibo::TGrillaRecibo(QTableView& vista, data::Table& recibos, QObject* parent,
                             const Disposicion& disposicion)
    : QObject(parent), vista_(vista), recibos_(recibos) {
    modelo_ = new ModeloLineas(&recibos_, this);
    modelo_->setColumns(disposicion.columnas, disposicion.titulos);
    modelo_->ColumnaCantidad = disposicion.columnaCantidad;
    modelo_->ColumnaImporte = disposicion.columnaImporte;
    vista_.setModel(modelo_);
    delegado_ = new DelegadoLineas(&vista_);
    vista_.setItemDelegate(delegado_);
    for (int columna = 0; columna < disposicion.anchos.size(); ++columna)
        vista_.setColumnWidth(columna, disposicion.anchos.at(columna));
    vista_.installEventFilter(this);
    (new widgets::Binder(recibos_, this))->bind(&vista_);

    connect(modelo_, &data::TableModel::editFailed, this, &TGrillaRecibo::edicionFallida);
    modelo_->Rechazado = [this](const QModelIndex& indice, const QString& texto, const QString& mensaje) {
        Rechazar(indice, texto, mensaje);
    };
    delegado_->TextoRechazado = [this](const QModelIndex& indice) -> std::optional<QString> {
        if (rechazo_ && rechazo_->indice == indice)
            return rechazo_->texto;
        return std::nullopt;
    };
    // Escape gives up what was typed: the cell shows the stored value again.
    connect(delegado_, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint pista) {
                if (pista == QAbstractItemDelegate::RevertModelCache)
                    rechazo_.reset();
            });
    modelo_->ValorTomado = [this] {
        rechazo_.reset();
        QMetaObject::invokeMethod(
            this,
            [this] {
                try {
                    GuardarEdicion();
                } catch (const std::exception& e) {
                    emit edicionFallida(QString::fromUtf8(e.what()));
                }
            },
            Qt::QueuedConnection);
    };
}

TGrillaRecibo::~TGrillaRecibo() = default;

data::TableModel* TGrillaRecibo::Modelo() const {
    return modelo_;
}

void TGrillaRecibo::FijarEditables(bool cantidad, bool importe) {
    modelo_->CantidadEditable = cantidad;
    modelo_->ImporteEditable = importe;
}

bool TGrillaRecibo::CantidadEditable() const {
    return modelo_->CantidadEditable;
}

bool TGrillaRecibo::ImporteEditable() const {
    return modelo_->ImporteEditable;
}

bool TGrillaRecibo::HayLinea() const {
    return recibos_.isOpen() && recibos_.currentRow() >= 0;
}

int TGrillaRecibo::IdLineaActual() const {
    return HayLinea() ? recibos_.asInt(QStringLiteral("ID_RECIBOS")) : 0;
}

void TGrillaRecibo::ColumnaDobleClic(const QModelIndex& indice) {
    if (!indice.isValid())
        return;
    const auto marca = [&](const QString& columna) {
        return recibos_.value(indice.row(), recibos_.columnIndex(columna)).toBool();
    };
    if (indice.column() == modelo_->ColumnaCantidad)
        modelo_->CantidadEditable = marca(QStringLiteral("TieneCant"));
    else if (indice.column() == modelo_->ColumnaImporte)
        modelo_->ImporteEditable = marca(QStringLiteral("TieneImp"));
}

void TGrillaRecibo::ConfirmarEdicion() {
    QWidget* editor = delegado_->EditorAbierto();
    bool dicho = recienDicho_;
    if (editor != nullptr) {
        confirmando_ = true;
        emit delegado_->commitData(editor);
        confirmando_ = false;
        dicho = false;
    }
    if (rechazo_) {
        // What was typed stays in its cell, and the action that would have used it stops.
        Reabrir();
        if (QWidget* abierto = delegado_->EditorAbierto())
            abierto->setFocus();
        throw ERechazo(rechazo_->mensaje, dicho);
    }
    if (editor != nullptr && delegado_->EditorAbierto() == editor)
        emit delegado_->closeEditor(editor, QAbstractItemDelegate::NoHint);
    GuardarEdicion();
}

void TGrillaRecibo::Rechazar(const QModelIndex& indice, const QString& texto, const QString& mensaje) {
    // The same text refused again as its editor loses the focus to the message about it.
    const bool repetido = rechazo_ && rechazo_->indice == indice && rechazo_->texto == texto;
    rechazo_ = Rechazo{indice, texto, mensaje};
    if (confirmando_)
        return;
    if (!repetido) {
        recienDicho_ = true;
        emit valorRechazado(mensaje);
    }
    // The view closes the editor once the value is handed over, taken or not.
    QMetaObject::invokeMethod(this, &TGrillaRecibo::Reabrir, Qt::QueuedConnection);
}

void TGrillaRecibo::Reabrir() {
    if (!rechazo_ || delegado_->EditorAbierto() != nullptr)
        return;
    if (!rechazo_->indice.isValid()) {
        rechazo_.reset();
        return;
    }
    recienDicho_ = false;
    vista_.setCurrentIndex(rechazo_->indice);
    vista_.edit(rechazo_->indice);
}

void TGrillaRecibo::GuardarEdicion() {
    if (!recibos_.isEditing())
        return;
    try {
        recibos_.post();
    } catch (...) {
        // What the operator typed was not stored: the line shows what the database holds.
        if (recibos_.isEditing())
            recibos_.cancel();
        throw;
    }
}

void TGrillaRecibo::Releer(const std::function<void()>& lectura) {
    rechazo_.reset();
    recienDicho_ = false;
    if (QWidget* editor = delegado_->EditorAbierto())
        emit delegado_->closeEditor(editor, QAbstractItemDelegate::NoHint);
    // Reading again puts the cursor on the first line before the reader moves it: the grid
    // scrolls once, to where the cursor ends, not to every line on the way.
    struct EnSuLugar {
        TGrillaRecibo& grilla;
        const bool desplaza;
        explicit EnSuLugar(TGrillaRecibo& g) : grilla(g), desplaza(g.vista_.hasAutoScroll()) {
            grilla.modelo_->setUpdatesInPlace(true);
            grilla.vista_.setAutoScroll(false);
        }
        ~EnSuLugar() {
            grilla.modelo_->setUpdatesInPlace(false);
            grilla.vista_.setAutoScroll(desplaza);
            // Scrolling to a cell paints it again even when it is in sight already: a line
            // shown whole needs no scrolling, and its cell keeps what it was painted with.
            const QModelIndex actual = grilla.vista_.currentIndex();
            if (desplaza && actual.isValid() &&
                !grilla.vista_.viewport()->rect().contains(grilla.vista_.visualRect(actual)))
                grilla.vista_.scrollTo(actual);
        }
    } enSuLugar(*this);
    lectura();
}

bool TGrillaRecibo::EsTeclaDeMovimiento(int tecla) {
    return tecla == Qt::Key_Down || tecla == Qt::Key_Up || tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
}

bool TGrillaRecibo::Mover(int tecla) {
    ConfirmarEdicion();
    // On an empty receipt there is no line to move to: nothing is added.
    if (!HayLinea())
        return false;
    const int fila = recibos_.currentRow();
    if (tecla == Qt::Key_Down && fila + 1 < recibos_.rowCount())
        recibos_.next();
    else if (tecla == Qt::Key_Up && fila > 0)
        recibos_.prior();
    vista_.setFocus();
    return true;
}

bool TGrillaRecibo::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto != &vista_ || evento->type() != QEvent::KeyPress)
        return QObject::eventFilter(objeto, evento);
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    if (!EsTeclaDeMovimiento(tecla))
        return false;
    const bool intro = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    if (intro && delegado_->EditorAbierto() != nullptr) {
        // The editor hands over its value once this key is handled; the line moves after that,
        // unless the value was refused and told.
        QMetaObject::invokeMethod(
            this,
            [this, tecla] {
                if (!rechazo_)
                    emit teclaMovimiento(tecla);
            },
            Qt::QueuedConnection);
    } else {
        emit teclaMovimiento(tecla);
    }
    // The grid does not move by itself.
    return true;
}
