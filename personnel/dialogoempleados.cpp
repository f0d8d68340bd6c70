#include "personnel/dialogoempleados.h"

#include "core/udatos.h"
#include "platform/data/tablemodel.h"

#include <QDialog>
#include <QHeaderView>
#include <QTableView>

data::TableModel* PrepararDialogoEmpleados(QDialog& dialogo, QTableView& grilla, TdmSueldos& datos) {
    dialogo.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialogo.setFixedSize(dialogo.size());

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
