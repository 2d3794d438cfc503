// The smoke volume and the diamond-square generator against the work they stand on, in one run:
// - the transmittance of the smoke preset along its plume's axis at 20 samples (absorptionAlongSegment)
//   against 20 evaluations of its two noise terms (the fractal Musgrave sum and the Perlin height
//   disturbance) made directly at the same points (goal: at most 1.2);
// - a diamond-square generation at dimension 1024 (a 1025 x 1025 grid) against drawing the same
//   number of values from the random generator and writing them into an array (goal: at most 3).

#include "bench_support.h"

#include "lton_diamondsquare.h"
#include "lton_modellingtypes.h"
#include "lton_smoke.h"
#include "tracertypes.h"

#include "ltu_color.h"
#include "ltu_noise.h"
#include "ltu_params.h"
#include "ltu_random.h"
#include "ltu_vector.h"

#include <memory>
#include <vector>

namespace {

const int Samples = 20;
const int Dimension = 1024;
const int Side = Dimension + 1;

const VAZevir::Ray PlumeAxis(VAZevir::Point(0.0f, 0.0f, 0.0f), VAZevir::Vector(0.0f, 0.0f, 1.0f));

void smokeSegment(benchmark::State &state)
{
    LTOVNodes::NodeSmoke smoke(1);
    smoke.paramContainer()->setListParam(QStringLiteral("preset"), LTOVNodes::NodeSmoke::Smoke);
    VAZevir::UniformRandomGen random(7, 1.0f, 0.0f);
    // 5 units at a step of 0.01 asks for 500 samples: capped at 20.
    for (auto _ : state) {
        VAZevir::Color colour;
        benchmark::DoNotOptimize(
            smoke.absorptionAlongSegment(PlumeAxis, 0.0f, 5.0f, random, 0.01f, &colour));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * Samples);
}

void smokeNoise(benchmark::State &state)
{
    VAZevir::UniformRandomGen random(7, 1.0f, 0.0f);
    const float scale = 5.0f;
    const float dt = 5.0f / float(Samples);
    for (auto _ : state) {
        const float jitter = random.get();
        float sum = 0.0f;
        for (int i = 0; i < Samples; ++i) {
            const VAZevir::Point p = PlumeAxis(float(i) * dt + jitter * dt);
            sum += VAZevir::fractalNoiseAdd3D(p.x() * scale, p.y() * scale, p.z() * scale,
                &VAZevir::musgraveNoise3D, 3.0f, 0.5f, 2.0f, 0);
            sum += VAZevir::perlinNoise3D(p.x() * scale, p.y() * scale, p.z() * scale, 1);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * Samples);
}

void diamondSquare(benchmark::State &state)
{
    LTOVNodes::DiamondSquare node(1);
    node.setIntParam(QStringLiteral("dimension"), Dimension);
    for (auto _ : state) {
        node.generate();
        benchmark::DoNotOptimize(node.grid().get());
    }
}

void randomArray(benchmark::State &state)
{
    VAZevir::RandomGen random(1, VAZevir::RandomGenType(0), 2.0f, -1.0f);
    // One draw per generated point: every point but the four corners.
    const int draws = Side * Side - 4;
    for (auto _ : state) {
        random.reset(1);
        std::unique_ptr<float[]> values(new float[std::size_t(Side) * Side]);
        for (int i = 0; i < draws; ++i)
            values[std::size_t(i)] = random.get();
        benchmark::DoNotOptimize(values.get());
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    LTTracer::registerTracerTypes();
    LTOVNodes::registerModellingTypes();
    benchmark::RegisterBenchmark("smoke_segment", smokeSegment);
    benchmark::RegisterBenchmark("smoke_noise", smokeNoise);
    benchmark::RegisterBenchmark("diamond_square", diamondSquare)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("random_array", randomArray)->Unit(benchmark::kMillisecond);
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("smoke segment, 20 samples / its noise calls", "smoke_segment",
        "smoke_noise", "goal <= 1.2");
    reporter.printRatio("diamond-square at 1024 / random values into an array", "diamond_square",
        "random_array", "goal <= 3", BenchSupport::RatioSpacing::None);
    benchmark::Shutdown();
    return reporter.finish();
}
