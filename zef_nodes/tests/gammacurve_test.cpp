// The gamma curve node: the exponent of a gamma setting, the curve's values over its input and
// output ranges, its path, its preview on the offscreen platform, and its inputs, which only grey
// out their parameters.

#include "zeftestnodes.h"

#include "ltzn_gammacurve.h"

#include "warningcollectingtest.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include <cmath>
#include <memory>

using namespace LTZEFNodes;
using ZefTest::GreyNode;
using ZefTest::term;

namespace {

class GammaCurve : public WarningCollectingTest
{ };

void setCurve(NodeGammaCurve &node, int gamma, int start, int end, int minimum, int maximum)
{
    VAZevir::IParameterContainer *c = node.paramContainer();
    ASSERT_GE(c->setIntParam(QStringLiteral("Gamma"), gamma), 0);
    ASSERT_GE(c->setIntParam(QStringLiteral("Start"), start), 0);
    ASSERT_GE(c->setIntParam(QStringLiteral("End"), end), 0);
    ASSERT_GE(c->setIntParam(QStringLiteral("Minimum"), minimum), 0);
    ASSERT_GE(c->setIntParam(QStringLiteral("Maximum"), maximum), 0);
}

} // namespace

TEST_F(GammaCurve, ExponentsOfGammaSettings)
{
    const struct
    {
        int gamma;
        double exponent;
    } cases[] = {
        {0, 1.0},
        {10, 0.5},
        {100, 1.0 / 11},
        {250, 1.0 / 11},
        {-10, 1.0},
        {-1, 100.0 / 91},
        {-5, 100.0 / 95},
        {-50, 100.0 / 60},
        {-100, 10.0},
        {-1000, 10.0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(gammaExpFrom(c.gamma), c.exponent) << c.gamma;
    // Not monotonic between −10 and −1: −1 is stronger than −10.
    EXPECT_GT(gammaExpFrom(-1), gammaExpFrom(-10));
}

TEST_F(GammaCurve, ValuesOverTheRanges)
{
    const struct
    {
        const char *name;
        int gamma, start, end, minimum, maximum;
        double x;
        double expected;
    } cases[] = {
        {"defaults at 0", 0, 0, 100, 0, 100, 0, 1},
        {"defaults at 0.25", 0, 0, 100, 0, 100, 0.25, 0.75},
        {"defaults at 1", 0, 0, 100, 0, 100, 1, 0},
        {"x below the range", 0, 0, 100, 0, 100, -1, 1},
        {"x above the range", 0, 0, 100, 0, 100, 2, 0},
        {"gamma 10", 10, 0, 100, 0, 100, 0.25, 0.5},
        {"gamma -100", -100, 0, 100, 0, 100, 0.5, 1 - std::pow(0.5, 10)},
        {"start 20 end 80 at 0.1", 0, 20, 80, 0, 100, 0.1, 1},
        {"start 20 end 80 at 0.2", 0, 20, 80, 0, 100, 0.2, 1},
        {"start 20 end 80 at 0.5", 0, 20, 80, 0, 100, 0.5, 0.5},
        {"start 20 end 80 at 0.8", 0, 20, 80, 0, 100, 0.8, 0},
        {"start 20 end 80 at 0.9", 0, 20, 80, 0, 100, 0.9, 0},
        {"start 80 end 20 at 0.2", 0, 80, 20, 0, 100, 0.2, 1},
        {"start 80 end 20 at 0.5", 0, 80, 20, 0, 100, 0.5, 0.5},
        {"start 80 end 20 at 0.8", 0, 80, 20, 0, 100, 0.8, 0},
        {"minimum 30 maximum 70 at 0", 0, 0, 100, 30, 70, 0, 0.7},
        {"minimum 30 maximum 70 at 1", 0, 0, 100, 30, 70, 1, 0.3},
        {"maximum 30 minimum 70 at 1", 0, 0, 100, 70, 30, 1, 0.3},
        {"start = end at 0", 0, 50, 50, 0, 100, 0, 1},
        {"start = end at 0.5", 0, 50, 50, 0, 100, 0.5, 1},
        {"start = end at 1", 0, 50, 50, 0, 100, 1, 1},
        {"minimum = maximum", 30, 0, 100, 40, 40, 0.7, 0.6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NodeGammaCurve node(1);
        setCurve(node, c.gamma, c.start, c.end, c.minimum, c.maximum);
        EXPECT_NEAR(node.valueAt(c.x), c.expected, 1e-12);
        EXPECT_EQ(node.toBaseCurveGenerator(), &node);
        EXPECT_DOUBLE_EQ(node.toBaseCurveGenerator()->valueAt(c.x), node.valueAt(c.x));
    }
    // The defaults are exact.
    NodeGammaCurve node(1);
    EXPECT_EQ(node.valueAt(0), 1.0);
    EXPECT_EQ(node.valueAt(0.25), 0.75);
    EXPECT_EQ(node.valueAt(1), 0.0);
    EXPECT_EQ(node.valueAt(-1), node.valueAt(0));
}

// A node loaded from a stored graph has the curve of its stored parameters, as the node they were
// set on has.
TEST_F(GammaCurve, ALoadedNodeHasTheCurveOfItsStoredParameters)
{
    NodeGammaCurve set(1);
    setCurve(set, 10, 20, 80, 10, 90);

    NodeGammaCurve loaded(2);
    ASSERT_EQ(ZefTest::loadStoredInts(&loaded,
                  {{"Gamma", 10}, {"Start", 20}, {"End", 80}, {"Minimum", 10}, {"Maximum", 90}}),
        0);
    EXPECT_EQ(loaded.paramContainer()->getIntParam(QStringLiteral("Gamma")), 10);

    for (double x : {0.1, 0.3, 0.5, 0.7, 0.9})
        EXPECT_DOUBLE_EQ(loaded.valueAt(x), set.valueAt(x)) << x;
    EXPECT_EQ(loaded.pathCurve(), set.pathCurve());
}

// The path: a move to x = 0 and line points at x growing by 0.001 up to about 0.999 (1 is not
// drawn). The line point at x = 0 repeats the move's point, which the path does not keep: 1000
// elements.
TEST_F(GammaCurve, PathOfTheCurve)
{
    NodeGammaCurve node(1);
    setCurve(node, 10, 0, 100, 0, 100);
    const QPainterPath path = node.pathCurve();
    ASSERT_EQ(path.elementCount(), 1000);
    EXPECT_TRUE(path.elementAt(0).isMoveTo());
    EXPECT_EQ(path.elementAt(0).x, 0.0);
    EXPECT_EQ(path.elementAt(0).y, node.valueAt(0));
    double x = 0.001;
    for (int i = 1; i < 1000; ++i, x += 0.001) {
        const QPainterPath::Element e = path.elementAt(i);
        ASSERT_TRUE(e.isLineTo()) << i;
        ASSERT_EQ(e.x, x) << i;
        ASSERT_EQ(e.y, node.valueAt(x)) << i;
    }
    EXPECT_LT(path.elementAt(999).x, 1.0);
    EXPECT_GT(path.elementAt(999).x, 0.998);
}

// A 100 × 60 preview: cleared, a black outline around the centred 61 × 61 box at (19, −1), a
// green diagonal inside from the bottom left to the top right.
TEST_F(GammaCurve, PreviewDrawsTheCurveInACentredBox)
{
    // The drawing runs under a GUI application on the offscreen platform.
    static int argc = 1;
    static char name[] = "gammacurve_test";
    static char *argv[] = {name, nullptr};
    // Kept until exit: the filter passes of later tests need the application's thread pool.
    static QGuiApplication *app
        = QCoreApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
    Q_UNUSED(app);
    ASSERT_NE(qobject_cast<QGuiApplication *>(QCoreApplication::instance()), nullptr);
    NodeGammaCurve node(1);
    EXPECT_EQ(node.getPreview(nullptr), 0);
    QImage image(100, 60, QImage::Format_ARGB32);
    image.fill(qRgba(1, 2, 3, 4));
    ASSERT_EQ(node.getPreview(&image), 0);
    ASSERT_EQ(image.size(), QSize(100, 60));
    // Outside the box: cleared.
    for (const QPoint &p : {QPoint(0, 0), QPoint(10, 30), QPoint(18, 59), QPoint(99, 0),
             QPoint(85, 40), QPoint(81, 30)})
        EXPECT_EQ(image.pixel(p), 0u) << p.x() << "," << p.y();
    // The outline: the box's left column 19 and, one pen step right of the box, column 80.
    for (int y = 5; y < 55; y += 7) {
        EXPECT_EQ(image.pixel(19, y), qRgba(0, 0, 0, 255)) << y;
        EXPECT_EQ(image.pixel(80, y), qRgba(0, 0, 0, 255)) << y;
    }
    // The diagonal: green along it, nothing far from it.
    const auto green = [](QRgb c) { return qGreen(c) > 100 && qRed(c) < 60 && qBlue(c) < 60; };
    for (int i = 10; i <= 50; i += 10) {
        // Box pixel (i, 60 − i) is image pixel (19 + i, −1 + 60 − i).
        const QPoint onLine(19 + i, -1 + 60 - i);
        EXPECT_TRUE(green(image.pixel(onLine))) << i << " " << std::hex << image.pixel(onLine);
        const QPoint off(19 + i, qBound(0, -1 + 60 - i + 15, 59));
        if (off.y() < 59 && off.x() < 79)
            EXPECT_EQ(image.pixel(off), 0u) << i;
    }
}

// Inputs only grey out their parameters; the curve keeps the parameter's value.
TEST_F(GammaCurve, LinkedInputsGreyOutTheirParametersOnly)
{
    NodeGammaCurve node(1);
    GreyNode grey(QStringLiteral("g"), 255);
    ASSERT_GE(node.paramContainer()->setIntParam(QStringLiteral("Gamma"), 10), 0);
    const double before = node.valueAt(0.25);
    const char *names[] = {"Gamma", "Start", "End", "Minimum", "Maximum"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        VAZevir::Parameter *p = node.paramContainer()->getParamByName(QLatin1String(name));
        ASSERT_EQ(term(&grey, "out")->connect(term(&node, name)), 0);
        EXPECT_EQ(p->displayFlags() & 1, 0);
        EXPECT_EQ(node.valueAt(0.25), before);
        term(&grey, "out")->disconnect(term(&node, name), false);
        EXPECT_EQ(p->displayFlags() & 1, 1);
    }
    // No pixel interface: the curve output takes no pixel input.
    EXPECT_EQ(node.toBase1DGenerator(), nullptr);
    EXPECT_EQ(node.toBase3DGenerator(), nullptr);
    ZefTest::MuteNode mute(QStringLiteral("mute"));
    EXPECT_EQ(term(&node, "rgb")->connect(term(&mute, "in")), -1);
    // A change rebuilds the curve at once.
    ASSERT_GE(node.paramContainer()->setIntParam(QStringLiteral("Gamma"), 0), 0);
    EXPECT_EQ(node.valueAt(0.25), 0.75);
}
