#pragma once

// A report layout: an HTML page with Mustache tags, kept as a text file in the folder
// "reportes" beside the program (its format is written down in reportes/README.md). Loading
// reads the page settings, separates the page header and footer from the body and checks every
// tag, so that a layout with a mistake is refused before any data is read into it.

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <memory>
#include <stdexcept>

namespace report {

class Error : public std::runtime_error {
public:
    enum class Kind { MissingLayout, UnreadableLayout, LayoutSyntax, Data, Output };

    Error(Kind kind, const QString& message);
    Kind kind() const { return kind_; }
    // The Spanish text to show the operator.
    QString message() const { return message_; }

private:
    Kind kind_;
    QString message_;
};

struct PageSetup {
    QPageSize::PageSizeId size = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // Millimetres.
    QMarginsF margins{15, 15, 15, 15};

    QPageLayout pageLayout() const;
};

class Layout {
public:
    // The folder "reportes" beside the program.
    static QString defaultFolder();

    // Reads `fileName` from `folder`. A missing file gives `missingMessage` when one is given
    // (a window may have its own words for it), otherwise
    // "No se encontró el formato de reporte <fileName>.".
    static Layout load(const QString& fileName, const QString& folder = defaultFolder(),
                       const QString& missingMessage = {});
    // The same checks over a text already in memory; `fileName` names it in messages.
    static Layout fromText(const QString& text, const QString& fileName);

    QString fileName() const;
    // The report's name for the clerk: the text of the layout's <title>, or the file's name
    // without its extension when it has none.
    QString title() const;
    // The folder images of the layout are looked up in; empty for a layout from memory.
    QString folder() const;
    const PageSetup& pageSetup() const;

    struct Parts;
    const Parts& parts() const { return *parts_; }

private:
    explicit Layout(std::shared_ptr<Parts> parts);
    std::shared_ptr<Parts> parts_;
};

} // namespace report
