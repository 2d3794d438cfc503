// The node-graph XML format: the exact form of stored documents, whole-scene round trips, the
// loads of the system's uses (scene, undo, redo, paste), callbacks, keyframes and hostile input.

#include "testnodes.h"

#include "ltn_nodegraph.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QDebug>
#include <QDomDocument>
#include <QDomElement>
#include <QIODevice>
#include <QMetaType>
#include <QStringList>

#include <functional>
#include <memory>

using namespace NodesTest;
using LTNodes::LoadConnectionsFound;
using LTNodes::LoadConnectionsInside;
using LTNodes::NodeGraphLoadCallback;
using LTNodes::NodeGraphStoreCallback;
using LTNodes::StoreConnectionsTouching;

namespace {

// The uuid ties the documents to the class: XmlNode's descriptor is built from it, and the
// elements that xmlElement() writes carry it, so a load finds this type for them. Elements with a
// uuid that no descriptor in the graph's list has make the load fail instead.
const char *const xmlUuid = "{eeeeeeee-2222-3333-4444-555555555555}";

// A node with an input and an output that both take several links, parameters of several kinds
// in two lists, and a specific state of its own ("extra").
class XmlNode : public Node
{
public:
    // One descriptor object serves the whole run. Its address goes into the fixture's list of
    // types and is what descriptor() returns, so comparing or looking up by pointer works for each
    // XmlNode alike.
    static const NodeDescriptor &type()
    {
        // The create function is what a load calls to build a node for an element of this type.
        // The caption "Xml Node" also matters to the stored form, since a node without a name is
        // written under it.
        static const NodeDescriptor d(QStringLiteral("test.xml"), QUuid(QLatin1String(xmlUuid)),
            QStringLiteral("Xml Node"), QString(),
            [](int uid) -> Node * { return new XmlNode(uid); });
        return d;
    }

    // The parameters appended here point at the members below, so a value set through the
    // container shows in size, count or tint directly, and describe() can read the members without
    // going through the parameter interface.
    explicit XmlNode(int uid = 0)
        : NodePublisher(this)
        , Node(uid, QString(), nullptr)
        , container(this, QStringLiteral("xmlnode"), QString())
    {
        // The destructor takes the pointer out again, so the set holds a node for exactly its
        // lifetime. The test of failing documents uses this bookkeeping to check that a load's
        // result list names no destroyed node.
        liveNodes().insert(this);
        // link(), linked() and the defaults of connection() refer to the terminals by the names
        // "in" and "out", and the expected link lists spell them out. The input is added first,
        // which is why a node's input links come before its output links in a stored document.
        addTerminal(new Terminal(this, QStringLiteral("in"), 3, 0, VAZevir::HelpItem()));
        addTerminal(new Terminal(this, QStringLiteral("out"), 0, 3, VAZevir::HelpItem()));

        VAZevir::ParameterList main(QStringLiteral("main"), true);
        // The list "main" comes first and "size" is its first parameter; the test of the stored
        // form reaches it as the first child of the first paramset. Its three components are
        // written as value0 to value2 of one element.
        main.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("size"),
            QStringLiteral("Size"), &container, size, 3, 0.0f, 100.0f, 1.0f, false, 1));
        main.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("count"),
            QStringLiteral("Count"), &container, &count, 1, -10, 10, 0, false, 1));
        main.parameters.append(new VAZevir::CheckParameter(
            QStringLiteral("enabled"), QStringLiteral("Enabled"), &container, &enabled, 0, 1));
        container.paramLists().append(main);

        // The items' own numbers 1, 5 and 9 differ from their positions 0, 1 and 2, so mixing up
        // number and position on the way to the document and back would show in mode.
        const VAZevir::ListItem items[] = {
            {1, QStringLiteral("One")}, {5, QStringLiteral("Five")}, {9, QStringLiteral("Nine")}};
        VAZevir::ParameterList look(QStringLiteral("look"), true);
        look.parameters.append(new VAZevir::ColorParameter(
            QStringLiteral("tint"), QStringLiteral("Tint"), &container, &tint, 1));
        look.parameters.append(new VAZevir::ListParameter(
            QStringLiteral("mode"), QStringLiteral("Mode"), &container, &mode, items, 3, 1, 1));
        look.parameters.append(new VAZevir::StringParameter(
            QStringLiteral("label"), QStringLiteral("Label"), &container, &label, false, 1));
        // Two lists in the container give two paramset elements in the stored node, in the order
        // appended.
        container.paramLists().append(look);
    }
    ~XmlNode() override { liveNodes().remove(this); }

    // Counts the updates, so that a test can tell how often a load refreshed a node that it did
    // not read itself. The base class still does its work.
    void update() override
    {
        ++updates;
        Node::update();
    }

    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const NodeDescriptor *descriptor() const override { return &type(); }

    // Writes onto the node's own element, next to uid, name and uuid, so the value needs no child
    // element. Zero reports success.
    int storeStateSpecific(QDomDocument &, QDomElement &element, bool) const override
    {
        element.setAttribute(QStringLiteral("extra"), QString::number(extra));
        return 0;
    }
    int loadStateSpecific(const QDomElement &element) override
    {
        // An element without the attribute yields an empty string, which toInt() turns into 0. The
        // elements from xmlElement() therefore load with extra at 0 and without an error.
        extra = element.attribute(QStringLiteral("extra")).toInt();
        return 0;
    }

    // Storage first: the parameters, owned by the container, go before what they point at.
    float size[3] = {1.0f, 1.0f, 1.0f};
    int count = 0;
    int enabled = 0;
    VAZevir::Color tint {1.0f, 1.0f, 1.0f, 1.0f};
    int mode = 1;
    QString label;
    int extra = 0;
    int updates = 0;
    LTNodes::NodeParameterContainer container;
};

// Passes on the result of connect(), which is 0 when the link was made. Tests that build a graph
// assert this, so that a failed setup isn't taken for a failed store or load.
int link(Node *from, Node *to)
{
    return from->connect(QStringLiteral("out"), to, QStringLiteral("in"));
}

// Tests one direction: a link from "out" of from to to. The round-trip checks depend on that,
// because a link made the wrong way round must give false here and true with the arguments
// swapped.
bool linked(const Node *from, const Node *to)
{
    const Terminal *out = from->getTerminal(QStringLiteral("out"));
    // The walk ends at the first index without a host, so the number of links needn't be asked for
    // first.
    for (int i = 0; Node *host = out->connectedToHost(i); ++i) {
        if (host == to)
            return true;
    }
    return false;
}

// Collects the messages of the Qt log while alive.
class MessageCatcher
{
public:
    // Starts with an empty list, so the messages of earlier tests or earlier loop rounds don't
    // count. The list is shared by the class, which means that a second catcher created while one
    // is alive would clear what the first has collected.
    MessageCatcher()
    {
        messages().clear();
        m_previous = qInstallMessageHandler(&MessageCatcher::handler);
    }
    // Puts back the handler found at construction. While the catcher is alive, messages go to the
    // list and not on to that handler.
    ~MessageCatcher() { qInstallMessageHandler(m_previous); }

    static QStringList &messages()
    {
        // Static because a Qt message handler is a plain function without a pointer to an object;
        // this list is how it hands the texts to the catcher.
        static QStringList list;
        return list;
    }
    // A part of a message is enough, so a test can look for "node not found" without spelling out
    // the uids around it.
    bool contains(const QString &text) const
    {
        for (const QString &m : messages()) {
            if (m.contains(text))
                return true;
        }
        return false;
    }

private:
    static void handler(QtMsgType, const QMessageLogContext &, const QString &text)
    {
        messages().append(text);
    }

    QtMessageHandler m_previous;
};

// Builds a document as text, which lets a test hold elements that no store would write. The nodes
// go inside the nodes element; tail follows it as a sibling and holds connections or graphAux.
QString graphDocument(const QString &nodes, const QString &tail = QString())
{
    return QStringLiteral("<!DOCTYPE LathmereGraphNode>\n<graph>\n<nodes>\n") + nodes
        + QStringLiteral("\n</nodes>\n") + tail + QStringLiteral("\n</graph>\n");
}

// The uid is written as given, unusable values such as 0 or -4 included. The name must already be
// in the encoded form of the format, "//5BAA==" for "A"; with an empty one the attribute is left
// out altogether.
QString xmlElement(int uid, const QString &encodedName = QString())
{
    QString e = QStringLiteral("<xmlnode uid=\"%1\" uuid=\"%2\"").arg(uid).arg(xmlUuid);
    if (!encodedName.isEmpty())
        e += QStringLiteral(" name=\"%1\"").arg(encodedName);
    return e + QStringLiteral("/>");
}

// With the defaults the link runs from the output of uid1 to the input of uid2. Neither uid has to
// exist in the document, which the tests of missing and outside nodes use.
QString connection(int uid1, int uid2, const QString &terminal1 = QStringLiteral("out"),
    const QString &terminal2 = QStringLiteral("in"))
{
    // The last arg() call takes both strings at once and fills %3 and %4 in a single pass, so a
    // percent sign in the first terminal name isn't read as a placeholder for the second.
    return QStringLiteral(
        "<connection node_uid1=\"%1\" node_uid2=\"%2\" terminal1=\"%3\" terminal2=\"%4\"/>")
        .arg(uid1)
        .arg(uid2)
        .arg(terminal1, terminal2);
}

// Lists the direct children in document order, so a comparison checks presence and sequence
// together. Text and comments between elements are passed over.
QStringList childTags(const QDomElement &element)
{
    QStringList tags;
    for (QDomElement c = element.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        tags.append(c.tagName());
    return tags;
}

// Nine significant digits tell any two different floats apart. The document keeps fewer:
// 0.123456789f is stored as "0.123457", and the value read back from that would print differently
// here. Values meant to survive a round trip must therefore fit the stored precision.
QString number(float value)
{
    return QString::number(double(value), 'g', 9);
}

// What a graph holds, read from the objects (not from XML): uids, names, types, parameter
// values, keyframes, current frames, aux maps and links, at every depth in list order.
void describe(const NodeGraph *graph, QStringList &out)
{
    // The graph's own line comes before those of its nodes, and a nested graph's lines stand where
    // the graph stands in its parent's list. Two trees thus give the same text only if their nodes
    // are in the same order at each depth.
    const VAZevir::IParameterContainer *own = graph->paramContainer();
    QString aux;
    // The temporary QDebug ends with this statement, so aux holds the complete text when it is
    // used below. The cast is there because graphAuxData() is called on a non-const graph; the map
    // is only read.
    QDebug(&aux) << const_cast<NodeGraph *>(graph)->graphAuxData();
    QStringList keys;
    for (int k : own->keyframes())
        keys << QString::number(k);
    out << QStringLiteral("graph %1 '%2' keys %3 frame %4 aux %5")
               .arg(graph->graphUid())
               .arg(graph->name(), keys.join(','))
               .arg(own->currentFrame())
               .arg(aux);
    for (const Node *n : graph->nodeList()) {
        // A nested graph is described by the recursive call alone, so the lines for parameters and
        // terminals are written just for plain nodes.
        if (const NodeGraph *inner = n->toNodeGraph()) {
            describe(inner, out);
            continue;
        }
        const XmlNode *x = dynamic_cast<const XmlNode *>(n);
        // A fatal assertion can only stand in a function that returns void, hence the output list
        // as a parameter. On failure it leaves this level of the recursion, and the test is marked
        // as failed.
        ASSERT_NE(x, nullptr);
        QStringList nodeKeys;
        for (int k : x->container.keyframes())
            nodeKeys << QString::number(k);
        out << QStringLiteral("node %1 '%2' %3 size %4 %5 %6 count %7 enabled %8 tint %9 %10 %11 "
                              "%12 mode %13 label '%14' extra %15 keys %16 frame %17")
                   .arg(x->graphUid())
                   .arg(x->name(), x->descriptor()->path, number(x->size[0]), number(x->size[1]),
                       number(x->size[2]))
                   .arg(x->count)
                   .arg(x->enabled)
                   .arg(number(x->tint.r), number(x->tint.g), number(x->tint.b), number(x->tint.a))
                   .arg(x->mode)
                   .arg(x->label)
                   .arg(x->extra)
                   .arg(nodeKeys.join(','))
                   .arg(x->container.currentFrame());
        // The format keeps the order of a terminal's links only for the links its own node
        // writes (those to partners of larger uid): links are compared as a set per terminal.
        for (const Terminal *t : x->terminalList()) {
            QStringList partners;
            for (int i = 0; Terminal *p = t->connectedTo(i); ++i)
                partners << QStringLiteral("%1:%2").arg(p->hostNode()->graphUid()).arg(p->name());
            // Sorting makes the line independent of the order in which the links were made, so two
            // terminals with the same partners give the same text.
            partners.sort();
            out << QStringLiteral("  %1 -> %2").arg(t->name(), partners.join(' '));
        }
    }
}

// Returns a std::string, which gtest prints in full when two descriptions differ.
std::string describe(const NodeGraph &graph)
{
    QStringList out;
    describe(&graph, out);
    return out.join('\n').toStdString();
}

// The links that a store of nodes from graph writes, "uid1:terminal1-uid2:terminal2" in document
// order.
QStringList storedLinks(const NodeGraph &graph, const QList<Node *> &nodes, bool bothEnds)
{
    // The caller owns the document that store() returns. With bothEnds true just the links with
    // both ends among the stored nodes are written; with false one end is enough.
    std::unique_ptr<QDomDocument> doc(graph.store(nodes, false, false, bothEnds));
    QStringList links;
    const QDomElement connections
        = doc->documentElement().firstChildElement(QStringLiteral("connections"));
    // The connections element is expected even when no link qualifies. An empty result therefore
    // means a store without links, not a document that lacks the element.
    EXPECT_FALSE(connections.isNull());
    for (QDomElement e = connections.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        links << QStringLiteral("%1:%2-%3:%4")
                     .arg(e.attribute(QStringLiteral("node_uid1")),
                         e.attribute(QStringLiteral("terminal1")),
                         e.attribute(QStringLiteral("node_uid2")),
                         e.attribute(QStringLiteral("terminal2")));
    return links;
}

// A top-level graph that creates plain test nodes, XmlNodes and test graphs.
class GraphXml : public ::testing::Test
{
protected:
    // The graph is given the address of the fixture's list. Since types is declared before top it
    // is destroyed after it, so the address stays valid for the graph's whole life. Local graphs
    // in the tests use the same list.
    void SetUp() override { top.useDescriptors(&types); }

    // The -1 asks for a new uid from the counter of the whole tree, so nodes number themselves in
    // the order they are added: A at the top, then a nested graph, then B inside it get 1, 2 and
    // 3. Many expected values below depend on this order.
    XmlNode *addXml(NodeGraph *graph, const QString &name)
    {
        // The cast relies on addNode() handing back the node it was given.
        auto *n = static_cast<XmlNode *>(graph->addNode(new XmlNode, -1));
        n->setName(name);
        return n;
    }

    // Loads the text into graph; the document is kept alive in the fixture.
    int loadText(NodeGraph &graph, const QString &text, bool keepUid, LTNodes::loadConnFlag flag,
        QList<Node *> *loaded = nullptr, QMap<int, int> *map = nullptr)
    {
        documents.emplace_back(new QDomDocument);
        QString error;
        // Checked apart from the result of load(), so that a text that isn't XML at all shows with
        // the parser's message and isn't mistaken for a document that the loader refused.
        EXPECT_TRUE(documents.back()->setContent(text, &error)) << error.toStdString();
        return graph.load(documents.back()->documentElement(), keepUid, flag, loaded, map);
    }

    // Also holds a type without a create function, so a document can name a type that is found but
    // can't be built. That is a different case from a uuid that the list doesn't have.
    QList<const NodeDescriptor *> types {
        &TestTypes::node(), &XmlNode::type(), &TestTypes::graph(), &TestTypes::noCreate()};
    TestGraph top;
    std::vector<std::unique_ptr<QDomDocument>> documents;
};

// a -> b -> c, uids 1, 2, 3.
class ThreeNodes : public GraphXml
{
protected:
    // The base SetUp() gives the graph its types first. The nodes are then added in the order A,
    // B, C, which fixes their uids to 1, 2 and 3; the tests look nodes up by these numbers after
    // reloading them.
    void SetUp() override
    {
        GraphXml::SetUp();
        a = addXml(&top, QStringLiteral("A"));
        b = addXml(&top, QStringLiteral("B"));
        c = addXml(&top, QStringLiteral("C"));
        ASSERT_EQ(link(a, b), 0);
        ASSERT_EQ(link(b, c), 0);
    }

    // The undo snapshot of one node: the element form, links touching it, no callbacks, no
    // embedding.
    QDomElement snapshot(Node *node)
    {
        // The document goes into the fixture's list, so the returned element stays usable after
        // the node itself has been removed. That is the situation in which undo needs it.
        documents.emplace_back(new QDomDocument);
        QDomDocument &doc = *documents.back();
        QDomElement root = doc.createElement(QStringLiteral("graph"));
        doc.appendChild(root);
        top.store({node}, doc, root, StoreConnectionsTouching, false, false);
        return root;
    }

    // The graph holds these nodes. A test that removes one and loads it back has to look up the
    // new object with findNode(), because the load creates another node and leaves these pointers
    // as they were.
    XmlNode *a = nullptr;
    XmlNode *b = nullptr;
    XmlNode *c = nullptr;
};

// --- The stored form -----------------------------------------------------------------------------

TEST_F(GraphXml, StoredDocumentHasTheExactNamesAndValues)
{
    XmlNode *a = addXml(&top, QStringLiteral("A"));
    NodeGraph *g = top.addSubGraph(-1);
    XmlNode *b = addXml(g, QString());
    ASSERT_EQ(link(a, b), 0);
    // Picked to show how numbers are written: 0.123456789 is cut to six significant digits,
    // "0.123457", and the small value comes out with an exponent, "1e-06".
    const float sizes[3] = {0.123456789f, 2.5f, 1e-6f};
    a->container.setFloatGroupParam(QStringLiteral("size"), sizes);
    a->extra = 42;
    top.graphAuxData().insert(QStringLiteral("k"), 1);

    std::unique_ptr<QDomDocument> doc(top.store(false));
    const QString text = doc->toString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("<!DOCTYPE LathmereGraphNode>\n<graph")));

    const QDomElement root = doc->documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("graph"));
    // The number counts nodes at all depths without the top graph itself: A, the nested graph and
    // the node inside it make 3, although the nodes element has just two children.
    EXPECT_EQ(root.attribute(QStringLiteral("num_nodes")), QStringLiteral("3"));
    // The order counts as well as the names. A load meets the graph's keyframes before the nodes,
    // and the links come last, when the nodes they join have been read.
    EXPECT_EQ(childTags(root), QStringList({"keyframes", "nodes", "graphAux", "connections"}));
    EXPECT_EQ(
        root.firstChildElement().attribute(QStringLiteral("curr_frame")), QStringLiteral("0"));
    // Keyframes would be written as f0, f1 and so on. Without any, the element still stands and
    // carries the current frame.
    EXPECT_FALSE(root.firstChildElement().hasAttribute(QStringLiteral("f0")));

    const QDomElement nodes = root.firstChildElement(QStringLiteral("nodes"));
    EXPECT_EQ(childTags(nodes), QStringList({"xmlnode", "graph"}));
    const QDomElement aElement = nodes.firstChildElement();
    EXPECT_EQ(aElement.attribute(QStringLiteral("name")), QStringLiteral("//5BAA=="));
    EXPECT_EQ(aElement.attribute(QStringLiteral("uid")), QStringLiteral("1"));
    EXPECT_EQ(aElement.attribute(QStringLiteral("uuid")), QLatin1String(xmlUuid));
    EXPECT_EQ(aElement.attribute(QStringLiteral("extra")), QStringLiteral("42"));
    EXPECT_EQ(childTags(aElement), QStringList({"paramset", "paramset"}));
    const QDomElement size = aElement.firstChildElement().firstChildElement();
    EXPECT_EQ(size.attribute(QStringLiteral("name")), QStringLiteral("size"));
    EXPECT_EQ(size.attribute(QStringLiteral("value0")), QStringLiteral("0.123457"));
    EXPECT_EQ(size.attribute(QStringLiteral("value2")), QStringLiteral("1e-06"));

    // The nested graph: encoded "Graph", its uid, no uuid, its nodes and never links.
    const QDomElement gElement = aElement.nextSiblingElement();
    EXPECT_EQ(gElement.attribute(QStringLiteral("name")), QStringLiteral("//5HAHIAYQBwAGgA"));
    EXPECT_EQ(gElement.attribute(QStringLiteral("uid")), QStringLiteral("2"));
    EXPECT_FALSE(gElement.hasAttribute(QStringLiteral("uuid")));
    // The link from node 1 to node 3 crosses into this graph, yet it is written in the connections
    // element of the root. A loader thus needs the whole tree read before it can make the links.
    EXPECT_EQ(childTags(gElement), QStringList({"nodes"}));
    const QDomElement bElement = gElement.firstChildElement().firstChildElement();
    EXPECT_EQ(bElement.attribute(QStringLiteral("uid")), QStringLiteral("3"));
    // An unnamed node is stored under its type's caption.
    EXPECT_EQ(
        bElement.attribute(QStringLiteral("name")), QStringLiteral("//5YAG0AbAAgAE4AbwBkAGUA"));

    const QDomElement link
        = root.firstChildElement(QStringLiteral("connections")).firstChildElement();
    EXPECT_EQ(link.tagName(), QStringLiteral("connection"));
    EXPECT_EQ(link.attribute(QStringLiteral("node_uid1")), QStringLiteral("1"));
    EXPECT_EQ(link.attribute(QStringLiteral("node_uid2")), QStringLiteral("3"));
    EXPECT_EQ(link.attribute(QStringLiteral("terminal1")), QStringLiteral("out"));
    EXPECT_EQ(link.attribute(QStringLiteral("terminal2")), QStringLiteral("in"));
    // Both ends know the link, and still it is stored once, by node 1 as the end of smaller uid.
    EXPECT_TRUE(link.nextSiblingElement().isNull());

    // The aux map: Base64 of a qCompress block (big-endian length, zlib stream) of the map in
    // stream version 15: count 1, QString "k" (byte length 2, UTF-16BE), QVariant int (type 2,
    // not null, value 1).
    const QByteArray block
        = QByteArray::fromBase64(root.firstChildElement(QStringLiteral("graphAux"))
                                     .attribute(QStringLiteral("data"))
                                     .toLatin1());
    const QByteArray expected = QByteArray::fromHex("00000001"
                                                    "00000002006b"
                                                    "000000020000000001");
    // Makes sure the four length bytes exist before they are compared.
    ASSERT_GE(block.size(), 4);
    // 0x13 is 19, the length of the map before compression: 4 bytes for the count, 6 for the key
    // and 9 for the value. The uncompressed content is compared below, so the test doesn't depend
    // on the exact bytes the compressor produces.
    EXPECT_EQ(block.left(4), QByteArray::fromHex("00000013"));
    EXPECT_EQ(qUncompress(block), expected);
}

TEST_F(ThreeNodes, LinksAreWrittenOnceByTheSmallerUidAndAsTheFlagsSay)
{
    // c feeds a as well: that link is written by a (uid 1), whose end is the input.
    ASSERT_EQ(link(c, a), 0);
    // Node 1 writes both of its links, the input before the output. Node 2 adds just the link to
    // 3, as it isn't the smaller end of the one to 1. Node 3 has no partner of larger uid and
    // writes nothing.
    EXPECT_EQ(
        storedLinks(top, {a, b, c}, true), QStringList({"1:in-3:out", "1:out-2:in", "2:out-3:in"}));
    // Node 2 alone is stored, but its link to node 1 still has to appear, and it appears as node 1
    // would write it. Asking for both ends inside the selection then leaves nothing, since both
    // neighbours are outside.
    EXPECT_EQ(storedLinks(top, {b}, false), QStringList({"1:out-2:in", "2:out-3:in"}));
    EXPECT_EQ(storedLinks(top, {b}, true), QStringList());
    EXPECT_EQ(storedLinks(top, {a, b}, true), QStringList({"1:out-2:in"}));

    // Selections carry no keyframes element of the graph and "num_nodes" counts the whole graph.
    std::unique_ptr<QDomDocument> doc(top.store({b}, false, false, false));
    EXPECT_EQ(doc->documentElement().attribute(QStringLiteral("num_nodes")), QStringLiteral("3"));
    EXPECT_EQ(childTags(doc->documentElement()), QStringList({"nodes", "connections"}));

    // A link stored from its input end is made again the same way round.
    std::unique_ptr<QDomDocument> whole(top.store(false));
    // The element names the input end first, "1:in-3:out". The load has to tell from the terminals
    // which end is the output, or the link from C to A would come back as one from A to C.
    TestGraph full;
    full.useDescriptors(&types);
    ASSERT_EQ(loadText(full, whole->toString(), true, LoadConnectionsFound), 0);
    Node *fullA = full.findNode(1, false);
    Node *fullC = full.findNode(3, false);
    EXPECT_TRUE(linked(fullC, fullA));
    EXPECT_FALSE(linked(fullA, fullC));
}

// A part of a nested tree (objects of a scene, a node deep inside one) is stored with the links
// that a walk of the whole tree in node order writes for it, in that order: links inside the
// part, links from outside nodes of smaller and larger uid into it, none between outside nodes.
TEST_F(GraphXml, LinksOfAPartOfANestedTreeAreThoseOfTheWholeTreesWalk)
{
    // top: x, o1 { a1, a2, g { a3 } }, o2 { b1, b2 }, o3 { c1 }.
    XmlNode *x = addXml(&top, QStringLiteral("x"));
    NodeGraph *o1 = top.addSubGraph(-1);
    XmlNode *a1 = addXml(o1, QStringLiteral("a1"));
    XmlNode *a2 = addXml(o1, QStringLiteral("a2"));
    NodeGraph *g = o1->addSubGraph(-1);
    XmlNode *a3 = addXml(g, QStringLiteral("a3"));
    NodeGraph *o2 = top.addSubGraph(-1);
    XmlNode *b1 = addXml(o2, QStringLiteral("b1"));
    XmlNode *b2 = addXml(o2, QStringLiteral("b2"));
    NodeGraph *o3 = top.addSubGraph(-1);
    XmlNode *c1 = addXml(o3, QStringLiteral("c1"));
    ASSERT_EQ(link(a1, a2), 0);
    ASSERT_EQ(link(a2, a3), 0);
    ASSERT_EQ(link(x, a2), 0);
    ASSERT_EQ(link(a3, b1), 0);
    ASSERT_EQ(link(b2, c1), 0);
    ASSERT_EQ(link(c1, a1), 0);
    ASSERT_EQ(link(b1, b2), 0);

    // Every plain node of the tree in node order, each link by its end of smaller uid.
    const auto walked = [this](const QList<Node *> &nodes, bool bothEnds) {
        // A node belongs to the part if it or one of the graphs around it was selected. Selecting
        // o1 therefore covers a3, which sits in g inside o1, although only o1 is in the list.
        const auto inPart = [&nodes](const Node *node) {
            for (const Node *up = node; up; up = up->parentGraph()) {
                if (nodes.contains(const_cast<Node *>(up)))
                    return true;
            }
            return false;
        };
        QStringList links;
        QList<const Node *> pending;
        for (const Node *n : top.nodeList())
            pending.append(n);
        // The list works as a stack that keeps node order. A graph at the front is replaced by its
        // nodes, put in from last to first: with o1, o2, o3 pending, taking o1 leaves a1, a2, g,
        // o2, o3. The tree is thus walked depth first without recursion.
        while (!pending.isEmpty()) {
            const Node *node = pending.takeFirst();
            if (const NodeGraph *graph = node->toNodeGraph()) {
                const QList<Node *> inner = graph->nodeList();
                for (int i = inner.size() - 1; i >= 0; --i)
                    pending.prepend(inner.at(i));
                continue;
            }
            for (const Terminal *t : node->terminalList()) {
                for (int j = 0; const Terminal *p = t->connectedTo(j); ++j) {
                    const Node *host = p->hostNode();
                    // The walk meets a link once from each end. Passing over the end with the
                    // larger uid leaves one entry, in the form that the store writes. The link
                    // from c1 to a1 is noted at a1, starting with its input.
                    if (node->graphUid() >= host->graphUid())
                        continue;
                    // With bothEnds both nodes must lie in the part, otherwise one of them is
                    // enough. Links between two outside nodes drop out in both cases.
                    if (bothEnds ? !(inPart(node) && inPart(host))
                                 : !(inPart(node) || inPart(host)))
                        continue;
                    links << QStringLiteral("%1:%2-%3:%4")
                                 .arg(node->graphUid())
                                 .arg(t->name())
                                 .arg(host->graphUid())
                                 .arg(p->name());
                }
            }
        }
        return links;
    };

    // The parts mix depths and kinds: single objects, a node two graphs down, two objects joined
    // by a link, a nested graph with a plain node of another object, and the whole tree, where
    // both flags give the same links.
    const QList<QList<Node *>> parts {
        {o1}, {o2}, {o3}, {a3}, {b2}, {o1, o3}, {x}, {g, b1}, {x, o1, o2, o3}};
    for (const QList<Node *> &part : parts) {
        for (const bool bothEnds : {false, true}) {
            QStringList names;
            for (const Node *n : part)
                names << QString::number(n->graphUid());
            SCOPED_TRACE(QStringLiteral("part %1, both ends %2")
                             .arg(names.join(','))
                             .arg(bothEnds)
                             .toStdString());
            EXPECT_EQ(storedLinks(top, part, bothEnds), walked(part, bothEnds));
        }
    }
    // The links the walk passes by are there: the part of o1 sees the three that end outside it.
    EXPECT_EQ(storedLinks(top, {o1}, false).size(), 5);
}

// "num_nodes" counts the whole tree at every store, however its nested node lists changed since
// the last store from it or from another tree.
TEST_F(GraphXml, EveryStoreCountsTheTreeAsItStands)
{
    TestGraph other;
    other.useDescriptors(&types);
    addXml(&other, QStringLiteral("O"));
    XmlNode *a = addXml(&top, QStringLiteral("A"));
    NodeGraph *g = top.addSubGraph(-1);
    NodeGraph *inner = g->addSubGraph(-1);
    XmlNode *b = addXml(inner, QStringLiteral("B"));
    // Stores only the given nodes but returns the count from the document's root, which stands for
    // the whole tree and not for the selection.
    const auto stored = [](const NodeGraph &graph, const QList<Node *> &nodes) {
        std::unique_ptr<QDomDocument> document(graph.store(nodes, false, false, false));
        return document->documentElement().attribute(QStringLiteral("num_nodes")).toInt();
    };

    // The steps run in this order on the same tree, each starting from what the one before left.
    // The change is a function and not done while the table is built, so that stores take place
    // between the changes.
    const struct
    {
        const char *name;
        std::function<void()> change;
    } steps[] = {
        {"as built", [] {}},
        {"unchanged", [] {}},
        {"a node added two levels down", [&] { addXml(inner, QStringLiteral("C")); }},
        {"a node removed two levels down", [&] { inner->removeNode(b); }},
        {"a nested graph with a node added", [&] { addXml(g->addSubGraph(-1), QString()); }},
        {"a plain node removed at the top", [&] { top.removeNode(a); }},
        {"a nested graph emptied", [&] { inner->removeNodes(true); }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(stored(top, {g}), top.totalNumNodes());
        // Another tree stored between two stores of the first one.
        EXPECT_EQ(stored(other, other.nodeList()), 1);
        EXPECT_EQ(stored(top, {g}), top.totalNumNodes());
    }
    // Traced through the steps: 4 nodes as built, 5 with C, 4 without B, 6 with a new graph and
    // its node, 5 without A, and 4 once inner is emptied. Left are g, inner, the added graph and
    // its node.
    EXPECT_EQ(top.totalNumNodes(), 4);
}

// Loads in one run into a graph: its other nodes are updated once, when the run ends, instead of
// at the end of each load; the nodes read are updated as they come, and their uids are those of
// the same loads one by one (a kept uid that an earlier load of the run took is replaced).
TEST_F(GraphXml, ARunOfLoadsUpdatesTheGraphOnceAtItsEndWithTheUidsOfSingleLoads)
{
    XmlNode *old = addXml(&top, QStringLiteral("old"));
    // The uid 5 comes twice on purpose: the second load finds it taken by the first and must give
    // its node another. The list is passed to all three loads, so a load has to append to it and
    // not start it afresh.
    const auto loadThree = [this](NodeGraph &graph, QList<Node *> &loaded) {
        for (const int uid : {5, 5, 9})
            ASSERT_EQ(loadText(graph, graphDocument(xmlElement(uid)), true, LoadConnectionsFound,
                          &loaded),
                0);
    };
    const int before = old->updates;
    QList<Node *> loaded;
    {
        // The object's lifetime is the run: the update of the other nodes that the three loads put
        // off happens when the inner block closes. The check inside the block must come before
        // that, the one behind it after.
        const LTNodes::NodeGraphLoadRun run(&top);
        loadThree(top, loaded);
        EXPECT_EQ(old->updates, before);
    }
    EXPECT_EQ(old->updates, before + 1);
    ASSERT_EQ(loaded.size(), 3);
    for (Node *node : loaded)
        EXPECT_GE(static_cast<XmlNode *>(node)->updates, 1);

    // Starts from the same state as top did, one node with uid 1, because the replacement for the
    // second 5 depends on the counter and on the uids in use.
    TestGraph single;
    single.useDescriptors(&types);
    addXml(&single, QStringLiteral("old"));
    QList<Node *> singleLoaded;
    loadThree(single, singleLoaded);
    ASSERT_EQ(singleLoaded.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(loaded[i]->graphUid(), singleLoaded[i]->graphUid()) << i;
    EXPECT_EQ(loaded[0]->graphUid(), 5);
    EXPECT_NE(loaded[1]->graphUid(), 5);

    // Without a run, each load's end updates the graph's nodes.
    const int afterRun = old->updates;
    ASSERT_EQ(loadText(top, graphDocument(xmlElement(20)), true, LoadConnectionsFound), 0);
    EXPECT_EQ(old->updates, afterRun + 1);
}

TEST(NodeXml, LoadConnectionReportsTheMissingTerminal)
{
    // The nodes stand alone, outside a graph, which shows that loadConnection() works on the two
    // nodes and their terminals only.
    XmlNode a;
    XmlNode b;
    a.setName(QStringLiteral("A"));
    b.setName(QStringLiteral("B"));
    MessageCatcher catcher;
    EXPECT_EQ(a.loadConnection(&b, QStringLiteral("nope"), QStringLiteral("in")), -1);
    EXPECT_EQ(a.loadConnection(&b, QStringLiteral("out"), QStringLiteral("gone")), -1);
    // Comparing the whole list checks that each failed call logs exactly one message. The message
    // names both ends in the order of the call, and the terminal it reports is the one that wasn't
    // found.
    EXPECT_EQ(MessageCatcher::messages(),
        QStringList({"Connection load error: terminal \"nope\" not found ( \"A\" : \"nope\" -> "
                     "\"B\" : \"in\" )",
            "Connection load error: terminal \"gone\" not found ( \"A\" : \"out\" -> \"B\" : "
            "\"gone\" )"}));
    // A call that found one terminal but not the other must not leave half a link behind.
    EXPECT_EQ(a.getTerminal(QStringLiteral("out"))->numConnections(), 0);
    // The terminal names may come either way round.
    EXPECT_EQ(b.loadConnection(&a, QStringLiteral("in"), QStringLiteral("out")), 0);
    // The call was made on b with its input first, and the result is still a link from a's output
    // to b's input.
    EXPECT_TRUE(linked(&a, &b));
}

// --- Round trip ----------------------------------------------------------------------------------

// top: x1 -> x2, g1 { x3, g2 { x4 } }; x2 -> x3 and x3 -> x4 cross one level, x1 -> x4 two.
// Keyframes at 10 and 20 on the whole tree, current frame 15, aux data at two levels.
TEST_F(GraphXml, SceneRoundTripsUnchanged)
{
    XmlNode *x1 = addXml(&top, QStringLiteral("Müller ✓"));
    XmlNode *x2 = addXml(&top, QStringLiteral("second"));
    NodeGraph *g1 = top.addSubGraph(-1);
    g1->setName(QStringLiteral("Inner"));
    XmlNode *x3 = addXml(g1, QString());
    NodeGraph *g2 = g1->addSubGraph(-1);
    XmlNode *x4 = addXml(g2, QStringLiteral("deep"));
    ASSERT_EQ(link(x1, x2), 0);
    ASSERT_EQ(link(x2, x3), 0);
    ASSERT_EQ(link(x3, x4), 0);
    ASSERT_EQ(link(x1, x4), 0);

    int n = 0;
    for (XmlNode *x : {x1, x2, x3, x4}) {
        ++n;
        // Each node gets values of its own, so values swapped between nodes would show: the third
        // has size 6, 4, 0.5, count -3, blue 0.5625 and extra 103. They need at most six digits
        // and so pass through the stored text unchanged.
        const float first[3] = {2.0f * n, 4.0f, 0.5f};
        x->container.setFloatGroupParam(QStringLiteral("size"), first);
        x->container.setIntParam(QStringLiteral("count"), -n);
        x->container.setColorParam(
            QStringLiteral("tint"), VAZevir::Color(0.25f, 0.5f, 0.75f * n / 4, 1.0f));
        x->extra = 100 + n;
    }
    x1->container.setIntParam(QStringLiteral("enabled"), 1);
    x2->container.setListParam(QStringLiteral("mode"), 9);
    // These characters have a meaning in XML and must be escaped in the document and restored on
    // reading.
    x3->container.setStringParam(QStringLiteral("label"), QStringLiteral("<tag> & \"quotes\""));
    // Setting a key on the top graph's container reaches the nested nodes too. The order of the
    // steps matters: the values set above belong to the key at 10, so they have to be in place
    // before this call, and those of the loop below before the key at 20.
    ASSERT_EQ(top.paramContainer()->setKeyframeAt(10), 0);
    for (XmlNode *x : {x1, x2, x3, x4}) {
        const float second[3] = {8.0f, 16.0f, 32.0f};
        x->container.setFloatGroupParam(QStringLiteral("size"), second);
        x->container.setColorParam(QStringLiteral("tint"), VAZevir::Color(1.0f, 0.0f, 0.5f, 0.5f));
    }
    ASSERT_EQ(top.paramContainer()->setKeyframeAt(20), 0);
    // Frame 15 lies between the two keys, so the values in the nodes while the scene is stored
    // differ from those at the key at 10. The last check of the test relies on that.
    ASSERT_EQ(top.paramContainer()->setCurrentFrame(15), 0);
    top.graphAuxData().insert(QStringLiteral("camera"), QStringLiteral("front"));
    top.graphAuxData().insert(QStringLiteral("zoom"), 1.5);
    top.graphAuxData().insert(QStringLiteral("ids"), QVariantList({1, 2, 3}));
    g1->graphAuxData().insert(QStringLiteral("note"), QStringLiteral("inner"));
    top.update();

    std::unique_ptr<QDomDocument> first(top.store(false));
    const QString firstText = first->toString();

    TestGraph copy;
    copy.useDescriptors(&types);
    ASSERT_EQ(loadText(copy, firstText, true, LoadConnectionsFound), 0);
    std::unique_ptr<QDomDocument> second(copy.store(false));
    // Equal text shows that storing the loaded scene adds and loses nothing that the format holds.
    // It can't show a value that both store and load leave out, which is why the objects
    // themselves are compared as well.
    EXPECT_EQ(second->toString(), firstText);

    const std::string original = describe(top);
    EXPECT_EQ(describe(copy), original);
    EXPECT_EQ(copy.totalNumNodes(), 6);
    // The tree holds the uids 1 to 6. The loaded graph's counter must have moved past them, or the
    // next node added could be offered one that is taken.
    EXPECT_GT(copy.getUid(), 6);
    // The keys themselves came back: both trees agree at the keyframes too.
    ASSERT_EQ(top.paramContainer()->setCurrentFrame(10), 0);
    ASSERT_EQ(copy.paramContainer()->setCurrentFrame(10), 0);
    EXPECT_EQ(describe(copy), describe(top));
    // Guards the comparison above: had moving to frame 10 changed nothing, it would only have
    // repeated the first one.
    EXPECT_NE(describe(top), original);
}

// --- The uses: scene, undo, redo, paste ---------------------------------------------------------

const QString handWritten = graphDocument(xmlElement(7, QStringLiteral("//5BAA==")) + "\n"
        + xmlElement(9, QStringLiteral("//5CAA==")) + "\n"
        + "<graph name=\"//5JAG4AbgBlAHIA\" uid=\"12\"><nodes>" + xmlElement(15, "//5OAA==")
        + "</nodes></graph>",
    QStringLiteral("<connections>\n") + connection(7, 9) + "\n" + connection(9, 15)
        + "\n</connections>");

TEST_F(GraphXml, SceneLoadKeepsTheStoredUids)
{
    // The uids in this document have gaps and differ from those a fresh counter would give, so
    // nodes that were numbered anew would not be found under 7, 9, 12 and 15.
    ASSERT_EQ(loadText(top, handWritten, true, LoadConnectionsFound), 0);
    Node *a = top.findNode(7, false);
    Node *b = top.findNode(9, false);
    Node *inner = top.findNode(12, false);
    // Node 15 is inside graph 12, so the search has to go into nested graphs; the other three are
    // direct children and are found without that.
    Node *n = top.findNode(15, true);
    ASSERT_TRUE(a && b && inner && n);
    EXPECT_EQ(a->name(), QStringLiteral("A"));
    EXPECT_EQ(b->name(), QStringLiteral("B"));
    EXPECT_EQ(inner->name(), QStringLiteral("Inner"));
    EXPECT_EQ(n->parentGraph(), inner);
    EXPECT_TRUE(linked(a, b));
    EXPECT_TRUE(linked(b, n));
    // 7: draws 1, counter to 8; 9: draws 8, to 10; 15: draws 10, to 16; the graph 12 then
    // draws 16.
    EXPECT_EQ(top.getUid(), 17);
}

TEST_F(GraphXml, PasteGivesNewUidsAndRemapsTheLinks)
{
    // Puts the counter well above the stored uids, so old and new numbers can't be confused in the
    // checks.
    top.setUid(20);
    QList<Node *> loaded;
    QMap<int, int> map;
    ASSERT_EQ(loadText(top, handWritten, false, LoadConnectionsInside, &loaded, &map), 0);
    // Each node uses two counter values; the nested node is drawn while its graph is read.
    EXPECT_EQ(map, (QMap<int, int> {{7, 20}, {9, 22}, {12, 24}, {15, 25}}));
    QList<int> uids;
    for (Node *n : loaded)
        uids << n->graphUid();
    // The nested node 25 stands before its graph 24: a graph is entered in the list only after its
    // content has been read. The list is therefore not in document order, unlike what the map's
    // sorted keys may suggest.
    EXPECT_EQ(uids, QList<int>({20, 22, 25, 24}));
    EXPECT_EQ(top.getUid(), 28);
    // The stored link joined 7 and 9. It must be looked up through the map, so it comes back
    // between 20 and 22.
    EXPECT_TRUE(linked(top.findNode(20, false), top.findNode(22, false)));
    EXPECT_TRUE(linked(top.findNode(22, false), top.findNode(25, true)));
}

TEST_F(ThreeNodes, UndoOfADeletionBringsBackTheLinksToTheNeighboursThatExist)
{
    // Taken before the removal, while the node still has its links. Keeping uids on the way back
    // is what makes undo work: the snapshot names the neighbours 1 and 3 and the node itself 2,
    // and these numbers must still fit the tree.
    const QDomElement saved = snapshot(b);
    ASSERT_EQ(top.removeNode(b), 0);
    ASSERT_EQ(top.load(saved, true, LoadConnectionsFound, nullptr, nullptr), 0);
    Node *back = top.findNode(2, false);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->name(), QStringLiteral("B"));
    EXPECT_TRUE(linked(a, back));
    EXPECT_TRUE(linked(back, c));

    // c is gone too when b comes back: the link to a is made, the one to c skipped.
    const QDomElement again = snapshot(back);
    ASSERT_EQ(top.removeNode(back), 0);
    ASSERT_EQ(top.removeNode(c), 0);
    MessageCatcher catcher;
    // A neighbour that is gone costs only its link. The load still returns 0 and says in the log
    // what it skipped.
    ASSERT_EQ(top.load(again, true, LoadConnectionsFound, nullptr, nullptr), 0);
    back = top.findNode(2, false);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(linked(a, back));
    EXPECT_EQ(back->getTerminal(QStringLiteral("out"))->numConnections(), 0);
    EXPECT_TRUE(catcher.contains(QStringLiteral("node not found")));
}

TEST_F(ThreeNodes, RedoOfAnAdditionMakesOnlyTheLinksInsideTheSnapshot)
{
    const QDomElement saved = snapshot(b);
    ASSERT_EQ(top.removeNode(b), 0);
    MessageCatcher catcher;
    // The snapshot is the same as for undo and names the links 1 to 2 and 2 to 3. With this flag
    // each is dropped, since its other end isn't part of the snapshot, and dropping is silent
    // because nothing is missing.
    ASSERT_EQ(top.load(saved, true, LoadConnectionsInside, nullptr, nullptr), 0);
    Node *back = top.findNode(2, false);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getTerminal(QStringLiteral("in"))->numConnections(), 0);
    EXPECT_EQ(back->getTerminal(QStringLiteral("out"))->numConnections(), 0);
    EXPECT_TRUE(MessageCatcher::messages().isEmpty());
}

TEST_F(ThreeNodes, PasteSkipsLinksToNodesThatWereNotCopied)
{
    // One end inside is enough for this store, so the clipboard holds the links 1 to 2 and 2 to 3,
    // though node 3 itself isn't on it.
    std::unique_ptr<QDomDocument> clipboard(top.store({a, b}, false, false, false));
    // The link b -> c is on the clipboard, and c no longer exists: the paste still succeeds.
    ASSERT_EQ(top.removeNode(c), 0);
    QList<Node *> loaded;
    QMap<int, int> map;
    MessageCatcher catcher;
    ASSERT_EQ(
        top.load(clipboard->documentElement(), false, LoadConnectionsInside, &loaded, &map), 0);
    // The three nodes used the uids 1 to 3, so the first copy gets 4. A node read takes two
    // counter values, hence 6 and not 5 for the second.
    EXPECT_EQ(map, (QMap<int, int> {{1, 4}, {2, 6}}));
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_TRUE(linked(loaded[0], loaded[1]));
    EXPECT_EQ(loaded[1]->getTerminal(QStringLiteral("out"))->numConnections(), 0);
    // The original A keeps its one link, to the original B. The pasted link must not use the old
    // uids, which still name nodes of this graph.
    EXPECT_EQ(a->getTerminal(QStringLiteral("out"))->numConnections(), 1);
    EXPECT_TRUE(MessageCatcher::messages().isEmpty());
}

// A link that leaves the document names its outside end by the uid that node has in the tree,
// which the map does not hold; the nodes read get new uids that may be the same number. Such a
// link never ends on a new node: a paste skips it silently, another load reports it as gone.
TEST_F(GraphXml, LinkToAnOutsideUidThatEqualsANewUidNeverEndsOnTheNewNode)
{
    struct Case
    {
        const char *name;
        LTNodes::loadConnFlag flag;
        int uid1, uid2; // the stored uids of the link leaving the document
        bool reported;
    };
    // With the counter at 20, the paste gives 7 the uid 20 and 9 the uid 22.
    const Case cases[] = {
        {"paste, outside 20 to the node stored as 7", LoadConnectionsInside, 20, 7, false},
        {"paste, the node stored as 9 to outside 20", LoadConnectionsInside, 9, 20, false},
        {"paste, outside 22 to the node stored as 7", LoadConnectionsInside, 22, 7, false},
        {"snapshot, the node stored as 9 to gone 20", LoadConnectionsFound, 9, 20, true},
        {"snapshot, gone 22 to the node stored as 7", LoadConnectionsFound, 22, 7, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestGraph graph;
        graph.useDescriptors(&types);
        graph.setUid(20);
        QList<Node *> loaded;
        QMap<int, int> map;
        MessageCatcher catcher;
        // Besides the link that leaves the document there is one inside it, from 7 to 9. It
        // follows the other, so it also shows that skipping a link doesn't end the reading of
        // connections.
        ASSERT_EQ(loadText(graph,
                      graphDocument(xmlElement(7) + xmlElement(9),
                          QStringLiteral("<connections>") + connection(c.uid1, c.uid2)
                              + connection(7, 9) + QStringLiteral("</connections>")),
                      false, c.flag, &loaded, &map),
            0);
        ASSERT_EQ(map, (QMap<int, int> {{7, 20}, {9, 22}}));
        ASSERT_EQ(loaded.size(), 2);
        EXPECT_TRUE(linked(loaded[0], loaded[1]));
        // A link that ended on the wrong node would change these four counts. If the outside 20 in
        // the second case were taken for the new node 20, node 9's output and node 7's input would
        // each hold one link more.
        EXPECT_EQ(loaded[0]->getTerminal(QStringLiteral("out"))->numConnections(), 1);
        EXPECT_EQ(loaded[0]->getTerminal(QStringLiteral("in"))->numConnections(), 0);
        EXPECT_EQ(loaded[1]->getTerminal(QStringLiteral("out"))->numConnections(), 0);
        EXPECT_EQ(loaded[1]->getTerminal(QStringLiteral("in"))->numConnections(), 1);
        EXPECT_EQ(catcher.contains(QStringLiteral("skipped, node not found")), c.reported)
            << MessageCatcher::messages().join('\n').toStdString();
    }
}

// --- Callbacks -----------------------------------------------------------------------------------

QStringList *journal = nullptr;

// Writes one call as a line of text. The user data must point to a QString that lives as long as
// the callback is registered; it tells which registration was called. A call for a graph itself
// has no node and shows "-".
QString describeCall(
    const NodeGraph *graph, const Node *node, const QDomElement &element, void *userData)
{
    return QStringLiteral("%1 graph %2 node %3 <%4>")
        .arg(*static_cast<const QString *>(userData))
        .arg(graph->graphUid())
        .arg(node ? QString::number(node->graphUid()) : QStringLiteral("-"))
        .arg(element.tagName());
}

// Adds an attribute of its own to a node's element, to show that what a callback writes ends up in
// the document. A nested node gets it from both registrations, with the same value.
void storeCall(
    const NodeGraph *graph, const Node *node, QDomDocument &, QDomElement &element, void *userData)
{
    journal->append(QStringLiteral("store ") + describeCall(graph, node, element, userData));
    if (node)
        element.setAttribute(QStringLiteral("app"), QStringLiteral("n%1").arg(node->graphUid()));
}

// Also records the attribute written at store time, so the journal proves that the callback gets
// the element the node was read from. For a call without a node there is nothing to record.
void loadCall(NodeGraph *graph, Node *node, const QDomElement &element, void *userData)
{
    journal->append(QStringLiteral("load ") + describeCall(graph, node, element, userData)
        + (node ? QStringLiteral(" app ") + element.attribute(QStringLiteral("app")) : QString()));
}

TEST_F(GraphXml, CallbacksRunPerNodeAndPerGraphNearestGraphFirst)
{
    QStringList calls;
    journal = &calls;
    addXml(&top, QStringLiteral("A"));
    NodeGraph *g = top.addSubGraph(-1);
    addXml(g, QStringLiteral("B"));
    QString topName = QStringLiteral("top");
    QString innerName = QStringLiteral("inner");
    NodeGraphStoreCallback topStore(&top, &storeCall, &topName);
    NodeGraphStoreCallback innerStore(g, &storeCall, &innerName);

    std::unique_ptr<QDomDocument> doc(top.store(false));
    // For the nested node 3 the registration on the inner graph runs before that on the top graph,
    // and both are told graph 2, the one that holds the node. A graph comes after its nodes. Graph
    // 2 is reported twice, once as a graph and once as node 2 of the top graph.
    EXPECT_EQ(calls,
        QStringList({"store top graph 0 node 1 <xmlnode>", "store inner graph 2 node 3 <xmlnode>",
            "store top graph 2 node 3 <xmlnode>", "store inner graph 2 node - <graph>",
            "store top graph 2 node - <graph>", "store top graph 0 node 2 <graph>",
            "store top graph 0 node - <graph>"}));

    // Without the callbacks flag nothing is called.
    calls.clear();
    std::unique_ptr<QDomDocument> quiet(top.store(top.nodeList(), false, false, false));
    EXPECT_TRUE(calls.isEmpty());

    calls.clear();
    TestGraph copy;
    copy.useDescriptors(&types);
    NodeGraphLoadCallback copyLoad(&copy, &loadCall, &topName);
    ASSERT_EQ(loadText(copy, doc->toString(), true, LoadConnectionsFound), 0);
    // On loading the order is turned round: a graph is reported before its nodes. The single
    // registration on the copy also gets the calls for the nested graph, which appears as a graph
    // only and not as a node as well.
    EXPECT_EQ(calls,
        QStringList({"load top graph 0 node - <graph>", "load top graph 0 node 1 <xmlnode> app n1",
            "load top graph 2 node - <graph>", "load top graph 2 node 3 <xmlnode> app n3"}));
    // The list is local to the test, so the pointer is cleared before it goes away.
    journal = nullptr;
}

// --- Keyframes -----------------------------------------------------------------------------------

TEST_F(GraphXml, AdditiveLoadKeepsTheGraphKeyframesAndCurrentFrame)
{
    // The node that is already there makes this load an addition. Into a graph without nodes the
    // same kind of document would replace the keyframes, as the next test shows.
    addXml(&top, QStringLiteral("there"));
    ASSERT_EQ(top.paramContainer()->setKeyframeAt(10), 0);
    ASSERT_EQ(top.paramContainer()->setKeyframeAt(30), 0);
    ASSERT_EQ(top.paramContainer()->setCurrentFrame(5), 0);

    // A copied node with keys of its own, from a graph whose keyframes the clipboard leaves out.
    TestGraph source;
    source.useDescriptors(&types);
    XmlNode *keyed = addXml(&source, QStringLiteral("keyed"));
    ASSERT_EQ(source.paramContainer()->setKeyframeAt(20), 0);
    std::unique_ptr<QDomDocument> clipboard(source.store({keyed}, false, false, false));

    QList<Node *> loaded;
    ASSERT_EQ(
        top.load(clipboard->documentElement(), false, LoadConnectionsInside, &loaded, nullptr), 0);
    // The keys 10 and 30 stay and 20 isn't added, although the loaded node brings it. The node in
    // turn keeps 20 and doesn't take over the keys of its new graph.
    EXPECT_EQ(top.paramContainer()->keyframes(), QList<int>({10, 30}));
    EXPECT_EQ(top.paramContainer()->currentFrame(), 5);
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded[0]->paramContainer()->keyframes(), QList<int>({20}));
}

TEST_F(GraphXml, LoadIntoAnEmptyGraphTakesTheDocumentKeyframes)
{
    TestGraph source;
    source.useDescriptors(&types);
    XmlNode *keyed = addXml(&source, QStringLiteral("keyed"));
    ASSERT_EQ(source.paramContainer()->setKeyframeAt(20), 0);
    std::unique_ptr<QDomDocument> selection(source.store({keyed}, false, false, false));
    std::unique_ptr<QDomDocument> scene(source.store(false));

    // A selection holds no graph keyframes: the empty graph ends with none, and the loaded
    // plain node loses its keys.
    ASSERT_EQ(top.paramContainer()->setKeyframeAt(40), 0);
    ASSERT_EQ(
        top.load(selection->documentElement(), false, LoadConnectionsInside, nullptr, nullptr), 0);
    EXPECT_TRUE(top.paramContainer()->keyframes().isEmpty());
    EXPECT_TRUE(top.node(0)->paramContainer()->keyframes().isEmpty());

    // A whole scene carries the graph's own keyframes first and keeps them, and the keys.
    EXPECT_EQ(scene->documentElement().firstChildElement().tagName(), QStringLiteral("keyframes"));
    EXPECT_EQ(scene->documentElement().firstChildElement().attribute(QStringLiteral("f0")),
        QStringLiteral("20"));
    TestGraph reloaded;
    reloaded.useDescriptors(&types);
    ASSERT_EQ(
        reloaded.load(scene->documentElement(), true, LoadConnectionsFound, nullptr, nullptr), 0);
    // The same node with the same key as in the selection, but here the graph's keyframes come
    // with it, so graph and node both end with the key at 20.
    EXPECT_EQ(reloaded.paramContainer()->keyframes(), QList<int>({20}));
    EXPECT_EQ(reloaded.node(0)->paramContainer()->keyframes(), QList<int>({20}));
}

// --- Aux map -------------------------------------------------------------------------------------

TEST_F(GraphXml, AuxMapIsReplacedKeptOrEmptiedByWhatTheDocumentHolds)
{
    const QMap<QString, QVariant> before {{QStringLiteral("keep"), 7}};
    struct Case
    {
        const char *name;
        QString aux;
        QMap<QString, QVariant> expected;
    };
    // The kinds of value the program keeps there: texts, lists of texts, numbers.
    const QMap<QString, QVariant> kept {{QStringLiteral("new"), QStringLiteral("value")},
        {QStringLiteral("paths"), QStringList {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("offset"), 1.5f}, {QStringLiteral("shown"), true}};
    // The valid data is taken from a real store of these values, so the case checks reading
    // against writing and needs no typed-in bytes.
    TestGraph source;
    source.graphAuxData() = kept;
    std::unique_ptr<QDomDocument> stored(source.store(false));
    const QString validData = stored->documentElement()
                                  .firstChildElement(QStringLiteral("graphAux"))
                                  .attribute(QStringLiteral("data"));
    // A map of one value, as Qt's writer of a map gives it, its value's bytes as written.
    const auto oneValue = [](const std::function<void(QDataStream &)> &writeValue) {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_5_2);
        stream << quint32(1) << QStringLiteral("key");
        writeValue(stream);
        return QString::fromLatin1(qCompress(bytes).toBase64());
    };
    // A date-time in a time zone this system does not know: Qt reads it without a zone, and its
    // writer of such a value crashed at the graph's next store.
    const QString unknownZone = oneValue([](QDataStream &stream) {
        stream << quint32(QMetaType::QDateTime) << qint8(0) << qint64(2459000) << quint32(0)
               << qint8(3) << QStringLiteral("No/Such_Zone");
    });
    // Lists nested in one another 200,000 deep: Qt's reader of a list calls itself for each.
    const QString deepLists = oneValue([](QDataStream &stream) {
        // Each round writes a list of one element, and that element is the list of the next round;
        // the number 5 ends the chain. The data is well formed, so it is the depth alone that the
        // load turns down.
        for (int i = 0; i < 200000; ++i)
            stream << quint32(QMetaType::QVariantList) << qint8(0) << quint32(1);
        stream << quint32(QMetaType::Int) << qint8(0) << qint32(5);
    });
    // The load returns 0 in each case: bad aux data costs the map but not the scene. Absent
    // content and damaged content differ, as the first leaves the old map and the second empties
    // it.
    const Case cases[] = {
        {"valid data replaces the map", validData, kept},
        {"empty data keeps the map", QString(), before},
        {"damaged zlib stream empties the map", QStringLiteral("AAAAEHh4eHh4eHh4"), {}},
        {"length beyond the bound empties the map", QStringLiteral("f////3icAwAAAAAB"), {}},
        {"damaged stream content empties the map",
            QString::fromLatin1(qCompress(QByteArray::fromHex("00000003ffff")).toBase64()), {}},
        {"a date-time without its zone empties the map", unknownZone, {}},
        {"deeply nested lists empty the map", deepLists, {}},
    };
    for (const Case &c : cases) {
        TestGraph graph;
        // Starts with a value in place, so that keeping, replacing and emptying the map give three
        // different results.
        graph.graphAuxData() = before;
        ASSERT_EQ(
            loadText(graph,
                graphDocument(QString(), QStringLiteral("<graphAux data=\"%1\"/>").arg(c.aux)),
                true, LoadConnectionsFound),
            0)
            << c.name;
        EXPECT_EQ(graph.graphAuxData(), c.expected) << c.name;
        // The map is stored again as it stands.
        EXPECT_NE(std::unique_ptr<QDomDocument>(graph.store(false)), nullptr) << c.name;
    }
}

// --- Hostile documents ---------------------------------------------------------------------------

TEST_F(GraphXml, HostileDocumentsFailOrDegradeWithoutHarm)
{
    const QString unknownUuid = QStringLiteral("{99999999-2222-3333-4444-555555555555}");
    struct Case
    {
        const char *name;
        QString document;
        int result;
        // Counted over the whole tree after the load. Nodes read before the error stay, so a
        // document whose second element is bad leaves 1.
        int nodesLeft;
        // An empty text means that the log isn't checked for this case.
        QString warning;
    };
    // Errors fall into two groups. An element the loader can't read, such as an unknown type or a
    // connection without a terminal name, ends the load with -1. A readable link that can't be
    // made is logged and skipped, and the load returns 0. A nested graph that fails goes as a
    // whole: node 3 and graph 2 disappear and only node 1 is left.
    const Case cases[] = {
        {"unknown type uuid",
            graphDocument(xmlElement(1)
                + QStringLiteral("<xmlnode uid=\"2\" uuid=\"%1\"/>").arg(unknownUuid)),
            -1, 1, QStringLiteral("Graph loading error: unknown node \"xmlnode\"\n")},
        {"type without create function",
            graphDocument(QStringLiteral("<fixed uid=\"2\" uuid=\"%1\"/>")
                              .arg(TestTypes::noCreate().uuid.toString())),
            -1, 0, QStringLiteral("Graph loading error: unknown node \"fixed\"\n")},
        {"node without uuid", graphDocument(QStringLiteral("<xmlnode uid=\"1\"/>")), -1, 0,
            QStringLiteral("Graph loading error: can not find node's attribute \"name\"\n")},
        {"comment inside nodes",
            graphDocument(xmlElement(1) + QStringLiteral("<!-- note -->") + xmlElement(2)), -1, 1,
            QString()},
        {"connection without terminal2",
            graphDocument(xmlElement(1) + xmlElement(2),
                QStringLiteral("<connections><connection node_uid1=\"1\" node_uid2=\"2\" "
                               "terminal1=\"out\"/></connections>")),
            -1, 2, QString()},
        {"link to a missing uid",
            graphDocument(xmlElement(1) + xmlElement(2),
                QStringLiteral("<connections>") + connection(1, 8) + connection(1, 2)
                    + QStringLiteral("</connections>")),
            0, 2, QStringLiteral("Graph loading error: link between nodes 1 and 8 skipped")},
        {"link between a node and itself",
            graphDocument(xmlElement(1),
                QStringLiteral("<connections>") + connection(1, 1)
                    + QStringLiteral("</connections>")),
            0, 1, QStringLiteral("node not found")},
        {"link to an unknown terminal",
            graphDocument(xmlElement(1) + xmlElement(2),
                QStringLiteral("<connections>") + connection(1, 2, "nope", "in")
                    + QStringLiteral("</connections>")),
            0, 2, QStringLiteral("Connection load error: terminal \"nope\" not found")},
        {"unknown node inside a nested graph",
            graphDocument(xmlElement(1)
                + QStringLiteral("<graph uid=\"2\"><nodes>%1<xmlnode uid=\"4\" uuid=\"%2\"/>"
                                 "</nodes></graph>")
                      .arg(xmlElement(3), unknownUuid)),
            -1, 1, QStringLiteral("unknown node")},
        {"no nodes element",
            QStringLiteral("<!DOCTYPE LathmereGraphNode><graph><connections>%1</connections>"
                           "</graph>")
                .arg(connection(1, 2)),
            0, 0, QString()},
        {"text inside nodes", QStringLiteral("<graph><nodes>text</nodes></graph>"), -1, 0,
            QString()},
    };
    for (const Case &c : cases) {
        TestGraph graph;
        graph.useDescriptors(&types);
        QList<Node *> loaded;
        MessageCatcher catcher;
        // Not a fatal check, so the remaining cases still run when one fails.
        EXPECT_EQ(loadText(graph, c.document, true, LoadConnectionsFound, &loaded), c.result)
            << c.name;
        EXPECT_EQ(graph.totalNumNodes(), c.nodesLeft) << c.name;
        if (!c.warning.isEmpty()) {
            EXPECT_TRUE(catcher.contains(c.warning))
                << c.name << ": " << MessageCatcher::messages().join('|').toStdString();
        }
        // Whatever the list names is alive and in the graph.
        for (Node *n : loaded)
            EXPECT_TRUE(isAlive(n) && graph.containsNode(n, true)) << c.name;
    }
}

TEST_F(GraphXml, DocumentWithALinkToAMissingUidStillMakesTheOtherLinks)
{
    // The link that can't be made stands before the good one, so a loader that gave up at the
    // first would leave 1 and 2 unlinked.
    ASSERT_EQ(loadText(top,
                  graphDocument(xmlElement(1) + xmlElement(2),
                      QStringLiteral("<connections>") + connection(1, 8) + connection(1, 2)
                          + QStringLiteral("</connections>")),
                  true, LoadConnectionsFound),
        0);
    EXPECT_TRUE(linked(top.findNode(1, false), top.findNode(2, false)));
}

TEST_F(GraphXml, KeptUidsThatAreUnusableAreReplacedAndLinksFollow)
{
    XmlNode *existing = addXml(&top, QStringLiteral("existing")); // uid 1
    // Seven nodes, in the order in which loaded lists them: a uid taken by the existing node,
    // zero, a negative one, the largest int, 5 twice, and one without a uid. The single link runs
    // from the node stored as 1 to the one stored as 0, both of which get new uids.
    const QString text = graphDocument(xmlElement(1) + xmlElement(0) + xmlElement(-4)
            + xmlElement(2147483647) + xmlElement(5) + xmlElement(5)
            + QStringLiteral("<xmlnode uuid=\"%1\"/>").arg(xmlUuid),
        QStringLiteral("<connections>") + connection(1, 0) + QStringLiteral("</connections>"));
    QList<Node *> loaded;
    QMap<int, int> map;
    ASSERT_EQ(loadText(top, text, true, LoadConnectionsFound, &loaded, &map), 0);
    ASSERT_EQ(loaded.size(), 7);

    QSet<int> uids;
    for (const Node *n : top.nodeList()) {
        EXPECT_GT(n->graphUid(), 0);
        uids.insert(n->graphUid());
    }
    // The existing node and the seven read have eight different uids, so no replacement collides
    // with a kept one.
    EXPECT_EQ(uids.size(), 8);
    // The first 5 keeps its uid; uid 1 was taken, so node 1 of the document got a new one,
    // recorded in the map, and its link to the node stored as 0 follows both replacements.
    EXPECT_EQ(loaded[4]->graphUid(), 5);
    EXPECT_NE(loaded[5]->graphUid(), 5);
    // With the uid 5 stored twice the map can hold one entry for it, and the later node's replaces
    // the earlier one's.
    EXPECT_EQ(map.value(5), loaded[5]->graphUid());
    EXPECT_NE(map.value(1), 1);
    EXPECT_EQ(map.value(1), loaded[0]->graphUid());
    // A node without a uid is entered in the map under -1.
    EXPECT_EQ(map.value(-1), loaded[6]->graphUid());
    EXPECT_NE(loaded[3]->graphUid(), 2147483647);
    EXPECT_TRUE(linked(loaded[0], loaded[1]));
    // The document's 1 must mean the node it was stored with. Taken as a uid of the graph it would
    // name the existing node, which has to stay without links.
    EXPECT_EQ(existing->getTerminal(QStringLiteral("out"))->numConnections(), 0);
    EXPECT_EQ(existing->graphUid(), 1);
}

TEST_F(GraphXml, NewUidsSkipUidsAlreadyInUse)
{
    // Inserted with an explicit uid: the counter still stands at 1.
    Node *placed = top.addNode(new XmlNode, 1);
    QList<Node *> loaded;
    ASSERT_EQ(
        loadText(top, graphDocument(xmlElement(7)), false, LoadConnectionsInside, &loaded), 0);
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(placed->graphUid(), 1);
    // The counter offers 1 first, which the placed node has, so the search moves on to 2.
    EXPECT_EQ(loaded[0]->graphUid(), 2);
}

TEST_F(GraphXml, FailedNestedLoadLeavesNoRemovedNodeInTheList)
{
    // Two graphs deep, after nodes at each level were read, node 6 has an unknown type. Graph 4
    // with node 5 and graph 2 with node 3 are then taken back.
    const QString text = graphDocument(xmlElement(1)
        + QStringLiteral("<graph uid=\"2\"><nodes>%1<graph uid=\"4\"><nodes>%2"
                         "<xmlnode uid=\"6\" uuid=\"{99999999-2222-3333-4444-555555555555}\"/>"
                         "</nodes></graph></nodes></graph>")
              .arg(xmlElement(3), xmlElement(5)));
    QList<Node *> loaded;
    QMap<int, int> map;
    MessageCatcher catcher;
    EXPECT_EQ(loadText(top, text, true, LoadConnectionsFound, &loaded, &map), -1);
    // The nodes 3 and 5 had been read before the error. Neither they nor their graphs may remain
    // in the list or the map, as a caller would otherwise follow pointers to nodes that are gone.
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded[0], top.node(0));
    EXPECT_EQ(top.numNodes(), 1);
    EXPECT_EQ(map, (QMap<int, int> {{1, 1}}));
}

TEST_F(GraphXml, GraphsNestedDeeperThan64Fail)
{
    // Wraps the text from the inside out, so node 9999 ends up in the innermost graph. The graphs
    // carry no uid and get one on loading.
    const auto nested = [](int depth) {
        QString text = xmlElement(9999);
        for (int i = 0; i < depth; ++i)
            text = QStringLiteral("<graph><nodes>") + text + QStringLiteral("</nodes></graph>");
        return graphDocument(text);
    };
    {
        TestGraph graph;
        graph.useDescriptors(&types);
        ASSERT_EQ(loadText(graph, nested(64), true, LoadConnectionsFound), 0);
        // 64 graphs and the one node in them make 65. The node is also 65 levels below the top
        // graph, which confirms that the graphs are nested and not side by side.
        EXPECT_EQ(graph.totalNumNodes(), 65);
        EXPECT_EQ(graph.findNode(9999, true)->howDeepIn(&graph), 65);
    }
    TestGraph graph;
    graph.useDescriptors(&types);
    MessageCatcher catcher;
    EXPECT_EQ(loadText(graph, nested(65), true, LoadConnectionsFound), -1);
    // The error arises at the innermost level and takes back the graphs around it, so the top
    // graph is left empty.
    EXPECT_EQ(graph.numNodes(), 0);
}

TEST_F(GraphXml, GraphElementFailsWhenTheGraphTypeCannotBeCreated)
{
    TestGraph fixed;
    // Gives this one graph object a type without a create function, before the load needs it to
    // build the nested graph.
    fixed.type = &TestTypes::graphWithoutCreate();
    fixed.useDescriptors(&types);
    const QString text
        = graphDocument(xmlElement(1) + QStringLiteral("<graph uid=\"2\"><nodes/></graph>"));
    EXPECT_EQ(loadText(fixed, text, true, LoadConnectionsFound), -1);
    // The node read before the graph element stays, as with other elements that can't be loaded.
    EXPECT_EQ(fixed.numNodes(), 1);
}

} // namespace
