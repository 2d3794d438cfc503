#pragma once

// The Monte-Carlo path tracer, the tracer that createTracer makes.

#include "basetracer.h"

namespace VAZevir {
class Color;
} // namespace VAZevir

namespace LTTracer {

class DirShapeSample;
class SolidRay;
class TraceContext;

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

    // Traces the w x h pixels at (x, y) with the scratch slice of render thread index: per pixel
    // inside the render region, adaptive camera samples (at most the trace's samples, stopping
    // early when they agree), the coverage alpha byte of 4-byte outputs (0 outside the region)
    // and the filter's bins in the pixel's block. The tile's random numbers depend only on its
    // origin. 0 when done, -1 when the render was aborted (before the tile or after a row).
    int traceTile(int x, int y, int w, int h, int index) override;

    // Follows one ray: adds what it sees, times ctx.weight, to ctx.radiance and keeps the coverage
    // alpha. Reads only the trace's settings and the scene
    // structures, so render threads call it at once on their own contexts.
    void traceRay(const SolidRay &ray, TraceContext &ctx, float *alpha) const;

    const float *samplePoints() const { return m_samplePoints; }
    const VAZevir::Color *sampleColors() const { return m_sampleColors; }
    const DirShapeSample *lightSamples() const { return m_lightSamples; }

private:
    void freeScratch();

    float *m_samplePoints;
    VAZevir::Color *m_sampleColors;
    DirShapeSample *m_lightSamples;
    // Light-direction samples per render thread (the trace's "shadowRays"; 0 without).
    int m_lightSampleCount;
};

} // namespace LTTracer
