#pragma once

// Center object of the object table ("Center Object"): the selected objects move together so that
// the mean of their world box centres lies at the origin on the chosen axes.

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

// The move on the scene undo stack: redo adds minus the centre to the "position" of the last node
// of every listed object graph, one component at a time; undo adds the centre. The objects are
// found again by uid at every run; one that is gone, or whose last node has no position, is
// skipped. Ownership: the scene undo stack owns the command; the top-level graph is borrowed.
// Interface thread only.
class CenterObjectUndo : public QUndoCommand
{
public:
    CenterObjectUndo(
        const QList<int> &uids, const LTNodes::NodeGraph *sceneGraph, const VAZevir::Point &centre);
    ~CenterObjectUndo() override;

    void undo() override;
    void redo() override;

    const VAZevir::Point &centre() const { return m_centre; }

private:
    void move(const VAZevir::Point &delta);

    QList<int> m_uids;
    LTNodes::NodeGraph *m_sceneGraph;
    VAZevir::Point m_centre;
};

// The one-shot tool. Its constructor measures the centre: the mean of the world box centres of
// every transformation path of the last node of each selected object graph (the origin when no
// path is found), with the axes switched off by "centerX", "centerY", "centerZ" set to 0; then it
// pushes one "Center Object" and the tool is finished. Ownership: the host owns the tool and the
// container; the callback is borrowed. Interface thread only.
class CenterObjectTool : public ITool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::CenterObjectTool)

public:
    static constexpr const char *ClassName = "CenterObjectTool";

    CenterObjectTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~CenterObjectTool() override;

    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // 0 for an empty list, for a graph that holds a camera (sub-graphs searched), has no object
    // nodes or does not end in a transform node (the node the tool moves); else 2. With out given,
    // *out is a new "centerobjecttool" container (the caller's).
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    // Appends the list "Center Object Tool" ("generalBox", "centerX", "centerY", "centerZ") and
    // the help.
    static void generateParams(VAZevir::IParameterContainer *container);

    // 0; the list is left alone.
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override;
};

} // namespace LTOVNodes
