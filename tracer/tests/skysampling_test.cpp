// How the sky lights the scene: the sun's own sample, sky samples whose weights are the inverse
// solid-angle densities of the importance map, rejection below the surface and its rescaling,
// photon rays, the cheap look-up, the average and the light power; and a small scene lit by the
// sky that renders without NaN.

#include "rendertestscene.h"
#include "shadingdoubles.h"

#include "mcpathtracer.h"
#include "pdfsampler.h"
#include "skylight.h"
#include "tracerecords.h"
#include "tracertypes.h"

#include "ltu_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using LTTracer::DirShapeSample;
using LTTracer::SkyLight;
using VAZevir::Color;
using VAZevir::Vector;

namespace {

const double Pi = 3.14159265358979323846;

// A sky placed by angles, without clouds, its moon straight below, prepared for a render.
std::unique_ptr<SkyLight> preparedSky(float zenith, float azimuth)
{
    auto sky = std::make_unique<SkyLight>(nullptr);
    VAZevir::IParameterContainer &c = *sky->paramContainer();
    c.setListParam(QStringLiteral("sunPosMode"), 0);
    c.setFloatParam(QStringLiteral("zenithAngle"), zenith);
    c.setFloatParam(QStringLiteral("azimAngle"), azimuth);
    c.setFloatParam(QStringLiteral("moonZenithAngle"), 180.0f);
    c.setIntParam(QStringLiteral("enableClouds"), 0);
    EXPECT_EQ(sky->onTraceStart(), 0);
    return sky;
}

VAZevir::Ray surface(const Vector &normal)
{
    VAZevir::Ray ray;
    ray.origin.set(0.0f, 0.0f, 0.0f);
    ray.direction = normal;
    return ray;
}

// The map's cell weight, luminance times the sine of the row's middle zenith angle, and their
// mean.
double cellWeight(const SkyLight &sky, int row, int column)
{
    return sky.importanceColor(row, column).Y() * std::sin((row + 0.5) * Pi / 16.0);
}

double meanCellWeight(const SkyLight &sky)
{
    double sum = 0.0;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 32; ++column)
            sum += cellWeight(sky, row, column);
    return sum / 256.0;
}

// The cell (row, column) a sky direction falls in.
void cellOf(const Vector &d, int &row, int &column)
{
    const double theta = std::acos(std::min(1.0, double(d.z())));
    const double phi = std::atan2(double(d.x()), double(d.y()));
    row = std::min(7, int(theta / (Pi / 16.0)));
    column = std::min(31, int((phi + Pi) / (Pi / 16.0)));
}

// ---------------------------------------------------------------------------------------------
// Direct-lighting samples

TEST(SkySamplingTest, TheSunGetsOneSampleTowardsTheUpperEdgeOfItsDisc)
{
    // Sun 30 degrees from the zenith in the east, angular size 0.53: r0 = 0.00462512, shrunk by
    // 1 - 0.08 (pi/6)^2 to 0.00452368; the sample looks at zenith angle pi/6 - r, that is
    // (sin(pi/6 - r), 0, cos(pi/6 - r)) = (0.4960773, 0, 0.8682784), with weight 4 r^2 =
    // 8.18548e-5.
    std::unique_ptr<SkyLight> sky = preparedSky(30.0f, 90.0f);
    const Vector edge = sky->sunUpperEdgeDir();
    EXPECT_NEAR(edge.x(), 0.4960773f, 1e-5f);
    EXPECT_NEAR(edge.y(), 0.0f, 1e-5f);
    EXPECT_NEAR(edge.z(), 0.8682784f, 1e-5f);
    EXPECT_NEAR(sky->sunDiscWeight(), 8.18548e-5f, 1e-8f);

    VAZevir::UniformRandomGen gen(5, 1.0f, 0.0f);
    // colorFast knows the sun's sample by its exact direction.
    const Color sun = sky->colorFast(edge);
    EXPECT_EQ(sun.r, sky->sunColor().r);
    EXPECT_EQ(sun.b, sky->sunColor().b);

    // Several samples facing up: the sun's weight is scaled by n / 1, the sky's by n / (n - 1), so
    // that the mean over all n estimates both; no sky sample is mistaken for the sun.
    DirShapeSample samples[6];
    ASSERT_EQ(sky->sample(surface(Vector(0, 0, 1)), 6, samples, gen), 6);
    EXPECT_EQ(samples[0].direction, edge);
    EXPECT_NEAR(samples[0].weight, 6.0f * 8.18548e-5f, 1e-7f);
    for (int i = 1; i < 6; ++i) {
        EXPECT_FALSE(samples[i].direction == edge) << i;
        EXPECT_GT(samples[i].weight, 0.0f) << i;
        // The sky's weight is its inverse density, times 6 / 5.
        const double density = sky->density(Vector(0, 0, 1), samples[i].direction);
        EXPECT_NEAR(samples[i].weight * density, 6.0 / 5.0, 1e-3) << i;
    }

    // A surface facing west, away from the sun: no sun sample.
    DirShapeSample west[4];
    const int n = sky->sample(surface(Vector(-1, 0, 0)), 4, west, gen);
    for (int i = 0; i < n; ++i)
        EXPECT_FALSE(west[i].direction == edge) << i;
}

TEST(SkySamplingTest, SkySampleWeightsAreInverseSolidAngleDensitiesOfTheMap)
{
    // The sun below the horizon: every sample is a sky sample. Facing up nothing is rejected,
    // so each weight is (mean cell weight / its cell's weight) * pi^2 sin(theta).
    std::unique_ptr<SkyLight> sky = preparedSky(100.0f, 0.0f);
    ASSERT_LE(sky->sunUpperEdgeDir().z(), 0.0f);
    const double mean = meanCellWeight(*sky);
    VAZevir::UniformRandomGen gen(17, 1.0f, 0.0f);
    int checked = 0;
    for (int call = 0; call < 50; ++call) {
        DirShapeSample samples[8];
        ASSERT_EQ(sky->sample(surface(Vector(0, 0, 1)), 8, samples, gen), 8);
        for (const DirShapeSample &s : samples) {
            ASSERT_NEAR(s.direction.magnitude2(), 1.0f, 1e-5f);
            ASSERT_GT(s.direction.z(), 0.0f);
            int row, column;
            cellOf(s.direction, row, column);
            const double sinTheta = std::sqrt(1.0 - double(s.direction.z()) * s.direction.z());
            const double expected = mean / cellWeight(*sky, row, column) * Pi * Pi * sinTheta;
            // Directions on a cell border may be attributed to the neighbour; skip those.
            const double theta = std::acos(double(s.direction.z())) / (Pi / 16.0);
            if (std::fabs(theta - std::round(theta)) < 1e-3)
                continue;
            EXPECT_NEAR(s.weight, expected, 2e-3 * expected);
            ++checked;
        }
    }
    EXPECT_GT(checked, 350);
}

TEST(SkySamplingTest, SurfaceFacingDownRejectsEverySampleAndGetsNone)
{
    // No sun sample and every sky sample below the surface: the call ends after its rejection
    // limit (more than 7 earlier rejections for n up to 7, more than n for larger n).
    std::unique_ptr<SkyLight> sky = preparedSky(30.0f, 90.0f);
    VAZevir::UniformRandomGen gen(3, 1.0f, 0.0f);
    for (int n : {1, 3, 7, 10, 30}) {
        SCOPED_TRACE(n);
        std::vector<DirShapeSample> samples(static_cast<size_t>(n));
        EXPECT_EQ(sky->sample(surface(Vector(0, 0, -1)), n, samples.data(), gen), 0);
    }
}

// The irradiance of a surface estimated from the sky's samples valued by colorFast, against
// the map integrated cell by cell (and the sun's disc): the rejection rescaling and the sun's
// n / s must keep the estimate unbiased.
TEST(SkySamplingTest, SamplesEstimateTheSkyAndTheSunAtEveryCount)
{
    struct Case
    {
        const char *what;
        float sunZenith;
        Vector normal;
    } cases[] = {
        {"facing up, sun up", 40.0f, Vector(0, 0, 1)},
        {"facing east, sun up in the east", 40.0f, Vector(1, 0, 0)},
        {"facing east, sun below", 100.0f, Vector(1, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<SkyLight> sky = preparedSky(c.sunZenith, 90.0f);
        const Vector normal = c.normal;
        // Exact integral of the map: cell colour * sunset gain * the integral of
        // max(0, cos to the normal) over the cell, by midpoint sums per cell.
        Color expected(0.0f, 0.0f, 0.0f, 1.0f);
        const int steps = 16;
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 32; ++column) {
                double integral = 0.0;
                for (int a = 0; a < steps; ++a) {
                    for (int b = 0; b < steps; ++b) {
                        const double theta = (row + (a + 0.5) / steps) * Pi / 16.0;
                        const double phi = (column + (b + 0.5) / steps) * Pi / 16.0 - Pi;
                        const double cosine = std::sin(theta) * std::sin(phi) * normal.x()
                            + std::sin(theta) * std::cos(phi) * normal.y()
                            + std::cos(theta) * normal.z();
                        integral += std::max(0.0, cosine) * std::sin(theta);
                    }
                }
                integral *= (Pi / 16.0) * (Pi / 16.0) / (steps * steps);
                expected += sky->importanceColor(row, column) * float(integral * sky->sunsetGain());
            }
        }
        const Vector edge = sky->sunUpperEdgeDir();
        Color sunPart(0.0f, 0.0f, 0.0f, 1.0f);
        if (edge.z() > 0.0f && VAZevir::dotProduct(edge, normal) > 0.0f)
            sunPart = sky->sunColor() * (sky->sunDiscWeight() * VAZevir::dotProduct(edge, normal));

        // The sun and the sky each keep their whole part at every sample count, one included.
        for (const int n : {1, 3, 16}) {
            SCOPED_TRACE(n);
            VAZevir::UniformRandomGen gen(11, 1.0f, 0.0f);
            const int calls = 96000 / n;
            double skyPart[3] = {0.0, 0.0, 0.0};
            double sunSum[3] = {0.0, 0.0, 0.0};
            for (int call = 0; call < calls; ++call) {
                DirShapeSample samples[16];
                const int written = sky->sample(surface(normal), n, samples, gen);
                for (int i = 0; i < written; ++i) {
                    const float cosine = VAZevir::dotProduct(samples[i].direction, normal);
                    const Color light = sky->colorFast(samples[i].direction);
                    double *part = samples[i].direction == edge ? sunSum : skyPart;
                    for (int k = 0; k < 3; ++k)
                        part[k] += double(light[k]) * samples[i].weight * cosine / written;
                }
            }
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(skyPart[k] / calls, expected[k], 0.03 * expected[k]) << k;
                EXPECT_NEAR(sunSum[k] / calls, sunPart[k], 0.03 * sunPart[k] + 1e-6) << k;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Photon rays

TEST(SkySamplingTest, PhotonRaysComeFromTheSkyWithCellColoursAndDensities)
{
    std::unique_ptr<SkyLight> sky = preparedSky(50.0f, 200.0f);
    sky->setLightPower(2.0f);
    const double mean = meanCellWeight(*sky);
    VAZevir::UniformRandomGen gen(23, 1.0f, 0.0f);
    const int n = 4000;
    std::vector<VAZevir::Ray> rays(n);
    std::vector<Color> colours(n);
    std::vector<float> weights(n);
    ASSERT_EQ(sky->sample(n, rays.data(), colours.data(), weights.data(), gen), n);
    // The photons carry the sky's power: the mean of colour * weight estimates the radiance
    // integrated over the upper hemisphere, the map's cells times their solid angles.
    Color expected(0.0f, 0.0f, 0.0f, 1.0f);
    for (int row = 0; row < 8; ++row) {
        const double solidAngle
            = (Pi / 16.0) * (std::cos(row * Pi / 16.0) - std::cos((row + 1) * Pi / 16.0));
        for (int column = 0; column < 32; ++column)
            expected += sky->importanceColor(row, column) * float(2.0 * solidAngle);
    }
    double sum[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < n; ++i) {
        const VAZevir::Ray &ray = rays[size_t(i)];
        // From 100 units out along d, pointing back along -d.
        const Vector d = -ray.direction;
        ASSERT_NEAR(d.magnitude2(), 1.0f, 1e-5f);
        ASSERT_GE(d.z(), 0.0f);
        EXPECT_NEAR(ray.origin.x(), 100.0f * d.x(), 1e-3f);
        EXPECT_NEAR(ray.origin.z(), 100.0f * d.z(), 1e-3f);
        int row, column;
        cellOf(d, row, column);
        const double theta = std::acos(double(d.z())) / (Pi / 16.0);
        const double phi = (std::atan2(double(d.x()), double(d.y())) + Pi) / (Pi / 16.0);
        if (std::fabs(theta - std::round(theta)) > 1e-3
            && std::fabs(phi - std::round(phi)) > 1e-3) {
            // The colour of the photon's cell at the current power (no sunset gain).
            EXPECT_NEAR(colours[size_t(i)].g, sky->importanceColor(row, column).g * 2.0f,
                1e-4f * sky->importanceColor(row, column).g + 1e-7f);
            const double density = mean / cellWeight(*sky, row, column) * Pi * Pi
                * std::sqrt(1.0 - double(d.z()) * d.z());
            EXPECT_NEAR(weights[size_t(i)], density, 2e-3 * density);
        }
        for (int k = 0; k < 3; ++k)
            sum[k] += double(colours[size_t(i)][k]) * weights[size_t(i)];
    }
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(sum[k] / n, expected[k], 0.04 * expected[k]) << k;

    // Colours and weights may be left out.
    EXPECT_EQ(sky->sample(8, rays.data(), nullptr, nullptr, gen), 8);
}

// ---------------------------------------------------------------------------------------------
// Map, look-up, average and power

TEST(SkySamplingTest, MapIsTheSameForTheSameSkyAndColorFastReadsIt)
{
    std::unique_ptr<SkyLight> sky = preparedSky(60.0f, 135.0f);
    std::vector<Color> first;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 32; ++column)
            first.push_back(sky->importanceColor(row, column));
    ASSERT_EQ(sky->onTraceStart(), 0);
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 32; ++column)
            EXPECT_EQ(sky->importanceColor(row, column), first[size_t(row * 32 + column)]);

    // Zenith 50 degrees: row int(0.872665 * 0.63662 * 8) = 4. Azimuth 100 degrees: column
    // int((1 + 0.555556) * 16) = 24; azimuth -100 degrees: int((1 - 0.555556) * 16) = 7.
    struct Case
    {
        double zenith, azimuth;
        int row, column;
    } cases[] = {{50, 100, 4, 24}, {50, -100, 4, 7}, {5, 0, 0, 16}, {89, 179, 7, 31}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.zenith << " " << c.azimuth);
        const double t = c.zenith * Pi / 180.0;
        const double p = c.azimuth * Pi / 180.0;
        const Vector d(
            float(std::sin(p) * std::sin(t)), float(std::cos(p) * std::sin(t)), float(std::cos(t)));
        // Not normalised on purpose: the look-up normalises.
        const Color fast = sky->colorFast(d * 3.0f);
        const Color cell = sky->importanceColor(c.row, c.column);
        EXPECT_NEAR(fast.g, cell.g * sky->sunsetGain(), 1e-6f + 1e-5f * cell.g);
    }

    // Every cell, near each of its four corners and at its centre, in every quadrant of the
    // azimuth: colorFast reads that cell, and density agrees with the cell's sampling weight.
    const float corners[5][2]
        = {{0.02f, 0.02f}, {0.98f, 0.02f}, {0.02f, 0.98f}, {0.98f, 0.98f}, {0.5f, 0.5f}};
    const double mean = meanCellWeight(*sky);
    int mismatches = 0;
    std::string firstMismatch;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 32; ++column) {
            const Color cell = sky->importanceColor(row, column);
            for (const float(&at)[2] : corners) {
                const double t = (row + at[0]) * Pi / 16.0;
                const double p = (column + at[1]) * Pi / 16.0 - Pi;
                const Vector d(float(std::sin(p) * std::sin(t)), float(std::cos(p) * std::sin(t)),
                    float(std::cos(t)));
                const float fast = sky->colorFast(d).g;
                // The normal points down, so that the sun's disc is no special case.
                const double density = sky->density(Vector(0, 0, -1), d);
                // The sine of the zenith angle of d as stored in floats: near the zenith that of
                // t differs by more than the tolerance.
                const double sine
                    = std::hypot(double(d.x()), double(d.y())) / std::sqrt(double(d.magnitude2()));
                const double expected = cellWeight(*sky, row, column) / (mean * Pi * Pi * sine);
                if (std::fabs(fast - cell.g * sky->sunsetGain()) <= 1e-6f + 1e-5f * cell.g
                    && std::fabs(density - expected) <= 1e-3 * expected)
                    continue;
                if (mismatches++ == 0) {
                    firstMismatch = testing::PrintToString(row) + " "
                        + testing::PrintToString(column) + ": colour "
                        + testing::PrintToString(fast) + ", density "
                        + testing::PrintToString(density) + " for "
                        + testing::PrintToString(expected);
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << "first in cell " << firstMismatch;
}

TEST(SkySamplingTest, AveragePowerSoftShadowsAndDirections)
{
    std::unique_ptr<SkyLight> sky = preparedSky(40.0f, 90.0f);
    // The mean of the map's cells plus the sun's disc: its colour times 4 r^2.
    Color mean(0.0f, 0.0f, 0.0f, 1.0f);
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 32; ++column)
            mean += sky->importanceColor(row, column);
    mean /= 256.0f;
    const Color expected = mean + sky->sunColor() * sky->sunDiscWeight();
    EXPECT_NEAR(sky->average().r, expected.r, 1e-5f * expected.r);
    EXPECT_NEAR(sky->average().b, expected.b, 1e-5f * expected.b);

    // Power 2 doubles the average at once; power 0 then 3 leaves it at 0 and only stores 3.
    sky->setLightPower(2.0f);
    EXPECT_NEAR(sky->average().r, 2.0f * expected.r, 2e-5f * expected.r);
    sky->setLightPower(0.0f);
    EXPECT_EQ(sky->average().r, 0.0f);
    sky->setLightPower(3.0f);
    EXPECT_EQ(sky->average().r, 0.0f);
    // Colours follow the power too.
    const Vector up(0.0f, 0.1f, 1.0f);
    const Color atThree = sky->colorFast(up);
    sky->setLightPower(1.0f);
    EXPECT_NEAR(atThree.g, 3.0f * sky->colorFast(up).g, 1e-5f * atThree.g);

    // Shadow blur 50 of 100.
    EXPECT_FLOAT_EQ(sky->softShadowFactor(), 0.5f);
    sky->paramContainer()->setIntParam(QStringLiteral("softShadow"), 80);
    EXPECT_FLOAT_EQ(sky->softShadowFactor(), 0.8f);

    Vector sun(9, 9, 9);
    Vector moon(9, 9, 9);
    EXPECT_TRUE(sky->lightDirections(sun, moon));
    EXPECT_EQ(sun, sky->sunDir());
    EXPECT_EQ(moon, sky->moonDir());
    EXPECT_NEAR(moon.z(), -1.0f, 1e-6f);
}

TEST(SkySamplingTest, ColourAndDensityTogetherAreColorFastAndDensity)
{
    // Directions over the whole sphere (not normalised, some on the horizon and below it), the
    // sun's sample direction and directions on its disc, with normals up, sideways and down (the
    // sun's disc counts only while the sun is above the normal's horizon): the combined look-up
    // gives what the two give. Both take the same steps in floats: the results are equal.
    std::unique_ptr<SkyLight> sky = preparedSky(50.0f, 235.0f);
    VAZevir::UniformRandomGen gen(1, 1.0f, 0.0f);
    DirShapeSample sunSample[1];
    ASSERT_EQ(sky->sample(surface(Vector(0, 0, 1)), 1, sunSample, gen), 1);
    Vector sun;
    Vector moon;
    ASSERT_TRUE(sky->lightDirections(sun, moon));
    std::vector<Vector> directions = {sunSample[0].direction, sun, sun * 2.5f, Vector(0, 0, 1),
        Vector(0, 0, -1), Vector(1, 0, 0), Vector(0.3f, -0.2f, 0.0f)};
    for (int row = 0; row <= 16; ++row) {
        for (int column = 0; column < 36; ++column) {
            const double t = row * Pi / 16.0 + 0.01;
            const double p = column * Pi / 18.0;
            directions.emplace_back(float(2.0 * std::sin(p) * std::sin(t)),
                float(2.0 * std::cos(p) * std::sin(t)), float(2.0 * std::cos(t)));
        }
    }
    const Vector normals[] = {Vector(0, 0, 1), Vector(1, 0, 0), Vector(0, 0, -1), sun};
    for (const Vector &normal : normals) {
        for (const Vector &d : directions) {
            SCOPED_TRACE(testing::Message() << d.x() << " " << d.y() << " " << d.z());
            float density = -1.0f;
            const Color both = sky->colorFastAndDensity(normal, d, density);
            EXPECT_EQ(both, sky->colorFast(d));
            EXPECT_EQ(density, sky->density(normal, d));
        }
    }
    // Unprepared: black and 0 like the separate look-ups.
    SkyLight unprepared(nullptr);
    float density = -1.0f;
    EXPECT_EQ(unprepared.colorFastAndDensity(Vector(0, 0, 1), Vector(0, 0, 1), density),
        Color(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(density, 0.0f);
}

TEST(SkySamplingTest, UnpreparedSkyWritesNoSamples)
{
    SkyLight sky(nullptr);
    VAZevir::UniformRandomGen gen(1, 1.0f, 0.0f);
    DirShapeSample samples[4];
    EXPECT_EQ(sky.sample(surface(Vector(0, 0, 1)), 4, samples, gen), 0);
    VAZevir::Ray rays[2];
    EXPECT_EQ(sky.sample(2, rays, nullptr, nullptr, gen), 0);
    EXPECT_EQ(sky.colorFast(Vector(0, 0, 1)), Color(0.0f, 0.0f, 0.0f, 1.0f));
}

// ---------------------------------------------------------------------------------------------
// A scene lit by the sky

// A tracer that lets the test read its colour bins after a trace.
class BinTracer : public LTTracer::MCPathTracer
{
public:
    int width() const { return m_width; }
    int height() const { return m_height; }
    int binsPerPixel() const { return m_binsPerPixel; }
    const Color *bins(int x, int y) const { return colorBlock(x, y); }
};

TEST(SkyLitRenderTest, SceneLitByTheSkyRendersWithoutNaN)
{
    LTTracer::registerTracerTypes();
    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    ShadingTest::Lambert lambert;
    ShadingTest::Mirror mirror;
    ShadingTest::Material matte;
    matte.add(&lambert, 1.0f);
    ShadingTest::Material shiny;
    shiny.add(&mirror, 1.0f);
    // A white sphere under the sky and a mirror sphere beside it that shows the sky, the sun and,
    // below its equator, the sky's straight-down and below-horizon rays.
    ShadingTest::ShadedSphere matteSphere {VAZevir::Point(0, 0, 0), 1.0f};
    ShadingTest::ShadedSphere mirrorSphere {VAZevir::Point(0, 0, 0), 1.0f};
    SceneTest::Object matteObject = SceneTest::addObject(root, &matteSphere, -1.2f, 5.0f, 0.0f);
    matteObject.shapeNode->shading = &matte;
    SceneTest::Object mirrorObject = SceneTest::addObject(root, &mirrorSphere, 1.2f, 5.0f, 0.0f);
    mirrorObject.shapeNode->shading = &shiny;

    BinTracer tracer;
    ASSERT_EQ(tracer.setGraph(&root), 0);
    tracer.setCallback(nullptr);
    VAZevir::IParameterContainer &c = *tracer.paramContainer();
    c.setIntParam(QStringLiteral("threads"), 2);
    c.setIntParam(QStringLiteral("samples"), 8);
    c.setListParam(QStringLiteral("envLightMode"), 2);
    c.setListParam(QStringLiteral("sunPosMode"), 0);
    RenderTest::CountingCamera camera;
    camera.setUpImage(24, 16);
    std::vector<unsigned char> image(24 * 16 * 4, 0);

    struct Case
    {
        const char *what;
        float zenith, azimuth;
        int clouds;
        bool daylight;
    } cases[] = {
        {"morning sun with clouds", 60.0f, 90.0f, 1, true},
        {"sun overhead", 0.0f, 0.0f, 0, true},
        {"sunset", 88.0f, 270.0f, 1, true},
        {"night", 120.0f, 0.0f, 0, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        c.setFloatParam(QStringLiteral("zenithAngle"), k.zenith);
        c.setFloatParam(QStringLiteral("azimAngle"), k.azimuth);
        c.setIntParam(QStringLiteral("enableClouds"), k.clouds);
        ASSERT_EQ(tracer.trace(
                      image.data(), LTTracer::Bgra32, 24 * 4, LTTracer::RenderQuality(-1), &camera),
            0);
        ASSERT_EQ(tracer.environmentLight(), tracer.skyLight());
        int bad = 0;
        for (int y = 0; y < tracer.height(); ++y) {
            for (int x = 0; x < tracer.width(); ++x) {
                const Color *block = tracer.bins(x, y);
                for (int b = 0; b < tracer.binsPerPixel(); ++b)
                    if (!std::isfinite(block[b].r) || !std::isfinite(block[b].g)
                        || !std::isfinite(block[b].b))
                        ++bad;
            }
        }
        EXPECT_EQ(bad, 0);
        // By day the sky lights the image: not everything is black.
        bool lit = false;
        for (size_t i = 0; i < image.size(); i += 4)
            lit = lit || image[i] > 0 || image[i + 1] > 0 || image[i + 2] > 0;
        if (k.daylight) {
            EXPECT_TRUE(lit);
        }
    }
    tracer.setGraph(nullptr);
}

// The tracer values the sun's sample by colorFast of the very direction the sky wrote, in the
// sky's own frame: the sun lights the scene whatever the environment rotation. Without the sun
// (a black sun tint) only the sky's light remains.
TEST(SkyLitRenderTest, TheSunLightsTheSceneWhateverTheEnvironmentRotation)
{
    LTTracer::registerTracerTypes();
    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    ShadingTest::Lambert lambert;
    ShadingTest::Material matte;
    matte.add(&lambert, 1.0f);
    ShadingTest::ShadedSphere sphere {VAZevir::Point(0, 0, 0), 1.0f};
    SceneTest::Object object = SceneTest::addObject(root, &sphere, 0.0f, 4.0f, 0.0f);
    object.shapeNode->shading = &matte;

    BinTracer tracer;
    ASSERT_EQ(tracer.setGraph(&root), 0);
    tracer.setCallback(nullptr);
    VAZevir::IParameterContainer &c = *tracer.paramContainer();
    c.setIntParam(QStringLiteral("threads"), 1);
    c.setIntParam(QStringLiteral("samples"), 4);
    c.setIntParam(QStringLiteral("enablePhotonMap"), 0);
    c.setListParam(QStringLiteral("envLightMode"), 2);
    c.setListParam(QStringLiteral("sunPosMode"), 0);
    // The sun overhead, where the sunset tone leaves colours as they are.
    c.setFloatParam(QStringLiteral("zenithAngle"), 0.0f);
    c.setIntParam(QStringLiteral("enableClouds"), 0);
    RenderTest::CountingCamera camera;
    camera.setUpImage(16, 16);
    std::vector<unsigned char> image(16 * 16 * 4, 0);

    // Linear light of the pixels inside the sphere's outline (angular radius asin(1 / 4) = 14.5
    // degrees, about 3.9 pixels about the centre).
    const auto imageLight = [&]() {
        double sum = 0.0;
        for (int y = 5; y < 11; ++y)
            for (int x = 5; x < 11; ++x)
                for (int b = 0; b < tracer.binsPerPixel(); ++b)
                    sum += tracer.bins(x, y)[b].Y();
        return sum;
    };
    const float rotations[][3] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 90.0f}, {20.0f, 0.0f, 45.0f}};
    for (const auto &rotation : rotations) {
        SCOPED_TRACE(testing::Message() << rotation[0] << " " << rotation[1] << " " << rotation[2]);
        c.setFloatGroupParam(QStringLiteral("envLightRot"), rotation);
        c.setColorParam(QStringLiteral("sunTint"), Color(0.409826f, 0.409826f, 0.409826f, 1.0f));
        ASSERT_EQ(tracer.trace(
                      image.data(), LTTracer::Bgra32, 16 * 4, LTTracer::RenderQuality(-1), &camera),
            0);
        const double withSun = imageLight();
        c.setColorParam(QStringLiteral("sunTint"), Color(0.0f, 0.0f, 0.0f, 1.0f));
        ASSERT_EQ(tracer.trace(
                      image.data(), LTTracer::Bgra32, 16 * 4, LTTracer::RenderQuality(-1), &camera),
            0);
        const double withoutSun = imageLight();
        EXPECT_GT(withoutSun, 0.0);
        // Were the sun's sample valued by the map (which holds no disc), both would be nearly
        // equal; the sun about doubles the sphere's light.
        EXPECT_GT(withSun, 1.3 * withoutSun);
    }
    tracer.setGraph(nullptr);
}

} // namespace
