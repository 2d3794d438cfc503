#include "ltu_xmlcheck.h"

#include <QDebug>
#include <QDomDocument>
#include <QXmlStreamReader>

#include <algorithm>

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

bool xmlNestingWithin(const QByteArray &bytes, int maximumDepth, QString *reason)
{
    QXmlStreamReader reader(bytes);
    return nestingWithin(reader, maximumDepth, reason);
}

bool xmlNestingWithin(const QString &text, int maximumDepth, QString *reason)
{
    QXmlStreamReader reader(text);
    return nestingWithin(reader, maximumDepth, reason);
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
