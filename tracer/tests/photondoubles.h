#pragma once

// Doubles for photon-map tests: an emitting square that also emits photon paths, and a tracer
// that exposes the depth limit photon paths read, so that single paths can be followed.

#include "lightdoubles.h"

#include "mcpathtracer.h"

#include <atomic>
#include <functional>

namespace PhotonTest {

// An emitting square (side 2 * half, plane z = 0 of its frame) whose emission rays start at
// evenly spread points of the square and point along (0, 0, -1), its lower side. Counts the rays
// asked for; an optional hook runs at every request (on the shooting threads).
class PhotonEmitter : public LightTest::EmittingSquare
{
public:
    explicit PhotonEmitter(float half)
        : LightTest::EmittingSquare(half)
    { }

    int sample(int count, VAZevir::Ray *rays, VAZevir::UniformRandomGen &random) const override
    {
        emissionAsked += count;
        ++emissionCalls;
        if (onSample)
            onSample();
        for (int i = 0; i < count; ++i) {
            const float x = (2.0f * random.get() - 1.0f) * half;
            const float y = (2.0f * random.get() - 1.0f) * half;
            rays[i] = VAZevir::Ray(VAZevir::Point(x, y, 0.0f), VAZevir::Vector(0.0f, 0.0f, -1.0f));
        }
        return count;
    }

    mutable std::atomic<int> emissionAsked {0};
    mutable std::atomic<int> emissionCalls {0};
    std::function<void()> onSample;
};

// The path tracer with the trace's depth limit settable, for following photon paths outside a
// trace.
class ShootingTracer : public LTTracer::MCPathTracer
{
public:
    void setTraceReflections(int reflections) { m_traceReflections = reflections; }
};

} // namespace PhotonTest
