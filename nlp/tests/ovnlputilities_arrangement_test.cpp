// The engine's seeded random numbers against the generator's rule, the boxes of objects and
// nouns on scenes of real cubes and transforms (the bbox master search, the quarter-turn
// exchange, objects without geometry), and the arrangement of a noun's objects along one axis
// and over two.

#include "nlpscenesupport.h"

#include "ovnlpinstance.h"
#include "ovnlpnoun.h"
#include "ovnlputilities.h"

#include "ltf_template.h"

#include "randomarrange.h"

#include "ltu_random.h"

#include <QStringList>

#include <cstdint>
#include <cstring>

using NlpScene::expectBox;
using NlpScene::Part;

namespace {

// The unit value one generator step gives from seed: the state is XORed with 0x78e98b58 and
// multiplied by 987654323, and its low 23 bits become the mantissa of a value in [1, 2).
float unitOfSeed(std::uint32_t seed)
{
    // The arithmetic is unsigned 32 bit, so the product wraps modulo 2^32 by definition. The XOR
    // has to come before the multiplication, since the other order gives a different state.
    const std::uint32_t state = (seed ^ 0x78e98b58u) * 987654323u;
    // The exponent bits 0x3f800000 alone encode 1.0, so filling the mantissa gives a value from 1
    // up to but not including 2. Subtracting 1 leaves [0, 1) in steps of 2^-23.
    const std::uint32_t bits = (state & 0x007fffffu) | 0x3f800000u;
    float value;
    // Copying the bytes reads the bits as a float without breaking the aliasing rules, which a
    // pointer cast would do.
    std::memcpy(&value, &bits, sizeof value);
    return value - 1.0f;
}

// It stands at file level because a Qt message handler is a plain function pointer and can carry
// no state of its own. The list outlives a single test, so the arrangement fixture empties it in
// SetUp.
QStringList capturedWarnings;

void captureWarnings(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    // Messages of other types are dropped here, not passed on to the previous handler, so debug
    // output does not appear while this handler is installed.
    if (type == QtWarningMsg)
        capturedWarnings.append(text);
}

} // namespace

TEST(NlpRandom, DrawsFollowTheGeneratorAndAdvanceTheSeedByOne)
{
    struct Case
    {
        unsigned seed;
        int min;
        int max;
    };
    // The seed 0xffffffff covers the wrap of the seed: adding 1u gives 0, both in the expectation
    // and in the engine's counter. The negative ranges check that truncation happens before the
    // minimum is added.
    const Case cases[] = {
        {0u, 0, 9},
        {1u, -5, 5},
        {999u, 10, 1000},
        {0xffffffffu, 0, 1},
        {123456u, -100, -90},
        {42u, 0, 100000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seed);
        const float u = unitOfSeed(c.seed);
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);

        gNlpSeed = c.seed;
        // The width counts both ends, so the maximum can be drawn. For -5 .. 5 it is 11, the
        // product lies in [0, 11), truncation gives 0 .. 10 and adding the minimum gives -5 .. 5.
        // Truncating after the addition would round negative values towards zero instead.
        const int expected = c.min + static_cast<int>(static_cast<float>(c.max - c.min + 1) * u);
        EXPECT_EQ(OVNLPUtilities::randomInt(c.min, c.max), expected);
        EXPECT_EQ(gNlpSeed, c.seed + 1u);

        // The integer draw has already advanced the seed, so it is set back for the float draw to
        // start from the same unit value.
        gNlpSeed = c.seed;
        const float lo = static_cast<float>(c.min);
        const float hi = static_cast<float>(c.max);
        // The float range has no extra 1 in its width, unlike the integer one. The tolerance grows
        // with the range because float rounding does: it is 1e-3 for 0 .. 9 and about 10 for 0 ..
        // 100000.
        EXPECT_NEAR(
            OVNLPUtilities::randomFloat(lo, hi), lo + (hi - lo) * u, 1e-4f * (1.0f + hi - lo));
        EXPECT_EQ(gNlpSeed, c.seed + 1u);
    }
    // Consecutive draws use consecutive seeds.
    gNlpSeed = 500u;
    // The two draws are separate statements because the order matters: the first must use seed 500
    // and the second 501. As arguments of one call their order would be unspecified.
    const float first = OVNLPUtilities::randomFloat(0.0f, 1.0f);
    const float second = OVNLPUtilities::randomFloat(0.0f, 1.0f);
    EXPECT_NEAR(first, unitOfSeed(500u), 1e-6f);
    EXPECT_NEAR(second, unitOfSeed(501u), 1e-6f);
    EXPECT_NE(first, second);
    // The instance's script hook draws the same way.
    OVNLPInstance instance(QString(), nullptr, nullptr, 0);
    // The seed is set after the instance exists, so the check starts at 77 whatever the
    // construction does.
    gNlpSeed = 77u;
    EXPECT_NEAR(instance.extension_randomFloat(2.0f, 4.0f), 2.0f + 2.0f * unitOfSeed(77u), 1e-5f);
    EXPECT_EQ(gNlpSeed, 78u);
}

TEST(NlpRandom, IntegersStayInsideTheirBoundsAndAnInvertedRangeGivesItsMaximum)
{
    bool sawMin = false;
    bool sawMax = false;
    for (unsigned seed = 0; seed < 5000u; ++seed) {
        // The factor spreads the seeds over a wider span than 0 .. 4999. The largest product is
        // 4999 x 7919 = 39587081, so nothing wraps.
        gNlpSeed = seed * 7919u;
        const int r = OVNLPUtilities::randomInt(0, 9);
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 9);
        sawMin = sawMin || r == 0;
        sawMax = sawMax || r == 9;
        // The next two calls start from the plain loop seed. A range of 3 .. 3 has width 1, so any
        // unit value truncates to 0 and gives 3.
        gNlpSeed = seed;
        EXPECT_EQ(OVNLPUtilities::randomInt(3, 3), 3);
        // The ordinary rule would give 5 here: the width is 3 - 5 + 1 = -1, and -u truncates to 0.
        // The expected 3 therefore needs the inverted range to be handled on its own.
        EXPECT_EQ(OVNLPUtilities::randomInt(5, 3), 3);
    }
    // Staying within bounds is not enough: a width one too small would pass the checks in the loop
    // but never reach 9.
    EXPECT_TRUE(sawMin);
    EXPECT_TRUE(sawMax);
}

// Fixture with a scene and an instance, also the base of the arrangement tests. Boxes are normally
// read as last recorded, so a test has to call scene.update() after building or changing nodes and
// before asking for a box.
class NlpBoxes : public ::testing::Test
{
protected:
    // Declared before the instance, so it is destroyed after it: nouns held by the instance point
    // to objects of this scene.
    NlpScene::Scene scene;
    OVNLPInstance instance {QString(), nullptr, nullptr, 0};

    // Builds a noun from the objects in the given order, which matters because a noun's box is
    // taken from its first object. An empty list is allowed and gives the noun without objects
    // that the edge cases use. The fixture does not delete the noun after handing it to the
    // instance.
    OVNLPNoun *addNoun(const QList<LTNGObject *> &objects, LTTemplate *nounTemplate = nullptr)
    {
        auto *noun = new OVNLPNoun(&instance);
        for (LTNGObject *object : objects)
            noun->addNounObject(object);
        if (nounTemplate)
            noun->setNounTemplate(nounTemplate);
        instance.addNoun(noun, true);
        return noun;
    }
};

TEST_F(NlpBoxes, ObjectBoxesAndSizes)
{
    // The first three numbers are the centre and the next three the size, so the box is centre -+
    // half size: x 1 -+ 1, y 2 -+ 2, z 3 -+ 3, which puts its minimum at the origin.
    const Part cube = scene.addCube(1.0f, 2.0f, 3.0f, 2.0f, 4.0f, 6.0f);
    LTNGObject *empty = scene.addEmpty();
    // A graph ending in a material: no geometry at its end.
    LTNGObject *material = scene.addEmpty();
    // Were the node not created, the graph would stay empty and this object would only repeat the
    // case of the empty one.
    ASSERT_NE(material->nodeGraph()->addNode(QStringLiteral("material.material"), -1), nullptr);
    scene.update();

    expectBox(OVNLPUtilities::getObjectBBox(cube.object), 0, 0, 0, 2, 4, 6);
    const VAZevir::Point size = OVNLPUtilities::getObjectBBoxSize(cube.object);
    EXPECT_NEAR(size[0], 2.0f, 1e-4f);
    EXPECT_NEAR(size[1], 4.0f, 1e-4f);
    EXPECT_NEAR(size[2], 6.0f, 1e-4f);

    for (LTNGObject *object : {empty, material}) {
        // The box without geometry is inside out, with its minimum above its maximum. The exact
        // values are compared because they mark the box as empty and are not measured.
        const VAZevir::BoundingBox box = OVNLPUtilities::getObjectBBox(object);
        EXPECT_EQ(box[0][0], 1000000.0f);
        EXPECT_EQ(box[1][0], -1000000.0f);
        // No geometry at the end: no size, rather than the empty box's -2000000.
        const VAZevir::Point none = OVNLPUtilities::getObjectBBoxSize(object);
        EXPECT_EQ(none[0], 0.0f);
        EXPECT_EQ(none[1], 0.0f);
        EXPECT_EQ(none[2], 0.0f);
    }
    EXPECT_EQ(OVNLPUtilities::getObjectBBoxSize(nullptr)[0], 0.0f);

    // The size is the plain difference of the corners: 4 - (-1) = 5, 2.5 - 2 = 0.5 and 10 - 3 = 7.
    const VAZevir::Point extents = OVNLPUtilities::getBBoxSize(
        VAZevir::BoundingBox(VAZevir::Point(-1, 2, 3), VAZevir::Point(4, 2.5f, 10)));
    EXPECT_FLOAT_EQ(extents[0], 5.0f);
    EXPECT_FLOAT_EQ(extents[1], 0.5f);
    EXPECT_FLOAT_EQ(extents[2], 7.0f);
}

// While a placement reads the scene without renewing its paths, boxes are measured as the
// objects stand; otherwise they are those the last renewal of the paths recorded.
TEST_F(NlpBoxes, BoxesAreMeasuredAsTheObjectsStandWhileAPlacementReadsThem)
{
    const Part cube = scene.addCube(1.0f, 2.0f, 3.0f, 2.0f, 4.0f, 6.0f);
    const Part carried = scene.addCube(0.0f, 0.0f, 0.0f, 2.0f, 2.0f, 2.0f);
    scene.update();
    // The cube moved, and its transform carrying the other cube too, with no renewal after.
    NlpScene::setVector(cube.transform, "position", 11.0f, 2.0f, 3.0f);
    ASSERT_EQ(
        carried.transform->connect(QStringLiteral("out"), cube.transform, QStringLiteral("in")), 0);

    // Neither the move nor the new connection shows yet, since both boxes were recorded by the
    // update before them.
    expectBox(OVNLPUtilities::getObjectBBox(cube.object), 0, 0, 0, 2, 4, 6);
    expectBox(OVNLPUtilities::getObjectBBox(carried.object), -1, -1, -1, 1, 1, 1);
    {
        // Measuring lasts as long as this local object lives, so the inner braces decide where it
        // ends.
        const OVNLPInstance::MeasuredBoxes measured;
        EXPECT_TRUE(OVNLPInstance::boxesMeasured());
        // The carried cube, 2 wide about the origin of the cube's frame, scaled by (2, 4, 6)
        // about (11, 2, 3): x 11 -+ 2, y 2 -+ 4, z 3 -+ 6; it holds the cube's own box.
        expectBox(OVNLPUtilities::getObjectBBox(cube.object), 9, -2, -3, 13, 6, 9);
        // An object's box includes what comes after its own transform, so the carried cube is seen
        // through the other cube's transform and gets the same box.
        expectBox(OVNLPUtilities::getObjectBBox(carried.object), 9, -2, -3, 13, 6, 9);
        EXPECT_NEAR(OVNLPUtilities::getObjectBBoxSize(carried.object)[2], 12.0f, 1e-4f);
    }
    EXPECT_FALSE(OVNLPInstance::boxesMeasured());
    // The old box returns when the guard is gone, so measuring has not overwritten what was
    // recorded. Only the next update does, and it then agrees with the measured boxes.
    expectBox(OVNLPUtilities::getObjectBBox(cube.object), 0, 0, 0, 2, 4, 6);
    scene.update();
    expectBox(OVNLPUtilities::getObjectBBox(cube.object), 9, -2, -3, 13, 6, 9);
    expectBox(OVNLPUtilities::getObjectBBox(carried.object), 9, -2, -3, 13, 6, 9);
}

TEST_F(NlpBoxes, TheBBoxMasterIsTheFirstFlaggedTransformOfTheObjectInListOrder)
{
    struct Case
    {
        // The expected node is given as a number because the nodes are created inside the loop,
        // after this table.
        const char *name;
        bool groupFlagged;
        bool groupIsTemplate; // the group is an embedded template object
        bool topFlagged;
        int expected; // 0 none, 1 the group's transform, 2 the top-level one
    };
    const Case cases[] = {
        {"group met first", true, false, true, 1},
        {"embedded template object is not searched", true, true, true, 2},
        {"only the top level flagged", false, false, true, 2},
        {"nothing flagged", false, false, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The object: a group sub-graph (listed first) with a cube of its own, then a shape and
        // a transform at top level.
        LTNGObject *outer = scene.addEmpty();
        LTNodes::NodeGraph *graph = outer->nodeGraph();
        // The group's cube is 3 wide about x = 50, far from the origin, so its box of 48.5 .. 51.5
        // cannot be confused with that of the top-level shape.
        const Part group = scene.addCube(50, 0, 0, 3, 3, 3, 0.0f, graph);
        LTNodes::Node *shape = graph->addNode(QStringLiteral("geometry.shape"), -1);
        LTNodes::Node *top = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
        ASSERT_EQ(shape->connect(QStringLiteral("out"), top, QStringLiteral("in")), 0);
        scene.update();
        // The cases rest on the group being listed before the top-level transform. If node order
        // ever changed, this would fail here and not as a puzzling wrong master.
        ASSERT_EQ(graph->nodeList().first(), group.object->nodeGraph());
        if (c.groupIsTemplate)
            group.object->setBasedOnTemplateUuid(
                QStringLiteral("{00000000-0000-0000-0000-0000000000ab}"));
        // Both flags are written even when they are 0, so a case does not depend on the
        // parameter's default.
        group.transform->paramContainer()->setIntParam(
            QStringLiteral("bboxMaster"), c.groupFlagged ? 1 : 0);
        top->paramContainer()->setIntParam(QStringLiteral("bboxMaster"), c.topFlagged ? 1 : 0);
        scene.update();

        LTNodes::Node *expected = c.expected == 1 ? group.transform
            : c.expected == 2                     ? top
                                                  : nullptr;
        EXPECT_EQ(OVNLPUtilities::findBBoxMasterTransform(graph), expected);
        // With the group as master the outer object's box is the group's alone, although the
        // object also holds a shape at top level.
        if (c.expected == 1)
            expectBox(OVNLPUtilities::getObjectBBox(outer), 48.5f, -1.5f, -1.5f, 51.5f, 1.5f, 1.5f);
    }
    EXPECT_EQ(OVNLPUtilities::findBBoxMasterTransform(nullptr), nullptr);
}

TEST_F(NlpBoxes, UnrotatedBoxesExchangeXAndYOnlyForAQuarterTurnAboutZ)
{
    struct Case
    {
        float angle;
        bool onward; // the last node is unturned and feeds a transform turned by angle
        bool exchanged;
    };
    // The angles lie on both sides of the limits: 90, 100 and -120 exchange, while 45 and 135
    // themselves do not. The exchange thus needs a size of angle strictly between 45 and 135
    // degrees, whatever its sign.
    const Case cases[] = {
        {90.0f, false, true},
        {-90.0f, true, true},
        {100.0f, false, true},
        {-120.0f, false, true},
        {45.0f, false, false},
        {135.0f, false, false},
        {-45.0f, false, false},
        {0.0f, false, false},
        {180.0f, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << (c.onward ? " onward" : ""));
        const Part part = scene.addCube(1, 2, 3, 2, 4, 6, c.onward ? 0.0f : c.angle);
        if (c.onward) {
            // This transform sits at the origin with scale 1, so it adds nothing but the turn. The
            // turn counts although the object's own last node has none.
            const Part next = scene.addCube(0, 0, 0, 1, 1, 1, c.angle);
            ASSERT_EQ(part.transform->connect(
                          QStringLiteral("out"), next.transform, QStringLiteral("in")),
                0);
        }
        scene.update();
        const VAZevir::BoundingBox box = OVNLPUtilities::getObjectBBox(part.object);
        const VAZevir::BoundingBox unrotated = OVNLPUtilities::getUnrotatedObjectBBox(part.object);
        const int x = c.exchanged ? 1 : 0;
        const int y = c.exchanged ? 0 : 1;
        for (int corner = 0; corner < 2; ++corner) {
            // Equality is exact because the same numbers are only put in other places. Whole x and
            // y limits change places, not just the extents, so a box centred at (1, 2) comes back
            // centred at (2, 1).
            EXPECT_EQ(unrotated[corner][0], box[corner][x]);
            EXPECT_EQ(unrotated[corner][1], box[corner][y]);
            EXPECT_EQ(unrotated[corner][2], box[corner][2]);
        }
    }
    // A last node that is no transform: the box as it is.
    LTNGObject *shapeOnly = scene.addEmpty();
    LTNodes::Node *shape = shapeOnly->nodeGraph()->addNode(QStringLiteral("geometry.shape"), -1);
    ASSERT_NE(shape, nullptr);
    scene.update();
    const VAZevir::BoundingBox plain = OVNLPUtilities::getObjectBBox(shapeOnly);
    const VAZevir::BoundingBox same = OVNLPUtilities::getUnrotatedObjectBBox(shapeOnly);
    EXPECT_EQ(same[0][0], plain[0][0]);
    EXPECT_EQ(same[1][1], plain[1][1]);
}

TEST_F(NlpBoxes, NounBoxesComeFromTheFirstObjectsLocalOrMasterTransform)
{
    // shape -> local (scale) -> master (position).
    const Part part = scene.addCube(0, 0, 0, 2, 2, 2);
    LTNodes::Node *master
        = part.object->nodeGraph()->addNode(QStringLiteral("geometry.afftrans"), -1);
    ASSERT_EQ(part.transform->connect(QStringLiteral("out"), master, QStringLiteral("in")), 0);
    NlpScene::setVector(master, "position", 10, 0, 0);
    // The second object lies at x -5.5 .. -4.5. If the noun's box were the union of its objects,
    // its minimum would be -5.5 and not 9.
    const Part other = scene.addCube(-5, 0, 0, 1, 1, 1);
    scene.update();

    OVNLPNoun *noun = addNoun({part.object, other.object});
    // Recorded local transform only: no master yet.
    part.object->setLocalTransform(part.transform);
    part.object->setMasterTransform(nullptr);
    expectBox(OVNLPUtilities::getNounBBox(noun, true), 9, -1, -1, 11, 1, 1);
    // Asking for the master transform while none is recorded gives the empty box; there is no
    // fallback to the local transform.
    EXPECT_EQ(OVNLPUtilities::getNounBBox(noun, false)[0][0], 1000000.0f);
    part.object->setMasterTransform(master);
    expectBox(OVNLPUtilities::getNounBBox(noun, false), 9, -1, -1, 11, 1, 1);

    EXPECT_EQ(OVNLPUtilities::getNounBBox(addNoun({}), true)[0][0], 1000000.0f);
    EXPECT_EQ(OVNLPUtilities::getNounBBox(nullptr, true)[0][0], 1000000.0f);
}

// Adds to the box fixture a message handler that records warnings, so a test can tell a placement
// that failed from one that had nothing to do.
class NlpArrangement : public NlpBoxes
{
protected:
    void SetUp() override
    {
        capturedWarnings.clear();
        // Installing returns the handler that was active before. It has to be kept, because
        // TearDown puts it back and later tests would otherwise go on writing into the captured
        // list.
        previousHandler = qInstallMessageHandler(captureWarnings);
    }
    void TearDown() override { qInstallMessageHandler(previousHandler); }

    // A noun of count cubes of size 1 x 1 x 1 at (3i, 0, 0), each also raised by 7 in y.
    OVNLPNoun *addChairs(int count, QList<Part> &parts)
    {
        // The parts are appended to the caller's list, so that list must start empty for index i
        // to mean the cube at 3i. The scene is not updated here; the caller does that before
        // reading boxes.
        QList<LTNGObject *> objects;
        for (int i = 0; i < count; ++i) {
            parts.append(scene.addCube(3.0f * i, 7.0f, 0.0f, 1, 1, 1));
            objects.append(parts.last().object);
        }
        return addNoun(objects);
    }

    // Keeps the order of the parts, so offset i computed from these boxes belongs to part i.
    static QList<VAZevir::BoundingBox> boxesOf(const QList<Part> &parts)
    {
        QList<VAZevir::BoundingBox> boxes;
        for (const Part &part : parts)
            boxes.append(OVNLPUtilities::getObjectBBox(part.object));
        return boxes;
    }

    QtMessageHandler previousHandler = nullptr;
};

TEST_F(NlpArrangement, OneAxisRangeRelativeToTheLargestObjectOfAnotherNoun)
{
    struct Case
    {
        const char *name;
        bool withRelative;
        float expectedLo; // relative box minimum + range minimum
    };
    // The relative noun's objects have volumes 2, 5 and 5: the second one's box counts, with
    // its minimum x at 99.5.
    const Case cases[] = {
        {"relative noun", true, 99.5f + 2.0f},
        {"no relative noun: the origin", false, 2.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The volumes are 1 x 1 x 2 = 2 and twice 1 x 1 x 5 = 5. The tie goes to the earlier
        // object: taking the later one would start the interval from 199.5.
        const Part small = scene.addCube(0, 0, 0, 1, 1, 2);
        const Part large = scene.addCube(100, 0, 0, 1, 1, 5);
        const Part same = scene.addCube(200, 0, 0, 1, 1, 5);
        OVNLPNoun *tables = addNoun({small.object, large.object, same.object});
        QList<Part> chairs;
        OVNLPNoun *noun = addChairs(3, chairs);
        scene.update();

        // The second number is a length, not an upper end. With the tables the interval runs from
        // 99.5 + 2 = 101.5 to 121.5, and without them from 2 to 22.
        noun->extensionPosition.setRangeX(2.0f, 20.0f);
        if (c.withRelative)
            noun->posRelativeTo()[0] = tables;
        // These boxes have to be taken before the placement, since the offsets are computed from
        // where the chairs stand at the start.
        const QList<VAZevir::BoundingBox> boxes = boxesOf(chairs);
        const unsigned seed = 4242u;
        const QList<float> expected = LTTracer::randomArrange1D(
            boxes, VAZevir::AxisX, c.expectedLo, c.expectedLo + 20.0f, seed, true);
        // The offsets are indexed below, so a shorter result has to stop the test here.
        ASSERT_EQ(expected.size(), 3);

        gNlpSeed = seed;
        EXPECT_TRUE(instance.extension_randomArrangeNounObjects(noun));
        // A whole placement uses up one seed, however many objects it moves.
        EXPECT_EQ(gNlpSeed, seed + 1u);
        // The placement changes the position parameters; the boxes checked below are the recorded
        // ones and need this renewal.
        scene.update();
        for (int i = 0; i < chairs.size(); ++i) {
            SCOPED_TRACE(i);
            LTNodes::Node *t = chairs[i].transform;
            // The result holds offsets, not positions, so the chair's start at 3i is added.
            EXPECT_NEAR(NlpScene::component(t, "position", 0), 3.0f * i + expected[i], 1e-4f);
            EXPECT_FLOAT_EQ(NlpScene::component(t, "position", 1), 7.0f);
            EXPECT_FLOAT_EQ(NlpScene::component(t, "position", 2), 0.0f);
            // Placed inside the interval.
            const VAZevir::BoundingBox box = OVNLPUtilities::getObjectBBox(chairs[i].object);
            EXPECT_GE(box[0][0], c.expectedLo - 1e-3f);
            EXPECT_LE(box[1][0], c.expectedLo + 20.0f + 1e-3f);
        }
        EXPECT_TRUE(capturedWarnings.isEmpty());
    }
}

TEST_F(NlpArrangement, TwoAxisRangesMoveEveryObjectOrNothing)
{
    const Part wall = scene.addCube(0, 0, 0, 4, 4, 4);
    OVNLPNoun *room = addNoun({wall.object});
    wall.object->setLocalTransform(wall.transform);
    QList<Part> chairs;
    OVNLPNoun *noun = addChairs(3, chairs);
    scene.update();

    // The box of the room's single object is its local transform's: minimum (-2, -2, -2).
    noun->extensionPosition.setRangeX(0.0f, 10.0f);
    noun->extensionPosition.setRangeZ(1.0f, 10.0f);
    // The reference is set per axis, with index 0 for x and 2 for z. The y axis has neither range
    // nor reference, so the chairs keep their height of 7.
    noun->posRelativeTo()[0] = room;
    noun->posRelativeTo()[2] = room;
    const VAZevir::Axis axes[2] = {VAZevir::AxisX, VAZevir::AxisZ};
    // Lower ends are the room's minimum plus the range minimum, -2 + 0 and -2 + 1. Adding the
    // length of 10 gives the upper ends 8 and 9.
    float lo[2] = {-2.0f, -1.0f};
    float hi[2] = {8.0f, 9.0f};
    const unsigned seed = 99u;
    // The result holds two offsets for each object, x at 2i and z at 2i + 1, hence 6 values for 3
    // chairs.
    const QList<float> expected
        = LTTracer::randomArrange2D(boxesOf(chairs), axes, lo, hi, seed, true);
    ASSERT_EQ(expected.size(), 6);

    gNlpSeed = seed;
    OVNLPUtilities::randomArrangeNounObjects(noun, &instance);
    EXPECT_EQ(gNlpSeed, seed + 1u);
    for (int i = 0; i < chairs.size(); ++i) {
        SCOPED_TRACE(i);
        LTNodes::Node *t = chairs[i].transform;
        EXPECT_NEAR(NlpScene::component(t, "position", 0), 3.0f * i + expected[2 * i], 1e-4f);
        EXPECT_FLOAT_EQ(NlpScene::component(t, "position", 1), 7.0f);
        // The chairs start at z = 0, so the offset alone is the new position.
        EXPECT_NEAR(NlpScene::component(t, "position", 2), expected[2 * i + 1], 1e-4f);
    }
    EXPECT_TRUE(capturedWarnings.isEmpty());
}

TEST_F(NlpArrangement, AFailedTwoAxisPlacementMovesNothingAndWarns)
{
    // Two footprints of 600 x 600: the region grows to hold the largest one and a tenth more
    // than their area (about 933 wide), then twice by a tenth (about 1129), never to the 1200
    // that two side by side need.
    QList<Part> rods;
    QList<LTNGObject *> objects;
    // The two footprints together cover 720000, a square about 848.5 wide. Times 1.1 that is 933,
    // then 1027, then 1129. The cubes stand 2 apart in z, which has no part in an x and y
    // placement.
    for (int i = 0; i < 2; ++i) {
        rods.append(scene.addCube(0.0f, 0.0f, 2.0f * i, 600.0f, 600.0f, 1.0f));
        objects.append(rods.last().object);
    }
    OVNLPNoun *noun = addNoun(objects);
    scene.update();
    noun->extensionPosition.setRangeX(0.0f, 1.0f);
    noun->extensionPosition.setRangeY(0.0f, 1.0f);

    const VAZevir::Axis axes[2] = {VAZevir::AxisX, VAZevir::AxisY};
    float lo[2] = {0.0f, 0.0f};
    float hi[2] = {1.0f, 1.0f};
    const unsigned seed = 7u;
    QList<VAZevir::BoundingBox> boxes = boxesOf(rods);
    // Confirms first that the arranger itself gives up for this seed, returning fewer than two
    // offsets per object. Otherwise the checks below would test a successful placement.
    ASSERT_LT(LTTracer::randomArrange2D(boxes, axes, lo, hi, seed, true).size(), 2 * rods.size());

    gNlpSeed = seed;
    OVNLPUtilities::randomArrangeNounObjects(noun, &instance);
    // The seed moves on although the placement failed, so a further attempt would draw
    // differently.
    EXPECT_EQ(gNlpSeed, seed + 1u);
    for (int i = 0; i < rods.size(); ++i) {
        // Both cubes stay put, even if a place was found for one of them before the other failed.
        EXPECT_FLOAT_EQ(NlpScene::component(rods[i].transform, "position", 0), 0.0f);
        EXPECT_FLOAT_EQ(NlpScene::component(rods[i].transform, "position", 1), 0.0f);
    }
    EXPECT_TRUE(capturedWarnings.contains(QStringLiteral("Object arrangement failed")));
}

TEST_F(NlpArrangement, NoAxisOrAllThreeAxesLeaveTheObjectsAndTheSeed)
{
    // Each pass builds its own chairs, so the second does not depend on what the first left
    // behind.
    for (int axes = 0; axes < 2; ++axes) {
        SCOPED_TRACE(axes == 0 ? "none" : "all three");
        QList<Part> chairs;
        OVNLPNoun *noun = addChairs(2, chairs);
        scene.update();
        if (axes == 1) {
            noun->extensionPosition.setRangeX(0.0f, 5.0f);
            noun->extensionPosition.setRangeY(0.0f, 5.0f);
            noun->extensionPosition.setRangeZ(0.0f, 5.0f);
        }
        gNlpSeed = 10u;
        OVNLPUtilities::randomArrangeNounObjects(noun, &instance);
        // An unchanged seed shows that the number of axes is checked before a random number is
        // drawn.
        EXPECT_EQ(gNlpSeed, 10u);
        for (int i = 0; i < chairs.size(); ++i)
            EXPECT_FLOAT_EQ(NlpScene::component(chairs[i].transform, "position", 0), 3.0f * i);
    }
    EXPECT_FALSE(instance.extension_randomArrangeNounObjects(nullptr));
}
