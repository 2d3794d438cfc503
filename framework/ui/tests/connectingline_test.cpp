// Connection lines: the routes and arrow heads for hand-computed point pairs, straight lines,
// painting, the process-wide antialiasing flag, the variant round trips and the graphics item.

#include "ltui_connectingline.h"
#include "ltui_styleconfig.h"

#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QVariant>

#include <functional>
#include <ostream>
#include <vector>

namespace {

// One step of a path as a route is described: move to a point, line to a point, or an arc in a
// rectangle (left, top, width, height) from a start angle sweeping counter-clockwise on screen.
// An arc also names the point where it ends, computed by hand, which the builder checks against
// the painter-path convention, so that the expected rectangles and angles are known to be right.
struct Step
{
    enum Kind { Move, Line, Arc } kind;
    QPointF point;
    QRectF rect;
    double start = 0;
    double sweep = 0;
};

Step moveTo(double x, double y)
{
    return {Step::Move, QPointF(x, y), QRectF()};
}

Step lineTo(double x, double y)
{
    return {Step::Line, QPointF(x, y), QRectF()};
}

Step arcTo(double left, double top, double size, double start, double sweep, double endX,
    double endY)
{
    return {Step::Arc, QPointF(endX, endY), QRectF(left, top, size, size), start, sweep};
}

QPainterPath buildPath(const std::vector<Step> &steps)
{
    QPainterPath path;
    for (const Step &step : steps) {
        switch (step.kind) {
        case Step::Move:
            path.moveTo(step.point);
            break;
        case Step::Line:
            path.lineTo(step.point);
            break;
        case Step::Arc:
            path.arcTo(step.rect, step.start, step.sweep);
            EXPECT_NEAR(path.currentPosition().x(), step.point.x(), 1e-9) << "arc end by hand";
            EXPECT_NEAR(path.currentPosition().y(), step.point.y(), 1e-9) << "arc end by hand";
            break;
        }
    }
    return path;
}

// The elements of path, without a move-to at the very end (it draws nothing).
std::vector<QPainterPath::Element> drawnElements(const QPainterPath &path)
{
    std::vector<QPainterPath::Element> elements;
    for (int i = 0; i < path.elementCount(); ++i)
        elements.push_back(path.elementAt(i));
    if (!elements.empty() && elements.back().type == QPainterPath::MoveToElement)
        elements.pop_back();
    return elements;
}

void expectSamePath(const QPainterPath &actual, const QPainterPath &expected)
{
    const auto a = drawnElements(actual);
    const auto e = drawnElements(expected);
    ASSERT_EQ(a.size(), e.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].type, e[i].type) << "element " << i;
        EXPECT_NEAR(a[i].x, e[i].x, 1e-9) << "element " << i;
        EXPECT_NEAR(a[i].y, e[i].y, 1e-9) << "element " << i;
    }
}

std::vector<Step> arrowRight(double x, double y, double length = 15)
{
    // Tip length / 4 ahead of (x, y), stroke ends length / 4 behind and length / 2 to the sides.
    const double s = length / 4, h = length / 2;
    return {moveTo(x + s, y), lineTo(x - s, y + h), moveTo(x + s, y), lineTo(x - s, y - h)};
}

std::vector<Step> arrowLeft(double x, double y)
{
    return {moveTo(x - 3.75, y), lineTo(x + 3.75, y + 7.5), moveTo(x - 3.75, y), lineTo(x + 3.75, y - 7.5)};
}

std::vector<Step> arrowDown(double x, double y)
{
    return {moveTo(x, y + 3.75), lineTo(x - 7.5, y - 3.75), moveTo(x, y + 3.75), lineTo(x + 7.5, y - 3.75)};
}

std::vector<Step> arrowUp(double x, double y)
{
    return {moveTo(x, y - 3.75), lineTo(x - 7.5, y + 3.75), moveTo(x, y - 3.75), lineTo(x + 7.5, y + 3.75)};
}

// A routed line with every setting applied; the points go last so that the paths are those of
// the final settings whatever order the setters rebuild in.
ConnectingLine makeLine(QPointF begin, QPointF end, bool topBottom, bool bump,
    double arrowLength = ConnectingLine::DEFAULT_ARROW_LENGTH, bool straight = false)
{
    ConnectingLine line(QPointF(), QPointF(), bump, straight);
    line.setTopBottom(topBottom);
    line.setArrowLength(arrowLength);
    line.setLinePosition(begin, end);
    return line;
}

struct RouteCase
{
    const char *name;
    QPointF begin;
    QPointF end;
    bool topBottom;
    bool bump;
    double arrowLength;
    std::vector<Step> line;
    std::vector<Step> arrow;
};

// R = 20 throughout. r = min(R, dx / 2, dy / 2); left to right xv = right.x - r; top to bottom
// ym = middle height; the arrow's M as the position rule gives it.
const std::vector<RouteCase> &routeCases()
{
    static const std::vector<RouteCase> cases = {
        // r = 20, xv = 80. The first corner is drawn from the top of the vertical run back to
        // the end of the first run: rectangle (xv - 2r, 0, 2r, 2r) = (40, 0, 40, 40), from
        // (80, 20) to (60, 0). Arrow: dy 60 < dx 100, 4r = 80 <= 100, so M = (50, 0) on the
        // first run; horizontal since 100 > 60 and 100 > 80.
        {"LeftRightDown", {0, 0}, {100, 60}, false, false, 15,
            {moveTo(0, 0), lineTo(60, 0), moveTo(80, 20), arcTo(40, 0, 40, 0, 90, 60, 0), moveTo(80, 20),
                lineTo(80, 40), arcTo(80, 20, 40, 180, 90, 100, 60)},
            arrowRight(50, 0)},
        // The same with the node graph's arrow length 8: s = 2, h = 4.
        {"LeftRightShortArrow", {0, 0}, {100, 60}, false, false, 8,
            {moveTo(0, 0), lineTo(60, 0), moveTo(80, 20), arcTo(40, 0, 40, 0, 90, 60, 0), moveTo(80, 20),
                lineTo(80, 40), arcTo(80, 20, 40, 180, 90, 100, 60)},
            arrowRight(50, 0, 8)},
        // Swapped ends: the same route from the left point, the arrow on the run at the left
        // point's height (E's: 0), pointing to smaller x.
        {"LeftRightSwapped", {100, 60}, {0, 0}, false, false, 15,
            {moveTo(0, 0), lineTo(60, 0), moveTo(80, 20), arcTo(40, 0, 40, 0, 90, 60, 0), moveTo(80, 20),
                lineTo(80, 40), arcTo(80, 20, 40, 180, 90, 100, 60)},
            arrowLeft(50, 0)},
        // Rising to the right: corner (40, 20, 40, 40) from its bottom (60, 60) to its right
        // (80, 40); the last corner is drawn from E = (100, 0) down to (80, 20).
        {"LeftRightUp", {0, 60}, {100, 0}, false, false, 15,
            {moveTo(0, 60), lineTo(60, 60), arcTo(40, 20, 40, 270, 90, 80, 40), moveTo(80, 40),
                lineTo(80, 20), moveTo(100, 0), arcTo(80, 0, 40, 90, 90, 80, 20)},
            arrowRight(50, 60)},
        // dy = 0: r = 0, the corners vanish, one straight run; arrow horizontal (dy <= L).
        {"LeftRightLevel", {0, 0}, {100, 0}, false, false, 15, {moveTo(0, 0), lineTo(100, 0)},
            arrowRight(50, 0)},
        {"LeftRightLevelBackwards", {100, 0}, {0, 0}, false, false, 15,
            {moveTo(0, 0), lineTo(100, 0)}, arrowLeft(50, 0)},
        // dx = 0: r = 0, the vertical segment; dy 100 > L, so the arrow stands at the midpoint.
        {"LeftRightVerticalDown", {50, 0}, {50, 100}, false, false, 15,
            {moveTo(50, 0), lineTo(50, 100)}, arrowDown(50, 50)},
        {"LeftRightVerticalUp", {50, 100}, {50, 0}, false, false, 15,
            {moveTo(50, 100), lineTo(50, 0)}, arrowUp(50, 50)},
        // dy = 10 <= L: the arrow lies horizontally, pointing to smaller x (E.x is not larger).
        {"LeftRightVerticalShort", {50, 10}, {50, 0}, false, false, 15,
            {moveTo(50, 10), lineTo(50, 0)}, arrowLeft(50, 5)},
        // dx = 30, dy = 100: r = min(20, 15, 50) = 15, xv = 15; the first run has length 0.
        // Arrow: dy >= dx, so M.x = 30 - 15 = 15, M = (15, 50); vertical, down.
        {"LeftRightRadiusCap", {0, 0}, {30, 100}, false, false, 15,
            {moveTo(15, 15), arcTo(-15, 0, 30, 0, 90, 0, 0), moveTo(15, 15), lineTo(15, 85),
                arcTo(15, 70, 30, 180, 90, 30, 100)},
            arrowDown(15, 50)},
        // dx = 80 = 4r, dy = 50: the arrow sits on the first run (M = (40, 0)) but stands
        // vertically (80 > 4r fails), pointing down.
        {"LeftRightFourRadii", {0, 0}, {80, 50}, false, false, 15,
            {moveTo(0, 0), lineTo(40, 0), moveTo(60, 20), arcTo(20, 0, 40, 0, 90, 40, 0), moveTo(60, 20),
                lineTo(60, 30), arcTo(60, 10, 40, 180, 90, 80, 50)},
            arrowDown(40, 0)},
        // r = 20, ym = 30; the arrow at the midpoint, horizontal (dx 100 > L).
        {"TopBottomRight", {0, 0}, {100, 60}, true, false, 15,
            {moveTo(0, 0), lineTo(0, 10), arcTo(0, -10, 40, 180, 90, 20, 30), lineTo(80, 30),
                moveTo(100, 50), arcTo(60, 30, 40, 0, 90, 80, 30), moveTo(100, 50), lineTo(100, 60)},
            arrowRight(50, 30)},
        // Lower point to the left: corner (60, -10, 40, 40) from (80, 30) up to (100, 10),
        // corner (0, 30, 40, 40) from (20, 30) to (0, 50).
        {"TopBottomLeft", {100, 0}, {0, 60}, true, false, 15,
            {moveTo(100, 0), lineTo(100, 10), moveTo(80, 30), arcTo(60, -10, 40, 270, 90, 100, 10),
                moveTo(80, 30), lineTo(20, 30), arcTo(0, 30, 40, 90, 90, 0, 50), lineTo(0, 60)},
            arrowLeft(50, 30)},
        // Swapped ends: the route runs from the upper point all the same.
        {"TopBottomSwapped", {100, 60}, {0, 0}, true, false, 15,
            {moveTo(0, 0), lineTo(0, 10), arcTo(0, -10, 40, 180, 90, 20, 30), lineTo(80, 30),
                moveTo(100, 50), arcTo(60, 30, 40, 0, 90, 80, 30), moveTo(100, 50), lineTo(100, 60)},
            arrowLeft(50, 30)},
        // dx = 30: r = 15, ym = 50; the run across has length 0. Arrow horizontal (dx 30 > L).
        {"TopBottomRadiusCap", {0, 0}, {30, 100}, true, false, 15,
            {moveTo(0, 0), lineTo(0, 35), arcTo(0, 20, 30, 180, 90, 15, 50), moveTo(30, 65),
                arcTo(0, 50, 30, 0, 90, 15, 50), moveTo(30, 65), lineTo(30, 100)},
            arrowRight(15, 50)},
        // dx = 10 <= L, dy = 100 > L: r = 5, ym = 50; the arrow stands at the midpoint.
        {"TopBottomNarrow", {0, 0}, {10, 100}, true, false, 15,
            {moveTo(0, 0), lineTo(0, 45), arcTo(0, 40, 10, 180, 90, 5, 50), moveTo(10, 55),
                arcTo(0, 50, 10, 0, 90, 5, 50), moveTo(10, 55), lineTo(10, 100)},
            arrowDown(5, 50)},
        // Level route: dy = 10 < R, R <= dx / 2 = 50; a = R - dy = 10, b = R = 20. Bump off
        // (E lower, so a and b swap: a = 20, b = 10): dips to min(0, 10) + 20 = 20.
        {"LevelDip", {0, 0}, {100, 10}, true, false, 15,
            {moveTo(0, 0), arcTo(0, -20, 40, 180, 90, 20, 20), lineTo(90, 20),
                arcTo(80, 0, 20, 270, 90, 100, 10)},
            arrowRight(50, 20)},
        // Bump on (B higher, no swap: a = 10, b = 20): rises to max(0, 10) - 20 = -10.
        {"LevelBump", {0, 0}, {100, 10}, true, true, 15,
            {moveTo(10, -10), arcTo(0, -10, 20, 90, 90, 0, 0), moveTo(10, -10), lineTo(80, -10),
                moveTo(100, 10), arcTo(60, -10, 40, 0, 90, 80, -10)},
            arrowRight(50, -10)},
        // Right point higher and given first: the route starts at the left point (0, 10);
        // a = 10, b = 20, no swap with the bump off (the right point is not lower). The arrow
        // keeps the stored order and points to smaller x, on the run at 0 + 20.
        {"LevelDipSwapped", {100, 0}, {0, 10}, true, false, 15,
            {moveTo(0, 10), arcTo(0, 0, 20, 180, 90, 10, 20), lineTo(80, 20),
                arcTo(60, -20, 40, 270, 90, 100, 0)},
            arrowLeft(50, 20)},
    };
    return cases;
}

void PrintTo(const RouteCase &c, std::ostream *out)
{
    *out << c.name;
}

class ConnectingLineRoute : public ::testing::TestWithParam<RouteCase>
{
};

TEST_P(ConnectingLineRoute, LineAndArrowFollowTheRoute)
{
    const RouteCase &c = GetParam();
    const ConnectingLine line = makeLine(c.begin, c.end, c.topBottom, c.bump, c.arrowLength);
    {
        SCOPED_TRACE("line path");
        expectSamePath(line.linePath(), buildPath(c.line));
    }
    {
        SCOPED_TRACE("arrow path");
        expectSamePath(line.arrowPath(), buildPath(c.arrow));
    }
    // path() is the line followed by the arrow.
    QPainterPath both = buildPath(c.line);
    both.addPath(buildPath(c.arrow));
    SCOPED_TRACE("path()");
    expectSamePath(line.path(), both);
}

INSTANTIATE_TEST_SUITE_P(Routes, ConnectingLineRoute, ::testing::ValuesIn(routeCases()),
    [](const ::testing::TestParamInfo<RouteCase> &info) { return std::string(info.param.name); });

TEST(ConnectingLine, RadiusSetterChangesTheCorners)
{
    // R = 10 for (0, 0) to (100, 60): r = 10, xv = 90; the arrow: dy 60 < dx 100 and
    // 4r = 40 <= 100, so M = (50, 0), horizontal.
    ConnectingLine line(QPointF(0, 0), QPointF(100, 60), false, false);
    line.setArcRadius(10);
    expectSamePath(line.linePath(),
        buildPath({moveTo(0, 0), lineTo(80, 0), moveTo(90, 10), arcTo(70, 0, 20, 0, 90, 80, 0),
            moveTo(90, 10), lineTo(90, 50), arcTo(90, 40, 20, 180, 90, 100, 60)}));
    expectSamePath(line.arrowPath(), buildPath(arrowRight(50, 0)));
}

TEST(ConnectingLine, NewLineHasEmptyPathsUntilASetterRuns)
{
    ConnectingLine line(QPointF(0, 0), QPointF(100, 60), false, false);
    EXPECT_TRUE(line.linePath().isEmpty());
    EXPECT_TRUE(line.arrowPath().isEmpty());
    EXPECT_TRUE(line.path().isEmpty());
    EXPECT_EQ(line.arcRadius(), 20.0);
    EXPECT_EQ(line.arrowLength(), 15.0);
    EXPECT_FALSE(line.topBottom());
    EXPECT_EQ(line.penLine(), QPen());
    EXPECT_EQ(line.penArrow(), QPen());

    line.update();
    EXPECT_FALSE(line.linePath().isEmpty());
    EXPECT_FALSE(line.arrowPath().isEmpty());
}

TEST(ConnectingLine, EverySetterRebuildsThePaths)
{
    // Each setter alone turns the empty paths of a new line into the route; the antialiasing
    // setter rebuilds nothing.
    struct Case
    {
        const char *name;
        std::function<void(ConnectingLine &)> set;
        bool rebuilds;
    };
    const std::vector<Case> cases = {
        {"setBegin", [](ConnectingLine &l) { l.setBegin(QPointF(0, 0)); }, true},
        {"setEnd", [](ConnectingLine &l) { l.setEnd(QPointF(100, 60)); }, true},
        {"setLinePosition",
            [](ConnectingLine &l) { l.setLinePosition(QPointF(0, 0), QPointF(100, 60)); }, true},
        {"setArcRadius", [](ConnectingLine &l) { l.setArcRadius(20); }, true},
        {"setArrowLength", [](ConnectingLine &l) { l.setArrowLength(15); }, true},
        {"setBumpHorizontalLine", [](ConnectingLine &l) { l.setBumpHorizontalLine(false); }, true},
        {"setTopBottom", [](ConnectingLine &l) { l.setTopBottom(false); }, true},
        {"setPenLine", [](ConnectingLine &l) { l.setPenLine(QPen()); }, true},
        {"setPenArrow", [](ConnectingLine &l) { l.setPenArrow(QPen()); }, true},
        {"setAntialiasing", [](ConnectingLine &) { ConnectingLine::setAntialiasing(true); }, false},
    };
    const ConnectingLine routed = makeLine(QPointF(0, 0), QPointF(100, 60), false, false);
    for (const Case &c : cases) {
        ConnectingLine line(QPointF(0, 0), QPointF(100, 60), false, false);
        c.set(line);
        if (c.rebuilds) {
            EXPECT_EQ(line.linePath(), routed.linePath()) << c.name;
            EXPECT_EQ(line.arrowPath(), routed.arrowPath()) << c.name;
        } else {
            EXPECT_TRUE(line.path().isEmpty()) << c.name;
        }
    }

    // A change of routing rebuilds at once: (0, 0) to (100, 60) top to bottom runs down first.
    ConnectingLine line = makeLine(QPointF(0, 0), QPointF(100, 60), false, false);
    line.setTopBottom(true);
    EXPECT_EQ(line.linePath().elementAt(1).x, 0.0);
    EXPECT_EQ(line.linePath().elementAt(1).y, 10.0);
}

TEST(ConnectingLine, StraightLineIsOneSegmentAndPathHasNoArrow)
{
    const ConnectingLine line = makeLine(QPointF(0, 0), QPointF(100, 60), false, false, 15, true);
    expectSamePath(line.linePath(), buildPath({moveTo(0, 0), lineTo(100, 60)}));
    // The arrow is still computed, as for the left-to-right route.
    expectSamePath(line.arrowPath(), buildPath(arrowRight(50, 0)));
    expectSamePath(line.path(), buildPath({moveTo(0, 0), lineTo(100, 60)}));

    // The same straight segment in top-to-bottom routing.
    const ConnectingLine vertical = makeLine(QPointF(0, 0), QPointF(100, 60), true, false, 15, true);
    expectSamePath(vertical.linePath(), buildPath({moveTo(0, 0), lineTo(100, 60)}));
}

// Painting into a white image; counts the pixels of a colour.
int countPixels(const QImage &image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour;
    return count;
}

QImage whiteImage()
{
    QImage image(140, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

TEST(ConnectingLine, DrawPaintsTheArrowOnlyWhenRouted)
{
    ConnectingLine::setAntialiasing(false);
    for (bool straight : {false, true}) {
        ConnectingLine line = makeLine(QPointF(10, 50), QPointF(110, 50), false, false, 15, straight);
        line.setPenLine(QPen(Qt::blue, 1));
        line.setPenArrow(QPen(Qt::red, 3));
        QImage image = whiteImage();
        QPainter painter(&image);
        line.draw(painter);
        painter.end();
        EXPECT_GT(countPixels(image, qRgb(0, 0, 255)), 50) << "straight " << straight;
        if (straight)
            EXPECT_EQ(countPixels(image, qRgb(255, 0, 0)), 0);
        else
            EXPECT_GT(countPixels(image, qRgb(255, 0, 0)), 10);
    }
}

TEST(ConnectingLine, DrawFollowsTheFlagAndRestoresThePainter)
{
    // A diagonal line painted without antialiasing has only the pen's colour and the
    // background; with it, blended pixels appear.
    for (bool antialiasing : {false, true}) {
        ConnectingLine line = makeLine(QPointF(10, 10), QPointF(120, 70), false, false, 15, true);
        line.setPenLine(QPen(Qt::black, 1));
        ConnectingLine::setAntialiasing(antialiasing);
        QImage image = whiteImage();
        QPainter painter(&image);
        const QPen pen(Qt::green, 4);
        painter.setPen(pen);
        painter.setRenderHint(QPainter::Antialiasing, !antialiasing);
        line.draw(painter);
        EXPECT_EQ(painter.pen(), pen);
        EXPECT_EQ(painter.testRenderHint(QPainter::Antialiasing), !antialiasing);
        painter.end();
        const int pure = countPixels(image, qRgb(0, 0, 0)) + countPixels(image, qRgb(255, 255, 255));
        if (antialiasing)
            EXPECT_LT(pure, image.width() * image.height()) << "no blended pixel";
        else
            EXPECT_EQ(pure, image.width() * image.height()) << "blended pixels";
    }
    ConnectingLine::setAntialiasing(true);
}

TEST(ConnectingLine, DrawNeverFillsUnderTheCorners)
{
    // (0, 0) to (100, 60): the piece from (80, 20) down to (80, 40) and round to (100, 60)
    // encloses (83, 35) with its closing chord; a painter's brush must not fill it.
    ConnectingLine::setAntialiasing(false);
    const ConnectingLine line = makeLine(QPointF(0, 0), QPointF(100, 60), false, false);
    QImage image = whiteImage();
    QPainter painter(&image);
    painter.setBrush(Qt::red);
    line.draw(painter);
    EXPECT_EQ(painter.brush(), QBrush(Qt::red));
    painter.end();
    EXPECT_EQ(image.pixel(83, 35), qRgb(255, 255, 255));
    EXPECT_EQ(countPixels(image, qRgb(255, 0, 0)), 0);
    ConnectingLine::setAntialiasing(true);
}

TEST(ConnectingLine, AntialiasingFlagComesFromTheSkinAtEveryConstruction)
{
    LTStyleConfig &store = *LTStyleConfig::instance();
    ASSERT_FALSE(store.containsValue(ConnectingLine::ID_TAG_ANTIALIASING))
        << "this test needs the program's store without the key";

    // Without the key every construction switches antialiasing off for all lines.
    ConnectingLine::setAntialiasing(true);
    const ConnectingLine first(QPointF(0, 0), QPointF(10, 10), false, false);
    EXPECT_FALSE(ConnectingLine::getAntialiasing());

    // Copies and the variant system's default construction leave the flag alone.
    ConnectingLine::setAntialiasing(true);
    const ConnectingLine copy = first;
    ConnectingLine assigned;
    assigned = first;
    EXPECT_TRUE(ConnectingLine::getAntialiasing());
    EXPECT_TRUE(QVariant().value<ConnectingLine>().path().isEmpty());
    EXPECT_TRUE(ConnectingLine::getAntialiasing());

    // The item's own line is a construction too.
    const ConnectingLineItem item;
    EXPECT_FALSE(ConnectingLine::getAntialiasing());

    // The last write wins: the skin's value at the next construction, then the setter.
    store.add(ConnectingLine::ID_TAG_ANTIALIASING, true);
    const ConnectingLine second(QPointF(0, 0), QPointF(10, 10), false, false);
    EXPECT_TRUE(ConnectingLine::getAntialiasing());
    store.add(ConnectingLine::ID_TAG_ANTIALIASING, false);
    const ConnectingLine third(QPointF(0, 0), QPointF(10, 10), false, false);
    EXPECT_FALSE(ConnectingLine::getAntialiasing());
    ConnectingLine::setAntialiasing(true);
    EXPECT_TRUE(ConnectingLine::getAntialiasing());
    store.add(ConnectingLine::ID_TAG_ANTIALIASING, true);
}

ConnectingLine fullySetLine()
{
    ConnectingLine line(QPointF(), QPointF(), true, false);
    line.setArcRadius(12.5);
    line.setArrowLength(9);
    line.setTopBottom(true);
    line.setPenLine(QPen(QColor(10, 20, 30), 2, Qt::DashLine));
    line.setPenArrow(QPen(QColor(40, 50, 60), 3, Qt::DotLine));
    line.setLinePosition(QPointF(5, 6), QPointF(150, 90));
    return line;
}

void expectSameLine(const ConnectingLine &actual, const ConnectingLine &expected)
{
    EXPECT_EQ(actual.begin(), expected.begin());
    EXPECT_EQ(actual.end(), expected.end());
    EXPECT_EQ(actual.arcRadius(), expected.arcRadius());
    EXPECT_EQ(actual.arrowLength(), expected.arrowLength());
    EXPECT_EQ(actual.bumpHorizontalLine(), expected.bumpHorizontalLine());
    EXPECT_EQ(actual.straight(), expected.straight());
    EXPECT_EQ(actual.topBottom(), expected.topBottom());
    EXPECT_EQ(actual.penLine(), expected.penLine());
    EXPECT_EQ(actual.penArrow(), expected.penArrow());
    EXPECT_EQ(actual.linePath(), expected.linePath());
    EXPECT_EQ(actual.arrowPath(), expected.arrowPath());
}

TEST(ConnectingLine, RoundTripsThroughVariantAndStore)
{
    const ConnectingLine line = fullySetLine();
    ASSERT_FALSE(line.linePath().isEmpty());

    EXPECT_EQ(QMetaType::type("ConnectingLine"), qMetaTypeId<ConnectingLine>());
    const QVariant variant = QVariant::fromValue(line);
    EXPECT_STREQ(variant.typeName(), "ConnectingLine");
    EXPECT_FALSE(variant.isNull());
    ASSERT_TRUE(variant.canConvert<ConnectingLine>());
    expectSameLine(variant.value<ConnectingLine>(), line);

    LTStyleConfig store;
    store.add(QStringLiteral("Graph.line"), variant);
    expectSameLine(store.value<ConnectingLine>(QStringLiteral("Graph.line")), line);
    ASSERT_TRUE(store.copy(QStringLiteral("Graph.line"), QStringLiteral("Graph.copy")));
    expectSameLine(store.value<ConnectingLine>(QStringLiteral("Graph.copy")), line);

    // An absent key gives the default line: (0, 0) to (0, 0), empty paths.
    const ConnectingLine absent = store.value<ConnectingLine>(QStringLiteral("Graph.none"));
    EXPECT_EQ(absent.end(), QPointF(0, 0));
    EXPECT_TRUE(absent.path().isEmpty());
}

TEST(ConnectingLine, CopiesCarryBothPaths)
{
    const ConnectingLine line = fullySetLine();
    ConnectingLine assigned(QPointF(1, 1), QPointF(2, 2), false, true);
    assigned.update();
    assigned = line;
    expectSameLine(assigned, line);
    expectSameLine(ConnectingLine(line), line);
}

TEST(ConnectingLineItem, HoldsALineAndReportsItsBounds)
{
    const ConnectingLineItem empty;
    EXPECT_EQ(empty.connectingLine().begin(), QPointF(0, 0));
    EXPECT_EQ(empty.connectingLine().end(), QPointF(0, 0));
    EXPECT_FALSE(empty.connectingLine().bumpHorizontalLine());
    EXPECT_FALSE(empty.connectingLine().straight());
    EXPECT_TRUE(empty.boundingRect().isNull());

    // (0, 0) to (100, 60) left to right: the route spans x 0..100, y 0..60 and the arrow at
    // (50, 0) reaches 7.5 above the first run; no margin for the pen.
    struct Case
    {
        bool straight;
        QRectF bounds;
    };
    for (const Case &c : {Case{false, QRectF(0, -7.5, 100, 67.5)}, Case{true, QRectF(0, 0, 100, 60)}}) {
        ConnectingLine line = makeLine(QPointF(0, 0), QPointF(100, 60), false, false, 15, c.straight);
        line.setPenLine(QPen(Qt::black, 9));
        const ConnectingLineItem item(line);
        const QRectF bounds = item.boundingRect();
        EXPECT_NEAR(bounds.left(), c.bounds.left(), 1e-9) << "straight " << c.straight;
        EXPECT_NEAR(bounds.top(), c.bounds.top(), 1e-9) << "straight " << c.straight;
        EXPECT_NEAR(bounds.right(), c.bounds.right(), 1e-9) << "straight " << c.straight;
        EXPECT_NEAR(bounds.bottom(), c.bounds.bottom(), 1e-9) << "straight " << c.straight;
    }
}

TEST(ConnectingLineItem, SceneFindsTheItemWhereItsLineMoved)
{
    // The scene's index must learn of each change of the held line, whether the line is
    // replaced or altered in place.
    const ConnectingLine near = makeLine(QPointF(0, 0), QPointF(100, 60), false, false);
    const ConnectingLine far = makeLine(QPointF(1000, 1000), QPointF(1100, 1060), false, false);
    const QRectF nearProbe(40, 30, 50, 20), farProbe(1040, 1030, 50, 20);
    const int changes = 2;
    for (int change = 0; change < changes; ++change) {
        QGraphicsScene scene(-2000, -2000, 4000, 4000);
        auto *item = new ConnectingLineItem(near);
        scene.addItem(item);
        ASSERT_EQ(scene.items(nearProbe).size(), 1);
        ASSERT_TRUE(scene.items(farProbe).isEmpty());

        if (change == 0)
            item->setConnectingLine(far);
        else
            item->modifyConnectingLine([](ConnectingLine &line) {
                line.setLinePosition(QPointF(1000, 1000), QPointF(1100, 1060));
            });
        EXPECT_EQ(item->connectingLine().begin(), QPointF(1000, 1000));
        EXPECT_EQ(scene.items(farProbe).size(), 1) << "change " << change;
        EXPECT_TRUE(scene.items(nearProbe).isEmpty()) << "change " << change;
    }
}

TEST(ConnectingLineItem, PaintsItsLine)
{
    ConnectingLine line = makeLine(QPointF(10, 10), QPointF(110, 70), false, false);
    line.setPenLine(QPen(Qt::blue, 2));
    line.setPenArrow(QPen(Qt::red, 2));
    QGraphicsScene scene(0, 0, 140, 100);
    scene.addItem(new ConnectingLineItem(line));
    QImage image = whiteImage();
    QPainter painter(&image);
    scene.render(&painter, QRectF(0, 0, 140, 100), QRectF(0, 0, 140, 100));
    painter.end();
    EXPECT_GT(countPixels(image, qRgb(0, 0, 255)), 50);
    EXPECT_GT(countPixels(image, qRgb(255, 0, 0)), 5);
}

}
