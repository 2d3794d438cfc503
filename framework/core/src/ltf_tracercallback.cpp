/*
 * Forwards the tracer's progress calls as a Qt signal and keeps the render's return code in an
 * atomic.
 */
#include "ltf_tracercallback.h"

LTTracerCallback::LTTracerCallback(QObject *target)
    : m_target(target)
    , m_rc(0)
{
    // Queued delivery finds the argument type by its name, so the type is registered before the
    // connection is made.
    qRegisterMetaType<const LTTracer::TraceStat *>("const LTTracer::TraceStat*");
    if (target)
        connect(this, SIGNAL(renderCallback(const LTTracer::TraceStat *)), target,
            SLOT(renderCallback(const LTTracer::TraceStat *)), Qt::AutoConnection);
}

LTTracerCallback::~LTTracerCallback() = default;

void LTTracerCallback::progressInfo(const LTTracer::TraceStat *stat)
{
    emit renderCallback(stat);
}

void LTTracerCallback::setRC(int rc)
{
    m_rc.storeRelease(rc);
}

int LTTracerCallback::rc() const
{
    return m_rc.loadAcquire();
}
