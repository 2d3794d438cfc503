/*
 * Places rectangles at random into a region without overlap by keeping a list of free rectangles.
 * Both placement methods pick a free rectangle from the box's size, set the box's corners, and
 * then call cutFreeSpace, which replaces every free rectangle the box reaches into with the parts
 * outside it. The caller fills in box.size beforehand and calls set(), or fills freeRects, before
 * the first placement.
 */
#include "boxdispatcher.h"

#include "randomarrange.h"

#include "ltu_random.h"

#include <QVarLengthArray>

#include <algorithm>
#include <functional>

namespace LTTracer {

void Box2::set(const float *newMin, const float *newMax)
{
    for (int k = 0; k < 2; ++k) {
        min[k] = newMin[k];
        max[k] = newMax[k];
        size[k] = newMax[k] - newMin[k];
    }
    area = size[0] * size[1];
}

Box2Dispatcher::~Box2Dispatcher() = default;

void Box2Dispatcher::set(const float *min, const float *max)
{
    freeRects.clear();
    freeRects.append(Box2(min, max));
}

int Box2Dispatcher::placeBox(Box2 &box, VAZevir::UniformRandomGen &gen)
{
    const int count = freeRects.size();
    QVarLengthArray<int, 64> order(count);
    // The order comes from a seed drawn from gen, for example 2500 for a draw of 0.25. This draw
    // is used up even when no rectangle fits.
    shuffledIndices(order.data(), count, static_cast<unsigned>(int(gen.get() * 10000.0f)));

    int chosen = -1;
    for (int k = 0; k < count && chosen < 0; ++k) {
        const Box2 &r = freeRects.at(order[k]);
        if (r.size[0] >= box.size[0] && r.size[1] >= box.size[1])
            chosen = order[k];
    }
    if (chosen < 0)
        return -1;

    const Box2 r = freeRects.at(chosen);
    for (int k = 0; k < 2; ++k) {
        // The draw scales the slack, not the full width. A box 3 wide in a free span from 2 to 10
        // has slack 5, so a draw of 0.5 puts it at 4.5 to 7.5.
        box.min[k] = r.min[k] + gen.get() * (r.size[k] - box.size[k]);
        box.max[k] = box.min[k] + box.size[k];
    }
    cutFreeSpace(box);
    return 0;
}

int Box2Dispatcher::placeBoxOptimal(Box2 &box, VAZevir::UniformRandomGen &gen)
{
    float best = 10000000.0f;
    int chosen = -1;
    for (int i = 0; i < freeRects.size(); ++i) {
        const Box2 &r = freeRects.at(i);
        const float dx = r.size[0] - box.size[0];
        const float dy = r.size[1] - box.size[1];
        // For a 4 x 5 box, free rectangles of 5 x 9 and 6 x 6 both leave 1 on their tighter side;
        // the strict comparison keeps the first.
        if (dx >= 0.0f && dy >= 0.0f && std::min(dx, dy) < best) {
            best = std::min(dx, dy);
            chosen = i;
        }
    }
    if (chosen < 0)
        return -1;

    const Box2 r = freeRects.at(chosen);
    for (int k = 0; k < 2; ++k) {
        box.min[k] = gen.get() > 0.5f ? r.min[k] + r.size[k] - box.size[k] : r.min[k];
        box.max[k] = box.min[k] + box.size[k];
    }
    cutFreeSpace(box);
    return 0;
}

void Box2Dispatcher::splitBot(float x0, float y0, float x1, int n)
{
    for (int i = 0; i < n; ++i) {
        const Box2 r = freeRects.at(i);
        // The strict comparisons leave out rectangles that merely touch the edge, so no piece of
        // zero height is made. Cutting (0, 0)-(10, 10) with a box at (2, 3)-(5, 7) gives (0,
        // 0)-(10, 3) here.
        if (std::min(x1, r.max[0]) > std::max(x0, r.min[0]) && r.min[1] < y0 && y0 < r.max[1]) {
            const float top[2] = {r.max[0], y0};
            freeRects.append(Box2(r.min, top));
            mark(i);
        }
    }
}

void Box2Dispatcher::splitTop(float x0, float y1, float x1, int n)
{
    for (int i = 0; i < n; ++i) {
        const Box2 r = freeRects.at(i);
        if (std::min(x1, r.max[0]) > std::max(x0, r.min[0]) && r.min[1] < y1 && y1 < r.max[1]) {
            const float bottom[2] = {r.min[0], y1};
            freeRects.append(Box2(bottom, r.max));
            mark(i);
        }
    }
}

void Box2Dispatcher::splitLeft(float x0, float y0, float y1, int n)
{
    for (int i = 0; i < n; ++i) {
        const Box2 r = freeRects.at(i);
        // The same example gives (0, 0)-(2, 10) here. It keeps the full height and so overlaps the
        // bottom piece, which lets a later tall box still fit.
        if (std::min(y1, r.max[1]) > std::max(y0, r.min[1]) && r.min[0] < x0 && x0 < r.max[0]) {
            const float right[2] = {x0, r.max[1]};
            freeRects.append(Box2(r.min, right));
            mark(i);
        }
    }
}

void Box2Dispatcher::splitRight(float x1, float y0, float y1, int n)
{
    for (int i = 0; i < n; ++i) {
        const Box2 r = freeRects.at(i);
        if (std::min(y1, r.max[1]) > std::max(y0, r.min[1]) && r.min[0] < x1 && x1 < r.max[0]) {
            const float left[2] = {x1, r.min[1]};
            freeRects.append(Box2(left, r.max));
            mark(i);
        }
    }
}

void Box2Dispatcher::cutFreeSpace(const Box2 &box)
{
    // Taken before the cuts, so that the pieces they append are neither cut again nor marked.
    const int count = freeRects.size();
    splitBot(box.min[0], box.min[1], box.max[0], count);
    splitTop(box.min[0], box.max[1], box.max[0], count);
    splitLeft(box.min[0], box.min[1], box.max[1], count);
    splitRight(box.max[0], box.min[1], box.max[1], count);

    // A free rectangle that lies wholly under the box is crossed by none of its edges, so the
    // cuts leave it; it must go as well, or a later box could be placed on top of this one.
    for (int i = 0; i < count; ++i) {
        const Box2 &r = freeRects.at(i);
        if (box.min[0] <= r.min[0] && r.max[0] <= box.max[0] && box.min[1] <= r.min[1]
            && r.max[1] <= box.max[1])
            mark(i);
    }

    // Removal runs from the highest number down because each removal shifts the later entries.
    // With 1 and 3 marked, removing 1 first would move the old entry 3 to place 2.
    std::sort(m_marked.begin(), m_marked.end(), std::greater<int>());
    for (int index : qAsConst(m_marked))
        freeRects.removeAt(index);
    m_marked.clear();
}

void Box2Dispatcher::mark(int index)
{
    // A large free rectangle can be crossed by all four edges. Listing it twice would make the
    // second removal take a different rectangle.
    if (!m_marked.contains(index))
        m_marked.append(index);
}

} // namespace LTTracer
