// The procedural node types in the scene graph's registry: each type built so far is created by
// its type id and by its uuid in any of its written forms, is drawn as its record says, and comes
// back from node-graph XML as the same class with its values, also with stored values outside
// their ranges; the diamond-square type is never offered. Then the frame the types share: output terminals that forward to their node and the
// rule by which a sample input takes its source.

#include "proceduraltestsupport.h"

#include "lton_imagenode.h"
#include "lton_lanemark.h"
#include "lton_pattern.h"
#include "lton_proceduralnode.h"
#include "lton_road.h"
#include "lton_script1dgen.h"
#include "lton_slope.h"
#include "lton_smoke.h"
#include "lton_spot.h"
#include "lton_stone.h"
#include "lton_terrain.h"
#include "lton_wood.h"

#include "basegeometricdrawer.h"

#include "lton_nodegraph.h"
#include "lton_nodetypes.h"

#include "ltn_terminal.h"
#include "ltu_boundingbox.h"
#include "ltu_params.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>

#include <cmath>
#include <functional>
#include <memory>

using ProceduralTest::FunctionSource;
using ProceduralTest::ProceduralNodes;
using VAZevir::Point;

namespace {

using ProceduralTypes = ProceduralNodes;

// One row of the table that drives the creation and the XML tests. setValues runs on the node that
// is stored, checkValues on the node loaded from that XML in another graph, so both functions of a
// row must agree on the numbers. A row with two empty functions checks creation and class alone.
struct TypeCase
{
    // Serves as a key for addNode and is also compared with the path of the registry's record.
    const char *typeId;
    const char *uuid; // as the record writes it
    const char *containerName;
    // Must agree with whether the record has a drawer factory. For a true row the creation test
    // also builds the drawer and asks it for its geometric node, so the type then has to convert
    // to a BaseGeometricNode.
    bool drawn;
    int position; // 1-based, among the types every root offers
    // Whether a node is of the type's class.
    std::function<bool(LTNodes::Node *)> isOfClass;
    // Sets values on a node and checks them on its copy.
    std::function<void(LTNodes::Node *)> setValues;
    // Runs only after isOfClass has held for the same node, which is why the functions below use
    // the result of their dynamic_cast without testing it.
    std::function<void(LTNodes::Node *)> checkValues;
};

// Its address fits TypeCase::isOfClass, so a row names its class without a lambda of its own. A
// class derived from T passes too, and a null node gives false.
template<typename T>
bool isA(LTNodes::Node *node)
{
    return dynamic_cast<T *>(node) != nullptr;
}

// The eleven types a root offers (the twelfth, the diamond-square generator, is offered by none).
QList<TypeCase> builtTypes()
{
    // A row's position is its place in the registry's list, so a type inserted ahead of these
    // shifts the number of every row after it.
    return {
        {"geometry.generator.terrain", "ee0593ba-7fa7-45a3-92b9-8f68cb39bb47", "Terrain", true, 42,
            &isA<LTOVNodes::NodeTerrain2>,
            [](LTNodes::Node *node) {
                // Values such as 12.5 and 0.25 are exact in binary, which lets the checks compare
                // with EXPECT_EQ instead of a tolerance.
                node->setFloatParam(QStringLiteral("width"), 12.5f);
                node->setFloatParam(QStringLiteral("waterLevel"), 0.25f);
                node->setIntParam(QStringLiteral("matCount"), 3);
            },
            [](LTNodes::Node *node) {
                auto *terrain = dynamic_cast<LTOVNodes::NodeTerrain2 *>(node);
                EXPECT_EQ(node->getFloatParam(QStringLiteral("width")), 12.5f);
                EXPECT_EQ(node->getFloatParam(QStringLiteral("waterLevel")), 0.25f);
                // Reads the level from the terrain's shape rather than from the parameter, so a
                // load that restores the parameter but leaves the shape behind fails here.
                EXPECT_EQ(terrain->terrainShape().waterLevel(), 0.25f);
                // The stored count makes the layer inputs exist again.
                EXPECT_EQ(node->getIntParam(QStringLiteral("matCount")), 3);
                // The inputs reach one past the count: with matCount 3 the input 4 has to exist.
                EXPECT_NE(terrain->layerInput(4), nullptr);
            }},
        {"material.operator.spot", "0d5d54c9-23b9-4680-a699-b309c497d0bf",
            "material.operator.spot", false, 27, &isA<LTOVNodes::NodeSpot>,
            [](LTNodes::Node *node) {
                node->setFloatParam(QStringLiteral("steepness"), 7.0f);
                node->paramContainer()->setListParam(QStringLiteral("spotShape"), 0);
                // Sets component 1 alone. Component 0 keeps the value the node was created with,
                // and the check expects 3 there, so a load that mixes up the components or spreads
                // one over both is noticed.
                node->setFloatParam(QStringLiteral("size"), 4.5f, 1);
            },
            [](LTNodes::Node *node) {
                EXPECT_EQ(node->getFloatParam(QStringLiteral("steepness")), 7.0f);
                EXPECT_EQ(node->paramContainer()->getListParam(QStringLiteral("spotShape"))->id, 0);
                EXPECT_EQ(node->getFloatParam(QStringLiteral("size"), 0), 3.0f);
                EXPECT_EQ(node->getFloatParam(QStringLiteral("size"), 1), 4.5f);
            }},
        {"material.operator.slope", "76f34942-ca8d-437a-a151-1b707f3d655a",
            "material.operator.slope", false, 26, &isA<LTOVNodes::NodeSlope>,
            [](LTNodes::Node *) {}, [](LTNodes::Node *) {}},
        {"material.texture.wood", "d9e69129-36a7-497d-9044-a0ca17d58eca",
            "material.texture.wood", false, 28, &isA<LTOVNodes::NodeWood>,
            [](LTNodes::Node *node) {
                node->setFloatParam(QStringLiteral("scale"), 12.5f);
                node->setIntParam(QStringLiteral("seed"), 7);
                node->paramContainer()->setColorParam(
                    QStringLiteral("tone"), VAZevir::Color(0.25f, 0.5f, 0.75f, 1.0f));
            },
            [](LTNodes::Node *node) {
                EXPECT_EQ(node->getFloatParam(QStringLiteral("scale")), 12.5f);
                EXPECT_EQ(node->getIntParam(QStringLiteral("seed")), 7);
                EXPECT_EQ(node->paramContainer()->getColorParam(QStringLiteral("tone")).g, 0.5f);
            }},
        {"material.texture.stone", "50f621b0-3bf5-4d77-87d7-412888927ba8",
            "material.texture.stone", false, 29, &isA<LTOVNodes::NodeStone>,
            [](LTNodes::Node *node) {
                // The preset is chosen first, so the scale and the colour set after it are the
                // node's last word, whatever the preset brings along. Loading has to arrive at the
                // same result.
                node->paramContainer()->setListParam(QStringLiteral("preset"), 5);
                node->setFloatParam(QStringLiteral("scale"), 9.0f, 2);
                node->paramContainer()->setColorParam(
                    QStringLiteral("color2"), VAZevir::Color(0.5f, 0.25f, 0.0f, 1.0f));
            },
            [](LTNodes::Node *node) {
                EXPECT_EQ(node->paramContainer()->getListParam(QStringLiteral("preset"))->id, 5);
                EXPECT_EQ(node->getFloatParam(QStringLiteral("scale"), 2), 9.0f);
                // setValues never touches this component: the copy must show 5 here beside the 9
                // in component 2.
                EXPECT_EQ(node->getFloatParam(QStringLiteral("scale"), 0), 5.0f);
                // The stored colour, not the preset's.
                EXPECT_EQ(node->paramContainer()->getColorParam(QStringLiteral("color2")).g,
                    0.25f);
            }},
        {"material.texture.image", "45ad671d-de92-4e7b-87a2-6d828afcee70",
            "material.texture.image", false, 30, &isA<LTOVNodes::NodeImage>,
            [](LTNodes::Node *node) {
                // The name has to survive storing and loading even though no picture can be read
                // from it.
                node->paramContainer()->setStringParam(
                    QStringLiteral("fileName"), QStringLiteral("/nowhere/bark.png"));
            },
            [](LTNodes::Node *node) {
                EXPECT_EQ(node->paramContainer()->getStringParam(QStringLiteral("fileName")),
                    QStringLiteral("/nowhere/bark.png"));
                // A file that cannot be read leaves a null image and the node itself still loads.
                EXPECT_TRUE(dynamic_cast<LTOVNodes::NodeImage *>(node)->getImage().isNull());
            }},
        {"material.texture.pattern", "3447ea46-f1a7-450f-a86a-125f6357e8de",
            "material.texture.pattern", false, 31, &isA<LTOVNodes::NodePattern>,
            [](LTNodes::Node *) {}, [](LTNodes::Node *) {}},
        {"material.texture.lanemarks", "c68da4f1-bc45-49f4-8818-b5f4f8f33310",
            "material.texture.lanemarks", false, 32, &isA<LTOVNodes::NodeLaneMark>,
            [](LTNodes::Node *) {}, [](LTNodes::Node *) {}},
        {"script.1dgen", "59ddb0da-4f68-4f14-b3f8-ba1c8fe87aa1", "script.1dgen", false, 45,
            &isA<LTOVNodes::NodeScript1DGen>, [](LTNodes::Node *) {},
            [](LTNodes::Node *node) {
                // Nothing of a source is stored: the loaded node samples 0.5.
                const float uv[2] = {0.25f, 0.75f};
                EXPECT_EQ(dynamic_cast<LTOVNodes::NodeScript1DGen *>(node)->getSample(
                              Point(1.0f, 2.0f, 3.0f), uv, nullptr),
                    0.5f);
            }},
        {"material.generator.road", "eba567cf-382d-4af5-b554-c68244e0a5d0",
            "material.generator.road", false, 46, &isA<LTOVNodes::NodeRoad>,
            [](LTNodes::Node *) {}, [](LTNodes::Node *) {}},
        {"volume.smoke", "b0f7f9b3-90e5-4798-aaa1-00499972af1e", "volume.smoke", true, 47,
            &isA<LTOVNodes::NodeSmoke>,
            [](LTNodes::Node *node) {
                // As with the stone, the preset precedes the single values, so the density and the
                // upper component of zRange stand as set here.
                node->paramContainer()->setListParam(QStringLiteral("preset"), 0);
                node->setFloatParam(QStringLiteral("density"), 12.5f);
                node->setFloatParam(QStringLiteral("zRange"), 3.0f, 1);
            },
            [](LTNodes::Node *node) {
                EXPECT_EQ(node->paramContainer()->getListParam(QStringLiteral("preset"))->id, 0);
                EXPECT_EQ(node->getFloatParam(QStringLiteral("density")), 12.5f);
                // The stored range, not the preset's.
                EXPECT_EQ(node->getFloatParam(QStringLiteral("zRange"), 1), 3.0f);
            }},
    };
}

// Puts a bare uuid from the table into the braced form that the XML carries and that addNode
// accepts as well.
QString braced(const char *uuid)
{
    return QStringLiteral("{%1}").arg(QLatin1String(uuid));
}

} // namespace

// For each row, looks the record up by uuid, compares it with the table, then makes a node from
// each spelling of the key and demands that very record as the node's descriptor. The offered
// types are read from the root, while the nodes are made in a subgraph of it.
TEST_F(ProceduralTypes, EachTypeIsCreatedByItsIdAndByItsUuidWrittenAnyWay)
{
    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    LTOVNodes::OVNodeGraph *object = root.addSubGraph(-1);
    for (const TypeCase &c : builtTypes()) {
        SCOPED_TRACE(c.typeId);
        // QUuid parses the text with or without braces, so the bare form of the table will do.
        const LTOVNodes::OVNodeDescriptor *record
            = LTOVNodes::BuiltinNodeTypes::find(QUuid(QLatin1String(c.uuid)));
        // The record is dereferenced from here on, so a missing one has to end the test rather
        // than just be counted as a failure.
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->path, QLatin1String(c.typeId));
        EXPECT_TRUE(root.availableNodeList()->contains(record));
        // indexOf counts from 0 and gives -1 for a record that is not in the list. Terrain at
        // index 41 yields 42, and a missing record yields 0, which matches no row.
        EXPECT_EQ(LTOVNodes::BuiltinNodeTypes::list().indexOf(record) + 1, c.position);
        EXPECT_EQ(record->drawerFactory != nullptr, c.drawn);
        // The id as it is, then the uuid bare and braced, each in lower and upper case. The id is
        // tried in its one spelling only.
        const QString keys[] = {QLatin1String(c.typeId), QLatin1String(c.uuid), braced(c.uuid),
            QString(QLatin1String(c.uuid)).toUpper(), braced(c.uuid).toUpper()};
        for (const QString &key : keys) {
            SCOPED_TRACE(key.toStdString());
            LTOVNodes::OVNode *node = object->addNode(key, -1);
            ASSERT_NE(node, nullptr);
            EXPECT_TRUE(c.isOfClass(node));
            // Compares addresses: the node must refer to the registry's own record, not to an
            // equal copy.
            EXPECT_EQ(node->descriptor(), record);
            // The complete object.
            EXPECT_EQ(node->objectPtr(), dynamic_cast<void *>(node));
            EXPECT_EQ(node->paramContainer()->name(), QLatin1String(c.containerName));
        }
        if (c.drawn) {
            LTOVNodes::OVNode *node = object->addNode(QLatin1String(c.typeId), -1);
            // The factory hands over a bare pointer, and the unique_ptr deletes the drawer at the
            // end of this block. The node stays in its graph.
            std::unique_ptr<LTOVNodes::IDrawer> drawer(
                record->drawerFactory(nullptr, node, nullptr));
            auto *geometric = dynamic_cast<LTTracer::BaseGeometricDrawer *>(drawer.get());
            ASSERT_NE(geometric, nullptr);
            // The cast is applied to the node object, not to its pointer, so it goes through the
            // node's own conversion to a BaseGeometricNode pointer. The drawer must have come to
            // the same address.
            EXPECT_EQ(
                geometric->geometricNode(), static_cast<LTTracer::BaseGeometricNode *>(*node));
        }
    }

    // The diamond-square generator is in no list: neither its id nor its uuid makes a node.
    const QUuid diamond(QStringLiteral("C02F4AD7-6B15-4368-B70A-8C0D89B51CD5"));
    // The registry can still find the record by its uuid. What keeps the type from being created
    // is its absence from the offered list, which the next checks establish.
    EXPECT_NE(LTOVNodes::BuiltinNodeTypes::find(diamond), nullptr);
    for (const LTOVNodes::OVNodeDescriptor *offered : *root.availableNodeList())
        EXPECT_NE(offered->uuid, diamond);
    EXPECT_EQ(object->addNode(QStringLiteral("geometry.generator.diamondsquare"), -1), nullptr);
    EXPECT_EQ(object->addNode(QStringLiteral("C02F4AD7-6B15-4368-B70A-8C0D89B51CD5"), -1), nullptr);
}

// Each type gets a fresh pair of graphs: one node is made, changed and stored, then loaded under a
// second root. The copy shares no graph with the original, so its values can only have come
// through the document.
TEST_F(ProceduralTypes, EachTypeComesBackFromNodeGraphXmlWithItsValues)
{
    for (const TypeCase &c : builtTypes()) {
        SCOPED_TRACE(c.typeId);
        LTOVNodes::OVNodeGraph root {nullptr, nullptr};
        LTOVNodes::OVNodeGraph *object = root.addSubGraph(-1);
        LTOVNodes::OVNode *node = object->addNode(QLatin1String(c.typeId), -1);
        ASSERT_NE(node, nullptr);
        c.setValues(node);
        // store returns a document that the caller has to delete.
        std::unique_ptr<QDomDocument> document(object->store(false));
        // The element carries the type's uuid in the braced lower-case form.
        const QString text = document->toString();
        EXPECT_TRUE(text.contains(QStringLiteral("uuid=\"%1\"").arg(braced(c.uuid).toLower())))
            << text.toStdString();

        LTOVNodes::OVNodeGraph other {nullptr, nullptr};
        LTOVNodes::OVNodeGraph *copy = other.addSubGraph(-1);
        ASSERT_EQ(copy->load(document->documentElement(), false, LTNodes::LoadAllConnections,
                      nullptr, nullptr),
            0);
        // Exactly one node went in, so index 0 below is the copy and nothing else was added by
        // loading.
        ASSERT_EQ(copy->numNodes(), 1);
        // The qualified call picks the base class's node(), which gives the LTNodes::Node pointer
        // that the functions of TypeCase take.
        LTNodes::Node *loaded = copy->LTNodes::NodeGraph::node(0);
        ASSERT_TRUE(c.isOfClass(loaded));
        c.checkValues(loaded);
    }
}

// The spot feeds three inputs: its "out" goes to the height map and to the slope, its "spot_out"
// to the first layer. The slope feeds the second layer. Loading thus has to restore an output with
// two consumers as well as a chain of nodes.
TEST_F(ProceduralTypes, ATerrainWithItsSourcesComesBackLinked)
{
    // A stored terrain's links to its layer inputs come back, the inputs the count made included.
    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    LTOVNodes::OVNodeGraph *object = root.addSubGraph(-1);
    LTOVNodes::OVNode *terrain = object->addNode(QStringLiteral("geometry.generator.terrain"), -1);
    LTOVNodes::OVNode *slope = object->addNode(QStringLiteral("material.operator.slope"), -1);
    LTOVNodes::OVNode *spot = object->addNode(QStringLiteral("material.operator.spot"), -1);
    ASSERT_TRUE(terrain && slope && spot);
    ASSERT_EQ(spot->connect(QStringLiteral("out"), terrain, QStringLiteral("height_map")), 0);
    ASSERT_EQ(spot->connect(QStringLiteral("spot_out"), terrain, QStringLiteral("mat_alpha1")), 0);
    ASSERT_EQ(spot->connect(QStringLiteral("out"), slope, QStringLiteral("in")), 0);
    ASSERT_EQ(slope->connect(QStringLiteral("out"), terrain, QStringLiteral("mat_alpha2")), 0);
    std::unique_ptr<QDomDocument> document(object->store(false));

    LTOVNodes::OVNodeGraph other {nullptr, nullptr};
    LTOVNodes::OVNodeGraph *copy = other.addSubGraph(-1);
    ASSERT_EQ(copy->load(
                  document->documentElement(), false, LTNodes::LoadAllConnections, nullptr, nullptr),
        0);
    LTOVNodes::NodeTerrain2 *loaded = nullptr;
    // The index runs until node() returns null. The terrain is searched by class, so the test does
    // not depend on the order in which loading creates the nodes.
    for (int i = 0; LTNodes::Node *node = copy->LTNodes::NodeGraph::node(i); ++i) {
        if (auto *t = dynamic_cast<LTOVNodes::NodeTerrain2 *>(node))
            loaded = t;
    }
    ASSERT_NE(loaded, nullptr);
    // The test sets no count itself, yet the copy has to report 3 and offer the layer input 3.
    EXPECT_EQ(loaded->getIntParam(QStringLiteral("matCount")), 3);
    ASSERT_NE(loaded->layerInput(3), nullptr);
    struct Case
    {
        const char *input;
        const char *source;
    };
    const Case cases[] = {{"height_map", "out"}, {"mat_alpha1", "spot_out"}, {"mat_alpha2", "out"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        const LTNodes::Terminal *input = loaded->getTerminal(QLatin1String(c.input));
        // Must hold before connectedTo(0) is asked for the first link. It also catches a link that
        // was restored twice.
        ASSERT_EQ(input->numConnections(), 1);
        EXPECT_EQ(input->connectedTo(0)->name(), QLatin1String(c.source));
    }
    // Layer 3 was left free in the original, so a link that slipped to the next layer would show
    // here.
    EXPECT_EQ(loaded->layerInput(3)->numConnections(), 0);
}

namespace {

// A texture node whose outputs forward to it: a scalar and a colour of the point.
class TestTexture : public LTOVNodes::OVNode
{
public:
    // NodePublisher and Node are virtual bases of OVNode, so the most derived class has to
    // construct them itself. No terminal is added here; the test adds its own forwarding ones.
    TestTexture()
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QStringLiteral("texture"), nullptr)
        , LTOVNodes::OVNode(0, QStringLiteral("texture"), nullptr)
        , container(this, QStringLiteral("test.functionsource"), QString())
    { }

    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override
    {
        // Borrows the function source's descriptor, as this class is in no registry and needs only
        // some valid record.
        return &ProceduralTest::functionSourceType();
    }
    // The class is no Base1DGenerator: the forwarding terminal is a template on the node's class
    // and reaches this method by its name and signature.
    float getSample(const Point &p, const float (&uv)[2], const VAZevir::Vector *d) const
    {
        // Each argument leaves its own trace in the sum. For p.x = 1.5 and v = 0.75 the result is
        // 1.5 + 1.5 = 3 without a footprint and 103 with one, so a terminal that drops d or swaps
        // u and v gives another number.
        return p.x() + 2.0f * uv[1] + (d ? 100.0f : 0.0f);
    }
    void getSample3(
        const Point &p, const float (&uv)[2], float *rgb, const VAZevir::Vector *d) const
    {
        // The three components come from three different arguments: for p.y = -2 and u = 0.25 the
        // colour is (-2, 0.25, 0), and the last becomes 1 once a footprint is passed.
        rgb[0] = p.y();
        rgb[1] = uv[0];
        rgb[2] = d ? 1.0f : 0.0f;
    }

    LTNodes::NodeParameterContainer container;
};

} // namespace

// Compares each terminal's answer with the node's direct answer for the same arguments, then
// samples through a real link, where the consumer knows only the terminal.
TEST_F(ProceduralTypes, ForwardingTerminalsAnswerWhatTheirNodeAnswers)
{
    TestTexture texture;
    auto *scalar = new LTOVNodes::ForwardingTerminal1D<TestTexture>(
        &texture, 7, QStringLiteral("bump"), 0, 3, VAZevir::HelpItem());
    auto *colour = new LTOVNodes::ForwardingTerminal3D<TestTexture>(
        &texture, 9, QStringLiteral("out"), 0, 5, VAZevir::HelpItem());
    // The qualified name reaches the base overload that takes a finished terminal.
    texture.LTNodes::Node::addTerminal(scalar);
    texture.LTNodes::Node::addTerminal(colour);
    EXPECT_EQ(scalar->tag(), 7);
    EXPECT_EQ(colour->tag(), 9);
    // A consumer finds out through these conversions what a terminal offers, so each terminal must
    // answer for its own kind and return null for the other. The static_cast yields the address of
    // the generator base, which may differ from that of the terminal.
    EXPECT_EQ(scalar->toBase1DGenerator(), static_cast<const LTOVNodes::Base1DGenerator *>(scalar));
    EXPECT_EQ(colour->toBase3DGenerator(), static_cast<const LTOVNodes::Base3DGenerator *>(colour));
    EXPECT_EQ(scalar->toBase3DGenerator(), nullptr);
    EXPECT_EQ(colour->toBase1DGenerator(), nullptr);

    const VAZevir::Vector footprint[2] = {VAZevir::Vector(1, 0, 0), VAZevir::Vector(0, 1, 0)};
    // Without the cast the list would hold a nullptr_t beside a pointer, and no common element
    // type could be deduced. The first round samples without a footprint, the second with one.
    for (const VAZevir::Vector *d : {static_cast<const VAZevir::Vector *>(nullptr), footprint}) {
        const Point p(1.5f, -2.0f, 0.5f);
        const float uv[2] = {0.25f, 0.75f};
        EXPECT_EQ(scalar->getSample(p, uv, d), texture.getSample(p, uv, d));
        float mine[3] = {0, 0, 0};
        float node[3] = {0, 0, 0};
        colour->getSample3(p, uv, mine, d);
        texture.getSample3(p, uv, node, d);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(mine[i], node[i]) << i;
    }

    // A consumer linked to a forwarding output samples the node through it.
    LTOVNodes::NodeSlope slope(1);
    // The slope is declared after the texture, so it is destroyed first, while its source still
    // exists.
    ASSERT_EQ(texture.connect(QStringLiteral("bump"), &slope, QStringLiteral("in")), 0);
    const float uv[2] = {0.0f, 0.0f};
    // The forwarded scalar x + 2 v: n = (0.02, 0.04, 0.02), 1 - 0.0004 / 0.0024 = 5 / 6.
    EXPECT_NEAR(slope.getSample(Point(0.0f, 0.0f, 0.0f), uv, nullptr), 5.0f / 6.0f, 1e-4f);
}

// Walks one input through its states in order: linked, unlinked, linked to a terminal without a
// scalar, and refused. The later checks build on the state the earlier ones leave behind.
TEST_F(ProceduralTypes, ASampleInputTakesItsSourceAndGreysOutItsFallbackWhileLinked)
{
    // A consumer of the rule: the slope node, with a fallback parameter of its own here.
    LTOVNodes::NodeSlope consumer(1);
    VAZevir::ParameterContainer container(QStringLiteral("fallback"), QString());
    float value = 0.5f;
    auto *fallback = new VAZevir::NumGroupParameter<float>(QStringLiteral("value"),
        QStringLiteral("Value:"), &container, &value, 1, 0.0f, 1.0f, 0.5f, false, 1);
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    list.parameters.append(fallback);
    container.paramLists().append(list);

    FunctionSource source(ProceduralTest::constant(0.25f));
    const LTOVNodes::Base1DGenerator *input = nullptr;
    // The input pointer is passed by address, since the call itself fills it in. The consumer is
    // passed too, which allows its own outputs to be recognised as sources.
    ASSERT_EQ(LTOVNodes::connectSampleInput(
                  &consumer, &input, source.getTerminal(QStringLiteral("out")), fallback),
        0);
    EXPECT_EQ(input, static_cast<const LTOVNodes::Base1DGenerator *>(&source));
    // Bit 0 of the display flags marks the parameter as active: cleared while a source is linked,
    // set again once it is gone.
    EXPECT_EQ(fallback->displayFlags() & 1, 0);
    LTOVNodes::disconnectSampleInput(&input, fallback);
    EXPECT_EQ(input, nullptr);
    EXPECT_EQ(fallback->displayFlags() & 1, 1);

    // A terminal that offers nothing leaves the input null and the fallback active.
    LTOVNodes::NodeTerrain2 terrain(2);
    // This is not an error: the call returns 0 just as for a usable source, and only the null
    // input tells that there is nothing to sample.
    ASSERT_EQ(LTOVNodes::connectSampleInput(
                  &consumer, &input, terrain.getTerminal(QStringLiteral("out")), fallback),
        0);
    EXPECT_EQ(input, nullptr);
    EXPECT_EQ(fallback->displayFlags() & 1, 1);

    // The consumer's own output as its source: refused, the input untouched.
    input = &source;
    // The input was assigned by hand just before, so the flag is still 1 from the previous step. A
    // refused call returns a negative number and must change neither of the two.
    EXPECT_LT(LTOVNodes::connectSampleInput(
                  &consumer, &input, consumer.getTerminal(QStringLiteral("out")), fallback),
        0);
    EXPECT_EQ(input, static_cast<const LTOVNodes::Base1DGenerator *>(&source));
    EXPECT_EQ(fallback->displayFlags() & 1, 1);
}

namespace {

// Sets attribute to value on every "param" element named name below element.
void setStoredParam(
    QDomElement element, const QString &name, const QString &attribute, const QString &value)
{
    // Searches all levels below the element, so every node in the document that has a parameter of
    // this name is changed, not just the first.
    const QDomNodeList params = element.elementsByTagName(QStringLiteral("param"));
    for (int i = 0; i < params.count(); ++i) {
        // A QDomElement is a handle to shared data: setting the attribute on this local object
        // changes the document itself.
        QDomElement param = params.at(i).toElement();
        if (param.attribute(QStringLiteral("name")) == name)
            param.setAttribute(attribute, value);
    }
}

} // namespace

// The numbers are written into the stored XML between storing and loading, so they reach the nodes
// by the path a scene file takes and not through the setters.
TEST_F(ProceduralTypes, StoredValuesOutsideTheirRangesStayHarmless)
{
    // A scene may hold any number (values are read as written): a terrain asking for a million
    // materials, a spot of size 0 along x and not a number along y.
    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    LTOVNodes::OVNodeGraph *object = root.addSubGraph(-1);
    ASSERT_NE(object->addNode(QStringLiteral("geometry.generator.terrain"), -1), nullptr);
    ASSERT_NE(object->addNode(QStringLiteral("material.operator.spot"), -1), nullptr);
    std::unique_ptr<QDomDocument> document(object->store(false));
    QDomElement top = document->documentElement();
    setStoredParam(top, QStringLiteral("matCount"), QStringLiteral("value"),
        QStringLiteral("1000000"));
    setStoredParam(top, QStringLiteral("size"), QStringLiteral("value0"), QStringLiteral("0"));
    // Comparisons with nan are false, so a plain "smaller than the minimum" test would let it
    // through. The 0 beside it covers the ordinary value below the range.
    setStoredParam(top, QStringLiteral("size"), QStringLiteral("value1"), QStringLiteral("nan"));

    LTOVNodes::OVNodeGraph other {nullptr, nullptr};
    LTOVNodes::OVNodeGraph *copy = other.addSubGraph(-1);
    // Values out of range are no reason to reject the scene: loading still reports success.
    ASSERT_EQ(copy->load(top, false, LTNodes::LoadAllConnections, nullptr, nullptr), 0);
    LTOVNodes::NodeTerrain2 *terrain = nullptr;
    LTOVNodes::NodeSpot *spot = nullptr;
    for (int i = 0; LTNodes::Node *node = copy->LTNodes::NodeGraph::node(i); ++i) {
        if (auto *t = dynamic_cast<LTOVNodes::NodeTerrain2 *>(node))
            terrain = t;
        if (auto *s = dynamic_cast<LTOVNodes::NodeSpot *>(node))
            spot = s;
    }
    ASSERT_TRUE(terrain && spot);
    // Inputs for the range's 15 materials and one more, no further.
    EXPECT_NE(terrain->layerInput(16), nullptr);
    // The count acts as 15, and again the inputs end one past it, at 16. Taken literally, the
    // stored number would ask for a million of them.
    EXPECT_EQ(terrain->layerInput(17), nullptr);
    EXPECT_EQ(terrain->numTerminals(), 18);

    // The spot samples as one of the smallest size: finite heights, level and box.
    FunctionSource source([](const Point &p, const float (&)[2]) { return 1.0f + p.x(); });
    ASSERT_EQ(source.connect(QStringLiteral("out"), spot, QStringLiteral("height_in")), 0);
    spot->setIntParam(QStringLiteral("changeLevel"), 1);
    EXPECT_TRUE(std::isfinite(spot->level()));
    // The source is 1 + x. Across a spot 0.01 wide around the origin it runs from 0.995 to 1.005,
    // and the two sides balance out to 1.
    EXPECT_NEAR(spot->level(), 1.0f, 1e-3f);
    // The centre, a point inside the half width of 0.005, and one far outside the spot.
    for (const float x : {0.0f, 0.004f, 0.5f}) {
        const float uv[2] = {x, 0.0f};
        EXPECT_TRUE(std::isfinite(spot->getHeight(Point(x, 0.0f, 0.0f), uv, nullptr))) << x;
        EXPECT_TRUE(std::isfinite(spot->getSpot(Point(x, 0.0f, 0.0f), uv, nullptr))) << x;
    }
    VAZevir::BoundingBox box;
    spot->calcBox(box, nullptr);
    // Both the 0 along x and the nan along y end up as the smallest size, 0.01.
    EXPECT_NEAR(box.span(0), 0.01f, 1e-6f);
    EXPECT_NEAR(box.span(1), 0.01f, 1e-6f);
}
