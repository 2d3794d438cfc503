#include "ltu_domtext.h"

#include <QDomDocument>
#include <QRegularExpression>

#include <algorithm>

namespace VAZevir {

namespace {

// Writes nodes as Qt's writer does (QDomDocument::save with the document's encoding, UTF-8):
// an element is indented by its depth times indent unless it follows a text, its children go on
// the next line unless the first is a text, its closing tag is indented unless the last child
// is a text, and a line break follows it unless a text does; attribute values and texts are
// escaped by the same rules. Stops with ok false at the first node that it leaves to Qt.
class Writer
{
public:
    Writer(QByteArray &text, int indent)
        : m_text(text)
        , m_indent(indent)
    { }

    bool ok() const { return m_ok; }

    void document(const QDomDocument &document)
    {
        // The document type goes before the first node that is not the XML declaration.
        bool typeWritten = false;
        for (QDomNode node = document.firstChild(); m_ok && !node.isNull();
             node = node.nextSibling()) {
            const bool declaration
                = node.isProcessingInstruction() && node.nodeName() == QLatin1String("xml");
            if (declaration && !declaresUtf8(node.nodeValue())) {
                m_ok = false;
                return;
            }
            if (!declaration && !typeWritten) {
                documentType(document.doctype());
                typeWritten = true;
            }
            write(node, 0);
        }
    }

private:
    // Whether an XML declaration's data leaves the writer's encoding UTF-8: it names none, or
    // names UTF-8.
    static bool declaresUtf8(const QString &data)
    {
        static const QRegularExpression encoding(
            QStringLiteral("encoding\\s*=\\s*((\"([^\"]*)\")|('([^']*)'))"));
        const QRegularExpressionMatch match = encoding.match(data);
        QString name = match.captured(3);
        if (name.isEmpty())
            name = match.captured(5);
        return name.isEmpty() || name.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
    }

    // A document type of a name alone; one with identifiers, entities or notations is left to
    // Qt.
    void documentType(const QDomDocumentType &type)
    {
        const QString name = type.name();
        if (name.isEmpty())
            return;
        if (!type.publicId().isNull() || !type.systemId().isNull()
            || type.entities().length() > 0 || type.notations().length() > 0) {
            m_ok = false;
            return;
        }
        m_text.append("<!DOCTYPE ");
        raw(name);
        m_text.append(">\n");
    }

    void write(const QDomNode &node, int depth)
    {
        switch (node.nodeType()) {
        case QDomNode::ElementNode:
            element(node.toElement(), depth);
            break;
        case QDomNode::TextNode: {
            // Quotes stay as they are in an element's text.
            escaped(node.nodeValue(), !node.parentNode().isElement(), false, true);
            break;
        }
        case QDomNode::CDATASectionNode:
            m_text.append("<![CDATA[");
            raw(node.nodeValue());
            m_text.append("]]>");
            break;
        case QDomNode::CommentNode: {
            const QString value = node.nodeValue();
            if (!followsText(node))
                spaces(depth);
            m_text.append("<!--");
            raw(value);
            // A comment must not end in "--->".
            if (value.endsWith(QLatin1Char('-')))
                m_text.append(' ');
            m_text.append("-->");
            if (!precedesText(node))
                m_text.append('\n');
            break;
        }
        case QDomNode::ProcessingInstructionNode:
            m_text.append("<?");
            raw(node.nodeName());
            m_text.append(' ');
            raw(node.nodeValue());
            m_text.append("?>\n");
            break;
        default:
            m_ok = false;
            break;
        }
    }

    void element(const QDomElement &element, int depth)
    {
        if (!element.namespaceURI().isNull()) {
            m_ok = false;
            return;
        }
        if (!followsText(element))
            spaces(depth);
        const QString name = element.tagName();
        m_text.append('<');
        raw(name);
        const QDomNamedNodeMap attributes = element.attributes();
        const int count = attributes.count();
        for (int i = 0; i < count && m_ok; ++i) {
            const QDomAttr attribute = attributes.item(i).toAttr();
            if (!attribute.namespaceURI().isNull()) {
                m_ok = false;
                return;
            }
            m_text.append(' ');
            raw(attribute.name());
            m_text.append("=\"");
            escaped(attribute.value(), true, true, false);
            m_text.append('"');
        }
        const QDomNode first = element.firstChild();
        if (!first.isNull()) {
            m_text.append('>');
            if (!first.isText() && m_indent != -1)
                m_text.append('\n');
            for (QDomNode child = first; m_ok && !child.isNull(); child = child.nextSibling())
                write(child, depth + 1);
            if (!element.lastChild().isText())
                spaces(depth);
            m_text.append("</");
            raw(name);
            m_text.append('>');
        } else {
            m_text.append("/>");
        }
        if (!precedesText(element) && m_indent != -1)
            m_text.append('\n');
    }

    static bool followsText(const QDomNode &node)
    {
        const QDomNode previous = node.previousSibling();
        return !previous.isNull() && previous.isText();
    }

    static bool precedesText(const QDomNode &node)
    {
        const QDomNode next = node.nextSibling();
        return !next.isNull() && next.isText();
    }

    void spaces(int depth)
    {
        if (m_indent >= 1)
            m_text.append(depth * m_indent, ' ');
    }

    // One UTF-16 unit that is no surrogate, in UTF-8.
    void unit(ushort u)
    {
        if (u < 0x80) {
            m_text.append(char(u));
        } else if (u < 0x800) {
            m_text.append(char(0xc0 | (u >> 6)));
            m_text.append(char(0x80 | (u & 0x3f)));
        } else {
            m_text.append(char(0xe0 | (u >> 12)));
            m_text.append(char(0x80 | ((u >> 6) & 0x3f)));
            m_text.append(char(0x80 | (u & 0x3f)));
        }
    }

    // A character reference in lower-case hexadecimal, as Qt's writer makes them.
    void reference(ushort u)
    {
        m_text.append("&#x");
        m_text.append(QByteArray::number(u, 16));
        m_text.append(';');
    }

    // A name or a value written as it is.
    void raw(const QString &value)
    {
        const ushort *units = value.utf16();
        const int length = value.size();
        for (int i = 0; i < length; ++i) {
            if (QChar::isSurrogate(units[i])) {
                m_ok = false;
                return;
            }
            unit(units[i]);
        }
    }

    // Qt's escaping: "<", "&", a ">" after "]]" and (encodeQuotes) '"' as entities; tabs, line
    // feeds and carriage returns as references in attribute values (attributeValue), a carriage
    // return as a reference in text (lineEnds). Qt's writer also writes a reference for a
    // character its codec cannot encode, which the UTF-8 codec does for no unit but a surrogate.
    void escaped(const QString &value, bool encodeQuotes, bool attributeValue, bool lineEnds)
    {
        const ushort *units = value.utf16();
        const int length = value.size();
        for (int i = 0; i < length; ++i) {
            const ushort u = units[i];
            if (u == '<') {
                m_text.append("&lt;");
            } else if (encodeQuotes && u == '"') {
                m_text.append("&quot;");
            } else if (u == '&') {
                m_text.append("&amp;");
            } else if (u == '>' && i >= 2 && units[i - 1] == ']' && units[i - 2] == ']') {
                m_text.append("&gt;");
            } else if (attributeValue && (u == 0xa || u == 0xd || u == 0x9)) {
                reference(u);
            } else if (lineEnds && u == 0xd) {
                m_text.append("&#xd;");
            } else if (u < 0x80) {
                m_text.append(char(u));
            } else if (QChar::isSurrogate(u)) {
                m_ok = false;
                return;
            } else {
                unit(u);
            }
        }
    }

    QByteArray &m_text;
    const int m_indent;
    bool m_ok = true;
};

} // namespace

bool appendDocumentText(const QDomDocument &document, int indent, QByteArray &text)
{
    // Room for about the size of the last document written on this thread (up to a few MiB,
    // so that a whole scene's text leaves no large block to the next): the stores of an undo
    // step write many documents of similar sizes, and a text grown piece by piece made the heap
    // merge its free lists at every larger block. Room left over goes back at the end.
    constexpr int largestHint = 8 * 1024 * 1024;
    thread_local int lastSize = 0;
    const int start = text.size();
    const int hint = std::min(lastSize, largestHint);
    if (text.capacity() - start < hint)
        text.reserve(start + hint + hint / 8);
    Writer writer(text, indent);
    writer.document(document);
    if (!writer.ok()) {
        text.resize(start);
        return false;
    }
    lastSize = text.size() - start;
    if (text.capacity() - text.size() > text.size() / 4)
        text.squeeze();
    return true;
}

QByteArray documentText(const QDomDocument &document, int indent)
{
    QByteArray text;
    if (!appendDocumentText(document, indent, text))
        text = document.toByteArray(indent);
    return text;
}

} // namespace VAZevir
