// Fuzz target of the vector streams that UV islands and vector layers store: the bytes are a
// graph stream (kh_vector::Graph::deserialize), read from memory with the stream's default
// settings, as the layer and scene readers read it.
//
// Checks: the point table's entry 0 is null and it holds no more points than the bytes could
// hold (20 bytes a record); every curve read holds two real points of that table; a read that
// ends at a fault marks the stream corrupt. Whatever was read (the whole paths before a fault)
// is written and read again: that read succeeds with the same structure (paths, curves, face
// indices, vertex indices and which curve ends share a point).

#include "fuzz_support.h"

#include "khv_path.h"

#include <QByteArray>
#include <QDataStream>
#include <QHash>
#include <QSet>

#include <cstddef>
#include <cstdint>

using FuzzSupport::require;
using kh_vector::Curve;
using kh_vector::Graph;
using kh_vector::Path;
using kh_vector::Point;

namespace {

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    const QByteArray bytes = FuzzSupport::bytesOf(data, size);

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
    return 0;
}
