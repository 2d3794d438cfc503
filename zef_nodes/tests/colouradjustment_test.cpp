// The inversion, RGBA, HSV and levels nodes: their per-pixel formulas in real passes on one and
// four threads, their neutral and clamped cases, and the levels table with its coupled parameters.

#include "colourpass.h"

#include "ltzn_colouradjustment.h"

#include "warningcollectingtest.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDomDocument>
#include <QRandomGenerator>

#include <cmath>
#include <vector>

using namespace LTZEFNodes;
using ZefTest::ChannelNode;
using ZefTest::ColourNode;
using ZefTest::ColourPass;
using ZefTest::countMismatches;
using ZefTest::GreyNode;
using ZefTest::PassNode;
using ZefTest::term;

namespace {

class ColourAdjustment : public WarningCollectingTest
{ };

void setInt(LTNodes::Node *node, const char *name, int value)
{
    ASSERT_GE(node->paramContainer()->setIntParam(QLatin1String(name), value), 0) << name;
}

int getInt(LTNodes::Node *node, const char *name)
{
    return node->paramContainer()->getIntParam(QLatin1String(name));
}

bool isActive(LTNodes::Node *node, const char *name)
{
    return node->paramContainer()->getParamByName(QLatin1String(name))->displayFlags() & 1;
}

int clamp(int v)
{
    return qBound(0, v, 255);
}

// The levels table by its definition: i clamped to black..white, stretched by 255 / (white −
// black) (computed first, truncated), then qRound((d / 255)^e × 255).
int levelsEntry(int i, int black, int white, double e)
{
    if (white == black)
        return 0;
    const double s = 255.0 / (white - black);
    const int d = int((qBound(black, i, white) - black) * s);
    return clamp(qRound(std::pow(d / 255.0, e) * 255.0));
}

} // namespace

TEST_F(ColourAdjustment, InversionInAPass)
{
    // Colour through "inRgb" from the source picture.
    ColourPass pass(ZefTest::seededPicture(17, 11, 1));
    auto *inversion = pass.add(new NodeInversion(-1));
    ASSERT_EQ(term(pass.source, "rgb")->connect(term(inversion, "inRgb")), 0);
    pass.toResult(inversion, "outRgb");
    const QImage &picture = pass.picture();
    EXPECT_EQ(countMismatches(pass.run(),
                  [&](int x, int y) {
                      const QRgb c = picture.pixel(x, y);
                      return qRgb(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c));
                  }),
        0);

    // Only "in": grey from each kind of source, the colour output the inverted grey.
    term(inversion, "inRgb")->disconnectAll(false);
    auto *grey = pass.add(new GreyNode(QStringLiteral("grey"), 40));
    auto *channel = pass.add(new ChannelNode(QStringLiteral("channel"), 200));
    auto *both = pass.add(new PassNode(QStringLiteral("both")));
    ASSERT_EQ(term(grey, "out")->connect(term(both, "in")), 0);
    const struct
    {
        LTNodes::Node *node;
        const char *output;
        int inverted;
    } sources[] = {{grey, "out", 215}, {channel, "channel", 55}, {both, "out", 215}};
    for (const auto &source : sources) {
        SCOPED_TRACE(source.output);
        ASSERT_EQ(term(source.node, source.output)->connect(term(inversion, "in")), 0);
        const int v = source.inverted;
        EXPECT_EQ(countMismatches(pass.run(), [v](int, int) { return qRgb(v, v, v); }), 0);
        EXPECT_EQ(inversion->getSample(QPoint(3, 3)), v);
        term(inversion, "in")->disconnectAll(false);
    }
}

TEST_F(ColourAdjustment, RGBAOffsetsClampEachChannel)
{
    ColourPass pass(ZefTest::seededPicture(13, 9, 2));
    auto *rgba = pass.add(new NodeRGBA(-1));
    ASSERT_EQ(term(pass.source, "rgb")->connect(term(rgba, "rgb")), 0);
    setInt(rgba, "Red", 20);
    setInt(rgba, "Green", -30);
    setInt(rgba, "Blue", 255);
    pass.toResult(rgba, "out rgb");
    const QImage &picture = pass.picture();
    EXPECT_EQ(countMismatches(pass.run(),
                  [&](int x, int y) {
                      const QRgb c = picture.pixel(x, y);
                      return qRgb(clamp(qRed(c) + 20), clamp(qGreen(c) - 30), 255);
                  }),
        0);

    // Unlinked: the clamped offsets themselves, alpha 0.
    term(rgba, "rgb")->disconnectAll(false);
    setInt(rgba, "Red", 200);
    EXPECT_EQ(rgba->getSample3(QPoint(0, 0)), qRgba(200, 0, 255, 0));

    // Alpha: 255 without a source (the offset not applied), else sample + offset, clamped.
    GreyNode alpha(QStringLiteral("alpha"), 100);
    const struct
    {
        int offset;
        bool linked;
        int expected;
    } alphas[] = {
        {-255, false, 255}, {255, true, 255}, {-255, true, 0}, {-60, true, 40}, {100, true, 200}};
    for (const auto &a : alphas) {
        SCOPED_TRACE(a.offset);
        term(rgba, "alpha")->disconnectAll(false);
        if (a.linked)
            ASSERT_EQ(term(&alpha, "out")->connect(term(rgba, "alpha")), 0);
        setInt(rgba, "Alpha", a.offset);
        EXPECT_EQ(rgba->getSample(QPoint(1, 1)), a.expected);
    }
    term(rgba, "alpha")->disconnectAll(false);
}

TEST_F(ColourAdjustment, HSVShiftsClampAndNeverWrap)
{
    // A pass with (+30, +20, −10), against QColor's HSV of every pixel.
    ColourPass pass(ZefTest::seededPicture(15, 8, 3));
    auto *hsv = pass.add(new NodeHSV(-1));
    ASSERT_EQ(term(pass.source, "rgb")->connect(term(hsv, "rgb")), 0);
    setInt(hsv, "Hue", 30);
    setInt(hsv, "Saturation", 20);
    setInt(hsv, "Value", -10);
    pass.toResult(hsv, "out rgb");
    const QImage &picture = pass.picture();
    EXPECT_EQ(countMismatches(pass.run(),
                  [&](int x, int y) {
                      const QColor c(picture.pixel(x, y));
                      return QColor::fromHsv(qBound(0, c.hue() + 30, 359),
                          clamp(c.saturation() + 20), clamp(c.value() - 10))
                          .rgb();
                  }),
        0);

    const struct
    {
        const char *name;
        QRgb colour;
        int hue;
        int saturation;
        int value;
        QRgb expected;
    } cases[] = {
        // Magenta (hue 300) shifted by 100: clamped at 359, not 40.
        {"hue 300 + 100", qRgba(255, 0, 255, 0), 100, 0, 0,
            QColor::fromHsv(359, 255, 255, 0).rgba()},
        {"hue 0 - 50", qRgba(255, 0, 0, 0), -50, 0, 0, qRgba(255, 0, 0, 0)},
        // A grey reads hue −1: with raised saturation it takes hue qBound(0, shift − 1, 359).
        {"grey, hue shift 50", qRgba(100, 100, 100, 0), 50, 200, 0,
            QColor::fromHsv(49, 200, 100, 0).rgba()},
        {"grey, no hue shift", qRgba(100, 100, 100, 0), 0, 200, 0,
            QColor::fromHsv(0, 200, 100, 0).rgba()},
        {"value to the top", qRgba(10, 20, 30, 0), 0, 0, 255,
            QColor::fromHsv(210, 170, 255, 0).rgba()},
        // The source's alpha byte is not carried.
        {"opaque source", qRgba(0, 0, 255, 255), 0, 0, 0, qRgba(0, 0, 255, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NodeHSV node(1);
        ColourNode source(QStringLiteral("c"), c.colour);
        ASSERT_EQ(term(&source, "out")->connect(term(&node, "rgb")), 0);
        setInt(&node, "Hue", c.hue);
        setInt(&node, "Saturation", c.saturation);
        setInt(&node, "Value", c.value);
        EXPECT_EQ(node.getSample3(QPoint(0, 0)), c.expected);
    }

    // Alpha: 128 without a source; the default offset 255 saturates, −255 clears.
    NodeHSV node(1);
    EXPECT_EQ(node.getSample(QPoint(0, 0)), 128);
    GreyNode alpha(QStringLiteral("alpha"), 77);
    ASSERT_EQ(term(&alpha, "out")->connect(term(&node, "alpha")), 0);
    EXPECT_EQ(node.getSample(QPoint(0, 0)), 255);
    setInt(&node, "Alpha", -255);
    EXPECT_EQ(node.getSample(QPoint(0, 0)), 0);
    setInt(&node, "Alpha", -7);
    EXPECT_EQ(node.getSample(QPoint(0, 0)), 70);
}

// The HSV node's own conversions give QColor's numbers: every grey, every colour made of the
// edge channel values, every colour on the edges of the six hue sectors (one channel 255, one 0,
// the third any value, in all six orders) and a large seeded sample; back, every hue with the
// edge saturations and values, and a large seeded sample of triples.
TEST_F(ColourAdjustment, HSVConversionsEqualQColors)
{
    std::vector<QRgb> colours;
    for (int k = 0; k < 256; ++k)
        colours.push_back(qRgb(k, k, k));
    const int edges[] = {0, 1, 2, 127, 128, 129, 253, 254, 255};
    for (int r : edges) {
        for (int g : edges) {
            for (int b : edges)
                colours.push_back(qRgb(r, g, b));
        }
    }
    for (int k = 0; k < 256; ++k) {
        const int orders[6][3]
            = {{255, k, 0}, {k, 255, 0}, {0, 255, k}, {0, k, 255}, {k, 0, 255}, {255, 0, k}};
        for (const auto &o : orders) {
            colours.push_back(qRgb(o[0], o[1], o[2]));
            // The same sector edges below full value.
            colours.push_back(qRgb(o[0] / 2, o[1] / 2, o[2] / 2));
        }
    }
    QRandomGenerator random(197);
    for (int i = 0; i < 300000; ++i)
        colours.push_back(random.generate());
    int mismatches = 0;
    for (QRgb c : colours) {
        const QColor expected = QColor(c).toHsv();
        const HsvColour hsv = hsvOfRgb(c);
        if (hsv.hue != expected.hue() || hsv.saturation != expected.saturation()
            || hsv.value != expected.value()) {
            if (++mismatches <= 5)
                ADD_FAILURE() << std::hex << c << std::dec << ": " << hsv.hue << " "
                              << hsv.saturation << " " << hsv.value << ", QColor " << expected.hue()
                              << " " << expected.saturation() << " " << expected.value();
        }
    }
    EXPECT_EQ(mismatches, 0);

    struct Triple
    {
        int h;
        int s;
        int v;
    };
    std::vector<Triple> triples;
    for (int h = 0; h < 360; ++h) {
        for (int s : edges) {
            for (int v : edges)
                triples.push_back({h, s, v});
        }
    }
    for (int i = 0; i < 300000; ++i)
        triples.push_back({random.bounded(360), random.bounded(256), random.bounded(256)});
    mismatches = 0;
    for (const Triple &t : triples) {
        QColor colour;
        colour.setHsv(t.h, t.s, t.v, 0);
        const QRgb expected = colour.rgba();
        const QRgb own = rgbOfHsv(t.h, t.s, t.v);
        if (own != expected && ++mismatches <= 5)
            ADD_FAILURE() << t.h << " " << t.s << " " << t.v << ": " << std::hex << own
                          << ", QColor " << expected;
    }
    EXPECT_EQ(mismatches, 0);
}

// The value scaling of the brightness correction gives QColor's float HSV round trip: every grey,
// every colour of edge channel values and every colour on the edges of the six hue sectors (at
// full and at half value) under every factor the parameters give (0 to 2 by hundredths) and
// every factor a brightness input gives (the value of each level), and a large seeded sample of
// colours, alpha bytes included, under factors drawn from both sets and from the whole range.
TEST_F(ColourAdjustment, ScaledHsvValueEqualsQColorsRoundTrip)
{
    const auto viaQColor = [](QRgb colour, double factor) {
        QColor hsv = QColor(colour).toHsv();
        const double v = qBound(0.0, hsv.valueF() * factor, 1.0);
        hsv.setHsvF(hsv.hueF(), hsv.saturationF(), v, 1.0);
        return hsv.rgba();
    };
    std::vector<double> factors;
    // (100 + parameter) / 100 for the parameters -100..100.
    for (int k = 0; k <= 200; ++k)
        factors.push_back(k / 100.0);
    for (int k = 0; k < 256; ++k)
        factors.push_back(QColor(qRgb(k, 0, 0)).valueF());
    std::vector<QRgb> colours;
    for (int k = 0; k < 256; ++k)
        colours.push_back(qRgb(k, k, k));
    const int edges[] = {0, 1, 2, 127, 128, 129, 253, 254, 255};
    for (int r : edges) {
        for (int g : edges) {
            for (int b : edges)
                colours.push_back(qRgb(r, g, b));
        }
    }
    for (int k = 0; k < 256; ++k) {
        const int orders[6][3]
            = {{255, k, 0}, {k, 255, 0}, {0, 255, k}, {0, k, 255}, {k, 0, 255}, {255, 0, k}};
        for (const auto &o : orders) {
            colours.push_back(qRgb(o[0], o[1], o[2]));
            colours.push_back(qRgb(o[0] / 2, o[1] / 2, o[2] / 2));
        }
    }
    int mismatches = 0;
    const auto check = [&](QRgb c, double factor) {
        const QRgb expected = viaQColor(c, factor);
        const QRgb own = scaledHsvValue(c, factor);
        if (own != expected && ++mismatches <= 5)
            ADD_FAILURE() << std::hex << c << std::dec << " x " << factor << ": " << std::hex
                          << own << ", QColor " << expected;
    };
    for (QRgb c : colours) {
        for (double factor : factors)
            check(c, factor);
    }
    QRandomGenerator random(110);
    for (int i = 0; i < 300000; ++i) {
        const QRgb c = random.generate();
        check(c, factors[size_t(random.bounded(int(factors.size())))]);
        check(c, random.generateDouble() * 2.0);
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(ColourAdjustment, LevelsTableInAPass)
{
    ColourPass pass(ZefTest::seededPicture(19, 10, 4));
    auto *levels = pass.add(new NodeLevels(-1));
    ASSERT_EQ(term(pass.source, "rgb")->connect(term(levels, "source")), 0);
    setInt(levels, "Black point", 20);
    setInt(levels, "White point", 230);
    setInt(levels, "Gamma", 30);
    pass.toResult(levels, "out");
    // Gamma 30: exponent 5 / 35.
    const double e = 5.0 / 35.0;
    const QImage &picture = pass.picture();
    EXPECT_EQ(countMismatches(pass.run(),
                  [&](int x, int y) {
                      const QRgb c = picture.pixel(x, y);
                      return qRgb(levelsEntry(qRed(c), 20, 230, e),
                          levelsEntry(qGreen(c), 20, 230, e), levelsEntry(qBlue(c), 20, 230, e));
                  }),
        0);
}

TEST_F(ColourAdjustment, LevelsTables)
{
    const struct
    {
        int black;
        int white;
        int gamma;
        // Pairs of (level, entry); -1 ends.
        int entries[8][2];
    } cases[] = {
        {0, 255, 0, {{0, 0}, {1, 1}, {128, 128}, {254, 254}, {255, 255}, {-1, -1}}},
        // 255 / 150 = 1.7 exactly enough: 150 gives 255.
        {50, 200, 0,
            {{0, 0}, {50, 0}, {51, 1}, {100, 85}, {125, 127}, {199, 253}, {200, 255}, {255, 255}}},
        // Exponent 2: (128 / 255)² × 255 = 64.25; exponent 5 / 55: 240.0.
        {0, 255, -50, {{128, 64}, {255, 255}, {0, 0}, {-1, -1}}},
        {0, 255, 50, {{128, 240}, {255, 255}, {0, 0}, {-1, -1}}},
        // An infinite exponent: everything below the top goes to 0.
        {0, 255, -100, {{0, 0}, {128, 0}, {254, 0}, {255, 255}, {-1, -1}}},
        // 255 / 150 × 150 and 255 / 255 × 255 are 255; 255 / 100 × 100 and 255 / 25 × 25 are
        // 254.99999999999997, truncated to 254.
        {0, 150, 0, {{150, 255}, {200, 255}, {255, 255}, {-1, -1}}},
        {0, 100, 0, {{100, 254}, {101, 254}, {255, 254}, {-1, -1}}},
        {0, 25, 0, {{25, 254}, {255, 254}, {12, 122}, {-1, -1}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.black << ", " << c.white << ", " << c.gamma);
        NodeLevels node(1);
        setInt(&node, "White point", c.white);
        setInt(&node, "Black point", c.black);
        setInt(&node, "Gamma", c.gamma);
        ASSERT_EQ(node.onFilterStart(nullptr), 0);
        for (const auto &entry : c.entries) {
            if (entry[0] < 0)
                break;
            EXPECT_EQ(node.table().table[entry[0]], entry[1]) << "level " << entry[0];
        }
        // The per-pixel stretch (a level input linked) gives the same tops.
        if (c.gamma == 0) {
            GreyNode black(QStringLiteral("black"), static_cast<unsigned char>(c.black));
            ColourNode source(QStringLiteral("c"), qRgba(c.white, 255, c.black, 0));
            ASSERT_EQ(term(&source, "out")->connect(term(&node, "source")), 0);
            const QRgb table = node.getSample3(QPoint(0, 0));
            ASSERT_EQ(term(&black, "out")->connect(term(&node, "black point")), 0);
            EXPECT_EQ(node.getSample3(QPoint(0, 0)), table);
            EXPECT_EQ(qRed(table), node.table().table[c.white]);
            EXPECT_EQ(qBlue(table), 0);
        }
    }
}

// The table reflects the last filter start and a fresh node's starting parameters (the
// identity): a preview before any pass shows the picture unchanged. The per-pixel path (a level
// input linked) reads the live parameters.
TEST_F(ColourAdjustment, LevelsTableFollowsFilterStartsAndPerPixelPathLiveValues)
{
    ColourPass pass(ZefTest::seededPicture(8, 8, 6));
    auto *levels = pass.add(new NodeLevels(-1));
    ASSERT_EQ(term(pass.source, "rgb")->connect(term(levels, "source")), 0);
    pass.toResult(levels, "out");
    QImage fromLevels(8, 8, QImage::Format_ARGB32);
    QImage fromSource(8, 8, QImage::Format_ARGB32);
    ASSERT_EQ(levels->getPreview(&fromLevels), 0);
    ASSERT_EQ(static_cast<const LTNodes::Node *>(pass.source)->getPreview(&fromSource), 0);
    EXPECT_EQ(fromLevels, fromSource);

    const QPoint p(3, 5);
    const QRgb c = pass.picture().pixel(p);
    EXPECT_EQ(levels->getSample3(p), c & 0x00ffffffu);
    setInt(levels, "Gamma", -100);
    // No pass yet: the table is still the identity.
    EXPECT_EQ(levels->getSample3(p), c & 0x00ffffffu);
    pass.run();
    const auto darkened = [](int v) { return v == 255 ? 255 : 0; };
    EXPECT_EQ(levels->getSample3(p),
        qRgba(darkened(qRed(c)), darkened(qGreen(c)), darkened(qBlue(c)), 0));

    // Gamma linked with a sample of 200: used as the setting, clamped to 100 (exponent 5 / 105),
    // per pixel through QColor's unit channels; it can only brighten.
    GreyNode gamma(QStringLiteral("gamma"), 200);
    ASSERT_EQ(term(&gamma, "out")->connect(term(levels, "gamma")), 0);
    const auto brightened = [](QRgb colour, int black, int white) {
        const QRgb stretched = linearCorrection(colour, white, black);
        const QColor in(stretched);
        const double e = 5.0 / 105.0;
        QColor out;
        out.setRedF(std::pow(in.redF(), e));
        out.setGreenF(std::pow(in.greenF(), e));
        out.setBlueF(std::pow(in.blueF(), e));
        return out.rgba() & 0x00ffffffu;
    };
    EXPECT_EQ(levels->getSample3(p), brightened(c, 0, 255));
    // Live: a new white point reaches the next sample without a pass.
    setInt(levels, "White point", 180);
    EXPECT_EQ(levels->getSample3(p), brightened(c, 0, 180));
    const QImage result = pass.run();
    EXPECT_EQ(countMismatches(result,
                  [&](int x, int y) {
                      return brightened(pass.picture().pixel(x, y), 0, 180) | 0xff000000u;
                  }),
        0);

    // Unlinked again: the table of the last start (white 180, gamma −100); without a source, the
    // neutral colour.
    term(levels, "gamma")->disconnectAll(false);
    const auto cut = [](int v) { return v >= 180 ? 255 : 0; };
    EXPECT_EQ(levels->getSample3(p), qRgba(cut(qRed(c)), cut(qGreen(c)), cut(qBlue(c)), 0));
    term(levels, "source")->disconnectAll(false);
    EXPECT_EQ(levels->getSample3(p), 0x00808080u);
    ASSERT_EQ(term(&gamma, "out")->connect(term(levels, "gamma")), 0);
    EXPECT_EQ(levels->getSample3(p), 0x00808080u);
}

TEST_F(ColourAdjustment, LevelsKeepsBlackBelowWhite)
{
    NodeLevels node(1);
    setInt(&node, "White point", 150);
    setInt(&node, "Black point", 200);
    EXPECT_EQ(getInt(&node, "White point"), 201);
    EXPECT_EQ(getInt(&node, "Black point"), 200);

    NodeLevels other(1);
    setInt(&other, "Black point", 40);
    setInt(&other, "White point", 10);
    EXPECT_EQ(getInt(&other, "Black point"), 9);
    EXPECT_EQ(getInt(&other, "White point"), 10);

    // At the ends of the ranges: black 254 pushes white to 255, white 1 pulls black to 0.
    setInt(&other, "Black point", 254);
    EXPECT_EQ(getInt(&other, "White point"), 255);
    setInt(&other, "White point", 1);
    EXPECT_EQ(getInt(&other, "Black point"), 0);
}

// Levels loaded from a graph are not corrected; equal ones give black (alpha 0).
TEST_F(ColourAdjustment, LevelsWithEqualLoadedLevelsGiveBlack)
{
    const char *const document = R"(<!DOCTYPE LathmereGraphNode>
<graph uid="0" num_nodes="3">
 <nodes>
  <orgimage uid="1" uuid="{015c44e2-0c3a-46fa-9e92-c472d43bc65b}" name=""/>
  <filtimage uid="2" uuid="{01be3c9a-497b-4146-9198-810f0e4e0d0e}" name=""/>
  <operator.levels uid="3" uuid="{262aed10-f3a4-4e4a-b535-de2ed9d10c3d}" name="">
   <paramset active="1" name="basic">
    <param name="Black point" flags="5" value="100"/>
    <param name="White point" flags="5" value="100"/>
   </paramset>
  </operator.levels>
 </nodes>
 <connections>
  <connection node_uid1="1" terminal1="rgb" node_uid2="3" terminal2="source"/>
  <connection node_uid1="3" terminal1="out" node_uid2="2" terminal2="rgb"/>
 </connections>
</graph>
)";
    QDomDocument xml;
    ASSERT_TRUE(xml.setContent(QByteArray(document)));
    ZEFNodeGraph graph(nullptr);
    ASSERT_EQ(
        graph.load(xml.documentElement(), true, LTNodes::LoadAllConnections, nullptr, nullptr), 0);
    LTNodes::Node *levels = graph.findFirstNode(NodeLevels::m_descriptor.uuid, false);
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(getInt(levels, "Black point"), 100);
    EXPECT_EQ(getInt(levels, "White point"), 100);
    const QImage picture = ZefTest::seededPicture(7, 6, 7);
    ASSERT_EQ(graph.setUp(&picture, nullptr, nullptr, false), 0);
    ASSERT_EQ(graph.filter(nullptr, 4), 0);
    EXPECT_EQ(countMismatches(*graph.filteredImage(), [](int, int) { return qRgb(0, 0, 0); }), 0);
    // The per-pixel stretch of equal levels is black too (gamma linked, the levels unchanged).
    GreyNode gamma(QStringLiteral("gamma"), 0);
    ASSERT_EQ(term(&gamma, "out")->connect(term(levels, "gamma")), 0);
    EXPECT_EQ(getInt(levels, "White point"), 100);
    EXPECT_EQ(dynamic_cast<ZEFNode *>(levels)->toBase3DGenerator()->getSample3(QPoint(1, 1)),
        qRgba(0, 0, 0, 0));
}

TEST_F(ColourAdjustment, LinkingALevelInputGreysItsParameter)
{
    const struct
    {
        const char *input;
        const char *parameter;
    } inputs[]
        = {{"black point", "Black point"}, {"white point", "White point"}, {"gamma", "Gamma"}};
    NodeLevels node(1);
    ColourNode colour(QStringLiteral("c"), qRgba(10, 20, 30, 0));
    ASSERT_EQ(term(&colour, "out")->connect(term(&node, "source")), 0);
    for (const auto &input : inputs) {
        SCOPED_TRACE(input.input);
        GreyNode grey(QStringLiteral("g"), 0);
        EXPECT_TRUE(isActive(&node, input.parameter));
        ASSERT_EQ(term(&grey, "out")->connect(term(&node, input.input)), 0);
        EXPECT_FALSE(isActive(&node, input.parameter));
        for (const auto &others : inputs) {
            if (others.input != input.input)
                EXPECT_TRUE(isActive(&node, others.parameter)) << others.parameter;
        }
        term(&node, input.input)->disconnectAll(false);
        EXPECT_TRUE(isActive(&node, input.parameter));
    }
    // A colour-only node behind "source" is taken; a grey-only one leaves it unlinked in effect.
    GreyNode grey(QStringLiteral("g"), 90);
    ASSERT_EQ(term(&grey, "out")->connect(term(&node, "source")), 0);
    EXPECT_EQ(node.getSample3(QPoint(0, 0)), qRgba(128, 128, 128, 0));
}
