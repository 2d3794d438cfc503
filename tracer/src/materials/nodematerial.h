#pragma once

// The material node of the scene graph ("material.material"): how one surface reflects, refracts
// and emits light, set through the list "Material Settings" and one of seven presets, with most
// values fed from generator nodes through input terminals. Its output "out" feeds a material
// dispatcher, which calls the shading operations of BaseMaterial for the hits of its objects.

#include "basematerial.h"

#include "lton_ovnode.h"

#include "ltn_node.h"
#include "ltu_color.h"
#include "ltu_params.h"
#include "ltu_vector.h"

#include <QCoreApplication>
#include <QUuid>

namespace LTOVNodes {
class Base1DGenerator;
class Base3DGenerator;
} // namespace LTOVNodes

namespace LTTracer {

class CustomListParameter;

// The mean colour of a colour source: the average of ten samples at pseudo-random points (x, y,
// z) with texture coordinates (x, y), drawn from a generator seeded with 1, so every call on the
// same source gives the same colour. Alpha is 1.
VAZevir::Color getAvgColor(const LTOVNodes::Base3DGenerator *source);

// Fills basis with the frame that projects a face with the given normal along its dominant axis:
// basis[axis] runs along the normal's dominant axis (sign of that component), the two other slots
// span the face's plane. A tie between x and y goes to y, a tie of z with either goes to z. The
// normal need not be of unit length.
void buildAxisBasedBasis(VAZevir::Vector *basis, const VAZevir::Vector &normal, int axis);

// The material node. Parameters of "Material Settings" (General, Specular, Emitted Light,
// Transparency groups) are bound to members of the node; every input terminal resolves, when
// linked, to a scalar or colour source of the node upstream, which then replaces the parameter's
// value in shading. Choosing a preset writes its values through the notifying setters; the
// active-state rules keep the editable parameters to those that matter.
//
// Ownership: the node owns its container (and through it the parameters) and its terminals; the
// resolved sources belong to the nodes that offer them and are only borrowed. Threads: editing
// (parameters, links, presets) runs on the thread that owns the graph; render threads call the
// const shading operations concurrently, which read the bound values and the sources and write
// only to their arguments. Editing during a render is not guarded.
class NodeMaterial : public BaseMaterial, public LTOVNodes::OVNode
{
    Q_DECLARE_TR_FUNCTIONS(LTTracer::NodeMaterial)

public:
    // The input terminals, in creation order ("out" follows them).
    enum Input : int {
        InputAlpha,
        InputReflect,
        InputColor,
        InputSpecW,
        InputGloss,
        InputGloss2,
        InputSpecColor,
        InputLight,
        InputEmitInt,
        InputTexLight,
        InputTransp,
        InputRefrIdx,
        InputFiltColor,
        InputRefrGloss,
        InputBumps,
        InputDeform,
        InputCount
    };

    // The presets, by id of "materialPreset".
    enum Preset : int {
        MattPaint,
        Metal,
        Mirror,
        GlassWater,
        ShinyPlastic,
        DullPlastic,
        ShadowCatchPreset,
        PresetCount
    };

    // The node factory of the material type: a new material node with that uid.
    static LTNodes::Node *create(int id);
    // The node type's uuid, "material.material".
    static const QUuid &nodeType();

    // Builds the parameters and terminals, applies "Matt Paint" and computes every state.
    explicit NodeMaterial(int id);
    ~NodeMaterial() override;

    // BaseMaterial.
    VAZevir::Color getTextureColor(
        const VAZevir::Point &point, const float (&uv)[2]) const override;
    bool getTextureEmission(const VAZevir::Point &point, const float (&uv)[2],
        VAZevir::Color &textureColor, float &textureScale, VAZevir::Color &light) const override;
    VAZevir::Color getAverageEmission() const override;
    VAZevir::Color getOverallColor(
        const VAZevir::Point &point, const float (&uv)[2]) const override;
    void getLocalProps2(LocalScatterProps &props, HitRecord &hit, bool flag) const override;

    // The node.
    LTNodes::NodeParameterContainer *paramContainer() override { return &m_params; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &m_params; }
    // Resolves the source behind a linked input and updates the parameters it concerns; always
    // accepts the link (0).
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // Forgets the source of the unlinked input and updates the parameters it concerns.
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    operator BaseMaterial *() override { return this; }
    operator const BaseMaterial *() const override { return this; }
    // The built-in "material.material" type.
    const LTOVNodes::OVNodeDescriptor *descriptor() const override;
    void *objectPtr() override { return this; }
    // The reaction to a changed parameter; null means every parameter. Switching emission on
    // or off sends node event 9; while emission is on, a change of the emitted colour, the
    // emission intensities or the diffuse colour sends event 6 (values changed), so that the
    // tracer takes up the objects' new light power.
    void paramChanged(VAZevir::Parameter *p) override;

    // Active-state rules of the specular, emission and transparency groups.
    void updateSpecularParamStates();
    void updateEmissionParamStates();
    void updateTransparencyParamStates();

    // The fixed properties a dispatcher uses for a hit without material: reflectance 0.7, white
    // diffuse and specular colours, no Fresnel, no bump, one Lambertian entry of weight 1. The hit
    // is not read.
    static void getLocalPropsStatic(LocalScatterProps &props, HitRecord &hit);
    // The diffuse colour at an already mapped point: out's alpha becomes the texture alpha; with a
    // colour source the source's colour, blended over Diffuse Color by that alpha when it is
    // below 1, negative channels raised to 0; without one Diffuse Color.
    void getTexColor(VAZevir::Color &out, const VAZevir::Point &point, const float (&uv)[2],
        const VAZevir::Vector *normal) const;
    // Surface mapping (only with a normal and a mapping other than "3D") and deformation (with a
    // deform source), in place.
    void applyMappingAndDeform(
        VAZevir::Point &point, float (&uv)[2], const VAZevir::Vector *normal) const;

    // 10^(Emission Intensity - 2), 0 below 0.001.
    float emissionScale() const { return m_emissionScale; }
    // 10^(Texture Emission - 2), 0 below 0.001.
    float textureEmissionScale() const { return m_textureEmissionScale; }
    // Whether the input currently has a resolved source.
    bool hasInput(Input input) const;

private:
    // Builds one float parameter (a slider group of one value) and appends it to list.
    VAZevir::Parameter *addFloat(VAZevir::ParameterList &list, const char *name,
        const QString &label, float *storage, float min, float max, float def, int flags);
    // Adds the input terminal named after parameter, lending it the parameter's help.
    void addInputTerminal(Input input, VAZevir::Parameter *parameter);
    // Writes the values of the preset through the notifying setters; records it as applied.
    void applyPreset(int preset);
    static void presetLoaded(CustomListParameter *parameter, int id, void *userData);

    // A scalar input: the source's sample clamped to [lo, hi], or the bound value as it is.
    float scalarInput(Input input, float value, float lo, float hi, const VAZevir::Point &point,
        const float (&uv)[2]) const;
    // A colour input: the source writes red, green and blue into a copy of the bound colour.
    VAZevir::Color colorInput(Input input, const VAZevir::Color &value, const VAZevir::Point &point,
        const float (&uv)[2]) const;

    LTNodes::NodeParameterContainer m_params;

    // Bound storage of "Material Settings".
    int m_materialPreset;
    float m_alpha;
    float m_reflect;
    int m_fresnel;
    int m_diffModel;
    VAZevir::Color m_color;
    float m_bumpScale;
    int m_mapType;
    float m_specW;
    int m_specModel;
    float m_gloss;
    float m_gloss2;
    VAZevir::Color m_specColor;
    int m_emissionEnable;
    VAZevir::Color m_light;
    float m_emitInt;
    float m_texLight;
    float m_transp;
    float m_refrIdx;
    VAZevir::Color m_filtColor;
    int m_refrModel;
    float m_refrGloss;

    // The parameters (owned by the container).
    CustomListParameter *m_presetParam;
    VAZevir::Parameter *m_alphaParam;
    VAZevir::Parameter *m_reflectParam;
    VAZevir::Parameter *m_fresnelParam;
    VAZevir::Parameter *m_diffModelParam;
    VAZevir::Parameter *m_colorParam;
    VAZevir::Parameter *m_bumpScaleParam;
    CustomListParameter *m_mapTypeParam;
    VAZevir::Parameter *m_specWParam;
    VAZevir::Parameter *m_specModelParam;
    VAZevir::Parameter *m_glossParam;
    VAZevir::Parameter *m_gloss2Param;
    VAZevir::Parameter *m_specColorParam;
    VAZevir::Parameter *m_emissionEnableParam;
    VAZevir::Parameter *m_lightParam;
    VAZevir::Parameter *m_emitIntParam;
    VAZevir::Parameter *m_texLightParam;
    VAZevir::Parameter *m_transpParam;
    VAZevir::Parameter *m_refrIdxParam;
    VAZevir::Parameter *m_filtColorParam;
    VAZevir::Parameter *m_refrModelParam;
    VAZevir::Parameter *m_refrGlossParam;

    // The input terminals (owned by the node) and their resolved sources (borrowed; only the
    // kind the input takes is ever set).
    LTNodes::Terminal *m_terminals[InputCount];
    const LTOVNodes::Base1DGenerator *m_scalarSources[InputCount];
    const LTOVNodes::Base3DGenerator *m_colorSources[InputCount];

    float m_emissionScale;
    float m_textureEmissionScale;
    // The preset whose values were written last; -1 before the first. A stored preset applied
    // while loading is recorded here, so that its held-back notification does not write it over
    // the stored values a second time.
    int m_appliedPreset;
};

} // namespace LTTracer
