#pragma once

// Shared by the mesh tool tests: a host that pushes the tools' steps on a real undo stack and
// counts what the tools ask of it, a dispatcher whose transform centre the test sets, a settings
// sandbox, a UV painter that counts atlas notifications, small meshes, and the object graphs the
// tools work on (a shape object as a scene holds it, and an object holding a mesh editor over a
// given mesh).

#include "lton_mesheditor.h"
#include "lton_mesheditordrawer.h"
#include "lton_modellingtypes.h"

#include "tracertypes.h"

#include "lton_drawershareddata.h"
#include "lton_eventdispatcher.h"
#include "lton_nodegraph.h"
#include "lton_oglcontext.h"
#include "lton_tool.h"
#include "lton_uvpainter.h"

#include "ltn_terminal.h"

#include "ltu_params_choice.h"

#include "FacetryMesh.h"
#include "FacetryShared.h"

#include <cmath>
#include <functional>

#include <QBuffer>
#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QImage>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace MeshToolTest {

using Shared = LTOVNodes::MeshEditorDrawer::MeshEditorShared;

inline void registerTypes()
{
    static const bool registered = [] {
        LTTracer::registerTracerTypes();
        LTOVNodes::registerModellingTypes();
        return true;
    }();
    Q_UNUSED(registered)
}

// The host: steps go on an undo stack (the push runs their redo); notifications without a step
// and redraws are counted (a hook may run in each redraw); the texts of the pushed steps and the
// status-line messages are kept in order.
class FakeHost : public LTOVNodes::IToolCallback
{
public:
    int showDialog(const LTOVNodes::ToolDialog &) override { return -1; }
    int hideDialog(int) override { return -1; }
    VAZevir::StatusObserver *getProgressDialog(const QString &) override { return nullptr; }
    void notifyChange(QUndoCommand *command) override
    {
        if (!command) {
            ++changes;
            return;
        }
        pushed.append(command->text());
        stack.push(command);
    }
    void redrawScene() override
    {
        ++redraws;
        if (onRedraw)
            onRedraw();
    }
    void graphIsGoingToBeRemoved(LTNodes::NodeGraph *) override { }
    QList<QBuffer *> &copyBuffers() override { return buffers; }
    void setCopyBuffers(const QList<QBuffer *> &) override { }
    void showStatusMessage(const QString &text) override { statusMessages.append(text); }

    void resetCounts()
    {
        pushed.clear();
        statusMessages.clear();
        changes = 0;
        redraws = 0;
    }

    QUndoStack stack;
    QStringList pushed;
    // The status-line messages, in order.
    QStringList statusMessages;
    int changes = 0;
    int redraws = 0;
    // Runs inside every redraw, after it was counted.
    std::function<void()> onRedraw;
    QList<QBuffer *> buffers;
};

// The dispatcher: records the subscription and the snap points it is handed; the transform
// centre, tool mode, snap flags, world-space switch and view context are the test's. Its
// snapPoint puts every axis with a grid step on the nearest grid line, writes those values to
// snapped and reports snapPath (may be null) as the path of the first snapped axis.
class FakeDispatcher : public LTOVNodes::IEventDispatcher
{
public:
    void subscribe(LTOVNodes::IEventSubscriber *subscriber, QFlags<EventFlag> flags) override
    {
        subscribed = subscriber;
        subscribedFlags = int(flags);
    }
    void unsubscribe(LTOVNodes::IEventSubscriber *subscriber) override
    {
        if (subscriber == subscribed)
            subscribed = nullptr;
        ++unsubscribes;
    }
    LTOVNodes::ToolMode toolMode() const override { return mode; }
    LTOVNodes::TransformCenter transformCenter() const override { return centre; }
    int snapFlags() const override { return snap; }
    bool worldSpaceTrans() const override { return worldSpace; }
    LTOVNodes::IEventSubscriber *srmSubscriber() const override { return subscribed; }
    const LTOVNodes::OglContext *currentOglContext() const override { return view; }
    void updateBoxes() override { }
    VAZevir::Point snapPoint(const VAZevir::Point &point, const VAZevir::Vector &delta,
        const float *grid, float *snapped, LTOVNodes::TransformPath **paths,
        const QList<LTOVNodes::OVNodeGraph *> *) const override
    {
        VAZevir::Point result = point + delta;
        bool first = true;
        for (int i = 0; grid && i < 3; ++i) {
            if (grid[i] <= 0.0f)
                continue;
            result[i] = std::round(result[i] / grid[i]) * grid[i];
            if (snapped)
                snapped[i] = result[i];
            if (paths && first)
                paths[i] = snapPath;
            first = false;
        }
        return result;
    }
    VAZevir::Point snapPointAlongDelta(const VAZevir::Point &point, const VAZevir::Vector &delta,
        const float *, float *, LTOVNodes::TransformPath **,
        const QList<LTOVNodes::OVNodeGraph *> *) const override
    {
        return point + delta;
    }
    void setSnapPoints(const QList<VAZevir::Point> &points) override
    {
        snapPointLists.append(points);
    }
    bool findClosestObject(const VAZevir::Ray &, LTTracer::HitRecord &,
        QFlags<LTOVNodes::VisibilityFlags>) const override
    {
        return false;
    }

    LTOVNodes::TransformCenter centre = LTOVNodes::SelectionCenter;
    LTOVNodes::ToolMode mode = LTOVNodes::SelectMode;
    int snap = 0;
    bool worldSpace = true;
    const LTOVNodes::OglContext *view = nullptr;
    LTOVNodes::TransformPath *snapPath = nullptr;
    QList<QList<VAZevir::Point>> snapPointLists;
    LTOVNodes::IEventSubscriber *subscribed = nullptr;
    int subscribedFlags = 0;
    int unsubscribes = 0;
};

// Points the program's settings at an empty temporary folder for its lifetime.
class SettingsSandbox
{
public:
    SettingsSandbox()
        : m_organization(QCoreApplication::organizationName())
        , m_application(QCoreApplication::applicationName())
    {
        QCoreApplication::setOrganizationName(QStringLiteral("OvaldraTest"));
        QCoreApplication::setApplicationName(QStringLiteral("MeshToolTest"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder.path());
        QSettings().clear();
    }
    ~SettingsSandbox()
    {
        QSettings().clear();
        QCoreApplication::setOrganizationName(m_organization);
        QCoreApplication::setApplicationName(m_application);
    }

private:
    QTemporaryDir m_folder;
    QString m_organization;
    QString m_application;
};

// One triangle in the plane z = 0: (0, 0, 0), (1, 0, 0), (0, 1, 0).
inline Facetry::SharedPointer<Facetry::Mesh> makeTriangle()
{
    Facetry::SharedPointer<Facetry::Mesh> mesh(new Facetry::Mesh);
    const Facetry::VertexHandle a = mesh->addVertex(Facetry::Vec3(0.0f, 0.0f, 0.0f));
    const Facetry::VertexHandle b = mesh->addVertex(Facetry::Vec3(1.0f, 0.0f, 0.0f));
    const Facetry::VertexHandle c = mesh->addVertex(Facetry::Vec3(0.0f, 1.0f, 0.0f));
    mesh->addFace({a, b, c});
    mesh->updateNormals(true, true);
    return mesh;
}

// The open square tube of four quads around the z axis, rows z 0..1 and 1..2;
// vertex 4 * z + c is corner c of (0, 0), (1, 0), (1, 1), (0, 1) at height z.
inline Facetry::SharedPointer<Facetry::Mesh> makeTube()
{
    Facetry::SharedPointer<Facetry::Mesh> mesh(new Facetry::Mesh);
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int z = 0; z < 3; ++z) {
        for (const auto &c : corners)
            mesh->addVertex(Facetry::Vec3(c[0], c[1], float(z)));
    }
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 4; ++i) {
            const int a = 4 * row + i;
            const int b = 4 * row + (i + 1) % 4;
            mesh->addFace({Facetry::VertexHandle(a), Facetry::VertexHandle(b),
                Facetry::VertexHandle(b + 4), Facetry::VertexHandle(a + 4)});
        }
    }
    mesh->updateNormals(true, true);
    return mesh;
}

// A painter that counts the atlas notifications.
class CountingPainter : public LTOVNodes::UvPainter
{
public:
    void storePaintState(QDomElement &, QDomDocument &) const override { }
    void loadPaintState(const QDomElement &) override { }
    QImage texture() const override { return QImage(); }
    void atlasUpdated() override { ++atlasUpdates; }
    int documentId() const override { return 0; }
    void assignNewId() override { }
    bool neverActivated() const override { return true; }
    bool isActive() const override { return false; }
    void deactivate() override { }

    int atlasUpdates = 0;
};

inline Shared *sharedOf(LTOVNodes::NodeMeshEditor *node)
{
    return LTOVNodes::DrawerSingleton::instance().getSharedData<Shared>(node).data();
}

// The nodes of a shape object as the scene holds one: the primitive shape (type 2 cube, 4 sphere,
// ...) feeding the material dispatcher's "geom", the dispatcher feeding a transform node.
struct ShapeNodes
{
    LTOVNodes::OVNodeGraph *graph = nullptr;
    LTOVNodes::OVNode *shape = nullptr;
    LTOVNodes::OVNode *dispatcher = nullptr;
    LTOVNodes::OVNode *transform = nullptr;
};

// Adds under root a shape object graph named name whose shape has the primitive type given.
inline ShapeNodes addShapeGraph(
    LTOVNodes::OVNodeGraph &root, int primitiveType, const QString &name)
{
    ShapeNodes nodes;
    nodes.graph = root.addSubGraph(-1);
    nodes.graph->setName(name);
    nodes.shape = nodes.graph->addNode(QStringLiteral("geometry.shape"), -1);
    nodes.dispatcher = nodes.graph->addNode(QStringLiteral("matdispatcher"), -1);
    nodes.transform = nodes.graph->addNode(QStringLiteral("geometry.afftrans"), -1);
    VAZevir::Parameter *type
        = nodes.shape->paramContainer()->getParamByName(QStringLiteral("primitiveType"));
    auto *list = type ? static_cast<VAZevir::ListParameter *>(*type) : nullptr;
    EXPECT_TRUE(list && list->setValue(primitiveType, false) == 0);
    nodes.shape->connect(QStringLiteral("out"), nodes.dispatcher, QStringLiteral("geom"));
    nodes.dispatcher->connect(QStringLiteral("out"), nodes.transform, QStringLiteral("in"));
    return nodes;
}

// A shape object as the scene holds one (see ShapeNodes), in an object graph under a root.
struct ShapeObject
{
    explicit ShapeObject(int primitiveType = 2, const QString &name = QStringLiteral("Box"))
        : root(nullptr, nullptr)
    {
        registerTypes();
        const ShapeNodes nodes = addShapeGraph(root, primitiveType, name);
        graph = nodes.graph;
        shape = nodes.shape;
        dispatcher = nodes.dispatcher;
        transform = nodes.transform;
    }

    // The first mesh editor among the object's own nodes; null when there is none.
    LTOVNodes::NodeMeshEditor *editor() const
    {
        return dynamic_cast<LTOVNodes::NodeMeshEditor *>(
            graph->findFirstNode(LTOVNodes::NodeMeshEditor::m_descriptor.uuid, false));
    }
    // What feeds the dispatcher's "geom".
    LTNodes::Node *geometrySource() const
    {
        LTNodes::Terminal *geom = dispatcher->getTerminal(QStringLiteral("geom"));
        return geom && geom->numConnections() == 1 ? geom->connectedToHost(0) : nullptr;
    }

    LTOVNodes::OVNodeGraph root;
    LTOVNodes::OVNodeGraph *graph = nullptr;
    LTOVNodes::OVNode *shape = nullptr;
    LTOVNodes::OVNode *dispatcher = nullptr;
    LTOVNodes::OVNode *transform = nullptr;
};

// An object graph holding a mesh editor over mesh, under a root.
struct EditorObject
{
    explicit EditorObject(const Facetry::SharedPointer<Facetry::Mesh> &mesh)
        : root(nullptr, nullptr)
    {
        registerTypes();
        graph = root.addSubGraph(-1);
        graph->setName(QStringLiteral("Sheet"));
        editor = new LTOVNodes::NodeMeshEditor(0);
        graph->addNode(editor, -1);
        editor->setMesh(mesh);
    }

    LTOVNodes::OVNodeGraph root;
    LTOVNodes::OVNodeGraph *graph = nullptr;
    LTOVNodes::NodeMeshEditor *editor = nullptr;
};

} // namespace MeshToolTest
