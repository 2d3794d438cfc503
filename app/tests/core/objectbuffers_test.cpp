// Objects kept as node-graph XML in byte buffers: storing, loading and restoring with uids kept
// or renewed, links to nodes outside the object (and the warning when one cannot come back), the
// paint documents of the objects' UV painters, hostile buffers, and moving a node into another
// object's graph.

#include "coretestsupport.h"

#include "ovcore.h"
#include "ovutilities.h"

#include "ltu_domtext.h"

#include "ltf_ngobject.h"

#include "warningrecorder.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "ltn_terminal.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"
#include "lton_uvpainter.h"

#include <QBuffer>
#include <QDomDocument>
#include <QDomElement>

#include <gtest/gtest.h>

#include <QImage>
#include <QSet>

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

// The graph that stores an object for its links is no part of it: its own aux data (the scene's
// "set" records, a group's builder keys) is not read into the graph the buffer goes into, which
// keeps its own.
TEST(ObjectBuffers, AReadKeepsTheAuxDataOfTheGraphItGoesInto)
{
    for (const bool intoTheRoot : {true, false}) {
        SCOPED_TRACE(intoTheRoot ? "into the root" : "into an object's graph");
        FakeCoreHost host;
        OVCore core(&host);
        const SceneObjectGraph sphere = makeSmallScene(core);
        const SceneObjectGraph holder = addSphereGraph(core, QStringLiteral("Holder"), 3.0f);
        core.updateAfterChangingGraph(nullptr);
        LTOVNodes::OVNodeGraph *root = rootOf(core);
        root->graphAuxData().insert(QStringLiteral("::SET0"), QStringLiteral("as stored"));
        holder.graph->graphAuxData().insert(QStringLiteral("builderUuid"), QStringLiteral("X"));

        std::unique_ptr<QBuffer> buffer(
            OVUtilities::storeObjectToXML(&core, LTNGObject::objectOf(sphere.graph)));
        root->graphAuxData().insert(QStringLiteral("::SET0"), QStringLiteral("set since"));
        const QMap<QString, QVariant> rootAux = root->graphAuxData();
        const QMap<QString, QVariant> holderAux = holder.graph->graphAuxData();
        LTNodes::NodeGraph *target = intoTheRoot ? static_cast<LTNodes::NodeGraph *>(root)
                                                 : static_cast<LTNodes::NodeGraph *>(holder.graph);
        ASSERT_NE(OVUtilities::loadObjectFromBuffer(&core, target, buffer.get(), -1, true, false),
            nullptr);

        EXPECT_EQ(root->graphAuxData(), rootAux);
        EXPECT_EQ(holder.graph->graphAuxData(), holderAux);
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
    // The direct writer takes the program's own documents, byte for byte as Qt's writer would.
    QByteArray written;
    ASSERT_TRUE(VAZevir::appendDocumentText(document, 4, written));
    EXPECT_EQ(written, document.toByteArray(4));
    EXPECT_EQ(written.size(), text.size());

    // A buffer that held a longer text keeps only the new one.
    QBuffer longer;
    longer.setData(QByteArray(text.size() * 3, 'x'));
    EXPECT_EQ(OVUtilities::storeObjectToXML(&core, object, &longer), &longer);
    EXPECT_EQ(longer.data(), text);

    // An open buffer keeps what it holds.
    QBuffer open;
    open.setData(QByteArrayLiteral("kept"));
    ASSERT_TRUE(open.open(QIODevice::ReadOnly));
    EXPECT_EQ(OVUtilities::storeObjectToXML(&core, object, &open), &open);
    EXPECT_EQ(open.data(), QByteArrayLiteral("kept"));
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

// The small scene's sphere "Sphere" and a second one, "Second", each stored into a buffer.
struct TwoStoredObjects
{
    SceneObjectGraph first;
    SceneObjectGraph second;
    std::unique_ptr<QBuffer> firstBuffer;
    std::unique_ptr<QBuffer> secondBuffer;
};

TwoStoredObjects storeTwoObjects(OVCore &core)
{
    TwoStoredObjects stored;
    stored.first = makeSmallScene(core);
    stored.second = addSphereGraph(core, QStringLiteral("Second"), 2.0f);
    core.updateAfterChangingGraph(nullptr);
    stored.firstBuffer.reset(
        OVUtilities::storeObjectToXML(&core, LTNGObject::objectOf(stored.first.graph)));
    stored.secondBuffer.reset(
        OVUtilities::storeObjectToXML(&core, LTNGObject::objectOf(stored.second.graph)));
    return stored;
}

// A list of reads among which some cannot load (not XML, no parent, no buffer): each read gives
// what it gives alone, in list order, the readable ones load and only the text that is no XML
// is named in a warning.
TEST(ObjectBuffers, AListOfReadsGivesEachReadsOwnResult)
{
    OVCore core(nullptr);
    const TwoStoredObjects stored = storeTwoObjects(core);
    QBuffer notXml;
    notXml.setData("graph nodes");
    LTOVNodes::OVNodeGraph *root = rootOf(core);
    const int objectsBefore = core.objectList().size();

    WarningRecorder recorder;
    const QList<LTNodes::NodeGraph *> results = OVUtilities::loadObjectsFromBuffers(&core,
        {{root, stored.secondBuffer.get(), true}, {root, &notXml, true},
            {nullptr, stored.firstBuffer.get(), true}, {root, nullptr, true},
            {root, stored.firstBuffer.get(), true}, {root, stored.secondBuffer.get(), true}},
        false);

    ASSERT_EQ(results.size(), 6);
    QStringList names;
    for (LTNodes::NodeGraph *graph : results)
        names.append(graph ? graph->name() : QStringLiteral("-"));
    EXPECT_EQ(names,
        (QStringList {QStringLiteral("Second"), QStringLiteral("-"), QStringLiteral("-"),
            QStringLiteral("-"), QStringLiteral("Sphere"), QStringLiteral("Second")}));
    EXPECT_EQ(core.objectList().size(), objectsBefore + 3);
    QStringList named;
    for (const QString &warning : WarningRecorder::warnings()) {
        if (warning.contains(QLatin1String("a graph buffer")))
            named.append(warning);
    }
    EXPECT_EQ(named.size(), 1) << WarningRecorder::warnings().join('\n').toStdString();
}

// The nodes of a list of reads announce their parameters as they load; the scene views take
// those changes once, after the reads (each announcement cleared their traced pictures and
// renewed their paths: thousands of times for the objects of an undone deletion). A change
// outside a read still reaches them at once.
TEST(ObjectBuffers, ViewsTakeTheChangesOfAListOfReadsOnce)
{
    CoreTest::FakeCoreHost host;
    CoreTest::FakeWorkspacePane *pane = host.addPane(1);
    OVCore core(&host);
    const TwoStoredObjects stored = storeTwoObjects(core);
    LTOVNodes::OVNodeGraph *root = rootOf(core);
    const FakeSceneView &view = *pane->view;

    int clears = view.clearTracedPictureCalls;
    const QList<LTNodes::NodeGraph *> results = OVUtilities::loadObjectsFromBuffers(&core,
        {{root, stored.firstBuffer.get(), true}, {root, stored.secondBuffer.get(), true},
            {root, stored.firstBuffer.get(), true}},
        false);
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(view.clearTracedPictureCalls - clears, 1);

    // Outside a hold each change goes to the views at once: a display change renews their paths
    // and keeps the traced picture.
    clears = view.clearTracedPictureCalls;
    int paths = view.pathsChangedCalls;
    core.notify(stored.first.shape, LTNodes::NodeSubscriber::DisplayChanged);
    const int pathsOfATake = view.pathsChangedCalls - paths;
    EXPECT_GT(pathsOfATake, 0);
    EXPECT_EQ(view.clearTracedPictureCalls, clears);
    core.notify(stored.first.shape, LTNodes::NodeSubscriber::ContentChanged);
    EXPECT_EQ(view.clearTracedPictureCalls - clears, 1);

    // Holds nest; the last one's end hands on what they held, once.
    clears = view.clearTracedPictureCalls;
    paths = view.pathsChangedCalls;
    {
        const OVCore::ViewChangeHold outer(&core);
        {
            const OVCore::ViewChangeHold inner(&core);
            core.notify(stored.first.shape, LTNodes::NodeSubscriber::ContentChanged);
        }
        core.notify(stored.first.shape, LTNodes::NodeSubscriber::DisplayChanged);
        EXPECT_EQ(view.pathsChangedCalls, paths);
        EXPECT_EQ(view.clearTracedPictureCalls, clears);
    }
    EXPECT_EQ(view.pathsChangedCalls - paths, pathsOfATake);
    EXPECT_EQ(view.clearTracedPictureCalls - clears, 1);
    // Display changes alone keep the traced picture after the hold too.
    clears = view.clearTracedPictureCalls;
    {
        const OVCore::ViewChangeHold hold(&core);
        core.notify(stored.first.shape, LTNodes::NodeSubscriber::DisplayChanged);
        core.notify(stored.first.shape, LTNodes::NodeSubscriber::DisplayChanged);
    }
    EXPECT_EQ(view.clearTracedPictureCalls, clears);
}

// Top-level off with several objects in the buffer: the read makes a scene object over the last
// loaded graph only (directly, without a template); the core's list keeps its top-level objects
// only.
TEST(ObjectBuffers, SeveralObjectsIntoAnObjectGraphMakeOneObject)
{
    for (const ReadOperation &operation : readOperations) {
        SCOPED_TRACE(operation.name);
        OVCore core(nullptr);
        const SceneObjectGraph first = makeSmallScene(core);
        const SceneObjectGraph second = addSphereGraph(core, QStringLiteral("Second"), 2.0f);
        const SceneObjectGraph holder = addSphereGraph(core, QStringLiteral("Holder"), 4.0f);
        core.updateAfterChangingGraph(nullptr);
        LTNGObject *holderObject = LTNGObject::objectOf(holder.graph);
        ASSERT_NE(holderObject, nullptr);
        std::unique_ptr<QBuffer> buffer(OVUtilities::storeObjectsToXML(
            &core, {LTNGObject::objectOf(first.graph), LTNGObject::objectOf(second.graph)}));
        ASSERT_TRUE(buffer);
        const QList<LTNGObject *> objectsBefore = core.objectList();
        const int holderNodesBefore = holder.graph->numNodes();

        LTNodes::NodeGraph *result
            = operation.read(&core, holder.graph, buffer.get(), -1, false, false);

        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->name(), QStringLiteral("Second"));
        EXPECT_EQ(result->parentGraph(), static_cast<LTNodes::NodeGraph *>(holder.graph));
        ASSERT_EQ(holder.graph->numNodes(), holderNodesBefore + 2);
        LTNodes::NodeGraph *firstLoaded = nullptr;
        for (LTNodes::Node *node : holder.graph->nodeList()) {
            if (node->toNodeGraph() && node->name() == QStringLiteral("Sphere"))
                firstLoaded = node->toNodeGraph();
        }
        ASSERT_NE(firstLoaded, nullptr);
        LTNGObject *made = LTNGObject::objectOf(result);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getTemplate(), nullptr);
        EXPECT_EQ(made->getRootObject(), holderObject);
        // Whatever object the first graph gets later comes from the holder's refresh, under it.
        if (LTNGObject *other = LTNGObject::objectOf(firstLoaded))
            EXPECT_EQ(other->getRootObject(), holderObject);
        EXPECT_EQ(core.objectList(), objectsBefore);
    }
}

// Undo of a deletion whose outside neighbour has gone meanwhile: the object comes back with its
// inner links, the link to the missing node is left out, and a warning names the object graph
// and the link's two uids.
TEST(ObjectBuffers, LinkToAMissingNodeIsLeftOutWithAWarning)
{
    OVCore core(nullptr);
    const LinkedScene scene = makeLinkedScene(core);
    ASSERT_NE(scene.object, nullptr);
    const int transformUid = scene.sphere.transform->graphUid();
    const int outsideUid = scene.outside->graphUid();
    std::unique_ptr<QBuffer> buffer(OVUtilities::storeObjectToXML(&core, scene.object));
    ASSERT_TRUE(buffer);
    core.removeAndDeleteObject(scene.object);
    LTOVNodes::OVNodeGraph *root = rootOf(core);
    ASSERT_EQ(root->removeNode(scene.outside), 0);

    WarningRecorder recorder;
    LTNodes::NodeGraph *result
        = OVUtilities::restoreObjectFromBuffer(&core, root, buffer.get(), 0, true, true);

    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->name(), QStringLiteral("Sphere"));
    LTNodes::Node *transform = root->findNode(transformUid, true);
    ASSERT_NE(transform, nullptr);
    LTNodes::Terminal *in = transform->getTerminal(QStringLiteral("in"));
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->numConnections(), 1);
    EXPECT_NE(LTNGObject::objectOf(result), nullptr);

    QStringList named;
    for (const QString &warning : WarningRecorder::warnings()) {
        if (warning.startsWith(QLatin1String("OVUtilities:")))
            named.append(warning);
    }
    ASSERT_EQ(named.size(), 1) << WarningRecorder::warnings().join('\n').toStdString();
    EXPECT_TRUE(named.first().contains(QLatin1String("\"Sphere\""))) << named.first().toStdString();
    // The stored link runs from the transform's "posX" to the outside node's "in".
    EXPECT_TRUE(named.first().contains(
        QStringLiteral("between nodes %1 and %2").arg(transformUid).arg(outsideUid)))
        << named.first().toStdString();
}

// --- Paint documents of the UV painters ---------------------------------------------------------

// A painter whose paint state is its document id and a colour; what the load does to it is
// recorded: the documents it moved to (assignNewId) and its activations.
class RecordingPainter : public LTOVNodes::UvPainter
{
public:
    RecordingPainter(int id, int *nextId, QList<const RecordingPainter *> *activations)
        : id(id)
        , m_nextId(nextId)
        , m_activations(activations)
    { }

    void storePaintState(QDomElement &element, QDomDocument &) const override
    {
        element.setAttribute(QStringLiteral("document"), id);
        element.setAttribute(QStringLiteral("rgba"), QString::number(colour, 16));
    }
    void loadPaintState(const QDomElement &element) override
    {
        // The paint state names the document it paints.
        id = element.attribute(QStringLiteral("document")).toInt();
        colour = element.attribute(QStringLiteral("rgba")).toUInt(nullptr, 16);
        painted = true;
    }
    QImage texture() const override
    {
        if (!painted)
            return QImage();
        QImage image(2, 2, QImage::Format_ARGB32);
        image.fill(colour);
        return image;
    }
    void activate() override { m_activations->append(this); }
    int documentId() const override { return id; }
    // A document of its own, with the paint state copied into it.
    void assignNewId() override
    {
        id = (*m_nextId)++;
        ++moves;
    }
    bool neverActivated() const override { return true; }
    bool isActive() const override { return false; }
    void deactivate() override { }

    int id;
    QRgb colour = 0;
    bool painted = false;
    int moves = 0;

private:
    int *m_nextId;
    QList<const RecordingPainter *> *m_activations;
};

// Makes RecordingPainters: a fresh document id for -1, from 100 on.
class RecordingPainterFactory : public LTOVNodes::UvPainterFactory
{
public:
    ~RecordingPainterFactory() override { qDeleteAll(m_live); }

    LTOVNodes::UvPainter *newInstance(int documentId) const override
    {
        auto *painter
            = new RecordingPainter(documentId < 0 ? nextId++ : documentId, &nextId, &activations);
        m_live.insert(painter);
        return painter;
    }
    LTOVNodes::UvPainter *clone(LTOVNodes::UvPainter *painter) const override
    {
        auto *source = dynamic_cast<RecordingPainter *>(painter);
        if (!source)
            return nullptr;
        auto *copy = static_cast<RecordingPainter *>(newInstance(-1));
        copy->colour = source->colour;
        copy->painted = source->painted;
        return copy;
    }
    void deleteInstance(LTOVNodes::UvPainter *painter) const override
    {
        if (m_live.remove(painter))
            delete painter;
    }
    void setHaveToKeepId(bool) override { }

    mutable int nextId = 100;
    mutable QList<const RecordingPainter *> activations;

private:
    mutable QSet<LTOVNodes::UvPainter *> m_live;
};

// A window-less core whose scene graph makes its image nodes' painters through a recording
// factory: the tracer renders a root graph built with that factory (the core's own root has
// none). The root and the factory outlive the core.
struct PaintedScene
{
    PaintedScene()
    {
        root->setNGUndoStackPtr(core.undoStack());
        core.tracer()->setGraph(root.get());
        core.subscribe(root.get());
        core.initCamera(true);
    }

    // "Canvas": a sphere through a material dispatcher with a material on "mat1" and two image
    // textures, the first on the material's colour, each painter painted in its own colour; the
    // core made its object. (A link to a dispatcher's texture input would activate the painter
    // itself, which would hide what the read activates.)
    LTNGObject *addCanvas()
    {
        LTOVNodes::OVNodeGraph *graph = root->addSubGraph(-1);
        graph->setName(QStringLiteral("Canvas"));
        LTNodes::Node *shape = graph->addNode(QStringLiteral("geometry.shape"), -1);
        LTNodes::Node *dispatcher = graph->addNode(QStringLiteral("matdispatcher"), -1);
        LTNodes::Node *material = graph->addNode(QStringLiteral("material.material"), -1);
        LTNodes::Node *first = graph->addNode(QStringLiteral("material.texture.image"), -1);
        LTNodes::Node *second = graph->addNode(QStringLiteral("material.texture.image"), -1);
        LTNodes::Node *transform = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
        EXPECT_TRUE(shape && dispatcher && material && first && second && transform);
        if (!(shape && dispatcher && material && first && second && transform))
            return nullptr;
        EXPECT_EQ(shape->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom")), 0);
        EXPECT_EQ(dispatcher->connect(QStringLiteral("out"), transform, QStringLiteral("in")), 0);
        EXPECT_EQ(material->connect(QStringLiteral("out"), dispatcher, QStringLiteral("mat1")), 0);
        EXPECT_EQ(first->connect(QStringLiteral("rgb"), material, QStringLiteral("color")), 0);
        const QList<RecordingPainter *> made = painters(graph);
        EXPECT_EQ(made.size(), 2);
        QRgb colour = 0xff102030;
        for (RecordingPainter *painter : made) {
            painter->painted = true;
            painter->colour = colour;
            colour += 0x10;
        }
        core.updateAfterChangingGraph(nullptr);
        return LTNGObject::objectOf(graph);
    }

    static QList<RecordingPainter *> painters(LTNodes::NodeGraph *graph)
    {
        QList<RecordingPainter *> found;
        auto *sceneGraph = dynamic_cast<LTOVNodes::OVNodeGraph *>(graph);
        for (LTOVNodes::UvPainter *painter :
            sceneGraph ? sceneGraph->uvPainters() : QList<LTOVNodes::UvPainter *>())
            found.append(dynamic_cast<RecordingPainter *>(painter));
        return found;
    }

    RecordingPainterFactory factory;
    std::unique_ptr<LTOVNodes::OVNodeGraph> root {new LTOVNodes::OVNodeGraph(nullptr, &factory)};
    OVCore core {nullptr};
};

struct PainterCase
{
    const char *name;
    ReadFunction read;
    bool topLevel;
    // Load: every painter moves to a new document and the first is activated; restore: the
    // painters keep the documents of the buffer and none is activated.
    bool renews;
};

TEST(ObjectBuffers, PaintersGetDocumentsOfTheirOwnOnPasteAndKeepThemOnRestore)
{
    const PainterCase cases[] = {
        {"paste at top level", &OVUtilities::loadObjectFromBuffer, true, true},
        {"paste into an object", &OVUtilities::loadObjectFromBuffer, false, true},
        {"restore at top level", &OVUtilities::restoreObjectFromBuffer, true, false},
        {"restore into an object", &OVUtilities::restoreObjectFromBuffer, false, false},
    };
    for (const PainterCase &c : cases) {
        SCOPED_TRACE(c.name);
        PaintedScene scene;
        LTNGObject *canvas = scene.addCanvas();
        ASSERT_NE(canvas, nullptr);
        const QList<RecordingPainter *> originals = PaintedScene::painters(canvas->nodeGraph());
        ASSERT_EQ(originals.size(), 2);
        const QList<int> storedIds = {originals[0]->id, originals[1]->id};
        const QList<QRgb> colours = {originals[0]->colour, originals[1]->colour};
        LTNodes::NodeGraph *parent = scene.root.get();
        if (!c.topLevel) {
            const SceneObjectGraph holder = addSphereGraph(scene.core, QStringLiteral("Holder"));
            parent = holder.graph;
            scene.core.updateAfterChangingGraph(nullptr);
        }
        std::unique_ptr<QBuffer> buffer(OVUtilities::storeObjectToXML(&scene.core, canvas));
        ASSERT_TRUE(buffer);
        scene.factory.activations.clear();

        LTNodes::NodeGraph *copy = c.read(&scene.core, parent, buffer.get(), -1, c.topLevel, false);

        ASSERT_NE(copy, nullptr);
        const QList<RecordingPainter *> copied = PaintedScene::painters(copy);
        ASSERT_EQ(copied.size(), 2);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NE(copied[i], originals[i]);
            // The paint state travelled with the buffer.
            EXPECT_EQ(copied[i]->colour, colours[i]);
            EXPECT_EQ(copied[i]->moves, c.renews ? 1 : 0);
            if (c.renews) {
                EXPECT_FALSE(storedIds.contains(copied[i]->id)) << copied[i]->id;
            } else {
                EXPECT_EQ(copied[i]->id, storedIds[i]);
            }
            // The copied object's painters are untouched.
            EXPECT_EQ(originals[i]->id, storedIds[i]);
            EXPECT_EQ(originals[i]->moves, 0);
        }
        if (c.renews) {
            EXPECT_NE(copied[0]->id, copied[1]->id);
            EXPECT_EQ(scene.factory.activations, QList<const RecordingPainter *> {copied[0]});
        } else {
            EXPECT_TRUE(scene.factory.activations.isEmpty());
        }
        // Painting on the copy leaves the copied object's texture as it was.
        copied[0]->colour = 0xff00ff00;
        EXPECT_EQ(originals[0]->texture().pixel(0, 0), colours[0]);
    }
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
