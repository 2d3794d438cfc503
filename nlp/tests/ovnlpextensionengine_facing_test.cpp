// Facing and looking at on scenes of real cubes and transforms: single objects turning towards a
// table in each sector and keeping their side towards it, rows keeping their gaps, centre or
// aligned end, instances turning inside an array, cameras pointed at a noun, and objects turned
// to look at one.

#include "nlpscenesupport.h"
#include "nlptestcore.h"

#include "ovnlpextensionengine.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"
#include "ovnlputilities.h"

#include "ltn_terminal.h"

#include <cmath>

using NlpScene::component;
using NlpScene::Part;

namespace {

class NlpFacing : public ::testing::Test
{
protected:
    OVNLPNoun *addNoun(const QList<LTNGObject *> &objects)
    {
        auto *noun = new OVNLPNoun(&instance);
        for (LTNGObject *object : objects) {
            noun->addNounObject(object);
            core.addObject(object);
        }
        instance.addNoun(noun, true);
        return noun;
    }
    // A table 2 wide (x) and 1 deep (y) at the origin.
    OVNLPNoun *addTable() { return addNoun({core.scene.addCube(0, 0, 0, 2, 1, 1).object}); }
    void update() { instance.updateTracer(); }
    static VAZevir::BoundingBox box(const Part &part)
    {
        return OVNLPUtilities::getObjectBBox(part.object);
    }

    NlpTest::TestCore core;
    OVNLPInstance instance {QString(), &core, nullptr, 0};
    OVNLPExtensionEngine engine {QString()};
};

} // namespace

TEST_F(NlpFacing, ASingleObjectTurnsByItsSectorAndKeepsItsSideTowardsTheTable)
{
    struct Case
    {
        const char *name;
        float x, y;
        bool back;
        float turn;
    };
    // The chair is 0.6 by 1 and starts turned by 30 degrees, so every turn changes something.
    const Case cases[] = {
        {"west", -3.0f, 0.0f, false, 90.0f},
        {"west, back facing", -3.0f, 0.0f, true, -90.0f},
        {"east", 3.0f, 0.0f, false, -90.0f},
        {"east, back facing", 3.0f, 0.0f, true, 90.0f},
        {"north", 0.0f, 3.0f, false, 0.0f},
        {"north, back facing ignored", 0.0f, 3.0f, true, 0.0f},
        {"south", 0.0f, -3.0f, false, 179.9f},
        {"north-east corner", 3.0f, 3.0f, false, -45.0f},
        {"north-west corner", -3.0f, 3.0f, false, 45.0f},
        {"south-east corner", 3.0f, -3.0f, false, -135.0f},
        {"south-west corner", -3.0f, -3.0f, false, 135.0f},
        // Inside the table's x range but beyond its y range: north-south.
        {"north, within x", 0.8f, 2.0f, false, 0.0f},
        // Beyond no side, x-dominant after the width-to-depth ratio: east-west.
        {"inside, x-dominant", 0.9f, 0.1f, false, -90.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NlpTest::TestCore localCore;
        OVNLPInstance local(QString(), &localCore, nullptr, 0);
        auto *table = new OVNLPNoun(&local);
        table->addNounObject(localCore.scene.addCube(0, 0, 0, 2, 1, 1).object);
        local.addNoun(table, true);
        const Part chair = localCore.scene.addCube(c.x, c.y, 0, 0.6f, 1, 1, 30.0f);
        auto *noun = new OVNLPNoun(&local);
        noun->addNounObject(chair.object);
        local.addNoun(noun, true);
        noun->facingNounId = table->id();
        noun->facesBack = c.back;
        local.updateTracer();
        const VAZevir::BoundingBox before = box(chair);

        engine.applyNounFacing(&local);
        local.updateTracer();
        EXPECT_NEAR(component(chair.transform, "rotation", 2), c.turn, 1e-4f);
        const VAZevir::BoundingBox after = box(chair);
        if (c.turn == 90.0f || c.turn == -90.0f) {
            // East-west: the side towards the table stays, the centre along y stays.
            const bool east = c.x < 0.0f;
            if (east)
                EXPECT_NEAR(after.max.x(), before.max.x(), 1e-4f);
            else
                EXPECT_NEAR(after.min.x(), before.min.x(), 1e-4f);
            EXPECT_NEAR(after.centroid().y(), before.centroid().y(), 1e-4f);
        }
    }
}

TEST_F(NlpFacing, AChairWestOfTheTableTurnsToNinetyAndKeepsItsEastSide)
{
    addTable();
    const Part chair = core.scene.addCube(-3, 0, 0, 0.6f, 1, 1);
    OVNLPNoun *noun = addNoun({chair.object});
    noun->facingNounId = 0;
    update();
    NlpScene::expectBox(box(chair), -3.3f, -0.5f, -0.5f, -2.7f, 0.5f, 0.5f);

    engine.applyNounFacing(&instance);
    update();
    EXPECT_NEAR(component(chair.transform, "rotation", 2), 90.0f, 1e-5f);
    NlpScene::expectBox(box(chair), -3.7f, -0.3f, -0.5f, -2.7f, 0.3f, 0.5f);
    EXPECT_NEAR(component(chair.transform, "position", 0), -3.2f, 1e-4f);
    EXPECT_NEAR(component(chair.transform, "position", 1), 0.0f, 1e-4f);

    // Already turned: nothing is written, so nothing moves.
    engine.applyNounFacing(&instance);
    update();
    EXPECT_NEAR(component(chair.transform, "position", 0), -3.2f, 1e-4f);
    EXPECT_NEAR(component(chair.transform, "rotation", 2), 90.0f, 1e-5f);
}

TEST_F(NlpFacing, AlignmentKeepsTheNamedEdgeOfASingleObject)
{
    // West of the table, facing east: "right aligned" decreases y by the change of the maximum,
    // "left aligned" by the change of the minimum.
    struct Case
    {
        const char *flag;
        float positionY;
    };
    const Case cases[] = {
        // Maximum y goes from 0.5 to 0.3: y decreases by 0.2.
        {"right aligned", -0.2f},
        // Minimum y goes from -0.5 to -0.3: y decreases by -0.2.
        {"left aligned", 0.2f},
        {nullptr, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flag ? c.flag : "none");
        NlpTest::TestCore localCore;
        OVNLPInstance local(QString(), &localCore, nullptr, 0);
        auto *table = new OVNLPNoun(&local);
        table->addNounObject(localCore.scene.addCube(0, 0, 0, 2, 1, 1).object);
        local.addNoun(table, true);
        const Part chair = localCore.scene.addCube(-3, 0, 0, 0.6f, 1, 1);
        auto *noun = new OVNLPNoun(&local);
        noun->addNounObject(chair.object);
        local.addNoun(noun, true);
        noun->facingNounId = table->id();
        if (c.flag)
            noun->flags.insert(QLatin1String(c.flag), 0);
        local.updateTracer();

        engine.applyNounFacing(&local);
        EXPECT_NEAR(component(chair.transform, "position", 1), c.positionY, 1e-4f);
        EXPECT_NEAR(component(chair.transform, "position", 0), -3.2f, 1e-4f);
    }
}

TEST_F(NlpFacing, ARowTurnsTogetherAndKeepsGapsAndCentreOrAlignedEnd)
{
    struct Case
    {
        const char *name;
        bool west; // the row stands west of the table along y, else south of it along x
        const char *flag;
        float turn;
        // Expected edge or centre along the spread axis: 0 min, 1 max, 2 centre.
        int kept;
    };
    const Case cases[] = {
        {"south, centred", false, nullptr, 179.9f, 2},
        {"south, right aligned", false, "right aligned", 179.9f, 1},
        {"south, left aligned", false, "left aligned", 179.9f, 0},
        {"west, centred", true, nullptr, 90.0f, 2},
        // Facing +x the right hand is at -y.
        {"west, right aligned", true, "right aligned", 90.0f, 0},
        {"west, left aligned", true, "left aligned", 90.0f, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NlpTest::TestCore localCore;
        OVNLPInstance local(QString(), &localCore, nullptr, 0);
        auto *table = new OVNLPNoun(&local);
        table->addNounObject(localCore.scene.addCube(0, 0, 0, 2, 1, 1).object);
        local.addNoun(table, true);
        // Chairs 1 wide along the row and 0.6 deep, with gaps of 1 (south) or 0.5 (west).
        QList<Part> chairs;
        for (int i = 0; i < 3; ++i) {
            if (c.west)
                chairs.append(localCore.scene.addCube(-4, -1.5f + 1.5f * i, 0, 0.6f, 1, 1));
            else
                chairs.append(localCore.scene.addCube(-2.0f + 2.0f * i, -3, 0, 0.6f, 1, 1, 90));
        }
        auto *noun = new OVNLPNoun(&local);
        for (const Part &chair : chairs)
            noun->addNounObject(chair.object);
        local.addNoun(noun, true);
        noun->facingNounId = table->id();
        if (c.flag)
            noun->flags.insert(QLatin1String(c.flag), 0);
        local.updateTracer();

        const int spread = c.west ? 1 : 0;
        const int anchor = 1 - spread;
        VAZevir::BoundingBox before;
        before.reset();
        QList<float> gapsBefore;
        for (int i = 0; i < chairs.size(); ++i) {
            before += box(chairs.at(i));
            if (i > 0)
                gapsBefore.append(
                    box(chairs.at(i)).min[spread] - box(chairs.at(i - 1)).max[spread]);
        }

        engine.applyNounFacing(&local);
        local.updateTracer();

        VAZevir::BoundingBox after;
        after.reset();
        for (int i = 0; i < chairs.size(); ++i) {
            EXPECT_NEAR(component(chairs.at(i).transform, "rotation", 2), c.turn, 1e-4f);
            after += box(chairs.at(i));
            if (i > 0) {
                EXPECT_NEAR(box(chairs.at(i)).min[spread] - box(chairs.at(i - 1)).max[spread],
                    gapsBefore.at(i - 1), 1e-4f);
            }
        }
        // The row changed its extent along the spread axis...
        EXPECT_GT(std::fabs(after.span(spread) - before.span(spread)), 0.5f);
        // ...but the side towards the table stays.
        EXPECT_NEAR(after.max[anchor], before.max[anchor], 1e-4f);
        if (c.kept == 0)
            EXPECT_NEAR(after.min[spread], before.min[spread], 1e-4f);
        else if (c.kept == 1)
            EXPECT_NEAR(after.max[spread], before.max[spread], 1e-4f);
        else
            EXPECT_NEAR(after.centroid()[spread], before.centroid()[spread], 1e-4f);
    }
}

TEST_F(NlpFacing, AnArrayInstanceTurnsInsideTheArray)
{
    const Part chair = core.scene.addCube(-3, 0, 0, 0.6f, 1, 1);
    LTNodes::NodeGraph *graph = chair.object->nodeGraph();
    LTNodes::Node *array = graph->addNode(QStringLiteral("geometry.instancing.array"), -1);
    LTNodes::Node *outer = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
    ASSERT_NE(array, nullptr);
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(chair.transform->connect(QStringLiteral("out"), array, QStringLiteral("in")), 0);
    ASSERT_EQ(array->connect(QStringLiteral("out"), outer, QStringLiteral("in")), 0);
    OVNLPNoun *noun = addNoun({chair.object});
    update();
    ASSERT_EQ(chair.object->lastNode(), outer);
    // The table stands east of wherever the array spreads its instances.
    const VAZevir::BoundingBox arrayBox = box(chair);
    const VAZevir::Point centre = arrayBox.centroid();
    OVNLPNoun *table = addNoun(
        {core.scene.addCube(arrayBox.max.x() + 3, centre.y(), centre.z(), 2, 1, 1).object});
    noun->facingNounId = table->id();
    update();

    engine.applyNounFacing(&instance);
    EXPECT_NEAR(component(chair.transform, "rotation", 2), 90.0f, 1e-5f);
    EXPECT_NEAR(component(outer, "rotation", 2), 0.0f, 1e-5f);
}

TEST_F(NlpFacing, NounsWithoutPartnerOrObjectsAreSkipped)
{
    addTable();
    const Part chair = core.scene.addCube(-3, 0, 0, 0.6f, 1, 1, 30);
    OVNLPNoun *noun = addNoun({chair.object});
    OVNLPNoun *empty = addNoun({});
    update();

    // A facing id naming no noun, and a partner without objects.
    for (int id : {42, empty->id()}) {
        noun->facingNounId = id;
        noun->lookingAtNounId = id;
        engine.applyNounFacing(&instance);
        engine.applyNounLookingAt(&instance);
        EXPECT_NEAR(component(chair.transform, "rotation", 2), 30.0f, 1e-5f);
        EXPECT_NEAR(component(chair.transform, "position", 0), -3.0f, 1e-5f);
    }
    // A noun without objects facing the table.
    noun->facingNounId = -1;
    noun->lookingAtNounId = -1;
    empty->facingNounId = 0;
    empty->lookingAtNounId = 0;
    engine.applyNounFacing(&instance);
    engine.applyNounLookingAt(&instance);
    EXPECT_NEAR(component(chair.transform, "rotation", 2), 30.0f, 1e-5f);
}

TEST_F(NlpFacing, ACameraLooksAtTheTableCentreOrTheChosenPointWithZUp)
{
    // The table's box is x -1..1, y 2.5..3.5, z 0..1: its centre is (0, 3, 0.5).
    addNoun({core.scene.addCube(0, 3, 0.5f, 2, 1, 1).object});
    LTNGObject *cameraObject = core.scene.addEmpty();
    LTNodes::Node *camera = cameraObject->nodeGraph()->addNode(QStringLiteral("aux.camera"), -1);
    ASSERT_NE(camera, nullptr);
    NlpScene::setVector(camera, "looksAt", 7, 7, 7);
    NlpScene::setVector(camera, "upDirection", 0, 1, 0);
    OVNLPNoun *noun = addNoun({cameraObject});
    noun->setIsCamera(true);
    noun->lookingAtNounId = 0;
    update();

    engine.applyNounLookingAt(&instance);
    EXPECT_NEAR(component(camera, "looksAt", 0), 0.0f, 1e-5f);
    EXPECT_NEAR(component(camera, "looksAt", 1), 3.0f, 1e-5f);
    EXPECT_NEAR(component(camera, "looksAt", 2), 0.5f, 1e-5f);
    EXPECT_EQ(component(camera, "upDirection", 0), 0.0f);
    EXPECT_EQ(component(camera, "upDirection", 1), 0.0f);
    EXPECT_EQ(component(camera, "upDirection", 2), 1.0f);

    // A point a script chose in looking-at mode replaces the box on its axes only.
    noun->lookingAtPosition.posXValid = true;
    noun->lookingAtPosition.posX = 5.0f;
    noun->lookingAtPosition.posZValid = true;
    noun->lookingAtPosition.posZ = 2.0f;
    engine.applyNounLookingAt(&instance);
    EXPECT_NEAR(component(camera, "looksAt", 0), 5.0f, 1e-5f);
    EXPECT_NEAR(component(camera, "looksAt", 1), 3.0f, 1e-5f);
    EXPECT_NEAR(component(camera, "looksAt", 2), 2.0f, 1e-5f);
}

TEST_F(NlpFacing, AnObjectLooksAtItsTargetByTurningAboutZ)
{
    struct Case
    {
        const char *name;
        float tx, ty;
        float turn;
    };
    const Case cases[] = {
        {"straight -y", 0.0f, -5.0f, 0.0f},
        {"straight +x", 5.0f, 0.0f, 90.0f},
        {"straight -x", -5.0f, 0.0f, -90.0f},
        {"straight +y", 0.0f, 5.0f, 180.0f},
        {"diagonal +x +y", 4.0f, 4.0f, 135.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NlpTest::TestCore localCore;
        OVNLPInstance local(QString(), &localCore, nullptr, 0);
        auto *target = new OVNLPNoun(&local);
        target->addNounObject(localCore.scene.addCube(c.tx, c.ty, 0, 1, 1, 1).object);
        local.addNoun(target, true);
        const Part man = localCore.scene.addCube(0, 0, 0, 1, 1, 1, 10);
        auto *noun = new OVNLPNoun(&local);
        noun->addNounObject(man.object);
        local.addNoun(noun, true);
        noun->lookingAtNounId = target->id();
        local.updateTracer();

        engine.applyNounLookingAt(&local);
        EXPECT_NEAR(component(man.transform, "rotation", 2), c.turn, 1e-3f);
        EXPECT_NEAR(component(man.transform, "position", 0), 0.0f, 1e-6f);
    }
}
