// The deform and chromatic aberration nodes: where they read their main input.

#include "zeftestnodes.h"

#include "ltzn_chromaticaberration.h"
#include "ltzn_lookup.h"

#include "warningcollectingtest.h"

#include <gtest/gtest.h>

#include <QImage>

using LTZEFNodes::NeutralColour;
using LTZEFNodes::NodeChromaticAberration;
using LTZEFNodes::NodeLookup;
using LTZEFNodes::ZEFNodeGraph;
using ZefTest::ColourNode;
using ZefTest::ProbeNode;
using ZefTest::term;

namespace {

// Samples a node at a chosen point and compares both the colour it returns and the points it asked
// of a probe linked to its main input. DisplacementSetup builds that chain: the picture gives the
// size by which offsets are scaled or clamped, while the colours come from the probe. Tests link a
// ColourNode to a further input where the offset depends on brightness. No test here runs a whole
// filter pass; the node is started by hand or told of a parameter reload before it is sampled.
class DisplacementNodes : public WarningCollectingTest
{ };

// Reads bit 0 of the parameter's display flags. An unknown name records a failure and returns
// false, so a misspelt name cannot pass an EXPECT_FALSE unnoticed.
bool isActive(LTNodes::Node *node, const char *name)
{
    const VAZevir::Parameter *p = node->paramContainer()->getParamByName(QLatin1String(name));
    EXPECT_NE(p, nullptr) << name;
    return p && (p->displayFlags() & 1) != 0;
}

// A node in a root graph with a w × h picture, a probe on "in".
struct DisplacementSetup
{
    DisplacementSetup(LTZEFNodes::ZEFNode *displacement, int w, int h)
        : picture(w, h, QImage::Format_ARGB32)
        , graph(nullptr)
        , probe(QStringLiteral("probe"))
    {
        picture.fill(Qt::white);
        EXPECT_EQ(graph.setUp(&picture, nullptr, nullptr, false), 0);
        // The node used from here on is the one addNode returns, and the link below is made only
        // after the node is in the graph.
        node = dynamic_cast<LTZEFNodes::ZEFNode *>(graph.addNode(displacement, -1));
        EXPECT_EQ(term(&probe, "out")->connect(term(node, "in")), 0);
    }
    // Calls the node's start hook directly. The deform tests link their generators and set the
    // strength before this call.
    void start() { EXPECT_EQ(node->onFilterStart(nullptr), 0); }
    // Empties the probe's list first, so that afterwards it holds the requests of this one sample,
    // in order.
    QRgb at(int x, int y)
    {
        probe.asked.clear();
        return node->toBase3DGenerator()->getSample3(QPoint(x, y));
    }

    // The graph is given this picture's address, so it is declared before the graph and destroyed
    // after it.
    QImage picture;
    ZEFNodeGraph graph;
    ProbeNode probe;
    LTZEFNodes::ZEFNode *node;
};

TEST_F(DisplacementNodes, DeformWithoutDisplacementPassesTheSourceThrough)
{
    DisplacementSetup setup(new NodeLookup(-1), 20, 10);
    setup.start();
    // Inside and outside the picture alike: no coordinate is moved or clamped.
    for (const QPoint p : {QPoint(0, 0), QPoint(19, 9), QPoint(7, 3), QPoint(-3, 25)}) {
        EXPECT_EQ(setup.at(p.x(), p.y()), ProbeNode::positionColour(p));
        // The list must match exactly, so this also shows that one sample costs one request.
        EXPECT_EQ(setup.probe.asked, QVector<QPoint>({p}));
    }
}

TEST_F(DisplacementNodes, DeformMovesByTheBrightnessOfItsGenerators)
{
    // A sample at out must read the main input at read. Both are written for the horizontal run
    // and swapped for the vertical one.
    struct Case
    {
        const char *what;
        QRgb displacement;
        int width;
        float strength;
        QPoint out, read;
    };
    // K = strength × 0.1 × W; q = p + K × (sum × 0.0013072 − 0.5) + 0.5, truncated, clamped.
    const Case cases[] = {
        // K = 100, black d = −0.5: 70 − 50 + 0.5 → 20.
        {"black", qRgb(0, 0, 0), 100, 10.0f, {70, 5}, {20, 5}},
        // White d = 765 × 0.0013072 − 0.5 = 0.500008: 20 + 50.0008 + 0.5 → 70.
        {"white", qRgb(255, 255, 255), 100, 10.0f, {20, 5}, {70, 5}},
        // 70 + 50 + 0.5 → 120, clamped to 99.
        {"white clamped", qRgb(255, 255, 255), 100, 10.0f, {70, 5}, {99, 5}},
        // Black from column 20: −29.5 truncates toward zero to −29, clamped to 0.
        {"black clamped", qRgb(0, 0, 0), 100, 10.0f, {20, 5}, {0, 5}},
        // Mid greys are not neutral: 384 × 0.0013072 − 0.5 = +0.0019648, at K = 10000 +19.6:
        // 500 + 19.648 + 0.5 → 520; 381 gives −0.0019568: 500 − 19.568 + 0.5 → 480.
        {"grey 128", qRgb(128, 128, 128), 1000, 100.0f, {500, 5}, {520, 5}},
        {"grey 127", qRgb(127, 127, 127), 1000, 100.0f, {500, 5}, {480, 5}},
        // The default strength 0.1 on 1000 pixels: K = 10, white moves by 5.
        {"default", qRgb(255, 255, 255), 1000, 0.1f, {500, 5}, {505, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Horizontally through "x", and the same vertically through "y" on a turned picture.
        for (const char *axis : {"x", "y"}) {
            const bool vertical = axis[0] == 'y';
            // The picture is turned so that the size along the tested axis stays c.width: for "y",
            // the W of the formula is the height. The other side is 10, which keeps the untouched
            // coordinate 5 inside.
            DisplacementSetup setup(
                new NodeLookup(-1), vertical ? 10 : c.width, vertical ? c.width : 10);
            ColourNode generator(QStringLiteral("generator"), c.displacement);
            ASSERT_EQ(term(&generator, "out")->connect(term(setup.node, axis)), 0);
            ASSERT_GE(setup.node->paramContainer()->setFloatParam(
                          QStringLiteral("deformStrength"), c.strength),
                0);
            setup.start();
            // For the vertical run (70, 5) becomes (5, 70), so the same numbers test the other
            // axis.
            const QPoint out = vertical ? c.out.transposed() : c.out;
            const QPoint read = vertical ? c.read.transposed() : c.read;
            EXPECT_EQ(setup.at(out.x(), out.y()), ProbeNode::positionColour(read)) << axis;
            EXPECT_EQ(setup.probe.asked, QVector<QPoint>({read})) << axis;
            // The generator is local to this loop and is destroyed before setup, so the link is
            // cut while both ends exist.
            term(setup.node, axis)->disconnectAll(false);
        }
    }
}

TEST_F(DisplacementNodes, DeformClampsOnlyTheCoordinateWhoseGeneratorIsLinked)
{
    DisplacementSetup setup(new NodeLookup(-1), 100, 10);
    ColourNode black(QStringLiteral("black"), qRgb(0, 0, 0));
    ASSERT_EQ(term(&black, "out")->connect(term(setup.node, "x")), 0);
    setup.node->paramContainer()->setFloatParam(QStringLiteral("deformStrength"), 10.0f);
    setup.start();
    // x: 70 − 50 → 20; y stays −7 outside the picture.
    setup.at(70, -7);
    // A clamped y would be 0 here. Only the coordinate with a generator is moved and limited to
    // the picture.
    EXPECT_EQ(setup.probe.last(), QPoint(20, -7));
}

TEST_F(DisplacementNodes, DeformStrengthIsActiveOnlyWhileADisplacementIsLinked)
{
    NodeLookup node(-1);
    ColourNode a(QStringLiteral("a"), qRgb(1, 2, 3));
    ColourNode b(QStringLiteral("b"), qRgb(1, 2, 3));
    // A new node shows the parameter as active although nothing is linked; the flag first turns
    // off when a link is removed.
    EXPECT_TRUE(isActive(&node, "deformStrength"));
    ASSERT_EQ(term(&a, "out")->connect(term(&node, "x")), 0);
    EXPECT_TRUE(isActive(&node, "deformStrength"));
    term(&node, "x")->disconnectAll(false);
    EXPECT_FALSE(isActive(&node, "deformStrength"));
    ASSERT_EQ(term(&a, "out")->connect(term(&node, "y")), 0);
    EXPECT_TRUE(isActive(&node, "deformStrength"));
    // Both inputs are linked for a moment, so removing "y" must leave the parameter active because
    // of "x".
    ASSERT_EQ(term(&b, "out")->connect(term(&node, "x")), 0);
    term(&node, "y")->disconnectAll(false);
    EXPECT_TRUE(isActive(&node, "deformStrength"));
    term(&node, "x")->disconnectAll(false);
    EXPECT_FALSE(isActive(&node, "deformStrength"));
    // The main input leaves it as it is.
    ProbeNode probe(QStringLiteral("probe"));
    ASSERT_EQ(term(&probe, "out")->connect(term(&node, "in")), 0);
    EXPECT_FALSE(isActive(&node, "deformStrength"));
}

TEST_F(DisplacementNodes, AberrationOffsetsFollowTheStrength)
{
    struct Case
    {
        int strength;
        int pixels;
    };
    // trunc(strength × 0.05 + 0.5).
    const Case cases[] = {{0, 0}, {9, 0}, {10, 1}, {20, 1}, {29, 1}, {30, 2}, {49, 2}, {50, 3},
        {69, 3}, {70, 4}, {89, 4}, {90, 5}, {100, 5}};
    // One started node serves all cases: a strength changed after the start must show in the next
    // sample. The largest shift is 5, so points stay within 15 to 25 and no clamping interferes.
    DisplacementSetup setup(new NodeChromaticAberration(-1), 40, 40);
    setup.start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.strength);
        ASSERT_GE(
            setup.node->paramContainer()->setIntParam(QStringLiteral("strength"), c.strength), 0);
        const QRgb result = setup.at(20, 20);
        const int k = c.pixels;
        // Red from p, green from p + (k, k), blue from p − (k, k), alpha 0.
        EXPECT_EQ(result, qRgba(20, 20 + k, 7, 0));
        // With no shift the three channels share one point, and a single request answers them all.
        if (k == 0) {
            EXPECT_EQ(setup.probe.asked, QVector<QPoint>({QPoint(20, 20)}));
        } else {
            // The blue of the probe's colours is 7 at each of these points, so the result cannot
            // tell where blue was read; the request list does.
            EXPECT_EQ(setup.probe.asked,
                QVector<QPoint>({QPoint(20, 20), QPoint(20 + k, 20 + k), QPoint(20 - k, 20 - k)}));
        }
    }
}

TEST_F(DisplacementNodes, AberrationClampsItsPointsIntoThePicture)
{
    // Width and height differ, so mixing them up would show: the last valid point is (9, 7).
    DisplacementSetup setup(new NodeChromaticAberration(-1), 10, 8);
    setup.start();
    struct Case
    {
        QPoint p, green, blue;
    };
    // Default strength 20: one pixel each way.
    const Case cases[] = {
        {{5, 5}, {6, 6}, {4, 4}},
        {{0, 0}, {1, 1}, {0, 0}},
        {{9, 7}, {9, 7}, {8, 6}},
        {{9, 0}, {9, 1}, {8, 0}},
        {{0, 7}, {1, 7}, {0, 6}},
    };
    // Each coordinate is clamped by itself. From (9, 0) green wants (10, 1) and gets (9, 1); blue
    // wants (8, -1) and gets (8, 0).
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x() << ", " << c.p.y());
        const QRgb result = setup.at(c.p.x(), c.p.y());
        EXPECT_EQ(qRed(result), c.p.x());
        EXPECT_EQ(qGreen(result), c.green.y());
        EXPECT_EQ(qAlpha(result), 0);
        // Points that fall on p cost no request of their own.
        QVector<QPoint> expected {c.p};
        if (c.green != c.p)
            expected.append(c.green);
        if (c.blue != c.p)
            expected.append(c.blue);
        EXPECT_EQ(setup.probe.asked, expected);
    }
}

// With "aber" linked no half is added before truncation, so the two shifts can differ: white at
// full strength moves green by 7 and blue by 8.
TEST_F(DisplacementNodes, AberrationByTheBrightnessOfItsInput)
{
    struct Case
    {
        const char *what;
        QRgb aber;
        int strength;
        QPoint green, blue;
    };
    // d = strength × 0.05 × sum × 0.002, each coordinate of p ± d truncated toward zero.
    const Case cases[] = {
        // Black: d = 0 whatever the strength, one request.
        {"black", qRgb(0, 0, 0), 100, {10, 10}, {10, 10}},
        // White at 100: 5 × 765 × 0.002 = 7.65: 17.65 → 17 and 2.35 → 2.
        {"white", qRgb(255, 255, 255), 100, {17, 17}, {2, 2}},
        // White at the default 20: 1.53: 11.53 → 11, 8.47 → 8.
        {"white default", qRgb(255, 255, 255), 20, {11, 11}, {8, 8}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DisplacementSetup setup(new NodeChromaticAberration(-1), 40, 40);
        ColourNode aber(QStringLiteral("aber"), c.aber);
        ASSERT_EQ(term(&aber, "out")->connect(term(setup.node, "aber")), 0);
        setup.node->paramContainer()->setIntParam(QStringLiteral("strength"), c.strength);
        setup.start();
        const QRgb result = setup.at(10, 10);
        EXPECT_EQ(result, qRgba(10, c.green.y(), 7, 0));
        QVector<QPoint> expected {QPoint(10, 10)};
        if (c.green != QPoint(10, 10))
            expected.append(c.green);
        if (c.blue != QPoint(10, 10))
            expected.append(c.blue);
        EXPECT_EQ(setup.probe.asked, expected);
        term(setup.node, "aber")->disconnectAll(false);
    }
}

TEST_F(DisplacementNodes, AberrationTakesThePictureSizeFromAParameterReload)
{
    // No pass has started: the size comes from paramChanged without a parameter, which every
    // load of the node's parameters calls.
    DisplacementSetup setup(new NodeChromaticAberration(-1), 10, 10);
    setup.node->paramChanged(nullptr);
    setup.at(9, 9);
    // Green wants (10, 10), which a width and height of 10 clamp back onto p, leaving two
    // requests. A third one would mean that the size was not taken over.
    EXPECT_EQ(setup.probe.asked, QVector<QPoint>({QPoint(9, 9), QPoint(8, 8)}));
}

TEST_F(DisplacementNodes, UnlinkedInputsAnswerTheNeutralColour)
{
    // Both nodes stand outside a graph with nothing linked and were never started, yet must answer
    // a sample.
    NodeLookup deform(-1);
    NodeChromaticAberration aberration(-1);
    EXPECT_EQ(deform.getSample3(QPoint(1, 2)), NeutralColour);
    EXPECT_EQ(aberration.getSample3(QPoint(1, 2)), NeutralColour);
    EXPECT_EQ(deform.toBase1DGenerator(), nullptr);
    EXPECT_EQ(aberration.toBase1DGenerator(), nullptr);
    // The directions in the text agree with the offsets tested above: y grows downwards, so p +
    // (k, k) lies down and to the right.
    EXPECT_EQ(aberration.paramContainer()->helpItem().body(),
        QStringLiteral("The node imitates the colour fringes of a lens: it keeps the red channel "
                       "and takes green from a point moved down and to the right and blue from "
                       "one moved up and to the left, by the strength or by the brightness of the "
                       "aber input."));
}

} // namespace
