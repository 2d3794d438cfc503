// The gradient tool on a 4,000 x 4,000 premultiplied ARGB32 layer, through chains of the raster
// tool tests' recording surfaces (main, visualisation and on-top): one drag move (the preview
// withdrawn, the whole visualisation image copied, filled and committed, the red line committed
// to the on-top chain) and one release (the same into the main chain), linear and radial, against
// the bare work they stand on: a copy of the layer and one fillRect with the same gradient at the
// same opacity.

#include "bench_support.h"
#include "skin_bench_support.h"
#include "chaintestsupport.h"
#include "brush/gradienttool.h"
#include "options/imagesoption.h"
#include "paint_bench_support.h"
#include "base/paintchain.h"
#include "base/paintmouseevent.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <memory>

namespace {

const QSize Side(4000, 4000);
const QPoint Start(500, 1500);
const QPoint End(3400, 2600);

// The tool over its three chains, each with one recording surface of the layer's size.
struct Stroke
{
    explicit Stroke(int preset)
        : document(Side)
        , preview(Side)
        , onTop(Side)
    {
        document.image.fill(QColor(40, 80, 120));
        preview.image.fill(QColor(40, 80, 120));
        main.addTarget(&document);
        visualisation.addTarget(&preview);
        top.addVectorTarget(&onTop);
        tool.setCanvas(&main);
        tool.setVisualisationCanvas(&visualisation);
        tool.setTopVisualisationCanvas(&top);
        // Preset 0: linear, white to black; preset 1: radial, the red spot.
        tool.presetTable()->setCurrentCell(preset / 4, preset % 4);
        PaintMouseEvent press = BenchSupport::leftButtonEvent(QEvent::MouseButtonPress, Start);
        tool.mousePressEvent(press);
    }

    // Forgets what the surfaces recorded, so that nothing piles up between iterations.
    void forget()
    {
        document.received.clear();
        preview.received.clear();
        onTop.received.clear();
        onTop.vectorReceived.clear();
    }

    SurfaceTarget document;
    SurfaceTarget preview;
    VectorSurfaceTarget onTop;
    PaintChain main;
    PaintChain visualisation;
    VectorPaintChain top;
    GradientTool tool;
};

void dragMove(benchmark::State &state, int preset)
{
    Stroke stroke(preset);
    int step = 0;
    for (auto _ : state) {
        PaintMouseEvent move
            = BenchSupport::leftButtonEvent(QEvent::MouseMove, End + QPoint(step % 2, 0));
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        stroke.tool.mouseMovedEvent(move);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        stroke.forget();
        ++step;
    }
}

void release(benchmark::State &state, int preset)
{
    Stroke stroke(preset);
    for (auto _ : state) {
        PaintMouseEvent press = BenchSupport::leftButtonEvent(QEvent::MouseButtonPress, Start);
        stroke.tool.mousePressEvent(press);
        PaintMouseEvent up = BenchSupport::leftButtonEvent(QEvent::MouseButtonRelease, End);
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        stroke.tool.mouseReleaseEvent(up);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        stroke.forget();
    }
}

// The bare work: copy the layer, one fillRect with the same gradient at the same opacity.
void bareFill(benchmark::State &state, bool radial)
{
    QImage layer(Side, QImage::Format_ARGB32_Premultiplied);
    layer.fill(QColor(40, 80, 120));
    std::unique_ptr<QGradient> gradient;
    if (radial) {
        gradient = std::make_unique<QRadialGradient>(Start, QLineF(Start, End).length(), Start);
        gradient->setColorAt(0, Qt::transparent);
        gradient->setColorAt(0.5, Qt::red);
        gradient->setColorAt(1, Qt::transparent);
    } else {
        gradient = std::make_unique<QLinearGradient>(Start, End);
        gradient->setColorAt(0, QColor(255, 255, 255, 255));
        gradient->setColorAt(1, Qt::black);
    }
    const QBrush brush(*gradient);
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        QImage copy = layer.copy();
        QPainter painter(&copy);
        painter.setOpacity(1.0);
        painter.fillRect(copy.rect(), brush);
        painter.end();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        benchmark::DoNotOptimize(copy.constBits());
    }
}

void moveLinear(benchmark::State &state) { dragMove(state, 0); }
void moveRadial(benchmark::State &state) { dragMove(state, 1); }
void releaseLinear(benchmark::State &state) { release(state, 0); }
void releaseRadial(benchmark::State &state) { release(state, 1); }
void bareLinear(benchmark::State &state) { bareFill(state, false); }
void bareRadial(benchmark::State &state) { bareFill(state, true); }

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    BenchSupport::useProgramSkin();
    BenchSupport::initialize(argc, argv, 5);
    BenchSupport::registerTimed({
        {"moveLinear", moveLinear, 4},
        {"releaseLinear", releaseLinear, 4},
        {"bareLinear", bareLinear, 4},
        {"moveRadial", moveRadial, 4},
        {"releaseRadial", releaseRadial, 4},
        {"bareRadial", bareRadial, 4},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string goal = "goal: at most 2.5";
    reporter.printRatio("linear drag move / copy and fillRect", "moveLinear", "bareLinear", goal);
    reporter.printRatio("linear release / copy and fillRect", "releaseLinear", "bareLinear", goal,
        BenchSupport::RatioSpacing::None);
    reporter.printRatio("radial drag move / copy and fillRect", "moveRadial", "bareRadial", goal,
        BenchSupport::RatioSpacing::None);
    reporter.printRatio("radial release / copy and fillRect", "releaseRadial", "bareRadial", goal,
        BenchSupport::RatioSpacing::None);
    return reporter.finish();
}
