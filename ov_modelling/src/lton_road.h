#pragma once

// The road node ("material.generator.road"): a strip of constant width along a smooth curve
// through control points in the plane of the sample point's x and y, with lane markings (centre
// line, lane lines, dashes) and pedestrian crossings drawn as stripes. Its scalar sample is 1 on
// the road and 0 beside it; its colour is the lane-mark colour on markings, the road colour (or
// "roadCol") on the road and the outside colour (or "outCol") beside it.

#include "lton_generators.h"

#include "ltn_node.h"
#include "ltu_color.h"
#include "ltu_vector.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QVector>

#include <atomic>
#include <memory>
#include <vector>

namespace LTOVNodes {

// Appends a point to points for each pair of numbers in text; every character outside a number
// separates. A trailing unpaired number is dropped; a number beyond the float range ends the
// parse (the pairs before it stay).
void parseFloatPairs(const QString &text, QList<VAZevir::Point2D> &points);
// The uniform Catmull-Rom curve of the segment from p1 to p2 (p0 and p3 its neighbours) at t.
VAZevir::Point2D catmullRomSpline(const VAZevir::Point2D &p0, const VAZevir::Point2D &p1,
    const VAZevir::Point2D &p2, const VAZevir::Point2D &p3, float t);
// The parameter of the curve point nearest to p on [tA, tB] of the segment (p0 .. p3), by at most
// five halvings towards p; dA and dB are the squared distances of the interval's ends. When the
// nearer end found beats *best, *best becomes its squared distance and its t is returned; else
// -1000000.
float closestCurvePoint(const VAZevir::Point2D &p, const VAZevir::Point2D &p0,
    const VAZevir::Point2D &p1, const VAZevir::Point2D &p2, const VAZevir::Point2D &p3, float tA,
    float tB, float dA, float dB, int depth, float *best);
// Whether the road position (distance along, distance from the centre line) lies on a lane mark:
// the lines at every multiple of laneWidth, markWidth wide on their outer side, dashed with
// dashLength in each period (the centre line unbroken when solidCentre is set).
bool laneMark(const VAZevir::Point2D &roadPos, float laneWidth, float period, float dashLength,
    float markWidth, bool solidCentre);

// Inputs "roadCol" and "outCol" (colour); outputs "alpha" (scalar) and "color" (colour), plain
// terminals through which consumers reach the node's own sample interfaces.
//
// The curve and what is derived from it (control points, approximation and a tree of its points,
// crossings, width and lane width) form one immutable record. Parameter changes build a new record
// and publish it by an atomic swap; every sample reads the one record it finds when it starts. A
// replaced record is freed on a later change once no sample is running (a count of running samples
// tells), so a render never reads freed memory and never waits.
//
// Ownership: the node owns its container, its terminals and its records; the linked colour
// generators belong upstream. Threads: the samples, insideStrip and getPreview are const, take no
// lock and run on many threads at once; parameters, links and update() change on the thread that
// edits the graph.
class NodeRoad : public OVNode, public Base1DGenerator, public Base3DGenerator
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodeRoad)

public:
    // A position on the curve: segment i runs from control point i to i + 1, t from 0 to 1.
    struct CurvePoint
    {
        CurvePoint() = default;
        CurvePoint(int segment, float t)
            : segment(segment)
            , t(t)
        { }
        int segment = 0;
        float t = 0.0f;
    };
    // A point of the curve's approximation with its curve position.
    struct CurveApproxPoint
    {
        CurveApproxPoint() = default;
        CurveApproxPoint(const VAZevir::Point2D &position, int segment, float t)
            : position(position)
            , segment(segment)
            , t(t)
        { }
        VAZevir::Point2D position;
        int segment;
        float t;
    };
    // What insideStrip writes about crossings: 1 the margin band around one, 2 its striped area;
    // 0 (never written) no crossing near.
    enum CrossingArea { NoCrossing = 0, CrossingMargin = 1, CrossingStripes = 2 };

    // The approximation holds at most this many points; a road whose step rule asks for more has
    // every segment's step widened by one factor until it fits (and keeps at most this many
    // control points).
    static constexpr int MaxApproximationPoints = 100000;

    static const OVNodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeRoad(int uid);
    ~NodeRoad() override;

    const OVNodeDescriptor *descriptor() const override { return &m_descriptor; }
    void *objectPtr() override { return this; }
    LTNodes::NodeParameterContainer *paramContainer() override { return &m_params; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &m_params; }
    const Base1DGenerator *toBase1DGenerator() const override { return this; }
    const Base3DGenerator *toBase3DGenerator() const override { return this; }

    // 1 on the road, 0 beside it and while there are fewer than two control points.
    float getSample(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const override;
    // White while there are fewer than two control points.
    void getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
        const VAZevir::Vector *footprint) const override;
    // The whole road in a square window 1.1 times the larger extent of the control points (the
    // unit square around the origin with fewer than two). Nothing on a null image. 0.
    int getPreview(QImage *image) const override;
    // Rebuilds the approximation of the curve and publishes it (the graph also calls it right
    // after adding the node).
    void update() override;

    // Whether p lies on the road; roadPos, when given, receives (distance along the road,
    // distance from the centre line); crossing, when given and p is near a crossing, receives 1
    // or 2 and is left alone otherwise.
    bool insideStrip(
        const VAZevir::Point2D &p, VAZevir::Point2D *roadPos, CrossingArea *crossing) const;

    // A colour input takes the source's colour interface (a loop is refused with -1) and its
    // constant goes inactive while it is linked.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // Null stands for every parameter.
    void paramChanged(VAZevir::Parameter *parameter) override;

    // Copies of the current record's parts.
    QList<VAZevir::Point2D> controlPoints() const;
    QVector<CurveApproxPoint> approximation() const;
    QList<CurvePoint> crossings() const;
    float laneWidth() const;

private:
    // The approximation's points sorted into boxes for a search of the nearest one (see
    // lton_road.cpp).
    class NearestPointTree;
    struct Record
    {
        QList<VAZevir::Point2D> controlPoints;
        QVector<CurveApproxPoint> approximation;
        // The length of the approximation's polyline from its first point to each point.
        QVector<float> lengthTo;
        // The approximation's points in a tree, made with the approximation when it is long
        // enough for the tree to beat a scan; null for a shorter one. The tree holds its own copy
        // of the points and never changes, so copies of the record (which hold the same
        // approximation) share it; a rebuilt approximation gets a new one.
        std::shared_ptr<const NearestPointTree> nearestPoints;
        QList<CurvePoint> crossings;
        float width = 6.0f;
        float laneWidth = 3.0f;
    };
    // Holds the record current when it was made for as long as it lives.
    class Reader
    {
    public:
        explicit Reader(const NodeRoad *node);
        ~Reader();
        Reader(const Reader &) = delete;
        Reader &operator=(const Reader &) = delete;
        const Record &record() const { return *m_record; }

    private:
        const NodeRoad *m_node;
        const Record *m_record;
    };

    static void rebuildApproximation(Record &record);
    static void snapCrossings(Record &record, const QString &text);
    // The index of the record's approximation point nearest to p, the last of equally near ones,
    // with its squared distance in *squaredDistance; -1 (and the search's bound) when there is
    // none. Through the record's tree where it has one, else by a scan.
    static int nearestPoint(
        const Record &record, const VAZevir::Point2D &p, float *squaredDistance);
    static void segmentPoints(
        const QList<VAZevir::Point2D> &points, int segment, VAZevir::Point2D (&out)[4]);
    bool insideStrip(const Record &record, const VAZevir::Point2D &p, VAZevir::Point2D *roadPos,
        CrossingArea *crossing) const;
    void sampleColour(const Record &record, const VAZevir::Point &p, const float (&uv)[2],
        float *colour, const VAZevir::Vector *footprint) const;
    void publish(std::unique_ptr<Record> record);

    LTNodes::NodeParameterContainer m_params;
    QString m_pointsText;
    QString m_crossText;
    float m_width;
    int m_enableLaneMarks;
    VAZevir::Color m_laneMarkColor;
    float m_laneMarkWidth;
    VAZevir::Color m_roadColor;
    VAZevir::Parameter *m_roadColorParam;
    const Base3DGenerator *m_roadInput;
    VAZevir::Color m_outsideColor;
    VAZevir::Parameter *m_outsideColorParam;
    const Base3DGenerator *m_outsideInput;

    std::atomic<const Record *> m_record;
    mutable std::atomic<int> m_readers;
    std::unique_ptr<const Record> m_current;
    // Replaced records that a sample may still read; freed once none runs.
    std::vector<std::unique_ptr<const Record>> m_retired;
};

} // namespace LTOVNodes
