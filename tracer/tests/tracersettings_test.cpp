// The "basetracer" container of a new tracer: its lists and parameters in stored order, the
// quality presets, the states derived from the settings, the defaults, the background image and
// the round trip through a stored document.

#include "tracersettings_test.h"

#include "environmentlight.h"
#include "lightprobe.h"
#include "mcpathtracer.h"
#include "skylight.h"

#include "ltu_params.h"

#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

using namespace LTTracer;
using namespace TracerTest;
using VAZevir::Color;
using VAZevir::IParameterContainer;
using VAZevir::Parameter;

namespace {

// Gives each test a tracer of its own, because the tests write to its container and settings left
// over from one would change the results of the next. Callers keep the pointer in a local for as
// long as they use the container reference.
std::unique_ptr<MCPathTracer> newTracer()
{
    return std::make_unique<MCPathTracer>();
}

// The stored state of a container, as text.
QString storedState(const IParameterContainer &c, bool embed = false)
{
    // The container is written below a "scene" root, so the text can be parsed again, handed to
    // loadState through firstSection, or compared as a whole with the text of another container.
    // With embed set, the bytes of a referenced file go into the text as well, which the
    // background image test relies on.
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("scene"));
    document.appendChild(root);
    c.storeState(document, root, true, embed);
    return document.toString();
}

// Steps over the root to the container's own element, which is what loadState takes. If the root
// has no child element the result is a null element.
QDomElement firstSection(const QDomDocument &document)
{
    return document.documentElement().firstChildElement();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Contents in stored order

TEST(TracerSettingsTest, ContainerHoldsTheTenListsInStoredOrder)
{
    auto tracer = newTracer();
    const IParameterContainer &c = *tracer->paramContainer();
    EXPECT_EQ(c.name(), QStringLiteral("basetracer"));
    EXPECT_TRUE(c.text().isEmpty());
    // Comparing whole string lists checks the count and the order along with the names, so a list
    // that was added, dropped or moved fails here.
    EXPECT_EQ(listNames(c),
        QStringList({"Render Settings", "World Settings", "lightprobe", "skylightMain",
            "skylightAngles", "skylightGeo", "skylightWeather", "Background", "groundMain",
            "Animation Settings"}));
}

TEST(TracerSettingsTest, EachListHoldsItsParametersInOrder)
{
    auto tracer = newTracer();
    const IParameterContainer &c = *tracer->paramContainer();
    // Group boxes are parameters in their own right and take a place in the order: photonBox, for
    // example, stands between noiseRed and enablePhotonMap. A new parameter therefore has to be
    // entered at its exact position, not just somewhere in its list.
    const struct
    {
        const char *list;
        QStringList names;
    } cases[] = {
        {"Render Settings",
            {"qualityBox", "rendQuality", "reflections", "samples", "shadowRays", "filteringMode",
                "noiseRed", "photonBox", "enablePhotonMap", "photonMapSize", "nearPhotons",
                "photonDist", "photonFinalGather", "photonFinalGatherRays", "miscBox", "threads",
                "gamma", "brightness", "frameStamp", "statistics"}},
        {"World Settings",
            {"envLightBox", "envLightMode", "envLightRot", "envLightVisCam", "envLightVisRefl",
                "envLightVisRefr", "enableAmbLight", "ambientLight", "lightBright",
                "ambientBrightness"}},
        {"lightprobe", {"lpSetBox", "lpFileName"}},
        {"skylightMain", {"sunBox", "sunPosMode"}},
        {"skylightAngles",
            {"angleBox", "zenithAngle", "azimAngle", "angSize", "moonAngleBox", "moonZenithAngle",
                "moonAzimAngle", "moonAngSize"}},
        {"skylightGeo",
            {"locBox", "location", "latitude", "longitude", "timeZone", "timeBox", "year", "day",
                "hour"}},
        {"skylightWeather",
            {"weatherBox", "haze", "softShadow", "sunTint", "skyTint", "enableClouds",
                "clearOvercast", "cloudTint", "basisFunc", "seed"}},
        {"Background", {"backImageBox", "backImageFileName", "backImageAlpha"}},
        {"groundMain", {"groundBox", "groundType", "detailSize"}},
        {"Animation Settings", {"animationBox", "motionBlur"}},
    };
    for (const auto &expected : cases)
        EXPECT_EQ(parameterNames(c, QLatin1String(expected.list)), expected.names) << expected.list;
}

TEST(TracerSettingsTest, NumberParametersHaveTheirRangeDefaultAndSlider)
{
    auto tracer = newTracer();
    const IParameterContainer &c = *tracer->paramContainer();
    // One table serves float and int parameters. The limits are kept as float and cast back for
    // the int rows, which loses nothing because those limits are small whole numbers.
    const struct
    {
        const char *name;
        const char *label;
        bool isFloat;
        float min;
        float max;
        float def;
        bool slider;
    } cases[] = {
        {"reflections", "Reflections:", false, 0, 10, 2, true},
        {"samples", "Primary Rays:", false, 1, 200, 5, true},
        {"shadowRays", "Shadow Rays:", false, 0, 100, 3, true},
        {"photonMapSize", "Map Size:", false, 1, 20, 3, true},
        {"nearPhotons", "Nearby Photons:", false, 5, 300, 80, true},
        {"photonDist", "Search Range:", true, 0.001f, 10, 0.5f, true},
        {"photonFinalGatherRays", "Gather Rays:", false, 5, 300, 10, true},
        {"threads", "Render Threads:", false, 0, 256, 0, false},
        {"gamma", "Gamma:", true, 0, 10, 2.2f, false},
        {"brightness", "Brightness:", true, -10, 10, 0, true},
        {"lightBright", "Overall Brightness:", true, 0, 100, 1, true},
        {"ambientBrightness", "Ambient Brightness:", false, 0, 100, 8, true},
        {"backImageAlpha", "Transparency:", true, 0, 1, 0.3f, true},
        {"motionBlur", "Motion Blur", false, 0, 1, 1, false},
    };
    for (const auto &expected : cases) {
        SCOPED_TRACE(expected.name);
        // The lookup names no list, so a parameter is found by its name alone across the
        // container's lists.
        const Parameter *p = c.getParamByName(QLatin1String(expected.name));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->text(), QLatin1String(expected.label));
        EXPECT_EQ(p->displayFlags(), 1);
        if (expected.isFloat) {
            // Dereferencing gives a Parameter object, so this cast runs a conversion operator of
            // that class and is not a pointer downcast. The resulting pointer is checked before it
            // is used, here and for the other parameter kinds below.
            const auto *g = static_cast<const VAZevir::NumGroupParameter<float> *>(*p);
            ASSERT_NE(g, nullptr);
            float min = 0, max = 0, def = 0;
            g->getRange(&min, &max, &def);
            EXPECT_FLOAT_EQ(min, expected.min);
            EXPECT_FLOAT_EQ(max, expected.max);
            EXPECT_FLOAT_EQ(def, expected.def);
            // A new tracer must also hold the default as its current value; the range alone would
            // not show that. For gamma, both the default and value(0) have to be 2.2.
            EXPECT_FLOAT_EQ(g->value(0), expected.def);
            EXPECT_EQ(g->numValues(), 1);
            EXPECT_EQ(g->showAsSlider(), expected.slider);
        } else {
            const auto *g = static_cast<const VAZevir::NumGroupParameter<int> *>(*p);
            ASSERT_NE(g, nullptr);
            int min = 0, max = 0, def = 0;
            g->getRange(&min, &max, &def);
            EXPECT_EQ(min, static_cast<int>(expected.min));
            EXPECT_EQ(max, static_cast<int>(expected.max));
            EXPECT_EQ(def, static_cast<int>(expected.def));
            EXPECT_EQ(g->value(0), static_cast<int>(expected.def));
            EXPECT_EQ(g->numValues(), 1);
            EXPECT_EQ(g->showAsSlider(), expected.slider);
        }
    }

    // The rotation: three values of -180..180, all 0, no slider; shown inactive while no
    // environment light is chosen.
    const auto *rotation = static_cast<const VAZevir::NumGroupParameter<float> *>(
        *c.getParamByName(QStringLiteral("envLightRot")));
    ASSERT_NE(rotation, nullptr);
    EXPECT_EQ(rotation->text(), QStringLiteral("Rotation:"));
    EXPECT_EQ(rotation->numValues(), 3);
    float min = 0, max = 0;
    // No default is asked for here, since a group of three values has three of them; they are read
    // one by one from defaults() below.
    rotation->getRange(&min, &max, nullptr);
    EXPECT_EQ(min, -180.0f);
    EXPECT_EQ(max, 180.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rotation->defaults()[i], 0.0f);
        EXPECT_EQ(rotation->value(i), 0.0f);
    }
    EXPECT_FALSE(rotation->showAsSlider());
}

TEST(TracerSettingsTest, ChoiceParametersHaveTheirItemsAndDefaults)
{
    auto tracer = newTracer();
    const IParameterContainer &c = *tracer->paramContainer();
    const struct
    {
        const char *name;
        const char *label;
        QStringList items; // the labels of ids 0, 1, 2, ...
        int value;
    } cases[] = {
        {"rendQuality",
            "Render Quality:", {"Preview", "Fast", "Normal", "High", "Highest", "Ultra"}, 1},
        {"filteringMode",
            "Filtering Mode:", {"Non-Overlapping Box", "Box", "Tent", "Mitchell", "Catmull"}, 0},
        {"envLightMode", "Mode:", {"None", "Light Probe", "Procedural Sky"}, 0},
    };
    for (const auto &expected : cases) {
        SCOPED_TRACE(expected.name);
        const auto *list = static_cast<const VAZevir::ListParameter *>(
            *c.getParamByName(QLatin1String(expected.name)));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->text(), QLatin1String(expected.label));
        // A wrong item count has to end the test here, because the loop below indexes the
        // parameter's items by the expected count.
        ASSERT_EQ(list->items().size(), expected.items.size());
        // Ids equal positions counted from 0. Other tests depend on this when they pass plain
        // numbers, such as 3 for Mitchell or 2 for the procedural sky.
        for (int i = 0; i < expected.items.size(); ++i) {
            EXPECT_EQ(list->items().at(i)->id, i);
            EXPECT_EQ(list->items().at(i)->name, expected.items.at(i));
        }
        // The current value is a pointer to the chosen item rather than a number, hence the null
        // check before its id is read.
        ASSERT_NE(list->value(), nullptr);
        EXPECT_EQ(list->value()->id, expected.value);
    }

    const struct
    {
        const char *name;
        const char *label;
        int value;
    } checks[] = {
        {"noiseRed", "Noise Reduction:", 0},
        {"enablePhotonMap", "Enable:", 1},
        {"photonFinalGather", "Final Gathering:", 1},
        {"frameStamp", "Embed Frame Stamp:", 0},
        {"statistics", "Enable Statistics:", 0},
        {"envLightVisCam", "Visible to Camera:", 1},
        {"envLightVisRefl", "Visible to Reflection:", 1},
        {"envLightVisRefr", "Visible to Refraction:", 1},
        {"enableAmbLight", "Enable Ambient:", 1},
    };
    // A check box keeps its state as an int, 0 or 1, and is read with the same getter as a number
    // such as samples. The type is therefore tested separately, as the getter would not tell the
    // two apart.
    for (const auto &expected : checks) {
        SCOPED_TRACE(expected.name);
        const Parameter *p = c.getParamByName(QLatin1String(expected.name));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->type(), VAZevir::ParamCheckBox);
        EXPECT_EQ(p->text(), QLatin1String(expected.label));
        EXPECT_EQ(c.getIntParam(QLatin1String(expected.name)), expected.value);
    }

    const struct
    {
        const char *name;
        const char *label;
        bool folded;
    } boxes[] = {
        {"qualityBox", "Quality", false},
        {"photonBox", "Photon Maps:", false},
        {"miscBox", "Miscellaneous", false},
        {"envLightBox", "Light", false},
        {"backImageBox", "Background Image", true},
        {"animationBox", "Animation", false},
    };
    for (const auto &expected : boxes) {
        SCOPED_TRACE(expected.name);
        const auto *box = static_cast<const VAZevir::GroupBoxParameter *>(
            *c.getParamByName(QLatin1String(expected.name)));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QLatin1String(expected.label));
        EXPECT_EQ(box->foldedByDefault(), expected.folded);
        EXPECT_EQ(box->displayFlags(), 1);
    }
}

TEST(TracerSettingsTest, AmbientColourFileNameAndHelpTexts)
{
    auto tracer = newTracer();
    const IParameterContainer &c = *tracer->paramContainer();

    // 133 / 255 = 0.521569; ln 0.521569 = -0.650914, times 2.2 = -1.432011, exp = 0.238828.
    const auto *ambient
        = static_cast<const VAZevir::ColorParameter *>(*c.getParamByName("ambientLight"));
    ASSERT_NE(ambient, nullptr);
    EXPECT_EQ(ambient->text(), QStringLiteral("Ambient Color:"));
    EXPECT_NEAR(ambient->value().r, 0.238828f, 1e-5f);
    EXPECT_EQ(ambient->value().r, ambient->value().g);
    EXPECT_EQ(ambient->value().r, ambient->value().b);
    EXPECT_EQ(ambient->value().a, 1.0f);
    // Ties the field in the render parameters to the same 8-bit grey of 133 converted with gamma
    // 2.2, so the container's value and the field the tracer reads are both covered.
    EXPECT_EQ(tracer->renderParams().ambientLight, Color(133, 133, 133, 255, 2.2f));

    const Parameter *file = c.getParamByName(QStringLiteral("backImageFileName"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->type(), VAZevir::ParamFileName);
    EXPECT_EQ(file->text(), QStringLiteral("Background Image:"));
    // The file name starts empty, which goes with the null background image of a new tracer.
    EXPECT_TRUE(c.getStringParam(QStringLiteral("backImageFileName")).isEmpty());

    const VAZevir::HelpItem &help
        = c.getParamByName(QStringLiteral("ambientBrightness"))->helpItem();
    EXPECT_EQ(help.title(), QStringLiteral("Ambient Brightness"));
    EXPECT_EQ(help.body(),
        QStringLiteral("Allows to adjust brightness of shaded areas. The alorithm behind is very "
                       "similar to ambient occlusion: the amount of light arriving at the point is "
                       "inversely proportional to the distance to the occluding object."));
    // Stops the test before at(0) is called on an empty list.
    ASSERT_EQ(help.links().size(), 1);
    EXPECT_EQ(help.links().at(0).name(), QStringLiteral("Ambient Occlusion"));
    // Only a part of the address is compared, so the rest of it may change without breaking the
    // test.
    EXPECT_TRUE(help.links().at(0).url().toString().contains(QStringLiteral("Ambient_occlusion")));

    IParameterContainer &mutableContainer = *tracer->paramContainer();
    EXPECT_EQ(mutableContainer.helpItem().title(), QStringLiteral("Render Settings"));
    EXPECT_EQ(mutableContainer.helpItem().body(),
        QStringLiteral("Various Parameters which affect the quality of the rendered image "
                       "including animation and world settings."));
}

// The world and animation settings, shown in panels of their own, carry their own help; every
// other list leaves it to the container's (the render settings' panel shows that one).
TEST(TracerSettingsTest, WorldAndAnimationSettingsDescribeThemselves)
{
    auto tracer = newTracer();
    const IParameterContainer &c = *tracer->paramContainer();
    const struct
    {
        const char *list;
        const char *title;
        const char *body;
    } described[] = {
        {"World Settings", "World Settings",
            "World Settings hold how the scene is lit from around it (a light probe or the "
            "procedural "
            "sky), its ambient light and its background image."},
        {"Animation Settings", "Animation Settings",
            "Animation Settings hold the motion blur of the rendered frames."},
    };
    // Counts the lists that matched an entry. The loop runs over the container's lists and not
    // over the table, so without the count a described list that had disappeared or been renamed
    // would go unnoticed.
    int withHelp = 0;
    for (const VAZevir::ParameterList &list : c.paramLists()) {
        SCOPED_TRACE(list.name.toStdString());
        const auto *entry = std::find_if(std::begin(described), std::end(described),
            [&list](const auto &d) { return list.name == QLatin1String(d.list); });
        // A list without an entry must have neither title nor body, so help text added to another
        // list makes this test fail until the table knows about it.
        if (entry == std::end(described)) {
            EXPECT_TRUE(list.help.title().isEmpty());
            EXPECT_TRUE(list.help.body().isEmpty());
            continue;
        }
        ++withHelp;
        EXPECT_EQ(list.help.title(), QLatin1String(entry->title));
        EXPECT_EQ(list.help.body(), QLatin1String(entry->body));
        EXPECT_TRUE(list.help.links().isEmpty());
    }
    EXPECT_EQ(withHelp, 2);
}

// ---------------------------------------------------------------------------------------------
// State after construction

TEST(TracerSettingsTest, NewTracerHasTheDefaultsAndTheirDerivedStates)
{
    auto tracer = newTracer();
    const IParameterContainer &c = *tracer->paramContainer();
    const RenderParams &f = tracer->renderParams();

    // The defaults are not the row of the default level Fast (3 reflections, 2 samples).
    EXPECT_EQ(f.rendQuality, Fast);
    EXPECT_EQ(f.reflections, 2);
    EXPECT_EQ(f.samples, 5);
    EXPECT_EQ(f.shadowRays, 3);
    EXPECT_FLOAT_EQ(f.volumeStep, 0.1f);
    EXPECT_FLOAT_EQ(f.photonDist, 0.5f);

    // Mode 0, "None", is the default and stands for no light at all, so callers of
    // environmentLight() have to expect null.
    EXPECT_EQ(tracer->environmentLight(), nullptr);
    // With no environment light chosen, the lists of both kinds of light rest. The lists in the
    // next loop do not depend on the mode and stay active.
    for (const char *list :
        {"lightprobe", "skylightMain", "skylightAngles", "skylightGeo", "skylightWeather"})
        EXPECT_FALSE(listActive(c, QLatin1String(list))) << list;
    for (const char *list :
        {"Render Settings", "World Settings", "Background", "groundMain", "Animation Settings"})
        EXPECT_TRUE(listActive(c, QLatin1String(list))) << list;
    for (const char *name : {"envLightRot", "envLightVisCam", "envLightVisRefl", "envLightVisRefr"})
        EXPECT_FALSE(paramActive(c, QLatin1String(name))) << name;
    // These are active because their switches start at 1: enableAmbLight for the colour,
    // enablePhotonMap for the photon parameters, and photonFinalGather in addition for the gather
    // rays.
    for (const char *name : {"ambientLight", "photonMapSize", "nearPhotons", "photonDist",
             "photonFinalGather", "photonFinalGatherRays"})
        EXPECT_TRUE(paramActive(c, QLatin1String(name))) << name;
    // "No image" is a null QImage behind a valid pointer, not a null pointer, so the tests call
    // isNull() on the image itself.
    EXPECT_TRUE(tracer->backgroundImage()->isNull());
    EXPECT_FLOAT_EQ(tracer->backImageAlpha(), 0.3f);
}

// ---------------------------------------------------------------------------------------------
// Quality presets

TEST(TracerSettingsTest, EachQualityLevelAppliesItsRowThroughTheContainer)
{
    const struct
    {
        int level;
        int reflections, samples, shadowRays, noiseRed, photonMapSize, gatherRays;
        int filteringMode; // 3 (Mitchell, chosen before) unless the level sets the filter
    } cases[] = {
        {0, 3, 1, 1, 0, 1, 5, 0},
        {1, 3, 2, 3, 0, 3, 10, 3},
        {2, 5, 7, 7, 1, 3, 20, 3},
        {3, 5, 25, 15, 1, 10, 30, 3},
        {4, 5, 100, 20, 1, 20, 100, 3},
        {5, 10, 200, 30, 1, 20, 150, 3},
    };
    for (const auto &expected : cases) {
        SCOPED_TRACE(expected.level);
        // Each level starts from a fresh tracer, so no row can pass thanks to values that an
        // earlier row left behind.
        auto tracer = newTracer();
        IParameterContainer &c = *tracer->paramContainer();
        c.setListParam(QStringLiteral("filteringMode"), 3);
        // The preset turns photon maps and final gathering on; both off first shows it, and that
        // the parameters they switch come back.
        c.setIntParam(QStringLiteral("enablePhotonMap"), 0);
        c.setIntParam(QStringLiteral("photonFinalGather"), 0);
        // 42 and 2.5 differ from the defaults 80 and 0.5, so a preset that reset or overwrote
        // these two would be seen in the checks at the end of the loop.
        c.setIntParam(QStringLiteral("nearPhotons"), 42);
        c.setFloatParam(QStringLiteral("photonDist"), 2.5f);
        c.setIntParam(QStringLiteral("envLightMode"), 0);
        c.setFloatParam(QStringLiteral("lightBright"), 4.0f);
        // Fast is the current level; choose another one first so that every level is a change.
        c.setListParam(QStringLiteral("rendQuality"), expected.level == Fast ? Normal : Fast);
        // For the Fast row the step above goes through Normal, whose preset switches photon maps
        // and final gathering on again. Both are cleared once more, and the filter is set again,
        // so the state just before the tested change is the same for each level.
        c.setListParam(QStringLiteral("filteringMode"), 3);
        c.setIntParam(QStringLiteral("enablePhotonMap"), 0);
        c.setIntParam(QStringLiteral("photonFinalGather"), 0);

        // This single change has to carry the whole row: the container reports the new level, and
        // the tracer then sets the other parameters. For Preview that takes the filter from 3 to 0
        // and leaves 1 sample, while Ultra keeps the filter at 3 and gives 200 samples.
        c.setListParam(QStringLiteral("rendQuality"), expected.level);

        const RenderParams &f = tracer->renderParams();
        EXPECT_EQ(f.rendQuality, expected.level);
        EXPECT_EQ(f.reflections, expected.reflections);
        EXPECT_EQ(f.samples, expected.samples);
        EXPECT_EQ(f.shadowRays, expected.shadowRays);
        EXPECT_EQ(f.noiseRed, expected.noiseRed);
        EXPECT_EQ(f.enablePhotonMap, 1);
        EXPECT_EQ(f.photonMapSize, expected.photonMapSize);
        EXPECT_EQ(f.photonFinalGather, 1);
        EXPECT_EQ(f.photonFinalGatherRays, expected.gatherRays);
        EXPECT_EQ(f.filteringMode, expected.filteringMode);
        // The container's values are the fields, and the changes went through it: the photon
        // parameters were switched active again by the notifications.
        EXPECT_EQ(c.getIntParam(QStringLiteral("samples")), expected.samples);
        // Both were inactive just before the level was chosen, as photon maps were off. Writing
        // the fields directly would give the right numbers but leave these parameters resting.
        EXPECT_TRUE(paramActive(c, QStringLiteral("photonMapSize")));
        EXPECT_TRUE(paramActive(c, QStringLiteral("photonFinalGatherRays")));
        // Left alone by every preset; the volume step changes only in a trace's override.
        EXPECT_EQ(f.nearPhotons, 42);
        EXPECT_FLOAT_EQ(f.photonDist, 2.5f);
        EXPECT_FLOAT_EQ(f.lightBright, 4.0f);
        EXPECT_FLOAT_EQ(f.volumeStep, 0.1f);
    }
}

TEST(TracerSettingsTest, PreviewSetsTheFilterAndUltraKeepsIt)
{
    auto tracer = newTracer();
    IParameterContainer &c = *tracer->paramContainer();
    c.setListParam(QStringLiteral("filteringMode"), 2);
    c.setListParam(QStringLiteral("rendQuality"), Preview);
    EXPECT_EQ(tracer->renderParams().filteringMode, 0);
    // The filter stands at 0 after Preview. Choosing 4 first makes the difference visible between
    // Ultra keeping the filter and Ultra setting it to 0.
    c.setListParam(QStringLiteral("filteringMode"), 4);
    c.setListParam(QStringLiteral("rendQuality"), Ultra);
    EXPECT_EQ(tracer->renderParams().filteringMode, 4);
    // The sample count proves that the Ultra row was applied at all; otherwise a kept filter could
    // also mean that nothing had happened.
    EXPECT_EQ(tracer->renderParams().samples, 200);
}

TEST(TracerSettingsTest, PresetRowsExistOnlyForLevelsZeroToFive)
{
    // Preview: 3, 1, 1, 0, 1, 1, 1, 5, sets the filter, volume step 0.5; Ultra: 10, 200, 30, 1,
    // 1, 20, 1, 150, volume step 0.003.
    const QualityPreset *preview = qualityPreset(Preview);
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->setsFilter);
    EXPECT_FLOAT_EQ(preview->volumeStep, 0.5f);
    const QualityPreset *ultra = qualityPreset(Ultra);
    ASSERT_NE(ultra, nullptr);
    EXPECT_FALSE(ultra->setsFilter);
    EXPECT_FLOAT_EQ(ultra->volumeStep, 0.003f);
    // The step gets smaller with each level. It is read from the rows directly, because choosing a
    // level through the container leaves volumeStep at 0.1.
    const float steps[] = {0.5f, 0.2f, 0.05f, 0.025f, 0.01f, 0.003f};
    for (int level = 0; level <= 5; ++level)
        EXPECT_FLOAT_EQ(qualityPreset(level)->volumeStep, steps[level]) << level;
    // A level outside 0 to 5 gives null on either side of the range, so a caller whose level may
    // be out of range must test the result before using it.
    for (int level : {-1, 6, 7, 100, -100})
        EXPECT_EQ(qualityPreset(level), nullptr) << level;
}

// ---------------------------------------------------------------------------------------------
// Derived states

TEST(TracerSettingsTest, PhotonParametersFollowBothSwitches)
{
    // photonFinalGather plays two parts: it is switched active by enablePhotonMap and itself
    // switches the gather rays. The rays therefore need both switches at 1, while these four need
    // only the first.
    const QStringList four = {"photonMapSize", "nearPhotons", "photonDist", "photonFinalGather"};
    const struct
    {
        int enable;
        int finalGather;
        bool fourActive;
        bool raysActive;
    } steps[] = {
        {0, 1, false, false},
        {1, 1, true, true},
        {1, 0, true, false},
        {0, 0, false, false},
        // On again with final gathering off: the gather rays stay inactive.
        {1, 0, true, false},
        {1, 1, true, true},
    };
    auto tracer = newTracer();
    IParameterContainer &c = *tracer->paramContainer();
    // The steps share one tracer, so each starts from the states that the one before left. This
    // tests that resting parameters come back as well as that active ones go to rest.
    for (const auto &step : steps) {
        SCOPED_TRACE(testing::Message() << step.enable << " " << step.finalGather);
        // Final gathering is set first, so enablePhotonMap has the last word. In the step from {0,
        // 0} to {1, 0} only that switch changes, and it must wake the four parameters without
        // waking the gather rays.
        c.setIntParam(QStringLiteral("photonFinalGather"), step.finalGather);
        c.setIntParam(QStringLiteral("enablePhotonMap"), step.enable);
        for (const QString &name : four)
            EXPECT_EQ(paramActive(c, name), step.fourActive) << name.toStdString();
        EXPECT_EQ(paramActive(c, QStringLiteral("photonFinalGatherRays")), step.raysActive);
    }
}

TEST(TracerSettingsTest, EnvironmentModeSwitchesListsAmbientLightAndTheCurrentLight)
{
    const QStringList four
        = {"envLightRot", "envLightVisCam", "envLightVisRefl", "envLightVisRefr"};
    auto tracer = newTracer();
    IParameterContainer &c = *tracer->paramContainer();
    // Starting from the default mode 0, the six steps 2, 0, 1, 2, 1, 0 pass through each possible
    // change between two different modes once, in both directions.
    const struct
    {
        int mode;
        bool fourActive;
        bool probeList;
        // main, angles, geo, weather; the sky's position mode 1 (geographic) rests the angles.
        bool skyLists[4];
        int ambient;
        // The expected pointers are fetched while mode 0 is still set. Both lights exist whatever
        // the mode, and the mode only decides which of them environmentLight() returns, so
        // comparing addresses is enough.
        IEnvironmentLight *light;
    } steps[] = {
        {2, true, false, {true, false, true, true}, 0, tracer->skyLight()},
        {0, false, false, {false, false, false, false}, 1, nullptr},
        {1, true, true, {false, false, false, false}, 0, tracer->lightProbe()},
        {2, true, false, {true, false, true, true}, 0, tracer->skyLight()},
        {1, true, true, {false, false, false, false}, 0, tracer->lightProbe()},
        {0, false, false, {false, false, false, false}, 1, nullptr},
    };
    const char *skyLists[] = {"skylightMain", "skylightAngles", "skylightGeo", "skylightWeather"};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.mode);
        c.setListParam(QStringLiteral("envLightMode"), step.mode);
        for (const QString &name : four)
            EXPECT_EQ(paramActive(c, name), step.fourActive) << name.toStdString();
        EXPECT_EQ(listActive(c, QStringLiteral("lightprobe")), step.probeList);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(listActive(c, QLatin1String(skyLists[i])), step.skyLists[i]) << skyLists[i];
        // The mode changes the value of the ambient switch and not just a display state: a chosen
        // light sets it to 0, and "None" sets it back to 1. The colour parameter then follows the
        // switch.
        EXPECT_EQ(tracer->renderParams().enableAmbLight, step.ambient);
        EXPECT_EQ(paramActive(c, QStringLiteral("ambientLight")), step.ambient != 0);
        EXPECT_EQ(tracer->environmentLight(), step.light);
    }
}

TEST(TracerSettingsTest, AmbientColourFollowsItsSwitch)
{
    auto tracer = newTracer();
    IParameterContainer &c = *tracer->paramContainer();
    // Uses the switch alone with the mode left at "None", so the colour's state is shown to depend
    // on the switch and not directly on the mode.
    c.setIntParam(QStringLiteral("enableAmbLight"), 0);
    EXPECT_FALSE(paramActive(c, QStringLiteral("ambientLight")));
    c.setIntParam(QStringLiteral("enableAmbLight"), 1);
    EXPECT_TRUE(paramActive(c, QStringLiteral("ambientLight")));
}

TEST(TracerSettingsTest, SkyPositionModeDecidesItsListsWhileTheSkyIsChosen)
{
    auto tracer = newTracer();
    IParameterContainer &c = *tracer->paramContainer();
    c.setListParam(QStringLiteral("envLightMode"), 2);
    // Position mode 0 is the opposite of the default 1. With it the angles are active and the
    // geographic list rests, a result that the initial state could not give by itself.
    c.setListParam(QStringLiteral("sunPosMode"), 0);
    EXPECT_TRUE(listActive(c, QStringLiteral("skylightAngles")));
    EXPECT_FALSE(listActive(c, QStringLiteral("skylightGeo")));
    // Away and back: the sky's own rule, not the block switch, decides its two lists.
    c.setListParam(QStringLiteral("envLightMode"), 0);
    // Choosing the sky wakes its lists as a block. The position mode has to be applied after that,
    // or skylightGeo would come back active although mode 0 rests it.
    c.setListParam(QStringLiteral("envLightMode"), 2);
    EXPECT_TRUE(listActive(c, QStringLiteral("skylightAngles")));
    EXPECT_FALSE(listActive(c, QStringLiteral("skylightGeo")));
}

// ---------------------------------------------------------------------------------------------
// Defaults

TEST(TracerSettingsTest, SetDefaultsRestoresSettingsAndStatesButKeepsTransparencyAndGround)
{
    auto tracer = newTracer();
    IParameterContainer &c = *tracer->paramContainer();
    // High brings 5 reflections, 25 samples and 15 shadow rays, all different from the defaults 2,
    // 5 and 3, so the later checks show a real reset.
    c.setListParam(QStringLiteral("rendQuality"), High);
    c.setIntParam(QStringLiteral("threads"), 3);
    c.setFloatParam(QStringLiteral("gamma"), 1.0f);
    c.setListParam(QStringLiteral("envLightMode"), 2);
    c.setIntParam(QStringLiteral("enablePhotonMap"), 0);
    const float rotation[] = {10.0f, 20.0f, 30.0f};
    c.setFloatGroupParam(QStringLiteral("envLightRot"), rotation);
    c.setFloatParam(QStringLiteral("backImageAlpha"), 0.7f);
    c.setListParam(QStringLiteral("groundType"), 2);
    c.setFloatParam(QStringLiteral("zenithAngle"), 30.0f);
    const Color tint(0.5f, 0.25f, 0.125f, 1.0f);
    // The tint belongs to the sky just as the zenith angle does, but the reset treats them
    // differently, so both are changed here.
    c.setColorParam(QStringLiteral("sunTint"), tint);

    EXPECT_EQ(tracer->setDefaults(), 0);

    const RenderParams &f = tracer->renderParams();
    EXPECT_EQ(f.rendQuality, Fast);
    EXPECT_EQ(f.reflections, 2);
    // The level goes back to Fast, whose row has 2 samples and 3 reflections. The defaults 5 and 2
    // must win, so resetting the level may not leave its preset in force.
    EXPECT_EQ(f.samples, 5);
    EXPECT_EQ(f.shadowRays, 3);
    EXPECT_EQ(f.threads, 0);
    EXPECT_FLOAT_EQ(f.gamma, 2.2f);
    EXPECT_EQ(f.envLightMode, 0);
    EXPECT_EQ(f.envLightRot[2], 0.0f);
    // Read through the container this time, as the panel's value and the field must not drift
    // apart during the reset.
    EXPECT_EQ(c.getIntParam(QStringLiteral("samples")), 5);
    // The derived states follow the restored values.
    EXPECT_EQ(tracer->environmentLight(), nullptr);
    EXPECT_FALSE(listActive(c, QStringLiteral("skylightMain")));
    EXPECT_FALSE(paramActive(c, QStringLiteral("envLightRot")));
    EXPECT_TRUE(paramActive(c, QStringLiteral("photonMapSize")));
    EXPECT_TRUE(paramActive(c, QStringLiteral("ambientLight")));
    // The sky's position is reset, its tint is not; the transparency and the ground stay.
    EXPECT_FLOAT_EQ(c.getFloatParam(QStringLiteral("zenithAngle")), 45.0f);
    // Exact comparison is possible because 0.5, 0.25 and 0.125 have exact float representations.
    EXPECT_EQ(c.getColorParam(QStringLiteral("sunTint")), tint);
    EXPECT_FLOAT_EQ(tracer->backImageAlpha(), 0.7f);
    EXPECT_EQ(c.getListParam(QStringLiteral("groundType"))->id, 2);
}

// ---------------------------------------------------------------------------------------------
// Stored state

TEST(TracerSettingsTest, StoredStateLoadsIntoANewTracerWithTheSameValuesAndStates)
{
    auto original = newTracer();
    IParameterContainer &c = *original->paramContainer();
    // The level has to be chosen before the single values below, since choosing it overwrites them
    // with its row, samples with 25 for High.
    c.setListParam(QStringLiteral("rendQuality"), High);
    // Changed after choosing the level: the stored count must survive the load.
    c.setIntParam(QStringLiteral("samples"), 40);
    // Choosing the sky sets the ambient switch to 0, so the mode must come before the line that
    // turns the switch on again. The pair "sky with ambient light" can be reached only in this
    // order, and the load has to preserve it.
    c.setListParam(QStringLiteral("envLightMode"), 2);
    // Switched back on by hand after the mode turned it off.
    c.setIntParam(QStringLiteral("enableAmbLight"), 1);
    c.setIntParam(QStringLiteral("photonFinalGather"), 0);
    c.setListParam(QStringLiteral("sunPosMode"), 0);
    c.setFloatParam(QStringLiteral("zenithAngle"), 30.0f);
    const float rotation[] = {10.0f, -20.0f, 30.0f};
    c.setFloatGroupParam(QStringLiteral("envLightRot"), rotation);
    c.setColorParam(QStringLiteral("ambientLight"), Color(0.25f, 0.5f, 0.75f, 1.0f));
    c.setFloatParam(QStringLiteral("backImageAlpha"), 0.6f);
    c.setListParam(QStringLiteral("groundType"), 3);
    c.setFloatParam(QStringLiteral("detailSize"), 7.0f);
    const QString stored = storedState(c);

    QDomDocument document;
    // Broken text ends the test here instead of showing up later as a puzzling difference in
    // values.
    ASSERT_TRUE(document.setContent(stored));
    auto loaded = newTracer();
    IParameterContainer &d = *loaded->paramContainer();
    // The target is a new tracer at its defaults, so whatever matches the original afterwards and
    // differs from a default came from the document.
    EXPECT_EQ(d.loadState(firstSection(document)), 0);

    // Every value, display flag and list state is what was stored.
    EXPECT_EQ(storedState(d), stored);
    const RenderParams &f = loaded->renderParams();
    EXPECT_EQ(f.rendQuality, High);
    // High alone would give 25. Getting 40 shows that the preset is not applied over the stored
    // count when the level is loaded.
    EXPECT_EQ(f.samples, 40);
    // This 5 equals the High row, but it also stands in the document as a value of its own,
    // because the preset had written it into the original's container.
    EXPECT_EQ(f.reflections, 5);
    EXPECT_EQ(f.enableAmbLight, 1);
    EXPECT_EQ(f.envLightRot[1], -20.0f);
    // The light must be the sky of the loaded tracer itself; a pointer cannot come from the
    // document, so it is derived again from the stored mode.
    EXPECT_EQ(loaded->environmentLight(), loaded->skyLight());
    EXPECT_TRUE(listActive(d, QStringLiteral("skylightAngles")));
    EXPECT_FALSE(listActive(d, QStringLiteral("skylightGeo")));
    EXPECT_FALSE(listActive(d, QStringLiteral("lightprobe")));
    // Photon maps are on and final gathering is off, so of the photon parameters just the gather
    // rays rest.
    EXPECT_FALSE(paramActive(d, QStringLiteral("photonFinalGatherRays")));
    EXPECT_TRUE(paramActive(d, QStringLiteral("envLightRot")));
    EXPECT_TRUE(paramActive(d, QStringLiteral("detailSize")));
    EXPECT_FLOAT_EQ(loaded->backImageAlpha(), 0.6f);
}

// A document written by hand: stale list and display states, a quality level whose ray counts
// were changed, and an environment mode without the ambient switch that choosing it would give.
TEST(TracerSettingsTest, LoadKeepsStoredValuesAndBringsDerivedStatesUpToDate)
{
    // The flags contradict the values on purpose: mode 1 needs the "lightprobe" list and the
    // rotation, yet both are stored as inactive, "skylightMain" is stored as active, and
    // photonMapSize is flagged active while photon maps are off. Settings the document does not
    // name, such as reflections, are left out to show what a load does with them.
    const char *text = R"(<scene><basetracer>
        <paramset name="Render Settings" active="1">
            <param name="rendQuality" flags="1" value="4"/>
            <param name="samples" flags="1" frame_num="0" value="9"/>
            <param name="enablePhotonMap" flags="1" frame_num="0" value="0"/>
            <param name="photonMapSize" flags="1" frame_num="0" value="6"/>
        </paramset>
        <paramset name="World Settings" active="1">
            <param name="envLightMode" flags="1" value="1"/>
            <param name="envLightRot" flags="0" frame_num="0" value0="0" value1="0" value2="5"/>
        </paramset>
        <paramset name="lightprobe" active="0"/>
        <paramset name="skylightMain" active="1"/>
    </basetracer></scene>)";
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QString::fromUtf8(text)));

    auto tracer = newTracer();
    IParameterContainer &c = *tracer->paramContainer();
    // An assertion, because the checks below say nothing useful if the load itself reports an
    // error.
    ASSERT_EQ(c.loadState(firstSection(document)), 0);

    const RenderParams &f = tracer->renderParams();
    // Highest would give 100 samples and 20 as map size; the stored values win.
    EXPECT_EQ(f.rendQuality, Highest);
    EXPECT_EQ(f.samples, 9);
    EXPECT_EQ(f.photonMapSize, 6);
    // The document does not mention reflections, so the default 2 stays. A value of 5 would mean
    // that loading the level had applied the Highest row.
    EXPECT_EQ(f.reflections, 2);
    // Choosing mode 1 would switch the ambient light off; the document did not, so it stays on.
    EXPECT_EQ(f.envLightMode, 1);
    EXPECT_EQ(f.enableAmbLight, 1);
    EXPECT_EQ(f.envLightRot[2], 5.0f);
    // The states follow the loaded values, not the document's flags.
    EXPECT_EQ(tracer->environmentLight(), tracer->lightProbe());
    EXPECT_TRUE(listActive(c, QStringLiteral("lightprobe")));
    EXPECT_FALSE(listActive(c, QStringLiteral("skylightMain")));
    EXPECT_TRUE(paramActive(c, QStringLiteral("envLightRot")));
    EXPECT_FALSE(paramActive(c, QStringLiteral("photonMapSize")));
    // Final gathering is not in the document and keeps its default 1, so it is the photon map
    // switch, loaded as 0, that rests the gather rays.
    EXPECT_FALSE(paramActive(c, QStringLiteral("photonFinalGatherRays")));
    EXPECT_TRUE(paramActive(c, QStringLiteral("ambientLight")));
}

// A section that names nothing the container knows still leaves the states consistent.
TEST(TracerSettingsTest, LoadOfAnUnknownSectionStillRefreshesTheStates)
{
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QStringLiteral(
        "<scene><basetracer><paramset name=\"Elsewhere\" active=\"1\"/></basetracer></scene>")));
    auto tracer = newTracer();
    IParameterContainer &c = *tracer->paramContainer();
    // Disturb a derived state behind the tracer's back.
    c.getParamByName(QStringLiteral("envLightRot"))->setDisplayFlags(1);
    // The result is 0, so an unknown list name does not count as an error; it is passed over.
    ASSERT_EQ(c.loadState(firstSection(document)), 0);
    // In mode "None" the rotation belongs inactive. The flag set above contradicts that, and only
    // a refresh during the load can have put it right, since the document does not name the
    // parameter.
    EXPECT_FALSE(paramActive(c, QStringLiteral("envLightRot")));
}

// ---------------------------------------------------------------------------------------------
// Background image

class TracerBackgroundTest : public testing::Test
{
protected:
    // A fatal failure in SetUp makes the test framework skip the test body, so no test goes on to
    // write images into a directory that could not be created.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Builds the name only; the file need not exist, which the tests for missing files make use
    // of.
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }

    // Each test gets its own fixture object and so its own directory. It is removed with its
    // contents when the fixture is destroyed, so files cannot leak from one test into another.
    QTemporaryDir dir;
};

TEST_F(TracerBackgroundTest, ImageIsKeptInA32BitFormat)
{
    // The three sources have different sizes, 5 x 3, 4 x 2 and 3 x 3, so the size checks also show
    // that each new file name replaced the image before it.
    QImage palette(5, 3, QImage::Format_Indexed8);
    palette.setColorCount(2);
    palette.setColor(0, qRgb(0, 0, 0));
    palette.setColor(1, qRgb(255, 0, 0));
    palette.fill(1);
    ASSERT_TRUE(palette.save(path("palette.png")));
    QImage grey(4, 2, QImage::Format_Grayscale8);
    grey.fill(128);
    ASSERT_TRUE(grey.save(path("grey.png")));
    // A fill with alpha 40 makes this the one source with real transparency, and thus the one that
    // has to keep an alpha channel after loading.
    QImage alpha(3, 3, QImage::Format_ARGB32);
    alpha.fill(qRgba(10, 20, 30, 40));
    ASSERT_TRUE(alpha.save(path("alpha.png")));

    const struct
    {
        const char *file;
        int width;
        int height;
        // The expected format depends on transparency and not on the source's depth: the 8-bit
        // palette and grey images both become RGB32, and the image with alpha becomes ARGB32.
        QImage::Format format;
    } cases[] = {
        {"palette.png", 5, 3, QImage::Format_RGB32},
        {"grey.png", 4, 2, QImage::Format_RGB32},
        {"alpha.png", 3, 3, QImage::Format_ARGB32},
    };
    auto tracer = std::make_unique<MCPathTracer>();
    IParameterContainer &c = *tracer->paramContainer();
    for (const auto &expected : cases) {
        SCOPED_TRACE(expected.file);
        // Setting the name is enough to load the image; no further call is needed before it is
        // read. The pointer is fetched again in each round, so the test does not assume that it
        // stays the same.
        c.setStringParam(QStringLiteral("backImageFileName"), path(expected.file));
        const QImage *image = tracer->backgroundImage();
        ASSERT_FALSE(image->isNull());
        EXPECT_EQ(image->width(), expected.width);
        EXPECT_EQ(image->height(), expected.height);
        EXPECT_EQ(image->format(), expected.format);
    }
    // The image of the last case is still loaded. Its red of 10 comes back as it was filled in,
    // not scaled by the alpha of 40, because ARGB32 keeps colour and alpha apart.
    EXPECT_EQ(qRed(tracer->backgroundImage()->pixel(1, 1)), 10);

    // An empty name drops the image.
    c.setStringParam(QStringLiteral("backImageFileName"), QString());
    EXPECT_TRUE(tracer->backgroundImage()->isNull());
}

TEST_F(TracerBackgroundTest, MissingFileFallsBackOnTheEmbeddedBytes)
{
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(qRgb(0, 200, 0));
    ASSERT_TRUE(picture.save(path("back.png")));

    auto original = std::make_unique<MCPathTracer>();
    original->paramContainer()->setStringParam(
        QStringLiteral("backImageFileName"), path("back.png"));
    // The picture must have been readable at this point, or there would be nothing to embed and
    // the rest of the test would prove nothing.
    ASSERT_FALSE(original->backgroundImage()->isNull());
    // Stored with embedding while the file still exists, so that its bytes get into the text. This
    // has to happen before the file is removed.
    const QString stored = storedState(*original->paramContainer(), true);
    // If the file stayed, the load below could read it from disk and the test would pass without
    // touching the embedded bytes, hence an assertion and not a mere expectation.
    ASSERT_TRUE(QFile::remove(path("back.png")));

    QDomDocument document;
    ASSERT_TRUE(document.setContent(stored));
    auto loaded = std::make_unique<MCPathTracer>();
    ASSERT_EQ(loaded->paramContainer()->loadState(firstSection(document)), 0);
    const QImage *image = loaded->backgroundImage();
    ASSERT_FALSE(image->isNull());
    EXPECT_EQ(image->size(), QSize(6, 4));
    EXPECT_EQ(image->format(), QImage::Format_RGB32);
    // PNG is lossless, so the green of 200 must come back exactly after the way through the file,
    // the text and the decoder.
    EXPECT_EQ(qGreen(image->pixel(2, 2)), 200);

    // setDefaults empties the name, which drops the image and the embedded bytes.
    loaded->setDefaults();
    EXPECT_TRUE(loaded->backgroundImage()->isNull());
    const Parameter *file = loaded->paramContainer()->getParamByName("backImageFileName");
    // The bytes have to go together with the name, because they are what a load falls back on when
    // the named file is missing.
    EXPECT_TRUE(file->embeddedData()->isEmpty());
}

TEST_F(TracerBackgroundTest, UnreadableFileWithoutEmbeddedBytesGivesNoImage)
{
    // This file exists and can be opened but holds no picture, so it fails in decoding, whereas
    // "missing.png" below is never created and fails in opening.
    QFile junk(path("junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not an image at all");
    // Closing writes the buffered text out, so the tracer finds the full content when it tries to
    // read the file.
    junk.close();
    auto tracer = std::make_unique<MCPathTracer>();
    IParameterContainer &c = *tracer->paramContainer();
    for (const char *file : {"junk.png", "missing.png"}) {
        c.setStringParam(QStringLiteral("backImageFileName"), path(file));
        // With no embedded bytes to turn to, both failures end in the same state as an empty name:
        // a valid pointer to a null image.
        EXPECT_TRUE(tracer->backgroundImage()->isNull()) << file;
    }
}
