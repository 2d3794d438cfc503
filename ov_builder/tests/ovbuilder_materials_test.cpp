// Material slots: declaration from scripts and from code, sharing between components, counts,
// use by active components and their descendants, the areas a slot covers, and the sub-graphs
// that hold the slots' materials (with a template's adjective applied).

#include "buildertestsupport.h"

#include "ltf_adjective.h"
#include "ltf_template.h"

#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"
#include "ltu_params_color.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

using BuilderTest::BuilderFixture;

// The path expected for the first slot that declare() makes with its default subgroup: group,
// subgroup and a counter from 0, joined by dots.
const QString WallOuter0 = QStringLiteral("wall.outer.0");

class BuilderMaterials : public BuilderFixture
{
protected:
    // Passes no script text, so the slots of such a component come from the calls a test makes
    // afterwards.
    OVComponent *plain(const QString &name = QStringLiteral("Part")) { return component(name); }
    // Group and suggested material are fixed, so two calls with the same subgroup aim at the same
    // slots. An empty areas string still records a slot on the component, but one that covers
    // nothing.
    void declare(OVComponent *c, const QString &areas = QStringLiteral("front back"),
        const QString &subGroup = QStringLiteral("outer"))
    {
        builder->addMaterial(c, QStringLiteral("wall"), subGroup, areas, QStringLiteral("Brick"));
    }

    // The first node of graph or its sub-graphs named name.
    static LTNodes::Node *nodeNamed(LTNodes::NodeGraph *graph, const QString &name)
    {
        // The walk is depth first: a node is compared before its contents, and its contents before
        // its next sibling. With no match at any depth the result is null, so callers must check
        // it.
        for (LTNodes::Node *node : graph->nodeList()) {
            if (node->name() == name)
                return node;
            if (LTNodes::NodeGraph *inner = node->toNodeGraph()) {
                if (LTNodes::Node *found = nodeNamed(inner, name))
                    return found;
            }
        }
        return nullptr;
    }

    // A material template "Plaster" whose file holds a graph with a material node and a
    // transform named "Transform", and whose adjective "rough" scales that transform to
    // (2, 3, 4).
    LTTemplate *writeMaterialTemplate()
    {
        LTTemplate *templ = core.store.addMaterialTemplate(QStringLiteral("Plaster"));
        // This graph is local to the helper. It must outlive the addScaleAttribute call below,
        // which still takes a node from it; what remains for the builder afterwards is the file.
        LTOVNodes::OVNodeGraph source {nullptr, nullptr};
        LTNodes::NodeGraph *graph = source.addSubGraph(-1);
        graph->setName(QStringLiteral("Plaster"));
        // The ASSERT_ macros need a function that returns void, so this helper has to use EXPECT_.
        EXPECT_NE(graph->addNode(QStringLiteral("material.material"), -1), nullptr);
        LTNodes::Node *transform = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
        EXPECT_NE(transform, nullptr);
        // The name has to be set before the graph is stored, because both the adjective's
        // attribute and the test's later search refer to the transform by it.
        transform->setName(QStringLiteral("Transform"));
        std::unique_ptr<QDomDocument> document(
            source.store(QList<LTNodes::Node *> {graph}, true, false, false));
        const QString path = m_folder.filePath(QStringLiteral("plaster"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(document->toByteArray(1));
        // Closing flushes the buffered text, so the file is complete before anything reads it
        // through the template's file name.
        file.close();
        templ->setFileName(path);
        LTAdjective *rough = NlpTest::TemplateStore::addAdjective(templ, QStringLiteral("rough"));
        NlpTest::addScaleAttribute(rough, transform, QStringLiteral("Transform"), 2, 3, 4);
        return templ;
    }

    // A material template "Default" whose adjective "red" sets the diffuse colour of the node
    // it is given to red.
    void addDefaultRed()
    {
        LTTemplate *defaults = core.store.addMaterialTemplate(QStringLiteral("Default"));
        LTAdjective *red = NlpTest::TemplateStore::addAdjective(defaults, QStringLiteral("red"));
        LTAttribute attribute(LTAttribute::NodeParameter);
        // The same uuid string goes into the attribute and into setAttributeParameter below. It
        // ties the attribute to the parameter holding its value, so the two must stay equal.
        const QString uuid = QUuid::createUuid().toString();
        attribute.setValue(QStringLiteral("uuid"), uuid);
        attribute.setValue(QStringLiteral("index"), 1);
        attribute.setValue(QStringLiteral("parameterName"), QStringLiteral("Diffuse Color"));
        attribute.setValue(QStringLiteral("isDynamic"), false);
        red->setAttribute(attribute);
        red->setAttributeParameter(uuid,
            new VAZevir::ColorParameter(QStringLiteral("value"), QStringLiteral("Value:"), nullptr,
                nullptr, VAZevir::Color(1, 0, 0, 1), 1));
    }

    // Google Test builds a new fixture for each test, so each has its own folder. It is removed
    // with the fixture, which keeps the template's file available until the test has ended.
    QTemporaryDir m_folder;
};

// A declaration takes an existing slot of the same group and subgroup if the component does not
// have it yet, and otherwise makes one with the next counter. Here four declarations give two
// slots: first makes wall.outer.0, second and twice share it, and the repeat on twice makes
// wall.outer.1.
TEST_F(BuilderMaterials, ComponentsShareSlotsAndMakeNewOnesForFurtherDeclarations)
{
    OVComponent *first = plain();
    OVComponent *second = plain();
    OVComponent *twice = plain();
    declare(first);
    ASSERT_EQ(builder->materials().size(), 1);
    EXPECT_EQ(builder->materials().at(0)->path(), WallOuter0);
    EXPECT_EQ(builder->materials().at(0)->suggestedMaterial(), QStringLiteral("Brick"));
    EXPECT_EQ(first->materialPaths(), QStringList {WallOuter0});
    EXPECT_EQ(first->materialAreas(), QStringList {QStringLiteral("front back")});

    declare(second, QStringLiteral("left"));
    // Sharing concerns the slot alone. The areas are kept per component, so second covers "left"
    // with the same slot that first uses for "front back".
    EXPECT_EQ(builder->materials().size(), 1);
    EXPECT_EQ(second->materialPaths(), QStringList {WallOuter0});
    EXPECT_EQ(second->materialAreas(), QStringList {QStringLiteral("left")});

    declare(twice);
    declare(twice);
    ASSERT_EQ(builder->materials().size(), 2);
    EXPECT_EQ(twice->materialPaths(), (QStringList {WallOuter0, QStringLiteral("wall.outer.1")}));
    // This counts distinct slots, not declarations, hence 2 after four calls.
    EXPECT_EQ(
        builder->numberOfMaterialsInGroup(QStringLiteral("wall"), QStringLiteral("outer")), 2);
    EXPECT_EQ(
        builder->findMaterialOfPath(QStringLiteral("wall.outer.1")), builder->materials().at(1));
    EXPECT_EQ(builder->findMaterialOfPath(QStringLiteral("wall.outer.2")), nullptr);

    // The editor's slots are recorded by no component.
    OVBuilderMaterial *made = builder->addMaterial(QStringLiteral("roof"), QStringLiteral("top"));
    EXPECT_EQ(made->path(), QStringLiteral("roof.top.0"));
    // No material was suggested in this call, so the slot falls back to "Default".
    EXPECT_EQ(made->suggestedMaterial(), QStringLiteral("Default"));
    EXPECT_EQ(builder->materials().size(), 3);
}

TEST_F(BuilderMaterials, ScriptsDeclareInLowerCaseAndCountsCompareExactly)
{
    OVComponent *wall = component(QStringLiteral("Wall"),
        QStringLiteral(
            "void onAttributes( Builder &builder, ParameterContainer &pc )\n{\n"
            "builder.registerMaterial(\"Wall\", \"OUTER\", \"front\", \"Brick\");\n}\n"));
    // The script's "Wall" and "OUTER" are lowered on registration, so the path equals the one
    // declare() produces.
    EXPECT_EQ(wall->materialPaths(), QStringList {WallOuter0});
    // The query text is not lowered, so "Wall" finds nothing although the slot came from a script
    // that spelled it that way.
    EXPECT_EQ(
        builder->numberOfMaterialsInGroup(QStringLiteral("Wall"), QStringLiteral("outer")), 0);
    EXPECT_EQ(
        builder->numberOfMaterialsInGroup(QStringLiteral("wall"), QStringLiteral("outer")), 1);

    // The subgroup prefix has no closing dot: outerx counts for outer.
    OVComponent *other = plain();
    declare(other, QStringLiteral("front"), QStringLiteral("outerx"));
    // When slots are shared the subgroup must match exactly: wall.outer.0 exists, yet outerx gets
    // its own slot with a counter starting at 0.
    EXPECT_EQ(other->materialPaths(), QStringList {QStringLiteral("wall.outerx.0")});
    EXPECT_EQ(builder->numberOfMaterialGroupInComponent(
                  other, QStringLiteral("wall"), QStringLiteral("outer")),
        1);
}

TEST_F(BuilderMaterials, NothingIsDeclaredWhileADocumentIsRead)
{
    // Loading has to be switched on before component() is called, since creating the component
    // runs its onAttributes.
    builder->setLoading(true);
    OVComponent *wall = component(QStringLiteral("Wall"),
        QStringLiteral(
            "void onAttributes( Builder &builder, ParameterContainer &pc )\n{\n"
            "builder.registerMaterial(\"wall\", \"outer\", \"front\", \"Brick\");\n}\n"));
    EXPECT_TRUE(builder->materials().isEmpty());
    EXPECT_TRUE(wall->materialPaths().isEmpty());
    builder->setLoading(false);
    // The call names no component. It lands on wall, which is still the builder's current
    // component after its creation.
    builder->registerMaterial("wall", "outer", "front", "Brick");
    EXPECT_EQ(wall->materialPaths(), QStringList {WallOuter0});
}

TEST_F(BuilderMaterials, UseNeedsAnActiveComponentWithAreasOrSuchADescendant)
{
    OVComponent *house = plain();
    OVComponent *wall = plain();
    OVComponent *window = plain();
    house->addChild(wall);
    wall->addChild(window);
    declare(house, QString());
    OVBuilderMaterial *slot = builder->materials().at(0);
    // The house is active and has the slot, but its areas are empty, so it does not count as a
    // user.
    EXPECT_FALSE(builder->isMaterialUsed(slot, house));

    // The window shares the slot of the house and gives it an area. The search from house
    // therefore has to go two levels down to find a user.
    declare(window, QStringLiteral("frame"));
    EXPECT_TRUE(builder->isMaterialUsed(slot, house));
    // An inactive component does not hide its descendants: the window below the wall still counts.
    wall->setActive(false);
    EXPECT_TRUE(builder->isMaterialUsed(slot, house));
    // This removes the last user with areas; the house itself still has none.
    window->setActive(false);
    EXPECT_FALSE(builder->isMaterialUsed(slot, house));
    EXPECT_FALSE(builder->isMaterialUsed(slot, nullptr));
}

TEST_F(BuilderMaterials, AMaterialIndexCoversTheAreasItsTextContains)
{
    OVComponent *wall = plain();
    declare(wall, QStringLiteral("front back"));
    // materialIndexSupportsArea takes no component, so the index refers to the slots of the
    // current one.
    builder->setCurrentComponent(wall);
    struct Case
    {
        int index;
        const char *area;
        bool covered;
    };
    // The test is a substring search that ignores case, so "ront" is found in "front back".
    // Indexes 1 and -1 lie outside the single entry and act like an empty text, which contains the
    // empty area but not "front".
    const Case cases[] = {
        {0, "front", true},
        {0, "FRONT", true},
        {0, "ront", true},
        {0, "side", false},
        {1, "front", false},
        {1, "", true},
        {-1, "", true},
        {-1, "front", false},
    };
    for (const Case &c : cases) {
        // Adds the row's index and area to a failure message, as the rows share one expectation.
        SCOPED_TRACE(std::to_string(c.index) + " " + c.area);
        EXPECT_EQ(builder->materialIndexSupportsArea(c.index, c.area), c.covered);
    }
}

TEST_F(BuilderMaterials, SubGraphsAreMadeOnceNamedForTheMainSlotAndGetTheAdjective)
{
    LTTemplate *plaster = writeMaterialTemplate();
    addDefaultRed();
    OVComponent *house = plain();
    house->setGraph(core.scene.root.addSubGraph(-1));
    builder->setBaseComponent(house, &core.scene.root);
    // Four different subgroups give four slots, so positions in the builder's list and in the
    // house's area list agree. The indexes used below rely on this order.
    declare(house, QStringLiteral("front"), QStringLiteral("outer"));
    declare(house, QStringLiteral("front"), QStringLiteral("inner"));
    declare(house, QStringLiteral("front"), QStringLiteral("unused"));
    declare(house, QStringLiteral("front"), QStringLiteral("chosen"));
    const QList<OVBuilderMaterial *> declared = builder->materials();
    ASSERT_EQ(declared.size(), 4);
    // The upper-case form checks that the template is found whatever the case of the uuid.
    declared[0]->setMaterialUuid(plaster->uuid().toUpper());
    declared[0]->setMaterialWDSGKeywords(QStringLiteral("main"));
    declared[0]->setMaterialAdjective(QStringLiteral("rough"));
    declared[0]->setMaterialDefaultAdjectives(QStringLiteral("red"));
    // A uuid without template still gets its named, empty sub-graph; Main is no main.
    declared[1]->setMaterialUuid(QStringLiteral("{00000000-0000-0000-0000-000000000001}"));
    declared[1]->setMaterialWDSGKeywords(QStringLiteral("Main"));
    // No material chosen: no sub-graph.
    declared[3]->setMaterialUuid(plaster->uuid());
    // materialAreas() gives access to the component's own list, so this leaves slot 3 with a
    // material but no area. Slot 2 is the reverse, with an area but no uuid, and neither gets a
    // sub-graph.
    house->materialAreas()[3].clear();

    // Taken before the call so that growth can be measured: slots 0 and 1 should add one node
    // each.
    const int before = house->graph()->nodeList().size();
    builder->initMaterials(house);
    ASSERT_NE(declared[0]->graph(), nullptr);
    ASSERT_NE(declared[1]->graph(), nullptr);
    EXPECT_EQ(declared[2]->graph(), nullptr);
    EXPECT_EQ(declared[3]->graph(), nullptr);
    // The keyword "main" is appended to the slot's path after a semicolon. The comparison is case
    // sensitive, so slot 1 with "Main" keeps the bare path.
    EXPECT_EQ(static_cast<LTNodes::Node *>(declared[0]->graph())->name(),
        QStringLiteral("wall.outer.0;main"));
    EXPECT_EQ(
        static_cast<LTNodes::Node *>(declared[1]->graph())->name(), QStringLiteral("wall.inner.0"));
    EXPECT_TRUE(declared[1]->graph()->nodeList().isEmpty());
    EXPECT_EQ(house->graph()->nodeList().size(), before + 2);

    // The transform may sit below the slot's graph, as the stored template was itself a sub-graph,
    // so the search goes through nested graphs.
    LTNodes::Node *transform = nodeNamed(declared[0]->graph(), QStringLiteral("Transform"));
    ASSERT_NE(transform, nullptr);
    // The scale was never set on the node written to the file, so 2, 3, 4 can come from "rough"
    // alone.
    EXPECT_NEAR(NlpScene::component(transform, "scale", 0), 2.0f, 1e-5);
    EXPECT_NEAR(NlpScene::component(transform, "scale", 1), 3.0f, 1e-5);
    EXPECT_NEAR(NlpScene::component(transform, "scale", 2), 4.0f, 1e-5);
    // The slot's default adjective, from "Default", colours the material node.
    QList<LTNodes::Node *> materials;
    // Exactly one match is required before first() is called, which needs a list that is not
    // empty.
    ASSERT_EQ(
        declared[0]->graph()->findNode(QStringLiteral("material.material"), &materials, true), 1);
    LTNodes::Node *material = materials.first();
    const VAZevir::Color colour
        = material->paramContainer()->getColorParam(QStringLiteral("color"));
    EXPECT_NEAR(colour.r, 1.0f, 1e-5);
    EXPECT_NEAR(colour.g, 0.0f, 1e-5);
    EXPECT_NEAR(colour.b, 0.0f, 1e-5);

    // Again without clearing the links: nothing new.
    LTOVNodes::OVNodeGraph *first = declared[0]->graph();
    // The second call finds the slots already linked to graphs and keeps them: the pointer is
    // unchanged and the node count stays at before + 2 instead of reaching before + 4.
    builder->initMaterials(house);
    EXPECT_EQ(declared[0]->graph(), first);
    EXPECT_EQ(house->graph()->nodeList().size(), before + 2);
}

} // namespace
