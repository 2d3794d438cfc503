// Snapping dragged points to the bounding boxes of nearby objects: their corners and centres,
// or, in align mode, their face and centre planes axis by axis.

#include "basetracer.h"

#include "lton_nodegraph.h"
#include "lton_transformpath.h"

#include <QtMath>

#include <cmath>

namespace LTTracer {

using LTOVNodes::TransformPath;

namespace {

const float Unset = -1000.0f;
// A candidate is looked at when the best so far exceeds this share of its distance...
const float EntryMargin = 0.998f;
const float PointEntryMargin = 0.996f;
// ...and replaces the best when the best exceeds it by these factors.
const float ReplaceMargin = 1.002f;
const float PointReplaceMargin = 1.004f;
const float SpaceReplaceMargin = 1.004f;
const float NoSnap = 1000.0f;
const float NoSnapSquared = 1000000.0f;
const float MinimumMotion = 0.001f;
const float OnLineTolerance = 0.001f;

// A target plane of one axis: a face of the box or its centre plane.
struct Plane
{
    float coordinate;
    bool centre;
};

// The planes of a box on axis i that the flags ask for: min and max faces, then the centre.
int boxPlanes(const BvhBox &box, int i, bool corners, bool centres, Plane (&planes)[3])
{
    int n = 0;
    if (corners) {
        planes[n++] = {box.min[i], false};
        planes[n++] = {box.max[i], false};
    }
    if (centres)
        planes[n++] = {box.center[i], true};
    return n;
}

// The proximity of a plane target to q: for the centre plane the squared distance to the box's
// centre, for a face the squared distance to the nearest point of that face of the box.
float planeProximity(const VAZevir::Point &q, const BvhBox &box, int axis, const Plane &plane)
{
    if (plane.centre)
        return q.distTo2(box.center);
    float sum = 0.0f;
    for (int a = 0; a < 3; ++a) {
        const float nearest = a == axis ? plane.coordinate : qBound(box.min[a], q[a], box.max[a]);
        const float d = q[a] - nearest;
        sum += d * d;
    }
    return sum;
}

// The point targets of a box: its centre (with centres), then its eight corners (with corners),
// corner k taking the minimum on x when bit 2 is set, on y with bit 1, on z with bit 0.
int boxPoints(const BvhBox &box, bool corners, bool centres, VAZevir::Point (&points)[9])
{
    int n = 0;
    if (centres)
        points[n++] = box.center;
    if (corners) {
        for (int k = 0; k < 8; ++k) {
            points[n++] = VAZevir::Point((k & 4) ? box.min.x() : box.max.x(),
                (k & 2) ? box.min.y() : box.max.y(), (k & 1) ? box.min.z() : box.max.z());
        }
    }
    return n;
}

// A drag never waits for a render: the lock is taken for writing when free, else for reading, and
// the structures are then used as they are. False when neither is free.
bool tryLockForSnap(QReadWriteLock &lock, bool &exclusive)
{
    exclusive = lock.tryLockForWrite();
    return exclusive || lock.tryLockForRead();
}

TransformPath *targetPath(const BvhBox &box)
{
    // The caller receives the graph's own paths, which it may mark.
    return const_cast<TransformPath *>(box.path);
}

} // namespace

VAZevir::Point BaseTracer::snapToObjects(const VAZevir::Point &p0, const VAZevir::Point &p1,
    const VAZevir::Vector &delta, QFlags<LTOVNodes::SnapFlag> flags, const float *steps,
    float radius, float *snapped, LTOVNodes::TransformPath **paths,
    const QList<LTOVNodes::OVNodeGraph *> *ignore) const
{
    bool exclusive = false;
    if (!tryLockForSnap(m_sceneLock, exclusive))
        return p1;
    VAZevir::Point result = p1;
    if (!m_graph) {
        m_sceneLock.unlock();
        return result;
    }

    const VAZevir::Point q = p0 + delta;
    QVector<const BvhBox *> boxes;
    findBoxesWithLockHeld(q, radius, boxes, ignore, exclusive);
    const float radius2 = radius * radius;
    const bool corners = flags.testFlag(LTOVNodes::SnapToCorners);
    const bool centres = flags.testFlag(LTOVNodes::SnapToCenters);

    if (flags.testFlag(LTOVNodes::SnapAlign)) {
        for (int i = 0; i < 3; ++i) {
            if (!(steps[i] > 0.0f))
                continue;
            const float tolerance = 0.25f * steps[i];
            float best = snapped[i] > Unset ? std::fabs(q[i] - p1[i]) : NoSnap;
            float bestSq = NoSnapSquared;
            for (int b = boxes.size() - 1; b >= 0; --b) {
                const BvhBox &box = *boxes.at(b);
                Plane planes[3];
                const int planeCount = boxPlanes(box, i, corners, centres, planes);
                for (int k = 0; k < planeCount; ++k) {
                    const float d = std::fabs(q[i] - planes[k].coordinate);
                    if (!(d < tolerance && best > EntryMargin * d))
                        continue;
                    const float m = planeProximity(q, box, i, planes[k]);
                    if (m < radius2
                        && (best > ReplaceMargin * d || bestSq > SpaceReplaceMargin * m)) {
                        best = d;
                        bestSq = m;
                        snapped[i] = planes[k].coordinate;
                        result[i] = planes[k].coordinate;
                        paths[i] = targetPath(box);
                    }
                }
            }
        }
    } else {
        float best[3];
        for (int a = 0; a < 3; ++a)
            best[a] = snapped[a] > Unset ? std::fabs(q[a] - p1[a]) : NoSnap;
        float bestSq = NoSnapSquared;
        for (int b = boxes.size() - 1; b >= 0; --b) {
            const BvhBox &box = *boxes.at(b);
            VAZevir::Point points[9];
            const int pointCount = boxPoints(box, corners, centres, points);
            for (int k = 0; k < pointCount; ++k) {
                const VAZevir::Point &c = points[k];
                bool captured = true;
                float bestSum = 0.0f;
                float sum = 0.0f;
                for (int a = 0; a < 3; ++a) {
                    if (!(steps[a] > 0.0f))
                        continue;
                    const float d = std::fabs(q[a] - c[a]);
                    captured = captured && d < 0.25f * steps[a];
                    bestSum += best[a] * best[a];
                    sum += d * d;
                }
                if (!captured || !(bestSum > PointEntryMargin * sum))
                    continue;
                const float m = q.distTo2(c);
                if (m < radius2
                    && (bestSum > PointReplaceMargin * sum || bestSq > SpaceReplaceMargin * m)) {
                    for (int a = 0; a < 3; ++a) {
                        if (!(steps[a] > 0.0f))
                            continue;
                        best[a] = std::fabs(q[a] - c[a]);
                        snapped[a] = c[a];
                        result[a] = c[a];
                        paths[a] = targetPath(box);
                    }
                    bestSq = sum;
                }
            }
        }
    }
    m_sceneLock.unlock();
    return result;
}

void BaseTracer::snapToObjectsAlongDelta(const VAZevir::Point &p0, float &t,
    const VAZevir::Vector &delta, QFlags<LTOVNodes::SnapFlag> flags, const float *steps,
    float radius, float *snapped, LTOVNodes::TransformPath **paths,
    const QList<LTOVNodes::OVNodeGraph *> *ignore) const
{
    bool exclusive = false;
    if (!tryLockForSnap(m_sceneLock, exclusive))
        return;
    if (!m_graph) {
        m_sceneLock.unlock();
        return;
    }

    const VAZevir::Point q = p0 + delta;
    QVector<const BvhBox *> boxes;
    findBoxesWithLockHeld(q, radius, boxes, ignore, exclusive);
    const float radius2 = radius * radius;
    const bool corners = flags.testFlag(LTOVNodes::SnapToCorners);
    const bool centres = flags.testFlag(LTOVNodes::SnapToCenters);
    const float largestStep = qMax(steps[0], qMax(steps[1], steps[2]));
    const float length = delta.magnitude();
    float bestSq = NoSnapSquared;

    if (flags.testFlag(LTOVNodes::SnapAlign)) {
        for (int i = 0; i < 3; ++i) {
            if (!(steps[i] > 0.0f) || !(std::fabs(delta[i]) >= MinimumMotion))
                continue;
            // delta has a length here: one of its components is not below the minimum motion.
            const float tolerance = 0.25f * largestStep / length;
            const int j = (i + 1) % 3;
            const int k = (i + 2) % 3;
            for (int b = boxes.size() - 1; b >= 0; --b) {
                const BvhBox &box = *boxes.at(b);
                Plane planes[3];
                const int planeCount = boxPlanes(box, i, corners, centres, planes);
                for (int n = 0; n < planeCount; ++n) {
                    const float s = (planes[n].coordinate - q[i]) / delta[i];
                    if (!(std::fabs(s) < tolerance && std::fabs(t) > EntryMargin * std::fabs(s)))
                        continue;
                    const float m = planeProximity(q, box, i, planes[n]);
                    if (m < radius2
                        && (std::fabs(t) > ReplaceMargin * std::fabs(s)
                            || bestSq > SpaceReplaceMargin * m)) {
                        t = s;
                        bestSq = m;
                        snapped[i] = planes[n].coordinate;
                        paths[i] = targetPath(box);
                        // Moving along delta carries the other axes off any earlier snap.
                        snapped[j] = snapped[k] = Unset;
                        paths[j] = paths[k] = nullptr;
                    }
                }
            }
        }
    } else {
        VAZevir::Vector stepped = delta;
        VAZevir::Point p0Stepped = p0;
        VAZevir::Point qStepped = q;
        for (int a = 0; a < 3; ++a) {
            if (!(steps[a] > 0.0f)) {
                stepped[a] = 0.0f;
                p0Stepped[a] = 0.0f;
                qStepped[a] = 0.0f;
            }
        }
        const float steppedLength = stepped.magnitude();
        // Without motion on the stepped axes no correction reaches a target.
        if (steppedLength > 0.0f) {
            const float tolerance = 0.25f * largestStep / length;
            const VAZevir::Line line(p0Stepped, qStepped);
            for (int b = boxes.size() - 1; b >= 0; --b) {
                const BvhBox &box = *boxes.at(b);
                VAZevir::Point points[9];
                const int pointCount = boxPoints(box, corners, centres, points);
                for (int n = 0; n < pointCount; ++n) {
                    const VAZevir::Point &c = points[n];
                    VAZevir::Point cStepped = c;
                    for (int a = 0; a < 3; ++a) {
                        if (!(steps[a] > 0.0f))
                            cStepped[a] = 0.0f;
                    }
                    if (VAZevir::distPointToLine(cStepped, line) > OnLineTolerance)
                        continue;
                    const VAZevir::Vector along(p0Stepped, cStepped);
                    float e = along.magnitude();
                    if (!(VAZevir::dotProduct(along, stepped) > 0.0f))
                        e = -e;
                    const float s = e / steppedLength - 1.0f;
                    if (!(std::fabs(s) < tolerance && std::fabs(t) > EntryMargin * std::fabs(s)))
                        continue;
                    const float m = q.distTo2(c);
                    if (m < radius2
                        && (std::fabs(t) > ReplaceMargin * std::fabs(s)
                            || bestSq > SpaceReplaceMargin * m)) {
                        t = s;
                        bestSq = m;
                        for (int a = 0; a < 3; ++a) {
                            const bool isStepped = steps[a] > 0.0f;
                            snapped[a] = isStepped ? c[a] : Unset;
                            paths[a] = isStepped ? targetPath(box) : nullptr;
                        }
                    }
                }
            }
        }
    }
    m_sceneLock.unlock();
}

} // namespace LTTracer
