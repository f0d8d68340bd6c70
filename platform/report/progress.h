#pragma once

// The window a report shows while the rows it will print are gathered, so that a report of many
// employees does not look like a program that hangs: a caption, a bar and how many rows are done.
// It shows at once, keeps the window beneath it from being used, and goes when it is destroyed.
//
//     report::ProgressWindow progreso(this);
//     for (...) { ...; progreso.setProgress(hechos, total); }

#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

namespace report {

class ProgressWindow {
public:
    explicit ProgressWindow(QWidget* parent,
                            const QString& text = QStringLiteral("Preparando el reporte..."));
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    // `done` of `total` rows; the window is painted again before this returns.
    void setProgress(int done, int total);
    QProgressDialog* dialog() const { return dialog_.get(); }

private:
    std::unique_ptr<QProgressDialog> dialog_;
    QString text_;
};

} // namespace report
