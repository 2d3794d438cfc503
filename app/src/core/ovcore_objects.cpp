// The core as objects accessor: the list and selection calls go to the current accessor, with
// the selection signal, the repaint, the replacement of a second wrapper of one graph and the
// deletion of objects on top.

#include "ovcore.h"

#include "ovcoreaccessor.h"
#include "ovicorehost.h"
#include "ovimaterialpreview.h"
#include "oviworkspacepane.h"

#include "ltf_ngobject.h"
#include "ltf_sceneview.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"

#include <QPointer>

LTNGObjectsAccessor *OVCore::accessor() const
{
    if (m_externalAccessor)
        return m_externalAccessor;
    return m_ownAccessor;
}

QList<LTNGObject *> OVCore::objectList() const
{
    return accessor()->objectList();
}

QList<LTNGObject *> OVCore::selectedObjects() const
{
    return accessor()->selectedObjects();
}

LTNGObject *OVCore::selectedObject() const
{
    return accessor()->selectedObject();
}

OVCore::SelectionHold::SelectionHold(OVCore *core)
    : m_core(core)
{
    if (m_core)
        ++m_core->m_selectionHolds;
}

OVCore::SelectionHold::~SelectionHold()
{
    if (!m_core || --m_core->m_selectionHolds > 0 || !m_core->m_selectionChangeHeld)
        return;
    m_core->m_selectionChangeHeld = false;
    m_core->announceSelection(m_core->selectedObject(), true);
}

void OVCore::announceSelection(LTNGObject *object, bool views)
{
    if (m_selectionHolds > 0) {
        m_selectionChangeHeld = true;
        return;
    }
    emit selectedObjectChanged(object);
    if (views)
        updateSceneWindows();
}

void OVCore::setSelectedObject(LTNGObject *object)
{
    const QList<LTNGObject *> before = selectedObjects();
    accessor()->setSelectedObject(object);
    watchSelection();
    if (selectedObjects() != before)
        announceSelection(object, false);
}

void OVCore::setSelectedObjects(const QList<LTNGObject *> &objects)
{
    const QList<LTNGObject *> before = selectedObjects();
    accessor()->setSelectedObjects(objects);
    watchSelection();
    if (selectedObjects() != before)
        announceSelection(selectedObject(), true);
}

void OVCore::addToSelectedObjects(LTNGObject *object)
{
    const QList<LTNGObject *> before = selectedObjects();
    accessor()->addToSelectedObjects(object);
    watchSelection();
    if (selectedObjects() != before)
        announceSelection(object, true);
}

void OVCore::watchSelection()
{
    for (LTNGObject *object : selectedObjects())
        connect(object, &QObject::destroyed, this, &OVCore::forgetDestroyedObject,
            Qt::UniqueConnection);
}

void OVCore::forgetDestroyedObject(QObject *object)
{
    // The object is gone: its entries are compared by address only, never used.
    const auto forget = [object](LTNGObjectsAccessor *objects) {
        if (!objects)
            return false;
        bool lost = false;
        for (LTNGObject *entry : objects->selectedObjects()) {
            if (static_cast<QObject *>(entry) == object) {
                objects->unselectObject(entry);
                lost = true;
            }
        }
        return lost;
    };
    bool lost = forget(m_ownAccessor);
    if (m_externalAccessor && m_externalAccessor != m_ownAccessor)
        lost = forget(m_externalAccessor) || lost;
    for (int i = m_toolObjects.size() - 1; i >= 0; --i) {
        if (static_cast<QObject *>(m_toolObjects.at(i)) == object)
            m_toolObjects.removeAt(i);
    }
    if (static_cast<QObject *>(m_lastClickObject) == object) {
        m_lastClickObject = nullptr;
        m_lastClickSignature = 0;
    }
    if (!lost || m_selectionLossPending)
        return;
    // Announced from the event loop: the deletion may lie in the middle of a graph edit.
    m_selectionLossPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_selectionLossPending = false;
            emit selectedObjectChanged(selectedObject());
            updateSceneWindows();
        },
        Qt::QueuedConnection);
}

void OVCore::unselectObject(LTNGObject *object)
{
    const QList<LTNGObject *> before = selectedObjects();
    accessor()->unselectObject(object);
    if (selectedObjects() != before)
        announceSelection(selectedObject(), true);
}

void OVCore::unselectObjects(const QList<LTNGObject *> &objects)
{
    const SelectionHold hold(this);
    for (LTNGObject *object : objects)
        unselectObject(object);
}

void OVCore::addObject(LTNGObject *object)
{
    if (!object)
        return;
    // The project's own accessor answers from its index: a text's scene adds thousands of objects
    // one by one, and a search of the whole list for each made that cost the square of their
    // number. Another accessor's list (a template's objects) is searched.
    LTNGObjectsAccessor *objects = accessor();
    QList<LTNGObject *> wrapping;
    if (objects == m_ownAccessor) {
        if (m_ownAccessor->contains(object))
            return;
        wrapping = m_ownAccessor->objectsWrapping(object->nodeGraph());
    } else {
        const QList<LTNGObject *> listed = objects->objectList();
        if (listed.contains(object))
            return;
        for (LTNGObject *previous : listed) {
            if (object->nodeGraph() && previous->nodeGraph() == object->nodeGraph())
                wrapping.append(previous);
        }
    }
    // A graph is wrapped by one scene object at most: an older wrapper of the same graph lets go
    // of the graph (so that deleting it leaves the graph alone) and goes. Nothing may keep
    // pointing at it: the material list and a tool bound to it let go of it first.
    for (LTNGObject *previous : qAsConst(wrapping)) {
        if (m_toolObjects.contains(previous))
            deactivateCurrentTool(false, false);
        removeMaterial(previous);
        previous->nullifyNodeGraph();
        accessor()->removeObject(previous);
        delete previous;
    }
    accessor()->addObject(object);
}

void OVCore::removeObject(LTNGObject *object)
{
    accessor()->removeObject(object);
}

void OVCore::removeAllObjects()
{
    accessor()->removeAllObjects();
}

void OVCore::objectAddedToGraph(LTNGObject *object)
{
    addObject(object);
    emit objectAdded(object);
}

void OVCore::queueObjectToBeRemoved(LTNGObject *object)
{
    if (!object)
        return;
    QPointer<LTNGObject> guard(object);
    emit objectQueuedToBeRemoved(object);
    // The host's slot only lets go of its widgets. When the object outlives the announcement the
    // core tears it down itself, with the material previews paused around it.
    if (!guard)
        return;
    unselectObject(object);
    IMaterialPreview *preview = materialPreview();
    if (preview)
        preview->removeAllAndStop();
    // Drops the object's material objects too. A slot of the selection signal may have taken
    // the object already.
    if (guard)
        removeAndDeleteObject(object);
    if (preview)
        preview->resumeRendering(this);
}

void OVCore::removeAndDeleteObject(LTNGObject *object)
{
    if (!object)
        return;
    accessor()->removeObject(object);
    // The object takes the objects of its sub-graphs with it; the material list must not keep
    // any of them (the deletion's own notifications do not reach the core while the scene
    // windows are blocked).
    removeMaterialsOf(object);
    delete object;
    setModified(true);
}

void OVCore::removeMaterialsOf(LTNGObject *object)
{
    const QList<LTNGObject *> materials = m_materialList;
    for (LTNGObject *material : materials) {
        if (material == object
            || (material->nodeGraph() && object->containsNode(material->nodeGraph(), false)))
            removeMaterial(material);
    }
}

LTNodes::Node *OVCore::rootGraph() const
{
    const QList<LTNGObject *> objects = objectList();
    if (objects.isEmpty())
        return nullptr;
    LTNodes::NodeGraph *graph = objects.first()->nodeGraph();
    return graph ? graph->topLevelGraph() : nullptr;
}

void OVCore::setAccessor(LTNGObjectsAccessor *accessor)
{
    LTNGObjectsAccessor *chosen = accessor;
    if (!chosen || chosen == this)
        chosen = m_ownAccessor;
    m_externalAccessor = chosen;

    // The core listens to the graph its tracer renders. An accessor without objects names no
    // graph; then the tracer keeps its graph and the core its subscription rather than leaving
    // the scene without a graph.
    auto *newRoot = dynamic_cast<LTOVNodes::OVNodeGraph *>(rootGraph());
    if (newRoot) {
        if (LTOVNodes::OVNodeGraph *oldRoot = m_tracer->graph())
            unsubscribe(oldRoot);
        subscribe(newRoot);
        m_tracer->setGraph(newRoot);
    }
    initCamera(false);
    setSelectedObject(chosen->selectedObject());

    if (!m_mainWindow)
        return;
    for (IWorkspacePane *pane : m_mainWindow->workspacePanes()) {
        if (pane->type() >= 8)
            continue;
        if (ISceneView *view = pane->sceneView())
            view->setObjectsAccessor(chosen);
    }
}
