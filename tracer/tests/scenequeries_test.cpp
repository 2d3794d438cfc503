// The tracer's scene structures and ray queries: nearest hits and occlusion against a brute-force
// reference over meshes and exact spheres, with the triangle-intersection library and without it;
// the flagged and shadow-casting searches; the light, volume and spot lists; the pick; the box
// search of snapping.

#include "scenetestobjects.h"

#include "basetracer_queries.h"
#include "mcpathtracer.h"
#include "meshdata.h"
#include "nodecamera.h"
#include "sceneintersector.h"
#include "tracerecords.h"
#include "tracertypes.h"
#include "trianglemesh.h"

#include "lton_nodegraph.h"
#include "lton_transformpath.h"

#include "FacetryMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

using namespace LTTracer;
using LTOVNodes::TransformPath;
using SceneTest::Sphere;
using VAZevir::Point;
using VAZevir::Ray;
using VAZevir::Vector;

namespace {

const unsigned Traced = LTOVNodes::DefaultVisibilityFlags;
const unsigned NoShadow = LTOVNodes::DefaultVisibilityFlags & ~unsigned(LTOVNodes::CastsShadows);
const unsigned Lit = LTOVNodes::DefaultVisibilityFlags | LTOVNodes::EmitsLight;
const unsigned Locked
    = LTOVNodes::DefaultVisibilityFlags & ~unsigned(LTOVNodes::VisibilityUnlocked);
// Active and seen in scene views only: not traced.
const unsigned NotTraced = LTOVNodes::DefaultVisibilityFlags
    & ~unsigned(LTOVNodes::VisibleInRenders | LTOVNodes::VisibleInReflections
        | LTOVNodes::VisibleInRefractions | LTOVNodes::CastsShadows);

// The (n + 1) x (n + 1) vertices of a grid over [-s, s]^2, row by row, at the height height(x, y).
template<typename Height>
void addGridVertices(MeshData &data, int n, float s, Height height)
{
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            const float x = -s + 2.0f * s * float(i) / float(n);
            const float y = -s + 2.0f * s * float(j) / float(n);
            data.addVertex(x, y, height(x, y));
        }
    }
}

// A bumpy grid of n x n cells over [-s, s]^2: cells alternate between one quad and two triangles,
// and one pentagon stands upright at x = s + 1 (traced as its first quad).
Facetry::SharedPointer<Facetry::Mesh> bumpyGrid(int n, float s)
{
    MeshData data;
    auto index = [n](int i, int j) { return j * (n + 1) + i; };
    addGridVertices(data, n, s,
        [](float x, float y) { return 0.3f * std::sin(1.7f * x) * std::cos(1.3f * y); });
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const int a = index(i, j);
            const int b = index(i + 1, j);
            const int c = index(i + 1, j + 1);
            const int d = index(i, j + 1);
            if ((i + j) % 2 == 0) {
                data.addQuad(a, b, c, d);
            } else {
                data.addTriangle(a, b, c);
                data.addTriangle(a, c, d);
            }
        }
    }
    const float x = s + 1.0f;
    const int p0 = data.addVertex(x, -1.0f, -0.5f);
    const int p1 = data.addVertex(x, 1.0f, -0.5f);
    const int p2 = data.addVertex(x, 1.5f, 0.7f);
    const int p3 = data.addVertex(x, 0.0f, 1.5f);
    const int p4 = data.addVertex(x, -1.5f, 0.7f);
    std::vector<Facetry::VertexHandle> pentagon;
    for (int v : {p0, p1, p2, p3, p4})
        pentagon.push_back(Facetry::VertexHandle(v));
    data.meshPtr()->addFace(pentagon);
    return data.meshPtr();
}

// A bumpy grid of n x n cells over [-s, s]^2, each cell as two triangles: a mesh whose every
// face is one traced triangle.
Facetry::SharedPointer<Facetry::Mesh> bumpyTriangles(int n, float s)
{
    MeshData data;
    auto index = [n](int i, int j) { return j * (n + 1) + i; };
    addGridVertices(data, n, s,
        [](float x, float y) { return 0.4f * std::cos(1.1f * x) * std::sin(1.9f * y); });
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            data.addTriangle(index(i, j), index(i + 1, j), index(i + 1, j + 1));
            data.addTriangle(index(i, j), index(i + 1, j + 1), index(i, j + 1));
        }
    }
    return data.meshPtr();
}

// A single quad (0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0) in the plane z = 0.
Facetry::SharedPointer<Facetry::Mesh> unitQuad()
{
    MeshData data;
    data.addVertex(0, 0, 0);
    data.addVertex(1, 0, 0);
    data.addVertex(1, 1, 0);
    data.addVertex(0, 1, 0);
    data.addQuad(0, 1, 2, 3);
    return data.meshPtr();
}

// A square pane of half size h in the plane y = 0, as a two-triangle-free quad.
Facetry::SharedPointer<Facetry::Mesh> pane(float h)
{
    MeshData data;
    data.addVertex(-h, 0, -h);
    data.addVertex(h, 0, -h);
    data.addVertex(h, 0, h);
    data.addVertex(-h, 0, h);
    data.addQuad(0, 1, 2, 3);
    return data.meshPtr();
}

// What the reference finds along a ray: the nearest hit and whether the ray passes so close to an
// edge, a silhouette or a second surface that the tracer may rightly decide otherwise.
struct Reference
{
    bool found = false;
    float distance = 1000000.0f;
    const TransformPath *path = nullptr;
    int face = -1;
    int quadHalf = 0;
    bool quad = false;
    bool ambiguous = false;
    // Every surface crossing: path and distance.
    std::vector<std::pair<const TransformPath *, float>> crossings;
};

// Möller-Trumbore in double precision; margin receives the smallest barycentric coordinate.
bool triangleHit(
    const Point &a, const Point &b, const Point &c, const Ray &ray, double &t, double &margin)
{
    const double e1[3] = {b.x() - a.x(), b.y() - a.y(), b.z() - a.z()};
    const double e2[3] = {c.x() - a.x(), c.y() - a.y(), c.z() - a.z()};
    const double d[3] = {ray.direction.x(), ray.direction.y(), ray.direction.z()};
    const double p[3]
        = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
    const double det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
    if (std::fabs(det) < 1e-12)
        return false;
    const double s[3] = {ray.origin.x() - a.x(), ray.origin.y() - a.y(), ray.origin.z() - a.z()};
    const double u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) / det;
    const double q[3]
        = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
    const double v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) / det;
    t = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / det;
    margin = std::min(std::min(u, v), 1.0 - u - v);
    return true;
}

// The brute-force nearest hit over the traced paths of the list: exact spheres through their own
// hit in their frame, meshes face by face in world space (larger faces as their first quad).
Reference reference(const LTOVNodes::TransformPathList &paths, const Ray &ray)
{
    Reference ref;
    const double edge = 1e-5;
    for (const TransformPath &path : paths) {
        const bool traced = path.visibilityFlags.testFlag(LTOVNodes::VisibilityActive)
            && (path.visibilityFlags & 0x3c) && path.shape;
        if (!traced)
            continue;
        const VAZevir::AffineTransform &toWorld = path.knots.at(0).transform;
        if (path.shape->isAnalyticalShape()) {
            HitRecord record;
            const Ray objectRay = toWorld.toObject(ray);
            // Both crossings of a sphere, found by asking again from just behind the first.
            if (path.shape->hit(objectRay, record, -1)) {
                ref.crossings.push_back({&path, record.distance});
                if (record.distance < ref.distance) {
                    ref.distance = record.distance;
                    ref.path = &path;
                    ref.face = -1;
                    ref.found = true;
                }
            }
            const auto *sphere = dynamic_cast<const Sphere *>(path.shape);
            if (sphere) {
                // Grazing rays: the distance of the line from the centre close to the radius.
                const Vector oc(sphere->centre, objectRay.origin);
                const Vector dir = objectRay.direction;
                const float along = VAZevir::dotProduct(oc, dir) / dir.magnitude2();
                const Vector closest = oc - dir * along;
                if (std::fabs(closest.magnitude() - sphere->radius) < 1e-3f)
                    ref.ambiguous = true;
            }
            continue;
        }
        const Facetry::SharedPointer<Facetry::Mesh> mesh = path.shape->mesh();
        for (int f = 0; f < mesh->faceCount(); ++f) {
            const auto face = mesh->face(f);
            const int corners = std::min(face.vertexCount(), 4);
            Point v[4];
            for (int j = 0; j < corners; ++j) {
                const auto p = mesh->vertex(face.v(j).idx());
                v[j] = toWorld.toWorld(Point(p[0], p[1], p[2]));
            }
            int halvesCrossed = 0;
            for (int half = 0; half < corners - 2; ++half) {
                double t = 0;
                double margin = 0;
                if (!triangleHit(v[0], v[1 + half], v[2 + half], ray, t, margin))
                    continue;
                if (margin > -edge && margin < edge && t > 0.0)
                    ref.ambiguous = true;
                if (margin < 0.0 || !(t > 0.0001))
                    continue;
                ref.crossings.push_back({&path, float(t)});
                ++halvesCrossed;
                if (t < ref.distance) {
                    ref.distance = float(t);
                    ref.path = &path;
                    ref.face = f;
                    ref.quadHalf = half;
                    ref.quad = corners == 4;
                    ref.found = true;
                }
            }
            // A folded quad crossed in both halves: the mesh's own face test takes the first half
            // that is hit, not the nearer one, so the box tree may report the farther crossing.
            if (halvesCrossed == 2)
                ref.ambiguous = true;
        }
    }
    // Two surfaces that close along the ray may be told apart either way.
    for (const auto &crossing : ref.crossings) {
        if (crossing.second != ref.distance && std::fabs(crossing.second - ref.distance) < 1e-3f)
            ref.ambiguous = true;
    }
    return ref;
}

// The endless plane z = 0 of its frame, an analytic shape whose box is not finite (endless in x
// and y; the frame only moves it).
class Floor : public LTTracer::BaseShape
{
public:
    VAZevir::IParameterContainer *paramContainer() override { return nullptr; }
    const VAZevir::IParameterContainer *paramContainer() const override { return nullptr; }

    int hit(const Ray &ray, HitRecord &record, int) const override
    {
        const float t = -ray.origin.z() / ray.direction.z();
        if (!(t > 0.0001f) || !(t < record.distance))
            return 0;
        record.distance = t;
        record.point = ray(t);
        return 1;
    }
    int refineHit(const SolidRay &, HitRecord &) const override { return 0; }
    void calcBox(VAZevir::BoundingBox &box, const VAZevir::AffineTransform *t) const override
    {
        const float endless = std::numeric_limits<float>::infinity();
        const float z = t ? t->toWorld(Point(0, 0, 0)).z() : 0.0f;
        box.min = Point(-endless, -endless, z);
        box.max = Point(endless, endless, z);
    }
    Facetry::SharedPointer<Facetry::Mesh> mesh() const override { return {}; }
};

// A tracer whose protected scene lock and locked updates the tests reach.
class QueryTracer : public MCPathTracer
{
public:
    using BaseTracer::sceneLock;
    using BaseTracer::updateIntersectorWithLockHeld;
    using BaseTracer::updateWithLockHeld;
};

// Along +y from (0.5, -5, -0.5) the pane y = 0 of half size 2 lies at 5, inside its first
// triangle and clear of the diagonal. The triangle library's distance is only near 5: it divides
// through reciprocal estimates and fused multiply-adds that differ between instruction sets and
// processors. The same ray over the same triangles gives the same float each time, so the tests
// learn it from the library first and build their ties on it.
const Ray paneRay(Point(0.5f, -5.0f, -0.5f), Vector(0.0f, 1.0f, 0.0f));

// The placed path of the object's shape in the graph's path list; null when it has none.
const TransformPath *pathIn(const LTOVNodes::OVNodeGraph &graph, const SceneTest::Object &object)
{
    for (const TransformPath &path : *graph.transPathList()) {
        if (path.knots.at(0).node == object.shapeNode)
            return &path;
    }
    return nullptr;
}

class SceneQueryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { registerTracerTypes(); }

    // A node that owns a triangle mesh shape over mesh.
    TriangleMesh *meshShape(const Facetry::SharedPointer<Facetry::Mesh> &mesh)
    {
        meshes.emplace_back(new TriangleMesh(nullptr));
        meshes.back()->setMesh(mesh);
        return meshes.back().get();
    }
    Sphere *sphere(const Point &centre, float radius)
    {
        spheres.emplace_back(new Sphere(centre, radius));
        return spheres.back().get();
    }
    const TransformPath *pathOf(const SceneTest::Object &object) const
    {
        return pathIn(root, object);
    }
    // Adds the pane y = 0 of half size 2, prepares the scene with the library and returns the
    // library's own distance to it along paneRay (-1, failing the case, when the ray misses it).
    float addPaneAndTraceIt(SceneTest::Object &paneObject)
    {
        paneObject = SceneTest::addObject(root, meshShape(pane(2.0f)), 0, 0, 0);
        prepare(true);
        HitRecord hit;
        const bool found = tracer.findIntersection(paneRay, hit);
        EXPECT_TRUE(found);
        EXPECT_EQ(hit.path, found ? pathOf(paneObject) : nullptr);
        EXPECT_NEAR(hit.distance, 5.0f, 1e-5f);
        return found ? hit.distance : -1.0f;
    }
    // Attaches the root, updates everything with the library on or off.
    void prepare(bool library)
    {
        tracer.setLibraryUsable(library);
        if (!tracer.graph())
            tracer.setGraph(&root);
        EXPECT_EQ(tracer.update(), 0);
        tracer.updateIntersector();
        ASSERT_TRUE(tracer.structuresCurrent());
        ASSERT_TRUE(tracer.intersectorCurrent());
    }

    // Casts random rays through the scene built so far, with the library and without it, and
    // expects the nearest hit and the occlusion within a random limit of each ray to agree with
    // the brute-force reference. Rays near an edge or a tie are left out; at least the given
    // share of the others must hit something.
    void expectQueriesMatchReference(bool allCastShadows, float hitShare)
    {
        for (const bool library : {true, false}) {
            SCOPED_TRACE(library ? "library" : "box tree only");
            prepare(library);
            EXPECT_EQ(tracer.allCastShadows(), allCastShadows);
            const LTOVNodes::TransformPathList &paths = *root.transPathList();

            std::mt19937 random(20240517);
            std::uniform_real_distribution<float> unit(0.0f, 1.0f);
            int hits = 0;
            int clear = 0;
            const int rayCount = 3000;
            for (int n = 0; n < rayCount; ++n) {
                const Point origin(-5.0f + 10.0f * unit(random), -5.0f + 10.0f * unit(random),
                    -2.0f + 6.0f * unit(random));
                const Point target(-4.0f + 8.0f * unit(random), -3.0f + 6.0f * unit(random),
                    -1.5f + 3.5f * unit(random));
                const Ray ray(origin, target);
                const Reference ref = reference(paths, ray);
                if (ref.ambiguous)
                    continue;
                ++clear;
                SCOPED_TRACE(n);

                HitRecord hit;
                const bool found = tracer.findIntersection(ray, hit);
                ASSERT_EQ(found, ref.found);
                if (found) {
                    ++hits;
                    EXPECT_NEAR(hit.distance, ref.distance, 1e-4f * std::max(1.0f, ref.distance));
                    EXPECT_EQ(hit.path, ref.path);
                    if (ref.face >= 0) {
                        EXPECT_EQ(hit.face, ref.face);
                        // A triangle face has no second half: 0 or the mesh's own -1 for it.
                        if (ref.quad)
                            EXPECT_EQ(hit.quadHalf, ref.quadHalf);
                        else
                            EXPECT_LE(hit.quadHalf, 0);
                    }
                }

                // Occlusion within a limit that lies clear of the nearest hit.
                const float limit = 0.5f + 11.0f * unit(random);
                if (ref.found && std::fabs(ref.distance - limit) < 1e-3f)
                    continue;
                HitRecord blocker;
                blocker.distance = limit;
                const bool blocked = tracer.occluded(ray, blocker);
                EXPECT_EQ(blocked, ref.found && ref.distance < limit);
                // The shadow rays' query, which names no blocker, answers the same.
                EXPECT_EQ(tracer.occludedWithin(ray, limit), blocked);
                if (blocked) {
                    // Any blocker will do, but it must be a real crossing within the limit.
                    EXPECT_LT(blocker.distance, limit);
                    bool real = false;
                    for (const auto &crossing : ref.crossings) {
                        real = real
                            || (crossing.first == blocker.path
                                && std::fabs(crossing.second - blocker.distance) < 1e-3f);
                    }
                    EXPECT_TRUE(real);
                }
            }
            // The rays must exercise the queries: most are clear of edges and many hit.
            EXPECT_GT(clear, rayCount * 9 / 10);
            EXPECT_GT(hits, int(hitShare * float(clear)));
        }
    }

    std::vector<std::unique_ptr<TriangleMesh>> meshes;
    std::vector<std::unique_ptr<Floor>> floors;
    std::vector<std::unique_ptr<Sphere>> spheres;
    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    QueryTracer tracer;
};

// ---------------------------------------------------------------------------------------------
// Nearest hit and occlusion against the brute-force reference

TEST_F(SceneQueryTest, NearestHitAndOcclusionMatchTheReferenceWithAndWithoutTheLibrary)
{
    const auto grid = bumpyGrid(6, 3.0f);
    SceneTest::addObject(root, meshShape(grid), 0.0f, 0.0f, -1.0f);
    SceneTest::addObject(root, meshShape(grid), 1.0f, 2.0f, 1.5f, NoShadow);
    SceneTest::addObject(root, sphere(Point(0, 0, 0), 0.8f), 1.5f, -1.0f, 0.2f);
    SceneTest::addObject(root, sphere(Point(0.5f, 0.5f, 0.5f), 0.6f), -1.5f, 1.5f, 0.0f);
    SceneTest::addObject(root, sphere(Point(0, 0, 0), 1.0f), 2.0f, 2.0f, 1.0f);
    // Seen in scene views only: never traced.
    SceneTest::addObject(root, sphere(Point(0, 0, 0), 1.0f), 0.0f, 0.0f, 0.5f, NotTraced);
    expectQueriesMatchReference(false, 1.0f / 3.0f);
}

TEST_F(SceneQueryTest, MeshesAloneMatchTheReference)
{
    // One mesh of triangles only (a hit names its face by the triangle's number) and one of
    // quads, triangles and a pentagon (a hit reads the face of its triangle), without shapes:
    // occlusion runs without a filter.
    SceneTest::addObject(root, meshShape(bumpyTriangles(7, 3.0f)), 0.0f, 0.0f, -1.0f);
    SceneTest::addObject(root, meshShape(bumpyGrid(5, 2.0f)), 1.0f, 1.5f, 1.2f, NoShadow);
    expectQueriesMatchReference(false, 1.0f / 3.0f);
}

TEST_F(SceneQueryTest, AnalyticShapesAloneOrUnboundedMatchTheReference)
{
    // Only analytic shapes: the library holds a scene without triangles.
    SceneTest::addObject(root, sphere(Point(0, 0, 0), 0.8f), 1.5f, -1.0f, 0.2f);
    SceneTest::addObject(root, sphere(Point(0.5f, 0.5f, 0.5f), 0.6f), -1.5f, 1.5f, 0.0f);
    SceneTest::addObject(root, sphere(Point(0, 0, 0), 1.0f), 2.0f, 2.0f, 1.0f, NoShadow);
    expectQueriesMatchReference(false, 0.2f);
    // An endless floor under them, whose box the library cannot hold, and a mesh in front.
    floors.emplace_back(new Floor);
    SceneTest::addObject(root, floors.back().get(), 0.0f, 0.0f, -1.2f);
    SceneTest::addObject(root, meshShape(bumpyGrid(4, 2.0f)), 0.5f, 0.0f, -0.6f);
    expectQueriesMatchReference(false, 0.5f);
}

TEST_F(SceneQueryTest, QuadHitOnItsSecondTriangleGivesTheFaceAndHalfOne)
{
    const SceneTest::Object quad = SceneTest::addObject(root, meshShape(unitQuad()), 2, 3, 1);
    for (const bool library : {true, false}) {
        SCOPED_TRACE(library ? "library" : "box tree only");
        prepare(library);
        struct Case
        {
            float x, y;
            int half;
        };
        // The quad's halves are (0, 1, 2) below the diagonal x = y and (0, 2, 3) above it.
        const Case cases[] = {{0.8f, 0.2f, 0}, {0.2f, 0.8f, 1}};
        for (const Case &c : cases) {
            // Straight down from 4 above the quad's plane (z = 1 in the world): distance 4.
            const Ray ray(Point(2 + c.x, 3 + c.y, 5), Vector(0, 0, -1));
            HitRecord hit;
            ASSERT_TRUE(tracer.findIntersection(ray, hit));
            EXPECT_NEAR(hit.distance, 4.0f, 1e-5f);
            EXPECT_EQ(hit.path, pathOf(quad));
            EXPECT_EQ(hit.face, 0);
            EXPECT_EQ(hit.quadHalf, c.half);
            // The point in the quad's own frame.
            EXPECT_NEAR(hit.point.x(), c.x, 1e-5f);
            EXPECT_NEAR(hit.point.y(), c.y, 1e-5f);
            EXPECT_NEAR(hit.point.z(), 0.0f, 1e-5f);
        }
    }
}

TEST_F(SceneQueryTest, AMeshHitCountsOnlyWhenStrictlyNearerThanTheCallersDistance)
{
    SceneTest::Object paneObject;
    const float library = addPaneAndTraceIt(paneObject);
    ASSERT_GT(library, 0.0f);

    // The caller's distance is the best hit so far: a triangle hit is taken only when it is
    // strictly nearer. At exactly the library's distance the record stays as it was, whether the
    // library reports the hit at its limit and the tracer turns it down or the library itself
    // already leaves it out.
    struct Case
    {
        const char *name;
        float best;
        bool found;
    };
    const Case cases[] = {
        {"best behind the pane", library + 1e-3f, true},
        {"best at the library's distance", library, false},
        {"best in front of the pane", library - 1e-3f, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HitRecord hit;
        hit.distance = c.best;
        EXPECT_EQ(tracer.findIntersection(paneRay, hit), c.found);
        EXPECT_EQ(hit.distance, c.found ? library : c.best);
        EXPECT_EQ(hit.path, c.found ? pathOf(paneObject) : nullptr);
    }
}

TEST_F(SceneQueryTest, SphereAndMeshAtTheSameDistanceKeepTheSphere)
{
    SceneTest::Object paneObject;
    const float d = addPaneAndTraceIt(paneObject);
    ASSERT_GT(d, 0.0f);

    // A sphere of radius 1 centred d + 1 along the ray, at (0.5, d - 4, -0.5), touches the pane
    // and meets the ray at exactly d: in its frame the ray starts at (0, -(d + 1), 0), and for
    // d in [4, 7) every step of its hit is exact in float (b = -(d + 1), b b - (b b - 1) = 1,
    // -b - 1 = d).
    const SceneTest::Object ball
        = SceneTest::addObject(root, sphere(Point(0, 0, 0), 1.0f), 0.5f, d - 4.0f, -0.5f);
    prepare(true);
    HitRecord hit;
    ASSERT_TRUE(tracer.findIntersection(paneRay, hit));
    EXPECT_EQ(hit.distance, d);
    EXPECT_EQ(hit.path, pathOf(ball));
}

TEST_F(SceneQueryTest, HitsInMovedScaledAndTurnedFramesAreThoseOfTheFullMatrix)
{
    // The queries take rays and points into frames that only move, or scale along the axes
    // (mirrored too) and move, by the matrix's non-zero terms alone; a turned frame by the whole
    // matrix. Either way a hit's point in the object's frame is the world hit point through the
    // frame's full world-to-object matrix, and a sphere's distance is that of its own test on
    // the ray taken through that matrix.
    struct Frame
    {
        const char *name;
        float scale[3];
        bool mirrorY;
        float turn;
        bool mesh;
    };
    const Frame frames[] = {
        {"moved sphere", {1.0f, 1.0f, 1.0f}, false, 0.0f, false},
        {"scaled sphere", {1.5f, 0.5f, 2.0f}, false, 0.0f, false},
        {"mirrored sphere", {0.8f, 1.25f, 1.0f}, true, 0.0f, false},
        {"turned sphere", {1.0f, 2.0f, 1.0f}, false, 30.0f, false},
        {"moved mesh", {1.0f, 1.0f, 1.0f}, false, 0.0f, true},
        {"scaled mesh", {1.5f, 0.75f, 2.0f}, false, 0.0f, true},
        {"turned mesh", {1.0f, 1.0f, 1.0f}, false, 40.0f, true},
    };
    for (const Frame &frame : frames) {
        SCOPED_TRACE(frame.name);
        LTOVNodes::OVNodeGraph scene {nullptr, nullptr};
        QueryTracer frameTracer;
        BaseShape *shape = frame.mesh ? static_cast<BaseShape *>(meshShape(bumpyTriangles(4, 1.0f)))
                                      : sphere(Point(0.1f, -0.2f, 0.3f), 0.7f);
        SceneTest::Object object = SceneTest::addObject(scene, shape, 0, 0, 0);
        VAZevir::ComposedTransform placement;
        for (int axis = 0; axis < 3; ++axis)
            placement.scale[axis] = frame.scale[axis];
        placement.mirror[1] = frame.mirrorY ? 1 : 0;
        placement.rotation[2] = frame.turn;
        placement.translation[0] = 0.4f;
        placement.translation[1] = -0.3f;
        placement.translation[2] = 0.2f;
        object.placement->links.last()
            = LTTracer::TransConnection(object.shapeNode, VAZevir::AffineTransform(placement));
        frameTracer.setGraph(&scene);
        frameTracer.update();
        frameTracer.updateIntersector();
        const TransformPath *path = pathIn(scene, object);
        ASSERT_NE(path, nullptr);
        const VAZevir::AffineTransform &toWorld = path->knots.at(0).transform;

        std::mt19937 random(77);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        int hits = 0;
        for (int n = 0; n < 200; ++n) {
            const Point origin(3.0f * unit(random), 3.0f * unit(random), 4.0f + unit(random));
            const Point target(0.6f * unit(random), 0.6f * unit(random), 0.4f * unit(random));
            const Ray ray(origin, target);
            HitRecord hit;
            if (!frameTracer.findIntersection(ray, hit))
                continue;
            ++hits;
            ASSERT_EQ(hit.path, path);
            const Point expected = frame.mesh ? toWorld.toObject(ray(hit.distance))
                                              : toWorld.toObject(ray)(hit.distance);
            EXPECT_FLOAT_EQ(hit.point.x(), expected.x());
            EXPECT_FLOAT_EQ(hit.point.y(), expected.y());
            EXPECT_FLOAT_EQ(hit.point.z(), expected.z());
            if (!frame.mesh) {
                HitRecord own;
                ASSERT_TRUE(shape->hit(toWorld.toObject(ray), own, -1));
                EXPECT_FLOAT_EQ(hit.distance, own.distance);
            }
        }
        EXPECT_GT(hits, 50);
        frameTracer.setGraph(nullptr);
    }
}

// ---------------------------------------------------------------------------------------------
// Flagged search and the shadow-casting walk

TEST_F(SceneQueryTest, OcclusionLimitsOfShapesAndTriangles)
{
    // A shape blocks when it lies nearer than the record's distance, a triangle only when it
    // lies at least 0.0001 nearer. The sphere of radius 1 at (10.5, 1, -0.5), clear of the pane,
    // meets paneRay moved by 10 in x at exactly 5: in its frame the ray starts at (0, -6, 0), and
    // -b - sqrt(b b - a c) = 6 - 1.
    SceneTest::Object paneObject;
    const float d = addPaneAndTraceIt(paneObject);
    ASSERT_GT(d, 0.0f);
    // The pane alone first: the shadow rays' query then leaves the triangles' limit to the
    // library's far value.
    for (const bool blocked : {false, true}) {
        const float limit = blocked ? d + 0.0002f : d + 0.00005f;
        SCOPED_TRACE(limit);
        HitRecord blocker;
        blocker.distance = limit;
        EXPECT_EQ(tracer.occluded(paneRay, blocker), blocked);
        EXPECT_EQ(tracer.occludedWithin(paneRay, limit), blocked);
    }
    const SceneTest::Object ball
        = SceneTest::addObject(root, sphere(Point(0, 0, 0), 1.0f), 10.5f, 1.0f, -0.5f);
    prepare(true);
    const Ray sphereRay(paneRay.origin + Vector(10.0f, 0.0f, 0.0f), paneRay.direction);
    const float endless = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char *name;
        bool sphere;
        float limit;
        bool blocked;
    };
    const Case cases[] = {
        {"sphere at the limit", true, 5.0f, false},
        {"sphere one step inside the limit", true, std::nextafter(5.0f, endless), true},
        {"sphere within 0.0001 of the limit", true, 5.00005f, true},
        {"pane within 0.0001 of the limit", false, d + 0.00005f, false},
        {"pane 0.0002 inside the limit", false, d + 0.0002f, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HitRecord blocker;
        blocker.distance = c.limit;
        ASSERT_EQ(tracer.occluded(c.sphere ? sphereRay : paneRay, blocker), c.blocked);
        EXPECT_EQ(tracer.occludedWithin(c.sphere ? sphereRay : paneRay, c.limit), c.blocked);
        if (c.blocked) {
            EXPECT_EQ(blocker.path, pathOf(c.sphere ? ball : paneObject));
            EXPECT_NEAR(blocker.distance, c.sphere ? 5.0f : d, 1e-6f);
        }
    }
}

TEST(SceneIntersectorSteps, NeighbouringFloatsAreThoseOfNextafter)
{
    const float endless = std::numeric_limits<float>::infinity();
    const float values[] = {1.0f, 5.0f, 0.0001f, std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::min(), std::numeric_limits<float>::max(), endless, 0.0f, -0.0f,
        -1.0f};
    for (const float x : values) {
        SCOPED_TRACE(x);
        EXPECT_EQ(std::signbit(floatBelow(x)), std::signbit(std::nextafter(x, 0.0f)));
        EXPECT_EQ(floatBelow(x), std::nextafter(x, 0.0f));
        EXPECT_EQ(floatAbove(x), std::nextafter(x, endless));
    }
}

TEST_F(SceneQueryTest, FlaggedSearchPassesThroughObjectsWithoutTheFlags)
{
    // A glass pane without "CS" at y = 0 in front of a casting sphere of radius 1 about
    // (0, 3, 0): from (0, -5, 0) along +y the pane lies at 5, the sphere at 3 - 1 + 5 = 7.
    SceneTest::addObject(root, meshShape(pane(2.0f)), 0, 0, 0, NoShadow);
    const SceneTest::Object ball
        = SceneTest::addObject(root, sphere(Point(0, 0, 0), 1.0f), 0, 3, 0);
    const Ray ray(Point(0, -5, 0), Vector(0, 1, 0));
    for (const bool library : {true, false}) {
        SCOPED_TRACE(library ? "library" : "box tree only");
        prepare(library);
        HitRecord plain;
        ASSERT_TRUE(tracer.findIntersection(ray, plain));
        EXPECT_NEAR(plain.distance, 5.0f, 1e-5f);

        HitRecord hit;
        ASSERT_TRUE(tracer.findIntersection(ray, hit, LTOVNodes::CastsShadows));
        EXPECT_EQ(hit.path, pathOf(ball));
        // Measured from the caller's origin, not from the point behind the pane.
        EXPECT_NEAR(hit.distance, 7.0f, 1e-4f);
        EXPECT_GT(hit.distance, plain.distance + 0.0001f);

        // The caller's limit holds behind the pane too: nothing casting lies within 6.
        HitRecord limited;
        limited.distance = 6.0f;
        EXPECT_FALSE(tracer.findIntersection(ray, limited, LTOVNodes::CastsShadows));
        EXPECT_EQ(limited.distance, 6.0f);
        EXPECT_EQ(limited.path, nullptr);
    }
}

TEST_F(SceneQueryTest, ShadowCastingWalkReportsTheCastingBlockerInEitherOrder)
{
    // Along +y from (0, -5, 0): a pane at y = 0 (distance 5) and a sphere of radius 1 about
    // (0, 3, 0) (distance 7). One of them casts shadows, the other not, in both orders; the pane
    // is a mesh, so both the library and the box tree take part.
    struct Case
    {
        const char *name;
        unsigned paneFlags;
        unsigned ballFlags;
        bool expectPane;
        float distance;
    };
    const Case cases[] = {
        {"non-casting pane in front", NoShadow, Traced, false, 7.0f},
        {"casting pane in front", Traced, NoShadow, true, 5.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LTOVNodes::OVNodeGraph scene(nullptr, nullptr);
        QueryTracer local;
        const SceneTest::Object paneObject
            = SceneTest::addObject(scene, meshShape(pane(2.0f)), 0, 0, 0, c.paneFlags);
        const SceneTest::Object ball
            = SceneTest::addObject(scene, sphere(Point(0, 0, 0), 1.0f), 0, 3, 0, c.ballFlags);
        for (const bool library : {true, false}) {
            SCOPED_TRACE(library ? "library" : "box tree only");
            local.setLibraryUsable(library);
            local.setGraph(&scene);
            local.update();
            local.updateIntersector();
            const Ray ray(Point(0, -5, 0), Vector(0, 1, 0));
            HitRecord hit;
            ASSERT_TRUE(local.occludedByShadowCastingObject(ray, hit));
            const SceneTest::Object &expected = c.expectPane ? paneObject : ball;
            EXPECT_EQ(hit.path, pathIn(scene, expected));
            EXPECT_NEAR(hit.distance, c.distance, 1e-4f);

            // Within 4.9 there is no blocker at all; within 6 only the pane.
            HitRecord shortOne;
            shortOne.distance = 4.9f;
            EXPECT_FALSE(local.occludedByShadowCastingObject(ray, shortOne));
            HitRecord paneOnly;
            paneOnly.distance = 6.0f;
            EXPECT_EQ(local.occludedByShadowCastingObject(ray, paneOnly), c.expectPane);
        }
        local.setGraph(nullptr);
    }
}

// ---------------------------------------------------------------------------------------------
// Lists, trees and the pick

TEST_F(SceneQueryTest, LightsVolumesAndSpotsAreCollectedWithTheirPowers)
{
    // An emitting sphere of radius 1: its box has area 6 * 2 * 2 = 24; emission 0.5 grey has
    // luminance 0.5, so the power is 12.
    const SceneTest::Object lamp
        = SceneTest::addObject(root, sphere(Point(0, 0, 0), 1.0f), 0, 0, 0, Lit);
    lamp.shapeNode->emission = VAZevir::Color(0.5f, 0.5f, 0.5f, 1.0f);
    // "L" with a black average emission: no light.
    const SceneTest::Object dark
        = SceneTest::addObject(root, sphere(Point(0, 0, 0), 1.0f), 5, 0, 0, Lit);
    // A point light: no material provider, a delta-light colour (2, 2, 2) of luminance 2.
    Sphere *bulb = sphere(Point(0, 0, 0), 0.1f);
    bulb->pointLight = true;
    bulb->lightColour = VAZevir::Color(2.0f, 2.0f, 2.0f, 1.0f);
    const SceneTest::Object point = SceneTest::addObject(root, bulb, 0, 5, 0, Lit);
    point.shapeNode->provider = false;
    // A medium, and a spot with a shape.
    SceneTest::ClearMedium medium;
    Sphere *fog = sphere(Point(0, 0, 0), 1.0f);
    fog->medium = &medium;
    const SceneTest::Object volume = SceneTest::addObject(root, fog, 0, -5, 0);
    const SceneTest::Object spot
        = SceneTest::addObject(root, sphere(Point(0, 0, 0), 1.0f), -5, 0, 0, Lit);
    spot.shapeNode->type = &SceneTest::spotNodeType();
    spot.shapeNode->emission = VAZevir::Color(1.0f, 1.0f, 1.0f, 1.0f);

    prepare(true);
    // The walk goes from the last path to the first.
    ASSERT_EQ(tracer.lights().size(), 2);
    EXPECT_EQ(tracer.lightCount(), 2);
    EXPECT_EQ(tracer.lights().at(0), pathOf(point));
    EXPECT_EQ(tracer.lights().at(1), pathOf(lamp));
    EXPECT_NEAR(pathOf(lamp)->power, 12.0f, 1e-4f);
    EXPECT_NEAR(pathOf(point)->power, 2.0f, 1e-5f);
    EXPECT_EQ(pathOf(dark)->power, 0.0f);
    ASSERT_EQ(tracer.volumes().size(), 1);
    EXPECT_EQ(tracer.volumes().at(0), pathOf(volume));

    // The spot is in the spot tree only: a ray at it from -x finds its box at x = -6 (distance 4
    // from x = -10), and neither the scene-view nor the render tree has it.
    const Ray atSpot(Point(-10, 0, 0), Vector(1, 0, 0));
    HitRecord pick;
    EXPECT_NE(tracer.findClosestObject(atSpot, pick, LTOVNodes::SpotPathFlag, 0.0f), 0);
    EXPECT_EQ(pick.path, pathOf(spot));
    EXPECT_NEAR(pick.distance, 4.0f, 1e-5f);
    const Ray missSpot(Point(-10, 0, 3), Vector(1, 0, 0));
    HitRecord none;
    EXPECT_EQ(tracer.findClosestObject(missSpot, none,
                  LTOVNodes::VisibleInSceneViews | LTOVNodes::VisibleInRenders, 0.0f),
        0);
    HitRecord viewPick;
    tracer.findClosestObject(
        atSpot, viewPick, LTOVNodes::VisibleInSceneViews | LTOVNodes::VisibleInRenders, 0.0f);
    EXPECT_NE(viewPick.path, pathOf(spot));
}

TEST_F(SceneQueryTest, LockedObjectsAreNotPickedInSceneViewsButRendered)
{
    const SceneTest::Object locked
        = SceneTest::addObject(root, sphere(Point(0, 0, 0), 1.0f), 0, 0, 0, Locked);
    prepare(true);
    const Ray ray(Point(0, -5, 0), Vector(0, 1, 0));
    HitRecord view;
    view.queryTag = HitRecord::InterfacePickTag;
    EXPECT_EQ(tracer.findClosestObject(ray, view, LTOVNodes::VisibleInSceneViews, 0.0f), 0);
    HitRecord render;
    EXPECT_NE(tracer.findClosestObject(ray, render, LTOVNodes::VisibleInRenders, 0.0f), 0);
    EXPECT_EQ(render.path, pathOf(locked));
    EXPECT_NEAR(render.distance, 4.0f, 1e-5f);
    // No snapping to it either.
    QVector<const BvhBox *> boxes;
    tracer.findBoxes(Point(1, 1, 1), 0.5f, boxes);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(SceneQueryTest, FindBoxesNeverReturnsCamerasNorIgnoredObjects)
{
    prepare(true);
    NodeCamera *camera = tracer.cameraNode();
    ASSERT_NE(camera, nullptr);
    // The camera sits at (0, -5, 2). Two small spheres beside it.
    const SceneTest::Object first
        = SceneTest::addObject(root, sphere(Point(0, 0, 0), 0.25f), 0.5f, -5, 2);
    const SceneTest::Object second
        = SceneTest::addObject(root, sphere(Point(0, 0, 0), 0.25f), -0.5f, -5, 2);
    // Stale after the additions: findBoxes updates the paths and rebuilds the scene-view tree.
    QVector<const BvhBox *> boxes;
    tracer.findBoxes(Point(0, -5, 2), 1.0f, boxes);
    ASSERT_EQ(boxes.size(), 2);
    for (const BvhBox *box : boxes) {
        EXPECT_NE(static_cast<const void *>(box->path->knots.at(0).node), camera);
        EXPECT_TRUE(box->path == pathOf(first) || box->path == pathOf(second));
    }
    // The structures stay stale for the next update.
    EXPECT_FALSE(tracer.structuresCurrent());

    const QList<LTOVNodes::OVNodeGraph *> ignore {first.graph};
    QVector<const BvhBox *> kept;
    tracer.findBoxes(Point(0, -5, 2), 1.0f, kept, &ignore);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.at(0)->path, pathOf(second));
}

TEST_F(SceneQueryTest, AllCastShadowsFollowsTheTracedObjectsInBothModes)
{
    SceneTest::addObject(root, sphere(Point(0, 0, 0), 1.0f), 0, 0, 0);
    SceneTest::addObject(root, meshShape(pane(1.0f)), 0, 3, 0);
    // Not traced: its missing "CS" does not count.
    SceneTest::addObject(root, sphere(Point(0, 0, 0), 1.0f), 0, 6, 0, NotTraced);
    for (const bool library : {true, false}) {
        prepare(library);
        EXPECT_TRUE(tracer.allCastShadows()) << library;
    }
    const SceneTest::Object shadowless
        = SceneTest::addObject(root, sphere(Point(0, 0, 0), 1.0f), 0, 9, 0, NoShadow);
    Q_UNUSED(shadowless)
    for (const bool library : {true, false}) {
        prepare(library);
        EXPECT_FALSE(tracer.allCastShadows()) << library;
    }
}

TEST_F(SceneQueryTest, WithoutAGraphNothingIsBuiltOrFound)
{
    EXPECT_EQ(tracer.update(), 0);
    EXPECT_FALSE(tracer.structuresCurrent());
    tracer.updateIntersector();
    const Ray ray(Point(0, -5, 0), Vector(0, 1, 0));
    HitRecord hit;
    EXPECT_FALSE(tracer.findIntersection(ray, hit));
    EXPECT_FALSE(tracer.occluded(ray, hit));
    EXPECT_EQ(tracer.findClosestObject(ray, hit, LTOVNodes::VisibleInRenders, 0.0f), 0);
    EXPECT_EQ(hit.distance, 1000000.0f);

    // Detaching a graph empties the structures, so nothing points into its paths any more.
    SceneTest::addObject(root, sphere(Point(0, 0, 0), 1.0f), 0, 0, 0);
    prepare(true);
    ASSERT_TRUE(tracer.findIntersection(ray, hit));
    tracer.setGraph(nullptr);
    HitRecord after;
    EXPECT_FALSE(tracer.findIntersection(ray, after));
    EXPECT_FALSE(tracer.structuresCurrent());
    EXPECT_EQ(tracer.sceneBox().max.x(), -1000000.0f);
}

TEST_F(SceneQueryTest, NotificationsMakeTheStructuresStaleUntilTheNextUpdate)
{
    const SceneTest::Object ball
        = SceneTest::addObject(root, sphere(Point(0, 0, 0), 1.0f), 0, 0, 0);
    prepare(true);
    // The render tree's box is the scene box: the sphere's [-1, 1] on every axis.
    EXPECT_NEAR(tracer.sceneBox().min.x(), -1.0f, 1e-6f);
    EXPECT_NEAR(tracer.sceneBox().max.z(), 1.0f, 1e-6f);

    // A change of the graph (here: a new object) clears both flags.
    SceneTest::addObject(root, sphere(Point(0, 0, 0), 1.0f), 4, 0, 0);
    EXPECT_FALSE(tracer.structuresCurrent());
    EXPECT_FALSE(tracer.intersectorCurrent());
    // A stale pick finds nothing rather than walking trees into replaced paths.
    HitRecord stale;
    EXPECT_EQ(tracer.findClosestObject(
                  Ray(Point(0, -5, 0), Vector(0, 1, 0)), stale, LTOVNodes::VisibleInRenders, 0.0f),
        0);
    prepare(true);
    EXPECT_NEAR(tracer.sceneBox().max.x(), 5.0f, 1e-6f);
    HitRecord fresh;
    EXPECT_NE(tracer.findClosestObject(
                  Ray(Point(0, -5, 0), Vector(0, 1, 0)), fresh, LTOVNodes::VisibleInRenders, 0.0f),
        0);
    EXPECT_EQ(fresh.path, pathOf(ball));
}

} // namespace
