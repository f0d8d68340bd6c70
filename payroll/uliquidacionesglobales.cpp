/*
 * The window edits one concept of one run: every receipt line of that concept item for the run and
 * company. CargarConceptos fills the combo with the run's distinct concepts and keeps their ITEM
 * codes in ItemsConceptos_, where entry i of the combo is item i-1 and entry 0 is the prompt.
 * FiltrarRecibos reopens the receipt table object on the chosen item and sets which grid columns
 * can be edited from its FORMULA. Importing reads a spreadsheet into the destination that Destino
 * builds. Closing this window, its parent or its top-level window first stores any pending grid
 * edit; a refused edit keeps them open.
 */
#include "payroll/uliquidacionesglobales.h"

#include "core/listavariables.h"
#include "core/mensajes.h"
#include "core/udatos.h"
#include "payroll/grillarecibo.h"
#include "ui_uliquidacionesglobales.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QStyle>

namespace {

// A placeholder item no line holds.
const QString kSinItem = QStringLiteral("----");

// The wait cursor while the sheet is read and written, whatever way that ends.
struct CursorEspera {
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
    // Not copyable, so the cursor is restored exactly once for each time it is set.
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};

// The positions follow the order of the field list in DisposicionGlobal; ColCantidad and
// ColImporte tell the grid which columns hold quantity and amount.
enum ColumnaGlobal { ColEmpleado, ColCantidad, ColImporte, ColImporteTotal };

TGrillaRecibo::Disposicion DisposicionGlobal() {
    // The fields, captions and widths go together by index. For example, CANTIDAD is column 1,
    // which is ColCantidad.
    return {{QStringLiteral("NombreCompleto"), QStringLiteral("CANTIDAD"), QStringLiteral("IMPPARCIAL"),
             QStringLiteral("IMPORTE")},
            {QStringLiteral("Empleado"), QStringLiteral("Cantidad"), QStringLiteral("Importe "),
             QStringLiteral("Importe Total")},
            {380, 160, 160, 160},
            ColCantidad,
            ColImporte};
}

} // namespace

TfrmLiquidacionesGlobales::TfrmLiquidacionesGlobales(TdmSueldos& datos, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmLiquidacionesGlobales>()), datos_(datos), duenia_(parent) {
    ui->setupUi(this);
    if (duenia_ != nullptr)
        duenia_->installEventFilter(this);
    setObjectName(QStringLiteral("frmLiquidacionesGlobales"));
    grilla_ = new TGrillaRecibo(*ui->grdRecibo, *datos_.ibtbRecibos, this, DisposicionGlobal());
    // Nothing can be edited until a concept is chosen and its formula has been read.
    grilla_->FijarEditables(false, false);

    // activated fires only on a user's choice, not on the clear and addItem calls in
    // CargarConceptos, which call FiltrarRecibos themselves.
    connect(ui->cbbElegirConcepto, &QComboBox::activated, this, [this] {
        try {
            cbbElegirConceptoSelect();
        } catch (const std::exception& e) {
            MostrarError(this, e);
        }
    });
    connect(ui->spbtnLiquidacionIndividual, &QPushButton::clicked, this,
            &TfrmLiquidacionesGlobales::spbtnLiquidacionIndividualClick);
    connect(ui->spbtnLimpiarDireccion, &QPushButton::clicked, this,
            &TfrmLiquidacionesGlobales::spbtnLimpiarDireccionClick);
    connect(ui->spbtnImportar, &QPushButton::clicked, this, &TfrmLiquidacionesGlobales::spbtnImportarClick);
    // The file name is only chosen, never typed: its button, Enter or F4 open the file dialog.
    QAction* buscar = ui->edDireccionArchivo->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon),
                                                        QLineEdit::TrailingPosition);
    buscar->setObjectName(QStringLiteral("accBuscarArchivo"));
    buscar->setToolTip(QStringLiteral("Buscar la hoja de cálculo"));
    connect(buscar, &QAction::triggered, this, &TfrmLiquidacionesGlobales::BuscarArchivo);
    ui->edDireccionArchivo->installEventFilter(this);
    connect(grilla_, &TGrillaRecibo::edicionFallida, this, [this](const QString& mensaje) { MostrarError(this, mensaje); });
    connect(grilla_, &TGrillaRecibo::valorRechazado, this,
            [this](const QString& mensaje) { MostrarInformacion(this, mensaje); });
    // Moving stores what was typed; nothing is computed here.
    connect(grilla_, &TGrillaRecibo::teclaMovimiento, this, [this](int tecla) {
        try {
            grilla_->Mover(tecla);
        } catch (const std::exception& e) {
            MostrarError(this, e);
        }
    });
}

TfrmLiquidacionesGlobales::~TfrmLiquidacionesGlobales() = default;

QString TfrmLiquidacionesGlobales::TextoSinConcepto() {
    return QString(11, QLatin1Char(' ')) + QStringLiteral("----------Eliga un concepto----------");
}

void TfrmLiquidacionesGlobales::CargarConceptos(int idEmpresa, int idLiquidacion) {
    // Stored first, because FiltrarRecibos and Destino read them.
    IdEmpresa_ = idEmpresa;
    IdLiquidacion_ = idLiquidacion;
    QComboBox* combo = ui->cbbElegirConcepto;
    // Combo, prompt and item list are rebuilt together, which keeps entry i of the combo paired
    // with ItemsConceptos_[i-1].
    combo->clear();
    combo->addItem(TextoSinConcepto());
    ItemsConceptos_.clear();

    ConsultaGeneral& consulta = datos_.ibsqlLee;
    // The shared query object is closed before its statement is replaced and again after reading.
    consulta.close();
    consulta.setSql(QStringLiteral("select distinct CONCEPTO, ITEM from RECIBOS "
                                   "where ID_LIQUIDACION = :liquidacion and ID_EMPRESA = :empresa"));
    consulta.bind(QStringLiteral("liquidacion"), idLiquidacion);
    consulta.bind(QStringLiteral("empresa"), idEmpresa);
    consulta.open();
    for (; !consulta.eof(); consulta.next()) {
        combo->addItem(consulta.value(0).toString());
        ItemsConceptos_.append(consulta.value(1).toString());
    }
    consulta.close();
    // After the rebuild the current entry is the prompt, so the grid opens on kSinItem and shows
    // no lines.
    FiltrarRecibos();
}

void TfrmLiquidacionesGlobales::FiltrarRecibos() {
    const int entrada = ui->cbbElegirConcepto->currentIndex();
    // Example: with the prompt and three concepts, entry 2 gives ItemsConceptos_[1]. Entry 0, or
    // -1 for an empty combo, gives kSinItem.
    const QString item = entrada >= 1 && entrada <= ItemsConceptos_.size() ? ItemsConceptos_.at(entrada - 1) : kSinItem;

    // A pending edit is stored before the table closes. If it throws, the table is left as it was
    // and the caller shows the error.
    grilla_->ConfirmarEdicion();
    data::Table& recibos = *datos_.ibtbRecibos;
    // Closed, unfiltered and its statement cleared, so the reopened table uses only this condition
    // and its bound values.
    recibos.close();
    recibos.setFiltered(false);
    recibos.setStatement(QString());
    recibos.setCondition(
        QStringLiteral("ID_LIQUIDACION = :liquidacion and ID_EMPRESA = :empresa and ITEM = :item"),
        {{QStringLiteral("liquidacion"), IdLiquidacion_},
         {QStringLiteral("empresa"), IdEmpresa_},
         {QStringLiteral("item"), item}});
    recibos.open();
    recibos.first();

    // Only the first line's FORMULA is read. An empty table gives an empty formula, so neither
    // column can be edited.
    const QString formula = recibos.currentRow() >= 0 ? recibos.asString(QStringLiteral("FORMULA")) : QString();
    grilla_->FijarEditables(ContienePalabra(QStringLiteral("CAN"), formula),
                            ContienePalabra(QStringLiteral("IMP"), formula));
    // With no concept chosen, the tooltip asks for one instead of describing the sheet.
    ui->spbtnImportar->setToolTip(entrada >= 1
                                      ? TImportacionConcepto::DescripcionHoja(Destino())
                                      : QStringLiteral("Elija un concepto para importar sus valores."));
}

TDestinoImportacion TfrmLiquidacionesGlobales::Destino() const {
    const int entrada = ui->cbbElegirConcepto->currentIndex();
    // A default destination when the prompt or nothing is chosen.
    if (entrada < 1 || entrada > ItemsConceptos_.size())
        return {};
    // The editable flags come from the grid, as FiltrarRecibos last set them.
    return {IdEmpresa_,
            IdLiquidacion_,
            ItemsConceptos_.at(entrada - 1),
            ui->cbbElegirConcepto->itemText(entrada),
            grilla_->CantidadEditable(),
            grilla_->ImporteEditable()};
}

void TfrmLiquidacionesGlobales::cbbElegirConceptoSelect() {
    FiltrarRecibos();
}

void TfrmLiquidacionesGlobales::spbtnLiquidacionIndividualClick() {
    close();
}

void TfrmLiquidacionesGlobales::spbtnLimpiarDireccionClick() {
    ui->edDireccionArchivo->clear();
}

void TfrmLiquidacionesGlobales::BuscarArchivo() {
    QFileDialog dialogo(this, QStringLiteral("Busqueda de hoja de cálculo"));
    dialogo.setObjectName(QStringLiteral("opdBuscarHojaCalculo"));
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setNameFilters({QStringLiteral("Archivo Microsoft Excel (*.xls)"),
                            QStringLiteral("Archivo Hoja de Calculo OpenOffice (*.ods)")});
    // The current path, if any, is preselected in the dialog.
    if (!ui->edDireccionArchivo->text().isEmpty())
        dialogo.selectFile(ui->edDireccionArchivo->text());
    if (dialogo.exec() == QDialog::Accepted && !dialogo.selectedFiles().isEmpty())
        ArchivoElegido(dialogo.selectedFiles().constFirst());
}

void TfrmLiquidacionesGlobales::ArchivoElegido(const QString& archivo) {
    // Shown with native separators; spbtnImportarClick converts them back before importing.
    ui->edDireccionArchivo->setText(QDir::toNativeSeparators(archivo));
    // Cursor at 0 shows the start of a long path.
    ui->edDireccionArchivo->setCursorPosition(0);
}

void TfrmLiquidacionesGlobales::spbtnImportarClick() {
    // The destination is taken before the pending edit is stored, so it reflects the concept and
    // flags at the moment of the click.
    const TDestinoImportacion destino = Destino();
    try {
        // A value typed and not yet stored is stored first, as moving to another line would.
        grilla_->ConfirmarEdicion();
        const TResultadoImportacion resultado = [&] {
            // The wait cursor ends when the lambda returns or throws, before any message box
            // opens.
            const CursorEspera espera;
            return TImportacionConcepto(datos_).Importar(
                QDir::fromNativeSeparators(ui->edDireccionArchivo->text()), destino);
        }();
        // Filtered again so the grid shows the imported values.
        FiltrarRecibos();
        MostrarInformacion(this, TImportacionConcepto::MensajeResultado(resultado, destino));
    } catch (const ErrorHojaCalculo& e) {
        MostrarError(this, e.Texto());
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

bool TfrmLiquidacionesGlobales::ConfirmarAntesDeCerrar() {
    try {
        grilla_->ConfirmarEdicion();
        return true;
    } catch (const TGrillaRecibo::ERechazo& e) {
        // A rejection already told to the user is not told twice. Every failure returns false,
        // which keeps the window open.
        if (!e.Dicho())
            MostrarInformacion(this, e.message());
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
    return false;
}

bool TfrmLiquidacionesGlobales::eventFilter(QObject* objeto, QEvent* evento) {
    // The pay-run window closing (another module window opening, its own exit) or the close box of
    // the main window, which ends the program without closing this one: what is typed is stored
    // first, or both stay open with it.
    if (evento->type() == QEvent::Close && objeto != this && (objeto == duenia_ || objeto == vigilada_) &&
        isVisible()) {
        if (!ConfirmarAntesDeCerrar()) {
            evento->ignore();
            // Consuming the event keeps the other window open as well.
            return true;
        }
        // Only the owner's close takes this window with it; close() runs closeEvent, which calls
        // ConfirmarAntesDeCerrar again.
        if (objeto == duenia_)
            close();
    }
    if (objeto == ui->edDireccionArchivo && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        // Enter or F4 in the path box opens the file dialog, and the key goes no further.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_F4) {
            BuscarArchivo();
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void TfrmLiquidacionesGlobales::closeEvent(QCloseEvent* evento) {
    if (!ConfirmarAntesDeCerrar()) {
        evento->ignore();
        return;
    }
    QWidget::closeEvent(evento);
    // Emitted only when the close was accepted.
    emit cerrada();
}

bool TfrmLiquidacionesGlobales::event(QEvent* evento) {
    // The top-level window is found again on reparenting or showing. The old one loses the filter
    // unless it is duenia_, whose filter stays for this window's whole life.
    if (evento->type() == QEvent::ParentChange || evento->type() == QEvent::Show) {
        if (vigilada_ != nullptr && vigilada_ != duenia_)
            vigilada_->removeEventFilter(this);
        // Null when this widget is itself the top-level window.
        vigilada_ = window() != this ? window() : nullptr;
        if (vigilada_ != nullptr && vigilada_ != duenia_)
            vigilada_->installEventFilter(this);
    }
    return QWidget::event(evento);
}
