#pragma once

#include "ovcomponent.h"

#include "scriptrunguard.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <string>

#include "angelscriptfwd.h"

class LTCore;
class LTNGObject;
class OVNLPExtensionEngine;
class QDomDocument;
class QDomElement;
class QUuid;

namespace LTNodes {
class Node;
class NodeGraph;
} // namespace LTNodes
namespace LTOVNodes {
class OVNodeGraph;
struct ObjectEmbedData;
} // namespace LTOVNodes
namespace VAZevir {
class BoundingBox;
}
namespace VEDoriro {
class LoadTemplateCallback;
class NGNode;
class NGNodeGraph;
class NGParameterContainer;
class PrintTextCallback;
class VEDoriroCore;
} // namespace VEDoriro

// The component builder: holds a tree of components (each an instance of a Component-type
// script), the builder's variables and material slots, and runs the component scripts on a
// script engine of its own.
//
//   ovbuilder.cpp            construction, destruction, the component and slot lists
//   ovbuilder_build.cpp      the build: component graphs, links, materials and summaries
//   ovbuilder_placement.cpp  placing children on, beside, inside and below their parent
//   ovbuilder_document.cpp   the builder document (XML text kept inside object templates)
//   ovbuilder_values.cpp     variables, expressions, lengths and attribute bindings
//   ovbuilder_materials.cpp  material slots: declaration, sharing, use and their sub-graphs
//   ovbuilder_script.cpp     the script interface, the component-script entries, template loading
//                            and the build summary
//
// Ownership: the builder owns its components, its material slots, its script engine, its script
// core and the core's callback holders. The core, the extension engine, the base graph and every
// built graph are links only: built graphs and scene objects stay in the scene when the builder
// goes. Interface thread only; nothing is locked. Every script entry runs under a run guard with
// the builder's limit and makes the builder's core the process-wide current core; destroying the
// builder puts back the core that was current before it was made (when it still lives).
class OVBuilder : public QObject
{
    Q_OBJECT

public:
    OVBuilder(LTCore *core, OVNLPExtensionEngine *extensions, QString defaultUnit);
    ~OVBuilder() override;

    LTCore *core() const { return m_core; }
    OVNLPExtensionEngine *extensionEngine() const { return m_extensions; }
    AngelScript::asIScriptEngine *scriptEngine() const { return m_engine; }
    VEDoriro::VEDoriroCore *scriptCore() const { return m_scriptCore; }
    // The builder that owns core; null for any other core (also after the builder is gone).
    static OVBuilder *builderOfScriptCore(const VEDoriro::VEDoriroCore *core);

    // --- Components and document state ---------------------------------------------------------

    // A component of the script class from its code, with the next id; its "onAttributes" runs
    // and it is appended to the list. No parent, no children. The uuid of its script, when known,
    // is set first, so that the consent rule for downloaded scripts covers that first entry too.
    OVComponent *createComponent(
        const QString &className, const QString &code, const QString &uuid = QString());
    OVComponent *getComponentOfId(int id) const;
    void setBaseComponent(OVComponent *component, LTOVNodes::OVNodeGraph *baseGraph);
    OVComponent *baseComponent() const { return m_baseComponent; }
    LTOVNodes::OVNodeGraph *baseGraph() const { return m_baseGraph; }
    QList<OVComponent *> components() const { return m_components; }
    QList<OVBuilderMaterial *> materials() const { return m_materials; }
    // Deletes every component (front first); the base component becomes null. Ids go on. The
    // graphs built for them stay in the scene.
    void clearComponents();
    void clearMaterials();
    void clear();
    // Forgets the sub-graph of every material slot (the scene that held them was cleared).
    void clearMaterialRefs();
    // Takes component out of the tree and the list and deletes it with its whole subtree,
    // deepest first, each with its scene object.
    void deleteComponent(OVComponent *component);
    // Takes the component's graph out of the scene with its scene object, after clearing every
    // link into it: the graphs and registered nodes of every component that lie inside, and the
    // sub-graphs of the material slots. Use this, not OVComponent::deallocGraph, for the
    // builder's own components.
    void deallocGraph(OVComponent *component);

    // --- The build (ovbuilder_build.cpp, ovbuilder_placement.cpp) ------------------------------

    // Rebuilds the whole object from the base component into the base graph; nothing without
    // either.
    void buildGraph();
    // Builds one component and, recursively, its subtree.
    void buildComponent(OVComponent *component);
    // The component's active-variable binding evaluated, else its active flag.
    bool getComponentActiveState(OVComponent *component) const;
    // The scene object of the base component's graph; null without one.
    LTNGObject *baseObject() const;
    // The type of material nodes ("material.material").
    static QUuid materialNodeType();

    // --- The document (ovbuilder_document.cpp) -------------------------------------------------

    // Caps on a document read from outside (templates come from downloads): a longer text, a
    // deeper Component nesting or more Component elements are refused whole.
    static constexpr int MaximumDocumentLength = 8 * 1024 * 1024;
    static constexpr int MaximumComponentDepth = 64;
    static constexpr int MaximumComponentCount = 4096;

    // The document of the builder's current state. Without a base component the "Components"
    // element is empty.
    QString writeToString();
    // Replaces the components and material slots by the document's and merges its variables and
    // component code. An empty text changes nothing and answers true. A document over a cap (or
    // whose document type declares markup of its own) is refused whole: false, one log line,
    // nothing changed. Malformed text answers false with one log line naming the place; the
    // components and slots are gone then, the variables and code stay.
    bool readFromString(const QString &text);
    void saveChildrenOfComponentToXML(
        QDomDocument &document, QDomElement &element, OVComponent *component);
    void saveComponentToXmlElement(
        QDomDocument &document, QDomElement &element, OVComponent *component);
    OVComponent *createComponentfromXmlElement(
        QDomDocument &document, const QDomElement &element, OVComponent *parent);
    void loadChildComponentsOfDomElement(
        QDomDocument &document, const QDomElement &element, OVComponent *parent);
    QString defaultUnit() const { return m_defaultUnit; }
    // The component whose script runs (set by each entry and kept after it).
    OVComponent *currentComponent() const { return m_currentComponent; }
    void setCurrentComponent(OVComponent *component) { m_currentComponent = component; }
    // Set while a document is read: material declarations then record nothing.
    bool isLoading() const { return m_loading; }
    void setLoading(bool loading) { m_loading = loading; }
    // Script uuid -> (class name, code) of the scripts a document uses.
    QMap<QString, QStringList> &componentCodes() { return m_componentCodes; }

    // --- Variables and values (ovbuilder_values.cpp) -------------------------------------------

    void addVariable(const QString &name, const QString &value);
    void removeVariable(const QString &name);
    void clearVariables();
    QMap<QString, QString> variables() const { return m_variables; }
    QString getVariableValueString(const QString &text) const;
    float getValueFromString(const QString &text) const;
    float getValueWithPossibleVariableFromString(const QString &text) const;
    static QString getStringFromValue(float value, const QString &unit);
    bool resolveBinding(OVComponent *component, const QString &name, float &value) const;
    float getAttributeValue(OVComponent *component, const QString &name) const;
    // Script methods "attributeValueInMeter" and "attributeValue": bindings of the current
    // component, values of the container.
    float getAttributeValueInMeter(std::string name, VEDoriro::NGParameterContainer &container);
    std::string getAttributeValueAsString(
        std::string name, VEDoriro::NGParameterContainer &container);

    // --- Material slots (ovbuilder_materials.cpp) ----------------------------------------------

    void registerMaterial(
        std::string group, std::string subGroup, std::string areas, std::string suggested);
    void addMaterial(OVComponent *component, const QString &group, const QString &subGroup,
        const QString &areas, const QString &suggested);
    OVBuilderMaterial *addMaterial(const QString &group, const QString &subGroup);
    int numberOfMaterialsInGroup(const QString &group, const QString &subGroup) const;
    int numberOfMaterialGroupInComponent(
        OVComponent *component, const QString &group, const QString &subGroup) const;
    OVBuilderMaterial *findMaterialOfPath(const QString &path) const;
    bool isMaterialUsed(OVBuilderMaterial *material, OVComponent *component) const;
    void initMaterials(OVComponent *base);
    bool materialIndexSupportsArea(int index, std::string area);

    // --- Script interface (ovbuilder_script.cpp) -----------------------------------------------

    // Registers "PlacementMode", "ComponentNode", "MeshType" and "Builder" with engine, after the
    // object model's types.
    static void registerScriptFunctions(AngelScript::asIScriptEngine *engine);

    // The component-script entries. Each returns normally; what went wrong is in messages().
    void onAttributes(OVComponent *component);
    void onInitGraph(OVComponent *component);
    void onBuild(OVComponent *component);

    // The script's template loading (uuid, else name or alternative name, then year range, then
    // style and tags); the loaded graph wrapped in a new scene object, or null.
    LTNodes::NodeGraph *loadTemplate(const VEDoriro::VEDoriroCore *core, bool object,
        LTNodes::NodeGraph *graph, const QString &name, int year, const QString &style,
        const QString &tags, const QString &adjectives);
    // The summary of a built component the build leaves in its graph's aux data.
    QMap<QString, QVariant> storeComponentAttributesIntoGraphAuxData(OVComponent *component);

    // Script methods on the current component.
    void addRef() { }
    void release() { }
    void registerArea(std::string name);
    void addFaceIndexToArea(std::string name, unsigned int faceIndex);
    void setPlacementMode(OVComponent::PlacementMode mode);
    void setMeshType(OVComponent::MeshType type);
    void setGraph(VEDoriro::NGNodeGraph &graph);
    void registerNode(OVComponent::ComponentNode kind, VEDoriro::NGNode &node);
    void print(std::string text);

    // The uuid of the template the document came from (empty: none); while downloaded code is
    // not allowed, no entry of a document from a marked template runs.
    void setSourceTemplateUuid(const QString &uuid) { m_sourceTemplateUuid = uuid; }
    QString sourceTemplateUuid() const { return m_sourceTemplateUuid; }
    // Whether code of the Component script componentUuid may not run: the source template or
    // the script is marked downloaded and the consent check refuses it (asking the user, with
    // name for what is asked about, when a window can ask).
    bool codeRefused(const QString &componentUuid, const QString &name = QString()) const;
    // The host callbacks installed on every builder's core: print writes the text as one warning
    // (in double quotes); template loading reaches the builder that owns the calling core (none:
    // no graph).
    static void printText(const VEDoriro::VEDoriroCore *core, const QString &text);
    static LTNodes::NodeGraph *loadTemplateCallbackFunc(const VEDoriro::VEDoriroCore *core,
        bool object, LTNodes::NodeGraph *graph, const QString &name, int year, const QString &style,
        const QString &tags, const QString &adjectives);

    // The limit of one entry, in milliseconds (VEDoriro::ScriptRunGuard::builderLimit at first).
    void setScriptTimeLimit(int milliseconds) { m_runGuard.setLimit(milliseconds); }
    int scriptTimeLimit() const { return m_runGuard.limit(); }
    // The lines the entries logged (compile messages, exceptions, aborts, refusals), oldest
    // first, for callers to show.
    QStringList messages() const { return m_messages; }
    void clearMessages() { m_messages.clear(); }

private:
    enum class Entry { None, Attributes, InitGraph, Build };
    // Placement of one placed child of parent, and the embedding after parent's last child.
    void placeChild(OVComponent *parent, OVComponent *child, const VAZevir::BoundingBox &parentBox,
        QList<LTOVNodes::ObjectEmbedData> &embedList, QString &embedAreaName);
    void embedChildren(OVComponent *parent, QList<LTOVNodes::ObjectEmbedData> &embedList,
        const QString &embedAreaName);
    // Renews the base graph and its transformation paths, so that world boxes are current.
    void refreshBaseGraph();
    // A build warning about component (one per component and build and kind).
    void buildWarning(OVComponent *component, const QString &what);
    void runEntry(Entry entry, OVComponent *component, LTNodes::NodeGraph *graph);
    // Clears every link into graph, which is about to go: the material slots' sub-graphs and the
    // graphs and registered nodes of every component, and of also (which may be outside the
    // list), that lie inside it.
    void releaseEveryLinkInto(const LTNodes::NodeGraph *graph, OVComponent *also);
    // What a script is about to remove from a graph, as the script core announces it: every link
    // of the components and slots to it (a graph: into it) goes first.
    void scriptRemovesNode(LTNodes::Node *node);
    void scriptRemovesGraph(LTNodes::NodeGraph *graph);
    // Whether graph may become the current component's graph: a scene graph that is neither the
    // base graph nor one that holds it, that no other component has, and, while "onInitGraph"
    // runs, that lies directly in the graph the entry was given.
    bool acceptsComponentGraph(const LTOVNodes::OVNodeGraph *graph) const;
    // Whether graph lies in the scene that is built: the base graph's or, without one, that of
    // the current component's graph (none without either). A graph a script made for itself
    // lies in none of them.
    bool liesInBuiltScene(const LTOVNodes::OVNodeGraph *graph) const;
    void messageCallback(const AngelScript::asSMessageInfo *message);
    void logMessage(const QString &line);
    QString componentLabel(const OVComponent *component) const;
    float attributeFromContainer(
        const QString &name, VAZevir::IParameterContainer *container) const;

    LTCore *m_core;
    OVNLPExtensionEngine *m_extensions;
    VEDoriro::ScriptRunGuard m_runGuard {VEDoriro::ScriptRunGuard::builderLimit};
    AngelScript::asIScriptEngine *m_engine = nullptr;
    VEDoriro::VEDoriroCore *m_scriptCore = nullptr;
    VEDoriro::PrintTextCallback *m_printCallback = nullptr;
    VEDoriro::LoadTemplateCallback *m_loadTemplateCallback = nullptr;
    // The core that was current when the builder was made, put back when the builder goes.
    QPointer<VEDoriro::VEDoriroCore> m_previousCore;
    int m_nextId = 0;
    OVComponent *m_baseComponent = nullptr;
    LTOVNodes::OVNodeGraph *m_baseGraph = nullptr;
    QList<OVComponent *> m_components;
    QMap<QString, QStringList> m_componentCodes;
    OVComponent *m_currentComponent = nullptr;
    QString m_defaultUnit;
    QMap<QString, QString> m_variables;
    QList<OVBuilderMaterial *> m_materials;
    bool m_loading = false;
    QString m_sourceTemplateUuid;
    // The entry whose code is being compiled, for the compile messages.
    QString m_compilingEntry;
    QStringList m_messages;
    // The ids of the components whose downloaded code was refused (one log line each).
    QSet<int> m_refusedComponents;
    // The entry that runs, and the graph it was given (onInitGraph: the parent graph).
    Entry m_runningEntry = Entry::None;
    LTNodes::NodeGraph *m_entryGraph = nullptr;
    // Code that ran out of time once is not run again by this builder: a document of many
    // components of one runaway script would otherwise hold the interface for hours. The ids of
    // the components skipped for it (one log line each).
    QSet<QString> m_timedOutCode;
    QSet<int> m_skippedComponents;
    // The warnings of the running build, by component id and kind, so that each is logged once.
    QSet<QString> m_buildWarnings;
};
