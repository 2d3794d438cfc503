// The pen and the paint bucket on a 4000 x 4000 layer in premultiplied ARGB32, one thread:
//
// - a bucket click (ShadingTool's release: two copies of the layer, the flood fill, its mark
//   drawn over the copy along the filled runs and the whole layer committed) over a uniform
//   layer and over a maze of one-pixel walls, against the steps it stands on
//   (FloodFill::buildMask of the same seed and one QPainter source-over of its mask onto the
//   layer); goal at most 1.5;
// - the same clicks against OpenCV's cv::floodFill of the same fill (4-connected, fixed range of
//   the tolerance - 1, mask only) on the same pixels; goal at most 5;
// - a pen stroke of 1,000 drag events at width 30 (press, drags previewed on the visualisation
//   chain, release committed to the main chain) against its input time at 200 events a second
//   (5 s); goal at most 0.2, and no single move above 16 ms.

#include "bench_support.h"
#include "skin_bench_support.h"
#include "filters/floodfill.h"
#include "options/lineoptions.h"
#include "base/paintchain.h"
#include "base/paintmouseevent.h"
#include "base/painttarget.h"
#include "brush/pentool.h"
#include "brush/shadingtool.h"
#include "base/tool.h"
#include "options/valueoptions.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

const int LayerSize = 4000;
const QPoint Seed(1, 1);
// The bucket's default sensitivity of 5 per cent.
const int Tolerance = ShadingTool::tolerance(5);
const int StrokeEvents = 1000;
const double InputSeconds = StrokeEvents / 200.0;

class Colours : public GlobalSettings
{
public:
    QColor foregroundColor() const override { return QColor(200, 30, 30); }
    QColor backgroundColor() const override { return Qt::white; }
};

// A layer of a chain: a commit of the whole picture replaces it, a smaller one is drawn into
// it; nothing is queued further.
class Layer : public PaintTarget
{
public:
    explicit Layer(const QImage &picture)
        : image(picture)
    { }
    QImage input() override { return image; }
    QRect inputRect() const override { return image.rect(); }
    void chain(const QImage &source, const QRect &rect) override
    {
        if (rect == image.rect() && source.size() == image.size()) {
            image = source;
            return;
        }
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(rect.topLeft(), source);
    }

    QImage image;
};

QImage uniformLayer()
{
    QImage image(LayerSize, LayerSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(90, 120, 150));
    return image;
}

// Vertical one-pixel walls every fourth column, open at the bottom and the top in turn: one
// serpentine corridor three pixels wide through the whole layer.
QImage mazeLayer()
{
    QImage image = uniformLayer();
    QPainter painter(&image);
    for (int x = 3, i = 0; x < LayerSize; x += 4, ++i)
        painter.fillRect(QRect(x, i % 2 ? 1 : 0, 1, LayerSize - 1), Qt::black);
    return image;
}

const QImage &uniform()
{
    static const QImage image = uniformLayer();
    return image;
}

const QImage &maze()
{
    static const QImage image = mazeLayer();
    return image;
}

PaintMouseEvent mouseEvent(QEvent::Type type, const QPoint &position, Qt::MouseButtons held)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    return PaintMouseEvent(QMouseEvent(type, QPointF(position), button, held, Qt::NoModifier));
}

void bucketClick(benchmark::State &state, const QImage &picture)
{
    Colours colours;
    Layer layer(picture.copy());
    PaintChain chain;
    chain.addTarget(&layer);
    ShadingTool tool;
    tool.setGlobalSettings(&colours);
    tool.setCanvas(&chain);
    for (auto _ : state) {
        layer.image = picture.copy();
        PaintMouseEvent release = mouseEvent(QEvent::MouseButtonRelease, Seed, Qt::NoButton);
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        tool.mouseReleaseEvent(release);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (layer.image.pixel(Seed) != colours.foregroundColor().rgb())
            state.SkipWithError("the click filled nothing");
    }
    tool.setCanvas(nullptr);
}

void bucketSteps(benchmark::State &state, const QImage &picture)
{
    const QRgb colour = QColor(200, 30, 30).rgba();
    for (auto _ : state) {
        QImage target = picture.copy();
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        FloodFill fill(picture, Tolerance);
        fill.buildMask(Seed, colour);
        QPainter painter(&target);
        painter.drawImage(0, 0, fill.mask());
        painter.end();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        state.counters["pixels"] = fill.countPoints();
    }
}

void openCvFill(benchmark::State &state, const QImage &picture)
{
    cv::Mat bgra(LayerSize, LayerSize, CV_8UC4, const_cast<uchar *>(picture.constBits()),
        size_t(picture.bytesPerLine()));
    cv::Mat bgr;
    cv::cvtColor(bgra, bgr, cv::COLOR_BGRA2BGR);
    const cv::Scalar range(Tolerance - 1, Tolerance - 1, Tolerance - 1);
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        cv::Mat mask = cv::Mat::zeros(LayerSize + 2, LayerSize + 2, CV_8UC1);
        const int filled
            = cv::floodFill(bgr, mask, cv::Point(Seed.x(), Seed.y()), cv::Scalar(), nullptr, range,
                range, 4 | cv::FLOODFILL_FIXED_RANGE | cv::FLOODFILL_MASK_ONLY | (255 << 8));
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        state.counters["pixels"] = filled;
    }
}

void bucketUniform(benchmark::State &state)
{
    bucketClick(state, uniform());
}
void stepsUniform(benchmark::State &state)
{
    bucketSteps(state, uniform());
}
void cvUniform(benchmark::State &state)
{
    openCvFill(state, uniform());
}
void bucketMaze(benchmark::State &state)
{
    bucketClick(state, maze());
}
void stepsMaze(benchmark::State &state)
{
    bucketSteps(state, maze());
}
void cvMaze(benchmark::State &state)
{
    openCvFill(state, maze());
}

double slowestMove = 0;

// A stroke of StrokeEvents drags along a wave across the layer.
void penStroke(benchmark::State &state)
{
    Colours colours;
    Layer layer(uniform().copy());
    Layer preview(uniform().copy());
    PaintChain chain;
    chain.addTarget(&layer);
    PaintChain previewChain;
    previewChain.addTarget(&preview);
    PenTool tool;
    tool.setGlobalSettings(&colours);
    QPen pen = tool.lineStyleOption()->pen();
    pen.setWidth(30);
    tool.lineStyleOption()->updateItem(pen);
    tool.setCanvas(&chain);
    tool.setVisualisationCanvas(&previewChain);
    const auto point
        = [](int i) { return QPoint(100 + i * 3, 2000 + int(800 * std::sin(i * 0.01))); };
    for (auto _ : state) {
        double slowest = 0;
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        PaintMouseEvent press = mouseEvent(QEvent::MouseButtonPress, point(0), Qt::LeftButton);
        tool.mousePressEvent(press);
        for (int i = 1; i <= StrokeEvents; ++i) {
            PaintMouseEvent move = mouseEvent(QEvent::MouseMove, point(i), Qt::LeftButton);
            const BenchSupport::Clock::time_point moveStart = BenchSupport::Clock::now();
            tool.mouseMovedEvent(move);
            slowest = std::max(slowest, BenchSupport::secondsSince(moveStart));
        }
        PaintMouseEvent release
            = mouseEvent(QEvent::MouseButtonRelease, point(StrokeEvents), Qt::NoButton);
        tool.mouseReleaseEvent(release);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        state.counters["slowest_move_ms"] = slowest * 1e3;
        slowestMove = std::max(slowestMove, slowest);
    }
    tool.setCanvas(nullptr);
    tool.setVisualisationCanvas(nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    BenchSupport::useProgramSkin();
    BenchSupport::initialize(argc, argv, 3);
    cv::setNumThreads(1);
    uniform();
    maze();
    BenchSupport::registerTimed({
        {"bucketUniform", bucketUniform, 3},
        {"stepsUniform", stepsUniform, 3},
        {"cvUniform", cvUniform, 3},
        {"bucketMaze", bucketMaze, 3},
        {"stepsMaze", stepsMaze, 3},
        {"cvMaze", cvMaze, 3},
        {"penStroke", penStroke, 1},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("bucket click, uniform 4000 x 4000 / fill mask + source-over",
        "bucketUniform", "stepsUniform", "goal: at most 1.5");
    reporter.printRatio("bucket click, maze 4000 x 4000 / fill mask + source-over", "bucketMaze",
        "stepsMaze", "goal: at most 1.5", BenchSupport::RatioSpacing::None);
    reporter.printRatio("bucket click, uniform / cv::floodFill", "bucketUniform", "cvUniform",
        "goal: at most 5", BenchSupport::RatioSpacing::None);
    reporter.printRatio("bucket click, maze / cv::floodFill", "bucketMaze", "cvMaze",
        "goal: at most 5", BenchSupport::RatioSpacing::None);
    reporter.printTime("pen stroke of 1,000 drags at width 30 (input time 5000 ms)", "penStroke",
        "goal: at most 1000 ms", BenchSupport::RatioSpacing::None);
    // The slowest move comes from the pen stroke's case: failed with it, left out when it did not
    // run.
    if (!reporter.printFailed("slowest move", {"penStroke"}, "goal: at most 16 ms",
            BenchSupport::RatioSpacing::None)
        && slowestMove > 0)
        std::printf("slowest move: %.3f ms (goal: at most 16 ms)\n", slowestMove * 1e3);
    return reporter.finish();
}
