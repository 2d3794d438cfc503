#include "polygon.h"
#include "shapelighttestutil.h"
#include "shapetestutil.h"

#include "tracerecords.h"

#include "ltu_boundingbox.h"
#include "ltu_params_choice.h"
#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"
#include "ltu_random.h"
#include "ltu_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace LTTracer;
using ShapeTest::expectPoint;
using ShapeTest::expectVector;
using ShapeTest::fromRows;
using VAZevir::BoundingBox;
using VAZevir::Point;
using VAZevir::Ray;
using VAZevir::Vector;

namespace {

// A polygon in its own container, with the type set through that container as the user would.
struct PolygonFixture : ShapeTest::ShapeHost
{
    Polygon polygon {&host};

    void setType(int type) { ASSERT_EQ(host.setListParam(QStringLiteral("polygonType"), type), 0); }
};

const char *const TypeNames[] = {"triangle", "square", "plane"};

TEST(PolygonTest, ParametersOfTheList)
{
    PolygonFixture f;
    ASSERT_EQ(f.host.paramLists().size(), 1);
    const VAZevir::ParameterList &list = f.host.paramLists().first();
    EXPECT_EQ(list.name, QStringLiteral("polygon"));
    EXPECT_TRUE(list.active);
    ASSERT_EQ(list.parameters.size(), 2);

    auto *box = dynamic_cast<VAZevir::GroupBoxParameter *>(list.parameters.at(0));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->name(), QStringLiteral("polygonBox"));
    EXPECT_EQ(box->text(), QStringLiteral("Polygon"));
    EXPECT_EQ(box->displayFlags(), 1);
    EXPECT_FALSE(box->foldedByDefault());

    auto *type = dynamic_cast<VAZevir::ListParameter *>(list.parameters.at(1));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->name(), QStringLiteral("polygonType"));
    EXPECT_EQ(type->text(), QStringLiteral("Type:"));
    EXPECT_EQ(type->displayFlags(), 5);
    EXPECT_EQ(type->container(), &f.host);
    ASSERT_EQ(type->items().size(), 3);
    const char *const texts[] = {"Triangle", "Square", "Plane"};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(type->items().at(k)->id, k);
        EXPECT_EQ(type->items().at(k)->name, QLatin1String(texts[k]));
    }
    ASSERT_NE(type->value(), nullptr);
    EXPECT_EQ(type->value()->id, 0);
    EXPECT_EQ(f.polygon.type(), Polygon::Triangle);

    // No tessellation settings.
    EXPECT_EQ(f.polygon.meshSettings(), nullptr);
    EXPECT_EQ(f.polygon.paramContainer(), &f.host);

    Polygon own(nullptr);
    ASSERT_NE(own.paramContainer(), nullptr);
    EXPECT_EQ(own.paramContainer()->name(), QStringLiteral("PolygonParams"));
}

struct HitCase
{
    const char *what;
    Ray ray;
    float recordDistance;
    // Hit expected for triangle, square, plane.
    bool hit[3];
    float t;
    float u;
    float v;
};

TEST(PolygonTest, HitTableOfRays)
{
    // u = 0.5 + x and v = 0.5 + z of the crossing with y = 0, t = -Oy / Dy.
    const HitCase cases[] = {
        // (0, 0, 0) lies on the triangle's hypotenuse, u + v = 1: strictly outside it.
        {"straight down the y axis", Ray(Point(0, 1, 0), Vector(0, -1, 0)), 1e6f,
            {false, true, true}, 1.0f, 0.5f, 0.5f},
        {"through (-0.1, 0, -0.1): u + v = 0.8", Ray(Point(-0.1f, 1, -0.1f), Vector(0, -1, 0)),
            1e6f, {true, true, true}, 1.0f, 0.4f, 0.4f},
        {"through (0.1, 0, 0.1): u + v = 1.2", Ray(Point(0.1f, 1, 0.1f), Vector(0, -1, 0)), 1e6f,
            {false, true, true}, 1.0f, 0.6f, 0.6f},
        {"from below through (0.2, 0, 0.1)", Ray(Point(0.2f, -2, 0.1f), Vector(0, 2, 0)), 1e6f,
            {false, true, true}, 1.0f, 0.7f, 0.6f},
        // t = 4 / 2 = 2 at (-0.2, 0, -0.2).
        {"slanted, unnormalised", Ray(Point(0, 4, 0), Vector(-0.1f, -2, -0.1f)), 1e6f,
            {true, true, true}, 2.0f, 0.3f, 0.3f},
        // Edges: u or v exactly 0 or 1 miss the square (and the triangle's legs).
        {"through the edge x = 0.5", Ray(Point(0.5f, 1, 0), Vector(0, -1, 0)), 1e6f,
            {false, false, true}, 1.0f, 1.0f, 0.5f},
        {"through the edge x = -0.5", Ray(Point(-0.5f, 1, 0), Vector(0, -1, 0)), 1e6f,
            {false, false, true}, 1.0f, 0.0f, 0.5f},
        {"through the edge z = 0.5", Ray(Point(0, 1, 0.5f), Vector(0, -1, 0)), 1e6f,
            {false, false, true}, 1.0f, 0.5f, 1.0f},
        {"through the edge z = -0.5", Ray(Point(-0.2f, 1, -0.5f), Vector(0, -1, 0)), 1e6f,
            {false, false, true}, 1.0f, 0.3f, 0.0f},
        // Far out: only the unbounded plane, far beyond its 20 x 20 preview.
        {"through (50, 0, 50)", Ray(Point(0, 4, 0), Vector(25, -2, 25)), 1e6f, {false, false, true},
            2.0f, 50.5f, 50.5f},
        {"plane at t = 1999", Ray(Point(0, 1999, 0), Vector(0, -1, 0)), 1e6f, {false, true, true},
            1999.0f, 0.5f, 0.5f},
        {"plane at t = 2000", Ray(Point(0, 2000, 0), Vector(0, -1, 0)), 1e6f, {false, false, false},
            0, 0, 0},
        {"parallel, in the plane", Ray(Point(-0.2f, 0, -0.2f), Vector(1, 0, 0)), 1e6f,
            {false, false, false}, 0, 0, 0},
        {"parallel, above the plane", Ray(Point(-0.2f, 1, -0.2f), Vector(0, 0, 1)), 1e6f,
            {false, false, false}, 0, 0, 0},
        {"within 0.0001 of the start", Ray(Point(-0.2f, 0.00005f, -0.2f), Vector(0, -1, 0)), 1e6f,
            {false, false, false}, 0, 0, 0},
        {"plane behind the ray", Ray(Point(-0.2f, 1, -0.2f), Vector(0, 1, 0)), 1e6f,
            {false, false, false}, 0, 0, 0},
        {"at exactly the record's distance", Ray(Point(-0.2f, 1, -0.2f), Vector(0, -1, 0)), 1.0f,
            {false, false, false}, 0, 0, 0},
        {"just nearer than the record's distance", Ray(Point(-0.2f, 1, -0.2f), Vector(0, -1, 0)),
            1.001f, {true, true, true}, 1.0f, 0.3f, 0.3f},
    };
    for (int type = 0; type < 3; ++type) {
        PolygonFixture f;
        f.setType(type);
        for (const HitCase &c : cases) {
            SCOPED_TRACE(testing::Message() << TypeNames[type] << ": " << c.what);
            HitRecord record;
            record.distance = c.recordDistance;
            record.face = 4;
            record.u = -7.0f;
            const int result = f.polygon.hit(c.ray, record, -1);
            EXPECT_EQ(result, c.hit[type] ? 1 : 0);
            if (c.hit[type]) {
                EXPECT_NEAR(record.distance, c.t, 1e-4f);
                expectPoint(record.point, c.ray(c.t), 1e-4f);
                EXPECT_NEAR(record.point.y(), 0.0f, 1e-6f);
                EXPECT_NEAR(record.u, c.u, 1e-5f);
                EXPECT_NEAR(record.v, c.v, 1e-5f);
            } else {
                EXPECT_EQ(record.distance, c.recordDistance);
                EXPECT_EQ(record.u, -7.0f);
            }
            EXPECT_EQ(record.face, 4);
            EXPECT_EQ(record.entering, 1);
        }
    }
}

TEST(PolygonTest, ScaledRayKeepsItsParameter)
{
    // The square scaled by 4 (world side 4): the world ray from (1, 3, 1) straight down meets it
    // at t = 3, in object space at (0.25, 0, 0.25) with u = v = 0.75.
    VAZevir::ComposedTransform composed;
    composed.scale[0] = composed.scale[1] = composed.scale[2] = 4.0f;
    const VAZevir::AffineTransform transform(composed);
    const Ray objectRay = transform.toObject(Ray(Point(1, 3, 1), Vector(0, -1, 0)));
    PolygonFixture f;
    f.setType(Polygon::Square);
    HitRecord record;
    ASSERT_EQ(f.polygon.hit(objectRay, record, -1), 1);
    EXPECT_FLOAT_EQ(record.distance, 3.0f);
    expectPoint(record.point, Point(0.25f, 0, 0.25f));
    EXPECT_FLOAT_EQ(record.u, 0.75f);
    EXPECT_FLOAT_EQ(record.v, 0.75f);
}

TEST(PolygonTest, RefineGivesTangentsFacingTheRay)
{
    PolygonFixture f;
    f.setType(Polygon::Square);
    struct Case
    {
        const char *what;
        Vector direction;
        Vector tangent1;
    };
    // (0, 0, s) x (1, 0, 0) = (0, s, 0): s = 1 for rays going down, -1 otherwise.
    const Case cases[] = {
        {"from above", Vector(0, -1, 0), Vector(0, 0, 1)},
        {"from below", Vector(0, 1, 0), Vector(0, 0, -1)},
        {"along the plane (Dy = 0)", Vector(1, 0, 0), Vector(0, 0, -1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SolidRay ray = ShapeTest::solidRay(Ray(Point(0, 0, 0), c.direction));
        HitRecord record;
        record.u = 0.3f;
        record.v = 0.4f;
        EXPECT_EQ(f.polygon.refineHit(ray, record), 0);
        expectVector(record.tangents[0], c.tangent1, 0.0f);
        expectVector(record.tangents[1], Vector(1, 0, 0), 0.0f);
        // The hit's texture coordinates stay.
        EXPECT_EQ(record.u, 0.3f);
        EXPECT_EQ(record.v, 0.4f);
    }

    // Neighbours from (0, 1, 0) leaning 0.1 along x and z meet y = 0 at (0.1, 0, 0) and
    // (0, 0, 0.1). (0.1, 0, 0) x (0, 0, 0.1) = (0, -0.01, 0) faces along the ray going down, so
    // tangent 1 is negated.
    SolidRay ray = ShapeTest::solidRay(Ray(Point(0, 1, 0), Vector(0, -1, 0)),
        Ray(Point(0, 1, 0), Vector(0.1f, -1, 0)), Ray(Point(0, 1, 0), Vector(0, -1, 0.1f)));
    HitRecord record;
    ASSERT_EQ(f.polygon.hit(ray, record, -1), 1);
    f.polygon.refineHit(ray, record);
    expectVector(record.tangents[0], Vector(-0.1f, 0, 0));
    expectVector(record.tangents[1], Vector(0, 0, 0.1f));
    // From below the same leaning neighbours keep tangent 1: (0.1, 0, 0) x (0, 0, 0.1) faces -y,
    // back toward the origin below.
    ray.origin.set(0, -1, 0);
    ray.direction.set(0, 1, 0);
    ray.neighbours[0] = Ray(Point(0, -1, 0), Vector(0.1f, 1, 0));
    ray.neighbours[1] = Ray(Point(0, -1, 0), Vector(0, 1, 0.1f));
    record = HitRecord();
    ASSERT_EQ(f.polygon.hit(ray, record, -1), 1);
    f.polygon.refineHit(ray, record);
    expectVector(record.tangents[0], Vector(0.1f, 0, 0));
    expectVector(record.tangents[1], Vector(0, 0, 0.1f));
}

TEST(PolygonTest, BoxesWithAndWithoutTransform)
{
    struct Case
    {
        const char *what;
        int type;
        int transform; // 0 none, 1 translation (1, 2, 3), 2 turn by 45 degrees about y,
                       // 3 turn by 90 degrees about z
        Point min;
        Point max;
    };
    const float c = std::sqrt(0.5f);
    const Case cases[] = {
        {"triangle", 0, 0, Point(-0.5f, -0.0001f, -0.5f), Point(0.5f, 0.0001f, 0.5f)},
        {"square", 1, 0, Point(-0.5f, -0.0001f, -0.5f), Point(0.5f, 0.0001f, 0.5f)},
        {"plane", 2, 0, Point(-10000, -0.0001f, -10000), Point(10000, 0.0001f, 10000)},
        // The flat y extent is widened to 0.0002 around its middle.
        {"triangle moved", 0, 1, Point(0.5f, 1.9999f, 2.5f), Point(1.5f, 2.0001f, 3.5f)},
        // (x, z) -> ((x + z) c, (z - x) c): the triangle's corners (-0.5, -0.5), (-0.5, 0.5),
        // (0.5, -0.5) go to x' = -2c/2, 0, 0; its box keeps x' <= 0, while the square's fourth
        // corner (0.5, 0.5) reaches x' = c.
        {"triangle turned", 0, 2, Point(-c, -0.0001f, -c), Point(0, 0.0001f, c)},
        {"square turned", 1, 2, Point(-c, -0.0001f, -c), Point(c, 0.0001f, c)},
        // (x, y, z) -> (-y, x, z): the square stands in x = 0, widened there.
        {"square stood up", 1, 3, Point(-0.0001f, -0.5f, -0.5f), Point(0.0001f, 0.5f, 0.5f)},
        {"plane stood up", 2, 3, Point(-0.0001f, -10000, -10000), Point(0.0001f, 10000, 10000)},
    };
    const float move[3][4] = {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}};
    const float moveInv[3][4] = {{1, 0, 0, -1}, {0, 1, 0, -2}, {0, 0, 1, -3}};
    const float ry[3][4] = {{c, 0, c, 0}, {0, 1, 0, 0}, {-c, 0, c, 0}};
    const float ryInv[3][4] = {{c, 0, -c, 0}, {0, 1, 0, 0}, {c, 0, c, 0}};
    const float rz[3][4] = {{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}};
    const float rzInv[3][4] = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}};
    const VAZevir::AffineTransform transforms[] = {VAZevir::AffineTransform(),
        fromRows(move, moveInv), fromRows(ry, ryInv), fromRows(rz, rzInv)};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        PolygonFixture f;
        f.setType(k.type);
        BoundingBox box;
        f.polygon.calcBox(box, k.transform ? &transforms[k.transform] : nullptr);
        const float tolerance = k.type == Polygon::Plane ? 2e-3f : 2e-6f;
        expectPoint(box.min, k.min, tolerance);
        expectPoint(box.max, k.max, tolerance);
        // The flat axis is exactly 0.0002 thick up to rounding.
        const int flat = k.transform == 3 ? 0 : 1;
        EXPECT_NEAR(box.max[flat] - box.min[flat], 0.0002f, 2e-6f);
    }
}

TEST(PolygonTest, SurfaceAreaIsThatOfTheBox)
{
    // 2 (dx dy + dx dz + dy dz) over the box: 2 (1 * 0.0002 + 1 + 0.0002) = 2.0008 for the
    // triangle and the square; 2 (20000 * 0.0002 * 2 + 20000^2) for the plane.
    const float expected[] = {2.0008f, 2.0008f, 2.0f * (8.0f + 4e8f)};
    for (int type = 0; type < 3; ++type) {
        SCOPED_TRACE(TypeNames[type]);
        PolygonFixture f;
        f.setType(type);
        EXPECT_NEAR(f.polygon.surfaceArea(nullptr), expected[type], 1e-6f * expected[type]);
    }
}

TEST(PolygonTest, PreviewMeshFollowsTheType)
{
    PolygonFixture f;
    struct Case
    {
        int type;
        std::vector<Point> corners; // in face order
    };
    const Case cases[] = {
        {0, {Point(-0.5f, 0, -0.5f), Point(0.5f, 0, -0.5f), Point(-0.5f, 0, 0.5f)}},
        {1,
            {Point(-0.5f, 0, -0.5f), Point(0.5f, 0, -0.5f), Point(0.5f, 0, 0.5f),
                Point(-0.5f, 0, 0.5f)}},
        {2, {Point(-10, 0, -10), Point(10, 0, -10), Point(10, 0, 10), Point(-10, 0, 10)}},
        {0, {Point(-0.5f, 0, -0.5f), Point(0.5f, 0, -0.5f), Point(-0.5f, 0, 0.5f)}},
    };
    bool first = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(TypeNames[c.type]);
        // A new polygon is a triangle; each later type is chosen through the container, and the
        // preview is rebuilt at once.
        if (!first)
            f.setType(c.type);
        first = false;
        const Facetry::SharedPointer<Facetry::Mesh> mesh = f.polygon.mesh();
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->vertexCount(), int(c.corners.size()));
        ASSERT_EQ(mesh->faceCount(), 1);
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh->face(0);
        ASSERT_EQ(face.vertexCount(), int(c.corners.size()));
        for (int k = 0; k < face.vertexCount(); ++k) {
            const Facetry::Vec3 p = mesh->vertex(face.v(k));
            expectPoint(Point(p.x(), p.y(), p.z()), c.corners[std::size_t(k)], 0.0f);
            // u = x + 0.5, v = z + 0.5 at every corner.
            const Facetry::Vec3 uv = mesh->vertexTexCoord(face.v(k).idx(), 0);
            EXPECT_FLOAT_EQ(uv.x(), p.x() + 0.5f);
            EXPECT_FLOAT_EQ(uv.y(), p.z() + 0.5f);
            EXPECT_EQ(uv.z(), 0.0f);
        }
        // Wound so that the normal points along -y.
        const Point &a = c.corners[0];
        const Vector n = VAZevir::crossProduct(Vector(a, c.corners[1]), Vector(a, c.corners[2]));
        EXPECT_LT(n.y(), 0.0f);
        const Facetry::Vec3 normal = mesh->vertexNormal(face.v(0));
        EXPECT_LT(normal.y(), 0.0f);
    }
}

TEST(PolygonTest, OnlyTheTypeRebuildsThePreview)
{
    VAZevir::ParameterContainer host(QStringLiteral("host"), QString());
    Polygon polygon(&host);
    host.paramLists().append(VAZevir::ParameterList(QStringLiteral("other"), true));
    float foreign = 0;
    host.paramLists().last().parameters.append(
        new VAZevir::NumGroupParameter<float>(QStringLiteral("polygonSide"),
            QStringLiteral("Side:"), &host, &foreign, 1, 0, 10, 0, false, 1));
    const Facetry::SharedPointer<Facetry::Mesh> before = polygon.mesh();
    // A parameter that only shares the prefix is not the type.
    ASSERT_GE(host.setFloatParam(QStringLiteral("polygonSide"), 2.0f), 0);
    EXPECT_EQ(static_cast<Facetry::Mesh *>(polygon.mesh()), static_cast<Facetry::Mesh *>(before));
    ASSERT_EQ(host.setListParam(QStringLiteral("polygonType"), 1), 0);
    EXPECT_NE(static_cast<Facetry::Mesh *>(polygon.mesh()), static_cast<Facetry::Mesh *>(before));
    EXPECT_EQ(polygon.type(), Polygon::Square);
}

TEST(PolygonTest, DestroyedPolygonLeavesTheHostClean)
{
    VAZevir::ParameterContainer host(QStringLiteral("host"), QString());
    auto polygon = std::make_unique<Polygon>(&host);
    const int callbacks = host.paramCallbacks().size();
    polygon.reset();
    EXPECT_EQ(host.paramCallbacks().size(), callbacks - 1);
    EXPECT_EQ(VAZevir::getParamByName(host.paramLists(), QStringLiteral("polygon")), nullptr);
    EXPECT_EQ(host.getListParam(QStringLiteral("polygonType")), nullptr);
    host.setListParam(QStringLiteral("polygonType"), 2);
}

TEST(PolygonTest, DirectionSamplesLieOnTheSurface)
{
    VAZevir::UniformRandomGen random(5u, 1.0f, 0.0f);
    DirShapeSample samples[64];
    const float weights[] = {0.5f, 1.0f};
    for (int type = 0; type < 2; ++type) {
        SCOPED_TRACE(TypeNames[type]);
        PolygonFixture f;
        f.setType(type);
        // The receiver faces away: the polygon does not test the side, every sample keeps its
        // weight.
        const Point at(0.1f, 0.7f, -0.2f);
        ASSERT_EQ(f.polygon.sampleDirectional(Ray(at, Vector(0, 1, 0)), 64, samples, random), 64);
        for (const DirShapeSample &s : samples) {
            EXPECT_EQ(s.weight, weights[type]);
            EXPECT_EQ(s.distance, 1.0f);
            const Point p = at + s.direction;
            EXPECT_NEAR(p.y(), 0.0f, 1e-6f);
            // The shape's own hit finds the point at the sample's distance, unless it lies on an
            // edge.
            HitRecord record;
            if (f.polygon.hit(Ray(at, s.direction), record, -1)) {
                EXPECT_NEAR(record.distance, 1.0f, 1e-5f);
            }
            EXPECT_GE(p.x(), -0.5f - 1e-6f);
            EXPECT_GE(p.z(), -0.5f - 1e-6f);
            EXPECT_LE(p.x(), 0.5f + 1e-6f);
            EXPECT_LE(p.z(), 0.5f + 1e-6f);
            if (type == Polygon::Triangle) {
                EXPECT_LE(p.x() + p.z(), 1e-5f);
            }
        }
    }
}

TEST(PolygonTest, PlanePatchSideFollowsTheHeight)
{
    PolygonFixture f;
    f.setType(Polygon::Plane);
    VAZevir::UniformRandomGen random(3u, 1.0f, 0.0f);
    DirShapeSample samples[256];
    struct Case
    {
        float height;
        float side; // 3 |height|, at least 0.1
    };
    const Case cases[] = {{0.01f, 0.1f}, {-0.01f, 0.1f}, {2.0f, 6.0f}, {-0.5f, 1.5f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "height " << c.height);
        const Point at(3.0f, c.height, -4.0f);
        ASSERT_EQ(
            f.polygon.sampleDirectional(Ray(at, Vector(0, -1, 0)), 256, samples, random), 256);
        float reach = 0.0f;
        for (const DirShapeSample &s : samples) {
            // The patch is centred under (or over) the receiving point.
            EXPECT_EQ(s.direction.y(), -c.height);
            EXPECT_LE(std::fabs(s.direction.x()), 0.5f * c.side + 1e-5f);
            EXPECT_LE(std::fabs(s.direction.z()), 0.5f * c.side + 1e-5f);
            reach
                = std::max(reach, std::max(std::fabs(s.direction.x()), std::fabs(s.direction.z())));
            // The weight is the patch's area.
            EXPECT_NEAR(s.weight, c.side * c.side, 1e-6f * c.side * c.side);
        }
        // The samples spread over the whole patch.
        EXPECT_GT(reach, 0.45f * c.side);
    }
}

TEST(PolygonTest, DirectionSamplesEstimateTheReceivedLight)
{
    const Vector up(0, 1, 0);
    const Vector down(0, -1, 0);
    const std::vector<Point> triangle {
        Point(-0.5f, 0, -0.5f), Point(0.5f, 0, -0.5f), Point(-0.5f, 0, 0.5f)};
    const std::vector<Point> square {
        Point(-0.5f, 0, -0.5f), Point(0.5f, 0, -0.5f), Point(0.5f, 0, 0.5f), Point(-0.5f, 0, 0.5f)};
    // A tilted receiver off the centre; the contour integral needs the polygon wholly in front
    // of it, which holds for normal (0.3, -1, 0.2) at height 0.4 over these corners.
    Vector tilted(0.3f, -1, 0.2f);
    tilted.normalize();
    const Point off(0.2f, 0.4f, -0.1f);
    struct Case
    {
        const char *what;
        int type;
        Point at;
        Vector normal;
        float expected;
    };
    const Case cases[] = {
        {"triangle, tilted receiver", 0, off, tilted,
            ShapeLightTest::polygonIrradiance(triangle, off, tilted)},
        {"triangle from below", 0, Point(-0.2f, -0.3f, -0.2f), up,
            ShapeLightTest::polygonIrradiance(triangle, Point(-0.2f, -0.3f, -0.2f), up)},
        {"square over its centre", 1, Point(0, 0.3f, 0), down,
            ShapeLightTest::squareIrradiance(1.0f, 0.3f)},
        {"square, tilted receiver", 1, off, tilted,
            ShapeLightTest::polygonIrradiance(square, off, tilted)},
        // The plane's samples cover the patch of side 3 h centred under the point: the light of
        // that patch, a square of side 1.5 at height 0.5 (and of side 6 at height 2, the same
        // ratio).
        {"plane at height 0.5", 2, Point(0.2f, 0.5f, -0.3f), down,
            ShapeLightTest::squareIrradiance(1.5f, 0.5f)},
        {"plane at depth 2", 2, Point(7.0f, -2.0f, 1.0f), up,
            ShapeLightTest::squareIrradiance(6.0f, 2.0f)},
        // Near the plane the patch stays 0.1 wide: at height 0.02 it is a square of side 0.1.
        {"plane at height 0.02", 2, Point(0, 0.02f, 0), down,
            ShapeLightTest::squareIrradiance(0.1f, 0.02f)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PolygonFixture f;
        f.setType(c.type);
        const float estimate
            = ShapeLightTest::estimateIrradiance(f.polygon, c.at, c.normal, up, 400, 32);
        EXPECT_NEAR(estimate, c.expected, 0.02f * c.expected)
            << "estimate " << estimate << " closed form " << c.expected;
    }
}

} // namespace
