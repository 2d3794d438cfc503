#include "materialoperators.h"

#include "lton_nodetypes.h"

#include "ltn_terminal.h"
#include "ltu_params.h"

#include <QDomDocument>
#include <QDomElement>
#include <QImage>
#include <QUuid>

#include <cmath>

namespace LTOVNodes {

namespace {

const int Active = 1;

const unsigned EitherInput = TerminalScalar | TerminalColor;
const unsigned OpenOutput = TerminalMultiLink | TerminalScalar | TerminalColor;
const unsigned ScalarOutput = TerminalMultiLink | TerminalScalar;
const unsigned ColourOutput = TerminalMultiLink | TerminalColor;

const char *const InputAttributes[2] = {"in1", "in2"};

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
    m_in[0] = addTerminal(QStringLiteral("in1"), EitherInput, 0, VAZevir::HelpItem());
    m_in[1] = addTerminal(QStringLiteral("in2"), EitherInput, 0, VAZevir::HelpItem());
    for (const QString &name : extraScalarInputs)
        m_extraInputs.append(addTerminal(name, TerminalScalar, 0, VAZevir::HelpItem()));
    m_out = addTerminal(QStringLiteral("out"), 0, OpenOutput, VAZevir::HelpItem());
}

BaseMixNode::~BaseMixNode() = default;

void BaseMixNode::appendDefaults(VAZevir::ParameterList &list)
{
    VAZevir::IParameterContainer *params = &m_params;
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("defaultsBox"), tr("Defaults"), params, Active, false));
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

const Base1DGenerator *BaseMixNode::toBase1DGenerator() const
{
    const unsigned kinds
        = m_in[0]->inConnectFlags() & m_in[1]->inConnectFlags() & m_out->outConnectFlags();
    return (kinds & TerminalScalar) ? this : nullptr;
}

const Base3DGenerator *BaseMixNode::toBase3DGenerator() const
{
    const unsigned kinds
        = m_in[0]->inConnectFlags() & m_in[1]->inConnectFlags() & m_out->outConnectFlags();
    return (kinds & TerminalColor) ? this : nullptr;
}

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

int BaseMixNode::mixInputIndex(const LTNodes::Terminal *own) const
{
    if (own && own == m_in[0])
        return 0;
    if (own && own == m_in[1])
        return 1;
    return -1;
}

int BaseMixNode::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    const int k = mixInputIndex(own);
    if (k >= 0) {
        if (linkClosesSampleLoop(this, other))
            return -1;
        const Base1DGenerator *scalar = nullptr;
        const Base3DGenerator *colour = nullptr;
        getGeneratorInterfaces(other, &scalar, &colour);
        const int o = 1 - k;
        // The kind found decides, whatever mask own had before.
        if (colour) {
            scalar = nullptr;
            m_in[o]->setInConnectFlags(TerminalColor);
            m_out->setOutConnectFlags(ColourOutput);
        } else if (scalar) {
            m_in[o]->setInConnectFlags(TerminalScalar);
            m_out->setOutConnectFlags(ScalarOutput);
        } else {
            return -1;
        }
        ++m_connectedInputs;
        m_inScalar[k] = scalar;
        m_inColour[k] = colour;
        m_defValueParam[k]->setInactive();
        m_defColorParam[k]->setInactive();
        if (colour)
            m_defValueParam[o]->setInactive();
        else
            m_defColorParam[o]->setInactive();
    } else if (own && own == m_out) {
        if (m_in[0]->numConnections() == 0 && m_in[1]->numConnections() == 0) {
            const bool colourConsumer = other && (other->inConnectFlags() & TerminalColor);
            const unsigned kind = colourConsumer ? TerminalColor : TerminalScalar;
            m_in[0]->setInConnectFlags(kind);
            m_in[1]->setInConnectFlags(kind);
            VAZevir::Parameter *const *unused = colourConsumer ? m_defValueParam : m_defColorParam;
            unused[0]->setInactive();
            unused[1]->setInactive();
        }
    }
    return OVNode::onConnect(own, other);
}

void BaseMixNode::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    bool reset = false;
    const int k = mixInputIndex(own);
    if (k >= 0) {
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
            if (m_in[k]->inConnectFlags() & TerminalScalar)
                m_defValueParam[k]->setActive();
            else
                m_defColorParam[k]->setActive();
        }
    } else if (own && own == m_out) {
        // The link being removed is still counted.
        reset = m_out->numConnections() < 2 && m_connectedInputs == 0;
    }
    if (reset)
        resetKind();
    OVNode::onDisconnect(own, other);
}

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

int BaseMixNode::loadStateSpecific(const QDomElement &element)
{
    const QDomElement flags = element.firstChildElement(QStringLiteral("termflags"));
    if (flags.isNull())
        return 0;
    unsigned mask = 0;
    for (int k = 0; k < 2; ++k) {
        if (readStoredTerminalMask(flags.attribute(QLatin1String(InputAttributes[k])), true, &mask))
            m_in[k]->setInConnectFlags(mask);
    }
    if (readStoredTerminalMask(flags.attribute(QStringLiteral("out")), false, &mask))
        m_out->setOutConnectFlags(mask);
    return 0;
}

// --- NodeWeightedMix -----------------------------------------------------------------------------

float signedPower(float x, float e)
{
    return x < 0.0f ? -std::pow(-x, e) : std::pow(x, e);
}

const OVNodeDescriptor &NodeWeightedMix::m_descriptor
    = *BuiltinNodeTypes::find(QUuid(QStringLiteral("4c657420-6661-6c6c-2075-706f6e206974")));

LTNodes::Node *NodeWeightedMix::create(int uid)
{
    return new NodeWeightedMix(uid);
}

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

} // namespace LTOVNodes
