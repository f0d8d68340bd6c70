/*
 * Gives the employee dialogs a fixed size and a title bar without buttons. It also sets up a
 * read-only two-column grid over the employee data source. The returned model is parented to the
 * dialog, which deletes it.
 */
#include "personnel/dialogoempleados.h"
#include "platform/widgets/captionbar.h"

#include "core/udatos.h"
#include "platform/data/tablemodel.h"

#include <QDialog>
#include <QHeaderView>
#include <QTableView>

data::TableModel* PrepararDialogoEmpleados(QDialog& dialogo, QTableView& grilla, TdmSueldos& datos) {
    // Freezes whatever size the dialog has at the call, so its layout must be settled before this
    // runs.
    dialogo.setFixedSize(dialogo.size());
    widgets::setNoBorderIcons(&dialogo);

    auto* modelo = new data::TableModel(datos.dsPersonal, &dialogo);
    modelo->setColumns({QStringLiteral("COD_INTERNO"), QStringLiteral("NombreCompleto")},
                       {QStringLiteral("Código"), QStringLiteral("Nombre")});
    modelo->setReadOnly(true);
    grilla.setModel(modelo);
    grilla.verticalHeader()->setVisible(false);
    grilla.horizontalHeader()->setStretchLastSection(true);
    grilla.setColumnWidth(0, 90);
    return modelo;
}
