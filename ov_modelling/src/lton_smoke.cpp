/*
 * Models smoke and fog as a density that dims light along a ray. A change of the preset or a range
 * passes through parameterUpdated, which rebuilds the display mesh and its face tree together. hit
 * tests that mesh, while absorptionAlongSegment never touches it and works from the ranges and
 * density settings alone. For smoke and ground fog it averages point densities, whose noise comes
 * from one shared function; for uniform fog the length of the segment is enough.
 */
#include "lton_smoke.h"

#include "meshshapehit.h"
#include "sphere.h"

#include "lton_nodetypes.h"

#include "ltu_boundingbox.h"
#include "ltu_noise.h"
#include "ltu_params.h"
#include "ltu_random.h"
#include "ltu_transform.h"

#include <QUuid>

#include <algorithm>
#include <cmath>

namespace LTOVNodes {

namespace {

const int Active = 1;
const float MinExtent = 0.001f;
const int MaxSamples = 20;

// The ids double as indices into the box table in parameterUpdated, so a new preset also needs a
// row there and a larger count in the ListParameter call.
const VAZevir::ListItem PresetItems[] = {{NodeSmoke::Smoke, QStringLiteral("Smoke")},
    {NodeSmoke::UniformFog, QStringLiteral("Uniform Fog")},
    {NodeSmoke::GroundFog, QStringLiteral("Ground Fog")}};

void addFloat(VAZevir::ParameterList &list, VAZevir::IParameterContainer *container,
    const char *name, const QString &text, float *storage, int count, float min, float max,
    float def, bool slider)
{
    list.parameters.append(new VAZevir::NumGroupParameter<float>(
        QLatin1String(name), text, container, storage, count, min, max, def, slider, Active));
}

// The preset counts as a range because choosing it rewrites all three. Density, colour and noise
// settings are left out, since generateMesh reads none of them.
bool isRangeParameter(const VAZevir::Parameter *parameter)
{
    const QString &name = parameter->name();
    return name == QLatin1String("preset") || name == QLatin1String("xRange")
        || name == QLatin1String("yRange") || name == QLatin1String("zRange");
}

} // namespace

const OVNodeDescriptor &NodeSmoke::m_descriptor
    = *BuiltinNodeTypes::find(QUuid(QStringLiteral("b0f7f9b3-90e5-4798-aaa1-00499972af1e")));

LTNodes::Node *NodeSmoke::create(int uid)
{
    return new NodeSmoke(uid);
}

NodeSmoke::NodeSmoke(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseGeometricPrimitive(m_descriptor.path, uid)
    , m_preset(GroundFog)
    , m_color(1.0f, 1.0f, 1.0f, 1.0f)
    , m_density(30.0f)
    , m_flucIntensity(5.0f)
    , m_flucScale(5.0f)
    , m_seed(0)
    , m_xRange {0.0f, 0.0f}
    , m_yRange {0.0f, 0.0f}
    , m_zRange {0.0f, 0.0f}
    , m_faceTree(new LTTracer::BvhTree)
{
    OVNode::addTerminal(QStringLiteral("out"), 0, 9, VAZevir::HelpItem());

    VAZevir::IParameterContainer *params = paramContainer();
    VAZevir::ParameterList basic(QStringLiteral("basic"), true);
    basic.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("basicsBox"), tr("Basics"), params, Active, false));
    basic.parameters.append(new VAZevir::ListParameter(QStringLiteral("preset"), tr("Preset:"),
        params, &m_preset, PresetItems, 3, GroundFog, Active));
    // Built with white as its default, so a reset gives white.
    basic.parameters.append(new VAZevir::ColorParameter(QStringLiteral("color"), tr("Color:"),
        params, &m_color, VAZevir::Color(1.0f, 1.0f, 1.0f, 1.0f), Active));
    addFloat(basic, params, "density", tr("Density:"), &m_density, 1, 0.0f, 100.0f, 30.0f, true);
    addFloat(basic, params, "flucIntensity", tr("Fluctuation Intensity:"), &m_flucIntensity, 1,
        0.0f, 100.0f, 5.0f, true);
    addFloat(basic, params, "flucScale", tr("Fluctuation Scale:"), &m_flucScale, 1, 0.0f, 100.0f,
        5.0f, true);
    basic.parameters.append(new VAZevir::NumGroupParameter<int>(
        QStringLiteral("seed"), tr("Seed:"), params, &m_seed, 1, 0, 100, 0, true, Active));
    basic.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("volumeBox"), tr("Volume"), params, Active, false));
    addFloat(basic, params, "xRange", tr("X Range:"), m_xRange, 2, -1000.0f, 1000.0f, 0.0f, false);
    addFloat(basic, params, "yRange", tr("Y Range:"), m_yRange, 2, -1000.0f, 1000.0f, 0.0f, false);
    addFloat(basic, params, "zRange", tr("Z Range:"), m_zRange, 2, -1000.0f, 1000.0f, 0.0f, false);
    paramContainer()->paramLists().append(basic);

    // The ranges are still 0 here; this call fills in the ground fog box and builds the first
    // mesh. It must follow the append above, because the parameter is looked up in the container
    // by name.
    parameterUpdated(paramContainer()->getParamByName(QStringLiteral("preset")));
}

NodeSmoke::~NodeSmoke() = default;

void NodeSmoke::parameterUpdated(VAZevir::Parameter *parameter)
{
    if (parameter && parameter->name() == QLatin1String("preset")) {
        struct Box
        {
            float x[2], y[2], z[2];
        };
        static const Box boxes[] = {{{-1.0f, 1.0f}, {-1.0f, 1.0f}, {0.0f, 5.0f}},
            {{-1000.0f, 1000.0f}, {-1000.0f, 1000.0f}, {0.0f, 10.0f}},
            {{-1000.0f, 1000.0f}, {-1000.0f, 1000.0f}, {0.0f, 2.0f}}};
        // A preset outside the enum would index past the table, so it leaves the ranges as they
        // are.
        if (m_preset >= Smoke && m_preset <= GroundFog) {
            const Box &box = boxes[m_preset];
            std::copy(box.x, box.x + 2, m_xRange);
            std::copy(box.y, box.y + 2, m_yRange);
            std::copy(box.z, box.z + 2, m_zRange);
        }
    }
    // A null parameter keeps the current ranges but still rebuilds the mesh. The rebuild comes
    // before the notification, so a subscriber that reads the mesh in response gets the new one.
    if (!parameter || isRangeParameter(parameter)) {
        generateMesh();
        sendNotification(LTNodes::NodeSubscriber::ContentChanged);
    }
    LTNodes::Node::parameterUpdated(parameter);
}

LTTracer::BaseShape *NodeSmoke::shape() const
{
    return const_cast<NodeSmoke *>(this);
}

int NodeSmoke::hit(const VAZevir::Ray &ray, LTTracer::HitRecord &record, int face) const
{
    return meshHit(m_faceTree.get(), this, m_mesh.meshPtr(), ray, record, face);
}

int NodeSmoke::refineHit(const LTTracer::SolidRay &ray, LTTracer::HitRecord &record) const
{
    Q_UNUSED(ray)
    Q_UNUSED(record)
    return 0;
}

void NodeSmoke::calcBox(VAZevir::BoundingBox &box, const VAZevir::AffineTransform *transform) const
{
    box.reset();
    // The comparisons are negated so that a NaN in a range leaves the box empty too.
    if (!(m_xRange[1] - m_xRange[0] >= MinExtent) || !(m_yRange[1] - m_yRange[0] >= MinExtent)
        || !(m_zRange[1] - m_zRange[0] >= MinExtent))
        return;
    // Bits 0, 1 and 2 of the counter choose the low or high end of x, y and z: corner 5, binary
    // 101, is high x, low y, high z. All eight are transformed, since under a rotation any of them
    // can be outermost.
    for (int corner = 0; corner < 8; ++corner) {
        const VAZevir::Point p(m_xRange[corner & 1], m_yRange[(corner >> 1) & 1],
            m_zRange[(corner >> 2) & 1]);
        box += transform ? transform->toWorld(p) : p;
    }
}

float NodeSmoke::surfaceArea(const VAZevir::AffineTransform *transform) const
{
    Q_UNUSED(transform)
    return 0.0f;
}

Facetry::SharedPointer<Facetry::Mesh> NodeSmoke::mesh() const
{
    return m_mesh.meshPtr();
}

void NodeSmoke::generateMesh()
{
    m_mesh.clear();
    const float dx = m_xRange[1] - m_xRange[0];
    const float dy = m_yRange[1] - m_yRange[0];
    const float dz = m_zRange[1] - m_zRange[0];
    if (m_preset == Smoke && dx > MinExtent && dy > MinExtent && dz > MinExtent) {
        const LTTracer::Sphere sphere(nullptr);
        LTTracer::MeshData blob;
        blob.meshPtr() = sphere.mesh();
        const Facetry::Mesh &source = *blob.meshPtr();
        // The shortest side scales the blobs in all three directions, so a flat or narrow box does
        // not distort them.
        const float m = std::min(dx, std::min(dy, dz));
        const float cx = (m_xRange[0] + m_xRange[1]) / 2.0f;
        const float cy = (m_yRange[0] + m_yRange[1]) / 2.0f;
        float base = m_zRange[0];
        const int vertices = blob.numVerts();
        // The factors 0.1, 0.2, 0.3 and 0.4 add up to 1, so the four layers fill the height of the
        // box. With z from 0 to 5 they start at 0, 0.5, 1.5 and 3.
        for (int k = 0; k < 4; ++k) {
            const float c = 0.1f * static_cast<float>(k + 1);
            // The source faces count vertices from 0, so their indices are shifted by this to
            // point at the current copy of the blob.
            const int first = m_mesh.numVerts();
            for (int i = 0; i < vertices; ++i) {
                const VAZevir::Point v = blob.vertex(i);
                m_mesh.addVertex(
                    v.x() * m * c + cx, v.y() * m * c + cy, v.z() * m * c + base + c * dz / 2.0f);
            }
            for (int f = 0; f < blob.numTris(); ++f) {
                const auto &face = source.face(f);
                int corners[4];
                const int count = face.vertexCount();
                for (int i = 0; i < count && i < 4; ++i)
                    corners[i] = face.v(i).idx() + first;
                if (count == 3)
                    m_mesh.addTriangle(corners);
                else if (count == 4)
                    m_mesh.addQuad(corners);
            }
            base += c * dz;
        }
    }
    // Both steps also run for an empty mesh; otherwise hit would go on using the faces of an
    // earlier smoke preset.
    m_mesh.fillNormals();
    m_faceTree->buildTree(m_mesh.meshPtr());
}

float NodeSmoke::noise(const VAZevir::Point &p) const
{
    const float s = m_flucScale;
    return VAZevir::fractalNoiseAdd3D(p.x() * s, p.y() * s, p.z() * s, &VAZevir::musgraveNoise3D,
        3.0f, 0.5f, 2.0f, static_cast<unsigned int>(m_seed));
}

float NodeSmoke::smokeDensity(const VAZevir::Point &p) const
{
    const float f = noise(p) + 0.03f;
    if (f <= 0.0f)
        return 0.0f;
    const float s = m_flucScale;
    const float u = (p.x() - m_xRange[0]) / (m_xRange[1] - m_xRange[0]);
    const float v = (p.y() - m_yRange[0]) / (m_yRange[1] - m_yRange[0]);
    float w = (p.z() - m_zRange[0]) / (m_zRange[1] - m_zRange[0]);
    // Noise shifts the relative height so that the outline wavers, with a seed of its own to
    // differ from the density noise. The shift can leave 0 to 1, hence the clamp.
    w += (VAZevir::perlinNoise3D(p.x() * s, p.y() * s, p.z() * s,
              static_cast<unsigned int>(m_seed) + 1u)
             - 0.2f)
        * 0.3f;
    w = std::min(std::max(w, 0.0f), 1.0f);
    // Squared distance from the vertical axis, divided by a width that grows with height. The
    // limit 0.25 puts the edge at 0.5 * sqrt(0.03 + 0.97 * w * w): about 0.087 of the side at the
    // bottom and 0.5, the wall of the box, at the top.
    const float r = ((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) / (0.03f + 0.97f * w * w);
    // Negated so that the NaN from a box without extent gives no smoke.
    if (!(r < 0.25f))
        return 0.0f;
    return f * VAZevir::easeInOutQuadratic(0.01f, 0.1f, w) * (0.25f - r) * 350.0f;
}

float NodeSmoke::groundFogDensity(const VAZevir::Point &p) const
{
    float q = 0.0f;
    if (m_flucIntensity >= 0.0001f)
        q = (noise(p) - 0.05f) * m_flucIntensity * 0.1f;
    // Without noise d is 0 at the top, 1 halfway down and 2 at the bottom, which gives densities
    // 0, 1 and 4. A negative d must not be squared, or fog would reappear above its surface.
    const float d = 2.0f * (m_zRange[1] - p.z()) / (m_zRange[1] - m_zRange[0]) + q;
    return d > 0.0f ? d * d : 0.0f;
}

VAZevir::Color NodeSmoke::absorptionAlongSegment(const VAZevir::Ray &ray, float t0, float t1,
    VAZevir::UniformRandomGen &random, float step, VAZevir::Color *colour) const
{
    const VAZevir::Color white(1.0f, 1.0f, 1.0f, 1.0f);
    // Set before the early returns, so the caller has the colour even when no light is lost.
    if (colour)
        *colour = m_color;
    if (m_density <= 0.0001f || t1 <= t0 + 0.0001f)
        return white;
    const float length = ray.direction.magnitude() * (t1 - t0);
    // A constant density needs no samples and draws no random value. At density 30 a length of 10
    // lets exp(-1.8), about 0.165, through.
    if (m_preset == UniformFog) {
        const float g = std::exp(-length * m_density * 0.006f);
        return VAZevir::Color(g, g, g, 1.0f);
    }
    // The sample count, 1 to 20; a step that is not positive takes the most.
    const float wanted = step > 0.0f ? length / step + 0.5f : float(MaxSamples);
    // Compared as a float first, because converting one too large for int is undefined. Length 10
    // with step 1 gives 10.5 and so 10 samples; length 100 is cut to 20.
    const int n = wanted >= float(MaxSamples) ? MaxSamples : std::max(1, int(wanted));
    const float dt = (t1 - t0) / static_cast<float>(n);
    // One offset shared by all samples keeps them evenly spaced, while differing between calls,
    // which turns visible bands into fine noise.
    const float jitter = random.get();
    float sum = 0.0f;
    for (int i = 0; i < n; ++i) {
        const VAZevir::Point p = ray(t0 + (jitter + static_cast<float>(i)) * dt);
        sum += m_preset == Smoke ? smokeDensity(p) : groundFogDensity(p);
    }
    sum = sum * length / static_cast<float>(n);
    if (!(sum > 0.000001f))
        return white;
    const float g = std::exp(-sum * m_density * 0.003f);
    return VAZevir::Color(g, g, g, 1.0f);
}

} // namespace LTOVNodes
