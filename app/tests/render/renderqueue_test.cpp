// The render window's queue of background renders: real UI-less jobs of a small scene rendered
// at 16 x 16 in Preview quality, queued through the window, waited for on the queue with a time
// limit. A window subclass records what the window shows at each frame end; a job's script engine
// is made only when a script runs in it. Settings live in a sandbox, frame files (and the scripts
// folder of the script cases) in a temporary folder; the prompts are scripted.

#include "coretestsupport.h"
#include "greyskin.h"
#include "scriptedprompts.h"
#include "windowworkhold.h"

#include "ovcore.h"
#include "ovrenderdialog.h"
#include "ovrendersequence.h"
#include "ovscript.h"
#include "ovscriptengine.h"
#include "ovscriptfile.h"
#include "ovscripttool.h"
#include "ui_ovrenderdialog.h"

#include "itracer.h"
#include "lton_graphutils.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"
#include "ltu_memorypolicy.h"
#include "ltu_params_choice.h"
#include "ltu_params_container.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace {

using CoreTest::FakeCoreHost;
using CoreTest::SettingsSandbox;

// Upper bound of every wait for a queue; a queue that needs longer has hung.
constexpr int QueueWaitMs = 120000;

// The status fields of the window: the time of the last frame, the elapsed time and both bars.
struct StatusFields
{
    QString lastRenderTime;
    QString elapsed;
    int frameBar;
    int sequenceBar;

    bool operator==(const StatusFields &other) const
    {
        return lastRenderTime == other.lastRenderTime && elapsed == other.elapsed
            && frameBar == other.frameBar && sequenceBar == other.sequenceBar;
    }
};

std::ostream &operator<<(std::ostream &out, const StatusFields &fields)
{
    return out << '"' << fields.lastRenderTime.toStdString() << "\", \""
               << fields.elapsed.toStdString() << "\", " << fields.frameBar << " %, "
               << fields.sequenceBar << " %";
}

// What the window showed when a frame ended, read just before and after its own handling.
struct FrameEnd
{
    int sceneFrame; // the frame just rendered: current frame minus step
    bool jobEnds;
    int returnCode;
    int ms; // the time the frame took, as reported
    int sequenceBar; // before the window resets it
    QString lastFrameRendered; // after
    StatusFields status; // after
};

// The render window with a record of every frame end and of the sequence bar's values.
class RecordingRenderDialog : public OVRenderDialog
{
public:
    RecordingRenderDialog(OVCore *core, int quality)
        : OVRenderDialog(nullptr, core, quality)
    { }

    void backgroundInstanceStarted(OVCore *job) override
    {
        OVRenderDialog::backgroundInstanceStarted(job);
        QStringList texts;
        QTreeWidget *list = form()->bgRendererTreeWidget;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts.append(list->topLevelItem(i)->text(0));
        queueTextsAtStart.append(texts);
        statusAtStart.append(status());
    }
    void setBackgroundInstanceProgress(OVCore *job, int percent, int elapsedMs) override
    {
        OVRenderDialog::setBackgroundInstanceProgress(job, percent, elapsedMs);
        sequenceBarValues.append(form()->sequenceProgressBar->value());
        if (onProgress)
            onProgress();
    }
    void backgroundInstanceFinished(OVCore *job, bool jobEnds, int ms) override
    {
        FrameEnd end;
        end.sceneFrame = job->backgroundInstanceIsSequence()
            ? job->backgroundInstanceCurrentFrame() - job->backgroundInstanceStepFrame()
            : job->backgroundInstanceCurrentFrame();
        end.jobEnds = jobEnds;
        end.returnCode = job->callback()->rc();
        end.ms = ms;
        end.sequenceBar = form()->sequenceProgressBar->value();
        OVRenderDialog::backgroundInstanceFinished(job, jobEnds, ms);
        end.lastFrameRendered = form()->lastFrameRenderedLabel->text();
        end.status = status();
        frameEnds.append(end);
        historyCurrentAfterEnd.append(form()->treeWidget->currentItem()
            == form()->treeWidget->topLevelItem(form()->treeWidget->topLevelItemCount() - 1));
    }

    StatusFields status() const
    {
        return {form()->lastFrameRenderTimeLabel->text(), form()->elapsedTimeLabel->text(),
            form()->frameProgressBar->value(), form()->sequenceProgressBar->value()};
    }

    // The texts of the queue entries, and the status fields, as each frame began.
    QList<QStringList> queueTextsAtStart;
    QList<StatusFields> statusAtStart;
    QList<FrameEnd> frameEnds;
    QList<bool> historyCurrentAfterEnd;
    QList<int> sequenceBarValues;
    std::function<void()> onProgress;
};

// The scripted prompts, with the texts of the actions of the last menu that popped up (the menu
// itself is gone once it has been answered).
class MenuRecordingPrompts : public ScriptedPrompts
{
public:
    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        if (prompt.kind == OVPrompt::Menu && prompt.menu) {
            menuActions.clear();
            for (const QAction *action : prompt.menu->actions())
                menuActions.append(action->text());
        }
        return ScriptedPrompts::answer(prompt);
    }

    QStringList menuActions;
};

QSize cameraSize(OVCore &core)
{
    const LTOVNodes::OVNode *camera = LTOVNodes::GraphUtils::findCamera(core.tracer()->graph());
    if (!camera)
        return QSize();
    return QSize(camera->paramContainer()->getIntParam(QStringLiteral("pixWidth")),
        camera->paramContainer()->getIntParam(QStringLiteral("pixHeight")));
}

// A hosted main core with the small scene (camera 16 x 16, Preview) and its render window,
// opened with quality -1. At the end every job left is stopped and the window is deleted the
// way the core deletes it.
struct QueueFixture
{
    SettingsSandbox settings;
    QTemporaryDir folder;
    FakeCoreHost host;
    OVCore main {&host};
    RecordingRenderDialog *window = nullptr;
    MenuRecordingPrompts prompts;

    QueueFixture()
    {
        CoreTest::registerNodeTypes();
        CoreTest::addPlainMaterial(CoreTest::makeSmallScene(main));
        main.initCamera(true);
        CoreTest::setCameraSize(main, 16, 16);
        CoreTest::setRenderQuality(main, int(LTTracer::Preview));
        window = new RecordingRenderDialog(&main, -1);
        main.setRenderDialog(window);
    }
    ~QueueFixture()
    {
        for (OVCore *job : main.backgroundInstances()) {
            job->tracer()->abortTrace();
            job->callback()->setRC(-1);
        }
        const bool emptied
            = QTest::qWaitFor([this] { return main.backgroundInstances().isEmpty(); }, QueueWaitMs);
        EXPECT_TRUE(emptied) << "the queue did not end";
        for (OVCore *job : main.backgroundInstances()) {
            job->wait();
            delete job;
        }
        main.backgroundInstances().clear();
        main.deleteRenderWindow();
    }

    Ui_OVRenderDialog *ui() const { return window->form(); }
    QTreeWidget *queueList() const { return ui()->bgRendererTreeWidget; }
    QTreeWidget *history() const { return ui()->treeWidget; }

    bool waitUntilEmpty()
    {
        return QTest::qWaitFor(
            [this] { return main.backgroundInstances().isEmpty(); }, QueueWaitMs);
    }
    // Queues a sequence of start..end by step through the sequence dialog, with base name
    // <folder>/base and the layer.
    void queueSequence(int start, int end, int step,
        const QString &base = QStringLiteral("sequence_"),
        const QString &layer = QStringLiteral("Image"))
    {
        main.setRenderRangeStep(start, end, step);
        prompts.chooseFile(folder.filePath(base), layer);
        window->renderSequenceButton->click();
    }
    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }
    QStringList historyTexts() const
    {
        QStringList texts;
        for (int i = 0; i < history()->topLevelItemCount(); ++i)
            texts.append(history()->topLevelItem(i)->text(0));
        return texts;
    }
};

// Runs "Remove from Queue" on entry through the list's context menu, as a user chooses it in the
// menu that pops up (a Menu prompt). The menu offers that one action only.
void removeFromQueue(MenuRecordingPrompts &prompts, QTreeWidget *list, QTreeWidgetItem *entry)
{
    const QPoint pos = list->visualItemRect(entry).center();
    const int asked = prompts.prompts().size();
    prompts.chooseMenuAction(QStringLiteral("Remove from Queue"));
    emit list->customContextMenuRequested(pos);
    ASSERT_EQ(prompts.prompts().size(), asked + 1) << "no menu popped up";
    const OVPrompt &prompt = prompts.prompts().last();
    EXPECT_EQ(prompt.kind, OVPrompt::Menu);
    EXPECT_EQ(prompt.title, QStringLiteral("Context menu"));
    EXPECT_EQ(prompts.menuActions, QStringList {QStringLiteral("Remove from Queue")});
}

} // namespace

// A job whose frame has ended while its finish report is still queued is not started again by
// a second start of the queue (as the start after the queueing delay can come): it renders its
// frame once and ends.
TEST(RenderQueue, AJobWhoseReportIsOnTheWayIsNotStartedAgain)
{
    QueueFixture queue;
    queue.window->setupRendering(false);
    ASSERT_EQ(queue.main.backgroundInstances().size(), 1);
    OVCore *job = queue.main.backgroundInstances().first();
    queue.main.startFirstBackgroundInstance();
    // The frame ends; no event is handled meanwhile, so its report waits in the queue.
    ASSERT_TRUE(job->wait(QueueWaitMs));
    queue.main.startFirstBackgroundInstance();
    EXPECT_FALSE(job->isRunning());
    EXPECT_EQ(queue.window->queueTextsAtStart.size(), 1);

    ASSERT_TRUE(queue.waitUntilEmpty());
    EXPECT_EQ(queue.window->queueTextsAtStart.size(), 1);
    EXPECT_EQ(queue.window->frameEnds.size(), 1);
}

TEST(RenderQueue, TwoStillsRunOneAfterTheOther)
{
    QueueFixture queue;
    EXPECT_EQ(queue.window->qualityComboBox->currentText(), QStringLiteral("Preview"));
    queue.window->setupRendering(false);
    queue.window->setupRendering(false);
    ASSERT_EQ(queue.main.backgroundInstances().size(), 2);
    ASSERT_EQ(queue.queueList()->topLevelItemCount(), 2);
    // Before their first frame the jobs still have the image of a new core, 600 x 400.
    EXPECT_EQ(queue.queueList()->topLevelItem(0)->text(0),
        QStringLiteral("600x400, Preview Quality, Waiting"));
    EXPECT_EQ(queue.queueList()->topLevelItem(1)->text(0),
        QStringLiteral("600x400, Preview Quality, Waiting"));
    EXPECT_EQ(
        queue.ui()->statusLabel->text(), QStringLiteral("Added graph to the rendering queue"));

    ASSERT_TRUE(queue.waitUntilEmpty());
    // As each frame began: the first entry shows the camera's size and "Running" while the
    // second waits; the second runs once the first has ended and gone.
    const QList<QStringList> atStart = {{QStringLiteral("16x16, Preview Quality, Running"),
                                            QStringLiteral("600x400, Preview Quality, Waiting")},
        {QStringLiteral("16x16, Preview Quality, Running")}};
    EXPECT_EQ(queue.window->queueTextsAtStart, atStart);
    EXPECT_EQ(queue.queueList()->topLevelItemCount(), 0);
    ASSERT_EQ(queue.window->frameEnds.size(), 2);
    // Each finished still became the current history entry.
    const QList<bool> current = {true, true};
    EXPECT_EQ(queue.window->historyCurrentAfterEnd, current);
    EXPECT_EQ(queue.history()->topLevelItemCount(), 2);
    ASSERT_EQ(queue.main.renderHistory().size(), 2);
    // A still is listed with its image and can be saved; the entry and the core's history keep
    // one picture between them.
    QTreeWidgetItem *last = queue.history()->topLevelItem(1);
    const QImage listed = last->data(0, Qt::UserRole).value<QImage>();
    EXPECT_FALSE(listed.isNull());
    EXPECT_EQ(listed.constBits(), queue.main.renderHistory().last().constBits());
    EXPECT_TRUE(last->text(0).startsWith(QStringLiteral("16x16\nPreview Quality\n")))
        << qPrintable(last->text(0));
    EXPECT_TRUE(queue.window->saveImageButton->isEnabled());
    // The labels are back to their "-" texts.
    EXPECT_EQ(
        queue.ui()->frameRangeLabel->text(), QStringLiteral("Frame Range: - to -. Frame Step: -"));
    EXPECT_EQ(queue.ui()->currentFrameLabel->text(), QStringLiteral("Rendering Frame: -"));
    EXPECT_TRUE(queue.window->rgbChannelButton->isEnabled());
    EXPECT_FALSE(queue.ui()->frameProgressBar->isEnabled());
}

// A still that ended shows what it took in both time fields, with both bars full, until the next
// job starts; a cancelled one shows nothing.
TEST(RenderQueue, AFinishedStillShowsItsTimeAndFullBarsUntilTheNextJobStarts)
{
    const StatusFields empty {
        QStringLiteral("Last Render Time: -"), QStringLiteral("Elapsed Time: -"), 0, 0};
    const auto finished = [](int ms) {
        return StatusFields {
            QStringLiteral("Last Render Time: %1").arg(OVRenderDialog::msToString(ms, 0)),
            QStringLiteral("Elapsed Time: %1").arg(OVRenderDialog::msToString(ms, 1)), 100, 100};
    };
    {
        QueueFixture queue;
        queue.window->setupRendering(false);
        queue.window->setupRendering(false);
        ASSERT_TRUE(queue.waitUntilEmpty());
        const QList<FrameEnd> &ends = queue.window->frameEnds;
        ASSERT_EQ(ends.size(), 2);
        ASSERT_EQ(queue.window->statusAtStart.size(), 2);
        // The second job starts right after the first has ended: its start clears the first's
        // figures, and its own end shows its own.
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(queue.window->statusAtStart.at(i), empty);
            EXPECT_EQ(ends.at(i).status, finished(ends.at(i).ms));
        }
        // Nothing else ran: the window still shows the second still.
        EXPECT_EQ(queue.window->status(), finished(ends.at(1).ms));
        EXPECT_EQ(
            queue.ui()->lastFrameRenderedLabel->text(), QStringLiteral("Last Frame Rendered: -"));
    }
    {
        // Large enough to be cancelled while it runs.
        QueueFixture queue;
        queue.window->widthSpinBox->setValue(320);
        queue.window->heightSpinBox->setValue(320);
        queue.window->qualityComboBox->setCurrentIndex(4);
        queue.window->setupRendering(false);
        ASSERT_EQ(queue.main.backgroundInstances().size(), 1);
        OVCore *job = queue.main.backgroundInstances().first();
        queue.main.startFirstBackgroundInstance();
        // As the queue's removal does for a running job; its report is handled afterwards.
        job->abortRenderAndWait();
        job->callback()->setRC(-1);
        ASSERT_TRUE(queue.waitUntilEmpty());
        ASSERT_EQ(queue.window->frameEnds.size(), 1);
        EXPECT_EQ(queue.window->frameEnds.first().returnCode, -1);
        EXPECT_EQ(queue.window->status(), empty);
    }
}

TEST(RenderQueue, SequencesNumberTheirFilesFromTheFirstFrame)
{
    struct Case
    {
        const char *name;
        int start;
        int end;
        int step;
        QList<int> sceneFrames; // rendered, in order
        QStringList files;
    };
    const Case cases[] = {
        // 0, 2, 4: numbers count by one whatever the step.
        {"0..4 step 2", 0, 4, 2, {0, 2, 4},
            {"sequence_00000.png", "sequence_00001.png", "sequence_00002.png"}},
        {"10..12 step 1", 10, 12, 1, {10, 11, 12},
            {"sequence_00010.png", "sequence_00011.png", "sequence_00012.png"}},
        // 3 + 3 = 6 lies after 4: frames 0 and 3 only.
        {"0..4 step 3", 0, 4, 3, {0, 3}, {"sequence_00000.png", "sequence_00001.png"}},
        // A last frame before the first: the first frame only, numbered with it.
        {"50..10 step 1", 50, 10, 1, {50}, {"sequence_00050.png"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QueueFixture queue;
        queue.queueSequence(c.start, c.end, c.step);
        ASSERT_EQ(queue.main.backgroundInstances().size(), 1);
        EXPECT_EQ(queue.ui()->frameRangeLabel->text(),
            QStringLiteral("Frame Range: %1 to %2. Frame Step: %3")
                .arg(c.start)
                .arg(c.end)
                .arg(c.step));
        ASSERT_TRUE(queue.waitUntilEmpty());

        EXPECT_EQ(queue.files(), c.files);
        const QList<FrameEnd> &ends = queue.window->frameEnds;
        ASSERT_EQ(ends.size(), c.sceneFrames.size());
        for (int i = 0; i < ends.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(ends.at(i).sceneFrame, c.sceneFrames.at(i));
            EXPECT_EQ(ends.at(i).jobEnds, i == ends.size() - 1);
            // The last frame resets the labels.
            EXPECT_EQ(ends.at(i).lastFrameRendered,
                i == ends.size() - 1
                    ? QStringLiteral("Last Frame Rendered: -")
                    : QStringLiteral("Last Frame Rendered: %1").arg(c.sceneFrames.at(i)));
        }
        // The bar reached 100 at the end of the last frame, and never passed it.
        EXPECT_EQ(ends.last().sequenceBar, 100);
        for (int value : queue.window->sequenceBarValues) {
            EXPECT_GE(value, 0);
            EXPECT_LE(value, 100);
        }
        // One history entry per frame with its file number; none can be saved.
        ASSERT_EQ(queue.history()->topLevelItemCount(), c.files.size());
        for (int i = 0; i < c.files.size(); ++i) {
            QTreeWidgetItem *item = queue.history()->topLevelItem(i);
            const QStringList lines = item->text(0).split(QLatin1Char('\n'));
            ASSERT_EQ(lines.size(), 4) << qPrintable(item->text(0));
            EXPECT_EQ(lines.at(0), QStringLiteral("16x16"));
            EXPECT_EQ(lines.at(1), QStringLiteral("Preview Quality"));
            EXPECT_EQ(lines.at(2), QStringLiteral("Frame %1").arg(c.start + i));
            EXPECT_TRUE(item->data(0, Qt::UserRole).value<QImage>().isNull());
        }
        EXPECT_FALSE(queue.window->saveImageButton->isEnabled());
        EXPECT_EQ(queue.main.renderHistory().size(), c.files.size());
    }
}

TEST(RenderQueue, TheSequenceDialogAsksForBaseNameAndLayer)
{
    QueueFixture queue;
    queue.main.setRenderRangeStep(0, 0, 1);
    // Cancelled: nothing is queued and nothing remembered.
    queue.prompts.chooseFile(QString());
    queue.window->renderSequenceButton->click();
    EXPECT_TRUE(queue.main.backgroundInstances().isEmpty());
    ASSERT_EQ(queue.prompts.prompts().size(), 1);
    const OVPrompt &first = queue.prompts.prompts().first();
    EXPECT_EQ(first.kind, OVPrompt::SaveFile);
    EXPECT_EQ(first.title, QStringLiteral("Enter Sequence Base Name"));
    EXPECT_EQ(first.folder, QStringLiteral("sequence_"));
    EXPECT_EQ(first.filter, QStringLiteral("Image;;Image + Alpha;;Alpha"));
    EXPECT_FALSE(QSettings().contains(QStringLiteral("LastSequenceFileName")));

    // The alpha layer: the files hold the alpha channel as grey; the name is remembered and
    // proposed next time.
    const QString base = queue.folder.filePath(QStringLiteral("shot_"));
    queue.prompts.chooseFile(base, QStringLiteral("Alpha"));
    queue.window->renderSequenceButton->click();
    EXPECT_EQ(queue.window->sequenceLayer, QStringLiteral("Alpha"));
    EXPECT_EQ(QSettings().value(QStringLiteral("LastSequenceFileName")).toString(), base);
    ASSERT_TRUE(queue.waitUntilEmpty());
    const QImage alpha(base + QStringLiteral("00000.png"));
    ASSERT_FALSE(alpha.isNull());
    // The sphere fills the middle, the corner is background: alpha 255 and 0.
    EXPECT_EQ(qGray(alpha.pixel(8, 8)), 255);
    EXPECT_EQ(qGray(alpha.pixel(0, 0)), 0);

    queue.prompts.chooseFile(QString());
    queue.window->renderSequenceButton->click();
    ASSERT_EQ(queue.prompts.prompts().size(), 3);
    EXPECT_EQ(queue.prompts.prompts().last().folder, base);
}

TEST(RenderQueue, FramesUseTheFormatAndQualityOfTheSettings)
{
    if (!QImageWriter::supportedImageFormats().contains("jpg"))
        GTEST_SKIP() << "the image writer has no jpg";
    QueueFixture queue;
    QSettings settings;
    settings.setValue(QStringLiteral("General::DefaultImageFormat"), QStringLiteral("jpg"));
    settings.setValue(QStringLiteral("General::DefaultImageFormatQuality"), 75);
    queue.queueSequence(0, 0, 1);
    ASSERT_TRUE(queue.waitUntilEmpty());
    EXPECT_EQ(queue.files(), QStringList {QStringLiteral("sequence_00000.jpg")});

    // The file is the rendered image without alpha, encoded as jpg at 75.
    ASSERT_EQ(queue.main.renderHistory().size(), 1);
    QByteArray expected;
    QBuffer buffer(&expected);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(75);
    ASSERT_TRUE(
        writer.write(queue.main.renderHistory().first().convertToFormat(QImage::Format_RGB32)));
    QFile file(queue.folder.filePath(QStringLiteral("sequence_00000.jpg")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), expected);
}

TEST(RenderQueue, TheFormatIsTheOneOfTheMomentTheSequenceWasQueued)
{
    QueueFixture queue;
    queue.queueSequence(0, 0, 1, QStringLiteral("first_"));
    // Changed after queuing: the queued job keeps PNG.
    QSettings().setValue(QStringLiteral("General::DefaultImageFormat"), QStringLiteral("bmp"));
    ASSERT_TRUE(queue.waitUntilEmpty());
    EXPECT_EQ(queue.files(), QStringList {QStringLiteral("first_00000.png")});
}

namespace {

// The uuid of the Include record "Helper" in the scripts folder.
const QString HelperUuid = QStringLiteral("{b0000000-0000-4000-8000-000000000001}");

// Writes the Include record "Helper" into the scripts folder: "string helper()" answers text.
void storeHelper(const QString &text)
{
    OVScript helper(HelperUuid);
    helper.setType(OVScript::Include);
    helper.setName(QStringLiteral("Helper"));
    helper.setCode(QStringLiteral("string helper() { return \"%1\"; }").arg(text));
    ASSERT_TRUE(OVScriptFile::save(helper, QString()));
}

// Makes script the record "Probe" of type, whose class (named className) imports Helper and has
// the method with the body, taking a script context and a parameter container.
void makeProbe(OVScript &script, OVScript::ScriptType type, const QString &className,
    const QString &method, const QString &body)
{
    script.setType(type);
    script.setName(QStringLiteral("Probe"));
    script.setClassName(QStringLiteral("Probe"));
    script.setCode(QStringLiteral("#import Helper;\nclass %1\n{\nvoid %2( ScriptContext &ctx, "
                                  "ParameterContainer &pc )\n%3\n}\n")
                       .arg(className, method, body));
}

} // namespace

// A job builds no script engine and reads no scripts folder, neither as it is queued nor for its
// render; a script run in it (as a job or a tool would run one) makes the engine then, which
// reads the folder as it is at that moment, resolves the script's import from it and works on the
// job's own scene.
TEST(RenderQueue, AJobMakesItsScriptEngineOnlyWhenAScriptRunsInIt)
{
    // The body of the script's method: imports Helper and renames the job's sphere to what
    // helper() answers.
    const QString body = QStringLiteral(
        "{ ctx.rootGraph().findNodeGraphByName(\"Sphere\").setName(helper()); "
        "ctx.print(helper()); }");
    struct Case
    {
        const char *label;
        // Runs a script whose method has the body, with the import, through the job's engine.
        std::function<void(OVScriptEngine *)> run;
    };
    const Case cases[] = {
        {"executed",
            [&body](OVScriptEngine *engine) {
                OVScript script;
                makeProbe(script, OVScript::Generic, QStringLiteral("Generic_Probe"),
                    QStringLiteral("onExecute"), body);
                VAZevir::ParameterContainer container(QStringLiteral("Script Container"), {});
                engine->onExecute(&script, &container);
            }},
        {"tool",
            [&body](OVScriptEngine *engine) {
                OVScript script;
                makeProbe(script, OVScript::Tool, QStringLiteral("Tool_Probe"),
                    QStringLiteral("onApplyContext"), body);
                std::unique_ptr<OVScriptTool> tool(engine->createToolInstance(&script));
                EXPECT_TRUE(tool->hasInstance());
                VAZevir::ParameterContainer container(QStringLiteral("Script Container"), {});
                tool->onApplyContext(&container);
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        CoreTest::StorageSandbox storage;
        ASSERT_TRUE(storage.isValid());
        storeHelper(QStringLiteral("queued"));
        QueueFixture queue;
        queue.window->setupRendering(false);
        ASSERT_EQ(queue.main.backgroundInstances().size(), 1);
        OVCore *job = queue.main.backgroundInstances().first();
        EXPECT_FALSE(job->hasScriptEngine());

        // Its frame renders; the report waits in the event queue, so the job is still there.
        queue.main.startFirstBackgroundInstance();
        ASSERT_TRUE(job->wait(QueueWaitMs));
        EXPECT_EQ(job->callback()->rc(), 0);
        EXPECT_FALSE(job->hasScriptEngine());

        // The folder changes after the job started: the engine made now reads it as it is.
        storeHelper(QStringLiteral("at first use"));
        OVScriptEngine *engine = job->scriptEngine();
        ASSERT_NE(engine, nullptr);
        EXPECT_TRUE(job->hasScriptEngine());
        EXPECT_EQ(engine->core(), job);
        c.run(engine);
        EXPECT_EQ(engine->errorLog().toStdString(), "");
        EXPECT_EQ(engine->textLog().toStdString(), "at first use");
        // The job's copy of the sphere was renamed; the main scene's is untouched.
        LTNodes::Node *renamed
            = CoreTest::findNamedNode(job->tracer()->graph(), QStringLiteral("at first use"));
        EXPECT_NE(renamed, nullptr);
        EXPECT_EQ(CoreTest::findNamedNode(job->tracer()->graph(), QStringLiteral("Sphere")), nullptr);
        EXPECT_NE(CoreTest::findNamedNode(queue.main.tracer()->graph(), QStringLiteral("Sphere")),
            nullptr);

        // The report is taken and the job goes with its engine.
        ASSERT_TRUE(queue.waitUntilEmpty());
        ASSERT_EQ(queue.window->frameEnds.size(), 1);
        EXPECT_EQ(queue.window->frameEnds.first().returnCode, 0);
    }
}

TEST(RenderQueue, AJobIsSizedWithoutTouchingTheMainCamera)
{
    QueueFixture queue;
    queue.window->widthSpinBox->setValue(1920);
    queue.window->heightSpinBox->setValue(1080);
    queue.window->qualityComboBox->setCurrentIndex(1);
    queue.window->setupRendering(false);
    ASSERT_EQ(queue.main.backgroundInstances().size(), 1);
    OVCore *job = queue.main.backgroundInstances().first();
    EXPECT_EQ(cameraSize(*job), QSize(1920, 1080));
    EXPECT_EQ(cameraSize(queue.main), QSize(16, 16));
    // The quality went into the job's tracer only.
    EXPECT_EQ(CoreTest::renderQualityId(*job), 1);
    EXPECT_EQ(CoreTest::renderQualityId(queue.main), 0);
    EXPECT_EQ(queue.queueList()->topLevelItem(0)->text(0),
        QStringLiteral("600x400, Fast Quality, Waiting"));
    // At its frame start the entry shows the size it renders at.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !queue.window->queueTextsAtStart.isEmpty(); }, QueueWaitMs));
    EXPECT_EQ(queue.window->queueTextsAtStart.first(),
        QStringList {QStringLiteral("1920x1080, Fast Quality, Running")});
    // Stopped by the fixture once the trace runs (an abort before the trace begins is not seen).
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !queue.window->sequenceBarValues.isEmpty(); }, QueueWaitMs));
}

TEST(RenderQueue, RemoveFromQueueDeletesAWaitingJobAndStopsTheRunningOne)
{
    QueueFixture queue;
    // The first is large and slow enough to be still running when it is removed.
    queue.window->widthSpinBox->setValue(1024);
    queue.window->heightSpinBox->setValue(768);
    queue.window->qualityComboBox->setCurrentIndex(4);
    queue.queueSequence(0, 5, 1, QStringLiteral("slow_"));
    queue.window->widthSpinBox->setValue(16);
    queue.window->heightSpinBox->setValue(16);
    queue.window->qualityComboBox->setCurrentIndex(0);
    queue.window->setupRendering(false);
    queue.window->setupRendering(false);
    ASSERT_EQ(queue.main.backgroundInstances().size(), 3);
    OVCore *running = queue.main.backgroundInstances().at(0);
    OVCore *waiting = queue.main.backgroundInstances().at(1);
    OVCore *third = queue.main.backgroundInstances().at(2);
    QPointer<OVCore> watchedWaiting(waiting);
    QPointer<OVCore> watchedRunning(running);

    // Wait for the first job's progress.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !queue.window->sequenceBarValues.isEmpty(); }, QueueWaitMs));
    ASSERT_TRUE(running->isRunning());

    // The waiting job goes at once; the order of the others stays.
    removeFromQueue(queue.prompts, queue.queueList(), queue.queueList()->topLevelItem(1));
    EXPECT_TRUE(watchedWaiting.isNull());
    const QList<OVCore *> left = {running, third};
    EXPECT_EQ(queue.main.backgroundInstances(), left);
    ASSERT_EQ(queue.queueList()->topLevelItemCount(), 2);
    EXPECT_EQ(queue.queueList()->topLevelItem(1)->data(0, Qt::UserRole).value<void *>(),
        static_cast<void *>(third));

    // The running one ends early: no history entry, no file; the next job starts and renders.
    removeFromQueue(queue.prompts, queue.queueList(), queue.queueList()->topLevelItem(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return watchedRunning.isNull(); }, QueueWaitMs));
    ASSERT_FALSE(queue.window->frameEnds.isEmpty());
    EXPECT_EQ(queue.window->frameEnds.first().returnCode, -1);
    EXPECT_TRUE(queue.window->frameEnds.first().jobEnds);
    EXPECT_EQ(queue.history()->topLevelItemCount(), 0);
    EXPECT_TRUE(queue.files().isEmpty());

    ASSERT_TRUE(queue.waitUntilEmpty());
    EXPECT_EQ(queue.history()->topLevelItemCount(), 1);
    EXPECT_EQ(queue.main.renderHistory().size(), 1);
    EXPECT_TRUE(queue.files().isEmpty());
}

TEST(RenderQueue, FramesAreWrittenAfterTheWindowWasClosed)
{
    QueueFixture queue;
    queue.queueSequence(3, 4, 1, QStringLiteral("late_"), QStringLiteral("Image + Alpha"));
    // Each frame is traced at its own frame of the animation, which the window set while it was
    // there; without it every frame was the one the job started at.
    ASSERT_EQ(queue.main.backgroundInstances().size(), 1);
    OVCore *job = queue.main.backgroundInstances().first();
    QList<int> traced;
    QObject::connect(
        job, &OVCore::backgroundInstanceFinished, job,
        [&traced, job](
            OVCore *, int) { traced << job->tracer()->graph()->paramContainer()->currentFrame(); },
        Qt::DirectConnection);
    // The window goes (Ok in the closing question); the job renders on.
    queue.main.deleteRenderWindow();
    queue.window = nullptr;
    ASSERT_TRUE(queue.waitUntilEmpty());
    EXPECT_EQ(traced, QList<int>({3, 4}));
    const QStringList expected
        = {QStringLiteral("late_00003.png"), QStringLiteral("late_00004.png")};
    EXPECT_EQ(QDir(queue.folder.path()).entryList(QDir::Files, QDir::Name), expected);
    // Written with alpha, as chosen when queued.
    const QImage frame(queue.folder.filePath(QStringLiteral("late_00003.png")));
    ASSERT_FALSE(frame.isNull());
    EXPECT_TRUE(frame.hasAlphaChannel());
    // The history images carry their time and file number for a window opened later.
    ASSERT_EQ(queue.main.renderHistory().size(), 2);
    EXPECT_EQ(
        queue.main.renderHistory().at(1).text(QStringLiteral("Frame")), QStringLiteral("Frame 4"));
    EXPECT_FALSE(queue.main.renderHistory().at(1).text(QStringLiteral("Time")).isEmpty());
}

TEST(RenderQueue, AWindowOpenedLaterWritesTheFramesOfAnEarlierSequence)
{
    QueueFixture queue;
    queue.queueSequence(0, 1, 1, QStringLiteral("again_"), QStringLiteral("Image"));
    queue.main.deleteRenderWindow();
    // A new window, as the Render command opens it: registered with the core and every job.
    queue.window = new RecordingRenderDialog(&queue.main, -1);
    queue.main.setRenderDialog(queue.window);
    for (OVCore *job : queue.main.backgroundInstances())
        job->setRenderDialog(queue.window);
    EXPECT_TRUE(queue.window->sequenceLayer.isEmpty());
    ASSERT_EQ(queue.queueList()->topLevelItemCount(), 1);
    ASSERT_TRUE(queue.waitUntilEmpty());
    const QStringList expected
        = {QStringLiteral("again_00000.png"), QStringLiteral("again_00001.png")};
    EXPECT_EQ(queue.files(), expected);
    EXPECT_EQ(queue.history()->topLevelItemCount(), 2);
}

TEST(RenderQueue, ATemporaryFileThatCannotBeOpenedIsReported)
{
#ifndef Q_OS_LINUX
    GTEST_SKIP() << "needs a temporary folder that nobody may write to (/proc)";
#else
    QueueFixture queue;
    // No file can be made in /proc, not even by the superuser.
    const QByteArray saved = qgetenv("TMPDIR");
    qputenv("TMPDIR", "/proc");
    queue.window->setupRendering(false);
    if (saved.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", saved);
    EXPECT_TRUE(queue.main.backgroundInstances().isEmpty());
    EXPECT_EQ(queue.queueList()->topLevelItemCount(), 0);
    EXPECT_EQ(queue.ui()->statusLabel->text(),
        QStringLiteral("Could not store the scene for rendering."));
#endif
}

TEST(RenderQueue, AFrameFileThatCannotBeWrittenIsReportedAndNumbersGoOn)
{
    QueueFixture queue;
    queue.queueSequence(0, 1, 1, QStringLiteral("missing/seq_"));
    ASSERT_TRUE(queue.waitUntilEmpty());
    // The last failure is in the status line, with its path; the second frame had its own
    // number.
    const QString status = queue.ui()->statusLabel->text();
    EXPECT_TRUE(status.contains(queue.folder.filePath(QStringLiteral("missing/seq_00001.png"))))
        << qPrintable(status);
    ASSERT_EQ(queue.history()->topLevelItemCount(), 2);
    EXPECT_TRUE(queue.history()->topLevelItem(1)->text(0).contains(QStringLiteral("Frame 1")));
    // The queue's notice goes 2 s after the job was queued; the failure stays.
    QTest::qWait(2100);
    EXPECT_EQ(queue.ui()->statusLabel->text(), status);
}

// A job carries the project's name, which its frame stamp writes, where it stamped "Untitled".
TEST(RenderQueue, AJobIsNamedAfterTheProject)
{
    QueueFixture queue;
    queue.main.setName(QStringLiteral("/p/garden.v2.ovg"));
    queue.window->setupRendering(false);
    ASSERT_EQ(queue.main.backgroundInstances().size(), 1);
    EXPECT_EQ(queue.main.backgroundInstances().first()->name(), QStringLiteral("/p/garden"));
    ASSERT_TRUE(queue.waitUntilEmpty());
}

TEST(RenderQueue, ProgressShowsTheShareOfTheSequenceAndTheTimeLeft)
{
    struct Case
    {
        const char *name;
        int start, end, step, current;
        int percent;
        int sequenceTime, elapsedMs;
        int sequenceBar;
        const char *elapsed;
        const char *remaining; // null: the label keeps "Sequence Time Remaining: -"
    };
    const Case cases[] = {
        // Second of three frames at 50 %: (100 * 1 + 50) / 3 = 50 %; elapsed 30000 ms, so
        // 100 * 30000 / 50 - 30000 = 30000 ms remain (above 10000: no decimals).
        {"second of three, 30 s", 0, 2, 1, 1, 50, 20000, 10000, 50, "30.0 seconds", "30 seconds"},
        // Elapsed 9500 ms at 50 %: 9500 ms remain, with one decimal.
        {"second of three, 9.5 s", 0, 2, 1, 1, 50, 5000, 4500, 50, "9.5 seconds", "9.5 seconds"},
        // 0..4 step 3: frames = 4 / 3 + 1 = 2; frame 3 is the second: (100 + 50) / 2 = 75 %;
        // 100 * 3000 / 75 - 3000 = 1000 ms.
        {"0..4 step 3 at frame 3", 0, 4, 3, 3, 50, 2000, 1000, 75, "3.0 seconds", "1.0 seconds"},
        {"0..4 step 3 done", 0, 4, 3, 3, 100, 2000, 1000, 100, "3.0 seconds", nullptr},
        // A last frame before the first counts as one frame: 40 %; 100 * 6000 / 40 - 6000 =
        // 9000 ms.
        {"50..10 at 40 %", 50, 10, 1, 50, 40, 0, 6000, 40, "6.0 seconds", "9.0 seconds"},
        {"50..10 done", 50, 10, 1, 50, 100, 0, 6000, 100, "6.0 seconds", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QueueFixture queue;
        queue.window->setupRendering(false);
        ASSERT_EQ(queue.main.backgroundInstances().size(), 1);
        OVCore *job = queue.main.backgroundInstances().first();
        job->setBackgroundInstanceStartFrame(c.start);
        job->setBackgroundInstanceEndFrame(c.end);
        job->setBackgroundInstanceStepFrame(c.step);
        job->setBackgroundInstanceCurrentFrame(c.current);
        job->setBackgroundInstanceSequenceTime(c.sequenceTime);
        queue.window->setBackgroundInstanceProgress(job, c.percent, c.elapsedMs);

        EXPECT_EQ(queue.ui()->sequenceProgressBar->value(), c.sequenceBar);
        EXPECT_EQ(queue.ui()->frameProgressBar->value(), c.percent);
        EXPECT_EQ(queue.ui()->elapsedTimeLabel->text(),
            QStringLiteral("Elapsed Time: %1").arg(QLatin1String(c.elapsed)));
        EXPECT_EQ(queue.ui()->sequenceTimeRemainingLabel->text(),
            c.remaining
                ? QStringLiteral("Sequence Time Remaining: %1").arg(QLatin1String(c.remaining))
                : QStringLiteral("Sequence Time Remaining: -"));
        // Taken out (before it starts, or stopped); the fixture waits for the rest.
        removeFromQueue(queue.prompts, queue.queueList(), queue.queueList()->topLevelItem(0));
    }
}

TEST(RenderQueue, ProgressLeavesTheDisplayAloneWhileAHistoryEntryIsSelected)
{
    QueueFixture queue;
    queue.window->setupRendering(false);
    OVCore *job = queue.main.backgroundInstances().first();
    // A history entry selected by the user.
    auto *entry = new QTreeWidgetItem(0);
    entry->setText(0, QStringLiteral("old"));
    queue.history()->addTopLevelItem(entry);
    queue.history()->setCurrentItem(entry);
    queue.window->setBackgroundInstanceProgress(job, 50, 1000);
    EXPECT_EQ(queue.ui()->frameProgressBar->value(), 0);
    EXPECT_EQ(queue.ui()->elapsedTimeLabel->text(), QStringLiteral("Elapsed Time: -"));

    // Selecting the job's entry clears the history selection; progress shows again.
    queue.queueList()->setCurrentItem(nullptr);
    queue.queueList()->setCurrentItem(queue.queueList()->topLevelItem(0));
    EXPECT_EQ(queue.history()->currentItem(), nullptr);
    queue.window->setBackgroundInstanceProgress(job, 50, 1000);
    EXPECT_EQ(queue.ui()->frameProgressBar->value(), 50);
    removeFromQueue(queue.prompts, queue.queueList(), queue.queueList()->topLevelItem(0));
}

// The scene is copied into a job without glibc's fast lists (their merging at the copy's large
// blocks was a third of the copy, which the window waits for), and they are on again once the
// job is queued, for a still and for a sequence.
TEST(RenderQueue, TheSceneIsCopiedWithoutTheFastListsWhichComeBackOnceQueued)
{
    QueueFixture queue;
    ASSERT_FALSE(VAZevir::ScopedBulkRelease::active());
    struct Case
    {
        const char *name;
        std::function<void()> queueJob;
    };
    const std::vector<Case> cases = {
        {"a still", [&queue] { queue.window->renderButton->click(); }},
        {"a sequence of two frames", [&queue] { queue.queueSequence(0, 1, 1); }},
    };
    for (const Case &c : cases) {
        // The copy shows its steps in the status line and runs the events between them; the
        // timer goes with the case's context, had it not run.
        int duringCopy = -1;
        QObject context;
        QTimer::singleShot(
            0, &context, [&duringCopy] { duringCopy = VAZevir::ScopedBulkRelease::active(); });
        c.queueJob();
        EXPECT_EQ(queue.main.backgroundInstances().size(), 1) << c.name;
        EXPECT_EQ(duringCopy, 1) << c.name;
        EXPECT_FALSE(VAZevir::ScopedBulkRelease::active()) << c.name;
        ASSERT_TRUE(queue.waitUntilEmpty()) << c.name;
    }
    EXPECT_EQ(queue.files().size(), 2);
}

// The stored document's text, its release and the temporary file's write, and the release of the
// document read back, run away from the window's thread, whose events (timers, repaints) run
// meanwhile: with each of the two parts held on its worker, an event of the window's thread runs
// under the part's status line, and the job then renders. A window deleted by such an event ends
// the copy without a job.
TEST(RenderQueue, EventsRunWhileTheSceneIsCopiedAndAWindowThatGoesEndsTheCopy)
{
    const QString storing = QStringLiteral("Saving graph...");
    const QString adding = QStringLiteral("Adding graph into render queue...");
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed while the scene is stored" : "left open");
        QueueFixture queue;
        CoreTest::addSphereGraph(queue.main, QStringLiteral("Sphere"), 0.0f);
        const QPointer<OVRenderDialog> window(queue.window);
        QLabel *status = queue.window->findChild<QLabel *>(QStringLiteral("statusLabel"));
        ASSERT_NE(status, nullptr);
        QStringList statuses;
        {
            const WindowWorkHold hold([&] {
                if (!window)
                    return;
                statuses.append(status->text());
                if (closed)
                    window->close();
            });
            queue.window->renderButton->click();
            EXPECT_EQ(hold.heldParts(), closed ? 1 : 2);
        }

        if (closed) {
            EXPECT_EQ(statuses, QStringList({storing}));
            EXPECT_TRUE(window.isNull());
            EXPECT_TRUE(queue.main.backgroundInstances().isEmpty());
            queue.window = nullptr;
            continue;
        }
        EXPECT_EQ(statuses, QStringList({storing, adding}));
        ASSERT_EQ(queue.main.backgroundInstances().size(), 1);
        ASSERT_TRUE(queue.waitUntilEmpty());
        EXPECT_EQ(queue.historyTexts().size(), 1);
    }
}

// The render history keeps a sequence frame, whose picture went into its file, in the size of
// its thumbnail (a frame that is smaller stays whole), and a still whole; a render window opened
// again lists the frames with the texts and thumbnails of the window that rendered them.
TEST(RenderQueue, TheHistoryKeepsASequenceFrameInTheSizeOfItsThumbnail)
{
    struct Case
    {
        QSize frame;
        QSize kept;
    };
    // 320 x 240 fits into 240 x 150 as 200 x 150 (scaled by 150 / 240); 16 x 16 would grow to
    // 150 x 150, so it stays as it is.
    const std::vector<Case> cases
        = {{QSize(320, 240), QSize(200, 150)}, {QSize(16, 16), QSize(16, 16)}};
    for (const Case &c : cases) {
        const QString size = QStringLiteral("%1x%2").arg(c.frame.width()).arg(c.frame.height());
        SCOPED_TRACE(size.toStdString());
        QueueFixture queue;
        CoreTest::setCameraSize(queue.main, c.frame.width(), c.frame.height());
        queue.window->widthSpinBox->setValue(c.frame.width());
        queue.window->heightSpinBox->setValue(c.frame.height());
        queue.queueSequence(0, 1, 1);
        ASSERT_TRUE(queue.waitUntilEmpty());
        queue.window->renderButton->click();
        ASSERT_TRUE(queue.waitUntilEmpty());

        const QList<QImage> &history = queue.main.renderHistory();
        ASSERT_EQ(history.size(), 3);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(history[i].size(), c.kept) << "frame " << i;
            EXPECT_EQ(history[i].text(QStringLiteral("Frame")), QStringLiteral("Frame %1").arg(i));
        }
        EXPECT_EQ(history[2].size(), c.frame) << "the still";

        // What the window that rendered them lists, and what a window opened now lists.
        QTreeWidget *rendered = queue.history();
        ASSERT_EQ(rendered->topLevelItemCount(), 3);
        RecordingRenderDialog again(&queue.main, -1);
        QTreeWidget *listed = again.form()->treeWidget;
        ASSERT_EQ(listed->topLevelItemCount(), 3);
        auto thumbnail = [](QTreeWidgetItem *row) {
            return row->icon(0).pixmap(OVRenderSequence::HistoryThumbnailSize).toImage();
        };
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(listed->topLevelItem(i)->text(0).toStdString(),
                rendered->topLevelItem(i)->text(0).toStdString());
            const QImage shown = thumbnail(rendered->topLevelItem(i));
            EXPECT_FALSE(shown.isNull());
            EXPECT_EQ(thumbnail(listed->topLevelItem(i)), shown) << "the thumbnail of row " << i;
        }
        EXPECT_TRUE(rendered->topLevelItem(0)->text(0).startsWith(size + QLatin1Char('\n')));
    }
}

TEST(RenderQueue, StoresAPictureDuringASequence)
{
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (target.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    useGreySkin();
    QueueFixture queue;
    CoreTest::setCameraSize(queue.main, 320, 240);
    queue.window->widthSpinBox->setValue(320);
    queue.window->heightSpinBox->setValue(240);
    queue.window->qualityComboBox->setCurrentIndex(2);
    queue.window->show();
    QImage picture;
    queue.window->onProgress = [&] {
        if (picture.isNull() && queue.window->frameEnds.size() == 1
            && queue.ui()->frameProgressBar->value() >= 30)
            picture = queue.window->grab().toImage();
    };
    queue.queueSequence(0, 2, 1, QStringLiteral("shot_"));
    ASSERT_TRUE(queue.waitUntilEmpty());
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(QDir(target).filePath(QStringLiteral("rendersequence.png"))));
}
