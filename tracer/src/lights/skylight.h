#pragma once

// The procedural sky: its settings (sun and moon by angles or by place and date, weather), the
// city presets that place it, and its environment-light interface.

#include "environmentlight.h"

#include "ltu_params.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

namespace LTTracer {

// A place on Earth: latitude and longitude in radians (north and east positive) and the time
// zone in hours east of UTC, minutes as a fraction. A plain value.
struct GeoLocation
{
    // From degrees, minutes and seconds. The minutes take the sign of the degrees, the seconds
    // are negative when the degrees or the minutes are; the time zone's minutes take the sign of
    // its hours.
    GeoLocation(const QString &name, int latDeg, int latMin, int latSec, int lonDeg, int lonMin,
        int lonSec, int tzHours, int tzMinutes);
    // From decimal degrees.
    GeoLocation(
        const QString &name, float latitudeDeg, float longitudeDeg, int tzHours, int tzMinutes);

    QString name;
    float latitude;
    float longitude;
    float timeZone;
};

// The procedural sky. Its four parameter lists ("skylightMain", "skylightAngles", "skylightGeo",
// "skylightWeather") go into the container given at construction (the tracer's), or into its own
// container "SkyLightParams" when none is given; the parameters belong to that container and are
// bound to the sky's fields. The sky listens to the container through a change callback, which
// its destructor removes.
//
// Built so far: the settings and the rules that keep them consistent (which of the angle and
// place lists is active, the city presets, the cloud parameters' active state). The sun and moon
// positions and the radiance model are not built yet: until then onTraceStart reports that the
// sky cannot light a render and every look-up is black.
//
// Settings change on the interface thread between renders; no locks.
class SkyLight : public DarkEnvironmentLight, public VAZevir::ParameterContainerInstance
{
    Q_DECLARE_TR_FUNCTIONS(LTTracer::SkyLight)

public:
    // The eight city presets; list ids are their indices.
    static const QList<GeoLocation> &cities();
    // A new list of the eight presets as list items (id i, name of preset i); the caller frees it
    // with freeCityList.
    static QList<VAZevir::ListItem *> cityList();
    static void freeCityList(QList<VAZevir::ListItem *> &list);

    // container may be null.
    explicit SkyLight(VAZevir::IParameterContainer *container);
    ~SkyLight() override;

    SkyLight(const SkyLight &) = delete;
    SkyLight &operator=(const SkyLight &) = delete;

    VAZevir::IParameterContainer *paramContainer() override;
    const VAZevir::IParameterContainer *paramContainer() const override;

    // Reacts to one changed parameter of the container (any parameter, not only the sky's), or
    // to all of them when p is null.
    void paramChanged(VAZevir::Parameter *p);
    // Writes the position, place, date and weather defaults into the fields without notification;
    // the tints, the cloud switch, the cloud amount, the basis function and the seed keep their
    // values.
    void setDefaults();

    // Indices in the container's lists of the four lists the sky added.
    int firstListIndex() const { return m_mainListIndex; }
    int lastListIndex() const { return m_weatherListIndex; }

    VAZevir::Color average() const override;
    void setLightPower(float power) override;

private:
    void addParameters(VAZevir::IParameterContainer *target);
    void setDefaultPlace();

    // The settings, bound to the parameters of the same names without the prefix. Angles in
    // degrees.
    int m_sunPosMode = 1; // 0 angles, 1 geographic
    float m_zenithAngle = 45.0f;
    float m_azimAngle = -90.0f;
    float m_angSize = 0.53f;
    float m_moonZenithAngle = 45.0f;
    float m_moonAzimAngle = 90.0f;
    float m_moonAngSize = 0.5f;
    int m_location = 1;
    float m_latitude = 0.0f;
    float m_longitude = 0.0f;
    int m_timeZone = 1;
    int m_year = 2013;
    int m_day = 183;
    float m_hour = 8.0f;
    float m_haze = 0.0f;
    int m_softShadow = 50;
    VAZevir::Color m_sunTint = VAZevir::Color(0.409826f, 0.409826f, 0.409826f, 1.0f);
    VAZevir::Color m_skyTint = VAZevir::Color(0.0477758f, 0.0477758f, 0.0477758f, 1.0f);
    int m_enableClouds = 1;
    int m_clearOvercast = 25;
    VAZevir::Color m_cloudTint = VAZevir::Color(0.0477758f, 0.0477758f, 0.0477758f, 1.0f);
    int m_basisFunc = 0; // 0 Musgrave, 1 Perlin, 2 white noise, 3 cellular
    int m_seed = 0;

    VAZevir::ParameterContainer m_ownContainer;
    VAZevir::IParameterContainer *m_outerContainer;
    int m_mainListIndex = -1;
    int m_anglesListIndex = -1;
    int m_geoListIndex = -1;
    int m_weatherListIndex = -1;
    // The cloud parameters, switched active with enableClouds; owned by the container.
    VAZevir::Parameter *m_clearOvercastParam = nullptr;
    VAZevir::Parameter *m_cloudTintParam = nullptr;
    VAZevir::Parameter *m_basisFuncParam = nullptr;
    VAZevir::Parameter *m_seedParam = nullptr;
    VAZevir::Color m_averageRadiance;
    float m_lightPower;
};

} // namespace LTTracer
