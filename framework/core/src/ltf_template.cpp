/*
 * Builds, copies and tears down a template in memory and keeps its icons, adjectives and scene
 * links. Copying runs through the assignment operator, which duplicates the adjectives through
 * cloneAdjective because the destructor deletes those in its own list. A material icon travels in
 * two steps: setMaterialIcon stores it, and applyNewMaterialIcon later passes it to the linked
 * material instance. Both public delete calls end in deleteInstance, which takes down the scene
 * object, its graph and the undo stack in a fixed order.
 */
#include "ltf_template.h"

#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "ltn_nodegraph.h"
#include "ltui_styleconfig.h"

#include <QDir>
#include <QIcon>
#include <QPainter>
#include <QStandardPaths>
#include <QUndoStack>

// Records the path without reading the file; loadContent later replaces these default texts, with
// empty ones where the element lacks the attribute.
LTTemplate::LTTemplate(const QString &fileName)
    : m_fileName(fileName)
    , m_type(QStringLiteral("Component"))
    , m_subType(QStringLiteral("General"))
    , m_timeTo(QStringLiteral("Now"))
    , m_version(QStringLiteral("00.001"))
{ }

// QObject cannot be copied, so the base starts fresh, without parent or connections; the member
// defaults are in place before the assignment runs.
LTTemplate::LTTemplate(const LTTemplate &other)
    : QObject()
{
    *this = other;
}

LTTemplate &LTTemplate::operator=(const LTTemplate &other)
{
    // Without this test the adjective loop below would append to the very list it iterates over.
    if (&other == this)
        return *this;

    // Through the setters, so that the texts that announce a change do so.
    setName(other.m_name);
    setAlternativeNames(other.m_alternativeNames);
    setScientificNames(other.m_scientificNames);
    setWikipediaLink(other.m_wikipediaLink);
    setType(other.m_type);
    setSubType(other.m_subType);
    setStyle(other.m_style);
    setTags(other.m_tags);
    setTimeFrom(other.m_timeFrom);
    setTimeTo(other.m_timeTo);
    setVersion(other.m_version);
    setCreatedBy(other.m_createdBy);
    setSponsoredBy(other.m_sponsoredBy);
    setUuid(other.m_uuid);
    setDescription(other.m_description);

    m_iconQuality = other.m_iconQuality;
    m_iconPosition = other.m_iconPosition;
    m_iconLooksAt = other.m_iconLooksAt;
    m_iconUpDirection = other.m_iconUpDirection;
    m_iconViewAngle = other.m_iconViewAngle;
    m_iconCreationText = other.m_iconCreationText;
    m_objectIcon = other.m_objectIcon;
    m_positionModifier = other.m_positionModifier;
    m_embeddedPosition = other.m_embeddedPosition;
    m_instanceTextMode = other.m_instanceTextMode;
    m_instanceText = other.m_instanceText;
    m_instanceScriptMode = other.m_instanceScriptMode;
    m_instanceScript = other.m_instanceScript;
    m_interfaces = other.m_interfaces;
    // The instance objects belong to the source's place in the store.
    m_materialInstance = nullptr;
    m_objectInstance = nullptr;
    m_hasUnsavedChanges = other.m_hasUnsavedChanges;
    m_fileName = other.m_fileName;
    // Sharing the pointers instead would make two destructors delete the same adjective.
    for (const LTAdjective *adjective : other.m_adjectives)
        m_adjectives.append(cloneAdjective(adjective));
    m_variables = other.m_variables;
    m_useInstanceBuilderXML = other.m_useInstanceBuilderXML;
    m_instanceBuilderXML = other.m_instanceBuilderXML;
    return *this;
}

LTTemplate::~LTTemplate()
{
    qDeleteAll(m_adjectives);
}

QString LTTemplate::getStorageLocation()
{
    const QString configured = qEnvironmentVariable("OVALDRA_STORAGE_DIR");
    // An empty variable counts as unset. cleanPath also resolves dots, so "/data/x/../lt/" gives
    // "/data/lt"; a relative path stays relative.
    if (!configured.isEmpty())
        return QDir::cleanPath(configured);
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/Ovaldra");
}

void LTTemplate::setName(const QString &name)
{
    m_name = name;
    emit updated();
}

void LTTemplate::setVersion(const QString &version)
{
    m_version = version;
    emit updated();
}

void LTTemplate::setUuid(const QString &uuid)
{
    m_uuid = uuid;
    emit updated();
}

void LTTemplate::setDescription(const QString &description)
{
    m_description = description;
    emit updated();
}

void LTTemplate::setObjectIcon(const QPixmap &pixmap, const QString &stamp, bool force)
{
    Q_UNUSED(stamp)
    Q_UNUSED(force)
    m_objectIcon = pixmap;
    emit updated();
}

// Unlike setObjectIcon this emits nothing; the scene object sees the picture once
// applyNewMaterialIcon runs.
void LTTemplate::setMaterialIcon(const QPixmap &pixmap, const QString &stamp, bool force)
{
    Q_UNUSED(stamp)
    Q_UNUSED(force)
    m_materialIcon = pixmap;
}

void LTTemplate::applyNewMaterialIcon()
{
    if (!m_materialInstance)
        return;
    // Painting detaches this copy, so m_materialIcon keeps the unmarked picture and repeated calls
    // do not stack marks.
    QPixmap icon = m_materialIcon;
    LTTemplate *instanceTemplate = m_materialInstance->getTemplate();
    // A null icon cannot be painted on, so it goes unmarked, but it is still handed over and the
    // dirty flag is still cleared.
    if (instanceTemplate && instanceTemplate->hasUnsavedChanges() && !icon.isNull()) {
        QPainter painter(&icon);
        painter.drawPixmap(115, 70, LTStyleValue<QPixmap>(QStringLiteral("templatenotsaved")));
    }
    m_materialInstance->applyNewMaterialIcon(QIcon(icon));
    m_materialInstance->setMaterialPreviewIsDirty(false);
}

LTAdjective *LTTemplate::addAdjective()
{
    auto *adjective = new LTAdjective();
    adjective->setAttribute(LTAttribute(LTAttribute::NodeParameter));
    m_adjectives.append(adjective);
    return adjective;
}

void LTTemplate::appendAdjective(LTAdjective *adjective)
{
    // Compares pointers, not texts: two adjectives of the same name both stay, while the same
    // pointer twice would be deleted twice.
    if (!m_adjectives.contains(adjective))
        m_adjectives.append(adjective);
}

void LTTemplate::removeAdjective(LTAdjective *adjective)
{
    m_adjectives.removeOne(adjective);
}

LTAdjective *LTTemplate::cloneAdjective(const LTAdjective *adjective)
{
    auto *clone = new LTAdjective();
    for (const LTAttribute &attribute : adjective->attributesMap()) {
        // Same uuid; a parameter of its own, owned by the new adjective, and no value editor.
        LTAttribute copy(attribute);
        copy.removeValue(QStringLiteral("atom"));
        if (const VAZevir::Parameter *parameter = attribute.parameter()) {
            // The copied attribute still holds the source's parameter pointer; this overwrites it
            // with the clone. It is stored as void pointer, so readers must ask for that type.
            copy.setValue(QStringLiteral("atom_parameter"),
                QVariant::fromValue(static_cast<void *>(parameter->clone(nullptr, nullptr, false))));
        }
        clone->setAttribute(copy);
    }
    clone->setName(adjective->name());
    clone->setGroupName(adjective->groupName());
    clone->setAlternativeNames(adjective->alternativeNames());
    return clone;
}

QVariant LTTemplate::getVariableValue(const QString &name, const QVariant &defaultValue) const
{
    // The default stands in for a missing name, not for a stored value that is empty.
    return m_variables.value(name, defaultValue);
}

void LTTemplate::deleteObjectInstance()
{
    deleteInstance(m_objectInstance);
}

void LTTemplate::deleteMaterialInstance()
{
    // The top-level graph as for objects: an instance may wrap the graph itself, which has no
    // parent.
    deleteInstance(m_materialInstance);
}

// Takes the link by reference so that the member itself is cleared.
void LTTemplate::deleteInstance(LTNGObject *&instance)
{
    if (!instance)
        return;
    instance->deleteUIItems();
    LTNodes::NodeGraph *graph = instance->nodeGraph();
    // Must be fetched before the delete below, since the graph is reached through the instance.
    LTNodes::NodeGraph *topLevel = graph ? graph->topLevelGraph() : nullptr;
    delete instance;
    instance = nullptr;
    if (topLevel) {
        delete static_cast<QUndoStack *>(topLevel->ngUndoStackPtr());
        // Cleared before the graph goes, so that nothing run by its destruction finds the freed
        // stack here.
        topLevel->setNGUndoStackPtr(nullptr);
        delete topLevel;
    }
}
