/*
 * Implements the nodes of a material graph that work on the samples of other nodes: two mixers on
 * a common base, a fractal sum or product, and two nodes that change coordinates before asking
 * their input. A sample is pulled from the output side: the consumer calls a node's sampling
 * method, which calls its sources in turn, so the depth of the graph is the depth of the calls.
 * Links settle whether a mixer works on scalars or colours, and connecting or disconnecting keeps
 * its terminal masks, source pointers and greyed-out parameters in step. Parameters write straight
 * into node members; values costly to derive are prepared in paramChanged, which constructors run
 * once with null, and sampling then reads them.
 */
#include "materialoperators.h"

#include "lton_nodetypes.h"

#include "ltn_terminal.h"
#include "ltu_params.h"

#include <QDomDocument>
#include <QDomElement>
#include <QImage>
#include <QUrl>
#include <QUuid>

#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace LTOVNodes {

namespace {

const int Active = 1;
const int ActiveCrucial = 5;

// Both kind bits together stand for a terminal whose kind is still open. A mixer narrows them to
// one bit when a link settles its kind, and resetKind puts both back.
const unsigned EitherInput = TerminalScalar | TerminalColor;
const unsigned OpenOutput = TerminalMultiLink | TerminalScalar | TerminalColor;
const unsigned ScalarOutput = TerminalMultiLink | TerminalScalar;
const unsigned ColourOutput = TerminalMultiLink | TerminalColor;

// These are the attribute names in stored scenes as well as the names of the terminals, so
// changing one makes loadStateSpecific miss the masks of scenes stored before.
const char *const InputAttributes[2] = {"in1", "in2"};

// Wraps count floats at storage in a parameter and appends it to list. The parameter works on the
// caller's memory, so storage has to be a member that lives as long as the parameter. The returned
// pointer is for callers that switch the parameter's activity later; others may drop it, since the
// list keeps it.
VAZevir::Parameter *addFloat(VAZevir::ParameterList &list, VAZevir::IParameterContainer *container,
    const char *name, const QString &text, float *storage, int count, float min, float max,
    float def, bool slider, int flags)
{
    auto *parameter = new VAZevir::NumGroupParameter<float>(
        QLatin1String(name), text, container, storage, count, min, max, def, slider, flags);
    list.parameters.append(parameter);
    return parameter;
}

// Turns a condition into the matching call, so callers can pass a comparison such as the test of
// the current mode.
void setActiveState(VAZevir::Parameter *parameter, bool active)
{
    if (active)
        parameter->setActive();
    else
        parameter->setInactive();
}

// The range of the fractal's "octaves".
constexpr float MinOctaves = 1.0f;
// This also sizes the sample buffer in calcFractalSum. octaveCount has to keep to it, because a
// larger count would write past the end of that array.
constexpr float MaxOctaves = 15.0f;

// Degrees to radians in single precision.
const float RadiansPerDegree = 0.017453292f;

} // namespace

// --- BaseMixNode ---------------------------------------------------------------------------------

BaseMixNode::BaseMixNode(int uid, const QString &typeId, const QStringList &extraScalarInputs)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , OVNode(uid, QString(), nullptr)
    , m_params(this, typeId, QString())
    // Set before their parameters take them as defaults.
    , m_defColor {{0.5f, 0.5f, 0.5f, 1.0f}, {0.5f, 0.5f, 0.5f, 1.0f}}
    , m_defValue {0.5f, 0.5f}
    , m_mode(0)
    , m_inScalar {nullptr, nullptr}
    , m_inColour {nullptr, nullptr}
    , m_in {nullptr, nullptr}
    , m_out(nullptr)
    , m_connectedInputs(0)
    , m_defColorParam {nullptr, nullptr}
    , m_defValueParam {nullptr, nullptr}
{
    // Both inputs start open to either kind, and the output offers both. Extra inputs such as a
    // weight take scalars alone and never take part in settling the kind.
    m_in[0] = addTerminal(QStringLiteral("in1"), EitherInput, 0, VAZevir::HelpItem());
    m_in[1] = addTerminal(QStringLiteral("in2"), EitherInput, 0, VAZevir::HelpItem());
    for (const QString &name : extraScalarInputs)
        m_extraInputs.append(addTerminal(name, TerminalScalar, 0, VAZevir::HelpItem()));
    m_out = addTerminal(QStringLiteral("out"), 0, OpenOutput, VAZevir::HelpItem());
}

BaseMixNode::~BaseMixNode() = default;

// Subclasses call this during construction, after appending their own parameters and before the
// list goes into the container. It also fills the four parameter pointers that onConnect,
// onDisconnect and resetKind dereference without a check, so a subclass that left it out would
// crash on its first link.
void BaseMixNode::appendDefaults(VAZevir::ParameterList &list)
{
    VAZevir::IParameterContainer *params = &m_params;
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("defaultsBox"), tr("Defaults"), params, Active, false));
    // The parameter edits m_defColor[0] in place, so an edited default reaches the stored colour
    // without a callback. The pointer is kept to grey the parameter out.
    m_defColorParam[0] = new VAZevir::ColorParameter(
        QStringLiteral("defColor1"), tr("Color1:"), params, &m_defColor[0], Active);
    list.parameters.append(m_defColorParam[0]);
    m_defColorParam[1] = new VAZevir::ColorParameter(
        QStringLiteral("defColor2"), tr("Color2:"), params, &m_defColor[1], Active);
    list.parameters.append(m_defColorParam[1]);
    m_defValueParam[0] = new VAZevir::NumGroupParameter<float>(QStringLiteral("defValue1"),
        tr("Value1:"), params, &m_defValue[0], 1, -5.0f, 5.0f, 0.5f, true, Active);
    list.parameters.append(m_defValueParam[0]);
    m_defValueParam[1] = new VAZevir::NumGroupParameter<float>(QStringLiteral("defValue2"),
        tr("Value2:"), params, &m_defValue[1], 1, -5.0f, 5.0f, 0.5f, true, Active);
    list.parameters.append(m_defValueParam[1]);
}

// The node serves scalars while both mix inputs and the output still allow them. With in1 open,
// in2 narrowed to scalar and the output offering scalar, the intersection keeps the scalar bit;
// one terminal narrowed to colour clears it and the answer is null.
const Base1DGenerator *BaseMixNode::toBase1DGenerator() const
{
    const unsigned kinds
        = m_in[0]->inConnectFlags() & m_in[1]->inConnectFlags() & m_out->outConnectFlags();
    return (kinds & TerminalScalar) ? this : nullptr;
}

// The colour counterpart of toBase1DGenerator. While no link has settled the kind, both methods
// answer the node itself, so a consumer of either kind can attach.
const Base3DGenerator *BaseMixNode::toBase3DGenerator() const
{
    const unsigned kinds
        = m_in[0]->inConnectFlags() & m_in[1]->inConnectFlags() & m_out->outConnectFlags();
    return (kinds & TerminalColor) ? this : nullptr;
}

// One linked scalar source is enough to choose the scalar picture. A node without sources takes
// the colour branch, and a null image is accepted and left alone.
int BaseMixNode::getPreview(QImage *image) const
{
    if (!image)
        return 0;
    if (m_inScalar[0] || m_inScalar[1])
        getPreview1D(image);
    else
        getPreview3D(image);
    return 0;
}

// Tells the two mix inputs, which share the settling of the kind, from the other terminals. The
// output, an extra input and null all give -1, so callers can test k >= 0.
int BaseMixNode::mixInputIndex(const LTNodes::Terminal *own) const
{
    if (own && own == m_in[0])
        return 0;
    if (own && own == m_in[1])
        return 1;
    return -1;
}

// The first link settles the kind of the whole node. A source on a mix input narrows the other
// input and the output to its kind; a consumer on the output narrows both inputs if neither is
// linked. Refusals return -1 before any member changes, so a refused link leaves masks, counter
// and parameters as they were.
int BaseMixNode::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    const int k = mixInputIndex(own);
    if (k >= 0) {
        // Samples recurse through the sources, so a node reachable from its own input would call
        // itself without end. This test has to come before anything is recorded.
        if (linkClosesSampleLoop(this, other))
            return -1;
        const Base1DGenerator *scalar = nullptr;
        const Base3DGenerator *colour = nullptr;
        getGeneratorInterfaces(other, &scalar, &colour);
        // The index of the other mix input: 1 for k = 0, and 0 for k = 1.
        const int o = 1 - k;
        // The kind found decides, whatever mask own had before.
        if (colour) {
            // A source that offers both kinds is used as colour. Clearing the scalar pointer keeps
            // at most one of the two pointers set per input, which getPreview relies on to tell
            // the kinds apart.
            scalar = nullptr;
            m_in[o]->setInConnectFlags(TerminalColor);
            m_out->setOutConnectFlags(ColourOutput);
        } else if (scalar) {
            m_in[o]->setInConnectFlags(TerminalScalar);
            m_out->setOutConnectFlags(ScalarOutput);
        } else {
            return -1;
        }
        // From here on the link is recorded. The counter covers the two mix inputs alone, and
        // onDisconnect uses it to recognise the removal of the last one.
        ++m_connectedInputs;
        m_inScalar[k] = scalar;
        m_inColour[k] = colour;
        // The linked input needs neither of its defaults. The other input loses just the default
        // of the wrong kind: with a colour on in1, \"Value2\" is greyed out while \"Color2\" stays
        // editable.
        m_defValueParam[k]->setInactive();
        m_defColorParam[k]->setInactive();
        if (colour)
            m_defValueParam[o]->setInactive();
        else
            m_defColorParam[o]->setInactive();
    } else if (own && own == m_out) {
        // A consumer has a say only while no mix input is linked; otherwise the source has already
        // fixed the kind and the masks must stay.
        if (m_in[0]->numConnections() == 0 && m_in[1]->numConnections() == 0) {
            // A consumer that accepts both kinds counts as colour, and a null one as scalar.
            const bool colourConsumer = other && (other->inConnectFlags() & TerminalColor);
            const unsigned kind = colourConsumer ? TerminalColor : TerminalScalar;
            m_in[0]->setInConnectFlags(kind);
            m_in[1]->setInConnectFlags(kind);
            // Points at the pair of defaults the settled kind does not read; both are greyed out,
            // as both inputs are unlinked here.
            VAZevir::Parameter *const *unused = colourConsumer ? m_defValueParam : m_defColorParam;
            unused[0]->setInactive();
            unused[1]->setInactive();
        }
    }
    return OVNode::onConnect(own, other);
}

// Undoes onConnect. While a mix source or a consumer remains, the node keeps its kind and the
// freed input gets back the default of that kind; when neither is left, the node returns to the
// open state with all four defaults editable.
void BaseMixNode::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    bool reset = false;
    const int k = mixInputIndex(own);
    if (k >= 0) {
        // Lowered first, so that 0 below means the link being removed was the last one on a mix
        // input.
        --m_connectedInputs;
        m_inScalar[k] = nullptr;
        m_inColour[k] = nullptr;
        if (m_connectedInputs == 0) {
            if (m_out->numConnections() > 0) {
                // The node keeps its kind for its consumer.
                const unsigned kind = m_out->outConnectFlags() & EitherInput;
                m_in[0]->setInConnectFlags(kind);
                m_in[1]->setInConnectFlags(kind);
            } else {
                reset = true;
            }
        }
        if (!reset) {
            // The mask of the freed input is down to one kind by now: a second link narrowed it
            // from the other side, or the branch above did so from the output. After a colour link
            // leaves in2, for example, \"Color2\" becomes editable and \"Value2\" stays grey.
            if (m_in[k]->inConnectFlags() & TerminalScalar)
                m_defValueParam[k]->setActive();
            else
                m_defColorParam[k]->setActive();
        }
    } else if (own && own == m_out) {
        // The link being removed is still counted.
        reset = m_out->numConnections() < 2 && m_connectedInputs == 0;
    }
    // The reset waits until both branches have decided, and runs before the base's hook, so that
    // hook already meets the reopened masks.
    if (reset)
        resetKind();
    OVNode::onDisconnect(own, other);
}

// Back to the state after construction as far as the kind goes. All four defaults become active,
// because the next link may settle either kind.
void BaseMixNode::resetKind()
{
    m_in[0]->setInConnectFlags(EitherInput);
    m_in[1]->setInConnectFlags(EitherInput);
    m_out->setOutConnectFlags(OpenOutput);
    for (int k = 0; k < 2; ++k) {
        m_defValueParam[k]->setActive();
        m_defColorParam[k]->setActive();
    }
}

// Writes the current masks as decimal numbers into a \"termflags\" child. They carry the settled
// kind, which parameters alone do not tell.
int BaseMixNode::storeStateSpecific(QDomDocument &document, QDomElement &element, bool embed) const
{
    Q_UNUSED(embed)
    QDomElement flags = document.createElement(QStringLiteral("termflags"));
    for (int k = 0; k < 2; ++k) {
        flags.setAttribute(
            QLatin1String(InputAttributes[k]), QString::number(m_in[k]->inConnectFlags()));
    }
    flags.setAttribute(QStringLiteral("out"), QString::number(m_out->outConnectFlags()));
    element.appendChild(flags);
    return 0;
}

// Restores masks and nothing else; source pointers, the link counter and the greying of defaults
// come from onConnect. An element without \"termflags\" is accepted and leaves the masks of the
// new node in place.
int BaseMixNode::loadStateSpecific(const QDomElement &element)
{
    const QDomElement flags = element.firstChildElement(QStringLiteral("termflags"));
    if (flags.isNull())
        return 0;
    unsigned mask = 0;
    for (int k = 0; k < 2; ++k) {
        // mask is taken over only when the reader reports success, so a rejected attribute leaves
        // that terminal as it is and does not pass on the value read for the one before.
        if (readStoredTerminalMask(flags.attribute(QLatin1String(InputAttributes[k])), true, &mask))
            m_in[k]->setInConnectFlags(mask);
    }
    if (readStoredTerminalMask(flags.attribute(QStringLiteral("out")), false, &mask))
        m_out->setOutConnectFlags(mask);
    return 0;
}

// --- NodeWeightedMix -----------------------------------------------------------------------------

const OVNodeDescriptor &NodeWeightedMix::m_descriptor
    = *BuiltinNodeTypes::find(QUuid(QStringLiteral("4c657420-6661-6c6c-2075-706f6e206974")));

LTNodes::Node *NodeWeightedMix::create(int uid)
{
    return new NodeWeightedMix(uid);
}

// The publisher and the node are virtual bases, so this most derived class initialises them, and
// the initialisers for them in BaseMixNode do not run for this object. The uid therefore has to be
// passed here as well.
NodeWeightedMix::NodeWeightedMix(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseMixNode(uid, m_descriptor.path, QStringList {QStringLiteral("weight")})
    , m_weight(0.5f)
    , m_weightParam(nullptr)
    , m_weightScalar(nullptr)
{
    VAZevir::IParameterContainer *params = &m_params;
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("basicsBox"), tr("Basics"), params, Active, false));
    const VAZevir::ListItem modes[] = {{Sum, QStringLiteral("Sum")}, {Multiply, QStringLiteral("Multiply")}};
    list.parameters.append(new VAZevir::ListParameter(
        QStringLiteral("mode"), tr("Mode:"), params, &m_mode, modes, 2, Sum, Active));
    // Kept so that linking the weight input can hand the parameter to getGeneratorInterface and
    // unlinking can make it editable again.
    m_weightParam = new VAZevir::NumGroupParameter<float>(QStringLiteral("weight"),
        tr("Weight:"), params, &m_weight, 1, 0.0f, 1.0f, 0.5f, true, Active);
    list.parameters.append(m_weightParam);
    appendDefaults(list);
    m_params.helpItem() = VAZevir::HelpItem(m_descriptor.caption,
        tr("The node combines two 1D or 3D inputs according to the <b>Mode</b> (addition or "
           "multiplication) and the <b>Weight</b>. An unconnected input takes the corresponding "
           "<b>ValueX</b> or <b>ColorX</b> of the Defaults, depending on whether the node is in 1D "
           "or 3D mode.<br><b>Weight</b> is the relative weight of <b>in1</b> (or Value1 or "
           "Color1) in the output: a weight of 0 gives <b>in2</b> for any mode, 1 gives pure "
           "<b>in1</b>."));
    m_params.paramLists().append(list);
}

NodeWeightedMix::~NodeWeightedMix() = default;

const OVNodeDescriptor *NodeWeightedMix::descriptor() const
{
    return &m_descriptor;
}

// Handles the weight input itself and leaves the other terminals to the mixer. The weight goes to
// OVNode directly, past BaseMixNode, so it neither counts as a mix link nor settles the kind: a
// colour mix can have a scalar weight.
int NodeWeightedMix::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own && own == weightTerminal()) {
        if (linkClosesSampleLoop(this, other))
            return -1;
        getGeneratorInterface(&m_weightScalar, other, m_weightParam);
        return OVNode::onConnect(own, other);
    }
    return BaseMixNode::onConnect(own, other);
}

// The mirror of onConnect. The source pointer is cleared at once, so later samples no longer reach
// the node that is being unlinked, and the weight parameter becomes editable again.
void NodeWeightedMix::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own && own == weightTerminal()) {
        m_weightScalar = nullptr;
        m_weightParam->setActive();
        OVNode::onDisconnect(own, other);
        return;
    }
    BaseMixNode::onDisconnect(own, other);
}

float NodeWeightedMix::getSample(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    const float w = weightAt(p, uv, footprint);
    const float a = inputValue(0, p, uv, footprint);
    const float b = inputValue(1, p, uv, footprint);
    if (m_mode == Sum)
        return a * w + b * (1.0f - w);
    return signedPower(a, w) * signedPower(b, 1.0f - w);
}

// The weight is sampled once and serves all three channels. Both inputs are read into local arrays
// before colour is written, so the output is not touched until the sources have answered.
void NodeWeightedMix::getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
    const VAZevir::Vector *footprint) const
{
    const float w = weightAt(p, uv, footprint);
    float c1[3];
    float c2[3];
    inputColour(0, p, uv, c1, footprint);
    inputColour(1, p, uv, c2, footprint);
    for (int i = 0; i < 3; ++i) {
        colour[i] = m_mode == Sum ? c1[i] * w + c2[i] * (1.0f - w)
                                  : signedPower(c1[i], w) * signedPower(c2[i], 1.0f - w);
    }
}

// --- NodeArithmeticMix ---------------------------------------------------------------------------

const OVNodeDescriptor &NodeArithmeticMix::m_descriptor
    = *BuiltinNodeTypes::find(QUuid(QStringLiteral("d8935383-fb71-48e3-94e5-33277f71d160")));

LTNodes::Node *NodeArithmeticMix::create(int uid)
{
    return new NodeArithmeticMix(uid);
}

// The arithmetic of one channel, used for the scalar sample and for each of the three colour
// channels, so both kinds of a mode agree.
float NodeArithmeticMix::combine(int mode, float a, float b)
{
    switch (mode) {
    case Addition:
        return a + b;
    case Subtraction:
        return a - b;
    case Multiplication:
        return a * b;
    case Division: {
        // The quotient is held within -5 to 5, so a small divisor cannot produce a huge sample: 1
        // / 0.1 = 10 becomes 5, and 1 / 0, which is infinity in floating point, becomes 5 too.
        const float q = a / b;
        if (q > 5.0f)
            return 5.0f;
        if (q < -5.0f)
            return -5.0f;
        return q;
    }
    case Difference:
        // The distance between the two, whichever is larger: 0.2 and 0.5 give 0.3 in either order.
        return a > b ? a - b : b - a;
    case Average:
        return (a + b) * 0.5f;
    case Min:
        return a > b ? b : a;
    default: // Max, and any mode outside the list
        return a > b ? a : b;
    }
}

NodeArithmeticMix::NodeArithmeticMix(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseMixNode(uid, m_descriptor.path, QStringList())
{
    VAZevir::IParameterContainer *params = &m_params;
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("basicsBox"), tr("Basics"), params, Active, false));
    // The ids are what the parameter stores in m_mode and what combine switches on. An added
    // operation needs an entry here, a case there and a higher count in the call below.
    const VAZevir::ListItem modes[] = {{Addition, QStringLiteral("Addition")},
        {Subtraction, QStringLiteral("Subtraction")},
        {Multiplication, QStringLiteral("Multiplication")}, {Division, QStringLiteral("Division")},
        {Difference, QStringLiteral("Difference")}, {Average, QStringLiteral("Average")},
        {Min, QStringLiteral("Min")}, {Max, QStringLiteral("Max")}};
    list.parameters.append(new VAZevir::ListParameter(
        QStringLiteral("mode"), tr("Mode:"), params, &m_mode, modes, 8, Addition, Active));
    appendDefaults(list);
    m_params.helpItem() = VAZevir::HelpItem(m_descriptor.caption,
        tr("The node combines two 1D or 3D inputs by one of the elementary arithmetic operations, "
           "the average, or the maximum or minimum, as the <b>Mode</b> chooses. An unconnected "
           "input takes the corresponding <b>ValueX</b> or <b>ColorX</b> of the Defaults, "
           "depending on whether the node is in 1D or 3D mode."));
    m_params.paramLists().append(list);
}

NodeArithmeticMix::~NodeArithmeticMix() = default;

const OVNodeDescriptor *NodeArithmeticMix::descriptor() const
{
    return &m_descriptor;
}

float NodeArithmeticMix::getSample(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    return combine(m_mode, inputValue(0, p, uv, footprint), inputValue(1, p, uv, footprint));
}

// Each input is sampled once as a whole colour, then the channels are combined independently, so a
// maximum can take red from one input and blue from the other.
void NodeArithmeticMix::getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
    const VAZevir::Vector *footprint) const
{
    float c1[3];
    float c2[3];
    inputColour(0, p, uv, c1, footprint);
    inputColour(1, p, uv, c2, footprint);
    for (int i = 0; i < 3; ++i)
        colour[i] = combine(m_mode, c1[i], c2[i]);
}

// --- NodeFractal ---------------------------------------------------------------------------------

namespace {

// Changes its arguments in place, so repeated calls accumulate: after two calls with factor 2 the
// source is sampled at four times the original coordinates. Position and texture coordinates grow
// together, since the source may read either.
inline void scaleCoordinates(VAZevir::Point &p, float (&uv)[2], float factor)
{
    p *= factor;
    uv[0] *= factor;
    uv[1] *= factor;
}

} // namespace

const OVNodeDescriptor &NodeFractal::m_descriptor
    = *BuiltinNodeTypes::find(QUuid(QStringLiteral("774bb648-bd7e-4bfe-b423-1c9c8af5bfee")));

LTNodes::Node *NodeFractal::create(int uid)
{
    return new NodeFractal(uid);
}

// Builds the parameters first, then registers the change callback and runs paramChanged(null),
// which needs m_offsetParam to be set.
NodeFractal::NodeFractal(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseGeneratorNode(uid, QStringLiteral("in"), QStringLiteral("out"))
    , m_params(this, m_descriptor.path, QString())
    , m_mode(Sum)
    , m_octaves(3.0f)
    , m_increment(0.5f)
    , m_lacunarity(2.0f)
    , m_offset(0.4f)
    , m_offsetParam(nullptr)
    , m_outScale(1.0f)
{
    VAZevir::IParameterContainer *params = &m_params;
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("basicsBox"), tr("Basics"), params, Active, false));
    const VAZevir::ListItem modes[] = {{Sum, QStringLiteral("Sum")},
        {SumOfAbs, QStringLiteral("Sum of Abs")}, {Multifractal, QStringLiteral("Multifractal")}};
    list.parameters.append(new VAZevir::ListParameter(
        QStringLiteral("mode"), tr("Mode:"), params, &m_mode, modes, 3, Sum, Active));
    addFloat(list, params, "octaves", tr("Octaves:"), &m_octaves, 1, MinOctaves, MaxOctaves, 3.0f,
        true, Active);
    addFloat(list, params, "increment", tr("Increment:"), &m_increment, 1, 0.01f, 2.0f, 0.5f, true,
        Active);
    addFloat(list, params, "lacunarity", tr("Lacunarity:"), &m_lacunarity, 1, 0.01f, 5.0f, 2.0f,
        true, Active);
    // The one parameter whose pointer is kept, as its activity depends on the mode.
    m_offsetParam = addFloat(list, params, "offset", tr("Multifractal Offset:"), &m_offset, 1,
        -2.0f, 2.0f, 0.4f, true, Active);
    addFloat(list, params, "outScale", tr("Output Scale:"), &m_outScale, 1, 0.1f, 10.0f, 1.0f,
        true, Active);
    m_params.helpItem() = VAZevir::HelpItem(m_descriptor.caption,
        tr("The node outputs a fractal composition of its 1D or 3D input. <b>Sum</b> adds input "
           "samples taken at different scales, <b>Sum of Abs</b> does the same with their "
           "absolute values, and <b>Multifractal</b> multiplies the samples.<br><b>Octaves</b>: "
           "how many input scales are combined. <b>Increment</b>: the ratio of the amplitudes of "
           "successive terms. <b>Lacunarity</b>: the ratio of their spatial scales."));
    m_params.paramLists().append(list);
    // The entry holds this pointer, which is why the destructor has to take it out again.
    m_params.paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<NodeFractal>, this});
    paramChanged(nullptr);
}

// Removes the callback while the node is still whole, so the container holds no entry for it when
// the members are destroyed.
NodeFractal::~NodeFractal()
{
    m_params.removeFromParamCallbacks(this);
}

const OVNodeDescriptor *NodeFractal::descriptor() const
{
    return &m_descriptor;
}

// Nothing numeric is derived here: samples read octaves, increment, lacunarity and scale directly.
// Only the greying of the offset follows the mode, because the sums do not read it. Null stands
// for a change of everything.
void NodeFractal::paramChanged(VAZevir::Parameter *changed)
{
    if (!changed || changed->named(QStringLiteral("mode")))
        setActiveState(m_offsetParam, m_mode == Multifractal);
}

// Brings the stored number into 1 to 15 for each sample: 40 becomes 15, 0.2 becomes 1. NaN fails
// both comparisons of the first test and the one below, so it also ends as 1. The loops rely on
// getting at least one whole octave, and the sample buffer on the upper bound.
float NodeFractal::octaveCount() const
{
    if (m_octaves >= MinOctaves && m_octaves <= MaxOctaves)
        return m_octaves;
    return m_octaves > MaxOctaves ? MaxOctaves : MinOctaves; // below the range, or NaN
}

// The footprint is not used, and the octaves pass null to the source. Without a scalar source the
// result is 0.5 times the output scale, whatever the mode, so the scale still shows on an unlinked
// node.
float NodeFractal::getSample(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    Q_UNUSED(footprint)
    if (!m_inputScalar)
        return 0.5f * m_outScale;
    return multiplies(m_mode) ? calcFractalMul(p.x(), p.y(), p.z(), uv[0], uv[1])
                              : calcFractalSum(p.x(), p.y(), p.z(), uv[0], uv[1]);
}

// The same choice as getSample for callers that hold loose coordinates; the two have to stay
// alike, or a chain of nodes would see another pattern than a direct consumer.
float NodeFractal::getSampleAt(
    float x, float y, float z, float u, float v, const VAZevir::Vector *footprint) const
{
    Q_UNUSED(footprint)
    if (!m_inputScalar)
        return 0.5f * m_outScale;
    return multiplies(m_mode) ? calcFractalMul(x, y, z, u, v) : calcFractalSum(x, y, z, u, v);
}

void NodeFractal::getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
    const VAZevir::Vector *footprint) const
{
    Q_UNUSED(footprint)
    if (!m_inputColor) {
        colour[0] = colour[1] = colour[2] = 0.5f * m_outScale;
        return;
    }
    // The colour helpers scale point and coordinates in place, and the caller's are const, so they
    // work on copies.
    VAZevir::Point point = p;
    float coordinates[2] = {uv[0], uv[1]};
    if (multiplies(m_mode))
        calcFractalMul3D(point, coordinates, colour);
    else
        calcFractalSum3D(point, coordinates, colour);
}

// Samples the source once per octave, each time at coordinates multiplied by the lacunarity again,
// with weights that shrink or grow by the increment. A fractional octave count blends the last
// octave in: 2.5 octaves with increment 0.5 weigh the samples 1, 0.5 and 0.5 x 0.25 = 0.125, so
// moving the slider does not make a whole octave pop in.
float NodeFractal::calcFractalSum(float x, float y, float z, float u, float v) const
{
    const Base1DGenerator *source = m_inputScalar;
    const float octaves = octaveCount();
    const int n = int(octaves);
    const float fraction = octaves - float(n);
    // A remainder of up to 0.001 is dropped, which spares a source call whose share would hardly
    // show.
    const bool partial = fraction > 0.001f;
    // The samples first, then their weighted sum: across each call to the source only the
    // coordinates have to be kept, which go to it by value.
    float samples[int(MaxOctaves) + 1];
    // The count fits the buffer of 16: 15 octaves leave no fraction and need 15 entries, and 14.5
    // needs 14 + 1.
    const int count = n + (partial ? 1 : 0);
    for (int octave = 0;;) {
        samples[octave] = source->getSampleAt(x, y, z, u, v, nullptr);
        // The test stands between sampling and scaling, so one sample is taken in any case and the
        // coordinates are not scaled after the last.
        if (++octave >= count)
            break;
        x *= m_lacunarity;
        y *= m_lacunarity;
        z *= m_lacunarity;
        u *= m_lacunarity;
        v *= m_lacunarity;
    }
    // Sum of Abs differs from Sum in this one step: each sample loses its sign before it is
    // weighted, so negative parts fold up instead of cancelling positive ones.
    const bool absolute = m_mode == SumOfAbs;
    const float increment = m_increment;
    float sum = 0.0f;
    float weight = 1.0f;
    float total = 1.0f;
    // Covers the whole octaves. The loop ends before the weight is multiplied again, and the
    // partial octave below does that step itself.
    for (int octave = 0;; ++octave) {
        const float s = absolute ? std::fabs(samples[octave]) : samples[octave];
        sum += s * weight;
        total += weight;
        if (octave + 1 >= n)
            break;
        weight *= increment;
    }
    if (partial) {
        weight *= increment;
        const float w = fraction * weight;
        // Index n is the entry after the n whole octaves; it was filled only because count
        // included the partial one.
        const float s = absolute ? std::fabs(samples[n]) : samples[n];
        sum += s * w;
        total += w;
    }
    return sum * m_outScale / total;
}

// Multiplies the terms (sample + offset) x weight. The weight itself shrinks per octave, so with
// increment 0.5 three octaves bring a factor of 1 x 0.5 x 0.25 = 0.125 into the product. The
// fraction of the octave count has no effect here: 3.7 gives three terms.
float NodeFractal::calcFractalMul(float x, float y, float z, float u, float v) const
{
    const Base1DGenerator *source = m_inputScalar;
    const int n = int(octaveCount());
    const float increment = m_increment;
    const float lacunarity = m_lacunarity;
    const float offset = m_offset;
    float product = 1.0f;
    float weight = 1.0f;
    for (int octave = 1;; ++octave) {
        product *= (source->getSampleAt(x, y, z, u, v, nullptr) + offset) * weight;
        // Leaves after the last term, before weight and coordinates are advanced for an octave
        // that will not be sampled.
        if (octave >= n)
            break;
        weight *= increment;
        x *= lacunarity;
        y *= lacunarity;
        z *= lacunarity;
        u *= lacunarity;
        v *= lacunarity;
    }
    return product * m_outScale;
}

// The colour form of calcFractalSum with the same octaves and weights, but summing as it goes
// instead of buffering. It changes p and uv, so callers must pass copies, and rgb must not be
// null.
void NodeFractal::calcFractalSum3D(VAZevir::Point &p, float (&uv)[2], float *rgb) const
{
    const float octaves = octaveCount();
    const int n = int(octaves);
    const bool absolute = m_mode == SumOfAbs;
    // Cleared first, because the lambda adds to what is there.
    rgb[0] = rgb[1] = rgb[2] = 0.0f;
    float weight = 1.0f;
    float total = 1.0f;
    float c[3];
    // Samples the source at the current coordinates and adds the colour with weight w. Coordinates
    // must be scaled before the call, since p and uv are captured by reference.
    const auto add = [&](float w) {
        m_inputColor->getSample3(p, uv, c, nullptr);
        for (int i = 0; i < 3; ++i)
            rgb[i] += (absolute ? std::fabs(c[i]) : c[i]) * w;
        total += w;
    };
    for (int octave = 1;; ++octave) {
        add(weight);
        if (octave >= n)
            break;
        weight *= m_increment;
        scaleCoordinates(p, uv, m_lacunarity);
    }
    const float fraction = octaves - float(n);
    // The partial octave needs the advance that the loop skipped on leaving. With 2.5 octaves and
    // increment 0.5 the weight goes from 0.5 to 0.25 here and half of that is added.
    if (fraction > 0.001f) {
        weight *= m_increment;
        scaleCoordinates(p, uv, m_lacunarity);
        add(fraction * weight);
    }
    const float factor = m_outScale / total;
    for (int i = 0; i < 3; ++i)
        rgb[i] *= factor;
}

// The colour form of calcFractalMul. Like the colour sum it scales the caller's p and uv, and it
// drops the fraction of the octave count.
void NodeFractal::calcFractalMul3D(VAZevir::Point &p, float (&uv)[2], float *rgb) const
{
    const int n = int(octaveCount());
    // Starting the product at the output scale includes that factor once, so no final
    // multiplication is needed.
    rgb[0] = rgb[1] = rgb[2] = m_outScale;
    float weight = 1.0f;
    float c[3];
    for (int octave = 1;; ++octave) {
        m_inputColor->getSample3(p, uv, c, nullptr);
        for (int i = 0; i < 3; ++i)
            rgb[i] *= (c[i] + m_offset) * weight;
        if (octave >= n)
            break;
        weight *= m_increment;
        scaleCoordinates(p, uv, m_lacunarity);
    }
}

// --- NodeMaterialTrans ---------------------------------------------------------------------------

namespace {

// The indices of the material transform's lists in its container.
enum TransList : int { TransBasic, TransXyzPsr, TransXyzMatrix, TransUvPsr, TransUvMatrix };

// The range of the material transform's scales.
const float MinTransScale = 0.01f;
// Equal to the upper limit declared for \"scale\" and \"uvScale\" in the constructor; keep them
// together, or a value the user can set would be cut here.
const float MaxTransScale = 100.0f;

// A scale within its range, as the transform divides by it: a stored scene may hold any number
// (values are read unclamped), and a scale of 0 (or NaN) would turn every sample into NaN.
inline float boundedScale(float s)
{
    // NaN fails this test and the next comparison and so ends at the minimum, as 0 and negative
    // numbers do: 0 gives 0.01, 250 gives 100.
    if (s >= MinTransScale && s <= MaxTransScale)
        return s;
    return s > MaxTransScale ? MaxTransScale : MinTransScale;
}

} // namespace

const OVNodeDescriptor &NodeMaterialTrans::m_descriptor
    = *BuiltinNodeTypes::find(QUuid(QStringLiteral("ce70e81d-5523-48b7-8bac-5a75c81e4d5c")));

LTNodes::Node *NodeMaterialTrans::create(int uid)
{
    return new NodeMaterialTrans(uid);
}

NodeMaterialTrans::NodeMaterialTrans(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseGeneratorNode(uid, QStringLiteral("in"), QStringLiteral("out"))
    , m_params(this, m_descriptor.path, QString())
    , m_xyzMode(Disabled)
    , m_matrix {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}
    , m_uvMode(Disabled)
    , m_uvPosition {0.0f, 0.0f}
    , m_uvScale {1.0f, 1.0f}
    , m_uvInvScale {1.0f, 1.0f}
    , m_uvRotation(0.0f)
    , m_uvCos(1.0f)
    , m_uvSin(0.0f)
    , m_uvMatrix {{1, 0, 0}, {0, 1, 0}}
{
    // The spatial components start at the identity, pivot at the origin; mirror and shear stay
    // 0 (no parameter reaches them).
    m_xyzAffine.set(m_spatial);
    // The parameters are spread over five lists: one with the two modes, which stays active, and a
    // components list and a matrix list for each of the two coordinate spaces, which paramChanged
    // switches.
    VAZevir::IParameterContainer *params = &m_params;
    const VAZevir::ListItem modes[] = {{Disabled, QStringLiteral("Disable")},
        {PositionScaleRotation, QStringLiteral("Pos-Scale-Rot")}, {Matrix, QStringLiteral("Matrix")}};

    VAZevir::ParameterList basic(QStringLiteral("basic"), true);
    basic.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("transBox"), tr("Coord Transform"), params, Active, false));
    basic.parameters.append(new VAZevir::ListParameter(QStringLiteral("xyzMode"),
        tr("Spatial Mode:"), params, &m_xyzMode, modes, 3, Disabled, Active));
    basic.parameters.append(new VAZevir::ListParameter(
        QStringLiteral("uvMode"), tr("UV Mode:"), params, &m_uvMode, modes, 3, Disabled, Active));

    VAZevir::ParameterList xyzPsr(QStringLiteral("xyzPsr"), false);
    xyzPsr.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("psrBox"), tr("Spatial Transform"), params, Active, false));
    addFloat(xyzPsr, params, "position", tr("Position:"), m_spatial.translation, 3, -1000.0f,
        1000.0f, 0.0f, false, Active);
    addFloat(xyzPsr, params, "scale", tr("Scale:"), m_spatial.scale, 3, 0.01f, 100.0f, 1.0f, false,
        Active);
    addFloat(xyzPsr, params, "rotation", tr("Rotation:"), m_spatial.rotation, 3, -180.0f, 180.0f,
        0.0f, false, Active);

    VAZevir::ParameterList xyzMatrix(QStringLiteral("xyzMatrix"), false);
    xyzMatrix.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("matrixBox"), tr("Spatial Transform"), params, Active, false));
    // Each row of the spatial matrix is one parameter of four floats, the fourth being the
    // translation. The names are plain letters, so they must stay distinct from the \"u\" and
    // \"v\" rows below.
    const char *const rows[] = {"x", "y", "z"};
    const QString rowTexts[] = {tr("X:"), tr("Y:"), tr("Z:")};
    for (int i = 0; i < 3; ++i) {
        addFloat(xyzMatrix, params, rows[i], rowTexts[i], m_matrix[i], 4, -10.0f, 10.0f, 1.0f,
            false, Active);
    }

    VAZevir::ParameterList uvPsr(QStringLiteral("uvPsr"), false);
    uvPsr.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("uvPsrBox"), tr("UV Transform"), params, Active, false));
    addFloat(uvPsr, params, "uvPosition", tr("Position:"), m_uvPosition, 2, -1.0f, 1.0f, 0.0f,
        false, Active);
    addFloat(
        uvPsr, params, "uvScale", tr("Scale:"), m_uvScale, 2, 0.01f, 100.0f, 1.0f, false, Active);
    addFloat(uvPsr, params, "uvRotation", tr("Rotation:"), &m_uvRotation, 1, -180.0f, 180.0f, 0.0f,
        false, Active);

    VAZevir::ParameterList uvMatrix(QStringLiteral("uvMatrix"), false);
    uvMatrix.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("uvMatrixBox"), tr("UV Transform"), params, Active, false));
    addFloat(uvMatrix, params, "u", tr("U:"), m_uvMatrix[0], 3, -10.0f, 10.0f, 1.0f, false, Active);
    addFloat(uvMatrix, params, "v", tr("V:"), m_uvMatrix[1], 3, -10.0f, 10.0f, 1.0f, false, Active);

    m_params.helpItem() = VAZevir::HelpItem(
        m_descriptor.caption, tr("The node performs matrix transform of material coordinates."));
    QList<VAZevir::ParameterList> &lists = m_params.paramLists();
    // The order has to match TransList, because paramChanged finds the lists by those indices.
    lists.append(basic);
    lists.append(xyzPsr);
    lists.append(xyzMatrix);
    lists.append(uvPsr);
    lists.append(uvMatrix);

    // The rows' declared defaults are rows of ones (what a reset gives); a new node starts from
    // the identity, written straight into their storage.
    for (int i = 0; i < 3; ++i) {
        // Ones on the diagonal of the 3 x 3 part; column 3 never equals a row index, so the
        // translation stays 0.
        for (int j = 0; j < 4; ++j)
            m_matrix[i][j] = i == j ? 1.0f : 0.0f;
    }
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 3; ++j)
            m_uvMatrix[i][j] = i == j ? 1.0f : 0.0f;
    }

    m_params.paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<NodeMaterialTrans>, this});
    // This has to come last: it needs the lists in the container, and it fills the column arrays
    // for the samples, which the initialiser list leaves unset.
    paramChanged(nullptr);
}

NodeMaterialTrans::~NodeMaterialTrans()
{
    m_params.removeFromParamCallbacks(this);
}

const OVNodeDescriptor *NodeMaterialTrans::descriptor() const
{
    return &m_descriptor;
}

// Renews the values derived from one parameter, or from all of them for null. The matrix rows and
// the UV position need no step here, as samples read them directly.
void NodeMaterialTrans::paramChanged(VAZevir::Parameter *changed)
{
    // With null the test holds for each name, so a single pass through the blocks below derives
    // everything.
    const auto is = [changed](const char *name) {
        return !changed || changed->named(QLatin1String(name));
    };
    if (is("scale") || is("rotation") || is("position")) {
        // Works on a copy, so the number the user or a scene stored stays as it is while the
        // matrix is built from scales within range.
        VAZevir::ComposedTransform bounded = m_spatial;
        for (float &scale : bounded.scale)
            scale = boundedScale(scale);
        m_xyzAffine.set(bounded);
        // The inverse's columns for the samples, each with a zero in its fourth lane.
        for (int column = 0; column < 4; ++column) {
            for (int row = 0; row < 3; ++row)
                m_xyzColumns[column][row] = m_xyzAffine.inverse.values[row][column];
            m_xyzColumns[column][3] = 0.0f;
        }
    }
    QList<VAZevir::ParameterList> &lists = m_params.paramLists();
    // The size test protects the indexing: the largest index used here is TransXyzMatrix, and the
    // lists must reach beyond it.
    if (is("xyzMode") && lists.size() > TransXyzMatrix) {
        // At most one of the two lists is active; in the disabled mode neither is.
        lists[TransXyzPsr].active = m_xyzMode == PositionScaleRotation;
        lists[TransXyzMatrix].active = m_xyzMode == Matrix;
    }
    if (is("uvMode") && lists.size() > TransUvMatrix) {
        lists[TransUvPsr].active = m_uvMode == PositionScaleRotation;
        lists[TransUvMatrix].active = m_uvMode == Matrix;
    }
    if (is("uvScale")) {
        // Dividing once here lets each sample multiply. The bound keeps the result finite: a
        // stored scale of 0 gives 1 / 0.01 = 100.
        m_uvInvScale[0] = 1.0f / boundedScale(m_uvScale[0]);
        m_uvInvScale[1] = 1.0f / boundedScale(m_uvScale[1]);
    }
    if (is("uvRotation")) {
        const float angle = m_uvRotation * RadiansPerDegree;
        m_uvCos = std::cos(angle);
        m_uvSin = std::sin(angle);
        // The rotation matrix by columns, so that a sample can multiply a whole column by u or v.
        // At 90 degrees the columns are (0, 1) and (-1, 0), which takes (1, 0) to (0, 1).
        const float columns[2][2] = {{m_uvCos, m_uvSin}, {-m_uvSin, m_uvCos}};
        for (int column = 0; column < 2; ++column) {
            for (int lane = 0; lane < 4; ++lane)
                m_uvRotationColumns[column][lane] = lane < 2 ? columns[column][lane] : 0.0f;
        }
    }
}

namespace {

// One row of a 3 x 4 matrix applied to (x, y, z, 1), and to (x, y, z, 0) for a vector. The sums
// are paired, so that the result waits for two additions after the products rather than three:
// every sample of the input waits for its point.
inline float affineRow(const float (&row)[4], float x, float y, float z)
{
    return (row[0] * x + row[1] * y) + (row[2] * z + row[3]);
}

inline float linearRow(const float (&row)[4], float x, float y, float z)
{
    return (row[0] * x + row[1] * y) + row[2] * z;
}

// Footprint vectors are differences between points, so they follow the rotation and scale of a
// matrix but not its translation; adding it would lengthen them by an unrelated shift.
inline VAZevir::Vector linearVector(const float (&m)[3][4], const VAZevir::Vector &v)
{
    return VAZevir::Vector(linearRow(m[0], v.x(), v.y(), v.z()),
        linearRow(m[1], v.x(), v.y(), v.z()), linearRow(m[2], v.x(), v.y(), v.z()));
}

#ifdef __SSE2__
// Two floats from memory into the low lanes, zeros above.
inline __m128 loadPair(const float (&pair)[2])
{
    // Reads exactly two floats; loading four would run past the end of the pair.
    return _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64 *>(pair));
}

// Copies lane 1 into the lowest lane, the one a scalar can be taken from.
inline float lane1(__m128 lanes)
{
    return _mm_cvtss_f32(_mm_shuffle_ps(lanes, lanes, _MM_SHUFFLE(1, 1, 1, 1)));
}
#endif

} // namespace

// Inlined into the samples: the mapped values stay in registers up to the input's call. In the
// position-scale-rotation modes the lanes of a vector compute the rows side by side, each lane
// the scalar expression with the same operands in the same order (a - b is a + -b exactly), so
// the mapped values are those of the scalar form bit for bit, in fewer instructions.
Q_ALWAYS_INLINE NodeMaterialTrans::Mapped NodeMaterialTrans::map(
    float x, float y, float z, float u, float v) const
{
    Mapped out;
    // Spatial and texture coordinates have independent modes, so any pairing of them can occur in
    // one call.
    if (m_xyzMode == PositionScaleRotation) {
        // The inverse of the forward matrix: the input's pattern shows moved, rotated and scaled.
#ifdef __SSE2__
        const float(&c)[4][4] = m_xyzColumns;
        // Each column times its coordinate gives the shares of all three rows at once. _mm_load_ps
        // requires addresses aligned to 16 bytes, so m_xyzColumns has to be declared with that
        // alignment.
        const __m128 xy = _mm_add_ps(_mm_mul_ps(_mm_load_ps(c[0]), _mm_set1_ps(x)),
            _mm_mul_ps(_mm_load_ps(c[1]), _mm_set1_ps(y)));
        const __m128 zw
            = _mm_add_ps(_mm_mul_ps(_mm_load_ps(c[2]), _mm_set1_ps(z)), _mm_load_ps(c[3]));
        const __m128 rows = _mm_add_ps(xy, zw);
        out.x = _mm_cvtss_f32(rows);
        out.y = lane1(rows);
        // Moves the upper two lanes down, which puts the third row's result into the lowest lane.
        out.z = _mm_cvtss_f32(_mm_movehl_ps(rows, rows));
#else
        const float(&m)[3][4] = m_xyzAffine.inverse.values;
        out.x = affineRow(m[0], x, y, z);
        out.y = affineRow(m[1], x, y, z);
        out.z = affineRow(m[2], x, y, z);
#endif
    } else if (m_xyzMode == Matrix) {
        // The matrix is applied as entered, not inverted as the components are. A translation of 1
        // in the X row therefore reads the input at x + 1, which moves its pattern by -1, whereas
        // a position of 1 moves it by +1.
        out.x = affineRow(m_matrix[0], x, y, z);
        out.y = affineRow(m_matrix[1], x, y, z);
        out.z = affineRow(m_matrix[2], x, y, z);
    } else {
        // The disabled mode, and a stored mode outside the list, pass the point through.
        out.x = x;
        out.y = y;
        out.z = z;
    }
    switch (m_uvMode) {
    case PositionScaleRotation: {
#ifdef __SSE2__
        // (cos u + -sin v, sin u + cos v), times the inverse scales, less the position.
        const float(&r)[2][4] = m_uvRotationColumns;
        // As with the spatial columns, the aligned loads need m_uvRotationColumns on a 16-byte
        // boundary.
        const __m128 rotated = _mm_add_ps(_mm_mul_ps(_mm_load_ps(r[0]), _mm_set1_ps(u)),
            _mm_mul_ps(_mm_load_ps(r[1]), _mm_set1_ps(v)));
        // The position is subtracted after the scaling, so it counts in the input's units: without
        // rotation, scale 2 and position 0.25 take u = 1 to 1 x 0.5 - 0.25 = 0.25.
        const __m128 mapped
            = _mm_sub_ps(_mm_mul_ps(rotated, loadPair(m_uvInvScale)), loadPair(m_uvPosition));
        out.u = _mm_cvtss_f32(mapped);
        out.v = lane1(mapped);
#else
        // The same expressions lane by lane for targets without SSE2. A change to either form has
        // to be made in both, or the picture would depend on the platform.
        out.u = (m_uvCos * u - m_uvSin * v) * m_uvInvScale[0] - m_uvPosition[0];
        out.v = (m_uvSin * u + m_uvCos * v) * m_uvInvScale[1] - m_uvPosition[1];
#endif
        break;
    }
    case Matrix:
        // Two rows of three, the last element being the shift, applied as entered like the spatial
        // matrix.
        out.u = (m_uvMatrix[0][0] * u + m_uvMatrix[0][1] * v) + m_uvMatrix[0][2];
        out.v = (m_uvMatrix[1][0] * u + m_uvMatrix[1][1] * v) + m_uvMatrix[1][2];
        break;
    default:
        out.u = u;
        out.v = v;
        break;
    }
    return out;
}

// Takes the two footprint vectors through the same spatial mapping as the point, so the source
// filters over the area it is really asked about. Both pointers must lead to two vectors. The UV
// mode has no influence, as the vectors are spatial.
void NodeMaterialTrans::mapFootprint(const VAZevir::Vector *footprint, VAZevir::Vector *out) const
{
    switch (m_xyzMode) {
    case PositionScaleRotation:
        out[0] = linearVector(m_xyzAffine.inverse.values, footprint[0]);
        out[1] = linearVector(m_xyzAffine.inverse.values, footprint[1]);
        break;
    case Matrix:
        out[0] = linearVector(m_matrix, footprint[0]);
        out[1] = linearVector(m_matrix, footprint[1]);
        break;
    default:
        out[0] = footprint[0];
        out[1] = footprint[1];
        break;
    }
}

// Gives callers the whole mapping at once. outFootprint is written only when a footprint comes in;
// with null it keeps its old contents and must not be read as a result.
void NodeMaterialTrans::transform(const VAZevir::Point &p, const float (&uv)[2],
    const VAZevir::Vector *footprint, VAZevir::Point &outPoint, float (&outUv)[2],
    VAZevir::Vector *outFootprint) const
{
    const Mapped m = map(p.x(), p.y(), p.z(), uv[0], uv[1]);
    outPoint.set(m.x, m.y, m.z);
    outUv[0] = m.u;
    outUv[1] = m.v;
    if (footprint)
        mapFootprint(footprint, outFootprint);
}

// The common body of the two scalar samples. An unlinked node answers 0.5 before any mapping is
// done.
Q_ALWAYS_INLINE float NodeMaterialTrans::sampleMapped(
    float x, float y, float z, float u, float v, const VAZevir::Vector *footprint) const
{
    const Base1DGenerator *source = m_inputScalar;
    if (!source)
        return 0.5f;
    const Mapped m = map(x, y, z, u, v);
    if (!footprint) // the common case: a call the compiler can make in place of this frame
        return source->getSampleAt(m.x, m.y, m.z, m.u, m.v, nullptr);
    // The mapped vectors live in this frame, so the source may use them during the call but not
    // keep the pointer.
    VAZevir::Vector vectors[2];
    mapFootprint(footprint, vectors);
    return source->getSampleAt(m.x, m.y, m.z, m.u, m.v, vectors);
}

float NodeMaterialTrans::getSample(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    return sampleMapped(p.x(), p.y(), p.z(), uv[0], uv[1], footprint);
}

float NodeMaterialTrans::getSampleAt(
    float x, float y, float z, float u, float v, const VAZevir::Vector *footprint) const
{
    return sampleMapped(x, y, z, u, v, footprint);
}

// Maps once and asks the source for the whole colour, so the three channels come from the same
// place. An unlinked node answers mid grey.
void NodeMaterialTrans::getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
    const VAZevir::Vector *footprint) const
{
    const Base3DGenerator *source = m_inputColor;
    if (!source) {
        colour[0] = colour[1] = colour[2] = 0.5f;
        return;
    }
    const Mapped m = map(p.x(), p.y(), p.z(), uv[0], uv[1]);
    const float coordinates[2] = {m.u, m.v};
    VAZevir::Vector vectors[2];
    if (footprint)
        mapFootprint(footprint, vectors);
    // Without a footprint the array was never filled, so null is passed on in its place and the
    // source takes its own path for samples without one.
    source->getSample3(
        VAZevir::Point(m.x, m.y, m.z), coordinates, colour, footprint ? vectors : nullptr);
}

// --- NodeStretch ---------------------------------------------------------------------------------

const OVNodeDescriptor &NodeStretch::m_descriptor
    = *BuiltinNodeTypes::find(QUuid(QStringLiteral("fa4d2fdb-220a-414a-b326-2ffb2ba07648")));

LTNodes::Node *NodeStretch::create(int uid)
{
    return new NodeStretch(uid);
}

// The reciprocal of a scale, kept finite around 0. The cut at 0.001 meets 1 / 0.001 = 1000, so the
// factor does not jump there. The sign survives, which keeps mirrored axes mirrored: 4 gives 0.25,
// -0.0005 gives -1000, and 0 gives 1000.
float NodeStretch::factorOf(float s)
{
    if (std::fabs(s) > 0.001f)
        return 1.0f / s;
    return s >= 0.0f ? 1000.0f : -1000.0f;
}

// Scales and offsets start neutral, so a new node passes coordinates through unchanged.
NodeStretch::NodeStretch(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseGeneratorNode(uid, QStringLiteral("in"), QStringLiteral("out"))
    , m_params(this, m_descriptor.path, QString())
    , m_globalScale(1.0f)
    , m_xyzScale {1.0f, 1.0f, 1.0f}
    , m_xyzFactor {1.0f, 1.0f, 1.0f}
    , m_xyzOffset {0.0f, 0.0f, 0.0f}
    , m_uvGlobalScale(1.0f)
    , m_uvScale {1.0f, 1.0f}
    , m_uvFactor {1.0f, 1.0f}
    , m_uvOffset {0.0f, 0.0f}
{
    VAZevir::IParameterContainer *params = &m_params;
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    // The braces in the title name parameters of this list and a component index. Renaming one of
    // those parameters means changing the title, and its translations, as well.
    list.parameters.append(new VAZevir::GroupBoxParameter(QStringLiteral("xyzBox"),
        tr("Spatial ({globalScale:0}x : {xyzScale:0}x+{xyzOffset:0}, {xyzScale:1}x+{xyzOffset:1}, "
           "{xyzScale:2}x+{xyzOffset:2})"),
        params, Active, false));
    // The range runs through 0 to negative values, since a negative scale mirrors the material;
    // factorOf takes care of the stretch around 0.
    addFloat(list, params, "globalScale", tr("Scale:"), &m_globalScale, 1, -10.0f, 10.0f, 1.0f,
        true, ActiveCrucial);
    addFloat(list, params, "xyzScale", tr("Scale:"), m_xyzScale, 3, -10.0f, 10.0f, 1.0f, false,
        Active);
    addFloat(list, params, "xyzOffset", tr("Offset:"), m_xyzOffset, 3, -10.0f, 10.0f, 0.0f, false,
        Active);
    list.parameters.append(new VAZevir::GroupBoxParameter(QStringLiteral("uvBox"),
        tr("UV ({uvGlobalScale:0}x : {uvScale:0}x+{uvOffset:0}, {uvScale:1}x+{uvOffset:1})"),
        params, Active, false));
    addFloat(list, params, "uvGlobalScale", tr("Scale:"), &m_uvGlobalScale, 1, -10.0f, 10.0f, 1.0f,
        true, ActiveCrucial);
    addFloat(
        list, params, "uvScale", tr("Scale:"), m_uvScale, 2, -10.0f, 10.0f, 1.0f, false, Active);
    addFloat(
        list, params, "uvOffset", tr("Offset:"), m_uvOffset, 2, -10.0f, 10.0f, 0.0f, false, Active);
    m_params.helpItem() = VAZevir::HelpItem(m_descriptor.caption,
        tr("The node scales and shifts material coordinates which looks like "
           "stretching/squeezing of the material on the object's surface. The node allows using "
           "negative scale values for flipping material upside down or left to right."));
    m_params.paramLists().append(list);
    // Registered after the parameters exist, and removed again in the destructor because the entry
    // holds this pointer.
    m_params.paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<NodeStretch>, this});
    paramChanged(nullptr);
}

NodeStretch::~NodeStretch()
{
    m_params.removeFromParamCallbacks(this);
}

const OVNodeDescriptor *NodeStretch::descriptor() const
{
    return &m_descriptor;
}

// Prepares one factor per axis from its own scale times the global one, so scales of 2 and 2 give
// 0.25. The bound near 0 applies to the product: 0.01 x 0.05 = 0.0005 gives 1000 although neither
// scale is that small. Offsets are read directly by the samples and need no step.
void NodeStretch::paramChanged(VAZevir::Parameter *changed)
{
    if (!changed || changed->named(QStringLiteral("xyzScale"))
        || changed->named(QStringLiteral("globalScale"))) {
        for (int i = 0; i < 3; ++i)
            m_xyzFactor[i] = factorOf(m_xyzScale[i] * m_globalScale);
    }
    if (!changed || changed->named(QStringLiteral("uvScale"))
        || changed->named(QStringLiteral("uvGlobalScale"))) {
        for (int i = 0; i < 2; ++i)
            m_uvFactor[i] = factorOf(m_uvScale[i] * m_uvGlobalScale);
    }
}

// Stretches the footprint with the point but leaves the offset out, because the vectors are
// differences. A negative factor turns a component around, which leaves the size of the area as
// the factor's magnitude sets it.
void NodeStretch::mapFootprint(const VAZevir::Vector *footprint, VAZevir::Vector *out) const
{
    const float *f = m_xyzFactor;
    for (int i = 0; i < 2; ++i) {
        const VAZevir::Vector &v = footprint[i];
        out[i] = VAZevir::Vector(v.x() * f[0], v.y() * f[1], v.z() * f[2]);
    }
}

// Inlined into the samples: the stretched values stay in registers up to the input's call.
Q_ALWAYS_INLINE float NodeStretch::sampleMapped(
    float x, float y, float z, float u, float v, const VAZevir::Vector *footprint) const
{
    const Base1DGenerator *source = m_inputScalar;
    if (!source)
        return 0.5f;
    // With scale 2 and offset 0.25, x = 3 is read from the input at 3 x 0.5 - 0.25 = 1.25; the
    // pattern appears twice as large.
    const float *f = m_xyzFactor;
    // Divided by the scale first, the offset subtracted after, in the input's units.
    const float sx = x * f[0] - m_xyzOffset[0];
    const float sy = y * f[1] - m_xyzOffset[1];
    const float sz = z * f[2] - m_xyzOffset[2];
    const float su = u * m_uvFactor[0] - m_uvOffset[0];
    const float sv = v * m_uvFactor[1] - m_uvOffset[1];
    if (!footprint) // the common case: a call the compiler can make in place of this frame
        return source->getSampleAt(sx, sy, sz, su, sv, nullptr);
    VAZevir::Vector vectors[2];
    mapFootprint(footprint, vectors);
    return source->getSampleAt(sx, sy, sz, su, sv, vectors);
}

float NodeStretch::getSample(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    return sampleMapped(p.x(), p.y(), p.z(), uv[0], uv[1], footprint);
}

float NodeStretch::getSampleAt(
    float x, float y, float z, float u, float v, const VAZevir::Vector *footprint) const
{
    return sampleMapped(x, y, z, u, v, footprint);
}

// Repeats the coordinate formula of sampleMapped for colours. The two have to change together, or
// scalar and colour consumers would see the material stretched differently.
void NodeStretch::getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
    const VAZevir::Vector *footprint) const
{
    if (!m_inputColor) {
        colour[0] = colour[1] = colour[2] = 0.5f;
        return;
    }
    const float *f = m_xyzFactor;
    const VAZevir::Point point(p.x() * f[0] - m_xyzOffset[0], p.y() * f[1] - m_xyzOffset[1],
        p.z() * f[2] - m_xyzOffset[2]);
    const float coordinates[2]
        = {uv[0] * m_uvFactor[0] - m_uvOffset[0], uv[1] * m_uvFactor[1] - m_uvOffset[1]};
    VAZevir::Vector vectors[2];
    if (footprint)
        mapFootprint(footprint, vectors);
    // vectors is filled only for a given footprint, so the source gets null otherwise rather than
    // unset values.
    m_inputColor->getSample3(point, coordinates, colour, footprint ? vectors : nullptr);
}

} // namespace LTOVNodes
