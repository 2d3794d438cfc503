#pragma once

// The rig of the raster tool tests: a facade double whose main, visualisation and on-top chains
// are chains of recording surfaces over a document of a given size, with the colours tool made
// first so every later tool made with createTool<T>() reads the shared colours. It builds mouse
// events with pressure and modifiers, sends them to the active tool's end point or through the
// whole event chain, and records what reaches each chain (commits with their rectangles) and how
// often each chain was updated. GUI thread only.

#include "chaintestsupport.h"
#include "facadedouble.h"

#include "base/toolglobalsettings.h"

#include <QImage>
#include <QKeyEvent>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QWheelEvent>

// What the event chain is fed from: forwards every event to the chain's first listener.
class RigEventSource : public AbstractMouseEventLink
{
};

class RasterToolRig : public QObject
{
    Q_OBJECT

public:
    // A transparent document of the size on each chain.
    explicit RasterToolRig(const QSize &documentSize = QSize(100, 100));
    ~RasterToolRig() override;

    template<class T>
    T *createTool()
    {
        return facade.createTool<T>();
    }

    // Makes the tool the active one through its own activation, so the facade hands it the chains.
    void activate(Tool *tool);

    static PaintMouseEvent event(QEvent::Type type, const QPointF &position,
        Qt::MouseButton button = Qt::LeftButton, double pressure = 1.0,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // To the active tool's end point (nothing without one).
    void press(const QPointF &position, Qt::MouseButton button = Qt::LeftButton,
        double pressure = 1.0, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void drag(const QPointF &position, double pressure = 1.0,
        Qt::MouseButton button = Qt::LeftButton);
    void release(const QPointF &position, Qt::MouseButton button = Qt::LeftButton);
    void markPoint(const QPointF &position, Qt::MouseButton button = Qt::LeftButton);
    AbstractEventListener *endPoint() const;
    // Through the event chain's source, every link first.
    void sendPress(PaintMouseEvent &event) { source.mousePressEvent(event); }
    void sendMove(PaintMouseEvent &event) { source.mouseMoveEvent(event); }
    void sendMoved(PaintMouseEvent &event) { source.mouseMovedEvent(event); }
    void sendRelease(PaintMouseEvent &event) { source.mouseReleaseEvent(event); }
    void sendDoubleClick(PaintMouseEvent &event) { source.mouseDoubleClickEvent(event); }
    void sendWheel(QWheelEvent &event) { source.wheelEvent(event); }
    void sendKeyPress(QKeyEvent &event) { source.keyPressEvent(event); }
    void sendKeyRelease(QKeyEvent &event) { source.keyReleaseEvent(event); }

    // The rectangles committed to each chain, in order.
    QList<QRect> mainCommits() const { return rects(document.received); }
    QList<QRect> visualisationCommits() const { return rects(preview.received); }
    QList<QRect> onTopCommits() const { return rects(onTop.received); }
    // The rectangles of the vector layers committed to the on-top chain, in order.
    QList<QRect> onTopVectorCommits() const
    {
        QList<QRect> list;
        for (const ReceivedContent &content : onTop.vectorReceived)
            list.append(content.rect);
        return list;
    }
    // Forgets what was recorded, the images the surfaces received and handed on among it, so a
    // long run keeps no stroke's images past its end (the pictures stay).
    void clearRecords();

    FacadeDouble facade;
    ToolGlobalSettings *colours;
    RigEventSource source;
    SurfaceTarget document;
    SurfaceTarget preview;
    VectorSurfaceTarget onTop;
    // updateChain() calls (each announces the chain's image once).
    int mainUpdates = 0;
    int visualisationUpdates = 0;
    int onTopUpdates = 0;

private:
    static QList<QRect> rects(const QList<ReceivedPair> &pairs);

    PaintChain m_mainChain;
    PaintChain m_visualisationChain;
    VectorPaintChain m_onTopChain;
};
