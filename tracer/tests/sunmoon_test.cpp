// The sky's sun and moon: angles, apparent radii, directions and centres, set directly by angles
// or found from a place, a date and a local time. The geographic results are checked against a
// double-precision evaluation of the solar Fourier series and the low-precision lunar series
// written out below from their definitions.

#include "skylight.h"

#include "ltu_params.h"

#include <QDomDocument>

#include <gtest/gtest.h>

#include <cmath>

using namespace LTTracer;
using VAZevir::IParameterContainer;

namespace {

const double Pi = 3.14159265358979323846;
const double Radian = Pi / 180.0;

struct Horizontal
{
    double zenithDeg;
    double azimuthDeg;
};

struct MoonReference
{
    Horizontal angles;
    double distanceM;
    double angularRadius;
};

// Zenith angle and azimuth (degrees, azimuth clockwise from north) of a body of declination
// decl at hour angle h, seen from latitude phi.
Horizontal horizontal(double phi, double decl, double h)
{
    double c = std::sin(phi) * std::sin(decl) + std::cos(phi) * std::cos(decl) * std::cos(h);
    c = std::max(-1.0, std::min(1.0, c));
    double azimuth = std::atan2(-std::cos(decl) * std::sin(h),
        std::cos(phi) * std::sin(decl) - std::sin(phi) * std::cos(decl) * std::cos(h));
    if (azimuth < 0)
        azimuth += 2 * Pi;
    return {std::acos(c) / Radian, azimuth / Radian};
}

// Spencer's declination (with 0.4 for the cos term) and equation of time, hour angle from the
// local hour, the zone and the longitude.
Horizontal referenceSun(double latDeg, double lonDeg, double zone, int dayOfYear, double hour)
{
    const double g = 2 * Pi / 365.25 * (dayOfYear + hour / 24);
    const double decl = 0.006918 - 0.4 * std::cos(g) + 0.070257 * std::sin(g)
        - 0.006758 * std::cos(2 * g) + 0.000907 * std::sin(2 * g) - 0.002697 * std::cos(3 * g)
        + 0.00148 * std::sin(3 * g);
    const double e = 0.000075 + 0.001868 * std::cos(g) - 0.032077 * std::sin(g)
        - 0.014615 * std::cos(2 * g) - 0.04085 * std::sin(2 * g);
    double h = (hour - zone - 12) * Pi / 12 + lonDeg * Radian + e;
    if (h > Pi)
        h -= 2 * Pi;
    else if (h < -Pi)
        h += 2 * Pi;
    return horizontal(latDeg * Radian, decl, h);
}

// Modified Julian date of a day of a 365-day year, integer arithmetic.
int modifiedJulianDate(int year, int dayOfYear)
{
    const int before[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
    int month = 1;
    while (month < 12 && before[month] < dayOfYear)
        ++month;
    const int day = dayOfYear - before[month - 1];
    return 367 * year - 7 * (year + (month + 9) / 12) / 4 + 275 * month / 9 + day - 678987;
}

// The lunar series at 0h universal time of the date, the sidereal time at the instant and the
// observer on the ellipsoid.
MoonReference referenceMoon(
    double latDeg, double lonDeg, double zone, int year, int dayOfYear, double hour)
{
    const double phi = latDeg * Radian;
    const double lon = lonDeg * Radian;
    const double julian = modifiedJulianDate(year, dayOfYear) + (hour - zone) / 24;
    const double j0 = std::floor(julian);
    const double fraction = julian - j0;
    const double t = (j0 - 51544.5) / 36525;

    const double l0 = 3.8104 + 8399.709 * t;
    const double l = 2.3554 + 8328.691 * t;
    const double m = 6.23 + 628.3019 * t;
    const double e = 5.1985 + 7771.3774 * t;
    const double f = 1.628 + 8433.466 * t;
    const double lambda = l0 + 0.1098 * std::sin(l) + 0.0222 * std::sin(2 * e - l)
        + 0.0115 * std::sin(2 * e) + 0.0037 * std::sin(2 * l) - 0.0032 * std::sin(m)
        - 0.0020 * std::sin(2 * f) + 0.0010 * std::sin(2 * e - 2 * l)
        + 0.0010 * std::sin(2 * e - m - l) + 0.0009 * std::sin(2 * e + l)
        + 0.0008 * std::sin(2 * e - m) + 0.0007 * std::sin(l - m) - 0.0006 * std::sin(e)
        - 0.0005 * std::sin(m + l);
    const double beta = 0.0895 * std::sin(f) + 0.0049 * std::sin(l + f) + 0.0048 * std::sin(l - f)
        + 0.0030 * std::sin(2 * e - f) + 0.0010 * std::sin(2 * e + f - l)
        + 0.0008 * std::sin(2 * e - f - l) + 0.0006 * std::sin(2 * e + f);
    const double parallax = 0.016593 + 0.000904 * std::cos(l) + 0.000166 * std::cos(2 * e - l)
        + 0.000137 * std::cos(2 * e) + 0.000049 * std::cos(2 * l) + 0.000015 * std::cos(2 * e + l)
        + 0.000009 * std::cos(2 * e - m);
    const double r = 6378.14 / std::sin(parallax);

    const double eps = 0.4090932011604309;
    const double x = r * std::cos(lambda) * std::cos(beta);
    const double y0 = r * std::sin(lambda) * std::cos(beta);
    const double z0 = r * std::sin(beta);
    const double y = y0 * std::cos(eps) - z0 * std::sin(eps);
    const double z = y0 * std::sin(eps) + z0 * std::cos(eps);

    const double theta = (24110.549 + 8640185 * t + 0.093104 * t * t - 0.0000062 * t * t * t
                             + fraction * 86400 * 1.0027379)
            / 240 * Radian
        + lon;
    const double c = 1 / std::sqrt(1 - 0.0066943177953362465 * std::sin(phi) * std::sin(phi));
    const double flat = 0.9966472387313843;
    const double tx = x - 6378.14 * c * std::cos(phi) * std::cos(theta);
    const double ty = y - 6378.14 * c * std::cos(phi) * std::sin(theta);
    const double tz = z - 6378.14 * c * flat * flat * std::sin(phi);

    const double ra = std::atan2(ty, tx);
    const double decl = std::atan2(tz, std::sqrt(tx * tx + ty * ty));
    const double distance = std::sqrt(tx * tx + ty * ty + tz * tz) * 1000;
    return {horizontal(phi, decl, theta - ra), distance, std::atan(1737100 / distance)};
}

// Angle in degrees between the unit direction of (zenith, azimuth) in degrees and v.
double separationDeg(const Horizontal &expected, const VAZevir::Vector &v)
{
    const double z = expected.zenithDeg * Radian;
    const double a = expected.azimuthDeg * Radian;
    const double dot = std::sin(a) * std::sin(z) * v.x() + std::cos(a) * std::sin(z) * v.y()
        + std::cos(z) * v.z();
    return std::acos(std::max(-1.0, std::min(1.0, dot))) / Radian;
}

// Difference of two azimuths in degrees, across the 0/360 seam.
double azimuthDifferenceDeg(double a, double b)
{
    double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

double length(double x, double y, double z)
{
    return std::sqrt(x * x + y * y + z * z);
}

struct Place
{
    float latitude;
    float longitude;
    int zone;
    int year;
    int day;
    float hour;
};

// A sky placed geographically at place through its parameters.
void placeSky(IParameterContainer &c, const Place &place)
{
    c.setListParam(QStringLiteral("sunPosMode"), 1);
    c.setFloatParam(QStringLiteral("latitude"), place.latitude);
    c.setFloatParam(QStringLiteral("longitude"), place.longitude);
    c.setIntParam(QStringLiteral("timeZone"), place.zone);
    c.setIntParam(QStringLiteral("year"), place.year);
    c.setIntParam(QStringLiteral("day"), place.day);
    c.setFloatParam(QStringLiteral("hour"), place.hour);
}

// Sets the "value" attribute of every element below parent that stores the parameter name;
// returns how many it changed.
int setStoredValue(QDomElement parent, const QString &name, const QString &value)
{
    int changed = 0;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.attribute(QStringLiteral("name")) == name
            && e.hasAttribute(QStringLiteral("value"))) {
            e.setAttribute(QStringLiteral("value"), value);
            ++changed;
        }
        changed += setStoredValue(e, name, value);
    }
    return changed;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Geographic mode

TEST(SunMoonTest, GeographicPositionsAgreeWithTheSeriesEvaluatedInDoublePrecision)
{
    const Place places[] = {
        // Berlin, midsummer morning, early afternoon and night.
        {52.500556f, 13.398889f, 1, 2013, 183, 8.0f},
        {52.500556f, 13.398889f, 1, 2013, 183, 13.3f},
        {52.500556f, 13.398889f, 1, 2013, 183, 2.0f},
        // On the equator at the March equinox, noon.
        {0.0f, 0.0f, 0, 2013, 80, 12.0f},
        // Los Angeles, winter afternoon.
        {34.05f, -118.25f, -8, 2020, 355, 16.5f},
        // Melbourne shortly after midnight: universal time falls on the previous day.
        {-37.813611f, 144.963056f, 10, 2024, 45, 0.5f},
        // Tromso, midnight sun.
        {69.682778f, 18.942778f, 1, 1999, 172, 23.5f},
        // Cape Horn late in the evening: universal time falls on the next day.
        {-55.979722f, -67.271667f, -4, 2031, 300, 22.0f},
        // The first hour of 2000 in central Europe: half a day before the epoch J2000.
        {48.0f, 11.0f, 1, 2000, 1, 1.0f},
        // The last day of a year, crossing into the next one.
        {13.752222f, 100.493889f, -12, 2010, 365, 23.0f},
        {-6.2f, 106.8f, 7, 1975, 60, 6.25f},
        {-23.55f, -46.633333f, -3, 2045, 200, 18.75f},
        // Before 17 November 1858 the modified Julian date is negative; the universal time, an
        // hour before midnight, still belongs to the previous day.
        {40.0f, 15.0f, 3, 1850, 100, 1.0f},
        {-10.0f, -70.0f, -5, 1901, 250, 21.0f},
    };
    for (const Place &place : places) {
        SCOPED_TRACE(testing::Message()
            << place.latitude << ", " << place.longitude << " zone " << place.zone << ", "
            << place.year << " day " << place.day << " hour " << place.hour);
        SkyLight sky(nullptr);
        placeSky(*sky.paramContainer(), place);

        const Horizontal sun
            = referenceSun(place.latitude, place.longitude, place.zone, place.day, place.hour);
        EXPECT_NEAR(sky.sunZenith() / Radian, sun.zenithDeg, 0.1);
        EXPECT_LT(separationDeg(sun, sky.sunDir()), 0.1);
        if (sun.zenithDeg > 5) {
            EXPECT_LT(azimuthDifferenceDeg(sky.sunAzimuth() / Radian, sun.azimuthDeg), 0.1);
        }

        const MoonReference moon = referenceMoon(
            place.latitude, place.longitude, place.zone, place.year, place.day, place.hour);
        EXPECT_NEAR(sky.moonZenith() / Radian, moon.angles.zenithDeg, 0.1);
        EXPECT_LT(separationDeg(moon.angles, sky.moonDir()), 0.1);
        if (moon.angles.zenithDeg > 5) {
            EXPECT_LT(
                azimuthDifferenceDeg(sky.moonAzimuth() / Radian, moon.angles.azimuthDeg), 0.1);
        }
        EXPECT_NEAR(sky.moonAngularRadius(), moon.angularRadius, 1e-4 * moon.angularRadius);
        const VAZevir::Point &centre = sky.moonCentre();
        EXPECT_NEAR(
            length(centre.x(), centre.y(), centre.z()), moon.distanceM, 1e-4 * moon.distanceM);
    }
}

// Values worked out by hand from the series for Berlin on 2 July 2013 (day 183).
TEST(SunMoonTest, BerlinInJulyMatchesTheWorkedExample)
{
    const struct
    {
        float hour;
        double sunZenith, sunAzimuth, moonZenith, moonAzimuth;
    } cases[] = {
        {8.0f, 55.4, 96.9, 40.9, 195.6},
        {13.3f, 32.2, 210.2, -1, -1},
        {2.0f, -1, -1, 74.5, 89.8},
    };
    for (const auto &expected : cases) {
        SCOPED_TRACE(expected.hour);
        SkyLight sky(nullptr);
        placeSky(*sky.paramContainer(), {52.500556f, 13.398889f, 1, 2013, 183, expected.hour});
        if (expected.sunZenith >= 0) {
            EXPECT_NEAR(sky.sunZenith() / Radian, expected.sunZenith, 0.1);
            EXPECT_NEAR(sky.sunAzimuth() / Radian, expected.sunAzimuth, 0.1);
        }
        if (expected.moonZenith >= 0) {
            EXPECT_NEAR(sky.moonZenith() / Radian, expected.moonZenith, 0.1);
            EXPECT_NEAR(sky.moonAzimuth() / Radian, expected.moonAzimuth, 0.1);
        }
    }
    SkyLight sky(nullptr);
    placeSky(*sky.paramContainer(), {52.500556f, 13.398889f, 1, 2013, 183, 8.0f});
    const VAZevir::Point &moon = sky.moonCentre();
    EXPECT_NEAR(length(moon.x(), moon.y(), moon.z()), 3.913e8, 0.001e8);
    // Equator, equinox noon: the sun stands almost overhead.
    placeSky(*sky.paramContainer(), {0.0f, 0.0f, 0, 2013, 80, 12.0f});
    EXPECT_NEAR(sky.sunZenith() / Radian, 1.9, 0.05);
}

// The same instant given in two time zones is the same moon: 00:30 at UTC+1 on day 1 of 2014 is
// 23:30 at UTC on day 365 of 2013. The universal time moves the calendar day (here the year) back,
// and the lunar series must be evaluated at that day's 0h, not the local day's.
TEST(SunMoonTest, UniversalTimeMovesTheMoonsCalendarDay)
{
    const struct
    {
        Place local;
        Place universal;
    } cases[] = {
        {{40.0f, 15.0f, 1, 2014, 1, 0.5f}, {40.0f, 15.0f, 0, 2013, 365, 23.5f}},
        {{40.0f, 15.0f, 3, 2014, 100, 1.0f}, {40.0f, 15.0f, 0, 2014, 99, 22.0f}},
        // Forward: 23:00 at UTC-4 is 03:00 at UTC on the next day.
        {{40.0f, 15.0f, -4, 2014, 100, 23.0f}, {40.0f, 15.0f, 0, 2014, 101, 3.0f}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.local.zone << " " << c.local.day);
        SkyLight local(nullptr);
        placeSky(*local.paramContainer(), c.local);
        SkyLight universal(nullptr);
        placeSky(*universal.paramContainer(), c.universal);
        EXPECT_NEAR(local.moonZenith(), universal.moonZenith(), 1e-5);
        EXPECT_NEAR(local.moonAzimuth(), universal.moonAzimuth(), 1e-5);
        EXPECT_NEAR(local.moonAngularRadius(), universal.moonAngularRadius(), 1e-8);
    }
}

TEST(SunMoonTest, GeographicModeUsesTheFixedSunRadiusAndAnAstronomicalUnit)
{
    SkyLight sky(nullptr);
    IParameterContainer &c = *sky.paramContainer();
    c.setFloatParam(QStringLiteral("angSize"), 5.0f);
    placeSky(c, {52.500556f, 13.398889f, 1, 2013, 183, 8.0f});
    // 0.2666667 degrees, whatever "angSize" holds.
    EXPECT_FLOAT_EQ(sky.sunAngularRadius(), 0.004654211457818747f);
    const VAZevir::Vector &d = sky.sunDir();
    EXPECT_NEAR(length(d.x(), d.y(), d.z()), 1.0, 1e-6);
    const VAZevir::Point &sun = sky.sunCentre();
    EXPECT_NEAR(length(sun.x(), sun.y(), sun.z()) / 149597863936.0, 1.0, 1e-6);
    EXPECT_NEAR(sun.x(), d.x() * 149597863936.0, 1e-6 * 149597863936.0);
    const VAZevir::Vector &m = sky.moonDir();
    EXPECT_NEAR(length(m.x(), m.y(), m.z()), 1.0, 1e-6);
}

// Over dates in 1900 to 2100 and places from pole to pole, the moon's apparent radius stays
// between perigee and apogee (about 0.0042 to 0.0050 rad) and its centre lies along its
// direction.
TEST(SunMoonTest, MoonRadiusStaysWithinItsOrbitalRange)
{
    SkyLight sky(nullptr);
    IParameterContainer &c = *sky.paramContainer();
    const float latitudes[] = {-89.0f, -45.0f, 0.0f, 30.0f, 89.0f};
    for (int year = 1900; year <= 2100; year += 17) {
        for (int day = 1; day <= 365; day += 29) {
            for (float latitude : latitudes) {
                placeSky(c,
                    {latitude, float(day % 360) - 180.0f, (day % 27) - 12, year, day,
                        float(day % 24) + 0.5f});
                SCOPED_TRACE(testing::Message() << year << " " << day << " " << latitude);
                EXPECT_GT(sky.moonAngularRadius(), 0.0042f);
                EXPECT_LT(sky.moonAngularRadius(), 0.0050f);
                const VAZevir::Point &p = sky.moonCentre();
                const double r = length(p.x(), p.y(), p.z());
                EXPECT_NEAR(p.z() / r, sky.moonDir().z(), 1e-5);
                EXPECT_NEAR(std::atan(1737100.0 / r), sky.moonAngularRadius(), 1e-6);
            }
        }
    }
}

// Loading a stored scene does not hold numbers to their ranges, so a document may carry any
// year, day or hour. Placing the sun and moon from them must stay defined behaviour (no integer
// overflow, no float-to-int conversion out of range), whatever the sky then shows.
TEST(SunMoonTest, OutOfRangeDateFromAStoredSceneIsEvaluatedSafely)
{
    const struct
    {
        const char *name;
        const char *value;
        bool finite;
    } cases[] = {
        {"year", "2000000000", true},
        {"year", "-2000000000", true},
        {"day", "2147483647", true},
        {"day", "-2147483647", true},
        {"day", "0", true},
        {"hour", "-50", true},
        {"hour", "1e30", false},
        {"hour", "nan", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.value);
        SkyLight sky(nullptr);
        IParameterContainer &container = *sky.paramContainer();
        QDomDocument document;
        QDomElement root = document.createElement(QStringLiteral("scene"));
        document.appendChild(root);
        container.storeState(document, root, true, false);
        ASSERT_EQ(setStoredValue(root, QLatin1String(c.name), QLatin1String(c.value)), 1);
        ASSERT_EQ(container.loadState(root.firstChildElement()), 0);
        if (c.finite) {
            EXPECT_TRUE(std::isfinite(sky.sunZenith()));
            EXPECT_TRUE(std::isfinite(sky.moonZenith()));
            EXPECT_TRUE(std::isfinite(sky.moonCentre().x()));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Angles mode

TEST(SunMoonTest, AnglesGiveDirectionsInTheSkyFrame)
{
    const double h = std::sqrt(0.5);
    const struct
    {
        float zenith;
        float azimuth; // NaN: leave the default, -90
        double x, y, z;
    } cases[] = {
        // Overhead, whatever the azimuth.
        {0.0f, 123.0f, 0, 0, 1},
        // East, north, south and west on the horizon.
        {90.0f, 90.0f, 1, 0, 0},
        {90.0f, 0.0f, 0, 1, 0},
        {90.0f, 180.0f, 0, -1, 0},
        {90.0f, 270.0f, -1, 0, 0},
        // The default azimuth -90 points west, the same as 270.
        {45.0f, NAN, -h, 0, h},
        {45.0f, 270.0f, -h, 0, h},
        // Below the horizon, towards north-east: (sin 45 sin 120, cos 45 sin 120, cos 120).
        {120.0f, 45.0f, h * std::sqrt(0.75), h * std::sqrt(0.75), -0.5},
    };
    for (const auto &expected : cases) {
        SCOPED_TRACE(testing::Message() << expected.zenith << " " << expected.azimuth);
        SkyLight sky(nullptr);
        IParameterContainer &c = *sky.paramContainer();
        c.setListParam(QStringLiteral("sunPosMode"), 0);
        c.setFloatParam(QStringLiteral("zenithAngle"), expected.zenith);
        c.setFloatParam(QStringLiteral("moonZenithAngle"), expected.zenith);
        if (!std::isnan(expected.azimuth)) {
            c.setFloatParam(QStringLiteral("azimAngle"), expected.azimuth);
            c.setFloatParam(QStringLiteral("moonAzimAngle"), expected.azimuth);
        } else {
            // The moon's default is east; only the sun keeps -90 here.
            c.setFloatParam(QStringLiteral("moonAzimAngle"), 270.0f);
        }
        for (const VAZevir::Vector *d : {&sky.sunDir(), &sky.moonDir()}) {
            EXPECT_NEAR(d->x(), expected.x, 1e-6);
            EXPECT_NEAR(d->y(), expected.y, 1e-6);
            EXPECT_NEAR(d->z(), expected.z, 1e-6);
        }
        EXPECT_NEAR(sky.sunZenith(), expected.zenith * Radian, 1e-6);
    }
}

TEST(SunMoonTest, AngularSizesGiveRadiiAndTheMoonsDistance)
{
    SkyLight sky(nullptr);
    IParameterContainer &c = *sky.paramContainer();
    c.setListParam(QStringLiteral("sunPosMode"), 0);
    // Half of 0.53 and 0.5 degrees: 0.265 * pi / 180 = 0.0046251, 0.25 * pi / 180 = 0.0043633.
    EXPECT_NEAR(sky.sunAngularRadius(), 0.0046251, 1e-7);
    EXPECT_NEAR(sky.moonAngularRadius(), 0.0043633, 1e-7);
    // 1737100 m / tan(0.0043633) = 3.98111e8 m.
    const VAZevir::Point &moon = sky.moonCentre();
    EXPECT_NEAR(length(moon.x(), moon.y(), moon.z()), 3.98111e8, 0.00002e8);
    const VAZevir::Point &sun = sky.sunCentre();
    EXPECT_NEAR(length(sun.x(), sun.y(), sun.z()) / 149597863936.0, 1.0, 1e-6);

    // 10 degrees across: a radius of 5 degrees, the moon at 1737100 / tan(5 deg) = 1.98551e7 m.
    c.setFloatParam(QStringLiteral("angSize"), 10.0f);
    c.setFloatParam(QStringLiteral("moonAngSize"), 10.0f);
    EXPECT_NEAR(sky.sunAngularRadius(), 5 * Radian, 1e-7);
    EXPECT_NEAR(sky.moonAngularRadius(), 5 * Radian, 1e-7);
    const VAZevir::Point &near = sky.moonCentre();
    EXPECT_NEAR(length(near.x(), near.y(), near.z()), 1.98551e7, 0.00002e7);
}

// Switching the mode only chooses which settings place the sun and moon; switching back gives
// the geographic result again.
TEST(SunMoonTest, ModeSwitchChoosesTheSettingsThatPlaceSunAndMoon)
{
    SkyLight sky(nullptr);
    IParameterContainer &c = *sky.paramContainer();
    placeSky(c, {52.500556f, 13.398889f, 1, 2013, 183, 8.0f});
    const float geoSun = sky.sunZenith();
    const float geoMoon = sky.moonAzimuth();
    c.setFloatParam(QStringLiteral("zenithAngle"), 10.0f);

    c.setListParam(QStringLiteral("sunPosMode"), 0);
    EXPECT_NEAR(sky.sunZenith(), 10 * Radian, 1e-6);
    EXPECT_NEAR(sky.moonAzimuth(), 90 * Radian, 1e-6);
    // The place and date do not reach the angles mode.
    c.setFloatParam(QStringLiteral("hour"), 15.0f);
    EXPECT_NEAR(sky.sunZenith(), 10 * Radian, 1e-6);

    c.setFloatParam(QStringLiteral("hour"), 8.0f);
    c.setListParam(QStringLiteral("sunPosMode"), 1);
    EXPECT_EQ(sky.sunZenith(), geoSun);
    EXPECT_EQ(sky.moonAzimuth(), geoMoon);
}
