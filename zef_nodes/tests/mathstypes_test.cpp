// What the conversion, threshold, gamma curve and maths nodes share: their types as graphs list
// and store them, parameters with texts, ranges, defaults and list items, terminals, help bodies
// and links; the neutral answers of new nodes, the alpha byte of their colour samples, the
// narrowing of the trigonometric node's terminals and its stored "termflags".

#include "colourpass.h"

#include "ltzn_channelnodes.h"
#include "ltzn_conversion.h"
#include "ltzn_gammacurve.h"
#include "ltzn_mathsnodes.h"
#include "ltzn_nodetypes.h"
#include "ltzn_powernodes.h"

#include "warningcollectingtest.h"

#include <gtest/gtest.h>

#include <QDomDocument>

#include <memory>
#include <vector>

using namespace LTZEFNodes;
using ZefTest::ColourNode;
using ZefTest::ColourPass;
using ZefTest::GreyNode;
using ZefTest::term;

namespace {

// Holds fourteen node types to a table of expected values, then asks live nodes for samples and
// links them. typeRows() builds the table once from small row helpers; the first test walks it,
// creates a node per row and hands the parameters to checkParameter(). The later tests carry their
// own case lists and drive nodes either alone, in a ColourPass or in a ZEFNodeGraph. Connect flags
// run through the whole file: 2 marks a grey signal, 4 a colour signal, 1 an output that keeps
// several links.
class MathsTypes : public WarningCollectingTest
{ };

// Picks the branch of checkParameter() and with it the fields of a ParameterRow that are read.
enum class Kind { Int, Float, Colour, List };

// One expected parameter. The numbers are kept as doubles so that one row type serves int and
// float parameters, and the member defaults let the row helpers leave off what a kind does not
// use.
struct ParameterRow
{
    const char *name;
    const char *text;
    Kind kind;
    double min = 0;
    double max = 0;
    double def = 0; // the default, or the default list id
    // Compared for Int and Float rows; colour and list rows carry false without it being read.
    bool slider = true;
    QRgb colour = 0; // the default colour in 8 bits (opaque)
    // Expected list items in order. The index is also the expected id, so moving an entry changes
    // the id demanded of it.
    std::vector<const char *> items = {};
};

// Row for an integer parameter with one value. The node must start at def as well as report it as
// its default.
ParameterRow intRow(const char *name, const char *text, int min, int max, int def, bool slider)
{
    // The double() calls are needed: braces refuse an implicit conversion from an int variable to
    // double as narrowing.
    return {name, text, Kind::Int, double(min), double(max), double(def), slider};
}

// Row for a colour parameter. qRgb() sets the alpha byte to 255, so 128, 128, 128 is expected as
// 0xff808080, matching a default whose alpha is 1.
ParameterRow colourRow(const char *name, const char *text, int r, int g, int b)
{
    return {name, text, Kind::Colour, 0, 0, 0, false, qRgb(r, g, b)};
}

// Row for a list parameter. The default id stays 0, so a new node is expected to stand on the
// first item, such as "Red" or "Sine".
ParameterRow listRow(const char *name, const char *text, std::vector<const char *> items)
{
    return {name, text, Kind::List, 0, 0, 0, false, 0, items};
}

// One expected terminal. An input has its bits in the first number and 0 in the second, an output
// the other way round: {"in", 6, 0} takes grey or colour (2 + 4), {"rgb", 0, 5} gives colour to
// several links (4 + 1).
struct TerminalRow
{
    const char *name;
    unsigned in;
    unsigned out;
};

// Everything expected of one node type. The strings are plain pointers that the row does not own,
// so what they point to has to outlive the table.
struct TypeRow
{
    const LTNodes::NodeDescriptor *descriptor;
    LTNodes::NodeDescriptor::CreateFunction create;
    // A type inserted earlier in the built-in list shifts this number for the rows behind it.
    int position; // zero-based place in the list of built-in types
    const char *id;
    const char *uuid;
    const char *caption;
    // Compared character for character, markup included. Points either to a literal or into one of
    // the static strings in typeRows().
    const char *help;
    std::vector<const char *> links;
    std::vector<ParameterRow> parameters;
    // In the order of the node's terminal indices; the test compares by index, not by name.
    std::vector<TerminalRow> terminals;
    // Whether a new, unlinked node offers the grey interface. This is separate from the terminal
    // flags: Threshold's "out" has the grey bit (7 = 4 + 2 + 1), yet this is false for it.
    bool grey;
    bool colour;
};

// Channel names shared by both conversion nodes, so that their lists cannot drift apart here.
// Position is id: "Hue" is 3, "Black" is 9.
const std::vector<const char *> &channelItems()
{
    static const std::vector<const char *> items = {
        "Red", "Green", "Blue", "Hue", "Saturation", "Value", "Cyan", "Magenta", "Yellow", "Black"};
    return items;
}

// Begins with a space because it is appended to a finished sentence.
const char *const RoundingTail = " <b>Granularity</b> defines the tone step - the brighter color "
                                 "you specify, the coarser posterization will be.";

// Returns a new string, so a caller that wants a lasting pointer to the text must keep the result.
std::string rounding(const char *head)
{
    return std::string(head) + RoundingTail;
}

// Builds the table at the first call and returns the same one afterwards, so references to its
// rows stay good for the whole run.
const std::vector<TypeRow> &typeRows()
{
    // Static because the rows store c_str() of this string and outlive the call; a plain local
    // would leave them pointing at freed memory. The same goes for the next two texts.
    static const std::string ceilHelp
        = rounding("The node performs image posterization using up-rounding.");
    static const std::string floorHelp
        = rounding("The node performs image posterization using down-rounding.");
    static const std::string roundHelp
        = rounding("The node performs image posterization using rounding to the nearest tone.");
    // Plain locals are enough for these vectors, since the rows copy them. The texts inside are
    // literals, which live as long as the program.
    const std::vector<ParameterRow> roundingParameters
        = {colourRow("Source", "Source:", 128, 128, 128),
            colourRow("Granularity", "Granularity:", 64, 64, 64)};
    // The terminal is "granularity" while the parameter is "Granularity". Names are compared with
    // case, so the two spellings must stay apart.
    const std::vector<TerminalRow> roundingTerminals
        = {{"source", 4, 0}, {"granularity", 4, 0}, {"rgb", 0, 5}};
    const std::vector<const char *> roundingLinks = {"Posterization", "Rounding"};
    // Shared by Max and Min, which differ in id, uuid, caption, help and position but not in
    // parameters or terminals.
    const std::vector<ParameterRow> pairParameters
        = {colourRow("color1", "Color 1:", 128, 128, 128),
            colourRow("color2", "Color 2:", 128, 128, 128)};
    const std::vector<TerminalRow> pairTerminals
        = {{"rgbIn1", 4, 0}, {"rgbIn2", 4, 0}, {"rgbOut", 0, 5}};
    // The values follow the member order of TypeRow, so a member added in its middle shifts the
    // meaning of what comes after it in these rows.
    static const std::vector<TypeRow> rows = {
        {&NodeConvert1Dto3D::m_descriptor, NodeConvert1Dto3D::create, 25, "operator.convert1dto3d",
            "0ff6a076-ea8e-4c74-a51c-2e3a5ec43f8b", "Convert 1D to 3D",
            "The node converts 1D input, which is interpreted as one channel of RGB, HSV or CMYK "
            "color model, to 3D output (RGB color).",
            {}, {listRow("input", "Input value:", channelItems())}, {{"in", 2, 0}, {"rgb", 0, 5}},
            false, true},
        {&NodeConvert3Dto1D::m_descriptor, NodeConvert3Dto1D::create, 26, "operator.convert3dto1d",
            "8f73ad54-adad-4d8d-bd5c-50e381f05796", "Convert 3D to 1D",
            "The node converts 3D input to 1D output by means of extracting of the color channel "
            "specified.",
            {}, {listRow("output", "Output value:", channelItems())},
            {{"rgb", 4, 0}, {"out", 0, 3}}, true, true},
        {&NodeThreshold::m_descriptor, NodeThreshold::create, 27, "operator.threshold",
            "5b766fd3-d3e0-4fa2-87f9-5a07989c1756", "Threshold",
            "The node generates a two-color posterized image based on brightness of pixels of the "
            "original image. Pixels with brightness below <b>Threshold</b> yield <b>Low "
            "Color</b>, and others yield <b>High Color</b>. Borders between those two can be "
            "softened with <b>Smooth</b>.",
            {},
            {intRow("Threshold", "Threshold:", 0, 100, 50, true),
                intRow("Smooth", "Smooth:", 0, 100, 0, true),
                colourRow("Low", "Low Color:", 0, 0, 0),
                colourRow("High", "High Color:", 255, 255, 255)},
            {{"source", 4, 0}, {"threshold", 2, 0}, {"smooth", 2, 0}, {"low", 4, 0}, {"high", 4, 0},
                {"out", 0, 7}},
            false, true},
        {&NodeGammaCurve::m_descriptor, NodeGammaCurve::create, 37, "operator.gammacurve",
            "e8cd6000-5ae1-4588-bef5-b5be009a6db8", "GammaCurve",
            "The node generates a curve for gamma correction.", {"Gamma Correction"},
            {intRow("Gamma", "Gamma:", -100, 100, 0, true),
                intRow("Start", "Start:", 0, 100, 0, true),
                intRow("End", "End:", 0, 100, 100, true),
                intRow("Minimum", "Minimum:", 0, 100, 0, true),
                intRow("Maximum", "Maximum:", 0, 100, 100, true)},
            {{"Gamma", 2, 0}, {"Start", 2, 0}, {"End", 2, 0}, {"Minimum", 2, 0}, {"Maximum", 2, 0},
                {"rgb", 0, 9}},
            false, false},
        {&NodeTrigonometric::m_descriptor, NodeTrigonometric::create, 38,
            "operator.Maths.trigonometric", "3ac3bfe4-4102-460e-842d-cd0de4ae1a66",
            "Trigonometric Curve",
            "The node transforms input colors with trigonometric functions like "
            "<b>RGB<sub>out</sub></b> = { <b>sin(freq * R<sub>in</sub>)</b>, <b>sin(freq * "
            "G<sub>in</sub>)</b>, <b>sin(freq * B<sub>in</sub>)</b> }. The result image usually "
            "looks utterly psychedelic, especiallywhen <b>Frequency</b> is set to higher values.",
            {"Trigonometric functions"},
            {listRow("function", "Curve Function:",
                 {"Sine", "Cosine", "Tangent", "Cotangent", "Secant", "Cosecant"}),
                {"frequency", "Frequency:", Kind::Float, 0.01, 10, 1, true},
                intRow("applyRed", "Red Channel:", 0, 1, 1, false),
                intRow("applyGreen", "Green Channel:", 0, 1, 1, false),
                intRow("applyBlue", "Blue Channel:", 0, 1, 1, false)},
            {{"in", 6, 0}, {"out", 0, 7}}, true, true},
        {&NodeMax::m_descriptor, NodeMax::create, 39, "operator.Maths.max",
            "0c2fd228-501e-4ac1-bf73-8c65efa7e3bc", "Max",
            "The node outputs maximum value of R,G,B channels from <b>rgbIn1</b> and "
            "<b>rgbIn2</b> inputs.",
            {}, pairParameters, pairTerminals, false, true},
        {&NodeMin::m_descriptor, NodeMin::create, 40, "operator.Maths.min",
            "ffee4e43-3908-4312-8820-bdec1513b14a", "Min",
            "The node outputs minimum value of R,G,B channels from <b>rgbIn1</b> and "
            "<b>rgbIn2</b> inputs.",
            {}, pairParameters, pairTerminals, false, true},
        {&NodeCeil::m_descriptor, NodeCeil::create, 41, "operator.Maths.ceil",
            "938d038c-a0d1-45d4-8871-8cdb9380a530", "Ceil", ceilHelp.c_str(), roundingLinks,
            roundingParameters, roundingTerminals, false, true},
        {&NodeFloor::m_descriptor, NodeFloor::create, 42, "operator.Maths.floor",
            "c335508b-6f5b-43dd-ae03-dd0e37017e0a", "Floor", floorHelp.c_str(), roundingLinks,
            roundingParameters, roundingTerminals, false, true},
        {&NodeRound::m_descriptor, NodeRound::create, 43, "operator.Maths.round",
            "46ca812e-8fe7-422c-a6a0-81a00d24749c", "Round", roundHelp.c_str(), roundingLinks,
            roundingParameters, roundingTerminals, false, true},
        {&NodeLogarithm::m_descriptor, NodeLogarithm::create, 44, "operator.Maths.logarithm",
            "14903361-8a1a-4f73-9840-725916cc81ff", "Logarithm",
            "The node transforms input colors with logarithm function.", {"Logarithm"},
            {colourRow("Source", "Source:", 128, 128, 128), colourRow("Base", "Base:", 64, 64, 64),
                colourRow("Error", "Error:", 255, 0, 255)},
            {{"source", 4, 0}, {"base", 4, 0}, {"error", 4, 0}, {"rgb", 0, 5}}, false, true},
        {&NodeIf::m_descriptor, NodeIf::create, 45, "operator.Maths.if",
            "8648fa19-68af-4fc3-a679-547907cfce52", "If",
            "The node compares <b>rgbIn1</b> and <b>rgbIn2</b>, and delivers either "
            "<b>rgbInThen</b> or <b>rgbInElse</b> depending on the result of comparison.",
            {},
            {listRow("operation", "Operation:",
                 {"rgbIn1 < rgbIn2", "rgbIn1 > rgbIn2", "rgbIn1 <= rgbIn2", "rgbIn1 >= rgbIn2",
                     "rgbIn1 = rgbIn2", "rgbIn1 != rgbIn2"}),
                colourRow("color1", "Color 1:", 0, 0, 255),
                colourRow("color2", "Color 2:", 255, 0, 0),
                colourRow("then", "Then:", 255, 255, 255), colourRow("else", "Else:", 0, 0, 0)},
            {{"rgbIn1", 4, 0}, {"rgbIn2", 4, 0}, {"rgbInThen", 4, 0}, {"rgbInElse", 4, 0},
                {"rgbOut", 0, 5}},
            false, true},
        {&NodePower::m_descriptor, NodePower::create, 46, "operator.Maths.power",
            "8916f89d-d81a-4091-9eaf-de13323e5e25", "Power",
            "The node raises the color from <b>rgbInBase</b> input to the power from "
            "<b>rgbInExponent</b> input.",
            {},
            {colourRow("base", "Base:", 0, 0, 255), colourRow("exponent", "Exponent:", 0, 255, 0)},
            {{"rgbInBase", 4, 0}, {"rgbInExponent", 4, 0}, {"rgbOut", 0, 5}}, false, true},
        {&NodeRoot::m_descriptor, NodeRoot::create, 47, "operator.Maths.root",
            "55777c31-5595-4cc4-8dd9-eea5566293b5", "Root",
            "The node raises the color from <b>source</b> input to 1 / <b>degree</b> power.", {},
            {colourRow("Source", "Source:", 128, 128, 128),
                colourRow("Degree", "Degree:", 255, 255, 255),
                colourRow("Error", "Error:", 255, 0, 255)},
            {{"source", 4, 0}, {"degree", 4, 0}, {"error", 4, 0}, {"rgb", 0, 5}}, false, true},
    };
    return rows;
}

// Compares one parameter of a node with its row, first what the kinds share, then the part that
// belongs to the kind. A failed ASSERT leaves just this function, so the caller goes on with the
// next parameter; gtest allows that only because it returns void.
void checkParameter(VAZevir::Parameter *p, const ParameterRow &row)
{
    SCOPED_TRACE(row.name);
    // Fatal, because the lines below dereference p.
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->name(), QLatin1String(row.name));
    EXPECT_EQ(p->text(), QLatin1String(row.text));
    EXPECT_EQ(p->displayFlags(), 5);
    switch (row.kind) {
    case Kind::Int: {
        // The cast is applied to the object, not to the pointer, so it runs a conversion that
        // Parameter itself provides. The null check after it is what fails when the parameter is
        // of another kind.
        auto *numbers = static_cast<VAZevir::NumGroupParameter<int> *>(*p);
        ASSERT_NE(numbers, nullptr);
        int min = 0, max = 0, def = 0;
        numbers->getRange(&min, &max, &def);
        EXPECT_EQ(numbers->numValues(), 1);
        EXPECT_EQ(min, int(row.min));
        EXPECT_EQ(max, int(row.max));
        EXPECT_EQ(def, int(row.def));
        // The current value is checked besides the default: a node could report the right default
        // and still start on another value.
        EXPECT_EQ(numbers->value(0), int(row.def));
        EXPECT_EQ(numbers->showAsSlider(), row.slider);
        break;
    }
    case Kind::Float: {
        auto *numbers = static_cast<VAZevir::NumGroupParameter<float> *>(*p);
        ASSERT_NE(numbers, nullptr);
        float min = 0, max = 0, def = 0;
        numbers->getRange(&min, &max, &def);
        EXPECT_EQ(numbers->numValues(), 1);
        // Compared with a tolerance of a few units in the last place. The row holds doubles, and a
        // bound such as 0.01 has no exact float.
        EXPECT_FLOAT_EQ(min, float(row.min));
        EXPECT_FLOAT_EQ(max, float(row.max));
        EXPECT_FLOAT_EQ(def, float(row.def));
        EXPECT_EQ(numbers->showAsSlider(), row.slider);
        break;
    }
    case Kind::Colour: {
        auto *colour = static_cast<VAZevir::ColorParameter *>(*p);
        ASSERT_NE(colour, nullptr);
        // Every 8-bit default comes back exactly, and resetting restores it.
        EXPECT_EQ(colour->value().toQRgb(1.0f / 2.2f), row.colour);
        EXPECT_EQ(colour->value().a, 1.0f);
        // A colour that is none of the defaults in the table. Without really moving away first,
        // the reset below would pass even if it did nothing.
        ASSERT_EQ(colour->setValue(VAZevir::Color(0.25f, 0.5f, 0.75f, 1.0f)), 0);
        EXPECT_NE(colour->value().toQRgb(1.0f / 2.2f), row.colour);
        colour->resetToDefaults(true);
        EXPECT_EQ(colour->value().toQRgb(1.0f / 2.2f), row.colour);
        break;
    }
    case Kind::List: {
        auto *list = static_cast<VAZevir::ListParameter *>(*p);
        ASSERT_NE(list, nullptr);
        // Fatal, since the loop indexes the node's list by the row's count and would run past a
        // shorter one.
        ASSERT_EQ(list->items().size(), int(row.items.size()));
        for (size_t i = 0; i < row.items.size(); ++i) {
            EXPECT_EQ(list->items().at(int(i))->id, int(i));
            EXPECT_EQ(list->items().at(int(i))->name, QLatin1String(row.items[i]));
        }
        ASSERT_NE(list->value(), nullptr);
        // Row default 0 means the first item.
        EXPECT_EQ(list->value()->id, int(row.def));
        break;
    }
    }
}

} // namespace

// Checks the registered descriptor of each row first, then a node created from it: identity, help,
// the parameter list, the terminals and the interfaces it offers while nothing is linked.
TEST_F(MathsTypes, TypesParametersTerminalsAndHelpAsGraphsStoreThem)
{
    const QList<const LTNodes::NodeDescriptor *> &types = BuiltinZefNodeTypes::list();
    // Guards the table itself: a row lost in editing would otherwise just mean fewer checks.
    ASSERT_EQ(typeRows().size(), 14u);
    for (const TypeRow &row : typeRows()) {
        SCOPED_TRACE(row.id);
        const LTNodes::NodeDescriptor *type = row.descriptor;
        // Compares addresses: the built-in list must hold this very descriptor at this place, not
        // an equal copy.
        EXPECT_EQ(types.at(row.position), type);
        EXPECT_EQ(type->path, QLatin1String(row.id));
        EXPECT_EQ(type->uuid, QUuid(QLatin1String(row.uuid)));
        EXPECT_EQ(type->caption, QLatin1String(row.caption));
        EXPECT_TRUE(type->info.isEmpty());
        EXPECT_EQ(type->create, row.create);

        // The 7 has no meaning beyond coming back from graphUid(). The node joins no graph, so the
        // unique_ptr deletes it.
        const std::unique_ptr<LTNodes::Node> node(type->create(7));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->graphUid(), 7);
        EXPECT_EQ(node->descriptor(), type);
        // dynamic_cast to void pointer gives the start of the complete object. With several base
        // classes the Node part may lie at another address, so comparing with node.get() directly
        // could fail.
        EXPECT_EQ(node->objectPtr(), dynamic_cast<void *>(node.get()));
        VAZevir::IParameterContainer *container = node->paramContainer();
        EXPECT_EQ(container->name(), QLatin1String(row.id));
        EXPECT_EQ(container->helpItem().title(), QLatin1String(row.caption));
        EXPECT_EQ(container->helpItem().body(), QString::fromStdString(row.help));
        const QList<VAZevir::HelpLink> &links = container->helpItem().links();
        ASSERT_EQ(links.size(), int(row.links.size()));
        for (size_t i = 0; i < row.links.size(); ++i) {
            EXPECT_EQ(links.at(int(i)).name(), QLatin1String(row.links[i]));
            // The table lists link names but no targets; of a target just its validity and scheme
            // are checked.
            EXPECT_TRUE(links.at(int(i)).url().isValid());
            EXPECT_EQ(links.at(int(i)).url().scheme(), QStringLiteral("https"));
        }

        const QList<VAZevir::ParameterList> &lists = container->paramLists();
        ASSERT_EQ(lists.size(), 1);
        EXPECT_EQ(lists.at(0).name, QStringLiteral("basic"));
        EXPECT_TRUE(lists.at(0).active);
        const QList<VAZevir::Parameter *> &parameters = lists.at(0).parameters;
        // One more than the row lists, because the group box comes first. Threshold has four rows
        // and so five parameters, its row 0 being parameter 1.
        ASSERT_EQ(parameters.size(), int(row.parameters.size()) + 1);
        const VAZevir::Parameter *box = parameters.at(0);
        EXPECT_NE(static_cast<const VAZevir::GroupBoxParameter *>(*box), nullptr);
        EXPECT_EQ(box->name(), QStringLiteral("basicsBox"));
        EXPECT_EQ(box->text(), QStringLiteral("Basics"));
        EXPECT_EQ(box->displayFlags(), 1);
        for (size_t i = 0; i < row.parameters.size(); ++i)
            checkParameter(parameters.at(int(i) + 1), row.parameters[i]);

        // Fatal, so that terminal(i) below is not asked for an index the node lacks.
        ASSERT_EQ(node->numTerminals(), int(row.terminals.size()));
        for (size_t i = 0; i < row.terminals.size(); ++i) {
            const LTNodes::Terminal *t = node->terminal(int(i));
            SCOPED_TRACE(row.terminals[i].name);
            EXPECT_EQ(t->name(), QLatin1String(row.terminals[i].name));
            EXPECT_EQ(t->inConnectFlags(), row.terminals[i].in);
            EXPECT_EQ(t->outConnectFlags(), row.terminals[i].out);
            EXPECT_TRUE(t->helpItem().title().isEmpty());
            EXPECT_TRUE(t->helpItem().body().isEmpty());
        }
        const auto *zef = dynamic_cast<const ZEFNode *>(node.get());
        ASSERT_NE(zef, nullptr);
        // Null or not is the whole answer here. GammaCurve offers neither interface, which fits
        // its output flags 9: neither the grey bit nor the colour bit is set.
        EXPECT_EQ(zef->toBase1DGenerator() != nullptr, row.grey);
        EXPECT_EQ(zef->toBase3DGenerator() != nullptr, row.colour);
    }
}

// New nodes with nothing linked, asked anywhere; every colour sample has alpha 0.
TEST_F(MathsTypes, NewNodesGiveTheirStartingAnswers)
{
    // Samples are compared as whole QRgb values, so the 0 in the alpha byte is part of what is
    // tested.
    const QRgb midGrey = qRgba(128, 128, 128, 0);
    // Thirteen cases for fourteen types: NodeGammaCurve is left out because it has no colour
    // interface, which the loop demands of each case.
    const struct
    {
        LTNodes::NodeDescriptor::CreateFunction create;
        int grey; // -1: no grey interface
        // Channels are worked out separately. If compares blue (0, 0, 255) < red (255, 0, 0): red
        // 0 < 255 takes "then" 255, green 0 < 0 and blue 255 < 0 take "else" 0, giving (255, 0,
        // 0). Power raises blue to green: 0^0 = 1, 0^1 = 0, 1^0 = 1, giving (255, 0, 255). The
        // logarithm is ln(128/255) / ln(64/255), about 0.4986, or 127 of 255.
        QRgb colour;
    } cases[] = {
        {NodeConvert1Dto3D::create, -1, 0},
        {NodeConvert3Dto1D::create, 0, 0},
        {NodeThreshold::create, -1, midGrey},
        {NodeTrigonometric::create, 128, midGrey},
        {NodeMax::create, -1, midGrey},
        {NodeMin::create, -1, midGrey},
        // Source 128 by the step 64.
        {NodeCeil::create, -1, midGrey},
        {NodeFloor::create, -1, midGrey},
        {NodeRound::create, -1, midGrey},
        // 128 to the base 64: a defined logarithm, not the error colour.
        {NodeLogarithm::create, -1, qRgba(127, 127, 127, 0)},
        {NodeIf::create, -1, qRgba(255, 0, 0, 0)},
        {NodePower::create, -1, qRgba(255, 0, 255, 0)},
        // Degree 1 is the identity.
        {NodeRoot::create, -1, midGrey},
    };
    for (const auto &c : cases) {
        const std::unique_ptr<LTNodes::Node> node(c.create(1));
        SCOPED_TRACE(node->descriptor()->path.toStdString());
        const auto *zef = dynamic_cast<const ZEFNode *>(node.get());
        // No picture has been set up, so negative and far positions must give the same answer as
        // the origin.
        for (const QPoint &p : {QPoint(0, 0), QPoint(5, 3), QPoint(-4, 1000)}) {
            if (c.grey >= 0) {
                ASSERT_NE(zef->toBase1DGenerator(), nullptr);
                EXPECT_EQ(zef->toBase1DGenerator()->getSample(p), c.grey);
            }
            ASSERT_NE(zef->toBase3DGenerator(), nullptr);
            EXPECT_EQ(zef->toBase3DGenerator()->getSample3(p), c.colour);
        }
    }
}

// Sources with an opaque alpha byte: every node's colour samples still carry alpha 0, in a pass
// as well as asked directly.
TEST_F(MathsTypes, ColourSamplesHaveAZeroAlphaByte)
{
    ColourPass pass(ZefTest::seededPicture(6, 5, 11));
    // Alpha 255 on purpose: a node that passes its input's alpha byte through would show it in the
    // check below.
    auto *opaque = pass.add(new ColourNode(QStringLiteral("opaque"), qRgba(90, 200, 30, 255)));
    const struct
    {
        LTNodes::NodeDescriptor::CreateFunction create;
        // Inputs linked to the opaque source. Those not named stay unlinked, which is why
        // Logarithm and Root appear twice, once with "error" alone.
        std::vector<const char *> inputs;
        const char *output;
    } cases[] = {
        {NodeConvert3Dto1D::create, {"rgb"}, "out"},
        {NodeThreshold::create, {"source", "low", "high"}, "out"},
        {NodeTrigonometric::create, {"in"}, "out"},
        {NodeMax::create, {"rgbIn1", "rgbIn2"}, "rgbOut"},
        {NodeMin::create, {"rgbIn1", "rgbIn2"}, "rgbOut"},
        {NodeCeil::create, {"source", "granularity"}, "rgb"},
        {NodeFloor::create, {"source", "granularity"}, "rgb"},
        {NodeRound::create, {"source"}, "rgb"},
        {NodeLogarithm::create, {"source", "base", "error"}, "rgb"},
        {NodeLogarithm::create, {"error"}, "rgb"},
        {NodeIf::create, {"rgbIn1", "rgbInThen", "rgbInElse"}, "rgbOut"},
        {NodePower::create, {"rgbInBase", "rgbInExponent"}, "rgbOut"},
        {NodeRoot::create, {"error"}, "rgb"},
        {NodeRoot::create, {"source", "degree"}, "rgb"},
    };
    for (const auto &c : cases) {
        auto *node = pass.add(static_cast<ZEFNode *>(dynamic_cast<ZEFNode *>(c.create(-1))));
        SCOPED_TRACE(node->descriptor()->path.toStdString());
        for (const char *input : c.inputs)
            ASSERT_EQ(term(opaque, "out")->connect(term(node, input)), 0) << input;
        // Looks at the alpha byte alone; the colour itself is left to other checks.
        EXPECT_EQ(qAlpha(node->toBase3DGenerator()->getSample3(QPoint(2, 2))), 0);
    }
    // Logarithm with the opaque error colour as error: the error colour comes out with alpha 0.
    auto *log = pass.add(new NodeLogarithm(-1));
    // A black base makes the logarithm undefined in all three channels, so the node has to fall
    // back on its error colour. "base" is left unlinked so that this parameter counts.
    ASSERT_EQ(log->paramContainer()->setColorParam(
                  QStringLiteral("Base"), VAZevir::Color(0, 0, 0, 255, 2.2f)),
        0);
    ASSERT_EQ(term(opaque, "out")->connect(term(log, "error")), 0);
    EXPECT_EQ(log->getSample3(QPoint(0, 0)), qRgba(90, 200, 30, 0));
    pass.toResult(log, "rgb");
    const QImage image = pass.run();
    // Same colour, other alpha: the node's sample has 0 there, while the picture of the pass comes
    // out opaque.
    EXPECT_EQ(image.pixel(1, 1), qRgba(90, 200, 30, 255));
}

// The trigonometric node narrows its terminals to what is linked: colour upstream gives a colour
// output (5), grey a grey one (3); unlinking returns to 6 and 7. The narrowed bits are stored
// with the graph and read back; hostile "termflags" leave the bits as they are.
TEST_F(MathsTypes, TrigonometricTerminalsNarrowAndKeepTheirBitsThroughStoring)
{
    ColourPass pass(ZefTest::seededPicture(4, 4, 2));
    // Supplies a grey-only output, its "v" terminal, for the second half of the test.
    auto *split = pass.add(new NodeSplitRGBtoHSV(-1));
    auto *trig = pass.add(new NodeTrigonometric(-1));
    LTNodes::Terminal *in = term(trig, "in");
    LTNodes::Terminal *out = term(trig, "out");

    ASSERT_EQ(term(pass.source, "rgb")->connect(in), 0);
    // The input keeps 6 while linked, so a later link may bring the other kind; the narrowing
    // shows on the output.
    EXPECT_EQ(in->inConnectFlags(), 6u);
    EXPECT_EQ(out->outConnectFlags(), 5u);
    // The interfaces follow the narrowed bits: with 5 = 4 + 1 the grey one is gone, and after the
    // grey link below, with 3 = 2 + 1, the colour one is.
    EXPECT_EQ(trig->toBase1DGenerator(), nullptr);
    ASSERT_NE(trig->toBase3DGenerator(), nullptr);
    term(pass.source, "rgb")->disconnect(in, false);
    EXPECT_EQ(in->inConnectFlags(), 6u);
    // Back to 7 before the next link, so the grey case starts from the full set and not from the
    // colour narrowing.
    EXPECT_EQ(out->outConnectFlags(), 7u);

    // A grey-only upstream (a split's channel terminal).
    ASSERT_EQ(term(pass.source, "rgb")->connect(term(split, "rgb")), 0);
    ASSERT_EQ(term(split, "v")->connect(in), 0);
    EXPECT_EQ(out->outConnectFlags(), 3u);
    EXPECT_EQ(trig->toBase3DGenerator(), nullptr);
    ASSERT_NE(trig->toBase1DGenerator(), nullptr);
    // A small chain outside any graph. White has the HSV value 255, so the trigonometric node
    // reads the last entry of its 256-step input range.
    ColourNode white(QStringLiteral("white"), qRgb(255, 255, 255));
    NodeSplitRGBtoHSV lone(1);
    ASSERT_EQ(term(&white, "out")->connect(term(&lone, "rgb")), 0);
    NodeTrigonometric greyTrig(1);
    ASSERT_EQ(term(&lone, "v")->connect(term(&greyTrig, "in")), 0);
    // Value 255 through the sine table: entry 255.
    EXPECT_EQ(greyTrig.getSample(QPoint()), greyTrig.table()[255]);

    // Stored and loaded: the grey narrowing stays, link and all.
    const std::unique_ptr<QDomDocument> stored(pass.graph.store(false));
    // Checked in the text itself, because the loaded graph also restores the link, and that link
    // alone could narrow the output again.
    EXPECT_TRUE(stored->toString().contains(QStringLiteral("termflags")));
    ZEFNodeGraph copy(nullptr);
    ASSERT_EQ(
        copy.load(stored->documentElement(), true, LTNodes::LoadAllConnections, nullptr, nullptr),
        0);
    // Found by type. The graph holds one trigonometric node; the one on the stack above was not
    // added to it and so is not stored.
    LTNodes::Node *again = copy.findFirstNode(NodeTrigonometric::m_descriptor.uuid, false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(term(again, "in")->inConnectFlags(), 6u);
    EXPECT_EQ(term(again, "out")->outConnectFlags(), 3u);
    EXPECT_EQ(term(again, "in")->numConnections(), 1);
    EXPECT_NE(dynamic_cast<ZEFNode *>(again)->toBase1DGenerator(), nullptr);
    EXPECT_EQ(dynamic_cast<ZEFNode *>(again)->toBase3DGenerator(), nullptr);

    // Hostile bits are not taken; good ones are.
    const struct
    {
        const char *in;
        const char *out;
        // Flags expected after loading. 6 and 7 are those of a new node, so these cases mean the
        // stored pair was refused: too large or negative, carrying the foreign bit 8, not a
        // number, or with no signal bit at all. The pair 4 and 5 lies within 6 and 7 and is taken.
        unsigned wantIn;
        unsigned wantOut;
    } flags[] = {
        {"999", "-1", 6, 7},
        {"8", "9", 6, 7},
        {"x", "", 6, 7},
        {"1", "1", 6, 7},
        {"4", "5", 4, 5},
    };
    for (const auto &f : flags) {
        SCOPED_TRACE(testing::Message() << f.in << " / " << f.out);
        // A new node per case, so that bits taken in one cannot hide a refusal in the next.
        NodeTrigonometric node(1);
        QDomDocument document;
        QDomElement element
            = document.createElement(QStringLiteral("operator.Maths.trigonometric"));
        QDomElement termflags = document.createElement(QStringLiteral("termflags"));
        termflags.setAttribute(QStringLiteral("in"), QLatin1String(f.in));
        termflags.setAttribute(QStringLiteral("out"), QLatin1String(f.out));
        element.appendChild(termflags);
        // Refused flags are no load error: the call still returns 0 and the node keeps its own
        // bits.
        EXPECT_EQ(node.loadStateSpecific(element), 0);
        EXPECT_EQ(term(&node, "in")->inConnectFlags(), f.wantIn);
        EXPECT_EQ(term(&node, "out")->outConnectFlags(), f.wantOut);
    }
}

// The outputs keep several links (bit 1) and refuse inputs of the other kind.
TEST_F(MathsTypes, OutputsLinkOnlyWhereTheyShareASignal)
{
    // Nodes are linked here without a picture; the links depend on the terminals' flags alone.
    ZEFNodeGraph graph(nullptr);
    ZEFNode *convert = graph.addNode(new NodeConvert3Dto1D(-1), -1);
    ZEFNode *toColour = graph.addNode(new NodeConvert1Dto3D(-1), -1);
    ZEFNode *curve = graph.addNode(new NodeGammaCurve(-1), -1);
    ZEFNode *max = graph.addNode(new NodeMax(-1), -1);
    ZEFNode *min = graph.addNode(new NodeMin(-1), -1);
    ZEFNode *threshold = graph.addNode(new NodeThreshold(-1), -1);
    // Grey to colour, colour to grey, the curve to anything.
    EXPECT_EQ(term(convert, "out")->connect(term(max, "rgbIn1")), -1);
    // The output's 5 and the input's 2 share no bit, hence -1. In the same way 3 meets 4 in the
    // line above.
    EXPECT_EQ(term(max, "rgbOut")->connect(term(toColour, "in")), -1);
    EXPECT_EQ(term(curve, "rgb")->connect(term(max, "rgbIn1")), -1);
    // The curve's 9 shares nothing with a grey input (2) or a colour input (4). Its bit 1 does not
    // count as a signal, as no input carries it.
    EXPECT_EQ(term(curve, "rgb")->connect(term(threshold, "threshold")), -1);
    // One output feeds several inputs.
    ASSERT_EQ(term(max, "rgbOut")->connect(term(min, "rgbIn1")), 0);
    // A second link from the same output succeeds and leaves the first in place, which the count
    // of 2 confirms.
    ASSERT_EQ(term(max, "rgbOut")->connect(term(min, "rgbIn2")), 0);
    EXPECT_EQ(term(max, "rgbOut")->numConnections(), 2);
    // Threshold's "out" carries the grey bit but no grey interface: a grey input sees nothing.
    ASSERT_EQ(term(threshold, "out")->connect(term(toColour, "in")), 0);
    // The link itself is accepted because 7 and 2 share the grey bit. The converter then finds no
    // grey generator behind it and answers 0, the same as with nothing linked.
    EXPECT_EQ(toColour->toBase3DGenerator()->getSample3(QPoint()), 0u);
}
