#pragma once

// The base of the paint editor's transform tools (the move tool, the free scaling, perspective
// and distortion modes, the rotate and flip tools). It owns what they share: the target (the
// transform receiver the editor hands it, a layer, the selection or the UV atlas, or the whole
// canvas through the mutable canvas), the base transform applied before the tool's own (the free
// transform group carries earlier modes' work in it), the frame scene whose first control is the
// frame outline and which is shown, serialised, on the on-top chain, the preview through the
// receiver, the apply step that commits the combined transform as one undo macro "Transforming",
// and the routing of mouse, key and generated events.
//
// A concrete tool supplies its identity, its controls (addControl, from its constructor; it owns
// them, the base only puts them into its scene), their placement and its transform; its mouse
// handlers call the base handler first, then change the transform and call preview() and
// updateScene(). The chains, receiver and mutable canvas are borrowed and set only while the tool
// is active; the frame scene, the frame item and a cursor builder made by setup() are the tool's.
//
// States: 0 nothing prepared; 1 prepared (the transform is live, apply() commits it and
// deactivation applies it); 2 held (prepared, but nothing is committed; the free transform group
// holds a mode whose transform it folded into its own). Geometry failures are debug messages
// only. GUI thread only.

#include "base/eventchain.h"
#include "base/tool.h"
#include "base/toolroles.h"
#include "vector/transformitem.h"

#include <QList>
#include <QPair>
#include <QPoint>
#include <QPointer>
#include <QPolygonF>
#include <QRect>
#include <QTransform>

#include <memory>

class QAction;
class QIcon;
class QToolButton;
class TransformCursorBuilder;
class VectorLayer;

class TransformTool : public CanvasTool,
                      public Visualiser,
                      public VisualiserOnTop,
                      public VisibleSizeVisualiser,
                      public VectorHandler,
                      public Transformer,
                      public CanvasModifier,
                      public AbstractEventListener,
                      public ViewportGeometryListener
{
    Q_OBJECT

public:
    enum State : int {
        IdleState = 0,
        PreparedState = 1,
        HeldState = 2,
    };

    enum TransformTarget : int {
        ReceiverTarget = 0,
        CanvasTarget = 1,
    };

    // Set by a double click in any transform tool, cleared by the next release in any of them:
    // the release that ends a double click is never a drag's end.
    static bool DOUBLE_CLICK;

    explicit TransformTool(QObject *parent = nullptr);
    ~TransformTool() override;

    // Registers the tool with every role under its uuid and, when it has no cursor builder yet,
    // makes one (its child) and registers it as the tool's cursor.
    void setup(ToolHandler *handler) override;
    // Prepares.
    void onActivate() override;
    // In a prepared state: applies (unless held), clears the frame, back to state 0, resets the
    // cursor builder.
    void onDeactivate() override;

    // The tools draw nothing into the main or the visible-size chain: those two are not kept.
    void setCanvas(PaintChain *) override { }
    void setVisualisationCanvas(PaintChain *chain) override { m_visualisationChain = chain; }
    void setTopVisualisationCanvas(VectorPaintChain *chain) override { m_onTopChain = chain; }
    void setVectorCanvas(VectorPaintChain *chain) override { m_vectorChain = chain; }
    void setTransformReceiver(TransformReceiver *receiver) override { m_receiver = receiver; }
    void setMutableCanvas(MutableCanvas *canvas) override { m_mutableCanvas = canvas; }
    void setVisibleSizeCanvas(PaintChain *) override { }
    // The view scale in percent; previews again.
    void scaleChanged(int scale) override;

    // Each hands the event to the frame scene and accepts it. A drag step first announces the
    // combined transform as it stood. A release after a double click is neither handed on nor
    // accepted; a double click inside the frame's bounding rectangle applies, clears and
    // deactivates the tool.
    void mousePressEvent(PaintMouseEvent &event) override;
    void mouseReleaseEvent(PaintMouseEvent &event) override;
    void mouseMovedEvent(PaintMouseEvent &event) override;
    void mouseMoveEvent(PaintMouseEvent &event) override;
    void mouseDoubleClickEvent(PaintMouseEvent &event) override;
    // Escape prepares afresh (the tool's own transform is dropped, the base transform stays);
    // Return and Enter apply, clear and deactivate.
    void keyPressEvent(QKeyEvent &event) override;
    // 1100 applies and clears; 1101 deactivates; 1103 and 1104 drop every transform and prepare
    // afresh; 1105 drops every transform and clears the frame, the state stays.
    void generatedEvent(QEvent &event) override;

    // Back to the identity transform and an unplaced control set.
    virtual void reset() = 0;
    virtual void initializeControls(const QRectF &rect) = 0;
    // The base calls this one, with the working rectangle through the base transform.
    virtual void initializeControls(const QPolygonF &polygon) = 0;
    // The controls follow the current transform.
    virtual void updateControls() = 0;
    // The tool's own transform, applied after the base transform.
    virtual QTransform transform() const = 0;
    // The centre of the working rectangle through both transforms, rounded.
    virtual QPoint currentCenter() const;
    // Whether the frame outline is the bounding box of the transformed rectangle.
    virtual bool useBoundingBox() const { return false; }

    void addControl(TransformItem *item) { m_controls.append(item); }
    QList<TransformItem *> controls() const { return m_controls; }
    TransformItem *frameItem() { return &m_frameItem; }
    // Handing a base transform clears droppedBaseTransform().
    void setBaseTransform(const QTransform &transform)
    {
        m_baseTransform = transform;
        m_baseDropped = false;
    }
    QTransform baseTransform() const { return m_baseTransform; }
    // Whether the tool dropped the base transform it was handed (it committed it, or an undo or
    // a selection change started it over), even one that was the identity.
    bool droppedBaseTransform() const { return m_baseDropped; }
    void setState(State state) { m_state = state; }
    State state() const { return m_state; }
    void setTransformTarget(TransformTarget target) { m_target = target; }
    TransformTarget transformTarget() const { return m_target; }
    // Borrowed; a tool with a builder registers none of its own in setup().
    void setCursorBuilder(TransformCursorBuilder *builder) { m_cursorBuilder = builder; }
    TransformCursorBuilder *cursorBuilder() const { return m_cursorBuilder; }
    int viewScale() const { return m_viewScale; }
    TransformReceiver *transformReceiver() const { return m_receiver; }
    MutableCanvas *mutableCanvas() const { return m_mutableCanvas; }
    VectorPaintChain *topVisualisationCanvas() const { return m_onTopChain; }
    PaintChain *visualisationCanvas() const { return m_visualisationChain; }

    // The receiver's (or, for the canvas target, the mutable canvas') working rectangle; a null
    // rectangle without one.
    QRect workingRect() const;
    // In state 0 only: reset(), createScene(), state 1.
    void prepare();
    // The receiver's preview of the combined transform (receiver target, transformable only).
    void preview();
    // In state 1 only: commits the transform (see the source for the two targets).
    void apply();
    // Puts the controls into the frame scene, places them on the working rectangle and shows it.
    void createScene();
    // Redraws the frame outline through both transforms, lets the controls follow, shows it.
    void updateScene();
    // Shows an empty scene on the on-top chain; the frame scene keeps its controls.
    void clearScene();
    VectorLayer *frameScene() const { return m_frameScene.get(); }

    // The rotation by angle degrees (clockwise on the screen) about centre.
    static QTransform rotationAbout(const QPointF &centre, double angle);

signals:
    void transformChanged(QTransform t);

protected:
    // A new action of the tool (its child), the text also its tool and status tip. As a button
    // it is the default action of a new tool button without a parent, listed by toolButtons(),
    // kept (keepsWidget) and deleted with the tool unless a widget holds it; otherwise it is
    // listed by canvasActions(). The caller connects it.
    QAction *addCommand(const QString &text, const QIcon &icon, bool asButton);
    ActionList canvasActions() const { return m_canvasActions; }
    QList<QPair<unsigned int, QWidget *>> toolButtons() const { return m_buttons; }

private:
    // The frame scene serialised onto the on-top chain over its scene rectangle.
    void showScene();
    // The working rectangle's closed polygon through the base transform (and then through
    // extra).
    QPolygonF framePolygon(const QTransform &extra = QTransform()) const;
    // Sets the base transform to the identity and notes the drop (droppedBaseTransform()).
    void dropBaseTransform();

    PaintChain *m_visualisationChain = nullptr;
    VectorPaintChain *m_onTopChain = nullptr;
    VectorPaintChain *m_vectorChain = nullptr;
    TransformReceiver *m_receiver = nullptr;
    MutableCanvas *m_mutableCanvas = nullptr;
    TransformCursorBuilder *m_cursorBuilder = nullptr;
    QTransform m_baseTransform;
    bool m_baseDropped = false;
    // Declared before the frame item: the item leaves the scene when destroyed, then the scene
    // goes. Controls of a concrete tool leave it the same way, being destroyed before the base.
    std::unique_ptr<VectorLayer> m_frameScene;
    QList<TransformItem *> m_controls;
    TransformItem m_frameItem;
    State m_state = IdleState;
    TransformTarget m_target = ReceiverTarget;
    int m_viewScale = 100;
    ActionList m_canvasActions;
    QList<QPair<unsigned int, QWidget *>> m_buttons;
};
