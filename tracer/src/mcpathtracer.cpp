/*
 * Creates the path tracer and manages its scratch arrays. Each trace start frees the previous set
 * before allocating one from the current settings. Pointers taken from the accessors therefore go
 * stale at the next start.
 */
#include "mcpathtracer.h"

#include "photonmap.h"
#include "tracerecords.h"

#include "ltu_color.h"

namespace LTTracer {

ITracer *createTracer()
{
    return new MCPathTracer;
}

MCPathTracer::MCPathTracer()
    : m_samplePoints(nullptr)
    , m_sampleColors(nullptr)
    , m_lightSamples(nullptr)
    , m_lightSampleCount(0)
    , m_nearPhotons(nullptr)
    , m_nearPhotonCount(0)
{ }

MCPathTracer::~MCPathTracer()
{
    freeScratch();
}

void MCPathTracer::freeScratch()
{
    // Nulling each pointer lets the destructor or another trace start call this again without a
    // double delete.
    delete[] m_samplePoints;
    m_samplePoints = nullptr;
    delete[] m_sampleColors;
    m_sampleColors = nullptr;
    delete[] m_lightSamples;
    m_lightSamples = nullptr;
    delete[] m_nearPhotons;
    m_nearPhotons = nullptr;
    m_nearPhotonCount = 0;
}

int MCPathTracer::onTraceStart()
{
    const int threads = m_threadCount > 0 ? m_threadCount : 0;
    const int samples = m_traceSamples > 0 ? m_traceSamples : 0;
    const int shadowRays = traceParams().shadowRays;

    freeScratch();
    // Two floats per sample: 16 samples and 4 threads give 128 floats, with thread 2 starting at
    // 64.
    m_samplePoints = new float[2 * samples * threads];
    m_sampleColors = new VAZevir::Color[samples * threads];
    if (shadowRays > 0)
        m_lightSamples = new DirShapeSample[shadowRays * threads];
    m_lightSampleCount = shadowRays > 0 ? shadowRays : 0;
    const int nearPhotons = traceParams().nearPhotons;
    if (traceParams().enablePhotonMap && nearPhotons > 0) {
        m_nearPhotons = new NearPhoton[std::size_t(nearPhotons) * std::size_t(threads)];
        m_nearPhotonCount = nearPhotons;
    }
    return 0;
}

} // namespace LTTracer
