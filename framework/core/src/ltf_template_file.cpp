// The "template" element of a template file and the reading of template files: every rule of the
// element (names, encodings, defaults of missing values) lives in this file.
//
// Encodings: texts are Base64 text (toBase64), ints plain decimal, floats printf %g with 6
// significant digits, doubles %g with 16, booleans of attributes 0 or 1, icons Base64 of PNG bytes.
// The readers take files that came from downloads: nothing here trusts the document.

#include "ltf_template.h"

#include "ltf_adjective.h"
#include "ltu_xmlcheck.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "ltu_params.h"
#include "ltu_params_xml.h"

#include <QBuffer>
#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QDomNodeList>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMetaType>
#include <QPixmap>

#include <memory>

namespace {

// Largest icon, in pixels per side, that the reader decodes from a document. Template icons are
// rendered far smaller; a bigger picture would only cost memory.
constexpr int MaxIconSide = 4096;

const QString tagTemplate = QStringLiteral("template");
const QString tagVariable = QStringLiteral("variable");
const QString tagAdjective = QStringLiteral("adjective");
const QString tagAttribute = QStringLiteral("attribute");
const QString tagParameter = QStringLiteral("parameter");
const QString interfaceSeparator = QStringLiteral("::");

void setText(QDomElement &element, const QString &name, const QString &text)
{
    element.setAttribute(name, LTTemplate::toBase64(text));
}

void setFloat(QDomElement &element, const QString &name, float value)
{
    element.setAttribute(name, VAZevir::floatToText(value));
}

QString doubleToText(double value)
{
    return QString::number(value, 'g', 16);
}

// The Base64 text of attribute name decoded; empty when the attribute is missing.
QString text(const QDomElement &element, const QString &name)
{
    return LTTemplate::fromBase64(element.attribute(name));
}

// Missing or unreadable numbers count as 0.
int intValue(const QDomElement &element, const QString &name)
{
    return VAZevir::intFromText(element.attribute(name));
}

float floatValue(const QDomElement &element, const QString &name)
{
    return VAZevir::floatFromText(element.attribute(name));
}

VAZevir::Point pointValue(const QDomElement &element, const QString &prefix)
{
    return VAZevir::Point(floatValue(element, prefix + QLatin1Char('X')),
        floatValue(element, prefix + QLatin1Char('Y')), floatValue(element, prefix + QLatin1Char('Z')));
}

void setPoint(QDomElement &element, const QString &prefix, const VAZevir::Point &point)
{
    setFloat(element, prefix + QLatin1Char('X'), point.x());
    setFloat(element, prefix + QLatin1Char('Y'), point.y());
    setFloat(element, prefix + QLatin1Char('Z'), point.z());
}

QString pngText(const QPixmap &pixmap)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pixmap.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// The picture held by the Base64 text; null when the bytes are no picture or when the picture
// does not tell its size or is larger than MaxIconSide on a side (checked before decoding).
QPixmap iconFromText(const QString &text)
{
    QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || size.width() > MaxIconSide
        || size.height() > MaxIconSide)
        return QPixmap();
    const QImage image = reader.read();
    if (image.isNull())
        return QPixmap();
    return QPixmap::fromImage(image);
}

// Modes outside the known ones (files from elsewhere) read as "not used".
LTTemplate::LTInstanceTextMode textModeFromInt(int mode)
{
    if (mode < LTTemplate::TextModeNone || mode > LTTemplate::TextModeModify)
        return LTTemplate::TextModeNone;
    return static_cast<LTTemplate::LTInstanceTextMode>(mode);
}

LTTemplate::LTInstanceScriptMode scriptModeFromInt(int mode)
{
    if (mode < LTTemplate::ScriptModeNone || mode > LTTemplate::ScriptModeModify)
        return LTTemplate::ScriptModeNone;
    return static_cast<LTTemplate::LTInstanceScriptMode>(mode);
}

// A value of a variable or an attribute: a decimal number comes back as a double, anything else
// is Base64 text.
QVariant numberOrText(const QString &value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (ok)
        return number;
    return LTTemplate::fromBase64(value);
}

// Writes one value of an attribute map; false for kinds that are not stored (the run-time
// pointers among them).
bool setAttributeValue(QDomElement &element, const QString &key, const QVariant &value)
{
    switch (static_cast<QMetaType::Type>(value.userType())) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        element.setAttribute(key, value.toString());
        return true;
    case QMetaType::Double:
        element.setAttribute(key, doubleToText(value.toDouble()));
        return true;
    case QMetaType::Float:
        element.setAttribute(key, VAZevir::floatToText(value.toFloat()));
        return true;
    case QMetaType::Bool:
        element.setAttribute(key, value.toBool() ? 1 : 0);
        return true;
    case QMetaType::QString:
        setText(element, key, value.toString());
        return true;
    default:
        return false;
    }
}

void storeAdjective(QDomDocument &document, QDomElement &parent, const LTAdjective &adjective)
{
    QDomElement element = document.createElement(tagAdjective);
    setText(element, QStringLiteral("groupName"), adjective.groupName());
    setText(element, QStringLiteral("alternativeNames"), adjective.alternativeNames());
    setText(element, QStringLiteral("name"), adjective.name());
    // The map is ordered by uuid text, which is the stored order.
    const QMap<QString, LTAttribute> &attributes = adjective.attributesMap();
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
        QDomElement attributeElement = document.createElement(tagAttribute);
        const QMap<QString, QVariant> values = it.value().attributes();
        for (auto value = values.cbegin(); value != values.cend(); ++value)
            setAttributeValue(attributeElement, value.key(), value.value());
        if (const VAZevir::Parameter *parameter = adjective.attributeParameter(it.key())) {
            QDomElement parameterElement = document.createElement(tagParameter);
            parameter->store(parameterElement, document);
            attributeElement.appendChild(parameterElement);
        }
        element.appendChild(attributeElement);
    }
    parent.appendChild(element);
}

// One adjective read from its element, owned by the caller.
LTAdjective *loadAdjective(const QDomElement &element)
{
    auto *adjective = new LTAdjective();
    adjective->setName(text(element, QStringLiteral("name")));
    adjective->setGroupName(text(element, QStringLiteral("groupName")));
    adjective->setAlternativeNames(text(element, QStringLiteral("alternativeNames")));

    const QDomNodeList attributeElements = element.elementsByTagName(tagAttribute);
    for (int i = 0; i < attributeElements.count(); ++i) {
        const QDomElement attributeElement = attributeElements.at(i).toElement();
        LTAttribute attribute(LTAttribute::NodeParameter);

        // The parameter of the attribute: the last readable "parameter" child. Only direct
        // children: a parameter's own element may hold further elements of that name.
        std::unique_ptr<VAZevir::Parameter> parameter;
        for (QDomElement child = attributeElement.firstChildElement(tagParameter); !child.isNull();
             child = child.nextSiblingElement(tagParameter)) {
            if (VAZevir::Parameter *read = VAZevir::createParameter(child))
                parameter.reset(read);
        }

        const QDomNamedNodeMap values = attributeElement.attributes();
        for (int v = 0; v < values.count(); ++v) {
            const QDomAttr value = values.item(v).toAttr();
            attribute.setValue(value.name(), numberOrText(value.value()));
        }
        // A "uuid" that was stored as a number would not name the attribute as text.
        const QString uuid = attribute.value(QStringLiteral("uuid")).toString();
        attribute.setValue(QStringLiteral("uuid"), uuid);

        adjective->setAttribute(attribute);
        if (parameter)
            adjective->setAttributeParameter(uuid, parameter.release());
    }
    return adjective;
}

} // namespace

QString LTTemplate::toBase64(const QString &text)
{
    return VAZevir::toBase64(text);
}

QString LTTemplate::fromBase64(const QString &text)
{
    return VAZevir::fromBase64(text);
}

void LTTemplate::store(QDomDocument &doc, QDomElement &parent, int nodeId)
{
    // Texts of an unused instance mode are not kept.
    if (instanceTextMode() == TextModeNone)
        setInstanceText(QString());
    if (instanceScriptMode() == ScriptModeNone)
        setInstanceScript(QString());

    QDomElement element = doc.createElement(tagTemplate);
    setText(element, QStringLiteral("name"), name());
    setText(element, QStringLiteral("alternativeNames"), alternativeNames());
    setText(element, QStringLiteral("scientificNames"), scientificNames());
    setText(element, QStringLiteral("wikipediaLink"), wikipediaLink());
    setText(element, QStringLiteral("type"), type());
    setText(element, QStringLiteral("subType"), subType());
    setText(element, QStringLiteral("timeFrom"), timeFrom());
    setText(element, QStringLiteral("timeTo"), timeTo());
    setText(element, QStringLiteral("version"), version());
    setText(element, QStringLiteral("style"), style());
    setText(element, QStringLiteral("tags"), tags());
    setText(element, QStringLiteral("uuid"), uuid());
    setText(element, QStringLiteral("createdBy"), createdBy());
    setText(element, QStringLiteral("sponsoredBy"), sponsoredBy());
    setText(element, QStringLiteral("description"), description());
    element.setAttribute(QStringLiteral("iconQuality"), iconQuality());
    setPoint(element, QStringLiteral("iconPosition"), iconPosition());
    setPoint(element, QStringLiteral("iconLooksAt"), iconLooksAt());
    setPoint(element, QStringLiteral("iconUpDirection"), iconUpDirection());
    setFloat(element, QStringLiteral("iconViewAngle"), iconViewAngle());
    setText(element, QStringLiteral("iconCreationText"), iconCreationText());
    const QPixmap objectPixmap = objectIcon();
    if (!objectPixmap.isNull())
        element.setAttribute(QStringLiteral("iconData"), pngText(objectPixmap));
    const QPixmap materialPixmap = materialIcon();
    if (!materialPixmap.isNull())
        element.setAttribute(QStringLiteral("materialIconData"), pngText(materialPixmap));
    element.setAttribute(QStringLiteral("positionModifier"), positionModifier());
    element.setAttribute(QStringLiteral("embeddedPosition"), embeddedPosition());
    element.setAttribute(QStringLiteral("instanceTextMode"), static_cast<int>(instanceTextMode()));
    setText(element, QStringLiteral("instanceText"), instanceText());
    element.setAttribute(
        QStringLiteral("instanceScriptMode"), static_cast<int>(instanceScriptMode()));
    setText(element, QStringLiteral("instanceScript"), instanceScript());
    // The builder document is kept while it is switched off, so its text is written whenever
    // there is one, and then with the flag as it stands: readers take the text only beside the
    // flag. Nothing is written for a builder that is off and empty.
    if (useInstanceBuilderXML() || !instanceBuilderXML().isEmpty()) {
        element.setAttribute(
            QStringLiteral("useInstanceBuilderXML"), useInstanceBuilderXML() ? 1 : 0);
        setText(element, QStringLiteral("instanceBuilderXML"), instanceBuilderXML());
    }
    if (!interfaces().isEmpty())
        setText(element, QStringLiteral("interfaces"), interfaces().join(interfaceSeparator));
    element.setAttribute(QStringLiteral("nodeid"), nodeId);

    // Variables in ascending order of names (the map's order).
    const QMap<QString, QVariant> values = variables();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        QDomElement variable = doc.createElement(tagVariable);
        setText(variable, QStringLiteral("name"), it.key());
        setText(variable, QStringLiteral("value"), it.value().toString());
        element.appendChild(variable);
    }
    for (const LTAdjective *adjective : adjectives()) {
        if (adjective)
            storeAdjective(doc, element, *adjective);
    }
    parent.appendChild(element);
}

void LTTemplate::loadContent(const QDomElement &element, bool loadIcons)
{
    setName(text(element, QStringLiteral("name")));
    setAlternativeNames(text(element, QStringLiteral("alternativeNames")));
    setScientificNames(text(element, QStringLiteral("scientificNames")));
    setWikipediaLink(text(element, QStringLiteral("wikipediaLink")));
    setType(text(element, QStringLiteral("type")));
    setSubType(text(element, QStringLiteral("subType")));
    setVersion(text(element, QStringLiteral("version")));
    setCreatedBy(text(element, QStringLiteral("createdBy")));
    setSponsoredBy(text(element, QStringLiteral("sponsoredBy")));
    setStyle(text(element, QStringLiteral("style")));
    setTags(text(element, QStringLiteral("tags")));
    setTimeFrom(text(element, QStringLiteral("timeFrom")));
    setTimeTo(text(element, QStringLiteral("timeTo")));
    setUuid(text(element, QStringLiteral("uuid")));
    setDescription(text(element, QStringLiteral("description")));

    if (element.hasAttribute(QStringLiteral("interfaces")))
        interfaces() = text(element, QStringLiteral("interfaces")).split(interfaceSeparator);

    setIconQuality(intValue(element, QStringLiteral("iconQuality")));
    setIconPosition(pointValue(element, QStringLiteral("iconPosition")));
    setIconLooksAt(pointValue(element, QStringLiteral("iconLooksAt")));
    setIconUpDirection(pointValue(element, QStringLiteral("iconUpDirection")));
    setIconViewAngle(floatValue(element, QStringLiteral("iconViewAngle")));
    setIconCreationText(text(element, QStringLiteral("iconCreationText")));

    if (loadIcons) {
        if (element.hasAttribute(QStringLiteral("iconData"))) {
            const QPixmap icon = iconFromText(element.attribute(QStringLiteral("iconData")));
            if (!icon.isNull())
                setObjectIcon(icon, QString(), false);
        }
        if (element.hasAttribute(QStringLiteral("materialIconData"))) {
            const QPixmap icon
                = iconFromText(element.attribute(QStringLiteral("materialIconData")));
            if (!icon.isNull())
                setMaterialIcon(icon, QString(), false);
        }
    }

    setPositionModifier(intValue(element, QStringLiteral("positionModifier")));
    setEmbeddedPosition(intValue(element, QStringLiteral("embeddedPosition")));

    // Older files name the text mode "defaultTextScriptMode" and the text "defaultScript".
    int textMode = 0;
    if (element.hasAttribute(QStringLiteral("defaultTextScriptMode")))
        textMode = intValue(element, QStringLiteral("defaultTextScriptMode"));
    if (element.hasAttribute(QStringLiteral("instanceTextMode")))
        textMode = intValue(element, QStringLiteral("instanceTextMode"));
    setInstanceTextMode(textModeFromInt(textMode));
    if (element.hasAttribute(QStringLiteral("defaultScript")))
        setInstanceText(text(element, QStringLiteral("defaultScript")));
    if (element.hasAttribute(QStringLiteral("instanceText")))
        setInstanceText(text(element, QStringLiteral("instanceText")));

    setInstanceScriptMode(scriptModeFromInt(intValue(element, QStringLiteral("instanceScriptMode"))));
    if (element.hasAttribute(QStringLiteral("instanceScript")))
        setInstanceScript(text(element, QStringLiteral("instanceScript")));

    // The builder text belongs to the flag: older files write both only while the builder is on,
    // and a text without the flag is not read.
    if (element.hasAttribute(QStringLiteral("useInstanceBuilderXML"))) {
        setUseInstanceBuilderXML(intValue(element, QStringLiteral("useInstanceBuilderXML")) != 0);
        setInstanceBuilderXML(text(element, QStringLiteral("instanceBuilderXML")));
    }

    const QDomNodeList variableElements = element.elementsByTagName(tagVariable);
    for (int i = 0; i < variableElements.count(); ++i) {
        const QDomElement variable = variableElements.at(i).toElement();
        setVariableValue(text(variable, QStringLiteral("name")),
            numberOrText(variable.attribute(QStringLiteral("value"))));
    }

    const QDomNodeList adjectiveElements = element.elementsByTagName(tagAdjective);
    for (int i = 0; i < adjectiveElements.count(); ++i)
        appendAdjective(loadAdjective(adjectiveElements.at(i).toElement()));
}

void LTTemplate::load(const LTNodes::NodeGraph *graph, const QDomElement &element)
{
    Q_UNUSED(graph)
    const QDomElement child = element.firstChildElement(tagTemplate);
    if (!child.isNull())
        loadContent(child, false);
}

LTNodes::NodeGraph *LTTemplate::loadNodeGraphFromFile(
    LTNodes::NodeGraph *graph, bool loadTemplate, bool loadIcons, bool keepUids)
{
    QFile file(fileName());
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray bytes = file.readAll();
    file.close();
    QDomDocument document;
    // Without a graph only the descriptions are read: the nodes are most of a template file, and
    // the store reads the description of every template at each start.
    const bool read = graph
        ? VAZevir::readOutsideXml(document, bytes, file.fileName())
        : VAZevir::readOutsideXmlElements(document, bytes, tagTemplate, file.fileName());
    if (!read)
        return nullptr;
    return loadNodeGraphFromDocument(document, graph, loadTemplate, loadIcons, keepUids);
}

LTNodes::NodeGraph *LTTemplate::loadNodeGraphFromDocument(const QDomDocument &document,
    LTNodes::NodeGraph *graph, bool loadTemplate, bool loadIcons, bool keepUids)
{
    const QDomElement root = document.documentElement();

    QList<LTNodes::Node *> loaded;
    if (graph
        && graph->load(root, keepUids, LTNodes::LoadAllConnections, &loaded, nullptr) < 0)
        return nullptr;

    if (loadTemplate) {
        const QDomNodeList templates = root.elementsByTagName(tagTemplate);
        for (int i = 0; i < templates.count(); ++i)
            loadContent(templates.at(i).toElement(), loadIcons);
        if (!graph)
            m_valid = true;
    }

    // The loader lists inner nodes before their graph, so the last graph named is the
    // document's top-level one.
    for (LTNodes::Node *node : loaded) {
        if (LTNodes::NodeGraph *loadedGraph = node->toNodeGraph()) {
            setName(loadedGraph->name());
            m_valid = true;
        }
    }
    if (loaded.isEmpty())
        return nullptr;
    return loaded.last()->toNodeGraph();
}
