#pragma once

// The buttons the preview adds to the tool bar of the print preview: open a saved report in place
// of the one shown, save the report as a PDF or as a saved report (the file dialogs start in the
// clerk's documents folder), find a text (each press asks for the text, offering the last one,
// and goes on after the last place found; the text is marked on its page, which is shown, or the
// tool bar says it is nowhere), help on the preview, and exit.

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
    // Shows the page of the next place of `text`, marked; false when it is nowhere.
    bool findNext(const QString& text);
    // The place last found, to be marked on the screen; empty when there is none.
    Span marked() const { return marked_; }
    void help();
    void exit();

    // Where the file dialogs start: the clerk's documents folder, or his home folder without one.
    static QString startFolder();
    // The file name the save dialog offers: the report's name without the characters a file
    // name cannot hold.
    static QString suggestedName(const QString& title);

private:
    void fail(const QString& message);
    void mark(Span span);

    QPrintPreviewDialog& dialog_;
    QPrintPreviewWidget* pages_ = nullptr;
    QLabel* status_ = nullptr;
    MessageHandler onError_;
    QString lastText_;
    int next_ = 0;
    Span marked_;
};

} // namespace report
