#pragma once

// The interactive polyline editor that every line-based node's tools embed: clicks add vertices
// and start, connect and finish lines; brush strokes and rectangles or lassos select points and
// whole polylines; the move, rotate, scale and pivot handles and the typed handle values transform
// the selection. Every change comes back as an undo command for the owner to hand to the host.

#include "lton_lineeditdata.h"
#include "lton_lineeditorcmds.h"
#include "lton_lineeditutils.h"

#include "lton_tool.h"
#include "lton_transformpath.h"

#include "ltn_node.h"

#include "ltu_params_base.h"
#include "ltu_params_choice.h"
#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"
#include "ltu_quaternion.h"
#include "ltu_transform.h"
#include "ltu_vector.h"

#include "FacetryPolyline.h"
#include "FacetryTypes.h"

#include <QCoreApplication>
#include <QFlags>
#include <QString>
#include <QUndoCommand>

#include <cstddef>
#include <utility>
#include <vector>

namespace LTOVNodes {

// The polyline editor of one node of class Node, whose shared drawer data is a Shared (see
// lton_lineeditorcmds.h for what a Shared holds). It is no tool of its own: the owning tool
// constructs it, fills data() with the node's lists (the same references as the Shared's
// lineData), hands it the node's line editing state (setShared), publishes pivot() as its
// handles' centre and forwards the viewport events to it; it passes every command returned to
// the host's notifyChange, whose undo stack runs its redo. The editor changes the polylines
// itself only during handle drags and typed transforms, which the command then records.
//
// Owns its context-menu container "lineedittool"; the handle container "SRM parameters" (made by
// status for the owner's tool status, may be null), the node, its graph, the lists and the line
// editing state are borrowed. The commands it makes hold only the graph, the node's uid and the
// callback. Interface thread only.
template<typename Node, typename Shared>
class LineEditTool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::LineEditTool)

public:
    using MovePointCmd = LineEditorCmds::MovePointCmd<Node, Shared>;
    using LineIsDoneCmd = LineEditorCmds::LineIsDoneCmd<Node, Shared>;
    using AddPointCmd = LineEditorCmds::AddPointCmd<Node, Shared>;
    using SplitLineCmd = LineEditorCmds::SplitLineCmd<Node, Shared>;
    using SelectionCmd = LineEditorCmds::SelectionCmd<Node, Shared>;
    using CompositeCmd = LineEditorCmds::CompositeCmd;

    // Keeps the node's uid and top-level graph (none for a null node: the commands then find
    // nothing), the callback and the handle container, and builds the context-menu container.
    LineEditTool(
        IToolCallback *callback, VAZevir::IParameterContainer *srmParams, LTNodes::Node *node)
        : graphUid(node ? node->graphUid() : -1)
        , graph(node ? node->topLevelGraph() : nullptr)
        , shared(nullptr)
        , callback(callback)
        , srmFlags(0)
        , srmParams(srmParams)
        , menuParams(new VAZevir::ParameterContainer(QStringLiteral("lineedittool"), QString()))
        , editModeParam(nullptr)
        , editMode(AddPoints)
        , pivotValid(false)
    {
        VAZevir::ParameterList list(QStringLiteral("Line Edit Tool"), true);
        list.parameters.append(new VAZevir::GroupBoxParameter(
            QStringLiteral("generalBox"), tr("Edit Mode"), menuParams, 1, false));
        const VAZevir::ListItem items[] = {
            VAZevir::ListItem(AddPoints, tr("Add Points")), VAZevir::ListItem(Select, tr("Select"))};
        editModeParam = new VAZevir::ListParameter(
            QStringLiteral("editMode"), tr("Mode:"), menuParams, &editMode, items, 2, AddPoints, 5);
        list.parameters.append(editModeParam);
        menuParams->paramLists().append(list);
    }

    virtual ~LineEditTool() { delete menuParams; }

    LineEditTool(const LineEditTool &) = delete;
    LineEditTool &operator=(const LineEditTool &) = delete;

    // Brush strokes select points or polylines along the ray from points[0] through points[1];
    // rectangles and lassos select polylines in the region (the eye in points[0], the region
    // from points[1] on). Null, except a SelectionCmd "Selection" (from the selection when the
    // gesture started to the current one) at the end of a brush stroke and after each region,
    // also when nothing changed.
    virtual QUndoCommand *selectEvent(
        SelectEvent event, const VAZevir::Point *points, QFlags<IEventSubscriber::ViewFlag> flags)
    {
        const bool brush = event >= SelectBrushStart && event <= SelectBrushSubtract;
        const bool region = event >= SelectAreaWindow && event <= SelectAreaCrossingSubtract;
        if ((brush || region) && !points)
            return nullptr;
        switch (event) {
        case SelectBrushStart:
            saveSelection();
            clearSelection();
            utils.selectBrush(&m_data, VAZevir::Ray(points[0], points[1]), false);
            return nullptr;
        case SelectBrushStartAdd:
            saveSelection();
            utils.selectBrush(&m_data, VAZevir::Ray(points[0], points[1]), false);
            return nullptr;
        case SelectBrushStartSubtract:
            saveSelection();
            utils.selectBrush(&m_data, VAZevir::Ray(points[0], points[1]), true);
            return nullptr;
        case SelectBrushAdd:
            utils.selectBrush(&m_data, VAZevir::Ray(points[0], points[1]), false);
            return nullptr;
        case SelectBrushSubtract:
            utils.selectBrush(&m_data, VAZevir::Ray(points[0], points[1]), true);
            return nullptr;
        case SelectBrushEnd:
            return selectionCommand();
        case SelectAreaWindow:
        case SelectAreaCrossing:
        case SelectAreaWindowAdd:
        case SelectAreaCrossingAdd:
        case SelectAreaWindowSubtract:
        case SelectAreaCrossingSubtract: {
            saveSelection();
            if (event == SelectAreaWindow || event == SelectAreaCrossing)
                clearSelection();
            const bool deselect
                = event == SelectAreaWindowSubtract || event == SelectAreaCrossingSubtract;
            utils.selectPolylines(&m_data, points[0], points + 1,
                flags.testFlag(IEventSubscriber::OrthographicView), deselect);
            return selectionCommand();
        }
        default:
            return nullptr;
        }
    }

    // Every event first moves the current point to where the pick ray (brought into object space
    // by ref's transform) meets the coordinate plane it faces most, or onto the vertex within
    // about 0.141 units of the ray. A click or a brush press in Add Points mode then adds a vertex
    // to the line being drawn, or starts a line; a double click empties the selection and
    // finishes the line; the release after a drag ends the handle drag.
    virtual QUndoCommand *commonEvent(CommonEvent event, const EventContext &context,
        const OglContext *oglContext, const TransPathRef &ref)
    {
        Q_UNUSED(oglContext)
        VAZevir::Ray ray = context.ray;
        if (ref.ownTransform)
            ref.ownTransform->toObject(ray);
        // An event without a pick ray (a zero direction) has no point to show.
        const bool picked = ray.direction.magnitude2() > 0.0f;
        if (picked && shared) {
            const VAZevir::Point hit = VAZevir::intersectionMainPlane(ray);
            Facetry::Vec3 current(hit.x(), hit.y(), hit.z());
            utils.closestPoint(
                &m_data, ray, LineEditUtils::AllPoints, LineEditUtils::Small, &current);
            shared->currentPoint = current;
        }

        switch (event) {
        case Click:
        case BrushStart:
            if (editMode == Select || !picked || !shared || !m_data.polylines)
                return nullptr;
            // Another tool or the undo stack may have taken the line being drawn away: with no
            // polyline left, the click starts a new line.
            if (shared->drawingMode == Draw && !m_data.polylines->empty())
                return addPoint(shared->currentPoint);
            shared->drawingMode = Draw;
            return newLine(shared->currentPoint);
        case DoubleClick:
            clearSelection();
            return new LineIsDoneCmd(QStringLiteral("Finish Line"), graphUid, graph, callback);
        case DragEnd:
            srmFlags = 0;
            return nullptr;
        default:
            return nullptr;
        }
    }

    // The move handle: delta is the translation since the drag started. Null except at the end
    // of a drag, a MovePointCmd "Move".
    virtual QUndoCommand *moveEvent(MoveEvent event, const VAZevir::Vector &delta)
    {
        switch (event) {
        case MoveActivate:
            activate(MovePage);
            return nullptr;
        case MoveStart:
            srmFlags = IEventSubscriber::SrmMove;
            takeSnapshot();
            utils.savedPivot = utils.pivot;
            utils.move(&m_data, delta);
            return nullptr;
        case MoveUpdate:
            echo(QStringLiteral("move"), utils.savedPivot + delta);
            utils.move(&m_data, delta);
            return nullptr;
        case MoveEnd:
            srmFlags = 0;
            return SRMUndo(QStringLiteral("Move"));
        case MoveDeactivate:
            setPage(MovePage, false);
            return nullptr;
        default:
            return nullptr;
        }
    }

    // The rotate handle: degrees about axis since the drag started. A MovePointCmd "Rotate" at
    // the end of a drag.
    virtual QUndoCommand *rotateEvent(RotateEvent event, const VAZevir::Vector &axis, float degrees)
    {
        switch (event) {
        case RotateActivate:
            activate(RotatePage);
            return nullptr;
        case RotateStart:
            srmFlags = IEventSubscriber::SrmRotate;
            takeSnapshot();
            utils.rotationStart = utils.rotation;
            setPage(RotatePage, true);
            return nullptr;
        case RotateUpdate:
            if (srmParams) {
                utils.rotation = VAZevir::Quaternion(axis.normalized(), degrees * DegreesToRadians)
                    * utils.rotationStart;
                float angles[3];
                utils.rotation.getRotationAngles(angles);
                utils.rotationAngles.set(angles[0] * RadiansToDegrees,
                    angles[1] * RadiansToDegrees, angles[2] * RadiansToDegrees);
                echo(QStringLiteral("rotate"), utils.rotationAngles);
            }
            utils.rotate(&m_data, axis.data(), degrees);
            return nullptr;
        case RotateEnd:
            srmFlags = 0;
            return SRMUndo(QStringLiteral("Rotate"));
        case RotateDeactivate:
            setPage(RotatePage, false);
            return nullptr;
        default:
            return nullptr;
        }
    }

    // The scale handle: per-axis factors since the drag started. A MovePointCmd "Scale" at the
    // end of a drag.
    virtual QUndoCommand *scaleEvent(ScaleEvent event, const VAZevir::Point &factors)
    {
        switch (event) {
        case ScaleActivate:
            activate(ScalePage);
            return nullptr;
        case ScaleStart:
            srmFlags = IEventSubscriber::SrmScale;
            takeSnapshot();
            utils.scaleStart = utils.scaleState;
            setPage(ScalePage, true);
            return nullptr;
        case ScaleUpdate:
            utils.scaleState = utils.scaleStart * factors;
            echo(QStringLiteral("scale"), utils.scaleState);
            utils.scale(&m_data, factors);
            return nullptr;
        case ScaleEnd:
            srmFlags = 0;
            return SRMUndo(QStringLiteral("Scale"));
        case ScaleDeactivate:
            setPage(ScalePage, false);
            return nullptr;
        default:
            return nullptr;
        }
    }

    // The pivot handle: moves the pivot alone. A MovePointCmd "Pivot Move" at the end of a drag
    // (it records no change of the polylines).
    virtual QUndoCommand *pivotMoveEvent(MoveEvent event, const VAZevir::Vector &delta)
    {
        switch (event) {
        case MoveActivate:
            activate(MovePage);
            return nullptr;
        case MoveStart:
            srmFlags = IEventSubscriber::SrmMove;
            takeSnapshot();
            utils.savedPivot = utils.pivot;
            return nullptr;
        case MoveUpdate:
            utils.pivot = utils.savedPivot + delta;
            echo(QStringLiteral("move"), utils.pivot);
            return nullptr;
        case MoveEnd:
            srmFlags = 0;
            return SRMUndo(QStringLiteral("Pivot Move"));
        case MoveDeactivate:
            setPage(MovePage, false);
            return nullptr;
        default:
            return nullptr;
        }
    }

    // When out is given, a new handle container "SRM parameters" for the owner's tool status,
    // owned by whoever receives it: three inactive lists (move, rotate, scale), each a group box
    // and three floats, and the help of line editing.
    static void status(VAZevir::IParameterContainer **out)
    {
        if (!out)
            return;
        auto *made = new VAZevir::ParameterContainer(QStringLiteral("SRM parameters"), QString());
        QList<VAZevir::ParameterList> &lists = made->paramLists();
        lists.append(handleList(made, QStringLiteral("SRM Move Parameters"),
            QStringLiteral("moveBox"), tr("Move"), QStringLiteral("move"), tr("Move:"), -10.0f,
            10.0f, 0.0f));
        lists.append(handleList(made, QStringLiteral("SRM Rotate Parameters"),
            QStringLiteral("rotateBox"), tr("Rotate"), QStringLiteral("rotate"), tr("Rotate:"),
            -360.0f, 360.0f, 0.0f));
        lists.append(handleList(made, QStringLiteral("SRM Scale Parameters"),
            QStringLiteral("scaleBox"), tr("Scale"), QStringLiteral("scale"), tr("Scale:"),
            -10.0f, 10.0f, 1.0f));
        made->helpItem().setTitle(tr("Edit Line"));
        made->helpItem().setBody(
            tr("Each click of the mouse results in the addition of a Vertex. Clicking the Initial "
               "Vertex(the first Vertex created in the Line) after the remaining Vertices of the "
               "Line have been drawn creates a Closed Line, which ends Line creation."));
        *out = made;
    }

    // For the owner to fill: the node's polylines, the Shared's selectedPolylines and
    // selectedPoints, and the node's colour list or null.
    LineEditData *data() { return &m_data; }
    // The node's line editing state (the Shared's).
    void setShared(LineEditShared *state) { shared = state; }
    // The handles' centre; its address stays valid while the editor lives.
    const VAZevir::Point *pivot() const { return &utils.pivot; }
    VAZevir::IParameterContainer *contextMenuParams() const { return menuParams; }
    bool selectMode() const { return editMode == Select; }
    // Sets "editMode", telling the container's listeners.
    void setEditMode(LineEditMode mode) { editModeParam->setValue(mode, false); }

    // A typed value of the handle container: "move" moves the selection so that the pivot lands
    // on the typed position, "rotate" turns it back by the angles typed before and then by the
    // typed ones (x first), "scale" scales by the typed factors over the current ones. Each
    // answers a MovePointCmd. Null for no parameter, during a handle drag (the changes are the
    // editor's own echo), for "editMode" and for any other parameter. A scale component of 0 is
    // refused: the values go back to the current scale, without notice, and nothing changes.
    QUndoCommand *paramChanged(VAZevir::Parameter *param)
    {
        if (!param || srmFlags != 0 || param->named(QStringLiteral("editMode")))
            return nullptr;
        takeSnapshot();
        utils.savedPivot = utils.pivot;
        auto *group = dynamic_cast<VAZevir::NumGroupParameter<float> *>(param);
        if (!group || group->numValues() < 3)
            return nullptr;
        const VAZevir::Point typed(group->values(nullptr));
        if (param->named(QStringLiteral("move"))) {
            utils.move(&m_data, VAZevir::Vector(utils.savedPivot, typed));
            return SRMUndo(QStringLiteral("Move"));
        }
        if (param->named(QStringLiteral("rotate"))) {
            // The record's "before" is the state before the typed change, not the snapshots
            // taken between the turns.
            const std::vector<Facetry::PolylineT<Facetry::Vec3>> before = utils.savedPolylines;
            static const float axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
            for (int axis = 2; axis >= 0; --axis) {
                utils.rotate(&m_data, axes[axis], -utils.rotationAngles[axis]);
                utils.rotationAngles[axis] = typed[axis];
                takeSnapshot();
            }
            for (int axis = 0; axis < 3; ++axis) {
                utils.rotate(&m_data, axes[axis], typed[axis]);
                takeSnapshot();
            }
            utils.savedPolylines = before;
            return SRMUndo(QStringLiteral("Rotate"));
        }
        if (param->named(QStringLiteral("scale"))) {
            // A factor of 0 would flatten the selection for good and make the next change divide
            // by zero.
            for (int axis = 0; axis < 3; ++axis) {
                if (typed[axis] == 0.0f || utils.scaleState[axis] == 0.0f) {
                    group->setValues(utils.scaleState.data(), 3, true);
                    return nullptr;
                }
            }
            const VAZevir::Point factors(typed.x() / utils.scaleState.x(),
                typed.y() / utils.scaleState.y(), typed.z() / utils.scaleState.z());
            utils.scale(&m_data, factors);
            utils.scaleState = typed;
            return SRMUndo(QStringLiteral("Scale"));
        }
        return nullptr;
    }

    // A MovePointCmd with text over every vertex of the touched polylines (the selected ones,
    // then those of the selected points' vertices, each once), from its snapshot position to its
    // current one.
    QUndoCommand *SRMUndo(const QString &text)
    {
        std::vector<typename MovePointCmd::Point> records;
        if (m_data.polylines) {
            std::vector<Facetry::PolylineT<Facetry::Vec3>> &polylines = *m_data.polylines;
            std::vector<int> touched;
            if (m_data.selectedPolylines) {
                for (int index : *m_data.selectedPolylines) {
                    if (index >= 0 && index < int(polylines.size()))
                        add_unique(touched, index);
                }
            }
            if (m_data.selectedPoints) {
                for (const LinePoint &point : *m_data.selectedPoints) {
                    for (const std::pair<int, int> &vertex : point.vertices) {
                        if (LineEditorCmds::holdsVertex(polylines, vertex.first, vertex.second))
                            add_unique(touched, vertex.first);
                    }
                }
            }
            for (int index : touched) {
                if (index >= int(utils.savedPolylines.size()))
                    continue;
                const std::vector<Facetry::Vec3> &now = polylines[std::size_t(index)].data();
                const std::vector<Facetry::Vec3> &saved
                    = utils.savedPolylines[std::size_t(index)].data();
                for (std::size_t j = 0; j < now.size() && j < saved.size(); ++j)
                    records.push_back({saved[j], now[j], index, int(j)});
            }
        }
        return new MovePointCmd(text, graphUid, graph, callback, records);
    }

    // The vertex for the line being drawn (the last polyline). Clicking an existing vertex other
    // than the line's last one connects to it and finishes the line, in one composite "Add Point"
    // (splitting the vertex's line when it is an inner vertex of one polyline); a click more than
    // about 0.141 units from the last vertex adds p; a nearer one adds nothing (null). With no
    // polyline there is no line being drawn: a new line starts.
    QUndoCommand *addPoint(const Facetry::Vec3 &p)
    {
        if (!m_data.polylines)
            return nullptr;
        if (m_data.polylines->empty()) {
            if (shared)
                shared->drawingMode = Draw;
            return newLine(p);
        }
        const Facetry::PolylineT<Facetry::Vec3> &drawn = m_data.polylines->back();
        const bool hasLast = drawn.size() > 0;
        const Facetry::Vec3 last = hasLast ? drawn.getPoint(int(drawn.size()) - 1) : p;
        LinePoint found;
        if (utils.closestPoint(
                &m_data, p, LineEditUtils::AllPoints, LineEditUtils::Small, &found)
            && (!hasLast || found.position != last)) {
            auto *composite = new CompositeCmd(QStringLiteral("Add Point"), CompositeCmd::Reverse);
            composite->addCmd(new AddPointCmd(
                QStringLiteral("Add Point"), graphUid, graph, found.position, false, callback));
            composite->addCmd(splitPolyline(found));
            composite->addCmd(
                new LineIsDoneCmd(QStringLiteral("Finish Line"), graphUid, graph, callback));
            return composite;
        }
        if (!hasLast || dist2(p, last) > LineEditUtils::distances[LineEditUtils::Small])
            return new AddPointCmd(QStringLiteral("Add Point"), graphUid, graph, p, false, callback);
        return nullptr;
    }

    // A composite "New Line" that starts a new polyline at p, or exactly at the vertex within
    // about 0.141 units of p, splitting that vertex's line first when it is an inner vertex of
    // one polyline.
    QUndoCommand *newLine(const Facetry::Vec3 &p)
    {
        auto *composite = new CompositeCmd(QStringLiteral("New Line"), CompositeCmd::Reverse);
        Facetry::Vec3 start = p;
        LinePoint found;
        if (utils.closestPoint(
                &m_data, p, LineEditUtils::AllPoints, LineEditUtils::Small, &found)) {
            composite->addCmd(splitPolyline(found));
            start = found.position;
        }
        composite->addCmd(
            new AddPointCmd(QStringLiteral("New Line"), graphUid, graph, start, true, callback));
        return composite;
    }

    // A SplitLineCmd "Split Line" when the point is an inner vertex of exactly one polyline;
    // otherwise null (end vertices and vertices where lines meet are never split).
    QUndoCommand *splitPolyline(const LinePoint &point)
    {
        if (point.vertices.size() != 1 || !m_data.polylines)
            return nullptr;
        const int polyline = point.vertices.front().first;
        const int vertex = point.vertices.front().second;
        if (polyline < 0 || polyline >= int(m_data.polylines->size()))
            return nullptr;
        const int lastIndex = int((*m_data.polylines)[std::size_t(polyline)].size()) - 1;
        if (vertex <= 0 || vertex >= lastIndex)
            return nullptr;
        return new SplitLineCmd(
            QStringLiteral("Split Line"), graphUid, graph, polyline, vertex, callback);
    }

    // The edited node's uid in its graph and its top-level graph, where the commands find it.
    int graphUid;
    LTNodes::NodeGraph *graph;
    // The node's lists, filled by the owner.
    LineEditData m_data;
    LineEditShared *shared;
    IToolCallback *callback;
    LineEditUtils utils;
    // The handle drag in progress (IEventSubscriber::SrmFlag), 0 for none.
    int srmFlags;
    // The selection when the last selection gesture started.
    std::vector<int> previousPolylines;
    std::vector<LinePoint> previousPoints;
    VAZevir::IParameterContainer *srmParams;
    VAZevir::ParameterContainer *menuParams;
    VAZevir::ListParameter *editModeParam;
    // Bound to "editMode": a LineEditMode.
    int editMode;
    // The first handle activation has set the pivot from the selection; never cleared.
    bool pivotValid;

private:
    // The pages of the handle container.
    enum { MovePage = 0, RotatePage = 1, ScalePage = 2 };

    static constexpr float DegreesToRadians = 0.017453292f;
    static constexpr float RadiansToDegrees = 57.295776f;

    static VAZevir::ParameterList handleList(VAZevir::IParameterContainer *container,
        const QString &listName, const QString &boxName, const QString &boxText,
        const QString &name, const QString &text, float minimum, float maximum, float value)
    {
        VAZevir::ParameterList list(listName, false);
        list.parameters.append(
            new VAZevir::GroupBoxParameter(boxName, boxText, container, 1, false));
        list.parameters.append(new VAZevir::NumGroupParameter<float>(
            name, text, container, nullptr, 3, minimum, maximum, value, false, 1));
        return list;
    }

    void takeSnapshot()
    {
        if (m_data.polylines)
            utils.savedPolylines = *m_data.polylines;
        else
            utils.savedPolylines.clear();
    }

    // The first activation of any handle sets the pivot from the selection; every activation
    // shows the handle's page.
    void activate(int page)
    {
        if (!pivotValid) {
            pivotValid = true;
            utils.resetPivot(&m_data);
        }
        setPage(page, true);
    }

    void setPage(int page, bool active)
    {
        if (srmParams)
            srmParams->setParamListState(page, active, true);
    }

    void echo(const QString &name, const VAZevir::Point &values)
    {
        if (srmParams)
            srmParams->setFloatGroupParam(name, values.data());
    }

    void saveSelection()
    {
        previousPolylines
            = m_data.selectedPolylines ? *m_data.selectedPolylines : std::vector<int>();
        previousPoints = m_data.selectedPoints ? *m_data.selectedPoints : std::vector<LinePoint>();
    }

    void clearSelection()
    {
        if (m_data.selectedPolylines)
            m_data.selectedPolylines->clear();
        if (m_data.selectedPoints)
            m_data.selectedPoints->clear();
    }

    QUndoCommand *selectionCommand()
    {
        return new SelectionCmd(QStringLiteral("Selection"), graphUid, graph, previousPolylines,
            previousPoints, callback);
    }
};

} // namespace LTOVNodes
