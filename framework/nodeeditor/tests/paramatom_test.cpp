// The single-parameter widget: its row per kind, its edits (bound and unbound), the lock, key
// stepping, the visibility of a bound row, its copies and its change callback.

#include "ltparamatom.h"

#include "ltfloatvalidator.h"
#include "ltintvalidator.h"
#include "ltparamcontrols.h"

#include "ltui_colorfield.h"
#include "ltui_styleconfig.h"
#include "ltui_synchronizedformlayout.h"
#include "scriptedprompts.h"

#include "ltu_params.h"
#include "testnodes.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDomElement>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegExpValidator>
#include <QSettings>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using NodesTest::TestGraph;
using NodesTest::TestNode;
using VAZevir::ButtonGroupParameter;
using VAZevir::CheckParameter;
using VAZevir::Color;
using VAZevir::ColorParameter;
using VAZevir::GroupBoxParameter;
using VAZevir::ImageParameter;
using VAZevir::ListItem;
using VAZevir::ListParameter;
using VAZevir::NumGroupParameter;
using VAZevir::Parameter;
using VAZevir::ParameterList;
using VAZevir::StringParameter;

// The fixture creates the graph parameter under this name and setLocked() writes it by the same
// name, so both must use this one constant for the lock to follow.
const QString visibilityFlags = QStringLiteral("visibilityFlags");
// Set means editable and clear means locked. The value, 4096, lies inside the 0 to 0xffff range
// the fixture gives the parameter.
const int unlockedBit = 0x1000;

// Free-standing parameters (no container) of every kind the atom edits.
NumGroupParameter<float> *floatGroup(int count, float min, float max, float value, bool slider)
{
    // The first null is the container. It stays null for an atom that owns the parameter alone,
    // while add() fills it in for the bound tests. The one value given here is what every element
    // of the group starts with.
    return new NumGroupParameter<float>(QStringLiteral("size"), QStringLiteral("Size"), nullptr,
        nullptr, count, min, max, value, slider, 1);
}

NumGroupParameter<int> *intGroup(int count, int min, int max, int value, bool slider)
{
    return new NumGroupParameter<int>(QStringLiteral("steps"), QStringLiteral("Steps"), nullptr,
        nullptr, count, min, max, value, slider, 1);
}

CheckParameter *checkBox(int value)
{
    return new CheckParameter(
        QStringLiteral("shadows"), QStringLiteral("Shadows"), nullptr, nullptr, value, 1);
}

ColorParameter *colorParameter(const Color &value)
{
    return new ColorParameter(
        QStringLiteral("tint"), QStringLiteral("Tint"), nullptr, nullptr, value, 1);
}

// Items 10 "Low", 20 "Mid", 30 "High".
const ListItem qualityItems[]
    = {{10, QStringLiteral("Low")}, {20, QStringLiteral("Mid")}, {30, QStringLiteral("High")}};

// A list of the three quality items with 10 chosen.
ListParameter *listParameter()
{
    // The 3 is the length of qualityItems and must change with that array. The 10 is an item id,
    // not a position: id 10 sits at combo index 0, id 20 at index 1 and id 30 at index 2.
    return new ListParameter(QStringLiteral("quality"), QStringLiteral("Quality"), nullptr, nullptr,
        qualityItems, 3, 10, 1);
}

StringParameter *stringParameter(const QString &value, bool isFileName)
{
    auto *p = new StringParameter(
        QStringLiteral("label"), QStringLiteral("Label"), nullptr, nullptr, value, isFileName, 1);
    // Setting the value explicitly as well means the tests can rely on it whatever the constructor
    // does with its own argument.
    p->setValue(value, true);
    return p;
}

// A list that refuses every choice and a text that refuses every value: the parameter's
// answer -1 must not be taken for an edit.
class RefusingList : public ListParameter
{
public:
    RefusingList()
        : ListParameter(QStringLiteral("quality"), QStringLiteral("Quality"), nullptr, nullptr,
            qualityItems, 3, 10, 1)
    { }
    // The stored choice is left alone, so after a refusal the list still holds id 10 and its combo
    // box is expected back at index 0.
    int setValue(int, bool) override { return -1; }
};

class RefusingString : public StringParameter
{
public:
    RefusingString()
        : StringParameter(QStringLiteral("path"), QStringLiteral("Path"), nullptr, nullptr,
            QStringLiteral("kept"), false, 1)
    {
        // The call has to name the base class. Inside this constructor the object already counts
        // as a RefusingString, so an unqualified setValue() would reach the override below, return
        // -1 and leave the starting text unset.
        StringParameter::setValue(QStringLiteral("kept"), true);
    }
    int setValue(const QString &, bool) override { return -1; }
};

// The search is recursive, so it also finds widgets nested in the row's inner containers. Tests
// index the result by element number and so rely on the controls being created in element order.
template<typename Widget>
QList<Widget *> all(const QWidget &widget)
{
    return widget.findChildren<Widget *>();
}

// A wrong count fails the test but does not stop it, because EXPECT is used here. With no match
// the result is null, so callers that go on to use the pointer several times check it with
// ASSERT_TRUE first.
template<typename Widget>
Widget *one(const QWidget &widget)
{
    const QList<Widget *> found = all<Widget>(widget);
    EXPECT_EQ(found.size(), 1);
    return found.isEmpty() ? nullptr : found.first();
}

// An unbound atom that owns its parameter, built.
std::unique_ptr<LTParamAtom> built(Parameter *parameter)
{
    // The atom has no parent widget, so the returned pointer is its sole owner. A raw parameter
    // pointer kept by a test is valid just as long as this atom lives.
    auto atom = std::make_unique<LTParamAtom>(parameter, nullptr);
    atom->createUI();
    return atom;
}

// QLineEdit::setText() neither consults the validator nor emits editingFinished, so the signal is
// sent by hand. This also lets tests hand over texts a validator might stop at the keyboard.
// Nothing may touch the edit after the emit, since a receiver can delete the atom and the edit
// with it.
void finishEditing(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    emit edit->editingFinished();
}

// Counts the change callbacks of container that name user as their data.
int callbacksOf(VAZevir::IParameterContainer *container, const void *user)
{
    // The pointer is compared and not dereferenced, so tests may pass the address of an atom that
    // has already been deleted to prove that its callback is gone.
    int count = 0;
    for (const VAZevir::ParameterCallback &callback : container->paramCallbacks())
        count += callback.userData == user ? 1 : 0;
    return count;
}

// Records the undo steps an atom hands on and owns their snapshots. Disconnects when it goes.
class UndoRecorder
{
public:
    // Attach at most one recorder to an atom. The signal hands the same buffer to each receiver,
    // and each recorder would take ownership of it and delete it.
    explicit UndoRecorder(LTParamAtom *atom)
    {
        QObject::connect(atom, &LTParamAtom::addParamUndo, &m_context,
            [this](LTParamAtom *from, QBuffer *snapshot) {
                atoms.append(from);
                snapshots.emplace_back(snapshot);
            });
    }

    int count() const { return atoms.size(); }

    QList<LTParamAtom *> atoms;
    std::vector<std::unique_ptr<QBuffer>> snapshots;

private:
    // Declared last, so it is destroyed first. That cuts the connection before the lists go away,
    // and the lambda that captured this object cannot write into them afterwards.
    QObject m_context;
};

// Records the edits an atom reports with parameterEdited, and what the undo recorder beside it
// had seen by then (the report follows the undo step).
class EditRecorder
{
public:
    // The undo recorder is kept as a plain pointer and read at each report, so it must outlive
    // this object. Declaring it earlier in the same scope is enough.
    explicit EditRecorder(LTParamAtom *atom, const UndoRecorder *undo = nullptr)
    {
        QObject::connect(
            atom, &LTParamAtom::parameterEdited, &m_context, [this, undo](LTParamAtom *from) {
                atoms.append(from);
                // The entry is -1 when no undo recorder was given, which cannot be mistaken for a
                // real count of zero steps.
                undoStepsBefore.append(undo ? undo->count() : -1);
            });
    }

    int count() const { return atoms.size(); }

    QList<LTParamAtom *> atoms;
    QList<int> undoStepsBefore;

private:
    QObject m_context;
};

// Points QSettings at an empty temporary folder while it lives.
class SettingsSandbox
{
public:
    // The application's own names are saved before they are replaced, because a QSettings built
    // without arguments finds its store through the current organization and application names.
    SettingsSandbox()
        : m_organization(QCoreApplication::organizationName())
        , m_application(QCoreApplication::applicationName())
    {
        QCoreApplication::setOrganizationName(QStringLiteral("OvaldraTest"));
        QCoreApplication::setApplicationName(QStringLiteral("ParamAtomTest"));
        // setPath() affects QSettings objects created after it, so it has to come before the first
        // one. The clear() that follows makes each test start without a remembered texture
        // location.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder.path());
        QSettings().clear();
    }
    ~SettingsSandbox()
    {
        // Clear while the test names are still in force. After the names are restored, a default
        // QSettings would address the application's own store and this call would empty that
        // instead.
        QSettings().clear();
        QCoreApplication::setOrganizationName(m_organization);
        QCoreApplication::setApplicationName(m_application);
    }

private:
    QTemporaryDir m_folder;
    QString m_organization;
    QString m_application;
};

// A node in a scene graph whose "visibilityFlags" carry the lock bit, with two parameter lists
// ("main" and "extra") that the tests fill. The graph owns the node and both containers own their
// parameters; atoms made by bind() are deleted before the graph.
class ParamAtomBound : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The list is a local value that is appended to the graph further down, so its parameter
        // goes in first. A parameter added to graphList after that append would not reach the
        // graph.
        ParameterList graphList(QStringLiteral("object"), true);
        graphList.parameters.append(
            new NumGroupParameter<int>(visibilityFlags, QStringLiteral("Visibility"),
                graph.paramContainer(), nullptr, 1, 0, 0xffff, unlockedBit, false, 1));
        graph.paramContainer()->paramLists().append(graphList);
        node = new TestNode(QStringLiteral("node"));
        graph.addNode(node, -1);
        // The order of these two appends fixes the offsets used everywhere in the fixture: 0 is
        // "main" and 1 is "extra".
        container()->paramLists().append(ParameterList(QStringLiteral("main"), true));
        container()->paramLists().append(ParameterList(QStringLiteral("extra"), true));
    }
    // Deleting a bound atom removes its callback from the node's container, so the atoms have to
    // go while the node and its graph still exist.
    void TearDown() override { atoms.clear(); }

    VAZevir::IParameterContainer *container() { return node->paramContainer(); }

    // Puts a parameter made with a null container into the node's container, list `list`.
    template<typename P>
    P *add(P *parameter, int list = 0)
    {
        // The container is set so that later changes of the parameter are reported through the
        // container's change callbacks, which is how a bound atom hears of them. From here on the
        // container owns the parameter, so it must not also be given to built().
        parameter->setContainer(container());
        container()->paramLists()[list].parameters.append(parameter);
        return parameter;
    }

    // A built atom bound to the node over parameter, which stays the container's.
    LTParamAtom *bind(Parameter *parameter, int list = 0)
    {
        // Ownership is switched off because the container deletes the parameter, and an owning
        // atom would delete it a second time. The list offset decides whose on/off switch hides
        // the row, so pass the same number here as to add(). Binding to the node comes before the
        // row is built.
        auto *atom = new LTParamAtom(parameter, nullptr);
        atom->setOwnsParameter(false);
        atom->setParameterListOffset(list);
        atom->setNode(node);
        atom->createUI();
        atoms.emplace_back(atom);
        return atom;
    }

    void setLocked(bool locked)
    {
        // Writing 0 clears the whole flag word, not just the lock bit. Atoms that are already
        // bound notice the change, so a test may lock and unlock between two edits of the same
        // atom.
        graph.paramContainer()->setIntParam(visibilityFlags, locked ? 0 : unlockedBit);
    }

    TestGraph graph;
    TestNode *node = nullptr; // owned by the graph
    std::vector<std::unique_ptr<LTParamAtom>> atoms;
};

// ---------------------------------------------------------------------------------------------
// The row

TEST(ParamAtomRow, LabelIsTheUserDescriptionElseTheTextAndTooltipsCarryTheHelpBody)
{
    auto *described = floatGroup(1, 0.0f, 1.0f, 0.5f, true);
    described->setUserDescription(QStringLiteral("My size"));
    described->helpItem().setBody(QStringLiteral("<b>How big</b>"));
    auto atom = built(described);

    QLabel *label = one<QLabel>(*atom);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("My size"));
    // The help body goes to every value control and slider, never into the label, and no
    // range text is added to it.
    EXPECT_TRUE(label->toolTip().isEmpty());
    EXPECT_EQ(one<QLineEdit>(*atom)->toolTip(), QStringLiteral("<b>How big</b>"));
    EXPECT_EQ(one<QSlider>(*atom)->toolTip(), QStringLiteral("<b>How big</b>"));

    auto plain = built(intGroup(1, 0, 9, 3, false));
    EXPECT_EQ(one<QLabel>(*plain)->text(), QStringLiteral("Steps"));
    EXPECT_TRUE(one<QLineEdit>(*plain)->toolTip().isEmpty());
}

TEST(ParamAtomRow, NumberGroupsShowOneEditPerElementWithTheirValidatorAndSliders)
{
    // The counts are chosen around the frame rule: groups of three must show coloured frames,
    // while groups of one, two and four must show none. Both number kinds appear with and without
    // sliders.
    struct Case
    {
        bool isFloat;
        int count;
        bool slider;
    };
    const Case cases[] = {{true, 1, true}, {true, 3, true}, {true, 4, false}, {false, 1, true},
        {false, 2, false}, {false, 3, true}};
    // The position in this array is the element index. It is read just for groups of exactly
    // three, which also keeps the index inside the array when a group has four elements.
    const QString borders[] = {QStringLiteral("LTParam.redCustomBorder"),
        QStringLiteral("LTParam.yellowCustomBorder"), QStringLiteral("LTParam.blueCustomBorder")};

    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 group of %2, slider %3")
                         .arg(c.isFloat ? "float" : "int")
                         .arg(c.count)
                         .arg(c.slider)
                         .toStdString());
        // The two branches yield unrelated pointer types, for which the conditional operator finds
        // no common type. Casting one branch to the base class lets the other convert by itself.
        Parameter *parameter = c.isFloat
            ? static_cast<Parameter *>(floatGroup(c.count, -2.0f, 6.0f, 1.0f, c.slider))
            : intGroup(c.count, -2, 6, 1, c.slider);
        auto atom = built(parameter);

        const QList<QLineEdit *> edits = all<QLineEdit>(*atom);
        ASSERT_EQ(edits.size(), c.count);
        for (int i = 0; i < c.count; ++i) {
            QLineEdit *edit = edits.at(i);
            EXPECT_EQ(edit->maximumWidth(), 80);
            EXPECT_EQ(edit->text(), c.isFloat ? QStringLiteral("1.000") : QStringLiteral("1"));
            // Each edit carries one of two dynamic properties that mark its number kind. Exactly
            // one may be present, so the other is checked for absence too.
            EXPECT_TRUE(edit->property(c.isFloat ? "Double" : "Int").isValid());
            EXPECT_FALSE(edit->property(c.isFloat ? "Int" : "Double").isValid());
            if (c.isFloat) {
                auto *validator = dynamic_cast<const LTFloatValidator *>(edit->validator());
                ASSERT_TRUE(validator);
                EXPECT_DOUBLE_EQ(validator->bottom(), -2.0);
                EXPECT_DOUBLE_EQ(validator->top(), 6.0);
                EXPECT_EQ(validator->decimals(), 3);
            } else {
                auto *validator = dynamic_cast<const LTIntValidator *>(edit->validator());
                ASSERT_TRUE(validator);
                EXPECT_EQ(validator->bottom(), -2);
                EXPECT_EQ(validator->top(), 6);
            }
            // Red, yellow and blue frames belong to groups of exactly three elements.
            const QVariant border = edit->property("custom_border_color");
            if (c.count == 3)
                EXPECT_EQ(
                    border.value<QColor>(), LTStyleConfig::instance()->value<QColor>(borders[i]));
            else
                EXPECT_FALSE(border.isValid());
        }

        const QList<QSlider *> sliders = all<QSlider>(*atom);
        ASSERT_EQ(sliders.size(), c.slider ? c.count : 0);
        for (QSlider *slider : sliders) {
            EXPECT_EQ(slider->orientation(), Qt::Horizontal);
            EXPECT_EQ(slider->minimumWidth(), 100);
            // Without tracking, dragging the handle emits valueChanged on release and not at each
            // step, so one drag amounts to one edit. A call to setValue() still emits at once,
            // which the other tests depend on.
            EXPECT_FALSE(slider->hasTracking());
            // QSlider holds whole numbers, so a float range is spread over 0 to 1000, while an int
            // slider uses the parameter's own limits directly.
            EXPECT_EQ(slider->minimum(), c.isFloat ? 0 : -2);
            EXPECT_EQ(slider->maximum(), c.isFloat ? 1000 : 6);
            // Float: (1 - -2) * 1000 / (6 - -2); int: the value itself.
            EXPECT_EQ(slider->value(), c.isFloat ? 375 : 1);
        }
    }
}

TEST(ParamAtomRow, ChoiceColourTextAndFileRowsShowTheValue)
{
    auto check = built(checkBox(1));
    EXPECT_TRUE(one<QCheckBox>(*check)->isChecked());

    // Each component runs from 0 to 1 and is shown as a byte, so 1, 0, 1 becomes ff, 00, ff. The
    // alpha value does not appear in the text.
    auto color = built(colorParameter(Color(1.0f, 0.0f, 1.0f, 1.0f)));
    QLineEdit *colorEdit = one<QLineEdit>(*color);
    ASSERT_TRUE(colorEdit);
    EXPECT_EQ(colorEdit->text(), QStringLiteral("#ff00ff"));
    EXPECT_EQ(colorEdit->maximumWidth(), 80);
    EXPECT_EQ(one<LTColorField>(*color)->color(), QColor(255, 0, 255));
    // Only a hash sign and six hexadecimal digits pass.
    ASSERT_TRUE(colorEdit->validator());
    struct Text
    {
        const char *text;
        QValidator::State state;
    };
    // One case for each way to fail: a digit too many, a letter outside a to f, and a missing hash
    // sign. All three must be Invalid and not Intermediate, so the edit refuses such input as it
    // is typed. Upper and lower case may be mixed.
    for (const Text &t :
        {Text {"#A0b1C2", QValidator::Acceptable}, Text {"#a0b1c2d", QValidator::Invalid},
            Text {"#a0b1g2", QValidator::Invalid}, Text {"a0b1c2", QValidator::Invalid}}) {
        // validate() takes its text and position by non-const reference, so both need to be local
        // variables.
        QString text = QString::fromLatin1(t.text);
        int position = 0;
        EXPECT_EQ(colorEdit->validator()->validate(text, position), t.state) << t.text;
    }

    auto *quality = listParameter();
    // setValue() takes the item id. Id 20 is the second item, hence the combo index 1 expected
    // below.
    quality->setValue(20, true);
    auto list = built(quality);
    QComboBox *combo = one<QComboBox>(*list);
    ASSERT_TRUE(combo);
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Low"));
    EXPECT_EQ(combo->itemText(2), QStringLiteral("High"));
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(combo->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(combo->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);

    auto file = built(stringParameter(QStringLiteral("/tmp/wood.jpg"), true));
    EXPECT_EQ(one<QLineEdit>(*file)->text(), QStringLiteral("/tmp/wood.jpg"));
    QPushButton *select = one<QPushButton>(*file);
    ASSERT_TRUE(select);
    EXPECT_EQ(select->text(), QStringLiteral("Select..."));
}

// The box title takes the place of the label and follows the same rule: the user description wins
// when there is one, otherwise the parameter's text is shown.
TEST(ParamAtomRow, GroupBoxIsAFlatTitledBoxWithoutLabel)
{
    auto *group = new GroupBoxParameter(
        QStringLiteral("lighting"), QStringLiteral("Lighting"), nullptr, 1, false);
    auto atom = built(group);
    QGroupBox *box = one<QGroupBox>(*atom);
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isFlat());
    EXPECT_EQ(box->title(), QStringLiteral("Lighting"));
    EXPECT_TRUE(all<QLabel>(*atom).isEmpty());

    auto *described = new GroupBoxParameter(
        QStringLiteral("lighting"), QStringLiteral("Lighting"), nullptr, 1, false);
    described->setUserDescription(QStringLiteral("Lights"));
    auto second = built(described);
    EXPECT_EQ(one<QGroupBox>(*second)->title(), QStringLiteral("Lights"));
}

TEST(ParamAtomRow, KindsWithoutARowShowTheirTextAndAnEmptyEditThatChangesNothing)
{
    // The image is handed over by address, so it is declared first and outlives every atom built
    // in the loop.
    QImage image(4, 4, QImage::Format_ARGB32);
    std::vector<Parameter *> parameters = {
        new ImageParameter(QStringLiteral("preview"), QStringLiteral("Preview"), nullptr, &image),
        new ButtonGroupParameter(QStringLiteral("actions"), QStringLiteral("Actions"), nullptr,
            nullptr, nullptr, {}, ButtonGroupParameter::Momentary, 1)};
    for (Parameter *parameter : parameters) {
        SCOPED_TRACE(parameter->text().toStdString());
        // Unlike the number rows and the group box, these kinds keep showing the parameter's text
        // even when a user description is set.
        parameter->setUserDescription(QStringLiteral("ignored here"));
        auto atom = built(parameter);
        QLabel *label = one<QLabel>(*atom);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), parameter->text());
        QLineEdit *edit = one<QLineEdit>(*atom);
        ASSERT_TRUE(edit);
        EXPECT_TRUE(edit->text().isEmpty());
        // There is no value behind this edit. Neither finishing the edit nor applying the
        // parameter's state may replace the typed text, whereas a row with a value would be
        // written over by the second call.
        finishEditing(edit, QStringLiteral("typed"));
        atom->applyParamStateToUI();
        EXPECT_EQ(edit->text(), QStringLiteral("typed"));
    }
}

TEST(ParamAtomRow, ExternalLayoutTakesTheRowAndTheAtomStaysEmpty)
{
    // The host is declared before the atom because the atom is its child and lives on the stack.
    // Destroyed first, the atom leaves the host's child list; in the other order the host would
    // try to delete a stack object.
    QWidget host;
    auto *layout = new KDSynchronizedFormLayout(&host);
    LTParamAtom atom(floatGroup(2, 0.0f, 1.0f, 0.5f, false), &host);
    atom.setExternalLayout(layout);
    atom.createUI();

    EXPECT_EQ(layout->rowCount(), 1);
    EXPECT_EQ(atom.layout(), nullptr);
    // The controls live in the host; the atom still answers their edits.
    const QList<QLineEdit *> edits = host.findChildren<QLineEdit *>();
    ASSERT_EQ(edits.size(), 2);
    EXPECT_TRUE(atom.findChildren<QLineEdit *>().isEmpty());
    finishEditing(edits.at(1), QStringLiteral("0.25"));
    EXPECT_FLOAT_EQ(static_cast<NumGroupParameter<float> *>(*atom.parameter())->value(1), 0.25f);
}

TEST(ParamAtomRow, InactiveParameterDisablesItsControls)
{
    auto *parameter = intGroup(2, 0, 10, 4, true);
    parameter->setInactive();
    auto atom = built(parameter);
    for (QLineEdit *edit : all<QLineEdit>(*atom))
        EXPECT_FALSE(edit->isEnabled());
    for (QSlider *slider : all<QSlider>(*atom))
        EXPECT_FALSE(slider->isEnabled());

    parameter->setActive();
    // This parameter has no container to report its change, so the test calls the atom's handler
    // directly. A bound atom gets this call through the container's callback.
    atom->paramChanged(parameter);
    for (QLineEdit *edit : all<QLineEdit>(*atom))
        EXPECT_TRUE(edit->isEnabled());
    for (QSlider *slider : all<QSlider>(*atom))
        EXPECT_TRUE(slider->isEnabled());
}

// ---------------------------------------------------------------------------------------------
// Unbound atoms: edits go straight into the parameter and nothing is recorded

TEST(ParamAtomUnbound, EveryControlWritesItsParameterAndEmitsNothing)
{
    // The file row at the end stores the chosen path in the settings, so they are redirected
    // first. The scripted prompts stand in for the file dialog, which would otherwise wait for a
    // user.
    SettingsSandbox settings;
    ScriptedPrompts prompts;

    auto *size = floatGroup(1, 0.0f, 10.0f, 1.5f, true);
    auto *steps = intGroup(1, 0, 100, 7, true);
    auto *shadows = checkBox(0);
    auto *quality = listParameter();
    auto *tint = colorParameter(Color(1.0f, 1.0f, 1.0f, 1.0f));
    auto *text = stringParameter(QStringLiteral("old"), false);
    auto *file = stringParameter(QStringLiteral("old.jpg"), true);
    std::vector<std::unique_ptr<LTParamAtom>> atoms;
    // The order in this list gives the indices used below: 0 size, 1 steps, 2 shadows, 3 quality,
    // 4 tint, 5 text and 6 file. A new parameter belongs at the end.
    for (Parameter *parameter :
        std::vector<Parameter *> {size, steps, shadows, quality, tint, text, file})
        atoms.push_back(built(parameter));
    std::vector<std::unique_ptr<UndoRecorder>> recorders;
    for (auto &atom : atoms) {
        recorders.push_back(std::make_unique<UndoRecorder>(atom.get()));
        // The lock sits in the graph and is reached through the node, so an atom without a node
        // counts as unlocked.
        EXPECT_FALSE(atom->isLocked());
        EXPECT_EQ(atom->node(), nullptr);
    }

    // A text that starts with a colon is worked out against the current value: 1.5 times 2 gives
    // the 3.0 expected next.
    finishEditing(one<QLineEdit>(*atoms[0]), QStringLiteral(":*2"));
    EXPECT_FLOAT_EQ(size->value(0), 3.0f);
    one<QSlider>(*atoms[0])->setValue(250); // 0 + 250 * 10 / 1000
    EXPECT_FLOAT_EQ(size->value(0), 2.5f);

    finishEditing(one<QLineEdit>(*atoms[1]), QStringLiteral("42"));
    EXPECT_EQ(steps->value(0), 42);
    // An int slider needs no scaling, so position 9 is stored as the value 9.
    one<QSlider>(*atoms[1])->setValue(9);
    EXPECT_EQ(steps->value(0), 9);

    one<QCheckBox>(*atoms[2])->click();
    EXPECT_EQ(shadows->value(0), 1);

    // The combo position is translated to the item's id before it is stored: position 2 is "High",
    // so the parameter ends up with 30.
    one<QComboBox>(*atoms[3])->setCurrentIndex(2);
    EXPECT_EQ(quality->value()->id, 30);

    // The colour field and the colour edit show each other's edits.
    one<LTColorField>(*atoms[4])->setColor(QColor(0, 255, 0));
    EXPECT_EQ(one<QLineEdit>(*atoms[4])->text(), QStringLiteral("#00ff00"));
    EXPECT_EQ(tint->value().g, 1.0f);
    EXPECT_EQ(tint->value().r, 0.0f);
    finishEditing(one<QLineEdit>(*atoms[4]), QStringLiteral("#0000ff"));
    EXPECT_EQ(one<LTColorField>(*atoms[4])->color(), QColor(0, 0, 255));
    EXPECT_EQ(tint->value().b, 1.0f);
    EXPECT_EQ(tint->value().g, 0.0f);

    finishEditing(one<QLineEdit>(*atoms[5]), QStringLiteral("new"));
    EXPECT_EQ(text->value(), QStringLiteral("new"));

    // The answer has to be scripted before the click, because the prompt is opened and answered
    // inside click() and the new value is already in place when it returns.
    prompts.chooseFile(QStringLiteral("/textures/stone.jpg"));
    one<QPushButton>(*atoms[6])->click();
    EXPECT_EQ(file->value(), QStringLiteral("/textures/stone.jpg"));

    // Each atom had a receiver connected during its edits, so a count of zero shows that no undo
    // step was sent, not merely that nobody was listening.
    for (auto &recorder : recorders)
        EXPECT_EQ(recorder->count(), 0);
}

// Every control's write is reported once, unbound as bound; an edit that writes nothing (the
// same float value, a refused value, a locked object) reports nothing.
TEST(ParamAtomUnbound, EveryWriteOfAControlIsReportedOnce)
{
    auto *size = floatGroup(1, 0.0f, 10.0f, 1.5f, true);
    auto *shadows = checkBox(0);
    auto *quality = listParameter();
    auto *tint = colorParameter(Color(1.0f, 1.0f, 1.0f, 1.0f));
    auto *text = stringParameter(QStringLiteral("old"), false);
    std::vector<std::unique_ptr<LTParamAtom>> atoms;
    for (Parameter *parameter : std::vector<Parameter *> {size, shadows, quality, tint, text})
        atoms.push_back(built(parameter));
    std::vector<std::unique_ptr<EditRecorder>> edits;
    for (auto &atom : atoms)
        edits.push_back(std::make_unique<EditRecorder>(atom.get()));

    struct Case
    {
        const char *what;
        int atom;
        std::function<void()> act;
        int reports;
    };
    // The cases run in this order and build on each other. The first stores 4, so "4.000" in the
    // second is the same number and must not be reported. The slider then moves to 250, which is
    // 250 * 10 / 1000 = 2.5, the value checked after the loop.
    const Case cases[] = {
        {"float edit", 0, [&] { finishEditing(one<QLineEdit>(*atoms[0]), QStringLiteral("4")); },
            1},
        {"the same float again", 0,
            [&] { finishEditing(one<QLineEdit>(*atoms[0]), QStringLiteral("4.000")); }, 0},
        {"slider", 0, [&] { one<QSlider>(*atoms[0])->setValue(250); }, 1},
        {"check box", 1, [&] { one<QCheckBox>(*atoms[1])->click(); }, 1},
        {"list", 2, [&] { one<QComboBox>(*atoms[2])->setCurrentIndex(1); }, 1},
        {"colour field", 3, [&] { one<LTColorField>(*atoms[3])->setColor(QColor(0, 255, 0)); }, 1},
        {"text", 4, [&] { finishEditing(one<QLineEdit>(*atoms[4]), QStringLiteral("new")); }, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The difference is compared and not the total, because the first three cases share one
        // atom and its recorder keeps counting across them.
        const int before = edits[c.atom]->count();
        c.act();
        EXPECT_EQ(edits[c.atom]->count() - before, c.reports);
        // last() may not be called on an empty list, so the sender is checked just for the cases
        // that expect a report.
        if (c.reports)
            EXPECT_EQ(edits[c.atom]->atoms.last(), atoms[c.atom].get());
    }
    EXPECT_FLOAT_EQ(size->value(0), 2.5f);
    EXPECT_EQ(text->value(), QStringLiteral("new"));
}

TEST(ParamAtomUnbound, FloatSliderMapsItsRangeOntoAThousandSteps)
{
    auto *parameter = floatGroup(1, 2.0f, 4.0f, 3.0f, true);
    auto atom = built(parameter);
    QSlider *slider = one<QSlider>(*atom);
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->value(), 500); // (3 - 2) * 1000 / (4 - 2)
    slider->setValue(250); // 2 + 250 * (4 - 2) / 1000
    EXPECT_FLOAT_EQ(parameter->value(0), 2.5f);
}

TEST(ParamAtomUnbound, EachSliderOfAGroupSetsOnlyItsOwnElement)
{
    auto *parameter = floatGroup(3, 0.0f, 1.0f, 0.5f, true);
    // The outer elements are given values of their own before the row is built, so that a slider
    // writing to the wrong element, or to all of them, would show. 0.25 and 0.75 of the range 0 to
    // 1 appear as 250 and 750.
    parameter->setValue(0.25f, 0, true);
    parameter->setValue(0.75f, 2, true);
    auto atom = built(parameter);
    const QList<QSlider *> sliders = all<QSlider>(*atom);
    ASSERT_EQ(sliders.size(), 3);
    EXPECT_EQ(sliders.at(0)->value(), 250);
    EXPECT_EQ(sliders.at(2)->value(), 750);

    sliders.at(1)->setValue(100);
    EXPECT_FLOAT_EQ(parameter->value(0), 0.25f);
    EXPECT_FLOAT_EQ(parameter->value(1), 0.1f);
    EXPECT_FLOAT_EQ(parameter->value(2), 0.75f);
}

TEST(ParamAtomUnbound, VisibilityAndTheOffsetNeedANode)
{
    auto atom = built(intGroup(1, 0, 5, 1, true));
    // Offset 3 points at no list that exists here. Without a node no list is looked up, so the
    // call must neither fail nor hide anything.
    atom->setParameterListOffset(3);
    atom->updateVisibilityStatus();
    // isHidden() tells whether a widget was hidden explicitly. isVisible() would be no use in
    // these tests, because the atoms are not shown in a window and it would be false in any case.
    for (QWidget *widget : all<QWidget>(*atom))
        EXPECT_FALSE(widget->isHidden());
}

TEST(ParamAtomUnbound, FileButtonStartsWhereTheLastTextureCameFromAndCancelChangesNothing)
{
    SettingsSandbox settings;
    ScriptedPrompts prompts;
    auto *file = stringParameter(QStringLiteral("old.jpg"), true);
    auto atom = built(file);
    QPushButton *select = one<QPushButton>(*atom);
    ASSERT_TRUE(select);

    // An empty file name is the scripted form of a cancelled dialog.
    prompts.chooseFile(QString());
    select->click();
    ASSERT_EQ(prompts.prompts().size(), 1);
    const OVPrompt first = prompts.prompts().at(0);
    EXPECT_EQ(first.kind, OVPrompt::OpenFile);
    EXPECT_EQ(first.title, QStringLiteral("Open Texture"));
    EXPECT_EQ(first.filter, QStringLiteral("Image File (*.jpg)"));
    // With nothing remembered yet, the prompt opens in the user's documents folder. Cancelling
    // must not write the setting either, otherwise the next prompt would start from an empty path.
    EXPECT_EQ(first.folder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_EQ(file->value(), QStringLiteral("old.jpg"));
    EXPECT_FALSE(QSettings().contains(QStringLiteral("LastSavedTextureLocation")));

    prompts.chooseFile(QStringLiteral("/textures/brick.jpg"));
    select->click();
    EXPECT_EQ(file->value(), QStringLiteral("/textures/brick.jpg"));
    EXPECT_EQ(QSettings().value(QStringLiteral("LastSavedTextureLocation")).toString(),
        QStringLiteral("/textures/brick.jpg"));

    // The third prompt shows where the second choice led. The setting holds the full path of the
    // chosen file, and that path is passed on as the starting place without being cut down to its
    // folder.
    prompts.chooseFile(QString());
    select->click();
    ASSERT_EQ(prompts.prompts().size(), 3);
    EXPECT_EQ(prompts.prompts().at(2).folder, QStringLiteral("/textures/brick.jpg"));
}

// ---------------------------------------------------------------------------------------------
// Key stepping

TEST(ParamAtomKeys, UpAndDownStepTheTextAndLeaveTheParameterUntilEditingFinishes)
{
    auto *steps = intGroup(1, 0, 100, 5, false);
    auto intAtom = built(steps);
    QLineEdit *intEdit = one<QLineEdit>(*intAtom);
    ASSERT_TRUE(intEdit);
    ASSERT_EQ(intEdit->text(), QStringLiteral("5"));
    // Shift makes the step ten times larger: 5 becomes 15 here, and the plain Down key below takes
    // off 1 to reach 14. The new text is selected whole, so typing replaces it.
    QTest::keyClick(intEdit, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(intEdit->text(), QStringLiteral("15"));
    EXPECT_EQ(intEdit->selectedText(), QStringLiteral("15"));
    EXPECT_EQ(steps->value(0), 5);
    QTest::keyClick(intEdit, Qt::Key_Down);
    EXPECT_EQ(intEdit->text(), QStringLiteral("14"));
    EXPECT_EQ(steps->value(0), 5);
    // Return makes QLineEdit emit editingFinished once its validator accepts the text, and that
    // signal is what carries 14 into the parameter. Until then the key steps live in the edit
    // alone.
    QTest::keyClick(intEdit, Qt::Key_Return);
    EXPECT_EQ(steps->value(0), 14);

    auto *size = floatGroup(1, 0.0f, 1.0f, 0.25f, false);
    auto floatAtom = built(size);
    QLineEdit *floatEdit = one<QLineEdit>(*floatAtom);
    ASSERT_TRUE(floatEdit);
    ASSERT_EQ(floatEdit->text(), QStringLiteral("0.250"));
    // The plain step of a float is 0.1, so 0.250 goes to 0.150 and keeps its three decimals.
    QTest::keyClick(floatEdit, Qt::Key_Down);
    EXPECT_EQ(floatEdit->text(), QStringLiteral("0.150"));
    EXPECT_EQ(floatEdit->selectedText(), QStringLiteral("0.150"));
    EXPECT_FLOAT_EQ(size->value(0), 0.25f);
    QTest::keyClick(floatEdit, Qt::Key_Return);
    EXPECT_FLOAT_EQ(size->value(0), 0.15f);
}

// ---------------------------------------------------------------------------------------------
// Bound atoms: undo snapshots, the lock, visibility, the change callback

TEST_F(ParamAtomBound, FloatEditToTheCurrentValueRecordsNothingAndAnIntEditAlwaysRecords)
{
    auto *size = add(floatGroup(1, 0.0f, 10.0f, 1.5f, false));
    auto *steps = add(intGroup(1, 0, 100, 7, false));
    LTParamAtom *sizeAtom = bind(size);
    LTParamAtom *stepsAtom = bind(steps);
    UndoRecorder sizeUndo(sizeAtom);
    UndoRecorder stepsUndo(stepsAtom);

    // Float edits are compared with the stored number and dropped when equal. Int edits have no
    // such check, so typing the same 7 further down still produces an undo step.
    finishEditing(one<QLineEdit>(*sizeAtom), QStringLiteral("1.500"));
    EXPECT_EQ(sizeUndo.count(), 0);
    // The same value typed another way shows in the float format again.
    finishEditing(one<QLineEdit>(*sizeAtom), QStringLiteral("1.5"));
    EXPECT_EQ(sizeUndo.count(), 0);
    EXPECT_EQ(one<QLineEdit>(*sizeAtom)->text(), QStringLiteral("1.500"));
    finishEditing(one<QLineEdit>(*stepsAtom), QStringLiteral("7"));
    ASSERT_EQ(stepsUndo.count(), 1);
    EXPECT_EQ(stepsUndo.atoms.at(0), stepsAtom);
    ASSERT_TRUE(stepsUndo.snapshots.at(0));
}

// The snapshot of an edit is taken only when a receiver records it.
TEST_F(ParamAtomBound, AnEditTakesItsSnapshotOnlyForAReceiver)
{
    auto *steps = add(intGroup(1, 0, 100, 7, false));
    LTParamAtom *atom = bind(steps);
    int snapshots = 0;
    // Taking a snapshot stores the container's state, which runs its store callbacks, so counting
    // those calls counts the snapshots. The counter travels as user data because the plain
    // function behind the callback cannot capture it.
    container()->storeCallbacks().append({[](const VAZevir::IParameterContainer *, QDomElement &,
                                              void *data) { ++*static_cast<int *>(data); },
        &snapshots});
    finishEditing(one<QLineEdit>(*atom), QStringLiteral("20"));
    // The value is written whether or not anybody listens. Just the work of storing the
    // container's state is skipped without a receiver.
    EXPECT_EQ(steps->value(0), 20);
    EXPECT_EQ(snapshots, 0);

    UndoRecorder undo(atom);
    finishEditing(one<QLineEdit>(*atom), QStringLiteral("30"));
    EXPECT_EQ(steps->value(0), 30);
    EXPECT_EQ(snapshots, 1);
    EXPECT_EQ(undo.count(), 1);
}

TEST_F(ParamAtomBound, AnEditHandsOnTheStateFromBeforeIt)
{
    auto *size = add(floatGroup(1, 0.0f, 10.0f, 1.5f, false));
    LTParamAtom *atom = bind(size);
    UndoRecorder undo(atom);

    QLineEdit *edit = one<QLineEdit>(*atom);
    finishEditing(edit, QStringLiteral(":*2"));
    EXPECT_FLOAT_EQ(size->value(0), 3.0f);
    // The container's change callback has refreshed the row.
    EXPECT_EQ(edit->text(), QStringLiteral("3.000"));
    ASSERT_EQ(undo.count(), 1);
    // The recorder keeps ownership of the buffer, and this pointer merely borrows it for the
    // checks and for the load below.
    QBuffer *snapshot = undo.snapshots.at(0).get();
    ASSERT_TRUE(snapshot);
    EXPECT_TRUE(snapshot->data().startsWith("<!DOCTYPE LathmereGraphNode>"));

    // Loading the snapshot is the real proof that it was taken before the write: the parameter
    // goes from 3.0 back to 1.5. A snapshot taken after the write would leave it at 3.0.
    ASSERT_TRUE(LTParamControls::loadParamState(container(), snapshot));
    EXPECT_FLOAT_EQ(size->value(0), 1.5f);
}

TEST_F(ParamAtomBound, ListChoiceSetsTheIdOfTheChosenItem)
{
    auto *quality = add(listParameter());
    LTParamAtom *atom = bind(quality);
    UndoRecorder undo(atom);
    QList<QPair<LTNodes::Node *, int>> dependencies;
    QObject::connect(atom, &LTParamAtom::updateStatusForDependencies,
        [&dependencies](LTNodes::Node *node, int offset) {
            dependencies.append({node, offset});
        });

    one<QComboBox>(*atom)->setCurrentIndex(1);
    EXPECT_EQ(quality->value()->id, 20);
    EXPECT_EQ(undo.count(), 1);
    // The refresh that followed told the other atoms of the node to test their visibility.
    ASSERT_GE(dependencies.size(), 1);
    // The number of signals is left open, so the last one is examined. It must carry the node and
    // the atom's list offset, which is 0 because bind() was called without one.
    EXPECT_EQ(dependencies.last().first, node);
    EXPECT_EQ(dependencies.last().second, 0);
}

TEST_F(ParamAtomBound, LockedObjectPutsEveryControlBackAndRecordsNothing)
{
    auto *size = add(floatGroup(1, 0.0f, 10.0f, 1.5f, true));
    auto *steps = add(intGroup(1, 0, 100, 7, false));
    auto *shadows = add(checkBox(0));
    auto *quality = add(listParameter());
    auto *tint = add(colorParameter(Color(1.0f, 0.0f, 0.0f, 1.0f)));
    auto *text = add(stringParameter(QStringLiteral("old"), false));
    // A braced list is evaluated from left to right, so the indices used below follow the order
    // written here.
    const std::vector<LTParamAtom *> bound
        = {bind(size), bind(steps), bind(shadows), bind(quality), bind(tint), bind(text)};
    // Locked after the atoms were built, which shows that the lock is looked up when it is needed
    // and not remembered from the time of binding.
    setLocked(true);
    std::vector<std::unique_ptr<UndoRecorder>> recorders;
    for (LTParamAtom *atom : bound) {
        EXPECT_TRUE(atom->isLocked());
        recorders.push_back(std::make_unique<UndoRecorder>(atom));
    }

    QLineEdit *sizeEdit = all<QLineEdit>(*bound[0]).value(0);
    // A refused edit must also restore the display. The row goes back to "1.500", so it does not
    // show a 4 that the parameter does not hold.
    finishEditing(sizeEdit, QStringLiteral("4"));
    EXPECT_EQ(sizeEdit->text(), QStringLiteral("1.500"));
    // Position 900 would mean 9.0 on the range 0 to 10, far enough from 1.5 that a write slipping
    // past the lock could not go unnoticed.
    all<QSlider>(*bound[0]).value(0)->setValue(900);
    EXPECT_FLOAT_EQ(size->value(0), 1.5f);

    finishEditing(one<QLineEdit>(*bound[1]), QStringLiteral("8"));
    EXPECT_EQ(one<QLineEdit>(*bound[1])->text(), QStringLiteral("7"));
    EXPECT_EQ(steps->value(0), 7);

    // The click has already switched the box on by the time the atom hears of it, so the atom has
    // to switch it off again as well as leave the parameter alone.
    one<QCheckBox>(*bound[2])->click();
    EXPECT_FALSE(one<QCheckBox>(*bound[2])->isChecked());
    EXPECT_EQ(shadows->value(0), 0);

    one<QComboBox>(*bound[3])->setCurrentIndex(2);
    EXPECT_EQ(one<QComboBox>(*bound[3])->currentIndex(), 0);
    EXPECT_EQ(quality->value()->id, 10);

    // The colour row has two ways in, the field and the text, and each has to return to the stored
    // red on its own.
    one<LTColorField>(*bound[4])->setColor(QColor(0, 0, 255));
    EXPECT_EQ(one<LTColorField>(*bound[4])->color(), QColor(255, 0, 0));
    finishEditing(one<QLineEdit>(*bound[4]), QStringLiteral("#00ff00"));
    EXPECT_EQ(one<QLineEdit>(*bound[4])->text(), QStringLiteral("#ff0000"));
    EXPECT_EQ(tint->value().r, 1.0f);
    EXPECT_EQ(tint->value().b, 0.0f);

    finishEditing(one<QLineEdit>(*bound[5]), QStringLiteral("new"));
    EXPECT_EQ(one<QLineEdit>(*bound[5])->text(), QStringLiteral("old"));
    EXPECT_EQ(text->value(), QStringLiteral("old"));

    for (auto &recorder : recorders)
        EXPECT_EQ(recorder->count(), 0);

    // The same atom takes the same edit once the lock is lifted. This shows that the lock stopped
    // it before, and not a broken connection or a row that stays disabled after a refusal.
    setLocked(false);
    finishEditing(one<QLineEdit>(*bound[5]), QStringLiteral("new"));
    EXPECT_EQ(text->value(), QStringLiteral("new"));
    EXPECT_EQ(recorders[5]->count(), 1);
}

TEST_F(ParamAtomBound, LockedObjectKeepsTheFileAndTheUndoHistoryButRemembersTheFolder)
{
    SettingsSandbox settings;
    ScriptedPrompts prompts;
    auto *file = add(stringParameter(QStringLiteral("old.jpg"), true));
    LTParamAtom *atom = bind(file);
    UndoRecorder undo(atom);
    setLocked(true);

    // The lock does not keep the dialog from opening. The choice is remembered as the next
    // starting place, while the parameter and the undo history stay as they were.
    prompts.chooseFile(QStringLiteral("/textures/brick.jpg"));
    one<QPushButton>(*atom)->click();
    EXPECT_EQ(file->value(), QStringLiteral("old.jpg"));
    EXPECT_EQ(undo.count(), 0);
    EXPECT_EQ(QSettings().value(QStringLiteral("LastSavedTextureLocation")).toString(),
        QStringLiteral("/textures/brick.jpg"));
}

TEST_F(ParamAtomBound, RefusedValuePutsTheControlBackAndRecordsNothing)
{
    auto *quality = add(new RefusingList());
    auto *text = add(new RefusingString());
    LTParamAtom *listAtom = bind(quality);
    LTParamAtom *textAtom = bind(text);
    UndoRecorder listUndo(listAtom);
    UndoRecorder textUndo(textAtom);

    QComboBox *combo = one<QComboBox>(*listAtom);
    // Position 2 would choose id 30. The parameter answers -1, so the combo box has to return to
    // position 0, where the unchanged id 10 sits.
    combo->setCurrentIndex(2);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(quality->value()->id, 10);

    QLineEdit *edit = one<QLineEdit>(*textAtom);
    finishEditing(edit, QStringLiteral("refused"));
    EXPECT_EQ(edit->text(), QStringLiteral("kept"));
    EXPECT_EQ(text->value(), QStringLiteral("kept"));

    EXPECT_EQ(listUndo.count(), 0);
    EXPECT_EQ(textUndo.count(), 0);
}

// A bound atom reports its write after the undo step; refused and locked edits report nothing,
// and a receiver may delete the atom.
TEST_F(ParamAtomBound, WritesAreReportedAfterTheUndoStepAndOnlyWhenWritten)
{
    auto *steps = add(intGroup(1, 0, 100, 7, false));
    auto *refusing = add(new RefusingString());
    LTParamAtom *atom = bind(steps);
    LTParamAtom *refusingAtom = bind(refusing);
    // The undo recorder is declared before the edit recorder that points to it, and so outlives it
    // at the end of the test.
    UndoRecorder undo(atom);
    EditRecorder edits(atom, &undo);
    EditRecorder refusedEdits(refusingAtom);

    finishEditing(one<QLineEdit>(*atom), QStringLiteral("20"));
    ASSERT_EQ(edits.count(), 1);
    // The count is read at the moment of the report. A 1 means that the undo step had already been
    // handed on, and a 0 would mean that the order was reversed.
    EXPECT_EQ(edits.undoStepsBefore.at(0), 1);
    finishEditing(one<QLineEdit>(*refusingAtom), QStringLiteral("refused"));
    EXPECT_EQ(refusedEdits.count(), 0);
    setLocked(true);
    finishEditing(one<QLineEdit>(*atom), QStringLiteral("30"));
    EXPECT_EQ(edits.count(), 1);
    setLocked(false);

    // The receiver deletes the atom; the edit ends without it.
    for (auto &owned : atoms) {
        // The receiver below deletes the atom itself, so the fixture has to give up ownership or
        // TearDown() would delete it a second time. The null entry that stays in the list does no
        // harm.
        if (owned.get() == atom)
            static_cast<void>(owned.release());
    }
    // The connection is direct, so the atom is destroyed before the emitting code goes on.
    // Whatever the atom runs after reporting an edit must therefore not touch its own members,
    // which makes this report the last step of an edit.
    QObject::connect(atom, &LTParamAtom::parameterEdited, [](LTParamAtom *from) { delete from; });
    // A QPointer becomes null when its object is deleted, so it can be tested afterwards, while
    // the raw pointer may no longer be used.
    QPointer<LTParamAtom> watched(atom);
    finishEditing(one<QLineEdit>(*atom), QStringLiteral("40"));
    EXPECT_TRUE(watched.isNull());
    // The value was written before the report went out, so it outlasts the atom. The container
    // owns the parameter, and it is still there to be read.
    EXPECT_EQ(steps->value(0), 40);
}

TEST_F(ParamAtomBound, RowHidesWhileItsListIsSwitchedOff)
{
    auto *steps = add(intGroup(2, 0, 10, 3, true), 1);
    LTParamAtom *atom = bind(steps, 1);
    const QList<QWidget *> rowWidgets = {one<QLabel>(*atom), all<QLineEdit>(*atom).value(0),
        all<QLineEdit>(*atom).value(1), all<QSlider>(*atom).value(0), all<QSlider>(*atom).value(1)};
    for (QWidget *widget : rowWidgets)
        ASSERT_TRUE(widget && !widget->isHidden());

    // A list switch is told to the atoms of the node through their visibility test (the
    // dependency signal of a list row); a change of the atom's own parameter tests it as well.
    container()->setParamListState(1, false, true);
    // Called by hand because no list row takes part in this test to send the dependency signal
    // that would normally lead here.
    atom->updateVisibilityStatus();
    for (QWidget *widget : rowWidgets)
        EXPECT_TRUE(widget->isHidden());
    // A list the atom does not sit in does not matter.
    container()->setParamListState(0, true, true);
    // This change makes the atom test its visibility again. Its own list 1 is still off, so the
    // row must stay hidden even though list 0 has just been set on.
    steps->setValue(4, 0);
    for (QWidget *widget : rowWidgets)
        EXPECT_TRUE(widget->isHidden());

    container()->setParamListState(1, true, true);
    // No explicit visibility call is needed this time: the change of the atom's own parameter
    // brings the row back on its own.
    steps->setValue(5, 0);
    for (QWidget *widget : rowWidgets)
        EXPECT_FALSE(widget->isHidden());
}

TEST_F(ParamAtomBound, FollowsItsOwnParameterOnly)
{
    auto *steps = add(intGroup(1, 0, 100, 7, false));
    // Both parameters come from intGroup() and so have the same name. An atom that recognised its
    // parameter by name and not by identity would also react to this one.
    auto *other = add(intGroup(1, 0, 100, 1, false));
    LTParamAtom *atom = bind(steps);
    QLineEdit *edit = one<QLineEdit>(*atom);
    EXPECT_EQ(edit->text(), QStringLiteral("7"));

    steps->setValue(12, 0);
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
    // The text serves as a marker that no refresh would produce. If the change of the other
    // parameter refreshed this row, it would be replaced by "12".
    edit->setText(QStringLiteral("typed"));
    other->setValue(2, 0);
    EXPECT_EQ(edit->text(), QStringLiteral("typed"));
}

TEST_F(ParamAtomBound, InDestructionUnbindsAndIgnoresEdits)
{
    auto *steps = add(intGroup(1, 0, 100, 7, false));
    LTParamAtom *atom = bind(steps);
    ASSERT_EQ(callbacksOf(container(), atom), 1);
    UndoRecorder undo(atom);

    // From here on the atom is cut off from its node while its widgets still exist. Late signals
    // from those widgets must no longer write to the parameter or ask for a snapshot.
    atom->setInDestruction(true);
    EXPECT_EQ(callbacksOf(container(), atom), 0);
    EXPECT_EQ(atom->node(), nullptr);
    QLineEdit *edit = one<QLineEdit>(*atom);
    finishEditing(edit, QStringLiteral("50"));
    EXPECT_EQ(steps->value(0), 7);
    EXPECT_EQ(undo.count(), 0);
    // The handler ignores even a direct call now. A refresh would have put the stored 7 back in
    // place of the typed 50.
    atom->paramChanged(steps);
    EXPECT_EQ(edit->text(), QStringLiteral("50"));
}

TEST_F(ParamAtomBound, DestructorOfABoundAtomRemovesItsCallback)
{
    auto *steps = add(intGroup(1, 0, 100, 7, false));
    // Built by hand and not with bind(), because the test deletes the atom itself and the
    // fixture's list would delete it again.
    auto *atom = new LTParamAtom(steps, nullptr);
    atom->setOwnsParameter(false);
    atom->setNode(node);
    atom->createUI();
    // Counted while the atom is registered, so one is taken off for its own callback. After the
    // deletion exactly this many must remain, which catches a destructor that removes too few
    // callbacks or somebody else's.
    const int others = container()->paramCallbacks().size() - 1;
    delete atom;
    EXPECT_EQ(callbacksOf(container(), atom), 0);
    EXPECT_EQ(container()->paramCallbacks().size(), others);
    // A later change reaches no deleted atom (the address sanitizer would tell).
    EXPECT_EQ(steps->setValue(8, 0), 1);
}

// ---------------------------------------------------------------------------------------------
// Copies

TEST(ParamAtomCopy, CopyOwnsACloneOfTheParameter)
{
    QWidget parent;
    auto *first = new LTParamAtom(floatGroup(2, 0.0f, 1.0f, 0.5f, false), &parent);
    first->createUI();
    // The value changes after the row was built, so the copy can get 0.75 just from the parameter
    // itself and not from what the first row was created with.
    static_cast<NumGroupParameter<float> *>(*first->parameter())->setValue(0.75f, 1, true);

    // The copy constructor builds the row itself: createUI() is not called on the copy, yet its
    // two edits are found below. It also takes the same parent widget as the original.
    auto *copy = new LTParamAtom(*first);
    EXPECT_EQ(copy->parentWidget(), &parent);
    ASSERT_TRUE(copy->parameter());
    EXPECT_NE(copy->parameter(), first->parameter());
    auto *cloned = static_cast<NumGroupParameter<float> *>(*copy->parameter());
    ASSERT_TRUE(cloned);
    EXPECT_FLOAT_EQ(cloned->value(1), 0.75f);
    EXPECT_EQ(all<QLineEdit>(*copy).size(), 2);
    // The copy edits its own parameter.
    finishEditing(all<QLineEdit>(*copy).value(0), QStringLiteral("0.125"));
    EXPECT_FLOAT_EQ(cloned->value(0), 0.125f);

    // Deleting the copy deletes its clone too. The original is read afterwards to show that
    // neither the copy's edit to 0.125 nor its end reached the first atom's parameter.
    delete copy;
    auto *original = static_cast<NumGroupParameter<float> *>(*first->parameter());
    EXPECT_FLOAT_EQ(original->value(0), 0.5f);
    EXPECT_FLOAT_EQ(original->value(1), 0.75f);
}

TEST(ParamAtomCopy, CopyOverAKindWithoutCloneHoldsNoParameterAndShowsItsLabel)
{
    QImage image(2, 2, QImage::Format_ARGB32);
    std::vector<Parameter *> parameters = {
        new GroupBoxParameter(QStringLiteral("group"), QStringLiteral("Group"), nullptr, 1, true),
        new ImageParameter(QStringLiteral("preview"), QStringLiteral("Preview"), nullptr, &image),
        new ButtonGroupParameter(QStringLiteral("actions"), QStringLiteral("Actions"), nullptr,
            nullptr, nullptr, {}, ButtonGroupParameter::Toggle, 1)};
    for (Parameter *parameter : parameters) {
        SCOPED_TRACE(parameter->text().toStdString());
        const QString text = parameter->text();
        auto first = built(parameter);
        // These kinds yield no clone, so the copy is left without a parameter. It falls back to a
        // label with the text and an empty edit, even for the group box, whose own atom shows a
        // titled box and no label.
        auto copy = std::make_unique<LTParamAtom>(*first);
        EXPECT_EQ(copy->parameter(), nullptr);
        QLabel *label = one<QLabel>(*copy);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), text);
        QLineEdit *edit = one<QLineEdit>(*copy);
        ASSERT_TRUE(edit);
        EXPECT_TRUE(edit->text().isEmpty());

        // With no parameter to compare, read or write, each of these calls has to return quietly.
        // Most have no result to check, so getting through them without a crash is the test.
        copy->paramChanged(first->parameter());
        copy->paramChanged(nullptr);
        copy->applyParamStateToUI();
        copy->updateVisibilityStatus();
        EXPECT_FALSE(copy->isLocked());
        finishEditing(edit, QStringLiteral("x"));
    }
}

TEST_F(ParamAtomBound, CopyOfABoundAtomFollowsTheNodeWithItsOwnClone)
{
    auto *steps = add(intGroup(1, 0, 100, 7, false), 1);
    LTParamAtom *first = bind(steps, 1);
    auto copy = std::make_unique<LTParamAtom>(*first);
    EXPECT_EQ(copy->node(), node);
    // The list offset is not carried over: the original sits in list 1, yet the copy starts at 0
    // and therefore follows the switch of the first list until it is given another offset.
    EXPECT_EQ(copy->parameterListOffset(), 0);
    EXPECT_EQ(callbacksOf(container(), copy.get()), 1);
    EXPECT_EQ(one<QLineEdit>(*copy)->text(), QStringLiteral("7"));
    // The clone is outside the container: changes of the node's parameter are not its own.
    steps->setValue(9, 0);
    EXPECT_EQ(one<QLineEdit>(*copy)->text(), QStringLiteral("7"));

    UndoRecorder undo(copy.get());
    // The edit goes to the clone and leaves the node's own parameter at 9. Because the copy is
    // bound, it still hands on an undo step, just as the original would.
    finishEditing(one<QLineEdit>(*copy), QStringLiteral("3"));
    EXPECT_EQ(static_cast<NumGroupParameter<int> *>(*copy->parameter())->value(0), 3);
    EXPECT_EQ(steps->value(0), 9);
    EXPECT_EQ(undo.count(), 1);

    // The address is kept for comparison with the callbacks' user data after the atom is gone, and
    // it is not dereferenced.
    LTParamAtom *pointer = copy.get();
    copy.reset();
    EXPECT_EQ(callbacksOf(container(), pointer), 0);
}

TEST_F(ParamAtomBound, BoundCopyWithoutParameterSurvivesChangesAndItsEnd)
{
    auto *group = add(
        new GroupBoxParameter(QStringLiteral("group"), QStringLiteral("Group"), nullptr, 1, true));
    auto *steps = add(intGroup(1, 0, 100, 7, false));
    LTParamAtom *first = bind(group);
    // The copy registers with the container although it has no parameter, so the change of steps
    // below reaches it and has to be ignored without touching a null pointer.
    auto copy = std::make_unique<LTParamAtom>(*first);
    EXPECT_EQ(copy->parameter(), nullptr);
    EXPECT_EQ(callbacksOf(container(), copy.get()), 1);
    steps->setValue(8, 0);
    // Visibility depends on the node and the list offset, not on a parameter. Switching off list
    // 0, where the copy sits by default, therefore hides its label as well.
    container()->setParamListState(0, false, true);
    copy->updateVisibilityStatus();
    EXPECT_TRUE(one<QLabel>(*copy)->isHidden());
    LTParamAtom *pointer = copy.get();
    copy.reset();
    EXPECT_EQ(callbacksOf(container(), pointer), 0);
}

} // namespace
