// The "basetracer" container: its lists and parameters in stored order, the quality presets, the
// states derived from the settings, the background image, the defaults and the loading of a
// stored state.

#include "basetracer.h"

#include "environmentlight.h"
#include "ground.h"
#include "lightprobe.h"
#include "skylight.h"

#include "ltu_picture.h"

#include <QByteArray>
#include <QUrl>

namespace LTTracer {

namespace {

using VAZevir::CheckParameter;
using VAZevir::GroupBoxParameter;
using VAZevir::ListItem;
using VAZevir::ListParameter;
using VAZevir::NumGroupParameter;
using VAZevir::Parameter;
using VAZevir::ParameterList;

// Every parameter of the container is created enabled.
const int Enabled = 1;

// A null parameter is ignored, so paramChanged and switchEnvironmentLists can pass their member
// pointers without checking that the settings have been created.
void setActiveState(Parameter *p, bool active)
{
    if (!p)
        return;
    if (active)
        p->setActive();
    else
        p->setInactive();
}

} // namespace

// The tracer is used by loadState without a check, so it must not be null and must live as long as
// states are loaded into this container.
BaseTracer::SettingsContainer::SettingsContainer(BaseTracer *tracer)
    : VAZevir::ParameterContainer(QStringLiteral("basetracer"), QString())
    , m_tracer(tracer)
{ }

// Wraps the base class's loading in the tracer's loading flag, which keeps paramChanged from
// replacing stored values by presets or by the ambient choice that goes with a light mode.
// Afterwards at least one full refresh has run, so the states derived from the settings fit the
// loaded values. The base class's result is passed on as it is, and the refresh does not depend on
// it.
int BaseTracer::SettingsContainer::loadState(const QDomElement &section)
{
    m_tracer->m_loading = true;
    // Cleared before the load, so that a refresh seen during an earlier load does not count for
    // this one.
    m_tracer->m_loadRefreshed = false;
    const int result = VAZevir::ParameterContainer::loadState(section);
    m_tracer->m_loading = false;
    // Refreshes only if no call with a null parameter arrived during the load; this saves reading
    // the background image a second time. The loading flag is already off here, but the preset and
    // the ambient switch both ask for a non-null parameter, so the loaded values stay.
    if (!m_tracer->m_loadRefreshed)
        m_tracer->paramChanged(nullptr);
    return result;
}

// The default of every bound parameter is the value its field holds, the setDefaults value.
void BaseTracer::createRenderSettings()
{
    VAZevir::IParameterContainer *c = &m_container;
    // The parameters are bound to the addresses of these fields, so m_params has to stay in place
    // while they exist. That is why setDefaults assigns into it.
    RenderParams &f = m_params;
    ParameterList list(QStringLiteral("Render Settings"), true);
    QList<Parameter *> &params = list.parameters;

    params.append(
        new GroupBoxParameter(QStringLiteral("qualityBox"), tr("Quality"), c, Enabled, false));
    const ListItem qualities[] = {
        ListItem(Preview, tr("Preview")),
        ListItem(Fast, tr("Fast")),
        ListItem(Normal, tr("Normal")),
        ListItem(High, tr("High")),
        ListItem(Highest, tr("Highest")),
        ListItem(Ultra, tr("Ultra")),
    };
    // Kept as a member because paramChanged recognises a changed parameter by comparing pointers;
    // parameters it does not react to, such as the ray counts, are only appended. The count passed
    // along must match the length of the array above.
    m_rendQualityParam = new ListParameter(QStringLiteral("rendQuality"), tr("Render Quality:"), c,
        &f.rendQuality, qualities, 6, f.rendQuality, Enabled);
    params.append(m_rendQualityParam);
    params.append(new NumGroupParameter<int>(QStringLiteral("reflections"), tr("Reflections:"), c,
        &f.reflections, 1, 0, 10, f.reflections, true, Enabled));
    params.append(new NumGroupParameter<int>(QStringLiteral("samples"), tr("Primary Rays:"), c,
        &f.samples, 1, 1, 200, f.samples, true, Enabled));
    params.append(new NumGroupParameter<int>(QStringLiteral("shadowRays"), tr("Shadow Rays:"), c,
        &f.shadowRays, 1, 0, 100, f.shadowRays, true, Enabled));
    // applyQualityPreset selects 0 in this list, so a reordering here would change the filter that
    // presets choose.
    const ListItem filters[] = {
        ListItem(0, tr("Non-Overlapping Box")),
        ListItem(1, tr("Box")),
        ListItem(2, tr("Tent")),
        ListItem(3, tr("Mitchell")),
        ListItem(4, tr("Catmull")),
    };
    params.append(new ListParameter(QStringLiteral("filteringMode"), tr("Filtering Mode:"), c,
        &f.filteringMode, filters, 5, f.filteringMode, Enabled));
    params.append(new CheckParameter(
        QStringLiteral("noiseRed"), tr("Noise Reduction:"), c, &f.noiseRed, f.noiseRed, Enabled));

    params.append(
        new GroupBoxParameter(QStringLiteral("photonBox"), tr("Photon Maps:"), c, Enabled, false));
    m_enablePhotonMapParam = new CheckParameter(QStringLiteral("enablePhotonMap"), tr("Enable:"), c,
        &f.enablePhotonMap, f.enablePhotonMap, Enabled);
    params.append(m_enablePhotonMapParam);
    // This and the photon parameters after it are kept as members so that paramChanged can make
    // them active or inactive when the photon map is switched.
    m_photonMapSizeParam = new NumGroupParameter<int>(QStringLiteral("photonMapSize"),
        tr("Map Size:"), c, &f.photonMapSize, 1, 1, 20, f.photonMapSize, true, Enabled);
    params.append(m_photonMapSizeParam);
    m_nearPhotonsParam = new NumGroupParameter<int>(QStringLiteral("nearPhotons"),
        tr("Nearby Photons:"), c, &f.nearPhotons, 1, 5, 300, f.nearPhotons, true, Enabled);
    params.append(m_nearPhotonsParam);
    // A squared radius.
    m_photonDistParam = new NumGroupParameter<float>(QStringLiteral("photonDist"),
        tr("Search Range:"), c, &f.photonDist, 1, 0.001f, 10.0f, f.photonDist, true, Enabled);
    params.append(m_photonDistParam);
    m_photonFinalGatherParam = new CheckParameter(QStringLiteral("photonFinalGather"),
        tr("Final Gathering:"), c, &f.photonFinalGather, f.photonFinalGather, Enabled);
    params.append(m_photonFinalGatherParam);
    m_photonFinalGatherRaysParam
        = new NumGroupParameter<int>(QStringLiteral("photonFinalGatherRays"), tr("Gather Rays:"), c,
            &f.photonFinalGatherRays, 1, 5, 300, f.photonFinalGatherRays, true, Enabled);
    params.append(m_photonFinalGatherRaysParam);

    params.append(
        new GroupBoxParameter(QStringLiteral("miscBox"), tr("Miscellaneous"), c, Enabled, false));
    // 0 means the machine's ideal thread count.
    params.append(new NumGroupParameter<int>(QStringLiteral("threads"), tr("Render Threads:"), c,
        &f.threads, 1, 0, 256, f.threads, false, Enabled));
    params.append(new NumGroupParameter<float>(QStringLiteral("gamma"), tr("Gamma:"), c, &f.gamma,
        1, 0.0f, 10.0f, f.gamma, false, Enabled));
    params.append(new NumGroupParameter<float>(QStringLiteral("brightness"), tr("Brightness:"), c,
        &f.brightness, 1, -10.0f, 10.0f, f.brightness, true, Enabled));
    params.append(new CheckParameter(QStringLiteral("frameStamp"), tr("Embed Frame Stamp:"), c,
        &f.frameStamp, f.frameStamp, Enabled));
    params.append(new CheckParameter(QStringLiteral("statistics"), tr("Enable Statistics:"), c,
        &f.statistics, f.statistics, Enabled));

    // The local list goes in by value, so it is filled first; a parameter appended to it later
    // would not reach the container. The place among the container's lists matters too, since
    // switchEnvironmentLists addresses lists by index.
    m_container.paramLists().append(list);
}

void BaseTracer::createWorldSettings()
{
    VAZevir::IParameterContainer *c = &m_container;
    RenderParams &f = m_params;
    ParameterList list(QStringLiteral("World Settings"), true);
    // The panel of the world settings describes what it shows; the render settings' panel shows
    // the container's own help.
    list.help = VAZevir::HelpItem(tr("World Settings"),
        tr("World Settings hold how the scene is lit from around it (a light probe or the "
           "procedural sky), its ambient light and its background image."));
    QList<Parameter *> &params = list.parameters;

    params.append(
        new GroupBoxParameter(QStringLiteral("envLightBox"), tr("Light"), c, Enabled, false));
    // These values are compared directly in paramChanged and switchEnvironmentLists: 0 means no
    // environment light, 1 the light probe and 2 the sky. A new mode needs a branch in both, or it
    // is treated as the sky.
    const ListItem modes[] = {
        ListItem(0, tr("None")),
        ListItem(1, tr("Light Probe")),
        ListItem(2, tr("Procedural Sky")),
    };
    m_envLightModeParam = new ListParameter(QStringLiteral("envLightMode"), tr("Mode:"), c,
        &f.envLightMode, modes, 3, f.envLightMode, Enabled);
    params.append(m_envLightModeParam);
    // One parameter edits three floats: the array itself is handed over, with one range of -180 to
    // 180 for the three and a default of its own for each.
    m_envLightRotParam = new NumGroupParameter<float>(QStringLiteral("envLightRot"),
        tr("Rotation:"), c, f.envLightRot,
        VAZevir::NumGroupRangeDefs3<float>(
            -180.0f, 180.0f, f.envLightRot[0], f.envLightRot[1], f.envLightRot[2]),
        false, Enabled);
    params.append(m_envLightRotParam);
    m_envLightVisCamParam = new CheckParameter(QStringLiteral("envLightVisCam"),
        tr("Visible to Camera:"), c, &f.envLightVisCam, f.envLightVisCam, Enabled);
    params.append(m_envLightVisCamParam);
    m_envLightVisReflParam = new CheckParameter(QStringLiteral("envLightVisRefl"),
        tr("Visible to Reflection:"), c, &f.envLightVisRefl, f.envLightVisRefl, Enabled);
    params.append(m_envLightVisReflParam);
    m_envLightVisRefrParam = new CheckParameter(QStringLiteral("envLightVisRefr"),
        tr("Visible to Refraction:"), c, &f.envLightVisRefr, f.envLightVisRefr, Enabled);
    params.append(m_envLightVisRefrParam);
    // paramChanged sets this switch by its name when the light mode changes, so the string here
    // and the one there must stay the same.
    m_enableAmbLightParam = new CheckParameter(QStringLiteral("enableAmbLight"),
        tr("Enable Ambient:"), c, &f.enableAmbLight, f.enableAmbLight, Enabled);
    params.append(m_enableAmbLightParam);
    // The bound colour becomes the default.
    m_ambientLightParam = new VAZevir::ColorParameter(
        QStringLiteral("ambientLight"), tr("Ambient Color:"), c, &f.ambientLight, Enabled);
    params.append(m_ambientLightParam);
    params.append(
        new NumGroupParameter<float>(QStringLiteral("lightBright"), tr("Overall Brightness:"), c,
            &f.lightBright, 1, 0.0f, 100.0f, f.lightBright, true, Enabled));
    auto *ambientBrightness
        = new NumGroupParameter<int>(QStringLiteral("ambientBrightness"), tr("Ambient Brightness:"),
            c, &f.ambientBrightness, 1, 0, 100, f.ambientBrightness, true, Enabled);
    VAZevir::HelpItem help(tr("Ambient Brightness"),
        tr("Allows to adjust brightness of shaded areas. The alorithm behind is very similar to "
           "ambient occlusion: the amount of light arriving at the point is inversely "
           "proportional to the distance to the occluding object."));
    help.addLink(VAZevir::HelpLink(QStringLiteral("Ambient Occlusion"),
        QUrl(QStringLiteral("https://en.wikipedia.org/wiki/Ambient_occlusion"))));
    ambientBrightness->setHelpItem(help);
    params.append(ambientBrightness);

    m_container.paramLists().append(list);
}

void BaseTracer::createBackgroundSettings()
{
    VAZevir::IParameterContainer *c = &m_container;
    ParameterList list(QStringLiteral("Background"), true);
    list.parameters.append(new GroupBoxParameter(
        QStringLiteral("backImageBox"), tr("Background Image"), c, Enabled, true));
    // The bound name lies outside m_params, so the assignment in setDefaults does not reach it and
    // it is emptied there through the parameter. The parameter also carries the picture's embedded
    // bytes, which updateBackgroundImage falls back on.
    m_backImageFileNameParam = new VAZevir::StringParameter(QStringLiteral("backImageFileName"),
        tr("Background Image:"), c, &m_backImageFileName, true, Enabled);
    list.parameters.append(m_backImageFileNameParam);
    list.parameters.append(new NumGroupParameter<float>(QStringLiteral("backImageAlpha"),
        tr("Transparency:"), c, &m_backImageAlpha, 1, 0.0f, 1.0f, m_backImageAlpha, true, Enabled));
    m_container.paramLists().append(list);
}

void BaseTracer::createAnimationSettings()
{
    VAZevir::IParameterContainer *c = &m_container;
    ParameterList list(QStringLiteral("Animation Settings"), true);
    list.help = VAZevir::HelpItem(tr("Animation Settings"),
        tr("Animation Settings hold the motion blur of the rendered frames."));
    list.parameters.append(
        new GroupBoxParameter(QStringLiteral("animationBox"), tr("Animation"), c, Enabled, false));
    // An integer limited to 0 and 1, so this numeric parameter works as a switch.
    list.parameters.append(new NumGroupParameter<int>(QStringLiteral("motionBlur"),
        tr("Motion Blur"), c, &m_params.motionBlur, 1, 0, 1, m_params.motionBlur, false, Enabled));
    m_container.paramLists().append(list);
}

// Resets the fields first and tells the listeners afterwards, so that they read the new values.
// Plain assignment notifies nobody, hence the callbacks are called by hand. The result is 0 in
// every case.
int BaseTracer::setDefaults()
{
    // Written directly: a preset is applied only when "rendQuality" changes, so the defaults of
    // the ray counts are not those of the default level's row.
    m_params = RenderParams();
    // The defaults of the light probe and the sky are held by those objects, not by m_params, so
    // each is reset on its own if it exists.
    if (m_lightProbe)
        m_lightProbe->setDefaults();
    if (m_skyLight)
        m_skyLight->setDefaults();

    // A copy: a listener may change the list.
    const QList<VAZevir::ParameterCallback> callbacks = m_container.paramCallbacks();
    for (const VAZevir::ParameterCallback &callback : callbacks) {
        // The null parameter tells a listener that any value may have changed, the meaning it also
        // has in paramChanged.
        if (callback.function)
            callback.function(&m_container, nullptr, callback.userData);
    }

    // Notified even when the name already was empty, so that the image and any embedded bytes
    // are dropped in every case.
    if (m_backImageFileNameParam) {
        // The name is emptied before the notification, because updateBackgroundImage reads it from
        // the parameter and drops the image and the bytes only when it finds it empty.
        m_backImageFileNameParam->setValue(QString(), true);
        m_backImageFileNameParam->notifyUpdate();
    }
    return 0;
}

// Brings the dependent states in line with a changed parameter. Null means that any value may have
// changed: the dependent states are then worked out again, but no setting is overwritten. With a
// parameter given, only what hangs on it is touched. The function is re-entered with other
// parameters when a preset or the ambient switch sets values through the container.
void BaseTracer::paramChanged(VAZevir::Parameter *p)
{
    if (!p && m_loading)
        m_loadRefreshed = true;

    // Stored values win over the preset of a stored level, so a load applies none.
    if (p && p == m_rendQualityParam && !m_loading)
        applyQualityPreset(m_params.rendQuality);

    const bool photonMaps = m_params.enablePhotonMap != 0;
    const bool finalGather = m_params.photonFinalGather != 0;
    if (!p || p == m_enablePhotonMapParam) {
        setActiveState(m_photonMapSizeParam, photonMaps);
        setActiveState(m_nearPhotonsParam, photonMaps);
        setActiveState(m_photonDistParam, photonMaps);
        setActiveState(m_photonFinalGatherParam, photonMaps);
        // The gather rays need both switches: with final gathering on and the photon map off they
        // are inactive. The same condition is used below for a change of the gathering switch, so
        // the result does not depend on which of the two was changed last.
        setActiveState(m_photonFinalGatherRaysParam, photonMaps && finalGather);
    }
    if (!p || p == m_photonFinalGatherParam)
        setActiveState(m_photonFinalGatherRaysParam, photonMaps && finalGather);

    if (!p || p == m_envLightModeParam)
        switchEnvironmentLists();
    // Ambient light stands in for the environment light; a loaded state keeps its own choice.
    if (p && p == m_envLightModeParam && !m_loading) {
        // Mode 0 switches ambient light on, modes 1 and 2 switch it off. Setting it through the
        // container rather than in the field sends a notification, by which the ambient colour's
        // active state follows.
        m_container.setIntParam(
            QStringLiteral("enableAmbLight"), m_params.envLightMode == 0 ? 1 : 0);
    }
    // Also done on a full refresh, so that after a load or a reset the light fits the mode: 0
    // gives null, 1 the probe and 2 the sky. Users of m_environmentLight must expect null.
    if (!p || p == m_envLightModeParam) {
        if (m_params.envLightMode <= 0)
            m_environmentLight = nullptr;
        else if (m_params.envLightMode == 1)
            m_environmentLight = m_lightProbe;
        else
            m_environmentLight = m_skyLight;
    }

    if (!p || p == m_enableAmbLightParam)
        setActiveState(m_ambientLightParam, m_params.enableAmbLight != 0);

    // The ground's geometry changes with its type.
    if (p && p->named(QStringLiteral("groundType")))
        update();

    // Called for every change; the function itself returns early for parameters other than the
    // file name.
    updateBackgroundImage(p);
}

// Copies a preset's row into the settings. A level without a row changes nothing. The quality
// parameter itself is not written, so the nested notifications cannot start another preset. The
// number of nearby photons and the search range are not part of a preset and keep the user's
// values.
void BaseTracer::applyQualityPreset(int level)
{
    const QualityPreset *row = qualityPreset(level);
    if (!row)
        return;
    // Each change notifies and comes back through paramChanged.
    m_container.setIntParam(QStringLiteral("reflections"), row->reflections);
    m_container.setIntParam(QStringLiteral("samples"), row->samples);
    m_container.setIntParam(QStringLiteral("shadowRays"), row->shadowRays);
    // Rows that do not set the filter leave the user's filtering mode as it is.
    if (row->setsFilter)
        m_container.setListParam(QStringLiteral("filteringMode"), 0);
    m_container.setIntParam(QStringLiteral("noiseRed"), row->noiseRed);
    // The photon values after this one are written whether the row turns the map on or off, so
    // they already fit the level if the user enables the map later.
    m_container.setIntParam(QStringLiteral("enablePhotonMap"), row->enablePhotonMap);
    m_container.setIntParam(QStringLiteral("photonMapSize"), row->photonMapSize);
    m_container.setIntParam(QStringLiteral("photonFinalGather"), row->photonFinalGather);
    m_container.setIntParam(QStringLiteral("photonFinalGatherRays"), row->photonFinalGatherRays);
}

// Makes the environment's parameters and the lists of the probe and the sky fit the light mode. At
// mode 0 both groups of lists are off; at 1 only the probe's are on, at 2 only the sky's.
void BaseTracer::switchEnvironmentLists()
{
    const int mode = m_params.envLightMode;
    const bool environment = mode != 0;
    setActiveState(m_envLightRotParam, environment);
    setActiveState(m_envLightVisCamParam, environment);
    setActiveState(m_envLightVisReflParam, environment);
    setActiveState(m_envLightVisRefrParam, environment);

    const bool probe = mode == 1;
    const bool sky = environment && !probe;
    // First and last are inclusive indices into the container's lists. A negative first index,
    // meaning no such lists, ends the loop before its first step.
    for (int i = m_probeFirstList; i >= 0 && i <= m_probeLastList; ++i)
        m_container.setParamListState(i, probe, true);
    // The sky's lists get one common state first and the sky light refines it below; in the
    // reverse order this loop would overwrite what the sky light had set.
    for (int i = m_skyFirstList; i >= 0 && i <= m_skyLastList; ++i)
        m_container.setParamListState(i, sky, true);
    // The sky's own lists depend on its position mode.
    if (sky && m_skyLight)
        m_skyLight->paramChanged(nullptr);
}

// Reads the background image again when the file name changes or on a full refresh, and leaves it
// alone for other parameters.
void BaseTracer::updateBackgroundImage(VAZevir::Parameter *p)
{
    if (!m_backImageFileNameParam)
        return;
    const QString fileName = m_backImageFileNameParam->value();
    // Only an explicit change to an empty name drops the embedded bytes. On a full refresh with an
    // empty name the code goes on, so a loaded scene that carries only bytes still gets its image.
    if (p && p == m_backImageFileNameParam && fileName.isEmpty()) {
        m_backImageFileNameParam->embeddedData()->clear();
        m_backgroundImage = QImage();
        return;
    }
    if (p && p != m_backImageFileNameParam)
        return;

    // The file first; the bytes the scene carried when the file cannot be read. Each is checked
    // before it is decoded (readPicture warns about what it refuses).
    QImage image;
    if (!fileName.isEmpty())
        VAZevir::readPictureFile(fileName, image);
    // Null here covers both an empty name and a file that could not be read.
    if (image.isNull()) {
        const QByteArray *embedded = m_backImageFileNameParam->embeddedData();
        if (embedded && !embedded->isEmpty())
            VAZevir::readPictureData(*embedded, image);
    }
    // Leaves the image in one of two formats of 32 bits per pixel. A 24-bit picture without alpha
    // becomes RGB32, a palette picture with transparent entries ARGB32; a picture already in
    // either format is not converted.
    if (!image.isNull() && image.format() != QImage::Format_RGB32
        && image.format() != QImage::Format_ARGB32) {
        image = image.convertToFormat(
            image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    }
    // Assigned even when nothing could be read: the image is then null, and the previous
    // background does not linger under a new name.
    m_backgroundImage = image;
}

} // namespace LTTracer
