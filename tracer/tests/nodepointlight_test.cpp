// The point light node: a new light's parameters, emitted colour and marker; the spot switch with
// its parameter states and cone; the spot weight at and beyond its angle; the one sample towards
// the light; the emission rays of photon shooting; the marker's hit and box; a light read back
// from node-graph XML.

#include "nodepointlight.h"
#include "tracerecords.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"
#include "lton_nodetypes.h"

#include "ltn_nodepublisher.h"
#include "ltn_terminal.h"

#include "ltu_params.h"
#include "ltu_random.h"
#include "ltu_transform.h"

#include <QDomDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using VAZevir::Color;
using VAZevir::Point;
using VAZevir::Ray;
using VAZevir::Vector;

namespace {

const float Pi = 3.14159265358979f;

// Counts the node events 8 (geometry changed) it hears.
class ContentCounter : public LTNodes::NodeSubscriber
{
public:
    void notify(LTNodes::Node *, Event event) override
    {
        if (event == ContentChanged)
            ++changes;
    }
    int changes = 0;
};

bool isActive(const LTTracer::NodePointLight &light, const char *name)
{
    const VAZevir::Parameter *p = light.paramContainer()->getParamByName(QLatin1String(name));
    return p && (p->displayFlags() & 1) != 0;
}

// The corner counts of the marker's faces: how many faces have three and how many four corners.
void countFaces(const Facetry::Mesh &mesh, int &triangles, int &quads)
{
    triangles = 0;
    quads = 0;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const int corners = mesh.face(f).vertexCount();
        triangles += corners == 3 ? 1 : 0;
        quads += corners == 4 ? 1 : 0;
    }
}

// One sample of the light for a point at distance from the light, angle degrees off the spot
// axis -Z (turned towards +x), on a surface facing the light.
int sampleAt(const LTTracer::NodePointLight &light, float degrees, float distance,
    LTTracer::DirShapeSample &sample)
{
    const float a = degrees * Pi / 180.0f;
    const Point p(distance * std::sin(a), 0.0f, -distance * std::cos(a));
    const Vector facing(-p.x(), -p.y(), -p.z());
    VAZevir::UniformRandomGen random(1, 1.0f, 0.0f);
    return light.sampleDirectional(Ray(p, facing), 1, &sample, random);
}

} // namespace

TEST(NodePointLight, NewLightIsAWhitePointLightOfIntensityThree)
{
    LTTracer::registerTracerTypes();
    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    LTOVNodes::OVNode *node = root.addNode(QStringLiteral("geometry.pointlight"), -1);
    ASSERT_NE(node, nullptr);
    auto *light = static_cast<LTTracer::NodePointLight *>(node->objectPtr());
    ASSERT_NE(light, nullptr);
    ASSERT_NE(light->descriptor(), nullptr);
    EXPECT_EQ(
        light->descriptor()->uuid, QUuid(QStringLiteral("06963e7c-6981-4c73-943b-8c4aaafb6ea3")));
    EXPECT_EQ(light->shape(), static_cast<LTTracer::BaseShape *>(light));

    const LTNodes::Terminal *out = light->getTerminal(QStringLiteral("out"));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->inConnectFlags(), 0u);
    EXPECT_EQ(out->outConnectFlags(), 9u);

    // The one list, active, with its parameters in order, their texts, defaults and flags.
    const QList<VAZevir::ParameterList> &lists = light->paramContainer()->paramLists();
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(lists.at(0).name, QStringLiteral("Point Light Settings"));
    EXPECT_TRUE(lists.at(0).active);
    struct Expected
    {
        const char *name;
        const char *text;
        int flags;
    };
    const Expected expected[] = {
        {"generalBox", "General", 1},
        {"lightType", "Type:", 5},
        {"angle", "Spot Angle:", 0},
        {"falloff", "Spot Falloff:", 0},
        {"color", "Color:", 5},
        {"intensity", "Light Intensity:", 5},
    };
    const QList<VAZevir::Parameter *> &parameters = lists.at(0).parameters;
    ASSERT_EQ(parameters.size(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(parameters.at(i)->name(), QLatin1String(expected[i].name));
        EXPECT_EQ(parameters.at(i)->text(), QLatin1String(expected[i].text));
        EXPECT_EQ(parameters.at(i)->displayFlags(), expected[i].flags);
    }
    EXPECT_EQ(light->getIntParam(QStringLiteral("lightType")), 0);
    EXPECT_FLOAT_EQ(light->getFloatParam(QStringLiteral("angle")), 20.0f);
    EXPECT_EQ(light->getIntParam(QStringLiteral("falloff")), 30);
    EXPECT_FLOAT_EQ(light->getFloatParam(QStringLiteral("intensity")), 3.0f);
    const Color colour = light->getColorParam(QStringLiteral("color"));
    EXPECT_EQ(colour.r, 1.0f);
    EXPECT_EQ(colour.g, 1.0f);
    EXPECT_EQ(colour.b, 1.0f);

    // White times 10^(3 - 2), reported as a point light's colour.
    const VAZevir::Color *emitted = light->deltaLight();
    ASSERT_EQ(emitted, &light->emitted());
    EXPECT_FLOAT_EQ(emitted->r, 10.0f);
    EXPECT_FLOAT_EQ(emitted->g, 10.0f);
    EXPECT_FLOAT_EQ(emitted->b, 10.0f);
    EXPECT_FLOAT_EQ(emitted->a, 1.0f);
    // cos(20 degrees).
    EXPECT_NEAR(light->cosAngle(), 0.9396926f, 1e-6f);

    // The star: three axes of two diamonds, six vertices each.
    const Facetry::SharedPointer<Facetry::Mesh> marker = light->mesh();
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->vertexCount(), 18);
    int triangles = 0;
    int quads = 0;
    countFaces(*marker, triangles, quads);
    EXPECT_EQ(quads, 6);
    EXPECT_EQ(triangles, 0);
    EXPECT_FALSE(light->previewTree().isEmpty());
    EXPECT_EQ(light->surfaceArea(nullptr), 0.0f);
}

TEST(NodePointLight, EmittedColourFollowsColourAndIntensity)
{
    struct Case
    {
        Color colour;
        float intensity;
        Color expected;
    };
    // colour * 10^(intensity - 2); black below intensity 0.001, alpha kept.
    const Case cases[] = {
        {Color(1, 1, 1, 1), 3.0f, Color(10, 10, 10, 1)},
        {Color(1, 1, 1, 1), 6.0f, Color(10000, 10000, 10000, 1)},
        {Color(1, 1, 1, 1), 2.0f, Color(1, 1, 1, 1)},
        {Color(0.5f, 0.25f, 1, 1), 4.0f, Color(50, 25, 100, 1)},
        {Color(1, 1, 1, 1), 0.0f, Color(0, 0, 0, 1)},
        {Color(1, 1, 1, 1), 0.0005f, Color(0, 0, 0, 1)},
        // 10^(0.001 - 2) = 0.0100231.
        {Color(1, 1, 1, 1), 0.001f, Color(0.0100231f, 0.0100231f, 0.0100231f, 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.intensity);
        LTTracer::NodePointLight light(1);
        light.setColorParam(QStringLiteral("color"), c.colour);
        light.setFloatParam(QStringLiteral("intensity"), c.intensity);
        ASSERT_FLOAT_EQ(light.getFloatParam(QStringLiteral("intensity")), c.intensity);
        const Color &e = *light.deltaLight();
        EXPECT_NEAR(e.r, c.expected.r, 1e-3f * (1.0f + c.expected.r));
        EXPECT_NEAR(e.g, c.expected.g, 1e-3f * (1.0f + c.expected.g));
        EXPECT_NEAR(e.b, c.expected.b, 1e-3f * (1.0f + c.expected.b));
        EXPECT_EQ(e.a, 1.0f);
    }
}

TEST(NodePointLight, SpotSwitchesItsParametersAndAddsTheCone)
{
    LTTracer::NodePointLight light(1);
    ContentCounter counter;
    counter.subscribe(&light);

    light.setListParam(QStringLiteral("lightType"), 1);
    EXPECT_EQ(light.lightType(), LTTracer::NodePointLight::Spot);
    EXPECT_TRUE(isActive(light, "angle"));
    EXPECT_TRUE(isActive(light, "falloff"));
    EXPECT_GE(counter.changes, 1);
    // The star's 18 vertices, the apex and 16 rim vertices; 6 quads and a fan of 16 triangles.
    Facetry::SharedPointer<Facetry::Mesh> marker = light.mesh();
    EXPECT_EQ(marker->vertexCount(), 35);
    int triangles = 0;
    int quads = 0;
    countFaces(*marker, triangles, quads);
    EXPECT_EQ(quads, 6);
    EXPECT_EQ(triangles, 16);

    // The rim at angle a: radius 0.3 sin a at height -0.3 h, h = cos a + 0.3 (cos a - 0.3 below
    // 0) clamped to -1 .. 1.
    struct Cone
    {
        float angle;
        float radius;
        float z;
    };
    const Cone cones[] = {
        // cos 120 - 0.3 = -0.8: z = 0.24; radius 0.3 * 0.86603.
        {120.0f, 0.2598076f, 0.24f},
        // cos 60 + 0.3 = 0.8: z = -0.24; radius 0.3 * 0.86603.
        {60.0f, 0.2598076f, -0.24f},
        // cos 20 + 0.3 = 1.24, clamped to 1: z = -0.3; radius 0.3 * 0.34202.
        {20.0f, 0.1026060f, -0.3f},
    };
    for (const Cone &cone : cones) {
        SCOPED_TRACE(cone.angle);
        const int before = counter.changes;
        light.setFloatParam(QStringLiteral("angle"), cone.angle);
        EXPECT_GT(counter.changes, before);
        EXPECT_NEAR(light.cosAngle(), std::cos(cone.angle * Pi / 180.0f), 1e-6f);
        marker = light.mesh();
        ASSERT_EQ(marker->vertexCount(), 35);
        const Facetry::Vec3 apex = marker->vertex(18);
        EXPECT_EQ(apex[0], 0.0f);
        EXPECT_EQ(apex[1], 0.0f);
        EXPECT_EQ(apex[2], 0.0f);
        for (int i = 0; i < 16; ++i) {
            const Facetry::Vec3 rim = marker->vertex(19 + i);
            // Rim vertex i sits at i pi / 8 about the axis.
            EXPECT_NEAR(rim[0], cone.radius * std::cos(float(i) * Pi / 8.0f), 1e-5f) << i;
            EXPECT_NEAR(rim[1], cone.radius * std::sin(float(i) * Pi / 8.0f), 1e-5f) << i;
            EXPECT_NEAR(rim[2], cone.z, 1e-5f) << i;
        }
    }

    // Back to a point light: the cone goes, the spot parameters are inactive again.
    light.setListParam(QStringLiteral("lightType"), 0);
    EXPECT_FALSE(isActive(light, "angle"));
    EXPECT_FALSE(isActive(light, "falloff"));
    marker = light.mesh();
    EXPECT_EQ(marker->vertexCount(), 18);
    EXPECT_EQ(marker->faceCount(), 6);
    counter.unsubscribe(&light);
}

TEST(NodePointLight, SpotWeightFollowsTheFalloffRule)
{
    struct Case
    {
        const char *name;
        int type;
        float angle;
        int falloff;
        float offAxis;
        int samples;
        float weight;
    };
    // weight = min(1, 10^((cos(off axis) - cos(angle)) * falloff * 2.5)); none below 0.001.
    const Case cases[] = {
        {"on the axis", 1, 20, 30, 0, 1, 1.0f},
        // 10^((0.98481 - 0.93969) * 75) = 2419: capped at 1.
        {"inside the cone", 1, 20, 30, 10, 1, 1.0f},
        // 10^((0.92718 - 0.93969) * 75) = 10^-0.93816 = 0.11530.
        {"just outside", 1, 20, 30, 22, 1, 0.1153035f},
        // 10^((0.90631 - 0.93969) * 75) = 10^-2.50388 = 0.0031343.
        {"further outside", 1, 20, 30, 25, 1, 0.0031343f},
        // 10^((0.86603 - 0.93969) * 75) = 3.0e-6, below 0.001.
        {"far outside", 1, 20, 30, 30, 0, 0.0f},
        // Falloff 0: 10^0 = 1 in every direction.
        {"falloff 0 sideways", 1, 20, 0, 90, 1, 1.0f},
        {"falloff 0 behind", 1, 20, 0, 170, 1, 1.0f},
        // Angle 180: cos = -1, so cos(off axis) + 1 >= 0 and the weight is 1 everywhere.
        {"angle 180 behind", 1, 180, 30, 170, 1, 1.0f},
        // A point light ignores the spot settings.
        {"point light behind", 0, 20, 30, 170, 1, 1.0f},
        {"point light sideways", 0, 20, 30, 90, 1, 1.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LTTracer::NodePointLight light(1);
        light.setListParam(QStringLiteral("lightType"), c.type);
        light.setFloatParam(QStringLiteral("angle"), c.angle);
        light.setIntParam(QStringLiteral("falloff"), c.falloff);
        ASSERT_EQ(light.lightType(), c.type);
        ASSERT_EQ(light.getIntParam(QStringLiteral("falloff")), c.falloff);
        ASSERT_FLOAT_EQ(light.getFloatParam(QStringLiteral("angle")), c.angle);
        LTTracer::DirShapeSample sample;
        ASSERT_EQ(sampleAt(light, c.offAxis, 4.0f, sample), c.samples);
        if (c.samples) {
            EXPECT_NEAR(sample.weight, c.weight, 1e-4f * c.weight + 1e-6f);
        }
    }
}

TEST(NodePointLight, SampleAimsAtTheLightFromSurfacesThatFaceIt)
{
    LTTracer::NodePointLight light(1);
    VAZevir::UniformRandomGen random(7, 1.0f, 0.0f);
    struct Case
    {
        const char *name;
        Point point;
        Vector normal;
        int count;
        int samples;
    };
    const Case cases[] = {
        // The direction to the light is -point, (-1, 2, -3): its dot product with the normal
        // decides.
        {"facing the light", Point(1, -2, 3), Vector(0, 0, -1), 4, 1},
        {"at a grazing slant", Point(1, -2, 3), Vector(-1, 0, 0), 1, 1},
        {"facing away", Point(1, -2, 3), Vector(0, 0, 1), 1, 0},
        // The light lies in the surface's plane: dot product 0.
        {"edge on", Point(1, -2, 3), Vector(2, 1, 0), 1, 0},
        {"at the light itself", Point(0, 0, 0), Vector(0, 0, 1), 1, 0},
        {"no room for a sample", Point(1, -2, 3), Vector(0, 0, -1), 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LTTracer::DirShapeSample samples[4];
        ASSERT_EQ(
            light.sampleDirectional(Ray(c.point, c.normal), c.count, samples, random), c.samples);
        if (!c.samples)
            continue;
        // Not normalised: the point plus the direction is the light, at ray length 1.
        EXPECT_EQ(samples[0].direction.x(), -c.point.x());
        EXPECT_EQ(samples[0].direction.y(), -c.point.y());
        EXPECT_EQ(samples[0].direction.z(), -c.point.z());
        EXPECT_EQ(samples[0].distance, 1.0f);
        EXPECT_EQ(samples[0].weight, 1.0f);
        // Only one sample, however many were asked for.
        EXPECT_EQ(samples[1].weight, 0.0f);
    }
}

TEST(NodePointLight, EmissionRaysFollowTheLightsIntensity)
{
    // With c the cosine between the spot axis -Z and a direction, a spot's weight is 1 for c above
    // c0 = cos(angle) and 10^((c - c0) * 2.5 * falloff) = exp(k (c - c0)), k = 2.5 falloff ln 10,
    // below it, down to the weight 0.001 at c = c0 - 1.2 / falloff (or to c = -1). Over the
    // sphere it integrates to E = 2 pi (cone + tail), cone = 1 - c0 and tail = (1 - exp(k (low -
    // c0))) / k, low the tail's end. Rays drawn in proportion to the weight all have the emission
    // weight (weight over density) E; a share cone / (cone + tail) of them lies inside the cone,
    // and their mean weight is (cone + (1 - exp(2 k (low - c0))) / 2k) / (cone + tail).
    struct Case
    {
        const char *name;
        int type;
        float angle;
        int falloff;
        float emissionWeight;
        float insideCone;
        float meanWeight;
        bool wholeSphere;
    };
    const Case cases[] = {
        // The whole sphere with weight 1: E = 4 pi. A spot of falloff 0 lights as much outside
        // its cone as inside; the cone of 20 degrees holds (1 - cos 20) / 2 = 0.030154 of it.
        {"point light", 0, 20, 30, 12.566371f, 1.0f, 1.0f, true},
        {"spot of falloff 0", 1, 20, 0, 12.566371f, 0.030154f, 1.0f, true},
        {"spot of angle 180", 1, 180, 30, 12.566371f, 1.0f, 1.0f, true},
        // c0 = 0.9396926, k = 172.69388, tail to 0.8996926: cone 0.0603074, tail 0.999 / k =
        // 0.0057848; E = 2 pi 0.0660922 = 0.415269; inside 0.91247; mean weight 0.95628.
        {"spot 20 degrees, falloff 30", 1, 20, 30, 0.415269f, 0.91247f, 0.95628f, false},
        // c0 = 0.5, k = 28.78231, tail to 0.26: cone 0.5, tail 0.0347088; E = 3.359675.
        {"spot 60 degrees, falloff 5", 1, 60, 5, 3.359675f, 0.93509f, 0.96758f, false},
        // c0 = -0.5, k = 5.75646: the tail would end at -1.7 and stops at -1 with the weight
        // 10^-1.25; cone 1.5, tail (1 - 10^-1.25) / k = 0.1639489; E = 10.454899.
        {"spot 120 degrees, falloff 1", 1, 120, 1, 10.454899f, 0.90147f, 0.95351f, false},
    };
    const int count = 4000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LTTracer::NodePointLight light(1);
        light.setListParam(QStringLiteral("lightType"), c.type);
        light.setFloatParam(QStringLiteral("angle"), c.angle);
        light.setIntParam(QStringLiteral("falloff"), c.falloff);
        VAZevir::UniformRandomGen random(11, 1.0f, 0.0f);
        std::vector<Ray> rays(count + 1);
        rays[count] = Ray(Point(7, 7, 7), Vector(7, 7, 7));
        ASSERT_EQ(light.sample(count, rays.data(), random), count);
        // Nothing beyond the count is written.
        EXPECT_EQ(rays[count].origin.x(), 7.0f);

        int inside = 0;
        double weightSum = 0.0;
        double mean[3] = {0.0, 0.0, 0.0};
        const float cosAngle = std::cos(c.angle * Pi / 180.0f);
        for (int i = 0; i < count; ++i) {
            const Ray &ray = rays[std::size_t(i)];
            ASSERT_EQ(ray.origin.x(), 0.0f) << i;
            ASSERT_EQ(ray.origin.y(), 0.0f) << i;
            ASSERT_EQ(ray.origin.z(), 0.0f) << i;
            const float length = ray.direction.magnitude();
            ASSERT_NEAR(length, c.emissionWeight, 1e-4f * c.emissionWeight) << i;
            const Vector unit = ray.direction * (1.0f / length);
            for (int axis = 0; axis < 3; ++axis)
                mean[axis] += unit[axis];
            inside += (c.type == 0 || -unit.z() >= cosAngle) ? 1 : 0;
            // Every ray leaves where the light shines: a point 3 away along it, facing the
            // light, gets a sample of positive weight.
            const Point lit(unit.x() * 3.0f, unit.y() * 3.0f, unit.z() * 3.0f);
            LTTracer::DirShapeSample sample;
            ASSERT_EQ(light.sampleDirectional(Ray(lit, unit * -1.0f), 1, &sample, random), 1) << i;
            ASSERT_GT(sample.weight, 0.0f) << i;
            weightSum += sample.weight;
        }
        EXPECT_NEAR(double(inside) / count, c.insideCone, 0.02);
        EXPECT_NEAR(weightSum / count, c.meanWeight, 0.01);
        // Round the axis the azimuth is uniform; a light over the whole sphere has no side.
        EXPECT_NEAR(mean[0] / count, 0.0, 0.05);
        EXPECT_NEAR(mean[1] / count, 0.0, 0.05);
        if (c.wholeSphere) {
            EXPECT_NEAR(mean[2] / count, 0.0, 0.05);
        }
    }

    LTTracer::NodePointLight light(1);
    VAZevir::UniformRandomGen random(11, 1.0f, 0.0f);
    Ray untouched(Point(7, 7, 7), Vector(7, 7, 7));
    EXPECT_EQ(light.sample(0, &untouched, random), 0);
    EXPECT_EQ(untouched.origin.x(), 7.0f);
}

TEST(NodePointLight, MarkerIsHitAndBoxedThroughItsMesh)
{
    LTTracer::NodePointLight light(1);
    struct Case
    {
        const char *name;
        Point origin;
        Vector direction;
        int expected;
        float t;
    };
    const Case cases[] = {
        // (0.1, 0.01) lies in the diamond along x in the plane z = 0 (0.1 / 0.3 + 0.01 / 0.05 =
        // 0.53 <= 1); the diamonds along y and z are parallel to the ray or far from it.
        {"diamond along x from above", Point(0.1f, 0.01f, 5), Vector(0, 0, -1), 1, 5.0f},
        // (0.2, 0.2): 0.2 / 0.3 + 0.2 / 0.05 > 1 for every diamond.
        {"between the arms", Point(0.2f, 0.2f, 5), Vector(0, 0, -1), 0, 0},
        // Along +x through the tip of the z arm's diamond in y = 0 at (0, 0, 0.25): x = 0 is
        // crossed at t = 2 inside 0 / 0.05 + 0.25 / 0.3 <= 1.
        {"diamond along z from the side", Point(-2, 0, 0.25f), Vector(1, 0, 0), 1, 2.0f},
        {"far away", Point(3, 3, 5), Vector(0, 0, -1), 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LTTracer::HitRecord record;
        EXPECT_EQ(light.hit(Ray(c.origin, c.direction), record, -1), c.expected);
        if (c.expected) {
            EXPECT_NEAR(record.distance, c.t, 1e-5f);
        }
        LTTracer::SolidRay solid;
        EXPECT_EQ(light.refineHit(solid, record), 0);
    }

    // The star reaches 0.3 along every axis; moved by (1, 2, 3) the box moves with it.
    VAZevir::BoundingBox box;
    light.calcBox(box, nullptr);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_FLOAT_EQ(box.min[axis], -0.3f) << axis;
        EXPECT_FLOAT_EQ(box.max[axis], 0.3f) << axis;
    }
    VAZevir::ComposedTransform moved;
    moved.translation[0] = 1.0f;
    moved.translation[1] = 2.0f;
    moved.translation[2] = 3.0f;
    const VAZevir::AffineTransform placed(moved);
    light.calcBox(box, &placed);
    const float centre[3] = {1, 2, 3};
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(box.min[axis], centre[axis] - 0.3f, 1e-6f) << axis;
        EXPECT_NEAR(box.max[axis], centre[axis] + 0.3f, 1e-6f) << axis;
    }
}

TEST(NodePointLight, LoadedLightFollowsItsStoredParameters)
{
    LTTracer::registerTracerTypes();
    std::unique_ptr<QDomDocument> document;
    {
        LTOVNodes::OVNodeGraph root {nullptr, nullptr};
        auto *light = dynamic_cast<LTTracer::NodePointLight *>(
            root.addNode(QStringLiteral("geometry.pointlight"), -1));
        ASSERT_NE(light, nullptr);
        light->setListParam(QStringLiteral("lightType"), 1);
        light->setFloatParam(QStringLiteral("angle"), 40.0f);
        light->setIntParam(QStringLiteral("falloff"), 10);
        light->setColorParam(QStringLiteral("color"), Color(1.0f, 0.5f, 0.25f, 1.0f));
        light->setFloatParam(QStringLiteral("intensity"), 4.0f);
        document.reset(root.store(false));
    }
    ASSERT_TRUE(document);

    // A fresh light read from the document: the stored values, and what follows from them.
    LTOVNodes::OVNodeGraph loaded {nullptr, nullptr};
    ASSERT_EQ(loaded.load(
                  document->documentElement(), true, LTNodes::LoadAllConnections, nullptr, nullptr),
        0);
    auto *light = dynamic_cast<LTTracer::NodePointLight *>(
        loaded.findFirstNode(QUuid(QStringLiteral("06963e7c-6981-4c73-943b-8c4aaafb6ea3")), true));
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->lightType(), LTTracer::NodePointLight::Spot);
    EXPECT_FLOAT_EQ(light->getFloatParam(QStringLiteral("angle")), 40.0f);
    EXPECT_EQ(light->getIntParam(QStringLiteral("falloff")), 10);
    EXPECT_TRUE(isActive(*light, "angle"));
    EXPECT_TRUE(isActive(*light, "falloff"));
    // (1, 0.5, 0.25) * 10^(4 - 2).
    EXPECT_NEAR(light->emitted().r, 100.0f, 1e-3f);
    EXPECT_NEAR(light->emitted().g, 50.0f, 1e-3f);
    EXPECT_NEAR(light->emitted().b, 25.0f, 1e-3f);
    // cos 40 degrees.
    EXPECT_NEAR(light->cosAngle(), 0.7660444f, 1e-6f);
    // The marker with its cone: rim radius 0.3 sin 40 = 0.19284 at z = -0.3 (cos 40 + 0.3 > 1).
    const Facetry::SharedPointer<Facetry::Mesh> marker = light->mesh();
    ASSERT_EQ(marker->vertexCount(), 35);
    EXPECT_NEAR(marker->vertex(19)[0], 0.1928363f, 1e-5f);
    EXPECT_NEAR(marker->vertex(19)[2], -0.3f, 1e-5f);
}
