// The polyline editor's linear searches on a large set of control polylines: one brush step (the
// vertex search, the polyline search and the snapshot it takes) and one move update of half the
// polylines, each against copying the polylines once (the snapshot every step and drag starts
// from), on 1,000 polylines of 64 vertices and an odd 999 of 61.

#include "lton_lineeditutils.h"

#include "FacetryPolyline.h"
#include "FacetryTypes.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace {

using Polyline = Facetry::PolylineT<Facetry::Vec3>;

// Polylines side by side in the z = 0 plane: polyline i runs along x at y = i.
std::vector<Polyline> parallelLines(int count, int points)
{
    std::vector<Polyline> result(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < points; ++j)
            result[std::size_t(i)].pushBack(Facetry::Vec3(float(j), float(i), 0.0f));
    }
    return result;
}

struct Fixture
{
    Fixture(const benchmark::State &state)
        : polylines(parallelLines(int(state.range(0)), int(state.range(1))))
    {
        data.polylines = &polylines;
        data.selectedPolylines = &selectedPolylines;
        data.selectedPoints = &selectedPoints;
    }

    std::vector<Polyline> polylines;
    std::vector<int> selectedPolylines;
    std::vector<LTOVNodes::LinePoint> selectedPoints;
    LTOVNodes::LineEditData data;
};

void BM_Snapshot(benchmark::State &state)
{
    Fixture fixture(state);
    LTOVNodes::LineEditUtils utils;
    for (auto _ : state) {
        utils.savedPolylines = fixture.polylines;
        benchmark::DoNotOptimize(utils.savedPolylines.data());
    }
}

void BM_BrushStep(benchmark::State &state)
{
    Fixture fixture(state);
    LTOVNodes::LineEditUtils utils;
    // Straight down between two vertices of the middle polyline.
    const float y = float(state.range(0) / 2) + 0.1f;
    const VAZevir::Ray ray(VAZevir::Point(10.5f, y, 5.0f), VAZevir::Vector(0.0f, 0.0f, -1.0f));
    for (auto _ : state) {
        utils.selectBrush(&fixture.data, ray, false);
        benchmark::DoNotOptimize(fixture.selectedPolylines.data());
    }
}

void BM_MoveUpdate(benchmark::State &state)
{
    Fixture fixture(state);
    LTOVNodes::LineEditUtils utils;
    for (int i = 0; i < int(fixture.polylines.size()); i += 2)
        fixture.selectedPolylines.push_back(i);
    utils.savedPolylines = fixture.polylines;
    float step = 0.0f;
    for (auto _ : state) {
        step += 0.001f;
        utils.move(&fixture.data, VAZevir::Vector(step, 0.0f, 0.0f));
        benchmark::DoNotOptimize(fixture.polylines.data());
    }
}

} // namespace

BENCHMARK(BM_Snapshot)->Args({1000, 64})->Args({999, 61});
BENCHMARK(BM_BrushStep)->Args({1000, 64})->Args({999, 61});
BENCHMARK(BM_MoveUpdate)->Args({1000, 64})->Args({999, 61});
