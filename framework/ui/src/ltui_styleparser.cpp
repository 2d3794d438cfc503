/*
 * Loads an XML skin description into an LTStyleConfig in two steps: readDocument builds a tree of
 * stanzas under m_root, then parse walks that tree and stores values under dotted keys. Malformed
 * XML therefore fails before its description has changed the config, while a failure during the
 * walk leaves the entries stored so far in place. Each include is loaded by a fresh parser that
 * writes to the same config and shares the list of descriptions being read, which is how cycles
 * are found.
 */
#include "ltui_styleparser.h"

#include "ltui_styleconfig.h"
#include "ltui_tagparser.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QVariant>
#include <QXmlStreamReader>

const QString LTStyleParser::TAG_ROOT = QStringLiteral("ltstyle");

LTStyleParser::LTStyleParser()
    : m_openDescriptions(&m_ownOpenDescriptions)
{
}

// Used for includes: the list is borrowed from the including parser and must outlive this one.
LTStyleParser::LTStyleParser(QStringList *openDescriptions)
    : m_openDescriptions(openDescriptions)
{
}

LTStyleParser::~LTStyleParser()
{
    destroySubParsers();
}

// The map owns these parsers until destroySubParsers deletes them. Callers check that it is empty
// first, since a second run would replace the pointers without deleting the old parsers.
void LTStyleParser::createSubParsers()
{
    m_tagParsers.insert(QStringLiteral("prefix"), new LTTagPrefixParser);
    m_tagParsers.insert(QStringLiteral("size"), new LTTagSizeParser);
    m_tagParsers.insert(QStringLiteral("font"), new LTTagFontParser);
    m_tagParsers.insert(QStringLiteral("color"), new LTTagColorParser);
    m_tagParsers.insert(QStringLiteral("pen"), new LTTagPenParser);
    m_tagParsers.insert(QStringLiteral("linear_gradient"), new LTTagLinearGradientParser);
    m_tagParsers.insert(QStringLiteral("image"), new LTTagImageParser);
    m_tagParsers.insert(QStringLiteral("connect_line"), new LTTagConnectingLineParser);
    m_tagParsers.insert(QStringLiteral("bool"), new LTTagBoolParser);
}

void LTStyleParser::destroySubParsers()
{
    qDeleteAll(m_tagParsers);
    m_tagParsers.clear();
}

bool LTStyleParser::load(const QString &file, LTStyleConfig &config, bool tolerant)
{
    // Only the file name counts: descriptions are read from the current folder (the skin's).
    const QString name = QFileInfo(file).fileName();
    QFile device(name);
    if (name.isEmpty() || !device.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // A file that can't be opened leaves the error text empty; only the debug note names it.
        m_errorText.clear();
        qDebug().noquote() << QStringLiteral("Can't open file ") + name;
        return false;
    }

    // A description already being read by this load (itself or one of its includers) would
    // be read again without end.
    const QString identity = QFileInfo(name).canonicalFilePath();
    if (m_openDescriptions->contains(identity)) {
        m_errorText = QStringLiteral("Include cycle: '") + name
            + QStringLiteral("' is already being read");
        qDebug().noquote() << QStringLiteral("Parsing styles failed: ") + m_errorText;
        return false;
    }

    QXmlStreamReader reader(&device);
    if (!readDocument(reader)) {
        qDebug().noquote() << QStringLiteral("Parsing xml file failed: ") + m_errorText;
        return false;
    }
    device.close();

    if (m_tagParsers.isEmpty())
        createSubParsers();

    m_tolerant = tolerant;
    // The list holds just the current chain of includes, so the entry is removed again whether or
    // not the walk succeeds. Two includes of the same file in a row are fine, but if a includes b
    // and b includes a, the list is [a, b] when a comes up again and that load fails.
    m_openDescriptions->append(identity);
    const bool parsed = parse(m_root, QString(), config);
    m_openDescriptions->removeLast();
    if (!parsed) {
        qDebug().noquote() << QStringLiteral("Parsing styles failed: ") + m_errorText;
        return false;
    }
    return true;
}

// Walks the children of stanza, with key as the prefix. A color with id "textColor" in a group
// "selected" inside a group "Tab" is stored as "Tab.selected.textColor"; an element without an id
// keeps the prefix unchanged.
bool LTStyleParser::parse(const XmlStanza &stanza, const QString &key, LTStyleConfig &config)
{
    // A walk without tag parsers would take every value element for a group.
    if (m_tagParsers.isEmpty())
        createSubParsers();
    for (const XmlStanza &child : stanza.childs()) {
        const XmlAttributes &attributes = child.tag().attrs();

        QString id = attributes.attr(QStringLiteral("id")).value();
        if (!id.isEmpty() && !key.isEmpty())
            id.prepend(QLatin1Char('.'));
        const QString childKey = key + id;

        const QString &defined = attributes.attr(QStringLiteral("defined")).value();
        // A link wins over the tag name, and the element's own content is ignored. Its source must
        // already be in the config, so order in the document matters, and tolerant mode does not
        // excuse a missing one.
        if (!defined.isEmpty()) {
            if (!config.copy(defined, childKey)) {
                m_errorText = QStringLiteral("Link to predefined variable '") + defined
                    + QStringLiteral("', but not found");
                return false;
            }
            continue;
        }

        const QString &tagName = child.tag().name();
        if (tagName == QLatin1String("include")) {
            const QString &filePath = attributes.attr(QStringLiteral("filepath")).value();
            if (filePath.isEmpty()) {
                if (m_tolerant)
                    continue;
                m_errorText = QStringLiteral("Tag 'include' required an attribute 'filepath'.");
                return false;
            }
            // The current key is not handed on, so the keys of an included description start from
            // the top again. Tolerant mode skips an include without a path, but not one that fails
            // to load.
            LTStyleParser included(m_openDescriptions);
            if (!included.load(QFileInfo(filePath).fileName(), config, m_tolerant)) {
                m_errorText = included.errorText();
                return false;
            }
            continue;
        }

        if (LTTagParser *tagParser = m_tagParsers.value(tagName)) {
            const QVariant value = tagParser->parse(child, config);
            // A null value means the tag could not be read. Tolerant mode then skips the element,
            // and a value stored earlier under the same key stays.
            if (!value.isNull()) {
                config.add(childKey, value);
            } else if (!m_tolerant) {
                m_errorText = QStringLiteral("Error parsing tag '") + tagName + QLatin1Char('\'');
                return false;
            }
            continue;
        }

        if (!parse(child, childKey, config))
            return false;
    }
    return true;
}

bool LTStyleParser::readDocument(QXmlStreamReader &reader)
{
    startDocument();
    while (!reader.atEnd()) {
        bool carryOn = true;
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            carryOn = startElement(reader);
            break;
        case QXmlStreamReader::EndElement:
            carryOn = endElement();
            break;
        case QXmlStreamReader::EndDocument:
            carryOn = endDocument();
            break;
        default:
            break;
        }
        if (!carryOn)
            return fatalError(reader.lineNumber(), reader.columnNumber(), m_errorText);
    }
    // A syntax error ends the loop through atEnd without reaching a handler, so it has to be
    // picked up here.
    if (reader.hasError())
        return fatalError(reader.lineNumber(), reader.columnNumber(), reader.errorString());
    return true;
}

bool LTStyleParser::startDocument()
{
    m_root.clear();
    m_openElements.clear();
    m_readingState = 1;
    return true;
}

bool LTStyleParser::endDocument()
{
    if (!m_openElements.isEmpty()) {
        m_errorText = QStringLiteral("Stack not empty: ") + m_openElements.top()->tag().name();
        return false;
    }
    m_readingState = 2;
    return true;
}

bool LTStyleParser::startElement(const QXmlStreamReader &reader)
{
    // The count is taken before the push, so MAX_NESTING levels including the root are accepted.
    // The limit also bounds the recursion of parse over the tree.
    if (m_openElements.count() >= MAX_NESTING) {
        m_errorText = QStringLiteral("elements nested deeper than %1 levels").arg(MAX_NESTING);
        return false;
    }
    // The first element becomes m_root itself. The stack holds plain pointers into the tree; they
    // stay good because only the innermost open element gains children, so the list that holds an
    // open element does not grow until that element is closed.
    if (m_openElements.isEmpty())
        m_openElements.push(&m_root);
    else
        m_openElements.push(&m_openElements.top()->addChild(XmlStanza()));

    XmlTag &tag = m_openElements.top()->tag();
    tag.setName(reader.qualifiedName().toString());
    tag.setUri(reader.namespaceUri().toString());
    // Qualified names, as written in the document.
    XmlAttributes attributes;
    for (const QXmlStreamAttribute &attribute : reader.attributes())
        attributes.append(XmlAttribute(attribute.qualifiedName().toString(), attribute.value().toString()));
    tag.attrs() = attributes;
    return true;
}

bool LTStyleParser::endElement()
{
    if (!m_openElements.isEmpty())
        m_openElements.pop();
    return true;
}

bool LTStyleParser::fatalError(qint64 line, qint64 column, const QString &message)
{
    // The message may be m_errorText itself; the new text is built in full before it is assigned.
    m_errorText = QStringLiteral("Fatal error [line %1, column %2]: ").arg(line).arg(column) + message;
    return false;
}
