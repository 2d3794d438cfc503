// Objects kept as node-graph XML in byte buffers: storing, loading and restoring with uids kept
// or renewed, links to nodes outside the object, hostile buffers, and moving a node into another
// object's graph.

#include "coretestsupport.h"

#include "ovcore.h"
#include "ovutilities.h"

#include "ltf_ngobject.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "ltn_terminal.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"

#include <QBuffer>
#include <QDomDocument>

#include <gtest/gtest.h>

#include <memory>

using namespace CoreTest;

namespace {

LTOVNodes::OVNodeGraph *rootOf(OVCore &core)
{
    return core.tracer() ? core.tracer()->graph() : nullptr;
}

using ReadFunction
    = LTNodes::NodeGraph *(*)(OVCore *, LTNodes::NodeGraph *, QBuffer *, int, bool, bool);

struct ReadOperation
{
    const char *name;
    ReadFunction read;
};

const ReadOperation readOperations[] = {
    {"load", &OVUtilities::loadObjectFromBuffer},
    {"restore", &OVUtilities::restoreObjectFromBuffer},
};

// A scene with the sphere object "Sphere" and, directly in the root graph, a transform node
// "Outside" whose input is fed by the sphere transform's "posX" output: a link that leaves the
// object (a coordinate output, so the sphere stays an object of its own).
struct LinkedScene
{
    SceneObjectGraph sphere;
    LTNGObject *object = nullptr;
    LTNodes::Node *outside = nullptr;
};

LinkedScene makeLinkedScene(OVCore &core)
{
    LinkedScene scene;
    scene.sphere = makeSmallScene(core);
    if (!scene.sphere.transform)
        return scene;
    scene.outside = rootOf(core)->addNode(QStringLiteral("geometry.afftrans"), -1);
    EXPECT_NE(scene.outside, nullptr);
    if (!scene.outside)
        return scene;
    scene.outside->setName(QStringLiteral("Outside"));
    EXPECT_EQ(scene.sphere.transform->connect(
                  QStringLiteral("posX"), scene.outside, QStringLiteral("in")),
        0);
    core.updateAfterChangingGraph(nullptr);
    scene.object = LTNGObject::objectOf(scene.sphere.graph);
    return scene;
}

int outsideLinks(const LinkedScene &scene)
{
    LTNodes::Terminal *in = scene.outside->getTerminal(QStringLiteral("in"));
    return in ? in->numConnections() : -1;
}

// --- Store, delete, read back -------------------------------------------------------------------

TEST(ObjectBuffers, DeletedObjectComesBackWithItsUidsAndOutsideLinks)
{
    for (const ReadOperation &operation : readOperations) {
        SCOPED_TRACE(operation.name);
        OVCore core(nullptr);
        const LinkedScene scene = makeLinkedScene(core);
        ASSERT_NE(scene.object, nullptr);
        ASSERT_EQ(outsideLinks(scene), 1);
        const int graphUid = scene.sphere.graph->graphUid();
        const int shapeUid = scene.sphere.shape->graphUid();
        const int transformUid = scene.sphere.transform->graphUid();
        const QString oldUuid = scene.object->uuid();

        std::unique_ptr<QBuffer> buffer(OVUtilities::storeObjectToXML(&core, scene.object));
        ASSERT_TRUE(buffer);
        core.removeAndDeleteObject(scene.object);
        LTOVNodes::OVNodeGraph *root = rootOf(core);
        ASSERT_EQ(root->findNode(graphUid, true), nullptr);
        ASSERT_EQ(outsideLinks(scene), 0);
        const int objectsAfterDelete = core.objectList().size();

        LTNodes::NodeGraph *result = operation.read(&core, root, buffer.get(), 0, true, true);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->graphUid(), graphUid);
        EXPECT_EQ(result->parentGraph(), static_cast<LTNodes::NodeGraph *>(root));
        EXPECT_EQ(result->name(), QStringLiteral("Sphere"));
        LTNodes::Node *shape = root->findNode(shapeUid, true);
        LTNodes::Node *transform = root->findNode(transformUid, true);
        ASSERT_NE(shape, nullptr);
        ASSERT_NE(transform, nullptr);
        EXPECT_EQ(shape->parentGraph(), result);
        EXPECT_EQ(transform->parentGraph(), result);
        // The inner link and the link from outside are both back.
        ASSERT_EQ(outsideLinks(scene), 1);
        EXPECT_EQ(scene.outside->getTerminal(QStringLiteral("in"))->connectedToHost(0), transform);
        LTNodes::Terminal *in = transform->getTerminal(QStringLiteral("in"));
        ASSERT_NE(in, nullptr);
        ASSERT_EQ(in->numConnections(), 1);
        EXPECT_EQ(in->connectedToHost(0), shape);

        // The core made a new scene object over the graph.
        LTNGObject *object = LTNGObject::objectOf(result);
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(core.objectList().contains(object));
        EXPECT_EQ(core.objectList().size(), objectsAfterDelete + 1);
        EXPECT_NE(object->uuid(), oldUuid);
    }
}

TEST(ObjectBuffers, PasteWithNewUidsKeepsTheOriginalAndTheViewState)
{
    OVCore core(nullptr);
    const SceneObjectGraph sphere = makeSmallScene(core);
    core.updateAfterChangingGraph(nullptr);
    LTNGObject *original = LTNGObject::objectOf(sphere.graph);
    ASSERT_NE(original, nullptr);
    sphere.shape->paramContainer()->auxData().insert(QStringLiteral("posX"), 33.0);
    sphere.shape->paramContainer()->auxData().insert(
        QStringLiteral("customNodeColor"), QStringLiteral("#102030"));

    std::unique_ptr<QBuffer> buffer(OVUtilities::storeObjectToXML(&core, original));
    LTOVNodes::OVNodeGraph *root = rootOf(core);
    const int objectsBefore = core.objectList().size();
    LTNodes::NodeGraph *copy
        = OVUtilities::loadObjectFromBuffer(&core, root, buffer.get(), -1, true, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, static_cast<LTNodes::NodeGraph *>(sphere.graph));
    EXPECT_NE(copy->graphUid(), sphere.graph->graphUid());
    EXPECT_EQ(copy->numNodes(), 2);
    // The original is untouched.
    EXPECT_EQ(root->findNode(sphere.graph->graphUid(), true), sphere.graph);
    EXPECT_EQ(LTNGObject::objectOf(sphere.graph), original);

    LTNGObject *copyObject = LTNGObject::objectOf(copy);
    ASSERT_NE(copyObject, nullptr);
    EXPECT_EQ(core.objectList().size(), objectsBefore + 1);
    EXPECT_NE(copyObject->uuid(), original->uuid());
    for (LTNodes::Node *node : copy->nodeList()) {
        EXPECT_NE(node->graphUid(), sphere.shape->graphUid());
        EXPECT_NE(node->graphUid(), sphere.transform->graphUid());
    }
    // The node view state travels with the copy.
    LTNodes::Node *copiedShape = nullptr;
    for (LTNodes::Node *node : copy->nodeList()) {
        if (node->paramContainer()->auxData().contains(QStringLiteral("posX")))
            copiedShape = node;
    }
    ASSERT_NE(copiedShape, nullptr);
    EXPECT_DOUBLE_EQ(copiedShape->paramContainer()->auxData().value("posX").toDouble(), 33.0);
    EXPECT_EQ(copiedShape->paramContainer()->auxData().value("customNodeColor").toString(),
        QStringLiteral("#102030"));
}

// Top-level off: the buffer goes into an object's graph; the scene object is made over the last
// loaded graph, the parent's root object is marked for an update (which the core's next
// synchronisation turns into a refresh of its rows) and the core's list keeps its top-level
// objects only.
TEST(ObjectBuffers, ReadIntoAnObjectGraphMakesANestedObject)
{
    for (const ReadOperation &operation : readOperations) {
        SCOPED_TRACE(operation.name);
        FakeCoreHost host;
        OVCore core(&host);
        const SceneObjectGraph sphere = makeSmallScene(core);
        const SceneObjectGraph holder = addSphereGraph(core, QStringLiteral("Holder"), 3.0f);
        core.updateAfterChangingGraph(nullptr);
        LTNGObject *sphereObject = LTNGObject::objectOf(sphere.graph);
        LTNGObject *holderObject = LTNGObject::objectOf(holder.graph);
        ASSERT_NE(sphereObject, nullptr);
        ASSERT_NE(holderObject, nullptr);
        holderObject->setNeedsUpdate(false);
        sphereObject->setNeedsUpdate(false);
        host.updatedObjects.clear();
        const QList<LTNGObject *> objectsBefore = core.objectList();

        std::unique_ptr<QBuffer> buffer(OVUtilities::storeObjectToXML(&core, sphereObject));
        LTNodes::NodeGraph *result
            = operation.read(&core, holder.graph, buffer.get(), -1, false, false);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->parentGraph(), static_cast<LTNodes::NodeGraph *>(holder.graph));
        LTNGObject *nested = LTNGObject::objectOf(result);
        ASSERT_NE(nested, nullptr);
        EXPECT_EQ(nested->getRootObject(), holderObject);
        EXPECT_EQ(host.updatedObjects, QList<LTNGObject *> {holderObject});
        EXPECT_EQ(core.objectList(), objectsBefore);
    }
}

struct HostileCase
{
    const char *name;
    QByteArray content;
};

TEST(ObjectBuffers, BufferWithoutAGraphLoadsNothing)
{
    const QList<HostileCase> cases = {
        {"empty", QByteArray()},
        {"not XML", QByteArray("graph nodes")},
        {"truncated document", QByteArray("<!DOCTYPE LathmereGraphNode>\n<graph><nodes><graph")},
        {"other root element", QByteArray("<scene><nodes/></scene>")},
        {"graph without nodes", QByteArray("<graph/>")},
        {"empty node list", QByteArray("<graph><nodes/></graph>")},
        {"unknown node type",
            QByteArray("<graph><nodes><node uuid=\"no.such.type\" uid=\"5\"/></nodes></graph>")},
    };

    for (const ReadOperation &operation : readOperations) {
        for (const HostileCase &c : cases) {
            SCOPED_TRACE(std::string(operation.name) + ": " + c.name);
            OVCore core(nullptr);
            makeSmallScene(core);
            core.updateAfterChangingGraph(nullptr);
            LTOVNodes::OVNodeGraph *root = rootOf(core);
            const int nodesBefore = root->totalNumNodes();
            const QList<LTNGObject *> objectsBefore = core.objectList();

            QBuffer buffer;
            buffer.setData(c.content);
            EXPECT_EQ(operation.read(&core, root, &buffer, -1, true, false), nullptr);
            EXPECT_EQ(root->totalNumNodes(), nodesBefore);
            EXPECT_EQ(core.objectList(), objectsBefore);
        }
    }
}

TEST(ObjectBuffers, MissingArgumentsReadNothing)
{
    OVCore core(nullptr);
    makeSmallScene(core);
    QBuffer buffer;
    buffer.setData("<graph><nodes/></graph>");
    EXPECT_EQ(OVUtilities::loadObjectFromBuffer(&core, nullptr, &buffer, -1, true, true), nullptr);
    EXPECT_EQ(
        OVUtilities::loadObjectFromBuffer(&core, rootOf(core), nullptr, -1, true, true), nullptr);
    EXPECT_EQ(OVUtilities::storeObjectToXML(&core, nullptr, &buffer), &buffer);
    EXPECT_EQ(buffer.data(), QByteArray("<graph><nodes/></graph>"));
}

// --- The stored text ----------------------------------------------------------------------------

TEST(ObjectBuffers, StoreReplacesTheBufferContent)
{
    OVCore core(nullptr);
    const SceneObjectGraph sphere = makeSmallScene(core);
    core.updateAfterChangingGraph(nullptr);
    LTNGObject *object = LTNGObject::objectOf(sphere.graph);
    ASSERT_NE(object, nullptr);

    std::unique_ptr<QBuffer> fresh(OVUtilities::storeObjectToXML(&core, object));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->parent(), nullptr);
    EXPECT_FALSE(fresh->isOpen());
    const QByteArray text = fresh->data();
    QDomDocument document;
    ASSERT_TRUE(document.setContent(text));
    EXPECT_EQ(document.doctype().name(), QStringLiteral("LathmereGraphNode"));
    EXPECT_EQ(document.documentElement().tagName(), QStringLiteral("graph"));
    // Children of the root are indented by four blanks.
    EXPECT_TRUE(text.contains("\n    <nodes")) << text.left(200).toStdString();

    // A buffer that held a longer text keeps only the new one.
    QBuffer longer;
    longer.setData(QByteArray(text.size() * 3, 'x'));
    EXPECT_EQ(OVUtilities::storeObjectToXML(&core, object, &longer), &longer);
    EXPECT_EQ(longer.data(), text);
}

TEST(ObjectBuffers, SeveralObjectsAreStoredInListOrder)
{
    OVCore core(nullptr);
    const SceneObjectGraph first = makeSmallScene(core);
    const SceneObjectGraph second = addSphereGraph(core, QStringLiteral("Second"), 2.0f);
    core.updateAfterChangingGraph(nullptr);
    LTNGObject *firstObject = LTNGObject::objectOf(first.graph);
    LTNGObject *secondObject = LTNGObject::objectOf(second.graph);
    ASSERT_NE(firstObject, nullptr);
    ASSERT_NE(secondObject, nullptr);

    std::unique_ptr<QBuffer> buffer(
        OVUtilities::storeObjectsToXML(&core, {secondObject, firstObject}));
    ASSERT_TRUE(buffer);
    QDomDocument document;
    ASSERT_TRUE(document.setContent(buffer->data()));
    const QDomElement nodes = document.documentElement().firstChildElement(QStringLiteral("nodes"));
    QStringList uids;
    for (QDomElement child = nodes.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        uids.append(child.attribute(QStringLiteral("uid")));
    EXPECT_EQ(uids,
        (QStringList {
            QString::number(second.graph->graphUid()), QString::number(first.graph->graphUid())}));

    // Pasted back with new uids: two more objects, the last loaded graph is the result.
    const int objectsBefore = core.objectList().size();
    LTNodes::NodeGraph *result
        = OVUtilities::loadObjectFromBuffer(&core, rootOf(core), buffer.get(), -1, true, false);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->name(), QStringLiteral("Sphere"));
    EXPECT_EQ(core.objectList().size(), objectsBefore + 2);
}

// --- Moving nodes between object graphs -----------------------------------------------------

enum class MoveCase { ObjectIntoObject, NestedBackToRoot, IntoItself, PlainNodeIntoObject };

struct MoveRow
{
    const char *name;
    MoveCase kind;
    // Whether the move happens, and which objects are marked for an update afterwards.
    bool moves;
    bool alphaMarked;
    bool betaMarked;
};

TEST(ObjectBuffers, MoveNodeToNodeGraphMarksTheRootsOnBothSides)
{
    const QList<MoveRow> rows = {
        // Beta's graph goes into Alpha (the drop onto Alpha's shape): Alpha is rebuilt.
        {"object into object", MoveCase::ObjectIntoObject, true, true, false},
        // Undo of that move: the node leaves Alpha, which encloses it, for the root (no object);
        // Beta's rows are dropped to be rebuilt at the new place, which marks its new root
        // object, Beta itself.
        {"nested back to the root", MoveCase::NestedBackToRoot, true, true, true},
        // A graph cannot go into itself: nothing changes, nothing is marked.
        {"into itself", MoveCase::IntoItself, false, false, false},
        // A plain node of Alpha (at top level, enclosed by nothing) moves into Beta.
        {"plain node into object", MoveCase::PlainNodeIntoObject, true, false, true},
    };

    for (const MoveRow &row : rows) {
        SCOPED_TRACE(row.name);
        OVCore core(nullptr);
        const SceneObjectGraph alpha = addSphereGraph(core, QStringLiteral("Alpha"));
        const SceneObjectGraph beta = addSphereGraph(core, QStringLiteral("Beta"), 4.0f);
        core.updateAfterChangingGraph(nullptr);
        LTNGObject *alphaObject = LTNGObject::objectOf(alpha.graph);
        LTNGObject *betaObject = LTNGObject::objectOf(beta.graph);
        ASSERT_NE(alphaObject, nullptr);
        ASSERT_NE(betaObject, nullptr);
        LTOVNodes::OVNodeGraph *root = rootOf(core);

        if (row.kind == MoveCase::NestedBackToRoot) {
            ASSERT_EQ(root->attach(beta.graph, alpha.graph), 0);
            core.updateAfterChangingGraph(nullptr);
        }
        alphaObject->setNeedsUpdate(false);
        betaObject->setNeedsUpdate(false);

        LTNodes::Node *moved = nullptr;
        LTNodes::Node *target = nullptr;
        LTNodes::NodeGraph *expectedParent = nullptr;
        switch (row.kind) {
        case MoveCase::ObjectIntoObject:
            moved = beta.graph;
            target = alpha.shape;
            expectedParent = alpha.graph;
            break;
        case MoveCase::NestedBackToRoot:
            moved = beta.graph;
            target = root;
            expectedParent = root;
            break;
        case MoveCase::IntoItself:
            moved = alpha.graph;
            target = alpha.shape;
            expectedParent = root;
            break;
        case MoveCase::PlainNodeIntoObject:
            moved = alpha.shape;
            target = beta.transform;
            expectedParent = beta.graph;
            break;
        }
        LTNodes::NodeGraph *parentBefore = moved->parentGraph();
        const int uid = moved->graphUid();

        OVUtilities::moveNodeToNodeGraph(&core, moved, target);

        EXPECT_EQ(moved->parentGraph(), row.moves ? expectedParent : parentBefore);
        EXPECT_EQ(moved->graphUid(), uid);
        EXPECT_EQ(alphaObject->needsUpdate(), row.alphaMarked);
        EXPECT_EQ(betaObject->needsUpdate(), row.betaMarked);

        // The core lists the objects directly in the root again, so that it deletes each once.
        core.updateAfterChangingGraph(nullptr);
        if (row.kind == MoveCase::NestedBackToRoot && !core.objectList().contains(betaObject))
            core.objectAddedToGraph(betaObject);
    }
}

} // namespace
