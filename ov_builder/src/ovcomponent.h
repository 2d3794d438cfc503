#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class QTreeWidgetItem;

namespace LTNodes {
class Node;
class NodeGraph;
} // namespace LTNodes
namespace LTOVNodes {
class NodeMeshEditor;
class OVNodeGraph;
} // namespace LTOVNodes
namespace VAZevir {
class IParameterContainer;
}

// One component of a builder: an instance of a Component-type user script (its class name, code
// and uuid), the values of the attributes the script declares, its place relative to its parent,
// its rotation, named face areas, the words text-to-scene uses for three of its areas, the
// material slots it uses and how its attributes are bound to builder variables or to its parent's
// attributes. While it is built it also holds its node graph and the nodes its script registered.
//
// Ownership: the component owns its attribute container and its face lists. Parent, children,
// graph, registered nodes and the tree item are links only (the builder's list owns every
// component, the scene owns the graphs). Interface thread only; nothing is locked.
class OVComponent : public QObject
{
    Q_OBJECT

public:
    enum PlacementMode { PlaceOnTop = 0, PlaceOnTheSides = 1, PlaceInside = 2, PlaceBelow = 3 };
    // Held in an int: a number out of range (from a stored file or a script) reaches the code
    // that ignores it without the load itself being undefined.
    enum ComponentNode : int {
        MasterTransform = 0,
        LocalTransform = 1,
        MaterialDispatcher = 2,
        Mesh = 3,
        Texture = 4
    };
    enum MeshType { Dynamic = 0, Static = 1 };
    enum AttributeBinding { NoBinding = 0, BindToVariable = 1, BindToParentAttribute = 2 };

    OVComponent(int id, QString className, QString code);
    ~OVComponent() override;

    int id() const { return m_id; }
    QString uuid() const { return m_uuid; }
    void setUuid(const QString &uuid) { m_uuid = uuid; }
    QString name() const { return m_name; }
    // Also renames the built graph, when there is one.
    void setName(const QString &name);
    QString className() const { return m_className; }
    void setClassName(const QString &className) { m_className = className; }
    QString code() const { return m_code; }
    void setCode(const QString &code) { m_code = code; }

    OVComponent *parent() const { return m_parent; }
    void setParent(OVComponent *parent) { m_parent = parent; }
    QList<OVComponent *> children() const { return m_children; }
    // Makes this component the child's parent and appends it. Refused, with a log line, for the
    // component itself and for every ancestor of it: a cycle would make every walk of the tree
    // (build, writer, deallocGraph) recurse without end. The same child may be added twice.
    void addChild(OVComponent *child);
    // Whether this component is component or lies in its subtree.
    bool isInSubtreeOf(const OVComponent *component) const;
    // Clears the child's parent and removes every occurrence of it.
    void removeChild(OVComponent *child);

    QTreeWidgetItem *treeWidgetItem() const { return m_treeWidgetItem; }
    void setTreeWidgetItem(QTreeWidgetItem *item) { m_treeWidgetItem = item; }

    LTOVNodes::OVNodeGraph *graph() const { return m_graph; }
    void setGraph(LTOVNodes::OVNodeGraph *graph) { m_graph = graph; }

    // The attributes: "Container" with the list "customContainer"; owned.
    VAZevir::IParameterContainer *paramContainer() const { return m_paramContainer; }
    // Replaces the container by a fresh one as made at construction; the attributes are gone
    // until "onAttributes" runs again.
    void reallocParamContainer();

    bool active() const { return m_active; }
    void setActive(bool active) { m_active = active; }

    LTNodes::Node *masterTransform() const { return m_masterTransform; }
    LTNodes::Node *localTransform() const { return m_localTransform; }
    // The registered mesh node as a mesh editor; null when it is none.
    LTOVNodes::NodeMeshEditor *mesh() const;
    LTNodes::Node *materialDispatcher() const { return m_materialDispatcher; }
    LTNodes::Node *texture() const { return m_texture; }
    // Records node for kind, replacing an earlier one. A Mesh that is a mesh editor has its mesh
    // emptied when the mesh type is Dynamic (the script builds it anew); Static keeps it.
    void registerNode(ComponentNode kind, LTNodes::Node *node);

    MeshType meshType() const { return m_meshType; }
    void setMeshType(MeshType type) { m_meshType = type; }

    int relXPosMode() const { return m_relXPosMode; }
    void setRelXPosMode(int mode) { m_relXPosMode = mode; }
    QString relXPosOffset() const { return m_relXPosOffset; }
    void setRelXPosOffset(const QString &offset) { m_relXPosOffset = offset; }
    int relYPosMode() const { return m_relYPosMode; }
    void setRelYPosMode(int mode) { m_relYPosMode = mode; }
    QString relYPosOffset() const { return m_relYPosOffset; }
    void setRelYPosOffset(const QString &offset) { m_relYPosOffset = offset; }
    int relZPosMode() const { return m_relZPosMode; }
    void setRelZPosMode(int mode) { m_relZPosMode = mode; }
    QString relZPosOffset() const { return m_relZPosOffset; }
    void setRelZPosOffset(const QString &offset) { m_relZPosOffset = offset; }

    PlacementMode placementMode() const { return m_placementMode; }
    void setPlacementMode(PlacementMode mode) { m_placementMode = mode; }
    QString placementFaceName() const { return m_placementFaceName; }
    void setPlacementFaceName(const QString &name) { m_placementFaceName = name; }

    float rotationX() const { return m_rotationX; }
    void setRotationX(float value) { m_rotationX = value; }
    float rotationY() const { return m_rotationY; }
    void setRotationY(float value) { m_rotationY = value; }
    float rotationZ() const { return m_rotationZ; }
    void setRotationZ(float value) { m_rotationZ = value; }

    // Slot paths and, in step, the areas text of each.
    QStringList &materialPaths() { return m_materialPaths; }
    void addMaterialPath(const QString &path) { m_materialPaths.append(path); }
    QStringList &materialAreas() { return m_materialAreas; }
    void addMaterialAreas(const QString &areas) { m_materialAreas.append(areas); }

    // Named face areas, ordered by name.
    QStringList areaNames() const { return m_areas.keys(); }
    // A new empty list; an existing area loses its faces.
    void addArea(const QString &name);
    // Ignored for an unknown area.
    void addFaceIndexToArea(const QString &name, unsigned int faceIndex);
    // Null for an unknown area.
    QList<unsigned int> *faceIndexListForArea(const QString &name) const;
    // Empties every list; the names stay.
    void clearAreas();
    // Replaces the named face areas of editor by this component's, name by name.
    void writeAreasInto(LTOVNodes::NodeMeshEditor *editor) const;

    QMap<QString, QString> &areaNameAliases() { return m_areaNameAliases; }

    void editBinding(const QString &attribute, AttributeBinding type, const QString &value);
    void setBindingType(const QString &attribute, AttributeBinding type);
    void setBindingValue(const QString &attribute, const QString &value);
    void removeBinding(const QString &attribute);
    AttributeBinding bindingType(const QString &attribute) const;
    QString bindingValue(const QString &attribute) const;
    // The attributes bound to something (type above NoBinding), in name order.
    QStringList bindings() const;

    QString activeVariableBinding() const { return m_activeVariableBinding; }
    void setActiveVariableBinding(const QString &name) { m_activeVariableBinding = name; }

    // The text of the first string attribute of that name (lists and parameters in order); empty
    // when there is none.
    QString getAttributeValueString(const QString &name) const;

    // Takes the graph out of the scene (its scene object deleted, or the graph removed from its
    // parent graph) and clears the graph links of this subtree. Nothing without a graph. A
    // builder's components go through OVBuilder::deallocGraph, which also clears the links of
    // every other component and slot into the graph.
    void deallocGraph();
    // Deletes graph's scene object, or takes graph out of its parent graph when it has none.
    static void removeGraphFromScene(LTOVNodes::OVNodeGraph *graph);
    // Clears the graph link when the graph is graph or lies inside it, and every registered node
    // that lies inside graph: graph is about to go.
    void releaseLinksInto(const LTNodes::NodeGraph *graph);
    // Clears every registered node that is node: node is about to go.
    void releaseLinksTo(const LTNodes::Node *node);
    // Clears the graph link and the registered nodes of component and, recursively, of its
    // descendants.
    void nullifyGraph(OVComponent *component);

private:
    static VAZevir::IParameterContainer *newParamContainer();

    int m_id;
    QString m_uuid;
    QString m_name;
    QString m_className;
    QString m_code;
    OVComponent *m_parent = nullptr;
    QList<OVComponent *> m_children;
    QTreeWidgetItem *m_treeWidgetItem = nullptr;
    LTOVNodes::OVNodeGraph *m_graph = nullptr;
    VAZevir::IParameterContainer *m_paramContainer = nullptr;
    bool m_active = true;
    LTNodes::Node *m_masterTransform = nullptr;
    LTNodes::Node *m_localTransform = nullptr;
    LTNodes::Node *m_mesh = nullptr;
    LTNodes::Node *m_materialDispatcher = nullptr;
    LTNodes::Node *m_texture = nullptr;
    MeshType m_meshType = Dynamic;
    int m_relXPosMode = 1;
    QString m_relXPosOffset;
    int m_relYPosMode = 1;
    QString m_relYPosOffset;
    int m_relZPosMode = 0;
    QString m_relZPosOffset;
    PlacementMode m_placementMode = PlaceOnTop;
    QString m_placementFaceName = QStringLiteral("front");
    float m_rotationX = 0.0f;
    float m_rotationY = 0.0f;
    float m_rotationZ = 0.0f;
    QStringList m_materialPaths;
    QStringList m_materialAreas;
    QMap<QString, QList<unsigned int> *> m_areas;
    QMap<QString, QString> m_areaNameAliases;
    QMap<QString, AttributeBinding> m_bindingTypes;
    QMap<QString, QString> m_bindingValues;
    QString m_activeVariableBinding;
};

// One material slot of a builder, keyed by its path "group.subgroup.index" (lower-case group and
// subgroup). Components refer to it by path. The graph is a link to the sub-graph holding the
// slot's material in the built object; not owned. Interface thread only.
class OVBuilderMaterial
{
public:
    OVBuilderMaterial(
        const QString &group, const QString &subGroup, int subGroupId, const QString &suggested);

    QString group() const { return m_group; }
    QString subGroup() const { return m_subGroup; }
    int subGroupId() const { return m_subGroupId; }
    QString path() const { return m_path; }
    QString materialUuid() const { return m_materialUuid; }
    void setMaterialUuid(const QString &uuid) { m_materialUuid = uuid; }
    QString materialDefaultAdjectives() const { return m_materialDefaultAdjectives; }
    void setMaterialDefaultAdjectives(const QString &text) { m_materialDefaultAdjectives = text; }
    QString materialAdjective() const { return m_materialAdjective; }
    void setMaterialAdjective(const QString &name) { m_materialAdjective = name; }
    QString suggestedMaterial() const { return m_suggestedMaterial; }
    QString materialWDSGKeywords() const { return m_materialWDSGKeywords; }
    void setMaterialWDSGKeywords(const QString &text) { m_materialWDSGKeywords = text; }
    LTOVNodes::OVNodeGraph *graph() const { return m_graph; }
    void setGraph(LTOVNodes::OVNodeGraph *graph) { m_graph = graph; }

private:
    QString m_group;
    QString m_subGroup;
    int m_subGroupId;
    QString m_path;
    QString m_materialUuid;
    QString m_materialDefaultAdjectives;
    QString m_materialAdjective;
    QString m_suggestedMaterial;
    QString m_materialWDSGKeywords;
    LTOVNodes::OVNodeGraph *m_graph = nullptr;
};
