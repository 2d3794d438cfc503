// The sky's settings beyond their lists and ranges: which changes place the sun and moon again,
// the clouds' basis noise, the help texts, the day-of-year conversion, and the settings kept
// through a stored and reloaded tracer and through a reset to the defaults.

#include "tracersettings_test.h"

#include "mcpathtracer.h"
#include "skylight.h"

#include "ltu_cellnoise.h"
#include "ltu_noise.h"
#include "ltu_params.h"

#include <QDomDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace LTTracer;
using namespace TracerTest;
using VAZevir::Color;
using VAZevir::IParameterContainer;
using VAZevir::ParameterContainer;

namespace {

const double Radian = 3.14159265358979323846 / 180.0;

// The stored state of a container, as a document.
QString storedState(const IParameterContainer &c)
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("scene"));
    document.appendChild(root);
    c.storeState(document, root, true, false);
    return document.toString();
}

int loadStoredState(IParameterContainer &c, const QString &stored)
{
    QDomDocument document;
    if (!document.setContent(stored))
        return -2;
    return c.loadState(document.documentElement().firstChildElement());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Which changes place the sun and moon again

// In angles mode the zenith angle is changed without notification; the sun follows only when
// a change that places it again arrives.
TEST(SkySettingsTest, EveryChangeButHazeAndShadowBlurPlacesSunAndMoonAgain)
{
    ParameterContainer outer(QStringLiteral("outer"), QString());
    int foreignValue = 0;
    VAZevir::ParameterList foreign(QStringLiteral("foreign"), true);
    foreign.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("foreignCount"),
        QStringLiteral("Count:"), &outer, &foreignValue, 1, 0, 10, 0, false, 1));
    outer.paramLists().append(foreign);
    SkyLight sky(&outer);
    outer.setListParam(QStringLiteral("sunPosMode"), 0);
    auto *zenith = static_cast<VAZevir::NumGroupParameter<float> *>(
        *outer.getParamByName(QStringLiteral("zenithAngle")));
    ASSERT_NE(zenith, nullptr);

    const struct
    {
        const char *name;
        int intValue;
        float floatValue;
        bool placesAgain;
    } cases[] = {
        {"haze", 0, 2.0f, false},
        {"softShadow", 10, 0, false},
        {"year", 2020, 0, true},
        {"seed", 7, 0, true},
        {"clearOvercast", 60, 0, true},
        // Not the sky's own parameter: any change of the container counts.
        {"foreignCount", 3, 0, true},
    };
    float zenithDeg = 45.0f;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        zenithDeg += 5.0f;
        ASSERT_EQ(zenith->setValue(zenithDeg, 0, true), 1);
        const float before = sky.sunZenith();
        if (c.floatValue != 0)
            ASSERT_EQ(outer.setFloatParam(QLatin1String(c.name), c.floatValue), 1);
        else
            ASSERT_EQ(outer.setIntParam(QLatin1String(c.name), c.intValue), 1);
        if (c.placesAgain)
            EXPECT_NEAR(sky.sunZenith(), zenithDeg * Radian, 1e-6);
        else
            EXPECT_EQ(sky.sunZenith(), before);
    }
}

// A preset sets latitude, longitude and zone one after the other; the sun ends up where the
// preset's place puts it, the same as for a sky placed there by hand.
TEST(SkySettingsTest, ChoosingACityPlacesTheSunThere)
{
    SkyLight byPreset(nullptr);
    IParameterContainer &c = *byPreset.paramContainer();
    c.setFloatParam(QStringLiteral("hour"), 15.0f);
    c.setListParam(QStringLiteral("location"), 6);
    // Melbourne: -(37 + 48/60 + 49/3600) = -37.813611, 144 + 57/60 + 47/3600 = 144.963056.
    EXPECT_NEAR(c.getFloatParam(QStringLiteral("latitude")), -37.813611f, 1e-4f);
    EXPECT_NEAR(c.getFloatParam(QStringLiteral("longitude")), 144.963056f, 1e-4f);
    EXPECT_EQ(c.getIntParam(QStringLiteral("timeZone")), 10);

    SkyLight byHand(nullptr);
    IParameterContainer &d = *byHand.paramContainer();
    d.setFloatParam(QStringLiteral("hour"), 15.0f);
    d.setFloatParam(QStringLiteral("latitude"), c.getFloatParam(QStringLiteral("latitude")));
    d.setFloatParam(QStringLiteral("longitude"), c.getFloatParam(QStringLiteral("longitude")));
    d.setIntParam(QStringLiteral("timeZone"), 10);
    EXPECT_EQ(byPreset.sunZenith(), byHand.sunZenith());
    EXPECT_EQ(byPreset.sunAzimuth(), byHand.sunAzimuth());
    EXPECT_EQ(byPreset.moonZenith(), byHand.moonZenith());
    // Berlin at the same hour has the sun elsewhere.
    SkyLight berlin(nullptr);
    berlin.paramContainer()->setFloatParam(QStringLiteral("hour"), 15.0f);
    EXPECT_GT(std::fabs(berlin.sunZenith() - byPreset.sunZenith()), 0.1f);
}

// A new sky has its sun placed already: Berlin, day 183, 8:00, from the construction alone.
TEST(SkySettingsTest, NewSkyHasItsSunAndMoonPlaced)
{
    SkyLight sky(nullptr);
    EXPECT_NEAR(sky.sunZenith() / Radian, 55.4, 0.1);
    EXPECT_NEAR(sky.sunAzimuth() / Radian, 96.9, 0.1);
    EXPECT_NEAR(sky.moonZenith() / Radian, 40.9, 0.1);
    const VAZevir::Vector &d = sky.sunDir();
    EXPECT_NEAR(d.x() * d.x() + d.y() * d.y() + d.z() * d.z(), 1.0f, 1e-5f);
}

// ---------------------------------------------------------------------------------------------
// Clouds

TEST(SkySettingsTest, BasisFunctionChoosesTheCloudNoise)
{
    SkyLight sky(nullptr);
    EXPECT_EQ(sky.cloudNoise(), &VAZevir::musgraveNoise3D);
    const struct
    {
        int id;
        VAZevir::NoiseFunction3D noise;
    } cases[] = {
        {3, &VAZevir::worleyF1Noise3D},
        {1, &VAZevir::perlinNoise3D},
        {2, &VAZevir::randomNoiseFiltered3D},
        {0, &VAZevir::musgraveNoise3D},
    };
    for (const auto &c : cases) {
        sky.paramContainer()->setListParam(QStringLiteral("basisFunc"), c.id);
        EXPECT_EQ(sky.cloudNoise(), c.noise) << c.id;
    }
}

// ---------------------------------------------------------------------------------------------
// Day of the year

TEST(SkySettingsTest, DayOfYearGivesDayAndMonthOfA365DayYear)
{
    const struct
    {
        int dayOfYear, day, month;
    } cases[] = {
        {1, 1, 1},
        {31, 31, 1},
        {32, 1, 2},
        {59, 28, 2},
        // No leap day: 60 is always March 1, and 62 March 3 (60 + 3 - 1).
        {60, 1, 3},
        {62, 3, 3},
        {181, 30, 6},
        {182, 1, 7},
        {183, 2, 7},
        {334, 30, 11},
        {335, 1, 12},
        {365, 31, 12},
    };
    for (const auto &c : cases) {
        int day = 0;
        int month = 0;
        SkyLight::dayOfYearToDayMonth(c.dayOfYear, day, month);
        EXPECT_EQ(day, c.day) << c.dayOfYear;
        EXPECT_EQ(month, c.month) << c.dayOfYear;
    }
}

// ---------------------------------------------------------------------------------------------
// Help

TEST(SkySettingsTest, HelpItemsHaveTheirTitlesAndEncyclopediaLinks)
{
    SkyLight sky(nullptr);
    const IParameterContainer &c = *sky.paramContainer();
    const struct
    {
        const char *name;
        const char *title;
        QStringList links;
    } cases[] = {
        {"zenithAngle", "Zenith Angle", {"Zenith", "Solar Noon"}},
        {"azimAngle", "Azimuth Angle", {"Azimuth", "Solar Azimuth Angle"}},
        {"angSize", "Angular Size", {"Angular Size"}},
        {"moonZenithAngle", "Zenith Angle", {"Zenith"}},
        {"moonAzimAngle", "Azimuth Angle", {"Azimuth"}},
        {"moonAngSize", "Angular Size", {"Angular Size"}},
        {"day", "Day", {}},
        {"hour", "Decimal Hour", {}},
        {"haze", "Haze", {}},
        {"softShadow", "Shadow Edge Blur", {}},
        {"sunTint", "Sun Tint", {}},
        {"skyTint", "Sky Tint", {}},
        {"enableClouds", "Clouds", {}},
        {"clearOvercast", "Clear/Overcast", {}},
        {"cloudTint", "Cloud Tint", {}},
        {"basisFunc", "Basis Function", {}},
        // No help of their own.
        {"location", "", {}},
        {"seed", "", {}},
        {"latitude", "", {}},
    };
    for (const auto &expected : cases) {
        SCOPED_TRACE(expected.name);
        const VAZevir::Parameter *p = c.getParamByName(QLatin1String(expected.name));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->helpItem().title(), QLatin1String(expected.title));
        QStringList links;
        for (const VAZevir::HelpLink &link : p->helpItem().links()) {
            links << link.name();
            EXPECT_EQ(link.url().host(), QStringLiteral("en.wikipedia.org"));
        }
        EXPECT_EQ(links, expected.links);
    }
    const VAZevir::HelpItem &azimuth = c.getParamByName(QStringLiteral("azimAngle"))->helpItem();
    EXPECT_EQ(azimuth.body(),
        QStringLiteral("Defines angular position of the sun in the horizontal plane specified "
                       "with <b>Zenith Angle</b>. North is aligned with positive direction of "
                       "<b>Y</b> axis (default view direction for the camera) and corresponds "
                       "to <b>Azimuth Angle</b> set to 0. East is at 90 (positive direction of "
                       "<b>X</b> axis), South is at 180 and West is at 270."));
    EXPECT_EQ(azimuth.links().at(1).url().toString(),
        QStringLiteral("https://en.wikipedia.org/wiki/Solar_Azimuth_Angle"));
    // The day's table: February runs from day 32 to day 59, December from 335 to 365.
    const QString day = c.getParamByName(QStringLiteral("day"))->helpItem().body();
    EXPECT_TRUE(day.startsWith(QStringLiteral("Day of the year:")));
    EXPECT_TRUE(day.contains(QStringLiteral("<td>February</td><td>32</td><td>59</td>")));
    EXPECT_TRUE(day.contains(QStringLiteral("<td>December</td><td>335</td><td>365</td>")));
    EXPECT_TRUE(day.endsWith(QStringLiteral("For example, March 3rd is 62 (60 + 3 - 1).")));
}

// ---------------------------------------------------------------------------------------------
// Stored, reloaded and reset

// The default azimuth, -90, lies below the parameter's range of 0 to 360. A stored tracer keeps
// it, and every other sky value, when it is loaded into a tracer that held another azimuth.
TEST(SkySettingsTest, ReloadedTracerKeepsTheDefaultAzimuthAndEverySkyValue)
{
    auto original = std::make_unique<MCPathTracer>();
    IParameterContainer &c = *original->paramContainer();
    c.setListParam(QStringLiteral("envLightMode"), 2);
    c.setFloatParam(QStringLiteral("zenithAngle"), 30.0f);
    c.setFloatParam(QStringLiteral("moonAzimAngle"), 200.0f);
    c.setListParam(QStringLiteral("location"), 3);
    c.setIntParam(QStringLiteral("day"), 40);
    c.setFloatParam(QStringLiteral("hour"), 13.5f);
    c.setFloatParam(QStringLiteral("haze"), 2.5f);
    c.setIntParam(QStringLiteral("enableClouds"), 0);
    c.setListParam(QStringLiteral("basisFunc"), 3);
    const Color tint(0.5f, 0.25f, 0.125f, 1.0f);
    c.setColorParam(QStringLiteral("sunTint"), tint);
    ASSERT_EQ(c.getFloatParam(QStringLiteral("azimAngle")), -90.0f);
    const QString stored = storedState(c);

    auto loaded = std::make_unique<MCPathTracer>();
    IParameterContainer &d = *loaded->paramContainer();
    ASSERT_EQ(d.setFloatParam(QStringLiteral("azimAngle"), 100.0f), 1);
    ASSERT_EQ(d.setFloatParam(QStringLiteral("zenithAngle"), 70.0f), 1);
    ASSERT_EQ(loadStoredState(d, stored), 0);

    EXPECT_EQ(d.getFloatParam(QStringLiteral("azimAngle")), -90.0f);
    EXPECT_EQ(d.getFloatParam(QStringLiteral("zenithAngle")), 30.0f);
    EXPECT_EQ(d.getFloatParam(QStringLiteral("moonAzimAngle")), 200.0f);
    EXPECT_EQ(d.getListParam(QStringLiteral("location"))->id, 3);
    // Bangkok: 13 + 45/60 + 8/3600 = 13.752222, zone 7.
    EXPECT_NEAR(d.getFloatParam(QStringLiteral("latitude")), 13.752222f, 1e-4f);
    EXPECT_EQ(d.getIntParam(QStringLiteral("timeZone")), 7);
    EXPECT_EQ(d.getIntParam(QStringLiteral("day")), 40);
    EXPECT_EQ(d.getFloatParam(QStringLiteral("hour")), 13.5f);
    EXPECT_EQ(d.getFloatParam(QStringLiteral("haze")), 2.5f);
    EXPECT_EQ(d.getColorParam(QStringLiteral("sunTint")), tint);
    EXPECT_FALSE(paramActive(d, QStringLiteral("seed")));
    EXPECT_EQ(storedState(d), stored);

    // The loaded sky is placed from the loaded values (stored with six significant digits, so
    // the place may differ in its last bits).
    SkyLight *sky = loaded->skyLight();
    EXPECT_EQ(sky->cloudNoise(), &VAZevir::worleyF1Noise3D);
    EXPECT_NEAR(sky->sunZenith(), original->skyLight()->sunZenith(), 1e-5f);
    EXPECT_NEAR(sky->moonAzimuth(), original->skyLight()->moonAzimuth(), 1e-5f);
    d.setListParam(QStringLiteral("sunPosMode"), 0);
    // West at 30 degrees from the zenith: (-sin 30, 0, cos 30).
    EXPECT_NEAR(sky->sunDir().x(), -0.5f, 1e-6f);
    EXPECT_NEAR(sky->sunDir().y(), 0.0f, 1e-6f);
    EXPECT_NEAR(sky->sunDir().z(), 0.8660254f, 1e-6f);
}

// Resetting the parameters to their defaults, or the tracer to its defaults, brings the
// azimuth back to -90 although that lies outside its range.
TEST(SkySettingsTest, ResetRestoresTheDefaultAzimuthBelowItsRange)
{
    auto tracer = std::make_unique<MCPathTracer>();
    IParameterContainer &c = *tracer->paramContainer();
    VAZevir::Parameter *azimuth = c.getParamByName(QStringLiteral("azimAngle"));
    ASSERT_NE(azimuth, nullptr);

    ASSERT_EQ(c.setFloatParam(QStringLiteral("azimAngle"), 100.0f), 1);
    EXPECT_EQ(azimuth->resetToDefaults(false), 1);
    EXPECT_EQ(c.getFloatParam(QStringLiteral("azimAngle")), -90.0f);

    ASSERT_EQ(c.setFloatParam(QStringLiteral("azimAngle"), 100.0f), 1);
    ASSERT_EQ(c.setFloatParam(QStringLiteral("zenithAngle"), 20.0f), 1);
    c.resetToDefaults(false);
    EXPECT_EQ(c.getFloatParam(QStringLiteral("azimAngle")), -90.0f);
    EXPECT_EQ(c.getFloatParam(QStringLiteral("zenithAngle")), 45.0f);

    ASSERT_EQ(c.setFloatParam(QStringLiteral("azimAngle"), 100.0f), 1);
    EXPECT_EQ(tracer->setDefaults(), 0);
    EXPECT_EQ(c.getFloatParam(QStringLiteral("azimAngle")), -90.0f);

    // Outside the reset the setter still keeps to the range.
    EXPECT_EQ(c.setFloatParam(QStringLiteral("azimAngle"), -45.0f), -1);
    EXPECT_EQ(c.getFloatParam(QStringLiteral("azimAngle")), -90.0f);
}
