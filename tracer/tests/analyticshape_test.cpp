// The common construction of the analytic shapes, checked on the sphere and the cube: where the
// parameters are created and listed, the mesh-settings container, the prefix rule of the change
// handlers, and that a destroyed shape leaves nothing behind in the container of its node.

#include "cube.h"
#include "sphere.h"

#include "ltu_params.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace LTTracer;
using VAZevir::IParameterContainer;
using VAZevir::Parameter;
using VAZevir::ParameterContainer;
using VAZevir::ParameterList;

namespace {

struct ShapeKind
{
    const char *ownContainer;
    const char *meshContainer;
    const char *listName;
    std::function<AnalyticShape *(IParameterContainer *)> make;
    QStringList parameters;
    QStringList meshParameters;
};

const ShapeKind &sphereKind()
{
    static const ShapeKind kind {"SphereParams", "SphereMeshParams", "sphere",
        [](IParameterContainer *host) { return new Sphere(host); },
        {"sphereBox", "sphereTopCapEnable", "sphereBotCapEnable", "sphereOpeningEnable",
            "sphereTopCap", "sphereBotCap", "sphereWedgeAngle", "sphereSqueezeUV",
            "sphereTesselBox", "sphereTesselQuadFaces", "sphereTesselNumFaces"},
        {"sphereTesselBox", "sphereTesselQuadFaces", "sphereTesselNumFaces"}};
    return kind;
}

const ShapeKind &cubeKind()
{
    static const ShapeKind kind {"CubeParams", "CubeMeshParams", "cube",
        [](IParameterContainer *host) { return new Cube(host); },
        {"cubeBox", "cubeFrontFace", "cubeBackFace", "cubeTopFace", "cubeBotFace", "cubeLeftFace",
            "cubeRightFace", "cubeTesselBox", "cubeTesselQuadFaces", "cubeTesselElemPerFace"},
        {"cubeTesselBox", "cubeTesselQuadFaces", "cubeTesselElemPerFace"}};
    return kind;
}

QStringList names(const ParameterList &list)
{
    QStringList out;
    for (const Parameter *p : list.parameters)
        out.append(p->name());
    return out;
}

int listIndex(const IParameterContainer &container, const QString &name)
{
    const QList<ParameterList> &lists = container.paramLists();
    for (int i = 0; i < lists.size(); ++i) {
        if (lists.at(i).name == name)
            return i;
    }
    return -1;
}

// Counts the changes a container passes on, to show that its listeners still run.
struct ChangeCounter
{
    void paramChanged(Parameter *) { ++changes; }
    int changes = 0;
};

} // namespace

TEST(AnalyticShapeConstruction, OwnContainersWithoutHost)
{
    for (const ShapeKind *kind : {&sphereKind(), &cubeKind()}) {
        SCOPED_TRACE(kind->listName);
        std::unique_ptr<AnalyticShape> shape(kind->make(nullptr));

        IParameterContainer *listing = shape->paramContainer();
        ASSERT_NE(listing, nullptr);
        EXPECT_EQ(listing->name(), QString(kind->ownContainer));
        EXPECT_TRUE(listing->text().isEmpty());
        ASSERT_EQ(listing->paramLists().size(), 1);
        const ParameterList &list = listing->paramLists().first();
        EXPECT_EQ(list.name, QString(kind->listName));
        EXPECT_TRUE(list.active);
        EXPECT_EQ(names(list), kind->parameters);
        for (const Parameter *p : list.parameters)
            EXPECT_EQ(p->container(), listing) << p->name().toStdString();

        ParameterContainer *mesh = shape->meshSettings();
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->name(), QString(kind->meshContainer));
        ASSERT_EQ(mesh->paramLists().size(), 1);
        EXPECT_EQ(mesh->paramLists().first().name, QStringLiteral("mesh"));
        EXPECT_TRUE(mesh->paramLists().first().active);
        EXPECT_EQ(names(mesh->paramLists().first()), kind->meshParameters);
        // Listed by reference: still owned by the listing container.
        for (const Parameter *p : mesh->paramLists().first().parameters) {
            EXPECT_EQ(p->container(), listing);
            EXPECT_TRUE(p->refContainers().contains(mesh));
        }
    }
}

TEST(AnalyticShapeConstruction, ParametersGoToTheHost)
{
    for (const ShapeKind *kind : {&sphereKind(), &cubeKind()}) {
        SCOPED_TRACE(kind->listName);
        ParameterContainer host(QStringLiteral("geometry.shape"), QString());
        host.paramLists().append(ParameterList(QStringLiteral("General Settings"), true));
        const int callbacksBefore = host.paramCallbacks().size();
        std::unique_ptr<AnalyticShape> shape(kind->make(&host));

        EXPECT_EQ(shape->paramContainer(), &host);
        ASSERT_EQ(host.paramLists().size(), 2);
        EXPECT_EQ(host.paramLists().at(1).name, QString(kind->listName));
        EXPECT_EQ(names(host.paramLists().at(1)), kind->parameters);
        for (const Parameter *p : host.paramLists().at(1).parameters)
            EXPECT_EQ(p->container(), &host);
        EXPECT_EQ(host.paramCallbacks().size(), callbacksBefore + 1);
    }
}

// The handlers of all shapes of one host hear every change; each rebuilds its mesh only for
// parameters with its own prefix. A rebuilt mesh is a new mesh object.
TEST(AnalyticShapeConstruction, PrefixRuleKeepsShapesToTheirOwnParameters)
{
    ParameterContainer host(QStringLiteral("geometry.shape"), QString());
    Sphere sphere(&host);
    Cube cube(&host);
    // Held, so that a rebuilt mesh cannot take the address of the old one.
    Facetry::SharedPointer<Facetry::Mesh> sphereMesh = sphere.mesh();
    Facetry::SharedPointer<Facetry::Mesh> cubeMesh = cube.mesh();
    EXPECT_EQ(sphere.mesh().ptr(), sphereMesh.ptr()); // no change: the same mesh

    ASSERT_EQ(host.setIntParam(QStringLiteral("cubeTesselElemPerFace"), 2), 1);
    EXPECT_EQ(sphere.mesh().ptr(), sphereMesh.ptr());
    EXPECT_NE(cube.mesh().ptr(), cubeMesh.ptr());
    cubeMesh = cube.mesh();

    ASSERT_EQ(host.setIntParam(QStringLiteral("sphereTesselNumFaces"), 100), 1);
    EXPECT_NE(sphere.mesh().ptr(), sphereMesh.ptr());
    EXPECT_EQ(cube.mesh().ptr(), cubeMesh.ptr());
}

TEST(AnalyticShapeConstruction, HelpItemsOfTheTessellationControls)
{
    struct Case
    {
        std::function<AnalyticShape *(IParameterContainer *)> make;
        const char *name;
        const char *body;
    };
    const Case cases[] = {
        {sphereKind().make, "sphereTesselNumFaces", "Number of faces after tessellation."},
        {cubeKind().make, "cubeTesselElemPerFace",
            "Number of elements per face after tessellation."},
    };
    for (const Case &c : cases) {
        std::unique_ptr<AnalyticShape> shape(c.make(nullptr));
        const Parameter *p = shape->paramContainer()->getParamByName(QString(c.name));
        ASSERT_NE(p, nullptr) << c.name;
        EXPECT_EQ(p->helpItem().title(), QStringLiteral("Faces"));
        EXPECT_EQ(p->helpItem().body(), QString(c.body));
    }
}

// A shape destroyed before its host takes its listener, its list and its parameters with it: a
// later change or read of the host never reaches the destroyed shape (the sanitizers report any
// access), and the other shapes of the host keep working.
TEST(AnalyticShapeDestruction, HostForgetsTheShape)
{
    for (const ShapeKind *kind : {&sphereKind(), &cubeKind()}) {
        SCOPED_TRACE(kind->listName);
        ParameterContainer host(QStringLiteral("geometry.shape"), QString());
        ChangeCounter counter;
        host.paramCallbacks().append(
            VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<ChangeCounter>, &counter});
        // The other kind stays on the host.
        const ShapeKind *otherKind = kind == &sphereKind() ? &cubeKind() : &sphereKind();
        std::unique_ptr<AnalyticShape> other(otherKind->make(&host));
        AnalyticShape *shape = kind->make(&host);
        // A tool's referencing copy of the mesh settings, made while the shape lives.
        std::unique_ptr<IParameterContainer> meshCopy(shape->meshSettings()->referenceCopy());
        const int callbacks = host.paramCallbacks().size();

        delete shape;

        EXPECT_EQ(host.paramCallbacks().size(), callbacks - 1);
        EXPECT_EQ(listIndex(host, QString(kind->listName)), -1);
        EXPECT_NE(listIndex(host, QString(otherKind->listName)), -1);
        for (const QString &name : kind->parameters)
            EXPECT_EQ(host.getParamByName(name), nullptr) << name.toStdString();
        ASSERT_EQ(meshCopy->paramLists().size(), 1);
        EXPECT_TRUE(meshCopy->paramLists().first().parameters.isEmpty());

        // Changes of the host still reach the remaining listeners, and only those.
        counter.changes = 0;
        const QString otherQuads = otherKind->meshParameters.at(1);
        EXPECT_EQ(host.setIntParam(otherQuads, 0), 1);
        EXPECT_EQ(counter.changes, 1);
        EXPECT_EQ(host.setIntParam(kind->meshParameters.at(1), 0), 0); // gone: nothing set
        host.removeFromParamCallbacks(&counter);
    }
}

// A blocked host records changed parameters for a replay when unblocked; a shape destroyed in
// between must not leave its parameters in that record.
TEST(AnalyticShapeDestruction, BlockedHostDoesNotReplayDestroyedParameters)
{
    ParameterContainer host(QStringLiteral("geometry.shape"), QString());
    Cube cube(&host);
    auto *sphere = new Sphere(&host);
    host.blockSignals(true);
    ASSERT_EQ(host.setFloatParam(QStringLiteral("sphereTopCap"), 0.5f), 1);
    ASSERT_EQ(host.setIntParam(QStringLiteral("cubeTopFace"), 0), 1);
    delete sphere;
    host.blockSignals(false);
    EXPECT_EQ(host.getParamByName(QStringLiteral("sphereTopCap")), nullptr);
    EXPECT_EQ(host.getIntParam(QStringLiteral("cubeTopFace")), 0);
}

// Two shapes of one kind on one host: destroying one leaves the other's list and listener.
TEST(AnalyticShapeDestruction, TwinShapesOnOneHost)
{
    ParameterContainer host(QStringLiteral("geometry.shape"), QString());
    auto *first = new Cube(&host);
    Cube second(&host);
    ASSERT_EQ(host.paramLists().size(), 2);
    const Parameter *secondBox = host.paramLists().at(1).parameters.first();
    delete first;
    ASSERT_EQ(host.paramLists().size(), 1);
    EXPECT_EQ(host.paramLists().first().parameters.first(), secondBox);
    Facetry::SharedPointer<Facetry::Mesh> before = second.mesh();
    ASSERT_EQ(host.setIntParam(QStringLiteral("cubeTesselElemPerFace"), 3), 1);
    EXPECT_NE(second.mesh().ptr(), before.ptr());
    // 3 elements per face: 4 inner grid points per face, 2 per edge, 8 corners.
    EXPECT_EQ(second.mesh()->vertexCount(), 6 * 4 + 12 * 2 + 8);
}
