/*
 * Computes a wood colour for a 3D point and exposes the look as node parameters. The constructor
 * binds the parameters to members and then applies the preset through paramChanged, the same route
 * a later preset change takes. Sampling bends the point with noise, turns its distance from the z
 * axis into a ring number and a position within that ring, and mixes the tone and ring colours
 * from them. The pith and strong pores end the sample early; otherwise grain is applied, and a ray
 * may replace the result.
 */
#include "lton_wood.h"

#include "lton_proceduralnode.h"

#include "lton_nodetypes.h"

#include "ltu_noise.h"
#include "ltu_params.h"

#include <QUuid>

#include <cmath>

namespace LTOVNodes {

namespace {

const int Active = 1;
const float Gamma = 2.2f;

// The constructor passes the item count as a literal 1, and the id here has to equal the enum
// value that paramChanged compares with; a new preset touches all three places.
const VAZevir::ListItem PresetItems[] = {{0, QStringLiteral("Oak")}};
enum Preset { Oak = 0 };

// The Oak look.
const float OakScale = 35.0f;
const int OakPoreDensity = 3;
const int OakRayDensity = 4;
VAZevir::Color oakTone()
{
    return VAZevir::Color(200, 140, 32, 255, Gamma);
}
VAZevir::Color oakRingColor()
{
    return VAZevir::Color(110, 55, 0, 255, Gamma);
}
VAZevir::Color oakPoreColor()
{
    return VAZevir::Color(90, 45, 5, 255, Gamma);
}
VAZevir::Color oakRayColor()
{
    return VAZevir::Color(200, 140, 60, 255, Gamma);
}

// The additive and the absolute fractal sums over 3D simplex noise.
float fractal(float x, float y, float z, float octaves, float gain, float factor, unsigned seed)
{
    return VAZevir::fractalNoiseAdd3D(x, y, z, &VAZevir::simplexNoise3D, octaves, gain, factor, seed);
}
float fractalAbs(float x, float y, float z, float octaves, float gain, float factor, unsigned seed)
{
    return VAZevir::fractalNoiseAddAbs3D(
        x, y, z, &VAZevir::simplexNoise3D, octaves, gain, factor, seed);
}

float clamp01(float value)
{
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

void addColor(VAZevir::ParameterList &list, VAZevir::IParameterContainer *container,
    const char *name, const QString &text, VAZevir::Color *value, const VAZevir::Color &def)
{
    list.parameters.append(
        new VAZevir::ColorParameter(QLatin1String(name), text, container, value, def, Active));
}

void addInt(VAZevir::ParameterList &list, VAZevir::IParameterContainer *container,
    const char *name, const QString &text, int *value, int min, int max, int def)
{
    list.parameters.append(new VAZevir::NumGroupParameter<int>(
        QLatin1String(name), text, container, value, 1, min, max, def, true, Active));
}

} // namespace

// The lookup result is dereferenced during static initialisation, so the built-in type table has
// to be able to answer by then.
const OVNodeDescriptor &NodeWood::m_descriptor
    = *BuiltinNodeTypes::find(QUuid(QStringLiteral("{d9e69129-36a7-497d-9044-a0ca17d58eca}")));

LTNodes::Node *NodeWood::create(int uid)
{
    return new NodeWood(uid);
}

NodeWood::NodeWood(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , Base3DGeneratorNode(uid)
    , m_params(this, m_descriptor.path, QString())
    , m_preset(Oak)
    , m_scale(OakScale)
    , m_poreDensity(OakPoreDensity)
    , m_rayDensity(OakRayDensity)
    , m_seed(0)
{
    addTerminal(QStringLiteral("out"), 0, 5, VAZevir::HelpItem());

    VAZevir::ParameterList basic(QStringLiteral("basic"), true);
    basic.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("basicsBox"), tr("Basics"), &m_params, Active, false));
    basic.parameters.append(new VAZevir::ListParameter(QStringLiteral("preset"), tr("Preset:"),
        &m_params, &m_preset, PresetItems, 1, Oak, Active));
    basic.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("scale"),
        tr("Scale:"), &m_params, &m_scale, 1, 1.0f, 100.0f, OakScale, true, Active));
    // Each colour's default is the Oak colour, so that a reset to defaults gives Oak.
    addColor(basic, &m_params, "tone", tr("Main Tone:"), &m_tone, oakTone());
    addColor(basic, &m_params, "ringColor", tr("Ring Color:"), &m_ringColor, oakRingColor());
    addInt(basic, &m_params, "poreDens", tr("Pore Density:"), &m_poreDensity, 0, 10,
        OakPoreDensity);
    addColor(basic, &m_params, "poreColor", tr("Pore Color:"), &m_poreColor, oakPoreColor());
    addInt(basic, &m_params, "rayDens", tr("Ray Density:"), &m_rayDensity, 0, 10, OakRayDensity);
    addColor(basic, &m_params, "rayColor", tr("Ray Color:"), &m_rayColor, oakRayColor());
    addInt(basic, &m_params, "seed", tr("Seed:"), &m_seed, 0, 100, 0);

    m_params.helpItem().setTitle(tr("Wood"));
    m_params.helpItem().setBody(tr("Procedural wood texture generator"));
    m_params.paramLists().append(basic);
    m_params.paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<NodeWood>, this});
    // Has to follow the append of the list: both this lookup and the setters in paramChanged find
    // parameters by name in the container.
    paramChanged(m_params.getParamByName(QStringLiteral("preset")));
}

NodeWood::~NodeWood()
{
    // The callback entry holds a bare pointer to this node, so it is taken out before the node
    // goes.
    m_params.removeFromParamCallbacks(this);
}

void NodeWood::paramChanged(VAZevir::Parameter *parameter)
{
    // The choice is read from m_preset, not from the parameter, so the member must already hold
    // the new value. The name test also ends any nested call made for a parameter set below.
    if (!parameter || !parameter->named(QStringLiteral("preset")) || m_preset != Oak)
        return;
    m_params.setFloatParam(QStringLiteral("scale"), OakScale, 0);
    m_params.setColorParam(QStringLiteral("tone"), oakTone());
    m_params.setColorParam(QStringLiteral("ringColor"), oakRingColor());
    m_params.setColorParam(QStringLiteral("poreColor"), oakPoreColor());
    m_params.setIntParam(QStringLiteral("poreDens"), OakPoreDensity, 0);
    m_params.setIntParam(QStringLiteral("rayDens"), OakRayDensity, 0);
    m_params.setColorParam(QStringLiteral("rayColor"), oakRayColor());
}

void NodeWood::getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
    const VAZevir::Vector *footprint) const
{
    Q_UNUSED(uv)
    Q_UNUSED(footprint)
    const float scale = m_scale;
    const unsigned s = static_cast<unsigned>(m_seed);
    const float px = p[0];
    const float py = p[1];
    const float pz = p[2];

    // Coordinates in rings, distorted by noise.
    const float u = (px + 0.1f * fractal(px, py, pz, 3.0f, 0.2f, 5.0f, s)) * scale;
    // The second seed keeps the two shifts independent; with the same one, u and v would move by
    // equal amounts and rings would only be displaced along the diagonal.
    const float v = (py + 0.1f * fractal(px, py, pz, 3.0f, 0.2f, 5.0f, s + 1u)) * scale;
    // The extra 0.1 stretches the pattern along the trunk: at scale 35, a step of 1 in z moves w
    // by about 3.5, while the same step in x moves u by about 35.
    const float w = (pz + 0.03f * fractal(px, py, pz, 3.0f, 0.2f, 5.0f, s + 2u)) * scale * 0.1f;
    // One unit of r is one ring, so at scale 35 a ring is about 1/35 wide in the point's units.
    const float r = static_cast<float>(
        std::sqrt(static_cast<double>(u) * u + static_cast<double>(v) * v));

    // The varied colours.
    float pore[3];
    // A different seed for each channel shifts the hue of the pores, whereas the two factors below
    // are shared by the channels and change brightness only.
    for (int i = 0; i < 3; ++i) {
        pore[i] = m_poreColor[i]
            * (1.0f + 0.35f * VAZevir::simplexNoise3D(5.0f * u, 5.0f * v, w, s + unsigned(i)));
    }
    const float ringFactor = 1.0f + 0.25f * VAZevir::simplexNoise3D(2.0f * u, 2.0f * v, w, s);
    const float toneFactor
        = 1.0f + 0.4f * VAZevir::perlinNoise3D(0.42f * u, 0.4f * v, 0.27f * w, s);

    // The pith takes the pore colour even when the pore density is 0. At scale 35 its radius is
    // about 0.0043.
    if (r < 0.15f) {
        colour[0] = pore[0];
        colour[1] = pore[1];
        colour[2] = pore[2];
        return;
    }

    const int ring = saturatingTruncate(r);
    const float f = r - std::trunc(r);
    // Shifts the range to 0 to 2 pi. The jump between the two ends lies where v crosses 0 on the
    // positive u side.
    const float angle = std::atan2(v, -u) + 3.1415927f;
    // Falls steeply from 1 to 0.1 over the first tenth of a ring, then climbs back to 1: f = 0.05
    // gives 0.55, f = 0.1 gives 0.1, f = 0.6 gives 0.6. Both ends are at 1, so neighbouring rings
    // meet without a step in t.
    const float t = f > 0.1f ? f : 1.0f - 9.0f * f;
    // The integer division gives four successive rings the same noise seed; rings 4 to 7 use
    // m_seed + 1.
    const float n = VAZevir::perlinNoise3D(
        0.3f * u, 0.3f * v, 0.1f * w, static_cast<unsigned>(ring / 4 + m_seed));
    // The share of ring colour: t = 0.55 with n = 0 gives 0.275 + 0.5 = 0.775.
    const float m = clamp01(0.5f * t + 0.5f * (n + 1.0f));
    float base[3];
    for (int i = 0; i < 3; ++i)
        base[i] = m_tone[i] * toneFactor * (1.0f - m) + m_ringColor[i] * ringFactor * m;

    const int poreDensity = m_poreDensity;
    if (poreDensity > 0) {
        // Higher density lowers the threshold: before noise it is 0.69 at density 3 and 0.2 at 10.
        // Density 0 needs the test above, since a threshold of 0.9 would still let pores through
        // at the ring borders.
        const float h = 0.9f - 0.07f * static_cast<float>(poreDensity)
            + fractal(u, v, 0.03f * w, 3.0f, 3.0f, 5.0f, s);
        if (t > h) {
            // Fades the pore in over a third of a unit above the threshold; an excess of 0.1 gives
            // 30 percent pore colour. The return keeps grain and rays off pores.
            const float q = clamp01(3.0f * (t - h));
            for (int i = 0; i < 3; ++i)
                colour[i] = q * pore[i] + (1.0f - q) * base[i];
            return;
        }
    }

    const float grain = 1.0f + fractal(u, v, 0.1f * w, 3.0f, 2.2f, 7.0f, s);
    for (int i = 0; i < 3; ++i)
        colour[i] = base[i] * grain;

    const int rayDensity = m_rayDensity;
    if (rayDensity >= 1) {
        const float turned
            = angle + 0.1f * VAZevir::perlinNoise3D(0.1f * u, 0.1f * v, 0.1f * w, s);
        // Multiplying by the ring number makes the noise run faster around outer rings, in step
        // with their circumference, so rays keep roughly the same width instead of fanning out. In
        // ring 0 the argument is 0 at every angle.
        const float y = VAZevir::simplexNoise1D(
            10.0f * turned * static_cast<float>(rayDensity) * static_cast<float>(ring),
            static_cast<unsigned>(ring) + s);
        // Only noise peaks become rays, and they replace the grained colour without blending.
        if (y > 0.8f) {
            const float rayFactor = 0.5f + fractalAbs(u, v, 0.2f * w, 3.0f, 1.5f, 6.0f, s);
            for (int i = 0; i < 3; ++i)
                colour[i] = m_rayColor[i] * rayFactor;
        }
    }
}

} // namespace LTOVNodes
