// The sky's sun and moon positions: from four angles, or from a place on Earth and a local date
// and time through a solar Fourier series and a low-precision lunar series.

#include "skylight.h"

#include <cmath>

namespace LTTracer {

namespace {

const float DegreesToRadians = 0.01745329238474369f;
const float Pi = 3.14159265358979f;
const float TwoPi = 6.28318530717959f;
// One astronomical unit and the moon's radius, in metres.
const float AstronomicalUnit = static_cast<float>(149597863936LL);
const float MoonRadius = 1737100.0f;
// The sun's apparent angular radius when it is placed geographically.
const float GeoSunAngularRadius = 0.004654211457818747f;
// 2 pi / 365.25: a day's share of the year as an angle.
const float FractionalYearFactor = 0.01720242388546467f;
// Obliquity of the ecliptic.
const float Obliquity = 0.4090932011604309f;
// The Earth's equatorial radius in km, its ellipsoid's squared eccentricity and one minus its
// flattening.
const float EarthRadiusKm = 6378.14f;
const float EarthEccentricitySq = 0.0066943177953362465f;
const float EarthOneMinusFlattening = 0.9966472387313843f;

// Number of days before the start of each month of a 365-day year, and the year's total.
const int DaysBeforeMonth[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

// The unit direction for a zenith angle from +Z and an azimuth from north (+Y) towards east (+X).
VAZevir::Vector direction(float zenith, float azimuth)
{
    const float sinZenith = std::sin(zenith);
    return VAZevir::Vector(
        std::sin(azimuth) * sinZenith, std::cos(azimuth) * sinZenith, std::cos(zenith));
}

// Zenith angle (0 to pi) and azimuth (0 to 2 pi) of a body of declination decl at hour angle
// hourAngle, seen from latitude lat.
void horizontalAngles(float lat, float decl, float hourAngle, float &zenith, float &azimuth)
{
    const float sinLat = std::sin(lat);
    const float cosLat = std::cos(lat);
    const float sinDecl = std::sin(decl);
    const float cosDecl = std::cos(decl);
    const float cosHour = std::cos(hourAngle);
    float c = sinLat * sinDecl + cosLat * cosDecl * cosHour;
    if (c > 1.0f)
        c = 1.0f;
    else if (c < -1.0f)
        c = -1.0f;
    zenith = std::acos(c);
    azimuth
        = std::atan2(-cosDecl * std::sin(hourAngle), cosLat * sinDecl - sinLat * cosDecl * cosHour);
    if (azimuth < 0.0f)
        azimuth += TwoPi;
}

// The sun's zenith angle and azimuth at a place on a day of the year (1 to 365) and local hour.
void sunPosition(
    float &zenith, float &azimuth, const GeoLocation &place, int dayOfYear, float localHour)
{
    const float g = FractionalYearFactor * (static_cast<float>(dayOfYear) + localHour / 24.0f);
    const float declination = 0.006918f - 0.4f * std::cos(g) + 0.070257f * std::sin(g)
        - 0.006758f * std::cos(2.0f * g) + 0.000907f * std::sin(2.0f * g)
        - 0.002697f * std::cos(3.0f * g) + 0.00148f * std::sin(3.0f * g);
    // The equation of time as an angle.
    const float timeEquation = 0.000075f + 0.001868f * std::cos(g) - 0.032077f * std::sin(g)
        - 0.014615f * std::cos(2.0f * g) - 0.04085f * std::sin(2.0f * g);
    float hourAngle
        = (localHour - place.timeZone - 12.0f) * 0.2617994f + place.longitude + timeEquation;
    if (hourAngle > Pi)
        hourAngle -= TwoPi;
    else if (hourAngle < -Pi)
        hourAngle += TwoPi;
    horizontalAngles(place.latitude, declination, hourAngle, zenith, azimuth);
}

// The moon's topocentric zenith angle and azimuth, its distance from the observer in metres and
// its apparent angular radius, at a place on a day of a year and local hour.
void moonPosition(float &zenith, float &azimuth, float &distance, float &angularRadius,
    const GeoLocation &place, int year, int dayOfYear, float localHour)
{
    int dayOfMonth = 1;
    int month = 1;
    SkyLight::dayOfYearToDayMonth(dayOfYear, dayOfMonth, month);
    const float universalHour = localHour - place.timeZone;

    // Modified Julian date of the calendar day, in 64 bits: a loaded scene's year and day are
    // not held to their ranges.
    const long long y = year;
    const long long mjd
        = 367 * y - 7 * (y + (month + 9) / 12) / 4 + 275 * month / 9 + dayOfMonth - 678987;
    // The universal time may fall on the previous or next day. The whole days and the fraction
    // are split before they meet the large day number, which in float would keep the time of
    // day only to a few minutes; the whole days are floored, so that the day's 0h is the start
    // of the day also before the epoch of the modified Julian date.
    const float dayShare = universalHour / 24.0f;
    const float wholeDays = std::floor(dayShare);
    const float dayFraction = dayShare - wholeDays;

    // Julian centuries since J2000 at 0h universal time of the day.
    const float t = static_cast<float>(
        (static_cast<double>(mjd) + static_cast<double>(wholeDays) - 51544.5) / 36525.0);

    const float meanLongitude = 3.8104f + 8399.709f * t;
    const float moonAnomaly = 2.3554f + 8328.691f * t;
    const float sunAnomaly = 6.23f + 628.3019f * t;
    const float elongation = 5.1985f + 7771.3774f * t;
    const float latitudeArgument = 1.628f + 8433.466f * t;
    const float l = moonAnomaly;
    const float m = sunAnomaly;
    const float e = elongation;
    const float f = latitudeArgument;

    const float eclLongitude = meanLongitude + 0.1098f * std::sin(l)
        + 0.0222f * std::sin(2.0f * e - l) + 0.0115f * std::sin(2.0f * e)
        + 0.0037f * std::sin(2.0f * l) - 0.0032f * std::sin(m) - 0.0020f * std::sin(2.0f * f)
        + 0.0010f * std::sin(2.0f * e - 2.0f * l) + 0.0010f * std::sin(2.0f * e - m - l)
        + 0.0009f * std::sin(2.0f * e + l) + 0.0008f * std::sin(2.0f * e - m)
        + 0.0007f * std::sin(l - m) - 0.0006f * std::sin(e) - 0.0005f * std::sin(m + l);
    const float eclLatitude = 0.0895f * std::sin(f) + 0.0049f * std::sin(l + f)
        + 0.0048f * std::sin(l - f) + 0.0030f * std::sin(2.0f * e - f)
        + 0.0010f * std::sin(2.0f * e + f - l) + 0.0008f * std::sin(2.0f * e - f - l)
        + 0.0006f * std::sin(2.0f * e + f);
    const float parallax = 0.016593f + 0.000904f * std::cos(l) + 0.000166f * std::cos(2.0f * e - l)
        + 0.000137f * std::cos(2.0f * e) + 0.000049f * std::cos(2.0f * l)
        + 0.000015f * std::cos(2.0f * e + l) + 0.000009f * std::cos(2.0f * e - m);
    const float r = EarthRadiusKm / std::sin(parallax);

    // Geocentric position in km: ecliptic, then equatorial.
    const float ex = r * std::cos(eclLongitude) * std::cos(eclLatitude);
    const float ey = r * std::sin(eclLongitude) * std::cos(eclLatitude);
    const float ez = r * std::sin(eclLatitude);
    const float cosEps = std::cos(Obliquity);
    const float sinEps = std::sin(Obliquity);
    const float qx = ex;
    const float qy = ey * cosEps - ez * sinEps;
    const float qz = ey * sinEps + ez * cosEps;

    // Local sidereal time: Greenwich mean sidereal time in seconds turned into an angle, plus the
    // longitude.
    const float siderealSeconds = 24110.549f + 8640185.0f * t + 0.093104f * t * t
        - 0.0000062f * t * t * t + dayFraction * 86400.0f * 1.0027379f;
    const float sidereal = siderealSeconds / 240.0f * DegreesToRadians + place.longitude;

    // The observer on the ellipsoid at height 0.
    const float sinLat = std::sin(place.latitude);
    const float cosLat = std::cos(place.latitude);
    const float c = 1.0f / std::sqrt(1.0f - EarthEccentricitySq * sinLat * sinLat);
    const float ox = EarthRadiusKm * c * cosLat * std::cos(sidereal);
    const float oy = EarthRadiusKm * c * cosLat * std::sin(sidereal);
    const float oz = EarthRadiusKm * c * EarthOneMinusFlattening * EarthOneMinusFlattening * sinLat;

    const float tx = qx - ox;
    const float ty = qy - oy;
    const float tz = qz - oz;
    const float rightAscension = std::atan2(ty, tx);
    const float declination = std::atan2(tz, std::sqrt(tx * tx + ty * ty));
    horizontalAngles(place.latitude, declination, sidereal - rightAscension, zenith, azimuth);

    distance = std::sqrt(tx * tx + ty * ty + tz * tz) * 1000.0f;
    angularRadius = std::atan(MoonRadius / distance);
}

} // namespace

void SkyLight::dayOfYearToDayMonth(int dayOfYear, int &day, int &month)
{
    month = 1;
    while (month < 12 && DaysBeforeMonth[month] < dayOfYear)
        ++month;
    day = dayOfYear - DaysBeforeMonth[month - 1];
}

void SkyLight::updateSunMoonPositions()
{
    float moonDistance = 0.0f;
    if (m_sunPosMode == 1) {
        const GeoLocation place(QString(), m_latitude, m_longitude, m_timeZone, 0);
        sunPosition(m_sunZenith, m_sunAzimuth, place, m_day, m_hour);
        moonPosition(m_moonZenith, m_moonAzimuth, moonDistance, m_moonAngularRadius, place, m_year,
            m_day, m_hour);
        m_sunAngularRadius = GeoSunAngularRadius;
    } else {
        m_sunZenith = m_zenithAngle * DegreesToRadians;
        m_sunAzimuth = m_azimAngle * DegreesToRadians;
        m_sunAngularRadius = m_angSize * 0.5f * DegreesToRadians;
        m_moonZenith = m_moonZenithAngle * DegreesToRadians;
        m_moonAzimuth = m_moonAzimAngle * DegreesToRadians;
        m_moonAngularRadius = m_moonAngSize * 0.5f * DegreesToRadians;
        // The distance at which the moon's radius subtends its angular radius.
        moonDistance = MoonRadius / std::tan(m_moonAngularRadius);
    }

    m_sunDir = direction(m_sunZenith, m_sunAzimuth);
    m_sunCentre = VAZevir::Point(m_sunDir.x() * AstronomicalUnit, m_sunDir.y() * AstronomicalUnit,
        m_sunDir.z() * AstronomicalUnit);
    m_moonDir = direction(m_moonZenith, m_moonAzimuth);
    m_moonCentre = VAZevir::Point(
        m_moonDir.x() * moonDistance, m_moonDir.y() * moonDistance, m_moonDir.z() * moonDistance);
}

} // namespace LTTracer
