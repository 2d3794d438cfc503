/*
 * Ties node graphs to the scene objects the user sees, and keeps each object's graph, nested
 * objects and browser rows in step when something is deleted. Building an object registers it in
 * its graph and builds objects for the sub-graphs, from the outside in; destroying it runs from
 * the inside out, nested objects first, then the graph, then its own rows. Rows are deleted
 * through a holder that notices when their view went first, and a file-wide pointer to the
 * innermost scope decides whether a row is freed at once or put on a list for later. Expansion,
 * row positions and the template uuid are kept in the graph's aux data, so they outlive the rows
 * and the object as long as the graph does.
 */
#include "ltf_ngobject.h"

#include "ltf_template.h"

#include "lton_geometricnode.h"
#include "lton_ovnode.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "ltn_nodepublisher.h"

#include <QHash>
#include <QListWidget>
#include <QListWidgetItem>
#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QUuid>

namespace {

// The type of the Transform node ("geometry.afftrans"): a graph ending in one keeps its order and
// takes it as the object's own transform.
const QUuid transformTypeUuid(QStringLiteral("{e6c96b40-8b7d-47d2-8213-6831dd0ab941}"));

// Keys in the graph's aux data. The constructor reads this one back and setBasedOnTemplateUuid
// writes it; the row keys below are written by deleteUIItems. Changing a string cuts off the
// values already stored under the old one.
const QString basedOnTemplateUuidKey = QStringLiteral("basedOnTemplateUuid");
const QString projectBrowserExpandedKey = QStringLiteral("projectBrowserTreeWidgetItem_expanded");
const QString projectBrowserIndexKey = QStringLiteral("projectBrowserTreeWidgetItem_index");
const QString objectEditorExpandedKey = QStringLiteral("objectEditorTreeWidgetItem_expanded");
const QString objectEditorIndexKey = QStringLiteral("objectEditorTreeWidgetItem_index");
const QString materialEditorTreeIndexKey = QStringLiteral("materialEditorTreeWidgetItem_index");
const QString materialEditorListIndexKey = QStringLiteral("materialEditorListWidgetItem_index");

// Accepts null, so initGraphRefs can pass the last node of an empty graph straight in.
bool isTransform(const LTNodes::Node *node)
{
    return node && node->descriptor() && node->descriptor()->uuid == transformTypeUuid;
}

// Stores value under key, or removes the key for -1 (a row not found where it was looked for).
void storeIndex(QMap<QString, QVariant> &aux, const QString &key, int index)
{
    if (index == -1)
        aux.remove(key);
    else
        aux.insert(key, index);
}

// A collapsed row is stored as a missing key, not as 0, so the presence of the key is what carries
// the state.
void storeExpanded(QMap<QString, QVariant> &aux, const QString &key, const QTreeWidgetItem *item)
{
    if (item->isExpanded())
        aux.insert(key, 1);
    else
        aux.remove(key);
}

// The changes of objects to other graphs so far (LTNGObject::graphChanges).
quint64 g_graphChanges = 0;

} // namespace

// --- Browser rows --------------------------------------------------------------------------------

void LTNGObjectRow::set(QTreeWidgetItem *item)
{
    // Whether the row was in a view is noted apart from the view pointer, because a null m_view
    // alone is ambiguous. With m_inView true and m_view null the view has been destroyed and get()
    // returns null; with both false and null the row never had a view and get() still returns it.
    m_item = item;
    m_isTreeRow = true;
    m_view = item ? item->treeWidget() : nullptr;
    m_inView = !m_view.isNull();
}

void LTNGObjectRow::set(QListWidgetItem *item)
{
    // The pointer is stored untyped, so m_isTreeRow must match the kind of row handed over:
    // deleteRow casts back to the type it names.
    m_item = item;
    m_isTreeRow = false;
    m_view = item ? item->listWidget() : nullptr;
    m_inView = !m_view.isNull();
}

namespace {

// Must run while the row is still in the view, since the view finds item widgets by the row's
// place in it. Child rows are covered too, as they leave together with their parent row.
void removeItemWidgets(QTreeWidget *view, QTreeWidgetItem *row)
{
    for (int column = 0; column < view->columnCount(); ++column) {
        if (view->itemWidget(row, column))
            view->removeItemWidget(row, column);
    }
    for (int i = 0; i < row->childCount(); ++i)
        removeItemWidgets(view, row->child(i));
}

// Takes row out of its parent row and its view, its item widgets first, without deleting it: it
// stands on its own then (with its children).
void takeOutTreeRow(QTreeWidgetItem *row)
{
    // The view is read first because a row taken out no longer knows it. A nested row leaves
    // through its parent row, a top-level one through the view; a row with neither already stands
    // alone and nothing is done.
    QTreeWidget *view = row->treeWidget();
    if (view)
        removeItemWidgets(view, row);
    if (QTreeWidgetItem *parent = row->parent())
        parent->removeChild(row);
    else if (view)
        view->takeTopLevelItem(view->indexOfTopLevelItem(row));
}

} // namespace

void LTNGObjectRow::deleteTreeRow(QTreeWidgetItem *row)
{
    if (!row)
        return;
    if (QTreeWidget *view = row->treeWidget())
        removeItemWidgets(view, row);
    // Deleting a tree row also unlinks it from its parent row or view and deletes its child rows,
    // so no other holder may still count on a row below it.
    delete row;
}

void LTNGObjectRow::deleteRow()
{
    // With a current list the row changes owner instead of being freed. When the view went first,
    // get() returns null in both branches below and the holder is merely cleared.
    LTNGRetiredRows *retired = LTNGRetiredRows::current();
    if (m_isTreeRow) {
        if (auto *row = get<QTreeWidgetItem>()) {
            if (retired) {
                takeOutTreeRow(row);
                retired->keep(row);
            } else {
                deleteTreeRow(row);
            }
        }
    } else if (auto *row = get<QListWidgetItem>()) {
        // The item widget is removed before the row leaves the list, while the view can still look
        // it up by the row.
        QListWidget *view = row->listWidget();
        if (view && view->itemWidget(row))
            view->removeItemWidget(row);
        if (retired) {
            if (view)
                view->takeItem(view->row(row));
            retired->keep(row);
        } else {
            delete row;
        }
    }
    // Forgetting the row makes a second call harmless, which matters because the destructor calls
    // this again for rows that deleteUIItems has already deleted.
    m_item = nullptr;
    m_inView = false;
    m_view = nullptr;
}

// --- Rows taken out ------------------------------------------------------------------------------

namespace {

// The list of the innermost living scope, null when there is none. It is a plain global without a
// lock, which rests on the interface-thread rule.
LTNGRetiredRows *g_retiredRows = nullptr;

} // namespace

LTNGRetiredRows::LTNGRetiredRows() = default;

LTNGRetiredRows::~LTNGRetiredRows()
{
    while (deleteLast()) {
    }
}

bool LTNGRetiredRows::isEmpty() const
{
    return m_rows.empty();
}

int LTNGRetiredRows::count() const
{
    return int(m_rows.size());
}

bool LTNGRetiredRows::deleteLast()
{
    if (m_rows.empty())
        return false;
    // The entry is copied and dropped from the list before the row is freed, so the list never
    // holds a freed row. One half of the pair is null, and deleting null does nothing.
    const std::pair<QTreeWidgetItem *, QListWidgetItem *> row = m_rows.back();
    m_rows.pop_back();
    delete row.first;
    delete row.second;
    return true;
}

LTNGRetiredRows::Scope::Scope(LTNGRetiredRows *rows)
    : m_outer(g_retiredRows)
{
    // The previous list is restored by the destructor, so scopes must end in the reverse order of
    // their making, as local variables do. With scope B opened inside scope A, rows go to B's
    // list, then to A's again once B ends, and after A they are deleted directly. A scope given
    // null brings back direct deletion while it lives.
    g_retiredRows = rows;
}

LTNGRetiredRows::Scope::~Scope()
{
    g_retiredRows = m_outer;
}

LTNGRetiredRows *LTNGRetiredRows::current()
{
    return g_retiredRows;
}

void LTNGRetiredRows::keep(QTreeWidgetItem *row)
{
    // From here on the list owns the row, so it must already be out of its view and parent row;
    // otherwise it could be deleted twice.
    m_rows.emplace_back(row, nullptr);
}

void LTNGRetiredRows::keep(QListWidgetItem *row)
{
    m_rows.emplace_back(nullptr, row);
}

// --- The object ----------------------------------------------------------------------------------

LTNGObject::LTNGObject(LTNodes::NodeGraph *graph)
    : QObject(nullptr)
    , m_nodeGraph(graph)
    , m_template(nullptr)
    , m_templateInstance(false)
    , m_needsUpdate(false)
    , m_canBeDeleted(true)
    , m_materialPreviewIsDirty(false)
    , m_generateMaterialPreviews(false)
    , m_nlpInstantiated(false)
    , m_localTransform(nullptr)
    , m_masterTransform(nullptr)
{
    // Runs before the aux data is read and registers this object before building the nested ones.
    // A nested constructor that finds a template uuid can therefore already reach its root object
    // through the graphs above it.
    initGraphRefs();
    m_uuid = QUuid::createUuid().toString();
    if (!m_nodeGraph)
        return;
    const QMap<QString, QVariant> &aux = m_nodeGraph->paramContainer()->auxData();
    const auto found = aux.constFind(basedOnTemplateUuidKey);
    if (found != aux.constEnd()) {
        m_basedOnTemplateUuid = found.value().toString();
        m_needsUpdate = true;
        getRootObject()->setNeedsUpdate(true);
    }
}

LTNGObject::~LTNGObject()
{
    if (LTNodes::NodeGraph *graph = m_nodeGraph) {
        graph->notify(graph, LTNodes::NodeSubscriber::NodeRemoved);
        // From here on the graph no longer leads to this half-destroyed object: whatever the
        // removals below announce, nobody reaches it through the graph.
        if (graph->ngObjectPtr() == this)
            graph->setNGObjectPtr(nullptr);

        // Nested objects go before this object's own rows. Where a nested object's row lies below
        // one of them, deleting the upper row first would free the lower one while its object
        // still pointed at it.
        removeAllNodes(graph);
        // Removing the graph from its parent deletes it, so m_nodeGraph is cleared right after. A
        // graph already taken out by deleteObjects has no parent here, so it outlives this
        // destructor and is deleted there.
        if (LTNodes::NodeGraph *parent = graph->parentGraph())
            parent->removeNode(graph);
        m_nodeGraph = nullptr;
    }

    m_projectBrowserTreeWidgetItem.deleteRow();
    m_projectBrowserMaterialTreeWidgetItem.deleteRow();
    m_objectEditorTreeWidgetItem.deleteRow();
    m_objectEditorMaterialTreeWidgetItem.deleteRow();
    m_materialEditorTreeWidgetItem.deleteRow();
    m_materialEditorListWidgetItem.deleteRow();

    if (!m_templateInstance)
        delete m_template;
}

LTNGObject *LTNGObject::objectOf(const LTNodes::NodeGraph *graph)
{
    return graph ? static_cast<LTNGObject *>(graph->ngObjectPtr()) : nullptr;
}

void LTNGObject::deleteObjects(const QList<LTNGObject *> &objects)
{
    // All listed graphs are collected before nesting is tested, so the order of the list does not
    // matter. For the list B, A, B, null with B nested in A, B is skipped because A's graph is
    // found above it, the repeat and the null are passed over, and just A remains. Deleting B as
    // well would free it twice, since A's destructor takes it along.
    QSet<const LTNodes::NodeGraph *> listed;
    for (const LTNGObject *object : objects) {
        if (object && object->m_nodeGraph)
            listed.insert(object->m_nodeGraph);
    }
    // The listed objects that no other listed one holds, in list order.
    QList<LTNGObject *> outermost;
    QSet<const LTNGObject *> seen;
    for (LTNGObject *object : objects) {
        if (!object || seen.contains(object))
            continue;
        seen.insert(object);
        bool nested = false;
        const LTNodes::NodeGraph *graph = object->m_nodeGraph;
        for (const LTNodes::NodeGraph *up = graph ? graph->parentGraph() : nullptr; up && !nested;
             up = up->parentGraph())
            nested = listed.contains(up);
        if (!nested)
            outermost.append(object);
    }
    // Their graphs, by the graph they lie in: announced while still listed there, then taken out.
    QList<LTNodes::NodeGraph *> parents;
    // The separate parents list keeps the parents in the order first met, as a QHash has no
    // dependable order of its own.
    QHash<LTNodes::NodeGraph *, QList<LTNodes::Node *>> graphsOf;
    QSet<const LTNodes::NodeGraph *> dropped;
    for (LTNGObject *object : qAsConst(outermost)) {
        LTNodes::NodeGraph *graph = object->m_nodeGraph;
        LTNodes::NodeGraph *parent = graph ? graph->parentGraph() : nullptr;
        if (!parent)
            continue;
        graph->notify(graph, LTNodes::NodeSubscriber::NodeRemoved);
        if (!graphsOf.contains(parent))
            parents.append(parent);
        graphsOf[parent].append(graph);
        // Remembered because a graph taken out can no longer be told from a top-level one by its
        // parent, and a top-level graph must not be deleted below.
        dropped.insert(graph);
    }
    for (LTNodes::NodeGraph *parent : qAsConst(parents))
        parent->dropNodes(graphsOf.value(parent));
    // Each object empties its own graph, now on its own; a graph taken out goes after its object.
    for (int i = outermost.size() - 1; i >= 0; --i) {
        LTNGObject *object = outermost.at(i);
        // Read before the object is deleted, as it cannot be asked afterwards. An object without a
        // graph gives null, which is never in dropped.
        LTNodes::NodeGraph *graph = object->m_nodeGraph;
        delete object;
        if (dropped.contains(graph))
            delete graph;
    }
}

LTNGObject *LTNGObject::objectOrNew(LTNodes::NodeGraph *subGraph)
{
    if (LTNGObject *object = objectOf(subGraph))
        return object;
    // The pointer needs no other keeper: the constructor registers the object in subGraph, where
    // objectOf finds it next time and removeAllNodes deletes it with the graph.
    return new LTNGObject(subGraph);
}

void LTNGObject::removeAllNodes(LTNodes::NodeGraph *graph)
{
    // Every node goes: the exposed terminals are refreshed once, at the end.
    const LTNodes::NodeGraph::RemovalScope removal(graph);
    while (LTNodes::Node *node = graph->node(0)) {
        // The count shows whether the branch below really took a node away. An object that had
        // forgotten its graph, for example, would leave the node in place; it is then removed
        // directly, and if even that does not lower the count the loop ends instead of spinning.
        const int before = graph->numNodes();
        LTNodes::NodeGraph *subGraph = node->toNodeGraph();
        if (subGraph && !objectOf(subGraph)) {
            // A sub-graph without an object: its contents go the same way (the objects nested
            // in it with their graphs), then the sub-graph itself.
            removeAllNodes(subGraph);
            graph->removeNode(subGraph);
        } else if (subGraph) {
            // The sub-graph's object removes the sub-graph from this graph.
            delete objectOf(subGraph);
        } else {
            graph->removeNode(node);
        }
        // Whatever an object did with its graph, the loop always moves on.
        if (graph->numNodes() >= before && graph->node(0) == node)
            graph->removeNode(node);
        if (graph->numNodes() >= before)
            break;
    }
}

void LTNGObject::initGraphRefs()
{
    if (!m_nodeGraph)
        return;
    m_nodeGraph->setNGObjectPtr(this);

    LTNodes::Node *last = m_nodeGraph->lastNode();
    if (last && !isTransform(last))
        m_nodeGraph->sortNodes();
    // Read again because sorting can put another node last.
    last = m_nodeGraph->lastNode();
    if (isTransform(last))
        m_localTransform = last;

    for (int i = 0; LTNodes::Node *node = m_nodeGraph->node(i); ++i) {
        LTNodes::NodeGraph *subGraph = node->toNodeGraph();
        if (!subGraph)
            continue;
        // An object the sub-graph already had loses its graph, so that deleting it later
        // (from whatever list still holds it) cannot remove the graph under the new object.
        if (LTNGObject *previous = objectOf(subGraph))
            previous->nullifyNodeGraph();
        // Not stored here: the new object registers itself in the sub-graph and does the same for
        // the sub-graphs below, so this one line builds the whole nest.
        new LTNGObject(subGraph);
    }
}

quint64 LTNGObject::graphChanges()
{
    return g_graphChanges;
}

void LTNGObject::changeNodeGraph(LTNodes::NodeGraph *graph)
{
    ++g_graphChanges;
    // The pointer is cleared just when it is this object's, since another object may have
    // registered in the old graph meanwhile.
    if (m_nodeGraph && m_nodeGraph->ngObjectPtr() == this)
        m_nodeGraph->setNGObjectPtr(nullptr);
    m_nodeGraph = graph;
    initGraphRefs();
}

void LTNGObject::nullifyNodeGraph()
{
    // Afterwards the destructor skips all graph work and deletes just the rows and the template it
    // owns.
    m_nodeGraph = nullptr;
}

QString LTNGObject::name() const
{
    return m_nodeGraph ? m_nodeGraph->name() : QString();
}

void LTNGObject::setName(const QString &name)
{
    if (m_nodeGraph)
        m_nodeGraph->setName(name);
}

LTNodes::Node *LTNGObject::lastNode()
{
    return m_nodeGraph ? m_nodeGraph->lastNode() : nullptr;
}

int LTNGObject::nodeCount()
{
    return m_nodeGraph ? m_nodeGraph->numNodes() : 0;
}

LTNGObject *LTNGObject::getRootObject()
{
    // This guard also makes the loop below valid, as it reads the parent's parent. With B in A and
    // A in the top-level graph, B climbs one step to A and stops, because A's parent has no
    // parent; A itself stops at once.
    if (!m_nodeGraph || !m_nodeGraph->parentGraph())
        return this;
    LTNodes::NodeGraph *graph = m_nodeGraph;
    while (graph->parentGraph()->parentGraph())
        graph = graph->parentGraph();
    LTNGObject *object = objectOf(graph);
    return object ? object : this;
}

LTTemplate *LTNGObject::getValidTemplate()
{
    LTNGObject *object = getValidTemplateObject();
    return object ? object->m_template : nullptr;
}

LTNGObject *LTNGObject::getValidTemplateObject()
{
    if (m_template)
        return this;
    // Starts at the object's own graph and climbs. A graph without an object ends the search, so a
    // template held further up is not found past such a gap.
    for (LTNodes::NodeGraph *graph = m_nodeGraph; graph; graph = graph->parentGraph()) {
        LTNGObject *object = objectOf(graph);
        if (!object)
            break;
        if (object->m_template)
            return object;
    }
    return nullptr;
}

QList<LTNGObject *> LTNGObject::getChildObjectList(bool recursive)
{
    QList<LTNGObject *> objects;
    if (!m_nodeGraph)
        return objects;
    // With B and C in this graph and D in B, the recursive list is B, D, C and the plain one B, C.
    // Asking for the list can create objects for sub-graphs that had none.
    for (int i = 0; LTNodes::Node *node = m_nodeGraph->node(i); ++i) {
        LTNodes::NodeGraph *subGraph = node->toNodeGraph();
        if (!subGraph)
            continue;
        LTNGObject *object = objectOrNew(subGraph);
        objects.append(object);
        if (recursive)
            objects.append(object->getChildObjectList(true));
    }
    return objects;
}

LTNodes::Node *LTNGObject::getSignatureNode(SignatureNodes kind)
{
    switch (kind) {
    case LastNode:
        return lastNode();
    case NearestUpstreamNode: {
        LTNodes::Node *last = lastNode();
        if (!last)
            return nullptr;
        const QList<LTNodes::Node *> upstream = last->getNearestNode(0x10);
        return upstream.isEmpty() ? nullptr : upstream.first();
    }
    case FirstSubGraph:
        if (!m_nodeGraph)
            return nullptr;
        for (int i = 0; LTNodes::Node *node = m_nodeGraph->node(i); ++i) {
            if (node->toNodeGraph())
                return node;
        }
        return nullptr;
    }
    return nullptr;
}

void LTNGObject::getTotalNodesCount(int &nodes, int &second)
{
    if (!m_nodeGraph)
        return;
    // Adds to what the caller passes in, so the caller sets the start value. A graph of three
    // nodes, one of them a sub-graph holding two, adds 3 + 2 = 5.
    nodes += nodeCount();
    for (int i = 0; LTNodes::Node *node = m_nodeGraph->node(i); ++i) {
        if (LTNodes::NodeGraph *subGraph = node->toNodeGraph())
            objectOrNew(subGraph)->getTotalNodesCount(nodes, second);
    }
}

bool LTNGObject::containsNode(LTNodes::Node *node, bool flag)
{
    if (!m_nodeGraph || !node)
        return false;
    if (node == static_cast<LTNodes::Node *>(m_nodeGraph))
        return true;
    for (int i = 0; LTNodes::Node *inner = m_nodeGraph->node(i); ++i) {
        if (inner == node)
            return true;
        if (LTNodes::NodeGraph *subGraph = inner->toNodeGraph()) {
            if (objectOrNew(subGraph)->containsNode(node, flag))
                return true;
        }
    }
    return false;
}

VAZevir::BoundingBox LTNGObject::boundingBox()
{
    if (auto *sceneNode = dynamic_cast<LTOVNodes::OVNode *>(lastNode())) {
        // The scene node converts to its geometric node, and a null result falls through to the
        // empty box, as do a missing last node and one of another type.
        if (LTTracer::BaseGeometricNode *geometric = *sceneNode)
            return geometric->worldBox();
    }
    VAZevir::BoundingBox box;
    box.reset();
    return box;
}

void LTNGObject::deleteUIItems()
{
    // Each child takes its own nested objects first: every object of the nest is visited once
    // (the recursive list here would visit an object once per enclosing object, twice as often
    // for every level of a deep nest).
    const QList<LTNGObject *> children = getChildObjectList(false);
    for (LTNGObject *child : children)
        child->deleteUIItems();

    // Without a graph there is nowhere to keep the state, but the rows are still deleted. In each
    // block below the state is read before deleteRow, which takes the row out of its place.
    QMap<QString, QVariant> *aux
        = m_nodeGraph ? &m_nodeGraph->paramContainer()->auxData() : nullptr;

    // Rows whose view went first are gone with it: nothing of them is kept or deleted.
    if (QTreeWidgetItem *item = projectBrowserTreeWidgetItem()) {
        if (aux) {
            storeExpanded(*aux, projectBrowserExpandedKey, item);
            if (QTreeWidgetItem *parent = item->parent())
                storeIndex(*aux, projectBrowserIndexKey, parent->indexOfChild(item));
        }
    }
    m_projectBrowserTreeWidgetItem.deleteRow();
    m_projectBrowserMaterialTreeWidgetItem.deleteRow();

    if (QTreeWidgetItem *item = objectEditorTreeWidgetItem()) {
        if (aux) {
            storeExpanded(*aux, objectEditorExpandedKey, item);
            // A row that is not at the top level, or is in no tree, gives -1, which removes any
            // index stored earlier.
            const int index
                = item->treeWidget() ? item->treeWidget()->indexOfTopLevelItem(item) : -1;
            storeIndex(*aux, objectEditorIndexKey, index);
        }
    }
    m_objectEditorTreeWidgetItem.deleteRow();
    m_objectEditorMaterialTreeWidgetItem.deleteRow();

    if (QTreeWidgetItem *item = materialEditorTreeWidgetItem()) {
        if (aux && item->treeWidget())
            storeIndex(
                *aux, materialEditorTreeIndexKey, item->treeWidget()->indexOfTopLevelItem(item));
    }
    m_materialEditorTreeWidgetItem.deleteRow();

    if (QListWidgetItem *item = materialEditorListWidgetItem()) {
        // The row is written as found, -1 included.
        if (aux)
            aux->insert(materialEditorListIndexKey,
                item->listWidget() ? item->listWidget()->row(item) : -1);
    }
    m_materialEditorListWidgetItem.deleteRow();
    getRootObject()->setNeedsUpdate(true);
}

void LTNGObject::deleteNode(LTNodes::Node *node)
{
    if (!m_nodeGraph || !node)
        return;
    if (LTNodes::NodeGraph *subGraph = node->toNodeGraph()) {
        // The object's destructor removes the sub-graph from its parent, which deletes it, so node
        // must not be used after this.
        delete objectOf(subGraph);
        return;
    }
    m_nodeGraph->removeNode(node);
}

void LTNGObject::applyNewMaterialIcon(QIcon icon)
{
    QTreeWidgetItem *item = projectBrowserMaterialTreeWidgetItem();
    if (!item)
        return;
    QTreeWidget *tree = item->treeWidget();
    // The earlier blocking state is restored instead of simply unblocking, so a caller that had
    // already silenced the tree finds it still silent.
    const bool wasBlocked = tree ? tree->blockSignals(true) : false;
    item->setIcon(0, icon);
    if (tree)
        tree->blockSignals(wasBlocked);
}

void LTNGObject::setBasedOnTemplateUuid(QString uuid)
{
    m_basedOnTemplateUuid = uuid;
    // An object built later on the same graph reads the uuid from here and raises needsUpdate;
    // this setter leaves that flag alone.
    if (m_nodeGraph)
        m_nodeGraph->paramContainer()->auxData().insert(basedOnTemplateUuidKey, uuid);
}
