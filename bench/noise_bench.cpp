// Cost per sample of the random draw and of the noises the shaders call most, over fixed grids
// of sample points: a round 32^3 grid and an odd 37^3 grid whose points fall at other fractions.

#include "ltu_cellnoise.h"
#include "ltu_noise.h"
#include "ltu_random.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace VAZevir;

namespace {

struct SamplePoint
{
    float x, y, z;
};

// side^3 points spaced 0.173 apart, starting below zero so negative cells are crossed too.
std::vector<SamplePoint> makeGrid(int side)
{
    std::vector<SamplePoint> points;
    // The cast comes first so the whole product is computed in size_t; side 37 reserves 50,653
    // points, and the loops then fill them without reallocating.
    points.reserve(static_cast<size_t>(side) * side * side);
    // z varies fastest, so neighbouring samples lie 0.173 apart along z. With side 32, x runs from
    // -2.0 to about 3.36; with side 37, to about 4.23.
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            for (int k = 0; k < side; ++k)
                points.push_back({-2.0f + 0.173f * i, -1.5f + 0.173f * j, -1.0f + 0.173f * k});
    return points;
}

void setGridSizes(benchmark::internal::Benchmark *bench)
{
    // Each Arg registers a separate run, whose side runOverGrid reads back as state.range(0).
    bench->ArgName("side")->Arg(32)->Arg(37);
}

template<typename Sample>
void runOverGrid(benchmark::State &state, Sample sample)
{
    // Built before the timing loop, so making the grid is not part of the measured time.
    const std::vector<SamplePoint> points = makeGrid(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        float sum = 0.0f;
        for (const SamplePoint &p : points)
            sum += sample(p);
        // Uses the sum, so the compiler cannot drop the sampling as dead code.
        benchmark::DoNotOptimize(sum);
    }
    // One item is one sample call: side 32 counts 32,768 items per iteration, which keeps the
    // rates of both grids comparable.
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(points.size()));
}

void BM_StaticDraw(benchmark::State &state)
{
    const unsigned int count = static_cast<unsigned int>(state.range(0));
    for (auto _ : state) {
        float sum = 0.0f;
        // Every iteration draws the same seeds, 0 to count - 1.
        for (unsigned int seed = 0; seed < count; ++seed)
            sum += UniformRandomGen::get(seed);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_StaticDraw)->ArgName("draws")->Arg(4096)->Arg(4099);

void BM_PerlinNoise3D(benchmark::State &state)
{
    runOverGrid(state, [](const SamplePoint &p) { return perlinNoise3D(p.x, p.y, p.z, 5u); });
}
BENCHMARK(BM_PerlinNoise3D)->Apply(setGridSizes);

void BM_SimplexNoise3D(benchmark::State &state)
{
    runOverGrid(state, [](const SamplePoint &p) { return simplexNoise3D(p.x, p.y, p.z, 5u); });
}
BENCHMARK(BM_SimplexNoise3D)->Apply(setGridSizes);

void BM_WorleyF1Noise3D(benchmark::State &state)
{
    runOverGrid(state, [](const SamplePoint &p) { return worleyF1Noise3D(p.x, p.y, p.z, 5u); });
}
BENCHMARK(BM_WorleyF1Noise3D)->Apply(setGridSizes);

void BM_FractalNoiseAdd3D_Perlin3Octaves(benchmark::State &state)
{
    runOverGrid(state, [](const SamplePoint &p) {
        // A whole fractal call counts as one item, however many times it calls perlinNoise3D.
        return fractalNoiseAdd3D(p.x, p.y, p.z, perlinNoise3D, 3.0f, 0.5f, 2.0f, 5u);
    });
}
BENCHMARK(BM_FractalNoiseAdd3D_Perlin3Octaves)->Apply(setGridSizes);

} // namespace
