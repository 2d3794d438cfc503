#include "intparameternokeyframes.h"
#include "nodecamera.h"
#include "tracerecords.h"
#include "tracertypes.h"

#include "lton_graphutils.h"
#include "lton_nodegraph.h"
#include "lton_nodetypes.h"

#include "FacetryMesh.h"

#include "ltn_nodepublisher.h"

#include <QDomDocument>
#include <QStringList>

#include "tracertestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace LTTracer;
using LTNodes::NodeSubscriber;
using VAZevir::Point;
using VAZevir::Vector;
using TracerTest::expectPoint;
using TracerTest::expectVector;
using TracerTest::Recorder;

namespace {

// tan(65 / 2 degrees): the half height of the image at unit distance.
constexpr float TanHalfAngle = 0.63707026f;
constexpr float Tolerance = 1e-4f;

// Column c of the linear part of a transform.
Vector column(const VAZevir::AffineTransform &t, int c)
{
    return Vector(t.matrix.values[0][c], t.matrix.values[1][c], t.matrix.values[2][c]);
}

Point translationOf(const VAZevir::AffineTransform &t)
{
    return Point(t.matrix.values[0][3], t.matrix.values[1][3], t.matrix.values[2][3]);
}

// The image rectangle of a pinhole camera at look-at distance d, 600 x 400 at 65 degrees: centred
// on the look-at point, half height d * tan(32.5 degrees), half width 1.5 times that, corners
// upper-left, upper-right, lower-right, lower-left.
void expectScreenFrame(const NodeCamera &camera, const Point &lookAt, const Vector &right,
    const Vector &up, float distance)
{
    const float hh = distance * TanHalfAngle;
    const float hw = 1.5f * hh;
    const float signs[4][2] = {{-1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, -1.0f}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(testing::Message() << "corner " << i);
        expectPoint(
            camera.screenFrame()[i], lookAt + right * (signs[i][0] * hw) + up * (signs[i][1] * hh));
    }
}

// A geometric node above the camera (an object the camera is attached to) whose connection to
// the camera carries a transform the test chooses.
class ParentNode : public BaseGeometricNode
{
public:
    ParentNode()
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QStringLiteral("parent"), nullptr)
        , BaseGeometricNode(QStringLiteral("test.parent"), 0)
    {
        addTerminal(QStringLiteral("in"), 8, 0, VAZevir::HelpItem());
        addTerminal(QStringLiteral("out"), 0, 9, VAZevir::HelpItem());
    }

    const LTOVNodes::OVNodeDescriptor *descriptor() const override
    {
        static const LTOVNodes::OVNodeDescriptor type(QStringLiteral("test.parent"),
            QUuid(QStringLiteral("{0c0c0c0c-1111-2222-3333-444444444444}")),
            QStringLiteral("Parent"), QString(), nullptr, nullptr, nullptr);
        return &type;
    }
    void *objectPtr() override { return this; }

    void setTransform(const VAZevir::ComposedTransform &t)
    {
        ownTransConnections()[0].transform = VAZevir::AffineTransform(t);
    }
};

VAZevir::ComposedTransform placement(float tx, float ty, float tz, float rz)
{
    VAZevir::ComposedTransform t;
    t.translation[0] = tx;
    t.translation[1] = ty;
    t.translation[2] = tz;
    t.rotation[2] = rz;
    return t;
}

// A scene with one object: the camera attached to a parent node. The root owns both nodes.
class AttachedCamera
{
public:
    explicit AttachedCamera(const VAZevir::ComposedTransform &t)
        : root(nullptr, nullptr)
    {
        LTOVNodes::OVNodeGraph *object = root.addSubGraph(-1);
        camera = new NodeCamera(0);
        parent = new ParentNode();
        object->addNode(camera, -1);
        object->addNode(parent, -1);
        EXPECT_EQ(camera->connect(QStringLiteral("out"), parent, QStringLiteral("in")), 0);
        EXPECT_EQ(parent->transConnections().size(), 1);
        parent->setTransform(t);
        root.updateTransPaths();
    }

    LTOVNodes::OVNodeGraph root;
    NodeCamera *camera;
    ParentNode *parent;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

TEST(NodeCameraTest, NewCameraHasItsDefaults)
{
    NodeCamera camera(7);
    EXPECT_EQ(camera.graphUid(), 7);
    ASSERT_NE(camera.descriptor(), nullptr);
    EXPECT_EQ(camera.descriptor()->uuid, LTOVNodes::NodeTypes::camera());
    EXPECT_EQ(camera.descriptor()->path, QStringLiteral("aux.camera"));
    EXPECT_TRUE(camera.isStatic());
    EXPECT_EQ(camera.objectPtr(), static_cast<void *>(&camera));
    EXPECT_NE(camera.shape(), nullptr);
    EXPECT_EQ(static_cast<BaseGeometricPrimitive *>(camera), &camera);

    expectPoint(camera.position(), Point(0.0f, -5.0f, 2.0f), 0.0f);
    expectPoint(camera.looksAt(), Point(0.0f, 0.01f, 0.0f), 0.0f);
    expectVector(camera.upDirection(), Vector(0.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(camera.pixWidth(), 600);
    EXPECT_EQ(camera.pixHeight(), 400);
    EXPECT_EQ(camera.viewAngle(), 65.0f);
    EXPECT_TRUE(camera.perspective());
    EXPECT_EQ(camera.cameraType(), NodeCamera::Pinhole);
    EXPECT_EQ(camera.toICamera(), camera.pinholeCamera());
    const int crop[4] = {0, 0, 4096, 4096};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(camera.cropRect()[i], crop[i]);
    EXPECT_EQ(camera.adjustmentMode(), NodeCamera::CameraPosition);
    EXPECT_EQ(camera.activeTool(), nullptr);
    EXPECT_EQ(camera.cameraTrans(), nullptr);

    // The pinhole model is set up already with the node's image.
    EXPECT_EQ(camera.toICamera()->pixWidth(), 600);
    EXPECT_EQ(camera.toICamera()->pixHeight(), 400);
    EXPECT_EQ(camera.toICamera()->cropRect(), camera.cropRect());

    ASSERT_EQ(camera.numTerminals(), 1);
    EXPECT_EQ(camera.terminal(0)->name(), QStringLiteral("out"));
}

TEST(NodeCameraTest, ParametersAreListedInTheirContainers)
{
    NodeCamera camera(0);
    VAZevir::IParameterContainer *params = camera.paramContainer();
    EXPECT_EQ(params->name(), QStringLiteral("aux.camera"));
    EXPECT_EQ(params->helpItem().title(), QStringLiteral("Camera"));
    EXPECT_TRUE(params->helpItem().body().startsWith(QStringLiteral("Filming camera.")));

    const QList<VAZevir::ParameterList> &lists = params->paramLists();
    ASSERT_EQ(lists.size(), 3);
    struct ListCase
    {
        const char *name;
        bool active;
        QStringList parameters;
    };
    const ListCase listCases[] = {
        {"Camera Settings", true,
            {"generalBox", "pixWidth", "pixHeight", "position", "viewAngle", "looksAt",
                "upDirection", "perspective", "cameraType"}},
        // Inactive while the pinhole model is chosen.
        {"Lens Box Camera Settings", false, {"lensSetsBox", "relFocusDist", "blur", "lensShape"}},
        {"Aux", false, {"auxBox", "cropRect"}},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(listCases[i].name);
        EXPECT_EQ(lists[i].name, QLatin1String(listCases[i].name));
        EXPECT_EQ(lists[i].active, listCases[i].active);
        QStringList names;
        for (const VAZevir::Parameter *p : lists[i].parameters)
            names << p->name();
        EXPECT_EQ(names, listCases[i].parameters);
    }

    struct ParamCase
    {
        const char *name;
        VAZevir::ParamType type;
        int flags;
        int count;
    };
    const ParamCase paramCases[] = {
        {"pixWidth", VAZevir::ParamIntGroup, 5, 1},
        {"pixHeight", VAZevir::ParamIntGroup, 5, 1},
        {"position", VAZevir::ParamFloatGroup, 5, 3},
        {"viewAngle", VAZevir::ParamFloatGroup, 5, 1},
        {"looksAt", VAZevir::ParamFloatGroup, 5, 3},
        {"upDirection", VAZevir::ParamFloatGroup, 1, 3},
        {"perspective", VAZevir::ParamCheckBox, 1, 1},
        {"cameraType", VAZevir::ParamListBox, 5, 0},
        {"cropRect", VAZevir::ParamIntGroup, 1, 4},
    };
    for (const ParamCase &c : paramCases) {
        SCOPED_TRACE(c.name);
        const VAZevir::Parameter *p = params->getParamByName(QLatin1String(c.name));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->name(), QLatin1String(c.name));
        EXPECT_EQ(p->type(), c.type);
        EXPECT_EQ(p->displayFlags(), c.flags);
        if (c.count) {
            EXPECT_EQ(params->groupParamSize(QLatin1String(c.name)), c.count);
        }
    }
    // The image size and the crop rectangle cannot be animated.
    for (const char *name : {"pixWidth", "pixHeight", "cropRect"}) {
        const VAZevir::Parameter *p = params->getParamByName(QLatin1String(name));
        EXPECT_NE(dynamic_cast<const IntParameterNoKeyframes *>(p), nullptr) << name;
        EXPECT_FALSE(p->supportsKeyframes()) << name;
    }
    // Ranges are enforced: a width of 0 or 4097 is refused.
    EXPECT_EQ(params->setIntParam(QStringLiteral("pixWidth"), 0), -1);
    EXPECT_EQ(params->setIntParam(QStringLiteral("pixWidth"), 4097), -1);
    EXPECT_EQ(camera.pixWidth(), 600);

    VAZevir::IParameterContainer *tool = camera.cameraToolParams();
    EXPECT_EQ(tool->name(), QStringLiteral("cameratool"));
    EXPECT_EQ(tool->helpItem().title(), QStringLiteral("Camera Tool"));
    ASSERT_EQ(tool->paramLists().size(), 1);
    EXPECT_EQ(tool->paramLists()[0].name, QStringLiteral("Camera Tool"));
    EXPECT_TRUE(tool->paramLists()[0].active);
    ASSERT_EQ(tool->paramLists()[0].parameters.size(), 2);
    const auto *mode
        = dynamic_cast<const VAZevir::ListParameter *>(tool->paramLists()[0].parameters[1]);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->name(), QStringLiteral("adjustmentMode"));
    ASSERT_EQ(mode->items().size(), 3);
    EXPECT_EQ(mode->items()[2]->name, QStringLiteral("Fixed View Direction"));
}

// ---------------------------------------------------------------------------------------------
// Camera frame and screen frame

TEST(NodeCameraTest, FramesWithoutParentMatchTheSettings)
{
    const float a = 0.70710678f;
    struct Case
    {
        const char *name;
        Point position, looksAt;
        Vector up;
        // Expected columns of the camera frame and the look-at distance.
        Vector right, forward, trueUp;
        float distance;
    };
    const Case cases[] = {
        // The default camera: d = (0, 5.01, -2), |d| = sqrt(29.1001) = 5.394451,
        // f = d / |d| = (0, 0.928732, -0.370751), r = f x (0, 0, 1) normalised = (1, 0, 0),
        // w = r x f = (0, -f.z, f.y).
        {"default", Point(0.0f, -5.0f, 2.0f), Point(0.0f, 0.01f, 0.0f), Vector(0.0f, 0.0f, 1.0f),
            Vector(1.0f, 0.0f, 0.0f), Vector(0.0f, 0.928732f, -0.370751f),
            Vector(0.0f, 0.370751f, 0.928732f), 5.394451f},
        // Along +y: the frame is the identity rotation.
        {"along y", Point(1.0f, 2.0f, 3.0f), Point(1.0f, 7.0f, 3.0f), Vector(0.0f, 0.0f, 1.0f),
            Vector(1.0f, 0.0f, 0.0f), Vector(0.0f, 1.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f), 5.0f},
        // Along +x: right = (1, 0, 0) x (0, 0, 1) = (0, -1, 0).
        {"along x", Point(0.0f, 0.0f, 0.0f), Point(4.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f),
            Vector(0.0f, -1.0f, 0.0f), Vector(1.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f), 4.0f},
        // Diagonal, with an up that is not of unit length: f = (a, a, 0), r = (a, -a, 0).
        {"diagonal", Point(1.0f, 1.0f, 0.0f), Point(2.0f, 2.0f, 0.0f), Vector(0.0f, 0.0f, 3.0f),
            Vector(a, -a, 0.0f), Vector(a, a, 0.0f), Vector(0.0f, 0.0f, 1.0f), 1.41421356f},
        // Tilted up: (0, 1, 1) against the view (0, 1, 0) leaves (0, 0, 1) as true up.
        {"tilted up", Point(0.0f, -5.0f, 0.0f), Point(0.0f, 0.0f, 0.0f), Vector(0.0f, 1.0f, 1.0f),
            Vector(1.0f, 0.0f, 0.0f), Vector(0.0f, 1.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f), 5.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NodeCamera camera(0);
        camera.applySettings(c.position, c.looksAt, c.up, 65.0f);
        const VAZevir::AffineTransform &frame = camera.internalTrans();
        expectVector(column(frame, 0), c.right);
        expectVector(column(frame, 1), c.forward);
        expectVector(column(frame, 2), c.trueUp);
        expectPoint(translationOf(frame), c.position);
        // The inverse is kept with the frame.
        expectPoint(
            frame.toObject(frame.toWorld(Point(0.3f, -0.2f, 0.7f))), Point(0.3f, -0.2f, 0.7f));
        expectPoint(camera.lookAtLocal(), c.looksAt);
        expectScreenFrame(camera, c.looksAt, c.right, c.trueUp, c.distance);
    }
}

TEST(NodeCameraTest, ParallelProjectionGivesTheSameScreenFrame)
{
    NodeCamera camera(0);
    camera.applySettings(
        Point(1.0f, 2.0f, 3.0f), Point(1.0f, 7.0f, 3.0f), Vector(0.0f, 0.0f, 1.0f), 65.0f);
    EXPECT_EQ(camera.paramContainer()->setIntParam(QStringLiteral("perspective"), 0), 1);
    EXPECT_FALSE(camera.perspective());
    EXPECT_FALSE(camera.pinholeCamera()->perspective());
    expectScreenFrame(
        camera, Point(1.0f, 7.0f, 3.0f), Vector(1.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f), 5.0f);
}

TEST(NodeCameraTest, FramesUnderAParentTransform)
{
    const float a = 0.70710678f;
    struct Case
    {
        const char *name;
        VAZevir::ComposedTransform parent;
        Point position, looksAt;
        Vector up;
        Point lookAtLocal;
        Vector upLocal, right, forward, trueUp;
        float distance;
        // Where the camera's rays start in world space.
        Point eye;
    };
    const Case cases[] = {
        // Parent moved by (10, 0, 0): looksAt (10, 5, 0) is (0, 5, 0) for the parent.
        {"translated", placement(10.0f, 0.0f, 0.0f, 0.0f), Point(0.0f, -5.0f, 0.0f),
            Point(10.0f, 5.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f), Point(0.0f, 5.0f, 0.0f),
            Vector(0.0f, 0.0f, 1.0f), Vector(1.0f, 0.0f, 0.0f), Vector(0.0f, 1.0f, 0.0f),
            Vector(0.0f, 0.0f, 1.0f), 10.0f, Point(10.0f, -5.0f, 0.0f)},
        // Parent turned 90 degrees about z ((x, y, z) -> (-y, x, z)) and moved by (10, 0, 0):
        // looksAt (10, 0, 0) is the parent's origin; up (0, 1, 1) is (1, 0, 1) for the parent,
        // so the camera rolls: r = f x u normalised = (a, 0, -a), w = r x f = (a, 0, a).
        {"turned", placement(10.0f, 0.0f, 0.0f, 90.0f), Point(0.0f, -5.0f, 0.0f),
            Point(10.0f, 0.0f, 0.0f), Vector(0.0f, 1.0f, 1.0f), Point(0.0f, 0.0f, 0.0f),
            Vector(1.0f, 0.0f, 1.0f), Vector(a, 0.0f, -a), Vector(0.0f, 1.0f, 0.0f),
            Vector(a, 0.0f, a), 5.0f, Point(15.0f, 0.0f, 0.0f)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AttachedCamera scene(c.parent);
        NodeCamera &camera = *scene.camera;
        ASSERT_NE(camera.cameraTrans(), nullptr);
        camera.applySettings(c.position, c.looksAt, c.up, 65.0f);
        // The parameters keep what was written: position local, looksAt and up world.
        expectPoint(camera.looksAt(), c.looksAt, 0.0f);
        expectPoint(camera.lookAtLocal(), c.lookAtLocal);
        expectVector(camera.upLocal(), c.upLocal);
        const VAZevir::AffineTransform &frame = camera.internalTrans();
        expectVector(column(frame, 0), c.right);
        expectVector(column(frame, 1), c.forward);
        expectVector(column(frame, 2), c.trueUp);
        expectPoint(translationOf(frame), c.position);
        // The screen frame is kept in the parent's space, around the local look-at point.
        expectScreenFrame(camera, c.lookAtLocal, c.right, c.trueUp, c.distance);

        // Rays come out in world space: the centre ray runs from the eye to looksAt.
        VAZevir::Ray ray;
        camera.castRay(ray, 0.0f, 0.0f);
        expectPoint(ray.origin, c.eye);
        const Vector toTarget(c.eye, c.looksAt);
        expectVector(ray.direction, toTarget / toTarget.magnitude());
    }
}

TEST(NodeCameraTest, RootPathUpdateTellsTheCamera)
{
    AttachedCamera scene(placement(10.0f, 0.0f, 0.0f, 0.0f));
    NodeCamera &camera = *scene.camera;
    camera.applySettings(
        Point(0.0f, -5.0f, 0.0f), Point(10.0f, 5.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f), 65.0f);
    expectPoint(camera.lookAtLocal(), Point(0.0f, 5.0f, 0.0f));

    // The parent moves by (20, 0, 0) instead and says so; the next path update of the root
    // makes the camera read its parameters through the new transform.
    scene.parent->setTransform(placement(20.0f, 0.0f, 0.0f, 0.0f));
    scene.parent->sendNotification(NodeSubscriber::ContentChanged);
    scene.root.updateTransPaths();
    ASSERT_NE(camera.cameraTrans(), nullptr);
    expectPoint(camera.lookAtLocal(), Point(-10.0f, 5.0f, 0.0f));
    // d = (-10, 10, 0): the view turns to (-a, a, 0).
    expectVector(column(camera.internalTrans(), 1), Vector(-0.70710678f, 0.70710678f, 0.0f));

    // A full rebuild (a node added) tells it as well.
    scene.parent->setTransform(placement(0.0f, 0.0f, 0.0f, 0.0f));
    scene.root.addSubGraph(-1);
    scene.root.updateTransPaths();
    expectPoint(camera.lookAtLocal(), Point(10.0f, 5.0f, 0.0f));
}

// ---------------------------------------------------------------------------------------------
// Degenerate settings

TEST(NodeCameraTest, DegenerateSettingsCorrectThemselves)
{
    struct Case
    {
        const char *name;
        Point position, looksAt;
        Vector up;
        // The parameters afterwards.
        Point looksAtAfter;
        Vector upAfter;
        Vector right, forward, trueUp;
    };
    const Case cases[] = {
        // Straight down with up +z: |f.z| is largest, so up becomes (0, 1, 0); r = f x u =
        // (0, 0, -1) x (0, 1, 0) = (1, 0, 0), w = r x f = (0, 1, 0).
        {"straight down", Point(0.0f, 0.0f, 10.0f), Point(0.0f, 0.0f, 0.0f),
            Vector(0.0f, 0.0f, 1.0f), Point(0.0f, 0.0f, 0.0f), Vector(0.0f, 1.0f, 0.0f),
            Vector(1.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, -1.0f), Vector(0.0f, 1.0f, 0.0f)},
        // Along +y with up +y: up becomes (0, 0, 1).
        {"up along view", Point(0.0f, -5.0f, 0.0f), Point(0.0f, 5.0f, 0.0f),
            Vector(0.0f, 1.0f, 0.0f), Point(0.0f, 5.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f),
            Vector(1.0f, 0.0f, 0.0f), Vector(0.0f, 1.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f)},
        // An up direction without length counts as parallel to the view.
        {"zero up", Point(0.0f, -5.0f, 0.0f), Point(0.0f, 5.0f, 0.0f), Vector(0.0f, 0.0f, 0.0f),
            Point(0.0f, 5.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f), Vector(1.0f, 0.0f, 0.0f),
            Vector(0.0f, 1.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f)},
        // Look-at on the camera with up +z: it moves to position + (0, 0.1, 0).
        {"look-at on camera", Point(1.0f, 2.0f, 3.0f), Point(1.0f, 2.0f, 3.0f),
            Vector(0.0f, 0.0f, 1.0f), Point(1.0f, 2.1f, 3.0f), Vector(0.0f, 0.0f, 1.0f),
            Vector(1.0f, 0.0f, 0.0f), Vector(0.0f, 1.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f)},
        // With up +y: position + (0, 0, -0.1); then r = (0, 0, -1) x (0, 1, 0) = (1, 0, 0).
        {"look-at on camera, up y", Point(1.0f, 2.0f, 3.0f), Point(1.0f, 2.0f, 3.0f),
            Vector(0.0f, 1.0f, 0.0f), Point(1.0f, 2.0f, 2.9f), Vector(0.0f, 1.0f, 0.0f),
            Vector(1.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, -1.0f), Vector(0.0f, 1.0f, 0.0f)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NodeCamera camera(0);
        camera.applySettings(c.position, c.looksAt, c.up, 65.0f);
        // The corrections are visible as parameter values.
        const float *up
            = camera.paramContainer()->getFloatGroupParam(QStringLiteral("upDirection"));
        expectVector(Vector(up), c.upAfter, 1e-6f);
        const float *look = camera.paramContainer()->getFloatGroupParam(QStringLiteral("looksAt"));
        expectPoint(Point(look), c.looksAtAfter, 1e-6f);
        const VAZevir::AffineTransform &frame = camera.internalTrans();
        expectVector(column(frame, 0), c.right);
        expectVector(column(frame, 1), c.forward);
        expectVector(column(frame, 2), c.trueUp);
        expectPoint(translationOf(frame), c.position);
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(std::isfinite(camera.screenFrame()[i].x())) << "corner " << i;
            EXPECT_TRUE(std::isfinite(camera.screenFrame()[i].z())) << "corner " << i;
        }
    }
}

TEST(NodeCameraTest, CorrectionsUnderAParentAreWrittenInWorldSpace)
{
    AttachedCamera scene(placement(10.0f, 0.0f, 0.0f, 0.0f));
    NodeCamera &camera = *scene.camera;
    // The camera at (0, -5, 0) of the parent is at (10, -5, 0) in the world; looking at that
    // point moves the look-at point 0.1 ahead, written as the world point (10, -4.9, 0).
    camera.applySettings(
        Point(0.0f, -5.0f, 0.0f), Point(10.0f, -5.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f), 65.0f);
    expectPoint(camera.looksAt(), Point(10.0f, -4.9f, 0.0f), 1e-5f);
    expectPoint(camera.lookAtLocal(), Point(0.0f, -4.9f, 0.0f), 1e-5f);
    expectVector(column(camera.internalTrans(), 1), Vector(0.0f, 1.0f, 0.0f));
    expectPoint(translationOf(camera.internalTrans()), Point(0.0f, -5.0f, 0.0f));

    // A parent turned 90 degrees about z: looking from (0, -5, 0) (world (15, 0, 0)) down at
    // world (15, 0, -10) with up +z replaces up by (0, 1, 0) in the parent's frame, which is the
    // world direction (-1, 0, 0).
    AttachedCamera turned(placement(10.0f, 0.0f, 0.0f, 90.0f));
    turned.camera->applySettings(
        Point(0.0f, -5.0f, 0.0f), Point(15.0f, 0.0f, -10.0f), Vector(0.0f, 0.0f, 1.0f), 65.0f);
    expectVector(turned.camera->upDirection(), Vector(-1.0f, 0.0f, 0.0f), 1e-5f);
    expectVector(turned.camera->upLocal(), Vector(0.0f, 1.0f, 0.0f), 1e-5f);
}

// ---------------------------------------------------------------------------------------------
// Reactions to parameter changes

TEST(NodeCameraTest, ViewAngleMovesOnlyTheScreenFrame)
{
    NodeCamera camera(0);
    Recorder recorder;
    recorder.subscribe(&camera);
    const VAZevir::AffineTransform before = camera.internalTrans();
    const Point corner = camera.screenFrame()[0];

    EXPECT_EQ(camera.paramContainer()->setFloatParam(QStringLiteral("viewAngle"), 90.0f), 1);
    ASSERT_EQ(recorder.events.size(), 1);
    EXPECT_EQ(recorder.events[0], NodeSubscriber::ContentChanged);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(camera.internalTrans().matrix.values[r][c], before.matrix.values[r][c]);
    }
    EXPECT_GT(camera.screenFrame()[0].distTo(corner), 0.1f);
    // At 90 degrees the half height is the look-at distance itself (tan 45 = 1).
    const Vector right = column(camera.internalTrans(), 0);
    const Vector up = column(camera.internalTrans(), 2);
    const float d = 5.394451f;
    expectPoint(camera.screenFrame()[0], camera.looksAt() + right * (-1.5f * d) + up * d);
    recorder.unsubscribe(&camera);
}

TEST(NodeCameraTest, AdjustmentModeSendsOnlyADisplayEvent)
{
    NodeCamera camera(0);
    Recorder recorder;
    recorder.subscribe(&camera);
    EXPECT_EQ(camera.cameraToolParams()->setListParam(
                  QStringLiteral("adjustmentMode"), NodeCamera::CameraTarget),
        0);
    EXPECT_EQ(camera.adjustmentMode(), NodeCamera::CameraTarget);
    ASSERT_EQ(recorder.events.size(), 1);
    EXPECT_EQ(recorder.events[0], NodeSubscriber::DisplayChanged);

    // The tool's mode key cycles 1 -> 2 -> 0 -> 1.
    camera.toggleCameraToolMode();
    EXPECT_EQ(camera.adjustmentMode(), NodeCamera::FixedViewDirection);
    camera.toggleCameraToolMode();
    EXPECT_EQ(camera.adjustmentMode(), NodeCamera::CameraPosition);
    camera.toggleCameraToolMode();
    EXPECT_EQ(camera.adjustmentMode(), NodeCamera::CameraTarget);
    EXPECT_EQ(recorder.events.size(), 4);
    recorder.unsubscribe(&camera);
}

TEST(NodeCameraTest, SwitchingToLensBoxSetsTheModelUpAtOnceWithoutAnEvent)
{
    NodeCamera camera(0);
    EXPECT_EQ(camera.paramContainer()->setIntParam(QStringLiteral("pixWidth"), 320), 1);
    EXPECT_EQ(camera.paramContainer()->setIntParam(QStringLiteral("pixHeight"), 240), 1);
    const int crop[4] = {10, 20, 300, 200};
    EXPECT_EQ(camera.paramContainer()->setIntGroupParam(QStringLiteral("cropRect"), crop), 4);
    Recorder recorder;
    recorder.subscribe(&camera);

    EXPECT_EQ(
        camera.paramContainer()->setListParam(QStringLiteral("cameraType"), NodeCamera::LensBox),
        0);
    EXPECT_TRUE(recorder.events.isEmpty());
    EXPECT_EQ(camera.toICamera(), camera.lensBoxCamera());
    EXPECT_TRUE(camera.paramContainer()->paramLists()[1].active);
    EXPECT_EQ(
        camera.paramContainer()->getParamByName(QStringLiteral("perspective"))->displayFlags() & 1,
        0);
    // The lens model already knows the node's image and crop rectangle.
    const ICamera *model = camera.toICamera();
    EXPECT_EQ(model->pixWidth(), 320);
    EXPECT_EQ(model->pixHeight(), 240);
    ASSERT_EQ(model->cropRect(), camera.cropRect());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(model->cropRect()[i], crop[i]);
    // ... and the node's view: the default camera looks along (0, 0.928732, -0.370751) over the
    // look-at distance 5.394451 (relFocusDist 1).
    expectVector(camera.lensBoxCamera()->viewDir(), Vector(0.0f, 0.928732f, -0.370751f));
    EXPECT_NEAR(camera.lensBoxCamera()->focusDist(), 5.394451f, Tolerance);

    // A lens parameter is a camera parameter: it sets the lens model up again.
    EXPECT_EQ(camera.paramContainer()->setFloatParam(QStringLiteral("relFocusDist"), 2.0f), 1);
    EXPECT_NEAR(camera.lensBoxCamera()->focusDist(), 2.0f * 5.394451f, 2.0f * Tolerance);
    ASSERT_EQ(recorder.events.size(), 1);
    EXPECT_EQ(recorder.events[0], NodeSubscriber::ContentChanged);

    // Back to the pinhole.
    recorder.events.clear();
    EXPECT_EQ(
        camera.paramContainer()->setListParam(QStringLiteral("cameraType"), NodeCamera::Pinhole),
        0);
    EXPECT_TRUE(recorder.events.isEmpty());
    EXPECT_EQ(camera.toICamera(), camera.pinholeCamera());
    EXPECT_FALSE(camera.paramContainer()->paramLists()[1].active);
    EXPECT_EQ(
        camera.paramContainer()->getParamByName(QStringLiteral("perspective"))->displayFlags() & 1,
        1);
    recorder.unsubscribe(&camera);
}

TEST(NodeCameraTest, ApplySettingsNotifiesOnlyWhatChanged)
{
    NodeCamera camera(0);
    Recorder recorder;
    recorder.subscribe(&camera);
    camera.applySettings(camera.position(), camera.looksAt(), camera.upDirection(), 65.0f);
    EXPECT_TRUE(recorder.events.isEmpty());

    // Position beyond 1000 is refused; the other three are applied, each notified once.
    camera.applySettings(
        Point(2000.0f, 0.0f, 0.0f), Point(1.0f, 7.0f, 3.0f), Vector(0.0f, 0.0f, 1.0f), 50.0f);
    expectPoint(camera.position(), Point(0.0f, -5.0f, 2.0f), 0.0f);
    expectPoint(camera.looksAt(), Point(1.0f, 7.0f, 3.0f), 0.0f);
    EXPECT_EQ(camera.viewAngle(), 50.0f);
    // looksAt and viewAngle changed (up stayed (0, 0, 1)): two recomputations.
    EXPECT_EQ(recorder.events.size(), 2);
    // The frame already reflects the new look-at point: d = (1, 12, 1).
    const Vector d(1.0f, 12.0f, 1.0f);
    expectVector(column(camera.internalTrans(), 1), d / d.magnitude());
    recorder.unsubscribe(&camera);
}

TEST(NodeCameraTest, ToolFrameFollowsTheCameraWhileAToolIsBound)
{
    NodeCamera camera(0);
    camera.applySettings(
        Point(0.0f, -5.0f, 1.0f), Point(0.0f, 0.0f, 1.0f), Vector(0.0f, 0.0f, 1.0f), 65.0f);
    // Without a tool the tool frame is left alone.
    EXPECT_EQ(camera.toolFrame().translation[1], 0.0f);

    // The tool is only stored, never used by the node.
    alignas(8) char toolStandIn[8];
    camera.setActiveTool(reinterpret_cast<CameraTool *>(toolStandIn));
    camera.pathsUpdated();
    // The identity rotation, at the camera position.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(camera.toolFrame().rotation[i], 0.0f, 1e-3f) << i;
    EXPECT_EQ(camera.toolFrame().translation[1], -5.0f);
    EXPECT_EQ(camera.toolFrame().translation[2], 1.0f);

    // "Camera Target": at the look-at point, turned half a turn about z (columns -r, -f, w).
    camera.cameraToolParams()->setListParam(
        QStringLiteral("adjustmentMode"), NodeCamera::CameraTarget);
    camera.pathsUpdated();
    EXPECT_NEAR(camera.toolFrame().rotation[0], 0.0f, 1e-3f);
    EXPECT_NEAR(camera.toolFrame().rotation[1], 0.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(camera.toolFrame().rotation[2]), 180.0f, 1e-3f);
    EXPECT_EQ(camera.toolFrame().translation[0], 0.0f);
    EXPECT_EQ(camera.toolFrame().translation[1], 0.0f);
    EXPECT_EQ(camera.toolFrame().translation[2], 1.0f);
    camera.setActiveTool(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Stored form

namespace {

// The first element below parent (at any depth) whose "name" attribute is name.
QDomElement findNamed(const QDomElement &parent, const QString &name)
{
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.attribute(QStringLiteral("name")) == name)
            return e;
        const QDomElement inner = findNamed(e, name);
        if (!inner.isNull())
            return inner;
    }
    return QDomElement();
}

} // namespace

TEST(NodeCameraTest, CameraRoundTripsThroughNodeGraphXml)
{
    registerTracerTypes();
    std::unique_ptr<QDomDocument> document;
    {
        LTOVNodes::OVNodeGraph root(nullptr, nullptr);
        LTOVNodes::OVNodeGraph *object = root.addSubGraph(-1);
        LTOVNodes::OVNode *node = object->addNode(QStringLiteral("aux.camera"), -1);
        auto *camera = dynamic_cast<NodeCamera *>(node);
        ASSERT_NE(camera, nullptr);
        camera->applySettings(
            Point(1.0f, 2.0f, 3.0f), Point(4.0f, 8.0f, 3.0f), Vector(0.0f, 0.0f, 1.0f), 40.0f);
        VAZevir::IParameterContainer *params = camera->paramContainer();
        params->setIntParam(QStringLiteral("pixWidth"), 800);
        params->setIntParam(QStringLiteral("pixHeight"), 450);
        params->setIntParam(QStringLiteral("perspective"), 0);
        params->setListParam(QStringLiteral("cameraType"), NodeCamera::LensBox);
        params->setFloatParam(QStringLiteral("blur"), 0.5f);
        const int crop[4] = {1, 2, 3, 4};
        params->setIntGroupParam(QStringLiteral("cropRect"), crop);
        document.reset(root.store(false));
    }
    ASSERT_TRUE(document);

    LTOVNodes::OVNodeGraph loaded(nullptr, nullptr);
    ASSERT_EQ(loaded.load(
                  document->documentElement(), true, LTNodes::LoadAllConnections, nullptr, nullptr),
        0);
    auto *camera = dynamic_cast<NodeCamera *>(LTOVNodes::GraphUtils::findCamera(&loaded));
    ASSERT_NE(camera, nullptr);
    expectPoint(camera->position(), Point(1.0f, 2.0f, 3.0f), 0.0f);
    expectPoint(camera->looksAt(), Point(4.0f, 8.0f, 3.0f), 0.0f);
    EXPECT_EQ(camera->viewAngle(), 40.0f);
    EXPECT_EQ(camera->pixWidth(), 800);
    EXPECT_EQ(camera->pixHeight(), 450);
    EXPECT_FALSE(camera->perspective());
    EXPECT_EQ(camera->cameraType(), NodeCamera::LensBox);
    EXPECT_EQ(camera->lensBoxCamera()->blur(), 0.5f);
    EXPECT_EQ(camera->cropRect()[3], 4);
    // The loaded state is taken in as a whole: the lens model is active and set up.
    EXPECT_EQ(camera->toICamera(), camera->lensBoxCamera());
    EXPECT_EQ(camera->toICamera()->pixWidth(), 800);
    EXPECT_TRUE(camera->paramContainer()->paramLists()[1].active);
    // d = (3, 6, 0): the frame looks along (1, 2, 0) / sqrt(5).
    expectVector(column(camera->internalTrans(), 1), Vector(0.4472136f, 0.8944272f, 0.0f));
}

TEST(NodeCameraTest, StoredKeyframesOfTheImageSizeAreDropped)
{
    NodeCamera source(0);
    source.paramContainer()->setIntParam(QStringLiteral("pixWidth"), 800);
    QDomDocument document;
    QDomElement parent = document.createElement(QStringLiteral("scene"));
    document.appendChild(parent);
    ASSERT_EQ(source.storeState(document, parent, false, false), 0);

    // A file of an older version carries keyframes for the width.
    QDomElement width = findNamed(parent, QStringLiteral("pixWidth"));
    ASSERT_FALSE(width.isNull());
    for (int frame : {0, 5}) {
        QDomElement key = document.createElement(QStringLiteral("keyframe"));
        key.setAttribute(QStringLiteral("frame_num"), frame);
        key.setAttribute(QStringLiteral("value"), 1234 + frame);
        width.appendChild(key);
    }

    NodeCamera target(0);
    ASSERT_EQ(target.loadState(parent.firstChildElement()), 0);
    EXPECT_EQ(target.pixWidth(), 800);
    const VAZevir::Parameter *p
        = target.paramContainer()->getParamByName(QStringLiteral("pixWidth"));
    EXPECT_TRUE(p->keyframes().isEmpty());
    EXPECT_FALSE(p->isKeyframe(0));
    // The frame change of the container leaves the plain value alone.
    target.paramContainer()->setCurrentFrame(5);
    EXPECT_EQ(target.pixWidth(), 800);
}

// ---------------------------------------------------------------------------------------------
// The camera's shape

TEST(NodeCameraShapeTest, BoxIsTheGizmoBoxInTheCameraFrame)
{
    // Extents of the gizmo box: x 0.17378, y 0.753261, z 0.424377.
    const float sx = 0.17378f;
    const float sy = 0.753261f;
    const float sz = 0.424377f;
    // Along (1, 1, 0): each of x and y reaches (sx + sy) * sqrt(1/2) = 0.655517.
    const float diagonal = 0.655517f;
    struct Case
    {
        const char *name;
        Point position, looksAt;
        Point min, max;
    };
    const Case cases[] = {
        {"along y", Point(0.0f, 0.0f, 0.0f), Point(0.0f, 5.0f, 0.0f), Point(-sx, -sy, -sz),
            Point(sx, sy, sz)},
        {"along x", Point(0.0f, 0.0f, 0.0f), Point(5.0f, 0.0f, 0.0f), Point(-sy, -sx, -sz),
            Point(sy, sx, sz)},
        {"diagonal", Point(0.0f, 0.0f, 0.0f), Point(3.0f, 3.0f, 0.0f),
            Point(-diagonal, -diagonal, -sz), Point(diagonal, diagonal, sz)},
        {"moved", Point(1.0f, 2.0f, 3.0f), Point(1.0f, 7.0f, 3.0f),
            Point(1.0f - sx, 2.0f - sy, 3.0f - sz), Point(1.0f + sx, 2.0f + sy, 3.0f + sz)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NodeCamera camera(0);
        camera.applySettings(c.position, c.looksAt, Vector(0.0f, 0.0f, 1.0f), 65.0f);
        VAZevir::BoundingBox box(Point(-9.0f, -9.0f, -9.0f), Point(9.0f, 9.0f, 9.0f));
        camera.shape()->calcBox(box, nullptr);
        expectPoint(box.min, c.min, 1e-5f);
        expectPoint(box.max, c.max, 1e-5f);
    }

    // A path transform moves the box on: along y, shifted by (10, 0, 0).
    NodeCamera camera(0);
    camera.applySettings(
        Point(0.0f, 0.0f, 0.0f), Point(0.0f, 5.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f), 65.0f);
    const VAZevir::AffineTransform shift(placement(10.0f, 0.0f, 0.0f, 0.0f));
    VAZevir::BoundingBox box;
    camera.shape()->calcBox(box, &shift);
    expectPoint(box.min, Point(10.0f - sx, -sy, -sz), 1e-5f);
    expectPoint(box.max, Point(10.0f + sx, sy, sz), 1e-5f);
    // No mesh, no refinement, no parameters.
    EXPECT_FALSE(camera.shape()->mesh());
    HitRecord record;
    SolidRay ray;
    EXPECT_EQ(camera.shape()->refineHit(ray, record), 0);
    EXPECT_EQ(camera.shape()->paramContainer(), nullptr);
}

TEST(NodeCameraShapeTest, HitDistance)
{
    NodeCamera camera(0);
    camera.applySettings(
        Point(0.0f, 0.0f, 0.0f), Point(0.0f, 5.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f), 65.0f);
    const BaseShape *shape = camera.shape();

    struct Case
    {
        const char *name;
        Point origin;
        Vector direction;
        int tag;
        float recordDistance;
        int hit;
        float distance;
    };
    const Case cases[] = {
        // Towards the camera from (0, -4, 0) along +y with a direction of length 2:
        // w = (0, 4, 0), d . w = 8, t = |w|^2 / (d . w) = 16 / 8 = 2.
        {"towards", Point(0.0f, -4.0f, 0.0f), Vector(0.0f, 2.0f, 0.0f), 0, 1000000.0f, 1, 2.0f},
        // Passing beside: w = (-3, 4, 0), d = (0, 1, 0): t = 25 / 4 = 6.25.
        {"oblique", Point(3.0f, -4.0f, 0.0f), Vector(0.0f, 1.0f, 0.0f), 0, 1000000.0f, 1, 6.25f},
        // Not nearer than what the record holds.
        {"farther than record", Point(0.0f, -4.0f, 0.0f), Vector(0.0f, 1.0f, 0.0f), 0, 4.0f, 0,
            4.0f},
        // Pick rays of the user interface never hit.
        {"interface pick", Point(0.0f, -4.0f, 0.0f), Vector(0.0f, 1.0f, 0.0f),
            HitRecord::InterfacePickTag, 1000000.0f, 0, 1000000.0f},
        // A ray pointing away from the camera never hits.
        {"away", Point(0.0f, -4.0f, 0.0f), Vector(0.0f, -1.0f, 0.0f), 0, 1000000.0f, 0, 1000000.0f},
        // Perpendicular to w: d . w = 0.
        {"sideways", Point(0.0f, -4.0f, 0.0f), Vector(1.0f, 0.0f, 0.0f), 0, 1000000.0f, 0,
            1000000.0f},
        // A ray starting on the camera position.
        {"from the camera", Point(0.0f, 0.0f, 0.0f), Vector(0.0f, 1.0f, 0.0f), 0, 1000000.0f, 0,
            1000000.0f},
        // Very close: t = 1e-14 / 1e-7 = 1e-7 is raised to 0.000001.
        {"very close", Point(0.0f, -1e-7f, 0.0f), Vector(0.0f, 1.0f, 0.0f), 0, 1000000.0f, 1,
            0.000001f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HitRecord record;
        record.queryTag = c.tag;
        record.distance = c.recordDistance;
        record.face = 17;
        EXPECT_EQ(shape->hit(VAZevir::Ray(c.origin, c.direction), record, -1), c.hit);
        EXPECT_FLOAT_EQ(record.distance, c.distance);
        // Nothing else of the record is written.
        EXPECT_EQ(record.face, 17);
    }
}

TEST(NodeCameraShapeTest, HitWorksInTheCameraNodesObjectSpace)
{
    // The shape reads the camera position as it is now.
    NodeCamera camera(0);
    camera.applySettings(
        Point(0.0f, 0.0f, 0.0f), Point(0.0f, 5.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f), 65.0f);
    camera.applySettings(
        Point(5.0f, 0.0f, 0.0f), Point(5.0f, 5.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f), 65.0f);
    HitRecord record;
    // From the origin along +x: w = (5, 0, 0), t = 25 / 5 = 5.
    EXPECT_EQ(camera.shape()->hit(
                  VAZevir::Ray(Point(0.0f, 0.0f, 0.0f), Vector(1.0f, 0.0f, 0.0f)), record, -1),
        1);
    EXPECT_FLOAT_EQ(record.distance, 5.0f);
}
