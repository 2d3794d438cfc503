// One move of a long brush stroke: the stamps of the move's new part looked up along the stroke
// path by distance, with the running segment lengths kept beside the points (PainterPath), against
// the painter path's own lookup the engine stands on (QPainterPath::percentAtLength, then
// pointAtPercent), which walks the whole path for every stamp. Both find the same positions.
//
// Cases: strokes of 100, 1000 and 10007 recorded points 3 pixels apart; the move adds the last
// segment and stamps it at a spacing of 1 pixel (3 stamps), as a size-1 brush does.

#include "painterpath.h"

#include <QPainterPath>
#include <QPointF>

#include <benchmark/benchmark.h>

namespace {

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

} // namespace

BENCHMARK(BM_StrokeLookupByRunningLengths)->Arg(100)->Arg(1000)->Arg(10007);
BENCHMARK(BM_StrokeLookupThroughThePainterPath)->Arg(100)->Arg(1000)->Arg(10007);
