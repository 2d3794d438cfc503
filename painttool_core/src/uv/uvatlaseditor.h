#pragma once

// The UV atlas editor, the paint-editor tool "UV Edit": it shows the UV layout of the object whose
// texture is painted as outlines over the texture, reports the mesh faces under the pointer, lets
// the user select and drag UV points while it is the active tool, offers the current island graph
// to the transform tools as their receiver and shows the object's material preview under the
// painting.
//
// UV graphs arrive in UV space (setGraph) and leave in it (graph()); inside the editor they are
// in document pixels: u grows to the right, v = 0 is the bottom row, and the unit square spans
// the pixels 1 to W - 1 across and H - 1 to 1 down.
//
// Ownership: every UvAtlasItem is a handle on a graph and a shape that the editor owns. The
// editor frees both of each item when setGraph replaces the items and frees the graphs when it
// goes; the shapes still in its vector layer go with the layer. Copies of an item (the current
// item among them) share the two objects and never free anything. Interface thread only.

#include "base/eventchain.h"
#include "base/painttarget.h"
#include "base/tool.h"
#include "base/toolroles.h"
#include "vector/vectorlayer.h"

#include "khv_path.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTransform>
#include <QVector>

class SizeOption;
class ToolHandler;
namespace kh_vector {
class Shape;
}

// One UV graph in document pixels with the shape that draws and edits it. A handle: copies share
// the graph and the shape, and the item frees them only through deleteGraph and deleteShape,
// which the editor calls.
class UvAtlasItem
{
public:
    // No graph, no shape.
    UvAtlasItem() = default;

    // The item's graph becomes a new copy of graph (paths copied, points shared with it).
    void allocateGraph(const kh_vector::Graph &graph);
    void deleteGraph();
    // Frees any shape, then makes a parentless shape over the item's graph in the UV-point mode,
    // in the unselected colours, drawing its contour only.
    void allocateShape();
    void deleteShape();
    // Assigns graph's path list to the item's graph and hands the shape the graph again.
    void setGraph(const kh_vector::Graph &graph);
    // A copy of the item's graph whose points stay shared with it; an empty graph without one.
    kh_vector::Graph graph() const;
    kh_vector::Graph *graphObject() const { return m_graph; }
    kh_vector::Shape *shape() const { return m_shape; }
    // Whether the item has a shape.
    bool isValid() const { return m_shape != nullptr; }
    // Items are the same when they hold the same shape.
    bool operator==(const UvAtlasItem &other) const { return m_shape == other.m_shape; }
    bool operator!=(const UvAtlasItem &other) const { return !(*this == other); }

    // The graph stream followed by the shape's state written against the graph's point table.
    QByteArray store() const;
    // Reads bytes written by store() back into the same graph and shape. Empty bytes change
    // nothing (they would empty the item).
    void restore(const QByteArray &data);

    // Whether a face path of the graph contains p, or else whether p lies in the 20 x 20 square
    // (edges included) around a point of the graph.
    bool contains(const QPointF &p) const;
    // Whether p lies in the 20 x 20 square (edges included) around a point of the graph.
    bool nearPoint(const QPointF &p) const;

private:
    kh_vector::Graph *m_graph = nullptr;
    kh_vector::Shape *m_shape = nullptr;
};

class UvAtlasEditor : public Tool,
                      public VectorPaintTarget,
                      public AbstractMouseEventLink,
                      public TransformReceiver,
                      public CanvasModificationListener,
                      public MaterialPainter
{
    Q_OBJECT

public:
    static const QString UUID;
    static const QColor UNSELECTED_DARK_COLOR;
    static const QColor UNSELECTED_LIGHT_COLOR;
    static const QColor SELECTED_DARK_COLOR;
    static const QColor SELECTED_LIGHT_COLOR;
    // The layout size used while the canvas shows no document.
    static const QSize ATLAS_PREVIEW_SIZE;

    explicit UvAtlasEditor(QObject *parent = nullptr);
    ~UvAtlasEditor() override;

    // Tool: "UV Edit", no icon, no widgets, one action (flags 1) that activates the tool.
    QString toolName() const override;
    QPixmap toolIcon() const override;
    QList<QPair<unsigned int, QWidget *>> toolWidgets(int mask) override;
    QString uuid() const override;
    // Registers the tool (listed), the on-top visualisation target, the event link, the transform
    // receiver (priority 2), a size option of 400 x 400 that nothing reads (it keeps the facade's
    // per-document option list in its fixed order), the canvas-modification listener and the
    // material painter.
    void setup(ToolHandler *handler) override;
    ActionList toolActions() override;
    // Checks the action and refreshes the view; deactivation unchecks it.
    void onActivate() override;
    void onDeactivate() override;

    // Replaces every item by one per graph (UV space), laid out on the document, or on
    // ATLAS_PREVIEW_SIZE centred on the origin while there is none. The current item becomes
    // invalid.
    void setGraph(const QVector<kh_vector::Graph> &graphs);
    // One graph per item, in item order, back in UV space.
    QVector<kh_vector::Graph> graph() const;
    // The face indices under the pointer, one entry per item whose face contains it.
    QVector<int> currentHighlight() const { return m_highlight; }
    // Keeps the image and shows it on the material chain while one is connected.
    void setMaterialPreview(const QImage &image);
    QImage materialPreview() const { return m_materialPreview; }
    // Lets go of the kept preview without showing anything: it belongs to a document that is no
    // longer the current one (the next texture's painter sends its own).
    void dropMaterialPreview() { m_materialPreview = QImage(); }
    // Records the whole document as changed and updates the on-top chain from this target.
    void updateViewport();

    QList<UvAtlasItem> items() const { return m_items; }
    UvAtlasItem currentItem() const { return m_currentItem; }
    VectorLayer &layer() { return m_layer; }
    QAction *action() const { return m_action; }
    QRect bandRect() const { return m_bandRect; }

    // The transform from UV space to document pixels for a document of size; the centring on
    // the origin applies while the editor's chain shows no document.
    QTransform uvToDocument(const QSize &size) const;
    // The graph with every point mapped by transform; shared points stay shared, curves become
    // straight, face indices and material ids are kept.
    static kh_vector::Graph convertGraph(const kh_vector::Graph &graph, const QTransform &transform);
    kh_vector::Graph convertGraph(const kh_vector::Graph &graph, const QSize &size, bool forward) const;

    // VectorPaintTarget: the layer's blob in both directions.
    QByteArray vectorInput() override;
    void vectorChain(const QByteArray &data, const QRect &rect) override;
    QList<QRect> vectorAffectedArea() override;
    QByteArray vectorOutput() override;

    // AbstractMouseEventLink. The hover highlight works whether or not the tool is active; the
    // editing handlers act only while it is active and pass the event on otherwise.
    void mouseMoveEvent(PaintMouseEvent &event) override;
    void mouseMovedEvent(PaintMouseEvent &event) override;
    void mousePressEvent(PaintMouseEvent &event) override;
    void mouseReleaseEvent(PaintMouseEvent &event) override;
    void leaveEvent(QEvent &event) override;
    void generatedEvent(QEvent &event) override;

    // TransformReceiver: the current item. Fewer than three selected points transform the whole
    // item, three or more only those points. Every preview starts from the snapshot taken at the
    // identity; without a snapshot of the current item one is taken first.
    QRect workingRect() const override { return m_workingRect; }
    void visualize(const QTransform &transform, PaintChain *chain) override;
    void save(const QTransform &transform, VectorPaintChain *chain) override;
    bool canBeTransformed() const override { return m_currentItem.isValid(); }

    void onCanvasModified(MutableCanvas *canvas) override;
    void setMaterialCanvas(PaintChain *chain) override;

signals:
    // The current item's geometry changed through a point drag or a finished transform.
    void changed();
    // The highlight changed, or the pointer left the canvas.
    void highlightChanged();

private:
    // A face of an item as the hover test reads it: built once per geometry change.
    struct FaceHit
    {
        int faceIdx;
        QRectF bounds;
        QPainterPath path;
    };

    void freeItems();
    QSize documentSize() const;
    UvAtlasItem detectCurrentItem(const QPointF &position);
    // UvAtlasItem::contains over the hover test's kept faces of a listed item.
    bool itemContains(const UvAtlasItem &item, const QPointF &position);
    void defineCurrentItem();
    void calcWorkingRect();
    // The band's rectangle from its start to its end.
    void updateBandRect();
    void drawNullSelection(PaintChain *chain);
    void clearNullSelection(PaintChain *chain);
    void transformCurrent(const QTransform &transform);
    void transformSelectedPoints(const QTransform &transform);
    // Takes a snapshot of the current item unless one of it exists.
    void ensureSnapshot();
    void showMaterialPreview();
    // The hover test's faces of item index, rebuilt when the item's geometry changed.
    const QVector<FaceHit> &faceHits(int index);
    void invalidateFaces(const UvAtlasItem &item);
    void invalidateAllFaces();

    ActionList m_actions;
    QAction *m_action = nullptr;
    VectorLayer m_layer;
    QList<UvAtlasItem> m_items;
    UvAtlasItem m_currentItem;
    QList<QRect> m_affectedAreas;
    QByteArray m_snapshot;
    // The shape of the item the snapshot was taken of.
    const kh_vector::Shape *m_snapshotShape = nullptr;
    QVector<int> m_highlight;
    QRect m_workingRect;
    QImage m_materialPreview;
    PaintChain *m_materialChain = nullptr;
    QPointF m_bandStart;
    QPointF m_bandEnd;
    QRect m_bandRect;
    SizeOption *m_sizeOption = nullptr;
    // Per item, in item order: its faces for the hover test and whether they are current.
    QVector<QVector<FaceHit>> m_faceHits;
    QVector<bool> m_faceHitsValid;
};
