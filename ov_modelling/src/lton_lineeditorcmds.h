#pragma once

// The undo commands of the polyline editor: moving vertices, finishing a line, adding a vertex or
// a line, splitting a line and changing the selection, over the node class Node and its shared
// drawer data Shared, and the composite that groups them.
//
// No command keeps a pointer to its node, its tool or the shared data: each keeps the node's
// uid and its top-level graph and finds the node again on every undo and redo (searching the
// sub-graphs, then a dynamic cast to Node), so it keeps working after the tool ended. When the
// node is gone (or is no Node), undo and redo do nothing, not even a redraw. Polyline and vertex
// indices that no longer name an existing polyline or vertex are skipped. The top-level graph
// must outlive the command; the callback (may be null) is borrowed. No command merges with
// another. Interface thread only.
//
// Shared is the type the drawer store keeps for such nodes; it holds lineData (the node's
// polylines and optional colour list, and its own selection lists), selectedPolylines,
// selectedPoints, and the node's line editing state, reached through LineEditStateOf<Shared>.

#include "lton_lineeditdata.h"

#include "lton_drawershareddata.h"
#include "lton_tool.h"

#include "ltn_nodegraph.h"

#include "FacetryPolyline.h"
#include "FacetryTypes.h"

#include <QString>
#include <QUndoCommand>

#include <cstddef>
#include <utility>
#include <vector>

namespace LTOVNodes {
namespace LineEditorCmds {

// The shared drawer data of the Node with that uid under graph (at any depth); null when graph
// is null, no node has the uid or that node is no Node.
template<typename Node, typename Shared>
Shared *findShared(const LTNodes::NodeGraph *graph, int graphUid)
{
    if (!graph || graphUid < 0)
        return nullptr;
    Node *node = dynamic_cast<Node *>(graph->findNode(graphUid, true));
    if (!node)
        return nullptr;
    return DrawerSingleton::instance().getSharedData<Shared>(node).data();
}

inline void redraw(IToolCallback *callback)
{
    if (callback)
        callback->redrawScene();
}

inline bool holdsVertex(
    const std::vector<Facetry::PolylineT<Facetry::Vec3>> &polylines, int polyline, int vertex)
{
    return polyline >= 0 && polyline < int(polylines.size()) && vertex >= 0
        && vertex < int(polylines[std::size_t(polyline)].size());
}

// "Move", "Rotate", "Scale" or "Pivot Move": the recorded vertices get their positions after the
// transform (redo) or before it (undo). Neither asks for a redraw: the host redraws after the
// handle events, and the node's change notice follows the push.
template<typename Node, typename Shared>
class MovePointCmd : public QUndoCommand
{
public:
    // One vertex: where it was and where the transform put it.
    struct Point
    {
        Facetry::Vec3 before;
        Facetry::Vec3 after;
        int polyline;
        int vertex;
    };

    MovePointCmd(const QString &text, int graphUid, LTNodes::NodeGraph *graph,
        IToolCallback *callback, const std::vector<Point> &records)
        : QUndoCommand(text)
        , callback(callback)
        , graphUid(graphUid)
        , graph(graph)
        , records(records)
    { }

    void redo() override { apply(true); }
    void undo() override { apply(false); }

private:
    void apply(bool after)
    {
        Shared *shared = findShared<Node, Shared>(graph, graphUid);
        if (!shared || !shared->lineData.polylines)
            return;
        std::vector<Facetry::PolylineT<Facetry::Vec3>> &polylines = *shared->lineData.polylines;
        for (const Point &record : records) {
            if (!holdsVertex(polylines, record.polyline, record.vertex))
                continue;
            polylines[std::size_t(record.polyline)].data()[std::size_t(record.vertex)]
                = after ? record.after : record.before;
        }
    }

    // Kept with the command like the others' callbacks; a move asks for no redraw.
    [[maybe_unused]] IToolCallback *callback;
    int graphUid;
    LTNodes::NodeGraph *graph;
    std::vector<Point> records;
};

// "Finish Line": redo ends the drawing (mode Edit); undo resumes it (mode Draw) with the current
// point on the last vertex of the last polyline. Both redraw.
template<typename Node, typename Shared>
class LineIsDoneCmd : public QUndoCommand
{
public:
    LineIsDoneCmd(
        const QString &text, int graphUid, LTNodes::NodeGraph *graph, IToolCallback *callback)
        : QUndoCommand(text)
        , graphUid(graphUid)
        , graph(graph)
        , callback(callback)
    { }

    void redo() override
    {
        Shared *shared = findShared<Node, Shared>(graph, graphUid);
        if (!shared)
            return;
        LineEditStateOf<Shared>::get(*shared).drawingMode = Edit;
        redraw(callback);
    }

    void undo() override
    {
        Shared *shared = findShared<Node, Shared>(graph, graphUid);
        if (!shared)
            return;
        LineEditShared &state = LineEditStateOf<Shared>::get(*shared);
        state.drawingMode = Draw;
        if (shared->lineData.polylines && !shared->lineData.polylines->empty()
            && shared->lineData.polylines->back().size() > 0)
            state.currentPoint = shared->lineData.polylines->back().data().back();
        redraw(callback);
    }

private:
    int graphUid;
    LTNodes::NodeGraph *graph;
    IToolCallback *callback;
};

// "Add Point" or "New Line": appends point to the last polyline, after appending a new polyline
// (and colour index 1, palette entry 0, when the node has a colour list) for a new line. Redo
// sets the mode Draw and the current point on point. Undo removes the vertex; for a new line also
// the polyline and its colour index, and the mode becomes Edit; otherwise the drawing goes on
// from the previous vertex. Both redraw.
template<typename Node, typename Shared>
class AddPointCmd : public QUndoCommand
{
public:
    AddPointCmd(const QString &text, int graphUid, LTNodes::NodeGraph *graph,
        const Facetry::Vec3 &point, bool newLine, IToolCallback *callback)
        : QUndoCommand(text)
        , graphUid(graphUid)
        , graph(graph)
        , point(point)
        , newLine(newLine)
        , callback(callback)
    { }

    void redo() override
    {
        Shared *shared = findShared<Node, Shared>(graph, graphUid);
        if (!shared || !shared->lineData.polylines)
            return;
        std::vector<Facetry::PolylineT<Facetry::Vec3>> &polylines = *shared->lineData.polylines;
        if (newLine) {
            polylines.emplace_back();
            if (shared->lineData.polylineColors)
                shared->lineData.polylineColors->push_back(1);
        }
        LineEditShared &state = LineEditStateOf<Shared>::get(*shared);
        state.drawingMode = Draw;
        if (!polylines.empty())
            polylines.back().pushBack(point);
        state.currentPoint = point;
        redraw(callback);
    }

    void undo() override
    {
        Shared *shared = findShared<Node, Shared>(graph, graphUid);
        if (!shared || !shared->lineData.polylines)
            return;
        std::vector<Facetry::PolylineT<Facetry::Vec3>> &polylines = *shared->lineData.polylines;
        if (!polylines.empty() && polylines.back().size() > 0)
            polylines.back().erase(int(polylines.back().size()) - 1);
        LineEditShared &state = LineEditStateOf<Shared>::get(*shared);
        if (newLine) {
            if (!polylines.empty())
                polylines.pop_back();
            std::vector<int> *colors = shared->lineData.polylineColors;
            if (colors && !colors->empty())
                colors->pop_back();
            state.drawingMode = Edit;
        } else {
            state.drawingMode = Draw;
            if (!polylines.empty() && polylines.back().size() > 0)
                state.currentPoint = polylines.back().data().back();
        }
        redraw(callback);
    }

private:
    int graphUid;
    LTNodes::NodeGraph *graph;
    Facetry::Vec3 point;
    bool newLine;
    IToolCallback *callback;
};

// "Split Line": polyline i becomes vertices 0 to j, and a new last polyline holds vertices j to
// the end (vertex j belongs to both; the new one takes a copy of i's colour index when the node
// has a colour list). Redo splits only a polyline of more than one vertex that has an inner
// vertex j; undo joins the two again only after a redo that split. Both clear the selection,
// whose indices no longer fit, and neither redraws (the composite or the host does).
template<typename Node, typename Shared>
class SplitLineCmd : public QUndoCommand
{
public:
    SplitLineCmd(const QString &text, int graphUid, LTNodes::NodeGraph *graph, int polyline,
        int vertex, IToolCallback *callback)
        : QUndoCommand(text)
        , graphUid(graphUid)
        , graph(graph)
        , polyline(polyline)
        , vertex(vertex)
        , callback(callback)
    { }

    void redo() override
    {
        Shared *shared = findShared<Node, Shared>(graph, graphUid);
        if (!shared || !shared->lineData.polylines)
            return;
        std::vector<Facetry::PolylineT<Facetry::Vec3>> &polylines = *shared->lineData.polylines;
        if (!holdsVertex(polylines, polyline, vertex)
            || polylines[std::size_t(polyline)].size() < 2)
            return;
        std::vector<Facetry::Vec3> &points = polylines[std::size_t(polyline)].data();
        Facetry::PolylineT<Facetry::Vec3> tail;
        tail.data().assign(points.begin() + vertex, points.end());
        points.erase(points.begin() + vertex + 1, points.end());
        polylines.push_back(tail);
        if (std::vector<int> *colors = shared->lineData.polylineColors) {
            const int color = polyline < int(colors->size()) ? (*colors)[std::size_t(polyline)] : 0;
            colors->push_back(color);
        }
        shared->selectedPoints.clear();
        shared->selectedPolylines.clear();
        split = true;
    }

    void undo() override
    {
        if (!split)
            return;
        Shared *shared = findShared<Node, Shared>(graph, graphUid);
        if (!shared || !shared->lineData.polylines)
            return;
        std::vector<Facetry::PolylineT<Facetry::Vec3>> &polylines = *shared->lineData.polylines;
        // The tail is the last polyline, after polyline i.
        if (polyline < 0 || polyline + 1 >= int(polylines.size()))
            return;
        split = false;
        if (std::vector<int> *colors = shared->lineData.polylineColors) {
            if (!colors->empty())
                colors->pop_back();
        }
        const std::vector<Facetry::Vec3> &tail = polylines.back().data();
        std::vector<Facetry::Vec3> &points = polylines[std::size_t(polyline)].data();
        if (!tail.empty())
            points.insert(points.end(), tail.begin() + 1, tail.end());
        polylines.pop_back();
        shared->selectedPoints.clear();
        shared->selectedPolylines.clear();
    }

private:
    int graphUid;
    LTNodes::NodeGraph *graph;
    int polyline;
    int vertex;
    // A split asks for no redraw.
    [[maybe_unused]] IToolCallback *callback;
    // The last redo split the polyline.
    bool split = false;
};

// "Selection": the node's selected polylines and points from before a selection gesture (given)
// and after it (read from the node's shared data when the command is made, so the tool makes it
// once it has changed the selection). Redo sets the lists after, undo those before, exactly
// (order included); both redraw. The pivot is not touched.
template<typename Node, typename Shared>
class SelectionCmd : public QUndoCommand
{
public:
    SelectionCmd(const QString &text, int graphUid, LTNodes::NodeGraph *graph,
        const std::vector<int> &polylinesBefore, const std::vector<LinePoint> &pointsBefore,
        IToolCallback *callback)
        : QUndoCommand(text)
        , graphUid(graphUid)
        , graph(graph)
        , polylinesBefore(polylinesBefore)
        , pointsBefore(pointsBefore)
        , callback(callback)
    {
        if (Shared *shared = findShared<Node, Shared>(graph, graphUid)) {
            polylinesAfter = shared->selectedPolylines;
            pointsAfter = shared->selectedPoints;
        }
    }

    void redo() override { apply(polylinesAfter, pointsAfter); }
    void undo() override { apply(polylinesBefore, pointsBefore); }

private:
    void apply(const std::vector<int> &polylines, const std::vector<LinePoint> &points)
    {
        Shared *shared = findShared<Node, Shared>(graph, graphUid);
        if (!shared)
            return;
        shared->selectedPolylines = polylines;
        shared->selectedPoints = points;
        redraw(callback);
    }

    int graphUid;
    LTNodes::NodeGraph *graph;
    std::vector<int> polylinesAfter;
    std::vector<LinePoint> pointsAfter;
    std::vector<int> polylinesBefore;
    std::vector<LinePoint> pointsBefore;
    IToolCallback *callback;
};

// A command made of sub-commands, which it owns: redo runs them first to last; undo from last to
// first (Reverse, the polyline editor's order) or first to last (Forward).
class CompositeCmd : public QUndoCommand
{
public:
    enum Order { Reverse = 0, Forward = 1 };

    CompositeCmd(const QString &text, Order order);
    ~CompositeCmd() override;

    CompositeCmd(const CompositeCmd &) = delete;
    CompositeCmd &operator=(const CompositeCmd &) = delete;

    // Appends command (null is ignored), which the composite deletes with itself.
    void addCmd(QUndoCommand *command);

    void redo() override;
    void undo() override;

private:
    std::vector<QUndoCommand *> commands;
    Order order;
};

} // namespace LineEditorCmds
} // namespace LTOVNodes
