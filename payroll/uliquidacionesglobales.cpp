#include "payroll/uliquidacionesglobales.h"

#include "core/listavariables.h"
#include "core/mensajes.h"
#include "core/udatos.h"
#include "payroll/grillarecibo.h"
#include "ui_uliquidacionesglobales.h"

#include <QCloseEvent>

namespace {

// A placeholder item no line holds.
const QString kSinItem = QStringLiteral("----");

enum ColumnaGlobal { ColEmpleado, ColCantidad, ColImporte, ColImporteTotal };

TGrillaRecibo::Disposicion DisposicionGlobal() {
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
    : QWidget(parent), ui(std::make_unique<Ui::TfrmLiquidacionesGlobales>()), datos_(datos) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmLiquidacionesGlobales"));
    grilla_ = new TGrillaRecibo(*ui->grdRecibo, *datos_.ibtbRecibos, this, DisposicionGlobal());
    grilla_->FijarEditables(false, false);

    connect(ui->cbbElegirConcepto, &QComboBox::activated, this, [this] {
        try {
            cbbElegirConceptoSelect();
        } catch (const std::exception& e) {
            MostrarError(this, e);
        }
    });
    connect(ui->spbtnLiquidacionIndividual, &QPushButton::clicked, this,
            &TfrmLiquidacionesGlobales::spbtnLiquidacionIndividualClick);
    connect(grilla_, &TGrillaRecibo::edicionFallida, this, [this](const QString& mensaje) { MostrarError(this, mensaje); });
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
    IdEmpresa_ = idEmpresa;
    IdLiquidacion_ = idLiquidacion;
    QComboBox* combo = ui->cbbElegirConcepto;
    combo->clear();
    combo->addItem(TextoSinConcepto());
    ItemsConceptos_.clear();

    ConsultaGeneral& consulta = datos_.ibsqlLee;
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
    FiltrarRecibos();
}

void TfrmLiquidacionesGlobales::FiltrarRecibos() {
    const int entrada = ui->cbbElegirConcepto->currentIndex();
    const QString item = entrada >= 1 && entrada <= ItemsConceptos_.size() ? ItemsConceptos_.at(entrada - 1) : kSinItem;

    grilla_->ConfirmarEdicion();
    data::Table& recibos = *datos_.ibtbRecibos;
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

    const QString formula = recibos.currentRow() >= 0 ? recibos.asString(QStringLiteral("FORMULA")) : QString();
    grilla_->FijarEditables(ContienePalabra(QStringLiteral("CAN"), formula),
                            ContienePalabra(QStringLiteral("IMP"), formula));
}

void TfrmLiquidacionesGlobales::cbbElegirConceptoSelect() {
    FiltrarRecibos();
}

void TfrmLiquidacionesGlobales::spbtnLiquidacionIndividualClick() {
    close();
}

void TfrmLiquidacionesGlobales::closeEvent(QCloseEvent* evento) {
    try {
        grilla_->ConfirmarEdicion();
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
    QWidget::closeEvent(evento);
    emit cerrada();
}
