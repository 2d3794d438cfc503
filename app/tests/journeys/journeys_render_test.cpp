// A render journey through the main window: a small scene made from text, the render window
// opened from the Project menu, a still and a sequence of three frames rendered through the
// window's buttons, and a render cancelled midway through the queue's "Remove from Queue" after
// which the window is idle and renders again; and a ground fog made from text, rendered, its picture
// kept as fog.png when OVALDRA_SCREENSHOT_DIR names a folder. The renders are tiny and of the lowest quality so
// that the journey stays fast; each wait polls the window's own queue and history with a
// deadline.

#include "journeytest.h"

#include "ovcore.h"
#include "ovrenderdialog.h"
#include "ovrenderview.h"
#include "ui_ovrenderdialog.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The render window's quality combo: Preview, the lowest, and Highest, slow enough to cancel.
constexpr int PreviewQuality = 0;
constexpr int HighestQuality = 4;

// The size of the quick renders, and of the slow one that is cancelled.
const QSize QuickSize(32, 24);
const QSize SlowSize(160, 120);

// The share of an image's pixels that are not black (any colour channel above 0).
double litShare(const QImage &image)
{
    if (image.isNull())
        return 0.0;
    int lit = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) > 0 || qGreen(pixel) > 0 || qBlue(pixel) > 0)
                ++lit;
        }
    }
    return double(lit) / double(image.width() * image.height());
}

class RenderJourney : public JourneyTest, public ::testing::WithParamInterface<bool>
{
protected:
    bool interleaved() const { return GetParam(); }

    QTreeWidget *queueList() const { return renderWindow()->form()->bgRendererTreeWidget; }
    QTreeWidget *history() const { return renderWindow()->form()->treeWidget; }

    // The window is idle: no job is queued or shown, the labels are back to their "-" texts and
    // the channel buttons can be used again.
    void checkIdle()
    {
        OVRenderDialog *dialog = renderWindow();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(window->core->backgroundInstances().isEmpty());
        EXPECT_EQ(queueList()->topLevelItemCount(), 0);
        EXPECT_EQ(dialog->form()->currentFrameLabel->text(), QStringLiteral("Rendering Frame: -"));
        EXPECT_FALSE(dialog->form()->frameProgressBar->isEnabled());
        EXPECT_TRUE(dialog->rgbChannelButton->isEnabled());
        EXPECT_FALSE(window->core->isRunning());
    }

    // The sequence frames written into the files folder, by name.
    QStringList frameFiles() const
    {
        return QDir(files.path()).entryList({QStringLiteral("frame_*")}, QDir::Files, QDir::Name);
    }

    int historyBefore = 0;
    QPointer<OVCore> cancelled;
};

std::string stepsName(const ::testing::TestParamInfo<bool> &info)
{
    return info.param ? "UndoRedoInterleaved" : "Straight";
}

// Straight only: no step of this journey adds to the scene's history (renders are not undone, and
// the journey checks that), so its interleaved run would play the same steps again.
INSTANTIATE_TEST_SUITE_P(Journeys, RenderJourney, ::testing::Values(false), stepsName);

TEST_P(RenderJourney, StillSequenceAndACancelledRenderFromTheRenderWindow)
{
    runJourney(
        {
            {QStringLiteral("process the text"), [&] { processText(QStringLiteral("a red box")); },
                [&] { EXPECT_FALSE(userObjects().isEmpty()); }},
            {QStringLiteral("Project > Render..."),
                [&] {
                    ASSERT_TRUE(chooseFromMenu(window->ui.menuProject, window->ui.actionRender));
                },
                [&] {
                    OVRenderDialog *dialog = renderWindow();
                    ASSERT_NE(dialog, nullptr);
                    EXPECT_TRUE(dialog->isVisible());
                    EXPECT_FALSE(dialog->isModal());
                    checkIdle();
                }},
            {QStringLiteral("render a still"),
                [&] {
                    setUpNextRender(QuickSize, PreviewQuality);
                    historyBefore = history()->topLevelItemCount();
                    renderWindow()->renderButton->click();
                    ASSERT_TRUE(waitForEmptyQueue()) << "the still did not end";
                },
                [&] {
                    ASSERT_EQ(history()->topLevelItemCount(), historyBefore + 1);
                    const QImage still = lastStill();
                    ASSERT_EQ(still.size(), QuickSize);
                    EXPECT_GT(litShare(still), 0.5) << "the still is black";
                    // The window's view shows it.
                    const QImage &shown = renderWindow()->form()->renderView->image();
                    EXPECT_EQ(shown.size(), QuickSize);
                    EXPECT_GT(litShare(shown), 0.5) << "the view shows no picture";
                    EXPECT_TRUE(renderWindow()->saveImageButton->isEnabled());
                    checkIdle();
                }},
            {QStringLiteral("render a sequence of three frames"),
                [&] {
                    OVRenderDialog *dialog = renderWindow();
                    dialog->rangeFromSpinBox->setValue(0);
                    dialog->rangeToSpinBox->setValue(2);
                    dialog->stepSpinBox->setValue(1);
                    prompts->chooseFile(
                        files.filePath(QStringLiteral("frame_")), QStringLiteral("Image"));
                    historyBefore = history()->topLevelItemCount();
                    dialog->renderSequenceButton->click();
                    ASSERT_TRUE(waitForEmptyQueue()) << "the sequence did not end";
                },
                [&] {
                    const QStringList expected = {QStringLiteral("frame_00000.png"),
                        QStringLiteral("frame_00001.png"), QStringLiteral("frame_00002.png")};
                    ASSERT_EQ(frameFiles(), expected);
                    for (const QString &name : expected) {
                        SCOPED_TRACE(name.toStdString());
                        const QImage frame(files.filePath(name));
                        ASSERT_EQ(frame.size(), QuickSize);
                        EXPECT_GT(litShare(frame), 0.5) << "the frame is black";
                    }
                    EXPECT_EQ(history()->topLevelItemCount(), historyBefore + 3);
                    checkIdle();
                }},
            {QStringLiteral("start a slow render and cancel it midway"),
                [&] {
                    setUpNextRender(SlowSize, HighestQuality);
                    historyBefore = history()->topLevelItemCount();
                    renderWindow()->renderButton->click();
                    ASSERT_EQ(window->core->backgroundInstances().size(), 1);
                    cancelled = window->core->backgroundInstances().first();
                    // Midway: the frame's progress shows in the window.
                    QProgressBar *progress = renderWindow()->form()->frameProgressBar;
                    ASSERT_TRUE(
                        QTest::qWaitFor([&] { return progress->value() > 0; }, RenderWaitMs))
                        << "the render showed no progress";
                    ASSERT_LT(progress->value(), 100) << "the render ended before it was cancelled";
                    ASSERT_EQ(queueList()->topLevelItemCount(), 1);
                    QTreeWidgetItem *entry = queueList()->topLevelItem(0);
                    prompts->chooseMenuAction(QStringLiteral("Remove from Queue"));
                    emit queueList()->customContextMenuRequested(
                        queueList()->visualItemRect(entry).center());
                    ASSERT_TRUE(waitForEmptyQueue()) << "the cancelled render did not end";
                },
                [&] {
                    EXPECT_TRUE(cancelled.isNull()) << "the cancelled job is still there";
                    EXPECT_EQ(history()->topLevelItemCount(), historyBefore);
                    EXPECT_EQ(frameFiles().size(), 3);
                    checkIdle();
                }},
            {QStringLiteral("render a still again"),
                [&] {
                    setUpNextRender(QuickSize, PreviewQuality);
                    historyBefore = history()->topLevelItemCount();
                    renderWindow()->renderButton->click();
                    ASSERT_TRUE(waitForEmptyQueue()) << "the still did not end";
                },
                [&] {
                    ASSERT_EQ(history()->topLevelItemCount(), historyBefore + 1);
                    EXPECT_GT(litShare(lastStill()), 0.5) << "the still is black";
                    checkIdle();
                }},
        },
        interleaved());
    // Nothing of the journey is undone (the reason it runs straight only): the text's step is
    // the history.
    EXPECT_EQ(historyCount(), 1);
}

} // namespace

TEST_P(RenderJourney, AFogFromTextRendersAndItsPictureIsKept)
{
    runJourney(
        {
            {QStringLiteral("process the text"), [&] { processText(QStringLiteral("a fog")); },
                [&] {
                    EXPECT_EQ(userObjects().size(), 1);
                    EXPECT_NE(objectNamed(QStringLiteral("fog")), nullptr);
                }},
            {QStringLiteral("Project > Render..., render a still"),
                [&] {
                    ASSERT_TRUE(chooseFromMenu(window->ui.menuProject, window->ui.actionRender));
                    setUpNextRender(QuickSize, PreviewQuality);
                    historyBefore = history()->topLevelItemCount();
                    renderWindow()->renderButton->click();
                    ASSERT_TRUE(waitForEmptyQueue()) << "the still did not end";
                },
                [&] {
                    ASSERT_EQ(history()->topLevelItemCount(), historyBefore + 1);
                    const QImage still = lastStill();
                    ASSERT_EQ(still.size(), QuickSize);
                    const QString folder = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
                    if (!folder.isEmpty()) {
                        ASSERT_TRUE(QDir().mkpath(folder));
                        EXPECT_TRUE(still.save(QDir(folder).filePath(QStringLiteral("fog.png"))));
                    }
                    checkIdle();
                }},
        },
        interleaved());
}
