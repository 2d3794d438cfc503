// The settings of the light probe, the procedural sky and the ground on their own: where their
// lists go, their defaults and the rules that keep them consistent, and the city presets.

#include "tracersettings_test.h"

#include "ground.h"
#include "lightprobe.h"
#include "skylight.h"

#include "ltu_params.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cmath>

using namespace LTTracer;
using namespace TracerTest;
using VAZevir::IParameterContainer;
using VAZevir::ParameterContainer;

// ---------------------------------------------------------------------------------------------
// Where the lists go

TEST(EnvironmentLightsTest, WithoutAContainerEachKeepsItsListsInItsOwnContainer)
{
    // A null container makes each object answer paramContainer() with one of its own, so the check
    // covers the container's name as well as the lists. listNames compares the whole list in
    // order, so an extra or reordered list fails too.
    LightProbe probe(nullptr);
    SkyLight sky(nullptr);
    Ground ground(nullptr);
    EXPECT_EQ(probe.paramContainer()->name(), QStringLiteral("LightProbeParams"));
    EXPECT_EQ(listNames(*probe.paramContainer()), QStringList({"lightprobe"}));
    EXPECT_EQ(sky.paramContainer()->name(), QStringLiteral("SkyLightParams"));
    EXPECT_EQ(listNames(*sky.paramContainer()),
        QStringList({"skylightMain", "skylightAngles", "skylightGeo", "skylightWeather"}));
    EXPECT_EQ(ground.paramContainer()->name(), QStringLiteral("GroundParams"));
    EXPECT_EQ(listNames(*ground.paramContainer()), QStringList({"groundMain"}));
}

TEST(EnvironmentLightsTest, WithAContainerTheListsFollowThoseAlreadyThereAndGoAwayWithTheirOwners)
{
    // The shared container is declared outside the inner block so that it outlives the three
    // owners; only then can their departure be observed on it. Its own list "first" takes index 0,
    // so the owners have to cope with an offset.
    ParameterContainer outer(QStringLiteral("outer"), QString());
    outer.paramLists().append(VAZevir::ParameterList(QStringLiteral("first"), true));
    {
        LightProbe probe(&outer);
        SkyLight sky(&outer);
        Ground ground(&outer);
        EXPECT_EQ(probe.paramContainer(), &outer);
        // The indexes are positions in the shared container, and the last one is inclusive:
        // "first" is 0, "lightprobe" 1, the sky's four lists 2 to 5, and "groundMain" 6.
        // Constructing the three in another order would shift these numbers.
        EXPECT_EQ(sky.firstListIndex(), 2);
        EXPECT_EQ(sky.lastListIndex(), 5);
        EXPECT_EQ(listNames(outer),
            QStringList({"first", "lightprobe", "skylightMain", "skylightAngles", "skylightGeo",
                "skylightWeather", "groundMain"}));
        // One callback per owner, not per list: the sky brings four lists but registers once.
        EXPECT_EQ(outer.paramCallbacks().size(), 3);
    }
    // Their change callbacks leave with them; a later change reaches nobody.
    EXPECT_TRUE(outer.paramCallbacks().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Light probe

TEST(EnvironmentLightsTest, LightProbeFileNameAndDefaults)
{
    LightProbe probe(nullptr);
    IParameterContainer &c = *probe.paramContainer();
    const VAZevir::Parameter *box = c.getParamByName(QStringLiteral("lpSetBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Light Probe"));
    // Held as a non-const pointer because the embedded bytes are written through it below. The
    // same pointer is read again after setDefaults(), so the reset has to change this parameter in
    // place rather than replace it.
    VAZevir::Parameter *file = c.getParamByName(QStringLiteral("lpFileName"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->type(), VAZevir::ParamFileName);
    EXPECT_EQ(file->text(), QStringLiteral("HDR Light Probe:"));
    EXPECT_EQ(file->displayFlags(), 1);

    // Both sources of an image are filled first, since a fresh probe could pass the emptiness
    // checks without setDefaults() doing anything. The bytes are just the opening of a Radiance
    // header; no trace is started before they are cleared, so nothing has to decode them.
    c.setStringParam(QStringLiteral("lpFileName"), QStringLiteral("/probes/sky.hdr"));
    *file->embeddedData() = QByteArray("#?RADIANCE");
    EXPECT_EQ(probe.fileName(), QStringLiteral("/probes/sky.hdr"));
    probe.setDefaults();
    // The reset is checked through the accessor, through the container and on the embedded bytes,
    // because a leftover in any of them would still name or supply an image.
    EXPECT_TRUE(probe.fileName().isEmpty());
    EXPECT_TRUE(c.getStringParam(QStringLiteral("lpFileName")).isEmpty());
    EXPECT_TRUE(file->embeddedData()->isEmpty());
    EXPECT_EQ(probe.width(), 0);
    EXPECT_EQ(probe.height(), 0);

    // Neither a file nor embedded bytes: nothing to load, so the tracer renders without the
    // probe, and the look-ups stay black.
    EXPECT_LT(probe.onTraceStart(), 0);
    // The start has just failed, so there is no pixel buffer, and colorFast() must return black
    // without reading one.
    EXPECT_EQ(probe.pixels(), nullptr);
    EXPECT_EQ(probe.colorFast(VAZevir::Vector(0, 1, 0)), VAZevir::Color::black());
    // The interface defaults: no soft shadows, no light directions.
    EXPECT_EQ(probe.softShadowFactor(), 0.0f);
    // The two vectors are passed in with known values; first.z() still being 1 afterwards shows
    // that a false return has not overwritten it.
    VAZevir::Vector first(0, 0, 1);
    VAZevir::Vector second(0, 1, 0);
    EXPECT_FALSE(probe.lightDirections(first, second));
    EXPECT_EQ(first.z(), 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Sky

TEST(EnvironmentLightsTest, SkyParametersHaveTheirRangesAndDefaults)
{
    SkyLight sky(nullptr);
    const IParameterContainer &c = *sky.paramContainer();
    // Integer and float parameters share one table with float columns; the integers here are small
    // enough (at most 3000) to be exact as floats. The value column serves twice, as the declared
    // default and as the value held right after construction.
    const struct
    {
        const char *name;
        const char *label;
        bool isFloat;
        float min;
        float max;
        float value;
        bool slider;
    } cases[] = {
        {"zenithAngle", "Zenith Angle:", true, 0, 180, 45, true},
        // Below its own range: west, the same as 270.
        {"azimAngle", "Azimuth Angle:", true, 0, 360, -90, true},
        {"angSize", "Angular Size:", true, 0.1f, 10, 0.53f, true},
        {"moonZenithAngle", "Zenith Angle:", true, 0, 180, 45, true},
        {"moonAzimAngle", "Azimuth Angle:", true, 0, 360, 90, true},
        {"moonAngSize", "Angular Size:", true, 0.1f, 10, 0.5f, true},
        // Berlin: 52 + 30/60 + 2/3600 = 52.500556 and 13 + 23/60 + 56/3600 = 13.398889.
        {"latitude", "Latitude:", true, -90, 90, 52.500556f, false},
        {"longitude", "Longitude:", true, -180, 180, 13.398889f, false},
        {"timeZone", "Time Zone:", false, -12, 14, 1, false},
        {"year", "Year:", false, 0, 3000, 2013, false},
        {"day", "Day:", false, 1, 365, 183, false},
        {"hour", "Hour (local):", true, 0, 23.9999f, 8, false},
        {"haze", "Haze:", true, 0, 8, 0, true},
        {"softShadow", "Shadow Blur:", false, 0, 100, 50, true},
        {"clearOvercast", "Clear/Overcast:", false, 0, 100, 25, true},
        {"seed", "Seed:", false, 0, 100, 0, true},
    };
    for (const auto &expected : cases) {
        SCOPED_TRACE(expected.name);
        const VAZevir::Parameter *p = c.getParamByName(QLatin1String(expected.name));
        // ASSERT leaves the whole test, so the first missing parameter hides the cases after it;
        // the trace above tells which one it was.
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->text(), QLatin1String(expected.label));
        float min = 0, max = 0, def = 0, value = 0;
        bool slider = false;
        if (expected.isFloat) {
            // The parameter is dereferenced and converted to a pointer by its own conversion
            // operator; this is no cast between pointer types. The result is therefore checked for
            // null before use, and isFloat has to match the parameter's real number type.
            const auto *g = static_cast<const VAZevir::NumGroupParameter<float> *>(*p);
            ASSERT_NE(g, nullptr);
            g->getRange(&min, &max, &def);
            value = g->value(0);
            slider = g->showAsSlider();
        } else {
            const auto *g = static_cast<const VAZevir::NumGroupParameter<int> *>(*p);
            ASSERT_NE(g, nullptr);
            int imin = 0, imax = 0, idef = 0;
            g->getRange(&imin, &imax, &idef);
            min = float(imin);
            max = float(imax);
            def = float(idef);
            value = float(g->value(0));
            slider = g->showAsSlider();
        }
        EXPECT_FLOAT_EQ(min, expected.min);
        EXPECT_FLOAT_EQ(max, expected.max);
        // Looser than the range checks: latitude and longitude are derived from degrees, minutes
        // and seconds and written in the table to six decimals, so they need room for rounding.
        EXPECT_NEAR(def, expected.value, 1e-4f);
        EXPECT_NEAR(value, expected.value, 1e-4f);
        EXPECT_EQ(slider, expected.slider);
    }

    const auto *location = static_cast<const VAZevir::ListParameter *>(
        *c.getParamByName(QStringLiteral("location")));
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->displayFlags(), 5);
    ASSERT_EQ(location->items().size(), 8);
    EXPECT_EQ(location->items().at(7)->name, QStringLiteral("Cape Horn, Chile, 56S 67W"));
    // Id 1 is Berlin, which must agree with the latitude, longitude and time zone defaults in the
    // table above. Changing the default city means changing those rows too.
    EXPECT_EQ(location->value()->id, 1);
    EXPECT_EQ(c.getListParam(QStringLiteral("sunPosMode"))->id, 1);
    EXPECT_EQ(c.getListParam(QStringLiteral("basisFunc"))->id, 0);
    EXPECT_EQ(c.getIntParam(QStringLiteral("enableClouds")), 1);
    // #aaaaaa and #404040 in linear light: (170 / 255)^2.2 and (64 / 255)^2.2.
    EXPECT_NEAR(c.getColorParam(QStringLiteral("sunTint")).r, 0.409826f, 1e-5f);
    // The tints are greys with equal channels, so one channel is read from each, a different one
    // every time.
    EXPECT_NEAR(c.getColorParam(QStringLiteral("skyTint")).g, 0.0477758f, 1e-6f);
    EXPECT_NEAR(c.getColorParam(QStringLiteral("cloudTint")).b, 0.0477758f, 1e-6f);
}

TEST(EnvironmentLightsTest, SkyRulesKeepListsPlaceAndCloudsConsistent)
{
    // The steps share one sky and build on each other: the mode is left at 0 and the place at 2,
    // which gives setDefaults() something to put back further down.
    SkyLight sky(nullptr);
    IParameterContainer &c = *sky.paramContainer();
    // Geographic after construction: the angles rest.
    EXPECT_FALSE(listActive(c, QStringLiteral("skylightAngles")));
    EXPECT_TRUE(listActive(c, QStringLiteral("skylightGeo")));
    // Mode 0 selects the angles and mode 1 the geographic place; each switch must activate one
    // list and rest the other.
    c.setListParam(QStringLiteral("sunPosMode"), 0);
    EXPECT_TRUE(listActive(c, QStringLiteral("skylightAngles")));
    EXPECT_FALSE(listActive(c, QStringLiteral("skylightGeo")));

    // Los Angeles: 34 + 3/60 = 34.05, -(118 + 15/60) = -118.25, zone -8.
    c.setListParam(QStringLiteral("location"), 2);
    // Choosing a place overwrites all three values, even though the geographic list is inactive at
    // this point.
    EXPECT_NEAR(c.getFloatParam(QStringLiteral("latitude")), 34.05f, 1e-4f);
    EXPECT_NEAR(c.getFloatParam(QStringLiteral("longitude")), -118.25f, 1e-4f);
    EXPECT_EQ(c.getIntParam(QStringLiteral("timeZone")), -8);

    const QStringList clouds = {"clearOvercast", "cloudTint", "basisFunc", "seed"};
    for (const QString &name : clouds)
        EXPECT_TRUE(paramActive(c, name)) << name.toStdString();
    c.setIntParam(QStringLiteral("enableClouds"), 0);
    for (const QString &name : clouds)
        EXPECT_FALSE(paramActive(c, name)) << name.toStdString();
    c.setIntParam(QStringLiteral("enableClouds"), 1);
    for (const QString &name : clouds)
        EXPECT_TRUE(paramActive(c, name)) << name.toStdString();

    // The defaults reset position, place and date, not the tints or the clouds.
    const VAZevir::Color tint(0.5f, 0.5f, 0.5f, 1.0f);
    // Each value differs from its default (clearOvercast 25, haze 0), so a reset and a survival
    // can be told apart: haze must return to 0 while the tint and the 80 stay.
    c.setColorParam(QStringLiteral("sunTint"), tint);
    c.setIntParam(QStringLiteral("clearOvercast"), 80);
    c.setFloatParam(QStringLiteral("haze"), 3.0f);
    sky.setDefaults();
    EXPECT_EQ(c.getListParam(QStringLiteral("sunPosMode"))->id, 1);
    EXPECT_EQ(c.getListParam(QStringLiteral("location"))->id, 1);
    EXPECT_NEAR(c.getFloatParam(QStringLiteral("latitude")), 52.500556f, 1e-4f);
    EXPECT_EQ(c.getIntParam(QStringLiteral("timeZone")), 1);
    EXPECT_EQ(c.getFloatParam(QStringLiteral("haze")), 0.0f);
    EXPECT_EQ(c.getColorParam(QStringLiteral("sunTint")), tint);
    EXPECT_EQ(c.getIntParam(QStringLiteral("clearOvercast")), 80);

    // The sky is always ready to light a render, and then lights it: its average is positive.
    EXPECT_EQ(sky.onTraceStart(), 0);
    EXPECT_GT(sky.average().Y(), 0.0f);
}

TEST(EnvironmentLightsTest, GeoLocationConvertsDegreesMinutesAndSeconds)
{
    // GeoLocation keeps its angles in radians. This factor is a slightly rounded 180 / pi; at 118
    // degrees the difference is below 0.00001, well inside the tolerance of 0.0001.
    const double toDegrees = 57.2957763671875;
    // An int has no minus zero, so a place less than one degree south or west can carry its sign
    // only in the minutes: 0, -30, 15 gives -(0.5 + 0.004167) = -0.504167.
    const struct
    {
        int deg, min, sec;
        double degrees;
    } angles[] = {
        {52, 30, 2, 52.0 + 30.0 / 60 + 2.0 / 3600},
        // The minutes take the sign of the degrees, the seconds follow.
        {-37, 48, 49, -(37.0 + 48.0 / 60 + 49.0 / 3600)},
        {-118, 15, 0, -118.25},
        // Negative minutes make the seconds negative too.
        {0, -30, 15, -(0.5 + 15.0 / 3600)},
        {0, 30, 15, 0.5 + 15.0 / 3600},
    };
    for (const auto &a : angles) {
        SCOPED_TRACE(testing::Message() << a.deg << " " << a.min << " " << a.sec);
        // The same angle goes in as latitude and longitude, so both must convert alike. The
        // constructor does not clamp: -118.25 is expected back even as a latitude.
        const GeoLocation place(
            QStringLiteral("x"), a.deg, a.min, a.sec, a.deg, a.min, a.sec, 0, 0);
        EXPECT_NEAR(place.latitude * toDegrees, a.degrees, 1e-4);
        EXPECT_NEAR(place.longitude * toDegrees, a.degrees, 1e-4);
    }
    // With negative hours the sign of the minutes makes no difference: -3, 30 and -3, -30 both
    // give -(3 + 30 / 60) = -3.5.
    const struct
    {
        int hours, minutes;
        float zone;
    } zones[] = {{1, 0, 1.0f}, {5, 30, 5.5f}, {-3, 30, -3.5f}, {-3, -30, -3.5f}, {0, 45, 0.75f}};
    for (const auto &z : zones) {
        const GeoLocation place(QStringLiteral("x"), 0.0f, 0.0f, z.hours, z.minutes);
        EXPECT_FLOAT_EQ(place.timeZone, z.zone) << z.hours << ":" << z.minutes;
    }
    // Melbourne, preset 6: -37.813611, 144.963056.
    const GeoLocation &melbourne = SkyLight::cities().at(6);
    // The same angle as the second row above: -(37 + 48 / 60 + 49 / 3600) = -37.813611.
    EXPECT_NEAR(melbourne.latitude * toDegrees, -37.813611, 1e-4);
    EXPECT_NEAR(melbourne.longitude * toDegrees, 144.963056, 1e-4);
    EXPECT_FLOAT_EQ(melbourne.timeZone, 10.0f);
}

TEST(EnvironmentLightsTest, CityListIsTheEightPresetsInOrder)
{
    QList<VAZevir::ListItem *> list = SkyLight::cityList();
    ASSERT_EQ(list.size(), 8);
    const char *names[] = {"Tromso, Norway, 70N 19E", "Berlin, Germany, 53N 13E",
        "Los Angeles, USA, 34N 118W", "Bangkok, Thailand, 14N 100E", "Jakarta, Indonesia, 6S 107E",
        "Sao Paulo, Brazil, 24S 47W", "Melbourne, Australia, 38S 145E",
        "Cape Horn, Chile, 56S 67W"};
    for (int i = 0; i < 8; ++i) {
        // An item's id equals its position and also its index in cities(), so the id held by the
        // "location" parameter identifies the preset. Inserting a city in the middle would
        // renumber the later ones.
        EXPECT_EQ(list.at(i)->id, i);
        EXPECT_EQ(list.at(i)->name, QLatin1String(names[i]));
    }
    // The list holds pointers, so it is handed back through its counterpart, which must also empty
    // the caller's list and leave no stale pointers in it.
    SkyLight::freeCityList(list);
    EXPECT_TRUE(list.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Ground

TEST(EnvironmentLightsTest, GroundDetailSizeIsActiveOnlyForAGroundType)
{
    Ground ground(nullptr);
    IParameterContainer &c = *ground.paramContainer();
    EXPECT_EQ(parameterNames(c, QStringLiteral("groundMain")),
        QStringList({"groundBox", "groundType", "detailSize"}));
    const auto *type = static_cast<const VAZevir::ListParameter *>(
        *c.getParamByName(QStringLiteral("groundType")));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->text(), QStringLiteral("Type:"));
    ASSERT_EQ(type->items().size(), 5);
    EXPECT_EQ(type->items().at(4)->name, QStringLiteral("Sea"));
    EXPECT_EQ(type->value()->id, 0);
    // Fetched once and read after every type change below, so the ground must update this
    // parameter in place.
    const auto *detail = static_cast<const VAZevir::NumGroupParameter<float> *>(
        *c.getParamByName(QStringLiteral("detailSize")));
    ASSERT_NE(detail, nullptr);
    float min = 0, max = 0, def = 0;
    detail->getRange(&min, &max, &def);
    EXPECT_EQ(min, 0.5f);
    EXPECT_EQ(max, 10.0f);
    EXPECT_EQ(def, 3.0f);
    EXPECT_TRUE(detail->showAsSlider());
    // Crucial (4), and inactive while the type is None.
    EXPECT_EQ(detail->displayFlags(), 4);

    // The flags are 4 (crucial) plus 1 when active. Going from 1 to 4 shows that one ground type
    // to another keeps the size active, 0 rests it, and the last step wakes it again, leaving 5
    // for the final check.
    const struct
    {
        int type;
        int flags;
    } steps[] = {{1, 5}, {4, 5}, {0, 4}, {2, 5}};
    for (const auto &step : steps) {
        c.setListParam(QStringLiteral("groundType"), step.type);
        EXPECT_EQ(ground.groundType(), step.type);
        EXPECT_EQ(detail->displayFlags(), step.flags) << step.type;
    }
    // Another parameter's change leaves the ground alone.
    ground.paramChanged(c.getParamByName(QStringLiteral("groundBox")));
    EXPECT_EQ(detail->displayFlags(), 5);
}
