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

#include <QPlainTextEdit>
#include <QRectF>

#include <algorithm>
#include <functional>
#include <string>

namespace {

const QString EarlierText = QStringLiteral(
    "a table next to a chair. a lamp on the table. a sofa behind the table.");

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

class WordstageJourney : public JourneyTest
{
protected:
    // The scene as a project file stores it.
    QByteArray sceneText() const { return OVSceneState::take(window->core).text(); }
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
    // The footprint (x and y extents) of object.
    static QRectF footprint(LTNGObject *object)
    {
        centreOf(object);
        const VAZevir::BoundingBox box = object->boundingBox();
        return QRectF(QPointF(box[0][0], box[0][1]), QPointF(box[1][0], box[1][1]));
    }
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

// The text over an earlier text's scene is one step of the history: undo gives the earlier scene
// back as it was stored, redo the new one.
TEST_F(WordstageJourney, UndoAfterAFinishedTextBringsBackTheEarlierScene)
{
    processText(EarlierText);
    settle();
    const QByteArray earlier = sceneText();
    const int earlierObjects = userObjects().size();
    processText(QStringLiteral("a box on a chair."));
    settle();
    const QByteArray later = sceneText();
    ASSERT_NE(later, earlier);
    EXPECT_EQ(historyCount(), 1);
    EXPECT_FALSE(window->core->isModified());

    trigger(window->undoAction);
    settle();
    EXPECT_EQ(historyIndex(), 0);
    EXPECT_TRUE(sceneText() == earlier) << firstDifference(earlier, sceneText());
    EXPECT_EQ(userObjects().size(), earlierObjects);
    checkWindow();

    trigger(window->redoAction);
    settle();
    EXPECT_EQ(historyIndex(), 1);
    EXPECT_TRUE(sceneText() == later) << firstDifference(later, sceneText());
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
            EXPECT_TRUE(shared.width() < 1e-4 || shared.height() < 1e-4)
                << qPrintable(objects.at(i)->name()) << " and "
                << qPrintable(objects.at(j)->name());
        }
    }
}
