// Runs of a row against pixel-by-pixel samples: every interface of every node (and of its
// terminals) gives by getRow and getRow3 exactly the bytes that getSample and getSample3 give,
// on the stored graphs of the fuzz corpus, on every built-in type with its inputs linked to a
// picture and on a long chain; a pass, which fills its rows by runs, gives the pixels that
// sampling the result node's inputs pixel by pixel gives.

#include "colourpass.h"
#include "zeftestnodes.h"

#include "ltn_terminal.h"
#include "ltzn_autoadjust.h"
#include "ltzn_brightnesscontrast.h"
#include "ltzn_colouradjustment.h"
#include "ltzn_conversion.h"
#include "ltzn_mathsnodes.h"
#include "ltzn_node.h"
#include "ltzn_nodegraph.h"
#include "ltzn_nodetypes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QVector>

#include <vector>

using namespace LTZEFNodes;
using ZefTest::term;

namespace {

const int Width = 23;
const int Height = 11;

// Runs that start left of the picture and end right of it, a single pixel, an empty run, rows
// above and below the picture, and a run longer than the pieces in which nodes ask their inputs.
struct Run
{
    int x;
    int y;
    int n;
};
const Run Runs[] = {{-3, 0, 30}, {0, 4, 1}, {7, 2, 0}, {5, -2, 9}, {-300, 6, 700}, {2, 20, 25}};

// An ARGB32 picture whose colours and alpha vary from pixel to pixel.
QImage picture()
{
    QImage image(Width, Height, QImage::Format_ARGB32);
    QRandomGenerator random(23);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const QRgb c = random.generate();
            image.setPixel(x, y, (x + y) % 7 == 0 ? qRgba(x * 11, x * 11, x * 11, y * 20) : c);
        }
    }
    return image;
}

// A mask that leaves out some pixels, single ones and runs of them.
QVector<uint8_t> mask()
{
    QVector<uint8_t> bytes(Width * Height);
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i % 9 == 0 || (i / 5) % 7 == 3 ? 0 : 1 + i % 200);
    return bytes;
}

::testing::AssertionResult sameRuns(
    const Base1DGenerator *grey, const Base3DGenerator *colour, const QString &what)
{
    for (const Run &run : Runs) {
        if (colour) {
            // One word past the run tells whether the run wrote beyond its end.
            std::vector<QRgb> row(size_t(run.n) + 1, 0xdeadbeefu);
            colour->getRow3(run.x, run.y, run.n, row.data());
            for (int i = 0; i < run.n; ++i) {
                const QRgb want = colour->getSample3(QPoint(run.x + i, run.y));
                if (row[size_t(i)] != want) {
                    return ::testing::AssertionFailure()
                        << qPrintable(what) << ": colour at (" << run.x + i << ", " << run.y << ") "
                        << std::hex << row[size_t(i)] << " instead of " << want;
                }
            }
            if (row.back() != 0xdeadbeefu)
                return ::testing::AssertionFailure() << qPrintable(what) << ": wrote past a run";
        }
        if (grey) {
            std::vector<unsigned char> row(size_t(run.n) + 1, 0xa5);
            grey->getRow(run.x, run.y, run.n, row.data());
            for (int i = 0; i < run.n; ++i) {
                const unsigned char want = grey->getSample(QPoint(run.x + i, run.y));
                if (row[size_t(i)] != want) {
                    return ::testing::AssertionFailure()
                        << qPrintable(what) << ": grey at (" << run.x + i << ", " << run.y << ") "
                        << int(row[size_t(i)]) << " instead of " << int(want);
                }
            }
            if (row.back() != 0xa5)
                return ::testing::AssertionFailure() << qPrintable(what) << ": wrote past a run";
        }
    }
    return ::testing::AssertionSuccess();
}

// Every node of graph at any depth, through its own and its terminals' interfaces; the number of
// nodes checked.
int checkRuns(const LTNodes::NodeGraph &graph, const QString &where)
{
    int checked = 0;
    const QList<LTNodes::Node *> nodes = graph.nodeList();
    for (const LTNodes::Node *node : nodes) {
        const QString what = where + QLatin1Char(' ') + node->descriptor()->path;
        if (const auto *zef = dynamic_cast<const ZEFNode *>(node)) {
            EXPECT_TRUE(sameRuns(zef->toBase1DGenerator(), zef->toBase3DGenerator(), what));
            for (int i = 0; i < node->numTerminals(); ++i) {
                if (const auto *t = dynamic_cast<const ZEFTerminal *>(node->terminal(i))) {
                    EXPECT_TRUE(sameRuns(t->toBase1DGenerator(), t->toBase3DGenerator(),
                        what + QLatin1Char(':') + t->name()));
                }
            }
            ++checked;
        }
        if (const LTNodes::NodeGraph *inner = node->toNodeGraph())
            checked += checkRuns(*inner, what);
    }
    return checked;
}

// The picture a pass over the whole picture must give: the pixels of the result node's inputs
// (the source node's while the graph is disabled), asked one by one, alpha 255 without an alpha
// input and the neutral colour where the mask leaves a pixel out. Null when "rgb" gives nothing.
QImage pixelByPixel(ZEFNodeGraph &graph, const uint8_t *maskBytes)
{
    LTNodes::Node *result = graph.findFirstNode(filteredImageUuid(), false);
    const auto *source
        = dynamic_cast<const ZEFNode *>(graph.findFirstNode(originalImageUuid(), false));
    const Base3DGenerator *colour = nullptr;
    const Base1DGenerator *grey = nullptr;
    if (graph.getIntParam(QStringLiteral("disable")) != 0) {
        colour = source ? source->toBase3DGenerator() : nullptr;
        grey = source ? source->toBase1DGenerator() : nullptr;
    } else {
        const LTNodes::Terminal *rgb = term(result, "rgb");
        const LTNodes::Terminal *alpha = term(result, "alpha");
        if (rgb->numConnections() > 0)
            getGeneratorInterface(&colour, rgb->connectedTo(0), nullptr);
        if (alpha->numConnections() > 0)
            getGeneratorInterface(&grey, alpha->connectedTo(0), nullptr);
    }
    if (!colour)
        return QImage();
    QImage image(Width, Height, QImage::Format_ARGB32);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const QPoint p(x, y);
            QRgb pixel = NeutralColour;
            if (!maskBytes || maskBytes[y * Width + x] != 0)
                pixel = colour->getSample3(p) | (QRgb(grey ? grey->getSample(p) : 255) << 24);
            image.setPixel(x, y, pixel);
        }
    }
    return image;
}

// A pass on one and on three threads against the pixel-by-pixel picture (when the pass runs).
void checkPass(ZEFNodeGraph &graph, const uint8_t *maskBytes, const QString &what)
{
    for (const int threads : {1, 3}) {
        if (graph.filter(nullptr, threads) != 0)
            return;
        const QImage expected = pixelByPixel(graph, maskBytes);
        ASSERT_FALSE(expected.isNull()) << qPrintable(what);
        EXPECT_EQ(*graph.filteredImage(), expected)
            << qPrintable(what) << " on " << threads << " threads";
    }
}

TEST(RowSamples, CorpusGraphsGiveTheSamplesByRuns)
{
    const QDir corpus(QStringLiteral(ZEFTEST_CORPUS_DIR));
    const QStringList files = corpus.entryList({QStringLiteral("*.xml")}, QDir::Files);
    ASSERT_GE(files.size(), 20);
    const QImage image = picture();
    QVector<uint8_t> bytes = mask();
    int checked = 0;
    for (const QString &file : files) {
        QFile in(corpus.filePath(file));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QDomDocument document;
        if (!document.setContent(&in))
            continue;
        for (const bool masked : {false, true}) {
            ZEFNodeGraph graph(nullptr);
            graph.load(
                document.documentElement(), true, LTNodes::LoadAllConnections, nullptr, nullptr);
            ASSERT_EQ(graph.setUp(&image, masked ? bytes.data() : nullptr, nullptr, false), 0);
            checkPass(graph, masked ? bytes.data() : nullptr, file);
            checked += checkRuns(graph, file);
        }
    }
    EXPECT_GT(checked, 200);
}

TEST(RowSamples, EveryTypeLinkedToThePictureGivesItsSamplesByRuns)
{
    const QImage image = picture();
    int checked = 0;
    for (const LTNodes::NodeDescriptor *type : BuiltinZefNodeTypes::list()) {
        if (!type->create)
            continue;
        ZEFNodeGraph graph(nullptr);
        ASSERT_EQ(graph.setUp(&image, nullptr, nullptr, false), 0);
        LTNodes::Node *source = graph.findFirstNode(originalImageUuid(), false);
        ZEFNode *node = graph.addNode(type->create(-1), -1);
        if (!node)
            continue;
        const QString what = type->path;
        // Unlinked first (the parameters stand in for the inputs), then every input linked with
        // the picture's colour or alpha.
        graph.onFilterStart(nullptr);
        EXPECT_TRUE(sameRuns(node->toBase1DGenerator(), node->toBase3DGenerator(), what));
        for (int i = 0; i < node->numTerminals(); ++i) {
            LTNodes::Terminal *t = node->terminal(i);
            if (t->inConnectFlags() & ColourBit)
                term(source, "rgb")->connect(t);
            else if (t->inConnectFlags() & GreyBit)
                term(source, "alpha")->connect(t);
        }
        graph.onFilterStart(nullptr);
        checked += checkRuns(graph, what + QStringLiteral(" linked"));
    }
    EXPECT_GE(checked, 2 * 50);
}

// source -> Inversion -> Levels -> Trigonometric -> Threshold -> Max (with the source) -> Min
// (with the Inversion) -> Normalize -> Brightness / Contrast -> result, alpha through the
// Inversion's grey path.
TEST(RowSamples, LinkedChainPassesAsPixelByPixel)
{
    const QImage image = picture();
    QVector<uint8_t> bytes = mask();
    ZefTest::ColourPass pass(image);
    auto *inversion = pass.add(new NodeInversion(-1));
    auto *levels = pass.add(new NodeLevels(-1));
    auto *trig = pass.add(new NodeTrigonometric(-1));
    auto *threshold = pass.add(new NodeThreshold(-1));
    auto *max = pass.add(new NodeMax(-1));
    auto *min = pass.add(new NodeMin(-1));
    auto *normalize = pass.add(new NodeNormalize(-1));
    auto *adjust = pass.add(new NodeBrightnessContrast(-1));
    levels->paramContainer()->setIntParam(QStringLiteral("Black point"), 20);
    levels->paramContainer()->setIntParam(QStringLiteral("White point"), 230);
    trig->paramContainer()->setFloatParam(QStringLiteral("frequency"), 2.5f);
    threshold->paramContainer()->setIntParam(QStringLiteral("Smooth"), 20);
    adjust->paramContainer()->setIntParam(QStringLiteral("Contrast Factor"), 20);
    adjust->paramContainer()->setIntParam(QStringLiteral("Brightness Factor"), -10);
    const auto link = [](LTNodes::Node *from, const char *out, LTNodes::Node *to, const char *in) {
        EXPECT_EQ(term(from, out)->connect(term(to, in)), 0) << out << " -> " << in;
    };
    link(pass.source, "rgb", inversion, "inRgb");
    link(pass.source, "alpha", inversion, "in");
    link(inversion, "outRgb", levels, "source");
    link(levels, "out", trig, "in");
    link(trig, "out", threshold, "source");
    link(threshold, "out", max, "rgbIn1");
    link(pass.source, "rgb", max, "rgbIn2");
    link(max, "rgbOut", min, "rgbIn1");
    link(inversion, "outRgb", min, "rgbIn2");
    link(min, "rgbOut", normalize, "rgbIn");
    link(normalize, "rgbOut", adjust, "in");
    pass.toResult(adjust, "rgb");
    pass.alphaFrom(inversion, "out");
    for (const bool masked : {false, true}) {
        ASSERT_EQ(pass.graph.setUp(&image, masked ? bytes.data() : nullptr, nullptr, false), 0);
        checkPass(pass.graph, masked ? bytes.data() : nullptr, QStringLiteral("chain"));
        EXPECT_EQ(checkRuns(pass.graph, QStringLiteral("chain")), 10);
    }
}

// The brightness step of the passes against the one of single samples, on greys, near-greys,
// every hue sector and its borders, and seeded colours, at factors that darken, keep, brighten
// and saturate.
TEST(RowSamples, HsvValueScaleEqualsScaledHsvValue)
{
    std::vector<QRgb> colours;
    for (int a = 0; a < 256; ++a) {
        for (const int d : {0, 1, 2}) {
            const int b = qMin(a + d, 255);
            colours.push_back(qRgb(a, a, b));
            colours.push_back(qRgb(a, b, a));
            colours.push_back(qRgb(b, a, a));
            colours.push_back(qRgb(b, b, a));
            colours.push_back(qRgb(255 - a, a, b));
        }
    }
    for (int r = 0; r < 256; r += 15) {
        for (int g = 0; g < 256; g += 15) {
            for (int b = 0; b < 256; b += 15)
                colours.push_back(qRgba(r, g, b, (r + g) & 0xff));
        }
    }
    QRandomGenerator random(7);
    for (int i = 0; i < 50000; ++i)
        colours.push_back(random.generate());
    for (const double factor : {0.0, 0.3, 0.9, 1.0, 1.2, 2.0}) {
        std::vector<QRgb> run = colours;
        HsvValueScale(factor).apply(run.data(), int(run.size()));
        int mismatches = 0;
        for (size_t i = 0; i < colours.size(); ++i) {
            const QRgb want = scaledHsvValue(colours[i], factor) & 0x00ffffffu;
            if (run[i] != want && mismatches++ == 0) {
                ADD_FAILURE() << "factor " << factor << ", colour " << std::hex << colours[i]
                              << ": " << run[i] << " instead of " << want;
            }
        }
        EXPECT_EQ(mismatches, 0) << "factor " << factor;
    }
}

// Every colour at the factor whose exact middle levels fall on half levels most often (0.5: every
// odd middle channel), where only the 16-bit saturation and the hue in hundredths of a degree
// decide the level; and every fifth colour at 0.9 (every tenth middle channel) with each channel
// first through the contrast table of "Contrast Factor" 20, as the brightness node's runs give it.
TEST(RowSamples, HsvValueScaleEqualsScaledHsvValueForEveryColour)
{
    unsigned char contrastLevels[256];
    for (int level = 0; level < 256; ++level)
        contrastLevels[level] = static_cast<unsigned char>(contrastChannel(level, 1.2));
    const struct
    {
        double factor;
        const unsigned char *levels;
        QRgb step;
    } cases[] = {{0.5, nullptr, 1}, {0.9, contrastLevels, 5}};
    for (const auto &c : cases) {
        const HsvValueScale scale(c.factor, c.levels);
        std::vector<QRgb> run(1 << 16);
        int mismatches = 0;
        const QRgb span = QRgb(run.size()) * c.step;
        for (QRgb base = 0; base < (1u << 24); base += span) {
            for (size_t i = 0; i < run.size(); ++i)
                run[i] = (base + QRgb(i) * c.step) & 0x00ffffffu;
            scale.apply(run.data(), int(run.size()));
            for (size_t i = 0; i < run.size(); ++i) {
                const QRgb colour = (base + QRgb(i) * c.step) & 0x00ffffffu;
                const QRgb input = c.levels ? qRgb(c.levels[qRed(colour)],
                                       c.levels[qGreen(colour)], c.levels[qBlue(colour)])
                                            : colour;
                const QRgb want = scaledHsvValue(input, c.factor) & 0x00ffffffu;
                if (run[i] != want && mismatches++ < 3) {
                    ADD_FAILURE() << "factor " << c.factor << ", colour " << std::hex << colour
                                  << ": " << run[i] << " instead of " << want;
                }
            }
        }
        EXPECT_EQ(mismatches, 0) << "factor " << c.factor;
    }
}

} // namespace
