// The road texture: the control-point text, the approximation of the curve and its bound, the
// strip test with its square ends, lane marks by width, pedestrian crossings and the points they
// snap to, a stored road loaded again, the preview window, and samples on many threads while the
// interface thread edits.

#include "proceduraltestsupport.h"
#include "texturetestsupport.h"

#include "lton_road.h"

#include "ltn_terminal.h"
#include "ltu_params_base.h"
#include "ltu_vector.h"

#include <QDomDocument>
#include <QImage>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using LTOVNodes::NodeRoad;
using ProceduralTest::ProceduralNodes;
using VAZevir::Point;
using VAZevir::Point2D;

namespace {

using RoadTest = ProceduralNodes;

const float Zero[2] = {0.0f, 0.0f};

enum Surface { Outside, Road, Mark, White };

Surface surfaceAt(const NodeRoad &road, float x, float y)
{
    float rgb[3] = {-1.0f, -1.0f, -1.0f};
    road.getSample3(Point(x, y, 0.0f), Zero, rgb, nullptr);
    if (rgb[0] == 1.0f && rgb[1] == 1.0f && rgb[2] == 1.0f)
        return White;
    if (rgb[0] == 0.8f && rgb[1] == 0.8f && rgb[2] == 0.8f)
        return Mark;
    if (rgb[0] == 0.1f && rgb[1] == 0.1f && rgb[2] == 0.1f)
        return Road;
    EXPECT_FLOAT_EQ(rgb[0], 0.2f);
    EXPECT_FLOAT_EQ(rgb[1], 0.6f);
    EXPECT_FLOAT_EQ(rgb[2], 0.2f);
    return Outside;
}

void setText(NodeRoad &road, const char *name, const QString &text)
{
    road.paramContainer()->setStringParam(QLatin1String(name), text);
}

void setWidth(NodeRoad &road, float width)
{
    ASSERT_GE(road.paramContainer()->setFloatParam(QStringLiteral("width"), width), 0);
}

QList<Point2D> parse(const QString &text)
{
    QList<Point2D> points;
    LTOVNodes::parseFloatPairs(text, points);
    return points;
}

} // namespace

TEST_F(RoadTest, ControlPointTexts)
{
    const struct
    {
        const char *text;
        std::vector<std::pair<float, float>> points;
    } cases[] = {
        {"-50, 20  3, 15,  -3, -15  50, -20", {{-50, 20}, {3, 15}, {-3, -15}, {50, -20}}},
        {"1 2 3", {{1, 2}}},
        {"1,2;3 4", {{1, 2}, {3, 4}}},
        {"1;2,,3\t4", {{1, 2}, {3, 4}}},
        {"(1|2)x[3/4]", {{1, 2}, {3, 4}}},
        {"1e2 5", {{100, 5}}},
        {"-.5 +2.5E-1", {{-0.5f, 0.25f}}},
        {"", {}},
        {"no numbers", {}},
        // A number beyond the float range ends the parse; the pairs before it stay.
        {"1 2 1e39 4 5 6", {{1, 2}}},
        {"1e39 2", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QList<Point2D> points = parse(QString::fromLatin1(c.text));
        ASSERT_EQ(points.size(), int(c.points.size()));
        for (int i = 0; i < points.size(); ++i) {
            EXPECT_FLOAT_EQ(points[i][0], c.points[i].first);
            EXPECT_FLOAT_EQ(points[i][1], c.points[i].second);
        }
    }
}

TEST_F(RoadTest, TheDefaultRoad)
{
    NodeRoad road(1);
    const QList<Point2D> points = road.controlPoints();
    ASSERT_EQ(points.size(), 4);
    EXPECT_FLOAT_EQ(points[3][0], 50.0f);
    EXPECT_FLOAT_EQ(points[3][1], -20.0f);
    EXPECT_FLOAT_EQ(road.laneWidth(), 3.0f);
    const QVector<NodeRoad::CurveApproxPoint> approx = road.approximation();
    ASSERT_GE(approx.size(), 20);
    EXPECT_LT(approx.size(), 300);
    EXPECT_EQ(approx.first().segment, 0);
    EXPECT_EQ(approx.first().t, 0.0f);
    EXPECT_EQ(approx.last().segment, 2);
    EXPECT_EQ(approx.last().t, 1.0f);
    for (int i = 1; i < approx.size(); ++i) {
        if (approx[i].segment == approx[i - 1].segment)
            EXPECT_GT(approx[i].t, approx[i - 1].t);
        else
            EXPECT_EQ(approx[i].segment, approx[i - 1].segment + 1);
    }
    // On the curve the centre line is dashed, 1.0 in each 1.5 along the road; 0.15 beside it
    // (outside the line's 0.1 on each side) is road.
    int marks = 0;
    int gaps = 0;
    for (int i = 1; i + 1 < approx.size(); ++i) {
        const Point2D p = approx[i].position;
        Point2D roadPos(0.0f, 0.0f);
        ASSERT_TRUE(road.insideStrip(p, &roadPos, nullptr));
        EXPECT_LT(roadPos[1], 0.01f);
        const float phase = std::fmod(roadPos[0], 1.5f);
        if (std::fabs(phase - 1.0f) < 0.02f || phase < 0.02f || phase > 1.48f)
            continue;
        const bool dash = phase < 1.0f;
        EXPECT_EQ(surfaceAt(road, p[0], p[1]), dash ? Mark : Road) << roadPos[0];
        (dash ? marks : gaps) += 1;
        const Point2D q = approx[i + 1].position;
        const float dx = q[0] - p[0];
        const float dy = q[1] - p[1];
        const float length = std::sqrt(dx * dx + dy * dy);
        EXPECT_EQ(surfaceAt(road, p[0] - 0.15f * dy / length, p[1] + 0.15f * dx / length), Road);
    }
    EXPECT_GT(marks, 5);
    EXPECT_GT(gaps, 2);
    EXPECT_EQ(surfaceAt(road, 0.0f, 40.0f), Outside);
    EXPECT_EQ(road.getSample(Point(0.0f, 40.0f, 0.0f), Zero, nullptr), 0.0f);
    EXPECT_EQ(
        road.getSample(Point(approx[5].position[0], approx[5].position[1], 0.0f), Zero, nullptr),
        1.0f);
    EXPECT_EQ(road.toBase1DGenerator(), static_cast<const LTOVNodes::Base1DGenerator *>(&road));
    EXPECT_EQ(road.toBase3DGenerator(), static_cast<const LTOVNodes::Base3DGenerator *>(&road));
}

TEST_F(RoadTest, FewerThanTwoControlPointsMakeNoRoad)
{
    NodeRoad road(1);
    setText(road, "points", QStringLiteral("1 2 3"));
    EXPECT_EQ(road.controlPoints().size(), 1);
    EXPECT_TRUE(road.approximation().isEmpty());
    for (const Point &p : {Point(1.0f, 2.0f, 0.0f), Point(0.0f, 0.0f, 0.0f)}) {
        EXPECT_EQ(road.getSample(p, Zero, nullptr), 0.0f);
        EXPECT_EQ(surfaceAt(road, p[0], p[1]), White);
    }
}

TEST_F(RoadTest, TheStepRuleOfTheApproximation)
{
    // A straight segment of chord 10: step 0.2 width / 10, at most 0.201; interior points while
    // t < 1 - 0.2 step.
    const struct
    {
        float width;
        int points;
    } cases[] = {
        // 0.2: t 0.2 .. 0.8, and the two ends.
        {10.0f, 6},
        // 0.02: t 0.02 .. 0.98.
        {1.0f, 51},
        // 1 capped to 0.201: t 0.201 .. 0.804.
        {50.0f, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        NodeRoad road(1);
        setText(road, "points", QStringLiteral("0 0 10 0"));
        setWidth(road, c.width);
        EXPECT_EQ(road.approximation().size(), c.points);
    }
}

TEST_F(RoadTest, AThinRoadOverLongSegmentsStaysWithinTheBound)
{
    // 0.2 x 0.01 / 1000 per step would be 500000 points in each of 999 segments.
    QString text;
    for (int i = 0; i < 1000; ++i)
        text += QStringLiteral("%1 %2 ").arg(i * 1000).arg((i % 2) * 1000);
    NodeRoad road(1);
    setWidth(road, 0.01f);
    setText(road, "points", text);
    const QVector<NodeRoad::CurveApproxPoint> approx = road.approximation();
    EXPECT_LE(approx.size(), NodeRoad::MaxApproximationPoints);
    // The factor widens no more than needed.
    EXPECT_GT(approx.size(), NodeRoad::MaxApproximationPoints / 2);
    ASSERT_FALSE(approx.isEmpty());
    EXPECT_EQ(approx.last().segment, 998);
    EXPECT_EQ(approx.last().t, 1.0f);
    int segment = 0;
    for (int i = 1; i < approx.size(); ++i) {
        if (approx[i].segment == approx[i - 1].segment) {
            ASSERT_GT(approx[i].t, approx[i - 1].t);
        } else {
            ASSERT_EQ(approx[i].segment, ++segment);
        }
    }
    // Sampling stays defined on the thin road.
    const Point2D on = approx[approx.size() / 2].position;
    EXPECT_EQ(road.getSample(Point(on[0], on[1], 0.0f), Zero, nullptr), 1.0f);
    EXPECT_EQ(road.getSample(Point(on[0], on[1] + 1.0f, 0.0f), Zero, nullptr), 0.0f);
}

TEST_F(RoadTest, LaneMarksByWidth)
{
    // A straight road along x from 0 to 100: road position (x, |y|).
    const struct
    {
        float width;
        float laneWidth;
        float x, y;
        Surface surface;
    } cases[] = {
        // Below 5.5: one lane, no marks at all.
        // Along 10.8 lies 0.3 into a dash (10.5 = 7 x 1.5), along 11.7 in the gap after it.
        {5.0f, 5.0f, 10.8f, 0.0f, Road},
        {5.0f, 5.0f, 10.8f, 2.45f, Road},
        // 6: two lanes of 3, a dashed centre line 0.2 wide.
        {6.0f, 3.0f, 10.8f, 0.05f, Mark},
        {6.0f, 3.0f, 10.8f, -0.05f, Mark},
        {6.0f, 3.0f, 10.8f, 0.15f, Road},
        {6.0f, 3.0f, 11.7f, 0.0f, Road},
        // 11: four lanes of 2.75, the centre line solid, the lane lines 2.75 out dashed.
        {11.0f, 2.75f, 11.7f, 0.05f, Mark},
        {11.0f, 2.75f, 10.8f, 2.8f, Mark},
        {11.0f, 2.75f, 10.8f, -2.8f, Mark},
        {11.0f, 2.75f, 11.7f, 2.8f, Road},
        {11.0f, 2.75f, 10.8f, 2.7f, Road},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << ": " << c.x << ", " << c.y);
        NodeRoad road(1);
        setText(road, "points", QStringLiteral("0 0 100 0"));
        setWidth(road, c.width);
        EXPECT_FLOAT_EQ(road.laneWidth(), c.laneWidth);
        EXPECT_EQ(surfaceAt(road, c.x, c.y), c.surface);
    }
    // Lane marks off: no lines.
    NodeRoad road(1);
    setText(road, "points", QStringLiteral("0 0 100 0"));
    ASSERT_EQ(road.paramContainer()->setIntParam(QStringLiteral("enableLaneMarks"), 0), 1);
    EXPECT_EQ(surfaceAt(road, 10.8f, 0.05f), Road);
}

TEST_F(RoadTest, TheLaneMarkRule)
{
    const struct
    {
        float along, across;
        bool solid;
        bool mark;
    } cases[] = {
        {0.5f, 0.0f, false, true},
        {1.2f, 0.0f, false, false},
        {1.6f, 0.05f, false, true},
        // Before the start: m = -1, s = |-0.2 + 1.5| = 1.3, a gap.
        {-0.2f, 0.0f, false, false},
        {-1.0f, 0.0f, false, true},
        // The line's width is markWidth on the outer side of each multiple of the lane width.
        {0.5f, 0.1f, false, false},
        {0.5f, 3.05f, false, true},
        {0.5f, 2.95f, false, false},
        // Solid only for the centre line.
        {1.2f, 0.05f, true, true},
        {1.2f, 3.05f, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.along << ", " << c.across);
        EXPECT_EQ(LTOVNodes::laneMark(Point2D(c.along, c.across), 3.0f, 1.5f, 1.0f, 0.1f, c.solid),
            c.mark);
    }
}

TEST_F(RoadTest, TheEndsAreCutSquare)
{
    NodeRoad road(1);
    setText(road, "points", QStringLiteral("0 0 10 0"));
    const struct
    {
        float x, y;
        float mask;
    } cases[] = {
        {0.5f, 0.0f, 1.0f},
        {0.0f, 2.9f, 1.0f},
        {-1.0f, 0.0f, 0.0f},
        {-0.1f, 2.0f, 0.0f},
        {9.5f, 2.5f, 1.0f},
        {11.0f, 0.0f, 0.0f},
        {5.0f, 3.2f, 0.0f},
        {5.0f, -2.9f, 1.0f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(road.getSample(Point(c.x, c.y, 0.0f), Zero, nullptr), c.mask);
    }
}

TEST_F(RoadTest, APedestrianCrossing)
{
    // Width 6.25 on a chord of 10: step 0.125, so the crossing at (5, 0) snaps to t 0.5; two
    // lanes of 3.125 with a dashed centre line away from the crossing.
    NodeRoad road(1);
    setText(road, "points", QStringLiteral("0 0 10 0"));
    setWidth(road, 6.25f);
    setText(road, "pedCross", QStringLiteral("5 0  2000 2000"));
    const QList<NodeRoad::CurvePoint> crossings = road.crossings();
    // The far one is dropped.
    ASSERT_EQ(crossings.size(), 1);
    EXPECT_EQ(crossings[0].segment, 0);
    EXPECT_NEAR(crossings[0].t, 0.5f, 1e-5f);
    const struct
    {
        float x, y;
        Surface surface;
    } cases[] = {
        // |t - 0.5| x 10 below 1.1: stripes across y in [0.25, 0.75), [1.25, 1.75) ...
        {5.0f, 0.5f, Mark},
        {5.0f, 1.0f, Road},
        {5.0f, 1.5f, Mark},
        {5.0f, -0.5f, Mark},
        {5.0f, 0.02f, Road},
        {5.9f, 0.5f, Mark},
        {4.1f, 1.5f, Mark},
        {5.0f, 2.5f, Mark},
        // From 1.1 to 1.75 the plain road colour, no centre line (6.3 and 3.7 lie in dashes).
        {6.3f, 0.5f, Road},
        {6.3f, 0.02f, Road},
        {3.7f, 0.02f, Road},
        // Beyond: the dashed centre line again.
        {7.6f, 0.02f, Mark},
        {3.2f, 0.02f, Mark},
        {7.6f, 0.5f, Road},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(surfaceAt(road, c.x, c.y), c.surface);
    }
    // The crossing keeps its curve position when the width changes.
    setWidth(road, 6.0f);
    ASSERT_EQ(road.crossings().size(), 1);
    EXPECT_NEAR(road.crossings()[0].t, 0.5f, 1e-5f);
    // Lane marks off: no crossing either.
    ASSERT_EQ(road.paramContainer()->setIntParam(QStringLiteral("enableLaneMarks"), 0), 1);
    EXPECT_EQ(surfaceAt(road, 5.0f, 0.5f), Road);
}

TEST_F(RoadTest, ALoadedRoadSnapsItsCrossingsToTheLoadedCurve)
{
    QDomDocument document;
    QDomElement nodes = document.createElement(QStringLiteral("nodes"));
    document.appendChild(nodes);
    {
        NodeRoad road(1);
        setText(road, "points", QStringLiteral("0 0 10 0"));
        setWidth(road, 6.25f);
        setText(road, "pedCross", QStringLiteral("5 0"));
        ASSERT_EQ(road.storeState(document, nodes, false, false), 0);
    }
    // A new road has the default curve, which passes near (5, 0) on its second segment.
    NodeRoad loaded(2);
    ASSERT_EQ(loaded.loadState(nodes.firstChildElement()), 0);
    ASSERT_EQ(loaded.controlPoints().size(), 2);
    ASSERT_EQ(loaded.crossings().size(), 1);
    EXPECT_EQ(loaded.crossings()[0].segment, 0);
    EXPECT_NEAR(loaded.crossings()[0].t, 0.5f, 1e-5f);
    EXPECT_EQ(surfaceAt(loaded, 5.0f, 0.5f), Mark);
}

TEST_F(RoadTest, ACrossingOnTwoEquallyNearPointsTakesTheLater)
{
    // A closed square: the first and the last point of the approximation are both (0, 0), the
    // start of segment 0 and the end of segment 3. (10, 0) is only the start of segment 1.
    NodeRoad road(1);
    setText(road, "points", QStringLiteral("0 0 10 0 10 10 0 10 0 0"));
    setText(road, "pedCross", QStringLiteral("0 0  10 0  0 1100"));
    const QList<NodeRoad::CurvePoint> crossings = road.crossings();
    // (0, 1100) lies more than 1000 from the square and is dropped.
    ASSERT_EQ(crossings.size(), 2);
    EXPECT_EQ(crossings[0].segment, 3);
    EXPECT_EQ(crossings[0].t, 1.0f);
    EXPECT_EQ(crossings[1].segment, 1);
    EXPECT_EQ(crossings[1].t, 0.0f);
}

TEST_F(RoadTest, ManyCrossingsOnALongRoadSnapToTheirNearestPoints)
{
    // A zigzag of 120 control points, 0.5 wide: about 100 approximation points a segment.
    QString points;
    for (int i = 0; i < 120; ++i)
        points += QStringLiteral("%1 %2 ").arg(i * 10).arg((i * 7 % 11 - 5) * 4);
    NodeRoad road(1);
    setWidth(road, 0.5f);
    setText(road, "points", points);
    const QVector<NodeRoad::CurveApproxPoint> approx = road.approximation();
    ASSERT_GT(approx.size(), 10000);

    // Crossings on the points themselves, halfway between neighbours (the two often equally
    // near), and spread over the road's box and 1500 beyond it, some farther than 1000 from it.
    QList<Point2D> wanted;
    for (int i = 0; i + 1 < approx.size(); i += 61) {
        const Point2D a = approx[i].position;
        const Point2D b = approx[i + 1].position;
        wanted.append(a);
        wanted.append(Point2D((a[0] + b[0]) * 0.5f, (a[1] + b[1]) * 0.5f));
    }
    unsigned state = 12345;
    const auto next = [&state](float low, float high) {
        state = state * 1103515245u + 12345u;
        return low + (high - low) * float((state >> 8) & 0xffff) / 65535.0f;
    };
    for (int i = 0; i < 300; ++i)
        wanted.append(Point2D(next(-1500.0f, 2700.0f), next(-1520.0f, 1520.0f)));
    QString text;
    for (const Point2D &p : wanted)
        text += QString::asprintf("%.9g %.9g ", double(p[0]), double(p[1]));
    setText(road, "pedCross", text);

    // Each crossing takes the nearest approximation point within 1000 (squared distances as the
    // road measures them), the last of equally near ones; one beyond 1000 is dropped.
    QList<NodeRoad::CurvePoint> expected;
    int ties = 0;
    for (const Point2D &p : parse(text)) {
        float best = 1000000.0f;
        int found = -1;
        for (int i = 0; i < approx.size(); ++i) {
            const float d = p.distTo2(approx[i].position);
            if (d <= best && (d < best || found >= 0)) {
                ties += d == best ? 1 : 0;
                best = d;
                found = i;
            }
        }
        if (found >= 0)
            expected.append(NodeRoad::CurvePoint(approx[found].segment, approx[found].t));
    }
    ASSERT_GT(ties, 10);
    ASSERT_LT(expected.size(), wanted.size());
    const QList<NodeRoad::CurvePoint> crossings = road.crossings();
    ASSERT_EQ(crossings.size(), expected.size());
    for (int i = 0; i < crossings.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(crossings[i].segment, expected[i].segment);
        ASSERT_EQ(crossings[i].t, expected[i].t);
    }
}

TEST_F(RoadTest, ARoadAlongYFillsThePreview)
{
    NodeRoad road(1);
    setText(road, "points", QStringLiteral("0 -50 0 50"));
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::black);
    EXPECT_EQ(road.getPreview(&image), 0);
    // The window is 110 square around the origin: a column is 1.72 wide, so the two middle
    // columns lie on the road from near one end to near the other; the border columns beside it.
    const QRgb roadGrey = image.pixel(32, 32);
    EXPECT_EQ(qRed(roadGrey), qGreen(roadGrey));
    EXPECT_LT(qRed(roadGrey), 120);
    for (int r : {5, 20, 43, 58}) {
        SCOPED_TRACE(r);
        EXPECT_EQ(qRed(image.pixel(31, r)), qGreen(image.pixel(31, r)));
        EXPECT_GT(qGreen(image.pixel(0, r)), qRed(image.pixel(0, r)));
        EXPECT_GT(qGreen(image.pixel(63, r)), qRed(image.pixel(63, r)));
    }
    // Past the ends (y beyond 50) is outside.
    EXPECT_GT(qGreen(image.pixel(32, 0)), qRed(image.pixel(32, 0)));
    EXPECT_EQ(road.getPreview(nullptr), 0);
}

TEST_F(RoadTest, ColourInputsTakeThePlaceOfTheirColours)
{
    TextureTest::ColourSource roadSource(0.0f, 0.0f, 1.0f);
    TextureTest::ColourSource outsideSource(1.0f, 0.0f, 0.0f);
    NodeRoad road(1);
    setText(road, "points", QStringLiteral("0 0 100 0"));
    const VAZevir::Parameter *roadColor
        = road.paramContainer()->getParamByName(QStringLiteral("roadColor"));
    ASSERT_NE(roadColor, nullptr);
    ASSERT_EQ(roadSource.connect(QStringLiteral("out"), &road, QStringLiteral("roadCol")), 0);
    ASSERT_EQ(outsideSource.connect(QStringLiteral("out"), &road, QStringLiteral("outCol")), 0);
    EXPECT_EQ(roadColor->displayFlags() & 1, 0);
    float rgb[3];
    road.getSample3(Point(10.5f, 1.0f, 0.0f), Zero, rgb, nullptr);
    EXPECT_EQ(rgb[2], 1.0f);
    road.getSample3(Point(10.5f, 10.0f, 0.0f), Zero, rgb, nullptr);
    EXPECT_EQ(rgb[0], 1.0f);
    // Marks keep the lane-mark colour.
    EXPECT_EQ(surfaceAt(road, 10.8f, 0.05f), Mark);
    road.getTerminal(QStringLiteral("roadCol"))->disconnectAll(false);
    EXPECT_NE(roadColor->displayFlags() & 1, 0);
    road.getSample3(Point(10.5f, 1.0f, 0.0f), Zero, rgb, nullptr);
    EXPECT_FLOAT_EQ(rgb[2], 0.1f);
}

TEST_F(RoadTest, SamplesOnManyThreadsWhileTheInterfaceThreadEdits)
{
    NodeRoad road(1);
    std::atomic<bool> stop(false);
    std::atomic<int> samples(0);
    std::vector<std::thread> renderers;
    for (int k = 0; k < 8; ++k) {
        renderers.emplace_back([&road, &stop, &samples, k]() {
            int n = 0;
            while (!stop.load()) {
                for (int i = 0; i < 64; ++i) {
                    const float x = -60.0f + 1.9f * i;
                    const float y = -25.0f + 0.8f * ((i * 7 + k) % 64);
                    float rgb[3];
                    road.getSample3(Point(x, y, 0.0f), Zero, rgb, nullptr);
                    const float mask = road.getSample(Point(x, y, 0.0f), Zero, nullptr);
                    Point2D roadPos(0.0f, 0.0f);
                    NodeRoad::CrossingArea area = NodeRoad::NoCrossing;
                    road.insideStrip(Point2D(x, y), &roadPos, &area);
                    if (!std::isfinite(rgb[0]) || (mask != 0.0f && mask != 1.0f))
                        ADD_FAILURE() << "sample " << x << ", " << y;
                    ++n;
                }
            }
            samples += n;
        });
    }
    for (int i = 0; i < 1000; ++i) {
        setText(road, "points",
            i % 2 ? QStringLiteral("-50 20 3 15 -3 -15 50 -20 60 -30")
                  : QStringLiteral("-40 10 0 0 40 -10"));
        setWidth(road, i % 3 ? 6.0f : 11.0f);
        if (i % 10 == 0)
            setText(road, "pedCross", QStringLiteral("%1 0").arg(i % 20));
    }
    stop = true;
    for (std::thread &t : renderers)
        t.join();
    EXPECT_GT(samples.load(), 0);
}
