#pragma once

// Transformation paths: the placements of the scene's shapes, the per-node references to them,
// the root's list of them, and their computation.
//
// Locks (the computation only): a bins lock over the work bins and a references lock over the
// nodes' path-reference lists; no thread ever holds both.

#include "lton_visibilityflags.h"

#include "ltu_boundingbox.h"
#include "ltu_transform.h"

#include <QFlags>
#include <QList>
#include <QVector>
#include <QtGlobal>

#include <deque>

QT_BEGIN_NAMESPACE
class QMutex;
QT_END_NAMESPACE

namespace LTTracer {
class BaseGeometricNode;
class BaseShape;
class MaterialProvider;
} // namespace LTTracer

namespace LTOVNodes {

class OVNode;

// One node on a transformation path. A plain value; the node is not owned.
struct TransformPathKnot
{
    LTTracer::BaseGeometricNode *node = nullptr;
    // Position of the link to this node in the transConnections() of the next knot's node; 0 for
    // the top knot.
    qint32 linkIndex = 0;
    // From this node's space to world space (the accumulated transform applied to its geometry),
    // with its inverse; the identity on the top knot.
    VAZevir::AffineTransform transform;
};

// One placement of a shape in the world: one route from an object's top node down through the
// geometry links to an end node, usually the shape. Knot 0 is the end node, the last knot the top
// node. The root scene graph keeps the list of all paths of the scene; paths are values (the knot
// list is shared until written) and own nothing they point to.
struct TransformPath
{
    TransformPath() { worldBox.reset(); }

    QList<TransformPathKnot> knots;
    // The first shape met going down from the top node.
    const LTTracer::BaseShape *shape = nullptr;
    // The nearest material provider going up from the end node, and its texture-coordinate mode.
    const LTTracer::MaterialProvider *materialProvider = nullptr;
    qint32 coordMode = 3;
    // The object's visibility flags, reduced where the path cannot be rendered.
    QFlags<VisibilityFlags> visibilityFlags = QFlags<VisibilityFlags>(0xfffff);
    // World box and surface area of the shape under the end node's transform; empty and 0
    // until computed.
    VAZevir::BoundingBox worldBox;
    float surfaceArea = 0.0f;
    // The power of the light the path's shape emits, written by the tracer's scene update; 0
    // until then. The path computation leaves it alone.
    float power = 0.0f;
    // Hash of the node uids and link indices along the path; all bits set until computed.
    quint32 identityHash = 0xffffffffu;
    // The highlight flag: the geometric drawer draws a highlighted path in the palette's highlight
    // colour (the object transform tool sets it on the paths it snaps to). Copied with the path.
    bool flag = false;
};

// One placement of a node: the path it lies on and the transforms around it there. Appended to
// the node's list of path references by the path computation. The pointers refer into the root's
// path list and stay valid until that list is rebuilt; the root clears every node's references
// before it rebuilds.
struct TransPathRef
{
    const TransformPath *path = nullptr;
    // The transform of the knot just below this node (towards the end node): the node's placement
    // including its own transform of its input; null for the end node itself.
    const VAZevir::AffineTransform *transformBelow = nullptr;
    // The transform of this node's knot.
    const VAZevir::AffineTransform *ownTransform = nullptr;
};

// A node's references, one per path through it, in one array. The path computation appends them
// on its worker threads, for every node of every path: a block of its own per reference (as a list
// of pointers keeps them) made the workers' heap caches hold more memory after each scene.
using TransPathRefList = QVector<TransPathRef>;

// The list of all transformation paths of a scene, kept by the root scene graph. Paths keep their
// addresses while the list grows, because path references (and the workers that compute paths)
// point into it; the list is therefore not copyable: readers hold the root's list itself. Clearing
// it invalidates every reference, so the root clears the nodes' references first.
class TransformPathList
{
public:
    using iterator = std::deque<TransformPath>::iterator;
    using const_iterator = std::deque<TransformPath>::const_iterator;

    TransformPathList() = default;
    TransformPathList(const TransformPathList &) = delete;
    TransformPathList &operator=(const TransformPathList &) = delete;

    int size() const { return int(m_paths.size()); }
    bool isEmpty() const { return m_paths.empty(); }
    TransformPath &operator[](int i) { return m_paths[std::size_t(i)]; }
    const TransformPath &operator[](int i) const { return m_paths[std::size_t(i)]; }
    const TransformPath &at(int i) const { return m_paths[std::size_t(i)]; }

    // Appends a copy of path; the new element, like every other, keeps its address until clear.
    TransformPath &append(const TransformPath &path)
    {
        m_paths.push_back(path);
        return m_paths.back();
    }
    // Empties the list and counts one more rebuild.
    void clear() { release(); }
    // Empties the list as clear does, handing its paths over: whoever lets a whole scene go
    // frees them later (thousands of paths take milliseconds to free), once nothing reads the
    // references its nodes still hold into them.
    std::deque<TransformPath> release()
    {
        std::deque<TransformPath> paths;
        paths.swap(m_paths);
        ++m_rebuilds;
        return paths;
    }
    // How often the list has been emptied: a pointer into the list taken while this count had
    // some value is valid only while the count still has it.
    quint64 rebuildCount() const { return m_rebuilds; }

    iterator begin() { return m_paths.begin(); }
    iterator end() { return m_paths.end(); }
    const_iterator begin() const { return m_paths.begin(); }
    const_iterator end() const { return m_paths.end(); }

private:
    std::deque<TransformPath> m_paths;
    quint64 m_rebuilds = 0;
};

// Computation of transformation paths. A path is built on the calling thread by walking the
// geometry links down from an object's top node; finished paths are handed to worker runnables
// that accumulate their transforms, identity hash, flags, box and area and attach the path
// references to the nodes.
namespace GraphUtils {

// The link data of one knot while a path is computed: the connection's local transform and its
// three per-axis parents as reference nodes (see LTTracer::TransConnection); the identity and no
// references for the top knot.
struct TransformPathKnotEx
{
    VAZevir::AffineTransform transform;
    const LTTracer::BaseGeometricNode *references[3] = {nullptr, nullptr, nullptr};
};

// The link data of a whole path, parallel to its knots; hasReferences is true when any knot has
// a reference on some axis.
struct TransformPathEx
{
    bool hasReferences = false;
    QList<TransformPathKnotEx> knots;
};

class TransPathThreadManager;

// Appends to paths every path that starts at the top node, in depth-first order (links in
// transConnections() order at every level), each fully computed, and gives every node on them one
// reference per path. Returns when all are done. Nothing happens when top is not a geometric node.
void calculateTransPaths(TransformPathList &paths, OVNode *top);

// The world box that node gets from the next full rebuild of its scene's paths: the union of the
// boxes of the active paths through it. Computed from the node's own routes alone (up through the
// nodes whose links lead to it to each object top of the scene, then down to every end node
// below it), so it costs the paths through the node, not the scene's; it touches neither the
// scene's path list nor any node's references, and answers while they wait for their update.
VAZevir::BoundingBox measureWorldBox(LTTracer::BaseGeometricNode *node);

// Recomputes the transforms, shape, flags, material provider, box and area of a path from the
// current link transforms, keeping its knots, references and identity hash. The links of the
// graph must be those the path was built from; when a link recorded in the path is gone, the path
// is left as it is and false is returned.
bool recalculateTransPath(TransformPath &path);

// Walks the geometry links down from node, the first knot of path (ex is its link data), and adds
// every complete path to paths: through the manager when one is given, else computed here. A link
// back to a node already on the route would close a cycle and is not followed.
void populateTransPaths(const TransformPath &path, TransformPathList &paths,
    LTTracer::BaseGeometricNode *node, const TransformPathEx &ex, TransPathThreadManager *manager);

// Computes a path from its knots and link data: material provider and coordinate mode, visibility
// flags, accumulated inverse transforms (and, with reference ranges, the transforms), box and
// area. Unless recompute is set it also computes the identity hash and appends the path's
// references to its nodes, under lock when one is given.
void updateTransPath(
    TransformPath &path, const TransformPathEx &ex, bool recompute, QMutex *lock = nullptr);

// Sets the path's visibility flags from the object graph of its end node, reduced to the bits
// that still matter when the path cannot be rendered (no shape or no material provider) or places
// a camera. A path marked as a spot path stays marked.
void refreshTransPathFlags(TransformPath &path);

// Hands complete paths to worker runnables for updateTransPath. Up to 64 paths wait in work
// bins; the workers, up to min(VAZevir::usableProcessorCount(), 64) of them, start on Qt's global
// thread pool, one for every 16 paths handed in (fewer are not worth a wake-up), and the calling
// thread processes waiting paths itself whenever no bin is free and when it finishes, so the
// computation never depends on free pool threads (the pool may be busy, or the caller may itself be
// a pool thread). The destructor returns when every path handed in is updated; it waits for the
// manager's own workers only, never for the whole pool.
//
// Locks: a bins lock over the bin states and the stop flag, and a references lock over the
// nodes' path-reference lists while paths are updated; no thread holds both. The manager itself
// is used from one thread.
class TransPathThreadManager
{
public:
    explicit TransPathThreadManager(bool recompute);
    virtual ~TransPathThreadManager();

    TransPathThreadManager(const TransPathThreadManager &) = delete;
    TransPathThreadManager &operator=(const TransPathThreadManager &) = delete;

    // Queues path (not owned; it must keep its address until the manager is destroyed) with its
    // link data. Waits while every bin is busy, processing waiting paths meanwhile. A spot path
    // gets SpotPathFlag once it is updated.
    void addTransPath(TransformPath *path, const TransformPathEx &ex, bool spot);
    // The workers started so far.
    int workersStarted() const { return m_workers.size(); }

private:
    struct PathBins;
    class TransPathThread;

    // The paths handed in for each worker started.
    static constexpr int WorkerStartPaths = 16;

    void startWorker();

    PathBins *m_bins;
    // The processors this process may use, at most BinCount: asked when the first worker starts.
    int m_mostWorkers = 0;
    QList<TransPathThread *> m_workers;
    int m_queued = 0;
};

} // namespace GraphUtils

} // namespace LTOVNodes

// Three pointers: moved in memory as they are (the nodes keep their references in vectors).
Q_DECLARE_TYPEINFO(LTOVNodes::TransPathRef, Q_MOVABLE_TYPE);
