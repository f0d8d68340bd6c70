/*
 * Turns a layout's text into its compiled Parts. The title, the <meta> page settings and the
 * joined <style> rules are read from the whole text. Then the header and footer blocks are cut out
 * of a copy, and each piece is compiled as a Mustache template. Every failure becomes a
 * report::Error carrying a Spanish message and, for syntax errors, the file's line; this is why
 * cut blocks leave their line breaks behind. load adds the file checks and UTF-8 decoding and
 * records the folder, while fromText leaves the folder empty.
 */
#include "platform/report/layout.h"

#include "platform/report/layoutparts_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextDocumentFragment>

#include <algorithm>
#include <string>
#include <utility>

namespace report {

namespace {

using Mustache = kainjow::mustache::mustache;

// Compiled as the footer of any layout without a <footer>, using the tags {{pagina}} and
// {{paginas}}.
const QString kDefaultFooter =
    QStringLiteral("<p align=\"center\" style=\"font-size: 8pt\">P\u00e1gina {{pagina}} de {{paginas}}</p>");

int lineAt(const QString& text, qsizetype position) {
    return static_cast<int>(QStringView(text).left(position).count(u'\n')) + 1;
}

// Every syntax error shares Kind::LayoutSyntax and names both the file and the line.
Error syntaxError(const QString& fileName, int line, const QString& detail) {
    return Error(Error::Kind::LayoutSyntax,
                 QStringLiteral("El formato de reporte %1 tiene un error en la l\u00ednea %2: %3.")
                     .arg(fileName)
                     .arg(line)
                     .arg(detail));
}

// The template library reports its errors in English with a byte offset; the operator gets
// them in Spanish with a line number.
QString describeTemplateError(const QString& message) {
    // Group 1 tells an unclosed section from an unopened one, and group 2 is the section's name.
    // The trailing " at <offset>" is left out of the Spanish text because compile turns it into a
    // line number.
    static const QRegularExpression section(QStringLiteral("^(Unclosed|Unopened) section \"(.*)\" at"));
    if (const auto match = section.match(message); match.hasMatch()) {
        const QString name = match.captured(2);
        if (match.captured(1) == QLatin1String("Unclosed")) {
            return QStringLiteral("la secci\u00f3n {{#%1}} no tiene su cierre {{/%1}}").arg(name);
        }
        return QStringLiteral("el cierre {{/%1}} no corresponde a ninguna secci\u00f3n abierta").arg(name);
    }
    if (message.startsWith(QLatin1String("Unclosed tag"))) {
        return QStringLiteral("una etiqueta abierta con {{ no tiene su cierre }}");
    }
    if (message.startsWith(QLatin1String("Invalid set delimiter"))) {
        return QStringLiteral("el cambio de delimitadores no es v\u00e1lido");
    }
    // Any message not recognised above reaches the operator as the library wrote it.
    return message;
}

std::unique_ptr<Mustache> compile(const QString& part, int firstLine, const QString& fileName) {
    // The offsets in the library's messages count bytes of this UTF-8 string, not QChar units, so
    // lines are counted in the same string.
    const std::string utf8 = part.toStdString();
    auto compiled = std::make_unique<Mustache>(utf8);
    if (compiled->is_valid()) {
        return compiled;
    }
    const QString message = QString::fromStdString(compiled->error_message());
    static const QRegularExpression offset(QStringLiteral(" at (\\d+)$"));
    int line = firstLine;
    if (const auto match = offset.match(message); match.hasMatch()) {
        // The offset is clamped to the text's size so the count never runs past the end of the
        // string.
        const auto bytes = std::min<std::size_t>(match.captured(1).toULongLong(), utf8.size());
        line += static_cast<int>(
            std::count(utf8.begin(), utf8.begin() + static_cast<std::ptrdiff_t>(bytes), '\n'));
    }
    throw syntaxError(fileName, line, describeTemplateError(message));
}

// What takeBlock found: `inner` is the text between the tags, and `innerLine` is the file line it
// starts on, which compile receives as its first line.
struct Block {
    bool found = false;
    QString inner;
    int innerLine = 0;
};

// Takes the first <tag>...</tag> out of `text`, leaving its line breaks behind so that the
// lines of the rest keep their numbers in messages.
Block takeBlock(QString& text, const QString& tag, const QString& fileName) {
    // Built on each call because the tag varies. The \b keeps a longer name such as <headerx> from
    // counting as the tag, and attributes on the opening tag are allowed and dropped.
    const QRegularExpression open(QStringLiteral("<%1\\b[^>]*>").arg(tag),
                                  QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression close(QStringLiteral("</%1\\s*>").arg(tag),
                                   QRegularExpression::CaseInsensitiveOption);
    const auto opening = open.match(text);
    if (!opening.hasMatch()) {
        return {};
    }
    // The close is searched for only after the opening, so a closing tag placed before it does not
    // count.
    const auto closing = close.match(text, opening.capturedEnd());
    if (!closing.hasMatch()) {
        throw syntaxError(fileName, lineAt(text, opening.capturedStart()),
                          QStringLiteral("falta el cierre </%1>").arg(tag));
    }
    // A second opening after the block is refused, and the error names that opening's line.
    if (const auto second = open.match(text, closing.capturedEnd()); second.hasMatch()) {
        throw syntaxError(fileName, lineAt(text, second.capturedStart()),
                          QStringLiteral("hay m\u00e1s de un <%1>").arg(tag));
    }
    Block block;
    block.found = true;
    block.inner = text.mid(opening.capturedEnd(), closing.capturedStart() - opening.capturedEnd());
    block.innerLine = lineAt(text, opening.capturedEnd());
    const qsizetype length = closing.capturedEnd() - opening.capturedStart();
    const auto breaks = QStringView(text).mid(opening.capturedStart(), length).count(u'\n');
    text.replace(opening.capturedStart(), length, QString(breaks, u'\n'));
    return block;
}

// Applies one <meta> name/content pair to `setup`. Unknown names, including an empty one, are
// ignored. Values are compared trimmed and lower-cased, so " Carta" and "LETTER" both give Letter.
void readSetting(PageSetup& setup, const QString& name, const QString& value, int line,
                 const QString& fileName) {
    const QString lower = value.trimmed().toLower();
    if (name == QLatin1String("page-size")) {
        if (lower == QLatin1String("a4")) {
            setup.size = QPageSize::A4;
        } else if (lower == QLatin1String("letter") || lower == QLatin1String("carta")) {
            setup.size = QPageSize::Letter;
        } else {
            throw syntaxError(
                fileName, line,
                QStringLiteral("el tama\u00f1o de p\u00e1gina \"%1\" no es A4 ni Letter").arg(value));
        }
    } else if (name == QLatin1String("orientation")) {
        if (lower == QLatin1String("portrait") || lower == QLatin1String("vertical")) {
            setup.orientation = QPageLayout::Portrait;
        } else if (lower == QLatin1String("landscape") || lower == QLatin1String("horizontal")) {
            setup.orientation = QPageLayout::Landscape;
        } else {
            throw syntaxError(
                fileName, line,
                QStringLiteral(
                    "la orientaci\u00f3n \"%1\" no es portrait (vertical) ni landscape (horizontal)")
                    .arg(value));
        }
    } else if (name == QLatin1String("margins")) {
        // Commas are accepted as decimal points. A word that is not a non-negative number empties
        // the list, so the error below is thrown.
        const QStringList words = lower.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        QList<double> numbers;
        for (const QString& word : words) {
            bool ok = false;
            const double number = QString(word).replace(u',', u'.').toDouble(&ok);
            if (!ok || number < 0) {
                numbers.clear();
                break;
            }
            numbers.append(number);
        }
        if (numbers.isEmpty() || numbers.size() > 4) {
            throw syntaxError(
                fileName, line,
                QStringLiteral(
                    "los m\u00e1rgenes \"%1\" deben ser de uno a cuatro n\u00fameros de mil\u00edmetros")
                    .arg(value));
        }
        // The order of CSS: top, right, bottom, left, the missing ones copied from the opposite side.
        const double top = numbers[0];
        // Missing sides are filled from the opposite side. For example, "10 20" gives top 10,
        // right 20, bottom 10 and left 20; "10 20 30" takes left 20 from right.
        const double right = numbers.value(1, top);
        const double bottom = numbers.value(2, top);
        const double left = numbers.value(3, right);
        // QMarginsF takes left, top, right, bottom, which differs from the CSS order read above.
        setup.margins = QMarginsF(left, top, right, bottom);
    }
}

// Reads every <meta> tag anywhere in the text, the header and footer blocks included, in order, so
// a later tag for the same setting overrides an earlier one. A tag without a name attribute gets
// an empty name.
PageSetup readSettings(const QString& text, const QString& fileName) {
    static const QRegularExpression meta(QStringLiteral("<meta\\b[^>]*>"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression attribute(
        QStringLiteral("\\b(name|content)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')"),
        QRegularExpression::CaseInsensitiveOption);
    PageSetup setup;
    for (auto tags = meta.globalMatch(text); tags.hasNext();) {
        const auto tag = tags.next();
        QString name;
        QString content;
        for (auto attributes = attribute.globalMatch(tag.captured()); attributes.hasNext();) {
            const auto pair = attributes.next();
            // Group 2 holds a double-quoted value and group 3 a single-quoted one; only one of
            // them is captured.
            const QString value = pair.captured(2).isNull() ? pair.captured(3) : pair.captured(2);
            if (pair.captured(1).compare(QLatin1String("name"), Qt::CaseInsensitive) == 0) {
                name = value.trimmed().toLower();
            } else {
                content = value;
            }
        }
        // The line passed is that of the tag's start, so an error points at the offending <meta>.
        readSetting(setup, name, content, lineAt(text, tag.capturedStart()), fileName);
    }
    return setup;
}

// Only the first <title> counts. Its inner HTML goes through QTextDocumentFragment, which turns
// entities and markup into plain text, and simplified() folds the whitespace. With no title, or an
// empty one, "cierre.mensual.html" gives "cierre.mensual".
QString readTitle(const QString& text, const QString& fileName) {
    static const QRegularExpression title(QStringLiteral("<title\\b[^>]*>(.*?)</title\\s*>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const QString name =
        QTextDocumentFragment::fromHtml(title.match(text).captured(1)).toPlainText().simplified();
    return name.isEmpty() ? QFileInfo(fileName).completeBaseName() : name;
}

// Collects the content of every <style> block wherever it sits, joined by line breaks.
QString readStyles(const QString& text) {
    static const QRegularExpression style(QStringLiteral("<style\\b[^>]*>(.*?)</style\\s*>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    QStringList rules;
    for (auto blocks = style.globalMatch(text); blocks.hasNext();) {
        rules.append(blocks.next().captured(1));
    }
    return rules.join(u'\n');
}

} // namespace

// std::runtime_error also gets the message, so what() returns its UTF-8 bytes.
Error::Error(Kind kind, const QString& message)
    : std::runtime_error(message.toStdString()), kind_(kind), message_(message) {}

// The margins are stored in millimetres, hence the unit given here.
QPageLayout PageSetup::pageLayout() const {
    return QPageLayout(QPageSize(size), orientation, margins, QPageLayout::Millimeter);
}

Layout::Layout(std::shared_ptr<Parts> parts) : parts_(std::move(parts)) {}

QString Layout::defaultFolder() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("reportes"));
}

// Checks run in this order: the path is a regular file, it opens, and its bytes decode as UTF-8.
// Each failure throws its own Kind before any parsing starts.
Layout Layout::load(const QString& fileName, const QString& folder, const QString& missingMessage) {
    const QString path = QDir(folder).filePath(fileName);
    if (!QFileInfo(path).isFile()) {
        throw Error(Error::Kind::MissingLayout,
                    missingMessage.isEmpty()
                        ? QStringLiteral("No se encontr\u00f3 el formato de reporte %1.").arg(fileName)
                        : missingMessage);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error(Error::Kind::UnreadableLayout,
                    QStringLiteral("No se pudo leer el formato de reporte %1: %2.")
                        .arg(fileName, file.errorString()));
    }
    // A stateful decoder is used so that invalid bytes are reported through hasError() instead of
    // passing unnoticed.
    QStringDecoder decoder(QStringConverter::Utf8);
    const QString text = decoder(file.readAll());
    if (decoder.hasError()) {
        throw Error(
            Error::Kind::UnreadableLayout,
            QStringLiteral("El formato de reporte %1 no est\u00e1 guardado como texto UTF-8.").arg(fileName));
    }
    Layout layout = fromText(text, fileName);
    // Made absolute so the folder does not depend on the current directory.
    layout.parts_->folder = QFileInfo(path).absolutePath();
    return layout;
}

// Title, settings and styles are read from the full text before the header and then the footer are
// cut from the copy `body`. Every piece is compiled here, so a bad tag throws before any data
// reaches the layout.
Layout Layout::fromText(const QString& text, const QString& fileName) {
    auto parts = std::make_shared<Parts>();
    parts->fileName = fileName;
    parts->title = readTitle(text, fileName);
    parts->setup = readSettings(text, fileName);
    parts->styleSheet = readStyles(text);

    QString body = text;
    const Block header = takeBlock(body, QStringLiteral("header"), fileName);
    const Block footer = takeBlock(body, QStringLiteral("footer"), fileName);
    if (header.found) {
        parts->header = compile(header.inner, header.innerLine, fileName);
    }
    // The parts always hold a footer: the layout's own, or the default page line, which goes
    // through the same compile step.
    parts->footer = footer.found ? compile(footer.inner, footer.innerLine, fileName)
                                 : compile(kDefaultFooter, 1, fileName);
    parts->body = compile(body, 1, fileName);
    return Layout(std::move(parts));
}

// The getters read the shared Parts, so copies of a Layout share the same compiled pieces.
QString Layout::fileName() const {
    return parts_->fileName;
}

QString Layout::title() const {
    return parts_->title;
}

QString Layout::folder() const {
    return parts_->folder;
}

const PageSetup& Layout::pageSetup() const {
    return parts_->setup;
}

} // namespace report
