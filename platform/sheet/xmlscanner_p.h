#pragma once

// A pull reader of the XML an OpenDocument spreadsheet is made of, on its UTF-8 bytes as they come
// out of the zip. A general XML reader turns every name, attribute and character into UTF-16 and
// checks it against the XML grammar; a sheet of fifty thousand rows has millions of them, and that
// was most of the time an import took. Here names and values stay the file's own bytes, looked at
// only when asked for, and namespaces are told by a number.
//
// Well-formed XML in UTF-8 is read as the standard says (namespaces, the five named entities and
// character references, CDATA, comments, processing instructions); a document type declaration,
// which no OpenDocument file has and which could define entities that expand without end, an
// encoding other than UTF-8, or anything not well-formed is a damaged file.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstring>
#include <string>
#include <vector>

class QIODevice;

namespace sheet::detail {

class XmlScanner {
public:
    enum class Token { StartElement, EndElement, Characters, EndOfDocument };
    enum Namespace : quint8 { Other, Office, Style, Text, Table, Fo };

    explicit XmlScanner(QIODevice& device);

    // The next token. Throws Error (Damaged) for XML that is not well-formed, or bytes the device
    // could not give. Views given below stay valid until the next call.
    Token next();
    // After a StartElement: reads on past its matching EndElement.
    void skipElement();

    // The element's namespace and local name, for StartElement and EndElement.
    bool is(Namespace ns, QByteArrayView local) const { return ns_ == ns && same(local_, local); }
    Namespace ns() const { return ns_; }
    // An attribute of the StartElement, with its entities replaced; a null view when absent.
    QByteArrayView attribute(Namespace ns, QByteArrayView local) const;
    // The text of a Characters token, entities replaced.
    QByteArrayView text() const { return text_; }

    // Equal bytes; names differ most often in their length or first letter, told without a call.
    static bool same(QByteArrayView a, QByteArrayView b) {
        return a.size() == b.size() &&
               (a.isEmpty() ||
                (a[0] == b[0] && std::memcmp(a.data(), b.data(), static_cast<size_t>(a.size())) == 0));
    }

private:
    struct Attribute {
        Namespace ns;
        QByteArrayView local;
        QByteArrayView value; // the file's own bytes
        qsizetype decodedAt;  // -1: the value is those bytes; else where it starts in decoded_
        qsizetype decodedSize;
    };
    struct Scope {
        std::string prefix;
        Namespace ns;
        qsizetype depth;
    };

    bool fill();
    qsizetype find(QByteArrayView what, qsizetype from);
    void skipPast(QByteArrayView what, qsizetype from);
    qsizetype tagEnd(qsizetype from);
    void startElement(qsizetype end);
    void endElement(qsizetype end);
    Namespace resolve(QByteArrayView prefix, bool element) const;
    QByteArrayView decode(QByteArrayView raw, std::string& into);
    void declaration(QByteArrayView body);

    QIODevice& device_;
    QByteArray buffer_;
    qsizetype at_ = 0;
    bool ended_ = false;
    bool started_ = false;
    bool rootClosed_ = false;
    bool pendingEnd_ = false; // an empty element's end, still to be given

    Namespace ns_ = Other;
    QByteArrayView local_;
    std::vector<Attribute> attributes_;
    std::string decoded_;
    QByteArrayView text_;
    std::string textDecoded_;

    std::vector<Scope> scopes_;
    std::string openNames_; // qualified names of the open elements, one after another
    std::vector<qsizetype> openLengths_;
};

} // namespace sheet::detail
