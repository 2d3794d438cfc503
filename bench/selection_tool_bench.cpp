// The selection tool's clip of painting against the steps it stands on, in one run:
//
// SelectionTool::chain of a 64 x 64 brush rectangle (and its output) while a 10,000-point lasso
// is held over a 4096 x 4096 document, on the lasso's edge and inside it, against
// QPainterPath::intersected of the lasso with that rectangle plus SelectionMask::merged of the
// three 64 x 64 images (the old pixels cut beforehand) through the intersected outline.
// Goal: at most 1.3.

#include "base/khselection.h"
#include "paint_bench_support.h"
#include "base/paintchain.h"
#include "base/painttarget.h"
#include "selection/selectionmask.h"
#include "selection/selectiontool.h"
#include "selection/selectiontoolsettings.h"
#include "selection/selectorvisualization.h"

#include <QApplication>
#include <QImage>
#include <QPainterPath>
#include <QPolygonF>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A closed lasso of count points wandering round the centre, radius between 30 and 45 per cent
// of the side, the same on every run.
QPainterPath lassoPath(int side)
{
    QPolygonF polygon;
    const int count = 10000;
    polygon.reserve(count);
    for (int i = 0; i < count; ++i) {
        const double angle = 2 * M_PI * i / count;
        const double radius =
            side * (0.375 + 0.05 * std::sin(7 * angle) + 0.025 * std::sin(53 * angle));
        polygon << QPointF(side / 2.0 + radius * std::cos(angle), side / 2.0 + radius * std::sin(angle));
    }
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

// Across the lasso's right edge (the radius wanders round 1536 from the centre 2048), or well
// inside it.
QRect brushRect(int where)
{
    return where == 0 ? QRect(2048 + 1536 - 32, 2048 - 32, 64, 64) : QRect(1900, 1900, 64, 64);
}

QImage brushPicture()
{
    QImage brush(64, 64, QImage::Format_ARGB32_Premultiplied);
    brush.fill(qRgba(0, 180, 0, 255));
    return brush;
}

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "selection_tool_bench";
    static char *argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
    BenchSupport::useProgramSkin();
}

void BM_SelectionToolClip(benchmark::State &state)
{
    ensureApplication();
    BenchSupport::DocumentBelow below;
    SelectionTool tool;
    PaintChain chain;
    chain.addTarget(&below);
    chain.addTarget(&tool);
    tool.settings()->setCurrentSelection(KHSelection(lassoPath(4096), 1.0));
    tool.visualization()->setState(SelectorVisualization::SelectionHeld);
    const QImage brush = brushPicture();
    const QRect rect = brushRect(int(state.range(0)));
    for (auto _ : state) {
        tool.chain(brush, rect);
        benchmark::DoNotOptimize(tool.output(rect));
    }
}
BENCHMARK(BM_SelectionToolClip)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_IntersectedAndMerged(benchmark::State &state)
{
    BenchSupport::DocumentBelow below;
    const QPainterPath lasso = lassoPath(4096);
    const QRect rect = brushRect(int(state.range(0)));
    QPainterPath box;
    box.addRect(QRectF(rect));
    const QImage old = below.picture.copy(rect);
    const QImage brush = brushPicture();
    for (auto _ : state) {
        const QPainterPath inside = lasso.intersected(box);
        benchmark::DoNotOptimize(SelectionMask::merged(old, rect, brush, rect, inside, rect));
    }
}
BENCHMARK(BM_IntersectedAndMerged)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
