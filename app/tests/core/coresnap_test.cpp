// The core's snap and background-reference settings: the "Snap" container's parameters, the
// active states the core keeps consistent, the snap flags and view steps derived from the values,
// the redraws and texture invalidations of the reference pictures, and the stored state.

#include "coretestsupport.h"

#include "ovcore.h"

#include "ltu_params_choice.h"
#include "ltu_params_numgroup.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QDomElement>

#include <functional>
#include <memory>
#include <vector>

using VAZevir::Parameter;

namespace {

// The snap flag bits, spelled out so that expected values read as sums.
constexpr int Enabled = 0x01;
constexpr int Grid = 0x02;
constexpr int Corners = 0x04;
constexpr int Centers = 0x08;
constexpr int Align = 0x10;
constexpr int Points = 0x20;

// The parameters whose active state the core manages, and the two it never turns off.
const char *const ManagedNames[] = {"snapToGrid", "snapToCorners", "snapToCenters", "snapAlign",
    "snapMaxDist", "snapAngleStep", "snapGridStepCustom", "snapGridStep", "snapToVertices"};

struct Setting
{
    const char *name;
    float value; // ints (checks and list ids) given as whole numbers
};

// Applies one setting through the container, as the settings panel would.
void apply(OVCore &core, const Setting &setting)
{
    VAZevir::ParameterContainer &c = core.snapSettings();
    Parameter *p = c.getParamByName(QString::fromLatin1(setting.name));
    ASSERT_NE(p, nullptr) << setting.name;
    switch (p->type()) {
    case VAZevir::ParamListBox:
        c.setListParam(p->name(), int(setting.value));
        break;
    case VAZevir::ParamFloatGroup:
        c.setFloatParam(p->name(), setting.value);
        break;
    default:
        c.setIntParam(p->name(), int(setting.value));
        break;
    }
}

bool isActive(OVCore &core, const char *name)
{
    const Parameter *p = core.snapSettings().getParamByName(QString::fromLatin1(name));
    return p && (p->displayFlags() & 1) != 0;
}

// Stands in for the drawing code, which needs an OpenGL context: marks all three reference
// pictures as loaded, so that a test can see which of them a change invalidates.
void markAllTexturesLoaded(OVCore &core)
{
    for (auto slot : {OVCore::FrontReference, OVCore::TopReference, OVCore::LeftReference})
        const_cast<OVCore::BackgroundReference &>(core.backgroundReference(slot)).textureValid
            = true;
}

std::vector<bool> texturesValid(const OVCore &core)
{
    return {core.backgroundReference(OVCore::FrontReference).textureValid,
        core.backgroundReference(OVCore::TopReference).textureValid,
        core.backgroundReference(OVCore::LeftReference).textureValid};
}

// The container's stored state, as the project file keeps it.
QDomElement storeSnapState(QDomDocument &document, const OVCore &core)
{
    QDomElement root = document.createElement(QStringLiteral("project"));
    document.appendChild(root);
    EXPECT_EQ(
        const_cast<OVCore &>(core).snapSettings().storeState(document, root, false, false), 0);
    return root.firstChildElement();
}

// ---------------------------------------------------------------------------------------------
// The container's contents.

enum Kind { GroupBox, Check, List, Float, FileName };

struct ParamRow
{
    const char *name;
    const char *text;
    Kind kind;
    float minimum;
    float maximum;
    float defaultValue; // checks and lists: the default value or id
    int declaredFlags; // 5 active and crucial, 1 active
    bool folded; // group boxes only
    bool freshlyActive; // after construction: snapping off, grid step Auto
};

// Written from the settings' definition, not from the code.
const ParamRow ParamTable[] = {
    {"snapBox", "Snap Settings", GroupBox, 0, 0, 0, 1, false, true},
    {"snapEnable", "Enable Snapping:", Check, 0, 1, 0, 5, false, true},
    {"snapToGrid", "Snap To Grid:", Check, 0, 1, 1, 5, false, false},
    {"snapGridStep", "Grid Step:", List, 0, 0, 0, 5, false, true},
    {"snapGridStepCustom", "Custom Grid Step:", Float, 0.01f, 10.0f, 1.0f, 5, false, false},
    {"snapToCorners", "Snap To Corners:", Check, 0, 1, 1, 5, false, false},
    {"snapToCenters", "Snap To Centers:", Check, 0, 1, 1, 5, false, false},
    {"snapAlign", "Align Snap:", Check, 0, 1, 1, 5, false, false},
    {"snapMaxDist", "Max Align Distance:", Float, 0.1f, 50.0f, 5.0f, 5, false, false},
    {"snapAngleStep", "Angle Snap:", List, 0, 0, 0, 5, false, false},
    {"snapToVertices", "Snap To Vertices:", Check, 0, 1, 1, 5, false, true},
    {"backRefFrontBox", "Front/Back Reference", GroupBox, 0, 0, 0, 1, true, true},
    {"backRefFrontFileName", "File name:", FileName, 0, 0, 0, 1, false, true},
    {"backRefFrontScale", "Scale:", Float, 0.001f, 100.0f, 1.0f, 1, false, true},
    {"backRefFrontAspect", "Aspect Ratio:", Float, 0.001f, 100.0f, 1.0f, 1, false, true},
    {"backRefFrontHorzOff", "Horizontal Offset:", Float, -100.0f, 100.0f, 0.0f, 1, false, true},
    {"frontVertOff", "Vertical Offset:", Float, -100.0f, 100.0f, 0.0f, 1, false, true},
    {"backRefTopBox", "Top/Bottom Reference", GroupBox, 0, 0, 0, 1, true, true},
    {"backRefTopFileName", "File name:", FileName, 0, 0, 0, 1, false, true},
    {"backRefTopScale", "Scale:", Float, 0.001f, 100.0f, 1.0f, 1, false, true},
    {"backRefTopAspect", "Aspect Ratio:", Float, 0.001f, 100.0f, 1.0f, 1, false, true},
    {"backRefTopHorzOff", "Horizontal Offset:", Float, -100.0f, 100.0f, 0.0f, 1, false, true},
    {"backRefTopVertOff", "Vertical Offset:", Float, -100.0f, 100.0f, 0.0f, 1, false, true},
    {"backRefLeftBox", "Left/Right Reference", GroupBox, 0, 0, 0, 1, true, true},
    {"backRefLeftFileName", "File name:", FileName, 0, 0, 0, 1, false, true},
    {"backRefLeftScale", "Scale:", Float, 0.001f, 100.0f, 1.0f, 1, false, true},
    {"backRefLeftAspect", "Aspect Ratio:", Float, 0.001f, 100.0f, 1.0f, 1, false, true},
    {"backRefLeftHorzOff", "Horizontal Offset:", Float, -100.0f, 100.0f, 0.0f, 1, false, true},
    {"backRefLeftVertOff", "Vertical Offset:", Float, -100.0f, 100.0f, 0.0f, 1, false, true},
    {"backRefAlpha", "Transparency:", Float, 0.0f, 1.0f, 0.3f, 1, false, true},
};

TEST(CoreSnapSettings, ContainerHoldsTheThirtyParametersInOrder)
{
    OVCore core(nullptr);
    VAZevir::ParameterContainer &c = core.snapSettings();
    EXPECT_EQ(c.name(), QStringLiteral("Snap"));
    EXPECT_EQ(c.text(), QString());
    ASSERT_EQ(c.paramLists().size(), 1);
    const VAZevir::ParameterList &list = c.paramLists().first();
    EXPECT_EQ(list.name, QStringLiteral("Snap"));
    EXPECT_TRUE(list.active);

    const int rows = int(sizeof(ParamTable) / sizeof(ParamTable[0]));
    ASSERT_EQ(list.parameters.size(), rows);
    for (int i = 0; i < rows; ++i) {
        const ParamRow &row = ParamTable[i];
        Parameter *p = list.parameters[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(p->name(), QString::fromLatin1(row.name));
        EXPECT_EQ(p->text(), QString::fromLatin1(row.text));
        EXPECT_EQ(p->container(), &c) << "owned by the container";
        const int expectedFlags = (row.declaredFlags & ~1) | (row.freshlyActive ? 1 : 0);
        EXPECT_EQ(p->displayFlags(), expectedFlags);
        switch (row.kind) {
        case GroupBox: {
            VAZevir::GroupBoxParameter *g = *p;
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->foldedByDefault(), row.folded);
            break;
        }
        case Check: {
            VAZevir::NumGroupParameter<int> *n = *p;
            ASSERT_NE(n, nullptr);
            EXPECT_EQ(p->type(), VAZevir::ParamCheckBox);
            EXPECT_EQ(n->numValues(), 1);
            EXPECT_EQ(n->value(0), int(row.defaultValue));
            int def = -1;
            n->getRange(nullptr, nullptr, &def);
            EXPECT_EQ(def, int(row.defaultValue));
            break;
        }
        case List: {
            VAZevir::ListParameter *l = *p;
            ASSERT_NE(l, nullptr);
            ASSERT_NE(l->value(), nullptr);
            EXPECT_EQ(l->value()->id, int(row.defaultValue));
            break;
        }
        case Float: {
            VAZevir::NumGroupParameter<float> *n = *p;
            ASSERT_NE(n, nullptr);
            EXPECT_EQ(p->type(), VAZevir::ParamFloatGroup);
            EXPECT_EQ(n->numValues(), 1);
            EXPECT_TRUE(n->showAsSlider());
            float minimum = -1, maximum = -1, def = -1;
            n->getRange(&minimum, &maximum, &def);
            EXPECT_FLOAT_EQ(minimum, row.minimum);
            EXPECT_FLOAT_EQ(maximum, row.maximum);
            EXPECT_FLOAT_EQ(def, row.defaultValue);
            EXPECT_FLOAT_EQ(n->value(0), row.defaultValue);
            break;
        }
        case FileName: {
            VAZevir::StringParameter *s = *p;
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(p->type(), VAZevir::ParamFileName);
            EXPECT_TRUE(s->value().isEmpty());
            break;
        }
        }
    }
}

TEST(CoreSnapSettings, ListItemsAndHelp)
{
    OVCore core(nullptr);
    VAZevir::ParameterContainer &c = core.snapSettings();
    struct Item
    {
        int id;
        const char *text;
    };
    struct ListCase
    {
        const char *name;
        std::vector<Item> items;
    };
    // The angle step's ids are the steps in degrees.
    const ListCase cases[] = {
        {"snapGridStep", {{0, "Auto"}, {1, "Custom"}}},
        {"snapAngleStep", {{0, "No"}, {5, "5"}, {15, "15"}, {90, "90"}}},
    };
    for (const ListCase &listCase : cases) {
        SCOPED_TRACE(listCase.name);
        Parameter *p = c.getParamByName(QString::fromLatin1(listCase.name));
        ASSERT_NE(p, nullptr);
        VAZevir::ListParameter *l = *p;
        ASSERT_NE(l, nullptr);
        ASSERT_EQ(l->items().size(), int(listCase.items.size()));
        for (int i = 0; i < l->items().size(); ++i) {
            EXPECT_EQ(l->items()[i]->id, listCase.items[i].id);
            EXPECT_EQ(l->items()[i]->name, QString::fromLatin1(listCase.items[i].text));
        }
    }
    EXPECT_EQ(c.helpItem().title(), QStringLiteral("Snap and background reference"));
    EXPECT_EQ(c.helpItem().body(),
        QStringLiteral("Various settings which cause objects to jump or \"snap\" to vertices, "
                       "object centers or grid lines when moved. Angle Snap enables snapping for "
                       "rotation, i.e. it is performed not smoothly but in 5, 15 or 90 degree "
                       "steps.<br>Background reference pictures can be used to facilitate "
                       "modeling of real objects from a photo or sketch."));
}

// Each value parameter writes the value the core holds, with no second copy: a change through the
// container is seen at once in the core's own value (and a parameter bound to the wrong slot
// shows up in the wrong reader).
TEST(CoreSnapSettings, ParametersAreBoundToTheCoresValues)
{
    using Slot = OVCore::BackgroundReferenceSlot;
    auto ref = [](const OVCore &core, Slot slot) { return core.backgroundReference(slot); };
    struct BindingCase
    {
        Setting setting;
        std::function<float(const OVCore &)> read;
    };
    const BindingCase cases[] = {
        {{"snapEnable", 1}, [](const OVCore &c) { return float(c.snapValues().snapEnable); }},
        {{"snapToGrid", 0}, [](const OVCore &c) { return float(c.snapValues().snapToGrid); }},
        {{"snapGridStep", 1}, [](const OVCore &c) { return float(c.snapValues().snapGridStep); }},
        {{"snapGridStepCustom", 2.5f},
            [](const OVCore &c) { return c.snapValues().snapGridStepCustom; }},
        {{"snapToCorners", 0}, [](const OVCore &c) { return float(c.snapValues().snapToCorners); }},
        {{"snapToCenters", 0}, [](const OVCore &c) { return float(c.snapValues().snapToCenters); }},
        {{"snapAlign", 0}, [](const OVCore &c) { return float(c.snapValues().snapAlign); }},
        {{"snapMaxDist", 12.0f}, [](const OVCore &c) { return c.snapValues().snapMaxDist; }},
        {{"snapAngleStep", 15},
            [](const OVCore &c) { return float(c.snapValues().snapAngleStep); }},
        {{"snapToVertices", 0},
            [](const OVCore &c) { return float(c.snapValues().snapToVertices); }},
        {{"backRefFrontScale", 2.0f},
            [&](const OVCore &c) { return ref(c, OVCore::FrontReference).params.scale; }},
        {{"backRefFrontAspect", 3.0f},
            [&](const OVCore &c) { return ref(c, OVCore::FrontReference).params.aspect; }},
        {{"backRefFrontHorzOff", -4.0f},
            [&](const OVCore &c) {
                return ref(c, OVCore::FrontReference).params.horizontalOffset;
            }},
        {{"frontVertOff", 12.5f},
            [&](const OVCore &c) { return ref(c, OVCore::FrontReference).params.verticalOffset; }},
        {{"backRefTopScale", 5.0f},
            [&](const OVCore &c) { return ref(c, OVCore::TopReference).params.scale; }},
        {{"backRefTopAspect", 6.0f},
            [&](const OVCore &c) { return ref(c, OVCore::TopReference).params.aspect; }},
        {{"backRefTopHorzOff", -7.0f},
            [&](const OVCore &c) { return ref(c, OVCore::TopReference).params.horizontalOffset; }},
        {{"backRefTopVertOff", 8.0f},
            [&](const OVCore &c) { return ref(c, OVCore::TopReference).params.verticalOffset; }},
        {{"backRefLeftScale", 9.0f},
            [&](const OVCore &c) { return ref(c, OVCore::LeftReference).params.scale; }},
        {{"backRefLeftAspect", 10.0f},
            [&](const OVCore &c) { return ref(c, OVCore::LeftReference).params.aspect; }},
        {{"backRefLeftHorzOff", -11.0f},
            [&](const OVCore &c) { return ref(c, OVCore::LeftReference).params.horizontalOffset; }},
        {{"backRefLeftVertOff", 13.0f},
            [&](const OVCore &c) { return ref(c, OVCore::LeftReference).params.verticalOffset; }},
        {{"backRefAlpha", 0.75f}, [](const OVCore &c) { return c.getBackgroundRefAlpha(false); }},
    };
    for (const BindingCase &bindingCase : cases) {
        SCOPED_TRACE(bindingCase.setting.name);
        OVCore core(nullptr);
        apply(core, bindingCase.setting);
        EXPECT_FLOAT_EQ(bindingCase.read(core), bindingCase.setting.value);
    }

    struct FileCase
    {
        const char *name;
        Slot slot;
    };
    const FileCase files[] = {{"backRefFrontFileName", OVCore::FrontReference},
        {"backRefTopFileName", OVCore::TopReference},
        {"backRefLeftFileName", OVCore::LeftReference}};
    for (const FileCase &fileCase : files) {
        SCOPED_TRACE(fileCase.name);
        OVCore core(nullptr);
        core.snapSettings().setStringParam(
            QString::fromLatin1(fileCase.name), QStringLiteral("/pictures/reference.png"));
        for (Slot slot : {OVCore::FrontReference, OVCore::TopReference, OVCore::LeftReference})
            EXPECT_EQ(core.backgroundReference(slot).fileName,
                slot == fileCase.slot ? QStringLiteral("/pictures/reference.png") : QString());
    }
}

TEST(CoreSnapSettings, BackgroundAlphaPicksTheImageOrTheReferences)
{
    OVCore core(nullptr);
    // Both start at 0.3; the references follow "backRefAlpha", the camera view's image does not.
    EXPECT_FLOAT_EQ(core.getBackgroundRefAlpha(false), 0.3f);
    EXPECT_FLOAT_EQ(core.getBackgroundRefAlpha(true), 0.3f);
    core.snapSettings().setFloatParam(QStringLiteral("backRefAlpha"), 0.8f);
    EXPECT_FLOAT_EQ(core.getBackgroundRefAlpha(false), 0.8f);
    EXPECT_FLOAT_EQ(core.getBackgroundRefAlpha(true), 0.3f);
}

// ---------------------------------------------------------------------------------------------
// Active states.

struct ActiveCase
{
    const char *label;
    std::vector<Setting> settings;
    // In ManagedNames order: grid, corners, centers, align, maxDist, angle, custom, gridStep,
    // vertices.
    std::vector<bool> active;
};

TEST(CoreSnapSettings, ActiveStatesFollowTheSnapValues)
{
    const ActiveCase cases[] = {
        // Snapping off: only the switch, the grid step kind and the vertices stay editable.
        {"fresh core", {}, {false, false, false, false, false, false, false, true, true}},
        {"snapping on", {{"snapEnable", 1}},
            {true, true, true, true, true, true, false, true, true}},
        // Align and its distance only matter for corners or centres.
        {"on, corners and centers off first",
            {{"snapToCorners", 0}, {"snapToCenters", 0}, {"snapEnable", 1}},
            {true, true, true, false, false, true, false, true, true}},
        {"on, then corners and centers off",
            {{"snapEnable", 1}, {"snapToCorners", 0}, {"snapToCenters", 0}},
            {true, true, true, false, false, true, false, true, true}},
        {"on, only centers", {{"snapEnable", 1}, {"snapToCorners", 0}},
            {true, true, true, true, true, true, false, true, true}},
        {"on, align off", {{"snapEnable", 1}, {"snapAlign", 0}},
            {true, true, true, true, false, true, false, true, true}},
        {"on, align off and on again", {{"snapEnable", 1}, {"snapAlign", 0}, {"snapAlign", 1}},
            {true, true, true, true, true, true, false, true, true}},
        // The custom step also sets the views' grid, so it is editable with snapping off.
        {"Custom while off", {{"snapGridStep", 1}},
            {false, false, false, false, false, false, true, true, true}},
        {"Custom, then Auto", {{"snapGridStep", 1}, {"snapGridStep", 0}},
            {false, false, false, false, false, false, false, true, true}},
        {"on, then off", {{"snapEnable", 1}, {"snapEnable", 0}},
            {false, false, false, false, false, false, false, true, true}},
        {"on with Custom, vertices off",
            {{"snapEnable", 1}, {"snapGridStep", 1}, {"snapToVertices", 0}},
            {true, true, true, true, true, true, true, true, true}},
    };
    for (const ActiveCase &activeCase : cases) {
        SCOPED_TRACE(activeCase.label);
        OVCore core(nullptr);
        for (const Setting &setting : activeCase.settings)
            apply(core, setting);
        for (size_t i = 0; i < activeCase.active.size(); ++i)
            EXPECT_EQ(isActive(core, ManagedNames[i]), activeCase.active[i]) << ManagedNames[i];
        // The switch itself is never turned off.
        EXPECT_TRUE(isActive(core, "snapEnable"));
    }
}

// ---------------------------------------------------------------------------------------------
// Snap flags.

struct FlagCase
{
    const char *label;
    std::vector<Setting> settings;
    int flags;
    bool gridSnapOn;
    bool snapOn;
};

TEST(CoreSnapSettings, FlagsAreDerivedFromTheValues)
{
    const FlagCase cases[] = {
        // Defaults: grid, corners, centres, align and vertices on, snapping off.
        {"fresh core", {}, Grid + Corners + Centers + Align + Points, false, false},
        {"snapping on", {{"snapEnable", 1}}, Enabled + Grid + Corners + Centers + Align + Points,
            true, true},
        // The grid counts only with snapping on, and snapping only with the grid.
        {"on, grid off", {{"snapEnable", 1}, {"snapToGrid", 0}},
            Enabled + Corners + Centers + Align + Points, false, true},
        {"off, grid on", {{"snapToCorners", 0}}, Grid + Centers + Align + Points, false, false},
        {"each bit off",
            {{"snapToGrid", 0}, {"snapToCorners", 0}, {"snapToCenters", 0}, {"snapAlign", 0},
                {"snapToVertices", 0}},
            0, false, false},
        {"on, only vertices",
            {{"snapEnable", 1}, {"snapToGrid", 0}, {"snapToCorners", 0}, {"snapToCenters", 0},
                {"snapAlign", 0}},
            Enabled + Points, false, true},
        // Inactive parameters still count: the flags follow the values.
        {"on, corners and centers off, align on",
            {{"snapEnable", 1}, {"snapToCorners", 0}, {"snapToCenters", 0}},
            Enabled + Grid + Align + Points, true, true},
        {"on and off again", {{"snapEnable", 1}, {"snapEnable", 0}},
            Grid + Corners + Centers + Align + Points, false, false},
    };
    for (const FlagCase &flagCase : cases) {
        SCOPED_TRACE(flagCase.label);
        OVCore core(nullptr);
        for (const Setting &setting : flagCase.settings)
            apply(core, setting);
        EXPECT_EQ(int(core.snapFlags()), flagCase.flags);
        EXPECT_EQ(core.gridSnapOn(), flagCase.gridSnapOn);
        EXPECT_EQ(core.snapOn(), flagCase.snapOn);
    }
}

TEST(CoreSnapSettings, SetSnapGoesThroughTheParameter)
{
    OVCore core(nullptr);
    core.setSnap(true);
    EXPECT_EQ(core.snapSettings().getIntParam(QStringLiteral("snapEnable")), 1);
    EXPECT_TRUE(core.snapOn());
    EXPECT_EQ(int(core.snapFlags()), Enabled + Grid + Corners + Centers + Align + Points);
    EXPECT_TRUE(core.gridSnapOn());
    // The change notification also set the active states.
    EXPECT_TRUE(isActive(core, "snapToGrid"));
    EXPECT_TRUE(isActive(core, "snapAngleStep"));

    core.setSnap(false);
    EXPECT_EQ(core.snapSettings().getIntParam(QStringLiteral("snapEnable")), 0);
    EXPECT_FALSE(core.snapOn());
    EXPECT_EQ(int(core.snapFlags()), Grid + Corners + Centers + Align + Points);
    EXPECT_FALSE(core.gridSnapOn());
    EXPECT_FALSE(isActive(core, "snapToGrid"));
}

// ---------------------------------------------------------------------------------------------
// Stored state.

// A project stored with the front picture's vertical offset at 12.5 restores it, under the
// name "frontVertOff" that project files use; a restored state also rebuilds the active states
// and the flags, which hang on the values.
TEST(CoreSnapSettings, StoredStateIsRestored)
{
    QDomDocument document;
    QDomElement section;
    {
        OVCore stored(nullptr);
        const Setting settings[] = {{"frontVertOff", 12.5f}, {"snapEnable", 1}, {"snapGridStep", 1},
            {"snapGridStepCustom", 2.5f}, {"snapAngleStep", 15}, {"snapAlign", 0},
            {"backRefTopScale", 4.0f}, {"backRefAlpha", 0.6f}};
        for (const Setting &setting : settings)
            apply(stored, setting);
        stored.snapSettings().setStringParam(
            QStringLiteral("backRefLeftFileName"), QStringLiteral("/pictures/side.png"));
        section = storeSnapState(document, stored);
    }
    ASSERT_FALSE(section.isNull());
    // The stored names: the front offset without the group's prefix.
    const QString text = document.toString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"frontVertOff\""))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("backRefFrontVertOff")));

    OVCore restored(nullptr);
    ASSERT_EQ(restored.snapSettings().loadState(section), 0);
    EXPECT_FLOAT_EQ(
        restored.backgroundReference(OVCore::FrontReference).params.verticalOffset, 12.5f);
    EXPECT_FLOAT_EQ(restored.backgroundReference(OVCore::TopReference).params.scale, 4.0f);
    EXPECT_EQ(restored.backgroundReference(OVCore::LeftReference).fileName,
        QStringLiteral("/pictures/side.png"));
    EXPECT_FLOAT_EQ(restored.getBackgroundRefAlpha(false), 0.6f);
    EXPECT_EQ(restored.snapValues().snapEnable, 1);
    EXPECT_EQ(restored.snapValues().snapGridStep, 1);
    EXPECT_FLOAT_EQ(restored.snapValues().snapGridStepCustom, 2.5f);
    EXPECT_EQ(restored.snapValues().snapAngleStep, 15);
    // Enabled + grid + corners + centres + vertices, align off.
    EXPECT_EQ(int(restored.snapFlags()), Enabled + Grid + Corners + Centers + Points);
    EXPECT_TRUE(restored.gridSnapOn());
    EXPECT_TRUE(isActive(restored, "snapToGrid"));
    EXPECT_TRUE(isActive(restored, "snapGridStepCustom"));
    EXPECT_TRUE(isActive(restored, "snapAlign"));
    EXPECT_FALSE(isActive(restored, "snapMaxDist"));
}

// ---------------------------------------------------------------------------------------------
// What the views are told.

struct StepCase
{
    const char *label;
    std::vector<Setting> settings;
    float gridStep; // 0: each view picks its own
    float angleStep; // 0: no rotation snap
};

// Every scene view of the host gets the custom grid step in Custom mode, whatever the switch
// says, and the angle step only while snapping is on.
TEST(CoreSnapViews, StepsArePushedToEverySceneView)
{
    const StepCase cases[] = {
        {"fresh core", {}, 0.0f, 0.0f},
        {"on, 15 degrees", {{"snapEnable", 1}, {"snapAngleStep", 15}}, 0.0f, 15.0f},
        {"off, 15 degrees", {{"snapAngleStep", 15}}, 0.0f, 0.0f},
        {"on, 90 degrees, then off", {{"snapEnable", 1}, {"snapAngleStep", 90}, {"snapEnable", 0}},
            0.0f, 0.0f},
        {"off, Custom 2.5", {{"snapGridStepCustom", 2.5f}, {"snapGridStep", 1}}, 2.5f, 0.0f},
        {"Auto with a custom value", {{"snapGridStepCustom", 2.5f}}, 0.0f, 0.0f},
        {"Custom, then Auto",
            {{"snapGridStep", 1}, {"snapGridStepCustom", 2.5f}, {"snapGridStep", 0}}, 0.0f, 0.0f},
        {"on, Custom 0.5, 90 degrees",
            {{"snapEnable", 1}, {"snapGridStep", 1}, {"snapGridStepCustom", 0.5f},
                {"snapAngleStep", 90}},
            0.5f, 90.0f},
        // A custom value changed while in Custom mode reaches the views at once.
        {"Custom 2.5, then 4",
            {{"snapGridStep", 1}, {"snapGridStepCustom", 2.5f}, {"snapGridStepCustom", 4.0f}}, 4.0f,
            0.0f},
    };
    for (const StepCase &stepCase : cases) {
        SCOPED_TRACE(stepCase.label);
        CoreTest::FakeCoreHost host;
        for (int type = 0; type <= 11; ++type)
            host.addPane(type);
        // The panes exist before the core: the constructor already tells them the fresh values.
        OVCore core(&host);
        for (const Setting &setting : stepCase.settings)
            apply(core, setting);
        for (int type = 0; type < 8; ++type) {
            for (CoreTest::FakeWorkspacePane *pane : host.panesOfType(type)) {
                SCOPED_TRACE(type);
                ASSERT_TRUE(pane->view);
                EXPECT_FLOAT_EQ(pane->view->gridStep, stepCase.gridStep);
                EXPECT_FLOAT_EQ(pane->view->angleStep, stepCase.angleStep);
            }
        }
    }
}

// One change of a snap setting updates the views once: the active-state changes that the core
// makes in reply come back as notifications and must not run the update again.
TEST(CoreSnapViews, OneChangeUpdatesTheViewsOnce)
{
    const Setting changes[] = {{"snapEnable", 1}, {"snapToCorners", 0}, {"snapToCenters", 0},
        {"snapToCenters", 1}, {"snapAlign", 0}, {"snapGridStep", 1}, {"snapEnable", 0}};
    CoreTest::FakeCoreHost host;
    CoreTest::FakeSceneView *view = host.addPane(2)->view.get();
    OVCore core(&host);
    for (const Setting &change : changes) {
        SCOPED_TRACE(change.name);
        const int before = view->setGridStepCalls;
        apply(core, change);
        EXPECT_EQ(view->setGridStepCalls - before, 1);
    }
}

// A core without a host has no scene views to tell; its external view is repainted, not
// configured.
TEST(CoreSnapViews, UiLessCoreOnlyRepaintsItsExternalView)
{
    OVCore core(nullptr);
    CoreTest::FakeSceneView external(0);
    core.setExternalSceneView(&external);
    core.setSnap(true);
    apply(core, {"snapGridStep", 1});
    EXPECT_EQ(external.setGridStepCalls, 0);
    EXPECT_EQ(external.setAngleStepCalls, 0);
    EXPECT_GE(external.updateGLCalls, 2);
    core.setExternalSceneView(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Reference pictures.

struct ReferenceCase
{
    const char *name;
    QString text; // file names
    float value; // other parameters
    // Front, top, left still loaded afterwards.
    std::vector<bool> valid;
};

// A file name makes only its own picture load again; every reference parameter, the front
// picture's "frontVertOff" included, repaints the views.
TEST(CoreSnapReferences, ChangesRedrawAndInvalidateOnlyTheirPicture)
{
    const ReferenceCase cases[] = {
        {"backRefFrontFileName", QStringLiteral("/pictures/front.png"), 0, {false, true, true}},
        {"backRefTopFileName", QStringLiteral("/pictures/top.png"), 0, {true, false, true}},
        {"backRefLeftFileName", QStringLiteral("/pictures/left.png"), 0, {true, true, false}},
        {"frontVertOff", QString(), 12.5f, {true, true, true}},
        {"backRefFrontScale", QString(), 2.0f, {true, true, true}},
        {"backRefTopHorzOff", QString(), -3.0f, {true, true, true}},
        {"backRefLeftVertOff", QString(), 7.0f, {true, true, true}},
        {"backRefAlpha", QString(), 0.5f, {true, true, true}},
    };
    for (const ReferenceCase &referenceCase : cases) {
        SCOPED_TRACE(referenceCase.name);
        CoreTest::FakeCoreHost host;
        CoreTest::FakeWorkspacePane *front = host.addPane(0);
        CoreTest::FakeWorkspacePane *graph = host.addPane(8);
        OVCore core(&host);
        markAllTexturesLoaded(core);
        const int viewRepaints = front->view->pathsChangedCalls;
        const int paneRepaints = front->updateCalls;
        const int graphRepaints = graph->updateGraphCalls;

        const QString name = QString::fromLatin1(referenceCase.name);
        if (referenceCase.text.isNull())
            core.snapSettings().setFloatParam(name, referenceCase.value);
        else
            core.snapSettings().setStringParam(name, referenceCase.text);

        EXPECT_EQ(texturesValid(core), referenceCase.valid);
        EXPECT_GT(front->view->pathsChangedCalls, viewRepaints);
        EXPECT_GT(front->updateCalls, paneRepaints);
        EXPECT_GT(graph->updateGraphCalls, graphRepaints);
    }
}

// The snap settings share the container but leave the pictures alone.
TEST(CoreSnapReferences, SnapChangesKeepThePictures)
{
    const Setting settings[] = {{"snapEnable", 1}, {"snapGridStep", 1}, {"snapAngleStep", 5},
        {"snapMaxDist", 9.0f}, {"snapToVertices", 0}};
    OVCore core(nullptr);
    markAllTexturesLoaded(core);
    for (const Setting &setting : settings)
        apply(core, setting);
    EXPECT_EQ(texturesValid(core), std::vector<bool>({true, true, true}));
}

} // namespace
