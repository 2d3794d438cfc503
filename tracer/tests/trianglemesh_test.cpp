#include "trianglemesh.h"

#include "meshdata.h"
#include "tracerecords.h"

#include "FacetryMeshImpl.h"

#include "ltu_params.h"
#include "ltu_random.h"
#include "ltu_transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <thread>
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

    // No mesh at all is held as an empty one: mesh() never hands out null.
    shape.setMesh(Facetry::SharedPointer<Facetry::Mesh>());
    ASSERT_FALSE(!shape.mesh());
    EXPECT_EQ(shape.mesh()->vertexCount(), 0);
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

// Faces marked deleted but not collected yet (their halfedges relinked by the deletion) are left
// out: taking the mesh comes back, a ray through a deleted face misses, one through a live face
// still hits it.
TEST(TriangleMesh, FacesMarkedDeletedAreNeverHit)
{
    // Three unit quads in a row along x: 0 (x 0-1), 1 (x 1-2), 2 (x 2-3).
    Facetry::SharedPointer<Facetry::Mesh> mesh(new Facetry::Mesh);
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 4; ++i)
            mesh->addVertex(Facetry::Vec3(float(i), float(j), 0));
    }
    for (int i = 0; i < 3; ++i) {
        const Facetry::VertexHandle corners[4]
            = {Facetry::VertexHandle(i), Facetry::VertexHandle(i + 1), Facetry::VertexHandle(i + 5),
                Facetry::VertexHandle(i + 4)};
        ASSERT_EQ(mesh->addFace(corners, 4).idx(), i);
    }
    mesh->deleteFace(Facetry::FaceHandle(0), true);
    mesh->deleteFace(Facetry::FaceHandle(1), false);
    ASSERT_EQ(mesh->faceCount(), 3);
    TriangleMesh shape(nullptr);
    shape.setMesh(mesh);

    const float xs[3] = {0.5f, 1.5f, 2.5f};
    for (int f = 0; f < 3; ++f) {
        HitRecord record;
        const Ray ray(Point(xs[f], 0.5f, 2), Vector(0, 0, -1));
        EXPECT_EQ(shape.hit(ray, record, -1), f == 2 ? 1 : 0) << f;
        if (f == 2) {
            EXPECT_EQ(record.face, 2);
        }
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
        // One draw per statement: the order in which a call's arguments are evaluated is the
        // compiler's choice, so draws within one call would give each compiler other rays.
        const float originZ = height(random);
        const float originY = over(random);
        const float originX = over(random);
        const Point origin(originX, originY, originZ);
        const float dz = direction(random);
        const float dy = direction(random);
        const float dx = direction(random);
        Vector d(dx, dy, dz);
        if (i % 4 == 0) {
            const float steepY = 0.1f * direction(random);
            const float steepX = 0.1f * direction(random);
            d.set(steepX, steepY, -1.0f); // steep
        }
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

namespace {

// The unit square (0,0,0), (1,0,0), (1,1,0), (0,1,0) as one quad face, counter-clockwise seen from
// +z, with the given vertex normals (set as given, not normalised).
Facetry::SharedPointer<Facetry::Mesh> unitQuad(const Vector (&normals)[4])
{
    MeshData data;
    data.addVertex(0, 0, 0);
    data.addVertex(1, 0, 0);
    data.addVertex(1, 1, 0);
    data.addVertex(0, 1, 0);
    data.addQuad(0, 1, 2, 3);
    data.fillNormals();
    for (int i = 0; i < 4; ++i)
        data.setNormal(i, normals[i]);
    return data.meshPtr();
}

// The unit cube centred at the origin, six quads facing out, normals computed.
Facetry::SharedPointer<Facetry::Mesh> unitCube()
{
    MeshData data;
    for (int i = 0; i < 8; ++i)
        data.addVertex(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
    data.addQuad(0, 2, 3, 1); // z = -0.5
    data.addQuad(4, 5, 7, 6); // z = +0.5
    data.addQuad(0, 1, 5, 4); // y = -0.5
    data.addQuad(2, 6, 7, 3); // y = +0.5
    data.addQuad(0, 4, 6, 2); // x = -0.5
    data.addQuad(1, 3, 7, 5); // x = +0.5
    data.fillNormals();
    return data.meshPtr();
}

// The refined geometric normal, tangent 1 x tangent 2, normalised.
Vector refinedNormal(const TriangleMesh &shape, const Ray &ray, HitRecord &record)
{
    SolidRay solid;
    solid.origin = ray.origin;
    solid.direction = ray.direction;
    EXPECT_EQ(shape.refineHit(solid, record), 0);
    return VAZevir::crossProduct(record.tangents[0], record.tangents[1]).normalized();
}

void expectDirection(const Vector &actual, const Vector &expected, const char *label)
{
    const Vector unit = expected.normalized();
    EXPECT_NEAR(actual[0], unit[0], 1e-5f) << label;
    EXPECT_NEAR(actual[1], unit[1], 1e-5f) << label;
    EXPECT_NEAR(actual[2], unit[2], 1e-5f) << label;
}

float smoothingAngleOf(const Facetry::Mesh &mesh)
{
    const Facetry::MeshKernel &kernel = mesh.getMeshData().data();
    OpenMesh::MPropHandleT<float> angle;
    EXPECT_TRUE(kernel.get_property_handle(angle, Facetry::MeshPropertyName::smoothShadingAngle));
    return kernel.property(angle);
}

} // namespace

TEST(TriangleMesh, TheFaceTreeIsBuiltOnceForThreadsQueryingAtOnce)
{
    // After an update the tree is built by the first query: threads that all query at once get
    // the answers one thread gets afterwards, ray for ray.
    TriangleMesh shape(nullptr);
    shape.setMesh(bumpyGrid(40));
    std::vector<Ray> rays;
    for (int i = 0; i < 400; ++i) {
        const float x = 0.1f * float(i % 40) + 0.05f;
        const float y = 0.1f * float(i / 10) + 0.05f;
        rays.emplace_back(Point(x, y, 3.0f), Vector(0.01f * float(i % 7), 0.0f, -1.0f));
    }
    auto query = [&](std::vector<float> &out) {
        out.clear();
        for (const Ray &ray : rays) {
            HitRecord record;
            record.distance = 1000000.0f;
            out.push_back(shape.hit(ray, record, -1) ? record.distance : -1.0f);
        }
    };
    for (int round = 0; round < 2; ++round) {
        // A moved vertex: the next query must see the tree of the edited mesh.
        Facetry::Vec3 p = shape.mesh()->vertex(0);
        p[2] += 1.0f;
        shape.mesh()->setVertex(Facetry::VertexHandle(0), p);
        shape.update();
        std::vector<std::vector<float>> results(4);
        std::vector<std::thread> threads;
        for (std::vector<float> &out : results)
            threads.emplace_back(query, std::ref(out));
        for (std::thread &thread : threads)
            thread.join();
        std::vector<float> alone;
        query(alone);
        for (const std::vector<float> &out : results)
            EXPECT_EQ(out, alone) << round;
        EXPECT_GT(std::count_if(alone.begin(), alone.end(), [](float d) { return d > 0.0f; }), 300);
    }
}

TEST(TriangleMesh, MeshListInTheHostAndTheAngleReachesTheMesh)
{
    VAZevir::ParameterContainer host(QStringLiteral("node"), QString());
    {
        TriangleMesh shape(&host);
        EXPECT_EQ(shape.paramContainer(), &host);
        ASSERT_EQ(host.paramLists().size(), 1);
        const VAZevir::ParameterList &list = host.paramLists().first();
        EXPECT_EQ(list.name, QStringLiteral("mesh"));
        EXPECT_TRUE(list.active);
        struct Expected
        {
            const char *name;
            const char *text;
            VAZevir::ParamType type;
            int flags;
        };
        const Expected expected[] = {
            {"meshBox", "Mesh", VAZevir::ParamGroupBox, 1},
            {"smoothShading", "Smooth Shading:", VAZevir::ParamCheckBox, 5},
            {"edgeSmoothingAngle", "Angle:", VAZevir::ParamFloatGroup, 5},
        };
        ASSERT_EQ(list.parameters.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const VAZevir::Parameter *p = list.parameters.at(i);
            EXPECT_EQ(p->name(), QLatin1String(expected[i].name));
            EXPECT_EQ(p->text(), QLatin1String(expected[i].text));
            EXPECT_EQ(p->type(), expected[i].type) << expected[i].name;
            EXPECT_EQ(p->displayFlags(), expected[i].flags) << expected[i].name;
            EXPECT_EQ(p->container(), &host);
        }
        EXPECT_EQ(shape.smoothShading(), 1);
        EXPECT_EQ(shape.edgeSmoothingAngle(), 45.0f);
        // The range is 0 to 180 degrees.
        EXPECT_EQ(host.setFloatParam(QStringLiteral("edgeSmoothingAngle"), 181.0f), -1);
        EXPECT_EQ(host.setIntParam(QStringLiteral("smoothShading"), 2), -1);

        // The fresh mesh carries the default angle; a change of the parameter reaches the mesh
        // the shape holds at that time, in degrees.
        EXPECT_EQ(smoothingAngleOf(*shape.mesh()), 45.0f);
        const Facetry::SharedPointer<Facetry::Mesh> cube = unitCube();
        shape.setMesh(cube);
        EXPECT_EQ(host.setFloatParam(QStringLiteral("edgeSmoothingAngle"), 60.0f), 1);
        EXPECT_EQ(smoothingAngleOf(*cube), 60.0f);
        EXPECT_EQ(shape.edgeSmoothingAngle(), 60.0f);
        EXPECT_EQ(host.setIntParam(QStringLiteral("smoothShading"), 0), 1);
        EXPECT_EQ(shape.smoothShading(), 0);
    }

    // The destroyed shape took its list, its parameters and its change handler with it: the host
    // no longer lists them, and a later change in the host reaches nothing that is gone.
    EXPECT_TRUE(host.paramLists().isEmpty());
    EXPECT_EQ(host.getParamByName(QStringLiteral("edgeSmoothingAngle")), nullptr);
    EXPECT_TRUE(host.paramCallbacks().isEmpty());
    int other = 0;
    VAZevir::ParameterList later(QStringLiteral("later"), true);
    later.parameters.append(new VAZevir::NumGroupParameter<int>(
        QStringLiteral("other"), QStringLiteral("Other:"), &host, &other, 1, 0, 9, 0, false, 1));
    host.paramLists().append(later);
    EXPECT_EQ(host.setIntParam(QStringLiteral("other"), 3), 1);
    EXPECT_EQ(other, 3);
}

TEST(TriangleMesh, RefineGivesCornerCoordinatesAndIdsOfTheSubTriangleHit)
{
    // The unit square quad with corner coordinates uv0 = (0.1, 0.2), uv1 = (0.9, 0.1),
    // uv2 = (0.8, 0.9), uv3 = (0.2, 0.7), material 3 and texture 2.
    const Vector up[4] = {Vector(0, 0, 1), Vector(0, 0, 1), Vector(0, 0, 1), Vector(0, 0, 1)};
    const Facetry::SharedPointer<Facetry::Mesh> mesh = unitQuad(up);
    const float uvs[4][2] = {{0.1f, 0.2f}, {0.9f, 0.1f}, {0.8f, 0.9f}, {0.2f, 0.7f}};
    for (int i = 0; i < 4; ++i)
        mesh->setVertexTexCoord(i, 0, Facetry::Vec3(uvs[i][0], uvs[i][1], 0));
    mesh->setMaterialId(0, 3);
    mesh->setTextureId(0, 2);
    TriangleMesh shape(nullptr);
    shape.setMesh(mesh);

    struct Case
    {
        float x;
        float y;
        int half;
        float u;
        float v;
    };
    const Case cases[] = {
        // Half 0 at (0.7, 0.2): beta = 0.5 (c1), gamma = 0.2 (c2), c0 weighs 0.3:
        // u = 0.1 * 0.3 + 0.9 * 0.5 + 0.8 * 0.2 = 0.64,
        // v = 0.2 * 0.3 + 0.1 * 0.5 + 0.9 * 0.2 = 0.29.
        {0.7f, 0.2f, 0, 0.64f, 0.29f},
        // Half 1 at (0.2, 0.7): beta = 0.2 (c2), gamma = 0.5 (c3), c0 weighs 0.3:
        // u = 0.1 * 0.3 + 0.8 * 0.2 + 0.2 * 0.5 = 0.29,
        // v = 0.2 * 0.3 + 0.9 * 0.2 + 0.7 * 0.5 = 0.59.
        {0.2f, 0.7f, 1, 0.29f, 0.59f},
    };
    for (const Case &c : cases) {
        HitRecord record;
        const Ray ray(Point(c.x, c.y, 1), Vector(0, 0, -1));
        ASSERT_EQ(shape.hit(ray, record, -1), 1);
        EXPECT_EQ(record.quadHalf, c.half);
        refinedNormal(shape, ray, record);
        EXPECT_NEAR(record.u, c.u, 1e-6f);
        EXPECT_NEAR(record.v, c.v, 1e-6f);
        EXPECT_EQ(record.materialIndex, 3);
        EXPECT_EQ(record.textureIndex, 2);
    }

    // Coordinates that are not numbers give 0.
    mesh->setVertexTexCoord(0, 0, Facetry::Vec3(std::nanf(""), std::nanf(""), 0));
    HitRecord record;
    const Ray ray(Point(0.7f, 0.2f, 1), Vector(0, 0, -1));
    ASSERT_EQ(shape.hit(ray, record, -1), 1);
    refinedNormal(shape, ray, record);
    EXPECT_EQ(record.u, 0.0f);
    EXPECT_EQ(record.v, 0.0f);
}

TEST(TriangleMesh, TriangleNormalsInterpolateBarycentrically)
{
    // The triangle (0,0,0), (1,0,0), (0,1,0) with vertex normals N0 = (0,0,1), N1 = (1,0,1),
    // N2 = (0,1,2) and a face normal (0,0,1). At beta = 0.2, gamma = 0.3 the smooth normal is
    // 0.5 N0 + 0.2 N1 + 0.3 N2 = (0.2, 0.3, 1.3).
    MeshData data;
    data.addVertex(0, 0, 0);
    data.addVertex(1, 0, 0);
    data.addVertex(0, 1, 0);
    data.addTriangle(0, 1, 2);
    data.fillNormals();
    data.setNormal(0, Vector(0, 0, 1));
    data.setNormal(1, Vector(1, 0, 1));
    data.setNormal(2, Vector(0, 1, 2));
    VAZevir::ParameterContainer host(QStringLiteral("node"), QString());
    TriangleMesh shape(&host);
    shape.setMesh(data.meshPtr());
    // Angle 0: the vertex normals.
    ASSERT_EQ(host.setFloatParam(QStringLiteral("edgeSmoothingAngle"), 0.0f), 1);

    const Ray down(Point(0.2f, 0.3f, 1), Vector(0, 0, -1));
    HitRecord record;
    ASSERT_EQ(shape.hit(down, record, -1), 1);
    EXPECT_EQ(record.quadHalf, -1);
    expectDirection(refinedNormal(shape, down, record), Vector(0.2f, 0.3f, 1.3f), "smooth");
    // tangentsFromNormal with |n.x| < |n.y|: tangent 1 = (0, n.z, -n.y).
    EXPECT_NEAR(record.tangents[0][0], 0.0f, 1e-6f);
    EXPECT_NEAR(record.tangents[0][1], 1.3f, 1e-6f);
    EXPECT_NEAR(record.tangents[0][2], -0.3f, 1e-6f);

    // From below the normal is turned toward the ray.
    const Ray upward(Point(0.2f, 0.3f, -1), Vector(0, 0, 1));
    HitRecord below;
    ASSERT_EQ(shape.hit(upward, below, -1), 1);
    expectDirection(refinedNormal(shape, upward, below), Vector(-0.2f, -0.3f, -1.3f), "below");

    // The tracer's intersector writes sub-triangle 0 for triangle faces: the same result.
    HitRecord intersector = record;
    intersector.quadHalf = 0;
    expectDirection(
        refinedNormal(shape, down, intersector), Vector(0.2f, 0.3f, 1.3f), "intersector");

    // Without smooth shading: the face normal.
    ASSERT_EQ(host.setIntParam(QStringLiteral("smoothShading"), 0), 1);
    expectDirection(refinedNormal(shape, down, record), Vector(0, 0, 1), "flat");
}

TEST(TriangleMesh, QuadNormalsByMeanValuesWithCornerAndEdgeCases)
{
    // Unit square, vertex normals N0 = (-1,0,1), N1 = (1,0,1), N2 = (0,1,1), N3 = (1,1,1).
    const Vector normals[4] = {Vector(-1, 0, 1), Vector(1, 0, 1), Vector(0, 1, 1), Vector(1, 1, 1)};
    VAZevir::ParameterContainer host(QStringLiteral("node"), QString());
    TriangleMesh shape(&host);
    shape.setMesh(unitQuad(normals));
    ASSERT_EQ(host.setFloatParam(QStringLiteral("edgeSmoothingAngle"), 0.0f), 1);

    struct Case
    {
        const char *label;
        float x;
        float y;
        Vector expected;
    };
    const Case cases[] = {
        // Within 1e-4 of corner 0 (distance 0.0000707): N0.
        {"corner", 0.00005f, 0.00005f, Vector(-1, 0, 1)},
        // On edge 0-1 at (0.25, 0): r0 = 0.25, r1 = 0.75, weights 4 and 4/3 give
        // 0.75 N0 + 0.25 N1 = (-0.5, 0, 1).
        {"edge", 0.25f, 0.0f, Vector(-0.5f, 0, 1)},
        // On edge 1-2 at (1, 0.6): r1 = 0.6, r2 = 0.4, 0.4 N1 + 0.6 N2 = (0.4, 0.6, 1).
        {"edge 1-2", 1.0f, 0.6f, Vector(0.4f, 0.6f, 1)},
        // The centre: all four tan(a/2) = 1 and all r equal, the mean (0.25, 0.5, 1).
        {"centre", 0.5f, 0.5f, Vector(0.25f, 0.5f, 1)},
        // (0.25, 0.25): r = (0.353553, 0.790569, 1.060660, 0.790569); |s_i x s_i+1| =
        // (0.25, 0.75, 0.75, 0.25); s_i . s_i+1 = (-0.125, 0.375, 0.375, -0.125);
        // tan = (1.618034, 0.618034, 0.618034, 1.618034); w = (9.152982, 2.828427, 1.165377,
        // 2.828427) / 15.975213 = (0.572949, 0.177051, 0.072949, 0.177051):
        // n = (-0.572949 + 0.177051 + 0.177051, 0.072949 + 0.177051, 1). Bilinear weights
        // (0.5625, 0.1875, 0.0625, 0.1875) would give x = -0.1875.
        {"inside", 0.25f, 0.25f, Vector(-0.218847f, 0.25f, 1)},
    };
    for (const Case &c : cases) {
        HitRecord record;
        const Ray ray(Point(c.x, c.y, 1), Vector(0, 0, -1));
        ASSERT_EQ(shape.hit(ray, record, -1), 1) << c.label;
        expectDirection(refinedNormal(shape, ray, record), c.expected, c.label);
    }
}

TEST(TriangleMesh, CubeEdgesStaySharpBelowTheirAngleAndSmoothAboveIt)
{
    // Top face z = 0.5 near its corner (0.5, 0.5, 0.5) (within 1e-4): the corner's normal. The
    // three faces there meet at 90 degrees: at 30 degrees the corner keeps its own face's normal,
    // at 100 degrees and with the vertex normals (angle 0) it takes the mean (1,1,1).
    VAZevir::ParameterContainer host(QStringLiteral("node"), QString());
    TriangleMesh shape(&host);
    shape.setMesh(unitCube());
    const Ray ray(Point(0.49996f, 0.49996f, 2), Vector(0, 0, -1));
    struct Case
    {
        float angle;
        Vector expected;
    };
    const Case cases[] = {
        {30.0f, Vector(0, 0, 1)},
        {100.0f, Vector(1, 1, 1)},
        {0.0f, Vector(1, 1, 1)},
        {89.0f, Vector(0, 0, 1)},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(host.setFloatParam(QStringLiteral("edgeSmoothingAngle"), c.angle), 1);
        HitRecord record;
        ASSERT_EQ(shape.hit(ray, record, -1), 1);
        EXPECT_FLOAT_EQ(record.distance, 1.5f);
        expectDirection(refinedNormal(shape, ray, record), c.expected, "cube corner");
    }
}

TEST(TriangleMesh, NeighbourRaysGiveTangentsToTheTangentPlane)
{
    // The plane z = 0; main ray from (0.2, 0.3, 1) down, neighbours from (0.3, 0.3, 1) and
    // (0.2, 0.2, 1) down: they meet the plane 0.1 along +x and 0.1 along -y. (0.1,0,0) x
    // (0,-0.1,0) = (0,0,-0.01) points along the ray, so tangent 1 is turned: (-0.1, 0, 0).
    const Vector up[4] = {Vector(0, 0, 1), Vector(0, 0, 1), Vector(0, 0, 1), Vector(0, 0, 1)};
    TriangleMesh shape(nullptr);
    shape.setMesh(unitQuad(up));
    SolidRay ray;
    ray.origin = Point(0.2f, 0.3f, 1);
    ray.direction = Vector(0, 0, -1);
    ray.neighbours[0] = Ray(Point(0.3f, 0.3f, 1), Vector(0, 0, -1));
    ray.neighbours[1] = Ray(Point(0.2f, 0.2f, 1), Vector(0, 0, -1));
    ray.hasNeighbours = true;
    HitRecord record;
    ASSERT_EQ(shape.hit(ray, record, -1), 1);
    EXPECT_EQ(shape.refineHit(ray, record), 0);
    EXPECT_NEAR(record.tangents[0][0], -0.1f, 1e-6f);
    EXPECT_NEAR(record.tangents[0][1], 0.0f, 1e-6f);
    EXPECT_NEAR(record.tangents[0][2], 0.0f, 1e-6f);
    EXPECT_NEAR(record.tangents[1][0], 0.0f, 1e-6f);
    EXPECT_NEAR(record.tangents[1][1], -0.1f, 1e-6f);
    EXPECT_NEAR(record.tangents[1][2], 0.0f, 1e-6f);
}

TEST(TriangleMesh, FacesOfFiveOrMoreCornersShadeAsTheirFirstQuad)
{
    // A pentagon (2,0), (3,0), (3,1), (2.5,3), (2,1) and a hexagon; their corner data is read for
    // the first four corners only. Vertex normals N_i = (i, 0, 1) for the pentagon.
    Facetry::SharedPointer<Facetry::Mesh> mesh(new Facetry::Mesh);
    const Facetry::Vec3 pentagon[5] = {Facetry::Vec3(2, 0, 0), Facetry::Vec3(3, 0, 0),
        Facetry::Vec3(3, 1, 0), Facetry::Vec3(2.5f, 3, 0), Facetry::Vec3(2, 1, 0)};
    std::vector<Facetry::VertexHandle> corners;
    for (int i = 0; i < 5; ++i) {
        corners.push_back(mesh->addVertex(pentagon[i]));
        mesh->setVertexNormal(corners.back(), Facetry::Vec3(float(i), 0, 1));
    }
    ASSERT_EQ(mesh->addFace(corners).idx(), 0);
    std::vector<Facetry::VertexHandle> hexagon;
    for (int i = 0; i < 6; ++i) {
        const float a = 1.0471976f * float(i);
        hexagon.push_back(mesh->addVertex(Facetry::Vec3(10 + std::cos(a), std::sin(a), 0)));
        mesh->setVertexNormal(hexagon.back(), Facetry::Vec3(0, 0, 1));
    }
    ASSERT_EQ(mesh->addFace(hexagon).idx(), 1);
    mesh->updateNormals(true, false);
    mesh->setMaterialId(1, 4);
    VAZevir::ParameterContainer host(QStringLiteral("node"), QString());
    TriangleMesh shape(&host);
    shape.setMesh(mesh);
    ASSERT_EQ(host.setFloatParam(QStringLiteral("edgeSmoothingAngle"), 0.0f), 1);

    // On edge 0-1 at (2.25, 0): 0.75 N0 + 0.25 N1 = (0.25, 0, 1).
    const Ray onEdge(Point(2.25f, 0, 1), Vector(0, 0, -1));
    HitRecord record;
    ASSERT_EQ(shape.hit(onEdge, record, -1), 1);
    EXPECT_EQ(record.face, 0);
    expectDirection(refinedNormal(shape, onEdge, record), Vector(0.25f, 0, 1), "pentagon edge");
    // Near corner 3, (2.5, 3): N3 = (3, 0, 1).
    const Ray atCorner(Point(2.5f, 2.99995f, 1), Vector(0, 0, -1));
    HitRecord corner;
    ASSERT_EQ(shape.hit(atCorner, corner, -1), 1);
    EXPECT_EQ(corner.quadHalf, 1);
    expectDirection(refinedNormal(shape, atCorner, corner), Vector(3, 0, 1), "pentagon corner");

    // The hexagon's first quad covers its centre: flat, material 4.
    const Ray centre(Point(10, 0.1f, 1), Vector(0, 0, -1));
    HitRecord hexagonHit;
    ASSERT_EQ(shape.hit(centre, hexagonHit, -1), 1);
    EXPECT_EQ(hexagonHit.face, 1);
    expectDirection(refinedNormal(shape, centre, hexagonHit), Vector(0, 0, 1), "hexagon");
    EXPECT_EQ(hexagonHit.materialIndex, 4);
}

TEST(TriangleMesh, EmptyOrAbsentMeshAnswersNothing)
{
    struct Case
    {
        const char *label;
        void (*install)(TriangleMesh &shape);
    };
    const Case cases[] = {
        {"fresh", [](TriangleMesh &) {}},
        {"null", [](TriangleMesh &s) { s.setMesh(Facetry::SharedPointer<Facetry::Mesh>()); }},
        {"stub", [](TriangleMesh &s) { s.stubMeshGenerate(); }},
        {"emptied",
            [](TriangleMesh &s) {
                s.mesh()->clear();
                s.update();
            }},
    };
    for (const Case &c : cases) {
        // Each shape held the cube before, except the fresh one.
        TriangleMesh shape(nullptr);
        if (std::string(c.label) != "fresh")
            shape.setMesh(unitCube());
        c.install(shape);
        ASSERT_FALSE(!shape.mesh()) << c.label;
        EXPECT_EQ(shape.mesh()->vertexCount(), 0) << c.label;

        HitRecord record;
        EXPECT_EQ(shape.hit(Ray(Point(0, 0, 2), Vector(0, 0, -1)), record, -1), 0) << c.label;
        EXPECT_EQ(shape.hit(Ray(Point(0, 0, 2), Vector(0, 0, -1)), record, 1), 0) << c.label;
        // A record naming a face of the former mesh is left as it is.
        record.face = 1;
        record.u = 7.0f;
        SolidRay solid;
        solid.origin = Point(0, 0, 2);
        solid.direction = Vector(0, 0, -1);
        EXPECT_EQ(shape.refineHit(solid, record), 0);
        EXPECT_EQ(record.u, 7.0f) << c.label;

        BoundingBox box;
        shape.calcBox(box, nullptr);
        EXPECT_EQ(box.min[0], 0.0f) << c.label;
        EXPECT_EQ(box.max[0], 0.0f) << c.label;

        VAZevir::UniformRandomGen random(7, 1.0f, 0.0f);
        DirShapeSample samples[4];
        EXPECT_EQ(
            shape.sampleDirectional(Ray(Point(0, 0, 2), Vector(0, 0, -1)), 4, samples, random), 0)
            << c.label;
        Ray rays[4];
        EXPECT_EQ(shape.sample(4, rays, random), 0) << c.label;
    }
}

TEST(TriangleMesh, SameCountEditsRebuildTheFaceTree)
{
    // The unit square as the triangles f0 = (0,1,2), f1 = (0,2,3). The ray down through
    // (0.9, 0.8) meets f0 at beta = x - y = 0.1, gamma = y = 0.8. Each edit below keeps every
    // count and (where stated) the vertex hash.
    const auto square = []() {
        MeshData data;
        data.addVertex(0, 0, 0);
        data.addVertex(1, 0, 0);
        data.addVertex(1, 1, 0);
        data.addVertex(0, 1, 0);
        data.addTriangle(0, 1, 2);
        data.addTriangle(0, 2, 3);
        return data.meshPtr();
    };
    const Ray ray(Point(0.9f, 0.8f, 1), Vector(0, 0, -1));

    // The face of the mesh whose corners are the three vertices given (in any order), or -1.
    const auto faceWithCorners = [](const Facetry::Mesh &mesh, std::vector<int> wanted) {
        std::sort(wanted.begin(), wanted.end());
        for (int f = 0; f < mesh.faceCount(); ++f) {
            const Facetry::FaceT<Facetry::VertexHandle> face = mesh.face(f);
            std::vector<int> corners;
            for (int k = 0; k < face.vertexCount(); ++k)
                corners.push_back(face.v(k).idx());
            std::sort(corners.begin(), corners.end());
            if (corners == wanted)
                return f;
        }
        return -1;
    };

    struct Case
    {
        const char *label;
        void (*edit)(Facetry::Mesh &mesh);
        // The face the ray meets after the edit, by its corners.
        std::vector<int> face;
        float distance;
        float beta;
        float gamma;
    };
    const Case cases[] = {
        // Split along the other diagonal: f0 = (0,1,3), f1 = (1,2,3). (0.9, 0.8) lies in f1:
        // (1,0) + b (0,1) + g (-1,1) gives g = 0.1, b = 0.7. Positions, hence the hash, unchanged.
        {"retriangulated",
            [](Facetry::Mesh &m) {
                m.deleteFace(Facetry::FaceHandle(0), false);
                m.deleteFace(Facetry::FaceHandle(1), false);
                m.addFace(
                    {Facetry::VertexHandle(0), Facetry::VertexHandle(1), Facetry::VertexHandle(3)});
                m.addFace(
                    {Facetry::VertexHandle(1), Facetry::VertexHandle(2), Facetry::VertexHandle(3)});
                m.collectGarbage();
            },
            {1, 2, 3}, 1.0f, 0.7f, 0.1f},
        // Corner 2 raised by 0.00003, below the hash's quantum of 0.00004: the hit point rises by
        // gamma * 0.00003 = 0.000024, so t = 0.999976.
        {"tiny move",
            [](Facetry::Mesh &m) {
                m.setVertex(Facetry::VertexHandle(2), Facetry::Vec3(1, 1, 0.00003f));
            },
            {0, 1, 2}, 0.999976f, 0.1f, 0.8f},
        // The same move made on the kernel directly, announced with markEdited.
        {"kernel move",
            [](Facetry::Mesh &m) {
                m.getMeshData().data().set_point(
                    OpenMesh::VertexHandle(2), OpenMesh::Vec3f(1, 1, 0.00003f));
                m.markEdited();
            },
            {0, 1, 2}, 0.999976f, 0.1f, 0.8f},
        // Without the announcement a move of 0.001 still changes the hash: t = 1 - 0.8 * 0.001.
        {"kernel move seen by the hash",
            [](Facetry::Mesh &m) {
                m.getMeshData().data().set_point(
                    OpenMesh::VertexHandle(2), OpenMesh::Vec3f(1, 1, 0.001f));
            },
            {0, 1, 2}, 0.9992f, 0.1f, 0.8f},
    };
    for (const Case &c : cases) {
        const Facetry::SharedPointer<Facetry::Mesh> mesh = square();
        TriangleMesh shape(nullptr);
        shape.setMesh(mesh);
        HitRecord before;
        ASSERT_EQ(shape.hit(ray, before, -1), 1);
        EXPECT_EQ(before.face, 0);
        const int vertices = mesh->vertexCount();
        const int edges = mesh->edgeCount();
        const int faces = mesh->faceCount();
        // An update with nothing changed keeps the tree; the edit is then compared with it.
        shape.update();

        c.edit(*mesh);
        ASSERT_EQ(mesh->vertexCount(), vertices) << c.label;
        ASSERT_EQ(mesh->edgeCount(), edges) << c.label;
        ASSERT_EQ(mesh->faceCount(), faces) << c.label;
        shape.update();

        HitRecord after;
        ASSERT_EQ(shape.hit(ray, after, -1), 1) << c.label;
        EXPECT_EQ(after.face, faceWithCorners(*mesh, c.face)) << c.label;
        EXPECT_NEAR(after.distance, c.distance, 2e-7f) << c.label;
        EXPECT_NEAR(after.baryU, c.beta, 1e-5f) << c.label;
        EXPECT_NEAR(after.baryV, c.gamma, 1e-5f) << c.label;
    }

    // A move on the kernel within the quantum and without the announcement is not seen (by
    // design: the hash is the cheap guard only): the tree still answers t = 1.
    const Facetry::SharedPointer<Facetry::Mesh> mesh = square();
    TriangleMesh shape(nullptr);
    shape.setMesh(mesh);
    mesh->getMeshData().data().set_point(
        OpenMesh::VertexHandle(2), OpenMesh::Vec3f(1, 1, 0.00003f));
    shape.update();
    HitRecord unseen;
    ASSERT_EQ(shape.hit(ray, unseen, -1), 1);
    EXPECT_EQ(unseen.distance, 1.0f);

    // Another mesh object with the same counts, positions and generation is still another mesh.
    const Facetry::SharedPointer<Facetry::Mesh> other = square();
    other->deleteFace(Facetry::FaceHandle(0), false);
    other->deleteFace(Facetry::FaceHandle(1), false);
    other->addFace({Facetry::VertexHandle(0), Facetry::VertexHandle(1), Facetry::VertexHandle(3)});
    other->addFace({Facetry::VertexHandle(1), Facetry::VertexHandle(2), Facetry::VertexHandle(3)});
    other->collectGarbage();
    shape.setMesh(other);
    HitRecord replaced;
    ASSERT_EQ(shape.hit(ray, replaced, -1), 1);
    EXPECT_EQ(replaced.face, faceWithCorners(*other, {1, 2, 3}));
    EXPECT_NEAR(replaced.baryU, 0.7f, 1e-5f);
    EXPECT_NEAR(replaced.baryV, 0.1f, 1e-5f);
}

TEST(TriangleMesh, DirectionalSamplesGiveUpAfterTheAllowedMisses)
{
    // Every vertex lies above z = 0; a receiver at the origin whose normal points down sees none.
    // The pick draws one number per try: after max(count + 4, 2 count) tries the call gives up,
    // so a twin generator advanced that often draws the same next number.
    TriangleMesh shape(nullptr);
    const Facetry::SharedPointer<Facetry::Mesh> lifted = bumpyGrid(3);
    for (int i = 0; i < lifted->vertexCount(); ++i) {
        const Facetry::Vec3 p = lifted->vertex(i);
        lifted->setVertex(Facetry::VertexHandle(i), Facetry::Vec3(p.x(), p.y(), p.z() + 5));
    }
    shape.setMesh(lifted);
    struct Case
    {
        int count;
        int tries;
    };
    const Case cases[] = {{1, 5}, {3, 7}, {4, 8}, {10, 20}};
    for (const Case &c : cases) {
        VAZevir::UniformRandomGen random(11, 1.0f, 0.0f);
        VAZevir::UniformRandomGen twin(11, 1.0f, 0.0f);
        std::vector<DirShapeSample> samples(std::size_t(c.count));
        EXPECT_EQ(shape.sampleDirectional(
                      Ray(Point(1, 1, 0), Vector(0, 0, -1)), c.count, samples.data(), random),
            0);
        for (int i = 0; i < c.tries; ++i)
            twin.get();
        EXPECT_EQ(random.get(), twin.get()) << c.count;
    }
}

TEST(TriangleMesh, DirectionalSamplesOfAPlanePatchConvergeToTheClosedForm)
{
    // A square lamp of side 2 at height h = 1 over a receiver at the origin facing it, centred
    // above it, emitting radiance 1. The light received, the integral of cos(receiver) cos(lamp) /
    // d^2 over the lamp, is for a centred square with a = (side / 2) / h = 1:
    // 4 a / sqrt(1 + a^2) atan(a / sqrt(1 + a^2)) = 4 / sqrt(2) atan(1 / sqrt(2)) = 1.740876.
    // The lamp is a 100 x 100 grid of quads (its vertices are the sample points); from the
    // receiver right below the box centre the weight is the box's area 4 (times found / count).
    const int n = 100;
    MeshData data;
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i)
            data.addVertex(-1.0f + 2.0f * float(i) / n, -1.0f + 2.0f * float(j) / n, 1.0f);
    }
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i;
            data.addQuad(a, a + 1, a + n + 2, a + n + 1);
        }
    }
    TriangleMesh shape(nullptr);
    shape.setMesh(data.meshPtr());

    const Point receiver(0, 0, 0);
    const Vector normal(0, 0, 1);
    VAZevir::UniformRandomGen random(3, 1.0f, 0.0f);
    const int count = 16;
    DirShapeSample samples[count];
    double estimate = 0.0;
    const int calls = 4000;
    for (int call = 0; call < calls; ++call) {
        const int found = shape.sampleDirectional(Ray(receiver, normal), count, samples, random);
        ASSERT_EQ(found, count);
        double sum = 0.0;
        for (int i = 0; i < found; ++i) {
            const DirShapeSample &s = samples[i];
            EXPECT_FLOAT_EQ(s.weight, 4.0f);
            // The sampled point lies at distance along direction; the lamp faces down.
            const Vector toLight = s.direction * s.distance;
            const double d2 = toLight.magnitude2();
            const double cosReceiver = toLight[2] / std::sqrt(d2);
            const double cosLamp = cosReceiver;
            sum += s.weight * cosReceiver * cosLamp / d2;
        }
        estimate += sum / found;
    }
    estimate /= calls;
    EXPECT_NEAR(estimate, 1.740876, 0.03 * 1.740876);
}

TEST(TriangleMesh, EmissionRaysStartOnTheSurfaceFacingTheProbe)
{
    // The unit square quad: every ray starts on it (z = 0, inside the square) and points along
    // +z or -z, toward the side its probe came from.
    const Vector up[4] = {Vector(0, 0, 1), Vector(0, 0, 1), Vector(0, 0, 1), Vector(0, 0, 1)};
    TriangleMesh shape(nullptr);
    shape.setMesh(unitQuad(up));
    VAZevir::UniformRandomGen random(5, 1.0f, 0.0f);
    const int count = 64;
    Ray rays[count];
    ASSERT_EQ(shape.sample(count, rays, random), count);
    int upward = 0;
    int downward = 0;
    for (const Ray &r : rays) {
        EXPECT_NEAR(r.origin[2], 0.0f, 1e-6f);
        EXPECT_GE(r.origin[0], -1e-5f);
        EXPECT_LE(r.origin[0], 1.00001f);
        EXPECT_GE(r.origin[1], -1e-5f);
        EXPECT_LE(r.origin[1], 1.00001f);
        EXPECT_NEAR(r.direction[0], 0.0f, 1e-6f);
        EXPECT_NEAR(r.direction[1], 0.0f, 1e-6f);
        EXPECT_NE(r.direction[2], 0.0f);
        (r.direction[2] > 0 ? upward : downward) += 1;
    }
    // Probes come from the whole sphere around the square: both sides.
    EXPECT_GT(upward, 0);
    EXPECT_GT(downward, 0);
    EXPECT_EQ(shape.sample(0, rays, random), 0);
}

TEST(TriangleMesh, DirectionalSamplesFromTheBoxCentreCarryNoWeight)
{
    // From the centre of the unit cube the projected area (sx sy vz + sx sz vy + sy sz vx) /
    // (vx + vy + vz) is 0 / 0: the samples found (the upper corners, seen from inside) carry
    // weight 0, which the tracer skips, rather than a weight that is not a number.
    TriangleMesh shape(nullptr);
    shape.setMesh(unitCube());
    VAZevir::UniformRandomGen random(9, 1.0f, 0.0f);
    DirShapeSample samples[8];
    const int found
        = shape.sampleDirectional(Ray(Point(0, 0, 0), Vector(0, 0, 1)), 8, samples, random);
    ASSERT_GT(found, 0);
    for (int i = 0; i < found; ++i) {
        EXPECT_EQ(samples[i].weight, 0.0f);
        EXPECT_GT(samples[i].direction[2], 0.0f);
        // The corner itself: t = 1.
        EXPECT_NEAR(samples[i].distance, 1.0f, 1e-5f);
    }
}
