// The bend tool: its status and container, the bend of a bar against the closed form (radius,
// end turns, kept box centre), the side it curls to for a negative angle and a turned direction,
// bends that never accumulate, Accept with its "Bend Mesh" step, Cancel back to the exact mesh,
// and what it does without depth along the axis and without a container. Then a placed object:
// the bend in world units against the closed form, steps after steps (and after the object was
// moved, or the kept mesh replaced) against a fresh tool with the last values, and a vertex
// marked deleted that takes no part in the boxes; and the normals of the bent mesh, which are
// those of its bent faces.

#include "lton_bend_tool.h"
#include "lton_mesh_editor_undo.h"
#include "lton_meshboundingbox.h"
#include "lton_transformpath.h"

#include "editorscenetestsupport.h"
#include "mesheditortestsupport.h"
#include "meshtooltestsupport.h"

#include "ltu_params_container.h"
#include "ltu_transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using LTOVNodes::BendTool;
using MeshEditorTest::MeshPtr;

// The rings of a bar 1 x 1 x 4 about the origin: ring r of rings holds vertices 4r to 4r + 3 at
// (+-0.5, +-0.5, -2 + 4 r / (rings - 1)).
void addRings(Facetry::Mesh &mesh, int rings)
{
    for (int ring = 0; ring < rings; ++ring) {
        const float z = -2.0f + 4.0f * float(ring) / float(rings - 1);
        mesh.addVertex(Facetry::Vec3(-0.5f, -0.5f, z));
        mesh.addVertex(Facetry::Vec3(0.5f, -0.5f, z));
        mesh.addVertex(Facetry::Vec3(0.5f, 0.5f, z));
        mesh.addVertex(Facetry::Vec3(-0.5f, 0.5f, z));
    }
}

// The four side faces of every segment between the rings of addRings.
void addSides(Facetry::Mesh &mesh, int rings)
{
    auto v = [](int i) { return Facetry::VertexHandle(i); };
    for (int ring = 0; ring + 1 < rings; ++ring) {
        for (int side = 0; side < 4; ++side) {
            const int a = 4 * ring + side;
            const int b = 4 * ring + (side + 1) % 4;
            mesh.addFace({v(a), v(b), v(b + 4), v(a + 4)});
        }
    }
}

// A bar 1 x 1 x 4 about the origin in two segments: rings of four vertices at z = -2, 0 and 2
// (ring r holds vertices 4r to 4r + 3 at (+-0.5, +-0.5)), its two ends first.
MeshPtr makeBar()
{
    MeshPtr mesh(new Facetry::Mesh);
    addRings(*mesh, 3);
    auto v = [](int i) { return Facetry::VertexHandle(i); };
    mesh->addFace({v(3), v(2), v(1), v(0)});
    mesh->addFace({v(8), v(9), v(10), v(11)});
    addSides(*mesh, 3);
    mesh->updateNormals(true, true);
    return mesh;
}

struct Fixture
{
    explicit Fixture(MeshPtr mesh, bool withContainer = true)
        : object(mesh)
        , original(*mesh)
    {
        if (withContainer) {
            EXPECT_EQ(BendTool::status({object.graph}, &params), 2);
        }
    }
    ~Fixture()
    {
        tool.reset();
        delete params;
    }
    void start()
    {
        tool.reset(
            static_cast<BendTool *>(BendTool::create({object.graph}, &dispatcher, &host, params)));
        ASSERT_NE(tool, nullptr);
    }
    void set(const char *name, float value)
    {
        ASSERT_GE(params->setFloatParam(QLatin1String(name), value, 0), 0) << name;
    }
    MeshPtr mesh() const { return object.editor->mesh(); }
    // The mean of the vertices of ring r of makeBar.
    Facetry::Vec3 ringCentre(int ring) const
    {
        Facetry::Vec3 sum(0.0f, 0.0f, 0.0f);
        for (int i = 4 * ring; i < 4 * ring + 4; ++i)
            sum += mesh()->vertex(i);
        return sum / 4.0f;
    }

    MeshToolTest::EditorObject object;
    Facetry::Mesh original;
    MeshToolTest::FakeHost host;
    MeshToolTest::FakeDispatcher dispatcher;
    VAZevir::IParameterContainer *params = nullptr;
    std::unique_ptr<BendTool> tool;
};

void expectSamePositions(const Facetry::Mesh &a, const Facetry::Mesh &b, float tolerance)
{
    ASSERT_EQ(a.vertexCount(), b.vertexCount());
    for (int i = 0; i < a.vertexCount(); ++i) {
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(a.vertex(i)[k], b.vertex(i)[k], tolerance) << i << " " << k;
    }
}

// A bar like makeBar, in rings - 1 segments and without ends.
MeshPtr makeLongBar(int rings)
{
    MeshPtr mesh(new Facetry::Mesh);
    addRings(*mesh, rings);
    addSides(*mesh, rings);
    mesh->updateNormals(true, true);
    return mesh;
}

// makeBar moved by (1, 2, 3) in its own space, so that its box centre is not the origin.
MeshPtr makeMovedBar()
{
    MeshPtr mesh = makeBar();
    for (int i = 0; i < mesh->vertexCount(); ++i)
        mesh->setVertex(
            Facetry::VertexHandle(i), mesh->vertex(i) + Facetry::Vec3(1.0f, 2.0f, 3.0f));
    return mesh;
}

// The values of an object's transform node (rotation in degrees).
struct Placement
{
    float position[3];
    float rotation[3];
    float scale[3];
};

// Turned and stretched unevenly, so that world and object units differ along every axis.
const Placement Turned = {{4.0f, -1.0f, 2.5f}, {20.0f, 35.0f, 0.0f}, {1.0f, 1.5f, 0.5f}};
const Placement TurnedAgain = {{-2.0f, 3.0f, 0.0f}, {0.0f, -60.0f, 15.0f}, {2.0f, 1.0f, 1.0f}};

// The tool over an object of a scene that its transform node places.
struct PlacedFixture
{
    PlacedFixture(MeshPtr mesh, const Placement &placement)
        : original(*mesh)
    {
        object = scene.addEditorObject(QStringLiteral("Bar"), mesh);
        place(placement);
        EXPECT_EQ(BendTool::status({object.graph}, &params), 2);
        tool.reset(
            static_cast<BendTool *>(BendTool::create({object.graph}, &dispatcher, &host, params)));
        EXPECT_NE(tool, nullptr);
    }
    ~PlacedFixture()
    {
        tool.reset();
        delete params;
    }
    void place(const Placement &placement)
    {
        VAZevir::IParameterContainer *values = object.transform->paramContainer();
        values->setFloatGroupParam(QStringLiteral("position"), placement.position);
        values->setFloatGroupParam(QStringLiteral("rotation"), placement.rotation);
        values->setFloatGroupParam(QStringLiteral("scale"), placement.scale);
        scene.renewPaths();
    }
    VAZevir::AffineTransform toWorld() const
    {
        const LTOVNodes::TransPathRefList &refs = object.editor->transPathRefs();
        EXPECT_FALSE(refs.isEmpty() || !refs.first().ownTransform);
        return refs.isEmpty() || !refs.first().ownTransform ? VAZevir::AffineTransform()
                                                            : *refs.first().ownTransform;
    }
    void set(int axis, float direction, float angle)
    {
        VAZevir::Parameter *list = params->getParamByName(QStringLiteral("bendAxis"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(static_cast<VAZevir::ListParameter *>(*list)->setValue(axis, false), 0);
        ASSERT_GE(params->setFloatParam(QStringLiteral("bendDirection"), direction, 0), 0);
        ASSERT_GE(params->setFloatParam(QStringLiteral("bendAngle"), angle, 0), 0);
    }
    MeshPtr mesh() const { return object.editor->mesh(); }

    EditorSceneTest::Scene scene;
    EditorSceneTest::EditorObject object;
    Facetry::Mesh original;
    MeshToolTest::FakeHost host;
    MeshToolTest::FakeDispatcher dispatcher;
    VAZevir::IParameterContainer *params = nullptr;
    std::unique_ptr<BendTool> tool;
};

using Point3 = std::array<double, 3>;

// m * (p, 1) for a 3 x 4 matrix, in double.
Point3 transformed(const float (&m)[3][4], const Point3 &p)
{
    Point3 q;
    for (int r = 0; r < 3; ++r)
        q[std::size_t(r)] = m[r][0] * p[0] + m[r][1] * p[1] + m[r][2] * p[2] + m[r][3];
    return q;
}

Point3 boxCentre(const std::vector<Point3> &points)
{
    Point3 low = points.front();
    Point3 high = points.front();
    for (const Point3 &p : points) {
        for (std::size_t k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], p[k]);
            high[k] = std::max(high[k], p[k]);
        }
    }
    return {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};
}

// The bend about Z in direction 0 as the tool defines it: the mesh in world units less its world
// box centre; with the depth D along z and the angle a in radians, R = D / a, theta =
// z / (D / 2) * a / 2 and (x, y, z) -> (R - (R - x) cos theta, y, (R - x) sin theta); then back
// by the centre and the inverse transform, and moved so that the object box centre is kept.
std::vector<Point3> closedFormBend(
    const Facetry::Mesh &mesh, const VAZevir::AffineTransform &toWorld, double degrees)
{
    std::vector<Point3> object;
    std::vector<Point3> world;
    for (int i = 0; i < mesh.vertexCount(); ++i) {
        const Facetry::Vec3 p = mesh.vertex(i);
        object.push_back({p[0], p[1], p[2]});
        world.push_back(transformed(toWorld.matrix.values, object.back()));
    }
    const Point3 keptCentre = boxCentre(object);
    const Point3 worldCentre = boxCentre(world);
    double low = 1e30;
    double high = -1e30;
    for (Point3 &p : world) {
        for (std::size_t k = 0; k < 3; ++k)
            p[k] -= worldCentre[k];
        low = std::min(low, p[2]);
        high = std::max(high, p[2]);
    }
    const double angle = degrees * 3.14159265358979323846 / 180.0;
    const double depth = high - low;
    const double radius = depth / angle;
    std::vector<Point3> bent;
    for (const Point3 &p : world) {
        const double theta = p[2] / (depth / 2) * angle / 2;
        const double d = radius - p[0];
        const Point3 q {radius - d * std::cos(theta) + worldCentre[0], p[1] + worldCentre[1],
            d * std::sin(theta) + worldCentre[2]};
        bent.push_back(transformed(toWorld.inverse.values, q));
    }
    const Point3 bentCentre = boxCentre(bent);
    for (Point3 &p : bent) {
        for (std::size_t k = 0; k < 3; ++k)
            p[k] += keptCentre[k] - bentCentre[k];
    }
    return bent;
}

} // namespace

TEST(BendTool, OfferedForOneEditableObjectWithItsContainer)
{
    Fixture f(makeBar());
    ASSERT_NE(f.params, nullptr);
    EXPECT_EQ(f.params->name(), QStringLiteral("updatenormals"));
    ASSERT_EQ(f.params->paramLists().size(), 1);
    const VAZevir::ParameterList &list = f.params->paramLists().first();
    EXPECT_EQ(list.name, QStringLiteral("Bend Mesh"));
    QStringList names;
    for (const VAZevir::Parameter *p : list.parameters)
        names.append(p->name());
    EXPECT_EQ(names,
        (QStringList {QStringLiteral("generalBox"), QStringLiteral("bendAngle"),
            QStringLiteral("bendDirection"), QStringLiteral("bendAxis")}));
    EXPECT_EQ(f.params->getListParam(QStringLiteral("bendAxis"))->id, 2);
    EXPECT_LT(f.params->setFloatParam(QStringLiteral("bendAngle"), 361.0f, 0), 0);
    EXPECT_LT(f.params->setFloatParam(QStringLiteral("bendDirection"), -1.0f, 0), 0);
    EXPECT_EQ(f.params->helpItem().title(), QStringLiteral("Bend Tool"));
    // No selection needed; two objects are too many.
    EXPECT_EQ(BendTool::status({f.object.graph}, nullptr), 2);
    EXPECT_EQ(BendTool::status({f.object.graph, f.object.graph}, nullptr), 0);
    EXPECT_EQ(BendTool::status({}, nullptr), 0);

    f.start();
    EXPECT_EQ(f.dispatcher.subscribedFlags, 1 | 8);
    EXPECT_TRUE(f.tool->pivotMoveEvent(LTOVNodes::MoveUpdate, VAZevir::Vector(1, 0, 0)));
    QList<LTOVNodes::OVNodeGraph *> graphs {nullptr};
    EXPECT_EQ(f.tool->activeStatus(&graphs, false), 2);
    EXPECT_EQ(graphs, QList<LTOVNodes::OVNodeGraph *> {nullptr});
    // Starting bends nothing.
    expectSamePositions(*f.mesh(), f.original, 0.0f);
    EXPECT_EQ(f.host.changes, 1);
}

TEST(BendTool, ABarBentNinetyDegreesFollowsTheClosedForm)
{
    Fixture f(makeBar());
    f.start();
    f.set("bendAngle", 90.0f);
    // L = 4, R = 4 / (pi / 2); theta = z / 2 * 45 degrees; d = R - x;
    // (x, y, z) -> (R - d cos theta, y, d sin theta), then shifted so the box centre is kept.
    const double pi = 3.14159265358979323846;
    const double radius = 4.0 / (pi / 2.0);
    EXPECT_NEAR(radius, 2.546, 1e-3);
    std::vector<std::vector<double>> expected;
    double low[3] = {1e9, 1e9, 1e9};
    double high[3] = {-1e9, -1e9, -1e9};
    for (int i = 0; i < f.original.vertexCount(); ++i) {
        const Facetry::Vec3 p = f.original.vertex(i);
        const double theta = p[2] / 2.0 * (pi / 4.0);
        const double d = radius - p[0];
        const std::vector<double> q {radius - d * std::cos(theta), p[1], d * std::sin(theta)};
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], q[k]);
            high[k] = std::max(high[k], q[k]);
        }
        expected.push_back(q);
    }
    for (int i = 0; i < f.mesh()->vertexCount(); ++i) {
        for (int k = 0; k < 3; ++k) {
            const double shifted
                = expected[std::size_t(i)][std::size_t(k)] - (low[k] + high[k]) / 2;
            EXPECT_NEAR(f.mesh()->vertex(i)[k], shifted, 1e-4) << i << " " << k;
        }
    }
    // The box centre of the bar is kept.
    const Facetry::Vec3 centre = LTOVNodes::MeshBoundingBox(f.mesh()).center();
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(centre[k], 0.0f, 1e-5f);
    // The end rings turn by +45 and -45 degrees about y: their x edge runs along
    // (cos 45, 0, -sin 45) at z = +2 and (cos 45, 0, sin 45) at z = -2.
    const Facetry::Vec3 top = f.mesh()->vertex(9) - f.mesh()->vertex(8);
    const Facetry::Vec3 bottom = f.mesh()->vertex(1) - f.mesh()->vertex(0);
    EXPECT_NEAR(std::atan2(-top[2], top[0]) * 180.0 / pi, 45.0, 1e-3);
    EXPECT_NEAR(std::atan2(-bottom[2], bottom[0]) * 180.0 / pi, -45.0, 1e-3);
}

TEST(BendTool, TheSignAndTheDirectionChooseTheSide)
{
    struct Case
    {
        const char *what;
        float angle;
        float direction;
        // The axis along which the ends lie beyond the middle, and the sign.
        int axis;
        float sign;
    };
    const Case cases[] = {
        {"plus 90 curls towards +x", 90.0f, 0.0f, 0, 1.0f},
        {"minus 90 curls towards -x", -90.0f, 0.0f, 0, -1.0f},
        {"direction 90 curls towards -y", 90.0f, 90.0f, 1, -1.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(makeBar());
        f.start();
        f.set("bendDirection", c.direction);
        f.set("bendAngle", c.angle);
        const Facetry::Vec3 middle = f.ringCentre(1);
        for (int end : {0, 2})
            EXPECT_GT(c.sign * (f.ringCentre(end)[c.axis] - middle[c.axis]), 0.3f) << end;
        // The other horizontal axis stays untouched.
        EXPECT_NEAR(f.ringCentre(0)[1 - c.axis], middle[1 - c.axis], 1e-5f);
    }
}

TEST(BendTool, BendsNeverAccumulate)
{
    Fixture twice(makeBar());
    twice.start();
    twice.set("bendAngle", 30.0f);
    twice.set("bendAngle", 60.0f);
    Fixture once(makeBar());
    once.start();
    once.set("bendAngle", 60.0f);
    expectSamePositions(*twice.mesh(), *once.mesh(), 0.0f);
}

TEST(BendTool, AcceptPushesOneStepThatSwapsTheMeshes)
{
    Fixture f(makeBar());
    f.start();
    f.set("bendAngle", 45.0f);
    const Facetry::Mesh bent(*f.mesh());
    f.tool.reset();
    ASSERT_EQ(f.host.pushed, QStringList {QStringLiteral("Bend Mesh")});
    expectSamePositions(*f.mesh(), bent, 0.0f);
    f.host.stack.undo();
    expectSamePositions(*f.mesh(), f.original, 0.0f);
    f.host.stack.redo();
    expectSamePositions(*f.mesh(), bent, 0.0f);
}

TEST(BendTool, AngleZeroStillMapsAndPushes)
{
    Fixture f(makeBar());
    f.start();
    f.set("bendDirection", 30.0f);
    f.tool.reset();
    ASSERT_EQ(f.host.pushed, QStringList {QStringLiteral("Bend Mesh")});
    expectSamePositions(*f.mesh(), f.original, 1e-5f);
}

TEST(BendTool, CancelRestoresTheMeshExactly)
{
    Fixture f(makeBar());
    f.start();
    for (float angle : {20.0f, -150.0f, 300.0f})
        f.set("bendAngle", angle);
    f.set("bendDirection", 45.0f);
    f.tool->terminate();
    f.tool.reset();
    EXPECT_TRUE(f.host.pushed.isEmpty());
    EXPECT_EQ(f.host.stack.count(), 0);
    expectSamePositions(*f.mesh(), f.original, 0.0f);
    EXPECT_EQ(f.mesh()->faceCount(), f.original.faceCount());
}

TEST(BendTool, AMeshWithoutDepthAlongTheAxisIsNotBent)
{
    // A sheet in z = 0 bent about Z: no depth, so no radius; the mesh stays finite and flat.
    Fixture f(MeshEditorTest::makeSheet(2));
    f.start();
    f.set("bendAngle", 90.0f);
    expectSamePositions(*f.mesh(), f.original, 1e-5f);
    for (int i = 0; i < f.mesh()->vertexCount(); ++i) {
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(std::isfinite(f.mesh()->vertex(i)[k]));
    }
}

TEST(BendTool, WithoutAContainerTheDefaultsHold)
{
    // As a script host that asked for no container starts it: angle 0, direction 0, axis Z.
    Fixture f(makeBar(), false);
    f.start();
    expectSamePositions(*f.tool->bendMesh(), f.original, 1e-5f);
    f.tool.reset();
    ASSERT_EQ(f.host.pushed, QStringList {QStringLiteral("Bend Mesh")});
    expectSamePositions(*f.mesh(), f.original, 1e-5f);
}

TEST(BendTool, AxisXBendsAlongTheXExtent)
{
    // The bar turned to lie along x: vertex (x, y, z) of makeBar at (z, y, -x).
    MeshPtr along = makeBar();
    Facetry::Mesh lying(*along);
    for (int i = 0; i < lying.vertexCount(); ++i) {
        const Facetry::Vec3 p = lying.vertex(i);
        lying.setVertex(Facetry::VertexHandle(i), Facetry::Vec3(p[2], p[1], -p[0]));
    }
    Fixture f(MeshPtr(new Facetry::Mesh(lying)));
    f.start();
    VAZevir::Parameter *axis = f.params->getParamByName(QStringLiteral("bendAxis"));
    ASSERT_NE(axis, nullptr);
    ASSERT_EQ(static_cast<VAZevir::ListParameter *>(*axis)->setValue(0, false), 0);
    f.set("bendAngle", 90.0f);
    // The ends leave the line of the middle ring; the bar's length axis was bent.
    const Facetry::Vec3 middle = f.ringCentre(1);
    EXPECT_GT(std::abs(f.ringCentre(0)[2] - middle[2]), 0.3f);
    EXPECT_GT(std::abs(f.ringCentre(2)[2] - middle[2]), 0.3f);
}

TEST(BendTool, APlacedObjectIsBentInWorldUnitsAndKeepsItsBoxCentre)
{
    PlacedFixture f(makeMovedBar(), Turned);
    f.set(2, 0.0f, 90.0f);
    const std::vector<Point3> expected = closedFormBend(f.original, f.toWorld(), 90.0);
    ASSERT_EQ(int(expected.size()), f.mesh()->vertexCount());
    for (int i = 0; i < f.mesh()->vertexCount(); ++i) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(f.mesh()->vertex(i)[k], expected[std::size_t(i)][std::size_t(k)], 2e-4)
                << i << " " << k;
        }
    }
    // The placement matters here: bent in the object's own units, the bar lies elsewhere.
    const std::vector<Point3> unplaced
        = closedFormBend(f.original, VAZevir::AffineTransform(), 90.0);
    double apart = 0.0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        for (std::size_t k = 0; k < 3; ++k)
            apart = std::max(apart, std::abs(expected[i][k] - unplaced[i][k]));
    }
    EXPECT_GT(apart, 0.5);
    // The box centre of the kept mesh, (1, 2, 3).
    const Facetry::Vec3 centre = LTOVNodes::MeshBoundingBox(f.mesh()).center();
    EXPECT_NEAR(centre[0], 1.0f, 1e-4f);
    EXPECT_NEAR(centre[1], 2.0f, 1e-4f);
    EXPECT_NEAR(centre[2], 3.0f, 1e-4f);
}

// A placed bar of 40,000 vertices, enough for the passes over the points to be split over
// threads: every vertex still follows the closed form.
TEST(BendTool, AMeshBentOnSeveralThreadsFollowsTheClosedFormAtEveryVertex)
{
    PlacedFixture f(makeLongBar(10000), Turned);
    f.set(2, 0.0f, 90.0f);
    const std::vector<Point3> expected = closedFormBend(f.original, f.toWorld(), 90.0);
    ASSERT_EQ(int(expected.size()), f.mesh()->vertexCount());
    int off = 0;
    for (int i = 0; i < f.mesh()->vertexCount(); ++i) {
        for (int k = 0; k < 3; ++k) {
            off += std::abs(f.mesh()->vertex(i)[k] - expected[std::size_t(i)][std::size_t(k)])
                    <= 2e-4
                ? 0
                : 1;
        }
    }
    EXPECT_EQ(off, 0);
}

TEST(BendTool, EveryStepBendsTheKeptMeshUnderTheTransformOfTheMoment)
{
    struct Step
    {
        int axis;
        float direction;
        float angle;
        // The object is placed by TurnedAgain before the step's values are set.
        bool moveObject;
    };
    struct Case
    {
        const char *what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"an angle after another", {{2, 0.0f, 30.0f, false}, {2, 0.0f, 75.0f, false}}},
        {"a direction after an angle", {{2, 0.0f, 60.0f, false}, {2, 45.0f, 60.0f, false}}},
        {"an axis after an angle", {{2, 0.0f, 60.0f, false}, {0, 0.0f, 60.0f, false}}},
        {"angle 0 after a bend", {{1, 30.0f, 120.0f, false}, {1, 30.0f, 0.0f, false}}},
        {"the object moved between two bends",
            {{2, 0.0f, 60.0f, false}, {2, 0.0f, 90.0f, true}, {2, 20.0f, 90.0f, false}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PlacedFixture f(makeMovedBar(), Turned);
        bool moved = false;
        for (const Step &step : c.steps) {
            if (step.moveObject) {
                f.place(TurnedAgain);
                moved = true;
            }
            f.set(step.axis, step.direction, step.angle);
        }
        const Step &last = c.steps.back();
        PlacedFixture fresh(makeMovedBar(), moved ? TurnedAgain : Turned);
        fresh.set(last.axis, last.direction, last.angle);
        expectSamePositions(*f.mesh(), *fresh.mesh(), 1e-5f);
        // The box centre stays the kept mesh's, (1, 2, 3).
        const Facetry::Vec3 centre = LTOVNodes::MeshBoundingBox(f.mesh()).center();
        EXPECT_NEAR(centre[0], 1.0f, 1e-4f);
        EXPECT_NEAR(centre[1], 2.0f, 1e-4f);
        EXPECT_NEAR(centre[2], 3.0f, 1e-4f);
        // Accept pushes the bend of the last values under the transform of then.
        const Facetry::Mesh shown(*f.mesh());
        f.tool.reset();
        ASSERT_EQ(f.host.pushed, QStringList {QStringLiteral("Bend Mesh")});
        expectSamePositions(*f.mesh(), shown, 0.0f);
        f.host.stack.undo();
        expectSamePositions(*f.mesh(), f.original, 0.0f);
    }
}

TEST(BendTool, AReplacedKeptMeshIsTheOneBent)
{
    PlacedFixture f(makeBar(), Turned);
    f.set(2, 0.0f, 45.0f);
    f.tool->keptMesh = *makeMovedBar();
    f.set(2, 0.0f, 90.0f);
    PlacedFixture fresh(makeMovedBar(), Turned);
    fresh.set(2, 0.0f, 90.0f);
    expectSamePositions(*f.mesh(), *fresh.mesh(), 1e-5f);
}

TEST(BendTool, AVertexMarkedDeletedTakesNoPartInTheBend)
{
    // makeMovedBar with one more vertex far off, marked deleted: the boxes, and so the depth, the
    // radius and the centres, are those of the bar alone.
    MeshPtr withDeleted = makeMovedBar();
    const Facetry::VertexHandle far = withDeleted->addVertex(Facetry::Vec3(40.0f, -30.0f, 25.0f));
    withDeleted->deleteVertex(far, false);
    PlacedFixture f(withDeleted, Turned);
    ASSERT_EQ(f.mesh()->vertexCount(), 13);
    ASSERT_TRUE(f.mesh()->vertexStatus(far).deleted());
    PlacedFixture bar(makeMovedBar(), Turned);
    for (int axis : {2, 0}) {
        SCOPED_TRACE(axis);
        f.set(axis, 30.0f, 90.0f);
        bar.set(axis, 30.0f, 90.0f);
        for (int i = 0; i < bar.mesh()->vertexCount(); ++i) {
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(f.mesh()->vertex(i)[k], bar.mesh()->vertex(i)[k], 1e-5f) << i << k;
        }
    }
}

namespace {

// The unit normal of a face from its corners (Newell's sum, exact for planar faces).
Facetry::Vec3 normalOfCorners(const Facetry::Mesh &mesh, int face)
{
    const auto corners = mesh.face(face);
    double n[3] = {0.0, 0.0, 0.0};
    for (int c = 0; c < corners.vertexCount(); ++c) {
        const Facetry::Vec3 p = mesh.vertex(corners.v(c));
        const Facetry::Vec3 q = mesh.vertex(corners.v((c + 1) % corners.vertexCount()));
        n[0] += (double(p[1]) - q[1]) * (double(p[2]) + q[2]);
        n[1] += (double(p[2]) - q[2]) * (double(p[0]) + q[0]);
        n[2] += (double(p[0]) - q[0]) * (double(p[1]) + q[1]);
    }
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    return Facetry::Vec3(float(n[0] / length), float(n[1] / length), float(n[2] / length));
}

// Every face normal is that of the face's corners, and every vertex normal differs from that of
// the bar before the bend where the bend turned the vertex's faces.
void expectNormalsOfTheBentFaces(const Facetry::Mesh &bent, const Facetry::Mesh &before)
{
    for (int face = 0; face < bent.faceCount(); ++face) {
        const Facetry::Vec3 expected = normalOfCorners(bent, face);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(bent.faceNormal(face)[k], expected[k], 1e-4f) << face << " " << k;
    }
    // The end rings turn by the half angle: their vertex normals must have turned with them.
    for (int v : {0, 9}) {
        const Facetry::Vec3 now = bent.vertexNormal(v);
        const Facetry::Vec3 old = before.vertexNormal(v);
        const float apart = std::abs(now[0] - old[0]) + std::abs(now[1] - old[1])
            + std::abs(now[2] - old[2]);
        EXPECT_GT(apart, 0.1f) << v;
    }
}

} // namespace

TEST(BendTool, TheBentMeshShadesWithTheNormalsOfItsBentFaces)
{
    Fixture f(makeBar());
    f.start();
    f.set("bendAngle", 30.0f);
    f.set("bendAngle", 90.0f);
    {
        SCOPED_TRACE("preview");
        expectNormalsOfTheBentFaces(*f.mesh(), f.original);
    }
    f.tool.reset();
    ASSERT_EQ(f.host.pushed, QStringList {QStringLiteral("Bend Mesh")});
    f.host.stack.undo();
    f.host.stack.redo();
    SCOPED_TRACE("accepted, undone and redone");
    expectNormalsOfTheBentFaces(*f.mesh(), f.original);
}
