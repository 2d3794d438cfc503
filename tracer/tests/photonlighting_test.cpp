// Photon lighting end to end through trace: the caustic of a glass ball on a diffuse floor,
// final gathering on a ceiling that the light reaches only by way of the floor, and a scene whose
// light sends no photons, which renders as without photon maps.

#include "lightdoubles.h"
#include "photondoubles.h"
#include "rendertestscene.h"
#include "scenetestobjects.h"
#include "shadingdoubles.h"

#include "nodepointlight.h"
#include "photonmap.h"
#include "pinhole.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"
#include "lton_visibilityflags.h"

#include "ltu_params.h"
#include "ltu_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

using VAZevir::Color;
using VAZevir::Point;
using VAZevir::Vector;

namespace {

const unsigned LightFlags = LTOVNodes::DefaultVisibilityFlags | LTOVNodes::EmitsLight;
const int Size = 41;
const int Centre = Size / 2;

class PhotonLighting : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LTTracer::registerTracerTypes(); }
    PhotonLighting()
    {
        white.add(&diffuse, 1.0f);
        setInt("threads", 2);
        setInt("enableAmbLight", 0);
        setInt("photonMapSize", 20);
        setInt("reflections", 4);
        setInt("samples", 4);
        setInt("shadowRays", 4);
    }
    ~PhotonLighting() override { tracer.setGraph(nullptr); }

    void setInt(const char *name, int value)
    {
        tracer.paramContainer()->setIntParam(QString::fromLatin1(name), value);
    }
    // The BGRA bytes of a Size x Size render from eye towards target.
    std::vector<unsigned char> render(const Point &eye, const Point &target)
    {
        tracer.setGraph(nullptr);
        tracer.setGraph(&root);
        LTTracer::PinholeCamera camera;
        camera.setUp(Size, Size, eye, target, Vector(0, 0, 1), 40.0f, true, nullptr);
        std::vector<unsigned char> bytes(std::size_t(Size * Size * 4), 0);
        EXPECT_EQ(tracer.trace(bytes.data(), LTTracer::Bgra32, Size * 4,
                      LTTracer::RenderQuality(-1), &camera),
            0);
        return bytes;
    }
    // The red, green and blue bytes of the centre pixel of a Size x Size render from eye
    // towards target, summed.
    int centreBrightness(const Point &eye, const Point &target)
    {
        const std::vector<unsigned char> bytes = render(eye, target);
        const unsigned char *pixel = bytes.data() + std::size_t((Centre * Size + Centre) * 4);
        return pixel[0] + pixel[1] + pixel[2];
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    LTTracer::MCPathTracer tracer;
    ShadingTest::Lambert diffuse;
    ShadingTest::Refractor refractor;
    ShadingTest::Material white;
};

} // namespace

TEST_F(PhotonLighting, GlassBallFocusesACausticIntoItsShadow)
{
    // A square light (half side 0.25, emission 400) at height 5 shines down on a white floor
    // at z = 0 past a glass ball (radius 1, index 1.5) centred at height 2.5. The ball's shadow
    // on the floor reaches about 5 * tan(asin(1 / 2.5)) = 2.2 from the axis, so no direct light
    // reaches the floor under the ball; the ball focuses the light it bends (focal length
    // 1.5 from its centre, image of the light 3.75 below the centre) into a spot of radius
    // about 0.3 there. Seen from the side under the ball, the floor's centre is bright only
    // through caustic photons: with photon maps, when the floor receives caustic light.
    PhotonTest::PhotonEmitter emitter(0.25f);
    SceneTest::Object lamp = SceneTest::addObject(root, &emitter, 0, 0, 5, LightFlags);
    lamp.shapeNode->emission = Color(400.0f, 400.0f, 400.0f, 1.0f);
    ShadingTest::ShadedSphere ball(Point(0, 0, 0), 1.0f);
    ShadingTest::Material glass;
    glass.add(&refractor, 1.0f);
    glass.surface.ior = 1.5f;
    SceneTest::addObject(root, &ball, 0, 0, 2.5f).shapeNode->shading = &glass;
    ShadingTest::Quad floor(Point(0, 0, 0), Vector(20, 0, 0), Vector(0, 20, 0));
    SceneTest::Object floorObject = SceneTest::addObject(root, &floor, 0, 0, 0);
    floorObject.shapeNode->shading = &white;
    setInt("photonFinalGather", 0);

    struct Case
    {
        const char *name;
        bool photonMaps;
        bool receivesCaustics;
        bool bright;
    };
    const Case cases[] = {
        {"photon maps on", true, true, true},
        {"photon maps off", false, true, false},
        {"floor without caustic light", true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setInt("enablePhotonMap", c.photonMaps ? 1 : 0);
        unsigned flags = LTOVNodes::DefaultVisibilityFlags;
        if (!c.receivesCaustics)
            flags &= ~unsigned(LTOVNodes::ReceivesCausticLight);
        floorObject.graph->setVisibilityFlags(QFlags<LTOVNodes::VisibilityFlags>(flags), false);
        const int brightness = centreBrightness(Point(0, -10, 1), Point(0, 0, 0));
        if (c.photonMaps) {
            ASSERT_NE(tracer.photonMap(), nullptr);
            EXPECT_GT(tracer.photonMap()->count(LTTracer::PhotonMap::Caustic), 50);
        } else {
            EXPECT_EQ(tracer.photonMap(), nullptr);
        }
        if (c.bright)
            EXPECT_GT(brightness, 150);
        else
            EXPECT_EQ(brightness, 0);
    }
}

TEST_F(PhotonLighting, FinalGatheringLightsASurfaceLitOnlyIndirectly)
{
    // A square light (half side 0.25, emission 1000) at height 5 shines down on a white floor;
    // an opaque white shade of half side 1 just above it (z = 5.2) hides it from a white ceiling
    // at z = 8 (every ceiling point within 3 * 1 / 0.2 = 15 of the axis). The ceiling receives
    // no direct light, and no caustic (every path reaches it after a diffuse bounce): only final
    // gathering, whose rays find the radiance photons of the lit floor, brightens it.
    PhotonTest::PhotonEmitter emitter(0.25f);
    SceneTest::Object lamp = SceneTest::addObject(root, &emitter, 0, 0, 5, LightFlags);
    lamp.shapeNode->emission = Color(1000.0f, 1000.0f, 1000.0f, 1.0f);
    ShadingTest::Quad shade(Point(0, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0));
    SceneTest::addObject(root, &shade, 0, 0, 5.2f).shapeNode->shading = &white;
    ShadingTest::Quad floor(Point(0, 0, 0), Vector(10, 0, 0), Vector(0, 10, 0));
    SceneTest::addObject(root, &floor, 0, 0, 0).shapeNode->shading = &white;
    ShadingTest::Quad ceiling(Point(0, 0, 0), Vector(10, 0, 0), Vector(0, 10, 0));
    SceneTest::Object ceilingObject = SceneTest::addObject(root, &ceiling, 0, 0, 8);
    ceilingObject.shapeNode->shading = &white;

    struct Case
    {
        const char *name;
        bool finalGather;
        bool receivesIndirect;
        bool bright;
    };
    const Case cases[] = {
        {"final gathering on", true, true, true},
        {"final gathering off", false, true, false},
        {"ceiling without indirect light", true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setInt("photonFinalGather", c.finalGather ? 1 : 0);
        unsigned flags = LTOVNodes::DefaultVisibilityFlags;
        if (!c.receivesIndirect)
            flags &= ~unsigned(LTOVNodes::ReceivesIndirectLight);
        ceilingObject.graph->setVisibilityFlags(QFlags<LTOVNodes::VisibilityFlags>(flags), false);
        // From below and beside the shade, looking up at the ceiling above the light.
        const int brightness = centreBrightness(Point(0, -6, 3), Point(0, 0, 8));
        ASSERT_NE(tracer.photonMap(), nullptr);
        EXPECT_GT(tracer.photonMap()->count(LTTracer::PhotonMap::Radiance), 0);
        if (c.bright)
            EXPECT_GT(brightness, 30);
        else
            EXPECT_EQ(brightness, 0);
    }
}

namespace {

// A Lambert reflector that records how many directions each sample call asked for.
class RecordingLambert : public ShadingTest::Lambert
{
public:
    explicit RecordingLambert(int spreadKind)
        : ShadingTest::Lambert(spreadKind)
    { }

    int sample(const LTTracer::LocalScatterProps &props, const Vector &wo, int count,
        LTTracer::ScatterDirSample *samples, VAZevir::UniformRandomGen &gen) const override
    {
        asked.push_back(count);
        return ShadingTest::Lambert::sample(props, wo, count, samples, gen);
    }
    mutable std::vector<int> asked;
};

} // namespace

TEST_F(PhotonLighting, GatherRaysFollowTheEntryWeightInChunksOf64)
{
    // After a trace that built a map, one hit of a flat surface at the origin is lit by hand with
    // a single diffuse entry: "photonFinalGatherRays" x the weight clamped to 0.15 .. 1 rays, at
    // least one, asked for at most 64 at a time; entries below 0.001 gather nothing.
    PhotonTest::PhotonEmitter emitter(0.25f);
    SceneTest::Object lamp = SceneTest::addObject(root, &emitter, 0, 0, 5, LightFlags);
    lamp.shapeNode->emission = Color(100.0f, 100.0f, 100.0f, 1.0f);
    ShadingTest::Quad floor(Point(0, 0, 0), Vector(10, 0, 0), Vector(0, 10, 0));
    SceneTest::Object floorObject = SceneTest::addObject(root, &floor, 0, 0, 0);
    floorObject.shapeNode->shading = &white;
    struct Case
    {
        int gatherRays;
        float weight;
        std::vector<int> asked;
        int spread = LTTracer::Diffuse;
    };
    const Case cases[] = {
        {10, 0.1f, {1}}, // 10 x 0.15 = 1.5
        {10, 0.5f, {5}},
        {5, 0.15f, {1}}, // 0.75 -> at least one
        {150, 1.0f, {64, 64, 22}},
        {150, 2.0f, {64, 64, 22}}, // the weight counts as 1
        {10, 0.0005f, {}},
        // A glossy entry sends rays of its own, which find this light: none is gathered for it.
        {10, 1.0f, {}, LTTracer::Glossy},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.gatherRays << " rays, weight " << c.weight
                                        << ", spread " << c.spread);
        setInt("photonFinalGatherRays", c.gatherRays);
        centreBrightness(Point(0, -10, 3), Point(0, 0, 0));
        ASSERT_NE(tracer.photonMap(), nullptr);

        RecordingLambert recording(c.spread);
        LTTracer::LocalScatterProps props = white.surface;
        props.functions.clear();
        props.functions.push_back(LTTracer::ScatterFunctionEntry(&recording, c.weight));
        LTTracer::HitRecord hit;
        hit.path = tracer.lights().at(0);
        hit.point = Point(0, 0, 0.001f);
        hit.tangents[0] = Vector(1, 0, 0);
        hit.tangents[1] = Vector(0, 1, 0);
        hit.normal = Vector(0, 0, 1);
        LTTracer::TraceContext ctx;
        tracer.calculatePhotonLighting(props, hit, Vector(0, 0, 1), ctx);
        EXPECT_EQ(recording.asked, c.asked);
    }
}

namespace {

// A Lambert reflector that counts the directions asked of it (render threads ask at once).
class CountingLambert : public ShadingTest::Lambert
{
public:
    int sample(const LTTracer::LocalScatterProps &props, const Vector &wo, int count,
        LTTracer::ScatterDirSample *samples, VAZevir::UniformRandomGen &gen) const override
    {
        asked += count;
        return ShadingTest::Lambert::sample(props, wo, count, samples, gen);
    }
    mutable std::atomic<int> asked {0};
};

// The mean of the red, green and blue bytes of an image.
double meanBrightness(const std::vector<unsigned char> &bytes)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < bytes.size(); i += 4)
        sum += bytes[i] + bytes[i + 1] + bytes[i + 2];
    return sum / double(bytes.size() / 4);
}

} // namespace

TEST_F(PhotonLighting, LightsWithoutPhotonsRenderAsWithoutPhotonMaps)
{
    // A square light (half side 0.5, emission 40) at height 4 whose shape has no emission
    // sampler lights a white floor and a white ball on it. It sends no photon, so the map the
    // trace builds is complete but empty. Every surface then renders as without photon maps:
    // no caustic is looked up and no gather ray is drawn (final gathering would ask the floor's
    // and the ball's Lambert function for gather directions at every hit; with shadow rays on
    // nothing else asks it for directions), and the image is the same.
    LightTest::EmittingSquare square(0.5f);
    SceneTest::Object lamp = SceneTest::addObject(root, &square, 0, 0, 4, LightFlags);
    lamp.shapeNode->emission = Color(40.0f, 40.0f, 40.0f, 1.0f);
    CountingLambert counting;
    ShadingTest::Material matt;
    matt.add(&counting, 1.0f);
    ShadingTest::Quad floor(Point(0, 0, 0), Vector(10, 0, 0), Vector(0, 10, 0));
    SceneTest::addObject(root, &floor, 0, 0, 0).shapeNode->shading = &matt;
    ShadingTest::ShadedSphere ball(Point(0, 0, 0), 1.0f);
    SceneTest::addObject(root, &ball, 0, 0, 1).shapeNode->shading = &matt;
    setInt("photonFinalGather", 1);
    setInt("photonFinalGatherRays", 20);

    setInt("enablePhotonMap", 0);
    const std::vector<unsigned char> off = render(Point(0, -6, 3), Point(0, 0, 0.5f));
    ASSERT_EQ(tracer.photonMap(), nullptr);
    const int askedOff = counting.asked;
    counting.asked = 0;

    setInt("enablePhotonMap", 1);
    const std::vector<unsigned char> on = render(Point(0, -6, 3), Point(0, 0, 0.5f));
    const LTTracer::PhotonMap *map = tracer.photonMap();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->isComplete());
    EXPECT_EQ(map->count(4), 0);
    EXPECT_EQ(map->count(LTTracer::PhotonMap::Caustic), 0);
    EXPECT_EQ(map->count(LTTracer::PhotonMap::Radiance), 0);

    const double meanOff = meanBrightness(off);
    ASSERT_GT(meanOff, 20.0);
    EXPECT_NEAR(meanBrightness(on), meanOff, 0.005 * meanOff);
    EXPECT_EQ(counting.asked, askedOff);
    EXPECT_TRUE(on == off);
}

namespace {

// A path tracer whose environment light the test chooses (the settings' choice is replaced).
class EnvironmentTracer : public LTTracer::MCPathTracer
{
public:
    void useEnvironment(LTTracer::IEnvironmentLight *light) { m_environmentLight = light; }
};

// Builds the photon map of root with tracer anew at a width x height image of which only one
// pixel is rendered: the map's size follows the whole image, the render costs next to nothing.
// (A trace for a caller's camera reuses a map: one without photon maps drops it first.)
void buildMap(LTTracer::MCPathTracer &tracer, LTOVNodes::OVNodeGraph &root, int width, int height)
{
    tracer.setGraph(nullptr);
    tracer.setGraph(&root);
    RenderTest::CountingCamera camera;
    const int crop[4] = {0, 0, 0, 0};
    camera.setUpImage(width, height, crop);
    std::vector<unsigned char> bytes(std::size_t(width * height * 4), 0);
    for (const int photonMaps : {0, 1}) {
        tracer.paramContainer()->setIntParam(QStringLiteral("enablePhotonMap"), photonMaps);
        EXPECT_EQ(tracer.trace(bytes.data(), LTTracer::Bgra32, width * 4,
                      LTTracer::RenderQuality(-1), &camera),
            0);
    }
}

// The light the tracer's lighting steps give a Lambert point of the material facing normal at
// point (seen along the normal): direct light when direct is set, then photon light, each into a
// context of its own numbers (seed).
Color lightAt(const LTTracer::MCPathTracer &tracer, const ShadingTest::Material &material,
    const Point &point, const Vector &normal, bool direct, unsigned seed)
{
    Vector basis[3];
    VAZevir::buildBasis(basis, normal);
    LTTracer::HitRecord hit;
    hit.point = point + normal * 0.001f;
    hit.tangents[0] = basis[0];
    hit.tangents[1] = basis[1];
    hit.normal = basis[2];
    LTTracer::LocalScatterProps props = material.surface;
    std::vector<LTTracer::DirShapeSample> samples(
        std::size_t(std::max(tracer.traceParams().shadowRays, 1)));
    std::vector<LTTracer::NearPhoton> near(std::size_t(tracer.traceParams().nearPhotons));
    LTTracer::TraceContext ctx;
    ctx.sampleBuffer = samples.data();
    ctx.nearPhotonBuffer = near.data();
    ctx.random1.reset(seed * 2u + 1u);
    ctx.random2.reset(seed * 2u + 2u);
    if (direct)
        tracer.calculateDirectLighting(props, hit, Vector(0, 0, 1), ctx);
    tracer.calculatePhotonLighting(props, hit, Vector(0, 0, 1), ctx);
    return ctx.radiance;
}

} // namespace

TEST_F(PhotonLighting, GlassSlabDarkensTheSkyLightByItsTransmission)
{
    // A white matt floor (4 x 4 at z = 0) under a uniform sky of radiance 0.5, whose photons
    // come evenly from the upper hemisphere, receives the irradiance 0.5 pi and sends back the
    // radiance 0.5. A glass slab of the floor's size (faces at z = 0.1 and 0.2, index 1.5, each
    // face passing tau of the light) hides the whole sky from the floor's middle: the sky's
    // shadow rays stop at it as at any shadow caster ("ambientBrightness" 0: a caster lets
    // nothing through), and the light it passes reaches the floor through both faces, tau^2 of
    // it, as caustic photons. The floor's middle then sends back 0.5 tau^2. The slab is not seen
    // in renders, so nothing else would change the floor's light.
    EnvironmentTracer environmentTracer;
    LightTest::ConstantEnvironment sky(Color(0.5f, 0.5f, 0.5f, 1.0f));
    sky.emitsPhotons = true;
    ShadingTest::Quad floor(Point(0, 0, 0), Vector(2, 0, 0), Vector(0, 2, 0));
    SceneTest::addObject(root, &floor, 0, 0, 0).shapeNode->shading = &white;
    ShadingTest::Quad top(Point(0, 0, 0), Vector(2, 0, 0), Vector(0, 2, 0));
    ShadingTest::Quad bottom(Point(0, 0, 0), Vector(2, 0, 0), Vector(0, 2, 0));
    ShadingTest::Material glass;
    glass.add(&refractor, 1.0f);
    glass.surface.ior = 1.5f;
    const unsigned unseen
        = LTOVNodes::DefaultVisibilityFlags & ~unsigned(LTOVNodes::VisibleInRenders);
    SceneTest::addObject(root, &top, 0, 0, 0.2f, unseen).shapeNode->shading = &glass;
    SceneTest::addObject(root, &bottom, 0, 0, 0.1f, unseen).shapeNode->shading = &glass;

    LTTracer::MCPathTracer &tracer = environmentTracer;
    const auto set = [&tracer](const char *name, int value) {
        tracer.paramContainer()->setIntParam(QString::fromLatin1(name), value);
    };
    set("threads", 2);
    set("enableAmbLight", 0);
    set("ambientBrightness", 0);
    set("photonMapSize", 20);
    set("reflections", 4);
    set("shadowRays", 8);
    set("photonFinalGather", 0);
    tracer.paramContainer()->setListParam(QStringLiteral("envLightMode"), 1);
    environmentTracer.useEnvironment(&sky);

    const float transmissions[] = {0.9f, 0.6f, 0.3f};
    for (const float tau : transmissions) {
        SCOPED_TRACE(testing::Message() << "face transmission " << tau);
        glass.surface.specularColor = Color(tau, tau, tau, 1.0f);
        // 300 x 300 pixels at size 20: 450,000 photons, 225,000 paths.
        buildMap(tracer, root, 300, 300);
        const LTTracer::PhotonMap *map = tracer.photonMap();
        ASSERT_NE(map, nullptr);

        // The mean over the floor's middle, 2 x 2, a grid of 21 x 21 points; its noise is that of
        // the caustic photons that land there (and within the search radius around it).
        double sum = 0.0;
        int points = 0;
        for (int i = 0; i <= 20; ++i) {
            for (int j = 0; j <= 20; ++j) {
                const Point p(-1.0f + 0.1f * float(i), -1.0f + 0.1f * float(j), 0.0f);
                sum += lightAt(tracer, white, p, Vector(0, 0, 1), true, unsigned(i * 21 + j)).g;
                ++points;
            }
        }
        const float radius = std::sqrt(tracer.traceParams().photonDist);
        int landed = 0;
        const LTTracer::Photon *caustics = map->photons(LTTracer::PhotonMap::Caustic);
        for (int k = 0; k < map->count(LTTracer::PhotonMap::Caustic); ++k) {
            const Point &at = caustics[k].position;
            landed += std::fabs(at.x()) < 1.0f + radius && std::fabs(at.y()) < 1.0f + radius;
        }
        ASSERT_GT(landed, 100);
        const double expected = 0.5 * tau * tau;
        // Four standard deviations of a count of that many photons.
        EXPECT_NEAR(sum / points, expected, expected * 4.0 / std::sqrt(double(landed)));
    }
    tracer.setGraph(nullptr);
}

TEST_F(PhotonLighting, FinalGatheringOfAClosedGreyBoxMatchesItsClosedForm)
{
    // A closed box of grey matt walls (albedo 0.5, the cube of half side 1 about the origin) with
    // a grey matt ball inside (radius 0.4 at (0.3, 0.2, -0.5)) and a point light (emitted white 1,
    // flux P = 4 pi) at (-0.3, -0.2, 0.4). Whatever the geometry, all the light a surface reflects
    // lands on another one: of the flux that leaves the light, rho P arrives after one bounce,
    // rho^2 P after two. The radiance photons hold the light that left a surface after the light
    // reached it directly or over one bounce; final gathering sends back from a point rho / pi
    // times what arrives there from them, the light of one and two bounces. Over the whole area
    // A = 24 + 4 pi 0.4^2 = 26.0106 its mean is
    //   rho / pi * 4 pi * (rho + rho^2) / A = 0.5 * 4 * 0.75 / 26.0106 = 0.057669.
    // Taken as the area-weighted mean over points spread over the walls and the ball, at two map
    // sizes; a gather ray that finds no radiance photon where it lands counting as dark (as it
    // did) would fall short at the smaller one.
    ShadingTest::Material grey;
    grey.add(&diffuse, 1.0f);
    grey.surface.reflectance = 0.5f;
    struct Wall
    {
        Point centre;
        Vector u, v;
    };
    const Wall walls[] = {
        {Point(0, 0, -1), Vector(1, 0, 0), Vector(0, 1, 0)},
        {Point(0, 0, 1), Vector(1, 0, 0), Vector(0, 1, 0)},
        {Point(-1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)},
        {Point(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)},
        {Point(0, -1, 0), Vector(1, 0, 0), Vector(0, 0, 1)},
        {Point(0, 1, 0), Vector(1, 0, 0), Vector(0, 0, 1)},
    };
    std::vector<std::unique_ptr<ShadingTest::Quad>> quads;
    for (const Wall &wall : walls) {
        quads.emplace_back(new ShadingTest::Quad(Point(0, 0, 0), wall.u, wall.v));
        SceneTest::addObject(
            root, quads.back().get(), wall.centre.x(), wall.centre.y(), wall.centre.z())
            .shapeNode->shading
            = &grey;
    }
    const Point ballCentre(0.3f, 0.2f, -0.5f);
    const float ballRadius = 0.4f;
    ShadingTest::ShadedSphere ball(Point(0, 0, 0), ballRadius);
    SceneTest::addObject(root, &ball, ballCentre.x(), ballCentre.y(), ballCentre.z())
        .shapeNode->shading
        = &grey;
    LTTracer::NodePointLight *light
        = SceneTest::addPointLightNode(root, LightFlags, -0.3f, -0.2f, 0.4f);
    ASSERT_NE(light, nullptr);
    // Intensity 2: emitted white 10^(2 - 2) = 1.
    light->setFloatParam(QStringLiteral("intensity"), 2.0f);
    setInt("reflections", 10);
    setInt("photonFinalGather", 1);
    setInt("photonFinalGatherRays", 64);

    const double wallArea = 4.0;
    const double ballArea = 4.0 * 3.14159265 * ballRadius * ballRadius;
    const double expected = 0.5 * 4.0 * 0.75 / (6.0 * wallArea + ballArea);
    for (const int size : {10, 20}) {
        SCOPED_TRACE(testing::Message() << "map size " << size);
        setInt("photonMapSize", size);
        // 100 x 100 pixels: 25,000 and 50,000 photons.
        buildMap(tracer, root, 100, 100);
        ASSERT_NE(tracer.photonMap(), nullptr);

        VAZevir::UniformRandomGen random(17, 1.0f, 0.0f);
        unsigned seed = 0;
        const int perSurface = 150;
        double weighted = 0.0;
        for (const Wall &wall : walls) {
            // The walls face the inside of the box.
            const Vector normal = Vector(wall.centre.x(), wall.centre.y(), wall.centre.z()) * -1.0f;
            double sum = 0.0;
            for (int k = 0; k < perSurface; ++k) {
                const float s = 2.0f * random.get() - 1.0f;
                const float t = 2.0f * random.get() - 1.0f;
                const Point p = wall.centre + wall.u * s + wall.v * t;
                sum += lightAt(tracer, grey, p, normal, false, ++seed).g;
            }
            weighted += wallArea * sum / perSurface;
        }
        double sum = 0.0;
        for (int k = 0; k < perSurface; ++k) {
            const float z = 2.0f * random.get() - 1.0f;
            const float phi = 6.28318531f * random.get();
            const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
            const Vector normal(r * std::cos(phi), r * std::sin(phi), z);
            sum += lightAt(tracer, grey, ballCentre + normal * ballRadius, normal, false, ++seed).g;
        }
        weighted += ballArea * sum / perSurface;
        EXPECT_NEAR(weighted / (6.0 * wallArea + ballArea), expected, 0.05 * expected);
    }
    tracer.setGraph(nullptr);
}
