// The image-effect graph's filtering pass and its link test, each against the step it stands on:
// the pass of a new graph (the picture pulled pixel by pixel through the result node and the
// source node) against a direct copy loop that gives the same picture, on one thread and on all
// (as many as the global pool allows), on a round 4096 x 4096 picture and an odd 1021 x 1084 one
// whose rows do not divide among the threads; and a chain of 300 sub-graphs linked through the
// image-effect terminals (each link walks the chain for cycles and length) against the same links
// made by the node-graph core's terminals alone. The ratios are printed after the run.

#include "bench_support.h"

#include "ltn_terminal.h"
#include "ltzn_nodegraph.h"
#include "ltzn_transnodes.h"

#include <QImage>
#include <QThreadPool>

#include <memory>
#include <vector>

using LTZEFNodes::ZEFNodeGraph;

namespace {

QImage makePicture(int w, int h)
{
    QImage picture(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgba(x & 0xff, y & 0xff, (x ^ y) & 0xff, (x + y) & 0xff);
    }
    return picture;
}

const QImage &picture(int w, int h)
{
    static QImage round = makePicture(4096, 4096);
    static QImage odd = makePicture(1021, 1084);
    return w == 4096 ? round : odd;
}

void graphPass(benchmark::State &state, int w, int h, int threads)
{
    const QImage &source = picture(w, h);
    ZEFNodeGraph graph(nullptr);
    graph.setUp(&source, nullptr, nullptr, false);
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        const int result = graph.filter(nullptr, threads);
        state.SetIterationTime(BenchSupport::secondsSince(start));
        if (result != 0 || graph.filteredImage()->pixel(w - 1, h - 1) != source.pixel(w - 1, h - 1))
            state.SkipWithError("the pass did not copy the picture");
    }
}

// What the pass gives for a new graph, written straight from the picture.
void directCopy(benchmark::State &state, int w, int h)
{
    const QImage &source = picture(w, h);
    QImage result(w, h, QImage::Format_ARGB32);
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        for (int y = 0; y < h; ++y) {
            const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
            auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
            for (int x = 0; x < w; ++x)
                out[x] = (in[x] & 0x00ffffffu) | (QRgb(qAlpha(in[x])) << 24);
        }
        state.SetIterationTime(BenchSupport::secondsSince(start));
        benchmark::DoNotOptimize(result.constBits());
    }
}

void pass4096One(benchmark::State &state)
{
    graphPass(state, 4096, 4096, 1);
}
void pass4096All(benchmark::State &state)
{
    graphPass(state, 4096, 4096, 0);
}
void copy4096(benchmark::State &state)
{
    directCopy(state, 4096, 4096);
}
void passOddOne(benchmark::State &state)
{
    graphPass(state, 1021, 1084, 1);
}
void passOddAll(benchmark::State &state)
{
    graphPass(state, 1021, 1084, 0);
}
void copyOdd(benchmark::State &state)
{
    directCopy(state, 1021, 1084);
}

// Each sub-graph is three nodes of a pull chain (itself, its result and its source node): 300 of
// them stay below the bound of 1,000.
const int ChainLength = 300;

// Links ChainLength sub-graphs (each with its source and result node) in a chain, each one's
// "rgbOut" into the next one's "rgbIn".
void linkChain(benchmark::State &state, bool checked)
{
    for (auto _ : state) {
        ZEFNodeGraph root(nullptr);
        std::vector<ZEFNodeGraph *> chain;
        for (int i = 0; i < ChainLength; ++i) {
            chain.push_back(root.addSubGraph(-1));
            chain.back()->setUp(nullptr, nullptr, nullptr, false);
        }
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        int refused = 0;
        for (int i = 0; i + 1 < ChainLength; ++i) {
            LTNodes::Terminal *out = chain.at(size_t(i))->getTerminal(QStringLiteral("rgbOut"));
            LTNodes::Terminal *in = chain.at(size_t(i + 1))->getTerminal(QStringLiteral("rgbIn"));
            const int result = checked ? out->connect(in) : out->LTNodes::Terminal::connect(in);
            refused += result < 0;
        }
        state.SetIterationTime(BenchSupport::secondsSince(start));
        if (refused)
            state.SkipWithError("a link of the chain was refused");
    }
}

void chainChecked(benchmark::State &state)
{
    linkChain(state, true);
}
void chainUnchecked(benchmark::State &state)
{
    linkChain(state, false);
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    picture(4096, 4096);
    BenchSupport::registerTimed({
        {"pass4096One", pass4096One, 3},
        {"pass4096All", pass4096All, 3},
        {"copy4096", copy4096, 3},
        {"passOddOne", passOddOne, 10},
        {"passOddAll", passOddAll, 10},
        {"copyOdd", copyOdd, 10},
        {"chainChecked", chainChecked, 2},
        {"chainUnchecked", chainUnchecked, 2},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string threads
        = std::to_string(QThreadPool::globalInstance()->maxThreadCount()) + " threads";
    reporter.printRatio("4096 x 4096 pass, one thread / direct copy", "pass4096One", "copy4096",
        "the pull through two nodes per pixel");
    reporter.printRatio("4096 x 4096 pass, all threads / one thread", "pass4096All", "pass4096One",
        threads, BenchSupport::RatioSpacing::None);
    reporter.printRatio("1021 x 1084 pass, one thread / direct copy", "passOddOne", "copyOdd",
        "the pull through two nodes per pixel");
    reporter.printRatio("1021 x 1084 pass, all threads / one thread", "passOddAll", "passOddOne",
        threads, BenchSupport::RatioSpacing::None);
    reporter.printRatio("chain of 300 sub-graphs, links with the pull test / without",
        "chainChecked", "chainUnchecked", "each link walks the chain");
    benchmark::Shutdown();
    return 0;
}
