#include "ovcoreaccessor.h"

#include "ltf_ngobject.h"

#include <algorithm>

OVCoreAccessor::OVCoreAccessor() = default;

OVCoreAccessor::~OVCoreAccessor() = default;

QList<LTNGObject *> OVCoreAccessor::objectList() const
{
    return m_objects;
}

QList<LTNGObject *> OVCoreAccessor::selectedObjects() const
{
    return m_selectedObjects;
}

LTNGObject *OVCoreAccessor::selectedObject() const
{
    return m_selectedObjects.isEmpty() ? nullptr : m_selectedObjects.first();
}

void OVCoreAccessor::setSelectedObject(LTNGObject *object)
{
    m_selectedObjects.clear();
    if (object)
        m_selectedObjects.append(object);
}

void OVCoreAccessor::setSelectedObjects(const QList<LTNGObject *> &objects)
{
    // A null entry would make selectedObject() answer null for a non-empty selection, and every
    // caller that walks the selection would have to test each entry.
    m_selectedObjects.clear();
    for (LTNGObject *object : objects) {
        if (object)
            m_selectedObjects.append(object);
    }
}

void OVCoreAccessor::addToSelectedObjects(LTNGObject *object)
{
    if (object && !m_selectedObjects.contains(object))
        m_selectedObjects.append(object);
}

void OVCoreAccessor::unselectObject(LTNGObject *object)
{
    if (object)
        m_selectedObjects.removeAll(object);
}

void OVCoreAccessor::addObject(LTNGObject *object)
{
    if (!object)
        return;
    m_objects.append(object);
    if (m_indexedGraph.contains(object))
        return;
    const LTNodes::NodeGraph *graph = object->nodeGraph();
    m_byGraph.insert(graph, object);
    m_indexedGraph.insert(object, graph);
}

void OVCoreAccessor::removeObject(LTNGObject *object)
{
    if (!object)
        return;
    m_objects.removeAll(object);
    m_selectedObjects.removeAll(object);
    const auto indexed = m_indexedGraph.find(object);
    if (indexed != m_indexedGraph.end()) {
        m_byGraph.remove(indexed.value(), object);
        m_indexedGraph.erase(indexed);
    }
}

void OVCoreAccessor::removeAllObjects()
{
    m_objects.clear();
    m_selectedObjects.clear();
    m_byGraph.clear();
    m_indexedGraph.clear();
}

bool OVCoreAccessor::contains(LTNGObject *object) const
{
    return m_indexedGraph.contains(object);
}

QList<LTNGObject *> OVCoreAccessor::objectsWrapping(const LTNodes::NodeGraph *graph) const
{
    if (!graph)
        return {};
    if (m_indexedAtGraphChanges != LTNGObject::graphChanges())
        reindex();
    QList<LTNGObject *> wrapping;
    for (auto it = m_byGraph.constFind(graph); it != m_byGraph.cend() && it.key() == graph; ++it) {
        if (it.value()->nodeGraph() == graph)
            wrapping.append(it.value());
    }
    if (wrapping.size() > 1) {
        std::sort(wrapping.begin(), wrapping.end(), [this](LTNGObject *a, LTNGObject *b) {
            return m_objects.indexOf(a) < m_objects.indexOf(b);
        });
    }
    return wrapping;
}

void OVCoreAccessor::reindex() const
{
    m_byGraph.clear();
    m_indexedGraph.clear();
    for (LTNGObject *object : m_objects) {
        if (m_indexedGraph.contains(object))
            continue;
        const LTNodes::NodeGraph *graph = object->nodeGraph();
        m_byGraph.insert(graph, object);
        m_indexedGraph.insert(object, graph);
    }
    m_indexedAtGraphChanges = LTNGObject::graphChanges();
}
