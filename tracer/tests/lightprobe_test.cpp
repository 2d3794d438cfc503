// The light probe: loading from a file or the embedded bytes, the layouts by aspect ratio, the
// angular to latitude-longitude conversion, look-ups, light power, the importance map and both
// sample operations, a render lit by a probe, and the probe's settings in the tracer's XML.

#include "lightprobetestfiles.h"
#include "rendertestscene.h"
#include "shadingdoubles.h"

#include "lightprobe.h"
#include "mcpathtracer.h"
#include "tracerecords.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"

#include "ltu_color.h"
#include "ltu_params.h"
#include "ltu_random.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace LTTracer;
using namespace ProbeTest;
using VAZevir::Color;
using VAZevir::Point;
using VAZevir::Vector;

namespace {

class LightProbeTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }

    // Writes bytes to a file of the temporary directory and returns its path.
    QString write(const char *name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // Points the probe at the file through its parameter.
    static void choose(LightProbe &probe, const QString &file)
    {
        probe.paramContainer()->setStringParam(QStringLiteral("lpFileName"), file);
    }

    QTemporaryDir dir;
};

// A width x height image whose pixel (x, y) is (x, y, 1).
std::vector<Rgb> positionImage(int width, int height)
{
    std::vector<Rgb> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            pixels.push_back({float(x), float(y), 1.0f});
    }
    return pixels;
}

// A 4 x 2 latitude-longitude image (ratio 2000) of eight distinct colours: pixel (x, y) is
// (x + 4 y + 1, 10 (x + 4 y + 1), 0).
QByteArray eightColours()
{
    std::vector<Rgb> pixels;
    for (int i = 1; i <= 8; ++i)
        pixels.push_back({float(i), 10.0f * float(i), 0.0f});
    return pfmImage(4, 2, pixels);
}

SolidRay rayAlong(const Vector &direction)
{
    SolidRay ray;
    ray.origin = Point(0, 0, 0);
    ray.direction = direction;
    return ray;
}

} // namespace

TEST_F(LightProbeTest, LayoutFollowsTheAspectRatio)
{
    const struct Case
    {
        int width, height;
        int loadedWidth, loadedHeight;
    } cases[] = {
        // Ratio 1000: angular, becomes W x W / 2.
        {8, 8, 8, 4},
        // 1050 and 952 lie inside (950, 1053): angular.
        {21, 20, 21, 10},
        {20, 21, 20, 10},
        // 950 is not above 950: latitude-longitude as it is.
        {19, 20, 19, 20},
        // 750: a vertical cross, read unchanged.
        {6, 8, 6, 8},
        // 2000: latitude-longitude.
        {8, 4, 8, 4},
        // A one-pixel angular map keeps one row instead of none.
        {1, 1, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        LightProbe probe(nullptr);
        choose(probe, write("layout.pfm", pfmImage(c.width, c.height,
                                            std::vector<Rgb>(size_t(c.width * c.height), {1, 1, 1}))));
        ASSERT_EQ(probe.onTraceStart(), 0);
        EXPECT_EQ(probe.width(), c.loadedWidth);
        EXPECT_EQ(probe.height(), c.loadedHeight);
        ASSERT_NE(probe.importance(), nullptr);
        EXPECT_EQ(probe.importance()->width(), c.loadedWidth);
        EXPECT_EQ(probe.importance()->height(), c.loadedHeight);
    }
}

TEST_F(LightProbeTest, AngularMapCentreFacesPlusYAndItsTopPlusZ)
{
    // An 8 x 8 angular map whose pixel (x, y) is (x, y, 1): bilinear look-ups of it give back the
    // position looked at, so each converted pixel shows where it was read.
    LightProbe probe(nullptr);
    choose(probe, write("angular.pfm", pfmImage(8, 8, positionImage(8, 8))));
    ASSERT_EQ(probe.onTraceStart(), 0);
    ASSERT_EQ(probe.width(), 8);
    ASSERT_EQ(probe.height(), 4);
    const struct Case
    {
        int column, row;
        float u, v;
    } cases[] = {
        // Row 1: theta = 1.5 pi / 4, c = cos = 0.382683, s = 0.923880; column 4: phi = pi / 8.
        // D = (s sin phi, c, s cos phi) = (0.353553, 0.382683, 0.853553); rho = acos(0.853553) /
        // (pi * 0.521005) = 0.548028 / 1.636786 = 0.334820; u = (1 + 0.353553 rho) * 4 =
        // 4.473507, v = (1 - 0.382683 rho) * 4 = 3.487480.
        {4, 1, 4.473507f, 3.487480f},
        // Row 2 mirrors row 1 about the horizon: c = -0.382683, v = (1 + 0.128130) * 4.
        {4, 2, 4.473507f, 4.512520f},
        // Column 3 mirrors column 4 about the middle: u = (1 - 0.118377) * 4.
        {3, 1, 3.526493f, 3.487480f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << ", " << c.row);
        EXPECT_NEAR(probe.pixel(c.column, c.row).r, c.u, 2e-4f);
        EXPECT_NEAR(probe.pixel(c.column, c.row).g, c.v, 2e-4f);
    }
    // Looking along +Y reads converted pixel (4, 2), next to the angular centre (4, 4).
    const Color forward = probe.colorFast(Vector(0, 1, 0));
    EXPECT_NEAR(forward.r, 4.473507f, 2e-4f);
    EXPECT_NEAR(forward.g, 4.512520f, 2e-4f);
    // Looking along +Z reads pixel (4, 0), near the angular map's up point, which lies half way
    // from the centre to the top edge, at (4, 2): theta = pi / 8, phi = pi / 8, D = (0.146447,
    // 0.923880, 0.353553), rho = acos(0.353553) / (pi * 0.935414) = 1.209429 / 2.938691 =
    // 0.411554, u = (1 + 0.060271) * 4 = 4.241083, v = (1 - 0.380224) * 4 = 2.479096.
    const Color up = probe.colorFast(Vector(0, 0, 1));
    EXPECT_NEAR(up.r, 4.241083f, 2e-4f);
    EXPECT_NEAR(up.g, 2.479096f, 2e-4f);
}

TEST_F(LightProbeTest, LookUpsReadThePixelsOfTheirDirection)
{
    LightProbe probe(nullptr);
    choose(probe, write("eight.pfm", eightColours()));
    ASSERT_EQ(probe.onTraceStart(), 0);
    ASSERT_EQ(probe.width(), 4);
    ASSERT_EQ(probe.height(), 2);

    const struct Case
    {
        const char *name;
        Vector direction;
        int x, y;
    } cases[] = {
        // column = int((1 + atan2(x, y) / pi) * 2), row = int(acos(z) / pi * 2).
        {"+Y: middle column, middle row", Vector(0, 1, 0), 2, 1},
        {"+Z: row 0", Vector(0, 0, 1), 2, 0},
        {"-Z: the last row", Vector(0, 0, -1), 2, 1},
        // atan2(1, 0) = pi / 2: column int(1.5 * 2) = 3.
        {"+X", Vector(1, 0, 0), 3, 1},
        {"-X", Vector(-1, 0, 0), 1, 1},
        // atan2(0, -1) = pi: column 4 wraps to 0.
        {"-Y", Vector(0, -1, 0), 0, 1},
        // Unnormalised: acos(0.8) / pi * 2 = 0.41 -> row 0; atan2(0, 0.6) = 0 -> column 2.
        {"up and forward, long", Vector(0, 3, 4), 2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Color got = probe.colorFast(c.direction);
        const float expected = float(c.x + 4 * c.y + 1);
        EXPECT_FLOAT_EQ(got.r, expected);
        EXPECT_FLOAT_EQ(got.g, 10.0f * expected);
    }

    // color along +Y: u = (0 + 1) * 2 - 0.5 = 1.5, v = 0.5 * 2 - 0.5 = 0.5: the mean of pixels
    // (1, 0), (2, 0), (1, 1), (2, 1) = (2 + 3 + 6 + 7) / 4 = 4.5.
    EXPECT_FLOAT_EQ(probe.color(rayAlong(Vector(0, 1, 0))).r, 4.5f);

    const struct Tap
    {
        float u, v;
        float r;
    } taps[] = {
        // u = -0.25: the last column (4) with 0.25 and the first (1) with 0.75 = 1.75.
        {-0.25f, 0.0f, 0.25f * 4 + 0.75f * 1},
        // v = -0.25: both tap rows are row 0.
        {1.0f, -0.25f, 2.0f},
        // v = 1.5: row 1 and row 1 (clamped): 6 and 7 half and half at u = 1.5.
        {1.5f, 1.5f, 6.5f},
        // u = 3.5 blends column 3 (4) and column 0 (1) of row 0: 2.5.
        {3.5f, 0.0f, 2.5f},
    };
    for (const Tap &t : taps)
        EXPECT_FLOAT_EQ(probe.interpolate(t.u, t.v).r, t.r) << t.u << ", " << t.v;

    // Power 2 doubles the average and both look-ups at once. Mean of r: (1 + .. + 8) / 8 = 4.5.
    EXPECT_FLOAT_EQ(probe.average().r, 4.5f);
    EXPECT_FLOAT_EQ(probe.average().g, 45.0f);
    probe.setLightPower(2.0f);
    EXPECT_FLOAT_EQ(probe.average().r, 9.0f);
    EXPECT_FLOAT_EQ(probe.colorFast(Vector(0, 1, 0)).r, 14.0f);
    EXPECT_FLOAT_EQ(probe.color(rayAlong(Vector(0, 1, 0))).r, 9.0f);
}

// Renders one after another, each setting the tracer's brightness before its trace start; the
// image is loaded once and not read again. A render at brightness 0 must not leave the average
// black for the renders after it (the tracer shares light among the sources by that average).
TEST_F(LightProbeTest, AverageFollowsThePowerOfEachRenderAlsoAfterZero)
{
    LightProbe probe(nullptr);
    choose(probe, write("eight.pfm", eightColours()));
    const struct Render
    {
        float power;
        float r; // mean of r (1 + .. + 8) / 8 = 4.5, times the power; g is ten times r
    } renders[] = {{1.0f, 4.5f}, {0.0f, 0.0f}, {2.0f, 9.0f}, {0.0f, 0.0f}, {0.5f, 2.25f}};
    for (const Render &render : renders) {
        SCOPED_TRACE(render.power);
        probe.setLightPower(render.power);
        ASSERT_EQ(probe.onTraceStart(), 0);
        EXPECT_FLOAT_EQ(probe.average().r, render.r);
        EXPECT_FLOAT_EQ(probe.average().g, 10.0f * render.r);
        EXPECT_FLOAT_EQ(probe.colorFast(Vector(0, 1, 0)).r, 7.0f * render.power);
    }
}

TEST_F(LightProbeTest, TheImageStaysUntilTheFileNameChanges)
{
    LightProbe probe(nullptr);
    const QString file = write("eight.pfm", eightColours());
    choose(probe, file);
    ASSERT_EQ(probe.onTraceStart(), 0);
    // A second start does not read the file again.
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_EQ(probe.onTraceStart(), 0);
    EXPECT_EQ(probe.width(), 4);

    // Another parameter (here the group box), or null, keeps it.
    probe.paramChanged(probe.paramContainer()->getParamByName(QStringLiteral("lpSetBox")));
    probe.paramChanged(nullptr);
    EXPECT_NE(probe.pixels(), nullptr);

    // A new name drops it; the missing file without embedded bytes cannot be loaded.
    choose(probe, path("missing.pfm"));
    EXPECT_EQ(probe.pixels(), nullptr);
    EXPECT_EQ(probe.onTraceStart(), -1);
    EXPECT_EQ(probe.fileName(), path("missing.pfm"));

    // An empty file is no source either.
    choose(probe, write("empty.pfm", QByteArray()));
    EXPECT_EQ(probe.onTraceStart(), -1);

    // The defaults drop the image and the name.
    choose(probe, write("again.pfm", eightColours()));
    ASSERT_EQ(probe.onTraceStart(), 0);
    probe.setDefaults();
    EXPECT_EQ(probe.pixels(), nullptr);
    EXPECT_EQ(probe.width(), 0);
    EXPECT_TRUE(probe.fileName().isEmpty());
}

TEST_F(LightProbeTest, MissingOrEmptyFileLoadsTheEmbeddedBytes)
{
    for (const char *name : {"missing.pfm", "empty.pfm"}) {
        SCOPED_TRACE(name);
        LightProbe probe(nullptr);
        QString file = path(name);
        if (QByteArray(name) == "empty.pfm")
            file = write(name, QByteArray());
        choose(probe, file);
        *probe.paramContainer()->getParamByName(QStringLiteral("lpFileName"))->embeddedData() =
            eightColours();
        ASSERT_EQ(probe.onTraceStart(), 0);
        EXPECT_EQ(probe.width(), 4);
        EXPECT_FLOAT_EQ(probe.pixel(3, 1).r, 8.0f);
    }
}

TEST_F(LightProbeTest, DispatchByTheFirstBytesAndItsDiagnostics)
{
    const QByteArray hdr = hdrFile("-Y 1 +X 2", literalScanline({1, 2}, {3, 4}, {5, 6}, {128, 128}));
    const struct Case
    {
        const char *name;
        QByteArray bytes;
        int result;
        QString message; // the file name follows where it ends in "of "
    } cases[] = {
        {"pfm", eightColours(), 0, QString()},
        {"hdr", hdr, 0, QString()},
        {"fifteen bytes", QByteArray("PF\n1 1\n-1\n12345"), -1,
            QStringLiteral("Light probe loading error: couldn't read the header of ")},
        {"unknown", QByteArray("P6\n4 2\n255\n0123456789"), -1,
            QStringLiteral("Light probe loading error: unknown file format")},
        // The greyscale PFM variant is not recognised.
        {"greyscale pfm", QByteArray("Pf\n1 1\n-1\n0123456789ab"), -1,
            QStringLiteral("Light probe loading error: unknown file format")},
        {"exr", QByteArray("\x76\x2f\x31\x01", 4) + QByteArray(20, 'x'), -1,
            QStringLiteral("Light probe loading error: EXR file format is not currently supported")},
        // The reader's own refusal comes through.
        {"bad pfm", QByteArray("PF\n0 1\n-1\n0123456789ab"), -1,
            QStringLiteral("Light probe (.pfm) loading error: couldn't parse the header")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LightProbe probe(nullptr);
        const QString file = write("probe.bin", c.bytes);
        choose(probe, file);
        DebugLog log;
        EXPECT_EQ(probe.onTraceStart(), c.result);
        if (c.result == 0) {
            EXPECT_TRUE(log.messages.isEmpty());
            EXPECT_NE(probe.pixels(), nullptr);
            continue;
        }
        QString expected = c.message;
        if (expected.endsWith(QLatin1String("of ")))
            expected += file;
        EXPECT_EQ(log.messages, QStringList({expected}));
        EXPECT_EQ(probe.pixels(), nullptr);
        // A failed load is tried again at the next start.
        EXPECT_EQ(probe.onTraceStart(), -1);
    }
}

TEST_F(LightProbeTest, PhotonsComeFromTheBrightPixels)
{
    // 4 x 2, only pixel (2, 0) white: x in [2, 3] gives phi = 2 pi x / 4 - pi in [0, pi / 2],
    // y in [0, 1] gives theta in [0, pi / 2]: every photon comes from the +x +y +z octant.
    std::vector<Rgb> pixels(8, {0, 0, 0});
    pixels[2] = {1, 1, 1};
    LightProbe probe(nullptr);
    choose(probe, write("one.pfm", pfmImage(4, 2, pixels)));
    probe.setLightPower(3.0f);
    ASSERT_EQ(probe.onTraceStart(), 0);
    // The plain mean: one white pixel of eight, times the power 3.
    EXPECT_FLOAT_EQ(probe.average().r, 3.0f / 8.0f);

    VAZevir::UniformRandomGen gen(5, 1.0f, 0.0f);
    const int n = 200;
    std::vector<VAZevir::Ray> rays(n);
    std::vector<Color> colours(n);
    std::vector<float> invPdf(n);
    ASSERT_EQ(probe.sample(n, rays.data(), colours.data(), invPdf.data(), gen), n);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        const Point &o = rays[size_t(i)].origin;
        const Vector &d = rays[size_t(i)].direction;
        EXPECT_NEAR(std::sqrt(o.x() * o.x() + o.y() * o.y() + o.z() * o.z()), 100.0f, 1e-3f);
        EXPECT_NEAR(d.x(), -o.x() / 100.0f, 1e-5f);
        EXPECT_NEAR(d.y(), -o.y() / 100.0f, 1e-5f);
        EXPECT_NEAR(d.z(), -o.z() / 100.0f, 1e-5f);
        EXPECT_GE(o.x(), -1e-3f);
        EXPECT_GE(o.y(), -1e-3f);
        EXPECT_GE(o.z(), -1e-3f);
        EXPECT_FLOAT_EQ(colours[size_t(i)].g, 3.0f);
        // Unit-square inverse density: mean weight / chosen weight = (w / 8) / w = 1 / 8; in
        // solid angle times 2 pi^2 sin theta, sin theta = sqrt(x^2 + y^2) / 100.
        const float sinTheta = std::sqrt(o.x() * o.x() + o.y() * o.y()) / 100.0f;
        EXPECT_NEAR(invPdf[size_t(i)], 19.73921f / 8.0f * sinTheta, 1e-4f);
    }
    // Colours and densities are optional.
    EXPECT_EQ(probe.sample(3, rays.data(), nullptr, nullptr, gen), 3);
}

TEST_F(LightProbeTest, DirectLightingSamplesAndBlackCandidates)
{
    const Vector normal(0.0f, 0.6f, 0.8f);
    const VAZevir::Ray ray(Point(1, 2, 3), normal);
    const struct Case
    {
        const char *name;
        Rgb colour;
    } cases[] = {{"black", {0, 0, 0}}, {"white", {1, 1, 1}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LightProbe probe(nullptr);
        choose(probe, write("plain.pfm", pfmImage(8, 4, std::vector<Rgb>(32, c.colour))));
        ASSERT_EQ(probe.onTraceStart(), 0);
        VAZevir::UniformRandomGen gen(9, 1.0f, 0.0f);
        DirShapeSample samples[16];
        ASSERT_EQ(probe.sample(ray, 16, samples, gen), 16);
        for (const DirShapeSample &s : samples) {
            EXPECT_NEAR(s.direction.magnitude2(), 1.0f, 1e-4f);
            const float cosine = VAZevir::dotProduct(s.direction, normal);
            EXPECT_GE(cosine, std::sqrt(0.001f) - 1e-4f);
            if (c.colour.r == 0.0f) {
                // Four black candidates: 0 / 0 in the weight formula; weight 0, not NaN.
                EXPECT_EQ(s.weight, 0.0f);
            } else {
                // White: every candidate's luminance over its density is pi / cos; the weight
                // is their mean, at least pi (cosines up to 1), and the chosen one's own ratio
                // is part of it: at least pi / (4 cos).
                EXPECT_TRUE(std::isfinite(s.weight));
                EXPECT_GE(s.weight, 3.14159f - 1e-4f);
                EXPECT_GE(s.weight, 3.14159f / (4.0f * cosine) - 1e-3f);
            }
        }
    }

    // The estimate of the light a white Lambert surface receives (weight times cosine over pi,
    // times the radiance) is, on average, the radiance of a uniform probe.
    LightProbe probe(nullptr);
    choose(probe, write("even.pfm", pfmImage(8, 4, std::vector<Rgb>(32, {0.5f, 0.5f, 0.5f}))));
    ASSERT_EQ(probe.onTraceStart(), 0);
    VAZevir::UniformRandomGen gen(21, 1.0f, 0.0f);
    double sum = 0.0;
    const int calls = 20000;
    for (int call = 0; call < calls; ++call) {
        DirShapeSample s[1];
        ASSERT_EQ(probe.sample(ray, 1, s, gen), 1);
        sum += probe.colorFast(s[0].direction).r * s[0].weight
            * VAZevir::dotProduct(s[0].direction, normal) / 3.14159265;
    }
    EXPECT_NEAR(sum / calls, 0.5, 0.005);
}

TEST(CosineDistVecTest, CosineToTheAxisIsTheRootOfU2)
{
    const struct Case
    {
        Vector axis;
        float u1, u2;
        float cosine; // sqrt(max(u2, 0.001))
    } cases[] = {
        {Vector(0, 0, 1), 0.0f, 0.25f, 0.5f},
        {Vector(0, 0, 1), 0.3f, 0.81f, 0.9f},
        {Vector(0, 2, 0), 0.7f, 0.64f, 0.8f},
        {Vector(1, 1, 0), 0.5f, 0.0001f, 0.0316228f},
        {Vector(0, 0, -3), 0.9f, 1.0f, 1.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.u1 << ", " << c.u2);
        float cosine = -1.0f;
        const Vector d = cosineDistVec(c.axis, c.u1, c.u2, cosine);
        EXPECT_NEAR(cosine, c.cosine, 1e-6f);
        EXPECT_NEAR(d.magnitude2(), 1.0f, 1e-5f);
        const float axisLength = std::sqrt(c.axis.magnitude2());
        EXPECT_NEAR(VAZevir::dotProduct(d, c.axis) / axisLength, c.cosine, 1e-5f);
    }
    // The azimuth turns with u1: half a turn apart, the sideways parts are opposite.
    float cosine = 0.0f;
    const Vector a = cosineDistVec(Vector(0, 0, 1), 0.1f, 0.5f, cosine);
    const Vector b = cosineDistVec(Vector(0, 0, 1), 0.6f, 0.5f, cosine);
    EXPECT_NEAR(a.x(), -b.x(), 1e-5f);
    EXPECT_NEAR(a.y(), -b.y(), 1e-5f);
}

// ---------------------------------------------------------------------------------------------
// The probe in the tracer

namespace {

// Exposes the colour bins of the last trace.
class BinTracer : public MCPathTracer
{
public:
    // The colour bins of pixel (x, y) of the last trace.
    const Color *bins(int x, int y) const { return colorBlock(x, y); }
    int binsPerPixel() const { return m_binsPerPixel; }
};

} // namespace

TEST_F(LightProbeTest, SceneLitByAProbeRendersWithoutNaN)
{
    LTTracer::registerTracerTypes();
    // A grey Lambert sphere before the camera under a probe with a bright spot and black
    // regions (black candidates happen), and a black probe row at the bottom.
    std::vector<Rgb> pixels(16 * 8, {0.2f, 0.3f, 0.5f});
    for (int x = 0; x < 16; ++x)
        pixels[size_t(7 * 16 + x)] = {0, 0, 0};
    pixels[size_t(2 * 16 + 8)] = {500, 400, 300};
    for (int i = 0; i < 16; ++i)
        pixels[size_t(4 * 16 + i)] = {0, 0, 0};

    ShadingTest::Lambert lambert;
    ShadingTest::Material grey;
    grey.surface.diffuseColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    grey.add(&lambert, 1.0f);
    ShadingTest::ShadedSphere sphere(Point(0, 0, 0), 1.0f);
    LTOVNodes::OVNodeGraph root(nullptr, nullptr);
    SceneTest::Object object = SceneTest::addObject(root, &sphere, 0, 4, 0);
    object.shapeNode->shading = &grey;

    BinTracer tracer;
    ASSERT_EQ(tracer.setGraph(&root), 0);
    tracer.setCallback(nullptr);
    VAZevir::IParameterContainer &c = *tracer.paramContainer();
    c.setIntParam(QStringLiteral("threads"), 2);
    c.setIntParam(QStringLiteral("samples"), 4);
    c.setListParam(QStringLiteral("envLightMode"), 1);
    c.setStringParam(QStringLiteral("lpFileName"), write("spot.pfm", pfmImage(16, 8, pixels)));
    RenderTest::CountingCamera camera;
    camera.setUpImage(16, 16);
    std::vector<unsigned char> image(16 * 16 * 4, 0);
    ASSERT_EQ(tracer.trace(image.data(), LTTracer::Bgra32, 16 * 4, LTTracer::RenderQuality(-1),
                  &camera),
        0);
    EXPECT_EQ(tracer.environmentLight(), tracer.lightProbe());

    int notFinite = 0;
    float brightest = 0.0f;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const Color *bins = tracer.bins(x, y);
            for (int b = 0; b < tracer.binsPerPixel(); ++b) {
                const Color &p = bins[b];
                notFinite += !std::isfinite(p.r) || !std::isfinite(p.g) || !std::isfinite(p.b);
                brightest = std::max(brightest, p.r + p.g + p.b);
            }
        }
    }
    EXPECT_EQ(notFinite, 0);
    // The probe lights the scene: the render is not black.
    EXPECT_GT(brightest, 0.0f);
    tracer.setGraph(nullptr);
}

TEST_F(LightProbeTest, SettingsRoundTripThroughTheTracersXmlAndTheEmbeddedBytesStandIn)
{
    const QString file = write("stored.pfm", eightColours());
    QString stored;
    {
        MCPathTracer original;
        VAZevir::IParameterContainer &c = *original.paramContainer();
        c.setListParam(QStringLiteral("envLightMode"), 1);
        c.setStringParam(QStringLiteral("lpFileName"), file);
        QDomDocument document;
        QDomElement root = document.createElement(QStringLiteral("scene"));
        document.appendChild(root);
        c.storeState(document, root, true, true);
        stored = document.toString();
    }
    ASSERT_TRUE(QFile::remove(file));

    QDomDocument document;
    ASSERT_TRUE(document.setContent(stored));
    MCPathTracer loaded;
    VAZevir::IParameterContainer &c = *loaded.paramContainer();
    ASSERT_EQ(c.loadState(document.documentElement().firstChildElement()), 0);
    EXPECT_EQ(c.getListParam(QStringLiteral("envLightMode"))->id, 1);
    LightProbe *probe = loaded.lightProbe();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->fileName(), file);
    EXPECT_EQ(*c.getParamByName(QStringLiteral("lpFileName"))->embeddedData(), eightColours());
    // The file is gone: the probe reads the bytes stored with the scene.
    ASSERT_EQ(probe->onTraceStart(), 0);
    EXPECT_EQ(probe->width(), 4);
    EXPECT_FLOAT_EQ(probe->colorFast(Vector(0, 1, 0)).r, 7.0f);

    // Loading another scene whose probe is another file replaces the image at the next start,
    // although loading sends no change of the name itself.
    const QString other = write("other.pfm", pfmImage(2, 1, {{9, 9, 9}, {9, 9, 9}}));
    {
        MCPathTracer second;
        second.paramContainer()->setStringParam(QStringLiteral("lpFileName"), other);
        QDomDocument secondDocument;
        QDomElement root = secondDocument.createElement(QStringLiteral("scene"));
        secondDocument.appendChild(root);
        second.paramContainer()->storeState(secondDocument, root, true, false);
        ASSERT_EQ(c.loadState(secondDocument.documentElement().firstChildElement()), 0);
    }
    EXPECT_EQ(probe->fileName(), other);
    ASSERT_EQ(probe->onTraceStart(), 0);
    EXPECT_EQ(probe->width(), 2);
    EXPECT_FLOAT_EQ(probe->colorFast(Vector(0, 1, 0)).r, 9.0f);
}
