#pragma once

// Stand-ins for the vector tools' tests: the current layer's vector part as the top of the
// vector chain (it keeps the last blob it took and can refuse commits as a hidden vector does),
// a recorder on top of the overlay chain, a path receiver that keeps what it gets, and mouse
// and key events in image coordinates. GUI thread only.

#include "base/eventchain.h"
#include "base/paintmouseevent.h"
#include "base/painttarget.h"
#include "base/toolroles.h"
#include "vector/khv_shape.h"
#include "vector/vectorlayer.h"

#include <QByteArray>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QList>
#include <QPainterPath>
#include <QRect>
#include <functional>

namespace VectorToolTestSupport {

// The current layer's vector part, 200 x 200. A commit replaces the blob unless the vector is
// hidden: then it is refused and refused() runs (the layer manager's reload event, say).
class LayerVectorTarget : public VectorPaintTarget
{
public:
    LayerVectorTarget()
        : image(200, 200, QImage::Format_ARGB32_Premultiplied)
    {
        image.fill(Qt::transparent);
    }

    QImage input() override { return image; }
    QRect inputRect() const override { return image.rect(); }
    void chain(const QImage &, const QRect &) override { }
    QImage output(const QRect &) override { return QImage(); }
    QList<QRect> affectedArea() override { return {}; }

    QByteArray vectorInput() override { return blob; }
    void vectorChain(const QByteArray &data, const QRect &rect) override
    {
        if (hidden) {
            ++refusals;
            if (refused)
                refused();
            return;
        }
        blob = data;
        commits.append(rect);
    }
    QList<QRect> vectorAffectedArea() override { return {}; }
    QByteArray vectorOutput() override { return QByteArray(); }

    // The layer's vector as a scene of its own.
    int curveCount() const
    {
        VectorLayer scene;
        scene.deserealize(blob);
        return scene.hasShape() ? scene.shape()->impl()->curves.size() : 0;
    }
    QPainterPath shapePath() const
    {
        VectorLayer scene;
        scene.deserealize(blob);
        return scene.currentShapePath();
    }

    QImage image;
    QByteArray blob;
    QList<QRect> commits;
    bool hidden = false;
    int refusals = 0;
    std::function<void()> refused;
};

// The top of the overlay chain: keeps every blob and image it is given; passes nothing down.
class OverlayRecorder : public VectorPaintTarget
{
public:
    OverlayRecorder()
        : image(200, 200, QImage::Format_ARGB32_Premultiplied)
    {
        image.fill(Qt::transparent);
    }

    QImage input() override { return image; }
    QRect inputRect() const override { return image.rect(); }
    void chain(const QImage &source, const QRect &rect) override
    {
        images.append(source);
        imageRects.append(rect);
    }
    QImage output(const QRect &) override { return QImage(); }
    QList<QRect> affectedArea() override { return {}; }

    QByteArray vectorInput() override { return blobs.isEmpty() ? QByteArray() : blobs.last(); }
    void vectorChain(const QByteArray &data, const QRect &rect) override
    {
        blobs.append(data);
        rects.append(rect);
    }
    QList<QRect> vectorAffectedArea() override { return {}; }
    QByteArray vectorOutput() override { return QByteArray(); }

    // The curves of the last blob; 0 for an empty overlay.
    int lastCurveCount() const
    {
        if (blobs.isEmpty())
            return 0;
        VectorLayer scene;
        scene.deserealize(blobs.last());
        return scene.hasShape() ? scene.shape()->impl()->curves.size() : 0;
    }

    QImage image;
    QList<QImage> images;
    QList<QRect> imageRects;
    QList<QByteArray> blobs;
    QList<QRect> rects;
};

// Keeps every path it receives with the chain it came with.
class RecordingReceiver : public PathReceiver
{
public:
    explicit RecordingReceiver(QString text = QStringLiteral("Selection"))
        : text(std::move(text))
    { }
    QString description() const override { return text; }
    void receviePath(const QPainterPath &path, PaintChain *chain) override
    {
        paths.append(path);
        chains.append(chain);
    }

    QString text;
    QList<QPainterPath> paths;
    QList<PaintChain *> chains;
};

// Mouse events at image positions as the event chain hands them to the tools.
inline PaintMouseEvent mouseEvent(QEvent::Type type, const QPoint &at, Qt::MouseButton button,
    Qt::MouseButtons buttons)
{
    return PaintMouseEvent(QMouseEvent(type, QPointF(at), button, buttons, Qt::NoModifier));
}

// Press, held moves and release of one button over an end point, as the canvas sends them.
class Pointer
{
public:
    explicit Pointer(AbstractEventListener &listener)
        : m_listener(listener)
    { }

    void press(const QPoint &at, Qt::MouseButton button = Qt::LeftButton)
    {
        PaintMouseEvent event = mouseEvent(QEvent::MouseButtonPress, at, button, button);
        m_listener.mousePressEvent(event);
    }
    // A move with the button held (mouseMovedEvent) after the plain move (mouseMoveEvent).
    void drag(const QPoint &at, Qt::MouseButtons held = Qt::LeftButton)
    {
        PaintMouseEvent hover = mouseEvent(QEvent::MouseMove, at, Qt::NoButton, held);
        m_listener.mouseMoveEvent(hover);
        PaintMouseEvent moved = mouseEvent(QEvent::MouseMove, at, Qt::NoButton, held);
        m_listener.mouseMovedEvent(moved);
    }
    // A move without a button: only mouseMoveEvent.
    void hover(const QPoint &at)
    {
        PaintMouseEvent event = mouseEvent(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        m_listener.mouseMoveEvent(event);
    }
    // Answers whether the release was left accepted.
    bool release(const QPoint &at, Qt::MouseButton button = Qt::LeftButton)
    {
        PaintMouseEvent event = mouseEvent(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
        m_listener.mouseReleaseEvent(event);
        return event.isAccepted();
    }
    void click(const QPoint &at, Qt::MouseButton button = Qt::LeftButton)
    {
        press(at, button);
        release(at, button);
    }
    void stroke(const QList<QPoint> &points)
    {
        press(points.first());
        for (int i = 1; i < points.size(); ++i)
            drag(points.at(i));
        release(points.last());
    }
    // Answers whether the key release was left accepted.
    bool key(int key)
    {
        QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier);
        m_listener.keyReleaseEvent(event);
        return event.isAccepted();
    }

private:
    AbstractEventListener &m_listener;
};

// The layer manager's event asking the active tool to reload the current layer's vector (1102)
// or to let it go (1100).
inline void sendLayerEvent(AbstractEventListener &listener, int type)
{
    QEvent event(QEvent::Type(QEvent::User + type));
    listener.generatedEvent(event);
}

} // namespace VectorToolTestSupport
