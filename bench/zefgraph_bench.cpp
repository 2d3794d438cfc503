// The image-effect graph's filtering pass against outside peers, on one thread: the bare pass of
// a new graph (source -> result, the picture handed through by rows) against a direct copy loop
// that gives the same picture, on a round 4096 x 4096 picture and an odd 1021 x 1084 one: goal at
// most 2 x. A chain of 300 sub-graphs linked through the image-effect terminals (each link walks
// the chain for cycles and length) against the same links made by the node-graph core's terminals
// alone.
//
// The neighbourhood chain: source -> Blur radius 10 -> Sharpen (defaults) -> Arithmetic Mix
// "Multiplication" (the sharpened picture and the source) -> result, on a 4096 x 4096 noise picture
// at 1, 2, 4 and 8 threads, against libvips on the same RGB pixels (the 21 x 21 disc mask of 317
// taps and the sharpen mask with integer precision, a multiply and a linear step back to 8 bits,
// written to memory) at the same concurrency. Goal: at most libvips's time. And the time from a
// stop request halfway through the chain's pass (1 and 8 threads, at most half a second in; only
// passes that stopped count), or half a second into the build of a size-200 bilateral filter,
// until it returns: at most 100 ms.

#include "bench_support.h"

#include "ltn_terminal.h"
#include "ltzn_bilateral.h"
#include "ltzn_nodegraph.h"
#include "ltzn_sharpen.h"
#include "ltzn_transnodes.h"

// Qt's "signals" keyword would break GLib's headers, which use it as a name.
#undef signals
#include <vips/vips.h>

#include <QImage>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <utility>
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
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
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
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        benchmark::DoNotOptimize(result.constBits());
    }
}

void pass4096One(benchmark::State &state)
{
    graphPass(state, 4096, 4096, 1);
}
void copy4096(benchmark::State &state)
{
    directCopy(state, 4096, 4096);
}
void passOddOne(benchmark::State &state)
{
    graphPass(state, 1021, 1084, 1);
}
void copyOdd(benchmark::State &state)
{
    directCopy(state, 1021, 1084);
}

// --- The neighbourhood chain ---------------------------------------------------------------------

const QImage &noisePicture()
{
    static const QImage noise = [] {
        QImage picture(4096, 4096, QImage::Format_ARGB32);
        unsigned int state = 12345;
        for (int y = 0; y < picture.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                state = state * 1664525u + 1013904223u;
                line[x] = state | 0xff000000u;
            }
        }
        return picture;
    }();
    return noise;
}

LTZEFNodes::ZEFNode *nodeOf(LTNodes::Node *node)
{
    return dynamic_cast<LTZEFNodes::ZEFNode *>(node);
}

// source -> Blur radius 10 -> Sharpen -> Arithmetic Mix "Multiplication" (with the source) ->
// result, on the noise picture; false when a link was refused.
bool buildChain(ZEFNodeGraph &graph)
{
    graph.setUp(&noisePicture(), nullptr, nullptr, false);
    LTZEFNodes::ZEFNode *in = nodeOf(graph.findFirstNode(LTZEFNodes::originalImageUuid(), false));
    LTZEFNodes::ZEFNode *out = nodeOf(graph.findFirstNode(LTZEFNodes::filteredImageUuid(), false));
    LTZEFNodes::ZEFNode *blur = graph.addNode(LTZEFNodes::NodeBlur::create(-1), -1);
    LTZEFNodes::ZEFNode *sharpen = graph.addNode(LTZEFNodes::NodeSharpen::create(-1), -1);
    LTZEFNodes::ZEFNode *mix = graph.addNode(LTZEFNodes::NodeArithmeticMix::create(-1), -1);
    blur->paramContainer()->setIntParam(QStringLiteral("radius"), 10);
    mix->paramContainer()->setListParam(QStringLiteral("mode"), 3);
    int linked = 0;
    const auto link = [&linked](
                          LTNodes::Node *a, const char *from, LTNodes::Node *b, const char *to) {
        linked += a->getTerminal(QLatin1String(from))->connect(b->getTerminal(QLatin1String(to)));
    };
    link(in, "rgb", blur, "in");
    link(blur, "out", sharpen, "in");
    link(sharpen, "out", mix, "in1");
    link(in, "rgb", mix, "in2");
    link(mix, "out", out, "rgb");
    return linked == 0;
}

void chainPass(benchmark::State &state, int threads)
{
    ZEFNodeGraph graph(nullptr);
    if (!buildChain(graph)) {
        state.SkipWithError("the chain could not be linked");
        return;
    }
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        const int result = graph.filter(nullptr, threads);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (result != 0)
            state.SkipWithError("the pass failed");
    }
}

// An observer that asks to stop a given time after start(), noting when it asked, and counting
// the rows the pass reports done.
class StoppingObserver : public VAZevir::StatusObserver
{
public:
    void start(std::chrono::milliseconds delay = std::chrono::milliseconds(500))
    {
        m_thread = std::thread([this, delay] {
            std::this_thread::sleep_for(delay);
            m_asked = BenchSupport::Clock::now();
            m_stop.store(true, std::memory_order_release);
        });
    }
    // Waits for the request and answers the time from it until now (0 when the request came
    // later).
    double secondsSinceTheRequest()
    {
        const BenchSupport::Clock::time_point returned = BenchSupport::Clock::now();
        m_thread.join();
        m_askedBeforeReturn = m_asked < returned;
        return std::max(0.0, std::chrono::duration<double>(returned - m_asked).count());
    }
    // After secondsSinceTheRequest: whether the request came before the pass returned.
    bool askedBeforeReturn() const { return m_askedBeforeReturn; }
    int rowsDone() const { return m_rows.load(); }
    void started() override { }
    void statusChanged(const QString &) override { }
    void operationStarted(double) override { }
    void completePercentChanged(double, double) override { ++m_rows; }
    void completed() override { }
    bool cancelationRequested() override { return m_stop.load(std::memory_order_acquire); }

private:
    std::thread m_thread;
    std::atomic<bool> m_stop {false};
    std::atomic<int> m_rows {0};
    BenchSupport::Clock::time_point m_asked;
    bool m_askedBeforeReturn = false;
};

// The time from a stop request halfway through the chain's pass (at most half a second in) until
// the pass returns. Only a pass that stopped counts: the request came before it returned and it
// left rows undone; a pass that ended first is run again with the request sooner.
void chainCancel(benchmark::State &state, int threads)
{
    ZEFNodeGraph graph(nullptr);
    if (!buildChain(graph)) {
        state.SkipWithError("the chain could not be linked");
        return;
    }
    // How long a whole pass takes on these threads, for the time of the request (once for all
    // repetitions).
    static std::map<int, std::chrono::milliseconds> passTimes;
    if (!passTimes.count(threads)) {
        const BenchSupport::Clock::time_point whole = BenchSupport::Clock::now();
        graph.filter(nullptr, threads);
        passTimes[threads] = std::chrono::duration_cast<std::chrono::milliseconds>(
            BenchSupport::Clock::now() - whole);
    }
    const std::chrono::milliseconds passTime = passTimes[threads];
    const int rows = noisePicture().height();
    constexpr int Tries = 5;
    for (auto _ : state) {
        auto delay = std::min(std::chrono::milliseconds(500), passTime / 2);
        double seconds = -1.0;
        for (int attempt = 0; attempt < Tries && seconds < 0.0; ++attempt, delay /= 2) {
            // The pass runs on a thread of its own, as the paint editor's renders do; this one
            // only waits for it, so that its time is that of the stop alone.
            StoppingObserver observer;
            observer.start(delay);
            std::thread pass([&graph, &observer, threads] { graph.filter(&observer, threads); });
            pass.join();
            const double sinceRequest = observer.secondsSinceTheRequest();
            if (observer.askedBeforeReturn() && observer.rowsDone() < rows)
                seconds = sinceRequest;
        }
        if (seconds < 0.0) {
            state.SkipWithError("the pass ended before every stop request: no stop to time");
            return;
        }
        BenchSupport::setIterationTime(state, seconds);
    }
}

// The same for the build of a bilateral filter of size 200 on a 1024 x 1024 part of the noise.
void bilateralCancel(benchmark::State &state)
{
    static const QImage part = noisePicture().copy(0, 0, 1024, 1024);
    ZEFNodeGraph graph(nullptr);
    graph.setUp(&part, nullptr, nullptr, false);
    LTZEFNodes::ZEFNode *in = nodeOf(graph.findFirstNode(LTZEFNodes::originalImageUuid(), false));
    LTZEFNodes::ZEFNode *bilateral = graph.addNode(LTZEFNodes::NodeBilateral::create(-1), -1);
    bilateral->paramContainer()->setIntParam(QStringLiteral("size"), 200);
    if (in->getTerminal(QStringLiteral("rgb"))
            ->connect(bilateral->getTerminal(QStringLiteral("in")))
        != 0) {
        state.SkipWithError("the bilateral filter could not be linked");
        return;
    }
    for (auto _ : state) {
        bilateral->notifyOutputNodes();
        StoppingObserver observer;
        observer.start();
        int result = 0;
        std::thread build(
            [bilateral, &observer, &result] { result = bilateral->onFilterStart(&observer); });
        build.join();
        BenchSupport::setIterationTime(state, observer.secondsSinceTheRequest());
        if (result != -1)
            state.SkipWithError("the build was not stopped");
    }
}

VipsImage *discMask()
{
    VipsImage *mask = vips_image_new_matrix(21, 21);
    int taps = 0;
    for (int dy = -10; dy <= 10; ++dy) {
        for (int dx = -10; dx <= 10; ++dx) {
            const bool in = dx * dx + dy * dy <= 100;
            *VIPS_MATRIX(mask, dx + 10, dy + 10) = in ? 1.0 : 0.0;
            taps += in;
        }
    }
    vips_image_set_double(mask, "scale", taps);
    vips_image_set_double(mask, "offset", 0.0);
    return mask;
}

VipsImage *sharpenMask()
{
    VipsImage *mask = vips_image_new_matrix(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            *VIPS_MATRIX(mask, x, y) = (x == 1 && y == 1) ? 9.0 : -1.0;
    vips_image_set_double(mask, "scale", 1.0);
    vips_image_set_double(mask, "offset", 0.0);
    return mask;
}

void vipsChain(benchmark::State &state, int threads)
{
    const QImage &source = noisePicture();
    static std::vector<unsigned char> rgb;
    if (rgb.empty()) {
        rgb.resize(size_t(source.width()) * size_t(source.height()) * 3);
        size_t i = 0;
        for (int y = 0; y < source.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(source.constScanLine(y));
            for (int x = 0; x < source.width(); ++x) {
                rgb[i++] = static_cast<unsigned char>(qRed(line[x]));
                rgb[i++] = static_cast<unsigned char>(qGreen(line[x]));
                rgb[i++] = static_cast<unsigned char>(qBlue(line[x]));
            }
        }
    }
    vips_concurrency_set(threads);
    VipsImage *disc = discMask();
    VipsImage *sharp = sharpenMask();
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        VipsImage *in = vips_image_new_from_memory(
            rgb.data(), rgb.size(), source.width(), source.height(), 3, VIPS_FORMAT_UCHAR);
        VipsImage *blurred = nullptr;
        VipsImage *sharpened = nullptr;
        VipsImage *product = nullptr;
        VipsImage *scaled = nullptr;
        size_t bytes = 0;
        void *memory = nullptr;
        if (vips_conv(in, &blurred, disc, "precision", VIPS_PRECISION_INTEGER, nullptr) == 0
            && vips_conv(blurred, &sharpened, sharp, "precision", VIPS_PRECISION_INTEGER, nullptr)
                == 0
            && vips_multiply(sharpened, in, &product, nullptr) == 0
            && vips_linear1(product, &scaled, 1.0 / 128.0, 0.0, "uchar", TRUE, nullptr) == 0)
            memory = vips_image_write_to_memory(scaled, &bytes);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (!memory)
            state.SkipWithError(vips_error_buffer());
        g_free(memory);
        for (VipsImage *image : {scaled, product, sharpened, blurred, in}) {
            if (image)
                g_object_unref(image);
        }
    }
    g_object_unref(sharp);
    g_object_unref(disc);
}

void chain1(benchmark::State &state)
{
    chainPass(state, 1);
}
void chain2(benchmark::State &state)
{
    chainPass(state, 2);
}
void chain4(benchmark::State &state)
{
    chainPass(state, 4);
}
void chain8(benchmark::State &state)
{
    chainPass(state, 8);
}
void cancel1(benchmark::State &state)
{
    chainCancel(state, 1);
}
void cancel8(benchmark::State &state)
{
    chainCancel(state, 8);
}
void vips1(benchmark::State &state)
{
    vipsChain(state, 1);
}
void vips2(benchmark::State &state)
{
    vipsChain(state, 2);
}
void vips4(benchmark::State &state)
{
    vipsChain(state, 4);
}
void vips8(benchmark::State &state)
{
    vipsChain(state, 8);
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
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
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
    if (VIPS_INIT(argv[0]) != 0)
        return 1;
    picture(4096, 4096);
    noisePicture();
    BenchSupport::registerTimed({
        {"pass4096One", pass4096One, 3},
        {"copy4096", copy4096, 3},
        {"passOddOne", passOddOne, 10},
        {"copyOdd", copyOdd, 10},
        {"chainChecked", chainChecked, 2},
        {"chainUnchecked", chainUnchecked, 2},
        {"cancel1", cancel1, 2},
        {"cancel8", cancel8, 2},
        {"bilateralCancel", bilateralCancel, 2},
    });
    // The chain's passes take seconds each: one pass and one repetition, so that the whole run
    // stays within three minutes.
    const std::pair<const char *, void (*)(benchmark::State &)> chains[]
        = {{"chain1", chain1}, {"chain2", chain2}, {"chain4", chain4}, {"chain8", chain8},
            {"vips1", vips1}, {"vips2", vips2}, {"vips4", vips4}, {"vips8", vips8}};
    for (const auto &chain : chains)
        BenchSupport::registerTimed(chain.first, chain.second, 1)->Repetitions(1);
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio(
        "4096 x 4096 pass, one thread / direct copy", "pass4096One", "copy4096", "at most 2");
    reporter.printRatio("1021 x 1084 pass, one thread / direct copy", "passOddOne", "copyOdd",
        "at most 2", BenchSupport::RatioSpacing::None);
    reporter.printRatio("chain of 300 sub-graphs, links with the pull test / without",
        "chainChecked", "chainUnchecked", "each link walks the chain");
    const char *const counts[] = {"1", "2", "4", "8"};
    for (const char *n : counts) {
        const std::string what
            = std::string("blur, sharpen and multiply chain, ") + n + " thread(s) / libvips";
        reporter.printRatio(what.c_str(), (std::string("chain") + n).c_str(),
            (std::string("vips") + n).c_str(), "at most 1",
            n[0] == '1' ? BenchSupport::RatioSpacing::BlankLineBefore
                        : BenchSupport::RatioSpacing::None);
    }
    reporter.printTime("stop request halfway through the chain, 1 thread, until the pass stops",
        "cancel1", "at most 100 ms");
    reporter.printTime("stop request halfway through the chain, 8 threads, until the pass stops",
        "cancel8", "at most 100 ms", BenchSupport::RatioSpacing::None);
    reporter.printTime(
        "stop request half a second into a size-200 bilateral build, until it returns",
        "bilateralCancel", "at most 100 ms", BenchSupport::RatioSpacing::None);
    vips_shutdown();
    benchmark::Shutdown();
    return reporter.finish();
}
