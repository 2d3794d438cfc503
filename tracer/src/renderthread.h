#pragma once

// One render thread of a trace: the loop that takes tiles from the tracer, traces them and
// synthesizes the tiles that became ready.

#include <QRunnable>

namespace LTTracer {

class BaseTracer;

// A job on the tracer's own thread pool. The tracer owns one per render thread and reuses them
// from trace to trace while the thread count stays the same (the pool never deletes them). Each
// run is one render thread's share of one trace; the thread sets flush-to-zero and
// denormals-are-zero for itself first. It shares with the other threads only what the tracer
// guards (tile lock, abort lock, statistics lock).
class RenderThread : public QRunnable
{
public:
    RenderThread();

    // Index i of the thread (its scratch slice) and the tracer it works for.
    void init(int index, BaseTracer *tracer);
    // Until aborted, out of tiles or tile tracing fails: takes the next tile, traces it, counts
    // it and synthesizes every tile that became ready.
    void run() override;

    int index() const { return m_index; }

private:
    int m_index;
    BaseTracer *m_tracer;
};

} // namespace LTTracer
