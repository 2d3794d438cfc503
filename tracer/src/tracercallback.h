#pragma once

// Progress reporting of a trace: the progress record the tracer fills after every synthesized
// tile, the callback it calls with it, and the callback a tracer uses when its owner installed
// none.

#include <QMutex>

namespace LTTracer {

// The progress record of a tracer; owned by the tracer and valid for its lifetime. Writers and
// readers lock mutex (non-recursive) around the other fields; a callback that forwards the record
// to another thread passes the pointer and the receiver locks it while reading.
struct TraceStat
{
    mutable QMutex mutex;
    // Pixel origin of the tile synthesized last.
    int tileX = 0;
    int tileY = 0;
    // Tiles of this trace: ceil(width / 16) * ceil(height / 16).
    int tilesTotal = 0;
    // Tiles synthesized so far in this trace.
    int tilesDone = 0;
    // 0..99 while tiles remain, exactly 100 after the last one.
    int percent = 0;
};

// Receives the progress of a trace, once after each synthesized tile, on a render thread. The
// calls are serialized by the tracer, so an implementation needs no lock of its own, but it must
// return quickly. It cannot stop the trace; that is ITracer::abortTrace.
class ITracerCallback
{
public:
    virtual ~ITracerCallback();

    // stat is the tracer's own record.
    virtual void progressInfo(const TraceStat *stat) = 0;
};

// Writes each progress report as one warning-level log line: the percentage, followed by a
// carriage return while tiles remain and a newline after the last tile. No state.
class DefaultCallback : public ITracerCallback
{
public:
    ~DefaultCallback() override;

    void progressInfo(const TraceStat *stat) override;
};

} // namespace LTTracer
