/*
 * Checks the table of built-in node types: which records it holds and in what order, how create
 * and drawer functions are attached to a record and taken off again, and what a graph then lists
 * and creates. To create a node, a graph needs two things: a create function registered for the
 * type's uuid, and the type in its root's list. Registrations are shared by the whole test program
 * and outlast the test that made them, so a test registers what it needs itself, and a test that
 * expects no functions uses a type that others leave alone or unregister again.
 */
#include "ovtestnodes.h"

#include "lton_nodegraph.h"
#include "lton_nodetypes.h"
#include "lton_tooltables.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QUuid>

using namespace OVNodesTest;
using LTOVNodes::BuiltinNodeTypes;
using LTOVNodes::BuiltinTools;

namespace {

// One offered node type as the scene files know it, in the order every root lists them.
struct TypeRow
{
    // Compared with the descriptor's path, which is also the name that addNode accepts.
    const char *typeName;
    // Parsed into a QUuid before it is compared, so the rows may mix letter case and forms with
    // and without braces.
    const char *uuid;
    const char *displayName;
    // Says just whether a tool table is present; which table it is gets checked for some types in
    // ToolTablesAndDescriptions.
    bool hasTools;
};

// Row i has to describe entry i of BuiltinNodeTypes::list(). A type inserted in the middle shifts
// the rows after it, and the counts 47, 48 and 50 in the tests below have to follow.
const TypeRow OfferedTypes[] = {
    {"geometry.afftrans", "e6c96b40-8b7d-47d2-8213-6831dd0ab941", "Transform", true},
    {"geometry.instancing.array", "21fbcdd1-fc48-4ca2-a993-3253244732d0", "Array Instancer", true},
    {"geometry.instancing.circle", "a5f323a3-c0c6-448c-8ab2-cadb1d151f45", "Circle Instancer",
        true},
    {"geometry.modifier.heightmap", "FB318961-18A5-473f-9EA3-D66296E3D9D5", "Heightmap Modifier",
        false},
    {"geometry.import.obj", "3e7b6c01-051b-40f6-8d27-c1bddb81024f", "Obj Import", false},
    {"geometry.modifier.mesheditor", "6418DA0A-0742-4426-9BC6-52CCEE696555", "Mesh Editor", true},
    {"geometry.path", "d52b07a7-6765-495d-b10e-e171ca7ce2d7", "Path Shape", true},
    {"material.generator.noise", "920616d2-04c6-17a6-1727-5732c20636f6", "Noise", false},
    {"material.generator.const", "4a1dbb7e-5306-409f-931e-706c1ce64824", "Const", false},
    {"material.generator.sin", "bb5edfcd-90f5-4da2-8622-6be6071b41e0", "Sine Wave", false},
    {"material.generator.pulse", "24e18908-537d-4f5f-95a2-d6ef649def8c", "Pulse Wave", false},
    {"material.generator.triangle", "93944473-ad13-4fbc-9ff0-26d539cdf93e", "Triangle Wave", false},
    {"material.operator.weightmix", "4c657420-6661-6c6c-2075-706f6e206974", "Weighted Mix", false},
    {"material.operator.arithmix", "d8935383-fb71-48e3-94e5-33277f71d160", "Arithmetic Mix", false},
    {"material.operator.join", "54686572-6520-7769-6c6c-206265207469", "Join", false},
    {"material.operator.split", "a4b8e9be-d98c-4800-a85b-c263dc5d0914", "Split", false},
    {"material.operator.luma", "68c0434d-8c0d-427d-b561-d5fe5c2765d1", "Luma", false},
    {"material.operator.polynomial", "9ab7dda5-6be8-4470-9489-cf46118d5697", "Polynomial", false},
    {"material.operator.fractal", "774bb648-bd7e-4bfe-b423-1c9c8af5bfee", "Fractal", false},
    {"material.operator.clip", "54b694bf-9bd2-489e-b46a-40d97d98a797", "Clip", false},
    {"material.operator.thr", "d142caaa-bd45-415c-89db-138157fa5841", "Threshold", false},
    {"material.operator.abs", "cd01b22f-5696-4cc7-83b8-7980aa6c078e", "Abs", false},
    {"material.operator.power", "867fa890-de82-4389-b03f-1a2a0d864c4f", "Power", false},
    {"material.operator.poster", "9a36c7c7-251f-4584-82f3-026e15715596", "Poster", false},
    {"material.operator.scramble", "b9ff47bf-043f-4d63-b2ff-893906d2667e", "Scramble", false},
    {"material.operator.slope", "76f34942-ca8d-437a-a151-1b707f3d655a", "Slope", false},
    {"material.operator.spot", "0d5d54c9-23b9-4680-a699-b309c497d0bf", "Spot", false},
    {"material.texture.wood", "{d9e69129-36a7-497d-9044-a0ca17d58eca}", "Wood", false},
    {"material.texture.stone", "{50f621b0-3bf5-4d77-87d7-412888927ba8}", "Stone", false},
    {"material.texture.image", "{45ad671d-de92-4e7b-87a2-6d828afcee70}", "Texture", false},
    {"material.texture.pattern", "3447ea46-f1a7-450f-a86a-125f6357e8de", "Pattern", false},
    {"material.texture.lanemarks", "c68da4f1-bc45-49f4-8818-b5f4f8f33310", "Lane Marks", false},
    {"material.warp.stretch", "fa4d2fdb-220a-414a-b326-2ffb2ba07648", "Stretch", false},
    {"material.warp.trans", "ce70e81d-5523-48b7-8bac-5a75c81e4d5c", "Material Trans", false},
    {"material.warp.deform", "2eb0bd42-0c4d-4ae7-b51d-6aa96443dd3f", "Material Deform", false},
    {"material.material", "53dc9f4f-f30d-4723-8636-bb3c99242a28", "Material", false},
    {"matdispatcher", "7b7ce68a-0f32-4178-8bb2-ed3ad4afbfd4", "Material Dispatcher", false},
    {"geometry.shape", "19d3a33a-2e91-4de9-a1fd-9612c400bfc6", "Shape", false},
    {"geometry.pointlight", "06963e7c-6981-4c73-943b-8c4aaafb6ea3", "Point Light", false},
    {"aux.camera", "449a925b-9dc2-46fc-8ab7-d015a1697119", "Camera", true},
    {"geometry.ground", "731a1d43-5a15-4159-a9b3-9cc83e271c50", "Ground", false},
    {"geometry.generator.terrain", "ee0593ba-7fa7-45a3-92b9-8f68cb39bb47", "Terrain Generator",
        false},
    {"geometry.text", "cd52be4b-1163-4839-a267-137b33013e46", "Text Primitive", true},
    {"geometry.lathe", "9dd483e0-a584-49a7-b9c2-a061ab60395d", "Lathe Primitive", true},
    {"script.1dgen", "{59ddb0da-4f68-4f14-b3f8-ba1c8fe87aa1}", "Script 1D Generator", false},
    {"material.generator.road", "{eba567cf-382d-4af5-b554-c68244e0a5d0}", "Road", false},
    {"volume.smoke", "b0f7f9b3-90e5-4798-aaa1-00499972af1e", "Smoke", false},
};

// The create function the tests register. It passes the uid on to the node, which is how the value
// 7 given to addNode can be read back through graphUid(). The name is the same for whatever type
// it is registered under.
LTNodes::Node *createTestNode(int uid)
{
    return new TestNode(QStringLiteral("created"), uid);
}

// Gives the tests a non-null drawer factory whose address they can compare with the one stored in
// the descriptor. It builds no drawer.
LTOVNodes::IDrawer *fakeDrawer(const QGLContext *, OVNode *, LTOVNodes::NodeGraphDrawer *)
{
    return nullptr;
}

// Types that only the registration tests below register; every other built-in type stays
// without a create function in every run of this test program.
const char *const TransformType = "e6c96b40-8b7d-47d2-8213-6831dd0ab941";
// Registered by two tests and not unregistered by either, so the second registration meets a type
// that already has a create function and must still return true.
const char *const LoftingType = "896D2A23-ADA1-4A80-BC89-4432DAD37583";

} // namespace

// Walks the list and OfferedTypes side by side, so a wrong order fails just as a wrong value does.
TEST(BuiltinNodeTypes, TheFortySevenOfferedTypesInTheirFixedOrder)
{
    const QList<const OVNodeDescriptor *> &list = BuiltinNodeTypes::list();
    // A fatal check, because the loop indexes both sequences up to 46 and a shorter list would be
    // read past its end.
    ASSERT_EQ(list.size(), 47);
    for (int i = 0; i < 47; ++i) {
        const TypeRow &expected = OfferedTypes[i];
        SCOPED_TRACE(expected.typeName);
        const OVNodeDescriptor *type = list.at(i);
        EXPECT_EQ(type->path, QLatin1String(expected.typeName));
        EXPECT_EQ(type->uuid, QUuid(QLatin1String(expected.uuid)));
        EXPECT_EQ(type->caption, QLatin1String(expected.displayName));
        EXPECT_EQ(type->toolTable != nullptr, expected.hasTools);
        // Looking a record up by its uuid has to yield the very same object that the list points
        // to. Other tests rely on this when they search a list for a pointer obtained from find().
        EXPECT_EQ(BuiltinNodeTypes::find(type->uuid), type);
    }
}

// Compares table addresses, so a descriptor has to refer to the table that BuiltinTools hands out;
// a copy with equal rows would fail.
TEST(BuiltinNodeTypes, ToolTablesAndDescriptions)
{
    // The result of find() is dereferenced at once, so this helper is meant for uuids that are
    // known to be in the table.
    const auto tools = [](const char *uuid) {
        return BuiltinNodeTypes::find(QUuid(QLatin1String(uuid)))->toolTable;
    };
    EXPECT_EQ(tools(TransformType), BuiltinTools::table(BuiltinTools::NodeTransform));
    EXPECT_EQ(tools("6418DA0A-0742-4426-9BC6-52CCEE696555"),
        BuiltinTools::table(BuiltinTools::NodeMeshEditor));
    EXPECT_EQ(tools("449a925b-9dc2-46fc-8ab7-d015a1697119"),
        BuiltinTools::table(BuiltinTools::NodeCamera));
    EXPECT_EQ(tools("9dd483e0-a584-49a7-b9c2-a061ab60395d"),
        BuiltinTools::table(BuiltinTools::NodeLathe));

    // Counting the non-empty texts makes sure that no offered type has gained or lost a
    // description unnoticed. The three types that are not offered are outside this loop.
    int described = 0;
    for (const OVNodeDescriptor *type : BuiltinNodeTypes::list()) {
        if (!type->info.isEmpty())
            ++described;
    }
    // The two are the OBJ import and the camera, whose exact texts are compared next.
    EXPECT_EQ(described, 2);
    EXPECT_EQ(
        BuiltinNodeTypes::find(QUuid(QStringLiteral("3e7b6c01-051b-40f6-8d27-c1bddb81024f")))->info,
        QStringLiteral("Wavefront OBJ"));
    EXPECT_EQ(
        BuiltinNodeTypes::find(QUuid(QStringLiteral("449a925b-9dc2-46fc-8ab7-d015a1697119")))->info,
        QStringLiteral("Filming camera. May be used separately or attached to any geometric "
                       "object, so the camera view will undergo the same geometrical "
                       "transformations as the object does. Stereo view may be implemented with "
                       "two Transform nodes (defining different shifts and rotation angles) "
                       "attached to the camera in parallel"));
}

// These records can be found by uuid but are missing from the offered list. The last part shows
// that a create function alone does not change that for a root.
TEST(BuiltinNodeTypes, ThreeTypesExistWithoutBeingOffered)
{
    const struct
    {
        const char *typeName;
        const char *uuid;
        const char *displayName;
        // Expected table address; nullptr for a type that has no tools.
        const LTOVNodes::ToolDescriptor *tools;
    } cases[] = {
        {"geometry.generator.diamondsquare", "C02F4AD7-6B15-4368-B70A-8C0D89B51CD5",
            "Diamond-Square", nullptr},
        {"geometry.lofting", LoftingType, "Lofting Primitive",
            BuiltinTools::table(BuiltinTools::NodeLofter)},
        {"geometry.extruder", "aa1f78ae-770f-4c87-9349-c7b3a9e94634", "Extrusion Primitive",
            BuiltinTools::table(BuiltinTools::NodeExtruder)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typeName);
        const OVNodeDescriptor *type = BuiltinNodeTypes::find(QUuid(QLatin1String(c.uuid)));
        // Ends the whole test when the record is missing, since the lines below dereference it.
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->path, QLatin1String(c.typeName));
        EXPECT_EQ(type->caption, QLatin1String(c.displayName));
        EXPECT_EQ(type->toolTable, c.tools);
        EXPECT_FALSE(BuiltinNodeTypes::list().contains(type));
    }

    // Even with a create function a root does not create a type it does not offer.
    EXPECT_TRUE(BuiltinNodeTypes::registerNodeType(
        QUuid(QLatin1String(LoftingType)), createTestNode, nullptr));
    // Built after the registration, so the refusal below cannot be blamed on a root that is older
    // than the create function.
    OVNodeGraph root(nullptr, nullptr);
    EXPECT_EQ(root.addNode(QStringLiteral("geometry.lofting"), -1), nullptr);
    // A refused addNode must leave nothing behind in the graph.
    EXPECT_EQ(root.numNodes(), 0);
}

// All 50 records: the 47 offered in their order, then the three that are not offered.
TEST(BuiltinNodeTypes, AllListsTheOfferedTypesThenTheOthers)
{
    const QList<const OVNodeDescriptor *> all = BuiltinNodeTypes::all();
    ASSERT_EQ(all.size(), 50);
    // The lists hold pointers, so this compares identity and order together: entries 0 to 46 must
    // be the same records as in list().
    EXPECT_EQ(all.mid(0, 47), BuiltinNodeTypes::list());
    // The order matters here: these are expected at positions 47, 48 and 49.
    const char *const others[] = {"C02F4AD7-6B15-4368-B70A-8C0D89B51CD5", LoftingType,
        "aa1f78ae-770f-4c87-9349-c7b3a9e94634"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(all.at(47 + i), BuiltinNodeTypes::find(QUuid(QLatin1String(others[i]))));
}

// Uses the shape type because no test in this program registers it, so its create function is null
// whatever order the tests run in.
TEST(BuiltinNodeTypes, AnUnregisteredTypeIsListedButNotCreated)
{
    OVNodeGraph root(nullptr, nullptr);
    const OVNodeDescriptor *shape
        = BuiltinNodeTypes::find(QUuid(QStringLiteral("19d3a33a-2e91-4de9-a1fd-9612c400bfc6")));
    ASSERT_NE(shape, nullptr);
    // Being listed depends on the record alone; a missing create function does not hide the type.
    EXPECT_TRUE(root.availableNodeList()->contains(shape));
    EXPECT_EQ(shape->create, nullptr);
    // Both ways of naming a type, by path and by uuid, have to end in the same refusal.
    EXPECT_EQ(root.addNode(QStringLiteral("geometry.shape"), -1), nullptr);
    EXPECT_EQ(root.addNode(QStringLiteral("19d3a33a-2e91-4de9-a1fd-9612c400bfc6"), -1), nullptr);
    EXPECT_EQ(root.numNodes(), 0);
}

TEST(BuiltinNodeTypes, ARegisteredTypeIsCreatedByNameOrUuidInEveryGraph)
{
    // The root and its sub-graph both exist before the type is registered. Creation has to work in
    // them all the same, so the create function must not be fixed when a graph is built.
    OVNodeGraph root(nullptr, nullptr);
    OVNodeGraph *object = root.addSubGraph(-1);
    ASSERT_TRUE(BuiltinNodeTypes::registerNodeType(
        QUuid(QLatin1String(TransformType)), createTestNode, fakeDrawer));
    // Reading the record back shows that both functions arrived, before any graph uses them.
    const OVNodeDescriptor *transform = BuiltinNodeTypes::find(QUuid(QLatin1String(TransformType)));
    EXPECT_EQ(transform->create, createTestNode);
    EXPECT_EQ(transform->drawerFactory, fakeDrawer);

    OVNode *byName = root.addNode(QStringLiteral("geometry.afftrans"), 7);
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->graphUid(), 7);
    // The qualified call picks the base class's parentGraph(), even where OVNode has a function of
    // the same name.
    EXPECT_EQ(byName->LTNodes::Node::parentGraph(), &root);
    // Uuids compare as uuids: braces and letter case carry no meaning.
    EXPECT_NE(
        object->addNode(QStringLiteral("{E6C96B40-8B7D-47D2-8213-6831DD0AB941}"), -1), nullptr);
    // The sub-graph counts its own nodes: the one created by name went into the root and is not
    // included.
    EXPECT_EQ(object->numNodes(), 1);
}

// Runs one type through the full cycle: register, create, unregister, refuse. It leaves the ground
// type without functions, which RegistrationRefusesUnknownTypesAndNullFactories expects to find.
TEST(BuiltinNodeTypes, UnregisteringTakesTheFunctionsBack)
{
    const QUuid ground(QStringLiteral("731a1d43-5a15-4159-a9b3-9cc83e271c50"));
    ASSERT_TRUE(BuiltinNodeTypes::registerNodeType(ground, createTestNode, fakeDrawer));
    OVNodeGraph root(nullptr, nullptr);
    // Creation must succeed first, otherwise the refusal after unregistering would prove nothing.
    // QUuid::toString() writes the uuid with braces.
    ASSERT_NE(root.addNode(ground.toString(), -1), nullptr);

    EXPECT_TRUE(BuiltinNodeTypes::unregisterNodeType(ground));
    const OVNodeDescriptor *type = BuiltinNodeTypes::find(ground);
    // Unregistering clears the functions but keeps the record, so the type can still be found and
    // listed.
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->create, nullptr);
    EXPECT_EQ(type->drawerFactory, nullptr);
    EXPECT_TRUE(root.availableNodeList()->contains(type));
    EXPECT_EQ(root.addNode(ground.toString(), -1), nullptr);
    // The node created before unregistering stays in the graph and the refused one adds nothing: 1
    // + 0 = 1.
    EXPECT_EQ(root.numNodes(), 1);
    EXPECT_FALSE(BuiltinNodeTypes::unregisterNodeType(
        QUuid(QStringLiteral("{0a0a0a0a-1111-2222-3333-444444444444}"))));
}

// Depends on the ground type having no functions at the start. That holds both before and after
// the unregistering test, which clears what it registered.
TEST(BuiltinNodeTypes, RegistrationRefusesUnknownTypesAndNullFactories)
{
    const OVNodeDescriptor *ground
        = BuiltinNodeTypes::find(QUuid(QStringLiteral("731a1d43-5a15-4159-a9b3-9cc83e271c50")));
    ASSERT_NE(ground, nullptr);
    // A null create function refuses the whole call. The drawer factory passed with it must not be
    // stored either, which the two checks below confirm.
    EXPECT_FALSE(BuiltinNodeTypes::registerNodeType(ground->uuid, nullptr, fakeDrawer));
    EXPECT_EQ(ground->create, nullptr);
    EXPECT_EQ(ground->drawerFactory, nullptr);
    EXPECT_FALSE(BuiltinNodeTypes::registerNodeType(
        QUuid(QStringLiteral("{0a0a0a0a-1111-2222-3333-444444444444}")), createTestNode, nullptr));
    // A default-constructed QUuid is the null uuid and counts as an unknown type.
    EXPECT_FALSE(BuiltinNodeTypes::registerNodeType(QUuid(), createTestNode, nullptr));
}

// Sets drop duplicates, so one repeated name or uuid among the 47 types would leave a size of 46.
// Uuids are compared as parsed values, so two spellings of the same uuid would be caught as well.
TEST(BuiltinNodeTypes, TypeNamesAndUuidsAreUnique)
{
    QSet<QString> names;
    QSet<QUuid> uuids;
    for (const OVNodeDescriptor *type : BuiltinNodeTypes::list()) {
        names.insert(type->path);
        uuids.insert(type->uuid);
    }
    EXPECT_EQ(names.size(), 47);
    EXPECT_EQ(uuids.size(), 47);
}

// A type that roots do not offer, such as the lofted object, is offered by listing its
// descriptor: from then on every graph of the tree lists it and creates it, and the tool list
// carries the one row of its tool table (the lofter tool; its eight line tools are sub-tools).
TEST(BuiltinNodeTypes, AnAddedTypeIsListedCreatedAndItsToolsCollected)
{
    // Registers again even if an earlier test has done so, which lets this test run on its own.
    ASSERT_TRUE(BuiltinNodeTypes::registerNodeType(
        QUuid(QLatin1String(LoftingType)), createTestNode, nullptr));
    const OVNodeDescriptor *lofter = BuiltinNodeTypes::find(QUuid(QLatin1String(LoftingType)));
    ASSERT_NE(lofter, nullptr);
    OVNodeGraph root(nullptr, nullptr);
    OVNodeGraph *object = root.addSubGraph(-1);
    // The create function is in place but the type is not listed yet, so the refusal here comes
    // from the list alone.
    EXPECT_EQ(root.addNode(QStringLiteral("geometry.lofting"), -1), nullptr);

    EXPECT_FALSE(object->addNodeType(lofter)); // root only
    EXPECT_TRUE(root.addNodeType(lofter));
    // 47 built-in entries plus the added one, which goes to the end.
    ASSERT_EQ(root.availableNodeList()->size(), 48);
    EXPECT_EQ(root.availableNodeList()->last(), lofter);
    // The sub-graph was created before the type was added and still sees it, so it has to follow
    // the root's list.
    EXPECT_EQ(object->LTNodes::NodeGraph::availableNodeList()->last(), lofter);
    // The lofter's single row takes the tool list from 40 entries to 41.
    ASSERT_EQ(root.availableToolList()->size(), 41);
    EXPECT_EQ(root.availableToolList()->last(), BuiltinTools::table(BuiltinTools::NodeLofter));

    OVNode *byName = root.addNode(QStringLiteral("geometry.lofting"), -1);
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->LTNodes::Node::parentGraph(), &root);
    // Creating through the sub-graph, and by uuid this time, covers the other way of asking.
    EXPECT_NE(object->addNode(QLatin1String(LoftingType), -1), nullptr);

    // Listed once: the same record, another record of the same uuid, or none are refused.
    const OVNodeDescriptor twin(QStringLiteral("geometry.lofting.twin"), lofter->uuid,
        QStringLiteral("Twin"), QString(), createTestNode, nullptr, nullptr);
    EXPECT_FALSE(root.addNodeType(lofter));
    // The twin differs in name and address and shares just the uuid, so its refusal shows that the
    // uuid decides what counts as already listed.
    EXPECT_FALSE(root.addNodeType(&twin));
    EXPECT_FALSE(root.addNodeType(nullptr));
    // Both sizes are checked again because a refused call must not have appended a type or its
    // tools.
    EXPECT_EQ(root.availableNodeList()->size(), 48);
    EXPECT_EQ(root.availableToolList()->size(), 41);

    // Another root offers only its own types.
    OVNodeGraph other(nullptr, nullptr);
    // Adding a type changes one root's list and not the built-in one: a new root starts with 47
    // again although lofting is registered.
    EXPECT_EQ(other.availableNodeList()->size(), 47);
}
