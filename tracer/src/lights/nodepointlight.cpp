#include "nodepointlight.h"

#include "meshshapehit.h"
#include "tracerecords.h"

#include "lton_nodetypes.h"

#include "ltu_params.h"
#include "ltu_random.h"

#include <QUuid>

#include <algorithm>
#include <cmath>

namespace LTTracer {

namespace {

const float Pi = 3.14159265358979f;
const float DegreesToRadians = Pi / 180.0f;

// Outside its cone a spot's weight falls by a factor of 10 for every 1 / (2.5 * falloff) that the
// cosine to its axis drops, and it ends at the weight 0.001, three such steps out.
const float SpotFalloffScale = 2.5f;
const float SpotWeightDecades = 3.0f;

// How the light's weight spreads over c, the cosine between the spot axis -Z and a direction: 1
// for c from coneLow to 1, exp(rate * (c - coneLow)) from tailLow to coneLow, 0 below tailLow.
// The masses are the weight's integrals over c in the cone and in the tail; over the sphere the
// weight integrates to 2 pi times their sum. A point light, and a spot that lights every
// direction fully, is all cone: coneLow -1, mass 2, no tail.
struct EmissionProfile
{
    float coneLow = -1.0f;
    float tailLow = -1.0f;
    float rate = 0.0f;
    float coneMass = 2.0f;
    float tailMass = 0.0f;
};

EmissionProfile emissionProfile(int lightType, float cosAngle, int falloff)
{
    EmissionProfile profile;
    // Falloff 0 gives the weight 10^0 = 1 everywhere, angle 180 (cosine -1) a cone over the
    // whole sphere.
    if (lightType != NodePointLight::Spot || falloff <= 0 || !(cosAngle > -1.0f))
        return profile;
    const float steps = SpotFalloffScale * float(falloff);
    profile.coneLow = std::min(cosAngle, 1.0f);
    profile.tailLow = std::max(profile.coneLow - SpotWeightDecades / steps, -1.0f);
    profile.rate = steps * std::log(10.0f);
    profile.coneMass = 1.0f - profile.coneLow;
    profile.tailMass
        = (1.0f - std::exp(profile.rate * (profile.tailLow - profile.coneLow))) / profile.rate;
    return profile;
}

} // namespace

const QUuid &NodePointLight::typeId()
{
    static const QUuid uuid(QStringLiteral("06963e7c-6981-4c73-943b-8c4aaafb6ea3"));
    return uuid;
}

LTNodes::Node *NodePointLight::create(int uid)
{
    return new NodePointLight(uid);
}

NodePointLight::NodePointLight(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseGeometricPrimitive(QStringLiteral("geometry.pointlight"), uid)
    , m_lightType(Point)
    , m_angle(20.0f)
    , m_falloff(30)
    , m_cosAngle(1.0f)
    , m_color(1.0f, 1.0f, 1.0f, 1.0f)
    , m_intensity(3.0f)
    , m_emitted(0.0f, 0.0f, 0.0f, 1.0f)
    , m_previewTree(new BvhTree)
{
    addTerminal(QStringLiteral("out"), 0, 9, VAZevir::HelpItem());

    VAZevir::IParameterContainer *params = paramContainer();
    VAZevir::ParameterList list(QStringLiteral("Point Light Settings"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), params, 1, false));
    const VAZevir::ListItem types[] = {
        VAZevir::ListItem(Point, tr("Point")),
        VAZevir::ListItem(Spot, tr("Spot")),
    };
    list.parameters.append(new VAZevir::ListParameter(
        QStringLiteral("lightType"), tr("Type:"), params, &m_lightType, types, 2, Point, 5));
    list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("angle"),
        tr("Spot Angle:"), params, &m_angle, 1, 0.001f, 180.0f, 20.0f, true, 0));
    list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("falloff"),
        tr("Spot Falloff:"), params, &m_falloff, 1, 0, 100, 30, true, 0));
    list.parameters.append(new VAZevir::ColorParameter(QStringLiteral("color"), tr("Color:"),
        params, &m_color, VAZevir::Color(1.0f, 1.0f, 1.0f, 1.0f), 5));
    list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("intensity"),
        tr("Light Intensity:"), params, &m_intensity, 1, 0.0f, 6.0f, 3.0f, true, 5));
    params->paramLists().append(list);

    params->paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<NodePointLight>, this});
    paramChanged(nullptr);
}

NodePointLight::~NodePointLight()
{
    // Nothing the teardown reports may reach this node any more.
    paramContainer()->removeFromParamCallbacks(this);
}

const LTOVNodes::OVNodeDescriptor *NodePointLight::descriptor() const
{
    return LTOVNodes::BuiltinNodeTypes::find(typeId());
}

BaseShape *NodePointLight::shape() const
{
    return const_cast<NodePointLight *>(this);
}

int NodePointLight::hit(const VAZevir::Ray &ray, HitRecord &record, int face) const
{
    return LTOVNodes::meshHit(
        m_previewTree.get(), this, m_previewMesh.meshPtr(), ray, record, face);
}

int NodePointLight::refineHit(const SolidRay &, HitRecord &) const
{
    return 0;
}

void NodePointLight::calcBox(
    VAZevir::BoundingBox &box, const VAZevir::AffineTransform *transform) const
{
    box = LTOVNodes::meshWorldBox(m_previewMesh.meshPtr(), transform);
}

float NodePointLight::surfaceArea(const VAZevir::AffineTransform *) const
{
    return 0.0f;
}

Facetry::SharedPointer<Facetry::Mesh> NodePointLight::mesh() const
{
    return m_previewMesh.meshPtr();
}

int NodePointLight::sampleDirectional(
    const VAZevir::Ray &ray, int count, DirShapeSample *samples, VAZevir::UniformRandomGen &) const
{
    if (count < 1)
        return 0;
    const VAZevir::Point &p = ray.origin;
    const VAZevir::Vector toLight(-p.x(), -p.y(), -p.z());
    // The light behind the surface (or on it) sends nothing.
    if (!(VAZevir::dotProduct(toLight, ray.direction) > 0.0f))
        return 0;
    float weight = 1.0f;
    if (m_lightType == Spot) {
        // The cosine between the spot axis -Z and the way from the light to the point.
        const float c = -p.z() / std::sqrt(VAZevir::dotProduct(toLight, toLight));
        const float f = std::pow(10.0f, (c - m_cosAngle) * float(m_falloff) * 2.5f);
        if (f < 0.001f)
            return 0;
        weight = std::min(f, 1.0f);
    }
    samples[0].direction = toLight;
    samples[0].weight = weight;
    samples[0].distance = 1.0f;
    return 1;
}

int NodePointLight::sample(int count, VAZevir::Ray *rays, VAZevir::UniformRandomGen &random) const
{
    if (count < 1)
        return 0;
    const EmissionProfile profile = emissionProfile(m_lightType, m_cosAngle, m_falloff);
    const float mass = profile.coneMass + profile.tailMass;
    // Drawn in proportion to the weight, every ray has the same weight over density.
    const float weight = 2.0f * Pi * mass;
    const VAZevir::Point origin(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < count; ++i) {
        // The cosine to the axis inverts the weight's distribution over c, taken from c = 1
        // down: uniform through the cone, exponential through the tail.
        const float u = random.get() * mass;
        float c = 1.0f - u;
        if (u >= profile.coneMass) {
            const float tail = 1.0f - profile.rate * (u - profile.coneMass);
            c = profile.coneLow + std::log(std::max(tail, 1e-30f)) / profile.rate;
        }
        c = std::min(std::max(c, profile.tailLow), 1.0f);
        const float phi = 2.0f * Pi * random.get();
        const float s = std::sqrt(std::max(1.0f - c * c, 0.0f)) * weight;
        rays[i] = VAZevir::Ray(
            origin, VAZevir::Vector(s * std::cos(phi), s * std::sin(phi), -c * weight));
    }
    return count;
}

const VAZevir::Color *NodePointLight::deltaLight() const
{
    return &m_emitted;
}

void NodePointLight::paramChanged(VAZevir::Parameter *p)
{
    const bool all = p == nullptr;
    const bool type = all || p->named(QStringLiteral("lightType"));
    const bool angle = all || p->named(QStringLiteral("angle"));
    if (type) {
        VAZevir::IParameterContainer *params = paramContainer();
        for (const QString &name : {QStringLiteral("angle"), QStringLiteral("falloff")}) {
            VAZevir::Parameter *spotParameter = params->getParamByName(name);
            if (!spotParameter)
                continue;
            if (m_lightType == Spot)
                spotParameter->setActive();
            else
                spotParameter->setInactive();
        }
    }
    if (all || p->named(QStringLiteral("intensity")) || p->named(QStringLiteral("color"))) {
        m_emitted = m_intensity >= 0.001f ? m_color * std::pow(10.0f, m_intensity - 2.0f)
                                          : m_color * 0.0f;
        // The light's power changed, or whether it is a light at all: the tracer's light list
        // must learn of it before the next render. Nothing moves, so a values change will do
        // (a refresh of everything sends event 8 below anyway).
        if (!all)
            sendNotification(LTNodes::NodeSubscriber::ValuesChanged);
    }
    if (type || angle) {
        buildMarker();
        sendNotification(LTNodes::NodeSubscriber::ContentChanged);
    }
    if (angle)
        m_cosAngle = std::cos(m_angle * DegreesToRadians);
}

void NodePointLight::buildMarker()
{
    m_previewMesh.clear();
    // Per axis k, a diamond in each of the two planes through it: tips at +-0.3 along k, waist
    // +-0.05 along the other axis of the plane.
    for (int k = 0; k < 3; ++k) {
        const int a = k == 2 ? 0 : k + 1;
        const int b = 3 - k - a;
        const auto along = [this](int axis, float length) {
            float v[3] = {0.0f, 0.0f, 0.0f};
            v[axis] = length;
            return m_previewMesh.addVertex(v[0], v[1], v[2]);
        };
        const int tip = along(k, 0.3f);
        const int tail = along(k, -0.3f);
        const int aPlus = along(a, 0.05f);
        const int aMinus = along(a, -0.05f);
        const int bPlus = along(b, 0.05f);
        const int bMinus = along(b, -0.05f);
        m_previewMesh.addQuad(tip, aPlus, tail, aMinus);
        m_previewMesh.addQuad(tip, bPlus, tail, bMinus);
    }
    if (m_lightType == Spot) {
        const float angle = m_angle * DegreesToRadians;
        const float c = std::cos(angle);
        const float h = std::max(-1.0f, std::min(1.0f, c >= 0.0f ? c + 0.3f : c - 0.3f));
        const float z = -0.3f * h;
        const float r = 0.3f * std::sin(angle);
        const int apex = m_previewMesh.addVertex(0.0f, 0.0f, 0.0f);
        const int first = m_previewMesh.addVertex(r, 0.0f, z);
        int previous = first;
        for (int i = 1; i < 16; ++i) {
            const float phi = float(i) * 3.14159265358979f / 8.0f;
            const int rim = m_previewMesh.addVertex(r * std::cos(phi), r * std::sin(phi), z);
            m_previewMesh.addTriangle(apex, previous, rim);
            previous = rim;
        }
        m_previewMesh.addTriangle(apex, previous, first);
    }
    m_previewMesh.fillNormals();
    m_previewTree->buildTree(m_previewMesh.meshPtr());
}

} // namespace LTTracer
