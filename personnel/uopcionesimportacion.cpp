/*
 * Builds the import options dialog in code: a prompt, an optional box for the responsible, and
 * three buttons. Each button records its choice in opcion_ and closes the dialog. opcion_ starts
 * as Cancelar, so closing through the title bar or with Escape reads as cancelling. After exec
 * returns, the caller reads OpcionImportacion and IdResponsable.
 */
#include "personnel/uopcionesimportacion.h"
#include "platform/widgets/captionbar.h"

#include "core/mensajes.h"
#include "core/udatos.h"
#include "personnel/justificacionreglas.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmOpcionesImportacion::TfrmOpcionesImportacion(QWidget* parent, TdmSueldos* responsables)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmOpcionesImportacion"));
    setWindowTitle(QStringLiteral("Opciones de importación"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral(
            "Por favor elija una de las opciones a continuación\npara continuar con la importación"),
        this));
    // The box exists only when a data module is passed. Without it, cmbResponsable_ stays null and
    // IdResponsable gives 0.
    if (responsables) {
        layout->addWidget(new QLabel(QStringLiteral("Responsable de la Justificación:"), this));
        cmbResponsable_ = new QComboBox(this);
        cmbResponsable_->setObjectName(QStringLiteral("cmbResponsable"));
        try {
            db::Transaction lectura(responsables->ibDbSueldos, {db::Isolation::ReadCommitted, true, 0});
            for (const justificaciones::Responsable& r :
                 justificaciones::ResponsablesDeEmpresa(lectura, responsables->TraerEmpresaActiva()))
                cmbResponsable_->addItem(r.nombre, r.idPersonal);
        } catch (const std::exception& e) {
            // A failed read is shown and leaves the box empty, so IdResponsable can only give 0.
            MostrarError(this, e);
        }
        // No one is preselected, so a nonzero responsible needs an explicit choice.
        cmbResponsable_->setCurrentIndex(-1);
        layout->addWidget(cmbResponsable_);
    }
    layout->addWidget(new QLabel(QStringLiteral("Elija una opción:"), this));
    auto* botones = new QHBoxLayout;
    const auto boton = [this, botones](const char* nombre, const QString& texto,
                                       void (TfrmOpcionesImportacion::*accion)()) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nombre));
        // Auto-default is off so that Enter does not choose an option by itself.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, accion);
        botones->addWidget(b);
    };
    boton("btnTomarExistente", QStringLiteral("Tomar una existente"),
          &TfrmOpcionesImportacion::btnTomarExistenteClick);
    boton("btnCrearNueva", QStringLiteral("Crear nueva hoja de calculo"),
          &TfrmOpcionesImportacion::btnCrearNuevaClick);
    boton("btnCancelar", QStringLiteral("Cancelar"), &TfrmOpcionesImportacion::btnCancelarClick);
    layout->addLayout(botones);
    // The dialog takes the size of its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    widgets::setNoBorderIcons(this);
}

int TfrmOpcionesImportacion::IdResponsable() const {
    // The index check matters because the box starts at -1, and after a failed read it may hold no
    // items at all.
    return cmbResponsable_ && cmbResponsable_->currentIndex() >= 0 ? cmbResponsable_->currentData().toInt()
                                                                   : 0;
}

void TfrmOpcionesImportacion::btnTomarExistenteClick() {
    opcion_ = TomarExistente;
    accept();
}

void TfrmOpcionesImportacion::btnCrearNuevaClick() {
    opcion_ = CrearNueva;
    accept();
}

void TfrmOpcionesImportacion::btnCancelarClick() {
    opcion_ = Cancelar;
    reject();
}
