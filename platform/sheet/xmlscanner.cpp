#include "platform/sheet/xmlscanner_p.h"

#include "platform/sheet/sheet.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace sheet::detail {
namespace {

// Read from the zip a block at a time; a token longer than that makes the buffer grow, to no more
// than the token itself.
constexpr qint64 kBlock = 256 * 1024;
// No tag, run of text, CDATA section or instruction a suite writes is longer: the longest is a
// cell's text, at most kMaxCellText characters, and even written as character references of ten
// bytes each that is a third of this. A longer one could only make the buffer grow with what the
// file inflates to, so it is a damaged file. Comments hold nothing and are passed over as they
// come, however long.
constexpr qsizetype kLongestToken = 1024 * 1024;

Error damagedXml() {
    return Error(QStringLiteral("El contenido del libro OpenDocument está dañado."), Error::Reason::Damaged);
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The characters that matter inside a tag; a table spares the rest of its bytes four comparisons.
constexpr auto kTagMarks = [] {
    std::array<bool, 256> marks{};
    for (const char c : {'"', '\'', '<', '>'})
        marks[static_cast<unsigned char>(c)] = true;
    return marks;
}();

bool endsName(char c) {
    return isSpace(c) || c == '>' || c == '/' || c == '=';
}

XmlScanner::Namespace namespaceOf(QByteArrayView uri) {
    static const struct {
        const char* uri;
        XmlScanner::Namespace ns;
    } known[] = {
        {"urn:oasis:names:tc:opendocument:xmlns:office:1.0", XmlScanner::Office},
        {"urn:oasis:names:tc:opendocument:xmlns:style:1.0", XmlScanner::Style},
        {"urn:oasis:names:tc:opendocument:xmlns:text:1.0", XmlScanner::Text},
        {"urn:oasis:names:tc:opendocument:xmlns:table:1.0", XmlScanner::Table},
        {"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0", XmlScanner::Fo},
    };
    for (const auto& k : known)
        if (uri == QByteArrayView(k.uri))
            return k.ns;
    return XmlScanner::Other;
}

void appendUtf8(std::string& into, char32_t c) {
    if (c < 0x80) {
        into += static_cast<char>(c);
    } else if (c < 0x800) {
        into += static_cast<char>(0xC0 | (c >> 6));
        into += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        into += static_cast<char>(0xE0 | (c >> 12));
        into += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        into += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        into += static_cast<char>(0xF0 | (c >> 18));
        into += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        into += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        into += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// An entity's text (what stands between '&' and ';') appended as what it stands for.
void appendEntity(std::string& into, QByteArrayView name) {
    if (name == "lt")
        into += '<';
    else if (name == "gt")
        into += '>';
    else if (name == "amp")
        into += '&';
    else if (name == "quot")
        into += '"';
    else if (name == "apos")
        into += '\'';
    else if (name.size() > 1 && name[0] == '#') {
        const bool hex = name[1] == 'x';
        const QByteArrayView digits = name.sliced(hex ? 2 : 1);
        if (digits.isEmpty() || digits.size() > 8)
            throw damagedXml();
        char32_t c = 0;
        for (const char d : digits) {
            int v = -1;
            if (d >= '0' && d <= '9')
                v = d - '0';
            else if (hex && d >= 'a' && d <= 'f')
                v = d - 'a' + 10;
            else if (hex && d >= 'A' && d <= 'F')
                v = d - 'A' + 10;
            if (v < 0)
                throw damagedXml();
            c = c * (hex ? 16 : 10) + static_cast<char32_t>(v);
        }
        if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            throw damagedXml();
        appendUtf8(into, c);
    } else {
        // Without a document type, no other entity exists.
        throw damagedXml();
    }
}

} // namespace

XmlScanner::XmlScanner(QIODevice& device) : device_(device) {}

bool XmlScanner::fill() {
    if (ended_)
        return false;
    if (at_ > 0) {
        // What is left moves to the front of the same buffer: releasing it and asking for another
        // at every block would cost more than the reading.
        const qsizetype left = buffer_.size() - at_;
        std::memmove(buffer_.data(), buffer_.constData() + at_, static_cast<size_t>(left));
        buffer_.truncate(left);
        at_ = 0;
    }
    const qsizetype had = buffer_.size();
    buffer_.resize(had + kBlock);
    const qint64 n = device_.read(buffer_.data() + had, kBlock);
    buffer_.resize(had + std::max<qint64>(n, 0));
    if (n < 0)
        throw damagedXml();
    if (n == 0)
        ended_ = true;
    return n > 0;
}

// Where `what` starts, counted from the token's start, searching from `from` on; -1 when the
// document ends first. A token that runs on past the longest any suite writes is damaged.
qsizetype XmlScanner::find(QByteArrayView what, qsizetype from) {
    for (;;) {
        const std::string_view here(buffer_.constData() + at_, static_cast<size_t>(buffer_.size() - at_));
        const size_t found = here.find(std::string_view(what.data(), static_cast<size_t>(what.size())),
                                       static_cast<size_t>(from));
        if (found != std::string_view::npos)
            return static_cast<qsizetype>(found);
        if (buffer_.size() - at_ > kLongestToken)
            throw damagedXml();
        from = std::max<qsizetype>(from, buffer_.size() - at_ - what.size() + 1);
        if (!fill())
            return -1;
    }
}

// Moves past the next `what`, from `from` on, keeping no more of what it passes than could be the
// start of `what`.
void XmlScanner::skipPast(QByteArrayView what, qsizetype from) {
    for (;;) {
        const std::string_view here(buffer_.constData() + at_, static_cast<size_t>(buffer_.size() - at_));
        const size_t found = here.find(std::string_view(what.data(), static_cast<size_t>(what.size())),
                                       static_cast<size_t>(from));
        if (found != std::string_view::npos) {
            at_ += static_cast<qsizetype>(found) + what.size();
            return;
        }
        at_ += std::max<qsizetype>(std::min<qsizetype>(from, buffer_.size() - at_),
                                   buffer_.size() - at_ - what.size() + 1);
        from = 0;
        if (!fill())
            throw damagedXml();
    }
}

// The '>' that closes the tag, quoted values passed over.
qsizetype XmlScanner::tagEnd(qsizetype from) {
    char quote = 0;
    qsizetype i = from;
    for (;;) {
        const char* p = buffer_.constData() + at_;
        const qsizetype n = buffer_.size() - at_;
        for (; i < n; ++i) {
            const char c = p[i];
            if (!kTagMarks[static_cast<unsigned char>(c)])
                continue;
            if (quote) {
                if (c == quote)
                    quote = 0;
                else if (c == '<')
                    throw damagedXml();
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                return i;
            } else if (c == '<') {
                throw damagedXml();
            }
        }
        if (n > kLongestToken || !fill())
            throw damagedXml();
    }
}

XmlScanner::Namespace XmlScanner::resolve(QByteArrayView prefix, bool element) const {
    if (prefix.isEmpty() && !element)
        return Other; // an attribute without a prefix is in no namespace
    for (auto s = scopes_.rbegin(); s != scopes_.rend(); ++s)
        if (same(QByteArrayView(s->prefix), prefix))
            return s->ns;
    if (prefix.isEmpty() || prefix == "xml")
        return Other;
    throw damagedXml(); // a prefix never declared
}

// `raw` with its entities replaced (and, in a value, its line breaks and tabs made spaces),
// appended to `into`; the offset where it starts there.
QByteArrayView XmlScanner::decode(QByteArrayView raw, std::string& into) {
    into.clear();
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '&') {
            const qsizetype semicolon = raw.indexOf(';', i + 1);
            if (semicolon < 0)
                throw damagedXml();
            appendEntity(into, raw.sliced(i + 1, semicolon - i - 1));
            i = semicolon;
        } else if (c == '\r') {
            // A line ends in a bare line feed, whatever wrote the file.
            into += '\n';
            if (i + 1 < raw.size() && raw[i + 1] == '\n')
                ++i;
        } else {
            into += c;
        }
    }
    return QByteArrayView(into.data(), static_cast<qsizetype>(into.size()));
}

void XmlScanner::declaration(QByteArrayView body) {
    // <?xml version="1.0" encoding="UTF-8"?>: anything but UTF-8 is no OpenDocument file.
    const qsizetype at = body.indexOf("encoding");
    if (at < 0)
        return;
    qsizetype i = at + 8;
    while (i < body.size() && (isSpace(body[i]) || body[i] == '='))
        ++i;
    if (i >= body.size() || (body[i] != '"' && body[i] != '\''))
        throw damagedXml();
    const qsizetype end = body.indexOf(body[i], i + 1);
    if (end < 0)
        throw damagedXml();
    const QByteArray encoding = body.sliced(i + 1, end - i - 1).toByteArray().toLower();
    if (encoding != "utf-8" && encoding != "utf8")
        throw damagedXml();
}

void XmlScanner::startElement(qsizetype end) {
    if (rootClosed_)
        throw damagedXml();
    const char* p = buffer_.constData() + at_;
    qsizetype i = 1;
    while (i < end && !endsName(p[i]))
        ++i;
    const QByteArrayView qname(p + 1, i - 1);
    if (qname.isEmpty())
        throw damagedXml();
    const bool empty = p[end - 1] == '/';
    const qsizetype limit = empty ? end - 1 : end;
    const auto depth = static_cast<qsizetype>(openLengths_.size()) + 1;

    struct Raw {
        QByteArrayView qname;
        QByteArrayView value;
    };
    // Most elements carry a handful of attributes.
    Raw raw[16];
    std::vector<Raw> more;
    qsizetype count = 0;
    for (;;) {
        const qsizetype before = i;
        while (i < limit && isSpace(p[i]))
            ++i;
        if (i >= limit)
            break;
        if (i == before)
            throw damagedXml(); // attributes stand apart
        const qsizetype nameAt = i;
        while (i < limit && !endsName(p[i]))
            ++i;
        const QByteArrayView name(p + nameAt, i - nameAt);
        while (i < limit && isSpace(p[i]))
            ++i;
        if (name.isEmpty() || i >= limit || p[i] != '=')
            throw damagedXml();
        ++i;
        while (i < limit && isSpace(p[i]))
            ++i;
        if (i >= limit || (p[i] != '"' && p[i] != '\''))
            throw damagedXml();
        const char quote = p[i];
        const qsizetype valueAt = ++i;
        while (i < limit && p[i] != quote)
            ++i;
        if (i >= limit)
            throw damagedXml();
        const QByteArrayView value(p + valueAt, i - valueAt);
        ++i;
        // The first letter spares most attributes the comparisons.
        if (name[0] == 'x' && (name == "xmlns" || name.startsWith("xmlns:"))) {
            const QByteArrayView prefix = name.size() > 6 ? name.sliced(6) : QByteArrayView();
            scopes_.push_back(
                {std::string(prefix.data(), static_cast<size_t>(prefix.size())), namespaceOf(value), depth});
        } else if (count < 16) {
            raw[count++] = {name, value};
        } else {
            more.push_back({name, value});
        }
    }

    const auto split = [](QByteArrayView q, QByteArrayView& prefix, QByteArrayView& local) {
        const qsizetype colon = q.indexOf(':');
        prefix = colon < 0 ? QByteArrayView() : q.first(colon);
        local = colon < 0 ? q : q.sliced(colon + 1);
    };
    QByteArrayView prefix;
    split(qname, prefix, local_);
    ns_ = resolve(prefix, true);

    attributes_.clear();
    decoded_.clear();
    const auto add = [&](const Raw& r) {
        Attribute a{};
        QByteArrayView attributePrefix;
        split(r.qname, attributePrefix, a.local);
        a.ns = resolve(attributePrefix, false);
        a.value = r.value;
        a.decodedAt = -1;
        a.decodedSize = 0;
        if (std::any_of(r.value.begin(), r.value.end(),
                        [](char c) { return c == '&' || c == '\t' || c == '\n' || c == '\r'; })) {
            std::string one;
            decode(r.value, one);
            // Line breaks and tabs in a value read as spaces.
            std::replace_if(
                one.begin(), one.end(), [](char c) { return c == '\t' || c == '\n'; }, ' ');
            a.decodedAt = static_cast<qsizetype>(decoded_.size());
            a.decodedSize = static_cast<qsizetype>(one.size());
            decoded_ += one;
        }
        attributes_.push_back(a);
    };
    for (qsizetype k = 0; k < count; ++k)
        add(raw[k]);
    for (const Raw& r : more)
        add(r);

    openNames_.append(qname.data(), static_cast<size_t>(qname.size()));
    openLengths_.push_back(qname.size());
    started_ = true;
    pendingEnd_ = empty;
    at_ += end + 1;
}

QByteArrayView XmlScanner::attribute(Namespace ns, QByteArrayView local) const {
    for (const Attribute& a : attributes_) {
        if (a.ns == ns && same(a.local, local)) {
            if (a.decodedAt < 0)
                return a.value;
            return QByteArrayView(decoded_.data() + a.decodedAt, a.decodedSize);
        }
    }
    return {};
}

void XmlScanner::endElement(qsizetype end) {
    const char* p = buffer_.constData() + at_;
    qsizetype last = end;
    while (last > 2 && isSpace(p[last - 1]))
        --last;
    const QByteArrayView qname(p + 2, last - 2);
    if (openLengths_.empty())
        throw damagedXml();
    const qsizetype length = openLengths_.back();
    const QByteArrayView open(openNames_.data() + openNames_.size() - length, length);
    if (!same(qname, open))
        throw damagedXml();
    QByteArrayView prefix;
    const qsizetype colon = qname.indexOf(':');
    prefix = colon < 0 ? QByteArrayView() : qname.first(colon);
    local_ = colon < 0 ? qname : qname.sliced(colon + 1);
    ns_ = resolve(prefix, true);
    at_ += end + 1;
}

XmlScanner::Token XmlScanner::next() {
    // The element now ending is popped first: its namespace declarations go with it.
    const auto close = [this] {
        const auto depth = static_cast<qsizetype>(openLengths_.size());
        while (!scopes_.empty() && scopes_.back().depth == depth)
            scopes_.pop_back();
        openNames_.resize(openNames_.size() - static_cast<size_t>(openLengths_.back()));
        openLengths_.pop_back();
        rootClosed_ = openLengths_.empty();
    };
    if (pendingEnd_) {
        pendingEnd_ = false;
        close();
        return Token::EndElement;
    }
    for (;;) {
        // Enough bytes to tell which kind of markup comes.
        while (buffer_.size() - at_ < 9 && fill()) {
        }
        if (at_ >= buffer_.size()) {
            if (!started_ || !rootClosed_)
                throw damagedXml();
            return Token::EndOfDocument;
        }
        const QByteArrayView here(buffer_.constData() + at_, buffer_.size() - at_);
        if (!started_ && here.startsWith("\xEF\xBB\xBF")) {
            at_ += 3;
            continue;
        }
        if (here[0] != '<') {
            const qsizetype end = find("<", 0);
            const qsizetype length = end < 0 ? buffer_.size() - at_ : end;
            const QByteArrayView raw(buffer_.constData() + at_, length);
            if (openLengths_.empty()) {
                // Outside the root only blanks may stand.
                if (!std::all_of(raw.begin(), raw.end(), isSpace))
                    throw damagedXml();
                at_ += length;
                continue;
            }
            if (end < 0)
                throw damagedXml();
            text_ = std::any_of(raw.begin(), raw.end(), [](char c) { return c == '&' || c == '\r'; })
                        ? decode(raw, textDecoded_)
                        : raw;
            at_ += length;
            return Token::Characters;
        }
        // Most tokens are elements: the second character tells them from the rest.
        const char second = here.size() > 1 ? here[1] : '\0';
        if (second == '?') {
            const qsizetype end = find("?>", 2);
            if (end < 0)
                throw damagedXml();
            const QByteArrayView body(buffer_.constData() + at_ + 2, end - 2);
            if (body.startsWith("xml") && body.size() > 3 && isSpace(body[3]))
                declaration(body);
            at_ += end + 2;
            continue;
        }
        if (second == '!' && here.startsWith("<!--")) {
            skipPast("-->", 4);
            continue;
        }
        if (second == '!' && here.startsWith("<![CDATA[")) {
            const qsizetype end = find("]]>", 9);
            if (end < 0 || openLengths_.empty())
                throw damagedXml();
            text_ = QByteArrayView(buffer_.constData() + at_ + 9, end - 9);
            at_ += end + 3;
            return Token::Characters;
        }
        if (second == '!')
            throw damagedXml(); // a document type: no OpenDocument file has one
        if (second == '/') {
            endElement(tagEnd(2));
            close();
            return Token::EndElement;
        }
        startElement(tagEnd(1));
        return Token::StartElement;
    }
}

void XmlScanner::skipElement() {
    const size_t depth = openLengths_.size();
    while (openLengths_.size() >= depth)
        if (next() == Token::EndOfDocument)
            throw damagedXml();
}

} // namespace sheet::detail
