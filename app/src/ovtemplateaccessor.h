#pragma once

#include "ltf_ngobjectsaccessor.h"

#include <QList>

// The objects accessor of template mode: the main window points the core at it while one object
// or material template is edited, so views, tools and panels see only the template's instance.
// Two plain lists of borrowed pointers (objects in insertion order, selection in selection order,
// nothing ties one to the other); it never creates, deletes or parents an object and notifies
// nobody. The main window holds one by value for its whole life. Interface thread only.
class OVTemplateAccessor : public LTNGObjectsAccessor
{
public:
    OVTemplateAccessor();
    ~OVTemplateAccessor() override;

    QList<LTNGObject *> objectList() const override;
    QList<LTNGObject *> selectedObjects() const override;
    // The first selected object; null only when the selection is empty.
    LTNGObject *selectedObject() const override;
    void setSelectedObject(LTNGObject *object) override;
    // The selection becomes a copy of chosen without its null entries; duplicates stay, and an
    // object need not be in the object list to be selected.
    void setSelectedObjects(const QList<LTNGObject *> &chosen) override;
    void addToSelectedObjects(LTNGObject *object) override;
    void unselectObject(LTNGObject *object) override;
    // Appends a non-null object, also one that is listed already.
    void addObject(LTNGObject *object) override;
    void removeObject(LTNGObject *object) override;
    void removeAllObjects() override;

private:
    QList<LTNGObject *> objects;
    QList<LTNGObject *> selection;
};
