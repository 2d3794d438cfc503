#include "boxtree.h"
#include "bvh.h"

#include "lton_baseshape.h"
#include "lton_transformpath.h"
#include "tracerecords.h"

#include "ltu_transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

using namespace LTTracer;
using LTOVNodes::TransformPath;
using LTOVNodes::TransformPathKnot;
using LTOVNodes::TransformPathList;
using VAZevir::BoundingBox;
using VAZevir::Point;
using VAZevir::Ray;
using VAZevir::Vector;

namespace {

// A sphere of the given radius about the object-space origin. Hits beyond 1e-4 that are nearer
// than the record's distance are written (distance and point); the direction is not normalised.
class TestSphere : public BaseShape
{
public:
    explicit TestSphere(float radius)
        : m_radius(radius)
    { }

    VAZevir::IParameterContainer *paramContainer() override { return nullptr; }
    const VAZevir::IParameterContainer *paramContainer() const override { return nullptr; }

    int hit(const Ray &ray, HitRecord &record, int) const override
    {
        const float t = nearestT(ray);
        if (!(t < record.distance))
            return 0;
        record.distance = t;
        record.point = ray(t);
        return 1;
    }
    int refineHit(const SolidRay &, HitRecord &) const override { return 0; }
    void calcBox(BoundingBox &box, const VAZevir::AffineTransform *) const override
    {
        box.set(Point(-m_radius, -m_radius, -m_radius), Point(m_radius, m_radius, m_radius));
    }
    Facetry::SharedPointer<Facetry::Mesh> mesh() const override { return {}; }

    // The nearest intersection parameter beyond 1e-4, or +infinity.
    float nearestT(const Ray &ray) const
    {
        const Vector &d = ray.direction;
        const Vector o(ray.origin.x(), ray.origin.y(), ray.origin.z());
        const float a = VAZevir::dotProduct(d, d);
        const float b = 2.0f * VAZevir::dotProduct(o, d);
        const float c = VAZevir::dotProduct(o, o) - m_radius * m_radius;
        const float disc = b * b - 4.0f * a * c;
        if (disc < 0.0f || a == 0.0f)
            return INFINITY;
        const float root = std::sqrt(disc);
        const float t0 = (-b - root) / (2.0f * a);
        const float t1 = (-b + root) / (2.0f * a);
        if (t0 > 1e-4f)
            return t0;
        if (t1 > 1e-4f)
            return t1;
        return INFINITY;
    }

private:
    float m_radius;
};

// An axis-aligned cube of the given half size about the object-space origin, hit at its entry
// (or, from inside, its exit) beyond 1e-4. Its slab arithmetic stays finite far from the origin.
class TestCube : public BaseShape
{
public:
    explicit TestCube(float halfSize)
        : m_half(halfSize)
    { }

    VAZevir::IParameterContainer *paramContainer() override { return nullptr; }
    const VAZevir::IParameterContainer *paramContainer() const override { return nullptr; }
    int hit(const Ray &ray, HitRecord &record, int) const override
    {
        float tNear = -INFINITY;
        float tFar = INFINITY;
        for (int axis = 0; axis < 3; ++axis) {
            const float inv = 1.0f / ray.direction[axis];
            float a = (-m_half - ray.origin[axis]) * inv;
            float b = (m_half - ray.origin[axis]) * inv;
            if (a > b)
                std::swap(a, b);
            tNear = std::max(tNear, a);
            tFar = std::min(tFar, b);
        }
        if (!(tNear <= tFar))
            return 0;
        const float t = tNear > 1e-4f ? tNear : tFar;
        if (!(t > 1e-4f) || !(t < record.distance))
            return 0;
        record.distance = t;
        return 1;
    }
    int refineHit(const SolidRay &, HitRecord &) const override { return 0; }
    void calcBox(BoundingBox &box, const VAZevir::AffineTransform *) const override
    {
        box.set(Point(-m_half, -m_half, -m_half), Point(m_half, m_half, m_half));
    }
    Facetry::SharedPointer<Facetry::Mesh> mesh() const override { return {}; }

private:
    float m_half;
};

// A shape that reports a hit at parameter 5 for every ray: only the tree's box tests keep it
// from being asked.
class EverywhereShape : public BaseShape
{
public:
    VAZevir::IParameterContainer *paramContainer() override { return nullptr; }
    const VAZevir::IParameterContainer *paramContainer() const override { return nullptr; }
    int hit(const Ray &, HitRecord &record, int) const override
    {
        if (!(5.0f < record.distance))
            return 0;
        record.distance = 5.0f;
        return 1;
    }
    int refineHit(const SolidRay &, HitRecord &) const override { return 0; }
    void calcBox(BoundingBox &box, const VAZevir::AffineTransform *) const override
    {
        box.set(Point(0, 0, 0), Point(0, 0, 0));
    }
    Facetry::SharedPointer<Facetry::Mesh> mesh() const override { return {}; }
};

VAZevir::AffineTransform translation(float x, float y, float z)
{
    VAZevir::ComposedTransform composed;
    composed.translation[0] = x;
    composed.translation[1] = y;
    composed.translation[2] = z;
    return VAZevir::AffineTransform(composed);
}

// Appends a path placing shape at centre, with its world box given by the half size.
TransformPath &addPath(TransformPathList &paths, const BaseShape *shape, const Point &centre,
    float halfSize, unsigned flags = LTOVNodes::DefaultVisibilityFlags)
{
    TransformPath path;
    TransformPathKnot knot;
    knot.transform = translation(centre.x(), centre.y(), centre.z());
    path.knots.append(knot);
    path.shape = shape;
    path.visibilityFlags = QFlags<LTOVNodes::VisibilityFlags>(flags);
    path.worldBox.set(Point(centre.x() - halfSize, centre.y() - halfSize, centre.z() - halfSize),
        Point(centre.x() + halfSize, centre.y() + halfSize, centre.z() + halfSize));
    return paths.append(path);
}

BvhBox boxOf(float x0, float y0, float z0, float x1, float y1, float z1)
{
    return BvhBox(BoundingBox(Point(x0, y0, z0), Point(x1, y1, z1)));
}

// The object-space hit parameter of one path on its own (+infinity for none).
float pathDistance(const TransformPath &path, const Ray &ray)
{
    const Ray objectRay = path.knots.at(0).transform.toObject(ray);
    return static_cast<const TestSphere *>(path.shape)->nearestT(objectRay);
}

// Random scene: spheres of radius 0.2 to 1.5 scattered in a cube of edge 40.
struct RandomScene
{
    explicit RandomScene(int count, unsigned seed)
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> position(-20.0f, 20.0f);
        std::uniform_real_distribution<float> radius(0.2f, 1.5f);
        for (int i = 0; i < count; ++i)
            shapes.emplace_back(radius(random));
        for (int i = 0; i < count; ++i) {
            const Point centre(position(random), position(random), position(random));
            addPath(paths, &shapes[std::size_t(i)], centre, 1.5f);
        }
    }

    std::vector<TestSphere> shapes;
    TransformPathList paths;
};

// Random rays from a cube of edge 60 around the scene; every tenth has one zero direction
// component and every fiftieth two.
std::vector<Ray> randomRays(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> position(-30.0f, 30.0f);
    std::uniform_real_distribution<float> direction(-1.0f, 1.0f);
    std::vector<Ray> rays;
    for (int i = 0; i < count; ++i) {
        Point origin(position(random), position(random), position(random));
        Vector d(direction(random), direction(random), direction(random));
        if (i % 10 == 3)
            d[i % 3] = 0.0f;
        if (i % 50 == 7) {
            d[0] = 0.0f;
            d[2] = 0.0f;
        }
        rays.emplace_back(origin, d);
    }
    return rays;
}

// A slab test of its own for the box-only reference: entry and exit parameters.
void slab(const BoundingBox &box, const Ray &ray, float &tNear, float &tFar)
{
    tNear = -INFINITY;
    tFar = INFINITY;
    for (int axis = 0; axis < 3; ++axis) {
        const float inv = 1.0f / ray.direction[axis];
        float a = (box.min[axis] - ray.origin[axis]) * inv;
        float b = (box.max[axis] - ray.origin[axis]) * inv;
        if (a > b)
            std::swap(a, b);
        tNear = std::max(tNear, a);
        tFar = std::min(tFar, b);
    }
}

std::set<const TransformPath *> pathsOf(const QVector<const BvhBox *> &boxes)
{
    std::set<const TransformPath *> result;
    for (const BvhBox *box : boxes)
        result.insert(box->path);
    return result;
}

} // namespace

TEST(BvhRay, InverseDirectionKeepsTheSignOfZero)
{
    const BvhRay ray(Ray(Point(0, 0, 0), Vector(2.0f, -0.0f, -4.0f)));
    EXPECT_EQ(ray.invDir[0], 0.5f);
    EXPECT_EQ(ray.invDir[1], -INFINITY);
    EXPECT_EQ(ray.invDir[2], -0.25f);
    EXPECT_EQ(ray.sign[0], 0);
    EXPECT_EQ(ray.sign[1], 1);
    EXPECT_EQ(ray.sign[2], 1);
}

TEST(BvhBox, GrowingKeepsTheCentreAndWhatTheBoxStandsFor)
{
    TransformPathList paths;
    TestSphere sphere(1.0f);
    const TransformPath &path = addPath(paths, &sphere, Point(0, 0, 0), 1.0f);
    BvhBox box = boxOf(0, 0, 0, 2, 4, 6);
    box.path = &path;
    box.face = 7;
    EXPECT_EQ(box.center[0], 1.0f);
    EXPECT_EQ(box.center[1], 2.0f);
    EXPECT_EQ(box.center[2], 3.0f);
    box += boxOf(-2, 1, 1, 1, 1, 10);
    EXPECT_EQ(box.min[0], -2.0f);
    EXPECT_EQ(box.max[2], 10.0f);
    EXPECT_EQ(box.max[1], 4.0f);
    EXPECT_EQ(box.center[0], 1.0f);
    EXPECT_EQ(box.center[2], 3.0f);
    EXPECT_EQ(box.path, &path);
    EXPECT_EQ(box.face, 7);
}

TEST(BvhNode, OverlapOfABoxSeenFromOutsideAndFromInside)
{
    BvhNode node;
    node.box = boxOf(1, -1, -1, 3, 1, 1);
    struct Case
    {
        Point origin;
        Vector direction;
        float tNear;
        float tFar;
    };
    const Case cases[] = {
        // From x = 0 along +x: enters at x = 1, leaves at x = 3.
        {Point(0, 0, 0), Vector(1, 0, 0), 1.0f, 3.0f},
        // The same along 2x: parameters halve.
        {Point(0, 0, 0), Vector(2, 0, 0), 0.5f, 1.5f},
        // From inside (x = 2) along -x: entry behind the origin at -1, exit at x = 1, t = 1.
        {Point(2, 0, 0), Vector(-1, 0, 0), -1.0f, 1.0f},
        // Diagonal from (0, -2, 0) along (1, 1, 0): x enters at 1, y at 1; x leaves at 3, y at 3.
        {Point(0, -2, 0), Vector(1, 1, 0), 1.0f, 3.0f},
    };
    for (const Case &c : cases) {
        float tNear;
        float tFar;
        node.calcOverlap(BvhRay(Ray(c.origin, c.direction)), tNear, tFar);
        EXPECT_FLOAT_EQ(tNear, c.tNear);
        EXPECT_FLOAT_EQ(tFar, c.tFar);
    }
}

TEST(BvhSplit, AxisRuleWithTiesAndAxesWithoutExtent)
{
    // Two boxes whose centres differ by the given extents; the expected axis follows the rule:
    // the strictly widest axis; x on a tie, even when x is narrower, as long as x has extent; the
    // widest (first of equal) when the tie falls on an x without extent; -1 when all coincide.
    struct Case
    {
        float dx, dy, dz;
        int axis;
    };
    const Case cases[] = {
        {2, 3, 1, 1},
        {2, 1, 3, 2},
        {3, 3, 3, 0},
        {1, 5, 5, 0}, // tie of y and z: x although smaller
        {5, 5, 0, 0},
        {0, 5, 5, 1}, // tie falls on x, which has no extent: first of the widest, y
        {0, 2, 3, 2},
        {0, 0, 4, 2},
        {0, 0, 0, -1},
    };
    for (const Case &c : cases) {
        const BvhBox boxes[2] = {boxOf(-1, -1, -1, 1, 1, 1),
            boxOf(c.dx - 1, c.dy - 1, c.dz - 1, c.dx + 1, c.dy + 1, c.dz + 1)};
        BoundingBox centres;
        BvhBox nodeBox;
        EXPECT_EQ(calcRangesBoxes(boxes, 2, centres, nodeBox), c.axis)
            << c.dx << " " << c.dy << " " << c.dz;
        EXPECT_EQ(nodeBox.min[0], -1.0f);
        EXPECT_EQ(nodeBox.max[1], c.dy + 1);
        EXPECT_EQ(centres.max[2], c.dz);
        EXPECT_EQ(nodeBox.path, nullptr);
    }
}

TEST(BvhSplit, NodesAreHandedOutDepthFirstFromAReusedPool)
{
    // Four unit boxes along x at 0, 2, 4, 6: the root splits at x = 3 into {0, 2} and {4, 6}.
    // Depth first: child 0 = node 0 with its leaves 1 and 2, child 1 = node 3 with 4 and 5.
    const BvhBox boxes[4] = {boxOf(0, 0, 0, 1, 1, 1), boxOf(2, 0, 0, 3, 1, 1),
        boxOf(4, 0, 0, 5, 1, 1), boxOf(6, 0, 0, 7, 1, 1)};
    BvhNodePoolOf<BvhNode> pool;
    EXPECT_EQ(pool.capacity, 0);
    pool.reallocate(4);
    EXPECT_EQ(pool.capacity, 8);
    BvhNode *array = pool.nodes.get();

    BvhNode root;
    EXPECT_EQ(root.split(boxes, 4, pool), 2);
    EXPECT_EQ(pool.count, 6); // 2n - 2
    EXPECT_EQ(root.child[0], &array[0]);
    EXPECT_EQ(root.child[1], &array[3]);
    EXPECT_EQ(array[0].child[0], &array[1]);
    EXPECT_EQ(array[0].child[1], &array[2]);
    EXPECT_EQ(array[3].child[0], &array[4]);
    EXPECT_EQ(array[3].child[1], &array[5]);
    EXPECT_TRUE(array[1].isLeaf());
    EXPECT_EQ(array[1].box.min[0], 0.0f);
    EXPECT_EQ(array[5].box.min[0], 6.0f);
    EXPECT_EQ(root.box.min[0], 0.0f);
    EXPECT_EQ(root.box.max[0], 7.0f);

    // A smaller request keeps the array; a larger one replaces it.
    pool.reallocate(2);
    EXPECT_EQ(pool.count, 0);
    EXPECT_EQ(pool.capacity, 8);
    EXPECT_EQ(pool.nodes.get(), array);
    pool.reallocate(5);
    EXPECT_EQ(pool.capacity, 10);
}

TEST(BvhSplit, APoolGivesBackTheArrayOfAMuchLargerBuild)
{
    // From an array of 2000 nodes (a build over 1000 boxes): a build that needs a quarter of it or
    // more keeps it, one that needs less gets an array of its own size, none for no boxes.
    struct Case
    {
        int boxes;
        int capacity;
        bool sameArray;
    };
    const Case cases[] = {{1000, 2000, true}, {250, 2000, true}, {249, 498, false},
        {1, 2, false}, {0, 0, false}};
    for (const Case &c : cases) {
        BvhNodePoolOf<BvhNode> pool;
        pool.reallocate(1000);
        const BvhNode *array = pool.nodes.get();
        pool.take();
        pool.reallocate(c.boxes);
        EXPECT_EQ(pool.count, 0) << c.boxes;
        EXPECT_EQ(pool.capacity, c.capacity) << c.boxes;
        EXPECT_EQ(pool.nodes.get() == array, c.sameArray) << c.boxes;
        EXPECT_EQ(pool.nodes.get() == nullptr, c.capacity == 0) << c.boxes;
    }

    // A tree over a few boxes built where one over many was: its nodes come from the new, small
    // array, and every box is still found.
    BvhTree tree;
    QVector<BvhBox> many;
    for (int i = 0; i < 1000; ++i)
        many.append(boxOf(2.0f * float(i), 0, 0, 2.0f * float(i) + 1.0f, 1, 1));
    tree.buildTree(many);
    const TransformPath path;
    QVector<BvhBox> few = {
        boxOf(0, 0, 0, 1, 1, 1), boxOf(2, 0, 0, 3, 1, 1), boxOf(4, 0, 0, 5, 1, 1)};
    for (BvhBox &box : few)
        box.path = &path;
    tree.buildTree(few);
    EXPECT_EQ(tree.depth(), 2);
    EXPECT_EQ(tree.box().max[0], 5.0f);
    QVector<const BvhBox *> found;
    tree.findBoxesNearby(Point(2.5f, 0.5f, 0.5f), 10.0f, found);
    EXPECT_EQ(found.size(), 3);
}

TEST(BvhSplit, ABuildOnSeveralThreadsGivesTheTreeOfOne)
{
    // Enough boxes for the lower levels to be divided on several threads: random boxes, a run of
    // boxes with one centre and a few equal ones, built once on one thread and once on four into
    // pools that already handed out two nodes. Node for node, the arrays must be alike.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> position(-100.0f, 100.0f);
    std::uniform_real_distribution<float> size(0.01f, 3.0f);
    std::vector<BvhBox> boxes;
    for (int i = 0; i < 100000; ++i) {
        const float x = position(random);
        const float y = position(random);
        const float z = position(random) * 0.1f;
        boxes.push_back(boxOf(x, y, z, x + size(random), y + size(random), z + size(random)));
        boxes.back().face = i;
    }
    for (int i = 0; i < 300; ++i) {
        boxes.push_back(boxOf(-1.0f - float(i), 5, 5, 1.0f + float(i), 6, 6));
        boxes.back().face = int(boxes.size()) - 1;
    }
    const int count = int(boxes.size());

    BvhNodePoolOf<BvhNode> pools[2];
    BvhNode roots[2];
    int depths[2];
    const int threads[2] = {1, 4};
    for (int k = 0; k < 2; ++k) {
        pools[k].reallocate(count + 1);
        pools[k].take();
        pools[k].take();
        depths[k] = roots[k].split(boxes.data(), count, pools[k], threads[k]);
        EXPECT_EQ(pools[k].count, 2 + 2 * count - 2);
    }
    EXPECT_EQ(depths[0], depths[1]);
    const BvhNode *base[2] = {pools[0].nodes.get(), pools[1].nodes.get()};
    auto indexOf = [&](int k, const BvhNode *node) {
        return node == nullptr ? -1 : (node == &roots[k] ? -2 : int(node - base[k]));
    };
    auto sameNode = [&](const BvhNode &a, const BvhNode &b) {
        for (int axis = 0; axis < 3; ++axis) {
            if (a.box.min[axis] != b.box.min[axis] || a.box.max[axis] != b.box.max[axis]
                || a.box.center[axis] != b.box.center[axis])
                return false;
        }
        return a.box.face == b.box.face && indexOf(0, a.child[0]) == indexOf(1, b.child[0])
            && indexOf(0, a.child[1]) == indexOf(1, b.child[1]);
    };
    EXPECT_TRUE(sameNode(roots[0], roots[1]));
    int differing = 0;
    for (int i = 2; i < 2 + 2 * count - 2; ++i)
        differing += sameNode(base[0][i], base[1][i]) ? 0 : 1;
    EXPECT_EQ(differing, 0);
    // Every box is in exactly one leaf.
    std::vector<int> seen(std::size_t(count), 0);
    for (int i = 2; i < 2 + 2 * count - 2; ++i) {
        if (base[1][i].isLeaf())
            ++seen[std::size_t(base[1][i].box.face)];
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), count);
}

TEST(BvhSplit, BoxesInLineOnOneAxisGiveABalancedTree)
{
    // A 64 x 64 grid of unit boxes with spacing 2, once in the plane x = 0 and once in z = 0.
    // The centres are regular, so every mid split halves a list exactly: 4096 = 2^12 boxes give
    // a tree 12 edges deep in both planes (the x = 0 grid splits along y first, not along x).
    QVector<BvhBox> xPlane;
    QVector<BvhBox> zPlane;
    for (int i = 0; i < 64; ++i) {
        for (int j = 0; j < 64; ++j) {
            const float a = 2.0f * float(i);
            const float b = 2.0f * float(j);
            xPlane.append(boxOf(-0.5f, a - 0.5f, b - 0.5f, 0.5f, a + 0.5f, b + 0.5f));
            zPlane.append(boxOf(a - 0.5f, b - 0.5f, -0.5f, a + 0.5f, b + 0.5f, 0.5f));
        }
    }
    BvhTree xTree;
    BvhTree zTree;
    xTree.buildTree(xPlane);
    zTree.buildTree(zPlane);
    EXPECT_EQ(zTree.depth(), 12);
    EXPECT_EQ(xTree.depth(), 12);

    BoxTree xBoxTree;
    xBoxTree.buildTree(xPlane);
    EXPECT_EQ(xBoxTree.depth(), 12);

    // 1000 boxes with one centre: halving gives ceil(log2(1000)) = 10 levels.
    QVector<BvhBox> same;
    for (int i = 0; i < 1000; ++i)
        same.append(boxOf(-1.0f - float(i), -1, -1, 1.0f + float(i), 1, 1));
    BvhTree sameTree;
    sameTree.buildTree(same);
    EXPECT_EQ(sameTree.depth(), 10);
}

TEST(BvhTree, EmptyAndSingleBoxTrees)
{
    TestSphere sphere(1.0f);
    EverywhereShape everywhere;
    TransformPathList paths;
    addPath(paths, &everywhere, Point(10, 0, 0), 1.0f);

    BvhTree tree;
    EXPECT_TRUE(tree.isEmpty());
    HitRecord record;
    const BvhRay ray(Ray(Point(0, 0, 0), Vector(1, 0, 0)));
    EXPECT_EQ(tree.hit(ray, record), 0);
    EXPECT_EQ(tree.occluded(ray, record), 0);

    // One box: the root is the leaf, and its box must pass before the shape is asked.
    tree.buildTree(paths, LTOVNodes::VisibleInRenders);
    EXPECT_FALSE(tree.isEmpty());
    EXPECT_EQ(tree.depth(), 0);
    const BvhRay aside(Ray(Point(0, 5, 0), Vector(1, 0, 0)));
    EXPECT_EQ(tree.hit(aside, record), 0);
    EXPECT_EQ(record.path, nullptr);
    EXPECT_EQ(tree.hit(ray, record), 1);
    EXPECT_EQ(record.distance, 5.0f);
    EXPECT_EQ(record.path, &paths[0]);

    // Rebuilt over a path list without any path that qualifies: empty again, box empty.
    TransformPathList none;
    EXPECT_TRUE(tree.buildTree(none, LTOVNodes::VisibleInRenders).volume() == 0.0f);
    EXPECT_TRUE(tree.isEmpty());
    HitRecord fresh;
    EXPECT_EQ(tree.hit(ray, fresh), 0);
    EXPECT_GT(tree.box().min[0], tree.box().max[0]);
    QVector<const BvhBox *> found;
    tree.findBoxesNearby(Point(10, 0, 0), 100.0f, found);
    EXPECT_TRUE(found.isEmpty());
}

TEST(BvhTree, PathBuildFiltersByFlagsAndLimitsTheSceneBox)
{
    using namespace LTOVNodes;
    TestSphere sphere(0.5f);
    TransformPathList paths;
    const unsigned all = DefaultVisibilityFlags;
    const TransformPath &plain = addPath(paths, &sphere, Point(0, 0, 0), 0.5f, all);
    const TransformPath &locked
        = addPath(paths, &sphere, Point(2, 0, 0), 0.5f, all & ~unsigned(VisibilityUnlocked));
    addPath(paths, &sphere, Point(4, 0, 0), 0.5f, all | SpotPathFlag);
    addPath(paths, &sphere, Point(6, 0, 0), 0.5f, all & ~unsigned(VisibilityActive));
    addPath(paths, nullptr, Point(8, 0, 0), 0.5f, all);
    addPath(paths, &sphere, Point(10, 0, 0), 0.5f, all & ~unsigned(VisibleInSceneViews));
    // Spans 1000 on every axis: in the tree, not in the returned box.
    const TransformPath &huge = addPath(paths, &sphere, Point(0, 0, 0), 500.0f, all);

    BvhTree tree;
    QVector<const BvhBox *> found;
    const BoundingBox sceneBox = tree.buildTree(paths, VisibleInSceneViews);
    tree.findBoxesNearby(Point(0, 0, 0), 10000.0f, found);
    EXPECT_EQ(pathsOf(found), (std::set<const TransformPath *> {&plain, &huge}));
    EXPECT_EQ(sceneBox.min[0], -0.5f);
    EXPECT_EQ(sceneBox.max[0], 0.5f);

    // Renders: locked objects count, the one hidden from scene views too.
    found.clear();
    const BoundingBox renderBox = tree.buildTree(paths, VisibleInRenders);
    tree.findBoxesNearby(Point(0, 0, 0), 10000.0f, found);
    EXPECT_EQ(found.size(), 4);
    EXPECT_TRUE(pathsOf(found).count(&locked));
    EXPECT_EQ(renderBox.min[0], -0.5f);
    EXPECT_EQ(renderBox.max[0], 10.5f);
}

TEST(BvhTree, ClosestHitAndOcclusionMatchBruteForce)
{
    RandomScene scene(300, 11);
    BvhTree tree;
    tree.buildTree(scene.paths, LTOVNodes::VisibleInRenders);
    const std::vector<Ray> rays = randomRays(4000, 12);
    std::mt19937 random(13);
    std::uniform_real_distribution<float> limit(5.0f, 80.0f);

    int hits = 0;
    int occlusions = 0;
    for (const Ray &ray : rays) {
        // Every third ray searches within a limit, the others without.
        const float start = (&ray - rays.data()) % 3 == 0 ? limit(random) : 1000000.0f;
        float nearest = INFINITY;
        for (const TransformPath &path : scene.paths)
            nearest = std::min(nearest, pathDistance(path, ray));
        const bool expectHit = nearest < start;

        HitRecord record;
        record.distance = start;
        const int found = tree.hit(BvhRay(ray), record);
        ASSERT_EQ(found != 0, expectHit);
        if (found) {
            ++hits;
            EXPECT_EQ(record.distance, nearest);
            ASSERT_NE(record.path, nullptr);
            EXPECT_EQ(pathDistance(*record.path, ray), nearest);
        } else {
            EXPECT_EQ(record.distance, start);
            EXPECT_EQ(record.path, nullptr);
        }

        HitRecord blocker;
        blocker.distance = start;
        const int occluded = tree.occluded(BvhRay(ray), blocker);
        ASSERT_EQ(occluded != 0, expectHit);
        if (occluded) {
            ++occlusions;
            EXPECT_LT(blocker.distance, start);
            ASSERT_NE(blocker.path, nullptr);
            EXPECT_EQ(pathDistance(*blocker.path, ray), blocker.distance);
        }
    }
    // The scene is dense enough that both outcomes occur often.
    EXPECT_GT(hits, 400);
    EXPECT_LT(hits, 3600);
    EXPECT_EQ(occlusions, hits);
}

TEST(BvhTree, NearbyBoxesMatchBruteForce)
{
    RandomScene scene(300, 21);
    BvhTree tree;
    tree.buildTree(scene.paths, LTOVNodes::VisibleInSceneViews);
    std::mt19937 random(22);
    std::uniform_real_distribution<float> position(-22.0f, 22.0f);
    std::uniform_real_distribution<float> radius(0.1f, 6.0f);
    int nonEmpty = 0;
    for (int i = 0; i < 3000; ++i) {
        const Point p(position(random), position(random), position(random));
        const float r = radius(random);
        std::set<const TransformPath *> expected;
        for (const TransformPath &path : scene.paths) {
            const BoundingBox &b = path.worldBox;
            for (int corner = 0; corner < 8; ++corner) {
                const Point c(b[corner & 1].x(), b[(corner >> 1) & 1].y(), b[corner >> 2].z());
                if (c.distTo2(p) <= r * r) {
                    expected.insert(&path);
                    break;
                }
            }
        }
        QVector<const BvhBox *> found;
        tree.findBoxesNearby(p, r, found);
        const std::set<const TransformPath *> foundPaths = pathsOf(found);
        EXPECT_EQ(int(foundPaths.size()), found.size()); // each box once
        EXPECT_EQ(foundPaths, expected);
        nonEmpty += expected.empty() ? 0 : 1;
    }
    EXPECT_GT(nonEmpty, 300);
}

TEST(BvhTree, NearbyBoxesNeedACornerWithinTheRadius)
{
    TestSphere sphere(5.0f);
    TransformPathList paths;
    addPath(paths, &sphere, Point(0, 0, 0), 5.0f);
    BvhTree tree;
    tree.buildTree(paths, LTOVNodes::VisibleInSceneViews);
    QVector<const BvhBox *> found;
    // The centre of a cube of edge 10 lies sqrt(75) from every corner.
    tree.findBoxesNearby(Point(0, 0, 0), 1.0f, found);
    EXPECT_TRUE(found.isEmpty());
    // 0.5 from the corner (5, 5, 5).
    tree.findBoxesNearby(Point(5.5f, 5, 5), 1.0f, found);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0]->path, &paths[0]);
}

TEST(BvhTree, ChainOfWidelySpacedObjectsIsSearchedWithoutDeepRecursion)
{
    // Centres at x = 2^i: every mid split lies above all centres but the last, so each level
    // peels one box off and 120 objects form a chain 119 deep. Queries walk it without
    // recursion and still find the nearest hit.
    std::vector<TestCube> shapes(120, TestCube(0.25f));
    TransformPathList paths;
    for (int i = 0; i < 120; ++i)
        addPath(paths, &shapes[std::size_t(i)], Point(std::ldexp(1.0f, i), 0, 0), 0.25f);
    BvhTree tree;
    tree.buildTree(paths, LTOVNodes::VisibleInRenders);
    EXPECT_EQ(tree.depth(), 119);

    // From x = 0.5 along +x the cube about x = 1 is entered at x = 0.75, t = 0.25; along -x from
    // far beyond the last centre (2^119, about 6.6e35), the last cube is met first.
    HitRecord record;
    ASSERT_EQ(tree.hit(BvhRay(Ray(Point(0.5f, 0, 0), Vector(1, 0, 0))), record), 1);
    EXPECT_EQ(record.path, &paths[0]);
    EXPECT_FLOAT_EQ(record.distance, 0.25f);
    // The records search without the usual limit of 1000000.
    HitRecord back;
    back.distance = 1e38f;
    const Ray fromFar(Point(std::ldexp(1.0f, 121), 0, 0), Vector(-1, 0, 0));
    ASSERT_EQ(tree.hit(BvhRay(fromFar), back), 1);
    EXPECT_EQ(back.path, &paths[119]);
    HitRecord blocker;
    blocker.distance = 1e38f;
    ASSERT_EQ(tree.occluded(BvhRay(fromFar), blocker), 1);
    EXPECT_EQ(blocker.path, &paths[119]);
    QVector<const BvhBox *> found;
    tree.findBoxesNearby(Point(1.0f, 0, 0), 1e38f, found);
    EXPECT_EQ(found.size(), 120);
}

TEST(BvhTree, EqualCentresStillGiveTheNearestHit)
{
    // 500 concentric spheres of radius 1 to 500 with boxes to match: from x = -1000 along +x the
    // largest is entered first, at t = 1000 - 500.
    std::vector<TestSphere> shapes;
    for (int i = 1; i <= 500; ++i)
        shapes.emplace_back(float(i));
    TransformPathList paths;
    for (int i = 0; i < 500; ++i)
        addPath(paths, &shapes[std::size_t(i)], Point(0, 0, 0), float(i + 1));
    BvhTree tree;
    tree.buildTree(paths, LTOVNodes::VisibleInRenders);
    EXPECT_EQ(tree.depth(), 9); // ceil(log2(500))
    HitRecord record;
    ASSERT_EQ(tree.hit(BvhRay(Ray(Point(-1000, 0, 0), Vector(1, 0, 0))), record), 1);
    EXPECT_EQ(record.path, &paths[499]);
    EXPECT_FLOAT_EQ(record.distance, 500.0f);
}

TEST(BoxTree, BoxOnlyHitMatchesBruteForce)
{
    std::mt19937 random(31);
    std::uniform_real_distribution<float> position(-20.0f, 20.0f);
    std::uniform_real_distribution<float> size(0.1f, 3.0f);
    TestSphere sphere(1.0f);
    TransformPathList paths;
    QVector<BvhBox> boxes;
    for (int i = 0; i < 300; ++i) {
        TransformPath &path = addPath(paths, &sphere, Point(0, 0, 0), 1.0f);
        const Point lo(position(random), position(random), position(random));
        path.worldBox.set(
            lo, Point(lo.x() + size(random), lo.y() + size(random), lo.z() + size(random)));
        BvhBox box(path.worldBox);
        box.path = &path;
        boxes.append(box);
    }
    BoxTree tree;
    tree.buildTree(boxes);

    int hits = 0;
    int inside = 0;
    for (const Ray &ray : randomRays(4000, 32)) {
        // Expected: entry when the ray starts outside, exit when inside; the nearest wins.
        float nearest = INFINITY;
        for (const BvhBox &box : boxes) {
            float tNear;
            float tFar;
            slab(box, ray, tNear, tFar);
            if (!(tNear <= tFar) || !(tFar > 0.0f))
                continue;
            nearest = std::min(nearest, tNear > 0.0f ? tNear : tFar);
        }
        HitRecord record;
        const int found = tree.hit(BvhRay(ray), record);
        ASSERT_EQ(found != 0, nearest < INFINITY);
        if (!found)
            continue;
        ++hits;
        EXPECT_FLOAT_EQ(record.distance, nearest);
        ASSERT_NE(record.path, nullptr);
        float tNear;
        float tFar;
        slab(record.path->worldBox, ray, tNear, tFar);
        inside += tNear <= 0.0f ? 1 : 0;
        EXPECT_FLOAT_EQ(tNear > 0.0f ? tNear : tFar, nearest);
    }
    EXPECT_GT(hits, 400);
    // Some rays start inside the box they hit, so exits are compared too.
    EXPECT_GT(inside, 0);
}

TEST(BoxTree, RayFromInsideABoxHitsItsExit)
{
    QVector<BvhBox> boxes;
    boxes.append(boxOf(-1, -1, -1, 1, 1, 1));
    BoxTree tree;
    HitRecord none;
    EXPECT_EQ(tree.hit(BvhRay(Ray(Point(0, 0, 0), Vector(1, 0, 0))), none), 0);
    tree.buildTree(boxes);
    // A single box: the root is the leaf. From its centre along 2x the exit x = 1 is at 0.5.
    HitRecord record;
    ASSERT_EQ(tree.hit(BvhRay(Ray(Point(0, 0, 0), Vector(2, 0, 0))), record), 1);
    EXPECT_FLOAT_EQ(record.distance, 0.5f);
    // From outside, x = -5 along +x: the entry at 4.
    HitRecord outside;
    ASSERT_EQ(tree.hit(BvhRay(Ray(Point(-5, 0, 0), Vector(1, 0, 0))), outside), 1);
    EXPECT_FLOAT_EQ(outside.distance, 4.0f);
    // Inside, but the exit lies beyond the record's distance: no hit.
    HitRecord limited;
    limited.distance = 0.4f;
    EXPECT_EQ(tree.hit(BvhRay(Ray(Point(0, 0, 0), Vector(2, 0, 0))), limited), 0);
}

TEST(BvhTree, FaceTreeBoxesCoverTheFirstFourCorners)
{
    Facetry::SharedPointer<Facetry::Mesh> mesh(new Facetry::Mesh);
    // A pentagon whose fifth corner reaches y = 9 and a separate quad at z = 1 reaching x = 8.
    const Facetry::VertexHandle pentagon[5] = {mesh->addVertex(Facetry::Vec3(0, 0, 0)),
        mesh->addVertex(Facetry::Vec3(2, 0, 0)), mesh->addVertex(Facetry::Vec3(3, 2, 0)),
        mesh->addVertex(Facetry::Vec3(1, 3, 0)), mesh->addVertex(Facetry::Vec3(-1, 9, 0))};
    ASSERT_EQ(mesh->addFace(pentagon, 5).idx(), 0);
    BvhTree tree;
    tree.buildTree(mesh);
    ASSERT_FALSE(tree.isEmpty());
    // One face: the root is its leaf, the box of corners 0 to 3 only.
    EXPECT_EQ(tree.box().min[0], 0.0f);
    EXPECT_EQ(tree.box().max[0], 3.0f);
    EXPECT_EQ(tree.box().max[1], 3.0f);
    EXPECT_EQ(tree.box().face, 0);
    EXPECT_EQ(tree.box().path, nullptr);

    const Facetry::VertexHandle quad[4]
        = {mesh->addVertex(Facetry::Vec3(5, 0, 1)), mesh->addVertex(Facetry::Vec3(6, 0, 1)),
            mesh->addVertex(Facetry::Vec3(6, 1, 1)), mesh->addVertex(Facetry::Vec3(8, 1, 1))};
    ASSERT_EQ(mesh->addFace(quad, 4).idx(), 1);
    tree.buildTree(mesh);
    // The union covers the quad's fourth corner (x = 8) and not the pentagon's fifth (y = 9).
    EXPECT_EQ(tree.box().max[0], 8.0f);
    EXPECT_EQ(tree.box().max[1], 3.0f);
    EXPECT_EQ(tree.box().max[2], 1.0f);

    // The mesh loses its faces: the next build leaves an empty tree that finds nothing.
    tree.buildTree(Facetry::SharedPointer<Facetry::Mesh>(new Facetry::Mesh));
    EXPECT_TRUE(tree.isEmpty());
    EverywhereShape shape;
    HitRecord record;
    EXPECT_EQ(tree.hit(BvhRay(Ray(Point(1, 1, 5), Vector(0, 0, -1))), record, &shape), 0);
}
