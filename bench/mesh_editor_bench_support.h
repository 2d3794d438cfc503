#pragma once

// What the mesh editor benchmarks share: a sheet of quads, an object graph holding a mesh editor
// over it, the host and dispatcher a work-mode tool runs with (steps go on an undo stack, nothing
// is drawn, snapping only adds the delta), and a running tool whose preview steps are timed.

#include "bench_support.h"

#include "lton_eventdispatcher.h"
#include "lton_mesheditor.h"
#include "lton_modellingtypes.h"
#include "lton_nodegraph.h"
#include "lton_oglcontext.h"
#include "lton_tool.h"
#include "tracertypes.h"

#include "ltu_params_container.h"

#include "FacetryMesh.h"

#include <QBuffer>
#include <QList>
#include <QUndoStack>

#include <memory>

namespace MeshEditorBench {

// The plane a sheet lies in: z = 0 (normals +z), or y = 0 seen from the top view (normals +y).
enum class SheetPlane { XY, XZ };

// A sheet of columns x rows unit quads from the origin; vertex (i, j) is index
// j * (columns + 1) + i, face (i, j) is index j * columns + i.
inline Facetry::SharedPointer<Facetry::Mesh> makeSheet(int columns, int rows, SheetPlane plane)
{
    Facetry::SharedPointer<Facetry::Mesh> mesh(new Facetry::Mesh);
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= columns; ++i) {
            mesh->addVertex(plane == SheetPlane::XY ? Facetry::Vec3(float(i), float(j), 0.0f)
                                                    : Facetry::Vec3(float(i), 0.0f, float(j)));
        }
    }
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            const Facetry::VertexHandle a(j * (columns + 1) + i);
            const Facetry::VertexHandle right(a.idx() + 1);
            const Facetry::VertexHandle up(a.idx() + columns + 1);
            const Facetry::VertexHandle diagonal(a.idx() + columns + 2);
            if (plane == SheetPlane::XY)
                mesh->addFace({a, right, diagonal, up});
            else
                mesh->addFace({a, up, diagonal, right});
        }
    }
    mesh->updateNormals(true, true);
    return mesh;
}

// A square sheet of quads x quads unit quads, as above.
inline Facetry::SharedPointer<Facetry::Mesh> makeSheet(int quads, SheetPlane plane)
{
    return makeSheet(quads, quads, plane);
}

// Registers the node types the scenes are made of (again is harmless).
inline void registerTypes()
{
    LTTracer::registerTracerTypes();
    LTOVNodes::registerModellingTypes();
}

// One object graph holding a mesh editor over mesh.
struct EditorScene
{
    explicit EditorScene(const Facetry::SharedPointer<Facetry::Mesh> &mesh)
    {
        registerTypes();
        object = root.addSubGraph(-1);
        node = new LTOVNodes::NodeMeshEditor(0);
        object->addNode(node, -1);
        node->setMesh(mesh);
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    LTOVNodes::OVNodeGraph *object = nullptr;
    LTOVNodes::NodeMeshEditor *node = nullptr;
};

// The host of a work-mode tool: steps go on a stack, nothing is drawn.
class BenchHost : public LTOVNodes::IToolCallback
{
public:
    int showDialog(const LTOVNodes::ToolDialog &) override { return -1; }
    int hideDialog(int) override { return -1; }
    VAZevir::StatusObserver *getProgressDialog(const QString &) override { return nullptr; }
    void notifyChange(QUndoCommand *command) override
    {
        if (command)
            stack.push(command);
    }
    void redrawScene() override { }
    void graphIsGoingToBeRemoved(LTNodes::NodeGraph *) override { }
    QList<QBuffer *> &copyBuffers() override { return buffers; }
    void setCopyBuffers(const QList<QBuffer *> &) override { }

    QUndoStack stack;
    QList<QBuffer *> buffers;
};

// The dispatcher a work-mode tool subscribes to: the selection centre places the pivot; the mode,
// the snap flags and the view are the benchmark's; snapping adds the delta.
class BenchDispatcher : public LTOVNodes::IEventDispatcher
{
public:
    void subscribe(LTOVNodes::IEventSubscriber *, QFlags<EventFlag>) override { }
    void unsubscribe(LTOVNodes::IEventSubscriber *) override { }
    LTOVNodes::ToolMode toolMode() const override { return mode; }
    LTOVNodes::TransformCenter transformCenter() const override
    {
        return LTOVNodes::SelectionCenter;
    }
    int snapFlags() const override { return snap; }
    bool worldSpaceTrans() const override { return true; }
    LTOVNodes::IEventSubscriber *srmSubscriber() const override { return nullptr; }
    const LTOVNodes::OglContext *currentOglContext() const override { return view; }
    void updateBoxes() override { }
    VAZevir::Point snapPoint(const VAZevir::Point &point, const VAZevir::Vector &delta,
        const float *, float *, LTOVNodes::TransformPath **,
        const QList<LTOVNodes::OVNodeGraph *> *) const override
    {
        return point + delta;
    }
    VAZevir::Point snapPointAlongDelta(const VAZevir::Point &point, const VAZevir::Vector &delta,
        const float *, float *, LTOVNodes::TransformPath **,
        const QList<LTOVNodes::OVNodeGraph *> *) const override
    {
        return point + delta;
    }
    void setSnapPoints(const QList<VAZevir::Point> &) override { }
    bool findClosestObject(const VAZevir::Ray &, LTTracer::HitRecord &,
        QFlags<LTOVNodes::VisibilityFlags>) const override
    {
        return false;
    }

    LTOVNodes::ToolMode mode = LTOVNodes::SelectMode;
    int snap = 0;
    const LTOVNodes::OglContext *view = nullptr;
};

// A running work-mode tool of type ToolT over a mesh editor on a copy of mesh, with the container
// its row hands out: select(node) sets the selection the tool starts from, then the row is asked
// for its status and the tool is made. The scene owns the tool and the container; the tool is
// terminated when the scene goes.
template<typename ToolT>
struct ToolScene
{
    template<typename SelectT>
    ToolScene(const Facetry::Mesh &mesh, SelectT select)
        : scene(Facetry::SharedPointer<Facetry::Mesh>(new Facetry::Mesh(mesh)))
    {
        select(*scene.node);
        ToolT::status({scene.object}, &params);
        tool.reset(static_cast<ToolT *>(ToolT::create({scene.object}, &dispatcher, &host, params)));
    }
    ~ToolScene()
    {
        tool->terminate();
        tool.reset();
        delete params;
    }

    EditorScene scene;
    BenchHost host;
    BenchDispatcher dispatcher;
    VAZevir::IParameterContainer *params = nullptr;
    std::unique_ptr<ToolT> tool;
};

// Times one preview step of the scene's tool per iteration, set(params, turn) with turn 1, 0, 1,
// ..., after one untimed set(params, 0) has made the first preview.
template<typename ToolT, typename SetT>
void timePreviewSteps(benchmark::State &state, ToolScene<ToolT> &s, SetT set)
{
    set(*s.params, 0);
    int turn = 1;
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        set(*s.params, turn);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        turn = 1 - turn;
    }
}

// Times one preview step of the scene's tool per iteration, set(params, step) with step 1, 2, 3,
// ..., after one untimed set(params, 0) has made the first preview: set gives every step values
// no step before it had, so no step finds a result it could take again.
template<typename ToolT, typename SetT>
void timeParameterChanges(benchmark::State &state, ToolScene<ToolT> &s, SetT set)
{
    set(*s.params, 0);
    int step = 1;
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        set(*s.params, step);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        ++step;
    }
}

} // namespace MeshEditorBench
