// The navigator option: its zoom constants and initial state, how setValueScale, the zoom
// editor and the model announce a zoom, its stream state, and how the frame, the picture and
// the size reach the thumbnails of several panels.

#include "canvastestsupport.h"
#include "options/navigatorwidget.h"
#include "options/scaleoption.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QSignalSpy>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The stream keeps the default QDataStream version, as stateBytes and load do. That shared format
// is what lets the tests compare states byte for byte.
QByteArray stateOf(const Option &option)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    option.serialize(&stream);
    return bytes;
}

// Builds by hand the record that serialize is expected to write, so the layout is checked against
// something other than the option's own code. The order is zoom, frame, switch, ratio. The
// parameter types set the widths: a qint32 takes 4 bytes and a bool takes 1.
QByteArray stateBytes(qint32 zoom, const QRectF &rect, bool visible, double ratio)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << zoom << rect << visible << ratio;
    return bytes;
}

// The stream's status is not looked at here, so a state that is too short reaches deserialize as
// it is. The test with the four-byte state relies on this.
void load(Option &option, const QByteArray &bytes)
{
    QDataStream stream(bytes);
    option.deserialize(&stream);
}

// The ints a spy on changedScale recorded.
QList<int> zooms(const QSignalSpy &spy)
{
    QList<int> values;
    for (const QList<QVariant> &arguments : spy)
        values.append(arguments.at(0).toInt());
    return values;
}

TEST(ScaleOption, StartsAtTheMiddleOfTheZoomRangeWithTheFrameShown)
{
    EXPECT_EQ(ScaleOption::DEFAULT_MIDDLE, 100);
    EXPECT_EQ(ScaleOption::DEFAULT_MAX, 1600);
    EXPECT_EQ(ScaleOption::DEFAULT_MIN, 12);
    ScaleOption option(QStringLiteral("Navigator"));
    EXPECT_EQ(option.valueScale(), 100);
    EXPECT_TRUE(option.currentRect().isNull());
    EXPECT_TRUE(option.isVisibleNavigationRect());
    EXPECT_DOUBLE_EQ(option.ratioForPreview(), 1.0);
    // A default QSize is (-1, -1), which is not valid, so an option that was never resized can be
    // told from one resized to nothing.
    EXPECT_FALSE(option.thumbnailSize().isValid());
    EXPECT_TRUE(option.navigationRectDeserialized().isNull());
    ScaleIntOption *editor = option.zoomEditor();
    EXPECT_EQ(editor->value(), 100);
    EXPECT_EQ(editor->minimum(), 12);
    EXPECT_EQ(editor->maximum(), 1600);
    EXPECT_EQ(editor->middle(), 100);
    EXPECT_EQ(editor->singleStep(), 1);
}

// Model, option and panel are declared in this order so that they go in reverse: the panel first,
// then the option, and the model last.
TEST(ScaleOption, SetValueScaleAnnouncesOnlyANewZoomAndWithAPanelAlsoWritesTheModel)
{
    Model<int> model(100);
    ScaleOption option(QStringLiteral("Navigator"));
    model.addItem(&option);
    QSignalSpy changed(&option, &ScaleOption::changedScale);

    option.setValueScale(100);
    EXPECT_EQ(changed.count(), 0);

    // Without panels: one announcement, the editor holds the zoom, the model is not told.
    option.setValueScale(200);
    EXPECT_EQ(zooms(changed), QList<int>({200}));
    EXPECT_EQ(option.zoomEditor()->value(), 200);
    // The zoom and the editor are at 200 while the model still holds 100: without a panel,
    // setValueScale does not carry the zoom to the model.
    EXPECT_EQ(model.value(), 100);

    // With a panel the editor's announcements run as an edit would: the panel's spin box
    // echoes the new value, the editor announces it, and the option announces it last. The
    // model receives the zoom.
    changed.clear();
    std::unique_ptr<QWidget> panel(option.makeWidget());
    option.setValueScale(300);
    // A listener to changedScale has to bear the same zoom several times in a row. One call with
    // one panel gives three signals, each carrying 300.
    EXPECT_EQ(zooms(changed), QList<int>({300, 300, 300}));
    EXPECT_EQ(model.value(), 300);
    EXPECT_EQ(panel->findChild<QSpinBox *>()->value(), 300);
    EXPECT_EQ(option.valueScale(), 300);
}

TEST(ScaleOption, AZoomEditedInAPanelIsAnnouncedOnceAndAModelPushOnlyWhenItDiffers)
{
    Model<int> model(100);
    ScaleOption option(QStringLiteral("Navigator"));
    model.addItem(&option);
    std::unique_ptr<QWidget> panel(option.makeWidget());
    QSignalSpy changed(&option, &ScaleOption::changedScale);

    // The user enters 250 in the spin box.
    auto *spinBox = panel->findChild<QSpinBox *>();
    ASSERT_NE(spinBox, nullptr);
    // QSpinBox::setValue emits valueChanged as a typed number does, so this takes the path of a
    // user's edit. It gives one announcement, against three for a zoom set from code.
    spinBox->setValue(250);
    EXPECT_EQ(zooms(changed), QList<int>({250}));
    EXPECT_EQ(option.valueScale(), 250);
    EXPECT_EQ(model.value(), 250);

    // A push of the zoom it holds is not announced; another one is, and is the zoom after.
    changed.clear();
    model.setValue(250, nullptr);
    // The option already holds 250 from the edit, which had also written it to the model. The push
    // back therefore ends here instead of going round between model and option.
    EXPECT_EQ(changed.count(), 0);
    // A different one runs as setValueScale does with a panel: echo, editor, option.
    model.setValue(400, nullptr);
    EXPECT_EQ(zooms(changed), QList<int>({400, 400, 400}));
    EXPECT_EQ(option.valueScale(), 400);
    EXPECT_EQ(spinBox->value(), 400);
    EXPECT_EQ(model.value(), 400);
}

TEST(ScaleOption, ANewOptionWritesZoomFrameSwitchAndRatio)
{
    ScaleOption option(QStringLiteral("Navigator"));
    // 4 bytes of zoom, four doubles of rectangle, one byte of switch, one double of ratio.
    const QByteArray expected = stateBytes(100, QRectF(0, 0, 0, 0), true, 1.0);
    // 4 + 4 x 8 + 1 + 8 = 45. The size is asserted first because the checks below cut the bytes at
    // fixed offsets.
    ASSERT_EQ(expected.size(), 45);
    EXPECT_EQ(stateOf(option), expected);
    // QDataStream writes big-endian by default, so the zoom of 100, hexadecimal 64, stands in the
    // last of the four bytes.
    EXPECT_EQ(stateOf(option).left(4), QByteArray::fromHex("00000064"));
    // The switch follows the zoom and the rectangle, at offset 4 + 32 = 36.
    EXPECT_EQ(stateOf(option).mid(36, 1), QByteArray::fromHex("01"));
    EXPECT_EQ(stateOf(option).right(8), QByteArray::fromHex("3ff0000000000000"));
}

// Both signals write to one list, since two separate spies could count them but not show which
// came first.
TEST(ScaleOption, LoadingAppliesTheDifferencesAndAlwaysAnnouncesTheFrame)
{
    ScaleOption option(QStringLiteral("Navigator"));
    QList<QString> order;
    QObject::connect(&option, &ScaleOption::changedScale,
        [&order](int zoom) { order.append(QStringLiteral("zoom %1").arg(zoom)); });
    QObject::connect(&option, &ScaleOption::visibleRectChanged, [&order](QRectF rect) {
        order.append(QStringLiteral("frame %1 %2 %3 %4")
                         .arg(rect.x())
                         .arg(rect.y())
                         .arg(rect.width())
                         .arg(rect.height()));
    });
    // Each of the four values differs from what a new option holds (100, a null frame, true, 1.0),
    // so a field that was not applied would show below.
    const QByteArray state = stateBytes(300, QRectF(10, 20, 30, 20), false, 0.5);
    load(option, state);
    // The zoom is announced before the frame, so a listener that places the frame already knows
    // the zoom it belongs to.
    EXPECT_EQ(order, QList<QString>({"zoom 300", "frame 10 20 30 20"}));
    EXPECT_EQ(option.valueScale(), 300);
    EXPECT_EQ(option.currentRect(), QRectF(10, 20, 30, 20));
    EXPECT_FALSE(option.isVisibleNavigationRect());
    EXPECT_DOUBLE_EQ(option.ratioForPreview(), 0.5);
    EXPECT_EQ(option.navigationRectDeserialized(), QRectF(10, 20, 30, 20));
    // What was loaded is written out again unchanged, all 45 bytes of it.
    EXPECT_EQ(stateOf(option), state);

    order.clear();
    load(option, state);
    // The zoom is 300 already and stays silent. The frame is announced though it is equal, so a
    // view can be scrolled back to it by loading the same state again.
    EXPECT_EQ(order, QList<QString>({"frame 10 20 30 20"}));
}

TEST(ScaleOption, AStateThatEndsEarlyIsAppliedWithTheStreamsDefaults)
{
    ScaleOption option(QStringLiteral("Navigator"));
    QSignalSpy frame(&option, &ScaleOption::visibleRectChanged);
    // These are the four bytes of a zoom of 200 (hexadecimal c8) and nothing more. Each later read
    // runs past the end, where QDataStream yields zero values.
    load(option, QByteArray::fromHex("000000c8"));
    EXPECT_EQ(option.valueScale(), 200);
    EXPECT_TRUE(option.currentRect().isNull());
    EXPECT_FALSE(option.isVisibleNavigationRect());
    // The ratio falls from its initial 1.0 to 0.0, and the switch from true to false: fields that
    // are absent do not keep their earlier values. Code that divides by the ratio has to expect
    // zero.
    EXPECT_DOUBLE_EQ(option.ratioForPreview(), 0.0);
    EXPECT_EQ(frame.count(), 1);
}

TEST(ScaleOption, FrameSwitchPictureAndSizeReachEveryThumbnail)
{
    ScaleOption option(QStringLiteral("Navigator"));
    std::unique_ptr<QWidget> first(option.makeWidget());
    std::unique_ptr<QWidget> second(option.makeWidget());
    // This is a copy of the list, so it keeps its two entries when a third panel is made below. A
    // QPointer turns null by itself when its thumbnail is destroyed.
    const QList<QPointer<NavigatorWidget>> navigators = option.navigators();
    ASSERT_EQ(navigators.size(), 2);
    for (const QPointer<NavigatorWidget> &navigator : navigators) {
        ASSERT_TRUE(navigator);
        EXPECT_TRUE(navigator->isVisibleNavigationRect());
        EXPECT_EQ(navigator->toolTip(), QStringLiteral("Navigator"));
        EXPECT_EQ(navigator->statusTip(), QStringLiteral("Navigator"));
    }
    // The thumbnails stand in the order in which their panels were made. The indices used in these
    // tests depend on that.
    EXPECT_TRUE(first->isAncestorOf(navigators.at(0)));
    EXPECT_TRUE(second->isAncestorOf(navigators.at(1)));
    EXPECT_EQ(first->layout()->contentsMargins(), QMargins(5, 5, 5, 5));

    option.setVisibleNavigationRect(false);
    EXPECT_FALSE(option.isVisibleNavigationRect());
    for (const QPointer<NavigatorWidget> &navigator : navigators)
        EXPECT_FALSE(navigator->isVisibleNavigationRect());
    option.setVisibleNavigationRect(true);
    EXPECT_TRUE(option.isVisibleNavigationRect());
    for (const QPointer<NavigatorWidget> &navigator : navigators)
        EXPECT_TRUE(navigator->isVisibleNavigationRect());

    option.resize(QSize(64, 48));
    QImage picture(64, 48, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    option.setImage(picture);
    option.setNavigationRect(QRectF(4, 4, 20, 10));
    for (const QPointer<NavigatorWidget> &navigator : navigators) {
        EXPECT_EQ(navigator->size(), QSize(64, 48));
        EXPECT_EQ(navigator->image(), picture);
        // The frame reaches the thumbnail with the numbers it was given; the option does not scale
        // it by the zoom or the picture's size.
        EXPECT_EQ(navigator->navigationRect(), QRectF(4, 4, 20, 10));
    }
    EXPECT_EQ(option.thumbnailSize(), QSize(64, 48));

    // A thumbnail made afterwards shows its own defaults until the next setter.
    std::unique_ptr<QWidget> third(option.makeWidget());
    NavigatorWidget *fresh = option.navigators().at(2);
    // The option's thumbnailSize is (64, 48) at this point, yet makeWidget does not hand it to the
    // new thumbnail. The same goes for the picture and the frame.
    EXPECT_EQ(fresh->size(), QSize(70, 70));
    EXPECT_TRUE(fresh->image().isNull());
    EXPECT_EQ(fresh->navigationRect(), QRectF(0, 0, 2, 2));

    // A panel destroyed elsewhere is skipped from then on.
    first.reset();
    // The entry of the first panel is null by now, so these setters have to pass over it and still
    // reach the second one.
    option.resize(QSize(32, 24));
    option.setNavigationRect(QRectF(1, 1, 8, 8));
    EXPECT_EQ(navigators.at(1)->size(), QSize(32, 24));
    EXPECT_EQ(navigators.at(1)->navigationRect(), QRectF(1, 1, 8, 8));
}

TEST(ScaleOption, AFrameDraggedInOnePanelIsAnnouncedPerMoveAndLeavesTheOtherThumbnail)
{
    ScaleOption option(QStringLiteral("Navigator"));
    std::unique_ptr<QWidget> first(option.makeWidget());
    std::unique_ptr<QWidget> second(option.makeWidget());
    // The frame covers (10, 10) to (30, 30), so the press at (12, 12) below falls inside it and
    // takes hold of it.
    option.setNavigationRect(QRectF(10, 10, 20, 20));
    NavigatorWidget *dragged = option.navigators().at(0);
    NavigatorWidget *other = option.navigators().at(1);
    QSignalSpy visible(&option, &ScaleOption::visibleRectChanged);

    sendMouse(dragged, QEvent::MouseButtonPress, QPointF(12, 12));
    sendMouse(dragged, QEvent::MouseMove, QPointF(15, 12), Qt::NoButton, Qt::LeftButton);
    sendMouse(dragged, QEvent::MouseMove, QPointF(15, 20), Qt::NoButton, Qt::LeftButton);
    sendMouse(dragged, QEvent::MouseButtonRelease, QPointF(15, 20), Qt::LeftButton);
    // Two moves and the release make three. The frame shifts by the pointer's distance from the
    // press: (15, 12) is 3 to the right and gives (13, 10), and (15, 20) is 3 right and 8 down and
    // gives (13, 18). The release repeats the last frame.
    ASSERT_EQ(visible.count(), 3);
    EXPECT_EQ(visible.at(0).at(0).toRectF(), QRectF(13, 10, 20, 20));
    EXPECT_EQ(visible.at(1).at(0).toRectF(), QRectF(13, 18, 20, 20));
    EXPECT_EQ(visible.at(2).at(0).toRectF(), QRectF(13, 18, 20, 20));
    EXPECT_EQ(option.currentRect(), QRectF(13, 18, 20, 20));
    // The option's own currentRect follows the drag, but the second thumbnail stays at (10, 10)
    // until setNavigationRect is called.
    EXPECT_EQ(other->navigationRect(), QRectF(10, 10, 20, 20));

    // The owner, having moved the view, brings the other thumbnail along.
    option.setNavigationRect(QRectF(14, 18, 20, 20));
    EXPECT_EQ(other->navigationRect(), QRectF(14, 18, 20, 20));
}

TEST(ScaleOption, EachPanelConnectsTheZoomEditorOnceMore)
{
    Model<int> model(100);
    ScaleOption option(QStringLiteral("Navigator"));
    model.addItem(&option);
    std::unique_ptr<QWidget> first(option.makeWidget());
    std::unique_ptr<QWidget> second(option.makeWidget());
    QSignalSpy changed(&option, &ScaleOption::changedScale);
    // One editor announcement, handled once per panel made.
    emit option.zoomEditor()->changed(250);
    // Each makeWidget adds another connection from the editor to the option, so the number of
    // announcements grows with the panels made: two panels, two signals for one change. Listeners
    // should not count them as separate edits.
    EXPECT_EQ(zooms(changed), QList<int>({250, 250}));
    EXPECT_EQ(option.valueScale(), 250);
    EXPECT_EQ(model.value(), 250);
}

} // namespace
