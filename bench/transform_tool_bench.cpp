// The free scaling tool's drag step on a 2048 x 2048 layer against the step it stands on, in one
// run: a pointer move and a drag step of the right edge handle (the tool's cursor and scene
// hand-over, the quad step, the rebuild of the projective transform, the layer manager's preview
// and the frame scene serialised onto the on-top chain), the edge alternating between two
// places, against the layer manager's own visualize of the same two transforms into the same
// recording chain. Goal: at most 1.5.

#include "bench_support.h"
#include "chaintestsupport.h"
#include "layerlist.h"
#include "layermgr.h"
#include "paint_bench_support.h"
#include "paintchain.h"
#include "paintmouseevent.h"
#include "scaletransformtool.h"
#include "undostack.h"

#include <QApplication>
#include <QUndoStack>

#include <memory>

namespace {

const QSize Side(2048, 2048);
// The right edge's middle, and the two places the drag takes it to.
const QPointF Edge(2048, 1024);
const QPointF Places[2] = {QPointF(2048 + 40, 1024), QPointF(2048 + 80, 1024)};

PaintMouseEvent event(QEvent::Type type, const QPointF &position)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    PaintMouseEvent made(QMouseEvent(type, position, button, held, Qt::NoModifier));
    made.setPosF(position);
    return made;
}

// A layer manager with one 2048 x 2048 document of one noisy layer, the chains a transform tool
// gets, and the free scaling tool pressed on the right edge handle.
struct Scene
{
    Scene()
        : preview(Side)
        , onTop(Side)
        , vectorTarget(Side)
    {
        UndoStack::instance()->setStack(&stack);
        manager.slotSetImageList(1, LayerList({BenchSupport::paintPattern(Side, 3, 255)}));
        visualisation.addTarget(&preview);
        top.addVectorTarget(&onTop);
        vector.addVectorTarget(&vectorTarget);
        tool.setProportionalScaling(false);
        tool.setCanvas(&vector);
        tool.setVisualisationCanvas(&visualisation);
        tool.setTopVisualisationCanvas(&top);
        tool.setVectorCanvas(&vector);
        tool.setTransformReceiver(&manager);
        tool.activate();
        PaintMouseEvent press = event(QEvent::MouseButtonPress, Edge);
        tool.mousePressEvent(press);
        forget();
    }
    ~Scene() { UndoStack::instance()->setStack(nullptr); }

    // One drag step to place i: the pointer move and the drag step the canvas sends.
    void step(int i)
    {
        PaintMouseEvent move = event(QEvent::MouseMove, Places[i]);
        tool.mouseMoveEvent(move);
        PaintMouseEvent drag = event(QEvent::MouseMove, Places[i]);
        tool.mouseMovedEvent(drag);
    }

    // Forgets what the surfaces recorded, so nothing piles up between iterations.
    void forget()
    {
        preview.received.clear();
        onTop.received.clear();
        onTop.vectorReceived.clear();
        onTop.changed.clear();
    }

    QUndoStack stack;
    LayerMgr manager;
    SurfaceTarget preview;
    VectorSurfaceTarget onTop;
    VectorSurfaceTarget vectorTarget;
    PaintChain visualisation;
    VectorPaintChain top;
    VectorPaintChain vector;
    ScaleTransformTool tool;
};

void dragStep(benchmark::State &state)
{
    Scene scene;
    int i = 0;
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        scene.step(i % 2);
        state.SetIterationTime(BenchSupport::secondsSince(start));
        scene.forget();
        ++i;
    }
}

// The same two transforms, as the tool built them, through the layer manager's visualize alone.
void managerVisualize(benchmark::State &state)
{
    Scene scene;
    QTransform transforms[2];
    for (int k = 0; k < 2; ++k) {
        scene.step(k);
        transforms[k] = scene.tool.transform();
    }
    scene.forget();
    int i = 0;
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        scene.manager.visualize(transforms[i % 2], &scene.visualisation);
        state.SetIterationTime(BenchSupport::secondsSince(start));
        scene.forget();
        ++i;
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    BenchSupport::initialize(argc, argv, 5);
    BenchSupport::registerTimed({
        {"scaleDragStep", dragStep, 4},
        {"managerVisualize", managerVisualize, 4},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("scale tool drag step / layer manager visualize", "scaleDragStep",
        "managerVisualize", "goal: at most 1.5");
}
