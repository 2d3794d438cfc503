/*
 * Checks the samples of the blend node against a second, separately written set of the mode
 * formulas, then against results written out by hand. The reference side runs from the per-channel
 * helpers through modeColour() to expected(), which mixes in the opacity. The node side is
 * BlendSetup, which links constant colour nodes to a NodeBlend and asks it for one sample. Nearly
 * all comparisons are exact, so rounding and truncation belong to what is tested. The later tests
 * cover the fallback from links to parameters and a graph that is stored, loaded again and
 * filtered to the same picture.
 */
#include "zeftestnodes.h"

#include "ltzn_blend.h"
#include "ltzn_pixelhelpers.h"

#include "warningcollectingtest.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDomDocument>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

using LTZEFNodes::HSYColor;
using LTZEFNodes::NodeBlend;
using LTZEFNodes::ZEFNodeGraph;
using ZefTest::ColourNode;
using ZefTest::GreyNode;
using ZefTest::MuteNode;
using ZefTest::term;

namespace {

class BlendNode : public WarningCollectingTest
{ };

// Bit 0 of the display flags says whether the parameter is active. EXPECT_NE records a missing
// parameter but does not stop the function, so the null test in the return is still needed; a
// missing one then counts as inactive.
bool isActive(LTNodes::Node *node, const char *name)
{
    const VAZevir::Parameter *p = node->paramContainer()->getParamByName(QLatin1String(name));
    EXPECT_NE(p, nullptr) << name;
    return p && (p->displayFlags() & 1) != 0;
}

// ASSERT_EQ leaves only this helper when it fails: the failure is recorded, and the calling test
// goes on.
void setColour(LTNodes::Node *node, const char *name, int r, int g, int b)
{
    ASSERT_EQ(node->paramContainer()->setColorParam(
                  QLatin1String(name), VAZevir::Color(r, g, b, 255, 2.2f)),
        0);
}

// --- The modes as their definitions state them, apart from the node
// -------------------------------

// The burn stretch of b from 255 − f..255 onto 0..255: 0 for f = 0.
int burn(int b, int f)
{
    // Without this branch the quotient would be infinite, and for f = 0 the stretch would multiply
    // it by 0, giving a NaN with no defined conversion to int.
    if (f == 0)
        return 0;
    const double q = 255.0 / f;
    // For b = 200 and f = 128 the range starts at 127, so 73 × 255 / 128 = 145.4 is cut to 145.
    // The result is truncated, so even the order of division and multiplication can decide between
    // two neighbouring levels.
    return int((std::max(b, 255 - f) - (255 - f)) * q);
}

// The dodge stretch of b from 0..h onto 0..255, h = max(255 − f, 1).
int dodge(int b, int f)
{
    // The lower bound of 1 keeps the division finite for f = 255. Backgrounds above h are cut to h
    // below, so they end at the top of the range instead of beyond it.
    const int h = std::max(255 - f, 1);
    const double q = 255.0 / h;
    return int(std::min(b, h) * q);
}

int channel(QRgb c, int i)
{
    return i == 0 ? qRed(c) : i == 1 ? qGreen(c) : qBlue(c);
}

// The channel as a fraction of 0..1. QColor built from a QRgb ignores the alpha byte, so stray
// alpha in a test colour has no effect here.
double unit(QRgb c, int i)
{
    const QColor q(c);
    return i == 0 ? q.redF() : i == 1 ? q.greenF() : q.blueF();
}

// The operation receives the background first and the foreground second; burn and dodge depend on
// that order.
QRgb eightBit(QRgb b, QRgb f, int (*op)(int, int))
{
    return qRgb(op(qRed(b), qRed(f)), op(qGreen(b), qGreen(f)), op(qBlue(b), qBlue(f)));
}

// A float mode built with setRgbF (all three at once) or one channel after the other.
QRgb floating(QRgb b, QRgb f, double (*op)(double, double), bool allAtOnce)
{
    double v[3];
    for (int i = 0; i < 3; ++i)
        v[i] = op(unit(b, i), unit(f, i));
    // QColor rounds each value to 16 bits, and rgb() keeps the upper byte. This differs from
    // truncating in 8 bits: 100 × 127 / 255 = 49.8 would be cut to 49, while this path gives 50.
    // The float modes therefore have to pass through QColor here.
    QColor m;
    if (allAtOnce) {
        m.setRgbF(v[0], v[1], v[2], 1.0);
    } else {
        m.setRedF(v[0]);
        m.setGreenF(v[1]);
        m.setBlueF(v[2]);
    }
    return m.rgb();
}

// The mode colour M of background b and foreground f (every mode but Normal).
QRgb modeColour(int mode, QRgb b, QRgb f)
{
    const HSYColor hb(b);
    const HSYColor hf(f);
    switch (mode) {
    case 1:
        return eightBit(b, f, [](int x, int y) { return std::min(x, y); });
    case 2:
        return floating(
            b, f, [](double x, double y) { return x * y; }, true);
    case 3:
        return eightBit(b, f, burn);
    case 4:
        return eightBit(b, f, [](int x, int y) { return std::max(0, x + y - 255); });
    case 5:
        return eightBit(b, f, [](int x, int y) { return std::max(x, y); });
    case 6:
        return floating(
            b, f, [](double x, double y) { return 1.0 - (1.0 - x) * (1.0 - y); }, false);
    case 7:
        return eightBit(b, f, dodge);
    case 8:
        return eightBit(b, f, [](int x, int y) { return std::min(x + y, 255); });
    case 9:
        return floating(
            b, f, [](double x, double y) { return x < 0.5 ? x * y : 1.0 - (1.0 - x) * (1.0 - y); },
            true);
    case 10:
        return floating(
            b, f, [](double x, double y) { return std::pow(x, 1.5 - y); }, false);
    // The same pair of formulas as mode 9, but chosen by the foreground instead of the background.
    case 11:
        return floating(
            b, f, [](double x, double y) { return y < 0.5 ? x * y : 1.0 - (1.0 - x) * (1.0 - y); },
            true);
    case 12:
        return eightBit(b, f, [](int x, int y) { return y < 127 ? burn(x, y) : dodge(x, y); });
    case 13:
        // With x = 100, y = 126 gives 100 + 126 − 255, which is held at 0, while y = 127 gives the
        // plain sum 227.
        return eightBit(b, f,
            [](int x, int y) { return y < 127 ? std::max(0, x + y - 255) : std::min(x + y, 255); });
    case 14:
        return eightBit(b, f, [](int x, int y) { return std::abs(x - y); });
    case 15:
        // A grey foreground has no hue to give. Setting the saturation to 0 then makes the result
        // a grey of the background's brightness, instead of a tint from a meaningless hue value.
        return HSYColor::fromHSYNormalizedToOne(
            hf.hueF(), hf.saturationF() == 0.0 ? 0.0 : hb.saturationF(), hb.brightnessF());
    case 16:
        return HSYColor::fromHSYNormalizedToOne(hb.hueF(), hf.saturationF(), hb.brightnessF());
    case 17:
        return HSYColor::fromHSYNormalizedToOne(hf.hueF(), hf.saturationF(), hb.brightnessF());
    case 18:
        return HSYColor::fromHSYNormalizedToOne(hb.hueF(), hb.saturationF(), hf.brightnessF());
    }
    // The tests loop up to NodeBlend::ModeCount, so a mode added to the node without a case here
    // ends in this failure. Mode 0 would end here too; expected() handles it before calling.
    ADD_FAILURE() << "mode " << mode;
    return 0;
}

// The node's sample for background b, foreground f and opacity o (0..255).
QRgb expected(int mode, QRgb b, QRgb f, int o)
{
    int out[3];
    if (mode == 0) {
        const double t = o / 255.0;
        for (int i = 0; i < 3; ++i)
            out[i] = int(channel(b, i) * (1.0 - t) + channel(f, i) * t);
    } else {
        // A grey background has no hue to saturate, so it is returned as it is, whatever the
        // opacity. Leaving before the mix also avoids truncating a weighted sum that could fall
        // just below the original level. The mask clears the alpha byte.
        if (mode == 16 && HSYColor(b).saturationF() == 0.0)
            return b & 0xffffffu;
        const QRgb m = modeColour(mode, b, f);
        // Here t is the weight of the background, whereas in the Normal branch it is that of the
        // foreground. Darken of 200 and 60 at o = 127 mixes 60 × 127 / 255 + 200 × 128 / 255 =
        // 130.3, cut to 130.
        const double t = (255 - o) / 255.0;
        for (int i = 0; i < 3; ++i)
            out[i] = int(channel(m, i) * (1.0 - t) + channel(b, i) * t);
    }
    // Samples are compared as whole QRgb words, so the alpha of 0 must match too; qRgb() would set
    // it to 255 and fail each comparison.
    return qRgba(out[0], out[1], out[2], 0);
}

// A blend node fed by constant colour nodes (and an opacity node when wanted).
struct BlendSetup
{
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow. A failed link is recorded, and the samples that follow are still taken.
    BlendSetup(QRgb background, QRgb foreground)
        : node(1)
        , back(QStringLiteral("back"), background)
        , front(QStringLiteral("front"), foreground)
    {
        EXPECT_EQ(term(&back, "out")->connect(term(&node, "background")), 0);
        EXPECT_EQ(term(&front, "out")->connect(term(&node, "foreground")), 0);
    }
    // The inputs are constant, so the position does not matter. The mode stays set on the node
    // after the call.
    QRgb sample(int mode)
    {
        node.paramContainer()->setListParam(QStringLiteral("mode"), mode);
        return node.getSample3(QPoint(2, 3));
    }
    NodeBlend node;
    ColourNode back;
    ColourNode front;
};

} // namespace

TEST_F(BlendNode, EveryModeAtEveryOpacity)
{
    // Background, foreground; the alpha bytes play no part.
    const QRgb pairs[][2] = {
        {qRgba(200, 100, 30, 0), qRgba(60, 180, 240, 0)},
        {qRgba(0, 127, 255, 0), qRgba(255, 128, 0, 7)},
        {qRgba(128, 128, 128, 0), qRgba(10, 250, 126, 0)},
        {qRgba(90, 200, 127, 99), qRgba(127, 126, 255, 0)},
        {qRgba(40, 40, 40, 0), qRgba(200, 30, 90, 0)},
    };
    for (const auto &pair : pairs) {
        BlendSetup setup(pair[0], pair[1]);
        // Opacity from the parameter: 0, 50 and 100 percent are 0, 127 and 255.
        for (const int percent : {0, 50, 100}) {
            ASSERT_GE(
                setup.node.paramContainer()->setIntParam(QStringLiteral("Opacity"), percent), 0);
            // Multiplying first matters in integer arithmetic: 50 × 255 / 100 cuts 127.5 to 127,
            // while 50 / 100 would already be 0.
            const int o = percent * 255 / 100;
            for (int mode = 0; mode < NodeBlend::ModeCount; ++mode) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << ", opacity " << percent
                                                << "%, background " << std::hex << pair[0]);
                EXPECT_EQ(setup.sample(mode), expected(mode, pair[0], pair[1], o));
            }
        }
        // Opacity from an input: 128 of 255.
        GreyNode opacity(QStringLiteral("opacity"), 128);
        // The parameter still stands at 100 percent from the loop above, so results that match 128
        // show that the linked input takes precedence over it.
        ASSERT_EQ(term(&opacity, "out")->connect(term(&setup.node, "opacity")), 0);
        for (int mode = 0; mode < NodeBlend::ModeCount; ++mode) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", opacity input 128");
            EXPECT_EQ(setup.sample(mode), expected(mode, pair[0], pair[1], 128));
        }
        // The opacity node lives only for this pass of the loop, so its link is removed before it
        // is destroyed.
        term(&setup.node, "opacity")->disconnectAll(false);
    }
}

// The results are literal numbers and do not come from expected(), so an error shared by the node
// and the reference formulas would still show up here.
TEST_F(BlendNode, EdgesOfTheModes)
{
    const struct
    {
        const char *name;
        int mode;
        QRgb background;
        QRgb foreground;
        int percent;
        QRgb result;
    } cases[] = {
        {"Normal at 100 gives the foreground", 0, qRgb(1, 2, 3), qRgb(250, 251, 252), 100,
            qRgba(250, 251, 252, 0)},
        // 50 % is 127: trunc(200 × 128 / 255 + 100 × 127 / 255) = trunc(150.2).
        {"Normal at 50", 0, qRgb(200, 200, 200), qRgb(100, 100, 100), 50, qRgba(150, 150, 150, 0)},
        {"Color_Burn with foreground 0", 3, qRgb(200, 200, 200), qRgb(0, 255, 128), 100,
            qRgba(0, 200, 145, 0)},
        // h = 1: every background above 0 stretches to 255.
        {"Color Dodge with foreground 255", 7, qRgb(0, 1, 200), qRgb(255, 255, 255), 100,
            qRgba(0, 255, 255, 0)},
        // 126: burn from 129, 100 below it gives 0; 127: dodge of 100 over 128, trunc(199.2).
        {"Vivid Light switches at 127", 12, qRgb(100, 100, 100), qRgb(126, 127, 127), 100,
            qRgba(0, 199, 199, 0)},
        {"Linear Light switches at 127", 13, qRgb(100, 100, 100), qRgb(126, 127, 200), 100,
            qRgba(0, 227, 255, 0)},
        // 127 / 255 is below one half: the product; 128 / 255 above: the screen. No factor 2.
        // Hard Light's third channel: 100 × 127 / 255² of 65535 is 12799.6, 12800 >> 8 = 50.
        {"Overlay 127 and 128", 9, qRgb(127, 128, 10), qRgb(255, 255, 255), 100,
            qRgba(127, 255, 10, 0)},
        {"Hard Light without factor 2", 11, qRgb(100, 100, 100), qRgb(0, 255, 127), 100,
            qRgba(0, 255, 50, 0)},
        {"Saturation with a grey background is the background", 16, qRgb(90, 90, 90),
            qRgb(255, 0, 0), 50, qRgba(90, 90, 90, 0)},
        {"Darken", 1, qRgb(10, 200, 30), qRgb(20, 100, 30), 100, qRgba(10, 100, 30, 0)},
        {"Difference", 14, qRgb(10, 200, 30), qRgb(20, 100, 30), 100, qRgba(10, 100, 0, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BlendSetup setup(c.background, c.foreground);
        setup.node.paramContainer()->setIntParam(QStringLiteral("Opacity"), c.percent);
        EXPECT_EQ(setup.sample(c.mode), c.result);
    }

    // Hue of a grey foreground: a grey of the background's luma,
    // 0.2125 × 200 + 0.7154 × 50 + 0.0721 × 30 = 80.4.
    BlendSetup hue(qRgb(200, 50, 30), qRgb(100, 100, 100));
    // No opacity is set here: a new node starts at 100 percent, so the sample is the mode colour
    // itself. The tolerance of 1 below leaves room for the rounding of 80.4 to 8 bits.
    const QRgb grey = hue.sample(15);
    EXPECT_EQ(qRed(grey), qGreen(grey));
    EXPECT_EQ(qGreen(grey), qBlue(grey));
    EXPECT_NEAR(qRed(grey), 80, 1);
}

TEST_F(BlendNode, UnlinkedInputsUseTheirParameters)
{
    NodeBlend node(1);
    // Fresh: black over black, opaque to the full: black with alpha 0 in every mode.
    for (int mode = 0; mode < NodeBlend::ModeCount; ++mode) {
        node.paramContainer()->setListParam(QStringLiteral("mode"), mode);
        EXPECT_EQ(node.getSample3(QPoint(0, 0)), qRgba(0, 0, 0, 0)) << mode;
    }
    EXPECT_EQ(node.toBase1DGenerator(), nullptr);
    EXPECT_EQ(node.paramContainer()->helpItem().body(),
        QStringLiteral("The node blends two input images together according to the blend mode "
                       "and opacity specified.Both background/foreground and opacity can be "
                       "hard-coded or generated externally with other nodes."));
    // The loop above leaves the last mode selected. Normal at full opacity returns the foreground
    // unchanged, which shows directly where the colour came from.
    node.paramContainer()->setListParam(QStringLiteral("mode"), 0);
    setColour(&node, "Foreground", 5, 6, 7);
    setColour(&node, "Background", 50, 60, 70);
    EXPECT_EQ(node.getSample3(QPoint(0, 0)), qRgba(5, 6, 7, 0));

    // Each link makes its parameter inactive, also one behind which no colour is found.
    const struct
    {
        const char *terminal;
        const char *parameter;
    } inputs[]
        = {{"foreground", "Foreground"}, {"background", "Background"}, {"opacity", "Opacity"}};
    for (const auto &input : inputs) {
        SCOPED_TRACE(input.terminal);
        // Created anew for each terminal and unlinked before the end of the pass. For the opacity
        // terminal, the expected foreground also shows that the parameter's 100 percent is still
        // in use.
        MuteNode mute(QStringLiteral("mute"));
        ASSERT_EQ(term(&mute, "out")->connect(term(&node, input.terminal)), 0);
        EXPECT_FALSE(isActive(&node, input.parameter));
        // Nothing found behind the link: the parameter still stands in.
        EXPECT_EQ(node.getSample3(QPoint(0, 0)), qRgba(5, 6, 7, 0));
        term(&node, input.terminal)->disconnectAll(false);
        EXPECT_TRUE(isActive(&node, input.parameter));
    }

    // Unlinked again, the node falls back to the parameter's current value, not the last sample.
    ColourNode front(QStringLiteral("front"), qRgba(200, 201, 202, 0));
    ASSERT_EQ(term(&front, "out")->connect(term(&node, "foreground")), 0);
    EXPECT_EQ(node.getSample3(QPoint(0, 0)), qRgba(200, 201, 202, 0));
    // Changed while the link is in place, so that three candidates can be told apart after
    // unlinking: the old parameter 5, 6, 7, the last sample 200, 201, 202 and the new parameter 9,
    // 8, 7.
    setColour(&node, "Foreground", 9, 8, 7);
    term(&node, "foreground")->disconnectAll(false);
    EXPECT_EQ(node.getSample3(QPoint(0, 0)), qRgba(9, 8, 7, 0));
    // Opacity 0 gives the background.
    node.paramContainer()->setIntParam(QStringLiteral("Opacity"), 0);
    EXPECT_EQ(node.getSample3(QPoint(0, 0)), qRgba(50, 60, 70, 0));
}

TEST_F(BlendNode, SavedAndReloadedKeepsParametersAndLinks)
{
    // Declared before both graphs, which receive its address, so it outlives them. Both filter the
    // same picture, which makes their results comparable.
    const QImage picture = QImage(16, 9, QImage::Format_ARGB32);
    ZEFNodeGraph graph(nullptr);
    ASSERT_EQ(graph.setUp(&picture, nullptr, nullptr, false), 0);
    auto *blend = graph.addNode(new NodeBlend(-1), -1);
    LTNodes::Node *source = graph.findFirstNode(LTZEFNodes::originalImageUuid(), false);
    LTNodes::Node *result = graph.findFirstNode(LTZEFNodes::filteredImageUuid(), false);
    // Any link already on the result's input is removed first, so that the blend node is what
    // feeds it.
    term(result, "rgb")->disconnectAll(false);
    ASSERT_EQ(term(source, "rgb")->connect(term(blend, "background")), 0);
    ASSERT_EQ(term(blend, "rgb")->connect(term(result, "rgb")), 0);
    blend->paramContainer()->setListParam(QStringLiteral("mode"), 9);
    blend->paramContainer()->setIntParam(QStringLiteral("Opacity"), 70);
    setColour(blend, "Foreground", 30, 140, 250);
    ASSERT_EQ(graph.filter(nullptr, 2), 0);

    // The caller owns the returned document; the unique_ptr frees it at the end of the test.
    const std::unique_ptr<QDomDocument> stored(graph.store(false));
    ZEFNodeGraph copy(nullptr);
    // The copy is loaded before it is given a picture, so the checks up to setUp() see what came
    // from the document.
    ASSERT_EQ(
        copy.load(stored->documentElement(), true, LTNodes::LoadAllConnections, nullptr, nullptr),
        0);
    // Looked up by type, because blend points into the first graph and says nothing about the
    // copy.
    LTNodes::Node *again = copy.findFirstNode(NodeBlend::m_descriptor.uuid, false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->paramContainer()->getListParam(QStringLiteral("mode"))->id, 9);
    EXPECT_EQ(again->paramContainer()->getIntParam(QStringLiteral("Opacity")), 70);
    // The exponent is about 1 / 2.2, the inverse of the 2.2 that setColour() passes, so the bytes
    // set there are expected back unchanged.
    EXPECT_EQ(
        again->paramContainer()->getColorParam(QStringLiteral("Foreground")).toQRgb(0.45454544f),
        qRgba(30, 140, 250, 255));
    // The active state has to agree with the restored links: the background is linked again, the
    // foreground is not.
    EXPECT_FALSE(isActive(again, "Background"));
    EXPECT_TRUE(isActive(again, "Foreground"));
    EXPECT_EQ(term(again, "background")->connectedToHost(0)->descriptor()->uuid,
        LTZEFNodes::originalImageUuid());
    ASSERT_EQ(copy.setUp(&picture, nullptr, nullptr, false), 0);
    ASSERT_EQ(copy.filter(nullptr, 2), 0);
    // Compares the contents of the two images, not their addresses.
    EXPECT_EQ(*copy.filteredImage(), *graph.filteredImage());
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join(QLatin1Char('\n')).toStdString();
}
