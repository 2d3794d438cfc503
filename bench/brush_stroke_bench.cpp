// Brush strokes of the brush, the eraser and the clone stamp on the raster tool rig (its chains
// end in display surfaces), over a 4000 x 4000 premultiplied ARGB32 layer, against the bare
// QPainter work the moves stand on; and one move of a long stroke's stamp lookups.
//
// Strokes: a size-100 brush dragged through 1,000 events 4 pixels apart (950 to the right, then
// 50 down), press to release; and a size-5 brush dragged through 10,000 events 1 pixel apart (a
// serpentine of 3,000-pixel rows), which would show any lookup that walks the whole path. A
// stroke's time is set against its input time at 200 events per second (at most 0.2 of it: 1 s
// for the 1,000 events), every move against 16 ms, and the moves' summed time against the bare
// work: the same stamps drawn into a stroke image plus, per move, one copy of the move's affected
// rectangle of the stroke image laid source-over (destination-out for the eraser) onto the layer;
// for the clone stamp every stamp also copies its sample from the layer and masks it with the
// brush (destination-in). No third-party peer lays image stamps at a stroke-wide opacity, so the
// step the tools stand on is the measure.
//
// Lookups: strokes of 100, 1000 and 10007 recorded points 3 pixels apart; the move adds the last
// segment and stamps it at a spacing of 1 pixel (3 stamps), as a size-1 brush does, by the running
// segment lengths kept beside the points (PainterPath) against the painter path's own lookup by
// length, which walks the whole path for every stamp.

#include "bench_support.h"
#include "skin_bench_support.h"

#include "brush/brushtool.h"
#include "brush/clonetool.h"
#include "brush/erasertool.h"
#include "brush/painterpath.h"
#include "rastertoolrig.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using BenchSupport::Clock;
using BenchSupport::secondsSince;

const QSize LayerSize(4000, 4000);

// --- One move's stamp lookups ---

PainterPath strokeOf(int points)
{
    PainterPath path;
    path.moveTo(PointEx(QPointF(0, 0), 1.0));
    for (int i = 1; i < points; ++i)
        path.lineTo(PointEx(QPointF(3.0 * i, (i % 2) ? 1.0 : 0.0), 0.5 + 0.5 * (i % 3) / 2.0));
    return path;
}

void BM_StrokeLookupByRunningLengths(benchmark::State &state)
{
    const PainterPath path = strokeOf(int(state.range(0)));
    const double end = path.length();
    for (auto _ : state) {
        for (double d = end - 3; d < end; d += 1)
            benchmark::DoNotOptimize(path.pointAtLength(d));
    }
}

void BM_StrokeLookupThroughThePainterPath(benchmark::State &state)
{
    const PainterPath path = strokeOf(int(state.range(0)));
    const QPainterPath plain = path;
    const double end = plain.length();
    for (auto _ : state) {
        for (double d = end - 3; d < end; d += 1) {
            const double t = plain.percentAtLength(d);
            benchmark::DoNotOptimize(plain.pointAtPercent(t));
            benchmark::DoNotOptimize(path.weightAtPercent(t));
        }
    }
}

// --- Whole strokes ---

// The stroke's pointer positions: the press first, then one per drag event.
std::vector<QPointF> wideStroke()
{
    std::vector<QPointF> points;
    QPointF p(100, 2000);
    points.push_back(p);
    for (int i = 0; i < 950; ++i)
        points.push_back(p += QPointF(4, 0));
    for (int i = 0; i < 50; ++i)
        points.push_back(p += QPointF(0, 4));
    return points;
}

std::vector<QPointF> longFineStroke()
{
    std::vector<QPointF> points;
    QPointF p(500, 500);
    points.push_back(p);
    int direction = 1;
    while (points.size() < 10001) {
        for (int i = 0; i < 3000 && points.size() < 10001; ++i)
            points.push_back(p += QPointF(direction, 0));
        for (int i = 0; i < 10 && points.size() < 10001; ++i)
            points.push_back(p += QPointF(0, 1));
        direction = -direction;
    }
    return points;
}

enum class Kind { Brush, Eraser, Clone };

// The rig with the three tools, made once: the layer is painted with a pattern so that the
// eraser and the clone stamp have something to take away and copy.
struct Bench
{
    Bench()
        : rig(LayerSize)
    {
        brush = rig.createTool<BrushTool>();
        eraser = rig.createTool<EraserTool>();
        clone = rig.createTool<CloneTool>();
        QPainter painter(&rig.document.image);
        for (int y = 0; y < LayerSize.height(); y += 100) {
            for (int x = 0; x < LayerSize.width(); x += 100)
                painter.fillRect(QRect(x, y, 100, 100), QColor((x / 4) % 256, (y / 4) % 256, 90));
        }
        painter.end();
        rig.preview.image = rig.document.image.copy();
    }

    BaseBrushTool *tool(Kind kind) const
    {
        switch (kind) {
        case Kind::Brush: return brush;
        case Kind::Eraser: return eraser;
        case Kind::Clone: return clone;
        }
        return brush;
    }

    RasterToolRig rig;
    BrushTool *brush;
    EraserTool *eraser;
    CloneTool *clone;
};

// Made at the first stroke, deleted at the end of main while the application still exists.
std::unique_ptr<Bench> &benchInstance()
{
    static std::unique_ptr<Bench> instance;
    return instance;
}

Bench &bench()
{
    if (!benchInstance())
        benchInstance() = std::make_unique<Bench>();
    return *benchInstance();
}

// The clone stamp copies from a source well inside the layer.
const QPointF CloneSource(2000, 1000);

void prepare(Kind kind, int size)
{
    Bench &b = bench();
    BaseBrushTool *tool = b.tool(kind);
    tool->sizeModel().setValue(size, nullptr);
    tool->opacityModel().setValue(80, nullptr);
    b.rig.activate(tool);
    if (kind == Kind::Clone) {
        PaintMouseEvent press = RasterToolRig::event(
            QEvent::MouseButtonPress, CloneSource, Qt::LeftButton, 1.0, Qt::ControlModifier);
        b.clone->mousePressEvent(press);
        PaintMouseEvent release = RasterToolRig::event(
            QEvent::MouseButtonRelease, CloneSource, Qt::LeftButton, 1.0, Qt::ControlModifier);
        b.clone->mouseReleaseEvent(release);
    }
    b.rig.clearRecords();
}

// The longest single move seen by any tool's stroke in this run, by stroke name.
std::map<std::string, double> &longestMoves()
{
    static std::map<std::string, double> moves;
    return moves;
}

// One stroke through the tool; the time of the whole stroke or of its moves alone.
void toolStroke(benchmark::State &state, Kind kind, int size,
    const std::vector<QPointF> &points, bool movesOnly, const std::string &name)
{
    prepare(kind, size);
    Bench &b = bench();
    double longest = 0;
    for (auto _ : state) {
        double moves = 0;
        const Clock::time_point start = Clock::now();
        b.rig.press(points.front());
        for (size_t i = 1; i < points.size(); ++i) {
            const Clock::time_point moveStart = Clock::now();
            b.rig.drag(points[i]);
            const double seconds = secondsSince(moveStart);
            moves += seconds;
            longest = std::max(longest, seconds);
        }
        b.rig.release(points.back());
        const double whole = secondsSince(start);
        BenchSupport::setIterationTime(state, movesOnly ? moves : whole);
        b.rig.clearRecords();
    }
    state.counters["longest_move_ms"] = longest * 1e3;
    double &kept = longestMoves()[name];
    kept = std::max(kept, longest);
    b.brush->deactivate();
    b.eraser->deactivate();
    b.clone->deactivate();
}

// The stamp centres a stroke path gets at the tool's spacing, with the move that adds each.
struct StampPlan
{
    std::vector<std::vector<QPoint>> stampsPerMove;
    std::vector<QRect> affectedPerMove;
};

StampPlan planStamps(const std::vector<QPointF> &points, const QSize &stamp, int spacing)
{
    StampPlan plan;
    double travelled = 0;
    double next = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        const QPointF a = points[i - 1];
        const QPointF b = points[i];
        const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
        std::vector<QPoint> stamps;
        while (next <= travelled + length) {
            const double f = length > 0 ? (next - travelled) / length : 0;
            stamps.push_back((a + (b - a) * f).toPoint());
            next += spacing;
        }
        travelled += length;
        QRect rect = QRect(a.toPoint(), b.toPoint()).normalized();
        QRect around(QPoint(0, 0), stamp);
        around.moveCenter(b.toPoint());
        rect |= around;
        around.moveCenter(a.toPoint());
        rect |= around;
        plan.stampsPerMove.push_back(stamps);
        plan.affectedPerMove.push_back(rect);
    }
    return plan;
}

// The bare work of the moves: the stamps into a stroke image the size of the layer, and per move
// the affected rectangle of the stroke image laid over the layer (a copy and one composition).
void bareStroke(benchmark::State &state, Kind kind, int size, const std::vector<QPointF> &points)
{
    prepare(kind, size);
    Bench &b = bench();
    // The tool's own stamp and spacing.
    b.rig.press(points.front());
    const QImage stamp = b.tool(kind)->brush();
    const int spacing = std::max(1, b.tool(kind)->offset().offset());
    b.rig.release(points.front());
    b.tool(kind)->deactivate();
    const StampPlan plan = planStamps(points, stamp.size(), spacing);
    QImage layer = b.rig.document.image.copy();
    QImage stroke(LayerSize, QImage::Format_ARGB32_Premultiplied);
    const QPointF origin = points.front();
    for (auto _ : state) {
        stroke.fill(0);
        double moves = 0;
        for (size_t m = 0; m < plan.stampsPerMove.size(); ++m) {
            const Clock::time_point start = Clock::now();
            {
                QPainter painter(&stroke);
                for (const QPoint &centre : plan.stampsPerMove[m]) {
                    QRect target(QPoint(0, 0), stamp.size());
                    target.moveCenter(centre);
                    if (kind == Kind::Clone) {
                        QRect sampled(QPoint(0, 0), stamp.size());
                        sampled.moveCenter((CloneSource + (QPointF(centre) - origin)).toPoint());
                        QImage sample = layer.copy(sampled);
                        QPainter mask(&sample);
                        mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                        mask.drawImage(0, 0, stamp);
                        mask.end();
                        painter.drawImage(target, sample);
                    } else {
                        painter.drawImage(target, stamp);
                    }
                }
            }
            const QRect rect = plan.affectedPerMove[m] & layer.rect();
            const QImage piece = stroke.copy(rect);
            QPainter over(&layer);
            if (kind == Kind::Eraser)
                over.setCompositionMode(QPainter::CompositionMode_DestinationOut);
            over.setOpacity(0.8);
            over.drawImage(rect.topLeft(), piece);
            over.end();
            moves += secondsSince(start);
        }
        BenchSupport::setIterationTime(state, moves);
    }
}

const std::vector<QPointF> &wide()
{
    static const std::vector<QPointF> points = wideStroke();
    return points;
}

const std::vector<QPointF> &fine()
{
    static const std::vector<QPointF> points = longFineStroke();
    return points;
}

#define STROKE_RUNS(Name, KindValue)                                                              \
    void Name##Stroke(benchmark::State &s) { toolStroke(s, KindValue, 100, wide(), false, #Name); } \
    void Name##Moves(benchmark::State &s) { toolStroke(s, KindValue, 100, wide(), true, #Name); }  \
    void Name##Bare(benchmark::State &s) { bareStroke(s, KindValue, 100, wide()); }               \
    void Name##FineMoves(benchmark::State &s)                                                     \
    {                                                                                             \
        toolStroke(s, KindValue, 5, fine(), true, #Name "Fine");                                  \
    }                                                                                             \
    void Name##FineBare(benchmark::State &s) { bareStroke(s, KindValue, 5, fine()); }

STROKE_RUNS(brush, Kind::Brush)
STROKE_RUNS(eraser, Kind::Eraser)
STROKE_RUNS(clone, Kind::Clone)

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    BenchSupport::useProgramSkin();
    BenchSupport::initialize(argc, argv, 3);
    benchmark::RegisterBenchmark("BM_StrokeLookupByRunningLengths", BM_StrokeLookupByRunningLengths)
        ->Arg(100)
        ->Arg(1000)
        ->Arg(10007);
    benchmark::RegisterBenchmark(
        "BM_StrokeLookupThroughThePainterPath", BM_StrokeLookupThroughThePainterPath)
        ->Arg(100)
        ->Arg(1000)
        ->Arg(10007);
    BenchSupport::registerTimed({
        {"brushStroke", brushStroke, 2},
        {"brushMoves", brushMoves, 2},
        {"brushBare", brushBare, 2},
        {"brushFineMoves", brushFineMoves, 1},
        {"brushFineBare", brushFineBare, 1},
        {"eraserStroke", eraserStroke, 2},
        {"eraserMoves", eraserMoves, 2},
        {"eraserBare", eraserBare, 2},
        {"eraserFineMoves", eraserFineMoves, 1},
        {"eraserFineBare", eraserFineBare, 1},
        {"cloneStroke", cloneStroke, 2},
        {"cloneMoves", cloneMoves, 2},
        {"cloneBare", cloneBare, 2},
        {"cloneFineMoves", cloneFineMoves, 1},
        {"cloneFineBare", cloneFineBare, 1},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char *names[] = {"brush", "eraser", "clone"};
    for (const char *name : names) {
        const std::string n(name);
        reporter.printTime((n + ": a 1,000-event stroke of a size-100 brush, press to release")
                               .c_str(),
            (n + "Stroke").c_str(), "goal: at most 1000 ms, 0.2 of 5 s of input");
        reporter.printRatio((n + ": its moves / the bare stamps, copies and compositions").c_str(),
            (n + "Moves").c_str(), (n + "Bare").c_str(), "goal: at most 2.5",
            BenchSupport::RatioSpacing::None);
        reporter.printRatio(
            (n + ": the moves of a 10,000-event size-5 stroke / the bare work").c_str(),
            (n + "FineMoves").c_str(), (n + "FineBare").c_str(), "goal: at most 2.5",
            BenchSupport::RatioSpacing::None);
        // The longest move comes from the size-100 stroke's two cases: failed with either, left
        // out when neither ran.
        const std::string longestWhat = n + ": longest move of the size-100 stroke";
        if (reporter.printFailed(longestWhat, {n + "Stroke", n + "Moves"},
                "goal: at most 16 ms", BenchSupport::RatioSpacing::None))
            continue;
        const auto longest = longestMoves().find(n);
        if (longest != longestMoves().end())
            std::printf("%s: %.3f ms (goal: at most 16 ms)\n", longestWhat.c_str(),
                longest->second * 1e3);
    }
    benchInstance().reset();
    benchmark::Shutdown();
    return reporter.finish();
}
