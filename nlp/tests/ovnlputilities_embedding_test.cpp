// Embedding on scenes of cubes and transforms: moving connections between terminals, the split
// of an object's transform into local and master transform, embedding a noun's objects in a host
// object, moves refused into a graph inside the moved one, holes cut into a host's shape, and the
// subtraction shape that no registry can make.

#include "nlpscenesupport.h"

#include "ovnlpinstance.h"
#include "ovnlpnoun.h"
#include "ovnlputilities.h"

#include "ltf_template.h"

#include "ltn_terminal.h"

using NlpScene::component;
using NlpScene::Part;
using NlpScene::setVector;

namespace {

// Fixture whose instance works with a recording core, so a test can check which objects the core
// still lists and how many updates were requested, besides the node graphs themselves.
class NlpEmbedding : public ::testing::Test
{
protected:
    // The objects are also registered with the core. Embedding has to take them out of it again,
    // and that could not be seen if they had never been there.
    OVNLPNoun *addNoun(const QList<LTNGObject *> &objects, LTTemplate *nounTemplate = nullptr)
    {
        auto *noun = new OVNLPNoun(&instance);
        for (LTNGObject *object : objects) {
            noun->addNounObject(object);
            core.addObject(object);
        }
        if (nounTemplate)
            noun->setNounTemplate(nounTemplate);
        instance.addNoun(noun, true);
        return noun;
    }

    // Lists the nodes at the other end of a terminal in connection order, so comparing two lists
    // checks the order too. A node without that terminal gives an empty list, the same as an
    // unconnected one.
    static QList<LTNodes::Node *> hostsAt(LTNodes::Node *node, const char *terminal)
    {
        QList<LTNodes::Node *> hosts;
        LTNodes::Terminal *t = node->getTerminal(QLatin1String(terminal));
        for (int i = 0; t && i < t->numConnections(); ++i)
            hosts.append(t->connectedToHost(i));
        return hosts;
    }

    // The instance receives the core's address and its nouns point into the scene, so both are
    // declared before it and are destroyed after it.
    NlpScene::Scene scene;
    NlpScene::RecordingCore core;
    OVNLPInstance instance {QString(), &core, nullptr, 0};
};

} // namespace

TEST_F(NlpEmbedding, TransferConnectionsMovesEveryConnectionInOrder)
{
    const Part source = scene.addCube(0, 0, 0, 1, 1, 1);
    const Part a = scene.addCube(0, 0, 0, 1, 1, 1);
    const Part b = scene.addCube(0, 0, 0, 1, 1, 1);
    const Part c = scene.addCube(0, 0, 0, 1, 1, 1);
    const Part target = scene.addCube(0, 0, 0, 1, 1, 1);
    // The three are connected in the order a, b, c, which is the order the target must show after
    // the transfer.
    for (const Part *fed : {&a, &b, &c}) {
        ASSERT_EQ(
            source.transform->connect(QStringLiteral("out"), fed->transform, QStringLiteral("in")),
            0);
    }
    LTNodes::Terminal *from = source.transform->getTerminal(QStringLiteral("out"));
    LTNodes::Terminal *to = target.transform->getTerminal(QStringLiteral("out"));
    ASSERT_EQ(from->numConnections(), 3);

    // Either side missing: nothing moves.
    transferConnections(from, nullptr);
    transferConnections(nullptr, to);
    EXPECT_EQ(from->numConnections(), 3);
    EXPECT_EQ(to->numConnections(), 0);

    transferConnections(from, to);
    EXPECT_EQ(from->numConnections(), 0);
    const QList<LTNodes::Node *> expected = {a.transform, b.transform, c.transform};
    EXPECT_EQ(hostsAt(target.transform, "out"), expected);
    // The link is checked from the receiving end as well. The input also holds the cube's own
    // shape, so the test looks for the node in the list and does not compare the whole list.
    EXPECT_TRUE(hostsAt(a.transform, "in").contains(target.transform));
    EXPECT_FALSE(hostsAt(a.transform, "in").contains(source.transform));
}

TEST_F(NlpEmbedding, PreparingANounSplitsItsTransform)
{
    // Only the name is set, and it is enough to set this noun apart from an ordinary one.
    LTTemplate terrain {QString()};
    terrain.setName(QStringLiteral("Terrain"));
    struct Case
    {
        const char *name;
        bool plural;
        LTTemplate *nounTemplate;
        bool endsInShape; // the graph has no transform: one is added
    };
    const Case cases[] = {
        {"ordinary", false, nullptr, false},
        {"plural: unchanged", true, nullptr, false},
        {"terrain: the local transform is the master", false, &terrain, false},
        {"no transform yet", false, nullptr, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Part part;
        // This graph ends in a shape and part.transform is not assigned, so the wiring below is
        // skipped.
        if (c.endsInShape) {
            part.object = scene.addEmpty();
            part.shape = part.object->nodeGraph()->addNode(QStringLiteral("geometry.shape"), -1);
        } else {
            part = scene.addCube(1, 2, 3, 4, 5, 6, 30.0f);
        }
        // Something fed by the object, and something placing it along x.
        const Part downstream = scene.addCube(0, 0, 0, 1, 1, 1);
        const Part placer = scene.addCube(0, 0, 0, 1, 1, 1);
        if (part.transform) {
            ASSERT_EQ(part.transform->connect(
                          QStringLiteral("out"), downstream.transform, QStringLiteral("in")),
                0);
            // A second link leaves from another terminal than "out", so the test shows that
            // preparing moves the connections of the position outputs as well.
            ASSERT_EQ(part.transform->connect(
                          QStringLiteral("posX"), placer.transform, QStringLiteral("in")),
                0);
        }
        OVNLPNoun *noun = addNoun({part.object}, c.nounTemplate);
        noun->setIsPlural(c.plural);
        LTNodes::NodeGraph *graph = part.object->nodeGraph();
        // Counted after the wiring and before preparing, so the difference is just what preparing
        // adds: 0, 1 or 2 nodes.
        const int before = graph->numNodes();

        OVNLPUtilities::prepareNounForEmbedding(&instance, noun);

        if (c.plural) {
            EXPECT_EQ(graph->numNodes(), before);
            EXPECT_EQ(part.object->masterTransform(), nullptr);
            continue;
        }
        if (c.nounTemplate) {
            EXPECT_EQ(graph->numNodes(), before);
            // The one transform is recorded as the master and keeps its position of 1; nothing is
            // split off.
            EXPECT_EQ(part.object->masterTransform(), part.transform);
            EXPECT_FLOAT_EQ(component(part.transform, "position", 0), 1.0f);
            continue;
        }
        if (c.endsInShape) {
            // A new local transform after the shape (not recorded) and a master after it.
            EXPECT_EQ(graph->numNodes(), before + 2);
            EXPECT_EQ(part.object->localTransform(), nullptr);
            LTNodes::Node *master = part.object->masterTransform();
            ASSERT_NE(master, nullptr);
            // The new local transform is not recorded on the object, so it is found by walking
            // back from the master: its single input is that transform, whose single input is the
            // shape.
            const QList<LTNodes::Node *> local = hostsAt(master, "in");
            ASSERT_EQ(local.size(), 1);
            EXPECT_EQ(hostsAt(local.first(), "in"), QList<LTNodes::Node *>({part.shape}));
            continue;
        }
        LTNodes::Node *master = part.object->masterTransform();
        ASSERT_NE(master, nullptr);
        EXPECT_NE(master, part.transform);
        // One node is enough here: the existing transform becomes the local one, and the new
        // master is placed after it.
        EXPECT_EQ(graph->numNodes(), before + 1);
        // geometry -> local (scale) -> master (position, rotation) -> what local fed.
        EXPECT_EQ(hostsAt(master, "in"), QList<LTNodes::Node *>({part.transform}));
        EXPECT_EQ(hostsAt(master, "out"), QList<LTNodes::Node *>({downstream.transform}));
        EXPECT_EQ(hostsAt(master, "posX"), QList<LTNodes::Node *>({placer.transform}));
        EXPECT_EQ(hostsAt(part.transform, "posX"), QList<LTNodes::Node *>());
        // Position and rotation go to the master and are reset to 0 in the local transform, or
        // they would apply twice. The scale stays local, so objects later connected to the master
        // follow the host's placement without being stretched by its size.
        const float position[3] = {1, 2, 3};
        const float rotation[3] = {0, 0, 30};
        const float scale[3] = {4, 5, 6};
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(component(master, "position", i), position[i]);
            EXPECT_FLOAT_EQ(component(master, "rotation", i), rotation[i]);
            EXPECT_FLOAT_EQ(component(part.transform, "position", i), 0.0f);
            EXPECT_FLOAT_EQ(component(part.transform, "rotation", i), 0.0f);
            EXPECT_FLOAT_EQ(component(part.transform, "scale", i), scale[i]);
        }
    }
    // A noun without object: nothing to prepare.
    OVNLPUtilities::prepareNounForEmbedding(&instance, addNoun({}));
}

TEST_F(NlpEmbedding, EmbeddingMovesTheObjectsBelowTheHostsMasterTransform)
{
    const Part host = scene.addCube(0, 0, 0, 10, 1, 10);
    OVNLPNoun *hostNoun = addNoun({host.object});
    // The host is prepared first because embedded objects are connected to its master transform,
    // which does not exist before this.
    OVNLPUtilities::prepareNounForEmbedding(&instance, hostNoun);
    LTNodes::Node *master = host.object->masterTransform();
    ASSERT_NE(master, nullptr);

    const Part first = scene.addCube(1, 0, 0, 1, 1, 1);
    const Part second = scene.addCube(2, 0, 0, 1, 1, 1);
    const Part lone = scene.addCube(3, 0, 0, 1, 1, 1);
    // The first object still feeds something outside: that link goes.
    const Part outside = scene.addCube(0, 0, 0, 1, 1, 1);
    ASSERT_EQ(
        first.transform->connect(QStringLiteral("out"), outside.transform, QStringLiteral("in")),
        0);
    OVNLPNoun *chairs = addNoun({first.object, second.object});
    // This object belongs to no noun, so the helper has not registered it and it is added by hand.
    core.addObject(lone.object);
    // Cleared so that the later check shows the embedding itself set the flag.
    host.object->setNeedsUpdate(false);

    OVNLPUtilities::embeddObject(&instance, chairs, hostNoun);
    for (const Part *part : {&first, &second}) {
        EXPECT_EQ(part->object->nodeGraph()->parentGraph(), host.object->nodeGraph());
        // Once inside the host an object is no longer one of its own for the core, so it has to
        // leave the core's list.
        EXPECT_FALSE(core.objects.contains(part->object));
        EXPECT_TRUE(hostsAt(master, "in").contains(part->transform));
    }
    // Just the outside cube's own shape is left at its input; a link kept across the two graphs
    // would appear here as a second entry.
    EXPECT_EQ(hostsAt(outside.transform, "in"), QList<LTNodes::Node *>({outside.shape}));
    EXPECT_EQ(chairs->embeddedInNoun(), hostNoun);
    EXPECT_TRUE(host.object->needsUpdate());
    // Embedding two objects asks for one graph update in all, not one per object.
    EXPECT_EQ(core.graphUpdates, 1);

    // One object alone: embedded the same way, no noun is recorded as embedded.
    OVNLPUtilities::embeddObject(&instance, lone.object, hostNoun);
    EXPECT_EQ(lone.object->nodeGraph()->parentGraph(), host.object->nodeGraph());
    EXPECT_FALSE(core.objects.contains(lone.object));
    EXPECT_TRUE(hostsAt(master, "in").contains(lone.transform));
    EXPECT_EQ(core.graphUpdates, 2);

    // A host without object: nothing happens.
    const Part stray = scene.addCube(0, 0, 0, 1, 1, 1);
    OVNLPNoun *strayNoun = addNoun({stray.object});
    OVNLPUtilities::embeddObject(&instance, strayNoun, addNoun({}));
    // The stray object stays in the root graph, its noun is not marked as embedded, and the update
    // count remains 2.
    EXPECT_EQ(stray.object->nodeGraph()->parentGraph(), &scene.root);
    EXPECT_EQ(strayNoun->embeddedInNoun(), nullptr);
    EXPECT_EQ(core.graphUpdates, 2);
}

TEST_F(NlpEmbedding, MovesIntoAGraphInsideTheMovedOneAreRefused)
{
    const Part outer = scene.addCube(0, 0, 0, 1, 1, 1);
    // Built inside the outer object's graph, which makes the outer graph its parent and an
    // ancestor of any node in it.
    const Part inner = scene.addCube(0, 0, 0, 1, 1, 1, 0.0f, outer.object->nodeGraph());
    const Part other = scene.addCube(0, 0, 0, 1, 1, 1);
    LTNodes::NodeGraph *outerGraph = outer.object->nodeGraph();
    other.object->setNeedsUpdate(false);

    // Carrying this out would make the outer graph a descendant of itself and cut both off from
    // the root. Both parents must therefore stay as they were.
    OVNLPUtilities::moveNodeToNodeGraph(&core, outerGraph, inner.object->nodeGraph());
    EXPECT_EQ(outerGraph->parentGraph(), &scene.root);
    EXPECT_EQ(inner.object->nodeGraph()->parentGraph(), outerGraph);

    // A node that is no graph goes into the graph of the target's object.
    OVNLPUtilities::moveNodeToNodeGraph(&core, inner.transform, other.shape);
    EXPECT_EQ(inner.transform->parentGraph(), other.object->nodeGraph());
    EXPECT_TRUE(other.object->needsUpdate());

    // An object's graph into another object.
    OVNLPUtilities::moveNodeToNodeGraph(&core, outerGraph, other.object->nodeGraph());
    // This move is allowed because the target does not lie inside the moved graph; the inner
    // object's graph goes along with it.
    EXPECT_EQ(outerGraph->parentGraph(), other.object->nodeGraph());
}

TEST_F(NlpEmbedding, InsideObjectsCutOrderedHolesInTheHostsShape)
{
    struct Case
    {
        const char *name;
        float hostRotationY;
        // The host's local transform is its shape, which has no scale: no half scale to measure
        // in (a transform's scale cannot be set to 0).
        bool scaleless;
        int holesBefore;
        bool cut;
        // Two corners in the order minimum x, minimum z, maximum x, maximum z, measured in the
        // host's half scales. For the unturned host that is 0.5 / 2, 0 / 1, 1.5 / 2 and 0.5 / 1.
        float hole[4];
    };
    // The host: a cube at the origin with local scale (4, 3, 2), so half scales 2 and 1; the
    // inner cube spans x 0.5 .. 1.5 and z 0 .. 0.5 in the world.
    const Case cases[] = {
        {"unturned host", 0.0f, false, 0, true, {0.25f, 0.0f, 0.75f, 0.5f}},
        {"half turn about y: the corners swap", 180.0f, false, 2, true,
            {-0.75f, -0.5f, -0.25f, 0.0f}},
        {"no scale: half scales 0", 0.0f, true, 1, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Part host = scene.addCube(0, 0, 0, 4.0f, 3.0f, 2.0f);
        // Set before preparing, so the rotation ends up in the host's master transform while the
        // scale stays in the local one.
        setVector(host.transform, "rotation", 0.0f, c.hostRotationY, 0.0f);
        OVNLPNoun *hostNoun = addNoun({host.object});
        OVNLPUtilities::prepareNounForEmbedding(&instance, hostNoun);
        // Replaces the local transform that preparing recorded by a node without a scale
        // parameter.
        if (c.scaleless)
            host.object->setLocalTransform(host.shape);
        host.shape->paramContainer()->setIntParam(QStringLiteral("holesNumber"), c.holesBefore);
        const Part window = scene.addCube(1.0f, 0.0f, 0.25f, 1.0f, 1.0f, 0.5f);
        OVNLPNoun *noun = addNoun({window.object});
        // This only records the relation. The window's nodes stay in their own graph, so its box
        // is still the one in the world given above.
        noun->setEmbeddedInNoun(hostNoun);
        // The hole is derived from recorded boxes, so the renewal has to follow all changes to the
        // nodes and precede the processing.
        scene.update();

        OVNLPUtilities::processInsideNoun(&instance, noun);

        VAZevir::IParameterContainer *shape = host.shape->paramContainer();
        // Holes are numbered from 0, so the count before the cut is the index of the new one: with
        // 2 holes present the next is "hole2".
        const QString holeName = QStringLiteral("hole") + QString::number(c.holesBefore);
        if (!c.cut) {
            // Without a scale nothing may change in part: the count stays, no corner is written
            // and the window keeps its own depth.
            EXPECT_EQ(shape->getIntParam(QStringLiteral("holesNumber"), 0), c.holesBefore);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(shape->getFloatParam(holeName, i), 0.0f);
            EXPECT_FLOAT_EQ(component(window.transform, "scale", 1), 1.0f);
            continue;
        }
        EXPECT_EQ(shape->getIntParam(QStringLiteral("holesNumber"), 0), c.holesBefore + 1);
        // In the half-turned host both signs flip, giving corners (-0.25, 0) and (-0.75, -0.5).
        // They have to be put in order again so that the minimum comes first, as the second case
        // expects.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(shape->getFloatParam(holeName, i), c.hole[i], 1e-4f) << i;
        // The window is a shape that takes holes too: it takes the host's depth.
        EXPECT_FLOAT_EQ(component(window.transform, "scale", 1), 3.0f);
    }

    // Not embedded: nothing.
    const Part loose = scene.addCube(0, 0, 0, 1, 1, 1);
    OVNLPNoun *looseNoun = addNoun({loose.object});
    OVNLPUtilities::processInsideNoun(&instance, looseNoun);
    EXPECT_FLOAT_EQ(component(loose.transform, "scale", 1), 1.0f);
}

TEST_F(NlpEmbedding, ASubtractionThatNoRegistryMakesChangesNothing)
{
    const Part host = scene.addCube(0, 0, 0, 4, 4, 4);
    OVNLPNoun *hostNoun = addNoun({host.object});
    OVNLPUtilities::prepareNounForEmbedding(&instance, hostNoun);
    const Part hole = scene.addCube(1, 0, 0, 1, 1, 1);
    OVNLPNoun *noun = addNoun({hole.object});
    // Counted after preparing, which has already added the master transform, so an unchanged count
    // means the subtraction attempt added nothing.
    const int before = host.object->nodeGraph()->numNodes();
    host.object->setNeedsUpdate(false);

    // The subtraction shape has to exist before anything is moved or connected. When it cannot be
    // made, the call must leave both objects as they were, which the checks below go through one
    // by one.
    OVNLPUtilities::embeddAndInsertObject(&instance, noun, hostNoun);
    EXPECT_EQ(host.object->nodeGraph()->numNodes(), before);
    EXPECT_EQ(hole.object->nodeGraph()->parentGraph(), &scene.root);
    // The single input is the host's own local transform, connected by the preparation.
    EXPECT_EQ(hostsAt(host.object->masterTransform(), "in").size(), 1);
    EXPECT_FALSE(host.object->needsUpdate());
    // With nothing changed, the core is asked for neither a graph update nor a sync.
    EXPECT_EQ(core.graphUpdates, 0);
    EXPECT_EQ(core.syncs, 0);
}
