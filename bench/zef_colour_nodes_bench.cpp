// The image-effect colour nodes on seeded RGB32 pictures of a round 4096 x 4096 and an odd
// 1021 x 1084 (every case runs on each, its name ending in the size; every line names the size it
// measured), each pass on one thread against a peer library on the same pixels (one peer thread,
// results written to memory), every peer giving the pass's colours (checked on its first result):
// - source -> Inversion -> result against libvips' vips_invert and source -> Levels (20, 230, 30)
//   -> result against vips_maplut with the node's own table, on the picture's packed RGB bytes:
//   goals at most 1.5 x;
// - source -> HSV (+30, +20, -10) -> result against OpenCV's cvtColor to HSV, the three additions
//   (saturating; hue in OpenCV's half degrees, clamped to 179) and cvtColor back: goal at most 4 x
//   (OpenCV's 8-bit HSV is coarser than the node's, so these colours are not checked);
// - the table nodes against libvips mapping through the same table: source -> Trigonometric (the
//   table path) and Power (the base linked to the source, the exponent a parameter: a table per
//   channel since the exponent is one) -> result against vips_maplut with the node's table of 256
//   entries, and Threshold (smooth 20), whose table is indexed by the sum of the three channels,
//   against vips_recomb summing the bands and vips_maplut with the node's table of 766 colours:
//   goals at most 2 x;
// - Brightness / Contrast (contrast 20, brightness -10), whose every output channel depends on all
//   three input channels (the contrast table, then the colour's HSV value scaled), against OpenCV
//   doing the same in floating point: cv::LUT with the same contrast table, cvtColor to HSV, the
//   value scaled and clamped, cvtColor back and the rounding to 8 bits, every channel within one
//   level of the pass's (the node keeps QColor's 16-bit HSV): goal at most 2 x;
// - Max of the source and an Inversion of it against OpenCV's cv::max of the same two pictures
//   (goal at most 3 x);
// - Equalize and Normalize, each with its preparation, against vips_hist_equal of every band and
//   against OpenCV's cv::normalize with NORM_MINMAX per channel with the split and the merge
//   (goals at most 4 x and 3 x).
// The ratios and the machine's cores are printed after the run.

#include "bench_support.h"

#include "ltn_terminal.h"
#include "ltzn_autoadjust.h"
#include "ltzn_brightnesscontrast.h"
#include "ltzn_colouradjustment.h"
#include "ltzn_conversion.h"
#include "ltzn_mathsnodes.h"
#include "ltzn_nodegraph.h"
#include "ltzn_powernodes.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

// Qt's "signals" keyword would break GLib's headers, which use it as a name.
#undef signals
#include <vips/vips.h>

#include <QImage>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using LTZEFNodes::ZEFNodeGraph;

namespace {

// The sizes measured: each case is registered once per size, with the size's suffix.
struct PictureSize
{
    int width;
    int height;
    const char *suffix;
    const char *label;
};

const PictureSize Sizes[] = {
    {4096, 4096, "/4096x4096", "4096 x 4096"},
    {1021, 1084, "/1021x1084", "1021 x 1084"},
};
constexpr int SizeCount = int(sizeof Sizes / sizeof Sizes[0]);

// The size of the running case (set by its registration before it runs).
int g_size = 0;

int width()
{
    return Sizes[g_size].width;
}

int height()
{
    return Sizes[g_size].height;
}

// Registers every run of the table once per size, its name followed by the size's suffix; the
// run measures the pictures of that size.
void registerSized(std::initializer_list<BenchSupport::TimedRun> runs)
{
    for (int size = 0; size < SizeCount; ++size) {
        for (const BenchSupport::TimedRun &run : runs) {
            const std::string name = std::string(run.name) + Sizes[size].suffix;
            BenchSupport::registerTimed(
                name.c_str(),
                [size, function = run.function](benchmark::State &state) {
                    g_size = size;
                    function(state);
                },
                run.iterations);
        }
    }
}

// Prints the ratio of measured to base on each size, as "<subject> on <size>, <comparison>", the
// first line after a blank line when spacing asks for one.
void printSized(const BenchSupport::BestTimeReporter &reporter, const char *subject,
    const char *comparison, const char *measured, const char *base, const char *goal,
    BenchSupport::RatioSpacing spacing = BenchSupport::RatioSpacing::BlankLineBefore)
{
    for (int size = 0; size < SizeCount; ++size) {
        const std::string what
            = std::string(subject) + " on " + Sizes[size].label + ", " + comparison;
        reporter.printRatio(what.c_str(), (std::string(measured) + Sizes[size].suffix).c_str(),
            (std::string(base) + Sizes[size].suffix).c_str(), goal,
            size == 0 ? spacing : BenchSupport::RatioSpacing::None);
    }
}

// The seeded picture of the running case's size.
const QImage &picture()
{
    static QImage seeded[SizeCount];
    QImage &image = seeded[g_size];
    if (image.isNull()) {
        image = QImage(width(), height(), QImage::Format_RGB32);
        QRandomGenerator random(2048);
        for (int y = 0; y < height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width(); ++x)
                line[x] = 0xff000000u | (random.generate() & 0x00ffffffu);
        }
    }
    return image;
}

// The picture's pixels as packed R, G, B bytes.
const std::vector<unsigned char> &packedRgb()
{
    static std::vector<unsigned char> packed[SizeCount];
    std::vector<unsigned char> &bytes = packed[g_size];
    if (bytes.empty()) {
        bytes.resize(size_t(width()) * height() * 3);
        size_t i = 0;
        for (int y = 0; y < height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(picture().constScanLine(y));
            for (int x = 0; x < width(); ++x) {
                bytes[i++] = static_cast<unsigned char>(qRed(line[x]));
                bytes[i++] = static_cast<unsigned char>(qGreen(line[x]));
                bytes[i++] = static_cast<unsigned char>(qBlue(line[x]));
            }
        }
    }
    return bytes;
}

// The picture's pixels as OpenCV keeps them: packed B, G, R bytes.
cv::Mat packedBgr()
{
    cv::Mat bgr(height(), width(), CV_8UC3);
    const std::vector<unsigned char> &rgb = packedRgb();
    for (int y = 0; y < height(); ++y) {
        auto *row = bgr.ptr<unsigned char>(y);
        const unsigned char *in = rgb.data() + size_t(y) * width() * 3;
        for (int x = 0; x < width(); ++x) {
            row[3 * x] = in[3 * x + 2];
            row[3 * x + 1] = in[3 * x + 1];
            row[3 * x + 2] = in[3 * x];
        }
    }
    return bgr;
}

// --- Automatic adjustment and brightness nodes ---------------------------------------------------

// A graph over the picture: source -> the node made by create -> result.
class AdjustGraph
{
public:
    AdjustGraph(LTNodes::Node *(*create)(int), const char *in, const char *out)
        : m_graph(nullptr)
    {
        m_graph.setUp(&picture(), nullptr, nullptr, false);
        LTNodes::Node *source = m_graph.findFirstNode(LTZEFNodes::originalImageUuid(), false);
        LTNodes::Node *result = m_graph.findFirstNode(LTZEFNodes::filteredImageUuid(), false);
        result->getTerminal(QStringLiteral("rgb"))->disconnectAll(false);
        m_node = m_graph.addNode(create(-1), -1);
        source->getTerminal(QStringLiteral("rgb"))->connect(m_node->getTerminal(QLatin1String(in)));
        m_node->getTerminal(QLatin1String(out))
            ->connect(result->getTerminal(QStringLiteral("rgb")));
    }

    int filter() { return m_graph.filter(nullptr, 1); }
    LTZEFNodes::ZEFNode *node() const { return m_node; }
    const QImage &result() const { return *m_graph.filteredImage(); }

private:
    ZEFNodeGraph m_graph;
    LTZEFNodes::ZEFNode *m_node = nullptr;
};

void adjustPass(benchmark::State &state, AdjustGraph &graph)
{
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        const int result = graph.filter();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (result != 0)
            state.SkipWithError("the pass failed");
    }
}

void equalizeOne(benchmark::State &state)
{
    AdjustGraph graph(LTZEFNodes::NodeEqualize::create, "in", "rgb");
    adjustPass(state, graph);
}

void normalizeOne(benchmark::State &state)
{
    AdjustGraph graph(LTZEFNodes::NodeNormalize::create, "rgbIn", "rgbOut");
    adjustPass(state, graph);
}

const int ContrastFactor = 20;
const int BrightnessFactor = -10;

void setBrightnessContrast(AdjustGraph &graph)
{
    graph.node()->paramContainer()->setIntParam(QStringLiteral("Contrast Factor"), ContrastFactor);
    graph.node()->paramContainer()->setIntParam(
        QStringLiteral("Brightness Factor"), BrightnessFactor);
}

void brightnessContrastOne(benchmark::State &state)
{
    AdjustGraph graph(LTZEFNodes::NodeBrightnessContrast::create, "in", "rgb");
    setBrightnessContrast(graph);
    adjustPass(state, graph);
}

// The peers: libvips and OpenCV on the packed picture.
void vipsHistEqual(benchmark::State &state)
{
    vips_concurrency_set(1);
    const std::vector<unsigned char> &rgb = packedRgb();
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        VipsImage *in = vips_image_new_from_memory(
            rgb.data(), rgb.size(), width(), height(), 3, VIPS_FORMAT_UCHAR);
        VipsImage *out = nullptr;
        size_t bytes = 0;
        void *memory = nullptr;
        if (vips_hist_equal(in, &out, nullptr) == 0)
            memory = vips_image_write_to_memory(out, &bytes);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (!memory || bytes != rgb.size())
            state.SkipWithError(memory ? "vips_hist_equal gave another size" : vips_error_buffer());
        g_free(memory);
        if (out)
            g_object_unref(out);
        g_object_unref(in);
    }
}

void openCvNormalize(benchmark::State &state)
{
    cv::setNumThreads(1);
    const cv::Mat bgr = packedBgr();
    std::vector<cv::Mat> channels;
    cv::Mat merged;
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        cv::split(bgr, channels);
        for (cv::Mat &channel : channels)
            cv::normalize(channel, channel, 0, 255, cv::NORM_MINMAX);
        cv::merge(channels, merged);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        benchmark::DoNotOptimize(merged.data);
    }
}

// The largest difference of a channel between packed B, G, R bytes and the pass's picture.
int largestDifference(const cv::Mat &bgr, const QImage &image)
{
    int largest = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        const unsigned char *row = bgr.ptr<unsigned char>(y);
        for (int x = 0; x < image.width(); ++x) {
            largest = std::max({largest, std::abs(row[3 * x] - qBlue(line[x])),
                std::abs(row[3 * x + 1] - qGreen(line[x])),
                std::abs(row[3 * x + 2] - qRed(line[x]))});
        }
    }
    return largest;
}

// Brightness / Contrast in OpenCV: the node's contrast table through cv::LUT, then the HSV value
// scaled by the brightness factor and clamped to 1 in floating point, and back to 8 bits.
void openCvBrightnessContrast(benchmark::State &state)
{
    cv::setNumThreads(1);
    AdjustGraph graph(LTZEFNodes::NodeBrightnessContrast::create, "in", "rgb");
    setBrightnessContrast(graph);
    if (graph.filter() != 0) {
        state.SkipWithError("the pass failed");
        return;
    }
    const double contrast = (100 + ContrastFactor) / 100.0;
    const float brightness = float((100 + BrightnessFactor) / 100.0);
    cv::Mat table(1, 256, CV_8U);
    for (int level = 0; level < 256; ++level)
        table.at<unsigned char>(level)
            = static_cast<unsigned char>(LTZEFNodes::contrastChannel(level, contrast));
    const cv::Mat bgr = packedBgr();
    cv::Mat contrasted;
    cv::Mat unit;
    cv::Mat hsv;
    cv::Mat back;
    cv::Mat out;
    bool checked = false;
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        cv::LUT(bgr, table, contrasted);
        contrasted.convertTo(unit, CV_32F, 1.0 / 255.0);
        cv::cvtColor(unit, hsv, cv::COLOR_BGR2HSV);
        for (int y = 0; y < height(); ++y) {
            auto *row = hsv.ptr<float>(y);
            for (int x = 0; x < width(); ++x)
                row[3 * x + 2] = std::min(row[3 * x + 2] * brightness, 1.0f);
        }
        cv::cvtColor(hsv, back, cv::COLOR_HSV2BGR);
        back.convertTo(out, CV_8U, 255.0);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (!checked) {
            checked = true;
            if (largestDifference(out, graph.result()) > 1)
                state.SkipWithError("OpenCV and the pass give different colours");
        }
        benchmark::DoNotOptimize(out.data);
    }
}

void registerAdjustments()
{
    registerSized({
        {"equalizeOne", equalizeOne, 3},
        {"vipsHistEqual", vipsHistEqual, 5},
        {"normalizeOne", normalizeOne, 5},
        {"openCvNormalize", openCvNormalize, 5},
        {"brightnessContrastOne", brightnessContrastOne, 3},
        {"openCvBrightnessContrast", openCvBrightnessContrast, 3},
    });
}

void printAdjustmentRatios(const BenchSupport::BestTimeReporter &reporter)
{
    printSized(reporter, "Equalize pass with its preparation", "1 thread / vips_hist_equal",
        "equalizeOne", "vipsHistEqual", "at most 4");
    printSized(reporter, "Normalize pass with its preparation",
        "1 thread / OpenCV normalize per channel with split and merge", "normalizeOne",
        "openCvNormalize", "at most 3", BenchSupport::RatioSpacing::None);
    printSized(reporter, "Brightness / Contrast pass",
        "1 thread / OpenCV LUT and HSV value scaling", "brightnessContrastOne",
        "openCvBrightnessContrast", "at most 2", BenchSupport::RatioSpacing::None);
}

enum class Chain { Inversion, Levels, HSV };

// A graph over the picture: source -> node -> result.
class ChainGraph
{
public:
    explicit ChainGraph(Chain chain)
        : m_graph(nullptr)
    {
        m_graph.setUp(&picture(), nullptr, nullptr, false);
        LTNodes::Node *source = m_graph.findFirstNode(LTZEFNodes::originalImageUuid(), false);
        LTNodes::Node *result = m_graph.findFirstNode(LTZEFNodes::filteredImageUuid(), false);
        result->getTerminal(QStringLiteral("rgb"))->disconnectAll(false);
        const char *in = "inRgb";
        const char *out = "outRgb";
        LTZEFNodes::ZEFNode *node = nullptr;
        if (chain == Chain::Inversion) {
            node = m_graph.addNode(new LTZEFNodes::NodeInversion(-1), -1);
        } else if (chain == Chain::Levels) {
            node = m_graph.addNode(new LTZEFNodes::NodeLevels(-1), -1);
            node->paramContainer()->setIntParam(QStringLiteral("Black point"), 20);
            node->paramContainer()->setIntParam(QStringLiteral("White point"), 230);
            node->paramContainer()->setIntParam(QStringLiteral("Gamma"), 30);
            in = "source";
            out = "out";
        } else {
            node = m_graph.addNode(new LTZEFNodes::NodeHSV(-1), -1);
            node->paramContainer()->setIntParam(QStringLiteral("Hue"), 30);
            node->paramContainer()->setIntParam(QStringLiteral("Saturation"), 20);
            node->paramContainer()->setIntParam(QStringLiteral("Value"), -10);
            in = "rgb";
            out = "out rgb";
        }
        m_node = node;
        source->getTerminal(QStringLiteral("rgb"))->connect(node->getTerminal(QLatin1String(in)));
        node->getTerminal(QLatin1String(out))->connect(result->getTerminal(QStringLiteral("rgb")));
    }

    int filter(int threads) { return m_graph.filter(nullptr, threads); }
    const QImage &result() const { return *m_graph.filteredImage(); }
    LTZEFNodes::ZEFNode *node() const { return m_node; }

private:
    ZEFNodeGraph m_graph;
    LTZEFNodes::ZEFNode *m_node = nullptr;
};

void pass(benchmark::State &state, Chain chain)
{
    ChainGraph graph(chain);
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        const int result = graph.filter(1);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (result != 0)
            state.SkipWithError("the pass failed");
    }
}

void inversionOne(benchmark::State &state)
{
    pass(state, Chain::Inversion);
}
void levelsOne(benchmark::State &state)
{
    pass(state, Chain::Levels);
}
void hsvOne(benchmark::State &state)
{
    pass(state, Chain::HSV);
}

// --- libvips -------------------------------------------------------------------------------------

// Whether the packed RGB bytes equal the RGB of the pass's picture.
bool sameRgb(const unsigned char *bytes, const QImage &image)
{
    size_t i = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x, i += 3) {
            if (bytes[i] != qRed(line[x]) || bytes[i + 1] != qGreen(line[x])
                || bytes[i + 2] != qBlue(line[x]))
                return false;
        }
    }
    return true;
}

// vips_invert, or vips_maplut with the Levels node's table, on the packed picture.
void vips(benchmark::State &state, Chain chain)
{
    vips_concurrency_set(1);
    const std::vector<unsigned char> &rgb = packedRgb();
    ChainGraph graph(chain);
    if (graph.filter(1) != 0) {
        state.SkipWithError("the pass failed");
        return;
    }
    unsigned char table[256];
    if (chain == Chain::Levels) {
        const auto *levels = dynamic_cast<const LTZEFNodes::NodeLevels *>(graph.node());
        std::memcpy(table, levels->table().table, sizeof table);
    }
    VipsImage *lut = vips_image_new_from_memory(table, sizeof table, 256, 1, 1, VIPS_FORMAT_UCHAR);
    bool checked = false;
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        VipsImage *in = vips_image_new_from_memory(
            rgb.data(), rgb.size(), width(), height(), 3, VIPS_FORMAT_UCHAR);
        VipsImage *out = nullptr;
        size_t bytes = 0;
        void *memory = nullptr;
        const int made = chain == Chain::Inversion ? vips_invert(in, &out, nullptr)
                                                   : vips_maplut(in, &out, lut, nullptr);
        if (made == 0)
            memory = vips_image_write_to_memory(out, &bytes);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (!memory) {
            state.SkipWithError(vips_error_buffer());
        } else if (!checked) {
            checked = true;
            if (bytes != rgb.size()
                || !sameRgb(static_cast<const unsigned char *>(memory), graph.result()))
                state.SkipWithError("libvips and the pass give different pixels");
        }
        g_free(memory);
        if (out)
            g_object_unref(out);
        g_object_unref(in);
    }
    g_object_unref(lut);
}

void vipsInvert(benchmark::State &state)
{
    vips(state, Chain::Inversion);
}
void vipsMaplut(benchmark::State &state)
{
    vips(state, Chain::Levels);
}

// --- OpenCV --------------------------------------------------------------------------------------

void openCvHsv(benchmark::State &state)
{
    cv::setNumThreads(1);
    const cv::Mat bgr = packedBgr();
    cv::Mat hsv;
    cv::Mat back;
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        cv::cvtColor(bgr, hsv, cv::COLOR_BGR2HSV);
        for (int y = 0; y < height(); ++y) {
            auto *row = hsv.ptr<unsigned char>(y);
            for (int x = 0; x < width(); ++x) {
                row[3 * x] = static_cast<unsigned char>(std::min(row[3 * x] + 15, 179));
                row[3 * x + 1] = static_cast<unsigned char>(std::min(row[3 * x + 1] + 20, 255));
                row[3 * x + 2] = static_cast<unsigned char>(std::max(row[3 * x + 2] - 10, 0));
            }
        }
        cv::cvtColor(hsv, back, cv::COLOR_HSV2BGR);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        benchmark::DoNotOptimize(back.data);
    }
}

// --- Conversion and maths nodes ------------------------------------------------------------------

namespace maths {

// The exponent of the Power rows, as the node reads it (an 8-bit colour channel over 255) and as
// libvips is given it.
const int PowerExponent = 128;

enum class Chain { Trigonometric, Threshold, Max, Power };

// source -> node -> result; Max takes the source and an Inversion of it.
class MathsGraph
{
public:
    explicit MathsGraph(Chain chain, const QImage &sourcePicture = picture())
        : m_graph(nullptr)
    {
        m_graph.setUp(&sourcePicture, nullptr, nullptr, false);
        LTNodes::Node *source = m_graph.findFirstNode(LTZEFNodes::originalImageUuid(), false);
        LTNodes::Node *result = m_graph.findFirstNode(LTZEFNodes::filteredImageUuid(), false);
        result->getTerminal(QStringLiteral("rgb"))->disconnectAll(false);
        LTNodes::Terminal *rgb = source->getTerminal(QStringLiteral("rgb"));
        LTZEFNodes::ZEFNode *node = nullptr;
        const char *out = "rgbOut";
        switch (chain) {
        case Chain::Trigonometric:
            node = m_graph.addNode(new LTZEFNodes::NodeTrigonometric(-1), -1);
            node->paramContainer()->setFloatParam(QStringLiteral("frequency"), 2.5f);
            rgb->connect(node->getTerminal(QStringLiteral("in")));
            out = "out";
            break;
        case Chain::Threshold:
            node = m_graph.addNode(new LTZEFNodes::NodeThreshold(-1), -1);
            node->paramContainer()->setIntParam(QStringLiteral("Smooth"), 20);
            rgb->connect(node->getTerminal(QStringLiteral("source")));
            out = "out";
            break;
        case Chain::Max: {
            node = m_graph.addNode(new LTZEFNodes::NodeMax(-1), -1);
            LTZEFNodes::ZEFNode *inversion = m_graph.addNode(new LTZEFNodes::NodeInversion(-1), -1);
            rgb->connect(inversion->getTerminal(QStringLiteral("inRgb")));
            rgb->connect(node->getTerminal(QStringLiteral("rgbIn1")));
            inversion->getTerminal(QStringLiteral("outRgb"))
                ->connect(node->getTerminal(QStringLiteral("rgbIn2")));
            break;
        }
        case Chain::Power:
            node = m_graph.addNode(new LTZEFNodes::NodePower(-1), -1);
            node->paramContainer()->setColorParam(QStringLiteral("exponent"),
                VAZevir::Color(PowerExponent, PowerExponent, PowerExponent, 255, 2.2f));
            rgb->connect(node->getTerminal(QStringLiteral("rgbInBase")));
            break;
        }
        node->getTerminal(QLatin1String(out))->connect(result->getTerminal(QStringLiteral("rgb")));
        m_node = node;
    }

    int filter(int threads) { return m_graph.filter(nullptr, threads); }
    const QImage &result() const { return *m_graph.filteredImage(); }
    LTZEFNodes::ZEFNode *node() const { return m_node; }

private:
    ZEFNodeGraph m_graph;
    LTZEFNodes::ZEFNode *m_node = nullptr;
};

void mathsPass(benchmark::State &state, Chain chain)
{
    MathsGraph graph(chain);
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        const int result = graph.filter(1);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (result != 0)
            state.SkipWithError("the pass failed");
    }
}

void trigonometricOne(benchmark::State &state)
{
    mathsPass(state, Chain::Trigonometric);
}
void thresholdOne(benchmark::State &state)
{
    mathsPass(state, Chain::Threshold);
}
void maxOne(benchmark::State &state)
{
    mathsPass(state, Chain::Max);
}
void powerOne(benchmark::State &state)
{
    mathsPass(state, Chain::Power);
}

// cv::max of the picture and its inverse (packed BGR bytes, as OpenCV keeps them).
void openCvMax(benchmark::State &state)
{
    cv::setNumThreads(1);
    const std::vector<unsigned char> &rgb = packedRgb();
    cv::Mat picture(height(), width(), CV_8UC3, const_cast<unsigned char *>(rgb.data()));
    cv::Mat inverse = cv::Scalar::all(255) - picture;
    cv::Mat out;
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        cv::max(picture, inverse, out);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        benchmark::DoNotOptimize(out.data);
    }
}

// vips_maplut of the packed picture through lut (entries x 1, 3 bands: a colour per entry, or 1
// band: each channel mapped alike), after vips_recomb summing the three bands into the index when
// summed; one vips thread, written to memory; the first result must equal the pass's picture.
void vipsMapped(benchmark::State &state, const QImage &pass, const std::vector<unsigned char> &lut,
    int lutBands, bool summed)
{
    vips_concurrency_set(1);
    const std::vector<unsigned char> &rgb = packedRgb();
    const int entries = int(lut.size()) / lutBands;
    VipsImage *table = vips_image_new_from_memory(
        lut.data(), lut.size(), entries, 1, lutBands, VIPS_FORMAT_UCHAR);
    const double ones[3] = {1.0, 1.0, 1.0};
    VipsImage *sum = vips_image_new_matrix_from_array(3, 1, ones, 3);
    bool checked = false;
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        VipsImage *in = vips_image_new_from_memory(
            rgb.data(), rgb.size(), width(), height(), 3, VIPS_FORMAT_UCHAR);
        VipsImage *summedBands = nullptr;
        VipsImage *index = nullptr;
        VipsImage *out = nullptr;
        size_t bytes = 0;
        void *memory = nullptr;
        bool made = true;
        if (summed) {
            made = vips_recomb(in, &summedBands, sum, nullptr) == 0
                && vips_cast_ushort(summedBands, &index, nullptr) == 0;
        }
        if (made && vips_maplut(summed ? index : in, &out, table, nullptr) == 0)
            memory = vips_image_write_to_memory(out, &bytes);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (!memory) {
            state.SkipWithError(vips_error_buffer());
        } else if (!checked) {
            checked = true;
            if (bytes != rgb.size() || !sameRgb(static_cast<const unsigned char *>(memory), pass))
                state.SkipWithError("libvips and the pass give different pixels");
        }
        g_free(memory);
        for (VipsImage *image : {out, index, summedBands})
            if (image)
                g_object_unref(image);
        g_object_unref(in);
    }
    g_object_unref(sum);
    g_object_unref(table);
}

// vips_maplut through the table of 256 levels that makeTable takes from the node of a pass over
// the picture.
template<class MakeTable>
void vipsNodeTable(benchmark::State &state, Chain chain, MakeTable makeTable)
{
    MathsGraph graph(chain);
    if (graph.filter(1) != 0) {
        state.SkipWithError("the pass failed");
        return;
    }
    vipsMapped(state, graph.result(), makeTable(graph.node()), 1, false);
}

// The Trigonometric node's table.
void vipsTrigonometricTable(benchmark::State &state)
{
    vipsNodeTable(state, Chain::Trigonometric, [](const LTZEFNodes::ZEFNode *node) {
        const unsigned char *table
            = dynamic_cast<const LTZEFNodes::NodeTrigonometric *>(node)->table();
        return std::vector<unsigned char>(table, table + 256);
    });
}

// The Power node's table for the exponent of the Power rows (the same in every channel).
void vipsPowerTable(benchmark::State &state)
{
    vipsNodeTable(state, Chain::Power, [](const LTZEFNodes::ZEFNode *node) {
        const auto *power = dynamic_cast<const LTZEFNodes::NodePower *>(node);
        std::vector<unsigned char> table(256);
        for (int level = 0; level < 256; ++level)
            table[size_t(level)]
                = static_cast<unsigned char>(power->powChannel(level, PowerExponent));
        return table;
    });
}

// The Threshold node's colour of every sum of the three channels (0..765), as the node gives it
// for a picture of one pixel per sum, through vips_recomb and vips_maplut.
void vipsThresholdTable(benchmark::State &state)
{
    MathsGraph graph(Chain::Threshold);
    QImage sums(766, 1, QImage::Format_RGB32);
    for (int sum = 0; sum < 766; ++sum) {
        sums.setPixel(sum, 0,
            qRgb(std::min(sum, 255), std::clamp(sum - 255, 0, 255), std::clamp(sum - 510, 0, 255)));
    }
    MathsGraph ofSums(Chain::Threshold, sums);
    if (graph.filter(1) != 0 || ofSums.filter(1) != 0) {
        state.SkipWithError("the pass failed");
        return;
    }
    std::vector<unsigned char> lut(size_t(766) * 3);
    for (int sum = 0; sum < 766; ++sum) {
        const QRgb colour = ofSums.result().pixel(sum, 0);
        lut[size_t(sum) * 3] = static_cast<unsigned char>(qRed(colour));
        lut[size_t(sum) * 3 + 1] = static_cast<unsigned char>(qGreen(colour));
        lut[size_t(sum) * 3 + 2] = static_cast<unsigned char>(qBlue(colour));
    }
    vipsMapped(state, graph.result(), lut, 3, true);
}

void registerRows()
{
    registerSized({
        {"trigonometricOne", trigonometricOne, 5},
        {"thresholdOne", thresholdOne, 5},
        {"maxOne", maxOne, 5},
        {"powerOne", powerOne, 3},
        {"openCvMax", openCvMax, 5},
        {"vipsTrigonometricTable", vipsTrigonometricTable, 5},
        {"vipsPowerTable", vipsPowerTable, 5},
        {"vipsThresholdTable", vipsThresholdTable, 5},
    });
}

void printRatios(BenchSupport::BestTimeReporter &reporter)
{
    printSized(reporter, "Trigonometric pass", "1 thread / vips_maplut with its table",
        "trigonometricOne", "vipsTrigonometricTable", "at most 2");
    printSized(reporter, "Threshold (smooth 20) pass",
        "1 thread / vips_recomb sum and vips_maplut with its table", "thresholdOne",
        "vipsThresholdTable", "at most 2", BenchSupport::RatioSpacing::None);
    printSized(reporter, "Max pass", "1 thread / OpenCV cv::max", "maxOne", "openCvMax",
        "at most 3", BenchSupport::RatioSpacing::None);
    printSized(reporter, "Power pass", "1 thread / vips_maplut with its table", "powerOne",
        "vipsPowerTable", "at most 2", BenchSupport::RatioSpacing::None);
}

} // namespace maths

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    if (VIPS_INIT(argv[0]) != 0)
        return 1;
    vips_cache_set_max(0);
    // The pictures are made before any case runs.
    for (g_size = 0; g_size < SizeCount; ++g_size)
        packedRgb();
    g_size = 0;
    registerAdjustments();
    registerSized({
        {"inversionOne", inversionOne, 5},
        {"levelsOne", levelsOne, 5},
        {"hsvOne", hsvOne, 3},
        {"vipsInvert", vipsInvert, 5},
        {"vipsMaplut", vipsMaplut, 5},
        {"openCvHsv", openCvHsv, 5},
    });
    maths::registerRows();
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\ncores: %u; every pass on 1 thread, every peer on 1 thread\n",
        std::thread::hardware_concurrency());
    printSized(reporter, "Inversion pass", "1 thread / vips_invert", "inversionOne", "vipsInvert",
        "at most 1.5");
    printSized(reporter, "Levels pass", "1 thread / vips_maplut", "levelsOne", "vipsMaplut",
        "at most 1.5", BenchSupport::RatioSpacing::None);
    printSized(reporter, "HSV pass", "1 thread / OpenCV cvtColor there and back", "hsvOne",
        "openCvHsv", "at most 4");
    printAdjustmentRatios(reporter);
    maths::printRatios(reporter);
    vips_shutdown();
    return reporter.finish();
}
