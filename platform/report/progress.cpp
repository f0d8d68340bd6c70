#include "platform/report/progress.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace report {

ProgressWindow::ProgressWindow(QWidget* parent, const QString& text)
    : dialog_(std::make_unique<QProgressDialog>(parent)), text_(text) {
    dialog_->setObjectName(QStringLiteral("frmProgresoReporte"));
    dialog_->setWindowTitle(QStringLiteral("Reporte"));
    dialog_->setLabelText(text_);
    // Gathering the rows of a report cannot be stopped half way: there is nothing to cancel.
    dialog_->setCancelButton(nullptr);
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(0);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setRange(0, 0);
    dialog_->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::setProgress(int done, int total) {
    dialog_->setRange(0, total);
    dialog_->setValue(done);
    dialog_->setLabelText(QStringLiteral("%1\n%2 de %3").arg(text_).arg(done).arg(total));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace report
