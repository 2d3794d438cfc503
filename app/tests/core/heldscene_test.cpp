// Whole scenes taken out of a core and put back, as the text-to-scene editors keep the user's
// scene during a run and as their undo step swaps two scenes: what comes back is the scene that
// went (its project text, objects, selection, name and flags), nothing of it stays in the core
// meanwhile, the uids it used stay taken, and a held scene that is never put back is deleted whole.

#include "coretestsupport.h"

#include "ovcmdprocesstext.h"
#include "ovcore.h"
#include "ovheldscene.h"
#include "ovscenestate.h"

#include "ltf_ngobject.h"
#include "ltsv_sceneview.h"

#include "indexdrawing.h"
#include "itracer.h"
#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"
#include "lton_nodegraphdrawer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QGLFormat>
#include <QGLWidget>
#include <QOpenGLContext>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using CoreTest::addSphereGraph;
using CoreTest::makeSmallScene;
using CoreTest::SceneObjectGraph;

class HeldSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core = std::make_unique<OVCore>(&host);
        makeSmallScene(*core);
        addSphereGraph(*core, QStringLiteral("Ball"), 3.0f, 0.0f, 0.0f, 0.5f);
        core->updateAfterChangingGraph(nullptr);
    }

    LTOVNodes::OVNodeGraph *root() const { return core->tracer()->graph(); }
    QByteArray sceneText() const { return OVSceneState::take(core.get()).text(); }
    LTNGObject *objectNamed(const QString &name) const
    {
        for (LTNGObject *object : core->objectList()) {
            if (object->name() == name)
                return object;
        }
        return nullptr;
    }
    // The largest uid of the root graph's tree.
    int largestUid() const
    {
        int largest = 0;
        QList<LTNodes::Node *> open = root()->nodeList();
        while (!open.isEmpty()) {
            LTNodes::Node *node = open.takeLast();
            largest = std::max(largest, node->graphUid());
            if (LTNodes::NodeGraph *graph = node->toNodeGraph())
                open.append(graph->nodeList());
        }
        return largest;
    }

    CoreTest::FakeCoreHost host;
    std::unique_ptr<OVCore> core;
};

} // namespace

// Taken out, the scene leaves an empty root and no objects; put back, it is the scene that went,
// with its selection, name and flags, and a node added afterwards gets a uid none of it has.
TEST_F(HeldSceneTest, ASceneTakenOutComesBackAsItWas)
{
    LTNGObject *ball = objectNamed(QStringLiteral("Ball"));
    ASSERT_NE(ball, nullptr);
    core->setSelectedObject(ball);
    core->setName(QStringLiteral("/tmp/room.v2.ovg"));
    core->setHasBeenSaved(true);
    core->setModified(true);
    const QString name = core->name();
    const QString fileName = core->fileName();
    const QByteArray before = sceneText();
    const int objects = core->objectList().size();
    const int largest = largestUid();

    std::unique_ptr<OVHeldScene> held = OVHeldScene::takeOut(core.get());
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->objectCount(), objects);
    // A new scene's camera is all the root holds, and no object is listed yet.
    EXPECT_EQ(root()->numNodes(), 1);
    EXPECT_TRUE(core->objectList().isEmpty());
    EXPECT_TRUE(core->selectedObjects().isEmpty());

    // What the core shows meanwhile is another scene, set to other values.
    addSphereGraph(*core, QStringLiteral("Other"));
    core->updateAfterChangingGraph(nullptr);
    core->setName(QStringLiteral("Untitled"));
    core->setHasBeenSaved(false);
    core->setModified(false);

    ASSERT_TRUE(held->putBack(core.get()));
    EXPECT_TRUE(held->isEmpty());
    EXPECT_EQ(sceneText(), before);
    EXPECT_EQ(core->objectList().size(), objects);
    EXPECT_EQ(objectNamed(QStringLiteral("Other")), nullptr);
    EXPECT_EQ(objectNamed(QStringLiteral("Ball")), ball);
    ASSERT_EQ(core->selectedObjects().size(), 1);
    EXPECT_EQ(core->selectedObject(), ball);
    EXPECT_EQ(core->name(), name);
    EXPECT_EQ(core->fileName(), fileName);
    EXPECT_TRUE(core->hasBeenSaved());
    EXPECT_TRUE(core->isModified());
    EXPECT_FALSE(held->putBack(core.get()));

    const SceneObjectGraph added = addSphereGraph(*core, QStringLiteral("Added"));
    ASSERT_NE(added.graph, nullptr);
    EXPECT_GT(added.graph->graphUid(), largest);
}

// Two scenes swapped back and forth, as undo and redo of a text's step do: each comes back as it
// was every time.
// A core never named keeps "Untitled" through the swaps, as a named one keeps its name.
TEST_F(HeldSceneTest, TwoScenesSwapBackAndForth)
{
    ASSERT_EQ(core->name(), QStringLiteral("Untitled"));
    EXPECT_EQ(core->fileName(), QStringLiteral("Untitled.ovg"));
    const QByteArray first = sceneText();
    std::unique_ptr<OVHeldScene> held = OVHeldScene::takeOut(core.get());
    ASSERT_NE(held, nullptr);
    makeSmallScene(*core);
    for (int i = 0; i < 5; ++i)
        addSphereGraph(*core, QStringLiteral("Row %1").arg(i), float(i), 2.0f, 0.0f, 0.25f);
    core->updateAfterChangingGraph(nullptr);
    const QByteArray second = sceneText();
    ASSERT_NE(first, second);

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::unique_ptr<OVHeldScene> shown = OVHeldScene::takeOut(core.get());
        ASSERT_TRUE(held->putBack(core.get()));
        EXPECT_EQ(sceneText(), round % 2 == 0 ? first : second);
        EXPECT_EQ(core->name(), QStringLiteral("Untitled"));
        held = std::move(shown);
    }
}

// The text's undo step tells the window that the views' drawing follows before a scene of many
// objects comes back (which takes a second or more with the window's panels and views), so that
// its report shows meanwhile; a smaller scene that comes back quickly is drawn without it.
TEST_F(HeldSceneTest, ALargeSceneSaysItsDrawingFollowsBeforeItComesBack)
{
    for (const int added : {0, OVCmdProcessText::SlowArrivalObjects}) {
        SCOPED_TRACE(added);
        for (int i = 0; i < added; ++i)
            addSphereGraph(*core, QStringLiteral("Ball %1").arg(i), float(i), 0.0f, 0.0f, 0.1f);
        core->updateAfterChangingGraph(nullptr);
        const int objects = core->objectList().size();
        ASSERT_EQ(objects >= OVCmdProcessText::SlowArrivalObjects, added > 0);

        // The command of a text run over this scene: it holds the scene, the core shows another.
        OVCmdProcessText step(core.get(), OVHeldScene::takeOut(core.get()));
        addSphereGraph(*core, QStringLiteral("Made by the text"));
        core->updateAfterChangingGraph(nullptr);
        step.redo();
        host.calls.clear();
        step.undo();
        ASSERT_EQ(core->objectList().size(), objects);

        const int told = host.calls.indexOf(QStringLiteral("sceneDrawingFollows"));
        const int emptied = host.calls.indexOf(QStringLiteral("newScene"));
        ASSERT_GE(emptied, 0) << "the scene shown went";
        if (added > 0)
            EXPECT_TRUE(told >= 0 && told < emptied) << "told before it came back";
        else
            EXPECT_TRUE(told == -1 || told > emptied) << "not told before a few objects came back";
        step.redo();
    }
}

// A held scene that is never put back goes whole with its holder: every object it held is
// deleted, and the core's scene is not touched.
TEST_F(HeldSceneTest, AHeldSceneThatIsNotPutBackIsDeleted)
{
    QSet<QObject *> alive;
    for (LTNGObject *object : core->objectList()) {
        alive.insert(object);
        QObject::connect(
            object, &QObject::destroyed, [&alive](QObject *gone) { alive.remove(gone); });
    }
    ASSERT_FALSE(alive.isEmpty());
    std::unique_ptr<OVHeldScene> held = OVHeldScene::takeOut(core.get());
    ASSERT_NE(held, nullptr);
    makeSmallScene(*core);
    core->updateAfterChangingGraph(nullptr);
    const QByteArray shown = sceneText();
    held.reset();
    EXPECT_TRUE(alive.isEmpty());
    EXPECT_EQ(sceneText(), shown);
}

// A held scene deleted in slices, as a cancelled text's scene goes between the interface's events:
// each slice deletes at most the objects asked, the last one says nothing is left, and every
// object it held is gone.
TEST_F(HeldSceneTest, AHeldSceneGoesInSlices)
{
    for (int i = 0; i < 3; ++i)
        addSphereGraph(*core, QStringLiteral("Extra %1").arg(i), float(i), 4.0f, 0.0f, 0.25f);
    core->updateAfterChangingGraph(nullptr);
    QSet<QObject *> alive;
    for (LTNGObject *object : core->objectList()) {
        alive.insert(object);
        QObject::connect(
            object, &QObject::destroyed, [&alive](QObject *gone) { alive.remove(gone); });
    }
    const int objects = alive.size();
    ASSERT_GE(objects, 4);
    std::unique_ptr<OVHeldScene> held = OVHeldScene::takeOut(core.get());
    ASSERT_NE(held, nullptr);
    int slices = 0;
    while (!held->deleteSome(2)) {
        ++slices;
        EXPECT_EQ(alive.size(), objects - 2 * slices);
        ASSERT_LT(slices, objects);
    }
    EXPECT_TRUE(alive.isEmpty());
    EXPECT_TRUE(held->deleteSome(2));
    EXPECT_FALSE(held->putBack(core.get()));
}

// A slice with a spent budget stops after its first object, however many it may take: objects of
// large meshes take milliseconds each, and a count alone let one slice keep the interface waiting
// for half a second.
TEST_F(HeldSceneTest, ASliceStopsOnceItsTimeIsSpent)
{
    for (int i = 0; i < 3; ++i)
        addSphereGraph(*core, QStringLiteral("Extra %1").arg(i), float(i), 4.0f, 0.0f, 0.25f);
    core->updateAfterChangingGraph(nullptr);
    const int objects = core->objectList().size();
    ASSERT_GE(objects, 4);
    std::unique_ptr<OVHeldScene> held = OVHeldScene::takeOut(core.get());
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(held->objectCount(), objects);
    for (int left = objects - 1; left > 0; --left) {
        EXPECT_FALSE(held->deleteSome(objects, 0));
        EXPECT_EQ(held->objectCount(), left);
    }
    EXPECT_TRUE(held->deleteSome(objects, 0));
    EXPECT_EQ(held->objectCount(), 0);
}

namespace {

// Watches objects until they are destroyed.
struct Alive
{
    void watch(const QList<LTNGObject *> &objects)
    {
        for (LTNGObject *object : objects) {
            objects_.insert(object);
            QObject::connect(object, &QObject::destroyed, [this](QObject *gone) {
                objects_.remove(gone);
                if (whenOneGoes)
                    whenOneGoes(gone);
            });
        }
    }
    int count() const { return objects_.size(); }
    // How many of objects are alive.
    int countOf(const QList<LTNGObject *> &objects) const
    {
        return int(std::count_if(objects.cbegin(), objects.cend(),
            [this](LTNGObject *object) { return objects_.contains(object); }));
    }

    QSet<QObject *> objects_;
    std::function<void(QObject *)> whenOneGoes;
};

} // namespace

// Released scenes go between events, in slices and in the order they came: none goes at once, a
// second one waits while the first goes, and other events are handled between the slices. The
// freed memory goes back in an event of its own after the last slice, and the release is pending
// until then.
TEST_F(HeldSceneTest, ReleasedScenesGoBetweenEventsInTurn)
{
    const int extra = OVSceneRelease::SliceObjects + 20;
    for (int i = 0; i < extra; ++i)
        addSphereGraph(*core, QStringLiteral("Extra %1").arg(i), float(i), 4.0f, 0.0f, 0.25f);
    core->updateAfterChangingGraph(nullptr);
    Alive alive;
    const QList<LTNGObject *> first = core->objectList();
    alive.watch(first);
    std::unique_ptr<OVHeldScene> large = OVHeldScene::takeOut(core.get());
    ASSERT_NE(large, nullptr);
    ASSERT_GT(large->objectCount(), OVSceneRelease::SliceObjects);

    addSphereGraph(*core, QStringLiteral("Later"), 0.0f, 0.0f, 0.0f, 0.5f);
    core->updateAfterChangingGraph(nullptr);
    const QList<LTNGObject *> second = core->objectList();
    alive.watch(second);
    std::unique_ptr<OVHeldScene> small = OVHeldScene::takeOut(core.get());
    ASSERT_NE(small, nullptr);
    // The first scene's objects still alive when the second's first object goes.
    int firstLeft = -1;
    const QSet<QObject *> secondObjects(second.cbegin(), second.cend());
    alive.whenOneGoes = [&](QObject *gone) {
        if (firstLeft < 0 && secondObjects.contains(gone))
            firstLeft = alive.countOf(first);
    };

    OVSceneRelease release;
    EXPECT_FALSE(release.pending());
    release.release(std::move(large));
    release.release(std::move(small));
    release.release(nullptr);
    EXPECT_TRUE(release.pending());
    EXPECT_EQ(alive.count(), first.size() + second.size());

    // Another event source, as the interface's own: what it sees of the first scene.
    QList<int> seen;
    bool pendingWithNothingLeft = false;
    QTimer other;
    other.setInterval(0);
    QObject::connect(&other, &QTimer::timeout, [&]() {
        seen.append(alive.countOf(first));
        if (alive.count() == 0 && release.pending())
            pendingWithNothingLeft = true;
    });
    other.start();
    for (int turn = 0; release.pending() && turn < 1000; ++turn)
        QCoreApplication::processEvents();
    other.stop();
    EXPECT_FALSE(release.pending());
    EXPECT_EQ(alive.count(), 0);
    EXPECT_TRUE(pendingWithNothingLeft) << "the memory went back in the last slice's event";
    EXPECT_EQ(firstLeft, 0) << "the second scene went before the first";
    EXPECT_TRUE(std::any_of(seen.cbegin(), seen.cend(), [&](int left) {
        return left > 0 && left < first.size();
    })) << "the large scene went in one piece";
}

namespace {

// A scene view drawn here by its own frame function, as the views of the window draw: a frame of
// large, or of few, indices besides the grid, as a scene's objects would draw.
class FrameView : public LTSceneView
{
public:
    explicit FrameView(QGLWidget *share)
        : LTSceneView(nullptr, QGLFormat::defaultFormat(), share, nullptr)
    { }
    void drawFrame(unsigned indices)
    {
        m_frameIndices = indices;
        makeCurrent();
        initializeGL();
        resizeGL(64, 64);
        paintGL();
        doneCurrent();
    }

protected:
    // The frame's buffers go with it, in the view's context.
    void prePaintGL() override { IndexDrawing().draw(m_frameIndices); }

private:
    unsigned m_frameIndices = 0;
};

} // namespace

// Once the last released scene is gone, the views that drew large frames have their contexts made
// anew, with what the software renderer kept in the old ones for the scene's frames; a view of
// small frames keeps its context. The renewal waits while a modal dialog is open, and the release
// is pending until it is done.
TEST_F(HeldSceneTest, AfterTheLastSceneTheViewsOfLargeFramesHaveTheirContextsMadeAnew)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no display to open an OpenGL context on";
    QGLWidget share(QGLFormat::defaultFormat());
    share.winId();
    ASSERT_TRUE(share.isValid());
    FrameView drawn(&share);
    FrameView idle(&share);
    drawn.winId();
    idle.winId();
    drawn.drawFrame(unsigned(LTSceneView::LargeFrameIndices));
    idle.drawFrame(16);
    const QPointer<QOpenGLContext> oldContext = drawn.context()->contextHandle();
    const QPointer<QOpenGLContext> idleContext = idle.context()->contextHandle();
    ASSERT_FALSE(oldContext.isNull());

    // An empty scene going, as a text's step and the scene before it change places, leaves them.
    std::unique_ptr<OVHeldScene> scene = OVHeldScene::takeOut(core.get());
    ASSERT_NE(scene, nullptr);
    {
        std::unique_ptr<OVHeldScene> empty = OVHeldScene::takeOut(core.get());
        ASSERT_NE(empty, nullptr);
        ASSERT_EQ(empty->objectCount(), 0);
        OVSceneRelease release;
        release.release(std::move(empty));
        for (int turn = 0; release.pending() && turn < 1000; ++turn)
            QCoreApplication::processEvents();
    }
    EXPECT_FALSE(oldContext.isNull());
    ASSERT_TRUE(scene->putBack(core.get()));

    Alive alive;
    alive.watch(core->objectList());
    ASSERT_GT(alive.count(), 0);
    int aliveWhenRenewed = -1;
    QObject::connect(
        oldContext.data(), &QObject::destroyed, [&]() { aliveWhenRenewed = alive.count(); });
    OVSceneRelease release;
    // While a modal dialog is open, as a project's open shows its progress in one, the scene goes
    // and the renewal waits, the release pending.
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    release.release(OVHeldScene::takeOut(core.get()));
    for (int turn = 0; alive.count() > 0 && turn < 1000; ++turn)
        QCoreApplication::processEvents();
    for (int turn = 0; turn < 50; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(alive.count(), 0);
    EXPECT_TRUE(release.pending());
    EXPECT_FALSE(oldContext.isNull()) << "made anew under the modal dialog";
    dialog.close();
    // The turns end as the release stops being pending: a context made anew after would be seen
    // still there.
    for (int turn = 0; release.pending() && turn < 1000; ++turn)
        QCoreApplication::processEvents();
    EXPECT_FALSE(release.pending());
    EXPECT_EQ(alive.count(), 0);
    EXPECT_TRUE(oldContext.isNull()) << "the view that drew kept its context";
    EXPECT_EQ(aliveWhenRenewed, 0) << "made anew before the scene was gone";
    EXPECT_TRUE(drawn.context()->isValid());
    EXPECT_TRUE(QOpenGLContext::areSharing(
        drawn.context()->contextHandle(), share.context()->contextHandle()));
    EXPECT_FALSE(idleContext.isNull()) << "a view of small frames has little to give back";
    EXPECT_EQ(idle.context()->contextHandle(), idleContext.data());
    const std::vector<QPointer<LTSceneView>> holding = LTSceneView::viewsHoldingLargeFrames();
    EXPECT_TRUE(std::find(holding.begin(), holding.end(), &drawn) == holding.end());
}

// What is still to go when the release ends goes with it; a core deletes the scenes released
// through it when it is destroyed.
TEST_F(HeldSceneTest, WhatIsLeftGoesWithTheRelease)
{
    Alive alive;
    alive.watch(core->objectList());
    ASSERT_GT(alive.count(), 0);
    {
        OVSceneRelease release;
        release.release(OVHeldScene::takeOut(core.get()));
        EXPECT_GT(alive.count(), 0);
    }
    EXPECT_EQ(alive.count(), 0);

    addSphereGraph(*core, QStringLiteral("Later"), 0.0f, 0.0f, 0.0f, 0.5f);
    core->updateAfterChangingGraph(nullptr);
    alive.watch(core->objectList());
    ASSERT_GT(alive.count(), 0);
    core->releaseInSlices(OVHeldScene::takeOut(core.get()));
    EXPECT_TRUE(core->sceneReleasePending());
    EXPECT_GT(alive.count(), 0);
    core.reset();
    EXPECT_EQ(alive.count(), 0);
}

// A scene taken away for good leaves the core as a scene taken out does, cannot be put back, and
// is deleted whole.
TEST_F(HeldSceneTest, ASceneTakenAwayLeavesTheCoreAsTakenOutAndNeverComesBack)
{
    std::unique_ptr<OVHeldScene> out = OVHeldScene::takeOut(core.get());
    ASSERT_NE(out, nullptr);
    const QByteArray leftByTakeOut = sceneText();
    ASSERT_TRUE(out->putBack(core.get()));

    Alive alive;
    alive.watch(core->objectList());
    ASSERT_GT(alive.count(), 0);
    std::unique_ptr<OVHeldScene> away = OVHeldScene::takeAway(core.get());
    ASSERT_NE(away, nullptr);
    EXPECT_EQ(away->objectCount(), alive.count());
    EXPECT_TRUE(core->objectList().isEmpty());
    EXPECT_EQ(sceneText(), leftByTakeOut);
    EXPECT_FALSE(away->putBack(core.get()));
    EXPECT_EQ(sceneText(), leftByTakeOut);
    away.reset();
    EXPECT_EQ(alive.count(), 0);
}

// A scene taken away keeps what a panel, a view and a graph editor showed of it (an object's row,
// the drawer of its graph, the graph's item) and deletes it in its slices before any object: the
// take itself deletes none of it (the row leaves its panel at once), and nothing is left once the
// slices are done.
TEST_F(HeldSceneTest, ASceneTakenAwayDeletesWhatWasShownOfItFirstInItsSlices)
{
    struct Row : QTreeWidgetItem
    {
        using QTreeWidgetItem::QTreeWidgetItem;
        ~Row() override { *deleted = true; }
        bool *deleted = nullptr;
    };
    QTreeWidget panel;
    bool rowDeleted = false;
    auto *row = new Row(&panel);
    row->deleted = &rowDeleted;
    LTOVNodes::NodeGraphDrawer view(nullptr, root(), nullptr);
    LTNGObject *ball = objectNamed(QStringLiteral("Ball"));
    ASSERT_NE(ball, nullptr);
    auto *graph = dynamic_cast<LTOVNodes::OVNodeGraph *>(ball->nodeGraph());
    ASSERT_NE(graph, nullptr);
    // The drawer of the object's graph is the graph's drawer while it lives.
    ASSERT_NE(view.getDrawer(graph), nullptr);
    ASSERT_EQ(graph->drawer(), view.getDrawer(graph));
    QPointer<QObject> item(new QObject);
    graph->setNGNodePtr(item.data());
    ball->setProjectBrowserTreeWidgetItem(row);
    Alive alive;
    alive.watch(core->objectList());
    const int objects = alive.count();

    std::unique_ptr<OVHeldScene> away = OVHeldScene::takeAway(core.get());
    ASSERT_NE(away, nullptr);
    EXPECT_EQ(graph->ngNodePtr(), nullptr);
    EXPECT_FALSE(item.isNull()) << "kept for the slices";
    EXPECT_NE(graph->drawer(), nullptr) << "kept for the slices";
    EXPECT_EQ(view.getDrawer(graph), nullptr) << "but no longer the view's";
    EXPECT_FALSE(rowDeleted) << "kept for the slices";
    EXPECT_EQ(panel.topLevelItemCount(), 0) << "but no longer the panel's";
    EXPECT_EQ(ball->projectBrowserTreeWidgetItem(), nullptr);
    EXPECT_EQ(alive.count(), objects);

    // A spent budget deletes one thing a slice: what was shown goes before the first object.
    int slices = 0;
    bool shownGone = false;
    while (alive.count() == objects) {
        shownGone = item.isNull() && !graph->drawer() && rowDeleted;
        ASSERT_FALSE(away->deleteSome(1, 0));
        ASSERT_LT(++slices, 100);
    }
    EXPECT_TRUE(shownGone);
    EXPECT_GT(slices, 1);
    while (!away->deleteSome(1, 0))
        ASSERT_LT(++slices, 200);
    EXPECT_EQ(alive.count(), 0);
}

// The selection of a scene that goes is let go while the core says a scene is being taken out
// (the window then lists no tools for it); once the core holds the scene left, the window is asked
// to adjust to it.
TEST_F(HeldSceneTest, TheSelectionGoesWhileTheCoreSaysTheSceneIsBeingTakenOut)
{
    core->setSelectedObject(objectNamed(QStringLiteral("Ball")));
    ASSERT_NE(core->selectedObject(), nullptr);
    QList<bool> takingAtChange;
    QObject::connect(core.get(), &OVCore::selectedObjectChanged,
        [this, &takingAtChange] { takingAtChange.append(core->takingOutScene()); });
    host.adjustedFor.clear();

    std::unique_ptr<OVHeldScene> away = OVHeldScene::takeAway(core.get());
    ASSERT_NE(away, nullptr);
    ASSERT_FALSE(takingAtChange.isEmpty());
    EXPECT_TRUE(takingAtChange.first());
    EXPECT_FALSE(core->takingOutScene());
    ASSERT_FALSE(host.adjustedFor.isEmpty());
    EXPECT_EQ(host.adjustedFor.last(), core->selectedObject());
}

// An unmodified scene given back keeps the history it came with after the hold, until the scene
// changes or turns unmodified outside a hold (saved, opened, new); a modified one needs no
// keeping.
TEST_F(HeldSceneTest, AnUnmodifiedSceneGivenBackKeepsItsHistory)
{
    struct Case
    {
        const char *name;
        bool modifiedBefore;
        bool keptAfter;
    };
    const Case cases[] = {{"an unmodified scene", false, true}, {"a modified scene", true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        core->setModified(c.modifiedBefore);
        EXPECT_FALSE(core->keepsHistory());
        std::unique_ptr<OVHeldScene> out = OVHeldScene::takeOut(core.get());
        ASSERT_NE(out, nullptr);
        EXPECT_FALSE(core->keepsHistory());
        ASSERT_TRUE(out->putBack(core.get()));
        EXPECT_EQ(core->isModified(), c.modifiedBefore);
        EXPECT_EQ(core->keepsHistory(), c.keptAfter);
    }

    core->setModified(false);
    EXPECT_FALSE(core->keepsHistory()) << "saved, opened or new";
    ASSERT_TRUE(OVHeldScene::takeOut(core.get())->putBack(core.get()));
    ASSERT_TRUE(core->keepsHistory());
    core->setModified(true);
    EXPECT_FALSE(core->keepsHistory()) << "changed";
    {
        const OVCore::HistoryHold hold(core.get());
        EXPECT_TRUE(core->keepsHistory());
    }
    EXPECT_FALSE(core->keepsHistory());
}
