#pragma once

// What the attendance, absences and vacations windows share around the spreadsheet exchange:
// the file dialogs with their two kinds of workbook, the question before overwriting a file, the
// progress of a long export and the messages.

#include "personnel/hojacalculo.h"

#include <QString>

#include <functional>

class QFileDialog;
class TfrmOpcionesImportacion;
class QWidget;

namespace data {
class Dataset;
}

// "Archivo Microsoft Excel (*.xls)" and "Archivo Open Document Sheet (*.ods)".
QFileDialog* CrearDialogoHojaCalculo(QWidget* padre, const QString& nombre, const QString& titulo,
                                     bool guardar);

// The name chosen in the save dialog with the extension of the chosen kind (added only when it
// is missing); empty when the operator cancels or declines to replace an existing file.
QString PedirArchivoDestino(QWidget* padre, QFileDialog& dialogo);
// The file chosen in the open dialog; empty when cancelled.
QString PedirArchivoOrigen(QFileDialog& dialogo);

// Exports the rows `filas` lists to a file the operator names, showing the progress. Failures are
// shown; nothing is written then.
void ExportarHojaCalculo(QWidget* padre, QFileDialog& dialogo, TdmSueldos& datos, TipoHoja tipo,
                         data::Dataset& filas);
// A new sheet from the template under a name the operator chooses; empty when cancelled or failed.
QString CrearHojaDesdePlantilla(QWidget* padre, QFileDialog& dialogo, TdmSueldos& datos, TipoHoja tipo);

// Shows the import options: taking an existing sheet returns the file the operator picks in
// `abrir` (empty when cancelled); a new sheet runs `crearNueva`; closing the options says the
// import was cancelled. Empty whenever there is nothing to import.
QString ElegirHojaAImportar(QWidget* padre, TfrmOpcionesImportacion& opciones, QFileDialog& abrir,
                            const std::function<void()>& crearNueva);

// "Error de formato en ... ¿Desea continuar con la operación?" with Yes and No.
HojaCalculo::Continuar PreguntarContinuar(QWidget* padre);
