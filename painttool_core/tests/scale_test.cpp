// The navigation tool on the raster tool rig. Its zoom ladder, fit, rectangle zoom, navigator
// sizes, widgets and actions are checked against the viewport subsystem without a canvas, which
// records the zoom and visible area it is given and tells the tool of its zoom. Its input goes
// through the whole event chain (core filter, this link, the current tool's end point) over a
// real scroll canvas, with a brush on the engine current, with a clone-like tool that takes a
// Ctrl press as its source, and with a recording end point.

#include "brush/basebrushtool.h"
#include "options/brushoption.h"
#include "brush/clonetool.h"
#include "options/comboboxoption.h"
#include "base/coremouseeventfilter.h"
#include "base/cursorbuilder.h"
#include "canvas/innerpaintcanvas.h"
#include "ltui_styleconfig.h"
#include "ltui_styleparser.h"
#include "vector/genericrectitem.h"
#include "options/navigatorwidget.h"
#include "rastertoolrig.h"
#include "canvas/rulerbar.h"
#include "canvas/scale.h"
#include "canvas/scrollcanvas.h"
#include "skintestsupport.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The keys the skin helper copies. Their order does not matter, since each one is looked up by
// itself.
const QStringList NavigationPixmaps {"scale_icon", "open_hand_cursor", "fisted_hand_cursor",
    "zoom_in_cursor", "zoom_out_cursor", "zoom_impossible_cursor", "hand_icon", "zoom_icon",
    "navigation_switch"};

// The grey skin's pictures of the navigation tool, lent to the program's store for a test.
class NavigationSkin
{
public:
    // A constructor cannot use the fatal assertions of the test library, so the outcome of the
    // load is kept in loaded and the tests assert it before they compare pictures.
    NavigationSkin()
    {
        const QString previous = QDir::currentPath();
        // The style file is named relative to the skin's directory, so that directory has to be
        // current while it loads. The current directory belongs to the whole process, which is why
        // the previous one is put back straight after the load, whether it succeeded or not.
        QDir::setCurrent(QStringLiteral(PAINTTOOL_TEST_SKIN_DIR));
        LTStyleParser parser;
        loaded = parser.load(QStringLiteral("styles.xml"), grey, false);
        QDir::setCurrent(previous);
        for (const QString &key : NavigationPixmaps) {
            // Keys the skin lacks are left out, so no empty value is put into the store for them.
            if (grey.containsValue(key))
                values.set(key, grey.value<QVariant>(key));
        }
    }

    QImage picture(const QString &key) const { return grey.value<QPixmap>(key).toImage(); }

    bool loaded = false;
    LTStyleConfig grey;
    ScopedSkinValues values;
};

// Compares what the user would see and not the name of the cursor: the pointer is built at ratio
// 1.0 and its picture taken, ready to be held against the skin's.
QImage cursorPicture(Scale *scale)
{
    return scale->cursor()->makeCursor(1.0).pixmap().toImage();
}

// The combo box of a combo option's panel (or the panel itself).
QComboBox *comboOf(QWidget *panel)
{
    // The panel is tried first, because findChild() searches the descendants of a widget and not
    // the widget itself.
    if (auto *box = qobject_cast<QComboBox *>(panel))
        return box;
    // A null panel gives a null box, which the callers assert against before using it.
    return panel ? panel->findChild<QComboBox *>() : nullptr;
}

// A null box gives an empty list, as the loop condition tests the pointer before it asks for the
// count.
QStringList itemsOf(QComboBox *box)
{
    QStringList items;
    for (int i = 0; box && i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

// The tool on the rig, the viewport subsystem without a canvas.
class Navigation : public ::testing::Test
{
protected:
    Navigation()
        : scale(rig.createTool<Scale>())
        , viewport(rig.facade.viewportSubsystem)
    { }

    // The tests address the actions by position: 0 navigation, 1 zoom tool, 2 hand tool, 3 zoom
    // out, 4 zoom in, and 5, 6 and 7 for Space, Ctrl+Space and Alt+Space. A change to the order of
    // toolActions() shifts the meaning of every index used here.
    QAction *action(int index) const { return scale->toolActions().at(index).second; }
    void zoomOut() { action(3)->trigger(); }
    void zoomIn() { action(4)->trigger(); }

    // Has to stay the first member: scale and viewport are initialised from it, and members are
    // initialised in the order of their declaration.
    RasterToolRig rig;
    Scale *scale;
    ViewportGeometrySubsystem &viewport;
};

TEST_F(Navigation, TheLadderStepsUpAndDownAndStopsAtItsEnds)
{
    struct Case
    {
        int from;
        bool up;
        int expected;
    };
    // The steps are 12, 16, 25, 33, 50, 66, 100 and then each hundred up to 1600. A zoom between
    // two steps goes to the nearest one in the direction asked: 70 goes up to 100 and down to 66,
    // and 150 goes down to 100. At 12 and 1600 a step beyond the end changes nothing.
    const Case cases[] = {{12, true, 16}, {16, true, 25}, {25, true, 33}, {33, true, 50},
        {50, true, 66}, {66, true, 100}, {100, true, 200}, {150, true, 200}, {1550, true, 1600},
        {1600, true, 1600}, {70, true, 100}, {40, true, 50}, {1600, false, 1500},
        {150, false, 100}, {200, false, 100}, {100, false, 66}, {70, false, 66}, {40, false, 33},
        {12, false, 12}, {16, false, 12}};
    for (const Case &c : cases) {
        scale->setScale(c.from);
        // Checks that the zoom has come back from the viewport to the tool; the step below starts
        // from the tool's value.
        ASSERT_EQ(scale->zoom(), c.from) << c.from;
        c.up ? zoomIn() : zoomOut();
        EXPECT_EQ(viewport.context().scale, c.expected) << c.from << (c.up ? " up" : " down");
        EXPECT_EQ(scale->zoom(), c.expected) << c.from << (c.up ? " up" : " down");
    }
    // The tool passes any zoom on as it stands.
    scale->setScale(5000);
    EXPECT_EQ(viewport.context().scale, 5000);
    // 5000 lies above the last step and still does not count as the limit, whereas 1600 does.
    EXPECT_FALSE(scale->isLimitScale());
    scale->setScale(1600);
    EXPECT_TRUE(scale->isLimitScale());
}

TEST_F(Navigation, TheComboBoxesListCustomAndTheTwentyTwoStepsWithHundredSelected)
{
    QStringList expected {"Custom", "12", "16", "25", "33", "50", "66", "100"};
    // From 200 to 1600 there are 15 hundreds; with the 8 entries before them the list has 23.
    for (int value = 200; value <= 1600; value += 100)
        expected.append(QString::number(value));
    ASSERT_EQ(expected.size(), 23);

    // With a navigator panel made, the zoom reaches the combo box through the shared value.
    const auto widgets = scale->toolWidgets(65);
    // 65 is 64 + 1, the place of the combo box and that of the navigator, and the entries come in
    // ascending order of their places.
    ASSERT_EQ(widgets.size(), 2);
    EXPECT_EQ(widgets.at(1).first, 64u);
    // The navigator's panel stays alive to the end of the test, since the combo box gets the zoom
    // through the value the two share.
    std::unique_ptr<QWidget> navigatorPanel(widgets.at(0).second);
    QComboBox *box = comboOf(widgets.at(1).second);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(itemsOf(box), expected);
    EXPECT_EQ(box->currentText(), QStringLiteral("100"));
    EXPECT_EQ(scale->zoomCombo()->name(), QStringLiteral("Zoom"));
    // The tool's own combo follows the zoom.
    scale->setScale(300);
    EXPECT_EQ(box->currentText(), QStringLiteral("300"));
    // The caller owns the panels it is given. box points to this panel or into it, so it is not
    // used after this line.
    delete widgets.at(1).second;

    // The free-standing one is the tool's child, named as it stands and bound to nothing.
    DiscretValueComboBoxOption *free = scale->createScaleComboBox();
    ASSERT_NE(free, nullptr);
    // The tool owns the option, while the panel made from it belongs to the test and is held in a
    // unique_ptr below.
    EXPECT_EQ(free->parent(), scale);
    EXPECT_EQ(free->name(), QStringLiteral("Zoom"));
    std::unique_ptr<QWidget> panel(free->makeWidget());
    QComboBox *freeBox = comboOf(panel.get());
    ASSERT_NE(freeBox, nullptr);
    EXPECT_EQ(itemsOf(freeBox), expected);
    EXPECT_EQ(freeBox->currentText(), QStringLiteral("100"));
    scale->setScale(500);
    EXPECT_EQ(freeBox->currentText(), QStringLiteral("100"));
}

TEST_F(Navigation, TheDocumentSizeGivesThePreviewRatioAndTheThumbnailSize)
{
    const auto widgets = scale->toolWidgets(1);
    ASSERT_EQ(widgets.size(), 1);
    std::unique_ptr<QWidget> panel(widgets.at(0).second);
    // value(0) gives null and does not fail when no navigator is there; one exists here because
    // the panel was asked for above and is kept.
    NavigatorWidget *thumbnail = scale->scaleOption()->navigators().value(0);
    ASSERT_NE(thumbnail, nullptr);

    struct Case
    {
        QSize document;
        // The longer side is brought down to 70: 70 / 140 = 0.5, and 70 / 7000 = 0.01, which
        // leaves 700 x 0.01 = 7 for the other side. 60 x 40 is below 70 already and is not
        // enlarged, so its ratio is 1.
        double ratio;
        QSize thumbnail;
        bool frame;
    };
    // The frame, once off for a small document, stays off for the larger ones after it.
    const Case cases[] = {{QSize(140, 70), 0.5, QSize(70, 35), true},
        {QSize(60, 40), 1.0, QSize(60, 40), true}, {QSize(7000, 700), 0.01, QSize(70, 7), true},
        {QSize(30, 30), 1.0, QSize(30, 30), false}, {QSize(140, 70), 0.5, QSize(70, 35), false}};
    // The rows run on one tool and must keep their order, because the state of the frame carries
    // over: the last document has the size of the first and yet shows no frame.
    for (const Case &c : cases) {
        scale->sizeChanged(c.document);
        EXPECT_DOUBLE_EQ(scale->scaleOption()->ratioForPreview(), c.ratio) << c.document.width();
        EXPECT_EQ(scale->imageSize(), c.document);
        EXPECT_EQ(scale->preview().size(), c.thumbnail) << c.document.width();
        EXPECT_EQ(thumbnail->size(), c.thumbnail) << c.document.width();
        EXPECT_EQ(thumbnail->isVisibleNavigationRect(), c.frame) << c.document.width();
    }

    // An empty document: ratio 1, an empty preview, the thumbnail keeps its size.
    scale->sizeChanged(QSize(0, 0));
    EXPECT_DOUBLE_EQ(scale->scaleOption()->ratioForPreview(), 1.0);
    EXPECT_TRUE(scale->preview().isNull());
    // 70 x 35 is what the last row of the table left behind.
    EXPECT_EQ(thumbnail->size(), QSize(70, 35));
}

TEST_F(Navigation, FitTakesTheZoomAtWhichTheImageFitsBetweenTwelveAndHundred)
{
    struct Case
    {
        QSize image;
        QSize visible;
        int zoom;
        int expected;
    };
    // The fit takes the smaller of the two ratios of view to image. A view of 50 x 80 on 100 x 100
    // gives 0.5 and 0.8, hence 50. 800 / 40000 would be 2 per cent and is raised to 12.
    const Case cases[] = {
        {QSize(4000, 3000), QSize(800, 600), 100, 20},
        // Shown whole at 400 per cent: the canvas fills the view four times over.
        {QSize(100, 100), QSize(400, 400), 400, 100},
        {QSize(100, 100), QSize(50, 80), 100, 50},
        {QSize(40000, 30000), QSize(800, 600), 100, 12},
        // No image: 100, whatever the view.
        {QSize(0, 0), QSize(800, 600), 300, 100},
        {QSize(0, 0), QSize(0, 0), 300, 100},
        // No visible area of an image: the ratio is 0, and the least step holds.
        {QSize(100, 100), QSize(0, 0), 100, 12},
    };
    for (const Case &c : cases) {
        // Zoom, image size and visible area are all set anew in each row before the fit, so
        // nothing it works with is left over from the row before.
        scale->setScale(c.zoom);
        scale->sizeChanged(c.image);
        scale->visibleAreaChanged(QRect(QPoint(0, 0), c.visible));
        scale->fitToVisible();
        EXPECT_EQ(viewport.context().scale, c.expected)
            << c.image.width() << " in " << c.visible.width() << " at " << c.zoom;
    }
}

TEST_F(Navigation, TheRectangleZoomFillsTheViewWithTheRectangleBoundedTo1600)
{
    scale->sizeChanged(QSize(1000, 1000));
    scale->visibleAreaChanged(QRect(0, 0, 800, 600));
    // Goes through the action and not through activate(), because the action sets the mode in
    // which a drag captures a rectangle.
    action(1)->trigger();
    ASSERT_EQ(scale->mode(), Scale::Zoom);

    struct Case
    {
        int from;
        QPoint start;
        QPoint end;
        // The old zoom is multiplied by the larger ratio: 100 x 12 = 1200. From 200 that would be
        // 2400, so 1600 holds. The last rectangle is 1600 x 1200, twice the view each way, and
        // halves the zoom to 50. Both ends of a drag count, so 10 to 109 is 100 pixels.
        int expected;
    };
    // 100 x 50 image pixels, dragged either way: 800 / 100 and 600 / 50 give 12 times.
    const Case cases[] = {{100, QPoint(10, 10), QPoint(109, 59), 1200},
        {200, QPoint(109, 59), QPoint(10, 10), 1600}, {100, QPoint(0, 0), QPoint(799, 599), 100},
        {100, QPoint(0, 0), QPoint(1599, 1199), 50}};
    for (const Case &c : cases) {
        scale->setScale(c.from);
        PaintMouseEvent press = RasterToolRig::event(QEvent::MouseButtonPress, c.start);
        PaintMouseEvent move = RasterToolRig::event(QEvent::MouseMove, c.end);
        PaintMouseEvent release = RasterToolRig::event(QEvent::MouseButtonRelease, c.end);
        rig.sendPress(press);
        rig.sendMove(move);
        // The captured state has to be up between the move and the release and gone after it, or
        // the next row would start with the old rectangle.
        EXPECT_TRUE(scale->isCapturedArea());
        rig.sendRelease(release);
        EXPECT_EQ(viewport.context().scale, c.expected) << c.from << " " << c.end.x();
        EXPECT_FALSE(scale->isCapturedArea());
    }

    // Without a rectangle the ratios are no numbers: the zoom stays.
    scale->setScale(300);
    scale->incZoomCapturedArea();
    EXPECT_EQ(viewport.context().scale, 300);
}

TEST_F(Navigation, TheDraggedRectangleIsShownOnTopAndTakenAwayAtTheRelease)
{
    rig.activate(scale);
    action(1)->trigger();
    // Cleared after the activation and the change of mode, so that the records hold the drag
    // alone.
    rig.clearRecords();
    PaintMouseEvent press = RasterToolRig::event(QEvent::MouseButtonPress, QPoint(10, 20));
    PaintMouseEvent move = RasterToolRig::event(QEvent::MouseMove, QPoint(40, 30));
    PaintMouseEvent release = RasterToolRig::event(QEvent::MouseButtonRelease, QPoint(40, 30));
    rig.sendPress(press);
    rig.sendMove(move);
    // The rectangle 10, 20 to 40, 30 (31 x 11), its bounding rectangle widened by 10 and 20.
    ASSERT_EQ(rig.onTopVectorCommits(), QList<QRect>({QRect(0, 10, 61, 41)}));
    // Press and move together make one commit and one update.
    EXPECT_EQ(rig.onTopUpdates, 1);
    // Both corners belong to the rectangle: 40 - 10 + 1 = 31 and 30 - 20 + 1 = 11.
    EXPECT_EQ(scale->capturedArea(), QRect(10, 20, 31, 11));
    rig.sendRelease(release);
    // The release draws it once more and then commits the whole empty layer.
    ASSERT_EQ(rig.onTopVectorCommits().size(), 3);
    EXPECT_EQ(rig.onTopVectorCommits().last(), QRect(0, 0, 100, 100));
    // The layer last committed holds no item; the one before it the rectangle.
    VectorLayer shown(nullptr);
    // The layer arrives in serialised form and is read back into an empty one. Entry 0 came from
    // the move, entry 1 is the redraw at the release and entry 2 the clearing.
    ASSERT_TRUE(shown.deserealize(rig.onTop.vectorReceived.at(1).data));
    ASSERT_EQ(shown.genericItems().size(), 1);
    auto *item = dynamic_cast<GenericRectItem *>(shown.genericItems().first());
    // The cast gives null if the item is of another kind, and the next line dereferences it.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->rect(), QRectF(10, 20, 31, 11));
    VectorLayer cleared(nullptr);
    ASSERT_TRUE(cleared.deserealize(rig.onTop.vectorReceived.at(2).data));
    EXPECT_TRUE(cleared.genericItems().isEmpty());
    // One update for each of the three commits.
    EXPECT_EQ(rig.onTopUpdates, 3);
}

TEST_F(Navigation, ToolWidgetsMakeNewPanelsForThePlacesAsked)
{
    struct Case
    {
        int places;
        QList<unsigned int> words;
    };
    // The argument is a set of bits. 0x45 is 64 + 4 + 1 and gives three panels in ascending order;
    // 0x3a is 32 + 16 + 8 + 2, none of which has a panel, so the list is empty.
    const Case cases[] = {{1, {1}}, {4, {4}}, {64, {64}}, {0x45, {1, 4, 64}}, {0x3a, {}}};
    for (const Case &c : cases) {
        const auto widgets = scale->toolWidgets(c.places);
        QList<unsigned int> words;
        for (const auto &entry : widgets) {
            words.append(entry.first);
            ASSERT_NE(entry.second, nullptr);
        }
        EXPECT_EQ(words, c.words) << c.places;
        for (const auto &entry : widgets) {
            if (entry.first == 1) {
                QWidget *panel = entry.second;
                EXPECT_TRUE(panel->isHidden());
                EXPECT_EQ(panel->minimumWidth(), 288);
                // Minimum and maximum are both 110: the height is fixed, while the width may grow
                // from 288.
                EXPECT_EQ(panel->minimumHeight(), 110);
                EXPECT_EQ(panel->maximumHeight(), 110);
                // A panel without parent is a window; of the button hints only minimise is set.
                const Qt::WindowFlags flags = panel->windowFlags();
                EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
                EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
                EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
                EXPECT_NE(panel->findChild<NavigatorWidget *>(), nullptr);
            }
        }
        // Two requests give two widgets.
        const auto again = scale->toolWidgets(c.places);
        for (int i = 0; i < again.size(); ++i)
            EXPECT_NE(again.at(i).second, widgets.at(i).second);
        // The panels have no parent and the tool hands them over, so the test deletes both sets.
        for (const auto &entry : widgets + again)
            delete entry.second;
    }
}

TEST_F(Navigation, ActionsCarryTheirPlaceWordsTextsTipsAndKeys)
{
    // Has to come before the new tool below, so that the pictures are in the store when its
    // actions and cursor are made. The tool of the fixture was made before this body ran and is no
    // use for the icons.
    NavigationSkin skin;
    ASSERT_TRUE(skin.loaded);
    Scale fresh;
    struct Case
    {
        unsigned int word;
        QString text;
        QString tip;
        QKeySequence key;
        bool checkable;
        bool checked;
        // Off for the three Space actions: a held key with auto-repeat would trigger them again
        // and again, although the mode has to begin once and last until the key is let go.
        bool repeats;
        bool icon;
    };
    const Case cases[] = {
        {4096, "Navigation", "Navigation", QKeySequence(), true, true, true, true},
        {2081, "Zoom Tool", "Zoom Tool (Z)", QKeySequence(Qt::Key_Z), true, false, true, true},
        {2081, "Hand Tool", "Hand Tool (H)", QKeySequence(Qt::Key_H), true, false, true, true},
        {2048, "", "", QKeySequence(Qt::CTRL + Qt::Key_Minus), false, false, true, false},
        {2048, "", "", QKeySequence(Qt::CTRL + Qt::Key_Plus), false, false, true, false},
        {2048, "", "", QKeySequence(Qt::Key_Space), false, false, false, false},
        {2048, "", "", QKeySequence(Qt::CTRL + Qt::Key_Space), false, false, false, false},
        {2048, "", "", QKeySequence(Qt::ALT + Qt::Key_Space), false, false, false, false},
    };
    const ActionList actions = fresh.toolActions();
    // Ends the test on any other count, since the loop uses the same index for the table of eight
    // rows.
    ASSERT_EQ(actions.size(), 8);
    for (int i = 0; i < actions.size(); ++i) {
        const Case &c = cases[i];
        QAction *a = actions.at(i).second;
        EXPECT_EQ(actions.at(i).first, c.word) << i;
        // The tool is the parent of its actions, so they go with it and the list does not own
        // them.
        EXPECT_EQ(a->parent(), &fresh) << i;
        EXPECT_EQ(a->text(), c.text) << i;
        EXPECT_EQ(a->toolTip(), c.tip) << i;
        EXPECT_EQ(a->statusTip(), c.tip) << i;
        EXPECT_EQ(a->shortcut(), c.key) << i;
        EXPECT_EQ(a->isCheckable(), c.checkable) << i;
        EXPECT_EQ(a->isChecked(), c.checked) << i;
        EXPECT_EQ(a->autoRepeat(), c.repeats) << i;
        EXPECT_EQ(!a->icon().isNull(), c.icon) << i;
    }
    // The two accessors give the very objects of the list, so checking one of them there is seen
    // here as well.
    EXPECT_EQ(fresh.handAction(), actions.at(2).second);
    EXPECT_EQ(fresh.zoomAction(), actions.at(1).second);
    EXPECT_EQ(fresh.toolName(), QStringLiteral("Navigation"));
    EXPECT_EQ(fresh.category(), QStringLiteral("Core tools"));
    EXPECT_EQ(fresh.toolIcon().toImage(), skin.picture(QStringLiteral("scale_icon")));
    EXPECT_EQ(fresh.toolSettings(), nullptr);
    // The pointer starts as the open hand.
    EXPECT_EQ(cursorPicture(&fresh), skin.picture(QStringLiteral("open_hand_cursor")));
}

TEST_F(Navigation, RegistersAsAListedToolALinkAndAPermanentViewportModifier)
{
    EXPECT_EQ(rig.facade.tools.value(Scale::UUID), scale);
    EXPECT_TRUE(rig.facade.listedTools.contains(scale));
    // The chain keeps its links by their listener base, so the tool is converted to that base for
    // the search.
    EXPECT_TRUE(rig.facade.eventSubsystem->chain()->eventLinks().contains(
        static_cast<AbstractMouseEventLink *>(scale)));
    // The viewport is there before any activation and stays after a deactivation.
    scale->setScale(250);
    EXPECT_EQ(viewport.context().scale, 250);
    rig.activate(scale);
    scale->deactivate();
    scale->setScale(300);
    EXPECT_EQ(viewport.context().scale, 300);
    // The main chain's image becomes the navigator's picture.
    QSignalSpy images(scale, &Scale::canvasImageChanged);
    QImage picture(20, 10, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    scale->onCanvasImageChanged(picture);
    // Ends the test if the signal did not come once, before the preview is compared with the
    // picture.
    ASSERT_EQ(images.count(), 1);
    EXPECT_EQ(scale->preview(), picture);
}

// A brush on the engine that counts what reaches it.
class CountingBrush : public BaseBrushTool
{
    Q_OBJECT

public:
    static inline const QString UUID = QStringLiteral("{navigation-test-brush}");

    CountingBrush()
        : options(QStringLiteral("Brush"), nullptr, true)
    {
        options.setModel(&sizeModel(), SizeRole);
        options.setModel(&opacityModel(), OpacityRole);
    }

    QString toolName() const override { return QStringLiteral("Brush"); }
    QPixmap toolIcon() const override { return QPixmap(); }
    QString uuid() const override { return UUID; }
    BaseBrushOption *settings() override { return &options; }

    // The position and modifiers are noted first and the event then goes on to the base class, so
    // the brush still paints and the tests can look at commits as well as counts.
    void mousePressEvent(PaintMouseEvent &event) override
    {
        presses.append(event.pos());
        pressModifiers.append(event.modifiers());
        BaseBrushTool::mousePressEvent(event);
    }
    void mouseReleaseEvent(PaintMouseEvent &event) override
    {
        ++releases;
        BaseBrushTool::mouseReleaseEvent(event);
    }
    // Counts the moved event and not the move event. One step of a drag brings both, as the
    // recorder's plain drag shows, so counting both would double the number.
    void mouseMovedEvent(PaintMouseEvent &event) override
    {
        ++drags;
        BaseBrushTool::mouseMovedEvent(event);
    }

    BaseBrushOption options;
    QList<QPoint> presses;
    QList<Qt::KeyboardModifiers> pressModifiers;
    int releases = 0;
    int drags = 0;
};

// As the clone stamp: a Ctrl press sets the source and paints nothing; other presses paint.
class SourceBrush : public CountingBrush
{
    Q_OBJECT

public:
    // Hides the UUID of the base class, and uuid() is overridden along with it: the inherited
    // override would still return the base's, and the two brushes would share one id.
    static inline const QString UUID = QStringLiteral("{navigation-test-source-brush}");
    QString uuid() const override { return UUID; }

    void mousePressEvent(PaintMouseEvent &event) override
    {
        // Returns before the base class sees the event. A Ctrl press therefore leaves presses
        // empty and starts no stroke, and sourcesSet is the one count that grows.
        if (event.modifiers() & Qt::ControlModifier) {
            source = event.pos();
            ++sourcesSet;
            return;
        }
        CountingBrush::mousePressEvent(event);
    }

    QPoint source;
    int sourcesSet = 0;
};

// An end point that writes down every event it gets.
class RecordingTool : public Tool, public AbstractEventListener
{
    Q_OBJECT

public:
    static inline const QString UUID = QStringLiteral("{navigation-test-recorder}");

    QString toolName() const override { return QStringLiteral("Recorder"); }
    QPixmap toolIcon() const override { return QPixmap(); }
    QString uuid() const override { return UUID; }
    void setup(ToolHandler *handler) override
    {
        // The same UUID is registered twice, once for the tool and once for the end point that
        // receives its events.
        handler->registerTool(UUID, this, true);
        handler->registerEventEndPoint(UUID, this);
    }

    // The two kinds of move are written down under different names, so a test can tell which of
    // them came through and in which order.
    void mouseMoveEvent(PaintMouseEvent &) override { events.append(QStringLiteral("move")); }
    void mouseMovedEvent(PaintMouseEvent &) override { events.append(QStringLiteral("moved")); }
    void mousePressEvent(PaintMouseEvent &) override { events.append(QStringLiteral("press")); }
    void mouseReleaseEvent(PaintMouseEvent &) override
    {
        events.append(QStringLiteral("release"));
    }
    void mouseDoubleClickEvent(PaintMouseEvent &) override
    {
        events.append(QStringLiteral("double"));
    }
    void wheelEvent(QWheelEvent &) override { events.append(QStringLiteral("wheel")); }
    void keyPressEvent(QKeyEvent &) override { events.append(QStringLiteral("key")); }
    void keyReleaseEvent(QKeyEvent &) override { events.append(QStringLiteral("key up")); }

    QStringList events;
};

// The rig with the core filter, the navigation tool and three tools behind it, over a shown
// scroll canvas whose view is 400 x 300 on a 1000 x 1000 document at 100 per cent.
class NavigationInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The checks stand in SetUp and not in a constructor, because a fatal failure here keeps
        // the test body from running.
        ASSERT_TRUE(skin.loaded);
        // Created in the order in which an event passes them: the core filter, the navigation
        // link, then the three tools that serve as end points.
        rig.createTool<CoreMouseEventFilter>();
        scale = rig.createTool<Scale>();
        brush = rig.createTool<CountingBrush>();
        clone = rig.createTool<SourceBrush>();
        recorder = rig.createTool<RecordingTool>();
        canvas = new ScrollCanvas;
        canvas->setCanvasSize(QSize(1000, 1000));
        // 20 pixels more each way than the view of 400 x 300 that the tests reckon with.
        canvas->resize(420, 320);
        canvas->show();
        // The visible area depends on the laid-out, shown window, so the fixture waits for it and
        // lets pending events run before it hands the canvas to the viewport.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas));
        QCoreApplication::processEvents();
        viewport().addViewport(canvas);
        QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
        // The focus event is sent by hand, so the canvas becomes the current one even where the
        // window system gives the test window no focus.
        QCoreApplication::sendEvent(canvas->canvas(), &focus);
        ASSERT_EQ(viewport().currentCanvas(), canvas);
        viewport().setSize(QSize(1000, 1000));
        // The tests compute the shown corner from 0, 0, so a view that starts elsewhere ends the
        // set-up.
        ASSERT_EQ(scale->visibleArea().topLeft(), QPoint(0, 0));
        ASSERT_FALSE(scale->visibleArea().isEmpty());
    }

    // Runs before the members are destroyed, so the canvas goes while the rig still exists. If the
    // set-up stopped early the pointer is null, and deleting null does nothing.
    void TearDown() override { delete canvas; }

    ViewportGeometrySubsystem &viewport() { return rig.facade.viewportSubsystem; }
    QAction *action(int index) const { return scale->toolActions().at(index).second; }
    // Read from the canvas and not from the tool, so a pan counts once it has reached the view.
    QPoint shownTopLeft() const { return canvas->visibleViewportArea().topLeft(); }

    // The pointer over the view at a point of its viewport.
    void pointAt(const QPoint &inViewport)
    {
        // The event goes to the whole scroll canvas, whose rulers take up the top and left edge,
        // so their width is added to the point. The assertion below checks that the viewport takes
        // it off again.
        const QPoint p = inViewport + QPoint(RulerBar::SIZE, RulerBar::SIZE);
        QMouseEvent move(QEvent::MouseMove, p, canvas->mapToGlobal(p), Qt::NoButton,
            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &move);
        ASSERT_EQ(viewport().mousePosInViewport(), inViewport);
    }

    // An event at a canvas point (at the current zoom) and the image pixel under it.
    PaintMouseEvent at(QEvent::Type type, const QPoint &canvasPoint,
        Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The event carries both positions. At 200 per cent the canvas point 400, 300 lies over
        // the image pixel 200, 150; the image pixel becomes the event's position and the canvas
        // point its real position.
        const double factor = scale->zoom() / 100.0;
        const QPoint image(qRound(canvasPoint.x() / factor), qRound(canvasPoint.y() / factor));
        PaintMouseEvent event = RasterToolRig::event(type, image, button, 1.0, modifiers);
        event.setRealPos(canvasPoint);
        return event;
    }

    void click(const QPoint &canvasPoint, Qt::MouseButton button = Qt::LeftButton,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        PaintMouseEvent press = at(QEvent::MouseButtonPress, canvasPoint, button, modifiers);
        rig.sendPress(press);
        // Built after the press has been handled, because at() reads the zoom of the moment it is
        // called; drag() keeps the same order.
        PaintMouseEvent release = at(QEvent::MouseButtonRelease, canvasPoint, button, modifiers);
        rig.sendRelease(release);
    }

    void drag(const QPoint &from, const QPoint &to, Qt::MouseButton button = Qt::LeftButton,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        PaintMouseEvent press = at(QEvent::MouseButtonPress, from, button, modifiers);
        rig.sendPress(press);
        PaintMouseEvent move = at(QEvent::MouseMove, to, button, modifiers);
        rig.sendMove(move);
        PaintMouseEvent release = at(QEvent::MouseButtonRelease, to, button, modifiers);
        rig.sendRelease(release);
    }

    void wheel(const QPoint &canvasPoint, int delta)
    {
        const QPointF point(canvasPoint);
        // The angle carries the delta and the pixel delta stays empty. No modifiers are set, so an
        // Alt that counts for the wheel has to come from a key event sent earlier.
        QWheelEvent event(point, point, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        rig.sendWheel(event);
    }

    void key(QEvent::Type type, int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
        bool autoRepeat = false)
    {
        QKeyEvent event(type, code, modifiers, QString(), autoRepeat);
        type == QEvent::KeyPress ? rig.sendKeyPress(event) : rig.sendKeyRelease(event);
    }

    // Declared before the rig, so the pictures are in the store when the tools are created, and
    // stay there until the rig is gone.
    NavigationSkin skin;
    RasterToolRig rig {QSize(1000, 1000)};
    Scale *scale = nullptr;
    CountingBrush *brush = nullptr;
    SourceBrush *clone = nullptr;
    RecordingTool *recorder = nullptr;
    ScrollCanvas *canvas = nullptr;
};

TEST_F(NavigationInput, ModifierDragsPanOverTheBrushAndAnUnmovedClickReachesItAsAPress)
{
    struct Case
    {
        const char *name;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        QPoint to;
        QPoint shown;
        int presses;
    };
    // The view moves against the drag: from 200, 200 to 160, 170 brings 200 - 160 = 40 and 200 -
    // 170 = 30 to the corner.
    const Case cases[] = {
        {"ctrl+left drag", Qt::LeftButton, Qt::ControlModifier, QPoint(160, 170), QPoint(40, 30), 0},
        {"alt+middle drag", Qt::MiddleButton, Qt::AltModifier, QPoint(150, 120), QPoint(50, 80), 0},
        {"ctrl+left click", Qt::LeftButton, Qt::ControlModifier, QPoint(200, 200), QPoint(0, 0), 1},
        {"alt+middle click", Qt::MiddleButton, Qt::AltModifier, QPoint(200, 200), QPoint(0, 0), 1},
    };
    brush->activate();
    for (const Case &c : cases) {
        // A drag of the row before has moved the view, so it goes back to the origin first.
        viewport().setVisibleArea(QRect(QPoint(0, 0), scale->visibleArea().size()));
        brush->presses.clear();
        brush->releases = 0;
        rig.clearRecords();
        // A target equal to the starting point stands for a click without a move.
        if (c.to == QPoint(200, 200))
            click(c.to, c.button, c.modifiers);
        else
            drag(QPoint(200, 200), c.to, c.button, c.modifiers);
        EXPECT_EQ(shownTopLeft(), c.shown) << c.name;
        EXPECT_EQ(brush->presses.size(), c.presses) << c.name;
        // No release follows the press the click became.
        EXPECT_EQ(brush->releases, 0) << c.name;
        EXPECT_EQ(brush->drags, 0) << c.name;
        EXPECT_TRUE(rig.mainCommits().isEmpty()) << c.name;
        EXPECT_EQ(scale->mode(), Scale::Idle) << c.name;
        // The press handed on may make the brush draw its visualisation, so the absence of one is
        // checked for the drags alone.
        if (c.presses == 1)
            EXPECT_EQ(brush->presses.first(), QPoint(200, 200)) << c.name;
        else
            EXPECT_TRUE(rig.visualisationCommits().isEmpty()) << c.name;
    }
    // A plain drag after all that paints as before.
    brush->releases = 0;
    drag(QPoint(10, 10), QPoint(30, 10));
    // The release held back before has left neither the tool nor the brush in the middle of a
    // gesture: this drag ends with one release and paints.
    EXPECT_EQ(brush->releases, 1);
    EXPECT_FALSE(rig.mainCommits().isEmpty());
}

TEST_F(NavigationInput, TheWheelZoomsOneStepAboutTheMouseOverTheBrush)
{
    brush->activate();
    // The zoom keeps the point under the viewport's mouse position, so that position has to be
    // known before the wheel turns.
    pointAt(QPoint(200, 150));
    // 720 is six times the usual 120 of one notch and still makes one step, from 100 to 200: the
    // sign counts, not the size.
    wheel(QPoint(200, 150), 720);
    EXPECT_EQ(scale->zoom(), 200);
    EXPECT_EQ(canvas->scale(), 200);
    // The image point under the mouse (200, 150) is at canvas (400, 300) now, still under it.
    EXPECT_EQ(shownTopLeft(), QPoint(200, 150));
    // The same image point 200, 150 lies at canvas 400, 300 now that the zoom is 200.
    wheel(QPoint(400, 300), -120);
    EXPECT_EQ(scale->zoom(), 100);
    EXPECT_EQ(shownTopLeft(), QPoint(0, 0));
    EXPECT_TRUE(brush->presses.isEmpty());
}

TEST_F(NavigationInput, TheZoomToolClicksZoomByButtonAndAltAboutTheClickedPoint)
{
    struct Case
    {
        const char *name;
        Qt::MouseButton button;
        bool alt;
        int expected;
    };
    // Alt swaps the directions of the left and the right button, while the middle button zooms in
    // with and without it.
    const Case cases[] = {{"left", Qt::LeftButton, false, 200}, {"alt+left", Qt::LeftButton, true, 66},
        {"right", Qt::RightButton, false, 66}, {"alt+right", Qt::RightButton, true, 200},
        {"middle", Qt::MiddleButton, false, 200}, {"alt+middle", Qt::MiddleButton, true, 200}};
    action(1)->trigger();
    ASSERT_EQ(rig.facade.currentUuid(), Scale::UUID);
    EXPECT_EQ(scale->cursorKey(), QStringLiteral("zoom_in_cursor"));
    for (const Case &c : cases) {
        scale->setScale(100);
        // With the view at 100, 100 and the mouse at 50, 40 in it, the click lands on canvas point
        // 150, 140. Each row needs this start again, as the click before has changed both zoom and
        // view.
        viewport().setVisibleArea(QRect(QPoint(100, 100), scale->visibleArea().size()));
        ASSERT_EQ(shownTopLeft(), QPoint(100, 100));
        pointAt(QPoint(50, 40));
        if (c.alt) {
            // The pointer follows the key alone, before a button is known: it shows zoom out for
            // every Alt row, also for those that zoom in.
            key(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
            EXPECT_EQ(cursorPicture(scale), skin.picture(QStringLiteral("zoom_out_cursor")));
        }
        click(QPoint(150, 140), c.button, c.alt ? Qt::AltModifier : Qt::NoModifier);
        if (c.alt) {
            key(QEvent::KeyRelease, Qt::Key_Alt);
            EXPECT_EQ(scale->cursorKey(), QStringLiteral("zoom_in_cursor"));
        }
        EXPECT_EQ(scale->zoom(), c.expected) << c.name;
        // Image point (150, 140) stays under the mouse at (50, 40).
        const double f = c.expected / 100.0;
        // At 200 the corner is 300 - 50 = 250 and 280 - 40 = 240. At 66 it is 99 - 50 = 49 and,
        // with 92.4 rounded to 92, 92 - 40 = 52.
        EXPECT_EQ(shownTopLeft(), QPoint(qRound(150 * f) - 50, qRound(140 * f) - 40)) << c.name;
    }
}

TEST_F(NavigationInput, AtTheLimitThePressShowsTheImpossibleCursorAndAClickChangesNothing)
{
    action(1)->trigger();
    scale->setScale(1600);
    viewport().setVisibleArea(QRect(QPoint(300, 200), scale->visibleArea().size()));
    const QPoint shown = shownTopLeft();
    PaintMouseEvent press = at(QEvent::MouseButtonPress, QPoint(400, 300));
    // Press and release are sent apart, since the impossible pointer has to show while the button
    // is still down.
    rig.sendPress(press);
    EXPECT_EQ(scale->cursorKey(), QStringLiteral("zoom_impossible_cursor"));
    EXPECT_EQ(cursorPicture(scale), skin.picture(QStringLiteral("zoom_impossible_cursor")));
    PaintMouseEvent release = at(QEvent::MouseButtonRelease, QPoint(400, 300));
    rig.sendRelease(release);
    EXPECT_EQ(scale->zoom(), 1600);
    EXPECT_EQ(shownTopLeft(), shown);

    // An Alt click zooms out from the limit; the impossible pointer stays until Alt goes.
    key(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    click(QPoint(400, 300), Qt::LeftButton, Qt::AltModifier);
    EXPECT_EQ(scale->zoom(), 1500);
    EXPECT_EQ(scale->cursorKey(), QStringLiteral("zoom_impossible_cursor"));
    key(QEvent::KeyRelease, Qt::Key_Alt);
    EXPECT_EQ(scale->cursorKey(), QStringLiteral("zoom_in_cursor"));
}

TEST_F(NavigationInput, SpaceModesSwitchTheToolOnWhileHeldAndBackToTheOneBefore)
{
    brush->activate();
    // Ctrl+Space: clicks zoom in, drags draw no rectangle and zoom in at the release.
    action(6)->trigger();
    EXPECT_EQ(rig.facade.currentUuid(), Scale::UUID);
    EXPECT_FALSE(brush->isActive());
    EXPECT_EQ(scale->mode(), Scale::TemporaryZoom);
    EXPECT_TRUE(scale->zoomAction()->isChecked());
    rig.clearRecords();
    click(QPoint(100, 100));
    EXPECT_EQ(scale->zoom(), 200);
    drag(QPoint(100, 100), QPoint(300, 250));
    EXPECT_TRUE(rig.onTopVectorCommits().isEmpty());
    EXPECT_EQ(scale->zoom(), 300);
    EXPECT_TRUE(brush->presses.isEmpty());
    // Letting go of Space ends the mode although Ctrl is still held.
    key(QEvent::KeyRelease, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(rig.facade.currentUuid(), CountingBrush::UUID);
    EXPECT_TRUE(brush->isActive());
    EXPECT_EQ(scale->mode(), Scale::Idle);
    EXPECT_FALSE(scale->zoomAction()->isChecked());

    // Space: a plain drag pans; an auto-repeated release keeps the hand, the real one ends it.
    scale->setScale(100);
    // The clicks and the drag before have moved the view, and the pan below is computed from 0, 0.
    viewport().setVisibleArea(QRect(QPoint(0, 0), scale->visibleArea().size()));
    action(5)->trigger();
    EXPECT_EQ(scale->mode(), Scale::TemporaryHand);
    EXPECT_TRUE(scale->handAction()->isChecked());
    drag(QPoint(200, 200), QPoint(170, 150));
    // 200 - 170 = 30 and 200 - 150 = 50, the view moving against the drag as with the modifier
    // drags.
    EXPECT_EQ(shownTopLeft(), QPoint(30, 50));
    EXPECT_TRUE(brush->presses.isEmpty());
    EXPECT_TRUE(rig.mainCommits().isEmpty());
    key(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, true);
    EXPECT_EQ(rig.facade.currentUuid(), Scale::UUID);
    key(QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_EQ(rig.facade.currentUuid(), CountingBrush::UUID);

    // Alt+Space zooms out; after it the zoom tool chosen with Z zooms in on a left click.
    action(7)->trigger();
    EXPECT_TRUE(scale->isZoomOut());
    EXPECT_EQ(scale->cursorKey(), QStringLiteral("zoom_out_cursor"));
    click(QPoint(100, 100));
    EXPECT_EQ(scale->zoom(), 66);
    key(QEvent::KeyRelease, Qt::Key_Space, Qt::AltModifier);
    EXPECT_EQ(rig.facade.currentUuid(), CountingBrush::UUID);
    action(1)->trigger();
    // The zoom-out direction belongs to the held mode and must not outlive it, or the left click
    // below would go from 66 down to 50 and not up to 100.
    EXPECT_FALSE(scale->isZoomOut());
    click(QPoint(100, 100));
    EXPECT_EQ(scale->zoom(), 100);
}

TEST_F(NavigationInput, TheHandFitsOnADoubleClickAndHidesTheSlidersTheZoomShowsThem)
{
    const auto widgets = scale->toolWidgets(4);
    ASSERT_EQ(widgets.size(), 1);
    std::unique_ptr<QWidget> slider(widgets.at(0).second);
    // A new panel is hidden until it is shown, so without this the check for hidden sliders would
    // pass whatever the hand tool did.
    slider->show();
    action(2)->trigger();
    EXPECT_EQ(scale->mode(), Scale::Hand);
    EXPECT_TRUE(scale->isActive());
    EXPECT_TRUE(slider->isHidden());
    EXPECT_EQ(cursorPicture(scale), skin.picture(QStringLiteral("open_hand_cursor")));
    PaintMouseEvent press = at(QEvent::MouseButtonPress, QPoint(50, 50));
    rig.sendPress(press);
    EXPECT_EQ(cursorPicture(scale), skin.picture(QStringLiteral("fisted_hand_cursor")));
    PaintMouseEvent release = at(QEvent::MouseButtonRelease, QPoint(50, 50));
    rig.sendRelease(release);
    EXPECT_EQ(scale->cursorKey(), QStringLiteral("open_hand_cursor"));

    // At 300 per cent the view shows a part of the canvas: the fit is the zoom at which the
    // whole document fits that view.
    scale->setScale(300);
    // Taken after the change of zoom, so it is the view that the fit itself will use.
    const QSize shown = scale->visibleArea().size();
    // The smaller ratio decides and the fraction is cut off: a view of 400 x 300 gives 0.4 and
    // 0.3, hence 30.
    const int expected = int(std::min(shown.width() / 1000.0, shown.height() / 1000.0) * 100);
    PaintMouseEvent twice = at(QEvent::MouseButtonDblClick, QPoint(50, 50));
    rig.sendDoubleClick(twice);
    EXPECT_EQ(scale->zoom(), expected);
    // With the next line this shows that the result came from the ratio and not from one of the
    // bounds of 12 and 100.
    EXPECT_LT(expected, 100);
    EXPECT_GT(expected, 12);

    action(1)->trigger();
    EXPECT_FALSE(slider->isHidden());
    EXPECT_FALSE(scale->handAction()->isChecked());
    EXPECT_TRUE(scale->zoomAction()->isChecked());
}

TEST_F(NavigationInput, AnUnmovedCtrlClickOverTheCloneSetsItsSourceAndPansNothing)
{
    clone->activate();
    // The view starts away from the origin, so a click that panned it or set it back would show.
    viewport().setVisibleArea(QRect(QPoint(20, 20), scale->visibleArea().size()));
    click(QPoint(300, 200), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(clone->sourcesSet, 1);
    EXPECT_EQ(clone->source, QPoint(300, 200));
    EXPECT_EQ(shownTopLeft(), QPoint(20, 20));
    // The source brush returns from a Ctrl press before it reaches the counting base class.
    EXPECT_TRUE(clone->presses.isEmpty());
    EXPECT_TRUE(rig.mainCommits().isEmpty());
}

// The same with the program's own clone stamp current.
TEST_F(NavigationInput, AnUnmovedCtrlClickOverTheCloneStampSetsItsSourceAndPansNothing)
{
    CloneTool *stamp = rig.createTool<CloneTool>();
    ASSERT_NE(stamp, nullptr);
    stamp->activate();
    viewport().setVisibleArea(QRect(QPoint(20, 20), scale->visibleArea().size()));
    click(QPoint(300, 200), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(stamp->cloneSource(), QPointF(300, 200));
    EXPECT_EQ(shownTopLeft(), QPoint(20, 20));
    EXPECT_TRUE(rig.mainCommits().isEmpty());
}

TEST_F(NavigationInput, WhatTheToolDoesNotTakeReachesTheEndPointUnchanged)
{
    recorder->activate();
    struct Case
    {
        const char *name;
        std::function<void()> send;
        QStringList expected;
    };
    // Each row names what the recorder has to get, in order. A single step of a plain drag arrives
    // as moved and then as move. The unmoved Ctrl click with the left button loses its release,
    // while Ctrl with the right button is not taken by the navigation tool and passes whole.
    const Case cases[] = {
        {"plain click", [this] { click(QPoint(10, 10)); }, {"press", "release"}},
        {"plain drag", [this] { drag(QPoint(10, 10), QPoint(40, 10)); },
            {"press", "moved", "move", "release"}},
        {"keys", [this] {
             key(QEvent::KeyPress, Qt::Key_A);
             key(QEvent::KeyRelease, Qt::Key_A);
         }, {"key", "key up"}},
        {"double click", [this] {
             PaintMouseEvent e = at(QEvent::MouseButtonDblClick, QPoint(5, 5));
             rig.sendDoubleClick(e);
         }, {"double"}},
        {"unmoved ctrl click", [this] { click(QPoint(10, 10), Qt::LeftButton, Qt::ControlModifier); },
            {"press"}},
        {"ctrl right click", [this] { click(QPoint(10, 10), Qt::RightButton, Qt::ControlModifier); },
            {"press", "release"}},
    };
    for (const Case &c : cases) {
        // Emptied before each row, because the recorder keeps adding to one list.
        recorder->events.clear();
        c.send();
        EXPECT_EQ(recorder->events, c.expected) << c.name;
    }
    // The wheel zooms over another tool and does not reach it.
    recorder->events.clear();
    wheel(QPoint(10, 10), 120);
    EXPECT_TRUE(recorder->events.isEmpty());
    EXPECT_EQ(scale->zoom(), 200);

    // Restored by the facade, the tool sets no mode and takes no clicks.
    scale->activate();
    // activate() makes the tool current without choosing hand or zoom, unlike its actions, so the
    // click that follows zooms nothing.
    EXPECT_EQ(scale->mode(), Scale::Idle);
    click(QPoint(10, 10));
    EXPECT_EQ(scale->zoom(), 200);
    EXPECT_EQ(shownTopLeft(), scale->visibleArea().topLeft());
}

TEST_F(NavigationInput, TheWheelPassesOnInTheHandModes)
{
    action(2)->trigger();
    QSignalSpy before(scale->scaleOption(), &ScaleOption::changedScale);
    wheel(QPoint(10, 10), 120);
    EXPECT_EQ(scale->zoom(), 100);
    // No change of zoom was even asked for, which the unchanged value alone would not show.
    EXPECT_EQ(before.count(), 0);
    // In the zoom tool it zooms, and with Alt held it zooms out.
    action(1)->trigger();
    wheel(QPoint(10, 10), 120);
    EXPECT_EQ(scale->zoom(), 200);
    // The wheel events carry no modifier, so the tool has to remember Alt from this key press. It
    // is not released again and holds for the rest of the test.
    key(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    wheel(QPoint(10, 10), 120);
    EXPECT_EQ(scale->zoom(), 100);
    // A delta of 0 counts as a step as well: with Alt still held the zoom goes from 100 down to
    // 66.
    wheel(QPoint(10, 10), 0);
    EXPECT_EQ(scale->zoom(), 66);
}

} // namespace

#include "scale_test.moc"
