#include "ovnlpprocessing.h"

#include "coretestsupport.h"

#include "ovcore.h"
#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"
#include "ovnlpstatus.h"
#include "ovscenecreationdialog.h"
#include "ovscenerender.h"

#include "itracer.h"
#include "lton_nodegraph.h"
#include "ovscenestate.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltui_userprompts.h"
#include "recordingprompts.h"

#include <QCoreApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QFont>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QUndoCommand>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// One call of the parser as the routine made it.
struct ParseCall
{
    QString text;
    bool referenceNounsFromGraph = false;
    OVNLP::NLPFlags flags;
    bool hadStatus = false;
};

// The routine with its parser replaced: each parse is recorded and answered by a hand-made
// instance that the test fills in (fill runs on the new instance, whose text is tokenized).
class ScriptedProcessing : public OVNLPProcessing
{
public:
    explicit ScriptedProcessing(const Options &options)
        : OVNLPProcessing(options)
    { }

    std::function<void(OVNLPInstance &)> fill;
    QList<ParseCall> calls;
    // The status of the last parse, while its window lasts.
    QPointer<OVNLPStatus> lastStatus;

protected:
    OVNLPInstance *parse(const QString &text, bool referenceNounsFromGraph,
        OVNLP::NLPFlags flags, OVNLPStatus *status) override
    {
        calls.append(ParseCall {text, referenceNounsFromGraph, flags, status != nullptr});
        lastStatus = status;
        auto *instance = new OVNLPInstance(text, nullptr, nullptr, 0);
        instance->setText(text);
        if (fill)
            fill(*instance);
        return instance;
    }
};

// Answers every prompt: message boxes are recorded and answered OK; the scene dialog is either
// accepted through its OK button or left as Escape leaves it.
class PromptRecorder : public RecordingPrompts
{
public:
    PromptRecorder()
    {
        answerFor = [this](const OVPrompt &prompt) {
            OVPromptAnswer reply;
            if (prompt.kind == OVPrompt::Message) {
                messageTitles.append(prompt.title);
                reply.button = QMessageBox::Ok;
            } else if (prompt.kind == OVPrompt::Dialog) {
                auto *dialog = qobject_cast<OVSceneCreationDialog *>(prompt.dialog);
                if (dialog) {
                    dialogYear = dialog->year();
                    dialogTime = dialog->time();
                    auto *box = dialog->findChild<QDialogButtonBox *>();
                    if (acceptDialog && box && box->button(QDialogButtonBox::Ok)) {
                        box->button(QDialogButtonBox::Ok)->click();
                        reply.dialogResult = 1;
                    }
                }
                ++dialogs;
            }
            return reply;
        };
    }

    QStringList messageTitles;
    int dialogs = 0;
    bool acceptDialog = true;
    QString dialogYear;
    QString dialogTime;
};

class NLPProcessingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.preview = &preview;
        core = std::make_unique<OVCore>(&host);
        processing = std::make_unique<ScriptedProcessing>(OVNLPProcessing::wordstageEditOptions());
        processing->setCore(core.get());
        processing->setClock([this]() { return now; });
    }
    void TearDown() override
    {
        processing.reset();
        core.reset();
    }

    void installExtension() { core->nlpExtensionEngine()->addExtension(new OVNLPExtension()); }

    // Every bracket taken was given back.
    void expectBracketsBalanced() const
    {
        EXPECT_EQ(preview.stops, preview.resumes);
        EXPECT_FALSE(core->blockSceneWindowsUpdate());
        EXPECT_FALSE(processing->isBusy());
    }

    CoreTest::SettingsSandbox settings;
    CoreTest::StorageSandbox storage;
    CoreTest::FakeMaterialPreview preview;
    CoreTest::FakeCoreHost host;
    std::unique_ptr<OVCore> core;
    std::unique_ptr<ScriptedProcessing> processing;
    PromptRecorder prompts;
    QPlainTextEdit output;
    qint64 now = 0;
};

TEST_F(NLPProcessingTest, WithoutExtensionsOnlyTheMessageAppears)
{
    ASSERT_EQ(core->nlpExtensionEngine()->extensionCount(), 0);
    output.setPlainText(QStringLiteral("previous report"));
    core->setModified(true);

    EXPECT_EQ(processing->processLanguage(QStringLiteral("a chair"), &output, nullptr), nullptr);

    EXPECT_EQ(prompts.messageTitles, QStringList {QStringLiteral("No Language Extensions Installed")});
    EXPECT_EQ(host.callCount(QStringLiteral("newScene")), 0);
    EXPECT_TRUE(processing->calls.isEmpty());
    EXPECT_EQ(output.toPlainText(), QStringLiteral("previous report"));
    EXPECT_TRUE(core->isModified());
    EXPECT_EQ(preview.stops, 0);
}

TEST_F(NLPProcessingTest, TheReportGivesTokensTimeSkippedTokensAndResponses)
{
    installExtension();
    struct Case
    {
        qint64 ms;
        QString time;
    };
    const Case cases[] = {
        {1234, QStringLiteral("1 seconds and 234ms")},
        {61000, QStringLiteral("61 seconds and 0ms")},
        {5, QStringLiteral("0 seconds and 5ms")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ms);
        processing->fill = [this, &c](OVNLPInstance &instance) {
            now += c.ms;
            // Tokens 1 ("<") and 3 ("&amp;") stay unconsumed, listed in the instance's own order.
            instance.setTokenUnavailable(0);
            instance.setTokenUnavailable(2);
            instance.setTokenUnavailable(1);
            instance.setTokenAvailable(1);
            instance.addResponse(QStringLiteral("the <b>sky</b> is blue"));
        };
        processing->processLanguage(QStringLiteral("a < chair &amp;"), &output, nullptr);
        const QString text = output.toPlainText();
        EXPECT_TRUE(text.startsWith(QStringLiteral("4 tokens processed in ") + c.time)) << qPrintable(text);
        EXPECT_TRUE(text.contains(QStringLiteral("NLP Skipped Tokens:"))) << qPrintable(text);
        // Shown as written: unescaped, "<" would open a tag and "&amp;" would read as "&".
        const int three = text.indexOf(QStringLiteral("3: &amp;"));
        const int one = text.indexOf(QStringLiteral("1: <"));
        EXPECT_GE(three, 0) << qPrintable(text);
        EXPECT_GT(one, three) << qPrintable(text);
        EXPECT_TRUE(text.contains(QStringLiteral("WDSG Response:"))) << qPrintable(text);
        EXPECT_TRUE(text.contains(QStringLiteral("the sky is blue"))) << qPrintable(text);
        EXPECT_FALSE(text.contains(QStringLiteral("#WDSG"))) << qPrintable(text);
        // The response keeps its markup: "sky" is bold, the words around it are not.
        const QTextCursor sky = output.document()->find(QStringLiteral("sky"));
        ASSERT_FALSE(sky.isNull());
        EXPECT_EQ(sky.charFormat().fontWeight(), int(QFont::Bold));
        const QTextCursor blue = output.document()->find(QStringLiteral("is blue"));
        ASSERT_FALSE(blue.isNull());
        EXPECT_NE(blue.charFormat().fontWeight(), int(QFont::Bold));
        expectBracketsBalanced();
    }
    EXPECT_EQ(host.callCount(QStringLiteral("newScene")), 3);
}

TEST_F(NLPProcessingTest, AParseWithErrorsListsNoSkippedTokens)
{
    installExtension();
    processing->fill = [](OVNLPInstance &instance) {
        instance.addErrorText(QStringLiteral("cannot read it"));
    };
    processing->processLanguage(QStringLiteral("a chair"), &output, nullptr);
    const QString text = output.toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("2 tokens processed"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("Skipped"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("cannot read it"))) << qPrintable(text);
}

TEST_F(NLPProcessingTest, FlagsFollowTheRandomPlacementSetting)
{
    installExtension();
    struct Case
    {
        QVariant value; // invalid: key absent
        int flags;
    };
    const Case cases[] = {{QVariant(), 2}, {0, 2}, {2, 2}, {1, 6}};
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.value.toString()));
        QSettings s;
        if (c.value.isValid())
            s.setValue(QStringLiteral("WDSG::DefaultOnPlacement"), c.value);
        else
            s.remove(QStringLiteral("WDSG::DefaultOnPlacement"));
        s.sync();
        processing->calls.clear();
        processing->processLanguage(QStringLiteral("a chair"), &output, nullptr);
        processing->processIncrementalLanguage(nullptr, QStringLiteral("a table"));
        ASSERT_EQ(processing->calls.size(), 2);
        EXPECT_EQ(int(processing->calls[0].flags), c.flags);
        EXPECT_FALSE(processing->calls[0].referenceNounsFromGraph);
        EXPECT_TRUE(processing->calls[0].hadStatus);
        EXPECT_EQ(int(processing->calls[1].flags), c.flags);
        EXPECT_TRUE(processing->calls[1].referenceNounsFromGraph);
        EXPECT_FALSE(processing->calls[1].hadStatus);
    }
}

TEST_F(NLPProcessingTest, TheParserGetsTheMaximumObjectCountSetting)
{
    installExtension();
    struct Case
    {
        QVariant value; // invalid: key absent
        int maximum;
    };
    const Case cases[] = {
        {QVariant(), 1000},
        {250, 250},
        {QStringLiteral("40"), 40},
        // Not a positive whole number: the default.
        {0, 1000},
        {-4, 1000},
        {QStringLiteral("many"), 1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.value.toString()));
        QSettings s;
        if (c.value.isValid())
            s.setValue(QStringLiteral("NLP::MaximumObjectCount"), c.value);
        else
            s.remove(QStringLiteral("NLP::MaximumObjectCount"));
        s.sync();
        EXPECT_EQ(OVNLPProcessing::maximumObjectCount(), c.maximum);
        // Each kind of parse reads it anew.
        processing->parser()->setMaximumObjectCount(7);
        processing->processLanguage(QStringLiteral("a chair"), &output, nullptr);
        EXPECT_EQ(processing->parser()->maximumObjectCount(), c.maximum);
        processing->parser()->setMaximumObjectCount(7);
        processing->processIncrementalLanguage(nullptr, QStringLiteral("a table"));
        EXPECT_EQ(processing->parser()->maximumObjectCount(), c.maximum);
    }
}

TEST_F(NLPProcessingTest, TheParserGetsTheMaximumNestingDepthSetting)
{
    installExtension();
    struct Case
    {
        QVariant value; // invalid: key absent
        int maximum;
    };
    const Case cases[] = {
        {QVariant(), 1000},
        {12, 12},
        {QStringLiteral("300"), 300},
        // Not a positive whole number: the default.
        {0, 1000},
        {-2, 1000},
        {QStringLiteral("deep"), 1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.value.toString()));
        QSettings s;
        if (c.value.isValid())
            s.setValue(QStringLiteral("NLP::MaximumNestingDepth"), c.value);
        else
            s.remove(QStringLiteral("NLP::MaximumNestingDepth"));
        s.sync();
        EXPECT_EQ(OVNLPProcessing::maximumNestingDepth(), c.maximum);
        processing->parser()->setMaximumNestingDepth(7);
        processing->processLanguage(QStringLiteral("a chair"), &output, nullptr);
        EXPECT_EQ(processing->parser()->maximumNestingDepth(), c.maximum);
        processing->parser()->setMaximumNestingDepth(7);
        processing->processIncrementalLanguage(nullptr, QStringLiteral("a table"));
        EXPECT_EQ(processing->parser()->maximumNestingDepth(), c.maximum);
    }
    QSettings().remove(QStringLiteral("NLP::MaximumNestingDepth"));
}

// A scene made from a whole text is unsaved work, as is one changed by a line.
TEST_F(NLPProcessingTest, AWholeTextAndALineLeaveTheSceneModified)
{
    installExtension();
    core->setModified(false);
    processing->processLanguage(QStringLiteral("a chair"), &output, nullptr);
    EXPECT_TRUE(core->isModified());
    expectBracketsBalanced();
    processing->processIncrementalLanguage(nullptr, QStringLiteral("a table"));
    EXPECT_TRUE(core->isModified());
    expectBracketsBalanced();
    // The text's run stops them twice (the user's scene taken out of the way, then the run), the
    // line once.
    EXPECT_EQ(preview.stops, 3);
}

TEST_F(NLPProcessingTest, ADeclinedNewSceneChangesNothing)
{
    installExtension();
    host.newSceneAnswer = false;
    core->setModified(true);
    output.setPlainText(QStringLiteral("previous report"));

    EXPECT_EQ(processing->processLanguage(QStringLiteral("a chair"), &output, nullptr), nullptr);
    EXPECT_TRUE(processing->calls.isEmpty());
    EXPECT_TRUE(core->isModified());
    EXPECT_EQ(output.toPlainText(), QStringLiteral("previous report"));
    // Only while the scene was taken out and put back.
    EXPECT_EQ(preview.stops, 1);

    LTTemplate scene(QString {});
    scene.setType(QStringLiteral("Scene Description"));
    EXPECT_EQ(processing->createNLPObject(&scene), nullptr);
    EXPECT_EQ(prompts.dialogs, 0);
    EXPECT_TRUE(processing->calls.isEmpty());
    expectBracketsBalanced();
}

TEST_F(NLPProcessingTest, ProcessingIsNotReentered)
{
    installExtension();
    LTTemplate chair(QString {});
    OVNLPInstance *inner = reinterpret_cast<OVNLPInstance *>(1);
    LTNGObject *innerObject = reinterpret_cast<LTNGObject *>(1);
    processing->fill = [&](OVNLPInstance &) {
        inner = processing->processLanguage(QStringLiteral("a lamp"), &output, nullptr);
        innerObject = processing->createNLPObject(&chair);
    };
    processing->processLanguage(QStringLiteral("a chair"), &output, nullptr);
    EXPECT_EQ(inner, nullptr);
    EXPECT_EQ(innerObject, nullptr);
    EXPECT_EQ(processing->calls.size(), 1);
    expectBracketsBalanced();
}

TEST_F(NLPProcessingTest, ObjectDescriptionsNameTheTemplateAndItsStoredAdjectives)
{
    LTTemplate chair(QString {});
    chair.setUuid(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    EXPECT_EQ(OVNLPProcessing::objectDescription(&chair),
        QStringLiteral("a {11111111-2222-3333-4444-555555555555}. "));
    QSettings().setValue(
        QStringLiteral("AdjectiveSettingsFor_{11111111-2222-3333-4444-555555555555}"),
        QStringLiteral("red"));
    EXPECT_EQ(OVNLPProcessing::objectDescription(&chair),
        QStringLiteral("a {11111111-2222-3333-4444-555555555555} with red. "));

    installExtension();
    processing->createNLPObject(&chair);
    ASSERT_EQ(processing->calls.size(), 1);
    EXPECT_EQ(processing->calls[0].text,
        QStringLiteral("a {11111111-2222-3333-4444-555555555555} with red. "));
    EXPECT_EQ(int(processing->calls[0].flags), 1);
    EXPECT_FALSE(processing->calls[0].hadStatus);
    EXPECT_EQ(host.callCount(QStringLiteral("newScene")), 0);
    EXPECT_TRUE(core->isModified());
    expectBracketsBalanced();
}

TEST_F(NLPProcessingTest, SceneTemplatesAskForYearAndTime)
{
    struct Case
    {
        QString type;
        bool status;
    };
    const Case cases[] = {{QStringLiteral("Scene Description"), true},
        {QStringLiteral("outdoor scene"), false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.type));
        LTTemplate scene(QString {});
        scene.setUuid(QStringLiteral("{aaaaaaaa-2222-3333-4444-555555555555}"));
        scene.setType(c.type);
        processing->calls.clear();
        processing->createNLPObject(&scene);
        ASSERT_EQ(processing->calls.size(), 1);
        const QString year = QString::number(QDate::currentDate().year()) + QStringLiteral("AD");
        EXPECT_EQ(prompts.dialogYear, year);
        EXPECT_EQ(prompts.dialogTime, QStringLiteral("7PM"));
        EXPECT_EQ(processing->calls[0].text,
            QStringLiteral("a {aaaaaaaa-2222-3333-4444-555555555555}. it is ") + year
                + QStringLiteral(". it is 7PM. "));
        EXPECT_EQ(int(processing->calls[0].flags), 2);
        EXPECT_EQ(processing->calls[0].hadStatus, c.status);
        expectBracketsBalanced();
    }
    EXPECT_EQ(host.callCount(QStringLiteral("newScene")), 2);
}

TEST_F(NLPProcessingTest, ACancelledSceneDialogGivesNullAndResumesThePreviews)
{
    prompts.acceptDialog = false;
    LTTemplate scene(QString {});
    scene.setType(QStringLiteral("Scene Description"));
    EXPECT_EQ(processing->createNLPObject(&scene), nullptr);
    EXPECT_EQ(prompts.dialogs, 1);
    EXPECT_EQ(host.callCount(QStringLiteral("newScene")), 1);
    EXPECT_TRUE(processing->calls.isEmpty());
    EXPECT_EQ(preview.stops, 1);
    expectBracketsBalanced();
}

TEST_F(NLPProcessingTest, TheResultIsTheFirstObjectOfTheFirstNoun)
{
    LTTemplate chair(QString {});
    LTNGObject later(nullptr);
    LTNGObject first(nullptr);
    struct Case
    {
        bool firstHasObject;
        LTNGObject *expected;
    };
    const Case cases[] = {{false, nullptr}, {true, &first}};
    for (const Case &c : cases) {
        processing->fill = [&](OVNLPInstance &instance) {
            auto *noun = new OVNLPNoun(&instance);
            if (c.firstHasObject)
                noun->addNounObject(&first);
            instance.addNoun(noun, true);
            auto *second = new OVNLPNoun(&instance);
            second->addNounObject(&later);
            instance.addNoun(second, true);
        };
        EXPECT_EQ(processing->createNLPObject(&chair), c.expected);
    }
    processing->fill = nullptr;
    EXPECT_EQ(processing->createNLPObject(&chair), nullptr);
    expectBracketsBalanced();
}

// What a Raytracing pane is answered for a line: an empty list (the line is logged) on a quiet
// success, else the error lines (with errors) followed by the debug lines, shown in the pane.
TEST_F(NLPProcessingTest, ALineAnswersItsPane)
{
    struct Case
    {
        QStringList errors;
        QStringList debug;
        bool logged;
        QString shown;
    };
    const Case cases[] = {
        {{}, {}, true, QString()},
        {{QStringLiteral("bad word")}, {QStringLiteral("noun found")}, false,
            QStringLiteral("bad word noun found")},
        {{}, {QStringLiteral("noun found")}, false, QStringLiteral("noun found")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.shown));
        OVSceneRender pane(nullptr, nullptr);
        QSignalSpy logged(&pane, &OVSceneRender::appendToTextLog);
        processing->fill = [&c](OVNLPInstance &instance) {
            instance.addErrorText(c.errors);
            instance.addDebugText(c.debug);
        };
        processing->processIncrementalLanguage(&pane, QStringLiteral("a table"));
        EXPECT_EQ(logged.count(), c.logged ? 1 : 0);
        if (!c.logged) {
            EXPECT_EQ(pane.findChild<QTextEdit *>()->toPlainText(), c.shown);
        }
        expectBracketsBalanced();
    }
}

TEST_F(NLPProcessingTest, ALineThatDeletesAnObjectSyncsThePanels)
{
    processing->processIncrementalLanguage(nullptr, QStringLiteral("a table"));
    EXPECT_TRUE(host.settingsPagesFor.isEmpty());
    processing->fill = [](OVNLPInstance &instance) {
        instance.addObjectToDelete(new LTNGObject(nullptr));
    };
    processing->processIncrementalLanguage(nullptr, QStringLiteral("delete the table"));
    EXPECT_EQ(host.settingsPagesFor.size(), 1);
}

// A pane closed while its line is parsed is not answered; a line that comes while another text
// is parsed is refused with one message and not parsed.
TEST_F(NLPProcessingTest, ALineReachesOnlyALivePaneAndNeverReentersAParse)
{
    auto *closing = new OVSceneRender(nullptr, nullptr);
    processing->fill = [&closing](OVNLPInstance &) { delete closing; };
    processing->processIncrementalLanguage(closing, QStringLiteral("a table"));
    expectBracketsBalanced();

    installExtension();
    OVSceneRender pane(nullptr, nullptr);
    processing->fill = [this, &pane](OVNLPInstance &) {
        processing->processIncrementalLanguage(&pane, QStringLiteral("a lamp"));
    };
    processing->calls.clear();
    processing->processLanguage(QStringLiteral("a chair"), &output, nullptr);
    EXPECT_EQ(processing->calls.size(), 1);
    EXPECT_EQ(pane.findChild<QTextEdit *>()->toPlainText(),
        QStringLiteral("Another text is being processed."));
    expectBracketsBalanced();
}

} // namespace

namespace {

// The scene as a project file stores it.
QByteArray sceneText(OVCore &core)
{
    return OVSceneState::take(&core).text();
}

} // namespace

// A text the parser did not finish (cancelled, or stopped before its objects were made) gives the
// scene before it back as it was stored, selected and modified as it was, with its history, and
// the report holds only the parser's lines on why; a finished text is one step of the history.
TEST_F(NLPProcessingTest, AnUnfinishedTextGivesTheSceneBackAFinishedOneIsOneStep)
{
    installExtension();
    struct Case
    {
        const char *name;
        bool cancelled;
        QString why;
    };
    const Case cases[] = {
        {"cancelled", true,
            QStringLiteral("Processing was cancelled: the scene is as it was before.")},
        {"stopped", false, QStringLiteral("The text nests its objects too deep.")},
    };
    CoreTest::makeSmallScene(*core);
    core->updateAfterChangingGraph(nullptr);
    LTNGObject *sphere = nullptr;
    for (LTNGObject *object : core->objectList()) {
        if (object->name() == QStringLiteral("Sphere"))
            sphere = object;
    }
    ASSERT_NE(sphere, nullptr);
    core->setSelectedObject(sphere);
    core->setModified(true);
    const QByteArray before = sceneText(*core);
    const int objects = core->objectList().size();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        processing->fill = [&c](OVNLPInstance &instance) {
            instance.addErrorText(c.why);
            instance.setUnfinished(true);
            instance.setCancelled(c.cancelled);
        };
        output.clear();
        ASSERT_NE(processing->processLanguage(QStringLiteral("a chair"), &output, nullptr), nullptr);
        EXPECT_EQ(output.toPlainText(), c.why);
        EXPECT_EQ(sceneText(*core), before);
        EXPECT_EQ(core->objectList().size(), objects);
        ASSERT_EQ(core->selectedObjects().size(), 1);
        EXPECT_EQ(core->selectedObject()->name(), QStringLiteral("Sphere"));
        EXPECT_TRUE(core->isModified());
        EXPECT_EQ(core->undoStack()->count(), 0);
        expectBracketsBalanced();
    }

    processing->fill = nullptr;
    ASSERT_NE(processing->processLanguage(QStringLiteral("a chair"), &output, nullptr), nullptr);
    EXPECT_TRUE(core->isModified());
    ASSERT_EQ(core->undoStack()->count(), 1);
    EXPECT_EQ(core->undoStack()->text(0), QStringLiteral("Process Language"));
    const QByteArray after = sceneText(*core);
    core->undoStack()->undo();
    EXPECT_EQ(sceneText(*core), before);
    EXPECT_TRUE(core->isModified());
    core->undoStack()->redo();
    EXPECT_EQ(sceneText(*core), after);
    EXPECT_TRUE(core->isModified());
    expectBracketsBalanced();

    // Dropped from the history, the step's scene (the one before the text) goes between the
    // events that follow, not while the history is emptied.
    const QPointer<LTNGObject> held = sphere;
    ASSERT_TRUE(held);
    core->undoStack()->clear();
    EXPECT_TRUE(held);
    EXPECT_TRUE(core->sceneReleasePending());
    for (int turn = 0; core->sceneReleasePending() && turn < 100; ++turn)
        QCoreApplication::processEvents();
    EXPECT_FALSE(held);
}

// The status window says what goes on until the run has ended. Once the parse has returned, while
// the text's scene is renewed (its objects made), the stage line still names the text (never
// "Idle") and no Cancel is offered; a text given back has its window gone before the scene comes
// back. The window goes with the run.
TEST_F(NLPProcessingTest, TheStatusWindowIsNotIdleWhileTheRunEnds)
{
    installExtension();
    struct Case
    {
        const char *name;
        bool unfinished;
    };
    const Case cases[] = {{"finished", false}, {"cancelled", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        processing->fill = [this, &c](OVNLPInstance &instance) {
            // As the parser does: the stage line saved, set and put back; a graph of the text's
            // that the core's renewal makes an object for.
            OVNLPStatus *status = processing->lastStatus;
            ASSERT_NE(status, nullptr);
            status->updateStatusPush();
            status->updateStatusText(0, QStringLiteral("Processing Main Text"));
            status->updateStatusText(1, QStringLiteral("Collecting Nouns"));
            core->tracer()->graph()->addSubGraph(-1);
            status->updateStatusPull();
            if (c.unfinished) {
                instance.setUnfinished(true);
                instance.setCancelled(true);
            }
        };
        QStringList stages;
        int cancelOffered = 0;
        const auto look = [&] {
            OVNLPStatus *status = processing->lastStatus;
            if (!status)
                return;
            stages.append(status->statusText(0));
            auto *cancel = status->findChild<QPushButton *>(QStringLiteral("cancelButton"));
            if (cancel && !cancel->isHidden())
                ++cancelOffered;
        };
        const QMetaObject::Connection added
            = QObject::connect(core.get(), &OVCore::objectAdded, look);
        const QMetaObject::Connection changed
            = QObject::connect(core.get(), &OVCore::modifiedStateChanged, look);
        ASSERT_NE(processing->processLanguage(QStringLiteral("a chair"), &output, nullptr), nullptr);
        QObject::disconnect(added);
        QObject::disconnect(changed);
        if (c.unfinished) {
            EXPECT_TRUE(stages.isEmpty()) << qPrintable(stages.join(QLatin1Char('|')));
        } else {
            ASSERT_FALSE(stages.isEmpty());
            for (const QString &stage : qAsConst(stages))
                EXPECT_EQ(stage, QStringLiteral("Processing Main Text"));
        }
        EXPECT_EQ(cancelOffered, 0);
        EXPECT_TRUE(processing->lastStatus.isNull());
        expectBracketsBalanced();
    }
}

// A finished text goes on top of the history the scene had, whatever made it: steps of the
// user's, an earlier text's step. Every step stays, in order; undo walks back through all of them.
TEST_F(NLPProcessingTest, AFinishedTextKeepsTheWholeHistory)
{
    installExtension();
    // As the window does: a scene turned unmodified (saved or new) loses its history, unless the
    // history is held.
    const QMetaObject::Connection window
        = QObject::connect(core.get(), &OVCore::modifiedStateChanged, [this] {
              if (!core->isModified() && !core->keepsHistory())
                  core->undoStack()->clear();
          });
    CoreTest::makeSmallScene(*core);
    core->updateAfterChangingGraph(nullptr);
    core->undoStack()->push(new QUndoCommand(QStringLiteral("Insert Cube")));
    core->undoStack()->push(new QUndoCommand(QStringLiteral("Insert Sphere")));
    core->setModified(true);
    const QByteArray handMade = sceneText(*core);
    ASSERT_NE(processing->processLanguage(QStringLiteral("a chair"), &output, nullptr), nullptr);
    const QByteArray first = sceneText(*core);
    ASSERT_NE(processing->processLanguage(QStringLiteral("a table"), &output, nullptr), nullptr);
    const QStringList expected {QStringLiteral("Insert Cube"), QStringLiteral("Insert Sphere"),
        QStringLiteral("Process Language"), QStringLiteral("Process Language")};
    QStringList steps;
    for (int i = 0; i < core->undoStack()->count(); ++i)
        steps.append(core->undoStack()->text(i));
    EXPECT_EQ(steps, expected);
    core->undoStack()->undo();
    EXPECT_EQ(sceneText(*core), first);
    core->undoStack()->undo();
    EXPECT_EQ(sceneText(*core), handMade);
    EXPECT_EQ(core->undoStack()->index(), 2);
    QObject::disconnect(window);
    expectBracketsBalanced();
}

// The last text's instance describes the scene the text made: a new scene set up afterwards (File
// > New, an undo step taking the scene away) ends it, while the new scene a run sets up for
// itself, before its instance, does not end the instance it returns.
TEST_F(NLPProcessingTest, ANewSceneEndsTheLastTextsInstance)
{
    installExtension();
    OVNLPInstance *instance
        = processing->processLanguage(QStringLiteral("a chair"), &output, nullptr);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(processing->currentInstance(), instance);
    EXPECT_FALSE(instance->isUnfinished());
    core->setUpNewScene();
    EXPECT_EQ(processing->currentInstance(), nullptr);
    expectBracketsBalanced();
}
