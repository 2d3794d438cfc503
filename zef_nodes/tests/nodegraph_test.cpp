/*
 * Checks how a ZEFNodeGraph lists node types, builds sub-graphs, holds its settings and survives
 * being stored and loaded. The tests follow that order, and each builds its own graphs, so what
 * they share is process-wide: the node-files folder, the current folder and the plug-in libraries,
 * whose call counters outlive a graph. WithPlugins sets the folder before a test body makes its
 * first graph and resets it afterwards, which lets the tests outside that fixture count on the
 * built-in types alone. The stored-graph tests mostly go through reloaded(), which writes a graph
 * to XML and reads it into a fresh root.
 */
#include "ltzn_nodetypes.h"
#include "zeftestnodes.h"
#include "zeftestsupport.h"

#include "warningcollectingtest.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDomDocument>
#include <QLibrary>

#include <memory>
#include <utility>

using namespace ZefTest;
using LTZEFNodes::BuiltinZefNodeTypes;
using LTZEFNodes::ZEFNodeGraph;

namespace {

// The folder of the test plug-ins: a library of three image-effect types, one without
// "initNodes", one of plain nodes and a text file.
const QString PluginFolder = QStringLiteral(ZEFTEST_PLUGIN_DIR);

// Reads a counter that a test plug-in exports. resolve() loads the library if needed, and a
// QLibrary for an already loaded file reaches the same instance, so the count covers the calls
// made by the graphs. A library or symbol that cannot be found gives -1, which no expected count
// equals.
int pluginCounter(const char *library, const char *function)
{
    // The QLibrary going out of scope does not unload the library, so its counters keep their
    // values between calls.
    QLibrary lib(QDir(PluginFolder).filePath(QLatin1String(library)));
    const auto counter = reinterpret_cast<int (*)()>(lib.resolve(function));
    return counter ? counter() : -1;
}

// Sets the node-files folder to the test plug-ins and restores it and the current folder.
class WithPlugins : public WarningCollectingTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first here and last in TearDown, so the folder changes on both
        // sides happen while it is set up.
        WarningCollectingTest::SetUp();
        m_currentDir = QDir::currentPath();
        // Must come before a test makes a graph: a root without a parent picks up the plug-ins of
        // this folder with no further call.
        LTNodes::NodeGraph::setNodesPath(PluginFolder);
    }
    void TearDown() override
    {
        // An empty path ends the plug-in search. If the folder stayed set, a later root outside
        // this fixture would list 63 types instead of 60.
        LTNodes::NodeGraph::setNodesPath(QString());
        // A test may have moved into the plug-in folder, and the current folder belongs to the
        // whole process.
        QDir::setCurrent(m_currentDir);
        WarningCollectingTest::TearDown();
    }

private:
    QString m_currentDir;
};

// The graph's own node of that type.
LTZEFNodes::ZEFNode *ownNode(const ZEFNodeGraph &graph, const QUuid &uuid)
{
    // Gives null both when no such node is found and when the node found is not a ZEFNode, so
    // callers test the result before they use it.
    return dynamic_cast<LTZEFNodes::ZEFNode *>(graph.findFirstNode(uuid, false));
}

// Stores graph and reads the document into a new root.
std::unique_ptr<ZEFNodeGraph> reloaded(const ZEFNodeGraph &graph)
{
    // store() hands over a document that the caller must delete, hence the unique_ptr.
    const std::unique_ptr<QDomDocument> document(graph.store(false));
    auto copy = std::make_unique<ZEFNodeGraph>(nullptr);
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void. A failed load is
    // recorded and the copy is still returned, so the caller's own checks run on whatever was
    // read.
    EXPECT_EQ(copy->load(
                  document->documentElement(), true, LTNodes::LoadAllConnections, nullptr, nullptr),
        0);
    return copy;
}

} // namespace

// --- Registry ------------------------------------------------------------------------------------

TEST(ZefNodeRegistry, ARootListsTheSixtyTypesInOrder)
{
    // A plain TEST on purpose: with no node-files folder set, the list holds the built-in types
    // and nothing else.
    ZEFNodeGraph root(nullptr);
    const QList<const LTNodes::NodeDescriptor *> &types = *root.availableNodeList();
    // Stops the test on a short list, since the rows below index up to 59.
    ASSERT_EQ(types.size(), 60);
    // The lists hold pointers, so equality means the very same descriptor records in the same
    // order, not copies with equal contents.
    EXPECT_EQ(types, BuiltinZefNodeTypes::list());
    const struct
    {
        // Each row carries its own index, so the rows need not be sorted; 34 stands before 33
        // here.
        int index;
        const char *path;
        const char *uuid;
        const char *caption;
        bool creates;
    } rows[] = {
        {0, "orgimage", "015c44e2-0c3a-46fa-9e92-c472d43bc65b", "Original Image", true},
        {1, "filtimage", "01be3c9a-497b-4146-9198-810f0e4e0d0e", "Filtered Image", true},
        {2, "operator.script", "c1ddf186-9bb1-4894-982d-7f137306138b", "Script", true},
        {17, "operator.rgba", "054b2fdc-02c0-42ed-abf7-9a782d18dfd7", "RGBA", true},
        {28, "operator.gradient3color", "86c10fcd-620c-4b99-9f53-24176c915569", "Gradient3Color",
            true},
        {29, "operator.blend", "2111d67d-216c-4efa-9c25-481184bec8cf", "Blend", true},
        {32, "operator.splitHSV", "47261635-6bb2-4cc1-a8d6-596826e73ff6", "Split HSY", true},
        {34, "operator.gradient5color", "04dbb59f-2862-427c-b9de-4c76c298c84b", "Gradient5Color",
            true},
        {33, "operator.flip", "9fdc9bc2-78b4-487a-8d1a-32d0b55c539f", "Flip", true},
        {35, "operator.deform", "aef97532-8980-41db-bc88-e5710b12768e", "Deform", true},
        {36, "operator.chromaaber", "05f97532-8980-41db-bc88-e5710b12768e", "Chromatic Aberration",
            true},
        {51, "operator.rotate", "df0ed41c-9890-4b95-a5e1-0f35e19999ec", "Rotate", true},
        {55, "operator.brightness_contrast", "5a4a7be6-7a00-4364-8786-26e2bb3b1102",
            "Brightness / Contrast", true},
        {56, "operator.frame", "5fbdd53a-7cd5-46fb-9214-860eabbf5c77", "Frame", true},
        {57, "operator.checker", "f5d8218a-2622-43da-b712-674d09401130", "Checker", true},
        {59, "operator.bilateral", "f2ddfcc0-ba77-4a8f-b2ea-a50d00f6ac93", "Bilateral Filter",
            true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.path);
        const LTNodes::NodeDescriptor *type = types.at(row.index);
        EXPECT_EQ(type->path, QLatin1String(row.path));
        EXPECT_EQ(type->uuid, QUuid(QLatin1String(row.uuid)));
        EXPECT_EQ(type->caption, QLatin1String(row.caption));
        EXPECT_TRUE(type->info.isEmpty());
        EXPECT_EQ(type->create != nullptr, row.creates);
        // Looking up by uuid must give the same record as the list position, which also fails if
        // an earlier type had the same uuid.
        EXPECT_EQ(BuiltinZefNodeTypes::find(type->uuid), type);
    }
    // Every uuid once; the graph's own type is not offered.
    QSet<QUuid> uuids;
    // A set drops duplicates, so two types sharing a uuid would leave fewer than 60 entries.
    for (const LTNodes::NodeDescriptor *type : types)
        uuids.insert(type->uuid);
    EXPECT_EQ(uuids.size(), 60);
    EXPECT_FALSE(uuids.contains(ZEFNodeGraph::m_descriptor.uuid));
    EXPECT_EQ(ZEFNodeGraph::m_descriptor.path, QStringLiteral("zefgraph"));
    // The end nodes use their records as descriptors.
    EXPECT_EQ(&LTZEFNodes::NodeOriginalImage::m_descriptor, types.at(0));
    EXPECT_EQ(&LTZEFNodes::NodeFilteredImage::m_descriptor, types.at(1));
    // A type whose class is not part of the program is not created by name.
    for (const LTNodes::NodeDescriptor *type : types) {
        if (!type->create)
            EXPECT_EQ(root.addNode(type->path, -1), nullptr) << type->path.toStdString();
    }
}

// Three roots, two constructed directly and one from the factory function, must end with the same
// 63 types, while the plug-in counters show that the libraries were asked a single time for all of
// them.
TEST_F(WithPlugins, ARootAddsTheImageEffectPlugInsOnce)
{
    ZEFNodeGraph first(nullptr);
    ZEFNodeGraph second(nullptr);
    // create() returns the base node type, so the loop below casts it back to a graph.
    auto third = std::unique_ptr<LTNodes::Node>(ZEFNodeGraph::create(0));
    for (const ZEFNodeGraph *root :
        {static_cast<const ZEFNodeGraph *>(&first), static_cast<const ZEFNodeGraph *>(&second),
            dynamic_cast<const ZEFNodeGraph *>(third.get())}) {
        const QList<const LTNodes::NodeDescriptor *> &types = *root->availableNodeList();
        ASSERT_EQ(types.size(), 63);
        // Plug-in types are appended after the built-in ones, so the built-in indices 0 to 59 do
        // not move when plug-ins are present.
        EXPECT_EQ(types.mid(0, 60), BuiltinZefNodeTypes::list());
        EXPECT_EQ(types.at(60)->path, QStringLiteral("zeftest.invert"));
        EXPECT_EQ(types.at(61)->path, QStringLiteral("zeftest.colour"));
        EXPECT_EQ(types.at(62)->path, QStringLiteral("zeftest.grey"));
    }
    // One call for three roots: the result of the first enumeration is reused. A count of 3 would
    // mean each root initialised the library again.
    EXPECT_EQ(pluginCounter("libzeftest_effectplugin.so", "effectInitNodesCalls"), 1);
    // Zero shows that a library without "initNodes" is turned down before its descriptors are
    // asked for; -1 would mean the counter itself was not found.
    EXPECT_EQ(pluginCounter("libzeftest_noinitplugin.so", "descriptorRequestsOfNoInitPlugin"), 0);
    // The plain library was loaded and its type tested once, then refused.
    EXPECT_EQ(pluginCounter("libzeftest_plainnodeplugin.so", "plainInitNodesCalls"), 1);
    EXPECT_EQ(pluginCounter("libzeftest_plainnodeplugin.so", "plainNodesMade"), 1);
    EXPECT_NE(first.addNode(QStringLiteral("zeftest.invert"), -1), nullptr);
    EXPECT_EQ(first.addNode(QStringLiteral("plugin.plain"), -1), nullptr);
    // An explicit enumeration of the same folder adds the same three once more.
    EXPECT_EQ(first.enumerateNodes(PluginFolder), 3);
}

TEST_F(WithPlugins, OnlyAnAbsoluteFolderIsEnumerated)
{
    ZEFNodeGraph root(nullptr);
    // Makes "." name the folder that does hold plug-ins. Without this step a result of 0 could
    // just mean that the folder was empty.
    ASSERT_TRUE(QDir::setCurrent(PluginFolder));
    EXPECT_EQ(root.enumerateNodes(QStringLiteral(".")), 0);
    EXPECT_EQ(root.enumerateNodes(QString()), 0);
    LTNodes::NodeGraph::setNodesPath(QStringLiteral("."));
    // Made after the path was set to ".", so its 60 types show that the automatic enumeration
    // ignores a relative folder too, not just the explicit call.
    ZEFNodeGraph relative(nullptr);
    EXPECT_EQ(relative.availableNodeList()->size(), 60);
}

TEST_F(WithPlugins, ASubGraphDoesNotEnumerate)
{
    ZEFNodeGraph root(nullptr);
    ZEFNodeGraph *sub = root.addSubGraph(-1);
    ASSERT_NE(sub, nullptr);
    const int size = sub->availableNodeList()->size();
    // The refusal is -1, distinct from the 0 that a root returns when it finds nothing to add.
    EXPECT_EQ(sub->enumerateNodes(PluginFolder), -1);
    EXPECT_EQ(sub->availableNodeList()->size(), size);
    ASSERT_EQ(warnings().size(), 1);
    EXPECT_EQ(
        warnings().at(0), QStringLiteral("Node enumeration can be called from root graph only."));
}

// Covers the lifetime of a type list shared between graphs: the child must be able to go on
// creating nodes by name after the parent that it shared the list with is gone.
TEST_F(WithPlugins, AGraphMadeWithAParentSharesItsListAndKeepsIt)
{
    // Raw pointers, because the test itself decides the order of destruction: the parent goes
    // first and the child is used afterwards.
    auto *parent = new ZEFNodeGraph(nullptr);
    auto *child = new ZEFNodeGraph(parent);
    // Compares the addresses of the lists, so this is one shared list and not two equal ones.
    EXPECT_EQ(child->availableNodeList(), parent->availableNodeList());
    EXPECT_EQ(child->availableNodeList()->size(), 63);
    EXPECT_EQ(child->enumerateNodes(PluginFolder), -1);
    // Made before the parent is deleted, to have a uid that the child's later numbering must not
    // reach again.
    LTNodes::Node *early = child->addNode(QStringLiteral("zeftest.grey"), -1);
    ASSERT_NE(early, nullptr);
    delete parent;
    // The child is a root now, with the list it shared, and counts uids past its own.
    EXPECT_EQ(child->parentGraph(), nullptr);
    ASSERT_EQ(child->availableNodeList()->size(), 63);
    LTNodes::Node *late = child->addNode(QStringLiteral("zeftest.invert"), -1);
    ASSERT_NE(late, nullptr);
    // If numbering started afresh when the child became a root, the two nodes could get the same
    // uid, and uids are what findNode() and stored links go by.
    EXPECT_GT(late->graphUid(), early->graphUid());
    delete child;
}

// --- Structure -----------------------------------------------------------------------------------

TEST_F(WithPlugins, NodesOfAnotherKindAreRefused)
{
    ZEFNodeGraph root(nullptr);
    // PlainNode is an ordinary node without the image-effect interface, so the graph gives back
    // null and stays empty.
    EXPECT_EQ(root.addNode(new PlainNode, -1), nullptr);
    EXPECT_EQ(root.numNodes(), 0);
    EXPECT_EQ(warnings().size(), 1);
    // The cast selects the overload that takes a node. A null node gives null as well; the warning
    // count was taken before this call and covers the refused node alone.
    EXPECT_EQ(root.addNode(static_cast<LTNodes::Node *>(nullptr), -1), nullptr);
}

// A graph gets its terminals from having a parent, so both ways of giving it one are tried: the
// constructor and addSubGraph().
TEST(ZefSubGraph, FourTerminalsInOrderNoneOnARoot)
{
    ZEFNodeGraph root(nullptr);
    EXPECT_EQ(root.numTerminals(), 0);
    ZEFNodeGraph withParent(&root);
    ZEFNodeGraph *added = root.addSubGraph(-1);
    const struct
    {
        // Bit 4 stands for colour and bit 2 for grey. An input has no out bits and an output no in
        // bits, so rgbIn is {4, 0} and rgbOut {0, 4}.
        const char *name;
        unsigned in;
        unsigned out;
    } expected[] = {{"rgbIn", 4, 0}, {"alphaIn", 2, 0}, {"rgbOut", 0, 4}, {"alphaOut", 0, 2}};
    for (const ZEFNodeGraph *graph : {static_cast<const ZEFNodeGraph *>(&withParent),
             static_cast<const ZEFNodeGraph *>(added)}) {
        ASSERT_EQ(graph->numTerminals(), 4);
        for (int i = 0; i < 4; ++i) {
            const LTNodes::Terminal *t = graph->terminal(i);
            EXPECT_EQ(t->name(), QLatin1String(expected[i].name));
            EXPECT_EQ(t->inConnectFlags(), expected[i].in);
            EXPECT_EQ(t->outConnectFlags(), expected[i].out);
            EXPECT_NE(dynamic_cast<const LTZEFNodes::ZEFTerminal *>(t), nullptr);
        }
    }
}

// Linking an outer node to an empty sub-graph must create the inner source and result nodes, join
// them and route the outer colour to the inner source. Removing the link must bring the source
// back to the picture.
TEST(ZefSubGraph, RgbInOnAnEmptySubGraphMakesItsEndNodes)
{
    const QImage picture = gradientPicture(6, 4, QImage::Format_ARGB32);
    ZEFNodeGraph root(nullptr);
    auto *colour = root.addNode(new ColourNode("c", qRgba(9, 8, 7, 0)), -1);
    ZEFNodeGraph *sub = root.addSubGraph(-1);
    // Shows that the end nodes found further down come from the link made next.
    ASSERT_EQ(sub->numNodes(), 0);
    ASSERT_EQ(term(colour, "out")->connect(term(sub, "rgbIn")), 0);
    auto *source = dynamic_cast<LTZEFNodes::NodeOriginalImage *>(
        ownNode(*sub, LTZEFNodes::originalImageUuid()));
    auto *result = ownNode(*sub, LTZEFNodes::filteredImageUuid());
    ASSERT_NE(source, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(term(source, "rgb")->connectedToHost(0), result);
    EXPECT_EQ(term(source, "alpha")->connectedToHost(0), result);
    // The inner source holds the outer node's own generator, so a sample taken inside the
    // sub-graph is passed straight out to it.
    EXPECT_EQ(source->rgbSource(), colour->toBase3DGenerator());

    ASSERT_EQ(root.setUp(&picture, nullptr, nullptr, false), 0);
    // The linked colour (9, 8, 7) wins over the picture, whose pixel at (2, 1) is (2, 1, 3), as
    // the last check shows.
    EXPECT_EQ(source->getSample3(QPoint(2, 1)), qRgba(9, 8, 7, 0));
    term(colour, "out")->disconnect(term(sub, "rgbIn"), false);
    EXPECT_EQ(source->rgbSource(), nullptr);
    // No new setUp() comes between: the source kept the picture while it was linked and falls back
    // to it at once.
    EXPECT_EQ(source->getSample3(QPoint(2, 1)), qRgba(2, 1, 3, 0));
}

class ZefSubGraphInputs : public WarningCollectingTest
{ };

// An input linked with a terminal behind which no interface of its kind is found: a warning
// naming the terminal and its node, and the link stands with the source node reading the picture.
TEST_F(ZefSubGraphInputs, AnInputWithoutInterfaceIsWarnedOfAndStands)
{
    const struct
    {
        const char *input;
        QString message;
    } cases[] = {
        {"rgbIn",
            QStringLiteral("ZEFNodeGraph::onConnect() error: failed to get 3D interface from "
                           "\"out\" of \"mute\"")},
        {"alphaIn",
            QStringLiteral("ZEFNodeGraph::onConnect() error: failed to get 1D interface from "
                           "\"out\" of \"mute\"")},
    };
    const QImage picture = gradientPicture(4, 3, QImage::Format_ARGB32);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        // Both cases run in one test and so share the fixture's list. Without clearing, the second
        // would still see the first one's message.
        warnings().clear();
        ZEFNodeGraph root(nullptr);
        auto *mute = root.addNode(new MuteNode("mute"), -1);
        ZEFNodeGraph *sub = root.addSubGraph(-1);
        // The root passes the picture on to its sub-graph, which gives the source node something
        // to read once the link turns out to carry no interface.
        ASSERT_EQ(root.setUp(&picture, nullptr, nullptr, false), 0);
        // Returns 0 although nothing can be read through the link. A one-in, one-out node refuses
        // the same feeder with -1; a sub-graph input accepts it and warns.
        EXPECT_EQ(term(mute, "out")->connect(term(sub, c.input)), 0);
        // Compares the whole list, so a second warning would fail as well as a different text.
        EXPECT_EQ(warnings(), QStringList({c.message}));
        EXPECT_EQ(term(sub, c.input)->numConnections(), 1);
        auto *source = dynamic_cast<LTZEFNodes::NodeOriginalImage *>(
            ownNode(*sub, LTZEFNodes::originalImageUuid()));
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->rgbSource(), nullptr);
        EXPECT_EQ(source->alphaSource(), nullptr);
        // Colour samples come with a zero alpha byte, so it is masked off the picture's pixel.
        // Alpha is read on its own through getSample(): at (1, 2) it is 1 × 16 + 2 = 18.
        EXPECT_EQ(source->getSample3(QPoint(1, 2)), picture.pixel(1, 2) & 0x00ffffffu);
        EXPECT_EQ(source->getSample(QPoint(1, 2)), qAlpha(picture.pixel(1, 2)));
    }
}

// The sub-graph's colour output holds a single link, so connecting another consumer drops the
// earlier one instead of being refused.
TEST(ZefSubGraph, ASecondRgbOutConsumerReplacesTheFirst)
{
    ZEFNodeGraph root(nullptr);
    ZEFNodeGraph *sub = root.addSubGraph(-1);
    // Before the sub-graph has a result node it gives nothing, and a consumer refuses it.
    auto *first = root.addNode(new PassNode("first"), -1);
    EXPECT_EQ(term(sub, "rgbOut")->connect(term(first, "in")), -1);
    // Setting up creates the end nodes, even with a null picture. From here on rgbOut has a result
    // node to offer, and the same connect that failed above succeeds.
    ASSERT_EQ(sub->setUp(nullptr, nullptr, nullptr, false), 0);
    auto *second = root.addNode(new PassNode("second"), -1);
    ASSERT_EQ(term(sub, "rgbOut")->connect(term(first, "in")), 0);
    ASSERT_EQ(term(sub, "rgbOut")->connect(term(second, "in")), 0);
    // The replaced consumer is unlinked at its own end too, so no half link is left behind.
    EXPECT_EQ(term(first, "in")->numConnections(), 0);
    EXPECT_EQ(term(sub, "rgbOut")->connectedToHost(0), second);
}

// A sub-graph computes nothing itself here: its colour and grey interfaces are those of its result
// node, and they must come and go with that node.
TEST(ZefSubGraph, AResultNodeMakesTheOutputsAndTakesThemAlong)
{
    ZEFNodeGraph root(nullptr);
    ZEFNodeGraph *sub = root.addSubGraph(-1);
    EXPECT_EQ(sub->toBase3DGenerator(), nullptr);
    auto *result = sub->addNode(new LTZEFNodes::NodeFilteredImage(-1), -1);
    // The pointers are equal, so a consumer of the sub-graph samples the result node directly.
    EXPECT_EQ(sub->toBase3DGenerator(), result->toBase3DGenerator());
    EXPECT_EQ(sub->toBase1DGenerator(), result->toBase1DGenerator());
    // Before any pass: the neutral colour and grey.
    EXPECT_EQ(sub->toBase3DGenerator()->getSample3(QPoint(0, 0)), LTZEFNodes::NeutralColour);
    EXPECT_EQ(sub->toBase1DGenerator()->getSample(QPoint(0, 0)), 128);
    EXPECT_EQ(sub->removeNode(result), 0);
    // After the removal both interfaces must be null. A pointer kept by the sub-graph would lead
    // to a node that it no longer contains.
    EXPECT_EQ(sub->toBase3DGenerator(), nullptr);
    EXPECT_EQ(sub->toBase1DGenerator(), nullptr);
}

TEST(ZefGraphSettings, TheBlendModesAndTheirIds)
{
    ZEFNodeGraph graph(nullptr);
    const VAZevir::IParameterContainer *container = graph.paramContainer();
    ASSERT_EQ(container->paramLists().size(), 1);
    const VAZevir::ParameterList &list = container->paramLists().at(0);
    EXPECT_EQ(list.name, QStringLiteral("NodeGraph"));
    QStringList names;
    for (const VAZevir::Parameter *p : list.parameters)
        names.append(p->name());
    // The order counts as well as the names, since the blend mode is fetched by position 3 below.
    EXPECT_EQ(names,
        QStringList({QStringLiteral("graphBox"), QStringLiteral("disable"),
            QStringLiteral("opacity"), QStringLiteral("blendMode")}));
    EXPECT_EQ(graph.getIntParam(QStringLiteral("disable")), 0);
    EXPECT_EQ(graph.getIntParam(QStringLiteral("opacity")), 100);
    auto *modes = dynamic_cast<VAZevir::ListParameter *>(list.parameters.at(3));
    ASSERT_NE(modes, nullptr);
    // The ids have gaps and are not positions: "Screen" is the fifth item, at index 4, but its id
    // is 6. Ids are what the settings are set and read by, so they must stay as they are.
    QList<QPair<int, QString>> items;
    for (const VAZevir::ListItem *item : modes->items())
        items.append({item->id, item->name});
    const QList<QPair<int, QString>> expected
        = {{0, "Normal"}, {2, "Multiply"}, {3, "Color Burn"}, {4, "Linear Burn"}, {6, "Screen"},
            {7, "Color Dodge"}, {8, "Linear Dodge"}, {14, "Difference"}};
    EXPECT_EQ(items, expected);
    EXPECT_EQ(graph.getListParam(QStringLiteral("blendMode"))->id, 0);
    EXPECT_GE(modes->setValueByName(QStringLiteral("Screen")), 0);
    EXPECT_EQ(graph.getListParam(QStringLiteral("blendMode"))->id, 6);
    // 5 is no listed id and is refused, leaving "Screen" selected. Taken as a position it would
    // have chosen "Color Dodge", so this also shows that ids and positions are not mixed up.
    EXPECT_EQ(modes->setValue(5), -1);
    EXPECT_EQ(graph.getListParam(QStringLiteral("blendMode"))->id, 6);
}

// --- Stored graphs -------------------------------------------------------------------------------

// The settings of a root graph, as of a layer, go into its document and come back from it; the
// copy's result is that of the settings (disable: the picture itself).
TEST(ZefStoredGraph, ARootKeepsItsSettings)
{
    struct Case
    {
        int disable;
        int opacity;
        int blendMode;
    };
    // The cases combine default values (disable 0, opacity 100, blend mode 0) with others, so a
    // setting lost on the way shows in at least one of them.
    const Case cases[] = {{1, 40, 6}, {0, 0, 14}, {1, 100, 2}, {0, 73, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.disable << " " << c.opacity << " " << c.blendMode);
        ZEFNodeGraph root(nullptr);
        ASSERT_GE(root.setIntParam(QStringLiteral("disable"), c.disable), 0);
        ASSERT_GE(root.setIntParam(QStringLiteral("opacity"), c.opacity), 0);
        ASSERT_GE(root.setListParam(QStringLiteral("blendMode"), c.blendMode), 0);
        ZEFNodeGraph *sub = root.addSubGraph(-1);
        // The layer gets the complement of the root's opacity, for example 60 against 40, so
        // settings swapped between root and layer would be noticed. An opacity of 50 would make
        // the two equal and hide that.
        ASSERT_GE(sub->setIntParam(QStringLiteral("opacity"), 100 - c.opacity), 0);

        const std::unique_ptr<ZEFNodeGraph> copy = reloaded(root);
        EXPECT_EQ(copy->getIntParam(QStringLiteral("disable")), c.disable);
        EXPECT_EQ(copy->getIntParam(QStringLiteral("opacity")), c.opacity);
        // The check before the next line's dereference: a null item must end the test, not crash
        // it.
        ASSERT_NE(copy->getListParam(QStringLiteral("blendMode")), nullptr);
        EXPECT_EQ(copy->getListParam(QStringLiteral("blendMode"))->id, c.blendMode);
        // Found by the uid it had in the first graph, so this relies on loading keeping the stored
        // uids.
        auto *layer = dynamic_cast<ZEFNodeGraph *>(copy->findNode(sub->graphUid(), false));
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getIntParam(QStringLiteral("opacity")), 100 - c.opacity);
    }
}

// Storing the settings adds them once: a second round trip gives the same document.
TEST(ZefStoredGraph, ARootsSettingsAreWrittenOnce)
{
    ZEFNodeGraph root(nullptr);
    ASSERT_GE(root.setIntParam(QStringLiteral("opacity"), 12), 0);
    const std::unique_ptr<QDomDocument> first(root.store(false));
    const std::unique_ptr<ZEFNodeGraph> copy = reloaded(root);
    const std::unique_ptr<QDomDocument> second(copy->store(false));
    EXPECT_EQ(first->toString(), second->toString());
    // elementsByTagName() looks through the whole document, at every depth. The root has no nodes
    // here, so the one "paramset" is its own.
    EXPECT_EQ(first->documentElement().elementsByTagName(QStringLiteral("paramset")).size(), 1);
}


// The outer link can come back only if the sub-graph's result node exists by the time the link is
// restored, because rgbOut is refused by a one-in, one-out node while there is none.
TEST_F(WithPlugins, ASubGraphFeedingAOneInOneOutNodeReloadsWithTheLink)
{
    ZEFNodeGraph root(nullptr);
    ZEFNodeGraph *sub = root.addSubGraph(-1);
    ASSERT_EQ(sub->setUp(nullptr, nullptr, nullptr, false), 0);
    LTNodes::Node *invert = root.addNode(QStringLiteral("zeftest.invert"), -1);
    ASSERT_NE(invert, nullptr);
    ASSERT_EQ(term(sub, "rgbOut")->connect(term(invert, "in")), 0);

    const std::unique_ptr<ZEFNodeGraph> copy = reloaded(root);
    QList<LTNodes::Node *> inverts;
    // findNode() by path fills the list and returns the number found. The copy has new node
    // objects, so pointers into the first graph are of no use here.
    ASSERT_EQ(copy->findNode(QStringLiteral("zeftest.invert"), &inverts, false), 1);
    const LTNodes::Terminal *in = term(inverts.at(0), "in");
    ASSERT_EQ(in->numConnections(), 1);
    EXPECT_NE(in->connectedToHost(0)->toNodeGraph(), nullptr);
    EXPECT_EQ(in->connectedTo(0)->name(), QStringLiteral("rgbOut"));
    // Bits 5 are the colour-only state, against 7 for a free output: the restored link narrowed
    // the node just as the first one did.
    EXPECT_EQ(term(inverts.at(0), "out")->outConnectFlags(), 5u);
}

// The input has no link, so its narrowing comes from the output's consumer alone. The copy must
// show the same bits on both terminals and still have the output link.
TEST_F(WithPlugins, ANarrowedNodeReloadsNarrowedBeforeItsLinks)
{
    ZEFNodeGraph root(nullptr);
    ASSERT_EQ(root.setUp(nullptr, nullptr, nullptr, false), 0);
    LTNodes::Node *invert = root.addNode(QStringLiteral("zeftest.invert"), -1);
    LTNodes::Node *grey = root.addNode(QStringLiteral("zeftest.grey"), -1);
    // The output narrowed by a colour consumer makes the free input colour-only.
    auto *result = ownNode(root, LTZEFNodes::filteredImageUuid());
    ASSERT_EQ(term(invert, "out")->connect(term(result, "rgb")), 0);
    ASSERT_EQ(term(invert, "in")->inConnectFlags(), 4u);
    // Makes sure that the narrowing is in force before storing: a grey output no longer fits. On a
    // free input, with bits 6, it would.
    ASSERT_EQ(term(grey, "out")->connect(term(invert, "in")), -1);

    const std::unique_ptr<ZEFNodeGraph> copy = reloaded(root);
    QList<LTNodes::Node *> found;
    ASSERT_EQ(copy->findNode(QStringLiteral("zeftest.invert"), &found, false), 1);
    // 4 is colour-only; an input that lost its narrowing would be back at 6 and accept grey again.
    EXPECT_EQ(term(found.at(0), "in")->inConnectFlags(), 4u);
    EXPECT_EQ(term(found.at(0), "out")->outConnectFlags(), 5u);
    EXPECT_EQ(term(found.at(0), "out")->numConnections(), 1);
}

// A hand-written document whose links run A → B → A: it loads, without the link that closes the
// cycle.
TEST_F(WithPlugins, AFileWithACycleLoadsWithoutIt)
{
    // Nodes 2 and 3 are A and B. The first connection, 2 to 3, is made; the second, 3 to 2, would
    // close the loop and is left out. Node 1 has no links.
    const QByteArray text = R"(<!DOCTYPE LathmereGraphNode>
<graph uid="0" num_nodes="3">
 <nodes>
  <zeftest.colour uid="1" uuid="{8c8c8c8c-2222-2222-3333-444444444444}" name=""/>
  <zeftest.invert uid="2" uuid="{8c8c8c8c-1111-2222-3333-444444444444}" name=""/>
  <zeftest.invert uid="3" uuid="{8c8c8c8c-1111-2222-3333-444444444444}" name=""/>
 </nodes>
 <connections>
  <connection node_uid1="2" terminal1="out" node_uid2="3" terminal2="in"/>
  <connection node_uid1="3" terminal1="out" node_uid2="2" terminal2="in"/>
 </connections>
</graph>)";
    QDomDocument document;
    ASSERT_TRUE(document.setContent(text));
    ZEFNodeGraph root(nullptr);
    // Leaving out a link does not make the load fail: it still returns 0 and all three nodes are
    // there.
    ASSERT_EQ(
        root.load(document.documentElement(), true, LTNodes::LoadAllConnections, nullptr, nullptr),
        0);
    ASSERT_EQ(root.numNodes(), 3);
    LTNodes::Node *a = root.findNode(2, false);
    LTNodes::Node *b = root.findNode(3, false);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(term(a, "out")->numConnections(), 1);
    // Both ends of the refused link must be free, while the first link stands at A's output.
    EXPECT_EQ(term(b, "out")->numConnections(), 0);
    EXPECT_EQ(term(a, "in")->numConnections(), 0);
    EXPECT_FALSE(warnings().isEmpty());
}

// A link from the root's source node into a sub-graph's inner result node: setting up adds the
// root's result node and the sub-graph's source node, and storing the links then renews the
// sub-graph's terminals, which sorts the root's node list again while its links are written. The
// document still holds every link once.
TEST(ZefStoredGraph, LinksAreStoredWhileTheNodeOrderIsRenewed)
{
    // The link crosses levels: node 4 is in the root and node 5 inside sub-graph 1. The root lacks
    // a result node and the sub-graph a source node, which gives setUp() one end node to add in
    // each.
    const QByteArray text = R"(<!DOCTYPE LathmereGraphNode>
<graph uid="0" num_nodes="3">
 <nodes>
  <graph uid="1" name="">
   <nodes><filtimage uid="5" uuid="{01be3c9a-497b-4146-9198-810f0e4e0d0e}" name=""/></nodes>
  </graph>
  <orgimage uid="4" uuid="{015c44e2-0c3a-46fa-9e92-c472d43bc65b}" name=""/>
 </nodes>
 <connections>
  <connection node_uid1="4" terminal1="rgb" node_uid2="5" terminal2="rgb"/>
 </connections>
</graph>)";
    QDomDocument document;
    ASSERT_TRUE(document.setContent(text));
    ZEFNodeGraph root(nullptr);
    ASSERT_EQ(
        root.load(document.documentElement(), true, LTNodes::LoadAllConnections, nullptr, nullptr),
        0);
    const QImage picture = gradientPicture(3, 2, QImage::Format_ARGB32);
    // Adds the two missing end nodes and links them. This has to happen before storing, since
    // these new links are part of what the document must hold.
    ASSERT_EQ(root.setUp(&picture, nullptr, nullptr, false), 0);
    auto *sub = dynamic_cast<ZEFNodeGraph *>(root.findNode(1, false));
    ASSERT_NE(sub, nullptr);
    // The uids of the added nodes are assigned at run time, so the expected links are built from
    // graphUid() and not from fixed numbers.
    const LTZEFNodes::ZEFNode *rootResult = ownNode(root, LTZEFNodes::filteredImageUuid());
    const LTZEFNodes::ZEFNode *subSource = ownNode(*sub, LTZEFNodes::originalImageUuid());
    ASSERT_NE(rootResult, nullptr);
    ASSERT_NE(subSource, nullptr);

    const std::unique_ptr<QDomDocument> stored(root.store(false));
    // Each link as its two ends "uid:terminal", in uid order.
    const auto link = [](int uid1, const char *terminal1, int uid2, const char *terminal2) {
        QStringList ends {QString::number(uid1) + QLatin1Char(':') + QLatin1String(terminal1),
            QString::number(uid2) + QLatin1Char(':') + QLatin1String(terminal2)};
        // A link may be written from either end. Putting the smaller uid first makes both forms
        // equal: 5:rgb with 4:rgb becomes "4:rgb 5:rgb".
        if (uid2 < uid1)
            std::swap(ends[0], ends[1]);
        return ends.join(QLatin1Char(' '));
    };
    QStringList links;
    const QDomElement connections
        = stored->documentElement().firstChildElement(QStringLiteral("connections"));
    for (QDomElement each = connections.firstChildElement(); !each.isNull();
         each = each.nextSiblingElement()) {
        // The temporaries behind qPrintable() live until the end of this statement, long enough
        // for link() to copy the text.
        links.append(link(each.attribute(QStringLiteral("node_uid1")).toInt(),
            qPrintable(each.attribute(QStringLiteral("terminal1"))),
            each.attribute(QStringLiteral("node_uid2")).toInt(),
            qPrintable(each.attribute(QStringLiteral("terminal2")))));
    }
    // The order of writing does not matter, so both lists are sorted. They stay lists, not sets,
    // so a link written twice fails the comparison just as a lost one does.
    links.sort();
    // The loaded link; the root's new pair "rgb" and "alpha"; of the sub-graph's new pair only
    // "alpha", since its result node's "rgb" input (single) was taken.
    QStringList expected {link(4, "rgb", 5, "rgb"), link(4, "rgb", rootResult->graphUid(), "rgb"),
        link(4, "alpha", rootResult->graphUid(), "alpha"),
        link(subSource->graphUid(), "alpha", 5, "alpha")};
    expected.sort();
    EXPECT_EQ(links, expected);
}
