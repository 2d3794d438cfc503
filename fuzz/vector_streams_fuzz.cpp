// Fuzz target of the vector streams that UV islands and vector layers store. Byte 0 picks the
// reader (modulo 4), the rest are its bytes, read from memory as the layer and scene readers read
// them (QDataStream::Qt_5_15):
//   0: a graph stream (kh_vector::Graph::deserialize) with an editable shape's stream behind it
//      (kh_vector::Shape over the graph's table); the graph is also checked alone;
//   1: a shape's byte form (kh_vector::Shape::deserialize);
//   2: an uncompressed vector-layer stream (operator>> of VectorLayer);
//   3: a vector-layer blob (VectorLayer::deserealize).
//
// Graph checks: the point table's entry 0 is null and it holds no more points than the bytes
// could hold (20 bytes a record); every curve read holds two real points of that table; a read
// that ends at a fault marks the stream corrupt. Whatever was read (the whole paths before a
// fault) is written and read again: that read succeeds with the same structure (paths, curves,
// face indices, vertex indices and which curve ends share a point).
// Shape checks: every curve holds two points (of the table, behind a graph), the current curve
// index lies in -1..count-1, every selected point is a table point; what was read writes and
// reads back with the same curves and selection. Layer checks: every shape of the layer holds up
// as above, and what was read writes and reads back whole with the same main shape, UV-shape and
// item counts.

#include "fuzz_support.h"

#include "vector/genericvectoritem.h"
#include "khv_path.h"
#include "vector/khv_shape.h"
#include "vector/vectorlayer.h"

#include <QApplication>
#include <QBuffer>

#include <QByteArray>
#include <QDataStream>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

using FuzzSupport::require;
using kh_vector::Curve;
using kh_vector::Graph;
using kh_vector::Path;
using kh_vector::Point;
using kh_vector::Shape;

namespace {

void ensureApplication()
{
    static const bool made = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_vector_streams";
        static char *argv[] = {name, nullptr};
        new QApplication(argc, argv);
        return true;
    }();
    Q_UNUSED(made)
}

QByteArray written(const Graph &graph)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    graph.serialize(out);
    return bytes;
}

void checkCurvesInTable(const Graph &graph, const QList<QSharedPointer<Point>> &table)
{
    QSet<const Point *> known;
    for (int i = 1; i < table.size(); ++i) {
        require(!table.at(i).isNull(), "table entry past 0 is a real point");
        known.insert(table.at(i).data());
    }
    for (const Path &path : graph.pathes()) {
        const QList<Curve> curves = path.path();
        for (const Curve &curve : curves) {
            require(curve.start() && known.contains(curve.start().data()),
                "curve start is a table point");
            require(
                curve.end() && known.contains(curve.end().data()), "curve end is a table point");
        }
    }
}

void checkGraph(const QByteArray &bytes)
{
    const qint64 size = bytes.size();
    QDataStream in(bytes);
    Graph graph;
    const QList<QSharedPointer<Point>> table = graph.deserialize(in);
    require(!table.isEmpty() && table.at(0).isNull(), "entry 0 of the table is null");
    require(qint64(table.size() - 1) * 20 <= qint64(size), "no more points than the bytes hold");
    checkCurvesInTable(graph, table);
    require(in.status() == QDataStream::Ok || in.status() == QDataStream::ReadCorruptData,
        "a fault marks the stream corrupt");

    const QByteArray first = written(graph);
    QDataStream again(first);
    Graph reread;
    const QList<QSharedPointer<Point>> secondTable = reread.deserialize(again);
    require(again.status() == QDataStream::Ok, "what was read reads again");
    require(again.atEnd(), "the whole writing is read");
    checkCurvesInTable(reread, secondTable);
    require(reread.pathes().size() == graph.pathes().size(), "same path count");
    for (int i = 0; i < graph.pathes().size(); ++i) {
        require(reread.pathes().at(i).path().size() == graph.pathes().at(i).path().size(),
            "same curve count");
        require(
            reread.pathes().at(i).faceIdx() == graph.pathes().at(i).faceIdx(), "same face index");
    }
    // Sharing: the table of the graph read first, in its first-appearance order, lines up with
    // the table read back.
    const QList<QSharedPointer<Point>> firstTable = graph.points();
    require(firstTable.size() == secondTable.size(), "same point count");
    QHash<const Point *, int> firstIndex;
    QHash<const Point *, int> secondIndex;
    for (int i = 1; i < firstTable.size(); ++i) {
        firstIndex.insert(firstTable.at(i).data(), i);
        secondIndex.insert(secondTable.at(i).data(), i);
        require(
            firstTable.at(i)->vertexIdx() == secondTable.at(i)->vertexIdx(), "same vertex index");
    }
    for (int i = 0; i < graph.pathes().size(); ++i) {
        const QList<Curve> before = graph.pathes().at(i).path();
        const QList<Curve> after = reread.pathes().at(i).path();
        for (int k = 0; k < before.size(); ++k) {
            require(firstIndex.value(before.at(k).start().data())
                    == secondIndex.value(after.at(k).start().data()),
                "same start point");
            require(firstIndex.value(before.at(k).end().data())
                    == secondIndex.value(after.at(k).end().data()),
                "same end point");
        }
    }
}

// The shape invariants; table (when given) must hold every curve end and selected point.
void checkShape(const Shape &shape, const QList<QSharedPointer<Point>> *table)
{
    QSet<const Point *> known;
    if (table) {
        for (const QSharedPointer<Point> &p : *table)
            if (p)
                known.insert(p.data());
    }
    const kh_vector::Impl &impl = *shape.impl();
    for (const Curve &curve : impl.curves) {
        require(curve.start() && curve.end(), "a shape's curve holds two points");
        if (table)
            require(known.contains(curve.start().data()) && known.contains(curve.end().data()),
                "a shape's curve holds table points");
    }
    require(impl.curCurveIdx >= -1 && impl.curCurveIdx < impl.curves.size(),
        "the current curve index is -1 or a curve");
    require(impl.controlIdx == 0 || impl.controlIdx == 1, "the control index is 0 or 1");
    for (const QSharedPointer<Point> &p : impl.selectedPoints) {
        require(!p.isNull(), "a selected point is a point");
        if (table)
            require(known.contains(p.data()), "a selected point is a table point");
    }
    require(int(shape.modeType()) >= 0 && int(shape.modeType()) <= 2, "a known mode type");
}

// Selected points that the writers keep: those on a curve.
int selectedOnCurves(const Shape &shape)
{
    QSet<const Point *> ends;
    for (const Curve &curve : shape.impl()->curves)
        ends << curve.start().data() << curve.end().data();
    int count = 0;
    for (const QSharedPointer<Point> &p : shape.impl()->selectedPoints)
        count += ends.contains(p.data()) ? 1 : 0;
    return count;
}

void checkGraphAndShape(const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    Graph graph;
    const QList<QSharedPointer<Point>> table = graph.deserialize(in);
    Shape shape;
    shape.deserialize(in, table);
    checkShape(shape, &table);

    QByteArray written;
    {
        QDataStream out(&written, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        const QList<QSharedPointer<Point>> writtenTable = graph.serialize(out);
        shape.serialize(out, writtenTable);
    }
    QDataStream again(written);
    again.setVersion(QDataStream::Qt_5_15);
    Graph rereadGraph;
    const QList<QSharedPointer<Point>> rereadTable = rereadGraph.deserialize(again);
    Shape reread;
    // The shape's curves may hold points the graph does not (then they cannot be written).
    const bool whole = reread.deserialize(again, rereadTable);
    checkShape(reread, &rereadTable);
    if (whole)
        require(reread.impl()->curves.size() == shape.impl()->curves.size(), "same curve count");
}

void checkShapeBytes(const QByteArray &bytes)
{
    Shape shape;
    shape.deserialize(bytes);
    checkShape(shape, nullptr);
    // The bounds are a corner and a size, so their right and bottom edges are sums rounded to
    // doubles: a point may lie beyond them by a rounding of the bounds' larger coordinates (a
    // point at 7e-304 beside one at -0.1 widens them to the right edge 0).
    const QRectF bounds = shape.boundingRect();
    const auto within = [](double v, double low, double high) {
        const double slack = 4 * std::numeric_limits<double>::epsilon()
            * std::max({std::fabs(low), std::fabs(high), std::fabs(v)});
        return low - slack <= v && v <= high + slack;
    };
    for (const Curve &curve : shape.impl()->curves) {
        require(within(curve.start()->x(), bounds.left(), bounds.right())
                && within(curve.start()->y(), bounds.top(), bounds.bottom()),
            "the bounds hold every point");
    }
    Shape reread;
    require(reread.deserialize(shape.serialize()), "what was read reads again whole");
    checkShape(reread, nullptr);
    require(reread.impl()->curves.size() == shape.impl()->curves.size(), "same curve count");
    require(reread.impl()->selectedPoints.size() == selectedOnCurves(shape),
        "the selection on curves is kept");
    Shape third;
    require(third.deserialize(reread.serialize()), "the second writing reads whole");
    require(third.serialize() == reread.serialize(), "the writing is stable");
}

bool hasCurves(const VectorLayer &layer)
{
    return layer.hasShape() && !layer.shape()->isEmpty();
}

void checkLayer(const VectorLayer &layer)
{
    if (layer.hasShape())
        checkShape(*layer.shape(), nullptr);
    for (Shape *shape : layer.uvAtlasShapes())
        checkShape(*shape, nullptr);
    for (GenericVectorItem *item : layer.genericItems())
        require(item != nullptr && item->scene() == &layer, "items are in the scene");

    VectorLayer reread;
    require(reread.deserealize(layer.serealize()), "a blob the layer wrote reads whole");
    require(hasCurves(reread) == hasCurves(layer), "same main shape");
    require(reread.uvAtlasShapes().size() == layer.uvAtlasShapes().size(), "same UV shapes");
    require(reread.genericItems().size() == layer.genericItems().size(), "same items");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    ensureApplication();
    if (size == 0)
        return 0;
    const QByteArray bytes = FuzzSupport::bytesOf(data + 1, size - 1);
    switch (data[0] % 4) {
    case 0:
        checkGraph(bytes);
        checkGraphAndShape(bytes);
        break;
    case 1:
        checkShapeBytes(bytes);
        break;
    case 2: {
        VectorLayer layer;
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_5_15);
        in >> layer;
        checkLayer(layer);
        break;
    }
    default: {
        VectorLayer layer;
        layer.deserealize(bytes);
        checkLayer(layer);
        break;
    }
    }
    return 0;
}
