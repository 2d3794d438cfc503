// The warps: the material transform and the stretch, which answer their input's samples at
// mapped points, texture coordinates and footprints. A recording source shows where the input
// was asked; the expected coordinates come from the mappings' definitions.

#include "materialnodetestsources.h"

#include "materialgenerators.h"
#include "materialoperators.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"

#include "ltn_terminal.h"
#include "ltu_params.h"
#include "ltu_transform.h"

#include <gtest/gtest.h>

#include <QDomDocument>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <string>
#include <vector>

using namespace MaterialNodeTest;
using LTOVNodes::NodeMaterialTrans;
using LTOVNodes::NodeStretch;

namespace {

class MaterialWarps : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LTTracer::registerTracerTypes(); }

    template<typename T>
    T *add(const char *type)
    {
        T *node = dynamic_cast<T *>(root.addNode(QLatin1String(type), -1));
        EXPECT_NE(node, nullptr) << type;
        return node;
    }
    NodeMaterialTrans *addTrans() { return add<NodeMaterialTrans>("material.warp.trans"); }
    NodeStretch *addStretch() { return add<NodeStretch>("material.warp.stretch"); }

    // A scalar source linked into warp's input: its sample is x + 10 y + 100 z + 1000 u +
    // 10000 v, so every coordinate it is asked at shows.
    RecordingSource *feed(LTOVNodes::BaseGeneratorNode *warp, Offers offers = Offers::Scalar)
    {
        auto *source = adopt(root,
            new RecordingSource(offers, [](const VAZevir::Point &p, const float (&uv)[2]) {
                return p.x() + 10 * p.y() + 100 * p.z() + 1000 * uv[0] + 10000 * uv[1];
            }));
        EXPECT_EQ(warp->inputTerminal()->connect(source->output()), 0);
        return source;
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
};

void setFloats(LTNodes::Node *node, const char *name, std::initializer_list<float> values)
{
    VAZevir::Parameter *p = node->paramContainer()->getParamByName(QLatin1String(name));
    ASSERT_NE(p, nullptr) << name;
    auto *group = static_cast<VAZevir::NumGroupParameter<float> *>(*p);
    ASSERT_GE(group->setValues(values.begin(), int(values.size())), 0) << name;
}

void setMode(LTNodes::Node *node, const char *name, int mode)
{
    auto *list = static_cast<VAZevir::ListParameter *>(
        *node->paramContainer()->getParamByName(QLatin1String(name)));
    ASSERT_GE(list->setValue(mode), 0);
}

struct Coordinates
{
    float x, y, z, u, v;
};

void expectCall(const SampleCall &call, const Coordinates &c, float tolerance = 1e-6f)
{
    EXPECT_NEAR(call.point.x(), c.x, tolerance);
    EXPECT_NEAR(call.point.y(), c.y, tolerance);
    EXPECT_NEAR(call.point.z(), c.z, tolerance);
    EXPECT_NEAR(call.uv[0], c.u, tolerance);
    EXPECT_NEAR(call.uv[1], c.v, tolerance);
}

void expectVector(const VAZevir::Vector &v, float x, float y, float z)
{
    EXPECT_NEAR(v.x(), x, 1e-6f);
    EXPECT_NEAR(v.y(), y, 1e-6f);
    EXPECT_NEAR(v.z(), z, 1e-6f);
}

std::string activeLists(const LTNodes::Node *node)
{
    std::string s;
    for (const VAZevir::ParameterList &list : node->paramContainer()->paramLists())
        s += list.active ? '1' : '0';
    return s;
}

// The sample point of the cases below.
const VAZevir::Point P(1.0f, 2.0f, 3.0f);
const float Uv[2] = {0.5f, 0.5f};
const VAZevir::Vector Footprint[2] = {{0.2f, 0.0f, 0.0f}, {0.0f, 0.4f, -0.6f}};

} // namespace

// --- Material Trans ------------------------------------------------------------------------------

TEST_F(MaterialWarps, TransMappings)
{
    // Parameters set, then where the input is asked for P = (1, 2, 3), uv (0.5, 0.5).
    const struct
    {
        const char *what;
        int xyzMode;
        int uvMode;
        const char *name;
        std::initializer_list<float> values;
        Coordinates expected;
    } cases[] = {
        {"both modes 0", 0, 0, nullptr, {}, {1, 2, 3, 0.5f, 0.5f}},
        {"mode 1 from the start values", 1, 1, nullptr, {}, {1, 2, 3, 0.5f, 0.5f}},
        {"mode 2 from the identity rows", 2, 2, nullptr, {}, {1, 2, 3, 0.5f, 0.5f}},
        {"position (1, 0, 0): x - 1", 1, 0, "position", {1, 0, 0}, {0, 2, 3, 0.5f, 0.5f}},
        {"scale (2, 1, 1): x / 2", 1, 0, "scale", {2, 1, 1}, {0.5f, 2, 3, 0.5f, 0.5f}},
        // Rotation by 90 about Z turns the input's (0, -1, 0) onto (1, 0, 0): the inverse turns
        // (1, 2, 3) to (2, -1, 3).
        {"rotation (0, 0, 90)", 1, 0, "rotation", {0, 0, 90}, {2, -1, 3, 0.5f, 0.5f}},
        // About X by 90: (x, y, z) -> Rx^T -> (x, z, -y).
        {"rotation (90, 0, 0)", 1, 0, "rotation", {90, 0, 0}, {1, 3, -2, 0.5f, 0.5f}},
        {"mode 2 row x (2, 0, 0, 0): 2x", 2, 0, "x", {2, 0, 0, 0}, {2, 2, 3, 0.5f, 0.5f}},
        {"mode 2 row y (0, 1, 0, 5): y + 5", 2, 0, "y", {0, 1, 0, 5}, {1, 7, 3, 0.5f, 0.5f}},
        {"mode 2 row z (1, 1, 1, 0)", 2, 0, "z", {1, 1, 1, 0}, {1, 2, 6, 0.5f, 0.5f}},
        // (u, v) -> (-v, u) for 90 degrees.
        {"uv rotation 90", 0, 1, "uvRotation", {90}, {1, 2, 3, -0.5f, 0.5f}},
        {"uv scale (2, 2)", 0, 1, "uvScale", {2, 2}, {1, 2, 3, 0.25f, 0.25f}},
        {"uv position (0.25, 0)", 0, 1, "uvPosition", {0.25f, 0}, {1, 2, 3, 0.25f, 0.5f}},
        {"uv mode 2 row u (2, 1, 0.5)", 0, 2, "u", {2, 1, 0.5f}, {1, 2, 3, 2, 0.5f}},
        {"uv mode 2 row v (0, -1, 1)", 0, 2, "v", {0, -1, 1}, {1, 2, 3, 0.5f, 0.5f}},
        {"uv mode 2 row v (1, 1, 0)", 0, 2, "v", {1, 1, 0}, {1, 2, 3, 0.5f, 1}},
        // Modes other than 1 and 2 leave the coordinates.
        {"spatial mode 0 ignores its rows", 0, 0, "x", {2, 0, 0, 0}, {1, 2, 3, 0.5f, 0.5f}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        NodeMaterialTrans *trans = addTrans();
        RecordingSource *source = feed(trans);
        setMode(trans, "xyzMode", c.xyzMode);
        setMode(trans, "uvMode", c.uvMode);
        if (c.name)
            setFloats(trans, c.name, c.values);
        const float s = trans->getSample(P, Uv, nullptr);
        ASSERT_EQ(source->calls.size(), 1u);
        expectCall(source->calls[0], c.expected, 1e-5f);
        EXPECT_EQ(source->calls[0].footprint, nullptr);
        const Coordinates &e = c.expected;
        EXPECT_NEAR(s, e.x + 10 * e.y + 100 * e.z + 1000 * e.u + 10000 * e.v, 0.05f);
    }
}

TEST_F(MaterialWarps, TransRotationsHoldWithinRounding)
{
    // The surface point (1, 0, 0) reaches the input at (0, -1, 0), and UV rotation 90 maps (u,
    // v) to (-v, u), within 1e-6 (the converted angle's cosine is not exactly 0).
    NodeMaterialTrans *trans = addTrans();
    RecordingSource *source = feed(trans);
    setMode(trans, "xyzMode", 1);
    setMode(trans, "uvMode", 1);
    setFloats(trans, "rotation", {0, 0, 90});
    setFloats(trans, "uvRotation", {90});
    const float uv[2] = {0.3f, 0.8f};
    trans->getSample(VAZevir::Point(1, 0, 0), uv, nullptr);
    ASSERT_EQ(source->calls.size(), 1u);
    expectCall(source->calls[0], {0, -1, 0, -0.8f, 0.3f});
}

TEST_F(MaterialWarps, TransFootprints)
{
    const struct
    {
        const char *what;
        int xyzMode;
        const char *name;
        std::initializer_list<float> values;
        VAZevir::Vector a;
        VAZevir::Vector b;
    } cases[] = {
        {"mode 0 passes them on", 0, nullptr, {}, {0.2f, 0, 0}, {0, 0.4f, -0.6f}},
        {"scale (2, 2, 2) halves them", 1, "scale", {2, 2, 2}, {0.1f, 0, 0}, {0, 0.2f, -0.3f}},
        {"position moves no vector", 1, "position", {5, 6, 7}, {0.2f, 0, 0}, {0, 0.4f, -0.6f}},
        {"rotation (0, 0, 90)", 1, "rotation", {0, 0, 90}, {0, -0.2f, 0}, {0.4f, 0, -0.6f}},
        // Mode 2: the 3 x 3 part alone, row x (2, 0, 0, 9).
        {"mode 2 without translation", 2, "x", {2, 0, 0, 9}, {0.4f, 0, 0}, {0, 0.4f, -0.6f}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        NodeMaterialTrans *trans = addTrans();
        RecordingSource *source = feed(trans);
        setMode(trans, "xyzMode", c.xyzMode);
        if (c.name)
            setFloats(trans, c.name, c.values);
        trans->getSample(P, Uv, Footprint);
        ASSERT_EQ(source->calls.size(), 1u);
        ASSERT_NE(source->calls[0].footprint, nullptr);
        expectVector(source->calls[0].vectors[0], c.a.x(), c.a.y(), c.a.z());
        expectVector(source->calls[0].vectors[1], c.b.x(), c.b.y(), c.b.z());
    }
}

TEST_F(MaterialWarps, TransListsFollowTheModes)
{
    NodeMaterialTrans *trans = addTrans();
    const auto &lists = trans->paramContainer()->paramLists();
    ASSERT_EQ(lists.size(), 5);
    const char *names[] = {"basic", "xyzPsr", "xyzMatrix", "uvPsr", "uvMatrix"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lists[i].name, QLatin1String(names[i]));
    EXPECT_EQ(activeLists(trans), "10000");
    // Mode, then the lists' activity (basic, xyzPsr, xyzMatrix, uvPsr, uvMatrix).
    const struct
    {
        const char *mode;
        int value;
        const char *lists;
    } steps[] = {
        {"xyzMode", 2, "10100"},
        {"xyzMode", 1, "11000"},
        {"uvMode", 2, "11001"},
        {"uvMode", 1, "11010"},
        {"xyzMode", 0, "10010"},
        {"uvMode", 0, "10000"},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(testing::Message() << s.mode << " " << s.value);
        setMode(trans, s.mode, s.value);
        EXPECT_EQ(activeLists(trans), s.lists);
    }
}

TEST_F(MaterialWarps, TransRowsStartAsIdentityAndResetToOnes)
{
    NodeMaterialTrans *trans = addTrans();
    const struct
    {
        const char *name;
        std::vector<float> start;
    } rows[] = {
        {"x", {1, 0, 0, 0}},
        {"y", {0, 1, 0, 0}},
        {"z", {0, 0, 1, 0}},
        {"u", {1, 0, 0}},
        {"v", {0, 1, 0}},
    };
    const auto valuesOf = [trans](const char *name) {
        const VAZevir::Parameter *p = trans->paramContainer()->getParamByName(QLatin1String(name));
        const auto *group = static_cast<const VAZevir::NumGroupParameter<float> *>(*p);
        std::vector<float> values(std::size_t(group->numValues()));
        group->getValues(values.data(), -1);
        return values;
    };
    for (const auto &row : rows)
        EXPECT_EQ(valuesOf(row.name), row.start) << row.name;
    trans->paramContainer()->resetToDefaults(false);
    for (const auto &row : rows)
        EXPECT_EQ(valuesOf(row.name), std::vector<float>(row.start.size(), 1.0f)) << row.name;
    // The reset rows apply: mode 2 with rows of ones samples at (x + y + z + 1) on every axis.
    RecordingSource *source = feed(trans);
    setMode(trans, "xyzMode", 2);
    setMode(trans, "uvMode", 2);
    trans->getSample(P, Uv, nullptr);
    ASSERT_EQ(source->calls.size(), 1u);
    expectCall(source->calls[0], {7, 7, 7, 2, 2});
}

namespace {

std::uint32_t bitsOf(float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// The five values bit for bit, with both floats shown where they differ.
void expectSameBits(const Coordinates &got, const Coordinates &expected)
{
    const float a[5] = {got.x, got.y, got.z, got.u, got.v};
    const float b[5] = {expected.x, expected.y, expected.z, expected.u, expected.v};
    const char *const names[5] = {"x", "y", "z", "u", "v"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(bitsOf(a[i]), bitsOf(b[i]))
            << names[i] << ": " << std::setprecision(9) << a[i] << " against " << b[i];
    }
}

Coordinates coordinatesOf(const SampleCall &call)
{
    return {call.point.x(), call.point.y(), call.point.z(), call.uv[0], call.uv[1]};
}

// The transform's components as its parameters hold them (a stored scene may hold scales
// outside their range).
struct TransComponents
{
    float position[3] = {0, 0, 0};
    float scale[3] = {1, 1, 1};
    float rotation[3] = {0, 0, 0};
    float uvPosition[2] = {0, 0};
    float uvScale[2] = {1, 1};
    float uvRotation[1] = {0};

    float *values(const std::string &name)
    {
        return name == "position"  ? position
            : name == "scale"      ? scale
            : name == "rotation"   ? rotation
            : name == "uvPosition" ? uvPosition
            : name == "uvScale"    ? uvScale
                                   : uvRotation;
    }
};

float withinScaleRange(float s)
{
    return s >= 0.01f && s <= 100.0f ? s : s > 100.0f ? 100.0f : 0.01f;
}

// The position-scale-rotation mapping in its scalar form: each spatial row of the inverse of
// position x rotation x scale (scales within 0.01..100) as (m0 x + m1 y) + (m2 z + m3); u as
// (cos u - sin v) / su - pu and v as (sin u + cos v) / sv - pv, the angle in radians as a float
// product and 1 / s taken first. Scenes stored before must render the same, so every sample
// must reach the input at exactly these values.
Coordinates scalarMapping(const TransComponents &t, const Coordinates &c)
{
    VAZevir::ComposedTransform composed;
    for (int i = 0; i < 3; ++i) {
        composed.translation[i] = t.position[i];
        composed.scale[i] = withinScaleRange(t.scale[i]);
        composed.rotation[i] = t.rotation[i];
    }
    VAZevir::AffineTransform affine;
    affine.set(composed);
    const float(&m)[3][4] = affine.inverse.values;
    const auto row
        = [&](int i) { return (m[i][0] * c.x + m[i][1] * c.y) + (m[i][2] * c.z + m[i][3]); };
    const float angle = t.uvRotation[0] * 0.017453292f;
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    const float inverseScale[2]
        = {1.0f / withinScaleRange(t.uvScale[0]), 1.0f / withinScaleRange(t.uvScale[1])};
    return {row(0), row(1), row(2), (cosine * c.u - sine * c.v) * inverseScale[0] - t.uvPosition[0],
        (sine * c.u + cosine * c.v) * inverseScale[1] - t.uvPosition[1]};
}

} // namespace

TEST_F(MaterialWarps, TransPositionScaleRotationMapsBitForBit)
{
    // Each case's components are set one at a time, through the parameter (as the panel does)
    // or, for a scale outside the range, into the stored value followed by the change callback
    // with no parameter (as a scene file is read); after every step the input must be asked at
    // the scalar form's values to the bit, at points of both signs, zeros of both signs, and
    // magnitudes far apart.
    struct Step
    {
        const char *name;
        std::vector<float> values;
        bool stored;
    };
    const struct
    {
        const char *what;
        std::vector<Step> steps;
    } cases[] = {
        {"the start values", {}},
        {"rotation about X",
            {{"rotation", {37, 0, 0}, false}, {"position", {0.3f, -1.7f, 2.2f}, false}}},
        {"rotation about Y",
            {{"rotation", {0, -61, 0}, false}, {"scale", {2.5f, 0.3f, 1.7f}, false}}},
        {"rotation about Z",
            {{"position", {-4, 0.125f, 9}, false}, {"rotation", {0, 0, 143}, false}}},
        {"every axis, then each component again",
            {{"rotation", {10, 20, 30}, false}, {"scale", {0.7f, 3, 1.1f}, false},
                {"position", {1.5f, -2.25f, 0.1f}, false}, {"rotation", {-170, 95, -60}, false},
                {"scale", {0.01f, 100, 13}, false}, {"position", {-999, 1000, 0.001f}, false}}},
        {"half turns", {{"rotation", {180, -180, 90}, false}}},
        {"negative scales, as stored",
            {{"scale", {-2, -0.5f, 1.5f}, true}, {"rotation", {0, 45, -45}, false}}},
        {"zero scales, as stored",
            {{"scale", {0, 0, 0}, true}, {"position", {0.5f, 0.5f, -0.5f}, false}}},
        {"scales past the range, as stored", {{"scale", {1000, 1e-4f, 7}, true}}},
        {"uv rotation, scale and position",
            {{"uvRotation", {30}, false}, {"uvScale", {3, 0.7f}, false},
                {"uvPosition", {0.1f, -0.2f}, false}, {"uvRotation", {-135}, false}}},
        {"uv rotation of a quarter turn",
            {{"uvRotation", {90}, false}, {"uvPosition", {-1, 1}, false}}},
        {"uv negative and zero scales, as stored",
            {{"uvRotation", {-17}, false}, {"uvScale", {-1, 0}, true}}},
    };
    const Coordinates points[] = {
        {1, 2, 3, 0.5f, 0.5f},
        {-0.37f, 0.81f, -2.5f, 0.3f, 0.8f},
        {0.0f, -0.0f, 0.0f, -0.0f, 0.0f},
        {-0.0f, 0.0f, -0.0f, 0.0f, -0.0f},
        {1e-3f, -7e3f, 123.456f, -12.5f, 1e-6f},
        {3.3e-20f, -5e15f, 0.1f, 2.7e8f, -0.999f},
        {-1234.5f, 0.0173f, -0.2f, 1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        NodeMaterialTrans *trans = addTrans();
        RecordingSource *source = feed(trans);
        setMode(trans, "xyzMode", NodeMaterialTrans::PositionScaleRotation);
        setMode(trans, "uvMode", NodeMaterialTrans::PositionScaleRotation);
        TransComponents components;
        for (std::size_t step = 0; step <= c.steps.size(); ++step) {
            if (step > 0) {
                const Step &s = c.steps[step - 1];
                std::copy(s.values.begin(), s.values.end(), components.values(s.name));
                auto *group = static_cast<VAZevir::NumGroupParameter<float> *>(
                    *trans->paramContainer()->getParamByName(QLatin1String(s.name)));
                if (s.stored) {
                    std::copy(s.values.begin(), s.values.end(), group->values(nullptr));
                    trans->paramChanged(nullptr);
                } else {
                    ASSERT_GE(group->setValues(s.values.data(), int(s.values.size())), 0);
                }
            }
            SCOPED_TRACE(testing::Message() << "after step " << step);
            for (const Coordinates &p : points) {
                SCOPED_TRACE(testing::Message() << "at (" << p.x << ", " << p.y << ", " << p.z
                                                << ", " << p.u << ", " << p.v << ")");
                const Coordinates expected = scalarMapping(components, p);
                const VAZevir::Point point(p.x, p.y, p.z);
                const float uv[2] = {p.u, p.v};
                source->calls.clear();
                trans->getSample(point, uv, nullptr);
                trans->getSampleAt(p.x, p.y, p.z, p.u, p.v, nullptr);
                trans->getSample(point, uv, Footprint);
                ASSERT_EQ(source->calls.size(), 3u);
                for (const SampleCall &call : source->calls)
                    expectSameBits(coordinatesOf(call), expected);
                VAZevir::Point mappedPoint;
                float mappedUv[2];
                trans->transform(point, uv, nullptr, mappedPoint, mappedUv, nullptr);
                expectSameBits(
                    {mappedPoint.x(), mappedPoint.y(), mappedPoint.z(), mappedUv[0], mappedUv[1]},
                    expected);
            }
        }
    }
}

// --- Stretch -------------------------------------------------------------------------------------

TEST_F(MaterialWarps, StretchMappings)
{
    const struct
    {
        const char *what;
        const char *name;
        std::initializer_list<float> values;
        const char *name2;
        std::initializer_list<float> values2;
        Coordinates expected;
        float footprintFactor[3]; // per axis, on both vectors
    } cases[] = {
        {"defaults", nullptr, {}, nullptr, {}, {1, 2, 3, 0.5f, 0.5f}, {1, 1, 1}},
        {"globalScale 2 halves", "globalScale", {2}, nullptr, {}, {0.5f, 1, 1.5f, 0.5f, 0.5f},
            {0.5f, 0.5f, 0.5f}},
        {"xyzScale (-1, 1, 1) mirrors x", "xyzScale", {-1, 1, 1}, nullptr, {}, {-1, 2, 3, 0.5f, 0.5f},
            {-1, 1, 1}},
        {"xyzScale x 0.0005: factor 1000", "xyzScale", {0.0005f, 1, 1}, nullptr, {},
            {1000, 2, 3, 0.5f, 0.5f}, {1000, 1, 1}},
        {"xyzScale x -0.0005: factor -1000", "xyzScale", {-0.0005f, 1, 1}, nullptr, {},
            {-1000, 2, 3, 0.5f, 0.5f}, {-1000, 1, 1}},
        {"globalScale 0: 1000 on every axis", "globalScale", {0}, nullptr, {},
            {1000, 2000, 3000, 0.5f, 0.5f}, {1000, 1000, 1000}},
        {"xyzOffset (1, 0, 0)", "xyzOffset", {1, 0, 0}, nullptr, {}, {0, 2, 3, 0.5f, 0.5f},
            {1, 1, 1}},
        // The offset after the division: x / 2 - 1.
        {"xyzOffset after globalScale 2", "xyzOffset", {1, 0, 0}, "globalScale", {2},
            {-0.5f, 1, 1.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}},
        {"uvScale (2, 1)", "uvScale", {2, 1}, nullptr, {}, {1, 2, 3, 0.25f, 0.5f}, {1, 1, 1}},
        {"uvOffset (0.5, 0) after uvScale (2, 1)", "uvScale", {2, 1}, "uvOffset", {0.5f, 0},
            {1, 2, 3, -0.25f, 0.5f}, {1, 1, 1}},
        {"uvGlobalScale -1", "uvGlobalScale", {-1}, nullptr, {}, {1, 2, 3, -0.5f, -0.5f},
            {1, 1, 1}},
        {"uvGlobalScale 0", "uvGlobalScale", {0}, nullptr, {}, {1, 2, 3, 500, 500}, {1, 1, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        NodeStretch *stretch = addStretch();
        RecordingSource *source = feed(stretch);
        if (c.name)
            setFloats(stretch, c.name, c.values);
        if (c.name2)
            setFloats(stretch, c.name2, c.values2);
        stretch->getSample(P, Uv, nullptr);
        stretch->getSample(P, Uv, Footprint);
        ASSERT_EQ(source->calls.size(), 2u);
        expectCall(source->calls[0], c.expected, 1e-3f);
        EXPECT_EQ(source->calls[0].footprint, nullptr);
        expectCall(source->calls[1], c.expected, 1e-3f);
        ASSERT_NE(source->calls[1].footprint, nullptr);
        const float *f = c.footprintFactor;
        expectVector(source->calls[1].vectors[0], 0.2f * f[0], 0, 0);
        expectVector(source->calls[1].vectors[1], 0, 0.4f * f[1], -0.6f * f[2]);
    }
}

TEST_F(MaterialWarps, StretchFactorRule)
{
    const struct
    {
        float s;
        float factor;
    } cases[] = {
        {1, 1}, {2, 0.5f}, {-4, -0.25f}, {0.002f, 500}, {0.001f, 1000}, {-0.001f, -1000},
        {0.0005f, 1000}, {-0.0005f, -1000}, {0, 1000}, {-0.0f, 1000},
    };
    for (const auto &c : cases)
        EXPECT_FLOAT_EQ(NodeStretch::factorOf(c.s), c.factor) << c.s;
}

// --- Both warps ----------------------------------------------------------------------------------

TEST_F(MaterialWarps, WithoutASourceOfTheKindTheAnswerIsHalf)
{
    for (const char *type : {"material.warp.trans", "material.warp.stretch"}) {
        SCOPED_TRACE(type);
        auto *warp = dynamic_cast<LTOVNodes::BaseGeneratorNode *>(
            root.addNode(QLatin1String(type), -1));
        ASSERT_NE(warp, nullptr);
        EXPECT_EQ(warp->inputTerminal()->name(), QStringLiteral("in"));
        EXPECT_EQ(warp->outputTerminal()->name(), QStringLiteral("out"));
        float rgb[4] = {-1, -1, -1, -7};
        EXPECT_EQ(warp->getSample(P, Uv, nullptr), 0.5f);
        warp->getSample3(P, Uv, rgb, nullptr);
        EXPECT_EQ(rgb[0], 0.5f);
        EXPECT_EQ(rgb[1], 0.5f);
        EXPECT_EQ(rgb[2], 0.5f);
        EXPECT_EQ(rgb[3], -7.0f);
        // A source of both kinds is taken as colour: the scalar answer stays 0.5, the colour
        // comes from the source at the same (unchanged) coordinates.
        RecordingSource *source = feed(warp, Offers::Both);
        source->colourStep = 1.0f;
        EXPECT_EQ(warp->getSample(P, Uv, nullptr), 0.5f);
        warp->getSample3(P, Uv, rgb, nullptr);
        EXPECT_FLOAT_EQ(rgb[0], 5821.0f); // 1 + 20 + 300 + 500 + 5000
        EXPECT_FLOAT_EQ(rgb[2], 5823.0f);
        EXPECT_EQ(rgb[3], -7.0f);
    }
}

TEST_F(MaterialWarps, ColourSamplesMapAsScalarsDo)
{
    NodeStretch *stretch = addStretch();
    RecordingSource *source = feed(stretch, Offers::Colour);
    setFloats(stretch, "globalScale", {2});
    float rgb[3];
    stretch->getSample3(P, Uv, rgb, Footprint);
    NodeMaterialTrans *trans = addTrans();
    RecordingSource *other = feed(trans, Offers::Colour);
    setMode(trans, "xyzMode", 1);
    setFloats(trans, "scale", {2, 2, 2});
    trans->getSample3(P, Uv, rgb, Footprint);
    for (const RecordingSource *s : {source, other}) {
        ASSERT_EQ(s->calls.size(), 1u);
        expectCall(s->calls[0], {0.5f, 1, 1.5f, 0.5f, 0.5f});
        expectVector(s->calls[0].vectors[0], 0.1f, 0, 0);
    }
}

TEST_F(MaterialWarps, WarpInputsRefuseLoops)
{
    // trans -> stretch; stretch's output back into trans's input would make a sample of trans
    // ask trans again.
    NodeMaterialTrans *trans = addTrans();
    NodeStretch *stretch = addStretch();
    ASSERT_EQ(stretch->inputTerminal()->connect(trans->outputTerminal()), 0);
    EXPECT_EQ(trans->inputTerminal()->connect(stretch->outputTerminal()), -1);
    EXPECT_EQ(trans->inputTerminal()->numConnections(), 0);
    EXPECT_EQ(stretch->inputTerminal()->connect(stretch->outputTerminal()), -1);
}

TEST_F(MaterialWarps, StoredScalesOutsideTheirRangeAreBounded)
{
    // A scene file may hold any scale (values are read unclamped, then the container calls the
    // change callback with no parameter). A scale of 0 would divide by 0; the transform takes
    // the scale within 0.01..100 instead: 0 and NaN as 0.01, 1000 as 100.
    const struct
    {
        float stored;
        float divisor;
    } cases[] = {{0.0f, 0.01f}, {NAN, 0.01f}, {-3.0f, 0.01f}, {1000.0f, 100.0f}, {4.0f, 4.0f}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        NodeMaterialTrans *trans = addTrans();
        RecordingSource *source = feed(trans);
        setMode(trans, "xyzMode", 1);
        setMode(trans, "uvMode", 1);
        for (const char *name : {"scale", "uvScale"}) {
            auto *group = static_cast<VAZevir::NumGroupParameter<float> *>(
                *trans->paramContainer()->getParamByName(QLatin1String(name)));
            group->values(nullptr)[0] = c.stored;
        }
        trans->paramChanged(nullptr);
        const float s = trans->getSample(P, Uv, Footprint);
        EXPECT_TRUE(std::isfinite(s));
        ASSERT_EQ(source->calls.size(), 1u);
        EXPECT_FLOAT_EQ(source->calls[0].point.x(), 1.0f / c.divisor);
        EXPECT_FLOAT_EQ(source->calls[0].uv[0], 0.5f / c.divisor);
        EXPECT_FLOAT_EQ(source->calls[0].vectors[0].x(), 0.2f / c.divisor);
    }
}

// --- Warps over real sources ---------------------------------------------------------------------

namespace {

// Puts a generator node in scalar mode as a stored scene does, before it is linked.
void makeScalar(LTOVNodes::BaseGeneratorNode *node)
{
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QStringLiteral(R"(<n><termflags in="2" out="3"/></n>)")));
    ASSERT_EQ(node->loadStateSpecific(document.documentElement()), 0);
}

} // namespace

TEST_F(MaterialWarps, ChainedWarpsAnswerTheNoiseAtTheMappedPoints)
{
    // Trans -> Stretch -> Noise: each warp hands its mapped values to the next by value; the
    // answer is the noise at the point, coordinates and footprint both mappings give.
    NodeMaterialTrans *trans = addTrans();
    NodeStretch *stretch = addStretch();
    auto *noise = add<LTOVNodes::NodeNoise>("material.generator.noise");
    auto *fractal = add<LTOVNodes::NodeFractal>("material.operator.fractal");
    for (LTOVNodes::BaseGeneratorNode *node :
        std::initializer_list<LTOVNodes::BaseGeneratorNode *> {trans, stretch, noise, fractal})
        makeScalar(node);
    setMode(trans, "xyzMode", NodeMaterialTrans::PositionScaleRotation);
    setMode(trans, "uvMode", NodeMaterialTrans::PositionScaleRotation);
    setFloats(trans, "position", {0.5f, 1.0f, -2.0f});
    setFloats(trans, "scale", {2.0f, 0.5f, 1.5f});
    setFloats(trans, "rotation", {10.0f, 20.0f, 30.0f});
    setFloats(trans, "uvPosition", {0.1f, -0.2f});
    setFloats(trans, "uvScale", {2.0f, 0.5f});
    setFloats(trans, "uvRotation", {30.0f});
    setFloats(stretch, "globalScale", {2.0f});
    setFloats(stretch, "xyzOffset", {0.5f, -0.25f, 1.0f});
    setFloats(stretch, "uvOffset", {0.3f, 0.7f});
    ASSERT_EQ(trans->inputTerminal()->connect(stretch->outputTerminal()), 0);
    ASSERT_EQ(stretch->inputTerminal()->connect(noise->outputTerminal()), 0);
    ASSERT_EQ(fractal->inputTerminal()->connect(trans->outputTerminal()), 0);
    ASSERT_NE(trans->toBase1DGenerator(), nullptr);

    const float offsets[3] = {0.5f, -0.25f, 1.0f};
    const float uvOffsets[2] = {0.3f, 0.7f};
    const auto expected = [&](const VAZevir::Point &p, const float (&uv)[2],
                              const VAZevir::Vector *footprint) {
        VAZevir::Point tp;
        float tuv[2];
        VAZevir::Vector tf[2];
        trans->transform(p, uv, footprint, tp, tuv, tf);
        const float *f = stretch->xyzFactor();
        const float *g = stretch->uvFactor();
        const VAZevir::Point sp(tp.x() * f[0] - offsets[0], tp.y() * f[1] - offsets[1],
            tp.z() * f[2] - offsets[2]);
        const float suv[2] = {tuv[0] * g[0] - uvOffsets[0], tuv[1] * g[1] - uvOffsets[1]};
        VAZevir::Vector sf[2];
        for (int i = 0; i < 2; ++i)
            sf[i] = VAZevir::Vector(tf[i].x() * f[0], tf[i].y() * f[1], tf[i].z() * f[2]);
        return noise->getSample(sp, suv, footprint ? sf : nullptr);
    };
    const VAZevir::Point points[] = {P, {-0.3f, 0.05f, 0.7f}, {0.0f, 0.0f, 0.0f}};
    // Over the position and over the texture coordinates.
    for (int domain : {0, 1}) {
        SCOPED_TRACE(domain);
        setMode(noise, "domain", domain);
        for (const VAZevir::Point &p : points) {
            EXPECT_FLOAT_EQ(trans->getSample(p, Uv, nullptr), expected(p, Uv, nullptr));
            EXPECT_FLOAT_EQ(trans->getSample(p, Uv, Footprint), expected(p, Uv, Footprint));
            // The fractal reaches the chain through its value entry: octaves at 1 and 2 x the
            // point and coordinates, weights 1 and 0.5 over a total of 2.5.
            setFloats(fractal, "octaves", {2.0f});
            const float doubled[2] = {2 * Uv[0], 2 * Uv[1]};
            EXPECT_FLOAT_EQ(fractal->getSample(p, Uv, Footprint),
                (expected(p, Uv, nullptr) + 0.5f * expected(p * 2.0f, doubled, nullptr)) / 2.5f);
        }
    }
}
