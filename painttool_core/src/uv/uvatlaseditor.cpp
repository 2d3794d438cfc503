/*
 * Shows UV graphs as editable islands over the canvas and gives them back in UV space. setGraph
 * converts each graph to document coordinates and pairs it with a shape in the vector layer; graph
 * converts the other way. A press picks the current island or starts a rubber band, moves drag the
 * one or redraw the other, and the release settles the selection and reports moved points.
 * visualize and save apply a transform to a stored snapshot of the current island. The current
 * item shares its graph and shape with its entry in the item list, and cached face outlines must
 * be invalidated whenever points move.
 */
#include "uv/uvatlaseditor.h"

#include "base/paintchain.h"
#include "base/paintmouseevent.h"
#include "options/sizeoption.h"
#include "base/toolhandler.h"
#include "vector/khv_shape.h"

#include "ltui_styleconfig.h"

#include <QAction>
#include <QBuffer>
#include <QDataStream>
#include <QGraphicsSceneMouseEvent>
#include <QHash>
#include <QPainter>
#include <QPen>
#include <QSet>

#include <memory>

namespace {

// Sent down the event chain once a further canvas exists.
const QEvent::Type ViewCreatedEvent = QEvent::Type(QEvent::User + 106);

// Half the side of the square around a UV point inside which a press hits its item.
const double PointHitHalfSide = 10.0;

// The shape receives scene mouse events; the canvas hands the editor widget ones.
std::unique_ptr<QGraphicsSceneMouseEvent> sceneEvent(PaintMouseEvent &event)
{
    // The unique_ptr takes over the converted event, so it is freed when the handler's block ends.
    // Callers test it before passing it to the shape.
    return std::unique_ptr<QGraphicsSceneMouseEvent>(
        VectorLayer::toGraphicsSceneMouseEvent(&event));
}

void setColours(const UvAtlasItem &item, const QColor &dark, const QColor &light)
{
    if (kh_vector::Shape *shape = item.shape()) {
        shape->setDarkColor(dark);
        shape->setLightColor(light);
    }
}

} // namespace

const QString UvAtlasEditor::UUID = QStringLiteral("{b8d273fe-92c7-4cc9-b305-71cf77a07e65}");
const QColor UvAtlasEditor::UNSELECTED_DARK_COLOR = QColor(28, 159, 27);
const QColor UvAtlasEditor::UNSELECTED_LIGHT_COLOR = QColor(97, 168, 187);
const QColor UvAtlasEditor::SELECTED_DARK_COLOR = QColor(109, 33, 97);
const QColor UvAtlasEditor::SELECTED_LIGHT_COLOR = QColor(155, 21, 134);
const QSize UvAtlasEditor::ATLAS_PREVIEW_SIZE = QSize(400, 400);

// ---- UvAtlasItem ----

void UvAtlasItem::allocateGraph(const kh_vector::Graph &graph)
{
    m_graph = new kh_vector::Graph(graph);
}

void UvAtlasItem::deleteGraph()
{
    delete m_graph;
    m_graph = nullptr;
}

// Call this after allocateGraph: the shape gets its points from the item's graph and stays without
// any if there is none yet.
void UvAtlasItem::allocateShape()
{
    deleteShape();
    m_shape = new kh_vector::Shape();
    if (m_graph)
        m_shape->setGraph(*m_graph);
    m_shape->setModeType(kh_vector::UVPointModeType);
    m_shape->setDarkColor(UvAtlasEditor::UNSELECTED_DARK_COLOR);
    m_shape->setLightColor(UvAtlasEditor::UNSELECTED_LIGHT_COLOR);
    m_shape->setDrawOnlyContour(true);
}

// The shape must be out of the vector layer by now, which is why freeItems takes it out first; the
// layer would otherwise keep a pointer to a deleted object.
void UvAtlasItem::deleteShape()
{
    delete m_shape;
    m_shape = nullptr;
}

// Assigns into the existing graph object instead of replacing it, so the list entry and the
// current item, which point at the same graph, both see the change. An item without a graph stays
// as it is.
void UvAtlasItem::setGraph(const kh_vector::Graph &graph)
{
    if (!m_graph)
        return;
    *m_graph = graph;
    if (m_shape)
        m_shape->setGraph(*m_graph);
}

kh_vector::Graph UvAtlasItem::graph() const
{
    return m_graph ? *m_graph : kh_vector::Graph();
}

// The graph goes first because writing it yields the point table that the shape's record refers
// to. restore has to read in the same order and with the same stream version. An item lacking its
// graph or shape gives empty bytes, which restore ignores.
QByteArray UvAtlasItem::store() const
{
    QByteArray bytes;
    if (!m_graph || !m_shape)
        return bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_15);
    const QList<QSharedPointer<kh_vector::Point>> table = m_graph->serialize(stream);
    m_shape->serialize(stream, table);
    return bytes;
}

void UvAtlasItem::restore(const QByteArray &data)
{
    if (data.isEmpty() || !m_graph || !m_shape)
        return;
    QDataStream stream(data);
    stream.setVersion(QDataStream::Qt_5_15);
    const QList<QSharedPointer<kh_vector::Point>> table = m_graph->deserialize(stream);
    m_shape->deserialize(stream, table);
    // The points are back at their stored positions, so the bounds from before the restore no
    // longer fit.
    m_shape->recalcBoundingRect(table);
}

bool UvAtlasItem::contains(const QPointF &p) const
{
    if (!m_graph)
        return false;
    for (const kh_vector::Path &path : m_graph->pathes()) {
        if (path.toPainterPath().contains(p))
            return true;
    }
    return nearPoint(p);
}

// The hit area is a square, not a circle, and its edges count: a point at (100, 50) is hit from
// (90, 40) to (110, 60). This makes a point on the rim of a face easy to grab from outside.
bool UvAtlasItem::nearPoint(const QPointF &p) const
{
    if (!m_graph)
        return false;
    for (const QSharedPointer<kh_vector::Point> &point : m_graph->points()) {
        if (!point)
            continue;
        const QRectF square(point->x() - PointHitHalfSide, point->y() - PointHitHalfSide,
            2 * PointHitHalfSide, 2 * PointHitHalfSide);
        if (square.contains(p))
            return true;
    }
    return false;
}

// ---- UvAtlasEditor ----

UvAtlasEditor::UvAtlasEditor(QObject *parent)
    : Tool(parent)
{
    m_action = new QAction(toolName(), this);
    m_action->setCheckable(true);
    m_action->setChecked(false);
    m_action->setIcon(QIcon(LTStyleValue<QPixmap>(QStringLiteral("atlas_tool_icon"))));
    m_action->setToolTip(toolName());
    m_action->setStatusTip(toolName());
    connect(m_action, &QAction::triggered, this, &Tool::activate);
    m_actions.append(qMakePair(1u, m_action));
}

UvAtlasEditor::~UvAtlasEditor()
{
    // The shapes still in the layer go with it; the graphs are the editor's alone.
    for (UvAtlasItem &item : m_items)
        item.deleteGraph();
}

QString UvAtlasEditor::toolName() const
{
    return QObject::tr("UV Edit");
}

QPixmap UvAtlasEditor::toolIcon() const
{
    return QPixmap();
}

QList<QPair<unsigned int, QWidget *>> UvAtlasEditor::toolWidgets(int)
{
    return {};
}

QString UvAtlasEditor::uuid() const
{
    return UUID;
}

// May run again for the same editor: the size option is created once and then only registered
// anew, so its value is kept.
void UvAtlasEditor::setup(ToolHandler *handler)
{
    handler->registerTool(UUID, this, true);
    handler->registerTopVisualisationTarget(this);
    handler->registerEventLink(UUID, this);
    handler->registerTransformReceiver(UUID, this, 2);
    // Read by nothing: it holds the editor's place in the per-document option states.
    if (!m_sizeOption) {
        m_sizeOption = new SizeOption(tr("Atlas Size"), this);
        m_sizeOption->setValue(ATLAS_PREVIEW_SIZE);
    }
    handler->registerOption(m_sizeOption);
    handler->registerCanvasModificationListener(UUID, this);
    handler->registerMaterialPainter(UUID, this);
}

ActionList UvAtlasEditor::toolActions()
{
    return m_actions;
}

void UvAtlasEditor::onActivate()
{
    m_action->setChecked(true);
    updateViewport();
}

void UvAtlasEditor::onDeactivate()
{
    m_action->setChecked(false);
}

// Gives 0 by 0 while there is no paint chain; setGraph and uvToDocument both test for exactly that
// size.
QSize UvAtlasEditor::documentSize() const
{
    const PaintChain *chain = paintChain();
    return chain ? chain->documentRect().size() : QSize(0, 0);
}

QTransform UvAtlasEditor::uvToDocument(const QSize &size) const
{
    const int width = size.width();
    const int height = size.height();
    // Qt applies the leftmost factor first: v is flipped, then the unit square is scaled and moved
    // in by one pixel. At 400 by 400, UV (0, 0) becomes (1, 399) and UV (1, 1) becomes (399, 1).
    QTransform transform = QTransform::fromScale(1, -1) * QTransform::fromTranslate(0, 1)
        * QTransform::fromScale(width - 2, height - 2) * QTransform::fromTranslate(1, 1);
    const QSize shown = documentSize();
    // Without a document the layout is centred on the origin instead: at 400 by 400 the corner (1,
    // 399) moves to (-199, 199).
    if (shown.width() == 0 && shown.height() == 0)
        transform *= QTransform::fromTranslate(-(width / 2), -(height / 2));
    return transform;
}

// Builds a wholly new graph, leaving the points of the source untouched. Each source point is
// mapped once and looked up by address afterwards, so curves that met in one point still share
// one. Vertex, face and material indices are carried over.
kh_vector::Graph UvAtlasEditor::convertGraph(
    const kh_vector::Graph &graph, const QTransform &transform)
{
    const QList<QSharedPointer<kh_vector::Point>> table = graph.points();
    QList<QSharedPointer<kh_vector::Point>> converted;
    converted.reserve(table.size());
    // Where each old point sits in the table; the first position wins, as a search would find.
    QHash<const kh_vector::Point *, int> position;
    position.reserve(table.size());
    for (int i = 0; i < table.size(); ++i) {
        const QSharedPointer<kh_vector::Point> &point = table.at(i);
        if (!point) {
            // A null entry is kept so that positions in both tables stay equal; newPoint indexes
            // the new table with positions from the old one.
            converted.append(QSharedPointer<kh_vector::Point>());
            continue;
        }
        QSharedPointer<kh_vector::Point> moved(
            new kh_vector::Point(transform.map(point->position())));
        moved->setVertexIdx(point->vertexIdx());
        converted.append(moved);
        if (!position.contains(point.data()))
            position.insert(point.data(), i);
    }
    const auto newPoint = [&](const QSharedPointer<kh_vector::Point> &old) {
        const int index = old ? position.value(old.data(), -1) : 0;
        return index >= 0 ? converted.at(index) : QSharedPointer<kh_vector::Point>();
    };

    kh_vector::Graph result;
    for (const kh_vector::Path &path : graph.pathes()) {
        kh_vector::Path copy;
        copy.setFaceIdx(path.faceIdx());
        copy.setMaterialId(path.materialId());
        for (const kh_vector::Curve &curve : path.path()) {
            // Only the two ends carry over, so whatever else the old curve held is not in the
            // copy.
            kh_vector::Curve straight;
            straight.setStart(newPoint(curve.start()));
            straight.setEnd(newPoint(curve.end()));
            copy.addAtEnd(straight);
        }
        result.addPath(copy);
    }
    return result;
}

// The backward direction inverts the same matrix, so it undoes the forward one only for the same
// size.
kh_vector::Graph UvAtlasEditor::convertGraph(
    const kh_vector::Graph &graph, const QSize &size, bool forward) const
{
    const QTransform transform = uvToDocument(size);
    return convertGraph(graph, forward ? transform : transform.inverted());
}

// Each shape leaves the layer before it is deleted. The current item is reset as well, since it
// points at a graph and shape that have just been freed.
void UvAtlasEditor::freeItems()
{
    for (UvAtlasItem &item : m_items) {
        if (item.shape())
            m_layer.takeUvAtlasShape(item.shape());
        item.deleteShape();
        item.deleteGraph();
    }
    m_items.clear();
    m_currentItem = UvAtlasItem();
    // The snapshot's island is gone; a new shape may even take its address.
    m_snapshotShape = nullptr;
    m_faceHits.clear();
    m_faceHitsValid.clear();
}

void UvAtlasEditor::setGraph(const QVector<kh_vector::Graph> &graphs)
{
    // With no document to measure, the preview size stands in; a size of 0 by 0 would collapse the
    // layout in uvToDocument.
    QSize size = documentSize();
    if (size.width() == 0 && size.height() == 0)
        size = ATLAS_PREVIEW_SIZE;
    freeItems();
    for (const kh_vector::Graph &graph : graphs) {
        UvAtlasItem item;
        item.allocateGraph(convertGraph(graph, size, true));
        item.allocateShape();
        m_layer.addUvAtlasShape(item.shape());
        m_items.append(item);
    }
    // Runs after the list is filled, because the caches take their length from it.
    invalidateAllFaces();
    updateViewport();
}

// Returns one graph per item in list order, so the result lines up with the graphs given to
// setGraph.
QVector<kh_vector::Graph> UvAtlasEditor::graph() const
{
    QVector<kh_vector::Graph> graphs;
    const QSize size = documentSize();
    for (const UvAtlasItem &item : m_items)
        graphs.append(convertGraph(item.graph(), size, false));
    return graphs;
}

void UvAtlasEditor::setMaterialPreview(const QImage &image)
{
    // Kept even when no material chain is set, so that it can be drawn later, for instance when a
    // further canvas appears.
    m_materialPreview = image;
    showMaterialPreview();
}

void UvAtlasEditor::showMaterialPreview()
{
    if (!m_materialChain)
        return;
    m_materialChain->commit(m_materialPreview, m_materialPreview.rect());
    m_materialChain->updateChain();
}

void UvAtlasEditor::updateViewport()
{
    PaintChain *chain = paintChain();
    if (!chain)
        return;
    // Queued before the update starts, so that vectorAffectedArea has the whole document to hand
    // out. Without a chain the method has already returned and nothing piles up.
    m_affectedAreas.append(chain->documentRect());
    chain->updateFromTarget(this);
}

// ---- Vector target ----

QByteArray UvAtlasEditor::vectorInput()
{
    return m_layer.serealize();
}

void UvAtlasEditor::vectorChain(const QByteArray &data, const QRect &rect)
{
    // Out of the layer first, or reading the data would delete them with its UV shapes.
    for (const UvAtlasItem &item : qAsConst(m_items)) {
        if (item.shape())
            m_layer.takeUvAtlasShape(item.shape());
    }
    // Replaces the layer's contents while the items' shapes are outside it. They go back in
    // afterwards as the same objects, so the pointers in the items and in the current item stay
    // good.
    m_layer.deserealize(data);
    for (const UvAtlasItem &item : qAsConst(m_items)) {
        if (item.shape())
            m_layer.addUvAtlasShape(item.shape());
    }
    m_affectedAreas.append(rect);
}

QList<QRect> UvAtlasEditor::vectorAffectedArea()
{
    QList<QRect> areas;
    // The swap hands the areas over and empties the queue in one step, so an area is reported
    // once.
    areas.swap(m_affectedAreas);
    return areas;
}

QByteArray UvAtlasEditor::vectorOutput()
{
    return m_layer.serealize();
}

// ---- Hover highlight ----

void UvAtlasEditor::invalidateFaces(const UvAtlasItem &item)
{
    // Only marks the entry; faceHits rebuilds the outlines when they are next asked for, so a long
    // drag costs nothing here. An unknown item, or a cache not yet sized, needs no mark.
    const int index = m_items.indexOf(item);
    if (index >= 0 && index < m_faceHitsValid.size())
        m_faceHitsValid[index] = false;
}

void UvAtlasEditor::invalidateAllFaces()
{
    m_faceHits.fill(QVector<FaceHit>(), m_items.size());
    m_faceHitsValid.fill(false, m_items.size());
}

// Returns the cached outlines of one item, building them on first use after an invalidation. The
// index must lie within the item list. The reference points into the cache, so do not hold it
// across a call that invalidates or resizes it.
const QVector<UvAtlasEditor::FaceHit> &UvAtlasEditor::faceHits(int index)
{
    if (m_faceHitsValid.size() != m_items.size())
        invalidateAllFaces();
    if (!m_faceHitsValid.at(index)) {
        QVector<FaceHit> faces;
        if (const kh_vector::Graph *graph = m_items.at(index).graphObject()) {
            faces.reserve(graph->pathes().size());
            for (const kh_vector::Path &path : graph->pathes()) {
                const QPainterPath outline = path.toPainterPath();
                faces.append(FaceHit {path.faceIdx(), outline.boundingRect(), outline});
            }
        }
        m_faceHits[index] = faces;
        m_faceHitsValid[index] = true;
    }
    return m_faceHits.at(index);
}

// Tracks the faces under the pointer whether or not the tool is active, but passes the event on
// only while it is inactive.
void UvAtlasEditor::mouseMoveEvent(PaintMouseEvent &event)
{
    if (!m_items.isEmpty()) {
        const QPointF position = event.localPos();
        QVector<int> highlight;
        for (int i = 0; i < m_items.size(); ++i) {
            for (const FaceHit &face : faceHits(i)) {
                // The bounds hold every point the path contains.
                if (face.bounds.contains(position) && face.path.contains(position))
                    highlight.append(face.faceIdx);
            }
        }
        // Moving about inside face 12 keeps the list at [12] and sends nothing; leaving it for
        // empty space changes the list to [] and sends one signal.
        if (highlight != m_highlight) {
            m_highlight = highlight;
            emit highlightChanged();
        }
    }
    if (!isActive())
        AbstractMouseEventLink::mouseMoveEvent(event);
}

void UvAtlasEditor::leaveEvent(QEvent &)
{
    m_highlight.clear();
    emit highlightChanged();
}

// A newly made view shows neither the islands nor the material preview yet, so both are sent
// again. The event travels on in either case.
void UvAtlasEditor::generatedEvent(QEvent &event)
{
    if (event.type() == ViewCreatedEvent) {
        updateViewport();
        showMaterialPreview();
    }
    AbstractMouseEventLink::generatedEvent(event);
}

// ---- Editing ----

UvAtlasItem UvAtlasEditor::detectCurrentItem(const QPointF &position)
{
    // Where islands overlap, the first in list order wins.
    for (const UvAtlasItem &item : qAsConst(m_items)) {
        if (itemContains(item, position))
            return item;
    }
    return UvAtlasItem();
}

// Answers the same question as UvAtlasItem::contains, but from the cached outlines, which saves
// building a painter path per face on each query. An item outside the list has no cache entry and
// is asked directly.
bool UvAtlasEditor::itemContains(const UvAtlasItem &item, const QPointF &position)
{
    const int index = m_items.indexOf(item);
    if (index < 0 || !item.graphObject())
        return item.contains(position);
    for (const FaceHit &face : faceHits(index)) {
        if (face.bounds.contains(position) && face.path.contains(position))
            return true;
    }
    return item.nearPoint(position);
}

// Settles what the gesture will act on. The current island keeps the press if it is hit, even when
// another one lies over the same spot; otherwise the islands are searched. A hit goes to the
// shape, and a miss among several islands starts a rubber band.
void UvAtlasEditor::mousePressEvent(PaintMouseEvent &event)
{
    if (!isActive()) {
        AbstractMouseEventLink::mousePressEvent(event);
        return;
    }
    const QPointF position = event.localPos();
    if (m_currentItem.isValid())
        setColours(m_currentItem, UNSELECTED_DARK_COLOR, UNSELECTED_LIGHT_COLOR);
    if (!m_currentItem.isValid() || !itemContains(m_currentItem, position))
        m_currentItem = detectCurrentItem(position);
    if (m_currentItem.isValid())
        setColours(m_currentItem, SELECTED_DARK_COLOR, SELECTED_LIGHT_COLOR);
    if (m_currentItem.isValid() || m_items.size() != 1) {
        m_bandStart = position;
        m_bandEnd = position;
        // A band of an earlier gesture must not select anything for this one.
        m_bandRect = QRect();
    } else {
        // A single island takes the press even when it was missed, so its shape handles the whole
        // gesture and the editor draws no band.
        m_currentItem = m_items.first();
    }
    if (m_currentItem.isValid()) {
        if (const auto scene = sceneEvent(event))
            m_currentItem.shape()->mousePress(scene.get());
    }
    updateViewport();
}

void UvAtlasEditor::mouseMovedEvent(PaintMouseEvent &event)
{
    if (!isActive()) {
        AbstractMouseEventLink::mouseMovedEvent(event);
        return;
    }
    PaintChain *chain = paintChain();
    if (m_currentItem.isValid()) {
        if (const auto scene = sceneEvent(event))
            m_currentItem.shape()->mouseMove(scene.get());
        // The drag may have moved points, so the cached outlines would answer later hit tests with
        // the old faces.
        invalidateFaces(m_currentItem);
        updateViewport();
        return;
    }
    // Erased before the end point changes, because the erasing relies on the rectangle of the last
    // band drawn.
    clearNullSelection(chain);
    m_bandEnd = event.localPos();
    if (m_bandEnd != m_bandStart)
        drawNullSelection(chain);
}

void UvAtlasEditor::mouseReleaseEvent(PaintMouseEvent &event)
{
    if (!isActive()) {
        AbstractMouseEventLink::mouseReleaseEvent(event);
        return;
    }
    const QPointF position = event.localPos();
    PaintChain *chain = paintChain();
    // With a current island the shape finishes its own gesture. Otherwise the band chooses one,
    // after which both cases share the colouring and the working rectangle below.
    if (m_currentItem.isValid()) {
        if (const auto scene = sceneEvent(event))
            m_currentItem.shape()->mouseRelease(scene.get());
        invalidateFaces(m_currentItem);
    } else {
        clearNullSelection(chain);
        m_bandEnd = position;
        // The band ends here: its last rectangle selects, and nothing of it stays drawn.
        if (m_bandEnd != m_bandStart) {
            updateBandRect();
            clearNullSelection(chain);
        }
        // After a click without a drag the band rectangle is still empty and catches no point, so
        // with several islands none becomes current.
        defineCurrentItem();
    }
    if (m_currentItem.isValid()
        && (!m_currentItem.shape()->selectedPoints().isEmpty()
            || itemContains(m_currentItem, position))) {
        setColours(m_currentItem, SELECTED_DARK_COLOR, SELECTED_LIGHT_COLOR);
        calcWorkingRect();
    }
    updateViewport();
    if (m_currentItem.isValid() && m_currentItem.shape()->wasPointsMoved()) {
        // A snapshot from before the drag would undo it.
        m_snapshotShape = nullptr;
        emit changed();
    }
}

// Taking minimum and absolute difference lets the band be dragged in any direction. From (50.7,
// 20.2) to (10.4, 80.9) the rectangle starts at (10, 20) and measures 40 by 60, fractions being
// cut off.
void UvAtlasEditor::updateBandRect()
{
    const float startX = float(m_bandStart.x());
    const float startY = float(m_bandStart.y());
    const float endX = float(m_bandEnd.x());
    const float endY = float(m_bandEnd.y());
    m_bandRect = QRect(int(qMin(startX, endX)), int(qMin(startY, endY)),
        int(qAbs(endX - startX)), int(qAbs(endY - startY)));
}

void UvAtlasEditor::drawNullSelection(PaintChain *chain)
{
    updateBandRect();
    if (!chain)
        return;
    // One pixel more on each side makes room for the outline, which drawRect makes one pixel wider
    // and higher than its rectangle: a 40 by 60 band needs 41 by 61 pixels and gets an image of 42
    // by 62.
    const QRect grown = m_bandRect.adjusted(-1, -1, 1, 1);
    QImage copy = chain->topTarget().copy(grown);
    if (copy.isNull())
        return;
    {
        // The inner block ends the painter before the image is committed.
        QPainter painter(&copy);
        QPen pen(QColor(0, 0, 255, 196));
        pen.setDashPattern({4, 4});
        painter.setPen(pen);
        painter.drawRect(QRect(1, 1, m_bandRect.width(), m_bandRect.height()));
    }
    chain->commit(copy, grown);
    chain->updateChain();
}

void UvAtlasEditor::clearNullSelection(PaintChain *chain)
{
    if (!chain)
        return;
    // The transparent patch starts at the band's own corner and is two pixels larger each way,
    // which covers the outline's extra right column and bottom row.
    QImage clear(m_bandRect.width() + 2, m_bandRect.height() + 2,
        QImage::Format_ARGB32_Premultiplied);
    clear.fill(0);
    chain->commit(clear, m_bandRect.adjusted(0, 0, 2, 2));
    chain->updateChain();
}

// Makes the island with the most points inside the band current and leaves points selected on that
// one alone. A single island is taken whatever the band holds.
void UvAtlasEditor::defineCurrentItem()
{
    if (m_items.size() == 1) {
        m_currentItem = m_items.first();
        return;
    }
    if (m_items.isEmpty())
        return;
    int best = -1;
    int bestCount = 0;
    for (int j = 0; j < m_items.size(); ++j) {
        const UvAtlasItem &item = m_items.at(j);
        QList<QSharedPointer<kh_vector::Point>> caught;
        const kh_vector::Graph *graph = item.graphObject();
        if (graph) {
            for (const QSharedPointer<kh_vector::Point> &point : graph->points()) {
                if (point && m_bandRect.contains(int(point->x()), int(point->y())))
                    caught.append(point);
            }
        }
        if (!caught.isEmpty() && item.shape())
            item.shape()->setSelectedPoints(caught);
        // The strict comparison gives a tie to the earlier island: counts of 3, 5 and 5 choose the
        // second.
        if (caught.size() > bestCount) {
            best = j;
            bestCount = caught.size();
        }
    }
    if (best < 0)
        return;
    m_currentItem = m_items.at(best);
    // The first loop selected points on every island it caught, so the losers are cleared once the
    // winner is known.
    for (int j = 0; j < m_items.size(); ++j) {
        if (j == best || !m_items.at(j).shape())
            continue;
        QList<QSharedPointer<kh_vector::Point>> none;
        m_items.at(j).shape()->setSelectedPoints(none);
    }
}

void UvAtlasEditor::calcWorkingRect()
{
    const kh_vector::Shape *shape = m_currentItem.shape();
    if (!shape)
        return;
    const QList<QSharedPointer<kh_vector::Point>> selected = shape->selectedPoints();
    // The same limit of three as in transformCurrent: with fewer selected points the whole island
    // is transformed, so its bounds are used.
    if (selected.size() < 3) {
        m_workingRect = shape->boundingRect().toRect();
        return;
    }
    // The rectangle over the selected points, each taken at its nearest pixel.
    QPoint low = selected.at(0)->position().toPoint();
    QPoint high = low;
    for (const QSharedPointer<kh_vector::Point> &point : selected) {
        const QPoint p = point->position().toPoint();
        low = QPoint(qMin(low.x(), p.x()), qMin(low.y(), p.y()));
        high = QPoint(qMax(high.x(), p.x()), qMax(high.y(), p.y()));
    }
    // Both corners belong to the rectangle: from (10, 5) to (31, 40) it is 22 wide and 36 high.
    const QRect rect(low, high);
    m_workingRect = rect;
}

// ---- Transform receiver ----

void UvAtlasEditor::ensureSnapshot()
{
    // A snapshot taken for another shape must not be used, since restoring it would write that
    // island's geometry into this one.
    if (m_snapshot.isEmpty() || m_snapshotShape != m_currentItem.shape()) {
        m_snapshot = m_currentItem.store();
        m_snapshotShape = m_currentItem.shape();
    }
}

// Moves the points in place. After a restore the shape works on the graph's point table, so the
// graph follows and only the bounds need recalculating.
void UvAtlasEditor::transformSelectedPoints(const QTransform &transform)
{
    kh_vector::Shape *shape = m_currentItem.shape();
    for (const QSharedPointer<kh_vector::Point> &point : shape->selectedPoints()) {
        if (point)
            point->setPosition(transform.map(point->position()));
    }
    if (const kh_vector::Graph *graph = m_currentItem.graphObject())
        shape->recalcBoundingRect(graph->points());
}

void UvAtlasEditor::transformCurrent(const QTransform &transform)
{
    // Starting from the snapshot keeps previews from adding up: a shift by 5 followed by a shift
    // by 8 ends at 8, not 13. It also comes before the selection is counted, since the shape is
    // read back too.
    m_currentItem.restore(m_snapshot);
    invalidateFaces(m_currentItem);
    // Two selected points still move the whole island; from three on, only the selected points
    // move.
    if (m_currentItem.shape()->selectedPoints().size() < 3) {
        m_currentItem.setGraph(convertGraph(m_currentItem.graph(), transform));
        updateViewport();
    } else {
        transformSelectedPoints(transform);
    }
}

void UvAtlasEditor::visualize(const QTransform &transform, PaintChain *)
{
    if (!m_currentItem.isValid())
        return;
    // An identity transform changes no geometry; it records the present state as the base for the
    // transforms that follow.
    if (transform.isIdentity()) {
        m_snapshot = m_currentItem.store();
        m_snapshotShape = m_currentItem.shape();
        return;
    }
    ensureSnapshot();
    transformCurrent(transform);
}

// Applies the final transform to the snapshot, not on top of the last preview, then lets go of the
// island. The change is reported last, so a receiver that calls graph gets the finished layout.
void UvAtlasEditor::save(const QTransform &transform, VectorPaintChain *)
{
    if (!m_currentItem.isValid())
        return;
    ensureSnapshot();
    transformCurrent(transform);
    setColours(m_currentItem, UNSELECTED_DARK_COLOR, UNSELECTED_LIGHT_COLOR);
    QList<QSharedPointer<kh_vector::Point>> none;
    // Done while the current item still leads to the shape; the next line drops that link.
    m_currentItem.shape()->setSelectedPoints(none);
    m_currentItem = UvAtlasItem();
    m_snapshot.clear();
    m_snapshotShape = nullptr;
    updateViewport();
    emit changed();
}

void UvAtlasEditor::onCanvasModified(MutableCanvas *) { }

void UvAtlasEditor::setMaterialCanvas(PaintChain *chain)
{
    // Only stores the chain; the preview is drawn on the next setMaterialPreview or when a further
    // view is created.
    m_materialChain = chain;
}
