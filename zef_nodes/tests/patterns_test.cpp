// The frame and checker pattern nodes: regions, fades, masks and boards.

#include "zeftestnodes.h"

#include "ltzn_checker.h"
#include "ltzn_frame.h"

#include "warningcollectingtest.h"
#include "zeftestsupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

using LTZEFNodes::NeutralColour;
using LTZEFNodes::NodeChecker;
using LTZEFNodes::NodeFrame;
using LTZEFNodes::ZEFNodeGraph;
using ZefTest::ColourNode;
using ZefTest::ProbeNode;
using ZefTest::term;

namespace {

class PatternNodes : public WarningCollectingTest
{ };

bool isActive(LTNodes::Node *node, const char *name)
{
    const VAZevir::Parameter *p = node->paramContainer()->getParamByName(QLatin1String(name));
    EXPECT_NE(p, nullptr) << name;
    return p && (p->displayFlags() & 1) != 0;
}

void setColour(LTNodes::Node *node, const char *name, int r, int g, int b)
{
    ASSERT_EQ(node->paramContainer()->setColorParam(
                  QLatin1String(name), VAZevir::Color(r, g, b, 255, 2.2f)),
        0);
}

constexpr QRgb White = qRgba(255, 255, 255, 0);
constexpr QRgb Black = qRgba(0, 0, 0, 0);
constexpr QRgb Red = qRgba(255, 0, 0, 0);
constexpr QRgb Green = qRgba(0, 255, 0, 0);

// A frame node in a root graph with a w × h picture, a white picture on "in".
struct FrameSetup
{
    FrameSetup(int w, int h)
        : picture(w, h, QImage::Format_ARGB32)
        , graph(nullptr)
        , content(QStringLiteral("content"), White)
    {
        picture.fill(Qt::white);
        EXPECT_EQ(graph.setUp(&picture, nullptr, nullptr, false), 0);
        node = dynamic_cast<NodeFrame *>(graph.addNode(new NodeFrame(-1), -1));
        EXPECT_EQ(term(&content, "out")->connect(term(node, "in")), 0);
    }
    void setFloat(const char *name, float value)
    {
        EXPECT_GE(node->paramContainer()->setFloatParam(QLatin1String(name), value), 0) << name;
    }
    void start() { EXPECT_EQ(node->onFilterStart(nullptr), 0); }
    QRgb at(int x, int y) const { return node->getSample3(QPoint(x, y)); }
    int inner(int x, int y) const { return mask("inner", x, y); }
    int outer(int x, int y) const { return mask("outer", x, y); }
    int mask(const char *name, int x, int y) const
    {
        const auto *terminal = dynamic_cast<const LTZEFNodes::ZEFTerminal *>(term(node, name));
        return terminal->toBase1DGenerator()->getSample(QPoint(x, y));
    }

    QImage picture;
    ZEFNodeGraph graph;
    ColourNode content;
    NodeFrame *node;
};

// The edge value of the defaults at (x, y) on 100 × 100: (|X|^0.5 + |Y|^0.5), X = (x − 50) / 50
// / 0.9.
double starValue(int x, int y)
{
    return std::sqrt(std::fabs((x - 50) / 50.0 / 0.9))
        + std::sqrt(std::fabs((y - 50) / 50.0 / 0.9));
}

TEST_F(PatternNodes, TheDefaultFrameIsAStarThatFadesToBlack)
{
    FrameSetup setup(100, 100);
    setup.start();
    // Along the centre row the content spans 90 %: |x − 50| ≤ 45.
    EXPECT_EQ(setup.inner(5, 50), 255);
    EXPECT_EQ(setup.inner(4, 50), 0);
    EXPECT_EQ(setup.inner(95, 50), 255);
    EXPECT_EQ(setup.inner(96, 50), 0);
    // A star, not an ellipse: (65, 65) lies within the ellipse of the same borders but
    // 2 × √(15 / 45) = 1.155 is beyond the edge; (60, 60) gives 0.943.
    EXPECT_EQ(setup.inner(60, 60), 255);
    EXPECT_EQ(setup.inner(65, 65), 0);
    EXPECT_EQ(setup.at(60, 60), White);
    for (int y = 0; y < 100; y += 3) {
        for (int x = 0; x < 100; x += 3) {
            const double f = starValue(x, y);
            // Right at the edge the fade is too steep to compare float and double results.
            if (std::fabs(f - 1.0) < 1e-3)
                continue;
            const float value = setup.node->value(QPoint(x, y));
            EXPECT_NEAR(value, f, 1e-4) << x << ", " << y;
            // No rim with the width 0.
            EXPECT_FALSE(setup.node->isRim(value)) << x << ", " << y;
            // White fades to black by g = (f − 1)^(1/4), pure black from f = 2 on.
            const double a = std::min(std::max(f - 1.0, 0.0), 1.0);
            const int expected
                = f <= 1.0 ? 255 : int(255.0 * (1.0 - std::sqrt(std::sqrt(a))) + 0.5);
            const QRgb c = setup.at(x, y);
            EXPECT_NEAR(qRed(c), expected, 1) << x << ", " << y;
            EXPECT_EQ(qRed(c), qGreen(c));
            EXPECT_EQ(qRed(c), qBlue(c));
            EXPECT_EQ(qAlpha(c), 0);
        }
    }
    // The corners: 2 × √(50 / 45) = 2.108.
    EXPECT_EQ(setup.at(0, 0), Black);
    EXPECT_EQ(setup.at(99, 99), Black);
}

TEST_F(PatternNodes, FrameRegionsBySettings)
{
    struct Case
    {
        const char *what;
        float hmargin, vmargin, hroundness, vroundness, frameWidth;
        int transparent;
        // The colour at three points: the centre, (60, 50) and the corner (0, 0).
        QRgb centre, inside, corner;
    };
    // Frame colour red, rim colour green, the picture white.
    const Case cases[] = {
        // Hard frame: (60, 50) has √(10 / 45) = 0.471, content; the corner is frame.
        {"hard frame", 0.9f, 0.9f, 0.5f, 0.5f, 0.0f, 0, White, White, Red},
        // Borders 2, exponents 2: at most 0.5² + 0.5² = 0.5 anywhere, no frame.
        {"no frame", 2.0f, 2.0f, 2.0f, 2.0f, 0.0f, 0, White, White, White},
        // Rim width 1: only the centre (value 0) is content, the rest inside the edge is rim.
        {"all rim", 0.9f, 0.9f, 0.5f, 0.5f, 1.0f, 0, White, Green, Red},
        // Rim width 0.6 fading: the rim begins at 0.4, (60, 50) at 0.471 is rim: a = 0.071,
        // g = 0.516; 255 × 0.484 + 0.5 = 123.9 → 123 of white; green 255 × 0.484 + 255 × 0.516.
        {"fading rim", 0.9f, 0.9f, 0.5f, 0.5f, 0.6f, 1, White, qRgba(123, 255, 123, 0), Red},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FrameSetup setup(100, 100);
        setColour(setup.node, "frame_color", 255, 0, 0);
        setColour(setup.node, "margin_color", 0, 255, 0);
        setup.setFloat("hmargin", c.hmargin);
        setup.setFloat("vmargin", c.vmargin);
        setup.setFloat("hroundness", c.hroundness);
        setup.setFloat("vroundness", c.vroundness);
        setup.setFloat("frame_width", c.frameWidth);
        EXPECT_GE(
            setup.node->paramContainer()->setIntParam(QStringLiteral("transparent"), c.transparent),
            0);
        setup.start();
        EXPECT_EQ(setup.at(50, 50), c.centre);
        const QRgb inside = setup.at(60, 50);
        EXPECT_NEAR(qRed(inside), qRed(c.inside), 1);
        EXPECT_NEAR(qGreen(inside), qGreen(c.inside), 1);
        EXPECT_NEAR(qBlue(inside), qBlue(c.inside), 1);
        EXPECT_EQ(setup.at(0, 0), c.corner);
        // The inner mask follows the content region alone.
        EXPECT_EQ(setup.inner(50, 50), 255);
        EXPECT_EQ(setup.inner(60, 50), inside == White ? 255 : 0);
    }
}

TEST_F(PatternNodes, FrameColoursAreTakenAtTheFilterStart)
{
    FrameSetup setup(100, 100);
    setup.node->paramContainer()->setIntParam(QStringLiteral("transparent"), 0);
    setup.start();
    setColour(setup.node, "frame_color", 255, 0, 0);
    EXPECT_EQ(setup.at(0, 0), Black);
    setup.start();
    EXPECT_EQ(setup.at(0, 0), Red);
    // A linked "frame" input replaces the colour and its parameter.
    ColourNode green(QStringLiteral("green"), Green);
    ASSERT_EQ(term(&green, "out")->connect(term(setup.node, "frame")), 0);
    EXPECT_FALSE(isActive(setup.node, "frame_color"));
    EXPECT_EQ(setup.at(0, 0), Green);
    term(setup.node, "frame")->disconnectAll(false);
    EXPECT_TRUE(isActive(setup.node, "frame_color"));
    EXPECT_EQ(setup.at(0, 0), Red);
}

TEST_F(PatternNodes, DistortionMovesTheColourEdgeButNotTheMasks)
{
    FrameSetup setup(100, 100);
    setColour(setup.node, "frame_color", 255, 0, 0);
    setup.node->paramContainer()->setIntParam(QStringLiteral("transparent"), 0);
    setup.start();
    // (90, 50): √(40 / 45) = 0.943, content; a white distortion adds about 0.25.
    EXPECT_EQ(setup.at(90, 50), White);
    ColourNode white(QStringLiteral("white"), White);
    ASSERT_EQ(term(&white, "out")->connect(term(setup.node, "distort")), 0);
    EXPECT_EQ(setup.at(90, 50), Red);
    EXPECT_EQ(setup.inner(90, 50), 255);
    EXPECT_EQ(setup.outer(90, 50), 0);
    // A black one lowers it by 0.25: (96, 50) at 1.011 becomes content, its masks stay frame.
    term(setup.node, "distort")->disconnectAll(false);
    EXPECT_EQ(setup.at(90, 50), White);
    ColourNode black(QStringLiteral("black"), Black);
    ASSERT_EQ(term(&black, "out")->connect(term(setup.node, "distort")), 0);
    EXPECT_EQ(setup.at(96, 50), White);
    EXPECT_EQ(setup.inner(96, 50), 0);
    EXPECT_EQ(setup.outer(96, 50), 255);
}

TEST_F(PatternNodes, InnerAndOuterMasksAreExactInverses)
{
    for (const float frameWidth : {0.0f, 0.3f}) {
        SCOPED_TRACE(frameWidth);
        FrameSetup setup(37, 23);
        setup.setFloat("frame_width", frameWidth);
        setup.start();
        int content = 0;
        for (int y = 0; y < 23; ++y) {
            for (int x = 0; x < 37; ++x) {
                const int inner = setup.inner(x, y);
                EXPECT_TRUE(inner == 0 || inner == 255);
                EXPECT_EQ(inner + setup.outer(x, y), 255);
                EXPECT_EQ(inner == 255, setup.node->isContent(setup.node->value(QPoint(x, y))));
                content += inner == 255;
            }
        }
        EXPECT_GT(content, 0);
        EXPECT_LT(content, 37 * 23);
        // The grey form of the frame is black.
        EXPECT_EQ(setup.node->getSample(QPoint(18, 11)), 0);
    }
}

TEST_F(PatternNodes, AZeroBorderMakesEveryPointFrame)
{
    for (const char *border : {"hmargin", "vmargin"}) {
        SCOPED_TRACE(border);
        FrameSetup setup(9, 7);
        setup.setFloat(border, 0.0f);
        setup.start();
        // The centre lines (column 4, row 3) included: the edge value is +∞, never NaN, so the
        // fade reaches the full frame colour.
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 9; ++x) {
                const float value = setup.node->value(QPoint(x, y));
                EXPECT_TRUE(std::isinf(value) && value > 0) << x << ", " << y;
                EXPECT_TRUE(setup.node->isFrame(value));
                EXPECT_EQ(setup.at(x, y), Black) << x << ", " << y;
                EXPECT_EQ(setup.inner(x, y), 0);
                EXPECT_EQ(setup.outer(x, y), 255);
            }
        }
    }
}

TEST_F(PatternNodes, BeforeTheFirstFilterStartEveryPointIsContent)
{
    FrameSetup setup(50, 50);
    for (const QPoint p : {QPoint(0, 0), QPoint(25, 25), QPoint(49, 0)}) {
        EXPECT_EQ(setup.node->getSample3(p), White);
        EXPECT_EQ(setup.inner(p.x(), p.y()), 255);
        EXPECT_EQ(setup.outer(p.x(), p.y()), 0);
    }
    // Without an input: the neutral colour.
    term(setup.node, "in")->disconnectAll(false);
    EXPECT_EQ(setup.node->getSample3(QPoint(0, 0)), NeutralColour);
}

TEST_F(PatternNodes, FrameTerminalsInOrder)
{
    NodeFrame frame(-1);
    QStringList names;
    for (int i = 0; i < frame.numTerminals(); ++i)
        names.append(frame.terminal(i)->name());
    EXPECT_EQ(names,
        QStringList({QStringLiteral("in"), QStringLiteral("out"), QStringLiteral("frame"),
            QStringLiteral("rim"), QStringLiteral("distort"), QStringLiteral("inner"),
            QStringLiteral("outer")}));
    EXPECT_EQ(LTZEFNodes::FrameNode_Terminal1D_InnerID, 1);
    EXPECT_EQ(LTZEFNodes::FrameNode_Terminal1D_OuterID, 2);
}

// A checker node in a root graph with a w × h picture, started.
struct CheckerSetup
{
    CheckerSetup(int w, int h)
        : picture(w, h, QImage::Format_ARGB32)
        , graph(nullptr)
    {
        picture.fill(Qt::white);
        EXPECT_EQ(graph.setUp(&picture, nullptr, nullptr, false), 0);
        node = dynamic_cast<NodeChecker *>(graph.addNode(new NodeChecker(-1), -1));
    }
    void setInt(const char *name, int value)
    {
        EXPECT_GE(node->paramContainer()->setIntParam(QLatin1String(name), value), 0) << name;
    }
    void start() { EXPECT_EQ(node->onFilterStart(nullptr), 0); }
    QRgb at(int x, int y) const { return node->getSample3(QPoint(x, y)); }

    QImage picture;
    ZEFNodeGraph graph;
    NodeChecker *node;
};

TEST_F(PatternNodes, CheckerBoardsOnTheWholePictureOrItsShorterSide)
{
    struct Case
    {
        const char *what;
        int w, h, repeatH, repeatV, proportional;
        QPoint p;
        QRgb colour;
    };
    const Case cases[] = {
        // 640 / 8 = 80, 480 / 8 = 60; the top-left check has the first colour (white).
        {"first check", 640, 480, 8, 8, 1, {0, 0}, White},
        {"end of first", 640, 480, 8, 8, 1, {79, 59}, White},
        {"second column", 640, 480, 8, 8, 1, {80, 0}, Black},
        {"second row", 640, 480, 8, 8, 1, {0, 60}, Black},
        {"diagonal", 640, 480, 8, 8, 1, {80, 60}, White},
        {"last check", 640, 480, 8, 8, 1, {639, 479}, White},
        // Aspect kept: 480 / 8 = 60 both ways, 10 2/3 checks along the width: column 639 is in
        // check 10, even.
        {"square second", 640, 480, 8, 8, 0, {60, 0}, Black},
        {"square last", 640, 480, 8, 8, 0, {639, 0}, White},
        {"square partial", 640, 480, 8, 8, 0, {600, 0}, White},
        // 100 / 8 = 12: columns 96 .. 99 begin a ninth check, of the first colour on row 0.
        {"ninth", 100, 100, 8, 8, 1, {97, 0}, White},
        {"eighth", 100, 100, 8, 8, 1, {95, 0}, Black},
        // More checks than pixels, or none: no board.
        {"too many", 5, 40, 8, 8, 1, {2, 2}, NeutralColour},
        {"none in line", 100, 100, 0, 8, 1, {2, 2}, NeutralColour},
        {"none in column", 100, 100, 8, 0, 1, {2, 2}, NeutralColour},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CheckerSetup setup(c.w, c.h);
        setup.setInt("Repeat H", c.repeatH);
        setup.setInt("Repeat V", c.repeatV);
        setup.setInt("Proportional", c.proportional);
        setup.start();
        EXPECT_EQ(setup.at(c.p.x(), c.p.y()), c.colour);
    }
}

TEST_F(PatternNodes, SolidFillTakesTheInputAtEachCheckCentre)
{
    CheckerSetup setup(100, 100);
    ProbeNode probe(QStringLiteral("probe"));
    EXPECT_FALSE(isActive(setup.node, "Solid fill"));
    ASSERT_EQ(term(&probe, "out")->connect(term(setup.node, "color1")), 0);
    EXPECT_TRUE(isActive(setup.node, "Solid fill"));
    EXPECT_FALSE(isActive(setup.node, "Color1"));
    setup.setInt("Solid fill", 1);
    setup.start();
    // Checks of 12: every pixel of check (0, 0) has the input at (6, 6), alpha cleared.
    for (const QPoint p : {QPoint(0, 0), QPoint(5, 5), QPoint(11, 11)}) {
        probe.asked.clear();
        EXPECT_EQ(setup.at(p.x(), p.y()), qRgba(6, 6, 7, 0));
        EXPECT_EQ(probe.asked, QVector<QPoint>({QPoint(6, 6)}));
    }
    // The partial ninth check: its centre 8 × 12 + 6 = 102 is clamped to column 99.
    EXPECT_EQ(setup.at(97, 3), qRgba(99, 6, 7, 0));
    // Second-colour checks keep the fixed colour.
    EXPECT_EQ(setup.at(12, 0), Black);
    // Without "Solid fill" the input is read at the point itself.
    setup.setInt("Solid fill", 0);
    EXPECT_EQ(setup.at(5, 3), qRgba(5, 3, 7, 0));
    term(setup.node, "color1")->disconnectAll(false);
    EXPECT_FALSE(isActive(setup.node, "Solid fill"));
    EXPECT_TRUE(isActive(setup.node, "Color1"));
}

TEST_F(PatternNodes, SolidFillChangesNothingWithFixedColours)
{
    CheckerSetup plain(50, 30);
    CheckerSetup filled(50, 30);
    setColour(plain.node, "Color1", 10, 200, 30);
    setColour(filled.node, "Color1", 10, 200, 30);
    filled.setInt("Solid fill", 1);
    plain.start();
    filled.start();
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 50; ++x) {
            const QRgb c = plain.at(x, y);
            EXPECT_EQ(filled.at(x, y), c);
            // Alpha 0 everywhere.
            EXPECT_EQ(qAlpha(c), 0);
        }
    }
    EXPECT_EQ(plain.at(0, 0), qRgba(10, 200, 30, 0));
}

TEST_F(PatternNodes, CheckerBeforeItsFirstStartAndOnACancelledStart)
{
    CheckerSetup setup(64, 64);
    EXPECT_EQ(setup.at(0, 0), NeutralColour);
    ZefTest::RecordingObserver observer;
    observer.cancel = true;
    EXPECT_EQ(setup.node->onFilterStart(&observer), -1);
    observer.cancel = false;
    EXPECT_EQ(setup.node->onFilterStart(&observer), 0);
    EXPECT_EQ(setup.at(0, 0), White);
}

} // namespace
