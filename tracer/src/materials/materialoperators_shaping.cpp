// The channel nodes (join, split, luma), the shaping operators (clip, threshold, abs, polynomial,
// power, poster, scramble) and the deform warp of materialoperators.h.

#include "materialoperators.h"

#include "lton_nodetypes.h"

#include "ltn_terminal.h"
#include "ltu_params.h"
#include "ltu_random.h"

#include <QUrl>
#include <QUuid>

namespace LTOVNodes {

namespace {

// State that nearly all parameters here start in. Nodes whose controls depend on links or on a
// mode switch it later through setActiveState.
const int Active = 1;
// Used for the luma conversion list alone, the one parameter here whose change also switches other
// parameters between active and inactive.
const int ActiveCrucial = 5;

const unsigned ColourOutput = TerminalMultiLink | TerminalColor;
const unsigned ScalarOutput = TerminalMultiLink | TerminalScalar;

// Builds a one-component float parameter over *storage, appends it to the list and returns it, so
// that a node can keep the pointer for setActiveState or for comparison in paramChanged. The
// storage is a field that the sampling code reads directly. It should already hold def when this
// is called, as each constructor ensures, so that field and parameter agree from the start.
VAZevir::NumGroupParameter<float> *addFloat(VAZevir::ParameterList &list,
    VAZevir::IParameterContainer *container, const char *name, const QString &text, float *storage,
    float min, float max, float def)
{
    auto *parameter = new VAZevir::NumGroupParameter<float>(
        QLatin1String(name), text, container, storage, 1, min, max, def, true, Active);
    list.parameters.append(parameter);
    return parameter;
}

// Each node that has parameters calls this first on its fresh list, so the group box comes before
// the controls it heads.
void appendBasicsBox(VAZevir::ParameterList &list, VAZevir::IParameterContainer *container)
{
    list.parameters.append(new VAZevir::GroupBoxParameter(QStringLiteral("basicsBox"),
        QCoreApplication::translate("LTOVNodes", "Basics"), container, Active, false));
}

// Dereferences the parameter without a check, so it may be called only once the constructor has
// created that parameter. The fields holding these pointers start out null.
void setActiveState(VAZevir::Parameter *parameter, bool active)
{
    if (active)
        parameter->setActive();
    else
        parameter->setInactive();
}

// A null terminal matches no name, so the link hooks can pass their argument straight in.
bool named(const LTNodes::Terminal *terminal, const char *name)
{
    return terminal && terminal->named(QLatin1String(name));
}

// Looks up a node type's shared descriptor by UUID. The result of find is dereferenced at once, so
// the UUID must belong to a registered built-in type. The calls initialise static members, which
// means the lookup has to work during static initialisation, before main runs.
const OVNodeDescriptor &builtin(const char *uuid)
{
    return *BuiltinNodeTypes::find(QUuid(QLatin1String(uuid)));
}

} // namespace

// --- NodeJoin ------------------------------------------------------------------------------------

const OVNodeDescriptor &NodeJoin::m_descriptor = builtin("54686572-6520-7769-6c6c-206265207469");

LTNodes::Node *NodeJoin::create(int uid)
{
    return new NodeJoin(uid);
}

// Creates four scalar inputs whose order fixes the channel index used throughout the class: 0 to 2
// are r, g and b, and 3 is gray. m_channelTerminal and m_channelScalar are parallel arrays over
// that index.
NodeJoin::NodeJoin(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , Base3DGeneratorNode(uid)
    , m_params(this, m_descriptor.path, QString())
    , m_channelScalar {nullptr, nullptr, nullptr, nullptr}
    , m_channelTerminal {nullptr, nullptr, nullptr, nullptr}
    // Set before "defColor" takes it as its default.
    , m_defColor {0.0f, 0.0f, 0.0f, 1.0f}
    , m_defColorParam(nullptr)
{
    // The position in this array is the channel number. Moving "gray" away from index 3 would
    // break updateDefaultColour and getSample3, which address it by that number.
    const char *const names[] = {"r", "g", "b", "gray"};
    for (int i = 0; i < 4; ++i) {
        m_channelTerminal[i]
            = addTerminal(QLatin1String(names[i]), TerminalScalar, 0, VAZevir::HelpItem());
    }
    addTerminal(QStringLiteral("rgb"), 0, ColourOutput, VAZevir::HelpItem());
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    appendBasicsBox(list, &m_params);
    m_defColorParam = new VAZevir::ColorParameter(
        QStringLiteral("defColor"), tr("Default Color:"), &m_params, &m_defColor, Active);
    list.parameters.append(m_defColorParam);
    m_params.helpItem() = VAZevir::HelpItem(m_descriptor.caption,
        tr("The node combines up to three 1D inputs to 3D output (RGB color)."));
    m_params.paramLists().append(list);
}

NodeJoin::~NodeJoin() = default;

const OVNodeDescriptor *NodeJoin::descriptor() const
{
    return &m_descriptor;
}

// Maps one of the node's own terminals to its channel index, or gives -1 for null and for other
// terminals such as the "rgb" output. The hooks rely on -1 to leave m_channelScalar alone.
int NodeJoin::channelOf(const LTNodes::Terminal *own) const
{
    for (int i = 0; i < 4; ++i) {
        if (own && own == m_channelTerminal[i])
            return i;
    }
    return -1;
}

// The default colour matters only while some output channel has no source. With r and g linked,
// blue still comes from it and the control stays active. Linking b, or linking gray alone, covers
// all three channels and makes it inactive.
void NodeJoin::updateDefaultColour()
{
    const bool covered
        = m_channelScalar[3] || (m_channelScalar[0] && m_channelScalar[1] && m_channelScalar[2]);
    setActiveState(m_defColorParam, !covered);
}

// Keeps a direct pointer to the generator behind the linked terminal, so that sampling need not
// walk the graph. A negative result refuses the link.
int NodeJoin::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    const int channel = channelOf(own);
    if (channel >= 0) {
        // Sampling recurses through the stored source pointers, so a cycle would never return. The
        // test comes before the pointer is written, which leaves a refused link without any effect
        // on the channel.
        if (linkClosesSampleLoop(this, other))
            return -1;
        getGeneratorInterface(&m_channelScalar[channel], other, nullptr);
    }
    updateDefaultColour();
    return OVNode::onConnect(own, other);
}

// Clears the channel before anything else, so that no later sample goes through a generator that
// is no longer linked, and so that updateDefaultColour already sees the channel as empty.
void NodeJoin::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    const int channel = channelOf(own);
    if (channel >= 0)
        m_channelScalar[channel] = nullptr;
    updateDefaultColour();
    OVNode::onDisconnect(own, other);
}

// Fills the colour in order of precedence: a linked r, g or b wins, then gray, then the default
// colour. With gray giving 0.3 and r giving 0.9, the result is (0.9, 0.3, 0.3).
void NodeJoin::getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
    const VAZevir::Vector *footprint) const
{
    const Base1DGenerator *gray = m_channelScalar[3];
    // Gray is sampled once and spread over all channels first. The loop below then overwrites just
    // those channels that have a source of their own.
    if (gray)
        colour[0] = colour[1] = colour[2] = gray->getSample(p, uv, footprint);
    for (int i = 0; i < 3; ++i) {
        // Without gray the output array still holds whatever the caller left in it, so each
        // unlinked channel must be written from m_defColor here. With gray it already has its
        // value.
        if (const Base1DGenerator *source = m_channelScalar[i])
            colour[i] = source->getSample(p, uv, footprint);
        else if (!gray)
            colour[i] = m_defColor[i];
    }
}

// --- NodeSplit -----------------------------------------------------------------------------------

NodeSplitTerminal1D::NodeSplitTerminal1D(NodeSplit *host, const QString &name, unsigned inFlags,
    unsigned outFlags, const VAZevir::HelpItem &help, int channel)
    : Terminal1D(host, name, inFlags, outFlags, help)
    , m_host(host)
    , m_channel(channel)
{ }

NodeSplitTerminal1D::~NodeSplitTerminal1D() = default;

// Each output terminal is itself a scalar generator. A node linked to it samples the terminal,
// which passes the request to its host together with its fixed channel number, so one NodeSplit
// can serve three different values.
float NodeSplitTerminal1D::getSample(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    return m_host->channelSample(m_channel, p, uv, footprint);
}

const OVNodeDescriptor &NodeSplit::m_descriptor = builtin("a4b8e9be-d98c-4800-a85b-c263dc5d0914");

LTNodes::Node *NodeSplit::create(int uid)
{
    return new NodeSplit(uid);
}

// Has one colour input and three outputs of a special terminal type. There are no adjustable
// parameters, so m_params carries just the help text.
NodeSplit::NodeSplit(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , Base1DGeneratorNode(uid)
    , m_params(this, m_descriptor.path, QString())
    , m_rgb(nullptr)
    , m_channels {nullptr, nullptr, nullptr}
    , m_rgbColour(nullptr)
{
    m_rgb = addTerminal(QStringLiteral("rgb"), TerminalColor, 0, VAZevir::HelpItem());
    const char *const names[] = {"r", "g", "b"};
    for (int i = 0; i < 3; ++i) {
        // The loop index is both the place in m_channels and the channel the terminal asks its
        // host for, so names must stay in r, g, b order.
        m_channels[i] = new NodeSplitTerminal1D(
            this, QLatin1String(names[i]), 0, ScalarOutput, VAZevir::HelpItem(), i);
        // The terminal is built by hand because it needs its channel number. The qualified call
        // hands this finished object to the node, instead of having one made from a name and flags
        // as for "rgb" above.
        LTNodes::Node::addTerminal(m_channels[i]);
    }
    m_params.helpItem() = VAZevir::HelpItem(
        m_descriptor.caption, tr("The node splits 3D input into three 1D outputs."));
}

NodeSplit::~NodeSplit() = default;

const OVNodeDescriptor *NodeSplit::descriptor() const
{
    return &m_descriptor;
}

// The node as a scalar generator in its own right, with no terminal to tell the channel, stands
// for channel 0 and so gives the same value as the "r" output.
float NodeSplit::getSample(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    return channelSample(0, p, uv, footprint);
}

// Only the "rgb" input has a source to store. Links on the three outputs go straight to the base
// hook.
int NodeSplit::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own && own == m_rgb) {
        // Checked before m_rgbColour is written, because all three outputs sample through that
        // pointer and a loop would recurse without end.
        if (linkClosesSampleLoop(this, other))
            return -1;
        getGeneratorInterface(&m_rgbColour, other, nullptr);
    }
    return OVNode::onConnect(own, other);
}

void NodeSplit::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own && own == m_rgb)
        m_rgbColour = nullptr;
    OVNode::onDisconnect(own, other);
}

// --- NodeLuma ------------------------------------------------------------------------------------

namespace {

// Each of the two standard sets adds up to 1, so a grey input keeps its value: (0.4, 0.4, 0.4)
// gives 0.4 with either. Custom weights are used as entered and are not normalised.
const float Rec709Weights[3] = {0.2126f, 0.7152f, 0.0722f};
const float Rec601Weights[3] = {0.299f, 0.587f, 0.114f};

} // namespace

const OVNodeDescriptor &NodeLuma::m_descriptor = builtin("68c0434d-8c0d-427d-b561-d5fe5c2765d1");

LTNodes::Node *NodeLuma::create(int uid)
{
    return new NodeLuma(uid);
}

// Starts in Rec. 709 mode, with the custom weights preset to the same numbers, so a first switch
// to Custom does not change the output until a weight is edited.
NodeLuma::NodeLuma(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , Base1DGeneratorNode(uid)
    , m_params(this, m_descriptor.path, QString())
    , m_colour(nullptr)
    , m_conversion(Rec709)
    , m_custom {Rec709Weights[0], Rec709Weights[1], Rec709Weights[2]}
    , m_customParam {nullptr, nullptr, nullptr}
    , m_weights {Rec709Weights[0], Rec709Weights[1], Rec709Weights[2]}
{
    addTerminal(QStringLiteral("rgb"), TerminalColor, 0, VAZevir::HelpItem());
    addTerminal(QStringLiteral("out"), 0, ScalarOutput, VAZevir::HelpItem());
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    appendBasicsBox(list, &m_params);
    const VAZevir::ListItem modes[] = {{Rec709, QStringLiteral("Rec. 709")},
        {Rec601, QStringLiteral("Rec. 601")}, {Custom, QStringLiteral("Custom")}};
    // The entry count 3 is passed by hand and must follow the modes array if an entry is added. A
    // new mode also needs a branch in paramChanged, where an unknown value falls back to Rec. 709.
    list.parameters.append(new VAZevir::ListParameter(QStringLiteral("conversion"),
        tr("Conversion mode:"), &m_params, &m_conversion, modes, 3, Rec709, ActiveCrucial));
    m_customParam[0]
        = addFloat(list, &m_params, "r", tr("R Weight:"), &m_custom[0], -5.0f, 5.0f, 0.2126f);
    m_customParam[1]
        = addFloat(list, &m_params, "g", tr("G Weight:"), &m_custom[1], -5.0f, 5.0f, 0.7152f);
    m_customParam[2]
        = addFloat(list, &m_params, "b", tr("B Weight:"), &m_custom[2], -5.0f, 5.0f, 0.0722f);
    VAZevir::HelpItem help(m_descriptor.caption,
        tr("The node calculates luma (brightness) of input color and inherently converts 3D input "
           "to 1D output.<br><b>Rec. 709</b> and <b>Rec. 601</b> use slightly different RGB "
           "weights (0.2126, 0.7152, 0.0722 and 0.299, 0.587, 0.114 respectively), but still "
           "produce similar output."));
    help.addLink(VAZevir::HelpLink(
        tr("YUV color space"), QUrl(QStringLiteral("https://en.wikipedia.org/wiki/YUV"))));
    m_params.helpItem() = help;
    m_params.paramLists().append(list);
    // Registers this object by address for change notices. The destructor takes it out again, so
    // that the container holds no callback to a destroyed node.
    m_params.paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<NodeLuma>, this});
    // Must come after the three weight parameters exist, since it calls setActiveState on each. It
    // makes them inactive for the initial Rec. 709 mode.
    paramChanged(nullptr);
}

NodeLuma::~NodeLuma()
{
    m_params.removeFromParamCallbacks(this);
}

const OVNodeDescriptor *NodeLuma::descriptor() const
{
    return &m_descriptor;
}

// Copies the weights in force into m_weights, so that getSample needs no mode test. A null
// argument means a full refresh, as in the constructor.
void NodeLuma::paramChanged(VAZevir::Parameter *changed)
{
    bool weightChanged = false;
    for (VAZevir::Parameter *weight : m_customParam)
        weightChanged = weightChanged || (changed && changed == weight);
    const bool custom = m_conversion == Custom;
    // Editing a weight cannot change the mode, so the active states are left untouched in that
    // case. A mode change or a null argument refreshes them.
    if (!weightChanged) {
        for (VAZevir::Parameter *weight : m_customParam)
            setActiveState(weight, custom);
    }
    // The entered values stay in m_custom while a standard set is in use, so going back to Custom
    // brings them back.
    const float *weights = custom ? m_custom
        : m_conversion == Rec601  ? Rec601Weights
                                  : Rec709Weights;
    // Runs for every change, weight edits included, since m_weights is a copy and would otherwise
    // keep the old numbers.
    for (int i = 0; i < 3; ++i)
        m_weights[i] = weights[i];
}

// Here the input is recognised by name rather than by a stored terminal pointer, so the string
// must match the one given to addTerminal in the constructor.
int NodeLuma::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (named(own, "rgb")) {
        if (linkClosesSampleLoop(this, other))
            return -1;
        getGeneratorInterface(&m_colour, other, nullptr);
    }
    return OVNode::onConnect(own, other);
}

void NodeLuma::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (named(own, "rgb"))
        m_colour = nullptr;
    OVNode::onDisconnect(own, other);
}

// Weighted sum of the three channels, with the middle value 0.5 while nothing is linked. For (1,
// 0.5, 0), Rec. 709 gives 0.2126 + 0.3576 = 0.5702 and Rec. 601 gives 0.299 + 0.2935 = 0.5925. The
// result is not limited, so custom weights can take it below 0 or above 1.
float NodeLuma::getSample(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    if (!m_colour)
        return 0.5f;
    float rgb[3];
    m_colour->getSample3(p, uv, rgb, footprint);
    return rgb[0] * m_weights[0] + rgb[1] * m_weights[1] + rgb[2] * m_weights[2];
}

// --- NodeClip ------------------------------------------------------------------------------------

const OVNodeDescriptor &NodeClip::m_descriptor = builtin("54b694bf-9bd2-489e-b46a-40d97d98a797");

LTNodes::Node *NodeClip::create(int uid)
{
    return new NodeClip(uid);
}

// Both limits share the range -5 to 5, which lets paramChanged copy either one into the other
// without leaving the allowed range.
NodeClip::NodeClip(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseGeneratorNode(uid, QStringLiteral("in"), QStringLiteral("out"))
    , m_params(this, m_descriptor.path, QString())
    , m_min(0.0f)
    , m_minParam(nullptr)
    , m_max(1.0f)
    , m_maxParam(nullptr)
{
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    appendBasicsBox(list, &m_params);
    m_minParam = addFloat(list, &m_params, "clipMin", tr("Clip Min:"), &m_min, -5.0f, 5.0f, 0.0f);
    m_maxParam = addFloat(list, &m_params, "clipMax", tr("Clip Max:"), &m_max, -5.0f, 5.0f, 1.0f);
    m_params.helpItem() = VAZevir::HelpItem(m_descriptor.caption,
        tr("The node clips 1D or 3D input samples to the defined range. If, for example, <b>Clip "
           "Min</b> is set to 0.5 and <b>Clip Max</b> to 0.9, and the input sample at the point "
           "being shaded is (-0.2, 3, 0.8), then output will be (0.5, 0.9, 0.8)."));
    m_params.paramLists().append(list);
    // Nothing is derived, so no first call of paramChanged.
    m_params.paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<NodeClip>, this});
}

NodeClip::~NodeClip()
{
    m_params.removeFromParamCallbacks(this);
}

const OVNodeDescriptor *NodeClip::descriptor() const
{
    return &m_descriptor;
}

// Keeps m_min <= m_max by moving the limit that was not edited. Raising Clip Min to 0.8 while Clip
// Max is 0.6 sets Clip Max to 0.8 as well. The user's latest entry thus wins.
void NodeClip::paramChanged(VAZevir::Parameter *changed)
{
    // Once one limit has been copied into the other they are equal and this test returns, so a
    // notice caused by setValue itself would end here and not bounce between the two parameters.
    if (!changed || !(m_min > m_max))
        return;
    if (changed == m_minParam)
        m_maxParam->setValue(m_min, 0);
    else if (changed == m_maxParam)
        m_minParam->setValue(m_max, 0);
}

float NodeClip::getSample(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    return clip(m_inputScalar ? m_inputScalar->getSample(p, uv, footprint) : 0.5f);
}

// A clipped signal is flat, so its slope is zero wherever the input lies on or outside a limit.
// Strictly between the limits the output equals the input, and the input's derivatives are passed
// on unchanged.
void NodeClip::getDerivatives(const VAZevir::Point &p, const float (&uv)[2], float *out,
    const VAZevir::Vector *footprint) const
{
    if (!m_inputScalar) {
        out[0] = out[1] = 0.0f;
        return;
    }
    // The value is needed only to tell which side of the limits the point is on. It is requested
    // with a null footprint, so scalar sources must accept one.
    const float x = m_inputScalar->getSample(p, uv, nullptr);
    if (x >= m_max || x <= m_min) {
        out[0] = out[1] = 0.0f;
        return;
    }
    m_inputScalar->getDerivatives(p, uv, out, footprint);
}

// Each channel is clipped on its own, so the hue can shift: with limits 0 and 1, (2, 0.5, 0.5)
// becomes (1, 0.5, 0.5).
void NodeClip::getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
    const VAZevir::Vector *footprint) const
{
    if (!m_inputColor) {
        colour[0] = colour[1] = colour[2] = clip(0.5f);
        return;
    }
    // The source writes directly into the caller's array, which is then altered in place. No
    // temporary colour is needed.
    m_inputColor->getSample3(p, uv, colour, footprint);
    for (int i = 0; i < 3; ++i)
        colour[i] = clip(colour[i]);
}

// --- NodeThreshold -------------------------------------------------------------------------------

const OVNodeDescriptor &NodeThreshold::m_descriptor
    = builtin("d142caaa-bd45-415c-89db-138157fa5841");

LTNodes::Node *NodeThreshold::create(int uid)
{
    return new NodeThreshold(uid);
}

// Holds two pairs of levels, scalar and colour, because the output can be linked as either kind.
// updateParamStates later activates the pair that fits the links.
NodeThreshold::NodeThreshold(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseGeneratorNode(uid, QString(), QStringLiteral("out"))
    , m_params(this, m_descriptor.path, QString())
    , m_in(nullptr)
    , m_thr(nullptr)
    , m_inSource(nullptr)
    , m_thrSource(nullptr)
    , m_threshold(0.5f)
    , m_thresholdParam(nullptr)
    , m_levels {0.0f, 1.0f}
    , m_levelParam {nullptr, nullptr}
    , m_colourLevelParam {nullptr, nullptr}
{
    // Both inputs are scalar and are tracked by this class in m_inSource and m_thrSource. The
    // colour output is driven by the same scalar comparison.
    m_in = addTerminal(QStringLiteral("in"), TerminalScalar, 0, VAZevir::HelpItem());
    m_thr = addTerminal(QStringLiteral("thr"), TerminalScalar, 0, VAZevir::HelpItem());
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    appendBasicsBox(list, &m_params);
    m_thresholdParam
        = addFloat(list, &m_params, "thr", tr("Threshold:"), &m_threshold, -5.0f, 5.0f, 0.5f);
    m_levelParam[0] = addFloat(
        list, &m_params, "zeroLevel", tr("Zero Level:"), &m_levels[0], -5.0f, 5.0f, 0.0f);
    m_levelParam[1]
        = addFloat(list, &m_params, "oneLevel", tr("One Level:"), &m_levels[1], -5.0f, 5.0f, 1.0f);
    // Set before their parameters take them as defaults.
    m_colourLevels[0].set(0, 0, 0, 255, 2.2f);
    m_colourLevels[1].set(255, 255, 255, 255, 2.2f);
    m_colourLevelParam[0] = new VAZevir::ColorParameter(QStringLiteral("colorZeroLevel"),
        tr("Zero Level (Color):"), &m_params, &m_colourLevels[0], Active);
    list.parameters.append(m_colourLevelParam[0]);
    m_colourLevelParam[1] = new VAZevir::ColorParameter(QStringLiteral("colorOneLevel"),
        tr("One Level (Color):"), &m_params, &m_colourLevels[1], Active);
    list.parameters.append(m_colourLevelParam[1]);
    m_params.helpItem() = VAZevir::HelpItem(m_descriptor.caption,
        tr("The node outputs one of the two levels depending on the input value. If it's lower "
           "than the threshold, then <b>Zero Level</b> is delivered (or <b>Zero Level "
           "(Color)</b> if in 3D mode), otherwise -- <b>One Level</b> (or <b>One Level "
           "(Color)</b>)."));
    m_params.paramLists().append(list);
}

NodeThreshold::~NodeThreshold() = default;

const OVNodeDescriptor *NodeThreshold::descriptor() const
{
    return &m_descriptor;
}

int NodeThreshold::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    // Picks the field that belongs to the linked input, so both inputs share one loop check and
    // one lookup. It stays null for the output and for unknown terminals, which need neither.
    const Base1DGenerator **source = nullptr;
    if (own && own == m_in)
        source = &m_inSource;
    else if (own && own == m_thr)
        source = &m_thrSource;
    if (source) {
        if (linkClosesSampleLoop(this, other))
            return -1;
        getGeneratorInterface(source, other, nullptr);
    }
    const int result = BaseGeneratorNode::onConnect(own, other);
    // The parameter states depend on the links, so they are refreshed only after the base hook has
    // accepted the new one.
    if (result >= 0)
        updateParamStates();
    return result;
}

void NodeThreshold::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own && own == m_in)
        m_inSource = nullptr;
    else if (own && own == m_thr)
        m_thrSource = nullptr;
    BaseGeneratorNode::onDisconnect(own, other);
    updateParamStates();
}

// A linked "thr" input replaces the Threshold parameter, which is then inactive. Each level pair
// follows the kinds of link on the output, and with both kinds present both pairs are active.
void NodeThreshold::updateParamStates()
{
    setActiveState(m_thresholdParam, !m_thrSource);
    const unsigned kinds = outputTerminal()->outConnectFlags();
    for (int i = 0; i < 2; ++i) {
        setActiveState(m_levelParam[i], kinds & TerminalScalar);
        setActiveState(m_colourLevelParam[i], kinds & TerminalColor);
    }
}

float NodeThreshold::getSample(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    // Below the threshold gives the one level, as stored scenes expect.
    return m_levels[below(p, uv, footprint) ? 1 : 0];
}

void NodeThreshold::getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
    const VAZevir::Vector *footprint) const
{
    // One comparison selects the entire colour, so the three channels switch together and no mix
    // of the two levels can occur.
    const VAZevir::Color &level = m_colourLevels[below(p, uv, footprint) ? 1 : 0];
    colour[0] = level.r;
    colour[1] = level.g;
    colour[2] = level.b;
}

// --- NodeAbs -------------------------------------------------------------------------------------

const OVNodeDescriptor &NodeAbs::m_descriptor = builtin("cd01b22f-5696-4cc7-83b8-7980aa6c078e");

LTNodes::Node *NodeAbs::create(int uid)
{
    return new NodeAbs(uid);
}

// Adds a scalar "pivot" input next to the parameter of the same name. The main input and output
// are set up by the base class, which also supplies m_inputScalar and m_inputColor.
NodeAbs::NodeAbs(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseGeneratorNode(uid, QStringLiteral("in"), QStringLiteral("out"))
    , m_params(this, m_descriptor.path, QString())
    , m_pivot(0.0f)
    , m_pivotSource(nullptr)
    , m_pivotTerminal(nullptr)
{
    m_pivotTerminal = addTerminal(QStringLiteral("pivot"), TerminalScalar, 0, VAZevir::HelpItem());
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    appendBasicsBox(list, &m_params);
    addFloat(list, &m_params, "pivot", tr("Pivot:"), &m_pivot, -5.0f, 5.0f, 0.0f);
    m_params.helpItem() = VAZevir::HelpItem(m_descriptor.caption,
        tr("The node outputs absolute value of the input samples supporting both 1D and 3D modes. "
           "It's also possible to reflect the input at some non-zero value (<b>Pivot</b>): the "
           "output is absolute difference of <b>Pivot</b> and the input value."));
    m_params.paramLists().append(list);
}

NodeAbs::~NodeAbs() = default;

const OVNodeDescriptor *NodeAbs::descriptor() const
{
    return &m_descriptor;
}

// Handles only the pivot link here and leaves the other terminals to the base class.
int NodeAbs::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own && own == m_pivotTerminal) {
        if (linkClosesSampleLoop(this, other))
            return -1;
        getGeneratorInterface(&m_pivotSource, other, nullptr);
    }
    return BaseGeneratorNode::onConnect(own, other);
}

void NodeAbs::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own && own == m_pivotTerminal)
        m_pivotSource = nullptr;
    BaseGeneratorNode::onDisconnect(own, other);
}

float NodeAbs::getSample(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    const float pivot = pivotAt(p, uv, footprint);
    if (!m_inputScalar)
        return 0.5f > pivot ? 0.5f : pivot;
    const float x = m_inputScalar->getSample(p, uv, footprint);
    // Subtracts the smaller value from the larger, so the result is not negative: pivot 0.5 with
    // input 0.2 gives 0.3, and so does input 0.8.
    return pivot > x ? pivot - x : x - pivot;
}

// Where the input is below the pivot the output is pivot - x, which falls as x rises, so the
// input's slope is negated there. Elsewhere it is kept.
void NodeAbs::getDerivatives(const VAZevir::Point &p, const float (&uv)[2], float *out,
    const VAZevir::Vector *footprint) const
{
    if (!m_inputScalar) {
        out[0] = out[1] = 0.0f;
        return;
    }
    const float pivot = pivotAt(p, uv, footprint);
    // Has to come before the sign change, because it writes the input's slope into out, which is
    // then flipped in place.
    m_inputScalar->getDerivatives(p, uv, out, footprint);
    const float x = m_inputScalar->getSample(p, uv, nullptr);
    if (pivot > x) {
        out[0] = -out[0];
        out[1] = -out[1];
    }
}

void NodeAbs::getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
    const VAZevir::Vector *footprint) const
{
    // The pivot is a single scalar, fetched once and shared by the three channels, so a linked
    // pivot source is not sampled again for each of them.
    const float pivot = pivotAt(p, uv, footprint);
    if (!m_inputColor) {
        colour[0] = colour[1] = colour[2] = 0.5f > pivot ? 0.5f : pivot;
        return;
    }
    m_inputColor->getSample3(p, uv, colour, footprint);
    for (int i = 0; i < 3; ++i)
        colour[i] = pivot > colour[i] ? pivot - colour[i] : colour[i] - pivot;
}

// --- NodePolynomial ------------------------------------------------------------------------------

const OVNodeDescriptor &NodePolynomial::m_descriptor
    = builtin("9ab7dda5-6be8-4470-9489-cf46118d5697");

LTNodes::Node *NodePolynomial::create(int uid)
{
    return new NodePolynomial(uid);
}

// The defaults make the polynomial y = x: only the linear coefficient is 1, and a newly added node
// passes its input through.
NodePolynomial::NodePolynomial(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseGeneratorNode(uid, QStringLiteral("in"), QStringLiteral("out"))
    , m_params(this, m_descriptor.path, QString())
    , m_a(0.0f)
    , m_b(0.0f)
    , m_c(0.0f)
    , m_d(1.0f)
    , m_e(0.0f)
    , m_f(0.0f)
{
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    appendBasicsBox(list, &m_params);
    // The parameter names state the term and the fields the letter from the help text: x3 is a,
    // absx3 is b, x2 is c, x1 is d, absx1 is e and x0 is f. By that formula, a = b = 0.5 cubes
    // positive input (4 + 4 = 8 for x = 2) and gives 0 for negative input (-4 + 4 for x = -2).
    addFloat(list, &m_params, "x3", tr("x<sup>3</sup>:"), &m_a, -20.0f, 20.0f, 0.0f);
    addFloat(list, &m_params, "absx3", tr("|x|<sup>3</sup>:"), &m_b, -20.0f, 20.0f, 0.0f);
    addFloat(list, &m_params, "x2", tr("x<sup>2</sup>:"), &m_c, -20.0f, 20.0f, 0.0f);
    addFloat(list, &m_params, "x1", tr("x:"), &m_d, -20.0f, 20.0f, 1.0f);
    addFloat(list, &m_params, "absx1", tr("|x|:"), &m_e, -20.0f, 20.0f, 0.0f);
    addFloat(list, &m_params, "x0", tr("Constant:"), &m_f, -20.0f, 20.0f, 0.0f);
    m_params.helpItem() = VAZevir::HelpItem(m_descriptor.caption,
        tr("The node transforms input samples with the defined polynomial: <b>y</b> = "
           "a<b>x</b><sup>3</sup> + b|<b>x</b>|<sup>3</sup> + c<b>x</b><sup>2</sup> + d<b>x</b> + "
           "e|<b>x</b>| + f, where <b>x</b> is the input value, <b>y</b> is output and a..f are "
           "user specified coefficients."));
    m_params.paramLists().append(list);
}

NodePolynomial::~NodePolynomial() = default;

const OVNodeDescriptor *NodePolynomial::descriptor() const
{
    return &m_descriptor;
}

float NodePolynomial::getSample(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    // Without a source the fixed value 0.5 is returned as it stands. The polynomial is not applied
    // to it, so the coefficients have no effect until something is linked.
    if (!m_inputScalar)
        return 0.5f;
    return evaluate(m_inputScalar->getSample(p, uv, footprint));
}

// Applies the same polynomial to each channel separately, in place in the caller's array.
void NodePolynomial::getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
    const VAZevir::Vector *footprint) const
{
    if (!m_inputColor) {
        colour[0] = colour[1] = colour[2] = 0.5f;
        return;
    }
    m_inputColor->getSample3(p, uv, colour, footprint);
    for (int i = 0; i < 3; ++i)
        colour[i] = evaluate(colour[i]);
}

// --- NodePower -----------------------------------------------------------------------------------

const OVNodeDescriptor &NodePower::m_descriptor = builtin("867fa890-de82-4389-b03f-1a2a0d864c4f");

LTNodes::Node *NodePower::create(int uid)
{
    return new NodePower(uid);
}

NodePower::NodePower(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseGeneratorNode(uid, QStringLiteral("base"), QStringLiteral("out"))
    , m_params(this, m_descriptor.path, QString())
    , m_base(0.5f)
    , m_baseParam(nullptr)
    , m_baseColourParam(nullptr)
    , m_exponent(1.0f)
    , m_expGenerator(nullptr)
    , m_expTerminal(nullptr)
{
    // The grey 128 under gamma 2.2, set before its parameter takes it as the default.
    m_baseColour.set(128, 128, 128, 255, 2.2f);
    m_expTerminal = addTerminal(QStringLiteral("exp"), TerminalScalar, 0, VAZevir::HelpItem());
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    appendBasicsBox(list, &m_params);
    m_baseParam = addFloat(list, &m_params, "base", tr("Base:"), &m_base, -10.0f, 10.0f, 0.5f);
    m_baseColourParam = new VAZevir::ColorParameter(
        QStringLiteral("baseColor"), tr("Base (Color):"), &m_params, &m_baseColour, Active);
    list.parameters.append(m_baseColourParam);
    addFloat(list, &m_params, "exp", tr("Exponent:"), &m_exponent, -10.0f, 10.0f, 1.0f);
    m_params.helpItem() = VAZevir::HelpItem(m_descriptor.caption,
        tr("The node exponentiates 1D or 3D input samples (or <b>Base</b> / <b>Base (Color)</b> "
           "when terminal <b>base</b> is not connected) to the power <b>Exponent</b>: "
           "<b>out</b> = <b>Base</b><sup><b>Exponent</b></sup>. <b>Exponent</b> may also come "
           "from a 1D generator connected to terminal <b>exp</b>."));
    m_params.paramLists().append(list);
}

NodePower::~NodePower() = default;

const OVNodeDescriptor *NodePower::descriptor() const
{
    return &m_descriptor;
}

int NodePower::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own && own == m_expTerminal) {
        if (linkClosesSampleLoop(this, other))
            return -1;
        getGeneratorInterface(&m_expGenerator, other, nullptr);
    }
    // The base hook must run first: updateParamStates reads m_inputScalar and m_inputColor, which
    // this class does not set itself.
    const int result = BaseGeneratorNode::onConnect(own, other);
    if (result >= 0)
        updateParamStates();
    return result;
}

void NodePower::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own && own == m_expTerminal)
        m_expGenerator = nullptr;
    BaseGeneratorNode::onDisconnect(own, other);
    updateParamStates();
}

void NodePower::updateParamStates()
{
    // While the disconnect hook runs the link is still counted, so the sources tell whether
    // "base" is fed.
    const bool fed = m_inputScalar || m_inputColor;
    const unsigned kinds = outputTerminal()->outConnectFlags();
    setActiveState(m_baseParam, !fed && (kinds & TerminalScalar));
    setActiveState(m_baseColourParam, !fed && (kinds & TerminalColor));
}

// Unlike the other shaping nodes, which fall back to a fixed 0.5, an unlinked input takes the
// user's m_base here, so the node can work from its parameters alone.
float NodePower::getSample(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    const float base = m_inputScalar ? m_inputScalar->getSample(p, uv, footprint) : m_base;
    return signedPower(base, exponentAt(p, uv, footprint));
}

void NodePower::getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
    const VAZevir::Vector *footprint) const
{
    // Fetched once before the loop, so all channels use the same exponent and a linked "exp"
    // source is sampled a single time per call.
    const float e = exponentAt(p, uv, footprint);
    if (m_inputColor) {
        m_inputColor->getSample3(p, uv, colour, footprint);
    } else {
        colour[0] = m_baseColour.r;
        colour[1] = m_baseColour.g;
        colour[2] = m_baseColour.b;
    }
    for (int i = 0; i < 3; ++i)
        colour[i] = signedPower(colour[i], e);
}

// --- NodePoster and NodeScramble -----------------------------------------------------------------

namespace {

// Shared by NodePoster and NodeScramble. The lower limit 0.01 keeps the step away from zero, so
// the reciprocal both nodes take stays finite, at most about 100. The name "step" is also what
// their paramChanged methods look for.
void appendStep(VAZevir::ParameterList &list, VAZevir::IParameterContainer *container, float *step)
{
    addFloat(list, container, "step", QCoreApplication::translate("LTOVNodes", "Step:"), step,
        0.01f, 1.0f, 0.1f);
}

} // namespace

const OVNodeDescriptor &NodePoster::m_descriptor = builtin("9a36c7c7-251f-4584-82f3-026e15715596");

LTNodes::Node *NodePoster::create(int uid)
{
    return new NodePoster(uid);
}

NodePoster::NodePoster(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseGeneratorNode(uid, QStringLiteral("in"), QStringLiteral("out"))
    , m_params(this, m_descriptor.path, QString())
    , m_step(0.1f)
    , m_inverseStep(10.0f)
{
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    appendBasicsBox(list, &m_params);
    appendStep(list, &m_params, &m_step);
    m_params.helpItem() = VAZevir::HelpItem(m_descriptor.caption,
        tr("The node applies posterize effect to 1D and 3D input samples: continuous input is "
           "transformed into discrete steps producing color banding effect.<br><b>Step</b> "
           "parameter defines how coarse quantization step will be: if, for examples, "
           "<b>Step</b> is set to 0.5, any input sample in (-0.5..0.5) range will produce output "
           "sample equal to 0, input in [0.5..1) range will produce 0.5, etc."));
    m_params.paramLists().append(list);
    // Needed because m_inverseStep is derived from the step: without the notice an edited step
    // would not reach the sampling code. The destructor removes the entry.
    m_params.paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<NodePoster>, this});
    paramChanged(nullptr);
}

NodePoster::~NodePoster()
{
    m_params.removeFromParamCallbacks(this);
}

const OVNodeDescriptor *NodePoster::descriptor() const
{
    return &m_descriptor;
}

// Keeps m_inverseStep equal to 1 / m_step, so the division is done once per edit and not per
// sample. A step of 0.25 gives 4. The null argument from the constructor forces the first
// calculation.
void NodePoster::paramChanged(VAZevir::Parameter *changed)
{
    if (!changed || changed->named(QStringLiteral("step")))
        m_inverseStep = 1.0f / m_step;
}

// An unlinked input gives 0.5 as it is, not rounded to a band, whatever the step.
float NodePoster::getSample(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    if (!m_inputScalar)
        return 0.5f;
    return quantise(m_inputScalar->getSample(p, uv, footprint));
}

// The channels are quantised independently with the same step, so each one changes band at its own
// input values.
void NodePoster::getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
    const VAZevir::Vector *footprint) const
{
    if (!m_inputColor) {
        colour[0] = colour[1] = colour[2] = 0.5f;
        return;
    }
    m_inputColor->getSample3(p, uv, colour, footprint);
    for (int i = 0; i < 3; ++i)
        colour[i] = quantise(colour[i]);
}

const OVNodeDescriptor &NodeScramble::m_descriptor
    = builtin("b9ff47bf-043f-4d63-b2ff-893906d2667e");

LTNodes::Node *NodeScramble::create(int uid)
{
    return new NodeScramble(uid);
}

NodeScramble::NodeScramble(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseGeneratorNode(uid, QStringLiteral("in"), QStringLiteral("out"))
    , m_params(this, m_descriptor.path, QString())
    , m_step(0.1f)
    , m_inverseStep(10.0f)
    , m_seed(0)
{
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    appendBasicsBox(list, &m_params);
    appendStep(list, &m_params, &m_step);
    // Bounded to 0 to 100. The range stays below the 128 that getSample3 puts between channels, so
    // changing the seed alone cannot make one channel's keys for a band equal to the next
    // channel's for the same band.
    list.parameters.append(new VAZevir::NumGroupParameter<int>(
        QStringLiteral("seed"), tr("Seed:"), &m_params, &m_seed, 1, 0, 100, 0, true, Active));
    m_params.helpItem() = VAZevir::HelpItem(m_descriptor.caption,
        tr("The node scrambles 1D and 3D input samples randomly, i.e. it will always output the "
           "same pseudo-random number if the input sample is in [x..x + step) range, but this "
           "number will be completely different for [x + step..x + step * 2) range. This node "
           "is very similar to <b>Poster</b> node, the only difference is that <b>Scramble</b> "
           "assigns a random value to every color band."));
    m_params.paramLists().append(list);
    m_params.paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<NodeScramble>, this});
    paramChanged(nullptr);
}

NodeScramble::~NodeScramble()
{
    m_params.removeFromParamCallbacks(this);
}

const OVNodeDescriptor *NodeScramble::descriptor() const
{
    return &m_descriptor;
}

// Only the step has a derived value. The seed is read directly by scramble, so its edits need no
// work here.
void NodeScramble::paramChanged(VAZevir::Parameter *changed)
{
    if (!changed || changed->named(QStringLiteral("step")))
        m_inverseStep = 1.0f / m_step;
}

// Turns a value into a repeatable pseudo-random number: every value in the same band has the same
// key and so the same magnitude h. The key is band number plus seed plus channel offset. Band 3
// with seed 7 gives key 10 for offset 0 and 138 for offset 128. Raising the seed by one therefore
// moves the pattern along by one band.
float NodeScramble::scramble(float v, unsigned keyOffset) const
{
    // Unsigned, so that a band at the end of the int range wraps instead of overflowing.
    const unsigned key = static_cast<unsigned>(bandNumber(v, m_inverseStep))
        + static_cast<unsigned>(m_seed) + keyOffset;
    const float h = VAZevir::UniformRandomGen::get(key);
    // The sign follows the input, and zero counts with the negative side. The sign is taken from v
    // and not from the key, so values either side of zero differ in sign even if they fall in the
    // same band.
    return v > 0.0f ? h : -h;
}

float NodeScramble::getSample(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    if (!m_inputScalar)
        return 0.5f;
    // Offset 0 is also what the first colour channel uses, so a scalar input and an equal red
    // input give the same result.
    return scramble(m_inputScalar->getSample(p, uv, footprint), 0);
}

void NodeScramble::getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
    const VAZevir::Vector *footprint) const
{
    if (!m_inputColor) {
        colour[0] = colour[1] = colour[2] = 0.5f;
        return;
    }
    m_inputColor->getSample3(p, uv, colour, footprint);
    // Offsets of 0, 128 and 256 separate the channels. Without them a grey input would get the
    // same number three times and stay grey.
    for (int i = 0; i < 3; ++i)
        colour[i] = scramble(colour[i], 128u * static_cast<unsigned>(i));
}

// --- NodeDeform ----------------------------------------------------------------------------------

const OVNodeDescriptor &NodeDeform::m_descriptor = builtin("2eb0bd42-0c4d-4ae7-b51d-6aa96443dd3f");

LTNodes::Node *NodeDeform::create(int uid)
{
    return new NodeDeform(uid);
}

// The "deform" input is a colour whose three components are used as offsets, factors or
// coordinates, depending on the mode. The main input is then sampled at the changed position.
NodeDeform::NodeDeform(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseGeneratorNode(uid, QStringLiteral("in"), QStringLiteral("out"))
    , m_params(this, m_descriptor.path, QString())
    , m_deformSource(nullptr)
    , m_mode(Add)
    , m_deformTerminal(nullptr)
{
    m_deformTerminal = addTerminal(QStringLiteral("deform"), TerminalColor, 0, VAZevir::HelpItem());
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    appendBasicsBox(list, &m_params);
    const VAZevir::ListItem modes[] = {{Add, QStringLiteral("Add")},
        {Multiply, QStringLiteral("Multiply")}, {Substitute, QStringLiteral("Substitute")}};
    list.parameters.append(new VAZevir::ListParameter(QStringLiteral("mode"),
        tr("Deformation Mode:"), &m_params, &m_mode, modes, 3, Add, Active));
    m_params.paramLists().append(list);
    m_params.helpItem()
        = VAZevir::HelpItem(m_descriptor.caption, tr("The node adjusts material coordinates."));
}

NodeDeform::~NodeDeform() = default;

const OVNodeDescriptor *NodeDeform::descriptor() const
{
    return &m_descriptor;
}

// Loops are checked for the deform link as well, since map samples m_deformSource on each lookup
// and a cycle through it would recurse just as one through the main input.
int NodeDeform::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own && own == m_deformTerminal) {
        if (linkClosesSampleLoop(this, other))
            return -1;
        getGeneratorInterface(&m_deformSource, other, nullptr);
    }
    return BaseGeneratorNode::onConnect(own, other);
}

void NodeDeform::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own && own == m_deformTerminal)
        m_deformSource = nullptr;
    BaseGeneratorNode::onDisconnect(own, other);
}

// Works out the position at which the input is to be sampled. m_deformSource must not be null, so
// both callers test it first. The results go to separate outputs, which leaves p and uv unchanged.
inline void NodeDeform::map(const VAZevir::Point &p, const float (&uv)[2],
    const VAZevir::Vector *footprint, VAZevir::Point &outPoint, float (&outUv)[2]) const
{
    float c[3];
    // The deform source is sampled at the original position. Its components are not limited, so
    // large values move the lookup a long way.
    m_deformSource->getSample3(p, uv, c, footprint);
    // The texture coordinates first, then the point.
    switch (m_mode) {
    // The small factors make this a gentle shift: a component of 1 moves a texture coordinate from
    // 0.5 to 0.51 and a point coordinate from 2 to 2.02. Texture coordinates use just the first
    // two components.
    case Add:
        outUv[0] = uv[0] + 0.01f * c[0];
        outUv[1] = uv[1] + 0.01f * c[1];
        outPoint.set(p.x() + 0.02f * c[0], p.y() + 0.02f * c[1], p.z() + 0.02f * c[2]);
        break;
    // Scales about the origin, so a coordinate of 0 stays where it is. A component of 1 takes a
    // texture coordinate from 0.5 to 0.505 and a point coordinate from 2 to 2.04, and a component
    // of 0 changes nothing.
    case Multiply:
        outUv[0] = uv[0] * (1.0f + 0.01f * c[0]);
        outUv[1] = uv[1] * (1.0f + 0.01f * c[1]);
        outPoint.set(p.x() * (1.0f + 0.02f * c[0]), p.y() * (1.0f + 0.02f * c[1]),
            p.z() * (1.0f + 0.02f * c[2]));
        break;
    // The components become the coordinates themselves, with no scale factor, so the original
    // position matters only through what the deform source returned for it.
    default: // Substitute, and any mode outside the list
        outUv[0] = c[0];
        outUv[1] = c[1];
        outPoint.set(c[0], c[1], c[2]);
        break;
    }
}

// The input is tested before the deform source, so the source is not sampled when there is nothing
// to look up.
float NodeDeform::getSample(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    if (!m_inputScalar)
        return 0.5f;
    // Without a deform link the node is transparent in every mode. Substitute then also passes the
    // original position through.
    if (!m_deformSource)
        return m_inputScalar->getSample(p, uv, footprint);
    VAZevir::Point point;
    float coordinates[2];
    map(p, uv, footprint, point, coordinates);
    // The footprint goes on as received. Only the point and the texture coordinates are replaced.
    return m_inputScalar->getSample(point, coordinates, footprint);
}

// Follows the same three cases as getSample: 0.5 without an input, a plain pass-through without a
// deform source, and otherwise a lookup at the mapped position.
void NodeDeform::getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
    const VAZevir::Vector *footprint) const
{
    if (!m_inputColor) {
        colour[0] = colour[1] = colour[2] = 0.5f;
        return;
    }
    if (!m_deformSource) {
        m_inputColor->getSample3(p, uv, colour, footprint);
        return;
    }
    VAZevir::Point point;
    float coordinates[2];
    map(p, uv, footprint, point, coordinates);
    m_inputColor->getSample3(point, coordinates, colour, footprint);
}

} // namespace LTOVNodes
