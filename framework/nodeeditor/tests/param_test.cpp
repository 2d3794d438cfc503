// The parameter panel: its pages, rows and headers over a container of every kind, following the
// model, the edits of its controls with their snapshots, the lock and refused values, undo blocks,
// the file button and the settings dialog (both answered by a scripted responder).
#include "ltparam.h"

#include "paramtestcontainer.h"
#include "scriptedprompts.h"

#include "ltfloatvalidator.h"
#include "ltintvalidator.h"
#include "ltnodedescription.h"
#include "lton_nodegraph.h"
#include "materialgenerators.h"
#include "materialoperators.h"
#include "ltparamcontrols.h"
#include "ltu_params.h"
#include "ltui_colorfield.h"
#include "ltui_toolbox.h"

#include <QBoxLayout>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDomElement>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

using ParamTest::EveryKindContainer;

namespace {

// What a panel emitted; the snapshots it handed over are owned here.
struct PanelSignals
{
    // The signal hands over a raw pointer, and wrapping it at once makes this list its only owner.
    // The newest snapshot is at the back, and a test that expects a single step reads front().
    std::vector<std::unique_ptr<QBuffer>> undos;
    int changed = 0;
    QStringList commands;

    // Connects with the panel itself as context object, so the connections end when the panel is
    // destroyed and build() can call this again for the next one. The lambdas keep the address of
    // this struct, so it must stay where it is while the panel can emit. Listening also changes
    // what the panel does: without a receiver of addParamUndo it takes no snapshot at all.
    void listen(LTParam *panel)
    {
        QObject::connect(panel, &LTParam::addParamUndo, panel,
            [this](LTParam *, QBuffer *before) { undos.emplace_back(before); });
        QObject::connect(panel, &LTParam::parameterChanged, panel,
            [this](VAZevir::IParameterContainer *) { ++changed; });
        QObject::connect(panel, &LTParam::addCommandUndo, panel,
            [this](LTParam *, const QString &name) { commands << name; });
    }
    // Tests call this after their own preparing changes, since a change made straight on the
    // container also raises the changed count through the panel's refresh.
    void clear()
    {
        undos.clear();
        changed = 0;
        commands.clear();
    }
};

// Serialises the whole container to text, so two states can be compared with one string
// comparison. The returned buffer belongs to the caller, hence the unique_ptr.
QString stateOf(VAZevir::IParameterContainer *c)
{
    std::unique_ptr<QBuffer> buffer(LTParamControls::storeParamState(c));
    return QString::fromUtf8(buffer->data());
}

class ParamPanel : public ::testing::Test
{
protected:
    // Shows the lists from first up to but not including end; -1 as end means up to the last list.
    // The new panel is constructed before reset() deletes the old one, so on a rebuild both are
    // registered with the container for a moment. The counts in emitted carry over from one build
    // to the next.
    void build(VAZevir::IParameterContainer *c, int first = 0, int end = -1, bool noBar = false)
    {
        panel.reset(new LTParam(c, first, end, noBar));
        emitted.listen(panel.get());
    }
    void build() { build(&container); }

    // Searches the fixture's own container only. Tests over other, a node or a graph have to ask
    // that container themselves, or they would look up a parameter their panel does not show.
    VAZevir::Parameter *param(const char *name)
    {
        return container.getParamByName(QString::fromLatin1(name));
    }
    // Gives null rather than failing when the parameter has no such element or the control is no
    // line edit, because value() yields null out of range and the cast passes null on.
    QLineEdit *edit(const char *name, int element = 0)
    {
        return qobject_cast<QLineEdit *>(panel->controlsOf(param(name)).value(element));
    }
    // Looks at the first editing control alone; a control of another class than T gives null.
    template<typename T>
    T *control(const char *name)
    {
        return qobject_cast<T *>(panel->controlsOf(param(name)).value(0));
    }
    // Types text into a line edit and finishes editing with Return.
    static void type(QLineEdit *lineEdit, const QString &text)
    {
        // setText() bypasses the validator, but QLineEdit reports Return only for text its
        // validator accepts. Relative entries such as ":*2" therefore depend on the validator
        // letting them through.
        lineEdit->setText(text);
        QTest::keyClick(lineEdit, Qt::Key_Return);
    }

    EveryKindContainer container;
    // A container a case fills itself; it outlives the panel.
    VAZevir::ParameterContainer other {QStringLiteral("other"), QString()};
    PanelSignals emitted;
    // Declared last so that it is destroyed first: the panel's destructor unregisters from its
    // container, which must still exist then, as must the receiver of its signals.
    std::unique_ptr<LTParam> panel;
};

// ---------------------------------------------------------------------------------------------
// Building

TEST_F(ParamPanel, NumberRowsCarryPropertyWidthAndValidatorOfTheirGroup)
{
    build();
    struct Case
    {
        const char *name;
        int elements;
        const char *property;
        double bottom;
        double top;
    };
    // The bounds are kept as doubles for both kinds of row and cast to int where an int validator
    // is compared. The element count is the number of line edits expected for the parameter.
    const Case cases[] = {{"width", 1, "Double", 0, 10}, {"position", 3, "Double", -100, 100},
        {"quad", 4, "Double", 0, 1}, {"count", 1, "Int", 0, 100}, {"steps", 1, "Int", 0, 10}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QWidget *> controls = panel->controlsOf(param(c.name));
        // "steps" has a slider as well, yet one control is expected for it: sliders are reached
        // through slidersOf() and are not counted here.
        ASSERT_EQ(controls.size(), c.elements);
        for (QWidget *widget : controls) {
            auto *lineEdit = qobject_cast<QLineEdit *>(widget);
            ASSERT_NE(lineEdit, nullptr);
            EXPECT_EQ(lineEdit->property(c.property).toInt(), 1);
            EXPECT_EQ(lineEdit->maximumWidth(), 80);
            if (QByteArray(c.property) == "Int") {
                const auto *v = qobject_cast<const LTIntValidator *>(lineEdit->validator());
                ASSERT_NE(v, nullptr);
                EXPECT_EQ(v->bottom(), int(c.bottom));
                EXPECT_EQ(v->top(), int(c.top));
            } else {
                const auto *v = qobject_cast<const LTFloatValidator *>(lineEdit->validator());
                ASSERT_NE(v, nullptr);
                EXPECT_EQ(v->bottom(), c.bottom);
                EXPECT_EQ(v->top(), c.top);
                EXPECT_EQ(v->decimals(), 3);
            }
            // The border colour belongs to groups of exactly three elements in this table; "quad"
            // with four has none, nor have the single values.
            EXPECT_EQ(lineEdit->property("custom_border_color").isValid(), c.elements == 3);
        }
    }
    // Element 1 of the group starts at -1 and is shown with the three decimals of the validator,
    // while an int is shown without any.
    EXPECT_EQ(edit("position", 1)->text(), QStringLiteral("-1.000"));
    EXPECT_EQ(edit("count")->text(), QStringLiteral("7"));
}

TEST_F(ParamPanel, LabelToolTipsGiveRangeAndDefault)
{
    build();
    // The default in the tip is the group's, not the element's current value: element 1 of
    // "position" holds -1 while the tip says 0.
    EXPECT_EQ(panel->labelOf(param("position"))->toolTip(),
        QStringLiteral("position   Min: -100  Max: 100  Default: 0"));
    EXPECT_EQ(panel->labelOf(param("count"))->toolTip(),
        QStringLiteral("count   Min: 0  Max: 100  Default: 7"));
    // A list parameter gives the span of its item ids, here 10 to 30, and no default. A string
    // gives nothing but its name.
    EXPECT_EQ(panel->labelOf(param("mode"))->toolTip(), QStringLiteral("mode   Range: 10 to 30"));
    EXPECT_EQ(panel->labelOf(param("label"))->toolTip(), QStringLiteral("label"));
    // The label itself shows the parameter's display text, whereas the tool tip begins with its
    // name.
    EXPECT_EQ(panel->labelOf(param("width"))->text(), QStringLiteral("Width"));
}

TEST_F(ParamPanel, ImageHasNoRowAndButtonGroupAnEmptyEdit)
{
    build();
    // Null and an empty list are the regular answers for a parameter without a row, so callers of
    // both accessors have to expect them.
    EXPECT_EQ(panel->labelOf(param("picture")), nullptr);
    EXPECT_TRUE(panel->controlsOf(param("picture")).isEmpty());
    QLabel *buttons = panel->labelOf(param("buttons"));
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->text(), QStringLiteral("Buttons"));
    // Its line edit is connected to nothing, so it is not among the editing controls.
    EXPECT_TRUE(panel->controlsOf(param("buttons")).isEmpty());
}

// Page 0 holds the size rows, page 1 ("Counts", folded by default) the rest of list 0, page 2
// the inactive list 1.
TEST_F(ParamPanel, PagesPerGroupBoxFoldedByDefaultAndHiddenWhileTheirListIsOff)
{
    build();
    LTToolBox *box = panel->toolBox();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), 3);
    EXPECT_TRUE(box->isExpanded(0));
    EXPECT_FALSE(box->isExpanded(1));
    // Folding and hiding are separate states: the page of the inactive list counts as expanded
    // although it is hidden, so it appears open once its list is switched on.
    EXPECT_TRUE(box->isExpanded(2));
    // The line edits are direct children of their page widget, which is what lets indexOf() tell
    // the page from a control's parent.
    EXPECT_EQ(box->indexOf(edit("width")->parentWidget()), 0);
    EXPECT_EQ(box->indexOf(edit("count")->parentWidget()), 1);
    EXPECT_EQ(box->indexOf(edit("gain")->parentWidget()), 2);

    EXPECT_TRUE(box->isVisible(0));
    EXPECT_FALSE(box->isVisible(2));
    // The page follows the list's state through the container's callback, with no rebuild of the
    // panel in between.
    container.setParamListState(1, true, true);
    EXPECT_TRUE(box->isVisible(2));
    container.setParamListState(1, false, true);
    EXPECT_FALSE(box->isVisible(2));
}

// The first page opens whatever its group box says; a later page follows its own group box.
TEST_F(ParamPanel, FirstPageAlwaysStartsExpanded)
{
    VAZevir::ParameterContainer &folded = other;
    folded.paramLists().append(VAZevir::ParameterList(QStringLiteral("Only"), true));
    // The reference points into the container's list of lists, so no further list may be appended
    // while it is in use.
    QList<VAZevir::Parameter *> &list = folded.paramLists().last().parameters;
    list << new VAZevir::GroupBoxParameter(
        QStringLiteral("a"), QStringLiteral("A"), &folded, 1, true);
    list << new VAZevir::NumGroupParameter<int>(
        QStringLiteral("x"), QStringLiteral("X"), &folded, nullptr, 1, 0, 9, 1, false, 1);
    // Both group boxes are created with the same last argument, so the different state of the two
    // pages can only come from their position. This second box has no rows after it and still gets
    // a page.
    list << new VAZevir::GroupBoxParameter(
        QStringLiteral("b"), QStringLiteral("B"), &folded, 1, true);
    build(&folded);
    ASSERT_EQ(panel->toolBox()->count(), 2);
    EXPECT_TRUE(panel->toolBox()->isExpanded(0));
    EXPECT_FALSE(panel->toolBox()->isExpanded(1));
}

TEST_F(ParamPanel, RowsWithoutGroupBoxShareOnePageNamedAfterTheFirstList)
{
    VAZevir::ParameterContainer &plain = other;
    for (const char *listName : {"Options", "More"}) {
        // Each list gets one number named after it, "xOptions" and "xMore", as parameters are
        // looked up by name across the container's lists.
        plain.paramLists().append(VAZevir::ParameterList(QString::fromLatin1(listName), true));
        plain.paramLists().last().parameters << new VAZevir::NumGroupParameter<int>(
            QStringLiteral("x") + QString::fromLatin1(listName), QStringLiteral("X"), &plain,
            nullptr, 1, 0, 9, 1, false, 1);
    }
    build(&plain);
    ASSERT_EQ(panel->toolBox()->count(), 1);
    // Both rows sit on the one page: a new list alone does not start a new page, only a group box
    // does.
    EXPECT_EQ(panel->toolBox()->widget(0)->findChildren<QLineEdit *>().size(), 2);
    EXPECT_TRUE(panel->toolBox()->isExpanded(0));
    // The header is the first list's name, read as a header text.
    const QList<LTToolBoxButton *> captions = panel->toolBox()->findChildren<LTToolBoxButton *>();
    ASSERT_EQ(captions.size(), 1);
    EXPECT_EQ(captions.first()->text(), QStringLiteral("Options"));
}

TEST_F(ParamPanel, ListRangeShowsOnlyItsLists)
{
    VAZevir::ParameterContainer &numbered = other;
    ParamTest::fillNumberedLists(&numbered, 11);
    // The end is exclusive, so 9 to 10 is list 9 alone. The neighbours value8 and value10 are
    // checked below to catch a range that is off by one at either side.
    build(&numbered, 9, 10);
    ASSERT_EQ(panel->toolBox()->count(), 1);
    // The panel takes its name from the first list it shows, not from the first list of the
    // container.
    EXPECT_EQ(panel->name(), QStringLiteral("List 9"));
    EXPECT_EQ(panel->controlsOf(numbered.getParamByName(QStringLiteral("value9"))).size(), 1);
    EXPECT_TRUE(panel->controlsOf(numbered.getParamByName(QStringLiteral("value8"))).isEmpty());
    EXPECT_TRUE(panel->controlsOf(numbered.getParamByName(QStringLiteral("value10"))).isEmpty());

    build(&numbered, 0, -1);
    EXPECT_EQ(panel->toolBox()->count(), 11);
    // A range beyond the container's lists shows what there is.
    build(&numbered, 9, 40);
    // Of the lists 0 to 10 only 9 and 10 lie in the range 9 to 40, which leaves two pages.
    EXPECT_EQ(panel->toolBox()->count(), 2);
}

TEST_F(ParamPanel, NodeGraphContainerGivesAnEmptyPanel)
{
    LTOVNodes::OVNodeGraph graph(nullptr, nullptr);
    build(graph.paramContainer());
    EXPECT_EQ(panel->toolBox(), nullptr);
    EXPECT_EQ(panel->descriptionArea(), nullptr);
    EXPECT_TRUE(panel->findChildren<QWidget *>().isEmpty());
    // The panel still has a layout, only an empty one, so code that adds to or walks the layout
    // needs no special case for this container.
    ASSERT_NE(panel->layout(), nullptr);
    EXPECT_EQ(panel->layout()->count(), 0);
    // The graph is a local and goes at the end of this body, before the fixture's members. The
    // panel has to be destroyed first, while the container it unregisters from is still there.
    panel.reset();
}

TEST_F(ParamPanel, SettingsBarUnlessAskedWithout)
{
    build(&container, 0, -1, false);
    QToolButton *settings = nullptr;
    // The settings button is told from other tool buttons by its tool tip, so changing that text
    // makes this search come back empty.
    for (QToolButton *button : panel->findChildren<QToolButton *>()) {
        if (button->toolTip() == QStringLiteral("Edit Parameter Settings"))
            settings = button;
    }
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->iconSize(), QSize(20, 20));
    // Tool box, settings bar, help area.
    ASSERT_EQ(panel->layout()->count(), 3);
    EXPECT_EQ(panel->layout()->itemAt(0)->widget(), panel->toolBox());
    EXPECT_EQ(panel->layout()->itemAt(2)->widget(), panel->descriptionArea());

    ScriptedPrompts prompts;
    // The answer must be queued before the click, because the dialog is opened and answered while
    // click() runs.
    prompts.finishDialog(QDialog::Accepted);
    settings->click();
    ASSERT_EQ(prompts.prompts().size(), 1);
    EXPECT_EQ(prompts.prompts().first().kind, OVPrompt::Dialog);
    // The dialog itself is gone once it was answered; its title and parent tell which it was.
    EXPECT_EQ(prompts.prompts().first().title, QStringLiteral("Parameter Dialog"));
    EXPECT_EQ(prompts.prompts().first().parent, panel.get());

    build(&container, 0, -1, true);
    // Without the settings bar only the tool box and the help area remain in the layout.
    EXPECT_EQ(panel->layout()->count(), 2);
}

// ---------------------------------------------------------------------------------------------
// Headers

TEST_F(ParamPanel, TheNoiseNodesHeadersShowItsScaleAndFractalValues)
{
    // The noise node's group boxes name its float groups: scaleGlobal 1, scale 10, 10, 10;
    // octaves 3, increment 0.5, lacunarity 2 (general format, six significant digits).
    LTOVNodes::NodeNoise noise(1);
    build(noise.paramContainer());
    // text() of a group box is the raw header with its variables in braces. Reading it from the
    // node keeps the test on the node's real header instead of a copy of it.
    const auto header = [&noise](const char *name) {
        return noise.paramContainer()->getParamByName(QLatin1String(name))->text();
    };
    EXPECT_EQ(panel->computeGroupBoxHeader(header("scaleBox")), QStringLiteral("Scale (1 : 10, 10, 10)"));
    EXPECT_EQ(panel->computeGroupBoxHeader(header("fractalBox")), QStringLiteral("Fractal (3, 0.5, 2)"));
    // The last argument is the element, so 1 is the second of the three scales; a result of 0 or
    // more means the value was taken. The header is then computed anew from the current values.
    EXPECT_GE(noise.paramContainer()->setFloatParam(QStringLiteral("scale"), 2.5f, 1), 0);
    EXPECT_EQ(panel->computeGroupBoxHeader(header("scaleBox")), QStringLiteral("Scale (1 : 10, 2.5, 10)"));
    // The node is a local and would otherwise die before the panel that shows its container.
    panel.reset();
}

TEST_F(ParamPanel, TheStretchNodesHeadersShowItsScalesAndOffsets)
{
    // Spatial: globalScale, then xyzScale i and xyzOffset i per axis; UV likewise.
    LTOVNodes::NodeStretch stretch(1);
    build(stretch.paramContainer());
    VAZevir::IParameterContainer *params = stretch.paramContainer();
    const auto header = [params](const char *name) {
        return params->getParamByName(QLatin1String(name))->text();
    };
    // The "x" and "+" around the numbers are plain header text; only the parts in braces are
    // replaced. A fresh node has scales of 1 and offsets of 0.
    EXPECT_EQ(panel->computeGroupBoxHeader(header("xyzBox")),
        QStringLiteral("Spatial (1x : 1x+0, 1x+0, 1x+0)"));
    EXPECT_EQ(panel->computeGroupBoxHeader(header("uvBox")), QStringLiteral("UV (1x : 1x+0, 1x+0)"));
    EXPECT_GE(params->setFloatParam(QStringLiteral("globalScale"), -2.5f, 0), 0);
    // Element 2 is the third axis, so of the three pairs only the last one may change, from 1x+0
    // to 1x+0.125.
    EXPECT_GE(params->setFloatParam(QStringLiteral("xyzOffset"), 0.125f, 2), 0);
    EXPECT_GE(params->setFloatParam(QStringLiteral("uvScale"), 3.0f, 1), 0);
    EXPECT_EQ(panel->computeGroupBoxHeader(header("xyzBox")),
        QStringLiteral("Spatial (-2.5x : 1x+0, 1x+0, 1x+0.125)"));
    EXPECT_EQ(panel->computeGroupBoxHeader(header("uvBox")), QStringLiteral("UV (1x : 1x+0, 3x+0)"));
    // As with any container owned by a local, the panel is released before the node goes.
    panel.reset();
}

TEST_F(ParamPanel, HeaderVariablesReadFloatGroupsOfListZero)
{
    build();
    struct Case
    {
        const char *header;
        const char *shown;
    };
    // Each variable is a name and an element index parted by a colon. What cannot be resolved
    // becomes empty text and the rest of the header stays, spaces included, so "At {position:3}
    // end" keeps two spaces in the middle.
    const Case cases[] = {
        {"Size {width:0} m", "Size 2.5 m"},
        {"{position:1}/{position:0}", "-1/0"},
        {"At {position:3} end", "At  end"}, // outside the group: empty
        {"At {position:-1} end", "At  end"},
        {"{count:0}", ""}, // an int group is no variable
        {"{gain:0}", ""}, // list 1 is not searched
        {"{nosuch:0} x", " x"},
        {"open {width", "open width"}, // no colon, no brace: nothing dropped
        {"{width}", ""}, // no colon: empty name
        {"{width:} m", "2.5 m"}, // empty index reads 0
        {"no variables", "no variables"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(panel->computeGroupBoxHeader(QString::fromLatin1(c.header)),
            QString::fromLatin1(c.shown))
            << c.header;
    }
    const QList<LTToolBoxButton *> captions = panel->toolBox()->findChildren<LTToolBoxButton *>();
    ASSERT_FALSE(captions.isEmpty());
    // The caption on the page went through the same replacement when the panel was built; the
    // cases above only call the function directly.
    EXPECT_EQ(captions.first()->text(), QStringLiteral("Size 2.5 m"));
}

TEST_F(ParamPanel, HeaderFollowsATypedValue)
{
    build();
    // The relative entry doubles the stored 2.5 to 5, which is within the range of 0 to 10 and so
    // is accepted. The caption uses the short number form, without the edit's three decimals.
    type(edit("width"), QStringLiteral(":*2"));
    EXPECT_EQ(panel->toolBox()->findChildren<LTToolBoxButton *>().first()->text(),
        QStringLiteral("Size 5 m"));
    // And a change from elsewhere.
    container.setFloatParam(QStringLiteral("width"), 0.25f);
    EXPECT_EQ(panel->toolBox()->findChildren<LTToolBoxButton *>().first()->text(),
        QStringLiteral("Size 0.25 m"));
}

// ---------------------------------------------------------------------------------------------
// Following the model

TEST_F(ParamPanel, ChangesFromElsewhereReachTheControls)
{
    build();
    emitted.clear();
    container.setIntParam(QStringLiteral("count"), 33);
    // A list parameter is set by the id of an item, not by its row: id 10 is the item shown as
    // "Low".
    container.setListParam(QStringLiteral("mode"), 10);
    container.setStringParam(QStringLiteral("label"), QStringLiteral("other"));
    EXPECT_EQ(edit("count")->text(), QStringLiteral("33"));
    EXPECT_EQ(control<QComboBox>("mode")->currentText(), QStringLiteral("Low"));
    EXPECT_EQ(edit("label")->text(), QStringLiteral("other"));
    EXPECT_EQ(emitted.changed, 3); // one refresh each
    // Undo steps come from edits in the panel alone. A change made on the container refreshes the
    // controls but must not record a step, or whoever made the change would get a second one.
    EXPECT_TRUE(emitted.undos.empty());

    // The display flags act on the whole row, label and edit alike, and take effect at once in the
    // panel that is already built.
    param("count")->setDisplayFlags(0);
    EXPECT_FALSE(edit("count")->isEnabled());
    EXPECT_FALSE(panel->labelOf(param("count"))->isEnabled());
    param("count")->setDisplayFlags(1);
    EXPECT_TRUE(edit("count")->isEnabled());
}

TEST_F(ParamPanel, InDestructionIgnoresChangesAndEdits)
{
    build();
    // The flag cuts both directions: the container's 33 does not reach the edit, which keeps 7,
    // and the typed 9 does not reach the container, which keeps 33.
    panel->setInDestruction(true);
    emitted.clear();
    container.setIntParam(QStringLiteral("count"), 33);
    EXPECT_EQ(edit("count")->text(), QStringLiteral("7"));
    type(edit("count"), QStringLiteral("9"));
    EXPECT_EQ(container.getIntParam(QStringLiteral("count")), 33);
    EXPECT_EQ(emitted.changed, 0);
    EXPECT_TRUE(emitted.undos.empty());
}

TEST_F(ParamPanel, DestructorLetsGoOfTheContainer)
{
    // The count is taken before building because the test cares about the panel's own entry only,
    // whatever else is registered.
    const int callbacksBefore = container.paramCallbacks().size();
    build();
    EXPECT_EQ(container.paramCallbacks().size(), callbacksBefore + 1);
    EXPECT_EQ(container.undoBlockCallback().userData, panel.get());
    panel.reset();
    EXPECT_EQ(container.paramCallbacks().size(), callbacksBefore);
    // A container has a single undo block callback and its userData is the panel. If the
    // destructor left it set, the undoBlockBegin() below would call into a deleted object.
    EXPECT_EQ(container.undoBlockCallback().userData, nullptr);
    // No panel hears of these any more.
    container.setIntParam(QStringLiteral("count"), 1);
    container.undoBlockBegin(QStringLiteral("Move"), -1);
    container.undoBlockEnd(true);
}

// The panel built last gets the undo blocks; destroying an earlier one leaves them with it.
TEST_F(ParamPanel, LastPanelKeepsTheUndoBlocks)
{
    build();
    // The second panel takes over the container's one undo block callback. When the first is
    // destroyed afterwards, its destructor has to see that userData is no longer itself and leave
    // the callback alone.
    LTParam second(&container, 0, -1, true);
    PanelSignals secondEmitted;
    secondEmitted.listen(&second);
    panel.reset();
    EXPECT_EQ(container.undoBlockCallback().userData, &second);
    // The number 4 makes this a numbered block, which is reported as a command with its name and
    // not as a snapshot.
    container.undoBlockBegin(QStringLiteral("Scale"), 4);
    container.undoBlockEnd(true);
    EXPECT_EQ(secondEmitted.commands, QStringList({QStringLiteral("Scale")}));
}

TEST_F(ParamPanel, ReferencePanelLeavesTheContainerAlone)
{
    const int callbacksBefore = container.paramCallbacks().size();
    build();
    panel->setIsReference(true);
    // The address is kept to name the callback entry after the panel is gone.
    LTParam *raw = panel.get();
    panel.reset();
    EXPECT_EQ(container.paramCallbacks().size(), callbacksBefore + 1);
    // The owner of a reference panel removes what it left; here the test does it.
    container.removeFromParamCallbacks(raw);
    // Otherwise the container would go on holding the address of the deleted panel as its receiver
    // of undo blocks.
    container.setUndoBlockCallback(nullptr);
}

TEST_F(ParamPanel, HelpOfTheParameterUnderTheMouse)
{
    // Both help items are set before build(), as the panel puts the container's help into its
    // description area while it is built.
    container.helpItem() = VAZevir::HelpItem(QStringLiteral("Container"), QStringLiteral("all"));
    param("count")->setHelpItem(
        VAZevir::HelpItem(QStringLiteral("Count"), QStringLiteral("how many")));
    build();
    panel->resize(400, 800);
    panel->show();
    // The parameter is found by the position of the mouse, so the controls need real geometry,
    // which they get only in a window that is shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    auto *text = panel->descriptionArea()->findChild<QTextEdit *>();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("Container")));

    // "count" lies on the page that starts folded. It must be opened, and the pending events
    // processed, before the edit is visible and has its final place.
    panel->toolBox()->setExpanded(1, true);
    QWidget *countEdit = edit("count");
    QCoreApplication::processEvents();
    ASSERT_TRUE(countEdit->isVisible());
    const QPoint inside = countEdit->mapToGlobal(countEdit->rect().center());
    // A help event carries the position twice, relative to the receiver and on the screen; both
    // have to name the same point. Sending it directly avoids waiting for the tool tip delay.
    QHelpEvent overCount(QEvent::ToolTip, panel->mapFromGlobal(inside), inside);
    QCoreApplication::sendEvent(panel.get(), &overCount);
    EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("how many")));
    // Qt creates events as accepted, so this shows that the panel explicitly ignores the event
    // after it has updated the help text.
    EXPECT_FALSE(overCount.isAccepted());

    // A parameter without help body shows the container's help.
    QWidget *widthEdit = edit("width");
    const QPoint overWidthPoint = widthEdit->mapToGlobal(widthEdit->rect().center());
    QHelpEvent overWidth(QEvent::ToolTip, panel->mapFromGlobal(overWidthPoint), overWidthPoint);
    QCoreApplication::sendEvent(panel.get(), &overWidth);
    EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("all")));
    panel->hide();
}

// Panels over parts of one container: each shows the help of its first list when that list has
// one, else the container's; so does the hover over a control whose parameter has no help body.
TEST_F(ParamPanel, APanelDescribesItsFirstListOrElseItsContainer)
{
    VAZevir::ParameterContainer &parts = other;
    ParamTest::fillNumberedLists(&parts, 3);
    parts.helpItem() = VAZevir::HelpItem(QStringLiteral("Whole"), QStringLiteral("all lists"));
    // Only the list at index 1 gets a help of its own, so the cases can tell a panel that begins
    // with it from one that merely contains it or leaves it out.
    parts.paramLists()[1].help
        = VAZevir::HelpItem(QStringLiteral("Second"), QStringLiteral("the second list"));
    parts.getParamByName(QStringLiteral("value2"))
        ->setHelpItem(VAZevir::HelpItem(QStringLiteral("Two"), QStringLiteral("second value")));
    struct Case
    {
        int first;
        int end;
        const char *title;
        const char *body;
    };
    // The range 0 to -1 contains list 1 but begins with list 0, which has no help, so the
    // container's help is expected there.
    const Case cases[] = {
        {0, 1, "Whole", "all lists"},
        {1, 3, "Second", "the second list"},
        // A list with a help of its own does not describe a panel it does not begin.
        {2, 3, "Whole", "all lists"},
        {0, -1, "Whole", "all lists"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first);
        build(&parts, c.first, c.end);
        EXPECT_EQ(panel->panelHelp().title(), QString::fromLatin1(c.title));
        EXPECT_EQ(panel->panelHelp().body(), QString::fromLatin1(c.body));
        auto *text = panel->descriptionArea()->findChild<QTextEdit *>();
        ASSERT_NE(text, nullptr);
        // The whole text is compared, title and body on a line each, so remains of the previous
        // panel's help would show up.
        EXPECT_EQ(text->toPlainText(),
            QStringLiteral("%1\n%2").arg(QLatin1String(c.title), QLatin1String(c.body)));
    }

    // The panel beginning with the second list, hovered over a parameter with help and then over
    // one without.
    build(&parts, 1, 3);
    panel->resize(400, 800);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    auto *text = panel->descriptionArea()->findChild<QTextEdit *>();
    ASSERT_NE(text, nullptr);
    // Folded pages hide their controls, and the hover below requires a visible one.
    for (int page = 0; page < panel->toolBox()->count(); ++page)
        panel->toolBox()->setExpanded(page, true);
    QCoreApplication::processEvents();
    // Captures by reference and so works on whichever panel is current. A failing ASSERT leaves
    // only this lambda, not the test around it.
    const auto hover = [&](const char *name) {
        QWidget *control = panel->controlsOf(parts.getParamByName(QLatin1String(name))).value(0);
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->isVisible());
        const QPoint inside = control->mapToGlobal(control->rect().center());
        QHelpEvent event(QEvent::ToolTip, panel->mapFromGlobal(inside), inside);
        QCoreApplication::sendEvent(panel.get(), &event);
    };
    hover("value2");
    EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("second value")));
    // "value1" has no help, so the text must change from that of "value2" back to the panel's
    // help. That is the second list's here, and the check after it makes sure the container's help
    // was not used instead.
    hover("value1");
    EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("the second list")));
    EXPECT_FALSE(text->toPlainText().contains(QStringLiteral("all lists")));
    panel->hide();

    // Without a container there is nothing to describe.
    build(nullptr);
    EXPECT_TRUE(panel->panelHelp().title().isEmpty());
    EXPECT_TRUE(panel->panelHelp().body().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Edits

TEST_F(ParamPanel, RelativeFloatEditStoresShowsAndRecordsOnce)
{
    build();
    // Starting from 1.5 rather than the initial 2.5 shows that the factor is applied to the
    // current value: 1.5 * 2 gives 3.
    container.setFloatParam(QStringLiteral("width"), 1.5f);
    ASSERT_EQ(edit("width")->text(), QStringLiteral("1.500"));
    const QString before = stateOf(&container);
    emitted.clear();

    type(edit("width"), QStringLiteral(":*2"));
    EXPECT_FLOAT_EQ(container.getFloatParam(QStringLiteral("width")), 3.0f);
    EXPECT_EQ(edit("width")->text(), QStringLiteral("3.000"));
    ASSERT_EQ(emitted.undos.size(), 1u);
    // The snapshot equals the state from before the edit, so it must be taken before the new value
    // is written; taken later it would hold 3 and undoing would change nothing.
    EXPECT_EQ(QString::fromUtf8(emitted.undos.front()->data()), before);
    // Once from the refresh that the change callback runs, once for the edit itself.
    EXPECT_EQ(emitted.changed, 2);

    // Typing the value it holds records nothing.
    emitted.clear();
    // "3" is the same number as the stored 3.0, so the float edit stops before recording. The text
    // is still brought back to its three decimals.
    type(edit("width"), QStringLiteral("3"));
    EXPECT_TRUE(emitted.undos.empty());
    EXPECT_EQ(emitted.changed, 0);
    EXPECT_EQ(edit("width")->text(), QStringLiteral("3.000"));
}

// The snapshot of an edit is taken only for a receiver of addParamUndo.
TEST_F(ParamPanel, AnEditTakesItsSnapshotOnlyForAReceiver)
{
    int snapshots = 0;
    // The container runs its store callbacks whenever its state is written out, so the counter
    // tells how many snapshots were really made, even those nobody received.
    container.storeCallbacks().append({[](const VAZevir::IParameterContainer *, QDomElement &,
                                           void *data) { ++*static_cast<int *>(data); },
        &snapshots});
    // Nothing is connected to this panel yet, unlike one made with build(), which would be
    // listened to from the start.
    LTParam quiet(&container, 0, -1, true);
    auto *count = qobject_cast<QLineEdit *>(quiet.controlsOf(param("count")).value(0));
    ASSERT_NE(count, nullptr);
    type(count, QStringLiteral("20"));
    EXPECT_EQ(container.getIntParam(QStringLiteral("count")), 20);
    EXPECT_EQ(snapshots, 0);

    PanelSignals heard;
    // Connecting later is enough: the panel looks for a receiver at each edit, not once when it is
    // built.
    heard.listen(&quiet);
    type(count, QStringLiteral("30"));
    EXPECT_EQ(container.getIntParam(QStringLiteral("count")), 30);
    EXPECT_EQ(snapshots, 1);
    EXPECT_EQ(heard.undos.size(), 1u);
}

// An int edit records a step even when the value stays.
TEST_F(ParamPanel, IntEditRecordsEvenAnUnchangedValue)
{
    build();
    // The stored 7 plus 5 gives 12. Typing 12 again leaves the value alone but adds a second step,
    // where the float edit would add none.
    type(edit("count"), QStringLiteral(":+5"));
    EXPECT_EQ(container.getIntParam(QStringLiteral("count")), 12);
    EXPECT_EQ(emitted.undos.size(), 1u);
    type(edit("count"), QStringLiteral("12"));
    EXPECT_EQ(emitted.undos.size(), 2u);
}

TEST_F(ParamPanel, KeySteppingChangesTheTextOnlyUntilReturn)
{
    build();
    QLineEdit *count = edit("count");
    // The step is taken from the text, 7 to 8, and the result is selected so that typing on
    // replaces it. The container is untouched until Return.
    QTest::keyClick(count, Qt::Key_Up);
    EXPECT_EQ(count->text(), QStringLiteral("8"));
    EXPECT_EQ(count->selectedText(), QStringLiteral("8"));
    EXPECT_EQ(container.getIntParam(QStringLiteral("count")), 7);
    // Put back to 7 so that the next step starts from a known text; with Shift the step is 10,
    // hence 17 and not 18.
    count->setText(QStringLiteral("7"));
    QTest::keyClick(count, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(count->text(), QStringLiteral("17"));
    EXPECT_EQ(count->selectedText(), QStringLiteral("17"));
    EXPECT_EQ(container.getIntParam(QStringLiteral("count")), 7);
    EXPECT_TRUE(emitted.undos.empty());
    QTest::keyClick(count, Qt::Key_Return);
    EXPECT_EQ(container.getIntParam(QStringLiteral("count")), 17);
    // However many keys were pressed before, the edit ends as a single undo step at Return.
    EXPECT_EQ(emitted.undos.size(), 1u);

    QLineEdit *width = edit("width");
    QTest::keyClick(width, Qt::Key_Down);
    // A float row steps by 0.1, from 2.500 to 2.400. Without Return the container keeps 2.5.
    EXPECT_EQ(width->text(), QStringLiteral("2.400"));
    EXPECT_FLOAT_EQ(container.getFloatParam(QStringLiteral("width")), 2.5f);
}

TEST_F(ParamPanel, SliderOnMinusOneToOne)
{
    build();
    QSlider *slider = panel->slidersOf(param("strength")).value(0);
    ASSERT_NE(slider, nullptr);
    // The float slider maps the range onto positions 0 to 1000, so 0 on -1 to 1 stands at 500.
    // Position 250 gives -1 + 0.25 * 2 = -0.5.
    EXPECT_EQ(slider->value(), 500);
    slider->setValue(250);
    EXPECT_FLOAT_EQ(container.getFloatParam(QStringLiteral("strength")), -0.5f);
    EXPECT_EQ(edit("strength")->text(), QStringLiteral("-0.500"));
    EXPECT_EQ(slider->value(), 250);
    // Storing the value sends it back to both the slider and the line edit. That echo must not
    // count as another edit, so there is one step and not two.
    EXPECT_EQ(emitted.undos.size(), 1u);

    // The line edit moves the slider.
    type(edit("strength"), QStringLiteral("0.5"));
    EXPECT_EQ(slider->value(), 750);

    QSlider *steps = panel->slidersOf(param("steps")).value(0);
    ASSERT_NE(steps, nullptr);
    // An int slider is not scaled to a thousand positions: its position is the value itself, so 9
    // stores 9.
    steps->setValue(9);
    EXPECT_EQ(container.getIntParam(QStringLiteral("steps")), 9);
    EXPECT_EQ(edit("steps")->text(), QStringLiteral("9"));
}

TEST_F(ParamPanel, SliderOfAGroupWithoutRangeStandsAtZeroAndGivesTheMinimum)
{
    VAZevir::ParameterContainer &fixed = other;
    fixed.paramLists().append(VAZevir::ParameterList(QStringLiteral("Only"), true));
    // Minimum and maximum are both 5, so the span is zero and a position cannot be computed by
    // dividing through it.
    fixed.paramLists().last().parameters << new VAZevir::NumGroupParameter<float>(
        QStringLiteral("f"), QStringLiteral("F"), &fixed, nullptr, 1, 5.0f, 5.0f, 5.0f, true, 1);
    build(&fixed);
    QSlider *slider = panel->slidersOf(fixed.getParamByName(QStringLiteral("f"))).value(0);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value(), 0);
    // Any position yields the minimum, as 5 + 0.7 * 0 is 5. The slider then returns to 0, the
    // position of the stored value.
    slider->setValue(700);
    EXPECT_FLOAT_EQ(fixed.getFloatParam(QStringLiteral("f")), 5.0f);
    EXPECT_EQ(slider->value(), 0);
}

TEST_F(ParamPanel, EveryOtherControlWritesItsParameter)
{
    build();
    // "enabled" starts checked, so a single click stores 0.
    control<QCheckBox>("enabled")->click();
    EXPECT_EQ(container.getIntParam(QStringLiteral("enabled")), 0);

    // The index is the row in the combo box, while the parameter stores the id of the item there:
    // row 2 is id 30.
    control<QComboBox>("mode")->setCurrentIndex(2);
    EXPECT_EQ(container.getListParam(QStringLiteral("mode"))->id, 30);

    type(edit("label"), QStringLiteral("typed"));
    EXPECT_EQ(container.getStringParam(QStringLiteral("label")), QStringLiteral("typed"));

    // The colour field: 8-bit white decodes to linear 1; the hexadecimal edit follows.
    control<LTColorField>("tint")->setColor(QColor(255, 255, 255));
    EXPECT_FLOAT_EQ(container.getColorParam(QStringLiteral("tint")).g, 1.0f);
    QLineEdit *hex = nullptr;
    // controlsOf() gives the colour field first, so the hexadecimal edit is searched among all
    // line edits by its leading '#'.
    for (QLineEdit *candidate : panel->findChildren<QLineEdit *>()) {
        if (candidate->text().startsWith(QLatin1Char('#')))
            hex = candidate;
    }
    ASSERT_NE(hex, nullptr);
    EXPECT_EQ(hex->text(), QStringLiteral("#ffffff"));
    // The way back: text typed here sets the parameter, and the colour field follows it.
    type(hex, QStringLiteral("#000000"));
    EXPECT_FLOAT_EQ(container.getColorParam(QStringLiteral("tint")).r, 0.0f);
    EXPECT_EQ(control<LTColorField>("tint")->color(), QColor(0, 0, 0));

    // One step for each of the five edits above: check box, combo box, label, colour field and
    // hexadecimal text. Field and text update each other without adding steps.
    EXPECT_EQ(emitted.undos.size(), 5u);
}

TEST_F(ParamPanel, RefusedValueSnapsBackAndEmitsNothing)
{
    build();
    emitted.clear();
    // The operand 20 lies in 0..100, the result 140 does not.
    type(edit("count"), QStringLiteral(":*20"));
    EXPECT_EQ(container.getIntParam(QStringLiteral("count")), 7);
    EXPECT_EQ(edit("count")->text(), QStringLiteral("7"));
    EXPECT_TRUE(emitted.undos.empty());
    EXPECT_EQ(emitted.changed, 0);

    // 2.5 + 9 is 11.5, above the maximum of 10. The operand alone would be in range, so the check
    // must be made on the result.
    type(edit("width"), QStringLiteral(":+9"));
    EXPECT_FLOAT_EQ(container.getFloatParam(QStringLiteral("width")), 2.5f);
    EXPECT_EQ(edit("width")->text(), QStringLiteral("2.500"));
    EXPECT_TRUE(emitted.undos.empty());
}

// A node of a scene object: locking the object refuses every edit of its panel.
class ParamPanelLocked : public ParamPanel
{
protected:
    void SetUp() override
    {
        graph.reset(new LTOVNodes::OVNodeGraph(nullptr, nullptr));
        node = new ParamTest::EveryKindNode;
        graph->addNode(node, -1);
        // Clears the one bit 0x1000 and leaves the others set, which gives 0xfefff. The panel then
        // reports itself as locked, although the flag is on the graph's container and not on the
        // node's.
        graph->paramContainer()->setIntParam(QStringLiteral("visibilityFlags"), 0xfffff & ~0x1000);
        panel.reset(new LTParam(&node->container, 0, -1, true));
        emitted.listen(panel.get());
    }
    // Members of this class are destroyed before those of its base, so the graph, and with it the
    // node's container, would go before the panel. Releasing the panel here keeps the order right.
    void TearDown() override { panel.reset(); }
    // param() of the base class searches the fixture's container, so the node's parameters need a
    // lookup of their own.
    QWidget *nodeControl(const char *name)
    {
        return panel->controlsOf(node->container.getParamByName(QString::fromLatin1(name)))
            .value(0);
    }

    std::unique_ptr<LTOVNodes::OVNodeGraph> graph;
    ParamTest::EveryKindNode *node = nullptr; // owned by the graph
};

TEST_F(ParamPanelLocked, EveryEditSnapsBackWithoutSignal)
{
    ASSERT_TRUE(panel->isLocked());
    const QString before = stateOf(&node->container);

    auto *check = qobject_cast<QCheckBox *>(nodeControl("enabled"));
    // The click has already flipped the check box when the panel hears of it, so refusing the edit
    // also means setting the control back to the stored value.
    check->click();
    EXPECT_TRUE(check->isChecked());

    auto *count = qobject_cast<QLineEdit *>(nodeControl("count"));
    // 9 lies within 0 to 100, so only the lock can be the reason for the refusal.
    type(count, QStringLiteral("9"));
    EXPECT_EQ(count->text(), QStringLiteral("7"));

    auto *mode = qobject_cast<QComboBox *>(nodeControl("mode"));
    mode->setCurrentIndex(0);
    EXPECT_EQ(mode->currentText(), QStringLiteral("Mid"));

    auto *label = qobject_cast<QLineEdit *>(nodeControl("label"));
    type(label, QStringLiteral("typed"));
    EXPECT_EQ(label->text(), QStringLiteral("hello"));

    QSlider *slider
        = panel->slidersOf(node->container.getParamByName(QStringLiteral("strength"))).value(0);
    // The slider has moved by itself as well and must return to 500, the position of the stored 0.
    slider->setValue(100);
    EXPECT_EQ(slider->value(), 500);

    EXPECT_EQ(stateOf(&node->container), before);
    EXPECT_TRUE(emitted.undos.empty());
    EXPECT_EQ(emitted.changed, 0);

    // Unlocked, the same edit goes through.
    graph->paramContainer()->setIntParam(QStringLiteral("visibilityFlags"), 0xfffff);
    check->click();
    EXPECT_EQ(node->container.getIntParam(QStringLiteral("enabled")), 0);
    EXPECT_EQ(emitted.undos.size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Undo blocks

TEST_F(ParamPanel, CommittedBlockGivesOneStepWithTheStateFromBefore)
{
    build();
    const QString before = stateOf(&container);
    // A negative number asks for a snapshot block: the state is stored at the beginning, before
    // the first change, and handed over at the end if the block is committed.
    container.undoBlockBegin(QStringLiteral("Move"), -1);
    container.setIntParam(QStringLiteral("count"), 50);
    container.setFloatParam(QStringLiteral("width"), 9.0f);
    container.undoBlockEnd(true);
    // The two changes inside the block make no steps of their own; one step covers both.
    ASSERT_EQ(emitted.undos.size(), 1u);
    EXPECT_EQ(QString::fromUtf8(emitted.undos.front()->data()), before);
    EXPECT_TRUE(emitted.commands.isEmpty());
    EXPECT_EQ(container.getIntParam(QStringLiteral("count")), 50);
}

TEST_F(ParamPanel, CancelledBlockRestoresTheStateFromBefore)
{
    build();
    const QString before = stateOf(&container);
    container.undoBlockBegin(QStringLiteral("Move"), -1);
    container.setIntParam(QStringLiteral("count"), 50);
    container.setFloatParam(QStringLiteral("width"), 9.0f);
    // Ending with false writes the stored state back into the container and drops the snapshot, so
    // nobody receives it.
    container.undoBlockEnd(false);
    EXPECT_TRUE(emitted.undos.empty());
    EXPECT_EQ(
        ParamTest::withoutImageLine(stateOf(&container)), ParamTest::withoutImageLine(before));
    // Restoring goes through the model like any other change, so the controls show the old values
    // again too.
    EXPECT_EQ(edit("count")->text(), QStringLiteral("7"));
}

TEST_F(ParamPanel, NumberedBlockGivesACommandWhenCommitted)
{
    build();
    // Zero already counts as a number; only the negative one asks for a snapshot.
    container.undoBlockBegin(QStringLiteral("Align"), 0);
    container.setIntParam(QStringLiteral("count"), 50);
    container.undoBlockEnd(true);
    container.undoBlockBegin(QStringLiteral("Drop"), 2);
    container.undoBlockEnd(false);
    EXPECT_EQ(emitted.commands, QStringList({QStringLiteral("Align")}));
    EXPECT_TRUE(emitted.undos.empty());
    // A committed numbered block leaves its changes in place. The cancelled "Drop" after it
    // reports neither a command nor a snapshot.
    EXPECT_EQ(container.getIntParam(QStringLiteral("count")), 50);
}

// ---------------------------------------------------------------------------------------------
// File button

// The program's settings live in a folder of the test while it runs.
class ParamPanelFile : public ParamPanel
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        organization = QCoreApplication::organizationName();
        // The name has to be set before a QSettings is created without arguments, since that
        // constructor takes the organization from the application. The previous name is kept so
        // that TearDown() can put it back for later tests.
        QCoreApplication::setOrganizationName(QStringLiteral("OvaldraPanelTest"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
        // Starts without a stored location, on which the first prompt's start folder depends.
        QSettings().clear();
    }
    void TearDown() override
    {
        panel.reset();
        QCoreApplication::setOrganizationName(organization);
    }
    // Finds the button by its caption and gives null if there is none, which the test asserts
    // against before it clicks.
    QPushButton *selectButton()
    {
        for (QPushButton *button : panel->findChildren<QPushButton *>()) {
            if (button->text() == QStringLiteral("Select..."))
                return button;
        }
        return nullptr;
    }

    QTemporaryDir folder;
    QString organization;
};

TEST_F(ParamPanelFile, ChosenPathBecomesTheValueAndTheNextStartFolder)
{
    build();
    ASSERT_NE(selectButton(), nullptr);
    const QString before = stateOf(&container);
    ScriptedPrompts prompts;
    // The file does not exist and need not: the chosen path is stored as a string parameter. As
    // with the settings dialog, the answer is queued before the click that uses it.
    prompts.chooseFile(QStringLiteral("/pictures/wood.png"));
    selectButton()->click();

    ASSERT_EQ(prompts.prompts().size(), 1);
    const OVPrompt &asked = prompts.prompts().first();
    EXPECT_EQ(asked.kind, OVPrompt::OpenFile);
    EXPECT_EQ(asked.title, QStringLiteral("Open File"));
    EXPECT_EQ(asked.filter, QStringLiteral("File (*.*)"));
    // With nothing stored yet, the prompt starts in the user's documents folder.
    EXPECT_EQ(asked.folder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_EQ(
        container.getStringParam(QStringLiteral("texture")), QStringLiteral("/pictures/wood.png"));
    EXPECT_EQ(edit("texture")->text(), QStringLiteral("/pictures/wood.png"));
    ASSERT_EQ(emitted.undos.size(), 1u);
    EXPECT_EQ(QString::fromUtf8(emitted.undos.front()->data()), before);
    // What is remembered is the full path including the file name, not just its folder, and the
    // next prompt gets it unchanged.
    EXPECT_EQ(QSettings().value(QStringLiteral("LastSavedTextureLocation")).toString(),
        QStringLiteral("/pictures/wood.png"));

    // Cancelled: nothing changes, and the start folder is the path chosen last.
    prompts.chooseFile(QString());
    selectButton()->click();
    ASSERT_EQ(prompts.prompts().size(), 2);
    EXPECT_EQ(prompts.prompts().at(1).folder, QStringLiteral("/pictures/wood.png"));
    EXPECT_EQ(emitted.undos.size(), 1u);
}

} // namespace
