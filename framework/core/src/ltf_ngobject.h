#pragma once

#include "ltu_boundingbox.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <utility>

class QListWidgetItem;
class QTreeWidgetItem;
class LTTemplate;

namespace LTNodes {
class Node;
class NodeGraph;
} // namespace LTNodes

// A row that a scene object shows itself in, in a browser's tree or list. The view owns the row:
// when the view goes first it deletes the row, and the row is forgotten here (get() then returns
// null) instead of being deleted a second time; while the view stands, the object deletes the
// row. A row that was in no view when it was handed over belongs to the object alone.
class LTNGObjectRow
{
public:
    void set(QTreeWidgetItem *item);
    void set(QListWidgetItem *item);
    // The row, or null when none is held or its view has gone (taking the row with it).
    template<typename Item>
    Item *get() const
    {
        return m_inView && !m_view ? nullptr : static_cast<Item *>(m_item);
    }
    // Deletes the row unless its view has gone first, and forgets it. While an
    // LTNGRetiredRows::Scope lives the row is taken out of its view instead and kept on the
    // scope's list.
    void deleteRow();
    // Deletes a tree row with its children, their item widgets first: a row deleted with its
    // widget still set leaves the widget's entry in the view's set of persistent editors for good
    // (a block for every such row ever deleted, and a later editor made at a freed widget's
    // address taken for a persistent one).
    static void deleteTreeRow(QTreeWidgetItem *row);

private:
    void *m_item = nullptr;
    bool m_isTreeRow = true;
    bool m_inView = false;
    QPointer<QObject> m_view;
};

// Rows taken out of their views whose deletion waits for their owner (a scene taken away, which
// deletes them in its slices). A scene of thousands of objects taken out whole would otherwise
// free every row with its values in one event, and the C library's merging of that many freed
// blocks would fall to the event's next large allocation. A row out of its view is deleted
// without any view to tell. Whatever is listed at the end goes with the list.
// Interface thread only.
class LTNGRetiredRows
{
public:
    LTNGRetiredRows();
    ~LTNGRetiredRows();
    LTNGRetiredRows(const LTNGRetiredRows &) = delete;
    LTNGRetiredRows &operator=(const LTNGRetiredRows &) = delete;

    bool isEmpty() const;
    int count() const;
    // Deletes the row taken out last; false when none was listed.
    bool deleteLast();

    // While one lives, the objects' rows that LTNGObjectRow::deleteRow would delete are taken out
    // of their views (their item widgets first) onto rows. Scopes nest: the innermost's list.
    class Scope
    {
    public:
        explicit Scope(LTNGRetiredRows *rows);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        LTNGRetiredRows *m_outer;
    };

private:
    friend class LTNGObjectRow;
    // The list of the innermost scope, or null.
    static LTNGRetiredRows *current();
    void keep(QTreeWidgetItem *row);
    void keep(QListWidgetItem *row);

    // A tree row or a list row each (the other null), in the order taken out. A deque grows in
    // small blocks, rather than reallocating one large array.
    std::deque<std::pair<QTreeWidgetItem *, QListWidgetItem *>> m_rows;
};

// The scene object: one node graph seen as a thing the user selects, names, deletes, saves as a
// template and shows in the browsers. The object and its graph point at each other (the graph
// holds the object as its scene-object pointer); every sub-graph of the graph gets an object of
// its own.
//
// Ownership: the graph belongs to its parent graph; destroying the object removes the graph from
// its parent (which deletes it) after deleting the objects of the nested sub-graphs. A top-level
// graph is left alone. The object deletes its six browser rows while their views stand and forgets
// those whose view went first (LTNGObjectRow); unless it is a template-store instance, it owns its
// template. The transform nodes are borrowed.
//
// Threading: interface thread only; the material preview thread reads and writes
// materialPreviewIsDirty and reads the graph. No lock of its own.
class LTNGObject : public QObject
{
    Q_OBJECT

public:
    enum SignatureNodes {
        LastNode = 0,
        NearestUpstreamNode = 1,
        FirstSubGraph = 2,
    };

    // Takes graph, registers in it, finds the local transform and creates the objects of the
    // nested sub-graphs. A graph whose aux data names a template ("basedOnTemplateUuid") gives
    // that uuid and raises needsUpdate on this object and its root object.
    explicit LTNGObject(LTNodes::NodeGraph *graph);
    // Announces NodeRemoved for the graph, then lets go of the graph's scene-object pointer,
    // deletes every node (sub-graphs with their objects), removes the graph from its parent, and
    // deletes the rows and, unless a template-store instance, the template.
    ~LTNGObject() override;

    // The scene object registered in graph, null for a null graph or one without object.
    static LTNGObject *objectOf(const LTNodes::NodeGraph *graph);
    // Deletes the objects, each as its destructor does, as one change of the graphs they lie in:
    // the graphs of the objects that lie in the same graph are announced (NodeRemoved, while they
    // are still listed there, as the destructor announces one) and taken out of it together
    // (LTNodes::NodeGraph::dropNodes); then each object empties its graph, which no longer reaches
    // the graphs above it, and the graph is deleted after it. An object nested in another listed
    // one goes with that one; null entries and repeats are passed over. Costs time in proportion to
    // the scene and the objects, where deleting them one by one costs each the whole scene.
    static void deleteObjects(const QList<LTNGObject *> &objects);

    // Registers the object in its graph, sorts the graph by level unless it ends in a Transform
    // node, takes a final Transform node as local transform and gives every sub-graph a new
    // object. An object that a sub-graph already had is detached from it (not deleted).
    void initGraphRefs();
    // Clears the old graph's scene-object pointer (when it is this object), takes graph and runs
    // initGraphRefs.
    void changeNodeGraph(LTNodes::NodeGraph *graph);
    // How many times an object has changed to another graph (changeNodeGraph) so far: an index of
    // objects by their graphs is out of date when the count differs from the one it was made at.
    static quint64 graphChanges();
    // Forgets the graph without touching it (the graph is deleted elsewhere).
    void nullifyNodeGraph();
    LTNodes::NodeGraph *nodeGraph() { return m_nodeGraph; }
    const LTNodes::NodeGraph *nodeGraph() const { return m_nodeGraph; }

    // The graph's node name; empty without a graph.
    QString name() const;
    void setName(const QString &name);
    // The graph's last node, null for an empty graph or no graph.
    LTNodes::Node *lastNode();
    int nodeCount();

    // The object of the sub-graph that lies directly in the top-level graph above this object;
    // this object when its graph has no parent (or that sub-graph has no object).
    LTNGObject *getRootObject();
    // This object's template, else that of the nearest enclosing object that has one; null when
    // none has.
    LTTemplate *getValidTemplate();
    // The object that getValidTemplate takes the template from; null when none.
    LTNGObject *getValidTemplateObject();
    // The objects of the sub-graphs in node order (made where missing); when recursive, each
    // followed by its own recursive list (depth-first pre-order).
    QList<LTNGObject *> getChildObjectList(bool recursive);
    // The last node, the first node upstream of it with output flag 0x10, or the first
    // sub-graph; null when there is none or kind is unknown.
    LTNodes::Node *getSignatureNode(SignatureNodes kind);
    // Adds the number of nodes at all depths (sub-graph nodes included) to nodes; second is
    // passed along unchanged.
    void getTotalNodesCount(int &nodes, int &second);
    // True when node is the graph itself or a node at any depth inside it. flag is passed down
    // and does not change the result.
    bool containsNode(LTNodes::Node *node, bool flag);
    // The world box of the last node when that is a geometric scene node, else an empty box.
    VAZevir::BoundingBox boundingBox();

    // Deletes the browser and editor rows of this object and of all its descendants, keeping the
    // expansion and position of the rows in the graph's aux data so they can be rebuilt; raises
    // needsUpdate on the root object.
    void deleteUIItems();
    // A sub-graph node goes with its scene object (nothing happens when it has none); any other
    // node is removed from the graph (NodeRemoved is announced, the node is deleted).
    void deleteNode(LTNodes::Node *node);
    // Sets the icon of the project-browser material row (column 0) without its tree sending
    // signals; nothing without that row.
    void applyNewMaterialIcon(QIcon icon);

    // Stores uuid here and under "basedOnTemplateUuid" in the graph's aux data.
    void setBasedOnTemplateUuid(QString uuid);
    QString basedOnTemplateUuid() const { return m_basedOnTemplateUuid; }

    QString uuid() const { return m_uuid; }
    LTTemplate *getTemplate() { return m_template; }
    // The object owns the template unless it is a template-store instance.
    void setTemplate(LTTemplate *templ) { m_template = templ; }
    bool templateInstance() const { return m_templateInstance; }
    void setTemplateInstance(bool instance) { m_templateInstance = instance; }
    bool needsUpdate() const { return m_needsUpdate; }
    void setNeedsUpdate(bool needsUpdate) { m_needsUpdate = needsUpdate; }
    bool canBeDeleted() { return m_canBeDeleted; }
    void setCanBeDeleted(bool canBeDeleted) { m_canBeDeleted = canBeDeleted; }
    bool materialPreviewIsDirty() { return m_materialPreviewIsDirty; }
    void setMaterialPreviewIsDirty(bool dirty) { m_materialPreviewIsDirty = dirty; }
    bool generateMaterialPreviews() const { return m_generateMaterialPreviews; }
    void setGenerateMaterialPreviews(bool generate) { m_generateMaterialPreviews = generate; }
    bool nlpInstantiated() const { return m_nlpInstantiated; }
    void setNLPInstantiated(bool instantiated) { m_nlpInstantiated = instantiated; }
    LTNodes::Node *localTransform() const { return m_localTransform; }
    void setLocalTransform(LTNodes::Node *node) { m_localTransform = node; }
    LTNodes::Node *masterTransform() const { return m_masterTransform; }
    void setMasterTransform(LTNodes::Node *node) { m_masterTransform = node; }

    // The rows, null when none is held or the row's view has gone. A row handed over while in a
    // view belongs to the view, one in no view to the object; deleteUIItems and the destructor
    // delete the rows whose view still stands.
    QTreeWidgetItem *projectBrowserTreeWidgetItem()
    {
        return m_projectBrowserTreeWidgetItem.get<QTreeWidgetItem>();
    }
    void setProjectBrowserTreeWidgetItem(QTreeWidgetItem *item)
    {
        m_projectBrowserTreeWidgetItem.set(item);
    }
    QTreeWidgetItem *projectBrowserMaterialTreeWidgetItem()
    {
        return m_projectBrowserMaterialTreeWidgetItem.get<QTreeWidgetItem>();
    }
    void setProjectBrowserMaterialTreeWidgetItem(QTreeWidgetItem *item)
    {
        m_projectBrowserMaterialTreeWidgetItem.set(item);
    }
    QTreeWidgetItem *objectEditorTreeWidgetItem()
    {
        return m_objectEditorTreeWidgetItem.get<QTreeWidgetItem>();
    }
    void setObjectEditorTreeWidgetItem(QTreeWidgetItem *item)
    {
        m_objectEditorTreeWidgetItem.set(item);
    }
    QTreeWidgetItem *objectEditorMaterialTreeWidgetItem()
    {
        return m_objectEditorMaterialTreeWidgetItem.get<QTreeWidgetItem>();
    }
    void setObjectEditorMaterialTreeWidgetItem(QTreeWidgetItem *item)
    {
        m_objectEditorMaterialTreeWidgetItem.set(item);
    }
    QTreeWidgetItem *materialEditorTreeWidgetItem()
    {
        return m_materialEditorTreeWidgetItem.get<QTreeWidgetItem>();
    }
    QListWidgetItem *materialEditorListWidgetItem()
    {
        return m_materialEditorListWidgetItem.get<QListWidgetItem>();
    }

private:
    // The object of sub-graph, made when the sub-graph has none.
    static LTNGObject *objectOrNew(LTNodes::NodeGraph *subGraph);
    // Empties graph for the destructor: sub-graphs go with their objects, a sub-graph without
    // one is emptied the same way and removed, every other node is removed (NodeRemoved is
    // announced). Always makes progress.
    static void removeAllNodes(LTNodes::NodeGraph *graph);

    LTNodes::NodeGraph *m_nodeGraph;
    LTNGObjectRow m_projectBrowserTreeWidgetItem;
    LTNGObjectRow m_projectBrowserMaterialTreeWidgetItem;
    LTNGObjectRow m_objectEditorTreeWidgetItem;
    LTNGObjectRow m_objectEditorMaterialTreeWidgetItem;
    LTNGObjectRow m_materialEditorTreeWidgetItem;
    LTNGObjectRow m_materialEditorListWidgetItem;
    QString m_uuid;
    QString m_basedOnTemplateUuid;
    LTTemplate *m_template;
    bool m_templateInstance;
    bool m_needsUpdate;
    bool m_canBeDeleted;
    bool m_materialPreviewIsDirty;
    bool m_generateMaterialPreviews;
    bool m_nlpInstantiated;
    LTNodes::Node *m_localTransform;
    LTNodes::Node *m_masterTransform;
};
