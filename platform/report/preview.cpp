#include "platform/report/preview.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QStyle>
#include <QToolBar>

namespace report {

const QString PreviewTools::PdfFilter = QStringLiteral("Documento PDF (*.pdf)");
const QString PreviewTools::SavedFilter = QStringLiteral("Reporte guardado (*.html)");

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
}

void PreviewTools::fail(const QString& message) {
    if (onError_) {
        onError_(&dialog_, message);
    } else {
        QMessageBox::warning(&dialog_, QStringLiteral("Atenci\u00f3n"), message);
    }
}

void PreviewTools::save() {
    QString filter = PdfFilter;
    QString path = QFileDialog::getSaveFileName(&dialog_, QStringLiteral("Guardar reporte"), QString(),
                                                PdfFilter + QStringLiteral(";;") + SavedFilter, &filter);
    if (path.isEmpty()) {
        return;
    }
    const QString suffix = filter == SavedFilter ? QStringLiteral("html") : QStringLiteral("pdf");
    if (QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) != 0) {
        path += u'.' + suffix;
    }
    saveTo(path, filter);
}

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
    const QString path = QFileDialog::getOpenFileName(&dialog_, QStringLiteral("Abrir reporte guardado"),
                                                      QString(), SavedFilter);
    if (!path.isEmpty()) {
        openFrom(path);
    }
}

bool PreviewTools::openFrom(const QString& filePath) {
    try {
        open(Renderer::openSaved(filePath));
    } catch (const Error& error) {
        fail(error.message());
        return false;
    }
    lastText_.clear();
    next_ = 0;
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
    if (ok && !text.isEmpty()) {
        findNext(text);
    }
}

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
    if (found.page == 0) {
        next_ = 0;
        if (status_ != nullptr) {
            status_->setText(QStringLiteral("No se encontr\u00f3 \"%1\".").arg(text));
        }
        return false;
    }
    next_ = found.next;
    if (status_ != nullptr) {
        status_->setText(QStringLiteral("\"%1\" en la p\u00e1gina %2.").arg(text).arg(found.page));
    }
    if (pages_ != nullptr) {
        pages_->setCurrentPage(found.page);
    }
    return true;
}

} // namespace report
