#include "renderthread.h"

#include "basetracer.h"
#include "rayquerycount.h"

#include <algorithm>

#if defined(__SSE__) || defined(__x86_64__) || defined(_M_X64)
#include <pmmintrin.h>
#include <xmmintrin.h>
#define OVALDRA_HAS_SSE_CONTROL 1
#endif

namespace LTTracer {

RenderThread::RenderThread()
    : m_index(0)
    , m_tracer(nullptr)
{
    setAutoDelete(false);
}

void RenderThread::init(int index, BaseTracer *tracer)
{
    m_index = index;
    m_tracer = tracer;
}

void RenderThread::run()
{
    if (!m_tracer)
        return;
    const RayQueryTally tally(m_tracer->m_traceRayQueries);
#ifdef OVALDRA_HAS_SSE_CONTROL
    // Denormal arithmetic is slow and changes nothing visible in an 8-bit image. The pool's
    // threads belong to the tracer, so the mode may stay set after the run.
    _MM_SET_FLUSH_ZERO_MODE(_MM_FLUSH_ZERO_ON);
    _MM_SET_DENORMALS_ZERO_MODE(_MM_DENORMALS_ZERO_ON);
#endif
    const int width = m_tracer->m_width;
    const int height = m_tracer->m_height;
    int ready[2 * 25];
    for (;;) {
        if (m_tracer->isAborted())
            return;
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        if (m_tracer->getNextTile(&x, &y, &w, &h) < 0)
            return;
        if (m_tracer->traceTile(x, y, w, h, m_index) < 0)
            return;
        const int count = m_tracer->onTileTraced(x, y, w, h, ready);
        for (int k = 0; k < count; ++k) {
            const int px = ready[2 * k];
            const int py = ready[2 * k + 1];
            m_tracer->synthesizeTile(px, py, std::min(16, width - px), std::min(16, height - py));
        }
    }
}

} // namespace LTTracer
