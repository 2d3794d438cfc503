/*
 * Keeps the object list and the selection as two independent lists, with null refused on every way
 * in. Removing an object takes it out of both lists, while selecting or unselecting touches the
 * selection alone.
 */
#include "ovtemplateaccessor.h"

OVTemplateAccessor::OVTemplateAccessor() = default;

OVTemplateAccessor::~OVTemplateAccessor() = default;

QList<LTNGObject *> OVTemplateAccessor::objectList() const
{
    return objects;
}

QList<LTNGObject *> OVTemplateAccessor::selectedObjects() const
{
    return selection;
}

LTNGObject *OVTemplateAccessor::selectedObject() const
{
    return selection.isEmpty() ? nullptr : selection.first();
}

void OVTemplateAccessor::setSelectedObject(LTNGObject *object)
{
    selection.clear();
    if (object)
        selection.append(object);
}

void OVTemplateAccessor::setSelectedObjects(const QList<LTNGObject *> &chosen)
{
    // A null entry would make selectedObject() answer null for a non-empty selection, and every
    // caller that walks the selection would have to test each entry.
    selection.clear();
    for (LTNGObject *object : chosen) {
        if (object)
            selection.append(object);
    }
}

void OVTemplateAccessor::addToSelectedObjects(LTNGObject *object)
{
    // The contains test keeps the entry unique and in its old place when an object is added to the
    // selection again.
    if (object && !selection.contains(object))
        selection.append(object);
}

void OVTemplateAccessor::unselectObject(LTNGObject *object)
{
    if (object)
        selection.removeAll(object);
}

void OVTemplateAccessor::addObject(LTNGObject *object)
{
    if (object)
        objects.append(object);
}

void OVTemplateAccessor::removeObject(LTNGObject *object)
{
    if (!object)
        return;
    // addObject can list an object twice, so all its entries go: with A, B, A, removing A leaves
    // B.
    objects.removeAll(object);
    selection.removeAll(object);
}

void OVTemplateAccessor::removeAllObjects()
{
    objects.clear();
    selection.clear();
}
