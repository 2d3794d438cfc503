// What the colour adjustment, channel and HSY nodes share: their types as graphs list and store
// them, their parameters and terminals, the neutral answers of unlinked nodes, the link rules of
// their terminals, the alpha byte of their colour samples, storing and loading, and links that
// would close a cycle of pulls.

#include "colourpass.h"

#include "ltzn_channelnodes.h"
#include "ltzn_colouradjustment.h"
#include "ltzn_hsynode.h"
#include "ltzn_nodetypes.h"

#include "warningcollectingtest.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDomDocument>

#include <memory>
#include <vector>

using namespace LTZEFNodes;
using ZefTest::ColourNode;
using ZefTest::ColourPass;
using ZefTest::GreyNode;
using ZefTest::term;

namespace {

// Adds nothing to its base but a suite name. The warnings collected there matter to two tests:
// storing and loading has to end with none, and the refused cycle links have to leave some.
class ColourNodes : public WarningCollectingTest
{ };

// One row describes either an int or a float parameter. The bounds are doubles so that both kinds
// fit, and checkParameter casts them back to the type chosen by isFloat. The int bounds in the
// table are small whole numbers, so that cast loses nothing.
struct ParameterRow
{
    const char *name;
    const char *text;
    double min;
    double max;
    // Checked twice: as the default that getRange reports and as the current value of a node just
    // created, so a node that starts at another value than its default fails.
    double def;
    bool isFloat;
};

// The masks are sums of bits: 1 lets an output keep several links, 2 is grey, 4 is colour. An
// output of 5 is thus colour with several links, 3 is grey with several links, and 7 offers both
// signals with several links. An input of 6 takes either signal.
struct TerminalRow
{
    const char *name;
    // Zero on an output, just as out is zero on an input. The tests use this to tell the two
    // directions apart.
    unsigned in;
    unsigned out;
};

// Basic is a list named "basic" that holds a group box followed by the row's parameters. Empty is
// the same active list with nothing in it, not even the box. None means the container has no list
// at all, as with the inversion.
enum class ListKind { Basic, Empty, None };

// Everything the first test expects of one node type. The rows are filled by position, so a field
// added or moved here has to be added or moved in each row of typeRows() too. The channel test
// comes last and defaults to null, which lets the rows of other nodes leave it out.
struct TypeRow
{
    const LTNodes::NodeDescriptor *descriptor;
    // Held beside the descriptor so that the descriptor's own create pointer can be compared with
    // the class's function. A descriptor wired to another class's function would otherwise go on
    // to build the wrong node.
    LTNodes::NodeDescriptor::CreateFunction create;
    // One-based place in the list of built-in types.
    int position;
    // Expected both as the descriptor's path and as the name of the node's parameter container. It
    // is also the element name of the node in a stored graph, so changing it affects documents
    // already written.
    const char *id;
    const char *uuid;
    // Also expected as the title of the container's help item, with help below as its body.
    const char *caption;
    ListKind list;
    const char *help;
    std::vector<ParameterRow> parameters;
    std::vector<TerminalRow> terminals;
    // Whether the node itself answers as a grey or a colour generator, apart from what its
    // terminals offer. Levels has an output mask with the grey bit yet false here, and the splits
    // have true here although their channels come from the terminals.
    bool grey;
    bool colour;
    // For a split: whether a terminal is one of its own channel terminals.
    bool (*isChannelTerminal)(const LTNodes::Terminal *) = nullptr;
};

// A plain function per terminal class, so that its address fits the function pointer in TypeRow.
// The cast looks at the object's real class, which means a terminal of another split gives false
// even when its name and masks are the same, as for "h" in the HSV and HSY splits.
template<typename T>
bool isA(const LTNodes::Terminal *terminal)
{
    return dynamic_cast<const T *>(terminal) != nullptr;
}

// The table is built on the first call and shared by later ones. It holds the addresses of the
// descriptors, not copies, because the test compares identity with the entries of the built-in
// list.
const std::vector<TypeRow> &typeRows()
{
    // Positions run from 18 to 25 and then from 31 to 33, since the HSY types do not follow
    // directly on the others in the built-in list. Inserting a type before any of them there
    // shifts the expected positions here.
    static const std::vector<TypeRow> rows = {
        {&NodeRGBA::m_descriptor, NodeRGBA::create, 18, "operator.rgba",
            "054b2fdc-02c0-42ed-abf7-9a782d18dfd7", "RGBA", ListKind::Basic,
            "Allows to adjust each channel in RGB color model",
            {{"Red", "Red:", -255, 255, 0, false}, {"Green", "Green:", -255, 255, 0, false},
                {"Blue", "Blue:", -255, 255, 0, false}, {"Alpha", "Alpha:", -255, 255, 255, false}},
            {{"rgb", 4, 0}, {"alpha", 2, 0}, {"out rgb", 0, 4}, {"out alpha", 0, 2}}, true, true},
        {&NodeHSV::m_descriptor, NodeHSV::create, 19, "operator.hsv",
            "0439d18f-779c-4657-9434-6fc51db08b8d", "HSV", ListKind::Basic,
            "The node adjusts image colors in terms of HSV color space.",
            {{"Hue", "Hue:", -359, 359, 0, false},
                {"Saturation", "Saturation:", -255, 255, 0, false},
                {"Value", "Value:", -255, 255, 0, false},
                {"Alpha", "Alpha:", -255, 255, 255, false}},
            {{"rgb", 4, 0}, {"alpha", 2, 0}, {"out rgb", 0, 5}, {"out alpha", 0, 3}}, true, true},
        {&NodeInversion::m_descriptor, NodeInversion::create, 20, "operator.inversion",
            "21051af5-3c09-487b-ab7b-e4a35fdff084", "Inversion", ListKind::None,
            "The node inverts image colors.", {},
            {{"inRgb", 4, 0}, {"in", 2, 0}, {"outRgb", 0, 5}, {"out", 0, 3}}, true, true},
        {&NodeLevels::m_descriptor, NodeLevels::create, 21, "operator.levels",
            "262aed10-f3a4-4e4a-b535-de2ed9d10c3d", "Levels", ListKind::Basic,
            "The node performs image color curve correction by means of dynamic range compression "
            "and gamma adjustment.<br>Pixels darker than <b>Black Level</b> become black, and "
            "pixels brighter than <b>White Level</b> become white. Pixels having brightness "
            "between those two are scaled to fit the new range and then gamma corrected.",
            {{"Black point", "Black Level:", 0, 254, 0, false},
                {"White point", "White Level:", 1, 255, 255, false},
                {"Gamma", "Gamma:", -100, 100, 0, false}},
            {{"source", 6, 0}, {"black point", 2, 0}, {"white point", 2, 0}, {"gamma", 2, 0},
                {"out", 0, 7}},
            false, true},
        {&NodeSplitRGBtoHSV::m_descriptor, NodeSplitRGBtoHSV::create, 22, "operator.splitRGBtoHSV",
            "c72eab13-df9e-4ce2-b6ef-590db646136d", "Split RGB to HSV", ListKind::Empty,
            "The node splits 3D input (RGB) into three 1D outputs (H,S,V).", {},
            {{"rgb", 4, 0}, {"h", 0, 3}, {"s", 0, 3}, {"v", 0, 3}}, true, false,
            isA<NodeSplitRGBtoHSVTerminal1D>},
        {&NodeJoinHSVtoRGB::m_descriptor, NodeJoinHSVtoRGB::create, 23, "operator.joinHSVtoRGB",
            "283b1005-6df0-45eb-ba94-b31a525a3efc", "Join HSV to RGB", ListKind::Empty,
            "The node combines up to three 1D inputs (H,S,V) to 3D output (RGB color)", {},
            {{"h", 2, 0}, {"s", 2, 0}, {"v", 2, 0}, {"rgb", 0, 4}}, false, true},
        {&NodeSplitRGBtoCMYK::m_descriptor, NodeSplitRGBtoCMYK::create, 24,
            "operator.splitRGBtoCMYK", "1f13f82c-92c1-4ede-9082-1295b52a09f1", "Split RGB to CMYK",
            ListKind::Empty, "The node splits 3D input (RGB) into four 1D outputs (C,M,Y,K).", {},
            {{"rgb", 4, 0}, {"c", 0, 3}, {"m", 0, 3}, {"y", 0, 3}, {"k", 0, 3}}, true, false,
            isA<NodeSplitRGBtoCMYKTerminal1D>},
        {&NodeJoinCMYKtoRGB::m_descriptor, NodeJoinCMYKtoRGB::create, 25, "operator.joinCMYKtoRGB",
            "eb98f359-9b00-4f32-a3f1-bbbfd9bdd9db", "Join CMYK to RGB", ListKind::Empty,
            "The node combines up to four 1D inputs (C,M,Y,K) to 3D output (RGB color)", {},
            {{"c", 2, 0}, {"m", 2, 0}, {"y", 2, 0}, {"k", 2, 0}, {"rgb", 0, 4}}, false, true},
        {&NodeHSY::m_descriptor, NodeHSY::create, 31, "operator.hsy",
            "4fec0da3-06f4-428f-96ca-60c0dc9620eb", "HSY", ListKind::Basic,
            "Allows to adjust colors in image in HSY color model. Each value of settings will be "
            "added to corresponding value of channel in HSY color model",
            {{"Hue", "Hue:", -360, 360, 0, false}, {"Saturation", "Saturation:", -1, 1, 0, true},
                {"Brightness", "Brightness:", -1, 1, 0, true},
                {"Alpha", "Alpha:", -255, 255, 255, false}},
            {{"rgb", 4, 0}, {"alpha", 2, 0}, {"out rgb", 0, 4}, {"out alpha", 0, 2}}, true, true},
        {&NodeJoinHSY::m_descriptor, NodeJoinHSY::create, 32, "operator.joinHSYtoRGB",
            "e642e7d2-0185-4c06-b29f-bac0d7e9852e", "Join HSY", ListKind::Empty,
            "The node combines up to three 1D inputs (H,S,Y) to 3D output (RGB color)", {},
            {{"h", 2, 0}, {"s", 2, 0}, {"y", 2, 0}, {"rgb", 0, 4}}, false, true},
        // Stored graphs name the HSY split by this id, which ends in HSV.
        {&NodeSplitHSY::m_descriptor, NodeSplitHSY::create, 33, "operator.splitHSV",
            "47261635-6bb2-4cc1-a8d6-596826e73ff6", "Split HSY", ListKind::Empty,
            "The node splits 3D input (RGB) into three 1D outputs (H,S,Y).", {},
            {{"rgb", 4, 0}, {"h", 0, 3}, {"s", 0, 3}, {"y", 0, 3}}, true, false,
            isA<NodeSplitHSYTerminal1D>},
    };
    return rows;
}

// Compares one parameter of a fresh node with its row. It returns void because the ASSERT macros
// need that, and a failed ASSERT leaves only this helper: the caller's loop goes on with the next
// parameter.
void checkParameter(const VAZevir::Parameter *p, const ParameterRow &row)
{
    SCOPED_TRACE(row.name);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->name(), QLatin1String(row.name));
    EXPECT_EQ(p->text(), QLatin1String(row.text));
    // The lowest bit of the flags is the one that marks a parameter as active, which the storing
    // test reads for the gamma of Levels. The 5 therefore also says that a parameter with nothing
    // linked starts active.
    EXPECT_EQ(p->displayFlags(), 5);
    if (row.isFloat) {
        // The parameter is dereferenced first, so the cast goes through the parameter's own
        // conversion and not through a pointer cast between classes. The result has to be tested
        // for null before use, which the next step does.
        const auto *numbers = static_cast<const VAZevir::NumGroupParameter<float> *>(*p);
        ASSERT_NE(numbers, nullptr);
        float min = 0, max = 0, def = 0;
        numbers->getRange(&min, &max, &def);
        // The class can hold a group of numbers. These parameters hold one, so value(0) further
        // down is the whole value.
        EXPECT_EQ(numbers->numValues(), 1);
        EXPECT_FLOAT_EQ(min, float(row.min));
        EXPECT_FLOAT_EQ(max, float(row.max));
        EXPECT_FLOAT_EQ(def, float(row.def));
        EXPECT_FLOAT_EQ(numbers->value(0), float(row.def));
    } else {
        const auto *numbers = static_cast<const VAZevir::NumGroupParameter<int> *>(*p);
        ASSERT_NE(numbers, nullptr);
        int min = 0, max = 0, def = 0;
        numbers->getRange(&min, &max, &def);
        EXPECT_EQ(numbers->numValues(), 1);
        EXPECT_EQ(min, int(row.min));
        EXPECT_EQ(max, int(row.max));
        EXPECT_EQ(def, int(row.def));
        EXPECT_EQ(numbers->value(0), int(row.def));
    }
}

} // namespace

TEST_F(ColourNodes, TypesParametersAndTerminalsAsGraphsStoreThem)
{
    const QList<const LTNodes::NodeDescriptor *> &types = BuiltinZefNodeTypes::list();
    // Stops a row that was dropped from the table from passing unnoticed, since the loop tests
    // only the rows it finds.
    ASSERT_EQ(typeRows().size(), 11u);
    for (const TypeRow &row : typeRows()) {
        SCOPED_TRACE(row.id);
        const LTNodes::NodeDescriptor *type = row.descriptor;
        // The list counts from 0 and the rows from 1: RGBA at position 18 is entry 17.
        EXPECT_EQ(types.at(row.position - 1), type);
        EXPECT_EQ(type->path, QLatin1String(row.id));
        EXPECT_EQ(type->uuid, QUuid(QLatin1String(row.uuid)));
        EXPECT_EQ(type->caption, QLatin1String(row.caption));
        EXPECT_TRUE(type->info.isEmpty());
        EXPECT_EQ(type->create, row.create);

        // Created outside a graph, so the test owns the node and frees it at the end of the
        // iteration. The 7 is a freely chosen uid that has to come back from graphUid().
        const std::unique_ptr<LTNodes::Node> node(type->create(7));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->graphUid(), 7);
        EXPECT_EQ(node->descriptor(), type);
        // A dynamic_cast to void pointer gives the address of the complete object. With several
        // base classes that can differ from the address of the Node part, so objectPtr() may not
        // simply hand out the Node pointer.
        EXPECT_EQ(node->objectPtr(), dynamic_cast<void *>(node.get()));
        VAZevir::IParameterContainer *container = node->paramContainer();
        // The cast to a const node selects the const overload, which has to lead to the same
        // container as the other one.
        EXPECT_EQ(container, static_cast<const LTNodes::Node *>(node.get())->paramContainer());
        EXPECT_EQ(container->name(), QLatin1String(row.id));
        EXPECT_EQ(container->helpItem().title(), QLatin1String(row.caption));
        EXPECT_EQ(container->helpItem().body(), QLatin1String(row.help));
        EXPECT_TRUE(container->helpItem().links().isEmpty());

        const QList<VAZevir::ParameterList> &lists = container->paramLists();
        if (row.list == ListKind::None) {
            EXPECT_TRUE(lists.isEmpty());
        } else {
            ASSERT_EQ(lists.size(), 1);
            EXPECT_EQ(lists.at(0).name, QStringLiteral("basic"));
            EXPECT_TRUE(lists.at(0).active);
            const QList<VAZevir::Parameter *> &parameters = lists.at(0).parameters;
            if (row.list == ListKind::Empty) {
                EXPECT_TRUE(parameters.isEmpty());
            } else {
                // One more than the row because the group box comes first. RGBA has four
                // parameters and thus five entries, and row entry i is found at i + 1. The size is
                // asserted, not just expected, because the loop indexes by it.
                ASSERT_EQ(parameters.size(), int(row.parameters.size()) + 1);
                const VAZevir::Parameter *box = parameters.at(0);
                EXPECT_NE(static_cast<const VAZevir::GroupBoxParameter *>(*box), nullptr);
                EXPECT_EQ(box->name(), QStringLiteral("basicsBox"));
                EXPECT_EQ(box->text(), QStringLiteral("Basics"));
                EXPECT_EQ(box->displayFlags(), 1);
                for (size_t i = 0; i < row.parameters.size(); ++i)
                    checkParameter(parameters.at(int(i) + 1), row.parameters[i]);
            }
        }

        // Terminals are compared by index, so their order is fixed as well as their names. The
        // count has to be right before terminal(i) is asked for.
        ASSERT_EQ(node->numTerminals(), int(row.terminals.size()));
        for (size_t i = 0; i < row.terminals.size(); ++i) {
            const LTNodes::Terminal *t = node->terminal(int(i));
            SCOPED_TRACE(row.terminals[i].name);
            EXPECT_EQ(t->name(), QLatin1String(row.terminals[i].name));
            EXPECT_EQ(t->inConnectFlags(), row.terminals[i].in);
            EXPECT_EQ(t->outConnectFlags(), row.terminals[i].out);
            EXPECT_TRUE(t->helpItem().title().isEmpty());
            EXPECT_TRUE(t->helpItem().body().isEmpty());
            // Outputs of splits are channel terminals with a grey signal of their own; no other
            // terminal has one.
            const auto *zefTerminal = dynamic_cast<const ZEFTerminal *>(t);
            ASSERT_NE(zefTerminal, nullptr);
            // A split's own input is no channel terminal. For the HSV split, "rgb" has an output
            // mask of 0 and gives false, while "h" with 3 gives true. For nodes that are no splits
            // the null function pointer makes this false throughout.
            const bool channel = row.isChannelTerminal && t->outConnectFlags() != 0;
            EXPECT_EQ(zefTerminal->toBase1DGenerator() != nullptr, channel);
            EXPECT_EQ(zefTerminal->toBase3DGenerator(), nullptr);
            if (row.isChannelTerminal)
                EXPECT_EQ(row.isChannelTerminal(t), channel);
        }

        const auto *zef = dynamic_cast<const ZEFNode *>(node.get());
        ASSERT_NE(zef, nullptr);
        // The same question as for the terminals, now put to the node: a node can have a grey or
        // colour interface while none of its terminals has one, as with RGBA.
        EXPECT_EQ(zef->toBase1DGenerator() != nullptr, row.grey);
        EXPECT_EQ(zef->toBase3DGenerator() != nullptr, row.colour);
    }
}

// Every node with nothing linked gives its neutral answer, wherever it is asked.
TEST_F(ColourNodes, UnlinkedNodesAnswerTheirNeutralValues)
{
    // The alpha byte is 0 here because colour samples carry none. A grey with alpha 255 would not
    // compare equal.
    const QRgb midGrey = qRgba(128, 128, 128, 0);
    const struct
    {
        LTNodes::NodeDescriptor::CreateFunction create;
        // Holds the expected grey sample as well as the choice whether to test it. The -1 cannot
        // be mistaken for a sample, since it lies below the grey range that starts at 0.
        int grey; // -1: no grey interface
        QRgb colour;
        bool hasColour;
    } cases[] = {
        {NodeInversion::create, 128, midGrey, true},
        // The offsets' defaults 0: black; the alpha offset is not applied without an alpha input.
        {NodeRGBA::create, 255, qRgba(0, 0, 0, 0), true},
        {NodeHSV::create, 128, midGrey, true},
        {NodeLevels::create, -1, midGrey, true},
        {NodeHSY::create, 128, midGrey, true},
        {NodeSplitRGBtoHSV::create, 0, 0, false},
        {NodeSplitRGBtoCMYK::create, 0, 0, false},
        {NodeSplitHSY::create, 0, 0, false},
        // Every channel 0: black in HSV and HSY, white (no ink) in CMYK; alpha 0 always.
        {NodeJoinHSVtoRGB::create, -1, qRgba(0, 0, 0, 0), true},
        {NodeJoinCMYKtoRGB::create, -1, qRgba(255, 255, 255, 0), true},
        {NodeJoinHSY::create, -1, qRgba(0, 0, 0, 0), true},
    };
    // One point is negative and far down on purpose. No picture and no graph is set up here, so a
    // neutral answer may depend neither on the position nor on any size.
    const QPoint points[] = {QPoint(0, 0), QPoint(5, 3), QPoint(-4, 1000)};
    for (const auto &c : cases) {
        // The node is sampled straight after its creation, without a graph and without
        // onFilterStart(). Its neutral answers therefore have to hold from the constructor on.
        const std::unique_ptr<LTNodes::Node> node(c.create(1));
        SCOPED_TRACE(node->descriptor()->path.toStdString());
        const auto *zef = dynamic_cast<const ZEFNode *>(node.get());
        for (const QPoint &p : points) {
            if (c.grey >= 0) {
                ASSERT_NE(zef->toBase1DGenerator(), nullptr);
                EXPECT_EQ(zef->toBase1DGenerator()->getSample(p), c.grey);
            }
            if (c.hasColour) {
                ASSERT_NE(zef->toBase3DGenerator(), nullptr);
                EXPECT_EQ(zef->toBase3DGenerator()->getSample3(p), c.colour);
            }
            // Channel outputs of splits: 0 as well.
            for (int i = 0; i < node->numTerminals(); ++i) {
                const auto *t = dynamic_cast<const ZEFTerminal *>(node->terminal(i));
                if (t && t->toBase1DGenerator())
                    EXPECT_EQ(t->toBase1DGenerator()->getSample(p), 0) << t->name().toStdString();
            }
        }
    }
}

// Outputs without the several-links bit keep one link: a second one drops the first, and the
// node that lost it is back at its neutral answer. Outputs with the bit keep both.
TEST_F(ColourNodes, OneLinkOutputsDropTheirFirstLink)
{
    // The several column repeats bit 1 of each output's mask as behaviour. RGBA's "out rgb" has
    // mask 4 and keeps one link, HSV's output of the same name has 5 and keeps both.
    const struct
    {
        LTNodes::NodeDescriptor::CreateFunction create;
        const char *output;
        bool several;
    } cases[] = {
        {NodeRGBA::create, "out rgb", false},
        {NodeRGBA::create, "out alpha", false},
        {NodeHSY::create, "out rgb", false},
        {NodeHSY::create, "out alpha", false},
        {NodeJoinHSVtoRGB::create, "rgb", false},
        {NodeJoinCMYKtoRGB::create, "rgb", false},
        {NodeJoinHSY::create, "rgb", false},
        {NodeHSV::create, "out rgb", true},
        {NodeHSV::create, "out alpha", true},
        {NodeInversion::create, "outRgb", true},
        {NodeInversion::create, "out", true},
        {NodeLevels::create, "out", true},
        {NodeSplitRGBtoHSV::create, "h", true},
        {NodeSplitRGBtoCMYK::create, "k", true},
        {NodeSplitHSY::create, "y", true},
    };
    for (const auto &c : cases) {
        ZEFNodeGraph graph(nullptr);
        ZEFNode *producer = graph.addNode(c.create(-1), -1);
        SCOPED_TRACE(
            testing::Message() << producer->descriptor()->path.toStdString() << " " << c.output);
        // Consumers: inversions, on the input of the output's kind.
        const bool colour = term(producer, c.output)->outConnectFlags() & ColourBit;
        // An output that offers both signals counts as colour here: Levels' mask 7 contains the
        // colour bit, so it is linked to "inRgb". That matters because Levels has no grey
        // interface to answer an "in" input.
        const char *input = colour ? "inRgb" : "in";
        auto *first = static_cast<NodeInversion *>(graph.addNode(new NodeInversion(-1), -1));
        auto *second = static_cast<NodeInversion *>(graph.addNode(new NodeInversion(-1), -1));
        ASSERT_EQ(term(producer, c.output)->connect(term(first, input)), 0);
        // The second link succeeds with 0 in both cases. Dropping the earlier link is how a
        // one-link output makes room, not an error, so a caller learns of it only from the link
        // counts.
        ASSERT_EQ(term(producer, c.output)->connect(term(second, input)), 0);
        EXPECT_EQ(term(producer, c.output)->numConnections(), c.several ? 2 : 1);
        // The drop has to be seen from both ends. If only the output forgot the link, the first
        // consumer would still count one and would go on pulling from a producer that no longer
        // knows it.
        EXPECT_EQ(term(first, input)->numConnections(), c.several ? 1 : 0);
        EXPECT_EQ(term(second, input)->numConnections(), 1);
        if (!c.several) {
            // The first consumer forgot the producer: neutral again.
            EXPECT_EQ(first->getSample(QPoint(1, 1)), 128);
            EXPECT_EQ(first->getSample3(QPoint(1, 1)), qRgba(128, 128, 128, 0));
        }
    }
}

// Links need a bit above bit 1 that one side's output mask and the other's input mask share.
// Levels' output shares the grey bit with a grey input but Levels has no grey interface: the
// link stands and the input behaves as unlinked.
TEST_F(ColourNodes, LinksWithoutASharedSignalAreRefused)
{
    ZEFNodeGraph graph(nullptr);
    ZEFNode *inversion = graph.addNode(new NodeInversion(-1), -1);
    ZEFNode *hsv = graph.addNode(new NodeHSV(-1), -1);
    ZEFNode *joinHsv = graph.addNode(new NodeJoinHSVtoRGB(-1), -1);
    ZEFNode *joinCmyk = graph.addNode(new NodeJoinCMYKtoRGB(-1), -1);
    ZEFNode *split = graph.addNode(new NodeSplitRGBtoCMYK(-1), -1);
    ZEFNode *levels = graph.addNode(new NodeLevels(-1), -1);
    // All rows share one graph. This works because a refused link leaves nothing behind, so each
    // row starts from the same state as the first. As an example, the output mask 3 and the input
    // mask 4 have no bit in common, while 5 and 2 share none either.
    const struct
    {
        LTNodes::Node *from;
        const char *output;
        LTNodes::Node *to;
        const char *input;
    } refused[] = {
        {inversion, "out", hsv, "rgb"}, // grey 3 to colour 4
        {joinHsv, "rgb", joinCmyk, "c"}, // colour 4 to grey 2
        {split, "c", split, "rgb"}, // grey 3 to colour 4, same node as well
        {hsv, "out rgb", levels, "gamma"}, // colour 5 to grey 2
        {hsv, "rgb", inversion, "in"}, // two inputs
        {hsv, "out alpha", inversion, "out"}, // two outputs
    };
    for (const auto &link : refused) {
        SCOPED_TRACE(testing::Message() << link.output << " -> " << link.input);
        EXPECT_EQ(term(link.from, link.output)->connect(term(link.to, link.input)), -1);
        // The return value alone is not enough: the input must not have kept half a link.
        EXPECT_EQ(term(link.to, link.input)->numConnections(), 0);
    }
    // Levels' mask 7 and the input mask 2 share the grey bit, so the link rule is met. The rule
    // looks at the masks only and not at the generators behind them, which is why the inversion
    // has to cope with a source without a grey signal and answer 128.
    ASSERT_EQ(term(levels, "out")->connect(term(inversion, "in")), 0);
    EXPECT_EQ(inversion->toBase1DGenerator()->getSample(QPoint(0, 0)), 128);
}

// Unlinking an input brings the node back to its neutral answer for it on the next sample.
TEST_F(ColourNodes, UnlinkingReturnsToTheNeutralValue)
{
    // Both sources live outside the loop and outlast the nodes linked to them, which are destroyed
    // at the end of each iteration.
    ColourNode red(QStringLiteral("red"), qRgba(255, 0, 0, 0));
    GreyNode grey(QStringLiteral("grey"), 40);
    const struct
    {
        LTNodes::NodeDescriptor::CreateFunction create;
        const char *input;
        LTNodes::Node *source;
        bool colourOut;
        // A QRgb also for the grey cases, where it holds the bare level: inverting the grey 40
        // gives 255 − 40 = 215. For black ink the join gives the same 215, but in each of the
        // three channels.
        QRgb linked;
        QRgb neutral;
    } cases[] = {
        {NodeInversion::create, "inRgb", &red, true, qRgba(0, 255, 255, 0),
            qRgba(128, 128, 128, 0)},
        {NodeInversion::create, "in", &grey, false, 215, 128},
        {NodeRGBA::create, "rgb", &red, true, qRgba(255, 0, 0, 0), qRgba(0, 0, 0, 0)},
        // The default alpha offset 255 saturates every linked alpha sample.
        {NodeRGBA::create, "alpha", &grey, false, 255, 255},
        {NodeHSV::create, "rgb", &red, true, qRgba(255, 0, 0, 0), qRgba(128, 128, 128, 0)},
        {NodeHSV::create, "alpha", &grey, false, 255, 128},
        {NodeHSY::create, "rgb", &red, true, qRgba(255, 0, 0, 0), qRgba(128, 128, 128, 0)},
        {NodeHSY::create, "alpha", &grey, false, 255, 128},
        {NodeLevels::create, "source", &red, true, qRgba(255, 0, 0, 0), qRgba(128, 128, 128, 0)},
        // A grey of 40 on "v" alone: the grey of that level.
        {NodeJoinHSVtoRGB::create, "v", &grey, true, qRgba(40, 40, 40, 0), qRgba(0, 0, 0, 0)},
        {NodeJoinCMYKtoRGB::create, "k", &grey, true, qRgba(215, 215, 215, 0),
            qRgba(255, 255, 255, 0)},
    };
    for (const auto &c : cases) {
        const std::unique_ptr<LTNodes::Node> node(c.create(1));
        SCOPED_TRACE(
            testing::Message() << node->descriptor()->path.toStdString() << " " << c.input);
        const auto *zef = dynamic_cast<const ZEFNode *>(node.get());
        // The return type is written out because the two branches yield different kinds of sample,
        // a colour or a grey level. Grey levels are not negative, so the conversion to the
        // unsigned QRgb keeps them.
        const auto sample = [&]() -> QRgb {
            return c.colourOut ? zef->toBase3DGenerator()->getSample3(QPoint(2, 2))
                               : zef->toBase1DGenerator()->getSample(QPoint(2, 2));
        };
        ASSERT_EQ(term(c.source, "out")->connect(term(node.get(), c.input)), 0);
        EXPECT_EQ(sample(), c.linked);
        // The next sample follows at once, with no new filter start in between. The node therefore
        // has to react to the change of link itself and may not keep the source it had until the
        // next pass.
        term(node.get(), c.input)->disconnectAll(false);
        EXPECT_EQ(sample(), c.neutral);
    }
}

// Colour samples carry alpha 0 whatever their sources' alpha bytes: with an alpha source of 0 on
// the result, every pixel of a pass keeps alpha 0.
TEST_F(ColourNodes, ColourSamplesHaveAZeroAlphaByte)
{
    // Every colour has an alpha byte of 255, so a node that passes its source's byte on, or builds
    // its result as an opaque colour, gives itself away. Black, white and a grey are among them
    // because they have no hue and can take other paths through the conversions.
    const QRgb opaqueColours[] = {qRgba(255, 0, 0, 255), qRgba(10, 200, 30, 255),
        qRgba(128, 128, 128, 255), qRgba(0, 0, 0, 255), qRgba(255, 255, 255, 255)};
    const struct
    {
        LTNodes::NodeDescriptor::CreateFunction create;
        const char *colourInput; // null: fed through grey inputs
        const char *output;
    } cases[] = {
        {NodeInversion::create, "inRgb", "outRgb"},
        {NodeInversion::create, nullptr, "outRgb"},
        {NodeRGBA::create, "rgb", "out rgb"},
        {NodeHSV::create, "rgb", "out rgb"},
        {NodeLevels::create, "source", "out"},
        {NodeHSY::create, "rgb", "out rgb"},
        {NodeJoinHSVtoRGB::create, nullptr, "rgb"},
        {NodeJoinCMYKtoRGB::create, nullptr, "rgb"},
        {NodeJoinHSY::create, nullptr, "rgb"},
    };
    for (const QRgb colour : opaqueColours) {
        for (const auto &c : cases) {
            // A new pass for each pair of colour and node, so no link or parameter carries over
            // from the pair before.
            ColourPass pass(ZefTest::seededPicture(5, 4, 11));
            ZEFNode *node = pass.add(dynamic_cast<ZEFNode *>(c.create(-1)));
            SCOPED_TRACE(testing::Message()
                << node->descriptor()->path.toStdString() << " " << std::hex << colour);
            // The alpha of the result comes from this source alone and is 0. Any other value in
            // the picture then has to stem from the colour sample.
            auto *zero = pass.add(new GreyNode(QStringLiteral("zero"), 0));
            if (c.colourInput) {
                auto *source = pass.add(new ColourNode(QStringLiteral("colour"), colour));
                ASSERT_EQ(term(source, "out")->connect(term(node, c.colourInput)), 0);
            } else {
                // Nodes without a colour input get the red byte as one level on all their grey
                // inputs: the colour (10, 200, 30) feeds 10 to "h", "s" and "v" of the HSV join.
                auto *level = pass.add(new GreyNode(QStringLiteral("level"), qRed(colour)));
                for (int i = 0; i < node->numTerminals(); ++i) {
                    // Equality, not a bit test. It picks the inputs with mask 2 and passes over
                    // the outputs, whose input mask is 0, and over the inversion's "inRgb" with 4,
                    // which is left unlinked so that the colour output has to be made from the
                    // grey input.
                    if (node->terminal(i)->inConnectFlags() == GreyBit)
                        ASSERT_EQ(term(level, "out")->connect(node->terminal(i)), 0);
                }
            }
            pass.toResult(node, c.output);
            pass.alphaFrom(zero, "out");
            const QImage result = pass.run();
            for (int y = 0; y < result.height(); ++y) {
                for (int x = 0; x < result.width(); ++x)
                    ASSERT_EQ(qAlpha(result.pixel(x, y)), 0) << x << ", " << y;
            }
        }
    }
}

// A graph of all fourteen types, stored and loaded again: the same parameters, the same links and
// the same picture.
TEST_F(ColourNodes, StoredAndLoadedKeepParametersAndLinks)
{
    ColourPass pass(ZefTest::seededPicture(9, 7, 5));
    LTNodes::Node *source = pass.source;
    auto *rgba = pass.add(new NodeRGBA(-1));
    auto *hsv = pass.add(new NodeHSV(-1));
    auto *inversion = pass.add(new NodeInversion(-1));
    auto *levels = pass.add(new NodeLevels(-1));
    auto *splitHsv = pass.add(new NodeSplitRGBtoHSV(-1));
    auto *joinHsv = pass.add(new NodeJoinHSVtoRGB(-1));
    auto *splitCmyk = pass.add(new NodeSplitRGBtoCMYK(-1));
    auto *joinCmyk = pass.add(new NodeJoinCMYKtoRGB(-1));
    auto *hsy = pass.add(new NodeHSY(-1));
    auto *splitHsy = pass.add(new NodeSplitHSY(-1));
    auto *joinHsy = pass.add(new NodeJoinHSY(-1));
    // A long chain in which each node feeds the next, so a link lost in loading changes the
    // picture. HSV's "out alpha" is used twice, by the inversion and by HSY, which its mask 3
    // allows. The two branches meet again further on, but nothing leads back, so there is no
    // cycle.
    const struct
    {
        LTNodes::Node *from;
        const char *output;
        LTNodes::Node *to;
        const char *input;
    } links[] = {
        {source, "rgb", rgba, "rgb"},
        {source, "alpha", rgba, "alpha"},
        {rgba, "out rgb", hsv, "rgb"},
        {rgba, "out alpha", hsv, "alpha"},
        {hsv, "out rgb", inversion, "inRgb"},
        {hsv, "out alpha", inversion, "in"},
        {inversion, "outRgb", levels, "source"},
        {inversion, "out", levels, "gamma"},
        {levels, "out", splitHsv, "rgb"},
        {splitHsv, "h", joinHsv, "h"},
        {splitHsv, "s", joinHsv, "s"},
        {splitHsv, "v", joinHsv, "v"},
        {joinHsv, "rgb", splitCmyk, "rgb"},
        {splitCmyk, "c", joinCmyk, "c"},
        {splitCmyk, "m", joinCmyk, "m"},
        {splitCmyk, "y", joinCmyk, "y"},
        {splitCmyk, "k", joinCmyk, "k"},
        {joinCmyk, "rgb", hsy, "rgb"},
        {hsv, "out alpha", hsy, "alpha"},
        {hsy, "out rgb", splitHsy, "rgb"},
        {splitHsy, "h", joinHsy, "h"},
        {splitHsy, "s", joinHsy, "s"},
        {splitHsy, "y", joinHsy, "y"},
    };
    for (const auto &link : links)
        ASSERT_EQ(term(link.from, link.output)->connect(term(link.to, link.input)), 0)
            << link.output << " -> " << link.input;
    // The result is linked like the others and has to survive storing too. HSY's "out alpha" keeps
    // one link, and this is its only use in the graph.
    pass.toResult(joinHsy, "rgb");
    pass.alphaFrom(hsy, "out alpha");
    VAZevir::IParameterContainer *p = rgba->paramContainer();
    // The values differ from the defaults and lie within their ranges. A parameter that was not
    // stored or not read back would return to its default and show up in the second document, the
    // single checks or the picture.
    ASSERT_EQ(p->setIntParam(QStringLiteral("Red"), 20), 1);
    ASSERT_EQ(p->setIntParam(QStringLiteral("Alpha"), -100), 1);
    ASSERT_EQ(hsv->paramContainer()->setIntParam(QStringLiteral("Hue"), -30), 1);
    ASSERT_EQ(levels->paramContainer()->setIntParam(QStringLiteral("Black point"), 30), 1);
    ASSERT_EQ(levels->paramContainer()->setIntParam(QStringLiteral("White point"), 220), 1);
    ASSERT_EQ(hsy->paramContainer()->setFloatParam(QStringLiteral("Saturation"), 0.25f), 1);
    ASSERT_EQ(hsy->paramContainer()->setIntParam(QStringLiteral("Hue"), 45), 1);
    // Taken with the parameters set and before storing, as the picture that the loaded graph has
    // to reproduce.
    const QImage before = pass.run();

    // The documents returned by store() belong to the caller, hence the smart pointers here and
    // below.
    const std::unique_ptr<QDomDocument> stored(pass.graph.store(false));
    ZEFNodeGraph copy(nullptr);
    ASSERT_EQ(
        copy.load(stored->documentElement(), true, LTNodes::LoadAllConnections, nullptr, nullptr),
        0);
    const std::unique_ptr<QDomDocument> again(copy.store(false));
    // The same elements and links (the loader may put the end nodes elsewhere in the list).
    const auto lines = [](const QDomDocument &document) {
        // Splits the text into lines and sorts them, so that two documents with the same elements
        // in another order compare equal. Each line still has to match as a whole, including uids,
        // names and values.
        QStringList list = document.toString().split(QLatin1Char('\n'));
        list.sort();
        return list.join(QLatin1Char('\n')).toStdString();
    };
    EXPECT_EQ(lines(*again), lines(*stored));

    // The graph holds one node of each of these types, so the first one found by uuid is the one
    // meant.
    LTNodes::Node *levelsAgain = copy.findFirstNode(NodeLevels::m_descriptor.uuid, false);
    ASSERT_NE(levelsAgain, nullptr);
    EXPECT_EQ(levelsAgain->paramContainer()->getIntParam(QStringLiteral("Black point")), 30);
    EXPECT_EQ(levelsAgain->paramContainer()->getIntParam(QStringLiteral("White point")), 220);
    // The gamma input is linked: its parameter is inactive again.
    EXPECT_EQ(
        levelsAgain->paramContainer()->getParamByName(QStringLiteral("Gamma"))->displayFlags() & 1,
        0);
    LTNodes::Node *hsyAgain = copy.findFirstNode(NodeHSY::m_descriptor.uuid, false);
    ASSERT_NE(hsyAgain, nullptr);
    EXPECT_FLOAT_EQ(hsyAgain->paramContainer()->getFloatParam(QStringLiteral("Saturation")), 0.25f);
    // HSY's alpha was linked to HSV although RGBA has an output of the same name. Testing the
    // host's type catches a link that was attached to the wrong node by its terminal name.
    EXPECT_EQ(term(hsyAgain, "alpha")->connectedToHost(0)->descriptor(), &NodeHSV::m_descriptor);
    LTNodes::Node *joinCmykAgain = copy.findFirstNode(NodeJoinCMYKtoRGB::m_descriptor.uuid, false);
    ASSERT_NE(joinCmykAgain, nullptr);
    for (const char *channel : {"c", "m", "y", "k"}) {
        // Each input has to hang on the output of its own name. All four channels are grey links,
        // so swapped ones would pass the link rule and be noticed only here or in the picture.
        EXPECT_EQ(term(joinCmykAgain, channel)->connectedTo(0)->name(), QLatin1String(channel));
    }

    // The order is fixed: setUp() hands over the picture, filter() computes, and filteredImage()
    // can be read after that. The same picture as in the first pass is used, otherwise the
    // comparison would mean nothing.
    ASSERT_EQ(copy.setUp(&pass.picture(), nullptr, nullptr, false), 0);
    ASSERT_EQ(copy.filter(nullptr, 4), 0);
    EXPECT_EQ(*copy.filteredImage(), before);
    // Covers the whole test, so neither linking, storing, loading nor either of the two passes may
    // have warned.
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join(QLatin1Char('\n')).toStdString();
}

// Inversion → HSV → back to Inversion would pull in a circle until the filter thread's stack
// ends: the closing link is refused, made by hand or found in a stored graph.
TEST_F(ColourNodes, ALinkClosingACycleIsRefusedAndDroppedOnLoading)
{
    ZEFNodeGraph graph(nullptr);
    ZEFNode *inversion = graph.addNode(new NodeInversion(-1), -1);
    ZEFNode *hsv = graph.addNode(new NodeHSV(-1), -1);
    ASSERT_EQ(term(inversion, "outRgb")->connect(term(hsv, "rgb")), 0);
    // The signals would fit, as output mask 5 and input mask 4 share the colour bit. The cycle is
    // thus the reason for the refusal. The next line tries the same link from the input's side,
    // since connect() can be called on either end.
    EXPECT_EQ(term(hsv, "out rgb")->connect(term(inversion, "inRgb")), -1);
    EXPECT_EQ(term(inversion, "inRgb")->connect(term(hsv, "out rgb")), -1);
    EXPECT_EQ(term(inversion, "inRgb")->numConnections(), 0);
    // Through a split and a join as well.
    ZEFNode *split = graph.addNode(new NodeSplitRGBtoHSV(-1), -1);
    // Makes the loop longer: inversion, HSV, split, join and back to the inversion. The search for
    // a cycle has to follow links over several nodes and not just look at the direct neighbour.
    ZEFNode *join = graph.addNode(new NodeJoinHSVtoRGB(-1), -1);
    ASSERT_EQ(term(hsv, "out rgb")->connect(term(split, "rgb")), 0);
    ASSERT_EQ(term(split, "v")->connect(term(join, "v")), 0);
    EXPECT_EQ(term(join, "rgb")->connect(term(inversion, "inRgb")), -1);
    // Closes the loop at another input than the one tried before. The grey and colour inputs of a
    // node belong to the same node, so reaching either of them from its own output counts as a
    // cycle, even though "in" has nothing to do with "outRgb" being linked.
    EXPECT_EQ(term(split, "h")->connect(term(inversion, "in")), -1);
    // Sampling has to come to an end and gives the neutral grey, which shows that none of the
    // refused links was left in place.
    EXPECT_EQ(inversion->toBase3DGenerator()->getSample3(QPoint(0, 0)), qRgba(128, 128, 128, 0));
    EXPECT_FALSE(warnings().isEmpty());

    // The third connection leads from HSV back to the inversion that feeds it. Its place matters:
    // it follows the link from the source to the same input and the link from inversion to HSV, so
    // the cycle exists only once it is added.
    const char *const document = R"(<!DOCTYPE LathmereGraphNode>
<graph uid="0" num_nodes="4">
 <nodes>
  <orgimage uid="1" uuid="{015c44e2-0c3a-46fa-9e92-c472d43bc65b}" name=""/>
  <filtimage uid="2" uuid="{01be3c9a-497b-4146-9198-810f0e4e0d0e}" name=""/>
  <operator.inversion uid="3" uuid="{21051af5-3c09-487b-ab7b-e4a35fdff084}" name=""/>
  <operator.hsv uid="4" uuid="{0439d18f-779c-4657-9434-6fc51db08b8d}" name=""/>
 </nodes>
 <connections>
  <connection node_uid1="1" terminal1="rgb" node_uid2="3" terminal2="inRgb"/>
  <connection node_uid1="3" terminal1="outRgb" node_uid2="4" terminal2="rgb"/>
  <connection node_uid1="4" terminal1="out rgb" node_uid2="3" terminal2="inRgb"/>
  <connection node_uid1="4" terminal1="out rgb" node_uid2="2" terminal2="rgb"/>
 </connections>
</graph>
)";
    QDomDocument xml;
    ASSERT_TRUE(xml.setContent(QByteArray(document)));
    ZEFNodeGraph loaded(nullptr);
    loaded.load(xml.documentElement(), true, LTNodes::LoadAllConnections, nullptr, nullptr);
    LTNodes::Node *inv = loaded.findFirstNode(NodeInversion::m_descriptor.uuid, false);
    ASSERT_NE(inv, nullptr);
    // The source link came first and stays; the closing one is not there.
    ASSERT_EQ(term(inv, "inRgb")->numConnections(), 1);
    EXPECT_EQ(term(inv, "inRgb")->connectedToHost(0)->descriptor()->uuid,
        LTZEFNodes::originalImageUuid());
    // The pass ends: inverted, then through QColor's HSV without shifts (a grey's hue −1 read
    // as 0).
    const QImage picture = ZefTest::seededPicture(6, 5, 3);
    // Without the closing link the remaining chain runs from the source through inversion and HSV
    // to the result, so the filter can finish.
    ASSERT_EQ(loaded.setUp(&picture, nullptr, nullptr, false), 0);
    ASSERT_EQ(loaded.filter(nullptr, 4), 0);
    // The function computes the expected colour of each pixel, and no pixel may differ. A source
    // pixel (100, 150, 200) is inverted to (155, 105, 55), which has hue 30 and value 155, and is
    // then built again from its HSV numbers.
    EXPECT_EQ(ZefTest::countMismatches(*loaded.filteredImage(),
                  [&](int x, int y) {
                      const QRgb in = picture.pixel(x, y);
                      const QColor inverted(255 - qRed(in), 255 - qGreen(in), 255 - qBlue(in));
                      // The way through whole HSV numbers is repeated here because it rounds: the
                      // inverted colour itself could differ slightly from what the node gives.
                      // rgb() returns an opaque colour, which fits a result without an alpha link.
                      return QColor::fromHsv(
                          qMax(0, inverted.hue()), inverted.saturation(), inverted.value())
                          .rgb();
                  }),
        0);
}

// Stored values are not range-tested when a graph is loaded: one outside its range counts as its
// nearest bound, and no sum overflows.
TEST_F(ColourNodes, StoredValuesOutsideTheirRangesCountAsTheirNearestBounds)
{
    // The values are mostly the ends of the int range, because adding a channel to them unclamped
    // would overflow: 200 + 2147483647 does not fit an int. Parameters left out, such as Green,
    // keep their defaults, so RGBA's green stays at 150. There are no connections, as the test
    // links its own sources later.
    const char *const document = R"(<!DOCTYPE LathmereGraphNode>
<graph uid="0" num_nodes="4">
 <nodes>
  <operator.rgba uid="3" uuid="{054b2fdc-02c0-42ed-abf7-9a782d18dfd7}" name="">
   <paramset active="1" name="basic">
    <param name="Red" flags="5" value="2147483647"/>
    <param name="Blue" flags="5" value="-2147483648"/>
    <param name="Alpha" flags="5" value="-2147483648"/>
   </paramset>
  </operator.rgba>
  <operator.hsv uid="4" uuid="{0439d18f-779c-4657-9434-6fc51db08b8d}" name="">
   <paramset active="1" name="basic">
    <param name="Hue" flags="5" value="2147483647"/>
    <param name="Value" flags="5" value="-2147483648"/>
    <param name="Alpha" flags="5" value="2147483647"/>
   </paramset>
  </operator.hsv>
  <operator.levels uid="5" uuid="{262aed10-f3a4-4e4a-b535-de2ed9d10c3d}" name="">
   <paramset active="1" name="basic">
    <param name="Black point" flags="5" value="1000"/>
    <param name="White point" flags="5" value="-5"/>
   </paramset>
  </operator.levels>
  <operator.hsy uid="6" uuid="{4fec0da3-06f4-428f-96ca-60c0dc9620eb}" name="">
   <paramset active="1" name="basic">
    <param name="Hue" flags="5" value="-2147483648"/>
    <param name="Alpha" flags="5" value="2147483647"/>
   </paramset>
  </operator.hsy>
 </nodes>
</graph>
)";
    QDomDocument xml;
    ASSERT_TRUE(xml.setContent(QByteArray(document)));
    ZEFNodeGraph graph(nullptr);
    graph.load(xml.documentElement(), true, LTNodes::LoadAllConnections, nullptr, nullptr);
    ColourNode colour(QStringLiteral("c"), qRgba(100, 150, 200, 0));
    GreyNode alpha(QStringLiteral("a"), 100);
    // The expected answers for the colour (100, 150, 200) and the grey 100. Red gives 100 + 255 =
    // 355 and is clamped to 255, blue gives 200 − 255 = −55 and is clamped to 0. The alpha of HSV
    // and HSY is 100 + 255, clamped to 255.
    const struct
    {
        const LTNodes::NodeDescriptor *type;
        const char *colourInput;
        // Null for Levels, which has no alpha input. Its alpha of -1 then also skips the grey
        // sample, for which it has no interface.
        const char *alphaInput;
        // Not compared for HSY. That row holds a 0 to fill the field, and the sample is judged by
        // the order of its channels instead.
        QRgb colour;
        int alpha;
    } cases[] = {
        // Red + 255, blue − 255; alpha 100 − 255.
        {&NodeRGBA::m_descriptor, "rgb", "alpha", qRgba(255, 150, 0, 0), 0},
        // Hue 210 + 359 clamped to 359, value 200 − 255 clamped to 0: black.
        {&NodeHSV::m_descriptor, "rgb", "alpha", qRgba(0, 0, 0, 0), 255},
        // Levels 255 and 0: the identity.
        {&NodeLevels::m_descriptor, "source", nullptr, qRgba(100, 150, 200, 0), -1},
        {&NodeHSY::m_descriptor, "rgb", "alpha", 0, 255},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type->path.toStdString());
        LTNodes::Node *node = graph.findFirstNode(c.type->uuid, false);
        ASSERT_NE(node, nullptr);
        auto *zef = dynamic_cast<ZEFNode *>(node);
        ASSERT_EQ(term(&colour, "out")->connect(term(node, c.colourInput)), 0);
        if (c.alphaInput)
            ASSERT_EQ(term(&alpha, "out")->connect(term(node, c.alphaInput)), 0);
        // No pass runs in this test, so the start call that comes before sampling is made by hand.
        // It follows the linking, so that the node starts with its sources in place.
        ASSERT_EQ(zef->onFilterStart(nullptr), 0);
        const QRgb sample = zef->toBase3DGenerator()->getSample3(QPoint(0, 0));
        if (c.type == &NodeHSY::m_descriptor) {
            // A shift of −360 takes every colour to hue 0: red only.
            EXPECT_GT(qRed(sample), 0);
            // Equal green and blue below red is what hue 0 means. The exact levels depend on the
            // conversion from HSY and are left open here.
            EXPECT_EQ(qGreen(sample), qBlue(sample));
            EXPECT_LT(qGreen(sample), qRed(sample));
            EXPECT_EQ(qAlpha(sample), 0);
        } else {
            EXPECT_EQ(sample, c.colour);
        }
        if (c.alpha >= 0)
            EXPECT_EQ(zef->toBase1DGenerator()->getSample(QPoint(0, 0)), c.alpha);
    }
}
