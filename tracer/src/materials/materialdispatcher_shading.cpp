// The material dispatcher during a render: the scattering properties and the emission of a hit,
// and the summaries of its materials. The shading operations only read the node and run on
// many render threads at once; the summaries run on the thread that edits the graph.

#include "materialdispatcher.h"

#include "basematerial.h"
#include "localscatterprops.h"
#include "nodematerial.h"
#include "tracerecords.h"

#include "lton_generators.h"
#include "lton_transformpath.h"

#include "ltn_terminal.h"

namespace LTTracer {

namespace {

// The weight t belongs to the first argument, the reverse of the usual interpolation order: mix(2,
// 10, 0.25) is 0.5 + 7.5 = 8.
float mix(float a, float b, float t)
{
    return a * t + b * (1.0f - t);
}

// a and b mixed on the colour channels; a's alpha.
VAZevir::Color mix(const VAZevir::Color &a, const VAZevir::Color &b, float t)
{
    return VAZevir::Color(mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t), a.a);
}

} // namespace

LocalScatterProps combineMaterialProps(
    const LocalScatterProps &a, const LocalScatterProps &b, float t)
{
    if (t >= 0.9999f)
        return a;
    // This copy carries b's colour alphas, while a mix just above the limit carries a's.
    if (t <= 0.0001f)
        return b;
    // Members not mixed below stay as the dominant side has them, so a new member of the struct
    // follows that side until it gets its own line here. At exactly 0.5 the copy is b's.
    LocalScatterProps result = t > 0.5f ? a : b;
    result.reflectance = mix(a.reflectance, b.reflectance, t);
    result.diffuseColor = mix(a.diffuseColor, b.diffuseColor, t);
    result.specularColor = mix(a.specularColor, b.specularColor, t);
    result.exponentU = mix(a.exponentU, b.exponentU, t);
    result.exponentV = mix(a.exponentV, b.exponentV, t);
    result.transmissionColor = mix(a.transmissionColor, b.transmissionColor, t);
    result.ior = mix(a.ior, b.ior, t);
    result.refractionExponent = mix(a.refractionExponent, b.refractionExponent, t);
    result.bump[0] = mix(a.bump[0], b.bump[0], t);
    result.bump[1] = mix(a.bump[1], b.bump[1], t);
    return result;
}

int NodeMaterialDispatcher::materialSlot(const HitRecord &hit)
{
    // The result is always a valid index into m_materials, so callers only test the entry for
    // null. Ids -1 and 16 both give 0.
    return hit.materialIndex >= 0 && hit.materialIndex < MaxMaterials ? hit.materialIndex : 0;
}

void NodeMaterialDispatcher::applyTexture(const HitRecord &hit, VAZevir::Color &colour) const
{
    const int slot = hit.textureIndex;
    // Unlike a material id, a texture index out of range has no fallback slot: the colour stays as
    // it is.
    if (slot < 0 || slot >= MaxTextures || !m_textures[slot])
        return;
    const float uv[2] = {hit.u, hit.v};
    VAZevir::Color texture = VAZevir::Color::black();
    // The sampler writes three floats starting at r, which relies on r, g and b lying next to each
    // other in Color.
    m_textures[slot]->getSample3(hit.texturePoint, uv, &texture.r, nullptr);
    // Without an alpha source the texture is opaque and replaces the colour. A zero or negative
    // alpha leaves the colour alone.
    const float alpha
        = m_alphas[slot] ? m_alphas[slot]->getSample(hit.texturePoint, uv, nullptr) : 1.0f;
    // An alpha above 1 extrapolates past the texture colour; it is not clamped.
    if (alpha > 0.0f)
        colour = VAZevir::weightColors(colour, 1.0f - alpha, texture, alpha);
}

void NodeMaterialDispatcher::getLocalProps2(
    LocalScatterProps &props, HitRecord &hit, bool flag) const
{
    // Both materials are evaluated before the hit goes to world space at the end, so they see the
    // same untransformed point and tangents.
    if (const BaseMaterial *material = m_materials[materialSlot(hit)])
        material->getLocalProps2(props, hit, flag);
    else
        NodeMaterial::getLocalPropsStatic(props, hit);

    const int second = hit.blendMaterialIndex;
    // A second index out of range or an empty second slot skips the blend instead of falling back
    // to slot 0.
    if (second >= 0 && second < MaxMaterials && second != hit.materialIndex
        && hit.blendWeight > 0.0f && m_materials[second]) {
        LocalScatterProps blended;
        m_materials[second]->getLocalProps2(blended, hit, flag);
        // blendWeight is the second material's share, while t weighs the first: 0.25 gives t =
        // 0.75, so the first material's scatter functions are kept.
        props = combineMaterialProps(props, blended, 1.0f - hit.blendWeight);
    }

    // Done after the blend, so the texture covers the mixed diffuse colour and its alpha is not
    // diluted by blendWeight.
    applyTexture(hit, props.diffuseColor);

    const LTOVNodes::TransformPath *path = hit.path;
    if (path && hit.knotIndex >= 0 && hit.knotIndex < path->knots.size()) {
        const VAZevir::AffineTransform &transform = path->knots.at(hit.knotIndex).transform;
        // The hit is changed in place, so a second call with the same hit would transform it
        // again. Without a path or a valid knot it keeps its frame.
        transform.toWorld(hit.point);
        transform.toWorld(hit.tangents[0]);
        transform.toWorld(hit.tangents[1]);
    }
}

VAZevir::Color NodeMaterialDispatcher::getEmittedLight(const HitRecord &hit) const
{
    // Only the main slot counts here; the hit's blend material adds no emission.
    const BaseMaterial *material = m_materials[materialSlot(hit)];
    if (!material)
        return VAZevir::Color::black();
    const float uv[2] = {hit.u, hit.v};
    VAZevir::Color base = VAZevir::Color::black();
    VAZevir::Color light = VAZevir::Color::black();
    float scale = 0.0f;
    if (!material->getTextureEmission(hit.texturePoint, uv, base, scale, light))
        return VAZevir::Color::black();
    // The texture changes the base before it is scaled, so it tints that part of the emission and
    // leaves light as it is.
    applyTexture(hit, base);
    // With light 0.1, base 0.5 and scale 2 a channel gives 1.1; nothing is clamped.
    return VAZevir::Color(
        light.r + base.r * scale, light.g + base.g * scale, light.b + base.b * scale, light.a);
}

VAZevir::Color NodeMaterialDispatcher::getAverageEmission() const
{
    VAZevir::Color sum = VAZevir::Color::black();
    int count = 0;
    for (const BaseMaterial *material : m_materials) {
        if (!material)
            continue;
        const VAZevir::Color emission = material->getAverageEmission();
        sum.r += emission.r;
        sum.g += emission.g;
        sum.b += emission.b;
        // Dark materials count too: averages of 3 and 0 give 1.5. Only empty slots are left out.
        ++count;
    }
    if (count == 0)
        return VAZevir::Color::black();
    return VAZevir::Color(sum.r / float(count), sum.g / float(count), sum.b / float(count), 1.0f);
}

QList<VAZevir::Color> NodeMaterialDispatcher::getAvgMaterialColors() const
{
    // Material ids index this list, so a terminal without a link before a linked one still takes
    // its place.
    int highest = 0;
    // Terminal names count from 1 and the list from 0, so "mat1" becomes entry 0. Terminals not
    // grown yet are null and are passed over.
    for (int i = 1; i <= MaxMaterials; ++i) {
        const LTNodes::Terminal *terminal = getTerminal(QStringLiteral("mat%1").arg(i));
        if (terminal && terminal->connectedToHost(0))
            highest = i;
    }
    QList<VAZevir::Color> colours;
    // With only "mat1" and "mat3" linked this makes three entries, the middle one white; without
    // links the list is empty.
    for (int i = 1; i <= highest; ++i) {
        const LTNodes::Terminal *terminal = getTerminal(QStringLiteral("mat%1").arg(i));
        const LTNodes::Node *material = terminal ? terminal->connectedToHost(0) : nullptr;
        colours.append(
            material ? material->getColorParam(QStringLiteral("color")) : VAZevir::Color::white());
    }
    return colours;
}

} // namespace LTTracer
