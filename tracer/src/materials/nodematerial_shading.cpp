// The rendering side of the material node: the scattering properties, texture colours and
// emission of a hit. Every operation here is const and runs on render threads.

#include "nodematerial.h"

#include "localscatterprops.h"
#include "scatterfunctions.h"
#include "tracerecords.h"

#include "lton_generators.h"

#include <algorithm>
#include <cmath>

namespace LTTracer {

namespace {

// Weights below this are dropped in the scattering list; the overall colour uses OverallLimit.
const float WeightLimit = 0.001f;
const float OverallLimit = 0.01f;
// A sampled derivative of 2 with a bump scale of 1 becomes a bump of 0.001.
const float BumpFactor = 0.0005f;
const float DeformFactor = 0.01f;
const float FresnelTable[2] = {0.0f, 1.0f};

// Maps gloss in [0, 1] to a cosine-power exponent. The 1.01 keeps the divisor positive at full
// gloss: gloss 0 gives about 15.7, gloss 1 gives 400 squared, or 160000.
float glossExponent(float gloss)
{
    const float k = 4.0f / (1.01f - gloss);
    return k * k;
}

// Same curve as glossExponent with a smaller numerator, so equal gloss gives a wider lobe in
// refraction: about 8.8 at gloss 0 and 90000 at gloss 1.
float refractionGlossExponent(float gloss)
{
    const float k = 3.0f / (1.01f - gloss);
    return k * k;
}

// The model tables are indexed by list ids, which only ever hold an item's id; anything else
// takes the first model rather than reading outside the table.
const ScatterFunction *tableEntry(const ScatterFunction *const (&table)[3], int index)
{
    return index >= 0 && index < 3 ? table[index] : table[0];
}

} // namespace

// Snaps the normal to its dominant signed coordinate axis, stores that in basis[axis], and fills
// the other two slots with coordinate axes. For normal (0.2, -0.9, 0.3) and axis 2 the result is
// basis[2] = (0, -1, 0), basis[0] = (1, 0, 0) and basis[1] = (0, 0, 1).
void buildAxisBasedBasis(VAZevir::Vector *basis, const VAZevir::Vector &normal, int axis)
{
    int i1 = 0;
    int i2 = 1;
    if (axis == 0) {
        i1 = 1;
        i2 = 2;
    } else if (axis == 1) {
        i1 = 0;
        i2 = 2;
    } else {
        // Any axis other than 0 or 1 becomes 2, so the writes below stay inside the three basis
        // vectors.
        axis = 2;
    }
    const float ax = std::fabs(normal.x());
    const float ay = std::fabs(normal.y());
    const float az = std::fabs(normal.z());
    const float largerOfYZ = ay > az ? ay : az;
    // The comparisons are strict, so x loses a tie with either other axis and y loses a tie with
    // z. A zero normal therefore ends in the last branch with +z.
    if (ax > largerOfYZ) {
        const float s = normal.x() >= 0.0f ? 1.0f : -1.0f;
        basis[axis] = VAZevir::Vector(s, 0.0f, 0.0f);
        basis[i1] = VAZevir::Vector(0.0f, -s, 0.0f);
        basis[i2] = VAZevir::Vector(0.0f, 0.0f, 1.0f);
    } else if (ay > az) {
        const float s = normal.y() >= 0.0f ? 1.0f : -1.0f;
        basis[axis] = VAZevir::Vector(0.0f, s, 0.0f);
        basis[i1] = VAZevir::Vector(-s, 0.0f, 0.0f);
        basis[i2] = VAZevir::Vector(0.0f, 0.0f, 1.0f);
    } else {
        const float s = normal.z() >= 0.0f ? 1.0f : -1.0f;
        basis[axis] = VAZevir::Vector(0.0f, 0.0f, s);
        basis[i1] = VAZevir::Vector(1.0f, 0.0f, 0.0f);
        basis[i2] = VAZevir::Vector(0.0f, -s, 0.0f);
    }
}

// The range lo to hi applies only to a connected generator's sample. Without a generator the
// constant is returned as it is, so its range must already hold.
float NodeMaterial::scalarInput(Input input, float value, float lo, float hi,
    const VAZevir::Point &point, const float (&uv)[2]) const
{
    const LTOVNodes::Base1DGenerator *source = m_scalarSources[input];
    if (!source)
        return value;
    return std::min(std::max(source->getSample(point, uv, nullptr), lo), hi);
}

// Starts from a copy of the constant and lets a connected generator overwrite the channels.
// Nothing is clamped here; callers that need a range clip the result themselves.
VAZevir::Color NodeMaterial::colorInput(Input input, const VAZevir::Color &value,
    const VAZevir::Point &point, const float (&uv)[2]) const
{
    VAZevir::Color c(value);
    if (const LTOVNodes::Base3DGenerator *source = m_colorSources[input])
        source->getSample3(point, uv, &c.r, nullptr);
    return c;
}

// Changes point and uv in place, so callers run it once, before reading any input, and pass the
// results to every lookup. A null normal skips the projection but still applies the deformation.
void NodeMaterial::applyMappingAndDeform(
    VAZevir::Point &point, float (&uv)[2], const VAZevir::Vector *normal) const
{
    if (normal && m_mapType != 0) {
        // Map type 1 puts the dominant axis in slot 2, type 2 in slot 1, and any other nonzero
        // type in slot 0.
        const int axis = m_mapType == 1 ? 2 : (m_mapType == 2 ? 1 : 0);
        VAZevir::Vector basis[3];
        buildAxisBasedBasis(basis, *normal, axis);
        // The loop overwrites point one component at a time while each dot product needs all three
        // old components, hence the copy.
        const VAZevir::Point p(point);
        for (int i = 0; i < 3; ++i)
            point[i] = p[0] * basis[i][0] + p[1] * basis[i][1] + p[2] * basis[i][2];
    }
    // The deformation is sampled at the already projected point, so this block has to follow the
    // mapping.
    if (const LTOVNodes::Base3DGenerator *deform = m_colorSources[InputDeform]) {
        const VAZevir::Point at(point);
        float d[3] = {0.0f, 0.0f, 0.0f};
        deform->getSample3(at, uv, d, nullptr);
        // The first two channels move uv and all three move the point: a sample of 0.5 shifts a
        // coordinate by 0.005.
        uv[0] += DeformFactor * d[0];
        uv[1] += DeformFactor * d[1];
        for (int i = 0; i < 3; ++i)
            point[i] += DeformFactor * d[i];
    }
}

// Alpha goes to out.a in every case, but it mixes colours only when a colour generator is
// connected; otherwise the constant colour is returned unblended.
void NodeMaterial::getTexColor(VAZevir::Color &out, const VAZevir::Point &point,
    const float (&uv)[2], const VAZevir::Vector *normal) const
{
    const LTOVNodes::Base1DGenerator *alphaSource = m_scalarSources[InputAlpha];
    const float alpha = alphaSource ? alphaSource->getSample(point, uv, normal) : m_alpha;
    out.a = alpha;
    const LTOVNodes::Base3DGenerator *source = m_colorSources[InputColor];
    if (!source) {
        out.set(m_color.r, m_color.g, m_color.b);
        return;
    }
    source->getSample3(point, uv, &out.r, normal);
    // Lays the texture over the constant colour. With alpha 0.25, a texture red of 0.8 and a
    // constant red of 0.4, the result is 0.2 + 0.3 = 0.5.
    if (alpha < 1.0f) {
        const float rest = 1.0f - alpha;
        out.set(alpha * out.r + rest * m_color.r, alpha * out.g + rest * m_color.g,
            alpha * out.b + rest * m_color.b);
    }
    out.clipNegative();
}

VAZevir::Color NodeMaterial::getTextureColor(
    const VAZevir::Point &point, const float (&uv)[2]) const
{
    // The arguments are const, so the deformation works on copies. No normal is available here, so
    // the axis projection is skipped.
    VAZevir::Point p(point);
    float coords[2] = {uv[0], uv[1]};
    applyMappingAndDeform(p, coords, nullptr);
    VAZevir::Color c(0.0f, 0.0f, 0.0f, 1.0f);
    getTexColor(c, p, coords, nullptr);
    return c;
}

// Fills the colours and exponents first needed by the scatter functions and lists those functions
// with their weights. Transmission takes its share first, then specular takes a fraction of what
// is left, and diffuse gets the remainder.
void NodeMaterial::getLocalProps2(LocalScatterProps &props, HitRecord &hit, bool flag) const
{
    VAZevir::Point point(hit.texturePoint);
    float uv[2] = {hit.u, hit.v};
    // The tangents' cross product only selects the projection axis, so its length does not matter.
    const VAZevir::Vector normal = VAZevir::crossProduct(hit.tangents[0], hit.tangents[1]);
    applyMappingAndDeform(point, uv, &normal);

    props.reflectance = scalarInput(InputReflect, m_reflect, 0.0f, 1.0f, point, uv);
    props.diffuseColor.a = 1.0f;
    getTexColor(props.diffuseColor, point, uv, nullptr);
    props.specularColor = colorInput(InputSpecColor, m_specColor, point, uv);
    props.fresnel = FresnelTable[m_fresnel ? 1 : 0];

    props.bump[0] = 0.0f;
    props.bump[1] = 0.0f;
    // Bump derivatives are computed only on request; otherwise both stay at the zeros set above.
    if (flag) {
        if (const LTOVNodes::Base1DGenerator *bumps = m_scalarSources[InputBumps]) {
            float out[2] = {0.0f, 0.0f};
            bumps->getDerivatives(point, uv, out, hit.tangents);
            props.bump[0] = out[0] * m_bumpScale * BumpFactor;
            props.bump[1] = out[1] * m_bumpScale * BumpFactor;
        }
    }

    // The shadow catcher is the sole entry of its material, so transmission, specular and diffuse
    // are all skipped. A specular weight of 0.3 gives it a weight of 0.7.
    if (m_diffModel == 2) {
        const float c = scalarInput(InputSpecW, m_specW, 0.0f, 1.0f, point, uv);
        props.functions.emplace_back(&g_shadow_catcher, 1.0f - c);
        return;
    }

    // Tracks the share not yet handed out. Transparency 0.5 and specular weight 0.4 give weights
    // of 0.5 for refraction, 0.4 * 0.5 = 0.2 for specular and 0.3 for diffuse.
    float remaining = 1.0f;
    const float t = scalarInput(InputTransp, m_transp, 0.0f, 1.0f, point, uv);
    if (t >= WeightLimit) {
        props.transmissionColor = colorInput(InputFiltColor, m_filtColor, point, uv);
        if (m_colorSources[InputFiltColor])
            props.transmissionColor.clip(0.0f, 1.0f);
        // The refractors divide by ior, so the lower bound keeps a sampled index away from zero.
        props.ior = scalarInput(InputRefrIdx, m_refrIdx, 0.2f, 5.0f, point, uv);
        const float g = scalarInput(InputRefrGloss, m_refrGloss, 0.0f, 1.0f, point, uv);
        props.refractionExponent = refractionGlossExponent(g);
        if (m_refrModel == 0)
            props.functions.emplace_back(&g_specular_refractor, t);
        else if (m_refrModel == 1)
            props.functions.emplace_back(&g_glossy_refractor, t);
        remaining -= t;
    }

    // Full transparency leaves nothing, which also saves the gloss and specular weight lookups.
    if (remaining >= WeightLimit) {
        const float s = scalarInput(InputSpecW, m_specW, 0.0f, 1.0f, point, uv);
        if (s >= WeightLimit) {
            const float g = scalarInput(InputGloss, m_gloss, 0.0f, 1.0f, point, uv);
            props.exponentU = glossExponent(g);
            const float g2 = scalarInput(InputGloss2, m_gloss2, 0.0f, 1.0f, point, uv);
            props.exponentV = glossExponent(g2);
            props.functions.emplace_back(tableEntry(g_spec_model_tab, m_specModel), s * remaining);
            remaining -= s * remaining;
        }
    }

    if (remaining >= WeightLimit)
        props.functions.emplace_back(tableEntry(g_diff_model_tab, m_diffModel), remaining);
}

// Gives a fixed white Lambertian surface of reflectance 0.7 without reading the hit or any
// material input.
void NodeMaterial::getLocalPropsStatic(LocalScatterProps &props, HitRecord &hit)
{
    Q_UNUSED(hit)
    props.reflectance = 0.7f;
    props.diffuseColor = VAZevir::Color::white();
    props.specularColor = VAZevir::Color::white();
    props.fresnel = 0.0f;
    props.bump[0] = 0.0f;
    props.bump[1] = 0.0f;
    props.functions.emplace_back(&g_lambertian_reflector, 1.0f);
}

// Returns false with the output arguments untouched when emission is off, so callers must check
// the result before using them.
bool NodeMaterial::getTextureEmission(const VAZevir::Point &point, const float (&uv)[2],
    VAZevir::Color &textureColor, float &textureScale, VAZevir::Color &light) const
{
    if (m_emissionEnable == 0)
        return false;
    VAZevir::Point p(point);
    float coords[2] = {uv[0], uv[1]};
    applyMappingAndDeform(p, coords, nullptr);

    light = colorInput(InputLight, m_light, p, coords);
    if (m_colorSources[InputLight])
        light.clipNegative();

    // A connected intensity replaces m_emissionScale rather than multiplying it, and negative
    // samples count as zero.
    if (const LTOVNodes::Base1DGenerator *intensity = m_scalarSources[InputEmitInt])
        light *= std::max(intensity->getSample(p, coords, nullptr), 0.0f);
    else
        light *= m_emissionScale;

    if (const LTOVNodes::Base1DGenerator *texLight = m_scalarSources[InputTexLight]) {
        const float sample = texLight->getSample(p, coords, nullptr);
        // The sample is a base-10 exponent offset by 2: 2 gives 1, 3 gives 10, and anything from 6
        // up gives 10000. The cut-off is needed because a sample of 0 would otherwise still emit
        // at 0.01.
        textureScale = sample < 0.001f ? 0.0f : std::pow(10.0f, std::min(sample, 6.0f) - 2.0f);
    } else {
        textureScale = m_textureEmissionScale;
    }

    textureColor.a = 1.0f;
    getTexColor(textureColor, p, coords, nullptr);
    return true;
}

// Uses the constants alone, with no position to sample at, so connected generators do not affect
// the result.
VAZevir::Color NodeMaterial::getAverageEmission() const
{
    if (m_emissionEnable == 0)
        return VAZevir::Color::black();
    return m_light * m_emissionScale + m_color * m_textureEmissionScale;
}

// Mixes the colours by the same shares as getLocalProps2, but as one colour with no scatter
// functions.
VAZevir::Color NodeMaterial::getOverallColor(
    const VAZevir::Point &point, const float (&uv)[2]) const
{
    VAZevir::Point p(point);
    float coords[2] = {uv[0], uv[1]};
    applyMappingAndDeform(p, coords, nullptr);

    const float r = scalarInput(InputReflect, m_reflect, 0.0f, 1.0f, p, coords);
    VAZevir::Color result(0.0f, 0.0f, 0.0f, 1.0f);
    float remaining = 1.0f;
    const float t = scalarInput(InputTransp, m_transp, 0.0f, 1.0f, p, coords);
    if (t >= OverallLimit) {
        VAZevir::Color filter = colorInput(InputFiltColor, m_filtColor, p, coords);
        if (m_colorSources[InputFiltColor])
            filter.clip(0.0f, 1.0f);
        result = filter * t;
        remaining -= t;
    }
    if (remaining >= OverallLimit) {
        const float s = scalarInput(InputSpecW, m_specW, 0.0f, 1.0f, p, coords);
        const float e = s * remaining;
        // Tests the final share, not s itself: s = 0.05 of a remaining 0.1 is 0.005, which is
        // dropped and stays with the texture colour.
        if (e >= OverallLimit) {
            result += colorInput(InputSpecColor, m_specColor, p, coords) * e;
            remaining -= e;
        }
    }
    if (remaining >= OverallLimit) {
        VAZevir::Color texture(0.0f, 0.0f, 0.0f, 1.0f);
        getTexColor(texture, p, coords, nullptr);
        result += texture * remaining;
    }
    result *= r;
    // Set last, because the sums and scalings above work on the whole colour.
    result.a = 1.0f;
    return result;
}

} // namespace LTTracer
