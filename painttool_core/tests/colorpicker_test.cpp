// The colour picker over an injected desktop picture on the raster tool rig: picks by button,
// Escape, the box beside the pointer and its flips at the edges, the frozen snapshot, opaque
// picks, the label, picks without shared colours or without a sample, the return to the tool
// before it, and the window's end. Under an X server (QT_QPA_PLATFORM=xcb) the default snapshot
// grabs the real desktop, and a picture of the picker is kept when OVALDRA_SCREENSHOT_DIR is set.

#include "brush/colorpicker.h"
#include "brush/gradienttool.h"
#include "rastertoolrig.h"
#include "skintestsupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The open picker windows.
QList<FullPicker *> pickerWindows()
{
    QList<FullPicker *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *picker = qobject_cast<FullPicker *>(widget))
            windows.append(picker);
    return windows;
}

void sendMouse(QWidget *window, QEvent::Type type, const QPoint &global,
    Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : button;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    const QPointF local = QPointF(window->mapFromGlobal(global));
    QMouseEvent event(type, local, QPointF(global), changed,
        type == QEvent::MouseMove ? Qt::MouseButtons(Qt::NoButton) : held, Qt::NoModifier);
    QApplication::sendEvent(window, &event);
}

void sendKey(QWidget *window, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(window, &event);
}

// The picture every picker window of a test takes: 400 x 300 at the global origin, a colour per
// 100-pixel column band (red, green, blue, translucent) and a white row at the bottom.
class Picking : public ::testing::Test
{
protected:
    Picking()
        : desktop(400, 300, QImage::Format_ARGB32)
    {
        desktop.fill(Qt::black);
        QPainter painter(&desktop);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(100, 0, 100, 300, QColor(250, 10, 20));
        painter.fillRect(200, 0, 100, 300, QColor(10, 240, 30));
        painter.fillRect(300, 0, 100, 300, QColor(10, 200, 30, 100));
        painter.fillRect(0, 280, 400, 20, Qt::white);
        painter.end();
        setDesktopSnapshotFunction([this] { return DesktopSnapshot {desktop, geometry}; });
        QPixmap cursor(12, 10);
        cursor.fill(Qt::magenta);
        skin.set(QStringLiteral("colorPicker_cursor"), cursor);
        skin.set(QStringLiteral("background"), QImage(4, 4, QImage::Format_ARGB32_Premultiplied));

        previous = rig.createTool<GradientTool>();
        picker = rig.createTool<ColorPicker>();
        picker->setupToolGlobalSettings(rig.colours);
        rig.activate(previous);
        rig.colours->setColorPen(QColor(1, 2, 3));
        rig.colours->setColorBrush(QColor(4, 5, 6));
    }
    ~Picking() override
    {
        setDesktopSnapshotFunction(DesktopSnapshotFunction());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens the picker through its action and answers its one window.
    FullPicker *open()
    {
        picker->action()->trigger();
        const QList<FullPicker *> windows = pickerWindows();
        return windows.size() == 1 ? windows.first() : nullptr;
    }

    // After a pick or a cancel: the window is gone and the previous tool is current again.
    void expectClosed()
    {
        EXPECT_EQ(picker->window(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(pickerWindows().isEmpty());
        EXPECT_EQ(rig.facade.currentUuid(), GradientTool::UUID);
        EXPECT_TRUE(previous->isActive());
        EXPECT_FALSE(picker->action()->isChecked());
    }

    QColor foreground() const { return rig.colours->foregroundColor(); }
    QColor background() const { return rig.colours->backgroundColor(); }

    QImage desktop;
    QRect geometry = QRect(0, 0, 400, 300);
    ScopedSkinValues skin;
    RasterToolRig rig;
    GradientTool *previous = nullptr;
    ColorPicker *picker = nullptr;
};

} // namespace

TEST_F(Picking, AClickPicksThePixelUnderThePressIntoTheColourOfItsButton)
{
    struct Case
    {
        Qt::MouseButton button;
        bool setsForeground;
    };
    const Case cases[] = {{Qt::LeftButton, true}, {Qt::RightButton, false},
        {Qt::MiddleButton, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.button));
        rig.colours->setColorPen(QColor(1, 2, 3));
        rig.colours->setColorBrush(QColor(4, 5, 6));
        FullPicker *window = open();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(rig.facade.currentUuid(), ColorPicker::UUID);
        EXPECT_TRUE(picker->action()->isChecked());
        EXPECT_FALSE(window->isModal());
        EXPECT_EQ(window->geometry(), geometry);
        EXPECT_TRUE(window->hasMouseTracking());
        EXPECT_EQ(window->cursor().pixmap().size(), QSize(12, 10));
        EXPECT_EQ(window->cursor().hotSpot(), QPoint(0, 9));
        // No movement: the press samples, the release picks that sample.
        sendMouse(window, QEvent::MouseButtonPress, QPoint(150, 40), c.button);
        sendMouse(window, QEvent::MouseButtonRelease, QPoint(250, 40), c.button);
        const QColor picked(250, 10, 20);
        EXPECT_EQ(foreground(), c.setsForeground ? picked : QColor(1, 2, 3));
        EXPECT_EQ(background(), c.setsForeground ? QColor(4, 5, 6) : picked);
        expectClosed();
    }
}

TEST_F(Picking, EscapeLeavesBothColoursAndReturnsToThePreviousTool)
{
    FullPicker *window = open();
    ASSERT_NE(window, nullptr);
    sendMouse(window, QEvent::MouseMove, QPoint(150, 40));
    sendKey(window, Qt::Key_A);
    EXPECT_EQ(picker->window(), window);
    sendKey(window, Qt::Key_Escape);
    EXPECT_EQ(foreground(), QColor(1, 2, 3));
    EXPECT_EQ(background(), QColor(4, 5, 6));
    expectClosed();
}

TEST_F(Picking, TheBoxFollowsThePointerAndFlipsAtTheRightAndTopEdges)
{
    struct Case
    {
        const char *name;
        QPoint pointer;
        QPoint bottomLeft;
    };
    // 30 right of and 20 above the pointer; left of it by 120 + 30 near the right edge, below
    // it by 90 + 20 near the top.
    const Case cases[] = {
        {"inside", {100, 200}, {130, 180}},
        {"right edge", {350, 200}, {200, 180}},
        {"top edge", {100, 50}, {130, 160}},
        {"top-right corner", {350, 50}, {200, 160}},
    };
    FullPicker *window = open();
    ASSERT_NE(window, nullptr);
    // Centred on the desktop before the first movement.
    EXPECT_EQ(window->colorBox().size(), QSize(120, 90));
    EXPECT_EQ(window->colorBox().center(), geometry.center());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sendMouse(window, QEvent::MouseMove, c.pointer);
        EXPECT_EQ(window->colorBox().bottomLeft(), c.bottomLeft);
        EXPECT_EQ(window->colorBox().size(), FullPicker::SIZE);
    }
    sendKey(window, Qt::Key_Escape);
    expectClosed();
}

TEST_F(Picking, TheSnapshotIsFrozenAndPicksAreOpaque)
{
    FullPicker *window = open();
    ASSERT_NE(window, nullptr);
    // A later change of the screen is not seen.
    desktop.fill(Qt::yellow);
    sendMouse(window, QEvent::MouseMove, QPoint(220, 40));
    EXPECT_EQ(window->pickedColor(), QColor(10, 240, 30));
    // The translucent band gives its colour with full alpha.
    sendMouse(window, QEvent::MouseMove, QPoint(350, 40));
    EXPECT_EQ(window->pickedColor(), QColor(10, 200, 30, 255));
    // Outside the snapshot the last sample stays.
    sendMouse(window, QEvent::MouseMove, QPoint(500, 40));
    sendMouse(window, QEvent::MouseButtonRelease, QPoint(500, 40));
    EXPECT_EQ(foreground(), QColor(10, 200, 30, 255));
    expectClosed();
}

TEST_F(Picking, TheLabelIsInTheInverseColour)
{
    struct Case
    {
        QPoint pointer;
        QString label;
        QColor ink;
    };
    const Case cases[] = {{{50, 40}, QStringLiteral("#000000"), Qt::white},
        {{50, 290}, QStringLiteral("#ffffff"), Qt::black},
        {{150, 40}, QStringLiteral("#fa0a14"), QColor(5, 245, 235)}};
    FullPicker *window = open();
    ASSERT_NE(window, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        sendMouse(window, QEvent::MouseMove, c.pointer);
        EXPECT_EQ(window->label(), c.label);
        const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The swatch sits 10 right of and below the box; the label is drawn in its middle.
        const QRect swatch = window->colorBox().translated(10, 10);
        const QColor fill = window->pickedColor();
        int ink = 0;
        int swatchPixels = 0;
        for (int y = swatch.top() + 20; y < swatch.bottom() - 20; ++y) {
            for (int x = swatch.left() + 10; x < swatch.right() - 10; ++x) {
                const QColor pixel = shown.pixelColor(x, y);
                // Antialiased glyphs: near the ink colour counts.
                ink += qAbs(pixel.red() - c.ink.red()) < 60 && qAbs(pixel.green() - c.ink.green()) < 60
                    && qAbs(pixel.blue() - c.ink.blue()) < 60;
                swatchPixels += pixel == fill;
            }
        }
        EXPECT_GT(ink, 5);
        EXPECT_GT(swatchPixels, 1000);
        // Outside the box the frozen desktop shows.
        EXPECT_EQ(shown.pixelColor(0, 0), QColor(desktop.pixelColor(0, 0)));
    }
    sendKey(window, Qt::Key_Escape);
    expectClosed();
}

TEST_F(Picking, WithoutSharedColoursOrASampleAPickChangesNothing)
{
    // Never over the snapshot: nothing was sampled, so the release closes as Escape does.
    FullPicker *window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->label(), QStringLiteral("#000000"));
    sendMouse(window, QEvent::MouseButtonPress, QPoint(-40, 500));
    sendMouse(window, QEvent::MouseButtonRelease, QPoint(-40, 500));
    EXPECT_EQ(foreground(), QColor(1, 2, 3));
    EXPECT_EQ(background(), QColor(4, 5, 6));
    expectClosed();

    // An empty snapshot.
    desktop = QImage();
    window = open();
    ASSERT_NE(window, nullptr);
    sendMouse(window, QEvent::MouseButtonPress, QPoint(10, 10), Qt::RightButton);
    sendMouse(window, QEvent::MouseButtonRelease, QPoint(10, 10), Qt::RightButton);
    EXPECT_EQ(background(), QColor(4, 5, 6));
    expectClosed();

    // An invalid colour handed to the slot never reaches the shared colours.
    picker->action()->trigger();
    picker->pickedColor(QColor(), ForegroundColorRole);
    EXPECT_EQ(foreground(), QColor(1, 2, 3));
    expectClosed();

    // Without shared colours a pick changes nothing and still closes.
    desktop = QImage(400, 300, QImage::Format_ARGB32);
    desktop.fill(Qt::cyan);
    picker->setupToolGlobalSettings(nullptr);
    window = open();
    ASSERT_NE(window, nullptr);
    sendMouse(window, QEvent::MouseButtonPress, QPoint(10, 10));
    sendMouse(window, QEvent::MouseButtonRelease, QPoint(10, 10));
    EXPECT_EQ(foreground(), QColor(1, 2, 3));
    expectClosed();
}

TEST(ColorPickerTest, NamesActionAndRegistration)
{
    RasterToolRig rig;
    auto *picker = rig.createTool<ColorPicker>();
    EXPECT_EQ(picker->toolName(), QStringLiteral("Color Picker"));
    EXPECT_EQ(picker->uuid(), QStringLiteral("{36376bdc-2af2-4ca9-870e-61e678c0ce57}"));
    QAction *action = picker->action();
    EXPECT_EQ(action->text(), QStringLiteral("Color picker"));
    EXPECT_EQ(action->toolTip(), QStringLiteral("Color Picker (I)"));
    EXPECT_EQ(action->statusTip(), QStringLiteral("Color Picker (I)"));
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::Key_I));
    EXPECT_TRUE(action->isCheckable());
    EXPECT_FALSE(action->isChecked());
    const ActionList actions = picker->toolActions();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions.at(0).first, 1u);
    EXPECT_EQ(actions.at(0).second, action);
    EXPECT_TRUE(rig.facade.listedTools.contains(picker));
    // Canvas events that reach the picker are ignored.
    rig.facade.onToolActivated(ColorPicker::UUID);
    EXPECT_EQ(rig.endPoint(), static_cast<AbstractEventListener *>(picker));
    PaintMouseEvent press = RasterToolRig::event(QEvent::MouseButtonPress, QPointF(3, 3));
    press.setAccepted(false);
    picker->mousePressEvent(press);
    EXPECT_FALSE(press.isAccepted());
    // The cursor builder: hot spot at the bottom-left pixel, announced.
    QPixmap pixmap(20, 14);
    pixmap.fill(Qt::black);
    int updates = 0;
    QObject::connect(picker->cursorBuilder(), &CursorBuilder::updated, [&updates] { ++updates; });
    picker->cursorBuilder()->setPixmap(pixmap);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(picker->cursorBuilder()->makeCursor(3.0).hotSpot(), QPoint(0, 13));
}

TEST(ColorPickerTest, DestroyingAnOpenPickerDeletesItsWindowAtOnce)
{
    QImage picture(50, 40, QImage::Format_ARGB32);
    picture.fill(Qt::gray);
    setDesktopSnapshotFunction([picture] { return DesktopSnapshot {picture, QRect(0, 0, 50, 40)}; });
    auto picker = std::make_unique<ColorPicker>();
    picker->activateInStack();
    ASSERT_EQ(pickerWindows().size(), 1);
    int deactivations = 0;
    QObject::connect(picker.get(), &Tool::deactivated, [&deactivations] { ++deactivations; });
    picker.reset();
    // Gone without waiting for deferred deletions.
    EXPECT_TRUE(pickerWindows().isEmpty());
    EXPECT_EQ(deactivations, 1);
    setDesktopSnapshotFunction(DesktopSnapshotFunction());
}

TEST(ColorPickerTest, UnderAnXServerTheRealDesktopIsGrabbed)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server (QT_QPA_PLATFORM=xcb, for instance under xvfb-run)";
    setDesktopSnapshotFunction(DesktopSnapshotFunction());
    // A test pattern over the whole screen: four coloured quarters.
    const QRect screen = QGuiApplication::primaryScreen()->virtualGeometry();
    QPixmap quarters(screen.size());
    {
        QPainter painter(&quarters);
        const int w = screen.width() / 2;
        const int h = screen.height() / 2;
        painter.fillRect(0, 0, w, h, QColor(30, 90, 200));
        painter.fillRect(w, 0, screen.width() - w, h, QColor(220, 60, 40));
        painter.fillRect(0, h, w, screen.height() - h, QColor(40, 180, 70));
        painter.fillRect(w, h, screen.width() - w, screen.height() - h, QColor(240, 220, 50));
    }
    QLabel pattern;
    pattern.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    pattern.setGeometry(screen);
    pattern.setPixmap(quarters);
    pattern.show();
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
    }
    const DesktopSnapshot snapshot = grabDesktop();
    EXPECT_EQ(snapshot.geometry, screen);
    ASSERT_FALSE(snapshot.picture.isNull());
    EXPECT_EQ(snapshot.picture.pixelColor(screen.width() / 4, screen.height() / 4).rgb(),
        QColor(30, 90, 200).rgb());
    EXPECT_EQ(snapshot.picture.pixelColor(screen.width() * 3 / 4, screen.height() * 3 / 4).rgb(),
        QColor(240, 220, 50).rgb());

    ColorPicker picker;
    picker.activateInStack();
    FullPicker *window = picker.window();
    ASSERT_NE(window, nullptr);
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    sendMouse(window, QEvent::MouseMove, QPoint(screen.width() * 3 / 4, screen.height() / 4));
    EXPECT_EQ(window->pickedColor(), QColor(220, 60, 40));
    const QByteArray folder = qgetenv("OVALDRA_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        EXPECT_TRUE(window->grab().save(
            QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("colour_picker.png"))));
    }
    sendKey(window, Qt::Key_Escape);
    EXPECT_EQ(picker.window(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
