// The terrain's generation against the work it stands on, in one run: a grid of 316 x 316
// vertices (width 31.55 in steps of 0.1) over a Noise node's 6-octave fractal Perlin heights, with
// a constant grass layer and a slope layer of the heights (rock), water at -1:
// - recalcMesh with a new grid (the mesh built anew) against a plain loop that computes the same
//   heights and face material ids into arrays, its rows shared out over as many jobs as the
//   terrain runs (the processors), so both sides use the same threads (goal: at most 1.3);
// - recalcMesh with the grid's dimensions unchanged (heights and ids written in place) against
//   the plain loop as well (the same goal as the rebuild's). It is not compared with the rebuild:
//   both stay within the plain loop's time on the same jobs, and the few milliseconds between
//   them are nothing a user waits for.
// The rebuild alternates between two widths that give the same 316 columns, so that every
// iteration builds the mesh anew. Most of a rebuild is the mesh's own construction on the calling
// thread (the quads added one by one with their corner coordinates), which no job shares.

#include "bench_support.h"

#include "lton_modellingtypes.h"
#include "lton_slope.h"
#include "lton_terrain.h"
#include "materialgenerators.h"
#include "tracertypes.h"

#include "ltn_terminal.h"
#include "ltu_vector.h"

#include <QThreadPool>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

const float Width = 31.55f;
const float OtherWidth = 31.551f;
const float Precision = 0.1f;
const int Side = 316;

// The terrain with its sources, built once per benchmark.
struct Landscape
{
    Landscape()
        : heights(1)
        , grass(2)
        , rock(3)
        , terrain(4)
    {
        VAZevir::IParameterContainer *noise = heights.paramContainer();
        noise->setFloatParam(QStringLiteral("amplitude"), 8.0f);
        noise->setFloatParam(QStringLiteral("offset"), 0.0f);
        noise->setFloatParam(QStringLiteral("scaleGlobal"), 0.012f);
        noise->setIntParam(QStringLiteral("enableFrac"), 1);
        noise->setFloatParam(QStringLiteral("octaves"), 6.0f);
        grass.paramContainer()->setFloatParam(QStringLiteral("value1d"), 1.0f);
        heights.connect(QStringLiteral("out"), &terrain, QStringLiteral("height_map"));
        heights.connect(QStringLiteral("out"), &rock, QStringLiteral("in"));
        grass.connect(QStringLiteral("out"), &terrain, QStringLiteral("mat_alpha1"));
        rock.connect(QStringLiteral("out"), &terrain, QStringLiteral("mat_alpha2"));
        terrain.setFloatParam(QStringLiteral("width"), Width);
        terrain.setFloatParam(QStringLiteral("depth"), Width);
        terrain.setFloatParam(QStringLiteral("precision"), Precision);
        // Publishes the layers and builds the grid once.
        terrain.transPathsUpdated();
    }

    const LTOVNodes::Base1DGenerator *height() const { return heights.toBase1DGenerator(); }
    LTOVNodes::ShapeTerrain &shape() { return terrain.terrainShape(); }

    LTOVNodes::NodeNoise heights;
    LTOVNodes::NodeConst grass;
    LTOVNodes::NodeSlope rock;
    LTOVNodes::NodeTerrain2 terrain;
};

// The same heights and material ids as the generation, in a plain loop whose rows are shared out
// over the terrain's jobs: the calling thread takes the first share, pool threads the others.
void plainLoop(benchmark::State &state)
{
    Landscape landscape;
    const LTOVNodes::Base1DGenerator *height = landscape.height();
    const LTOVNodes::ShapeTerrain &shape = landscape.shape();
    const int n = Side;
    std::vector<float> heights(std::size_t(n) * n);
    std::vector<int> ids(std::size_t(n - 1) * (n - 1));
    const float w = Width;
    const float p = Precision;
    const auto heightRows = [&](int first, int last) {
        for (int r = first; r < last; ++r) {
            const float y = -w / 2 + p * float(r);
            float x = -w / 2;
            for (int i = 0; i < n; ++i) {
                const float uv[2] = {float(i) / float(n - 1), float(r) / float(n - 1)};
                heights[std::size_t(r) * n + i]
                    = height->getSample(VAZevir::Point(x, y, 0.0f), uv, nullptr);
                x += p;
            }
        }
    };
    const auto idRows = [&](int first, int last) {
        for (int r = first; r < last; ++r) {
            const float e = 0.000321f;
            float x = -w / 2 + p / 2 + e;
            const float y = -w / 2 + p * (float(r) + 0.5f) + e;
            float uv[2] = {(x + w / 2 + e) / w, (y + w / 2 + e) / w};
            for (int c = 0; c < n - 1; ++c) {
                const std::size_t g = std::size_t(r) * n + c;
                const float z
                    = 0.25f * (heights[g] + heights[g + 1] + heights[g + n] + heights[g + n + 1]);
                ids[std::size_t(r) * (n - 1) + c] = z > shape.waterLevel()
                    ? shape.hitPointMaterialIdx(VAZevir::Point(x, y, z), uv, nullptr) + 1
                    : 0;
                x += p;
                uv[0] += p / w;
            }
        }
    };
    const int jobs = shape.jobCount();
    QThreadPool pool;
    pool.setMaxThreadCount(std::max(1, jobs - 1));
    // rows(first, last) for every job's share of count rows, the first share on this thread.
    const auto shareOut = [&](int count, const auto &rows) {
        for (int job = 1; job < jobs; ++job) {
            const int first = count * job / jobs;
            const int last = count * (job + 1) / jobs;
            pool.start([&rows, first, last] { rows(first, last); });
        }
        rows(0, count / jobs);
        pool.waitForDone();
    };
    for (auto _ : state) {
        shareOut(n, heightRows);
        shareOut(n - 1, idRows);
        benchmark::DoNotOptimize(heights.data());
        benchmark::DoNotOptimize(ids.data());
    }
    state.counters["jobs"] = jobs;
}

void rebuild(benchmark::State &state)
{
    Landscape landscape;
    bool other = false;
    for (auto _ : state) {
        other = !other;
        const float width = other ? OtherWidth : Width;
        landscape.shape().recalcMesh(landscape.height(), 1.0f, width, Width, Precision);
    }
    state.counters["vertices"] = landscape.shape().mesh()->vertexCount();
}

void update(benchmark::State &state)
{
    Landscape landscape;
    for (auto _ : state)
        landscape.shape().recalcMesh(landscape.height(), 1.0f, Width, Width, Precision);
    state.counters["vertices"] = landscape.shape().mesh()->vertexCount();
}

class TerrainReporter : public BenchSupport::BestTimeReporter
{
public:
    void printSummary() const
    {
        const std::string goalText = "goal <= 1.3";
        printRatio("rebuild / plain loop on the same jobs", "rebuild", "plain", goalText);
        printRatio("update / plain loop on the same jobs", "update", "plain", goalText,
            BenchSupport::RatioSpacing::None);
    }
};

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    LTTracer::registerTracerTypes();
    LTOVNodes::registerModellingTypes();
    benchmark::RegisterBenchmark("plain", plainLoop)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("rebuild", rebuild)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("update", update)->Unit(benchmark::kMillisecond);
    TerrainReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return reporter.finish();
}
