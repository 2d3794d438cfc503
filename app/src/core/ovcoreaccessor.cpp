#include "ovcoreaccessor.h"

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
    if (object)
        m_objects.append(object);
}

void OVCoreAccessor::removeObject(LTNGObject *object)
{
    if (!object)
        return;
    m_objects.removeAll(object);
    m_selectedObjects.removeAll(object);
}

void OVCoreAccessor::removeAllObjects()
{
    m_objects.clear();
    m_selectedObjects.clear();
}
