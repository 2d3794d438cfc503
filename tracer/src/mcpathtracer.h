#pragma once

// The Monte-Carlo path tracer, the tracer that createTracer makes.

#include "basetracer.h"

namespace VAZevir {
class Color;
} // namespace VAZevir

namespace LTTracer {

class DirShapeSample;

// The path-tracing implementation of the tracer. Besides its BaseTracer part it owns per-trace
// scratch arrays, one slice per render thread (thread i uses the slice that starts at i times the
// per-thread count): sample points (two floats per primary ray), sample colours (one per primary
// ray) and light-direction samples (one per shadow ray; none when there are no shadow rays).
// Each is null until the first trace start, made anew by every trace start and freed by the
// destructor. Render thread i only touches slice i, so the arrays need no lock. The near-photon
// lists join them with the photon map.
class MCPathTracer : public BaseTracer
{
public:
    MCPathTracer();
    ~MCPathTracer() override;

    // Called once per trace before the render threads start: allocates the scratch arrays for the
    // trace's sample count, the current shadow-ray count and the thread count. 0.
    int onTraceStart() override;

    const float *samplePoints() const { return m_samplePoints; }
    const VAZevir::Color *sampleColors() const { return m_sampleColors; }
    const DirShapeSample *lightSamples() const { return m_lightSamples; }

private:
    void freeScratch();

    float *m_samplePoints;
    VAZevir::Color *m_sampleColors;
    DirShapeSample *m_lightSamples;
};

} // namespace LTTracer
