#pragma once

// The procedural sky: its settings (sun and moon by angles or by place and date, weather), the
// city presets that place it, and its environment-light interface.

#include "environmentlight.h"
#include "pdfsampler.h"

#include "ltu_noise.h"
#include "ltu_params.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <memory>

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
// Settings change on the interface thread between renders; onTraceStart prepares the radiance
// model and the importance map from them on one thread before the render threads start, and the
// render threads then only read. No locks.
class SkyLight : public IEnvironmentLight, public VAZevir::ParameterContainerInstance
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

    // Radiance and sampling. onTraceStart prepares the per-render state (daylight model, sun,
    // glow, moon frame, tints, sunset tone) and the importance map, and always succeeds; it
    // runs alone. color, colorFast, stars, moonReflection and both sample operations only read
    // that state, so any number of render threads may call them at once. The sampling
    // operations need a prepared sky (one onTraceStart); before it they write nothing.
    int onTraceStart() override;
    VAZevir::Color color(const SolidRay &ray) const override;
    // The colour of the importance-map cell of dir, or the sun's colour for the sun sample's
    // exact direction; black at and below the horizon.
    VAZevir::Color colorFast(const VAZevir::Vector &dir) const override;
    // Direction samples over the hemisphere of the ray's direction: the sun's own sample and
    // importance-sampled sky samples, weighted so that their mean is an estimate of the sky's
    // light with the sun's, whatever n. With room for one sample only, it goes to the sun or to
    // the sky at random, in proportion to what each gives the surface, and carries the inverse
    // probability of that choice.
    int sample(const VAZevir::Ray &ray, int n, DirShapeSample *out,
        VAZevir::UniformRandomGen &gen) const override;
    int sample(int n, VAZevir::Ray *rays, VAZevir::Color *colors, float *weights,
        VAZevir::UniformRandomGen &gen) const override;
    // The importance map's density for dir; +infinity on the sun's disc while the sun is above
    // the horizon of the normal (its own sample covers it); 0 at and below the horizon.
    float density(const VAZevir::Vector &normal, const VAZevir::Vector &dir) const override;
    // Both, from one normalised direction and one look-up of its map cell.
    VAZevir::Color colorFastAndDensity(
        const VAZevir::Vector &normal, const VAZevir::Vector &dir, float &density) const override;
    // The shadow blur setting, 0 to 1.
    float softShadowFactor() const override;
    // The sun's and the moon's directions; always true.
    bool lightDirections(VAZevir::Vector &sun, VAZevir::Vector &moon) const override;
    // The fixed star field's light in the unit direction dir; the same in every call and thread.
    VAZevir::Color stars(const VAZevir::Vector &dir) const;
    // The lit fraction of the moon where the ray meets its sphere (0 when it misses or meets the
    // dark side), and the ray's position u, v in [0, 1] across the moon's disc.
    float moonReflection(const VAZevir::Ray &ray, float &u, float &v) const;

    // Per-render values of the last onTraceStart.
    const VAZevir::Color &sunColor() const { return m_sunColor; }
    const VAZevir::Color &twilightTint() const { return m_twilightTint; }
    const VAZevir::Vector &sunUpperEdgeDir() const { return m_sunUpperEdgeDir; }
    float sunDiscWeight() const { return m_sunDiscWeight; }
    float sunsetGain() const { return m_sunsetGain; }
    float sunsetGamma() const { return m_sunsetGamma; }
    // Cell (row, column) of the importance map: zenith angles row * pi/16 to (row + 1) * pi/16,
    // azimuths column * pi/16 - pi onwards; valid after onTraceStart.
    const VAZevir::Color &importanceColor(int row, int column) const
    {
        return m_importanceColors[row * 32 + column];
    }
    const PdfSampler2D *importanceSampler() const { return m_importanceSampler.get(); }

    // Recomputes the sun's and moon's angles, apparent radii, directions and centres from the
    // current settings: from the four angles in mode 0, from the place, date and local time in
    // mode 1.
    void updateSunMoonPositions();

    // Day and month (1 to 12) of a day of a 365-day year; leap years are not considered.
    static void dayOfYearToDayMonth(int dayOfYear, int &day, int &month);

    // The results of updateSunMoonPositions. Angles in radians; zenith angles from +Z, azimuths
    // clockwise from north (+Y) towards east (+X); centres in metres from the observer.
    float sunZenith() const { return m_sunZenith; }
    float sunAzimuth() const { return m_sunAzimuth; }
    float sunAngularRadius() const { return m_sunAngularRadius; }
    const VAZevir::Vector &sunDir() const { return m_sunDir; }
    const VAZevir::Point &sunCentre() const { return m_sunCentre; }
    float moonZenith() const { return m_moonZenith; }
    float moonAzimuth() const { return m_moonAzimuth; }
    float moonAngularRadius() const { return m_moonAngularRadius; }
    const VAZevir::Vector &moonDir() const { return m_moonDir; }
    const VAZevir::Point &moonCentre() const { return m_moonCentre; }

    // The basis noise of the clouds, chosen by "basisFunc".
    VAZevir::NoiseFunction3D cloudNoise() const { return m_cloudNoise; }

private:
    void addParameters(VAZevir::IParameterContainer *target);
    // Gives a sky parameter its help item, when it has one.
    static void addHelpItem(VAZevir::Parameter *parameter);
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
    // The cloud density's basis noise, chosen by basisFunc.
    VAZevir::NoiseFunction3D m_cloudNoise = &VAZevir::musgraveNoise3D;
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
    // Mean luminance of the importance map (the sky without the sun's disc), light power not
    // applied; decides how often a single sample goes to the sun.
    float m_mapLuminance = 0.0f;
    // Cosine of the sun's angular radius: directions nearer the sun than that lie on its disc.
    float m_sunDiscCosine = 1.0f;
    float m_lightPower;

    // Sun and moon, derived by updateSunMoonPositions. Angles in radians, sky frame X east,
    // Y north, Z up; centres in metres.
    float m_sunZenith = 0.0f;
    float m_sunAzimuth = 0.0f;
    float m_sunAngularRadius = 0.0f;
    VAZevir::Vector m_sunDir = VAZevir::Vector(0.0f, 0.0f, 1.0f);
    VAZevir::Point m_sunCentre = VAZevir::Point(0.0f, 0.0f, 0.0f);
    float m_moonZenith = 0.0f;
    float m_moonAzimuth = 0.0f;
    float m_moonAngularRadius = 0.0f;
    VAZevir::Vector m_moonDir = VAZevir::Vector(0.0f, 0.0f, 1.0f);
    VAZevir::Point m_moonCentre = VAZevir::Point(0.0f, 0.0f, 0.0f);

    // ---- Radiance model and sampling (skylightradiance.cpp, skylightsampling.cpp) ----
    // Per-render state written by onTraceStart from the settings and the sun and moon; read by
    // the look-ups and the samplers during the render.
    enum PerezSet { PerezLuminance = 0, PerezChromaX = 1, PerezChromaY = 2 };

    // Blends the clouds into c and dims the star light behind them.
    void addClouds(const VAZevir::Ray &ray, float sunCosine, VAZevir::Color &c,
        VAZevir::Color &starLight) const;
    // Renders the coarse map of the upper hemisphere and builds its importance sampler and the
    // average radiance.
    void calcImportanceMap();
    // The importance-map cell (row, column) of the unit direction d, found by comparing d with
    // the cells' bounds instead of taking its angles: acos and atan2 cost more than the rest of
    // a look-up, and direct lighting looks up every sky sample.
    static void mapCell(const VAZevir::Vector &d, int &row, int &column);
    // density for the normalised direction d of map cell (row, column).
    float cellDensity(
        const VAZevir::Vector &normal, const VAZevir::Vector &d, int row, int column) const;
    // What colorFast gives for the sun's sample direction, and for a direction of map cell
    // (row, column).
    VAZevir::Color sunSampleColor() const;
    VAZevir::Color cellColor(int row, int column) const;

    VAZevir::Color m_sunTintScaled = VAZevir::Color(0.0f, 0.0f, 0.0f, 1.0f);
    VAZevir::Color m_skyTintScaled = VAZevir::Color(0.0f, 0.0f, 0.0f, 1.0f);
    VAZevir::Color m_cloudTintScaled = VAZevir::Color(0.0f, 0.0f, 0.0f, 1.0f);
    // The sun's zenith angle limited to a right angle (the daylight model's), and the true one's
    // cosine and sine.
    float m_sunZenithClamped = 0.0f;
    float m_sunZenithClampedCos = 1.0f;
    float m_sunZenithClampedSin = 0.0f;
    float m_sunZenithCos = 1.0f;
    float m_sunZenithSin = 0.0f;
    // White while the sun is up; the dimming tint of twilight otherwise.
    VAZevir::Color m_twilightTint = VAZevir::Color(1.0f, 1.0f, 1.0f, 1.0f);
    float m_starVisibility = 1.0f;
    float m_sunsetGamma = 1.0f;
    float m_sunsetGain = 1.0f;
    float m_moonZenithCos = 1.0f;
    float m_moonZenithSin = 0.0f;
    // Unit axes across the moon disc, and the squared moon-to-sun distance in squared
    // astronomical units.
    VAZevir::Vector m_moonAxisV = VAZevir::Vector(0.0f, 1.0f, 0.0f);
    VAZevir::Vector m_moonAxisU = VAZevir::Vector(1.0f, 0.0f, 0.0f);
    float m_moonSunDistanceSq = 1.0f;
    // The glow around the sun disc.
    float m_haloRadius = 0.0f;
    float m_haloIntensity = 0.0f;
    float m_haloFalloff = 0.0f;
    // Coefficients A to E of the Perez distributions of luminance and chromaticity x and y (rows
    // of PerezSet), and the zenith values of each divided by its own distribution at the zenith.
    float m_perezCoefficients[3][5] = {};
    float m_zenithValues[3] = {};
    VAZevir::Color m_sunColor = VAZevir::Color(0.0f, 0.0f, 0.0f, 1.0f);
    VAZevir::Color m_sunExtinction = VAZevir::Color(1.0f, 1.0f, 1.0f, 1.0f);
    // The direction of the sun disc's upper edge: the sun's sample direction.
    VAZevir::Vector m_sunUpperEdgeDir = VAZevir::Vector(0.0f, 0.0f, 1.0f);
    // 4 r^2 of the sun's apparent radius r: the weight of the sun sample.
    float m_sunDiscWeight = 0.0f;
    // 8 rows by 32 columns of sky colours (row * 32 + column), without sun disc, moon and stars;
    // allocated by the first onTraceStart and reused.
    std::unique_ptr<VAZevir::Color[]> m_importanceColors;
    // Importance sampler over the map; replaced whole at every onTraceStart.
    std::unique_ptr<PdfSampler2D> m_importanceSampler;
    // True while onTraceStart renders the map: color leaves out the moon, the sun disc and the
    // stars.
    bool m_buildingImportanceMap = false;
    // The sun is more than 81 degrees from the zenith: only then the stars show.
    bool m_sunNearHorizon = false;
};

} // namespace LTTracer
