#pragma once

// The plain data that the editing of control polylines shares between a line-based node, its
// drawer, its tools and their undo commands: the drawing and edit modes, the per-node editing
// state, a picked polyline point, the four references an editor works on, and the one way the
// editor's templates reach a node's editing state. The polyline editor of the line-based
// primitives builds on these types.

#include "FacetryPolyline.h"
#include "FacetryTypes.h"

#include <utility>
#include <vector>

namespace LTOVNodes {

// How the polylines of a node are shown; also the mode handed to the line drawer.
enum LineDrawingMode {
    // No line editing: the node's own result is shown.
    Normal = 0,
    // Lines are being edited.
    Edit = 1,
    // A line is being drawn; the current point is its loose end.
    Draw = 2
};

// What clicks do in the polyline editor: add points and lines, or nothing (only the selection and
// the handles work).
enum LineEditMode {
    AddPoints = 0,
    Select = 1
};

// The line editing state of one node, kept in the node's shared drawer data: the drawing mode and
// the point under the cursor (the end of the rubber band while drawing). A plain value.
struct LineEditShared
{
    LineDrawingMode drawingMode = Normal;
    Facetry::Vec3 currentPoint = Facetry::Vec3(0.0f, 0.0f, 0.0f);
};

// A polyline point as the editor sees it: its position, every (polyline index, point index) at
// exactly that position (where lines meet, the point belongs to all of them; empty: the point
// designates nothing) and the squared distance of the pick that found it (0 for a new point; the
// search along a pick ray sets 1000000 when it found nothing). Two points are equal when their
// positions are exactly equal; the references and the distance are not compared.
struct LinePoint
{
    Facetry::Vec3 position = Facetry::Vec3(0.0f, 0.0f, 0.0f);
    std::vector<std::pair<int, int>> vertices;
    float distance = 0.0f;

    bool operator==(const LinePoint &other) const { return position == other.position; }
    bool operator!=(const LinePoint &other) const { return !(*this == other); }
};

// The four references a polyline editor works on, all borrowed: the node's polylines, the
// selected polylines and the selected points (kept in the node's shared drawer data) and an
// optional flag per polyline (the node's; null when the node has none). The owner of the editor
// points them at its node's data.
struct LineEditData
{
    std::vector<Facetry::PolylineT<Facetry::Vec3>> *polylines = nullptr;
    std::vector<int> *selectedPolylines = nullptr;
    std::vector<LinePoint> *selectedPoints = nullptr;
    std::vector<int> *polylineColors = nullptr;
};

// How the editor's templates reach the line editing state of a node's shared drawer data: the
// member lineState by default (the shared records of the line-based primitives); a shared record
// that names it otherwise specialises this next to its definition.
template<typename Shared>
struct LineEditStateOf
{
    static LineEditShared &get(Shared &shared) { return shared.lineState; }
};

} // namespace LTOVNodes
