// Components, material slots and the builder's component list: defaults, bindings, face areas,
// tree links (cycles refused), attribute texts, mesh registration on real mesh editors, graph
// release, ids across clears, and the process-wide script core when a builder goes.

#include "buildertestsupport.h"

#include "vedorirocore.h"

#include "ltf_ngobject.h"

#include "lton_mesheditor.h"
#include "lton_nodegraph.h"

#include "FacetryMesh.h"

#include <gtest/gtest.h>

namespace {

using BuilderTest::BuilderFixture;

// Checks OVComponent and its material slots first as plain objects, then inside a real scene
// through the builder fixture. The plain tests cover the starting state, bindings, face areas and
// tree links, with components on the stack. The scene tests hand real nodes and graphs to a
// component and check which of them it changes, merely records or takes out of the scene. The last
// tests turn to the builder, which hands out component ids and shares one process-wide current
// script core with other builders, so the order in which builders are created and destroyed
// matters there.
TEST(Component, NewComponentHasItsDefaults)
{
    OVComponent component(7, QStringLiteral("Wall"), QStringLiteral("class Wall {}"));
    EXPECT_EQ(component.id(), 7);
    EXPECT_EQ(component.className(), QStringLiteral("Wall"));
    EXPECT_EQ(component.code(), QStringLiteral("class Wall {}"));
    EXPECT_TRUE(component.active());
    EXPECT_EQ(component.relXPosMode(), 1);
    EXPECT_EQ(component.relYPosMode(), 1);
    EXPECT_EQ(component.relZPosMode(), 0);
    EXPECT_EQ(component.placementMode(), OVComponent::PlaceOnTop);
    EXPECT_EQ(component.placementFaceName(), QStringLiteral("front"));
    EXPECT_EQ(component.meshType(), OVComponent::Dynamic);
    EXPECT_EQ(component.rotationX(), 0.0f);
    EXPECT_EQ(component.rotationY(), 0.0f);
    EXPECT_EQ(component.rotationZ(), 0.0f);
    // The keys are compared as a list, so their order counts too. The three aliases exist from the
    // start, but with empty texts.
    EXPECT_EQ(component.areaNameAliases().keys(),
        (QStringList {
            QStringLiteral("Default"), QStringLiteral("Inside"), QStringLiteral("Outside")}));
    for (const QString &alias : component.areaNameAliases())
        EXPECT_TRUE(alias.isEmpty());
    EXPECT_TRUE(component.areaNames().isEmpty());
    EXPECT_TRUE(component.bindings().isEmpty());
    EXPECT_TRUE(component.materialPaths().isEmpty());
    EXPECT_TRUE(component.materialAreas().isEmpty());
    EXPECT_EQ(component.parent(), nullptr);
    EXPECT_EQ(component.graph(), nullptr);
    EXPECT_EQ(component.mesh(), nullptr);

    // Shared by both checks below, because a reallocated container has to look just like a new
    // one. An ASSERT in here leaves only the lambda, not the test.
    auto checkContainer = [](VAZevir::IParameterContainer *container) {
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(container->name(), QStringLiteral("Container"));
        ASSERT_EQ(container->paramLists().size(), 1);
        // The single, still empty list named "customContainer" must be present and active before
        // any script adds parameters.
        EXPECT_EQ(container->paramLists().at(0).name, QStringLiteral("customContainer"));
        EXPECT_TRUE(container->paramLists().at(0).active);
        EXPECT_TRUE(container->paramLists().at(0).parameters.isEmpty());
    };
    checkContainer(component.paramContainer());
    component.reallocParamContainer();
    checkContainer(component.paramContainer());
}

TEST(Component, MaterialSlotKeepsLowerCaseGroupsAndBuildsItsPath)
{
    // Mixed-case names show that the group and subgroup are lowered, also inside the path, while
    // the suggested material keeps its spelling. The path joins group, subgroup and id with dots:
    // "wall", "outer" and 2 give "wall.outer.2".
    OVBuilderMaterial slot(
        QStringLiteral("Wall"), QStringLiteral("Outer"), 2, QStringLiteral("Brick"));
    EXPECT_EQ(slot.group(), QStringLiteral("wall"));
    EXPECT_EQ(slot.subGroup(), QStringLiteral("outer"));
    EXPECT_EQ(slot.subGroupId(), 2);
    EXPECT_EQ(slot.path(), QStringLiteral("wall.outer.2"));
    EXPECT_EQ(slot.suggestedMaterial(), QStringLiteral("Brick"));
    EXPECT_TRUE(slot.materialUuid().isEmpty());
    EXPECT_EQ(slot.graph(), nullptr);
}

TEST(Component, BindingsListOnlyBoundAttributesAndRemovalTakesBothEntries)
{
    OVComponent component(0, QString(), QString());
    component.editBinding(
        QStringLiteral("width"), OVComponent::BindToVariable, QStringLiteral("w"));
    component.editBinding(
        QStringLiteral("depth"), OVComponent::BindToParentAttribute, QStringLiteral("deep"));
    // Sets a type without a value. The attribute still counts as bound, and its value reads as
    // empty at the end of the test.
    component.setBindingType(QStringLiteral("height"), OVComponent::BindToVariable);
    // The names come back sorted, not in the order of the calls: width was bound first but is
    // listed last.
    EXPECT_EQ(component.bindings(),
        (QStringList {QStringLiteral("depth"), QStringLiteral("height"), QStringLiteral("width")}));

    // A type entry of NoBinding stays but does not count as a binding; its value stays too.
    component.setBindingType(QStringLiteral("width"), OVComponent::NoBinding);
    EXPECT_EQ(
        component.bindings(), (QStringList {QStringLiteral("depth"), QStringLiteral("height")}));
    EXPECT_EQ(component.bindingValue(QStringLiteral("width")), QStringLiteral("w"));

    // Removal drops both the type and the value, unlike setting NoBinding, which left "w" behind.
    // A removed name then reads just like one that was never bound.
    component.removeBinding(QStringLiteral("depth"));
    EXPECT_EQ(component.bindingType(QStringLiteral("depth")), OVComponent::NoBinding);
    EXPECT_TRUE(component.bindingValue(QStringLiteral("depth")).isEmpty());
    EXPECT_EQ(component.bindingType(QStringLiteral("unknown")), OVComponent::NoBinding);
    EXPECT_TRUE(component.bindingValue(QStringLiteral("height")).isEmpty());
}

TEST(Component, FaceAreas)
{
    OVComponent component(0, QString(), QString());
    component.addArea(QStringLiteral("front"));
    component.addArea(QStringLiteral("back"));
    component.addFaceIndexToArea(QStringLiteral("front"), 3);
    component.addFaceIndexToArea(QStringLiteral("front"), 4);
    component.addFaceIndexToArea(QStringLiteral("back"), 9);
    // "side" was not registered with addArea(), so the index is dropped and no area is created;
    // the lookup then gives null instead of an empty list. Code that uses the pointer has to check
    // it first.
    component.addFaceIndexToArea(QStringLiteral("side"), 1);
    EXPECT_EQ(component.faceIndexListForArea(QStringLiteral("side")), nullptr);
    ASSERT_NE(component.faceIndexListForArea(QStringLiteral("front")), nullptr);
    EXPECT_EQ(
        *component.faceIndexListForArea(QStringLiteral("front")), (QList<unsigned int> {3, 4}));

    // Registering again empties the list.
    component.addArea(QStringLiteral("front"));
    EXPECT_TRUE(component.faceIndexListForArea(QStringLiteral("front"))->isEmpty());
    EXPECT_EQ(component.faceIndexListForArea(QStringLiteral("back"))->size(), 1);

    // Clearing empties the index lists but keeps the names registered, so faces can be added to
    // the same areas again without another addArea().
    component.clearAreas();
    EXPECT_EQ(
        component.areaNames(), (QStringList {QStringLiteral("back"), QStringLiteral("front")}));
    for (const QString &name : component.areaNames())
        EXPECT_TRUE(component.faceIndexListForArea(name)->isEmpty());
}

TEST(Component, DuplicateChildrenAreListedTwiceAndRemovedTogether)
{
    OVComponent parent(0, QString(), QString());
    OVComponent child(1, QString(), QString());
    parent.addChild(&child);
    // Adding the same child again is not filtered out. One removeChild() must therefore take out
    // both entries, or the parent would still list a child whose own parent link is already null.
    parent.addChild(&child);
    EXPECT_EQ(parent.children().size(), 2);
    EXPECT_EQ(child.parent(), &parent);
    parent.removeChild(&child);
    EXPECT_TRUE(parent.children().isEmpty());
    EXPECT_EQ(child.parent(), nullptr);
}

TEST(Component, ACycleIsRefusedWithALogLine)
{
    OVComponent root(0, QString(), QString());
    OVComponent middle(1, QString(), QString());
    OVComponent leaf(2, QString(), QString());
    root.setName(QStringLiteral("root"));
    leaf.setName(QStringLiteral("leaf"));
    root.addChild(&middle);
    middle.addChild(&leaf);

    // The recorder starts only after the valid links are made, so the count of 3 stands for the
    // three refusals below.
    WarningRecorder recorder;
    // Three forms of cycle are tried: an ancestor two levels up, the direct parent, and the
    // component itself. Accepting one would make a walk up or down the tree endless.
    leaf.addChild(&root);
    leaf.addChild(&middle);
    leaf.addChild(&leaf);
    EXPECT_TRUE(leaf.children().isEmpty());
    // A refused addChild() must not change either side: leaf gains no child, and root and middle
    // keep the parents they had.
    EXPECT_EQ(root.parent(), nullptr);
    EXPECT_EQ(middle.parent(), &root);
    EXPECT_EQ(leaf.parent(), &middle);
    ASSERT_EQ(WarningRecorder::warnings().size(), 3);
    // The log line has to name both components involved; middle has no name, so only the first
    // refusal is checked for this.
    EXPECT_TRUE(WarningRecorder::warnings().at(0).contains(QStringLiteral("\"leaf\"")));
    EXPECT_TRUE(WarningRecorder::warnings().at(0).contains(QStringLiteral("\"root\"")));

    // A sibling subtree is no cycle.
    OVComponent other(3, QString(), QString());
    leaf.addChild(&other);
    EXPECT_EQ(leaf.children().size(), 1);
}

class ComponentAttributes : public BuilderFixture
{ };

TEST_F(ComponentAttributes, OnlyStringAttributesGiveTheirText)
{
    // Declares "height" twice, first as a float and then as a string, so a lookup that stopped at
    // the first match by name would find the wrong type. "thick" exists only as a float and must
    // give empty text, the same as an unknown name.
    OVComponent *wall = component(QStringLiteral("Wall"),
        QStringLiteral("void onAttributes( Builder &builder, ParameterContainer &pc )\n{\n"
                       "pc.addFloatParam(\"height\", \"height\", 2.0, 0.0, 10.0);\n"
                       "pc.addStringParam(\"height\", \"height\", \"3 meter\");\n"
                       "pc.addFloatParam(\"thick\", \"thick\", 0.5, 0.0, 1.0);\n"
                       "pc.addStringParam(\"wide\", \"wide\", \"4 meter\");\n}\n"));
    EXPECT_TRUE(builder->messages().isEmpty()) << qPrintable(builder->messages().join('\n'));
    EXPECT_EQ(wall->getAttributeValueString(QStringLiteral("wide")), QStringLiteral("4 meter"));
    // The float of the same name is passed over.
    EXPECT_EQ(wall->getAttributeValueString(QStringLiteral("height")), QStringLiteral("3 meter"));
    EXPECT_TRUE(wall->getAttributeValueString(QStringLiteral("thick")).isEmpty());
    EXPECT_TRUE(wall->getAttributeValueString(QStringLiteral("missing")).isEmpty());
}

class ComponentMesh : public BuilderFixture
{
protected:
    // A mesh editor in a graph of the scene, holding one quad.
    LTOVNodes::NodeMeshEditor *editorWithAQuad()
    {
        LTNodes::NodeGraph *graph = core.scene.root.addSubGraph(-1);
        // The cast gives null both when the node could not be created and when it has another
        // type. EXPECT does not stop the helper, hence the explicit return below it; callers then
        // use ASSERT_NE.
        auto *editor = dynamic_cast<LTOVNodes::NodeMeshEditor *>(
            graph->addNode(QStringLiteral("geometry.modifier.mesheditor"), -1));
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return nullptr;
        // This pointer shares the editor's mesh, so the vertices and the face added through it end
        // up in the editor itself.
        Facetry::SharedPointer<Facetry::Mesh> mesh = editor->mesh();
        std::vector<Facetry::VertexHandle> corners;
        const float points[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        // The corners run around the unit square in the plane z = 0. The face takes its vertices
        // in that order, so swapping two of them would make the quad cross itself.
        for (const auto &point : points)
            corners.push_back(mesh->addVertex(Facetry::Vec3(point[0], point[1], point[2])));
        mesh->addFace(corners);
        EXPECT_EQ(mesh->faceCount(), 1);
        return editor;
    }
};

TEST_F(ComponentMesh, StaticKeepsTheRegisteredMeshAndDynamicEmptiesIt)
{
    OVComponent component(0, QString(), QString());
    LTOVNodes::NodeMeshEditor *kept = editorWithAQuad();
    ASSERT_NE(kept, nullptr);
    // The mesh type must be set before registerNode(), since registering is the step that empties
    // a dynamic component's mesh.
    component.setMeshType(OVComponent::Static);
    component.registerNode(OVComponent::Mesh, kept);
    EXPECT_EQ(component.mesh(), kept);
    EXPECT_EQ(kept->mesh()->faceCount(), 1);
    EXPECT_EQ(kept->mesh()->vertexCount(), 4);

    LTOVNodes::NodeMeshEditor *emptied = editorWithAQuad();
    ASSERT_NE(emptied, nullptr);
    // The first editor is still registered at this moment. Its face count is checked again at the
    // end, so changing the type alone must not empty a mesh either.
    component.setMeshType(OVComponent::Dynamic);
    component.registerNode(OVComponent::Mesh, emptied);
    EXPECT_EQ(component.mesh(), emptied);
    // Vertices have to go as well as faces; leftover points would otherwise mix with what the next
    // build adds.
    EXPECT_EQ(emptied->mesh()->faceCount(), 0);
    EXPECT_EQ(emptied->mesh()->vertexCount(), 0);
    // The earlier node is no longer the component's and keeps its mesh.
    EXPECT_EQ(kept->mesh()->faceCount(), 1);
}

TEST_F(ComponentMesh, OtherNodesAreRecordedByKindWithoutBeingTouched)
{
    OVComponent component(0, QString(), QString());
    LTNodes::NodeGraph *graph = core.scene.root.addSubGraph(-1);
    LTNodes::Node *transform = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
    LTNodes::Node *local = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
    ASSERT_NE(transform, nullptr);
    component.registerNode(OVComponent::MasterTransform, transform);
    component.registerNode(OVComponent::LocalTransform, local);
    // One node may serve in two roles: local is also the dispatcher, and transform is also the
    // texture. Each role has its own link, so recording one must not move another.
    component.registerNode(OVComponent::MaterialDispatcher, local);
    component.registerNode(OVComponent::Texture, transform);
    // A kind number other than those used above. It must not disturb the links already set:
    // masterTransform() and texture() still have to give transform, not local.
    component.registerNode(static_cast<OVComponent::ComponentNode>(9), local);
    EXPECT_EQ(component.masterTransform(), transform);
    EXPECT_EQ(component.localTransform(), local);
    EXPECT_EQ(component.materialDispatcher(), local);
    EXPECT_EQ(component.texture(), transform);

    // A mesh link that is no mesh editor, or none at all, is kept but gives no mesh.
    component.registerNode(OVComponent::Mesh, transform);
    EXPECT_EQ(component.mesh(), nullptr);
    component.registerNode(OVComponent::Mesh, nullptr);
    EXPECT_EQ(component.mesh(), nullptr);
}

TEST_F(ComponentMesh, DeallocGraphTakesTheGraphOutAndClearsTheSubtreeLinks)
{
    OVComponent parent(0, QString(), QString());
    OVComponent child(1, QString(), QString());
    parent.addChild(&child);
    // The inner graph lies within the outer one, so taking out the outer graph takes the inner one
    // with it. The child's link must be cleared at the same time, or it would point at a graph
    // that is gone.
    LTOVNodes::OVNodeGraph *outer = core.scene.root.addSubGraph(-1);
    LTOVNodes::OVNodeGraph *inner = outer->addSubGraph(-1);
    // Gives the outer graph a scene object, which makes the first release below take a different
    // route from the bare graph later on. The test keeps no pointer to it and does not delete it.
    new LTNGObject(outer);
    parent.setGraph(outer);
    child.setGraph(inner);
    // Counted while the outer graph is in the root. The inner graph is not among the root's own
    // nodes, so the release lowers the count by exactly one.
    const int before = core.scene.root.nodeList().size();

    parent.setName(QStringLiteral("Wall"));
    // Naming a component also renames the graph it holds.
    EXPECT_EQ(static_cast<LTNodes::Node *>(outer)->name(), QStringLiteral("Wall"));

    parent.deallocGraph();
    EXPECT_EQ(parent.graph(), nullptr);
    EXPECT_EQ(child.graph(), nullptr);
    EXPECT_EQ(core.scene.root.nodeList().size(), before - 1);

    // A graph without scene object is removed from its parent graph.
    LTOVNodes::OVNodeGraph *bare = core.scene.root.addSubGraph(-1);
    child.setGraph(bare);
    child.deallocGraph();
    EXPECT_EQ(child.graph(), nullptr);
    // The bare graph had raised the count from before - 1 back to before; its removal brings it
    // down again.
    EXPECT_EQ(core.scene.root.nodeList().size(), before - 1);
    // Releasing again with no graph left must do nothing, so callers need not check first.
    child.deallocGraph();
}

class BuilderComponents : public BuilderFixture
{ };

TEST_F(BuilderComponents, IdsGoOnAfterClearingAndUnknownIdsFindNothing)
{
    OVComponent *first = component(QStringLiteral("Wall"));
    // Code that does not compile still gets its id.
    OVComponent *second
        = builder->createComponent(QStringLiteral("Broken"), QStringLiteral("class {"));
    EXPECT_EQ(first->id(), 0);
    EXPECT_EQ(second->id(), 1);
    EXPECT_EQ(builder->getComponentOfId(1), second);
    EXPECT_EQ(builder->getComponentOfId(5), nullptr);
    // Makes the first component the base, so that clearing also has to reset the base link and not
    // leave it pointing at a removed component.
    builder->setBaseComponent(first, &core.scene.root);

    builder->clearComponents();
    EXPECT_TRUE(builder->components().isEmpty());
    EXPECT_EQ(builder->baseComponent(), nullptr);
    // Ids 0 and 1 were used before the clearing, so the next one is 2. An id remembered from
    // earlier thus cannot match a newer component.
    EXPECT_EQ(component(QStringLiteral("Wall"))->id(), 2);
}

TEST_F(BuilderComponents, DestroyingABuilderPutsBackTheCoreCurrentBeforeIt)
{
    auto outer = std::make_unique<VEDoriro::VEDoriroCore>();
    // Creating a core makes it the current one, ahead of the core of the fixture's own builder.
    EXPECT_EQ(VEDoriro::g_scriptCore, outer.get());

    // The builder's core is current while it lives; afterwards the earlier core is again.
    auto first = std::make_unique<OVBuilder>(&core, &extensions, QStringLiteral("meter"));
    EXPECT_EQ(VEDoriro::g_scriptCore, first->scriptCore());
    EXPECT_EQ(OVBuilder::builderOfScriptCore(first->scriptCore()), first.get());
    // Kept only as a key for the lookup after the builder is gone; the pointer must not be
    // dereferenced then.
    const VEDoriro::VEDoriroCore *firstCore = first->scriptCore();
    first.reset();
    EXPECT_EQ(VEDoriro::g_scriptCore, outer.get());
    EXPECT_EQ(OVBuilder::builderOfScriptCore(firstCore), nullptr);

    // The earlier core went meanwhile: none is current afterwards.
    auto second = std::make_unique<OVBuilder>(&core, &extensions, QStringLiteral("meter"));
    auto third = std::make_unique<OVBuilder>(&core, &extensions, QStringLiteral("meter"));
    // The core of second is not current here, since third came later, so the current core stays.
    // What third remembers as its predecessor no longer exists, though.
    second.reset();
    EXPECT_EQ(VEDoriro::g_scriptCore, third->scriptCore());
    third.reset();
    // The result is null and not outer: a builder looks back one step only, and that step is gone.
    EXPECT_EQ(VEDoriro::g_scriptCore, nullptr);

    // A builder whose core is not current leaves the current core alone.
    auto fourth = std::make_unique<OVBuilder>(&core, &extensions, QStringLiteral("meter"));
    // Makes outer current again while fourth still lives, so destroying fourth has nothing to put
    // back.
    outer->setRef();
    fourth.reset();
    EXPECT_EQ(VEDoriro::g_scriptCore, outer.get());
}

} // namespace
