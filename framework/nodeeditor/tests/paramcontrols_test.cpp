// The editors' shared core: snapshots, the lock of scene objects, the float slider mapping, key
// stepping, and one row per parameter kind with its refresh, edit value and write.
#include "ltparamcontrols.h"

#include "paramtestcontainer.h"

#include "ltfloatvalidator.h"
#include "ltintvalidator.h"
#include "lton_nodegraph.h"
#include "ltu_params.h"
#include "ltui_colorfield.h"
#include "ltui_styleconfig.h"
#include "ltui_synchronizedformlayout.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDomDocument>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

using namespace LTParamControls;
using ParamTest::EveryKindContainer;

namespace {

// Looks up a number parameter and hands it back typed by its element type. The name must exist,
// because the lookup result is dereferenced at once. T has to be the type the container declared:
// float for "width", "position" and "strength", int for "count" and also for "enabled", although
// that one shows as a check box.
template<typename T>
VAZevir::NumGroupParameter<T> *numGroup(VAZevir::IParameterContainer &c, const char *name)
{
    // The dereferenced Parameter is a class object, so this cast to a pointer runs through a
    // conversion that Parameter itself offers. It is no downcast of the pointer, and leaving out
    // the asterisk would change its meaning.
    return static_cast<VAZevir::NumGroupParameter<T> *>(
        *c.getParamByName(QString::fromLatin1(name)));
}

VAZevir::Parameter *param(VAZevir::IParameterContainer &c, const char *name)
{
    return c.getParamByName(QString::fromLatin1(name));
}

// Serialises the container to text so that two states can be compared as strings. Each call is a
// real store and so runs the container's store callbacks, which matters to a test that counts
// them.
QString snapshotText(VAZevir::IParameterContainer *c)
{
    // storeParamState passes ownership of a heap buffer to the caller, hence the unique_ptr here
    // and in the tests below.
    std::unique_ptr<QBuffer> buffer(storeParamState(c));
    return QString::fromUtf8(buffer->data());
}

// ---------------------------------------------------------------------------------------------
// Snapshots

TEST(ParamControlsSnapshot, TextIsTheNodeGraphDocumentWithTheContainerUnderNodes)
{
    EveryKindContainer container;
    std::unique_ptr<QBuffer> buffer(storeParamState(&container));
    // The buffer comes back closed. Its bytes are read through data(), which needs no open device.
    EXPECT_FALSE(buffer->isOpen());
    const QString text = QString::fromUtf8(buffer->data());
    EXPECT_TRUE(text.startsWith(QStringLiteral("<!DOCTYPE LathmereGraphNode>")))
        << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("<?xml")));

    // Parsing the bytes again checks that the text is well-formed XML, which the string
    // comparisons above cannot show. It is an ASSERT because the element checks below mean nothing
    // without a parsed document.
    QDomDocument document;
    ASSERT_TRUE(document.setContent(buffer->data()));
    EXPECT_EQ(document.doctype().name(), QStringLiteral("LathmereGraphNode"));
    const QDomElement root = document.documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("nodes"));
    EXPECT_EQ(root.firstChildElement().tagName(), QStringLiteral("everykind"));
    // Indent of 4: the container's element sits one level deep.
    EXPECT_TRUE(text.contains(QStringLiteral("\n    <everykind"))) << qPrintable(text);
}

TEST(ParamControlsSnapshot, LoadingRestoresEveryValue)
{
    EveryKindContainer container;
    // Taken before any change: this is the state that loading has to bring back.
    std::unique_ptr<QBuffer> before(storeParamState(&container));

    // Every kind of parameter with a value that can be set here is moved off its default, and
    // "position" is changed at element 2 only, so that a load that skips a kind or an element
    // shows in the text comparison.
    numGroup<float>(container, "width")->setValue(7.0f, 0);
    numGroup<float>(container, "position")->setValue(-50.0f, 2);
    numGroup<int>(container, "count")->setValue(42, 0);
    numGroup<int>(container, "enabled")->setValue(0, 0);
    static_cast<VAZevir::ListParameter *>(*param(container, "mode"))->setValue(30);
    static_cast<VAZevir::StringParameter *>(*param(container, "label"))
        ->setValue(QStringLiteral("changed"));
    static_cast<VAZevir::StringParameter *>(*param(container, "texture"))
        ->setValue(QStringLiteral("/tmp/a.png"));
    static_cast<VAZevir::ColorParameter *>(*param(container, "tint"))
        ->setValue(VAZevir::Color(0.0f, 1.0f, 0.0f, 0.5f));
    // The state of the second parameter list is changed too, since a snapshot covers the lists as
    // well as the values. The last check of the test expects that list to be inactive again.
    container.setParamListState(1, true, false);
    // Guards the test itself: if the edits above had not reached the text, the comparison after
    // loading would pass even for a load that does nothing.
    ASSERT_NE(snapshotText(&container), QString::fromUtf8(before->data()));

    EXPECT_TRUE(loadParamState(&container, before.get()));
    // Both texts go through withoutImageLine first, so what it takes out is not compared.
    EXPECT_EQ(ParamTest::withoutImageLine(snapshotText(&container)),
        ParamTest::withoutImageLine(QString::fromUtf8(before->data())));
    EXPECT_FLOAT_EQ(container.getFloatParam(QStringLiteral("width")), 2.5f);
    EXPECT_EQ(container.getIntParam(QStringLiteral("count")), 7);
    EXPECT_EQ(container.getListParam(QStringLiteral("mode"))->id, 20);
    EXPECT_FALSE(container.paramLists().at(1).active);
}

TEST(ParamControlsSnapshot, LoadingTellsTheChangeCallbacks)
{
    EveryKindContainer container;
    std::unique_ptr<QBuffer> before(storeParamState(&container));
    // Changed before the callback is appended, so this write is not counted and the calls seen
    // below come from the load alone.
    numGroup<int>(container, "count")->setValue(1, 0);
    int calls = 0;
    container.paramCallbacks().append(
        VAZevir::ParameterCallback {[](VAZevir::IParameterContainer *, VAZevir::Parameter *,
                                        void *data) { ++*static_cast<int *>(data); },
            &calls});
    loadParamState(&container, before.get());
    // Only a lower bound: how many calls one load makes is left open, and listeners must not count
    // on exactly one.
    EXPECT_GE(calls, 1);
}

// Outside text (stored settings) that is no snapshot leaves the container as it was.
TEST(ParamControlsSnapshot, TextThatIsNoSnapshotChangesNothing)
{
    // The cases fail at different depths: no XML at all, a root with no child, a wrong root name,
    // a root holding text but no element, and a document cut off inside a start tag. The second to
    // fourth of these parse well, so a load must check the structure and not just the parser's
    // result.
    const char *const texts[] = {
        "",
        "not xml at all",
        "<!DOCTYPE LathmereGraphNode>\n<nodes/>",
        "<!DOCTYPE LathmereGraphNode>\n<other><everykind/></other>",
        "<!DOCTYPE LathmereGraphNode>\n<nodes>text only</nodes>",
        "<!DOCTYPE LathmereGraphNode>\n<nodes><everykind><paramset name=\"Main\"",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        EveryKindContainer container;
        // A frame set by hand, so that a load which fails but has already touched the frame is
        // caught by the check at the end of the loop.
        container.setCurrentFrame(5);
        // The state is read before the load and compared after it, so a load that writes some
        // values and then reports failure does not pass.
        const QString stateBefore = snapshotText(&container);
        QBuffer buffer;
        buffer.setData(QByteArray(text));
        EXPECT_FALSE(loadParamState(&container, &buffer));
        EXPECT_EQ(snapshotText(&container), stateBefore);
        EXPECT_EQ(container.currentFrame(), 5);
    }
}

TEST(ParamControlsSnapshot, NullContainerOrBuffer)
{
    // Storing a null container still gives a buffer, an empty one, so callers may use the result
    // without a null check. Loading with either side null just returns false.
    std::unique_ptr<QBuffer> empty(storeParamState(nullptr));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->data().isEmpty());
    EveryKindContainer container;
    EXPECT_FALSE(loadParamState(&container, nullptr));
    EXPECT_FALSE(loadParamState(nullptr, empty.get()));
}

// ---------------------------------------------------------------------------------------------
// Lock

class ParamControlsLock : public ::testing::Test
{
protected:
    // The lock is read from the graph a node lies in, so the node has to be added before any
    // check. From addNode on, the graph owns the node and the raw pointer is only a view of it.
    void SetUp() override
    {
        graph.reset(new LTOVNodes::OVNodeGraph(nullptr, nullptr));
        node = new ParamTest::EveryKindNode;
        graph->addNode(node, -1);
    }
    void setFlags(int flags)
    {
        // The flags are set on the graph's own parameter container, not on the node's: a node
        // follows the graph around it.
        graph->paramContainer()->setIntParam(QStringLiteral("visibilityFlags"), flags);
    }

    std::unique_ptr<LTOVNodes::OVNodeGraph> graph;
    ParamTest::EveryKindNode *node = nullptr; // owned by the graph
};

TEST_F(ParamControlsLock, FollowsTheUnlockedBitOfTheParentGraph)
{
    struct Case
    {
        int flags;
        bool locked;
    };
    // The unlocked bit is 0x1000, and its absence means locked. For example 0xfffff & ~0x1000 is
    // 0xfefff, with every other bit of the default still set, and that locks, while 0x1000 alone
    // does not. The other bits play no part.
    const Case cases[] = {
        {0xfffff, false}, // the default word: unlocked
        {0xfffff & ~0x1000, true},
        {0x1000, false}, // nothing but the unlocked bit
        {0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        setFlags(c.flags);
        // Reads the word back, so that a value the parameter did not accept fails here and is not
        // mistaken for a wrong lock result.
        ASSERT_EQ(graph->paramContainer()->getIntParam(QStringLiteral("visibilityFlags")), c.flags);
        // The same question asked from both ends, by the node's container and by the node itself.
        // The two must agree for each word.
        EXPECT_EQ(isLocked(&node->container), c.locked);
        EXPECT_EQ(isNodeLocked(node), c.locked);
    }
}

TEST_F(ParamControlsLock, NoOwnerOrNoParentGraphIsNeverLocked)
{
    // A container that no node owns. There is no graph to ask, and the answer is unlocked, as it
    // is for null.
    EveryKindContainer plain;
    EXPECT_FALSE(isLocked(&plain));
    EXPECT_FALSE(isLocked(nullptr));
    EXPECT_FALSE(isNodeLocked(nullptr));
    // The top-level graph has no parent graph, whatever its own flags say.
    setFlags(0);
    EXPECT_FALSE(isLocked(graph->paramContainer()));
    // This node is never added to a graph, so its container has an owner but no parent graph.
    ParamTest::EveryKindNode loose;
    EXPECT_FALSE(isLocked(&loose.container));
}

// ---------------------------------------------------------------------------------------------
// Numbers

TEST(ParamControlsNumbers, FloatToStringHasThreeDecimals)
{
    // The text is always padded to three decimals, the same number the rows give their float
    // validator, so a refreshed text is one the validator can take as typed.
    EXPECT_EQ(floatToString(1.5f), QStringLiteral("1.500"));
    EXPECT_EQ(floatToString(-0.25f), QStringLiteral("-0.250"));
    EXPECT_EQ(floatToString(3.0f), QStringLiteral("3.000"));
}

TEST(ParamControlsNumbers, FloatSliderMapsBothWays)
{
    struct Case
    {
        float minimum;
        float maximum;
        float value;
        int position;
    };
    // position = trunc((value - min) * 1000 / (max - min)).
    const Case toPosition[] = {
        {-1.0f, 1.0f, 0.0f, 500}, // 1 * 1000 / 2
        {10.0f, 20.0f, 15.0f, 500}, // 5 * 1000 / 10
        {2.0f, 4.0f, 3.0f, 500},
        {0.0f, 3.0f, 1.0f, 333}, // 333.33 truncated
        {0.0f, 1.0f, 1.0f, 1000},
        {0.0f, 1.0f, 2.0f, 1000}, // outside the range: kept at the end
        {0.0f, 1.0f, -1.0f, 0},
        {5.0f, 5.0f, 5.0f, 0}, // no range
        {5.0f, 5.0f, 9.0f, 0},
    };
    // With minimum equal to maximum the formula would divide by zero, so that case has to give
    // position 0 by itself, even for a value such as 9 outside 5..5. Values beyond either end land
    // on 0 or 1000.
    for (const Case &c : toPosition) {
        SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum << " " << c.value);
        EXPECT_EQ(floatSliderPosition(c.value, c.minimum, c.maximum), c.position);
    }
    // value = min + position * (max - min) / 1000.
    EXPECT_FLOAT_EQ(floatSliderValue(250, -1.0f, 1.0f), -0.5f);
    EXPECT_FLOAT_EQ(floatSliderValue(250, 2.0f, 4.0f), 2.5f);
    EXPECT_FLOAT_EQ(floatSliderValue(0, 10.0f, 20.0f), 10.0f);
    EXPECT_FLOAT_EQ(floatSliderValue(1000, 10.0f, 20.0f), 20.0f);
    EXPECT_FLOAT_EQ(floatSliderValue(700, 5.0f, 5.0f), 5.0f);
}

// The value a position gives shows at that position again, so a refresh after a slider edit
// leaves the slider where the user let it go.
TEST(ParamControlsNumbers, FloatSliderPositionsSurviveTheRoundTrip)
{
    // Ranges whose thousandth part has no exact float form are in here on purpose. On 0..3,
    // position 333 gives 0.999, and if that comes out a hair too small, plain truncation on the
    // way back would give 332. Every one of the 1001 positions is tried, because such an error may
    // hit just a few.
    const float ranges[][2] = {{-1.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 3.0f}, {2.0f, 4.0f},
        {-100.0f, 100.0f}, {0.0f, 360.0f}, {0.01f, 0.07f}};
    for (const auto &range : ranges) {
        for (int position = 0; position <= 1000; ++position) {
            const float value = floatSliderValue(position, range[0], range[1]);
            ASSERT_EQ(floatSliderPosition(value, range[0], range[1]), position)
                << range[0] << ".." << range[1];
        }
    }
}

// A line edit as the editors make it, with a key press sent through the stepping.
struct SteppedEdit
{
    QLineEdit edit;
    bool press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The event is built here and passed straight to the stepping function, so neither focus
        // nor an event loop is needed. The return value tells whether the key was used up as a
        // step.
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        return stepNumberLineEdit(&edit, &event);
    }
};

TEST(ParamControlsNumbers, KeyStepping)
{
    struct Case
    {
        const char *property;
        int bottom;
        int top;
        const char *text;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool stepped;
        const char *after;
    };
    // An int steps by 1 and a float by 0.1; Shift makes either step ten times as large, so 7
    // becomes 17 and 1.5 becomes 2.500. A stepped float is rewritten with three decimals, while a
    // step that is not taken leaves the text exactly as typed: "0.05" stays "0.05".
    const Case cases[] = {
        {"Int", 0, 100, "7", Qt::Key_Up, Qt::NoModifier, true, "8"},
        {"Int", 0, 100, "7", Qt::Key_Up, Qt::ShiftModifier, true, "17"},
        {"Int", 0, 100, "5", Qt::Key_Up, Qt::ShiftModifier, true, "15"},
        {"Int", 0, 100, "7", Qt::Key_Down, Qt::NoModifier, true, "6"},
        {"Int", 0, 100, "7", Qt::Key_Down, Qt::ShiftModifier, false, "7"}, // -3 is invalid
        // 101 is out of range but only Intermediate for the validator: offered, and the line
        // edit then does not finish editing with it.
        {"Int", 0, 100, "100", Qt::Key_Up, Qt::NoModifier, true, "101"},
        {"Int", 0, 100, "", Qt::Key_Up, Qt::NoModifier, true, "1"}, // no number reads as 0
        {"Int", 0, 100, "7", Qt::Key_Left, Qt::NoModifier, false, "7"},
        {"Double", 0, 1, "0.25", Qt::Key_Down, Qt::NoModifier, true, "0.150"},
        {"Double", 0, 1, "0.25", Qt::Key_Up, Qt::NoModifier, true, "0.350"},
        {"Double", -10, 10, "1.5", Qt::Key_Up, Qt::ShiftModifier, true, "2.500"},
        {"Double", 0, 1, "0.05", Qt::Key_Down, Qt::NoModifier, false, "0.05"}, // -0.050 invalid
        {"Double", 0, 1, "0.5", Qt::Key_Return, Qt::NoModifier, false, "0.5"},
        {nullptr, 0, 100, "7", Qt::Key_Up, Qt::NoModifier, false, "7"}, // not a number edit
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
            << (c.property ? c.property : "plain") << " '" << c.text << "' key " << c.key);
        SteppedEdit stepped;
        // The edit is set up as a row would do it, with a validator and a marker property of the
        // same kind. The property name selects int or float stepping; without one the edit is left
        // alone, as the last case shows.
        if (c.property && QByteArray(c.property) == "Int")
            stepped.edit.setValidator(new LTIntValidator(c.bottom, c.top, &stepped.edit));
        else if (c.property)
            stepped.edit.setValidator(new LTFloatValidator(c.bottom, c.top, 3, &stepped.edit));
        if (c.property)
            stepped.edit.setProperty(c.property, 1);
        stepped.edit.setText(QString::fromLatin1(c.text));
        EXPECT_EQ(stepped.press(c.key, c.modifiers), c.stepped);
        EXPECT_EQ(stepped.edit.text(), QString::fromLatin1(c.after));
        // After a step the whole text is selected, so the next digit typed replaces the number.
        // Where no step happened the selection is not checked.
        if (c.stepped) {
            EXPECT_EQ(stepped.edit.selectedText(), stepped.edit.text());
        }
    }
}

TEST(ParamControlsNumbers, KeySteppingStaysWithinInt)
{
    // No validator is set, so nothing but the stepping itself can hold the number. 2147483647 + 10
    // does not fit an int: the result has to stay at the largest int and not wrap to a negative
    // one, and the key still counts as used.
    SteppedEdit stepped;
    stepped.edit.setProperty("Int", 0); // the property exists; its value does not count
    stepped.edit.setText(QStringLiteral("2147483647"));
    EXPECT_TRUE(stepped.press(Qt::Key_Up, Qt::ShiftModifier));
    EXPECT_EQ(stepped.edit.text(), QStringLiteral("2147483647"));
}

TEST(ParamControlsNumbers, OnlyKeyPressesStep)
{
    SteppedEdit stepped;
    stepped.edit.setProperty("Int", 1);
    stepped.edit.setText(QStringLiteral("7"));
    // Key releases pass through the same filter as presses. If they stepped too, each stroke would
    // count twice.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
    EXPECT_FALSE(stepNumberLineEdit(&stepped.edit, &release));
    // A plain widget is refused without any look at its properties or text, so a filter may pass
    // on whatever object it watches.
    QWidget notAnEdit;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    EXPECT_FALSE(stepNumberLineEdit(&notAnEdit, &press));
    EXPECT_EQ(stepped.edit.text(), QStringLiteral("7"));
}

// ---------------------------------------------------------------------------------------------
// Rows

// Records the slots a row connects to, by name.
class SlotRecorder : public QObject
{
    Q_OBJECT
public:
    // One entry per call in the order the signals arrive, so a test can check the sequence as well
    // as the set.
    QStringList calls;

public slots:
    // Rows find these slots by name on a receiver they know only as a QObject. The names and
    // argument lists are therefore a contract: renaming one here, or in a class that receives row
    // signals, breaks the connection at run time and not at compile time.
    void floatLineEdit_editingFinished() { calls << QStringLiteral("floatLineEdit"); }
    void intLineEdit_editingFinished() { calls << QStringLiteral("intLineEdit"); }
    void floatSlider_valueChanged(int) { calls << QStringLiteral("floatSlider"); }
    void slider_valueChanged(int) { calls << QStringLiteral("slider"); }
    void checkBox_valueChanged(bool) { calls << QStringLiteral("checkBox"); }
    void comboBox_currentIndexChanged(int) { calls << QStringLiteral("comboBox"); }
    void colorField_colorChanged(QColor) { calls << QStringLiteral("colorField"); }
    void colorEdit_editingFinished() { calls << QStringLiteral("colorEdit"); }
    void stringEdit_editingFinished() { calls << QStringLiteral("stringEdit"); }
    void fileName_clicked() { calls << QStringLiteral("fileName"); }
};

class ParamControlsRow : public ::testing::Test
{
protected:
    // Builds one row on the fixture's page. The options come by value, so the parent and label
    // filled in here do not leak back, and a test can use one RowOptions for many rows. An empty
    // label text stands for the parameter's own text.
    RowControls build(const char *name, RowOptions options = RowOptions())
    {
        options.parent = &page;
        if (options.labelText.isEmpty())
            options.labelText = param(container, name)->text();
        return buildRow(form, param(container, name), options);
    }

    // The order of the members matters. The page is declared before the form that is created on
    // it, and it is destroyed before the container, so the controls go while their parameters
    // still exist. The page owns the form as its child, which is why nothing deletes it.
    EveryKindContainer container;
    QWidget page;
    KDSynchronizedFormLayout *form = new KDSynchronizedFormLayout(&page);
};

TEST_F(ParamControlsRow, NumberGroupsHaveOneEditPerElementWithValidatorAndProperty)
{
    const RowControls position = build("position");
    ASSERT_TRUE(position.built);
    ASSERT_EQ(position.numberEdits.size(), 3);
    EXPECT_TRUE(position.sliders.isEmpty());
    const QStringList texts
        = {QStringLiteral("0.000"), QStringLiteral("-1.000"), QStringLiteral("0.000")};
    for (int i = 0; i < 3; ++i) {
        QLineEdit *edit = position.numberEdits.at(i);
        EXPECT_EQ(edit->text(), texts.at(i));
        EXPECT_EQ(edit->maximumWidth(), 80);
        // The marker property is what the key stepping looks for. Exactly one of "Double" and
        // "Int" may be present, so the check below makes sure the other is absent, not merely
        // zero.
        EXPECT_EQ(edit->property("Double").toInt(), 1);
        EXPECT_FALSE(edit->property("Int").isValid());
        const auto *validator = qobject_cast<const LTFloatValidator *>(edit->validator());
        ASSERT_NE(validator, nullptr);
        // The validator takes its limits from the parameter, so typed input and the model agree on
        // the range.
        EXPECT_EQ(validator->bottom(), -100.0);
        EXPECT_EQ(validator->top(), 100.0);
        EXPECT_EQ(validator->decimals(), 3);
        EXPECT_EQ(edit->parentWidget(), &page);
    }

    const RowControls count = build("count");
    ASSERT_EQ(count.numberEdits.size(), 1);
    EXPECT_EQ(count.numberEdits.at(0)->text(), QStringLiteral("7"));
    EXPECT_EQ(count.numberEdits.at(0)->property("Int").toInt(), 1);
    const auto *intValidator
        = qobject_cast<const LTIntValidator *>(count.numberEdits.at(0)->validator());
    ASSERT_NE(intValidator, nullptr);
    EXPECT_EQ(intValidator->bottom(), 0);
    EXPECT_EQ(intValidator->top(), 100);
    // listWidgets names the value control first and the label last. The comparison is exact, so
    // both the order and the absence of anything else are part of what callers can rely on.
    EXPECT_EQ(count.listWidgets, QList<QWidget *>({count.numberEdits.at(0), count.label}));
}

// Only a group of exactly three elements carries the coloured borders.
TEST_F(ParamControlsRow, BordersOnlyForThreeElementGroups)
{
    const struct
    {
        const char *name;
        int elements;
        bool borders;
    } cases[]
        = {{"width", 1, false}, {"pair", 2, false}, {"position", 3, true}, {"quad", 4, false}};
    const char *const keys[]
        = {"LTParam.redCustomBorder", "LTParam.yellowCustomBorder", "LTParam.blueCustomBorder"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const RowControls row = build(c.name);
        ASSERT_EQ(row.numberEdits.size(), c.elements);
        for (int i = 0; i < c.elements; ++i) {
            // A dynamic property that was never set reads as an invalid QVariant, which tells "no
            // border" apart from any colour.
            const QVariant border = row.numberEdits.at(i)->property("custom_border_color");
            EXPECT_EQ(border.isValid(), c.borders);
            if (c.borders) {
                // The colours come from the style configuration by key, elements 0, 1 and 2 taking
                // the red, yellow and blue entries in turn, so a change of style does not break
                // the test.
                EXPECT_EQ(border.value<QColor>(),
                    LTStyleConfig::instance()->value<QColor>(QString::fromLatin1(keys[i])));
            }
        }
    }
}

TEST_F(ParamControlsRow, SlidersFollowTheirElement)
{
    const RowControls strength = build("strength");
    ASSERT_EQ(strength.sliders.size(), 1);
    QSlider *slider = strength.sliders.at(0);
    // A float slider runs over fixed positions 0..1000 and maps them to the parameter's range,
    // whereas the int slider below uses the parameter's own range 0..10 and shows the value 3 as
    // it is.
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 1000);
    EXPECT_EQ(slider->value(), 500); // 0 on -1..1
    // With tracking off, a drag reports its value once, when the handle is let go. With tracking
    // on, each small move would run through the whole edit and write.
    EXPECT_FALSE(slider->hasTracking());
    EXPECT_EQ(slider->minimumWidth(), 100);
    EXPECT_EQ(slider->orientation(), Qt::Horizontal);
    // Sliders are kept apart in their own list, so code that walks listWidgets does not reach
    // them.
    EXPECT_FALSE(strength.listWidgets.contains(slider));

    const RowControls steps = build("steps");
    ASSERT_EQ(steps.sliders.size(), 1);
    EXPECT_EQ(steps.sliders.at(0)->minimum(), 0);
    EXPECT_EQ(steps.sliders.at(0)->maximum(), 10);
    EXPECT_EQ(steps.sliders.at(0)->value(), 3);
}

TEST_F(ParamControlsRow, LabelToolTipsInPanelStyle)
{
    RowOptions panel;
    panel.labelToolTip = true;
    // The limits and the default are printed in short form, 2.5 and not 2.500 as in the edit.
    EXPECT_EQ(build("width", panel).label->toolTip(),
        QStringLiteral("width   Min: 0  Max: 10  Default: 2.5"));
    EXPECT_EQ(build("strength", panel).label->toolTip(),
        QStringLiteral("strength   Min: -1  Max: 1  Default: 0"));
    EXPECT_EQ(build("count", panel).label->toolTip(),
        QStringLiteral("count   Min: 0  Max: 100  Default: 7"));
    // A list has no limits of its own, so the range runs over its entry ids, here 10, 20 and 30.
    // The check box parameter and the colour show the bare name.
    EXPECT_EQ(build("mode", panel).label->toolTip(), QStringLiteral("mode   Range: 10 to 30"));
    EXPECT_EQ(build("enabled", panel).label->toolTip(), QStringLiteral("enabled"));
    EXPECT_EQ(build("tint", panel).label->toolTip(), QStringLiteral("tint"));
    // Without the panel style the label has none.
    EXPECT_TRUE(build("width").label->toolTip().isEmpty());
}

TEST_F(ParamControlsRow, ControlToolTipGoesToValueControlsAndSliders)
{
    RowOptions atom;
    atom.controlToolTip = QStringLiteral("<b>help</b>");
    // The given tool tip goes to the edit and to the slider, but not to the label, which has its
    // text only from the panel style.
    const RowControls strength = build("strength", atom);
    EXPECT_EQ(strength.numberEdits.at(0)->toolTip(), atom.controlToolTip);
    EXPECT_EQ(strength.sliders.at(0)->toolTip(), atom.controlToolTip);
    EXPECT_TRUE(strength.label->toolTip().isEmpty());
    EXPECT_EQ(build("mode", atom).comboBox->toolTip(), atom.controlToolTip);
}

TEST_F(ParamControlsRow, EveryOtherKind)
{
    const RowControls check = build("enabled");
    ASSERT_NE(check.checkBox, nullptr);
    EXPECT_TRUE(check.checkBox->isChecked());

    const RowControls mode = build("mode");
    ASSERT_NE(mode.comboBox, nullptr);
    ASSERT_EQ(mode.comboBox->count(), 3);
    EXPECT_EQ(mode.comboBox->itemText(2), QStringLiteral("High"));
    EXPECT_EQ(mode.comboBox->currentText(), QStringLiteral("Mid"));
    // The box keeps its own width and does not stretch with the form.
    EXPECT_EQ(mode.comboBox->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(mode.comboBox->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);

    // Linear (0.5, 0.25, 1) encoded with 1 / 2.2: trunc(pow(c, 0.4545) * 255.999) gives 186,
    // 136, 255.
    const RowControls tint = build("tint");
    ASSERT_NE(tint.colorField, nullptr);
    ASSERT_NE(tint.colorEdit, nullptr);
    // 186, 136 and 255 are ba, 88 and ff in hex. The factor 255.999 lets a component of 1.0
    // truncate to 255 and not reach 256. The edit shows the encoded colour and not the linear one
    // stored in the model.
    EXPECT_EQ(tint.colorEdit->text(), QStringLiteral("#ba88ff"));
    EXPECT_EQ(tint.colorField->color(), QColor(0xba, 0x88, 0xff, 255));
    EXPECT_EQ(tint.colorEdit->maximumWidth(), 80);
    // Only the field stands for the colour here; the hex edit beside it has to be reached through
    // colorEdit.
    EXPECT_EQ(tint.listWidgets, QList<QWidget *>({tint.colorField, tint.label}));

    const RowControls label = build("label");
    ASSERT_NE(label.textEdit, nullptr);
    EXPECT_EQ(label.textEdit->text(), QStringLiteral("hello"));
    // Both string parameters use the same text edit. The file button is what sets a file name
    // apart, so it must stay null for plain text.
    EXPECT_EQ(label.fileButton, nullptr);

    const RowControls texture = build("texture");
    ASSERT_NE(texture.textEdit, nullptr);
    ASSERT_NE(texture.fileButton, nullptr);
    EXPECT_EQ(texture.fileButton->text(), QStringLiteral("Select..."));
    EXPECT_EQ(texture.listWidgets,
        QList<QWidget *>({texture.textEdit, texture.fileButton, texture.label}));

    const RowControls buttons = build("buttons");
    // A parameter without a value still gets a row, filled by an empty edit that holds the place
    // of a value control.
    ASSERT_NE(buttons.emptyEdit, nullptr);
    EXPECT_TRUE(buttons.emptyEdit->text().isEmpty());
    EXPECT_EQ(buttons.label->text(), QStringLiteral("Buttons"));
}

// The panel and the atom differ for group boxes and images.
TEST_F(ParamControlsRow, GroupBoxAndImageRowsOnlyWhenAsked)
{
    // The row count is compared as well as the built flag, so a kind that is declined must leave
    // nothing behind in the form.
    const int rowsBefore = form->rowCount();
    EXPECT_FALSE(build("sizeBox").built);
    EXPECT_FALSE(build("picture").built);
    EXPECT_EQ(form->rowCount(), rowsBefore);

    RowOptions atom;
    atom.groupBoxRow = true;
    atom.imageRow = true;
    atom.labelText = QStringLiteral("Own Title");
    const RowControls box = build("sizeBox", atom);
    ASSERT_NE(box.groupBox, nullptr);
    EXPECT_TRUE(box.groupBox->isFlat());
    EXPECT_EQ(box.groupBox->title(), QStringLiteral("Own Title"));
    const RowControls picture = build("picture", atom);
    ASSERT_NE(picture.emptyEdit, nullptr);
    // Kinds without a row of their own show the parameter's text, not the given label.
    EXPECT_EQ(picture.label->text(), QStringLiteral("Picture"));
    EXPECT_EQ(form->rowCount(), rowsBefore + 2);
}

TEST_F(ParamControlsRow, ControlsAreConnectedToTheReceiversSlotsByName)
{
    SlotRecorder recorder;
    RowOptions options;
    options.receiver = &recorder;
    const RowControls width = build("width", options);
    const RowControls strength = build("strength", options);
    const RowControls count = build("count", options);
    const RowControls steps = build("steps", options);
    const RowControls check = build("enabled", options);
    const RowControls mode = build("mode", options);
    const RowControls tint = build("tint", options);
    const RowControls label = build("label", options);
    const RowControls texture = build("texture", options);

    // editingFinished is emitted by hand because setText does not raise it. The changes further
    // down raise their signals themselves, but only if the value really differs: the sliders leave
    // 500 and 3, and the combo box leaves index 1.
    emit width.numberEdits.at(0)->editingFinished();
    emit count.numberEdits.at(0)->editingFinished();
    strength.sliders.at(0)->setValue(10);
    steps.sliders.at(0)->setValue(5);
    // click() raises clicked as a user would, and setChecked does not. The row listens to the
    // former, which is what lets a refresh set the box without being taken for an edit.
    check.checkBox->click();
    mode.comboBox->setCurrentIndex(0);
    tint.colorField->setColor(Qt::green);
    emit tint.colorEdit->editingFinished();
    emit label.textEdit->editingFinished();
    emit texture.textEdit->editingFinished();
    texture.fileButton->click();
    // "stringEdit" appears twice because the file name's edit shares the slot of the plain text
    // edit. A receiver has to tell them apart by the sender.
    EXPECT_EQ(recorder.calls,
        QStringList({"floatLineEdit", "intLineEdit", "floatSlider", "slider", "checkBox",
            "comboBox", "colorField", "colorEdit", "stringEdit", "stringEdit", "fileName"}));

    // A check box set by the program is no edit.
    recorder.calls.clear();
    check.checkBox->setChecked(!check.checkBox->isChecked());
    EXPECT_TRUE(recorder.calls.isEmpty());
}

TEST_F(ParamControlsRow, EventFilterOnNumberAndColourEditsAndOnSlidersWhenAsked)
{
    struct Counter : QObject
    {
        QList<QObject *> seen;
        bool eventFilter(QObject *watched, QEvent *) override
        {
            // Each object is noted once, however many events it gets, so the list shows where the
            // filter sits and not how much traffic there was. Returning false lets the events go
            // on to their targets.
            if (!seen.contains(watched))
                seen << watched;
            return false;
        }
    } counter;
    RowOptions options;
    options.eventFilter = &counter;
    const RowControls strength = build("strength", options);
    const RowControls tint = build("tint", options);
    const RowControls label = build("label", options);
    // Switched on only after the first three rows are built. The slider of "strength" therefore
    // stays without the filter and that of "steps" gets it.
    options.filterSliders = true;
    const RowControls steps = build("steps", options);
    for (QObject *o : std::initializer_list<QObject *> {strength.numberEdits.at(0),
             strength.sliders.at(0), tint.colorEdit, label.textEdit, steps.sliders.at(0)}) {
        QEvent event(QEvent::User);
        // sendEvent delivers at once and passes the target's event filters on the way, so the list
        // is complete when the loop ends. The text edit and the first slider receive the event
        // too, but are missing from the expected list because no filter was put on them.
        QCoreApplication::sendEvent(o, &event);
    }
    EXPECT_EQ(counter.seen,
        QList<QObject *>({strength.numberEdits.at(0), tint.colorEdit, steps.sliders.at(0)}));
}

TEST_F(ParamControlsRow, InactiveParameterDisablesItsControls)
{
    // Cleared before the row is built, so the controls start out disabled.
    param(container, "count")->setDisplayFlags(0);
    const RowControls count = build("count");
    EXPECT_FALSE(count.numberEdits.at(0)->isEnabled());
    EXPECT_FALSE(count.label->isEnabled());
    param(container, "count")->setDisplayFlags(1);
    // A refresh brings over the enabled state along with the value, so a parameter that becomes
    // active again needs no new row.
    refreshControl(count.numberEdits.at(0), param(container, "count"), 0);
    EXPECT_TRUE(count.numberEdits.at(0)->isEnabled());
}

// ---------------------------------------------------------------------------------------------
// Model and controls

TEST_F(ParamControlsRow, RefreshWritesTheModelWithoutSignals)
{
    SlotRecorder recorder;
    RowOptions options;
    options.receiver = &recorder;
    const RowControls strength = build("strength", options);
    const RowControls mode = build("mode", options);
    const RowControls tint = build("tint", options);

    // The model changes while the rows and their connections already stand, so the controls are
    // stale until each is refreshed by hand. The recorder would hear any signal a refresh lets
    // out.
    numGroup<float>(container, "strength")->setValue(-0.5f, 0);
    static_cast<VAZevir::ListParameter *>(*param(container, "mode"))->setValue(30);
    static_cast<VAZevir::ColorParameter *>(*param(container, "tint"))
        ->setValue(VAZevir::Color(1.0f, 0.0f, 0.0f, 0.5f));
    refreshControl(strength.numberEdits.at(0), param(container, "strength"), 0);
    refreshControl(strength.sliders.at(0), param(container, "strength"), 0);
    refreshControl(mode.comboBox, param(container, "mode"), 0);
    refreshControl(tint.colorField, param(container, "tint"), 0);
    refreshControl(tint.colorEdit, param(container, "tint"), 0);

    EXPECT_EQ(strength.numberEdits.at(0)->text(), QStringLiteral("-0.500"));
    // (-0.5 + 1) * 1000 / 2 = 250.
    EXPECT_EQ(strength.sliders.at(0)->value(), 250);
    EXPECT_EQ(mode.comboBox->currentText(), QStringLiteral("High"));
    EXPECT_EQ(tint.colorField->color(), QColor(255, 0, 0, 128)); // alpha 0.5 * 255 rounded
    EXPECT_EQ(tint.colorEdit->text(), QStringLiteral("#ff0000"));
    // This silence is what keeps an update from the model from coming back as a new edit. Without
    // it, a refresh would write the rounded display value into the parameter.
    EXPECT_TRUE(recorder.calls.isEmpty());

    // Put back shows the colour opaque.
    putControlBack(tint.colorField, param(container, "tint"), 0);
    EXPECT_EQ(tint.colorField->color(), QColor(255, 0, 0, 255));
}

TEST_F(ParamControlsRow, ComboShowsNoEntryWhenNoNameMatches)
{
    const RowControls mode = build("mode");
    mode.comboBox->setItemText(1, QStringLiteral("mid")); // the selected "Mid", case changed
    // The entry is looked up by its name and with case, not by index or id. With no match the box
    // shows nothing, and the edit value is then invalid, which writeValue refuses.
    refreshControl(mode.comboBox, param(container, "mode"), 0);
    EXPECT_EQ(mode.comboBox->currentIndex(), -1);
    EXPECT_FALSE(editValue(mode.comboBox, param(container, "mode"), 0).isValid());
}

TEST_F(ParamControlsRow, EditValuesOfEveryControl)
{
    const RowControls width = build("width");
    const RowControls strength = build("strength");
    const RowControls count = build("count");
    const RowControls steps = build("steps");
    const RowControls check = build("enabled");
    const RowControls mode = build("mode");
    const RowControls tint = build("tint");
    const RowControls label = build("label");

    numGroup<float>(container, "width")->setValue(1.5f, 0);
    // The operator works on the parameter's present value, not on the text the row was built with:
    // 1.5 * 2 = 3, where the old 2.500 would have given 5.
    width.numberEdits.at(0)->setText(QStringLiteral(":*2"));
    EXPECT_FLOAT_EQ(
        editValue(width.numberEdits.at(0), param(container, "width"), 0).toFloat(), 3.0f);
    count.numberEdits.at(0)->setText(QStringLiteral(":+3"));
    // 7 + 3 = 10. The edit value is only computed here; the model keeps 7 until it is written.
    EXPECT_EQ(editValue(count.numberEdits.at(0), param(container, "count"), 0).toInt(), 10);
    strength.sliders.at(0)->setValue(250);
    EXPECT_FLOAT_EQ(
        editValue(strength.sliders.at(0), param(container, "strength"), 0).toFloat(), -0.5f);
    steps.sliders.at(0)->setValue(9);
    EXPECT_EQ(editValue(steps.sliders.at(0), param(container, "steps"), 0).toInt(), 9);
    check.checkBox->setChecked(false);
    // The check box yields an int, since its parameter is an int group.
    EXPECT_EQ(editValue(check.checkBox, param(container, "enabled"), 0).toInt(), 0);
    mode.comboBox->setCurrentIndex(2);
    // The value of a list is the id of the chosen entry: index 2 gives 30.
    EXPECT_EQ(editValue(mode.comboBox, param(container, "mode"), 0).toInt(), 30);
    tint.colorEdit->setText(QStringLiteral("#102030"));
    // A hex text has no alpha, so the colour comes out opaque, while the field below keeps its
    // alpha of 4.
    EXPECT_EQ(editValue(tint.colorEdit, param(container, "tint"), 0).value<QColor>(),
        QColor(0x10, 0x20, 0x30, 255));
    tint.colorField->setColor(QColor(1, 2, 3, 4));
    EXPECT_EQ(editValue(tint.colorField, param(container, "tint"), 0).value<QColor>(),
        QColor(1, 2, 3, 4));
    label.textEdit->setText(QStringLiteral("new"));
    EXPECT_EQ(
        editValue(label.textEdit, param(container, "label"), 0).toString(), QStringLiteral("new"));
    // A control of another kind gives nothing.
    EXPECT_FALSE(editValue(check.checkBox, param(container, "label"), 0).isValid());
}

TEST(ParamControlsWrite, WritesEveryKindAndTellsTheResult)
{
    EveryKindContainer container;
    // For number groups 1 means changed, 0 means the value was already there and -1 means refused,
    // with the old value kept.
    EXPECT_EQ(writeValue(param(container, "width"), 0, 3.0f), 1);
    EXPECT_EQ(writeValue(param(container, "width"), 0, 3.0f), 0); // unchanged
    EXPECT_EQ(writeValue(param(container, "width"), 0, 11.0f), -1); // outside 0..10
    EXPECT_FLOAT_EQ(container.getFloatParam(QStringLiteral("width")), 3.0f);
    EXPECT_EQ(writeValue(param(container, "position"), 1, 5.0f), 1);
    EXPECT_FLOAT_EQ(container.getFloatParam(QStringLiteral("position"), 1), 5.0f);
    EXPECT_EQ(writeValue(param(container, "count"), 0, 42), 1);
    // Here the -1 passed in is a value below 0..100, and the -1 returned is the refusal.
    EXPECT_EQ(writeValue(param(container, "count"), 0, -1), -1);
    EXPECT_EQ(writeValue(param(container, "enabled"), 0, 0), 1);
    EXPECT_EQ(container.getIntParam(QStringLiteral("enabled")), 0);
    // Lists, strings and colours answer 0 even when the value did change, as the read after each
    // write shows. For these kinds 0 must not be taken as "nothing happened"; only -1 is a sure
    // sign that nothing was written.
    EXPECT_EQ(writeValue(param(container, "mode"), 0, 10), 0);
    EXPECT_EQ(container.getListParam(QStringLiteral("mode"))->id, 10);
    EXPECT_EQ(writeValue(param(container, "mode"), 0, 15), -1); // no such id
    EXPECT_EQ(writeValue(param(container, "label"), 0, QStringLiteral("x")), 0);
    EXPECT_EQ(container.getStringParam(QStringLiteral("label")), QStringLiteral("x"));
    // 8-bit white with alpha 128 decodes to linear 1 and alpha 128 / 255.
    EXPECT_EQ(writeValue(param(container, "tint"), 0, QColor(255, 255, 255, 128)), 0);
    // The components are decoded to linear light, whereas alpha is just scaled: 128 / 255 is about
    // 0.502.
    const VAZevir::Color tint = container.getColorParam(QStringLiteral("tint"));
    EXPECT_FLOAT_EQ(tint.r, 1.0f);
    EXPECT_NEAR(tint.a, 128.0f / 255.0f, 1e-6);
    EXPECT_EQ(
        displayColor(static_cast<VAZevir::ColorParameter *>(*param(container, "tint")), false),
        QColor(255, 255, 255, 128));

    // An invalid value, a parameter that holds no value and a null parameter all give the same
    // refusal, so callers need no checks of their own before a write.
    EXPECT_EQ(writeValue(param(container, "width"), 0, QVariant()), -1);
    EXPECT_EQ(writeValue(param(container, "buttons"), 0, 1), -1);
    EXPECT_EQ(writeValue(nullptr, 0, 1), -1);
}

// A change listener that notes its name in a shared list each time it is called.
struct NamedListener
{
    QString name;
    // Shared by all listeners of a test, so the one list also gives the order across different
    // containers.
    QStringList *heard;

    // Static, because a callback is a plain function with a data pointer. The listener passed as
    // data must outlive its registration.
    static void call(VAZevir::IParameterContainer *, VAZevir::Parameter *, void *data)
    {
        auto *listener = static_cast<NamedListener *>(data);
        listener->heard->append(listener->name);
    }
};

// The container blocked around the write hears of it once, after the write has reached every
// other container that lists the parameter (here a reference copy); unblocked, it hears first.
TEST(ParamControlsWrite, BlockedContainerHearsOfTheWriteAfterEveryOtherHolder)
{
    struct Case
    {
        bool block;
        QStringList order;
    };
    const Case cases[] = {
        {true, {QStringLiteral("copy"), QStringLiteral("container")}},
        {false, {QStringLiteral("container"), QStringLiteral("copy")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.block ? "blocked" : "not blocked");
        EveryKindContainer container;
        // The caller owns the copy. It lists the same parameters, so a write made through the
        // original is told to the copy's listeners as well.
        std::unique_ptr<VAZevir::IParameterContainer> copy(container.referenceCopy());
        QStringList heard;
        NamedListener own {QStringLiteral("container"), &heard};
        NamedListener other {QStringLiteral("copy"), &heard};
        container.paramCallbacks().append({&NamedListener::call, &own});
        copy->paramCallbacks().append({&NamedListener::call, &other});

        // The last argument names the container to block during the write. Null means that nothing
        // is blocked.
        EXPECT_EQ(
            writeValue(param(container, "width"), 0, 4.0f, c.block ? &container : nullptr), 1);
        EXPECT_EQ(heard, c.order);
        EXPECT_FLOAT_EQ(container.getFloatParam(QStringLiteral("width")), 4.0f);
        // Unblocked again afterwards: the next change reaches the container's listener at once.
        EXPECT_FALSE(signalsBlocked(&container));
        heard.clear();
        numGroup<float>(container, "width")->setValue(5.0f, 0);
        // value(0) gives an empty string when the list is empty, so a listener that was not told
        // fails the check and does not crash the test.
        EXPECT_EQ(heard.value(0), QStringLiteral("container"));
    }
}

// A write inside a block of the caller's own leaves that block alone: the change is told when
// the caller unblocks, not at the end of the write.
TEST(ParamControlsWrite, WriteInsideTheCallersBlockLeavesItBlocked)
{
    EveryKindContainer container;
    QStringList heard;
    NamedListener own {QStringLiteral("container"), &heard};
    container.paramCallbacks().append({&NamedListener::call, &own});
    EXPECT_FALSE(signalsBlocked(&container));

    // The caller blocks first, so the writes below find the container blocked already and must not
    // lift a block that is not theirs.
    container.blockSignals(true);
    EXPECT_TRUE(signalsBlocked(&container));
    // The result tells that the value changed, even though the listener has not heard of it yet.
    EXPECT_EQ(writeValue(param(container, "width"), 0, 4.0f, &container), 1);
    EXPECT_EQ(writeValue(param(container, "count"), 0, 9, &container), 1);
    EXPECT_TRUE(signalsBlocked(&container));
    EXPECT_TRUE(heard.isEmpty());

    container.blockSignals(false);
    // Two held-back changes give two calls: they are queued one by one and not merged into one.
    EXPECT_EQ(heard, QStringList({QStringLiteral("container"), QStringLiteral("container")}));
    EXPECT_FALSE(signalsBlocked(&container));
}

TEST(ParamControlsWrite, CurrentValues)
{
    EveryKindContainer container;
    EXPECT_FLOAT_EQ(currentValue(param(container, "position"), 1).toFloat(), -1.0f);
    EXPECT_EQ(currentValue(param(container, "count"), 0).toInt(), 7);
    // As with edit values, a list gives the entry's id, 20, and a colour gives its encoded display
    // form. That keeps currentValue comparable with editValue.
    EXPECT_EQ(currentValue(param(container, "mode"), 0).toInt(), 20);
    EXPECT_EQ(currentValue(param(container, "label"), 0).toString(), QStringLiteral("hello"));
    EXPECT_EQ(currentValue(param(container, "tint"), 0).value<QColor>(), QColor(0xba, 0x88, 0xff));
    // An image has no value to offer and yields an invalid QVariant.
    EXPECT_FALSE(currentValue(param(container, "picture"), 0).isValid());
}

// ---------------------------------------------------------------------------------------------
// The edit sequence

// A node of a scene object (for the lock) with the rows of its width, count and strength, and a
// count of the snapshots taken of its container.
class EditBench
{
public:
    EditBench()
        : graph(new LTOVNodes::OVNodeGraph(nullptr, nullptr))
        , node(new ParamTest::EveryKindNode)
    {
        // The lock needs a parent graph, so the node is added and the graph unlocked before any
        // row is built.
        graph->addNode(node, -1);
        setLocked(false);
        RowOptions options;
        options.parent = &page;
        // The order of these names fixes the row numbers used by control() and by the case table.
        // A new row belongs at the end.
        for (const char *name : {"width", "count", "strength"})
            rows.append(buildRow(form, parameter(name), options));
        // The store callback runs each time the node's container is serialised, which makes it a
        // counter for snapshots. It holds the address of a member, so a bench must stay where it
        // was made.
        node->container.storeCallbacks().append(
            {[](const VAZevir::IParameterContainer *, QDomElement &, void *data) {
                 ++*static_cast<int *>(data);
             },
                &snapshots});
    }
    void setLocked(bool locked)
    {
        // Locking clears the unlocked bit alone and keeps the rest of the default word. The flags
        // belong to the graph's container, so the node's own snapshot text does not change with
        // them.
        graph->paramContainer()->setIntParam(
            QStringLiteral("visibilityFlags"), locked ? 0xfffff & ~0x1000 : 0xfffff);
    }
    VAZevir::Parameter *parameter(const char *name)
    {
        return node->container.getParamByName(QString::fromLatin1(name));
    }
    // The line edit of a row (0 width, 1 count) or the slider of strength (2).
    QWidget *control(int row)
    {
        // The slider of "strength" is used and not its line edit, so row 2 takes the slider's path
        // through the edit sequence.
        if (row == 2)
            return rows.at(2).sliders.at(0);
        return rows.at(row).numberEdits.at(0);
    }

    // Declared first, so it is destroyed last: the page and its controls are gone before the graph
    // deletes the node whose parameters they show.
    std::unique_ptr<LTOVNodes::OVNodeGraph> graph;
    ParamTest::EveryKindNode *node; // owned by the graph
    QWidget page;
    KDSynchronizedFormLayout *form = new KDSynchronizedFormLayout(&page);
    QList<RowControls> rows;
    int snapshots = 0;
};

TEST(ParamControlsEdit, OneSequenceForEveryEdit)
{
    struct Case
    {
        const char *what;
        int row; // 0 width (float 0..10, 2.5), 1 count (int 0..100, 7), 2 strength slider (-1..1,
                 // 0)
        const char *text; // typed into a line edit
        int position; // of the slider
        // SkipUnchanged turns an edit to the present value into Unchanged and reformats the text,
        // so "2.5" becomes "2.500". Without that flag the same kind of edit counts as Written, as
        // the int case shows. The lock comes first: a locked edit to its own value is Locked, not
        // Unchanged.
        int flags;
        bool locked;
        bool recorded;
        EditOutcome outcome;
        float value; // the parameter afterwards
        // After a write the edit keeps what was typed, even ":*2", because commitEdit does not
        // refresh it then. For other outcomes the model's value is put back, except where
        // LeaveWhenLocked applies.
        const char *shown; // line edit text afterwards
        int shownPosition; // slider position afterwards
    };
    const Case cases[] = {
        {"float edit", 0, ":*2", 0, SkipUnchanged, false, true, EditOutcome::Written, 5.0f, ":*2",
            0},
        {"float to its own value, shown in the float format", 0, "2.5", 0, SkipUnchanged, false,
            true, EditOutcome::Unchanged, 2.5f, "2.500", 0},
        {"int to its own value still counts", 1, "7", 0, NoEditFlags, false, true,
            EditOutcome::Written, 7.0f, "7", 0},
        {"not recorded: no snapshot", 0, "4", 0, SkipUnchanged, false, false, EditOutcome::Written,
            4.0f, "4", 0},
        {"locked: put back", 1, "9", 0, NoEditFlags, true, true, EditOutcome::Locked, 7.0f, "7", 0},
        {"locked float to its own value", 0, "2.5", 0, SkipUnchanged, true, true,
            EditOutcome::Locked, 2.5f, "2.500", 0},
        // 0 + 100 * 2 / 1000 - 1 = -0.8 would be the value; the slider stands at 500 for 0.
        {"locked slider put back", 2, nullptr, 100, NoEditFlags, true, true, EditOutcome::Locked,
            0.0f, nullptr, 500},
        {"locked slider left where it is", 2, nullptr, 100, LeaveWhenLocked, true, true,
            EditOutcome::Locked, 0.0f, nullptr, 100},
        // 7 * 20 = 140 lies outside 0..100.
        {"refused", 1, ":*20", 0, NoEditFlags, false, true, EditOutcome::Refused, 7.0f, "7", 0},
        {"slider", 2, nullptr, 250, NoEditFlags, false, true, EditOutcome::Written, -0.5f, nullptr,
            250},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new bench for each case, so no value, lock or count carries over.
        EditBench bench;
        const char *names[] = {"width", "count", "strength"};
        VAZevir::Parameter *parameter = bench.parameter(names[c.row]);
        QWidget *control = bench.control(c.row);
        if (auto *edit = qobject_cast<QLineEdit *>(control))
            edit->setText(QString::fromLatin1(c.text));
        else
            static_cast<QSlider *>(control)->setValue(c.position);
        // The control is filled before the graph is locked, as with a lock that comes while an
        // edit is still open.
        bench.setLocked(c.locked);
        const QString before = snapshotText(&bench.node->container);
        // Reset after the text above was taken, since that was itself a store and has counted as a
        // snapshot.
        bench.snapshots = 0;

        EditContext context;
        context.lockNode = bench.node;
        // Null means the edit is not recorded and no snapshot is taken, though the value is still
        // written.
        context.snapshotOf = c.recorded ? &bench.node->container : nullptr;
        context.flags = c.flags;
        // The edit value is worked out as an argument, so it is fixed before commitEdit touches
        // the control or the parameter. For ":*2" that is 2.5 * 2 = 5.
        const EditResult result
            = commitEdit(control, parameter, 0, editValue(control, parameter, 0), context);

        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_FLOAT_EQ(currentValue(parameter, 0).toFloat(), c.value);
        if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown));
        } else {
            EXPECT_EQ(static_cast<QSlider *>(control)->value(), c.shownPosition);
        }
        // A snapshot only for a recorded write, holding the state from before it; none is
        // taken for an edit that writes nothing.
        const bool snapshotExpected = c.recorded && c.outcome == EditOutcome::Written;
        ASSERT_EQ(result.snapshot != nullptr, snapshotExpected);
        if (snapshotExpected) {
            // The snapshot must hold the text from before the write. Taken after it, the snapshot
            // would restore the new value.
            EXPECT_EQ(QString::fromUtf8(result.snapshot->data()), before);
            EXPECT_EQ(bench.snapshots, 1);
        } else if (c.outcome != EditOutcome::Refused) {
            EXPECT_EQ(bench.snapshots, 0);
        }
    }
}

TEST(ParamControlsEdit, ValueFromOutsideTheControl)
{
    EditBench bench;
    QLineEdit *edit = bench.rows.at(1).numberEdits.at(0);
    EditContext context;
    context.lockNode = bench.node;
    // The value is handed in directly and not read from the edit, as a caller with a value from
    // elsewhere would do. The context names no snapshot container, so nothing is recorded.
    EXPECT_EQ(
        commitEdit(edit, bench.parameter("count"), 0, 42, context).outcome, EditOutcome::Written);
    EXPECT_EQ(bench.node->container.getIntParam(QStringLiteral("count")), 42);
    // No value at all is refused like a value outside the range, and shows the model again.
    edit->setText(QStringLiteral("13"));
    EXPECT_EQ(commitEdit(edit, bench.parameter("count"), 0, QVariant(), context).outcome,
        EditOutcome::Refused);
    EXPECT_EQ(edit->text(), QStringLiteral("42"));
    // Nothing to put back.
    EXPECT_EQ(commitEdit(nullptr, bench.parameter("count"), 0, 200, context).outcome,
        EditOutcome::Refused);
    EXPECT_EQ(commitEdit(edit, nullptr, 0, 1, context).outcome, EditOutcome::Refused);
}

} // namespace

#include "paramcontrols_test.moc"
