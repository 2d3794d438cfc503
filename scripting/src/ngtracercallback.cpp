#include "ngtracercallback.h"

#include <QMetaType>

namespace VEDoriro {

NGTracerCallback::NGTracerCallback(QObject *receiver)
    : m_receiver(receiver)
{
    if (!m_receiver)
        return;
    // A receiver on another thread than the render thread gets the record's pointer queued.
    qRegisterMetaType<const LTTracer::TraceStat *>("const LTTracer::TraceStat*");
    connect(this, SIGNAL(renderCallback(const LTTracer::TraceStat *)), m_receiver,
        SLOT(renderCallback(const LTTracer::TraceStat *)));
}

NGTracerCallback::~NGTracerCallback() = default;

void NGTracerCallback::progressInfo(const LTTracer::TraceStat *stat)
{
    emit renderCallback(stat);
}

} // namespace VEDoriro
