// Not a check of its own beyond the panels having been built: stores a picture of a pseudo-dock
// area as the main window holds it (a tool bar above, the "Settings" dock with the transform
// tool panel showing the move values, the "Debug Window" dock with a text log) under the default
// grey skin and the application style, for a person to look at. Runs only when the environment
// names the folder for the picture (OVALDRA_SCREENSHOT_DIR; the picture is pseudodock.png) and
// the program's resources folder holds the grey skin; the test skin and the "windows" style are
// put back after.

#include "greyskin.h"
#include "ovpseudodockwidget.h"
#include "ovsrmcontainerwidget.h"

#include "ltu_params.h"
#include "ltui_paths.h"
#include "ltui_style.h"
#include "panelstestskin.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The settings of the move manipulator as a transform tool hands them out: one active list
// whose last parameter is the position.
class MoveToolSettings : public VAZevir::ParameterContainer
{
public:
    MoveToolSettings()
        : VAZevir::ParameterContainer(QStringLiteral("SRMObjectTransParams"), QString())
    {
        VAZevir::ParameterList list(QStringLiteral("move"), true);
        list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("position"),
            QStringLiteral("Position:"), this, position, 3, -1000.0f, 1000.0f, 0.0f, false, 1));
        paramLists().append(list);
    }

    float position[3] = {1.5f, -2.0f, 0.25f};
};

} // namespace

TEST(PseudoDockScreenshot, StoresAPictureOfTwoDocksWithTheToolPanel)
{
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (target.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    if (!useGreySkin()) {
        ASSERT_TRUE(usePanelsTestSkin());
        GTEST_SKIP() << "no grey skin under " << resourcesPath().toStdString();
    }
    // The application owns the style and deletes it when the test skin's style replaces it.
    QApplication::setStyle(new LTStyle(QStringLiteral("ovaldraMenubar")));

    QPixmap picture;
    {
        MoveToolSettings settings;
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *toolBar = new QToolBar;
        toolBar->addAction(QStringLiteral("Select"));
        toolBar->addAction(QStringLiteral("Move"));
        toolBar->addAction(QStringLiteral("Rotate"));
        layout->addWidget(toolBar);

        auto *area = new OVPseudoDockWidgetArea(Qt::Vertical);
        layout->addWidget(area);
        auto *settingsDock = new OVPseudoDockWidget(nullptr, QStringLiteral("Snap Settings"));
        settingsDock->setWindowTitle(QStringLiteral("Settings"));
        auto *panel = new OVSRMContainerWidget(nullptr);
        settingsDock->setWidget(panel);
        panel->setWidgetEnabled(true);
        panel->displayContainer(&settings);
        auto *debugDock = new OVPseudoDockWidget;
        debugDock->setWindowTitle(QStringLiteral("Debug Window"));
        auto *log = new QPlainTextEdit(QStringLiteral("Render started\nRender finished: 1.2 s"));
        debugDock->setWidget(log);
        area->addDockWidget(Qt::RightDockWidgetArea, settingsDock, Qt::Vertical);
        area->addDockWidget(Qt::RightDockWidgetArea, debugDock, Qt::Vertical);

        window.resize(340, 480);
        window.show();
        QApplication::processEvents();
        picture = window.grab();
        // The panel lets go of the container before the container goes.
        panel->displayContainer(nullptr);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(usePanelsTestSkin());

    ASSERT_FALSE(picture.isNull());
    ASSERT_TRUE(QDir().mkpath(target));
    const QString path = QDir(target).filePath(QStringLiteral("pseudodock.png"));
    EXPECT_TRUE(picture.save(path, "PNG")) << path.toStdString();
}
