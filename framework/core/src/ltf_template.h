#pragma once

// A template: a reusable object or material, stored as a node graph with the metadata, icons,
// adjectives, variables and instance settings that browsers, the text-to-scene engine and the icon
// renderer need. Read and written as the "template" element of a template file.

#include "ltu_vector.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVariant>

QT_BEGIN_NAMESPACE
class QDomDocument;
class QDomElement;
QT_END_NAMESPACE

namespace LTNodes {
class NodeGraph;
}

class LTAdjective;
class LTNGObject;

// Owns its adjectives (deleted first to last in the destructor). The instance objects are only
// linked: deleteObjectInstance and deleteMaterialInstance delete them with their graphs and undo
// stacks. Interface thread only.
class LTTemplate : public QObject
{
    Q_OBJECT

public:
    // How the text or the script of an instance is used: not at all, to create the instance in
    // place of the graph, or to modify the instance made from the graph.
    enum LTInstanceTextMode { TextModeNone = 0, TextModeCreate = 1, TextModeModify = 2 };
    enum LTInstanceScriptMode { ScriptModeNone = 0, ScriptModeCreate = 1, ScriptModeModify = 2 };

    explicit LTTemplate(const QString &fileName);
    // Copies everything but the instance links, the material icon and the valid flag; the
    // adjectives are cloned.
    LTTemplate(const LTTemplate &other);
    LTTemplate &operator=(const LTTemplate &other);
    ~LTTemplate() override;

    // The program's storage root: $OVALDRA_STORAGE_DIR when set and not empty, else the generic
    // data folder + "/Ovaldra"; no trailing separator. Writers create sub-folders on demand.
    static QString getStorageLocation();

    // Texts. setName, setVersion, setUuid and setDescription emit updated().
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    QString name() const { return m_name; }
    void setName(const QString &name);
    QString alternativeNames() const { return m_alternativeNames; }
    void setAlternativeNames(const QString &text) { m_alternativeNames = text; }
    QString scientificNames() const { return m_scientificNames; }
    void setScientificNames(const QString &text) { m_scientificNames = text; }
    QString wikipediaLink() const { return m_wikipediaLink; }
    void setWikipediaLink(const QString &text) { m_wikipediaLink = text; }
    QString type() const { return m_type; }
    void setType(const QString &text) { m_type = text; }
    QString subType() const { return m_subType; }
    void setSubType(const QString &text) { m_subType = text; }
    QString style() const { return m_style; }
    void setStyle(const QString &text) { m_style = text; }
    QString tags() const { return m_tags; }
    void setTags(const QString &text) { m_tags = text; }
    QString timeFrom() const { return m_timeFrom; }
    void setTimeFrom(const QString &text) { m_timeFrom = text; }
    QString timeTo() const { return m_timeTo; }
    void setTimeTo(const QString &text) { m_timeTo = text; }
    QString version() const { return m_version; }
    void setVersion(const QString &version);
    QString createdBy() const { return m_createdBy; }
    void setCreatedBy(const QString &text) { m_createdBy = text; }
    QString sponsoredBy() const { return m_sponsoredBy; }
    void setSponsoredBy(const QString &text) { m_sponsoredBy = text; }
    QString uuid() const { return m_uuid; }
    void setUuid(const QString &uuid);
    QString description() const { return m_description; }
    void setDescription(const QString &description);

    // Set only by the file reader.
    bool isValid() const { return m_valid; }

    // Icon camera and render.
    int iconQuality() const { return m_iconQuality; }
    void setIconQuality(int quality) { m_iconQuality = quality; }
    VAZevir::Point iconPosition() const { return m_iconPosition; }
    void setIconPosition(const VAZevir::Point &point) { m_iconPosition = point; }
    VAZevir::Point iconLooksAt() const { return m_iconLooksAt; }
    void setIconLooksAt(const VAZevir::Point &point) { m_iconLooksAt = point; }
    VAZevir::Point iconUpDirection() const { return m_iconUpDirection; }
    void setIconUpDirection(const VAZevir::Point &point) { m_iconUpDirection = point; }
    float iconViewAngle() const { return m_iconViewAngle; }
    void setIconViewAngle(float angle) { m_iconViewAngle = angle; }
    QString iconCreationText() const { return m_iconCreationText; }
    void setIconCreationText(const QString &text) { m_iconCreationText = text; }

    // Placement and instantiation.
    int positionModifier() const { return m_positionModifier; }
    void setPositionModifier(int value) { m_positionModifier = value; }
    int embeddedPosition() const { return m_embeddedPosition; }
    void setEmbeddedPosition(int value) { m_embeddedPosition = value; }
    LTInstanceTextMode instanceTextMode() const { return m_instanceTextMode; }
    void setInstanceTextMode(LTInstanceTextMode mode) { m_instanceTextMode = mode; }
    QString instanceText() const { return m_instanceText; }
    void setInstanceText(const QString &text) { m_instanceText = text; }
    LTInstanceScriptMode instanceScriptMode() const { return m_instanceScriptMode; }
    void setInstanceScriptMode(LTInstanceScriptMode mode) { m_instanceScriptMode = mode; }
    QString instanceScript() const { return m_instanceScript; }
    void setInstanceScript(const QString &script) { m_instanceScript = script; }
    bool useInstanceBuilderXML() const { return m_useInstanceBuilderXML; }
    void setUseInstanceBuilderXML(bool use) { m_useInstanceBuilderXML = use; }
    QString instanceBuilderXML() const { return m_instanceBuilderXML; }
    void setInstanceBuilderXML(const QString &xml) { m_instanceBuilderXML = xml; }

    bool hasUnsavedChanges() const { return m_hasUnsavedChanges; }
    void setHasUnsavedChanges(bool unsaved) { m_hasUnsavedChanges = unsaved; }

    // Links to the scene objects that show the template in the store; not owned.
    LTNGObject *objectInstance() const { return m_objectInstance; }
    void setObjectInstance(LTNGObject *object) { m_objectInstance = object; }
    LTNGObject *materialInstance() const { return m_materialInstance; }
    void setMaterialInstance(LTNGObject *object) { m_materialInstance = object; }

    // Icons. stamp and force are accepted for the callers' sake and have no effect.
    QPixmap objectIcon() const { return m_objectIcon; }
    void setObjectIcon(const QPixmap &pixmap, const QString &stamp = QString(), bool force = false);
    QPixmap materialIcon() const { return m_materialIcon; }
    void setMaterialIcon(const QPixmap &pixmap, const QString &stamp = QString(), bool force = false);
    // Hands the material icon (marked with the skin's "templatenotsaved" picture when the
    // instance's template has unsaved changes) to the material instance and clears its preview's
    // dirty flag. Does nothing without a material instance.
    void applyNewMaterialIcon();

    // Adjectives, owned by the template.
    const QList<LTAdjective *> &adjectives() const { return m_adjectives; }
    // A new adjective with one Node Parameter attribute, appended and returned.
    LTAdjective *addAdjective();
    // Appends (and takes ownership) unless the adjective is already in the list.
    void appendAdjective(LTAdjective *adjective);
    // Removes the first occurrence; the caller owns the adjective afterwards.
    void removeAdjective(LTAdjective *adjective);
    // A new adjective, owned by the caller, with the same texts and attributes (same uuids, own
    // parameters).
    static LTAdjective *cloneAdjective(const LTAdjective *adjective);

    // Variables.
    bool containsVariable(const QString &name) const { return m_variables.contains(name); }
    QVariant getVariableValue(const QString &name, const QVariant &defaultValue = QVariant()) const;
    void setVariableValue(const QString &name, const QVariant &value) { m_variables.insert(name, value); }
    QMap<QString, QVariant> variables() const { return m_variables; }

    // Names of the language-extension interfaces the template supports.
    QStringList &interfaces() { return m_interfaces; }
    void addInterface(const QString &name) { m_interfaces.append(name); }
    void removeInterface(const QString &name) { m_interfaces.removeAll(name); }

    // Delete the instance object with its interface items, its top-level graph and that graph's
    // undo stack, and clear the link. Nothing without an instance.
    void deleteObjectInstance();
    void deleteMaterialInstance();

    // The "template" element of a template file (ltf_template_file.cpp).
    // Appends the element to parent; texts of modes 0 are cleared first, also in memory.
    void store(QDomDocument &doc, QDomElement &parent, int nodeId);
    // Reads one "template" element; adjectives are appended and variables merged.
    void loadContent(const QDomElement &element, bool loadIcons);
    // Reads the template file into graph (when given) and its "template" elements (when
    // loadTemplate). Null on a missing or malformed file, which changes nothing; else the last
    // loaded node when it is a graph.
    LTNodes::NodeGraph *loadNodeGraphFromFile(
        LTNodes::NodeGraph *graph, bool loadTemplate, bool loadIcons, bool keepUids);
    // The same for a template document already read (outside text must have come through
    // VAZevir::readOutsideXml); the file is not read. Null when graph cannot load it.
    LTNodes::NodeGraph *loadNodeGraphFromDocument(const QDomDocument &document,
        LTNodes::NodeGraph *graph, bool loadTemplate, bool loadIcons, bool keepUids);
    // Reads the first "template" child of element without icons; graph is not used.
    void load(const LTNodes::NodeGraph *graph, const QDomElement &element);
    // UTF-16 little-endian with byte-order mark, then Base64; and back (no mark: little-endian).
    static QString toBase64(const QString &text);
    static QString fromBase64(const QString &text);

signals:
    void updated();

private:
    // Only the file reader marks a template valid.
    void setValid(bool valid) { m_valid = valid; }
    void deleteInstance(LTNGObject *&instance);

    QString m_fileName;
    QString m_name;
    QString m_alternativeNames;
    QString m_scientificNames;
    QString m_wikipediaLink;
    QString m_type;
    QString m_subType;
    QString m_style;
    QString m_tags;
    QString m_timeFrom;
    QString m_timeTo;
    QString m_version;
    QString m_createdBy;
    QString m_sponsoredBy;
    QString m_uuid;
    QString m_description;
    bool m_valid = false;
    QList<LTAdjective *> m_adjectives;
    int m_iconQuality = 0;
    VAZevir::Point m_iconPosition {0.0f, 0.0f, 0.0f};
    VAZevir::Point m_iconLooksAt {0.0f, 0.0f, 0.0f};
    VAZevir::Point m_iconUpDirection {0.0f, 0.0f, 0.0f};
    float m_iconViewAngle = 0.0f;
    QString m_iconCreationText;
    int m_positionModifier = 0;
    int m_embeddedPosition = 0;
    LTInstanceTextMode m_instanceTextMode = TextModeNone;
    QString m_instanceText;
    LTInstanceScriptMode m_instanceScriptMode = ScriptModeNone;
    QString m_instanceScript;
    LTNGObject *m_materialInstance = nullptr;
    QPixmap m_materialIcon;
    LTNGObject *m_objectInstance = nullptr;
    QPixmap m_objectIcon;
    bool m_hasUnsavedChanges = false;
    QStringList m_interfaces;
    QMap<QString, QVariant> m_variables;
    bool m_useInstanceBuilderXML = false;
    QString m_instanceBuilderXML;
};
