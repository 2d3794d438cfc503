#include "trianglemesh.h"

#include "meshdata.h"
#include "tracerecords.h"

#include "ltu_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace LTTracer;
using VAZevir::BoundingBox;
using VAZevir::Point;
using VAZevir::Ray;
using VAZevir::Vector;

namespace {

// Sentinel that shows which outputs a test left unwritten.
const float Unwritten = -777.0f;

// A bumpy height field over [0, n] x [0, n]: most cells are quads (corners counter-clockwise
// from the cell's lower-left), every third cell two triangles split along the same diagonal.
Facetry::SharedPointer<Facetry::Mesh> bumpyGrid(int n)
{
    MeshData data;
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            const float x = float(i);
            const float y = float(j);
            data.addVertex(x, y, 0.4f * std::sin(1.3f * x) * std::cos(0.9f * y));
        }
    }
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i;
            const int b = a + 1;
            const int c = a + n + 2;
            const int d = a + n + 1;
            if ((i + j) % 3 == 0) {
                data.addTriangle(a, b, c);
                data.addTriangle(a, c, d);
            } else {
                data.addQuad(a, b, c, d);
            }
        }
    }
    return data.meshPtr();
}

// One triangle of a face as the tracer splits it: the face's triangle, or the two halves of a
// quad along the diagonal c0-c2.
struct SubTriangle
{
    Point a;
    Point b;
    Point c;
};

std::vector<SubTriangle> subTriangles(const Facetry::Mesh &mesh, int face)
{
    const Facetry::FaceT<Facetry::VertexHandle> corners = mesh.face(face);
    std::vector<Point> p;
    for (int k = 0; k < corners.vertexCount(); ++k) {
        const Facetry::Vec3 v = mesh.vertex(corners.v(k));
        p.emplace_back(v.x(), v.y(), v.z());
    }
    if (p.size() == 3)
        return {{p[0], p[1], p[2]}};
    return {{p[0], p[1], p[2]}, {p[0], p[2], p[3]}};
}

VAZevir::AffineTransform translation(float x, float y, float z)
{
    VAZevir::ComposedTransform composed;
    composed.translation[0] = x;
    composed.translation[1] = y;
    composed.translation[2] = z;
    return VAZevir::AffineTransform(composed);
}

} // namespace

TEST(RayTriangleHit, HandComputedCases)
{
    // Unit right triangle p0 = (0,0,0), p1 = (1,0,0), p2 = (0,1,0) in the plane z = 0: a ray
    // straight down through (x, y) meets it at beta = x, gamma = y, t = height / |dz|.
    const Point p0(0, 0, 0);
    const Point p1(1, 0, 0);
    const Point p2(0, 1, 0);
    struct Case
    {
        Point origin;
        Vector direction;
        int hit;
        float t;
        float beta;
        float gamma;
    };
    const Case cases[] = {
        {Point(0.2f, 0.3f, 1), Vector(0, 0, -1), 1, 1.0f, 0.2f, 0.3f},
        // Direction of length 2: t counts its lengths, 3 / 2.
        {Point(0.2f, 0.3f, 3), Vector(0, 0, -2), 1, 1.5f, 0.2f, 0.3f},
        // beta + gamma = 1.1: beta and gamma written, t not.
        {Point(0.6f, 0.5f, 1), Vector(0, 0, -1), 0, Unwritten, 0.6f, 0.5f},
        // On the hypotenuse: beta + gamma = 1 is inside.
        {Point(0.5f, 0.5f, 1), Vector(0, 0, -1), 1, 1.0f, 0.5f, 0.5f},
        // 0.000005 beyond the edge x = 0 still counts; 0.00002 does not (gamma unwritten).
        {Point(-0.000005f, 0.3f, 1), Vector(0, 0, -1), 1, 1.0f, -0.000005f, 0.3f},
        {Point(-0.00002f, 0.3f, 1), Vector(0, 0, -1), 0, Unwritten, -0.00002f, Unwritten},
        // Below the plane, pointing down: the line meets it behind the origin, t = -1.
        {Point(0.2f, 0.3f, -1), Vector(0, 0, -1), 1, -1.0f, 0.2f, 0.3f},
    };
    for (const Case &c : cases) {
        float t = Unwritten;
        float beta = Unwritten;
        float gamma = Unwritten;
        EXPECT_EQ(rayTriangleHit(p0, p1, p2, Ray(c.origin, c.direction), &t, &beta, &gamma), c.hit);
        EXPECT_FLOAT_EQ(t, c.t);
        EXPECT_FLOAT_EQ(beta, c.beta);
        EXPECT_FLOAT_EQ(gamma, c.gamma);
    }

    // Triangle (0,0,0), (2,0,0), (0,0,2) in the plane y = 0, ray from (0.5, 3, 0.5) along -y:
    // the point (0.5, 0, 0.5) = 0.25 (2,0,0) + 0.25 (0,0,2), three units away.
    float t = Unwritten;
    float beta = Unwritten;
    float gamma = Unwritten;
    EXPECT_EQ(rayTriangleHit(Point(0, 0, 0), Point(2, 0, 0), Point(0, 0, 2),
                  Ray(Point(0.5f, 3, 0.5f), Vector(0, -1, 0)), &t, &beta, &gamma),
        1);
    EXPECT_FLOAT_EQ(t, 3.0f);
    EXPECT_FLOAT_EQ(beta, 0.25f);
    EXPECT_FLOAT_EQ(gamma, 0.25f);

    // A ray in the triangle's plane: det = 0, no finite hit is reported.
    t = Unwritten;
    const int inPlane
        = rayTriangleHit(p0, p1, p2, Ray(Point(-1, 0.2f, 0), Vector(1, 0, 0)), &t, &beta, &gamma);
    EXPECT_TRUE(inPlane == 0 || !std::isfinite(t));
}

TEST(RayQuadHit, HandComputedCases)
{
    // Unit square c0 = (0,0,0), c1 = (1,0,0), c2 = (1,1,0), c3 = (0,1,0), split along c0-c2.
    // Half 0 (c0, c1, c2): (x, y) = beta (1,0) + gamma (1,1), so gamma = y, beta = x - y.
    // Half 1 (c0, c2, c3): (x, y) = beta (1,1) + gamma (0,1), so beta = x, gamma = y - x.
    const Point c0(0, 0, 0);
    const Point c1(1, 0, 0);
    const Point c2(1, 1, 0);
    const Point c3(0, 1, 0);
    struct Case
    {
        float x;
        float y;
        int hit;
        int half;
        float beta;
        float gamma;
    };
    const Case cases[] = {
        {0.7f, 0.2f, 1, 0, 0.5f, 0.2f},
        {0.2f, 0.7f, 1, 1, 0.2f, 0.5f},
        {0.9f, 0.1f, 1, 0, 0.8f, 0.1f},
        {1.5f, 0.5f, 0, -5, Unwritten, Unwritten},
    };
    for (const Case &c : cases) {
        float t = Unwritten;
        float beta = Unwritten;
        float gamma = Unwritten;
        int half = -5;
        const Ray ray(Point(c.x, c.y, 2), Vector(0, 0, -1));
        EXPECT_EQ(rayQuadHit(c0, c1, c2, c3, ray, &t, &beta, &gamma, &half), c.hit);
        EXPECT_EQ(half, c.half);
        if (c.hit) {
            EXPECT_FLOAT_EQ(t, 2.0f);
            EXPECT_FLOAT_EQ(beta, c.beta);
            EXPECT_FLOAT_EQ(gamma, c.gamma);
        } else {
            EXPECT_EQ(t, Unwritten);
        }
    }
}

TEST(TriangleMesh, FreshShapeAndNullMesh)
{
    TriangleMesh shape(nullptr);
    EXPECT_FALSE(shape.isAnalyticalShape());
    ASSERT_FALSE(!shape.mesh());
    EXPECT_EQ(shape.mesh()->faceCount(), 0);
    EXPECT_NE(shape.paramContainer(), nullptr);

    HitRecord record;
    EXPECT_EQ(shape.hit(Ray(Point(0, 0, 1), Vector(0, 0, -1)), record, -1), 0);
    EXPECT_EQ(shape.hit(Ray(Point(0, 0, 1), Vector(0, 0, -1)), record, 0), 0);
    EXPECT_EQ(record.distance, 1000000.0f);

    // Fewer than two vertices: the point box at the origin, or its world image.
    BoundingBox box;
    shape.calcBox(box, nullptr);
    EXPECT_EQ(box.min[0], 0.0f);
    EXPECT_EQ(box.max[2], 0.0f);
    const VAZevir::AffineTransform moved = translation(1, 2, 3);
    shape.calcBox(box, &moved);
    EXPECT_FLOAT_EQ(box.min[0], 1.0f);
    EXPECT_FLOAT_EQ(box.max[1], 2.0f);
    EXPECT_FLOAT_EQ(box.max[2], 3.0f);

    shape.setMesh(Facetry::SharedPointer<Facetry::Mesh>());
    EXPECT_TRUE(!shape.mesh());
    EXPECT_EQ(shape.hit(Ray(Point(0, 0, 1), Vector(0, 0, -1)), record, -1), 0);
    EXPECT_TRUE(shape.faceTree().isEmpty());
}

TEST(TriangleMesh, SharesTheMeshAndBoxesItsVertices)
{
    const Facetry::SharedPointer<Facetry::Mesh> mesh = bumpyGrid(3);
    TriangleMesh shape(nullptr);
    shape.setMesh(mesh);
    EXPECT_EQ(shape.mesh().ptr(), mesh.ptr());

    // x and y span the grid [0, 3]; z the bumps.
    BoundingBox box;
    shape.calcBox(box, nullptr);
    EXPECT_EQ(box.min[0], 0.0f);
    EXPECT_EQ(box.max[0], 3.0f);
    EXPECT_EQ(box.max[1], 3.0f);
    const VAZevir::AffineTransform moved = translation(10, 0, 0);
    BoundingBox movedBox;
    shape.calcBox(movedBox, &moved);
    EXPECT_FLOAT_EQ(movedBox.min[0], 10.0f);
    EXPECT_FLOAT_EQ(movedBox.max[0], 13.0f);
    EXPECT_FLOAT_EQ(movedBox.max[2], box.max[2]);
    // The face tree's box is the box of the faces, here of all vertices.
    EXPECT_FLOAT_EQ(shape.faceTree().box().max[2], box.max[2]);
    EXPECT_FLOAT_EQ(shape.faceTree().box().min[2], box.min[2]);
}

TEST(TriangleMesh, SharedEdgeIsHitTwiceAndTheFirstNearestStays)
{
    // Two triangles over the unit square sharing the diagonal (0,0)-(1,1); a ray straight down
    // through (0.5, 0.5) lies on that edge. Each face alone is hit at t = 1; the second does not
    // replace the first, and the entering flag flips twice.
    MeshData data;
    data.addVertex(0, 0, 0);
    data.addVertex(1, 0, 0);
    data.addVertex(1, 1, 0);
    data.addVertex(0, 1, 0);
    ASSERT_EQ(data.addTriangle(0, 1, 2), 0);
    ASSERT_EQ(data.addTriangle(0, 2, 3), 1);
    TriangleMesh shape(nullptr);
    shape.setMesh(data.meshPtr());
    const Ray ray(Point(0.5f, 0.5f, 1), Vector(0, 0, -1));

    HitRecord record;
    EXPECT_EQ(shape.hit(ray, record, 0), 1);
    EXPECT_EQ(record.entering, 0);
    EXPECT_EQ(shape.hit(ray, record, 1), 0);
    EXPECT_EQ(record.entering, 1);
    EXPECT_EQ(record.face, 0);
    EXPECT_EQ(record.quadHalf, -1);
    EXPECT_FLOAT_EQ(record.distance, 1.0f);
    EXPECT_FLOAT_EQ(record.point[0], 0.5f);
    EXPECT_FLOAT_EQ(record.point[2], 0.0f);

    // Through the tree one face is kept; the other face's flat box is entered only at t = 1, no
    // longer below the distance found, so that face is not asked and the flag flips once.
    HitRecord viaTree;
    EXPECT_EQ(shape.hit(ray, viaTree, -1), 1);
    EXPECT_FLOAT_EQ(viaTree.distance, 1.0f);
    EXPECT_TRUE(viaTree.face == 0 || viaTree.face == 1);
    EXPECT_EQ(viaTree.entering, 0);

    // Straight down along the outer edge x = 1: the ray's x component is 0 and its origin lies
    // exactly on the faces' box planes; the boxes are still entered and the edge hit.
    HitRecord onEdge;
    EXPECT_EQ(shape.hit(Ray(Point(1, 0.25f, 1), Vector(0, 0, -1)), onEdge, -1), 1);
    EXPECT_EQ(onEdge.face, 0);
    EXPECT_FLOAT_EQ(onEdge.distance, 1.0f);
}

TEST(TriangleMesh, QuadHalvesAndLargerFacesTracedAsTheirFirstQuad)
{
    // A quad (the unit square) and a pentagon whose first four corners form the square
    // (2,0)-(3,0)-(3,1)-(2,1) and whose fifth corner (2.5, 3) adds a roof the tracer ignores.
    Facetry::SharedPointer<Facetry::Mesh> mesh(new Facetry::Mesh);
    const Facetry::VertexHandle quad[4]
        = {mesh->addVertex(Facetry::Vec3(0, 0, 0)), mesh->addVertex(Facetry::Vec3(1, 0, 0)),
            mesh->addVertex(Facetry::Vec3(1, 1, 0)), mesh->addVertex(Facetry::Vec3(0, 1, 0))};
    ASSERT_EQ(mesh->addFace(quad, 4).idx(), 0);
    const Facetry::VertexHandle pentagon[5] = {mesh->addVertex(Facetry::Vec3(2, 0, 0)),
        mesh->addVertex(Facetry::Vec3(3, 0, 0)), mesh->addVertex(Facetry::Vec3(3, 1, 0)),
        mesh->addVertex(Facetry::Vec3(2.5f, 3, 0)), mesh->addVertex(Facetry::Vec3(2, 1, 0))};
    ASSERT_EQ(mesh->addFace(pentagon, 5).idx(), 1);
    TriangleMesh shape(nullptr);
    shape.setMesh(mesh);

    struct Case
    {
        float x;
        float y;
        int hit;
        int face;
        int half;
        float beta;
        float gamma;
    };
    // Half 0 of a quad: gamma = y - y0, beta = (x - x0) - gamma; half 1: beta = x - x0,
    // gamma = (y - y0) - beta (see the quad test). The pentagon's first quad is (2,0), (3,0),
    // (3,1), (2.5,3): its half 1 (c0, c2, c3) = (2,0), (3,1), (2.5,3) reaches above y = 1.
    const Case cases[] = {
        {0.7f, 0.2f, 1, 0, 0, 0.5f, 0.2f},
        {0.2f, 0.7f, 1, 0, 1, 0.2f, 0.5f},
        {2.7f, 0.2f, 1, 1, 0, 0.5f, 0.2f},
        // (2.6, 2): in (2,0), (3,1), (2.5,3)? (0.6, 2) = b (1,1) + g (0.5,3) gives g = 0.56,
        // b = 0.32: inside, half 1.
        {2.6f, 2.0f, 1, 1, 1, 0.32f, 0.56f},
        // (2.1, 0.9) lies in the pentagon near its fifth corner (2, 1) but outside the first
        // quad's halves: (0.1, 0.9) = b (1,1) + g (0.5,3): g = 0.32, b = -0.06 < 0.
        {2.1f, 0.9f, 0, -1, 0, 0.0f, 0.0f},
    };
    for (const Case &c : cases) {
        HitRecord record;
        const Ray ray(Point(c.x, c.y, 2), Vector(0, 0, -1));
        EXPECT_EQ(shape.hit(ray, record, -1), c.hit) << c.x << " " << c.y;
        if (!c.hit)
            continue;
        EXPECT_EQ(record.face, c.face);
        EXPECT_EQ(record.quadHalf, c.half);
        EXPECT_FLOAT_EQ(record.distance, 2.0f);
        EXPECT_NEAR(record.baryU, c.beta, 1e-6f);
        EXPECT_NEAR(record.baryV, c.gamma, 1e-6f);
    }
}

TEST(TriangleMesh, FoldedQuadIsHitOnTheHalfTheRayMeetsFirst)
{
    // The quad c0 = (0,0,0), c1 = (1,0,0), c2 = (1,1,0), c3 = (0,1,1) is folded along c0-c2:
    // half 0 lies in z = 0, half 1 in z = y - x. A = (0.7, 0.2, 0) lies on half 0 with
    // (beta, gamma) = (x - y, y) = (0.5, 0.2); B = (0.1, 0.7, 0.6) on half 1 with (x, z) =
    // (0.1, 0.6). The ray from B + (B - A) / 2 = (-0.2, 0.95, 0.9) along A - B = (0.6, -0.5, -0.6)
    // meets B at t = 0.5 and then A at t = 1.5; rayQuadHit, testing half 0 first, stops at A.
    const Point c0(0, 0, 0);
    const Point c1(1, 0, 0);
    const Point c2(1, 1, 0);
    const Point c3(0, 1, 1);
    const Ray throughBoth(Point(-0.2f, 0.95f, 0.9f), Vector(0.6f, -0.5f, -0.6f));
    float t = Unwritten;
    float beta = Unwritten;
    float gamma = Unwritten;
    int half = -5;
    EXPECT_EQ(rayQuadHit(c0, c1, c2, c3, throughBoth, &t, &beta, &gamma, &half), 1);
    EXPECT_EQ(half, 0);
    EXPECT_FLOAT_EQ(t, 1.5f);

    Facetry::SharedPointer<Facetry::Mesh> mesh(new Facetry::Mesh);
    const Facetry::VertexHandle quad[4]
        = {mesh->addVertex(Facetry::Vec3(0, 0, 0)), mesh->addVertex(Facetry::Vec3(1, 0, 0)),
            mesh->addVertex(Facetry::Vec3(1, 1, 0)), mesh->addVertex(Facetry::Vec3(0, 1, 1))};
    ASSERT_EQ(mesh->addFace(quad, 4).idx(), 0);
    TriangleMesh shape(nullptr);
    shape.setMesh(mesh);

    struct Case
    {
        Ray ray;
        float t;
        float beta;
        float gamma;
    };
    const Case cases[] = {
        // The shape keeps the nearer half: B at t = 0.5.
        {throughBoth, 0.5f, 0.1f, 0.6f},
        // From the midpoint of A and B, (0.4, 0.45, 0.3), towards B along (-0.3, 0.25, 0.3):
        // half 0 is met behind the origin (t = -1), half 1 in front at t = 1.
        {Ray(Point(0.4f, 0.45f, 0.3f), Vector(-0.3f, 0.25f, 0.3f)), 1.0f, 0.1f, 0.6f},
    };
    for (const Case &c : cases) {
        HitRecord record;
        ASSERT_EQ(shape.hit(c.ray, record, -1), 1);
        EXPECT_EQ(record.face, 0);
        EXPECT_EQ(record.quadHalf, 1);
        EXPECT_NEAR(record.distance, c.t, 1e-5f);
        EXPECT_NEAR(record.baryU, c.beta, 1e-5f);
        EXPECT_NEAR(record.baryV, c.gamma, 1e-5f);
    }
}

TEST(TriangleMesh, TreeHitMatchesBruteForceOverFaces)
{
    const int n = 24;
    TriangleMesh shape(nullptr);
    shape.setMesh(bumpyGrid(n));
    const int faceCount = shape.mesh()->faceCount();
    ASSERT_GT(faceCount, n * n);

    std::mt19937 random(41);
    std::uniform_real_distribution<float> over(-4.0f, float(n) + 4.0f);
    std::uniform_real_distribution<float> height(-3.0f, 5.0f);
    std::uniform_real_distribution<float> direction(-1.0f, 1.0f);
    std::uniform_real_distribution<float> limit(0.5f, 20.0f);
    // The sub-triangles of every face, gathered once: the mesh builds each face's corner list
    // anew on every call.
    std::vector<std::vector<SubTriangle>> faceTriangles;
    for (int f = 0; f < faceCount; ++f)
        faceTriangles.push_back(subTriangles(*shape.mesh(), f));
    int hits = 0;
    int secondHalves = 0;
    for (int i = 0; i < 4000; ++i) {
        const Point origin(over(random), over(random), height(random));
        Vector d(direction(random), direction(random), direction(random));
        if (i % 4 == 0)
            d.set(0.1f * direction(random), 0.1f * direction(random), -1.0f); // steep
        if (i % 17 == 0)
            d[0] = 0.0f;
        const Ray ray(origin, d);
        const float start = i % 3 == 0 ? limit(random) : 1000000.0f;

        // Every face alone, each with a fresh record.
        float nearest = start;
        std::vector<HitRecord> perFace(static_cast<std::size_t>(faceCount));
        for (int f = 0; f < faceCount; ++f) {
            perFace[std::size_t(f)].distance = start;
            if (shape.hit(ray, perFace[std::size_t(f)], f))
                nearest = std::min(nearest, perFace[std::size_t(f)].distance);
        }
        // Every sub-triangle of the mesh on its own: the same nearest surface.
        float nearestTriangle = start;
        for (int f = 0; f < faceCount; ++f) {
            for (const SubTriangle &sub : faceTriangles[std::size_t(f)]) {
                float t = 0.0f;
                float beta;
                float gamma;
                if (rayTriangleHit(sub.a, sub.b, sub.c, ray, &t, &beta, &gamma) && t > 1e-4f)
                    nearestTriangle = std::min(nearestTriangle, t);
            }
        }
        ASSERT_EQ(nearest, nearestTriangle);

        HitRecord record;
        record.distance = start;
        const int found = shape.hit(ray, record, -1);
        ASSERT_EQ(found != 0, nearest < start);
        if (!found) {
            EXPECT_EQ(record.distance, start);
            continue;
        }
        ++hits;
        EXPECT_EQ(record.distance, nearest);
        ASSERT_GE(record.face, 0);
        ASSERT_LT(record.face, faceCount);
        const HitRecord &own = perFace[std::size_t(record.face)];
        EXPECT_EQ(own.distance, nearest);
        EXPECT_EQ(record.quadHalf, own.quadHalf);
        EXPECT_EQ(record.baryU, own.baryU);
        EXPECT_EQ(record.baryV, own.baryV);
        secondHalves += record.quadHalf == 1 ? 1 : 0;
    }
    EXPECT_GT(hits, 1000);
    EXPECT_GT(secondHalves, 100);
}
