#pragma once

#include <QList>

class LTNGObject;

// Access to a list of scene objects and to a selection among them. Views, tools and panels draw,
// pick and select through this interface; the core passes every call on to its current accessor.
// An accessor never owns the objects it lists. Interface thread only.
class LTNGObjectsAccessor
{
public:
    virtual ~LTNGObjectsAccessor() = default;

    // Copies of the lists: the objects in order of addition, the selection in order of selection.
    virtual QList<LTNGObject *> objectList() const = 0;
    virtual QList<LTNGObject *> selectedObjects() const = 0;
    // The first selected object; null when nothing is selected.
    virtual LTNGObject *selectedObject() const = 0;
    // Empties the selection, then selects object unless it is null.
    virtual void setSelectedObject(LTNGObject *object) = 0;
    // The selection becomes a copy of objects, in its order and with any duplicates.
    virtual void setSelectedObjects(const QList<LTNGObject *> &objects) = 0;
    // Appends object unless it is null or already selected.
    virtual void addToSelectedObjects(LTNGObject *object) = 0;
    // Removes every occurrence of object from the selection; null changes nothing.
    virtual void unselectObject(LTNGObject *object) = 0;
    // Appends object to the list unless it is null; no test for duplicates.
    virtual void addObject(LTNGObject *object) = 0;
    // Removes every occurrence of object from the list and from the selection; nothing is deleted.
    virtual void removeObject(LTNGObject *object) = 0;
    // Empties both lists; nothing is deleted.
    virtual void removeAllObjects() = 0;
    // Whether views should centre the objects; no accessor of the program asks for it.
    virtual bool drawCentered() { return false; }
};
