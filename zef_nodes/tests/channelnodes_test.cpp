// The HSV, CMYK and HSY channel splits and joins: the channels of known colours, the hue byte
// there and back, joins with some inputs linked, round trips in passes on one and four threads,
// and the splits' own grey samples as their previews show them.

#include "colourpass.h"

#include "ltzn_channelnodes.h"
#include "ltzn_pixelhelpers.h"

#include "warningcollectingtest.h"

#include <gtest/gtest.h>

#include <QColor>

#include <memory>

using namespace LTZEFNodes;
using ZefTest::ChannelNode;
using ZefTest::ColourNode;
using ZefTest::ColourPass;
using ZefTest::countMismatches;
using ZefTest::GreyNode;
using ZefTest::ProbeNode;
using ZefTest::term;

namespace {

class ChannelNodes : public WarningCollectingTest
{ };

// The channels of colour through a split of that type, in channel order.
QVector<int> splitChannels(LTNodes::Node *split, QRgb colour)
{
    ColourNode source(QStringLiteral("c"), colour);
    EXPECT_EQ(term(&source, "out")->connect(term(split, "rgb")), 0);
    QVector<int> channels;
    for (int i = 1; i < split->numTerminals(); ++i) {
        const auto *t = dynamic_cast<const ZEFTerminal *>(split->terminal(i));
        channels.append(t->toBase1DGenerator()->getSample(QPoint(4, 2)));
    }
    term(split, "rgb")->disconnectAll(false);
    return channels;
}

// The hue byte by its definition: degrees × 0.71031 in float, rounded, clamped; and back.
int hueByte(int degrees)
{
    return qBound(0, qRound(degrees * 0.71031f), 255);
}

int hueBack(int byte)
{
    return qBound(0, qRound(byte / 0.71031f), 359);
}

} // namespace

TEST_F(ChannelNodes, ChannelsOfKnownColours)
{
    NodeSplitRGBtoHSV hsv(1);
    NodeSplitRGBtoCMYK cmyk(1);
    NodeSplitHSY hsy(1);
    const struct
    {
        const char *name;
        LTNodes::Node *split;
        QRgb colour;
        QVector<int> channels;
    } cases[] = {
        {"red, HSV", &hsv, qRgb(255, 0, 0), {0, 255, 255}},
        {"red, CMYK", &cmyk, qRgb(255, 0, 0), {0, 255, 255, 0}},
        // Luma 0.2125 × 255 = 54.2.
        {"red, HSY", &hsy, qRgb(255, 0, 0), {0, 255, 54}},
        // Hue 120 × 0.71031 = 85.2; luma 0.7154 × 255 = 182.4.
        {"green, HSY", &hsy, qRgb(0, 255, 0), {85, 255, 182}},
        // Hue 240 × 0.71031 = 170.5; luma 0.0721 × 255 = 18.4.
        {"blue, HSY", &hsy, qRgb(0, 0, 255), {170, 255, 18}},
        {"grey 128, HSY", &hsy, qRgb(128, 128, 128), {0, 0, 128}},
        {"white, HSY", &hsy, qRgb(255, 255, 255), {0, 0, 255}},
        // A grey reads hue −1 in QColor: 0; saturation 0, value its level.
        {"grey 77, HSV", &hsv, qRgb(77, 77, 77), {0, 0, 77}},
        {"grey 77, CMYK", &cmyk, qRgb(77, 77, 77), {0, 0, 0, 178}},
        // The source's alpha byte plays no part.
        {"opaque blue, HSV", &hsv, qRgba(0, 0, 255, 255), {170, 255, 255}},
        // Magenta: hue 300 × 0.71031 = 213.1.
        {"magenta, HSV", &hsv, qRgb(255, 0, 255), {213, 255, 255}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(splitChannels(c.split, c.colour), c.channels);
    }
}

// Hue travels as a byte: 100 → 71 → 100, 60 → 43 → 61, 240 → 170 → 239, 359 → 255 → 359, through
// the HSV split and join.
TEST_F(ChannelNodes, HueThereAndBack)
{
    const struct
    {
        int degrees;
        int byte;
        int back;
    } cases[] = {{100, 71, 100}, {60, 43, 61}, {240, 170, 239}, {359, 255, 359}, {0, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.degrees);
        EXPECT_EQ(hueToByte(c.degrees), c.byte);
        EXPECT_EQ(hueFromByte(c.byte), c.back);
        NodeSplitRGBtoHSV split(1);
        EXPECT_EQ(splitChannels(&split, QColor::fromHsv(c.degrees, 255, 255).rgb()).at(0), c.byte);
        NodeJoinHSVtoRGB join(1);
        GreyNode hue(QStringLiteral("h"), static_cast<unsigned char>(c.byte));
        GreyNode full(QStringLiteral("full"), 255);
        ASSERT_EQ(term(&hue, "out")->connect(term(&join, "h")), 0);
        ASSERT_EQ(term(&full, "out")->connect(term(&join, "s")), 0);
        ASSERT_EQ(term(&full, "out")->connect(term(&join, "v")), 0);
        EXPECT_EQ(join.getSample3(QPoint(0, 0)), QColor::fromHsv(c.back, 255, 255, 0).rgba());
    }
    // Out of the byte's reach: clamped.
    EXPECT_EQ(hueToByte(360), 255);
    EXPECT_EQ(hueToByte(-1), 0);
}

TEST_F(ChannelNodes, JoinsWithSomeInputsLinked)
{
    GreyNode grey(QStringLiteral("grey"), 100);
    const struct
    {
        const char *name;
        LTNodes::NodeDescriptor::CreateFunction create;
        const char *input;
        QRgb expected;
    } cases[] = {
        {"HSV, only v", NodeJoinHSVtoRGB::create, "v", qRgba(100, 100, 100, 0)},
        {"HSY, only y", NodeJoinHSY::create, "y", qRgba(100, 100, 100, 0)},
        // 255 − 100 of every channel.
        {"CMYK, only k", NodeJoinCMYKtoRGB::create, "k", qRgba(155, 155, 155, 0)},
        {"CMYK, only c", NodeJoinCMYKtoRGB::create, "c", qRgba(155, 255, 255, 0)},
        // Saturation without value or luma: black.
        {"HSV, only s", NodeJoinHSVtoRGB::create, "s", qRgba(0, 0, 0, 0)},
        {"HSY, only h", NodeJoinHSY::create, "h", qRgba(0, 0, 0, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<LTNodes::Node> join(c.create(1));
        ASSERT_EQ(term(&grey, "out")->connect(term(join.get(), c.input)), 0);
        EXPECT_EQ(
            dynamic_cast<ZEFNode *>(join.get())->toBase3DGenerator()->getSample3(QPoint(0, 0)),
            c.expected);
    }
    // A channel terminal as the source: a grey of its own value.
    NodeJoinHSVtoRGB join(1);
    ChannelNode channel(QStringLiteral("channel"), 60);
    ASSERT_EQ(term(&channel, "channel")->connect(term(&join, "v")), 0);
    EXPECT_EQ(join.getSample3(QPoint(0, 0)), qRgba(60, 60, 60, 0));
}

// Each channel terminal pulls the upstream colour itself: one join sample asks the source once
// per linked channel.
TEST_F(ChannelNodes, EveryChannelPullsForItself)
{
    ProbeNode probe(QStringLiteral("probe"));
    NodeSplitRGBtoCMYK split(1);
    NodeJoinCMYKtoRGB join(1);
    ASSERT_EQ(term(&probe, "out")->connect(term(&split, "rgb")), 0);
    for (const char *channel : {"c", "m", "y", "k"})
        ASSERT_EQ(term(&split, channel)->connect(term(&join, channel)), 0);
    const QRgb colour = join.getSample3(QPoint(9, 4));
    EXPECT_EQ(probe.asked.size(), 4);
    for (const QPoint &p : probe.asked)
        EXPECT_EQ(p, QPoint(9, 4));
    // (9, 4, 7) in QColor's 8-bit CMYK and back.
    const QColor q(qRgb(9, 4, 7));
    EXPECT_EQ(colour, QColor::fromCmyk(q.cyan(), q.magenta(), q.yellow(), q.black(), 0).rgba());
    // A channel output keeps every link; a second join on "k" leaves the first linked.
    NodeJoinCMYKtoRGB second(1);
    ASSERT_EQ(term(&split, "k")->connect(term(&second, "k")), 0);
    EXPECT_EQ(term(&split, "k")->numConnections(), 2);
}

// Split and join of each model in a pass, on one thread and on four.
TEST_F(ChannelNodes, RoundTripsInAPass)
{
    const QImage picture = ZefTest::seededPicture(21, 9, 8);
    const struct
    {
        const char *name;
        LTNodes::NodeDescriptor::CreateFunction split;
        LTNodes::NodeDescriptor::CreateFunction join;
        const char *channels[4];
        QRgb (*expected)(QRgb);
    } cases[] = {
        {"HSV", NodeSplitRGBtoHSV::create, NodeJoinHSVtoRGB::create, {"h", "s", "v", nullptr},
            [](QRgb c) {
                const QColor q(c);
                return QColor::fromHsv(hueBack(hueByte(q.hue())), q.saturation(), q.value()).rgb();
            }},
        {"CMYK", NodeSplitRGBtoCMYK::create, NodeJoinCMYKtoRGB::create, {"c", "m", "y", "k"},
            [](QRgb c) {
                const QColor q(c);
                return QColor::fromCmyk(q.cyan(), q.magenta(), q.yellow(), q.black()).rgb();
            }},
        {"HSY", NodeSplitHSY::create, NodeJoinHSY::create, {"h", "s", "y", nullptr},
            [](QRgb c) {
                const HSYColor hsy(c);
                return HSYColor::fromHSYint(
                    static_cast<unsigned short>(hueBack(hueByte(hsy.hue()))), hsy.saturation(),
                    hsy.brightness());
            }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ColourPass pass(picture);
        ZEFNode *split = pass.add(dynamic_cast<ZEFNode *>(c.split(-1)));
        ZEFNode *join = pass.add(dynamic_cast<ZEFNode *>(c.join(-1)));
        ASSERT_EQ(term(pass.source, "rgb")->connect(term(split, "rgb")), 0);
        for (const char *channel : c.channels) {
            if (channel)
                ASSERT_EQ(term(split, channel)->connect(term(join, channel)), 0);
        }
        pass.toResult(join, "rgb");
        EXPECT_EQ(countMismatches(pass.run(),
                      [&](int x, int y) { return c.expected(picture.pixel(x, y)) | 0xff000000u; }),
            0);
    }
    // Pure blue comes back from the HSV round trip with hue 239.
    EXPECT_EQ(QColor(cases[0].expected(qRgb(0, 0, 255))).hue(), 239);
    ColourPass pass(ZefTest::seededPicture(3, 3, 1));
    auto *blue = pass.add(new ColourNode(QStringLiteral("blue"), qRgba(0, 0, 255, 0)));
    ZEFNode *split = pass.add(new NodeSplitRGBtoHSV(-1));
    ZEFNode *join = pass.add(new NodeJoinHSVtoRGB(-1));
    ASSERT_EQ(term(blue, "out")->connect(term(split, "rgb")), 0);
    for (const char *channel : {"h", "s", "v"})
        ASSERT_EQ(term(split, channel)->connect(term(join, channel)), 0);
    pass.toResult(join, "rgb");
    const QImage result = pass.run();
    EXPECT_EQ(QColor(result.pixel(1, 1)).hue(), 239);
}

// A split's own grey sample, which its preview shows: the HSV value for the HSV and HSY splits
// (not the luma), red for the CMYK split.
TEST_F(ChannelNodes, PreviewsOfTheSplits)
{
    const struct
    {
        const char *name;
        LTNodes::NodeDescriptor::CreateFunction create;
        int (*grey)(QRgb);
    } cases[] = {
        {"HSV", NodeSplitRGBtoHSV::create,
            [](QRgb c) { return qMax(qRed(c), qMax(qGreen(c), qBlue(c))); }},
        {"HSY", NodeSplitHSY::create,
            [](QRgb c) { return qMax(qRed(c), qMax(qGreen(c), qBlue(c))); }},
        {"CMYK", NodeSplitRGBtoCMYK::create, [](QRgb c) { return qRed(c); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ColourPass pass(ZefTest::seededPicture(8, 8, 9));
        ZEFNode *split = pass.add(dynamic_cast<ZEFNode *>(c.create(-1)));
        // Unlinked: a preview of zeros.
        QImage preview(8, 8, QImage::Format_ARGB32);
        ASSERT_EQ(split->getPreview(&preview), 0);
        EXPECT_EQ(countMismatches(preview, [](int, int) { return qRgb(0, 0, 0); }), 0);
        ASSERT_EQ(term(pass.source, "rgb")->connect(term(split, "rgb")), 0);
        ASSERT_EQ(split->getPreview(&preview), 0);
        EXPECT_EQ(countMismatches(preview,
                      [&](int x, int y) {
                          // The preview of an 8 × 8 rectangle samples (x + 0.5) + 0.5, truncated.
                          const int g
                              = c.grey(pass.picture().pixel(qMin(7, x + 1), qMin(7, y + 1)));
                          return qRgb(g, g, g);
                      }),
            0);
    }
}
