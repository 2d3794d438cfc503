// The render window over a hosted main core with the small scene: its form, the fields that
// follow the main scene, the render history (entries, selection, channels, saving, removing) and
// the ways of closing it. Jobs of the queue are UI-less cores put into the main core's queue the
// way the window queues them; the closing question is answered by a script.

#include "coretestsupport.h"
#include "scriptedprompts.h"

#include "ovcore.h"
#include "ovrenderdialog.h"
#include "ovrenderview.h"
#include "ui_ovrenderdialog.h"

#include "itracer.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"
#include "ltu_params_choice.h"
#include "ltui_titlebar.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using CoreTest::FakeCoreHost;
using CoreTest::makeRenderJob;
using CoreTest::setCameraSize;
using CoreTest::setRenderQuality;
using CoreTest::SettingsSandbox;

// Upper bound of every wait for a job; a job that needs longer has hung.
constexpr int JobWaitMs = 120000;

// A rendered image as the history holds it: filled with colour, with the image texts.
QImage historyImage(int width, int height, QRgb colour, const QString &quality, const QString &time,
    const QString &frame = QString())
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    image.setText(QStringLiteral("Quality"), quality);
    image.setText(QStringLiteral("Time"), time);
    if (!frame.isNull())
        image.setText(QStringLiteral("Frame"), frame);
    return image;
}

// A job whose frame lasts until the test lets it end: its thread waits on a semaphore, then
// reports the end the way a finished render does.
class HeldJob : public OVCore
{
public:
    HeldJob()
        : OVCore(nullptr)
    { }
    ~HeldJob() override { wait(); }

    QSemaphore release;

protected:
    void run() override
    {
        release.acquire();
        emit backgroundInstanceFinished(this, 0);
    }
};

// A main core whose render lasts until the test lets it end: its thread waits on a semaphore.
class HeldRender : public OVCore
{
public:
    using OVCore::OVCore;
    ~HeldRender() override
    {
        release.release();
        wait();
    }

    QSemaphore release;

protected:
    void run() override { release.acquire(); }
};

// A hosted main core with the small scene (camera 16 x 16) and the window opened over it. At
// the end, jobs still queued are cancelled and deleted, and the window goes through the core.
class RenderDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CoreTest::registerNodeTypes();
        core = std::make_unique<OVCore>(&host);
        CoreTest::addPlainMaterial(CoreTest::makeSmallScene(*core));
        core->initCamera(true);
        setCameraSize(*core, 16, 16);
    }

    void TearDown() override
    {
        QList<OVCore *> &jobs = core->backgroundInstances();
        for (OVCore *job : jobs) {
            job->tracer()->abortTrace();
            job->callback()->setRC(-1);
            if (auto *held = dynamic_cast<HeldJob *>(job))
                held->release.release();
        }
        for (OVCore *job : jobs) {
            job->wait();
            delete job;
        }
        jobs.clear();
        core->deleteRenderWindow();
        QCoreApplication::processEvents();
        core.reset();
    }

    OVRenderDialog *open(int quality = -1)
    {
        auto *dialog = new OVRenderDialog(nullptr, core.get(), quality);
        core->setRenderDialog(dialog);
        window = dialog;
        return dialog;
    }

    // Puts a job at the end of the queue, connected to the main core as the window does it.
    OVCore *queue(OVCore *job)
    {
        core->backgroundInstances().append(job);
        job->setBackgroundInstanceStartFrame(0);
        job->setBackgroundInstanceCurrentFrame(0);
        job->setBackgroundInstanceEndFrame(0);
        job->setBackgroundInstanceStepFrame(1);
        job->setBackgroundInstanceContinuousFrame(0);
        job->setRenderDialog(core->renderDialog());
        QObject::connect(job, &OVCore::backgroundInstanceFinished, core.get(),
            &OVCore::finishedBackgroundInstance);
        QObject::connect(job, &OVCore::backgroundInstanceProgress, core.get(),
            &OVCore::progressBackgroundInstance);
        return job;
    }

    Ui_OVRenderDialog *form() const { return window->form(); }
    QStringList historyTexts() const
    {
        QStringList texts;
        for (int i = 0; i < form()->treeWidget->topLevelItemCount(); ++i)
            texts.append(form()->treeWidget->topLevelItem(i)->text(0));
        return texts;
    }
    // Lets the 0 ms timers run (the scheduled deleteRenderWindow among them).
    static void runPendingTimers() { QTest::qWait(20); }

    SettingsSandbox settings;
    FakeCoreHost host;
    std::unique_ptr<OVCore> core;
    QPointer<OVRenderDialog> window;
};

} // namespace

TEST_F(RenderDialogTest, FormHasItsNamedWidgetsSizeAndTitle)
{
    open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Render Dialog"));
    EXPECT_EQ(window->size(), QSize(1252, 620));
    const char *names[] = {"actionRemoveFromQueue", "verticalLayout", "splitter", "renderWidget",
        "verticalLayout_2", "renderTitleBar", "renderView", "gridLayout",
        "lastFrameRenderTimeLabel", "lastFrameRenderedLabel", "frameProgressBar",
        "sequenceProgressBar", "currentFrameLabel", "frameRangeLabel", "elapsedTimeLabel",
        "sequenceTimeRemainingLabel", "widget", "verticalLayout_3", "historyTitleBar",
        "historySplitter", "treeWidget", "widget_2", "verticalLayout_4", "bgRendererTreeWidget",
        "horizontalLayout", "statusLabel", "closeButton"};
    for (const char *name : names)
        EXPECT_NE(window->findChild<QObject *>(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(form()->actionRemoveFromQueue->text(), QStringLiteral("Remove from Queue"));
    EXPECT_EQ(form()->treeWidget->headerItem()->text(0), QStringLiteral("Render History"));
    EXPECT_EQ(form()->bgRendererTreeWidget->headerItem()->text(0), QStringLiteral("Render Queue"));
    EXPECT_EQ(form()->closeButton->text(), QStringLiteral("Close Window"));
    EXPECT_FALSE(form()->closeButton->isDefault());
    EXPECT_FALSE(form()->closeButton->autoDefault());
    EXPECT_EQ(form()->bgRendererTreeWidget->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(form()->treeWidget->iconSize(), QSize(240, 150));

    // The title-bar widgets went to their title bars.
    EXPECT_EQ(window->renderButton->parentWidget(), static_cast<QWidget *>(form()->renderTitleBar));
    EXPECT_EQ(
        window->rangeToSpinBox->parentWidget(), static_cast<QWidget *>(form()->renderTitleBar));
    EXPECT_EQ(
        window->saveImageButton->parentWidget(), static_cast<QWidget *>(form()->historyTitleBar));
    EXPECT_EQ(window->renderButton->toolTip(), QStringLiteral("Render Image"));
    EXPECT_EQ(window->renderSequenceButton->toolTip(), QStringLiteral("Render Sequence"));
    EXPECT_EQ(window->rgbChannelButton->toolTip(), QStringLiteral("RGB Channel"));
    EXPECT_EQ(window->alphaChannelButton->toolTip(), QStringLiteral("Alpha Channel"));
    EXPECT_EQ(window->saveImageButton->toolTip(), QStringLiteral("Save Image"));
    EXPECT_EQ(window->removeImageButton->toolTip(), QStringLiteral("Remove Image"));

    const QStringList qualities = {"Preview", "Fast", "Normal", "High", "Highest", "Ultra"};
    ASSERT_EQ(window->qualityComboBox->count(), qualities.size());
    for (int i = 0; i < qualities.size(); ++i)
        EXPECT_EQ(window->qualityComboBox->itemText(i), qualities.at(i));
    EXPECT_EQ(window->qualityLabel->text(), QStringLiteral("Quality:"));

    // Size fields 10 to 10000; range fields 0 to the scene's last frame; step 1 to 10000.
    const int lastFrame = core->tracer()->graph()->paramContainer()->numFrames() - 1;
    const QList<QPair<QSpinBox *, QPair<int, int>>> ranges = {{window->widthSpinBox, {10, 10000}},
        {window->heightSpinBox, {10, 10000}}, {window->rangeFromSpinBox, {0, lastFrame}},
        {window->rangeToSpinBox, {0, lastFrame}}, {window->stepSpinBox, {1, 10000}}};
    for (const auto &range : ranges) {
        EXPECT_EQ(range.first->minimum(), range.second.first);
        EXPECT_EQ(range.first->maximum(), range.second.second);
        EXPECT_EQ(range.first->buttonSymbols(), QAbstractSpinBox::NoButtons);
    }
}

TEST_F(RenderDialogTest, EmptyWindowShowsNoEntriesDisabledButtonsAndDashLabels)
{
    open();
    EXPECT_EQ(form()->treeWidget->topLevelItemCount(), 0);
    EXPECT_EQ(form()->bgRendererTreeWidget->topLevelItemCount(), 0);
    EXPECT_FALSE(window->saveImageButton->isEnabled());
    EXPECT_FALSE(window->removeImageButton->isEnabled());
    EXPECT_TRUE(window->rgbChannelButton->isChecked());
    EXPECT_FALSE(window->alphaChannelButton->isChecked());

    const QList<QPair<QLabel *, const char *>> labels = {
        {form()->frameRangeLabel, "Frame Range: - to -. Frame Step: -"},
        {form()->currentFrameLabel, "Rendering Frame: -"},
        {form()->lastFrameRenderTimeLabel, "Last Render Time: -"},
        {form()->lastFrameRenderedLabel, "Last Frame Rendered: -"},
        {form()->elapsedTimeLabel, "Elapsed Time: -"},
        {form()->sequenceTimeRemainingLabel, "Sequence Time Remaining: -"},
    };
    for (const auto &label : labels)
        EXPECT_EQ(label.first->text(), QString::fromLatin1(label.second));
    EXPECT_TRUE(form()->statusLabel->text().isEmpty());

    EXPECT_EQ(form()->frameProgressBar->value(), 0);
    EXPECT_EQ(form()->sequenceProgressBar->value(), 0);
    EXPECT_EQ(form()->sequenceProgressBar->maximum(), 100);
    EXPECT_EQ(form()->frameProgressBar->format(), QStringLiteral("%p% of Frame"));
    EXPECT_EQ(form()->sequenceProgressBar->format(), QStringLiteral("%p% of Sequence"));
}

TEST_F(RenderDialogTest, OpeningPaintsTheCoreImageBlackAndShowsIt)
{
    QImage *image = core->image();
    ASSERT_NE(image, nullptr);
    image->fill(qRgb(200, 30, 40));
    open();
    const QImage &shown = form()->renderView->image();
    ASSERT_EQ(shown.size(), image->size());
    for (const QImage *picture : {static_cast<const QImage *>(image), &shown}) {
        for (const QPoint &point : {QPoint(0, 0), QPoint(image->width() - 1, image->height() - 1)})
            EXPECT_EQ(picture->pixel(point) & 0xFFFFFF, 0u);
    }
}

// While a render draws into the core's image, a window opened meanwhile leaves the image to it:
// the tiles it had finished stayed black.
TEST_F(RenderDialogTest, OpeningDuringARenderLeavesTheImageToTheRender)
{
    HeldRender rendering(&host);
    CoreTest::addPlainMaterial(CoreTest::makeSmallScene(rendering));
    rendering.initCamera(true);
    setCameraSize(rendering, 16, 16);
    QImage *image = rendering.image();
    ASSERT_NE(image, nullptr);
    image->fill(qRgb(200, 30, 40));
    rendering.start();
    ASSERT_TRUE(QTest::qWaitFor([&rendering] { return rendering.isRunning(); }, JobWaitMs));

    std::unique_ptr<OVRenderDialog> dialog(new OVRenderDialog(nullptr, &rendering, -1));
    EXPECT_EQ(image->pixel(0, 0) & 0xFFFFFF, qRgb(200, 30, 40) & 0xFFFFFFu);
    EXPECT_EQ(image->pixel(15, 15) & 0xFFFFFF, qRgb(200, 30, 40) & 0xFFFFFFu);
    rendering.release.release();
    rendering.wait();
}

TEST_F(RenderDialogTest, GivenQualityIsShownAndRendersOneStillAtOnce)
{
    setRenderQuality(*core, 1);
    open(3);
    EXPECT_EQ(window->qualityComboBox->currentText(), QStringLiteral("High"));
    // The still is queued once the event loop runs, not during construction.
    EXPECT_TRUE(core->backgroundInstances().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(core->backgroundInstances().size(), 1);
    EXPECT_EQ(form()->bgRendererTreeWidget->topLevelItemCount(), 1);
}

TEST(RenderDialogWithoutCore, RenderRequestsQueueNothingAndClosingAsksNothing)
{
    // A window over no core: the still asked for at opening, the render button and a closing
    // find no scene to copy and no queue, so they do nothing at all.
    ScriptedPrompts prompts;
    OVRenderDialog dialog(nullptr, nullptr, 2);
    QCoreApplication::processEvents();
    dialog.renderButton->click();
    EXPECT_EQ(dialog.form()->bgRendererTreeWidget->topLevelItemCount(), 0);
    EXPECT_TRUE(dialog.close());
    EXPECT_TRUE(prompts.prompts().isEmpty());
}

TEST_F(RenderDialogTest, QualityMinusOneTakesTheTracersQualityAndRendersNothing)
{
    setRenderQuality(*core, 4);
    open(-1);
    EXPECT_EQ(window->qualityComboBox->currentText(), QStringLiteral("Highest"));
    QTest::qWait(150); // past the queue's 100 ms start
    EXPECT_TRUE(core->backgroundInstances().isEmpty());
    EXPECT_EQ(form()->bgRendererTreeWidget->topLevelItemCount(), 0);
}

TEST_F(RenderDialogTest, SizeFieldsFollowTheCameraAndNeverWriteBack)
{
    setCameraSize(*core, 320, 240);
    open();
    EXPECT_EQ(window->widthSpinBox->value(), 320);
    EXPECT_EQ(window->heightSpinBox->value(), 240);

    // The core reports camera size changes.
    setCameraSize(*core, 640, 480);
    EXPECT_EQ(window->widthSpinBox->value(), 640);
    EXPECT_EQ(window->heightSpinBox->value(), 480);

    // The fields configure jobs only.
    window->widthSpinBox->setValue(1920);
    window->heightSpinBox->setValue(1080);
    const VAZevir::IParameterContainer *camera = CoreTest::sceneCamera(*core)->paramContainer();
    EXPECT_EQ(camera->getIntParam(QStringLiteral("pixWidth")), 640);
    EXPECT_EQ(camera->getIntParam(QStringLiteral("pixHeight")), 480);
}

TEST_F(RenderDialogTest, WithoutCameraTheSizeFieldsShowTheCoreImageSize)
{
    // Every camera node goes, wherever it sits in the scene.
    for (int guard = 0; guard < 8; ++guard) {
        LTOVNodes::OVNode *camera = CoreTest::sceneCamera(*core);
        if (!camera)
            break;
        ASSERT_NE(camera->parentGraph(), nullptr);
        ASSERT_EQ(camera->parentGraph()->removeNode(camera), 0);
    }
    core->initCamera(false);
    ASSERT_EQ(CoreTest::sceneCamera(*core), nullptr);
    ASSERT_NE(core->image(), nullptr);
    *core->image() = QImage(123, 45, QImage::Format_ARGB32);

    open();
    EXPECT_EQ(window->widthSpinBox->value(), 123);
    EXPECT_EQ(window->heightSpinBox->value(), 45);
}

TEST_F(RenderDialogTest, CurrentFrameStartsAtTheTimelineAndFollowsIt)
{
    ASSERT_EQ(core->tracer()->graph()->paramContainer()->setCurrentFrame(7), 0);
    open();
    EXPECT_EQ(window->currentFrame, 7);
    core->currentFrameChanged(12);
    EXPECT_EQ(window->currentFrame, 12);
}

TEST_F(RenderDialogTest, RangeFieldsMirrorTheCoreRangeWithoutLoops)
{
    core->setRenderRangeStep(2, 40, 3);
    open();
    EXPECT_EQ(window->rangeFromSpinBox->value(), 2);
    EXPECT_EQ(window->rangeToSpinBox->value(), 40);
    EXPECT_EQ(window->stepSpinBox->value(), 3);

    struct Case
    {
        QSpinBox *field;
        int value;
        int start, end, step; // the core's range afterwards
    };
    // Each field changes its own value only; a first frame after the last is accepted.
    const Case cases[] = {
        {window->rangeFromSpinBox, 5, 5, 40, 3},
        {window->rangeToSpinBox, 30, 5, 30, 3},
        {window->stepSpinBox, 4, 5, 30, 4},
        {window->rangeFromSpinBox, 50, 50, 30, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        QSignalSpy changes(c.field, QOverload<int>::of(&QSpinBox::valueChanged));
        c.field->setValue(c.value);
        EXPECT_EQ(changes.count(), 1);
        EXPECT_EQ(c.field->value(), c.value);
        EXPECT_EQ(core->renderFrameRangeStart(), c.start);
        EXPECT_EQ(core->renderFrameRangeEnd(), c.end);
        EXPECT_EQ(core->renderFrameStep(), c.step);
    }

    // The core's range set elsewhere reaches the fields without their change signals.
    QSignalSpy fromChanges(window->rangeFromSpinBox, QOverload<int>::of(&QSpinBox::valueChanged));
    QSignalSpy stepChanges(window->stepSpinBox, QOverload<int>::of(&QSpinBox::valueChanged));
    core->setRenderRangeStep(7, 31, 2);
    EXPECT_EQ(window->rangeFromSpinBox->value(), 7);
    EXPECT_EQ(window->rangeToSpinBox->value(), 31);
    EXPECT_EQ(window->stepSpinBox->value(), 2);
    EXPECT_EQ(fromChanges.count(), 0);
    EXPECT_EQ(stepChanges.count(), 0);
}

TEST_F(RenderDialogTest, HistoryEntriesReadAsRendered)
{
    open();
    struct Case
    {
        const char *name;
        QString frameText; // null: no "Frame" text
        bool historyImage;
        int frame;
        const char *expected;
        bool carriesImage;
        const char *frameTextAfter;
    };
    // 800 x 600 at High that took 65 s: msToShortString(65000) = "1m 5s".
    const Case cases[] = {
        {"still", QString(), true, -1, "800x600\nHigh Quality\n1m 5s", true, ""},
        {"frame just rendered", QString(), false, 12, "800x600\nHigh Quality\nFrame 12\n1m 5s",
            false, "Frame 12"},
        {"frame listed again", QStringLiteral("Frame 12"), true, -1,
            "800x600\nHigh Quality\nFrame 12\n1m 5s", false, "Frame 12"},
        // "Frame" is matched with its case: a lower-case text is no frame.
        {"still with other text", QStringLiteral("frame 3"), true, -1,
            "800x600\nHigh Quality\n1m 5s", true, "frame 3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = historyImage(800, 600, qRgb(10, 20, 30), QStringLiteral("High"),
            OVRenderDialog::msToShortString(65000), c.frameText);
        std::unique_ptr<QTreeWidgetItem> item(
            window->createItemFromImage(image, c.historyImage, c.frame));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->type(), 0);
        EXPECT_EQ(item->text(0), QString::fromLatin1(c.expected));
        EXPECT_EQ(item->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        EXPECT_EQ(item->data(0, Qt::UserRole).isValid(), c.carriesImage);
        if (c.carriesImage) {
            EXPECT_EQ(item->data(0, Qt::UserRole).value<QImage>().size(), QSize(800, 600));
        }
        EXPECT_EQ(image.text(QStringLiteral("Frame")), QString::fromLatin1(c.frameTextAfter));
        // The thumbnail keeps the aspect: 800 x 600 into 240 x 150 is 200 x 150.
        const QList<QSize> sizes = item->icon(0).availableSizes();
        ASSERT_EQ(sizes.size(), 1);
        EXPECT_EQ(sizes.first(), QSize(200, 150));
    }
}

TEST_F(RenderDialogTest, ReopenedWindowListsTheRenderHistoryAsRendered)
{
    core->renderHistory().append(historyImage(800, 600, qRgb(255, 0, 0), "High", "1m 5s"));
    core->renderHistory().append(
        historyImage(800, 600, qRgb(0, 255, 0), "High", "1m 5s", "Frame 12"));
    open();
    const QStringList expected
        = {"800x600\nHigh Quality\n1m 5s", "800x600\nHigh Quality\nFrame 12\n1m 5s"};
    EXPECT_EQ(historyTexts(), expected);

    // The still can be saved, the frame cannot.
    form()->treeWidget->setCurrentItem(form()->treeWidget->topLevelItem(0));
    EXPECT_TRUE(window->saveImageButton->isEnabled());
    form()->treeWidget->setCurrentItem(form()->treeWidget->topLevelItem(1));
    EXPECT_FALSE(window->saveImageButton->isEnabled());
    EXPECT_TRUE(window->removeImageButton->isEnabled());
}

TEST_F(RenderDialogTest, SelectingEntriesShowsStillsAndKeepsTheViewForFrames)
{
    core->renderHistory().append(historyImage(8, 6, qRgb(255, 0, 0), "Fast", "1s"));
    core->renderHistory().append(historyImage(8, 6, qRgb(0, 0, 255), "Fast", "1s", "Frame 3"));
    open();
    QTreeWidget *history = form()->treeWidget;

    history->setCurrentItem(history->topLevelItem(0));
    EXPECT_TRUE(window->saveImageButton->isEnabled());
    EXPECT_TRUE(window->removeImageButton->isEnabled());
    ASSERT_EQ(form()->renderView->image().size(), QSize(8, 6));
    EXPECT_EQ(form()->renderView->image().pixel(0, 0) & 0xFFFFFF, 0xFF0000u);

    // A frame has no image: the red still stays on show.
    history->setCurrentItem(history->topLevelItem(1));
    EXPECT_FALSE(window->saveImageButton->isEnabled());
    EXPECT_TRUE(window->removeImageButton->isEnabled());
    EXPECT_EQ(form()->renderView->image().pixel(0, 0) & 0xFFFFFF, 0xFF0000u);

    history->setCurrentItem(nullptr);
    EXPECT_FALSE(window->saveImageButton->isEnabled());
    EXPECT_FALSE(window->removeImageButton->isEnabled());
}

TEST_F(RenderDialogTest, ChannelButtonsShowTheSelectedEntryInTheNewMode)
{
    // Red at alpha 0x40 (not premultiplied).
    QImage image = historyImage(4, 4, qRgba(255, 0, 0, 0x40), "Fast", "1s");
    core->renderHistory().append(image);
    open();
    form()->treeWidget->setCurrentItem(form()->treeWidget->topLevelItem(0));

    window->alphaChannelButton->click();
    EXPECT_TRUE(window->alphaChannelButton->isChecked());
    EXPECT_FALSE(window->rgbChannelButton->isChecked());
    EXPECT_EQ(form()->renderView->viewMode(), OVRenderView::AlphaChannel);
    EXPECT_EQ(qGray(form()->renderView->image().pixel(1, 1)), 0x40);

    window->rgbChannelButton->click();
    EXPECT_TRUE(window->rgbChannelButton->isChecked());
    EXPECT_EQ(form()->renderView->viewMode(), OVRenderView::ImageRgb);
    EXPECT_EQ(form()->renderView->image().format(), QImage::Format_RGB32);
    EXPECT_EQ(qRed(form()->renderView->image().pixel(1, 1)), 255);
}

TEST_F(RenderDialogTest, SavingWritesTheSelectedStillThroughTheCore)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    core->renderHistory().append(historyImage(8, 6, qRgb(255, 0, 0), "Fast", "1s"));
    core->renderHistory().append(historyImage(8, 6, qRgb(0, 0, 255), "Fast", "1s", "Frame 3"));
    open();
    host.imageFileAnswer = folder.filePath(QStringLiteral("still"));
    host.imageFilterAnswer = QStringLiteral("Image (*.png)");

    // Without a current entry nothing is asked.
    QMetaObject::invokeMethod(window.data(), "saveImageButton_clicked");
    EXPECT_EQ(host.callCount(QStringLiteral("chooseImageFile")), 0);

    form()->treeWidget->setCurrentItem(form()->treeWidget->topLevelItem(0));
    window->saveImageButton->click();
    EXPECT_EQ(host.callCount(QStringLiteral("chooseImageFile")), 1);
    EXPECT_EQ(host.lastImageFileRequest.caption, QStringLiteral("Save Image"));
    const QImage written(folder.filePath(QStringLiteral("still.png")));
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.size(), QSize(8, 6));
    EXPECT_EQ(written.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);

    // A frame cannot be saved again.
    form()->treeWidget->setCurrentItem(form()->treeWidget->topLevelItem(1));
    window->saveImageButton->click();
    QMetaObject::invokeMethod(window.data(), "saveImageButton_clicked");
    EXPECT_EQ(host.callCount(QStringLiteral("chooseImageFile")), 1);
}

TEST_F(RenderDialogTest, RemovingAnEntryRemovesTheSameRenderHistoryImage)
{
    // Told apart by their widths.
    for (int width : {10, 20, 30})
        core->renderHistory().append(historyImage(width, 5, qRgb(0, 0, 0), "Fast", "1s"));
    open();

    // Without a current entry nothing goes.
    QMetaObject::invokeMethod(window.data(), "removeImageButton_clicked");
    EXPECT_EQ(core->renderHistory().size(), 3);

    form()->treeWidget->setCurrentItem(form()->treeWidget->topLevelItem(1));
    window->removeImageButton->click();
    ASSERT_EQ(core->renderHistory().size(), 2);
    EXPECT_EQ(core->renderHistory().at(0).width(), 10);
    EXPECT_EQ(core->renderHistory().at(1).width(), 30);
    const QStringList remaining = {"10x5\nFast Quality\n1s", "30x5\nFast Quality\n1s"};
    EXPECT_EQ(historyTexts(), remaining);

    // A window opened later lists the two that are left.
    core->deleteRenderWindow();
    ASSERT_TRUE(window.isNull());
    open();
    EXPECT_EQ(historyTexts(), remaining);
}

TEST_F(RenderDialogTest, ClosingWithoutJobsAsksNothingAndGoesThroughTheCore)
{
    ScriptedPrompts prompts;
    open();
    window->show();
    EXPECT_TRUE(window->close());
    // Deleted only by the core's slot, after the close.
    EXPECT_FALSE(window.isNull());
    runPendingTimers();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(core->renderDialog(), nullptr);
    EXPECT_TRUE(prompts.prompts().isEmpty());
}

TEST_F(RenderDialogTest, CloseButtonWithJobsAsksAndCancelKeepsWindowAndJobs)
{
    ScriptedPrompts prompts;
    prompts.pressButton(QMessageBox::Cancel);
    open();
    window->show();
    QPointer<OVCore> first = queue(makeRenderJob());
    QPointer<OVCore> second = queue(makeRenderJob());

    form()->closeButton->click();
    runPendingTimers();
    ASSERT_EQ(prompts.prompts().size(), 1);
    const OVPrompt &prompt = prompts.prompts().first();
    EXPECT_EQ(prompt.icon, QMessageBox::Warning);
    EXPECT_EQ(prompt.title, QStringLiteral("Ovaldra"));
    EXPECT_EQ(prompt.text,
        QStringLiteral("Rendering will continue when you close the window.\n\nContinue ?"));
    EXPECT_EQ(prompt.buttons, QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Abort);
    EXPECT_EQ(prompt.defaultButton, QMessageBox::NoButton);

    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(core->renderDialog(), window.data());
    EXPECT_EQ(core->backgroundInstances().size(), 2);
    EXPECT_FALSE(first.isNull());
    EXPECT_FALSE(second.isNull());
}

TEST_F(RenderDialogTest, OkClosesWhileTheJobsRenderOn)
{
    ScriptedPrompts prompts;
    prompts.pressButton(QMessageBox::Ok);
    open();
    window->show();
    OVCore *first = queue(makeRenderJob());
    queue(makeRenderJob());

    EXPECT_TRUE(window->close());
    runPendingTimers();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(core->renderDialog(), nullptr);
    ASSERT_EQ(core->backgroundInstances().size(), 2);
    EXPECT_EQ(first->renderDialog(), nullptr);

    // Both render to the end without a window; their images reach the render history.
    first->startBackgroundInstance();
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return core->backgroundInstances().isEmpty(); }, JobWaitMs));
    EXPECT_EQ(core->renderHistory().size(), 2);
}

TEST_F(RenderDialogTest, AbortEndsEveryJobWithoutAnotherFrame)
{
    ScriptedPrompts prompts;
    prompts.pressButton(QMessageBox::Abort);
    open();
    window->show();
    // The first renders long enough to be caught running; the second waits.
    QPointer<OVCore> running = queue(makeRenderJob(1024, 768, 4));
    QPointer<OVCore> waiting = queue(makeRenderJob());
    QSignalSpy progress(running.data(), &OVCore::backgroundInstanceProgress);
    running->setRenderDialog(nullptr); // progress reaches the spy, not the window
    running->startBackgroundInstance();
    ASSERT_TRUE(progress.wait(JobWaitMs));
    ASSERT_TRUE(running->isRunning());

    EXPECT_TRUE(window->close());
    // The close returns once the queue is empty.
    EXPECT_TRUE(core->backgroundInstances().isEmpty());
    EXPECT_TRUE(running.isNull());
    EXPECT_TRUE(waiting.isNull());
    EXPECT_TRUE(core->renderHistory().isEmpty());
    runPendingTimers();
    EXPECT_TRUE(window.isNull());
}

TEST_F(RenderDialogTest, AbortWaitsForTheRunningJobWithoutSpinning)
{
    ScriptedPrompts prompts;
    prompts.pressButton(QMessageBox::Abort);
    open();
    window->show();
    auto *held = new HeldJob;
    QPointer<OVCore> job = queue(held);
    held->start();
    ASSERT_TRUE(QTest::qWaitFor([held] { return held->isRunning(); }, JobWaitMs));

    // The job's frame ends 30 ms into the wait. A waiting loop lets the event dispatcher block
    // (it announces that with aboutToBlock); a loop that spins never does.
    QTimer::singleShot(30, [held] { held->release.release(); });
    QSignalSpy blocks(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock);
    EXPECT_TRUE(window->close());
    EXPECT_GE(blocks.count(), 1);
    EXPECT_TRUE(job.isNull());
    EXPECT_TRUE(core->backgroundInstances().isEmpty());
}

TEST_F(RenderDialogTest, EscapeClosesWithoutAskingWhileJobsRun)
{
    ScriptedPrompts prompts;
    open();
    window->show();
    queue(makeRenderJob());
    queue(makeRenderJob());

    QTest::keyClick(window.data(), Qt::Key_Escape);
    runPendingTimers();
    EXPECT_TRUE(prompts.prompts().isEmpty());
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(core->backgroundInstances().size(), 2);
}

TEST_F(RenderDialogTest, CloseRequestsDuringTheAbortWaitAreRefused)
{
    ScriptedPrompts prompts;
    prompts.pressButton(QMessageBox::Abort);
    open();
    window->show();
    auto *held = new HeldJob;
    queue(held);
    held->start();
    ASSERT_TRUE(QTest::qWaitFor([held] { return held->isRunning(); }, JobWaitMs));

    // While the wait runs, Escape, a second close and a close event from the window frame come
    // in; then the job's frame ends. None of them may schedule the window's deletion under the
    // wait (ASan reports the wait's use of a deleted window).
    QTimer::singleShot(10, [this] {
        QTest::keyClick(window.data(), Qt::Key_Escape);
        window->close();
        QCloseEvent frameClose;
        QCoreApplication::sendEvent(window.data(), &frameClose);
        EXPECT_FALSE(frameClose.isAccepted());
    });
    QTimer::singleShot(40, [held] { held->release.release(); });
    EXPECT_TRUE(window->close());
    // The window outlived its wait and asked once.
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(prompts.prompts().size(), 1);
    runPendingTimers();
    EXPECT_TRUE(window.isNull());
}
