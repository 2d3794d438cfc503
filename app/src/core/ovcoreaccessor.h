#pragma once

#include "ltf_ngobjectsaccessor.h"

#include <QList>

// The objects accessor a core owns for its project: the list of scene objects in order of
// addition and the selection in order of selection (its first element is "the" selected object).
// It does not own the objects. Interface thread only.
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

private:
    QList<LTNGObject *> m_objects;
    QList<LTNGObject *> m_selectedObjects;
};
