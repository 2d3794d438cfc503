// Photon shooting: the sizes of a build, the rules a single photon path follows (deposits,
// bounce limit, media, Russian roulette, radiance positions), the emission of a path, when a
// trace builds, reuses or drops the photon map, the ray queries its paths count, and the power
// that paths of point lights and of the environment light carry.

#include "lightdoubles.h"
#include "photondoubles.h"
#include "rendertestscene.h"
#include "scenetestobjects.h"
#include "shadingdoubles.h"

#include "nodecamera.h"
#include "nodepointlight.h"
#include "photoncontext.h"
#include "photonmap.h"
#include "photonshootthread.h"
#include "pinhole.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"
#include "lton_transformpath.h"
#include "lton_visibilityflags.h"

#include "ltu_params.h"
#include "ltu_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

using RenderTest::CountingCamera;
using VAZevir::Color;
using VAZevir::Point;
using VAZevir::Ray;
using VAZevir::Vector;

TEST(PhotonSizing, CapacityBatchAndBatchCountFollowTheImageSizeAlone)
{
    // The batches cut the build's sequence of paths by index, whatever the number of threads.
    struct Case
    {
        int width, height, size;
        int maxPhotons, batch, batches;
    };
    const Case cases[] = {
        // 307200 * 3 / 4 = 230400; 230400 / 128 = 1800; 230400 / (1800 * 2) = 64.
        {640, 480, 3, 230400, 1800, 64},
        // 100 / 4 = 25; 25 / 128 = 0 -> 256; 25 / 512 = 0 -> 1.
        {10, 10, 1, 25, 256, 1},
        // 4 / 4 = 1 -> at least 10.
        {2, 2, 1, 10, 256, 1},
        // 2073600 * 20 / 4 = 10368000 -> at most 500000; 500000 / 128 = 3906; 500000 / 7812 = 64.
        {1920, 1080, 20, 500000, 3906, 64},
        // 76800 * 3 / 4 = 57600; 57600 / 128 = 450; 57600 / 900 = 64.
        {320, 240, 3, 57600, 450, 64},
        // 30720 * 3 / 4 = 23040; 23040 / 128 = 180 -> 256; 23040 / 512 = 45.
        {192, 160, 3, 23040, 256, 45},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " size " << c.size);
        const int maxPhotons = LTTracer::photonMapCapacity(c.width, c.height, c.size);
        EXPECT_EQ(maxPhotons, c.maxPhotons);
        const int batch = LTTracer::photonBatch(maxPhotons);
        EXPECT_EQ(batch, c.batch);
        EXPECT_EQ(LTTracer::photonBatches(maxPhotons, batch), c.batches);
    }
}

TEST(PhotonSizing, SeedsOfNeighbouringPathsDiffer)
{
    // Paths are seeded by their index, and a batch's emission rays by the index of its first
    // path in the other stream: over the first paths of a build no two seeds agree, and their
    // first draws spread over [0, 1) as uniform numbers do.
    std::vector<unsigned> seeds;
    double sum = 0.0;
    const int paths = 4096;
    for (int index = 0; index < paths; ++index) {
        for (unsigned stream = 0; stream < 2; ++stream) {
            seeds.push_back(LTTracer::photonSeed(index, stream));
            VAZevir::UniformRandomGen random(seeds.back(), 1.0f, 0.0f);
            sum += random.get();
        }
    }
    std::sort(seeds.begin(), seeds.end());
    EXPECT_EQ(std::adjacent_find(seeds.begin(), seeds.end()), seeds.end());
    // The mean of 8192 uniform numbers: 0.5, standard deviation 1 / sqrt(12 * 8192) = 0.0032.
    EXPECT_NEAR(sum / (2.0 * paths), 0.5, 0.013);
}

TEST(PhotonSizing, LightsShareTheBatchByPower)
{
    struct Case
    {
        int batch;
        float power, totalPower;
        int paths;
    };
    const Case cases[] = {
        {1800, 1.0f, 4.0f, 450}, // 450 + 0.5
        {1800, 3.0f, 4.0f, 1350}, // 1350 + 0.5
        {256, 1.0f, 1.0f, 256}, // the only light takes the whole batch
        {256, 0.001f, 1.0f, 0}, // 0.256 + 0.5 < 1: the light emits nothing
        {256, 0.002f, 1.0f, 1}, // 0.512 + 0.5
        {256, 1.0f, 0.0f, 0}, // no power at all
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.batch << " " << c.power << "/" << c.totalPower);
        EXPECT_EQ(LTTracer::photonsForLight(c.batch, c.power, c.totalPower), c.paths);
    }
}

namespace {

const unsigned LightFlags = LTOVNodes::DefaultVisibilityFlags | LTOVNodes::EmitsLight;

// Single photon paths followed by hand, outside a trace, in a scene of large squares.
class PhotonPaths : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LTTracer::registerTracerTypes(); }
    PhotonPaths()
    {
        ctx.allocate(64);
        ctx.random.reset(7);
    }
    ~PhotonPaths() override
    {
        ctx.deallocate();
        tracer.setGraph(nullptr);
    }

    // A square of side 2000 in the plane z = height with the material.
    void addPlane(float height, const ShadingTest::Material &material)
    {
        planes.emplace_back(
            new ShadingTest::Quad(Point(0, 0, 0), Vector(1000, 0, 0), Vector(0, 1000, 0)));
        SceneTest::addObject(root, planes.back().get(), 0, 0, height).shapeNode->shading
            = &material;
    }
    void prepare(int reflections)
    {
        tracer.setGraph(&root);
        tracer.updateIntersector();
        tracer.setTraceReflections(reflections);
    }
    // Starts a new path of power white going straight down from (0, 0, 5).
    int shootDown(bool radianceFull = false)
    {
        ctx.power = Color::white();
        ctx.depth = 0;
        ctx.causticPath = true;
        ctx.outside = true;
        return tracer.tracePhoton(Ray(Point(0, 0, 5), Vector(0, 0, -1)), ctx, 1.0f, radianceFull);
    }
    void clearFill()
    {
        for (int i = 0; i < 4; ++i)
            ctx.fill[i] = 0;
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    PhotonTest::ShootingTracer tracer;
    LTTracer::PhotonContext ctx;
    std::vector<std::unique_ptr<ShadingTest::Quad>> planes;
    ShadingTest::Lambert diffuse;
    ShadingTest::Mirror mirror;
};

} // namespace

TEST_F(PhotonPaths, MirrorFirstThenCausticThenIndirect)
{
    // Down onto a mirror at z = 0, back up to a white diffuse ceiling at z = 10: nothing is left
    // on the mirror, the ceiling takes the caustic photon; the ceiling's four diffuse branches
    // (each surviving: albedo 1 gives m = 1) go down to the mirror and up again and leave four
    // indirect photons on the ceiling, which end them. The four share the light the ceiling
    // scatters: a quarter each, the photon's power in all (albedo 1).
    ShadingTest::Material mirrorMaterial;
    mirrorMaterial.add(&mirror, 1.0f);
    ShadingTest::Material ceiling;
    ceiling.add(&diffuse, 1.0f);
    addPlane(0, mirrorMaterial);
    addPlane(10, ceiling);
    prepare(8);

    EXPECT_EQ(shootDown(), 0);
    EXPECT_EQ(ctx.fill[LTTracer::PhotonMap::Direct], 0);
    ASSERT_EQ(ctx.fill[LTTracer::PhotonMap::Caustic], 1);
    const LTTracer::Photon &caustic = ctx.buffers[LTTracer::PhotonMap::Caustic][0];
    EXPECT_NEAR(caustic.position.z(), 10.0f, 1e-4f);
    EXPECT_NEAR(caustic.position.x(), 0.0f, 1e-4f);
    EXPECT_NEAR(caustic.direction.z(), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(caustic.power.r, 1.0f);
    ASSERT_EQ(ctx.fill[LTTracer::PhotonMap::Indirect], 4);
    for (int i = 0; i < 4; ++i) {
        const LTTracer::Photon &photon = ctx.buffers[LTTracer::PhotonMap::Indirect][i];
        EXPECT_NEAR(photon.position.z(), 10.0f, 1e-3f);
        EXPECT_GT(photon.direction.z(), 0.0f);
        EXPECT_NEAR(photon.power.g, 0.25f, 1e-5f);
    }
}

TEST_F(PhotonPaths, BounceLimitEndsThePath)
{
    // A diffuse floor at z = 0 and a diffuse ceiling at z = 10. One bounce allowed: the photon
    // stays where it first lands. Two: the floor's four branches land on the ceiling as indirect
    // photons.
    ShadingTest::Material white;
    white.add(&diffuse, 1.0f);
    addPlane(0, white);
    addPlane(10, white);
    struct Case
    {
        int reflections;
        int direct, indirect, caustic;
    };
    const Case cases[] = {{1, 1, 0, 0}, {2, 1, 4, 0}, {5, 1, 4, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reflections);
        prepare(c.reflections);
        clearFill();
        EXPECT_EQ(shootDown(), 0);
        EXPECT_EQ(ctx.fill[LTTracer::PhotonMap::Direct], c.direct);
        EXPECT_EQ(ctx.fill[LTTracer::PhotonMap::Indirect], c.indirect);
        EXPECT_EQ(ctx.fill[LTTracer::PhotonMap::Caustic], c.caustic);
    }
}

TEST_F(PhotonPaths, MediumTintsTheContinuedPathsOnly)
{
    // The photon travels 5 units through a medium passing (0.5, 1, 1) per unit: the photon left
    // at the floor keeps white, the continued ones carry (0.5^5, 1, 1) = (0.03125, 1, 1), shared
    // by the floor's four branches: (0.0078125, 0.25, 0.25) each.
    ShadingTest::Material white;
    white.add(&diffuse, 1.0f);
    addPlane(0, white);
    addPlane(10, white);
    prepare(2);
    ctx.absorption = Color(0.5f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(shootDown(), 0);
    ASSERT_EQ(ctx.fill[LTTracer::PhotonMap::Direct], 1);
    const LTTracer::Photon &direct = ctx.buffers[LTTracer::PhotonMap::Direct][0];
    EXPECT_FLOAT_EQ(direct.power.r, 1.0f);
    ASSERT_GT(ctx.fill[LTTracer::PhotonMap::Indirect], 0);
    for (int i = 0; i < ctx.fill[LTTracer::PhotonMap::Indirect]; ++i) {
        const LTTracer::Photon &photon = ctx.buffers[LTTracer::PhotonMap::Indirect][i];
        EXPECT_NEAR(photon.power.r, 0.0078125f, 1e-6f);
        EXPECT_NEAR(photon.power.g, 0.25f, 1e-5f);
    }
}

TEST_F(PhotonPaths, RadiancePositionsCarryTheScatterFactorsAndStopWhenFull)
{
    // A floor of diffuse colour (0.5, 0.25, 1): the positions it stages have that reflectance,
    // no transmittance and the normal (0, 0, 1). About one deposit in eight stages one; none is
    // staged once the map's positions are full.
    ShadingTest::Material coloured;
    coloured.surface.diffuseColor = Color(0.5f, 0.25f, 1.0f, 1.0f);
    coloured.add(&diffuse, 1.0f);
    addPlane(0, coloured);
    prepare(1);
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(shootDown(), 0);
    EXPECT_EQ(ctx.fill[LTTracer::PhotonMap::Direct], 40);
    ASSERT_GT(ctx.fill[3], 0);
    EXPECT_LT(ctx.fill[3], 16);
    for (int i = 0; i < ctx.fill[3]; ++i) {
        const LTTracer::RadPhotonPos &position = ctx.radianceBuffer[i];
        EXPECT_FLOAT_EQ(position.reflectance.r, 0.5f);
        EXPECT_FLOAT_EQ(position.reflectance.g, 0.25f);
        EXPECT_FLOAT_EQ(position.reflectance.b, 1.0f);
        EXPECT_FLOAT_EQ(position.transmittance.Y(), 0.0f);
        EXPECT_NEAR(position.normal.z(), 1.0f, 1e-5f);
    }

    clearFill();
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(shootDown(true), 0);
    EXPECT_EQ(ctx.fill[LTTracer::PhotonMap::Direct], 40);
    EXPECT_EQ(ctx.fill[3], 0);
}

TEST_F(PhotonPaths, AFullStagingArrayAbandonsThePath)
{
    // Capacity 64: the 64th deposit fills the direct array and the path reports -1.
    ShadingTest::Material white;
    white.add(&diffuse, 1.0f);
    addPlane(0, white);
    prepare(1);
    for (int i = 0; i < 63; ++i)
        ASSERT_EQ(shootDown(true), 0) << i;
    EXPECT_EQ(shootDown(true), -1);
    EXPECT_EQ(ctx.fill[LTTracer::PhotonMap::Direct], 64);
}

TEST_F(PhotonPaths, BarrenEntryWithTheWholeShareLeavesLaterEntriesFinite)
{
    // The floor's first entry (weight 1) never scatters: its share 1 - p is 0, so the factor
    // for the later entries stays 1 instead of becoming infinite. The Lambert entry of weight
    // 0.5 then has p = 0.5, c = 0.5 and m = 0.5: a surviving branch carries its quarter of
    // c / m = 1 (the four branches share it), so each photon on the ceiling has power exactly
    // 0.25 white.
    ShadingTest::Barren barren(LTTracer::Reflection, LTTracer::Diffuse);
    ShadingTest::Material floor;
    floor.add(&barren, 1.0f);
    floor.add(&diffuse, 0.5f);
    ShadingTest::Material white;
    white.add(&diffuse, 1.0f);
    addPlane(0, floor);
    addPlane(10, white);
    prepare(2);
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(shootDown(true), 0);
    EXPECT_EQ(ctx.fill[LTTracer::PhotonMap::Direct], 16);
    const int indirect = ctx.fill[LTTracer::PhotonMap::Indirect];
    ASSERT_GT(indirect, 0);
    EXPECT_LT(indirect, 64);
    for (int i = 0; i < indirect; ++i) {
        const Color &power = ctx.buffers[LTTracer::PhotonMap::Indirect][i].power;
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(power[c], 0.25f, 1e-5f) << i;
    }
}

TEST_F(PhotonPaths, EmissionIsLookedUpOnTheLightsOwnShape)
{
    // A square light of emission (2, 4, 6): a ray that starts on it finds it again one
    // direction length back and takes its emission times the scale; one starting beside it
    // (x = 0.9 > half 0.5) finds nothing and is black.
    PhotonTest::PhotonEmitter emitter(0.5f);
    SceneTest::Object lamp = SceneTest::addObject(root, &emitter, 0, 0, 4, LightFlags);
    lamp.shapeNode->emission = Color(2.0f, 4.0f, 6.0f, 1.0f);
    prepare(2);
    ASSERT_EQ(tracer.lightCount(), 1);
    struct Case
    {
        Point origin;
        float scale;
        Color power;
    };
    const Case cases[] = {
        {Point(0.1f, 0.2f, 0.0f), 3.0f, Color(6.0f, 12.0f, 18.0f, 1.0f)},
        {Point(-0.4f, 0.4f, 0.0f), 0.5f, Color(1.0f, 2.0f, 3.0f, 1.0f)},
        {Point(0.9f, 0.0f, 0.0f), 3.0f, Color(0.0f, 0.0f, 0.0f, 1.0f)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.origin.x());
        const Ray emission(c.origin, Vector(0, 0, -1));
        ctx.lightPath = tracer.lights().at(0);
        ctx.lightShape = &emitter;
        ctx.emissionRay = &emission;
        ctx.power = Color(-100.0f, 0.0f, 0.0f, 1.0f);
        tracer.calculatePhotonColor(ctx, c.scale);
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(ctx.power[k], c.power[k]) << k;
    }
}

namespace {

// Whole traces with photon maps: two square lights side by side emitting downwards, power 1
// (left) and 3 (right), over an optional diffuse floor.
class PhotonTraces : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LTTracer::registerTracerTypes(); }
    PhotonTraces()
    {
        SceneTest::Object a = SceneTest::addObject(root, &weak, -5, 0, 5, LightFlags);
        a.shapeNode->emission = Color(1.0f, 1.0f, 1.0f, 1.0f);
        weakLamp = a.shapeNode;
        SceneTest::Object b = SceneTest::addObject(root, &strong, 5, 0, 5, LightFlags);
        b.shapeNode->emission = Color(3.0f, 3.0f, 3.0f, 1.0f);
        strongLamp = b.shapeNode;
        white.add(&diffuse, 1.0f);
    }
    ~PhotonTraces() override { tracer.setGraph(nullptr); }

    void addFloor() { SceneTest::addObject(root, &floor, 0, 0, 0).shapeNode->shading = &white; }
    void setInt(const char *name, int value)
    {
        tracer.paramContainer()->setIntParam(QString::fromLatin1(name), value);
    }
    int render(int width, int height, int quality = -1)
    {
        tracer.setGraph(&root);
        CountingCamera camera;
        camera.setUpImage(width, height);
        std::vector<unsigned char> bytes(std::size_t(width * height * 4), 0);
        return tracer.trace(
            bytes.data(), LTTracer::Bgra32, width * 4, LTTracer::RenderQuality(quality), &camera);
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    LTTracer::MCPathTracer tracer;
    PhotonTest::PhotonEmitter weak {0.5f};
    PhotonTest::PhotonEmitter strong {0.5f};
    SceneTest::ObjectNode *weakLamp = nullptr;
    SceneTest::ObjectNode *strongLamp = nullptr;
    ShadingTest::Quad floor {Point(0, 0, 0), Vector(100, 0, 0), Vector(0, 100, 0)};
    ShadingTest::Lambert diffuse;
    ShadingTest::Material white;
};

} // namespace

TEST_F(PhotonTraces, MapSizesAndEmittedPathsFollowImageQualityNotThreads)
{
    // Nothing below the lights, so no array fills up and every emitted path counts. Every batch
    // of 256 paths is shared 1 : 3 by the lights (power 1 and 3 of area 1): 64 + 192 rays. The
    // batches, and so the paths, are the same on one thread and on three.
    struct Case
    {
        int width, height, quality;
        int maxPhotons, paths, weakRays, strongRays;
    };
    const Case cases[] = {
        // Preview (size 1): 768 / 4 = 192; batch 256, 192 / 512 = 0 -> 1 batch.
        {32, 24, 0, 192, 256, 64, 192},
        // High (size 10): 7680 / 4 = 1920; 1920 / 128 = 15 -> 256; 1920 / 512 = 3 batches.
        {32, 24, 3, 1920, 768, 192, 576},
        // Highest (size 20): 15360 / 4 = 3840; batch 256; 3840 / 512 = 7 batches.
        {32, 24, 4, 3840, 1792, 448, 1344},
        // High: 30720 / 4 = 7680; 7680 / 128 = 60 -> 256; 7680 / 512 = 15 batches.
        {64, 48, 3, 7680, 3840, 960, 2880},
        // Fast (size 3): 2304 / 4 = 576; batch 256; 576 / 512 = 1 batch.
        {32, 24, 1, 576, 256, 64, 192},
    };
    for (const Case &c : cases) {
        for (const int threads : {1, 3}) {
            SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " quality "
                                            << c.quality << " threads " << threads);
            // A caller's camera would reuse the map of the previous case: each starts without.
            setInt("enablePhotonMap", 0);
            ASSERT_EQ(render(4, 4), 0);
            ASSERT_EQ(tracer.photonMap(), nullptr);
            setInt("enablePhotonMap", 1);
            setInt("threads", threads);
            weak.emissionAsked = 0;
            strong.emissionAsked = 0;
            ASSERT_EQ(render(c.width, c.height, c.quality), 0);
            const LTTracer::PhotonMap *map = tracer.photonMap();
            ASSERT_NE(map, nullptr);
            EXPECT_TRUE(map->isComplete());
            EXPECT_EQ(map->maxPhotons(), c.maxPhotons);
            EXPECT_EQ(map->numThreads(), threads);
            EXPECT_EQ(map->count(4), c.paths);
            EXPECT_EQ(weak.emissionAsked, c.weakRays);
            EXPECT_EQ(strong.emissionAsked, c.strongRays);
        }
    }
}

TEST_F(PhotonTraces, OneAndEightThreadsRenderTheSamePicture)
{
    // The lights above a white floor with a glass ball and a white ball on it, photon maps with
    // caustics and final gathering: the photon paths are seeded by their index and stored in
    // batch order, and each tile's numbers follow its origin, so 1, 2, 4, 8 and 15 threads give
    // the same map and the same picture, byte for byte.
    addFloor();
    ShadingTest::ShadedSphere glassBall(Point(0, 0, 0), 1.0f);
    ShadingTest::ShadedSphere whiteBall(Point(0, 0, 0), 1.0f);
    ShadingTest::Refractor refractor;
    ShadingTest::Material glass;
    glass.add(&refractor, 1.0f);
    glass.surface.ior = 1.5f;
    SceneTest::addObject(root, &glassBall, -1.5f, 0, 1).shapeNode->shading = &glass;
    SceneTest::addObject(root, &whiteBall, 1.5f, 0, 1).shapeNode->shading = &white;
    setInt("photonMapSize", 20);
    setInt("reflections", 4);
    setInt("samples", 2);
    setInt("photonFinalGather", 1);

    const auto picture = [this](int threads) {
        setInt("threads", threads);
        tracer.setGraph(nullptr);
        tracer.setGraph(&root);
        LTTracer::PinholeCamera camera;
        camera.setUp(
            40, 30, Point(0, -8, 3), Point(0, 0, 0.5f), Vector(0, 0, 1), 50.0f, true, nullptr);
        std::vector<unsigned char> bytes(40 * 30 * 4, 0);
        EXPECT_EQ(tracer.trace(
                      bytes.data(), LTTracer::Bgra32, 40 * 4, LTTracer::RenderQuality(-1), &camera),
            0);
        return bytes;
    };
    const std::vector<unsigned char> one = picture(1);
    const LTTracer::PhotonMap *map = tracer.photonMap();
    ASSERT_NE(map, nullptr);
    ASSERT_GT(map->count(LTTracer::PhotonMap::Caustic), 0);
    ASSERT_GT(map->count(LTTracer::PhotonMap::Radiance), 0);
    int counts[5];
    for (int i = 0; i < 5; ++i)
        counts[i] = map->count(i);
    for (const int threads : {2, 4, 8, 15}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        // A caller's camera reuses a map: each picture starts without one.
        setInt("enablePhotonMap", 0);
        picture(threads);
        setInt("enablePhotonMap", 1);
        const std::vector<unsigned char> many = picture(threads);
        map = tracer.photonMap();
        ASSERT_NE(map, nullptr);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(map->count(i), counts[i]) << i;
        EXPECT_TRUE(many == one);
    }
}

TEST_F(PhotonTraces, ExplicitCameraReusesACompleteMapAndOffDropsIt)
{
    addFloor();
    setInt("threads", 2);
    ASSERT_EQ(render(16, 12), 0);
    const LTTracer::PhotonMap *first = tracer.photonMap();
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->count(LTTracer::PhotonMap::Radiance), 0);
    const int calls = weak.emissionCalls + strong.emissionCalls;

    // A caller's camera renders with the map as it is: nothing is shot.
    ASSERT_EQ(render(16, 12), 0);
    EXPECT_EQ(tracer.photonMap(), first);
    EXPECT_EQ(weak.emissionCalls + strong.emissionCalls, calls);

    setInt("enablePhotonMap", 0);
    ASSERT_EQ(render(16, 12), 0);
    EXPECT_EQ(tracer.photonMap(), nullptr);
}

TEST_F(PhotonTraces, RayQueriesCountEveryPathOfEveryShootingThread)
{
    // Each emitted path asks for its first hit at least once, on the shooting thread that follows
    // it, and the render threads add their camera rays. A caller's camera then renders with the
    // map as it is: the same camera rays, and no path.
    setInt("threads", 3);
    tracer.setGraph(&root);
    std::vector<unsigned char> bytes(32 * 24 * 4, 0);
    CountingCamera camera;
    camera.setUpImage(32, 24);
    ASSERT_EQ(tracer.trace(bytes.data(), LTTracer::Bgra32, 32 * 4, LTTracer::Fast, &camera), 0);
    const LTTracer::PhotonMap *map = tracer.photonMap();
    ASSERT_NE(map, nullptr);
    const std::uint64_t paths = std::uint64_t(map->count(4));
    ASSERT_GT(paths, 0u);
    const std::uint64_t shot = tracer.rayQueriesOfLastTrace();
    EXPECT_GE(shot, paths + std::uint64_t(camera.total.load()));

    camera.setUpImage(32, 24);
    ASSERT_EQ(tracer.trace(bytes.data(), LTTracer::Bgra32, 32 * 4, LTTracer::Fast, &camera), 0);
    ASSERT_EQ(tracer.photonMap(), map);
    const std::uint64_t reused = tracer.rayQueriesOfLastTrace();
    EXPECT_GE(reused, std::uint64_t(camera.total.load()));
    EXPECT_LE(reused + paths, shot);
}

TEST_F(PhotonTraces, AbortedBuildIsDroppedAndTheNextTraceBuildsAnew)
{
    // The first emission request aborts the trace: shooting stops, sorting and the radiance
    // pass are skipped, and the incomplete map must go. The next trace, for a caller's camera
    // too, shoots a new map instead of using the incomplete one.
    addFloor();
    setInt("threads", 3);
    strong.onSample = [this] { tracer.abortTrace(); };
    ASSERT_EQ(render(16, 12), 0);
    EXPECT_GT(strong.emissionCalls, 0);
    EXPECT_EQ(tracer.photonMap(), nullptr);

    strong.onSample = nullptr;
    const int calls = strong.emissionCalls;
    ASSERT_EQ(render(16, 12), 0);
    EXPECT_GT(strong.emissionCalls, calls);
    const LTTracer::PhotonMap *map = tracer.photonMap();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->isComplete());
    EXPECT_GT(map->count(4), 0);
}

TEST_F(PhotonTraces, RemovingTheLastLightDropsTheMap)
{
    addFloor();
    setInt("threads", 2);
    ASSERT_EQ(render(16, 12), 0);
    ASSERT_NE(tracer.photonMap(), nullptr);

    // Both lights go dark: the next trace has an empty light list. Its caller's camera would
    // otherwise reuse the map, whose light is gone.
    weakLamp->emission = Color::black();
    strongLamp->emission = Color::black();
    tracer.setGraph(nullptr);
    ASSERT_EQ(render(16, 12), 0);
    EXPECT_EQ(tracer.lightCount(), 0);
    EXPECT_EQ(tracer.photonMap(), nullptr);

    // A light again: a new map.
    strongLamp->emission = Color(3.0f, 3.0f, 3.0f, 1.0f);
    tracer.setGraph(nullptr);
    ASSERT_EQ(render(16, 12), 0);
    EXPECT_EQ(tracer.lightCount(), 1);
    EXPECT_NE(tracer.photonMap(), nullptr);
}

TEST_F(PhotonTraces, CameraNodeTracesRebuildWhileCallerCamerasReuse)
{
    // Traces through the graph's camera node shoot a new map every time, sized from the node's
    // image (with "photonMapSize" 3: 16 x 12 -> 144 photons, 20 x 15 -> 225); a trace for a
    // caller's camera of another size renders with the map as it is.
    addFloor();
    setInt("threads", 2);
    tracer.setGraph(&root);
    ASSERT_NE(tracer.cameraNode(), nullptr);
    VAZevir::IParameterContainer *cameraParams = tracer.cameraNode()->paramContainer();
    struct Step
    {
        int width, height;
        bool callerCamera;
        bool shoots;
        int maxPhotons;
    };
    const Step steps[] = {
        {16, 12, false, true, 144},
        {16, 12, false, true, 144},
        {40, 30, true, false, 144},
        {20, 15, false, true, 225},
        {16, 12, true, false, 225},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(testing::Message()
            << s.width << "x" << s.height << " caller camera " << s.callerCamera);
        const int calls = strong.emissionCalls;
        if (s.callerCamera) {
            ASSERT_EQ(render(s.width, s.height), 0);
        } else {
            cameraParams->setIntParam(QStringLiteral("pixWidth"), s.width);
            cameraParams->setIntParam(QStringLiteral("pixHeight"), s.height);
            std::vector<unsigned char> bytes(std::size_t(s.width * s.height * 4), 0);
            ASSERT_EQ(tracer.trace(bytes.data(), LTTracer::Bgra32, s.width * 4,
                          LTTracer::RenderQuality(-1), nullptr),
                0);
        }
        EXPECT_EQ(strong.emissionCalls > calls, s.shoots);
        const LTTracer::PhotonMap *map = tracer.photonMap();
        ASSERT_NE(map, nullptr);
        EXPECT_TRUE(map->isComplete());
        EXPECT_EQ(map->maxPhotons(), s.maxPhotons);
    }
}

namespace {

// A path tracer whose environment light the test chooses (the settings' choice is replaced).
class EnvironmentTracer : public LTTracer::MCPathTracer
{
public:
    void useEnvironment(LTTracer::IEnvironmentLight *light) { m_environmentLight = light; }
};

// Renders width x height pixels of root through a caller's camera at the origin looking along
// +y; the trace's result.
int renderScene(LTTracer::MCPathTracer &tracer, LTOVNodes::OVNodeGraph &root, int width, int height)
{
    tracer.setGraph(nullptr);
    tracer.setGraph(&root);
    CountingCamera camera;
    camera.setUpImage(width, height);
    std::vector<unsigned char> bytes(std::size_t(width * height * 4), 0);
    return tracer.trace(
        bytes.data(), LTTracer::Bgra32, width * 4, LTTracer::RenderQuality(-1), &camera);
}

void setInt(LTTracer::MCPathTracer &tracer, const char *name, int value)
{
    tracer.paramContainer()->setIntParam(QString::fromLatin1(name), value);
}

// A white diffuse floor, 4 x 4 at z = 0, alone in the root graph: where the environment's
// photons land.
struct WhiteFloorScene
{
    WhiteFloorScene()
    {
        LTTracer::registerTracerTypes();
        white.add(&diffuse, 1.0f);
        SceneTest::addObject(root, &floor, 0, 0, 0).shapeNode->shading = &white;
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    ShadingTest::Lambert diffuse;
    ShadingTest::Material white;
    ShadingTest::Quad floor {Point(0, 0, 0), Vector(2, 0, 0), Vector(0, 2, 0)};
};

// Photons only, from one thread: "photonMapSize" 20, one bounce, no final gathering, one sample.
void setUpPhotonOnlyTrace(LTTracer::MCPathTracer &tracer)
{
    setInt(tracer, "threads", 1);
    setInt(tracer, "photonMapSize", 20);
    setInt(tracer, "reflections", 1);
    setInt(tracer, "photonFinalGather", 0);
    setInt(tracer, "samples", 1);
}

} // namespace

TEST(PhotonPointLights, PathsCarryTheirShareOfTheLightsFlux)
{
    // A red spot (intensity 3: emitted (10, 0, 0); angle 30, falloff 20) at (0, 0, 5) looks down
    // on a mirror at z = 0 under a white diffuse ceiling at z = 10; a white point light of
    // intensity 2 (emitted (1, 1, 1)) stands at (20, 0, 5). With "reflections" 2 a photon that
    // reaches the ceiling by way of the mirror stays there as a caustic photon with the power it
    // left its light with, and goes no further.
    // Powers: P_spot = Y(10, 0, 0) = 2.126, P_point = 1, total 3.126. 8 x 6 pixels at
    // "photonMapSize" 20 give 240 photons, batch 256 and one batch: the spot emits
    // int(256 * 2.126 / 3.126 + 0.5) = 174 paths, the point light int(81.9 + 0.5) = 82.
    // A path carries its light's colour times the light's emission weight E (its intensity
    // integrated over the sphere) times total / P_L, so that each light's paths together carry
    // its flux, colour * E. The spot: E = 2 pi (1 - cos 30 + (1 - 10^-3) / (50 ln 10)) =
    // 0.896308, power (10 * 0.896308 * 3.126 / 2.126, 0, 0) = (13.17901, 0, 0). The point light:
    // E = 4 pi, power 4 pi * 3.126 = 39.28247 in every channel.
    LTTracer::registerTracerTypes();
    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    ShadingTest::Mirror mirror;
    ShadingTest::Lambert diffuse;
    ShadingTest::Material mirrorMaterial;
    mirrorMaterial.add(&mirror, 1.0f);
    ShadingTest::Material white;
    white.add(&diffuse, 1.0f);
    ShadingTest::Quad floor(Point(0, 0, 0), Vector(1000, 0, 0), Vector(0, 1000, 0));
    ShadingTest::Quad ceiling(Point(0, 0, 0), Vector(1000, 0, 0), Vector(0, 1000, 0));
    SceneTest::addObject(root, &floor, 0, 0, 0).shapeNode->shading = &mirrorMaterial;
    SceneTest::addObject(root, &ceiling, 0, 0, 10).shapeNode->shading = &white;
    LTTracer::NodePointLight *spot = SceneTest::addPointLightNode(root, LightFlags, 0, 0, 5);
    LTTracer::NodePointLight *point = SceneTest::addPointLightNode(root, LightFlags, 20, 0, 5);
    ASSERT_NE(spot, nullptr);
    ASSERT_NE(point, nullptr);
    spot->setListParam(QStringLiteral("lightType"), LTTracer::NodePointLight::Spot);
    spot->setFloatParam(QStringLiteral("angle"), 30.0f);
    spot->setIntParam(QStringLiteral("falloff"), 20);
    spot->setColorParam(QStringLiteral("color"), Color(1.0f, 0.0f, 0.0f, 1.0f));
    point->setFloatParam(QStringLiteral("intensity"), 2.0f);

    LTTracer::MCPathTracer tracer;
    setInt(tracer, "threads", 1);
    setInt(tracer, "photonMapSize", 20);
    setInt(tracer, "reflections", 2);
    setInt(tracer, "photonFinalGather", 0);
    setInt(tracer, "samples", 1);
    ASSERT_EQ(renderScene(tracer, root, 8, 6), 0);
    ASSERT_EQ(tracer.lightCount(), 2);
    const LTTracer::PhotonMap *map = tracer.photonMap();
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->isFull());
    EXPECT_EQ(map->count(4), 174 + 82);

    // The spot's paths all come down within its cut-off, where its weight falls to 0.001: cos =
    // cos 30 - 3 / (2.5 * 20) = 0.8060254, 36.29 degrees. After 5 down and 10 up they land within
    // 15 tan 36.29 = 11.015 of the axis.
    const LTTracer::Photon *caustics = map->photons(LTTracer::PhotonMap::Caustic);
    const int count = map->count(LTTracer::PhotonMap::Caustic);
    ASSERT_NE(caustics, nullptr);
    int fromSpot = 0;
    int fromPoint = 0;
    for (int i = 0; i < count; ++i) {
        const LTTracer::Photon &photon = caustics[i];
        EXPECT_NEAR(photon.position.z(), 10.0f, 1e-3f) << i;
        EXPECT_GT(photon.direction.z(), 0.0f) << i;
        if (photon.power.g == 0.0f) {
            ++fromSpot;
            EXPECT_NEAR(photon.power.r, 13.17901f, 2e-3f) << i;
            EXPECT_EQ(photon.power.b, 0.0f) << i;
            const float radius = std::hypot(photon.position.x(), photon.position.y());
            EXPECT_LT(radius, 11.02f) << i;
        } else {
            ++fromPoint;
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(photon.power[c], 39.28247f, 5e-3f) << i << " " << c;
        }
    }
    // Every spot path ends as one caustic photon; about half of the point light's 82 go down.
    EXPECT_EQ(fromSpot, 174);
    EXPECT_GT(fromPoint, 25);
    EXPECT_LT(fromPoint, 60);
    tracer.setGraph(nullptr);
}

TEST(PhotonEnvironment, RaysCrossTheSceneSphereFromOutside)
{
    // The box (1, 2, 3) .. (3, 4, 5) has the sphere about (2, 3, 4) of radius sqrt 3; a flat box
    // keeps its sphere; an empty one has none.
    VAZevir::Point centre;
    float radius = 0.0f;
    EXPECT_TRUE(LTTracer::sceneSphere(
        VAZevir::BoundingBox(Point(1, 2, 3), Point(3, 4, 5)), centre, radius));
    EXPECT_NEAR(radius, std::sqrt(3.0f), 1e-6f);
    EXPECT_FLOAT_EQ(centre.x(), 2.0f);
    EXPECT_FLOAT_EQ(centre.y(), 3.0f);
    EXPECT_FLOAT_EQ(centre.z(), 4.0f);
    EXPECT_TRUE(LTTracer::sceneSphere(
        VAZevir::BoundingBox(Point(-2, -2, 0), Point(2, 2, 0)), centre, radius));
    EXPECT_NEAR(radius, std::sqrt(8.0f), 1e-6f);
    VAZevir::BoundingBox empty;
    empty.reset();
    EXPECT_FALSE(LTTracer::sceneSphere(empty, centre, radius));

    // A ray starts 2 radius back along the direction and passes the centre at radius * sqrt(u1):
    // u1 picks the distance from the disc's centre, u2 the angle round it.
    const Point sphereCentre(2, 3, 4);
    const float sphereRadius = 1.5f;
    struct Case
    {
        Vector direction;
        float u1, u2;
        float miss;
    };
    const float third = 1.0f / std::sqrt(3.0f);
    const Case cases[] = {
        {Vector(0, 0, -1), 0.0f, 0.3f, 0.0f},
        {Vector(0, 0, -1), 0.25f, 0.0f, 0.75f},
        {Vector(third, third, -third), 0.64f, 0.7f, 1.2f},
        {Vector(0, 1, 0), 0.999f, 0.5f, 1.5f * std::sqrt(0.999f)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction.x() << " " << c.direction.y() << " "
                                        << c.direction.z() << " u " << c.u1 << " " << c.u2);
        const Ray ray
            = LTTracer::environmentPhotonRay(c.direction, sphereCentre, sphereRadius, c.u1, c.u2);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(ray.direction[axis], c.direction[axis], 1e-6f);
        const Vector fromCentre(sphereCentre, ray.origin);
        EXPECT_NEAR(VAZevir::dotProduct(fromCentre, c.direction), -2.0f * sphereRadius, 1e-5f);
        const Vector across = fromCentre + c.direction * (2.0f * sphereRadius);
        EXPECT_NEAR(across.magnitude(), c.miss, 1e-5f);
        EXPECT_GT(fromCentre.magnitude(), sphereRadius);
    }
    // Over many draws the crossing points cover the disc evenly: their mean is its centre and
    // half of them lie within radius / sqrt 2.
    VAZevir::UniformRandomGen random(3, 1.0f, 0.0f);
    const Vector down(0, 0, -1);
    int inner = 0;
    double mean[2] = {0.0, 0.0};
    const int draws = 4000;
    for (int i = 0; i < draws; ++i) {
        const float u1 = random.get();
        const float u2 = random.get();
        const Ray ray = LTTracer::environmentPhotonRay(down, sphereCentre, sphereRadius, u1, u2);
        const float dx = ray.origin.x() - sphereCentre.x();
        const float dy = ray.origin.y() - sphereCentre.y();
        mean[0] += dx;
        mean[1] += dy;
        inner += dx * dx + dy * dy < 0.5f * sphereRadius * sphereRadius ? 1 : 0;
    }
    EXPECT_NEAR(mean[0] / draws, 0.0, 0.05);
    EXPECT_NEAR(mean[1] / draws, 0.0, 0.05);
    EXPECT_NEAR(double(inner) / draws, 0.5, 0.03);
}

TEST(PhotonEnvironment, PhotonsOfTheEnvironmentLightAFloorWithItsIrradiance)
{
    // A white diffuse floor, 4 x 4 at z = 0, alone under a uniform environment of radiance 0.5
    // whose photon rays come evenly from the upper hemisphere (inverse density 2 pi). The floor
    // receives the irradiance pi * 0.5 = 1.5708 everywhere and, being white, sends all of it
    // back: the power of its radiance photons (photon power per area over the emitted paths,
    // times the reflectance) estimates 1.5708. The environment is the only source and takes the
    // whole batch: 160 x 120 pixels at "photonMapSize" 20 give 96000 photons, batch 750 and
    // 96000 / 1500 = 64 batches, 48000 paths. They cross the sphere round the floor's box widened
    // by half its side (8 x 8 x 4, radius 6): about 48000 / (2 pi 36) = 212 land per unit of
    // floor, so each estimate takes its 30 nearest photons.
    WhiteFloorScene scene;
    LTOVNodes::OVNodeGraph &root = scene.root;
    LightTest::ConstantEnvironment environment(Color(0.5f, 0.5f, 0.5f, 1.0f));
    environment.emitsPhotons = true;

    EnvironmentTracer tracer;
    setUpPhotonOnlyTrace(tracer);
    tracer.paramContainer()->setListParam(QStringLiteral("envLightMode"), 1);
    tracer.paramContainer()->setFloatParam(QStringLiteral("lightBright"), 1.0f);
    tracer.useEnvironment(&environment);
    ASSERT_EQ(renderScene(tracer, root, 160, 120), 0);
    ASSERT_EQ(tracer.lightCount(), 0);
    const LTTracer::PhotonMap *map = tracer.photonMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->count(4), 48000);

    // Radiance photons away from the floor's edges, where the search disc would reach beyond
    // the floor.
    const LTTracer::Photon *radiance = map->photons(LTTracer::PhotonMap::Radiance);
    ASSERT_NE(radiance, nullptr);
    double sum = 0.0;
    int inner = 0;
    for (int i = 0; i < map->count(LTTracer::PhotonMap::Radiance); ++i) {
        const LTTracer::Photon &photon = radiance[i];
        // The photons arrived from above: the radiance photons face up.
        EXPECT_GT(photon.direction.z(), 0.99f) << i;
        if (std::fabs(photon.position.x()) > 1.5f || std::fabs(photon.position.y()) > 1.5f)
            continue;
        EXPECT_NEAR(photon.power.g, photon.power.r, 1e-5f) << i;
        sum += photon.power.r;
        ++inner;
    }
    ASSERT_GT(inner, 50);
    EXPECT_NEAR(sum / inner, 1.5708, 0.1 * 1.5708);

    // The environment turned upside down (180 degrees about x) sends its photons up from below:
    // they reach the floor's lower side. (Traces for a caller's camera reuse a map; one without
    // photon maps drops it.)
    const float upsideDown[3] = {180.0f, 0.0f, 0.0f};
    tracer.paramContainer()->setFloatGroupParam(QStringLiteral("envLightRot"), upsideDown);
    setInt(tracer, "enablePhotonMap", 0);
    ASSERT_EQ(renderScene(tracer, root, 160, 120), 0);
    setInt(tracer, "enablePhotonMap", 1);
    ASSERT_EQ(renderScene(tracer, root, 160, 120), 0);
    map = tracer.photonMap();
    ASSERT_NE(map, nullptr);
    ASSERT_GT(map->count(LTTracer::PhotonMap::Radiance), 50);
    radiance = map->photons(LTTracer::PhotonMap::Radiance);
    for (int i = 0; i < map->count(LTTracer::PhotonMap::Radiance); ++i)
        EXPECT_LT(radiance[i].direction.z(), -0.99f) << i;

    // An environment that sends no photon rays leaves the map empty.
    environment.emitsPhotons = false;
    setInt(tracer, "enablePhotonMap", 0);
    ASSERT_EQ(renderScene(tracer, root, 160, 120), 0);
    setInt(tracer, "enablePhotonMap", 1);
    ASSERT_EQ(renderScene(tracer, root, 160, 120), 0);
    map = tracer.photonMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->count(4), 0);
    EXPECT_EQ(map->count(LTTracer::PhotonMap::Radiance), 0);
    tracer.setGraph(nullptr);
}

TEST(PhotonEnvironment, TheProceduralSkySendsPhotons)
{
    // The procedural sky with its default settings, no light: the sky alone takes every path
    // (32 x 24 pixels at "photonMapSize" 20: batch 256, 7 batches), and the floor
    // under it holds radiance photons of finite, positive power.
    WhiteFloorScene scene;
    LTOVNodes::OVNodeGraph &root = scene.root;

    LTTracer::MCPathTracer tracer;
    setUpPhotonOnlyTrace(tracer);
    tracer.paramContainer()->setListParam(QStringLiteral("envLightMode"), 2);
    ASSERT_EQ(renderScene(tracer, root, 32, 24), 0);
    ASSERT_EQ(tracer.lightCount(), 0);
    ASSERT_GT(tracer.environmentPower(), 0.0f);
    const LTTracer::PhotonMap *map = tracer.photonMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->count(4), 7 * 256);
    const int count = map->count(LTTracer::PhotonMap::Radiance);
    ASSERT_GT(count, 10);
    const LTTracer::Photon *radiance = map->photons(LTTracer::PhotonMap::Radiance);
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < 3; ++c) {
            ASSERT_TRUE(std::isfinite(radiance[i].power[c])) << i;
            ASSERT_GE(radiance[i].power[c], 0.0f) << i;
        }
        sum += radiance[i].power.Y();
    }
    EXPECT_GT(sum, 0.0);
    tracer.setGraph(nullptr);
}
