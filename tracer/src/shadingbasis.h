#pragma once

// The shading frame at a surface hit: the shading normal, perturbed by the material's bump, and
// two orthonormal tangents. Works on the caller's records and generator only, so render threads
// call it at once without locks.

namespace VAZevir {
class UniformRandomGen;
class Vector;
} // namespace VAZevir

namespace LTTracer {

class HitRecord;
class LocalScatterProps;

// Sets hit.normal and re-orthonormalises hit.tangents (world space, tangent 1 x tangent 2 facing
// the incoming ray). Without bump (props.bump (0, 0)) the normal is tangent 1 x tangent 2
// normalised and no random number is drawn. With bump the normal leans by sqrt(|T1 x T2|) times
// the bump gradient; while it faces away from dir (the direction of the ray that hit) it is
// drawn again with a random perturbation of a fifth of that size, at most six times (four
// numbers from random each time), and the last one stays whatever its side. The tangents turn
// with the normal unless it moved by less than about 0.26 degrees.
void calculateShadingBasis(LocalScatterProps &props, const VAZevir::Vector &dir, HitRecord &hit,
    VAZevir::UniformRandomGen &random);

} // namespace LTTracer
