#include "boxtree.h"

#include "tracerecords.h"

#include <vector>

namespace LTTracer {

namespace {

// A box-tree node waiting to be visited, with its entry and exit parameters.
struct PendingBox
{
    const BvhNode *node;
    float tNear;
    float tFar;
};

// A leaf box as the object itself: hit at its entry when the ray starts outside, at its exit
// when the ray starts inside and leaves it within the record's distance.
int hitLeafBox(const BvhNode &leaf, float tNear, float tFar, HitRecord &record)
{
    float distance;
    if (tNear > 0.0f)
        distance = tNear;
    else if (tFar < record.distance)
        distance = tFar;
    else
        return 0;
    record.distance = distance;
    record.path = leaf.box.path;
    return 1;
}

} // namespace

int BoxNode::hit(const BvhRay &ray, HitRecord &record, const BaseShape *shape) const
{
    Q_UNUSED(shape)
    // Each waiting node is taken up only while its box still passes against the distance found so
    // far; the stack keeps the walk off the thread's stack however deep the tree.
    std::vector<PendingBox> pending;
    int result = 0;
    const BvhNode *node = this;
    for (;;) {
        if (!node->isLeaf()) {
            PendingBox children[2];
            for (int k = 0; k < 2; ++k) {
                children[k].node = node->child[k];
                node->child[k]->calcOverlap(ray, children[k].tNear, children[k].tFar);
            }
            const int first = children[1].tFar < children[0].tFar ? 1 : 0;
            if (entered(children[1 - first].tNear, children[1 - first].tFar))
                pending.push_back(children[1 - first]);
            if (entered(children[first].tNear, children[first].tFar))
                pending.push_back(children[first]);
        }
        bool found = false;
        while (!pending.empty()) {
            const PendingBox next = pending.back();
            pending.pop_back();
            if (!(next.tNear < record.distance))
                continue;
            if (next.node->isLeaf()) {
                result |= hitLeafBox(*next.node, next.tNear, next.tFar, record);
                continue;
            }
            node = next.node;
            found = true;
            break;
        }
        if (!found)
            return result;
    }
}

BoxTree::BoxTree()
{
    m_root.box.reset();
}

BoxTree::~BoxTree() = default;

void BoxTree::buildTree(const QVector<BvhBox> &boxes)
{
    m_root.clear();
    m_pool.reallocate(boxes.size());
    m_empty = boxes.isEmpty();
    m_depth = 0;
    if (m_empty) {
        m_root.box.reset();
        return;
    }
    m_depth = m_root.split(boxes.constData(), boxes.size(), m_pool);
}

int BoxTree::hit(const BvhRay &ray, HitRecord &record) const
{
    if (m_empty)
        return 0;
    float tNear;
    float tFar;
    if (!m_root.overlapsBefore(ray, record.distance, tNear, tFar))
        return 0;
    if (m_root.isLeaf())
        return hitLeafBox(m_root, tNear, tFar, record);
    return m_root.hit(ray, record, nullptr);
}

} // namespace LTTracer
