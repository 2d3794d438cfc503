#include "canvas/paintablescrollarea.h"

#include "base/imagepart.h"
#include "canvas/innerpaintcanvas.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTransform>
#include <QUrl>

PaintableScrollArea::PaintableScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
    setAcceptDrops(true);
}

void PaintableScrollArea::setScene(QGraphicsScene *scene)
{
    m_scene = scene;
    viewport()->update();
}

void PaintableScrollArea::setInnerPaintCanvas(InnerPaintCanvas *canvas)
{
    if (m_canvas)
        disconnect(this, &PaintableScrollArea::dropFile, m_canvas, &InnerPaintCanvas::dropFile);
    m_canvas = canvas;
    if (m_canvas)
        connect(this, &PaintableScrollArea::dropFile, m_canvas, &InnerPaintCanvas::dropFile);
}

void PaintableScrollArea::visualize(QRect rect)
{
    Q_UNUSED(rect)
    viewport()->update();
}

void PaintableScrollArea::setScale(int scale)
{
    m_scale = scale / 100.0;
    viewport()->update();
}

void PaintableScrollArea::paintEvent(QPaintEvent *event)
{
    QWidget *port = viewport();
    // An empty scene draws nothing; it is left out rather than rendered transparent.
    if (!m_scene || !port || !widget() || m_scene->items().isEmpty() || m_scale <= 0.0)
        return;
    // Transparent as zeroed memory: a viewport-sized picture (megabytes) lies on pages of its
    // own, which go back to the system after the paint; taken from the heap at every paint, its
    // pages stayed resident as free memory once a closed document's memory had been given back.
    // The items may draw past their bounding rectangles (markers and pictures at the view's own
    // size), so the whole viewport is rendered.
    QImage image = zeroedTransparentImage(port->size());
    if (image.isNull())
        return;

    const QPoint origin = widget()->pos();
    QTransform transform;
    transform.translate(origin.x(), origin.y());
    transform.scale(m_scale, m_scale);

    const QRectF sceneRect = m_scene->sceneRect();
    const QRectF scaledScene(sceneRect.x() * m_scale, sceneRect.y() * m_scale,
        sceneRect.width() * m_scale, sceneRect.height() * m_scale);
    const QRectF portRect(port->rect());
    const QRectF view(portRect.x() / m_scale, portRect.y() / m_scale, portRect.width() / m_scale,
        portRect.height() / m_scale);
    // The margins that centre a document smaller than the view.
    const int dx = int((view.width() - scaledScene.width()) / 2);
    const int dy = int((view.height() - scaledScene.height()) / 2);
    const QRectF area(QPointF(scaledScene.x() - dx, scaledScene.y() - dy),
        QPointF(view.right(), view.bottom()));

    {
        QPainter painter(&image);
        painter.setTransform(transform);
        const QRectF exposed(event->rect());
        const QRectF clip(exposed.x() / m_scale - dx, exposed.y() / m_scale - dy,
            exposed.width() / m_scale + dx, exposed.height() / m_scale + dy);
        painter.setClipRect(clip, Qt::ReplaceClip);
        m_scene->render(&painter, area, area, Qt::KeepAspectRatio);
    }
    QPainter painter(port);
    painter.setClipRect(event->rect());
    painter.drawImage(QPoint(0, 0), image);
}

bool PaintableScrollArea::surfaceHadMouse(const QMouseEvent *event) const
{
    // Asked of the surface itself: a test of the position would round it, and a press or move
    // in the last half pixel of the surface would count as outside and reach it twice.
    const bool received = m_canvas->takeReceived(*event);
    return QWidget::mouseGrabber() == m_canvas.data() || received;
}

bool PaintableScrollArea::viewportEvent(QEvent *event)
{
    if (!m_canvas)
        return QScrollArea::viewportEvent(event);
    m_canvas->releaseKeyboard();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (event->type() == QEvent::MouseButtonRelease) {
            // The release itself is not passed on.
            if (QWidget::mouseGrabber() == m_canvas.data())
                m_canvas->releaseMouse();
            return false;
        }
        // What the surface has seen already, before Qt carried it here, is not sent again.
        if (surfaceHadMouse(mouse))
            return QScrollArea::viewportEvent(event);
        // The viewport is the surface's parent: its position maps the same way as the global one.
        const QPointF local
            = mouse->localPos() + QPointF(m_canvas->mapFrom(viewport(), QPoint(0, 0)));
        QMouseEvent copy(event->type(), local, mouse->windowPos(), mouse->screenPos(),
            mouse->button(), mouse->buttons(), mouse->modifiers());
        if (event->type() == QEvent::MouseButtonPress) {
            m_canvas->mousePressEvent(&copy);
            if (m_canvas->isVisible())
                m_canvas->grabMouse();
        } else {
            m_canvas->mouseMoveEvent(&copy);
        }
        // Handed over here, not carried on by Qt: the surface need not remember it.
        m_canvas->takeReceived(copy);
        return false;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // A key the focused surface left ignored has been there already.
        if (!m_canvas->hasFocus()) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (event->type() == QEvent::KeyPress)
                m_canvas->keyPressEvent(key);
            else
                m_canvas->keyReleaseEvent(key);
        }
        return false;
    }
    default:
        return QScrollArea::viewportEvent(event);
    }
}

void PaintableScrollArea::keyPressEvent(QKeyEvent *event)
{
    // Only Shift reaches the surface; other keys are dropped, so the area does not scroll by
    // keyboard.
    if (m_canvas && event->key() == Qt::Key_Shift) {
        if (!m_canvas->hasFocus())
            m_canvas->keyPressEvent(event);
        return;
    }
    event->ignore();
}

bool PaintableScrollArea::acceptable(const QMimeData *data) const
{
    if (!data)
        return false;
    if (data->hasFormat(FilterPackItemMime))
        return true;
    if (!m_canvas || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    if (urls.isEmpty())
        return false;
    // Only the first URL counts.
    const QUrl &url = urls.first();
    if (!url.isLocalFile())
        return false;
    const QFileInfo file(url.toLocalFile());
    return !file.isDir()
        && m_canvas->supportSufixes().contains(file.suffix(), Qt::CaseInsensitive);
}

void PaintableScrollArea::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptable(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void PaintableScrollArea::dragMoveEvent(QDragMoveEvent *event)
{
    if (acceptable(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void PaintableScrollArea::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (!data)
        return;
    if (data->hasFormat(FilterPackItemMime)) {
        event->acceptProposedAction();
        return;
    }
    if (!data->hasUrls())
        return;
    const QList<QUrl> urls = data->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    emit dropFile(urls.first().toLocalFile());
}
