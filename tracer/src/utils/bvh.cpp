#include "bvh.h"

#include "lton_baseshape.h"
#include "lton_transformpath.h"
#include "tracerecords.h"

#include "ltu_processors.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>
#include <vector>

namespace LTTracer {

namespace {

const float Infinity = std::numeric_limits<float>::infinity();

// A last-in-first-out stack that keeps its first entries in place and spills to the heap only
// for unusually deep trees, so that a query normally allocates nothing.
template<class Entry>
class TraversalStack
{
public:
    void push(const Entry &entry)
    {
        if (m_size < InPlace)
            m_inPlace[m_size] = entry;
        else
            m_spilled.push_back(entry);
        ++m_size;
    }
    bool pop(Entry &entry)
    {
        if (m_size == 0)
            return false;
        --m_size;
        if (m_size >= InPlace) {
            entry = m_spilled.back();
            m_spilled.pop_back();
        } else {
            entry = m_inPlace[m_size];
        }
        return true;
    }

private:
    static constexpr int InPlace = 64;
    Entry m_inPlace[InPlace];
    std::vector<Entry> m_spilled;
    int m_size = 0;
};

// A node waiting to be visited, with its entry parameter for the test against the record's
// distance at the moment it is taken up.
struct PendingNode
{
    const BvhNode *node;
    float tNear;
};

// A leaf of an object or face tree: the path's shape in the object's frame, or the given shape
// with the leaf's face.
int hitLeaf(const BvhNode &leaf, const BvhRay &ray, HitRecord &record, const BaseShape *shape)
{
    const LTOVNodes::TransformPath *path = leaf.box.path;
    if (path) {
        if (!path->shape)
            return 0;
        // The direction is not renormalised, so the record's distance stays comparable between
        // objects.
        const VAZevir::Ray objectRay
            = path->knots.isEmpty() ? VAZevir::Ray(ray) : path->knots.at(0).transform.toObject(ray);
        if (!path->shape->hit(objectRay, record, -1))
            return 0;
        record.path = path;
        return 1;
    }
    if (!shape || !shape->hit(ray, record, leaf.box.face))
        return 0;
    record.face = leaf.box.face;
    return 1;
}

// The closest-hit walk below start, whose own box the caller has already tested.
int closestHitBelow(
    const BvhNode *start, const BvhRay &ray, HitRecord &record, const BaseShape *shape)
{
    TraversalStack<PendingNode> pending;
    int result = 0;
    const BvhNode *node = start;
    for (;;) {
        if (node->isLeaf()) {
            result |= hitLeaf(*node, ray, record, shape);
        } else {
            float tNear[2];
            float tFar[2];
            node->child[0]->calcOverlap(ray, tNear[0], tFar[0]);
            node->child[1]->calcOverlap(ray, tNear[1], tFar[1]);
            const int first = tFar[1] < tFar[0] ? 1 : 0;
            const int second = 1 - first;
            if (BvhNode::entered(tNear[second], tFar[second]))
                pending.push({node->child[second], tNear[second]});
            if (BvhNode::entered(tNear[first], tFar[first]) && tNear[first] < record.distance) {
                node = node->child[first];
                continue;
            }
        }
        // Take up the next waiting node whose box still passes against the distance found so far.
        PendingNode next;
        bool found = false;
        while (pending.pop(next)) {
            if (next.tNear < record.distance) {
                found = true;
                break;
            }
        }
        if (!found)
            return result;
        node = next.node;
    }
}

} // namespace

BvhBox::BvhBox(const VAZevir::BoundingBox &box)
    : VAZevir::BoundingBox(box)
    , center(box.centroid())
{ }

BvhBox &BvhBox::operator+=(const BvhBox &other)
{
    VAZevir::BoundingBox::operator+=(other);
    return *this;
}

BvhRay::BvhRay(const VAZevir::Ray &ray)
    : VAZevir::Ray(ray)
{
    for (int axis = 0; axis < 3; ++axis) {
        // IEEE division: a zero component gives an infinity of the zero's sign.
        invDir[axis] = 1.0f / direction[axis];
        sign[axis] = invDir[axis] < 0.0f ? 1 : 0;
    }
}

BvhNode::~BvhNode() = default;

void BvhNode::clear()
{
    child[0] = nullptr;
    child[1] = nullptr;
    box.path = nullptr;
}

void BvhNode::calcOverlap(const BvhRay &ray, float &tNear, float &tFar) const
{
    // The slabs are folded in from an unbounded interval so that an axis whose product is not a
    // number (a ray parallel to that axis's slab, starting exactly on its boundary plane) drops
    // out instead of rejecting the box: the comparisons below are false for a NaN.
    tNear = -Infinity;
    tFar = Infinity;
    for (int axis = 0; axis < 3; ++axis) {
        const int s = ray.sign[axis];
        const float nearValue = (box[s][axis] - ray.origin[axis]) * ray.invDir[axis];
        const float farValue = (box[1 - s][axis] - ray.origin[axis]) * ray.invDir[axis];
        if (nearValue > tNear)
            tNear = nearValue;
        if (farValue < tFar)
            tFar = farValue;
    }
}

int BvhNode::hit(const BvhRay &ray, HitRecord &record, const BaseShape *shape) const
{
    return closestHitBelow(this, ray, record, shape);
}

int BvhNode::occluded(const BvhRay &ray, HitRecord &record) const
{
    // The search descends only along the second children; each first child is searched whole for
    // its nearest hit. A loop, so that its depth costs no stack.
    const BvhNode *node = this;
    for (;;) {
        if (node->isLeaf())
            return hitLeaf(*node, ray, record, nullptr);
        float tNear[2];
        float tFar[2];
        node->child[0]->calcOverlap(ray, tNear[0], tFar[0]);
        node->child[1]->calcOverlap(ray, tNear[1], tFar[1]);
        const int first = tFar[1] < tFar[0] ? 1 : 0;
        const int second = 1 - first;
        if (entered(tNear[first], tFar[first]) && tNear[first] < record.distance
            && closestHitBelow(node->child[first], ray, record, nullptr))
            return 1;
        if (!entered(tNear[second], tFar[second]) || !(tNear[second] < record.distance))
            return 0;
        node = node->child[second];
    }
}

void BvhNode::findBoxesNearby(const VAZevir::Point &p, float r, QVector<const BvhBox *> &out) const
{
    const float r2 = r * r;
    TraversalStack<const BvhNode *> pending;
    pending.push(this);
    const BvhNode *node;
    while (pending.pop(node)) {
        const BvhBox &b = node->box;
        bool far = false;
        for (int axis = 0; axis < 3 && !far; ++axis)
            far = p[axis] < b.min[axis] - r || p[axis] > b.max[axis] + r;
        if (far)
            continue;
        if (!node->isLeaf()) {
            // Child 1 waits below child 0, so that the output is depth first.
            pending.push(node->child[1]);
            pending.push(node->child[0]);
            continue;
        }
        if (!b.path)
            continue;
        for (int corner = 0; corner < 8; ++corner) {
            const float dx = b[corner & 1].x() - p.x();
            const float dy = b[(corner >> 1) & 1].y() - p.y();
            const float dz = b[(corner >> 2) & 1].z() - p.z();
            if (dx * dx + dy * dy + dz * dz <= r2) {
                out.append(&b);
                break;
            }
        }
    }
}

namespace {

// The bounds a node is split by: the union of its boxes and the box of their centres, both
// exactly empty (rather than the system's +-1000000 box) before the first box, so that
// coordinates beyond that range still give the true union and centre extents.
struct SplitBounds
{
    SplitBounds()
    {
        node.min.set(Infinity, Infinity, Infinity);
        node.max.set(-Infinity, -Infinity, -Infinity);
        centres.min = node.min;
        centres.max = node.max;
    }

    void add(const BvhBox &box)
    {
        node += box;
        centres += box.center;
    }

    // Gives the node box its midpoint and clears what only leaves carry.
    void finish()
    {
        node.center = node.centroid();
        node.path = nullptr;
        node.face = -1;
    }

    BvhBox node;
    VAZevir::BoundingBox centres;
};

// The axis to split on, from the extents of the centres (see calcRangesBoxes).
int splitAxis(const VAZevir::BoundingBox &centreBox)
{
    float extent[3];
    for (int axis = 0; axis < 3; ++axis)
        extent[axis] = centreBox.max[axis] - centreBox.min[axis];
    // The axis strictly the widest; x when two or three share the widest extent.
    int axis = 0;
    if (extent[1] > extent[0] && extent[1] > extent[2])
        axis = 1;
    else if (extent[2] > extent[0] && extent[2] > extent[1])
        axis = 2;
    if (extent[axis] > 0.0f)
        return axis;
    // Splitting along an axis without extent would peel one box off per level (a chain as deep as
    // the list is long); take the widest axis instead, the first of equal ones.
    int widest = -1;
    for (int candidate = 0; candidate < 3; ++candidate) {
        if (extent[candidate] > 0.0f && (widest < 0 || extent[candidate] > extent[widest]))
            widest = candidate;
    }
    return widest;
}

} // namespace

int calcRangesBoxes(
    const BvhBox *boxes, int count, VAZevir::BoundingBox &centreBox, BvhBox &nodeBox)
{
    SplitBounds bounds;
    for (int i = 0; i < count; ++i)
        bounds.add(boxes[i]);
    bounds.finish();
    nodeBox = bounds.node;
    centreBox = bounds.centres;
    return splitAxis(centreBox);
}

namespace {

// One build of a subtree over boxes: the shared working arrays and the ranges waiting for their
// nodes. Every node's place in the pool follows from the sizes of the ranges before it (a subtree
// over n boxes holds 2n - 1 nodes, its first child's subtree right after it, the second after
// that), so disjoint subtrees can be built at once and the result is the tree, node for node, that
// one thread taking nodes in depth-first order builds.
class SplitBuild
{
public:
    SplitBuild(const BvhBox *boxes, int count, BvhNode::BvhNodePool &pool, int poolBase)
        : m_boxes(boxes)
        , m_work(static_cast<std::size_t>(count))
        , m_scratch(static_cast<std::size_t>(count))
        , m_pool(pool)
        , m_poolBase(poolBase)
    {
        // Dividing keeps the box numbers of each range ascending, so the passes over the boxes
        // read them front to back.
        for (int i = 0; i < count; ++i)
            m_work[std::size_t(i)] = i;
    }

    // A range waiting for its node. Dividing a list gathers the bounds of both parts on the way,
    // so that a part needs no pass of its own to find them; `known` is false where the division
    // could not give them (the root, and parts changed after the division).
    struct Range
    {
        BvhNode *node;
        int nodeIndex; // in the pool, relative to the build's first node; -1 for the root
        int begin;
        int end;
        int depth;
        bool known;
        SplitBounds bounds;
    };

    // Builds the subtree of `range`, except that ranges of at most `grain` boxes below it are
    // appended to `deferred` instead (none when grain is 0). Returns the deepest depth reached.
    int build(const Range &range, int grain, std::vector<Range> *deferred)
    {
        std::vector<Range> pending;
        pending.push_back(range);
        int maxDepth = 0;
        while (!pending.empty()) {
            const Range item = pending.back();
            pending.pop_back();
            const int n = item.end - item.begin;
            if (deferred && n <= grain && n > 1) {
                deferred->push_back(item);
                continue;
            }
            maxDepth = std::max(maxDepth, item.depth);
            divide(item, pending);
        }
        return maxDepth;
    }

private:
    BvhNode *nodeAt(int index) { return m_pool.takeAt(m_poolBase + index); }

    void divide(const Range &item, std::vector<Range> &pending)
    {
        BvhNode *node = item.node;
        node->child[0] = nullptr;
        node->child[1] = nullptr;

        const int n = item.end - item.begin;
        if (n == 1) {
            node->box = m_boxes[m_work[std::size_t(item.begin)]];
            return;
        }

        VAZevir::BoundingBox centreBox;
        if (item.known) {
            node->box = item.bounds.node;
            centreBox = item.bounds.centres;
        } else {
            SplitBounds bounds;
            for (int i = item.begin; i < item.end; ++i)
                bounds.add(m_boxes[m_work[std::size_t(i)]]);
            bounds.finish();
            node->box = bounds.node;
            centreBox = bounds.centres;
        }
        const int axis = splitAxis(centreBox);
        int middle;
        bool known = false;
        SplitBounds first;
        SplitBounds second;
        if (axis < 0) {
            // All centres coincide: no position separates them, so halve the list.
            middle = item.begin + n / 2;
        } else {
            const float mid = (centreBox.min[axis] + centreBox.max[axis]) * 0.5f;
            int firstEnd = item.begin;
            int secondEnd = item.begin;
            for (int i = item.begin; i < item.end; ++i) {
                const int number = m_work[std::size_t(i)];
                const BvhBox &box = m_boxes[number];
                if (box.center[axis] > mid) {
                    second.add(box);
                    m_scratch[std::size_t(secondEnd++)] = number;
                } else {
                    first.add(box);
                    m_work[std::size_t(firstEnd++)] = number;
                }
            }
            std::copy(m_scratch.begin() + item.begin, m_scratch.begin() + secondEnd,
                m_work.begin() + firstEnd);
            middle = firstEnd;
            known = true;
            // Rounding of mid can still leave one side empty: move one box across.
            if (middle == item.begin) {
                std::rotate(m_work.begin() + item.begin, m_work.begin() + item.end - 1,
                    m_work.begin() + item.end);
                middle = item.begin + 1;
                known = false;
            } else if (middle == item.end) {
                middle = item.end - 1;
                known = false;
            }
        }
        first.finish();
        second.finish();
        const int firstIndex = item.nodeIndex + 1;
        const int secondIndex = item.nodeIndex + 2 * (middle - item.begin);
        node->child[0] = nodeAt(firstIndex);
        node->child[1] = nodeAt(secondIndex);
        // Child 1 waits below child 0.
        pending.push_back(
            {node->child[1], secondIndex, middle, item.end, item.depth + 1, known, second});
        pending.push_back(
            {node->child[0], firstIndex, item.begin, middle, item.depth + 1, known, first});
    }

    const BvhBox *m_boxes;
    std::vector<int> m_work;
    std::vector<int> m_scratch;
    BvhNode::BvhNodePool &m_pool;
    int m_poolBase;
};

// Below this many boxes a build runs on the calling thread alone.
const int ParallelBuildBoxes = 65536;

} // namespace

int BvhNode::split(const BvhBox *boxes, int count, BvhNodePool &pool, int maxThreads)
{
    if (count <= 0)
        return 0;
    Q_ASSERT(pool.count + 2 * count - 2 <= pool.capacity);
    SplitBuild build(boxes, count, pool, pool.count);
    const SplitBuild::Range root {this, -1, 0, count, 0, false, SplitBounds()};
    unsigned threads = unsigned(std::min(8, VAZevir::usableProcessorCount()));
    if (maxThreads > 0)
        threads = std::min(threads, unsigned(maxThreads));
    int maxDepth = 0;
    if (count < ParallelBuildBoxes || threads < 2) {
        maxDepth = build.build(root, 0, nullptr);
    } else {
        // The top levels here, then the subtrees below them on all threads; each subtree's
        // nodes and part of the working arrays are its own.
        std::vector<SplitBuild::Range> subtrees;
        const int grain = std::max(4096, count / int(4 * threads));
        maxDepth = build.build(root, grain, &subtrees);
        std::atomic<std::size_t> next {0};
        std::vector<int> depths(threads, 0);
        auto work = [&](unsigned worker) {
            for (std::size_t k = next++; k < subtrees.size(); k = next++)
                depths[worker] = std::max(depths[worker], build.build(subtrees[k], 0, nullptr));
        };
        std::vector<std::thread> helpers;
        for (unsigned worker = 1; worker < threads; ++worker)
            helpers.emplace_back(work, worker);
        work(0);
        for (std::thread &helper : helpers)
            helper.join();
        for (int depth : depths)
            maxDepth = std::max(maxDepth, depth);
    }
    pool.count += 2 * count - 2;
    return maxDepth;
}

BvhNode::BvhNodePool::~BvhNodePool() = default;

BvhNode *BvhNode::BvhNodePool::take()
{
    if (count >= capacity)
        return nullptr;
    BvhNode *node = nodeAt(count++);
    node->clear();
    return node;
}

BvhNode *BvhNode::BvhNodePool::takeAt(int index)
{
    Q_ASSERT(index >= 0 && index < capacity);
    BvhNode *node = nodeAt(index);
    node->clear();
    return node;
}

BvhTree::BvhTree()
{
    m_root.box.reset();
}

BvhTree::~BvhTree() = default;

void BvhTree::reallocNodePool(int n)
{
    m_pool.reallocate(n);
}

void BvhTree::buildOver(const QVector<BvhBox> &boxes)
{
    m_root.clear();
    reallocNodePool(boxes.size());
    m_empty = boxes.isEmpty();
    m_depth = 0;
    if (m_empty) {
        m_root.box.reset();
        return;
    }
    m_depth = m_root.split(boxes.constData(), boxes.size(), m_pool);
}

VAZevir::BoundingBox BvhTree::buildTree(
    const LTOVNodes::TransformPathList &paths, QFlags<LTOVNodes::VisibilityFlags> flags)
{
    VAZevir::BoundingBox result;
    result.reset();
    const bool sceneViewsOnly = unsigned(flags) == unsigned(LTOVNodes::VisibleInSceneViews);
    QVector<BvhBox> boxes;
    for (const LTOVNodes::TransformPath &path : paths) {
        const unsigned pathFlags = unsigned(path.visibilityFlags);
        if (!(pathFlags & LTOVNodes::VisibilityActive) || (pathFlags & LTOVNodes::SpotPathFlag)
            || !path.shape || !(pathFlags & unsigned(flags)))
            continue;
        if (sceneViewsOnly && !(pathFlags & LTOVNodes::VisibilityUnlocked))
            continue;
        BvhBox box(path.worldBox);
        box.path = &path;
        boxes.append(box);
        if (box.span(0) < 1000.0f && box.span(1) < 1000.0f && box.span(2) < 1000.0f)
            result += path.worldBox;
    }
    buildOver(boxes);
    return result;
}

void BvhTree::buildTree(const QVector<BvhBox> &boxes)
{
    buildOver(boxes);
}

void BvhTree::buildTree(const Facetry::SharedPointer<Facetry::Mesh> &mesh)
{
    QVector<BvhBox> boxes;
    const int faceCount = mesh ? mesh->faceCount() : 0;
    boxes.reserve(std::max(faceCount, 0));
    for (int i = 0; i < faceCount; ++i) {
        if (mesh->faceStatus(i).deleted())
            continue;
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh->face(i);
        VAZevir::BoundingBox faceBox;
        faceBox.reset();
        if (face.vertexCount() >= 3) {
            // Faces are traced as triangles or quads: corners beyond the fourth are not covered.
            const Facetry::Vec3 c0 = mesh->vertex(face.v(0));
            const Facetry::Vec3 c1 = mesh->vertex(face.v(1));
            const Facetry::Vec3 c2 = mesh->vertex(face.v(2));
            faceBox.set(c0, c1);
            faceBox += static_cast<const VAZevir::Point &>(c2);
            if (face.vertexCount() > 3) {
                const Facetry::Vec3 c3 = mesh->vertex(face.v(3));
                faceBox += static_cast<const VAZevir::Point &>(c3);
            }
        }
        BvhBox box(faceBox);
        box.face = i;
        boxes.append(box);
    }
    buildOver(boxes);
}

int BvhTree::hit(const BvhRay &ray, HitRecord &record, const BaseShape *shape) const
{
    if (m_empty)
        return 0;
    float tNear;
    float tFar;
    if (!m_root.overlapsBefore(ray, record.distance, tNear, tFar))
        return 0;
    return m_root.hit(ray, record, shape);
}

int BvhTree::occluded(const BvhRay &ray, HitRecord &record) const
{
    if (m_empty)
        return 0;
    float tNear;
    float tFar;
    if (!m_root.overlapsBefore(ray, record.distance, tNear, tFar))
        return 0;
    return m_root.occluded(ray, record);
}

void BvhTree::findBoxesNearby(const VAZevir::Point &p, float r, QVector<const BvhBox *> &out) const
{
    if (!m_empty)
        m_root.findBoxesNearby(p, r, out);
}

} // namespace LTTracer
