/*
 * Works in three steps on the hit record: the geometric normal from the two tangents, a bumped
 * shading normal if the material asks for one, then tangents made orthonormal to follow it.
 */
#include "shadingbasis.h"

#include "localscatterprops.h"
#include "tracerecords.h"

#include "ltu_quaternion.h"
#include "ltu_random.h"
#include "ltu_vector.h"

#include <cmath>

namespace LTTracer {

namespace {

// The most perturbations tried when the bumped normal faces away from the viewer.
constexpr int MaxBumpRetries = 6;

} // namespace

void calculateShadingBasis(LocalScatterProps &props, const VAZevir::Vector &dir, HitRecord &hit,
    VAZevir::UniformRandomGen &random)
{
    VAZevir::Vector &t1 = hit.tangents[0];
    VAZevir::Vector &t2 = hit.tangents[1];
    VAZevir::Vector n = VAZevir::crossProduct(t1, t2);

    const float bu = props.bump[0];
    const float bv = props.bump[1];
    if (bu == 0.0f && bv == 0.0f) {
        hit.normal = n.normalized();
    } else {
        const float length = std::sqrt(n.magnitude2());
        const VAZevir::Vector g = n * (1.0f / length);
        const float s = std::sqrt(length);
        n = n + (t1 * bu + t2 * bv) * s;
        // Each retry starts from g, not from the rejected n, so perturbations don't add up. A
        // difference of two draws lies between -1 and 1: with s = 2 and bu = 0.5, du stays within
        // 0.2 either way.
        for (int retry = 0; retry < MaxBumpRetries && VAZevir::dotProduct(dir, n) > 0.0f; ++retry) {
            const float r1 = random.get();
            const float r2 = random.get();
            const float r3 = random.get();
            const float r4 = random.get();
            const float du = s * (r1 - r2) * bu * 0.2f;
            const float dv = s * (r3 - r4) * bv * 0.2f;
            n = g + t1 * du + t2 * dv;
        }
        const VAZevir::Vector normal = n.normalized();
        hit.normal = normal;

        // Turn the tangents with the normal: the rotation that takes g to the shading normal.
        const float c = VAZevir::dotProduct(normal, g);
        // Nearly parallel vectors have a cross product too short to normalise into an axis, and a
        // c rounded above 1 would put a negative number under the root.
        if (c < 0.99999f) {
            const VAZevir::Vector axis = VAZevir::crossProduct(g, normal).normalized();
            // Quaternions take the half angle: c = 0.5 (60 degrees) gives sine 0.5 and cosine
            // 0.866.
            const float sine = std::sqrt((1.0f - c) * 0.5f);
            const VAZevir::Quaternion rotation(
                std::sqrt((1.0f + c) * 0.5f), axis.x() * sine, axis.y() * sine, axis.z() * sine);
            rotation.rotateVector(t1);
            rotation.rotateVector(t2);
        }
    }

    t1 = t1.normalized();
    // The projection is right only because t1 already has unit length.
    t2 = t2 - t1 * VAZevir::dotProduct(t1, t2);
    t2 = t2.normalized();
}

} // namespace LTTracer
