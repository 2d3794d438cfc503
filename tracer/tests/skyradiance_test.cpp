// The sky's radiance: the daylight gradient for several sun heights and hazes against an
// evaluation of the model's formulas in double precision, the sun disc and its tone, twilight,
// the moon (its lit fraction, its disc coordinates, a moon at the zenith, a moon in front of the
// sun), the clouds of an overcast sky, rays that point below the horizon, and the star field's
// sameness across calls and threads.

#include "skylight.h"
#include "tracerecords.h"

#include "ltu_cellnoise.h"
#include "ltu_noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

using LTTracer::SkyLight;
using LTTracer::SolidRay;
using VAZevir::Color;
using VAZevir::Vector;

namespace {

const double Pi = 3.14159265358979323846;

SolidRay rayAlong(const Vector &direction)
{
    SolidRay ray;
    ray.origin.set(0.0f, 0.0f, 0.0f);
    ray.direction = direction;
    return ray;
}

Vector directionAt(double zenithDeg, double azimuthDeg)
{
    const double t = zenithDeg * Pi / 180.0;
    const double p = azimuthDeg * Pi / 180.0;
    return Vector(
        float(std::sin(p) * std::sin(t)), float(std::cos(p) * std::sin(t)), float(std::cos(t)));
}

bool finite(const Color &c)
{
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b);
}

// A sky placed by angles, without clouds, its moon straight below.
std::unique_ptr<SkyLight> skyByAngles(float zenith, float azimuth, float haze = 0.0f)
{
    auto sky = std::make_unique<SkyLight>(nullptr);
    VAZevir::IParameterContainer &c = *sky->paramContainer();
    c.setListParam(QStringLiteral("sunPosMode"), 0);
    c.setFloatParam(QStringLiteral("zenithAngle"), zenith);
    c.setFloatParam(QStringLiteral("azimAngle"), azimuth);
    c.setFloatParam(QStringLiteral("haze"), haze);
    c.setFloatParam(QStringLiteral("moonZenithAngle"), 180.0f);
    c.setIntParam(QStringLiteral("enableClouds"), 0);
    return sky;
}

// The daylight sky (gradient, low-sun reddening, tint, twilight, offset and sunset tone) seen in
// direction dir, away from the sun's disc and glow, evaluated in double precision straight from
// the model's definition, with the default sky tint and light power 1.
struct ReferenceSky
{
    double zenithDeg, azimuthDeg, haze;

    static double perez(const double *k, double theta, double gamma)
    {
        return (1.0 + k[0] * std::exp(k[1] / std::cos(theta)))
            * (1.0 + k[2] * std::exp(k[3] * gamma) + k[4] * std::cos(gamma) * std::cos(gamma));
    }

    Color colour(const Vector &dir) const
    {
        const double thetaS = zenithDeg * Pi / 180.0;
        const double phiS = azimuthDeg * Pi / 180.0;
        const double thetaC = std::min(thetaS, Pi / 2.0);
        const double T = haze + 1.8;
        const double lum[5] = {0.17872 * T - 1.46303, -0.3554 * T + 0.42749, -0.02266 * T + 5.32505,
            0.12064 * T - 2.57705, -0.06696 * T + 0.37027};
        const double cx[5] = {-0.01925 * T - 0.25922, -0.06651 * T + 0.00081,
            -0.00041 * T + 0.21247, -0.06409 * T - 0.89887, -0.00325 * T + 0.04517};
        const double cy[5] = {-0.01669 * T - 0.26078, -0.09495 * T + 0.00921,
            -0.00792 * T + 0.21023, -0.04405 * T - 1.65369, -0.01092 * T + 0.05291};
        const double chi = (4.0 / 9.0 - T / 120.0) * (Pi - 2.0 * thetaC);
        const double Yz = (4.0453 * T - 4.9710) * std::tan(chi) - 0.2155 * T + 2.4192;
        const double t = thetaC;
        const double xz = T * T * (0.00165 * t * t * t - 0.00374 * t * t + 0.00208 * t)
            + T * (-0.02902 * t * t * t + 0.06377 * t * t - 0.03202 * t + 0.00394)
            + (0.11693 * t * t * t - 0.21196 * t * t + 0.06052 * t + 0.25885);
        const double yz = T * T * (0.00275 * t * t * t - 0.0061 * t * t + 0.00316 * t)
            + T * (-0.04214 * t * t * t + 0.0897 * t * t - 0.04153 * t + 0.00515)
            + (0.15346 * t * t * t - 0.26756 * t * t + 0.06669 * t + 0.26688);

        double dx = dir.x(), dy = dir.y(), dz = dir.z();
        const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
        dx /= length;
        dy /= length;
        dz /= length;
        const double theta = std::acos(dz);
        const double phi = std::atan2(dx, dy);
        const double cosGamma = dz * std::cos(thetaC)
            + std::sqrt(1.0 - dz * dz) * std::sin(thetaC) * std::cos(phi - phiS);
        const double gamma = std::acos(std::max(-1.0, std::min(1.0, cosGamma)));

        const double Y = Yz * perez(lum, theta, gamma) / perez(lum, 0.0, thetaC);
        const double x = xz * perez(cx, theta, gamma) / perez(cx, 0.0, thetaC);
        const double y = yz * perez(cy, theta, gamma) / perez(cy, 0.0, thetaC);
        const double X = x * Y / y;
        const double Z = (1.0 - x - y) * Y / y;
        double rgb[3] = {0.002 * (2.565 * X - 1.167 * Y - 0.398 * Z),
            0.002 * (-1.022 * X + 1.978 * Y + 0.044 * Z),
            0.002 * (0.075 * X - 0.252 * Y + 1.177 * Z)};
        if (thetaC > 1.35) {
            const double g = 1.2 - dz;
            const double w = 5.0 * (thetaC - 1.35);
            rgb[0] *= 1.0 + std::pow(g, 6.0) * w * w;
        }
        double tint = 0.0477758 * 20.931099;
        if (thetaS < 1.2566371)
            tint *= std::pow(2.0, 4.0 * (1.2566371 - thetaS));
        double twilight[3] = {1.0, 1.0, 1.0};
        if (thetaS > Pi / 2.0) {
            const double e = std::exp((Pi / 2.0 - thetaS) * (22.0 - haze));
            twilight[0] = e;
            twilight[1] = 0.5 * e;
            twilight[2] = std::min(std::max(50.0 * e, 0.0), 1.0);
        }
        const double k = 2.5 * std::exp(-50.0 * std::pow(1.0 - std::sin(thetaS), 2.0));
        const double gain = std::max(1.0, std::pow(0.55, -k));
        const double exponent = std::max(1.0, k);
        for (int i = 0; i < 3; ++i) {
            double c = std::max(0.0, rgb[i] * tint * twilight[i] + 0.0002);
            if (gain > 1.0 + 1e-6) {
                c = std::min(c, 1.0) * gain;
                if (exponent > 1.0)
                    c = std::pow(c, exponent);
            }
            rgb[i] = c;
        }
        return Color(float(rgb[0]), float(rgb[1]), float(rgb[2]), 1.0f);
    }
};

// ---------------------------------------------------------------------------------------------
// The daylight gradient

TEST(SkyRadianceTest, GradientFollowsThePerezModelForSeveralSunHeights)
{
    // The sun in the south (azimuth 180); the directions look north, east, west and up, well
    // away from the sun's disc and glow.
    struct Case
    {
        float zenith;
        float haze;
    } cases[] = {
        {0.0f, 0.0f},
        {30.0f, 0.0f},
        {45.0f, 3.0f},
        {70.0f, 0.0f},
        {80.0f, 1.0f},
        {86.0f, 0.0f},
        {95.0f, 0.0f},
        {100.0f, 2.0f},
    };
    const Vector directions[] = {
        directionAt(60.0, 0.0),
        directionAt(30.0, 90.0),
        directionAt(85.0, 270.0),
        directionAt(89.0, 20.0),
        Vector(0.0f, 0.0f, 1.0f),
    };
    for (const Case &c : cases) {
        std::unique_ptr<SkyLight> sky = skyByAngles(c.zenith, 180.0f, c.haze);
        ASSERT_EQ(sky->onTraceStart(), 0);
        const ReferenceSky reference {c.zenith, 180.0, c.haze};
        for (const Vector &d : directions) {
            // The sun overhead sits in the zenith direction itself.
            if (c.zenith == 0.0f && d.z() == 1.0f)
                continue;
            SCOPED_TRACE(testing::Message()
                << "sun zenith " << c.zenith << ", haze " << c.haze << ", direction " << d.x()
                << " " << d.y() << " " << d.z());
            const Color expected = reference.colour(d);
            const Color seen = sky->color(rayAlong(d));
            EXPECT_NEAR(seen.r, expected.r, 2e-4f + 1e-3f * expected.r);
            EXPECT_NEAR(seen.g, expected.g, 2e-4f + 1e-3f * expected.g);
            EXPECT_NEAR(seen.b, expected.b, 2e-4f + 1e-3f * expected.b);
        }
    }
}

TEST(SkyRadianceTest, SunColourTintAndToneByHand)
{
    // Sun overhead, haze 0 (T = 1.8), day 183, angular size 0.53:
    // air mass (1 + 0.27) / sin(90.0359 deg) = 1.27;
    // E = (1 + 0.033412 cos(180 * 2 pi / 365)) * 300000 / 2.8 = 0.966619 * 107142.857 = 103566.3;
    // 5800 K lies 0.6 of the way from 5500 K to 6000 K: (1, 0.87776, 0.82632);
    // extinction exp(-0.27 * (0.0823, 0.121, 0.209)) = (0.978024, 0.967858, 0.945133);
    // size factor 2.1661685e-5 / 0.00462512^2 = 1.012618; sun tint 0.409826 * 2.44006 = 1.
    // sunColor = (102568.5, 89094.66, 81904.04).
    std::unique_ptr<SkyLight> overhead = skyByAngles(0.0f, 0.0f);
    ASSERT_EQ(overhead->onTraceStart(), 0);
    EXPECT_NEAR(overhead->sunColor().r, 102568.5f, 15.0f);
    EXPECT_NEAR(overhead->sunColor().g, 89094.66f, 15.0f);
    EXPECT_NEAR(overhead->sunColor().b, 81904.04f, 15.0f);
    // The tone is neutral with the sun overhead: looking at it shows the whole disc radiance.
    EXPECT_EQ(overhead->sunsetGain(), 1.0f);
    const Color disc = overhead->color(rayAlong(Vector(0.0f, 0.0f, 1.0f)));
    EXPECT_NEAR(disc.r, 102568.5f + 0.515f, 20.0f);

    // Haze 4 (T = 5.8) lengthens the air mass to 1.87 and raises the sun's temperature to
    // 5800 + 2 * 4 * 90 = 6520 K, 0.04 of the way from 6500 K to 7000 K:
    // (0.996276, 0.939808, 0.992032); E = 0.966619 * 300000 / 6.8 = 42644.95; extinction
    // exp(-0.87 * (0.0823, 0.121, 0.209)) = (0.930902, 0.900081, 0.833743); size factor 1.012618:
    // sunColor = (40049.5, 36528.7, 35716.7).
    std::unique_ptr<SkyLight> hazy = skyByAngles(0.0f, 0.0f, 4.0f);
    ASSERT_EQ(hazy->onTraceStart(), 0);
    EXPECT_NEAR(hazy->sunColor().r, 40049.5f, 6.0f);
    EXPECT_NEAR(hazy->sunColor().g, 36528.7f, 6.0f);
    EXPECT_NEAR(hazy->sunColor().b, 35716.7f, 6.0f);

    struct Case
    {
        float zenith;
        float gain; // 0.55^-k, k = 2.5 exp(-50 (1 - sin zenith)^2)
        float gamma; // max(1, k)
    } cases[] = {
        // k = 2.5 exp(-50 * 0.0857864) = 0.0342856: gain 1.0207087, gamma 1.
        {45.0f, 1.0207087f, 1.0f},
        // k = 2.5 exp(-50 * 0.0179492) = 1.0190095: gain 1.8389626.
        {60.0f, 1.8389626f, 1.0190095f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zenith);
        std::unique_ptr<SkyLight> sky = skyByAngles(c.zenith, 90.0f);
        ASSERT_EQ(sky->onTraceStart(), 0);
        EXPECT_NEAR(sky->sunsetGain(), c.gain, 1e-5f);
        EXPECT_NEAR(sky->sunsetGamma(), c.gamma, 1e-5f);
        // Whenever the gain exceeds 1 the channels are clamped to [0, 1] before it: the sun's
        // disc shows (1 * gain)^gamma.
        const Color sun = sky->color(rayAlong(sky->sunDir()));
        const float top = std::pow(c.gain, c.gamma);
        EXPECT_NEAR(sun.r, top, 1e-4f);
        EXPECT_NEAR(sun.g, top, 1e-4f);
        EXPECT_NEAR(sun.b, top, 1e-4f);
    }
}

TEST(SkyRadianceTest, TwilightTintsTheSkyBelowTheHorizon)
{
    // Sun 5 degrees below the horizon, haze 0: e = exp(-0.0872665 * 22) = 0.1466272.
    std::unique_ptr<SkyLight> sky = skyByAngles(95.0f, 180.0f);
    ASSERT_EQ(sky->onTraceStart(), 0);
    EXPECT_NEAR(sky->twilightTint().r, 0.1466272f, 1e-5f);
    EXPECT_NEAR(sky->twilightTint().g, 0.0733136f, 1e-5f);
    EXPECT_EQ(sky->twilightTint().b, 1.0f);
    // The sun above the horizon leaves the sky untinted.
    std::unique_ptr<SkyLight> day = skyByAngles(60.0f, 180.0f);
    ASSERT_EQ(day->onTraceStart(), 0);
    EXPECT_EQ(day->twilightTint(), Color(1.0f, 1.0f, 1.0f, 1.0f));
}

// ---------------------------------------------------------------------------------------------
// Rays below the horizon

TEST(SkyRadianceTest, RaysBelowTheHorizonSeeTheHorizonOfTheirAzimuth)
{
    // A straight-down ray has no azimuth of its own and sees the horizon towards north (+Y);
    // it must not turn into NaN.
    struct Case
    {
        const char *what;
        Vector down;
        Vector horizon;
    } cases[] = {
        {"straight down", Vector(0.0f, 0.0f, -1.0f), Vector(0.0f, 1.0f, 0.0f)},
        {"down and east", Vector(1.0f, 0.0f, -2.0f), Vector(1.0f, 0.0f, 0.0f)},
        {"down and south-west", Vector(-3.0f, -3.0f, -0.5f),
            Vector(-0.70710678f, -0.70710678f, 0.0f)},
        {"along the horizon", Vector(0.0f, -5.0f, 0.0f), Vector(0.0f, -1.0f, 0.0f)},
    };
    for (float zenith : {30.0f, 88.0f}) {
        std::unique_ptr<SkyLight> sky = skyByAngles(zenith, 120.0f);
        ASSERT_EQ(sky->onTraceStart(), 0);
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", sun zenith " << zenith);
            const Color below = sky->color(rayAlong(c.down));
            ASSERT_TRUE(finite(below));
            const Color horizon = sky->color(rayAlong(c.horizon));
            EXPECT_NEAR(below.r, horizon.r, 1e-5f);
            EXPECT_NEAR(below.g, horizon.g, 1e-5f);
            EXPECT_NEAR(below.b, horizon.b, 1e-5f);
            // The cheap look-up has nothing below the horizon.
            EXPECT_EQ(sky->colorFast(c.down), Color(0.0f, 0.0f, 0.0f, 1.0f));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Moon

TEST(SkyRadianceTest, MoonLitFractionAndDiscCoordinates)
{
    // Night: the sun 120 degrees from the zenith in the north, the moon straight overhead (its
    // disc frame then takes east as its first axis) at distance 1737100 / tan(0.25 deg) =
    // 3.98111e8 m. The side facing us has the normal (0, 0, -1); towards the sun
    // L = (0, AU sin 120, AU cos 120 - 3.98111e8) = (0, 1.29556e11, -7.51972e10), so the lit
    // fraction is 0.3 * 7.51972e10 / |L| = 0.3 * 0.501992 = 0.150598.
    auto sky = std::make_unique<SkyLight>(nullptr);
    VAZevir::IParameterContainer &c = *sky->paramContainer();
    c.setListParam(QStringLiteral("sunPosMode"), 0);
    c.setFloatParam(QStringLiteral("zenithAngle"), 120.0f);
    c.setFloatParam(QStringLiteral("azimAngle"), 0.0f);
    c.setFloatParam(QStringLiteral("moonZenithAngle"), 0.0f);
    c.setIntParam(QStringLiteral("enableClouds"), 0);
    ASSERT_EQ(sky->onTraceStart(), 0);

    const float distance = 3.98111e8f;
    struct Case
    {
        const char *what;
        float offsetX; // towards east, in moon radii, on the disc plane
        float u, v;
        float lit;
    } cases[] = {
        {"centre", 0.0f, 0.5f, 0.5f, 0.150598f},
        // Half a radius east: u = (0.5 + 1) / 2; the sphere there has a normal leaning east,
        // still facing the sun enough to be lit.
        {"half a radius east", 0.5f, 0.75f, 0.5f, -1.0f},
        // Beyond the limb the sphere is missed: nothing is lit, u is limited to 1.
        {"beyond the limb", 1.5f, 1.0f, 0.5f, 0.0f},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        VAZevir::Ray ray;
        ray.origin.set(0.0f, 0.0f, 0.0f);
        ray.direction.set(k.offsetX * 1737100.0f, 0.0f, distance);
        float u = -1.0f;
        float v = -1.0f;
        const float lit = sky->moonReflection(ray, u, v);
        EXPECT_NEAR(u, k.u, 2e-3f);
        EXPECT_NEAR(v, k.v, 2e-3f);
        if (k.lit >= 0.0f)
            EXPECT_NEAR(lit, k.lit, 1e-3f);
        else
            EXPECT_GT(lit, 0.0f);
    }
    // The moon overhead shows a finite colour, brighter than the night sky beside it.
    const Color moon = sky->color(rayAlong(Vector(0.0f, 0.0f, 1.0f)));
    ASSERT_TRUE(finite(moon));
    const Color beside = sky->color(rayAlong(directionAt(10.0, 0.0)));
    EXPECT_GT(moon.Y(), beside.Y());
}

TEST(SkyRadianceTest, MoonInFrontOfTheSunHidesTheDisc)
{
    // Sun and moon at the same place, 20 degrees from the zenith (where the tone is neutral);
    // the moon's disc (2 degrees) covers the sun's (0.53 degrees).
    std::unique_ptr<SkyLight> sky = skyByAngles(20.0f, 180.0f);
    VAZevir::IParameterContainer &c = *sky->paramContainer();
    ASSERT_EQ(sky->onTraceStart(), 0);
    const Color sunSeen = sky->color(rayAlong(sky->sunDir()));
    EXPECT_GT(sunSeen.r, 1000.0f);
    c.setFloatParam(QStringLiteral("moonZenithAngle"), 20.0f);
    c.setFloatParam(QStringLiteral("moonAzimAngle"), 180.0f);
    c.setFloatParam(QStringLiteral("moonAngSize"), 2.0f);
    ASSERT_EQ(sky->onTraceStart(), 0);
    const Color eclipse = sky->color(rayAlong(sky->sunDir()));
    ASSERT_TRUE(finite(eclipse));
    EXPECT_LT(eclipse.r, 100.0f);
}

// ---------------------------------------------------------------------------------------------
// Clouds

TEST(SkyRadianceTest, OvercastReplacesTheSkyByTheCloudColour)
{
    // Sun overhead, cellular clouds at full overcast: base = (100 + 20) * 0.005 - 0.2 = 0.4.
    // Straight up the ray meets the cloud plane at t = 500: fade^20 = 1.6^(-500 * 0.0001 * 20)
    // = 0.625, so with density d the cover is 6.25 d, above 1 once d > 0.16.
    std::unique_ptr<SkyLight> sky = skyByAngles(0.0f, 0.0f);
    VAZevir::IParameterContainer &c = *sky->paramContainer();
    c.setIntParam(QStringLiteral("enableClouds"), 1);
    c.setIntParam(QStringLiteral("clearOvercast"), 100);
    c.setListParam(QStringLiteral("basisFunc"), 3);
    c.setIntParam(QStringLiteral("seed"), 0);
    ASSERT_EQ(sky->onTraceStart(), 0);

    // time = 8 + 183 / 24 = 15.625; the cloud point is (0, 0, 500).
    const float noise = VAZevir::fractalNoiseAdd3D(
        0.0f, 0.0f, 15.625f * 0.1f, &VAZevir::worleyF1Noise3D, 7.0f, 0.65f, 2.3f, 0u);
    const float density = 0.4f + noise;
    ASSERT_GT(0.625f * density * 10.0f, 1.0f);
    // Lining with the sun overhead (first sun cosine 1): 3 * 1 + 0.5, 3^3.5 = 46.765372.
    // Cloud tint 0.0477758 * 6.27933 * 2^(2 * 1.2566371) = 1.712743; extinction at air mass
    // 1.27 as for the sun.
    const float extinction[3] = {0.978024f, 0.967858f, 0.945133f};
    const float sunShare = 46.765372f * 0.00001f * std::pow(2.0f, -density * std::sqrt(120.0f));
    const Color seen = sky->color(rayAlong(Vector(0.0f, 0.0f, 1.0f)));
    for (int i = 0; i < 3; ++i) {
        const float expected = (extinction[i] + 0.01f + sky->sunColor()[i] * sunShare) * 1.712743f;
        EXPECT_NEAR(seen[i], expected, 1e-3f * expected) << i;
    }

    // Rays that graze the cloud plane meet it billions of units away, where the clouds have
    // faded out: they see the sky, finite, whatever the basis.
    for (int basis = 0; basis < 4; ++basis) {
        SCOPED_TRACE(basis);
        c.setListParam(QStringLiteral("basisFunc"), basis);
        ASSERT_EQ(sky->onTraceStart(), 0);
        for (float z : {1e-6f, 1e-9f, 1e-20f}) {
            const Color grazing = sky->color(rayAlong(Vector(0.6f, 0.8f, z)));
            ASSERT_TRUE(finite(grazing)) << z;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Stars

TEST(SkyRadianceTest, StarsAreTheSameInEveryCallAndThread)
{
    // Night with a clear sky: the third star of the table is visible where it points.
    std::unique_ptr<SkyLight> sky = skyByAngles(120.0f, 0.0f);
    ASSERT_EQ(sky->onTraceStart(), 0);
    const Vector star = Vector(0.36277f, -0.89997f, 0.24175f).normalized();
    const Vector directions[] = {star, Vector(0.3f, 0.4f, 0.5f).normalized(),
        directionAt(70.0, 200.0), Vector(0.0f, 0.0f, -1.0f)};
    std::vector<Color> starLight;
    std::vector<Color> colours;
    for (const Vector &d : directions) {
        starLight.push_back(sky->stars(d));
        colours.push_back(sky->color(rayAlong(d)));
        ASSERT_TRUE(finite(colours.back()));
    }
    EXPECT_GT(starLight[0].r, 0.0f);
    EXPECT_GT(starLight[0].g, 0.0f);
    EXPECT_GT(starLight[0].b, 0.0f);
    // The star adds to the night sky seen in its direction, weighed by |z| * 1.5.
    EXPECT_GT(colours[0].g, sky->color(rayAlong(directionAt(75.0, 160.0))).g);

    std::vector<std::thread> threads;
    std::vector<int> mismatches(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round) {
                for (size_t i = 0; i < starLight.size(); ++i) {
                    if (!(sky->stars(directions[i]) == starLight[i]))
                        ++mismatches[t];
                    if (!(sky->color(rayAlong(directions[i])) == colours[i]))
                        ++mismatches[t];
                }
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(mismatches[t], 0) << t;
}

} // namespace
