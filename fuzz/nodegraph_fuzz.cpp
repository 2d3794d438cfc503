// Fuzz target of node-graph documents (scenes, templates, the clipboard, undo snapshots): the
// input is loaded into an empty graph keeping the stored uids with every link found (opening a
// scene), and into a graph that already holds a node with new uids and only the links among the
// loaded nodes (a paste). The first graph is then stored whole and reopened twice, each time from
// the document the graph before it stored. The first reopening may still settle what the input
// left unsettled (a scene without keyframes puts its nodes at frame 0); from then on, what a
// graph writes it must read back unchanged.

#include "fuzz_support.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "ltn_terminal.h"
#include "ltu_params.h"

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QMap>
#include <QUuid>

#include <cstddef>
#include <cstdint>
#include <memory>

using LTNodes::Node;
using LTNodes::NodeDescriptor;
using LTNodes::NodeGraph;
using LTNodes::Terminal;

namespace {

// A node with two inputs and an output, parameters of the keyframed kinds and of the others,
// and a value of its own in its element ("extra").
class FuzzNode : public Node
{
public:
    static const NodeDescriptor &type()
    {
        static const NodeDescriptor d(QStringLiteral("fuzz.node"),
            QUuid(QStringLiteral("{5a1e0c4e-0b9d-4c3f-9a57-6f1d2e3b4c5d}")),
            QStringLiteral("Fuzz Node"), QString(),
            [](int uid) -> Node * { return new FuzzNode(uid); });
        return d;
    }

    explicit FuzzNode(int uid)
        : NodePublisher(this)
        , Node(uid, QString(), nullptr)
        , container(this, QStringLiteral("fuzznode"), QString())
    {
        addTerminal(new Terminal(this, QStringLiteral("in"), 3, 0, VAZevir::HelpItem()));
        addTerminal(new Terminal(this, QStringLiteral("aux"), 1, 0, VAZevir::HelpItem()));
        addTerminal(new Terminal(this, QStringLiteral("out"), 0, 3, VAZevir::HelpItem()));

        VAZevir::ParameterList main(QStringLiteral("main"), true);
        main.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("size"),
            QStringLiteral("Size"), &container, size, 3, 0.0f, 100.0f, 1.0f, false, 1));
        main.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("count"),
            QStringLiteral("Count"), &container, &count, 1, -10, 10, 0, false, 1));
        main.parameters.append(new VAZevir::ColorParameter(
            QStringLiteral("tint"), QStringLiteral("Tint"), &container, &tint, 1));
        container.paramLists().append(main);

        const VAZevir::ListItem items[] = {{1, QStringLiteral("One")}, {5, QStringLiteral("Five")}};
        VAZevir::ParameterList look(QStringLiteral("look"), true);
        look.parameters.append(new VAZevir::ListParameter(
            QStringLiteral("mode"), QStringLiteral("Mode"), &container, &mode, items, 2, 1, 1));
        look.parameters.append(new VAZevir::StringParameter(
            QStringLiteral("label"), QStringLiteral("Label"), &container, &label, false, 1));
        container.paramLists().append(look);
    }

    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const NodeDescriptor *descriptor() const override { return &type(); }

    int storeStateSpecific(QDomDocument &, QDomElement &element, bool) const override
    {
        element.setAttribute(QStringLiteral("extra"), QString::number(extra));
        return 0;
    }
    int loadStateSpecific(const QDomElement &element) override
    {
        extra = element.attribute(QStringLiteral("extra")).toInt();
        return 0;
    }

    // Storage first: the parameters, owned by the container, go before what they point at.
    float size[3] = {1.0f, 1.0f, 1.0f};
    int count = 0;
    VAZevir::Color tint {1.0f, 1.0f, 1.0f, 1.0f};
    int mode = 1;
    QString label;
    int extra = 0;
    LTNodes::NodeParameterContainer container;
};

// A concrete graph; nested graphs share the descriptor list of the root.
class FuzzGraph : public NodeGraph
{
public:
    static const NodeDescriptor &type()
    {
        static const NodeDescriptor d(QStringLiteral("fuzz.graph"),
            QUuid(QStringLiteral("{5a1e0c4e-0b9d-4c3f-9a57-6f1d2e3b4c5e}")),
            QStringLiteral("Fuzz Graph"), QString(),
            [](int) -> Node * { return new FuzzGraph(nullptr); });
        return d;
    }

    explicit FuzzGraph(NodeGraph *parent)
        : NodePublisher(this)
        , Node(0, QStringLiteral("Graph"), parent)
        , NodeGraph(parent)
    {
        static QList<const NodeDescriptor *> types {&FuzzNode::type(), &FuzzGraph::type()};
        setAvailableNodeList(&types);
    }

    const NodeDescriptor *descriptor() const override { return &type(); }
};

// The whole graph stored, read back from its text as a saved file is.
QDomDocument storeWhole(const FuzzGraph &graph)
{
    const std::unique_ptr<QDomDocument> stored(graph.store(true));
    QDomDocument written;
    FuzzSupport::require(
        written.setContent(stored->toString()), "a stored graph is well-formed XML");
    return written;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    QDomDocument input;
    if (!FuzzSupport::parseXml(data, size, input))
        return 0;
    const QDomElement root = input.documentElement();

    // Opening a scene.
    FuzzGraph scene(nullptr);
    QList<Node *> loaded;
    QMap<int, int> uidMap;
    scene.load(root, true, LTNodes::LoadAllConnections, &loaded, &uidMap);
    scene.paramContainer()->setCurrentFrame(1);
    scene.update();

    // A paste next to a node that is there already.
    FuzzGraph target(nullptr);
    Node *existing = target.addNode(QStringLiteral("fuzz.node"), -1);
    QList<Node *> pasted;
    target.load(root, false, LTNodes::LoadConnectionsInside, &pasted, nullptr);
    if (existing && !pasted.isEmpty())
        existing->connect(pasted.first());

    // A selection of the loaded scene, as undo snapshots and the clipboard store it.
    QList<Node *> selection;
    for (Node *node : loaded) {
        if (node->parentGraph() == &scene && selection.size() < 2)
            selection.append(node);
    }
    if (!selection.isEmpty()) {
        std::unique_ptr<QDomDocument> snapshot(scene.store(selection, false, false, false));
        target.load(
            snapshot->documentElement(), false, LTNodes::LoadConnectionsFound, nullptr, nullptr);
    }

    // Stored and reopened twice.
    const QDomDocument stored = storeWhole(scene);
    FuzzGraph reopened(nullptr);
    FuzzSupport::require(
        reopened.load(stored.documentElement(), true, LTNodes::LoadAllConnections, nullptr, nullptr)
            == 0,
        "a stored graph loads");
    const QDomDocument settled = storeWhole(reopened);
    FuzzGraph again(nullptr);
    FuzzSupport::require(
        again.load(settled.documentElement(), true, LTNodes::LoadAllConnections, nullptr, nullptr)
            == 0,
        "a stored graph loads");
    // Node order is the level order, which a graph whose links form a cycle does not fix (the
    // node whose level is asked first ends higher), and links are written in node order.
    const QStringList unordered {QStringLiteral("nodes"), QStringLiteral("connections")};
    FuzzSupport::require(FuzzSupport::canonicalText(storeWhole(again).documentElement(), unordered)
            == FuzzSupport::canonicalText(settled.documentElement(), unordered),
        "a stored graph reads back unchanged");
    return 0;
}
