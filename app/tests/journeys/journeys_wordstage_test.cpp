// Text runs through the Wordstage tab over the scene the user has: a long text cancelled in its
// status window at several points gives back the scene it would have replaced (an earlier text's,
// one with an object put in by hand, an opened project) as the project file would store it, with
// its history, its selection and its modified state, and the report says only that it was
// cancelled; a finished text is one step of the history, whose undo brings the earlier scene back
// and whose redo the new one; nouns that nothing places stand apart.

#include "journeytest.h"

#include "ui_ovwordstageedit.h"

#include "nlpcancelsupport.h"
#include "ovscenestate.h"
#include "ovwordstageedit.h"

#include "ltf_template.h"
#include "ltf_templatecontainer.h"
#include "ltsv_framequeue.h"
#include "ltsv_sceneview.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QRectF>
#include <QRegularExpression>
#include <QUndoStack>

#include <algorithm>
#include <functional>
#include <string>

namespace {

const QString EarlierText
    = QStringLiteral("a table next to a chair. a lamp on the table. a sofa behind the table.");

const QString CancelledReport
    = QStringLiteral("Processing was cancelled: the scene is as it was before.");

// Twelve sentences of four nouns and two relations.
QString longText()
{
    QStringList sentences;
    for (int i = 0; i < 12; ++i)
        sentences.append(QStringLiteral("a chair next to a table. a lamp on a box."));
    return sentences.join(QLatin1Char(' '));
}

// When a case clicks Cancel.
struct CancelPoint
{
    const char *name;
    NlpCancel::Moment now;
};

const CancelPoint CancelPoints[] = {
    {"while the adjectives are searched", NlpCancel::whileAdjectivesAreSearched},
    {"while the objects are made", NlpCancel::whileObjectsAreMade},
    {"while they are placed", NlpCancel::whilePlaced},
};

// Where two project texts part: the first line that differs in each, with its number.
std::string firstDifference(const QByteArray &a, const QByteArray &b)
{
    const QList<QByteArray> left = a.split('\n');
    const QList<QByteArray> right = b.split('\n');
    std::string out;
    for (int i = 0; i < std::max(left.size(), right.size()); ++i) {
        const QByteArray l = left.value(i);
        const QByteArray r = right.value(i);
        if (l != r)
            out += "line " + std::to_string(i + 1) + ":\n  " + l.toStdString() + "\n  "
                + r.toStdString() + "\n";
    }
    return out.empty() ? "the same" : out;
}

// The project text without the layout the node graph view gives the nodes it has shown (their
// places, colours and folded parts): the view lays out what it shows as steps of other commands
// bring objects back, which is no change of the scene.
QByteArray withoutViewLayout(const QByteArray &text)
{
    static const QRegularExpression layout(QStringLiteral(
        " (posX|posY|terminalsAreExpanded|previewIsExpanded|hasCustomNodeColor|customNodeColor)"
        "=\"[^\"]*\""));
    return QString::fromUtf8(text).remove(layout).toUtf8();
}

class WordstageJourney : public JourneyTest
{
protected:
    // The scene as a project file stores it.
    QByteArray sceneText() const { return OVSceneState::take(window->core).text(); }
    // The same without the node graph view's layout.
    QByteArray sceneOnly() const { return withoutViewLayout(sceneText()); }
    QString report() const
    {
        return window->ui.wordstageEditor->form()->languageOutput->toPlainText();
    }
    QStringList selectedNames() const
    {
        QStringList names;
        for (LTNGObject *object : window->core->selectedObjects())
            names.append(object->name());
        return names;
    }
    // Processes text and clicks Cancel in its status window once point says so; true when it
    // clicked.
    bool processCancelledAt(const QString &text, const CancelPoint &point)
    {
        return NlpCancel::runClickingCancel([&] { processText(text); }, point.now);
    }
    // A fresh scene: File > New, its changes discarded.
    void newScene()
    {
        if (window->core->isModified())
            prompts->pressButton(QMessageBox::Discard);
        trigger(window->ui.actionNew);
    }
    QString templateUuid(const QString &name) const
    {
        for (LTTemplate *templ : window->core->templateContainer()->objectTemplates()) {
            if (templ->name() == name)
                return templ->uuid();
        }
        return QString();
    }
    // A chair put in by hand (the scene is modified), and the new scene's question of the next
    // text answered with Save into project.
    void addAChairToSaveAtTheQuestion(const QString &project)
    {
        const QString chair = templateUuid(QStringLiteral("chair"));
        ASSERT_FALSE(chair.isEmpty());
        ASSERT_NE(window->core->addTemplateObjectAt(chair, VAZevir::Point(2.0f, 1.0f, 0.0f), true),
            nullptr);
        settle();
        ASSERT_TRUE(window->core->isModified());
        prompts->pressButton(QMessageBox::Save);
        prompts->chooseFile(project);
    }
    // The footprint (x and y extents) of object.
    static QRectF footprint(LTNGObject *object)
    {
        centreOf(object);
        const VAZevir::BoundingBox box = object->boundingBox();
        return QRectF(QPointF(box[0][0], box[0][1]), QPointF(box[1][0], box[1][1]));
    }
};

// The same over the program's default workspace: the Modelling tab's four views, shown.
class WordstageViewsJourney : public WordstageJourney
{
protected:
    void SetUp() override { setUpShowingTheViews(); }
};

} // namespace

// Each scene is cancelled over at every point: the scene the project file would store, the length
// of the history, the selection and the modified state are those before the text.
TEST_F(WordstageJourney, CancelGivesBackTheSceneTheTextWouldHaveReplaced)
{
    const QString project = files.filePath(QStringLiteral("earlier.ovg"));
    struct Scene
    {
        const char *name;
        std::function<void()> make;
    };
    const Scene scenes[] = {
        {"an earlier text's", [&] { processText(EarlierText); }},
        {"one with an object put in by hand",
            [&] {
                const QString chair = templateUuid(QStringLiteral("chair"));
                ASSERT_FALSE(chair.isEmpty());
                ASSERT_NE(window->core->addTemplateObjectAt(
                              chair, VAZevir::Point(2.0f, 1.0f, 0.0f), true),
                    nullptr);
                ASSERT_TRUE(window->core->isModified());
                ASSERT_EQ(historyCount(), 1);
            }},
        {"an opened project",
            [&] {
                processText(EarlierText);
                prompts->chooseFile(project);
                trigger(window->ui.actionSaveAs);
                trigger(window->ui.actionNew);
                prompts->chooseFile(project);
                trigger(window->ui.actionOpen);
                ASSERT_TRUE(title().contains(QStringLiteral("earlier")));
            }},
    };
    for (const Scene &scene : scenes) {
        SCOPED_TRACE(scene.name);
        newScene();
        scene.make();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        const QByteArray before = sceneText();
        const int history = historyCount();
        const bool modified = window->core->isModified();
        const QStringList selected = selectedNames();
        const QString titleBefore = title();
        ASSERT_FALSE(userObjects().isEmpty());
        for (const CancelPoint &point : CancelPoints) {
            SCOPED_TRACE(point.name);
            // A modified scene asks whether to save it first.
            if (window->core->isModified())
                prompts->pressButton(QMessageBox::Discard);
            ASSERT_TRUE(processCancelledAt(longText(), point));
            settle();
            const QByteArray after = sceneText();
            EXPECT_TRUE(after == before) << firstDifference(before, after);
            EXPECT_EQ(historyCount(), history);
            EXPECT_EQ(window->core->isModified(), modified);
            EXPECT_EQ(selectedNames(), selected);
            EXPECT_EQ(title(), titleBefore);
            EXPECT_EQ(report(), CancelledReport);
            checkWindow();
        }
    }
}

// The text over an earlier text's scene is one step on top of the history: undo gives the
// earlier scene back as it was stored, redo the new one. The text's scene is unsaved work.
TEST_F(WordstageJourney, UndoAfterAFinishedTextBringsBackTheEarlierScene)
{
    processText(EarlierText);
    settle();
    const QByteArray earlier = sceneText();
    const int earlierObjects = userObjects().size();
    ASSERT_TRUE(window->core->isModified());
    prompts->pressButton(QMessageBox::Discard);
    processText(QStringLiteral("a box on a chair."));
    settle();
    EXPECT_EQ(prompts->pendingAnswers(), 0);
    const QByteArray later = sceneText();
    ASSERT_NE(later, earlier);
    EXPECT_EQ(historyCount(), 2);
    EXPECT_TRUE(window->core->isModified());

    trigger(window->undoAction);
    settle();
    EXPECT_EQ(historyIndex(), 1);
    EXPECT_TRUE(sceneText() == earlier) << firstDifference(earlier, sceneText());
    EXPECT_EQ(userObjects().size(), earlierObjects);
    checkWindow();

    trigger(window->redoAction);
    settle();
    EXPECT_EQ(historyIndex(), 2);
    EXPECT_TRUE(sceneText() == later) << firstDifference(later, sceneText());
    checkWindow();
}

// The views' drawing of a scene that comes back is reported in the status bar when the step
// says it follows (the Redo of a large text's step does, its scene having taken a while to come
// back): shown before the first frame and while the frames draw, gone once the views have drawn.
// A small text's Redo draws its views without the report.
TEST_F(WordstageViewsJourney, TheViewsDrawingOfALargeSceneIsReportedUntilTheyHaveDrawn)
{
    processText(EarlierText);
    window->ui.tabWidget->setCurrentWidget(window->ui.modelEditor);
    settle();
    ASSERT_FALSE(window->findChildren<LTSceneView *>().isEmpty());
    QWidget *report = window->findChild<QWidget *>(QStringLiteral("sceneDrawingProgress"));
    ASSERT_NE(report, nullptr);
    QList<bool> shownAtFrames;
    const QMetaObject::Connection watching = QObject::connect(LTSceneViewFrameQueue::instance(),
        &LTSceneViewFrameQueue::progressed, [&](int, int waiting, int) {
            if (waiting > 0)
                shownAtFrames.append(report->isVisible());
        });
    const auto drawAll = [this] {
        settle();
        for (int turn = 0; turn < 50 && LTSceneView::framesQueued(); ++turn)
            settle();
        EXPECT_FALSE(LTSceneView::framesQueued());
    };

    trigger(window->undoAction);
    drawAll();
    shownAtFrames.clear();
    trigger(window->redoAction);
    drawAll();
    ASSERT_FALSE(shownAtFrames.isEmpty()) << "the Redo draws the views";
    EXPECT_FALSE(shownAtFrames.contains(true)) << "a small scene is drawn without the report";

    trigger(window->undoAction);
    drawAll();
    shownAtFrames.clear();
    window->sceneDrawingFollows();
    EXPECT_TRUE(report->isVisible()) << "shown before the first frame";
    trigger(window->redoAction);
    drawAll();
    ASSERT_FALSE(shownAtFrames.isEmpty());
    EXPECT_FALSE(shownAtFrames.contains(false)) << "shown while the frames draw";
    EXPECT_FALSE(report->isVisible()) << "gone once the views have drawn";
    QObject::disconnect(watching);
}

// A text over a saved scene, undone: the saved scene comes back unmodified, and the text's step
// stays to be redone while the user clicks around in it (each selection renews the window's
// actions, which empties the history of a scene saved or new). Saving again starts the history
// anew.
TEST_F(WordstageJourney, UndoBackToASavedSceneKeepsTheTextToRedo)
{
    const QString chair = templateUuid(QStringLiteral("chair"));
    ASSERT_FALSE(chair.isEmpty());
    LTNGObject *object
        = window->core->addTemplateObjectAt(chair, VAZevir::Point(2.0f, 1.0f, 0.0f), true);
    ASSERT_NE(object, nullptr);
    settle();
    const QString project = files.filePath(QStringLiteral("saved.ovg"));
    prompts->chooseFile(project);
    trigger(window->ui.actionSaveAs);
    settle();
    ASSERT_FALSE(window->core->isModified());
    ASSERT_EQ(historyCount(), 0);
    const QByteArray saved = sceneOnly();

    processText(EarlierText);
    settle();
    EXPECT_EQ(prompts->pendingAnswers(), 0);
    const QByteArray processed = sceneOnly();
    ASSERT_EQ(historyCount(), 1);
    trigger(window->undoAction);
    settle();
    EXPECT_FALSE(window->core->isModified());
    EXPECT_TRUE(sceneOnly() == saved) << firstDifference(saved, sceneOnly());
    ASSERT_EQ(userObjects().size(), 1);

    clickOn(userObjects().first());
    settle();
    EXPECT_EQ(window->core->selectedObject(), userObjects().first());
    clickAt(-30.0f, -30.0f);
    settle();
    EXPECT_EQ(window->core->selectedObject(), nullptr);
    ASSERT_EQ(historyCount(), 1);
    EXPECT_TRUE(window->redoAction->isEnabled());
    trigger(window->redoAction);
    settle();
    EXPECT_TRUE(window->core->isModified());
    EXPECT_TRUE(sceneOnly() == processed) << firstDifference(processed, sceneOnly());
    checkWindow();

    trigger(window->undoAction);
    settle();
    prompts->chooseFile(project);
    trigger(window->ui.actionSaveAs);
    settle();
    EXPECT_FALSE(window->core->isModified());
    EXPECT_EQ(historyCount(), 0);
    checkWindow();
}

// Objects put in by hand, then two texts: every step stays in the history in order, and undo
// walks back to the empty start and redo to the end, each step bringing back exactly the scene
// the project file stored there (the node graph view's layout aside).
TEST_F(WordstageJourney, TextsGoOnTopOfTheWholeHistory)
{
    QList<QByteArray> scenes {sceneOnly()};
    QStringList steps;
    for (const char *name : {"chair", "table"}) {
        const QString uuid = templateUuid(QLatin1String(name));
        ASSERT_FALSE(uuid.isEmpty()) << name;
        const float x = 3.0f * float(scenes.size());
        ASSERT_NE(
            window->core->addTemplateObjectAt(uuid, VAZevir::Point(x, 1.0f, 0.0f), true), nullptr);
        settle();
        scenes.append(sceneOnly());
        steps.append(window->core->undoStack()->text(historyCount() - 1));
    }
    for (const QString &text : {EarlierText, QStringLiteral("a box on a chair. a lamp.")}) {
        // The scene before is unsaved work: the new scene asks first.
        prompts->pressButton(QMessageBox::Discard);
        processText(text);
        settle();
        EXPECT_EQ(prompts->pendingAnswers(), 0);
        EXPECT_TRUE(window->core->isModified());
        scenes.append(sceneOnly());
        steps.append(QStringLiteral("Process Language"));
    }
    ASSERT_EQ(historyCount(), 4);
    for (int i = 0; i < historyCount(); ++i)
        EXPECT_EQ(window->core->undoStack()->text(i), steps.at(i)) << i;
    EXPECT_TRUE(steps.at(0).startsWith(QStringLiteral("Insert")));

    for (int index = 3; index >= 0; --index) {
        SCOPED_TRACE("undo to " + std::to_string(index));
        trigger(window->undoAction);
        settle();
        EXPECT_EQ(historyIndex(), index);
        EXPECT_TRUE(sceneOnly() == scenes.at(index))
            << firstDifference(scenes.at(index), sceneOnly());
        checkWindow();
    }
    EXPECT_TRUE(userObjects().isEmpty());
    for (int index = 1; index <= 4; ++index) {
        SCOPED_TRACE("redo to " + std::to_string(index));
        trigger(window->redoAction);
        settle();
        EXPECT_EQ(historyIndex(), index);
        EXPECT_TRUE(sceneOnly() == scenes.at(index))
            << firstDifference(scenes.at(index), sceneOnly());
        checkWindow();
    }
    EXPECT_EQ(historyCount(), 4);
}

// A scene made by a text counts as unsaved work: File > New asks whether to save it; Cancel keeps
// it as it was, Discard empties it.
TEST_F(WordstageJourney, NewOverATextsSceneAsksWhetherToSave)
{
    processText(EarlierText);
    settle();
    ASSERT_FALSE(userObjects().isEmpty());
    EXPECT_TRUE(window->core->isModified());
    EXPECT_TRUE(title().contains(QLatin1Char('*'))) << qPrintable(title());
    const QByteArray scene = sceneOnly();
    const int asked = prompts->prompts().size();

    prompts->pressButton(QMessageBox::Cancel);
    trigger(window->ui.actionNew);
    settle();
    ASSERT_EQ(prompts->prompts().size(), asked + 1);
    EXPECT_TRUE(prompts->prompts().last().text.contains(QStringLiteral("has been modified")));
    EXPECT_TRUE(sceneOnly() == scene) << firstDifference(scene, sceneOnly());
    EXPECT_TRUE(window->core->isModified());

    prompts->pressButton(QMessageBox::Discard);
    trigger(window->ui.actionNew);
    settle();
    EXPECT_EQ(prompts->prompts().size(), asked + 2);
    EXPECT_TRUE(userObjects().isEmpty());
    EXPECT_FALSE(window->core->isModified());
    checkWindow();
}

// Saved at the new scene's question and then cancelled, the scene comes back under its file's
// name, saved and unmodified, with its history.
TEST_F(WordstageJourney, ASceneSavedAtTheQuestionKeepsItsFileAfterCancel)
{
    const QString project = files.filePath(QStringLiteral("kept.ovg"));
    addAChairToSaveAtTheQuestion(project);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(processCancelledAt(longText(), CancelPoints[1]));
    settle();
    EXPECT_EQ(prompts->pendingAnswers(), 0);
    EXPECT_TRUE(QFileInfo::exists(project));
    EXPECT_TRUE(title().contains(QStringLiteral("kept"))) << qPrintable(title());
    EXPECT_FALSE(window->core->isModified());
    EXPECT_TRUE(window->core->hasBeenSaved());
    EXPECT_EQ(historyCount(), 1);
    EXPECT_EQ(userObjects().size(), 1);
    EXPECT_EQ(report(), CancelledReport);
    checkWindow();
}

// Cancel pressed as the status window first shows, right after the scene was saved at the
// question, stops the run before its parse has begun: the scene comes back under its file's name
// with its object, and the report says only that the run was cancelled.
TEST_F(WordstageJourney, CancelAsTheStatusWindowFirstShowsStopsTheRun)
{
    const QString project = files.filePath(QStringLiteral("first.ovg"));
    addAChairToSaveAtTheQuestion(project);
    if (HasFatalFailure())
        return;
    const CancelPoint firstShown {
        "as the window first shows", [](const OVNLPStatus &) { return true; }};
    ASSERT_TRUE(processCancelledAt(longText(), firstShown));
    settle();
    EXPECT_EQ(prompts->pendingAnswers(), 0);
    EXPECT_TRUE(QFileInfo::exists(project));
    EXPECT_EQ(report(), CancelledReport);
    EXPECT_EQ(userObjects().size(), 1);
    EXPECT_FALSE(window->core->isModified());
    EXPECT_EQ(historyCount(), 1);
    checkWindow();
}

// Twelve nouns without a relation between them: twelve objects whose footprints do not overlap.
TEST_F(WordstageJourney, NounsThatNothingPlacesStandApart)
{
    processText(QStringLiteral("a table, a chair, a lamp, a sofa, a bed, a tree, a house, a car, "
                               "a dog, a cat, a ball and a vase."));
    settle();
    const QList<LTNGObject *> objects = userObjects();
    ASSERT_EQ(objects.size(), 12);
    QList<QRectF> footprints;
    for (LTNGObject *object : objects)
        footprints.append(footprint(object));
    for (int i = 0; i < footprints.size(); ++i) {
        for (int j = i + 1; j < footprints.size(); ++j) {
            // Touching edges are allowed; a shared area is not.
            const QRectF shared = footprints.at(i).intersected(footprints.at(j));
            EXPECT_TRUE(shared.width() < 1e-4 || shared.height() < 1e-4) << qPrintable(
                objects.at(i)->name()) << " and " << qPrintable(objects.at(j)->name());
        }
    }
}
