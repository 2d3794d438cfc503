// The "Icon" tab of template mode over the starter library of a fresh storage root: the chosen
// object template's icon scene in the camera view, the preview after the first render, a store
// that reaches the template and the object browser's row, and the window closed while the tab
// shows the template. A picture of the tab (iconEditor.png) is written when
// OVALDRA_SCREENSHOT_DIR names a folder.

#include "windowtestsupport.h"

#include "ovcore.h"
#include "ovobjectbrowser.h"
#include "ovtemplatecontainer.h"
#include "ovtemplateiconedit.h"
#include "ovtemplateiconscene.h"
#include "ovsceneview.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

const QString chairUuid = QStringLiteral("{ab4318ed-236e-43c4-ab44-4ed961166802}");

class WindowIconTab : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_NE(buildWindow(), nullptr);
        runPendingEvents();
    }

    void showChairInIconTab()
    {
        QToolButton *tButton = nullptr;
        for (QToolButton *button : window->findChildren<QToolButton *>()) {
            if (button->text() == QLatin1String("T"))
                tButton = button;
        }
        ASSERT_NE(tButton, nullptr);
        tButton->click();
        runPendingEvents();
        chair = window->core->templateContainer()->getObjectTemplateFromUuid(chairUuid);
        ASSERT_NE(chair, nullptr);
        emit window->objectBrowser->templateHasBeenSelected(chair);
        runPendingEvents();
        editor = window->ui.templateIconEditor;
        ASSERT_GE(window->ui.tabWidget->indexOf(editor), 0);
        window->ui.tabWidget->setCurrentWidget(editor);
        runPendingEvents();
    }

    QTreeWidgetItem *browserRow() const
    {
        QTreeWidget *tree = window->objectBrowser->objectBrowserTreeWidget();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (tree->topLevelItem(i)->data(0, Qt::UserRole + 1).toString() == chairUuid)
                return tree->topLevelItem(i);
        }
        return nullptr;
    }

    bool waitForPreview()
    {
        QElapsedTimer timer;
        timer.start();
        const Ui_OVTemplateIconEdit &ui = editor->form();
        while (timer.elapsed() < 120000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (ui.storeIconSettingsButton->isEnabled()
                && !ui.iconPreviewLabel->pixmap(Qt::ReturnByValue).isNull()) {
                return true;
            }
        }
        return false;
    }

    LTTemplate *chair = nullptr;
    OVTemplateIconEdit *editor = nullptr;
};

} // namespace

TEST_F(WindowIconTab, ShowsTheChosenTemplateAndStoresItsIconIntoTheBrowserRow)
{
    showChairInIconTab();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(editor->isEnabled());
    EXPECT_EQ(editor->object(), chair->objectInstance());
    EXPECT_EQ(editor->form().iconLineEdit->text(), OVTemplateIconScene::iconText(chair));
    EXPECT_EQ(editor->iconScene()->iconTemplateUuid(), chairUuid);
    EXPECT_TRUE(editor->iconScene()->lastParsedText().contains(chairUuid))
        << qPrintable(editor->iconScene()->lastParsedText());
    // The main scene is not touched: the icon scene lives in the editor's own core.
    EXPECT_NE(editor->iconScene()->iconCore(), window->core);
    EXPECT_NE(editor->iconScene()->iconCore()->selectedObject(), nullptr);

    ASSERT_TRUE(waitForPreview());
    const QString folder = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        // A grab of the window leaves OpenGL widgets empty: the camera view's frame buffer is
        // painted over its place.
        QPixmap picture = window->grab();
        OVSceneView *view = editor->iconScene()->view();
        view->updateGL();
        QPainter painter(&picture);
        painter.drawImage(view->mapTo(window.get(), QPoint(0, 0)), view->grabFrameBuffer());
        painter.end();
        EXPECT_TRUE(picture.save(folder + QStringLiteral("/iconEditor.png")));
    }

    QTreeWidgetItem *row = browserRow();
    ASSERT_NE(row, nullptr);
    const qint64 before = row->icon(0).pixmap(180, 120).cacheKey();
    emit editor->form().storeIconSettingsButton->pressed();
    runPendingEvents();
    EXPECT_EQ(chair->objectIcon().size(), QSize(180, 120));
    EXPECT_TRUE(chair->hasUnsavedChanges());
    EXPECT_NE(row->icon(0).pixmap(180, 120).cacheKey(), before);
    EXPECT_EQ(row->text(OVObjectBrowser::StatusColumn), QStringLiteral("U"));
}

TEST_F(WindowIconTab, ClosingTheWindowWhileTheTabRendersIsClean)
{
    showChairInIconTab();
    ASSERT_FALSE(HasFatalFailure());
    // The preview timer has fired or is due; either way a render may run as the window goes.
    QElapsedTimer timer;
    timer.start();
    while (!editor->iconScene()->iconCore()->isRunning() && timer.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    window->close();
    destroyWindow();
    runPendingEvents();
}
