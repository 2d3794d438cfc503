#include "cone.h"

#include "shapetestutil.h"
#include "tracerecords.h"

#include "ltu_boundingbox.h"
#include "ltu_params_choice.h"
#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"
#include "ltu_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

using namespace LTTracer;
using ShapeTest::closedAndConsistent;
using ShapeTest::expectPoint;
using ShapeTest::expectVector;
using ShapeTest::facesOf;
using ShapeTest::facesWithCorners;
using VAZevir::BoundingBox;
using VAZevir::Point;
using VAZevir::Ray;
using VAZevir::Vector;

namespace {

const float Pi = 3.14159265f;

// A cone in its own container, with parameters set through that container as the user would.
struct ConeFixture : ShapeTest::ShapeHost
{
    Cone cone {&host};

    // Only the named parts shown (side, top, bottom, beginning, end).
    void showParts(int side, int top, int bottom, int begin, int end)
    {
        setInt("coneSideFace", side);
        setInt("coneTopFace", top);
        setInt("coneBottomFace", bottom);
        setInt("coneFaceOpenBeg", begin);
        setInt("coneFaceOpenEnd", end);
    }
};

TEST(ConeTest, ParametersOfTheList)
{
    ConeFixture f;
    ASSERT_EQ(f.host.paramLists().size(), 1);
    const VAZevir::ParameterList &list = f.host.paramLists().first();
    EXPECT_EQ(list.name, QStringLiteral("cone"));
    EXPECT_TRUE(list.active);

    // A whole pointed cone has no top cap, no openings and nothing to squeeze: those four start
    // inactive (flags 0).
    const ShapeTest::ParamCase cases[] = {
        {"coneBox", "Cone", VAZevir::ParamGroupBox, 0, 0, 0, false, 1},
        {"coneSideFace", "Show Side Face:", VAZevir::ParamCheckBox, 0, 1, 1, false, 1},
        {"coneTopFace", "Show Top Face:", VAZevir::ParamCheckBox, 0, 1, 1, false, 0},
        {"coneBottomFace", "Show Bottom Face:", VAZevir::ParamCheckBox, 0, 1, 1, false, 1},
        {"coneFaceOpenBeg", "Opening Beginning:", VAZevir::ParamCheckBox, 0, 1, 1, false, 0},
        {"coneFaceOpenEnd", "Opening End:", VAZevir::ParamCheckBox, 0, 1, 1, false, 0},
        {"coneCap", "Top Cap:", VAZevir::ParamFloatGroup, 0.01f, 1, 1, true, 1},
        {"coneWedgeAngle", "Wedge Angle:", VAZevir::ParamFloatGroup, 0.01f, 360, 360, true, 1},
        {"coneSqueezeUV", "Squeeze UV:", VAZevir::ParamCheckBox, 0, 1, 0, false, 0},
        {"coneTesselBox", "Cone Tessellation", VAZevir::ParamGroupBox, 0, 0, 0, false, 1},
        {"coneTesselQuadFaces", "Use Quads:", VAZevir::ParamCheckBox, 0, 1, 1, false, 5},
        {"coneTesselNumFaces", "Faces:", VAZevir::ParamIntGroup, 3, 2000, 40, true, 5},
    };
    ASSERT_NO_FATAL_FAILURE(ShapeTest::expectParameterTable(list, cases, &f.host));
    VAZevir::Parameter *faces = f.param("coneTesselNumFaces");
    EXPECT_EQ(faces->helpItem().title(), QStringLiteral("Faces"));
    EXPECT_EQ(faces->helpItem().body(), QStringLiteral("Number of faces after tessellation."));

    VAZevir::ParameterContainer *mesh = f.cone.meshSettings();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->name(), QStringLiteral("ConeMeshParams"));
    ASSERT_EQ(mesh->paramLists().size(), 1);
    const QList<VAZevir::Parameter *> &settings = mesh->paramLists().first().parameters;
    ASSERT_EQ(settings.size(), 3);
    EXPECT_EQ(settings.at(0)->name(), QStringLiteral("coneTesselBox"));
    EXPECT_EQ(settings.at(1)->name(), QStringLiteral("coneTesselQuadFaces"));
    EXPECT_EQ(settings.at(2)->name(), QStringLiteral("coneTesselNumFaces"));

    Cone alone(nullptr);
    EXPECT_EQ(alone.paramContainer()->name(), QStringLiteral("ConeParams"));
}

TEST(ConeTest, SwitchesBecomeActiveWhenTheirPartCanExist)
{
    ConeFixture f;
    struct Step
    {
        float cap;
        float wedge;
        bool top;
        bool openings;
        bool squeeze;
    };
    const Step steps[] = {{0.5f, 360, true, false, true}, {1, 360, false, false, false},
        {1, 90, false, true, true}, {0.5f, 90, true, true, true}, {1, 360, false, false, false}};
    for (const Step &s : steps) {
        SCOPED_TRACE(testing::Message() << "cap " << s.cap << " wedge " << s.wedge);
        f.setFloat("coneCap", s.cap);
        f.setFloat("coneWedgeAngle", s.wedge);
        EXPECT_EQ(f.active("coneTopFace"), s.top);
        EXPECT_EQ(f.active("coneFaceOpenBeg"), s.openings);
        EXPECT_EQ(f.active("coneFaceOpenEnd"), s.openings);
        EXPECT_EQ(f.active("coneSqueezeUV"), s.squeeze);
    }
}

TEST(ConeTest, FlankRoots)
{
    struct Case
    {
        const char *what;
        Ray ray;
        float cap;
        float wedge;
        float recordDistance;
        bool hit;
        float t;
        int entering;
    };
    const float whole = 2.0f * Pi;
    // The flank x^2 + y^2 = 0.25 (0.5 - z)^2, worked as a t^2 + 2 h t + k = 0.
    const Case cases[] = {
        // Down through (0.3, 0, 2): a = -0.25, h = 0.375, k = -0.4725, d = 0.0225, s = 0.15:
        // t1 = 2.1 at z = -0.1 (radius 0.3); t2 = 0.9 lies on the mirror nappe above the apex.
        {"down through (0.3, 0, 2)", Ray(Point(0.3f, 0, 2), Vector(0, 0, -1)), 1, whole, 1e6f, true,
            2.1f, 1},
        // Along +x at z = 0 (radius 0.25): a = 1, h = -2, k = 3.9375, s = 0.25: t1 = 1.75.
        {"along +x from (-2, 0, 0)", Ray(Point(-2, 0, 0), Vector(1, 0, 0)), 1, whole, 1e6f, true,
            1.75f, 1},
        // From the axis: t1 = -0.25 is behind the origin, t2 = 0.25 leaves the cone.
        {"from the axis outward", Ray(Point(0, 0, 0), Vector(1, 0, 0)), 1, whole, 1e6f, true, 0.25f,
            0},
        // Up the inside, steeper than the flank: a = -0.25, h = 0.375, k = -0.5525, s = 0.05:
        // t1 = 1.7 (z = 0.7, above the apex), t2 = 1.3 (z = 0.3, radius 0.1).
        {"up the inside", Ray(Point(0.1f, 0, -1), Vector(0, 0, 1)), 1, whole, 1e6f, true, 1.3f, 0},
        // The same with the record at 1.5: the rejected first root lies beyond it, the second is
        // still taken.
        {"up the inside, first root beyond the record", Ray(Point(0.1f, 0, -1), Vector(0, 0, 1)), 1,
            whole, 1.5f, true, 1.3f, 0},
        // Cut at c = 0.5 (zt = 0): the same ray's flank point z = 0.3 lies above the cut.
        {"up the inside of a truncated cone", Ray(Point(0.1f, 0, -1), Vector(0, 0, 1)), 0.5f, whole,
            1e6f, false, 0, 1},
        // Direction (0, 1, 2): a = 1 - 0.25 * 4 = 0, parallel to a generating line.
        {"parallel to a generating line", Ray(Point(0, -1, -1), Vector(0, 1, 2)), 1, whole, 1e6f,
            false, 0, 1},
        // Quarter wedge: (-0.3, 0) has phi = 3 pi / 2; the far root is above the apex.
        {"outside a quarter wedge", Ray(Point(-0.3f, 0, 2), Vector(0, 0, -1)), 1, 0.5f * Pi, 1e6f,
            false, 0, 1},
        {"nearer record keeps its hit", Ray(Point(0.3f, 0, 2), Vector(0, 0, -1)), 1, whole, 2.0f,
            false, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HitRecord record;
        record.distance = c.recordDistance;
        record.face = 9;
        EXPECT_EQ(coneHit(c.ray, record, c.cap, c.wedge), c.hit ? 1 : 0);
        if (c.hit) {
            EXPECT_NEAR(record.distance, c.t, 1e-5f);
            expectPoint(record.point, c.ray(c.t));
        } else {
            EXPECT_EQ(record.distance, c.recordDistance);
        }
        EXPECT_EQ(record.entering, c.entering);
        EXPECT_EQ(record.face, 9);
    }
}

TEST(ConeTest, HitsOfTheParts)
{
    struct Case
    {
        const char *what;
        float cap;
        float wedge;
        int parts[5]; // side, top, bottom, beginning, end
        Ray ray;
        bool hit;
        float t;
        int part;
    };
    const Case cases[] = {
        {"default flank", 1, 360, {1, 1, 1, 1, 1}, Ray(Point(0.3f, 0, 2), Vector(0, 0, -1)), true,
            2.1f, Cone::Flank},
        // Truncated at c = 0.5: the cap of radius 0.25 at z = 0; (0.1, 0) lies on it.
        {"top cap", 0.5f, 360, {1, 1, 1, 1, 1}, Ray(Point(0.1f, 0, 2), Vector(0, 0, -1)), true, 2,
            Cone::TopCap},
        {"top cap off: the bottom", 0.5f, 360, {1, 0, 1, 1, 1},
            Ray(Point(0.1f, 0, 2), Vector(0, 0, -1)), true, 2.5f, Cone::Bottom},
        // A whole cone has no cap to hit even with the switch on.
        {"no cap at c = 1: the bottom", 1, 360, {0, 1, 1, 1, 1},
            Ray(Point(0.1f, 0, 2), Vector(0, 0, -1)), true, 2.5f, Cone::Bottom},
        {"every part off", 0.5f, 90, {0, 0, 0, 0, 0}, Ray(Point(0.1f, -0.1f, 2), Vector(0, 0, -1)),
            false, 0, -1},
        // Quarter: along +x at y = -0.2, z = -0.3 the plane x = 0 is met at t = 1 inside the
        // quad (flank radius 0.4 there), before the flank's far root at x = 0.3464.
        {"beginning opening", 0.5f, 90, {1, 1, 1, 1, 1},
            Ray(Point(-1, -0.2f, -0.3f), Vector(1, 0, 0)), true, 1, Cone::OpeningBegin},
        {"beginning opening off: the flank", 0.5f, 90, {1, 1, 1, 0, 1},
            Ray(Point(-1, -0.2f, -0.3f), Vector(1, 0, 0)), true, 1.0f + std::sqrt(0.12f),
            Cone::Flank},
        // Along -y at x = 0.2 from +y: the near flank point (phi 150 degrees) is outside the
        // quarter; the plane y = 0 is met at t = 1.
        {"end opening", 0.5f, 90, {1, 1, 1, 1, 1}, Ray(Point(0.2f, 1, -0.3f), Vector(0, -1, 0)),
            true, 1, Cone::OpeningEnd},
        // At a whole cone the openings are never tested.
        {"no openings at 360 degrees", 0.5f, 360, {0, 0, 0, 1, 1},
            Ray(Point(-1, -0.2f, -0.3f), Vector(1, 0, 0)), false, 0, -1},
        // Pointed (c >= 0.9999): the opening is the triangle through the apex; at z = 0.2 it
        // reaches y = -0.15, so y = -0.1 lies on it.
        {"pointed beginning triangle", 1, 90, {1, 1, 1, 1, 1},
            Ray(Point(-1, -0.1f, 0.2f), Vector(1, 0, 0)), true, 1, Cone::OpeningBegin},
        {"beside the pointed triangle", 1, 90, {0, 1, 1, 1, 1},
            Ray(Point(-1, -0.2f, 0.2f), Vector(1, 0, 0)), false, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ConeFixture f;
        f.setFloat("coneCap", c.cap);
        f.setFloat("coneWedgeAngle", c.wedge);
        f.showParts(c.parts[0], c.parts[1], c.parts[2], c.parts[3], c.parts[4]);
        HitRecord record;
        EXPECT_EQ(f.cone.hit(c.ray, record, -1), c.hit ? 1 : 0);
        EXPECT_EQ(record.face, c.part);
        if (c.hit) {
            EXPECT_NEAR(record.distance, c.t, 1e-5f);
            expectPoint(record.point, c.ray(c.t));
        }
    }
}

TEST(ConeTest, RefinedTextureCoordinatesByPart)
{
    struct Case
    {
        const char *what;
        float cap;
        float wedge;
        int squeeze;
        Ray ray;
        int part;
        float u;
        float v;
    };
    const Case cases[] = {
        // (0.3, 0, -0.1): phi = pi / 2, v = z + 0.5.
        {"flank", 1, 360, 0, Ray(Point(0.3f, 0, 2), Vector(0, 0, -1)), Cone::Flank, 0.25f, 0.4f},
        // The cap at z = 0 has v = c = 0.5 (not the disk's radial v).
        {"top cap", 0.5f, 360, 0, Ray(Point(0.1f, 0, 2), Vector(0, 0, -1)), Cone::TopCap, 0.25f,
            0.5f},
        {"bottom, on -y", 1, 360, 0, Ray(Point(0, -0.2f, -2), Vector(0, 0, 1)), Cone::Bottom, 0.0f,
            0.0f},
        {"beginning opening: u = 0", 0.5f, 90, 0, Ray(Point(-1, -0.2f, -0.3f), Vector(1, 0, 0)),
            Cone::OpeningBegin, 0.0f, 0.2f},
        {"end opening: u = 90 / 360", 0.5f, 90, 0, Ray(Point(0.2f, 1, -0.3f), Vector(0, -1, 0)),
            Cone::OpeningEnd, 0.25f, 0.2f},
        // Squeezed, c = 0.5 and W = 180: u scale 2, v scale 2.
        {"squeezed cap", 0.5f, 180, 1, Ray(Point(0.1f, 0, 2), Vector(0, 0, -1)), Cone::TopCap, 0.5f,
            1.0f},
        {"squeezed end opening", 0.5f, 90, 1, Ray(Point(0.2f, 1, -0.3f), Vector(0, -1, 0)),
            Cone::OpeningEnd, 1.0f, 0.4f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ConeFixture f;
        f.setFloat("coneCap", c.cap);
        f.setFloat("coneWedgeAngle", c.wedge);
        f.setInt("coneSqueezeUV", c.squeeze);
        SolidRay ray = ShapeTest::solidRay(c.ray);
        HitRecord record;
        ASSERT_EQ(f.cone.hit(ray, record, -1), 1);
        ASSERT_EQ(record.face, c.part);
        EXPECT_EQ(f.cone.refineHit(ray, record), 0);
        EXPECT_NEAR(record.u, c.u, 1e-5f);
        EXPECT_NEAR(record.v, c.v, 1e-5f);
        // The tangents span the surface and their cross product faces the incoming ray.
        const Vector n = VAZevir::crossProduct(record.tangents[0], record.tangents[1]);
        EXPECT_GT(n.magnitude(), 1e-6f);
        EXPECT_LT(VAZevir::dotProduct(n, ray.direction), 0.0f);
    }
}

TEST(ConeTest, FlankTangentsWithAndWithoutNeighbours)
{
    // Hit (0.3, 0, -0.1), normal N = (0.3, 0, 0.15). Neighbour 1 from (0.31, 0, 2) down meets the
    // tangent plane at t = (0.3 * -0.01 + 0.15 * -2.1) / -0.15 = 2.12: (0.31, 0, -0.12), tangent
    // (0.01, 0, -0.02). Neighbour 2 from (0.3, 0.01, 2): t = 2.1, tangent (0, 0.01, 0). Their
    // cross product (0.0002, 0, 0.0001) faces against the ray (0, 0, -1): kept.
    SolidRay ray = ShapeTest::solidRay(Ray(Point(0.3f, 0, 2), Vector(0, 0, -1)),
        Ray(Point(0.31f, 0, 2), Vector(0, 0, -1)), Ray(Point(0.3f, 0.01f, 2), Vector(0, 0, -1)));
    HitRecord record;
    record.point.set(0.3f, 0, -0.1f);
    coneRefineHit(ray, record);
    expectVector(record.tangents[0], Vector(0.01f, 0, -0.02f));
    expectVector(record.tangents[1], Vector(0, 0.01f, 0));
    EXPECT_NEAR(record.u, 0.25f, 1e-6f);
    EXPECT_NEAR(record.v, 0.4f, 1e-6f);

    // Swapped, the cross product faces along the ray: tangent 1 is negated.
    std::swap(ray.neighbours[0], ray.neighbours[1]);
    coneRefineHit(ray, record);
    expectVector(record.tangents[0], Vector(0, -0.01f, 0));
    expectVector(record.tangents[1], Vector(0.01f, 0, -0.02f));

    // Without neighbours both tangents are perpendicular to N, their product facing the ray.
    ray.hasNeighbours = false;
    coneRefineHit(ray, record);
    const Vector normal(0.3f, 0, 0.15f);
    EXPECT_NEAR(VAZevir::dotProduct(record.tangents[0], normal), 0.0f, 1e-6f);
    EXPECT_NEAR(VAZevir::dotProduct(record.tangents[1], normal), 0.0f, 1e-6f);
    EXPECT_LT(VAZevir::dotProduct(
                  VAZevir::crossProduct(record.tangents[0], record.tangents[1]), ray.direction),
        0.0f);

    // A flat face: the plane x = 0 seen from -x, v = z + 0.5, u left alone.
    record.point.set(0, -0.2f, -0.3f);
    record.u = 7.0f;
    ray.origin.set(-1, -0.2f, -0.3f);
    ray.direction.set(1, 0, 0);
    ray.hasNeighbours = true;
    ray.neighbours[0] = Ray(Point(-1, -0.2f, -0.3f), Vector(1, 0.1f, 0));
    ray.neighbours[1] = Ray(Point(-1, -0.2f, -0.3f), Vector(1, 0, 0.1f));
    flatPolyRefineHit(ray, record, Vector(-1, 0, 0));
    // (0, 0.1, 0) x (0, 0, 0.1) = (0.01, 0, 0) faces along +x: tangent 1 negated.
    expectVector(record.tangents[0], Vector(0, -0.1f, 0));
    expectVector(record.tangents[1], Vector(0, 0, 0.1f));
    EXPECT_NEAR(record.v, 0.2f, 1e-6f);
    EXPECT_EQ(record.u, 7.0f);
}

TEST(ConeTest, BoxesFollowTheSineTableUpToTheFirstAngleBeyondTheWedge)
{
    struct Case
    {
        const char *what;
        float cap;
        float wedge;
        Point min;
        Point max;
    };
    const Case cases[] = {
        {"whole pointed cone", 1, 360, Point(-0.5f, -0.5f, -0.5f), Point(0.5f, 0.5f, 0.5f)},
        // Up to j = 33 (185.625 degrees): sin_lut[33] = -0.098 gives x = -0.049.
        {"half", 1, 180, Point(-0.049f, -0.5f, -0.5f), Point(0.5f, 0.5f, 0.5f)},
        // Up to j = 17 (95.625): cos_lut[17] = -0.098 gives y = 0.049; zt = 0.
        {"quarter, truncated", 0.5f, 90, Point(0, -0.5f, -0.5f), Point(0.5f, 0.049f, 0)},
        // Up to j = 1 (5.625): the axis and the first two rim points.
        {"sliver", 0.5f, 1, Point(0, -0.5f, -0.5f), Point(0.049f, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ConeFixture f;
        f.setFloat("coneCap", c.cap);
        f.setFloat("coneWedgeAngle", c.wedge);
        BoundingBox box;
        f.cone.calcBox(box, nullptr);
        expectPoint(box.min, c.min);
        expectPoint(box.max, c.max);

        // Scaled by 2 and moved by (1, 2, 3): every point maps, so the box maps.
        VAZevir::ComposedTransform composed;
        composed.scale[0] = composed.scale[1] = composed.scale[2] = 2.0f;
        composed.translation[0] = 1.0f;
        composed.translation[1] = 2.0f;
        composed.translation[2] = 3.0f;
        const VAZevir::AffineTransform transform(composed);
        f.cone.calcBox(box, &transform);
        expectPoint(box.min, Point(2 * c.min.x() + 1, 2 * c.min.y() + 2, 2 * c.min.z() + 3));
        expectPoint(box.max, Point(2 * c.max.x() + 1, 2 * c.max.y() + 2, 2 * c.max.z() + 3));
    }
}

TEST(ConeTest, SurfaceAreaIsTheWholeFlankTimesTheAxisScales)
{
    struct Case
    {
        const char *what;
        float cap;
        float wedge;
        float scale[3];
        float area;
    };
    // pi sqrt(5) (0.25 - r^2): r = 0 gives 1.7562038; c = 0.5 (r = 0.25) gives 1.3171528.
    const float pointed = 7.024815f * 0.25f;
    const float truncated = 7.024815f * (0.25f - 0.0625f);
    const Case cases[] = {
        {"whole", 1, 360, {1, 1, 1}, pointed},
        {"truncated", 0.5f, 360, {1, 1, 1}, truncated},
        {"the wedge is not counted", 0.5f, 90, {1, 1, 1}, truncated},
        {"uniform scale 2: times 8", 1, 360, {2, 2, 2}, 8 * pointed},
        {"scale 2 x 3 x 1: times 6", 0.5f, 360, {2, 3, 1}, 6 * truncated},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ConeFixture f;
        f.setFloat("coneCap", c.cap);
        f.setFloat("coneWedgeAngle", c.wedge);
        VAZevir::ComposedTransform composed;
        for (int k = 0; k < 3; ++k)
            composed.scale[k] = c.scale[k];
        composed.rotation[2] = 30.0f;
        const VAZevir::AffineTransform transform(composed);
        EXPECT_NEAR(f.cone.surfaceArea(&transform), c.area, 1e-4f * c.area);
        // Without a transform: the unscaled flank.
        EXPECT_NEAR(f.cone.surfaceArea(nullptr), c.area / (c.scale[0] * c.scale[1] * c.scale[2]),
            1e-4f * c.area);
    }
}

// The normal of the face by its first three corners, dotted with the direction from inside to
// the face's centre: positive for a face that looks outward.
float outwardness(const Facetry::Mesh &mesh, const std::vector<int> &face, const Point &inside)
{
    const Facetry::Vec3 a = mesh.vertex(face[0]);
    const Facetry::Vec3 b = mesh.vertex(face[1]);
    const Facetry::Vec3 c = mesh.vertex(face[2]);
    const Vector normal = VAZevir::crossProduct(Vector(b.x() - a.x(), b.y() - a.y(), b.z() - a.z()),
        Vector(c.x() - a.x(), c.y() - a.y(), c.z() - a.z()));
    Point centre(0, 0, 0);
    for (int v : face) {
        const Facetry::Vec3 p = mesh.vertex(v);
        centre = centre + Vector(p.x(), p.y(), p.z()) * (1.0f / float(face.size()));
    }
    return VAZevir::dotProduct(normal, Vector(inside, centre));
}

TEST(ConeTest, PreviewMeshes)
{
    struct Case
    {
        const char *what;
        float cap;
        float wedge;
        int faces;
        int quads;
        int parts[5];
        int vertexCount;
        int triangles;
        int quadCount;
        bool closed;
    };
    const Case cases[] = {
        // Apex, base centre and 40 base rim points; 40 flank and 40 bottom triangles.
        {"defaults", 1, 360, 40, 1, {1, 1, 1, 1, 1}, 42, 80, 0, true},
        // T, B, 40 top and 40 base rim points; 40 + 40 fan triangles and 40 flank quads.
        {"truncated whole", 0.5f, 360, 40, 1, {1, 1, 1, 1, 1}, 82, 80, 40, true},
        // T, B, R0..R4, S0..S4; 4 + 4 fans, 4 flank quads and the two opening quads.
        {"truncated quarter", 0.5f, 90, 4, 1, {1, 1, 1, 1, 1}, 12, 8, 6, true},
        // The same as triangle pairs: 8 + 8 + 4.
        {"truncated quarter, triangles", 0.5f, 90, 4, 0, {1, 1, 1, 1, 1}, 12, 20, 0, true},
        // T, B, S0..S4; 4 bottom and 4 flank triangles, two opening triangles through the apex.
        {"pointed quarter", 1, 90, 4, 1, {1, 1, 1, 1, 1}, 7, 10, 0, true},
        // Only the end opening: T, B, Rn and Sn and its one quad.
        {"end opening alone", 0.5f, 90, 4, 1, {0, 0, 0, 0, 1}, 4, 0, 1, false},
        {"nothing shown", 0.5f, 90, 4, 1, {0, 0, 0, 0, 0}, 0, 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ConeFixture f;
        f.setFloat("coneCap", c.cap);
        f.setFloat("coneWedgeAngle", c.wedge);
        f.setInt("coneTesselNumFaces", c.faces);
        f.setInt("coneTesselQuadFaces", c.quads);
        f.showParts(c.parts[0], c.parts[1], c.parts[2], c.parts[3], c.parts[4]);
        const Facetry::SharedPointer<Facetry::Mesh> mesh = f.cone.mesh();
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->vertexCount(), c.vertexCount);
        const std::vector<std::vector<int>> faces = facesOf(*mesh);
        EXPECT_EQ(facesWithCorners(faces, 3), c.triangles);
        EXPECT_EQ(facesWithCorners(faces, 4), c.quadCount);
        EXPECT_EQ(int(faces.size()), c.triangles + c.quadCount);
        if (c.closed) {
            EXPECT_TRUE(closedAndConsistent(faces));
            // Every face looks away from a point inside the (convex) cone or wedge.
            const Point inside(0.1f, -0.1f, -0.3f);
            for (const std::vector<int> &face : faces)
                EXPECT_GT(outwardness(*mesh, face, inside), 0.0f);
        }
        const float wedge = c.wedge * 0.017453292f;
        for (int k = 0; k < mesh->vertexCount(); ++k) {
            const Facetry::Vec3 p = mesh->vertex(k);
            const float r = std::sqrt(p.x() * p.x() + p.y() * p.y());
            // On the axis or on one of the two rims, within the wedge.
            EXPECT_LE(r, 0.5f * (0.5f - p.z()) + 1e-5f);
            if (r > 1e-6f) {
                EXPECT_LE(Pi - std::atan2(p.x(), p.y()), wedge + 1e-4f);
            }
        }
    }
}

TEST(ConeTest, PreviewTextureCoordinatesAndTheirSqueeze)
{
    ConeFixture f;
    f.setFloat("coneCap", 0.5f);
    const Facetry::SharedPointer<Facetry::Mesh> plain = f.cone.mesh();
    f.setInt("coneSqueezeUV", 1);
    const Facetry::SharedPointer<Facetry::Mesh> squeezed = f.cone.mesh();
    // Toggling the squeeze rebuilds the preview.
    ASSERT_NE(static_cast<Facetry::Mesh *>(plain), static_cast<Facetry::Mesh *>(squeezed));
    for (const auto *mesh :
        {static_cast<Facetry::Mesh *>(plain), static_cast<Facetry::Mesh *>(squeezed)}) {
        const float vScale = mesh == static_cast<Facetry::Mesh *>(plain) ? 1.0f : 2.0f;
        for (int face = 0; face < mesh->faceCount(); ++face) {
            const Facetry::FaceT<Facetry::VertexHandle> corners = mesh->face(face);
            for (int k = 0; k < corners.vertexCount(); ++k) {
                const Facetry::Vec3 p = mesh->vertex(corners.v(k));
                const Facetry::Vec3 uv = mesh->vertexTexCoord(corners.v(k).idx(), face);
                // v = z + 0.5 (the corner nudged 1 % toward its face's centre), times 1 / c.
                EXPECT_NEAR(uv.y(), (p.z() + 0.5f) * vScale, 0.01f);
                EXPECT_GE(uv.x(), 0.0f);
                EXPECT_LE(uv.x(), 1.0f);
                EXPECT_EQ(uv.z(), 0.0f);
            }
        }
    }
}

} // namespace
