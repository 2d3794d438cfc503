#pragma once

// Recording fakes for the chain tests: a plain target and a vector target that keep what reaches
// them while behaving as the base classes do, a display surface that paints what it receives and
// still queues it (as the canvas does), and an event listener that records every call.

#include "base/eventchain.h"
#include "base/paintchain.h"
#include "base/paintmouseevent.h"
#include "base/painttarget.h"

#include <QByteArray>
#include <QEvent>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPoint>
#include <QRect>

struct ReceivedPair
{
    QRect rect;
    QImage image;
};

// A plain target: records each pair, then queues it like the base class.
class RecordingTarget : public PaintTarget
{
public:
    void chain(const QImage &image, const QRect &rect) override
    {
        received.append({rect, image});
        PaintTarget::chain(image, rect);
    }
    QImage output(const QRect &rect) override
    {
        QImage image = PaintTarget::output(rect);
        outputs.append(image);
        return image;
    }

    QList<ReceivedPair> received;
    // What output() handed on, in order.
    QList<QImage> outputs;
};

// A display surface at the bottom: keeps an image, paints every pair into it with Source and
// queues the pair like the base class, as the drawing surface does.
class SurfaceTarget : public RecordingTarget
{
public:
    explicit SurfaceTarget(QSize size = QSize(16, 16))
        : image(size, QImage::Format_ARGB32_Premultiplied)
    {
        image.fill(0);
    }
    QImage input() override { return image; }
    QRect inputRect() const override { return image.rect(); }
    void chain(const QImage &source, const QRect &rect) override
    {
        if (!rect.isEmpty()) {
            QPainter painter(&image);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(rect.topLeft(), source);
        }
        RecordingTarget::chain(source, rect);
    }

    QImage image;
};

struct ReceivedContent
{
    QByteArray data;
    QRect rect;
};

// A vector target after the contract: vectorChain replaces the content and notes the rectangle,
// vectorOutput hands the whole content on and forgets the noted rectangles. Raster as the base.
class RecordingVectorTarget : public VectorPaintTarget
{
public:
    QByteArray vectorInput() override { return content; }
    void vectorChain(const QByteArray &data, const QRect &rect) override
    {
        content = data;
        changed.append(rect);
        vectorReceived.append({data, rect});
    }
    QList<QRect> vectorAffectedArea() override { return changed; }
    QByteArray vectorOutput() override
    {
        ++vectorOutputs;
        changed.clear();
        return content;
    }
    void chain(const QImage &image, const QRect &rect) override
    {
        received.append({rect, image});
        PaintTarget::chain(image, rect);
    }

    QByteArray content;
    QList<QRect> changed;
    QList<ReceivedContent> vectorReceived;
    QList<ReceivedPair> received;
    int vectorOutputs = 0;
};

// A vector display at the bottom: its own image and content.
class VectorSurfaceTarget : public RecordingVectorTarget
{
public:
    explicit VectorSurfaceTarget(QSize size = QSize(16, 16))
        : image(size, QImage::Format_ARGB32_Premultiplied)
    {
        image.fill(0);
    }
    QImage input() override { return image; }
    QRect inputRect() const override { return image.rect(); }

    QImage image;
};

// Records every call with its event position; accepts the kinds listed in accept.
class EventRecorder : public AbstractEventListener
{
public:
    enum Kind {
        Move, Moved, Press, Release, DoubleClick, Wheel, KeyPress, KeyRelease, FocusIn, FocusOut,
        Mark, Enter, Leave, Generated
    };
    struct Call
    {
        Kind kind;
        QPoint pos;
        const QEvent *event;
    };

    void mouseMoveEvent(PaintMouseEvent &event) override { mouse(Move, event); }
    void mouseMovedEvent(PaintMouseEvent &event) override { mouse(Moved, event); }
    void mousePressEvent(PaintMouseEvent &event) override { mouse(Press, event); }
    void mouseReleaseEvent(PaintMouseEvent &event) override { mouse(Release, event); }
    void mouseDoubleClickEvent(PaintMouseEvent &event) override { mouse(DoubleClick, event); }
    void wheelEvent(QWheelEvent &event) override { other(Wheel, event); }
    void keyPressEvent(QKeyEvent &event) override { other(KeyPress, event); }
    void keyReleaseEvent(QKeyEvent &event) override { other(KeyRelease, event); }
    void focusInEvent(QFocusEvent &event) override { other(FocusIn, event); }
    void focusOutEvent(QFocusEvent &event) override { other(FocusOut, event); }
    void markPointEvent(PaintMouseEvent &event) override { mouse(Mark, event); }
    void enterEvent(QEvent &event) override { other(Enter, event); }
    void leaveEvent(QEvent &event) override { other(Leave, event); }
    void generatedEvent(QEvent &event) override { other(Generated, event); }

    QList<Kind> kinds() const
    {
        QList<Kind> list;
        for (const Call &call : calls)
            list.append(call.kind);
        return list;
    }
    QList<QPoint> positions() const
    {
        QList<QPoint> list;
        for (const Call &call : calls)
            list.append(call.pos);
        return list;
    }

    QList<Call> calls;
    QList<Kind> accept;

private:
    void mouse(Kind kind, PaintMouseEvent &event)
    {
        calls.append({kind, event.pos(), &event});
        event.setAccepted(accept.contains(kind));
    }
    void other(Kind kind, QEvent &event)
    {
        calls.append({kind, QPoint(), &event});
        event.setAccepted(accept.contains(kind));
    }
};

// A mouse event of type at pos with the left button.
inline PaintMouseEvent mouseAt(QEvent::Type type, QPoint pos,
    Qt::MouseButtons buttons = Qt::LeftButton)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    return PaintMouseEvent(QMouseEvent(type, QPointF(pos), button, buttons, Qt::NoModifier));
}
