#pragma once

// What the employee search and selection dialogs look like alike: a fixed window with no
// title-bar buttons, and the employee list with the columns "Código" and "Nombre".

class QDialog;
class QTableView;
class TdmSueldos;

namespace data {
class TableModel;
}

// Shapes `dialogo` and gives `grilla` a model of the employee table object, owned by the dialog.
data::TableModel* PrepararDialogoEmpleados(QDialog& dialogo, QTableView& grilla, TdmSueldos& datos);
