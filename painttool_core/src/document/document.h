#pragma once

// One open drawing of the paint editor: an id, a pixel size, a resolution, a name and a bottom-
// to-top list of layer entries (LayerGroup), each a single layer or a group. The document keeps
// the checked entries (the first is the one tools work on) and can pin one while a stroke runs;
// it keeps two full-size composites (with mask and material layers, and of the visible normal
// layers only), recomposited by rectangle: a change notes its rectangle, and a read first
// recomposites what changed since the last read. A document of one plain layer whose data holds
// the whole document keeps none: its composites are the layer's pixels, read in place (a
// composite handed out then holds the layer's data, which a later change of the layer copies
// first, as a kept composite was copied before its next recomposite). It turns the tools' commits
// into undoable commands after checking that the selected layer may be drawn on, and performs
// the structural edits (insert, remove, move, merge, group, ungroup, clone).
//
// The layer manager creates documents, keeps them by id and deletes them. The document is the
// Qt parent of its entries and of every layer inserted into it; a removed entry is deleted later,
// its layers stay children of the document. Each document also carries a process-wide serial of
// its own, so that undo commands made on a former document of the same id leave a new one alone.
// Every layer change reaches the document twice (from the layer and relayed by its entry). GUI
// thread only; every connection is direct.

#include "document/layeradapter.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPainter>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QVector>

class LayerGroup;
class LayerManagerVisualization;
class MaterialHandler;
class NormalLayer;
struct Material;
struct MaterialMask;

class KHDocument : public QObject
{
    Q_OBJECT

public:
    static constexpr int DEFAULT_DPI = 96;

    // An invalid size gives null composites and a 1 x 1 document size.
    KHDocument(int id, const QSize &size, MaterialHandler *materialHandler, const QImage &mask,
        QObject *parent = nullptr);
    // Removes every entry first, with the usual signals.
    ~KHDocument() override;

    int id() const { return m_id; }
    // Unique among every document made in this process; never reused.
    quint64 serial() const { return m_serial; }
    QSize size() const { return m_size; }
    int dpi() const { return m_dpi; }
    QImage mask() const { return m_mask; }
    bool isChanged() const { return m_changed; }
    QRect rect() const { return QRect(QPoint(0, 0), m_size); }
    // The name, with "*" while there are unsaved changes.
    QString name() const;
    int layersCount() const { return m_layerGroups.size(); }
    int selectedLayersCount() const { return m_checkedGroups.size(); }
    bool isEmpty() const { return m_layerGroups.isEmpty(); }
    LayerAdapter layer(int index) const { return LayerAdapter(index, m_id); }
    QList<LayerAdapter> layers() const;
    // The pinned entry, else the first checked one; index -1 with neither.
    LayerAdapter selectedLayer() const;
    // The entry at the index; null outside the list.
    LayerGroup *layerGroup(int index) const;
    // The index of the entry whose base layer is object; -1 for none.
    int layerPos(QObject *object) const;
    QList<QImage> images() const;
    QImage input() const;
    // input()'s size and input().copy(r), read from the layer without drawing all of it.
    QSize inputSize() const;
    QImage inputPart(const QRect &r) const;
    // input() read in place (see NormalLayer::imageView).
    QImage inputView() const;
    QByteArray vectorInput() const;
    QList<QRect> vectorRects() const;
    QList<QRect> currentRects() const;
    // The chosen composite over r: the composite itself (shared, copy-on-write) when r is the
    // whole document, else a copy of the part; a null image for an invalid r.
    QImage merge(const QRect &r, bool withMaskAndMaterial) const;
    // The composite with mask and material layers over r (cut to the document), reading its
    // pixels in place (see sharedImagePart); a null image for an invalid r.
    QImage mergedPart(const QRect &r) const;
    QList<MaterialMask> materialMasks() const;
    // Whether the content rectangle of the layer as last seen is kept; a destroyed layer's is
    // forgotten, so that a layer made later at the same address starts without one.
    bool knowsRectOf(const NormalLayer *layer) const { return m_knownRects.contains(layer); }

    void setChanged(bool changed);
    void setName(const QString &name) { m_name = name; }
    void setId(int id) { m_id = id; }
    // Emits dpiChanged also for the current value.
    void setDpi(int dpi);
    void setImportMode(bool on) { m_importMode = on; }
    bool importMode() const { return m_importMode; }
    void setSize(const QSize &size);
    void setMask(const QImage &mask);
    // -1 is on top; other positions outside 0..count go to the nearest end. A layer whose size
    // differs from the document's is refused (and deleted); addedLayer() goes out either way.
    void insertLayer(int position, const QString &name, double opacity, bool visible,
        const QImage &image, const QString &materialUuid);
    void addNormalLayer();
    // The name of a layer added now: "Layer n", n one more than the layers there are, or the
    // next number no layer or group of the document is called by.
    QString newLayerName() const;
    void removeLayer(int index);
    void clear();
    void mergeLayers(const QList<int> &indices);
    // A listed entry that is itself a group gives all its members.
    void groupLayers(const QList<int> &indices);
    QList<int> ungroupLayers(int index);
    void cloneLayer(int index, int to);
    void update(const QImage &image, const QRect &r);
    void updateVector(const QByteArray &blob, const QRectF &rect);
    void lockLayer();
    void unlockLayer();
    void cleanRects();
    void updateMerge(const QRect &r);
    // Hands the live compositing the layers below, the current layer and the layers above
    // (nothing in import mode or without a size). Set up again for the same compositing over the
    // same stack (entries, members, visibility, opacity, modes, lock, mask, size), only the area
    // changed since is drawn again, into the images it holds. A current entry that is a single
    // visible layer in Source Over whose data holds the whole document is handed as a reader of
    // the layer's pixels in place, not drawn.
    void setupVisualisation(LayerManagerVisualization *visualization);
    // The same, also in import mode.
    void refreshVisualisation(LayerManagerVisualization *visualization);

public slots:
    void setBackground(int background) { m_background = background; }
    void swapLayers(int first, int second);
    void setCompositionModeToLayer(int mode);
    void updateWithMaskAndMaterial(const QRect &r);
    void updateWithoutMaskAndMaterial(const QRect &r);

signals:
    void addedLayer();
    void removedLayer();
    void updateLayer(int index);
    void sizeChanged(QSize size);
    void layerMaterialChanged(int layerId);
    void changed();
    void layerChecked(bool checked);
    void dpiChanged(int dpi);
    void layerVisibilityChanged(bool visible);
    void lockChanged(bool locked);
    void needDeleted(int id);
    void vectorUpdate(int layerId);
    void layerCompositionModeChanged();
    void imageChanged(int id);

private slots:
    void layerUpdated(const QImage &image, const QRect &r);
    void updatedLayer();
    void checkLayer(bool checked);
    void vectorUpdated();
    void materialChanged(const Material &material);
    void materialRemoved(const QString &uuid);
    void updateMaterialMasks(const QRect &r);

private:
    void connectEntry(LayerGroup *entry);
    void composite(QImage &target, const QRect &r, bool withMaskAndMaterial) const;
    void compositeBand(QImage &rows, int top, const QRect &area, bool withMaskAndMaterial) const;
    // Draws the visible entries from index from up to (not including) to over area (document
    // coordinates) with the painter, whose origin lies at origin of the document: each entry's
    // picture of the whole area with its opacity and mode, as the composites draw them.
    void drawEntries(QPainter &painter, const QPoint &origin, const QRect &area, int from, int to,
        bool withMaskAndMaterial) const;
    // Hands the live compositing the painter of the entries above the current one.
    void setAbovePainter(LayerManagerVisualization *visualization);
    // Whether the composite without mask and material is the other one (no mask, no visible
    // material layer).
    bool compositesAreOne() const;
    // Whether both composites are the single entry's layer as it stands: no mask, one entry, a
    // visible plain layer (not a group, not a material layer) at full opacity in Source Over,
    // whose data holds the whole document as plain pixels. Drawn over transparent pixels such
    // data comes out unchanged, so its part over the document is the composite.
    bool compositesAreLayer() const;
    // Before a read: while compositesAreLayer(), the composites' own pictures and pending areas
    // are dropped; once it no longer holds, they are pictures of their own again, drawn anew over
    // the whole document.
    void settleComposites() const;
    // The layer's pixels over the document read in place, on an image with a fresh picture's
    // properties (as the composites have); only while compositesAreLayer().
    QImage layerComposite() const;
    // Gives the composite without mask and material the other one's pixels over r (an invalid r:
    // all of them); only while compositesAreOne().
    void copyCompositeArea(const QRect &r) const;
    // Notes that the composite must be drawn again over r (an invalid r: all of it).
    void notePending(QRegion &pending, const QImage &target, const QRect &r);
    // Recomposites what changed since the last read: both composites, or the one asked for.
    void flushComposites() const;
    void flushComposite(bool withMaskAndMaterial) const;
    // Notes a change of the pixels over r for the live compositing; a layer whose content
    // rectangle moved otherwise than r explains (cleared, cropped) adds its old and new one.
    void noteVisualChange(const QRect &r);
    // The state that decides how the live compositing's images are made.
    QVector<quint64> visualisationKey() const;
    void buildVisualisation(LayerManagerVisualization *visualization);
    // Draws the live compositing's images again over area, in place.
    void redrawVisualisation(QImage &before, QImage &layer, QImage &after, const QRect &area) const;
    // Shows the refusal of a commit.
    static void refuse(const QString &text);
    LayerGroup *selectedGroup() const;

    QList<LayerGroup *> m_layerGroups;
    QList<LayerGroup *> m_checkedGroups;
    LayerGroup *m_pinnedGroup = nullptr;
    QSize m_size;
    QImage m_mask;
    int m_id;
    mutable QImage m_compositeWithMaskAndMaterial;
    mutable QImage m_compositeWithoutMaskAndMaterial;
    mutable QRegion m_pendingWithMaskAndMaterial;
    mutable QRegion m_pendingWithoutMaskAndMaterial;
    // Whether the composites are read from the layer (see compositesAreLayer); both composites
    // are then null.
    mutable bool m_compositesAreLayer = false;
    // A live compositing set up from the document: the state and images it was given, and the
    // area changed since. The last two are kept.
    struct VisualRecord
    {
        LayerManagerVisualization *target = nullptr;
        QVector<quint64> key;
        qint64 imageKeys[3] = {0, 0, 0};
        QRegion dirty;
    };
    QVector<VisualRecord> m_visualRecords;
    // The content rectangle of every live layer as last seen.
    QHash<const NormalLayer *, QRect> m_knownRects;
    QRect m_currentRect;
    MaterialHandler *m_materialHandler;
    QString m_name = QStringLiteral("Untitled");
    bool m_changed = false;
    int m_dpi = DEFAULT_DPI;
    int m_background = 0;
    bool m_importMode = false;
    quint64 m_serial;
};
