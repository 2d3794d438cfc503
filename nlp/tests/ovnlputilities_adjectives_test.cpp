// Applying adjectives to object graphs: the order of the attributes, parameter attributes fixed and
// taken from the sentence, colour propagation on real material nodes, the graph-changing
// attributes, node lookup by name, and the adjective groups of templates.

#include "nlpscenesupport.h"

#include "ovnlputilities.h"

#include "ltf_adjective.h"
#include "ltf_template.h"

#include "lton_descriptors.h"
#include "lton_ovnode.h"

#include "ngnodewatch.h"

#include "ltn_terminal.h"

#include "ltu_color.h"
#include "ltu_params_choice.h"
#include "ltu_params_color.h"
#include "ltu_params_numgroup.h"

#include <QUuid>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

using LTNodes::Node;
using LTNodes::NodeGraph;

// A node with one parameter of each kind the sentence can set: an int group "Count:" (-10..10),
// a three-float group "Size:" (-100..100), a list "Style:" with two items spelt "fancy", a text
// "Label:" and a colour "Color:".
class ParamNode : public LTOVNodes::OVNode
{
public:
    // The initialiser list names NodePublisher and Node although ParamNode derives directly from
    // OVNode only. C++ allows that just for virtual bases, and the most derived class is the one
    // that constructs them, so values passed to them by OVNode's own constructor would not count.
    explicit ParamNode(int uid)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(uid, QStringLiteral("Params"), nullptr)
        , OVNode(uid, QStringLiteral("Params"), nullptr)
        , container(this, QStringLiteral("paramnode"), QString())
    {
        VAZevir::ParameterList list(QStringLiteral("main"), true);
        // The numbers are the component count 1, the range -10 to 10 and the start value 0. The
        // narrow range lets a case tell a refused value (still 0) from a clamped one (10).
        list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("count"),
            QStringLiteral("Count:"), &container, nullptr, 1, -10, 10, 0, false, 1));
        // Three components starting at 0, so a case can see which of them an offset reached.
        list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("size"),
            QStringLiteral("Size:"), &container, nullptr, 3, -100.0f, 100.0f, 0.0f, false, 1));
        // Ids equal positions here. Ids 1 and 3 differ only in the capital F, which makes them the
        // same name when case is ignored; the rows on "fancy" depend on that pair.
        const VAZevir::ListItem items[]
            = {{0, QStringLiteral("plain")}, {1, QStringLiteral("fancy")},
                {2, QStringLiteral("ornate")}, {3, QStringLiteral("Fancy")}};
        list.parameters.append(new VAZevir::ListParameter(QStringLiteral("style"),
            QStringLiteral("Style:"), &container, nullptr, items, 4, 0, 1));
        list.parameters.append(new VAZevir::StringParameter(
            QStringLiteral("label"), QStringLiteral("Label:"), &container, nullptr, false, 1));
        // The colour starts black, so red in a check can only have come from the adjective.
        list.parameters.append(new VAZevir::ColorParameter(QStringLiteral("tint"),
            QStringLiteral("Color:"), &container, nullptr, VAZevir::Color(0, 0, 0, 1), 1));
        // The list goes into the container once it is complete. It is a local object and the
        // container keeps its own copy, so a parameter meant for the tests has to be appended to
        // it above this line.
        container.paramLists().append(list);
    }

    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override { return nullptr; }

    LTNodes::NodeParameterContainer container;
};

// Builds adjectives attribute by attribute; uuids are given so that the map order is known.
struct AdjectiveBuilder
{
    // Only a reference is kept and everything built goes straight into the adjective. A temporary
    // builder in a single statement is therefore enough, as several cases use it, but the
    // adjective must outlive the builder.
    explicit AdjectiveBuilder(LTAdjective &adjective)
        : adjective(adjective)
    { }

    LTAttribute attribute(LTAttribute::Type type, const QString &uuid, const QVariant &index)
    {
        LTAttribute a(type);
        a.setValue(QStringLiteral("uuid"), uuid);
        // An invalid QVariant leaves the "index" key out altogether, which differs from storing 0.
        // The cases on a missing index pass QVariant() to get such an attribute.
        if (index.isValid())
            a.setValue(QStringLiteral("index"), index);
        return a;
    }

    // A parameter attribute with a value parameter (owned by the adjective from here on).
    void parameter(const QString &uuid, const QVariant &index, const QString &parameterName,
        VAZevir::Parameter *value, const QMap<QString, QVariant> &keys = {})
    {
        LTAttribute a = attribute(LTAttribute::NodeParameter, uuid, index);
        a.setValue(QStringLiteral("parameterName"), parameterName);
        // Written before the loop over keys so that a caller's entry replaces it: dynamicNumber
        // and dynamicText pass isDynamic true, while colour passes no such key and stays fixed.
        a.setValue(QStringLiteral("isDynamic"), false);
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            a.setValue(it.key(), it.value());
        adjective.setAttribute(a);
        // The value parameter is filed under the same uuid as the attribute just set, which is
        // what ties the two together. Two attributes of one adjective therefore need different
        // uuids.
        adjective.setAttributeParameter(uuid, value);
    }
    // A parameter attribute taking a number from the sentence.
    void dynamicNumber(const QString &uuid, const QVariant &index, const QString &parameterName,
        double value, int offset = 0)
    {
        // The number travels in dynamicValue, not in the value parameter, which is a mere
        // placeholder with the range 0 to 1. An offset of 0 means every component of the group;
        // from 1 on it counts components, so 2 is the second.
        parameter(uuid, index, parameterName, placeholder(),
            {{QStringLiteral("isDynamic"), true}, {QStringLiteral("dynamicValue"), value},
                {QStringLiteral("dynamicOffset"), offset}});
    }
    void dynamicText(const QString &uuid, const QString &parameterName, const QString &text)
    {
        // The index is fixed at 0, so a second text on the same adjective would compete with the
        // first for that index and only the one with the greater uuid would apply.
        parameter(uuid, 0, parameterName, placeholder(),
            {{QStringLiteral("isDynamic"), true}, {QStringLiteral("dynamicText"), text}});
    }
    void colour(const QString &uuid, const QVariant &index, const QString &parameterName,
        const VAZevir::Color &c, const QString &nodeName = QString())
    {
        // The nodeName key is written even when it is empty. It matters when the adjective is
        // applied without a node, since the attribute then has to find its node by that name.
        parameter(uuid, index, parameterName,
            new VAZevir::ColorParameter(
                QStringLiteral("value"), QStringLiteral("Value:"), nullptr, nullptr, c, 1),
            {{QStringLiteral("nodeName"), nodeName}});
    }
    void withKeys(
        LTAttribute::Type type, const QString &uuid, int index, const QMap<QString, QVariant> &keys)
    {
        // For attributes described by keys alone, such as connecting, adding or deleting nodes; no
        // value parameter is attached.
        LTAttribute a = attribute(type, uuid, index);
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            a.setValue(it.key(), it.value());
        adjective.setAttribute(a);
    }

    static VAZevir::Parameter *placeholder()
    {
        // A new object for each call, because the adjective that receives it becomes its owner. A
        // shared one would end up with several owners.
        return new VAZevir::NumGroupParameter<float>(QStringLiteral("value"),
            QStringLiteral("Value:"), nullptr, nullptr, 1, 0.0f, 1.0f, 0.0f, false, 1);
    }

    LTAdjective &adjective;
};

bool sameColour(const VAZevir::Color &a, const VAZevir::Color &b)
{
    // Exact comparison is enough because the tests use components of 0 and 1, which floats hold
    // exactly, and expect them to be passed on without arithmetic.
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

const VAZevir::Color Red(1.0f, 0.0f, 0.0f, 1.0f);
const VAZevir::Color Black(0.0f, 0.0f, 0.0f, 1.0f);

// The helpers are public because the lambdas in FindNodeByNamePrefersPlainNodesNearTheTop reach
// them through an AdjectiveTest reference. Protected access from the class that TEST_F derives
// would not permit that. GoogleTest builds a new fixture, and so a new scene, for each test, but
// the rows of one table share it; that is why they ask for a graph of their own.
class AdjectiveTest : public ::testing::Test
{
public:
    // A new object graph in the scene.
    NodeGraph *objectGraph() { return scene.root.addSubGraph(-1); }
    // A real material node named name in graph.
    Node *material(NodeGraph *graph, const QString &name = QStringLiteral("Material"))
    {
        Node *node = graph->addNode(QStringLiteral("material.material"), -1);
        // EXPECT rather than ASSERT, since a failing ASSERT returns without a value and does not
        // compile in a function that returns a pointer. The check for null below keeps setName
        // from being called on nothing.
        EXPECT_NE(node, nullptr);
        if (node)
            node->setName(name);
        return node;
    }
    ParamNode *paramNode(NodeGraph *graph)
    {
        auto *node = new ParamNode(0);
        graph->addNode(node, -1);
        return node;
    }

    NlpScene::Scene scene;
};

// The order shows in which value survives: when two attributes write the same parameter the later
// one wins, and when they write different parameters a dropped one leaves its start value behind.
TEST_F(AdjectiveTest, AttributesApplyInIndexOrderAndOneIndexKeepsTheGreaterUuid)
{
    // specW is set to 0.5 and transp to 0 first; a value that stays shows an attribute that did not
    // apply.
    struct Case
    {
        const char *name;
        std::function<void(AdjectiveBuilder &)> build;
        float specW;
        float transp;
    };
    // Attributes address parameters by the name offered to the user, while the container calls
    // further down use the internal names specW and transp.
    const QString specW = QStringLiteral("Specular Weight");
    const QString transp = QStringLiteral("Transparency");
    const Case cases[] = {
        {"index 1 before 2 whatever the uuids",
            [&](AdjectiveBuilder &b) {
                // Index 1 writes 0.1 first and index 2 then overwrites it with 0.9. Going by uuid,
                // "a" before "b", would leave 0.1 instead.
                b.dynamicNumber(QStringLiteral("a"), 2, specW, 0.9);
                b.dynamicNumber(QStringLiteral("b"), 1, specW, 0.1);
            },
            0.9f, 0.0f},
        {"negative index first",
            [&](AdjectiveBuilder &b) {
                // -3 sorts before 0, so 0.9 is written first and 0.1 remains. An order that
                // ignored the sign would end with 0.9.
                b.dynamicNumber(QStringLiteral("a"), -3, specW, 0.9);
                b.dynamicNumber(QStringLiteral("b"), 0, specW, 0.1);
            },
            0.1f, 0.0f},
        {"same index: only the greater uuid applies",
            [&](AdjectiveBuilder &b) {
                // Both claim index 5 and "b" replaces "a", so specW is never written and keeps 0.5
                // while transp becomes 0.3.
                b.dynamicNumber(QStringLiteral("a"), 5, specW, 0.9);
                b.dynamicNumber(QStringLiteral("b"), 5, transp, 0.3);
            },
            0.5f, 0.3f},
        {"missing index competes with index 0 (missing one greater)",
            [&](AdjectiveBuilder &b) {
                // An attribute without an index counts as index 0. It therefore displaces "a", and
                // specW stays at 0.5; were it placed anywhere else, both would apply and specW
                // would be 0.9.
                b.dynamicNumber(QStringLiteral("a"), 0, specW, 0.9);
                b.dynamicNumber(QStringLiteral("b"), QVariant(), transp, 0.3);
            },
            0.5f, 0.3f},
        {"missing index competes with index 0 (index 0 greater)",
            [&](AdjectiveBuilder &b) {
                // The same clash with the roles swapped: now the attribute without an index has
                // the smaller uuid and is the one dropped.
                b.dynamicNumber(QStringLiteral("a"), QVariant(), specW, 0.9);
                b.dynamicNumber(QStringLiteral("b"), 0, transp, 0.3);
            },
            0.5f, 0.3f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NodeGraph *graph = objectGraph();
        Node *node = material(graph);
        // The start values are set for each row, so 0.5 and 0.0 in the checks reliably mean that
        // nothing was written.
        node->paramContainer()->setFloatParam(QStringLiteral("specW"), 0.5f);
        node->paramContainer()->setFloatParam(QStringLiteral("transp"), 0.0f);
        LTAdjective adjective;
        AdjectiveBuilder builder(adjective);
        c.build(builder);
        OVNLPUtilities::applyAdjectiveToObject(nullptr, graph, &adjective, node);
        EXPECT_FLOAT_EQ(node->paramContainer()->getFloatParam(QStringLiteral("specW")), c.specW);
        EXPECT_FLOAT_EQ(node->paramContainer()->getFloatParam(QStringLiteral("transp")), c.transp);
    }
}

TEST_F(AdjectiveTest, AFixedValueGoesToEveryParameterOfTheOfferedNameCaseSensitively)
{
    // The parameter's label is "Color:", but the name it is offered under has no colon. The match
    // is on the whole name, so neither the label itself nor the beginning "Colo" finds it.
    const struct
    {
        const char *parameterName;
        bool changes;
    } cases[] = {
        {"Color", true},
        {"color", false},
        {"Color:", false},
        {"Colo", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.parameterName);
        NodeGraph *graph = objectGraph();
        ParamNode *node = paramNode(graph);
        LTAdjective adjective;
        AdjectiveBuilder(adjective).colour(
            QStringLiteral("a"), 0, QString::fromLatin1(c.parameterName), Red);
        OVNLPUtilities::applyAdjectiveToObject(nullptr, graph, &adjective, node);
        // The tint starts black, so a row expecting no change fails as soon as a near match is
        // accepted.
        EXPECT_EQ(
            sameColour(node->container.getColorParam(QStringLiteral("tint")), Red), c.changes);
    }
}

TEST_F(AdjectiveTest, WithoutANodeTheAttributeFindsItsNodeByName)
{
    NodeGraph *graph = objectGraph();
    Node *paint = material(graph, QStringLiteral("Paint"));
    Node *other = material(graph, QStringLiteral("Other"));
    LTAdjective adjective;
    AdjectiveBuilder builder(adjective);
    // The two attributes need different indexes. With the same one only "b" would remain, and as
    // it names a node that does not exist, Paint would never turn red.
    builder.colour(
        QStringLiteral("a"), 0, QStringLiteral("Diffuse Color"), Red, QStringLiteral("Paint"));
    builder.colour(
        QStringLiteral("b"), 1, QStringLiteral("Diffuse Color"), Red, QStringLiteral("Nowhere"));

    // The null node is what makes each attribute look up its nodeName in the graph. The attribute
    // for "Nowhere" finds nothing and must neither fail nor fall back on another material.
    OVNLPUtilities::applyAdjectiveToObject(nullptr, graph, &adjective, nullptr);

    EXPECT_TRUE(sameColour(paint->paramContainer()->getColorParam(QStringLiteral("color")), Red));
    EXPECT_FALSE(sameColour(other->paramContainer()->getColorParam(QStringLiteral("color")), Red));
}

TEST_F(AdjectiveTest, SentenceValuesSetNumbersTextsAndListItems)
{
    struct Case
    {
        const char *name;
        std::function<void(AdjectiveBuilder &)> build;
        std::function<void(ParamNode &)> check;
    };
    const QString count = QStringLiteral("Count");
    const QString size = QStringLiteral("Size");
    auto sizeIs = [](ParamNode &node, float x, float y, float z) {
        // The buffer must hold as many floats as the group has components, here three.
        float v[3];
        node.container.getFloatGroupParam(QStringLiteral("size"), v);
        EXPECT_FLOAT_EQ(v[0], x);
        EXPECT_FLOAT_EQ(v[1], y);
        EXPECT_FLOAT_EQ(v[2], z);
    };
    auto countIs = [](ParamNode &node, int value) {
        EXPECT_EQ(node.container.getIntParam(QStringLiteral("count")), value);
    };
    auto styleIs = [](ParamNode &node, int id) {
        const VAZevir::ListItem *item = node.container.getListParam(QStringLiteral("style"));
        // A failing ASSERT leaves only this lambda, which is possible because it returns void; it
        // keeps a null item from being read on the next line.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->id, id);
    };
    // Each row starts from a new ParamNode with count 0, size 0 0 0, style id 0 and an empty
    // label. An expected zero therefore means that the value was turned away. The fraction is cut
    // towards zero: -2.9 gives -2, where rounding down would give -3. The value 1e12 is refused,
    // not clamped, as clamping would give 10.
    const Case cases[] = {
        {"2.9 on an int group is 2",
            [&](AdjectiveBuilder &b) { b.dynamicNumber(QStringLiteral("a"), 0, count, 2.9); },
            [&](ParamNode &n) { countIs(n, 2); }},
        {"-2.9 on an int group is -2",
            [&](AdjectiveBuilder &b) { b.dynamicNumber(QStringLiteral("a"), 0, count, -2.9); },
            [&](ParamNode &n) { countIs(n, -2); }},
        {"a value outside the range is refused",
            [&](AdjectiveBuilder &b) { b.dynamicNumber(QStringLiteral("a"), 0, count, 1e12); },
            [&](ParamNode &n) { countIs(n, 0); }},
        {"offset 0 sets every component",
            [&](AdjectiveBuilder &b) { b.dynamicNumber(QStringLiteral("a"), 0, size, 7.5); },
            [&](ParamNode &n) { sizeIs(n, 7.5f, 7.5f, 7.5f); }},
        {"offset 2 sets the second component only",
            [&](AdjectiveBuilder &b) { b.dynamicNumber(QStringLiteral("a"), 0, size, 7.5, 2); },
            [&](ParamNode &n) { sizeIs(n, 0.0f, 7.5f, 0.0f); }},
        {"an offset past the group sets nothing",
            [&](AdjectiveBuilder &b) { b.dynamicNumber(QStringLiteral("a"), 0, size, 7.5, 4); },
            [&](ParamNode &n) { sizeIs(n, 0.0f, 0.0f, 0.0f); }},
        {"a number on a list changes nothing",
            [&](AdjectiveBuilder &b) {
                // 2.0 would be the id of "ornate" if numbers were taken as item ids; the selection
                // stays at id 0.
                b.dynamicNumber(QStringLiteral("a"), 0, QStringLiteral("Style"), 2.0);
            },
            [&](ParamNode &n) { styleIs(n, 0); }},
        {"a text in capitals selects the item of that name",
            [&](AdjectiveBuilder &b) {
                // Item names are compared without regard to case, unlike parameter names and node
                // names.
                b.dynamicText(
                    QStringLiteral("a"), QStringLiteral("Style"), QStringLiteral("ORNATE"));
            },
            [&](ParamNode &n) { styleIs(n, 2); }},
        {"of two items of that name the last is selected",
            [&](AdjectiveBuilder &b) {
                // The text matches id 1 exactly and id 3 but for its capital. The later item wins,
                // so an exact match gets no preference.
                b.dynamicText(
                    QStringLiteral("a"), QStringLiteral("Style"), QStringLiteral("fancy"));
            },
            [&](ParamNode &n) { styleIs(n, 3); }},
        {"a text naming no item keeps the selection",
            [&](AdjectiveBuilder &b) {
                b.dynamicText(
                    QStringLiteral("a"), QStringLiteral("Style"), QStringLiteral("gothic"));
            },
            [&](ParamNode &n) { styleIs(n, 0); }},
        {"a text parameter takes the text as it stands",
            [&](AdjectiveBuilder &b) {
                // The capitals and the space must survive, so text meant for a string parameter
                // may not be lowercased on its way as if it were an item name.
                b.dynamicText(
                    QStringLiteral("a"), QStringLiteral("Label"), QStringLiteral("Oak Door"));
            },
            [&](ParamNode &n) {
                EXPECT_EQ(n.container.getStringParam(QStringLiteral("label")),
                    QStringLiteral("Oak Door"));
            }},
        {"a text on a number group changes nothing",
            [&](AdjectiveBuilder &b) {
                // Text is not parsed as a number, even when it consists of digits.
                b.dynamicText(QStringLiteral("a"), count, QStringLiteral("5"));
            },
            [&](ParamNode &n) { countIs(n, 0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NodeGraph *graph = objectGraph();
        ParamNode *node = paramNode(graph);
        LTAdjective adjective;
        AdjectiveBuilder builder(adjective);
        c.build(builder);
        // The node is given here, so the attributes need no nodeName and work on this node
        // directly.
        OVNLPUtilities::applyAdjectiveToObject(nullptr, graph, &adjective, node);
        c.check(*node);
    }
}

// Two steps are at work. The attribute itself paints the diffuse colour in every row. Passing the
// colour on to filtColor and specColor additionally needs a given node and a group name that
// contains "color" in lower case, anywhere in the text: "wallcolors" qualifies and "wall, Color"
// does not.
TEST_F(AdjectiveTest, AColourAdjectivePassesItsColourOnToTheMaterial)
{
    // The specColor results agree with specW × (1 - transp) measured against 0.2: 0.5 × 0.5 = 0.25
    // passes, 0.3 × 0.5 = 0.15 does not, and 1.0 × 1.0 passes. That last row, with transp 0, rules
    // out a plain product of the two, which would be 0. The filter colour does not depend on
    // either weight.
    const struct
    {
        const char *group;
        float specW;
        float transp;
        bool withNode;
        bool filtColor;
        bool specColor;
    } cases[] = {
        {"wall, color", 0.5f, 0.5f, true, true, true},
        {"wall, color", 0.3f, 0.5f, true, true, false},
        // 0.4f * 0.5f lies just above 0.2 in single precision.
        {"wall, color", 0.4f, 0.5f, true, true, true},
        {"wallcolors", 1.0f, 0.0f, true, true, true},
        {"wall, Color", 0.5f, 0.5f, true, false, false},
        {"wall, color", 0.5f, 0.5f, false, false, false},
        {"size", 0.5f, 0.5f, true, false, false},
    };
    for (const auto &c : cases) {
        // Several rows share a group name, so the weights and the missing node are added to tell
        // them apart in a failure.
        SCOPED_TRACE(testing::Message() << c.group << " specW " << c.specW << " transp " << c.transp
                                        << (c.withNode ? "" : " without node"));
        NodeGraph *graph = objectGraph();
        Node *node = material(graph);
        VAZevir::IParameterContainer *params = node->paramContainer();
        params->setFloatParam(QStringLiteral("specW"), c.specW);
        params->setFloatParam(QStringLiteral("transp"), c.transp);
        // Both targets start black, so red in them proves that the colour was passed on.
        params->setColorParam(QStringLiteral("filtColor"), Black);
        params->setColorParam(QStringLiteral("specColor"), Black);
        LTAdjective adjective;
        adjective.setGroupName(QString::fromLatin1(c.group));
        // The node name is given in every row so that the row without a node still finds its
        // material and paints the diffuse colour; only the passing on is then left out.
        AdjectiveBuilder(adjective).colour(QStringLiteral("a"), 0, QStringLiteral("Diffuse Color"),
            Red, QStringLiteral("Material"));

        OVNLPUtilities::applyAdjectiveToObject(
            nullptr, graph, &adjective, c.withNode ? node : nullptr);

        EXPECT_TRUE(sameColour(params->getColorParam(QStringLiteral("color")), Red));
        // Red is expected in the filter colour exactly when the colour step ran, which makes this
        // the check of its conditions apart from the weights.
        EXPECT_EQ(sameColour(params->getColorParam(QStringLiteral("filtColor")), Red), c.filtColor);
        EXPECT_EQ(sameColour(params->getColorParam(QStringLiteral("specColor")), Red), c.specColor);
    }
}

// The table covers connecting, on two nodes that start unconnected. Disconnecting follows on a
// cube whose shape is already linked to its transform, and there the attribute carries only the
// two node names.
TEST_F(AdjectiveTest, ConnectAndDisconnectNeedBothNodesAndBothTerminalNames)
{
    const struct
    {
        const char *name;
        const char *node1;
        const char *terminal1;
        const char *node2;
        const char *terminal2;
        bool connects;
    } cases[] = {
        {"both given", "Shape", "out", "Transform", "in", true},
        {"empty first terminal", "Shape", "", "Transform", "in", false},
        {"empty second terminal", "Shape", "out", "Transform", "", false},
        {"unknown node", "Shape", "out", "Nowhere", "in", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NodeGraph *graph = objectGraph();
        Node *shape = graph->addNode(QStringLiteral("geometry.shape"), -1);
        Node *transform = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
        shape->setName(QStringLiteral("Shape"));
        transform->setName(QStringLiteral("Transform"));
        LTAdjective adjective;
        AdjectiveBuilder(adjective).withKeys(LTAttribute::ConnectNodes, QStringLiteral("a"), 0,
            {{QStringLiteral("node1Name"), QString::fromLatin1(c.node1)},
                {QStringLiteral("terminal1Name"), QString::fromLatin1(c.terminal1)},
                {QStringLiteral("node2Name"), QString::fromLatin1(c.node2)},
                {QStringLiteral("terminal2Name"), QString::fromLatin1(c.terminal2)}});
        OVNLPUtilities::applyAdjectiveToObject(nullptr, graph, &adjective, nullptr);
        // Counting at the input end is enough, as the graph is new for each row and nothing else
        // could have connected to it.
        EXPECT_EQ(
            transform->getTerminal(QStringLiteral("in"))->numConnections(), c.connects ? 1 : 0);
    }

    NlpScene::Part part = scene.addCube(0, 0, 0, 1, 1, 1);
    // The attribute finds nodes by name, so the cube's nodes get the names that it will ask for.
    part.shape->setName(QStringLiteral("Shape"));
    part.transform->setName(QStringLiteral("Transform"));
    // Without a connection at the start, the count of 0 at the end would prove nothing.
    ASSERT_EQ(part.transform->getTerminal(QStringLiteral("in"))->numConnections(), 1);
    LTAdjective adjective;
    AdjectiveBuilder(adjective).withKeys(LTAttribute::DisconnectNodes, QStringLiteral("a"), 0,
        {{QStringLiteral("node1Name"), QStringLiteral("Shape")},
            {QStringLiteral("node2Name"), QStringLiteral("Transform")}});
    OVNLPUtilities::applyAdjectiveToObject(nullptr, part.object->nodeGraph(), &adjective, nullptr);
    EXPECT_EQ(part.transform->getTerminal(QStringLiteral("in"))->numConnections(), 0);
}

TEST_F(AdjectiveTest, AddNodeCreatesARegisteredTypeAndRenamesIt)
{
    // A type can be given by its dotted path or by a uuid. An unknown or empty path adds nothing,
    // so there is nothing to rename either. Where "named" is null the name is not checked, as an
    // empty nodeRename asks for no particular one.
    const struct
    {
        const char *path;
        const char *rename;
        int added;
        const char *named;
    } cases[] = {
        {"material.material", "Paint", 1, "Paint"},
        {"53dc9f4f-f30d-4723-8636-bb3c99242a28", "", 1, nullptr},
        {"no.such.type", "Paint", 0, nullptr},
        {"", "Paint", 0, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        NodeGraph *graph = objectGraph();
        LTAdjective adjective;
        AdjectiveBuilder(adjective).withKeys(LTAttribute::AddNode, QStringLiteral("a"), 0,
            {{QStringLiteral("nodePath"), QString::fromLatin1(c.path)},
                {QStringLiteral("nodeRename"), QString::fromLatin1(c.rename)}});
        OVNLPUtilities::applyAdjectiveToObject(nullptr, graph, &adjective, nullptr);
        // The graph starts out empty, so its node count is the number added. ASSERT also guards
        // node(0) below, which needs at least one node.
        ASSERT_EQ(graph->numNodes(), c.added);
        if (c.named) {
            EXPECT_EQ(graph->node(0)->name(), QString::fromLatin1(c.named));
        }
    }
}

TEST_F(AdjectiveTest, DeleteNodeRemovesASubGraphWithItsNodes)
{
    NodeGraph *graph = objectGraph();
    Node *kept = material(graph, QStringLiteral("Kept"));
    NodeGraph *parts = graph->addSubGraph(-1);
    parts->setName(QStringLiteral("Parts"));
    // The watches must be set up before the deletion. Afterwards the plain pointers dangle, and
    // alive() is the way to ask about a node without touching it. The contents are watched as well
    // as the sub-graph, since a graph merely taken out of its parent could leave them behind.
    VEDoriro::NGNodeWatch inner(material(parts, QStringLiteral("Inner")));
    VEDoriro::NGNodeWatch shape(parts->addNode(QStringLiteral("geometry.shape"), -1));
    VEDoriro::NGNodeWatch partsWatch(parts);
    LTAdjective adjective;
    AdjectiveBuilder(adjective).withKeys(LTAttribute::DeleteNode, QStringLiteral("a"), 0,
        {{QStringLiteral("nodeName"), QStringLiteral("Parts")}});

    OVNLPUtilities::applyAdjectiveToObject(nullptr, graph, &adjective, nullptr);

    EXPECT_FALSE(partsWatch.alive());
    EXPECT_FALSE(inner.alive());
    EXPECT_FALSE(shape.alive());
    ASSERT_EQ(graph->numNodes(), 1);
    // The sibling outside the sub-graph stays, and it is still the same object.
    EXPECT_EQ(graph->node(0), kept);
}

TEST_F(AdjectiveTest, AnAttributeThatDeletesTheGivenNodeEndsItsUseByLaterSteps)
{
    // The material sits in a sub-graph that the first attribute deletes; the later parameter
    // attribute and the colour step must leave the deleted node alone (the sanitizer run catches
    // any read of it).
    const struct
    {
        const char *name;
        const char *deleted;
    } cases[] = {
        {"the node itself", "Material"},
        {"the sub-graph holding it", "Parts"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NodeGraph *graph = objectGraph();
        NodeGraph *parts = graph->addSubGraph(-1);
        parts->setName(QStringLiteral("Parts"));
        Node *node = material(parts);
        VEDoriro::NGNodeWatch watch(node);
        LTAdjective adjective;
        // A group name containing "color" switches on the colour step, so the deleted node has two
        // later users: the attribute at index 2 and that step.
        adjective.setGroupName(QStringLiteral("color"));
        AdjectiveBuilder builder(adjective);
        // Index 1 puts the deletion ahead of the colour attribute at 2. In the other order the
        // node would still exist when it is painted and the case would test nothing.
        builder.withKeys(LTAttribute::DeleteNode, QStringLiteral("a"), 1,
            {{QStringLiteral("nodeName"), QString::fromLatin1(c.deleted)}});
        // No node name is given, so this attribute relies on the node passed in, which by now is
        // gone.
        builder.colour(QStringLiteral("b"), 2, QStringLiteral("Diffuse Color"), Red);

        OVNLPUtilities::applyAdjectiveToObject(nullptr, graph, &adjective, node);

        EXPECT_FALSE(watch.alive());
    }
}

// Wherever two candidates differ in depth or kind, the one that must lose is created first. A
// search that simply took the first match in creation order would fail those rows.
TEST_F(AdjectiveTest, FindNodeByNamePrefersPlainNodesNearTheTop)
{
    struct Built
    {
        NodeGraph *graph;
        Node *expected;
    };
    struct Case
    {
        const char *name;
        std::function<Built(AdjectiveTest &)> build;
        const char *wanted;
    };
    const Case cases[] = {
        {"a top-level plain node hides a deeper one",
            [](AdjectiveTest &t) {
                NodeGraph *g = t.objectGraph();
                t.material(g->addSubGraph(-1));
                Node *top = t.material(g);
                return Built {g, top};
            },
            "Material"},
        {"a plain node inside a sub-graph wins over a sub-graph of that name",
            [](AdjectiveTest &t) {
                NodeGraph *g = t.objectGraph();
                // This sub-graph bears the wanted name and lies higher up than the material, yet
                // it is only used when no plain node of that name exists at any level.
                g->addSubGraph(-1)->setName(QStringLiteral("Material"));
                Node *inner = t.material(g->addSubGraph(-1));
                return Built {g, inner};
            },
            "Material"},
        {"a sub-graph alone is found",
            [](AdjectiveTest &t) {
                NodeGraph *g = t.objectGraph();
                NodeGraph *sub = g->addSubGraph(-1);
                sub->setName(QStringLiteral("Material"));
                return Built {g, sub};
            },
            "Material"},
        {"of two sub-graphs' plain nodes the first",
            [](AdjectiveTest &t) {
                NodeGraph *g = t.objectGraph();
                // At equal depth the order of the sub-graphs decides, so the material in the first
                // one is returned.
                Node *first = t.material(g->addSubGraph(-1));
                t.material(g->addSubGraph(-1));
                return Built {g, first};
            },
            "Material"},
        {"a sub-graph's own plain node hides its deeper ones",
            [](AdjectiveTest &t) {
                NodeGraph *g = t.objectGraph();
                NodeGraph *sub = g->addSubGraph(-1);
                t.material(sub->addSubGraph(-1));
                Node *shallow = t.material(sub);
                return Built {g, shallow};
            },
            "Material"},
        {"names compare case-sensitively",
            [](AdjectiveTest &t) {
                NodeGraph *g = t.objectGraph();
                t.material(g);
                return Built {g, nullptr};
            },
            "material"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Built built = c.build(*this);
        EXPECT_EQ(OVNLPUtilities::findNodeByName(built.graph, QString::fromLatin1(c.wanted)),
            built.expected);
    }
    // A null graph is allowed and gives null, so callers need no check of their own.
    EXPECT_EQ(OVNLPUtilities::findNodeByName(nullptr, QStringLiteral("Material")), nullptr);
}

TEST_F(AdjectiveTest, FindNodeByNameRecCollectsOnePlainNodePerSubGraph)
{
    NodeGraph *g = objectGraph();
    NodeGraph *named = g->addSubGraph(-1);
    named->setName(QStringLiteral("Material"));
    Node *inNamed = material(named);
    // A second match in the same sub-graph, created only to be passed over: the result holds just
    // the first plain node of each.
    material(named);
    Node *inOther = material(g->addSubGraph(-1));
    QList<Node *> found;
    OVNLPUtilities::findNodeByNameRec(g, QStringLiteral("Material"), found);
    // Unlike findNodeByName, the collecting form also lists the matching sub-graph, ahead of the
    // node inside it. The extra parentheses are needed because the macro would otherwise split its
    // arguments at the commas within the braces.
    EXPECT_EQ(found, (QList<Node *> {named, inNamed, inOther}));
}

TEST(AdjectiveGroupsTest, GroupNamesAreCleanAndListedOnceInFirstSeenOrder)
{
    LTTemplate templ(QString {});
    // Names are split at commas, trimmed, lowercased and have inner runs of spaces reduced to one:
    // "size ,  big   thing" gives "size" and "big thing". The empty entry adds no name, and the
    // later "color" and "wall" are already listed.
    const char *const groups[] = {"Color, Wall", "", "color", "size ,  big   thing", "wall"};
    for (const char *group : groups)
        templ.addAdjective()->setGroupName(QString::fromLatin1(group));
    EXPECT_EQ(OVNLPUtilities::getTemplateAdjectiveGroupNames(&templ),
        (QStringList {QStringLiteral("color"), QStringLiteral("wall"), QStringLiteral("size"),
            QStringLiteral("big thing")}));
    EXPECT_TRUE(OVNLPUtilities::getTemplateAdjectiveGroupNames(nullptr).isEmpty());
}

TEST(AdjectiveGroupsTest, ARandomAdjectiveComesFromTheGroupAndDrawsOnlyWithCandidates)
{
    LTAdjective red;
    // Both entries become "color" once cleaned, so red counts as two candidates for that group.
    red.setGroupName(QStringLiteral("Color, color"));
    LTAdjective blue;
    blue.setGroupName(QStringLiteral("color"));
    LTAdjective big;
    big.setGroupName(QStringLiteral("size"));
    LTAdjective none;
    const QList<LTAdjective *> all {&none, &red, &big, &blue};

    // The adjectives' own group names are lowercased but the requested one is taken as it is, so
    // "Color" finds nothing. An empty request does not match an adjective without a group either.
    const struct
    {
        const char *name;
        QList<LTAdjective *> list;
        const char *group;
    } misses[] = {
        {"no adjective of the group", all, "material"},
        {"a group asked in capitals", all, "Color"},
        {"an empty list", {}, "color"},
        {"an empty group name", {&none}, ""},
    };
    for (const auto &c : misses) {
        SCOPED_TRACE(c.name);
        const unsigned int seed = gNlpSeed;
        EXPECT_EQ(
            OVNLPUtilities::getRandomAdjectiveForGroupName(c.list, QString::fromLatin1(c.group)),
            nullptr);
        // With no candidate the random seed must stay untouched, so a failed request does not
        // alter later random choices.
        EXPECT_EQ(gNlpSeed, seed);
    }

    const unsigned int seed = gNlpSeed;
    EXPECT_EQ(OVNLPUtilities::getRandomAdjectiveForGroupName(all, QStringLiteral("size")), &big);
    // One draw advances the seed by one, even when a single candidate leaves nothing to choose.
    EXPECT_EQ(gNlpSeed, seed + 1);

    // red names the group twice and weighs double.
    int reds = 0;
    const int draws = 3000;
    for (int i = 0; i < draws; ++i) {
        LTAdjective *drawn
            = OVNLPUtilities::getRandomAdjectiveForGroupName(all, QStringLiteral("color"));
        // big and none must never turn up; ASSERT stops at the first wrong draw instead of
        // reporting up to 3000 of them.
        ASSERT_TRUE(drawn == &red || drawn == &blue);
        reds += drawn == &red ? 1 : 0;
    }
    // Two chances in three give about 2000 reds out of 3000. The limits are 1650 and 2340, wide
    // enough for chance, while equal weights would give about 1500 and fail here.
    EXPECT_GT(reds, draws * 55 / 100);
    EXPECT_LT(reds, draws * 78 / 100);
}

} // namespace
