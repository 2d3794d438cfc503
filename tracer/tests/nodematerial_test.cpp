// The material node as the editor sees it: defaults, terminals, presets, the rules that make
// parameters active, what linking an input does, and the stored state.

#include "materialtestsources.h"

#include "mcpathtracer.h"
#include "nodematerial.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"
#include "lton_nodetypes.h"

#include "ltn_nodepublisher.h"
#include "ltn_terminal.h"
#include "ltu_params.h"
#include "ltu_random.h"

#include <QDomDocument>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

using namespace LTTracer;
using MaterialTest::SourceMode;
using MaterialTest::SourceNode;
using VAZevir::Color;

namespace {

// Yields whatever the container finds under that name. A null result stands for an unknown name,
// which isActive turns into false and the ActiveStatesFollowTheRules loop rejects with an
// assertion.
VAZevir::Parameter *param(NodeMaterial &node, const char *name)
{
    return node.paramContainer()->getParamByName(QLatin1String(name));
}

// Active is bit 1 of the display flags. The other bits are masked out, because each entry also
// carries the crucial flag 4: an active entry reads 5 and an inactive one 4.
bool isActive(NodeMaterial &node, const char *name)
{
    VAZevir::Parameter *p = param(node, name);
    return p && (p->displayFlags() & 1) != 0;
}

float floatValue(NodeMaterial &node, const char *name)
{
    return node.paramContainer()->getFloatParam(QLatin1String(name));
}

// Reads the id of the selected item, not its position or text. With no item the result is -100, an
// id that no expectation in these tests uses, so a missing selection shows up as a mismatch
// instead of passing for id 0.
int listValue(NodeMaterial &node, const char *name)
{
    const VAZevir::ListItem *item = node.paramContainer()->getListParam(QLatin1String(name));
    return item ? item->id : -100;
}

Color colorValue(NodeMaterial &node, const char *name)
{
    return node.paramContainer()->getColorParam(QLatin1String(name));
}

// The assertion macros need a function returning void, so these setters report a rejected write
// themselves. A fatal failure leaves just the helper: the calling test runs on, already marked as
// failed, with the parameter name in the message.
void setFloat(NodeMaterial &node, const char *name, float value)
{
    // Zero and positive results both count as success, since numeric setters can answer 1, as
    // setting emissionEnable does in SwitchingEmissionTellsSubscribers. The list and colour
    // setters below must answer exactly 0.
    ASSERT_GE(node.paramContainer()->setFloatParam(QLatin1String(name), value), 0) << name;
}

void setList(NodeMaterial &node, const char *name, int id)
{
    ASSERT_EQ(node.paramContainer()->setListParam(QLatin1String(name), id), 0) << name;
}

void setColor(NodeMaterial &node, const char *name, const Color &c)
{
    ASSERT_EQ(node.paramContainer()->setColorParam(QLatin1String(name), c), 0) << name;
}

// Compares channel by channel with non-fatal checks, so one run reports every channel that is off.
// Alpha is included, which is why the expected colours spell out their fourth component.
void expectColor(const Color &actual, const Color &expected, float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

// Links the source's "out" terminal to the named input of the material. The result is 0 when the
// link is made, which callers assert before they look at any parameter state.
int linkTo(SourceNode &source, NodeMaterial &node, const char *input)
{
    return source.connect(QStringLiteral("out"), &node, QLatin1String(input));
}

// Takes the whole material node instead of one input, so it suits tests in which a source feeds a
// single input at a time.
int unlink(SourceNode &source, NodeMaterial &node)
{
    return source.disconnect(&node);
}

// The complete parameter list in the order the node creates it, group boxes included. The
// constructor test compares names and order against it, so adding, removing or moving a parameter
// means changing this array as well.
const char *const AllParameters[] = {"generalBox", "materialPreset", "alpha", "reflect", "fresnel",
    "diffModel", "color", "bumpScale", "mapType", "specularBox", "specW", "specModel", "gloss",
    "gloss2", "specColor", "emitBox", "emissionEnable", "light", "emitInt", "texLight", "transpBox",
    "transp", "refrIdx", "filtColor", "refrModel", "refrGloss"};

// Collects the nodes that announce AppearanceChanged and drops other events, so the list size is
// the number of such announcements. The stored pointers are not owned and serve for identity
// checks.
class Recorder : public LTNodes::NodeSubscriber
{
public:
    void notify(LTNodes::Node *node, Event event) override
    {
        if (event == AppearanceChanged)
            appearanceNodes.append(node);
    }
    QList<LTNodes::Node *> appearanceNodes;
};

} // namespace

// --- Construction ------------------------------------------------------------------------------

TEST(NodeMaterialTest, NewNodeHasMattPaintValuesAndListOrder)
{
    NodeMaterial node(5);
    EXPECT_EQ(node.graphUid(), 5);
    // No name of its own: the type's display name stands in.
    EXPECT_EQ(node.name(), QStringLiteral("Material"));

    const QList<VAZevir::ParameterList> &lists = node.paramContainer()->paramLists();
    // Fatal on purpose: the at(0) calls below need an existing list.
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(lists.at(0).name, QStringLiteral("Material Settings"));
    EXPECT_TRUE(lists.at(0).active);
    QStringList names;
    for (const VAZevir::Parameter *p : lists.at(0).parameters)
        names.append(p->name());
    QStringList expected;
    for (const char *name : AllParameters)
        expected.append(QLatin1String(name));
    EXPECT_EQ(names, expected);
    // The constructor marks every entry as crucial (flag 4).
    for (const VAZevir::Parameter *p : lists.at(0).parameters)
        EXPECT_NE(p->displayFlags() & 4, 0) << p->name().toStdString();

    // Expected start value of one float parameter, after the constructor has applied the initial
    // preset on top of the parameter defaults.
    struct FloatCase
    {
        const char *name;
        float value;
    };
    // "Matt Paint" writes specW 0 over its parameter default 0.5.
    const FloatCase floats[] = {{"alpha", 1}, {"reflect", 0.7f}, {"bumpScale", 1}, {"specW", 0},
        {"gloss", 0.9f}, {"gloss2", 0.9f}, {"emitInt", 2}, {"texLight", 0}, {"transp", 0},
        {"refrIdx", 1}, {"refrGloss", 0.9f}};
    for (const FloatCase &c : floats)
        EXPECT_FLOAT_EQ(floatValue(node, c.name), c.value) << c.name;
    EXPECT_EQ(node.paramContainer()->getIntParam(QStringLiteral("fresnel")), 1);
    EXPECT_EQ(node.paramContainer()->getIntParam(QStringLiteral("emissionEnable")), 0);
    for (const char *name : {"materialPreset", "diffModel", "mapType", "specModel", "refrModel"})
        EXPECT_EQ(listValue(node, name), 0) << name;
    expectColor(colorValue(node, "color"), Color(1, 1, 1, 1));
    expectColor(colorValue(node, "specColor"), Color(1, 1, 1, 1));
    expectColor(colorValue(node, "light"), Color(0, 0, 0, 1));
    expectColor(colorValue(node, "filtColor"), Color(0.6f, 0.6f, 0.8f, 1));

    // 10^(2 - 2) and nothing for texture emission 0.
    EXPECT_FLOAT_EQ(node.emissionScale(), 1.0f);
    EXPECT_EQ(node.textureEmissionScale(), 0.0f);
    EXPECT_EQ(node.descriptor(),
        LTOVNodes::BuiltinNodeTypes::find(
            QUuid(QStringLiteral("53dc9f4f-f30d-4723-8636-bb3c99242a28"))));
    // The left side goes through the node's own conversion to BaseMaterial, the right side through
    // a plain pointer cast. Both must end at the same base subobject. The objectPtr check compares
    // void pointers, where no base adjustment happens, so that one has to be the address of the
    // node itself.
    EXPECT_EQ(static_cast<BaseMaterial *>(node), static_cast<BaseMaterial *>(&node));
    EXPECT_EQ(node.objectPtr(), static_cast<void *>(&node));
}

TEST(NodeMaterialTest, TransparencyColourIsOpaqueAlsoAfterReset)
{
    // The filter colour's alpha is set like every other colour's, so a reset to defaults keeps
    // an opaque filter instead of an undefined alpha.
    NodeMaterial node(0);
    // Every channel, alpha included, is moved away from its default first. Otherwise the check
    // after the reset would pass even if the reset did nothing.
    setColor(node, "filtColor", Color(0.1f, 0.2f, 0.3f, 0.5f));
    node.paramContainer()->resetToDefaults(false);
    expectColor(colorValue(node, "filtColor"), Color(0.6f, 0.6f, 0.8f, 1));
}

// Terminals are read by index, so the table rows must stay in creation order: the inputs that
// belong to parameters, then "bumps" and "deform", then the output.
TEST(NodeMaterialTest, TerminalsInCreationOrderWithTheirMasks)
{
    NodeMaterial node(0);
    // One terminal with its connect masks. In this table scalar inputs such as "alpha" accept 2
    // and colour inputs such as "color" accept 4. An input has out mask 0, and the output has in
    // mask 0. The output's 17 is 16 + 1, where 16 is the bit that the "mat1" input in
    // OutputLinksToAMaterialInput accepts.
    struct TerminalCase
    {
        const char *name;
        unsigned in;
        unsigned out;
    };
    const TerminalCase expected[]
        = {{"alpha", 2, 0}, {"reflect", 2, 0}, {"color", 4, 0}, {"specW", 2, 0}, {"gloss", 2, 0},
            {"gloss2", 2, 0}, {"specColor", 4, 0}, {"light", 4, 0}, {"emitInt", 2, 0},
            {"texLight", 2, 0}, {"transp", 2, 0}, {"refrIdx", 2, 0}, {"filtColor", 4, 0},
            {"refrGloss", 2, 0}, {"bumps", 2, 0}, {"deform", 4, 0}, {"out", 0, 17}};
    // Must hold before the loop, which indexes both the node and the table up to 16.
    ASSERT_EQ(node.numTerminals(), 17);
    for (int i = 0; i < 17; ++i) {
        const LTNodes::Terminal *t = node.terminal(i);
        EXPECT_EQ(t->name(), QLatin1String(expected[i].name)) << i;
        EXPECT_EQ(t->inConnectFlags(), expected[i].in) << expected[i].name;
        EXPECT_EQ(t->outConnectFlags(), expected[i].out) << expected[i].name;
    }
    // An input lends the help of its parameter; the extra terminals have none.
    EXPECT_EQ(node.getTerminal(QStringLiteral("alpha"))->helpItem().title(),
        QStringLiteral("Texture Alpha"));
    EXPECT_EQ(node.getTerminal(QStringLiteral("gloss2"))->helpItem().title(),
        QStringLiteral("Anisotropic Gloss"));
    EXPECT_TRUE(node.getTerminal(QStringLiteral("bumps"))->helpItem().title().isEmpty());
    EXPECT_EQ(node.paramContainer()->helpItem().title(), QStringLiteral("Material"));
}

// --- Active states ------------------------------------------------------------------------------

TEST(NodeMaterialTest, ActiveStatesFollowTheRules)
{
    // One parameter write. The writes of a case run in list order, and the order matters: "shadow
    // catch preset" first opens the refraction group with transp 0.5 and then lets the preset
    // close it.
    struct Write
    {
        const char *name;
        float value; // list ids and checks are written as whole numbers
    };
    // A sequence of writes on a new node and the parameters whose state is checked afterwards.
    // Parameters named in neither list are not checked, so a row can concentrate on the rule it is
    // about.
    struct Case
    {
        const char *what;
        QList<Write> writes;
        QStringList active;
        QStringList inactive;
    };
    const QStringList boxes {"generalBox", "specularBox", "emitBox", "transpBox"};
    // Several rows pass through an intermediate state to prove that a rule also closes what it
    // opened. In "ideal mirror", specW 0.5 makes the model count, model 2 opens gloss and gloss2,
    // and model 0 must close both again. Writing model 0 alone would prove nothing, since a new
    // node already has that model and both gloss values inactive. The last row does the same in
    // the other direction with the diffuse model.
    const Case cases[] = {
        {"new node", {},
            QStringList {"materialPreset", "alpha", "reflect", "fresnel", "diffModel", "color",
                "mapType", "specW", "emissionEnable", "transp"}
                + boxes,
            {"bumpScale", "specModel", "gloss", "gloss2", "specColor", "light", "emitInt",
                "texLight", "refrIdx", "filtColor", "refrModel", "refrGloss"}},
        // transp 0.9 <= 0.999 keeps specW; refraction group opens except refrGloss (model 0).
        {"glass preset", {{"materialPreset", 3}},
            {"specW", "specModel", "specColor", "refrIdx", "filtColor", "refrModel"},
            {"gloss", "gloss2", "refrGloss"}},
        // transp above 0.999 without input closes the whole specular group but its colour.
        {"transp 1", {{"specW", 0.5f}, {"transp", 1}}, {"specColor", "refrIdx"},
            {"specW", "specModel", "gloss", "gloss2"}},
        {"shadow catch preset", {{"transp", 0.5f}, {"materialPreset", 6}}, {},
            {"transp", "refrIdx", "filtColor", "refrModel", "refrGloss"}},
        {"Ashikhmin", {{"specW", 0.5f}, {"specModel", 2}}, {"specModel", "gloss", "gloss2"}, {}},
        {"Blinn", {{"specW", 0.5f}, {"specModel", 1}}, {"gloss"}, {"gloss2"}},
        {"ideal mirror", {{"specW", 0.5f}, {"specModel", 2}, {"specModel", 0}}, {"specModel"},
            {"gloss", "gloss2"}},
        {"emission on", {{"emissionEnable", 1}}, {"light", "emitInt", "texLight"}, {}},
        // Intensity 0 emits no light colour, so the colour is not editable.
        {"emission at intensity 0", {{"emissionEnable", 1}, {"emitInt", 0}},
            {"emitInt", "texLight"}, {"light"}},
        {"emission at intensity 0.0005", {{"emissionEnable", 1}, {"emitInt", 0.0005f}}, {},
            {"light"}},
        {"fuzzy refraction", {{"transp", 0.5f}, {"refrModel", 1}}, {"refrGloss", "refrModel"}, {}},
        {"diffuse model back from shadow catch",
            {{"transp", 0.5f}, {"diffModel", 2}, {"diffModel", 0}}, {"transp", "refrIdx"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new node for each case, so that no state carries over from the row before.
        NodeMaterial node(0);
        for (const Write &w : c.writes) {
            VAZevir::Parameter *p = param(node, w.name);
            ASSERT_NE(p, nullptr);
            // The parameter converts to a pointer of its concrete kind, and a null pointer moves
            // on to the next kind. The table writes lists (materialPreset, specModel), floats
            // (transp, emitInt) and ints (emissionEnable). A parameter of another kind would fall
            // through without being written, so a new row of that sort needs its own branch.
            if (VAZevir::ListParameter *list = *p) {
                ASSERT_EQ(list->setValue(int(w.value)), 0);
            } else if (VAZevir::NumGroupParameter<float> *f = *p) {
                ASSERT_GE(f->setValue(w.value, 0), 0);
            } else if (VAZevir::NumGroupParameter<int> *i = *p) {
                ASSERT_GE(i->setValue(int(w.value), 0), 0);
            }
        }
        for (const QString &name : c.active)
            EXPECT_TRUE(isActive(node, name.toLatin1().constData())) << name.toStdString();
        for (const QString &name : c.inactive)
            EXPECT_FALSE(isActive(node, name.toLatin1().constData())) << name.toStdString();
    }
}

// Both sliders get the same value in each case, so one expected scale serves for the two functions
// and shows that they share the same curve and cut-off.
TEST(NodeMaterialTest, EmissionScalesFollowTheirSliders)
{
    // Slider value and the factor it stands for. For 3 that is 10^(3 - 2) = 10. The value 0.001
    // sits on the threshold and still emits: 10^(-1.999) is about 0.010023.
    struct Case
    {
        float value;
        float scale;
    };
    // 10^(v - 2), and 0 below 0.001.
    const Case cases[]
        = {{2, 1}, {6, 10000}, {0, 0}, {0.0005f, 0}, {3, 10}, {0.001f, 0.010023052f}};
    for (const Case &c : cases) {
        NodeMaterial node(0);
        setFloat(node, "emitInt", c.value);
        setFloat(node, "texLight", c.value);
        // The tolerance is relative, 0.1 at scale 10000. At scale 0 it is 0 too, so values under
        // the threshold must give exactly zero and not merely something small.
        EXPECT_NEAR(node.emissionScale(), c.scale, c.scale * 1e-5f) << c.value;
        EXPECT_NEAR(node.textureEmissionScale(), c.scale, c.scale * 1e-5f) << c.value;
    }
}

// Changing the emission switch announces an appearance change in both directions, while an
// ordinary value edit such as reflect does not. The edit to 0.5 is a real change from 0.7, so the
// empty list is not the result of a write without effect.
TEST(NodeMaterialTest, SwitchingEmissionTellsSubscribers)
{
    NodeMaterial node(0);
    Recorder recorder;
    recorder.subscribe(&node);
    setFloat(node, "reflect", 0.5f);
    EXPECT_TRUE(recorder.appearanceNodes.isEmpty());
    ASSERT_EQ(node.paramContainer()->setIntParam(QStringLiteral("emissionEnable"), 1), 1);
    ASSERT_EQ(recorder.appearanceNodes.size(), 1);
    EXPECT_EQ(recorder.appearanceNodes.at(0), &node);
    node.paramContainer()->setIntParam(QStringLiteral("emissionEnable"), 0);
    EXPECT_EQ(recorder.appearanceNodes.size(), 2);
    // The recorder is declared after the node and therefore destroyed before it. Unsubscribing
    // here ends the link while both still exist.
    recorder.unsubscribe(&node);
}

// --- Presets ------------------------------------------------------------------------------------

TEST(NodeMaterialTest, EachPresetWritesItsValuesAndKeepsTheOthers)
{
    // Edited values before the preset is chosen; a preset overwrites only what its row names.
    const Color edited(0.2f, 0.3f, 0.4f, 1);
    const Color editedSpec(0.5f, 0.5f, 0.5f, 1);
    const Color editedFilter(0.1f, 0.2f, 0.3f, 1);
    const Color white(1, 1, 1, 1);
    // The full set of values expected after choosing a preset over the edits made in the loop. A
    // cell equal to its edited value means the preset leaves that parameter alone. Row 3, for
    // example, changes transp from 0.4 to 0.9, refrIdx from 2 to 1.5 and refrModel from 1 to 0,
    // but keeps gloss at 0.3. The fresnel switch is not edited beforehand, so its 1 is simply the
    // start value or an equal one.
    struct Case
    {
        int preset;
        float transp;
        int diffModel;
        float specW;
        int specModel;
        float gloss;
        float reflect;
        float refrIdx;
        int refrModel;
        int fresnel;
        Color color;
        Color specColor;
        Color filtColor;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 2, 0.3f, 0.7f, 2, 1, 1, edited, editedSpec, editedFilter},
        {1, 0, 0, 1, 1, 0.9f, 0.9f, 2, 1, 1, edited, white, editedFilter},
        {2, 0, 0, 1, 0, 0.3f, 0.9f, 2, 1, 1, edited, white, editedFilter},
        {3, 0.9f, 0, 1, 0, 0.3f, 0.95f, 1.5f, 0, 1, edited, white, Color(0.6f, 0.6f, 0.8f, 1)},
        {4, 0, 0, 0.05f, 0, 0.3f, 0.7f, 2, 1, 1, edited, white, editedFilter},
        {5, 0, 0, 0.05f, 1, 0.5f, 0.7f, 2, 1, 1, edited, white, editedFilter},
        {6, 0, 2, 0, 0, 0.3f, 1.3f, 2, 1, 0, white, white, editedFilter},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.preset);
        NodeMaterial node(0);
        // Choosing the current preset again writes nothing; start from another one.
        if (c.preset == 0)
            setList(node, "materialPreset", 1);
        // The edits come after the detour through preset 1, because that preset writes values of
        // its own, such as gloss 0.9, which would otherwise hide the edited ones.
        setFloat(node, "transp", 0.4f);
        setList(node, "diffModel", 1);
        setFloat(node, "specW", 0.3f);
        setList(node, "specModel", 2);
        setFloat(node, "gloss", 0.3f);
        setFloat(node, "reflect", 1.3f);
        setFloat(node, "refrIdx", 2);
        setList(node, "refrModel", 1);
        setColor(node, "color", edited);
        setColor(node, "specColor", editedSpec);
        setColor(node, "filtColor", editedFilter);

        // The step under test. The preset's own writes to other parameters must not change the
        // selection either, hence the check of materialPreset right after it.
        setList(node, "materialPreset", c.preset);
        EXPECT_EQ(listValue(node, "materialPreset"), c.preset);
        EXPECT_FLOAT_EQ(floatValue(node, "transp"), c.transp);
        EXPECT_EQ(listValue(node, "diffModel"), c.diffModel);
        EXPECT_FLOAT_EQ(floatValue(node, "specW"), c.specW);
        EXPECT_EQ(listValue(node, "specModel"), c.specModel);
        EXPECT_FLOAT_EQ(floatValue(node, "gloss"), c.gloss);
        EXPECT_FLOAT_EQ(floatValue(node, "reflect"), c.reflect);
        EXPECT_FLOAT_EQ(floatValue(node, "refrIdx"), c.refrIdx);
        EXPECT_EQ(listValue(node, "refrModel"), c.refrModel);
        EXPECT_EQ(node.paramContainer()->getIntParam(QStringLiteral("fresnel")), c.fresnel);
        expectColor(colorValue(node, "color"), c.color);
        expectColor(colorValue(node, "specColor"), c.specColor);
        expectColor(colorValue(node, "filtColor"), c.filtColor);
    }
}

// --- Linking inputs -----------------------------------------------------------------------------

TEST(NodeMaterialTest, LinkedAlphaAndReflectivityLeaveTheirParametersInactiveUntilUnlinked)
{
    for (const char *input : {"alpha", "reflect"}) {
        SCOPED_TRACE(input);
        NodeMaterial node(0);
        std::unique_ptr<SourceNode> source(MaterialTest::scalarSource(0.5f));
        ASSERT_EQ(linkTo(*source, node, input), 0);
        // The comparison is by text, because one operand is a QLatin1String. Two plain char
        // pointers would compare addresses.
        EXPECT_TRUE(node.hasInput(input == QLatin1String("alpha") ? NodeMaterial::InputAlpha
                                                                  : NodeMaterial::InputReflect));
        EXPECT_FALSE(isActive(node, input));
        ASSERT_EQ(unlink(*source, node), 0);
        EXPECT_TRUE(isActive(node, input));
        // Both inputs are checked whichever one was linked, so a removal that cleared the wrong
        // one or left one behind would show.
        EXPECT_FALSE(node.hasInput(NodeMaterial::InputAlpha));
        EXPECT_FALSE(node.hasInput(NodeMaterial::InputReflect));
    }
}

// Linking a colour source writes its average into the parameter, so the editor has something to
// show while the value is not editable. Unlinking gives back the editing but not the earlier
// colour: the white of the new node is replaced by (0.2, 0.4, 0.6) for good.
TEST(NodeMaterialTest, LinkedColourShowsTheSourceMeanAndStaysInactiveOnFullySpecularSurfaces)
{
    NodeMaterial node(0);
    std::unique_ptr<SourceNode> source(MaterialTest::colorSource(Color(0.2f, 0.4f, 0.6f, 1)));
    ASSERT_EQ(linkTo(*source, node, "color"), 0);
    EXPECT_FALSE(isActive(node, "color"));
    // Ten equal samples average to the sample.
    expectColor(colorValue(node, "color"), Color(0.2f, 0.4f, 0.6f, 1), 1e-6f);
    ASSERT_EQ(unlink(*source, node), 0);
    EXPECT_TRUE(isActive(node, "color"));
    expectColor(colorValue(node, "color"), Color(0.2f, 0.4f, 0.6f, 1), 1e-6f);

    // With specW 1 ("Metal") the colour stays inactive after the link goes.
    setList(node, "materialPreset", NodeMaterial::Metal);
    ASSERT_EQ(linkTo(*source, node, "color"), 0);
    ASSERT_EQ(unlink(*source, node), 0);
    EXPECT_FALSE(isActive(node, "color"));
}

// A link can succeed between the nodes and still bring no input to the material. With no samples
// on offer the connection returns 0, yet hasInput stays false and the colour keeps its value and
// remains editable.
TEST(NodeMaterialTest, LinkWithoutASourceChangesNoParameter)
{
    NodeMaterial node(0);
    std::unique_ptr<SourceNode> source(MaterialTest::colorSource(Color(0.2f, 0.4f, 0.6f, 1)));
    source->offersSamples = false;
    ASSERT_EQ(linkTo(*source, node, "color"), 0);
    EXPECT_FALSE(node.hasInput(NodeMaterial::InputColor));
    EXPECT_TRUE(isActive(node, "color"));
    expectColor(colorValue(node, "color"), Color(1, 1, 1, 1));
    // Shows that no average was even attempted, as opposed to one that was computed and then
    // thrown away.
    EXPECT_EQ(source->samples.load(), 0);
}

// Each block uses its own node and source and checks the state with the link and again after
// unlinking. The second check matters because the rules must fall back to the parameter's own
// value once the input is gone.
TEST(NodeMaterialTest, LinkedInputsUpdateTheirGroups)
{
    // Bumps open and close the bump scale.
    {
        NodeMaterial node(0);
        std::unique_ptr<SourceNode> source(MaterialTest::scalarSource(0.5f));
        ASSERT_EQ(linkTo(*source, node, "bumps"), 0);
        EXPECT_TRUE(isActive(node, "bumpScale"));
        ASSERT_EQ(unlink(*source, node), 0);
        EXPECT_FALSE(isActive(node, "bumpScale"));
    }
    // A specular weight source (specW value 0) opens the model and closes the weight.
    {
        NodeMaterial node(0);
        // The model is chosen while specW is still 0, so gloss stays closed at first. It opens
        // through the link alone, and after unlinking it closes again although the model is still
        // 1.
        setList(node, "specModel", 1);
        std::unique_ptr<SourceNode> source(MaterialTest::scalarSource(0.5f));
        ASSERT_EQ(linkTo(*source, node, "specW"), 0);
        EXPECT_FALSE(isActive(node, "specW"));
        EXPECT_TRUE(isActive(node, "specModel"));
        EXPECT_TRUE(isActive(node, "gloss"));
        EXPECT_TRUE(isActive(node, "specColor"));
        ASSERT_EQ(unlink(*source, node), 0);
        EXPECT_TRUE(isActive(node, "specW"));
        EXPECT_FALSE(isActive(node, "specModel"));
        EXPECT_FALSE(isActive(node, "gloss"));
    }
    // A gloss source closes the gloss value while the model would open it.
    {
        NodeMaterial node(0);
        setList(node, "materialPreset", NodeMaterial::Metal);
        // Confirms that the preset really opens gloss. Without it, the inactive state after
        // linking could come from the model or the weight instead of the link.
        EXPECT_TRUE(isActive(node, "gloss"));
        std::unique_ptr<SourceNode> source(MaterialTest::scalarSource(0.5f));
        ASSERT_EQ(linkTo(*source, node, "gloss"), 0);
        EXPECT_FALSE(isActive(node, "gloss"));
        ASSERT_EQ(unlink(*source, node), 0);
        EXPECT_TRUE(isActive(node, "gloss"));
    }
    // A transparency source opens the refraction group at transp 0.
    {
        NodeMaterial node(0);
        std::unique_ptr<SourceNode> source(MaterialTest::scalarSource(0.5f));
        ASSERT_EQ(linkTo(*source, node, "transp"), 0);
        EXPECT_TRUE(isActive(node, "refrIdx"));
        EXPECT_TRUE(isActive(node, "filtColor"));
        EXPECT_TRUE(isActive(node, "refrModel"));
        ASSERT_EQ(unlink(*source, node), 0);
        EXPECT_FALSE(isActive(node, "refrIdx"));
    }
    // A refraction index source closes the index while the group is open.
    {
        NodeMaterial node(0);
        // The refraction group has to be open first. At transp 0 the index would be inactive
        // anyway, and the check after linking would say nothing about the link.
        setFloat(node, "transp", 0.5f);
        std::unique_ptr<SourceNode> source(MaterialTest::scalarSource(1.3f));
        ASSERT_EQ(linkTo(*source, node, "refrIdx"), 0);
        EXPECT_FALSE(isActive(node, "refrIdx"));
        ASSERT_EQ(unlink(*source, node), 0);
        EXPECT_TRUE(isActive(node, "refrIdx"));
    }
    // An intensity source keeps the light colour editable at intensity 0.
    {
        NodeMaterial node(0);
        // Emission is switched on before the intensity goes to 0, so the closed light colour is
        // due to the intensity and not to the switch.
        node.paramContainer()->setIntParam(QStringLiteral("emissionEnable"), 1);
        setFloat(node, "emitInt", 0);
        EXPECT_FALSE(isActive(node, "light"));
        std::unique_ptr<SourceNode> source(MaterialTest::scalarSource(2));
        ASSERT_EQ(linkTo(*source, node, "emitInt"), 0);
        EXPECT_TRUE(isActive(node, "light"));
        EXPECT_FALSE(isActive(node, "emitInt"));
        ASSERT_EQ(unlink(*source, node), 0);
        EXPECT_FALSE(isActive(node, "light"));
        EXPECT_TRUE(isActive(node, "emitInt"));
    }
}

// The consumer gets an input that accepts 16, one of the two bits in the output's mask of 17. One
// matching bit is enough for the link, and a refused link answers -1.
TEST(NodeMaterialTest, OutputLinksToAMaterialInput)
{
    NodeMaterial node(0);
    MaterialTest::SourceNode consumer(0);
    consumer.addTerminal(QStringLiteral("mat1"), 16, 0, VAZevir::HelpItem());
    EXPECT_EQ(node.connect(QStringLiteral("out"), &consumer, QStringLiteral("mat1")), 0);
    EXPECT_TRUE(node.isConnectedTo(&consumer));
    // A material output does not feed a scalar input.
    EXPECT_EQ(node.connect(QStringLiteral("out"), &consumer, QStringLiteral("out")), -1);
    node.disconnect(&consumer);
}

// --- Average colour -----------------------------------------------------------------------------

TEST(NodeMaterialTest, AverageColourSamplesTenSeededPoints)
{
    // The points are drawn as (x, y, z) from a generator seeded with 1 and the texture
    // coordinates are (x, y): a source that answers the point gives the mean point, one that
    // answers the coordinates gives the mean of x and y.
    VAZevir::UniformRandomGen random(1, 1.0f, 0.0f);
    double sum[3] = {0, 0, 0};
    // Repeats the draws of getAvgColor: three numbers for each of ten points, 30 in all, in the
    // order x, y, z. The z values must be drawn even for the coordinate check, which ignores them,
    // since skipping them would shift every later x and y.
    for (int i = 0; i < 10; ++i) {
        for (double &s : sum)
            s += random.get();
    }
    SourceNode pointSource(LTOVNodes::TerminalColor);
    pointSource.mode = SourceMode::PointCoords;
    // The source answers each sample with its own point as a colour, so red, green and blue carry
    // the mean x, y and z and a swapped axis would be noticed.
    const Color mean = getAvgColor(&pointSource);
    EXPECT_NEAR(mean.r, sum[0] / 10, 1e-6);
    EXPECT_NEAR(mean.g, sum[1] / 10, 1e-6);
    EXPECT_NEAR(mean.b, sum[2] / 10, 1e-6);
    EXPECT_EQ(mean.a, 1.0f);
    EXPECT_EQ(pointSource.samples.load(), 10);
    // The seed is fixed: a second call gives the same colour.
    EXPECT_EQ(getAvgColor(&pointSource), mean);

    SourceNode uvSource(LTOVNodes::TerminalColor);
    uvSource.mode = SourceMode::UvCoords;
    const Color uvMean = getAvgColor(&uvSource);
    EXPECT_NEAR(uvMean.r, sum[0] / 10, 1e-6);
    EXPECT_NEAR(uvMean.g, sum[1] / 10, 1e-6);
    EXPECT_EQ(uvMean.b, 0.0f);
}

// --- Stored state -------------------------------------------------------------------------------

namespace {

// Stores a root graph holding one material node prepared by edit, and returns the document.
template<typename Edit>
std::unique_ptr<QDomDocument> storedMaterial(Edit edit)
{
    // Must run before addNode, which creates the node from the registered type path. The tests
    // that load a document depend on this call too, because they build the document here first.
    registerTracerTypes();
    LTOVNodes::OVNodeGraph root(nullptr, nullptr);
    auto *node
        = dynamic_cast<NodeMaterial *>(root.addNode(QStringLiteral("material.material"), -1));
    // Covers both a node that was not created and one of another type. The empty pointer then
    // reaches the ASSERT_TRUE on the document in the calling test.
    if (!node)
        return nullptr;
    edit(*node);
    // The unique_ptr takes over the document that store returns. The document is used after this
    // function ends, when the graph and its node are already gone.
    return std::unique_ptr<QDomDocument>(root.store(false));
}

// Loads the document into the caller's graph and returns the first material found by its type id,
// or null when loading fails or no such node is there. The node belongs to the graph, so the graph
// must live as long as the pointer is used.
NodeMaterial *loadedMaterial(LTOVNodes::OVNodeGraph &graph, const QDomDocument &document)
{
    if (graph.load(document.documentElement(), true, LTNodes::LoadAllConnections, nullptr, nullptr)
        != 0)
        return nullptr;
    return dynamic_cast<NodeMaterial *>(
        graph.findFirstNode(QUuid(QStringLiteral("53dc9f4f-f30d-4723-8636-bb3c99242a28")), true));
}

// The stored "param" element of the named parameter.
QDomElement storedParam(QDomDocument &document, const QString &name)
{
    // Searches the whole document and takes the first match, which is enough as the stored graph
    // holds a single material. A QDomElement refers to the node in the document instead of copying
    // it, so attributes set on the result change what is loaded later. An unknown name gives a
    // null element.
    const QDomNodeList params = document.elementsByTagName(QStringLiteral("param"));
    for (int i = 0; i < params.size(); ++i) {
        QDomElement e = params.at(i).toElement();
        if (e.attribute(QStringLiteral("name")) == name)
            return e;
    }
    return QDomElement();
}

} // namespace

// Loading restores the preset selection as well as the single values, and the selection must not
// run over them. If the preset were applied last, transp would come back as 0.9 and refrIdx as
// 1.5, not as the edited 0.5 and 1.33.
TEST(NodeMaterialTest, StoredValuesWinOverTheStoredPreset)
{
    std::unique_ptr<QDomDocument> document = storedMaterial([](NodeMaterial &node) {
        // The preset comes first, as it would overwrite the three edits that follow.
        setList(node, "materialPreset", NodeMaterial::GlassWater);
        setFloat(node, "transp", 0.5f);
        setFloat(node, "refrIdx", 1.33f);
        setColor(node, "filtColor", Color(0.9f, 0.8f, 0.7f, 1));
        setList(node, "mapType", 2);
    });
    ASSERT_TRUE(document);

    LTOVNodes::OVNodeGraph loaded(nullptr, nullptr);
    NodeMaterial *node = loadedMaterial(loaded, *document);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(listValue(*node, "materialPreset"), NodeMaterial::GlassWater);
    EXPECT_FLOAT_EQ(floatValue(*node, "transp"), 0.5f);
    EXPECT_FLOAT_EQ(floatValue(*node, "refrIdx"), 1.33f);
    expectColor(colorValue(*node, "filtColor"), Color(0.9f, 0.8f, 0.7f, 1));
    // Values of the preset that were not edited come back as stored.
    EXPECT_FLOAT_EQ(floatValue(*node, "specW"), 1.0f);
    EXPECT_FLOAT_EQ(floatValue(*node, "reflect"), 0.95f);
    EXPECT_EQ(listValue(*node, "mapType"), 2);
    // The states are those of the loaded values.
    EXPECT_TRUE(isActive(*node, "refrIdx"));
    // The specular model is open because the stored specW is 1 and transp 0.5 stays under the
    // limit of 0.999.
    EXPECT_TRUE(isActive(*node, "specModel"));
}

TEST(NodeMaterialTest, StoredPresetMatchingTheNewNodeKeepsStoredValues)
{
    // "Matt Paint" is the new node's preset; its stored edits survive too.
    std::unique_ptr<QDomDocument> document = storedMaterial([](NodeMaterial &node) {
        // Both values differ from what the preset writes, 0 for specW and 0.7 for reflect, so a
        // preset applied again during loading would be seen.
        setFloat(node, "specW", 0.4f);
        setFloat(node, "reflect", 1.5f);
    });
    ASSERT_TRUE(document);
    LTOVNodes::OVNodeGraph loaded(nullptr, nullptr);
    NodeMaterial *node = loadedMaterial(loaded, *document);
    ASSERT_NE(node, nullptr);
    EXPECT_FLOAT_EQ(floatValue(*node, "specW"), 0.4f);
    EXPECT_FLOAT_EQ(floatValue(*node, "reflect"), 1.5f);
}

TEST(NodeMaterialTest, StoredChoiceListsKeepTheirOwnItemsAndFlags)
{
    // A replacement text for the stored preset value and the preset the loaded node should then
    // have. The list has ids 0 to 6, so 4 is taken and 9 matches no item.
    struct Case
    {
        const char *what;
        const char *value;
        int expectedPreset;
    };
    // The stored value only: unreadable text reads as 0; an id without item is ignored, so the
    // loaded node keeps the preset it was created with (0).
    const Case cases[] = {{"a valid id", "4", 4}, {"not a number", "glass", 0},
        {"an unknown id", "9", 0}, {"empty", "", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<QDomDocument> document = storedMaterial([](NodeMaterial &node) {
            // The document is saved with a preset other than 0, so an expected 0 cannot be the
            // stored selection coming through. Gloss is then moved off the 0.9 that this preset
            // writes.
            setList(node, "materialPreset", NodeMaterial::Metal);
            setFloat(node, "gloss", 0.2f);
        });
        ASSERT_TRUE(document);
        QDomElement preset = storedParam(*document, QStringLiteral("materialPreset"));
        ASSERT_FALSE(preset.isNull());
        // The document is altered between storing and loading, so the loader meets values that the
        // node itself would not have written.
        preset.setAttribute(QStringLiteral("value"), QLatin1String(c.value));
        // Flags, description and default of the stored element are not taken over.
        preset.setAttribute(QStringLiteral("flags"), 0);
        preset.setAttribute(QStringLiteral("user_desc"), QStringLiteral("changed"));
        preset.setAttribute(QStringLiteral("def"), 6);

        LTOVNodes::OVNodeGraph loaded(nullptr, nullptr);
        NodeMaterial *node = loadedMaterial(loaded, *document);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(listValue(*node, "materialPreset"), c.expectedPreset);
        VAZevir::Parameter *p = param(*node, "materialPreset");
        // 5 is active (1) plus crucial (4), the flags given by the constructor, although the
        // stored element now says 0.
        EXPECT_EQ(p->displayFlags(), 5);
        EXPECT_TRUE(p->userDescription().isEmpty());
        VAZevir::ListParameter *list = *p;
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->items().size(), 7);
        // The stored gloss wins whatever preset was selected.
        EXPECT_FLOAT_EQ(floatValue(*node, "gloss"), 0.2f);
    }
}

// --- Registration and the tracer's air ----------------------------------------------------------

TEST(NodeMaterialTest, RegisteredTypeCreatesMaterialNodesWithoutDrawer)
{
    registerTracerTypes();
    const LTOVNodes::OVNodeDescriptor *type = LTOVNodes::BuiltinNodeTypes::find(
        QUuid(QStringLiteral("53dc9f4f-f30d-4723-8636-bb3c99242a28")));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->path, QStringLiteral("material.material"));
    EXPECT_EQ(type->create, &NodeMaterial::create);
    EXPECT_EQ(type->drawerFactory, nullptr);
    // create hands back a raw pointer that the caller owns, hence the unique_ptr. The number
    // passed in becomes the node's graph uid.
    std::unique_ptr<LTNodes::Node> node(type->create(9));
    auto *material = dynamic_cast<NodeMaterial *>(node.get());
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->graphUid(), 9);
    EXPECT_EQ(material->descriptor(), type);
}

// The tracer has an air material from the start, with graph uid -1, and setAir swaps the one in
// use.
TEST(NodeMaterialTest, TracerStartsWithItsOwnAirMaterial)
{
    MCPathTracer tracer;
    const auto *air = dynamic_cast<const NodeMaterial *>(tracer.air());
    ASSERT_NE(air, nullptr);
    EXPECT_EQ(air->graphUid(), -1);
    // Another air material is used, not owned; the default one stays the tracer's.
    NodeMaterial other(0);
    // The replacement lives on the stack, so the tracer must not delete it.
    EXPECT_EQ(tracer.setAir(&other), 0);
    EXPECT_EQ(tracer.air(), &other);
}
