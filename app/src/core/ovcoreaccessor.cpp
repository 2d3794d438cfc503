/*
 * Keeps a project's scene objects in a list and two hashes, and its selection in a list of its
 * own. Adding and removing update the hashes at once, while removed objects wait in a set until
 * dropRemoved() takes them out of the list. Whatever reads the list's entries must therefore call
 * dropRemoved() first. Lookups by graph rebuild the hashes when LTNGObject's count of graph
 * changes has moved since the last rebuild.
 */
#include "ovcoreaccessor.h"

#include "ltf_ngobject.h"

#include <algorithm>

OVCoreAccessor::OVCoreAccessor() = default;

OVCoreAccessor::~OVCoreAccessor() = default;

QList<LTNGObject *> OVCoreAccessor::objectList() const
{
    dropRemoved();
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
    // The entries of a removed object still in the list go first: the new one stays.
    if (m_removed.contains(object))
        dropRemoved();
    // An object added twice has two entries here but one in the index, and a single removal takes
    // out both.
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
    // This comes before the index check because an object can be selected without being listed.
    m_selectedObjects.removeAll(object);
    // Every listed object is indexed: one that is not is in no list.
    const auto indexed = m_indexedGraph.find(object);
    if (indexed == m_indexedGraph.end())
        return;
    // The graph stored at indexing is the key, as the object may wrap another one by now or none.
    m_byGraph.remove(indexed.value(), object);
    m_indexedGraph.erase(indexed);
    m_removed.insert(object);
}

void OVCoreAccessor::removeAllObjects()
{
    m_objects.clear();
    m_removed.clear();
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
    // The hash gives objects under one graph in no list order, so two or more are sorted by their
    // first position in the list.
    if (wrapping.size() > 1) {
        dropRemoved();
        std::sort(wrapping.begin(), wrapping.end(), [this](LTNGObject *a, LTNGObject *b) {
            return m_objects.indexOf(a) < m_objects.indexOf(b);
        });
    }
    return wrapping;
}

void OVCoreAccessor::dropRemoved() const
{
    if (m_removed.isEmpty())
        return;
    // A single object goes by comparison alone; a batch through the set, in one pass.
    if (m_removed.size() == 1) {
        m_objects.removeAll(*m_removed.cbegin());
    } else {
        m_objects.erase(std::remove_if(m_objects.begin(), m_objects.end(),
                            [this](LTNGObject *object) { return m_removed.contains(object); }),
            m_objects.end());
    }
    // Cleared last, since the set decides above which entries go; an object left in it would be
    // dropped again after being added anew.
    m_removed.clear();
}

void OVCoreAccessor::reindex() const
{
    // Must come first: a removed object still in the list may be deleted already, and the loop
    // below calls nodeGraph() on every entry.
    dropRemoved();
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
