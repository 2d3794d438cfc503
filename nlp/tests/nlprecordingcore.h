#pragma once

// A core that asks nothing of a window: a plain object list, and counts of the scene updates the
// text-to-scene code asks for. Shared by the text-to-scene tests, fuzz targets and benchmarks,
// which add the tracer and template store they need. Interface thread only.

#include "ltf_core.h"
#include "ltf_ngobject.h"

#include <QList>

namespace NlpScene {

// Asks nothing of a window: a plain object list and the calls the utilities make.
class RecordingCore : public LTCore
{
public:
    QList<LTNGObject *> objectList() const override { return objects; }
    QList<LTNGObject *> selectedObjects() const override { return {}; }
    LTNGObject *selectedObject() const override { return nullptr; }
    void setSelectedObject(LTNGObject *) override { }
    void setSelectedObjects(const QList<LTNGObject *> &) override { }
    void addToSelectedObjects(LTNGObject *) override { }
    void unselectObject(LTNGObject *) override { }
    void addObject(LTNGObject *object) override { objects.append(object); }
    void removeObject(LTNGObject *object) override { objects.removeAll(object); }
    void removeAllObjects() override { objects.clear(); }
    void updateAfterChangingGraph(QList<LTNGObject *> *) override { ++graphUpdates; }
    void updateAndSync() override { ++syncs; }

    QList<LTNGObject *> objects;
    int graphUpdates = 0;
    int syncs = 0;
};

// Takes the objects the core lists now and did not list in before out of its list, and deletes
// them together (an object nested in another goes with it).
inline void removeObjectsMadeSince(LTCore &core, const QList<LTNGObject *> &before)
{
    QList<LTNGObject *> made;
    for (LTNGObject *object : core.objectList()) {
        if (!before.contains(object))
            made.append(object);
    }
    for (LTNGObject *object : qAsConst(made))
        core.removeObject(object);
    LTNGObject::deleteObjects(made);
}

} // namespace NlpScene
