// The perforated cube: the closed quad mesh cut from the hole lists, hits and shading through its
// triangle-mesh shape, boxes, areas, parameters and its place beside the cube in one container.

#include "perforatedcube.h"

#include "cube.h"
#include "shapetestutil.h"
#include "tracerecords.h"
#include "tracertestutil.h"

#include "ltu_boundingbox.h"
#include "ltu_params.h"
#include "ltu_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

using namespace LTTracer;
using ShapeTest::edgeUse;
using TracerTest::expectPoint;
using VAZevir::BoundingBox;
using VAZevir::Point;
using VAZevir::Ray;
using VAZevir::Vector;

namespace {

// A hole in half-edge units: minimum x, minimum z, maximum x, maximum z.
struct HoleValues
{
    float values[4];
};

void setHoles(PerforatedCube &cube, int number, std::initializer_list<HoleValues> holes)
{
    int i = 0;
    for (const HoleValues &hole : holes) {
        const QString name = QStringLiteral("hole") + QString::number(i);
        cube.setFloatGroupParam(name, hole.values);
        for (int k = 0; k < 4; ++k)
            ASSERT_EQ(cube.getFloatParam(name, k), hole.values[k]);
        ++i;
    }
    cube.setIntParam(QStringLiteral("holesNumber"), number);
    ASSERT_EQ(cube.getIntParam(QStringLiteral("holesNumber")), number);
}

// The enclosed volume by the divergence theorem over the quads' halves (c0, c1, c2), (c0, c2,
// c3): positive when every face winds outward.
double signedVolume(const Facetry::Mesh &mesh)
{
    double volume = 0.0;
    auto tetra = [](const Facetry::Vec3 &a, const Facetry::Vec3 &b, const Facetry::Vec3 &c) {
        return (double(a[0]) * (double(b[1]) * c[2] - double(b[2]) * c[1])
                   - double(a[1]) * (double(b[0]) * c[2] - double(b[2]) * c[0])
                   + double(a[2]) * (double(b[0]) * c[1] - double(b[1]) * c[0]))
            / 6.0;
    };
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh.face(f);
        for (int k = 1; k + 1 < face.vertexCount(); ++k)
            volume += tetra(
                mesh.vertex(face.v(0)), mesh.vertex(face.v(k)), mesh.vertex(face.v(k + 1)));
    }
    return volume;
}

bool hitsAlongY(const PerforatedCube &cube, float x, float z)
{
    HitRecord record;
    return cube.hit(Ray(Point(x, -2, z), Vector(0, 1, 0)), record, -1) != 0;
}

} // namespace

TEST(PerforatedCubeMesh, HolesCutClosedMeshes)
{
    struct Case
    {
        const char *what;
        int number;
        std::initializer_list<HoleValues> holes;
        int vertices;
        int faces;
        // The solid's volume: 1 less the holes' cross-sections (they run the whole unit length).
        double volume;
        // V - E + F: 2 for a solid without a tunnel, 0 for one tunnel.
        int euler;
    };
    const Case cases[] = {
        {"no holes", 0, {}, 8, 6, 1.0, 2},
        // Cuts -0.5, -0.25, 0.25, 0.5 on both axes: 3 x 3 cells per side less the centre (16
        // quads), 4 outer walls of 3 quads, 4 tunnel walls of 1; 16 grid vertices per side.
        {"centre tunnel", 1, {{{-0.5f, -0.5f, 0.5f, 0.5f}}}, 32, 32, 1.0 - 0.25, 0},
        // x cuts -0.5 (twice, one thinned away), 0, 0.5; z cuts -0.5, -0.25, 0.25, 0.5: 2 x 3
        // cells less one on the left edge, 5 per side; the outline has 10 - 1 + 3 = 12 edges.
        {"slot into the side", 1, {{{-1.0f, -0.5f, 0.0f, 0.5f}}}, 24, 22, 1.0 - 0.25, 2},
        // Cube units [-0.3, 0.1] and [-0.1, 0.3] on both axes: 5 x 5 cells, the union takes 7
        // (area 7 x 0.04); the 2 grid vertices inside the union go; the outline has
        // 7 x 4 - 2 x 8 adjacent pairs = 12 edges and the outside 20.
        {"overlapping holes", 2, {{{-0.6f, -0.6f, 0.2f, 0.2f}}, {{-0.2f, -0.2f, 0.6f, 0.6f}}}, 68,
            68, 1.0 - 0.28, 0},
        // Two separate tunnels: cuts -0.5, -0.3, -0.1, 0.1, 0.3, 0.5 in x, -0.5, -0.1, 0.1, 0.5 in
        // z: 5 x 3 cells less 2 per side (26), outside walls 16, tunnel walls 2 x 4.
        {"two tunnels", 2, {{{-0.6f, -0.2f, -0.2f, 0.2f}}, {{0.2f, -0.2f, 0.6f, 0.2f}}}, 48, 50,
            1.0 - 2 * 0.04, -2},
        {"whole square", 1, {{{-1.0f, -1.0f, 1.0f, 1.0f}}}, 0, 0, 0.0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PerforatedCube cube(nullptr);
        setHoles(cube, c.number, c.holes);
        const Facetry::SharedPointer<Facetry::Mesh> mesh = cube.mesh();
        EXPECT_EQ(mesh->vertexCount(), c.vertices);
        EXPECT_EQ(mesh->faceCount(), c.faces);
        const std::map<std::pair<int, int>, int> uses = edgeUse(*mesh);
        for (const auto &use : uses)
            EXPECT_EQ(use.second, 2) << use.first.first << "-" << use.first.second;
        for (int f = 0; f < mesh->faceCount(); ++f)
            EXPECT_EQ(mesh->face(f).vertexCount(), 4);
        EXPECT_EQ(mesh->vertexCount() - static_cast<int>(uses.size()) + mesh->faceCount(), c.euler);
        EXPECT_NEAR(signedVolume(*mesh), c.volume, 1e-5);
    }
}

// Holes that are empty in x or z, narrower than 0.0001, or at or beyond the number of holes leave
// the plain cube.
TEST(PerforatedCubeMesh, DegenerateHolesChangeNothing)
{
    struct Case
    {
        const char *what;
        int number;
        std::initializer_list<HoleValues> holes;
    };
    const Case cases[] = {
        {"no width", 1, {{{0.2f, -0.5f, 0.2f, 0.5f}}}},
        {"no depth", 1, {{{-0.5f, 0.3f, 0.5f, 0.3f}}}},
        {"minimum above maximum", 1, {{{0.5f, -0.5f, -0.5f, 0.5f}}}},
        {"narrower than the tolerance", 1, {{{0.1f, -0.5f, 0.10005f, 0.5f}}}},
        {"beyond the number", 1, {{{0.0f, 0.0f, 0.0f, 0.0f}}, {{-0.5f, -0.5f, 0.5f, 0.5f}}}},
        {"number zero", 0, {{{-0.5f, -0.5f, 0.5f, 0.5f}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PerforatedCube cube(nullptr);
        setHoles(cube, c.number, c.holes);
        const Facetry::SharedPointer<Facetry::Mesh> mesh = cube.mesh();
        EXPECT_EQ(mesh->vertexCount(), 8);
        EXPECT_EQ(mesh->faceCount(), 6);
        EXPECT_NEAR(signedVolume(*mesh), 1.0, 1e-6);
        EXPECT_TRUE(hitsAlongY(cube, 0.0f, 0.0f));
    }
}

// A hole edge within 0.0001 above the cube's own -0.5 replaces it: that face of the cube moves to
// the hole edge, while the box stays the unit cube.
TEST(PerforatedCubeMesh, CloseCutsMergeIntoTheLargerValue)
{
    PerforatedCube cube(nullptr);
    // Cube units: x from -0.49996 to 0.25, z from -0.25 to 0.25.
    setHoles(cube, 1, {{{-0.99992f, -0.5f, 0.5f, 0.5f}}});
    const Facetry::SharedPointer<Facetry::Mesh> mesh = cube.mesh();
    float minimumX = 1.0f;
    for (int v = 0; v < mesh->vertexCount(); ++v)
        minimumX = std::min(minimumX, mesh->vertex(v)[0]);
    EXPECT_FLOAT_EQ(minimumX, -0.99992f * 0.5f);
    BoundingBox box;
    cube.calcBox(box, nullptr);
    expectPoint(box[0], Point(-0.5f, -0.5f, -0.5f), 0.0f);
    // x cuts -0.49996, 0.25, 0.5; z cuts -0.5, -0.25, 0.25, 0.5: 2 x 3 cells, the hole takes the
    // left middle one, which reaches the moved face: a slot as above.
    EXPECT_EQ(mesh->faceCount(), 22);
    for (const auto &use : edgeUse(*mesh))
        EXPECT_EQ(use.second, 2);
}

TEST(PerforatedCubeMesh, PreviewTextureCoordinatesPerFaceAxis)
{
    PerforatedCube cube(nullptr);
    setHoles(cube, 1, {{{-0.5f, -0.5f, 0.5f, 0.5f}}});
    const Facetry::SharedPointer<Facetry::Mesh> mesh = cube.mesh();
    int checked = 0;
    for (int f = 0; f < mesh->faceCount(); ++f) {
        const Facetry::Vec3 n = mesh->faceNormal(f);
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh->face(f);
        for (int k = 0; k < face.vertexCount(); ++k) {
            const int index = face.v(k).idx();
            const Facetry::Vec3 p = mesh->vertex(index);
            const Facetry::Vec3 uv = mesh->vertexTexCoord(index, f);
            float u;
            float v;
            if (std::fabs(n[0]) > 0.1f) {
                u = n[0] > 0 ? 0.5f - p[2] : 0.5f + p[2];
                v = 0.5f + p[1];
            } else if (std::fabs(n[1]) > 0.1f) {
                u = 0.5f + p[0];
                v = n[1] > 0 ? 0.5f - p[2] : 0.5f + p[2];
            } else {
                u = n[2] > 0 ? 0.5f + p[0] : 0.5f - p[0];
                v = 0.5f + p[1];
            }
            EXPECT_FLOAT_EQ(uv[0], u);
            EXPECT_FLOAT_EQ(uv[1], v);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 4 * 32);

    // The tunnel wall at x = -0.25 faces +x, into the tunnel: its corner (-0.25, 0.5, 0.25) has
    // u = 0.5 - 0.25, v = 0.5 + 0.5.
    bool found = false;
    for (int f = 0; f < mesh->faceCount(); ++f) {
        const Facetry::Vec3 n = mesh->faceNormal(f);
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh->face(f);
        for (int k = 0; k < face.vertexCount(); ++k) {
            const Facetry::Vec3 p = mesh->vertex(face.v(k));
            if (n[0] > 0.9f && p[0] == -0.25f && p[1] == 0.5f && p[2] == 0.25f) {
                const Facetry::Vec3 uv = mesh->vertexTexCoord(face.v(k).idx(), f);
                EXPECT_FLOAT_EQ(uv[0], 0.25f);
                EXPECT_FLOAT_EQ(uv[1], 1.0f);
                found = true;
            }
        }
    }
    EXPECT_TRUE(found);
}

TEST(PerforatedCubeHit, TracedThroughTheMesh)
{
    struct Case
    {
        const char *what;
        Ray ray;
        bool hits;
        float t;
        Point point;
        // Box-projected along the dominant axis of the shading normal.
        float u;
        float v;
    };
    const Case cases[] = {
        {"bottom face", Ray(Point(0.3f, -2, 0.1f), Vector(0, 1, 0)), true, 1.5f,
            Point(0.3f, -0.5f, 0.1f), 0.8f, 0.6f},
        {"top of the cube", Ray(Point(0.1f, 0.2f, 2), Vector(0, 0, -1)), true, 1.5f,
            Point(0.1f, 0.2f, 0.5f), 0.6f, 0.7f},
        {"right side", Ray(Point(2, 0.1f, 0.2f), Vector(-1, 0, 0)), true, 1.5f,
            Point(0.5f, 0.1f, 0.2f), 0.6f, 0.7f},
        // Through the tunnel along y: nothing.
        {"through the tunnel", Ray(Point(0.1f, -2, -0.1f), Vector(0, 1, 0)), false, 0, Point(), 0,
            0},
        // From inside the tunnel onto its wall at x = -0.25 (facing +x): u = y + 0.5,
        // v = z + 0.5, where the preview has 0.5 - z and 0.5 + y.
        {"tunnel wall", Ray(Point(0, 0, 0.1f), Vector(-1, 0, 0)), true, 0.25f,
            Point(-0.25f, 0, 0.1f), 0.5f, 0.6f},
        {"tunnel ceiling", Ray(Point(0.1f, 0.3f, 0), Vector(0, 0, 1)), true, 0.25f,
            Point(0.1f, 0.3f, 0.25f), 0.6f, 0.8f},
    };
    PerforatedCube cube(nullptr);
    setHoles(cube, 1, {{{-0.5f, -0.5f, 0.5f, 0.5f}}});
    cube.mesh();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HitRecord record;
        ASSERT_EQ(cube.hit(c.ray, record, -1) != 0, c.hits);
        if (!c.hits)
            continue;
        EXPECT_NEAR(record.distance, c.t, 1e-5f);
        expectPoint(record.point, c.point, 1e-5f);
        ASSERT_GE(record.face, 0);
        SolidRay solid;
        solid.origin = c.ray.origin;
        solid.direction = c.ray.direction;
        EXPECT_EQ(cube.refineHit(solid, record), 0);
        EXPECT_NEAR(record.u, c.u, 1e-5f);
        EXPECT_NEAR(record.v, c.v, 1e-5f);
        const Vector n = VAZevir::crossProduct(record.tangents[0], record.tangents[1]);
        EXPECT_LT(VAZevir::dotProduct(n, c.ray.direction), 0.0f);
        // The part index names the face hit: that face alone gives the same hit.
        HitRecord single;
        EXPECT_EQ(cube.hit(c.ray, single, record.face), 1);
        EXPECT_NEAR(single.distance, c.t, 1e-5f);
    }
}

// Between a hole change and the next mesh() the previous mesh answers the hits.
TEST(PerforatedCubeHit, AChangeTakesEffectWithTheNextMesh)
{
    PerforatedCube cube(nullptr);
    const Facetry::SharedPointer<Facetry::Mesh> plain = cube.mesh();
    EXPECT_TRUE(hitsAlongY(cube, 0.0f, 0.0f));
    setHoles(cube, 1, {{{-0.5f, -0.5f, 0.5f, 0.5f}}});
    EXPECT_TRUE(hitsAlongY(cube, 0.0f, 0.0f));
    const Facetry::SharedPointer<Facetry::Mesh> holed = cube.mesh();
    EXPECT_FALSE(hitsAlongY(cube, 0.0f, 0.0f));
    EXPECT_TRUE(hitsAlongY(cube, 0.4f, 0.0f));
    // The rebuild left the mesh handed out before as it was.
    EXPECT_NE(holed.ptr(), plain.ptr());
    EXPECT_EQ(plain->faceCount(), 6);
    // Asking again without a change hands out the same mesh.
    EXPECT_EQ(cube.mesh().ptr(), holed.ptr());
    EXPECT_EQ(cube.previewMesh().ptr(), holed.ptr());
}

TEST(PerforatedCubeBoxAndArea, WholeCubeWhateverTheHoles)
{
    PerforatedCube cube(nullptr);
    setHoles(cube, 1, {{{-1.0f, -1.0f, 1.0f, 1.0f}}});
    cube.mesh();
    BoundingBox box;
    cube.calcBox(box, nullptr);
    expectPoint(box[0], Point(-0.5f, -0.5f, -0.5f), 0.0f);
    expectPoint(box[1], Point(0.5f, 0.5f, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(cube.surfaceArea(nullptr), 6.0f);

    struct Case
    {
        float scale[3];
        float rotationZ;
        float area;
        Point minimum;
        Point maximum;
    };
    const Case cases[] = {
        // No scaling: 6 whatever the turn; turned by 90 degrees about z the box is the same.
        {{1, 1, 1}, 90.0f, 6.0f, Point(-0.5f, -0.5f, -0.5f), Point(0.5f, 0.5f, 0.5f)},
        // Axes (2, 0, 0), (0, 3, 0), (0, 0, 4): 2 (|X x Z| + |X x Y| + |Y x Z|) = 2 (8 + 6 + 12).
        {{2, 3, 4}, 0.0f, 52.0f, Point(-1, -1.5f, -2), Point(1, 1.5f, 2)},
        // The turn by 90 degrees about z swaps the x and y extents, not the area.
        {{2, 3, 4}, 90.0f, 52.0f, Point(-1.5f, -1, -2), Point(1.5f, 1, 2)},
    };
    for (const Case &c : cases) {
        VAZevir::ComposedTransform composed;
        for (int i = 0; i < 3; ++i)
            composed.scale[i] = c.scale[i];
        composed.rotation[2] = c.rotationZ;
        const VAZevir::AffineTransform transform(composed);
        EXPECT_NEAR(cube.surfaceArea(&transform), c.area, 1e-4f);
        cube.calcBox(box, &transform);
        expectPoint(box[0], c.minimum, 1e-5f);
        expectPoint(box[1], c.maximum, 1e-5f);
    }
}

TEST(PerforatedCubeParameters, ListNamesRangesAndFlags)
{
    PerforatedCube cube(nullptr);
    const VAZevir::IParameterContainer *container = cube.paramContainer();
    EXPECT_EQ(container->name(), QStringLiteral("PerforatedCubeParams"));
    ASSERT_EQ(container->paramLists().size(), 1);
    const VAZevir::ParameterList &list = container->paramLists().first();
    EXPECT_EQ(list.name, QStringLiteral("perforated_cube"));
    EXPECT_TRUE(list.active);
    ASSERT_EQ(list.parameters.size(), 7);

    const VAZevir::Parameter *box = list.parameters.at(0);
    EXPECT_EQ(box->name(), QStringLiteral("cubeBox"));
    EXPECT_EQ(box->text(), QStringLiteral("Perforated Cube"));
    EXPECT_EQ(box->type(), VAZevir::ParamGroupBox);
    EXPECT_EQ(box->displayFlags(), 1);

    auto *number = static_cast<VAZevir::NumGroupParameter<int> *>(*list.parameters.at(1));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->name(), QStringLiteral("holesNumber"));
    EXPECT_EQ(number->text(), QStringLiteral("Holes num:"));
    int lo, hi, def;
    number->getRange(&lo, &hi, &def);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 5);
    EXPECT_EQ(def, 0);
    EXPECT_FALSE(number->showAsSlider());
    EXPECT_EQ(number->displayFlags(), 1);

    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        auto *hole = static_cast<VAZevir::NumGroupParameter<float> *>(*list.parameters.at(2 + i));
        ASSERT_NE(hole, nullptr);
        EXPECT_EQ(hole->name(), QStringLiteral("hole") + QString::number(i));
        EXPECT_EQ(hole->text(), QStringLiteral("Hole:"));
        EXPECT_EQ(hole->type(), VAZevir::ParamFloatGroup);
        EXPECT_EQ(container->groupParamSize(hole->name()), 4);
        float flo, fhi, fdef;
        hole->getRange(&flo, &fhi, &fdef);
        EXPECT_FLOAT_EQ(flo, -1.0f);
        EXPECT_FLOAT_EQ(fhi, 1.0f);
        EXPECT_FLOAT_EQ(fdef, 0.0f);
        EXPECT_FALSE(hole->showAsSlider());
        EXPECT_EQ(hole->displayFlags(), 1);
        const float *values = container->getFloatGroupParam(hole->name());
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(values[k], 0.0f);
    }

    // The mesh settings exist but hold nothing.
    const VAZevir::ParameterContainer *settings = cube.meshSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->name(), QStringLiteral("PerforatedCubeMeshParams"));
    EXPECT_TRUE(settings->paramLists().isEmpty());
}

// The cube and the perforated cube list a group box of the same name in one container. Each
// finds its own within its list, neither shape's changes reach the other's mesh, and taking one
// shape out leaves the other's box in place.
TEST(PerforatedCubeParameters, SharesTheContainerWithTheCube)
{
    VAZevir::ParameterContainer host(QStringLiteral("host"), QString());
    Cube plain(&host);
    auto *holed = new PerforatedCube(&host);

    auto inList = [&host](const QString &list, const QString &name) -> VAZevir::Parameter * {
        for (const VAZevir::ParameterList &l : host.paramLists()) {
            if (l.name == list)
                return VAZevir::getParamByName(l.parameters, name);
        }
        return nullptr;
    };
    VAZevir::Parameter *cubeBox = inList(QStringLiteral("cube"), QStringLiteral("cubeBox"));
    VAZevir::Parameter *holedBox
        = inList(QStringLiteral("perforated_cube"), QStringLiteral("cubeBox"));
    ASSERT_NE(cubeBox, nullptr);
    ASSERT_NE(holedBox, nullptr);
    EXPECT_NE(cubeBox, holedBox);
    EXPECT_EQ(cubeBox->text(), QStringLiteral("Cube"));
    EXPECT_EQ(holedBox->text(), QStringLiteral("Perforated Cube"));

    const Facetry::SharedPointer<Facetry::Mesh> holedMesh = holed->mesh();
    const Facetry::SharedPointer<Facetry::Mesh> cubeMesh = plain.mesh();
    ASSERT_EQ(host.setIntParam(QStringLiteral("cubeTopFace"), 0), 1);
    EXPECT_EQ(holed->mesh().ptr(), holedMesh.ptr());
    const float hole[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
    host.setFloatGroupParam(QStringLiteral("hole0"), hole);
    ASSERT_EQ(host.setIntParam(QStringLiteral("holesNumber"), 1), 1);
    EXPECT_EQ(holed->mesh()->faceCount(), 32);

    delete holed;
    EXPECT_EQ(inList(QStringLiteral("perforated_cube"), QStringLiteral("cubeBox")), nullptr);
    EXPECT_EQ(inList(QStringLiteral("cube"), QStringLiteral("cubeBox")), cubeBox);
    EXPECT_EQ(host.getParamByName(QStringLiteral("cubeBox")), cubeBox);
    EXPECT_EQ(host.getParamByName(QStringLiteral("hole0")), nullptr);
    // The cube still answers its own parameters.
    ASSERT_EQ(host.setIntParam(QStringLiteral("cubeTopFace"), 1), 1);
    EXPECT_NE(plain.mesh().ptr(), cubeMesh.ptr());
}
