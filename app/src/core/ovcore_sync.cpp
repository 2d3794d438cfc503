// Keeping the core's scene objects in step with the root scene graph: objects for new object
// graphs, the reactions to the graph's notifications, and the lookups by uid, uuid and ray.

#include "ovcore.h"

#include "ovcoreaccessor.h"
#include "ovicorehost.h"
#include "oviworkspacepane.h"

#include "ltf_ngobject.h"
#include "ltf_sceneview.h"
#include "ltf_template.h"
#include "ltf_templatecontainer.h"

#include "itracer.h"
#include "tracerecords.h"

#include "ltn_nodegraph.h"
#include "lton_geometricnode.h"
#include "lton_graphutils.h"
#include "lton_nodegraph.h"
#include "lton_transformpath.h"

#include <QObject>

namespace {

bool isCameraNode(const LTNodes::Node *node)
{
    const LTNodes::NodeDescriptor *descriptor = node ? node->descriptor() : nullptr;
    return descriptor && descriptor->uuid == LTOVNodes::NodeTypes::camera();
}

// The scene objects of the sub-graphs of graph at any depth, each before those nested in it,
// found through the graphs' own pointers (none is made).
void collectNestedObjects(const LTNodes::NodeGraph *graph, QList<LTNGObject *> &objects)
{
    for (LTNodes::Node *node : graph->nodeList()) {
        const LTNodes::NodeGraph *subGraph = node ? node->toNodeGraph() : nullptr;
        if (!subGraph)
            continue;
        if (LTNGObject *object = LTNGObject::objectOf(subGraph))
            objects.append(object);
        collectNestedObjects(subGraph, objects);
    }
}

// Whether an announcement of event 1 about graph means that the graph leaves its parent and is
// deleted next: removeNode and expand take it out of the parent's node list before they
// announce it. A scene object's destructor announces its graph while the graph is still listed
// (it removes it afterwards, after letting go of it), and a graph without parent is never removed
// from one.
bool graphLeftItsParent(const LTNodes::NodeGraph *graph)
{
    const LTNodes::NodeGraph *parent = graph->parentGraph();
    return parent && !parent->nodeList().contains(const_cast<LTNodes::NodeGraph *>(graph));
}

} // namespace

void OVCore::beginGraphChanges()
{
    ++m_graphChangeRuns;
}

void OVCore::endGraphChanges()
{
    if (m_graphChangeRuns == 0 || --m_graphChangeRuns > 0)
        return;
    if (m_graphRenewalHeld)
        updateAfterChangingGraph(nullptr);
}

void OVCore::updateAfterChangingGraph(QList<LTNGObject *> *createdObjects)
{
    if (m_graphChangeRuns > 0 && !createdObjects) {
        m_graphRenewalHeld = true;
        return;
    }
    m_graphRenewalHeld = false;
    LTOVNodes::OVNodeGraph *root = m_tracer ? m_tracer->graph() : nullptr;
    if (!root)
        return;
    root->renew();
    root->updateTransPaths();
    const LTNodes::NodeGraph *rootAsGraph = root;
    // The window selects every object made: announced once, after the last (an ungroup of 50
    // objects filled the panels and started the selection's tool 50 times).
    const SelectionHold selection(this);

    // A copy: making objects may sort the graphs and renew the list.
    const QList<LTOVNodes::OVNode *> outputs = root->objectList();
    for (LTOVNodes::OVNode *output : outputs) {
        LTNodes::Node *node = output;
        LTNGObject *object = findObjectOfNode(node);
        if (!object) {
            LTNodes::NodeGraph *graph = node->parentGraph();
            // A scene object wraps a graph inside the scene; a node lying in a graph without
            // parent (the root itself) belongs to no object.
            if (!graph || !graph->parentGraph())
                continue;
            // Objects are made from the outside in: an enclosing graph below the root that has
            // no object yet gets one first, which makes the objects of the graphs inside it. An
            // inner object made first would be cast off (and lost) when its parent's object is
            // made, and the enclosing group would have no object.
            LTNodes::NodeGraph *outermost = graph;
            for (LTNodes::NodeGraph *up = graph->parentGraph();
                 up && up->parentGraph() && !LTNGObject::objectOf(up); up = up->parentGraph())
                outermost = up;
            object = new LTNGObject(outermost);
            object->setTemplate(new LTTemplate(QString()));
            if (isCameraNode(node))
                object->setCanBeDeleted(false);
            objectAddedToGraph(object);
            if (createdObjects)
                createdObjects->append(object);
            continue;
        }

        LTNGObject *rootObject = object->getRootObject();
        if (!rootObject || !rootObject->needsUpdate())
            continue;
        LTNGObject *selected = selectedObject();
        LTNGObject *reselect = nullptr;
        if (selected == object)
            reselect = object;
        else if (selected && object->getChildObjectList(true).contains(selected))
            reselect = selected;
        object->deleteUIItems();
        if (!m_blockSceneWindows) {
            if (m_mainWindow)
                m_mainWindow->updateObject(rootObject);
            rootObject->setNeedsUpdate(false);
        }
        if (reselect)
            setSelectedObject(reselect);
    }

    // Only objects whose graph lies directly in the root stay listed; nested ones live on as
    // child objects of their parent's object.
    QList<LTNGObject *> nested;
    for (LTNGObject *object : objectList()) {
        const LTNodes::NodeGraph *graph = object->nodeGraph();
        if (!graph || graph->parentGraph() != rootAsGraph)
            nested.append(object);
    }
    for (LTNGObject *object : nested)
        removeObject(object);

    if (m_mainWindow && !m_blockSceneWindows) {
        for (LTOVNodes::OVNode *material : LTOVNodes::GraphUtils::getMaterialList(root)) {
            LTNGObject *object = findObjectOfNode(material);
            if (!object || object->getTemplate())
                continue;
            object->setTemplate(new LTTemplate(QString()));
            m_mainWindow->addMaterial(object);
        }
    }

    setModified(true);
}

void OVCore::notify(LTNodes::Node *node, LTNodes::NodeSubscriber::Event event)
{
    if (!node)
        return;
    if (event == LTNodes::NodeSubscriber::NodeRemoved && isCameraNode(node)) {
        deactivateCurrentTool(false, false);
        // The camera pointer is a cache of the node that is going away.
        if (m_camera && static_cast<LTNodes::Node *>(m_camera) == node)
            invalidateCamera();
    }
    if (m_blockSceneWindows)
        return;

    if (m_subTool)
        m_subTool->nodeGraphNotification(node, event);
    if (m_tool)
        m_tool->nodeGraphNotification(node, event);

    switch (event) {
    case LTNodes::NodeSubscriber::NodeRemoved:
    case LTNodes::NodeSubscriber::ParentGraphChanged: {
        nodeAboutToBeDeleted(node);
        // The node-graph editor registers its item of a node as a QObject.
        if (void *item = node->ngNodePtr()) {
            node->setNGNodePtr(nullptr);
            if (m_retiredNodeItems)
                m_retiredNodeItems->append(static_cast<QObject *>(item));
            else
                delete static_cast<QObject *>(item);
        }
        LTNodes::NodeGraph *graph = node->toNodeGraph();
        LTNGObject *object = LTNGObject::objectOf(graph);
        if (!object)
            break;
        if (m_toolObjects.contains(object))
            deactivateCurrentTool(false, false);
        accessor()->removeObject(object);
        removeMaterial(object);
        // A graph removed from its parent is deleted right after this announcement: its object
        // must not keep pointing at it.
        if (event == LTNodes::NodeSubscriber::NodeRemoved && graphLeftItsParent(graph))
            releaseObjectOfRemovedGraph(object);
        break;
    }
    case LTNodes::NodeSubscriber::GeometryRebuilt:
    case LTNodes::NodeSubscriber::ContentChanged:
    case LTNodes::NodeSubscriber::DisplayChanged: {
        const bool content = event != LTNodes::NodeSubscriber::DisplayChanged;
        if (m_viewChangeHolds > 0) {
            m_viewChangeHeld = true;
            m_viewContentChangeHeld = m_viewContentChangeHeld || content;
            break;
        }
        viewsTakeChange(content);
        break;
    }
    case LTNodes::NodeSubscriber::AppearanceChanged:
        if (LTNGObject *object = LTNGObject::objectOf(node->toNodeGraph()))
            emit objectVisibilityFlagsChanged(object);
        break;
    default:
        break;
    }
}

void OVCore::viewsTakeChange(bool content)
{
    if (!m_mainWindow)
        return;
    for (IWorkspacePane *pane : m_mainWindow->workspacePanes()) {
        if (pane->type() < 0 || pane->type() > 7)
            continue;
        ISceneView *view = pane->sceneView();
        if (!view)
            continue;
        if (content)
            view->clearTracedPicture();
        view->pathsChanged();
        redrawScene();
    }
}

OVCore::ViewChangeHold::ViewChangeHold(OVCore *core)
    : m_core(core)
{
    if (m_core)
        ++m_core->m_viewChangeHolds;
}

OVCore::ViewChangeHold::~ViewChangeHold()
{
    if (!m_core || --m_core->m_viewChangeHolds > 0 || !m_core->m_viewChangeHeld)
        return;
    const bool content = m_core->m_viewContentChangeHeld;
    m_core->m_viewChangeHeld = false;
    m_core->m_viewContentChangeHeld = false;
    m_core->viewsTakeChange(content);
}

void OVCore::releaseObjectOfRemovedGraph(LTNGObject *object)
{
    QList<LTNGObject *> objects;
    if (const LTNodes::NodeGraph *graph = object->nodeGraph())
        collectNestedObjects(graph, objects);
    objects.append(object);
    for (LTNGObject *released : objects) {
        removeMaterial(released);
        accessor()->removeObject(released);
        m_toolObjects.removeAll(released);
        if (LTNodes::NodeGraph *graph = released->nodeGraph()) {
            if (graph->ngObjectPtr() == released)
                graph->setNGObjectPtr(nullptr);
        }
        released->nullifyNodeGraph();
        released->deleteLater();
    }
}

void OVCore::graphAboutToBeRemoved(LTNodes::NodeGraph *graph)
{
    LTNGObject *object = LTNGObject::objectOf(graph);
    if (!object)
        return;
    removeMaterial(object);
    if (!objectList().contains(object))
        return;
    accessor()->removeObject(object);
    object->deleteUIItems();

    QList<LTNGObject *> released = object->getChildObjectList(true);
    released.append(object);
    for (LTNGObject *each : released) {
        removeMaterial(each);
        accessor()->removeObject(each);
        // The tool may still hold its list; it must not name a deleted object.
        m_toolObjects.removeAll(each);
        if (LTNodes::NodeGraph *eachGraph = each->nodeGraph()) {
            if (eachGraph->ngObjectPtr() == each)
                eachGraph->setNGObjectPtr(nullptr);
        }
        each->nullifyNodeGraph();
        delete each;
    }
}

void OVCore::nodeAboutToBeDeleted(LTNodes::Node *node)
{
    if (m_mainWindow)
        m_mainWindow->nodeAboutToBeDeleted(node);
}

void OVCore::updateUIAfterGraphOfNodeChanged(LTNodes::Node *node)
{
    LTNGObject *object = findObjectOfNode(node);
    if (!object)
        return;
    LTNGObject *rootObject = object->getRootObject();
    if (!rootObject)
        return;

    if (rootObject->templateInstance()) {
        if (LTTemplate *templ = rootObject->getValidTemplate()) {
            templ->setHasUnsavedChanges(true);
            if (!templ->objectInstance() && templ->materialInstance()) {
                templ->materialInstance()->setMaterialPreviewIsDirty(true);
                if (m_mainWindow)
                    m_mainWindow->templateHasBeenAddedOrUpdated(templ);
            }
        }
    } else {
        if (!rootObject->needsUpdate() && m_mainWindow)
            m_mainWindow->updateObject(rootObject);
        updateAfterChangingGraph(nullptr);
    }

    if (m_mainWindow)
        update();
}

LTNodes::Node *OVCore::findNode(int uid)
{
    const LTOVNodes::OVNodeGraph *root = m_tracer ? m_tracer->graph() : nullptr;
    return root ? root->findNode(uid, true) : nullptr;
}

LTNGObject *OVCore::findObjectOfUuid(QString uuid)
{
    for (LTNGObject *object : objectList()) {
        QList<LTNGObject *> candidates = object->getChildObjectList(true);
        candidates.append(object);
        for (LTNGObject *candidate : candidates) {
            if (candidate->uuid() == uuid)
                return candidate;
        }
    }
    return nullptr;
}

LTNGObject *OVCore::findMaterialTemplateInstanceOfNode(LTNodes::Node *node)
{
    LTTemplateContainer *store = baseTemplateContainer();
    if (!store || !node)
        return nullptr;
    for (LTTemplate *templ : store->materialTemplates()) {
        LTNGObject *instance = templ->materialInstance();
        if (instance && instance->containsNode(node, false))
            return instance;
    }
    return nullptr;
}

LTNGObject *OVCore::findObjectTemplateInstanceOfNode(LTNodes::Node *node)
{
    LTTemplateContainer *store = baseTemplateContainer();
    if (!store || !node)
        return nullptr;
    for (LTTemplate *templ : store->objectTemplates()) {
        LTNGObject *instance = templ->objectInstance();
        if (instance && instance->containsNode(node, false))
            return instance;
    }
    return nullptr;
}

LTNGObject *OVCore::hitObject(
    const VAZevir::Ray &ray, QList<LTNodes::Node *> *path, QFlags<LTOVNodes::VisibilityFlags> flags)
{
    if (!m_tracer)
        return nullptr;
    m_tracer->update();
    LTTracer::HitRecord hit;
    if (!m_tracer->findClosestObject(ray, hit, flags, 0.5f))
        return nullptr;
    if (!hit.path || hit.path->knots.isEmpty())
        return nullptr;
    // A path's knots run from its end node (the shape) to its top node; the object hit is that
    // of the outermost node, and the nodes are handed out from the outermost one inwards.
    const QList<LTOVNodes::TransformPathKnot> &knots = hit.path->knots;
    LTNodes::Node *outermost = knots.last().node;
    LTNGObject *object = findObjectOfNode(outermost);
    if (!object)
        return nullptr;
    if (path) {
        path->clear();
        for (int i = knots.size() - 1; i >= 0; --i)
            path->append(static_cast<LTNodes::Node *>(knots.at(i).node));
    }
    return object;
}
