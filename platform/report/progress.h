#pragma once

// The window a report shows while the rows it will print are gathered, so that a report of many
// employees does not look like a program that hangs: a caption, a bar and how many rows are done.
// It shows at once, keeps the window beneath it from being used, and goes when it is destroyed.
//
//     report::ProgressWindow progreso(this);
//     for (...) { ...; progreso.setProgress(hechos, total); }
//
// A long task that can be stopped (an import undone as a whole) gets a window with a button:
//
//     report::ProgressWindow progreso(this, titulo, texto, QStringLiteral("Cancelar"));
//     for (...) { ...; progreso.setProgress(leidos, tamano, detalle); if (progreso.wasCanceled()) ...; }

#include <QElapsedTimer>
#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

namespace report {

class ProgressWindow {
public:
    explicit ProgressWindow(QWidget* parent,
                            const QString& text = QStringLiteral("Preparando el reporte..."));
    // With a button captioned `cancelText` that stops the task; nothing else of the program can
    // be used meanwhile.
    ProgressWindow(QWidget* parent, const QString& title, const QString& text, const QString& cancelText);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    // `done` of `total` rows; the window is painted again before this returns.
    void setProgress(int done, int total);
    // `done` of `total` in any unit (bytes of a file, say), with a line saying what is done. The
    // window is painted, and a press of its button heard, a few times a second, however often
    // this is called.
    void setProgress(qint64 done, qint64 total, const QString& detail);
    // Whether the operator pressed the button.
    bool wasCanceled() const;
    QProgressDialog* dialog() const { return dialog_.get(); }

private:
    void show();

    std::unique_ptr<QProgressDialog> dialog_;
    QString text_;
    QElapsedTimer sincePainted_;
};

} // namespace report
