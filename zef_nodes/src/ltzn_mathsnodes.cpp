/*
 * Turns samples pulled from linked inputs into new ones: through a lookup table of a trigonometric
 * curve, by comparing two colours channel by channel, or by rounding each channel to a multiple of
 * a step. Constructors declare terminals and bind parameters to members; onConnect and
 * onDisconnect then set or clear the input pointers, and a null pointer means that a parameter
 * colour or a neutral value stands in. Only the trigonometric node prepares anything before
 * sampling, namely its table, so its parameter edits wait for onFilterStart, while the other nodes
 * read their parameter colours as they sample. Single samples and rows must agree, since either
 * may be asked for the same pixel.
 */
#include "ltzn_mathsnodes.h"

#include "ltzn_nodeparams.h"
#include "ltzn_nodetypes.h"

#include <QCoreApplication>
#include <QUrl>
#include <QtMath>

#include <algorithm>
#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace LTZEFNodes {

namespace {

// The translation context of the texts here, used by mathsText and handed to NodeParams. Changing
// it would detach the texts from translations filed under this name.
const char *const Context = "LTZEFNodes::MathsNodes";

// Gives back text itself when no translation is installed. The constructors call it, so a node
// keeps the language that was current when it was built.
QString mathsText(const char *text)
{
    return QCoreApplication::translate(Context, text);
}

// The result of find is dereferenced untested, so uuid has to name a registered type. The calls
// initialise the static m_descriptor references, which means that the lookup has to work already
// during static initialisation, before main.
const LTNodes::NodeDescriptor &builtinType(const char *uuid)
{
    return *BuiltinZefNodeTypes::find(QUuid(QLatin1String(uuid)));
}

// An entry of the tangent-like curves: d clamped to ±half, renormalised in single precision.
unsigned char renormalised(float d, float half, float renorm)
{
    // Clamping comes before the conversion because the curves run towards infinity at their poles,
    // and converting a float outside the range of unsigned char is undefined.
    if (d < -half)
        d = -half;
    else if (d > half)
        d = half;
    // The 0.5 turns truncation into rounding. With half = 2 and renorm = 63.75, d = -2 gives 0.5
    // and so 0, d = 0 gives 128, and d = 2 gives 255.5 and so 255.
    return static_cast<unsigned char>((d + half) * renorm + 0.5f);
}

// Secant and cosecant are shifted towards zero by 1, so that their gap around 0 closes.
float towardsZero(float d)
{
    // Secant and cosecant have no values between -1 and 1. After the shift 1 and -1 both become 0,
    // and -3 becomes -2, which still fits the half range.
    return d > 0 ? d - 1 : d + 1;
}

// Positions of Max's and Min's colour parameters in their "basic" list.
enum PairPosition { Colour1At = 1, Colour2At = 2 };

} // namespace

// --- Trigonometric -------------------------------------------------------------------------------

const LTNodes::NodeDescriptor &NodeTrigonometric::m_descriptor
    = builtinType("3ac3bfe4-4102-460e-842d-cd0de4ae1a66");

LTNodes::Node *NodeTrigonometric::create(int uid)
{
    return new NodeTrigonometric(uid);
}

// NodePublisher and Node are virtual bases, so the most derived class has to construct them
// itself; what BaseGeneratorNode passes to them is ignored when this class is built.
NodeTrigonometric::NodeTrigonometric(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseGeneratorNode(uid, QStringLiteral("in"), QStringLiteral("out"))
    , m_container(this, m_descriptor.path, QString())
    , m_function(Sine)
    , m_frequency(1.0f)
    , m_applyRed(1)
    , m_applyGreen(1)
    , m_applyBlue(1)
{
    VAZevir::IParameterContainer *c = &m_container;
    VAZevir::ParameterList list = NodeParams::basicList(c, Context);
    static const char *const functions[]
        = {"Sine", "Cosine", "Tangent", "Cotangent", "Secant", "Cosecant"};
    // An item's id is its index and has to equal the Function enumerator that buildTable switches
    // on, so the names must stay in the order of the enum: index 2 is "Tangent" and Tangent is 2.
    VAZevir::ListItem items[6];
    for (int i = 0; i < 6; ++i) {
        items[i].id = i;
        items[i].name = QLatin1String(functions[i]);
    }
    list.parameters.append(new VAZevir::ListParameter(QStringLiteral("function"),
        mathsText("Curve Function:"), c, &m_function, items, 6, Sine, 5));
    // The limits 0.01 and 10 are repeated in buildTable, which clamps the stored value; change
    // both together.
    list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("frequency"),
        mathsText("Frequency:"), c, &m_frequency, 1, 0.01f, 10.0f, m_frequency, true, 5));
    list.parameters.append(
        NodeParams::intParameter(c, Context, "applyRed", "Red Channel:", &m_applyRed, 0, 1, false));
    list.parameters.append(NodeParams::intParameter(
        c, Context, "applyGreen", "Green Channel:", &m_applyGreen, 0, 1, false));
    list.parameters.append(NodeParams::intParameter(
        c, Context, "applyBlue", "Blue Channel:", &m_applyBlue, 0, 1, false));
    m_container.paramLists().append(list);
    VAZevir::HelpItem &help = m_container.helpItem();
    help.setTitle(m_descriptor.caption);
    help.setBody(mathsText(
        "The node transforms input colors with trigonometric functions like "
        "<b>RGB<sub>out</sub></b> = { <b>sin(freq * R<sub>in</sub>)</b>, <b>sin(freq * "
        "G<sub>in</sub>)</b>, <b>sin(freq * B<sub>in</sub>)</b> }. The result image usually looks "
        "utterly psychedelic, especiallywhen <b>Frequency</b> is set to higher values."));
    help.addLink(VAZevir::HelpLink(mathsText("Trigonometric functions"),
        QUrl(QStringLiteral("https://en.wikipedia.org/wiki/Trigonometric_functions"))));
    // A sample before the first pass (a preview) reads the table of the starting parameters.
    buildTable();
}

NodeTrigonometric::~NodeTrigonometric() = default;

const LTNodes::NodeDescriptor *NodeTrigonometric::descriptor() const
{
    return &m_descriptor;
}

// Rewrites the table in place without a lock, so no sample may be read meanwhile. The constructor
// calls it with Sine, so the table is filled before an unknown function could leave it unchanged.
void NodeTrigonometric::buildTable()
{
    // A stored frequency is not range-tested when loaded: outside its range (or not a number) it
    // counts as its nearest bound, so every angle stays finite.
    const float frequency = qBound(0.01f, m_frequency, 10.0f);
    // The 256 entries share out the period, so at frequency 1 entry 255 stops one step short of
    // the point where entry 0 begins again. For sine, entry 0 gives 128, entry 64 (a quarter
    // period) 255 and entry 192 gives 0.
    const float step = (6.2831855f * frequency) / 256;
    // Moves the angles of the four curves with poles off exact zero, where cotangent and cosecant
    // would divide by zero. Entry 0 of the cotangent becomes 1 / tan(0.0001), about 10000, which
    // is clamped to 2 and stored as 255.
    const float offset = 0.0001f;
    for (int i = 0; i < 256; ++i) {
        const float x = step * float(i);
        unsigned char &entry = m_table[i];
        switch (m_function) {
        case Sine:
            entry = static_cast<unsigned char>((std::sin(double(x)) + 1) * 127.5 + 0.5);
            break;
        case Cosine:
            entry = static_cast<unsigned char>((std::cos(double(x)) + 1) * 127.5 + 0.5);
            break;
        // At frequency 1 entry 32 lies at an eighth of a period, where the tangent is about 1: (1
        // + 2) * 63.75 + 0.5 is 191.75, stored as 191.
        case Tangent:
            entry = renormalised(float(std::tan(double(x + offset))), TAN_HALF_RANGE, TAN_RENORM);
            break;
        case Cotangent:
            entry = renormalised(
                float(1 / std::tan(double(x + offset))), COTAN_HALF_RANGE, COTAN_RENORM);
            break;
        case Secant:
            entry = renormalised(
                towardsZero(float(1 / std::cos(double(x + offset)))), SEC_HALF_RANGE, SEC_RENORM);
            break;
        case Cosecant:
            entry = renormalised(towardsZero(float(1 / std::sin(double(x + offset)))),
                COSEC_HALF_RANGE, COSEC_RENORM);
            break;
        default:
            // An unknown function keeps the table as it is.
            return;
        }
    }
}

// A null observer means that nobody can cancel. Building the table here rather than per sample
// gives the whole pass one curve, even if a parameter is edited while it runs.
int NodeTrigonometric::onFilterStart(VAZevir::StatusObserver *observer)
{
    if (observer && observer->cancelationRequested())
        return -1;
    buildTable();
    return 0;
}

// The neutral 128 is returned as it is, not looked up in the table. With an input, the sample is a
// byte and so cannot index outside the 256 entries.
unsigned char NodeTrigonometric::getSample(const QPoint &position) const
{
    if (!m_input1D)
        return 128;
    return m_table[m_input1D->getSample(position)];
}

QRgb NodeTrigonometric::getSample3(const QPoint &position) const
{
    if (!m_input3D)
        return NeutralColour;
    const QRgb c = m_input3D->getSample3(position);
    // A channel whose switch is 0 keeps its input value; the input's alpha is dropped in either
    // case.
    const int r = m_applyRed != 0 ? m_table[qRed(c)] : qRed(c);
    const int g = m_applyGreen != 0 ? m_table[qGreen(c)] : qGreen(c);
    const int b = m_applyBlue != 0 ? m_table[qBlue(c)] : qBlue(c);
    return qRgba(r, g, b, 0);
}

void NodeTrigonometric::getRow(int x, int y, int n, unsigned char *out) const
{
    if (!m_input1D) {
        // A negative n would put the end of the range before its start and std::fill would run
        // past the buffer, hence the lower bound of 0.
        std::fill(out, out + std::max(n, 0), static_cast<unsigned char>(128));
        return;
    }
    // The input writes its row into out, which is then translated in place, so no second buffer is
    // needed; out must have room for n entries.
    m_input1D->getRow(x, y, n, out);
    for (int i = 0; i < n; ++i)
        out[i] = m_table[out[i]];
}

void NodeTrigonometric::getRow3(int x, int y, int n, QRgb *out) const
{
    if (!m_input3D) {
        std::fill(out, out + std::max(n, 0), NeutralColour);
        return;
    }
    m_input3D->getRow3(x, y, n, out);
    const unsigned char *table = m_table;
    // With three channels switched on, the usual starting state, the loop needs no test per pixel.
    // The general loop below would give the same values.
    if (m_applyRed != 0 && m_applyGreen != 0 && m_applyBlue != 0) {
        for (int i = 0; i < n; ++i) {
            const QRgb c = out[i];
            out[i] = qRgba(table[qRed(c)], table[qGreen(c)], table[qBlue(c)], 0);
        }
        return;
    }
    // Held in locals because a store through out might, as far as the compiler can tell, change
    // the int members, which would then have to be read again for each pixel.
    const bool red = m_applyRed != 0;
    const bool green = m_applyGreen != 0;
    const bool blue = m_applyBlue != 0;
    for (int i = 0; i < n; ++i) {
        const QRgb c = out[i];
        out[i] = qRgba(red ? table[qRed(c)] : qRed(c), green ? table[qGreen(c)] : qGreen(c),
            blue ? table[qBlue(c)] : qBlue(c), 0);
    }
}

// --- Max and Min ---------------------------------------------------------------------------------

ColourPairNode::ColourPairNode(int uid, const LTNodes::NodeDescriptor &type, const QString &help)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , ZEFNode(uid, QString(), nullptr)
    , m_container(this, type.path, QString())
    , m_input1(nullptr)
    , m_input2(nullptr)
    , m_colour1(NodeParams::colour8(128, 128, 128))
    , m_colour2(NodeParams::colour8(128, 128, 128))
{
    const VAZevir::HelpItem none;
    addInTerminal(QStringLiteral("rgbIn1"), ColourBit, none);
    addInTerminal(QStringLiteral("rgbIn2"), ColourBit, none);
    addOutTerminal(QStringLiteral("rgbOut"), SeveralLinksBit | ColourBit, none);
    VAZevir::IParameterContainer *c = &m_container;
    VAZevir::ParameterList list = NodeParams::basicList(c, Context);
    // The order of appending has to fit Colour1At and Colour2At, by which onConnect and
    // onDisconnect find these parameters. Another parameter put in front of them would make the
    // handlers switch the wrong one.
    list.parameters.append(
        NodeParams::colourParameter(c, Context, "color1", "Color 1:", &m_colour1));
    list.parameters.append(
        NodeParams::colourParameter(c, Context, "color2", "Color 2:", &m_colour2));
    m_container.paramLists().append(list);
    m_container.helpItem().setTitle(type.caption);
    m_container.helpItem().setBody(help);
}

ColourPairNode::~ColourPairNode() = default;

// The alpha of the operands is not settled here; channelMax and channelMin drop it. An unlinked
// operand is converted from its parameter at each call, so an edited colour counts from the next
// sample on.
void ColourPairNode::operands(const QPoint &position, QRgb *a, QRgb *b) const
{
    *a = m_input1 ? m_input1->getSample3(position) : m_colour1.toQRgb(NodeParams::Encode);
    *b = m_input2 ? m_input2->getSample3(position) : m_colour2.toQRgb(NodeParams::Encode);
}

// The pointers are to const so that they can be turned to a row that an input stores itself.
// Casting the const away is allowed because channelRowsOf passes its own writable arrays; a caller
// passing read-only memory would break this.
void ColourPairNode::operandRows(int x, int y, int n, const QRgb **a, const QRgb **b) const
{
    // *a and *b come in as buffers of n entries; an operand stored in place is read there.
    auto *bufferA = const_cast<QRgb *>(*a);
    auto *bufferB = const_cast<QRgb *>(*b);
    if (m_input1)
        *a = rowOf(m_input1, x, y, n, bufferA);
    else
        std::fill(bufferA, bufferA + std::max(n, 0), m_colour1.toQRgb(NodeParams::Encode));
    if (m_input2)
        *b = rowOf(m_input2, x, y, n, bufferB);
    else
        std::fill(bufferB, bufferB + std::max(n, 0), m_colour2.toQRgb(NodeParams::Encode));
}

// Linking switches the matching colour parameter off, since operands no longer reads it. Other
// terminals, such as "rgbOut", change nothing here and go straight to the base class.
int ColourPairNode::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("rgbIn1"))) {
        getGeneratorInterface(&m_input1, other, nullptr);
        NodeParams::setBasicActive(m_container, Colour1At, false);
    } else if (own->named(QStringLiteral("rgbIn2"))) {
        getGeneratorInterface(&m_input2, other, nullptr);
        NodeParams::setBasicActive(m_container, Colour2At, false);
    }
    return LTNodes::Node::onConnect(own, other);
}

// Null is what operands and operandRows test, so clearing the pointer brings the parameter colour
// back into use. Without it, sampling would go on through a node that is no longer linked and may
// be gone.
void ColourPairNode::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("rgbIn1"))) {
        m_input1 = nullptr;
        NodeParams::setBasicActive(m_container, Colour1At, true);
    } else if (own->named(QStringLiteral("rgbIn2"))) {
        m_input2 = nullptr;
        NodeParams::setBasicActive(m_container, Colour2At, true);
    }
    LTNodes::Node::onDisconnect(own, other);
}

const LTNodes::NodeDescriptor &NodeMax::m_descriptor
    = builtinType("0c2fd228-501e-4ac1-bf73-8c65efa7e3bc");

LTNodes::Node *NodeMax::create(int uid)
{
    return new NodeMax(uid);
}

// The descriptor is passed down as an argument because a base class constructor cannot reach this
// class's override of descriptor(). The virtual bases are constructed here too, not by
// ColourPairNode.
NodeMax::NodeMax(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , ColourPairNode(uid, m_descriptor,
          mathsText("The node outputs maximum value of R,G,B channels from <b>rgbIn1</b> and "
                    "<b>rgbIn2</b> inputs."))
{ }

namespace {

// The larger (or smaller) of each pair of red, green and blue channels, alpha 0: one byte-wise
// operation on the packed pixels where the processor has one.
inline QRgb channelMax(QRgb a, QRgb b)
{
#ifdef __SSE2__
    // The bytes are compared as unsigned, so 200 ranks above 100. For 0x00102030 and 0x00201040
    // the result is 0x00202040. The alpha bytes are compared along with the rest, which is why the
    // mask has to remove them.
    const __m128i larger = _mm_max_epu8(
        _mm_cvtsi32_si128(static_cast<int>(a)), _mm_cvtsi32_si128(static_cast<int>(b)));
    return static_cast<QRgb>(_mm_cvtsi128_si32(larger)) & 0x00ffffffu;
#else
    return qRgba(qMax(qRed(a), qRed(b)), qMax(qGreen(a), qGreen(b)), qMax(qBlue(a), qBlue(b)), 0);
#endif
}

inline QRgb channelMin(QRgb a, QRgb b)
{
#ifdef __SSE2__
    // The same pair as in channelMax, 0x00102030 and 0x00201040, gives 0x00101030 here.
    const __m128i smaller = _mm_min_epu8(
        _mm_cvtsi32_si128(static_cast<int>(a)), _mm_cvtsi32_si128(static_cast<int>(b)));
    return static_cast<QRgb>(_mm_cvtsi128_si32(smaller)) & 0x00ffffffu;
#else
    return qRgba(qMin(qRed(a), qRed(b)), qMin(qGreen(a), qGreen(b)), qMin(qBlue(a), qBlue(b)), 0);
#endif
}

} // namespace

namespace {

// out[i] becomes channelMax(a[i], b[i]) (or channelMin) | top for i below n, four pixels at a time
// where the processor has the byte-wise operation; top has only alpha bits (0 for plain colours).
template<bool Larger>
void channelRows(QRgb *out, const QRgb *a, const QRgb *b, int n, QRgb top)
{
    // The top bytes of either operand may be a store's (rowOf): the result masks them.
    int i = 0;
#ifdef __SSE2__
    // The mask is applied before top is or'ed in, so the top byte of each result is exactly that
    // of top: 0xff000000 gives opaque pixels whatever the operands held there.
    const __m128i colour = _mm_set1_epi32(0x00ffffff);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(top));
    // With n = 10 this loop handles pixels 0 to 7 and the one below it 8 and 9. The loads and
    // stores are the unaligned kind because a and b may point anywhere into a stored row and out
    // starts wherever the caller's run does.
    for (; i + 4 <= n; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + i));
        const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i));
        const __m128i r = Larger ? _mm_max_epu8(p, q) : _mm_min_epu8(p, q);
        _mm_storeu_si128(
            reinterpret_cast<__m128i *>(out + i), _mm_or_si128(_mm_and_si128(r, colour), alpha));
    }
#endif
    for (; i < n; ++i)
        out[i] = (Larger ? channelMax(a[i], b[i]) : channelMin(a[i], b[i])) | top;
}

} // namespace

// Works in pieces so that the operand buffers can have a fixed size on the stack, whatever the
// length of the run. For n = RowPiece + 3 the second piece has k = 3; for n of 0 or less nothing
// is written.
void ColourPairNode::channelRowsOf(bool larger, int x, int y, int n, QRgb top, QRgb *out) const
{
    QRgb first[RowPiece];
    QRgb second[RowPiece];
    for (int done = 0; done < n; done += RowPiece) {
        const int k = std::min(RowPiece, n - done);
        // Set anew for each piece: operandRows may have turned the pointers to an input's own row,
        // and in the next piece it would take that row for a buffer and write into it.
        const QRgb *a = first;
        const QRgb *b = second;
        operandRows(x + done, y, k, &a, &b);
        // Chosen once per piece, so that the pixel loops are compiled for one operation each and
        // carry no test.
        if (larger)
            channelRows<true>(out + done, a, b, k, top);
        else
            channelRows<false>(out + done, a, b, k, top);
    }
}

QRgb NodeMax::getSample3(const QPoint &position) const
{
    QRgb a, b;
    operands(position, &a, &b);
    return channelMax(a, b);
}

void NodeMax::getRow3(int x, int y, int n, QRgb *out) const
{
    channelRowsOf(true, x, y, n, 0, out);
}

// top is merged during the same sweep that computes the colours, which spares a second pass over
// out. It must hold alpha bits only, as colour bits would be or'ed into the channels.
void NodeMax::getRow3WithTop(int x, int y, int n, QRgb top, QRgb *out) const
{
    channelRowsOf(true, x, y, n, top, out);
}

const LTNodes::NodeDescriptor &NodeMin::m_descriptor
    = builtinType("ffee4e43-3908-4312-8820-bdec1513b14a");

LTNodes::Node *NodeMin::create(int uid)
{
    return new NodeMin(uid);
}

NodeMin::NodeMin(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , ColourPairNode(uid, m_descriptor,
          mathsText("The node outputs minimum value of R,G,B channels from <b>rgbIn1</b> and "
                    "<b>rgbIn2</b> inputs."))
{ }

QRgb NodeMin::getSample3(const QPoint &position) const
{
    QRgb a, b;
    operands(position, &a, &b);
    return channelMin(a, b);
}

void NodeMin::getRow3(int x, int y, int n, QRgb *out) const
{
    channelRowsOf(false, x, y, n, 0, out);
}

void NodeMin::getRow3WithTop(int x, int y, int n, QRgb top, QRgb *out) const
{
    channelRowsOf(false, x, y, n, top, out);
}

// --- Rounding ------------------------------------------------------------------------------------

RoundingNode::RoundingNode(
    int uid, const LTNodes::NodeDescriptor &type, Rule rule, const QString &help)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , Base3DGeneratorNode(uid)
    , m_container(this, type.path, QString())
    , m_rule(rule)
    , m_source(nullptr)
    , m_granularity(nullptr)
    , m_sourceColour(NodeParams::colour8(128, 128, 128))
    , m_granularityColour(NodeParams::colour8(64, 64, 64))
{
    const VAZevir::HelpItem none;
    addInTerminal(QStringLiteral("source"), ColourBit, none);
    addInTerminal(QStringLiteral("granularity"), ColourBit, none);
    addOutTerminal(QStringLiteral("rgb"), SeveralLinksBit | ColourBit, none);
    VAZevir::IParameterContainer *c = &m_container;
    VAZevir::ParameterList list = NodeParams::basicList(c, Context);
    // Unlike the colours of ColourPairNode, these are not switched by the connection handlers, so
    // no code here depends on their position in the list.
    list.parameters.append(
        NodeParams::colourParameter(c, Context, "Source", "Source:", &m_sourceColour));
    list.parameters.append(NodeParams::colourParameter(
        c, Context, "Granularity", "Granularity:", &m_granularityColour));
    m_container.paramLists().append(list);
    VAZevir::HelpItem &helpItem = m_container.helpItem();
    helpItem.setTitle(type.caption);
    helpItem.setBody(help);
    helpItem.addLink(VAZevir::HelpLink(mathsText("Posterization"),
        QUrl(QStringLiteral("https://en.wikipedia.org/wiki/Posterization"))));
    helpItem.addLink(VAZevir::HelpLink(mathsText("Rounding"),
        QUrl(QStringLiteral("https://en.wikipedia.org/wiki/Rounding#Rounding_to_integer"))));
}

RoundingNode::~RoundingNode() = default;

// Example with step 64: value 100 is 1.5625 steps, which gives 128 for Up, 64 for Down and 128 for
// Nearest.
int RoundingNode::roundChannel(int value, int step) const
{
    // A granularity channel of 0 would divide by zero. Taken as 1, it leaves the value unchanged
    // under each rule.
    const int s = qMax(step, 1);
    // The division is done in double because an integer one would drop the fraction, and Up and
    // Nearest would then behave like Down.
    const double q = double(value) / s;
    int n;
    switch (m_rule) {
    case Up:
        n = qCeil(q);
        break;
    case Down:
        n = qFloor(q);
        break;
    // Nearest comes here. Halves go up for these non-negative quotients: 32 by 64 is 0.5 and gives
    // 1, so the result is 64.
    default:
        n = qRound(q);
        break;
    }
    // Rounding up can pass the top of the channel (255 by 64 gives 256): the top it is.
    return qMin(s * n, 255);
}

// The granularity is sampled at the same position as the source, so a linked picture can vary the
// step from pixel to pixel and from channel to channel.
QRgb RoundingNode::getSample3(const QPoint &position) const
{
    const QRgb a = m_source ? m_source->getSample3(position)
                            : m_sourceColour.toQRgbZeroAlpha(NodeParams::Encode);
    const QRgb g = m_granularity ? m_granularity->getSample3(position)
                                 : m_granularityColour.toQRgbZeroAlpha(NodeParams::Encode);
    return qRgba(roundChannel(qRed(a), qRed(g)), roundChannel(qGreen(a), qGreen(g)),
        roundChannel(qBlue(a), qBlue(g)), 0);
}

int RoundingNode::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("source")))
        getGeneratorInterface(&m_source, other, nullptr);
    else if (own->named(QStringLiteral("granularity")))
        getGeneratorInterface(&m_granularity, other, nullptr);
    return LTNodes::Node::onConnect(own, other);
}

// A cleared pointer makes getSample3 fall back to the parameter colour, which stayed editable
// during the link and so applies with its current value.
void RoundingNode::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("source")))
        m_source = nullptr;
    else if (own->named(QStringLiteral("granularity")))
        m_granularity = nullptr;
    LTNodes::Node::onDisconnect(own, other);
}

const LTNodes::NodeDescriptor &NodeCeil::m_descriptor
    = builtinType("938d038c-a0d1-45d4-8871-8cdb9380a530");

LTNodes::Node *NodeCeil::create(int uid)
{
    return new NodeCeil(uid);
}

// With the starting granularity of 64, values 1 to 64 become 64 and 193 to 255 become 255; only 0
// stays black.
NodeCeil::NodeCeil(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , RoundingNode(uid, m_descriptor, Up,
          mathsText("The node performs image posterization using up-rounding. <b>Granularity</b> "
                    "defines the tone step - the brighter color you specify, the coarser "
                    "posterization will be."))
{ }

const LTNodes::NodeDescriptor &NodeFloor::m_descriptor
    = builtinType("c335508b-6f5b-43dd-ae03-dd0e37017e0a");

LTNodes::Node *NodeFloor::create(int uid)
{
    return new NodeFloor(uid);
}

// With the starting granularity of 64 the tones are 0, 64, 128 and 192, so a full 255 comes out as
// 192. Rounding down cannot exceed the source value, so the cap at 255 has no effect here.
NodeFloor::NodeFloor(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , RoundingNode(uid, m_descriptor, Down,
          mathsText("The node performs image posterization using down-rounding. <b>Granularity</b> "
                    "defines the tone step - the brighter color you specify, the coarser "
                    "posterization will be."))
{ }

const LTNodes::NodeDescriptor &NodeRound::m_descriptor
    = builtinType("46ca812e-8fe7-422c-a6a0-81a00d24749c");

LTNodes::Node *NodeRound::create(int uid)
{
    return new NodeRound(uid);
}

// With the starting granularity of 64, 31 becomes 0 and 32 becomes 64, while values from 224 up
// round to 256 and are capped at 255.
NodeRound::NodeRound(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , RoundingNode(uid, m_descriptor, Nearest,
          mathsText("The node performs image posterization using rounding to the nearest tone. "
                    "<b>Granularity</b> defines the tone step - the brighter color you specify, "
                    "the coarser posterization will be."))
{ }

} // namespace LTZEFNodes
