#pragma once

#include "ltf_ngobjectsaccessor.h"

#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QSet>

namespace LTNodes {
class NodeGraph;
}

// The objects accessor a core owns for its project: the list of scene objects in order of
// addition and the selection in order of selection (its first element is "the" selected object).
// It does not own the objects. It keeps its objects indexed, by themselves and by the graphs they
// wrap, so that the core's check of a new object costs the same in a scene of any size. A removed
// object leaves the index at once and the list when the list is next read, together with every
// object removed since, in one pass: a text that embeds thousands of objects in others takes each
// out of the list of a scene of thousands. Interface thread only.
class OVCoreAccessor : public LTNGObjectsAccessor
{
public:
    OVCoreAccessor();
    ~OVCoreAccessor() override;

    QList<LTNGObject *> objectList() const override;
    QList<LTNGObject *> selectedObjects() const override;
    // The first selected object; null only when the selection is empty.
    LTNGObject *selectedObject() const override;
    void setSelectedObject(LTNGObject *object) override;
    // The selection becomes a copy of objects without its null entries; duplicates stay, and an
    // object need not be in the object list to be selected.
    void setSelectedObjects(const QList<LTNGObject *> &objects) override;
    void addToSelectedObjects(LTNGObject *object) override;
    void unselectObject(LTNGObject *object) override;
    // Appends a non-null object, also one that is listed already.
    void addObject(LTNGObject *object) override;
    void removeObject(LTNGObject *object) override;
    void removeAllObjects() override;

    // Whether object is listed.
    bool contains(LTNGObject *object) const;
    // The listed objects that wrap graph (LTNGObject::nodeGraph), each once, in the order of the
    // list; none for a null graph.
    QList<LTNGObject *> objectsWrapping(const LTNodes::NodeGraph *graph) const;

private:
    // Indexes the listed objects anew by the graphs they wrap now.
    void reindex() const;
    // Takes the objects removed since the list was last read out of the list, the others keeping
    // their order.
    void dropRemoved() const;

    mutable QList<LTNGObject *> m_objects;
    // The objects removed from the index but still in m_objects (every entry of each goes).
    mutable QSet<LTNGObject *> m_removed;
    QList<LTNGObject *> m_selectedObjects;
    // The listed objects by the graph each wrapped when it was indexed, and that graph by object
    // (each listed object once, however often it is listed). An object that lets go of its graph
    // (LTNGObject::nullifyNodeGraph) stays under it, which objectsWrapping checks; one that changes
    // to another graph makes the index out of date.
    mutable QMultiHash<const LTNodes::NodeGraph *, LTNGObject *> m_byGraph;
    mutable QHash<LTNGObject *, const LTNodes::NodeGraph *> m_indexedGraph;
    mutable quint64 m_indexedAtGraphChanges = 0;
};
