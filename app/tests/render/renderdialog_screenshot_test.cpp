// Not a check of its own beyond the window having been built: stores a picture of the render
// window under the default grey skin and the application style, for a person to look at: a
// history of a still and a sequence frame (the still selected and shown), the job labels reset
// and a status message. Runs only when the environment names the folder for the picture
// (OVALDRA_SCREENSHOT_DIR; the picture is renderdialog.png) and the program's resources folder
// holds the grey skin. It is the program's last test: the grey skin's values stay in the store.

#include "coretestsupport.h"
#include "greyskin.h"

#include "ovcore.h"
#include "ovrenderdialog.h"
#include "ui_ovrenderdialog.h"

#include "ltui_paths.h"
#include "ltui_style.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTreeWidget>

TEST(RenderDialogScreenshot, StoresAPictureOfTheWindowWithItsHistory)
{
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (target.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    if (!useGreySkin())
        GTEST_SKIP() << "no grey skin under " << resourcesPath().toStdString();
    QApplication::setStyle(new LTStyle(QStringLiteral("ovaldraMenubar")));
    CoreTest::SettingsSandbox settings;
    CoreTest::registerNodeTypes();
    CoreTest::FakeCoreHost host;

    QImage picture;
    {
        OVCore core(&host);
        CoreTest::makeSmallScene(core);
        core.initCamera(true);
        QImage still = renderLikePicture(QSize(640, 400), QColor(200, 60, 40));
        still.setText(QStringLiteral("Quality"), QStringLiteral("High"));
        still.setText(QStringLiteral("Time"), OVRenderDialog::msToShortString(65000));
        QImage frame = renderLikePicture(QSize(640, 400), QColor(40, 120, 200));
        frame.setText(QStringLiteral("Quality"), QStringLiteral("Normal"));
        frame.setText(QStringLiteral("Time"), OVRenderDialog::msToShortString(3000));
        frame.setText(QStringLiteral("Frame"), QStringLiteral("Frame 12"));
        core.renderHistory() << still << frame;

        QPointer<OVRenderDialog> window = new OVRenderDialog(nullptr, &core, -1);
        core.setRenderDialog(window);
        window->show();
        window->form()->treeWidget->setCurrentItem(window->form()->treeWidget->topLevelItem(0));
        window->setStatusLabel(QStringLiteral("Added graph to the rendering queue"));
        for (int round = 0; round < 3; ++round)
            QApplication::processEvents();
        picture = window->grab().toImage();
        core.deleteRenderWindow();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(picture.isNull());
    ASSERT_TRUE(QDir().mkpath(target));
    const QString path = QDir(target).filePath(QStringLiteral("renderdialog.png"));
    EXPECT_TRUE(picture.save(path, "PNG")) << path.toStdString();
}
