#pragma once

// The scattering functions of surfaces as the tracer reads them, and the weighted entry through
// which a surface's local properties list them.

#include "ltu_color.h"
#include "ltu_vector.h"

namespace VAZevir {
class UniformRandomGen;
} // namespace VAZevir

namespace LTTracer {

class LocalScatterProps;
class ScatterDirSample;

// What type() answers.
enum ScatterType : int {
    Reflection = 0, // light leaves on the side it came from
    Transmission = 1, // light passes through the surface
    ShadowCatch = 2 // the shadow-catching surface, traced on a path of its own
};

// What spread() answers.
enum ScatterSpread : int { Diffuse = 0, Glossy = 1, Specular = 2 };

// How light that reaches a surface point leaves it. A function carries no data: every number
// comes from the LocalScatterProps passed to each call, so one shared, immutable instance of each
// kind serves every hit and every render thread at once without locks. Directions are unit
// vectors of the hit's shading frame (z along the shading normal); wo points back towards where
// the ray came from.
class ScatterFunction
{
public:
    virtual ~ScatterFunction();

    // A ScatterType.
    virtual int type() const = 0;
    // A ScatterSpread.
    virtual int spread() const = 0;
    // The scattering value for light arriving along wi and leaving along wo, without the cosine
    // of wi and without the entry's weight; black for the single-direction kinds.
    virtual VAZevir::Color bxdf(const LocalScatterProps &props, const VAZevir::Vector &wo,
        const VAZevir::Vector &wi) const = 0;
    // Writes up to count samples (never fewer than two entries must fit) and returns how many it
    // wrote; 0 when the function cannot scatter at this hit. A sample whose weight is 0 or less
    // must not be used.
    virtual int sample(const LocalScatterProps &props, const VAZevir::Vector &wo, int count,
        ScatterDirSample *samples, VAZevir::UniformRandomGen &gen) const = 0;
    // The inverse of the density per steradian with which sample draws wi for wo, as sample
    // writes it into a sample's weight; 0 where sample never draws wi, and here, for the kinds
    // whose samples are not weighed against other ways of finding light.
    virtual float inverseDensity(
        const LocalScatterProps &props, const VAZevir::Vector &wo, const VAZevir::Vector &wi) const;
    // The function's overall reflectance or transmittance, for the ambient estimate.
    virtual VAZevir::Color totalScatterFactor(const LocalScatterProps &props) const = 0;
};

// One scattering function of a surface point with its share of the light. The function is a
// shared instance and is not owned; entries are kept by value.
struct ScatterFunctionEntry
{
    ScatterFunctionEntry() = default;
    ScatterFunctionEntry(const ScatterFunction *function, float weight)
        : function(function)
        , weight(weight)
    { }

    const ScatterFunction *function = nullptr;
    float weight = 0.0f;
};

} // namespace LTTracer
