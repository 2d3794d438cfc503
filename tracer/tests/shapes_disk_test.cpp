#include "disk.h"
#include "diskroutines.h"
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
#include <limits>
#include <memory>
#include <vector>

using namespace LTTracer;
using ShapeTest::expectPoint;
using ShapeTest::expectVector;
using ShapeTest::facesOf;
using ShapeTest::fromRows;
using VAZevir::BoundingBox;
using VAZevir::Point;
using VAZevir::Ray;
using VAZevir::Vector;

namespace {

const float Pi = 3.14159265f;

// The angle around z of the disk convention: 0 on -y, pi/2 on +x, pi on +y.
float phiOf(float x, float y)
{
    return Pi - std::atan2(x, y);
}

// ---------------------------------------------------------------------------------------------
// The shared routines.

struct DiskHitCase
{
    const char *what;
    Ray ray;
    float height;
    float outerSquare;
    float innerSquare;
    float wedge;
    float recordDistance;
    bool hit;
    float t;
    Point point;
};

TEST(DiskRoutinesTest, HitTableOfRays)
{
    const float whole = 2.0f * Pi;
    const float quarter = 0.5f * Pi;
    const DiskHitCase cases[] = {
        {"straight down onto the centre", Ray(Point(0, 0, 1), Vector(0, 0, -1)), 0, 0.25f, 0, whole,
            1e6f, true, 1.0f, Point(0, 0, 0)},
        {"from below, unnormalised: t = 2 / 4", Ray(Point(0.1f, 0, -2), Vector(0, 0.2f, 4)), 0,
            0.25f, 0, whole, 1e6f, true, 0.5f, Point(0.1f, 0.1f, 0)},
        {"plane z = 0.5: t = (0.5 - 1) / -1", Ray(Point(0.1f, 0.2f, 1), Vector(0, 0, -1)), 0.5f,
            0.25f, 0, whole, 1e6f, true, 0.5f, Point(0.1f, 0.2f, 0.5f)},
        {"exactly on the outer rim (0.5^2 = 0.25)", Ray(Point(0.5f, 0, 1), Vector(0, 0, -1)), 0,
            0.25f, 0, whole, 1e6f, true, 1.0f, Point(0.5f, 0, 0)},
        {"exactly on the inner rim (0.25^2 = 0.0625)", Ray(Point(0, 0.25f, 1), Vector(0, 0, -1)), 0,
            0.25f, 0.0625f, whole, 1e6f, true, 1.0f, Point(0, 0.25f, 0)},
        {"just outside the outer rim", Ray(Point(0.5f, 0.01f, 1), Vector(0, 0, -1)), 0, 0.25f, 0,
            whole, 1e6f, false, 0, Point()},
        {"inside the hole", Ray(Point(0.1f, 0, 1), Vector(0, 0, -1)), 0, 0.25f, 0.0625f, whole,
            1e6f, false, 0, Point()},
        {"parallel to the plane, lying in it", Ray(Point(-1, 0, 0), Vector(1, 0, 0)), 0, 0.25f, 0,
            whole, 1e6f, false, 0, Point()},
        {"|Dz| = 5e-7 counts as parallel", Ray(Point(0, 0, 1e-7f), Vector(0, 0, -5e-7f)), 0, 0.25f,
            0, whole, 1e6f, false, 0, Point()},
        {"starting on the disk (t = 0)", Ray(Point(0.1f, 0.1f, 0), Vector(0, 0, 1)), 0, 0.25f, 0,
            whole, 1e6f, false, 0, Point()},
        {"plane behind the ray", Ray(Point(0, 0, 1), Vector(0, 0, 1)), 0, 0.25f, 0, whole, 1e6f,
            false, 0, Point()},
        {"hit at exactly the record's distance", Ray(Point(0, 0, 1), Vector(0, 0, -1)), 0, 0.25f, 0,
            whole, 1.0f, false, 0, Point()},
        {"hit just nearer than the record's distance", Ray(Point(0, 0, 1), Vector(0, 0, -1)), 0,
            0.25f, 0, whole, 1.001f, true, 1.0f, Point(0, 0, 0)},
        // Quarter wedge: phi in [0, pi/2], from -y through to +x.
        {"quarter: (0.2, -0.2) has phi = pi/4", Ray(Point(0.2f, -0.2f, 1), Vector(0, 0, -1)), 0,
            0.25f, 0, quarter, 1e6f, true, 1.0f, Point(0.2f, -0.2f, 0)},
        {"quarter: (0.2, 0.2) has phi = 3pi/4", Ray(Point(0.2f, 0.2f, 1), Vector(0, 0, -1)), 0,
            0.25f, 0, quarter, 1e6f, false, 0, Point()},
        {"quarter: (-0.2, -0.2) has phi = 7pi/4", Ray(Point(-0.2f, -0.2f, 1), Vector(0, 0, -1)), 0,
            0.25f, 0, quarter, 1e6f, false, 0, Point()},
        {"below 180 degrees the centre (phi = pi) is outside",
            Ray(Point(0, 0, 1), Vector(0, 0, -1)), 0, 0.25f, 0, 3.1f, 1e6f, false, 0, Point()},
        // (-0.0001, -0.2) lies at phi = 2 pi - 0.0005 = 6.28269, beyond 359.9 degrees (6.28144).
        {"359.9 degrees traces whole", Ray(Point(-0.0001f, -0.2f, 1), Vector(0, 0, -1)), 0, 0.25f,
            0, 359.9f * 0.017453292f, 1e6f, true, 1.0f, Point(-0.0001f, -0.2f, 0)},
        {"359 degrees cuts that point off", Ray(Point(-0.0001f, -0.2f, 1), Vector(0, 0, -1)), 0,
            0.25f, 0, 359.0f * 0.017453292f, 1e6f, false, 0, Point()},
    };
    for (const DiskHitCase &c : cases) {
        SCOPED_TRACE(c.what);
        HitRecord record;
        record.distance = c.recordDistance;
        record.face = 7;
        record.entering = 1;
        record.point.set(9, 9, 9);
        const int result = diskHit(c.ray, record, c.height, c.outerSquare, c.innerSquare, c.wedge);
        EXPECT_EQ(result, c.hit ? 1 : 0);
        if (c.hit) {
            EXPECT_NEAR(record.distance, c.t, 1e-6f);
            expectPoint(record.point, c.point);
        } else {
            EXPECT_EQ(record.distance, c.recordDistance);
            expectPoint(record.point, Point(9, 9, 9), 0.0f);
        }
        // The callers own the part index and the entering flag.
        EXPECT_EQ(record.face, 7);
        EXPECT_EQ(record.entering, 1);
    }
}

struct RefineCase
{
    const char *what;
    Point origin; // the main ray's origin; the ray runs to the hit point
    Point hit;
    float u;
    float v;
    Vector tangent1;
};

TEST(DiskRoutinesTest, RefineWithoutNeighboursGivesAxesAndPolarTextureCoordinates)
{
    // u = (pi - atan2(x, y)) / (2 pi), v = (0.5 - r) / 0.5 for radius 0.5.
    const RefineCase cases[] = {
        {"centre from above: atan2(0, 0) = 0 gives u = 1/2", Point(0, 0, 1), Point(0, 0, 0), 0.5f,
            1.0f, Vector(1, 0, 0)},
        {"+x: phi = pi/2", Point(0.2f, 0, 1), Point(0.2f, 0, 0), 0.25f, 0.6f, Vector(1, 0, 0)},
        {"+x from below flips tangent 1", Point(0.2f, 0, -1), Point(0.2f, 0, 0), 0.25f, 0.6f,
            Vector(-1, 0, 0)},
        {"-y: phi = 0", Point(0, -0.25f, 1), Point(0, -0.25f, 0), 0.0f, 0.5f, Vector(1, 0, 0)},
        {"+y: phi = pi", Point(0, 0.25f, 1), Point(0, 0.25f, 0), 0.5f, 0.5f, Vector(1, 0, 0)},
        {"-x: phi = 3 pi/2, on the rim", Point(-0.5f, 0, 1), Point(-0.5f, 0, 0), 0.75f, 0.0f,
            Vector(1, 0, 0)},
        {"plane z = 0.5, origin above it", Point(0.2f, 0, 2), Point(0.2f, 0, 0.5f), 0.25f, 0.6f,
            Vector(1, 0, 0)},
        {"plane z = 0.5, origin below it", Point(0.2f, 0, 0), Point(0.2f, 0, 0.5f), 0.25f, 0.6f,
            Vector(-1, 0, 0)},
    };
    for (const RefineCase &c : cases) {
        SCOPED_TRACE(c.what);
        SolidRay ray = ShapeTest::solidRay(Ray(c.origin, Vector(c.origin, c.hit)));
        HitRecord record;
        record.point = c.hit;
        diskRefineHit(ray, record, 0.5f);
        EXPECT_NEAR(record.u, c.u, 1e-6f);
        EXPECT_NEAR(record.v, c.v, 1e-6f);
        expectVector(record.tangents[0], c.tangent1, 0.0f);
        expectVector(record.tangents[1], Vector(0, 1, 0), 0.0f);
        // The normal tangent 1 x tangent 2 faces the ray's origin.
        const Vector n = VAZevir::crossProduct(record.tangents[0], record.tangents[1]);
        EXPECT_LT(VAZevir::dotProduct(n, ray.direction), 0.0f);
    }
}

TEST(DiskRoutinesTest, RefineWithNeighboursTakesTheirCrossingsOfTheHitPlane)
{
    // Main ray from (0, 0, 1) down onto the centre; the neighbours lean by 0.1 in x and y and
    // meet z = 0 at (0.1, 0, 0) and (0, 0.1, 0).
    SolidRay ray = ShapeTest::solidRay(Ray(Point(0, 0, 1), Vector(0, 0, -1)),
        Ray(Point(0, 0, 1), Vector(0.1f, 0, -1)), Ray(Point(0, 0, 1), Vector(0, 0.1f, -1)));
    HitRecord record;
    record.point.set(0, 0, 0);
    diskRefineHit(ray, record, 0.5f);
    // (0.1, 0, 0) x (0, 0.1, 0) = (0, 0, 0.01) faces up, against the ray: kept.
    expectVector(record.tangents[0], Vector(0.1f, 0, 0));
    expectVector(record.tangents[1], Vector(0, 0.1f, 0));

    // Swapped neighbours: (0, 0.1, 0) x (0.1, 0, 0) = (0, 0, -0.01) faces along the ray, so
    // tangent 1 is negated.
    std::swap(ray.neighbours[0], ray.neighbours[1]);
    diskRefineHit(ray, record, 0.5f);
    expectVector(record.tangents[0], Vector(0, -0.1f, 0));
    expectVector(record.tangents[1], Vector(0.1f, 0, 0));

    // On a cap at z = 0.5, neighbours from (0.2, 0, 2) with direction (0.1, 0, -1) cross it at
    // t = 1.5: (0.35, 0, 0.5); the tangent is measured from the hit point (0.2, 0, 0.5).
    ray.origin.set(0.2f, 0, 2);
    ray.direction.set(0, 0, -1);
    ray.neighbours[0] = Ray(Point(0.2f, 0, 2), Vector(0.1f, 0, -1));
    ray.neighbours[1] = Ray(Point(0.2f, 0, 2), Vector(0, 0.1f, -1));
    record.point.set(0.2f, 0, 0.5f);
    diskRefineHit(ray, record, 0.5f);
    expectVector(record.tangents[0], Vector(0.15f, 0, 0));
    expectVector(record.tangents[1], Vector(0, 0.15f, 0));
    EXPECT_NEAR(record.v, 0.6f, 1e-6f);
}

TEST(DiskRoutinesTest, UndefinedAngleGivesUZero)
{
    SolidRay ray = ShapeTest::solidRay(Ray(Point(0, 0, 1), Vector(0, 0, -1)));
    HitRecord record;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    record.point.set(nan, 0, 0);
    diskRefineHit(ray, record, 0.5f);
    EXPECT_EQ(record.u, 0.0f);
}

TEST(DiskRoutinesTest, RingRadiusSpreadsPointsEvenlyOverTheRingArea)
{
    struct Case
    {
        float inner;
        float s;
        float radius;
    };
    const Case cases[] = {
        {0.0f, 0.25f, 0.25f}, // 0.5 sqrt(0.25)
        {0.0f, 1.0f, 0.5f}, {0.5f, 0.0f, 0.25f}, // the inner rim
        {0.5f, 1.0f, 0.5f}, // the outer rim
        {0.5f, 0.5f, 0.39528471f}, // 0.5 sqrt(0.25 + 0.5 * 0.75) = 0.5 sqrt(0.625)
        {0.8f, 0.25f, 0.42720019f}, // 0.5 sqrt(0.64 + 0.25 * 0.36) = 0.5 sqrt(0.73)
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "inner " << c.inner << " s " << c.s);
        EXPECT_NEAR(ringSampleRadius(c.inner, c.s), c.radius, 1e-6f);
    }
    // Area uniformity: the share of the ring's area inside the radius that s picks is s.
    for (float s = 0.0f; s <= 1.0f; s += 0.125f) {
        const float r = ringSampleRadius(0.5f, s);
        EXPECT_NEAR((r * r - 0.0625f) / (0.25f - 0.0625f), s, 1e-5f);
    }
}

TEST(DiskRoutinesTest, SampleDiskAndDirectional)
{
    struct Case
    {
        float height;
        float angle;
        float s;
        Point point;
    };
    const Case cases[] = {
        {0.5f, 0.0f, 1.0f, Point(0, -0.5f, 0.5f)}, // angle 0 on -y
        {0.5f, 0.5f * Pi, 0.25f, Point(0.25f, 0, 0.5f)}, // radius 0.5 sqrt(0.25), on +x
        {-0.5f, Pi, 0.64f, Point(0, 0.4f, -0.5f)}, // radius 0.4, on +y
        {0.0f, 1.5f * Pi, 0.0f, Point(0, 0, 0)}, // the centre
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "height " << c.height << " angle " << c.angle);
        Ray ray;
        sampleDisk(ray, c.height, c.angle, c.s);
        expectPoint(ray.origin, c.point);
        // The unnormalised cap normal: (0, 0, 0.5) for the cap at z = 0.5.
        expectVector(ray.direction, Vector(0, 0, c.height), 0.0f);

        DirShapeSample sample;
        sample.weight = 3.0f;
        sample.distance = 4.0f;
        const Ray receiver(Point(1, 2, 3), Vector(0, 0, -1));
        sampleDiskDirectional(sample, receiver, c.height, c.angle, c.s);
        expectVector(sample.direction, Vector(Point(1, 2, 3), c.point));
        // Weight and distance belong to the caller.
        EXPECT_EQ(sample.weight, 3.0f);
        EXPECT_EQ(sample.distance, 4.0f);
    }
}

// ---------------------------------------------------------------------------------------------
// The disk shape.

// A disk in its own container, with parameters set through that container as the user would.
struct DiskFixture : ShapeTest::ShapeHost
{
    Disk disk {&host};

    void setInner(float i) { setFloat("diskInnerRadius", i); }
    void setWedge(float w) { setFloat("diskWedgeAngle", w); }
    void setSqueeze(int on) { setInt("diskSqueezeUV", on); }
    void setFaces(int n) { setInt("diskNumFaces", n); }
    void setQuads(int on) { setInt("diskQuadFaces", on); }
};

TEST(DiskTest, ParametersOfTheList)
{
    DiskFixture f;
    ASSERT_EQ(f.host.paramLists().size(), 1);
    const VAZevir::ParameterList &list = f.host.paramLists().first();
    EXPECT_EQ(list.name, QStringLiteral("disk"));
    EXPECT_TRUE(list.active);

    // The squeeze switch starts inactive (flags 0): a whole disk without a hole.
    const ShapeTest::ParamCase cases[] = {
        {"diskBox", "Disk", VAZevir::ParamGroupBox, 0, 0, 0, false, 1},
        {"diskInnerRadius", "Inner Radius:", VAZevir::ParamFloatGroup, 0, 0.999f, 0, true, 1},
        {"diskWedgeAngle", "Wedge Angle:", VAZevir::ParamFloatGroup, 0.01f, 360, 360, true, 1},
        {"diskSqueezeUV", "Squeeze UV:", VAZevir::ParamCheckBox, 0, 1, 0, false, 0},
        {"diskTesselBox", "Disk Tessellation", VAZevir::ParamGroupBox, 0, 0, 0, false, 1},
        {"diskQuadFaces", "Use Quads:", VAZevir::ParamCheckBox, 0, 1, 1, false, 5},
        {"diskNumFaces", "Faces:", VAZevir::ParamIntGroup, 3, 10000, 20, true, 5},
    };
    ASSERT_NO_FATAL_FAILURE(ShapeTest::expectParameterTable(list, cases, &f.host));
    VAZevir::Parameter *faces = f.param(QStringLiteral("diskNumFaces"));
    EXPECT_EQ(faces->helpItem().title(), QStringLiteral("Faces"));
    EXPECT_EQ(faces->helpItem().body(), QStringLiteral("Number of faces after tessellation."));

    // The mesh settings list the three tessellation controls alone, still owned by the host.
    VAZevir::ParameterContainer *mesh = f.disk.meshSettings();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->name(), QStringLiteral("DiskMeshParams"));
    ASSERT_EQ(mesh->paramLists().size(), 1);
    EXPECT_EQ(mesh->paramLists().first().name, QStringLiteral("mesh"));
    const QList<VAZevir::Parameter *> &settings = mesh->paramLists().first().parameters;
    ASSERT_EQ(settings.size(), 3);
    EXPECT_EQ(settings.at(0)->name(), QStringLiteral("diskTesselBox"));
    EXPECT_EQ(settings.at(1)->name(), QStringLiteral("diskQuadFaces"));
    EXPECT_EQ(settings.at(2)->name(), QStringLiteral("diskNumFaces"));
    EXPECT_EQ(settings.at(2)->container(), &f.host);
    EXPECT_EQ(f.disk.paramContainer(), &f.host);
}

TEST(DiskTest, WithoutHostTheParametersGoToTheOwnContainer)
{
    Disk disk(nullptr);
    VAZevir::IParameterContainer *own = disk.paramContainer();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->name(), QStringLiteral("DiskParams"));
    ASSERT_EQ(own->paramLists().size(), 1);
    EXPECT_EQ(own->paramLists().first().parameters.size(), 7);
    // Changes through the own container still reach the shape.
    EXPECT_GE(own->setFloatParam(QStringLiteral("diskInnerRadius"), 0.5f), 0);
    HitRecord record;
    EXPECT_EQ(disk.hit(Ray(Point(0.1f, 0, 1), Vector(0, 0, -1)), record, -1), 0);
}

TEST(DiskTest, SqueezeSwitchIsActiveOnlyWhenThereIsSomethingToSqueeze)
{
    DiskFixture f;
    VAZevir::Parameter *squeeze = f.param(QStringLiteral("diskSqueezeUV"));
    ASSERT_NE(squeeze, nullptr);
    struct Step
    {
        float wedge;
        float inner;
        bool active;
    };
    const Step steps[] = {
        {90, 0, true}, {360, 0, false}, {360, 0.5f, true}, {359.9f, 0.5f, true}, {360, 0, false}};
    for (const Step &s : steps) {
        SCOPED_TRACE(testing::Message() << "wedge " << s.wedge << " inner " << s.inner);
        f.setWedge(s.wedge);
        f.setInner(s.inner);
        EXPECT_EQ((squeeze->displayFlags() & 1) != 0, s.active);
    }
}

TEST(DiskTest, HitsOfTheShape)
{
    struct Case
    {
        const char *what;
        float inner;
        float wedge;
        Ray ray;
        bool hit;
        float t;
    };
    const Case cases[] = {
        {"defaults: the centre", 0, 360, Ray(Point(0, 0, 2), Vector(0, 0, -1)), true, 2},
        {"defaults: the rim", 0, 360, Ray(Point(0, -0.5f, 1), Vector(0, 0, -1)), true, 1},
        {"ring: the hole", 0.5f, 360, Ray(Point(0.2f, 0, 1), Vector(0, 0, -1)), false, 0},
        {"ring: the inner rim", 0.5f, 360, Ray(Point(-0.25f, 0, 1), Vector(0, 0, -1)), true, 1},
        {"quarter: in it (+x)", 0, 90, Ray(Point(0.3f, -0.1f, 1), Vector(0, 0, -1)), true, 1},
        {"quarter: -x is outside", 0, 90, Ray(Point(-0.3f, -0.1f, 1), Vector(0, 0, -1)), false, 0},
        {"quarter: the centre is outside", 0, 90, Ray(Point(0, 0, 1), Vector(0, 0, -1)), false, 0},
        {"359.9 degrees: the gap is traced", 0, 359.9f,
            Ray(Point(-0.0001f, -0.2f, 1), Vector(0, 0, -1)), true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DiskFixture f;
        f.setInner(c.inner);
        f.setWedge(c.wedge);
        HitRecord record;
        record.face = 3;
        EXPECT_EQ(f.disk.hit(c.ray, record, -1), c.hit ? 1 : 0);
        if (c.hit) {
            EXPECT_FLOAT_EQ(record.distance, c.t);
            EXPECT_NEAR(record.point.z(), 0.0f, 0.0f);
        }
        EXPECT_EQ(record.face, 3);
        EXPECT_EQ(record.entering, 1);
    }
}

TEST(DiskTest, ScaledRayKeepsItsParameter)
{
    // World ray from (0.6, 0, 4) straight down meets the disk scaled by 2 (world radius 1) at
    // t = 4; in object space the ray starts at (0.3, 0, 2) with direction (0, 0, -0.5), and the
    // shape must answer the same t without renormalising.
    VAZevir::ComposedTransform composed;
    composed.scale[0] = composed.scale[1] = composed.scale[2] = 2.0f;
    const VAZevir::AffineTransform transform(composed);
    const Ray objectRay = transform.toObject(Ray(Point(0.6f, 0, 4), Vector(0, 0, -1)));
    DiskFixture f;
    HitRecord record;
    ASSERT_EQ(f.disk.hit(objectRay, record, -1), 1);
    EXPECT_FLOAT_EQ(record.distance, 4.0f);
    expectPoint(record.point, Point(0.3f, 0, 0));
}

TEST(DiskTest, RefineAppliesTheSqueezeFactors)
{
    struct Case
    {
        const char *what;
        float inner;
        float wedge;
        int squeeze;
        Point hit;
        float u;
        float v;
    };
    const Case cases[] = {
        // Centre: phi = pi gives u = 0.5, v = 1.
        {"defaults, centre", 0, 360, 0, Point(0, 0, 0), 0.5f, 1.0f},
        // Factors 360/360 and 1/(1 - 0) change nothing.
        {"whole disk squeezed", 0, 360, 1, Point(0.2f, 0, 0), 0.25f, 0.6f},
        // Ring i = 0.5: v scale 2; the inner rim (r = 0.25) gets v = 0.5 * 2 = 1, the outer 0.
        {"ring, inner rim", 0.5f, 360, 1, Point(0, 0.25f, 0), 0.5f, 1.0f},
        {"ring, outer rim", 0.5f, 360, 1, Point(0, -0.5f, 0), 0.0f, 0.0f},
        {"ring unsqueezed, inner rim", 0.5f, 360, 0, Point(0, 0.25f, 0), 0.5f, 0.5f},
        // Quarter: u scale 4; phi = pi/4 gives u = 1/8 * 4.
        {"quarter, diagonal", 0, 90, 1, Point(0.2f, -0.2f, 0), 0.5f,
            (0.5f - std::sqrt(0.08f)) * 2.0f},
        // phi = 60 degrees at radius 0.4: u = 1/6 * 4, v = 0.1 * 2.
        {"quarter, 60 degrees", 0, 90, 1, Point(0.4f * std::sin(Pi / 3), -0.2f, 0), 2.0f / 3.0f,
            0.2f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DiskFixture f;
        f.setInner(c.inner);
        f.setWedge(c.wedge);
        f.setSqueeze(c.squeeze);
        SolidRay ray = ShapeTest::solidRay(Ray(c.hit + Vector(0, 0, 1), Vector(0, 0, -1)));
        HitRecord record;
        ASSERT_EQ(f.disk.hit(ray, record, -1), 1);
        expectPoint(record.point, c.hit);
        EXPECT_EQ(f.disk.refineHit(ray, record), 0);
        EXPECT_NEAR(record.u, c.u, 1e-5f);
        EXPECT_NEAR(record.v, c.v, 1e-5f);
        expectVector(record.tangents[0], Vector(1, 0, 0), 0.0f);
        expectVector(record.tangents[1], Vector(0, 1, 0), 0.0f);
    }
}

TEST(DiskTest, BoxesWithAndWithoutTransform)
{
    DiskFixture f;
    // Hole and wedge never shrink the box.
    f.setInner(0.5f);
    f.setWedge(90);
    BoundingBox box;
    f.disk.calcBox(box, nullptr);
    expectPoint(box.min, Point(-0.5f, -0.5f, -1e-6f), 0.0f);
    expectPoint(box.max, Point(0.5f, 0.5f, 1e-6f), 0.0f);

    // Rotation by 90 degrees about x ((x, y, z) -> (x, -z, y)), then translation (1, 2, 3).
    const float m[3][4] = {{1, 0, 0, 1}, {0, 0, -1, 2}, {0, 1, 0, 3}};
    const float inv[3][4] = {{1, 0, 0, -1}, {0, 0, 1, -3}, {0, -1, 0, 2}};
    VAZevir::AffineTransform standing = fromRows(m, inv);
    f.disk.calcBox(box, &standing);
    expectPoint(box.min, Point(0.5f, 2 - 1e-6f, 2.5f), 1e-6f);
    expectPoint(box.max, Point(1.5f, 2 + 1e-6f, 3.5f), 1e-6f);

    // Rotation by 45 degrees about z: the square's corners reach sqrt(0.5) on x and y.
    const float c = std::sqrt(0.5f);
    const float rz[3][4] = {{c, -c, 0, 0}, {c, c, 0, 0}, {0, 0, 1, 0}};
    const float rzInv[3][4] = {{c, c, 0, 0}, {-c, c, 0, 0}, {0, 0, 1, 0}};
    VAZevir::AffineTransform turned = fromRows(rz, rzInv);
    f.disk.calcBox(box, &turned);
    expectPoint(box.min, Point(-c, -c, -1e-6f), 1e-6f);
    expectPoint(box.max, Point(c, c, 1e-6f), 1e-6f);
}

TEST(DiskTest, SurfaceAreaOfTheRingSector)
{
    struct Case
    {
        const char *what;
        float inner;
        float wedge;
        float scale[3];
        float objectArea;
        float worldArea;
    };
    const float quarterRing = 0.5f * 0.5f * Pi * (0.25f - 0.0625f); // 0.14726216
    const Case cases[] = {
        {"whole disk: pi / 4", 0, 360, {1, 1, 1}, 0.25f * Pi, 0.25f * Pi},
        {"quarter ring", 0.5f, 90, {1, 1, 1}, quarterRing, quarterRing},
        {"quarter ring scaled 2 x 3 in its plane", 0.5f, 90, {2, 3, 1}, quarterRing,
            6 * quarterRing},
        {"scaled across its plane only", 0.5f, 90, {1, 1, 4}, quarterRing, quarterRing},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DiskFixture f;
        f.setInner(c.inner);
        f.setWedge(c.wedge);
        EXPECT_NEAR(f.disk.surfaceArea(nullptr), c.objectArea, 1e-6f);
        // Scale, then a turn about z and a move, which change no area.
        VAZevir::ComposedTransform composed;
        for (int k = 0; k < 3; ++k)
            composed.scale[k] = c.scale[k];
        composed.rotation[2] = 30.0f;
        composed.translation[0] = 5.0f;
        VAZevir::AffineTransform transform(composed);
        EXPECT_NEAR(f.disk.surfaceArea(&transform), c.worldArea, 1e-5f);
    }
}

// The z of the face's normal by its first three corners: positive for counter-clockwise seen
// from +z.
float windingZ(const Facetry::Mesh &mesh, const std::vector<int> &face)
{
    const Facetry::Vec3 a = mesh.vertex(face[0]);
    const Facetry::Vec3 b = mesh.vertex(face[1]);
    const Facetry::Vec3 c = mesh.vertex(face[2]);
    return (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
}

TEST(DiskTest, PreviewMeshShapes)
{
    struct Case
    {
        const char *what;
        float inner;
        float wedge;
        int faces;
        int quads;
        int vertexCount;
        int faceCount;
        int cornersPerFace;
    };
    const Case cases[] = {
        // Centre plus 20 rim vertices, a closed fan of 20 triangles.
        {"defaults", 0, 360, 20, 1, 21, 20, 3},
        // Partial: centre plus rim vertices 0..4, 4 triangles.
        {"quarter of 4 faces", 0, 90, 4, 1, 6, 4, 3},
        // 8 inner and 8 outer vertices, 8 cells as 16 triangles, or as 8 quads.
        {"ring of 8 cells, triangles", 0.5f, 360, 8, 0, 16, 16, 3},
        {"ring of 8 cells, quads", 0.5f, 360, 8, 1, 16, 8, 4},
        // 359.9 degrees is below 359.999: the preview is partial, 2 + 20 vertices.
        {"359.9 degrees leaves a gap", 0, 359.9f, 20, 1, 22, 20, 3},
        // The face count is clamped to at least 3 whatever the value.
        {"quarter ring of 3 quads", 0.5f, 90, 3, 1, 8, 3, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DiskFixture f;
        f.setInner(c.inner);
        f.setWedge(c.wedge);
        f.setFaces(c.faces);
        f.setQuads(c.quads);
        const Facetry::SharedPointer<Facetry::Mesh> mesh = f.disk.mesh();
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->vertexCount(), c.vertexCount);
        const std::vector<std::vector<int>> faces = facesOf(*mesh);
        ASSERT_EQ(int(faces.size()), c.faceCount);
        for (const std::vector<int> &face : faces) {
            EXPECT_EQ(int(face.size()), c.cornersPerFace);
            EXPECT_GT(windingZ(*mesh, face), 0.0f);
        }
        // Every vertex lies on the rim, on the inner rim or at the centre, within the wedge.
        const float wedge = c.wedge * 0.017453292f;
        for (int k = 0; k < mesh->vertexCount(); ++k) {
            const Facetry::Vec3 p = mesh->vertex(k);
            const float r = std::sqrt(p.x() * p.x() + p.y() * p.y());
            EXPECT_TRUE(std::fabs(r - 0.5f) < 1e-5f || std::fabs(r - 0.5f * c.inner) < 1e-5f)
                << "vertex " << k << " at radius " << r;
            if (r > 1e-6f) {
                EXPECT_LE(phiOf(p.x(), p.y()), wedge + 1e-4f);
            }
        }
    }
}

TEST(DiskTest, PreviewTextureCoordinatesPerCorner)
{
    DiskFixture f;
    const Facetry::SharedPointer<Facetry::Mesh> mesh = f.disk.mesh();
    // Vertex 0 is the centre, vertex 1 the rim point on -y; face 0 is (0, 1, 2), the last
    // face (0, 20, 1) closes the circle.
    const std::vector<std::vector<int>> faces = facesOf(*mesh);
    ASSERT_EQ(faces.size(), 20u);
    ASSERT_EQ(faces.front(), (std::vector<int> {0, 1, 2}));
    ASSERT_EQ(faces.back(), (std::vector<int> {0, 20, 1}));
    // The seam vertex takes its own face's side: u just above 0 in face 0, just below 1 in the
    // closing face; v = 0 on the rim (nudged 1 % inward: about 0.007).
    const Facetry::Vec3 first = mesh->vertexTexCoord(1, 0);
    const Facetry::Vec3 closing = mesh->vertexTexCoord(1, 19);
    EXPECT_GT(first.x(), 0.0f);
    EXPECT_LT(first.x(), 0.01f);
    EXPECT_GT(closing.x(), 0.99f);
    EXPECT_LT(closing.x(), 1.0f);
    EXPECT_NEAR(first.y(), 0.0f, 0.01f);
    // The centre takes the mid angle of each face: 9 / 360 of a turn for face 0 (1/40), 351 / 360
    // for the closing face; v close to 1.
    const Facetry::Vec3 centre0 = mesh->vertexTexCoord(0, 0);
    const Facetry::Vec3 centre19 = mesh->vertexTexCoord(0, 19);
    EXPECT_NEAR(centre0.x(), 0.025f, 1e-4f);
    EXPECT_NEAR(centre19.x(), 0.975f, 1e-4f);
    EXPECT_NEAR(centre0.y(), 1.0f, 0.01f);
    EXPECT_EQ(centre0.z(), 0.0f);

    // Ring i = 0.5 squeezed: v from 0 on the outer rim to 1 on the inner rim.
    f.setInner(0.5f);
    f.setSqueeze(1);
    f.setFaces(8);
    const Facetry::SharedPointer<Facetry::Mesh> ring = f.disk.mesh();
    for (int face = 0; face < ring->faceCount(); ++face) {
        const Facetry::FaceT<Facetry::VertexHandle> corners = ring->face(face);
        for (int c = 0; c < corners.vertexCount(); ++c) {
            const Facetry::Vec3 p = ring->vertex(corners.v(c));
            const float r = std::sqrt(p.x() * p.x() + p.y() * p.y());
            const float v = ring->vertexTexCoord(corners.v(c).idx(), face).y();
            EXPECT_NEAR(v, r > 0.4f ? 0.0f : 1.0f, 0.02f);
        }
    }
}

TEST(DiskTest, MeshIsRebuiltOnlyForOwnParameters)
{
    VAZevir::ParameterContainer host(QStringLiteral("host"), QString());
    Disk disk(&host);
    // A foreign parameter of the same container, as another shape of the node would own.
    auto *list = &host.paramLists();
    list->append(VAZevir::ParameterList(QStringLiteral("other"), true));
    float foreign = 0;
    host.paramLists().last().parameters.append(
        new VAZevir::NumGroupParameter<float>(QStringLiteral("polygonSize"),
            QStringLiteral("Size:"), &host, &foreign, 1, 0, 10, 0, false, 1));

    const Facetry::SharedPointer<Facetry::Mesh> before = disk.mesh();
    EXPECT_EQ(static_cast<Facetry::Mesh *>(disk.mesh()), static_cast<Facetry::Mesh *>(before));
    ASSERT_GE(host.setFloatParam(QStringLiteral("polygonSize"), 3.0f), 0);
    EXPECT_EQ(static_cast<Facetry::Mesh *>(disk.mesh()), static_cast<Facetry::Mesh *>(before));
    // Every own parameter counts, the squeeze switch included.
    ASSERT_GE(host.setFloatParam(QStringLiteral("diskWedgeAngle"), 180.0f), 0);
    const Facetry::SharedPointer<Facetry::Mesh> afterWedge = disk.mesh();
    EXPECT_NE(static_cast<Facetry::Mesh *>(afterWedge), static_cast<Facetry::Mesh *>(before));
    ASSERT_GE(host.setIntParam(QStringLiteral("diskSqueezeUV"), 1), 0);
    EXPECT_NE(static_cast<Facetry::Mesh *>(disk.mesh()), static_cast<Facetry::Mesh *>(afterWedge));
}

TEST(DiskTest, DestroyedDiskLeavesTheHostClean)
{
    VAZevir::ParameterContainer host(QStringLiteral("host"), QString());
    auto disk = std::make_unique<Disk>(&host);
    const int callbacks = host.paramCallbacks().size();
    EXPECT_GE(callbacks, 1);
    disk.reset();
    EXPECT_EQ(host.paramCallbacks().size(), callbacks - 1);
    // No list or parameter of the disk is left to change or read.
    EXPECT_EQ(VAZevir::getParamByName(host.paramLists(), QStringLiteral("disk")), nullptr);
    // Changing them through the host finds nothing to change.
    EXPECT_EQ(host.setFloatParam(QStringLiteral("diskInnerRadius"), 0.5f), 0);
    EXPECT_EQ(host.setIntParam(QStringLiteral("diskNumFaces"), 12), 0);
    for (const VAZevir::ParameterList &list : host.paramLists())
        EXPECT_NE(list.name, QStringLiteral("disk"));
}

// ---------------------------------------------------------------------------------------------
// Light sampling.

TEST(DiskTest, DirectionSamplesEstimateTheReceivedLight)
{
    const Vector up(0, 0, 1);
    const Vector down(0, 0, -1);
    struct Case
    {
        const char *what;
        float inner;
        float wedge;
        Point at;
        Vector normal;
        float expected;
    };
    // On the axis at height h, a disk of radius R gives pi R^2 / (h^2 + R^2); a ring the
    // difference of two disks; a wedge its share of the turn.
    const float h2 = 0.04f; // h = 0.2
    const float disk = Pi * 0.25f / (h2 + 0.25f); // 2.7083
    const float ring = Pi * (0.25f / (h2 + 0.25f) - 0.0625f / (h2 + 0.0625f)); // 0.79266
    const float ring9 = Pi * (0.25f / (h2 + 0.25f) - 0.2025f / (h2 + 0.2025f)); // thin ring
    // A quarter off the axis, by the contour integral over a 720-gon quarter (the error of the
    // polygon is below 1e-5).
    std::vector<Point> quarter {Point(0, 0, 0)};
    for (int k = 0; k <= 180; ++k) {
        const float phi = 0.5f * Pi * float(k) / 180.0f;
        quarter.emplace_back(0.5f * std::sin(phi), -0.5f * std::cos(phi), 0.0f);
    }
    const Point off(0.3f, -0.3f, -0.3f);
    const float quarterOff = ShapeLightTest::polygonIrradiance(quarter, off, up);
    const Case cases[] = {
        {"disk from above", 0, 360, Point(0, 0, 0.2f), down, disk},
        {"disk from below", 0, 360, Point(0, 0, -0.2f), up, disk},
        {"ring", 0.5f, 360, Point(0, 0, 0.2f), down, ring},
        {"thin ring", 0.9f, 360, Point(0, 0, -0.2f), up, ring9},
        {"half ring", 0.5f, 180, Point(0, 0, 0.2f), down, 0.5f * ring},
        {"quarter disk, off the axis below its middle", 0, 90, off, up, quarterOff},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DiskFixture f;
        f.setInner(c.inner);
        f.setWedge(c.wedge);
        const float estimate
            = ShapeLightTest::estimateIrradiance(f.disk, c.at, c.normal, up, 400, 32);
        EXPECT_NEAR(estimate, c.expected, 0.02f * c.expected)
            << "estimate " << estimate << " closed form " << c.expected;
    }
}

TEST(DiskTest, SamplesBelowTheReceivingSurfaceWeighNothing)
{
    DiskFixture f;
    VAZevir::UniformRandomGen random(7u, 1.0f, 0.0f);
    DirShapeSample samples[16];
    // Above the disk, facing away from it.
    ASSERT_EQ(
        f.disk.sampleDirectional(Ray(Point(0, 0, 0.3f), Vector(0, 0, 1)), 16, samples, random), 16);
    for (const DirShapeSample &s : samples)
        EXPECT_EQ(s.weight, 0.0f);
    // Facing it: every sample weighs the disk's area pi / 4 and ends on the disk.
    const Point at(0.1f, 0.2f, 0.3f);
    ASSERT_EQ(f.disk.sampleDirectional(Ray(at, Vector(0, 0, -1)), 16, samples, random), 16);
    for (const DirShapeSample &s : samples) {
        EXPECT_NEAR(s.weight, 0.25f * Pi, 1e-6f);
        const Point p = at + s.direction * s.distance;
        EXPECT_NEAR(p.z(), 0.0f, 1e-6f);
        // The shape's own hit finds the sampled point at the sample's distance.
        HitRecord record;
        ASSERT_EQ(f.disk.hit(Ray(at, s.direction), record, -1), 1);
        EXPECT_NEAR(record.distance, s.distance, 1e-5f);
    }
}

TEST(DiskTest, EmissionPointsCoverTheRingSectorEvenly)
{
    DiskFixture f;
    f.setInner(0.5f);
    f.setWedge(90);
    VAZevir::UniformRandomGen random(99u, 1.0f, 0.0f);
    const int count = 64;
    Ray rays[count];
    int up = 0;
    int down = 0;
    int innerHalf = 0;
    int total = 0;
    for (int call = 0; call < 100; ++call) {
        ASSERT_EQ(f.disk.sample(count, rays, random), count);
        for (const Ray &r : rays) {
            const float x = r.origin.x();
            const float y = r.origin.y();
            const float r2 = x * x + y * y;
            EXPECT_EQ(r.origin.z(), 0.0f);
            EXPECT_GE(r2, 0.0625f - 1e-5f);
            EXPECT_LE(r2, 0.25f + 1e-5f);
            EXPECT_LE(phiOf(x, y), 0.5f * Pi + 1e-4f);
            EXPECT_EQ(r.direction.x(), 0.0f);
            EXPECT_EQ(r.direction.y(), 0.0f);
            if (r.direction.z() == 1.0f)
                ++up;
            else if (r.direction.z() == -1.0f)
                ++down;
            // Half the ring's area lies inside r^2 = (0.0625 + 0.25) / 2.
            if (r2 < 0.15625f)
                ++innerHalf;
            ++total;
        }
    }
    EXPECT_EQ(up + down, total);
    EXPECT_NEAR(double(up) / total, 0.5, 0.05);
    EXPECT_NEAR(double(innerHalf) / total, 0.5, 0.02);
}

} // namespace
