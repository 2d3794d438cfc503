/*
 * Renders a node's polylines through OpenGL's fixed-function calls, in list order: first the line
 * strip, then, while editing, that polyline's vertex markers. The rubber band and the selected
 * points follow after the loop, so with the depth test off they cover the lines and markers
 * beneath them. The selection and the colour list are separate vectors whose length and indices
 * may not match the polylines, so they are checked against the current lists on each call.
 */
#include "lton_linedrawer.h"

#include "FacetryPolyline.h"

#include <GL/gl.h>

#include <QtGlobal>

#include <algorithm>
#include <cstddef>

namespace LTOVNodes {

namespace {

void setColor(const VAZevir::Color &color)
{
    glColor4f(color.r, color.g, color.b, color.a);
}

void vertex(const Facetry::Vec3 &point)
{
    glVertex3f(point[0], point[1], point[2]);
}

// Whether one of the point's references names an existing vertex.
bool designatesVertex(
    const std::vector<Facetry::PolylineT<Facetry::Vec3>> &polylines, const LinePoint &point)
{
    // The signs are tested before the casts, since -1 as std::size_t would be a huge index. With
    // two polylines {2, 0} fails, and an empty reference list gives false.
    return std::any_of(
        point.vertices.begin(), point.vertices.end(), [&](const std::pair<int, int> &v) {
            return v.first >= 0 && v.first < int(polylines.size()) && v.second >= 0
                && v.second < int(polylines[std::size_t(v.first)].size());
        });
}

} // namespace

const VAZevir::Color LineDrawer::LINE_SELECTED(1.0f, 0.0f, 0.0f, 0.85f);
const VAZevir::Color LineDrawer::LINE_DEFAULT(0.5f, 1.0f, 0.0f, 0.85f);
const VAZevir::Color LineDrawer::ENDPOINT(1.0f, 1.0f, 1.0f, 1.0f);
const VAZevir::Color LineDrawer::POINT(0.0f, 1.0f, 1.0f, 1.0f);
const VAZevir::Color LineDrawer::LINE_ACTIVE(0.0f, 0.7f, 1.0f, 0.95f);
const VAZevir::Color LineDrawer::SELPOINT(1.0f, 0.0f, 0.0f, 1.0f);

LineDrawer::LineDrawer() = default;

LineDrawer::~LineDrawer() = default;

void LineDrawer::draw(
    const TransPathRef *ref, const Facetry::Vec3 &currentPoint, LineDrawingMode mode)
{
    drawPolys(ref, currentPoint, mode);
}

void LineDrawer::drawPolys(
    const TransPathRef *ref, const Facetry::Vec3 &currentPoint, LineDrawingMode mode) const
{
    Q_UNUSED(ref)
    const bool editing = mode != Normal;
    if (editing)
        glDisable(GL_DEPTH_TEST);
    glLineWidth(2.0f);
    glPointSize(5.0f);

    if (m_data.polylines) {
        std::vector<Facetry::PolylineT<Facetry::Vec3>> &polylines = *m_data.polylines;
        for (std::size_t i = 0; i < polylines.size(); ++i) {
            const std::vector<Facetry::Vec3> &points = polylines[i].data();
            const int index = int(i);
            const bool selected = m_data.selectedPolylines
                && std::find(m_data.selectedPolylines->begin(), m_data.selectedPolylines->end(),
                       index)
                    != m_data.selectedPolylines->end();
            if (selected) {
                setColor(LINE_SELECTED);
            } else {
                // Colour indices are one-based, so 0 can mean no palette colour; a colour list
                // shorter than the polylines also gives 0. With two palette entries, 2 picks
                // m_colors[1], while 3 falls back to LINE_DEFAULT.
                const int k = m_data.polylineColors && i < m_data.polylineColors->size()
                    ? (*m_data.polylineColors)[i]
                    : 0;
                if (k >= 1 && std::size_t(k - 1) < m_colors.size())
                    setColor(m_colors[std::size_t(k - 1)]);
                else
                    setColor(LINE_DEFAULT);
            }
            glBegin(GL_LINE_STRIP);
            for (const Facetry::Vec3 &point : points)
                vertex(point);
            glEnd();

            if (editing && !points.empty()) {
                glBegin(GL_POINTS);
                // OpenGL allows a colour change between glBegin and glEnd, so one batch holds both
                // kinds of marker.
                setColor(ENDPOINT);
                vertex(points.front());
                vertex(points.back());
                setColor(POINT);
                // Four vertices give j = 1 and 2; one or two give none. A single vertex is both
                // front and back, so its endpoint marker is drawn twice in the same place.
                for (std::size_t j = 1; j + 1 < points.size(); ++j)
                    vertex(points[j]);
                glEnd();
            }
        }

        // The size check comes before back(), which is undefined on an empty vector.
        if (mode == Draw && !polylines.empty() && polylines.back().size() > 0) {
            setColor(LINE_ACTIVE);
            glBegin(GL_LINES);
            vertex(polylines.back().data().back());
            vertex(currentPoint);
            glEnd();
        }

        if (editing && m_data.selectedPoints) {
            setColor(SELPOINT);
            glBegin(GL_POINTS);
            for (const LinePoint &point : *m_data.selectedPoints) {
                if (designatesVertex(polylines, point))
                    vertex(point.position);
            }
            glEnd();
        }
    }

    glEnable(GL_DEPTH_TEST);
}

} // namespace LTOVNodes
