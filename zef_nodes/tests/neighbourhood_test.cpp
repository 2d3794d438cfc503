// The neighbourhood operators (blur, sharpen, emboss, edge detection) and their per-pixel caches.

#include "zeftestnodes.h"
#include "zeftestsupport.h"

#include "ltzn_bilateral.h"
#include "ltzn_edgedetection.h"
#include "ltzn_emboss.h"
#include "ltzn_maskbasedfilter.h"
#include "ltzn_noisereduction.h"
#include "ltzn_passbuffer.h"
#include "ltzn_pointillism.h"
#include "ltzn_sharpen.h"

#include "warningcollectingtest.h"

#include <gtest/gtest.h>

#include <QImage>

#include <atomic>
#include <climits>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using LTZEFNodes::NodeBilateral;
using LTZEFNodes::NodeBlur;
using LTZEFNodes::NodeCache;
using LTZEFNodes::NodeEdgeDetection;
using LTZEFNodes::NodeEmboss;
using LTZEFNodes::NodeNoiseReduction;
using LTZEFNodes::NodePointillism;
using LTZEFNodes::NodeSharpen;
using LTZEFNodes::PassBuffer;
using LTZEFNodes::ZEFNode;
using LTZEFNodes::ZEFNodeGraph;
using ZefTest::term;

namespace {

// The graph's picture as grey (its red channel) or colour samples, counting every request;
// positions outside the picture give 0.
class PictureGrey : public ZefTest::TestNode<LTZEFNodes::Base1DGeneratorNode>
{
public:
    explicit PictureGrey(const QImage *picture)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QStringLiteral("grey"), nullptr)
        , TestNode(QStringLiteral("grey"), 0)
        , m_picture(picture)
    {
        addOutTerminal(QStringLiteral("out"), 3, VAZevir::HelpItem());
    }
    unsigned char getSample(const QPoint &p) const override
    {
        ++calls;
        return m_picture->rect().contains(p) ? static_cast<unsigned char>(qRed(m_picture->pixel(p)))
                                             : 0;
    }
    mutable std::atomic<int> calls {0};

private:
    const QImage *m_picture;
};

class PictureColour : public ZefTest::TestNode<LTZEFNodes::Base3DGeneratorNode>
{
public:
    explicit PictureColour(const QImage *picture)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QStringLiteral("colour"), nullptr)
        , TestNode(QStringLiteral("colour"), 0)
        , m_picture(picture)
    {
        addOutTerminal(QStringLiteral("out"), 5, VAZevir::HelpItem());
    }
    QRgb getSample3(const QPoint &p) const override
    {
        ++calls;
        return m_picture->rect().contains(p) ? m_picture->pixel(p) : 0;
    }
    mutable std::atomic<int> calls {0};

private:
    const QImage *m_picture;
};

QImage uniform(int w, int h, QRgb colour)
{
    QImage picture(w, h, QImage::Format_ARGB32);
    picture.fill(colour);
    return picture;
}

// A root graph on a picture with a grey and a colour source for the nodes under test.
class Neighbourhood : public WarningCollectingTest
{
protected:
    void setPicture(const QImage &picture)
    {
        m_picture = picture;
        ASSERT_EQ(graph.setUp(&m_picture, nullptr, nullptr, false), 0);
        if (!grey) {
            grey = static_cast<PictureGrey *>(graph.addNode(new PictureGrey(&m_picture), -1));
            colour = static_cast<PictureColour *>(graph.addNode(new PictureColour(&m_picture), -1));
        }
    }
    // node added to the graph, fed by the grey or colour source, started.
    template<typename Node>
    Node *fed(bool colourInput, ZEFNode *from = nullptr)
    {
        auto *node = static_cast<Node *>(graph.addNode(Node::create(-1), -1));
        ZEFNode *source = from ? from : colourInput ? static_cast<ZEFNode *>(colour) : grey;
        EXPECT_EQ(term(source, "out")->connect(term(node, "in")), 0);
        EXPECT_EQ(node->onFilterStart(nullptr), 0);
        return node;
    }

    ZEFNodeGraph graph {nullptr};
    QImage m_picture;
    PictureGrey *grey = nullptr;
    PictureColour *colour = nullptr;
};

} // namespace

// --- Blur ----------------------------------------------------------------------------------------

// The disc includes its rim: the number of taps of one sample far from the border.
TEST_F(Neighbourhood, BlurDiscTaps)
{
    setPicture(uniform(64, 64, qRgb(90, 90, 90)));
    const struct
    {
        int radius;
        int taps;
    } cases[] = {{1, 5}, {2, 13}, {3, 29}, {4, 49}, {20, 1257}};
    for (const auto &c : cases) {
        auto *blur = fed<NodeBlur>(false);
        blur->paramContainer()->setIntParam(QStringLiteral("radius"), c.radius);
        blur->onFilterStart(nullptr);
        grey->calls = 0;
        EXPECT_EQ(blur->getSample(QPoint(32, 32)), 90) << c.radius;
        EXPECT_EQ(grey->calls, c.taps) << c.radius;
    }
}

TEST_F(Neighbourhood, BlurRoundsHalfUpAndLeavesOutsideTapsOut)
{
    QImage picture(3, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgb(0, 0, 0));
    picture.setPixel(1, 0, qRgb(0, 0, 0));
    picture.setPixel(2, 0, qRgb(1, 1, 1));
    setPicture(picture);
    auto *blur = fed<NodeBlur>(false);
    blur->paramContainer()->setIntParam(QStringLiteral("radius"), 1);
    blur->onFilterStart(nullptr);
    EXPECT_EQ(blur->getSample(QPoint(2, 0)), 1); // taps 0 and 1: (1 + 1) / 2
    EXPECT_EQ(blur->getSample(QPoint(1, 0)), 0); // taps 0, 0 and 1: (1 + 1) / 3
    // More than the radius outside: no tap at all.
    EXPECT_EQ(blur->getSample(QPoint(-5, 0)), 0);
    auto *colourBlur = fed<NodeBlur>(true);
    EXPECT_EQ(colourBlur->getSample3(QPoint(10, 10)), qRgba(0, 0, 0, 0));
}

TEST_F(Neighbourhood, BlurUniformRadiusZeroAndUnconnected)
{
    setPicture(uniform(20, 15, qRgba(70, 80, 90, 33)));
    auto *g = fed<NodeBlur>(false);
    auto *c = fed<NodeBlur>(true);
    for (const QPoint p : {QPoint(0, 0), QPoint(19, 14), QPoint(10, 7), QPoint(19, 0)}) {
        EXPECT_EQ(g->getSample(p), 70);
        EXPECT_EQ(c->getSample3(p), qRgba(70, 80, 90, 0));
    }
    c->paramContainer()->setIntParam(QStringLiteral("radius"), 0);
    EXPECT_EQ(c->getSample3(QPoint(3, 3)), qRgba(70, 80, 90, 33));
    auto *lone = static_cast<NodeBlur *>(graph.addNode(new NodeBlur(-1), -1));
    lone->onFilterStart(nullptr);
    EXPECT_EQ(lone->getSample(QPoint(1, 1)), 128);
    EXPECT_EQ(lone->getSample3(QPoint(1, 1)), qRgba(128, 128, 128, 0));
}

TEST_F(Neighbourhood, BlurLeavesMaskedPixelsOut)
{
    QImage picture = uniform(9, 9, qRgb(100, 100, 100));
    picture.setPixel(4, 4, qRgb(255, 255, 255));
    m_picture = picture;
    std::vector<uint8_t> mask(81, 1);
    mask[4 * 9 + 4] = 0;
    ASSERT_EQ(graph.setUp(&m_picture, mask.data(), nullptr, false), 0);
    grey = static_cast<PictureGrey *>(graph.addNode(new PictureGrey(&m_picture), -1));
    auto *blur = fed<NodeBlur>(false);
    EXPECT_EQ(blur->getSample(QPoint(4, 4)), 100); // the masked centre gets its neighbours' mean
    EXPECT_EQ(blur->getSample(QPoint(3, 4)), 100);
}

namespace {

// The disc mean as the blur defines it, tap by tap: taps outside the picture or masked out left
// out, half rounded up, 0 without taps.
QRgb referenceBlur(const QImage &picture, const std::vector<uint8_t> &mask, int r, int x, int y)
{
    int sum[3] = {0, 0, 0};
    int n = 0;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const QPoint p(x + dx, y + dy);
            if (dx * dx + dy * dy > r * r || !picture.rect().contains(p)
                || !mask[size_t(p.y() * picture.width() + p.x())])
                continue;
            const QRgb c = picture.pixel(p);
            sum[0] += qRed(c);
            sum[1] += qGreen(c);
            sum[2] += qBlue(c);
            ++n;
        }
    const auto mean = [n](int total) { return n == 0 ? 0 : (total + n / 2) / n; };
    return qRgba(mean(sum[0]), mean(sum[1]), mean(sum[2]), 0);
}

// A blur of radius added to graph (set up with its picture) between its source and result
// nodes; null when a link was refused.
NodeBlur *blurOfTheSource(ZEFNodeGraph &graph, int radius)
{
    auto *source
        = dynamic_cast<ZEFNode *>(graph.findFirstNode(LTZEFNodes::originalImageUuid(), false));
    auto *result
        = dynamic_cast<ZEFNode *>(graph.findFirstNode(LTZEFNodes::filteredImageUuid(), false));
    if (!source || !result)
        return nullptr;
    auto *blur = static_cast<NodeBlur *>(graph.addNode(NodeBlur::create(-1), -1));
    blur->paramContainer()->setIntParam(QStringLiteral("radius"), radius);
    if (term(source, "rgb")->connect(term(blur, "in")) != 0
        || term(blur, "out")->connect(term(result, "rgb")) != 0)
        return nullptr;
    return blur;
}

QImage scatteredPicture(int w, int h, unsigned seed)
{
    QImage picture(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            picture.setPixel(
                x, y, qRgb(int(seed >> 24), int(seed >> 16) & 0xff, int(seed >> 8) & 0xff));
        }
    return picture;
}

} // namespace

// Positions asked along a row carry their sums on from the left neighbour; in any order, on a
// masked picture with borders, the value is the disc mean, grey and colour alike.
TEST_F(Neighbourhood, BlurRowSweepsGiveTheDiscMean)
{
    m_picture = scatteredPicture(31, 23, 7);
    std::vector<uint8_t> mask(31 * 23, 1);
    for (size_t i = 0; i < mask.size(); i += 5)
        mask[i] = 0;
    ASSERT_EQ(graph.setUp(&m_picture, mask.data(), nullptr, false), 0);
    grey = static_cast<PictureGrey *>(graph.addNode(new PictureGrey(&m_picture), -1));
    colour = static_cast<PictureColour *>(graph.addNode(new PictureColour(&m_picture), -1));
    const struct
    {
        int radius;
        bool reverse; // right to left: every position summed afresh
        int stride; // 2: every other position, carried across the gap
    } cases[] = {
        {1, false, 1}, {3, false, 1}, {10, false, 1}, {10, true, 1}, {4, false, 2}, {20, false, 3}};
    auto *source
        = dynamic_cast<ZEFNode *>(graph.findFirstNode(LTZEFNodes::originalImageUuid(), false));
    ASSERT_NE(source, nullptr);
    for (const auto &c : cases) {
        auto *g = fed<NodeBlur>(false);
        auto *rgb = fed<NodeBlur>(true);
        // Fed by the source node, whose picture rows the blur reads in place.
        auto *inPlace = static_cast<NodeBlur *>(graph.addNode(NodeBlur::create(-1), -1));
        ASSERT_EQ(term(source, "rgb")->connect(term(inPlace, "in")), 0);
        for (NodeBlur *b : {g, rgb, inPlace}) {
            b->paramContainer()->setIntParam(QStringLiteral("radius"), c.radius);
            b->onFilterStart(nullptr);
        }
        for (int y = -1; y <= 23; ++y)
            for (int i = 0; i < 33; i += c.stride) {
                const int x = c.reverse ? 31 - i : i - 1;
                const QRgb want = referenceBlur(m_picture, mask, c.radius, x, y);
                ASSERT_EQ(rgb->getSample3(QPoint(x, y)), want)
                    << "radius " << c.radius << " at " << x << "," << y;
                ASSERT_EQ(g->getSample(QPoint(x, y)), qRed(want))
                    << "radius " << c.radius << " at " << x << "," << y;
                ASSERT_EQ(inPlace->getSample3(QPoint(x, y)), want)
                    << "radius " << c.radius << " at " << x << "," << y;
            }
    }
}

// A pass of source -> blur -> result gives the disc mean at every pixel, on a picture whose odd
// size the largest disc overhangs on every side, with and without a mask, on one thread and on
// several (which sweep neighbouring rows at once and find each other's positions done).
TEST_F(Neighbourhood, BlurPassOverTheSourcePictureGivesTheDiscMean)
{
    m_picture = scatteredPicture(37, 29, 11);
    std::vector<uint8_t> allIn(37 * 29, 1);
    std::vector<uint8_t> holes = allIn;
    for (size_t i = 0; i < holes.size(); i += 7)
        holes[i] = 0;
    const struct
    {
        int radius;
        bool masked;
        int threads;
    } cases[] = {{1, false, 1}, {4, true, 1}, {10, false, 4}, {10, true, 8}, {20, false, 3},
        {20, true, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << (c.masked ? " masked" : "")
                                        << ", " << c.threads << " thread(s)");
        std::vector<uint8_t> &mask = c.masked ? holes : allIn;
        ZEFNodeGraph pass(nullptr);
        ASSERT_EQ(pass.setUp(&m_picture, c.masked ? mask.data() : nullptr, nullptr, false), 0);
        ASSERT_NE(blurOfTheSource(pass, c.radius), nullptr);
        ASSERT_EQ(pass.filter(nullptr, c.threads), 0);
        const QImage *filtered = pass.filteredImage();
        ASSERT_NE(filtered, nullptr);
        for (int y = 0; y < 29; ++y)
            for (int x = 0; x < 37; ++x) {
                // The result shows a masked-out pixel as the neutral colour.
                const QRgb want = mask[size_t(y * 37 + x)]
                    ? referenceBlur(m_picture, mask, c.radius, x, y)
                    : qRgba(128, 128, 128, 0);
                ASSERT_EQ(filtered->pixel(x, y) & 0x00ffffffu, want) << x << "," << y;
            }
    }
}

// A blur over the source node reads the picture as it is now: after a pass, the picture is given
// new pixels in a new buffer (the old one freed), and once the blur's values are dropped its
// samples are the disc means of the new picture, not reads of the buffer that is gone.
TEST_F(Neighbourhood, ABlurReadsTheSourcePictureAsItIsAfterANewBuffer)
{
    QImage picture = scatteredPicture(23, 17, 5);
    ZEFNodeGraph pass(nullptr);
    ASSERT_EQ(pass.setUp(&picture, nullptr, nullptr, false), 0);
    NodeBlur *blur = blurOfTheSource(pass, 3);
    ASSERT_NE(blur, nullptr);
    ASSERT_EQ(pass.filter(nullptr, 1), 0);
    picture = scatteredPicture(23, 17, 6);
    blur->notifyOutputNodes();
    const std::vector<uint8_t> allIn(23 * 17, 1);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x)
            ASSERT_EQ(blur->getSample3(QPoint(x, y)), referenceBlur(picture, allIn, 3, x, y))
                << x << "," << y;
}

// A sweep in row order asks the input for the disc's rims, not its area.
TEST_F(Neighbourhood, BlurRowSweepAsksForTheRims)
{
    setPicture(ZefTest::gradientPicture(64, 32, QImage::Format_ARGB32));
    auto *blur = fed<NodeBlur>(true);
    blur->paramContainer()->setIntParam(QStringLiteral("radius"), 10);
    blur->onFilterStart(nullptr);
    colour->calls = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            blur->getSample3(QPoint(x, y));
    // Rims of 2 x 21 taps per position, one whole disc (317) per row.
    EXPECT_LE(colour->calls, 32 * (317 + 63 * 42));
    EXPECT_LT(colour->calls, 32 * 64 * 317 / 4);
}

// Sums carried along a row do not outlive a change: after the input changed, the next position to
// the right is the disc mean of the new picture.
TEST_F(Neighbourhood, BlurRowSumsGoStaleWithTheInput)
{
    setPicture(uniform(20, 5, qRgb(10, 10, 10)));
    auto *blur = fed<NodeBlur>(true);
    blur->paramContainer()->setIntParam(QStringLiteral("radius"), 2);
    blur->onFilterStart(nullptr);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(blur->getSample3(QPoint(x, 2)), qRgba(10, 10, 10, 0));
    m_picture.fill(qRgb(200, 200, 200));
    colour->notifyOutputNodes();
    EXPECT_EQ(blur->getSample3(QPoint(10, 2)), qRgba(200, 200, 200, 0));
    // A new radius alone, asked without a new pass.
    blur->paramContainer()->setIntParam(QStringLiteral("radius"), 1);
    EXPECT_EQ(blur->getSample3(QPoint(11, 2)), qRgba(200, 200, 200, 0));
}

// Two chained radius-10 blurs cost about the sum of their windows, not the product.
TEST_F(Neighbourhood, ChainedBlursCostTheSumOfTheirWindows)
{
    setPicture(ZefTest::gradientPicture(40, 40, QImage::Format_ARGB32));
    auto *first = fed<NodeBlur>(true);
    first->paramContainer()->setIntParam(QStringLiteral("radius"), 10);
    auto *second = fed<NodeBlur>(true, first);
    second->paramContainer()->setIntParam(QStringLiteral("radius"), 10);
    first->onFilterStart(nullptr);
    second->onFilterStart(nullptr);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            first->getSample3(QPoint(x, y));
    const int one = colour->calls;
    colour->calls = 0;
    first->notifyOutputNodes();
    first->onFilterStart(nullptr);
    second->onFilterStart(nullptr);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            second->getSample3(QPoint(x, y));
    EXPECT_LE(colour->calls, one * 5 / 2);
}

// A blur fed by another blur gives the disc mean of the first one's disc means at every pixel.
// Both keep their running row sums in one small table per thread, by node and row: while the
// second one's sweep asks the first for its rim, the first may take the very entry the second is
// working on. Pairs whose two nodes lie at other distances in memory (blocks of a node's size made
// between them), at radii whose rims reach far, so that some pairs meet on an entry.
TEST_F(Neighbourhood, ABlurOverABlurGivesTheMeanOfTheMeans)
{
    setPicture(scatteredPicture(29, 21, 5));
    const std::vector<uint8_t> allIn(29 * 21, 1);
    std::vector<std::unique_ptr<char[]>> between;
    const struct
    {
        int first;
        int second;
    } radii[] = {{12, 12}, {20, 20}, {3, 20}, {20, 4}};
    for (const auto &r : radii) {
        QImage once(m_picture.size(), QImage::Format_ARGB32);
        for (int y = 0; y < once.height(); ++y)
            for (int x = 0; x < once.width(); ++x)
                once.setPixel(x, y, referenceBlur(m_picture, allIn, r.first, x, y));
        for (int pair = 0; pair < 16; ++pair) {
            auto *first = fed<NodeBlur>(true);
            for (int k = 0; k < pair; ++k)
                between.emplace_back(new char[sizeof(NodeBlur)]);
            auto *second = fed<NodeBlur>(true, first);
            first->paramContainer()->setIntParam(QStringLiteral("radius"), r.first);
            second->paramContainer()->setIntParam(QStringLiteral("radius"), r.second);
            first->onFilterStart(nullptr);
            second->onFilterStart(nullptr);
            for (int y = 0; y < once.height(); ++y)
                for (int x = 0; x < once.width(); ++x)
                    ASSERT_EQ(second->getSample3(QPoint(x, y)),
                        referenceBlur(once, allIn, r.second, x, y))
                        << "radii " << r.first << " and " << r.second << ", pair " << pair
                        << " at " << x << "," << y;
        }
    }
}

// --- Convolutions --------------------------------------------------------------------------------

TEST_F(Neighbourhood, SharpenKeepsUniformGreyAndRaisesColourBorders)
{
    setPicture(uniform(6, 5, qRgb(40, 20, 60)));
    auto *g = fed<NodeSharpen>(false);
    auto *c = fed<NodeSharpen>(true);
    for (const QPoint p : {QPoint(0, 0), QPoint(5, 4), QPoint(2, 2), QPoint(0, 2)})
        EXPECT_EQ(g->getSample(p), 40);
    const struct
    {
        QPoint p;
        QRgb expected;
    } cases[] = {{QPoint(2, 2), qRgba(40, 20, 60, 0)}, {QPoint(2, 0), qRgba(160, 80, 240, 0)},
        {QPoint(0, 2), qRgba(160, 80, 240, 0)}, {QPoint(0, 0), qRgba(240, 120, 255, 0)},
        {QPoint(5, 4), qRgba(240, 120, 255, 0)}};
    for (const auto &k : cases)
        EXPECT_EQ(c->getSample3(k.p), k.expected) << k.p.x() << "," << k.p.y();
}

TEST_F(Neighbourhood, EmbossCornersShiftByThreeValues)
{
    setPicture(uniform(5, 5, qRgb(20, 40, 50)));
    auto *g = fed<NodeEmboss>(false);
    auto *c = fed<NodeEmboss>(true);
    EXPECT_EQ(g->getSample(QPoint(0, 0)), 128);
    EXPECT_EQ(c->getSample3(QPoint(2, 2)), qRgba(128, 128, 128, 0));
    EXPECT_EQ(c->getSample3(QPoint(0, 0)), qRgba(188, 248, 255, 0));
    EXPECT_EQ(c->getSample3(QPoint(4, 4)), qRgba(68, 8, 0, 0));
}

TEST_F(Neighbourhood, EdgeDirectionsOnAVerticalStep)
{
    QImage picture = uniform(10, 10, qRgb(0, 0, 0));
    for (int y = 0; y < 10; ++y)
        for (int x = 5; x < 10; ++x)
            picture.setPixel(x, y, qRgb(100, 100, 100));
    setPicture(picture);
    const struct
    {
        int direction;
        bool shows;
    } cases[] = {{0, true}, {1, false}, {2, true}, {3, true}};
    for (const auto &k : cases) {
        auto *edges = fed<NodeEdgeDetection>(false);
        edges->paramContainer()->setListParam(QStringLiteral("direction"), k.direction);
        edges->onFilterStart(nullptr);
        int strongest = 0;
        for (int x = 2; x < 8; ++x)
            strongest = std::max(strongest, int(edges->getSample(QPoint(x, 5))));
        EXPECT_EQ(strongest > 0, k.shows) << k.direction;
        EXPECT_EQ(edges->getSample(QPoint(1, 5)), 0) << k.direction;
    }
}

TEST_F(Neighbourhood, FactorZeroGivesTheTruncatedBias)
{
    setPicture(ZefTest::gradientPicture(8, 8, QImage::Format_ARGB32));
    const std::function<ZEFNode *()> makers[]
        = {[this] { return fed<NodeSharpen>(false); }, [this] { return fed<NodeEmboss>(false); },
            [this] { return fed<NodeEdgeDetection>(false); }};
    for (const auto &make : makers) {
        ZEFNode *node = make();
        node->paramContainer()->setFloatParam(QStringLiteral("factor"), 0.0f);
        node->paramContainer()->setFloatParam(QStringLiteral("bias"), 127.9f);
        node->onFilterStart(nullptr);
        EXPECT_EQ(node->toBase1DGenerator()->getSample(QPoint(3, 3)), 127);
    }
}

TEST_F(Neighbourhood, NeutralColoursAndPassingThrough)
{
    setPicture(uniform(4, 4, qRgba(10, 20, 30, 40)));
    const struct
    {
        ZEFNode *node;
        QRgb neutral;
    } cases[]
        = {{new NodeSharpen(-1), qRgba(0, 0, 0, 0)}, {new NodeEmboss(-1), qRgba(128, 128, 128, 0)},
            {new NodeEdgeDetection(-1), qRgba(128, 128, 128, 0)}};
    for (const auto &k : cases) {
        // Before any pass start (no size yet) the input passes through.
        ZEFNode *node = graph.addNode(k.node, -1);
        EXPECT_EQ(node->toBase3DGenerator()->getSample3(QPoint(1, 1)), k.neutral);
        EXPECT_EQ(node->toBase1DGenerator()->getSample(QPoint(1, 1)), 128);
        ASSERT_EQ(term(colour, "out")->connect(term(node, "in")), 0);
        EXPECT_EQ(node->toBase3DGenerator()->getSample3(QPoint(1, 1)), qRgba(10, 20, 30, 40));
    }
}

// --- Caches --------------------------------------------------------------------------------------

TEST_F(Neighbourhood, SecondRequestIsCachedNegativeOnesAreNot)
{
    setPicture(uniform(8, 8, qRgb(50, 50, 50)));
    auto *sharpen = fed<NodeSharpen>(false);
    grey->calls = 0;
    sharpen->getSample(QPoint(2, 2));
    EXPECT_EQ(grey->calls, 9);
    sharpen->getSample(QPoint(2, 2));
    EXPECT_EQ(grey->calls, 9);
    sharpen->getSample(QPoint(-1, 2));
    sharpen->getSample(QPoint(-1, 2));
    EXPECT_EQ(grey->calls, 27);
    // Only the cache of the input's kind is made.
    EXPECT_TRUE(sharpen->greyCache().isInitCache());
    EXPECT_FALSE(sharpen->colourCache().isInitCache());
}

TEST_F(Neighbourhood, CacheArraysAreReusedForSmallerPictures)
{
    NodeCache<unsigned int> cache;
    cache.init(10, 8);
    cache.cache(3, 3, 0xdeadbeef);
    EXPECT_TRUE(cache.isCached(3, 3));
    EXPECT_EQ(cache.value(3, 3), 0xdeadbeefu);
    cache.init(6, 4);
    EXPECT_FALSE(cache.isCached(3, 3));
    EXPECT_EQ(cache.capacityWidth(), 10);
    EXPECT_EQ(cache.capacityHeight(), 8);
    cache.init(12, 4);
    EXPECT_EQ(cache.capacityWidth(), 12);
    EXPECT_FALSE(cache.isCached(6, 0));
    cache.cache(-1, 0, 5);
    cache.cache(12, 0, 5);
    EXPECT_FALSE(cache.isCached(-1, 0));
    EXPECT_EQ(cache.value(12, 0), 0u);
    NodeCache<unsigned char> grey;
    grey.init(2, 2);
    grey.cache(1, 1, 255);
    EXPECT_EQ(grey.value(1, 1), 255);
    grey.invalidate();
    EXPECT_FALSE(grey.isCached(1, 1));
}

// Previews between passes see a changed parameter, upstream parameter or picture at once.
TEST_F(Neighbourhood, ChangesDropWhatWasDerived)
{
    setPicture(ZefTest::gradientPicture(12, 12, QImage::Format_ARGB32));
    auto *blur = fed<NodeBlur>(true);
    auto *sharpen = fed<NodeSharpen>(true, blur);
    const QPoint p(6, 6);
    const QRgb before = sharpen->getSample3(p);
    EXPECT_NE(before, qRgba(0, 0, 0, 0));
    sharpen->paramContainer()->setFloatParam(QStringLiteral("factor"), 0.0f);
    EXPECT_EQ(sharpen->getSample3(p), qRgba(0, 0, 0, 0));
    sharpen->paramContainer()->setFloatParam(QStringLiteral("factor"), 1.0f);
    EXPECT_EQ(sharpen->getSample3(p), before);
    // Upstream: the blur's radius.
    blur->paramContainer()->setIntParam(QStringLiteral("radius"), 0);
    colour->calls = 0;
    sharpen->getSample3(p);
    EXPECT_EQ(colour->calls, 9);
}

// A new picture given to the graph drops what was derived from the old one.
TEST_F(Neighbourhood, ANewPictureDropsWhatWasDerived)
{
    setPicture(ZefTest::gradientPicture(12, 12, QImage::Format_ARGB32));
    auto *source
        = dynamic_cast<ZEFNode *>(graph.findFirstNode(LTZEFNodes::originalImageUuid(), false));
    ASSERT_NE(source, nullptr);
    auto *sharpen = static_cast<NodeSharpen *>(graph.addNode(new NodeSharpen(-1), -1));
    ASSERT_EQ(term(source, "rgb")->connect(term(sharpen, "in")), 0);
    sharpen->onFilterStart(nullptr);
    const QPoint p(6, 6);
    EXPECT_EQ(sharpen->getSample3(p), qRgba(6, 6, 12, 0));
    const QImage same = m_picture;
    ASSERT_EQ(graph.setUp(&same, nullptr, nullptr, false), 0);
    EXPECT_EQ(sharpen->getSample3(p), qRgba(6, 6, 12, 0));
    setPicture(uniform(12, 12, qRgb(3, 3, 3)));
    EXPECT_EQ(sharpen->getSample3(p), qRgba(3, 3, 3, 0));
}

// A change upstream of a sub-graph reaches the caches of the nodes inside it.
TEST_F(Neighbourhood, ChangesCrossASubGraphBorder)
{
    ZEFNodeGraph *sub = graph.addSubGraph(-1);
    setPicture(uniform(12, 12, qRgb(10, 10, 10)));
    ASSERT_EQ(term(colour, "out")->connect(term(sub, "rgbIn")), 0);
    auto *source
        = dynamic_cast<ZEFNode *>(sub->findFirstNode(LTZEFNodes::originalImageUuid(), false));
    ASSERT_NE(source, nullptr);
    auto *blur = static_cast<NodeBlur *>(sub->addNode(NodeBlur::create(-1), -1));
    ASSERT_EQ(term(source, "rgb")->connect(term(blur, "in")), 0);
    ASSERT_EQ(blur->onFilterStart(nullptr), 0);
    const QPoint p(6, 6);
    EXPECT_EQ(blur->getSample3(p), qRgba(10, 10, 10, 0));
    m_picture.fill(qRgb(90, 90, 90));
    colour->notifyOutputNodes();
    EXPECT_EQ(blur->getSample3(p), qRgba(90, 90, 90, 0));
}

// Edge Detection keeps its mask after the pass: a preview shows edges, not the input.
TEST_F(Neighbourhood, EdgeDetectionPreviewAfterThePass)
{
    setPicture(uniform(6, 6, qRgb(90, 90, 90)));
    auto *edges = fed<NodeEdgeDetection>(false);
    edges->onFilterStop(nullptr);
    EXPECT_EQ(edges->getSample(QPoint(1, 1)), 0);
}

// A whole pass through the result node: eight threads give the picture of one.
TEST_F(Neighbourhood, ThreadsGiveTheSamePicture)
{
    setPicture(ZefTest::gradientPicture(48, 40, QImage::Format_ARGB32));
    auto *blur = fed<NodeBlur>(true);
    auto *sharpen = fed<NodeSharpen>(true, blur);
    auto *result = graph.findFirstNode(LTZEFNodes::filteredImageUuid(), false);
    ASSERT_EQ(term(sharpen, "out")->connect(term(dynamic_cast<ZEFNode *>(result), "rgb")), 0);
    ASSERT_EQ(graph.filter(nullptr, 1), 0);
    const QImage one = graph.filteredImage()->copy();
    ASSERT_EQ(graph.filter(nullptr, 8), 0);
    EXPECT_EQ(*graph.filteredImage(), one);
}


// Once the client has taken a pass's result, the graph lets go of every picture-sized buffer
// (caches of the nodes, those inside sub-graphs too, and the result picture); a copy shared from
// the result keeps its pixels, samples between passes stay the same, and the next pass sets up
// again with the same picture.
TEST_F(Neighbourhood, ReleasedPassBuffersAreSetUpAgainWithTheSamePixels)
{
    ZEFNodeGraph *sub = graph.addSubGraph(-1);
    setPicture(ZefTest::gradientPicture(48, 40, QImage::Format_ARGB32));
    auto *blur = fed<NodeBlur>(true);
    auto *sharpen = fed<NodeSharpen>(true, blur);
    auto *result
        = dynamic_cast<ZEFNode *>(graph.findFirstNode(LTZEFNodes::filteredImageUuid(), false));
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(term(sharpen, "out")->connect(term(result, "rgb")), 0);
    ASSERT_EQ(term(colour, "out")->connect(term(sub, "rgbIn")), 0);
    auto *inner = blurOfTheSource(*sub, 3);
    ASSERT_NE(inner, nullptr);

    ASSERT_EQ(graph.filter(nullptr, 4), 0);
    ASSERT_NE(graph.filteredImage(), nullptr);
    const size_t pixels = 48 * 40;
    // The result picture, the colour caches of the two blurs and of the sharpen.
    EXPECT_GE(graph.passBufferBytes(), pixels * 4 + 3 * pixels * sizeof(uint64_t));
    EXPECT_GE(sub->passBufferBytes(), pixels * sizeof(uint64_t));
    const QImage shared = *graph.filteredImage();
    const QImage first = shared.copy();
    const QPoint p(20, 17);
    const QRgb preview = sharpen->getSample3(p);
    const QRgb innerPreview = inner->getSample3(p);

    graph.releasePassBuffers();
    EXPECT_EQ(graph.filteredImage(), nullptr);
    EXPECT_EQ(graph.passBufferBytes(), 0u);
    EXPECT_EQ(sub->passBufferBytes(), 0u);
    EXPECT_EQ(shared, first);
    EXPECT_EQ(sharpen->getSample3(p), preview);
    EXPECT_EQ(inner->getSample3(p), innerPreview);

    ASSERT_EQ(graph.setUp(&m_picture, nullptr, nullptr, false), 0);
    ASSERT_EQ(graph.filter(nullptr, 4), 0);
    ASSERT_NE(graph.filteredImage(), nullptr);
    EXPECT_EQ(*graph.filteredImage(), first);
    EXPECT_GE(graph.passBufferBytes(), pixels * 4 + 3 * pixels * sizeof(uint64_t));
}

// A graph made, run and dropped, then another on the same picture, as a benchmark or a project
// loaded again does: the second pass takes the blocks the first graph left in the keep (its
// result picture and its blur's memo, already faulted) and gives the same disc means. Once the
// client has let go of the pass buffers the keep is empty (the memo's pages went back to the
// system), and the result picture the client still shares goes into the keep with its last copy,
// here freed on another thread (as the paint editor's interface thread frees a render's result).
TEST_F(Neighbourhood, AGraphRunAgainTakesTheBlocksTheLastOneLeftUntilTheyAreReleased)
{
    PassBuffer::releaseKept();
    // 300 x 300: a result picture of 360,000 bytes and a colour memo of 720,000, both above the
    // size mapped on its own.
    QImage picture = scatteredPicture(300, 300, 3);
    const std::vector<uint8_t> allIn(300 * 300, 1);
    QImage first;
    {
        ZEFNodeGraph pass(nullptr);
        ASSERT_EQ(pass.setUp(&picture, nullptr, nullptr, false), 0);
        ASSERT_NE(blurOfTheSource(pass, 2), nullptr);
        ASSERT_EQ(pass.filter(nullptr, 4), 0);
        ASSERT_NE(pass.filteredImage(), nullptr);
        first = pass.filteredImage()->copy();
    }
    EXPECT_EQ(PassBuffer::keptBlocks(), 2);
    EXPECT_GE(PassBuffer::keptBytes(), size_t(300 * 300) * (4 + sizeof(uint64_t)));

    ZEFNodeGraph pass(nullptr);
    ASSERT_EQ(pass.setUp(&picture, nullptr, nullptr, false), 0);
    ASSERT_NE(blurOfTheSource(pass, 2), nullptr);
    ASSERT_EQ(pass.filter(nullptr, 4), 0);
    ASSERT_NE(pass.filteredImage(), nullptr);
    EXPECT_EQ(PassBuffer::keptBlocks(), 0);
    EXPECT_EQ(*pass.filteredImage(), first);
    QImage taken = *pass.filteredImage();
    for (int y = 0; y < 300; y += 13)
        for (int x = 0; x < 300; x += 11)
            ASSERT_EQ(taken.pixel(x, y) & 0x00ffffffu, referenceBlur(picture, allIn, 2, x, y))
                << x << "," << y;

    const uchar *pixels = taken.constBits();
    const size_t bytes = size_t(taken.sizeInBytes());
    pass.releasePassBuffers();
    EXPECT_EQ(pass.passBufferBytes(), 0u);
    EXPECT_EQ(PassBuffer::keptBlocks(), 0);
    EXPECT_FALSE(ZefTest::unmapped(pixels, bytes));
    std::thread([held = std::move(taken)]() mutable { held = QImage(); }).join();
    EXPECT_EQ(PassBuffer::keptBlocks(), 1);
    PassBuffer::releaseKept();
    EXPECT_TRUE(ZefTest::unmapped(pixels, bytes));
}

// --- Noise reduction -----------------------------------------------------------------------------

TEST_F(Neighbourhood, NoiseReductionWindowsByStrength)
{
    setPicture(uniform(20, 20, qRgba(60, 60, 60, 90)));
    const int windows[] = {1, 9, 9, 9, 25, 25, 25, 49, 49, 49, 81};
    for (int strength = 0; strength <= 10; ++strength) {
        auto *node = fed<NodeNoiseReduction>(true);
        node->paramContainer()->setIntParam(QStringLiteral("strength"), strength);
        node->onFilterStart(nullptr);
        colour->calls = 0;
        const QRgb v = node->getSample3(QPoint(10, 10));
        EXPECT_EQ(colour->calls, windows[strength]) << strength;
        EXPECT_EQ(v, strength == 0 ? qRgba(60, 60, 60, 90) : qRgba(60, 60, 60, 0)) << strength;
    }
    // At a corner with radius 1: the centre and three neighbours.
    auto *node = fed<NodeNoiseReduction>(true);
    colour->calls = 0;
    node->getSample3(QPoint(0, 0));
    EXPECT_EQ(colour->calls, 4);
    node->paramContainer()->setListParam(QStringLiteral("mode"), 1);
    EXPECT_EQ(node->getSample3(QPoint(5, 5)), qRgba(60, 60, 60, 90));
}

// At strength 3 the limit is 38: a neighbour 38 away is rejected, one 37 away accepted.
TEST_F(Neighbourhood, NoiseReductionThreshold)
{
    const struct
    {
        int difference;
        QRgb expected;
    } cases[] = {{38, qRgba(100, 100, 100, 0)}, {37, qRgba(100, 100, 119, 0)}};
    for (const auto &k : cases) {
        QImage picture = uniform(3, 1, qRgb(100, 100, 100));
        picture.setPixel(1, 0, qRgb(100, 100, 100 + k.difference));
        setPicture(picture);
        auto *node = fed<NodeNoiseReduction>(true);
        // The centre (0, 0) and its one neighbour in the picture (1, 0), rounded half up.
        picture.setPixel(0, 0, qRgb(100, 100, 100));
        EXPECT_EQ(node->getSample3(QPoint(0, 0)), k.expected) << k.difference;
    }
}

TEST_F(Neighbourhood, NoiseReductionMedians)
{
    // Brightness (r + g + b) × 341 / 1024 of grey g: g for these values.
    QImage picture = uniform(3, 1, qRgb(0, 0, 0));
    picture.setPixel(0, 0, qRgb(30, 30, 30));
    picture.setPixel(1, 0, qRgb(20, 20, 20));
    picture.setPixel(2, 0, qRgb(10, 10, 10));
    setPicture(picture);
    auto *node = fed<NodeNoiseReduction>(true);
    node->paramContainer()->setListParam(QStringLiteral("mode"), 1);
    EXPECT_EQ(node->getSample3(QPoint(1, 0)), qRgb(20, 20, 20));
    // Two entries: the upper one.
    EXPECT_EQ(node->getSample3(QPoint(2, 0)), qRgb(20, 20, 20));
    // No accepted neighbour: the centre itself.
    node->paramContainer()->setIntParam(QStringLiteral("strength"), 1);
    node->onFilterStart(nullptr);
    EXPECT_EQ(node->getSample3(QPoint(1, 0)), qRgb(20, 20, 20));
    EXPECT_EQ(node->getSample3(QPoint(0, 0)), qRgb(30, 30, 30));
}

// --- Bilateral -----------------------------------------------------------------------------------

TEST_F(Neighbourhood, BilateralKeepsColoursWithZeroIntensitySigmaAndPassesWithoutIterations)
{
    setPicture(ZefTest::gradientPicture(16, 12, QImage::Format_ARGB32));
    auto *keep = fed<NodeBilateral>(true);
    keep->paramContainer()->setFloatParam(QStringLiteral("sigma_int"), 0.0f);
    keep->paramContainer()->setIntParam(QStringLiteral("iter"), 3);
    ASSERT_EQ(keep->onFilterStart(nullptr), 0);
    auto *none = fed<NodeBilateral>(true);
    none->paramContainer()->setIntParam(QStringLiteral("iter"), 0);
    ASSERT_EQ(none->onFilterStart(nullptr), 0);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 16; ++x) {
            EXPECT_EQ(keep->getSample3(QPoint(x, y)), m_picture.pixel(x, y) | 0xff000000u);
            EXPECT_EQ(
                none->getSample3(QPoint(x, y)) & 0xffffffu, m_picture.pixel(x, y) & 0xffffffu);
        }
    }
    EXPECT_EQ(keep->getSample3(QPoint(-1, 0)), 12345u);
    EXPECT_EQ(keep->getSample3(QPoint(16, 0)), 12345u);
    auto *lone = static_cast<NodeBilateral *>(graph.addNode(NodeBilateral::create(-1), -1));
    EXPECT_EQ(lone->onFilterStart(nullptr), 0);
    EXPECT_EQ(lone->getSample3(QPoint(1, 1)), qRgba(128, 128, 128, 0));
}

// A corner pixel averages a (k + 1) × (k + 1) window: 6 × 6 at the default size.
TEST_F(Neighbourhood, BilateralCornerWindowAndGaussOnUniformGrey)
{
    QImage picture = uniform(20, 20, qRgb(0, 0, 0));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            picture.setPixel(x, y, qRgb(100, 100, 100));
    setPicture(picture);
    auto *node = fed<NodeBilateral>(true);
    node->paramContainer()->setFloatParam(QStringLiteral("sigma_int"), 255.0f);
    ASSERT_EQ(node->onFilterStart(nullptr), 0);
    EXPECT_EQ(node->getSample3(QPoint(0, 0)), qRgb(100, 100, 100));
    EXPECT_LT(qRed(node->getSample3(QPoint(1, 0))), 100);

    setPicture(uniform(20, 20, qRgb(200, 200, 200)));
    auto *gauss = fed<NodeBilateral>(true);
    gauss->paramContainer()->setListParam(QStringLiteral("function"), 1);
    ASSERT_EQ(gauss->onFilterStart(nullptr), 0);
    for (const QPoint p : {QPoint(0, 0), QPoint(10, 10), QPoint(19, 5)})
        EXPECT_EQ(gauss->getSample3(p), qRgb(200, 200, 200));
    // Zero sigmas: only equal neighbours at distance 0 count, the centre keeps its colour.
    gauss->paramContainer()->setFloatParam(QStringLiteral("sigma_spat"), 0.0f);
    gauss->paramContainer()->setFloatParam(QStringLiteral("sigma_int"), 0.0f);
    ASSERT_EQ(gauss->onFilterStart(nullptr), 0);
    EXPECT_EQ(gauss->getSample3(QPoint(3, 3)), qRgb(200, 200, 200));
}

TEST_F(Neighbourhood, BilateralRebuildsOnlyAfterAChange)
{
    setPicture(ZefTest::gradientPicture(10, 10, QImage::Format_ARGB32));
    auto *blur = fed<NodeBlur>(true);
    auto *node = fed<NodeBilateral>(true, blur);
    ASSERT_EQ(node->onFilterStart(nullptr), 0);
    colour->calls = 0;
    ASSERT_EQ(node->onFilterStart(nullptr), 0);
    EXPECT_EQ(colour->calls, 0);
    const struct
    {
        const char *what;
        std::function<void()> change;
    } cases[] = {
        {"parameter", [&] { node->paramContainer()->setIntParam(QStringLiteral("iter"), 2); }},
        {"upstream", [&] { blur->paramContainer()->setIntParam(QStringLiteral("radius"), 2); }},
        {"picture", [&] { setPicture(uniform(10, 10, qRgb(1, 2, 3))); }},
    };
    for (const auto &k : cases) {
        k.change();
        blur->onFilterStart(nullptr);
        colour->calls = 0;
        ASSERT_EQ(node->onFilterStart(nullptr), 0);
        EXPECT_GT(colour->calls, 0) << k.what;
    }
    EXPECT_EQ(node->getSample3(QPoint(5, 5)), qRgb(1, 2, 3));
}

TEST_F(Neighbourhood, BilateralBuildReportsRowsAndStopsWhenAsked)
{
    setPicture(uniform(30, 20, qRgb(9, 9, 9)));
    auto *node = fed<NodeBilateral>(true);
    ZefTest::RecordingObserver observer;
    node->paramContainer()->setIntParam(QStringLiteral("iter"), 2);
    ASSERT_EQ(node->onFilterStart(&observer), 0);
    ASSERT_EQ(observer.progress.size(), 40);
    for (int i = 1; i < observer.progress.size(); ++i)
        EXPECT_GT(observer.progress.at(i), observer.progress.at(i - 1));
    EXPECT_DOUBLE_EQ(observer.progress.last(), 1.0);
    EXPECT_EQ(observer.calls(), QStringList({QStringLiteral("status")}));

    ZefTest::RecordingObserver stopping;
    stopping.cancelAfterRows = 3;
    node->paramContainer()->setIntParam(QStringLiteral("iter"), 1);
    EXPECT_EQ(node->onFilterStart(&stopping), -1);
    EXPECT_EQ(stopping.progress.size(), 3);
    // The next pass builds again.
    colour->calls = 0;
    ASSERT_EQ(node->onFilterStart(nullptr), 0);
    EXPECT_GT(colour->calls, 0);
}

// One pixel of a large window visits up to 160,801 neighbours: the build looks for a stop request
// at every pixel, so one asked within the first row stops it there.
TEST_F(Neighbourhood, BilateralBuildStopsWithinARow)
{
    setPicture(uniform(30, 20, qRgb(9, 9, 9)));
    auto *node = fed<NodeBilateral>(true);
    node->paramContainer()->setIntParam(QStringLiteral("size"), 200);
    struct StopAtThirdQuestion : ZefTest::RecordingObserver
    {
        bool cancelationRequested() override { return ++questions >= 3; }
        int questions = 0;
    } observer;
    node->notifyOutputNodes();
    EXPECT_EQ(node->onFilterStart(&observer), -1);
    EXPECT_EQ(observer.questions, 3);
    EXPECT_TRUE(observer.progress.isEmpty());
}

// --- Pointillism ---------------------------------------------------------------------------------

namespace {

QImage sampled(const LTZEFNodes::Base3DGenerator *node, int w, int h)
{
    QImage out(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.setPixel(x, y, node->getSample3(QPoint(x, y)));
    return out;
}

int blackPixels(const QImage &picture)
{
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            n += (picture.pixel(x, y) & 0xffffffu) == 0;
    return n;
}

} // namespace

TEST_F(Neighbourhood, PointillismRepeatsItsPictureAndLeavesGaps)
{
    setPicture(ZefTest::gradientPicture(40, 30, QImage::Format_ARGB32));
    auto *node = fed<NodePointillism>(true);
    const QImage first = sampled(node, 40, 30);
    ASSERT_EQ(node->onFilterStart(nullptr), 0);
    EXPECT_EQ(sampled(node, 40, 30), first);
    // The defaults cover the picture with overlapping dots; one pass with a large step leaves gaps.
    EXPECT_LT(blackPixels(first), 40 * 30 / 10);
    node->paramContainer()->setIntParam(QStringLiteral("iter"), 1);
    node->paramContainer()->setIntParam(QStringLiteral("smin"), 10);
    node->paramContainer()->setIntParam(QStringLiteral("smax"), 20);
    node->paramContainer()->setIntParam(QStringLiteral("rho"), 1);
    // Changes show only after the next pass start.
    EXPECT_EQ(sampled(node, 40, 30), first);
    ASSERT_EQ(node->onFilterStart(nullptr), 0);
    EXPECT_GT(blackPixels(sampled(node, 40, 30)), 40 * 30 / 2);
    // Outside the picture: QImage's out-of-range value with alpha 0.
    EXPECT_EQ(node->getSample3(QPoint(-1, 3)), qRgba(0, 0x30, 0x39, 0));
}

// Red 0 everywhere: modes 2 and 3 paint nothing, mode 1 paints.
TEST_F(Neighbourhood, PointillismRedZeroPictures)
{
    setPicture(uniform(24, 24, qRgb(0, 200, 100)));
    const struct
    {
        int mode;
        bool painted;
    } cases[] = {{0, true}, {1, false}, {2, false}};
    for (const auto &k : cases) {
        auto *node = fed<NodePointillism>(true);
        node->paramContainer()->setListParam(QStringLiteral("mode"), k.mode);
        ASSERT_EQ(node->onFilterStart(nullptr), 0);
        EXPECT_EQ(blackPixels(sampled(node, 24, 24)) < 24 * 24, k.painted) << k.mode;
    }
}

// Mode 2 on a uniform picture: with tau 0 any red difference is an edge, so the border's red-0
// neighbours make the spots there l1 wide; with tau 1 they do not.
TEST_F(Neighbourhood, PointillismModeTwoBorderAndTau)
{
    setPicture(uniform(30, 30, qRgb(100, 100, 100)));
    auto *node = fed<NodePointillism>(true);
    node->paramContainer()->setListParam(QStringLiteral("mode"), 1);
    node->paramContainer()->setIntParam(QStringLiteral("iter"), 1);
    node->paramContainer()->setIntParam(QStringLiteral("l0"), 10);
    node->paramContainer()->setIntParam(QStringLiteral("l1"), 1);
    node->paramContainer()->setFloatParam(QStringLiteral("tau"), 1.0f);
    ASSERT_EQ(node->onFilterStart(nullptr), 0);
    const int wide = 30 * 30 - blackPixels(sampled(node, 30, 30));
    node->paramContainer()->setFloatParam(QStringLiteral("tau"), 0.0f);
    ASSERT_EQ(node->onFilterStart(nullptr), 0);
    const int narrow = 30 * 30 - blackPixels(sampled(node, 30, 30));
    EXPECT_GT(wide, 0);
    EXPECT_LT(narrow, wide);
}

TEST_F(Neighbourhood, PointillismWithoutInputAndCancelled)
{
    setPicture(uniform(20, 20, qRgb(50, 60, 70)));
    auto *lone = static_cast<NodePointillism *>(graph.addNode(NodePointillism::create(-1), -1));
    EXPECT_EQ(lone->onFilterStart(nullptr), 0);
    EXPECT_EQ(lone->getSample3(QPoint(5, 5)), qRgba(0, 0, 0, 0));

    auto *node = fed<NodePointillism>(true);
    ZefTest::RecordingObserver observer;
    observer.cancel = true;
    EXPECT_EQ(node->onFilterStart(&observer), -1);
    ZefTest::RecordingObserver watching;
    ASSERT_EQ(node->onFilterStart(&watching), 0);
    ASSERT_FALSE(watching.progress.isEmpty());
    for (int i = 1; i < watching.progress.size(); ++i)
        EXPECT_GT(watching.progress.at(i), watching.progress.at(i - 1));
}

// A stored graph's values are not range-tested when loaded: a size or a count beyond its range
// gives the picture of its nearest bound, where it overflowed a window's bounds, a spot's size or
// a count of rows, or ran a spot's loop far past the picture.
TEST_F(Neighbourhood, StoredSizesBeyondTheirRangesCountAsTheirNearestBounds)
{
    setPicture(ZefTest::gradientPicture(16, 12, QImage::Format_ARGB32));
    const struct
    {
        const char *name;
        bool bilateral; // else the pointillism, in mode
        int mode;
        const char *parameter;
        int stored;
        int bound;
    } cases[] = {
        {"bilateral size", true, 0, "size", INT_MAX, 200},
        {"bilateral size below", true, 0, "size", -5, 3},
        {"bilateral iterations", true, 0, "iter", INT_MAX, 10},
        {"pointillism rho", false, 0, "rho", INT_MAX, 20},
        {"pointillism delta", false, 0, "delta", INT_MAX, 10},
        {"pointillism s max", false, 0, "smax", INT_MAX, 20},
        {"pointillism l0", false, 1, "l0", INT_MAX, 10},
        {"pointillism p", false, 2, "p", 1000000, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto picture = [&](int value) {
            ZEFNode *node = c.bilateral ? static_cast<ZEFNode *>(fed<NodeBilateral>(true))
                                        : fed<NodePointillism>(true);
            if (!c.bilateral)
                node->paramContainer()->setListParam(QStringLiteral("mode"), c.mode);
            EXPECT_EQ(ZefTest::loadStoredInts(node, {{c.parameter, value}}), 0);
            EXPECT_EQ(node->onFilterStart(nullptr), 0);
            return sampled(node->toBase3DGenerator(), 16, 12);
        };
        EXPECT_EQ(picture(c.stored), picture(c.bound));
    }
}
