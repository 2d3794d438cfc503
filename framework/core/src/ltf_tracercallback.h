#pragma once

#include "tracercallback.h"

#include <QAtomicInt>
#include <QMetaType>
#include <QObject>

// Turns the tracer's progress calls into the signal renderCallback, which reaches the target's
// slot of the same name; the automatic connection makes the call queued when the tracer reports
// from its render threads, so the target handles progress on its own (the interface) thread. The
// return code tells a render apart that was cancelled (-1) from one that runs or ran to its end
// (0). The callback does not own its target; it lives as long as the core that holds it.
class LTTracerCallback : public QObject, public LTTracer::ITracerCallback
{
    Q_OBJECT

public:
    // rc = 0. A target (may be null) gets renderCallback(const LTTracer::TraceStat *) connected.
    explicit LTTracerCallback(QObject *target);
    ~LTTracerCallback() override;

    // Called by the tracer from its render threads; emits renderCallback(stat).
    void progressInfo(const LTTracer::TraceStat *stat) override;

    // 0: the render runs or ran to its end; -1: it was cancelled. Set from any thread.
    void setRC(int rc);
    int rc() const;

signals:
    void renderCallback(const LTTracer::TraceStat *stat);

private:
    QObject *m_target;
    QAtomicInt m_rc;
};

// The progress record crosses threads as a pointer in queued calls.
Q_DECLARE_METATYPE(const LTTracer::TraceStat *)
