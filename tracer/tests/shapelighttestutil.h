#pragma once

// The light that a receiving point gets from an emitting shape, estimated from the shape's own
// direction samples, and the closed form for flat polygons to compare it with. Shared by the
// tests of the light-sampling shapes.

#include "tracerecords.h"

#include "lton_baseshape.h"

#include "ltu_random.h"
#include "ltu_vector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ShapeLightTest {

// The irradiance from a Lambertian emitter of unit radiance whose surface normal is
// emitterNormal, at the point at with normal normal: each sample contributes
// weight * cos(receiver) * cos(emitter) / distance^2 (samples behind the receiver nothing), and
// the sum is divided by the number of samples drawn (calls runs of count samples, each run with
// fresh random shifts). Expects every run to answer count samples of distance 1.
inline float estimateIrradiance(const LTTracer::BaseShape &shape, const VAZevir::Point &at,
    const VAZevir::Vector &normal, const VAZevir::Vector &emitterNormal, int calls, int count)
{
    VAZevir::UniformRandomGen random(12345u, 1.0f, 0.0f);
    std::vector<LTTracer::DirShapeSample> samples(static_cast<std::size_t>(count));
    double sum = 0.0;
    for (int call = 0; call < calls; ++call) {
        const int written
            = shape.sampleDirectional(VAZevir::Ray(at, normal), count, samples.data(), random);
        EXPECT_EQ(written, count);
        for (int k = 0; k < written; ++k) {
            const LTTracer::DirShapeSample &s = samples[std::size_t(k)];
            EXPECT_FLOAT_EQ(s.distance, 1.0f);
            if (s.weight <= 0.0f)
                continue;
            const double d2 = s.direction.magnitude2();
            const double d = std::sqrt(d2);
            const double cosReceiver = VAZevir::dotProduct(s.direction, normal) / d;
            const double cosEmitter
                = std::fabs(VAZevir::dotProduct(s.direction, emitterNormal)) / d;
            if (cosReceiver > 0.0)
                sum += s.weight * cosReceiver * cosEmitter / d2;
        }
    }
    return float(sum / (double(calls) * count));
}

// True when the shape's own hit along the sample's direction from origin lies at 0.999 to 1.01
// times the sample's distance, so nothing of the shape hides the sampled point: the test the
// tracer's direct lighting makes of a sample. The hit is left in record.
inline bool sampleIsSeen(const LTTracer::BaseShape &shape, const VAZevir::Point &origin,
    const LTTracer::DirShapeSample &sample, LTTracer::HitRecord &record)
{
    record.distance = 1.01f * sample.distance;
    return shape.hit(VAZevir::Ray(origin, sample.direction), record, -1)
        && record.distance >= 0.999f * sample.distance;
}

// The light a receiving point (origin, normal) gets from a shape of unit radiance, estimated the
// way the tracer's direct lighting uses the samples: n samples drawn in one call with a generator
// seeded with seed; each seen sample (sampleIsSeen) adds cos(receiver) cos(emitter) / r^2 times
// its weight, r the distance to the hit found again; the sum is divided by the samples answered.
// emitterCosine(record, direction) gives the emitter's cosine toward the unit direction from
// origin to the hit; a sample with no positive cosine at either end adds nothing.
template<typename EmitterCosine>
double estimateSeenIrradiance(const LTTracer::BaseShape &shape, const VAZevir::Point &origin,
    const VAZevir::Vector &normal, int n, unsigned seed, EmitterCosine emitterCosine)
{
    std::vector<LTTracer::DirShapeSample> samples(static_cast<std::size_t>(n));
    VAZevir::UniformRandomGen random(seed, 1.0f, 0.0f);
    const int count
        = shape.sampleDirectional(VAZevir::Ray(origin, normal), n, samples.data(), random);
    if (count <= 0)
        return 0.0;
    const VAZevir::Vector unitNormal = normal.normalized();
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        const LTTracer::DirShapeSample &s = samples[static_cast<std::size_t>(i)];
        if (s.weight <= 0.0f)
            continue;
        LTTracer::HitRecord record;
        if (!sampleIsSeen(shape, origin, s, record))
            continue;
        const VAZevir::Vector d = s.direction.normalized();
        const double r2 = VAZevir::Vector(origin, record.point).magnitude2();
        const double cosReceiver = VAZevir::dotProduct(d, unitNormal);
        const double cosLight = emitterCosine(static_cast<const LTTracer::HitRecord &>(record), d);
        if (cosReceiver <= 0.0 || cosLight <= 0.0)
            continue;
        sum += cosReceiver * cosLight / r2 * s.weight;
    }
    return sum / count;
}

// The irradiance from a flat polygon of unit radiance that lies wholly in front of the receiving
// point (the contour integral): half the sum over the edges of the angle each edge subtends times
// the cosine between the receiver's normal and the normal of the plane through the point and
// that edge. Either winding.
inline float polygonIrradiance(const std::vector<VAZevir::Point> &corners, const VAZevir::Point &at,
    const VAZevir::Vector &normal)
{
    double sum = 0.0;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        VAZevir::Vector a(at, corners[k]);
        VAZevir::Vector b(at, corners[(k + 1) % corners.size()]);
        a.normalize();
        b.normalize();
        const double cosine = std::max(-1.0f, std::min(1.0f, VAZevir::dotProduct(a, b)));
        VAZevir::Vector g = VAZevir::crossProduct(a, b);
        g.normalize();
        sum += std::acos(cosine) * VAZevir::dotProduct(g, normal);
    }
    return float(std::fabs(0.5 * sum));
}

// The irradiance at height h over the centre of a square of side s of unit radiance, parallel to
// it: four corner rectangles of view factor (1 / pi) a atan(a) with a = (s / 2) / sqrt(h^2 +
// s^2 / 4), so pi * 4 * that.
inline float squareIrradiance(float side, float height)
{
    const double half = 0.5 * side;
    const double a = half / std::sqrt(double(height) * height + half * half);
    return float(4.0 * a * std::atan(a));
}

} // namespace ShapeLightTest
