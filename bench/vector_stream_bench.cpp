// The editable shape's byte form: writing a closed shape of 10,000 points and reading it back
// into a shape, against writing the same records (colours, flags, point table, curve records and
// editing state) with a bare QDataStream and reading them back into plain arrays, the step the
// form stands on. Goal: at most 3. And the same round trip of 100,000 points against 10,000:
// linear, goal at most 12.

#include "bench_support.h"

#include "vector/khv_shape.h"

#include <QByteArray>
#include <QColor>
#include <QDataStream>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QVector2D>

#include <cmath>
#include <vector>

namespace {

using kh_vector::Shape;

// A closed polygon of n points on a wobbly circle: n curves sharing their ends.
QPainterPath closedPath(int n)
{
    // The radius runs between 950 and 1050 in seven waves, so neighbouring points differ in both
    // coordinates.
    QPolygonF polygon;
    polygon.reserve(n + 1);
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        const double r = 1000 + 50 * std::sin(7 * a);
        polygon << QPointF(r * std::cos(a), r * std::sin(a));
    }
    // addPolygon does not close the outline by itself. Repeating the first point gives n + 1
    // points and so n segments, the last one ending where the first began.
    polygon << polygon.first();
    QPainterPath path;
    path.addPolygon(polygon);
    return path;
}

// Builds each shape on first use and keeps it for the rest of the process, so both round trips
// work from the same data and building it stays out of their timed regions.
Shape &shapeOf(int n)
{
    static Shape *small = nullptr;
    static Shape *large = nullptr;
    // Every n other than 10000 shares the second slot, and whichever comes first fixes its size. A
    // third size needs a slot of its own.
    Shape *&shape = n == 10000 ? small : large;
    if (!shape) {
        shape = new Shape();
        shape->addPath(closedPath(n));
        // Some editing state, so that every field carries something.
        auto impl = shape->impl();
        // The bare records repeat this state by hand: curve index 3, its start as point number 4,
        // and every tenth start selected. A change here must be made in bareRoundTrip too.
        impl->curCurveIdx = 3;
        impl->currentPoint = impl->curves.at(3).start();
        for (int i = 0; i < impl->curves.size(); i += 10)
            impl->selectedPoints.append(impl->curves.at(i).start());
    }
    return *shape;
}

void shapeRoundTrip(benchmark::State &state, int n)
{
    Shape &shape = shapeOf(n);
    const int curves = shape.impl()->curves.size();
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        const QByteArray bytes = shape.serialize();
        Shape read;
        const bool whole = read.deserialize(bytes);
        // The time is taken before the check and before the shape read back is destroyed, so
        // neither counts.
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (!whole || read.impl()->curves.size() != curves)
            state.SkipWithError("the shape did not read back");
    }
}

// One curve as plain values. Its ends are point numbers counted from 1, not pointers.
struct CurveRecord
{
    quint32 start;
    quint32 end;
    QVector2D startVector;
    QVector2D endVector;
    qint32 flags;
    bool changed;
};

// The same records as the shape writes, from plain arrays, and read back into plain arrays.
void bareRoundTrip(benchmark::State &state, int n)
{
    Shape &shape = shapeOf(n);
    std::vector<QPointF> points;
    std::vector<CurveRecord> curves;
    for (int i = 0; i < shape.impl()->curves.size(); ++i) {
        const kh_vector::Curve &curve = shape.impl()->curves.at(i);
        // Start points are enough, as each curve ends where the next one starts.
        points.push_back(curve.start()->position());
        // The remainder closes the ring: with n = 10000 the last curve, i = 9999, starts at point
        // 10000 and ends at point 1. This relies on the shape having exactly n curves.
        curves.push_back({quint32(i + 1), quint32((i + 1) % n + 1), curve.startVector(),
            curve.endVector(), qint32(curve.displayFlags()), curve.changed()});
    }
    std::vector<quint32> selected;
    for (int i = 0; i < n; i += 10)
        selected.push_back(quint32(i + 1));

    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        QByteArray bytes;
        {
            // The inner block ends the writer before the reader opens the same bytes.
            QDataStream out(&bytes, QIODevice::WriteOnly);
            // The version sets how Qt types are encoded, so writer and reader must name the same
            // one.
            out.setVersion(QDataStream::Qt_5_15);
            out << QColor(Qt::darkGray) << QColor(Qt::lightGray) << false << false;
            out << quint32(points.size());
            for (const QPointF &p : points)
                out << p.x() << p.y();
            out << quint32(curves.size());
            for (const CurveRecord &c : curves)
                out << c.start << c.end << c.startVector << c.endVector << c.flags << c.changed;
            out << quint32(4) << qint32(3) << qint32(0) << QVector2D();
            out << quint32(selected.size());
            for (quint32 i : selected)
                out << i;
            out << QRectF() << qint32(0) << QRectF();
        }
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_5_15);
        QColor dark;
        QColor light;
        bool contour = false;
        bool visualisation = false;
        // Holds three lengths in turn: points, curves, selected points. Each array must be sized
        // before the next read overwrites it.
        quint32 count = 0;
        in >> dark >> light >> contour >> visualisation >> count;
        std::vector<QPointF> readPoints(count);
        for (QPointF &p : readPoints) {
            double x = 0;
            double y = 0;
            in >> x >> y;
            p = QPointF(x, y);
        }
        in >> count;
        std::vector<CurveRecord> readCurves(count);
        for (CurveRecord &c : readCurves)
            in >> c.start >> c.end >> c.startVector >> c.endVector >> c.flags >> c.changed;
        quint32 current = 0;
        qint32 curCurve = 0;
        qint32 control = 0;
        QVector2D pending;
        in >> current >> curCurve >> control >> pending >> count;
        std::vector<quint32> readSelected(count);
        for (quint32 &i : readSelected)
            in >> i;
        QRectF rubberBand;
        qint32 mode = 0;
        QRectF affected;
        in >> rubberBand >> mode >> affected;
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        // A stream keeps its first error until it is reset, so one look at the end covers all the
        // reads above.
        if (in.status() != QDataStream::Ok || readCurves.size() != curves.size())
            state.SkipWithError("the records did not read back");
    }
}

void shape10k(benchmark::State &state)
{
    shapeRoundTrip(state, 10000);
}
void bare10k(benchmark::State &state)
{
    bareRoundTrip(state, 10000);
}
void shape100k(benchmark::State &state)
{
    shapeRoundTrip(state, 100000);
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    // The ratios below find their figures by these names, so a name must change in both places.
    BenchSupport::registerTimed({
        {"shape10k", shape10k, 50},
        {"bare10k", bare10k, 50},
        {"shape100k", shape100k, 5},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("byte form of a 10,000-point closed shape, written and read / bare records",
        "shape10k", "bare10k", "goal: at most 3");
    // Ten times the points would give a ratio of 10 if the cost were exactly linear; the goal
    // leaves a fifth on top.
    reporter.printRatio("the same of 100,000 points / of 10,000 points", "shape100k", "shape10k",
        "goal: at most 12", BenchSupport::RatioSpacing::None);
    benchmark::Shutdown();
    return reporter.finish();
}
