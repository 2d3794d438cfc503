#pragma once

#include "tracercallback.h"

#include <QObject>

namespace VEDoriro {

// The progress callback of a script tracer: every progress report of a trace becomes the signal
// renderCallback, which reaches the receiver's slot of the same name and signature when one was
// given. It cannot stop a trace.
//
// Threading: progressInfo runs on a render thread; with a receiver on another thread the signal
// is queued (the record's pointer crosses; the receiver locks the record while reading). The
// receiver is not owned.
class NGTracerCallback : public QObject, public LTTracer::ITracerCallback
{
    Q_OBJECT

public:
    // No parent. With a receiver, connects renderCallback to the receiver's slot
    // renderCallback(const LTTracer::TraceStat*) (default connection type).
    explicit NGTracerCallback(QObject *receiver);
    ~NGTracerCallback() override;

    // Emits renderCallback(stat).
    void progressInfo(const LTTracer::TraceStat *stat) override;

signals:
    void renderCallback(const LTTracer::TraceStat *stat);

private:
    QObject *m_receiver;
};

} // namespace VEDoriro
