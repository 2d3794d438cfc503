#pragma once

// "Edit Line": the lofter's interactive line editor. Clicks draw control lines and end them on
// existing points, brush strokes and areas select points and lines, and the move, rotate and
// scale handles or typed values transform the selection; every edit ends in a rebuild of the
// line network.

#include "lton_lineedittool.h"
#include "lton_lofter.h"
#include "lton_lofterdrawer.h"

#include "lton_basetool.h"

#include <QCoreApplication>
#include <QFlags>
#include <QList>

#include <memory>
#include <vector>

QT_BEGIN_NAMESPACE
class QUndoCommand;
QT_END_NAMESPACE

namespace VAZevir {
class IParameterContainer;
class Parameter;
} // namespace VAZevir

namespace LTOVNodes {

// Embeds the shared polyline editor over the lofter's lists (its polylines, the shared
// selection, its crease flags as the editor's flag list, so that every line the editor starts is
// creased) and its shared line drawing state, forwards the viewport events to it and hands what
// it returns to the host. Handle drags and typed values are pushed as one composite of order 1:
// the editor's point move first, then a StoreFacesCmd of the faces saved before the edit, so
// that undo puts the points back and then the faces that the rebuilds during the edit dropped.
// Pivot drags are not taken.
//
// The tool keeps the lofter's uid and top-level graph and finds the lofter again on every call:
// once the lofter is out of the scene (its creation undone) the tool reports 0, answers every
// event with false and touches nothing. It reports 0 as well once the line editing is finished
// (Escape sets the shared finished flag).
//
// Ownership: the host owns the tool; the graphs, the lofter, the dispatcher, the callback and the
// parameter container (the handle pages the row's status made) are borrowed. The tool owns the
// editor, which owns its context-menu container. Interface thread only.
class EditLoftingPolylineTool : public BaseTool<NodeLofter>
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::EditLoftingPolylineTool)

public:
    using Editor = LineEditTool<NodeLofter, LofterDrawer::LofterShared>;

    static constexpr const char *ClassName = "EditLoftingPolylineTool";

    // The row's create function (the one factory shape: null, with a warning, for no graphs).
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // Hands back the editor's handle container "SRM parameters" when out is given; always 2.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);

    // Binds the first graph's lofter; builds the editor, fetches the shared state, subscribes to
    // the five event kinds, listens to params (when given), wires the editor to the lofter's
    // lists and puts the handles at the editor's pivot. Without a lofter it does none of that.
    EditLoftingPolylineTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // Unsubscribes and stops listening to the container.
    ~EditLoftingPolylineTool() override;

    EditLoftingPolylineTool(const EditLoftingPolylineTool &) = delete;
    EditLoftingPolylineTool &operator=(const EditLoftingPolylineTool &) = delete;

    // 1 while the lofter is in the scene and its line editing is not finished, else 0. The list
    // is left alone.
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override;
    // Scale, rotate and move while polylines are selected; move alone while only points are.
    QFlags<SrmFlag> srmToolsSupported() const override;
    // The editor's "Edit Mode" container.
    VAZevir::IParameterContainer *contextMenuParams() const override;

    // Escape finishes the editing (the host is told with a null change) and is consumed. In the
    // editor's "Select" mode nothing else is consumed. Otherwise the editor sees the event along
    // the lofter's first path: hover and drag only redraw (not consumed); any other event
    // rebuilds the network when a command came back and hands the command (or null) to the host
    // (consumed). While the lofter has faces, the command goes in a composite of its own text
    // with the faces from before, as the handle edits do.
    bool commonEvent(
        CommonEvent event, const EventContext &context, const OglContext *oglContext) override;
    // The editor selects; its "Selection" command (or null) goes to the host, then a redraw.
    // Always consumed.
    bool selectEvent(
        SelectEvent event, const VAZevir::Point *points, QFlags<ViewFlag> view) override;
    // The handles: the editor transforms the selection; at the end of a drag its command goes to
    // the host in a composite "Move", "Rotate" or "Scale" with the faces saved at the drag's
    // start. Every phase rebuilds and redraws; consumed.
    bool moveEvent(MoveEvent event, const VAZevir::Vector &delta) override;
    bool rotateEvent(RotateEvent event, const VAZevir::Vector &axis, float degrees) override;
    bool scaleEvent(ScaleEvent event, const VAZevir::Point &factors) override;

    // A typed value of the container: the editor applies it; its command goes to the host in a
    // composite named after the parameter, with the faces from before, then a rebuild and a
    // redraw.
    void paramChanged(VAZevir::Parameter *parameter);

    // The lofter's own SplitLineCmd "Split Line" at point when it is an inner point of exactly
    // one polyline; null otherwise or without the lofter. shared is handed to the command.
    QUndoCommand *splitPolyline(const LinePoint &point, LofterDrawer::LofterShared *shared);
    // Toggles index in the shared selected polylines; false for a negative index or without the
    // lofter.
    bool selectPolyline(int index);

    // The bound lofter now; null when none was bound or it is out of the scene.
    NodeLofter *lofter() const;
    Editor *editor() const { return m_editor.get(); }

private:
    // The lofter's shared state while the lofter is in the scene, else null.
    LofterDrawer::LofterShared *lofterShared() const;
    // Pushes command (when there is one) inside a composite of order 1 named text, followed by a
    // StoreFacesCmd of faces.
    void pushWithFaces(QUndoCommand *command, const QString &text, NodeLofter *node,
        const std::vector<std::vector<int>> &faces);
    void rebuildAndRedraw(NodeLofter *node);

    LTNodes::NodeGraph *topLevelGraph;
    int lofterUid;
    DrawerSharedData<LofterDrawer::LofterShared> m_shared;
    // The lofter's faces before the current edit.
    std::vector<std::vector<int>> savedFaces;
    VAZevir::IParameterContainer *params;
    std::unique_ptr<Editor> m_editor;
};

} // namespace LTOVNodes
