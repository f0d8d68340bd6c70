/*
 * Drives a Qt progress dialog in two forms: a window-modal one without a cancel button while
 * report rows are gathered, and an application-modal one with a cancel button for a long task.
 * Both constructors end in show(), which puts a busy bar up at once and starts the paint timer.
 * Within this class, only the qint64 setProgress lets user input through, at most every 100 ms.
 */
#include "platform/report/progress.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>

namespace report {

ProgressWindow::ProgressWindow(QWidget* parent, const QString& text)
    : dialog_(std::make_unique<QProgressDialog>(parent)), text_(text) {
    dialog_->setObjectName(QStringLiteral("frmProgresoReporte"));
    dialog_->setWindowTitle(QStringLiteral("Reporte"));
    dialog_->setLabelText(text_);
    // Gathering the rows of a report cannot be stopped half way: there is nothing to cancel.
    dialog_->setCancelButton(nullptr);
    dialog_->setWindowModality(Qt::WindowModal);
    show();
}

ProgressWindow::ProgressWindow(QWidget* parent, const QString& title, const QString& text, const QString& cancelText)
    : dialog_(std::make_unique<QProgressDialog>(parent)), text_(text) {
    dialog_->setObjectName(QStringLiteral("frmProgreso"));
    dialog_->setWindowTitle(title);
    dialog_->setLabelText(text_);
    dialog_->setCancelButtonText(cancelText);
    // The button must be heard while the task runs, so events reach the program; no other window
    // may take them meanwhile.
    dialog_->setWindowModality(Qt::ApplicationModal);
    show();
}

void ProgressWindow::show() {
    // Zero minimum duration shows the window at once; without auto close or reset, reaching the
    // maximum neither hides nor rewinds it; range 0 to 0 is a busy bar until the first
    // setProgress.
    dialog_->setMinimumDuration(0);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setRange(0, 0);
    dialog_->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    sincePainted_.start();
}

ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::setProgress(qint64 done, qint64 total, const QString& detail) {
    constexpr qint64 kPaintEveryMs = 100;
    if (sincePainted_.elapsed() < kPaintEveryMs)
        return;
    constexpr int kSteps = 1000;
    dialog_->setRange(0, kSteps);
    // Scaled to 1000 steps so qint64 totals fit the dialog's int range: done 3,000,000 of
    // 12,000,000 bytes gives 250. Done past total is clamped; total 0 shows 0.
    dialog_->setValue(total > 0 ? static_cast<int>(std::min(done, total) * kSteps / total) : 0);
    dialog_->setLabelText(detail.isEmpty() ? text_ : text_ + QLatin1Char('\n') + detail);
    // All events are handled here, so this is where a press of the cancel button is heard.
    QCoreApplication::processEvents();
    sincePainted_.start();
}

bool ProgressWindow::wasCanceled() const {
    return dialog_->wasCanceled();
}

void ProgressWindow::setProgress(int done, int total) {
    dialog_->setRange(0, total);
    dialog_->setValue(done);
    dialog_->setLabelText(QStringLiteral("%1\n%2 de %3").arg(text_).arg(done).arg(total));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace report
