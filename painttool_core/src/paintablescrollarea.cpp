/*
 * Paints an overlay scene over the viewport of a scroll area and passes input on to the drawing
 * surface inside it. Mouse and key handlers build a copy of the event and send it to the surface,
 * with one flag shared by both paths to stop the copy from being sent again when it propagates
 * back. Drags and drops go through one suffix filter, and each accepted file leaves as a separate
 * dropFile signal that the current surface is connected to.
 */
#include "paintablescrollarea.h"

#include "innerpaintcanvas.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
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
    // The earlier surface is disconnected first; otherwise a drop would reach both the old and the
    // new one.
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
    m_scale = scale;
    viewport()->update();
}

void PaintableScrollArea::paintEvent(QPaintEvent *event)
{
    QScrollArea::paintEvent(event);
    // The scene is held by a guarded pointer, so it also reads null here after its owner has
    // destroyed it.
    if (!m_scene || m_scene->items().isEmpty())
        return;
    QPainter painter(viewport());
    // Source and target are the same rectangle, so one scene unit is one viewport pixel whatever
    // m_scale says.
    const QRectF whole(viewport()->rect());
    m_scene->render(&painter, whole, whole, Qt::KeepAspectRatio);
}

// Leaves the event ignored on each early return, so Qt offers it to the parent. A position inside
// the surface's geometry was already offered to the surface itself and must not be sent twice.
void PaintableScrollArea::forwardMouse(QMouseEvent *event)
{
    event->ignore();
    if (m_forwarding || !m_canvas || m_canvas->geometry().contains(event->pos()))
        return;
    m_forwarding = true;
    // The position is given in the surface's coordinates and may be negative: with the surface at
    // (100, 50), a press at (30, 70) arrives as (-70, 20).
    QMouseEvent forwarded(event->type(), QPointF(m_canvas->mapFromParent(event->pos())),
        event->windowPos(), event->screenPos(), event->button(), event->buttons(),
        event->modifiers());
    QCoreApplication::sendEvent(m_canvas, &forwarded);
    m_forwarding = false;
    // The surface leaves the copy ignored, so Qt has already carried it on to the scroll canvas;
    // the original stops here so that the scroll canvas sees the input once.
    event->accept();
}

void PaintableScrollArea::forwardKey(QKeyEvent *event)
{
    if (m_forwarding || !m_canvas) {
        event->ignore();
        return;
    }
    m_forwarding = true;
    QKeyEvent forwarded(event->type(), event->key(), event->modifiers(), event->text(),
        event->isAutoRepeat(), event->count());
    QCoreApplication::sendEvent(m_canvas, &forwarded);
    m_forwarding = false;
    // The surface's verdict is copied back, so a key it does not use travels on to the parent as
    // usual.
    event->setAccepted(forwarded.isAccepted());
}

void PaintableScrollArea::mousePressEvent(QMouseEvent *event)
{
    forwardMouse(event);
}

void PaintableScrollArea::mouseMoveEvent(QMouseEvent *event)
{
    forwardMouse(event);
}

void PaintableScrollArea::mouseReleaseEvent(QMouseEvent *event)
{
    forwardMouse(event);
}

void PaintableScrollArea::keyPressEvent(QKeyEvent *event)
{
    forwardKey(event);
}

void PaintableScrollArea::keyReleaseEvent(QKeyEvent *event)
{
    forwardKey(event);
}

// Returns the local paths in the order of the dragged URLs, empty without a surface. Letter case
// does not matter, and only the part after the last dot counts: "a.tar.gz" is tested as "gz".
QStringList PaintableScrollArea::supportedFiles(const QMimeData *data) const
{
    QStringList files;
    if (!m_canvas || !data || !data->hasUrls())
        return files;
    const QStringList suffixes = m_canvas->supportSufixes();
    const QList<QUrl> urls = data->urls();
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString file = url.toLocalFile();
        if (suffixes.contains(QFileInfo(file).suffix(), Qt::CaseInsensitive))
            files.append(file);
    }
    return files;
}

void PaintableScrollArea::dragEnterEvent(QDragEnterEvent *event)
{
    if (supportedFiles(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void PaintableScrollArea::dragMoveEvent(QDragMoveEvent *event)
{
    if (supportedFiles(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void PaintableScrollArea::dropEvent(QDropEvent *event)
{
    const QStringList files = supportedFiles(event->mimeData());
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    for (const QString &file : files)
        emit dropFile(file);
}
