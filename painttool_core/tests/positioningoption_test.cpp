// The positioning settings: their stream layout, the round trip with its announcements, the
// context menu and how menus, flags and units rows follow each other.

#include "options/coloroption.h"
#include "options/comboboxoption.h"
#include "options/positioningoption.h"
#include "options/valueoptions.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDataStream>
#include <QMenu>
#include <QSpinBox>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Records every announcement of the option by signal name, in order.
class SignalLog
{
public:
    // The lambdas capture this log and are connected without a context object, so the connections
    // last as long as the option. A log must therefore stay alive, at the same address, while its
    // option can still emit.
    explicit SignalLog(PositioningOption *o)
    {
        QObject::connect(o, &PositioningOption::gridColorChanged, [this] { add("gridColorChanged"); });
        QObject::connect(o, &PositioningOption::gridGeometryChanged, [this] { add("gridGeometryChanged"); });
        QObject::connect(o, &PositioningOption::guidesColorChanged, [this] { add("guidesColorChanged"); });
        QObject::connect(o, &PositioningOption::rulersUnitsChanged, [this] { add("rulersUnitsChanged"); });
        // Signals with a flag are logged with their value, such as "snapToGrid(true)", so one
        // string comparison checks both the order and the value.
        QObject::connect(o, &PositioningOption::snapToGrid, [this](bool b) { add("snapToGrid", b); });
        QObject::connect(o, &PositioningOption::snapToGuides, [this](bool b) { add("snapToGuides", b); });
        QObject::connect(o, &PositioningOption::snapToBoundaries, [this](bool b) { add("snapToBoundaries", b); });
        QObject::connect(o, &PositioningOption::guidesOffsetSnappingChanged, [this] { add("guidesOffsetSnappingChanged"); });
        QObject::connect(o, &PositioningOption::gridOffsetSnappingChanged, [this] { add("gridOffsetSnappingChanged"); });
        QObject::connect(o, &PositioningOption::showGuides, [this](bool b) { add("showGuides", b); });
        QObject::connect(o, &PositioningOption::clearGuides, [this] { add("clearGuides"); });
        QObject::connect(o, &PositioningOption::showDialogNewGuide, [this] { add("showDialogNewGuide"); });
        QObject::connect(o, &PositioningOption::showGrid, [this](bool b) { add("showGrid", b); });
        QObject::connect(o, &PositioningOption::showSettings, [this] { add("showSettings"); });
        // Only the name is kept here. A test that needs the bytes carried by the signal connects
        // its own lambda, as the round trip does.
        QObject::connect(o, &PositioningOption::deserializeRulerH, [this] { add("deserializeRulerH"); });
        QObject::connect(o, &PositioningOption::deserializeRulerV, [this] { add("deserializeRulerV"); });
        QObject::connect(o, &PositioningOption::deserializeGuides, [this] { add("deserializeGuides"); });
        QObject::connect(o, &PositioningOption::deserializeGrid, [this] { add("deserializeGrid"); });
    }

    QStringList entries;

private:
    void add(const char *name) { entries << QString::fromLatin1(name); }
    void add(const char *name, bool b)
    {
        // The brackets around the conditional are needed: + binds tighter than ?:, so without them
        // the joined string would become the condition.
        entries << QString::fromLatin1(name) + (b ? QStringLiteral("(true)") : QStringLiteral("(false)"));
    }
};

// Writes the whole option into a fresh byte array. The tests use it in two ways: to read the
// layout back field by field, and to compare two options by their bytes.
QByteArray stateOf(const PositioningOption &option)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    option.serialize(&stream);
    return bytes;
}

// Reads from the first byte of a read-only stream. The stream's status is not handed back, so the
// effect of a short stream shows only in the option and its signals.
void load(PositioningOption &option, const QByteArray &bytes)
{
    QDataStream stream(bytes);
    option.deserialize(&stream);
}

// Compares the full text, including the dots of entries such as "New Guide...". The result is null
// when nothing matches, and the callers use it unchecked, so their texts must match the menu
// exactly.
QAction *menuEntry(PositioningOption &option, const QString &text)
{
    for (QAction *action : option.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// The same exact match as menuEntry, but over the actions of one submenu, with null when there is
// no such text.
QAction *subEntry(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

template<typename W>
W *childOf(QWidget *widget)
{
    // findChild looks only at descendants, never at the widget itself. The cast afterwards covers
    // an option whose makeWidget returns the editor directly rather than a container around it.
    // The result is null if neither fits.
    W *found = widget->findChild<W *>();
    return found ? found : qobject_cast<W *>(widget);
}

} // namespace

// Reads the stream of an untouched option one field at a time, which fixes both the defaults and
// the order of the fields. Changing either breaks this test and the field skipping in
// SavedGuidesStateIsWrittenUnchanged.
TEST(PositioningOptionTest, FreshOptionWritesItsDefaultsInOrder)
{
    PositioningOption option(QStringLiteral("rulers"), nullptr);
    QByteArray bytes = stateOf(option);
    QDataStream in(bytes);

    QColor gridColor;
    // The start values differ from the expected ones, for example -1 against 0 for the units, so a
    // read that leaves a variable alone cannot pass.
    qint32 distance = 0, subdivisions = 0, gridSnap = 0, gridUnits = -1;
    in >> gridColor >> distance >> subdivisions >> gridSnap >> gridUnits;
    // An unset grid colour travels as an invalid QColor and comes back invalid, not as black.
    EXPECT_FALSE(gridColor.isValid());
    EXPECT_EQ(distance, 50);
    EXPECT_EQ(subdivisions, 5);
    EXPECT_EQ(gridSnap, 5);
    EXPECT_EQ(gridUnits, 0);

    QColor guideColor;
    qint32 guideSnap = 0;
    in >> guideColor >> guideSnap;
    EXPECT_EQ(guideColor, QColor(1, 210, 247, 255));
    EXPECT_EQ(guideSnap, 5);

    // Each flag starts as the opposite of what is expected, for the same reason as the numbers
    // above.
    bool guides = false, grid = true, boundaries = true;
    in >> guides >> grid >> boundaries;
    EXPECT_TRUE(guides);
    EXPECT_FALSE(grid);
    EXPECT_FALSE(boundaries);

    qint32 rulerUnits = -1;
    in >> rulerUnits;
    // The stream holds a row index, not a unit name. Looking up its text keeps the check
    // independent of where "Pixels" stands in the list.
    EXPECT_EQ(option.rulersOption()->unitsOption()->itemText(rulerUnits), QStringLiteral("Pixels"));

    // Four byte arrays follow, filled by saveRulerH, saveRulerV, saveGuides and saveGrid in that
    // order. Nothing was saved here, so each must come back empty.
    for (int row = 0; row < 4; ++row) {
        QByteArray state("x");
        in >> state;
        EXPECT_TRUE(state.isEmpty()) << "stored state " << row;
    }
    QList<bool> checks;
    // Seven check marks close the stream, the same number as the menu actions counted at the end
    // of the test.
    for (int row = 0; row < 7; ++row) {
        bool checked = false;
        in >> checked;
        checks << checked;
    }
    EXPECT_EQ(checks, (QList<bool>{false, true, false, false, false, false, false}));
    EXPECT_EQ(in.status(), QDataStream::Ok);
    // Together with the Ok status this proves that the layout is complete: a missing field would
    // make a read run past the end, and an extra one would leave bytes over.
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(option.actions().size(), 7);
}

TEST(PositioningOptionTest, RoundTripRestoresEverythingAndAnnouncesInOrder)
{
    PositioningOption source(QStringLiteral("rulers"), nullptr);
    // The values set here differ from the defaults, such as 120 against 50 for the distance, so a
    // target that merely kept its own defaults would fail.
    source.gridOption()->colorOption()->setColor(QColor(10, 20, 30));
    source.gridOption()->distanceOption()->setValue(120);
    source.gridOption()->subdivisionsOption()->setValue(7);
    source.gridOption()->offsetSnappingOption()->setValue(9);
    source.gridOption()->unitsOption()->setCurrentIndex(2);
    source.guidesOption()->colorOption()->setColor(QColor(200, 0, 0));
    source.guidesOption()->offsetSnappingOption()->setValue(12);
    source.snappingOption()->setSnapToGrid(true);
    source.rulersOption()->unitsOption()->setCurrentValue(QStringLiteral("Inches"));
    // Four different contents, so that a swap of two stored states shows up in the list collected
    // below.
    source.saveRulerH("h");
    source.saveRulerV("v");
    source.saveGuides("guides");
    source.saveGrid("grid");
    // Toggling these two entries also switches the matching snapping, as
    // ShowingGuidesOrGridSwitchesTheirSnapping shows. The source is therefore saved with snapping
    // to guides off and snapping to the grid on.
    menuEntry(source, QStringLiteral("Show/Hide Guides"))->setChecked(false);
    menuEntry(source, QStringLiteral("Show/Hide Grid"))->setChecked(true);
    const QByteArray bytes = stateOf(source);

    PositioningOption target(QStringLiteral("rulers"), nullptr);
    QList<QByteArray> states;
    // These connections must exist before load, because the states are handed out by signals
    // during the read. One shared list records the contents and the order they arrive in.
    QObject::connect(&target, &PositioningOption::deserializeRulerH, [&](QByteArray a) { states << a; });
    QObject::connect(&target, &PositioningOption::deserializeRulerV, [&](QByteArray a) { states << a; });
    QObject::connect(&target, &PositioningOption::deserializeGuides, [&](QByteArray a) { states << a; });
    QObject::connect(&target, &PositioningOption::deserializeGrid, [&](QByteArray a) { states << a; });
    SignalLog log(&target);
    load(target, bytes);

    EXPECT_EQ(target.gridColor(), QColor(10, 20, 30));
    EXPECT_EQ(target.gridDistance(), 120);
    EXPECT_EQ(target.gridSubdivisions(), 7);
    EXPECT_EQ(target.gridOption()->offsetSnapping(), 9);
    EXPECT_EQ(target.gridOption()->unitsOption()->currentIndex(), 2);
    EXPECT_EQ(target.guidesOption()->color(), QColor(200, 0, 0));
    EXPECT_EQ(int(target.guidesOption()->offsetSnapping()), 12);
    EXPECT_EQ(target.rulersOption()->units(), QStringLiteral("Inches"));
    EXPECT_FALSE(menuEntry(target, QStringLiteral("Show/Hide Guides"))->isChecked());
    EXPECT_TRUE(menuEntry(target, QStringLiteral("Show/Hide Grid"))->isChecked());
    // The check states override the flags read before them.
    EXPECT_FALSE(target.snappingOption()->isSnapToGuides());
    EXPECT_TRUE(target.snappingOption()->isSnapToGrid());
    EXPECT_EQ(states, (QList<QByteArray>{"h", "v", "guides", "grid"}));
    // Writing the target again must give the same bytes, which also covers fields without a check
    // of their own here, such as snapping to boundaries.
    EXPECT_EQ(stateOf(target), bytes);

    // Only the last twelve entries are compared, since restoring single values may announce
    // changes earlier. With fewer than twelve the position is negative and mid gives the whole
    // list, so the comparison fails and prints the log.
    const QStringList announced = log.entries.mid(log.entries.size() - 12);
    EXPECT_EQ(announced,
        (QStringList{"gridColorChanged", "gridGeometryChanged", "guidesColorChanged",
            "snapToGrid(true)", "snapToGuides(false)", "snapToBoundaries(false)",
            "guidesOffsetSnappingChanged", "gridOffsetSnappingChanged", "deserializeRulerH",
            "deserializeRulerV", "deserializeGuides", "deserializeGrid"}))
        << log.entries.join(QLatin1Char(' ')).toStdString();
}

// A stream may end early. The rows it does hold are applied, while stored states and check marks
// that it lacks keep their present values and are not announced.
TEST(PositioningOptionTest, StreamWithoutTheOptionsRowsChangesAndAnnouncesNothing)
{
    PositioningOption source(QStringLiteral("rulers"), nullptr);
    QByteArray settingsOnly;
    {
        // The sub-options' rows alone: the stored states and check marks are cut off.
        QDataStream out(&settingsOnly, QIODevice::WriteOnly);
        // The qualified name runs the base class's serialize instead of PositioningOption's own,
        // which is how the stream ends before the stored states.
        source.Option::serialize(&out);
    }

    struct Case
    {
        const char *what;
        QByteArray bytes;
        // Tells whether the sub-options' rows are in the stream and so must replace the values set
        // before the load.
        bool settingsApplied;
    };
    const Case cases[] = {
        {"empty stream", QByteArray(), false},
        {"cut before the stored states", settingsOnly, true},
    };
    for (const Case &c : cases) {
        PositioningOption option(QStringLiteral("rulers"), nullptr);
        // 77 and "kept" are markers. The first shows whether the rows were read, the second
        // whether the stored guides survived.
        option.gridOption()->distanceOption()->setValue(77);
        option.saveGuides("kept");
        SignalLog log(&option);
        load(option, c.bytes);

        // The cut stream carries the source's default, so the distance goes from 77 to 50. The
        // empty stream leaves 77.
        EXPECT_EQ(option.gridDistance(), c.settingsApplied ? 50 : 77) << c.what;
        // In the cut case other signals are allowed, because the rows did change. Only the
        // hand-out of stored states is ruled out.
        for (const QString &entry : log.entries)
            EXPECT_FALSE(entry.startsWith(QStringLiteral("deserialize"))) << c.what;
        // With nothing to read, not even the colour or geometry signals may come.
        if (!c.settingsApplied)
            EXPECT_TRUE(log.entries.isEmpty()) << c.what;
        EXPECT_TRUE(menuEntry(option, QStringLiteral("Show/Hide Guides"))->isChecked()) << c.what;
        // A byte array is streamed as its length followed by its raw bytes, so the marker can be
        // searched for in the output without decoding the fields before it.
        EXPECT_TRUE(stateOf(option).contains(QByteArray("kept"))) << c.what;
    }
}

// Hiding the guides or showing the grid announces the visibility first and then the snapping that
// follows it.
TEST(PositioningOptionTest, ShowingGuidesOrGridSwitchesTheirSnapping)
{
    struct Case
    {
        const char *entry;
        // This must be the opposite of the entry's initial state, guides on and grid off, because
        // a QAction emits toggled only when its check changes.
        bool check;
        QStringList expected;
    };
    const Case cases[] = {
        {"Show/Hide Guides", false, {"showGuides(false)", "snapToGuides(false)"}},
        {"Show/Hide Grid", true, {"showGrid(true)", "snapToGrid(true)"}},
    };
    for (const Case &c : cases) {
        PositioningOption option(QStringLiteral("rulers"), nullptr);
        SignalLog log(&option);
        // setChecked emits toggled but not triggered, so exactly two entries are logged.
        menuEntry(option, QString::fromLatin1(c.entry))->setChecked(c.check);
        EXPECT_EQ(log.entries, c.expected) << c.entry;
    }

    // A click also triggers, so the flag is set twice.
    PositioningOption option(QStringLiteral("rulers"), nullptr);
    SignalLog log(&option);
    // trigger flips the check, which emits toggled, and then emits triggered as well. Both paths
    // reach the snapping flag, hence the count of two below.
    menuEntry(option, QStringLiteral("Show/Hide Grid"))->trigger();
    EXPECT_EQ(log.entries.count(QStringLiteral("snapToGrid(true)")), 2);
    EXPECT_TRUE(option.snappingOption()->isSnapToGrid());
    // The submenu's own entry must follow a flag that was switched from the main menu.
    EXPECT_TRUE(subEntry(option.snappingOption()->menu(), QStringLiteral("Grid"))->isChecked());
}

TEST(PositioningOptionTest, UnitsMenuAndUnitsRowFollowEachOther)
{
    PositioningOption option(QStringLiteral("rulers"), nullptr);
    QMenu *units = option.rulersOption()->menu();
    QStringList texts;
    for (QAction *action : units->actions())
        texts << action->text();
    QStringList rows;
    for (int r = 0; r < option.rulersOption()->unitsOption()->count(); ++r)
        rows << option.rulersOption()->unitsOption()->itemText(r);
    // The menu and the combo box must offer the same units in the same order, so that a choice in
    // one has its counterpart in the other.
    EXPECT_EQ(texts, rows);
    EXPECT_TRUE(rows.contains(QStringLiteral("Pixels")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Percents")));

    // First direction: a choice in the menu moves the row.
    subEntry(units, QStringLiteral("Inches"))->trigger();
    EXPECT_EQ(option.rulersOption()->units(), QStringLiteral("Inches"));

    // The test owns the widget through the unique_ptr, so it is gone before the option declared
    // above it.
    std::unique_ptr<QWidget> panel(option.rulersOption()->unitsOption()->makeWidget());
    QComboBox *box = childOf<QComboBox>(panel.get());
    ASSERT_NE(box, nullptr);
    SignalLog log(&option);
    // Second direction: a change in the combo box itself, as a user would make it, moves the check
    // mark in the menu. Checking "Inches" below shows that the earlier mark is taken away.
    box->setCurrentIndex(box->findText(QStringLiteral("Centimeters")));
    EXPECT_TRUE(subEntry(units, QStringLiteral("Centimeters"))->isChecked());
    EXPECT_FALSE(subEntry(units, QStringLiteral("Inches"))->isChecked());
    EXPECT_TRUE(log.entries.contains(QStringLiteral("rulersUnitsChanged")));
}

TEST(PositioningOptionTest, GridGeometryIsAnnouncedAlone)
{
    PositioningOption option(QStringLiteral("rulers"), nullptr);
    std::unique_ptr<QWidget> distance(option.gridOption()->distanceOption()->makeWidget());
    QSpinBox *spin = childOf<QSpinBox>(distance.get());
    ASSERT_NE(spin, nullptr);
    SignalLog log(&option);
    // 60 differs from the default 50. An equal value would make the spin box emit nothing.
    spin->setValue(60);
    EXPECT_EQ(option.gridDistance(), 60);
    // The whole log is compared, so a colour or snapping signal sent along with the geometry would
    // fail here.
    EXPECT_EQ(log.entries, QStringList{"gridGeometryChanged"});

    std::unique_ptr<QWidget> units(option.gridOption()->unitsOption()->makeWidget());
    QComboBox *box = childOf<QComboBox>(units.get());
    ASSERT_NE(box, nullptr);
    // Cleared so that the units change is judged alone and the distance's entry does not count
    // again.
    log.entries.clear();
    box->setCurrentIndex(1);
    EXPECT_EQ(log.entries, QStringList{"gridGeometryChanged"});
}

TEST(PositioningOptionTest, SavedGuidesStateIsWrittenUnchanged)
{
    PositioningOption option(QStringLiteral("rulers"), nullptr);
    // The length is given because the data begins with a zero byte, where a plain C string would
    // end. It counts 1 + 1 + 6 + 1 = 9 bytes: 0, 1, "guides" and 255.
    const QByteArray guides("\x00\x01guides\xff", 9);
    SignalLog log(&option);
    option.saveGuides(guides);
    // Saving only stores the bytes. The deserializeGuides signal belongs to loading.
    EXPECT_TRUE(log.entries.isEmpty());

    QDataStream in(stateOf(option));
    QColor color;
    qint32 number = 0;
    // Eleven fields stand before the first stored state: grid colour, four grid numbers, guide
    // colour, guide snapping, three flags and the ruler units. Their values do not matter here, so
    // the variables are reused.
    bool flag = false;
    in >> color >> number >> number >> number >> number >> color >> number >> flag >> flag >> flag
        >> number;
    // The guides are the third state, so both ruler states have to be read first to reach them.
    QByteArray rulerH, rulerV, stored;
    in >> rulerH >> rulerV >> stored;
    EXPECT_EQ(stored, guides);
}

TEST(PositioningOptionTest, MenuEntriesAnnounceAndSubMenuChoiceClosesTheMenu)
{
    PositioningOption option(QStringLiteral("rulers"), nullptr);
    SignalLog log(&option);
    menuEntry(option, QStringLiteral("New Guide..."))->trigger();
    menuEntry(option, QStringLiteral("Clear Guides"))->trigger();
    menuEntry(option, QStringLiteral("Rulers/Grid/Guides Settings..."))->trigger();
    // The exact list shows that each of these entries sends one signal and nothing besides.
    EXPECT_EQ(log.entries, (QStringList{"showDialogNewGuide", "clearGuides", "showSettings"}));

    for (QMenu *sub : {option.rulersOption()->menu(), option.snappingOption()->menu()}) {
        // popup returns at once, whereas exec would block the test until the menu closed.
        option.menu()->popup(QPoint(10, 10));
        ASSERT_TRUE(option.menu()->isVisible());
        // Triggering an action from code does not close an open menu the way a mouse click does,
        // so the option itself has to close it when a submenu entry is chosen.
        sub->actions().at(1)->trigger();
        EXPECT_FALSE(option.menu()->isVisible()) << sub->title().toStdString();
    }
}
