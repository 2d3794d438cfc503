// The material node as the renderer sees it: the weighted scatter functions and properties of a
// hit, with values from parameters or from linked sources, surface mapping and deformation,
// bumps, texture colour, emission and the overall colour.

#include "materialtestsources.h"

#include "localscatterprops.h"
#include "nodematerial.h"
#include "scatterfunctions.h"
#include "tracerecords.h"

#include "ltu_params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace LTTracer;
using MaterialTest::SourceMode;
using MaterialTest::SourceNode;
using VAZevir::Color;
using VAZevir::Point;
using VAZevir::Vector;

namespace {

struct Entry
{
    const ScatterFunction *function;
    float weight;
};

void expectEntries(const LocalScatterProps &props, const std::vector<Entry> &expected)
{
    ASSERT_EQ(props.functions.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(props.functions[i].function, expected[i].function) << "entry " << i;
        EXPECT_NEAR(props.functions[i].weight, expected[i].weight, 1e-6f) << "entry " << i;
    }
}

void expectColor(const Color &actual, const Color &expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

// A hit in the XY plane (normal +z) at the origin, texture coordinates (0, 0).
HitRecord flatHit()
{
    HitRecord hit;
    hit.texturePoint = Point(0, 0, 0);
    hit.u = 0.0f;
    hit.v = 0.0f;
    hit.tangents[0] = Vector(1, 0, 0);
    hit.tangents[1] = Vector(0, 1, 0);
    return hit;
}

LocalScatterProps shade(const NodeMaterial &node, bool bumps = false)
{
    LocalScatterProps props;
    HitRecord hit = flatHit();
    node.getLocalProps2(props, hit, bumps);
    return props;
}

void set(NodeMaterial &node, const char *name, float value)
{
    VAZevir::Parameter *p = node.paramContainer()->getParamByName(QLatin1String(name));
    ASSERT_NE(p, nullptr) << name;
    if (VAZevir::ListParameter *list = *p) {
        ASSERT_EQ(list->setValue(int(value)), 0) << name;
    } else if (VAZevir::NumGroupParameter<float> *f = *p) {
        ASSERT_GE(f->setValue(value, 0), 0) << name;
    } else if (VAZevir::NumGroupParameter<int> *i = *p) {
        ASSERT_GE(i->setValue(int(value), 0), 0) << name;
    }
}

void setColor(NodeMaterial &node, const char *name, const Color &c)
{
    ASSERT_EQ(node.paramContainer()->setColorParam(QLatin1String(name), c), 0) << name;
}

int link(SourceNode &source, NodeMaterial &node, const char *input)
{
    return source.connect(QStringLiteral("out"), &node, QLatin1String(input));
}

// (k / (1.01 - g))^2: the gloss exponents.
float exponent(float k, float g)
{
    const float e = k / (1.01f - g);
    return e * e;
}

} // namespace

TEST(NodeMaterialShadingTest, NewNodeIsOneWhiteLambertianLobe)
{
    NodeMaterial node(0);
    const LocalScatterProps props = shade(node);
    expectEntries(props, {{&g_lambertian_reflector, 1}});
    EXPECT_FLOAT_EQ(props.reflectance, 0.7f);
    expectColor(props.diffuseColor, Color(1, 1, 1, 1));
    expectColor(props.specularColor, Color(1, 1, 1, 1));
    EXPECT_EQ(props.fresnel, 1.0f);
    EXPECT_EQ(props.bump[0], 0.0f);
    EXPECT_EQ(props.bump[1], 0.0f);
}

TEST(NodeMaterialShadingTest, EachPresetGivesItsLobes)
{
    struct Case
    {
        int preset;
        std::vector<Entry> entries;
        float reflectance;
        float fresnel;
    };
    // Weights: t, s(1 - t), (1 - s)(1 - t), parts below 0.001 dropped.
    const Case cases[] = {
        {NodeMaterial::MattPaint, {{&g_lambertian_reflector, 1}}, 0.7f, 1},
        {NodeMaterial::Metal, {{&g_blinn_reflector, 1}}, 0.9f, 1},
        {NodeMaterial::Mirror, {{&g_specular_reflector, 1}}, 0.9f, 1},
        // 0.9 refracted, all of the remaining 0.1 mirrored, nothing diffuse.
        {NodeMaterial::GlassWater, {{&g_specular_refractor, 0.9f}, {&g_specular_reflector, 0.1f}},
            0.95f, 1},
        {NodeMaterial::ShinyPlastic,
            {{&g_specular_reflector, 0.05f}, {&g_lambertian_reflector, 0.95f}}, 0.7f, 1},
        {NodeMaterial::DullPlastic, {{&g_blinn_reflector, 0.05f}, {&g_lambertian_reflector, 0.95f}},
            0.7f, 1},
        // 1 - specW 0.
        {NodeMaterial::ShadowCatchPreset, {{&g_shadow_catcher, 1}}, 0.7f, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.preset);
        NodeMaterial node(0);
        if (c.preset == 0)
            set(node, "materialPreset", 1);
        set(node, "materialPreset", c.preset);
        const LocalScatterProps props = shade(node);
        expectEntries(props, c.entries);
        EXPECT_FLOAT_EQ(props.reflectance, c.reflectance);
        EXPECT_EQ(props.fresnel, c.fresnel);
    }

    // The glass also sets its medium: index 1.5, filter (0.6, 0.6, 0.8), and the refraction
    // gloss exponent (3 / 0.11)^2 = 743.8.
    NodeMaterial glass(0);
    set(glass, "materialPreset", NodeMaterial::GlassWater);
    const LocalScatterProps props = shade(glass);
    EXPECT_FLOAT_EQ(props.ior, 1.5f);
    expectColor(props.transmissionColor, Color(0.6f, 0.6f, 0.8f, 1));
    EXPECT_NEAR(props.refractionExponent, 743.80165f, 0.01f);

    // Metal's gloss 0.9 gives (4 / 0.11)^2 = 1322.3; Dull Plastic's 0.5 gives (4 / 0.51)^2 = 61.5.
    NodeMaterial metal(0);
    set(metal, "materialPreset", NodeMaterial::Metal);
    EXPECT_NEAR(shade(metal).exponentU, 1322.314f, 0.01f);
    EXPECT_NEAR(shade(metal).exponentV, 1322.314f, 0.01f);
    NodeMaterial dull(0);
    set(dull, "materialPreset", NodeMaterial::DullPlastic);
    EXPECT_NEAR(shade(dull).exponentU, 61.5148f, 0.001f);
}

TEST(NodeMaterialShadingTest, WeightsOfRefractionSpecularAndDiffuse)
{
    struct Write
    {
        const char *name;
        float value;
    };
    struct Case
    {
        const char *what;
        std::vector<Write> writes;
        std::vector<Entry> entries;
    };
    const Case cases[] = {
        {"fully transparent", {{"transp", 1}}, {{&g_specular_refractor, 1}}},
        // The remaining 0.0005 is below 0.001.
        {"nearly transparent", {{"transp", 0.9995f}}, {{&g_specular_refractor, 0.9995f}}},
        {"fully specular", {{"specW", 1}}, {{&g_specular_reflector, 1}}},
        {"half specular", {{"specW", 0.5f}},
            {{&g_specular_reflector, 0.5f}, {&g_lambertian_reflector, 0.5f}}},
        {"Ashikhmin-Shirley", {{"specW", 0.5f}, {"specModel", 2}},
            {{&g_ashikhmin_reflector, 0.5f}, {&g_lambertian_reflector, 0.5f}}},
        {"Oren-Nayar", {{"diffModel", 1}}, {{&g_oren_nayar_reflector, 1}}},
        // t 0.5; s 0.5 of the remaining 0.5; the rest diffuse.
        {"fuzzy glass", {{"transp", 0.5f}, {"refrModel", 1}, {"specW", 0.5f}},
            {{&g_glossy_refractor, 0.5f}, {&g_specular_reflector, 0.25f},
                {&g_lambertian_reflector, 0.25f}}},
        {"shadow catch with specW 0.25", {{"diffModel", 2}, {"specW", 0.25f}},
            {{&g_shadow_catcher, 0.75f}}},
        // A shadow catcher takes nothing else, transparency included.
        {"shadow catch ignores transparency", {{"transp", 0.5f}, {"diffModel", 2}},
            {{&g_shadow_catcher, 1}}},
        {"specular weight below the limit", {{"specW", 0.0005f}}, {{&g_lambertian_reflector, 1}}},
        {"transparency below the limit", {{"transp", 0.0009f}, {"specW", 1}},
            {{&g_specular_reflector, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NodeMaterial node(0);
        for (const Write &w : c.writes)
            set(node, w.name, w.value);
        expectEntries(shade(node), c.entries);
    }
}

TEST(NodeMaterialShadingTest, SourcesAreClampedWhereValuesAreNot)
{
    struct Case
    {
        const char *what;
        const char *input;
        float sample;
        float transp; // written before linking
        float expected;
    };
    // Sources are clamped to [0, 1] for reflect, [0.2, 5] for the index; values are taken as
    // they are.
    const Case cases[] = {{"reflect source 1.7", "reflect", 1.7f, 0, 1},
        {"reflect source -0.3", "reflect", -0.3f, 0, 0},
        {"index source 0.1", "refrIdx", 0.1f, 0.5f, 0.2f},
        {"index source 9", "refrIdx", 9, 0.5f, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NodeMaterial node(0);
        set(node, "transp", c.transp);
        std::unique_ptr<SourceNode> source(MaterialTest::scalarSource(c.sample));
        ASSERT_EQ(link(*source, node, c.input), 0);
        const LocalScatterProps props = shade(node);
        if (QLatin1String(c.input) == QLatin1String("reflect"))
            EXPECT_FLOAT_EQ(props.reflectance, c.expected);
        else
            EXPECT_FLOAT_EQ(props.ior, c.expected);
    }

    NodeMaterial node(0);
    set(node, "reflect", 1.7f);
    EXPECT_FLOAT_EQ(shade(node).reflectance, 1.7f);

    // A specular weight source of 2 counts as 1; a transparency source of -1 as 0.
    NodeMaterial weights(0);
    std::unique_ptr<SourceNode> specW(MaterialTest::scalarSource(2));
    std::unique_ptr<SourceNode> transp(MaterialTest::scalarSource(-1));
    ASSERT_EQ(link(*specW, weights, "specW"), 0);
    ASSERT_EQ(link(*transp, weights, "transp"), 0);
    expectEntries(shade(weights), {{&g_specular_reflector, 1}});

    // A gloss source of 2 counts as 1: (4 / 0.01)^2.
    NodeMaterial gloss(0);
    set(gloss, "specW", 1);
    std::unique_ptr<SourceNode> glossSource(MaterialTest::scalarSource(2));
    ASSERT_EQ(link(*glossSource, gloss, "gloss"), 0);
    EXPECT_NEAR(shade(gloss).exponentU, exponent(4, 1), 1.0f);
    EXPECT_NEAR(shade(gloss).exponentV, exponent(4, 0.9f), 0.01f);

    // Filter colours from a source are clamped into [0, 1], the specular colour is not.
    NodeMaterial colours(0);
    set(colours, "transp", 0.5f);
    std::unique_ptr<SourceNode> filter(MaterialTest::colorSource(Color(-0.5f, 0.5f, 3, 1)));
    std::unique_ptr<SourceNode> spec(MaterialTest::colorSource(Color(-0.5f, 0.5f, 3, 1)));
    ASSERT_EQ(link(*filter, colours, "filtColor"), 0);
    ASSERT_EQ(link(*spec, colours, "specColor"), 0);
    const LocalScatterProps props = shade(colours);
    expectColor(props.transmissionColor, Color(0, 0.5f, 1, 1));
    expectColor(props.specularColor, Color(-0.5f, 0.5f, 3, 1));
}

TEST(NodeMaterialShadingTest, InputsBelowTheirWeightLimitAreNotSampled)
{
    NodeMaterial node(0);
    std::unique_ptr<SourceNode> gloss(MaterialTest::scalarSource(0.5f));
    ASSERT_EQ(link(*gloss, node, "gloss"), 0);
    // specW 0: no specular lobe, so its gloss is not read.
    shade(node);
    EXPECT_EQ(gloss->samples.load(), 0);

    // Fully transparent: the specular weight is not read either.
    set(node, "transp", 1);
    std::unique_ptr<SourceNode> specW(MaterialTest::scalarSource(0.5f));
    ASSERT_EQ(link(*specW, node, "specW"), 0);
    shade(node);
    EXPECT_EQ(specW->samples.load(), 0);
    EXPECT_EQ(gloss->samples.load(), 0);
}

TEST(NodeMaterialShadingTest, ShadowCatchAndStaticPropertiesLeaveUnnamedFieldsAlone)
{
    NodeMaterial node(0);
    set(node, "materialPreset", NodeMaterial::ShadowCatchPreset);
    LocalScatterProps props;
    props.exponentU = -7.0f;
    props.ior = -8.0f;
    props.functions.emplace_back(&g_specular_reflector, 0.5f);
    HitRecord hit = flatHit();
    node.getLocalProps2(props, hit, false);
    EXPECT_EQ(props.exponentU, -7.0f);
    EXPECT_EQ(props.ior, -8.0f);
    // The list is appended to, never cleared.
    expectEntries(props, {{&g_specular_reflector, 0.5f}, {&g_shadow_catcher, 1}});

    LocalScatterProps fixed;
    fixed.fresnel = 1.0f;
    fixed.bump[0] = 3.0f;
    NodeMaterial::getLocalPropsStatic(fixed, hit);
    expectEntries(fixed, {{&g_lambertian_reflector, 1}});
    EXPECT_FLOAT_EQ(fixed.reflectance, 0.7f);
    expectColor(fixed.diffuseColor, Color(1, 1, 1, 1));
    expectColor(fixed.specularColor, Color(1, 1, 1, 1));
    EXPECT_EQ(fixed.fresnel, 0.0f);
    EXPECT_EQ(fixed.bump[0], 0.0f);
    EXPECT_EQ(fixed.bump[1], 0.0f);
}

TEST(NodeMaterialShadingTest, TextureColourBlendsBySourceAlpha)
{
    struct Case
    {
        const char *what;
        float alpha;
        Color source;
        Color expected;
    };
    // alpha * source + (1 - alpha) * Diffuse Color (0, 0, 1), alpha in the fourth channel;
    // negative channels raised to 0.
    const Case cases[]
        = {{"quarter alpha", 0.25f, Color(1, 0, 0, 1), Color(0.25f, 0, 0.75f, 0.25f)},
            {"opaque", 1, Color(1, 0.5f, 0, 1), Color(1, 0.5f, 0, 1)},
            {"negative channel", 1, Color(-1, 0.5f, 2, 1), Color(0, 0.5f, 2, 1)},
            {"transparent", 0, Color(1, 1, 1, 1), Color(0, 0, 1, 0)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NodeMaterial node(0);
        std::unique_ptr<SourceNode> source(MaterialTest::colorSource(c.source));
        ASSERT_EQ(link(*source, node, "color"), 0);
        // Linking wrote the source's mean into the colour; the blend uses the value set now.
        setColor(node, "color", Color(0, 0, 1, 1));
        set(node, "alpha", c.alpha);
        expectColor(shade(node).diffuseColor, c.expected);
        expectColor(node.getTextureColor(Point(0, 0, 0), {0, 0}), c.expected);
    }

    // An alpha source replaces the value; without a colour source the alpha only rides along.
    NodeMaterial node(0);
    setColor(node, "color", Color(0.1f, 0.2f, 0.3f, 1));
    std::unique_ptr<SourceNode> alpha(MaterialTest::scalarSource(0.4f));
    ASSERT_EQ(link(*alpha, node, "alpha"), 0);
    expectColor(shade(node).diffuseColor, Color(0.1f, 0.2f, 0.3f, 0.4f));
}

TEST(NodeMaterialShadingTest, BasisProjectsAlongTheDominantAxis)
{
    struct Case
    {
        Vector normal;
        int axis;
        Vector basis[3];
    };
    const Case cases[] = {
        {Vector(2, 0, 0), 2, {Vector(0, -1, 0), Vector(0, 0, 1), Vector(1, 0, 0)}},
        // A tie of x and y goes to y.
        {Vector(1, 1, 0), 2, {Vector(-1, 0, 0), Vector(0, 0, 1), Vector(0, 1, 0)}},
        // A tie of y and z goes to z.
        {Vector(0, 1, 1), 2, {Vector(1, 0, 0), Vector(0, -1, 0), Vector(0, 0, 1)}},
        {Vector(0, 0, -3), 0, {Vector(0, 0, -1), Vector(1, 0, 0), Vector(0, 1, 0)}},
        {Vector(-1, 0.5f, 0.5f), 1, {Vector(0, 1, 0), Vector(-1, 0, 0), Vector(0, 0, 1)}},
        {Vector(0, -1, 0), 2, {Vector(1, 0, 0), Vector(0, 0, 1), Vector(0, -1, 0)}},
    };
    for (const Case &c : cases) {
        Vector basis[3];
        buildAxisBasedBasis(basis, c.normal, c.axis);
        for (int i = 0; i < 3; ++i) {
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(basis[i][k], c.basis[i][k]) << "axis " << c.axis << " slot " << i;
        }
    }
}

TEST(NodeMaterialShadingTest, SurfaceMappingLaysFacesIntoTexturePlanes)
{
    struct Case
    {
        int mapType;
        Color expected;
    };
    // A face with normal (0, -1, 0) at (0.1, -0.3, 0.2), the colour source answering the point.
    // XY: (x, z, -y); XZ: (x, -y, z); YZ: (-y, x, z); 3D keeps the point (-0.3 clipped to 0).
    const Case cases[] = {{1, Color(0.1f, 0.2f, 0.3f, 1)}, {2, Color(0.1f, 0.3f, 0.2f, 1)},
        {3, Color(0.3f, 0.1f, 0.2f, 1)}, {0, Color(0.1f, 0, 0.2f, 1)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mapType);
        NodeMaterial node(0);
        set(node, "mapType", c.mapType);
        SourceNode source(LTOVNodes::TerminalColor);
        source.mode = SourceMode::PointCoords;
        ASSERT_EQ(link(source, node, "color"), 0);
        LocalScatterProps props;
        HitRecord hit;
        hit.texturePoint = Point(0.1f, -0.3f, 0.2f);
        hit.u = 0;
        hit.v = 0;
        // (1, 0, 0) x (0, 0, 1) = (0, -1, 0).
        hit.tangents[0] = Vector(1, 0, 0);
        hit.tangents[1] = Vector(0, 0, 1);
        node.getLocalProps2(props, hit, false);
        expectColor(props.diffuseColor, c.expected);
        // Without a normal there is no mapping.
        expectColor(node.getTextureColor(hit.texturePoint, {0, 0}), Color(0.1f, 0, 0.2f, 1));
        source.disconnect(&node);
    }
}

TEST(NodeMaterialShadingTest, DeformationMovesPointAndTextureCoordinates)
{
    NodeMaterial node(0);
    std::unique_ptr<SourceNode> deform(MaterialTest::colorSource(Color(10, 20, 30, 1)));
    ASSERT_EQ(link(*deform, node, "deform"), 0);
    SourceNode colour(LTOVNodes::TerminalColor);
    colour.mode = SourceMode::PointCoords;
    ASSERT_EQ(link(colour, node, "color"), 0);
    SourceNode reflect(LTOVNodes::TerminalScalar);
    reflect.mode = SourceMode::UvCoords;
    ASSERT_EQ(link(reflect, node, "reflect"), 0);

    // 0.01 * (10, 20, 30) added to the point, 0.01 * (10, 20) to (u, v).
    expectColor(node.getTextureColor(Point(0, 0, 0), {0, 0}), Color(0.1f, 0.2f, 0.3f, 1));
    LocalScatterProps props;
    HitRecord hit = flatHit();
    hit.u = 0.5f;
    node.getLocalProps2(props, hit, false);
    expectColor(props.diffuseColor, Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_FLOAT_EQ(props.reflectance, 0.6f);
    colour.disconnect(&node);
    reflect.disconnect(&node);
}

TEST(NodeMaterialShadingTest, BumpsOnlyWhenAskedAndLinked)
{
    NodeMaterial node(0);
    EXPECT_EQ(shade(node, true).bump[0], 0.0f);

    std::unique_ptr<SourceNode> bumps(MaterialTest::scalarSource(0));
    bumps->derivatives[0] = 2;
    bumps->derivatives[1] = -4;
    ASSERT_EQ(link(*bumps, node, "bumps"), 0);
    set(node, "bumpScale", 3);
    // Derivatives times Bump Scale times 0.0005.
    const LocalScatterProps bumped = shade(node, true);
    EXPECT_FLOAT_EQ(bumped.bump[0], 0.003f);
    EXPECT_FLOAT_EQ(bumped.bump[1], -0.006f);
    const LocalScatterProps flat = shade(node, false);
    EXPECT_EQ(flat.bump[0], 0.0f);
    EXPECT_EQ(flat.bump[1], 0.0f);
}

TEST(NodeMaterialShadingTest, EmissionFromValuesAndSources)
{
    struct Case
    {
        const char *what;
        float emitInt;
        float texLight;
        const char *source; // input fed by a scalar source, or null
        float sample;
        Color light;
        float textureScale;
        Color average;
    };
    // Light (1, 0.5, 0) and Diffuse Color (0.2, 0.4, 0.6). Without sources the light is scaled
    // by 10^(emitInt - 2) and the texture by 10^(texLight - 2); the average adds both.
    const Case cases[] = {
        {"defaults", 2, 0, nullptr, 0, Color(1, 0.5f, 0, 1), 0, Color(1, 0.5f, 0, 1)},
        {"brighter", 3, 2, nullptr, 0, Color(10, 5, 0, 1), 1, Color(10.2f, 5.4f, 0.6f, 1)},
        // The intensity source's raw sample is the factor, negative samples give 0.
        {"intensity source 3", 2, 0, "emitInt", 3, Color(3, 1.5f, 0, 1), 0, Color(1, 0.5f, 0, 1)},
        {"intensity source -1", 2, 0, "emitInt", -1, Color(0, 0, 0, 1), 0, Color(1, 0.5f, 0, 1)},
        // The texture source: 0 below 0.001, else 10^(min(sample, 6) - 2).
        {"texture source 0.0009", 2, 0, "texLight", 0.0009f, Color(1, 0.5f, 0, 1), 0,
            Color(1, 0.5f, 0, 1)},
        {"texture source 7", 2, 0, "texLight", 7, Color(1, 0.5f, 0, 1), 10000,
            Color(1, 0.5f, 0, 1)},
        {"texture source 3", 2, 0, "texLight", 3, Color(1, 0.5f, 0, 1), 10, Color(1, 0.5f, 0, 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NodeMaterial node(0);
        set(node, "emissionEnable", 1);
        setColor(node, "light", Color(1, 0.5f, 0, 1));
        setColor(node, "color", Color(0.2f, 0.4f, 0.6f, 1));
        set(node, "emitInt", c.emitInt);
        set(node, "texLight", c.texLight);
        std::unique_ptr<SourceNode> source(MaterialTest::scalarSource(c.sample));
        if (c.source) {
            ASSERT_EQ(link(*source, node, c.source), 0);
        }

        Color texture(9, 9, 9, 9);
        Color light(9, 9, 9, 9);
        float scale = -1;
        ASSERT_TRUE(node.getTextureEmission(Point(0, 0, 0), {0, 0}, texture, scale, light));
        expectColor(light, c.light, 1e-3f);
        EXPECT_NEAR(scale, c.textureScale, c.textureScale * 1e-5f);
        expectColor(texture, Color(0.2f, 0.4f, 0.6f, 1));
        expectColor(node.getAverageEmission(), c.average);
    }
}

TEST(NodeMaterialShadingTest, NoEmissionWhenSwitchedOffAndLightSourcesClipped)
{
    NodeMaterial off(0);
    setColor(off, "light", Color(1, 1, 1, 1));
    Color texture(9, 9, 9, 9);
    Color light(9, 9, 9, 9);
    float scale = -1;
    EXPECT_FALSE(off.getTextureEmission(Point(0, 0, 0), {0, 0}, texture, scale, light));
    expectColor(light, Color(9, 9, 9, 9));
    EXPECT_EQ(scale, -1.0f);
    expectColor(off.getAverageEmission(), Color(0, 0, 0, 1));

    // A light source's negative channels are raised to 0; the average ignores sources.
    NodeMaterial on(0);
    set(on, "emissionEnable", 1);
    setColor(on, "light", Color(0.5f, 0.5f, 0.5f, 1));
    std::unique_ptr<SourceNode> source(MaterialTest::colorSource(Color(-1, 2, 0.5f, 1)));
    ASSERT_EQ(link(*source, on, "light"), 0);
    ASSERT_TRUE(on.getTextureEmission(Point(0, 0, 0), {0, 0}, texture, scale, light));
    expectColor(light, Color(0, 2, 0.5f, 1));
    expectColor(on.getAverageEmission(), Color(0.5f, 0.5f, 0.5f, 1));
}

TEST(NodeMaterialShadingTest, OverallColourSummarisesTheSurface)
{
    struct Case
    {
        int preset;
        Color expected;
    };
    const Case cases[] = {
        // White texture x 0.7.
        {NodeMaterial::MattPaint, Color(0.7f, 0.7f, 0.7f, 1)},
        // (0.6, 0.6, 0.8) x 0.9 + white x 0.1 = (0.64, 0.64, 0.82); x 0.95.
        {NodeMaterial::GlassWater, Color(0.608f, 0.608f, 0.779f, 1)},
        // The diffuse model is not consulted: white x 0.7 as for paint.
        {NodeMaterial::ShadowCatchPreset, Color(0.7f, 0.7f, 0.7f, 1)},
        // 0.05 white specular + 0.95 white texture, x 0.7.
        {NodeMaterial::ShinyPlastic, Color(0.7f, 0.7f, 0.7f, 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.preset);
        NodeMaterial node(0);
        if (c.preset == 0)
            set(node, "materialPreset", 1);
        set(node, "materialPreset", c.preset);
        expectColor(node.getOverallColor(Point(0, 0, 0), {0, 0}), c.expected);
    }

    // Coloured parts: specular (1, 0, 0) at weight 0.5, texture (0, 0, 1) at 0.5, reflect 1.
    NodeMaterial node(0);
    set(node, "reflect", 1);
    set(node, "specW", 0.5f);
    setColor(node, "specColor", Color(1, 0, 0, 1));
    setColor(node, "color", Color(0, 0, 1, 1));
    expectColor(node.getOverallColor(Point(0, 0, 0), {0, 0}), Color(0.5f, 0, 0.5f, 1));
    // Weights below 0.01 are left out: specW 0.005 leaves the texture alone.
    set(node, "specW", 0.005f);
    expectColor(node.getOverallColor(Point(0, 0, 0), {0, 0}), Color(0, 0, 1, 1));
}
