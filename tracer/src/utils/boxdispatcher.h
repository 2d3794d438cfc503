#pragma once

// The free-space bookkeeping of the random box arrangement (randomarrange.h): a region of the
// plane, the rectangles of it that are still free, and two ways of placing a rectangle into them.

#include <QList>

namespace VAZevir {
class UniformRandomGen;
} // namespace VAZevir

namespace LTTracer {

// An axis-aligned rectangle: min (x, y), max (x, y), size = max - min and area = size x * size y.
// A plain value; the default constructor leaves it unset.
class Box2
{
public:
    Box2() = default;
    Box2(const float *min, const float *max) { set(min, max); }

    // Stores the corners (x, y each) and derives size and area.
    void set(const float *min, const float *max);

    float min[2];
    float max[2];
    float size[2];
    float area;
};

// The free space of one arrangement attempt: a list of free rectangles, which may overlap one
// another, whose union is the part of the region no placed box covers. Placing a box takes a
// free rectangle that holds it, positions the box inside and cuts the free space with it, so that
// no free rectangle reaches into a placed box and later boxes never overlap earlier ones.
//
// A plain working object of the arrangement, used by one thread at a time.
class Box2Dispatcher
{
public:
    Box2Dispatcher() = default;
    virtual ~Box2Dispatcher();

    // Empties the free list and makes the whole region (x, y corners) one free rectangle.
    void set(const float *min, const float *max);

    // A random fit: the first free rectangle that holds the box, in an order shuffled from gen,
    // and a uniformly random position inside it. Returns 0 when the box was placed (its corners
    // set, the free space cut), -1 when no free rectangle holds it (box and free space unchanged).
    int placeBox(Box2 &box, VAZevir::UniformRandomGen &gen);
    // A best short-side fit: the free rectangle that leaves the least slack along its tighter
    // side (the earlier one on ties), the box flush with its low or high side on each axis as gen
    // decides. Returns as placeBox.
    int placeBoxOptimal(Box2 &box, VAZevir::UniformRandomGen &gen);

    // The four cuts of the free space by the edges of a placed box, each over the first n free
    // rectangles (those that existed before the placement). A free rectangle that the edge line
    // crosses inside the box's span is marked for removal, and the part of it beyond the edge is
    // appended as a new free rectangle:
    //   splitBot(x0, y0, x1, n): the part below y0;    splitTop(x0, y1, x1, n): the part above y1;
    //   splitLeft(x0, y0, y1, n): the part left of x0; splitRight(x1, y0, y1, n): right of x1.
    void splitBot(float x0, float y0, float x1, int n);
    void splitTop(float x0, float y1, float x1, int n);
    void splitLeft(float x0, float y0, float y1, int n);
    void splitRight(float x1, float y0, float y1, int n);

    // The free rectangles. set() is the usual start; a caller may also put rectangles here
    // directly before placing.
    QList<Box2> freeRects;

private:
    // Cuts the free space with a box just placed: the four cuts, then the removal of every cut
    // rectangle and of every rectangle the box covers entirely (no edge of the box crosses
    // those, yet they lie under it).
    void cutFreeSpace(const Box2 &box);
    void mark(int index);

    // Numbers of free rectangles to remove after the current placement; no duplicates, empty
    // between placements.
    QList<int> m_marked;
};

} // namespace LTTracer
