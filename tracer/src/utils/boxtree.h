#pragma once

// The box-only hierarchy: leaves are hit by their boxes alone, no shape is asked. The tracer keeps
// one over the boxes of the scene's placement spots, so that a pick finds a spot by its box.

#include "bvh.h"

namespace LTTracer {

// A node of a box-only tree. hit treats leaf boxes as the objects: a ray starting outside a leaf
// box hits it at its entry, a ray starting inside at its exit.
class BoxNode : public BvhNode
{
public:
    // Box-only closest hit below this node (this node's box already tested by the caller).
    // Children are visited nearest exit first (child 0 on a tie), each only while its box passes.
    // A leaf child with entry tNear > 0 is hit at tNear; otherwise at its exit tFar when that is
    // below the record's distance. A hit sets the record's distance and path (the leaf's path).
    // shape is ignored. Nonzero when a leaf was hit.
    int hit(const BvhRay &ray, HitRecord &record, const BaseShape *shape) const override;
};

// The box-only tree: the same hierarchy as BvhTree over a list of boxes, built from BoxNode
// nodes of its own pool. The root is a member; the pool's array lives and grows with the tree.
//
// Threads: one thread builds while no query runs; hit is const, writes only the caller's record
// and may run from any number of threads at once.
class BoxTree
{
public:
    BoxTree();
    virtual ~BoxTree();
    BoxTree(const BoxTree &) = delete;
    BoxTree &operator=(const BoxTree &) = delete;

    // Builds over the boxes, each copied with its path and face into its leaf.
    void buildTree(const QVector<BvhBox> &boxes);

    // Box-only closest hit: 0 on an empty tree or when the root box is missed; a root that is a
    // leaf follows the leaf rule of BoxNode::hit.
    int hit(const BvhRay &ray, HitRecord &record) const;

    // The union of all boxes; the empty box of BoundingBox::reset() for an empty tree.
    const BvhBox &box() const { return m_root.box; }
    bool isEmpty() const { return m_empty; }
    // Edges on the longest root-to-leaf path of the last build; 0 for one box or none.
    int depth() const { return m_depth; }

private:
    BoxNode m_root;
    BvhNodePoolOf<BoxNode> m_pool;
    bool m_empty = true;
    int m_depth = 0;
};

} // namespace LTTracer
