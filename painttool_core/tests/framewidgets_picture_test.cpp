// What the frame widgets look like with the grey skin's pictures and gradients: a window with the
// title bar above the settings bar, and the settings bar's tool settings undocked into their
// floating window (kept together as paint_frame_widgets.png when OVALDRA_SCREENSHOT_DIR is set).

#include "skintestsupport.h"
#include "panels/titlebarwidget.h"
#include "panels/toolsettingswidgets.h"

#include "ltui_dockwidgettitlebar.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QSpinBox>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The skin keys the frame widgets read.
const char *const SkinKeys[] = {"titleBarButtonNormal", "titleBarButtonHover",
    "titleBarButtonPressed", "titleBarClose", "titleBarMaximize", "titleBarMinimize",
    "settings_icon", "settings_dock_out", "settings_dock_in",
    "MenuBarEmptyArea.backgroundGradient", "DockWidgetTitleBar.floating.backgroundGradient",
    "DockWidgetTitleBar.floating.fontColor", "DockWidgetTitleBar.backgroundColor",
    "DockWidgetTitleBar.backgroundGradient", "DockWidgetTitleBar.fontColor",
    "DockWidgetTitleBar.bottomBorderColor", "DockWidgetTitleBar.bottomBorderColor2"};

// Compares red, green and blue separately and ignores alpha. The bound is inclusive: with a
// tolerance of 8, a red of 100 matches 108 but not 109, and one channel out of range fails the
// whole comparison.
bool near(QColor actual, QColor expected, int tolerance)
{
    return std::abs(actual.red() - expected.red()) <= tolerance
        && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

class FrameWidgetsPictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The grey skin read into a store of its own; the keys used here are lent to the
        // program's store for the test.
        ASSERT_TRUE(readSkin(QStringLiteral(PAINTTOOL_TEST_SKIN_DIR), greySkin));
        // Each key is checked before it is lent, so a key dropped from the skin is reported by
        // name here instead of turning up later as a wrong colour. A fatal failure in SetUp also
        // keeps the test body from running.
        for (const char *key : SkinKeys) {
            const QString name = QString::fromLatin1(key);
            ASSERT_TRUE(greySkin.containsValue(name)) << key;
            skin.set(name, greySkin.value<QVariant>(name));
        }
    }

    LTStyleConfig greySkin;
    // Declared after greySkin and therefore destroyed before it.
    ScopedSkinValues skin;
};

TEST_F(FrameWidgetsPictureTest, TheTitleBarAboveTheSettingsBarAndTheFloatingSettingsWindow)
{
    // Lives on the stack and is the parent of the title bar and the settings bar, so they are
    // deleted when the test ends, even when an ASSERT leaves early.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Paint"));
    auto *layout = new QVBoxLayout(&window);
    // Zero margins and spacing put the title bar flush with the window's top left corner. The
    // colour check further down depends on this, because it uses title bar coordinates directly as
    // window coordinates.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *titleBar = new TitleBarWidget(&window);
    titleBar->menuBar()->addMenu(QStringLiteral("File"));
    titleBar->menuBar()->addMenu(QStringLiteral("Edit"));
    titleBar->centralToolBar()->addAction(QStringLiteral("Brush"));
    layout->addWidget(titleBar);
    auto *top = new TopSettingsWidget(&window);
    top->addWidget(new QLabel(QStringLiteral("Brush")), TopSettingsWidget::BeforeSettings);
    top->addSeparator(TopSettingsWidget::BeforeSettings);
    auto *mode = new QComboBox;
    mode->addItem(QStringLiteral("Normal"));
    top->addWidget(mode, TopSettingsWidget::AfterSettings);
    layout->addWidget(top);
    auto *page = new QFrame;
    page->setMinimumHeight(120);
    layout->addWidget(page);
    window.resize(640, 200);
    window.move(40, 40);

    auto *settings = new QWidget;
    auto *form = new QFormLayout(settings);
    auto *size = new QSpinBox;
    size->setValue(12);
    form->addRow(QStringLiteral("Size"), size);
    auto *opacity = new QSpinBox;
    opacity->setRange(0, 100);
    opacity->setValue(80);
    form->addRow(QStringLiteral("Opacity"), opacity);
    ToolWidgetsContainer *container = top->settingsContainer();
    // The key "{brush}" ties the three container calls together: the widget, its title and the
    // later showWidget call must all use the same string.
    container->addWidget(QStringLiteral("{brush}"), settings);
    container->addTitle(QStringLiteral("{brush}"), QStringLiteral("Brush"));
    window.show();
    container->showWidget(QStringLiteral("{brush}"));
    SettingsWindowPopup *popup = top->settingsButton()->popup();
    // Unchecking the dock action turns the settings popup into the floating window; the assertions
    // below confirm that it is visible and no longer a popup.
    popup->dockAction()->setChecked(false);
    // The main window starts at x 40 and is resized to 640 wide, so it ends near 680 and leaves
    // the floating window clear of it at 700.
    popup->move(700, 40);
    // Lets pending show, layout and resize events run, so that the grabs and the geometry read
    // below reflect the settled widgets.
    QCoreApplication::processEvents();
    ASSERT_TRUE(top->settingsButton()->isEnabled());
    ASSERT_TRUE(popup->isVisible());
    ASSERT_FALSE(popup->isPopup());

    const QImage shownWindow = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage shownPopup = popup->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Both grabs go side by side with a 20 pixel gap: widths of 640 and 280 give a picture 940
    // wide, as high as the taller one.
    QImage picture(shownWindow.width() + 20 + shownPopup.width(),
        qMax(shownWindow.height(), shownPopup.height()), QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the gap and the area under the shorter grab need
    // filling.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(0, 0, shownWindow);
    painter.drawImage(shownWindow.width() + 20, 0, shownPopup);
    painter.end();
    // With the variable unset or empty nothing is written, and the checks below run either way.
    const QByteArray folder = qgetenv("OVALDRA_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        picture.save(QString::fromLocal8Bit(folder) + QStringLiteral("/paint_frame_widgets.png"));
    }

    // The title bar's stretch shows the skin gradient: its first stop at the top row.
    const QLinearGradient gradient = greySkin.value<QLinearGradient>(
        QStringLiteral("MenuBarEmptyArea.backgroundGradient"));
    ASSERT_FALSE(gradient.stops().isEmpty());
    // Index 4 depends on the order in which the title bar fills its layout; an item added ahead of
    // the stretch means changing the number here.
    const QRect stretch = titleBar->layout()->itemAt(4)->geometry();
    ASSERT_GT(stretch.width(), 10);
    const QColor topRow = shownWindow.pixelColor(stretch.center().x(), 0);
    // The tolerance leaves room for row 0 being sampled slightly inside the gradient, where the
    // colour may already have moved towards the next stop.
    EXPECT_TRUE(near(topRow, gradient.stops().first().second, 8))
        << topRow.name().toStdString();
    // The floating window is 280 wide with its own title bar on top.
    EXPECT_EQ(shownPopup.width(), 280);
    EXPECT_FALSE(popup->titleBar()->isHidden());
    EXPECT_EQ(popup->titleBar()->geometry().top(), 0);
    // The settings widget was created without a parent, so this shows that it now sits inside the
    // floating window.
    EXPECT_TRUE(popup->isAncestorOf(settings));
    EXPECT_FALSE(settings->isHidden());
    popup->close();
}

} // namespace
