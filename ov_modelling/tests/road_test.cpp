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
#include <cstdint>
#include <cstring>
#include <limits>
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

uint32_t bitsOf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// What insideStrip answers for one sample: the result, the road position's bits and the crossing
// (each of the three calls: no output, the road position, both).
struct StripAnswer
{
    bool inside[3];
    uint32_t along[2];
    uint32_t across[2];
    int crossing;
    bool operator==(const StripAnswer &other) const
    {
        return std::memcmp(inside, other.inside, sizeof inside) == 0
            && std::memcmp(along, other.along, sizeof along) == 0
            && std::memcmp(across, other.across, sizeof across) == 0 && crossing == other.crossing;
    }
};

std::ostream &operator<<(std::ostream &out, const StripAnswer &a)
{
    return out << a.inside[0] << a.inside[1] << a.inside[2] << " along " << a.along[0] << "/"
               << a.along[1] << " across " << a.across[0] << "/" << a.across[1] << " crossing "
               << a.crossing;
}

// The answers of inside(roadPos, crossing), a strip test, to its three calls.
template<typename Inside>
StripAnswer answerOf(Inside inside)
{
    StripAnswer answer;
    Point2D first(-7.0f, -7.0f);
    Point2D second(-7.0f, -7.0f);
    NodeRoad::CrossingArea area = NodeRoad::NoCrossing;
    answer.inside[0] = inside(nullptr, nullptr);
    answer.inside[1] = inside(&first, nullptr);
    answer.inside[2] = inside(&second, &area);
    answer.along[0] = bitsOf(first[0]);
    answer.along[1] = bitsOf(second[0]);
    answer.across[0] = bitsOf(first[1]);
    answer.across[1] = bitsOf(second[1]);
    answer.crossing = area;
    return answer;
}

StripAnswer askRoad(const NodeRoad &road, const Point2D &p)
{
    return answerOf([&road, &p](Point2D *roadPos, NodeRoad::CrossingArea *crossing) {
        return road.insideStrip(p, roadPos, crossing);
    });
}

// The strip test as the road defines it, with the nearest approximation point found by a scan of
// every point (the last of equally near ones within 1000), on a copy of the road's parts.
class ScannedRoad
{
public:
    ScannedRoad(const NodeRoad &road, float width)
        : m_points(road.controlPoints())
        , m_approx(road.approximation())
        , m_crossings(road.crossings())
        , m_width(width)
    {
        float length = 0.0f;
        m_lengthTo.push_back(length);
        for (int i = 0; i + 1 < m_approx.size(); ++i) {
            length += std::sqrt(m_approx[i].position.distTo2(m_approx[i + 1].position));
            m_lengthTo.push_back(length);
        }
    }

    int approximationSize() const { return m_approx.size(); }
    const Point2D &approximationPoint(int i) const { return m_approx[i].position; }

    // The index of the nearest point and whether another point lies as near.
    int nearest(const Point2D &p, float *distance, bool *tie) const
    {
        float best = 1000000.0f;
        int found = -1;
        *tie = false;
        for (int i = m_approx.size() - 1; i >= 0; --i) {
            const float d = p.distTo2(m_approx[i].position);
            if (d < best) {
                best = d;
                found = i;
                *tie = false;
            } else if (d == best && found >= 0) {
                *tie = true;
            }
        }
        *distance = best;
        return found;
    }

    StripAnswer ask(const Point2D &p, bool *tie) const
    {
        float d = 0.0f;
        const int j = nearest(p, &d, tie);
        return answerOf([this, &p, j, d](Point2D *roadPos, NodeRoad::CrossingArea *crossing) {
            return inside(p, j, d, roadPos, crossing);
        });
    }

private:
    float endT(int i) const
    {
        return m_approx[i + 1].segment != m_approx[i].segment ? 1.0f : m_approx[i + 1].t;
    }

    // The curve's four points of a segment: its ends and neighbours, mirrored beyond the ends.
    void curveOf(int segment, Point2D (&curve)[4]) const
    {
        const Point2D a = m_points[segment];
        const Point2D b = m_points[segment + 1];
        curve[1] = a;
        curve[2] = b;
        curve[0] = segment > 0 ? m_points[segment - 1]
                               : Point2D(a[0] - (b[0] - a[0]), a[1] - (b[1] - a[1]));
        curve[3] = segment + 2 < m_points.size()
            ? m_points[segment + 2]
            : Point2D(b[0] + (b[0] - a[0]), b[1] + (b[1] - a[1]));
    }

    // The answer for p whose nearest point is j at squared distance d.
    bool inside(
        const Point2D &p, int j, float d, Point2D *roadPos, NodeRoad::CrossingArea *crossing) const
    {
        const int count = m_approx.size();
        if (count < 2)
            return false;
        const float halfWidth2 = m_width * m_width * 0.25f;
        if (j < 0 || d > 1.25f * halfWidth2)
            return false;
        const auto dot = [](const Point2D &origin, const Point2D &a, const Point2D &b) {
            return (a[0] - origin[0]) * (b[0] - origin[0])
                + (a[1] - origin[1]) * (b[1] - origin[1]);
        };
        const auto at = [this](int i) { return m_approx[i].position; };
        if (j == 0 && dot(at(0), p, at(1)) < 0.0f)
            return false;
        if (j == count - 1 && dot(at(j), p, at(j - 1)) < 0.0f)
            return false;
        int closestSegment = m_approx[j].segment;
        float closestT = m_approx[j].t;
        float best = d;
        if (d > halfWidth2 || roadPos || crossing) {
            Point2D curve[4];
            if (j < count - 1) {
                curveOf(m_approx[j].segment, curve);
                const float t = LTOVNodes::closestCurvePoint(p, curve[0], curve[1], curve[2],
                    curve[3], m_approx[j].t, endT(j), d, p.distTo2(at(j + 1)), 0, &best);
                if (t > 0.0f)
                    closestT = t;
            }
            if (j > 0) {
                const int s = m_approx[j - 1].segment;
                curveOf(s, curve);
                const float t = LTOVNodes::closestCurvePoint(p, curve[0], curve[1], curve[2],
                    curve[3], m_approx[j - 1].t, endT(j - 1), p.distTo2(at(j - 1)), d, 0, &best);
                if (t > 0.0f) {
                    closestT = t;
                    closestSegment = s;
                }
            }
            if (best > halfWidth2)
                return false;
        }
        if (roadPos) {
            // The first interval that starts in the closest segment and ends beyond the closest
            // t, or ends in a later segment; the last point when none does.
            int low = 0;
            while (low < count - 1
                && !((m_approx[low].segment == closestSegment && endT(low) > closestT)
                    || m_approx[low + 1].segment > closestSegment))
                ++low;
            float along = m_lengthTo[low];
            if (low < count - 1) {
                const float span = endT(low) - m_approx[low].t;
                if (span > 0.0f)
                    along += std::sqrt(at(low).distTo2(at(low + 1))) * (closestT - m_approx[low].t)
                        / span;
            }
            roadPos->set(along, std::sqrt(best));
        }
        if (crossing) {
            const float segmentLength
                = std::sqrt(m_points[closestSegment].distTo2(m_points[closestSegment + 1]));
            for (int i = m_crossings.size() - 1; i >= 0; --i) {
                const NodeRoad::CurvePoint &c = m_crossings[i];
                if (c.segment != closestSegment)
                    continue;
                const float distanceAlong = std::fabs(closestT - c.t) * segmentLength;
                if (distanceAlong < 1.1f) {
                    *crossing = NodeRoad::CrossingStripes;
                    break;
                }
                if (distanceAlong < 1.75f) {
                    *crossing = NodeRoad::CrossingMargin;
                    break;
                }
            }
        }
        return true;
    }

    QList<Point2D> m_points;
    QVector<NodeRoad::CurveApproxPoint> m_approx;
    QList<NodeRoad::CurvePoint> m_crossings;
    std::vector<float> m_lengthTo;
    float m_width;
};

// Samples over a road: a grid over its box and 30 beyond, every approximation point, the
// midpoints of neighbours, points just off each point along both axes, points beyond the ends
// along the road, far points and points that are not finite.
QList<Point2D> samplesOver(const ScannedRoad &road)
{
    QList<Point2D> samples;
    const int count = road.approximationSize();
    float low[2] = {road.approximationPoint(0)[0], road.approximationPoint(0)[1]};
    float high[2] = {low[0], low[1]};
    for (int i = 0; i < count; ++i) {
        const Point2D q = road.approximationPoint(i);
        for (int axis = 0; axis < 2; ++axis) {
            low[axis] = std::min(low[axis], q[axis]);
            high[axis] = std::max(high[axis], q[axis]);
        }
        samples.append(q);
        for (float offset : {0.0078125f, -0.0078125f}) {
            samples.append(Point2D(q[0] + offset, q[1]));
            samples.append(Point2D(q[0], q[1] + offset));
        }
        if (i + 1 < count) {
            const Point2D r = road.approximationPoint(i + 1);
            samples.append(Point2D((q[0] + r[0]) * 0.5f, (q[1] + r[1]) * 0.5f));
        }
    }
    for (int j = 0; j <= 40; ++j)
        for (int i = 0; i <= 40; ++i)
            samples.append(Point2D(low[0] - 30.0f + (high[0] - low[0] + 60.0f) * float(i) / 40.0f,
                low[1] - 30.0f + (high[1] - low[1] + 60.0f) * float(j) / 40.0f));
    // Beyond each end along its last step: just past it, and a road width past it.
    for (const auto &end : {std::make_pair(0, 1), std::make_pair(count - 1, count - 2)}) {
        const Point2D a = road.approximationPoint(end.first);
        const Point2D b = road.approximationPoint(end.second);
        for (float k : {0.01f, 0.5f, 1.0f, 2.0f, 20.0f})
            samples.append(Point2D(a[0] + k * (a[0] - b[0]), a[1] + k * (a[1] - b[1])));
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    for (const Point2D &p : {Point2D(low[0] - 999.0f, low[1]), Point2D(low[0] - 1001.0f, low[1]),
             Point2D(1e6f, -1e6f), Point2D(3e38f, 3e38f), Point2D(nan, low[1]),
             Point2D(low[0], nan), Point2D(infinity, low[1]), Point2D(-infinity, infinity)})
        samples.append(p);
    return samples;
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

TEST_F(RoadTest, StripAnswersMatchAScanOfEveryPoint)
{
    // A zigzag of 12 control points, 0.5 wide: about 100 approximation points a segment.
    QString zigzag;
    for (int i = 0; i < 12; ++i)
        zigzag += QStringLiteral("%1 %2 ").arg(i * 10).arg((i * 7 % 11 - 5) * 4);
    const struct
    {
        const char *name;
        QString points;
        float width;
        int leastTies;
    } cases[] = {
        {"a long thin zigzag", zigzag, 0.5f, 0},
        // Its first and last points coincide: a sample there is as near to the start of segment
        // 0 as to the end of segment 3, and takes the end.
        {"a closed square", QStringLiteral("0 0 40 0 40 40 0 40 0 0"), 1.0f, 1},
        // Four arms out of one point, back to it each time: the point stands five times in the
        // approximation, far apart, so that samples around it take the last of five.
        {"a star of arms from one point",
            QStringLiteral("0 0 30 0 0 0 0 30 0 0 -30 0 0 0 0 -30 0 0"), 1.0f, 20},
        // A hairpin whose two strands run 2 apart, closer than the width.
        {"a hairpin", QStringLiteral("0 1 60 1 61 0 60 -1 0 -1"), 3.0f, 0},
        {"a straight road", QStringLiteral("0 0 100 0"), 2.0f, 0},
        {"a default-sized road", QStringLiteral("-50 20 3 15 -3 -15 50 -20"), 6.0f, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NodeRoad road(1);
        setWidth(road, c.width);
        setText(road, "points", c.points);
        // Crossings at the start, near the end and in the middle of the approximation.
        const QVector<NodeRoad::CurveApproxPoint> approx = road.approximation();
        ASSERT_GT(approx.size(), 100);
        QString crossings;
        for (int i : {0, approx.size() / 2, approx.size() - 3})
            crossings += QString::asprintf(
                "%.9g %.9g ", double(approx[i].position[0]), double(approx[i].position[1]));
        setText(road, "pedCross", crossings);
        ASSERT_EQ(road.crossings().size(), 3);
        const ScannedRoad scanned(road, c.width);
        int inside = 0;
        int ties = 0;
        for (const Point2D &p : samplesOver(scanned)) {
            bool tie = false;
            const StripAnswer expected = scanned.ask(p, &tie);
            const StripAnswer answer = askRoad(road, p);
            ASSERT_EQ(answer, expected) << p[0] << ", " << p[1];
            inside += expected.inside[0] ? 1 : 0;
            ties += tie && expected.inside[0] ? 1 : 0;
        }
        EXPECT_GT(inside, 100);
        EXPECT_GE(ties, c.leastTies);
    }
}

TEST_F(RoadTest, AnEditedRoadAnswersAsAFreshOne)
{
    // A road edited through long and short curves, other widths and crossings answers every
    // sample as a road made with its last settings does: the curve and width changes make new
    // approximations, the change of crossings alone a copy of the record that keeps its own.
    QString longRoad;
    for (int i = 0; i < 12; ++i)
        longRoad += QStringLiteral("%1 %2 ").arg(i * 25).arg((i % 3) * 15);
    const struct
    {
        const char *name;
        QString points;
        float width;
        QString crossings;
    } steps[] = {
        {"long", longRoad, 1.0f, QString()},
        {"other points", QStringLiteral("0 0 40 0 40 40 0 40 0 0"), 1.0f, QString()},
        {"wider", QStringLiteral("0 0 40 0 40 40 0 40 0 0"), 3.0f, QString()},
        {"a crossing", QStringLiteral("0 0 40 0 40 40 0 40 0 0"), 3.0f, QStringLiteral("40 20")},
        // A crossing keeps its curve position through a change of the curve, so each step
        // below snaps its crossings again, to the curve both roads have.
        {"short", QStringLiteral("0 0 10 0"), 6.0f, QStringLiteral("5 0")},
        {"long again", longRoad, 0.5f, QStringLiteral("100 0")},
    };
    NodeRoad edited(1);
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        setWidth(edited, step.width);
        setText(edited, "points", step.points);
        setText(edited, "pedCross", step.crossings);
        NodeRoad fresh(2);
        setWidth(fresh, step.width);
        setText(fresh, "points", step.points);
        setText(fresh, "pedCross", step.crossings);
        ASSERT_EQ(edited.approximation().size(), fresh.approximation().size());
        const ScannedRoad scanned(fresh, step.width);
        for (const Point2D &p : samplesOver(scanned)) {
            const StripAnswer expected = askRoad(fresh, p);
            ASSERT_EQ(askRoad(edited, p), expected) << p[0] << ", " << p[1];
        }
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
