/*
 * Defines the stateless scatter functions once and the two tables through which a material's model
 * index selects one by address.
 */
#include "scatterfunctions.h"

namespace LTTracer {

// Defined in one unit, so that they are built in this order.
const LambertianReflector g_lambertian_reflector {};
const OrenNayarReflector g_oren_nayar_reflector {};
const MicrofacetReflector<BlinnDistribution> g_blinn_reflector {};
const MicrofacetReflector<AshikhminDistribution> g_ashikhmin_reflector {};
const SpecularReflector g_specular_reflector {};
const SpecularRefractor g_specular_refractor {};
const GlossyRefractor g_glossy_refractor {};
const ShadowCatchReflector g_shadow_catcher {};

// Order matters: index 1 yields Blinn, so swapping entries changes the reflection of materials
// that store an index.
const ScatterFunction *const g_spec_model_tab[3]
    = {&g_specular_reflector, &g_blinn_reflector, &g_ashikhmin_reflector};
const ScatterFunction *const g_diff_model_tab[3]
    = {&g_lambertian_reflector, &g_oren_nayar_reflector, &g_shadow_catcher};

} // namespace LTTracer
