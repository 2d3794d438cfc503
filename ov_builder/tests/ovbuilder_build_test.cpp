// The build: one scene object per component, children linked below their parent's transform,
// the placements on top (values worked out by hand), beside and inside a 0.2-thick wall built by
// its own script, the rotation, active states and bindings (a Static component switched off and
// on with its subtree), the wiring of material slots into the dispatcher, the summary in the
// graphs' aux data, and the removal of components with their subtrees.

#include "buildertestsupport.h"
#include "ovtestnodes.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "ltn_nodegraph.h"
#include "ltn_terminal.h"
#include "lton_geometricnode.h"
#include "lton_mesheditor.h"
#include "lton_nodegraph.h"

#include "ltu_boundingbox.h"
#include "ltu_params_container.h"

#include "FacetryMesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using BuilderTest::BuilderFixture;
using BuilderTest::boxBody;
using BuilderTest::WallBody;

float position(LTNodes::Node *transform, int axis)
{
    return transform->paramContainer()->getFloatParam(QStringLiteral("position"), axis);
}

float rotation(LTNodes::Node *transform, int axis)
{
    return transform->paramContainer()->getFloatParam(QStringLiteral("rotation"), axis);
}

// Whether some face of mesh has its centre strictly inside x0..x1, z0..z1 (in front of y 9.99).
bool coversRectangle(const Facetry::Mesh &mesh, float x0, float x1, float z0, float z1)
{
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh.face(f);
        Facetry::Vec3 centre(0, 0, 0);
        for (int k = 0; k < face.vertexCount(); ++k)
            centre += mesh.vertex(face.v(k));
        centre /= float(face.vertexCount());
        if (centre[0] > x0 + 1e-3f && centre[0] < x1 - 1e-3f && centre[2] > z0 + 1e-3f
            && centre[2] < z1 - 1e-3f && centre[1] < 9.99f)
            return true;
    }
    return false;
}

class BuilderBuild : public BuilderFixture
{
protected:
    OVComponent *box(const QString &name, const QString &wide, const QString &deep,
        const QString &high, const QString &placement = QStringLiteral("PlaceOnTop"),
        const QString &meshType = QStringLiteral("Static"), const QString &extra = QString())
    {
        OVComponent *c = component(name, boxBody(placement, meshType, wide, deep, high, extra));
        c->setName(name);
        return c;
    }
    OVComponent *wall()
    {
        OVComponent *c = component(QStringLiteral("Wall"), WallBody);
        c->setName(QStringLiteral("Wall"));
        return c;
    }
    static void setAttribute(OVComponent *c, const QString &name, const QString &value)
    {
        c->paramContainer()->setStringParam(name, value);
    }

    void build(OVComponent *base)
    {
        builder->setBaseComponent(base, &core.scene.root);
        builder->buildGraph();
        core.scene.root.renew();
        core.scene.root.updateTransPaths();
    }

    // The world box of the component's own shape (its "size" transform) or, for the wall, its
    // local transform (nothing else feeds it while the children hang from the master).
    static VAZevir::BoundingBox boxOf(OVComponent *c)
    {
        LTNodes::Node *node = BuilderTest::ownNodeNamed(c->graph(), QStringLiteral("size"));
        if (!node)
            node = c->localTransform();
        LTTracer::BaseGeometricNode *geometric = LTOVNodes::geometricNodeOf(node);
        EXPECT_NE(geometric, nullptr);
        return geometric ? geometric->worldBox() : VAZevir::BoundingBox();
    }

    // The number of scene objects directly in the root graph.
    int rootObjects() const
    {
        int count = 0;
        for (LTNodes::Node *node : core.scene.root.nodeList()) {
            if (LTNodes::NodeGraph *graph = node->toNodeGraph())
                count += LTNGObject::objectOf(graph) ? 1 : 0;
        }
        return count;
    }

    static bool feeds(LTNodes::Node *from, LTNodes::Node *to)
    {
        LTNodes::Terminal *out = from->getTerminal(QStringLiteral("out"));
        for (int i = 0; out && i < out->numConnections(); ++i) {
            if (out->connectedToHost(i) == to)
                return true;
        }
        return false;
    }

    // A material template of the store whose file holds a cube with a material node.
    LTTemplate *materialTemplate(const QString &name)
    {
        LTTemplate *templ = core.store.addMaterialTemplate(name);
        m_files.write(templ, [](LTNodes::NodeGraph *graph, LTNodes::Node *cube) {
            EXPECT_NE(graph->addNode(QStringLiteral("material.material"), -1), nullptr);
            return cube;
        });
        return templ;
    }

    QString allMessages() const { return builder->messages().join(QLatin1Char('\n')); }

private:
    NlpTest::TemplateFiles m_files;
};

TEST_F(BuilderBuild, EveryComponentBecomesAnObjectHungBelowItsParent)
{
    OVComponent *base = box(QStringLiteral("Base"), "4", "4", "0.2");
    OVComponent *child = box(QStringLiteral("Child"), "1", "1", "1");
    OVComponent *grandchild = box(QStringLiteral("Grandchild"), "0.5", "0.5", "0.5");
    base->setUuid(QStringLiteral("{00000000-0000-4000-8000-000000000001}"));
    base->addChild(child);
    child->addChild(grandchild);

    EXPECT_EQ(builder->baseObject(), nullptr);
    build(base);
    ASSERT_NE(base->graph(), nullptr);
    ASSERT_NE(child->graph(), nullptr);
    ASSERT_NE(grandchild->graph(), nullptr);
    EXPECT_TRUE(builder->messages().isEmpty()) << qPrintable(allMessages());

    // A graph inside its parent's, each wrapped in an object of its own named after it.
    EXPECT_EQ(base->graph()->LTOVNodes::OVNode::parentGraph(), &core.scene.root);
    EXPECT_EQ(child->graph()->LTOVNodes::OVNode::parentGraph(), base->graph());
    EXPECT_EQ(grandchild->graph()->LTOVNodes::OVNode::parentGraph(), child->graph());
    for (OVComponent *c : {base, child, grandchild}) {
        LTNGObject *object = LTNGObject::objectOf(c->graph());
        ASSERT_NE(object, nullptr) << qPrintable(c->name());
        EXPECT_EQ(static_cast<LTNodes::Node *>(c->graph())->name(), c->name());
        EXPECT_EQ(object->masterTransform(), c->masterTransform());
        EXPECT_EQ(object->localTransform(), c->localTransform());
    }
    EXPECT_EQ(builder->baseObject(), LTNGObject::objectOf(base->graph()));

    // The base's children hang from its local transform, deeper ones from their parent's master.
    EXPECT_TRUE(feeds(child->masterTransform(), base->localTransform()));
    EXPECT_TRUE(feeds(grandchild->masterTransform(), child->masterTransform()));

    // The summary of every active component.
    const QMap<QString, QVariant> &aux = base->graph()->graphAuxData();
    EXPECT_EQ(aux.value(QStringLiteral("builderUuid")).toString(), base->uuid());
    EXPECT_TRUE(aux.value(QStringLiteral("builderAttributes")).toString().contains("wide=4"));
    EXPECT_TRUE(child->graph()->graphAuxData().contains(QStringLiteral("builderAttributes")));

    // A rebuild makes nothing twice and links the children again.
    LTOVNodes::OVNodeGraph *childGraph = child->graph();
    build(base);
    EXPECT_EQ(rootObjects(), 1);
    EXPECT_EQ(child->graph(), childGraph);
    int subGraphs = 0;
    for (LTNodes::Node *node : base->graph()->nodeList())
        subGraphs += node->toNodeGraph() ? 1 : 0;
    EXPECT_EQ(subGraphs, 1);
    EXPECT_TRUE(feeds(child->masterTransform(), base->localTransform()));
    EXPECT_TRUE(feeds(grandchild->masterTransform(), child->masterTransform()));
}

TEST_F(BuilderBuild, OnTopAlignsByTheModesAndMeasuresAStaticChild)
{
    // Parent 4 x 4 x 0.2 and child 1 x 1 x 0.5, both centred over the origin: the centring
    // offsets are 0 in x and y; the child stands on z 0, so offZ = 0 and "On" gives the parent's
    // top, 0.2.
    struct Case
    {
        int x, y, z;
        const char *zOffset;
        const char *shiftZ;
        float expected[3];
    };
    const Case cases[] = {
        {0, 1, 0, "", "0", {-1.5f, 0.0f, 0.2f}}, // 4 / -2 + 1 / 2 = -1.5
        {2, 1, 0, "", "0", {1.5f, 0.0f, 0.2f}}, // 4 / 2 + 1 / -2 = 1.5
        {1, 0, 0, "", "0", {0.0f, 1.5f, 0.2f}}, // back edge at greater y: 4 / 2 + 1 / -2
        {1, 2, 0, "", "0", {0.0f, -1.5f, 0.2f}},
        {1, 1, 1, "0.1 meter", "0", {0.0f, 0.0f, -0.6f}}, // below: -0.5 - 0.1
        {3, 3, 3, "", "0", {0.0f, 0.0f, 0.0f}}, // unknown modes keep the reset
        {1, 1, 0, "0.3 meter", "0", {0.0f, 0.0f, 0.5f}}, // 0.2 + 0.3
        // The child's box starts at z 0.5: offZ = -0.5, so "On" gives 0.2 + 0 - 0.5 = -0.3 and
        // its box rests on the parent's top again; "Below" ignores it.
        {1, 1, 0, "", "0.5", {0.0f, 0.0f, -0.3f}},
        {1, 1, 1, "", "0.5", {0.0f, 0.0f, -0.5f}},
    };
    OVComponent *parent = box(QStringLiteral("Parent"), "4 meter", "4 meter", "0.2 meter");
    OVComponent *child = box(QStringLiteral("Child"), "1 meter", "1 meter", "0.5 meter");
    parent->addChild(child);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << c.y << c.z << " " << c.zOffset);
        // The previous case's position must not survive: the reset comes first.
        child->setRelXPosMode(c.x);
        child->setRelYPosMode(c.y);
        child->setRelZPosMode(c.z);
        child->setRelZPosOffset(QLatin1String(c.zOffset));
        setAttribute(child, QStringLiteral("shiftZ"), QLatin1String(c.shiftZ));
        build(parent);
        ASSERT_NE(child->masterTransform(), nullptr);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(position(child->masterTransform(), axis), c.expected[axis], 1e-5f) << axis;
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(position(child->localTransform(), axis), 0.0f) << axis;
    }
    // The last case hangs the child 0.5 below z 0; its box, shifted up 0.5, starts at 0.
    EXPECT_NEAR(boxOf(child).min.z(), 0.0f, 1e-5f);
    // A Static child's sizes are its measured extents, written as length texts.
    EXPECT_EQ(child->getAttributeValueString(QStringLiteral("wide")), QStringLiteral("1.000 meter"));
    EXPECT_EQ(child->getAttributeValueString(QStringLiteral("high")), QStringLiteral("0.500 meter"));
    EXPECT_EQ(parent->getAttributeValueString(QStringLiteral("wide")), QStringLiteral("4 meter"));
}

TEST_F(BuilderBuild, MiddleMiddleOnCentresTheChildOverTheParentAndRestsItOnTop)
{
    OVComponent *parent = box(QStringLiteral("Parent"), "4", "3", "0.25");
    OVComponent *child = box(QStringLiteral("Child"), "1", "0.5", "0.75");
    setAttribute(parent, QStringLiteral("shiftX"), QStringLiteral("-0.75"));
    setAttribute(parent, QStringLiteral("shiftY"), QStringLiteral("0.5"));
    setAttribute(child, QStringLiteral("shiftX"), QStringLiteral("0.25"));
    setAttribute(child, QStringLiteral("shiftY"), QStringLiteral("-0.25"));
    parent->addChild(child);
    build(parent);
    build(parent);
    const VAZevir::BoundingBox parentBox = boxOf(parent);
    const VAZevir::BoundingBox childBox = boxOf(child);
    EXPECT_NEAR(childBox.centroid().x(), parentBox.centroid().x(), 1e-5f);
    EXPECT_NEAR(childBox.centroid().y(), parentBox.centroid().y(), 1e-5f);
    EXPECT_NEAR(childBox.min.z(), parentBox.max.z(), 1e-5f);
    EXPECT_NEAR(parentBox.centroid().x(), -0.75f, 1e-5f);
}

TEST_F(BuilderBuild, SidePlacementRestsTheChildOnTheAreaAndRecordsIt)
{
    OVComponent *base = wall();
    OVComponent *sign
        = box(QStringLiteral("Sign"), "1", "0.5", "0.5", QStringLiteral("PlaceOnTheSides"));
    OVComponent *lost
        = box(QStringLiteral("Lost"), "1", "0.5", "0.5", QStringLiteral("PlaceOnTheSides"));
    base->addChild(sign);
    base->addChild(lost);
    sign->setPlacementFaceName(QStringLiteral("front"));
    sign->setRelXPosOffset(QStringLiteral("-3 meter"));
    sign->setRelYPosOffset(QStringLiteral("0.5 meter"));
    lost->setPlacementFaceName(QStringLiteral("roof"));
    build(base);
    ASSERT_NE(base->mesh(), nullptr);
    EXPECT_EQ(base->mesh()->areas().value(QStringLiteral("front")), (QList<int> {1, 2}));

    // The front's centre (0, 0, 2), 0.5 up (+z) and 3 to the right (+x) backwards: the sign
    // lies in front of the wall (its back in the plane y = 0) centred at (-3, 2.5).
    const VAZevir::BoundingBox signBox = boxOf(sign);
    EXPECT_NEAR(signBox.centroid().x(), -3.0f, 1e-4f);
    EXPECT_NEAR(signBox.centroid().z(), 2.5f, 1e-4f);
    EXPECT_NEAR(signBox.max.y(), 0.0f, 1e-4f);
    float orientation[3] = {0, 0, 0};
    sign->graph()->paramContainer()->getFloatGroupParam(QStringLiteral("orientation"), orientation);
    EXPECT_NEAR(orientation[0], 0.0f, 1e-5f);
    EXPECT_NEAR(orientation[1], -1.0f, 1e-5f);
    EXPECT_NEAR(orientation[2], 0.0f, 1e-5f);
    const QMap<QString, QVariant> &aux = sign->graph()->graphAuxData();
    EXPECT_EQ(aux.value(QStringLiteral("Noun...Noun")).toString(),
        QStringLiteral("{a8e3a887-6754-4525-8153-15d2140fc4d6}"));
    EXPECT_FLOAT_EQ(aux.value(QStringLiteral("embeddedXPos")).toFloat(), -3.0f);
    EXPECT_FLOAT_EQ(aux.value(QStringLiteral("embeddedZPos")).toFloat(), 0.5f);
    EXPECT_EQ(aux.value(QStringLiteral("embeddedAreaName")).toString(), QStringLiteral("front"));

    // An area the wall does not have: the child stays put and records nothing.
    EXPECT_FALSE(lost->graph()->graphAuxData().contains(QStringLiteral("embeddedAreaName")));
    // Never placed: it hangs at the wall's origin, its shape lifted by half its height.
    EXPECT_NEAR(boxOf(lost).centroid().z(), 0.25f, 1e-4f);
}

TEST_F(BuilderBuild, InsideChildrenCutOneHoleEachInTheLastNamedAreaAndADoorIsLowered)
{
    OVComponent *base = wall();
    OVComponent *window = box(QStringLiteral("Window"), "1", "0.5", "0.5",
        QStringLiteral("PlaceInside"), QStringLiteral("Static"),
        QStringLiteral("pc.addStringParam( \"templateName\", \"templateName\", \"Window\" );"));
    OVComponent *door = box(QStringLiteral("Door"), "1", "0.5", "2",
        QStringLiteral("PlaceInside"), QStringLiteral("Static"),
        QStringLiteral("pc.addStringParam( \"templateName\", \"templateName\", \"Red door\" );"));
    base->addChild(window);
    base->addChild(door);
    // The first child names an area the wall lacks: the last one's area serves both.
    window->setPlacementFaceName(QStringLiteral("back"));
    window->setRelXPosOffset(QStringLiteral("-3 meter"));
    door->setPlacementFaceName(QStringLiteral("front"));
    door->setRelXPosOffset(QStringLiteral("3 meter"));
    door->setRelYPosOffset(QStringLiteral("0.1 meter"));
    build(base);
    ASSERT_NE(base->mesh(), nullptr);
    const Facetry::Mesh &carved = base->mesh()->mesh().reference();
    EXPECT_GT(carved.faceCount(), 7);

    // The window: 1 x 0.5 at the front's centre moved 3 left, z 1.75..2.25, in the middle of the
    // wall's depth.
    EXPECT_FALSE(coversRectangle(carved, -3.5f, -2.5f, 1.75f, 2.25f));
    const VAZevir::BoundingBox windowBox = boxOf(window);
    EXPECT_NEAR(windowBox.centroid().x(), -3.0f, 1e-4f);
    EXPECT_NEAR(windowBox.centroid().y(), 0.1f, 1e-4f);
    EXPECT_NEAR(windowBox.centroid().z(), 2.0f, 1e-4f);

    // The door is lowered by (2 - 4) / 2 = -1 and raised by its 0.1: centre z 1.1, z 0.1..2.1.
    EXPECT_FALSE(coversRectangle(carved, 2.5f, 3.5f, 0.1f, 2.1f));
    const VAZevir::BoundingBox doorBox = boxOf(door);
    EXPECT_NEAR(doorBox.centroid().x(), 3.0f, 1e-4f);
    EXPECT_NEAR(doorBox.centroid().z(), 1.1f, 1e-4f);
    EXPECT_FLOAT_EQ(door->graph()->graphAuxData().value(QStringLiteral("embeddedZPos")).toFloat(),
        0.1f);
    EXPECT_EQ(window->graph()->graphAuxData().value(QStringLiteral("embeddedAreaName")).toString(),
        QStringLiteral("back"));
    EXPECT_TRUE(builder->messages().isEmpty()) << qPrintable(allMessages());
}

TEST_F(BuilderBuild, PlaceBelowKeepsThePositionAndEveryModeWritesTheRotation)
{
    OVComponent *base = box(QStringLiteral("Base"), "4", "4", "0.2");
    OVComponent *child
        = box(QStringLiteral("Child"), "1", "1", "1", QStringLiteral("PlaceBelow"));
    base->addChild(child);
    child->setRotationX(10.0f);
    child->setRotationY(20.0f);
    child->setRotationZ(30.0f);
    build(base);
    for (int axis = 0; axis < 3; ++axis)
        child->masterTransform()->setFloatParam(QStringLiteral("position"), float(axis + 1), axis);
    build(base);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(position(child->masterTransform(), axis), float(axis + 1));
        EXPECT_EQ(rotation(child->localTransform(), axis), float(10 * (axis + 1)));
    }
}

TEST_F(BuilderBuild, AStaticComponentSwitchedOffLosesItsSubtreeGraphsAndGetsNewOnes)
{
    OVComponent *base = box(QStringLiteral("Base"), "4", "4", "0.2");
    OVComponent *child = box(QStringLiteral("Child"), "1", "1", "1");
    OVComponent *grandchild = box(QStringLiteral("Grandchild"), "0.5", "0.5", "0.5");
    base->addChild(child);
    child->addChild(grandchild);
    child->setActiveVariableBinding(QStringLiteral("shown"));
    builder->addVariable(QStringLiteral("shown"), QStringLiteral("1"));
    build(base);
    ASSERT_NE(grandchild->graph(), nullptr);

    // Off: the child's object goes with the grandchild's graph inside it; no link of either
    // subtree survives.
    builder->addVariable(QStringLiteral("shown"), QStringLiteral("0"));
    build(base);
    for (OVComponent *c : {child, grandchild}) {
        EXPECT_EQ(c->graph(), nullptr) << qPrintable(c->name());
        EXPECT_EQ(c->masterTransform(), nullptr) << qPrintable(c->name());
        EXPECT_EQ(c->localTransform(), nullptr) << qPrintable(c->name());
        EXPECT_EQ(c->materialDispatcher(), nullptr) << qPrintable(c->name());
    }
    for (LTNodes::Node *node : base->graph()->nodeList())
        EXPECT_EQ(node->toNodeGraph(), nullptr);

    // A binding to nothing is off as well; back on, both get new graphs and objects.
    child->setActiveVariableBinding(QStringLiteral("missing"));
    build(base);
    EXPECT_EQ(child->graph(), nullptr);
    child->setActiveVariableBinding(QStringLiteral("shown"));
    builder->addVariable(QStringLiteral("shown"), QStringLiteral("2 meter"));
    build(base);
    ASSERT_NE(child->graph(), nullptr);
    ASSERT_NE(grandchild->graph(), nullptr);
    EXPECT_NE(LTNGObject::objectOf(grandchild->graph()), nullptr);
    EXPECT_TRUE(feeds(child->masterTransform(), base->localTransform()));
    EXPECT_TRUE(feeds(grandchild->masterTransform(), child->masterTransform()));
}

TEST_F(BuilderBuild, ADynamicComponentOffKeepsItsGraphWithAnEmptyMeshAndItsChildren)
{
    OVComponent *base = box(QStringLiteral("Base"), "4", "4", "0.2");
    OVComponent *w = wall();
    OVComponent *sign = box(QStringLiteral("Sign"), "1", "1", "1");
    base->addChild(w);
    w->addChild(sign);
    // Inactive before the first build: the graph comes, no build runs.
    w->setActiveVariableBinding(QStringLiteral("walls"));
    builder->addVariable(QStringLiteral("walls"), QStringLiteral("no number"));
    build(base);
    ASSERT_NE(w->graph(), nullptr);
    ASSERT_NE(w->mesh(), nullptr);
    EXPECT_EQ(w->mesh()->mesh()->faceCount(), 0);
    EXPECT_NE(sign->graph(), nullptr);
    EXPECT_TRUE(feeds(sign->masterTransform(), w->masterTransform()));

    builder->addVariable(QStringLiteral("walls"), QStringLiteral("1"));
    build(base);
    EXPECT_EQ(w->mesh()->mesh()->faceCount(), 7);
    builder->addVariable(QStringLiteral("walls"), QStringLiteral("0"));
    build(base);
    EXPECT_EQ(w->mesh()->mesh()->faceCount(), 0);
    EXPECT_NE(LTNGObject::objectOf(w->graph()), nullptr);
    EXPECT_TRUE(feeds(sign->masterTransform(), w->masterTransform()));

    // A stored flag cleared with a binding that holds: built, but hung from nothing.
    builder->addVariable(QStringLiteral("walls"), QStringLiteral("1"));
    w->setActive(false);
    build(base);
    EXPECT_EQ(w->mesh()->mesh()->faceCount(), 7);
    EXPECT_FALSE(feeds(w->masterTransform(), base->localTransform()));
}

TEST_F(BuilderBuild, SlotMaterialsFeedTheDispatcherByPathIndexAndConnectedInputsStay)
{
    LTTemplate *plaster = materialTemplate(QStringLiteral("Plaster"));
    LTTemplate *stone = materialTemplate(QStringLiteral("Stone"));
    OVComponent *base = box(QStringLiteral("Base"), "4", "4", "0.2");
    base->setActiveVariableBinding(QStringLiteral("shown"));
    builder->addVariable(QStringLiteral("shown"), QStringLiteral("1"));
    for (const char *group : {"first", "second", "third"})
        builder->addMaterial(base, QLatin1String(group), QStringLiteral("main"),
            QStringLiteral("all"), QStringLiteral("Default"));
    ASSERT_EQ(builder->materials().size(), 3);
    OVBuilderMaterial *first = builder->materials().at(0);
    OVBuilderMaterial *third = builder->materials().at(2);
    // The second slot has no material, so no graph: "mat2" stays free and the third path, whose
    // terminal "mat3" the dispatcher does not have yet, is skipped with it.
    first->setMaterialUuid(plaster->uuid());
    third->setMaterialUuid(plaster->uuid());
    build(base);
    LTNodes::Node *dispatcher = base->materialDispatcher();
    ASSERT_NE(dispatcher, nullptr);
    ASSERT_NE(first->graph(), nullptr);
    ASSERT_NE(third->graph(), nullptr);
    LTNodes::Node *firstMaterial
        = first->graph()->findFirstNode(OVBuilder::materialNodeType(), true);
    LTNodes::Node *thirdMaterial
        = third->graph()->findFirstNode(OVBuilder::materialNodeType(), true);
    ASSERT_NE(firstMaterial, nullptr);
    EXPECT_TRUE(feeds(firstMaterial, dispatcher));
    EXPECT_FALSE(feeds(thirdMaterial, dispatcher));
    ASSERT_NE(dispatcher->getTerminal(QStringLiteral("mat2")), nullptr);
    EXPECT_EQ(dispatcher->getTerminal(QStringLiteral("mat2"))->numConnections(), 0);

    // Another material for the first slot: its input is taken, the old link stays.
    first->setMaterialUuid(stone->uuid());
    first->setGraph(nullptr);
    build(base);
    EXPECT_TRUE(feeds(firstMaterial, dispatcher));

    // The base switched off takes the slots' sub-graphs with it; on again, they are made anew.
    builder->addVariable(QStringLiteral("shown"), QStringLiteral("0"));
    build(base);
    EXPECT_EQ(base->graph(), nullptr);
    for (OVBuilderMaterial *slot : builder->materials())
        EXPECT_EQ(slot->graph(), nullptr) << qPrintable(slot->path());
    builder->addVariable(QStringLiteral("shown"), QStringLiteral("1"));
    build(base);
    ASSERT_NE(first->graph(), nullptr);
    EXPECT_TRUE(feeds(first->graph()->findFirstNode(OVBuilder::materialNodeType(), true),
        base->materialDispatcher()));
}

TEST_F(BuilderBuild, ThreePathsFeedThreeInputsAndTheTextureOnlyTheFirstMaterialWiredNow)
{
    LTTemplate *plaster = materialTemplate(QStringLiteral("Plaster"));
    OVComponent *base = box(QStringLiteral("Base"), "4", "4", "0.2");
    for (const char *group : {"first", "second", "third"})
        builder->addMaterial(base, QLatin1String(group), QStringLiteral("main"),
            QStringLiteral("all"), QStringLiteral("Default"));
    // No slot has a material yet: nothing is wired, so the texture registered now meets the
    // first material when it is wired.
    build(base);
    auto *texture = new OVNodesTest::TestNode(QStringLiteral("texture"));
    texture->output(QStringLiteral("rgb"), LTOVNodes::TerminalColor);
    base->graph()->addNode(texture, -1);
    base->registerNode(OVComponent::Texture, texture);
    for (OVBuilderMaterial *slot : builder->materials())
        slot->setMaterialUuid(plaster->uuid());
    build(base);

    LTNodes::Node *dispatcher = base->materialDispatcher();
    QList<LTNodes::Node *> materials;
    for (OVBuilderMaterial *slot : builder->materials()) {
        ASSERT_NE(slot->graph(), nullptr);
        materials.append(slot->graph()->findFirstNode(OVBuilder::materialNodeType(), true));
        ASSERT_NE(materials.last(), nullptr);
    }
    for (int i = 0; i < 3; ++i) {
        LTNodes::Terminal *input = dispatcher->getTerminal(QStringLiteral("mat%1").arg(i + 1));
        ASSERT_NE(input, nullptr) << i;
        ASSERT_EQ(input->numConnections(), 1) << i;
        EXPECT_EQ(input->connectedToHost(0), materials.at(i)) << i;
    }
    LTNodes::Terminal *rgb = texture->getTerminal(QStringLiteral("rgb"));
    ASSERT_EQ(rgb->numConnections(), 1);
    EXPECT_EQ(rgb->connectedToHost(0), materials.first());
    EXPECT_EQ(rgb->connectedTo(0)->name(), QStringLiteral("color"));

    // A rebuild keeps every link as it is and adds none.
    build(base);
    EXPECT_EQ(rgb->numConnections(), 1);
    EXPECT_EQ(dispatcher->getTerminal(QStringLiteral("mat1"))->numConnections(), 1);

    // Forgetting the slots' sub-graphs leaves them in the scene.
    LTOVNodes::OVNodeGraph *first = builder->materials().first()->graph();
    builder->clearMaterialRefs();
    for (OVBuilderMaterial *slot : builder->materials())
        EXPECT_EQ(slot->graph(), nullptr);
    EXPECT_EQ(first->LTOVNodes::OVNode::parentGraph(), base->graph());
}

TEST_F(BuilderBuild, AScriptCannotTakeAGraphOfTheSceneOrOfAnotherComponent)
{
    // Each script hands the builder the graph it was given instead of a new one.
    const QString thief = QStringLiteral(R"(
void onInitGraph( Builder &builder, ParameterContainer &pc, NodeGraph &parent )
{
    builder.setGraph( parent );
}
)");
    OVComponent *base = box(QStringLiteral("Base"), "4", "4", "0.2");
    OVComponent *child = component(QStringLiteral("Thief"), thief);
    child->setName(QStringLiteral("Thief"));
    child->setMeshType(OVComponent::Static);
    base->addChild(child);
    build(base);
    LTNGObject *baseObject = builder->baseObject();
    ASSERT_NE(baseObject, nullptr);
    EXPECT_EQ(child->graph(), nullptr);
    EXPECT_EQ(baseObject->masterTransform(), base->masterTransform());
    EXPECT_TRUE(builder->messages().contains(QStringLiteral(
        "Thief: setGraph refused: the graph belongs to the scene or to another component")))
        << qPrintable(allMessages());
    // Switched off, it has nothing to take along.
    child->setActive(false);
    build(base);
    EXPECT_EQ(builder->baseObject(), baseObject);

    // As the base, it would take the scene's root.
    OVComponent *root = component(QStringLiteral("Thief"), thief);
    build(root);
    EXPECT_EQ(root->graph(), nullptr);
    EXPECT_EQ(LTNGObject::objectOf(&core.scene.root), nullptr);
    builder->deleteComponent(root);
    EXPECT_EQ(rootObjects(), 1);
}

TEST_F(BuilderBuild, ReleasingAGraphClearsEveryLinkIntoItWhereverItsOwnersNowHang)
{
    LTTemplate *plaster = materialTemplate(QStringLiteral("Plaster"));
    OVComponent *base = box(QStringLiteral("Base"), "4", "4", "0.2");
    OVComponent *first = box(QStringLiteral("First"), "1", "1", "1");
    OVComponent *second = box(QStringLiteral("Second"), "1", "1", "1");
    OVComponent *moved = box(QStringLiteral("Moved"), "0.5", "0.5", "0.5");
    base->addChild(first);
    base->addChild(second);
    first->addChild(moved);
    builder->addMaterial(base, QStringLiteral("floor"), QStringLiteral("main"),
        QStringLiteral("all"), QStringLiteral("Default"));
    builder->materials().first()->setMaterialUuid(plaster->uuid());
    build(base);
    ASSERT_NE(builder->materials().first()->graph(), nullptr);

    // Moved to another parent, its graph still lies in its first parent's: deleting that parent
    // takes the graph, and the moved component must not keep it.
    first->removeChild(moved);
    second->addChild(moved);
    builder->deleteComponent(first);
    EXPECT_EQ(moved->graph(), nullptr);
    EXPECT_EQ(moved->masterTransform(), nullptr);
    build(base);
    ASSERT_NE(moved->graph(), nullptr);
    EXPECT_EQ(moved->graph()->LTOVNodes::OVNode::parentGraph(), second->graph());

    // The base's graph released through the builder: the slot forgets its sub-graph, and the
    // next build makes both again.
    builder->deallocGraph(base);
    EXPECT_EQ(base->graph(), nullptr);
    EXPECT_EQ(second->graph(), nullptr);
    EXPECT_EQ(builder->materials().first()->graph(), nullptr);
    EXPECT_EQ(rootObjects(), 0);
    build(base);
    ASSERT_NE(builder->materials().first()->graph(), nullptr);
    EXPECT_EQ(rootObjects(), 1);
}

// A node or graph the script removes is let go of by the component or slot that had it: the
// build goes on without it, with the warning it gives when the script registered none.
TEST_F(BuilderBuild, WhatAScriptRemovesIsNoLongerUsedByTheBuild)
{
    // Removes, in onInitGraph, its own new graph, or, in onBuild, the node or graph of its graph
    // named by "remove".
    const QString body = QStringLiteral(R"(
void onAttributes( Builder &builder, ParameterContainer &pc )
{
    pc.addStringParam( "remove", "remove", "" );
    builder.setMeshType( Dynamic );
}
void onInitGraph( Builder &builder, ParameterContainer &pc, NodeGraph &parent )
{
    NodeGraph@ graph = parent.addSubGraph();
    builder.setGraph( graph );
    Node@ editor = graph.addNode( "geometry.modifier.mesheditor" );
    Node@ dispatcher = graph.addNode( "matdispatcher" );
    Node@ local = graph.addNode( "geometry.afftrans" );
    Node@ master = graph.addNode( "geometry.afftrans" );
    editor.setName( "editor" );
    dispatcher.setName( "dispatcher" );
    local.setName( "local" );
    editor.connect( "out", dispatcher, "geom" );
    dispatcher.connect( "out", local, "in" );
    local.connect( "out", master, "in" );
    builder.registerNode( ComponentNode::Mesh, editor );
    builder.registerNode( MaterialDispatcher, dispatcher );
    builder.registerNode( LocalTransform, local );
    builder.registerNode( MasterTransform, master );
    if ( builder.attributeValueAsString( "remove", pc ) == "graph" )
        parent.removeNodeGraph( graph );
}
void onBuild( Builder &builder, ParameterContainer &pc, NodeGraph &build )
{
    Node@ gone = build.findNodeByName( builder.attributeValueAsString( "remove", pc ) );
    if ( gone !is null )
        build.removeNode( gone );
}
)");
    struct Case
    {
        const char *remove;
        const char *warning;
    };
    const Case cases[] = {
        {"local", "local transform"},
        {"editor", "mesh node"},
        {"dispatcher", "material dispatcher"},
        {"texture", nullptr},
        {"slot", nullptr},
        {"graph", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.remove);
        const QString remove = QLatin1String(c.remove);
        builder->clear();
        builder->clearMessages();
        OVComponent *base = component(QStringLiteral("Part"), body);
        base->setName(QStringLiteral("Part"));
        builder->addMaterial(base, QStringLiteral("floor"), QStringLiteral("main"),
            QStringLiteral("all"), QStringLiteral("Default"));
        OVBuilderMaterial *slot = builder->materials().first();
        if (remove == QLatin1String("graph")) {
            setAttribute(base, QStringLiteral("remove"), remove);
            build(base);
            EXPECT_EQ(base->graph(), nullptr);
            EXPECT_EQ(base->masterTransform(), nullptr);
            continue;
        }
        // A first build without a material leaves "mat1" free, so that the second wires the
        // material and the texture.
        build(base);
        ASSERT_NE(base->graph(), nullptr);
        auto *texture = new OVNodesTest::TestNode(QStringLiteral("texture"));
        texture->output(QStringLiteral("rgb"), LTOVNodes::TerminalColor);
        base->graph()->addNode(texture, -1);
        base->registerNode(OVComponent::Texture, texture);
        slot->setMaterialUuid(materialTemplate(QStringLiteral("Plaster%1").arg(remove))->uuid());
        // The slot's sub-graph is made before the script's build, under its path.
        const QString slotName = slot->path()
            + (slot->materialWDSGKeywords() == QLatin1String("main") ? QStringLiteral(";main")
                                                                     : QString());
        setAttribute(
            base, QStringLiteral("remove"), remove == QLatin1String("slot") ? slotName : remove);
        build(base);
        ASSERT_NE(base->graph(), nullptr);
        EXPECT_EQ(BuilderTest::ownNodeNamed(base->graph(), remove), nullptr);
        EXPECT_EQ(base->localTransform() != nullptr, remove != QLatin1String("local"));
        EXPECT_EQ(base->mesh() != nullptr, remove != QLatin1String("editor"));
        EXPECT_EQ(base->materialDispatcher() != nullptr, remove != QLatin1String("dispatcher"));
        EXPECT_EQ(base->texture() != nullptr, remove != QLatin1String("texture"));
        EXPECT_EQ(slot->graph() != nullptr, remove != QLatin1String("slot"));
        const QString messages = allMessages();
        if (c.warning)
            EXPECT_TRUE(messages.contains(
                QStringLiteral("Part: the build skips what needs its %1, which its script did "
                               "not register")
                    .arg(QLatin1String(c.warning))))
                << qPrintable(messages);
        else
            EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages);
    }
}

TEST_F(BuilderBuild, CodeThatRanOutOfTimeIsNotRunAgain)
{
    const QString body = QStringLiteral(R"(
void onAttributes( Builder &builder, ParameterContainer &pc )
{
    while ( true ) { }
}
)");
    builder->setScriptTimeLimit(50);
    component(QStringLiteral("Spin"), body)->setName(QStringLiteral("First"));
    OVComponent *second = component(QStringLiteral("Spin"), body);
    second->setName(QStringLiteral("Second"));
    builder->onAttributes(second);
    const QStringList messages = builder->messages();
    ASSERT_EQ(messages.size(), 2) << qPrintable(allMessages());
    EXPECT_TRUE(messages.first().contains(QStringLiteral("Script aborted")));
    // The second was made before its name: the line names its class.
    EXPECT_EQ(messages.at(1), QStringLiteral("Spin: Script not run: its code ran out of time before."));
}

TEST_F(BuilderBuild, MissingNodesSkipTheirStepsWithOneWarningEach)
{
    // A script that makes a graph but registers nothing, under a base without local transform.
    const QString bare = QStringLiteral(R"(
void onAttributes( Builder &builder, ParameterContainer &pc ) { builder.setMeshType( Dynamic ); }
void onInitGraph( Builder &builder, ParameterContainer &pc, NodeGraph &parent )
{
    builder.setGraph( parent.addSubGraph() );
}
)");
    OVComponent *base = component(QStringLiteral("Bare"), bare);
    base->setName(QStringLiteral("Bare"));
    OVComponent *child = component(QStringLiteral("Bare"), bare);
    child->setName(QStringLiteral("Loose"));
    child->addMaterialPath(QStringLiteral("wall.outer.0"));
    base->addChild(child);
    build(base);
    build(base);
    ASSERT_NE(child->graph(), nullptr);
    const QString messages = allMessages();
    EXPECT_EQ(messages.count(QStringLiteral("Bare: the build skips what needs its local transform")),
        2)
        << qPrintable(messages); // once per build
    EXPECT_EQ(messages.count(QStringLiteral("Loose: the build skips what needs its mesh node")), 2)
        << qPrintable(messages);
    EXPECT_TRUE(messages.contains(QStringLiteral("Loose: the build skips what needs its master")))
        << qPrintable(messages);
    EXPECT_TRUE(messages.contains(QStringLiteral("Loose: the build skips what needs its material")))
        << qPrintable(messages);
}

TEST_F(BuilderBuild, DeletingAComponentDeletesItsSubtreeWithTheirObjects)
{
    OVComponent *base = box(QStringLiteral("Base"), "4", "4", "0.2");
    OVComponent *child = box(QStringLiteral("Child"), "1", "1", "1");
    OVComponent *grandchild = box(QStringLiteral("Grandchild"), "0.5", "0.5", "0.5");
    OVComponent *sibling = box(QStringLiteral("Sibling"), "1", "1", "1");
    base->addChild(child);
    child->addChild(grandchild);
    base->addChild(sibling);
    build(base);
    const int siblingId = sibling->id();

    builder->deleteComponent(child);
    EXPECT_EQ(builder->components().size(), 2);
    EXPECT_EQ(base->children(), QList<OVComponent *> {sibling});
    int subGraphs = 0;
    for (LTNodes::Node *node : base->graph()->nodeList())
        subGraphs += node->toNodeGraph() ? 1 : 0;
    EXPECT_EQ(subGraphs, 1);
    build(base);
    EXPECT_EQ(builder->getComponentOfId(siblingId), sibling);
    EXPECT_EQ(builder->getComponentOfId(1000), nullptr);

    builder->deleteComponent(base);
    EXPECT_TRUE(builder->components().isEmpty());
    EXPECT_EQ(builder->baseComponent(), nullptr);
    EXPECT_EQ(rootObjects(), 0);
    builder->buildGraph();
}

TEST_F(BuilderBuild, WithoutABaseComponentOrGraphNothingIsBuilt)
{
    OVComponent *base = box(QStringLiteral("Base"), "4", "4", "0.2");
    builder->buildGraph();
    builder->setBaseComponent(base, nullptr);
    builder->buildGraph();
    EXPECT_EQ(base->graph(), nullptr);
    EXPECT_EQ(builder->baseObject(), nullptr);
    // A component outside the tree only loses the links of its last node.
    OVComponent *outside = box(QStringLiteral("Outside"), "1", "1", "1");
    build(outside);
    LTNodes::Node *probe = core.scene.root.addNode(QStringLiteral("geometry.afftrans"), -1);
    ASSERT_NE(probe, nullptr);
    ASSERT_EQ(outside->masterTransform()->connect(probe), 0);
    build(base);
    EXPECT_FALSE(feeds(outside->masterTransform(), probe));
    EXPECT_NE(outside->graph(), nullptr);
}

} // namespace
