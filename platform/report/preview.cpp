/*
 * Adds tools to a QPrintPreviewDialog: Open, Save, Find, Help and Exit actions on its tool bar, a
 * label for search results, and a validator that limits the page box to the pages the preview has.
 * Saving, opening and searching go through current(), and every report::Error they throw is shown
 * through the given handler, or through a warning box when there is none. The search state (the
 * last text, the position to continue from and the marked span) lives in this object, and mark()
 * redraws the preview whenever the span changes.
 */
#include "platform/report/preview.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QValidator>

namespace report {

namespace {

// The pages a report has, and no other: the dialog's own box let "7" be typed over a report of one
// page, and kept it there beside "/ 1".
class PageValidator : public QValidator {
public:
    // It reads the page count from the widget at each validation, so it needs no update when the
    // pages change.
    PageValidator(const QPrintPreviewWidget& pages, QObject* parent) : QValidator(parent), pages_(pages) {}

    // An empty box is Intermediate so it can be cleared while typing. Otherwise only digits with
    // no leading zero, naming a page from 1 to pageCount, are Acceptable. With 3 pages, "2"
    // passes, while "02", "4" and "2a" are Invalid and refused as typed.
    State validate(QString& input, int&) const override {
        if (input.isEmpty())
            return Intermediate;
        bool number = !input.startsWith(u'0');
        for (const QChar c : std::as_const(input))
            number = number && c >= u'0' && c <= u'9';
        // toInt clears `number` for a digit string too large for an int, so that string is Invalid
        // as well.
        const int page = number ? input.toInt(&number) : 0;
        return number && page >= 1 && page <= pages_.pageCount() ? Acceptable : Invalid;
    }

private:
    const QPrintPreviewWidget& pages_;
};

} // namespace

// The name filter selected in the file dialog is compared with these exact texts to choose the
// format.
const QString PreviewTools::PdfFilter = QStringLiteral("Documento PDF (*.pdf)");
const QString PreviewTools::SavedFilter = QStringLiteral("Reporte guardado (*.html)");

// Parented to the dialog, so it is deleted with it. When the dialog's tool bar or preview widget
// is not found, nothing is added; status_ and pages_ may then be null, and the other methods check
// for that.
PreviewTools::PreviewTools(QPrintPreviewDialog& dialog, MessageHandler onError)
    : QObject(&dialog), dialog_(dialog), onError_(std::move(onError)) {
    pages_ = dialog.findChild<QPrintPreviewWidget*>();
    QToolBar* bar = dialog.findChild<QToolBar*>();
    if (bar == nullptr || pages_ == nullptr) {
        return;
    }
    bar->addSeparator();
    const auto add = [&](const char* name, const QString& text, QStyle::StandardPixmap icon,
                         void (PreviewTools::*slot)()) {
        QAction* action = bar->addAction(dialog.style()->standardIcon(icon), text, this, slot);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(text);
    };
    add("accionAbrir", QStringLiteral("Abrir"), QStyle::SP_DialogOpenButton, &PreviewTools::openSaved);
    add("accionGuardar", QStringLiteral("Guardar"), QStyle::SP_DialogSaveButton, &PreviewTools::save);
    add("accionBuscar", QStringLiteral("Buscar"), QStyle::SP_FileDialogContentsView, &PreviewTools::find);
    status_ = new QLabel(bar);
    status_->setObjectName(QStringLiteral("lbBusqueda"));
    bar->addWidget(status_);
    bar->addSeparator();
    add("accionAyuda", QStringLiteral("Ayuda"), QStyle::SP_DialogHelpButton, &PreviewTools::help);
    add("accionSalir", QStringLiteral("Salir"), QStyle::SP_DialogCloseButton, &PreviewTools::exit);

    // The page box is the tool bar's one line edit outside a combo box (the zoom's). The dialog
    // gives it a new validator whenever the pages change, before this one is told.
    QList<QLineEdit*> boxes = bar->findChildren<QLineEdit*>();
    // Line edits whose parent is a combo box belong to the zoom, so removing them leaves only the
    // page box.
    boxes.removeIf(
        [](const QLineEdit* box) { return qobject_cast<QComboBox*>(box->parentWidget()) != nullptr; });
    // With any other count, the page box is not recognised and keeps the dialog's own validator.
    if (boxes.size() == 1) {
        QLineEdit* pageBox = boxes.constFirst();
        auto* validator = new PageValidator(*pages_, pageBox);
        // `limit` runs once now and again after each previewChanged, after the dialog has swapped
        // in its own validator. Using pageBox as the connection's context ends the connection when
        // the box goes away.
        const auto limit = [pageBox, validator] { pageBox->setValidator(validator); };
        limit();
        connect(pages_, &QPrintPreviewWidget::previewChanged, pageBox, limit);
    }
}

// Falls back to the home folder when there is no documents location or it is not an existing
// folder.
QString PreviewTools::startFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// Characters forbidden in Windows file names, and control characters, become spaces, and then runs
// of spaces fold into one. "Ventas: enero/febrero" gives "Ventas enero febrero", and an empty
// result gives "reporte".
QString PreviewTools::suggestedName(const QString& title) {
    static const QRegularExpression forbidden(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    const QString name = QString(title).replace(forbidden, QStringLiteral(" ")).simplified();
    return name.isEmpty() ? QStringLiteral("reporte") : name;
}

void PreviewTools::fail(const QString& message) {
    if (onError_) {
        onError_(&dialog_, message);
    } else {
        QMessageBox::warning(&dialog_, QStringLiteral("Atenci\u00f3n"), message);
    }
}

void PreviewTools::save() {
    QFileDialog chooser(&dialog_, QStringLiteral("Guardar reporte"), startFolder(),
                        PdfFilter + QStringLiteral(";;") + SavedFilter);
    chooser.setObjectName(QStringLiteral("dlgGuardarReporte"));
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.selectNameFilter(PdfFilter);
    chooser.selectFile(suggestedName(dialog_.windowTitle()) + QStringLiteral(".pdf"));
    // Cancelling the dialog, or choosing no file, saves nothing.
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) {
        return;
    }
    QString path = chooser.selectedFiles().constFirst();
    const QString filter = chooser.selectedNameFilter();
    // The extension follows the chosen filter, not the typed name. "resumen" saved as PDF becomes
    // "resumen.pdf", "resumen.PDF" is kept because case is ignored, and "resumen.html" becomes
    // "resumen.html.pdf".
    const QString suffix = filter == SavedFilter ? QStringLiteral("html") : QStringLiteral("pdf");
    if (QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) != 0) {
        path += u'.' + suffix;
    }
    saveTo(path, filter);
}

// Returns false after showing the error, and true when nothing threw. Any filter other than
// SavedFilter writes a PDF.
bool PreviewTools::saveTo(const QString& filePath, const QString& filter) {
    try {
        if (filter == SavedFilter) {
            current().saveReport(filePath);
        } else {
            current().exportPdf(filePath);
        }
        return true;
    } catch (const Error& error) {
        fail(error.message());
        return false;
    }
}

void PreviewTools::openSaved() {
    QFileDialog chooser(&dialog_, QStringLiteral("Abrir reporte guardado"), startFolder(), SavedFilter);
    chooser.setObjectName(QStringLiteral("dlgAbrirReporte"));
    chooser.setFileMode(QFileDialog::ExistingFile);
    if (chooser.exec() == QDialog::Accepted && !chooser.selectedFiles().isEmpty()) {
        openFrom(chooser.selectedFiles().constFirst());
    }
}

// The search state is reset only after the saved report opens, so the next search starts from the
// top; the preview then redraws and goes to page 1. On failure, the current report and its search
// state stay as they were.
bool PreviewTools::openFrom(const QString& filePath) {
    try {
        open(Renderer::openSaved(filePath));
    } catch (const Error& error) {
        fail(error.message());
        return false;
    }
    lastText_.clear();
    next_ = 0;
    marked_ = {};
    if (status_ != nullptr) {
        status_->clear();
    }
    if (pages_ != nullptr) {
        pages_->updatePreview();
        pages_->setCurrentPage(1);
    }
    return true;
}

void PreviewTools::find() {
    bool ok = false;
    const QString text =
        QInputDialog::getText(&dialog_, QStringLiteral("Buscar"), QStringLiteral("Texto a buscar:"),
                              QLineEdit::Normal, lastText_, &ok);
    // A cancelled or empty entry searches nothing. The last text is offered again, so accepting it
    // unchanged continues the search.
    if (ok && !text.isEmpty()) {
        findNext(text);
    }
}

// A new text restarts from position 0, while the same text continues from the end of the last
// match.
bool PreviewTools::findNext(const QString& text) {
    if (text != lastText_) {
        lastText_ = text;
        next_ = 0;
    }
    Renderer::Found found;
    try {
        found = current().find(text, next_);
        // After the last place, the search starts again from the top.
        if (found.page == 0 && next_ > 0) {
            found = current().find(text, 0);
        }
    } catch (const Error& error) {
        fail(error.message());
        return false;
    }
    // A page of 0 means no match at all; the mark is then cleared and the next search starts from
    // 0.
    if (found.page == 0) {
        next_ = 0;
        mark({});
        if (status_ != nullptr) {
            status_->setText(QStringLiteral("No se encontr\u00f3 \"%1\".").arg(text));
        }
        return false;
    }
    // The match's end is both where the next search begins and the end of the marked span.
    next_ = found.next;
    mark({found.start, found.next});
    if (status_ != nullptr) {
        status_->setText(QStringLiteral("\"%1\" en la p\u00e1gina %2.").arg(text).arg(found.page));
    }
    if (pages_ != nullptr) {
        pages_->setCurrentPage(found.page);
    }
    return true;
}

// The pages are drawn again with the mark where it now is.
void PreviewTools::mark(Span span) {
    // An unchanged span returns early, so repeated calls cause no redraw.
    if (span.start == marked_.start && span.end == marked_.end) {
        return;
    }
    marked_ = span;
    if (pages_ != nullptr) {
        // The current page is read before updatePreview and set again after it, so the redraw
        // leaves the view on the same page.
        const int page = pages_->currentPage();
        pages_->updatePreview();
        pages_->setCurrentPage(page);
    }
}

// A modal rich-text box that describes the preview's tools.
void PreviewTools::help() {
    QMessageBox box(
        QMessageBox::Information, QStringLiteral("Ayuda de la vista previa"),
        QStringLiteral("<p>La vista previa muestra el reporte tal como se imprime.</p><ul>"
                       "<li><b>Ajustar, acercar y alejar</b>: cambian el tama\u00f1o de las p\u00e1ginas "
                       "en la pantalla.</li>"
                       "<li><b>Primera, anterior, siguiente y \u00faltima p\u00e1gina</b>: recorren el "
                       "reporte.</li>"
                       "<li><b>Configurar p\u00e1gina</b>: el papel, la orientaci\u00f3n y los "
                       "m\u00e1rgenes.</li>"
                       "<li><b>Imprimir</b>: env\u00eda el reporte a una impresora.</li>"
                       "<li><b>Abrir</b>: muestra un reporte guardado antes en lugar de este.</li>"
                       "<li><b>Guardar</b>: guarda el reporte como documento PDF o como reporte "
                       "guardado.</li>"
                       "<li><b>Buscar</b>: busca un texto (may\u00fasculas y min\u00fasculas dan igual), "
                       "lo marca en amarillo y pasa a su p\u00e1gina; cada vez sigue desde el \u00faltimo "
                       "lugar encontrado.</li>"
                       "<li><b>Salir</b> (o la tecla Esc): cierra la vista previa.</li></ul>"),
        QMessageBox::Ok, &dialog_);
    box.setObjectName(QStringLiteral("msgAyudaVistaPrevia"));
    box.setTextFormat(Qt::RichText);
    box.exec();
}

// reject() closes the preview in the same way the Esc key does.
void PreviewTools::exit() {
    dialog_.reject();
}

} // namespace report
