#pragma once

// The viewport drawing of a line-based node's control polylines: the lines, and while the node is
// being edited its vertex markers, the selected points and the rubber band to the cursor.

#include "lton_lineeditdata.h"

#include "ltu_color.h"

#include "FacetryTypes.h"

#include <vector>

namespace LTOVNodes {

struct TransPathRef;

// Draws the polylines of one node with immediate-mode OpenGL in object coordinates (the node
// graph drawer has multiplied the path's transform into the model-view matrix already). The node's
// drawer owns one, fills data() once with the references of the node's shared drawer data and,
// when it colours its polylines, colors() with the palette; the drawer owns neither the referenced
// lists nor anything else. It keeps no state between frames. Polyline indices and point
// references of the selection that no longer name an existing polyline or vertex draw nothing.
// Interface thread, inside the view's OpenGL context.
class LineDrawer
{
public:
    // A selected polyline, in every mode (over its palette colour).
    static const VAZevir::Color LINE_SELECTED;
    // An unselected polyline without a palette colour.
    static const VAZevir::Color LINE_DEFAULT;
    // The markers of the first and the last vertex.
    static const VAZevir::Color ENDPOINT;
    // The markers of the inner vertices.
    static const VAZevir::Color POINT;
    // The rubber band from the last vertex to the current point.
    static const VAZevir::Color LINE_ACTIVE;
    // The selected points.
    static const VAZevir::Color SELPOINT;

    // Empty data (null references) and an empty palette.
    LineDrawer();

    // Runs drawPolys.
    virtual void draw(
        const TransPathRef *ref, const Facetry::Vec3 &currentPoint, LineDrawingMode mode);
    virtual ~LineDrawer();

    LineEditData *data() { return &m_data; }
    std::vector<VAZevir::Color> *colors() { return &m_colors; }

    // Normal: the lines alone, depth-tested. Edit: lines, vertex markers and selected points over
    // everything. Draw: as Edit, plus the rubber band from the last vertex of the last polyline to
    // currentPoint. A polyline with colour index k >= 1 (and a palette entry k - 1) is drawn in
    // that entry. The depth test is on after every call. ref is not used.
    void drawPolys(
        const TransPathRef *ref, const Facetry::Vec3 &currentPoint, LineDrawingMode mode) const;

    // What the drawers of nodes that keep control polylines beside their mesh (extrusion, lathe,
    // path) share. attach points the shared record's line data at the node's polylines and at the
    // record's selection, without a palette, shows the mesh (mode Normal) and hands the data to
    // this drawer. drawWith draws the lines in the record's mode and then, while that mode is
    // Normal, the mesh through drawMesh.
    template<typename Shared>
    void attach(Shared &shared, std::vector<Facetry::PolylineT<Facetry::Vec3>> *polylines)
    {
        shared.lineState.drawingMode = Normal;
        shared.lineData.polylines = polylines;
        shared.lineData.selectedPolylines = &shared.selectedPolylines;
        shared.lineData.selectedPoints = &shared.selectedPoints;
        shared.lineData.polylineColors = nullptr;
        m_data = shared.lineData;
    }
    template<typename Shared, typename DrawMesh>
    void drawWith(const Shared &shared, const TransPathRef *ref, DrawMesh &&drawMesh)
    {
        const LineEditShared state = shared.lineState;
        draw(ref, state.currentPoint, state.drawingMode);
        if (state.drawingMode == Normal)
            drawMesh();
    }

private:
    LineEditData m_data;
    std::vector<VAZevir::Color> m_colors;
};

} // namespace LTOVNodes
