// The object list and selection: the project's own accessor, the core's selection signals and
// repaints, the replacement of a second wrapper of one graph, the accessor switch and the
// removal and deletion of objects.

#include "coretestsupport.h"

#include "ovcore.h"
#include "ovcoreaccessor.h"

#include "ltf_ngobject.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"
#include "lton_tool.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace CoreTest;

namespace {

// --- The project accessor ----------------------------------------------------------------------

// Three objects without graphs stand for any objects: the accessor never looks into them.
struct AccessorCase
{
    const char *name;
    QList<int> objectsBefore;
    QList<int> selectionBefore;
    std::function<void(OVCoreAccessor &, LTNGObject *const *)> operation;
    QList<int> objectsAfter;
    QList<int> selectionAfter;
};

QList<LTNGObject *> pick(LTNGObject *const *objects, const QList<int> &indices)
{
    QList<LTNGObject *> result;
    for (int index : indices)
        result.append(objects[index]);
    return result;
}

TEST(CoreAccessor, ListAndSelectionOperations)
{
    LTNGObject a(nullptr), b(nullptr), c(nullptr);
    LTNGObject *const objects[3] = {&a, &b, &c};
    const AccessorCase cases[] = {
        {"setSelectedObject replaces the selection", {}, {0, 2},
            [](OVCoreAccessor &acc, LTNGObject *const *o) { acc.setSelectedObject(o[1]); }, {},
            {1}},
        {"setSelectedObject(null) empties it", {}, {0},
            [](OVCoreAccessor &acc, LTNGObject *const *) { acc.setSelectedObject(nullptr); }, {},
            {}},
        {"setSelectedObjects keeps order and duplicates", {}, {1},
            [](OVCoreAccessor &acc, LTNGObject *const *o) {
                acc.setSelectedObjects({o[2], o[0], o[2]});
            },
            {}, {2, 0, 2}},
        {"setSelectedObjects drops null entries", {}, {1},
            [](OVCoreAccessor &acc, LTNGObject *const *o) {
                acc.setSelectedObjects({nullptr, o[2], nullptr, o[0]});
            },
            {}, {2, 0}},
        {"addToSelectedObjects appends", {}, {0},
            [](OVCoreAccessor &acc, LTNGObject *const *o) { acc.addToSelectedObjects(o[1]); }, {},
            {0, 1}},
        {"addToSelectedObjects skips a selected object", {}, {0, 1},
            [](OVCoreAccessor &acc, LTNGObject *const *o) { acc.addToSelectedObjects(o[0]); }, {},
            {0, 1}},
        {"addToSelectedObjects skips null", {}, {0},
            [](OVCoreAccessor &acc, LTNGObject *const *) { acc.addToSelectedObjects(nullptr); }, {},
            {0}},
        {"unselectObject removes every occurrence", {}, {0, 1, 0},
            [](OVCoreAccessor &acc, LTNGObject *const *o) { acc.unselectObject(o[0]); }, {}, {1}},
        {"unselectObject(null) changes nothing", {}, {0},
            [](OVCoreAccessor &acc, LTNGObject *const *) { acc.unselectObject(nullptr); }, {}, {0}},
        {"addObject lists twice without a test", {0}, {},
            [](OVCoreAccessor &acc, LTNGObject *const *o) { acc.addObject(o[0]); }, {0, 0}, {}},
        {"addObject(null) changes nothing", {0}, {},
            [](OVCoreAccessor &acc, LTNGObject *const *) { acc.addObject(nullptr); }, {0}, {}},
        {"removeObject takes every occurrence out of both lists", {0, 1, 0}, {0, 1},
            [](OVCoreAccessor &acc, LTNGObject *const *o) { acc.removeObject(o[0]); }, {1}, {1}},
        {"removeObject(null) changes nothing", {0}, {0},
            [](OVCoreAccessor &acc, LTNGObject *const *) { acc.removeObject(nullptr); }, {0}, {0}},
        {"removeAllObjects empties both lists", {0, 1, 2}, {2},
            [](OVCoreAccessor &acc, LTNGObject *const *) { acc.removeAllObjects(); }, {}, {}},
    };
    for (const AccessorCase &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        OVCoreAccessor accessor;
        for (int index : testCase.objectsBefore)
            accessor.addObject(objects[index]);
        accessor.setSelectedObjects(pick(objects, testCase.selectionBefore));
        testCase.operation(accessor, objects);
        EXPECT_EQ(accessor.objectList(), pick(objects, testCase.objectsAfter));
        EXPECT_EQ(accessor.selectedObjects(), pick(objects, testCase.selectionAfter));
        const QList<LTNGObject *> selection = pick(objects, testCase.selectionAfter);
        EXPECT_EQ(accessor.selectedObject(), selection.isEmpty() ? nullptr : selection.first());
    }
}

// Removals wait in the accessor until the list is next read and then go together: the list read
// afterwards is the one that removing each at once gives. Each case lists objects, selects some,
// runs its steps (reads of the list among them) and compares the list, the selection and which
// objects the accessor says it lists.
struct RemovalCase
{
    const char *name;
    QList<int> objectsBefore;
    QList<int> selectionBefore;
    // Object index to add, -(index + 1) to remove, ReadList to read the list, ClearAll for
    // removeAllObjects.
    QList<int> steps;
    QList<int> objectsAfter;
    QList<int> selectionAfter;
};
constexpr int ReadList = 100;
constexpr int ClearAll = 101;
int removal(int index)
{
    return -(index + 1);
}

TEST(CoreAccessor, RemovalsBeforeAReadLeaveTheListAsRemovingEachAtOnce)
{
    LTNGObject o0(nullptr), o1(nullptr), o2(nullptr), o3(nullptr), o4(nullptr), o5(nullptr);
    LTNGObject *const objects[6] = {&o0, &o1, &o2, &o3, &o4, &o5};
    const RemovalCase cases[] = {
        {"several go, the others keep their order", {0, 1, 2, 3, 4, 5}, {},
            {removal(4), removal(0), removal(2)}, {1, 3, 5}, {}},
        {"one goes from the middle", {0, 1, 2}, {}, {removal(1)}, {0, 2}, {}},
        {"removed and added again before a read: listed once, at the end", {0, 1, 2}, {},
            {removal(1), 1}, {0, 2, 1}, {}},
        {"listed twice: both entries go, and it comes back once", {0, 1, 0, 2}, {},
            {removal(0), removal(2), 0}, {1, 0}, {}},
        {"reads between the removals", {0, 1, 2, 3}, {},
            {removal(1), ReadList, removal(3), ReadList, 3, removal(0)}, {2, 3}, {}},
        {"an unlisted or already removed object changes nothing", {0, 1}, {},
            {removal(2), removal(0), removal(0), ReadList, removal(0)}, {1}, {}},
        {"removeAllObjects forgets the waiting removals", {0, 1, 2}, {},
            {removal(1), ClearAll, 1, 2}, {1, 2}, {}},
        {"the selection loses the object at once, listed or not", {0, 1}, {3, 1, 0},
            {removal(3), removal(1)}, {0}, {0}},
    };
    for (const RemovalCase &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        OVCoreAccessor accessor;
        for (int index : testCase.objectsBefore)
            accessor.addObject(objects[index]);
        accessor.setSelectedObjects(pick(objects, testCase.selectionBefore));
        QList<int> listed = testCase.objectsBefore;
        for (int step : testCase.steps) {
            if (step == ReadList) {
                // What removing each at once would have left by now.
                EXPECT_EQ(accessor.objectList(), pick(objects, listed));
            } else if (step == ClearAll) {
                accessor.removeAllObjects();
                listed.clear();
            } else if (step < 0) {
                accessor.removeObject(objects[-step - 1]);
                listed.removeAll(-step - 1);
            } else {
                accessor.addObject(objects[step]);
                listed.append(step);
            }
        }
        ASSERT_EQ(listed, testCase.objectsAfter) << "the case's own arithmetic";
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(accessor.contains(objects[i]), listed.contains(i)) << "object " << i;
        EXPECT_EQ(accessor.objectList(), pick(objects, testCase.objectsAfter));
        EXPECT_EQ(accessor.selectedObjects(), pick(objects, testCase.selectionAfter));
        // Read again: the same list.
        EXPECT_EQ(accessor.objectList(), pick(objects, testCase.objectsAfter));
    }
}

// --- Selection on the core ---------------------------------------------------------------------

// The argument of selectedObjectChanged and whether the views were repainted, for each change of
// the selection made through the core.
struct SelectionCase
{
    const char *name;
    QList<int> selectionBefore;
    std::function<void(OVCore &, LTNGObject *const *)> operation;
    QList<int> selectionAfter;
    // -2: no signal; -1: signal with null; else the index of the signal's object.
    int signalled;
    bool repainted;
};

TEST(CoreSelection, SignalsAndRepaints)
{
    LTNGObject a(nullptr), b(nullptr), c(nullptr);
    LTNGObject *const objects[3] = {&a, &b, &c};
    const SelectionCase cases[] = {
        {"setSelectedObject of the only selected object emits nothing", {0},
            [](OVCore &core, LTNGObject *const *o) { core.setSelectedObject(o[0]); }, {0}, -2,
            false},
        {"setSelectedObject emits its argument without repaint", {0, 1},
            [](OVCore &core, LTNGObject *const *o) { core.setSelectedObject(o[0]); }, {0}, 0,
            false},
        {"setSelectedObject(null) emits null", {1},
            [](OVCore &core, LTNGObject *const *) { core.setSelectedObject(nullptr); }, {}, -1,
            false},
        // Only the order changes: a change all the same, with the new first object.
        {"setSelectedObjects in another order", {0, 1},
            [](OVCore &core, LTNGObject *const *o) {
                core.setSelectedObjects({o[1], o[0]});
            },
            {1, 0}, 1, true},
        {"setSelectedObjects with the same list", {0, 1},
            [](OVCore &core, LTNGObject *const *o) {
                core.setSelectedObjects({o[0], o[1]});
            },
            {0, 1}, -2, false},
        {"addToSelectedObjects emits the added object", {0},
            [](OVCore &core, LTNGObject *const *o) { core.addToSelectedObjects(o[2]); }, {0, 2}, 2,
            true},
        {"addToSelectedObjects of a selected object", {0, 2},
            [](OVCore &core, LTNGObject *const *o) { core.addToSelectedObjects(o[2]); }, {0, 2}, -2,
            false},
        {"unselectObject emits the new first object", {0, 1},
            [](OVCore &core, LTNGObject *const *o) { core.unselectObject(o[0]); }, {1}, 1, true},
        {"unselectObject of the last selected object emits null", {2},
            [](OVCore &core, LTNGObject *const *o) { core.unselectObject(o[2]); }, {}, -1, true},
        {"unselectObject of an unselected object emits nothing", {0},
            [](OVCore &core, LTNGObject *const *o) { core.unselectObject(o[1]); }, {0}, -2, false},
    };
    for (const SelectionCase &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        FakeCoreHost host;
        FakeWorkspacePane *pane = host.addPane(0);
        OVCore core(&host);
        core.setSelectedObjects(pick(objects, testCase.selectionBefore));
        const int updatesBefore = pane->updateCalls;
        QSignalSpy spy(&core, &OVCore::selectedObjectChanged);
        testCase.operation(core, objects);
        EXPECT_EQ(core.selectedObjects(), pick(objects, testCase.selectionAfter));
        if (testCase.signalled == -2) {
            EXPECT_EQ(spy.count(), 0);
        } else {
            ASSERT_EQ(spy.count(), 1);
            LTNGObject *expected = testCase.signalled < 0 ? nullptr : objects[testCase.signalled];
            EXPECT_EQ(carriedObject(spy.at(0).at(0)), expected);
        }
        EXPECT_EQ(pane->updateCalls > updatesBefore, testCase.repainted);
    }
}

// A selected object deleted by any path (here outright, as a tool's step or an undo deletes the
// objects of the graphs it takes away) leaves the selection at once, and the change is announced
// once, from the event loop, with the new first object.
TEST(CoreSelection, ADeletedObjectLeavesTheSelection)
{
    FakeCoreHost host;
    OVCore core(&host);
    LTNGObject kept(nullptr);
    auto *goneFirst = new LTNGObject(nullptr);
    auto *goneSecond = new LTNGObject(nullptr);
    core.setSelectedObjects({goneFirst, &kept});
    core.addToSelectedObjects(goneSecond);
    QSignalSpy spy(&core, &OVCore::selectedObjectChanged);
    delete goneFirst;
    delete goneSecond;
    EXPECT_EQ(core.selectedObjects(), QList<LTNGObject *> {&kept});
    EXPECT_EQ(core.selectedObject(), &kept);
    EXPECT_EQ(spy.count(), 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(carriedObject(spy.at(0).at(0)), &kept);
}

// --- Adding, replacing and deleting objects ----------------------------------------------------

class CoreObjects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sphere = makeSmallScene(core);
        ASSERT_NE(sphere.graph, nullptr);
        core.updateAfterChangingGraph(nullptr);
        sphereObject = LTNGObject::objectOf(sphere.graph);
        ASSERT_NE(sphereObject, nullptr);
        ASSERT_TRUE(core.objectList().contains(sphereObject));
    }

    FakeCoreHost host;
    FakeMaterialPreview preview;
    OVCore core {&host};
    SceneObjectGraph sphere;
    LTNGObject *sphereObject = nullptr;
};

TEST_F(CoreObjects, AddingAListedObjectChangesNothing)
{
    const QList<LTNGObject *> before = core.objectList();
    QPointer<LTNGObject> guard(sphereObject);
    core.addObject(sphereObject);
    EXPECT_EQ(core.objectList(), before);
    EXPECT_FALSE(guard.isNull());
}

// A second wrapper of a listed graph replaces the first: the first is deleted and leaves the
// list, the selection, the material list and the active tool; the graph stays whole.
TEST_F(CoreObjects, SecondWrapperOfAGraphReplacesTheFirst)
{
    bool toolDeleted = false;
    OVCoreTestAccess::setTool(core, new RecordingTool(&toolDeleted), {sphereObject});
    OVCoreTestAccess::addMaterial(core, sphereObject);
    core.setSelectedObject(sphereObject);
    QPointer<LTNGObject> old(sphereObject);
    QSignalSpy noTool(&core, &OVCore::noToolActive);
    const int nodesBefore = sphere.graph->numNodes();

    auto *replacement = new LTNGObject(sphere.graph);
    core.addObject(replacement);

    EXPECT_TRUE(old.isNull());
    EXPECT_TRUE(core.objectList().contains(replacement));
    EXPECT_FALSE(core.objectList().contains(sphereObject));
    EXPECT_TRUE(core.selectedObjects().isEmpty());
    EXPECT_FALSE(core.getMaterialList().contains(sphereObject));
    EXPECT_TRUE(toolDeleted);
    EXPECT_EQ(core.currentTool(), nullptr);
    EXPECT_EQ(noTool.count(), 1);
    // The graph is still in the scene, whole, and wrapped by the new object.
    EXPECT_EQ(core.findNode(sphere.graph->graphUid()), sphere.graph);
    EXPECT_EQ(sphere.graph->numNodes(), nodesBefore);
    EXPECT_EQ(sphere.graph->ngObjectPtr(), replacement);
}

// The project accessor finds the wrappers of a graph by the graph each wraps now: an object
// listed twice is one wrapper and goes with one removal, one that changed to another graph is
// found under that graph, in the list's order with the graph's own wrapper, and one that let go of
// its graph is found under none.
TEST_F(CoreObjects, WrappersAreFoundByTheGraphTheyWrapNow)
{
    OVCoreAccessor *own = core.projectAccessor();
    ASSERT_EQ(core.accessor(), own);
    EXPECT_TRUE(own->contains(sphereObject));
    EXPECT_EQ(own->objectsWrapping(sphere.graph), QList<LTNGObject *> {sphereObject});
    EXPECT_TRUE(own->objectsWrapping(nullptr).isEmpty());

    const SceneObjectGraph other = addSphereGraph(core, QStringLiteral("Other"), 3.0f);
    core.updateAfterChangingGraph(nullptr);
    LTNGObject *otherObject = LTNGObject::objectOf(other.graph);
    ASSERT_NE(otherObject, nullptr);
    ASSERT_TRUE(own->contains(otherObject));
    own->addObject(otherObject);
    EXPECT_EQ(own->objectsWrapping(other.graph), QList<LTNGObject *> {otherObject});

    sphereObject->changeNodeGraph(other.graph);
    EXPECT_TRUE(own->objectsWrapping(sphere.graph).isEmpty());
    EXPECT_EQ(own->objectsWrapping(other.graph), (QList<LTNGObject *> {sphereObject, otherObject}));
    const QPointer<LTNGObject> changed(sphereObject);
    const QPointer<LTNGObject> wrapper(otherObject);
    auto *replacement = new LTNGObject(other.graph);
    core.addObject(replacement);
    EXPECT_TRUE(changed.isNull());
    EXPECT_TRUE(wrapper.isNull());
    EXPECT_EQ(core.objectList().count(replacement), 1);
    EXPECT_EQ(own->objectsWrapping(other.graph), QList<LTNGObject *> {replacement});

    replacement->nullifyNodeGraph();
    EXPECT_TRUE(own->objectsWrapping(other.graph).isEmpty());
    auto *next = new LTNGObject(other.graph);
    core.addObject(next);
    EXPECT_TRUE(own->contains(replacement));
    EXPECT_EQ(own->objectsWrapping(other.graph), QList<LTNGObject *> {next});
    core.removeObject(replacement);
    EXPECT_FALSE(own->contains(replacement));
    delete replacement;
}

// An object removed while the list is not read stays out of the index that a later change of
// graphs makes anew from the list, and the wrappers found afterwards keep the list's order.
TEST_F(CoreObjects, AnIndexMadeAnewAfterARemovalLeavesTheRemovedObjectOut)
{
    OVCoreAccessor *own = core.projectAccessor();
    const SceneObjectGraph other = addSphereGraph(core, QStringLiteral("Other"), 3.0f);
    core.updateAfterChangingGraph(nullptr);
    LTNGObject *otherObject = LTNGObject::objectOf(other.graph);
    ASSERT_NE(otherObject, nullptr);
    auto *second = new LTNGObject(other.graph);
    // The accessor itself lists a second wrapper (the core would replace the first).
    own->addObject(second);
    QList<LTNGObject *> expected = own->objectList();
    ASSERT_EQ(expected.count(sphereObject), 1);
    expected.removeAll(sphereObject);

    own->removeObject(sphereObject);
    EXPECT_FALSE(own->contains(sphereObject));
    // A change of graphs (any object's): the next search indexes the list anew.
    LTNGObject moved(nullptr);
    moved.changeNodeGraph(nullptr);
    EXPECT_EQ(own->objectsWrapping(other.graph), (QList<LTNGObject *> {otherObject, second}));
    EXPECT_FALSE(own->contains(sphereObject));
    EXPECT_TRUE(own->objectsWrapping(sphere.graph).isEmpty());
    EXPECT_EQ(own->objectList(), expected);
    EXPECT_EQ(expected.mid(expected.size() - 2), (QList<LTNGObject *> {otherObject, second}));

    // The graph leads to its first wrapper again, and the fixture's object is listed again, so
    // that the core's teardown finds the scene as it made it.
    own->removeObject(second);
    second->nullifyNodeGraph();
    delete second;
    other.graph->setNGObjectPtr(otherObject);
    own->addObject(sphereObject);
    expected.removeAll(second);
    EXPECT_EQ(own->objectList(), expected + QList<LTNGObject *> {sphereObject});
}

TEST_F(CoreObjects, RemoveAndDeleteNullLeavesTheModifiedFlag)
{
    core.setModified(false);
    core.removeAndDeleteObject(nullptr);
    EXPECT_FALSE(core.isModified());
}

TEST_F(CoreObjects, RemoveAndDeleteTakesTheGraphOutAndMarksModified)
{
    core.setModified(false);
    const int uid = sphere.graph->graphUid();
    QPointer<LTNGObject> guard(sphereObject);
    core.removeAndDeleteObject(sphereObject);
    EXPECT_TRUE(guard.isNull());
    EXPECT_FALSE(core.objectList().contains(sphereObject));
    EXPECT_EQ(core.findNode(uid), nullptr);
    EXPECT_TRUE(core.isModified());
}

// An object queued for removal that nobody deletes is torn down by the core: unselected, its
// material objects dropped, removed and deleted, with the material previews paused around it.
TEST_F(CoreObjects, QueuedObjectIsTornDownWhenTheHostOnlyReleasesWidgets)
{
    host.preview = &preview;
    // A material object inside the sphere's graph, and one elsewhere that must stay.
    LTNodes::NodeGraph *materialGraph = sphere.graph->addSubGraph(-1);
    auto *material = new LTNGObject(materialGraph);
    LTNGObject *cameraObject = nullptr;
    for (LTNGObject *object : core.objectList()) {
        if (object != sphereObject)
            cameraObject = object;
    }
    ASSERT_NE(cameraObject, nullptr);
    OVCoreTestAccess::addMaterial(core, material);
    OVCoreTestAccess::addMaterial(core, cameraObject);
    core.setSelectedObject(sphereObject);
    core.setModified(false);
    const int uid = sphere.graph->graphUid();

    QSignalSpy queued(&core, &OVCore::objectQueuedToBeRemoved);
    QSignalSpy selection(&core, &OVCore::selectedObjectChanged);
    LTNGObject *const queuedObject = sphereObject;
    QPointer<LTNGObject> guard(sphereObject);
    QPointer<LTNGObject> materialGuard(material);
    int stopsInSlot = -1;
    QObject::connect(&core, &OVCore::objectQueuedToBeRemoved,
        [&](LTNGObject *) { stopsInSlot = preview.stops; });
    core.queueObjectToBeRemoved(sphereObject);

    ASSERT_EQ(queued.count(), 1);
    EXPECT_EQ(carriedObject(queued.at(0).at(0)), queuedObject);
    // The previews are paused after the announcement, not before.
    EXPECT_EQ(stopsInSlot, 0);
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(materialGuard.isNull());
    EXPECT_EQ(core.findNode(uid), nullptr);
    EXPECT_FALSE(core.objectList().contains(sphereObject));
    EXPECT_EQ(core.getMaterialList(), QList<LTNGObject *>({cameraObject}));
    EXPECT_TRUE(core.selectedObjects().isEmpty());
    ASSERT_GE(selection.count(), 1);
    EXPECT_EQ(carriedObject(selection.at(0).at(0)), nullptr);
    EXPECT_EQ(preview.stops, 1);
    EXPECT_EQ(preview.resumes, 1);
    EXPECT_TRUE(core.isModified());
}

// A host that still deletes the object in its slot: the core finds it gone and does nothing more.
TEST_F(CoreObjects, QueuedObjectDeletedByTheHostIsLeftAlone)
{
    host.preview = &preview;
    QObject::connect(&core, &OVCore::objectQueuedToBeRemoved, &core,
        [this](LTNGObject *object) { core.removeAndDeleteObject(object); });
    QPointer<LTNGObject> guard(sphereObject);
    core.queueObjectToBeRemoved(sphereObject);
    EXPECT_TRUE(guard.isNull());
    EXPECT_FALSE(core.objectList().contains(sphereObject));
    EXPECT_EQ(preview.stops, 0);
    EXPECT_EQ(preview.resumes, 0);
}

TEST_F(CoreObjects, UiLessCoreTearsDownAQueuedObject)
{
    OVCore uiLess(nullptr);
    SceneObjectGraph graph = makeSmallScene(uiLess);
    uiLess.updateAfterChangingGraph(nullptr);
    QPointer<LTNGObject> guard(LTNGObject::objectOf(graph.graph));
    ASSERT_FALSE(guard.isNull());
    uiLess.queueObjectToBeRemoved(guard.data());
    EXPECT_TRUE(guard.isNull());
}

TEST_F(CoreObjects, ObjectAddedToGraphListsAndAnnounces)
{
    LTNodes::NodeGraph *graph = core.tracer()->graph()->addSubGraph(-1);
    auto *object = new LTNGObject(graph);
    QSignalSpy added(&core, &OVCore::objectAdded);
    core.objectAddedToGraph(object);
    EXPECT_EQ(core.objectList().last(), object);
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(carriedObject(added.at(0).at(0)), object);
}

// --- Switching the accessor --------------------------------------------------------------------

// A template's scene: a graph of its own with one object graph, and an accessor listing it.
struct TemplateScene
{
    TemplateScene()
        : root(nullptr, nullptr)
    {
        registerNodeTypes();
        LTOVNodes::OVNodeGraph *graph = root.addSubGraph(-1);
        graph->addNode(QStringLiteral("geometry.shape"), -1);
        object = std::make_unique<LTNGObject>(graph);
        accessor.addObject(object.get());
        accessor.setSelectedObject(object.get());
    }
    ~TemplateScene()
    {
        accessor.removeAllObjects();
        object.reset();
    }

    LTOVNodes::OVNodeGraph root;
    std::unique_ptr<LTNGObject> object;
    OVCoreAccessor accessor;
};

TEST_F(CoreObjects, AccessorSwitchMovesTracerViewsAndSelection)
{
    FakeWorkspacePane *view = host.addPane(0);
    FakeWorkspacePane *camera = host.addPane(7);
    FakeWorkspacePane *graphPane = host.addPane(8);
    Q_UNUSED(graphPane)
    LTOVNodes::OVNodeGraph *projectRoot = core.tracer()->graph();
    {
        TemplateScene templ;
        QSignalSpy selection(&core, &OVCore::selectedObjectChanged);
        core.setAccessor(&templ.accessor);
        EXPECT_EQ(core.accessor(), &templ.accessor);
        EXPECT_EQ(core.tracer()->graph(), &templ.root);
        EXPECT_EQ(core.objectList(), QList<LTNGObject *>({templ.object.get()}));
        EXPECT_EQ(view->view->accessor, &templ.accessor);
        EXPECT_EQ(camera->view->accessor, &templ.accessor);
        // The template's accessor already selected its object: nothing changed.
        EXPECT_EQ(selection.count(), 0);

        // Back with the core itself as argument: the own accessor again.
        core.setAccessor(&core);
        EXPECT_EQ(core.accessor(), core.projectAccessor());
        EXPECT_EQ(core.tracer()->graph(), projectRoot);
        EXPECT_EQ(view->view->accessor, core.projectAccessor());
    }
    EXPECT_TRUE(core.objectList().contains(sphereObject));
}

// Switching to an accessor without objects names no graph: the tracer keeps its scene and the
// core keeps listening to it, exactly once.
TEST_F(CoreObjects, AccessorWithoutObjectsKeepsTheTracerGraphAndSubscription)
{
    LTOVNodes::OVNodeGraph *projectRoot = core.tracer()->graph();
    OVCoreAccessor empty;
    core.setAccessor(&empty);
    EXPECT_EQ(core.accessor(), &empty);
    EXPECT_EQ(core.tracer()->graph(), projectRoot);

    // The visibility notice of the sphere's graph still reaches the core, once.
    QSignalSpy visibility(&core, &OVCore::objectVisibilityFlagsChanged);
    sphere.graph->notify(sphere.graph, LTNodes::NodeSubscriber::AppearanceChanged);
    EXPECT_EQ(visibility.count(), 1);

    core.setAccessor(nullptr);
    EXPECT_EQ(core.tracer()->graph(), projectRoot);
    visibility.clear();
    sphere.graph->notify(sphere.graph, LTNodes::NodeSubscriber::AppearanceChanged);
    EXPECT_EQ(visibility.count(), 1);
}

TEST(CoreRootGraph, TopLevelGraphOfTheFirstObjectOrNull)
{
    OVCore core(nullptr);
    EXPECT_EQ(core.rootGraph(), nullptr);
    SceneObjectGraph sphere = makeSmallScene(core);
    core.updateAfterChangingGraph(nullptr);
    ASSERT_FALSE(core.objectList().isEmpty());
    LTNodes::Node *root = core.tracer()->graph();
    EXPECT_EQ(core.rootGraph(), root);
    Q_UNUSED(sphere)
}

} // namespace
