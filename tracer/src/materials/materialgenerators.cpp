/*
 * Implements five generator nodes that compute a value or colour at a shading point: a constant,
 * noise, and sine, pulse and triangle waves. Constructors build a parameter list bound to member
 * variables, and for the noise and the waves a callback sends parameter changes to paramChanged,
 * which derives the members that the samplers read. Sampling is const: a wave picks one
 * coordinate, converts it and evaluates its shape, while noise scales the point and runs a kernel.
 * Given a footprint, the waves and spatial noise average four offset evaluations to soften fine
 * detail. In the constant and noise nodes, link changes switch the parameters that matter for the
 * connected output kind.
 */
#include "materialgenerators.h"

#include "lton_nodetypes.h"

#include "ltn_terminal.h"
#include "ltu_cellnoise.h"
#include "ltu_params.h"

#include <QUrl>
#include <QUuid>

#include <cmath>

namespace LTOVNodes {

namespace {

const int Active = 1;
const int ActiveCrucial = 5;

// The range of the noise node's "octaves".
const float MinOctaves = 1.0f;
// These two limits bound both the "octaves" slider and the clamp in NodeNoise::paramChanged, so
// changing them here keeps the two in step.
const float MaxOctaves = 15.0f;

void setActiveState(VAZevir::Parameter *parameter, bool active)
{
    if (active)
        parameter->setActive();
    else
        parameter->setInactive();
}

// The output mask of a generator's output terminal; 0 without one.
unsigned outputMask(const BaseGeneratorNode &node)
{
    // Callers test single bits of this mask. The 0 for a missing terminal therefore reads as no
    // kind connected and turns their parameters inactive.
    return node.outputTerminal() ? node.outputTerminal()->outConnectFlags() : 0u;
}

// Storage is a member of the node and must hold count floats, since the parameter works on that
// memory directly; "scale" passes an array of 3. The returned pointer is for nodes that later
// switch the parameter's active state or compare it with the one that changed.
VAZevir::Parameter *addFloat(VAZevir::ParameterList &list, VAZevir::IParameterContainer *container,
    const char *name, const QString &text, float *storage, int count, float min, float max,
    float def, bool slider, int flags)
{
    auto *parameter = new VAZevir::NumGroupParameter<float>(
        QLatin1String(name), text, container, storage, count, min, max, def, slider, flags);
    list.parameters.append(parameter);
    return parameter;
}

// Holds the spatial and surface kernels of one noise type together, so that switching the domain
// keeps the type.
struct KernelPair
{
    VAZevir::NoiseFunction3D kernel3D;
    VAZevir::NoiseFunction2D kernel2D;
    const char *text;
};

// By noise type id; the texts are the list's items, which are not translated.
const KernelPair Kernels[NodeNoise::NoiseTypeCount] = {
    {&VAZevir::randomNoise3D, &VAZevir::randomNoise2D, "Random"},
    {&VAZevir::randomNoiseFiltered3D, &VAZevir::randomNoiseFiltered2D, "Random Filtered"},
    {&VAZevir::perlinNoise3D, &VAZevir::perlinNoise2D, "Perlin"},
    {&VAZevir::simplexNoise3D, &VAZevir::simplexNoise2D, "Simplex"},
    {&VAZevir::musgraveNoise3D, &VAZevir::musgraveNoise2D, "Musgrave"},
    {&VAZevir::worleyF1Noise3D, &VAZevir::worleyF1Noise2D, "Cellular F1"},
    {&VAZevir::worleyF2Noise3D, &VAZevir::worleyF2Noise2D, "Cellular F2"},
    {&VAZevir::manhattanF1Noise3D, &VAZevir::manhattanF1Noise2D, "Manhattan F1"},
    {&VAZevir::manhattanF2Noise3D, &VAZevir::manhattanF2Noise2D, "Manhattan F2"},
    {&VAZevir::voronoiNoise3D, &VAZevir::voronoiNoise2D, "Voronoi"},
    {&VAZevir::voronoiF1F2Noise3D, &VAZevir::voronoiF1F2Noise2D, "Voronoi F1F2"},
    {&VAZevir::voronoiCracksNoise3D, &VAZevir::voronoiCracksNoise2D, "Voronoi Cracks"},
};

// An id of -1 becomes 4294967295 as unsigned and so falls back to Perlin, which is also the node's
// default type. No id can index outside the table.
const KernelPair &kernelsOf(int type)
{
    // Compared as unsigned, so a negative id is out of range too.
    return unsigned(type) < unsigned(NodeNoise::NoiseTypeCount) ? Kernels[type]
                                                                 : Kernels[NodeNoise::Perlin];
}

// The four corners of the footprint parallelogram scaled per axis, in the order they are summed:
// c1 = p - a - b, c3 = p + a - b, c2 = p - a + b, c4 = p + a + b (the offset before the scale).
struct ScaledCorners
{
    float x[4];
    float y[4];
    float z[4];
};

// Footprint must point to two vectors and scale to three floats. With p.x = 1, a.x = 0.1, b.x =
// 0.2 and a scale of 10, lower is 0.9 and upper 1.1, and the four x values are 7, 9, 11 and 13.
inline ScaledCorners scaledCorners(
    const VAZevir::Point &p, const VAZevir::Vector *footprint, const float *scale)
{
    const VAZevir::Vector &a = footprint[0];
    const VAZevir::Vector &b = footprint[1];
    ScaledCorners c;
    const float px[3] = {p.x(), p.y(), p.z()};
    const float ax[3] = {a.x(), a.y(), a.z()};
    const float bx[3] = {b.x(), b.y(), b.z()};
    // Pointers to the three output arrays in axis order let one loop treat x, y and z alike.
    float *out[3] = {c.x, c.y, c.z};
    for (int i = 0; i < 3; ++i) {
        const float lower = px[i] - ax[i];
        const float upper = px[i] + ax[i];
        out[i][0] = (lower - bx[i]) * scale[i];
        out[i][1] = (upper - bx[i]) * scale[i];
        out[i][2] = (lower + bx[i]) * scale[i];
        out[i][3] = (upper + bx[i]) * scale[i];
    }
    return c;
}

} // namespace

// --- Const ---------------------------------------------------------------------------------------

const OVNodeDescriptor &NodeConst::m_descriptor
    = *BuiltinNodeTypes::find(QUuid(QStringLiteral("4a1dbb7e-5306-409f-931e-706c1ce64824")));

LTNodes::Node *NodeConst::create(int uid)
{
    return new NodeConst(uid);
}

// The initial values of m_value and m_colour are also the defaults of their parameters, so a new
// node and a reset one agree. Both parameters start active; their states are first recomputed when
// a link changes.
NodeConst::NodeConst(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseGeneratorNode(uid, QString(), QStringLiteral("out"))
    , m_params(this, m_descriptor.path, QString())
    , m_value(0.5f)
    , m_valueParam(nullptr)
    , m_colourParam(nullptr)
{
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), &m_params, Active, false));
    m_valueParam = addFloat(
        list, &m_params, "value1d", tr("Value:"), &m_value, 1, -10.0f, 10.0f, 0.5f, true, Active);
    // The grey 128 under gamma 2.2, set before its parameter takes it as the default.
    m_colour.set(128, 128, 128, 255, 2.2f);
    m_colourParam = new VAZevir::ColorParameter(
        QStringLiteral("value3d"), tr("Color:"), &m_params, &m_colour, Active);
    list.parameters.append(m_colourParam);
    m_params.helpItem()
        = VAZevir::HelpItem(m_descriptor.caption, tr("The node outputs a 1D or 3D constant value."));
    // The list is a local, so it is handed over only after every parameter has been added.
    m_params.paramLists().append(list);
}

NodeConst::~NodeConst() = default;

const OVNodeDescriptor *NodeConst::descriptor() const
{
    return &m_descriptor;
}

// The base class decides about the link first. A negative result goes back to the caller unchanged
// and leaves the parameter states as they were.
int NodeConst::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    const int result = BaseGeneratorNode::onConnect(own, other);
    if (result >= 0)
        updateParamStates();
    return result;
}

// The base class handles the removal before the output mask is read again. There is no result to
// test here, so the states are recomputed each time.
void NodeConst::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    BaseGeneratorNode::onDisconnect(own, other);
    updateParamStates();
}

// A constant needs no position, and averaging it over a footprint would give the same number, so
// all arguments are ignored and a null footprint makes no difference.
float NodeConst::getSample(const VAZevir::Point &p, const float (&uv)[2],
    const VAZevir::Vector *footprint) const
{
    Q_UNUSED(p)
    Q_UNUSED(uv)
    Q_UNUSED(footprint)
    return m_value;
}

// A constant has no slope in either direction, so both derivatives are 0. Exactly two floats are
// written to out.
void NodeConst::getDerivatives(const VAZevir::Point &p, const float (&uv)[2], float *out,
    const VAZevir::Vector *footprint) const
{
    Q_UNUSED(p)
    Q_UNUSED(uv)
    Q_UNUSED(footprint)
    out[0] = 0.0f;
    out[1] = 0.0f;
}

// The colour is a value of its own and is not derived from m_value, so the scalar and colour
// samples of one node can differ.
void NodeConst::getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
    const VAZevir::Vector *footprint) const
{
    Q_UNUSED(p)
    Q_UNUSED(uv)
    Q_UNUSED(footprint)
    colour[0] = m_colour.r;
    colour[1] = m_colour.g;
    colour[2] = m_colour.b;
}

// The two bits are tested separately: an output that feeds both kinds of input keeps both
// parameters active, and one that feeds neither turns both off.
void NodeConst::updateParamStates()
{
    const unsigned mask = outputMask(*this);
    setActiveState(m_valueParam, mask & TerminalScalar);
    setActiveState(m_colourParam, mask & TerminalColor);
}

// --- Noise ---------------------------------------------------------------------------------------

float calcNoiseAntialised(VAZevir::NoiseFunction3D noise, const VAZevir::Point &p,
    const VAZevir::Vector *footprint, const float *scale, unsigned seed)
{
    // The scale is applied before the kernel runs, so the footprint grows with it: an offset of
    // 0.1 at scale 10 spans a whole noise unit. All four corners must use the same seed; otherwise
    // the average would mix unrelated noise fields instead of smoothing one.
    const ScaledCorners c = scaledCorners(p, footprint, scale);
    float sum = noise(c.x[0], c.y[0], c.z[0], seed);
    sum += noise(c.x[1], c.y[1], c.z[1], seed);
    sum += noise(c.x[2], c.y[2], c.z[2], seed);
    sum += noise(c.x[3], c.y[3], c.z[3], seed);
    return sum * 0.25f;
}

float calcFractalNoiseAntialised(VAZevir::NoiseFunction3D noise, const VAZevir::Point &p,
    const VAZevir::Vector *footprint, const float *scale, float octaves, float increment,
    float lacunarity, unsigned seed)
{
    // Each corner runs the complete octave sum, so a sample costs four times the one without a
    // footprint. The octave count is passed on as it is; NodeNoise hands in its clamped
    // m_octaveCount.
    const ScaledCorners c = scaledCorners(p, footprint, scale);
    float sum = 0.0f;
    for (int i = 0; i < 4; ++i) {
        sum += VAZevir::fractalNoiseAdd3D(
            c.x[i], c.y[i], c.z[i], noise, octaves, increment, lacunarity, seed);
    }
    return sum * 0.25f;
}

const OVNodeDescriptor &NodeNoise::m_descriptor
    = *BuiltinNodeTypes::find(QUuid(QStringLiteral("920616d2-04c6-17a6-1727-5732c20636f6")));

LTNodes::Node *NodeNoise::create(int uid)
{
    return new NodeNoise(uid);
}

// Uses the ids of the node's "type" list, with the same Perlin fallback for an unknown id as the
// node itself has.
VAZevir::NoiseFunction3D NodeNoise::kernel3D(int type)
{
    return kernelsOf(type).kernel3D;
}

VAZevir::NoiseFunction2D NodeNoise::kernel2D(int type)
{
    return kernelsOf(type).kernel2D;
}

// The initial values repeat the defaults given to the parameters below, and the derived members
// (kernels, effective scale, octave count) start with the matching results. The parameter names
// are also the strings that paramChanged compares, so a name must be changed in both places;
// otherwise its derived value would go stale.
NodeNoise::NodeNoise(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseGeneratorNode(uid, QString(), QStringLiteral("out"))
    , m_params(this, m_descriptor.path, QString())
    , m_noiseType(Perlin)
    , m_domain(0)
    , m_output(OutputRgb)
    , m_outputParam(nullptr)
    , m_amplitude(1.0f)
    , m_offset(0.5f)
    , m_seed(0)
    , m_scaleGlobal(1.0f)
    , m_scale {10.0f, 10.0f, 10.0f}
    , m_effectiveScale {10.0f, 10.0f, 10.0f}
    , m_fractalEnabled(0)
    , m_octaves(3.0f)
    , m_octaveCount(3.0f)
    , m_octavesParam(nullptr)
    , m_increment(0.5f)
    , m_incrementParam(nullptr)
    , m_lacunarity(2.0f)
    , m_lacunarityParam(nullptr)
    , m_kernel3D(&VAZevir::perlinNoise3D)
    , m_kernel2D(&VAZevir::perlinNoise2D)
{
    VAZevir::IParameterContainer *params = &m_params;
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("basicsBox"), tr("Basics"), params, Active, false));

    // Each item's id is its index in Kernels. That is what lets kernelsOf index the table with the
    // stored m_noiseType, so the order of the table must follow the type ids.
    VAZevir::ListItem types[NoiseTypeCount];
    for (int i = 0; i < NoiseTypeCount; ++i)
        types[i] = VAZevir::ListItem(i, QLatin1String(Kernels[i].text));
    list.parameters.append(new VAZevir::ListParameter(QStringLiteral("type"), tr("Noise Type:"),
        params, &m_noiseType, types, NoiseTypeCount, Perlin, ActiveCrucial));
    const VAZevir::ListItem domains[]
        = {{0, QStringLiteral("XYZ")}, {1, QStringLiteral("UV")}};
    list.parameters.append(new VAZevir::ListParameter(
        QStringLiteral("domain"), tr("Domain:"), params, &m_domain, domains, 2, 0, ActiveCrucial));
    // These ids are the cases of the switch in getSample3, so a new entry needs a case there as
    // well as a higher count in the call below.
    const VAZevir::ListItem outputs[] = {{OutputRgb, QStringLiteral("RGB")},
        {OutputGrayscale, QStringLiteral("Grayscale")}, {OutputRed, QStringLiteral("R")},
        {OutputGreen, QStringLiteral("G")}, {OutputBlue, QStringLiteral("B")}};
    m_outputParam = new VAZevir::ListParameter(
        QStringLiteral("output"), tr("Output:"), params, &m_output, outputs, 5, OutputRgb, Active);
    list.parameters.append(m_outputParam);
    addFloat(list, params, "amplitude", tr("Amplitude:"), &m_amplitude, 1, -50.0f, 50.0f, 1.0f,
        true, ActiveCrucial);
    addFloat(
        list, params, "offset", tr("Offset:"), &m_offset, 1, -50.0f, 50.0f, 0.5f, true, Active);
    list.parameters.append(new VAZevir::NumGroupParameter<int>(
        QStringLiteral("seed"), tr("Seed:"), params, &m_seed, 1, 0, 100, 0, true, Active));

    // The names in braces are those of the parameters that follow, so renaming one of them means
    // changing this title too. The fractal title below works the same way.
    list.parameters.append(new VAZevir::GroupBoxParameter(QStringLiteral("scaleBox"),
        tr("Scale ({scaleGlobal:0} : {scale:0}, {scale:1}, {scale:2})"), params, Active, false));
    addFloat(list, params, "scaleGlobal", tr("Scale:"), &m_scaleGlobal, 1, 0.001f, 50.0f, 1.0f,
        true, ActiveCrucial);
    addFloat(list, params, "scale", tr("Scale:"), m_scale, 3, 0.001f, 50.0f, 10.0f, false,
        ActiveCrucial);

    list.parameters.append(new VAZevir::GroupBoxParameter(QStringLiteral("fractalBox"),
        tr("Fractal ({octaves:0}, {increment:0}, {lacunarity:0})"), params, Active, false));
    list.parameters.append(new VAZevir::CheckParameter(
        QStringLiteral("enableFrac"), tr("Enable:"), params, &m_fractalEnabled, 0, Active));
    // The pointers of the three fractal parameters are kept because paramChanged turns them on and
    // off with the "enableFrac" check box.
    m_octavesParam = addFloat(list, params, "octaves", tr("Octaves:"), &m_octaves, 1, MinOctaves,
        MaxOctaves, 3.0f, true, Active);
    m_incrementParam = addFloat(list, params, "increment", tr("Increment:"), &m_increment, 1,
        0.01f, 2.0f, 0.5f, true, Active);
    m_lacunarityParam = addFloat(list, params, "lacunarity", tr("Lacunarity:"), &m_lacunarity, 1,
        0.01f, 5.0f, 2.0f, true, Active);

    VAZevir::HelpItem help(m_descriptor.caption,
        tr("The node is a pseudo-random noise generator. It generates spatial (<b>XYZ</b>) or "
           "surface (<b>UV</b>) noise, one-dimensional or three-dimensional. The output is "
           "<b>Amplitude</b> * noise(scaled coordinates) + <b>Offset</b>. Both domains use the "
           "same <b>Scale</b> parameter; for <b>UV</b> its third component is ignored.<br>"
           "<b>Octaves</b>: how many downsampled copies of the noise are added. "
           "<b>Increment</b>: the ratio of the amplitudes of successive terms. "
           "<b>Lacunarity</b>: the ratio of their spatial scales. The separate fractal operator "
           "(Material/Operator/Fractal) offers more options."));
    help.addLink(VAZevir::HelpLink(QStringLiteral("Perlin noise"),
        QUrl(QStringLiteral("https://en.wikipedia.org/wiki/Perlin_noise"))));
    help.addLink(VAZevir::HelpLink(QStringLiteral("Simplex noise"),
        QUrl(QStringLiteral("https://en.wikipedia.org/wiki/Simplex_noise"))));
    help.addLink(VAZevir::HelpLink(QStringLiteral("Lacunarity"),
        QUrl(QStringLiteral("https://en.wikipedia.org/wiki/Lacunarity"))));
    help.addLink(VAZevir::HelpLink(QStringLiteral("UV mapping"),
        QUrl(QStringLiteral("https://en.wikipedia.org/wiki/UV_mapping"))));
    m_params.helpItem() = help;

    m_params.paramLists().append(list);
    // The callback holds a plain pointer to this node, which the destructor has to take out again.
    m_params.paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<NodeNoise>, this});
    // A null parameter means that everything changed, so this call derives all the members at
    // once. It must come after the fractal parameters are created, because it sets their active
    // states through the stored pointers; with fractal off by default they end up inactive.
    paramChanged(nullptr);
}

// Removes the callback under the same pointer that the constructor registered, so that no
// parameter change can reach a destroyed node.
NodeNoise::~NodeNoise()
{
    m_params.removeFromParamCallbacks(this);
}

const OVNodeDescriptor *NodeNoise::descriptor() const
{
    return &m_descriptor;
}

// As in the constant node, the state is updated only when the base class returned no negative
// result.
int NodeNoise::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    const int result = BaseGeneratorNode::onConnect(own, other);
    if (result >= 0)
        updateOutputState();
    return result;
}

void NodeNoise::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    BaseGeneratorNode::onDisconnect(own, other);
    updateOutputState();
}

// The "output" choice is read only by getSample3. Scalar samples ignore it, so the parameter is
// active only while the output feeds a colour input.
void NodeNoise::updateOutputState()
{
    setActiveState(m_outputParam, outputMask(*this) & TerminalColor);
}

// Each block recomputes only what depends on the changed parameter, or everything when changed is
// null. Amplitude, offset, seed, increment and lacunarity have no block, because the samplers read
// their members directly.
void NodeNoise::paramChanged(VAZevir::Parameter *changed)
{
    // The kernel pointers are stored here so that a sample does not have to look up the table.
    if (!changed || changed->named(QStringLiteral("type"))) {
        const KernelPair &pair = kernelsOf(m_noiseType);
        m_kernel3D = pair.kernel3D;
        m_kernel2D = pair.kernel2D;
    }
    if (!changed || changed->named(QStringLiteral("enableFrac"))) {
        const bool fractal = m_fractalEnabled != 0;
        setActiveState(m_octavesParam, fractal);
        setActiveState(m_incrementParam, fractal);
        setActiveState(m_lacunarityParam, fractal);
    }
    // Either scale changes all three products: a scale of 10 with a global scale of 0.5 gives 5.
    // The samplers use only the product.
    if (!changed || changed->named(QStringLiteral("scale"))
        || changed->named(QStringLiteral("scaleGlobal"))) {
        for (int i = 0; i < 3; ++i)
            m_effectiveScale[i] = m_scale[i] * m_scaleGlobal;
    }
    // The clamped count goes into a separate member, so m_octaves keeps the value that was set. A
    // stored 20 samples with 15 octaves, and a stored 0 with 1.
    if (!changed || changed->named(QStringLiteral("octaves"))) {
        if (m_octaves >= MinOctaves && m_octaves <= MaxOctaves)
            m_octaveCount = m_octaves;
        else // below the range, or NaN: one octave
            m_octaveCount = m_octaves > MaxOctaves ? MaxOctaves : MinOctaves;
    }
    // Sent for every change, including those without a block above, and only after the derived
    // members are up to date, so that a subscriber that samples at once gets the new values.
    sendNotification(LTNodes::NodeSubscriber::ValuesChanged, this);
}

// All noise samples pass through here, so the scalar and colour results follow the same rules. The
// seed is an argument because getSample3 evaluates the same point with up to three seeds.
float NodeNoise::sampleWithSeed(float x, float y, float z, float u, float v,
    const VAZevir::Vector *footprint, unsigned seed) const
{
    const float *e = m_effectiveScale;
    float n;
    // Any domain other than 0 is treated as UV. There the footprint is ignored, the third scale is
    // not used, and one kernel or fractal evaluation is made.
    if (m_domain != 0) {
        n = m_fractalEnabled ? VAZevir::fractalNoiseAdd2D(
                u * e[0], v * e[1], m_kernel2D, m_octaveCount, m_increment, m_lacunarity, seed)
                             : m_kernel2D(u * e[0], v * e[1], seed);
    } else if (footprint) {
        // The antialiasing functions scale the corners themselves, so they get the unscaled point;
        // scaling it here as well would apply the scale twice.
        const VAZevir::Point p(x, y, z);
        n = m_fractalEnabled ? calcFractalNoiseAntialised(
                m_kernel3D, p, footprint, e, m_octaveCount, m_increment, m_lacunarity, seed)
                             : calcNoiseAntialised(m_kernel3D, p, footprint, e, seed);
    } else {
        n = m_fractalEnabled ? VAZevir::fractalNoiseAdd3D(x * e[0], y * e[1], z * e[2], m_kernel3D,
                m_octaveCount, m_increment, m_lacunarity, seed)
                             : m_kernel3D(x * e[0], y * e[1], z * e[2], seed);
    }
    // Amplitude and offset are applied last, once, to the averaged or fractal result: a noise
    // value of 0.4 with amplitude 2 and offset 0.5 gives 1.3. The result is not clamped.
    return n * m_amplitude + m_offset;
}

float NodeNoise::getSample(const VAZevir::Point &p, const float (&uv)[2],
    const VAZevir::Vector *footprint) const
{
    return sampleWithSeed(p.x(), p.y(), p.z(), uv[0], uv[1], footprint, unsigned(m_seed));
}

// Takes plain floats instead of a point, and gives the same result as getSample for the same
// coordinates.
float NodeNoise::getSampleAt(
    float x, float y, float z, float u, float v, const VAZevir::Vector *footprint) const
{
    return sampleWithSeed(x, y, z, u, v, footprint, unsigned(m_seed));
}

void NodeNoise::getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
    const VAZevir::Vector *footprint) const
{
    // The conversion to unsigned makes the additions below wrap instead of overflowing.
    const unsigned seed = unsigned(m_seed);
    const float x = p.x(), y = p.y(), z = p.z(), u = uv[0], v = uv[1];
    // Every case needs this value, which equals the scalar sample at the same point. Only RGB adds
    // two more evaluations; the other outputs cost a single one.
    const float r = sampleWithSeed(x, y, z, u, v, footprint, seed);
    switch (m_output) {
    case OutputRgb:
        // Neighbouring seeds make the channels differ. With seed 7 they use 7, 8 and 9, so a node
        // with the same settings and seed 8 has in its red what this one has in its green.
        colour[0] = r;
        colour[1] = sampleWithSeed(x, y, z, u, v, footprint, seed + 1);
        colour[2] = sampleWithSeed(x, y, z, u, v, footprint, seed + 2);
        break;
    case OutputGrayscale:
        colour[0] = colour[1] = colour[2] = r;
        break;
    // The channels that are not selected are set to 0 explicitly, because the caller's array may
    // hold anything before the call.
    case OutputRed:
        colour[0] = r;
        colour[1] = colour[2] = 0.0f;
        break;
    case OutputGreen:
        colour[1] = r;
        colour[0] = colour[2] = 0.0f;
        break;
    case OutputBlue:
        colour[2] = r;
        colour[0] = colour[1] = 0.0f;
        break;
    default:
        // An id outside the list (which the list parameter does not take) writes red alone, so
        // that no channel is left unwritten.
        colour[0] = r;
        colour[1] = colour[2] = 0.0f;
        break;
    }
}

// --- Waves ---------------------------------------------------------------------------------------

namespace {

// pi and pi / 180 in single precision.
const float Pi = 3.1415927f;
const float RadiansPerDegree = 0.017453292f;

// The fraction of t within its period: t minus its integer part, which is truncation toward zero
// minus 1 below 0 (so -1 gives 1, and 1 gives 0).
inline float periodFraction(float t)
{
    // Without the step below 0 the wave would be mirrored at the origin. For t = -0.25 the integer
    // part is 0, lowered to -1, and the fraction is 0.75, just as for t = 0.75. The result lies
    // between 0 and 1, both included.
    float whole = std::trunc(t);
    if (t < 0.0f)
        whole -= 1.0f;
    return t - whole;
}

VAZevir::HelpLink encyclopaediaLink(const char *name, const char *article)
{
    return VAZevir::HelpLink(QLatin1String(name),
        QUrl(QStringLiteral("https://en.wikipedia.org/wiki/") + QLatin1String(article)));
}

// Keeps zero at or below one: when changed is one of the two levels and they are out of order,
// the other level's parameter takes the changed one's value, with notification (which runs the
// node's paramChanged again for it, then finding them in order).
void orderLevels(VAZevir::Parameter *changed, VAZevir::Parameter *zeroParam,
    VAZevir::Parameter *oneParam, float zero, float one)
{
    // The test also returns for equal levels, which ends the nested call: if zero goes from 0 to 3
    // while one is 1, one is set to 3, and the call this triggers finds 3 and 3. A null parameter,
    // as passed during construction, adjusts nothing.
    if (!changed || !(zero > one))
        return;
    if (changed == zeroParam)
        static_cast<VAZevir::NumGroupParameter<float> *>(*oneParam)->setValue(zero, 0);
    else if (changed == oneParam)
        static_cast<VAZevir::NumGroupParameter<float> *>(*zeroParam)->setValue(one, 0);
}

} // namespace

// Frequency and phase live here, but each wave adds their parameters itself, because the allowed
// range differs: the triangle accepts a frequency of 0, the others start at 0.1.
BaseWaveNode::BaseWaveNode(int uid, const QString &typeId)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseGeneratorNode(uid, QString(), QStringLiteral("out"))
    , m_params(this, typeId, QString())
    , m_direction(WaveX)
    , m_frequency(1.0f)
    , m_phase(0.0f)
{ }

// Uses the base class pointer, as finishConstruction did when registering. With several base
// classes, a pointer to the derived wave may have another address and would not have to match.
BaseWaveNode::~BaseWaveNode()
{
    m_params.removeFromParamCallbacks(this);
}

// The explicit translation context gives the waves one shared text for this parameter, whichever
// class calls.
void BaseWaveNode::appendDirection(VAZevir::ParameterList &list)
{
    const VAZevir::ListItem directions[] = {{WaveX, QStringLiteral("X")},
        {WaveY, QStringLiteral("Y")}, {WaveZ, QStringLiteral("Z")}, {WaveU, QStringLiteral("U")},
        {WaveV, QStringLiteral("V")}};
    list.parameters.append(new VAZevir::ListParameter(QStringLiteral("dirAxis"),
        QCoreApplication::translate("LTOVNodes::BaseWaveNode", "Direction:"), &m_params,
        &m_direction, directions, 5, WaveX, Active));
}

// Must be the last step of a wave's own constructor. By then the object is of the derived class,
// so paramChanged reaches its override, and the parameters that the override uses exist. Called
// from this base's constructor, it would not get there.
void BaseWaveNode::finishConstruction(const VAZevir::ParameterList &list)
{
    m_params.paramLists().append(list);
    // Registered as this base, whose paramChanged dispatches to the wave's own.
    m_params.paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<BaseWaveNode>, this});
    paramChanged(nullptr);
}

// Gives the offsets along the wave direction for the two footprint vectors; the callers combine
// them as -g-e, -g+e, g-e and g+e. Footprint must not be null.
void BaseWaveNode::footprintOffsets(
    const VAZevir::Vector *footprint, float spatialScale, float *g, float *e) const
{
    const VAZevir::Vector &a = footprint[0];
    const VAZevir::Vector &b = footprint[1];
    // For X, Y and Z the direction id doubles as the index into the vectors, so these ids must
    // stay 0, 1 and 2. The unsigned comparison sends a negative id to the other branch instead of
    // indexing with it.
    if (unsigned(m_direction) <= unsigned(WaveZ)) {
        *g = a[m_direction] * spatialScale;
        *e = b[m_direction] * spatialScale;
    } else {
        // The footprint is spatial and says nothing exact about U or V, so its overall size stands
        // in. With a = (0.1, 0, 0), b = (0, 0.1, 0) and frequency 2 the sum is 0.2 and both
        // offsets are 0.02. Equal offsets put two of the four samples on the centre and the others
        // at twice the offset to either side.
        const float sum = std::fabs(a.x()) + std::fabs(a.y()) + std::fabs(a.z())
            + std::fabs(b.x()) + std::fabs(b.y()) + std::fabs(b.z());
        *g = *e = 0.05f * m_frequency * sum;
    }
}

// A wave has one value per point, so its colour is grey. The call goes to the derived wave's
// getSample, which spares each wave a colour version.
void BaseWaveNode::getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
    const VAZevir::Vector *footprint) const
{
    const float s = getSample(p, uv, footprint);
    colour[0] = s;
    colour[1] = s;
    colour[2] = s;
}

// --- Sine --

const OVNodeDescriptor &NodeSin::m_descriptor
    = *BuiltinNodeTypes::find(QUuid(QStringLiteral("bb5edfcd-90f5-4da2-8622-6be6071b41e0")));

LTNodes::Node *NodeSin::create(int uid)
{
    return new NodeSin(uid);
}

// With amplitude and offset both 0.5 by default, the sine runs from 0 to 1 instead of from -1 to
// 1.
NodeSin::NodeSin(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseWaveNode(uid, m_descriptor.path)
    , m_amplitude(0.5f)
    , m_offset(0.5f)
    , m_phaseRadians(0.0f)
{
    VAZevir::IParameterContainer *params = &m_params;
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), params, Active, false));
    addFloat(list, params, "amplitude", tr("Amplitude:"), &m_amplitude, 1, -10.0f, 10.0f, 0.5f,
        true, Active);
    addFloat(list, params, "offset", tr("Offset:"), &m_offset, 1, -10.0f, 10.0f, 0.5f, true, Active);
    appendDirection(list);
    addFloat(
        list, params, "freq", tr("Frequency:"), &m_frequency, 1, 0.1f, 100.0f, 1.0f, true, Active);
    addFloat(list, params, "phase", tr("Phase:"), &m_phase, 1, -180.0f, 180.0f, 0.0f, true, Active);
    VAZevir::HelpItem help(m_descriptor.caption,
        tr("The node generates a 1D or 3D sine wave along specified spatial or UV direction.<br>"
           "<b>Frequency</b> parameter specifies the spatial scale and <b>Phase</b> is utilized "
           "to shift the wave."));
    help.addLink(encyclopaediaLink("Sine wave", "Sine_wave"));
    help.addLink(encyclopaediaLink("UV mapping", "UV_mapping"));
    m_params.helpItem() = help;
    finishConstruction(list);
}

NodeSin::~NodeSin() = default;

const OVNodeDescriptor *NodeSin::descriptor() const
{
    return &m_descriptor;
}

void NodeSin::paramChanged(VAZevir::Parameter *changed)
{
    // Only the phase is converted ahead of sampling, from degrees to radians: 90 becomes about
    // 1.5708. The other parameters are read directly by the samples.
    if (!changed || changed->named(QStringLiteral("phase")))
        m_phaseRadians = m_phase * RadiansPerDegree;
}

// Inlined into both samples.
Q_ALWAYS_INLINE float NodeSin::sampleAlong(float a, const VAZevir::Vector *footprint) const
{
    // Frequency counts periods per unit of the coordinate. At frequency 2, omega is about 12.566,
    // so a = 0.125 without phase gives sin(pi / 2) = 1, which the default amplitude and offset
    // turn into 1.
    const float omega = m_frequency * 2.0f * Pi;
    float s;
    if (!footprint) {
        s = std::sin(a * omega + m_phaseRadians);
    } else {
        float g;
        float e;
        // The offsets are added to the coordinate before it is multiplied by omega, so they are
        // requested in coordinate units, with a scale of 1.
        footprintOffsets(footprint, 1.0f, &g, &e);
        // The four sines are averaged, not their arguments, which would only give the centre
        // again. At frequency 1 with g = e = 0.25 the samples lie at -0.5, 0, 0 and +0.5 periods
        // and cancel, leaving just the offset: detail finer than the footprint fades out.
        s = (std::sin((a - g - e) * omega + m_phaseRadians)
                + std::sin((a - g + e) * omega + m_phaseRadians)
                + std::sin((a + g - e) * omega + m_phaseRadians)
                + std::sin((a + g + e) * omega + m_phaseRadians))
            * 0.25f;
    }
    return s * m_amplitude + m_offset;
}

float NodeSin::getSample(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    return sampleAlong(coordinate(p, uv), footprint);
}

// Differs from getSample only in how the coordinate is passed; both use the same evaluation, so
// they agree for the same position.
float NodeSin::getSampleAt(
    float x, float y, float z, float u, float v, const VAZevir::Vector *footprint) const
{
    return sampleAlong(coordinate(x, y, z, u, v), footprint);
}

// --- Pulse --

const OVNodeDescriptor &NodePulse::m_descriptor
    = *BuiltinNodeTypes::find(QUuid(QStringLiteral("24e18908-537d-4f5f-95a2-d6ef649def8c")));

LTNodes::Node *NodePulse::create(int uid)
{
    return new NodePulse(uid);
}

NodePulse::NodePulse(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseWaveNode(uid, m_descriptor.path)
    , m_duty(0.5f)
    , m_phasePeriods(0.0f)
    , m_zeroLevel(0.0f)
    , m_oneLevel(1.0f)
    , m_zeroLevelParam(nullptr)
    , m_oneLevelParam(nullptr)
{
    VAZevir::IParameterContainer *params = &m_params;
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), params, Active, false));
    appendDirection(list);
    addFloat(
        list, params, "freq", tr("Frequency:"), &m_frequency, 1, 0.1f, 100.0f, 1.0f, true, Active);
    addFloat(list, params, "duty", tr("Duty Cycle:"), &m_duty, 1, 0.01f, 1.0f, 0.5f, true, Active);
    addFloat(list, params, "phase", tr("Phase:"), &m_phase, 1, -180.0f, 180.0f, 0.0f, true, Active);
    // Both level pointers are kept so that orderLevels can tell which level was changed and adjust
    // the other one.
    m_zeroLevelParam = addFloat(list, params, "zeroLevel", tr("Zero Level:"), &m_zeroLevel, 1,
        -5.0f, 5.0f, 0.0f, true, Active);
    m_oneLevelParam = addFloat(list, params, "oneLevel", tr("One Level:"), &m_oneLevel, 1, -5.0f,
        5.0f, 1.0f, true, Active);
    VAZevir::HelpItem help(m_descriptor.caption,
        tr("The node generates a 1D or 3D pulse wave along specified spatial or UV direction. The "
           "wave switches between <b>Zero</b> and <b>One</b> levels with pulse duration defined "
           "by <b>Duty Cycle</b>. Pulse positions maybe adjusted using <b>Phase</b> parameter."));
    help.addLink(encyclopaediaLink("Pulse wave", "Pulse_wave"));
    help.addLink(encyclopaediaLink("UV mapping", "UV_mapping"));
    m_params.helpItem() = help;
    finishConstruction(list);
}

NodePulse::~NodePulse() = default;

const OVNodeDescriptor *NodePulse::descriptor() const
{
    return &m_descriptor;
}

void NodePulse::paramChanged(VAZevir::Parameter *changed)
{
    // Comes first, so that the levels are in order before anything else is done. Setting the other
    // level runs this method again from within the call.
    orderLevels(changed, m_zeroLevelParam, m_oneLevelParam, m_zeroLevel, m_oneLevel);
    if (!changed || changed->named(QStringLiteral("phase")))
        m_phasePeriods = m_phase / 360.0f;
}

// A fraction equal to the duty cycle still counts as the pulse. With duty 0.5, t = 0.25 gives the
// one level, and t = -0.25 has the fraction 0.75 and gives the zero level. With duty 1 the wave
// stays at the one level, as no fraction exceeds 1.
inline float NodePulse::level(float t) const
{
    return periodFraction(t) > m_duty ? m_zeroLevel : m_oneLevel;
}

// Inlined into both samples.
Q_ALWAYS_INLINE float NodePulse::sampleAlong(float a, const VAZevir::Vector *footprint) const
{
    // Here x counts periods. For a = 0.3, frequency 2 and a phase of 90 degrees it is 0.6 + 0.25 =
    // 0.85, past a duty cycle of 0.5, so the sample is the zero level.
    const float x = a * m_frequency + m_phasePeriods;
    if (!footprint)
        return level(x);
    float g;
    float e;
    // The offsets are added to x, which is already in periods, so the spatial ones are scaled by
    // the frequency.
    footprintOffsets(footprint, m_frequency, &g, &e);
    // Each corner yields one of the two levels, so near an edge the average moves in quarters:
    // with levels 0 and 1 and three corners inside the pulse it is 0.75.
    return (level(x - g - e) + level(x - g + e) + level(x + g - e) + level(x + g + e)) * 0.25f;
}

float NodePulse::getSample(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    return sampleAlong(coordinate(p, uv), footprint);
}

float NodePulse::getSampleAt(
    float x, float y, float z, float u, float v, const VAZevir::Vector *footprint) const
{
    return sampleAlong(coordinate(x, y, z, u, v), footprint);
}

// --- Triangle --

const OVNodeDescriptor &NodeTriangle::m_descriptor
    = *BuiltinNodeTypes::find(QUuid(QStringLiteral("93944473-ad13-4fbc-9ff0-26d539cdf93e")));

LTNodes::Node *NodeTriangle::create(int uid)
{
    return new NodeTriangle(uid);
}

// The initial slopes match the default peak and levels: (1 - 0) / 0.5 = 2 up and -2 down. They are
// computed again when finishConstruction calls paramChanged.
NodeTriangle::NodeTriangle(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseWaveNode(uid, m_descriptor.path)
    , m_peak(0.5f)
    , m_phasePeriods(0.0f)
    , m_zeroLevel(0.0f)
    , m_oneLevel(1.0f)
    , m_zeroLevelParam(nullptr)
    , m_oneLevelParam(nullptr)
    , m_risingSlope(2.0f)
    , m_fallingSlope(-2.0f)
    , m_risingStart(0.0f)
{
    VAZevir::IParameterContainer *params = &m_params;
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), params, Active, false));
    appendDirection(list);
    // The only wave whose frequency may be 0: a constant level along the direction.
    addFloat(
        list, params, "freq", tr("Frequency:"), &m_frequency, 1, 0.0f, 100.0f, 1.0f, true, Active);
    addFloat(list, params, "peak", tr("Peak At:"), &m_peak, 1, 0.0f, 1.0f, 0.5f, true, Active);
    addFloat(list, params, "phase", tr("Phase:"), &m_phase, 1, -180.0f, 180.0f, 0.0f, true, Active);
    m_zeroLevelParam = addFloat(list, params, "zeroLevel", tr("Zero Level:"), &m_zeroLevel, 1,
        -10.0f, 10.0f, 0.0f, true, Active);
    m_oneLevelParam = addFloat(list, params, "oneLevel", tr("One Level:"), &m_oneLevel, 1, -10.0f,
        10.0f, 1.0f, true, Active);
    VAZevir::HelpItem help(m_descriptor.caption,
        tr("The node generates 1D and 3D triangle/sawtooth waves along specified spatial or UV "
           "direction.<br><b>Frequency</b> parameter specifies the spatial scale and <b>Peak "
           "At</b> defines the position of the wave peak within a period of oscillation. Setting "
           "<b>Peak At</b> to 1 will yield &quot;classical&quot; sawtooth wave and 0.5 will "
           "produce a symmetrical triangle wave."));
    help.addLink(encyclopaediaLink("Triangle wave", "Triangle_wave"));
    help.addLink(encyclopaediaLink("Sawtooth wave", "Sawtooth_wave"));
    help.addLink(encyclopaediaLink("UV mapping", "UV_mapping"));
    m_params.helpItem() = help;
    finishConstruction(list);
}

NodeTriangle::~NodeTriangle() = default;

const OVNodeDescriptor *NodeTriangle::descriptor() const
{
    return &m_descriptor;
}

void NodeTriangle::paramChanged(VAZevir::Parameter *changed)
{
    // Must run before the slopes are computed below. If it moves the other level, the nested call
    // updates that member, and this call then computes the slopes from two ordered levels.
    orderLevels(changed, m_zeroLevelParam, m_oneLevelParam, m_zeroLevel, m_oneLevel);
    if (!changed || changed->named(QStringLiteral("phase")))
        m_phasePeriods = m_phase / 360.0f;
    // The slopes depend on the peak and both levels, so a change of any of the three recomputes
    // them; frequency and direction have no part in them.
    if (!changed || changed->named(QStringLiteral("peak")) || changed == m_zeroLevelParam
        || changed == m_oneLevelParam) {
        // A ramp of no run (peak 0 or 1) has no slope to divide out: a slope that is no finite
        // number (a run of 0, or one so short that the quotient overflows, as a stored peak
        // may hold) is kept at 0, so that no infinity or NaN reaches a sample. Peak 1 never
        // takes the falling ramp (a fraction never exceeds 1); peak 0 takes the rising one only
        // at a fraction of exactly 0, which then answers the one level, where the falling ramp
        // starts.
        const float rising = (m_oneLevel - m_zeroLevel) / m_peak;
        // With levels 0 and 1 and the peak at 0.25, the rising slope is 4 and the falling one
        // about -1.333.
        const float falling = (m_zeroLevel - m_oneLevel) / (1.0f - m_peak);
        // The test covers NaN as well as infinity: equal levels with a peak of 0 give 0 / 0.
        const bool rises = std::isfinite(rising);
        m_risingSlope = rises ? rising : 0.0f;
        m_risingStart = rises ? m_zeroLevel : m_oneLevel;
        m_fallingSlope = std::isfinite(falling) ? falling : 0.0f;
    }
}

inline float NodeTriangle::ramp(float t) const
{
    // With the peak at 0.25 and levels 0 and 1, a fraction of 0.125 rises to 0.125 * 4 = 0.5, and
    // 0.625 falls to 1 - 0.375 * 1.333 = 0.5. At a fraction of 1 the falling ramp is back at the
    // zero level, so negative whole positions, whose fraction is 1, join up with the next period.
    const float f = periodFraction(t);
    if (f > m_peak)
        return m_oneLevel + (f - m_peak) * m_fallingSlope;
    return m_risingStart + f * m_risingSlope;
}

// Inlined into both samples.
Q_ALWAYS_INLINE float NodeTriangle::sampleAlong(float a, const VAZevir::Vector *footprint) const
{
    // With frequency 0 only the phase remains in x, and the footprint offsets become 0 as well, so
    // the result is the same level everywhere.
    const float x = a * m_frequency + m_phasePeriods;
    if (!footprint)
        return ramp(x);
    float g;
    float e;
    footprintOffsets(footprint, m_frequency, &g, &e);
    // Averaging flattens the tip: at x = 0.5 with the default shape and g = e = 0.1, the ramps
    // give 0.6, 1, 1 and 0.6, so the sample is 0.8 instead of 1.
    return (ramp(x - g - e) + ramp(x - g + e) + ramp(x + g - e) + ramp(x + g + e)) * 0.25f;
}

float NodeTriangle::getSample(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    return sampleAlong(coordinate(p, uv), footprint);
}

float NodeTriangle::getSampleAt(
    float x, float y, float z, float u, float v, const VAZevir::Vector *footprint) const
{
    return sampleAlong(coordinate(x, y, z, u, v), footprint);
}

} // namespace LTOVNodes
