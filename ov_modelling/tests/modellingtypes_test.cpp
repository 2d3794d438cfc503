// The modelling node types in the scene graph's registry: offered by every root, created by type
// name with their drawers, and with the terminals, parameter lists, ranges and defaults that scene
// files name.

#include "lton_modellingtypes.h"
#include "lton_objimporter.h"
#include "lton_vertexmodifier.h"

#include "basegeometricdrawer.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"
#include "lton_nodetypes.h"

#include "ltn_terminal.h"

#include "ltu_params.h"

#include <QStringList>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Registration runs in the suite-level setup, so gtest calls it once before the first test rather
// than before each one. The tests share nothing else: one builds its own graph, the other its own
// two nodes.
class ModellingTypes : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        LTTracer::registerTracerTypes();
        LTOVNodes::registerModellingTypes();
        // Twice changes nothing.
        LTOVNodes::registerModellingTypes();
    }
};

// Keeps the container's order, so comparing the result with an expected QStringList checks the
// order and number of lists as well as their names.
QStringList listNames(const VAZevir::IParameterContainer *container)
{
    QStringList names;
    for (const VAZevir::ParameterList &list : container->paramLists())
        names.append(list.name);
    return names;
}

// Also order-preserving: a parameter that is moved, added or dropped within its list makes the
// comparison fail, not just a renamed one.
QStringList parameterNames(const VAZevir::ParameterList &list)
{
    QStringList names;
    for (const VAZevir::Parameter *p : list.parameters)
        names.append(p->name());
    return names;
}

} // namespace

TEST_F(ModellingTypes, BothTypesAreOfferedAndCreatedByNameWithTheirDrawers)
{
    // The offered types are read from the root, while the nodes are created in the sub graph below
    // it.
    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    LTOVNodes::OVNodeGraph *object = root.addSubGraph(-1);
    struct Case
    {
        const char *typeName;
        QUuid uuid;
    };
    // QUuid parses hex digits without regard to case, so the mixed upper and lower case of these
    // texts does not affect the match.
    const Case cases[] = {
        {"geometry.import.obj", QUuid(QStringLiteral("3e7b6c01-051b-40f6-8d27-c1bddb81024f"))},
        {"geometry.modifier.heightmap",
            QUuid(QStringLiteral("FB318961-18A5-473f-9EA3-D66296E3D9D5"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typeName);
        // Reset for each case, so a type that is not offered leaves it null and stops at the
        // assertion below instead of reusing the previous case's match.
        const LTOVNodes::OVNodeDescriptor *type = nullptr;
        for (const LTOVNodes::OVNodeDescriptor *offered : *root.availableNodeList()) {
            if (offered->uuid == c.uuid)
                type = offered;
        }
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->path, QLatin1String(c.typeName));
        EXPECT_NE(type->create, nullptr);
        ASSERT_NE(type->drawerFactory, nullptr);

        LTOVNodes::OVNode *node = object->addNode(QLatin1String(c.typeName), -1);
        ASSERT_NE(node, nullptr);
        // Compares pointers: creation by name has to resolve to the very descriptor that the root
        // offers, not to an equal copy.
        EXPECT_EQ(node->descriptor(), type);
        EXPECT_EQ(node->paramContainer()->name(), QLatin1String(c.typeName));
        // The drawer: the plain geometric drawer, attached to the node.
        std::unique_ptr<LTOVNodes::IDrawer> drawer(type->drawerFactory(nullptr, node, nullptr));
        // The cast gives null for an unrelated drawer class, but a class derived from
        // BaseGeometricDrawer would pass too.
        auto *geometric = dynamic_cast<LTTracer::BaseGeometricDrawer *>(drawer.get());
        ASSERT_NE(geometric, nullptr);
        // The cast applies to the dereferenced OVNode, so it goes through a conversion of the
        // graph node to its geometric node pointer, which must be the one the drawer holds.
        EXPECT_EQ(geometric->geometricNode(), static_cast<LTTracer::BaseGeometricNode *>(*node));
        EXPECT_NE(geometric->sharedData(), nullptr);
    }
    // The modifier fourth among the offered types, after the transform and the two instancers.
    ASSERT_GE(root.availableNodeList()->size(), 4);
    // The index counts from zero, so 3 is the fourth entry; the size assertion before it keeps the
    // access in range.
    EXPECT_EQ(root.availableNodeList()->at(3)->uuid, LTOVNodes::VertexModifier::typeId());
}

TEST_F(ModellingTypes, TerminalsAndParametersAsScenesNameThem)
{
    LTOVNodes::ObjImporter importer(1);
    LTOVNodes::VertexModifier modifier(2);
    struct TerminalCase
    {
        LTNodes::Node *node;
        const char *name;
        unsigned in;
        unsigned out;
    };
    // Rows of the same node must stand in terminal index order, because the loop looks terminals
    // up by position and only then compares names.
    const TerminalCase terminals[] = {
        {&importer, "out", 0, 9},
        {&modifier, "inHeight", 2, 0},
        {&modifier, "in", 8, 0},
        {&modifier, "out", 0, 9},
    };
    // One running terminal index per node, importer first. The importer's row reads its terminal
    // 0; the modifier's rows then read 0, 1 and 2, whatever the importer has used.
    int index[2] = {0, 0};
    for (const TerminalCase &t : terminals) {
        SCOPED_TRACE(t.name);
        const int which = t.node == &importer ? 0 : 1;
        LTNodes::Terminal *terminal = t.node->terminal(index[which]++);
        ASSERT_NE(terminal, nullptr);
        EXPECT_EQ(terminal->name(), QLatin1String(t.name));
        EXPECT_EQ(terminal->inConnectFlags(), t.in);
        EXPECT_EQ(terminal->outConnectFlags(), t.out);
    }
    // The loop visits only the terminals in the table, so these counts are what catches an extra
    // one at the end.
    EXPECT_EQ(importer.numTerminals(), 1);
    EXPECT_EQ(modifier.numTerminals(), 3);

    EXPECT_EQ(
        listNames(importer.paramContainer()), QStringList {QStringLiteral("General settings")});
    EXPECT_EQ(parameterNames(importer.paramContainer()->paramLists().at(0)),
        (QStringList {QStringLiteral("generalBox"), QStringLiteral("fileName"),
            QStringLiteral("scale"), QStringLiteral("loadNormals")}));
    // The shape's smoothing list follows the modifier's own, shown and stored with it.
    EXPECT_EQ(listNames(modifier.paramContainer()),
        (QStringList {QStringLiteral("General settings"), QStringLiteral("mesh")}));
    EXPECT_EQ(parameterNames(modifier.paramContainer()->paramLists().at(0)),
        (QStringList {
            QStringLiteral("generalBox"), QStringLiteral("amplitude"), QStringLiteral("ntris")}));

    struct RangeCase
    {
        LTNodes::Node *node;
        const char *name;
        float def;
        float below; // refused
        float low; // accepted
        float high; // accepted
        float above; // refused
        int displayFlags;
    };
    // The accepted limits are inclusive: ntris takes 1 and 1000000, while its refused neighbours
    // are 0 and 1000001.
    const RangeCase ranges[] = {
        {&importer, "scale", 1, -0.01f, 0, 100, 100.5f, 5},
        {&importer, "loadNormals", 0, -1, 0, 1, 2, 1},
        {&modifier, "amplitude", 1, -0.01f, 0, 100, 100.5f, 1},
        {&modifier, "ntris", 100, 0, 1, 1000000, 1000001, 1},
    };
    for (const RangeCase &r : ranges) {
        SCOPED_TRACE(r.name);
        const QString name = QLatin1String(r.name);
        const VAZevir::Parameter *p = r.node->paramContainer()->getParamByName(name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->displayFlags(), r.displayFlags);
        // The int parameters are picked out by name. A new int row in the table must be added here
        // too, or it would go through the float accessors.
        const bool isInt = name == QLatin1String("loadNormals") || name == QLatin1String("ntris");
        // Ints are compared as floats, which is exact here: the largest value, 1000001, is well
        // below 2^24, up to which a float holds every integer.
        const auto value = [&]() {
            return isInt ? float(r.node->getIntParam(name)) : r.node->getFloatParam(name);
        };
        // For int parameters the conversion drops any fraction, so their limits in the table have
        // to be whole numbers: 0.5 would arrive as 0.
        const auto set = [&](float v) {
            if (isInt)
                r.node->setIntParam(name, int(v));
            else
                r.node->setFloatParam(name, v);
        };
        // The default has to be read before the first set on this parameter.
        EXPECT_EQ(value(), r.def);
        // Low comes before high on purpose: the loop leaves the parameter at high, the value
        // expected after the two out-of-range sets. For scale it goes 1, 0, 100 and is then still
        // 100 after -0.01 and 100.5.
        for (float v : {r.low, r.high}) {
            set(v);
            EXPECT_EQ(value(), v);
        }
        set(r.below);
        set(r.above);
        EXPECT_EQ(value(), r.high);
    }
    EXPECT_EQ(importer.paramContainer()->getParamByName(QStringLiteral("fileName"))->type(),
        VAZevir::ParamFileName);

    // Help: the display name as title, the link of the importer.
    EXPECT_EQ(importer.paramContainer()->helpItem().title(), QStringLiteral("Obj Import"));
    EXPECT_EQ(importer.paramContainer()->helpItem().body(),
        QStringLiteral("The node imports geometry data from .obj files."));
    // An assertion rather than an expectation, since the next check indexes the first link.
    ASSERT_EQ(importer.paramContainer()->helpItem().links().size(), 1);
    EXPECT_EQ(importer.paramContainer()->helpItem().links().at(0).name(),
        QStringLiteral("OBJ file format"));
    EXPECT_EQ(modifier.paramContainer()->helpItem().title(), QStringLiteral("Heightmap Modifier"));
}
