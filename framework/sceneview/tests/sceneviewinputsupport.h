#pragma once

// Shared by the input and drop tests of the scene view: a view whose input handlers, viewport and
// drawers the tests reach directly, a core that is also the tools' event dispatcher (so that the
// view makes manipulator drawers for it), and synthesised mouse, wheel and key events.

#include "sceneviewtestsupport.h"

#include "ltsv_sceneview.h"

#include "lton_eventdispatcher.h"

#include <QMouseEvent>
#include <QWheelEvent>

namespace LTOVNodes {
class NodeGraphDrawer;
} // namespace LTOVNodes

namespace SceneViewTest {

// A scene view with a 400 x 300 viewport (no device-pixel scaling, no letterboxing) whose
// protected handlers and members the tests use. Counts its paints.
class InputView : public LTSceneView
{
public:
    static constexpr int ViewportWidth = 400;
    static constexpr int ViewportHeight = 300;

    explicit InputView(LTCore *core, QWidget *parent = nullptr);

    using LTSceneView::dragEnterEvent;
    using LTSceneView::dropEvent;
    using LTSceneView::enterEvent;
    using LTSceneView::keyPressEvent;
    using LTSceneView::mouseDoubleClickEvent;
    using LTSceneView::mouseMoveEvent;
    using LTSceneView::mousePressEvent;
    using LTSceneView::mouseReleaseEvent;
    using LTSceneView::resizeGL;
    using LTSceneView::wheelEvent;

    const CameraState &camera() const { return m_cameraState; }
    float cameraDistance() const { return m_cameraDistance; }
    LTOVNodes::NodeGraphDrawer *graphDrawer() const { return m_nodeGraphDrawer; }
    int drawFlags() const { return m_drawFlags; }
    int drawModeFlags() const { return m_drawModeFlags; }
    bool traceAreaArmed() const { return m_traceAreaSelection; }
    const VAZevir::Ray *selectionCornerRays() const { return m_selectionCornerRays; }
    // Replaces the manipulator drawer by one the test made (owned by the view from now on) and
    // sets the tool mode without making a drawer.
    void installDrawer(LTOVNodes::ISrmDrawer *drawer, LTOVNodes::ToolMode mode);

    int paints = 0;

protected:
    void paintGL() override;
};

// The fake core that is also the event dispatcher of the tools: no subscribers, no snapping,
// manipulators in world space. Its tool mode is the fake core's currentToolMode.
class DispatchingCore : public FakeCore, public LTOVNodes::IEventDispatcher
{
public:
    using FakeCore::FakeCore;

    void subscribe(LTOVNodes::IEventSubscriber *, QFlags<EventFlag>) override { }
    void unsubscribe(LTOVNodes::IEventSubscriber *) override { }
    LTOVNodes::ToolMode toolMode() const override { return currentToolMode; }
    LTOVNodes::TransformCenter transformCenter() const override
    {
        return LTOVNodes::SelectionCenter;
    }
    int snapFlags() const override { return 0; }
    bool worldSpaceTrans() const override { return true; }
    LTOVNodes::IEventSubscriber *srmSubscriber() const override { return nullptr; }
    const LTOVNodes::OglContext *currentOglContext() const override { return nullptr; }
    void updateBoxes() override { }
    VAZevir::Point snapPoint(const VAZevir::Point &point, const VAZevir::Vector &delta,
        const float *, float *, LTOVNodes::TransformPath **,
        const QList<LTOVNodes::OVNodeGraph *> *) const override
    {
        return point + delta;
    }
    VAZevir::Point snapPointAlongDelta(const VAZevir::Point &point, const VAZevir::Vector &delta,
        const float *, float *, LTOVNodes::TransformPath **,
        const QList<LTOVNodes::OVNodeGraph *> *) const override
    {
        return point + delta;
    }
    void setSnapPoints(const QList<VAZevir::Point> &) override { }
    bool findClosestObject(const VAZevir::Ray &, LTTracer::HitRecord &,
        QFlags<LTOVNodes::VisibilityFlags>) const override
    {
        return false;
    }
};

// Synthesised input, delivered straight to the view's handlers.
void press(InputView &view, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
    const QPoint &position);
// A move with the buttons held (Qt::NoButton for a hover).
void move(InputView &view, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
    const QPoint &position);
void release(InputView &view, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
    const QPoint &position);
// A wheel turn of angleDelta eighths of a degree (120 is one notch) at the viewport centre.
void wheel(InputView &view, int angleDelta, Qt::KeyboardModifiers modifiers);
void key(InputView &view, int key, Qt::KeyboardModifiers modifiers);

// The distance of point q from the line of ray r.
float distanceToRay(const VAZevir::Point &q, const VAZevir::Ray &r);

} // namespace SceneViewTest
