// Cost per sample of the material generator nodes against what they are made of, over the grids
// of noise_bench.cpp (a round 32^3 grid and an odd 37^3 grid whose points fall at other
// fractions), in one run:
// - a Noise node's scalar sample against a direct perlinNoise3D at the same scaled points (aim:
//   at most 1.2 x);
// - the same with a footprint against four direct calls at the footprint's corners (at most
//   1.1 x);
// - a Weighted Mix of two Noise nodes against the two nodes' samples (at most 1.15 x);
// - the Noise node against the peer library's one-octave Perlin module (libnoise's
//   noise::module::Perlin) at the same scaled points (aim: at most 1.5 x);
// - a Fractal node ("Sum", 3 octaves) over a Noise node (Perlin, no fractal sum) against
//   fractalNoiseAdd3D of perlinNoise3D at the same points (at most 1.25 x);
// - a Material Trans (mode 1 in space and in UV) and a Stretch over a Noise node against the
//   Noise node alone (each at most 1.1 x), the latter also through an opaque pointer as a warp
//   calls it;
// - a Sine Wave sampled with a footprint against one plain sample (at most 4.5 x);
// - the chain Noise -> Clip -> Poster -> Power -> Weighted Mix (with a Const) against a
//   hand-written function making the same kernel call and arithmetic at the same points (at most
//   1.3 x);
// - a Luma over a Join of three Noise nodes against the three Noise samples (at most 1.15 x).
//
// After the run the ratios, per grid, from the best repetition of each benchmark (five repetitions
// interleaved at random). A warp's time over the Noise node alone is its mapping and its call
// into the input's value entry (getSampleAt: the mapped values in registers, and without a
// footprint no frame of the warp's own), and the input waits for the mapped point: a
// multiplication and a subtraction per coordinate for the stretch, a product and two additions
// in sequence for the transform's matrix rows.

#include "materialgenerators.h"
#include "materialoperators.h"

#include "bench_support.h"

#include "ltn_terminal.h"
#include "ltu_params.h"
#include "ltu_noise.h"
#include "ltu_vector.h"

#include <benchmark/benchmark.h>
#include <libnoise/noise.h>

#include <QDomDocument>

#include <cmath>
#include <vector>

namespace {

// side^3 points spaced 0.0173 apart (a tenth of noise_bench's spacing, since the node scales by
// 10), starting below zero so negative cells are crossed too.
std::vector<VAZevir::Point> makeGrid(int side)
{
    std::vector<VAZevir::Point> points;
    points.reserve(static_cast<size_t>(side) * side * side);
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            for (int k = 0; k < side; ++k)
                points.emplace_back(
                    -0.2f + 0.0173f * i, -0.15f + 0.0173f * j, -0.1f + 0.0173f * k);
    return points;
}

void setGridSizes(benchmark::internal::Benchmark *bench)
{
    bench->ArgName("side")->Arg(32)->Arg(37);
}

template<typename Sample>
void runOverGrid(benchmark::State &state, Sample sample)
{
    const std::vector<VAZevir::Point> points = makeGrid(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        float sum = 0.0f;
        for (const VAZevir::Point &p : points)
            sum += sample(p);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(points.size()));
}

const float Uv[2] = {0.25f, 0.75f};
// A footprint of about a pixel's extent on the grid.
const VAZevir::Vector Footprint[2] = {{0.002f, 0.0f, 0.001f}, {0.0f, 0.002f, 0.0f}};

void BM_DirectPerlinScaled(benchmark::State &state)
{
    runOverGrid(state, [](const VAZevir::Point &p) {
        return VAZevir::perlinNoise3D(p.x() * 10.0f, p.y() * 10.0f, p.z() * 10.0f, 0u);
    });
}
BENCHMARK(BM_DirectPerlinScaled)->Apply(setGridSizes);

void BM_NoiseNodeSample(benchmark::State &state)
{
    const LTOVNodes::NodeNoise node(1);
    const LTOVNodes::Base1DGenerator &source = node;
    runOverGrid(state, [&source](const VAZevir::Point &p) { return source.getSample(p, Uv, nullptr); });
}
BENCHMARK(BM_NoiseNodeSample)->Apply(setGridSizes);

void BM_DirectPerlinFourCorners(benchmark::State &state)
{
    runOverGrid(state, [](const VAZevir::Point &p) {
        const VAZevir::Vector &a = Footprint[0];
        const VAZevir::Vector &b = Footprint[1];
        float sum = 0.0f;
        for (float sa : {-1.0f, 1.0f}) {
            for (float sb : {-1.0f, 1.0f}) {
                sum += VAZevir::perlinNoise3D((p.x() + sa * a.x() + sb * b.x()) * 10.0f,
                    (p.y() + sa * a.y() + sb * b.y()) * 10.0f,
                    (p.z() + sa * a.z() + sb * b.z()) * 10.0f, 0u);
            }
        }
        return sum * 0.25f;
    });
}
BENCHMARK(BM_DirectPerlinFourCorners)->Apply(setGridSizes);

void BM_NoiseNodeSampleWithFootprint(benchmark::State &state)
{
    const LTOVNodes::NodeNoise node(1);
    const LTOVNodes::Base1DGenerator &source = node;
    runOverGrid(
        state, [&source](const VAZevir::Point &p) { return source.getSample(p, Uv, Footprint); });
}
BENCHMARK(BM_NoiseNodeSampleWithFootprint)->Apply(setGridSizes);

void BM_TwoNoiseSamples(benchmark::State &state)
{
    const LTOVNodes::NodeNoise first(1);
    LTOVNodes::NodeNoise second(2);
    second.paramContainer()->setIntParam(QStringLiteral("seed"), 7);
    const LTOVNodes::Base1DGenerator &a = first;
    const LTOVNodes::Base1DGenerator &b = second;
    runOverGrid(state, [&a, &b](const VAZevir::Point &p) {
        return a.getSample(p, Uv, nullptr) + b.getSample(p, Uv, nullptr);
    });
}
BENCHMARK(BM_TwoNoiseSamples)->Apply(setGridSizes);

// Puts a noise node in scalar mode as a stored scene would (its "termflags"), so that a mix
// linked to it takes its scalar samples.
void makeScalar(LTOVNodes::NodeNoise &node)
{
    QDomDocument document;
    document.setContent(QStringLiteral(R"(<n><termflags out="3"/></n>)"));
    node.loadStateSpecific(document.documentElement());
}

void BM_WeightedMixOfTwoNoise(benchmark::State &state)
{
    LTOVNodes::NodeNoise first(1);
    LTOVNodes::NodeNoise second(2);
    second.paramContainer()->setIntParam(QStringLiteral("seed"), 7);
    makeScalar(first);
    makeScalar(second);
    LTOVNodes::NodeWeightedMix mix(3);
    if (mix.input(0)->connect(first.outputTerminal()) < 0
        || mix.input(1)->connect(second.outputTerminal()) < 0) {
        state.SkipWithError("the noise nodes do not link to the mix");
        return;
    }
    if (!mix.toBase1DGenerator()) {
        state.SkipWithError("the mix is not in scalar mode");
        return;
    }
    const LTOVNodes::Base1DGenerator &source = mix;
    runOverGrid(state, [&source](const VAZevir::Point &p) { return source.getSample(p, Uv, nullptr); });
    mix.input(0)->disconnectAll(false);
    mix.input(1)->disconnectAll(false);
}
BENCHMARK(BM_WeightedMixOfTwoNoise)->Apply(setGridSizes);

void BM_LibnoisePerlinOneOctave(benchmark::State &state)
{
    noise::module::Perlin perlin;
    perlin.SetOctaveCount(1);
    perlin.SetFrequency(1.0);
    perlin.SetSeed(0);
    runOverGrid(state, [&perlin](const VAZevir::Point &p) {
        return static_cast<float>(
            perlin.GetValue(p.x() * 10.0f, p.y() * 10.0f, p.z() * 10.0f));
    });
}
BENCHMARK(BM_LibnoisePerlinOneOctave)->Apply(setGridSizes);

// --- Fractal, warps and waves --------------------------------------------------------------------

void BM_DirectFractalPerlin3(benchmark::State &state)
{
    runOverGrid(state, [](const VAZevir::Point &p) {
        return VAZevir::fractalNoiseAdd3D(p.x() * 10.0f, p.y() * 10.0f, p.z() * 10.0f,
            &VAZevir::perlinNoise3D, 3.0f, 0.5f, 2.0f, 0u);
    });
}
BENCHMARK(BM_DirectFractalPerlin3)->Apply(setGridSizes);

// Links noise (made scalar) into the input of a node on the generator base; false when refused
// or when the node does not then offer scalars.
bool feedScalarNoise(LTOVNodes::BaseGeneratorNode &node, LTOVNodes::NodeNoise &noise)
{
    makeScalar(noise);
    return node.inputTerminal()->connect(noise.outputTerminal()) >= 0
        && node.toBase1DGenerator() != nullptr;
}

void setChoice(LTNodes::Node &node, const char *name, int id)
{
    VAZevir::Parameter *p = node.paramContainer()->getParamByName(QLatin1String(name));
    if (p)
        static_cast<VAZevir::ListParameter *>(*p)->setValue(id);
}

template<typename Node>
void runNodeOverNoise(benchmark::State &state, Node &node, LTOVNodes::NodeNoise &noise)
{
    if (!feedScalarNoise(node, noise)) {
        state.SkipWithError("the noise node does not link as a scalar source");
        return;
    }
    const LTOVNodes::Base1DGenerator &source = node;
    runOverGrid(state, [&source](const VAZevir::Point &p) { return source.getSample(p, Uv, nullptr); });
    node.inputTerminal()->disconnectAll(false);
}

void BM_FractalNodeOverNoise(benchmark::State &state)
{
    LTOVNodes::NodeNoise noise(1);
    LTOVNodes::NodeFractal fractal(2);
    runNodeOverNoise(state, fractal, noise);
}
BENCHMARK(BM_FractalNodeOverNoise)->Apply(setGridSizes);

// The Noise node as a warp reaches it: through a pointer whose target the compiler cannot see,
// so that the call is not devirtualised and inlined as it may be for a local node.
void BM_NoiseNodeThroughPointer(benchmark::State &state)
{
    const LTOVNodes::NodeNoise node(1);
    const LTOVNodes::Base1DGenerator *source = &node;
    benchmark::DoNotOptimize(source);
    runOverGrid(state, [source](const VAZevir::Point &p) { return source->getSample(p, Uv, nullptr); });
}
BENCHMARK(BM_NoiseNodeThroughPointer)->Apply(setGridSizes);

// The warps keep their start values (identity components in mode 1, unit scales and no
// offsets), so that the noise is asked at the same points as alone and the ratio shows what the
// warp adds: its mapping of the point, the coordinates and the call.
void BM_MaterialTransOverNoise(benchmark::State &state)
{
    LTOVNodes::NodeNoise noise(1);
    LTOVNodes::NodeMaterialTrans trans(2);
    setChoice(trans, "xyzMode", 1);
    setChoice(trans, "uvMode", 1);
    runNodeOverNoise(state, trans, noise);
}
BENCHMARK(BM_MaterialTransOverNoise)->Apply(setGridSizes);

void BM_StretchOverNoise(benchmark::State &state)
{
    LTOVNodes::NodeNoise noise(1);
    LTOVNodes::NodeStretch stretch(2);
    runNodeOverNoise(state, stretch, noise);
}
BENCHMARK(BM_StretchOverNoise)->Apply(setGridSizes);

void BM_SineSample(benchmark::State &state)
{
    const LTOVNodes::NodeSin node(1);
    const LTOVNodes::Base1DGenerator &source = node;
    runOverGrid(state, [&source](const VAZevir::Point &p) { return source.getSample(p, Uv, nullptr); });
}
BENCHMARK(BM_SineSample)->Apply(setGridSizes);

void BM_SineSampleWithFootprint(benchmark::State &state)
{
    const LTOVNodes::NodeSin node(1);
    const LTOVNodes::Base1DGenerator &source = node;
    runOverGrid(
        state, [&source](const VAZevir::Point &p) { return source.getSample(p, Uv, Footprint); });
}
BENCHMARK(BM_SineSampleWithFootprint)->Apply(setGridSizes);

// --- Shaping chains ------------------------------------------------------------------------------

// Puts a Const node in scalar mode as a stored scene would, so that a mix takes its scalar.
void makeScalar(LTOVNodes::NodeConst &node)
{
    QDomDocument document;
    document.setContent(QStringLiteral(R"(<n><termflags out="3"/></n>)"));
    node.loadStateSpecific(document.documentElement());
}

// What the chain below computes, written out: the Noise node's default (Perlin at 10 x the point,
// amplitude 1, offset 0.5), clipped to 0.2..0.8, posterised at step 0.1 (saturating band), raised
// to 2 keeping the sign, and mixed half and half with 0.5.
void BM_HandWrittenShapingChain(benchmark::State &state)
{
    // The settings as the nodes read them, from memory the compiler cannot see into, so that
    // neither side gets its constants folded (pow(x, 2) into x * x).
    float settings[] = {10.0f, 1.0f, 0.5f, 0.2f, 0.8f, 10.0f, 0.1f, 2.0f, 0.5f, 0.5f};
    benchmark::DoNotOptimize(settings);
    const float scale = settings[0], amplitude = settings[1], offset = settings[2];
    const float low = settings[3], high = settings[4], inverseStep = settings[5], step = settings[6];
    const float exponent = settings[7], weight = settings[8], constant = settings[9];
    runOverGrid(state, [=](const VAZevir::Point &p) {
        float x = VAZevir::perlinNoise3D(p.x() * scale, p.y() * scale, p.z() * scale, 0u)
                * amplitude
            + offset;
        x = low > x ? low : x > high ? high : x;
        x = static_cast<float>(LTOVNodes::bandNumber(x, inverseStep)) * step;
        x = x < 0.0f ? -std::pow(-x, exponent) : std::pow(x, exponent);
        return x * weight + constant * (1.0f - weight);
    });
}
BENCHMARK(BM_HandWrittenShapingChain)->Apply(setGridSizes);

void BM_ShapingChainNodes(benchmark::State &state)
{
    LTOVNodes::NodeNoise noise(1);
    LTOVNodes::NodeClip clip(2);
    LTOVNodes::NodePoster poster(3);
    LTOVNodes::NodePower power(4);
    LTOVNodes::NodeConst constant(5);
    LTOVNodes::NodeWeightedMix mix(6);
    clip.paramContainer()->setFloatParam(QStringLiteral("clipMax"), 0.8f, 0);
    clip.paramContainer()->setFloatParam(QStringLiteral("clipMin"), 0.2f, 0);
    power.paramContainer()->setFloatParam(QStringLiteral("exp"), 2.0f, 0);
    makeScalar(noise);
    makeScalar(constant);
    const bool linked = clip.inputTerminal()->connect(noise.outputTerminal()) >= 0
        && poster.inputTerminal()->connect(clip.outputTerminal()) >= 0
        && power.inputTerminal()->connect(poster.outputTerminal()) >= 0
        && mix.input(0)->connect(power.outputTerminal()) >= 0
        && mix.input(1)->connect(constant.outputTerminal()) >= 0;
    if (!linked || !mix.toBase1DGenerator()) {
        state.SkipWithError("the chain does not link in scalar mode");
        return;
    }
    const LTOVNodes::Base1DGenerator &source = mix;
    runOverGrid(state, [&source](const VAZevir::Point &p) { return source.getSample(p, Uv, nullptr); });
    mix.input(0)->disconnectAll(false);
    mix.input(1)->disconnectAll(false);
    power.inputTerminal()->disconnectAll(false);
    poster.inputTerminal()->disconnectAll(false);
    clip.inputTerminal()->disconnectAll(false);
}
BENCHMARK(BM_ShapingChainNodes)->Apply(setGridSizes);

void BM_ThreeNoiseSamples(benchmark::State &state)
{
    LTOVNodes::NodeNoise first(1);
    LTOVNodes::NodeNoise second(2);
    LTOVNodes::NodeNoise third(3);
    second.paramContainer()->setIntParam(QStringLiteral("seed"), 7);
    third.paramContainer()->setIntParam(QStringLiteral("seed"), 11);
    const LTOVNodes::Base1DGenerator *sources[3] = {&first, &second, &third};
    benchmark::DoNotOptimize(sources);
    runOverGrid(state, [&sources](const VAZevir::Point &p) {
        return sources[0]->getSample(p, Uv, nullptr) + sources[1]->getSample(p, Uv, nullptr)
            + sources[2]->getSample(p, Uv, nullptr);
    });
}
BENCHMARK(BM_ThreeNoiseSamples)->Apply(setGridSizes);

void BM_LumaOfJoinedNoise(benchmark::State &state)
{
    LTOVNodes::NodeNoise first(1);
    LTOVNodes::NodeNoise second(2);
    LTOVNodes::NodeNoise third(3);
    second.paramContainer()->setIntParam(QStringLiteral("seed"), 7);
    third.paramContainer()->setIntParam(QStringLiteral("seed"), 11);
    LTOVNodes::NodeNoise *channels[3] = {&first, &second, &third};
    LTOVNodes::NodeJoin join(4);
    LTOVNodes::NodeLuma luma(5);
    const char *const names[3] = {"r", "g", "b"};
    bool linked = true;
    for (int i = 0; i < 3; ++i) {
        makeScalar(*channels[i]);
        linked = linked
            && join.connect(QLatin1String(names[i]), channels[i], QStringLiteral("out")) >= 0;
    }
    linked = linked && luma.connect(QStringLiteral("rgb"), &join, QStringLiteral("rgb")) >= 0;
    if (!linked) {
        state.SkipWithError("the join or the luma does not link");
        return;
    }
    const LTOVNodes::Base1DGenerator &source = luma;
    runOverGrid(state, [&source](const VAZevir::Point &p) { return source.getSample(p, Uv, nullptr); });
    for (LTNodes::Terminal *terminal : join.terminalList())
        terminal->disconnectAll(false);
}
BENCHMARK(BM_LumaOfJoinedNoise)->Apply(setGridSizes);

// The best time of every benchmark by its function and grid ("BM_NoiseNodeSample/side:32").
class GridTimeReporter : public BenchSupport::BestTimeReporter
{
protected:
    std::string runKey(const Run &run) const override
    {
        return run.run_name.function_name + "/" + run.run_name.args;
    }
};

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    GridTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const struct
    {
        const char *what;
        const char *measured;
        const char *base;
        const char *goal;
    } ratios[] = {
        {"Noise node / perlinNoise3D", "BM_NoiseNodeSample", "BM_DirectPerlinScaled",
            "at most 1.2"},
        {"Noise node with a footprint / four perlinNoise3D", "BM_NoiseNodeSampleWithFootprint",
            "BM_DirectPerlinFourCorners", "at most 1.1"},
        {"Weighted Mix of two Noise nodes / their two samples", "BM_WeightedMixOfTwoNoise",
            "BM_TwoNoiseSamples", "at most 1.15"},
        {"Noise node / libnoise Perlin", "BM_NoiseNodeSample", "BM_LibnoisePerlinOneOctave",
            "aim: at most 1.5"},
        {"Fractal over Noise / fractalNoiseAdd3D", "BM_FractalNodeOverNoise",
            "BM_DirectFractalPerlin3", "at most 1.25"},
        {"Material Trans over Noise / Noise", "BM_MaterialTransOverNoise",
            "BM_NoiseNodeThroughPointer", "at most 1.1"},
        {"Stretch over Noise / Noise", "BM_StretchOverNoise", "BM_NoiseNodeThroughPointer",
            "at most 1.1"},
        {"Sine with a footprint / plain Sine", "BM_SineSampleWithFootprint", "BM_SineSample",
            "at most 4.5"},
        {"Noise-Clip-Poster-Power-Mix chain / hand-written", "BM_ShapingChainNodes",
            "BM_HandWrittenShapingChain", "at most 1.3"},
        {"Luma of a Join of three Noise / three Noise samples", "BM_LumaOfJoinedNoise",
            "BM_ThreeNoiseSamples", "at most 1.15"},
    };
    bool first = true;
    for (const auto &ratio : ratios) {
        for (const char *grid : {"side:32", "side:37"}) {
            const std::string suffix = std::string("/") + grid;
            reporter.printRatio((std::string(ratio.what) + ", " + grid).c_str(),
                (ratio.measured + suffix).c_str(), (ratio.base + suffix).c_str(), ratio.goal,
                first ? BenchSupport::RatioSpacing::BlankLineBefore
                      : BenchSupport::RatioSpacing::None);
            first = false;
        }
    }
    benchmark::Shutdown();
    return reporter.finish();
}
