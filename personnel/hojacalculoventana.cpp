/*
 * Builds the file dialogs the spreadsheet windows use and runs the operator's side of exporting,
 * creating a sheet from a template and choosing a sheet to import. A save dialog from
 * CrearDialogoHojaCalculo goes to PedirArchivoDestino, which adds the extension of the chosen
 * filter and asks before replacing a file. ExportarHojaCalculo and CrearHojaDesdePlantilla start
 * from that name and hand the work to a HojaCalculo built over the given TdmSueldos. Exceptions
 * from that work are caught here and shown to the operator rather than passed on.
 * PreguntarContinuar turns a Yes/No message box into the Continuar callback that the imports take.
 */
#include "personnel/hojacalculoventana.h"

#include "core/mensajes.h"
#include "core/udatos.h"
#include "personnel/uopcionesimportacion.h"
#include "platform/data/dataset.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>

namespace {

// PedirArchivoDestino compares the selected filter with kFiltroOds, so this text decides both what
// the dialog shows and which format is written.
const QString kFiltroXls = QStringLiteral("Archivo Microsoft Excel (*.xls)");
const QString kFiltroOds = QStringLiteral("Archivo Open Document Sheet (*.ods)");

} // namespace

QFileDialog* CrearDialogoHojaCalculo(QWidget* padre, const QString& nombre, const QString& titulo,
                                     bool guardar) {
    // The dialog is parented to `padre`, so Qt deletes it together with `padre`; the caller only
    // borrows the pointer.
    auto* dialogo = new QFileDialog(padre, titulo);
    dialogo->setObjectName(nombre);
    dialogo->setOption(QFileDialog::DontUseNativeDialog);
    dialogo->setNameFilters({kFiltroXls, kFiltroOds});
    if (guardar) {
        dialogo->setAcceptMode(QFileDialog::AcceptSave);
        dialogo->setFileMode(QFileDialog::AnyFile);
        // The extension is settled only after the dialog closes, so the question about replacing
        // a file is asked then, about the name that will really be written.
        dialogo->setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialogo->setAcceptMode(QFileDialog::AcceptOpen);
        dialogo->setFileMode(QFileDialog::ExistingFile);
    }
    return dialogo;
}

QString PedirArchivoDestino(QWidget* padre, QFileDialog& dialogo) {
    if (dialogo.exec() != QDialog::Accepted)
        return {};
    const QString tecleado = dialogo.selectedFiles().value(0);
    // A blank name, or one that names an existing folder, is treated like cancelling.
    if (tecleado.trimmed().isEmpty() || QFileInfo(tecleado).isDir())
        return {};
    // Any filter other than the ODS one falls to Xls.
    const sheet::Format formato =
        dialogo.selectedNameFilter() == kFiltroOds ? sheet::Format::Ods : sheet::Format::Xls;
    const QString archivo = sheet::withExtension(tecleado, formato);
    // Because the dialog does not confirm overwrites itself, the question is asked here about the
    // final name; declining returns empty, just as cancelling does.
    if (QFileInfo::exists(archivo) &&
        !Preguntar(padre, QStringLiteral("El archivo \"%1\" ya existe. ¿Desea reemplazarlo?")
                              .arg(QFileInfo(archivo).fileName())))
        return {};
    return archivo;
}

QString PedirArchivoOrigen(QFileDialog& dialogo) {
    if (dialogo.exec() != QDialog::Accepted)
        return {};
    return dialogo.selectedFiles().value(0);
}

void ExportarHojaCalculo(QWidget* padre, QFileDialog& dialogo, TdmSueldos& datos, TipoHoja tipo,
                         data::Dataset& filas) {
    const QString archivo = PedirArchivoDestino(padre, dialogo);
    if (archivo.isEmpty())
        return;
    // The empty button text leaves the dialog without a cancel button. The range 0–100 holds only
    // until the first report sets the real total.
    QProgressDialog progreso(QStringLiteral("Exportando a la hoja de cálculo..."), QString(), 0, 100, padre);
    progreso.setWindowTitle(TituloAtencion());
    progreso.setWindowModality(Qt::WindowModal);
    progreso.setMinimumDuration(500);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        HojaCalculo(datos).Exportar(tipo, filas, archivo, [&progreso](int hechas, int total) {
            // Taking at least 1 keeps the range from becoming 0–0, which Qt shows as a busy
            // indicator, when there are no rows.
            progreso.setMaximum(std::max(total, 1));
            progreso.setValue(hechas);
        });
        QApplication::restoreOverrideCursor();
    } catch (const std::exception& e) {
        // The cursor is restored on both paths; without this, a failed export would leave the wait
        // cursor on.
        QApplication::restoreOverrideCursor();
        // Hides the progress dialog before the error box appears.
        progreso.reset();
        MostrarError(padre, e);
    }
}

QString CrearHojaDesdePlantilla(QWidget* padre, QFileDialog& dialogo, TdmSueldos& datos, TipoHoja tipo) {
    const QString archivo = PedirArchivoDestino(padre, dialogo);
    if (archivo.isEmpty())
        return {};
    try {
        HojaCalculo(datos).CrearDesdePlantilla(tipo, archivo);
        return archivo;
    } catch (const std::exception& e) {
        // Failure and cancelling both return empty, so the caller cannot tell them apart.
        MostrarError(padre, e);
        return {};
    }
}

HojaCalculo::Continuar PreguntarContinuar(QWidget* padre) {
    // `padre` is captured as a pointer, so the returned function must not be called after `padre`
    // is gone.
    return [padre](const QString& pregunta) {
        return MostrarMensaje(padre, pregunta, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    };
}

QString ElegirHojaAImportar(QWidget* padre, TfrmOpcionesImportacion& opciones, QFileDialog& abrir,
                            const std::function<void()>& crearNueva) {
    // The result of exec is ignored; the choice is read afterwards from OpcionImportacion.
    opciones.exec();
    switch (opciones.OpcionImportacion()) {
    case TfrmOpcionesImportacion::TomarExistente:
        return PedirArchivoOrigen(abrir);
    case TfrmOpcionesImportacion::CrearNueva:
        // A new sheet is only created here; the empty return means nothing is imported in the same
        // step.
        crearNueva();
        return QString();
    default:
        MostrarMensaje(padre, QStringLiteral("Cancelado por el usuario"), QMessageBox::Question);
        return QString();
    }
}
