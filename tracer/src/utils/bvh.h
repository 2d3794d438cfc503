#pragma once

// Bounding-volume hierarchies of axis-aligned boxes, every inner node with exactly two children:
// the boxes and rays they work on, their nodes and node pools, and the object tree (BvhTree) over
// transformation paths, over ready boxes of paths, or over the faces of one mesh. The box-only
// tree of placement spots (BoxTree) shares the nodes and lives in boxtree.h.
//
// Builds and queries walk the tree with explicit stacks, so a deep tree costs heap memory, never
// the thread's stack; and the split never peels boxes off one by one when their centres line up
// on the chosen axis, so equal coordinates on one axis still give a tree about log2(n) deep.

#include "lton_visibilityflags.h"

#include "ltu_boundingbox.h"
#include "ltu_vector.h"

#include "FacetryMesh.h"
#include "FacetryShared.h"

#include <QFlags>
#include <QVector>

#include <algorithm>
#include <memory>

namespace LTOVNodes {
struct TransformPath;
class TransformPathList;
} // namespace LTOVNodes

namespace LTTracer {

class BaseShape;
class HitRecord;

// A box of a tree with what it stands for. The centre is fixed when the box is made from a plain
// box; growing the box later leaves it alone. A plain value; the path is not owned.
class BvhBox : public VAZevir::BoundingBox
{
public:
    BvhBox() = default;
    // Copies the corners and sets center to their midpoint; path null, face -1.
    explicit BvhBox(const VAZevir::BoundingBox &box);

    using VAZevir::BoundingBox::operator+=;
    // Grows the corners to cover other; center, path and face stay.
    BvhBox &operator+=(const BvhBox &other);

    VAZevir::Point center {0.0f, 0.0f, 0.0f};
    // The placed object the box stands for; null for a mesh-face box and in inner nodes.
    const LTOVNodes::TransformPath *path = nullptr;
    // The face number of a mesh-face box; -1 for a placement-spot box. Unused while path is set.
    int face = -1;
};

// A ray prepared for box tests: the reciprocal of each direction component (a zero component
// gives an infinity of the zero's sign) and whether it is negative, computed once per query.
class BvhRay : public VAZevir::Ray
{
public:
    explicit BvhRay(const VAZevir::Ray &ray);

    float invDir[3];
    // 1 where invDir is negative, else 0.
    int sign[3];
};

// One node of a hierarchy: a leaf (no children) holds one input box with its path or face, an
// inner node the union of the boxes below it and two children. Nodes belong to their tree (the
// root) or to the tree's pool; children are not owned.
class BvhNode
{
public:
    class BvhNodePool;

    BvhNode() = default;
    BvhNode(const BvhNode &) = delete;
    BvhNode &operator=(const BvhNode &) = delete;

    // Closest hit below this node (the node's own box is not tested; the caller tested it).
    // Children are visited nearest exit first (child 0 on a tie), each only while its box still
    // passes against the record's distance. A leaf with a path takes the ray into the object's
    // frame (first knot's transform, direction not renormalised) and asks the path's shape with
    // face -1, then sets record.path; a leaf without a path asks the given shape with the leaf's
    // face and then sets record.face. Nonzero when a hit closer than the record's distance was
    // found. Without a shape, face leaves report nothing.
    virtual int hit(const BvhRay &ray, HitRecord &record, const BaseShape *shape) const;
    virtual ~BvhNode();

    bool isLeaf() const { return child[0] == nullptr; }
    // Both children and the box's path become null; the rest of the box keeps its values.
    void clear();

    // Builds the subtree below this node over count boxes, taking every further node from pool,
    // depth first (a child's whole subtree before its sibling). One box makes this node a leaf;
    // none leaves it unchanged. The pool must hold 2 * count free nodes. Returns the subtree's
    // depth (edges on its longest path down; 0 for a leaf or no box). Large builds divide their
    // lower levels on up to maxThreads threads (0: as many as the machine runs at once, at most
    // 8); the tree is the same for any number.
    int split(const BvhBox *boxes, int count, BvhNodePool &pool, int maxThreads = 0);

    // Occlusion below this node: the child left first is searched for its nearest hit as by hit;
    // only when it holds none is the other child searched the same way. Nonzero when a blocker
    // closer than the record's distance was found; the record then holds its distance and path.
    int occluded(const BvhRay &ray, HitRecord &record) const;

    // Appends, depth first (child 0 before child 1), every leaf box with a path below this node
    // (this node included) that has a corner within r of p. Subtrees whose box lies farther than
    // r from p on some axis are skipped.
    void findBoxesNearby(const VAZevir::Point &p, float r, QVector<const BvhBox *> &out) const;

    // The ray's entry and exit parameters of this node's box (slab test).
    void calcOverlap(const BvhRay &ray, float &tNear, float &tFar) const;

    // The box passes apart from the record's distance: it is entered before it is left, and left
    // in front of the origin's far side.
    static bool entered(float tNear, float tFar) { return tNear <= tFar && tFar > 0.0f; }

    // The slab test of a tree's root: sets the entry and exit parameters and tells whether the
    // box is entered, and entered before the given distance.
    bool overlapsBefore(const BvhRay &ray, float distance, float &tNear, float &tFar) const
    {
        calcOverlap(ray, tNear, tFar);
        return entered(tNear, tFar) && tNear < distance;
    }

    BvhNode *child[2] = {nullptr, nullptr};
    BvhBox box;
};

// The node store of one tree: 2n nodes for a build over n boxes, whose node objects later builds
// reuse; count is the number handed out since the last build started. A build that needs less
// than a quarter of the array gets one of its own size: the array of a much larger scene built
// before (a long text's, once File > New left a camera) would otherwise stay for good. The pool
// owns its array and destroys it with itself. Used by the one thread that builds its tree.
class BvhNode::BvhNodePool
{
public:
    BvhNodePool() = default;
    virtual ~BvhNodePool();
    BvhNodePool(const BvhNodePool &) = delete;
    BvhNodePool &operator=(const BvhNodePool &) = delete;

    // Prepares a build over n boxes: count = 0; when 2n exceeds the capacity, or is less than a
    // quarter of it, the array is replaced by one of 2n new nodes (none for n <= 0) and the
    // capacity becomes 2n.
    virtual void reallocate(int n) = 0;
    // The next unused node, cleared; null when the pool is exhausted (a build that sized it never
    // gets there).
    BvhNode *take();
    // Node `index` of the array, cleared, whatever count says; for builds that place their nodes
    // themselves (and then raise count past them). Safe from several threads for distinct indices.
    BvhNode *takeAt(int index);

    int count = 0;
    int capacity = 0;

protected:
    virtual BvhNode *nodeAt(int index) = 0;
};

// A pool whose array holds nodes of type Node (BvhNode or a class derived from it).
template<class Node>
class BvhNodePoolOf : public BvhNode::BvhNodePool
{
public:
    void reallocate(int n) override
    {
        count = 0;
        const int needed = std::max(2 * n, 0);
        if (needed > capacity || 4 * needed < capacity) {
            nodes.reset(needed > 0 ? new Node[std::size_t(needed)] : nullptr);
            capacity = needed;
        }
    }

    std::unique_ptr<Node[]> nodes;

protected:
    BvhNode *nodeAt(int index) override { return &nodes[std::size_t(index)]; }
};

// Computes the union of the boxes into nodeBox (path null, face -1, center the union's midpoint)
// and the box of their centres into centreBox, and returns the axis to split on: the axis whose
// centre extent is strictly the largest; when two or three share the largest, x. When the chosen
// axis has no centre extent, the axis of the largest extent (the first of equal ones) instead; -1
// when the centres have no extent on any axis (they all coincide).
int calcRangesBoxes(
    const BvhBox *boxes, int count, VAZevir::BoundingBox &centreBox, BvhBox &nodeBox);

// The object tree: a hierarchy over the placed objects of a scene (built from the root's path
// list with a visibility filter), over ready boxes of paths, or over the faces of one mesh (the
// face tree of a triangle-mesh shape). The root node is a member; all other nodes come from the
// tree's own pool, which later builds reuse.
//
// Threads: one thread builds while no query runs; queries are const, write only the caller's
// record and output list, and may run from any number of threads at once. Leaf paths and the box
// pointers handed out stay valid until the next build (and as long as the paths they name).
class BvhTree
{
public:
    BvhTree();
    virtual ~BvhTree();
    BvhTree(const BvhTree &) = delete;
    BvhTree &operator=(const BvhTree &) = delete;

    // Builds over the paths that are active, not placement spots, have a shape and share a bit
    // with flags; with flags exactly VisibleInSceneViews only unlocked ones. Each leaf is the
    // path's world box. Returns the union (from BoundingBox::reset()) of the leaf boxes spanning
    // less than 1000 on every axis.
    VAZevir::BoundingBox buildTree(
        const LTOVNodes::TransformPathList &paths, QFlags<LTOVNodes::VisibilityFlags> flags);
    // Builds over ready boxes, each copied with its path (and face) into its leaf.
    void buildTree(const QVector<BvhBox> &boxes);
    // Builds one leaf per face i of the mesh with face = i: the box of its corners 0 to 2 and, when
    // it has more, corner 3 (further corners are not covered). A face of fewer than three corners
    // gets an empty box that no ray enters; a face marked deleted gets no leaf. A null mesh or one
    // without live faces gives an empty tree.
    void buildTree(const Facetry::SharedPointer<Facetry::Mesh> &mesh);

    // Closest hit (see BvhNode::hit); shape is null for trees over paths or path boxes and the
    // owning mesh shape for a face tree. 0 on an empty tree or when the root box is missed.
    int hit(const BvhRay &ray, HitRecord &record, const BaseShape *shape = nullptr) const;
    // Occlusion (see BvhNode::occluded), object trees only.
    int occluded(const BvhRay &ray, HitRecord &record) const;
    // Appends the path boxes with a corner within r of p (see BvhNode::findBoxesNearby).
    void findBoxesNearby(const VAZevir::Point &p, float r, QVector<const BvhBox *> &out) const;

    // The root's box: the union of all leaves; for a face tree the box of the mesh. An empty tree
    // gives the empty box of BoundingBox::reset().
    const BvhBox &box() const { return m_root.box; }
    // True when never built or when the last build took no box.
    bool isEmpty() const { return m_empty; }
    // Edges on the longest root-to-leaf path of the last build; 0 for one box or none.
    int depth() const { return m_depth; }

    // Prepares the pool for a build over n boxes (see BvhNodePool::reallocate).
    void reallocNodePool(int n);

private:
    void buildOver(const QVector<BvhBox> &boxes);

    BvhNode m_root;
    BvhNodePoolOf<BvhNode> m_pool;
    bool m_empty = true;
    int m_depth = 0;
};

} // namespace LTTracer
