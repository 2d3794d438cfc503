// The main core's queue of background instances: UI-less cores with a small scene rendered at a
// tiny size, queued and connected the way the render window does it, run to the end of their
// jobs. A render window double records what it is told and the frames the instances were at.

#include "coretestsupport.h"

#include "ovcore.h"

#include "itracer.h"
#include "lton_ovnode.h"
#include "ltu_params_choice.h"

#include <QMetaObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using CoreTest::FakeCoreHost;

// Upper bound of every wait for a queue; a queue that needs longer has hung.
constexpr int QueueWaitMs = 120000;

// The render window: records each start with the frame the instance is at (the frame the real
// window sets the instance's scene to) and each finish with the instance's frame afterwards,
// whether the entry is done, the run's time and the job's time so far.
class RecordingRenderWindow : public IRenderWindow
{
public:
    struct Finish
    {
        const OVCore *instance; // compared only; it may be deleted by now
        bool last;
        int currentFrame;
        int ms;
        int sequenceTime;
    };

    explicit RecordingRenderWindow(bool *deleted = nullptr)
        : m_deleted(deleted)
    { }
    ~RecordingRenderWindow() override
    {
        if (m_deleted)
            *m_deleted = true;
    }

    void backgroundInstanceStarted(OVCore *instance) override
    {
        startedInstances.append(instance);
        startedFrames.append(instance->backgroundInstanceCurrentFrame());
        runningAtStart.append(instance->isRunning());
    }
    void setBackgroundInstanceProgress(OVCore *instance, int percent, int ms) override
    {
        Q_UNUSED(instance)
        Q_UNUSED(percent)
        Q_UNUSED(ms)
        ++progressCalls;
    }
    void backgroundInstanceFinished(OVCore *instance, bool last, int ms) override
    {
        finishes.append({instance, last, instance->backgroundInstanceCurrentFrame(), ms,
            instance->backgroundInstanceSequenceTime()});
    }
    void updateCamera() override { }
    void updateRangeStep(int start, int end, int step) override
    {
        Q_UNUSED(start)
        Q_UNUSED(end)
        Q_UNUSED(step)
    }
    void setCurrentFrame(int frame) override { Q_UNUSED(frame) }

    QList<const OVCore *> startedInstances;
    QList<int> startedFrames;
    QList<bool> runningAtStart;
    QList<Finish> finishes;
    int progressCalls = 0;

private:
    bool *m_deleted;
};

void setQuality(OVCore &core, LTTracer::RenderQuality quality)
{
    VAZevir::Parameter *parameter = core.tracer()->paramContainer()->getParamByName(
        QStringLiteral("rendQuality"), VAZevir::ParamListBox);
    ASSERT_NE(parameter, nullptr);
    VAZevir::ListParameter *list = *parameter;
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->setValue(int(quality)), 0);
}

// A UI-less core with the small scene, rendered at width x height in the given quality.
OVCore *makeInstance(
    int width = 16, int height = 16, LTTracer::RenderQuality quality = LTTracer::Preview)
{
    CoreTest::registerNodeTypes();
    auto *core = new OVCore(nullptr);
    CoreTest::addPlainMaterial(CoreTest::makeSmallScene(*core));
    core->initCamera(true);
    EXPECT_NE(core->camera(), nullptr);
    if (LTOVNodes::OVNode *camera = core->camera()) {
        camera->paramContainer()->setIntParam(QStringLiteral("pixWidth"), width);
        camera->paramContainer()->setIntParam(QStringLiteral("pixHeight"), height);
    }
    setQuality(*core, quality);
    return core;
}

// The frames the render window gives a job: start = current, continuous frame = start.
void setFrames(OVCore &instance, int start, int end, int step, bool sequence)
{
    instance.setBackgroundInstanceStartFrame(start);
    instance.setBackgroundInstanceCurrentFrame(start);
    instance.setBackgroundInstanceEndFrame(end);
    instance.setBackgroundInstanceStepFrame(step);
    instance.setBackgroundInstanceIsSequence(sequence);
    instance.setBackgroundInstanceContinuousFrame(start);
    instance.setBackgroundInstanceSequenceTime(0);
}

// A hosted main core with a render window and the queue of instances, set up as the render
// window sets up its jobs. Whatever is still queued at the end is cancelled and deleted.
struct RenderQueue
{
    FakeCoreHost host;
    RecordingRenderWindow window;
    OVCore main {&host};

    RenderQueue() { main.setRenderDialog(&window); }
    ~RenderQueue()
    {
        for (OVCore *instance : main.backgroundInstances()) {
            instance->tracer()->abortTrace();
            instance->callback()->setRC(-1);
        }
        for (OVCore *instance : main.backgroundInstances()) {
            instance->wait();
            delete instance;
        }
        main.backgroundInstances().clear();
    }

    OVCore *add(OVCore *instance, IRenderWindow *renderWindow)
    {
        main.backgroundInstances().append(instance);
        instance->setRenderDialog(renderWindow);
        QObject::connect(instance, &OVCore::backgroundInstanceFinished, &main,
            &OVCore::finishedBackgroundInstance, Qt::AutoConnection);
        QObject::connect(instance, &OVCore::backgroundInstanceProgress, &main,
            &OVCore::progressBackgroundInstance, Qt::AutoConnection);
        return instance;
    }
    OVCore *add(OVCore *instance) { return add(instance, &window); }

    // Starts the first instance and waits until the queue is empty.
    bool run()
    {
        main.backgroundInstances().first()->startBackgroundInstance();
        return waitUntilEmpty();
    }
    bool waitUntilEmpty()
    {
        return QTest::qWaitFor(
            [this] { return main.backgroundInstances().isEmpty(); }, QueueWaitMs);
    }

    // The texts the background-render label was given, in order ("" when it was hidden).
    QStringList labelTexts() const
    {
        const QString prefix = QStringLiteral("setRenderProgressLabel:");
        QStringList texts;
        for (const QString &call : host.calls) {
            if (call.startsWith(prefix))
                texts.append(call.mid(prefix.size()));
        }
        return texts;
    }
};

} // namespace

TEST(BackgroundInstances, FrameStateSlotsReachTheFrameRecord)
{
    OVCore core(nullptr);
    const OVCore::BackgroundInstanceFrames &frames = core.backgroundInstanceFrames();
    EXPECT_EQ(core.backgroundInstanceStartFrame(), 0);
    EXPECT_EQ(core.backgroundInstanceCurrentFrame(), 0);
    EXPECT_EQ(core.backgroundInstanceEndFrame(), 0);
    EXPECT_EQ(core.backgroundInstanceStepFrame(), 0);
    EXPECT_EQ(core.backgroundInstanceContinuousFrame(), 0);
    EXPECT_FALSE(core.backgroundInstanceIsSequence());
    EXPECT_TRUE(core.backgroundInstanceSequenceFileName().isEmpty());
    EXPECT_EQ(core.backgroundInstanceSequenceTime(), 0);

    // The render window reaches them as slots, by name.
    struct IntCase
    {
        const char *setter;
        int value;
        const int *field;
    };
    const IntCase cases[] = {
        {"setBackgroundInstanceStartFrame", 3, &frames.start},
        {"setBackgroundInstanceCurrentFrame", 4, &frames.current},
        {"setBackgroundInstanceEndFrame", 20, &frames.end},
        {"setBackgroundInstanceStepFrame", 2, &frames.step},
        {"setBackgroundInstanceContinuousFrame", 3, &frames.continuousFrame},
        {"setBackgroundInstanceSequenceTime", 1500, &frames.sequenceTime},
    };
    for (const IntCase &c : cases) {
        SCOPED_TRACE(c.setter);
        ASSERT_TRUE(QMetaObject::invokeMethod(&core, c.setter, Q_ARG(int, c.value)));
        EXPECT_EQ(*c.field, c.value);
    }
    ASSERT_TRUE(
        QMetaObject::invokeMethod(&core, "setBackgroundInstanceIsSequence", Q_ARG(bool, true)));
    ASSERT_TRUE(QMetaObject::invokeMethod(&core, "setBackgroundInstanceSequenceFileName",
        Q_ARG(QString, QStringLiteral("/renders/walk"))));
    EXPECT_TRUE(frames.isSequence);
    EXPECT_EQ(frames.sequenceFileName, QStringLiteral("/renders/walk"));

    EXPECT_EQ(core.backgroundInstanceStartFrame(), 3);
    EXPECT_EQ(core.backgroundInstanceCurrentFrame(), 4);
    EXPECT_EQ(core.backgroundInstanceEndFrame(), 20);
    EXPECT_EQ(core.backgroundInstanceStepFrame(), 2);
    EXPECT_EQ(core.backgroundInstanceContinuousFrame(), 3);
    EXPECT_TRUE(core.backgroundInstanceIsSequence());
    EXPECT_EQ(core.backgroundInstanceSequenceFileName(), QStringLiteral("/renders/walk"));
    EXPECT_EQ(core.backgroundInstanceSequenceTime(), 1500);
}

TEST(BackgroundInstances, JobsRenderTheirFramesAndEnd)
{
    struct Case
    {
        const char *name;
        int start;
        int end;
        int step;
        bool sequence;
        QList<int> renderedFrames; // the frame at each start
        QList<int> framesAfter; // the frame at each finish report
    };
    const Case cases[] = {
        // 0 + 5 <= 10: 5; 5 + 5 <= 10: 10; 10 + 5 > 10: the job ends, 10 + 5 = 15.
        {"sequence 0..10 step 5", 0, 10, 5, true, {0, 5, 10}, {5, 10, 15}},
        // 5 + 5 = 10 lies after 9: frame 10 is not rendered; the job ends at 5 + 5 = 10.
        {"sequence 0..9 step 5", 0, 9, 5, true, {0, 5}, {5, 10}},
        // A last frame before the first: the first frame only, 50 + 1 = 51.
        {"sequence 50..10 step 1", 50, 10, 1, true, {50}, {51}},
        // A still: current = end, rendered once; its frame does not move.
        {"still at frame 7", 7, 7, 1, false, {7}, {7}},
        // A one-frame sequence still raises its frame at the end: 4 + 2.
        {"sequence 4..4 step 2", 4, 4, 2, true, {4}, {6}},
        // A step below 1 ends the job after one frame instead of rendering frame 0 forever.
        {"sequence 0..10 step 0", 0, 10, 0, true, {0}, {0}},
        {"sequence 0..10 step -3", 0, 10, -3, true, {0}, {-3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RenderQueue queue;
        OVCore *instance = queue.add(makeInstance());
        setFrames(*instance, c.start, c.end, c.step, c.sequence);
        QPointer<OVCore> watched(instance);

        ASSERT_TRUE(queue.run());

        EXPECT_TRUE(watched.isNull()) << "the instance is deleted when its job ends";
        EXPECT_EQ(queue.window.startedFrames, c.renderedFrames);
        // The window is told of every start before the thread runs.
        for (bool running : queue.window.runningAtStart)
            EXPECT_FALSE(running);
        const QList<RecordingRenderWindow::Finish> &finishes = queue.window.finishes;
        ASSERT_EQ(finishes.size(), c.renderedFrames.size());
        int renderedMs = 0;
        for (int i = 0; i < finishes.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(finishes.at(i).currentFrame, c.framesAfter.at(i));
            // Only the report of the job's end says that the entry is done.
            EXPECT_EQ(finishes.at(i).last, i == finishes.size() - 1);
            // Each run adds its time to the job's time.
            renderedMs += finishes.at(i).ms;
            EXPECT_EQ(finishes.at(i).sequenceTime, renderedMs);
        }
        // One image per rendered frame, each of the render size.
        ASSERT_EQ(queue.main.renderHistory().size(), c.renderedFrames.size());
        for (const QImage &image : queue.main.renderHistory())
            EXPECT_EQ(image.size(), QSize(16, 16));
        // The label showed the queue of one and is hidden at the end.
        const QStringList labels = queue.labelTexts();
        ASSERT_FALSE(labels.isEmpty());
        EXPECT_TRUE(labels.contains(QStringLiteral("Render (1/1): 100%:shown")))
            << qPrintable(labels.join(QLatin1Char('|')));
        EXPECT_EQ(labels.last(), QStringLiteral(":hidden"));
    }
}

TEST(BackgroundInstances, HistoryHoldsCopiesOfTheInstanceImages)
{
    RenderQueue queue;
    OVCore *instance = queue.add(makeInstance());
    setFrames(*instance, 0, 1, 1, true);
    ASSERT_TRUE(queue.run());
    ASSERT_EQ(queue.main.renderHistory().size(), 2);
    // The images outlive the instance that rendered them, and show the sphere in the middle.
    for (const QImage &image : queue.main.renderHistory()) {
        EXPECT_EQ(qAlpha(image.pixel(8, 8)), 255);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    }
}

TEST(BackgroundInstances, CancellingTheRunningOneOfThreeStartsTheNext)
{
    RenderQueue queue;
    // Large and slow enough to be still running when it is cancelled; a sequence that would go
    // on if the cancel were not seen.
    OVCore *running = queue.add(makeInstance(1024, 768, LTTracer::Highest));
    setFrames(*running, 0, 10, 5, true);
    OVCore *second = queue.add(makeInstance());
    setFrames(*second, 1, 1, 1, false);
    OVCore *third = queue.add(makeInstance());
    setFrames(*third, 2, 2, 1, false);
    QPointer<OVCore> watchedRunning(running);
    QPointer<OVCore> watchedSecond(second);
    QSignalSpy progress(running, &OVCore::backgroundInstanceProgress);

    running->startBackgroundInstance();
    ASSERT_TRUE(progress.wait(QueueWaitMs));
    ASSERT_FALSE(watchedRunning.isNull());
    ASSERT_TRUE(running->isRunning());
    // How the render window takes a running instance out of its queue.
    running->tracer()->abortTrace();
    running->callback()->setRC(-1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watchedRunning.isNull(); }, QueueWaitMs));

    // Deleted without a picture; the next one starts.
    EXPECT_TRUE(queue.main.renderHistory().isEmpty());
    EXPECT_EQ(queue.main.backgroundInstances().size(), 2);
    ASSERT_FALSE(queue.window.finishes.isEmpty());
    EXPECT_EQ(queue.window.finishes.first().instance, running);
    EXPECT_TRUE(queue.window.finishes.first().last);

    ASSERT_TRUE(queue.waitUntilEmpty());
    EXPECT_TRUE(watchedSecond.isNull());
    const QList<const OVCore *> expectedStarts = {running, second, third};
    EXPECT_EQ(queue.window.startedInstances, expectedStarts);
    const QList<int> expectedFrames = {0, 1, 2};
    EXPECT_EQ(queue.window.startedFrames, expectedFrames);
    EXPECT_EQ(queue.main.renderHistory().size(), 2);

    // While the first ran the queue held three; the next report after its end counts two.
    const QStringList labels = queue.labelTexts();
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_TRUE(labels.first().startsWith(QStringLiteral("Render (1/3): ")))
        << qPrintable(labels.join(QLatin1Char('|')));
    const int firstHidden = labels.indexOf(QStringLiteral(":hidden"));
    ASSERT_GE(firstHidden, 0);
    ASSERT_GT(labels.size(), firstHidden + 1);
    EXPECT_TRUE(labels.at(firstHidden + 1).startsWith(QStringLiteral("Render (1/2): ")))
        << qPrintable(labels.join(QLatin1Char('|')));
    EXPECT_EQ(labels.last(), QStringLiteral(":hidden"));
}

TEST(BackgroundInstances, InstancesRenderOnAfterTheRenderWindowIsDeleted)
{
    bool windowDeleted = false;
    RenderQueue queue;
    auto *window = new RecordingRenderWindow(&windowDeleted);
    queue.main.setRenderDialog(window);
    OVCore *first = queue.add(makeInstance(), window);
    OVCore *second = queue.add(makeInstance(), window);
    setFrames(*first, 3, 3, 1, false);
    setFrames(*second, 0, 5, 5, true);

    queue.main.deleteRenderWindow();
    EXPECT_TRUE(windowDeleted);
    EXPECT_EQ(queue.main.renderDialog(), nullptr);
    EXPECT_EQ(first->renderDialog(), nullptr);
    EXPECT_EQ(second->renderDialog(), nullptr);
    // A second call has nothing left to delete.
    queue.main.deleteRenderWindow();

    QSignalSpy firstFinished(first, &OVCore::backgroundInstanceFinished);
    QSignalSpy secondFinished(second, &OVCore::backgroundInstanceFinished);
    ASSERT_TRUE(queue.run());
    // Still rendered and reported through the signals: one still, then frames 0 and 5.
    EXPECT_EQ(firstFinished.count(), 1);
    EXPECT_EQ(secondFinished.count(), 2);
    EXPECT_EQ(queue.main.renderHistory().size(), 3);
}

TEST(BackgroundInstances, ScriptDialogsAreForgottenAndDeleted)
{
    struct Case
    {
        const char *name;
        void (OVCore::*set)(QWidget *);
        QWidget *(OVCore::*get)() const;
        void (OVCore::*close)();
    };
    const Case cases[] = {
        {"script edit window", &OVCore::setScriptEditDialog, &OVCore::scriptEditDialog,
            &OVCore::deleteScriptEditWindow},
        {"script shell window", &OVCore::setScriptShellDialog, &OVCore::scriptShellDialog,
            &OVCore::deleteScriptShellWindow},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OVCore core(nullptr);
        QPointer<QWidget> dialog(new QWidget);
        (core.*c.set)(dialog.data());
        (core.*c.close)();
        EXPECT_TRUE(dialog.isNull());
        EXPECT_EQ((core.*c.get)(), nullptr);
        // Without a dialog there is nothing to delete.
        (core.*c.close)();
        EXPECT_EQ((core.*c.get)(), nullptr);
    }
    // Each closes its own dialog only.
    OVCore core(nullptr);
    QPointer<QWidget> edit(new QWidget);
    QPointer<QWidget> shell(new QWidget);
    core.setScriptEditDialog(edit.data());
    core.setScriptShellDialog(shell.data());
    core.deleteScriptShellWindow();
    EXPECT_FALSE(edit.isNull());
    EXPECT_EQ(core.scriptEditDialog(), edit.data());
    core.deleteScriptEditWindow();
    EXPECT_TRUE(edit.isNull());
}

TEST(BackgroundInstances, ProgressLabelCountsTheQueue)
{
    struct Case
    {
        int queued;
        int percentage;
        const char *expected;
    };
    const Case cases[] = {
        {1, 0, "Render (1/1): 0%:shown"},
        {3, 42, "Render (1/3): 42%:shown"},
        // No fill characters.
        {2, 7, "Render (1/2): 7%:shown"},
        {12, 100, "Render (1/12): 100%:shown"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        FakeCoreHost host;
        OVCore main(&host);
        OVCore instance(nullptr);
        for (int i = 0; i < c.queued; ++i)
            main.backgroundInstances().append(&instance);
        host.calls.clear();
        main.progressBackgroundInstance(&instance, c.percentage);
        main.backgroundInstances().clear();
        const QStringList expected
            = {QStringLiteral("setRenderProgressLabel:") + QLatin1String(c.expected)};
        EXPECT_EQ(host.calls, expected);
    }
}

TEST(BackgroundInstances, ReportsOfUnlistedInstancesAreIgnored)
{
    RenderQueue queue;
    OVCore stray(nullptr);
    setFrames(stray, 0, 10, 5, true);
    queue.host.calls.clear();
    // Not the queue's: neither restarted, recorded nor deleted (it lives on the stack).
    queue.main.finishedBackgroundInstance(&stray, 12);
    queue.main.finishedBackgroundInstance(nullptr, 12);
    EXPECT_EQ(stray.backgroundInstanceCurrentFrame(), 0);
    EXPECT_FALSE(stray.isRunning());
    EXPECT_TRUE(queue.window.finishes.isEmpty());
    EXPECT_TRUE(queue.main.renderHistory().isEmpty());
    EXPECT_TRUE(queue.host.calls.isEmpty());
}
