#include "ltu_xmlcheck.h"

#include <QDebug>
#include <QDomDocument>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace VAZevir {

namespace {

// Whether the document type the reader stands at declares entities. Stopped there, before
// anything is expanded: a short text can declare entities that grow into a huge one.
bool declaresEntities(const QXmlStreamReader &reader, QString *reason)
{
    if (reader.entityDeclarations().isEmpty()
        && !reader.text().contains(QLatin1String("<!ENTITY")))
        return false;
    if (reason)
        *reason = QStringLiteral("the document declares entities");
    return true;
}

bool tooDeep(int depth, int maximumDepth, QString *reason)
{
    if (depth <= maximumDepth)
        return false;
    if (reason)
        *reason = QStringLiteral("elements nested deeper than %1").arg(maximumDepth);
    return true;
}

// Whether the reader stopped at an error, with the reason worded as the document reader's.
bool stoppedAtError(const QXmlStreamReader &reader, QString *reason)
{
    if (!reader.hasError())
        return false;
    if (reason)
        *reason = QStringLiteral("not well-formed XML (line %1, column %2): %3")
                      .arg(reader.lineNumber())
                      .arg(reader.columnNumber() + 1)
                      .arg(reader.errorString());
    return true;
}

// The checks every reader of outside XML makes at the token the reader stands at, with depth the
// nesting kept across tokens: false (with the reason) at a document type that declares entities or
// at an element nested deeper than maximumDepth.
bool withinLimits(const QXmlStreamReader &reader, int &depth, int maximumDepth, QString *reason)
{
    switch (reader.tokenType()) {
    case QXmlStreamReader::DTD:
        return !declaresEntities(reader, reason);
    case QXmlStreamReader::StartElement:
        return !tooDeep(++depth, maximumDepth, reason);
    case QXmlStreamReader::EndElement:
        --depth;
        return true;
    default:
        return true;
    }
}

// A quick look that proves a text well-formed and nested no deeper than the bound without the
// streaming reader, for the plain texts the program writes itself (copy buffers, scene parts),
// where the streaming reader's pass costs about a third of what the document reader takes.
// Plain means: printable ASCII with tab, line feed and carriage return; an optional document
// type without more than its name ("<!DOCTYPE name>") first; then one element tree of unprefixed
// names, attributes in single or double quotes, no duplicate attribute in an element, and text
// whose only references are the five predefined entities; then white space. Anything else (an
// XML declaration, a comment, a processing instruction, CDATA, character references, names with
// a colon or starting with "xml", a "]", other characters, an element beyond the bound, a text
// that is not well-formed) makes it give up, and the streaming reader gives the verdict and the
// reason. So it says yes only to texts the streaming reader accepts, and never says no. Unit is
// char for bytes (ASCII reads the same in UTF-8, the encoding the streaming reader assumes
// without a declaration) or ushort for characters.
template<typename Unit>
class PlainXmlScan
{
public:
    PlainXmlScan(const Unit *begin, const Unit *end, int maximumDepth)
        : m_begin(begin)
        , m_position(begin)
        , m_end(end)
        , m_maximumDepth(maximumDepth)
    { }

    bool accepts()
    {
        if (startsWith("<!DOCTYPE")) {
            m_position += 9;
            if (!skipSpace() || !skipName())
                return false;
            skipSpace();
            if (current() != '>')
                return false;
            ++m_position;
            skipSpace();
        }
        if (current() != '<')
            return false;
        while (m_position < m_end) {
            if (current() != '<') {
                if (!skipText())
                    return false;
                continue;
            }
            ++m_position;
            if (current() == '/' ? !endTag() : !startTag())
                return false;
            if (m_open.empty()) {
                // The document element is closed (or was empty): only white space may follow.
                skipSpace();
                return m_position == m_end;
            }
        }
        return false;
    }

private:
    // The name of an open element: its offset and length in the text.
    struct Name
    {
        std::ptrdiff_t offset;
        std::ptrdiff_t length;
    };

    // Attributes kept to check for duplicates; an element with more is left to the streaming
    // reader, so that the check stays linear in the text.
    static constexpr std::size_t maximumAttributes = 32;

    // The unit at the position as a code, 0 at the end (a NUL in the text is refused anyway).
    unsigned current() const { return m_position < m_end ? code(*m_position) : 0u; }
    static unsigned code(char unit) { return static_cast<unsigned char>(unit); }
    static unsigned code(ushort unit) { return unit; }

    bool startsWith(const char *literal) const
    {
        const Unit *at = m_position;
        for (; *literal; ++literal, ++at) {
            if (at == m_end || code(*at) != static_cast<unsigned char>(*literal))
                return false;
        }
        return true;
    }

    static bool isSpace(unsigned c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool isNameStart(unsigned c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    }
    static bool isNameRest(unsigned c)
    {
        return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    }
    // Printable ASCII, tab, line feed and carriage return, without the characters that need a
    // closer look ('<', '&') and ']', which could end a "]]>".
    static bool isPlainCharacter(unsigned c)
    {
        return ((c >= 0x20 && c <= 0x7e) || c == '\t' || c == '\n' || c == '\r') && c != '<'
            && c != '&' && c != ']';
    }

    // Whether any white space was skipped.
    bool skipSpace()
    {
        const Unit *start = m_position;
        while (m_position < m_end && isSpace(code(*m_position)))
            ++m_position;
        return m_position != start;
    }

    bool skipName()
    {
        if (!isNameStart(current()))
            return false;
        // Names starting with "xml" are reserved (namespace declarations among them).
        if ((current() | 0x20) == 'x' && m_end - m_position >= 3
            && (code(m_position[1]) | 0x20) == 'm' && (code(m_position[2]) | 0x20) == 'l')
            return false;
        ++m_position;
        while (m_position < m_end && isNameRest(code(*m_position)))
            ++m_position;
        return true;
    }

    // One of the five predefined entity references, after its "&".
    bool skipReference()
    {
        for (const char *entity : {"lt;", "gt;", "amp;", "apos;", "quot;"}) {
            if (startsWith(entity)) {
                m_position += std::strlen(entity);
                return true;
            }
        }
        return false;
    }

    // Text up to the next "<".
    bool skipText()
    {
        if (m_open.empty())
            return false;
        while (m_position < m_end && current() != '<') {
            const unsigned c = current();
            ++m_position;
            if (c == '&' ? !skipReference() : !isPlainCharacter(c))
                return false;
        }
        return true;
    }

    bool sameName(const Name &a, const Name &b) const
    {
        return a.length == b.length
            && std::equal(m_begin + a.offset, m_begin + a.offset + a.length, m_begin + b.offset);
    }

    Name nameFrom(const Unit *start) const { return {start - m_begin, m_position - start}; }

    // After the "<" of a start tag or an empty element tag.
    bool startTag()
    {
        const Unit *start = m_position;
        if (!skipName())
            return false;
        const Name name = nameFrom(start);
        m_attributes.clear();
        for (;;) {
            const bool spaced = skipSpace();
            const unsigned c = current();
            if (c == '>' || c == '/')
                break;
            if (!spaced || !attribute())
                return false;
        }
        // The element is as deep as the open ones and itself.
        if (m_open.size() >= std::size_t(std::max(m_maximumDepth, 0)))
            return false;
        if (current() == '/') {
            ++m_position;
            if (current() != '>')
                return false;
            ++m_position;
            return true;
        }
        ++m_position;
        m_open.push_back(name);
        return true;
    }

    // name = "value", at its name.
    bool attribute()
    {
        const Unit *start = m_position;
        if (!skipName())
            return false;
        const Name name = nameFrom(start);
        if (m_attributes.size() == maximumAttributes)
            return false;
        for (const Name &other : m_attributes) {
            if (sameName(name, other))
                return false;
        }
        m_attributes.push_back(name);
        skipSpace();
        if (current() != '=')
            return false;
        ++m_position;
        skipSpace();
        const unsigned quote = current();
        if (quote != '"' && quote != '\'')
            return false;
        ++m_position;
        while (current() != quote) {
            const unsigned c = current();
            ++m_position;
            if (c == '&' ? !skipReference() : !isPlainCharacter(c))
                return false;
        }
        ++m_position;
        return true;
    }

    // After the "<" of an end tag, at its "/".
    bool endTag()
    {
        ++m_position;
        const Unit *start = m_position;
        if (m_open.empty() || !skipName() || !sameName(nameFrom(start), m_open.back()))
            return false;
        skipSpace();
        if (current() != '>')
            return false;
        ++m_position;
        m_open.pop_back();
        return true;
    }

    const Unit *const m_begin;
    const Unit *m_position;
    const Unit *const m_end;
    const int m_maximumDepth;
    std::vector<Name> m_open;
    std::vector<Name> m_attributes;
};

template<typename Unit>
bool plainXmlWithin(const Unit *begin, int size, int maximumDepth)
{
    return PlainXmlScan<Unit>(begin, begin + size, maximumDepth).accepts();
}

bool nestingWithin(QXmlStreamReader &reader, int maximumDepth, QString *reason)
{
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!withinLimits(reader, depth, maximumDepth, reason))
            return false;
    }
    return !stoppedAtError(reader, reason);
}

// Builds the document of readOutsideXmlElements in one pass of the streaming reader.
class ElementCollector
{
public:
    ElementCollector(const QString &tagName, int maximumDepth)
        : m_tagName(tagName)
        , m_maximumDepth(maximumDepth)
    { }

    bool read(QXmlStreamReader &reader, QString *reason)
    {
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (!withinLimits(reader, m_depth, m_maximumDepth, reason))
                return false;
            if (token != QXmlStreamReader::Characters || reader.isCDATA())
                flushText();
            switch (token) {
            case QXmlStreamReader::StartElement:
                startElement(reader);
                break;
            case QXmlStreamReader::EndElement:
                if (!m_current.isNull()) {
                    m_current = m_current.parentNode();
                    if (m_current == m_root)
                        m_current.clear();
                }
                break;
            case QXmlStreamReader::Characters:
                if (m_current.isNull())
                    break;
                if (reader.isCDATA())
                    m_current.appendChild(m_document.createCDATASection(reader.text().toString()));
                else
                    m_text += reader.text();
                break;
            case QXmlStreamReader::Comment:
                if (!m_current.isNull())
                    m_current.appendChild(m_document.createComment(reader.text().toString()));
                break;
            case QXmlStreamReader::ProcessingInstruction:
                if (!m_current.isNull())
                    m_current.appendChild(m_document.createProcessingInstruction(
                        reader.processingInstructionTarget().toString(),
                        reader.processingInstructionData().toString()));
                break;
            default:
                break;
            }
        }
        return !stoppedAtError(reader, reason);
    }

    QDomDocument document() const { return m_document; }

private:
    void startElement(const QXmlStreamReader &reader)
    {
        const QStringRef name = reader.qualifiedName();
        if (m_root.isNull()) {
            m_root = m_document.createElement(name.toString());
            m_document.appendChild(m_root);
            return;
        }
        if (m_current.isNull() && name != m_tagName)
            return;
        QDomElement element = m_document.createElement(name.toString());
        for (const QXmlStreamAttribute &attribute : reader.attributes())
            element.setAttribute(
                attribute.qualifiedName().toString(), attribute.value().toString());
        (m_current.isNull() ? m_root : m_current).appendChild(element);
        m_current = element;
    }

    // The characters between two other parts of the text are one text node, left out when they
    // are all white space, as the document reader leaves them out.
    void flushText()
    {
        if (m_text.isEmpty())
            return;
        const bool blank = std::all_of(m_text.cbegin(), m_text.cend(), [](QChar c) {
            return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')
                || c == QLatin1Char('\r');
        });
        if (!blank)
            m_current.appendChild(m_document.createTextNode(m_text));
        m_text.clear();
    }

    const QString m_tagName;
    const int m_maximumDepth;
    QDomDocument m_document;
    QDomElement m_root;
    // The kept element the next part goes into; null outside every kept element.
    QDomNode m_current;
    QString m_text;
    int m_depth = 0;
};

// A text refused for why: the reason goes to reason when given, else into a warning that names
// source. Always false.
bool refused(const QString &source, const QString &why, QString *reason)
{
    if (reason)
        *reason = why;
    else
        qWarning().noquote() << QStringLiteral("Not reading %1: %2").arg(source, why);
    return false;
}

// The document reader's part of readOutsideXml, for either form of the text.
template<typename Text>
bool readChecked(QDomDocument &document, const Text &text, const QString &source,
    QString *reason, int maximumDepth)
{
    QString why;
    if (xmlNestingWithin(text, maximumDepth, &why)) {
        QDomDocument parsed;
        QString message;
        int line = 0;
        int column = 0;
        if (parsed.setContent(text, &message, &line, &column)) {
            document = parsed;
            return true;
        }
        why = QStringLiteral("not well-formed XML (line %1, column %2): %3")
                  .arg(line)
                  .arg(column)
                  .arg(message);
    }
    return refused(source, why, reason);
}

} // namespace

bool xmlNestingWithinByReader(const QByteArray &bytes, int maximumDepth, QString *reason)
{
    QXmlStreamReader reader(bytes);
    return nestingWithin(reader, maximumDepth, reason);
}

bool xmlNestingWithinByReader(const QString &text, int maximumDepth, QString *reason)
{
    QXmlStreamReader reader(text);
    return nestingWithin(reader, maximumDepth, reason);
}

bool xmlNestingWithin(const QByteArray &bytes, int maximumDepth, QString *reason)
{
    return plainXmlWithin(bytes.constData(), bytes.size(), maximumDepth)
        || xmlNestingWithinByReader(bytes, maximumDepth, reason);
}

bool xmlNestingWithin(const QString &text, int maximumDepth, QString *reason)
{
    return plainXmlWithin(text.utf16(), text.size(), maximumDepth)
        || xmlNestingWithinByReader(text, maximumDepth, reason);
}

bool readOutsideXml(QDomDocument &document, const QByteArray &bytes, const QString &source,
    QString *reason, int maximumDepth)
{
    return readChecked(document, bytes, source, reason, maximumDepth);
}

bool readOutsideXml(QDomDocument &document, const QString &text, const QString &source,
    QString *reason, int maximumDepth)
{
    return readChecked(document, text, source, reason, maximumDepth);
}

bool readOutsideXmlElements(QDomDocument &document, const QByteArray &bytes,
    const QString &tagName, const QString &source, QString *reason, int maximumDepth)
{
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);
    ElementCollector collector(tagName, maximumDepth);
    QString why;
    if (!collector.read(reader, &why))
        return refused(source, why, reason);
    document = collector.document();
    return true;
}

} // namespace VAZevir
