#pragma once

// The shared scatter functions that materials put into a hit's LocalScatterProps, and the
// tables by which a material's reflection models choose them.
//
// Each kind has exactly one instance, built during static initialisation and kept until the
// program ends. They hold no data, so every material and render thread uses them at once without
// locks; entries point at them and never own them.

#include "microfacetreflector.h"
#include "reflectors.h"
#include "refractors.h"

namespace LTTracer {

extern const LambertianReflector g_lambertian_reflector;
extern const OrenNayarReflector g_oren_nayar_reflector;
extern const MicrofacetReflector<BlinnDistribution> g_blinn_reflector;
extern const MicrofacetReflector<AshikhminDistribution> g_ashikhmin_reflector;
extern const SpecularReflector g_specular_reflector;
extern const SpecularRefractor g_specular_refractor;
extern const GlossyRefractor g_glossy_refractor;
extern const ShadowCatchReflector g_shadow_catcher;

// By specular model index: ideal mirror, Blinn, Ashikhmin-Shirley.
extern const ScatterFunction *const g_spec_model_tab[3];
// By diffuse model index: Lambertian, Oren-Nayar, shadow catcher.
extern const ScatterFunction *const g_diff_model_tab[3];

} // namespace LTTracer
