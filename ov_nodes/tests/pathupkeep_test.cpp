#include "ovtestnodes.h"

#include "lton_geometricnode.h"
#include "lton_nodegraph.h"
#include "lton_transformpath.h"

#include <gtest/gtest.h>

#include <QMap>

#include <functional>

using namespace OVNodesTest;
using LTNodes::NodeSubscriber;
using LTOVNodes::TransformPath;
using LTOVNodes::TransformPathList;

namespace {

// A new geometric test node named name, added to graph with uid.
GeometricTestNode *add(OVNodeGraph *graph, const QString &name, int uid)
{
    auto *node = new GeometricTestNode(name);
    graph->addNode(node, uid);
    return node;
}

// A scene of three objects, each a transform over one node: object A (transform TA over the
// shape SA), object B (TB over SB) and the camera object (TC over the camera). The transforms
// provide the material. Two scalar test nodes in object A can be linked without touching any
// geometry. The first path update has run.
struct Scene
{
    Scene()
    {
        objectA = root.addSubGraph(10);
        objectB = root.addSubGraph(11);
        cameraObject = root.addSubGraph(12);
        ta = add(objectA, QStringLiteral("TA"), 1);
        sa = add(objectA, QStringLiteral("SA"), 2);
        tb = add(objectB, QStringLiteral("TB"), 3);
        sb = add(objectB, QStringLiteral("SB"), 4);
        tc = add(cameraObject, QStringLiteral("TC"), 5);
        camera = new CameraTestNode(QStringLiteral("camera"));
        cameraObject->addNode(camera, 6);
        sa->ownShape = &shapeA;
        sb->ownShape = &shapeB;
        ta->provider = tb->provider = true;
        link(sa, ta, translation(1, 0, 0));
        link(sb, tb, translation(0, 1, 0));
        link(camera, tc, translation(0, 0, 1));

        scalarOut = new TestNode(QStringLiteral("scalarOut"));
        scalarOut->output(QStringLiteral("out"), 2);
        scalarIn = new TestNode(QStringLiteral("scalarIn"));
        scalarIn->input(QStringLiteral("in"), 2);
        objectA->addNode(scalarOut, 7);
        objectA->addNode(scalarIn, 8);

        root.updateTransPaths();
    }

    QList<GeometricTestRecord *> geometricNodes() const { return {ta, sa, tb, sb, tc, camera}; }

    const TransformPathList &paths() const { return *root.transPathList(); }

    // What one update did: boxes computed per shape (one per recomputed path), camera told, and
    // whether the nodes heard of new paths.
    struct Work
    {
        int pathsOfA;
        int pathsOfB;
        int cameraUpdates;
        int told;

        bool operator==(const Work &o) const
        {
            return pathsOfA == o.pathsOfA && pathsOfB == o.pathsOfB
                && cameraUpdates == o.cameraUpdates && told == o.told;
        }
    };

    Work update()
    {
        const Work before {
            shapeA.boxCalls, shapeB.boxCalls, camera->cameraUpdates, ta->pathUpdates};
        root.updateTransPaths();
        return Work {shapeA.boxCalls - before.pathsOfA, shapeB.boxCalls - before.pathsOfB,
            camera->cameraUpdates - before.cameraUpdates, ta->pathUpdates - before.told};
    }

    BoxShape shapeA;
    BoxShape shapeB;
    OVNodeGraph root {nullptr, nullptr};
    OVNodeGraph *objectA = nullptr;
    OVNodeGraph *objectB = nullptr;
    OVNodeGraph *cameraObject = nullptr;
    GeometricTestNode *ta = nullptr;
    GeometricTestNode *sa = nullptr;
    GeometricTestNode *tb = nullptr;
    GeometricTestNode *sb = nullptr;
    GeometricTestNode *tc = nullptr;
    CameraTestNode *camera = nullptr;
    TestNode *scalarOut = nullptr;
    TestNode *scalarIn = nullptr;
};

void PrintTo(const Scene::Work &w, std::ostream *os)
{
    *os << "{A " << w.pathsOfA << ", B " << w.pathsOfB << ", camera " << w.cameraUpdates
        << ", told " << w.told << "}";
}

void moved(LTNodes::Node *node)
{
    node->sendNotification(NodeSubscriber::ContentChanged);
}

TEST(PathUpkeepTest, FirstUpdateRebuildsEverythingAndASecondDoesNothing)
{
    Scene scene;

    ASSERT_EQ(scene.paths().size(), 3);
    EXPECT_EQ(scene.paths().at(0).knots.at(0).node, scene.sa);
    EXPECT_EQ(scene.paths().at(1).knots.at(0).node, scene.sb);
    EXPECT_EQ(scene.paths().at(2).knots.at(0).node, scene.camera);
    EXPECT_EQ(scene.camera->cameraUpdates, 1);
    for (GeometricTestRecord *node : scene.geometricNodes()) {
        SCOPED_TRACE(node->geometric()->name().toStdString());
        EXPECT_EQ(node->geometric()->transPathRefs().size(), 1);
        EXPECT_EQ(node->worldBoxCalls, 1);
        EXPECT_EQ(node->pathUpdates, 1);
    }

    EXPECT_EQ(scene.update(), (Scene::Work {0, 0, 0, 0}));
    for (GeometricTestRecord *node : scene.geometricNodes())
        EXPECT_EQ(node->worldBoxCalls, 1);
}

// Each case records some events after a complete update and checks which update the next call
// chooses: a full rebuild recomputes every path and tells the camera; a tracked update recomputes
// the paths through the moved node only; a visibility update recomputes no path.
TEST(PathUpkeepTest, UpdatePicksTheCheapestWorkForTheRecordedEvents)
{
    using Work = Scene::Work;
    const Work none {0, 0, 0, 0};
    const Work full {1, 1, 1, 1};
    const Work movedA {1, 0, 0, 1};
    const Work visibility {0, 0, 0, 1};
    struct Case
    {
        const char *name;
        std::function<void(Scene &)> events;
        Work expected;
    };
    const Case cases[] = {
        {"nothing", [](Scene &) {}, none},
        {"value change", [](Scene &s) { s.ta->sendNotification(NodeSubscriber::ValuesChanged); },
            none},
        {"one node moved", [](Scene &s) { moved(s.ta); }, movedA},
        {"the shape moved", [](Scene &s) { moved(s.sa); }, movedA},
        {"the same node moved twice",
            [](Scene &s) {
                moved(s.ta);
                moved(s.ta);
            },
            movedA},
        // The paths through either, each once; the camera's path is not among them.
        {"two nodes moved",
            [](Scene &s) {
                moved(s.ta);
                moved(s.tb);
            },
            Work {1, 1, 0, 1}},
        {"a change without a node",
            [](Scene &s) { s.root.notify(nullptr, NodeSubscriber::ContentChanged); }, full},
        {"the camera moved", [](Scene &s) { moved(s.camera); }, Work {0, 0, 1, 0}},
        {"visibility changed",
            [](Scene &s) { s.objectB->unsetVisibilityFlag(LTOVNodes::CastsShadows, false); },
            visibility},
        // A pending visibility change is dropped by the tracked update.
        {"moved, then visibility changed",
            [](Scene &s) {
                moved(s.ta);
                s.objectB->unsetVisibilityFlag(LTOVNodes::CastsShadows, false);
            },
            movedA},
        {"visibility changed, then moved",
            [](Scene &s) {
                s.objectB->unsetVisibilityFlag(LTOVNodes::CastsShadows, false);
                moved(s.ta);
            },
            movedA},
        {"node added",
            [](Scene &s) { s.objectB->addNode(new TestNode(QStringLiteral("new")), 20); }, full},
        {"node removed", [](Scene &s) { s.objectA->removeNode(s.scalarIn); }, full},
        // Object B's paths are gone with its nodes.
        {"all nodes removed", [](Scene &s) { s.objectB->removeNodes(true); }, Work {1, 0, 1, 1}},
        {"link made",
            [](Scene &s) {
                s.scalarOut->connect(QStringLiteral("out"), s.scalarIn, QStringLiteral("in"));
            },
            full},
        {"moved, then a structural change",
            [](Scene &s) {
                moved(s.ta);
                s.objectB->addNode(new TestNode(QStringLiteral("new")), 20);
            },
            full},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        c.events(scene);
        EXPECT_EQ(scene.update(), c.expected);
        // Every update ends clean.
        EXPECT_EQ(scene.update(), none);
    }
}

TEST(PathUpkeepTest, LinkRemovedIsRebuiltAtTheNextUpdate)
{
    Scene scene;
    scene.scalarOut->connect(QStringLiteral("out"), scene.scalarIn, QStringLiteral("in"));
    scene.update();
    scene.scalarOut->disconnect(scene.scalarIn);
    EXPECT_EQ(scene.update(), (Scene::Work {1, 1, 1, 1}));
}

TEST(PathUpkeepTest, MovingOneObjectRecomputesItsPathsInPlace)
{
    Scene scene;
    const TransformPath *pathA = &scene.paths().at(0);
    const quint32 hash = pathA->identityHash;
    scene.ta->links[0].transform = translation(5, 0, 0);

    moved(scene.ta);
    scene.update();

    ASSERT_EQ(scene.paths().size(), 3);
    EXPECT_EQ(&scene.paths().at(0), pathA);
    EXPECT_EQ(pathA->identityHash, hash);
    EXPECT_FLOAT_EQ(pathA->knots.at(0).transform.matrix.values[0][3], 5.0f);
    EXPECT_FLOAT_EQ(pathA->worldBox.min.x(), 4.0f);
    // Only the moved object's graph recomputes its boxes; every node hears of the change.
    EXPECT_EQ(scene.ta->worldBoxCalls, 2);
    EXPECT_EQ(scene.sa->worldBoxCalls, 2);
    EXPECT_EQ(scene.tb->worldBoxCalls, 1);
    EXPECT_EQ(scene.camera->worldBoxCalls, 1);
    for (GeometricTestRecord *node : scene.geometricNodes()) {
        EXPECT_EQ(node->pathUpdates, 2);
        EXPECT_EQ(node->geometric()->transPathRefs().size(), 1);
    }
}

// A path may run through nodes of a graph that does not hold its top node: moving the top node
// renews the boxes of every node on the path, not those of the top node's graph only.
TEST(PathUpkeepTest, MovingANodeRenewsTheBoxesOfItsPathsNodesInOtherGraphs)
{
    Scene scene;
    GeometricTestNode *sc = add(scene.objectB, QStringLiteral("SC"), 9);
    BoxShape shapeC;
    sc->ownShape = &shapeC;
    const int linkIndex = link(sc, scene.ta, translation(0, 0, 2));
    scene.root.notify(nullptr, NodeSubscriber::ContentChanged);
    scene.update();
    ASSERT_EQ(sc->transPathRefs().size(), 1);
    EXPECT_FLOAT_EQ(sc->worldBox().min.z(), 1.0f);

    scene.ta->links[linkIndex].transform = translation(0, 0, 6);
    moved(scene.ta);
    scene.update();

    ASSERT_EQ(sc->transPathRefs().size(), 1);
    EXPECT_FLOAT_EQ(sc->transPathRefs().at(0).path->worldBox.min.z(), 5.0f);
    EXPECT_FLOAT_EQ(sc->worldBox().min.z(), 5.0f);
    EXPECT_FLOAT_EQ(sc->worldBox().max.z(), 7.0f);
    // The nodes of object B on no recalculated path keep their boxes.
    EXPECT_EQ(scene.tb->worldBoxCalls, 2);
}

// The rebuild count tells holders of path pointers whether their pointers still hold: it grows
// with every full rebuild and stays through in-place updates and updates that do nothing.
TEST(PathUpkeepTest, RebuildCountGrowsOnlyWithFullRebuilds)
{
    Scene scene;
    // The first update of the scene rebuilt once.
    const quint64 first = scene.paths().rebuildCount();
    EXPECT_EQ(first, 1u);

    scene.update();
    EXPECT_EQ(scene.paths().rebuildCount(), first);
    moved(scene.ta);
    scene.update();
    EXPECT_EQ(scene.paths().rebuildCount(), first);
    // Two objects moved: their paths in place.
    moved(scene.ta);
    moved(scene.tb);
    scene.update();
    EXPECT_EQ(scene.paths().rebuildCount(), first);
    // A change without a node: a full rebuild.
    scene.root.notify(nullptr, NodeSubscriber::ContentChanged);
    scene.update();
    EXPECT_EQ(scene.paths().rebuildCount(), first + 1);

    TransformPathList list;
    EXPECT_EQ(list.rebuildCount(), 0u);
    list.clear();
    list.clear();
    EXPECT_EQ(list.rebuildCount(), 2u);
}

// A geometry link taken away without any event: the tracked update cannot find the path's link
// again and rebuilds instead of leaving stale transforms.
TEST(PathUpkeepTest, TrackedUpdateRebuildsWhenALinkVanishedSilently)
{
    Scene scene;
    scene.ta->links.clear();

    moved(scene.ta);
    EXPECT_EQ(scene.update(), (Scene::Work {0, 1, 1, 1}));
    ASSERT_EQ(scene.paths().size(), 3);
    EXPECT_EQ(scene.paths().at(0).knots.size(), 1);
    EXPECT_EQ(scene.paths().at(0).knots.at(0).node, scene.ta);
}

TEST(PathUpkeepTest, VisibilityChangeCopiesFlagsIntoThePaths)
{
    Scene scene;
    scene.objectA->unsetVisibilityFlag(LTOVNodes::VisibilityActive, false);
    scene.cameraObject->setVisibilityFlags(QFlags<LTOVNodes::VisibilityFlags>(0x1fffff), false);

    EXPECT_EQ(scene.update(), (Scene::Work {0, 0, 0, 1}));

    EXPECT_EQ(unsigned(scene.paths().at(0).visibilityFlags), 0xffffeu);
    EXPECT_EQ(unsigned(scene.paths().at(1).visibilityFlags), 0xfffffu);
    // The camera's path keeps active, scene views, unlocked and light emission only.
    EXPECT_EQ(unsigned(scene.paths().at(2).visibilityFlags), 0x101003u);
    // The active bit changed: every world box follows.
    for (GeometricTestRecord *node : scene.geometricNodes())
        EXPECT_EQ(node->worldBoxCalls, 2);

    // A bit other than the active one changes no box.
    scene.objectA->unsetVisibilityFlag(LTOVNodes::CastsShadows, false);
    EXPECT_EQ(scene.update(), (Scene::Work {0, 0, 0, 1}));
    EXPECT_EQ(unsigned(scene.paths().at(0).visibilityFlags), 0xfffdeu);
    for (GeometricTestRecord *node : scene.geometricNodes())
        EXPECT_EQ(node->worldBoxCalls, 2);
}

// Incremental updates leave a spot path marked, as a rebuild does.
TEST(PathUpkeepTest, SpotPathsStayMarkedThroughIncrementalUpdates)
{
    Scene scene;
    scene.sa->type = &spotType();
    scene.root.notify(nullptr, NodeSubscriber::ContentChanged);
    scene.update();
    const TransformPath &path = scene.paths().at(0);
    ASSERT_TRUE(path.visibilityFlags.testFlag(LTOVNodes::SpotPathFlag));

    moved(scene.ta);
    EXPECT_EQ(scene.update(), (Scene::Work {1, 0, 0, 1}));
    EXPECT_TRUE(path.visibilityFlags.testFlag(LTOVNodes::SpotPathFlag));

    scene.objectA->unsetVisibilityFlag(LTOVNodes::CastsShadows, false);
    EXPECT_EQ(scene.update(), (Scene::Work {0, 0, 0, 1}));
    EXPECT_TRUE(path.visibilityFlags.testFlag(LTOVNodes::SpotPathFlag));
}

TEST(PathUpkeepTest, SubGraphDoesNotUpdate)
{
    Scene scene;
    moved(scene.ta);
    const int boxes = scene.shapeA.boxCalls;
    scene.objectA->updateTransPaths();
    EXPECT_EQ(scene.shapeA.boxCalls, boxes);
    EXPECT_EQ(scene.update(), (Scene::Work {1, 0, 0, 1}));
}

TEST(PathUpkeepTest, ClearingReferencesEmptiesEveryNodeBelow)
{
    Scene scene;
    scene.root.clearTransPathRefs();
    for (GeometricTestRecord *node : scene.geometricNodes())
        EXPECT_TRUE(node->geometric()->transPathRefs().isEmpty());
}

// --- Several moved nodes ------------------------------------------------------------------------

// Objects A (TA over SA, with the object N nested in A's graph: TN over SN, fed into TA) and B
// (TB over SB) and the camera object (TC over the camera), and plain nodes in B that lie on no
// path, as many as an update follows moved nodes. The first path update has run.
struct NestedScene
{
    NestedScene()
    {
        objectA = root.addSubGraph(10);
        objectB = root.addSubGraph(11);
        cameraObject = root.addSubGraph(12);
        objectN = objectA->addSubGraph(13);
        ta = add(objectA, QStringLiteral("TA"), 1);
        sa = add(objectA, QStringLiteral("SA"), 2);
        tn = add(objectN, QStringLiteral("TN"), 3);
        sn = add(objectN, QStringLiteral("SN"), 4);
        tb = add(objectB, QStringLiteral("TB"), 5);
        sb = add(objectB, QStringLiteral("SB"), 6);
        tc = add(cameraObject, QStringLiteral("TC"), 7);
        camera = new CameraTestNode(QStringLiteral("camera"));
        cameraObject->addNode(camera, 8);
        sa->ownShape = &shapeA;
        sn->ownShape = &shapeN;
        sb->ownShape = &shapeB;
        ta->provider = tn->provider = tb->provider = true;
        link(sa, ta, translation(1, 0, 0));
        link(tn, ta, translation(0, 2, 0));
        link(sn, tn, translation(0, 0, 3));
        link(sb, tb, translation(4, 0, 0));
        link(camera, tc, translation(0, 0, 5));
        for (int i = 0; i < OVNodeGraph::MaxTrackedNodes; ++i) {
            auto *node = new TestNode(QStringLiteral("plain%1").arg(i));
            objectB->addNode(node, 20 + i);
            plain.append(node);
        }
        root.updateTransPaths();
    }

    QList<GeometricTestRecord *> geometricNodes() const
    {
        return {ta, sa, tn, sn, tb, sb, tc, camera};
    }

    // Moves the node: its first geometry link takes the translation, and it says so.
    template<typename Node>
    void move(Node *node, float x, float y, float z)
    {
        node->links[0].transform = translation(x, y, z);
        node->sendNotification(NodeSubscriber::ContentChanged);
    }

    // What one update did: boxes computed per shape (one per recalculated path through it), the
    // camera told, whether the nodes heard of new paths, and whether it rebuilt.
    struct Work
    {
        int pathsOfA;
        int pathsOfN;
        int pathsOfB;
        int cameraUpdates;
        int told;
        int rebuilds;

        bool operator==(const Work &o) const
        {
            return pathsOfA == o.pathsOfA && pathsOfN == o.pathsOfN && pathsOfB == o.pathsOfB
                && cameraUpdates == o.cameraUpdates && told == o.told && rebuilds == o.rebuilds;
        }
    };

    Work update()
    {
        const Work before {shapeA.boxCalls, shapeN.boxCalls, shapeB.boxCalls, camera->cameraUpdates,
            tb->pathUpdates, int(root.transPathList()->rebuildCount())};
        root.updateTransPaths();
        return Work {shapeA.boxCalls - before.pathsOfA, shapeN.boxCalls - before.pathsOfN,
            shapeB.boxCalls - before.pathsOfB, camera->cameraUpdates - before.cameraUpdates,
            tb->pathUpdates - before.told,
            int(root.transPathList()->rebuildCount()) - before.rebuilds};
    }

    BoxShape shapeA;
    BoxShape shapeN;
    BoxShape shapeB;
    OVNodeGraph root {nullptr, nullptr};
    OVNodeGraph *objectA = nullptr;
    OVNodeGraph *objectB = nullptr;
    OVNodeGraph *cameraObject = nullptr;
    OVNodeGraph *objectN = nullptr;
    GeometricTestNode *ta = nullptr;
    GeometricTestNode *sa = nullptr;
    GeometricTestNode *tn = nullptr;
    GeometricTestNode *sn = nullptr;
    GeometricTestNode *tb = nullptr;
    GeometricTestNode *sb = nullptr;
    GeometricTestNode *tc = nullptr;
    CameraTestNode *camera = nullptr;
    QList<TestNode *> plain;
};

void PrintTo(const NestedScene::Work &w, std::ostream *os)
{
    *os << "{A " << w.pathsOfA << ", N " << w.pathsOfN << ", B " << w.pathsOfB << ", camera "
        << w.cameraUpdates << ", told " << w.told << ", rebuilds " << w.rebuilds << "}";
}

// What the paths and the nodes' boxes hold after an update.
struct Placements
{
    struct Path
    {
        QList<const LTTracer::BaseGeometricNode *> nodes;
        QList<VAZevir::AffineTransform> transforms;
        VAZevir::BoundingBox worldBox;
        quint32 identityHash;
        unsigned visibilityFlags;
    };
    struct Node
    {
        VAZevir::BoundingBox worldBox;
        int references;
    };
    QList<Path> paths;
    QList<Node> nodes;
};

Placements placementsOf(NestedScene &scene)
{
    Placements placements;
    for (const TransformPath &path : *scene.root.transPathList()) {
        Placements::Path p {
            {}, {}, path.worldBox, path.identityHash, unsigned(path.visibilityFlags)};
        for (const LTOVNodes::TransformPathKnot &knot : path.knots) {
            p.nodes.append(knot.node);
            p.transforms.append(knot.transform);
        }
        placements.paths.append(p);
    }
    for (GeometricTestRecord *node : scene.geometricNodes()) {
        placements.nodes.append(Placements::Node {
            node->geometric()->worldBox(), node->geometric()->transPathRefs().size()});
    }
    return placements;
}

void expectNear(const VAZevir::BoundingBox &actual, const VAZevir::BoundingBox &expected)
{
    for (int corner = 0; corner < 2; ++corner) {
        for (int axis = 0; axis < 3; ++axis) {
            if (actual[corner][axis] != expected[corner][axis])
                EXPECT_NEAR(actual[corner][axis], expected[corner][axis], 1e-5f);
        }
    }
}

void expectNear(const VAZevir::TransformMatrix &actual, const VAZevir::TransformMatrix &expected)
{
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(actual.values[row][column], expected.values[row][column], 1e-5f);
    }
}

void expectSamePlacements(const Placements &actual, const Placements &expected)
{
    ASSERT_EQ(actual.paths.size(), expected.paths.size());
    for (int p = 0; p < actual.paths.size(); ++p) {
        SCOPED_TRACE(p);
        const Placements::Path &a = actual.paths.at(p);
        const Placements::Path &e = expected.paths.at(p);
        ASSERT_EQ(a.nodes, e.nodes);
        for (int k = 0; k < a.transforms.size(); ++k) {
            expectNear(a.transforms.at(k).matrix, e.transforms.at(k).matrix);
            expectNear(a.transforms.at(k).inverse, e.transforms.at(k).inverse);
        }
        expectNear(a.worldBox, e.worldBox);
        EXPECT_EQ(a.identityHash, e.identityHash);
        EXPECT_EQ(a.visibilityFlags, e.visibilityFlags);
    }
    ASSERT_EQ(actual.nodes.size(), expected.nodes.size());
    for (int n = 0; n < actual.nodes.size(); ++n) {
        SCOPED_TRACE(n);
        expectNear(actual.nodes.at(n).worldBox, expected.nodes.at(n).worldBox);
        EXPECT_EQ(actual.nodes.at(n).references, expected.nodes.at(n).references);
    }
}

// Several nodes move before one update: the update recalculates each path through any of them
// once, in place, and renews the boxes of every graph those paths end in, so that the paths and
// boxes are those a full rebuild gives. The nodes hear of the change as after a rebuild; the
// camera hears only when its own path changed, as when one node moved. Past the bound the update
// rebuilds.
TEST(PathUpkeepTest, SeveralMovedNodesGiveThePlacementsOfARebuild)
{
    using Work = NestedScene::Work;
    struct Case
    {
        const char *name;
        std::function<void(NestedScene &)> events;
        Work expected;
    };
    const Case cases[] = {
        // Every path of both objects (TA's two, the nested one included, and TB's), once each.
        {"two sibling objects",
            [](NestedScene &s) {
                s.move(s.ta, 6, 0, 0);
                s.move(s.tb, 0, 7, 0);
            },
            Work {1, 1, 1, 0, 1, 0}},
        // TA lies on both of A's paths, TN on the nested one: each path once.
        {"a parent and its nested child",
            [](NestedScene &s) {
                s.move(s.tn, 0, 0, 8);
                s.move(s.ta, 0, 9, 0);
            },
            Work {1, 1, 0, 0, 1, 0}},
        // Not the camera alone: the camera and the nodes hear of it.
        {"the camera with an object",
            [](NestedScene &s) {
                s.camera->sendNotification(NodeSubscriber::ContentChanged);
                s.move(s.tb, 0, 7, 0);
            },
            Work {0, 0, 1, 1, 1, 0}},
        {"a node moved twice among others",
            [](NestedScene &s) {
                s.move(s.tn, 0, 0, 8);
                s.move(s.tb, 0, 7, 0);
                s.move(s.tn, 0, 0, 9);
            },
            Work {0, 1, 1, 0, 1, 0}},
        // As many moved nodes as an update follows, nodes off every path among them.
        {"as many nodes as followed",
            [](NestedScene &s) {
                s.move(s.tn, 0, 0, 8);
                for (int i = 0; i < OVNodeGraph::MaxTrackedNodes - 1; ++i)
                    s.plain.at(i)->sendNotification(NodeSubscriber::ContentChanged);
            },
            Work {0, 1, 0, 0, 1, 0}},
        // One more: a full rebuild (every path, the camera told).
        {"more nodes than followed",
            [](NestedScene &s) {
                s.move(s.tn, 0, 0, 8);
                for (TestNode *node : qAsConst(s.plain))
                    node->sendNotification(NodeSubscriber::ContentChanged);
            },
            Work {1, 1, 1, 1, 1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NestedScene scene;
        c.events(scene);
        EXPECT_EQ(scene.update(), c.expected);
        const Placements updated = placementsOf(scene);

        scene.root.notify(nullptr, NodeSubscriber::ContentChanged);
        ASSERT_EQ(scene.update().rebuilds, 1);
        expectSamePlacements(updated, placementsOf(scene));
    }
}

// --- Telling the nodes ---------------------------------------------------------------------------

// A root holding an object graph with an inner graph, plain nodes and two terrain generators,
// and one node of its own. Every node writes its name into the journal when told.
class PathsUpdatedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OVNodeGraph *object = root.addSubGraph(10);
        add(object, "N1", 1);
        add(object, "T1", 2)->type = &terrainType();
        OVNodeGraph *inner = object->addSubGraph(3);
        add(inner, "I1", 4);
        add(object, "N2", 5);
        add(object, "T2", 6)->type = &terrainType();
        add(&root, "R1", 7);
    }

    GeometricTestNode *add(OVNodeGraph *graph, const char *name, int uid)
    {
        auto *node = new GeometricTestNode(QString::fromLatin1(name));
        node->journal = &journal;
        graph->addNode(node, uid);
        nodes.insert(QString::fromLatin1(name), node);
        return node;
    }

    OVNodeGraph root {nullptr, nullptr};
    QStringList journal;
    QMap<QString, GeometricTestNode *> nodes;
};

TEST_F(PathsUpdatedTest, InnerGraphsFirstAndTerrainGeneratorsLast)
{
    EXPECT_EQ(root.transPathsUpdated(), 0);
    EXPECT_EQ(journal, QStringList({"I1", "N1", "N2", "T1", "T2", "R1"}));
}

TEST_F(PathsUpdatedTest, FailureStopsTheNodesAfterIt)
{
    nodes.value("N1")->pathUpdateResult = -1;
    EXPECT_EQ(root.transPathsUpdated(), -1);
    EXPECT_EQ(journal, QStringList({"I1", "N1"}));

    journal.clear();
    nodes.value("N1")->pathUpdateResult = 0;
    nodes.value("T1")->pathUpdateResult = -1;
    EXPECT_EQ(root.transPathsUpdated(), -1);
    EXPECT_EQ(journal, QStringList({"I1", "N1", "N2", "T1"}));
}

} // namespace
