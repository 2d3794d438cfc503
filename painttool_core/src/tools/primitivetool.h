#pragma once

// The base of the primitive tools: tools with which the user draws one geometric primitive with
// the pointer (a free-hand curve, a rectangle, a polygon). The base turns pointer and key events
// into calls of one hook, updatePrimitive, through which the concrete tool rebuilds the
// primitive's path point by point. While the user drags, the path is previewed in the on-top
// overlay; once the primitive is complete its curves are added to the main vector shape of the
// current layer: the layer's blob is read from the vector chain into a scene of the tool's own,
// the path is added there and the new blob is committed back, where the document makes an
// undoable vector step of it. "Create New Shape" first adds an empty layer, so that every
// primitive gets a layer of its own.
//
// A primitive always becomes vector data: nothing here rasterises it. Paths with an empty or flat
// box are neither previewed nor committed.
//
// Owned by the editor facade (QObject child); the tool owns its option container and the
// "Creation Mode" choice. The chains and the layer manager are the editor's, set while the tool
// is active and null otherwise. GUI thread only.

#include "base/eventchain.h"
#include "base/tool.h"
#include "base/toolroles.h"

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

class ComboBoxOption;
class Option;

class PrimitiveTool : public CanvasTool,
                      public VisualiserOnTop,
                      public VectorHandler,
                      public AbstractEventListener,
                      public LayerGenerator
{
    Q_OBJECT

public:
    // Where drawPrimitive draws: the overlay, or the current layer through the vector chain.
    enum DrawTarget {
        PreviewTarget = 0,
        CommitTarget = 1,
    };

    // The pointer step a point comes from.
    enum PointType {
        PressPoint = 0,
        MovePoint = 1,
        ReleasePoint = 2,
    };

    PrimitiveTool(QString uuid, QObject *parent);
    ~PrimitiveTool() override;

    QWidget *toolSettings() override { return nullptr; }
    // With bit 8 the option container's panel (role 8); nothing otherwise.
    QList<QPair<unsigned int, QWidget *>> toolWidgets(int roles) override;
    QString uuid() const override { return identifier; }
    void setup(ToolHandler *handler) override;
    // Starts an empty primitive.
    void onActivate() override;
    // Clears the overlay and drops the primitive.
    void onDeactivate() override;

    void setCanvas(PaintChain *chain) override { canvas = chain; }
    void setTopVisualisationCanvas(VectorPaintChain *chain) override
    {
        topVisualisationCanvas = chain;
    }
    void setVectorCanvas(VectorPaintChain *chain) override { vectorCanvas = chain; }

    void mousePressEvent(PaintMouseEvent &event) override;
    void mouseReleaseEvent(PaintMouseEvent &event) override;
    void mouseMovedEvent(PaintMouseEvent &event) override;
    void keyReleaseEvent(QKeyEvent &event) override;

    void setLayerManager(LayerMgr *manager) override { layerManager = manager; }

    // A black solid pen of width 1, square cap and bevel join; no caller in the base.
    virtual void configurePainter(QPainter *painter);
    // Rebuilds the path with the point of a pointer step.
    virtual void updatePrimitive(const QPointF &point, PrimitiveTool::PointType type) = 0;
    virtual bool isFillable();
    // Empties the path (on activation, after Escape, Return or Enter).
    virtual void initializePrimitive();
    // Empties the path (after every commit by pointer and on deactivation).
    virtual void cleanupPrimitive();
    // Just before a commit by pointer; nothing in the base.
    virtual void completePrimitive();
    // Asked after every release: true commits, false previews and keeps the primitive.
    virtual bool isCompletedPrimitive();
    virtual bool isClosed() const;
    // When true the commit adds the paths of pathList() instead of the path.
    virtual bool isMultipath() const;
    virtual QList<QPainterPath> pathList();

    // The option container, to which concrete tools add their options after "Creation Mode".
    Option *option() const { return container; }
    ComboBoxOption *creationModeOption() const { return creationMode; }
    QPainterPath currentPath() const { return path; }

    // The overlay emptied over the document.
    void clearVisualization();
    // The path to the overlay (a fresh preview) or into the current layer.
    void drawPrimitive(PrimitiveTool::DrawTarget target);
    // The path's box grown by the margin (one pixel more on the left and top, two on the right
    // and bottom); null for an empty or invalid box.
    QRectF calculateBoundingRect();

protected:
    QPainterPath path;
    QString identifier;
    PaintChain *canvas = nullptr;
    VectorPaintChain *topVisualisationCanvas = nullptr;
    VectorPaintChain *vectorCanvas = nullptr;
    LayerMgr *layerManager = nullptr;
    Option *container;
    ComboBoxOption *creationMode;
    double margin = 1.0;
};
