/*
 * Computes a procedural stone texture, a colour and a bump value, from the position of a point;
 * texture coordinates play no part. The parameters are bound to members, which getSample3 and
 * getSample read directly. The preset selects the noise in both methods, and through paramChanged
 * it also replaces the two colours that getSample3 mixes. The constructor ends with such a change,
 * so a new node starts with a matching pair.
 */
#include "lton_stone.h"

#include "lton_nodetypes.h"

#include "materialgenerators.h"

#include "ltu_cellnoise.h"
#include "ltu_noise.h"
#include "ltu_params.h"

#include <QUuid>

#include <cmath>

namespace LTOVNodes {

namespace {

const int Active = 1;
// Goes with the colours given as bytes from 0 to 255; those given as floats are written without
// it.
const float Gamma = 2.2f;

// A further preset also needs its colours in presetColors, a higher item count in the constructor
// and room in paramChanged's range check, which ends at Tarmac. Without cases of its own in the
// two sampling methods it is drawn as a granite.
const VAZevir::ListItem PresetItems[] = {{NodeStone::Marble, QStringLiteral("Marble")},
    {NodeStone::Concrete, QStringLiteral("Concrete")},
    {NodeStone::Granite, QStringLiteral("Granite")},
    {NodeStone::GreyGranite, QStringLiteral("Grey Granite")},
    {NodeStone::YellowGranite, QStringLiteral("Yellow Granite")},
    {NodeStone::Tarmac, QStringLiteral("Tarmac")}};

// The two colours of each preset, by id.
struct PresetColors
{
    VAZevir::Color first;
    VAZevir::Color second;
};

PresetColors presetColors(int preset)
{
    switch (preset) {
    case NodeStone::Concrete:
        return {VAZevir::Color(0.5f, 0.5f, 0.5f, 1.0f), VAZevir::Color(0.03f, 0.03f, 0.03f, 1.0f)};
    case NodeStone::Granite:
        return {VAZevir::Color(90, 90, 97, 255, Gamma), VAZevir::Color(89, 48, 48, 255, Gamma)};
    case NodeStone::GreyGranite:
        return {VAZevir::Color(205, 205, 215, 255, Gamma), VAZevir::Color(60, 60, 80, 255, Gamma)};
    case NodeStone::YellowGranite:
        return {VAZevir::Color(209, 152, 72, 255, Gamma), VAZevir::Color(53, 40, 35, 255, Gamma)};
    case NodeStone::Tarmac:
        return {VAZevir::Color(145, 145, 145, 255, Gamma), VAZevir::Color(45, 45, 45, 255, Gamma)};
    // Marble, and any id that is not known: white and black.
    default:
        return {VAZevir::Color(1.0f, 1.0f, 1.0f, 1.0f), VAZevir::Color(0.0f, 0.0f, 0.0f, 1.0f)};
    }
}

// NaN fails both comparisons and is returned as it is.
float clamp(float value, float low, float high)
{
    return value < low ? low : (value > high ? high : value);
}

// The fractal sum of noise at the point scaled by factor times the scale of each axis.
float fractalAt(const VAZevir::Point &p, const float (&scale)[3], float factor,
    VAZevir::NoiseFunction3D noise, float octaves, float gain, float frequencyFactor,
    unsigned seed)
{
    // With a factor of 8 and the default scale of 5, one unit of p covers 40 units of noise.
    return VAZevir::fractalNoiseAdd3D(factor * scale[0] * p[0], factor * scale[1] * p[1],
        factor * scale[2] * p[2], noise, octaves, gain, frequencyFactor, seed);
}

// The tarmac noise, shared by its colour and its bump.
float tarmacNoise(const VAZevir::Point &p, const float (&scale)[3], unsigned seed)
{
    return fractalAt(p, scale, 8.0f, &VAZevir::voronoiF1F2Noise3D, 4.0f, 1.0f, 1.4f, seed);
}

} // namespace

// The result of the lookup is dereferenced at once, during static initialisation, so the id has to
// be registered among the built-in types by then.
const OVNodeDescriptor &NodeStone::m_descriptor
    = *BuiltinNodeTypes::find(QUuid(QStringLiteral("{50f621b0-3bf5-4d77-87d7-412888927ba8}")));

LTNodes::Node *NodeStone::create(int uid)
{
    return new NodeStone(uid);
}

NodeStone::NodeStone(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , Base3DGeneratorNode(uid)
    , m_params(this, m_descriptor.path, QString())
    , m_preset(Marble)
    , m_scale {5.0f, 5.0f, 5.0f}
    , m_seed(0)
{
    LTNodes::Node::addTerminal(
        new NodeStoneTerminal3D(this, 0, QStringLiteral("out"), 0, 5, VAZevir::HelpItem()));
    LTNodes::Node::addTerminal(
        new NodeStoneTerminal1D(this, 0, QStringLiteral("bump"), 0, 3, VAZevir::HelpItem()));

    const PresetColors marble = presetColors(Marble);
    VAZevir::ParameterList basic(QStringLiteral("basic"), true);
    basic.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("basicsBox"), tr("Basics"), &m_params, Active, false));
    basic.parameters.append(new VAZevir::ListParameter(QStringLiteral("preset"), tr("Preset:"),
        &m_params, &m_preset, PresetItems, 6, Marble, Active));
    basic.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("scale"),
        tr("Scale:"), &m_params, m_scale, 3, 1.0f, 30.0f, 5.0f, false, Active));
    // The defaults are Marble's colours, so that a reset to defaults gives Marble.
    basic.parameters.append(new VAZevir::ColorParameter(
        QStringLiteral("color1"), tr("Color 1:"), &m_params, &m_color1, marble.first, Active));
    basic.parameters.append(new VAZevir::ColorParameter(
        QStringLiteral("color2"), tr("Color 2:"), &m_params, &m_color2, marble.second, Active));
    basic.parameters.append(new VAZevir::NumGroupParameter<int>(
        QStringLiteral("seed"), tr("Seed:"), &m_params, &m_seed, 1, 0, 100, 0, true, Active));
    m_params.paramLists().append(basic);

    m_params.helpItem().setTitle(tr("Stone"));
    m_params.helpItem().setBody(tr("Procedural stone texture generator"));
    m_params.paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<NodeStone>, this});
    // Has to come after the list is appended, because both this lookup and the colour changes it
    // leads to find their parameters by name in m_params.
    paramChanged(m_params.getParamByName(QStringLiteral("preset")));
}

NodeStone::~NodeStone()
{
    // The callback registered in the constructor holds a pointer to this node, so it is withdrawn
    // before the node's members go.
    m_params.removeFromParamCallbacks(this);
}

void NodeStone::paramChanged(VAZevir::Parameter *parameter)
{
    // The cast turns negative ids into large ones, so a single comparison rejects both ends: -1
    // becomes 4294967295. The colours then stay as they are.
    if (!parameter || !parameter->named(QStringLiteral("preset"))
        || static_cast<unsigned>(m_preset) > static_cast<unsigned>(Tarmac))
        return;
    const PresetColors colors = presetColors(m_preset);
    // Replaces colours chosen by hand as well. If these calls report back here as changes of
    // "color1" and "color2", the name test above ends them, so there is no recursion.
    m_params.setColorParam(QStringLiteral("color1"), colors.first);
    m_params.setColorParam(QStringLiteral("color2"), colors.second);
}

void NodeStone::getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
    const VAZevir::Vector *footprint) const
{
    Q_UNUSED(uv)
    Q_UNUSED(footprint)
    const unsigned s = static_cast<unsigned>(m_seed);
    const float(&scale)[3] = m_scale;
    float first = 0.0f;
    float brightness = 1.0f;
    switch (m_preset) {
    case Marble: {
        const float n = fractalAt(p, scale, 1.4f, &VAZevir::perlinNoise3D, 3.0f, 0.5f, 2.0f, s);
        // Moves the sine from the range -1 to 1 into 0 to 1. Noise of 0 gives 0.5 * (1 + sin 6),
        // about 0.36; the factor 5 sets how quickly the veins alternate as the noise changes.
        first = clamp(0.5f * (1.0f + std::sin(6.0f + 5.0f * n)), 0.0f, 1.0f);
        break;
    }
    case Concrete: {
        const float g = fractalAt(p, scale, 1.0f, &VAZevir::voronoiNoise3D, 4.0f, 0.65f, 2.3f, s);
        const float h = fractalAt(p, scale, 1.6f, &VAZevir::worleyF1Noise3D, 3.0f, 0.5f, 2.0f, s);
        // The second colour prevails: with g and h both at 0.5 this is 0.075 + 0.2 - 0.1 = 0.175.
        first = 0.15f * g + 0.2f - 0.2f * h;
        break;
    }
    case Tarmac:
        first = clamp(tarmacNoise(p, scale, s), 0.0f, 1.0f);
        break;
    // The three granites share this pattern and differ in their colours alone.
    default: {
        const float g = fractalAt(p, scale, 2.0f, &VAZevir::voronoiNoise3D, 4.0f, 0.7f, 2.7f, s);
        // Noise of 0 gives 0.3, and from 0.35 on the first colour stands alone.
        first = clamp(2.0f * g + 0.3f, 0.0f, 1.0f);
        const float h
            = fractalAt(p, scale, 20.0f, &VAZevir::manhattanF1Noise3D, 3.0f, 0.8f, 2.0f, s);
        // A finer grain laid over the mix: h of 0 halves the colour, 0.125 and more leave it
        // whole, and the lower limit of 0.2 keeps it from turning black.
        brightness = clamp(4.0f * h + 0.5f, 0.2f, 1.0f);
        break;
    }
    }
    // Writes three components and no alpha. A Marble factor of 0.36 between white and black gives
    // a grey of 0.36.
    for (int i = 0; i < 3; ++i)
        colour[i] = (first * m_color1[i] + (1.0f - first) * m_color2[i]) * brightness;
}

float NodeStone::getSample(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    Q_UNUSED(uv)
    const unsigned s = static_cast<unsigned>(m_seed);
    const float(&scale)[3] = m_scale;
    switch (m_preset) {
    case Marble:
        return 0.0f;
    case Concrete: {
        float v;
        // With a footprint the antialiased sum is used. It takes the factor 8 already multiplied
        // into its scales, and its other numbers equal those of the plain sum below; they have to
        // change together, or the bump would differ with and without a footprint.
        if (footprint) {
            const float scales[3] = {8.0f * scale[0], 8.0f * scale[1], 8.0f * scale[2]};
            v = calcFractalNoiseAntialised(
                &VAZevir::voronoiF1F2Noise3D, p, footprint, scales, 3.0f, 0.7f, 2.78f, s);
        } else {
            v = fractalAt(p, scale, 8.0f, &VAZevir::voronoiF1F2Noise3D, 3.0f, 0.7f, 2.78f, s);
        }
        // Flat at both ends: noise of 0.1 gives 0.6, from 0.2 on the result stays at 0.7, and from
        // -0.5 down at 0.
        return clamp(0.5f + v, 0.0f, 0.7f);
    }
    case Tarmac: {
        const float v = tarmacNoise(p, scale, s);
        // The same noise as the colour, so the raised parts follow the first colour. Values below
        // 0.5 are levelled to a floor: 0.3 gives 0.5, while 0.8 stays.
        return v > 0.5f ? v : 0.5f;
    }
    default:
        // Takes the noise function, factor and seed of the granites' brightness in getSample3, but
        // evaluates it once instead of summing octaves.
        return 3.0f
            * VAZevir::manhattanF1Noise3D(
                20.0f * scale[0] * p[0], 20.0f * scale[1] * p[1], 20.0f * scale[2] * p[2], s);
    }
}

} // namespace LTOVNodes
