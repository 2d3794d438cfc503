#include "lton_transformpath.h"

#include "lton_geometricnode.h"
#include "lton_nodegraph.h"

#include "ltn_terminal.h"
#include "ltu_processors.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <QRunnable>
#include <QSemaphore>
#include <QSet>
#include <QThreadPool>

#include <algorithm>
#include <utility>
#include <vector>

namespace LTOVNodes {

namespace {

// The flags a path keeps when it cannot be rendered (no shape, no material provider) or when it
// places a camera: active, seen in scene views, unlocked, emits light.
const unsigned UnrenderedPathFlags
    = VisibilityActive | VisibleInSceneViews | VisibilityUnlocked | EmitsLight;

const int BinCount = 64;

// A copy of matrix whose translation is cleared on the axes flagged in axes (bit j for axis j).
VAZevir::TransformMatrix withoutTranslation(const VAZevir::TransformMatrix &matrix, unsigned axes)
{
    VAZevir::TransformMatrix result = matrix;
    for (int j = 0; j < 3; ++j) {
        if (axes & (1u << j))
            result.values[j][3] = 0.0f;
    }
    return result;
}

// The world marker and plain reference nodes of the knots' link data, resolved to index ranges:
// knot m lies in the range of axis j when start[j] < m < end[j].
struct ReferenceRanges
{
    int start[3] = {-1, -1, -1};
    int end[3] = {-1, -1, -1};
    bool active = false;

    ReferenceRanges(const TransformPath &path, const GraphUtils::TransformPathEx &ex)
    {
        if (!ex.hasReferences)
            return;
        const int n = path.knots.size();
        const int linked = qMin(n, ex.knots.size());
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < linked; ++i) {
                if (ex.knots.at(i).references[j]) {
                    start[j] = i;
                    break;
                }
            }
            if (start[j] < 0)
                continue;
            const LTTracer::BaseGeometricNode *reference = ex.knots.at(start[j]).references[j];
            if (reference == LTTracer::TransConnection::worldParent()) {
                end[j] = n;
                active = true;
                continue;
            }
            for (int m = start[j]; m < n; ++m) {
                if (path.knots.at(m).node == reference) {
                    end[j] = m - 1;
                    if (end[j] > start[j] + 1)
                        active = true;
                    break;
                }
            }
        }
    }

    // The axes (bit j for axis j) whose range contains knot m; none while the ranges are off.
    unsigned axesAt(int m) const
    {
        unsigned axes = 0;
        if (!active)
            return axes;
        for (int j = 0; j < 3; ++j) {
            if (start[j] < m && m < end[j])
                axes |= 1u << j;
        }
        return axes;
    }
};

// The object graph of the path's end node decides its flags; a node outside any 3D graph gets
// the default word.
QFlags<VisibilityFlags> objectFlags(const LTTracer::BaseGeometricNode *endNode)
{
    const OVNodeGraph *graph = endNode ? endNode->parentGraph() : nullptr;
    return graph ? graph->visibilityFlags() : QFlags<VisibilityFlags>(DefaultVisibilityFlags);
}

quint32 knotHash(const TransformPathKnot &knot)
{
    const quint32 uid = quint32(knot.node->graphUid());
    const quint32 link = quint32(knot.linkIndex);
    return ((uid ^ 0x78e98b58u) * 987654323u) * ((link ^ 0x8b5878e9u) * 654323987u);
}

// Points the references that path's nodes hold to it at its current knots. Needed after the knot
// list was detached from a copy of the path, which moves the knots.
void rebindReferences(TransformPath &path)
{
    for (int i = 0; i < path.knots.size(); ++i) {
        TransformPathKnot &knot = path.knots[i];
        for (TransPathRef &ref : knot.node->transPathRefs()) {
            if (ref.path == &path) {
                ref.transformBelow = i > 0 ? &path.knots[i - 1].transform : nullptr;
                ref.ownTransform = &knot.transform;
            }
        }
    }
}

// Box and area of the path's shape under the end node's transform; empty and 0 without a shape.
void updateBox(TransformPath &path)
{
    if (path.shape && !path.knots.isEmpty()) {
        const VAZevir::AffineTransform *t = &path.knots.at(0).transform;
        path.shape->calcBox(path.worldBox, t);
        path.surfaceArea = path.shape->surfaceArea(t);
    } else {
        path.worldBox.reset();
        path.surfaceArea = 0.0f;
    }
}

} // namespace

// --- Workers -------------------------------------------------------------------------------------

// Shared by one manager, its workers and its calling thread.
struct GraphUtils::TransPathThreadManager::PathBins
{
    // One work slot: 0 free, 1 filled, 2 taken by a thread.
    struct PathBin
    {
        int state = 0;
        TransformPath *path = nullptr;
        GraphUtils::TransformPathEx ex;
        bool spot = false;
    };

    // Permits for filled bins (a holder is sure to find one), then the wake-ups at the end.
    QSemaphore filled {0};
    QSemaphore free {BinCount};
    QMutex binsLock;
    QMutex referencesLock;
    PathBin bins[BinCount];
    bool recompute = false;
    bool stop = false;
    // One permit for every worker run that ended.
    QSemaphore finished {0};

    // Takes a filled bin, updates its path and frees the bin. The caller holds a filled permit;
    // false when no filled bin was left (only after the stop).
    bool processFilledBin()
    {
        PathBin *bin = nullptr;
        {
            QMutexLocker locker(&binsLock);
            for (PathBin &b : bins) {
                if (b.state == 1) {
                    b.state = 2;
                    bin = &b;
                    break;
                }
            }
        }
        if (!bin)
            return false;
        GraphUtils::updateTransPath(*bin->path, bin->ex, recompute, &referencesLock);
        if (bin->spot)
            bin->path->visibilityFlags |= SpotPathFlag;
        {
            QMutexLocker locker(&binsLock);
            bin->state = 0;
            bin->ex = GraphUtils::TransformPathEx();
        }
        free.release();
        return true;
    }
};

// A worker runnable: updates filled bins until the manager stops it. Not auto-deleted; the
// manager deletes it.
class GraphUtils::TransPathThreadManager::TransPathThread : public QRunnable
{
public:
    explicit TransPathThread(PathBins *bins)
        : m_bins(bins)
    {
        setAutoDelete(false);
    }

    void run() override
    {
        for (;;) {
            m_bins->filled.acquire();
            if (m_bins->processFilledBin())
                continue;
            QMutexLocker locker(&m_bins->binsLock);
            if (m_bins->stop)
                break;
        }
        m_bins->finished.release();
    }

private:
    PathBins *m_bins;
};

GraphUtils::TransPathThreadManager::TransPathThreadManager(bool recompute)
    : m_bins(new PathBins)
{
    m_bins->recompute = recompute;
}

void GraphUtils::TransPathThreadManager::startWorker()
{
    auto *worker = new TransPathThread(m_bins);
    m_workers.append(worker);
    QThreadPool::globalInstance()->start(worker);
}

GraphUtils::TransPathThreadManager::~TransPathThreadManager()
{
    // Paths that no worker has claimed are done here, so that busy pool threads cannot hold
    // the computation up.
    while (m_bins->filled.tryAcquire())
        m_bins->processFilledBin();
    {
        QMutexLocker locker(&m_bins->binsLock);
        m_bins->stop = true;
    }
    // Workers still queued in the pool never ran and never will; the others are woken and wait
    // for no more than the bins they already claimed.
    QThreadPool *pool = QThreadPool::globalInstance();
    int running = 0;
    for (TransPathThread *worker : qAsConst(m_workers)) {
        if (!pool->tryTake(worker))
            ++running;
    }
    m_bins->filled.release(running);
    m_bins->finished.acquire(running);
    qDeleteAll(m_workers);
    delete m_bins;
}

void GraphUtils::TransPathThreadManager::addTransPath(
    TransformPath *path, const TransformPathEx &ex, bool spot)
{
    for (;;) {
        if (m_bins->free.tryAcquire())
            break;
        // Every bin is busy: work on a waiting path instead of waiting for a worker.
        if (m_bins->filled.tryAcquire()) {
            m_bins->processFilledBin();
            continue;
        }
        // Every busy bin is claimed by a running worker, which frees it.
        m_bins->free.acquire();
        break;
    }
    {
        QMutexLocker locker(&m_bins->binsLock);
        for (PathBins::PathBin &bin : m_bins->bins) {
            if (bin.state == 0) {
                bin.state = 1;
                bin.path = path;
                bin.ex = ex;
                bin.spot = spot;
                break;
            }
        }
    }
    m_bins->filled.release();
    // A few paths cost less than waking a worker: the calling thread updates them itself (when no
    // bin is free and at the end), and a worker joins for every WorkerStartPaths paths handed in,
    // up to the processor count. A scene's rebuild asks one manager for each of its objects, most
    // of them of a few dozen paths: waking every worker for each and waiting for them to end took
    // about a fifth of the time of putting a large scene back.
    if (++m_queued < (m_workers.size() + 1) * WorkerStartPaths)
        return;
    if (m_mostWorkers == 0)
        m_mostWorkers = qBound(1, VAZevir::usableProcessorCount(), BinCount);
    if (m_workers.size() < m_mostWorkers)
        startWorker();
}

// --- Computation ---------------------------------------------------------------------------------

namespace GraphUtils {

void calculateTransPaths(TransformPathList &paths, OVNode *top)
{
    LTTracer::BaseGeometricNode *node
        = top ? static_cast<LTTracer::BaseGeometricNode *>(*top) : nullptr;
    if (!node)
        return;
    TransPathThreadManager manager(false);
    TransformPath start;
    TransformPathKnot knot;
    knot.node = node;
    start.knots.append(knot);
    TransformPathEx ex;
    ex.knots.append(TransformPathKnotEx());
    populateTransPaths(start, paths, node, ex, &manager);
}

namespace {

// Walks the geometry links down from the last knot of route (the knots from the top node down,
// routeEx their link data, hasReferences whether any of it has a reference) and hands every
// complete path to finish(p, pathEx, spot), p being the path that take(proto) returned and then
// filled with the route's knots and shape; proto has no knots and carries the fields the
// complete paths take over. A link back to a node already on the route would close a cycle and
// is not followed.
template<typename Take, typename Finish>
void walkTransPaths(const TransformPath &proto, std::vector<TransformPathKnot> route,
    std::vector<TransformPathKnotEx> routeEx, bool hasReferences, const Take &take,
    const Finish &finish)
{
    // The route from the top down to the node being visited, kept top first, and the state of
    // every level; walked with a stack of its own, so deep chains do not exhaust the thread's
    // stack.
    struct Level
    {
        const LTTracer::BaseShape *shape; // the path's shape once this level's node was asked
        bool hasReferences;
        int nextLink;
    };
    std::vector<Level> levels;
    QSet<const LTTracer::BaseGeometricNode *> onRoute;
    onRoute.reserve(int(route.size()) + 16);
    for (const TransformPathKnot &knot : route)
        onRoute.insert(knot.node);

    auto enter = [&](const LTTracer::BaseShape *shapeAbove, bool hasReferences) {
        const LTTracer::BaseShape *shape = shapeAbove ? shapeAbove : route.back().node->shape();
        levels.push_back(Level {shape, hasReferences, 0});
    };
    enter(proto.shape, hasReferences);

    while (!levels.empty()) {
        Level &level = levels.back();
        LTTracer::BaseGeometricNode *current = route.back().node;
        const QList<LTTracer::TransConnection> &links = current->transConnections();

        if (links.isEmpty()) {
            TransformPath &p = take(proto);
            if (level.shape)
                p.shape = level.shape;
            TransformPathEx pathEx;
            pathEx.hasReferences = level.hasReferences;
            for (auto it = route.rbegin(); it != route.rend(); ++it)
                p.knots.append(*it);
            for (auto it = routeEx.rbegin(); it != routeEx.rend(); ++it)
                pathEx.knots.append(*it);
            finish(p, pathEx, NodeTypes::isOfType(current, NodeTypes::spot()));
        }

        // The next link to follow, skipping empty links and links that lead back onto the route.
        const LTTracer::TransConnection *link = nullptr;
        int linkIndex = -1;
        while (level.nextLink < links.size()) {
            const int i = level.nextLink++;
            const LTTracer::TransConnection *candidate = &links.at(i);
            if (!candidate->node)
                continue;
            if (onRoute.contains(candidate->node)) {
                qWarning() << "Transformation paths: a geometry link of" << current->name()
                           << "closes a cycle and is not followed";
                continue;
            }
            link = candidate;
            linkIndex = i;
            break;
        }
        if (!link) {
            onRoute.remove(current);
            route.pop_back();
            routeEx.pop_back();
            levels.pop_back();
            continue;
        }

        TransformPathKnot knot;
        knot.node = link->node;
        knot.linkIndex = linkIndex;
        knot.transform.matrix = route.back().transform.matrix * link->transform.matrix;
        knot.transform.inverse = link->transform.inverse;
        TransformPathKnotEx knotEx;
        knotEx.transform = link->transform;
        bool references = level.hasReferences;
        for (int j = 0; j < 3; ++j) {
            knotEx.references[j] = link->parents[j];
            references = references || link->parents[j];
        }
        const LTTracer::BaseShape *shapeAbove = level.shape;
        route.push_back(knot);
        routeEx.push_back(knotEx);
        onRoute.insert(knot.node);
        enter(shapeAbove, references);
    }
}

} // namespace

void populateTransPaths(const TransformPath &path, TransformPathList &paths,
    LTTracer::BaseGeometricNode *node, const TransformPathEx &ex, TransPathThreadManager *manager)
{
    if (!node || path.knots.isEmpty())
        return;
    std::vector<TransformPathKnot> route;
    std::vector<TransformPathKnotEx> routeEx;
    for (int i = path.knots.size() - 1; i >= 0; --i) {
        route.push_back(path.knots.at(i));
        routeEx.push_back(i < ex.knots.size() ? ex.knots.at(i) : TransformPathKnotEx());
    }
    TransformPath proto = path;
    proto.knots.clear();
    // A complete path is built in place in the list, so its knots are never shared.
    walkTransPaths(
        proto, std::move(route), std::move(routeEx), ex.hasReferences,
        [&paths](const TransformPath &proto) -> TransformPath & { return paths.append(proto); },
        [manager](TransformPath &p, const TransformPathEx &pathEx, bool spot) {
            if (manager) {
                manager->addTransPath(&p, pathEx, spot);
                return;
            }
            updateTransPath(p, pathEx, false, nullptr);
            if (spot)
                p.visibilityFlags |= SpotPathFlag;
        });
}

void refreshTransPathFlags(TransformPath &path)
{
    const LTTracer::BaseGeometricNode *endNode
        = path.knots.isEmpty() ? nullptr : path.knots.at(0).node;
    const QFlags<VisibilityFlags> spot = path.visibilityFlags & SpotPathFlag;
    path.visibilityFlags = objectFlags(endNode);
    if (!path.shape || !path.materialProvider || NodeTypes::isOfType(endNode, NodeTypes::camera()))
        path.visibilityFlags &= UnrenderedPathFlags;
    path.visibilityFlags |= spot;
}

void updateTransPath(TransformPath &path, const TransformPathEx &ex, bool recompute, QMutex *lock)
{
    const int n = path.knots.size();
    if (n == 0)
        return;
    // A path computed anew is not a spot path until its caller marks it; a recomputed one keeps
    // its mark, as it keeps its hash.
    if (!recompute)
        path.visibilityFlags = QFlags<VisibilityFlags>();
    path.materialProvider = nullptr;
    if (!recompute)
        path.identityHash = 0;

    for (int i = 0; i < n; ++i) {
        TransformPathKnot &knot = path.knots[i];
        if (!path.materialProvider) {
            if (const LTTracer::MaterialProvider *provider
                = static_cast<LTTracer::MaterialProvider *>(*knot.node)) {
                path.materialProvider = provider;
                path.coordMode = provider->coordMode();
            }
        }
        if (!recompute)
            path.identityHash ^= knotHash(knot);
    }
    if (!recompute) {
        // The references of the whole path in one hold of the lock: a path of a deeply nested
        // object has a knot for every level, and a lock taken per knot made the workers queue
        // behind each other.
        const auto attach = [&path, n] {
            for (int i = 0; i < n; ++i) {
                TransformPathKnot &knot = path.knots[i];
                knot.node->transPathRefs().append(TransPathRef {
                    &path, i > 0 ? &path.knots[i - 1].transform : nullptr, &knot.transform});
            }
        };
        if (lock) {
            QMutexLocker locker(lock);
            attach();
        } else {
            attach();
        }
    }

    refreshTransPathFlags(path);

    const ReferenceRanges ranges(path, ex);

    // Accumulated inverses: knot l gets N_l x N_(l+1) x ... x N_(n-2) of the local inverses, with
    // the translation of every factor inside a reference range cleared on that range's axis, the
    // knot's own included, so that each knot's inverse is the inverse of its matrix below. The
    // products are gathered from the top down, so each knot costs one multiplication.
    VAZevir::TransformMatrix above; // product of the factors above the knot being done
    for (int l = n - 2; l >= 0; --l) {
        VAZevir::TransformMatrix &inverse = path.knots[l].transform.inverse;
        above = withoutTranslation(inverse, ranges.axesAt(l)) * above;
        inverse = above;
    }

    if (ranges.active) {
        VAZevir::TransformMatrix product;
        for (int b = n - 2; b >= 0; --b) {
            const VAZevir::TransformMatrix &local = b < ex.knots.size()
                ? ex.knots.at(b).transform.matrix
                : VAZevir::TransformMatrix();
            product = product * withoutTranslation(local, ranges.axesAt(b));
            path.knots[b].transform.matrix = product;
        }
    }

    for (int i = 0; i < n - 1; ++i)
        path.knots[i].transform.update();

    updateBox(path);
}

namespace {

// One step of a route up from a measured node: the node above and the position of its link to
// the node below in its transConnections().
struct RouteStep
{
    LTTracer::BaseGeometricNode *node;
    int linkIndex;
};

// Appends the steps up from node to steps: every geometric node connected to one of node's
// terminals, each once, with every link of its transConnections() that leads to node.
void appendStepsUp(LTTracer::BaseGeometricNode *node, std::vector<RouteStep> &steps)
{
    const std::size_t first = steps.size();
    for (int t = 0; const LTNodes::Terminal *terminal = node->terminal(t); ++t) {
        for (int c = 0; c < terminal->numConnections(); ++c) {
            const LTNodes::Terminal *other = terminal->connectedTo(c);
            LTTracer::BaseGeometricNode *above
                = other ? geometricNodeOf(other->hostNode()) : nullptr;
            // A node has few partners: the ones met already are found by a look along steps.
            if (!above || above == node
                || std::any_of(steps.begin() + std::ptrdiff_t(first), steps.end(),
                    [above](const RouteStep &step) { return step.node == above; }))
                continue;
            const QList<LTTracer::TransConnection> &links = above->transConnections();
            for (int i = 0; i < links.size(); ++i) {
                if (links.at(i).node == node)
                    steps.push_back(RouteStep {above, i});
            }
        }
    }
}

// Whether a full rebuild of the scene's paths starts paths at node: the node is one of its root's
// objects (OVNodeGraph::objectList), lying in a chain of scene graphs up to that root.
bool startsScenePaths(LTTracer::BaseGeometricNode *node)
{
    if (!OVNodeGraph::isObjectOutput(node))
        return false;
    const LTNodes::NodeGraph *graph = node->LTNodes::Node::parentGraph();
    if (!graph)
        return false;
    while (graph) {
        if (!dynamic_cast<const OVNodeGraph *>(graph))
            return false;
        graph = graph->parentGraph();
    }
    return true;
}

} // namespace

VAZevir::BoundingBox measureWorldBox(LTTracer::BaseGeometricNode *node)
{
    VAZevir::BoundingBox box;
    box.reset();
    if (!node)
        return box;

    // One route: its knots from the top node down to node, accumulated as the walk down from
    // the top accumulates them, their link data and the first shape met on the way.
    TransformPath scratch;
    const auto measureRoute = [&](const std::vector<RouteStep> &up) {
        std::vector<TransformPathKnot> knots;
        std::vector<TransformPathKnotEx> knotsEx;
        knots.reserve(up.size() + 1);
        knotsEx.reserve(up.size() + 1);
        bool hasReferences = false;
        TransformPathKnot top;
        top.node = up.empty() ? node : up.back().node;
        knots.push_back(top);
        knotsEx.push_back(TransformPathKnotEx());
        TransformPath proto;
        proto.shape = top.node->shape();
        for (int s = int(up.size()) - 1; s >= 0; --s) {
            const RouteStep &step = up[std::size_t(s)];
            const LTTracer::TransConnection &link
                = step.node->transConnections().at(step.linkIndex);
            TransformPathKnot knot;
            knot.node = link.node;
            knot.linkIndex = step.linkIndex;
            knot.transform.matrix = knots.back().transform.matrix * link.transform.matrix;
            knot.transform.inverse = link.transform.inverse;
            TransformPathKnotEx knotEx;
            knotEx.transform = link.transform;
            for (int j = 0; j < 3; ++j) {
                knotEx.references[j] = link.parents[j];
                hasReferences = hasReferences || link.parents[j];
            }
            if (!proto.shape)
                proto.shape = knot.node->shape();
            knots.push_back(knot);
            knotsEx.push_back(knotEx);
        }
        walkTransPaths(
            proto, std::move(knots), std::move(knotsEx), hasReferences,
            [&scratch](const TransformPath &start) -> TransformPath & {
                scratch = start;
                return scratch;
            },
            [&box](TransformPath &p, const TransformPathEx &pathEx, bool) {
                // Computed as the rebuild computes it, without references or identity.
                updateTransPath(p, pathEx, true, nullptr);
                if (p.visibilityFlags.testFlag(VisibilityActive))
                    box += p.worldBox;
            });
    };

    // Every route up from node to a node that starts scene paths, without passing a node twice
    // (the walk down never follows a link back onto its route); kept on a stack of its own, the
    // steps of every level on the way in one list.
    struct Level
    {
        std::size_t begin;
        std::size_t next;
        std::size_t end;
    };
    std::vector<RouteStep> up;
    std::vector<RouteStep> steps;
    std::vector<Level> levels;
    QSet<const LTTracer::BaseGeometricNode *> onRoute {node};
    const auto enter = [&](LTTracer::BaseGeometricNode *reached) {
        if (startsScenePaths(reached))
            measureRoute(up);
        const std::size_t first = steps.size();
        appendStepsUp(reached, steps);
        levels.push_back(Level {first, first, steps.size()});
    };
    enter(node);
    while (!levels.empty()) {
        Level &level = levels.back();
        if (level.next >= level.end) {
            steps.resize(level.begin);
            levels.pop_back();
            if (!up.empty()) {
                onRoute.remove(up.back().node);
                up.pop_back();
            }
            continue;
        }
        const RouteStep step = steps[level.next++];
        if (onRoute.contains(step.node))
            continue;
        onRoute.insert(step.node);
        up.push_back(step);
        enter(step.node);
    }
    return box;
}

bool recalculateTransPath(TransformPath &path)
{
    const int n = path.knots.size();
    if (n == 0)
        return true;
    // Writing to knots shared with a copy of the path detaches them; the references then follow.
    const bool shared = !path.knots.isDetached();
    if (n < 2) {
        updateBox(path);
        return true;
    }

    // The links the path was built from, top down; all of them must still be there.
    std::vector<const LTTracer::TransConnection *> links(std::size_t(n - 1), nullptr);
    for (int idx = n - 2; idx >= 0; --idx) {
        const TransformPathKnot &knot = path.knots.at(idx);
        const QList<LTTracer::TransConnection> &parentLinks
            = path.knots.at(idx + 1).node->transConnections();
        const LTTracer::TransConnection *link
            = knot.linkIndex >= 0 && knot.linkIndex < parentLinks.size()
            ? &parentLinks.at(knot.linkIndex)
            : nullptr;
        if (!link || link->node != knot.node)
            return false;
        links[std::size_t(idx)] = link;
    }

    TransformPathEx ex;
    ex.knots.append(TransformPathKnotEx());
    // The shape is the first one met going down from the top, the top node included, as when
    // the path was first computed.
    const LTTracer::BaseShape *shape = path.knots.at(n - 1).node->shape();
    VAZevir::TransformMatrix product;
    for (int idx = n - 2; idx >= 0; --idx) {
        const LTTracer::TransConnection *link = links[std::size_t(idx)];
        TransformPathKnot &knot = path.knots[idx];
        if (!shape)
            shape = knot.node->shape();
        product = product * link->transform.matrix;
        knot.transform.matrix = product;
        knot.transform.inverse = link->transform.inverse;
        TransformPathKnotEx knotEx;
        knotEx.transform = link->transform;
        for (int j = 0; j < 3; ++j) {
            knotEx.references[j] = link->parents[j];
            if (link->parents[j])
                ex.hasReferences = true;
        }
        ex.knots.prepend(knotEx);
    }
    path.shape = shape;
    updateTransPath(path, ex, true, nullptr);
    if (shared)
        rebindReferences(path);
    return true;
}

} // namespace GraphUtils
} // namespace LTOVNodes
