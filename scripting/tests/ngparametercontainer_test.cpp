// The parameter-container wrapper over a plain container (no node: always live), and the colour
// and choice-list values that serve it.

#include "heldwrapper.h"
#include "scriptenginefixture.h"

#include "nglistparameter.h"
#include "ngparametercontainer.h"
#include "ngrgb.h"

#include "ltu_color.h"
#include "ltu_params.h"

#include <QtGlobal>

#include <functional>
#include <memory>

#include <angelscript.h>

using namespace AngelScript;
using namespace VEDoriro;

namespace {

// A handle argument for an operation that releases it: a reference of its own.
template<class T>
T *handed(const Held<T> &held)
{
    held.object->addRef();
    return held.object;
}

// A script's settings container as a host makes it: one list, filled through the wrapper, with
// groups of two and three values added beside it.
class ParameterContainerTest : public ::testing::Test
{
protected:
    ParameterContainerTest()
    {
        container.paramLists().append(
            VAZevir::ParameterList(QStringLiteral("customContainer"), true));
    }

    // Appends a group of count values in 0..10 (with open, any value), each 1.
    template<class T>
    VAZevir::NumGroupParameter<T> *addGroup(const QString &name, int count, bool open = false)
    {
        auto *group = new VAZevir::NumGroupParameter<T>(name, name, &container, nullptr, count,
            open ? T(1) : T(0), open ? T(0) : T(10), T(1), false, 1);
        container.paramLists().last().parameters.append(group);
        return group;
    }

    void addColour(const QString &name, const VAZevir::Color &colour)
    {
        container.paramLists().last().parameters.append(
            new VAZevir::ColorParameter(name, name, &container, nullptr, colour, 1));
    }

    NGListParameter *texts(std::initializer_list<const char *> items)
    {
        NGListParameter *list = NGListParameter_Factory();
        for (const char *item : items)
            list->append(item);
        return list;
    }

    VAZevir::ParameterContainer container {QStringLiteral("settings"), QStringLiteral("Settings")};
    NGParameterContainer wrapper {&container};
};

TEST(RgbValues, StoreComponentsUnchangedAndKnowTheirExtremes)
{
    Held<NGRgb> black(NGRgb_Factory());
    EXPECT_EQ(black->red(), 0);
    EXPECT_EQ(black->green(), 0);
    EXPECT_EQ(black->blue(), 0);
    EXPECT_EQ(black->refCount(), 1);

    // Outside 0..255 is kept as it is; only the way into a parameter cuts it down.
    Held<NGRgb> odd(NGRgb_RGBFactory(300, -4, 17));
    EXPECT_EQ(odd->red(), 300);
    EXPECT_EQ(odd->minComponent(), -4);
    EXPECT_EQ(odd->maxComponent(), 300);
    odd->setGreen(400);
    odd->setBlue(-9);
    odd->setRed(5);
    EXPECT_EQ(odd->minComponent(), -9);
    EXPECT_EQ(odd->maxComponent(), 400);

    // A packed ARGB value: alpha 0x80 dropped, then red 0x10, green 0x20, blue 0x30.
    const unsigned int packed = 0x80102030u;
    NGRgb unpacked(packed);
    EXPECT_EQ(unpacked.red(), 16);
    EXPECT_EQ(unpacked.green(), 32);
    EXPECT_EQ(unpacked.blue(), 48);
}

TEST(ListParameterValues, AppendCountAndReadOutsideAsEmpty)
{
    Held<NGListParameter> list(NGListParameter_Factory());
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(list->at(0), "");
    list->append("one");
    list->append("zw\xc3\xb6lf");
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->at(1), "zw\xc3\xb6lf");
    EXPECT_EQ(list->at(-1), "");
    EXPECT_EQ(list->at(2), "");
}

TEST_F(ParameterContainerTest, IntWritesKeepTheRangeAndTheGroup)
{
    wrapper.addIntParam("count", "Count:", 1, 0, 5);
    addGroup<int>(QStringLiteral("pair"), 2);
    wrapper.addFloatParam("scale", "Scale:", 0.5f, 0.0f, 1.0f);
    struct Case
    {
        const char *name;
        int value;
        int index;
        int result;
        int stored; // value index 0 of "count", or of "pair" at the index, afterwards
    };
    const Case cases[] = {
        {"count", 7, 0, -1, 1}, // outside 0..5: refused, unchanged
        {"count", 3, 0, 1, 3},
        {"count", 3, 0, 0, 3}, // the stored value again
        {"count", 4, 1, 0, 3}, // a one-value group has no value 1: nothing set
        {"count", 4, -1, 0, 3},
        {"pair", 6, 1, 1, 6},
        {"pair", 6, 2, 0, 1}, // past the pair: reads value 0, still 1
        {"scale", 1, 0, 0, 0}, // a float group is not an int parameter
        {"missing", 1, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.value << " @" << c.index);
        EXPECT_EQ(wrapper.setIntParam(c.name, c.value, c.index), c.result);
        EXPECT_EQ(wrapper.getIntParam(c.name, c.index), c.stored);
    }
    EXPECT_FLOAT_EQ(wrapper.getFloatParam("scale", 0), 0.5f);
}

TEST_F(ParameterContainerTest, FloatWritesKeepTheRangeAndTheGroup)
{
    wrapper.addFloatParam("radius", "Radius:", 1.5f, 0.0f, 4.0f);
    EXPECT_EQ(wrapper.setFloatParam("radius", 4.5f, 0), -1);
    EXPECT_EQ(wrapper.setFloatParam("radius", 2.0f, 1), 0);
    EXPECT_FLOAT_EQ(wrapper.getFloatParam("radius", 0), 1.5f);
    EXPECT_EQ(wrapper.setFloatParam("radius", 2.0f, 0), 1);
    EXPECT_EQ(wrapper.setFloatParam("radius", 2.0f, 0), 0);
    EXPECT_EQ(wrapper.setFloatParam("missing", 2.0f, 0), 0);
    EXPECT_FLOAT_EQ(wrapper.getFloatParam("missing", 0), 0.0f);
}

TEST_F(ParameterContainerTest, NamesAreFoundExactlyFirstThenByTheirBeginning)
{
    wrapper.addFloatParam("radius", "Radius:", 1.5f, 0.0f, 4.0f);
    EXPECT_FLOAT_EQ(wrapper.getFloatParam("rad", 0), 1.5f);
    EXPECT_EQ(wrapper.setFloatParam("rad", 3.0f, 0), 1);
    EXPECT_FLOAT_EQ(wrapper.getFloatParam("radius", 0), 3.0f);
    // Once a parameter carries the exact name, it wins over the earlier prefix match.
    wrapper.addFloatParam("rad", "Rad:", 0.25f, 0.0f, 4.0f);
    EXPECT_FLOAT_EQ(wrapper.getFloatParam("rad", 0), 0.25f);
}

TEST_F(ParameterContainerTest, CheckBoxesAndIntGroupsReadThroughEachOther)
{
    wrapper.addCheckBoxParam("on", "Enabled:", 0);
    wrapper.addIntParam("level", "Level:", 2, 0, 9);
    wrapper.addIntParam("binary", "Binary:", 1, 0, 1); // reports itself as a check box
    EXPECT_FALSE(wrapper.getCheckBoxParam("on"));
    EXPECT_TRUE(wrapper.getCheckBoxParam("level")); // value 2: not 0
    EXPECT_TRUE(wrapper.getCheckBoxParam("binary"));
    wrapper.setCheckBoxParam("on", true);
    EXPECT_EQ(wrapper.getIntParam("on", 0), 1);
    wrapper.setCheckBoxParam("level", false);
    EXPECT_EQ(wrapper.getIntParam("level", 0), 0);
    EXPECT_FALSE(wrapper.getCheckBoxParam("missing"));
}

TEST_F(ParameterContainerTest, GroupWritesTouchOnlyTheGivenValues)
{
    VAZevir::NumGroupParameter<int> *ints3 = addGroup<int>(QStringLiteral("ints3"), 3);
    VAZevir::NumGroupParameter<int> *ints2 = addGroup<int>(QStringLiteral("ints2"), 2);
    VAZevir::NumGroupParameter<float> *floats3 = addGroup<float>(QStringLiteral("floats3"), 3);
    VAZevir::NumGroupParameter<float> *floats2 = addGroup<float>(QStringLiteral("floats2"), 2);
    VAZevir::NumGroupParameter<int> *single = addGroup<int>(QStringLiteral("single"), 1);

    // Every group starts at 1 in each value, range 0..10.
    EXPECT_EQ(wrapper.setIntGroupParam2("ints3", 4, 5), 2);
    EXPECT_EQ(ints3->value(0), 4);
    EXPECT_EQ(ints3->value(1), 5);
    EXPECT_EQ(ints3->value(2), 1); // not given: kept
    // A changed given value outside the range refuses the whole write.
    EXPECT_EQ(wrapper.setIntGroupParam2("ints3", 11, 6), -1);
    EXPECT_EQ(ints3->value(0), 4);
    EXPECT_EQ(ints3->value(1), 5);
    EXPECT_EQ(wrapper.setIntGroupParam2("ints3", 4, 5), 0);

    // A third value for a pair is not read, so it cannot be refused either.
    EXPECT_EQ(wrapper.setIntGroupParam3("ints2", 7, 8, 99), 2);
    EXPECT_EQ(ints2->value(0), 7);
    EXPECT_EQ(ints2->value(1), 8);
    EXPECT_EQ(wrapper.setIntGroupParam3("ints3", 2, 3, 12), -1);
    EXPECT_EQ(wrapper.setIntGroupParam3("ints3", 2, 3, 9), 3);
    EXPECT_EQ(ints3->value(2), 9);
    // One value written of a one-value group.
    EXPECT_EQ(wrapper.setIntGroupParam2("single", 6, 99), 1);
    EXPECT_EQ(single->value(0), 6);

    EXPECT_EQ(wrapper.setFloatGroupParam2("floats3", 0.5f, 2.5f), 2);
    EXPECT_FLOAT_EQ(floats3->value(0), 0.5f);
    EXPECT_FLOAT_EQ(floats3->value(1), 2.5f);
    EXPECT_FLOAT_EQ(floats3->value(2), 1.0f);
    EXPECT_EQ(wrapper.setFloatGroupParam3("floats2", 3.0f, 4.0f, -50.0f), 2);
    EXPECT_FLOAT_EQ(floats2->value(0), 3.0f);
    EXPECT_FLOAT_EQ(floats2->value(1), 4.0f);
    EXPECT_EQ(wrapper.setFloatGroupParam3("floats3", 0.5f, 2.5f, 10.5f), -1);
    EXPECT_FLOAT_EQ(floats3->value(2), 1.0f);

    EXPECT_EQ(wrapper.setIntGroupParam2("floats3", 1, 1), 0); // not an int group
    EXPECT_EQ(wrapper.setFloatGroupParam2("missing", 1.0f, 1.0f), 0);
}

TEST_F(ParameterContainerTest, ColoursCrossGammaEncoded)
{
    addColour(QStringLiteral("grey"), VAZevir::Color(0.5f, 0.5f, 0.5f, 1.0f));
    addColour(QStringLiteral("paint"), VAZevir::Color(1.0f, 1.0f, 1.0f, 1.0f));

    // 0.5 ^ (1 / 2.2) = 0.7297, times 255.999 = 186.8, cut to 186.
    Held<NGRgb> grey(wrapper.getColorParam("grey"));
    EXPECT_EQ(grey->red(), 186);
    EXPECT_EQ(grey->green(), 186);
    EXPECT_EQ(grey->blue(), 186);
    Held<NGRgb> missing(wrapper.getColorParam("missing"));
    ASSERT_NE(missing.object, nullptr);
    EXPECT_EQ(missing->maxComponent(), 0);

    struct Case
    {
        int red, green, blue;
        float linearRed, linearGreen, linearBlue;
    };
    const Case cases[] = {
        // (186 / 255) ^ 2.2 = 0.4998.
        {186, 186, 186, 0.4998f, 0.4998f, 0.4998f},
        // Only the low 8 bits count: 256 is 0, -1 is 255, 511 is 255.
        {256, 0, 0, 0.0f, 0.0f, 0.0f},
        {-1, 511, 0, 1.0f, 1.0f, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.red << ", " << c.green << ", " << c.blue);
        wrapper.setColorParam("paint", NGRgb_RGBFactory(c.red, c.green, c.blue));
        const VAZevir::Color stored = container.getColorParam(QStringLiteral("paint"));
        EXPECT_NEAR(stored.r, c.linearRed, 0.001f);
        EXPECT_NEAR(stored.g, c.linearGreen, 0.001f);
        EXPECT_NEAR(stored.b, c.linearBlue, 0.001f);
        EXPECT_FLOAT_EQ(stored.a, 1.0f);
    }

    // A null colour sets nothing; a handle passed in is released by the write.
    wrapper.setColorParam("paint", nullptr);
    EXPECT_NEAR(container.getColorParam(QStringLiteral("paint")).g, 1.0f, 0.001f);
    Held<NGRgb> kept(NGRgb_RGBFactory(0, 0, 0));
    wrapper.setColorParam("paint", handed(kept));
    EXPECT_EQ(kept->refCount(), 1);
}

TEST_F(ParameterContainerTest, ChoiceListsSelectByItemId)
{
    // Without a choice list of the name there is no id and no text.
    EXPECT_EQ(wrapper.getListParam("shape"), -1);
    EXPECT_EQ(wrapper.getListParamString("shape"), "");

    wrapper.addListParam("shape", "Shape:", texts({"a", "b", "c"}));
    EXPECT_EQ(wrapper.getListParam("shape"), 0);
    EXPECT_EQ(wrapper.getListParamString("shape"), "a");
    EXPECT_EQ(wrapper.setListParam("shape", 2), 0);
    EXPECT_EQ(wrapper.getListParam("shape"), 2);
    EXPECT_EQ(wrapper.getListParamString("shape"), "c");
    // No item has id 5: nothing changes, and the result is 0 as ever.
    EXPECT_EQ(wrapper.setListParam("shape", 5), 0);
    EXPECT_EQ(wrapper.getListParamString("shape"), "c");
    EXPECT_EQ(wrapper.setListParam("missing", 1), 0);

    // An empty or a null list adds nothing.
    wrapper.addListParam("empty", "Empty:", texts({}));
    wrapper.addListParam("none", "None:", nullptr);
    EXPECT_EQ(container.paramLists().last().parameters.size(), 1);
}

TEST_F(ParameterContainerTest, StringsAndFileNamesReadAndWrite)
{
    wrapper.addStringParam("label", "Label:", "first");
    container.paramLists().last().parameters.append(new VAZevir::StringParameter(
        QStringLiteral("file"), QStringLiteral("File:"), &container, nullptr, true, 1));
    EXPECT_EQ(wrapper.getStringParam("label"), "first");
    wrapper.setStringParam("label", "zw\xc3\xb6lf");
    EXPECT_EQ(container.getStringParam(QStringLiteral("label")), QStringLiteral("zw\u00f6lf"));
    wrapper.setStringParam("file", "/tmp/a.png");
    EXPECT_EQ(wrapper.getStringParam("file"), "/tmp/a.png");
    EXPECT_EQ(wrapper.getStringParam("missing"), "");
}

TEST_F(ParameterContainerTest, AddedParametersGoLastWithTheirKindsAndFlags)
{
    VAZevir::ParameterContainer other(QStringLiteral("other"), QString());
    other.paramLists().append(VAZevir::ParameterList(QStringLiteral("first"), true));
    other.paramLists().append(VAZevir::ParameterList(QStringLiteral("last"), true));
    NGParameterContainer wrapper(&other);
    wrapper.addGroupBox("box", "Box");
    wrapper.addIntParam("n", "N:", 9, 0, 5); // the value is not clamped
    wrapper.addFloatParam("f", "F:", 0.25f, 0.0f, 1.0f);
    wrapper.addCheckBoxParam("c", "C:", 1);
    wrapper.addListParam("l", "L:", texts({"x"}));
    wrapper.addColorParam("k", "K:", NGRgb_RGBFactory(255, 0, 0));
    wrapper.addStringParam("s", "S:", "text");

    struct Case
    {
        const char *name;
        VAZevir::ParamType type;
        int flags;
    };
    const Case cases[] = {
        {"box", VAZevir::ParamGroupBox, 1},
        {"n", VAZevir::ParamIntGroup, 5},
        {"f", VAZevir::ParamFloatGroup, 5},
        {"c", VAZevir::ParamCheckBox, 1},
        {"l", VAZevir::ParamListBox, 5},
        {"k", VAZevir::ParamColor, 5},
        {"s", VAZevir::ParamString, 5},
    };
    ASSERT_TRUE(other.paramLists().first().parameters.isEmpty());
    const QList<VAZevir::Parameter *> &added = other.paramLists().last().parameters;
    ASSERT_EQ(added.size(), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(added.at(i)->name(), QLatin1String(cases[i].name));
        EXPECT_EQ(added.at(i)->type(), cases[i].type);
        EXPECT_EQ(added.at(i)->displayFlags(), cases[i].flags);
        EXPECT_EQ(added.at(i)->container(), &other);
    }
    EXPECT_EQ(added.at(1)->text(), QStringLiteral("N:"));
    EXPECT_EQ(wrapper.getIntParam("n", 0), 9);
    EXPECT_NEAR(other.getColorParam(QStringLiteral("k")).r, 1.0f, 0.001f);
    EXPECT_EQ(wrapper.getStringParam("s"), "text");
    // A null colour adds nothing.
    wrapper.addColorParam("k2", "K2:", nullptr);
    EXPECT_EQ(added.size(), 7);
}

TEST(ParameterContainerWithoutLists, AddsNothing)
{
    static int warnings;
    warnings = 0;
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &) {
              if (type == QtWarningMsg)
                  ++warnings;
          });
    VAZevir::ParameterContainer bare(QStringLiteral("bare"), QString());
    NGParameterContainer wrapper(&bare);
    wrapper.addGroupBox("box", "Box");
    wrapper.addIntParam("n", "N:", 1, 0, 5);
    wrapper.addFloatParam("f", "F:", 0.25f, 0.0f, 1.0f);
    wrapper.addCheckBoxParam("c", "C:", 1);
    NGListParameter *items = NGListParameter_Factory();
    items->append("x");
    wrapper.addListParam("l", "L:", items);
    wrapper.addColorParam("k", "K:", NGRgb_RGBFactory(1, 2, 3));
    wrapper.addStringParam("s", "S:", "text");
    qInstallMessageHandler(previous);
    EXPECT_TRUE(bare.paramLists().isEmpty());
    EXPECT_EQ(warnings, 7);
    EXPECT_EQ(wrapper.contents(), "");
    EXPECT_EQ(wrapper.name(), "bare");
}

TEST_F(ParameterContainerTest, ContentsListsEveryParameterOnItsOwnLine)
{
    EXPECT_EQ(wrapper.contents(), "");

    wrapper.addGroupBox("box", "Settings");
    wrapper.addIntParam("n", "Count", 3, 0, 10);
    auto *position = new VAZevir::NumGroupParameter<float>(QStringLiteral("p"),
        QStringLiteral("Position"), &container, nullptr, 3, 0.0f, 10.0f, 0.0f, false, 1);
    const float values[] = {1.0f, 2.5f, 0.0f};
    position->setValues(values, 3, true);
    container.paramLists().last().parameters.append(position);
    wrapper.addCheckBoxParam("on", "Enabled", 1);
    EXPECT_EQ(wrapper.contents(),
        "Type: 'GroupBox' Name: 'box' Text: 'Settings'\n"
        "Type: 'Int' Name: 'n' Text: 'Count' Value: 3\n"
        "Type: 'Float' Name: 'p' Text: 'Position' Values: 1, 2.5, 0\n"
        "Type: 'CheckBox' Name: 'on' Text: 'Enabled' Value: 1");
}

TEST_F(ParameterContainerTest, ContentsWritesEachKindInItsForm)
{
    struct Case
    {
        const char *what;
        std::function<void()> add;
        const char *line;
    };
    const Case cases[] = {
        {"two floats",
            [this] {
                auto *pair = addGroup<float>(QStringLiteral("pair"), 2, true);
                const float values[] = {1e-06f, 1234567.0f};
                pair->setValues(values, 2, true);
            },
            "Type: 'Float' Name: 'pair' Text: 'pair' Value: 1e-06, 1.23457e+06"},
        {"three ints",
            [this] {
                auto *triple = addGroup<int>(QStringLiteral("triple"), 3, true);
                const int values[] = {-1, 0, 10};
                triple->setValues(values, 3, true);
            },
            "Type: 'Int' Name: 'triple' Text: 'triple' Values: -1, 0, 10"},
        {"choice list",
            [this] {
                wrapper.addListParam("shape", "Shape:", texts({"a", "b", "c"}));
                wrapper.setListParam("shape", 1);
            },
            "Type: 'List' Name: 'shape' Text: 'Shape:' Items: 'a', 'b', 'c' Value: 1"},
        {"colour",
            [this] { wrapper.addColorParam("tint", "Tint:", NGRgb_RGBFactory(186, 0, 255)); },
            "Type: 'Color' Name: 'tint' Text: 'Tint:' Value: Rgb( 186, 0, 255, 255)"},
        {"string", [this] { wrapper.addStringParam("label", "Label:", "x y"); },
            "Type: 'String' Name: 'label' Text: 'Label:' Value: x y"},
        // The placeholders are filled one after the other: the text goes where the name says %1.
        {"name with a placeholder", [this] { wrapper.addGroupBox("a%1", "T"); },
            "Type: 'GroupBox' Name: 'aT' Text: '%2'"},
        // Images and button groups are not listed.
        {"button group",
            [this] {
                container.paramLists().last().parameters.append(new VAZevir::ButtonGroupParameter(
                    QStringLiteral("buttons"), QString(), &container, nullptr, nullptr, {},
                    VAZevir::ButtonGroupParameter::Toggle, 1));
            },
            ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        qDeleteAll(container.paramLists().last().parameters);
        container.paramLists().last().parameters.clear();
        c.add();
        EXPECT_EQ(wrapper.contents(), c.line);
    }
}

class ParameterContainerScripts : public ScriptEngineFixture
{ };

TEST_F(ParameterContainerScripts, ScriptsFillAndReadASettingsContainer)
{
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
    VAZevir::ParameterContainer settings(QStringLiteral("settings"), QString());
    settings.paramLists().append(VAZevir::ParameterList(QStringLiteral("customContainer"), true));
    const char *source = R"(
        void use(ParameterContainer@ pc) {
            Rgb grey(186, 186, 186);
            check(grey.min() == 186 && grey.max() == 186, "rgb");
            Rgb@ black = Rgb();
            check(black.red() == 0, "rgb factory");
            ListParameter shapes;
            shapes.append("a"); shapes.append("b");
            check(shapes.count() == 2 && shapes.at(1) == "b" && shapes.at(2) == "", "list");
            pc.addIntParam("n", "Count", 3, 0, 5);
            pc.addListParam("shape", "Shape", shapes);
            pc.addColorParam("tint", "Tint", grey);
            pc.addCheckBoxParam("on", "On", 1);
            check(pc.setIntParam("n", 7) == -1 && pc.setIntParam("n", 4) == 1, "int");
            check(pc.getIntParam("n") == 4, "int read");
            check(pc.setListParam("shape", 1) == 0 && pc.getListParam("shape") == 1, "choice");
            check(pc.getListParamString("shape") == "b", "choice text");
            pc.addStringParam("label", "Label", "seat");
            string label = pc.getStringParam("label");
            check(label == "seat" && pc.contents().findFirst("Name: 'label'") >= 0, "text");
            Rgb@ tint = pc.getColorParam("tint");
            check(tint.red() == 186, "colour");
            pc.setColorParam("tint", null);
            check(pc.getCheckBoxParam("on"), "check box");
        }
    )";
    ASSERT_TRUE(build(source)) << messages().join("\n").toStdString();
    asIScriptModule *module = engine->GetModuleByIndex(engine->GetModuleCount() - 1);
    asIScriptFunction *use = module->GetFunctionByDecl("void use(ParameterContainer@)");
    ASSERT_NE(use, nullptr);
    auto *wrapper = new NGParameterContainer(&settings);
    asIScriptContext *context = engine->CreateContext();
    context->Prepare(use);
    context->SetArgObject(0, wrapper);
    EXPECT_EQ(context->Execute(), asEXECUTION_FINISHED) << context->GetExceptionString();
    context->Release();
    EXPECT_TRUE(failures().isEmpty()) << failures().join(", ").toStdString();
    // The script's handle is gone; the one the test made is left.
    EXPECT_EQ(wrapper->refCount(), 1);
    wrapper->release();
    EXPECT_EQ(settings.paramLists().first().parameters.size(), 5);
    NGParameterContainer reader(&settings);
    EXPECT_EQ(reader.getListParamString("shape"), "b");
    EXPECT_EQ(reader.contents(),
        "Type: 'Int' Name: 'n' Text: 'Count' Value: 4\n"
        "Type: 'List' Name: 'shape' Text: 'Shape' Items: 'a', 'b' Value: 1\n"
        "Type: 'Color' Name: 'tint' Text: 'Tint' Value: Rgb( 186, 186, 186, 255)\n"
        "Type: 'CheckBox' Name: 'on' Text: 'On' Value: 1\n"
        "Type: 'String' Name: 'label' Text: 'Label' Value: seat");
}

TEST_F(ParameterContainerScripts, ContainersCannotBeMadeByScripts)
{
    EXPECT_FALSE(build("void main() { ParameterContainer pc; }"));
    EXPECT_TRUE(build("void main() { ParameterContainer@ pc; Rgb rgb; ListParameter list; }"))
        << messages().join("\n").toStdString();
}

} // namespace
