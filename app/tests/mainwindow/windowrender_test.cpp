// The main window's render commands: the final render of the small scene (a sphere in front of
// the camera) into the core's image, started from a Raytracing pane or from the window, the lock
// of the interface while it runs, cancelling, the modeless render window of "Render..." and the
// modal render windows of the quality commands. The panes are built by the case as the workspace
// builds them. The modal windows are run by a responder in place of the user: it waits for the
// window's render to reach the history and closes the window.

#include "windowtestsupport.h"

#include "coretestsupport.h"
#include "ovcore.h"
#include "ovdocument.h"
#include "ovrenderdialog.h"
#include "ovscenerender.h"
#include "ui_ovrenderdialog.h"

#include "ltf_tracercallback.h"
#include "ltparam.h"
#include "ltui_document.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using CoreTest::FakeMaterialPreview;

// Upper bound of every wait for a render; a render that needs longer has hung.
constexpr int RenderWaitMs = 60000;

// Processes events until done() holds or the bound passes; true when it holds.
template<typename Predicate>
bool processEventsUntil(Predicate done, int limitMs = RenderWaitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Runs the modal render windows of the quality commands in place of the user: records each
// window and the quality it shows when it opens, whether the core holds it then, waits until its
// render is in the history and its queue is empty, and closes it with the window's close button.
class RenderWindowUser : public OVPromptResponder
{
public:
    explicit RenderWindowUser(OVCore *core)
        : m_core(core)
        , m_previous(OVUserPrompts::setResponder(this))
    { }
    ~RenderWindowUser() override { OVUserPrompts::setResponder(m_previous); }

    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        OVPromptAnswer answer;
        answer.dialogResult = QDialog::Rejected;
        auto *dialog = qobject_cast<OVRenderDialog *>(prompt.dialog);
        if (prompt.kind != OVPrompt::Dialog || !dialog) {
            ADD_FAILURE() << "unexpected prompt \"" << prompt.text.toStdString() << "\"";
            return answer;
        }
        windows.append(dialog);
        qualities.append(dialog->qualityComboBox->currentIndex());
        registeredWhileOpen.append(m_core->renderDialog() == dialog);
        const int historyBefore = m_core->renderHistory().size();
        dialog->show();
        const bool rendered = processEventsUntil([&] {
            return m_core->renderHistory().size() > historyBefore
                && m_core->backgroundInstances().isEmpty();
        });
        EXPECT_TRUE(rendered) << "the render window's render did not end";
        if (beforeClosing)
            beforeClosing();
        dialog->close();
        return answer;
    }

    // What the user does besides, once the render ended and before the window is closed.
    std::function<void()> beforeClosing;
    QList<QPointer<OVRenderDialog>> windows;
    QList<int> qualities;
    QList<bool> registeredWhileOpen;

private:
    OVCore *m_core;
    OVPromptResponder *m_previous;
};

class WindowRenderTest : public WindowTest
{
protected:
    void TearDown() override
    {
        if (window) {
            // A render still running is stopped and waited for before the window goes.
            window->cancelRender();
            window->core->wait();
            for (const auto &pane : panes)
                window->documentEditorList.removeAll(pane.get());
            window->materialPreviewThread = nullptr;
            runPendingEvents();
        }
        panes.clear();
        WindowTest::TearDown();
    }

    // The window over the small scene, rendered width x height at quality.
    void buildRenderWindow(int width, int height, int quality)
    {
        buildWindow();
        OVCore &core = *window->core;
        CoreTest::addPlainMaterial(CoreTest::makeSmallScene(core));
        core.initCamera(true);
        ASSERT_NE(core.camera(), nullptr);
        CoreTest::setCameraSize(core, width, height);
        CoreTest::setRenderQuality(core, quality);
        window->materialPreviewThread = &preview;
    }

    // A pane as the workspace makes it, listed among the window's panes: a Raytracing pane gets
    // an image view whose render and cancel requests go to the window; any other pane gets a
    // plain content widget.
    LTDocumentEditor *addPane(OVDocument::Type type)
    {
        const bool raytracing = type == OVDocument::Raytracing;
        QWidget *content = raytracing ? new OVSceneRender(nullptr, window->core) : new QWidget();
        LTDocumentEditor *pane = panes.emplace_back(makePane(type, content)).get();
        if (raytracing) {
            OVDocument *document = documentOf(pane);
            QObject::connect(document, &OVDocument::render, window.get(),
                &OVMainWindow::renderTriggeredFromDocumentWindow);
            QObject::connect(
                document, &OVDocument::cancelRender, window.get(), &OVMainWindow::cancelRender);
        }
        window->documentEditorList.append(pane);
        return pane;
    }

    static OVDocument *documentOf(LTDocumentEditor *pane)
    {
        return qobject_cast<OVDocument *>(pane->document());
    }
    static OVSceneRender *imageViewOf(LTDocumentEditor *pane)
    {
        return qobject_cast<OVSceneRender *>(documentOf(pane)->widget());
    }

    // Waits for the core's render thread and runs its end on the interface thread.
    void finishRender()
    {
        ASSERT_TRUE(window->core->wait(RenderWaitMs)) << "the render did not end";
        runPendingEvents();
    }

    // Everything the render lock disables, by name.
    QList<QPair<QString, QObject *>> lockedItems() const
    {
        return {{QStringLiteral("menuFile"), window->ui.menuFile},
            {QStringLiteral("menuEdit"), window->ui.menuEdit},
            {QStringLiteral("menuView"), window->ui.menuView},
            {QStringLiteral("transform tool bar"), window->transformToolBar},
            {QStringLiteral("tools tool bar"), window->toolsToolBar},
            {QStringLiteral("animation settings"), window->animationSettingsPanel},
            {QStringLiteral("world settings"), window->worldSettingsPanel},
            {QStringLiteral("render settings"), window->renderSettingsPanel},
            {QStringLiteral("Preview"), window->ui.actionRenderPreviewQuality},
            {QStringLiteral("Fast"), window->ui.actionRenderFastQuality},
            {QStringLiteral("Normal"), window->ui.actionRenderNormalQuality},
            {QStringLiteral("High"), window->ui.actionRenderHighQuality},
            {QStringLiteral("Highest"), window->ui.actionRenderHighestQuality},
            {QStringLiteral("Save Image..."), window->ui.actionSaveImage},
            {QStringLiteral("Render Sequence..."), window->ui.actionSaveSequence}};
    }

    static bool isEnabled(QObject *item)
    {
        if (auto *menu = qobject_cast<QMenu *>(item))
            return menu->isEnabled() && menu->menuAction()->isEnabled();
        if (auto *widget = qobject_cast<QWidget *>(item))
            return widget->isEnabled();
        if (auto *action = qobject_cast<QAction *>(item))
            return action->isEnabled();
        ADD_FAILURE() << "no widget, menu or action";
        return false;
    }

    std::vector<std::unique_ptr<LTDocumentEditor>> panes;
    FakeMaterialPreview preview;
};

// --- Final renders ----------------------------------------------------------------------------

TEST_F(WindowRenderTest, TwoQuickRenderRequestsStartOneRenderAtTheFirstQuality)
{
    // Large enough that the render still runs when the second request comes.
    buildRenderWindow(96, 96, 2);
    LTDocumentEditor *pane = addPane(OVDocument::Raytracing);
    documentOf(pane)->setRenderMode(0);

    documentOf(pane)->renderButton()->click();
    emit documentOf(pane)->render(4);

    // One start: the material previews were stopped once, and the dropped request left the
    // quality of the first (Preview) alone.
    EXPECT_EQ(preview.stops, 1);
    EXPECT_EQ(CoreTest::renderQualityId(*window->core), 0);
    finishRender();
    EXPECT_EQ(preview.resumes, 1);
}

TEST_F(WindowRenderTest, APaneRenderLeavesItsQualityInTheTracerSettings)
{
    buildRenderWindow(8, 8, 0);
    addPane(OVDocument::Raytracing);

    window->renderTriggeredFromDocumentWindow(3);
    finishRender();

    EXPECT_EQ(CoreTest::renderQualityId(*window->core), 3);
    // The next render from the window keeps it.
    window->startRendering();
    finishRender();
    EXPECT_EQ(CoreTest::renderQualityId(*window->core), 3);
}

TEST_F(WindowRenderTest, ARenderLocksEverythingButTheRaytracingPanesAndUltraUntilItEnds)
{
    buildRenderWindow(16, 16, 0);
    LTDocumentEditor *raytracing = addPane(OVDocument::Raytracing);
    LTDocumentEditor *top = addPane(OVDocument::Top);
    LTDocumentEditor *graph = addPane(OVDocument::NodeGraph);
    LTDocumentEditor *second = addPane(OVDocument::Raytracing);
    for (const auto &item : lockedItems())
        ASSERT_TRUE(isEnabled(item.second)) << item.first.toStdString() << " before the render";

    window->startRendering();

    // The end of the render runs on the interface thread, so nothing is unlocked before the
    // events are processed, however fast the render is.
    for (const auto &item : lockedItems())
        EXPECT_FALSE(isEnabled(item.second)) << item.first.toStdString() << " while rendering";
    EXPECT_FALSE(documentOf(top)->widget()->isEnabled());
    EXPECT_FALSE(documentOf(graph)->widget()->isEnabled());
    for (LTDocumentEditor *pane : {raytracing, second}) {
        EXPECT_TRUE(imageViewOf(pane)->isEnabled());
        // The pane's own rendering state: its type can not change meanwhile.
        EXPECT_FALSE(pane->titleBar()->comboBox()->isEnabled());
    }
    EXPECT_TRUE(window->ui.actionRenderUltraQuality->isEnabled());
    EXPECT_TRUE(window->ui.actionRender->isEnabled());

    finishRender();

    for (const auto &item : lockedItems())
        EXPECT_TRUE(isEnabled(item.second)) << item.first.toStdString() << " after the render";
    EXPECT_TRUE(documentOf(top)->widget()->isEnabled());
    EXPECT_TRUE(documentOf(graph)->widget()->isEnabled());
    // Both Raytracing panes show the final image: the sphere at the origin fills the middle of
    // the camera's picture, opaque.
    const QImage &final = *window->core->image();
    ASSERT_EQ(final.size(), QSize(16, 16));
    EXPECT_EQ(qAlpha(final.pixel(8, 8)), 255);
    for (LTDocumentEditor *pane : {raytracing, second}) {
        const QImage &shown = imageViewOf(pane)->renderView()->image();
        ASSERT_EQ(shown.size(), final.size());
        EXPECT_EQ(shown.pixel(8, 8) & 0xFFFFFF, final.pixel(8, 8) & 0xFFFFFF);
        EXPECT_TRUE(pane->titleBar()->comboBox()->isEnabled());
    }
}

TEST_F(WindowRenderTest, TheRenderImageStartsTransparentBlack)
{
    buildRenderWindow(16, 16, 0);
    window->core->image()->fill(qRgba(1, 2, 3, 4));
    // Without a camera the run traces nothing and the image keeps what the start left in it.
    window->core->invalidateCamera();

    window->startRendering();
    finishRender();

    // The image keeps the size it had (it follows the camera only in a run that has one).
    const QImage &image = *window->core->image();
    const QPoint last(image.width() - 1, image.height() - 1);
    for (const QPoint &pixel : {QPoint(0, 0), last / 2, last})
        EXPECT_EQ(image.pixel(pixel), 0u) << pixel.x() << ", " << pixel.y();
}

TEST_F(WindowRenderTest, CancelStopsTheRunningRenderAndDoesNothingWhenIdle)
{
    buildRenderWindow(320, 320, 4);
    LTDocumentEditor *pane = addPane(OVDocument::Raytracing);

    window->cancelRender();
    EXPECT_EQ(window->core->callback()->rc(), 0);

    // The run clears the return code when it begins; cancel after that, as a user does once
    // the progress shows.
    window->core->callback()->setRC(7);
    window->startRendering();
    ASSERT_TRUE(processEventsUntil([&] { return window->core->callback()->rc() != 7; }));
    // The pane's button is the cancel button now.
    documentOf(pane)->renderButton()->click();
    finishRender();
    EXPECT_EQ(window->core->callback()->rc(), -1);
    EXPECT_TRUE(window->ui.menuFile->isEnabled());
}

// --- Render windows ---------------------------------------------------------------------------

TEST_F(WindowRenderTest, RenderTwiceMakesOneModelessWindowKnownToTheBackgroundRenders)
{
    buildRenderWindow(8, 8, 2);
    // A background render queued earlier learns of the window too.
    auto *queued = new OVCore(nullptr);
    window->core->backgroundInstances().append(queued);

    window->ui.actionRender->trigger();
    window->ui.actionRender->trigger();

    const QList<OVRenderDialog *> windows = window->findChildren<OVRenderDialog *>();
    ASSERT_EQ(windows.size(), 1);
    OVRenderDialog *dialog = windows.first();
    EXPECT_EQ(window->core->renderDialog(), dialog);
    EXPECT_EQ(queued->renderDialog(), dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    // The window takes the tracer's quality (Normal).
    EXPECT_EQ(dialog->qualityComboBox->currentIndex(), 2);

    window->core->backgroundInstances().removeAll(queued);
    delete queued;
}

struct QualityCase
{
    const char *action;
    int quality;
};

TEST_F(WindowRenderTest, EachQualityCommandRendersInAModalWindowThatTheCoreDeletesWhenClosed)
{
    // "Ultra" renders like its five siblings.
    const QualityCase cases[] = {{"actionRenderPreviewQuality", 0}, {"actionRenderFastQuality", 1},
        {"actionRenderNormalQuality", 2}, {"actionRenderHighQuality", 3},
        {"actionRenderHighestQuality", 4}, {"actionRenderUltraQuality", 5}};
    buildRenderWindow(8, 8, 0);
    RenderWindowUser user(window->core);

    for (const QualityCase &c : cases) {
        SCOPED_TRACE(c.action);
        auto *action = window->findChild<QAction *>(QString::fromLatin1(c.action));
        ASSERT_NE(action, nullptr);
        const int windowsBefore = user.windows.size();
        const int historyBefore = window->core->renderHistory().size();

        action->trigger();
        runPendingEvents();

        ASSERT_EQ(user.windows.size(), windowsBefore + 1);
        EXPECT_EQ(user.qualities.last(), c.quality);
        EXPECT_TRUE(user.registeredWhileOpen.last());
        EXPECT_EQ(window->core->renderHistory().size(), historyBefore + 1);
        // Closed: unregistered and deleted by the core.
        EXPECT_EQ(window->core->renderDialog(), nullptr);
        EXPECT_TRUE(user.windows.last().isNull());
    }
    // The tracer's own quality is not the windows' business.
    EXPECT_EQ(CoreTest::renderQualityId(*window->core), 0);
}

// The modeless window, open beside a quality window, takes the registration back once that
// window has gone, and lists the still it rendered: a render started in it afterwards ends in
// both its lists and the core's history, where unregistered it kept the job's entry after the
// core deleted the job, and its history missed the quality window's still, so that a removal
// took another still from the core's history.
TEST_F(WindowRenderTest, AClosedQualityWindowGivesTheRegistrationBackToTheOpenModelessWindow)
{
    buildRenderWindow(8, 8, 0);
    RenderWindowUser user(window->core);
    window->ui.actionRender->trigger();
    auto *modeless = dynamic_cast<OVRenderDialog *>(window->core->renderDialog());
    ASSERT_NE(modeless, nullptr);
    QPointer<OVRenderDialog> modelessAlive(modeless);
    Ui_OVRenderDialog *form = modeless->form();

    window->ui.actionRenderFastQuality->trigger();
    runPendingEvents();

    ASSERT_EQ(user.windows.size(), 1);
    EXPECT_NE(user.windows.first().data(), modeless);
    EXPECT_TRUE(user.registeredWhileOpen.first());
    EXPECT_TRUE(user.windows.first().isNull());
    ASSERT_FALSE(modelessAlive.isNull());
    EXPECT_TRUE(modeless->isVisible());
    EXPECT_EQ(window->core->renderDialog(), modeless);
    const QList<QImage> &history = window->core->renderHistory();
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(form->treeWidget->topLevelItemCount(), 1);

    modeless->setupRendering(false);
    ASSERT_EQ(window->core->backgroundInstances().size(), 1);
    EXPECT_EQ(window->core->backgroundInstances().first()->renderDialog(), modeless);
    ASSERT_TRUE(processEventsUntil([&] { return window->core->backgroundInstances().isEmpty(); }));
    EXPECT_EQ(form->bgRendererTreeWidget->topLevelItemCount(), 0);
    ASSERT_EQ(history.size(), 2);
    ASSERT_EQ(form->treeWidget->topLevelItemCount(), 2);

    // The window's last entry is the core's last still.
    const QImage first = history.first();
    form->treeWidget->setCurrentItem(form->treeWidget->topLevelItem(1));
    modeless->removeImageButton->click();
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history.first().cacheKey(), first.cacheKey());
}

TEST_F(WindowRenderTest, RenderAfterAQualityWindowTakesUpTheModelessWindowAgain)
{
    // The modeless window lost its registration to a quality window; it is then still open, or
    // was closed while the quality window was open (which deleted the registered quality window
    // and left the modeless one closed and unregistered).
    for (const bool closedMeanwhile : {false, true}) {
        SCOPED_TRACE(closedMeanwhile ? "closed meanwhile" : "still open");
        buildRenderWindow(8, 8, 0);
        RenderWindowUser user(window->core);
        window->ui.actionRender->trigger();
        QPointer<OVRenderDialog> modeless(
            dynamic_cast<OVRenderDialog *>(window->core->renderDialog()));
        ASSERT_FALSE(modeless.isNull());
        if (closedMeanwhile)
            user.beforeClosing = [&] { modeless->close(); };
        window->ui.actionRenderPreviewQuality->trigger();
        runPendingEvents();
        ASSERT_FALSE(modeless.isNull());
        EXPECT_EQ(window->core->renderDialog(), closedMeanwhile ? nullptr : modeless.data());
        EXPECT_EQ(modeless->form()->treeWidget->topLevelItemCount(), closedMeanwhile ? 0 : 1);

        window->ui.actionRender->trigger();

        EXPECT_EQ(window->findChildren<OVRenderDialog *>().size(), 1);
        EXPECT_EQ(window->core->renderDialog(), modeless.data());
        EXPECT_TRUE(modeless->isVisible());
        // Taken up again, it lists the quality window's still.
        EXPECT_EQ(modeless->form()->treeWidget->topLevelItemCount(), 1);
        // Closing it now deletes it, and only it.
        modeless->close();
        runPendingEvents();
        EXPECT_TRUE(modeless.isNull());
        EXPECT_EQ(window->core->renderDialog(), nullptr);
        EXPECT_TRUE(window->findChildren<OVRenderDialog *>().isEmpty());
        // The preview is the fixture's.
        window->materialPreviewThread = nullptr;
        destroyWindow();
    }
}

TEST_F(WindowRenderTest, AStillKeepsItsTimeAndFullBarsInTheRenderWindowUntilTheNextStarts)
{
    buildRenderWindow(8, 8, 0);
    window->ui.actionRender->trigger();
    auto *dialog = dynamic_cast<OVRenderDialog *>(window->core->renderDialog());
    ASSERT_NE(dialog, nullptr);
    Ui_OVRenderDialog *form = dialog->form();
    // Every still that ends adds its entry to the window's history.
    QSignalSpy ended(form->treeWidget->model(), &QAbstractItemModel::rowsInserted);
    // A time as the window writes it: "<n> seconds", after minutes and hours when there are any.
    const auto showsATime = [](const QLabel *label, const char *prefix) {
        const QString text = label->text();
        return text.startsWith(QLatin1String(prefix)) && !text.endsWith(QLatin1String(": -"))
            && (text.endsWith(QLatin1String(" second"))
                || text.endsWith(QLatin1String(" seconds")));
    };
    const auto expectFigures = [&](const char *when) {
        SCOPED_TRACE(when);
        const QLabel *time = form->lastFrameRenderTimeLabel;
        const QLabel *elapsed = form->elapsedTimeLabel;
        EXPECT_TRUE(showsATime(time, "Last Render Time: ")) << time->text().toStdString();
        EXPECT_TRUE(showsATime(elapsed, "Elapsed Time: ")) << elapsed->text().toStdString();
        EXPECT_EQ(form->frameProgressBar->value(), 100);
        EXPECT_EQ(form->sequenceProgressBar->value(), 100);
    };

    dialog->renderButton->click();
    ASSERT_TRUE(ended.wait(RenderWaitMs)) << "the still did not end";
    ASSERT_TRUE(window->core->backgroundInstances().isEmpty());
    expectFigures("after the first still");

    // Queued, the next still has not started yet: the figures stay.
    dialog->renderButton->click();
    expectFigures("while the next still waits");
    // Its start (here at once, not after the queue's delay) clears them.
    window->core->startFirstBackgroundInstance();
    EXPECT_EQ(form->lastFrameRenderTimeLabel->text(), QStringLiteral("Last Render Time: -"));
    EXPECT_EQ(form->elapsedTimeLabel->text(), QStringLiteral("Elapsed Time: -"));
    EXPECT_EQ(form->frameProgressBar->value(), 0);
    EXPECT_EQ(form->sequenceProgressBar->value(), 0);

    ASSERT_TRUE(ended.wait(RenderWaitMs)) << "the second still did not end";
    ASSERT_TRUE(window->core->backgroundInstances().isEmpty());
    expectFigures("after the second still");
    EXPECT_EQ(ended.size(), 2);
}

// --- The workspace's own panes ----------------------------------------------------------------

TEST_F(WindowRenderTest, ARenderFromADefaultPaneTurnedRaytracingLocksTheOtherViews)
{
    workspacePanes = DefaultWorkspacePanes;
    buildRenderWindow(16, 16, 0);
    const QList<LTDocumentEditor *> editors = window->documentEditors();
    ASSERT_EQ(editors.size(), 4);
    // The camera view (position 2) becomes a Raytracing pane: the user picks it in the type combo.
    LTDocumentEditor *raytracing = editors.at(2);
    QComboBox *combo = raytracing->titleBar()->comboBox();
    combo->setCurrentIndex(OVDocument::Raytracing);
    emit combo->activated(OVDocument::Raytracing);
    ASSERT_EQ(documentOf(raytracing)->type(), OVDocument::Raytracing);
    ASSERT_NE(imageViewOf(raytracing), nullptr);
    documentOf(raytracing)->setRenderMode(0);

    documentOf(raytracing)->renderButton()->click();

    EXPECT_EQ(preview.stops, 1);
    EXPECT_TRUE(imageViewOf(raytracing)->isEnabled());
    for (int position : {0, 1, 3}) {
        SCOPED_TRACE(position);
        EXPECT_FALSE(documentOf(editors.at(position))->widget()->isEnabled());
    }

    finishRender();

    for (int position : {0, 1, 3}) {
        SCOPED_TRACE(position);
        EXPECT_TRUE(documentOf(editors.at(position))->widget()->isEnabled());
    }
    const QImage &final = *window->core->image();
    const QImage &shown = imageViewOf(raytracing)->renderView()->image();
    ASSERT_EQ(shown.size(), QSize(16, 16));
    EXPECT_EQ(qAlpha(final.pixel(8, 8)), 255);
    EXPECT_EQ(shown.pixel(8, 8) & 0xFFFFFF, final.pixel(8, 8) & 0xFFFFFF);
}

} // namespace
