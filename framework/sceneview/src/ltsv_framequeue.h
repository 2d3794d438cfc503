#pragma once

// The queue of scene-view frames seen from outside. A view's paint event queues its frame and the
// event loop draws one queued view a turn, each view once however often it was asked (see
// LTSceneView::paintEvent). A scene of thousands of objects takes a software renderer a second or
// more a view: the queue tells how far the frames asked for have come, for a progress display.
// Interface thread only.

#include <QObject>

class LTSceneViewFrameQueue : public QObject
{
    Q_OBJECT

public:
    static LTSceneViewFrameQueue *instance();

signals:
    // Before and after each frame the queue draws, from the event loop's turn that draws it (never
    // from a paint event). drawn: the frames drawn since the queue was last empty; waiting: those
    // still queued, the one about to be drawn included (0 once all are drawn; drawn then starts
    // from 0 again); lastFrameMs: the time the last frame drawn took (0 before the first since the
    // queue was last empty).
    void progressed(int drawn, int waiting, int lastFrameMs);

private:
    LTSceneViewFrameQueue() = default;
};
