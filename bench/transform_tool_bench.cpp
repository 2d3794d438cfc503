// The transform tools against the steps they stand on, in one run:
//
// - The free scaling tool's drag step on a 2048 x 2048 layer: a pointer move and a drag step of
//   the right edge handle (the tool's cursor and scene hand-over, the quad step, the rebuild of
//   the projective transform, the layer manager's preview and the frame scene serialised onto the
//   on-top chain), the edge alternating between two places, against the layer manager's own
//   visualize of the same two transforms into the same recording chain. Goal: at most 1.5.
// - The rotate tool's canvas quarter turn of a 4096 x 4096 document of four layers (the action:
//   the canvas target, preparation, the quad mapping, apply and deactivation) against the layer
//   manager's modifyCanvas with the same rectangle and transform. Goal: at most 1.3.
// - A preview frame (the receiver's preview and the frame scene onto the on-top chain) of the
//   transform group's free mode after three folded modes (free, perspective, distortion, each
//   with a drag) against a frame of a free scaling tool alone whose base transform is the same
//   combined transform. Goal: at most 1.2.

#include "bench_support.h"
#include "skin_bench_support.h"
#include "chaintestsupport.h"
#include "options/comboboxoption.h"
#include "document/layerlist.h"
#include "document/layermgr.h"
#include "paint_bench_support.h"
#include "base/paintchain.h"
#include "base/paintmouseevent.h"
#include "transform/rotatetransformtool.h"
#include "transform/scaletransformtool.h"
#include "transform/transformtoolgroup.h"
#include "document/undostack.h"

#include <QAction>
#include <QComboBox>

#include <QApplication>
#include <QUndoStack>

namespace {

const QSize Side(2048, 2048);
// The right edge's middle, and the two places the drag takes it to.
const QPoint Edge(2048, 1024);
const QPoint Places[2] = {QPoint(2048 + 40, 1024), QPoint(2048 + 80, 1024)};

// A layer manager with one 2048 x 2048 document of one noisy layer (the pattern of seed) and the
// chains a transform tool gets, onto recording surfaces. It makes the undo stack current; the
// fixture built on it gives the stack up before its tools go.
struct Chains
{
    explicit Chains(int seed)
        : preview(Side)
        , onTop(Side)
        , vectorTarget(Side)
    {
        UndoStack::instance()->setStack(&stack);
        manager.slotSetImageList(1, LayerList({BenchSupport::paintPattern(Side, seed, 255)}));
        visualisation.addTarget(&preview);
        top.addVectorTarget(&onTop);
        vector.addVectorTarget(&vectorTarget);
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
};

// The chains with the free scaling tool pressed on the right edge handle.
struct Scene : Chains
{
    Scene()
        : Chains(3)
    {
        tool.setProportionalScaling(false);
        tool.setCanvas(&vector);
        tool.setVisualisationCanvas(&visualisation);
        tool.setTopVisualisationCanvas(&top);
        tool.setVectorCanvas(&vector);
        tool.setTransformReceiver(&manager);
        tool.activate();
        PaintMouseEvent press = BenchSupport::leftButtonEvent(QEvent::MouseButtonPress, Edge);
        tool.mousePressEvent(press);
        forget();
    }
    ~Scene() { UndoStack::instance()->setStack(nullptr); }

    // One drag step to place i: the pointer move and the drag step the canvas sends.
    void step(int i)
    {
        PaintMouseEvent move = BenchSupport::leftButtonEvent(QEvent::MouseMove, Places[i]);
        tool.mouseMoveEvent(move);
        PaintMouseEvent drag = BenchSupport::leftButtonEvent(QEvent::MouseMove, Places[i]);
        tool.mouseMovedEvent(drag);
    }

    ScaleTransformTool tool;
};

void dragStep(benchmark::State &state)
{
    Scene scene;
    int i = 0;
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        scene.step(i % 2);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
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
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        scene.forget();
        ++i;
    }
}

// A 4096 x 4096 document of four noisy layers, the last selected, and the rotate tool over it.
struct Canvas
{
    Canvas()
        : onTop(QSize(4096, 4096))
    {
        UndoStack::instance()->setStack(&stack);
        QList<QImage> layers;
        for (int i = 0; i < 4; ++i)
            layers << BenchSupport::paintPattern(QSize(4096, 4096), i, 255);
        manager.slotSetImageList(1, LayerList(layers));
        top.addVectorTarget(&onTop);
        tool.setTopVisualisationCanvas(&top);
        tool.setTransformReceiver(&manager);
        tool.setMutableCanvas(&manager);
        for (const auto &entry : tool.toolActions()) {
            if (entry.second->text() == QStringLiteral("Rotate 90 Right"))
                quarter = entry.second;
        }
    }
    ~Canvas() { UndoStack::instance()->setStack(nullptr); }

    QUndoStack stack;
    LayerMgr manager;
    VectorSurfaceTarget onTop;
    VectorPaintChain top;
    RotateTransformTool tool;
    QAction *quarter = nullptr;
};

void canvasQuarterTurn(benchmark::State &state)
{
    Canvas canvas;
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        canvas.quarter->trigger();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        canvas.stack.clear();
        canvas.onTop.vectorReceived.clear();
    }
}

void managerModifyCanvas(benchmark::State &state)
{
    Canvas canvas;
    const QRect rect(0, 0, 4096, 4096);
    // The quarter turn laying (0, 0, w, h) onto (0, 0, h, w): (x, y) to (h - y, x).
    const QTransform turn(0, 1, -1, 0, 4096, 0);
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        canvas.manager.modifyCanvas(rect, turn);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        canvas.stack.clear();
    }
}

// The group over a 2048 x 2048 layer after free, perspective and distortion drags, back in the
// free mode; and a free scaling tool alone prepared with the group's combined transform.
struct Folded : Chains
{
    Folded()
        : Chains(5)
    {
        group.setVisualisationCanvas(&visualisation);
        group.setTopVisualisationCanvas(&top);
        group.setVectorCanvas(&vector);
        group.setTransformReceiver(&manager);
        group.activate();
        dragInMode(QStringLiteral("Free"), QPoint(2048, 1024), QPoint(2200, 1024));
        dragInMode(QStringLiteral("Perspective"), QPoint(0, 0), QPoint(60, 40));
        dragInMode(QStringLiteral("Distort"), QPoint(3000, 3000), QPoint(3020, 3010));
        pick(QStringLiteral("Free"));
        mode = group.currentMode();
        alone.setVisualisationCanvas(&visualisation);
        alone.setTopVisualisationCanvas(&top);
        alone.setVectorCanvas(&vector);
        alone.setTransformReceiver(&manager);
        alone.setBaseTransform(mode->baseTransform());
        alone.activate();
        forget();
    }
    ~Folded() { UndoStack::instance()->setStack(nullptr); }

    void pick(const QString &text)
    {
        QWidget *made = group.modeOption()->makeWidget();
        auto *box = qobject_cast<QComboBox *>(made);
        if (!box)
            box = made->findChild<QComboBox *>();
        const int index = box->findText(text);
        box->setCurrentIndex(index);
        emit box->activated(index);
        delete made;
    }

    void dragInMode(const QString &text, const QPoint &from, const QPoint &to)
    {
        pick(text);
        PaintMouseEvent press = BenchSupport::leftButtonEvent(QEvent::MouseButtonPress, from);
        group.mousePressEvent(press);
        PaintMouseEvent move = BenchSupport::leftButtonEvent(QEvent::MouseMove, to);
        group.mouseMoveEvent(move);
        PaintMouseEvent step = BenchSupport::leftButtonEvent(QEvent::MouseMove, to);
        group.mouseMovedEvent(step);
        PaintMouseEvent release = BenchSupport::leftButtonEvent(QEvent::MouseButtonRelease, to);
        group.mouseReleaseEvent(release);
    }

    TransformToolGroup group;
    TransformTool *mode = nullptr;
    ScaleTransformTool alone;
};

void groupFrame(benchmark::State &state)
{
    Folded folded;
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        folded.mode->preview();
        folded.mode->updateScene();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        folded.forget();
    }
}

void freeFrame(benchmark::State &state)
{
    Folded folded;
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        folded.alone.preview();
        folded.alone.updateScene();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        folded.forget();
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    BenchSupport::useProgramSkin();
    BenchSupport::initialize(argc, argv, 5);
    BenchSupport::registerTimed({
        {"scaleDragStep", dragStep, 8},
        {"managerVisualize", managerVisualize, 8},
        {"canvasQuarterTurn", canvasQuarterTurn, 2},
        {"managerModifyCanvas", managerModifyCanvas, 2},
        {"groupFrame", groupFrame, 8},
        {"freeFrame", freeFrame, 8},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("scale tool drag step / layer manager visualize", "scaleDragStep",
        "managerVisualize", "goal: at most 1.5");
    reporter.printRatio("canvas quarter turn / layer manager modifyCanvas", "canvasQuarterTurn",
        "managerModifyCanvas", "goal: at most 1.3", BenchSupport::RatioSpacing::None);
    reporter.printRatio("group frame after three folded modes / free mode frame", "groupFrame",
        "freeFrame", "goal: at most 1.2", BenchSupport::RatioSpacing::None);
    return reporter.finish();
}
