/*
 * Builds Qt input events on the stack and passes them straight to the view's handlers, so neither
 * the event loop nor keyboard focus is involved and the handler has finished when a helper
 * returns.
 */
#include "sceneviewinputsupport.h"

#include "lton_manipulatordrawer.h"

#include <QGLFormat>
#include <QKeyEvent>

#include <cmath>

namespace SceneViewTest {

InputView::InputView(LTCore *core, QWidget *parent)
    : LTSceneView(core, QGLFormat::defaultFormat(), nullptr, parent)
{
    resize(ViewportWidth, ViewportHeight);
    // A hidden widget gets its resize event only once shown, so the viewport is set directly.
    resizeGL(ViewportWidth, ViewportHeight);
}

void InputView::installDrawer(LTOVNodes::ISrmDrawer *drawer, LTOVNodes::ToolMode mode)
{
    delete m_srmDrawer;
    m_srmDrawer = drawer;
    // The context keeps a second pointer to the drawer, which would otherwise dangle after the
    // delete.
    m_oglContext.srmDrawer = drawer;
    m_toolMode = mode;
}

void InputView::paintGL()
{
    ++paints;
    LTSceneView::paintGL();
}

void press(InputView &view, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
    const QPoint &position)
{
    QMouseEvent event(
        QEvent::MouseButtonPress, position, view.mapToGlobal(position), button, button, modifiers);
    view.mousePressEvent(&event);
}

void move(InputView &view, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
    const QPoint &position)
{
    // No button causes a move; those held go in the buttons argument.
    QMouseEvent event(
        QEvent::MouseMove, position, view.mapToGlobal(position), Qt::NoButton, buttons, modifiers);
    view.mouseMoveEvent(&event);
}

void release(InputView &view, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
    const QPoint &position)
{
    // The released button no longer counts as held.
    QMouseEvent event(QEvent::MouseButtonRelease, position, view.mapToGlobal(position), button,
        Qt::NoButton, modifiers);
    view.mouseReleaseEvent(&event);
}

void wheel(InputView &view, int angleDelta, Qt::KeyboardModifiers modifiers)
{
    const QPointF centre(InputView::ViewportWidth / 2, InputView::ViewportHeight / 2);
    QWheelEvent event(centre, view.mapToGlobal(centre.toPoint()), QPoint(), QPoint(0, angleDelta),
        Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    view.wheelEvent(&event);
}

void key(InputView &view, int keyCode, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent event(QEvent::KeyPress, keyCode, modifiers);
    view.keyPressEvent(&event);
}

float distanceToRay(const VAZevir::Point &q, const VAZevir::Ray &r)
{
    const VAZevir::Vector d = r.direction;
    const VAZevir::Vector w(r.origin, q);
    // Dividing by d·d allows a direction of any non-zero length. t is not clamped, so points
    // behind the origin measure to the line too. Origin (0, 0, 0), d (0, 0, 2), q (3, 4, 6): t =
    // 12 / 4 = 3, off = (3, 4, 0), distance 5.
    const float t = VAZevir::dotProduct(w, d) / VAZevir::dotProduct(d, d);
    const VAZevir::Vector off = w - d * t;
    return std::sqrt(VAZevir::dotProduct(off, off));
}

} // namespace SceneViewTest
