// The bend tool: its status and container, the bend of a bar against the closed form (radius,
// end turns, kept box centre), the side it curls to for a negative angle and a turned direction,
// bends that never accumulate, Accept with its "Bend Mesh" step, Cancel back to the exact mesh,
// and what it does without depth along the axis and without a container.

#include "lton_bend_tool.h"
#include "lton_mesh_editor_undo.h"
#include "lton_meshboundingbox.h"

#include "mesheditortestsupport.h"
#include "meshtooltestsupport.h"

#include "ltu_params_container.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using LTOVNodes::BendTool;
using MeshEditorTest::MeshPtr;

// A bar 1 x 1 x 4 about the origin in two segments: rings of four vertices at z = -2, 0 and 2
// (ring r holds vertices 4r to 4r + 3 at (+-0.5, +-0.5)).
MeshPtr makeBar()
{
    MeshPtr mesh(new Facetry::Mesh);
    for (float z : {-2.0f, 0.0f, 2.0f}) {
        mesh->addVertex(Facetry::Vec3(-0.5f, -0.5f, z));
        mesh->addVertex(Facetry::Vec3(0.5f, -0.5f, z));
        mesh->addVertex(Facetry::Vec3(0.5f, 0.5f, z));
        mesh->addVertex(Facetry::Vec3(-0.5f, 0.5f, z));
    }
    auto v = [](int i) { return Facetry::VertexHandle(i); };
    mesh->addFace({v(3), v(2), v(1), v(0)});
    mesh->addFace({v(8), v(9), v(10), v(11)});
    for (int ring = 0; ring < 2; ++ring) {
        for (int side = 0; side < 4; ++side) {
            const int a = 4 * ring + side;
            const int b = 4 * ring + (side + 1) % 4;
            mesh->addFace({v(a), v(b), v(b + 4), v(a + 4)});
        }
    }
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
