// Snapping of dragged points for tools and handle elements: to the grid, to the boxes of other
// objects (through the tracer) and to the snap points a tool registered. The operations follow the
// snap flags of the settings but not the master switch "snapEnable": the caller decides whether
// to snap at all.

#include "ovcore.h"

#include "itracer.h"

#include <cmath>

namespace {

// A coordinate within this distance of a grid line lies on it.
constexpr float OnGridLine = 0.001f;
// snapped entries above this value mark a snapped axis.
constexpr float NotSnapped = -1000.0f;

// Whether the coordinate lies on a grid line. A correction computed in floats may end a hair
// short of the line it aimed at (0.99999994 for 1), so a rest within the tolerance of a whole
// step counts as well.
bool onGridLine(float coordinate, float step)
{
    const float rest = std::fabs(std::fmod(coordinate, step));
    return rest < OnGridLine || rest > step - OnGridLine;
}

} // namespace

VAZevir::Point OVCore::snapPoint(const VAZevir::Point &base, const VAZevir::Vector &delta,
    const float *steps, float *snapped, LTOVNodes::TransformPath **paths,
    const QList<LTOVNodes::OVNodeGraph *> *excluded) const
{
    VAZevir::Point result = base + delta;
    if (!steps)
        return result;
    // A caller without a record of its own still gets the snapping; the marks are dropped.
    float scratch[3] = {NotSnapped, NotSnapped, NotSnapped};
    if (!snapped)
        snapped = scratch;

    if (m_snapFlags.testFlag(LTOVNodes::SnapToGrid)) {
        for (int axis = 0; axis < 3; ++axis) {
            const float step = steps[axis];
            if (!(step > 0.0f))
                continue;
            const float rest = std::fmod(result[axis], step); // sign of the coordinate
            const float size = std::fabs(rest);
            bool snap = false;
            float offset = 0.0f;
            if (std::fabs(delta[axis]) < 0.001f) {
                // An axis that does not move only counts as snapped where it already is.
                snap = size < OnGridLine;
            } else if (size < step * 0.25f) {
                snap = true;
                offset = rest; // back to the grid line toward zero
            } else if (size > step * 0.75f) {
                snap = true;
                offset = rest + (result[axis] < 0.0f ? step : -step); // on to the next line
            }
            if (snap) {
                result[axis] -= offset;
                snapped[axis] = result[axis];
            }
        }
    }

    const float maxDist = m_snapValues.snapMaxDist;
    if (m_tracer
        && (m_snapFlags.testFlag(LTOVNodes::SnapToCorners)
            || m_snapFlags.testFlag(LTOVNodes::SnapToCenters))) {
        LTOVNodes::TransformPath *scratchPaths[3] = {nullptr, nullptr, nullptr};
        result = m_tracer->snapToObjects(base, result, delta, m_snapFlags, steps, maxDist, snapped,
            paths ? paths : scratchPaths, excluded);
    }

    if (m_snapFlags.testFlag(LTOVNodes::SnapToPoints) && !m_snapPoints.isEmpty()) {
        const VAZevir::Point unsnapped = base + delta;
        const float maxDist2 = maxDist * maxDist;
        for (int axis = 0; axis < 3; ++axis) {
            float best
                = snapped[axis] > NotSnapped ? std::fabs(unsnapped[axis] - result[axis]) : 1000.0f;
            float bestDist2 = 1000000.0f;
            for (const VAZevir::Point &point : m_snapPoints) {
                const float distance = std::fabs(unsnapped[axis] - point[axis]);
                if (!(distance < steps[axis] * 0.25f) || !(best > distance * 0.998f))
                    continue;
                const float dist2 = unsnapped.distTo2(point);
                if (!(dist2 < maxDist2))
                    continue;
                if (maxDist > distance * 1.002f || bestDist2 > dist2 * 1.004f) {
                    best = distance;
                    bestDist2 = dist2;
                    snapped[axis] = point[axis];
                    result[axis] = point[axis];
                }
            }
        }
    }
    return result;
}

VAZevir::Point OVCore::snapPointAlongDelta(const VAZevir::Point &base, const VAZevir::Vector &delta,
    const float *steps, float *snapped, LTOVNodes::TransformPath **paths,
    const QList<LTOVNodes::OVNodeGraph *> *excluded) const
{
    VAZevir::Point result = base + delta;
    if (!steps)
        return result;
    float scratch[3] = {NotSnapped, NotSnapped, NotSnapped};
    if (!snapped)
        snapped = scratch;
    LTOVNodes::TransformPath *scratchPaths[3] = {nullptr, nullptr, nullptr};
    if (!paths)
        paths = scratchPaths;

    // The result stays on base + (1 + correction) * delta; a correction this large means none.
    float correction = 1000000.0f;
    const bool toGrid = m_snapFlags.testFlag(LTOVNodes::SnapToGrid);

    if (toGrid) {
        for (int axis = 0; axis < 3; ++axis) {
            const float step = steps[axis];
            if (!(step > 0.0f) || std::fabs(delta[axis]) < 0.001f)
                continue;
            const float rest = std::fmod(result[axis], step);
            const float nextLine = rest < 0.0f ? -step : step;
            const float back = -rest / delta[axis];
            const float onward = (nextLine - rest) / delta[axis];
            if (std::fabs(back) < std::fabs(correction))
                correction = back;
            if (std::fabs(onward) < std::fabs(correction))
                correction = onward;
        }
        const float largestStep = std::fmax(steps[0], std::fmax(steps[1], steps[2]));
        // Only a correction that moves the point less than a quarter of the largest step.
        if (largestStep > std::fabs(correction) * delta.magnitude() * 4.0f) {
            result += delta * correction;
            for (int axis = 0; axis < 3; ++axis) {
                if (steps[axis] > 0.0f && onGridLine(result[axis], steps[axis]))
                    snapped[axis] = result[axis];
            }
        }
    }

    if (m_tracer
        && (m_snapFlags.testFlag(LTOVNodes::SnapToCorners)
            || m_snapFlags.testFlag(LTOVNodes::SnapToCenters))) {
        const float before = correction;
        m_tracer->snapToObjectsAlongDelta(base, correction, delta, m_snapFlags, steps,
            m_snapValues.snapMaxDist, snapped, paths, excluded);
        if (correction < before) {
            result = base + delta * (correction + 1.0f);
            if (toGrid) {
                for (int axis = 0; axis < 3; ++axis) {
                    if (steps[axis] > 0.0f && !paths[axis] && onGridLine(result[axis], steps[axis]))
                        snapped[axis] = result[axis];
                }
            }
        }
    }
    return result;
}

void OVCore::setSnapPoints(const QList<VAZevir::Point> &points)
{
    m_snapPoints = points;
}
