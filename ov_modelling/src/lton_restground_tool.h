#pragma once

// Rest on ground of the object-mode table ("Rest On Ground"): the selected objects drop straight
// down the world Z axis until each rests on what lies below it (another object, the terrain, or
// the ground plane at Z = 0), the lowest first, as one undo step.

#include "lton_nodegraph.h"
#include "lton_tool.h"

#include "ltn_nodegraph.h"

#include "ltu_vector.h"

#include <QCoreApplication>
#include <QList>
#include <QUndoCommand>

namespace VAZevir {
class IParameterContainer;
} // namespace VAZevir

namespace LTOVNodes {

class IEventDispatcher;

// One movable object as the command measured it when it was made: the uid of its transform node,
// that node's "position" and the object's world box (X and Y extents, the bottom).
struct RestGroundObjectEntry
{
    int uid = -1;
    VAZevir::Point position {0.0f, 0.0f, 0.0f};
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
    float minZ = 0.0f;
};

// The graphs of the list whose last node is a transform node, in list order.
QList<OVNodeGraph *> movableObjects(const QList<OVNodeGraph *> &graphs);
QList<const OVNodeGraph *> movableObjects(const QList<const OVNodeGraph *> &graphs);
// Whether a's bottom lies higher than b's.
bool higherAboveGround(const RestGroundObjectEntry &a, const RestGroundObjectEntry &b);

// The drop on the scene undo stack. Made with the movable objects (not empty) and the host's
// dispatcher (may be null): it refreshes the scene's terrain, brings the ray-query structures up
// to date (the dispatcher's updateBoxes, else the root's tracer) and measures every object; the
// entries are sorted stably, highest bottom first.
//
// redo drops the objects from the lowest bottom up. An object's footprint is sampled on a 4 x 4
// grid over its stored X and Y extent (a flat extent puts every point in column or row 0): each
// cell keeps the lowest world vertex of the object's shapes on all its paths. From each sampled
// point a ray goes straight down (just below the point, tilted by 0.00001 on X and Y) among the
// objects visible to the camera; the smallest drop to a surface that is not the object itself is
// taken, and the ground plane (Z = 0) holds an object whose bottom lies above 0.0001 when what was
// found lies lower, or (within 5 units below it) when nothing was found. A drop of 1000 or more is
// not applied; otherwise the drop, taken into the transform node's input space, is added to the
// stored position, and the ray structures are renewed for the next object. Without a dispatcher
// and without a tracer redo changes nothing. undo writes the stored positions back. Objects whose
// transform node is gone are skipped.
//
// Ownership: the scene undo stack owns the command; the top-level graph and the dispatcher are
// borrowed. Interface thread only (the queries run synchronously).
class RestGroundUndo : public QUndoCommand
{
public:
    RestGroundUndo(
        const QString &text, const QList<OVNodeGraph *> &objects, IEventDispatcher *dispatcher);
    ~RestGroundUndo() override;

    void undo() override;
    void redo() override;

    const QList<RestGroundObjectEntry> &entries() const { return m_entries; }

private:
    // The tracer of the scene graph; null without one.
    void *tracer() const;
    // Brings the ray-query structures up to date; false when there is nothing to do it with.
    bool updateQueries() const;

    LTNodes::NodeGraph *m_sceneGraph;
    IEventDispatcher *m_dispatcher;
    QList<RestGroundObjectEntry> m_entries;
};

// The one-shot tool: its constructor pushes one "Rest On Ground" over the movable objects of the
// selection and the tool is finished. Without a callback it does nothing. Ownership: the host
// owns the tool; the dispatcher and the callback are borrowed. Interface thread only.
class RestGroundTool : public ITool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::RestGroundTool)

public:
    static constexpr const char *ClassName = "RestGroundTool";

    RestGroundTool(
        const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher, IToolCallback *callback);
    ~RestGroundTool() override;

    // The row's create function; the container is not passed on.
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // 1 when a selected object is movable, else 0. With out given, *out is a new container
    // "Rest On Ground" without parameters (the caller's).
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);

    // 0; the list, when given, receives the movable objects.
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override;

private:
    QList<OVNodeGraph *> m_objects;
};

} // namespace LTOVNodes
