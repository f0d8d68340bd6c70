#include "platform/report/renderer.h"

#include "platform/report/layoutparts_p.h"
#include "platform/report/preview.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace report {

namespace {

using Data = kainjow::mustache::data;

// Looks a tag up in the rows being walked, innermost first, then among the report variables:
// a column of a row wins over a variable of the same name, and a variable whose value is empty
// counts as absent.
class LookupContext : public kainjow::mustache::basic_context<std::string> {
public:
    explicit LookupContext(const VariableLookup& variables) : variables_(variables) {}

    void push(const Data* data) override { items_.insert(items_.begin(), data); }
    void pop() override { items_.erase(items_.begin()); }

    const Data* get(const std::string& name) const override {
        if (name == ".") {
            return items_.empty() ? nullptr : items_.front();
        }
        const std::vector<std::string> path = splitPath(name);
        for (const Data* item : items_) {
            const Data* found = item;
            for (const std::string& step : path) {
                found = found->get(step);
                if (found == nullptr) {
                    break;
                }
            }
            if (found != nullptr) {
                return found;
            }
        }
        return variable(name);
    }

    const Data* get_partial(const std::string&) const override { return nullptr; }

private:
    static std::vector<std::string> splitPath(const std::string& name) {
        std::vector<std::string> steps;
        std::string::size_type start = 0;
        while (true) {
            const auto dot = name.find('.', start);
            steps.push_back(name.substr(start, dot - start));
            if (dot == std::string::npos) {
                return steps;
            }
            start = dot + 1;
        }
    }

    const Data* variable(const std::string& name) const {
        if (!variables_) {
            return nullptr;
        }
        auto cached = cache_.find(name);
        if (cached == cache_.end()) {
            const QString value = variables_(QString::fromStdString(name));
            cached =
                cache_.emplace(name, value.isEmpty() ? nullptr : std::make_unique<Data>(value.toStdString()))
                    .first;
        }
        return cached->second.get();
    }

    const VariableLookup& variables_;
    std::vector<const Data*> items_;
    mutable std::unordered_map<std::string, std::unique_ptr<Data>> cache_;
};

// Turns datasets into the nested lists the templates walk: every row an object of its fields
// plus, for each linked detail, the list of its matching detail rows.
class DataBuilder {
public:
    Data rows(const Dataset& dataset, const QString& name, const QList<int>* only, int depth) {
        // A detail linked back to one of its masters would nest without end.
        if (depth > 16) {
            throw Error(Error::Kind::Data,
                        QStringLiteral("Los datos del reporte se enlazan en c\u00edrculo en %1.").arg(name));
        }
        const QStringList fields = dataset.fieldNames();
        for (const Dataset::DetailLink& link : dataset.details()) {
            requireField(fields, name, link.masterKey);
            requireField(link.detail->fieldNames(), link.name, link.detailKey);
        }
        Data list(Data::type::list);
        const int count = only != nullptr ? static_cast<int>(only->size()) : dataset.rowCount();
        for (int i = 0; i < count; ++i) {
            const int row = only != nullptr ? only->at(i) : i;
            Data object(Data::type::object);
            for (const QString& field : fields) {
                object[field.toStdString()] = Data(dataset.value(row, field).toStdString());
            }
            for (const Dataset::DetailLink& link : dataset.details()) {
                const QList<int> matches =
                    index(*link.detail, link.detailKey).value(dataset.value(row, link.masterKey));
                object[link.name.toStdString()] = rows(*link.detail, link.name, &matches, depth + 1);
            }
            list.push_back(object);
        }
        return list;
    }

private:
    static void requireField(const QStringList& fields, const QString& name, const QString& field) {
        if (!fields.contains(field)) {
            throw Error(Error::Kind::Data,
                        QStringLiteral("Los datos del reporte %1 no tienen el campo %2.").arg(name, field));
        }
    }

    const QHash<QString, QList<int>>& index(const Dataset& detail, const QString& key) {
        auto [position, inserted] = indexes_.try_emplace({&detail, key});
        if (inserted) {
            for (int row = 0; row < detail.rowCount(); ++row) {
                position->second[detail.value(row, key)].append(row);
            }
        }
        return position->second;
    }

    std::map<std::pair<const Dataset*, QString>, QHash<QString, QList<int>>> indexes_;
};

QFont defaultFont() {
    QFont font = QGuiApplication::font();
    font.setPointSizeF(9);
    return font;
}

// A document laid out for `device`, so that points and pixels of the page mean the same on the
// screen preview, the printer and the PDF.
void prepare(QTextDocument& document, QPagedPaintDevice& device, const Layout::Parts& parts,
             const QString& styleSheet, const QString& html) {
    document.documentLayout()->setPaintDevice(&device);
    document.setDocumentMargin(0);
    document.setDefaultFont(defaultFont());
    document.setDefaultStyleSheet(styleSheet);
    if (!parts.folder.isEmpty()) {
        document.setBaseUrl(QUrl::fromLocalFile(QDir(parts.folder).absolutePath() + u'/'));
    }
    document.setHtml(html);
    document.setTextWidth(device.width());
}

void draw(QTextDocument& document, QPainter& painter, const QRectF& view, qreal top,
          const Span& marked = {}) {
    painter.save();
    painter.translate(0, top - view.top());
    painter.setClipRect(view);
    QAbstractTextDocumentLayout::PaintContext context;
    // A line that only touches the band's edge (the last of the page before, the first of the
    // next) is not drawn here at all: clipped to nothing, it would still be text of this page,
    // found by a search of the PDF where nobody can see it.
    context.clip = view.adjusted(0, 0.5, 0, -0.5);
    context.palette.setColor(QPalette::Text, Qt::black);
    if (!marked.isEmpty()) {
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = QTextCursor(&document);
        selection.cursor.setPosition(marked.start);
        selection.cursor.setPosition(std::min(marked.end, document.characterCount() - 1),
                                     QTextCursor::KeepAnchor);
        selection.format.setBackground(QColor(Renderer::MarkColor));
        selection.format.setForeground(Qt::black);
        context.selections.append(selection);
    }
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}

} // namespace

struct Renderer::Filled {
    Data root;
    QString body;
};

Renderer::Renderer(Layout layout) : layout_(std::move(layout)) {}

void Renderer::addDataset(const QString& name, const Dataset& dataset) {
    datasets_.emplace_back(name, &dataset);
}

void Renderer::setVariables(VariableLookup lookup) {
    variables_ = std::move(lookup);
}

Renderer::Filled Renderer::fill() const {
    Filled filled;
    DataBuilder builder;
    for (const auto& [name, dataset] : datasets_) {
        filled.root[name.toStdString()] = builder.rows(*dataset, name, nullptr, 0);
    }
    LookupContext context(variables_);
    context.push(&filled.root);
    filled.body = QString::fromStdString(layout_.parts().body->render(context));
    return filled;
}

QString Renderer::bodyHtml() const {
    return fill().body;
}

// The heights of the page's bands on `device`, and the header and footer of any page.
struct Renderer::Bands {
    qreal header = 0;
    qreal footer = 0;
    qreal body = 0;
    std::function<std::unique_ptr<QTextDocument>(kainjow::mustache::mustache&, int, int)> margin;
};

Renderer::Bands Renderer::measure(const Filled& filled, QPagedPaintDevice& device) const {
    const Layout::Parts& parts = layout_.parts();
    const qreal height = device.height();
    const qreal gap = 2.0 / 25.4 * device.logicalDpiY();

    Bands bands;
    bands.margin = [this, &filled, &device, &parts](kainjow::mustache::mustache& part, int page, int pages) {
        Data numbers(Data::type::object);
        numbers["pagina"] = Data(std::to_string(page));
        numbers["paginas"] = Data(std::to_string(pages));
        LookupContext context(variables_);
        context.push(&filled.root);
        context.push(&numbers);
        auto document = std::make_unique<QTextDocument>();
        prepare(*document, device, parts, parts.styleSheet, QString::fromStdString(part.render(context)));
        return document;
    };
    // Measured with wide numbers, since the page count is known only after the body is laid out
    // in the room the header and footer leave.
    bands.header = parts.header ? bands.margin(*parts.header, 999, 999)->size().height() + gap : 0;
    bands.footer = bands.margin(*parts.footer, 999, 999)->size().height() + gap;
    bands.body = height - bands.header - bands.footer;
    if (bands.body < height / 4) {
        throw Error(
            Error::Kind::Output,
            QStringLiteral("El encabezado y el pie de p\u00e1gina del formato de reporte %1 no dejan lugar "
                           "para el contenido.")
                .arg(parts.fileName));
    }
    return bands;
}

int Renderer::paint(const Filled& filled, QPagedPaintDevice& device, QPainter& painter, int fromPage,
                    int toPage, Span marked) const {
    const Layout::Parts& parts = layout_.parts();
    const qreal width = device.width();
    const qreal height = device.height();
    const qreal gap = 2.0 / 25.4 * device.logicalDpiY();
    const Bands bands = measure(filled, device);
    const qreal headerHeight = bands.header;
    const qreal footerHeight = bands.footer;
    const qreal bodyHeight = bands.body;
    const auto& margin = bands.margin;

    QTextDocument body;
    prepare(body, device, parts, {}, filled.body);
    body.setPageSize(QSizeF(width, bodyHeight));
    const int pages = body.pageCount();
    // As a printer dialog means it: a range beyond the last page prints nothing.
    const int first = std::max(1, fromPage);
    const int last = toPage > 0 ? std::min(toPage, pages) : pages;

    for (int page = first; page <= last; ++page) {
        if (page > first && !device.newPage()) {
            throw Error(Error::Kind::Output,
                        QStringLiteral("No se pudo pasar a la p\u00e1gina %1 del reporte.").arg(page));
        }
        if (parts.header) {
            const auto header = margin(*parts.header, page, pages);
            draw(*header, painter, QRectF(0, 0, width, headerHeight), 0);
        }
        draw(body, painter, QRectF(0, (page - 1) * bodyHeight, width, bodyHeight), headerHeight, marked);
        const auto footer = margin(*parts.footer, page, pages);
        draw(*footer, painter, QRectF(0, 0, width, footerHeight), height - footerHeight + gap);
    }
    return pages;
}

int Renderer::exportPdf(const QString& filePath) const {
    const Filled filled = fill();
    QPdfWriter writer(filePath);
    writer.setPageLayout(layout_.pageSetup().pageLayout());
    writer.setTitle(layout_.title());
    writer.setCreator(QGuiApplication::applicationName());
    QPainter painter;
    if (!painter.begin(&writer)) {
        throw Error(Error::Kind::Output, QStringLiteral("No se pudo crear el archivo %1.").arg(filePath));
    }
    try {
        const int pages = paint(filled, writer, painter, 0, 0);
        painter.end();
        return pages;
    } catch (const Error&) {
        // Half a report would pass for a whole one.
        painter.end();
        QFile::remove(filePath);
        throw;
    }
}

int Renderer::print(QPrinter& printer) const {
    const Filled filled = fill();
    printer.setPageLayout(layout_.pageSetup().pageLayout());
    printer.setDocName(layout_.title());
    QPainter painter;
    if (!painter.begin(&printer)) {
        throw Error(Error::Kind::Output,
                    QStringLiteral("No se pudo comenzar a imprimir el reporte %1.").arg(layout_.fileName()));
    }
    const int pages = paint(filled, printer, painter, printer.fromPage(), printer.toPage());
    painter.end();
    return pages;
}

namespace {

// Marks the page numbers of a saved report's header and footer while they are filled; no text of
// a report holds these characters.
const QString kPageMark = QStringLiteral("\uE000");
const QString kPagesMark = QStringLiteral("\uE001");

// Data of the report that looks like a tag must stay text when the saved report is read again.
QString keepBraces(QString html) {
    return html.replace(QStringLiteral("{{"), QStringLiteral("{&#123;"));
}

QString withPageTags(QString html) {
    return keepBraces(std::move(html))
        .replace(kPageMark, QStringLiteral("{{pagina}}"))
        .replace(kPagesMark, QStringLiteral("{{paginas}}"));
}

} // namespace

void Renderer::saveReport(const QString& filePath) const {
    const Filled filled = fill();
    const Layout::Parts& parts = layout_.parts();
    const auto margin = [&](kainjow::mustache::mustache& part) {
        Data numbers(Data::type::object);
        numbers["pagina"] = Data(kPageMark.toStdString());
        numbers["paginas"] = Data(kPagesMark.toStdString());
        LookupContext context(variables_);
        context.push(&filled.root);
        context.push(&numbers);
        return withPageTags(QString::fromStdString(part.render(context)));
    };
    QString bands;
    if (parts.header) {
        bands += QStringLiteral("<header>") + margin(*parts.header) + QStringLiteral("</header>\n");
    }
    bands += QStringLiteral("<footer>") + margin(*parts.footer) + QStringLiteral("</footer>\n");

    // The filled body still holds the layout's <head>, with its page settings and styles.
    QString text = keepBraces(filled.body);
    static const QRegularExpression bodyTag(QStringLiteral("<body\\b[^>]*>"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto match = bodyTag.match(text);
    text.insert(match.hasMatch() ? match.capturedEnd() : 0, u'\n' + bands);

    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        throw Error(
            Error::Kind::Output,
            QStringLiteral("No se pudo guardar el reporte en %1: %2.").arg(filePath, file.errorString()));
    }
}

Renderer Renderer::openSaved(const QString& filePath) {
    const QFileInfo info(filePath);
    return Renderer(Layout::load(info.fileName(), info.absolutePath()));
}

Renderer::Found Renderer::find(const QString& text, int from) const {
    if (text.isEmpty()) {
        return {};
    }
    const Filled filled = fill();
    // Laid out as the preview's printer lays it out, without printing anything.
    QBuffer nowhere;
    nowhere.open(QIODevice::WriteOnly);
    QPdfWriter device(&nowhere);
    device.setResolution(QPrinter(QPrinter::HighResolution).resolution());
    device.setPageLayout(layout_.pageSetup().pageLayout());
    const Bands bands = measure(filled, device);
    QTextDocument body;
    prepare(body, device, layout_.parts(), {}, filled.body);
    body.setPageSize(QSizeF(device.width(), bands.body));

    const QTextCursor found = body.find(text, std::max(0, from));
    if (found.isNull()) {
        return {};
    }
    // The page on which the line of the text is printed. A line is never split between pages,
    // so its middle lies on that page; its top may not: the layout moves a line to the next page
    // at its own fixed-point precision, a hair above the band's edge.
    const QTextBlock block = found.block();
    qreal middle = body.documentLayout()->blockBoundingRect(block).top();
    if (const QTextLayout* lines = block.layout()) {
        const QTextLine line = lines->lineForTextPosition(found.selectionStart() - block.position());
        if (line.isValid()) {
            middle += line.y() + line.height() / 2;
        }
    }
    return {static_cast<int>(middle / bands.body) + 1, found.selectionStart(), found.selectionEnd()};
}

void Renderer::preview(QWidget* parent, MessageHandler onError) const {
    // The report shown: this one, until a saved report is opened in the preview.
    std::optional<Renderer> opened;
    const Renderer* shown = this;
    Filled filled = fill();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(layout_.pageSetup().pageLayout());
    printer.setDocName(layout_.title());
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(layout_.title());
    PreviewTools tools(dialog, std::move(onError));
    tools.current = [&shown]() -> const Renderer& { return *shown; };
    tools.open = [&](Renderer saved) {
        Filled again = saved.fill();
        opened.emplace(std::move(saved));
        shown = &*opened;
        filled = std::move(again);
        printer.setPageLayout(shown->layout_.pageSetup().pageLayout());
        printer.setDocName(shown->layout_.title());
        dialog.setWindowTitle(shown->layout_.title());
    };
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) {
        QPainter painter(target);
        // The operator may shrink the page in the page setup of the preview; say so on the page,
        // since nothing may escape from inside the dialog's own event. The mark of a text found is
        // for the screen: the preview's pages are pictures, a printer prints without it.
        const bool onScreen =
            painter.paintEngine() != nullptr && painter.paintEngine()->type() == QPaintEngine::Picture;
        try {
            shown->paint(filled, *target, painter, target->fromPage(), target->toPage(),
                         onScreen ? tools.marked() : Span{});
        } catch (const Error& error) {
            painter.drawText(QRectF(0, 0, target->width(), target->height()), Qt::TextWordWrap,
                             error.message());
        }
    });
    dialog.setWindowState(Qt::WindowMaximized);
    dialog.exec();
}

} // namespace report
