// Rectangle and lasso selection: the region is offered to the subscribers (a common subscriber
// that takes its first call receives the whole outline; select subscribers get the region as a
// point array); when nobody takes it, the core selects the scene objects that one ray per pixel
// of the region hits.

#include "ovcore.h"

#include "ltf_ngobject.h"
#include "ltf_sceneview.h"

#include "itracer.h"
#include "tracerecords.h"

#include "lton_graphutils.h"
#include "lton_transformpath.h"

#include <QMutexLocker>
#include <QSet>
#include <QVector>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using LTOVNodes::SelectEvent;

// Modifier code of a region event for the common subscribers: 1 adding, 3 removing, else 0.
int regionModifiers(SelectEvent event)
{
    switch (event) {
    case LTOVNodes::SelectAreaWindowAdd:
    case LTOVNodes::SelectAreaCrossingAdd:
        return 1;
    case LTOVNodes::SelectAreaWindowSubtract:
    case LTOVNodes::SelectAreaCrossingSubtract:
        return 3;
    default:
        return 0;
    }
}

// The common event of a region: partly enclosed elements count for the crossing kinds.
LTOVNodes::CommonEvent regionCommonEvent(SelectEvent event)
{
    switch (event) {
    case LTOVNodes::SelectAreaCrossing:
    case LTOVNodes::SelectAreaCrossingAdd:
    case LTOVNodes::SelectAreaCrossingSubtract:
        return LTOVNodes::AreaCrossing;
    default:
        return LTOVNodes::AreaWindow;
    }
}

bool isReplacing(SelectEvent event)
{
    return event == LTOVNodes::SelectAreaWindow || event == LTOVNodes::SelectAreaCrossing;
}

bool isRemoving(SelectEvent event)
{
    return event == LTOVNodes::SelectAreaWindowSubtract
        || event == LTOVNodes::SelectAreaCrossingSubtract;
}

// Marks the cells of the segment from a to b with 1 (the outline). The longer axis advances one
// pixel per step and the other follows rounded; cells that fall outside the box are skipped.
void drawOutlineSegment(
    char *map, int w, int h, const QPoint &topLeft, const QPoint &a, const QPoint &b)
{
    const int dx = b.x() - a.x();
    const int dy = b.y() - a.y();
    const int adx = std::abs(dx);
    const int ady = std::abs(dy);
    auto mark = [&](int x, int y) {
        const int col = x - topLeft.x();
        const int row = y - topLeft.y();
        if (col < 0 || col >= w || row < 0 || row >= h)
            return;
        map[std::size_t(row) * std::size_t(w) + std::size_t(col)] = 1;
    };
    if (adx < ady) {
        for (int i = 0; i <= ady; ++i) {
            const int y = dy > 0 ? a.y() + i : a.y() - i;
            const int offset = int(std::trunc(double(i) * adx / ady + 0.5));
            mark(dx >= 1 ? a.x() + offset : a.x() - offset, y);
        }
    } else {
        for (int i = 0; i <= adx; ++i) {
            const int x = dx > 0 ? a.x() + i : a.x() - i;
            // A segment of zero length marks its one pixel.
            const int offset = adx == 0 ? 0 : int(std::trunc(double(i) * ady / adx + 0.5));
            mark(x, dy >= 1 ? a.y() + offset : a.y() - offset);
        }
    }
}

// The region points as subscriber sees them: in its object space when its control state holds a
// transform that is not the identity. The last point, the end marker, stays as it is.
QVector<VAZevir::Point> pointsFor(
    LTOVNodes::IEventSubscriber *subscriber, const QVector<VAZevir::Point> &points)
{
    const LTOVNodes::SrmControlState *state = subscriber->srmControlState();
    if (!state || !state->transform || state->transform->identity())
        return points;
    QVector<VAZevir::Point> converted = points;
    for (int i = 0; i + 1 < converted.size(); ++i)
        state->transform->toObject(converted[i]);
    return converted;
}

// The marker that closes a region's point array.
const VAZevir::Point regionEndMarker(1000000.0f, 1000000.0f, 1000000.0f);

} // namespace

char *OVCore::calcLassoMap(
    const QList<QPoint> &points, const QPoint &topLeft, const QPoint &bottomRight, int &w, int &h)
{
    w = bottomRight.x() - topLeft.x() + 1;
    h = bottomRight.y() - topLeft.y() + 1;
    if (w <= 0 || h <= 0) {
        w = 0;
        h = 0;
        return nullptr;
    }
    const std::size_t count = std::size_t(w) * std::size_t(h);
    char *map = new char[count]();
    auto at = [&](int row, int col) -> char & {
        return map[std::size_t(row) * std::size_t(w) + std::size_t(col)];
    };

    // The outline, closed from the last vertex back to the first.
    for (int k = 0; k < points.size(); ++k) {
        const QPoint &a = points.at(k == 0 ? points.size() - 1 : k - 1);
        drawOutlineSegment(map, w, h, topLeft, a, points.at(k));
    }

    // Outside by rows: from each end up to the first cell that is not 0.
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w && at(row, col) == 0; ++col)
            at(row, col) = 2;
        for (int col = w - 1; col >= 0 && at(row, col) == 0; --col)
            at(row, col) = 2;
    }

    // Outside by columns: from each end up to the first outline cell.
    for (int col = 0; col < w; ++col) {
        for (int row = 0; row < h && at(row, col) != 1; ++row)
            at(row, col) = 2;
        for (int row = h - 1; row >= 0 && at(row, col) != 1; --row)
            at(row, col) = 2;
    }

    // The concavities that the straight scans cannot see: every 0 region that touches an outside
    // cell is outside too. The fill keeps its own stack, since a region can be as large as the
    // view.
    std::vector<std::size_t> stack;
    for (int row = 1; row < h - 1; ++row) {
        for (int col = 1; col < w - 1; ++col) {
            if (at(row, col) != 0)
                continue;
            if (at(row - 1, col) != 2 && at(row + 1, col) != 2 && at(row, col - 1) != 2
                && at(row, col + 1) != 2)
                continue;
            at(row, col) = 2;
            stack.push_back(std::size_t(row) * std::size_t(w) + std::size_t(col));
            while (!stack.empty()) {
                const std::size_t cell = stack.back();
                stack.pop_back();
                const int r = int(cell / std::size_t(w));
                const int c = int(cell % std::size_t(w));
                const int neighbours[4][2] = {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}};
                for (const auto &n : neighbours) {
                    if (n[0] < 0 || n[0] >= h || n[1] < 0 || n[1] >= w || at(n[0], n[1]) != 0)
                        continue;
                    at(n[0], n[1]) = 2;
                    stack.push_back(std::size_t(n[0]) * std::size_t(w) + std::size_t(n[1]));
                }
            }
        }
    }
    return map;
}

void OVCore::areaSelect(const VAZevir::Ray *corners, LTOVNodes::SelectEvent event, int nx, int ny,
    bool cameraView, const char *mask)
{
    if (!corners || nx <= 0 || ny <= 0 || !m_tracer)
        return;
    // A region one pixel wide (or high) samples its single column (or row).
    const float du = nx > 1 ? 1.0f / float(nx - 1) : 0.0f;
    const float dv = ny > 1 ? 1.0f / float(ny - 1) : 0.0f;
    const QFlags<LTOVNodes::VisibilityFlags> flags(LTOVNodes::VisibleInSceneViews);

    // Distinct hit paths in first-hit order; the object walk below is per path, not per ray.
    QList<const LTOVNodes::TransformPath *> paths;
    QSet<const LTOVNodes::TransformPath *> seen;
    for (int i = 0; i < ny; ++i) {
        const float v = float(i) * dv;
        for (int j = 0; j < nx; ++j) {
            if (mask && mask[std::size_t(nx) * std::size_t(i) + std::size_t(j)] == 2)
                continue;
            const float u = float(j) * du;
            const float w0 = (1.0f - u) * (1.0f - v);
            const float w1 = (1.0f - u) * v;
            const float w2 = u * v;
            const float w3 = u * (1.0f - v);
            const VAZevir::Point origin = corners[0].origin * w0 + corners[1].origin * w1
                + corners[2].origin * w2 + corners[3].origin * w3;
            const VAZevir::Vector direction = corners[0].direction * w0 + corners[1].direction * w1
                + corners[2].direction * w2 + corners[3].direction * w3;
            LTTracer::HitRecord hit;
            hit.queryTag = cameraView ? LTTracer::HitRecord::InterfacePickTag : 0;
            if (!m_tracer->findClosestObject(VAZevir::Ray(origin, direction), hit, flags, 0.5f))
                continue;
            if (hit.path && !seen.contains(hit.path)) {
                seen.insert(hit.path);
                paths.append(hit.path);
            }
        }
    }

    m_lastClickSignature = 0;
    m_lastClickLevel = 0;

    QList<LTNGObject *> list;
    if (!isReplacing(event))
        list = selectedObjects();
    for (const LTOVNodes::TransformPath *path : paths) {
        LTNGObject *object = pathObject(path, nullptr);
        if (!object)
            continue;
        if (LTOVNodes::GraphUtils::isCamera(object->nodeGraph()))
            continue;
        if (isRemoving(event))
            list.removeAll(object);
        else if (!list.contains(object))
            list.append(object);
    }
    if (list.isEmpty())
        setSelectedObject(nullptr);
    else
        setSelectedObjects(list);
}

bool OVCore::offerRegion(const QList<VAZevir::Ray> &rays, const QList<QPoint> &positions,
    const QVector<VAZevir::Point> &selectPoints, ISceneView *view, LTOVNodes::SelectEvent event)
{
    if (m_subscribers.isEmpty() || rays.isEmpty() || rays.size() != positions.size())
        return false;
    LTOVNodes::OglContext *ogl = view ? view->oglContext() : nullptr;
    const LTOVNodes::CommonEvent code = regionCommonEvent(event);
    LTOVNodes::EventContext context;
    context.modifiers = regionModifiers(event);
    auto listed = [this](LTOVNodes::IEventSubscriber *subscriber) {
        for (const SubscriberRecord &record : qAsConst(m_subscribers)) {
            if (record.subscriber == subscriber)
                return true;
        }
        return false;
    };

    // The region query: the first common subscriber that takes the first vertex receives the
    // others and the closing call, whatever it answers to them.
    LTOVNodes::IEventSubscriber *taker = nullptr;
    context.ray = rays.at(0);
    context.position = positions.at(0);
    context.detail = 0;
    offerEvent(LTOVNodes::IEventDispatcher::CommonEvents, true,
        [&](LTOVNodes::IEventSubscriber *subscriber) {
            if (!subscriber->commonEvent(code, context, ogl))
                return false;
            taker = subscriber;
            return true;
        });
    if (taker) {
        // A subscriber that unsubscribed meanwhile is not called again.
        for (int vertex = 1; vertex < rays.size() && listed(taker); ++vertex) {
            context.ray = rays.at(vertex);
            context.position = positions.at(vertex);
            context.detail = vertex;
            taker->commonEvent(code, context, ogl);
        }
        if (listed(taker)) {
            context.detail = -1;
            taker->commonEvent(code, context, ogl);
        }
        return true;
    }

    // The select subscribers, until one consumes the region.
    m_currentOglContext = ogl;
    const QFlags<LTOVNodes::IEventSubscriber::ViewFlag> flags = selectViewFlags(view);
    const bool consumed = offerEvent(LTOVNodes::IEventDispatcher::SelectEvents, true,
        [&](LTOVNodes::IEventSubscriber *subscriber) {
            const QVector<VAZevir::Point> points = pointsFor(subscriber, selectPoints);
            return subscriber->selectEvent(event, points.constData(), flags);
        });
    if (consumed && view)
        view->updateGL();
    return consumed;
}

void OVCore::rectangleSelect(const VAZevir::Ray *corners, const QPoint &start, const QPoint &end,
    ISceneView *view, LTOVNodes::SelectEvent event)
{
    if (!corners)
        return;
    QMutexLocker locker(&m_coreMutex);
    DispatchScope scope(*this);
    refreshForPicking();
    if (!m_subscribers.isEmpty()) {
        const QList<VAZevir::Ray> rays = {corners[0], corners[1], corners[2], corners[3]};
        const QList<QPoint> positions
            = {start, QPoint(start.x(), end.y()), end, QPoint(end.x(), start.y())};
        QVector<VAZevir::Point> points;
        points.reserve(7);
        if (view)
            points.append(view->viewPos());
        else
            points.append(VAZevir::Point(0.0f, 0.0f, 0.0f));
        for (int i = 0; i < 4; ++i)
            points.append(corners[i].origin);
        points.append(
            points.first() + (view ? view->viewDir() : VAZevir::Vector(0.0f, 0.0f, 0.0f)));
        points.append(regionEndMarker);
        if (offerRegion(rays, positions, points, view, event))
            return;
    }
    const int nx = std::abs(start.x() - end.x()) + 1;
    const int ny = std::abs(start.y() - end.y()) + 1;
    areaSelect(corners, event, nx, ny, view && view->viewType() == 7, nullptr);
}

void OVCore::lassoSelect(const QList<VAZevir::Ray> &rays, const VAZevir::Ray *box,
    const QList<QPoint> &points, const QPoint &start, const QPoint &end, ISceneView *view,
    LTOVNodes::SelectEvent event)
{
    if (!box)
        return;
    QMutexLocker locker(&m_coreMutex);
    DispatchScope scope(*this);
    refreshForPicking();
    if (!m_subscribers.isEmpty()) {
        QVector<VAZevir::Point> selectPoints;
        selectPoints.reserve(rays.size() + 3);
        selectPoints.append(view ? view->viewPos() : VAZevir::Point(0.0f, 0.0f, 0.0f));
        for (const VAZevir::Ray &ray : rays)
            selectPoints.append(ray.origin);
        selectPoints.append(
            selectPoints.first() + (view ? view->viewDir() : VAZevir::Vector(0.0f, 0.0f, 0.0f)));
        selectPoints.append(regionEndMarker);
        if (offerRegion(rays, points, selectPoints, view, event))
            return;
    }
    int w = 0;
    int h = 0;
    std::unique_ptr<char[]> map(calcLassoMap(points, start, end, w, h));
    if (!map)
        return;
    areaSelect(box, event, w, h, view && view->viewType() == 7, map.get());
}
