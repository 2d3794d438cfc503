// Cost per sample of the texture nodes against the steps their samples stand on, in one run:
// - a Pattern node's colour sample with global variance (which bends the seams with two simplex
//   calls per sample) against its two hashes and two simplex calls made directly at the same
//   points (aim: at most 1.3 x), over a round 64 x 64 grid and an odd 61 x 61 grid whose points
//   fall at other fractions of the tiles;
// - a Road node's colour sample on the default road against a bare nearest-point scan over the
//   same approximation (aim: at most 1.5 x), over a grid across the control points' box, as a
//   render of a ground plane samples it (about a sixth of the points lie on the road, where the
//   curve search and the walk along the road add to the scan).
//
// After the run the ratios, per grid, from the best repetition of each benchmark (five repetitions
// interleaved at random).

#include "lton_pattern.h"
#include "lton_road.h"

#include "bench_support.h"

#include "ltu_noise.h"
#include "ltu_params.h"
#include "ltu_random.h"
#include "ltu_vector.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

std::vector<VAZevir::Point> makePlane(int side, float low, float high, float lowY, float highY)
{
    std::vector<VAZevir::Point> points;
    points.reserve(static_cast<size_t>(side) * side);
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i)
            points.emplace_back(low + (high - low) * (float(i) + 0.37f) / float(side),
                lowY + (highY - lowY) * (float(j) + 0.61f) / float(side), 0.0f);
    return points;
}

// Eleven tiles of 0.2 each way, from below zero, so negative rows and columns are crossed.
std::vector<VAZevir::Point> patternGrid(int side)
{
    return makePlane(side, -1.1f, 1.1f, -1.1f, 1.1f);
}

void setPatternSizes(benchmark::internal::Benchmark *bench)
{
    bench->ArgName("side")->Arg(64)->Arg(61);
}

void patternSample(benchmark::State &state)
{
    LTOVNodes::NodePattern node(1);
    node.paramContainer()->setListParam(QStringLiteral("plane"), 1);
    node.paramContainer()->setFloatParam(QStringLiteral("globalVar"), 0.3f);
    const std::vector<VAZevir::Point> points = patternGrid(int(state.range(0)));
    const float uv[2] = {0.0f, 0.0f};
    for (auto _ : state) {
        float sum = 0.0f;
        for (const VAZevir::Point &p : points) {
            float rgb[3];
            node.getSample3(p, uv, rgb, nullptr);
            sum += rgb[0];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(points.size()));
}

// What the sample stands on: the row's and the tile's hash and the two simplex calls of the seam
// bending, at the same points and cells.
void patternSteps(benchmark::State &state)
{
    const std::vector<VAZevir::Point> points = patternGrid(int(state.range(0)));
    for (auto _ : state) {
        float sum = 0.0f;
        for (const VAZevir::Point &p : points) {
            const int r = int(std::floor(p[1] / 0.2f));
            const int c = int(std::floor(p[0] / 0.2f));
            const float u = p[0] - float(c) * 0.2f;
            const float v = p[1] - float(r) * 0.2f;
            const unsigned seed = unsigned(r) + unsigned(c);
            sum += VAZevir::UniformRandomGen::get(unsigned(r))
                + VAZevir::UniformRandomGen::get(unsigned(c))
                + VAZevir::simplexNoise2D(20.0f * u, 20.0f * v, seed)
                + VAZevir::simplexNoise2D(20.0f * u, 20.0f * v, seed + 100u);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(points.size()));
}

// The default road's control points span -50 .. 50 by -20 .. 20; the grid reaches 5 beyond.
std::vector<VAZevir::Point> roadGrid(int side)
{
    return makePlane(side, -55.0f, 55.0f, -25.0f, 25.0f);
}

void setRoadSizes(benchmark::internal::Benchmark *bench)
{
    bench->ArgName("side")->Arg(64)->Arg(61);
}

void roadSample(benchmark::State &state)
{
    LTOVNodes::NodeRoad road(1);
    const std::vector<VAZevir::Point> points = roadGrid(int(state.range(0)));
    const float uv[2] = {0.0f, 0.0f};
    int onRoad = 0;
    for (const VAZevir::Point &p : points)
        onRoad += road.getSample(p, uv, nullptr) > 0.5f ? 1 : 0;
    for (auto _ : state) {
        float sum = 0.0f;
        for (const VAZevir::Point &p : points) {
            float rgb[3];
            road.getSample3(p, uv, rgb, nullptr);
            sum += rgb[0];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["on road"] = double(onRoad) / double(points.size());
    state.counters["points"] = double(road.approximation().size());
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(points.size()));
}

// The scan every road sample makes: the nearest approximation point by squared distance.
void roadScan(benchmark::State &state)
{
    LTOVNodes::NodeRoad road(1);
    const QVector<LTOVNodes::NodeRoad::CurveApproxPoint> approx = road.approximation();
    const std::vector<VAZevir::Point> points = roadGrid(int(state.range(0)));
    for (auto _ : state) {
        float sum = 0.0f;
        for (const VAZevir::Point &p : points) {
            const VAZevir::Point2D q(p[0], p[1]);
            float best = 1000000.0f;
            int nearest = -1;
            const LTOVNodes::NodeRoad::CurveApproxPoint *data = approx.constData();
            for (int i = approx.size() - 1; i >= 0; --i) {
                const float d = q.distTo2(data[i].position);
                if (d < best) {
                    best = d;
                    nearest = i;
                }
            }
            sum += best + float(nearest);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(points.size()));
}

// The best time of every benchmark by its function and grid ("pattern/side:64").
class TextureReporter : public BenchSupport::BestTimeReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0 || run.error_occurred)
                continue;
            const double seconds = run.real_accumulated_time / double(run.iterations);
            const std::string name = run.run_name.function_name + "/" + run.run_name.args;
            const auto known = best.find(name);
            if (known == best.end() || seconds < known->second)
                best[name] = seconds;
        }
    }

    void printSummary() const
    {
        bool first = true;
        for (const char *side : {"64", "61"}) {
            const std::string suffix = std::string("/side:") + side;
            printRatio(("pattern sample / hashes and simplex calls" + suffix).c_str(),
                ("pattern" + suffix).c_str(), ("pattern_steps" + suffix).c_str(), "goal <= 1.3",
                first ? BenchSupport::RatioSpacing::BlankLineBefore
                      : BenchSupport::RatioSpacing::None);
            first = false;
            printRatio(("road sample / nearest-point scan" + suffix).c_str(),
                ("road" + suffix).c_str(), ("road_scan" + suffix).c_str(), "goal <= 1.5",
                BenchSupport::RatioSpacing::None);
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    benchmark::RegisterBenchmark("pattern", patternSample)->Apply(setPatternSizes);
    benchmark::RegisterBenchmark("pattern_steps", patternSteps)->Apply(setPatternSizes);
    benchmark::RegisterBenchmark("road", roadSample)->Apply(setRoadSizes);
    benchmark::RegisterBenchmark("road_scan", roadScan)->Apply(setRoadSizes);
    TextureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
