#pragma once

// Fills a layout with datasets and report variables and lays the result out on pages: the
// body flows from page to page, the layout's header is drawn at the top of every page and its
// footer (by default "Página N de M") at the bottom.

#include "platform/report/dataset.h"
#include "platform/report/layout.h"

#include <QColor>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

namespace report {

// Answers the value of a report variable by its name; empty text when there is none.
using VariableLookup = std::function<QString(const QString& name)>;
// Tells the operator that something the preview was asked to do failed.
using MessageHandler = std::function<void(QWidget* parent, const QString& message)>;

// Characters of a report's body, from `start` up to `end` (not included), as Renderer::find gives
// them.
struct Span {
    int start = 0;
    int end = 0;
    bool isEmpty() const { return end <= start; }
};

class Renderer {
public:
    explicit Renderer(Layout layout);

    // A dataset the layout lists with the section {{#name}}...{{/name}}. Not owned: it must
    // outlive the rendering.
    void addDataset(const QString& name, const Dataset& dataset);
    void setVariables(VariableLookup lookup);

    // The body as filled in, before it is laid out on pages.
    QString bodyHtml() const;

    // Each of these fills the layout first and throws report::Error when that or the output
    // fails. They return the number of pages of the report.
    int exportPdf(const QString& filePath) const;
    // On the layout's page settings, only the printer's page range when it has one.
    int print(QPrinter& printer) const;
    // A modal preview titled with the report's name, with zoom, page setup and print, and the
    // buttons to open a saved report, save the report (as a PDF or as a saved report), find a
    // text (marked on its page), help on the preview and exit; returns when it is closed. A
    // failure of those buttons goes to `onError` (a plain message box when empty).
    void preview(QWidget* parent = nullptr, MessageHandler onError = {}) const;

    // A saved report: the report as filled now, written as a layout without data (see
    // reportes/README.md), which openSaved shows again as it was, also on another day or machine.
    void saveReport(const QString& filePath) const;
    static Renderer openSaved(const QString& filePath);

    // Where `text` occurs (letter case aside) in the body, searching from the character
    // `from` on: its page, from 1, on the layout's paper, its first character, and the character
    // after it, from which the next search goes on. Page 0 when it does not occur there.
    struct Found {
        int page = 0;
        int start = 0;
        int next = 0;
    };
    Found find(const QString& text, int from = 0) const;

    // The background of the text found in the preview.
    static constexpr QRgb MarkColor = 0xffffff00;

private:
    struct Filled;
    Filled fill() const;
    // `marked` is drawn highlighted, as a text found in the preview.
    int paint(const Filled& filled, QPagedPaintDevice& device, QPainter& painter, int fromPage, int toPage,
              Span marked = {}) const;
    struct Bands;
    Bands measure(const Filled& filled, QPagedPaintDevice& device) const;

    Layout layout_;
    std::vector<std::pair<QString, const Dataset*>> datasets_;
    VariableLookup variables_;
};

} // namespace report
