#include "ovnlpextensionbbox.h"
#include "ovnlpinstance.h"
#include "ovnlpmaterial.h"
#include "ovnlpnoun.h"

#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "lton_nodegraph.h"
#include "nglists.h"
#include "ngnodegraph.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

// A root scene graph with one scene object per object graph under it, and nouns of one instance.
class NounRecord : public ::testing::Test
{
protected:
    ~NounRecord() override
    {
        const QList<LTNodes::Node *> nodes = root.nodeList();
        for (LTNodes::Node *node : nodes) {
            if (auto *graph = dynamic_cast<LTNodes::NodeGraph *>(node))
                delete LTNGObject::objectOf(graph);
        }
    }

    LTNGObject *addObject() { return new LTNGObject(root.addSubGraph(-1)); }
    // A noun of the instance with count objects of its own.
    OVNLPNoun *addNoun(int count = 0)
    {
        auto *noun = new OVNLPNoun(&instance);
        for (int i = 0; i < count; ++i)
            noun->addNounObject(addObject());
        instance.addNoun(noun, true);
        return noun;
    }
    static void makeReference(OVNLPNoun *reference, OVNLPNoun *to)
    {
        reference->setIsReferenceTo(true);
        reference->setReferenceTo(to);
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    OVNLPInstance instance {QString(), nullptr, nullptr, 0};
};

} // namespace

TEST_F(NounRecord, ANewNounHasNoAttributeRangeAndNoRequests)
{
    OVNLPNoun *noun = addNoun();
    EXPECT_EQ(noun->attributeStartPos(), 900000);
    EXPECT_EQ(noun->attributeEndPos(), 0);
    EXPECT_EQ(noun->count(), 1);
    EXPECT_EQ(noun->facingNounId, -1);
    EXPECT_EQ(noun->lookingAtNounId, -1);
    EXPECT_FALSE(noun->facesBack);
    EXPECT_EQ(noun->relationNoun, nullptr);
    EXPECT_TRUE(noun->flags.isEmpty());
    EXPECT_TRUE(noun->embedDataList.isEmpty());
    EXPECT_EQ(noun->nounObject(), nullptr);
    EXPECT_EQ(noun->embeddedInNoun(), nullptr);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ((*noun->position())[axis], 0.0f);
        EXPECT_EQ(noun->posRelativeTo()[axis], nullptr);
    }
    const OVNLPExtensionPosition &p = noun->extensionPosition;
    EXPECT_FALSE(p.posXValid || p.posYValid || p.posZValid || p.rangeXValid || p.rangeYValid
        || p.rangeZValid);
    const OVNLPExtensionRotation &r = noun->extensionRotation;
    EXPECT_FALSE(r.rotationXValid || r.rotationYValid || r.rotationZValid);
}

TEST_F(NounRecord, TokenRangesOnlyWiden)
{
    struct Case
    {
        int attributeStart;
        int attributeEnd;
        int expectedStart;
        int expectedEnd;
    };
    // The noun's own words are 4..5; the attribute range starts there.
    const Case cases[] = {
        {2, 7, 2, 7},
        // A start after the current start and an end before the current end change nothing.
        {5, 4, 4, 5},
        {4, 5, 4, 5},
        {0, 9, 0, 9},
    };
    for (const Case &c : cases) {
        OVNLPNoun noun(&instance);
        noun.setStartPos(4);
        noun.setEndPos(5);
        EXPECT_EQ(noun.attributeStartPos(), 4);
        EXPECT_EQ(noun.attributeEndPos(), 5);
        noun.setAttributeStartPos(c.attributeStart);
        noun.setAttributeEndPos(c.attributeEnd);
        EXPECT_EQ(noun.attributeStartPos(), c.expectedStart) << c.attributeStart;
        EXPECT_EQ(noun.attributeEndPos(), c.expectedEnd) << c.attributeEnd;
        EXPECT_EQ(noun.startPos(), 4);
        EXPECT_EQ(noun.endPos(), 5);
    }
}

TEST_F(NounRecord, ResolvesObjectsThroughReferences)
{
    OVNLPNoun *twoChairs = addNoun(2);
    OVNLPNoun *threeChairs = addNoun(3);
    const QList<LTNGObject *> first = twoChairs->nounObjects();
    const QList<LTNGObject *> second = threeChairs->nounObjects();

    // A reference whose antecedent was never found yields its own (no) objects.
    OVNLPNoun *unresolved = addNoun();
    unresolved->setIsReferenceTo(true);
    EXPECT_TRUE(unresolved->nounObjects().isEmpty());
    EXPECT_EQ(unresolved->nounObject(), nullptr);

    // "them": five objects, those of the first noun of the list first; its own list is ignored.
    OVNLPNoun *them = addNoun(1);
    makeReference(them, twoChairs);
    them->addToReferenceList(twoChairs);
    them->addToReferenceList(threeChairs);
    EXPECT_EQ(them->nounObjects(), first + second);
    EXPECT_EQ(them->nounObject(), first.first());

    // "it" refers to "them": the end of the chain.
    OVNLPNoun *it = addNoun();
    makeReference(it, them);
    EXPECT_EQ(it->nounObjects(), first + second);

    // "the chair 2": the picked child object comes first in the resolution.
    OVNLPNoun *chair2 = addNoun();
    makeReference(chair2, threeChairs);
    chair2->setIsReferenceToAnotherNounsChildObject(true);
    chair2->addNounObject(second.at(1));
    EXPECT_EQ(chair2->nounObjects(), (QList<LTNGObject *> {second.at(1)}));

    VEDoriro::NGNodeGraphList *graphs = them->nodeGraphList();
    ASSERT_EQ(graphs->count(), 5);
    for (int i = 0; i < 5; ++i) {
        VEDoriro::NGNodeGraph *graph = graphs->at(i);
        EXPECT_EQ(graph->nodeGraph(), (first + second).at(i)->nodeGraph());
        graph->release();
    }
    graphs->release();
}

TEST_F(NounRecord, ReferenceResolutionVisitsEachNounOnce)
{
    OVNLPNoun *table = addNoun(1);
    const QList<LTNGObject *> tableObjects = table->nounObjects();

    // Two references that point at each other, and one that points at itself.
    OVNLPNoun *left = addNoun(1);
    OVNLPNoun *right = addNoun(1);
    makeReference(left, right);
    makeReference(right, left);
    OVNLPNoun *self = addNoun(1);
    makeReference(self, self);
    EXPECT_TRUE(left->nounObjects().isEmpty());
    EXPECT_TRUE(self->nounObjects().isEmpty());

    // A plural reference naming the table twice, directly and through another reference,
    // yields the table's object once.
    OVNLPNoun *it = addNoun();
    makeReference(it, table);
    OVNLPNoun *both = addNoun();
    makeReference(both, table);
    both->addToReferenceList(table);
    both->addToReferenceList(it);
    both->addToReferenceList(table);
    EXPECT_EQ(both->nounObjects(), tableObjects);

    // A plural reference that contains itself ends too.
    OVNLPNoun *loop = addNoun();
    makeReference(loop, table);
    loop->addToReferenceList(loop);
    loop->addToReferenceList(table);
    EXPECT_EQ(loop->nounObjects(), tableObjects);
}

TEST_F(NounRecord, EmbeddingFollowsTheChainOfReferences)
{
    OVNLPNoun *wall = addNoun(1);
    OVNLPNoun *window = addNoun(1);
    OVNLPNoun *it = addNoun();
    makeReference(it, window);
    OVNLPNoun *itAgain = addNoun();
    makeReference(itAgain, it);

    itAgain->setEmbeddedInNoun(wall);
    EXPECT_EQ(window->embeddedInNoun(), wall);
    EXPECT_EQ(it->embeddedInNoun(), wall);
    EXPECT_EQ(itAgain->embeddedInNoun(), wall);

    // A cycle stops at the last noun before it closes, for reading and writing alike.
    OVNLPNoun *left = addNoun();
    OVNLPNoun *right = addNoun();
    makeReference(left, right);
    makeReference(right, left);
    EXPECT_EQ(left->embeddedInNoun(), nullptr);
    left->setEmbeddedInNoun(wall);
    EXPECT_EQ(left->embeddedInNoun(), wall);
    // From right the chain ends at left, which holds nothing.
    EXPECT_EQ(right->embeddedInNoun(), nullptr);
}

TEST_F(NounRecord, ListsOfReferencesExpressionsAndObjects)
{
    OVNLPNoun *noun = addNoun();
    OVNLPNoun *a = addNoun();
    OVNLPNoun *b = addNoun();
    noun->addReferencedFrom(a);
    noun->addReferencedFrom(b);
    noun->addReferencedFrom(a);
    noun->removeReferencedFrom(a);
    EXPECT_EQ(noun->referencedFrom(), (QList<OVNLPNoun *> {b}));
    noun->setReferencedFrom({a, a});
    EXPECT_EQ(noun->referencedFrom(), (QList<OVNLPNoun *> {a, a}));

    auto *near = reinterpret_cast<OVNLPExpression *>(0x10);
    auto *around = reinterpret_cast<OVNLPExpression *>(0x20);
    noun->addObjectDistribution(near);
    noun->addObjectDistribution(around);
    noun->addObjectDistribution(near);
    noun->removeObjectDistribution(near);
    EXPECT_EQ(noun->objectDistribution(), (QList<OVNLPExpression *> {around}));

    // A second entry of the same object stays.
    LTNGObject *object = addObject();
    noun->addNounObject(object);
    noun->addNounObject(object);
    EXPECT_EQ(noun->nounObjects().size(), 2);
    noun->clearNounObjects();
    EXPECT_TRUE(noun->nounObjects().isEmpty());

    LTTemplate chair {QString()};
    noun->setNounTemplate(&chair);
    EXPECT_EQ(noun->nounTemplate(), &chair);
    EXPECT_EQ(noun->instanceContext.contextTemplate, &chair);
}

TEST_F(NounRecord, PositionKeepsAValueOrARangePerAxis)
{
    OVNLPExtensionPosition position;
    position.setPosX(2.0f);
    position.setRangeX(-1.0f, 3.0f);
    EXPECT_FALSE(position.posXValid);
    EXPECT_TRUE(position.rangeXValid);
    EXPECT_EQ(position.rangeMinX, -1.0f);
    EXPECT_EQ(position.rangeMaxX, 3.0f);
    position.setRangeY(0.0f, 1.0f);
    position.setPosY(5.0f);
    EXPECT_TRUE(position.posYValid);
    EXPECT_FALSE(position.rangeYValid);
    EXPECT_EQ(position.posY, 5.0f);
    position.setPosZ(7.0f);
    EXPECT_TRUE(position.posZValid);
    EXPECT_FALSE(position.rangeZValid);
    position.setRangeZ(1.0f, 2.0f);
    EXPECT_FALSE(position.posZValid);

    // The rotation words set one axis at a time.
    OVNLPNoun *noun = addNoun();
    noun->extension_setRotationZ(90.0f);
    EXPECT_EQ(noun->extensionRotation.rotationZ, 90.0f);
    EXPECT_TRUE(noun->extensionRotation.rotationZValid);
    EXPECT_FALSE(noun->extensionRotation.rotationXValid);
    EXPECT_FALSE(noun->extensionRotation.rotationYValid);
}

TEST(NounBBox, SizesAndHalfSizesFromTheCorners)
{
    const OVNLPExtensionBBox zero;
    const float *zeroValues = &zero.minX;
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(zeroValues[i], 0.0f) << i;

    // Min (0, 0, 0) and max (2, 4, 6): sizes 2, 4, 6, half sizes 1, 2, 3; then a box across the
    // origin, min (-1.5, -2, 0.25), max (0.5, 2, 1.25): sizes 2, 4, 1, halves 1, 2, 0.5.
    struct Case
    {
        VAZevir::Point min;
        VAZevir::Point max;
        float expected[12];
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {2.0f, 4.0f, 6.0f}, {0, 2, 0, 4, 0, 6, 2, 4, 6, 1, 2, 3}},
        {{-1.5f, -2.0f, 0.25f}, {0.5f, 2.0f, 1.25f},
            {-1.5f, 0.5f, -2, 2, 0.25f, 1.25f, 2, 4, 1, 1, 2, 0.5f}},
    };
    for (const Case &c : cases) {
        const OVNLPExtensionBBox box(VAZevir::BoundingBox(c.min, c.max));
        const float *values = &box.minX;
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(values[i], c.expected[i]) << i;
    }
    static_assert(sizeof(OVNLPExtensionBBox) == 12 * sizeof(float), "twelve plain floats");
}

TEST(NounMaterials, ARecordUnderSeveralAdjectivesIsDeletedOnce)
{
    OVNLPInstance instance(QString(), nullptr, nullptr, 0);
    LTTemplate wood {QString()};
    LTAdjective red;
    LTAdjective dark;
    {
        OVNLPNoun noun(&instance);
        auto *record = new OVNLPMaterial(&wood);
        auto *other = new OVNLPMaterial(&wood);
        noun.addMaterial(record, &red);
        noun.addMaterial(record, &dark);
        noun.addMaterial(other, nullptr);
        EXPECT_EQ(noun.materials().size(), 3);
        EXPECT_EQ(noun.materials().values(record).size(), 2);
        // The noun's destructor deletes record and other once each (the sanitizer build reports
        // a second deletion).
    }
}

TEST(NounMaterials, IdentifierAndDefaultAdjective)
{
    LTTemplate wood {QString()};
    wood.setUuid(QStringLiteral("{u}"));
    LTAdjective shiny;
    shiny.setName(QStringLiteral("Shiny"));
    LTAdjective old;
    old.setName(QStringLiteral("old"));
    LTAdjective red;
    red.setName(QStringLiteral("Red"));
    LTAdjective blue;
    blue.setName(QStringLiteral("blue"));

    OVNLPMaterial material(&wood);
    EXPECT_EQ(material.identifier(), QStringLiteral("{u}"));
    material.addAdjective(&shiny);
    material.addAdjective(&old);
    material.addDefaultAdjective(&blue);
    material.addDefaultAdjective(&red);
    EXPECT_EQ(material.defaultAdjectives(), (QList<LTAdjective *> {&red}));
    EXPECT_EQ(material.adjectives(), (QList<LTAdjective *> {&shiny, &old}));
    // uuid, then "old;shiny", then "red", with nothing between the parts.
    EXPECT_EQ(material.identifier(), QStringLiteral("{u}old;shinyred"));
    material.clearDefaultAdjectives();
    EXPECT_EQ(material.identifier(), QStringLiteral("{u}old;shiny"));
}
