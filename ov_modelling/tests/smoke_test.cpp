// The smoke and fog volume: its default ground fog, the presets and their boxes, the display mesh
// and its hits, and the transmittance of each medium along a segment.

#include "proceduraltestsupport.h"

#include "lton_smoke.h"

#include "meshdata.h"
#include "tracerecords.h"

#include "ltu_boundingbox.h"
#include "ltu_color.h"
#include "ltu_params.h"
#include "ltu_random.h"

#include <cmath>

using ProceduralTest::ProceduralNodes;
using VAZevir::Point;
using VAZevir::Ray;
using VAZevir::Vector;

namespace {

using SmokeVolume = ProceduralNodes;

// A generator that always gives the same value and counts its draws.
class FixedRandom : public VAZevir::UniformRandomGen
{
public:
    explicit FixedRandom(float value)
        : VAZevir::UniformRandomGen(1, 1.0f, 0.0f)
        , value(value)
    { }
    float get() override
    {
        ++draws;
        return value;
    }

    float value;
    int draws = 0;
};

void setPreset(LTOVNodes::NodeSmoke &node, int preset)
{
    node.paramContainer()->setListParam(QStringLiteral("preset"), preset);
}

void expectGrey(const VAZevir::Color &c, float expected)
{
    EXPECT_NEAR(c.r, expected, 1e-5f);
    EXPECT_EQ(c.r, c.g);
    EXPECT_EQ(c.r, c.b);
    EXPECT_EQ(c.a, 1.0f);
}

LTTracer::MeshData meshOf(const LTOVNodes::NodeSmoke &node)
{
    LTTracer::MeshData data;
    data.meshPtr() = node.mesh();
    return data;
}

} // namespace

TEST_F(SmokeVolume, ANewNodeIsAWhiteGroundFogWithoutDisplayMesh)
{
    LTOVNodes::NodeSmoke node(1);
    EXPECT_EQ(node.paramContainer()->getListParam(QStringLiteral("preset"))->id, 2);
    EXPECT_EQ(node.getFloatParam(QStringLiteral("density")), 30.0f);
    const VAZevir::Color colour = node.paramContainer()->getColorParam(QStringLiteral("color"));
    EXPECT_EQ(colour.r, 1.0f);
    EXPECT_EQ(colour.g, 1.0f);
    EXPECT_EQ(colour.b, 1.0f);
    VAZevir::BoundingBox box;
    node.calcBox(box, nullptr);
    const float corners[2][3] = {{-1000.0f, -1000.0f, 0.0f}, {1000.0f, 1000.0f, 2.0f}};
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(box.min[axis], corners[0][axis]) << axis;
        EXPECT_EQ(box.max[axis], corners[1][axis]) << axis;
    }
    EXPECT_EQ(meshOf(node).numVerts(), 0);
    EXPECT_EQ(node.volumeScatterer(), static_cast<const LTTracer::VolumeScatterer *>(&node));
    EXPECT_EQ(node.shape(), static_cast<LTTracer::BaseShape *>(&node));
    EXPECT_EQ(node.surfaceArea(nullptr), 0.0f);

    // A reset of the colour gives white again.
    node.paramContainer()->setColorParam(
        QStringLiteral("color"), VAZevir::Color(1.0f, 0.0f, 0.0f, 1.0f));
    node.paramContainer()->resetToDefaults(false);
    EXPECT_EQ(node.paramContainer()->getColorParam(QStringLiteral("color")).g, 1.0f);
}

TEST_F(SmokeVolume, APresetOverwritesTheRangesAndARangeEditKeepsThePreset)
{
    LTOVNodes::NodeSmoke node(1);
    node.setFloatParam(QStringLiteral("xRange"), 5.0f, 1);
    setPreset(node, 0);
    EXPECT_EQ(node.getFloatParam(QStringLiteral("xRange"), 1), 1.0f);
    EXPECT_EQ(node.getFloatParam(QStringLiteral("zRange"), 1), 5.0f);
    node.setFloatParam(QStringLiteral("xRange"), 3.0f, 1);
    EXPECT_EQ(node.paramContainer()->getListParam(QStringLiteral("preset"))->id, 0);
    VAZevir::BoundingBox box;
    node.calcBox(box, nullptr);
    EXPECT_EQ(box.max.x(), 3.0f);

    // An extent below 0.001 (the maximum below the minimum too) gives the empty box.
    for (const float top : {0.0f, 0.0005f, -1.0f}) {
        node.setFloatParam(QStringLiteral("zRange"), top, 1);
        node.calcBox(box, nullptr);
        EXPECT_EQ(box.span(0), 0.0f) << top;
        EXPECT_EQ(box.span(2), 0.0f) << top;
        EXPECT_EQ(meshOf(node).numVerts(), 0) << top;
    }
}

TEST_F(SmokeVolume, TheSmokeShowsFourStackedBlobsThatItsHitsFind)
{
    LTOVNodes::NodeSmoke node(1);
    setPreset(node, 0); // -1..1, -1..1, 0..5: m = 2
    LTTracer::MeshData mesh = meshOf(node);
    ASSERT_GT(mesh.numVerts(), 0);
    ASSERT_EQ(mesh.numVerts() % 4, 0);
    const int perBlob = mesh.numVerts() / 4;
    // Blob k: diameter 0.1 (k + 1) m, centred in its slice of the height: 0.25, 1.0, 2.25, 4.0.
    const float centres[] = {0.25f, 1.0f, 2.25f, 4.0f};
    for (int k = 0; k < 4; ++k) {
        VAZevir::BoundingBox blob;
        blob.reset();
        for (int i = 0; i < perBlob; ++i)
            blob += mesh.vertex(k * perBlob + i);
        const float diameter = 0.2f * float(k + 1);
        SCOPED_TRACE(k);
        // Across, the sphere's tessellation has no vertex on the axis: within a hundredth.
        EXPECT_NEAR(blob.span(0), diameter, 0.01f * diameter);
        EXPECT_NEAR(blob.span(2), diameter, 1e-4f);
        EXPECT_NEAR((blob.min.z() + blob.max.z()) / 2.0f, centres[k], 1e-4f);
        EXPECT_NEAR(blob.min.x() + blob.max.x(), 0.0f, 1e-4f);
    }

    // A ray up the centre line meets the lowest blob's bottom; one across the top blob its side.
    LTTracer::HitRecord record;
    record.distance = 1000.0f;
    ASSERT_EQ(node.hit(Ray(Point(0.0f, 0.0f, -1.0f), Vector(0.0f, 0.0f, 1.0f)), record, -1), 1);
    EXPECT_NEAR(record.distance, 1.15f, 0.02f);
    record.distance = 1000.0f;
    ASSERT_EQ(node.hit(Ray(Point(-5.0f, 0.0f, 4.0f), Vector(1.0f, 0.0f, 0.0f)), record, -1), 1);
    EXPECT_NEAR(record.distance, 4.6f, 0.02f);
    EXPECT_EQ(node.refineHit(LTTracer::SolidRay(), record), 0);

    // The fogs show nothing and are never hit.
    for (const int preset : {1, 2}) {
        setPreset(node, preset);
        EXPECT_EQ(meshOf(node).numVerts(), 0);
        record.distance = 1000.0f;
        EXPECT_EQ(node.hit(Ray(Point(0.0f, 0.0f, -1.0f), Vector(0.0f, 0.0f, 1.0f)), record, -1), 0);
    }
}

TEST_F(SmokeVolume, TheUniformFogIsInClosedFormWithoutDrawing)
{
    LTOVNodes::NodeSmoke node(1);
    setPreset(node, 1);
    for (const float step : {0.5f, 0.003f}) {
        FixedRandom random(0.5f);
        VAZevir::Color colour(0.0f, 0.0f, 0.0f, 0.0f);
        const VAZevir::Color t = node.absorptionAlongSegment(
            Ray(Point(0.0f, 0.0f, 1.0f), Vector(1.0f, 0.0f, 0.0f)), 0.0f, 10.0f, random, step,
            &colour);
        expectGrey(t, std::exp(-1.8f));
        EXPECT_EQ(random.draws, 0);
        EXPECT_EQ(colour.r, 1.0f);
    }
}

TEST_F(SmokeVolume, TheGroundFogThinsFromFloorToTop)
{
    LTOVNodes::NodeSmoke node(1);
    node.setFloatParam(QStringLiteral("flucIntensity"), 0.0f);
    struct Case
    {
        const char *name;
        Ray ray;
        float t1;
        float step;
        float expected;
        int draws;
    };
    // Vertical through the box (length 2), generator at 0.5:
    // step 0.01 asks for 200 samples, capped at 20: z = 0.05, 0.15, ... 1.95 and densities
    // (2 - z)^2, whose sum is 0.0025 (1 + 9 + ... + 39^2) = 0.0025 * 10660 = 26.65, so
    // S = 26.65 * 2 / 20 = 2.665; step 5 takes one sample at z = 1: S = 1 * 2 / 1 = 2.
    const Case cases[] = {
        {"floor", Ray(Point(0.0f, 0.0f, 0.0f), Vector(1.0f, 0.0f, 0.0f)), 1.0f, 0.01f,
            std::exp(-4.0f * 30.0f * 0.003f), 1},
        {"top", Ray(Point(0.0f, 0.0f, 2.0f), Vector(1.0f, 0.0f, 0.0f)), 1.0f, 0.01f, 1.0f, 1},
        {"vertical, fine", Ray(Point(0.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f)), 2.0f, 0.01f,
            std::exp(-2.665f * 30.0f * 0.003f), 1},
        {"vertical, coarse", Ray(Point(0.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f)), 2.0f, 5.0f,
            std::exp(-2.0f * 30.0f * 0.003f), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FixedRandom random(0.5f);
        expectGrey(node.absorptionAlongSegment(c.ray, 0.0f, c.t1, random, c.step, nullptr),
            c.expected);
        EXPECT_EQ(random.draws, c.draws);
    }

    // A density of 0.0001 and an empty segment let everything through without drawing.
    FixedRandom random(0.5f);
    const Ray floor(Point(0.0f, 0.0f, 0.0f), Vector(1.0f, 0.0f, 0.0f));
    expectGrey(node.absorptionAlongSegment(floor, 0.5f, 0.5f, random, 0.01f, nullptr), 1.0f);
    node.setFloatParam(QStringLiteral("density"), 0.0001f);
    expectGrey(node.absorptionAlongSegment(floor, 0.0f, 1.0f, random, 0.01f, nullptr), 1.0f);
    EXPECT_EQ(random.draws, 0);
}

TEST_F(SmokeVolume, TheSmokeAbsorbsInsideItsPlumeAndTintsNothing)
{
    LTOVNodes::NodeSmoke node(1);
    setPreset(node, 0);
    node.paramContainer()->setColorParam(
        QStringLiteral("color"), VAZevir::Color(0.2f, 0.4f, 0.6f, 1.0f));
    FixedRandom random(0.5f);
    VAZevir::Color colour;
    // Up the plume's axis: something is absorbed, alike in every channel.
    const VAZevir::Color axis = node.absorptionAlongSegment(
        Ray(Point(0.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f)), 0.0f, 5.0f, random, 0.1f, &colour);
    EXPECT_LT(axis.r, 1.0f);
    EXPECT_GT(axis.r, 0.0f);
    expectGrey(axis, axis.r);
    EXPECT_EQ(colour.g, 0.4f);
    EXPECT_EQ(random.draws, 1);
    // Along the box's edge, outside the plume: nothing.
    expectGrey(node.absorptionAlongSegment(Ray(Point(0.99f, 0.99f, 0.0f), Vector(0.0f, 0.0f, 1.0f)),
                   0.0f, 5.0f, random, 0.1f, nullptr),
        1.0f);
}
