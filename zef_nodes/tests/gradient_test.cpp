#include "zeftestnodes.h"

#include "ltzn_gradient3color.h"
#include "ltzn_gradient5color.h"

#include "warningcollectingtest.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QImage>

#include <memory>

using LTZEFNodes::GradientNode;
using LTZEFNodes::NodeGradient3Color;
using LTZEFNodes::NodeGradient5Color;
using LTZEFNodes::ZEFNodeGraph;
using ZefTest::ColourNode;
using ZefTest::GreyNode;
using ZefTest::term;

namespace {

class Gradients : public WarningCollectingTest
{ };

// A gradient node in a root graph with a w × h picture, its size recorded as at a pass start.
struct GradientSetup
{
    GradientSetup(GradientNode *gradient, int w, int h)
        : picture(w, h, QImage::Format_ARGB32)
        , graph(nullptr)
    {
        EXPECT_EQ(graph.setUp(&picture, nullptr, nullptr, false), 0);
        node = dynamic_cast<GradientNode *>(graph.addNode(gradient, -1));
        EXPECT_EQ(node->onFilterStart(nullptr), 0);
    }
    VAZevir::IParameterContainer *params() { return node->paramContainer(); }
    // Positions of the first three stops.
    void places(int p1, int p2, int p3)
    {
        EXPECT_GE(params()->setIntParam(QStringLiteral("Position 1"), p1), 0);
        EXPECT_GE(params()->setIntParam(QStringLiteral("Position 2"), p2), 0);
        EXPECT_GE(params()->setIntParam(QStringLiteral("Position 3"), p3), 0);
    }
    QRgb at(int x, int y) const { return node->getSample3(QPoint(x, y)); }

    QImage picture;
    ZEFNodeGraph graph;
    GradientNode *node;
};

bool isActive(LTNodes::Node *node, const char *name)
{
    const VAZevir::Parameter *p = node->paramContainer()->getParamByName(QLatin1String(name));
    EXPECT_NE(p, nullptr) << name;
    return p && (p->displayFlags() & 1) != 0;
}

constexpr QRgb Red = qRgba(255, 0, 0, 0);
constexpr QRgb Green = qRgba(0, 255, 0, 0);
constexpr QRgb Blue = qRgba(0, 0, 255, 0);
// Red and green blended half and half: trunc(127.5).
constexpr QRgb RedGreen = qRgba(127, 127, 0, 0);

} // namespace

// Stops red at 0, green at 50, blue at 100 on 200 × 100 pictures; t = 100 × x / tile width.
TEST_F(Gradients, PlacesOnTheScale)
{
    const struct
    {
        const char *name;
        int repeat;
        int proportional;
        int rotate;
        QPoint pixel;
        QRgb expected;
    } cases[] = {
        // t = 25: half way from red to green.
        {"column 50", 1, 0, 0, {50, 3}, RedGreen},
        // t = 99.5: green 0.01, blue 0.99 → trunc(2.55), trunc(252.45).
        {"column 199", 1, 0, 0, {199, 90}, qRgba(0, 2, 252, 0)},
        {"column 0", 1, 0, 0, {0, 0}, Red},
        {"column 100", 1, 0, 0, {100, 0}, Green},
        // Tile 100 wide: column 150 is t = 50, column 125 t = 25.
        {"repeat 2, column 150", 2, 0, 0, {150, 0}, Green},
        {"repeat 2, column 125", 2, 0, 0, {125, 0}, RedGreen},
        {"repeat 2, column 100", 2, 0, 0, {100, 0}, Red},
        // Square tiles of min(200, 100) = 100: x 150 maps to 50.
        {"proportional, column 150", 1, 1, 0, {150, 0}, Green},
        {"proportional, column 25", 1, 1, 0, {25, 70}, RedGreen},
        // Rows: row 25 is t = 25 whatever the column.
        {"rotate 90, row 25", 1, 0, 90, {199, 25}, RedGreen},
        {"rotate 90, row 50", 1, 0, 90, {3, 50}, Green},
        // Reversed: red takes blue's place (100) and blue red's (0); column 50 (t = 25) is half
        // way from blue to green.
        {"rotate 180, column 50", 1, 0, 180, {50, 0}, qRgba(0, 127, 127, 0)},
        {"rotate 270, row 25", 1, 0, 270, {0, 25}, qRgba(0, 127, 127, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        GradientSetup setup(new NodeGradient3Color(-1), 200, 100);
        setup.places(0, 50, 100);
        EXPECT_EQ(setup.params()->setIntParam(QStringLiteral("Repeat"), c.repeat) >= 0, true);
        EXPECT_GE(setup.params()->setIntParam(QStringLiteral("Proportional"), c.proportional), 0);
        EXPECT_EQ(setup.params()->setListParam(QStringLiteral("Rotate"), c.rotate), 0);
        EXPECT_EQ(setup.at(c.pixel.x(), c.pixel.y()), c.expected);
        // Alpha 0 for colour samples, opaque from gradientAtPoint; the grey interface is 0.
        EXPECT_EQ(setup.node->gradientAtPoint(c.pixel), c.expected | 0xff000000u);
        EXPECT_EQ(setup.node->getSample(c.pixel), 0);
    }
}

TEST_F(Gradients, RepeatsAndRowsAreTiles)
{
    GradientSetup setup(new NodeGradient3Color(-1), 200, 100);
    setup.places(0, 50, 100);
    setup.params()->setIntParam(QStringLiteral("Repeat"), 2);
    for (int x = 0; x < 100; x += 7)
        EXPECT_EQ(setup.at(x, 10), setup.at(x + 100, 60)) << x;
    setup.params()->setIntParam(QStringLiteral("Repeat"), 1);
    setup.params()->setListParam(QStringLiteral("Rotate"), 90);
    for (int y = 0; y < 100; y += 9)
        EXPECT_EQ(setup.at(0, y), setup.at(177, y)) << y;
}

TEST_F(Gradients, ReversedOrderSwapsThePlacesAmongTheColours)
{
    // Places 0, 30, 100 reversed: red at 100, green at 30, blue at 0.
    GradientSetup setup(new NodeGradient3Color(-1), 200, 100);
    setup.places(0, 30, 100);
    setup.params()->setListParam(QStringLiteral("Rotate"), 180);
    EXPECT_EQ(setup.at(0, 0), Blue);
    EXPECT_EQ(setup.at(60, 0), Green); // t = 30
    // t = 15: half way from blue to green; t = 65: half way from green to red.
    EXPECT_EQ(setup.at(30, 0), qRgba(0, 127, 127, 0));
    EXPECT_EQ(setup.at(130, 0), RedGreen);
    // Unreversed, the same places hold other colours: t = 15 is half way from red to green.
    setup.params()->setListParam(QStringLiteral("Rotate"), 0);
    EXPECT_EQ(setup.at(30, 0), RedGreen);
}

TEST_F(Gradients, FreshNodesRunFromTheirLastColourToTheirFirst)
{
    // Every place 0: from the last stop at t = 0 around the scale to the first.
    GradientSetup three(new NodeGradient3Color(-1), 200, 100);
    EXPECT_EQ(three.at(0, 0), Blue);
    EXPECT_EQ(three.at(100, 0), qRgba(127, 0, 127, 0));
    for (int x = 0; x < 200; x += 3)
        EXPECT_EQ(qGreen(three.at(x, 0)), 0) << x;
    GradientSetup five(new NodeGradient5Color(-1), 200, 100);
    EXPECT_EQ(five.at(0, 0), qRgba(0, 0, 0, 0));
    EXPECT_EQ(five.at(100, 0), qRgba(127, 0, 0, 0));
    for (int x = 0; x < 200; x += 3) {
        EXPECT_EQ(qGreen(five.at(x, 0)), 0) << x;
        EXPECT_EQ(qBlue(five.at(x, 0)), 0) << x;
    }
    // The default colours are pure colours also as stored defaults (channel values 255).
    const VAZevir::Color white = five.params()->getColorParam(QStringLiteral("Color 4"));
    EXPECT_EQ(white.toQRgb(0.45454544f), qRgba(255, 255, 255, 255));
    EXPECT_EQ(five.params()->paramLists().at(0).parameters.size(), 14);
    EXPECT_EQ(three.params()->paramLists().at(0).parameters.size(), 10);
    EXPECT_EQ(five.node->numTerminals(), 11);
    EXPECT_EQ(three.node->numTerminals(), 7);
}

TEST_F(Gradients, InputsReplaceTheirParameters)
{
    GradientSetup setup(new NodeGradient3Color(-1), 200, 100);
    setup.places(0, 50, 100);
    const struct
    {
        unsigned char grey;
        QRgb atColumn50; // t = 25
    } cases[] = {
        // 255 → 100: a quarter of the way from red (0) to green (100): trunc(191.25), trunc(63.75).
        {255, qRgba(191, 63, 0, 0)},
        // 128 → round(50.2) = 50.
        {128, RedGreen},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.grey));
        GreyNode place(QStringLiteral("place"), c.grey);
        ASSERT_EQ(term(&place, "out")->connect(term(setup.node, "Position 2")), 0);
        EXPECT_FALSE(isActive(setup.node, "Position 2"));
        EXPECT_TRUE(isActive(setup.node, "Position 1"));
        EXPECT_EQ(setup.at(50, 0), c.atColumn50);
        term(setup.node, "Position 2")->disconnectAll(false);
        EXPECT_TRUE(isActive(setup.node, "Position 2"));
        EXPECT_EQ(setup.at(50, 0), RedGreen);
    }

    // A colour input: its colour at each pixel, its alpha of no effect.
    for (QRgb alpha : {0u, 200u}) {
        ColourNode colour(QStringLiteral("colour"), qRgba(10, 20, 30, int(alpha)));
        ASSERT_EQ(term(&colour, "out")->connect(term(setup.node, "Color 1")), 0);
        EXPECT_FALSE(isActive(setup.node, "Color 1"));
        EXPECT_EQ(setup.at(0, 0), qRgba(10, 20, 30, 0));
        term(setup.node, "Color 1")->disconnectAll(false);
        EXPECT_TRUE(isActive(setup.node, "Color 1"));
        EXPECT_EQ(setup.at(0, 0), Red);
    }
}

TEST_F(Gradients, NoPictureOrNoTileGivesZero)
{
    // Before the first pass the recorded size is empty.
    NodeGradient3Color alone(1);
    EXPECT_EQ(alone.getSample3(QPoint(0, 0)), 0u);
    EXPECT_EQ(alone.gradientAtPoint(QPoint(5, 5)), 0u);
    ZEFNodeGraph graph(nullptr);
    auto *inGraph = dynamic_cast<GradientNode *>(graph.addNode(new NodeGradient5Color(-1), -1));
    EXPECT_EQ(inGraph->onFilterStart(nullptr), 0);
    EXPECT_EQ(inGraph->getSample3(QPoint(0, 0)), 0u);

    const struct
    {
        const char *name;
        int w, h, repeat, proportional;
        QRgb expected;
    } cases[] = {
        // Tiles narrower than a pixel: 60 / 100, 40 / 100; 40 / 50 square.
        {"repeat 100 on 60 x 40", 60, 40, 100, 0, 0},
        {"rows: repeat 60 on 200 x 50", 200, 50, 60, 0, 0},
        {"proportional repeat 50 on 200 x 40", 200, 40, 50, 1, 0},
        // A stored 150 counts as 100: tiles of one pixel, every pixel at t = 0 (red).
        {"stored repeat 150 on 100 x 100", 100, 100, 150, 0, Red},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        GradientSetup setup(new NodeGradient3Color(-1), c.w, c.h);
        setup.places(0, 50, 100);
        setup.params()->setIntParam(QStringLiteral("Proportional"), c.proportional);
        EXPECT_EQ(ZefTest::loadStoredInts(setup.node, {{"Repeat", c.repeat}}), 0);
        for (int x = 0; x < c.w; x += 13)
            EXPECT_EQ(setup.at(x, c.h - 1), c.expected) << x;
    }
}

TEST_F(Gradients, SavedAndReloadedKeepParametersAndLinks)
{
    const QImage picture(30, 20, QImage::Format_ARGB32);
    ZEFNodeGraph graph(nullptr);
    ASSERT_EQ(graph.setUp(&picture, nullptr, nullptr, false), 0);
    auto *three = graph.addNode(new NodeGradient3Color(-1), -1);
    auto *five = graph.addNode(new NodeGradient5Color(-1), -1);
    VAZevir::IParameterContainer *p3 = three->paramContainer();
    VAZevir::IParameterContainer *p5 = five->paramContainer();
    p3->setIntParam(QStringLiteral("Position 3"), 70);
    p3->setIntParam(QStringLiteral("Repeat"), 3);
    p3->setListParam(QStringLiteral("Rotate"), 270);
    p5->setIntParam(QStringLiteral("Proportional"), 1);
    p5->setColorParam(QStringLiteral("Color 5"), VAZevir::Color(1, 2, 3, 255, 2.2f));
    // The three-colour gradient's output feeds the five-colour one's first colour.
    ASSERT_EQ(term(three, "out")->connect(term(five, "Color 1")), 0);
    LTNodes::Node *result = graph.findFirstNode(LTZEFNodes::filteredImageUuid(), false);
    term(result, "rgb")->disconnectAll(false);
    ASSERT_EQ(term(five, "out")->connect(term(result, "rgb")), 0);
    ASSERT_EQ(graph.filter(nullptr, 2), 0);

    const std::unique_ptr<QDomDocument> stored(graph.store(false));
    ZEFNodeGraph copy(nullptr);
    ASSERT_EQ(
        copy.load(stored->documentElement(), true, LTNodes::LoadAllConnections, nullptr, nullptr),
        0);
    LTNodes::Node *three2 = copy.findFirstNode(NodeGradient3Color::m_descriptor.uuid, false);
    LTNodes::Node *five2 = copy.findFirstNode(NodeGradient5Color::m_descriptor.uuid, false);
    ASSERT_NE(three2, nullptr);
    ASSERT_NE(five2, nullptr);
    EXPECT_EQ(three2->paramContainer()->getIntParam(QStringLiteral("Position 3")), 70);
    EXPECT_EQ(three2->paramContainer()->getIntParam(QStringLiteral("Repeat")), 3);
    EXPECT_EQ(three2->paramContainer()->getListParam(QStringLiteral("Rotate"))->id, 270);
    EXPECT_EQ(five2->paramContainer()->getIntParam(QStringLiteral("Proportional")), 1);
    EXPECT_EQ(five2->paramContainer()->getColorParam(QStringLiteral("Color 5")).toQRgb(0.45454544f),
        qRgba(1, 2, 3, 255));
    EXPECT_FALSE(isActive(five2, "Color 1"));
    EXPECT_EQ(term(five2, "Color 1")->connectedToHost(0), three2);
    ASSERT_EQ(copy.setUp(&picture, nullptr, nullptr, false), 0);
    ASSERT_EQ(copy.filter(nullptr, 2), 0);
    EXPECT_EQ(*copy.filteredImage(), *graph.filteredImage());
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join(QLatin1Char('\n')).toStdString();
}
