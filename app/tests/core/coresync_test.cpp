// Keeping the scene objects in step with the root scene graph: objects for new object graphs,
// the reactions to node notifications, the release of removed graphs' objects, and the lookups
// by uid, uuid and ray.

#include "coretestsupport.h"

#include "ovcore.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltf_templatecontainer.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"
#include "lton_tool.h"
#include "lton_transformpath.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace CoreTest;

namespace {

void deleteDeferred()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A host whose project browser, like the real one, drops the core's selection when it rebuilds
// an object's entry.
class RebuildingHost : public FakeCoreHost
{
public:
    void updateObject(LTNGObject *object) override
    {
        FakeCoreHost::updateObject(object);
        if (core)
            core->setSelectedObject(nullptr);
    }
    OVCore *core = nullptr;
};

// A core with the small scene (camera and a sphere at the origin) and its objects made; UI-less
// unless built hosted.
class CoreSync : public ::testing::Test
{
protected:
    explicit CoreSync(bool hosted = false)
        : host(hosted ? new RebuildingHost : nullptr)
        , core(host.get())
    {
        if (host)
            host->core = &core;
    }
    ~CoreSync() override
    {
        if (host)
            host->core = nullptr;
    }

    void SetUp() override
    {
        sphere = makeSmallScene(core);
        ASSERT_NE(sphere.graph, nullptr);
        core.updateAfterChangingGraph(nullptr);
        sphereObject = LTNGObject::objectOf(sphere.graph);
        ASSERT_NE(sphereObject, nullptr);
        ASSERT_TRUE(core.objectList().contains(sphereObject));
    }

    LTOVNodes::OVNodeGraph *root() { return core.tracer()->graph(); }

    // Declared before the core: it outlives it.
    std::unique_ptr<RebuildingHost> host;
    OVCore core;
    SceneObjectGraph sphere;
    LTNGObject *sphereObject = nullptr;
};

class CoreSyncHosted : public CoreSync
{
protected:
    CoreSyncHosted()
        : CoreSync(true)
    { }
};

// --- Objects for new object graphs -------------------------------------------------------------

// Three object graphs whose output nodes were made in the reverse order of the graphs: the
// objects follow the output nodes' uids, not the graphs' order.
TEST_F(CoreSync, NewObjectGraphsGetObjectsInOutputUidOrder)
{
    LTOVNodes::OVNodeGraph *first = root()->addSubGraph(-1);
    LTOVNodes::OVNodeGraph *second = root()->addSubGraph(-1);
    LTOVNodes::OVNodeGraph *third = root()->addSubGraph(-1);
    LTOVNodes::OVNode *thirdShape = third->addNode(QStringLiteral("geometry.shape"), -1);
    LTOVNodes::OVNode *secondShape = second->addNode(QStringLiteral("geometry.shape"), -1);
    LTOVNodes::OVNode *firstShape = first->addNode(QStringLiteral("geometry.shape"), -1);
    ASSERT_TRUE(firstShape && secondShape && thirdShape);
    ASSERT_LT(thirdShape->graphUid(), secondShape->graphUid());
    ASSERT_LT(secondShape->graphUid(), firstShape->graphUid());

    const QList<LTNGObject *> listedBefore = core.objectList();
    QSignalSpy added(&core, &OVCore::objectAdded);
    QList<LTNGObject *> created;
    core.updateAfterChangingGraph(&created);

    const QList<LTNGObject *> expected
        = {LTNGObject::objectOf(third), LTNGObject::objectOf(second), LTNGObject::objectOf(first)};
    ASSERT_FALSE(expected.contains(nullptr));
    EXPECT_EQ(created, expected);
    ASSERT_EQ(added.count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(carriedObject(added.at(i).at(0)), expected.at(i));
    EXPECT_EQ(core.objectList(), listedBefore + expected);
    for (LTNGObject *object : expected) {
        ASSERT_NE(object->getTemplate(), nullptr);
        EXPECT_TRUE(object->getTemplate()->name().isEmpty());
        EXPECT_TRUE(object->canBeDeleted());
    }
}

// A group: an object graph holding only another object graph. The group's object is made (and
// listed), the inner one comes with it as its child.
TEST_F(CoreSync, NestedGraphGetsItsObjectThroughItsGroup)
{
    LTOVNodes::OVNodeGraph *group = root()->addSubGraph(-1);
    LTOVNodes::OVNodeGraph *inner = group->addSubGraph(-1);
    ASSERT_NE(inner->addNode(QStringLiteral("geometry.shape"), -1), nullptr);

    QList<LTNGObject *> created;
    core.updateAfterChangingGraph(&created);

    LTNGObject *groupObject = LTNGObject::objectOf(group);
    LTNGObject *innerObject = LTNGObject::objectOf(inner);
    ASSERT_NE(groupObject, nullptr);
    ASSERT_NE(innerObject, nullptr);
    EXPECT_EQ(created, QList<LTNGObject *>({groupObject}));
    EXPECT_TRUE(core.objectList().contains(groupObject));
    EXPECT_FALSE(core.objectList().contains(innerObject));
    EXPECT_EQ(groupObject->getChildObjectList(false), QList<LTNGObject *>({innerObject}));
}

TEST_F(CoreSync, SecondUpdateCreatesNothing)
{
    addSphereGraph(core, QStringLiteral("More"), 3.0f);
    QList<LTNGObject *> created;
    core.updateAfterChangingGraph(&created);
    EXPECT_EQ(created.size(), 1);

    const QList<LTNGObject *> listed = core.objectList();
    QSignalSpy added(&core, &OVCore::objectAdded);
    created.clear();
    core.updateAfterChangingGraph(&created);
    EXPECT_TRUE(created.isEmpty());
    EXPECT_EQ(added.count(), 0);
    EXPECT_EQ(core.objectList(), listed);
}

// Within runs of graph changes a renewal without a list of made objects waits: a new object
// graph gets its object, and the paths are rebuilt, once, when the outermost run ends; a renewal
// that asks for the objects it makes runs at once and leaves nothing waiting. A run in which
// nothing asked for a renewal ends without one.
TEST_F(CoreSync, RunsOfGraphChangesRenewOnceWhenTheOutermostEnds)
{
    LTOVNodes::TransformPathList *paths = root()->transPathList();
    core.beginGraphChanges();
    {
        const LTCore::GraphChanges inner(&core);
        const SceneObjectGraph more = addSphereGraph(core, QStringLiteral("More"), 3.0f);
        ASSERT_NE(more.graph, nullptr);
        const quint64 rebuilds = paths->rebuildCount();
        core.updateAfterChangingGraph(nullptr);
        core.updateAfterChangingGraph(nullptr);
        EXPECT_EQ(LTNGObject::objectOf(more.graph), nullptr);
        EXPECT_EQ(paths->rebuildCount(), rebuilds);
    }
    EXPECT_EQ(core.objectList().size(), 2);
    const quint64 rebuilds = paths->rebuildCount();
    core.endGraphChanges();
    EXPECT_EQ(core.objectList().size(), 3);
    EXPECT_EQ(paths->rebuildCount(), rebuilds + 1);

    // Nothing waits after a renewal that lists what it made.
    {
        const LTCore::GraphChanges run(&core);
        core.updateAfterChangingGraph(nullptr);
        addSphereGraph(core, QStringLiteral("Listed"), 6.0f);
        QList<LTNGObject *> created;
        core.updateAfterChangingGraph(&created);
        EXPECT_EQ(created.size(), 1);
        EXPECT_EQ(core.objectList().size(), 4);
    }
    const quint64 afterListed = paths->rebuildCount();
    { const LTCore::GraphChanges idle(&core); }
    EXPECT_EQ(paths->rebuildCount(), afterListed);
    // An end without a beginning changes nothing.
    core.endGraphChanges();
    addSphereGraph(core, QStringLiteral("After"), 9.0f);
    core.updateAfterChangingGraph(nullptr);
    EXPECT_EQ(core.objectList().size(), 5);
    EXPECT_EQ(paths->rebuildCount(), afterListed + 1);
}

TEST_F(CoreSync, UpdateMarksTheSceneModified)
{
    core.setModified(false);
    core.updateAfterChangingGraph(nullptr);
    EXPECT_TRUE(core.isModified());
}

TEST_F(CoreSync, CameraObjectCannotBeDeleted)
{
    LTOVNodes::OVNode *camera = sceneCamera(core);
    ASSERT_NE(camera, nullptr);
    LTNGObject *cameraObject = core.findObjectOfNode(camera);
    ASSERT_NE(cameraObject, nullptr);
    EXPECT_TRUE(core.objectList().contains(cameraObject));
    EXPECT_FALSE(cameraObject->canBeDeleted());
    EXPECT_TRUE(sphereObject->canBeDeleted());
}

// Removing the camera node ends the active tool even while the scene windows are blocked, when
// every other reaction is suspended; the core forgets the camera node.
TEST_F(CoreSync, RemovingTheCameraEndsTheToolEvenWhileBlocked)
{
    core.initCamera(false);
    LTOVNodes::OVNode *camera = sceneCamera(core);
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(core.camera(), camera);
    bool toolDeleted = false;
    auto *tool = new RecordingTool(&toolDeleted);
    OVCoreTestAccess::setTool(core, tool, {});

    core.setBlockSceneWindowsUpdate(true);
    // Another node first: while blocked the tool hears nothing and stays.
    sphere.graph->removeNode(sphere.transform);
    EXPECT_FALSE(toolDeleted);
    EXPECT_EQ(tool->notifications, 0);

    camera->parentGraph()->removeNode(camera);
    EXPECT_TRUE(toolDeleted);
    EXPECT_EQ(core.currentTool(), nullptr);
    EXPECT_EQ(core.camera(), nullptr);
    core.setBlockSceneWindowsUpdate(false);
}

// An object graph moved into another object's graph leaves the object list; its object lives on
// as a child object. While the scene windows are blocked the move's notification is dropped and
// the update alone takes the object out.
TEST_F(CoreSync, MovedGraphLeavesTheObjectList)
{
    for (bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "blocked" : "not blocked");
        SceneObjectGraph moved = addSphereGraph(core, QStringLiteral("Moved"), 4.0f);
        core.updateAfterChangingGraph(nullptr);
        QPointer<LTNGObject> movedObject(LTNGObject::objectOf(moved.graph));
        ASSERT_FALSE(movedObject.isNull());
        ASSERT_TRUE(core.objectList().contains(movedObject.data()));

        core.setBlockSceneWindowsUpdate(blocked);
        ASSERT_EQ(root()->attach(moved.graph, sphere.graph), 0);
        EXPECT_EQ(core.objectList().contains(movedObject.data()), blocked);
        core.updateAfterChangingGraph(nullptr);
        if (blocked)
            core.setBlockSceneWindowsUpdate(false);

        EXPECT_FALSE(core.objectList().contains(movedObject.data()));
        ASSERT_FALSE(movedObject.isNull());
        EXPECT_TRUE(sphereObject->getChildObjectList(false).contains(movedObject.data()));
    }
}

// --- Refreshing objects that need an update ----------------------------------------------------

TEST_F(CoreSyncHosted, ChildSelectedAgainAfterItsRootIsRefreshed)
{
    // A nested object graph inside the sphere's graph, with its own object.
    LTOVNodes::OVNodeGraph *inner = sphere.graph->addSubGraph(-1);
    inner->addNode(QStringLiteral("geometry.shape"), -1);
    core.updateAfterChangingGraph(nullptr);
    LTNGObject *child = LTNGObject::objectOf(inner);
    ASSERT_NE(child, nullptr);
    EXPECT_FALSE(core.objectList().contains(child));
    ASSERT_EQ(child->getRootObject(), sphereObject);

    struct Case
    {
        const char *name;
        bool blocked;
        // Whether the browser rebuilt the entry and the flag was cleared.
        bool refreshed;
    };
    const Case cases[] = {{"not blocked", false, true}, {"blocked", true, false}};
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        host->updatedObjects.clear();
        core.setSelectedObject(child);
        sphereObject->setNeedsUpdate(true);
        core.setBlockSceneWindowsUpdate(testCase.blocked);
        core.updateAfterChangingGraph(nullptr);
        if (testCase.blocked)
            core.setBlockSceneWindowsUpdate(false);
        EXPECT_EQ(core.selectedObject(), child);
        EXPECT_EQ(host->updatedObjects.contains(sphereObject), testCase.refreshed);
        EXPECT_EQ(sphereObject->needsUpdate(), !testCase.refreshed);
    }
    sphereObject->setNeedsUpdate(false);
}

TEST_F(CoreSyncHosted, MaterialObjectsGetATemplateAndReachTheBrowser)
{
    LTOVNodes::OVNodeGraph *materialGraph = sphere.graph->addSubGraph(-1);
    LTOVNodes::OVNode *material = materialGraph->addNode(QStringLiteral("material.material"), -1);
    ASSERT_NE(material, nullptr);
    auto *materialObject = new LTNGObject(materialGraph);
    ASSERT_EQ(materialObject->getTemplate(), nullptr);
    host->addedMaterials.clear();
    core.updateAfterChangingGraph(nullptr);
    EXPECT_NE(materialObject->getTemplate(), nullptr);
    EXPECT_EQ(host->addedMaterials, QList<LTNGObject *>({materialObject}));

    // Known now: not passed again.
    core.updateAfterChangingGraph(nullptr);
    EXPECT_EQ(host->addedMaterials.size(), 1);
}

// --- Notifications -----------------------------------------------------------------------------

// Geometry events drop the traced pictures of the scene views (types 0-7); the display-only
// event keeps them; other events leave the views alone.
TEST(CoreSyncEvents, GeometryEventsClearTracedPicturesDisplayEventDoesNot)
{
    struct Case
    {
        LTNodes::NodeSubscriber::Event event;
        int clears;
        bool pathsRenewed;
    };
    const Case cases[] = {
        {LTNodes::NodeSubscriber::GeometryRebuilt, 1, true},
        {LTNodes::NodeSubscriber::ContentChanged, 1, true},
        {LTNodes::NodeSubscriber::DisplayChanged, 0, true},
        {LTNodes::NodeSubscriber::ValuesChanged, 0, false},
        {LTNodes::NodeSubscriber::NodeConnected, 0, false},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(int(testCase.event));
        FakeCoreHost panesHost;
        FakeWorkspacePane *perspective = panesHost.addPane(3);
        FakeWorkspacePane *camera = panesHost.addPane(7);
        FakeWorkspacePane *graph = panesHost.addPane(8);
        FakeWorkspacePane *raytracing = panesHost.addPane(11);
        OVCore hosted(&panesHost);
        SceneObjectGraph scene = makeSmallScene(hosted);
        hosted.updateAfterChangingGraph(nullptr);
        // Building the scene sent events of its own: count from here.
        const int graphUpdates = graph->updateGraphCalls;
        FakeSceneView *views[2] = {perspective->view.get(), camera->view.get()};
        int clears[2], paths[2];
        for (int i = 0; i < 2; ++i) {
            clears[i] = views[i]->clearTracedPictureCalls;
            paths[i] = views[i]->pathsChangedCalls;
        }

        // Through the graph, as a shape announces it.
        scene.graph->notify(scene.shape, testCase.event);

        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(views[i]->clearTracedPictureCalls - clears[i], testCase.clears);
            EXPECT_EQ(views[i]->pathsChangedCalls > paths[i], testCase.pathsRenewed);
        }
        EXPECT_EQ(graph->updateGraphCalls > graphUpdates, testCase.pathsRenewed);
        EXPECT_TRUE(raytracing->imageView->progress.isEmpty());
    }
}

TEST_F(CoreSync, VisibilityEventAnnouncesTheObject)
{
    QSignalSpy visibility(&core, &OVCore::objectVisibilityFlagsChanged);
    sphere.graph->notify(sphere.graph, LTNodes::NodeSubscriber::AppearanceChanged);
    ASSERT_EQ(visibility.count(), 1);
    EXPECT_EQ(carriedObject(visibility.at(0).at(0)), sphereObject);
    // A plain node's visibility event names no object.
    visibility.clear();
    sphere.graph->notify(sphere.shape, LTNodes::NodeSubscriber::AppearanceChanged);
    EXPECT_EQ(visibility.count(), 0);
}

TEST_F(CoreSyncHosted, RemovedNodeLosesItsEditorItemAndReachesTheHost)
{
    QPointer<QObject> item(new QObject);
    sphere.shape->setNGNodePtr(item.data());
    LTNodes::Node *shape = sphere.shape;
    host->deletedNodes.clear();
    ASSERT_EQ(sphere.graph->removeNode(sphere.shape), 0);
    EXPECT_TRUE(item.isNull());
    EXPECT_TRUE(host->deletedNodes.contains(shape));
    EXPECT_TRUE(core.objectList().contains(sphereObject));
}

TEST_F(CoreSync, RemovingTheToolsObjectGraphEndsTheTool)
{
    bool toolDeleted = false;
    auto *tool = new RecordingTool(&toolDeleted);
    OVCoreTestAccess::setTool(core, tool, {sphereObject});
    ASSERT_EQ(root()->removeNode(sphere.graph), 0);
    EXPECT_TRUE(toolDeleted);
    EXPECT_EQ(core.currentTool(), nullptr);
    deleteDeferred();
}

TEST_F(CoreSync, ToolsHearNotificationsWhenNotBlocked)
{
    bool toolDeleted = false;
    bool subToolDeleted = false;
    auto *tool = new RecordingTool(&toolDeleted);
    auto *subTool = new RecordingTool(&subToolDeleted);
    OVCoreTestAccess::setTool(core, tool, {});
    OVCoreTestAccess::setSubTool(core, subTool);
    sphere.graph->notify(sphere.shape, LTNodes::NodeSubscriber::ValuesChanged);
    EXPECT_EQ(tool->notifications, 1);
    EXPECT_EQ(subTool->notifications, 1);
}

// --- Graphs that go away -----------------------------------------------------------------------

// A graph removed from the scene directly (removeNode, expand) is deleted right after its
// announcement: its object and the objects of its sub-graphs let go of it, leave the lists and
// are deleted from the event loop.
TEST_F(CoreSync, DirectlyRemovedGraphReleasesItsObjects)
{
    struct Case
    {
        const char *name;
        std::function<int(LTOVNodes::OVNodeGraph *root, LTOVNodes::OVNodeGraph *graph)> remove;
        // expand keeps the sub-graphs (they move up into the root): their objects stay.
        bool childReleased;
    };
    const Case cases[] = {
        {"removeNode",
            [](LTOVNodes::OVNodeGraph *root, LTOVNodes::OVNodeGraph *graph) {
                return root->removeNode(graph);
            },
            true},
        {"expand",
            [](LTOVNodes::OVNodeGraph *root, LTOVNodes::OVNodeGraph *graph) {
                return root->expand(graph);
            },
            false},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        SceneObjectGraph doomed = addSphereGraph(core, QStringLiteral("Doomed"), 5.0f);
        LTOVNodes::OVNodeGraph *inner = doomed.graph->addSubGraph(-1);
        inner->addNode(QStringLiteral("geometry.shape"), -1);
        core.updateAfterChangingGraph(nullptr);
        QPointer<LTNGObject> object(LTNGObject::objectOf(doomed.graph));
        QPointer<LTNGObject> child(LTNGObject::objectOf(inner));
        ASSERT_FALSE(object.isNull());
        ASSERT_FALSE(child.isNull());
        core.setSelectedObjects({object.data(), child.data()});
        OVCoreTestAccess::addMaterial(core, object.data());
        OVCoreTestAccess::addMaterial(core, child.data());

        ASSERT_EQ(testCase.remove(root(), doomed.graph), 0);

        // Detached at once, deleted from the event loop.
        ASSERT_FALSE(object.isNull());
        EXPECT_EQ(object->nodeGraph(), nullptr);
        EXPECT_FALSE(core.objectList().contains(object.data()));
        EXPECT_FALSE(core.selectedObjects().contains(object.data()));
        EXPECT_FALSE(core.getMaterialList().contains(object.data()));
        EXPECT_EQ(core.selectedObjects().contains(child.data()), !testCase.childReleased);
        EXPECT_EQ(core.getMaterialList().contains(child.data()), !testCase.childReleased);
        deleteDeferred();
        EXPECT_TRUE(object.isNull());
        EXPECT_EQ(child.isNull(), testCase.childReleased);
        if (!child.isNull()) {
            // Its graph now lies in the root and is still its own.
            EXPECT_EQ(inner->parentGraph(), root());
            EXPECT_EQ(inner->ngObjectPtr(), child.data());
            core.removeMaterial(child.data());
            core.unselectObject(child.data());
            delete child.data();
        }
        EXPECT_TRUE(core.objectList().contains(sphereObject));
    }
}

// An object's own destructor announces its graph before it lets go of it: that announcement
// takes the object out of the lists but never deletes it a second time.
TEST_F(CoreSync, DeletedObjectIsNotReleasedAgain)
{
    SceneObjectGraph other = addSphereGraph(core, QStringLiteral("Other"), 5.0f);
    LTOVNodes::OVNodeGraph *inner = other.graph->addSubGraph(-1);
    inner->addNode(QStringLiteral("geometry.shape"), -1);
    core.updateAfterChangingGraph(nullptr);
    LTNGObject *object = LTNGObject::objectOf(other.graph);
    ASSERT_NE(object, nullptr);
    QPointer<LTNGObject> child(LTNGObject::objectOf(inner));
    ASSERT_FALSE(child.isNull());
    core.setSelectedObject(object);
    const int uid = other.graph->graphUid();

    delete object;
    // The destructor took its child objects with it, there and then: nothing was detached from
    // them and handed to the event loop.
    EXPECT_TRUE(child.isNull());
    EXPECT_FALSE(core.objectList().contains(object));
    EXPECT_TRUE(core.selectedObjects().isEmpty());
    EXPECT_EQ(core.findNode(uid), nullptr);
    // Nothing was left for the event loop to delete (a second delete would be caught here).
    deleteDeferred();
    EXPECT_TRUE(core.objectList().contains(sphereObject));
}

TEST_F(CoreSync, GraphAboutToBeRemovedDeletesObjectsAndLeavesTheGraph)
{
    LTOVNodes::OVNodeGraph *inner = sphere.graph->addSubGraph(-1);
    inner->addNode(QStringLiteral("geometry.shape"), -1);
    core.updateAfterChangingGraph(nullptr);
    QPointer<LTNGObject> object(sphereObject);
    QPointer<LTNGObject> child(LTNGObject::objectOf(inner));
    ASSERT_FALSE(child.isNull());
    OVCoreTestAccess::addMaterial(core, child.data());
    OVCoreTestAccess::addMaterial(core, sphereObject);
    const int nodes = sphere.graph->numNodes();

    core.graphAboutToBeRemoved(sphere.graph);

    EXPECT_TRUE(object.isNull());
    EXPECT_TRUE(child.isNull());
    EXPECT_TRUE(core.getMaterialList().isEmpty());
    EXPECT_EQ(sphere.graph->ngObjectPtr(), nullptr);
    EXPECT_EQ(inner->ngObjectPtr(), nullptr);
    EXPECT_EQ(sphere.graph->numNodes(), nodes);
    EXPECT_EQ(core.findNode(sphere.graph->graphUid()), sphere.graph);
    // The owner removes the graph afterwards; nothing is left pointing at it.
    EXPECT_EQ(root()->removeNode(sphere.graph), 0);
    deleteDeferred();
}

TEST_F(CoreSync, GraphAboutToBeRemovedOfAnUnlistedObjectOnlyLeavesTheMaterialList)
{
    LTOVNodes::OVNodeGraph *inner = sphere.graph->addSubGraph(-1);
    inner->addNode(QStringLiteral("material.material"), -1);
    auto *materialObject = new LTNGObject(inner);
    OVCoreTestAccess::addMaterial(core, materialObject);
    QPointer<LTNGObject> guard(materialObject);
    core.graphAboutToBeRemoved(inner);
    EXPECT_FALSE(guard.isNull());
    EXPECT_TRUE(core.getMaterialList().isEmpty());
    EXPECT_EQ(inner->ngObjectPtr(), materialObject);
}

// --- Lookups -----------------------------------------------------------------------------------

TEST_F(CoreSync, FindNodeSearchesNestedGraphs)
{
    EXPECT_EQ(core.findNode(sphere.shape->graphUid()), sphere.shape);
    EXPECT_EQ(core.findNode(sphere.graph->graphUid()), sphere.graph);
    EXPECT_EQ(core.findNode(987654), nullptr);
}

TEST_F(CoreSync, FindObjectOfUuidFindsTopLevelAndChildObjects)
{
    LTOVNodes::OVNodeGraph *inner = sphere.graph->addSubGraph(-1);
    inner->addNode(QStringLiteral("geometry.shape"), -1);
    core.updateAfterChangingGraph(nullptr);
    LTNGObject *child = LTNGObject::objectOf(inner);
    ASSERT_NE(child, nullptr);
    ASSERT_FALSE(core.objectList().contains(child));
    // Object uuids are written in lower-case hexadecimal.
    ASSERT_NE(sphereObject->uuid().toUpper(), sphereObject->uuid());

    struct Case
    {
        const char *name;
        QString uuid;
        LTNGObject *expected;
    };
    const Case cases[] = {
        {"top-level object", sphereObject->uuid(), sphereObject},
        {"child object", child->uuid(), child},
        {"unknown uuid", QStringLiteral("{00000000-0000-0000-0000-000000000001}"), nullptr},
        {"empty uuid", QString(), nullptr},
        // Exact comparison: the same uuid in capitals is another string.
        {"upper-case copy", sphereObject->uuid().toUpper(), nullptr},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(core.findObjectOfUuid(testCase.uuid), testCase.expected);
    }
}

TEST_F(CoreSync, TemplateInstanceLookupsWithoutStoreFindNothing)
{
    EXPECT_EQ(core.findObjectTemplateInstanceOfNode(sphere.shape), nullptr);
    EXPECT_EQ(core.findMaterialTemplateInstanceOfNode(sphere.shape), nullptr);
}

// A store whose lists the test fills; it hands the templates back to the test at the end.
class TestTemplateStore : public LTTemplateContainer
{
public:
    void addObjectTemplate(LTTemplate *templ) { m_objectTemplates.append(templ); }
    void addMaterialTemplate(LTTemplate *templ) { m_materialTemplates.append(templ); }
    ~TestTemplateStore()
    {
        m_objectTemplates.clear();
        m_materialTemplates.clear();
    }
};

// Object templates: one without instance, one whose instance graph holds a node and a nested
// graph with another; a material template whose instance holds a third node.
TEST_F(CoreSync, TemplateInstanceLookupsSearchTheInstanceGraphs)
{
    LTOVNodes::OVNodeGraph objectGraph(nullptr, nullptr);
    LTOVNodes::OVNode *objectNode = objectGraph.addNode(QStringLiteral("geometry.shape"), -1);
    LTOVNodes::OVNodeGraph *nested = objectGraph.addSubGraph(-1);
    LTOVNodes::OVNode *nestedNode = nested->addNode(QStringLiteral("geometry.shape"), -1);
    LTOVNodes::OVNodeGraph materialGraph(nullptr, nullptr);
    LTOVNodes::OVNode *materialNode
        = materialGraph.addNode(QStringLiteral("material.material"), -1);
    ASSERT_TRUE(objectNode && nestedNode && materialNode);
    LTNGObject objectInstance(&objectGraph);
    LTNGObject materialInstance(&materialGraph);

    LTTemplate withoutInstance {QString()};
    LTTemplate objectTemplate {QString()};
    LTTemplate materialTemplate {QString()};
    objectTemplate.setObjectInstance(&objectInstance);
    materialTemplate.setMaterialInstance(&materialInstance);
    TestTemplateStore store;
    store.addObjectTemplate(&withoutInstance);
    store.addObjectTemplate(&objectTemplate);
    store.addMaterialTemplate(&materialTemplate);
    core.setExternalTemplaceContainer(&store);

    struct Case
    {
        const char *name;
        LTNodes::Node *node;
        LTNGObject *objectInstanceFound;
        LTNGObject *materialInstanceFound;
    };
    const Case cases[] = {
        {"node of the object instance", objectNode, &objectInstance, nullptr},
        {"node nested in the object instance", nestedNode, &objectInstance, nullptr},
        {"the object instance's graph itself", &objectGraph, &objectInstance, nullptr},
        {"node of the material instance", materialNode, nullptr, &materialInstance},
        {"node of the scene", sphere.shape, nullptr, nullptr},
        {"no node", nullptr, nullptr, nullptr},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(
            core.findObjectTemplateInstanceOfNode(testCase.node), testCase.objectInstanceFound);
        EXPECT_EQ(
            core.findMaterialTemplateInstanceOfNode(testCase.node), testCase.materialInstanceFound);
    }

    core.setExternalTemplaceContainer(nullptr);
    objectTemplate.setObjectInstance(nullptr);
    materialTemplate.setMaterialInstance(nullptr);
}

// A ray straight down onto the unit sphere at the origin hits it; one beside it hits nothing.
TEST_F(CoreSync, HitObjectFindsTheObjectAndItsPath)
{
    const VAZevir::Ray onto(VAZevir::Point(0.0f, 0.0f, 5.0f), VAZevir::Vector(0.0f, 0.0f, -1.0f));
    const VAZevir::Ray beside(
        VAZevir::Point(10.0f, 0.0f, 5.0f), VAZevir::Vector(0.0f, 0.0f, -1.0f));
    const QFlags<LTOVNodes::VisibilityFlags> flags(LTOVNodes::VisibleInSceneViews);

    // No path list: only the object.
    EXPECT_EQ(core.hitObject(onto, nullptr, flags), sphereObject);

    // The path runs from the outermost node (the transform) to the shape; what the list held
    // before is dropped.
    QList<LTNodes::Node *> path = {sphere.graph};
    EXPECT_EQ(core.hitObject(onto, &path, flags), sphereObject);
    EXPECT_EQ(path, QList<LTNodes::Node *>({sphere.transform, sphere.shape}));

    // A miss leaves the list as it was.
    QList<LTNodes::Node *> untouched = {sphere.graph};
    EXPECT_EQ(core.hitObject(beside, &untouched, flags), nullptr);
    EXPECT_EQ(untouched, QList<LTNodes::Node *>({sphere.graph}));
}

// --- Refresh after an edit inside an object's graph --------------------------------------------

TEST_F(CoreSyncHosted, EditInsideAnObjectRefreshesItsEntry)
{
    host->updatedObjects.clear();
    const int graphViewUpdates = host->callCount(QStringLiteral("updateNodeGraphView"));
    core.setModified(false);
    core.updateUIAfterGraphOfNodeChanged(sphere.shape);
    EXPECT_EQ(host->updatedObjects, QList<LTNGObject *>({sphereObject}));
    EXPECT_GT(host->callCount(QStringLiteral("updateNodeGraphView")), graphViewUpdates);
    // Through updateAfterChangingGraph.
    EXPECT_TRUE(core.isModified());
}

TEST_F(CoreSyncHosted, EditInsideATemplateInstanceMarksTheTemplate)
{
    LTTemplate templ {QString()};
    LTNGObject materialInstance(nullptr);
    templ.setMaterialInstance(&materialInstance);
    LTTemplate *own = sphereObject->getTemplate();
    sphereObject->setTemplate(&templ);
    sphereObject->setTemplateInstance(true);
    host->updatedObjects.clear();
    const int templateCalls = host->callCount(QStringLiteral("templateHasBeenAddedOrUpdated"));

    core.updateUIAfterGraphOfNodeChanged(sphere.shape);

    EXPECT_TRUE(templ.hasUnsavedChanges());
    EXPECT_TRUE(materialInstance.materialPreviewIsDirty());
    EXPECT_EQ(host->callCount(QStringLiteral("templateHasBeenAddedOrUpdated")), templateCalls + 1);
    EXPECT_TRUE(host->updatedObjects.isEmpty());

    templ.setMaterialInstance(nullptr);
    sphereObject->setTemplateInstance(false);
    sphereObject->setTemplate(own);
}

TEST_F(CoreSync, EditOfANodeWithoutObjectDoesNothing)
{
    LTOVNodes::OVNode *loose = root()->addNode(QStringLiteral("geometry.shape"), -1);
    ASSERT_NE(loose, nullptr);
    core.setModified(false);
    core.updateUIAfterGraphOfNodeChanged(loose);
    EXPECT_FALSE(core.isModified());
}

} // namespace
