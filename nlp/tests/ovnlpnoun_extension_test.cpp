// The noun operations extension scripts call, on scenes of real nodes: object graphs of a sphere
// feeding a transform (and cameras) under one root scene graph, with the transformation paths
// computed so that the transforms carry world boxes.

#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "lton_geometricnode.h"
#include "lton_modellingtypes.h"
#include "lton_nodegraph.h"
#include "tracertypes.h"

#include "ltn_terminal.h"

#include <gtest/gtest.h>

#include <QList>

#include <memory>
#include <vector>

namespace {

// Names of the float group parameters the tests read and write through setTriple and expectTriple.
// A rotation is given in degrees, one angle per axis.
const QString Position = QStringLiteral("position");
const QString Rotation = QStringLiteral("rotation");

// Plain aggregate for a position, a scale or a rotation, so that tests can write {1, 2, 3} in a
// call or a table row.
struct Triple
{
    float x, y, z;
};

// A root scene graph whose sub-graphs are scene objects, one parse instance and the templates
// its nouns use.
class NounOperations : public ::testing::Test
{
protected:
    // googletest calls this once, before the first test of the suite. The types have to be known
    // by then, because addObject creates its nodes from type names such as "geometry.shape".
    static void SetUpTestSuite()
    {
        LTTracer::registerTracerTypes();
        LTOVNodes::registerModellingTypes();
    }

    ~NounOperations() override
    {
        // This body runs before the members are destroyed, so the root still holds its sub-graphs.
        // The loop walks a local copy of the node list, which stays as it is even if deleting an
        // object changes the graph's own list.
        const QList<LTNodes::Node *> nodes = root.nodeList();
        for (LTNodes::Node *node : nodes) {
            if (auto *graph = dynamic_cast<LTNodes::NodeGraph *>(node))
                delete LTNGObject::objectOf(graph);
        }
    }

    // An object graph in parent (the root when null): a sphere primitive (spanning -0.5 to 0.5)
    // feeding a transform at position with scale, which is the object's output transform and
    // local transform. Without geometry the transform is fed by nothing: its box is empty.
    LTNGObject *addObject(Triple position = {0, 0, 0}, Triple scale = {1, 1, 1},
        LTNodes::NodeGraph *parent = nullptr, bool geometry = true)
    {
        // Passing another object's nodeGraph() as parent nests the new graph in it, which is how
        // the tests build groups and the house > component > window chain.
        LTNodes::NodeGraph *graph = parent ? parent->addSubGraph(-1) : root.addSubGraph(-1);
        LTNodes::Node *shape
            = geometry ? graph->addNode(QStringLiteral("geometry.shape"), -1) : nullptr;
        LTNodes::Node *transform = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and so
        // cannot be used in a function that returns a pointer.
        EXPECT_NE(transform, nullptr);
        if (shape) {
            EXPECT_EQ(shape->connect(QStringLiteral("out"), transform, QStringLiteral("in")), 0);
        }
        setTriple(transform, Position, position);
        setTriple(transform, QStringLiteral("scale"), scale);
        // The object is created last, over a graph that already holds its nodes. Tests rely on the
        // transform then being both lastNode() and localTransform().
        return new LTNGObject(graph);
    }
    OVNLPNoun *addNoun(const QList<LTNGObject *> &objects = {}, LTTemplate *nounTemplate = nullptr)
    {
        // The objects and the template are set before the noun is handed to the instance. Tests
        // keep the returned pointer for their checks and do not delete it. Without a template the
        // noun gets null, which several tests use on purpose.
        auto *noun = new OVNLPNoun(&instance);
        for (LTNGObject *object : objects)
            noun->addNounObject(object);
        noun->setNounTemplate(nounTemplate);
        instance.addNoun(noun, true);
        return noun;
    }
    LTTemplate *addTemplate(const QString &name, int positionModifier = 0)
    {
        // The vector owns the templates through unique_ptr, so the raw pointers returned here stay
        // valid when the vector grows: reallocation moves the unique_ptrs, not the templates they
        // point to.
        templates.push_back(std::make_unique<LTTemplate>(QString()));
        templates.back()->setName(name);
        templates.back()->setPositionModifier(positionModifier);
        return templates.back().get();
    }
    // Renews the scene and its transformation paths, which gives the transforms world boxes.
    void updateScene()
    {
        // Call this after the last object, link and parameter of a scene is in place and before
        // any box is read. A transform changed later would be compared with a box from the earlier
        // state.
        root.renew();
        root.updateTransPaths();
    }

    static void setTriple(LTNodes::Node *node, const QString &name, Triple value)
    {
        const float values[3] = {value.x, value.y, value.z};
        // The parameter index must be 0 or higher, so a misspelt parameter name shows up here.
        // ASSERT in a helper leaves the helper alone; the calling test goes on.
        ASSERT_GT(node->paramContainer()->setFloatGroupParam(name, values), -1);
    }
    static Triple triple(LTNodes::Node *node, const QString &name)
    {
        const float *values = node->paramContainer()->getFloatGroupParam(name);
        EXPECT_NE(values, nullptr);
        // After the failed expectation a null pointer gives a zero triple, so the test reports the
        // failure and continues instead of reading through null.
        return values ? Triple {values[0], values[1], values[2]} : Triple {0, 0, 0};
    }
    static void expectTriple(LTNodes::Node *node, const QString &name, Triple expected)
    {
        const Triple actual = triple(node, name);
        EXPECT_NEAR(actual.x, expected.x, 1e-5f);
        EXPECT_NEAR(actual.y, expected.y, 1e-5f);
        EXPECT_NEAR(actual.z, expected.z, 1e-5f);
    }
    // Compares the six limits and leaves out the derived sizes. Tests that care about sizeX or
    // halfSizeY check them separately. The tolerance is 1e-4, ten times that of the parameter
    // comparison above.
    static void expectBoxNear(const OVNLPExtensionBBox &actual, const OVNLPExtensionBBox &expected)
    {
        EXPECT_NEAR(actual.minX, expected.minX, 1e-4f);
        EXPECT_NEAR(actual.maxX, expected.maxX, 1e-4f);
        EXPECT_NEAR(actual.minY, expected.minY, 1e-4f);
        EXPECT_NEAR(actual.maxY, expected.maxY, 1e-4f);
        EXPECT_NEAR(actual.minZ, expected.minZ, 1e-4f);
        EXPECT_NEAR(actual.maxZ, expected.maxZ, 1e-4f);
    }
    static void expectZeroBox(const OVNLPExtensionBBox &box)
    {
        // A default constructed box serves as the zero box. One full size and one half size are
        // checked as well, since expectBoxNear does not look at them.
        expectBoxNear(box, OVNLPExtensionBBox());
        EXPECT_EQ(box.sizeX, 0.0f);
        EXPECT_EQ(box.halfSizeZ, 0.0f);
    }
    static OVNLPExtensionBBox worldBoxOf(LTNodes::Node *node)
    {
        // Two steps lead to the box: the graph node is cast to a scene node, which then converts
        // itself to the geometric node it stands for. Either can yield null, and the test then
        // gets a default box next to the reported failure.
        auto *sceneNode = dynamic_cast<LTOVNodes::OVNode *>(node);
        EXPECT_NE(sceneNode, nullptr);
        auto *geometric
            = sceneNode ? static_cast<LTTracer::BaseGeometricNode *>(*sceneNode) : nullptr;
        EXPECT_NE(geometric, nullptr);
        return geometric ? OVNLPExtensionBBox(geometric->worldBox()) : OVNLPExtensionBBox();
    }

    // Members are destroyed in reverse order of declaration, so the root graph outlives the
    // instance and the templates. Keep it first when adding members.
    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    OVNLPInstance instance {QString(), nullptr, nullptr, 0};
    std::vector<std::unique_ptr<LTTemplate>> templates;
};

} // namespace

// --- Requests kept in the noun ----------------------------------------------------------------

TEST_F(NounOperations, PositionRequestsGoToTheActiveRecordAndFollowTheRelationshipPartner)
{
    OVNLPNoun *partner = addNoun();
    OVNLPNoun *noun = addNoun();
    // The relation has to be set before the requests, because a request takes over the partner
    // that is current at that moment as the relative noun of its axis.
    noun->relationNoun = partner;

    // Outside looking-at mode: value and range of an axis exclude each other, and each request
    // makes the axis relative to the partner.
    noun->extension_setPosX(1.0f);
    // The later request wins. The range makes the value 1 invalid, and the value 3 set next makes
    // the range invalid again.
    noun->extension_setRangeX(0.0f, 2.0f);
    EXPECT_FALSE(noun->extension_posXIsValid());
    EXPECT_TRUE(noun->extension_rangeXIsValid());
    noun->extension_setPosX(3.0f);
    EXPECT_TRUE(noun->extension_posXIsValid());
    EXPECT_FALSE(noun->extension_rangeXIsValid());
    EXPECT_FLOAT_EQ(noun->extension_posX(), 3.0f);
    EXPECT_EQ(noun->extension_posRelativeNounX(), partner);
    noun->extension_setRangeZ(-1.0f, 4.0f);
    EXPECT_EQ(noun->extension_posRelativeNounZ(), partner);
    EXPECT_FLOAT_EQ(noun->extensionPosition.rangeMinZ, -1.0f);
    EXPECT_FLOAT_EQ(noun->extensionPosition.rangeMaxZ, 4.0f);
    // No request was made for y, so that axis has no relative noun although the relationship
    // partner is set.
    EXPECT_EQ(noun->extension_posRelativeNounY(), nullptr);

    // Looking-at mode: the looking-at record only; neither the script property nor the relative
    // noun change, and the validity tests report the looking-at record.
    noun->setExtensionLookingAtMode(true);
    // Clearing the partner makes the check below meaningful: had the z range set in looking-at
    // mode touched the relative noun, z would now refer to null instead of the partner.
    noun->relationNoun = nullptr;
    noun->extension_setPosY(5.0f);
    noun->extension_setRangeZ(7.0f, 8.0f);
    EXPECT_TRUE(noun->extension_posYIsValid());
    EXPECT_FLOAT_EQ(noun->extension_posY(), 5.0f);
    // The ordinary record still holds a valid x of 3, but the looking-at record has had no x
    // request, and that is the record being asked.
    EXPECT_FALSE(noun->extension_posXIsValid());
    EXPECT_FLOAT_EQ(noun->extensionPosition.posY, 0.0f);
    EXPECT_FALSE(noun->extensionPosition.posYValid);
    EXPECT_FLOAT_EQ(noun->lookingAtPosition.rangeMinZ, 7.0f);
    EXPECT_FLOAT_EQ(noun->extensionPosition.rangeMinZ, -1.0f);
    EXPECT_EQ(noun->extension_posRelativeNounY(), nullptr);
    EXPECT_EQ(noun->extension_posRelativeNounZ(), partner);
    noun->setExtensionLookingAtMode(false);
    // Leaving the mode brings the ordinary record back unchanged: x is valid from the earlier
    // request, and the y set in looking-at mode is not seen.
    EXPECT_TRUE(noun->extension_posXIsValid());
    EXPECT_FALSE(noun->extension_posYIsValid());

    // Writing the value itself (the script property) sets no flag.
    OVNLPNoun *plain = addNoun();
    plain->extensionPosition.posX = 2.5f;
    EXPECT_FALSE(plain->extension_posXIsValid());
    // The getter returns the stored value whether or not it is flagged valid, so a script has to
    // ask posXIsValid to tell a request from a bare value.
    EXPECT_FLOAT_EQ(plain->extension_posX(), 2.5f);
}

TEST_F(NounOperations, FacingFlagsVariablesAndTemplateValues)
{
    OVNLPNoun *noun = addNoun();
    noun->extension_backFacing(4);
    EXPECT_EQ(noun->facingNounId, 4);
    EXPECT_TRUE(noun->facesBack);
    // Called after backFacing on purpose: facing has to replace the noun id and also reset
    // facesBack, otherwise the noun would keep turning its back.
    noun->extension_facing(6);
    EXPECT_EQ(noun->facingNounId, 6);
    EXPECT_FALSE(noun->facesBack);
    noun->extension_lookingAt(2);
    EXPECT_EQ(noun->lookingAtNounId, 2);

    // The two escaped bytes are the UTF-8 form of one letter. The flag text must be decoded as
    // UTF-8, since a Latin-1 reading would give two characters.
    noun->extension_addFlagString("areaName", "Wall \xc3\xa4");
    EXPECT_EQ(noun->flags.value(QStringLiteral("areaName")).toString(),
        QString::fromUtf8("Wall \xc3\xa4"));
    // A flag without text under the same key replaces the string by the integer 0. The key stays
    // present, so a test for the flag has to use contains, not the value.
    noun->extension_addFlag("areaName");
    EXPECT_EQ(noun->flags.value(QStringLiteral("areaName")), QVariant(0));
    noun->extension_addFloatVariable("height", 1.5f);
    noun->extension_addFloatVariable("height", 2.5f);
    EXPECT_FLOAT_EQ(
        noun->instanceContext.variables.value(QStringLiteral("height")).toFloat(), 2.5f);
    // The second value for "height" overwrote the first, so there is still one variable, with the
    // value 2.5.
    EXPECT_EQ(noun->instanceContext.variables.size(), 1);

    // Without a template there is no mode to report: -1, not a crash.
    EXPECT_EQ(noun->extension_positionMode(), -1);
    EXPECT_EQ(noun->extension_embeddedPosition(), -1);
    LTTemplate *window = addTemplate(QStringLiteral("Window"), 2);
    window->setEmbeddedPosition(3);
    noun->setNounTemplate(window);
    EXPECT_EQ(noun->extension_positionMode(), 2);
    EXPECT_EQ(noun->extension_embeddedPosition(), 3);

    // Without objects the name is empty. Once an object is added the noun reports the object's
    // name, encoded as UTF-8.
    EXPECT_EQ(noun->extension_name(), std::string());
    LTNGObject *object = addObject();
    // A hex escape takes in all hex digits that follow it. The letter after the second escape is
    // not one, so the literal needs no split here.
    object->setName(QString::fromUtf8("Fen\xc3\xaatre"));
    noun->addNounObject(object);
    EXPECT_EQ(noun->extension_name(), std::string("Fen\xc3\xaatre"));
    EXPECT_EQ(noun->extension_objectCount(), 1);
}

// --- Boxes ------------------------------------------------------------------------------------

TEST_F(NounOperations, BoxOfSeveralObjectsIsTheFirstOfTheLargestVolume)
{
    // A sphere scaled by (s, 1, 1) has the volume s; s = 0 stands for an object without geometry,
    // whose empty box has no volume.
    struct Case
    {
        const char *name;
        // The length of the list is the number of objects of the noun; an empty list gives a noun
        // without objects.
        std::vector<float> xScales;
        int expected; // -1: the zero box
    };
    // In 2, 5, 5 the largest volume occurs twice and the earlier index 1 is expected. An object
    // without volume is passed over even when it comes first, as in 0, 3.
    const Case cases[] = {
        {"volumes 2, 5, 5", {2.0f, 5.0f, 5.0f}, 1},
        {"volumes 5, 2, 8", {5.0f, 2.0f, 8.0f}, 2},
        {"none with a volume", {0.0f, 0.0f}, -1},
        {"no volume before a volume", {0.0f, 3.0f}, 1},
        {"none", {}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<LTNGObject *> objects;
        // The objects stand 10 apart along x, so the position of the returned box tells which one
        // was chosen. Objects of earlier cases stay in the scene, but the noun of a case lists
        // just its own.
        for (size_t i = 0; i < c.xScales.size(); ++i)
            objects.append(addObject({10.0f * i, 0, 0},
                {c.xScales[i] > 0.0f ? c.xScales[i] : 1.0f, 1, 1}, nullptr, c.xScales[i] > 0.0f));
        OVNLPNoun *noun = addNoun(objects);
        updateScene();
        const OVNLPExtensionBBox box = noun->extension_bbox();
        if (c.expected < 0) {
            expectZeroBox(box);
            // The expected index is -1 here and must not reach the list accesses below.
            continue;
        }
        // For the volumes 5, 2, 8 the expected index is 2, so x is 20, half is 4 and the box runs
        // from 16 to 24 in x.
        const float x = 10.0f * c.expected;
        const float half = 0.5f * c.xScales[c.expected];
        expectBoxNear(box,
            OVNLPExtensionBBox(VAZevir::BoundingBox(
                VAZevir::Point(x - half, -0.5f, -0.5f), VAZevir::Point(x + half, 0.5f, 0.5f))));
        EXPECT_NEAR(box.sizeX, 2 * half, 1e-4f);
    }
}

TEST_F(NounOperations, BoxOfOneObjectComesFromItsMasterOrLocalTransform)
{
    // A camera graph: the camera is the last node; no transform, so no local transform.
    LTNodes::NodeGraph *cameraGraph = root.addSubGraph(-1);
    LTNodes::Node *camera = cameraGraph->addNode(QStringLiteral("aux.camera"), -1);
    ASSERT_NE(camera, nullptr);
    auto *cameraObject = new LTNGObject(cameraGraph);
    ASSERT_EQ(cameraObject->localTransform(), nullptr);
    // A flagged transform in a group of the object stands for the object.
    LTNGObject *grouped = addObject({0, 0, 0}, {1, 1, 1});
    LTNGObject *group = addObject({5, 0, 0}, {2, 2, 2}, grouped->nodeGraph());
    group->lastNode()->paramContainer()->setIntParam(QStringLiteral("bboxMaster"), 1);
    // The template's object made its own transform the local one.
    LTNGObject *plain = addObject({3, 0, 0}, {1, 2, 3});
    updateScene();

    // The same object is used with three nouns. The template name "Camera" leads to the camera's
    // box; with another name or no template there is no local transform to fall back on, so the
    // box is zero.
    OVNLPNoun *cameraNoun = addNoun({cameraObject}, addTemplate(QStringLiteral("Camera")));
    expectBoxNear(cameraNoun->extension_bbox(), worldBoxOf(camera));
    OVNLPNoun *notCamera = addNoun({cameraObject}, addTemplate(QStringLiteral("Tripod")));
    expectZeroBox(notCamera->extension_bbox());
    OVNLPNoun *untemplated = addNoun({cameraObject});
    expectZeroBox(untemplated->extension_bbox());

    OVNLPNoun *master = addNoun({grouped});
    expectBoxNear(master->extension_bbox(), worldBoxOf(group->lastNode()));
    // The flagged transform sits at x = 5 with scale 2, so its box starts at 5 - 2 * 0.5 = 4. The
    // object's own transform would have given -0.5.
    EXPECT_NEAR(master->extension_bbox().minX, 4.0f, 1e-4f);

    OVNLPNoun *local = addNoun({plain});
    // Scale {1, 2, 3} at x = 3 turns the unit sphere into 2.5 to 3.5 in x, -1 to 1 in y and -1.5
    // to 1.5 in z.
    expectBoxNear(local->extension_bbox(),
        OVNLPExtensionBBox(
            VAZevir::BoundingBox(VAZevir::Point(2.5f, -1, -1.5f), VAZevir::Point(3.5f, 1, 1.5f))));
}

TEST_F(NounOperations, ObjectBoxReadsTheOwnListOnly)
{
    LTNGObject *first = addObject({0, 0, 0});
    LTNGObject *second = addObject({6, 0, 0});
    OVNLPNoun *noun = addNoun({first, second});
    OVNLPNoun *reference = addNoun();
    // A reference needs both calls: the flag that it is one, and the noun it stands for.
    reference->setIsReferenceTo(true);
    reference->setReferenceTo(noun);
    updateScene();

    expectBoxNear(noun->extension_objectBBox(1), worldBoxOf(second->lastNode()));
    // The second object is centred at x = 6, so its box starts at 5.5. That separates it from the
    // first one, which starts at -0.5.
    EXPECT_NEAR(noun->extension_objectBBox(1).minX, 5.5f, 1e-4f);
    // One index below the list and one just past its end.
    for (int index : {-1, 2})
        expectZeroBox(noun->extension_objectBBox(index));
    // The reference stands for the two objects but owns none.
    EXPECT_EQ(reference->extension_objectCount(), 0);
    expectZeroBox(reference->extension_objectBBox(0));
    // nounObjects() follows the reference, while the object count and the box by index look at the
    // noun's own list. Do not use the size of one as the bound for the other.
    EXPECT_EQ(reference->nounObjects().size(), 2);
}

TEST_F(NounOperations, UnrotatedBoxSwapsXAndYOnlyStrictlyInsideTheQuarterTurns)
{
    struct Case
    {
        const char *name;
        float outputTurn; // about z, of the object's output transform
        bool linked; // the output transform feeds a host's transform turned by linkedTurn
        float linkedTurn;
        bool swapped;
    };
    // Swapping needs a turn whose size lies between 45 and 135 degrees, limits excluded: 100 and
    // -134 swap, 45 and 135 do not. The sign plays no part.
    const Case cases[] = {
        {"90", 90.0f, false, 0.0f, true},
        {"-90 through a linked transform", 0.0f, true, -90.0f, true},
        {"100", 100.0f, false, 0.0f, true},
        {"-134", -134.0f, false, 0.0f, true},
        {"45", 45.0f, false, 0.0f, false},
        {"135", 135.0f, false, 0.0f, false},
        {"-45", -45.0f, false, 0.0f, false},
        {"-135", -135.0f, false, 0.0f, false},
        {"0", 0.0f, false, 0.0f, false},
        {"180", 180.0f, false, 0.0f, false},
        {"45 through a linked transform", 0.0f, true, 45.0f, false},
        // A turned output transform is taken as it is: the linked quarter turn is not consulted.
        {"30 before a linked 90", 30.0f, true, 90.0f, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The object's output transform feeds, when linked, the transform of a host object (as an
        // embedded object feeds its host's master transform).
        LTNGObject *object = addObject({1, 2, 3}, {1, 2, 3});
        LTNodes::Node *output = object->lastNode();
        // With an output turn of 0 the linked transform decides. A turn of 30 decides by itself,
        // so the linked 90 in the last row has no effect.
        setTriple(output, Rotation, {0, 0, c.outputTurn});
        if (c.linked) {
            LTNGObject *host = addObject();
            setTriple(host->lastNode(), Rotation, {0, 0, c.linkedTurn});
            ASSERT_EQ(
                output->connect(QStringLiteral("out"), host->lastNode(), QStringLiteral("in")), 0);
        }
        OVNLPNoun *noun = addNoun({object});
        updateScene();
        // Linking the output to the host must not change which node counts as the object's output,
        // or the case would test another transform.
        ASSERT_EQ(object->lastNode(), output);

        const OVNLPExtensionBBox box = noun->extension_bbox();
        const OVNLPExtensionBBox unrotated = noun->extension_unrotatedBBox();
        // With an empty box the comparisons below would hold for zero boxes too, so the case stops
        // here unless the box has an extent.
        ASSERT_GT(box.sizeX, 0.0f);
        ASSERT_GT(box.sizeY, 0.0f);
        if (c.swapped) {
            // The coordinates themselves are exchanged, not just the sizes: a box with x from 0 to
            // 2 and y from 1.5 to 2.5 becomes x from 1.5 to 2.5 and y from 0 to 2. The centre
            // therefore moves as well.
            expectBoxNear(unrotated,
                OVNLPExtensionBBox(
                    VAZevir::BoundingBox(VAZevir::Point(box.minY, box.minX, box.minZ),
                        VAZevir::Point(box.maxY, box.maxX, box.maxZ))));
            EXPECT_NEAR(unrotated.sizeX, box.sizeY, 1e-4f);
            EXPECT_NEAR(unrotated.halfSizeY, box.halfSizeX, 1e-4f);
        } else {
            expectBoxNear(unrotated, box);
        }
    }
}

TEST_F(NounOperations, UnrotatedBoxOfSeveralObjectsIsTheirBox)
{
    // Both objects have unequal x and y extents and are turned by 90 degrees. Alone, either would
    // have its box swapped; with more than one object the noun's box is returned unswapped.
    LTNGObject *first = addObject({0, 0, 0}, {1, 3, 1});
    LTNGObject *second = addObject({5, 0, 0}, {1, 3, 1});
    setTriple(first->lastNode(), Rotation, {0, 0, 90});
    setTriple(second->lastNode(), Rotation, {0, 0, 90});
    OVNLPNoun *noun = addNoun({first, second});
    updateScene();
    expectBoxNear(noun->extension_unrotatedBBox(), noun->extension_bbox());
}

// --- Direct changes of the objects --------------------------------------------------------------

TEST_F(NounOperations, ObjectCoordinateSetsOneAxisAndDropsTheNounsRequest)
{
    struct Case
    {
        const char *name;
        int objects;
        int index;
        int axis;
        bool applies;
    };
    // The last two rows use an index just past the end and a negative one. Such a call must change
    // neither an object nor the requests.
    const Case cases[] = {
        {"x of the third of three", 3, 2, 0, true},
        {"y of the first", 3, 0, 1, true},
        {"z of the second", 2, 1, 2, true},
        {"index 2 of two", 2, 2, 0, false},
        {"index -1", 2, -1, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<LTNGObject *> objects;
        for (int i = 0; i < c.objects; ++i)
            objects.append(addObject({1, 2, 3}));
        OVNLPNoun *noun = addNoun(objects);
        // All three axes get a request first, so that the check can show that the axis being set
        // loses its request and the other two keep theirs.
        noun->extension_setPosX(1.0f);
        noun->extension_setPosY(1.0f);
        noun->extension_setPosZ(1.0f);
        switch (c.axis) {
        case 0:
            noun->extension_setObjectPosX(c.index, 9.0f);
            break;
        case 1:
            noun->extension_setObjectPosY(c.index, 9.0f);
            break;
        default:
            noun->extension_setObjectPosZ(c.index, 9.0f);
            break;
        }
        const bool valid[3] = {noun->extension_posXIsValid(), noun->extension_posYIsValid(),
            noun->extension_posZIsValid()};
        // A flag is expected to be false just where the call applied and the axis matches. With a
        // refused index all three stay valid.
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(valid[axis], !(c.applies && axis == c.axis)) << "axis " << axis;
        for (int i = 0; i < c.objects; ++i) {
            Triple expected {1, 2, 3};
            // The nested conditional yields one of the three members as an lvalue, so the
            // assignment writes into the expected triple. The parentheses are needed, because
            // without them the assignment would bind to the last branch.
            if (c.applies && i == c.index)
                (c.axis == 0 ? expected.x : c.axis == 1 ? expected.y : expected.z) = 9.0f;
            expectTriple(objects[i]->lastNode(), Position, expected);
        }
    }
}

TEST_F(NounOperations, MoveShiftsEveryFreeObjectAndRotateTurnsTheFirst)
{
    LTNGObject *first = addObject({1, 1, 1});
    LTNGObject *second = addObject({-2, 0, 4});
    OVNLPNoun *noun = addNoun({first, second}, addTemplate(QStringLiteral("Chair")));
    // A relative move adds to the position of each object, so the distance between them is kept:
    // 1, 1, 1 becomes 2, 3, 4 and -2, 0, 4 becomes -1, 2, 7.
    noun->extension_move(true, 1, 2, 3);
    expectTriple(first->lastNode(), Position, {2, 3, 4});
    expectTriple(second->lastNode(), Position, {-1, 2, 7});
    // An absolute move gives both objects the same position, so their former distance is lost.
    noun->extension_move(false, 5, 6, 7);
    expectTriple(first->lastNode(), Position, {5, 6, 7});
    expectTriple(second->lastNode(), Position, {5, 6, 7});

    // The start value on x shows the difference between the two modes: the relative turn keeps the
    // 10 and adds 90 on y, the absolute one replaces all three angles. The second object is not
    // turned.
    setTriple(first->lastNode(), Rotation, {10, 0, 0});
    noun->extension_rotate(true, 0, 90, 0);
    expectTriple(first->lastNode(), Rotation, {10, 90, 0});
    expectTriple(second->lastNode(), Rotation, {0, 0, 0});
    noun->extension_rotate(false, 0, 0, 45);
    expectTriple(first->lastNode(), Rotation, {0, 0, 45});

    // A noun without objects is left alone; a reference moves the objects it stands for.
    addNoun()->extension_move(true, 1, 1, 1);
    OVNLPNoun *reference = addNoun();
    reference->setIsReferenceTo(true);
    reference->setReferenceTo(noun);
    reference->extension_move(true, 0, 0, 1);
    expectTriple(second->lastNode(), Position, {5, 6, 8});
}

TEST_F(NounOperations, MoveOfAnEmbeddedObjectSetsItsFaceOffsetsAndFlagsTheComponent)
{
    // How the noun to be flagged is found: it holds the component itself, it holds the builder
    // object through a builder template, it holds an object based on a template above the
    // component, or there is none.
    enum Owner { ComponentNoun, BuilderChild, TemplateAbove, NoOwner };
    struct Case
    {
        const char *name;
        int positionModifier;
        bool builderComponent; // the enclosing graph carries "builderUuid"
        Owner owner;
        bool relative;
        bool embedded;
    };
    // A move counts as embedded when the template's position modifier is 2 or 3 and the enclosing
    // graph carries "builderUuid". The last two rows take away one condition each, and the window
    // is then moved like a free object.
    const Case cases[] = {
        {"inside, absolute", 2, true, ComponentNoun, false, true},
        {"surface, relative", 3, true, ComponentNoun, true, true},
        {"owner through a builder template's child", 2, true, BuilderChild, false, true},
        {"owner is the template object above", 2, true, TemplateAbove, false, true},
        {"no owner", 3, true, NoOwner, false, true},
        {"inside, but not in a builder component", 2, false, ComponentNoun, false, false},
        {"on top of a builder component", 0, true, ComponentNoun, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // house (builder object) > component > window
        LTNGObject *house = addObject();
        LTNGObject *component = addObject({0, 0, 0}, {1, 1, 1}, house->nodeGraph());
        LTNGObject *window = addObject({1, 2, 3}, {1, 1, 1}, component->nodeGraph());
        if (c.builderComponent)
            component->nodeGraph()->graphAuxData().insert(
                QStringLiteral("builderUuid"), QStringLiteral("{builder}"));
        // The starting offsets 1 and 2 differ from the arguments 4 and 6, so the results tell the
        // modes apart: a relative move gives 5 and 8, an absolute one 4 and 6.
        window->nodeGraph()->graphAuxData().insert(QStringLiteral("embeddedXPos"), 1.0f);
        window->nodeGraph()->graphAuxData().insert(QStringLiteral("embeddedZPos"), 2.0f);

        OVNLPNoun *owner = nullptr;
        switch (c.owner) {
        case ComponentNoun:
            owner = addNoun({component});
            break;
        case BuilderChild: {
            LTTemplate *builder = addTemplate(QStringLiteral("House"));
            builder->setUseInstanceBuilderXML(true);
            owner = addNoun({house}, builder);
            // Without the builder document a first object holding the component is no owner.
            addNoun({house});
            break;
        }
        case TemplateAbove:
            // The house has a template uuid of its own here, which makes its noun the owner even
            // though that noun has no builder template.
            house->setBasedOnTemplateUuid(QStringLiteral("{house}"));
            owner = addNoun({house});
            break;
        case NoOwner:
            addNoun({house});
            break;
        }
        OVNLPNoun *noun
            = addNoun({window}, addTemplate(QStringLiteral("Window"), c.positionModifier));
        noun->extension_move(c.relative, 4, 9, 6);

        const QMap<QString, QVariant> &aux = window->nodeGraph()->graphAuxData();
        if (c.embedded) {
            EXPECT_FLOAT_EQ(
                aux.value(QStringLiteral("embeddedXPos")).toFloat(), c.relative ? 5 : 4);
            EXPECT_FLOAT_EQ(
                aux.value(QStringLiteral("embeddedZPos")).toFloat(), c.relative ? 8 : 6);
            // In the embedded case the transform keeps its position; the move shows in the offsets
            // of the graph's auxiliary data.
            expectTriple(window->lastNode(), Position, {1, 2, 3});
        } else {
            EXPECT_FLOAT_EQ(aux.value(QStringLiteral("embeddedXPos")).toFloat(), 1);
            expectTriple(window->lastNode(), Position, {4, 9, 6});
        }
        for (OVNLPNoun *each : instance.nouns()) {
            // The flag belongs on the owner and on no other noun, not even the one that was moved.
            // Where owner is null no noun may carry it, yet the offsets are still changed.
            EXPECT_EQ(each->flags.contains(QStringLiteral("REBUILD_COMPONENT")),
                c.embedded && each == owner && owner);
        }
        if (c.embedded && owner) {
            EXPECT_EQ(owner->flags.value(QStringLiteral("REBUILD_COMPONENT")), QVariant(1));
        }
        // Nouns stay in the instance from case to case. Their flags are cleared so that the check
        // above does not meet old ones, and their objects so that a noun of an earlier case cannot
        // be found as an owner.
        for (OVNLPNoun *each : instance.nouns())
            each->flags.clear();
        for (OVNLPNoun *each : instance.nouns())
            each->clearNounObjects();
    }
}

TEST_F(NounOperations, MasterRotationIsZeroedAndRestoredWithoutLosingIt)
{
    LTNGObject *object = addObject();
    LTNodes::Node *master = object->nodeGraph()->addNode(QStringLiteral("geometry.afftrans"), -1);
    ASSERT_NE(master, nullptr);
    // This transform was added after the object was created, so it has to be made the master
    // explicitly.
    object->setMasterTransform(master);
    setTriple(master, Rotation, {10, 20, 30});
    OVNLPNoun *noun = addNoun({object});

    // Restoring with nothing saved leaves the rotation.
    noun->extension_restoreMTRotation();
    expectTriple(master, Rotation, {10, 20, 30});
    noun->extension_zeroAndStoreMTRotation();
    expectTriple(master, Rotation, {0, 0, 0});
    // A second zeroing keeps the rotation saved first.
    noun->extension_zeroAndStoreMTRotation();
    noun->extension_restoreMTRotation();
    expectTriple(master, Rotation, {10, 20, 30});
    // The cycle works again with a new rotation.
    setTriple(master, Rotation, {0, 0, -90});
    noun->extension_zeroAndStoreMTRotation();
    noun->extension_restoreMTRotation();
    expectTriple(master, Rotation, {0, 0, -90});

    // Without a master transform nothing changes.
    LTNGObject *free = addObject();
    setTriple(free->lastNode(), Rotation, {5, 0, 0});
    OVNLPNoun *freeNoun = addNoun({free});
    freeNoun->extension_zeroAndStoreMTRotation();
    expectTriple(free->lastNode(), Rotation, {5, 0, 0});
}

TEST_F(NounOperations, PositionDependencyLinksOneAxisAndSwitchesOnlyItsOverride)
{
    struct Case
    {
        const char *name;
        const char *terminal;
        // The axis whose override parameter must become 1; the other two must stay 0.
        int overridden; // axis, -1 for none
        bool connects;
    };
    const Case cases[] = {
        {"posX", "posX", 0, true},
        {"posY", "posY", 1, true},
        {"posZ", "posZ", 2, true},
        {"a terminal the transform lacks", "posW", -1, false},
    };
    const char *const overrides[3] = {"overridePosX", "overridePosY", "overridePosZ"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LTNGObject *object = addObject();
        // An object that already has its master transform is not prepared again.
        object->setMasterTransform(object->lastNode());
        LTNGObject *target = addObject({4, 0, 0});
        OVNLPNoun *noun = addNoun({object});
        OVNLPNoun *other = addNoun({target});
        // Counted after the master transform is set and before the call, so that an added node
        // would show.
        const int nodesBefore = object->nodeGraph()->numNodes();
        noun->extension_addPositionDependency(c.terminal, other);

        EXPECT_EQ(object->nodeGraph()->numNodes(), nodesBefore);
        LTNodes::Node *last = object->lastNode();
        for (int axis = 0; axis < 3; ++axis) {
            // All three parameters are read in each case. For a terminal the transform lacks none
            // may be switched on, since an override without a link would leave the axis without a
            // source.
            EXPECT_EQ(last->paramContainer()->getIntParam(QLatin1String(overrides[axis])),
                axis == c.overridden ? 1 : 0)
                << overrides[axis];
        }
        if (c.connects) {
            LTNodes::Terminal *terminal = last->getTerminal(QLatin1String(c.terminal));
            ASSERT_NE(terminal, nullptr);
            ASSERT_EQ(terminal->numConnections(), 1);
            // The link goes from the axis terminal to the "in" terminal of the other noun's output
            // transform.
            EXPECT_EQ(terminal->connectedToHost(0), target->lastNode());
            EXPECT_EQ(terminal->connectedTo(0)->name(), QStringLiteral("in"));
        }
    }

    // Either noun without an object, or no other noun: nothing happens.
    LTNGObject *lone = addObject();
    OVNLPNoun *loneNoun = addNoun({lone});
    loneNoun->extension_addPositionDependency("posX", addNoun());
    loneNoun->extension_addPositionDependency("posX", nullptr);
    addNoun()->extension_addPositionDependency("posX", loneNoun);
    // The refused calls must not prepare the object either: it still has no master transform, and
    // no override is set.
    EXPECT_EQ(lone->masterTransform(), nullptr);
    EXPECT_EQ(lone->lastNode()->paramContainer()->getIntParam(QStringLiteral("overridePosX")), 0);
}

TEST_F(NounOperations, PositionDependencyGivesTheNounAMasterTransformFirst)
{
    struct Case
    {
        const char *templateName;
        bool newMaster; // false: the local transform serves as master
    };
    const Case cases[] = {{"Lamp", true}, {"Terrain", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.templateName);
        LTNGObject *object = addObject({1, 2, 3});
        // Kept from before the call, so that it can be compared with the master transform the call
        // sets up.
        LTNodes::Node *local = object->localTransform();
        ASSERT_NE(local, nullptr);
        LTNGObject *target = addObject({4, 0, 0});
        OVNLPNoun *noun = addNoun({object}, addTemplate(QLatin1String(c.templateName)));
        OVNLPNoun *other = addNoun({target});
        // For "Lamp" the count must rise by one, for the new master transform. For "Terrain" it
        // must stay, since the local transform takes that role.
        const int nodesBefore = object->nodeGraph()->numNodes();
        noun->extension_addPositionDependency("posY", other);

        LTNodes::Node *master = object->masterTransform();
        ASSERT_NE(master, nullptr);
        EXPECT_EQ(master != local, c.newMaster);
        EXPECT_EQ(object->nodeGraph()->numNodes(), nodesBefore + (c.newMaster ? 1 : 0));
        // The dependency sits on the output transform, which now is the master.
        EXPECT_EQ(object->lastNode(), master);
        EXPECT_EQ(master->paramContainer()->getIntParam(QStringLiteral("overridePosY")), 1);
        EXPECT_EQ(master->paramContainer()->getIntParam(QStringLiteral("overridePosX")), 0);
        LTNodes::Terminal *posY = master->getTerminal(QStringLiteral("posY"));
        ASSERT_NE(posY, nullptr);
        ASSERT_EQ(posY->numConnections(), 1);
        EXPECT_EQ(posY->connectedToHost(0), target->lastNode());
    }
}

TEST_F(NounOperations, RelationExtensionIsTheLastNounNounExtensionOfThatName)
{
    // The engine is local to the test and is destroyed before the fixture's instance, which is why
    // the instance is detached from it in the last line.
    OVNLPExtensionEngine engine {QString()};
    instance.setExtensionEngine(&engine);
    struct Entry
    {
        const char *uuid;
        const char *name;
        OVNLPExtension::ExtensionType type;
    };
    // Two extensions share name and type, so the later {b} is expected. {c} was added after it
    // under the same name, but its type rules it out.
    const Entry entries[] = {
        {"{a}", "on top of", OVNLPExtension::NounNoun},
        {"{b}", "on top of", OVNLPExtension::NounNoun},
        {"{c}", "on top of", OVNLPExtension::NounModifier},
        {"{d}", "beside", OVNLPExtension::Distribution},
    };
    for (const Entry &entry : entries) {
        auto *extension = new OVNLPExtension(QLatin1String(entry.uuid));
        extension->setName(QLatin1String(entry.name));
        extension->setType(entry.type);
        engine.addExtension(extension);
    }
    struct Case
    {
        const char *name;
        const char *expected; // null: no key
    };
    // The name is matched with its case, so "On top of" finds nothing. "beside" exists, but with
    // another type.
    const Case cases[] = {
        {"on top of", "{b}"},
        {"On top of", nullptr},
        {"beside", nullptr},
        {"", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LTNGObject *object = addObject();
        addNoun({object})->extension_setNounRelationExtension(c.name);
        const QMap<QString, QVariant> &aux = object->nodeGraph()->graphAuxData();
        // Without a match the key is not written at all, rather than written with an empty value.
        EXPECT_EQ(aux.contains(QStringLiteral("Noun...Noun")), c.expected != nullptr);
        if (c.expected) {
            EXPECT_EQ(
                aux.value(QStringLiteral("Noun...Noun")).toString(), QLatin1String(c.expected));
        }
    }
    // The uuid is stored in the graph of the noun's object. Without an object there is no place
    // for it, and the call has to return quietly.
    addNoun()->extension_setNounRelationExtension("on top of");
    instance.setExtensionEngine(nullptr);
}
