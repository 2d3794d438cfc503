// The node-graph copy over scenes built from the real scene nodes on a root scene graph: nested
// graphs, every copied parameter kind, the mesh editor's own mesh, the data of node kinds that
// copy it themselves, connections inside and leaving the copied graph, and the graph's own data.

#include "ovnlpnodegraphcopy.h"

#include "lton_extruder.h"
#include "lton_mesheditor.h"
#include "lton_modellingtypes.h"
#include "tracertypes.h"

#include "lton_nodedatacopy.h"
#include "lton_nodegraph.h"
#include "lton_nodetypes.h"
#include "lton_ovnode.h"

#include "ltn_terminal.h"

#include "ltu_color.h"
#include "ltu_params_choice.h"
#include "ltu_params_color.h"
#include "ltu_params_numgroup.h"

#include "FacetryMesh.h"
#include "FacetryShared.h"

#include <QDomDocument>
#include <QDomElement>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using LTNodes::Node;
using LTNodes::NodeGraph;
using LTOVNodes::OVNodeGraph;

// Registration reaches beyond a single test, while SetUp runs before each one. The function-local
// static makes the lambda run on the first call only, so repeated calls cost nothing and register
// nothing twice.
void registerTypes()
{
    static const bool registered = [] {
        LTTracer::registerTracerTypes();
        LTOVNodes::registerModellingTypes();
        return true;
    }();
    Q_UNUSED(registered)
}

// Gives each test a fresh root graph and a fresh copier, while registered node types are
// process-wide and carry over from one test to the next. A test that replaces a registration
// therefore affects the tests run after it.
class NodeGraphCopyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The types are registered before the root is built, so they are in place by the time any
        // graph is asked to create a node.
        registerTypes();
        root = std::make_unique<OVNodeGraph>(nullptr, nullptr);
    }

    // A new object graph of the root (or of parent) with that name.
    NodeGraph *graph(const QString &name, NodeGraph *parent = nullptr)
    {
        // With no parent given the graph goes directly under the root. Names are not checked for
        // being unique, and the tests never delete the returned graph.
        NodeGraph *g = (parent ? parent : root.get())->addSubGraph(-1);
        g->setName(name);
        return g;
    }

    // Creates a node by its type name and gives it the name that named() and partners() later look
    // for. The result is null when the graph creates no node for that type, so callers assert on
    // it before use.
    static Node *add(NodeGraph *graph, const char *type, const QString &name)
    {
        Node *node = graph->addNode(QLatin1String(type), -1);
        if (node)
            node->setName(name);
        return node;
    }

    // The node of the graph's own list with that name.
    static Node *named(const NodeGraph *graph, const QString &name)
    {
        // Searches one level only and returns the first match. Nested graphs are entries of this
        // list themselves, so a node deeper down is reached by finding its graph, calling
        // toNodeGraph() and searching again.
        for (Node *node : graph->nodeList()) {
            if (node->name() == name)
                return node;
        }
        return nullptr;
    }

    // The names of the nodes at the other end of terminal's connections, in order.
    static QStringList partners(const Node *node, const QString &terminal)
    {
        // An unknown terminal name and a terminal without connections both give an empty list, so
        // a misspelt name shows up as missing links. The node itself must not be null.
        QStringList names;
        const LTNodes::Terminal *t = nullptr;
        for (const LTNodes::Terminal *candidate : node->terminalList()) {
            if (candidate->name() == terminal)
                t = candidate;
        }
        if (!t)
            return names;
        // One entry is added per connection, not per node: two links to the same node would list
        // its name twice.
        for (int i = 0; i < t->numConnections(); ++i)
            names.append(t->connectedToHost(i)->name());
        return names;
    }

    // Owns the scene of one test and often serves as the copy's destination too, in which case the
    // copy ends up beside its source.
    std::unique_ptr<OVNodeGraph> root;
    // Tests with a loop use the same copier for several copies in a row, so they also fail if one
    // copy leaves state behind that disturbs the next.
    OVNLPNodeGraphCopy copier;
};

TEST_F(NodeGraphCopyTest, EmptyGraphBecomesEmptyNamedSubGraphWithItsParameters)
{
    NodeGraph *source = graph(QStringLiteral("Chair"));
    // The setter takes a bare pointer without a length, so the array needs one entry for each
    // value of the group. The returned 3 is the number of values set.
    const float orientation[] = {1.0f, 0.0f, 0.0f};
    ASSERT_EQ(
        source->paramContainer()->setFloatGroupParam(QStringLiteral("orientation"), orientation),
        3);
    NodeGraph *destination = graph(QStringLiteral("Scene part"));

    NodeGraph *copy = copier.copyNodeGraph(source, destination);

    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parentGraph(), destination);
    // The destination holds the copy as its one direct node. This rules out a stray extra graph as
    // well as a copy placed somewhere else.
    EXPECT_EQ(destination->nodeList(), QList<Node *>({copy}));
    EXPECT_EQ(copy->name(), QStringLiteral("Chair"));
    EXPECT_EQ(copy->numNodes(), 0);
    // Everything descriptive is carried over, but the identity is not: source and copy live in the
    // same scene and must stay distinguishable.
    EXPECT_NE(copy->graphUid(), source->graphUid());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(copy->getFloatParam(QStringLiteral("orientation"), i), orientation[i]) << i;
}

TEST_F(NodeGraphCopyTest, AGraphIsNotCopiedIntoItselfOrAGraphInsideIt)
{
    // Such a copy would meet its own copies on the way down without end.
    NodeGraph *source = graph(QStringLiteral("Chair"));
    NodeGraph *leg = graph(QStringLiteral("Leg"), source);
    NodeGraph *foot = graph(QStringLiteral("Foot"), leg);
    // The destinations are zero, one and two levels below the source. A check of the direct parent
    // alone would refuse Leg but let Foot through, so the whole chain of ancestors matters.
    for (NodeGraph *destination : {source, leg, foot}) {
        SCOPED_TRACE(destination->name().toStdString());
        EXPECT_EQ(copier.copyNodeGraph(source, destination), nullptr);
    }
    // The counts show that a refusal happens before anything is added. numNodes() counts direct
    // nodes only, so the source has 1 (Leg) although Foot lies below it as well.
    EXPECT_EQ(source->numNodes(), 1);
    EXPECT_EQ(leg->numNodes(), 1);
    EXPECT_EQ(foot->numNodes(), 0);
    // Copying a graph inside into its enclosing graph is fine.
    EXPECT_NE(copier.copyNodeGraph(foot, source), nullptr);
    // Leg was there before and the copy of Foot now sits next to it, hence 1 + 1 = 2.
    EXPECT_EQ(source->numNodes(), 2);
}

// One parameter of a real node set away from its default, and how its copy must read.
struct ParameterCase
{
    // Shown by SCOPED_TRACE, so that a failure tells which row of the table it belongs to.
    const char *label;
    const char *type;
    const char *parameter;
    // Decides which of the following fields is used: the number kinds, check box and list read
    // values, the colour kind reads colour, and the rest read text. The unused fields hold
    // fillers.
    VAZevir::ParamType kind;
    std::vector<float> values; // number groups: the values; list: the item id
    VAZevir::Color colour;
    QString text;
};

TEST_F(NodeGraphCopyTest, EveryCopiedKindOfParameterTakesTheSourceValue)
{
    // Filler for the rows that do not test a colour. The colour row uses four different components
    // instead, so swapped channels would be noticed.
    const VAZevir::Color black(0.0f, 0.0f, 0.0f, 1.0f);
    // A row needs as many values as its parameter has, since the setters get no length. A check
    // box is handled as an int group of one, so {1} means ticked. For a list the single value is
    // the item's id, not its position.
    const ParameterCase cases[] = {
        {"float group of three", "geometry.afftrans", "position", VAZevir::ParamFloatGroup,
            {1.5f, -2.0f, 0.25f}, black, QString()},
        {"float group of two", "geometry.instancing.array", "posXRange", VAZevir::ParamFloatGroup,
            {-3.0f, 4.5f}, black, QString()},
        {"int group of three", "geometry.instancing.array", "posGridDim", VAZevir::ParamIntGroup,
            {2, 7, 3}, black, QString()},
        {"int of one", "geometry.instancing.circle", "numInstances", VAZevir::ParamIntGroup, {12},
            black, QString()},
        {"check box", "geometry.afftrans", "overridePosY", VAZevir::ParamCheckBox, {1}, black,
            QString()},
        // The perforated cube has id 8 at position 7: the copy must select it by id.
        {"list item by id", "geometry.shape", "primitiveType", VAZevir::ParamListBox, {8}, black,
            QString()},
        {"list of a material", "material.material", "diffModel", VAZevir::ParamListBox, {2}, black,
            QString()},
        {"colour", "material.material", "color", VAZevir::ParamColor, {},
            VAZevir::Color(0.25f, 0.5f, 0.75f, 1.0f), QString()},
        {"file name", "geometry.import.obj", "fileName", VAZevir::ParamFileName, {}, black,
            QStringLiteral("/nonexistent/chair model.obj")},
    };
    // Each round adds another "Source" and its copy to the same root. The repeated names do no
    // harm because the checks follow the returned pointers. A failed ASSERT leaves the whole test,
    // so the remaining rows are then not run.
    for (const ParameterCase &c : cases) {
        SCOPED_TRACE(c.label);
        NodeGraph *source = graph(QStringLiteral("Source"));
        Node *node = add(source, c.type, QStringLiteral("node"));
        ASSERT_NE(node, nullptr);
        VAZevir::IParameterContainer *params = node->paramContainer();
        const QString name = QLatin1String(c.parameter);
        // Confirms that the node really has a parameter of that name and kind, so a wrong row
        // fails here and not later as a seemingly bad copy.
        ASSERT_NE(params->getParamByName(name, c.kind), nullptr);
        switch (c.kind) {
        case VAZevir::ParamFloatGroup:
            ASSERT_GT(params->setFloatGroupParam(name, c.values.data()), 0);
            break;
        case VAZevir::ParamIntGroup:
        case VAZevir::ParamCheckBox: {
            // The table stores floats for both number kinds. Its int rows hold small whole
            // numbers, which a float represents exactly, so the conversion loses nothing.
            const std::vector<int> ints(c.values.begin(), c.values.end());
            ASSERT_GT(params->setIntGroupParam(name, ints.data()), 0);
            break;
        }
        case VAZevir::ParamListBox:
            params->setListParam(name, int(c.values[0]));
            // The list setter's result is not looked at here, so the selection is read back.
            // Without this, an id the list does not have could leave source and copy agreeing on
            // the wrong item.
            ASSERT_EQ(params->getListParam(name)->id, int(c.values[0]));
            break;
        case VAZevir::ParamColor:
            params->setColorParam(name, c.colour);
            // Reading back one component is enough to see that the colour was taken: the row sets
            // the third one to 0.75, while the filler black has 0 there.
            ASSERT_EQ(params->getColorParam(name)[2], c.colour[2]);
            break;
        default:
            params->setStringParam(name, c.text);
            break;
        }

        NodeGraph *copy = copier.copyNodeGraph(source, root.get());
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(copy->numNodes(), 1);
        Node *copied = copy->node(0);
        // The copy must be of the very same type, so the descriptors are compared as pointers.
        EXPECT_EQ(copied->descriptor(), node->descriptor());
        EXPECT_EQ(copied->name(), QStringLiteral("node"));
        EXPECT_NE(copied->graphUid(), node->graphUid());
        const VAZevir::IParameterContainer *result = copied->paramContainer();
        switch (c.kind) {
        case VAZevir::ParamFloatGroup:
            // Runs over the values of the row. For "float group of two" these are -3.0 at index 0
            // and 4.5 at index 1, compared exactly because a copy involves no arithmetic.
            for (int i = 0; i < int(c.values.size()); ++i)
                EXPECT_EQ(result->getFloatParam(name, i), c.values[i]) << i;
            break;
        case VAZevir::ParamIntGroup:
        case VAZevir::ParamCheckBox:
            for (int i = 0; i < int(c.values.size()); ++i)
                EXPECT_EQ(result->getIntParam(name, i), int(c.values[i])) << i;
            break;
        case VAZevir::ParamListBox:
            // The item is checked for null before its id is read, so a list without a selection
            // fails the test instead of crashing it.
            ASSERT_NE(result->getListParam(name), nullptr);
            EXPECT_EQ(result->getListParam(name)->id, int(c.values[0]));
            break;
        case VAZevir::ParamColor:
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(result->getColorParam(name)[i], c.colour[i]) << i;
            break;
        default:
            EXPECT_EQ(result->getStringParam(name), c.text);
            break;
        }
    }
}

TEST_F(NodeGraphCopyTest, KeyframedColourIsCopiedWithItsCurrentValueOnly)
{
    NodeGraph *source = graph(QStringLiteral("Source"));
    Node *material = add(source, "material.material", QStringLiteral("paint"));
    ASSERT_NE(material, nullptr);
    // The lookup yields a pointer to the stored parameter, hence the dereference. The static_cast
    // is not checked at run time; asking for ParamColor is what makes the target type right.
    auto *colour = static_cast<VAZevir::ColorParameter *>(
        *material->paramContainer()->getParamByName(QStringLiteral("color"), VAZevir::ParamColor));
    ASSERT_NE(colour, nullptr);
    // Here 0 means success, unlike the group setters, which return a count.
    ASSERT_EQ(colour->setKeyframeAt(0, VAZevir::Color(1.0f, 0.0f, 0.0f, 1.0f)), 0);
    ASSERT_EQ(colour->setKeyframeAt(10, VAZevir::Color(0.0f, 0.0f, 1.0f, 1.0f)), 0);
    // Set after the keyframes and different from both red and blue, so a copy that took a
    // keyframe's colour instead of the current one would be noticed.
    material->paramContainer()->setColorParam(
        QStringLiteral("color"), VAZevir::Color(0.5f, 0.25f, 0.125f, 1.0f));
    // The expected value is read from the parameter rather than repeated from the line above, so
    // the test does not depend on how the setter and the keyframes work together.
    const VAZevir::Color current = colour->value();

    NodeGraph *copy = copier.copyNodeGraph(source, root.get());

    ASSERT_EQ(copy->numNodes(), 1);
    auto *copied = static_cast<const VAZevir::ColorParameter *>(
        *copy->node(0)->paramContainer()->getParamByName(
            QStringLiteral("color"), VAZevir::ParamColor));
    ASSERT_NE(copied, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(copied->value()[i], current[i]) << i;
    // The copy has no keyframes at all, while the source still has its two, so they were neither
    // carried over nor moved.
    EXPECT_TRUE(copied->keyframes().isEmpty());
    EXPECT_EQ(colour->keyframes().size(), 2);
}

// A group of another size in the node copied to: only the shared values are taken and the
// others keep theirs (the sanitizers catch any read past the source's values).
TEST_F(NodeGraphCopyTest, NumberGroupsOfAnotherSizeTakeOnlyTheSharedValues)
{
    // toSize is not applied to anything. It states the size the target's group has by itself and
    // must still have after the copy.
    struct Case
    {
        const char *label;
        int fromSize;
        int toSize;
    };
    // With sizes 2 and 3 the target ends as 10, 11, 3 for the floats and 20, 21, 6 for the ints.
    // With 4 and 3 it ends as 10, 11, 12 and the source's fourth value, 13, is dropped.
    const Case cases[]
        = {{"source smaller", 2, 3}, {"source larger", 4, 3}, {"one of three", 1, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        NodeGraph *g = graph(QStringLiteral("Sizes"));
        Node *from = add(g, "geometry.instancing.array", QStringLiteral("from"));
        Node *to = add(g, "geometry.instancing.array", QStringLiteral("to"));
        ASSERT_TRUE(from && to);
        auto *fromGap = static_cast<VAZevir::NumGroupParameter<float> *>(
            *from->paramContainer()->getParamByName(QStringLiteral("posGap")));
        auto *fromGrid = static_cast<VAZevir::NumGroupParameter<int> *>(
            *from->paramContainer()->getParamByName(QStringLiteral("posGridDim")));
        ASSERT_TRUE(fromGap && fromGrid);
        // Own arrays of the sizes the case asks for, their values away from to's.
        fromGap->resize(nullptr, c.fromSize);
        // Resizing has to come before the values are set: in the "source larger" case index 3
        // exists only once the group has four entries.
        fromGrid->resize(nullptr, c.fromSize);
        for (int i = 0; i < c.fromSize; ++i) {
            ASSERT_EQ(fromGap->setValue(10.0f + float(i), i), 1);
            ASSERT_EQ(fromGrid->setValue(20 + i, i), 1);
        }
        // The target's values differ from the source's at every index, so each position shows
        // which side its value came from.
        const float toGap[] = {1.0f, 2.0f, 3.0f};
        const int toGrid[] = {4, 5, 6};
        to->paramContainer()->setFloatGroupParam(QStringLiteral("posGap"), toGap);
        to->paramContainer()->setIntGroupParam(QStringLiteral("posGridDim"), toGrid);

        // Calls the parameter step directly on two existing nodes of one graph, without copying a
        // graph around them.
        copier.copyNodeParameters(from, to);

        for (int i = 0; i < c.toSize; ++i) {
            const bool shared = i < c.fromSize;
            EXPECT_EQ(to->getFloatParam(QStringLiteral("posGap"), i),
                shared ? 10.0f + float(i) : toGap[i])
                << i;
            EXPECT_EQ(to->getIntParam(QStringLiteral("posGridDim"), i), shared ? 20 + i : toGrid[i])
                << i;
        }
        // The copy must not resize the target to the source's size, whichever of the two is
        // larger.
        EXPECT_EQ(to->paramContainer()->groupParamSize(QStringLiteral("posGap")), c.toSize);
    }
}

TEST_F(NodeGraphCopyTest, NestedGraphsAreCopiedInPlaceWithTheirConnectionsBetweenTheCopies)
{
    // Table: a shape into a transform, and a nested "Leg" graph whose shape feeds a transform of
    // its own and whose transform feeds the outer material-less transform chain one level up.
    NodeGraph *source = graph(QStringLiteral("Table"));
    Node *top = add(source, "geometry.shape", QStringLiteral("top"));
    Node *place = add(source, "geometry.afftrans", QStringLiteral("place"));
    // Leg is added before lift, yet one of its nodes feeds lift. Going through the list in order,
    // Leg's content is met while lift has no copy yet, so a link can only be made once both of its
    // ends have been copied.
    NodeGraph *leg = graph(QStringLiteral("Leg"), source);
    Node *legShape = add(leg, "geometry.shape", QStringLiteral("legShape"));
    Node *legMove = add(leg, "geometry.afftrans", QStringLiteral("legMove"));
    NodeGraph *foot = graph(QStringLiteral("Foot"), leg);
    Node *footShape = add(foot, "geometry.shape", QStringLiteral("footShape"));
    Node *lift = add(source, "geometry.afftrans", QStringLiteral("lift"));
    ASSERT_TRUE(top && place && legShape && legMove && footShape && lift);
    // The links cover the different distances: within the outer graph, within Leg, from Leg one
    // level up, and from Foot two levels up. The input of place gets two of them.
    ASSERT_EQ(top->connect(QStringLiteral("out"), place, QStringLiteral("in")), 0);
    ASSERT_EQ(legShape->connect(QStringLiteral("out"), legMove, QStringLiteral("in")), 0);
    ASSERT_EQ(legMove->connect(QStringLiteral("out"), lift, QStringLiteral("in")), 0);
    ASSERT_EQ(footShape->connect(QStringLiteral("out"), place, QStringLiteral("in")), 0);

    NodeGraph *copy = copier.copyNodeGraph(source, root.get());

    ASSERT_NE(copy, nullptr);
    // Counts through the nested levels, so a node lost inside Leg or Foot is noticed here even if
    // the outer graph looks complete.
    EXPECT_EQ(copy->totalNumNodes(), source->totalNumNodes());
    Node *placeCopy = named(copy, QStringLiteral("place"));
    Node *liftCopy = named(copy, QStringLiteral("lift"));
    Node *legCopyNode = named(copy, QStringLiteral("Leg"));
    ASSERT_TRUE(placeCopy && liftCopy && legCopyNode);
    NodeGraph *legCopy = legCopyNode->toNodeGraph();
    ASSERT_NE(legCopy, nullptr);
    Node *legMoveCopy = named(legCopy, QStringLiteral("legMove"));
    Node *footCopyNode = named(legCopy, QStringLiteral("Foot"));
    ASSERT_TRUE(legMoveCopy && footCopyNode && footCopyNode->toNodeGraph());
    Node *footShapeCopy = named(footCopyNode->toNodeGraph(), QStringLiteral("footShape"));
    ASSERT_NE(footShapeCopy, nullptr);

    EXPECT_EQ(partners(named(copy, QStringLiteral("top")), QStringLiteral("out")),
        QStringList({QStringLiteral("place")}));
    EXPECT_EQ(partners(named(legCopy, QStringLiteral("legShape")), QStringLiteral("out")),
        QStringList({QStringLiteral("legMove")}));
    // Across levels, and to the copies, not to the source's nodes.
    EXPECT_EQ(legMoveCopy->connectedNodes(0, ~0u), QList<Node *>({liftCopy}));
    EXPECT_EQ(footShapeCopy->connectedNodes(0, ~0u), QList<Node *>({placeCopy}));
    EXPECT_EQ(partners(placeCopy, QStringLiteral("in")).size(), 2);
    // The source keeps exactly its own links.
    EXPECT_EQ(place->connectedNodes(~0u, 0), QList<Node *>({top, footShape}));
    EXPECT_EQ(lift->connectedNodes(~0u, 0), QList<Node *>({legMove}));
}

TEST_F(NodeGraphCopyTest, ConnectionToANodeOutsideTheCopiedGraphIsNotMade)
{
    NodeGraph *source = graph(QStringLiteral("Lamp"));
    Node *bulb = add(source, "geometry.shape", QStringLiteral("bulb"));
    NodeGraph *elsewhere = graph(QStringLiteral("Elsewhere"));
    Node *outside = add(elsewhere, "geometry.afftrans", QStringLiteral("outside"));
    ASSERT_TRUE(bulb && outside);
    ASSERT_EQ(bulb->connect(QStringLiteral("out"), outside, QStringLiteral("in")), 0);

    NodeGraph *copy = copier.copyNodeGraph(source, root.get());

    ASSERT_EQ(copy->numNodes(), 1);
    // Both masks are full, so neither an input nor an output of the copied bulb may be connected.
    EXPECT_TRUE(copy->node(0)->connectedNodes(~0u, ~0u).isEmpty());
    // The outside node still has its one link to the original bulb. Had the copy been connected
    // too, two nodes would be listed.
    EXPECT_EQ(outside->connectedNodes(~0u, 0), QList<Node *>({bulb}));
}

TEST_F(NodeGraphCopyTest, CopiedMeshEditorOwnsItsMeshAndKeepsItsAreas)
{
    NodeGraph *source = graph(QStringLiteral("Box"));
    // The dynamic_cast gives null both for a node of another class and for a failed creation, so
    // the single assertion below covers the two.
    auto *editor = dynamic_cast<LTOVNodes::NodeMeshEditor *>(
        add(source, "geometry.modifier.mesheditor", QStringLiteral("editor")));
    ASSERT_NE(editor, nullptr);
    Facetry::SharedPointer<Facetry::Mesh> mesh(new Facetry::Mesh);
    std::vector<Facetry::VertexHandle> quad {mesh->addVertex(Facetry::Vec3(0, 0, 0)),
        mesh->addVertex(Facetry::Vec3(1, 0, 0)), mesh->addVertex(Facetry::Vec3(1, 1, 0)),
        mesh->addVertex(Facetry::Vec3(0, 1, 0))};
    // The first face of a new mesh has index 0, which is the number stored under "front" below.
    ASSERT_EQ(mesh->addFace(quad).idx(), 0);
    editor->setMesh(mesh);
    editor->areas().insert(QStringLiteral("front"), QList<int>({0}));

    NodeGraph *copy = copier.copyNodeGraph(source, root.get());

    ASSERT_EQ(copy->numNodes(), 1);
    auto *copied = dynamic_cast<LTOVNodes::NodeMeshEditor *>(copy->node(0));
    ASSERT_NE(copied, nullptr);
    const Facetry::SharedPointer<Facetry::Mesh> copiedMesh = copied->mesh();
    ASSERT_TRUE(copiedMesh);
    // The shared pointers are turned into plain ones so that the mesh objects themselves are
    // compared: equal content is wanted, but in a second object.
    EXPECT_NE(
        static_cast<const Facetry::Mesh *>(copiedMesh), static_cast<const Facetry::Mesh *>(mesh));
    ASSERT_EQ(copiedMesh->vertexCount(), 4);
    ASSERT_EQ(copiedMesh->faceCount(), 1);
    EXPECT_EQ(copiedMesh->vertex(2), Facetry::Vec3(1, 1, 0));
    EXPECT_EQ(copied->areas().value(QStringLiteral("front")), QList<int>({0}));

    // The copy is changed and the source read again. The source must stay at 4 vertices, with
    // vertex 2 at (1, 1, 0), although the copy now has 5 and its vertex 2 at (5, 5, 5).
    copiedMesh->setVertex(Facetry::VertexHandle(2), Facetry::Vec3(5, 5, 5));
    copiedMesh->addVertex(Facetry::Vec3(9, 9, 9));
    EXPECT_EQ(editor->mesh()->vertexCount(), 4);
    EXPECT_EQ(editor->mesh()->vertex(2), Facetry::Vec3(1, 1, 0));
}

TEST_F(NodeGraphCopyTest, ExtruderCopyCarriesItsLinesAndAMeshOfItsOwn)
{
    // The real node, whatever an earlier case registered in its place; no root offers the type
    // by itself.
    ASSERT_TRUE(LTOVNodes::BuiltinNodeTypes::registerNodeType(
        LTOVNodes::NodeExtruder::m_descriptor.uuid, &LTOVNodes::NodeExtruder::create, nullptr));
    // Has to happen before the node is requested: the graph below the root creates it by the uuid,
    // and the root must offer that type by then.
    root->addNodeType(&LTOVNodes::NodeExtruder::m_descriptor);
    NodeGraph *source = graph(QStringLiteral("Outline"));
    auto *extruder = dynamic_cast<LTOVNodes::NodeExtruder *>(
        source->addNode(LTOVNodes::NodeExtruder::m_descriptor.uuid.toString(), -1));
    ASSERT_NE(extruder, nullptr);
    Facetry::PolylineT<Facetry::Vec3> square;
    // Five points for four corners: the outline is closed by repeating its first point.
    for (const Facetry::Vec3 &p : {Facetry::Vec3(0, 0, 0), Facetry::Vec3(2, 0, 0),
             Facetry::Vec3(2, 2, 0), Facetry::Vec3(0, 2, 0), Facetry::Vec3(0, 0, 0)})
        square.pushBack(p);
    Facetry::PolylineT<Facetry::Vec3> stroke;
    // A line of a single point is the smallest non-empty one. It must arrive as it is, not be
    // dropped for being too short.
    stroke.pushBack(Facetry::Vec3(0.1f, -0.2f, 0.3f));
    extruder->polylines = {square, stroke};
    // Without a built mesh there would be nothing to compare: the counts below come from its
    // result.
    ASSERT_TRUE(extruder->buildMesh(0, 1.0f, 0.0f, true, true));
    const int vertices = extruder->mesh()->vertexCount();

    NodeGraph *copy = copier.copyNodeGraph(source, root.get());

    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->numNodes(), 1);
    auto *copied = dynamic_cast<LTOVNodes::NodeExtruder *>(copy->node(0));
    ASSERT_NE(copied, nullptr);
    // Checked with ASSERT because the two lines are indexed next, which must not happen on a
    // shorter vector.
    ASSERT_EQ(copied->polylines.size(), 2u);
    EXPECT_EQ(copied->polylines[0].getData(), square.getData());
    EXPECT_EQ(copied->polylines[1].getData(), stroke.getData());
    ASSERT_NE(copied->mesh(), extruder->mesh());
    EXPECT_EQ(copied->mesh()->vertexCount(), vertices);
    EXPECT_EQ(copied->mesh()->faceCount(), extruder->mesh()->faceCount());

    // The mesh and the lines are changed in the copy to show that neither is shared. The source
    // keeps its vertex count and both lines.
    copied->mesh()->addVertex(Facetry::Vec3(9, 9, 9));
    copied->polylines.clear();
    EXPECT_EQ(extruder->mesh()->vertexCount(), vertices);
    EXPECT_EQ(extruder->polylines.size(), 2u);
}

// A node kind that keeps data outside its parameters and copies it itself; it poses as the type
// the case names.
class DataNode : public LTOVNodes::OVNode, public LTOVNodes::INodeDataCopy
{
public:
    // NodePublisher and Node are virtual bases, so this most derived class has to initialise them
    // itself; what OVNode passes on to them is ignored. The uid is therefore given to both Node
    // and OVNode.
    explicit DataNode(int uid)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(uid, QString(), nullptr)
        , OVNode(uid, QString(), nullptr)
        , container(this, QStringLiteral("datanode"), QString())
    {
        addTerminal(QStringLiteral("out"), 0, 9, VAZevir::HelpItem());
    }

    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    // Reads a static, so all DataNodes report whichever type is set at the moment, including those
    // created earlier under another one.
    const LTOVNodes::OVNodeDescriptor *descriptor() const override { return posedType; }
    // Counts every call, even one with a source of another class, which leaves data untouched. A
    // test can thus tell "never called" from "called without effect".
    void copyNodeDataFrom(const LTNodes::Node *source) override
    {
        ++copies;
        if (const auto *other = dynamic_cast<const DataNode *>(source))
            data = other->data;
    }

    // Null until a test sets it, which must happen before a DataNode is created or asked for its
    // type.
    static const LTOVNodes::OVNodeDescriptor *posedType;
    LTNodes::NodeParameterContainer container;
    // Lives outside container, so copying parameters cannot carry it over; only copyNodeDataFrom()
    // does.
    QString data;
    int copies = 0;
};

const LTOVNodes::OVNodeDescriptor *DataNode::posedType = nullptr;

// Has the signature the type registration and the descriptor expect. The node is allocated with
// new and handed over to the caller.
LTNodes::Node *createDataNode(int uid)
{
    return new DataNode(uid);
}

TEST_F(NodeGraphCopyTest, NodeKindsWithOwnDataCopyItThroughTheirInterface)
{
    // The test's node stands in for the extruder and the image texture: it takes their types'
    // registration for the rest of the program (the extruder's own copy is a case of its own,
    // which registers the real node again).
    const char *const types[]
        = {"{aa1f78ae-770f-4c87-9349-c7b3a9e94634}", "{45ad671d-de92-4e7b-87a2-6d828afcee70}"};
    for (const char *type : types) {
        SCOPED_TRACE(type);
        const QUuid uuid {QString(QLatin1String(type))};
        ASSERT_TRUE(LTOVNodes::BuiltinNodeTypes::registerNodeType(uuid, &createDataNode, nullptr));
        // Looked up after registering, so that the nodes report the descriptor that is now stored
        // under this uuid.
        DataNode::posedType = LTOVNodes::BuiltinNodeTypes::find(uuid);
        // The image texture is offered by every root already, the extruder is not.
        root->addNodeType(DataNode::posedType);
        NodeGraph *source = graph(QStringLiteral("Source"));
        // The cast also proves that the graph used the test's factory; a node of the real kind
        // would give null here.
        auto *node = dynamic_cast<DataNode *>(source->addNode(uuid.toString(), -1));
        ASSERT_NE(node, nullptr);
        node->data = QStringLiteral("outline and picture");

        NodeGraph *copy = copier.copyNodeGraph(source, root.get());

        ASSERT_EQ(copy->numNodes(), 1);
        auto *copied = dynamic_cast<DataNode *>(copy->node(0));
        ASSERT_NE(copied, nullptr);
        EXPECT_EQ(copied->data, QStringLiteral("outline and picture"));
        // Exactly one call on the copy: data handed over twice would look right but still fail
        // here.
        EXPECT_EQ(copied->copies, 1);
    }
}

TEST_F(NodeGraphCopyTest, OtherNodeKindsAreNotAskedForTheirData)
{
    // A node of an ordinary type that happens to have the interface copies parameters only.
    static const LTOVNodes::OVNodeDescriptor plain(QStringLiteral("test.plaindata"),
        QUuid(QStringLiteral("{5c5c5c5c-1111-2222-3333-444444444444}")),
        QStringLiteral("Plain Data"), QString(), &createDataNode, nullptr, nullptr);
    // posedType keeps this address after the test body has returned, and the root with its nodes
    // is destroyed only later with the fixture. The descriptor is therefore static; a plain local
    // would be gone by then.
    DataNode::posedType = &plain;
    ASSERT_TRUE(root->addNodeType(&plain));
    NodeGraph *source = graph(QStringLiteral("Source"));
    auto *node = dynamic_cast<DataNode *>(source->addNode(QStringLiteral("test.plaindata"), -1));
    ASSERT_NE(node, nullptr);
    node->data = QStringLiteral("kept back");

    NodeGraph *copy = copier.copyNodeGraph(source, root.get());

    ASSERT_EQ(copy->numNodes(), 1);
    auto *copied = dynamic_cast<DataNode *>(copy->node(0));
    ASSERT_NE(copied, nullptr);
    // The successful cast shows that the copy does have the interface, so a count of 0 means the
    // node's type decides whether it is asked, not the interface alone.
    EXPECT_EQ(copied->copies, 0);
    EXPECT_TRUE(copied->data.isEmpty());
}

TEST_F(NodeGraphCopyTest, GraphDataGoesWithEachCopiedGraph)
{
    NodeGraph *source = graph(QStringLiteral("Cupboard"));
    source->graphAuxData().insert(QStringLiteral("builderUuid"), QStringLiteral("{outer}"));
    source->graphAuxData().insert(QStringLiteral("builderAttributes"), QStringLiteral("doors=2"));
    NodeGraph *drawer = graph(QStringLiteral("Drawer"), source);
    // The nested graph gets a different value under the same key, so handing the outer graph's
    // data down to it would be noticed.
    drawer->graphAuxData().insert(QStringLiteral("builderUuid"), QStringLiteral("{inner}"));
    NodeGraph *destination = graph(QStringLiteral("Room"));

    NodeGraph *copy = copier.copyNodeGraph(source, destination);

    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->graphAuxData(), source->graphAuxData());
    Node *drawerCopy = named(copy, QStringLiteral("Drawer"));
    ASSERT_TRUE(drawerCopy && drawerCopy->toNodeGraph());
    EXPECT_EQ(drawerCopy->toNodeGraph()->graphAuxData(), drawer->graphAuxData());
    // The data belongs to the copied graphs and must not spill over into the graph that receives
    // them.
    EXPECT_TRUE(destination->graphAuxData().isEmpty());
}

} // namespace

// The copy of an object graph whose nested graph holds a lofted object (a type only the program's
// scene offers), into an object graph the scene read from a document: every copied graph creates
// from the scene's types, so the lofted object is copied at its depth.
TEST_F(NodeGraphCopyTest, CopiesInAGraphReadFromASceneTakeTheScenesTypes)
{
    const LTOVNodes::OVNodeDescriptor *lofter = LTOVNodes::BuiltinNodeTypes::find(
        QUuid(QStringLiteral("896D2A23-ADA1-4A80-BC89-4432DAD37583")));
    ASSERT_NE(lofter, nullptr);
    // Adds the type to this root alone. The graph "Body", two levels down, can then create the
    // node by its type name.
    ASSERT_TRUE(root->addNodeType(lofter));
    NodeGraph *source = graph(QStringLiteral("Vase"));
    NodeGraph *body = graph(QStringLiteral("Body"), source);
    ASSERT_NE(add(body, "geometry.lofting", QStringLiteral("profile")), nullptr);

    // The scene's "Shelf" as a saved scene holds it, read back into the scene.
    OVNodeGraph saved(nullptr, nullptr);
    // This is a separate root that was never given the lofted type, so the stored document cannot
    // be where "Shelf" gets it from.
    saved.addSubGraph(-1)->setName(QStringLiteral("Shelf"));
    // store() hands over a document allocated for the caller, so it is put into a unique_ptr at
    // once and freed at the end of the test.
    const std::unique_ptr<QDomDocument> document(saved.store(false));
    QList<Node *> loaded;
    ASSERT_EQ(root->load(document->documentElement(), false, LTNodes::LoadConnectionsFound, &loaded,
                  nullptr),
        0);
    // load() returns 0 on success and fills the list with the nodes it created, here the one graph
    // that was saved.
    ASSERT_EQ(loaded.size(), 1);
    NodeGraph *shelf = loaded.first()->toNodeGraph();
    ASSERT_NE(shelf, nullptr);

    NodeGraph *copy = copier.copyNodeGraph(source, shelf);

    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->totalNumNodes(), source->totalNumNodes());
    Node *bodyCopy = named(copy, QStringLiteral("Body"));
    ASSERT_TRUE(bodyCopy && bodyCopy->toNodeGraph());
    Node *profile = named(bodyCopy->toNodeGraph(), QStringLiteral("profile"));
    ASSERT_NE(profile, nullptr);
    // The same descriptor pointer means that the node was created from the type added to the root,
    // not from some other type of that name.
    EXPECT_EQ(profile->descriptor(), lofter);
    // The qualified name calls NodeGraph's own version on the root, bypassing anything OVNodeGraph
    // declares under that name. The graph read from the document must offer the same types.
    EXPECT_EQ(shelf->availableNodeList(), root->LTNodes::NodeGraph::availableNodeList());
}
