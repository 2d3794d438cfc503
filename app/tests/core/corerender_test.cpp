#include "coretestsupport.h"

#include "ovcore.h"

#include "itracer.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"
#include "ltu_params_choice.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

using CoreTest::FakeCoreHost;
using CoreTest::FakeRenderWindow;
using CoreTest::FakeSceneView;
using CoreTest::FakeWorkspacePane;

// Upper bound of every wait for a render; a render that needs longer has hung.
constexpr unsigned long RenderWaitMs = 60000;

void setCameraSize(OVCore &core, int width, int height)
{
    LTOVNodes::OVNode *camera = CoreTest::sceneCamera(core);
    ASSERT_NE(camera, nullptr);
    camera->paramContainer()->setIntParam(QStringLiteral("pixWidth"), width);
    camera->paramContainer()->setIntParam(QStringLiteral("pixHeight"), height);
}

void setQuality(OVCore &core, int qualityId)
{
    VAZevir::Parameter *parameter = core.tracer()->paramContainer()->getParamByName(
        QStringLiteral("rendQuality"), VAZevir::ParamListBox);
    ASSERT_NE(parameter, nullptr);
    VAZevir::ListParameter *list = *parameter;
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->setValue(qualityId), 0);
}

// A core (hosted when host is given) holding the small scene: a sphere at the origin seen by the
// camera at (0, -5, 2), rendered at width x height in preview quality.
std::unique_ptr<OVCore> makeRenderCore(ICoreHost *host, int width, int height)
{
    CoreTest::registerNodeTypes();
    auto core = std::make_unique<OVCore>(host);
    const CoreTest::SceneObjectGraph sphere = CoreTest::makeSmallScene(*core);
    CoreTest::addPlainMaterial(sphere);
    core->initCamera(true);
    EXPECT_NE(core->camera(), nullptr);
    setCameraSize(*core, width, height);
    setQuality(*core, LTTracer::Preview);
    return core;
}

// Waits for the core's thread; a render still running after the bound is cancelled and waited
// for, so that the core can be destroyed, and the test fails.
void waitForRun(OVCore &core)
{
    if (core.wait(RenderWaitMs))
        return;
    ADD_FAILURE() << "the render did not end";
    core.tracer()->abortTrace();
    core.callback()->setRC(-1);
    core.wait();
}

quint32 rawPixel(const QImage &image, int x, int y)
{
    return reinterpret_cast<const quint32 *>(image.constScanLine(y))[x];
}

// The sphere at the origin fills the middle of the camera's picture, opaque and lit by the
// ambient light; the corners see nothing and keep coverage 0.
void expectSphereRendered(const QImage &image)
{
    const QRgb middle = image.pixel(image.width() / 2, image.height() / 2);
    EXPECT_EQ(qAlpha(middle), 255);
    EXPECT_GT(qRed(middle) + qGreen(middle) + qBlue(middle), 0);
    EXPECT_EQ(rawPixel(image, 0, 0), 0u);
}

// A progress record as the tracer hands it out.
struct Progress
{
    LTTracer::TraceStat stat;

    void report(OVCore &core, int percent)
    {
        {
            QMutexLocker locker(&stat.mutex);
            stat.percent = percent;
        }
        core.renderCallback(&stat);
    }
};

// A scene view that renders the way a viewport does: it clears the core's asynchronous view
// first and records the thread it was run on.
class RenderingSceneView : public FakeSceneView
{
public:
    explicit RenderingSceneView(OVCore *renderingCore)
        : core(renderingCore)
    { }
    void render() override
    {
        core->setAsyncRenderSceneView(nullptr);
        renderThread = QThread::currentThread();
        FakeSceneView::render();
    }

    OVCore *core;
    QThread *renderThread = nullptr;
};

// A render window that also records whether the instance's thread was running when it was told
// of the start, and on which thread it was told.
class StartRecordingRenderWindow : public FakeRenderWindow
{
public:
    void backgroundInstanceStarted(OVCore *instance) override
    {
        runningAtStart.append(instance->isRunning());
        startThreads.append(QThread::currentThread());
        FakeRenderWindow::backgroundInstanceStarted(instance);
    }

    QList<bool> runningAtStart;
    QList<QThread *> startThreads;
};

// A receiver of tracer progress: records each record pointer and the thread it arrived on.
class ProgressReceiver : public QObject
{
    Q_OBJECT

public slots:
    void renderCallback(const LTTracer::TraceStat *stat)
    {
        stats.append(stat);
        threads.append(QThread::currentThread());
    }

public:
    QList<const LTTracer::TraceStat *> stats;
    QList<QThread *> threads;
};

} // namespace

TEST(TracerCallback, ReturnCode)
{
    LTTracerCallback callback(nullptr);
    EXPECT_EQ(callback.rc(), 0);
    callback.setRC(-1);
    EXPECT_EQ(callback.rc(), -1);
    callback.setRC(0);
    EXPECT_EQ(callback.rc(), 0);
}

TEST(TracerCallback, ProgressReachesTheTargetOnItsOwnThread)
{
    ProgressReceiver receiver;
    LTTracerCallback callback(&receiver);
    LTTracer::TraceStat stat;

    // From the target's own thread the call is direct.
    callback.progressInfo(&stat);
    ASSERT_EQ(receiver.stats.size(), 1);
    EXPECT_EQ(receiver.stats.at(0), &stat);

    // From a render thread it is queued to the target's thread.
    QThread *renderThread = QThread::create([&callback, &stat] { callback.progressInfo(&stat); });
    renderThread->start();
    ASSERT_TRUE(renderThread->wait(RenderWaitMs));
    EXPECT_EQ(receiver.stats.size(), 1);
    QCoreApplication::processEvents();
    ASSERT_EQ(receiver.stats.size(), 2);
    EXPECT_EQ(receiver.stats.at(1), &stat);
    EXPECT_EQ(receiver.threads.at(1), QThread::currentThread());
    delete renderThread;
}

TEST(TracerCallback, WithoutTargetTheSignalStillGoesOut)
{
    LTTracerCallback callback(nullptr);
    QSignalSpy spy(&callback, &LTTracerCallback::renderCallback);
    LTTracer::TraceStat stat;
    LTTracer::ITracerCallback *asTracerSees = &callback;
    asTracerSees->progressInfo(&stat);
    ASSERT_EQ(spy.count(), 1);
}

TEST(CoreRender, FinishedMessageSplitsMilliseconds)
{
    struct Case
    {
        int ms;
        const char *expected;
    };
    const Case cases[] = {
        // 61250 / 1000 = 61, 61250 % 1000 = 250.
        {61250, "Rendering Finished in 61 seconds and 250ms"},
        {0, "Rendering Finished in 0 seconds and 0ms"},
        {999, "Rendering Finished in 0 seconds and 999ms"},
        {1000, "Rendering Finished in 1 seconds and 0ms"},
        // No fill characters: 5, not 005.
        {1005, "Rendering Finished in 1 seconds and 5ms"},
        // 3725004 = 3725 s + 4 ms.
        {3725004, "Rendering Finished in 3725 seconds and 4ms"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(OVCore::renderFinishedMessage(c.ms), QString::fromLatin1(c.expected));
    }
}

TEST(CoreRender, UiLessCoreRendersOnItsThreadAndReportsTheFinish)
{
    auto core = makeRenderCore(nullptr, 32, 24);
    QSignalSpy finished(core.get(), &OVCore::backgroundInstanceFinished);
    QSignalSpy progress(core.get(), &OVCore::backgroundInstanceProgress);
    core->backgroundInstanceFrames().sequenceTime = 40;

    core->start();
    waitForRun(*core);
    ASSERT_TRUE(finished.count() == 1 || finished.wait(int(RenderWaitMs)));

    ASSERT_NE(core->image(), nullptr);
    EXPECT_EQ(core->image()->size(), QSize(32, 24));
    EXPECT_EQ(core->width(), 32);
    EXPECT_EQ(core->height(), 24);
    EXPECT_EQ(core->image()->format(), QImage::Format_ARGB32);
    expectSphereRendered(*core->image());

    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).value<OVCore *>(), core.get());
    const int ms = finished.at(0).at(1).toInt();
    EXPECT_GE(ms, 0);
    // The run's time is added to the time the job has rendered so far.
    EXPECT_EQ(core->backgroundInstanceFrames().sequenceTime, 40 + ms);
    EXPECT_EQ(core->callback()->rc(), 0);

    // The queued progress reports: new percentages only, the last one 100.
    QCoreApplication::processEvents();
    ASSERT_GE(progress.count(), 1);
    EXPECT_EQ(progress.last().at(1).toInt(), 100);
    for (int i = 1; i < progress.count(); ++i)
        EXPECT_NE(progress.at(i).at(1).toInt(), progress.at(i - 1).at(1).toInt());
}

TEST(CoreRender, HostedRenderShowsTheFinishInTheStatusBarAndUpdatesRaytracingPanes)
{
    FakeCoreHost host;
    FakeWorkspacePane *raytracing = host.addPane(11);
    auto core = makeRenderCore(&host, 32, 24);
    QSignalSpy finished(core.get(), &OVCore::backgroundInstanceFinished);

    core->start();
    waitForRun(*core);
    // The message is raised on the render thread and shown on this one.
    for (int i = 0; i < 100 && host.statusMessages.isEmpty(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    ASSERT_EQ(host.statusMessages.size(), 1);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^Rendering Finished in \\d+ seconds and \\d+ms$"))
            .match(host.statusMessages.at(0).first)
            .hasMatch())
        << qPrintable(host.statusMessages.at(0).first);
    EXPECT_EQ(host.statusMessages.at(0).second, 5000);
    // A hosted core is no background instance.
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(core->backgroundInstanceFrames().sequenceTime, 0);

    expectSphereRendered(*core->image());
    const QList<QPair<int, int>> &reports = raytracing->imageView->progress;
    ASSERT_GE(reports.size(), 1);
    EXPECT_EQ(reports.last().second, 100);
    for (int i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports.at(i).first, int(LTTracer::Preview));
        if (i > 0) {
            EXPECT_NE(reports.at(i).second, reports.at(i - 1).second);
        }
    }
    EXPECT_EQ(raytracing->imageView->updateImageCalls, reports.size());
    EXPECT_EQ(raytracing->imageView->lastImage, core->image());
}

TEST(CoreRender, SecondRenderOfATinySceneStillReachesThePane)
{
    // A 16 x 16 image is one tile: every report of a render is 100 %, the same as the last
    // report of the render before.
    FakeCoreHost host;
    FakeWorkspacePane *raytracing = host.addPane(11);
    auto core = makeRenderCore(&host, 16, 16);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        core->start();
        waitForRun(*core);
        for (int i = 0; i < 100 && raytracing->imageView->updateImageCalls < run; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(raytracing->imageView->updateImageCalls, run);
    }
}

TEST(CoreRender, ProgressReachesRaytracingPanesOncePerNewPercentage)
{
    FakeCoreHost host;
    FakeWorkspacePane *first = host.addPane(11);
    FakeWorkspacePane *sceneViewPane = host.addPane(0);
    FakeWorkspacePane *second = host.addPane(11);
    OVCore core(&host);
    setQuality(core, LTTracer::High);
    QProgressBar bar;
    core.setExternalProgressBar(&bar);
    sceneViewPane->updateCalls = 0;

    Progress progress;
    // 5 twice, then 12, 12, 100: three changes.
    const int reports[] = {5, 5, 12, 12, 100};
    for (int percent : reports)
        progress.report(core, percent);

    const QList<QPair<int, int>> expected
        = {{int(LTTracer::High), 5}, {int(LTTracer::High), 12}, {int(LTTracer::High), 100}};
    for (FakeWorkspacePane *pane : {first, second}) {
        EXPECT_EQ(pane->imageView->progress, expected);
        EXPECT_EQ(pane->imageView->updateImageCalls, 3);
        EXPECT_EQ(pane->imageView->lastImage, core.image());
    }
    EXPECT_EQ(bar.value(), 100);
    EXPECT_EQ(sceneViewPane->updateCalls, 0);
    EXPECT_EQ(sceneViewPane->view->renderCalls, 0);
}

TEST(CoreRender, WithoutARaytracingPaneTheProgressBarStays)
{
    FakeCoreHost host;
    host.addPane(0);
    OVCore core(&host);
    QProgressBar bar;
    core.setExternalProgressBar(&bar);
    bar.setValue(7);
    Progress progress;
    progress.report(core, 50);
    EXPECT_EQ(bar.value(), 7);
}

TEST(CoreRender, LastPercentageIsKeptPerCore)
{
    // Two background instances at the same percentage: each reports to its own window.
    OVCore first(nullptr);
    OVCore second(nullptr);
    FakeRenderWindow firstWindow;
    FakeRenderWindow secondWindow;
    first.setRenderDialog(&firstWindow);
    second.setRenderDialog(&secondWindow);
    QSignalSpy secondProgress(&second, &OVCore::backgroundInstanceProgress);

    Progress firstStat;
    Progress secondStat;
    firstStat.report(first, 40);
    secondStat.report(second, 40);
    firstStat.report(first, 40);

    ASSERT_EQ(firstWindow.progress.size(), 1);
    EXPECT_EQ(firstWindow.progress.at(0).percent, 40);
    ASSERT_EQ(secondWindow.progress.size(), 1);
    EXPECT_EQ(secondWindow.progress.at(0).instance, &second);
    EXPECT_EQ(secondWindow.progress.at(0).percent, 40);
    ASSERT_EQ(secondProgress.count(), 1);
    EXPECT_EQ(secondProgress.at(0).at(1).toInt(), 40);
}

TEST(CoreRender, BackgroundInstanceProgressGoesToTheWindowAndTheSignal)
{
    struct Case
    {
        const char *name;
        bool withWindow;
    };
    const Case cases[] = {{"with a render window", true}, {"without a render window", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto core = makeRenderCore(nullptr, 48, 32);
        FakeRenderWindow window;
        if (c.withWindow)
            core->setRenderDialog(&window);
        QSignalSpy progress(core.get(), &OVCore::backgroundInstanceProgress);
        QSignalSpy finished(core.get(), &OVCore::backgroundInstanceFinished);

        core->start();
        waitForRun(*core);
        ASSERT_TRUE(finished.count() == 1 || finished.wait(int(RenderWaitMs)));
        QCoreApplication::processEvents();

        ASSERT_GE(progress.count(), 1);
        EXPECT_EQ(progress.last().at(1).toInt(), 100);
        for (const QList<QVariant> &signal : progress)
            EXPECT_EQ(signal.at(0).value<OVCore *>(), core.get());
        if (!c.withWindow) {
            EXPECT_TRUE(window.progress.isEmpty());
            continue;
        }
        ASSERT_EQ(window.progress.size(), progress.count());
        const int finishedMs = finished.at(0).at(1).toInt();
        for (int i = 0; i < window.progress.size(); ++i) {
            EXPECT_EQ(window.progress.at(i).instance, core.get());
            EXPECT_EQ(window.progress.at(i).percent, progress.at(i).at(1).toInt());
            EXPECT_GE(window.progress.at(i).ms, 0);
            if (i > 0) {
                EXPECT_GE(window.progress.at(i).ms, window.progress.at(i - 1).ms);
            }
        }
        // The elapsed time of a report is measured from the start of this render.
        EXPECT_LE(window.progress.first().ms, finishedMs + 1000);
        // A run does not tell the window of its start itself.
        EXPECT_TRUE(window.started.isEmpty());
    }
}

TEST(CoreRender, StartingABackgroundInstanceTellsTheWindowOnTheInterfaceThreadFirst)
{
    auto core = makeRenderCore(nullptr, 16, 16);
    StartRecordingRenderWindow window;
    core->setRenderDialog(&window);
    QSignalSpy finished(core.get(), &OVCore::backgroundInstanceFinished);

    core->startBackgroundInstance();
    waitForRun(*core);
    ASSERT_TRUE(finished.count() == 1 || finished.wait(int(RenderWaitMs)));

    ASSERT_EQ(window.started.size(), 1);
    EXPECT_EQ(window.started.at(0), core.get());
    EXPECT_FALSE(window.runningAtStart.at(0));
    EXPECT_EQ(window.startThreads.at(0), QThread::currentThread());
    expectSphereRendered(*core->image());

    // Without a window the instance simply starts.
    core->setRenderDialog(nullptr);
    core->startBackgroundInstance();
    waitForRun(*core);
    ASSERT_TRUE(finished.count() == 2 || finished.wait(int(RenderWaitMs)));
    EXPECT_EQ(window.started.size(), 1);
}

TEST(CoreRender, CancelledRenderEndsAndTheNextRunResetsTheCode)
{
    // Large enough that the render is still running when it is cancelled.
    auto core = makeRenderCore(nullptr, 1024, 768);
    setQuality(*core, LTTracer::Highest);
    QSignalSpy progress(core.get(), &OVCore::backgroundInstanceProgress);
    QSignalSpy finished(core.get(), &OVCore::backgroundInstanceFinished);

    core->startRender();
    ASSERT_TRUE(progress.wait(int(RenderWaitMs)));
    core->tracer()->abortTrace();
    core->callback()->setRC(-1);
    EXPECT_TRUE(core->wait(RenderWaitMs));
    if (core->isRunning())
        core->wait();
    ASSERT_TRUE(finished.count() == 1 || finished.wait(int(RenderWaitMs)));
    QCoreApplication::processEvents();

    // The run ends the same way as a finished one; the code tells the cancel.
    EXPECT_EQ(core->callback()->rc(), -1);
    EXPECT_LT(progress.last().at(1).toInt(), 100);

    setCameraSize(*core, 16, 16);
    setQuality(*core, LTTracer::Preview);
    core->startRender();
    waitForRun(*core);
    ASSERT_TRUE(finished.count() == 2 || finished.wait(int(RenderWaitMs)));
    EXPECT_EQ(core->callback()->rc(), 0);
}

// A cancel that comes after the render was asked for but before its trace began (while the scene
// is brought up to date) is not forgotten: nothing is traced, the run ends as a cancelled one, and
// the next render asked for starts uncancelled.
TEST(CoreRender, ACancelBeforeTheTraceBeganTracesNothing)
{
    auto core = makeRenderCore(nullptr, 32, 24);
    QSignalSpy finished(core.get(), &OVCore::backgroundInstanceFinished);
    core->startRender();
    waitForRun(*core);
    ASSERT_TRUE(finished.count() == 1 || finished.wait(int(RenderWaitMs)));
    ASSERT_NE(core->image(), nullptr);
    expectSphereRendered(*core->image());

    core->image()->fill(0);
    core->callback()->setRC(-1);
    OVCoreTestAccess::runRenderHere(*core);
    EXPECT_EQ(core->callback()->rc(), -1);
    EXPECT_EQ(finished.count(), 2);
    const QRgb middle = core->image()->pixel(16, 12);
    EXPECT_EQ(middle, 0u);

    core->startRender();
    waitForRun(*core);
    ASSERT_TRUE(finished.count() == 3 || finished.wait(int(RenderWaitMs)));
    EXPECT_EQ(core->callback()->rc(), 0);
    expectSphereRendered(*core->image());
}

TEST(CoreRender, AdjustImage)
{
    struct Case
    {
        const char *name;
        QSize cameraBefore; // the image is first made at this size
        bool alphaBefore;
        QSize cameraAfter;
        bool alphaAfter;
        QImage::Format expectedFormat;
        bool expectSameImage;
    };
    const Case cases[] = {
        // Same size: the RGB32 image stays, whatever the alpha argument.
        {"same size keeps RGB32", {800, 600}, false, {800, 600}, true, QImage::Format_RGB32, true},
        {"same size keeps ARGB32", {40, 30}, true, {40, 30}, false, QImage::Format_ARGB32, true},
        {"new size with alpha", {40, 30}, false, {32, 24}, true, QImage::Format_ARGB32, false},
        {"new size without alpha", {40, 30}, true, {40, 31}, false, QImage::Format_RGB32, false},
    };
    CoreTest::registerNodeTypes();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OVCore core(nullptr);
        CoreTest::makeSmallScene(core);
        core.initCamera(false);
        ASSERT_NE(core.camera(), nullptr);
        setCameraSize(core, c.cameraBefore.width(), c.cameraBefore.height());
        ASSERT_TRUE(core.adjustImage(c.alphaBefore));
        core.image()->fill(0xff123456u);
        core.image()->setText(QStringLiteral("Quality"), QStringLiteral("High"));
        QImage *before = core.image();

        setCameraSize(core, c.cameraAfter.width(), c.cameraAfter.height());
        EXPECT_TRUE(core.adjustImage(c.alphaAfter));

        ASSERT_NE(core.image(), nullptr);
        EXPECT_EQ(core.image()->size(), c.cameraAfter);
        EXPECT_EQ(core.width(), c.cameraAfter.width());
        EXPECT_EQ(core.height(), c.cameraAfter.height());
        EXPECT_EQ(core.image()->format(), c.expectedFormat);
        EXPECT_EQ(core.image()->text(QStringLiteral("Quality")), QStringLiteral("High"));
        EXPECT_EQ(core.image() == before, c.expectSameImage);
        // A kept image keeps its pixels; a new one is filled with 0, which an RGB32 image
        // stores as opaque black (its alpha byte is always 0xff).
        const quint32 newPixel = c.expectedFormat == QImage::Format_RGB32 ? 0xff000000u : 0u;
        const quint32 expected = c.expectSameImage ? 0xff123456u : newPixel;
        EXPECT_EQ(rawPixel(*core.image(), 0, 0), expected);
        EXPECT_EQ(rawPixel(*core.image(), c.cameraAfter.width() - 1, c.cameraAfter.height() - 1),
            expected);
    }
}

// The interface thread reads the render image while a render runs (progress refreshes, the
// views' repaints): a render whose camera asks for another size gets its new image before its
// thread starts, and the thread draws into that one without replacing it.
TEST(CoreRender, ARenderOfANewSizeHasItsImageBeforeItsThreadStarts)
{
    auto core = makeRenderCore(nullptr, 32, 24);
    ASSERT_TRUE(core->adjustImage(true));
    setCameraSize(*core, 40, 30);
    QSignalSpy finished(core.get(), &OVCore::backgroundInstanceFinished);

    core->startRender();
    QImage *drawn = core->image();
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->size(), QSize(40, 30));
    waitForRun(*core);
    ASSERT_TRUE(finished.count() == 1 || finished.wait(int(RenderWaitMs)));
    EXPECT_EQ(core->image(), drawn);
    expectSphereRendered(*core->image());
}

TEST(CoreRender, AdjustImageWithoutQualityTextSetsNone)
{
    CoreTest::registerNodeTypes();
    OVCore core(nullptr);
    CoreTest::makeSmallScene(core);
    core.initCamera(false);
    setCameraSize(core, 20, 10);
    ASSERT_TRUE(core.adjustImage(true));
    EXPECT_TRUE(core.image()->text(QStringLiteral("Quality")).isEmpty());
    EXPECT_EQ(core.image()->size(), QSize(20, 10));
}

TEST(CoreRender, WithoutACameraNothingIsTracedAndTheRunEndsAsUsual)
{
    struct Case
    {
        const char *name;
        bool hosted;
    };
    const Case cases[] = {{"UI-less", false}, {"hosted", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeCoreHost host;
        FakeWorkspacePane *raytracing = host.addPane(11);
        auto core = makeRenderCore(c.hosted ? &host : nullptr, 32, 24);
        core->invalidateCamera();
        QImage *before = core->image();
        before->fill(0xff0000ffu);
        const QImage copy = before->copy();
        EXPECT_FALSE(core->adjustImage(true));
        QSignalSpy finished(core.get(), &OVCore::backgroundInstanceFinished);

        core->start();
        waitForRun(*core);
        for (int i = 0; i < 100 && finished.isEmpty() && host.statusMessages.isEmpty(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

        // The image is the old one, at its old size, with its old pixels.
        EXPECT_EQ(core->image(), before);
        EXPECT_EQ(*core->image(), copy);
        EXPECT_EQ(core->width(), 600);
        EXPECT_EQ(core->height(), 400);
        EXPECT_TRUE(raytracing->imageView->progress.isEmpty());
        // The run ends like any other: a queue waiting for it goes on.
        if (c.hosted) {
            EXPECT_EQ(host.statusMessages.size(), 1);
            EXPECT_EQ(finished.count(), 0);
        } else {
            EXPECT_EQ(finished.count(), 1);
        }
    }
}

TEST(CoreRender, AsyncSceneViewRendersItsOwnPicture)
{
    FakeCoreHost host;
    auto core = makeRenderCore(&host, 32, 24);
    RenderingSceneView view(core.get());
    core->image()->fill(0xff00ff00u);
    const QImage copy = core->image()->copy();
    QImage *before = core->image();
    QSignalSpy finished(core.get(), &OVCore::backgroundInstanceFinished);

    core->setAsyncRenderSceneView(&view);
    EXPECT_EQ(core->asyncRenderSceneView(), &view);
    core->start();
    waitForRun(*core);
    QCoreApplication::processEvents();

    EXPECT_EQ(view.renderCalls, 1);
    EXPECT_EQ(view.renderThread, static_cast<QThread *>(core.get()));
    EXPECT_EQ(core->asyncRenderSceneView(), nullptr);
    // The scene image, its size and the messages stay untouched.
    EXPECT_EQ(core->image(), before);
    EXPECT_EQ(*core->image(), copy);
    EXPECT_TRUE(host.statusMessages.isEmpty());
    EXPECT_EQ(finished.count(), 0);
}

TEST(CoreRender, AsyncSceneViewOnlyWhenTheViewRendersItself)
{
    OVCore core(nullptr);
    FakeSceneView rendering;
    FakeSceneView plain;
    plain.viewportRender = false;
    core.setAsyncRenderSceneView(&rendering);
    EXPECT_EQ(core.asyncRenderSceneView(), &rendering);
    core.setAsyncRenderSceneView(&plain);
    EXPECT_EQ(core.asyncRenderSceneView(), nullptr);
    core.setAsyncRenderSceneView(&rendering);
    core.setAsyncRenderSceneView(nullptr);
    EXPECT_EQ(core.asyncRenderSceneView(), nullptr);
}

TEST(CoreRender, ViewportRenderingStateReachesThePaneOfTheView)
{
    FakeCoreHost host;
    FakeWorkspacePane *perspective = host.addPane(3);
    FakeWorkspacePane *camera = host.addPane(7);
    FakeWorkspacePane *nodeGraph = host.addPane(8);
    FakeWorkspacePane *raytracing = host.addPane(11);
    OVCore core(&host);

    core.updateSceneViewRenderingState(camera->view.get(), true);
    EXPECT_EQ(camera->viewportRenderingStartsCalls, 1);
    EXPECT_EQ(camera->viewportRenderingEndsCalls, 0);
    core.updateSceneViewRenderingState(camera->view.get(), false);
    EXPECT_EQ(camera->viewportRenderingStartsCalls, 1);
    EXPECT_EQ(camera->viewportRenderingEndsCalls, 1);
    for (FakeWorkspacePane *other : {perspective, nodeGraph, raytracing}) {
        EXPECT_EQ(other->viewportRenderingStartsCalls, 0);
        EXPECT_EQ(other->viewportRenderingEndsCalls, 0);
    }

    // A view of no pane, and a UI-less core, change nothing.
    FakeSceneView stray;
    core.updateSceneViewRenderingState(&stray, true);
    OVCore uiLess(nullptr);
    uiLess.updateSceneViewRenderingState(camera->view.get(), true);
    EXPECT_EQ(camera->viewportRenderingStartsCalls, 1);
}

TEST(CoreRender, BlockSceneRefreshReachesEverySceneView)
{
    FakeCoreHost host;
    QList<FakeWorkspacePane *> views;
    for (int type = 0; type < 8; ++type)
        views.append(host.addPane(type));
    host.addPane(8);
    host.addPane(11);
    OVCore core(&host);

    for (bool block : {true, false}) {
        SCOPED_TRACE(block);
        core.setBlockSceneRefresh(block);
        for (FakeWorkspacePane *pane : views)
            EXPECT_EQ(pane->view->sceneRefreshDisabled, block);
    }
    for (FakeWorkspacePane *pane : views)
        EXPECT_EQ(pane->view->setDisableSceneRefreshCalls, 2);

    OVCore uiLess(nullptr);
    uiLess.setBlockSceneRefresh(true);
    EXPECT_EQ(views.first()->view->setDisableSceneRefreshCalls, 2);
}

TEST(CoreRender, TemporaryMessagesGoToTheStatusBar)
{
    FakeCoreHost host;
    OVCore core(&host);
    core.showTemporaryMessage(QStringLiteral("Saved"));
    core.temporaryMessage(QStringLiteral("Loaded"));
    // Raised on another thread, shown on this one.
    QThread other;
    QObject sender;
    sender.moveToThread(&other);
    other.start();
    QMetaObject::invokeMethod(
        &sender, [&core] { emit core.showTemporaryMessageSignal(QStringLiteral("Rendered")); },
        Qt::BlockingQueuedConnection);
    other.quit();
    other.wait();
    QCoreApplication::processEvents();

    const QList<QPair<QString, int>> expected = {{QStringLiteral("Saved"), 5000},
        {QStringLiteral("Loaded"), 5000}, {QStringLiteral("Rendered"), 5000}};
    EXPECT_EQ(host.statusMessages, expected);

    OVCore uiLess(nullptr);
    uiLess.showTemporaryMessage(QStringLiteral("nobody"));
    EXPECT_EQ(host.statusMessages.size(), 3);
}

TEST(CoreRender, RenderFrameRange)
{
    OVCore core(nullptr);
    EXPECT_EQ(core.renderFrameRangeStart(), 0);
    EXPECT_EQ(core.renderFrameRangeEnd(), 99);
    EXPECT_EQ(core.renderFrameStep(), 1);

    core.setRenderRangeStep(10, 50, 5);
    EXPECT_EQ(core.renderFrameRangeStart(), 10);
    EXPECT_EQ(core.renderFrameRangeEnd(), 50);
    EXPECT_EQ(core.renderFrameStep(), 5);

    FakeRenderWindow window;
    core.setRenderDialog(&window);
    core.setRenderRangeStep(3, 7, 2);
    const QList<QList<int>> expected = {{3, 7, 2}};
    EXPECT_EQ(window.rangeSteps, expected);
    EXPECT_EQ(core.renderFrameRangeStart(), 3);
}

TEST(CoreRender, CurrentFrameGoesToTheRenderWindowAndRedrawsTheViews)
{
    FakeCoreHost host;
    FakeWorkspacePane *front = host.addPane(0);
    OVCore core(&host);
    front->view->pathsChangedCalls = 0;
    core.currentFrameChanged(4);
    EXPECT_EQ(front->view->pathsChangedCalls, 1);

    FakeRenderWindow window;
    core.setRenderDialog(&window);
    core.currentFrameChanged(12);
    const QList<int> expected = {12};
    EXPECT_EQ(window.currentFrames, expected);
    EXPECT_EQ(front->view->pathsChangedCalls, 2);
}

TEST(CoreRender, UpdateAndSyncRefreshTheHost)
{
    FakeCoreHost host;
    FakeWorkspacePane *front = host.addPane(0);
    OVCore core(&host);
    // Only what update() asks counts.
    host.calls.clear();
    host.adjustedFor.clear();
    front->view->pathsChangedCalls = 0;

    core.update();
    EXPECT_EQ(front->view->pathsChangedCalls, 1);
    EXPECT_EQ(host.callCount(QStringLiteral("updateNodeGraphView")), 1);
    ASSERT_EQ(host.adjustedFor.size(), 1);
    EXPECT_EQ(host.adjustedFor.at(0), nullptr);

    host.calls.clear();
    core.updateAndSync();
    ASSERT_EQ(host.settingsPagesFor.size(), 1);
    EXPECT_EQ(host.settingsPagesFor.at(0), nullptr);
    EXPECT_EQ(host.adjustedFor.last(), nullptr);
    // The settings page first, then the refresh of update().
    const int settingsPage = host.calls.lastIndexOf(QStringLiteral("dynamicObjectSettingsFor"));
    const int nodeGraph = host.calls.lastIndexOf(QStringLiteral("updateNodeGraphView"));
    const int adjust = host.calls.lastIndexOf(QStringLiteral("adjustUI"));
    EXPECT_GE(settingsPage, 0);
    EXPECT_LT(settingsPage, nodeGraph);
    EXPECT_LT(nodeGraph, adjust);
    EXPECT_EQ(host.callCount(QStringLiteral("updateNodeGraphView")), 1);
    EXPECT_GE(front->view->pathsChangedCalls, 2);
}

#include "corerender_test.moc"
