// The small widgets of the layers panel: the flat icon button, the press button, the end-of-change
// slider, the drag preview, the background chooser and the size label, driven by synthesised
// mouse and wheel events.

#include "panels/documentviewpushbutton.h"
#include "panels/dragpreview.h"
#include "panels/flatbutton.h"
#include "panels/imagesizeindicator.h"
#include "document/layermanagerviewcontainer.h"
#include "panels/layerpreviewslider.h"
#include "panels/tablmwidget.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSignalSpy>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// For a press or move, buttons includes the button held down; for a release it no longer does, so
// callers pass both values. Delivery is synchronous, which lets the event live on the stack and
// lets callers check results straight afterwards.
void sendMouse(
    QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// No press comes first, so tests using this helper rely on the widget reacting to the release
// alone.
void release(QWidget *widget, QPoint at = QPoint(2, 2))
{
    sendMouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

QImage solid(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

} // namespace

// Each release emits clicked with the state that holds after it, whether or not that state
// changed.
TEST(FlatButtonTest, ReleasesToggleWhileCheckableAndAlwaysEmit)
{
    struct Case
    {
        const char *name;
        bool makeUncheckable;
        bool callCheckable;
        QList<bool> emitted; // after two releases
        bool finallyChecked;
    };
    // In the last row setCheckeble(true) already checks the button, so the first release unchecks
    // it and emits false, and the second emits true. In the middle row the state stays false, yet
    // two signals still arrive.
    const Case cases[] = {
        {"new button toggles", false, false, {true, false}, false},
        {"uncheckable keeps its state", true, false, {false, false}, false},
        {"made checkable is checked at once", false, true, {false, true}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FlatButton button;
        button.resize(20, 20);
        EXPECT_FALSE(button.isChecked());
        EXPECT_TRUE(button.isCheckeble());
        EXPECT_EQ(button.objectName(), QStringLiteral("FlatButton"));
        EXPECT_EQ(button.windowTitle(), QStringLiteral("Form"));
        // The first row calls neither setter, so it covers the state a new button starts with.
        if (c.makeUncheckable)
            button.setCheckeble(false);
        if (c.callCheckable) {
            button.setCheckeble(true);
            EXPECT_TRUE(button.isChecked());
        }
        QSignalSpy clicks(&button, &FlatButton::clicked);
        release(&button);
        release(&button);
        ASSERT_EQ(clicks.count(), 2);
        EXPECT_EQ(clicks.at(0).at(0).toBool(), c.emitted.at(0));
        EXPECT_EQ(clicks.at(1).at(0).toBool(), c.emitted.at(1));
        EXPECT_EQ(button.isChecked(), c.finallyChecked);
    }
}

TEST(FlatButtonTest, SetCheckedIsIgnoredWhileNotCheckableAndTheReleaseTravelsOn)
{
    FlatButton button;
    button.setCheckeble(false);
    button.setChecked(true);
    EXPECT_FALSE(button.isChecked());
    QMouseEvent event(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    // The event is marked accepted beforehand, so finding it ignored afterwards shows that the
    // handler passed it on instead of consuming it.
    event.accept();
    QApplication::sendEvent(&button, &event);
    EXPECT_FALSE(event.isAccepted());
}

TEST(FlatButtonTest, PaintsTheScaledIconCentredAndDimmedWhileUnchecked)
{
    struct Case
    {
        const char *name;
        bool checked;
        bool nullIcon;
        int alpha; // of the icon's centre pixel
    };
    // An opacity of 0.3 over an opaque icon gives 0.3 * 255 = 76.5, hence 77; the comparison below
    // allows 2 either way for rounding.
    const Case cases[] = {
        {"unchecked at 0.3", false, false, 77},
        {"checked at full opacity", true, false, 255},
        {"null icon paints nothing", false, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FlatButton button;
        // Without a filled background, any alpha found in the picture comes from the icon, which
        // is what the checks on the outside pixels depend on.
        button.setAttribute(Qt::WA_TranslucentBackground);
        button.setAutoFillBackground(false);
        // Odd button sides with even icon sides put the centred icon on half pixels: (21 - 10) / 2
        // = 5.5 and (15 - 6) / 2 = 4.5. Rounding the origin to whole pixels would move the edges
        // tested below.
        button.resize(21, 15);
        button.setIconSize(QSize(10, 6));
        // The square 40x40 source must fill 10x6 exactly, so scaling ignores its proportions;
        // keeping them would give 6x6.
        button.setIcon(c.nullIcon ? QImage() : solid(QSize(40, 40), Qt::red));
        EXPECT_EQ(button.scaledIcon().isNull(), c.nullIcon);
        if (!c.nullIcon)
            EXPECT_EQ(button.scaledIcon().size(), QSize(10, 6));
        // Making the button checkable also checks it, which is how this row reaches full opacity.
        if (c.checked)
            button.setCheckeble(true);
        QImage picture(button.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        button.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        // The icon covers x 5.5..15.5 and y 4.5..10.5: pixels whose centres lie inside are
        // drawn, the others are not.
        for (QPoint inside : {QPoint(10, 7), QPoint(6, 5), QPoint(14, 9)})
            EXPECT_NEAR(qAlpha(picture.pixel(inside)), c.alpha, 2);
        // One point lies just past each edge. Pixel 4 has its centre at 4.5, left of 5.5, and
        // pixel 16 has its centre at 16.5, right of 15.5; rows 3 and 11 do the same vertically.
        for (QPoint outside : {QPoint(4, 7), QPoint(16, 7), QPoint(10, 3), QPoint(10, 11)})
            EXPECT_EQ(qAlpha(picture.pixel(outside)), 0);
    }
}

// The whole pressed, released, clicked sequence runs inside the press event, for the right button
// as well as the left.
TEST(DocumentViewPushButtonTest, FiresOnPressOfAnyButton)
{
    for (Qt::MouseButton which : {Qt::LeftButton, Qt::RightButton}) {
        DocumentViewPushButton button;
        button.resize(30, 20);
        QList<QString> order;
        QObject::connect(&button, &QPushButton::pressed, [&] { order << "pressed"; });
        QObject::connect(&button, &QPushButton::released, [&] { order << "released"; });
        QObject::connect(&button, &QPushButton::clicked, [&] { order << "clicked"; });
        sendMouse(&button, QEvent::MouseButtonPress, QPoint(3, 3), which, which);
        EXPECT_EQ(order, QList<QString>({"pressed", "released", "clicked"}));
        // The button is already up again, so the real release that follows has nothing to finish
        // and must add no signals.
        EXPECT_FALSE(button.isDown());
        sendMouse(&button, QEvent::MouseButtonRelease, QPoint(3, 3), which, Qt::NoButton);
        EXPECT_EQ(order.size(), 3);
    }
}

TEST(LayerPreviewSliderTest, TheWheelLeavesTheValueAndADragEndsOnce)
{
    LayerPreviewSlider slider;
    slider.setOrientation(Qt::Horizontal);
    slider.setRange(0, 100);
    slider.setValue(40);
    slider.resize(200, 20);
    slider.show();
    // An angle delta of 120 is one notch of an ordinary wheel, which would move a plain QSlider.
    // Here the value must stay at 40 and the event must be left ignored, so that a parent can use
    // it for scrolling.
    QWheelEvent wheel(QPointF(100, 10), QPointF(slider.mapToGlobal(QPoint(100, 10))), QPoint(),
        QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&slider, &wheel);
    EXPECT_EQ(slider.value(), 40);
    EXPECT_FALSE(wheel.isAccepted());

    QSignalSpy ends(&slider, &LayerPreviewSlider::endChange);
    // At a width of 200 the value 40 maps to x = 80, so the press lands at 82 and the drag ends at
    // 120. The press has to hit the handle, because QSlider does not start a drag from the groove.
    const int handle = slider.style()->sliderPositionFromValue(0, 100, 40, slider.width());
    sendMouse(
        &slider, QEvent::MouseButtonPress, QPoint(handle + 2, 10), Qt::LeftButton, Qt::LeftButton);
    // A move changes no button, so its button is NoButton while the held left button appears in
    // the button state. The drag is still running, so no end signal is due yet.
    sendMouse(&slider, QEvent::MouseMove, QPoint(handle + 40, 10), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(ends.count(), 0);
    sendMouse(
        &slider, QEvent::MouseButtonRelease, QPoint(handle + 40, 10), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(ends.count(), 1);
    // The exact value depends on the handle size of the current style, so only the direction of
    // the change is checked.
    EXPECT_GT(slider.value(), 40);
}

TEST(DragPreviewTest, FramelessChildThatLetsMouseEventsThrough)
{
    QWidget parent;
    // The parent owns the preview and deletes it when the test ends.
    auto *preview = new DragPreview(&parent);
    // The flags are compared as a whole: the frameless hint stands without a window type, so the
    // widget stays a child and pos() is relative to its parent.
    EXPECT_EQ(preview->windowFlags(), Qt::WindowFlags(Qt::FramelessWindowHint));
    EXPECT_FALSE(preview->isWindow());
    EXPECT_TRUE(preview->testAttribute(Qt::WA_TranslucentBackground));
    // Setting the pixmap fixes the widget to the pixmap's size: minimum and maximum both become
    // 30x12, so it can't be resized away from it.
    preview->setPixmap(QPixmap::fromImage(solid(QSize(30, 12), Qt::blue)));
    EXPECT_EQ(preview->size(), QSize(30, 12));
    EXPECT_EQ(preview->minimumSize(), QSize(30, 12));
    EXPECT_EQ(preview->maximumSize(), QSize(30, 12));
    preview->setPosFromWindow(QPoint(4, 9));
    EXPECT_EQ(preview->pos(), QPoint(4, 9));
    for (QEvent::Type type :
        {QEvent::MouseButtonPress, QEvent::MouseMove, QEvent::MouseButtonRelease}) {
        QMouseEvent event(
            type, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // Starting from the accepted state makes the check meaningful, since the handler itself
        // has to ignore the event.
        event.accept();
        // Sent straight to the handler, as the event does not propagate to the parent test.
        QApplication::sendEvent(preview, &event);
        EXPECT_FALSE(event.isAccepted()) << int(type);
    }
}

TEST(TabLMWidgetTest, BackgroundChoices)
{
    struct Case
    {
        const char *name;
        int set; // -1: click "White" instead
        int stored;
        const char *checkedText; // the checked button afterwards
    };
    // The value 7 matches no button, yet it is stored and announced while the initial Transparent
    // button stays checked. The last row sets the value the chooser already has and still expects
    // one signal.
    const Case cases[] = {
        {"black", 2, 2, "Black"},
        {"unknown value keeps the buttons", 7, 7, "Transparent"},
        {"white clicked", -1, 1, "White"},
        {"transparent again", 0, 0, "Transparent"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TabLMWidget chooser;
        EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Image"));
        EXPECT_EQ(chooser.background(), 0);
        QSignalSpy changes(&chooser, &TabLMWidget::backgroundChanged);
        QRadioButton *white = nullptr;
        // The button is found by its text, so renaming "White" makes the assertion below fail
        // before anything is clicked.
        for (QRadioButton *button : chooser.findChildren<QRadioButton *>()) {
            if (button->text() == QStringLiteral("White"))
                white = button;
        }
        ASSERT_NE(white, nullptr);
        if (c.set < 0)
            white->click();
        else
            chooser.setBackground(c.set);
        // Exactly one signal is allowed on either route. Setting 2 also moves the check mark to
        // Black, and that move must not announce the value a second time.
        ASSERT_EQ(changes.count(), 1);
        EXPECT_EQ(changes.first().at(0).toInt(), c.stored);
        EXPECT_EQ(chooser.background(), c.stored);
        EXPECT_EQ(chooser.property("preferenceBackground").toInt(), c.stored);
        // Every checked button is collected, so the comparison also fails if two are checked at
        // once or none is.
        QStringList checked;
        for (QRadioButton *button : chooser.findChildren<QRadioButton *>()) {
            if (button->isChecked())
                checked << button->text();
        }
        EXPECT_EQ(checked, QStringList(QString::fromLatin1(c.checkedText)));
    }
}

// There is no early return for an equal value: both calls set the initial 0 and both must emit, so
// a listener can't take the signal as proof of a change.
TEST(TabLMWidgetTest, AnUnchangedValueIsAnnouncedToo)
{
    TabLMWidget chooser;
    QSignalSpy changes(&chooser, &TabLMWidget::backgroundChanged);
    chooser.setBackground(0);
    chooser.setBackground(0);
    EXPECT_EQ(changes.count(), 2);
}

TEST(ImageSizeIndicatorTest, ShowsAValidSizeAndClearsForAnInvalidOne)
{
    ImageSizeIndicator label;
    label.showSize(QSize(800, 600));
    EXPECT_EQ(label.text(), QObject::tr("Width: %1 Height: %2").arg(800).arg(600));
    // With no translator installed, tr() returns its source text, so the literal pins the wording
    // that the line above would accept in translated form.
    EXPECT_EQ(label.text(), QStringLiteral("Width: 800 Height: 600"));
    // A default QSize is -1 by -1 and therefore invalid, which must empty the label instead of
    // printing negative numbers.
    label.showSize(QSize());
    EXPECT_TRUE(label.text().isEmpty());
}

TEST(LayerManagerViewContainerTest, NineActionsWithTheirTipsAndFlag)
{
    QObject owner;
    auto *container = new LayerManagerViewContainer(&owner);
    // The order is part of what is tested: each text is matched to the action at the same index,
    // and positions 2 and 3 must be the actions returned by groupAction() and lockAction().
    const QStringList texts
        = {"Add New Layer", "Remove Selected Layers", "Group/Ungroup Selected Layers",
            "Lock/Unlock Selected Layers", "Merge Selected Layers", "Clone Selected Layers",
            "Rasterize Selected Layers", "Hide/Show Selected Layers", "Hide/Show Vector"};
    const ActionList actions = container->actions();
    // A size mismatch stops the test here, because the loop uses one index for both lists.
    ASSERT_EQ(actions.size(), texts.size());
    for (int i = 0; i < actions.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actions.at(i).first, 0x80u);
        QAction *action = actions.at(i).second;
        EXPECT_EQ(action->parent(), container);
        EXPECT_EQ(action->text(), texts.at(i));
        EXPECT_EQ(action->toolTip(), texts.at(i));
        EXPECT_EQ(action->statusTip(), texts.at(i));
        // Each action is triggered on a container that was given no document, so its handler has
        // to cope with that state.
        action->trigger();
    }
    EXPECT_EQ(container->groupAction(), actions.at(2).second);
    EXPECT_EQ(container->lockAction(), actions.at(3).second);
    EXPECT_EQ(container->createView(), nullptr);
    EXPECT_EQ(container->currentDocumentId(), -1);
}
