// The builder document: the XML text, kept inside an object template, that stores the component
// tree with every component's settings and attribute values, the material slots, the builder's
// variables and the script code of every component script the tree uses. Every rule of the format
// lives here: element and attribute names, value forms, the order of the sections and what a
// reader does with a document that comes from outside (templates are downloaded).
//
//   <!DOCTYPE LathmereBuilder>
//   <Builder>
//       <Components>
//           <Component uuid=... className=... ...>   the base component: its children's
//               <Component ...>...</Component>        Component elements in child order, then
//               <Container>...</Container>            its attribute container
//           </Component>
//       </Components>
//       <Materials> <Material group=... .../> </Materials>
//       <Variables> <Variable name=... value=.../> </Variables>
//       <ComponentCodes> <Code uuid=... className=... code=.../> </ComponentCodes>
//   </Builder>
//
// Texts marked Base64 are the Base64 form of their UTF-16 bytes (LTTemplate::toBase64); floats
// are written with six significant digits in the shorter of fixed and exponent form (C locale).

#include "ovbuilder.h"

#include "ltf_template.h"
#include "ltu_xmlcheck.h"

#include "ltu_params_container.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomDocumentType>
#include <QDomElement>
#include <QDomImplementation>
#include <QDomNodeList>
#include <QSet>
#include <QTextCodec>
#include <QVector>
#include <QXmlStreamReader>
#include <QtGlobal>

#include <cmath>
#include <functional>

namespace {

const QString DocumentTypeName = QStringLiteral("LathmereBuilder");
const QString RootTag = QStringLiteral("Builder");
const QString ComponentsTag = QStringLiteral("Components");
const QString ComponentTag = QStringLiteral("Component");
const QString ContainerTag = QStringLiteral("Container");
const QString MaterialsTag = QStringLiteral("Materials");
const QString MaterialTag = QStringLiteral("Material");
const QString VariablesTag = QStringLiteral("Variables");
const QString VariableTag = QStringLiteral("Variable");
const QString CodesTag = QStringLiteral("ComponentCodes");
const QString CodeTag = QStringLiteral("Code");

// Element nesting of any kind that a document may reach. The DOM is built, written and destroyed
// recursively, so a text of a few megabytes nesting empty elements hundreds of thousands deep
// would exhaust the stack; a real document nests its Component elements at most
// MaximumComponentDepth deep, with a few levels for the sections and each attribute container.
constexpr int MaximumElementDepth = 2 * OVBuilder::MaximumComponentDepth;

QString base64(const QString &text)
{
    return LTTemplate::toBase64(text);
}

QString fromBase64Attribute(const QDomElement &element, const QString &name)
{
    return LTTemplate::fromBase64(element.attribute(name));
}

// Absent or unparsable: 0.
int intAttribute(const QDomElement &element, const QString &name)
{
    bool ok = false;
    const int value = element.attribute(name).toInt(&ok);
    return ok ? value : 0;
}

QString floatText(float value)
{
    return QString::number(double(value), 'g', 6);
}

// Absent, unparsable, out of the float range or not finite (a rotation of "nan"): 0.
float floatAttribute(const QDomElement &element, const QString &name)
{
    bool ok = false;
    const float value = element.attribute(name).toFloat(&ok);
    return ok && std::isfinite(value) ? value : 0.0f;
}

// Numbers of a binding type that the format knows; anything else reads as no binding.
OVComponent::AttributeBinding bindingOfNumber(int number)
{
    switch (number) {
    case OVComponent::BindToVariable:
        return OVComponent::BindToVariable;
    case OVComponent::BindToParentAttribute:
        return OVComponent::BindToParentAttribute;
    default:
        return OVComponent::NoBinding;
    }
}

// Each element named sectionTag anywhere below root, in document order; of each, its direct
// child elements named itemTag. Sections may stand in any order and at any depth.
void forEachSectionItem(const QDomElement &root, const QString &sectionTag, const QString &itemTag,
    const std::function<void(const QDomElement &)> &read)
{
    const QDomNodeList sections = root.elementsByTagName(sectionTag);
    for (int i = 0; i < sections.count(); ++i) {
        const QDomElement section = sections.item(i).toElement();
        for (QDomElement item = section.firstChildElement(itemTag); !item.isNull();
             item = item.nextSiblingElement(itemTag))
            read(item);
    }
}

// What a look over the whole text found before any of it is read: whether it is well-formed
// (with the place of the first fault) and whether it stays within the caps.
struct DocumentCheck
{
    bool wellFormed = true;
    QString error;
    qint64 line = 0;
    qint64 column = 0;
    // Why the document is refused whole; empty when it is not.
    QString refusal;
};

// Streams over the bytes without building anything, so that neither the nesting nor the size of
// a document from outside can exhaust the stack or the memory before the caps are checked. The
// first fault found decides: a cap exceeded before the text stops being well-formed refuses it.
DocumentCheck checkDocument(const QByteArray &bytes)
{
    DocumentCheck check;
    QXmlStreamReader reader(bytes);
    // As the DOM reads it: prefixes are part of the element names.
    reader.setNamespaceProcessing(false);
    // Per open element: whether it is a Component element.
    QVector<bool> open;
    int componentDepth = 0;
    int componentCount = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            // Entity declarations could make a short text expand into a huge tree; builder
            // documents carry a bare document type.
            if (reader.text().contains(QLatin1Char('['))) {
                check.refusal = QStringLiteral(
                    "Builder document refused: its document type declares markup of its own.");
                return check;
            }
            break;
        case QXmlStreamReader::StartElement: {
            const bool component = reader.qualifiedName() == ComponentTag;
            open.append(component);
            if (open.size() > MaximumElementDepth) {
                check.refusal
                    = QStringLiteral("Builder document refused: elements nested deeper than %1.")
                          .arg(MaximumElementDepth);
                return check;
            }
            if (component) {
                if (++componentCount > OVBuilder::MaximumComponentCount) {
                    check.refusal = QStringLiteral(
                        "Builder document refused: more than %1 Component elements.")
                                        .arg(OVBuilder::MaximumComponentCount);
                    return check;
                }
                if (++componentDepth > OVBuilder::MaximumComponentDepth) {
                    check.refusal = QStringLiteral(
                        "Builder document refused: Component elements nested deeper than %1.")
                                        .arg(OVBuilder::MaximumComponentDepth);
                    return check;
                }
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.isEmpty() && open.takeLast())
                --componentDepth;
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        check.wellFormed = false;
        check.error = reader.errorString();
        check.line = reader.lineNumber();
        // The reader counts columns from 0; the log counts them from 1, as lines.
        check.column = reader.columnNumber() + 1;
    }
    return check;
}

} // namespace

// --- Writing -------------------------------------------------------------------------------------

QString OVBuilder::writeToString()
{
    QDomImplementation implementation;
    QDomDocument document(
        implementation.createDocumentType(DocumentTypeName, QString(), QString()));
    QDomElement root = document.createElement(RootTag);
    document.appendChild(root);

    QDomElement components = document.createElement(ComponentsTag);
    root.appendChild(components);
    if (m_baseComponent) {
        QDomElement base = document.createElement(ComponentTag);
        saveChildrenOfComponentToXML(document, base, m_baseComponent);
        saveComponentToXmlElement(document, base, m_baseComponent);
        components.appendChild(base);
    }

    QDomElement materials = document.createElement(MaterialsTag);
    root.appendChild(materials);
    for (const OVBuilderMaterial *slot : qAsConst(m_materials)) {
        QDomElement element = document.createElement(MaterialTag);
        element.setAttribute(QStringLiteral("group"), slot->group());
        element.setAttribute(QStringLiteral("subGroup"), slot->subGroup());
        element.setAttribute(QStringLiteral("subGroupId"), QString::number(slot->subGroupId()));
        element.setAttribute(QStringLiteral("materialUuid"), slot->materialUuid());
        element.setAttribute(
            QStringLiteral("materialDefaultAdjectives"), base64(slot->materialDefaultAdjectives()));
        element.setAttribute(
            QStringLiteral("materialAdjective"), base64(slot->materialAdjective()));
        element.setAttribute(
            QStringLiteral("materialWDSGKeywords"), base64(slot->materialWDSGKeywords()));
        materials.appendChild(element);
    }

    QDomElement variables = document.createElement(VariablesTag);
    root.appendChild(variables);
    for (auto it = m_variables.cbegin(); it != m_variables.cend(); ++it) {
        QDomElement element = document.createElement(VariableTag);
        element.setAttribute(QStringLiteral("name"), base64(it.key()));
        element.setAttribute(QStringLiteral("value"), base64(it.value()));
        variables.appendChild(element);
    }

    // One Code per script uuid, since the reader finds a component's code by its uuid: two
    // scripts that share a class name keep their own code. The whole list, in creation order,
    // also the components outside the tree.
    QDomElement codes = document.createElement(CodesTag);
    root.appendChild(codes);
    QSet<QString> written;
    for (const OVComponent *component : qAsConst(m_components)) {
        if (written.contains(component->uuid()))
            continue;
        written.insert(component->uuid());
        QDomElement element = document.createElement(CodeTag);
        element.setAttribute(QStringLiteral("uuid"), component->uuid());
        element.setAttribute(QStringLiteral("className"), base64(component->className()));
        element.setAttribute(QStringLiteral("code"), base64(component->code()));
        codes.appendChild(element);
    }

    return document.toString(4);
}

void OVBuilder::saveChildrenOfComponentToXML(
    QDomDocument &document, QDomElement &element, OVComponent *component)
{
    if (!component)
        return;
    const QList<OVComponent *> children = component->children();
    for (OVComponent *child : children) {
        QDomElement childElement = document.createElement(ComponentTag);
        saveChildrenOfComponentToXML(document, childElement, child);
        saveComponentToXmlElement(document, childElement, child);
        element.appendChild(childElement);
    }
}

void OVBuilder::saveComponentToXmlElement(
    QDomDocument &document, QDomElement &element, OVComponent *component)
{
    if (!component)
        return;
    element.setAttribute(QStringLiteral("uuid"), component->uuid());
    element.setAttribute(QStringLiteral("className"), base64(component->className()));
    element.setAttribute(QStringLiteral("name"), base64(component->name()));
    element.setAttribute(
        QStringLiteral("active"), component->active() ? QStringLiteral("1") : QStringLiteral("0"));
    element.setAttribute(
        QStringLiteral("activeVariableBinding"), base64(component->activeVariableBinding()));
    element.setAttribute(QStringLiteral("relXPosMode"), QString::number(component->relXPosMode()));
    element.setAttribute(QStringLiteral("relYPosMode"), QString::number(component->relYPosMode()));
    element.setAttribute(QStringLiteral("relZPosMode"), QString::number(component->relZPosMode()));
    element.setAttribute(QStringLiteral("relXPosOffset"), base64(component->relXPosOffset()));
    element.setAttribute(QStringLiteral("relYPosOffset"), base64(component->relYPosOffset()));
    element.setAttribute(QStringLiteral("relZPosOffset"), base64(component->relZPosOffset()));
    element.setAttribute(QStringLiteral("rotationX"), floatText(component->rotationX()));
    element.setAttribute(QStringLiteral("rotationY"), floatText(component->rotationY()));
    element.setAttribute(QStringLiteral("rotationZ"), floatText(component->rotationZ()));
    element.setAttribute(
        QStringLiteral("placementFaceName"), base64(component->placementFaceName()));

    const QStringList &paths = component->materialPaths();
    const QStringList &areas = component->materialAreas();
    for (int i = 0; i < paths.size(); ++i) {
        element.setAttribute(QStringLiteral("materialPath%1").arg(i), paths.at(i));
        element.setAttribute(QStringLiteral("materialAreas%1").arg(i), areas.value(i));
    }

    const QStringList bound = component->bindings();
    for (int i = 0; i < bound.size(); ++i) {
        const QString &attribute = bound.at(i);
        element.setAttribute(QStringLiteral("bindingAttribute%1").arg(i), attribute);
        element.setAttribute(QStringLiteral("bindingType%1").arg(i),
            QString::number(int(component->bindingType(attribute))));
        element.setAttribute(
            QStringLiteral("bindingValue%1").arg(i), component->bindingValue(attribute));
    }

    const QMap<QString, QString> &aliases = component->areaNameAliases();
    int index = 0;
    for (auto it = aliases.cbegin(); it != aliases.cend(); ++it, ++index) {
        element.setAttribute(QStringLiteral("areaNameAlias%1").arg(index), it.key());
        element.setAttribute(QStringLiteral("areaNameAliasValue%1").arg(index), it.value());
    }

    component->paramContainer()->storeState(document, element, false, false);
}

// --- Reading -------------------------------------------------------------------------------------

bool OVBuilder::readFromString(const QString &text)
{
    if (text.isEmpty())
        return true;
    // Caps first, on the text alone: a document over one is refused before anything is deleted.
    if (text.size() > MaximumDocumentLength) {
        logMessage(QStringLiteral("Builder document refused: %1 characters, more than %2.")
                       .arg(text.size())
                       .arg(MaximumDocumentLength));
        return false;
    }
    // The text's UTF-16 bytes with a byte-order mark, so the parser needs no declaration.
    const QByteArray bytes = QTextCodec::codecForName("UTF-16")->fromUnicode(text);
    const DocumentCheck check = checkDocument(bytes);
    if (!check.refusal.isEmpty()) {
        logMessage(check.refusal);
        return false;
    }

    QDomDocument document;
    QString error;
    if (check.wellFormed) {
        VAZevir::readOutsideXml(
            document, bytes, QStringLiteral("a builder document"), &error, MaximumElementDepth);
    } else {
        error = QStringLiteral("line %1, column %2: %3").arg(check.line).arg(check.column).arg(check.error);
    }
    const bool parsed = error.isEmpty();

    // The document replaces the components and slots; the code table and the variables are
    // merged. Unreadable text leaves none: callers keep their own copy of what they gave.
    m_loading = true;
    clearComponents();
    clearMaterials();
    if (!parsed) {
        m_loading = false;
        logMessage(QStringLiteral("Builder document could not be read: %1").arg(error));
        return false;
    }

    // Always in this order, whatever the text's: the code table and the variables are complete
    // before the first component script runs.
    const QDomElement root = document.documentElement();
    forEachSectionItem(root, CodesTag, CodeTag, [this](const QDomElement &element) {
        m_componentCodes.insert(element.attribute(QStringLiteral("uuid")),
            QStringList {fromBase64Attribute(element, QStringLiteral("className")),
                fromBase64Attribute(element, QStringLiteral("code"))});
    });
    forEachSectionItem(root, MaterialsTag, MaterialTag, [this](const QDomElement &element) {
        auto *slot = new OVBuilderMaterial(element.attribute(QStringLiteral("group")),
            element.attribute(QStringLiteral("subGroup")),
            intAttribute(element, QStringLiteral("subGroupId")), QStringLiteral("Default"));
        slot->setMaterialUuid(element.attribute(QStringLiteral("materialUuid")));
        slot->setMaterialDefaultAdjectives(
            fromBase64Attribute(element, QStringLiteral("materialDefaultAdjectives")));
        slot->setMaterialAdjective(
            fromBase64Attribute(element, QStringLiteral("materialAdjective")));
        slot->setMaterialWDSGKeywords(
            fromBase64Attribute(element, QStringLiteral("materialWDSGKeywords")));
        m_materials.append(slot);
    });
    forEachSectionItem(root, VariablesTag, VariableTag, [this](const QDomElement &element) {
        addVariable(fromBase64Attribute(element, QStringLiteral("name")),
            fromBase64Attribute(element, QStringLiteral("value")));
    });
    // The last root Component decides, also when it yields nothing; the trees of the others stay
    // in the list.
    forEachSectionItem(
        root, ComponentsTag, ComponentTag, [this, &document](const QDomElement &element) {
            m_baseComponent = createComponentfromXmlElement(document, element, nullptr);
        });

    m_loading = false;
    return true;
}

OVComponent *OVBuilder::createComponentfromXmlElement(
    QDomDocument &document, const QDomElement &element, OVComponent *parent)
{
    Q_UNUSED(parent)
    const QString uuid = element.attribute(QStringLiteral("uuid"));
    const QString className = fromBase64Attribute(element, QStringLiteral("className"));
    const QString name = fromBase64Attribute(element, QStringLiteral("name"));
    // Without code for its script the element yields nothing, its subtree included.
    const auto code = m_componentCodes.constFind(uuid);
    if (code == m_componentCodes.cend())
        return nullptr;

    // Runs "onAttributes", so the container holds the script's attributes with their defaults.
    OVComponent *component = createComponent(className, code.value().value(1), uuid);
    component->setName(name);
    component->setActive(intAttribute(element, QStringLiteral("active")) != 0);
    component->setActiveVariableBinding(
        fromBase64Attribute(element, QStringLiteral("activeVariableBinding")));
    component->setRelXPosMode(intAttribute(element, QStringLiteral("relXPosMode")));
    component->setRelYPosMode(intAttribute(element, QStringLiteral("relYPosMode")));
    component->setRelZPosMode(intAttribute(element, QStringLiteral("relZPosMode")));
    component->setRelXPosOffset(fromBase64Attribute(element, QStringLiteral("relXPosOffset")));
    component->setRelYPosOffset(fromBase64Attribute(element, QStringLiteral("relYPosOffset")));
    component->setRelZPosOffset(fromBase64Attribute(element, QStringLiteral("relZPosOffset")));
    component->setRotationX(floatAttribute(element, QStringLiteral("rotationX")));
    component->setRotationY(floatAttribute(element, QStringLiteral("rotationY")));
    component->setRotationZ(floatAttribute(element, QStringLiteral("rotationZ")));
    component->setPlacementFaceName(
        fromBase64Attribute(element, QStringLiteral("placementFaceName")));

    // The numbered groups run from 0 up to the first index whose leading attribute is absent.
    for (int i = 0; element.hasAttribute(QStringLiteral("materialPath%1").arg(i)); ++i) {
        component->addMaterialPath(element.attribute(QStringLiteral("materialPath%1").arg(i)));
        component->addMaterialAreas(element.attribute(QStringLiteral("materialAreas%1").arg(i)));
    }
    for (int i = 0; element.hasAttribute(QStringLiteral("bindingType%1").arg(i)); ++i) {
        component->editBinding(element.attribute(QStringLiteral("bindingAttribute%1").arg(i)),
            bindingOfNumber(intAttribute(element, QStringLiteral("bindingType%1").arg(i))),
            element.attribute(QStringLiteral("bindingValue%1").arg(i)));
    }
    // Aliases the document does not mention keep the constructor's.
    for (int i = 0; element.hasAttribute(QStringLiteral("areaNameAlias%1").arg(i)); ++i) {
        component->areaNameAliases().insert(
            element.attribute(QStringLiteral("areaNameAlias%1").arg(i)),
            element.attribute(QStringLiteral("areaNameAliasValue%1").arg(i)));
    }

    for (QDomElement container = element.firstChildElement(ContainerTag); !container.isNull();
         container = container.nextSiblingElement(ContainerTag))
        component->paramContainer()->loadState(container);

    loadChildComponentsOfDomElement(document, element, component);
    return component;
}

void OVBuilder::loadChildComponentsOfDomElement(
    QDomDocument &document, const QDomElement &element, OVComponent *parent)
{
    for (QDomElement childElement = element.firstChildElement(ComponentTag); !childElement.isNull();
         childElement = childElement.nextSiblingElement(ComponentTag)) {
        OVComponent *child = createComponentfromXmlElement(document, childElement, parent);
        if (child && parent)
            parent->addChild(child);
    }
}
