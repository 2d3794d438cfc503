#include "canvas/canvasvisualisationlayer.h"

#include "vector/vectorlayer.h"
#include "base/imagepart.h"
#include "base/recthelpers.h"

#include <QPainter>
#include <QPainterPath>

CanvasVisualisationLayer::CanvasVisualisationLayer(QObject *parent)
    : QObject(parent)
    , m_scene(new VectorLayer(this))
{
    m_scene->setSceneRect(QRectF(0, 0, 1, 1));
    connect(m_scene, &QGraphicsScene::changed, this, &CanvasVisualisationLayer::onSceneChanged);
}

QImage CanvasVisualisationLayer::input()
{
    return m_image;
}

QRect CanvasVisualisationLayer::inputRect() const
{
    return m_image.rect();
}

void CanvasVisualisationLayer::chain(const QImage &image, const QRect &rect)
{
    if (!m_image.isNull() && !image.isNull() && rect.isValid()) {
        QPainter painter(&m_image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setClipRect(rect);
        painter.drawImage(rect.topLeft(), image);
        m_blank = false;
    }
    emit updated(rect);
    PaintTarget::chain(image, rect);
}

QByteArray CanvasVisualisationLayer::vectorInput()
{
    return m_scene->serealize();
}

void CanvasVisualisationLayer::vectorChain(const QByteArray &data, const QRect &rect)
{
    // At the chain's bottom nobody takes the output: the noted areas stay few whatever the
    // updates (each selection of an object with a texture brings one, at the texture's or the UV
    // layout's place).
    noteArea(m_vectorRects, rect);
    m_scene->deserealize(data);
    m_passOn = QByteArray();
    emit updated(rect);
}

void CanvasVisualisationLayer::vectorChainAreas(const QByteArray &data, const QList<QRect> &rects)
{
    // A chain hands the content on once per rectangle noted above (the selection's overlay notes
    // its own beside the one it was given): reading it again would rebuild the same scene.
    m_passOn = QByteArray();
    bool read = false;
    for (const QRect &rect : rects) {
        noteArea(m_vectorRects, rect);
        if (!read) {
            const bool whole = m_scene->deserealize(data);
            m_passOn = whole && m_scene->keptAsRead(data) ? data : QByteArray();
            read = true;
        }
        emit updated(rect);
    }
}

QByteArray CanvasVisualisationLayer::vectorPassOn(const QByteArray &received)
{
    // Right after the read (only repaints were asked since) the scene holds received's content
    // and serialises to its bytes: it goes on as it came, not serialised and compared again.
    if (m_passOn.isEmpty() || !m_passOn.isSharedWith(received))
        return vectorOutput();
    m_passOn = QByteArray();
    m_vectorRects.clear();
    return received;
}

QList<QRect> CanvasVisualisationLayer::vectorAffectedArea()
{
    return m_vectorRects;
}

QByteArray CanvasVisualisationLayer::vectorOutput()
{
    m_vectorRects.clear();
    return m_scene->serealize();
}

void CanvasVisualisationLayer::resize(QSize size)
{
    // Mostly transparent for good: pages nothing draws on stay out of memory.
    m_image = zeroedTransparentImage(size);
    m_blank = true;
}

void CanvasVisualisationLayer::clear()
{
    if (!m_blank && !m_image.isNull()) {
        // A fresh zeroed picture gives the drawn pages back; filled in place only when none can
        // be had.
        QImage fresh = zeroedTransparentImage(m_image.size());
        if (fresh.isNull())
            m_image.fill(0);
        else
            m_image = fresh;
    }
    m_blank = true;
}

void CanvasVisualisationLayer::render(QPainter *painter, const QRectF &rect, double scale)
{
    render(painter, rect, rect / scale);
}

void CanvasVisualisationLayer::render(QPainter *painter, const QRectF &target, const QRectF &source)
{
    // Transparent pixels blended over change nothing: a blank overlay is left out, which spares
    // scaling the whole document-size overlay on every paint.
    const bool noEffect
        = m_blank && painter->compositionMode() == QPainter::CompositionMode_SourceOver;
    if (!m_image.isNull() && !noEffect)
        painter->drawImage(target, m_image, source);
    m_scene->render(painter, target, source, Qt::KeepAspectRatio);
}

void CanvasVisualisationLayer::setSceneRect(const QRectF &rect)
{
    m_scene->setSceneRect(rect);
}

void CanvasVisualisationLayer::onSceneChanged(QList<QRectF> region)
{
    QPainterPath path;
    for (const QRectF &rect : region)
        path.addRect(rect);
    emit updated(path.boundingRect().toRect());
}
