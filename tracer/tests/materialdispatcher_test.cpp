// The material dispatcher node: its terminals and their growth, the stored form, the choice of
// the material and texture slots of a hit, the second-material blend, the texture and alpha
// overlay, emission and the colour summaries, the UV and spatial transforms with the coordinate
// modes of the hit preparation, and the registry of UV painters.

#include "dispatchertestnodes.h"

#include "hitmaterial.h"
#include "materialdispatcher.h"
#include "nodegeometricprimitive.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"
#include "lton_transformpath.h"

#include "ltn_nodegraph.h"
#include "ltn_terminal.h"

#include <QDomDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using DispatcherTest::ConstantSource;
using DispatcherTest::TestImageNode;
using DispatcherTest::TestMaterial;
using LTTracer::HitRecord;
using LTTracer::LocalScatterProps;
using LTTracer::NodeMaterialDispatcher;
using VAZevir::Color;
using VAZevir::Point;
using VAZevir::Vector;

namespace {

QStringList terminalNames(const LTNodes::Node *node)
{
    QStringList names;
    for (int i = 0; i < node->numTerminals(); ++i)
        names << node->terminal(i)->name();
    return names;
}

bool sameColour(const Color &a, const Color &b, float tolerance = 1e-6f)
{
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance
        && std::fabs(a.b - b.b) <= tolerance && std::fabs(a.a - b.a) <= tolerance;
}

::testing::AssertionResult coloursMatch(const Color &actual, const Color &expected)
{
    if (sameColour(actual, expected, 1e-5f))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << "(" << actual.r << ", " << actual.g << ", " << actual.b << ", " << actual.a
        << ") instead of (" << expected.r << ", " << expected.g << ", " << expected.b << ", "
        << expected.a << ")";
}

// Counts the events a node sends, by code.
class EventCounter : public LTNodes::NodeSubscriber
{
public:
    void notify(LTNodes::Node *node, Event event) override
    {
        Q_UNUSED(node)
        ++counts[event];
    }
    int count(Event event) const { return counts.value(event); }

    QMap<int, int> counts;
};

// A dispatcher in an object graph under a root, with helpers that add test nodes to the same
// graph and link them into the dispatcher's terminals.
class MaterialDispatcherTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        LTTracer::registerTracerTypes();
        DispatcherTest::registerTestImageType();
    }

    MaterialDispatcherTest()
    {
        graph = root.addSubGraph(-1);
        dispatcher = new NodeMaterialDispatcher(0);
        graph->addNode(dispatcher, -1);
    }

    template<typename T>
    T *add(T *node)
    {
        graph->addNode(node, -1);
        return node;
    }

    int link(LTNodes::Node *source, const QString &terminal)
    {
        return source->getTerminal(QStringLiteral("out"))
            ->connect(dispatcher->getTerminal(terminal));
    }

    void unlink(LTNodes::Node *source, const QString &terminal)
    {
        dispatcher->getTerminal(terminal)->disconnect(
            source->getTerminal(QStringLiteral("out")), false);
    }

    TestMaterial *material(const QString &terminal, const Color &diffuse)
    {
        TestMaterial *m = add(new TestMaterial(diffuse));
        EXPECT_EQ(link(m, terminal), 0) << qPrintable(terminal);
        return m;
    }

    void setFloats(const char *name, std::initializer_list<float> values)
    {
        int index = 0;
        for (float value : values)
            dispatcher->paramContainer()->setFloatParam(QLatin1String(name), value, index++);
    }

    void setInt(const char *name, int value)
    {
        VAZevir::Parameter *parameter
            = dispatcher->paramContainer()->getParamByName(QLatin1String(name));
        ASSERT_NE(parameter, nullptr) << name;
        if (auto *list = static_cast<VAZevir::ListParameter *>(*parameter))
            list->setValue(value);
        else
            dispatcher->paramContainer()->setIntParam(QLatin1String(name), value);
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    LTOVNodes::OVNodeGraph *graph = nullptr;
    NodeMaterialDispatcher *dispatcher = nullptr;
};

} // namespace

// --- Terminals
// ------------------------------------------------------------------------------------

TEST_F(MaterialDispatcherTest, NewNodeHasExactlyItsFiveTerminals)
{
    EXPECT_EQ(terminalNames(dispatcher), QStringList({"mat1", "tex1", "alpha1", "geom", "out"}));
    const struct
    {
        const char *name;
        unsigned in;
        unsigned out;
    } cases[] = {{"mat1", 16, 0}, {"tex1", 4, 0}, {"alpha1", 2, 0}, {"geom", 9, 0}, {"out", 0, 9}};
    for (const auto &c : cases) {
        const LTNodes::Terminal *t = dispatcher->getTerminal(QLatin1String(c.name));
        ASSERT_NE(t, nullptr) << c.name;
        EXPECT_EQ(t->inConnectFlags(), c.in) << c.name;
        EXPECT_EQ(t->outConnectFlags(), c.out) << c.name;
    }
    EXPECT_EQ(dispatcher->geometryTerminal(), dispatcher->getTerminal(QStringLiteral("geom")));
    EXPECT_EQ(dispatcher->getFreeMaterialId(), 0);
    EXPECT_EQ(dispatcher->coordMode(), 3);
    EXPECT_EQ(dispatcher->onTraceStart(), 0);
    EXPECT_EQ(dispatcher->shape(), nullptr);
    EXPECT_EQ(static_cast<LTTracer::MaterialProvider *>(*dispatcher),
        static_cast<LTTracer::MaterialProvider *>(dispatcher));
    ASSERT_NE(dispatcher->descriptor(), nullptr);
    EXPECT_EQ(dispatcher->descriptor()->path, QStringLiteral("matdispatcher"));

    // Both transform checks start off, so their six parameters are inactive.
    for (const char *name :
        {"position", "scale", "rotation", "uvPosition", "uvScale", "uvRotation"}) {
        const VAZevir::Parameter *p
            = dispatcher->paramContainer()->getParamByName(QLatin1String(name));
        ASSERT_NE(p, nullptr) << name;
        EXPECT_EQ(p->displayFlags() & 1, 0) << name;
    }
}

TEST_F(MaterialDispatcherTest, LinkingTheLastMaterialTerminalAddsTheNext)
{
    TestMaterial *first = material(QStringLiteral("mat1"), Color(1, 0, 0, 1));
    EXPECT_EQ(
        terminalNames(dispatcher), QStringList({"mat1", "tex1", "alpha1", "geom", "out", "mat2"}));
    EXPECT_EQ(dispatcher->getFreeMaterialId(), 1);

    // Relinking "mat1" is not linking the last terminal: nothing grows.
    unlink(first, QStringLiteral("mat1"));
    EXPECT_EQ(dispatcher->getFreeMaterialId(), 0);
    ASSERT_EQ(link(first, QStringLiteral("mat1")), 0);
    EXPECT_EQ(dispatcher->numTerminals(), 6);

    material(QStringLiteral("mat2"), Color(0, 1, 0, 1));
    EXPECT_EQ(terminalNames(dispatcher).last(), QStringLiteral("mat3"));
    EXPECT_EQ(dispatcher->getIntParam(QStringLiteral("matCount")), 2);
}

TEST_F(MaterialDispatcherTest, SixteenMaterialsFillEverySlotAndTheNodeStopsGrowing)
{
    QList<TestMaterial *> materials;
    for (int i = 1; i <= 16; ++i)
        materials << material(QStringLiteral("mat%1").arg(i), Color(1, 1, 1, 1));
    EXPECT_EQ(dispatcher->getIntParam(QStringLiteral("matCount")), 15);
    EXPECT_EQ(dispatcher->getFreeMaterialId(), -1);
    EXPECT_NE(dispatcher->getTerminal(QStringLiteral("mat16")), nullptr);
    EXPECT_EQ(dispatcher->getTerminal(QStringLiteral("mat17")), nullptr);
    EXPECT_EQ(dispatcher->numTerminals(), 5 + 15);

    unlink(materials.at(4), QStringLiteral("mat5"));
    EXPECT_EQ(dispatcher->getFreeMaterialId(), 4);
    EXPECT_EQ(dispatcher->numTerminals(), 5 + 15);
}

TEST_F(MaterialDispatcherTest, LinkingTheLastTextureTerminalAddsATextureAndAlphaPair)
{
    ConstantSource *source = add(new ConstantSource(Color(1, 0, 0, 1), 0.5f));
    ASSERT_EQ(link(source, QStringLiteral("tex1")), 0);
    EXPECT_EQ(terminalNames(dispatcher),
        QStringList({"mat1", "tex1", "alpha1", "geom", "out", "tex2", "alpha2"}));
    // Alpha terminals never grow the node.
    ASSERT_EQ(link(source, QStringLiteral("alpha1")), 0);
    EXPECT_EQ(dispatcher->numTerminals(), 7);

    for (int i = 2; i <= 15; ++i)
        ASSERT_EQ(link(source, QStringLiteral("tex%1").arg(i)), 0) << i;
    EXPECT_EQ(dispatcher->getIntParam(QStringLiteral("texCount")), 14);
    const QStringList names = terminalNames(dispatcher);
    EXPECT_EQ(names.mid(names.size() - 2), QStringList({"tex15", "alpha15"}));
    EXPECT_FALSE(names.contains(QStringLiteral("tex16")));
    EXPECT_EQ(dispatcher->numTerminals(), 5 + 2 * 14);
}

TEST_F(MaterialDispatcherTest, StoredCountsRestoreTheTerminals)
{
    // What loading a stored state does: the counters are set, then the callbacks run.
    setInt("matCount", 3);
    EXPECT_EQ(terminalNames(dispatcher),
        QStringList({"mat1", "tex1", "alpha1", "geom", "out", "mat2", "mat3", "mat4"}));
    setInt("texCount", 1);
    EXPECT_EQ(terminalNames(dispatcher).mid(8), QStringList({"tex2", "alpha2"}));
}

TEST_F(MaterialDispatcherTest, StoredNodeGetsItsTerminalsBackBeforeItsLinks)
{
    TestImageNode *first = add(new TestImageNode);
    TestImageNode *second = add(new TestImageNode);
    ASSERT_EQ(link(first, QStringLiteral("tex1")), 0);
    ASSERT_EQ(link(second, QStringLiteral("tex2")), 0);
    setInt("matCount", 2);
    setInt("coordMode", 4);
    ASSERT_EQ(dispatcher->numTerminals(), 5 + 4 + 2);

    std::unique_ptr<QDomDocument> document(
        graph->store({dispatcher, first, second}, false, false, true));
    ASSERT_TRUE(document);

    LTOVNodes::OVNodeGraph *copy = root.addSubGraph(-1);
    QList<LTNodes::Node *> loaded;
    ASSERT_EQ(copy->load(document->documentElement(), false, LTNodes::LoadConnectionsInside,
                  &loaded, nullptr),
        0);
    NodeMaterialDispatcher *restored = nullptr;
    for (LTNodes::Node *node : loaded) {
        if (auto *d = dynamic_cast<NodeMaterialDispatcher *>(node))
            restored = d;
    }
    ASSERT_NE(restored, nullptr);
    // The stored counts restore the material terminals first, then the texture pairs.
    EXPECT_EQ(terminalNames(restored),
        QStringList({"mat1", "tex1", "alpha1", "geom", "out", "mat2", "mat3", "tex2", "alpha2",
            "tex3", "alpha3"}));
    EXPECT_EQ(restored->coordMode(), 4);
    // The link into the grown terminal "tex2" came back.
    const LTNodes::Terminal *tex2 = restored->getTerminal(QStringLiteral("tex2"));
    ASSERT_NE(tex2, nullptr);
    ASSERT_EQ(tex2->numConnections(), 1);
    EXPECT_TRUE(
        LTOVNodes::NodeTypes::isOfType(tex2->connectedToHost(0), LTOVNodes::imageTextureType()));
    EXPECT_EQ(restored->getTerminal(QStringLiteral("tex1"))->numConnections(), 1);
}

TEST_F(MaterialDispatcherTest, StoredZeroCountsAddNothing)
{
    setInt("matCount", 0);
    setInt("texCount", 0);
    dispatcher->paramChanged(nullptr);
    EXPECT_EQ(dispatcher->numTerminals(), 5);
}

// --- Shading
// --------------------------------------------------------------------------------------

TEST_F(MaterialDispatcherTest, HitMaterialIdChoosesTheSlot)
{
    material(QStringLiteral("mat1"), Color(1, 0, 0, 1));
    material(QStringLiteral("mat2"), Color(0, 1, 0, 1));

    const struct
    {
        int materialIndex;
        Color expected;
        const char *why;
    } cases[] = {
        {0, Color(1, 0, 0, 1), "slot 0"},
        {1, Color(0, 1, 0, 1), "slot 1"},
        {-1, Color(1, 0, 0, 1), "unset id uses slot 0"},
        {16, Color(1, 0, 0, 1), "id past the slots uses slot 0"},
        {20, Color(1, 0, 0, 1), "id past the slots uses slot 0"},
    };
    for (const auto &c : cases) {
        HitRecord hit;
        hit.materialIndex = c.materialIndex;
        LocalScatterProps props;
        dispatcher->getLocalProps2(props, hit, false);
        EXPECT_TRUE(coloursMatch(props.diffuseColor, c.expected)) << c.why;
        ASSERT_EQ(props.functions.size(), 1u) << c.why;
        EXPECT_EQ(props.functions[0].function, &LTTracer::g_specular_reflector) << c.why;
    }
}

TEST_F(MaterialDispatcherTest, EmptySlotGivesTheDefaultProperties)
{
    // "mat1" is empty; id 2 names an empty slot too.
    setInt("matCount", 2);
    material(QStringLiteral("mat2"), Color(0, 1, 0, 1));
    for (int id : {-1, 0, 2, 20}) {
        HitRecord hit;
        hit.materialIndex = id;
        LocalScatterProps props;
        dispatcher->getLocalProps2(props, hit, false);
        EXPECT_FLOAT_EQ(props.reflectance, 0.7f) << id;
        EXPECT_TRUE(coloursMatch(props.diffuseColor, Color(1, 1, 1, 1))) << id;
        EXPECT_TRUE(coloursMatch(props.specularColor, Color(1, 1, 1, 1))) << id;
        EXPECT_EQ(props.fresnel, 0.0f) << id;
        EXPECT_EQ(props.bump[0], 0.0f) << id;
        EXPECT_EQ(props.bump[1], 0.0f) << id;
        ASSERT_EQ(props.functions.size(), 1u) << id;
        EXPECT_EQ(props.functions[0].function, &LTTracer::g_lambertian_reflector) << id;
        EXPECT_EQ(props.functions[0].weight, 1.0f) << id;
    }
}

TEST_F(MaterialDispatcherTest, TheFlagAndTheMaterialPointReachTheMaterial)
{
    TestMaterial *m = material(QStringLiteral("mat1"), Color(1, 0, 0, 1));
    HitRecord hit;
    hit.texturePoint = Point(1, 2, 3);
    LocalScatterProps props;
    dispatcher->getLocalProps2(props, hit, true);
    EXPECT_TRUE(m->lastFlag);
    EXPECT_EQ(m->lastPoint.x(), 1.0f);
    EXPECT_EQ(m->lastPoint.z(), 3.0f);
    dispatcher->getLocalProps2(props, hit, false);
    EXPECT_FALSE(m->lastFlag);
}

namespace {

LocalScatterProps sideA()
{
    LocalScatterProps a;
    a.reflectance = 1.0f;
    a.diffuseColor = Color(1, 0, 0, 0.5f);
    a.specularColor = Color(0, 0, 0, 1);
    a.exponentU = 100.0f;
    a.exponentV = 10.0f;
    a.transmissionColor = Color(1, 1, 1, 1);
    a.outerIor = 1.0f;
    a.ior = 1.0f;
    a.refractionExponent = 4.0f;
    a.fresnel = 1.0f;
    a.bump[0] = 0.2f;
    a.bump[1] = -0.2f;
    a.functions.push_back(LTTracer::ScatterFunctionEntry(&LTTracer::g_lambertian_reflector, 1));
    return a;
}

LocalScatterProps sideB()
{
    LocalScatterProps b;
    b.reflectance = 0.0f;
    b.diffuseColor = Color(0, 0, 1, 1);
    b.specularColor = Color(1, 1, 1, 1);
    b.exponentU = 0.0f;
    b.exponentV = 30.0f;
    b.transmissionColor = Color(0, 0, 0, 1);
    b.outerIor = 1.33f;
    b.ior = 2.0f;
    b.refractionExponent = 0.0f;
    b.fresnel = 0.0f;
    b.bump[0] = 0.0f;
    b.bump[1] = 0.2f;
    b.functions.push_back(LTTracer::ScatterFunctionEntry(&LTTracer::g_specular_refractor, 0.9f));
    b.functions.push_back(LTTracer::ScatterFunctionEntry(&LTTracer::g_specular_reflector, 0.1f));
    return b;
}

} // namespace

TEST(CombineMaterialProps, BlendsTheValuesAndTakesTheDominantSidesList)
{
    const LocalScatterProps a = sideA();
    const LocalScatterProps b = sideB();
    // Each mixed value is x(a) t + x(b) (1 - t); the list, outerIor and fresnel come whole from
    // a when t > 0.5, else from b. The mixed colours keep a's alpha 0.5.
    const struct
    {
        float t;
        float reflectance;
        Color diffuse;
        float exponentV;
        float ior;
        float bump1;
        bool listOfA;
    } cases[] = {
        // 1 * 0.75 + 0 = 0.75; red 0.75, blue 0.25; 10 * 0.75 + 30 * 0.25 = 15;
        // 1 * 0.75 + 2 * 0.25 = 1.25; -0.2 * 0.75 + 0.2 * 0.25 = -0.1.
        {0.75f, 0.75f, Color(0.75f, 0, 0.25f, 0.5f), 15.0f, 1.25f, -0.1f, true},
        // The mean of each; at exactly 0.5 b is the dominant side.
        {0.5f, 0.5f, Color(0.5f, 0, 0.5f, 0.5f), 20.0f, 1.5f, 0.0f, false},
        // 0.2 on a: 0.2; red 0.2, blue 0.8; 2 + 24 = 26; 0.2 + 1.6 = 1.8; -0.04 + 0.16 = 0.12.
        {0.2f, 0.2f, Color(0.2f, 0, 0.8f, 0.5f), 26.0f, 1.8f, 0.12f, false},
    };
    for (const auto &c : cases) {
        const LocalScatterProps r = LTTracer::combineMaterialProps(a, b, c.t);
        EXPECT_NEAR(r.reflectance, c.reflectance, 1e-6f) << c.t;
        EXPECT_TRUE(coloursMatch(r.diffuseColor, c.diffuse)) << c.t;
        EXPECT_NEAR(r.exponentV, c.exponentV, 1e-4f) << c.t;
        EXPECT_NEAR(r.ior, c.ior, 1e-6f) << c.t;
        EXPECT_NEAR(r.bump[1], c.bump1, 1e-6f) << c.t;
        const LocalScatterProps &dominant = c.listOfA ? a : b;
        ASSERT_EQ(r.functions.size(), dominant.functions.size()) << c.t;
        EXPECT_EQ(r.functions[0].function, dominant.functions[0].function) << c.t;
        EXPECT_EQ(r.outerIor, dominant.outerIor) << c.t;
        EXPECT_EQ(r.fresnel, dominant.fresnel) << c.t;
    }
}

TEST(CombineMaterialProps, NearTheEndsCopiesOneSideExactly)
{
    const LocalScatterProps a = sideA();
    const LocalScatterProps b = sideB();
    const LocalScatterProps nearA = LTTracer::combineMaterialProps(a, b, 0.99995f);
    EXPECT_EQ(nearA.reflectance, 1.0f);
    EXPECT_TRUE(sameColour(nearA.diffuseColor, a.diffuseColor, 0.0f));
    EXPECT_EQ(nearA.exponentU, 100.0f);
    EXPECT_EQ(nearA.functions.size(), 1u);
    const LocalScatterProps nearB = LTTracer::combineMaterialProps(a, b, 0.00005f);
    EXPECT_EQ(nearB.reflectance, 0.0f);
    EXPECT_TRUE(sameColour(nearB.diffuseColor, b.diffuseColor, 0.0f));
    EXPECT_EQ(nearB.ior, 2.0f);
    EXPECT_EQ(nearB.functions.size(), 2u);
}

TEST_F(MaterialDispatcherTest, SecondMaterialBlendsOnlyWhenItApplies)
{
    TestMaterial *first = material(QStringLiteral("mat1"), Color(1, 0, 0, 1));
    TestMaterial *second = material(QStringLiteral("mat2"), Color(0, 0, 1, 1));
    first->props.reflectance = 1.0f;
    second->props.reflectance = 0.0f;
    second->props.functions.clear();
    second->props.functions.push_back(
        LTTracer::ScatterFunctionEntry(&LTTracer::g_lambertian_reflector, 1.0f));

    const struct
    {
        int blendIndex;
        float blendWeight;
        float reflectance;
        Color diffuse;
        const LTTracer::ScatterFunction *function;
        const char *why;
    } cases[] = {
        // t = 1 - 0.5 on the first: the means, and the list of the second (0.5 is not above 0.5).
        {1, 0.5f, 0.5f, Color(0.5f, 0, 0.5f, 1), &LTTracer::g_lambertian_reflector, "half"},
        // t = 0.75 on the first.
        {1, 0.25f, 0.75f, Color(0.75f, 0, 0.25f, 1), &LTTracer::g_specular_reflector, "quarter"},
        {0, 0.5f, 1.0f, Color(1, 0, 0, 1), &LTTracer::g_specular_reflector, "same as primary"},
        {1, 0.0f, 1.0f, Color(1, 0, 0, 1), &LTTracer::g_specular_reflector, "weight 0"},
        {2, 0.5f, 1.0f, Color(1, 0, 0, 1), &LTTracer::g_specular_reflector, "empty slot"},
        {16, 0.5f, 1.0f, Color(1, 0, 0, 1), &LTTracer::g_specular_reflector, "out of range"},
        {-1, 0.5f, 1.0f, Color(1, 0, 0, 1), &LTTracer::g_specular_reflector, "none"},
    };
    for (const auto &c : cases) {
        HitRecord hit;
        hit.materialIndex = 0;
        hit.blendMaterialIndex = c.blendIndex;
        hit.blendWeight = c.blendWeight;
        LocalScatterProps props;
        dispatcher->getLocalProps2(props, hit, false);
        EXPECT_NEAR(props.reflectance, c.reflectance, 1e-6f) << c.why;
        EXPECT_TRUE(coloursMatch(props.diffuseColor, c.diffuse)) << c.why;
        ASSERT_EQ(props.functions.size(), 1u) << c.why;
        EXPECT_EQ(props.functions[0].function, c.function) << c.why;
    }
}

TEST_F(MaterialDispatcherTest, TextureIsLaidOverTheDiffuseColourByItsAlpha)
{
    material(QStringLiteral("mat1"), Color(0, 0, 1, 1));
    ConstantSource *texture = add(new ConstantSource(Color(1, 0, 0, 1), 0.0f));
    ASSERT_EQ(link(texture, QStringLiteral("tex1")), 0);

    // Without an alpha source the alpha is 1: the texture replaces the colour.
    HitRecord hit;
    hit.textureIndex = 0;
    LocalScatterProps props;
    dispatcher->getLocalProps2(props, hit, false);
    EXPECT_TRUE(coloursMatch(props.diffuseColor, Color(1, 0, 0, 1)));

    ConstantSource *alpha = add(new ConstantSource(Color(0, 0, 0, 1), 0.0f));
    ASSERT_EQ(link(alpha, QStringLiteral("alpha1")), 0);
    // colour (1 - a) + texture a, with alpha 1.
    const struct
    {
        float alpha;
        int textureIndex;
        Color expected;
    } cases[] = {
        {0.0f, 0, Color(0, 0, 1, 1)}, // no texture
        {1.0f, 0, Color(1, 0, 0, 1)}, // texture only
        {0.25f, 0, Color(0.25f, 0, 0.75f, 1)},
        {1.5f, 0, Color(1.5f, 0, -0.5f, 1)}, // not clamped: it extrapolates
        {-0.5f, 0, Color(0, 0, 1, 1)}, // below 0: no texture
        {1.0f, 1, Color(0, 0, 1, 1)}, // slot 1 holds no texture
        {1.0f, 15, Color(0, 0, 1, 1)}, // past the texture slots
        {1.0f, -1, Color(0, 0, 1, 1)}, // untextured face
    };
    for (const auto &c : cases) {
        alpha->value = c.alpha;
        HitRecord h;
        h.textureIndex = c.textureIndex;
        LocalScatterProps p;
        dispatcher->getLocalProps2(p, h, false);
        EXPECT_TRUE(coloursMatch(p.diffuseColor, c.expected))
            << "alpha " << c.alpha << " slot " << c.textureIndex;
    }

    // Unlinking the texture empties its slot.
    unlink(texture, QStringLiteral("tex1"));
    alpha->value = 1.0f;
    LocalScatterProps after;
    dispatcher->getLocalProps2(after, hit, false);
    EXPECT_TRUE(coloursMatch(after.diffuseColor, Color(0, 0, 1, 1)));
}

TEST_F(MaterialDispatcherTest, TextureAppliesOnceToTheBlendedResult)
{
    material(QStringLiteral("mat1"), Color(1, 0, 0, 1));
    material(QStringLiteral("mat2"), Color(0, 0, 1, 1));
    ConstantSource *texture = add(new ConstantSource(Color(0, 1, 0, 1), 0.5f));
    ASSERT_EQ(link(texture, QStringLiteral("tex1")), 0);
    ASSERT_EQ(link(texture, QStringLiteral("alpha1")), 0);
    HitRecord hit;
    hit.materialIndex = 0;
    hit.blendMaterialIndex = 1;
    hit.blendWeight = 0.5f;
    hit.textureIndex = 0;
    LocalScatterProps props;
    dispatcher->getLocalProps2(props, hit, false);
    // Blend (0.5, 0, 0.5), then half of it and half green: (0.25, 0.5, 0.25).
    EXPECT_TRUE(coloursMatch(props.diffuseColor, Color(0.25f, 0.5f, 0.25f, 1)));
}

TEST_F(MaterialDispatcherTest, PointAndTangentsReturnToWorldThroughTheDispatchersKnot)
{
    material(QStringLiteral("mat1"), Color(1, 1, 1, 1));
    LTOVNodes::TransformPath path;
    path.knots.append(LTOVNodes::TransformPathKnot());
    LTOVNodes::TransformPathKnot knot;
    VAZevir::ComposedTransform moved;
    moved.translation[0] = 1.0f;
    moved.translation[1] = 2.0f;
    moved.translation[2] = 3.0f;
    moved.scale[0] = 2.0f;
    knot.transform.set(moved);
    path.knots.append(knot);

    HitRecord hit;
    hit.path = &path;
    hit.knotIndex = 1;
    hit.point = Point(1, 1, 1);
    hit.tangents[0] = Vector(1, 0, 0);
    hit.tangents[1] = Vector(0, 1, 0);
    LocalScatterProps props;
    dispatcher->getLocalProps2(props, hit, false);
    // x scaled by 2, then moved: (2 + 1, 1 + 2, 1 + 3); vectors are not moved.
    EXPECT_FLOAT_EQ(hit.point.x(), 3.0f);
    EXPECT_FLOAT_EQ(hit.point.y(), 3.0f);
    EXPECT_FLOAT_EQ(hit.point.z(), 4.0f);
    EXPECT_FLOAT_EQ(hit.tangents[0].x(), 2.0f);
    EXPECT_FLOAT_EQ(hit.tangents[1].y(), 1.0f);
    EXPECT_FLOAT_EQ(hit.tangents[1].x(), 0.0f);
}

// --- Emission and summaries
// -----------------------------------------------------------------------

TEST_F(MaterialDispatcherTest, EmittedLightIsLightPlusTexturedBaseTimesPower)
{
    TestMaterial *lamp = material(QStringLiteral("mat1"), Color(1, 1, 1, 1));
    HitRecord hit;
    EXPECT_TRUE(coloursMatch(dispatcher->getEmittedLight(hit), Color(0, 0, 0, 1)));

    lamp->emitting = true;
    lamp->base = Color(0, 1, 0, 1);
    lamp->scale = 2.0f;
    lamp->light = Color(1, 0, 0, 0.5f);
    // (1, 0, 0) + (0, 1, 0) * 2, with the light's alpha.
    EXPECT_TRUE(coloursMatch(dispatcher->getEmittedLight(hit), Color(1, 2, 0, 0.5f)));

    ConstantSource *texture = add(new ConstantSource(Color(0, 0, 1, 1), 0.5f));
    ASSERT_EQ(link(texture, QStringLiteral("tex1")), 0);
    hit.textureIndex = 0;
    // No alpha source: the texture replaces the base: (1, 0, 0) + (0, 0, 1) * 2.
    EXPECT_TRUE(coloursMatch(dispatcher->getEmittedLight(hit), Color(1, 0, 2, 0.5f)));
    ASSERT_EQ(link(texture, QStringLiteral("alpha1")), 0);
    // Half and half: base (0, 0.5, 0.5): (1, 1, 1).
    EXPECT_TRUE(coloursMatch(dispatcher->getEmittedLight(hit), Color(1, 1, 1, 0.5f)));

    // A material that does not emit stays black with a texture.
    lamp->emitting = false;
    EXPECT_TRUE(coloursMatch(dispatcher->getEmittedLight(hit), Color(0, 0, 0, 1)));
    // An empty slot is black; the second material is not consulted.
    TestMaterial *other = material(QStringLiteral("mat2"), Color(1, 1, 1, 1));
    other->emitting = true;
    other->light = Color(5, 5, 5, 1);
    hit.materialIndex = 0;
    hit.blendMaterialIndex = 1;
    hit.blendWeight = 1.0f;
    EXPECT_TRUE(coloursMatch(dispatcher->getEmittedLight(hit), Color(0, 0, 0, 1)));
    hit.materialIndex = 2;
    EXPECT_TRUE(coloursMatch(dispatcher->getEmittedLight(hit), Color(0, 0, 0, 1)));
}

TEST_F(MaterialDispatcherTest, AverageEmissionIsTheMeanOverLinkedMaterials)
{
    EXPECT_TRUE(coloursMatch(dispatcher->getAverageEmission(), Color(0, 0, 0, 1)));
    TestMaterial *red = material(QStringLiteral("mat1"), Color(1, 1, 1, 1));
    red->averageEmission = Color(1, 0, 0, 0.25f);
    material(QStringLiteral("mat2"), Color(1, 1, 1, 1));
    TestMaterial *blue = material(QStringLiteral("mat3"), Color(1, 1, 1, 1));
    blue->averageEmission = Color(0, 0, 1, 1);
    // Three materials, one of them dark: (1, 0, 1) / 3, alpha 1.
    EXPECT_TRUE(coloursMatch(dispatcher->getAverageEmission(), Color(1.0f / 3, 0, 1.0f / 3, 1)));
}

TEST_F(MaterialDispatcherTest, AverageColoursKeepTheirPlaceAcrossUnlinkedTerminals)
{
    EXPECT_TRUE(dispatcher->getAvgMaterialColors().isEmpty());

    TestMaterial *red = material(QStringLiteral("mat1"), Color(1, 0, 0, 1));
    TestMaterial *green = material(QStringLiteral("mat2"), Color(0, 1, 0, 1));
    material(QStringLiteral("mat3"), Color(0, 0, 1, 1));
    QList<Color> colours = dispatcher->getAvgMaterialColors();
    ASSERT_EQ(colours.size(), 3);
    EXPECT_TRUE(coloursMatch(colours.at(2), Color(0, 0, 1, 1)));

    // With "mat2" empty, material id 2 must still find blue at index 2.
    unlink(green, QStringLiteral("mat2"));
    colours = dispatcher->getAvgMaterialColors();
    ASSERT_EQ(colours.size(), 3);
    EXPECT_TRUE(coloursMatch(colours.at(0), Color(1, 0, 0, 1)));
    EXPECT_TRUE(coloursMatch(colours.at(1), Color(1, 1, 1, 1)));
    EXPECT_TRUE(coloursMatch(colours.at(2), Color(0, 0, 1, 1)));

    // And with "mat1" empty as well, blue still sits at index 2.
    unlink(red, QStringLiteral("mat1"));
    colours = dispatcher->getAvgMaterialColors();
    ASSERT_EQ(colours.size(), 3);
    EXPECT_TRUE(coloursMatch(colours.at(2), Color(0, 0, 1, 1)));
}

// --- Transforms and coordinate modes
// --------------------------------------------------------------

TEST_F(MaterialDispatcherTest, UvTransformRotatesScalesAndShifts)
{
    setInt("enableUVTrans", 1);
    // u' = (cos r u - sin r v) / su - pu, v' = (cos r v + sin r u) / sv - pv.
    const struct
    {
        float scale[2];
        float rotation;
        float position[2];
        float in[2];
        float out[2];
    } cases[] = {
        // (1 / 2 - 0.5, 1 / 2 - 0).
        {{2, 2}, 0, {0.5f, 0}, {1, 1}, {0, 0.5f}},
        // Quarter turn: (1, 0) to (0, 1).
        {{1, 1}, 90, {0, 0}, {1, 0}, {0, 1}},
        // Quarter turn of (0.5, 2) is (-2, 0.5); v / 4 = 0.125; minus -0.25.
        {{1, 4}, 90, {0, -0.25f}, {0.5f, 2}, {-2, 0.375f}},
        // Half turn backwards: (-0.3, -0.4), then minus 0.1 each.
        {{1, 1}, -180, {0.1f, 0.1f}, {0.3f, 0.4f}, {-0.4f, -0.5f}},
    };
    for (const auto &c : cases) {
        setFloats("uvScale", {c.scale[0], c.scale[1]});
        setFloats("uvRotation", {c.rotation});
        setFloats("uvPosition", {c.position[0], c.position[1]});
        Point p(1, 2, 3);
        float uv[2] = {c.in[0], c.in[1]};
        dispatcher->transformMatCoords(p, uv, nullptr);
        EXPECT_NEAR(uv[0], c.out[0], 1e-5f) << c.rotation;
        EXPECT_NEAR(uv[1], c.out[1], 1e-5f) << c.rotation;
        // The spatial transform is off: the point stays.
        EXPECT_EQ(p.x(), 1.0f);
        EXPECT_EQ(p.z(), 3.0f);
    }

    // Off again: nothing changes.
    setInt("enableUVTrans", 0);
    float uv[2] = {0.3f, 0.7f};
    Point p(1, 2, 3);
    dispatcher->transformMatCoords(p, uv, nullptr);
    EXPECT_EQ(uv[0], 0.3f);
    EXPECT_EQ(uv[1], 0.7f);
}

TEST_F(MaterialDispatcherTest, SpatialTransformMapsIntoItsFrame)
{
    setInt("enableTrans", 1);
    for (const char *name : {"position", "scale", "rotation"}) {
        const VAZevir::Parameter *p
            = dispatcher->paramContainer()->getParamByName(QLatin1String(name));
        EXPECT_EQ(p->displayFlags() & 1, 1) << name;
    }
    // Scale 2 then move by (1, 2, 3): (3, 4, 5) comes from (1, 1, 1), the vector (2, 0, 0) from
    // (1, 0, 0).
    setFloats("position", {1, 2, 3});
    setFloats("scale", {2, 2, 2});
    Point p(3, 4, 5);
    Vector vectors[2] = {Vector(2, 0, 0), Vector(0, 0, 4)};
    float uv[2] = {0.25f, 0.5f};
    dispatcher->transformMatCoords(p, uv, vectors);
    EXPECT_NEAR(p.x(), 1.0f, 1e-5f);
    EXPECT_NEAR(p.y(), 1.0f, 1e-5f);
    EXPECT_NEAR(p.z(), 1.0f, 1e-5f);
    EXPECT_NEAR(vectors[0].x(), 1.0f, 1e-5f);
    EXPECT_NEAR(vectors[1].z(), 2.0f, 1e-5f);
    EXPECT_EQ(uv[0], 0.25f);
    EXPECT_EQ(uv[1], 0.5f);

    // A quarter turn about z (x to y): the point (0, 1, 0) comes from (1, 0, 0).
    setFloats("position", {0, 0, 0});
    setFloats("scale", {1, 1, 1});
    setFloats("rotation", {0, 0, 90});
    Point q(0, 1, 0);
    dispatcher->transformMatCoords(q, uv, nullptr);
    EXPECT_NEAR(q.x(), 1.0f, 1e-5f);
    EXPECT_NEAR(q.y(), 0.0f, 1e-5f);

    setInt("enableTrans", 0);
    Point r(3, 4, 5);
    dispatcher->transformMatCoords(r, uv, nullptr);
    EXPECT_EQ(r.x(), 3.0f);
}

TEST_F(MaterialDispatcherTest, ContentChangedFollowsTheFrameParametersOnly)
{
    EventCounter counter;
    counter.subscribe(dispatcher);
    const struct
    {
        const char *name;
        bool changes;
    } cases[] = {{"uvPosition", false}, {"uvScale", false}, {"uvRotation", false},
        {"enableUVTrans", false}, {"position", true}, {"scale", true}, {"rotation", true},
        {"coordMode", true}, {"enableTrans", true}};
    for (const auto &c : cases) {
        counter.counts.clear();
        if (QLatin1String(c.name) == QLatin1String("coordMode")
            || QLatin1String(c.name).startsWith(QLatin1String("enable")))
            setInt(c.name, 1);
        else
            setFloats(c.name, {0.5f});
        EXPECT_EQ(counter.count(LTNodes::NodeSubscriber::ContentChanged) > 0, c.changes) << c.name;
    }
    counter.unsubscribe(dispatcher);
}

TEST_F(MaterialDispatcherTest, CoordinateModesPlaceTheMaterialPoint)
{
    TestMaterial *m = material(QStringLiteral("mat1"), Color(1, 1, 1, 1));
    Q_UNUSED(m)
    // A path of the shape's knot and the dispatcher's knot above it. The shape's frame: scale 2
    // on every axis, then move by (10, 0, 0); the dispatcher's frame: move by (0, 5, 0), scale 4.
    LTOVNodes::TransformPath path;
    LTOVNodes::TransformPathKnot shapeKnot;
    VAZevir::ComposedTransform shapeFrame;
    shapeFrame.scale[0] = shapeFrame.scale[1] = shapeFrame.scale[2] = 2.0f;
    shapeFrame.translation[0] = 10.0f;
    shapeKnot.transform.set(shapeFrame);
    LTOVNodes::TransformPathKnot dispatcherKnot;
    dispatcherKnot.node = dispatcher;
    VAZevir::ComposedTransform dispatcherFrame;
    dispatcherFrame.scale[0] = dispatcherFrame.scale[1] = dispatcherFrame.scale[2] = 4.0f;
    dispatcherFrame.translation[1] = 5.0f;
    dispatcherKnot.transform.set(dispatcherFrame);
    path.knots << shapeKnot << dispatcherKnot;
    path.materialProvider = dispatcher;

    // The hit (1, 1, 1) of the shape is (12, 2, 2) in the world; the dispatcher's frame sees it
    // at ((12, 2 - 5, 2) / 4) = (3, -0.75, 0.5), without its scale at (12, -3, 2); the shape's
    // frame without its scale at (2, 2, 2). Every mode adds 0.00013 per axis.
    const struct
    {
        int mode;
        Point expected;
    } cases[] = {{0, Point(1, 1, 1)}, {1, Point(2, 2, 2)}, {2, Point(3, -0.75f, 0.5f)},
        {3, Point(12, -3, 2)}, {4, Point(12, 2, 2)}};
    for (const auto &c : cases) {
        setInt("coordMode", c.mode);
        EXPECT_EQ(dispatcher->coordMode(), c.mode);
        path.coordMode = dispatcher->coordMode();
        HitRecord hit;
        hit.path = &path;
        hit.point = Point(1, 1, 1);
        ASSERT_EQ(LTTracer::hitPointMaterial(hit), dispatcher) << c.mode;
        EXPECT_EQ(hit.knotIndex, 1);
        EXPECT_NEAR(hit.texturePoint.x(), c.expected.x() + 0.00013f, 1e-4f) << c.mode;
        EXPECT_NEAR(hit.texturePoint.y(), c.expected.y() + 0.00013f, 1e-4f) << c.mode;
        EXPECT_NEAR(hit.texturePoint.z(), c.expected.z() + 0.00013f, 1e-4f) << c.mode;

        // The dispatcher takes the hit point back from its frame to the world.
        LocalScatterProps props;
        dispatcher->getLocalProps2(props, hit, false);
        EXPECT_NEAR(hit.point.x(), 12.0f, 1e-4f) << c.mode;
        EXPECT_NEAR(hit.point.y(), 2.0f, 1e-4f) << c.mode;
    }
}

TEST_F(MaterialDispatcherTest, HitPreparationAppliesTheUvTransformToTheHit)
{
    setInt("enableUVTrans", 1);
    setFloats("uvScale", {2, 2});
    setFloats("uvPosition", {0.5f, 0});
    LTOVNodes::TransformPath path;
    path.knots << LTOVNodes::TransformPathKnot();
    path.materialProvider = dispatcher;
    HitRecord hit;
    hit.path = &path;
    hit.u = 1.0f;
    hit.v = 1.0f;
    ASSERT_EQ(LTTracer::hitPointMaterial(hit), dispatcher);
    // (1 / 2 - 0.5, 1 / 2): what the material and its textures then read.
    EXPECT_NEAR(hit.u, 0.0f, 1e-6f);
    EXPECT_NEAR(hit.v, 0.5f, 1e-6f);
}

// --- Geometry input and painters
// ------------------------------------------------------------------

TEST_F(MaterialDispatcherTest, GeometryInputGivesTheShape)
{
    auto *shapeNode
        = static_cast<LTOVNodes::OVNode *>(graph->addNode(QStringLiteral("geometry.shape"), -1));
    ASSERT_NE(shapeNode, nullptr);
    auto *geometric = static_cast<LTTracer::BaseGeometricNode *>(*shapeNode);
    ASSERT_NE(geometric, nullptr);
    ASSERT_EQ(link(shapeNode, QStringLiteral("geom")), 0);
    EXPECT_EQ(dispatcher->geometryShape(), geometric->shape());
    EXPECT_NE(dispatcher->geometryShape(), nullptr);
    EXPECT_EQ(dispatcher->atlasProvider(), nullptr);
    // The geometric base recorded the transform connection of the geometry input.
    ASSERT_EQ(dispatcher->transConnections().size(), 1);

    unlink(shapeNode, QStringLiteral("geom"));
    EXPECT_EQ(dispatcher->geometryShape(), nullptr);
    EXPECT_TRUE(dispatcher->transConnections().isEmpty());

    // A node that is no geometric node gives no shape.
    ConstantSource *source = add(new ConstantSource(Color(1, 1, 1, 1), 1.0f));
    source->getTerminal(QStringLiteral("out"))->setOutConnectFlags(9);
    ASSERT_EQ(link(source, QStringLiteral("geom")), 0);
    EXPECT_EQ(dispatcher->geometryShape(), nullptr);
}

class PainterRegistryTest : public MaterialDispatcherTest
{
protected:
    TestImageNode *image(const QString &name)
    {
        auto *node = new TestImageNode;
        node->setName(name);
        node->log = &log;
        graph->addNode(node, -1);
        return node;
    }

    QStringList log;
};

TEST_F(PainterRegistryTest, ImageNodesRegisterTheirPaintersAsTheyComeAndGo)
{
    TestImageNode *first = image(QStringLiteral("first"));
    TestImageNode *second = image(QStringLiteral("second"));
    ASSERT_NE(first->painter, nullptr);
    EXPECT_EQ(
        dispatcher->uvPainters(), QList<LTOVNodes::UvPainter *>({first->painter, second->painter}));
    EXPECT_EQ(root.uvPainters().size(), 0); // the root has no dispatcher
    EXPECT_EQ(graph->uvPainters().size(), 2);

    // Removing a registered one detaches its atlas, tells it, and drops it.
    log.clear();
    dispatcher->imageNodeDeleted(second);
    EXPECT_EQ(log, QStringList({"second:atlasUpdated"}));
    EXPECT_EQ(dispatcher->uvPainters(), QList<LTOVNodes::UvPainter *>({first->painter}));
    // Removing it again changes nothing.
    log.clear();
    dispatcher->imageNodeDeleted(second);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(dispatcher->uvPainters().size(), 1);

    // The graph's own notifications: removing a node unregisters its painter.
    ASSERT_EQ(graph->removeNode(first), 0);
    EXPECT_TRUE(dispatcher->uvPainters().isEmpty());
}

TEST_F(PainterRegistryTest, DispatcherJoiningAGraphFindsItsImageNodes)
{
    image(QStringLiteral("first"));
    image(QStringLiteral("second"));
    // An image node in a sub-graph is not the dispatcher's.
    LTOVNodes::OVNodeGraph *inner = graph->addSubGraph(-1);
    auto *nested = new TestImageNode;
    inner->addNode(nested, -1);

    // The graph flushes a dispatcher that leaves and populates one that joins.
    ASSERT_EQ(graph->removeNode(dispatcher), 0);
    dispatcher = nullptr;
    QList<LTNodes::Node *> images;
    graph->findNode(LTOVNodes::imageTextureType().toString(), &images, false);
    ASSERT_EQ(images.size(), 2);

    auto *joined = new NodeMaterialDispatcher(0);
    graph->addNode(joined, -1);
    const QList<LTOVNodes::UvPainter *> painters = joined->uvPainters();
    ASSERT_EQ(painters.size(), 2);
    EXPECT_EQ(painters.at(0), dynamic_cast<TestImageNode *>(images.at(0))->painter);
    EXPECT_EQ(painters.at(1), dynamic_cast<TestImageNode *>(images.at(1))->painter);

    joined->flushPainterList();
    EXPECT_TRUE(joined->uvPainters().isEmpty());
}

TEST_F(PainterRegistryTest, ForgettingAPainterTakesItsLastEntryOnly)
{
    TestImageNode *first = image(QStringLiteral("first"));
    // Registered twice (no duplicate check), then forgotten once.
    dispatcher->imageNodeAdded(first);
    ASSERT_EQ(dispatcher->uvPainters().size(), 2);
    log.clear();
    dispatcher->uvPainterDeleted(first->painter);
    EXPECT_EQ(dispatcher->uvPainters().size(), 1);
    EXPECT_TRUE(log.isEmpty()); // the painter's atlas is not touched
    dispatcher->uvPainterDeleted(nullptr);
    EXPECT_EQ(dispatcher->uvPainters().size(), 1);

    // An image node without a painter registers nothing.
    TestImageNode *bare = new TestImageNode;
    bare->noPainter = true;
    graph->addNode(bare, -1);
    EXPECT_EQ(dispatcher->uvPainters().size(), 1);
}

TEST_F(PainterRegistryTest, LinksTellThePaintersFromLastToFirst)
{
    TestImageNode *first = image(QStringLiteral("first"));
    TestImageNode *second = image(QStringLiteral("second"));
    Q_UNUSED(second)

    log.clear();
    TestMaterial *m = material(QStringLiteral("mat1"), Color(1, 1, 1, 1));
    EXPECT_EQ(log, QStringList({"second:materialUpdated", "first:materialUpdated"}));
    log.clear();
    unlink(m, QStringLiteral("mat1"));
    EXPECT_EQ(log, QStringList({"second:materialUpdated", "first:materialUpdated"}));

    log.clear();
    auto *shapeNode = graph->addNode(QStringLiteral("geometry.shape"), -1);
    ASSERT_EQ(link(shapeNode, QStringLiteral("geom")), 0);
    EXPECT_EQ(log, QStringList({"second:atlasUpdated", "first:atlasUpdated"}));

    // A texture link activates the painter of its image node on the slot's texture id.
    ConstantSource *plain = add(new ConstantSource(Color(1, 1, 1, 1), 1.0f));
    ASSERT_EQ(link(plain, QStringLiteral("tex1")), 0);
    log.clear();
    ASSERT_EQ(link(first, QStringLiteral("tex2")), 0);
    EXPECT_EQ(log, QStringList({"first:activate", "first:atlasUpdated"}));
    EXPECT_EQ(first->painter->atlas().activeTextureId(), 1);
    EXPECT_EQ(dispatcher->getUvPainterByTextureId(1), first->painter);
    EXPECT_EQ(dispatcher->getUvPainterByTextureId(0), nullptr); // no image behind "tex1"
    EXPECT_EQ(dispatcher->getUvPainterByTextureId(2), nullptr); // "tex3" is not linked
    EXPECT_EQ(dispatcher->getUvPainterByTextureId(15), nullptr);
    EXPECT_EQ(dispatcher->getUvPainterByTextureId(-1), nullptr);
}

TEST_F(PainterRegistryTest, PainterIsFoundUpstreamOfTheTextureSource)
{
    TestImageNode *first = image(QStringLiteral("first"));
    TestImageNode *second = image(QStringLiteral("second"));
    // A colour operator between the image nodes and the dispatcher.
    ConstantSource *between = add(new ConstantSource(Color(1, 1, 1, 1), 1.0f));
    between->addTerminal(QStringLiteral("in"), 7, 0, VAZevir::HelpItem());
    ASSERT_EQ(first->getTerminal(QStringLiteral("out"))
                  ->connect(between->getTerminal(QStringLiteral("in"))),
        0);

    log.clear();
    ASSERT_EQ(link(between, QStringLiteral("tex1")), 0);
    EXPECT_EQ(log, QStringList({"first:activate", "first:atlasUpdated"}));
    EXPECT_EQ(first->painter->atlas().activeTextureId(), 0);
    EXPECT_EQ(dispatcher->getUvPainterByTextureId(0), first->painter);

    // Two image nodes upstream: the first found is used (with a warning).
    ASSERT_EQ(second->getTerminal(QStringLiteral("out"))
                  ->connect(between->getTerminal(QStringLiteral("in"))),
        0);
    EXPECT_EQ(dispatcher->getUvPainterByTextureId(0), first->painter);
}

TEST_F(PainterRegistryTest, TextureUpdateAnnouncesTheDispatchersContent)
{
    EventCounter counter;
    counter.subscribe(dispatcher);
    dispatcher->textureUpdated(nullptr);
    EXPECT_EQ(counter.count(LTNodes::NodeSubscriber::ContentChanged), 1);
    counter.unsubscribe(dispatcher);
}
