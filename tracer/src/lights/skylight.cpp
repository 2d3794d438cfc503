/*
 * Gives a sky light its editable settings and keeps the state that depends on them in step.
 * Construction fills the default place, builds four parameter lists bound directly to the object's
 * fields, registers a change callback and then applies every setting once. From then on each
 * change passes through paramChanged, which switches lists and cloud parameters on or off, copies
 * a chosen city into latitude, longitude and time zone, selects the cloud noise function and has
 * the sun and moon placed again. The city table supplies both the entries of the location
 * parameter and the places behind them, so a location value is an index into that table. Angles
 * are radians in the table but degrees in the parameters.
 */
#include "skylight.h"

#include "ltu_cellnoise.h"

#include <QUrl>

#include <cstdlib>

namespace LTTracer {

namespace {

// pi / 180 and 180 / pi as the sky computes them, in float.
const float DegreesToRadians = 0.01745329238474369f;
const float RadiansToDegrees = 57.2957763671875f;

// The preset that the location default selects.
const int DefaultLocation = 1;

// Turns degrees, minutes and seconds into radians, letting the first negative part give its sign
// to the smaller ones. So 52, 30, 2 is 52.50056 degrees, or about 0.9163 radians.
float signedAngle(int degrees, int minutes, int seconds)
{
    // Southern and western places are written with the sign on the degrees alone. Without this
    // step -23, 33 would add up to -22.45 degrees instead of -23.55.
    if (degrees < 0)
        minutes = -std::abs(minutes);
    // The degrees are tested again because the minutes may be 0, as in -6, 0, 30. Testing the
    // minutes as well covers angles between -1 and 0 degrees, where an integer 0 cannot carry a
    // sign: 0, -30, 15 gives -(30/60 + 15/3600) degrees.
    if (degrees < 0 || minutes < 0)
        seconds = -std::abs(seconds);
    // The parts are converted to float before dividing, as integer division would drop the minutes
    // and seconds.
    return (static_cast<float>(degrees) + static_cast<float>(minutes) / 60.0f
               + static_cast<float>(seconds) / 3600.0f)
        * DegreesToRadians;
}

// Gives the offset as decimal hours under the same sign rule: -3, 30 becomes -3.5. With 0 hours
// the minutes keep their own sign, so 0, -30 becomes -0.5.
float zoneHours(int hours, int minutes)
{
    if (hours < 0)
        minutes = -std::abs(minutes);
    return static_cast<float>(hours) + static_cast<float>(minutes) / 60.0f;
}

} // namespace

// Takes a place as it is printed on a map, with the sign on the degrees: a longitude of -118, 15,
// 0 is -118.25 degrees and is stored as about -2.0639 radians. The time zone stays in hours.
GeoLocation::GeoLocation(const QString &name, int latDeg, int latMin, int latSec, int lonDeg,
    int lonMin, int lonSec, int tzHours, int tzMinutes)
    : name(name)
    , latitude(signedAngle(latDeg, latMin, latSec))
    , longitude(signedAngle(lonDeg, lonMin, lonSec))
    , timeZone(zoneHours(tzHours, tzMinutes))
{ }

// Takes latitude and longitude as decimal degrees that already carry their sign, so they are only
// scaled to radians. The time zone still comes as hours and minutes.
GeoLocation::GeoLocation(
    const QString &name, float latitudeDeg, float longitudeDeg, int tzHours, int tzMinutes)
    : name(name)
    , latitude(latitudeDeg * DegreesToRadians)
    , longitude(longitudeDeg * DegreesToRadians)
    , timeZone(zoneHours(tzHours, tzMinutes))
{ }

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. Row order is part of the contract: the row number is the value of the location
// parameter, and DefaultLocation picks row 1, Berlin. A row inserted further up would shift the
// meaning of every later value.
const QList<GeoLocation> &SkyLight::cities()
{
    // City names are shown as they are, untranslated.
    static const QList<GeoLocation> table = {
        GeoLocation(QStringLiteral("Tromso, Norway, 70N 19E"), 69, 40, 58, 18, 56, 34, 1, 0),
        GeoLocation(QStringLiteral("Berlin, Germany, 53N 13E"), 52, 30, 2, 13, 23, 56, 1, 0),
        GeoLocation(QStringLiteral("Los Angeles, USA, 34N 118W"), 34, 3, 0, -118, 15, 0, -8, 0),
        GeoLocation(QStringLiteral("Bangkok, Thailand, 14N 100E"), 13, 45, 8, 100, 29, 38, 7, 0),
        GeoLocation(QStringLiteral("Jakarta, Indonesia, 6S 107E"), -6, 12, 0, 106, 48, 0, 7, 0),
        GeoLocation(QStringLiteral("Sao Paulo, Brazil, 24S 47W"), -23, 33, 0, -46, 38, 0, -3, 0),
        GeoLocation(
            QStringLiteral("Melbourne, Australia, 38S 145E"), -37, 48, 49, 144, 57, 47, 10, 0),
        GeoLocation(QStringLiteral("Cape Horn, Chile, 56S 67W"), -55, 58, 47, -67, 16, 18, -4, 0),
    };
    return table;
}

// Makes one heap-allocated entry per city, whose value is its row in cities(). The caller owns the
// entries and hands them back to freeCityList.
QList<VAZevir::ListItem *> SkyLight::cityList()
{
    QList<VAZevir::ListItem *> list;
    const QList<GeoLocation> &table = cities();
    for (int i = 0; i < table.size(); ++i)
        list.append(new VAZevir::ListItem(i, table.at(i).name));
    return list;
}

void SkyLight::freeCityList(QList<VAZevir::ListItem *> &list)
{
    // qDeleteAll destroys the entries but leaves their pointers in the list. Clearing it
    // afterwards keeps the caller from holding dangling pointers and makes a second call harmless.
    qDeleteAll(list);
    list.clear();
}

// A null container makes the light use its own one. The order of the steps below matters, as each
// relies on what the one before has set up.
SkyLight::SkyLight(VAZevir::IParameterContainer *container)
    : m_ownContainer(QStringLiteral("SkyLightParams"), QString())
    , m_outerContainer(container)
    , m_averageRadiance(0.0f, 0.0f, 0.0f, 1.0f)
    , m_lightPower(1.0f)
{
    // The place has to be in the fields before addParameters runs, because the parameters take
    // their defaults from the values the fields hold at that moment.
    setDefaultPlace();
    VAZevir::IParameterContainer *target = paramContainer();
    addParameters(target);
    target->paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<SkyLight>, this});
    // Null applies all the settings at once. This needs the list indexes and the cloud parameter
    // pointers that addParameters stores, so it cannot come earlier.
    paramChanged(nullptr);
}

// The container may belong to the caller and outlive the light, so the callback entry holding this
// object's address has to go. An outer container must therefore still exist when the light is
// destroyed.
SkyLight::~SkyLight()
{
    paramContainer()->removeFromParamCallbacks(this);
}

// Builds the four lists as locals, attaches the help texts and only then appends the finished
// lists to the target. Each call appends a whole new set and overwrites the stored indexes and
// pointers, so it is meant to run once per object.
void SkyLight::addParameters(VAZevir::IParameterContainer *target)
{
    using VAZevir::ColorParameter;
    using VAZevir::GroupBoxParameter;
    using VAZevir::ListItem;
    using VAZevir::ListParameter;
    using VAZevir::NumGroupParameter;
    using VAZevir::ParameterList;

    // The helper passes the address of the field for binding and its present value as the default,
    // which saves repeating each default here. A field must therefore be initialised before its
    // parameter is made.
    const auto floatParam = [target](const char *name, const QString &label, float *field,
                                float min, float max, bool slider) {
        return new NumGroupParameter<float>(
            QLatin1String(name), label, target, field, 1, min, max, *field, slider, 1);
    };
    const auto intParam = [target](const char *name, const QString &label, int *field, int min,
                              int max, bool slider) {
        return new NumGroupParameter<int>(
            QLatin1String(name), label, target, field, 1, min, max, *field, slider, 1);
    };

    ParameterList main(QStringLiteral("skylightMain"), true);
    main.parameters.append(
        new GroupBoxParameter(QStringLiteral("sunBox"), tr("Sky Light"), target, 1, false));
    const ListItem modes[] = {
        ListItem(0, tr("Zenith/Azimuth Angles")),
        ListItem(1, tr("Geographic")),
    };
    // The entry values 0 and 1 are what paramChanged compares against: 0 turns on the list of
    // angles, any other value the geographic list.
    main.parameters.append(new ListParameter(QStringLiteral("sunPosMode"), tr("Sun/Moon Position:"),
        target, &m_sunPosMode, modes, 2, m_sunPosMode, 1));

    ParameterList angles(QStringLiteral("skylightAngles"), true);
    angles.parameters.append(
        new GroupBoxParameter(QStringLiteral("angleBox"), tr("Sun"), target, 1, false));
    angles.parameters.append(
        floatParam("zenithAngle", tr("Zenith Angle:"), &m_zenithAngle, 0.0f, 180.0f, true));
    angles.parameters.append(
        floatParam("azimAngle", tr("Azimuth Angle:"), &m_azimAngle, 0.0f, 360.0f, true));
    // The lower limit of 0.1 degrees keeps the size above zero.
    angles.parameters.append(
        floatParam("angSize", tr("Angular Size:"), &m_angSize, 0.1f, 10.0f, true));
    angles.parameters.append(
        new GroupBoxParameter(QStringLiteral("moonAngleBox"), tr("Moon"), target, 1, false));
    angles.parameters.append(
        floatParam("moonZenithAngle", tr("Zenith Angle:"), &m_moonZenithAngle, 0.0f, 180.0f, true));
    angles.parameters.append(
        floatParam("moonAzimAngle", tr("Azimuth Angle:"), &m_moonAzimAngle, 0.0f, 360.0f, true));
    angles.parameters.append(
        floatParam("moonAngSize", tr("Angular Size:"), &m_moonAngSize, 0.1f, 10.0f, true));

    ParameterList geo(QStringLiteral("skylightGeo"), true);
    geo.parameters.append(
        new GroupBoxParameter(QStringLiteral("locBox"), tr("Location Settings"), target, 1, false));
    QList<ListItem *> cityItems = cityList();
    // Flag 4 lists the location among the object's key parameters.
    geo.parameters.append(new ListParameter(QStringLiteral("location"), tr("Location:"), target,
        &m_location, cityItems, m_location, 5));
    // The entries were needed only to construct the parameter; cityList leaves their release to
    // its caller.
    freeCityList(cityItems);
    geo.parameters.append(
        floatParam("latitude", tr("Latitude:"), &m_latitude, -90.0f, 90.0f, false));
    geo.parameters.append(
        floatParam("longitude", tr("Longitude:"), &m_longitude, -180.0f, 180.0f, false));
    // The zone is edited in whole hours, which fits the presets: none of them has a zone with
    // minutes.
    geo.parameters.append(intParam("timeZone", tr("Time Zone:"), &m_timeZone, -12, 14, false));
    geo.parameters.append(
        new GroupBoxParameter(QStringLiteral("timeBox"), tr("Time Settings"), target, 1, false));
    geo.parameters.append(intParam("year", tr("Year:"), &m_year, 0, 3000, false));
    // The range has no 366th day, matching the 365 days from which the help text builds its month
    // table.
    geo.parameters.append(intParam("day", tr("Day:"), &m_day, 1, 365, false));
    // The upper limit stays just below 24, so the hour cannot run over into the next day.
    geo.parameters.append(floatParam("hour", tr("Hour (local):"), &m_hour, 0.0f, 23.9999f, false));

    ParameterList weather(QStringLiteral("skylightWeather"), true);
    weather.parameters.append(
        new GroupBoxParameter(QStringLiteral("weatherBox"), tr("Weather"), target, 1, false));
    weather.parameters.append(floatParam("haze", tr("Haze:"), &m_haze, 0.0f, 8.0f, true));
    weather.parameters.append(
        intParam("softShadow", tr("Shadow Blur:"), &m_softShadow, 0, 100, true));
    // A colour parameter takes the bound colour as its default.
    weather.parameters.append(
        new ColorParameter(QStringLiteral("sunTint"), tr("Sun Tint:"), target, &m_sunTint, 1));
    weather.parameters.append(
        new ColorParameter(QStringLiteral("skyTint"), tr("Sky Tint:"), target, &m_skyTint, 1));
    weather.parameters.append(new VAZevir::CheckParameter(QStringLiteral("enableClouds"),
        tr("Enable Clouds:"), target, &m_enableClouds, m_enableClouds, 1));
    // This parameter and the three below are also kept in members, because paramChanged switches
    // exactly these four on and off with the clouds check box.
    m_clearOvercastParam
        = intParam("clearOvercast", tr("Clear/Overcast:"), &m_clearOvercast, 0, 100, true);
    weather.parameters.append(m_clearOvercastParam);
    m_cloudTintParam = new ColorParameter(
        QStringLiteral("cloudTint"), tr("Cloud Tint:"), target, &m_cloudTint, 1);
    weather.parameters.append(m_cloudTintParam);
    const ListItem bases[] = {
        ListItem(0, tr("Musgrave")),
        ListItem(1, tr("Perlin")),
        ListItem(2, tr("White Noise")),
        ListItem(3, tr("Cellular")),
    };
    // The entry values must agree with the switch in paramChanged, where 1, 2 and 3 have their own
    // cases and 0 is handled by the default case.
    m_basisFuncParam = new ListParameter(QStringLiteral("basisFunc"), tr("Basis Function:"), target,
        &m_basisFunc, bases, 4, m_basisFunc, 1);
    weather.parameters.append(m_basisFuncParam);
    m_seedParam = intParam("seed", tr("Seed:"), &m_seed, 0, 100, true);
    weather.parameters.append(m_seedParam);

    // The loop goes over pointers to the lists, so no list is copied, and it reaches every
    // parameter, group boxes included; addHelpItem passes over those it has no text for.
    for (ParameterList *list : {&main, &angles, &geo, &weather}) {
        for (VAZevir::Parameter *parameter : list->parameters)
            addHelpItem(parameter);
    }

    // An outer container may already hold lists of its own, so each index is read from the size
    // just before appending. With two lists present, the four get 2, 3, 4 and 5. Inserting or
    // removing a list ahead of them later would make paramChanged switch the wrong ones.
    QList<ParameterList> &lists = target->paramLists();
    m_mainListIndex = lists.size();
    lists.append(main);
    m_anglesListIndex = lists.size();
    lists.append(angles);
    m_geoListIndex = lists.size();
    lists.append(geo);
    m_weatherListIndex = lists.size();
    lists.append(weather);
}

// Picks the help by the parameter's name, so the strings here must match those in addParameters; a
// parameter renamed in only one place silently loses its help. The article titles gathered in
// links become hyperlinks at the end.
void SkyLight::addHelpItem(VAZevir::Parameter *parameter)
{
    const QString name = parameter->name();
    VAZevir::HelpItem help;
    QList<QString> links;
    if (name == QLatin1String("zenithAngle")) {
        help = VAZevir::HelpItem(tr("Zenith Angle"),
            tr("Defines how high the sun is in the sky. The sun directly overhead corresponds to "
               "<b>Zenith Angle</b> set to 0 and the sun on the horizon, at sunrise or sunset, to "
               "90. Values from 90 to 180 give twilight and night. At noon in summer at mid "
               "latitudes the angle is roughly 30 to 60."));
        links = {QStringLiteral("Zenith"), QStringLiteral("Solar Noon")};
    } else if (name == QLatin1String("azimAngle")) {
        help = VAZevir::HelpItem(tr("Azimuth Angle"),
            tr("Defines angular position of the sun in the horizontal plane specified with "
               "<b>Zenith Angle</b>. North is aligned with positive direction of <b>Y</b> axis "
               "(default view direction for the camera) and corresponds to <b>Azimuth Angle</b> "
               "set to 0. East is at 90 (positive direction of <b>X</b> axis), South is at 180 "
               "and West is at 270."));
        links = {QStringLiteral("Azimuth"), QStringLiteral("Solar Azimuth Angle")};
    } else if (name == QLatin1String("angSize")) {
        help = VAZevir::HelpItem(tr("Angular Size"),
            tr("Defines angular size of the sun as seen from the geographical location "
               "specified. The real size is about 0.53 degrees with some very slight variation "
               "over time."));
        links = {QStringLiteral("Angular Size")};
    } else if (name == QLatin1String("moonZenithAngle")) {
        help = VAZevir::HelpItem(tr("Zenith Angle"),
            tr("Defines how high the moon is in the sky. Directly overhead corresponds to "
               "<b>Zenith Angle</b> set to 0, on the horizon it is 90 and values from 90 to 180 "
               "correspond to the moon below the horizon."));
        links = {QStringLiteral("Zenith")};
    } else if (name == QLatin1String("moonAzimAngle")) {
        help = VAZevir::HelpItem(tr("Azimuth Angle"),
            tr("Defines angular position of the moon in the horizontal plane specified with "
               "<b>Zenith Angle</b>. North is aligned with positive direction of <b>Y</b> axis "
               "(default view direction for the camera) and corresponds to <b>Azimuth Angle</b> "
               "set to 0. East is at 90 (positive direction of <b>X</b> axis), South is at 180 "
               "and West is at 270."));
        links = {QStringLiteral("Azimuth")};
    } else if (name == QLatin1String("moonAngSize")) {
        help = VAZevir::HelpItem(tr("Angular Size"),
            tr("Defines angular size of the moon as seen from the geographical location "
               "specified. The real size is about 0.5 degrees with 12% variation over time."));
        links = {QStringLiteral("Angular Size")};
    } else if (name == QLatin1String("day")) {
        QString body = tr("Day of the year:")
            + QStringLiteral("<table><tr><th>%1</th><th>%2</th><th>%3</th></tr>")
                  .arg(tr("Month"), tr("1st"), tr("last"));
        const QString months[12] = {tr("January"), tr("February"), tr("March"), tr("April"),
            tr("May"), tr("June"), tr("July"), tr("August"), tr("September"), tr("October"),
            tr("November"), tr("December")};
        // First and last day of each month, found from the day-of-year conversion itself.
        int firstDay[13] = {};
        // Both arrays have 13 slots so that month numbers 1 to 12 index them directly. A 0 in
        // lastDay means that the month has not been met yet, which works because days of the year
        // start at 1.
        int lastDay[13] = {};
        // Counting down lets one pass find both ends of a month. The first day met in a month is
        // its last one and is kept, while firstDay is overwritten until the month's earliest day
        // remains. For March, day 90 sets lastDay to 90, and firstDay then falls from 90 to 60.
        for (int dayOfYear = 365; dayOfYear >= 1; --dayOfYear) {
            int d = 0;
            int m = 0;
            dayOfYearToDayMonth(dayOfYear, d, m);
            firstDay[m] = dayOfYear;
            if (lastDay[m] == 0)
                lastDay[m] = dayOfYear;
        }
        for (int month = 1; month <= 12; ++month) {
            body += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>")
                        .arg(months[month - 1])
                        .arg(firstDay[month])
                        .arg(lastDay[month]);
        }
        body += QStringLiteral("</table>") + tr("For example, March 3rd is 62 (60 + 3 - 1).");
        help = VAZevir::HelpItem(tr("Day"), body);
    } else if (name == QLatin1String("hour")) {
        help = VAZevir::HelpItem(tr("Decimal Hour"),
            tr("Hour of the day in decimal 24-hour format, local time (6:15am is 6.25 and 9:45pm "
               "is 21.75)."));
    } else if (name == QLatin1String("haze")) {
        help = VAZevir::HelpItem(tr("Haze"),
            tr("Defines the amount of smoke and dust in the air, also called turbidity. Haze only "
               "changes the colour of the sky, which becomes more yellowish with higher values; "
               "light scattering in the air as in thick fog is not supported."));
    } else if (name == QLatin1String("softShadow")) {
        help = VAZevir::HelpItem(tr("Shadow Edge Blur"),
            tr("Allows to control the edge of the shadow cast by objects in direct sun light. "
               "Maximum value corresponds to overcast sky with soft shadows."));
    } else if (name == QLatin1String("sunTint")) {
        help = VAZevir::HelpItem(tr("Sun Tint"),
            tr("The precalculated sun light is multiplied by this colour. A grey tint changed "
               "only with the vertical brightness slider makes the light lighter or darker "
               "without changing its colour balance. Default value is #aaaaaa."));
    } else if (name == QLatin1String("skyTint")) {
        help = VAZevir::HelpItem(tr("Sky Tint"),
            tr("The precalculated sky light is multiplied by this colour. A grey tint changed "
               "only with the vertical brightness slider makes the light lighter or darker "
               "without changing its colour balance. Default value is #404040."));
    } else if (name == QLatin1String("enableClouds")) {
        help = VAZevir::HelpItem(tr("Clouds"), tr("Enables cloud generating algorithms."));
    } else if (name == QLatin1String("clearOvercast")) {
        help = VAZevir::HelpItem(tr("Clear/Overcast"),
            tr("Defines amount of clouds in the sky, greater values correspond to overcast sky."));
    } else if (name == QLatin1String("cloudTint")) {
        help = VAZevir::HelpItem(tr("Cloud Tint"),
            tr("The precalculated cloud colour is multiplied by this colour. A grey tint changed "
               "only with the vertical brightness slider makes the clouds lighter or darker "
               "without changing their colour balance. Default value is #404040."));
    } else if (name == QLatin1String("basisFunc")) {
        help = VAZevir::HelpItem(tr("Basis Function"),
            tr("Defines the basis noise function for the cloud density generator."));
    } else {
        // Parameters without a text leave here, before an empty help item could be attached to
        // them.
        return;
    }
    // Each link leads to the encyclopedia article of its title.
    for (const QString &link : links) {
        // Article addresses use underscores for spaces, so "Solar Noon" becomes "Solar_Noon",
        // while the link keeps the readable title.
        QString article = link;
        article.replace(QLatin1Char(' '), QLatin1Char('_'));
        help.addLink(VAZevir::HelpLink(
            link, QUrl(QStringLiteral("https://en.wikipedia.org/wiki/") + article)));
    }
    parameter->setHelpItem(help);
}

// Writes the fields directly and not through the container, because the constructor calls it
// before any parameter exists. No change notice goes out from here.
void SkyLight::setDefaultPlace()
{
    m_location = DefaultLocation;
    const GeoLocation &place = cities().at(DefaultLocation);
    // The table holds radians and the parameter degrees, so Berlin comes out at about 52.5006
    // north and, below, 13.3989 east.
    m_latitude = place.latitude * RadiansToDegrees;
    m_longitude = place.longitude * RadiansToDegrees;
    // This repeats the zone of the default row and has to change together with DefaultLocation.
    m_timeZone = 1;
}

// All access goes through this choice, so that the constructor, the change handler and the
// destructor work on the same container.
VAZevir::IParameterContainer *SkyLight::paramContainer()
{
    return m_outerContainer ? m_outerContainer : &m_ownContainer;
}

const VAZevir::IParameterContainer *SkyLight::paramContainer() const
{
    return m_outerContainer ? m_outerContainer : &m_ownContainer;
}

// Handles a change of p, or of everything when p is null. The location branch alone ignores null,
// so applying all settings does not replace a latitude, longitude or zone entered by hand with
// those of the preset.
void SkyLight::paramChanged(VAZevir::Parameter *p)
{
    VAZevir::IParameterContainer *container = paramContainer();

    // Either the angles or the place and date position the sun and moon; the other list rests.
    if (!p || p->named(QStringLiteral("sunPosMode"))) {
        // The main list with the mode selector is left alone, so the user can always switch back.
        container->setParamListState(m_anglesListIndex, m_sunPosMode == 0, false);
        container->setParamListState(m_geoListIndex, m_sunPosMode != 0, false);
    }

    // A city preset fills in its place; each of the three changes notifies again.
    if (p && p->named(QStringLiteral("location")) && m_location >= 0
        && m_location < cities().size()) {
        // The nested notices raised here carry other names than location, so they do not enter
        // this branch again. During them the place can be half updated, with a new latitude beside
        // the old longitude. This outer call goes on to place the sun and moon once more after all
        // three values are set, which is why this block comes before that step.
        const GeoLocation &place = cities().at(m_location);
        container->setFloatParam(QStringLiteral("latitude"), place.latitude * RadiansToDegrees);
        container->setFloatParam(QStringLiteral("longitude"), place.longitude * RadiansToDegrees);
        // The cast drops any fraction of an hour; the zones in the table are whole, so nothing is
        // lost.
        container->setIntParam(QStringLiteral("timeZone"), static_cast<int>(place.timeZone));
    }

    // Only the weather's haze and shadow blur leave the sun and moon where they are; any other
    // change of the container, the sky's or not, places them again.
    if (!p || (!p->named(QStringLiteral("haze")) && !p->named(QStringLiteral("softShadow"))))
        updateSunMoonPositions();

    // The choice is stored as a function pointer, so code that needs cloud noise can call it
    // without looking at the setting again. It is kept up to date even while clouds are off, and a
    // value outside the list falls back to Musgrave noise.
    if (!p || p->named(QStringLiteral("basisFunc"))) {
        switch (m_basisFunc) {
        case 1:
            m_cloudNoise = &VAZevir::perlinNoise3D;
            break;
        case 2:
            m_cloudNoise = &VAZevir::randomNoiseFiltered3D;
            break;
        case 3:
            m_cloudNoise = &VAZevir::worleyF1Noise3D;
            break;
        default:
            m_cloudNoise = &VAZevir::musgraveNoise3D;
            break;
        }
    }

    // Only the state of the four parameters is switched; the fields behind them are not written
    // here.
    if (!p || p->named(QStringLiteral("enableClouds"))) {
        for (VAZevir::Parameter *cloud :
            {m_clearOvercastParam, m_cloudTintParam, m_basisFuncParam, m_seedParam}) {
            if (m_enableClouds != 0)
                cloud->setActive();
            else
                cloud->setInactive();
        }
    }
}

// Sets the fields directly and calls neither paramChanged nor the container. What depends on them,
// such as the active list and the sun's place, follows only when paramChanged runs afterwards,
// with null to cover them all.
void SkyLight::setDefaults()
{
    // Mode 1 is the geographic one, so the place and date below decide where the sun and moon
    // stand; the angles are reset for a later switch to mode 0.
    m_sunPosMode = 1;
    m_zenithAngle = 45.0f;
    m_azimAngle = -90.0f;
    m_angSize = 0.53f;
    m_moonZenithAngle = 45.0f;
    m_moonAzimAngle = 90.0f;
    m_moonAngSize = 0.5f;
    // Shared with the constructor, so a reset leads back to the same city as a new light.
    setDefaultPlace();
    m_year = 2013;
    // Day 183 is July 2nd: with March starting at day 60, July starts at 182.
    m_day = 183;
    m_hour = 8.0f;
    m_haze = 0.0f;
    m_softShadow = 50;
}

} // namespace LTTracer
