// The analytic cube: slab hits with face switches, shading data, boxes, areas, the preview mesh
// and its atlas, light and emission sampling.

#include "cube.h"

#include "shapelighttestutil.h"
#include "shapetestutil.h"
#include "tracerecords.h"
#include "tracertestutil.h"

#include "ltu_boundingbox.h"
#include "ltu_params.h"
#include "ltu_random.h"
#include "ltu_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace LTTracer;
using TracerTest::expectPoint;
using TracerTest::expectVector;
using VAZevir::BoundingBox;
using VAZevir::Point;
using VAZevir::Ray;
using VAZevir::Vector;

namespace {

const double Pi = 3.14159265358979;

const char *const SwitchNames[6] = {
    "cubeBotFace", "cubeFrontFace", "cubeRightFace", "cubeBackFace", "cubeLeftFace", "cubeTopFace"};

// Bit f of mask enables face f.
void showFaces(Cube &cube, int mask)
{
    for (int f = 0; f < 6; ++f)
        cube.setIntParam(QString(SwitchNames[f]), (mask >> f) & 1);
}

const int AllFaces = 0x3f;

int bit(int face)
{
    return 1 << face;
}

} // namespace

TEST(CubeHit, TableOfRays)
{
    struct Case
    {
        const char *what;
        int faces;
        Ray ray;
        bool hits;
        float t;
        Point point;
        int part;
        int entering;
    };
    const Case cases[] = {
        {"down onto the top", AllFaces, Ray(Point(0, 0, 2), Vector(0, 0, -1)), true, 1.5f,
            Point(0, 0, 0.5f), Cube::Top, 1},
        {"top hidden: bottom from inside", AllFaces & ~bit(Cube::Top),
            Ray(Point(0, 0, 2), Vector(0, 0, -1)), true, 2.5f, Point(0, 0, -0.5f), Cube::Bottom, 0},
        {"from the centre along +x", AllFaces, Ray(Point(0, 0, 0), Vector(1, 0, 0)), true, 0.5f,
            Point(0.5f, 0, 0), Cube::Right, 0},
        {"from the centre along -y", AllFaces, Ray(Point(0, 0, 0), Vector(0, -1, 0)), true, 0.5f,
            Point(0, -0.5f, 0), Cube::Front, 0},
        {"from the centre along +y", AllFaces, Ray(Point(0, 0, 0), Vector(0, 1, 0)), true, 0.5f,
            Point(0, 0.5f, 0), Cube::Back, 0},
        // Direction of length 2: t = 1.5 / 2.
        {"long direction onto the left", AllFaces, Ray(Point(-2, 0.1f, 0.2f), Vector(2, 0, 0)),
            true, 0.75f, Point(-0.5f, 0.1f, 0.2f), Cube::Left, 1},
        // Through the edge x = y = -0.5: the x face wins.
        {"edge", AllFaces, Ray(Point(-2, -2, 0), Vector(1, 1, 0)), true, 1.5f,
            Point(-0.5f, -0.5f, 0), Cube::Left, 1},
        {"corner", AllFaces, Ray(Point(2, 2, 2), Vector(-1, -1, -1)), true, 1.5f,
            Point(0.5f, 0.5f, 0.5f), Cube::Right, 1},
        // Edge with the x face hidden: the y face of the same edge is not tried, the exit is.
        {"edge, x face hidden", AllFaces & ~bit(Cube::Left), Ray(Point(-2, -2, 0), Vector(1, 1, 0)),
            true, 2.5f, Point(0.5f, 0.5f, 0), Cube::Right, 0},
        {"parallel outside", AllFaces, Ray(Point(0, 0, 2), Vector(1, 0, 0)), false, 0, Point(), -1,
            1},
        {"pointing away", AllFaces, Ray(Point(0, 0, 2), Vector(0, 0, 1)), false, 0, Point(), -1, 1},
        // Starting on the top face: the entry at t = 0 is below 1e-4, the exit counts.
        {"starts on the top", AllFaces, Ray(Point(0.2f, 0, 0.5f), Vector(0, 0, -1)), true, 1.0f,
            Point(0.2f, 0, -0.5f), Cube::Bottom, 0},
        {"right hidden: left from inside", AllFaces & ~bit(Cube::Right),
            Ray(Point(2, 0, 0), Vector(-1, 0, 0)), true, 2.5f, Point(-0.5f, 0, 0), Cube::Left, 0},
        {"both hidden", AllFaces & ~bit(Cube::Right) & ~bit(Cube::Left),
            Ray(Point(2, 0, 0), Vector(-1, 0, 0)), false, 0, Point(), -1, 1},
        {"all hidden", 0, Ray(Point(0, 0, 2), Vector(0, 0, -1)), false, 0, Point(), -1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Cube cube(nullptr);
        showFaces(cube, c.faces);
        HitRecord record;
        ASSERT_EQ(cube.hit(c.ray, record, -1) != 0, c.hits);
        EXPECT_EQ(record.face, c.part);
        EXPECT_EQ(record.entering, c.entering);
        if (!c.hits) {
            EXPECT_EQ(record.distance, 1000000.0f);
            continue;
        }
        EXPECT_NEAR(record.distance, c.t, 1e-6f);
        expectPoint(record.point, c.point, 1e-6f);
    }
}

TEST(CubeHit, OnlyStrictlyNearerHitsReplaceTheRecord)
{
    Cube cube(nullptr);
    const Ray ray(Point(0, 0, 2), Vector(0, 0, -1));
    HitRecord record;
    record.distance = 1.5f; // the entry is not nearer, the exit (2.5) farther
    EXPECT_EQ(cube.hit(ray, record, -1), 0);
    EXPECT_EQ(record.distance, 1.5f);
    EXPECT_EQ(record.face, -1);

    record.distance = 2.6f; // hidden entry face, exit nearer than the record
    cube.setIntParam(QStringLiteral("cubeTopFace"), 0);
    EXPECT_EQ(cube.hit(ray, record, -1), 1);
    EXPECT_FLOAT_EQ(record.distance, 2.5f);
}

TEST(CubeRefine, TextureCoordinatesPerFace)
{
    struct Case
    {
        int part;
        Point point;
        int expectedPart;
        float u;
        float v;
    };
    const Case cases[] = {
        // Part -1 is taken from the point: |x| = 0.5 wins.
        {-1, Point(0.5f, 0.2f, -0.1f), Cube::Right, 0.7f, 0.4f},
        {-1, Point(-0.5f, 0.2f, -0.1f), Cube::Left, 0.3f, 0.4f},
        {-1, Point(0.1f, 0.5f, 0.3f), Cube::Back, 0.6f, 0.2f},
        {-1, Point(0.1f, -0.5f, 0.3f), Cube::Front, 0.6f, 0.8f},
        {-1, Point(0.1f, 0.2f, 0.5f), Cube::Top, 0.6f, 0.7f},
        {-1, Point(0.1f, 0.2f, -0.5f), Cube::Bottom, 0.4f, 0.7f},
        // A given part is kept.
        {Cube::Front, Point(0.1f, -0.5f, 0.3f), Cube::Front, 0.6f, 0.8f},
    };
    Cube cube(nullptr);
    for (const Case &c : cases) {
        HitRecord record;
        record.face = c.part;
        record.point = c.point;
        SolidRay ray = ShapeTest::solidRay(Ray(Point(0, 0, 0), Vector(Point(0, 0, 0), c.point)));
        EXPECT_EQ(cube.refineHit(ray, record), 0);
        EXPECT_EQ(record.face, c.expectedPart);
        EXPECT_NEAR(record.u, c.u, 1e-6f);
        EXPECT_NEAR(record.v, c.v, 1e-6f);
    }
}

// Without differentials the tangents are unit axes whose cross product faces the ray's origin,
// for rays arriving from either side of each face.
TEST(CubeRefine, AxisTangentsFaceTheRay)
{
    struct Case
    {
        int part;
        Point point;
    };
    const Case cases[] = {
        {Cube::Right, Point(0.5f, 0.1f, 0.1f)},
        {Cube::Left, Point(-0.5f, 0.1f, 0.1f)},
        {Cube::Back, Point(0.1f, 0.5f, 0.1f)},
        {Cube::Front, Point(0.1f, -0.5f, 0.1f)},
        {Cube::Top, Point(0.1f, 0.1f, 0.5f)},
        {Cube::Bottom, Point(0.1f, 0.1f, -0.5f)},
    };
    Cube cube(nullptr);
    for (const Case &c : cases) {
        for (const float side : {2.0f, -2.0f}) {
            // From outside (side 2) or from the centre's direction (side -2).
            const Point origin(c.point.x() * side, c.point.y() * side, c.point.z() * side);
            SolidRay ray = ShapeTest::solidRay(Ray(origin, Vector(origin, c.point)));
            HitRecord record;
            record.face = c.part;
            record.point = c.point;
            cube.refineHit(ray, record);
            EXPECT_FLOAT_EQ(record.tangents[0].magnitude(), 1.0f);
            EXPECT_FLOAT_EQ(record.tangents[1].magnitude(), 1.0f);
            const Vector cross = VAZevir::crossProduct(record.tangents[0], record.tangents[1]);
            EXPECT_LT(VAZevir::dotProduct(cross, ray.direction), 0.0f)
                << "face " << c.part << " side " << side;
        }
    }
}

TEST(CubeRefine, DifferentialTangentsMeetTheFacePlane)
{
    struct Case
    {
        Point firstOrigin;
        Point secondOrigin;
        Vector first;
        Vector second;
    };
    const Case cases[] = {
        // (0.1, 0, 0) x (0, 0.1, 0) = (0, 0, 0.01) faces the origin above: kept.
        {Point(0.1f, 0, 2), Point(0, 0.1f, 2), Vector(0.1f, 0, 0), Vector(0, 0.1f, 0)},
        // Swapped: the cross product faces along the ray, tangent 1 flips.
        {Point(0, 0.1f, 2), Point(0.1f, 0, 2), Vector(0, -0.1f, 0), Vector(0.1f, 0, 0)},
    };
    Cube cube(nullptr);
    for (const Case &c : cases) {
        SolidRay ray = ShapeTest::solidRay(Ray(Point(0, 0, 2), Vector(0, 0, -1)),
            Ray(c.firstOrigin, Vector(0, 0, -1)), Ray(c.secondOrigin, Vector(0, 0, -1)));
        HitRecord record;
        record.face = Cube::Top;
        record.point = Point(0, 0, 0.5f);
        cube.refineHit(ray, record);
        expectVector(record.tangents[0], c.first, 1e-6f);
        expectVector(record.tangents[1], c.second, 1e-6f);
    }
}

TEST(CubeBoxAndArea, BoxesIgnoreHiddenFaces)
{
    Cube cube(nullptr);
    showFaces(cube, bit(Cube::Top));
    BoundingBox box;
    cube.calcBox(box, nullptr);
    expectPoint(box[0], Point(-0.5f, -0.5f, -0.5f));
    expectPoint(box[1], Point(0.5f, 0.5f, 0.5f));

    VAZevir::ComposedTransform composed;
    composed.scale[0] = 2.0f;
    composed.translation[0] = 1.0f;
    const VAZevir::AffineTransform scaled(composed);
    cube.calcBox(box, &scaled);
    expectPoint(box[0], Point(0, -0.5f, -0.5f));
    expectPoint(box[1], Point(2, 0.5f, 0.5f));

    // Turned 45 degrees about z: the corners reach sqrt(0.5) along x and y.
    VAZevir::ComposedTransform turned;
    turned.rotation[2] = 45.0f;
    const VAZevir::AffineTransform rotation(turned);
    cube.calcBox(box, &rotation);
    const float r = std::sqrt(0.5f);
    expectPoint(box[0], Point(-r, -r, -0.5f));
    expectPoint(box[1], Point(r, r, 0.5f));
}

TEST(CubeBoxAndArea, AreaOfTheEnabledFaces)
{
    struct Case
    {
        int faces;
        float scaleX;
        float area;
    };
    const Case cases[] = {
        {AllFaces, 1.0f, 6.0f},
        {bit(Cube::Top) | bit(Cube::Front) | bit(Cube::Left), 1.0f, 3.0f},
        {0, 1.0f, 0.0f},
        // x scaled by 2: top and bottom 2 each, front and back 2 each, left and right 1 each.
        {AllFaces, 2.0f, 10.0f},
        {AllFaces & ~bit(Cube::Top) & ~bit(Cube::Bottom), 2.0f, 6.0f},
        {bit(Cube::Left), 2.0f, 1.0f},
    };
    for (const Case &c : cases) {
        Cube cube(nullptr);
        showFaces(cube, c.faces);
        VAZevir::ComposedTransform composed;
        composed.scale[0] = c.scaleX;
        composed.rotation[1] = 30.0f; // a rotation does not change the area
        const VAZevir::AffineTransform transform(composed);
        EXPECT_NEAR(cube.surfaceArea(&transform), c.area, 1e-5f);
        if (c.scaleX == 1.0f) {
            EXPECT_FLOAT_EQ(cube.surfaceArea(nullptr), c.area);
        }
    }
}

TEST(CubeParameters, ListNamesRangesAndFlags)
{
    const ShapeTest::ParamCase cases[] = {
        {"cubeBox", "Cube", VAZevir::ParamGroupBox, 0, 0, 0, false, 1},
        {"cubeFrontFace", "Show Front Face:", VAZevir::ParamCheckBox, 0, 1, 1, false, 1},
        {"cubeBackFace", "Show Back Face:", VAZevir::ParamCheckBox, 0, 1, 1, false, 1},
        {"cubeTopFace", "Show Top Face:", VAZevir::ParamCheckBox, 0, 1, 1, false, 1},
        {"cubeBotFace", "Show Bottom Face:", VAZevir::ParamCheckBox, 0, 1, 1, false, 1},
        {"cubeLeftFace", "Show Left Face:", VAZevir::ParamCheckBox, 0, 1, 1, false, 1},
        {"cubeRightFace", "Show Right Face:", VAZevir::ParamCheckBox, 0, 1, 1, false, 1},
        {"cubeTesselBox", "Cube Tessellation", VAZevir::ParamGroupBox, 0, 0, 0, false, 1},
        {"cubeTesselQuadFaces", "Use Quads:", VAZevir::ParamCheckBox, 0, 1, 1, false, 5},
        {"cubeTesselElemPerFace", "Face Elements:", VAZevir::ParamIntGroup, 1, 8, 1, true, 5},
    };
    Cube cube(nullptr);
    const VAZevir::ParameterList &list = cube.paramContainer()->paramLists().first();
    ASSERT_NO_FATAL_FAILURE(ShapeTest::expectParameterTable(list, cases));
    // The switches drive their faces: front off, a ray through the front meets the back inside.
    ASSERT_EQ(cube.setIntParam(QStringLiteral("cubeFrontFace"), 0), 1);
    HitRecord record;
    ASSERT_EQ(cube.hit(Ray(Point(0, -2, 0), Vector(0, 1, 0)), record, -1), 1);
    EXPECT_EQ(record.face, Cube::Back);
}

TEST(CubeMesh, CountsOfVerticesAndFaces)
{
    struct Case
    {
        const char *what;
        int elements;
        int quads;
        int faces;
        int vertexCount;
        int faceCount;
    };
    const Case cases[] = {
        {"one element", 1, 1, AllFaces, 8, 6},
        {"one element, triangles", 1, 0, AllFaces, 8, 12},
        // 3 x 3 x 3 grid points without the centre.
        {"two elements", 2, 1, AllFaces, 26, 24},
        {"two elements, triangles", 2, 0, AllFaces, 26, 48},
        // (n + 1)^3 - (n - 1)^3 vertices, 6 n^2 quads.
        {"eight elements", 8, 1, AllFaces, 729 - 343, 384},
        // Hiding a face keeps the vertices it shares with the others.
        {"top hidden", 1, 1, AllFaces & ~bit(Cube::Top), 8, 5},
        {"top hidden, two elements", 2, 1, AllFaces & ~bit(Cube::Top), 25, 20},
        {"only the top", 2, 1, bit(Cube::Top), 9, 4},
        {"nothing", 2, 1, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Cube cube(nullptr);
        cube.setIntParam(QStringLiteral("cubeTesselElemPerFace"), c.elements);
        cube.setIntParam(QStringLiteral("cubeTesselQuadFaces"), c.quads);
        showFaces(cube, c.faces);
        const Facetry::SharedPointer<Facetry::Mesh> mesh = cube.mesh();
        EXPECT_EQ(mesh->vertexCount(), c.vertexCount);
        EXPECT_EQ(mesh->faceCount(), c.faceCount);
        if (c.faces == AllFaces) { // closed: V - E + F = 2
            EXPECT_EQ(mesh->vertexCount() - mesh->edgeCount() + mesh->faceCount(), 2);
        }
    }
}

TEST(CubeMesh, OutwardFacesAndTheAtlas)
{
    // Cell (column, row) of each face in the 4 x 4 atlas, by the face's outward normal.
    struct Cell
    {
        Facetry::Vec3 normal;
        int column;
        int row;
    };
    const Cell cells[] = {
        {Facetry::Vec3(0, 1, 0), 1, 0}, // back
        {Facetry::Vec3(0, 0, -1), 1, 1}, // bottom
        {Facetry::Vec3(-1, 0, 0), 0, 2}, // left
        {Facetry::Vec3(0, -1, 0), 1, 2}, // front
        {Facetry::Vec3(1, 0, 0), 2, 2}, // right
        {Facetry::Vec3(0, 0, 1), 1, 3}, // top
    };
    for (const int elements : {1, 3}) {
        Cube cube(nullptr);
        cube.setIntParam(QStringLiteral("cubeTesselElemPerFace"), elements);
        const Facetry::SharedPointer<Facetry::Mesh> mesh = cube.mesh();
        int matched = 0;
        for (int f = 0; f < mesh->faceCount(); ++f) {
            const Facetry::Vec3 normal = mesh->faceNormal(f);
            const Facetry::FaceT<Facetry::VertexHandle> face = mesh->face(f);
            float u = 0, v = 0;
            for (int k = 0; k < face.vertexCount(); ++k) {
                const Facetry::Vec3 uv = mesh->vertexTexCoord(face.v(k).idx(), f);
                u += uv[0] / face.vertexCount();
                v += uv[1] / face.vertexCount();
            }
            for (const Cell &cell : cells) {
                const float dot = normal[0] * cell.normal[0] + normal[1] * cell.normal[1]
                    + normal[2] * cell.normal[2];
                if (dot > 0.99f) {
                    ++matched;
                    EXPECT_EQ(int(std::floor(u * 4)), cell.column) << "face " << f;
                    EXPECT_EQ(int(std::floor(v * 4)), cell.row) << "face " << f;
                }
            }
        }
        EXPECT_EQ(matched, mesh->faceCount()); // every face points outward along an axis
    }

    // Corners by hand: top face corner (0.5, 0.5, 0.5): u = (1.5 + 0.5) / 4, v = (3.5 + 0.5) / 4;
    // bottom face corner (0.5, 0.5, -0.5): u = 2 / 4, v = (1.5 - 0.5) / 4.
    Cube cube(nullptr);
    const Facetry::SharedPointer<Facetry::Mesh> mesh = cube.mesh();
    for (int f = 0; f < mesh->faceCount(); ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh->face(f);
        for (int k = 0; k < face.vertexCount(); ++k) {
            const Facetry::Vec3 p = mesh->vertex(face.v(k));
            const Facetry::Vec3 uv = mesh->vertexTexCoord(face.v(k).idx(), f);
            if (p[0] > 0 && p[1] > 0 && mesh->faceNormal(f)[2] > 0.9f) {
                EXPECT_FLOAT_EQ(uv[0], 0.5f);
                EXPECT_FLOAT_EQ(uv[1], 1.0f);
            }
            if (p[0] > 0 && p[1] > 0 && mesh->faceNormal(f)[2] < -0.9f) {
                EXPECT_FLOAT_EQ(uv[0], 0.5f);
                EXPECT_FLOAT_EQ(uv[1], 0.25f);
            }
        }
    }
}

namespace {

// The light a receiving point (origin, normal) gets from the cube's faces of unit radiance,
// estimated the way the tracer's direct lighting uses the samples, with the hit face's normal
// at the emitting end.
double estimateIrradiance(
    const Cube &cube, const Point &origin, const Vector &normal, int n, unsigned seed)
{
    const Vector faceNormals[6] = {Vector(0, 0, -1), Vector(0, -1, 0), Vector(1, 0, 0),
        Vector(0, 1, 0), Vector(-1, 0, 0), Vector(0, 0, 1)};
    return ShapeLightTest::estimateSeenIrradiance(
        cube, origin, normal, n, seed, [&faceNormals](const HitRecord &record, const Vector &d) {
            return double(std::fabs(VAZevir::dotProduct(d, faceNormals[record.face])));
        });
}

// Light from a unit-radiance rectangle parallel to the receiving plane at height h, with one
// corner straight above the receiving point and sides a and b: pi times the form factor
// (1 / 2 pi) [A / sqrt(1 + A^2) atan(B / sqrt(1 + A^2)) + B / sqrt(1 + B^2) atan(A / sqrt(1 +
// B^2))], A = a / h, B = b / h.
double cornerRectangle(double a, double b, double h)
{
    const double sa = std::sqrt(1 + (a / h) * (a / h));
    const double sb = std::sqrt(1 + (b / h) * (b / h));
    return 0.5 * ((a / h) / sa * std::atan((b / h) / sa) + (b / h) / sb * std::atan((a / h) / sb));
}

// The same for the rectangle [x0, x1] x [y0, y1] measured from the foot of the receiving point.
double rectangle(double x0, double x1, double y0, double y1, double h)
{
    auto signedCorner = [h](double x, double y) {
        const double sign = (x < 0 ? -1 : 1) * (y < 0 ? -1 : 1);
        return sign * cornerRectangle(std::fabs(x), std::fabs(y), h);
    };
    return signedCorner(x1, y1) - signedCorner(x0, y1) - signedCorner(x1, y0)
        + signedCorner(x0, y0);
}

} // namespace

TEST(CubeLight, EstimateMatchesTheClosedForm)
{
    struct Case
    {
        const char *what;
        int faces;
        Point origin;
        Vector normal;
        double expected;
    };
    const Case cases[] = {
        // Below the bottom face, 1 under its centre: four corner rectangles 0.5 x 0.5.
        {"under the bottom centre", AllFaces, Point(0, 0, -1.5f), Vector(0, 0, 1),
            4 * cornerRectangle(0.5, 0.5, 1.0)},
        {"under the bottom, off centre", AllFaces, Point(0.3f, 0.2f, -1.5f), Vector(0, 0, 1),
            rectangle(-0.8, 0.2, -0.7, 0.3, 1.0)},
        {"only the bottom face", bit(Cube::Bottom), Point(0.3f, 0.2f, -1.5f), Vector(0, 0, 1),
            rectangle(-0.8, 0.2, -0.7, 0.3, 1.0)},
        // Beside the right face at distance 2, normal toward it.
        {"beside the right face", AllFaces, Point(2.5f, 0, 0), Vector(-1, 0, 0),
            4 * cornerRectangle(0.5, 0.5, 2.0)},
        // Inside a closed box of unit radiance every hemisphere receives pi.
        {"inside at the centre", AllFaces, Point(0, 0, 0), Vector(0, 0, 1), Pi},
        {"inside off centre", AllFaces, Point(0.1f, -0.2f, 0.05f), Vector(0, 0, 1), Pi},
        {"inside, tilted normal", AllFaces, Point(0, 0.1f, 0), Vector(0.3f, 0, 1), Pi},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Cube cube(nullptr);
        showFaces(cube, c.faces);
        const double estimate = estimateIrradiance(cube, c.origin, c.normal, 8192, 23u);
        EXPECT_NEAR(estimate, c.expected, 0.03 * c.expected);
    }
}

TEST(CubeLight, SamplesLieOnWeightedFaces)
{
    Cube cube(nullptr);
    VAZevir::UniformRandomGen random(3u, 1.0f, 0.0f);
    std::vector<DirShapeSample> samples(512);
    // From the centre with normal +z: the bottom face has no probe above the plane.
    const Point origin(0, 0, 0);
    ASSERT_EQ(
        cube.sampleDirectional(Ray(origin, Vector(0, 0, 1)), 512, samples.data(), random), 512);
    int onTop = 0;
    for (const DirShapeSample &s : samples) {
        const Point p = Ray(origin, s.direction)(s.distance);
        EXPECT_EQ(s.distance, 1.0f);
        EXPECT_GT(p.z(), -0.5f); // never the bottom face
        const float extent = std::max(std::fabs(p.x()), std::max(std::fabs(p.y()), p.z()));
        EXPECT_FLOAT_EQ(extent, 0.5f); // on the cube
        EXPECT_GT(s.weight, 0.0f);
        onTop += p.z() == 0.5f ? 1 : 0;
    }
    EXPECT_GT(onTop, 0);
}

TEST(CubeLight, NoSamplesWhenNoFaceFacesThePoint)
{
    struct Case
    {
        int faces;
        Point origin;
        Vector normal;
    };
    const Case cases[] = {
        {0, Point(0, 0, 0), Vector(0, 0, 1)},
        // Below the cube, facing down.
        {AllFaces, Point(0, 0, -1.5f), Vector(0, 0, -1)},
    };
    for (const Case &c : cases) {
        Cube cube(nullptr);
        showFaces(cube, c.faces);
        VAZevir::UniformRandomGen random(3u, 1.0f, 0.0f);
        std::vector<DirShapeSample> samples(16);
        EXPECT_EQ(cube.sampleDirectional(Ray(c.origin, c.normal), 16, samples.data(), random), 0);
    }
}

TEST(CubeLight, EmissionRaysLeaveTheEnabledFaces)
{
    const Vector normals[6] = {Vector(0, 0, -1), Vector(0, -1, 0), Vector(1, 0, 0), Vector(0, 1, 0),
        Vector(-1, 0, 0), Vector(0, 0, 1)};
    {
        Cube cube(nullptr);
        VAZevir::UniformRandomGen random(9u, 1.0f, 0.0f);
        std::vector<Ray> rays(600);
        ASSERT_EQ(cube.sample(600, rays.data(), random), 600);
        int perFace[6] = {0, 0, 0, 0, 0, 0};
        for (const Ray &ray : rays) {
            int face = -1;
            for (int f = 0; f < 6; ++f) {
                if (VAZevir::dotProduct(ray.direction, normals[f]) > 0.99f)
                    face = f;
            }
            ASSERT_GE(face, 0);
            ++perFace[face];
            const Vector position(ray.origin.x(), ray.origin.y(), ray.origin.z());
            EXPECT_FLOAT_EQ(VAZevir::dotProduct(position, normals[face]), 0.5f);
            for (int i = 0; i < 3; ++i)
                EXPECT_LE(std::fabs(ray.origin[i]), 0.5f);
        }
        for (int count : perFace)
            EXPECT_NEAR(count, 100, 40);
    }
    {
        // Only the top: 4 x 3000 attempts, each a top draw with probability 1/6: about 2000
        // rays (standard deviation about 41).
        Cube cube(nullptr);
        showFaces(cube, bit(Cube::Top));
        VAZevir::UniformRandomGen random(9u, 1.0f, 0.0f);
        std::vector<Ray> rays(3000);
        const int written = cube.sample(3000, rays.data(), random);
        EXPECT_GT(written, 1850);
        EXPECT_LT(written, 2150);
        for (int i = 0; i < written; ++i) {
            expectVector(rays[static_cast<size_t>(i)].direction, normals[Cube::Top]);
            EXPECT_EQ(rays[static_cast<size_t>(i)].origin.z(), 0.5f);
        }
    }
    {
        Cube cube(nullptr);
        showFaces(cube, 0);
        VAZevir::UniformRandomGen random(9u, 1.0f, 0.0f);
        std::vector<Ray> rays(10);
        EXPECT_EQ(cube.sample(10, rays.data(), random), 0);
    }
}
