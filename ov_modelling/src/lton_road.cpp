#include "lton_road.h"

#include "lton_proceduralnode.h"

#include "lton_nodetypes.h"

#include "ltn_terminal.h"
#include "ltu_params.h"

#include <QImage>
#include <QRegExp>
#include <QUuid>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace LTOVNodes {

namespace {

const int Active = 1;
const char DefaultPoints[] = "-50, 20  3, 15,  -3, -15  50, -20";
// The bound every nearest-point search starts from.
const float FarAway = 1000000.0f;
// An approximation of at least this many points gets a tree for its samples' nearest points: a
// search of the tree is as fast as a scan of about 40 points, and much faster beyond.
const int TreePoints = 64;

// The step of segment i of a road width wide whose chord is length long, before any widening.
float segmentStep(float width, float length)
{
    const float step = 0.2f * width / length;
    return step < 0.201f ? step : 0.201f;
}

// How many points a segment adds with the given step: its start and the interior points.
double pointsOfSegment(double step)
{
    if (!(step > 0.0) || !std::isfinite(step))
        return 1.0;
    // Interior points at k step for k >= 1 while k step < 1 - 0.2 step.
    const double interior = std::ceil(1.0 / step - 0.2) - 1.0;
    return 1.0 + std::max(interior, 0.0);
}

float endT(const QVector<NodeRoad::CurveApproxPoint> &approx, int i)
{
    return approx[i + 1].segment != approx[i].segment ? 1.0f : approx[i + 1].t;
}

float distance(const VAZevir::Point2D &a, const VAZevir::Point2D &b)
{
    return std::sqrt(a.distTo2(b));
}

VAZevir::Parameter *addColor(VAZevir::ParameterList &list, VAZevir::IParameterContainer *container,
    const char *name, const QString &text, VAZevir::Color *colour)
{
    auto *parameter
        = new VAZevir::ColorParameter(QLatin1String(name), text, container, colour, Active);
    list.parameters.append(parameter);
    return parameter;
}

void writeColour(const VAZevir::Color &c, float *out)
{
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
}

// The index of the approximation's point nearest to p, the last of equally near ones, whose
// squared distance lies below FarAway, with that distance in *squaredDistance; -1 (and FarAway)
// when there is none.
int nearestByScan(const QVector<NodeRoad::CurveApproxPoint> &approx, const VAZevir::Point2D &p,
    float *squaredDistance)
{
    float best = FarAway;
    int found = -1;
    const NodeRoad::CurveApproxPoint *data = approx.constData();
    for (int i = approx.size() - 1; i >= 0; --i) {
        const float d = p.distTo2(data[i].position);
        if (d < best) {
            best = d;
            found = i;
        }
    }
    *squaredDistance = best;
    return found;
}

} // namespace

// The approximation's points in a tree of boxes, each split at the median of its longer side,
// for the nearest point to a sample or a crossing: n searches on a road of m points cost about
// n log m distances instead of n m. A box is passed over only when every point inside lies farther
// than the best distance found so far by more than the rounding of a distance, so the tree finds
// the point that nearestByScan finds, the last of equally near ones included. Points with a
// coordinate that is not finite are left out: their distance is never below FarAway.
//
// The tree keeps its own copy of the points it was made from and refers to no record, so it stays
// valid however the record that holds it is copied or moved; it answers for the approximation it
// was made from only. Once made it never changes: its searches are const, keep their state on
// their own stack and run on many threads at once.
class NodeRoad::NearestPointTree
{
public:
    explicit NearestPointTree(const QVector<CurveApproxPoint> &approx);
    // The index of the point nearest to p, the last of equally near ones, whose squared distance
    // lies below FarAway, with that distance (as nearestByScan measures it) in *squaredDistance;
    // -1 (and FarAway) when there is none.
    int nearest(const VAZevir::Point2D &p, float *squaredDistance) const;

private:
    // A finite point of the approximation and its index there.
    struct Entry
    {
        VAZevir::Point2D position;
        int index;
    };
    // The bounding box of the points m_points[begin] .. m_points[end - 1]; its halves are the next
    // box and box second (0 for a box that is not split).
    struct Box
    {
        float low[2];
        float high[2];
        int begin;
        int end;
        int second;
    };
    // Boxes of at most this many points are scanned.
    static constexpr int LeafSize = 16;

    int build(int begin, int end);
    double lowerBound(const VAZevir::Point2D &p, const Box &box) const;

    // The finite points in the order of the boxes.
    std::vector<Entry> m_points;
    std::vector<Box> m_boxes;
};

NodeRoad::NearestPointTree::NearestPointTree(const QVector<CurveApproxPoint> &approx)
{
    m_points.reserve(approx.size());
    for (int i = 0; i < approx.size(); ++i) {
        const VAZevir::Point2D &q = approx[i].position;
        if (std::isfinite(q[0]) && std::isfinite(q[1]))
            m_points.push_back(Entry {q, i});
    }
    if (!m_points.empty())
        build(0, int(m_points.size()));
}

int NodeRoad::NearestPointTree::build(int begin, int end)
{
    const int index = int(m_boxes.size());
    Box box;
    const VAZevir::Point2D &start = m_points[begin].position;
    for (int axis = 0; axis < 2; ++axis)
        box.low[axis] = box.high[axis] = start[axis];
    for (int k = begin + 1; k < end; ++k) {
        const VAZevir::Point2D &q = m_points[k].position;
        for (int axis = 0; axis < 2; ++axis) {
            box.low[axis] = std::min(box.low[axis], q[axis]);
            box.high[axis] = std::max(box.high[axis], q[axis]);
        }
    }
    box.begin = begin;
    box.end = end;
    box.second = 0;
    m_boxes.push_back(box);
    if (end - begin <= LeafSize)
        return index;
    const int axis = box.high[0] - box.low[0] >= box.high[1] - box.low[1] ? 0 : 1;
    const int middle = begin + (end - begin) / 2;
    const auto before
        = [axis](const Entry &a, const Entry &b) { return a.position[axis] < b.position[axis]; };
    std::nth_element(
        m_points.begin() + begin, m_points.begin() + middle, m_points.begin() + end, before);
    build(begin, middle);
    const int second = build(middle, end);
    m_boxes[index].second = second;
    return index;
}

double NodeRoad::NearestPointTree::lowerBound(const VAZevir::Point2D &p, const Box &box) const
{
    double sum = 0.0;
    for (int axis = 0; axis < 2; ++axis) {
        // The difference to the box's nearer side, rounded as the distance rounds its own: the
        // difference to every point beyond that side is at least as large.
        float gap = 0.0f;
        if (p[axis] < box.low[axis])
            gap = p[axis] - box.low[axis];
        else if (p[axis] > box.high[axis])
            gap = p[axis] - box.high[axis];
        sum += double(gap) * double(gap);
    }
    return sum;
}

int NodeRoad::NearestPointTree::nearest(const VAZevir::Point2D &p, float *squaredDistance) const
{
    // A float distance lies below the exact sum of its squared differences by at most a few
    // units in its last place, or by less than the smallest normal float: a box is passed over
    // only when its bound, lowered by more than both, still lies beyond the best distance.
    constexpr double Lowered = 1.0 - 1.0 / double(1 << 20);
    constexpr double Slack = 1e-37;
    float best = FarAway;
    int found = -1;
    *squaredDistance = best;
    if (m_boxes.empty())
        return found;
    // The boxes still to look at; each split pushes its farther half first, so that the nearer
    // comes next. It holds at most one box a level of the tree and one more.
    QVarLengthArray<int, 64> pending;
    pending.append(0);
    while (!pending.isEmpty()) {
        const int index = pending.last();
        pending.removeLast();
        const Box &box = m_boxes[index];
        if (lowerBound(p, box) * Lowered > double(best) + Slack)
            continue;
        if (box.second == 0) {
            for (int k = box.begin; k < box.end; ++k) {
                const float d = p.distTo2(m_points[k].position);
                const int i = m_points[k].index;
                if (d < best || (d == best && found >= 0 && i > found)) {
                    best = d;
                    found = i;
                }
            }
            continue;
        }
        const int first = index + 1;
        const bool firstNearer
            = lowerBound(p, m_boxes[first]) <= lowerBound(p, m_boxes[box.second]);
        pending.append(firstNearer ? box.second : first);
        pending.append(firstNearer ? first : box.second);
    }
    *squaredDistance = best;
    return found;
}

void parseFloatPairs(const QString &text, QList<VAZevir::Point2D> &points)
{
    QRegExp number(QStringLiteral("[-+]?[0-9]*\\.?[0-9]+([eE][-+]?[0-9]+)?"), Qt::CaseSensitive,
        QRegExp::RegExp2);
    int position = 0;
    float pending = 0.0f;
    bool havePending = false;
    while ((position = number.indexIn(text, position)) != -1) {
        const int length = number.matchedLength();
        bool ok = false;
        const float value = number.cap(0).toFloat(&ok);
        if (!ok)
            return;
        position += std::max(length, 1);
        if (havePending) {
            points.append(VAZevir::Point2D(pending, value));
            havePending = false;
        } else {
            pending = value;
            havePending = true;
        }
    }
}

VAZevir::Point2D catmullRomSpline(const VAZevir::Point2D &p0, const VAZevir::Point2D &p1,
    const VAZevir::Point2D &p2, const VAZevir::Point2D &p3, float t)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float w0 = -t3 + 2.0f * t2 - t;
    const float w1 = 3.0f * t3 - 5.0f * t2 + 2.0f;
    const float w2 = -3.0f * t3 + 4.0f * t2 + t;
    const float w3 = t3 - t2;
    return VAZevir::Point2D(0.5f * (w0 * p0[0] + w1 * p1[0] + w2 * p2[0] + w3 * p3[0]),
        0.5f * (w0 * p0[1] + w1 * p1[1] + w2 * p2[1] + w3 * p3[1]));
}

float closestCurvePoint(const VAZevir::Point2D &p, const VAZevir::Point2D &p0,
    const VAZevir::Point2D &p1, const VAZevir::Point2D &p2, const VAZevir::Point2D &p3, float tA,
    float tB, float dA, float dB, int depth, float *best)
{
    const float tM = (tA + tB) * 0.5f;
    const float dM = p.distTo2(catmullRomSpline(p0, p1, p2, p3, tM));
    if (depth < 5 && !(dM > std::max(dA, dB))) {
        if (dB < dA)
            return closestCurvePoint(p, p0, p1, p2, p3, tM, tB, dM, dB, depth + 1, best);
        return closestCurvePoint(p, p0, p1, p2, p3, tA, tM, dA, dM, depth + 1, best);
    }
    const bool endB = dB < dA;
    const float dEnd = endB ? dB : dA;
    if (*best > dEnd) {
        *best = dEnd;
        return endB ? tB : tA;
    }
    return -1000000.0f;
}

bool laneMark(const VAZevir::Point2D &roadPos, float laneWidth, float period, float dashLength,
    float markWidth, bool solidCentre)
{
    const float across = roadPos[1];
    const int k = saturatingTruncate(across / laneWidth);
    const float r = std::fabs(across - float(k) * laneWidth);
    if (!(markWidth > r))
        return false;
    const float along = roadPos[0];
    int m = saturatingTruncate(along / period);
    if (along < 0.0f && m > std::numeric_limits<int>::min())
        --m;
    const float s = std::fabs(along - float(m) * period);
    return dashLength > s || (k == 0 && solidCentre);
}

// --- Node ----------------------------------------------------------------------------------------

const OVNodeDescriptor &NodeRoad::m_descriptor
    = *BuiltinNodeTypes::find(QUuid(QStringLiteral("{eba567cf-382d-4af5-b554-c68244e0a5d0}")));

LTNodes::Node *NodeRoad::create(int uid)
{
    return new NodeRoad(uid);
}

NodeRoad::NodeRoad(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , OVNode(uid, QString(), nullptr)
    , m_params(this, m_descriptor.path, QString())
    , m_pointsText(QLatin1String(DefaultPoints))
    , m_width(6.0f)
    , m_enableLaneMarks(1)
    , m_laneMarkColor(0.8f, 0.8f, 0.8f, 1.0f)
    , m_laneMarkWidth(0.1f)
    , m_roadColor(0.1f, 0.1f, 0.1f, 1.0f)
    , m_roadColorParam(nullptr)
    , m_roadInput(nullptr)
    , m_outsideColor(0.2f, 0.6f, 0.2f, 1.0f)
    , m_outsideColorParam(nullptr)
    , m_outsideInput(nullptr)
    , m_record(nullptr)
    , m_readers(0)
{
    publish(std::unique_ptr<Record>(new Record()));

    const VAZevir::HelpItem noHelp;
    OVNode::addTerminal(QStringLiteral("roadCol"), 4, 0, noHelp);
    OVNode::addTerminal(QStringLiteral("outCol"), 4, 0, noHelp);
    OVNode::addTerminal(QStringLiteral("alpha"), 0, 3, noHelp);
    OVNode::addTerminal(QStringLiteral("color"), 0, 5, noHelp);

    VAZevir::ParameterList basic(QStringLiteral("basic"), true);
    basic.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("basicsBox"), tr("Basics"), &m_params, Active, false));
    basic.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("width"),
        tr("Road Width:"), &m_params, &m_width, 1, 0.01f, 50.0f, 6.0f, true, Active));
    basic.parameters.append(new VAZevir::CheckParameter(QStringLiteral("enableLaneMarks"),
        tr("Enable Lane Marks:"), &m_params, &m_enableLaneMarks, 1, Active));
    basic.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("laneMarkWidth"),
        tr("Lane Mark Width:"), &m_params, &m_laneMarkWidth, 1, 0.001f, 0.5f, 0.1f, true, Active));
    m_roadColorParam = addColor(basic, &m_params, "roadColor", tr("Road Color:"), &m_roadColor);
    addColor(basic, &m_params, "laneMarkColor", tr("Lane Mark Color:"), &m_laneMarkColor);
    m_outsideColorParam
        = addColor(basic, &m_params, "outsideColor", tr("Outside Color:"), &m_outsideColor);
    basic.parameters.append(
        new VAZevir::StringParameter(QStringLiteral("points"), tr("Control Points:"), &m_params,
            &m_pointsText, QLatin1String(DefaultPoints), false, Active));
    basic.parameters.append(new VAZevir::StringParameter(QStringLiteral("pedCross"),
        tr("Pedestrian Crossings:"), &m_params, &m_crossText, QString(), false, Active));
    m_params.paramLists().append(basic);

    m_params.paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<NodeRoad>, this});
    paramChanged(nullptr);
}

NodeRoad::~NodeRoad()
{
    m_params.removeFromParamCallbacks(this);
    // The links go while this class's hooks can still answer them.
    removeAllTerminals();
}

NodeRoad::Reader::Reader(const NodeRoad *node)
    : m_node(node)
{
    // Counted before the record is read, so that a change that sees no sample running knows that
    // every later sample reads its new record.
    m_node->m_readers.fetch_add(1, std::memory_order_seq_cst);
    m_record = m_node->m_record.load(std::memory_order_seq_cst);
}

NodeRoad::Reader::~Reader()
{
    m_node->m_readers.fetch_sub(1, std::memory_order_release);
}

void NodeRoad::publish(std::unique_ptr<Record> record)
{
    const Record *next = record.get();
    m_record.store(next, std::memory_order_seq_cst);
    if (m_current)
        m_retired.push_back(std::move(m_current));
    m_current.reset(record.release());
    if (m_readers.load(std::memory_order_seq_cst) == 0)
        m_retired.clear();
}

void NodeRoad::segmentPoints(
    const QList<VAZevir::Point2D> &points, int segment, VAZevir::Point2D (&out)[4])
{
    const int n = points.size();
    const VAZevir::Point2D &a = points[segment];
    const VAZevir::Point2D &b = points[segment + 1];
    out[1] = a;
    out[2] = b;
    if (segment > 0)
        out[0] = points[segment - 1];
    else
        out[0] = VAZevir::Point2D(a[0] - (b[0] - a[0]), a[1] - (b[1] - a[1]));
    if (segment + 2 < n)
        out[3] = points[segment + 2];
    else
        out[3] = VAZevir::Point2D(b[0] + (b[0] - a[0]), b[1] + (b[1] - a[1]));
}

void NodeRoad::rebuildApproximation(Record &record)
{
    record.approximation.clear();
    record.lengthTo.clear();
    record.nearestPoints.reset();
    const QList<VAZevir::Point2D> &points = record.controlPoints;
    const int n = points.size();
    if (n < 2)
        return;
    QVector<float> steps(n - 1);
    double total = 1.0;
    double inverseSum = 0.0;
    for (int i = 0; i + 1 < n; ++i) {
        steps[i] = segmentStep(record.width, distance(points[i], points[i + 1]));
        total += pointsOfSegment(steps[i]);
        if (steps[i] > 0.0f && std::isfinite(steps[i]))
            inverseSum += 1.0 / double(steps[i]);
    }
    // A step rule asking for more points than the bound widens every step by one factor.
    double factor = 1.0;
    if (total > MaxApproximationPoints) {
        const double segments = n - 1;
        const double budget = std::max(double(MaxApproximationPoints) - 1.0 - segments, 1.0);
        factor = std::max(inverseSum / (budget + 1.2 * segments), 1.0);
        for (int round = 0; round < 200; ++round) {
            double count = 1.0;
            for (float step : steps)
                count += pointsOfSegment(double(step) * factor);
            if (count <= MaxApproximationPoints)
                break;
            factor *= 1.01;
        }
    }
    record.approximation.reserve(int(std::min(total, double(MaxApproximationPoints))));
    // Room kept for the start of every later segment and the last point.
    for (int i = 0; i + 1 < n; ++i) {
        record.approximation.append(CurveApproxPoint(points[i], i, 0.0f));
        const float step = float(double(steps[i]) * factor);
        if (!(step > 0.0f) || !std::isfinite(step))
            continue;
        VAZevir::Point2D curve[4];
        segmentPoints(points, i, curve);
        const int reserved = (n - 2 - i) + 1;
        for (float t = step; t < 1.0f - 0.2f * step; t += step) {
            if (record.approximation.size() + reserved >= MaxApproximationPoints)
                break;
            record.approximation.append(CurveApproxPoint(
                catmullRomSpline(curve[0], curve[1], curve[2], curve[3], t), i, t));
            // A step below the float spacing at t would never end the segment.
            if (t + step == t)
                break;
        }
    }
    record.approximation.append(CurveApproxPoint(points[n - 1], n - 2, 1.0f));
    // The walk along the road, summed once per change instead of once per sample.
    const QVector<CurveApproxPoint> &approx = record.approximation;
    record.lengthTo.reserve(approx.size());
    float length = 0.0f;
    record.lengthTo.append(length);
    for (int i = 0; i + 1 < approx.size(); ++i) {
        length += distance(approx[i].position, approx[i + 1].position);
        record.lengthTo.append(length);
    }
    if (approx.size() >= TreePoints)
        record.nearestPoints = std::make_shared<const NearestPointTree>(approx);
}

int NodeRoad::nearestPoint(const Record &record, const VAZevir::Point2D &p, float *squaredDistance)
{
    return record.nearestPoints ? record.nearestPoints->nearest(p, squaredDistance)
                                : nearestByScan(record.approximation, p, squaredDistance);
}

void NodeRoad::snapCrossings(Record &record, const QString &text)
{
    record.crossings.clear();
    QList<VAZevir::Point2D> points;
    parseFloatPairs(text, points);
    const QVector<CurveApproxPoint> &approx = record.approximation;
    for (const VAZevir::Point2D &point : points) {
        float squaredDistance = FarAway;
        const int found = nearestPoint(record, point, &squaredDistance);
        if (found >= 0)
            record.crossings.append(CurvePoint(approx[found].segment, approx[found].t));
    }
}

void NodeRoad::update()
{
    std::unique_ptr<Record> next(new Record(*m_current));
    rebuildApproximation(*next);
    publish(std::move(next));
}

void NodeRoad::paramChanged(VAZevir::Parameter *parameter)
{
    const auto is = [parameter](const char *name) {
        return !parameter || parameter->named(QLatin1String(name));
    };
    const bool width = is("width");
    const bool points = is("points");
    const bool crossings = is("pedCross");
    if (!width && !points && !crossings)
        return;
    std::unique_ptr<Record> next(new Record(*m_current));
    if (width) {
        next->width = m_width;
        if (m_width >= 5.5f) {
            int lanes = saturatingTruncate(m_width / 2.75f + 0.001f);
            if (lanes & 1)
                --lanes;
            next->laneWidth = m_width / float(std::max(lanes, 2));
        } else {
            next->laneWidth = m_width;
        }
    }
    if (points) {
        next->controlPoints.clear();
        parseFloatPairs(m_pointsText, next->controlPoints);
        // Every control point starts a segment of the approximation.
        if (next->controlPoints.size() > MaxApproximationPoints)
            next->controlPoints.erase(
                next->controlPoints.begin() + MaxApproximationPoints, next->controlPoints.end());
    }
    if (width || points)
        rebuildApproximation(*next);
    if (crossings)
        snapCrossings(*next, m_crossText);
    publish(std::move(next));
}

bool NodeRoad::insideStrip(
    const VAZevir::Point2D &p, VAZevir::Point2D *roadPos, CrossingArea *crossing) const
{
    Reader reader(this);
    return insideStrip(reader.record(), p, roadPos, crossing);
}

bool NodeRoad::insideStrip(const Record &record, const VAZevir::Point2D &p,
    VAZevir::Point2D *roadPos, CrossingArea *crossing) const
{
    const QVector<CurveApproxPoint> &approx = record.approximation;
    const int count = approx.size();
    if (count < 2)
        return false;
    const float halfWidth2 = record.width * record.width * 0.25f;
    float d = FarAway;
    const int j = nearestPoint(record, p, &d);
    const CurveApproxPoint *data = approx.constData();
    if (j < 0 || d > 1.25f * halfWidth2)
        return false;
    const auto dot = [](const VAZevir::Point2D &origin, const VAZevir::Point2D &a,
                         const VAZevir::Point2D &b) {
        return (a[0] - origin[0]) * (b[0] - origin[0]) + (a[1] - origin[1]) * (b[1] - origin[1]);
    };
    if (j == 0 && dot(data[0].position, p, data[1].position) < 0.0f)
        return false;
    if (j == count - 1 && dot(data[j].position, p, data[j - 1].position) < 0.0f)
        return false;

    int closestSegment = data[j].segment;
    float closestT = data[j].t;
    float best = d;
    if (d > halfWidth2 || roadPos || crossing) {
        const QList<VAZevir::Point2D> &points = record.controlPoints;
        VAZevir::Point2D curve[4];
        if (j < count - 1) {
            const int s = data[j].segment;
            segmentPoints(points, s, curve);
            const float t = closestCurvePoint(p, curve[0], curve[1], curve[2], curve[3], data[j].t,
                endT(approx, j), d, p.distTo2(data[j + 1].position), 0, &best);
            if (t > 0.0f)
                closestT = t;
        }
        if (j > 0) {
            const int s = data[j - 1].segment;
            segmentPoints(points, s, curve);
            const float t = closestCurvePoint(p, curve[0], curve[1], curve[2], curve[3],
                data[j - 1].t, endT(approx, j - 1), p.distTo2(data[j - 1].position), d, 0, &best);
            if (t > 0.0f) {
                closestT = t;
                closestSegment = s;
            }
        }
        if (best > halfWidth2)
            return false;
    }
    if (roadPos) {
        // The interval holding the closest position: the first whose start lies in the closest
        // segment and whose end lies beyond the closest t, or whose end begins a later segment.
        // Intervals before it fail that test and those from it on pass it, so it is found by
        // halving.
        const auto holds = [&](int i) {
            return (data[i].segment == closestSegment && endT(approx, i) > closestT)
                || data[i + 1].segment > closestSegment;
        };
        int low = 0;
        int high = count - 1;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (holds(middle))
                high = middle;
            else
                low = middle + 1;
        }
        float along = record.lengthTo[low];
        if (low < count - 1) {
            const float span = endT(approx, low) - data[low].t;
            if (span > 0.0f)
                along += distance(data[low].position, data[low + 1].position)
                    * (closestT - data[low].t) / span;
        }
        roadPos->set(along, std::sqrt(best));
    }
    if (crossing) {
        const float segmentLength = distance(
            record.controlPoints[closestSegment], record.controlPoints[closestSegment + 1]);
        for (int i = record.crossings.size() - 1; i >= 0; --i) {
            const CurvePoint &c = record.crossings[i];
            if (c.segment != closestSegment)
                continue;
            const float distanceAlong = std::fabs(closestT - c.t) * segmentLength;
            if (distanceAlong < 1.1f) {
                *crossing = CrossingStripes;
                break;
            }
            if (distanceAlong < 1.75f) {
                *crossing = CrossingMargin;
                break;
            }
        }
    }
    return true;
}

float NodeRoad::getSample(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    Q_UNUSED(uv)
    Q_UNUSED(footprint)
    Reader reader(this);
    const Record &record = reader.record();
    if (record.controlPoints.size() < 2)
        return 0.0f;
    return insideStrip(record, VAZevir::Point2D(p[0], p[1]), nullptr, nullptr) ? 1.0f : 0.0f;
}

void NodeRoad::getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
    const VAZevir::Vector *footprint) const
{
    Reader reader(this);
    sampleColour(reader.record(), p, uv, colour, footprint);
}

void NodeRoad::sampleColour(const Record &record, const VAZevir::Point &p, const float (&uv)[2],
    float *colour, const VAZevir::Vector *footprint) const
{
    if (record.controlPoints.size() < 2) {
        colour[0] = colour[1] = colour[2] = 1.0f;
        return;
    }
    const bool marks = m_enableLaneMarks != 0;
    VAZevir::Point2D roadPos(0.0f, 0.0f);
    CrossingArea area = NoCrossing;
    if (!insideStrip(record, VAZevir::Point2D(p[0], p[1]), marks ? &roadPos : nullptr,
            marks ? &area : nullptr)) {
        if (const Base3DGenerator *outside = m_outsideInput)
            outside->getSample3(p, uv, colour, footprint);
        else
            writeColour(m_outsideColor, colour);
        return;
    }
    bool mark = false;
    if (marks) {
        if (area == CrossingStripes)
            mark = (saturatingTruncate((roadPos[1] + 0.25f) / 0.5f) & 1) != 0;
        else if (area == NoCrossing && record.width > record.laneWidth)
            mark = laneMark(roadPos, record.laneWidth, 1.5f, 1.0f, m_laneMarkWidth,
                record.width > 2.9f * record.laneWidth);
    }
    if (mark)
        writeColour(m_laneMarkColor, colour);
    else if (const Base3DGenerator *road = m_roadInput)
        road->getSample3(p, uv, colour, footprint);
    else
        writeColour(m_roadColor, colour);
}

int NodeRoad::getPreview(QImage *image) const
{
    if (!image || image->isNull())
        return 0;
    Reader reader(this);
    const Record &record = reader.record();
    float minX = -0.5f;
    float maxX = 0.5f;
    float minY = -0.5f;
    float maxY = 0.5f;
    if (record.controlPoints.size() >= 2) {
        float lowX = record.controlPoints[0][0];
        float highX = lowX;
        float lowY = record.controlPoints[0][1];
        float highY = lowY;
        for (const VAZevir::Point2D &point : record.controlPoints) {
            lowX = std::min(lowX, point[0]);
            highX = std::max(highX, point[0]);
            lowY = std::min(lowY, point[1]);
            highY = std::max(highY, point[1]);
        }
        const float side = 1.1f * std::max(highX - lowX, highY - lowY);
        const float centreX = 0.5f * (lowX + highX);
        const float centreY = 0.5f * (lowY + highY);
        minX = centreX - 0.5f * side;
        maxX = centreX + 0.5f * side;
        minY = centreY - 0.5f * side;
        maxY = centreY + 0.5f * side;
    }
    const int w = image->width();
    const int h = image->height();
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            const float x = minX + (float(c) + 0.5f) * (maxX - minX) / float(w);
            const float y = minY + (float(r) + 0.5f) * (maxY - minY) / float(h);
            const float uv[2] = {x, 1.0f - y};
            float rgb[3];
            sampleColour(record, VAZevir::Point(x, y, 0.5f), uv, rgb, nullptr);
            const VAZevir::Color colour(rgb[0], rgb[1], rgb[2], 1.0f);
            unsigned char bytes[3];
            colour.to8bitRgb(bytes, 0.45454544f);
            image->setPixel(c, r, qRgb(bytes[0], bytes[1], bytes[2]));
        }
    }
    return 0;
}

int NodeRoad::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    int result = 0;
    if (own && own->named(QStringLiteral("roadCol")))
        result = connectSampleInput(this, &m_roadInput, other, m_roadColorParam);
    else if (own && own->named(QStringLiteral("outCol")))
        result = connectSampleInput(this, &m_outsideInput, other, m_outsideColorParam);
    if (result < 0)
        return result;
    return LTNodes::Node::onConnect(own, other);
}

void NodeRoad::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own && own->named(QStringLiteral("roadCol")))
        disconnectSampleInput(&m_roadInput, m_roadColorParam);
    else if (own && own->named(QStringLiteral("outCol")))
        disconnectSampleInput(&m_outsideInput, m_outsideColorParam);
    LTNodes::Node::onDisconnect(own, other);
}

QList<VAZevir::Point2D> NodeRoad::controlPoints() const
{
    Reader reader(this);
    return reader.record().controlPoints;
}

QVector<NodeRoad::CurveApproxPoint> NodeRoad::approximation() const
{
    Reader reader(this);
    return reader.record().approximation;
}

QList<NodeRoad::CurvePoint> NodeRoad::crossings() const
{
    Reader reader(this);
    return reader.record().crossings;
}

float NodeRoad::laneWidth() const
{
    Reader reader(this);
    return reader.record().laneWidth;
}

} // namespace LTOVNodes
