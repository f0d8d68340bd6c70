#pragma once

// The buttons the preview adds to the tool bar of the print preview: save the report as a PDF or
// as a saved report, open a saved report in place of the one shown, and find a text (each press
// asks for the text, offering the last one, and goes on after the last place found; the page it is
// on is shown, or the tool bar says it is nowhere).

#include "platform/report/renderer.h"

#include <QObject>
#include <QString>

#include <functional>

class QLabel;
class QPrintPreviewDialog;
class QPrintPreviewWidget;

namespace report {

class PreviewTools : public QObject {
    Q_OBJECT
public:
    // The file types the save button offers; the first is the default.
    static const QString PdfFilter;   // "Documento PDF (*.pdf)"
    static const QString SavedFilter; // "Reporte guardado (*.html)"

    PreviewTools(QPrintPreviewDialog& dialog, MessageHandler onError);

    // The report shown now, and what makes a saved report the one shown.
    std::function<const Renderer&()> current;
    std::function<void(Renderer)> open;

    void save();
    // Saves to `filePath` as PDF unless `filter` is SavedFilter; false when it failed (said).
    bool saveTo(const QString& filePath, const QString& filter);
    void openSaved();
    bool openFrom(const QString& filePath);
    void find();
    // Shows the page of the next place of `text`; false when it is nowhere.
    bool findNext(const QString& text);

private:
    void fail(const QString& message);

    QPrintPreviewDialog& dialog_;
    QPrintPreviewWidget* pages_ = nullptr;
    QLabel* status_ = nullptr;
    MessageHandler onError_;
    QString lastText_;
    int next_ = 0;
};

} // namespace report
