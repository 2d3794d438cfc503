#pragma once

// The local scattering properties of a surface point: what a material provider fills for a hit
// and the tracer reads while shading it.

#include "ltu_color.h"
#include "scatterfunction.h"

#include <vector>

namespace LTTracer {

// The scattering properties of one surface point. The material provider's getLocalProps2 fills
// them; the tracer then sets outerIor, ior and fresnel for the ray at hand. A value owned by the
// caller of a shading step (one per hit, on that thread's stack); copies copy the list. A
// default-constructed value has an empty list and neutral values (no bump, no Fresnel, clear and
// black colours, index 1), so a provider need fill only what its functions read.
class LocalScatterProps
{
public:
    // Overall scale of the scattered light: 0 absorbs everything; a material may set values
    // above 1.
    float reflectance = 1.0f;
    // Diffuse colour at the point (the texture colour; its alpha is the texture's alpha).
    VAZevir::Color diffuseColor {0.0f, 0.0f, 0.0f, 1.0f};
    // Colour of specular reflection and refraction.
    VAZevir::Color specularColor {0.0f, 0.0f, 0.0f, 1.0f};
    // Glossy exponents of the reflecting functions along the two tangents.
    float exponentU = 0.0f;
    float exponentV = 0.0f;
    // Transmittance per unit of ray parameter inside the object; the medium colour of a ray that
    // enters it.
    VAZevir::Color transmissionColor {1.0f, 1.0f, 1.0f, 1.0f};
    // Refractive index on the side the ray comes from (set by the tracer).
    float outerIor = 1.0f;
    // Refractive index of the material; the tracer sets 1 for a ray that leaves the object.
    float ior = 1.0f;
    // Glossy refraction exponent.
    float refractionExponent = 0.0f;
    // The Fresnel switch: 0 off; the tracer replaces a positive value by (1 - cos theta)^6.
    float fresnel = 0.0f;
    // Bump gradient along the first and second tangent; (0, 0) without bump.
    float bump[2] = {0.0f, 0.0f};
    // The scattering functions of the point, in order.
    std::vector<ScatterFunctionEntry> functions;
};

} // namespace LTTracer
