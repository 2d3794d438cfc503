// The node and terminal wrappers on real scene nodes: a material node and a material dispatcher
// in an object graph under a root scene graph. Material inputs take one link each; the
// dispatcher's "matN" inputs take one link each and a new "matN" appears when the last one is
// linked; its "out" and "geom" share the geometry kind and take several links; the material's
// "out" takes several links.

#include "heldwrapper.h"
#include "scriptenginefixture.h"

#include "ngnode.h"
#include "ngnodedescriptor.h"
#include "ngparametercontainer.h"
#include "ngrgb.h"
#include "ngterminal.h"

#include "lton_modellingtypes.h"
#include "lton_nodegraph.h"
#include "tracertypes.h"

#include "ltn_node.h"
#include "ltn_terminal.h"
#include "ltu_color.h"
#include "ltu_params.h"

#include <QStringList>

#include <cmath>
#include <limits>

#include <angelscript.h>

using namespace AngelScript;
using namespace VEDoriro;

namespace {

const QString materialType = QStringLiteral("{53dc9f4f-f30d-4723-8636-bb3c99242a28}");
const QString dispatcherType = QStringLiteral("{7b7ce68a-0f32-4178-8bb2-ed3ad4afbfd4}");

// A handle argument for an operation that releases it: a reference of its own.
template<class T>
T *handed(const Held<T> &held)
{
    // The called operation releases this extra reference. Without it the release would use up the
    // reference that held still counts on.
    held.object->addRef();
    return held.object;
}

// Records the names of the parameters a container notifies, while it lives.
class ChangeRecorder
{
public:
    // The container must outlive the recorder, because the destructor still calls it.
    explicit ChangeRecorder(VAZevir::IParameterContainer *container)
        : m_container(container)
    {
        // The callback is a plain function, so the recorder travels along as its user pointer; the
        // destructor removes the entry by that same pointer.
        m_container->paramCallbacks().append(VAZevir::ParameterCallback {&record, this});
    }
    ~ChangeRecorder() { m_container->removeFromParamCallbacks(this); }

    QStringList names;

private:
    static void record(VAZevir::IParameterContainer *, VAZevir::Parameter *p, void *self)
    {
        // A notification may come without a parameter; it has no name to record and is skipped.
        if (p)
            static_cast<ChangeRecorder *>(self)->names.append(p->name());
    }
    VAZevir::IParameterContainer *m_container;
};

// The scene: a root, one object graph, and nodes added to it by type.
class SceneNodes
{
public:
    // Has to run before nodes are added by type. Several suites call it in one program, so the
    // registrations must bear being repeated.
    static void registerTypes()
    {
        LTTracer::registerTracerTypes();
        LTOVNodes::registerModellingTypes();
    }

    // An unknown type fails the test here but does not end it, since EXPECT_NE goes on.
    LTNodes::Node *add(const QString &type)
    {
        LTNodes::Node *node = object->addNode(type, -1);
        EXPECT_NE(node, nullptr);
        return node;
    }

    // Must stay declared before object, whose initializer already calls into root.
    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    LTOVNodes::OVNodeGraph *object = root.addSubGraph(-1);
};

// Types are registered once per suite, while the scene is a member of the fixture and therefore
// new for each test.
class NodeTest : public ::testing::Test, public SceneNodes
{
protected:
    static void SetUpTestSuite() { registerTypes(); }
};

// Checks that what the wrapper reads and writes is the node's own state, by comparing with the
// node directly.
TEST_F(NodeTest, NamesIdsDescriptorsAndNamedFloats)
{
    LTNodes::Node *material = add(materialType);
    // This wrapper lives on the stack, so its last reference must never be released.
    NGNode wrapper(material);
    EXPECT_EQ(wrapper.node(), material);
    EXPECT_EQ(wrapper.id(), material->graphUid());
    EXPECT_GT(wrapper.id(), 0);
    // Without a name of its own the node is called by its type.
    EXPECT_EQ(wrapper.name(), material->descriptor()->caption.toStdString());
    // Names cross the wrapper as UTF-8: the two bytes c3 a4 arrive in the node as the single
    // character U+00E4.
    wrapper.setName("Gl\xc3\xa4ser");
    EXPECT_EQ(material->name(), QStringLiteral("Gl\u00e4ser"));
    EXPECT_EQ(wrapper.name(), "Gl\xc3\xa4ser");

    Held<NGNodeDescriptor> descriptor(wrapper.descriptor());
    ASSERT_NE(descriptor.object, nullptr);
    EXPECT_EQ(descriptor->uuid(), "{53dc9f4f-f30d-4723-8636-bb3c99242a28}");

    // A name that was never set reads as 0 instead of failing.
    EXPECT_FLOAT_EQ(wrapper.getNamedFloat("height"), 0.0f);
    wrapper.setNamedFloat("height", 2.5f);
    EXPECT_FLOAT_EQ(wrapper.getNamedFloat("height"), 2.5f);
    wrapper.setNamedFloat("height", -1.25f);
    EXPECT_FLOAT_EQ(wrapper.getNamedFloat("height"), -1.25f);
    // The value lands in the container's auxiliary data as a float; the type is checked too,
    // because a double would compare equal after conversion and go unnoticed.
    const QVariant stored = material->paramContainer()->auxData().value(QStringLiteral("height"));
    EXPECT_EQ(stored.userType(), QMetaType::Float);
}

// The container wrapper is created once and shared, so handles to it compare equal, while terminal
// wrappers are new on each request and have to be compared by the terminal they wrap.
TEST_F(NodeTest, OneParameterContainerNewTerminalsEachTime)
{
    LTNodes::Node *material = add(materialType);
    // On the heap, because the test releases it by hand to see what survives it.
    auto *wrapper = new NGNode(material);
    NGParameterContainer *first = wrapper->paramContainer();
    NGParameterContainer *second = wrapper->paramContainer();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->parameterContainer(), material->paramContainer());
    EXPECT_EQ(first->refCount(), 3); // the node wrapper's and the two handles
    // Drops the count from 3 to 2; releasing the node wrapper further down takes it to 1, the
    // handle in first.
    second->release();

    Held<NGTerminal> out(wrapper->terminal("out"));
    Held<NGTerminal> again(wrapper->terminal("out"));
    ASSERT_NE(out.object, nullptr);
    EXPECT_NE(out.object, again.object);
    EXPECT_EQ(out->terminal(), again->terminal());
    EXPECT_EQ(wrapper->terminal("Out"), nullptr); // exact, case-sensitive
    EXPECT_EQ(wrapper->terminal("nope"), nullptr);

    // The list follows the order of the node's own terminals, which the loop compares index by
    // index.
    Held<NGTerminalList> terminals(wrapper->terminalList());
    ASSERT_EQ(terminals->count(), material->terminalList().size());
    for (int i = 0; i < terminals->count(); ++i) {
        Held<NGTerminal> terminal(terminals->at(i));
        EXPECT_EQ(terminal->terminal(), material->terminalList().at(i));
    }

    // The container wrapper outlives the node wrapper while a handle holds it.
    wrapper->release();
    EXPECT_EQ(first->refCount(), 1);
    // The parameters still answer because the node itself is alive; just its wrapper went.
    EXPECT_EQ(first->getIntParam("emissionEnable", 0), 0);
    first->release();
}

// NGNode::connect() is given plain pointers without an extra reference, unlike the connect() of
// terminals, which releases its argument.
TEST_F(NodeTest, NodesLinkByTerminalNames)
{
    LTNodes::Node *first = add(materialType);
    LTNodes::Node *second = add(materialType);
    LTNodes::Node *dispatcher = add(dispatcherType);
    NGNode a(first);
    NGNode b(second);
    NGNode d(dispatcher);
    LTNodes::Terminal *firstOut = first->getTerminal(QStringLiteral("out"));
    LTNodes::Terminal *mat1 = dispatcher->getTerminal(QStringLiteral("mat1"));

    struct Case
    {
        const char *what;
        NGNode *from;
        const char *own;
        NGNode *to;
        const char *its;
        int result;
    };
    // The order of the rows matters: the last one is refused because the row before it made that
    // link, and it asks from the other end.
    const Case cases[] = {
        {"unknown own terminal", &a, "output", &d, "mat1", 0},
        {"unknown other terminal", &a, "out", &d, "mat9", 0},
        {"kinds that do not fit", &a, "out", &d, "geom", 0},
        {"same node", &d, "out", &d, "geom", 0},
        {"material into the dispatcher", &a, "out", &d, "mat1", 1},
        {"already linked", &d, "mat1", &a, "out", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.from->connect(c.own, c.to, c.its), c.result);
    }
    // One link after six attempts shows that the refused ones left nothing behind.
    EXPECT_EQ(firstOut->numConnections(), 1);
    EXPECT_EQ(mat1->connectedTo(0), firstOut);

    // "mat1" holds one link: the second material's link replaces the first's.
    EXPECT_EQ(b.connect("out", &d, "mat1"), 1);
    // The replaced link must vanish at both ends, so the old output is checked as well as the
    // input.
    EXPECT_EQ(firstOut->numConnections(), 0);
    ASSERT_EQ(mat1->numConnections(), 1);
    EXPECT_EQ(mat1->connectedToHost(0), second);

    // Three links between the first material and the dispatcher go in one disconnect.
    EXPECT_EQ(a.connect("out", &d, "mat2"), 1);
    EXPECT_EQ(a.connect("out", &d, "mat3"), 1);
    // Linking works from the input's side too; the result is the same kind of link.
    EXPECT_EQ(d.connect("mat4", &a, "out"), 1);
    EXPECT_EQ(firstOut->numConnections(), 3);
    EXPECT_TRUE(a.disconnect(&d));
    EXPECT_EQ(firstOut->numConnections(), 0);
    // With no link left between the two nodes, a further disconnect reports false.
    EXPECT_FALSE(a.disconnect(&d));
    // The second material's link stays.
    EXPECT_EQ(mat1->numConnections(), 1);
    // The nodes can be parted from either side: this link was made by b and is undone by d.
    EXPECT_TRUE(d.disconnect(&b));
}

// Works on terminal handles instead of names. Arguments go through handed(), as connect() and
// disconnect() release what they are given, also when they refuse.
TEST_F(NodeTest, TerminalsLinkAndList)
{
    LTNodes::Node *material = add(materialType);
    LTNodes::Node *dispatcher = add(dispatcherType);
    NGNode m(material);
    NGNode d(dispatcher);
    Held<NGTerminal> out(m.terminal("out"));
    Held<NGTerminal> mat1(d.terminal("mat1"));
    Held<NGTerminal> geom(d.terminal("geom"));
    Held<NGTerminal> dispatcherOut(d.terminal("out"));

    EXPECT_EQ(out->name(), "out");
    EXPECT_EQ(out->inConnectFlags(), 0u);
    // 17 is 16 + 1, so it shares the bit 16 with the input flags of "mat1", and these two do link
    // below.
    EXPECT_EQ(out->outConnectFlags(), 17u);
    EXPECT_EQ(mat1->inConnectFlags(), 16u);

    EXPECT_FALSE(out->connect(nullptr));
    EXPECT_FALSE(out->connect(handed(out)));
    EXPECT_FALSE(out->connect(handed(geom))); // no shared kind
    EXPECT_FALSE(dispatcherOut->connect(handed(geom))); // the same node
    EXPECT_TRUE(out->connect(handed(mat1)));
    EXPECT_FALSE(mat1->connect(handed(out))); // already linked
    // Each operation let go of the handles it was given.
    EXPECT_EQ(out->refCount(), 1);
    EXPECT_EQ(mat1->refCount(), 1);
    EXPECT_EQ(geom->refCount(), 1);

    // Can be fetched only now, since "mat2" does not exist until "mat1" is linked.
    Held<NGTerminal> mat2(d.terminal("mat2"));
    ASSERT_NE(mat2.object, nullptr);
    EXPECT_TRUE(mat2->connect(handed(out)));
    Held<NGTerminalList> linked(out->connectedList());
    // The list keeps the order in which the links were made, "mat1" before "mat2".
    ASSERT_EQ(linked->count(), 2);
    Held<NGTerminal> firstLinked(linked->at(0));
    Held<NGTerminal> secondLinked(linked->at(1));
    EXPECT_EQ(firstLinked->terminal(), mat1->terminal());
    EXPECT_EQ(secondLinked->terminal(), mat2->terminal());
    // The host comes back in a wrapper of its own, so the nodes are compared, not the wrappers.
    Held<NGNode> host(firstLinked->hostNode());
    ASSERT_NE(host.object, nullptr);
    EXPECT_EQ(host->node(), dispatcher);

    out->disconnect(handed(mat1));
    EXPECT_EQ(mat1->terminal()->numConnections(), 0);
    out->disconnect(handed(mat1)); // not linked: nothing
    out->disconnect(nullptr);
    // The link to "mat2" must have survived the three calls above, of which just the first had a
    // link to remove.
    EXPECT_EQ(out->terminal()->numConnections(), 1);
    out->disconnectAll();
    EXPECT_EQ(out->terminal()->numConnections(), 0);
    Held<NGTerminalList> none(out->connectedList());
    EXPECT_EQ(none->count(), 0);
}

// The emission state of a material, read from and written to its container.
struct Emission
{
    float diffuse; // grey level of "color", each channel
    float light; // grey level of "light"
    // Weighted by diffuse: the brightness read back is (diffuse * textureEmission + light *
    // intensity) * 0.5 * 1.6666666, or 0 when enabled is 0.
    float textureEmission;
    float intensity;
    int enabled;
};

// Gives each test one material and direct access to its container, so that the state can be set
// and checked without the wrapper under test.
class MaterialBrightnessTest : public NodeTest
{
protected:
    void SetUp() override
    {
        material = add(materialType);
        container = material->paramContainer();
    }

    // Writes all five values, so nothing of an earlier table row carries over into the next.
    void set(const Emission &e)
    {
        container->setColorParam(
            QStringLiteral("color"), VAZevir::Color(e.diffuse, e.diffuse, e.diffuse, 1.0f));
        container->setColorParam(
            QStringLiteral("light"), VAZevir::Color(e.light, e.light, e.light, 1.0f));
        container->setFloatParam(QStringLiteral("texLight"), e.textureEmission, 0);
        container->setFloatParam(QStringLiteral("emitInt"), e.intensity, 0);
        container->setIntParam(QStringLiteral("emissionEnable"), e.enabled, 0);
    }

    // Each channel of the colour within the tolerance of the grey level.
    void expectGrey(const QString &name, float level)
    {
        const VAZevir::Color colour = container->getColorParam(name);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(colour[i], level, 1e-5f) << name.toStdString() << " channel " << i;
    }

    LTNodes::Node *material = nullptr;
    // Belongs to the material's node and is valid only while that node is in the scene.
    VAZevir::IParameterContainer *container = nullptr;
};

TEST_F(MaterialBrightnessTest, ReadsTheWeightedEmission)
{
    NGNode node(material);
    struct Case
    {
        Emission emission;
        float brightness;
    };
    // In the third row both intensities are 6 with white colours: (6 + 6) * 0.5 * 1.6666666 = 10.
    // The fourth differs from it in the switch alone.
    const Case cases[] = {
        // (0 * 1 + 1 * 2) * 0.5 * 1.6666666 = 1.6667
        {{1.0f, 1.0f, 0.0f, 2.0f, 1}, 1.6666666f},
        // ((0.5 * 3 + 0.25 * 2) * 0.5) * 1.6666666 = 1.6667
        {{0.5f, 0.25f, 3.0f, 2.0f, 1}, 1.6666666f}, {{1.0f, 1.0f, 6.0f, 6.0f, 1}, 10.0f},
        {{1.0f, 1.0f, 6.0f, 6.0f, 0}, 0.0f}, // emission off
    };
    for (const Case &c : cases) {
        set(c.emission);
        EXPECT_NEAR(node.getMaterialBrightness(), c.brightness, 1e-4f);
    }

    // A node without "emissionEnable" is no material.
    NGNode dispatcher(add(dispatcherType));
    // -1 tells "no material" apart from a material that is dark, which reads 0.
    EXPECT_FLOAT_EQ(dispatcher.getMaterialBrightness(), -1.0f);
    // Nothing is checked after this call; it has to return without harm on a node that lacks the
    // parameters.
    dispatcher.setMaterialBrightness(5.0f);
}

// Each row sets a full state, writes one target and compares all five parameters, because many
// combinations give the same brightness and the result alone would not show which path was taken.
TEST_F(MaterialBrightnessTest, WritesReachTheTargetThroughIntensitiesThenColours)
{
    NGNode node(material);
    struct Case
    {
        // Shown in the failure message through SCOPED_TRACE, to tell which row failed.
        const char *what;
        Emission before;
        float target;
        Emission after;
        float brightness;
    };
    // In the disabling rows the other values must stay: 0.5, 1, 3 and 2 would give (1.5 + 2) * 0.5
    // * 1.6666666 = 2.9167 if the switch were on. The last two rows start with the switch off, so
    // a write that turned it on before rejecting the target would show.
    const Case cases[] = {
        // From 1.6667: texLight rises in 0.05 steps of 0.0417 to about 2 (40 steps), emitInt
        // stays, and both are trimmed by target / current, a factor just about 1.
        {"texture emission first", {1.0f, 1.0f, 0.0f, 2.0f, 1}, 3.3333f,
            {1.0f, 1.0f, 2.0f, 2.0f, 1}, 3.3333f},
        // Black gives steps of 0: both intensities go to 6, then the colours to 0.3, 0.6, 0.9
        // and 1 (capped), where 12 * 0.5 * 1.6666666 = 10.
        {"black to the brightest", {0.0f, 0.0f, 0.0f, 2.0f, 0}, 10.0f, {1.0f, 1.0f, 6.0f, 6.0f, 1},
            10.0f},
        {"above the brightest", {1.0f, 1.0f, 0.0f, 2.0f, 1}, 20.0f, {1.0f, 1.0f, 6.0f, 6.0f, 1},
            10.0f},
        // 1.6667 is above 1: only the trim, emitInt 2 * 1 / 1.6667 = 1.2.
        {"scaled down", {0.5f, 1.0f, 0.0f, 2.0f, 1}, 1.0f, {0.5f, 1.0f, 0.0f, 1.2f, 1}, 1.0f},
        {"zero disables", {0.5f, 1.0f, 3.0f, 2.0f, 1}, 0.0f, {0.5f, 1.0f, 3.0f, 2.0f, 0}, 0.0f},
        {"negative disables", {0.5f, 1.0f, 3.0f, 2.0f, 1}, -2.0f, {0.5f, 1.0f, 3.0f, 2.0f, 0},
            0.0f},
        {"not a number", {0.5f, 1.0f, 3.0f, 2.0f, 0}, std::numeric_limits<float>::quiet_NaN(),
            {0.5f, 1.0f, 3.0f, 2.0f, 0}, 0.0f},
        {"infinite", {0.5f, 1.0f, 3.0f, 2.0f, 0}, std::numeric_limits<float>::infinity(),
            {0.5f, 1.0f, 3.0f, 2.0f, 0}, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        set(c.before);
        node.setMaterialBrightness(c.target);
        expectGrey(QStringLiteral("color"), c.after.diffuse);
        expectGrey(QStringLiteral("light"), c.after.light);
        // The intensities are reached in steps and then trimmed, so they get a wider tolerance
        // than the brightness, which has to meet the target within 0.001.
        EXPECT_NEAR(container->getFloatParam(QStringLiteral("texLight"), 0),
            c.after.textureEmission, 0.01f);
        EXPECT_NEAR(
            container->getFloatParam(QStringLiteral("emitInt"), 0), c.after.intensity, 0.01f);
        EXPECT_EQ(container->getIntParam(QStringLiteral("emissionEnable"), 0), c.after.enabled);
        // Reads through the wrapper, so writing and reading must agree on the same formula; a
        // target of 20 therefore reads back as 10.
        EXPECT_NEAR(node.getMaterialBrightness(), c.brightness, 1e-3f);
    }
}

// The recorder catches writes that would leave the values looking right, such as a trim by a
// factor close to 1.
TEST_F(MaterialBrightnessTest, ATargetWithinReachWritesOnlyTheSwitch)
{
    NGNode node(material);
    set({1.0f, 1.0f, 0.0f, 2.0f, 1});
    // Created after set(), whose own notifications would otherwise be in the list.
    ChangeRecorder changes(container);
    // 1.6672 is within 0.001 of 1.6666666: a raise by one step (texLight 0.05) and a trim would
    // otherwise follow. The switch is on already, so writing it changes nothing either.
    node.setMaterialBrightness(1.6672f);
    EXPECT_TRUE(changes.names.isEmpty()) << changes.names.join(", ").toStdString();
    // Compared exactly, not within a tolerance: the values must not have been touched at all.
    EXPECT_EQ(container->getFloatParam(QStringLiteral("texLight"), 0), 0.0f);
    EXPECT_EQ(container->getFloatParam(QStringLiteral("emitInt"), 0), 2.0f);
}

// A NaN already in the container, rather than in the target, must neither keep the write running
// nor spread into the colours.
TEST_F(MaterialBrightnessTest, AnIntensityThatIsNoNumberEndsTheWrite)
{
    NGNode node(material);
    set({1.0f, 1.0f, 0.0f, 2.0f, 1});
    // The range test lets a NaN through; every comparison with it fails.
    container->setFloatParam(QStringLiteral("emitInt"), std::numeric_limits<float>::quiet_NaN(), 0);
    // The premise of the test: had the container refused the NaN, the write below would follow the
    // ordinary path and prove nothing.
    ASSERT_TRUE(std::isnan(container->getFloatParam(QStringLiteral("emitInt"), 0)));
    node.setMaterialBrightness(5.0f);
    EXPECT_EQ(container->getIntParam(QStringLiteral("emissionEnable"), 0), 1);
    // White before and white after: the write stopped without going on to the colours.
    expectGrey(QStringLiteral("color"), 1.0f);
}

// Takes every handle first, removes the node, then asks each wrapper again. The wrappers outlive
// what they wrap, so they have to notice the removal and answer with 0, an empty string, null or
// an empty list.
TEST_F(NodeTest, WrappersOfRemovedNodesAnswerNeutrally)
{
    LTNodes::Node *material = add(materialType);
    LTNodes::Node *dispatcher = add(dispatcherType);
    // On the heap, since it is released by hand below, after it has served as a dead argument.
    auto *gone = new NGNode(material);
    NGNode live(dispatcher);
    // Fetched before the removal, because afterwards the node wrapper hands out neither a
    // container nor terminals.
    Held<NGParameterContainer> parameters(gone->paramContainer());
    Held<NGTerminal> out(gone->terminal("out"));
    Held<NGTerminal> mat1(live.terminal("mat1"));
    // This link also makes "mat2" appear, which the next handle needs.
    ASSERT_EQ(gone->connect("out", &live, "mat1"), 1);
    Held<NGTerminal> mat2(live.terminal("mat2"));
    ASSERT_NE(mat2.object, nullptr);

    // removeNode() reports success with 0.
    ASSERT_EQ(object->removeNode(material), 0);
    EXPECT_EQ(gone->node(), nullptr);
    EXPECT_EQ(gone->name(), "");
    // Cannot be mistaken for a living node of this graph, whose ids are above 0.
    EXPECT_EQ(gone->id(), 0);
    EXPECT_EQ(gone->descriptor(), nullptr);
    EXPECT_EQ(gone->paramContainer(), nullptr);
    EXPECT_EQ(gone->terminal("out"), nullptr);
    // Lists come back empty rather than null, so a caller can loop over them without a test.
    Held<NGTerminalList> terminals(gone->terminalList());
    ASSERT_NE(terminals.object, nullptr);
    EXPECT_EQ(terminals->count(), 0);
    EXPECT_FLOAT_EQ(gone->getNamedFloat("height"), 0.0f);
    gone->setNamedFloat("height", 1.0f);
    EXPECT_EQ(gone->getIntParam("emissionEnable", 0), 0);
    EXPECT_EQ(gone->setIntParam("emissionEnable", 1, 0), 0);
    // A list parameter answers -1, unlike the 0 of the other numbers, as 0 could be a valid
    // choice.
    EXPECT_EQ(gone->getListParam("materialPreset"), -1);
    // A colour is still an object, a black one, so reading its components works.
    Held<NGRgb> colour(gone->getColorParam("color"));
    ASSERT_NE(colour.object, nullptr);
    EXPECT_EQ(colour->maxComponent(), 0);
    Held<NGRgb> rgb(NGRgb_RGBFactory(1, 2, 3));
    // The colour goes nowhere, but the reference handed over must be released all the same; the
    // count below returns to 1.
    gone->setColorParam("color", handed(rgb));
    EXPECT_EQ(rgb->refCount(), 1);
    // A removed node reads 0, not the -1 of a living node that is no material.
    EXPECT_FLOAT_EQ(gone->getMaterialBrightness(), 0.0f);
    gone->setMaterialBrightness(3.0f);
    EXPECT_EQ(gone->connect("out", &live, "mat2"), 0);
    EXPECT_FALSE(gone->disconnect(&live));

    EXPECT_EQ(parameters->parameterContainer(), nullptr);
    EXPECT_EQ(parameters->name(), "");
    EXPECT_EQ(parameters->getFloatParam("emitInt", 0), 0.0f);
    EXPECT_EQ(parameters->contents(), "");
    // Has no result to check; the call just has to do nothing on a dead container.
    parameters->addIntParam("n", "N", 1, 0, 2);

    EXPECT_EQ(out->terminal(), nullptr);
    EXPECT_EQ(out->name(), "");
    EXPECT_EQ(out->outConnectFlags(), 0u);
    // The host is reached through the terminal, so it is gone together with it.
    EXPECT_EQ(out->hostNode(), nullptr);
    Held<NGTerminalList> linked(out->connectedList());
    EXPECT_EQ(linked->count(), 0);

    // Dead arguments are refused as null ones, and their references still let go.
    NGNode other(add(materialType));
    EXPECT_EQ(live.connect("mat2", gone, "out"), 0);
    EXPECT_FALSE(live.disconnect(gone));
    // The living terminal is the one called here and the dead one its argument, the reverse of the
    // calls above.
    EXPECT_FALSE(mat2->connect(handed(out)));
    EXPECT_EQ(out->refCount(), 1);
    EXPECT_EQ(mat2->terminal()->numConnections(), 0);
    gone->release();

    // A terminal that its living host dropped is gone as well.
    ASSERT_EQ(dispatcher->removeTerminal(QStringLiteral("mat2")), 0);
    EXPECT_EQ(mat2->terminal(), nullptr);
    EXPECT_EQ(mat2->name(), "");
    // The neighbour on the same node is unaffected.
    EXPECT_NE(mat1->terminal(), nullptr);
    EXPECT_EQ(mat1->name(), "mat1");
}

// Scripts over the scene: functions of one module called with node handles, so that a handle
// can be kept in a global across calls.
class NodeScripts : public ScriptEngineFixture, public SceneNodes
{
protected:
    static void SetUpTestSuite() { registerTypes(); }

    // Returns null when the source does not compile; the reasons are then in messages().
    asIScriptModule *buildModule(const std::string &source)
    {
        if (!build(source))
            return nullptr;
        // Takes the module with the highest index, which relies on build() having added its module
        // last.
        return engine->GetModuleByIndex(engine->GetModuleCount() - 1);
    }

    // Calls the function with the handles; the context takes references of its own. The result
    // code, and the exception text when one stopped the script.
    int call(asIScriptModule *module, const char *declaration,
        std::initializer_list<void *> handles = {})
    {
        // The declaration has to match the script's function in full, return type and parameters
        // included; otherwise asNO_FUNCTION comes back, which no test takes for a finished run.
        asIScriptFunction *function = module->GetFunctionByDecl(declaration);
        if (!function)
            return asNO_FUNCTION;
        // A context for each call is enough to keep state between calls, because global variables
        // live in the module.
        asIScriptContext *context = engine->CreateContext();
        context->Prepare(function);
        asUINT index = 0;
        for (void *handle : handles)
            context->SetArgObject(index++, handle);
        const int result = context->Execute();
        // Copied before the release below, since the text belongs to the context. A run without an
        // exception clears the text of the one before.
        lastException = result == asEXECUTION_EXCEPTION ? context->GetExceptionString() : "";
        context->Release();
        return result;
    }

    std::string lastException;
};

// Nodes and terminals come from the scene, so a script may hold handles to them but not declare
// them as objects. The lists are different: a script can make its own.
TEST_F(NodeScripts, RegisteredWithoutComplaintAndNotCreatable)
{
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
    // Fails to compile because the type has no factory; the handle form in the third build needs
    // none.
    EXPECT_FALSE(build("void main() { Node n; }"));
    EXPECT_FALSE(build("void main() { Terminal t; }"));
    EXPECT_TRUE(build("void main() { Node@ n; Terminal@ t; TerminalList terminals; NodeList nodes;"
                      " check(nodes.count() == 0 && terminals.at(0) is null, \"lists\"); }"))
        << messages().join("\n").toStdString();
}

// Pins the script interface by counts, so a method added to or removed from a type needs its row
// here changed as well.
TEST_F(NodeScripts, TypesCarryTheirMembers)
{
    struct Case
    {
        const char *type;
        // 0 means that a script cannot create the type and gets it from other calls; "Rgb" has two
        // ways to be made.
        asUINT factories;
        asUINT methods;
        const char *sample; // one declaration, as a script names it
    };
    const Case cases[] = {
        {"ListParameter", 1, 3, "string at(int)"},
        {"Rgb", 2, 8, "int min()"},
        {"ParameterContainer", 0, 26, "int setIntParam(string, int, int = 0)"},
        {"Terminal", 0, 8, "Node@ hostNode()"},
        {"TerminalList", 1, 3, "Terminal@ at(int)"},
        {"Node", 0, 33, "int connect(string, Node&, string)"},
        {"NodeList", 1, 3, "void append(Node@)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        asITypeInfo *type = engine->GetTypeInfoByName(c.type);
        ASSERT_NE(type, nullptr);
        // Of the three flags just asOBJ_REF may be set: the types are counted references, neither
        // values nor known to the garbage collector.
        EXPECT_EQ(type->GetFlags() & (asOBJ_REF | asOBJ_VALUE | asOBJ_GC), asQWORD(asOBJ_REF));
        EXPECT_EQ(type->GetFactoryCount(), c.factories);
        EXPECT_EQ(type->GetMethodCount(), c.methods);
        // Null when the signature differs in any part, which the bare count would not reveal.
        EXPECT_NE(type->GetMethodByDecl(c.sample), nullptr);
    }
}

// Runs the wrappers through the script engine, where reference counting of arguments and results
// is done by the engine and not by the test. The brightness of 20 ends at the limit: white colours
// with both intensities at 6 read 10, hence the checks for 10 and for more than 5.99.
TEST_F(NodeScripts, ScriptsWorkNodesAndTheirTerminals)
{
    LTNodes::Node *material = add(materialType);
    LTNodes::Node *dispatcher = add(dispatcherType);
    asIScriptModule *module = buildModule(R"(
        void use(Node@ material, Node@ dispatcher) {
            check(material.connect("nope", dispatcher, "mat1") == 0, "unknown terminal");
            check(material.connect("out", dispatcher, "mat1") == 1, "connect");
            Terminal@ output = material.terminal("out");
            check(output.outConnectFlags() == 17, "flags");
            TerminalList@ linked = output.connectedList();
            check(linked.count() == 1 && linked.at(0).inConnectFlags() == 16, "linked");
            check(linked.at(0).hostNode().id() == dispatcher.id(), "host");
            check(material.paramContainer() is material.paramContainer(), "one container");
            check(material.terminal("out") !is output, "new terminals");
            check(material.terminalList().count() > 1, "terminal list");
            NodeList nodes;
            nodes.append(material);
            check(nodes.at(0) is material, "node list");
            material.setNamedFloat("height", 2.5);
            check(material.getNamedFloat("height") == 2.5, "named float");
            material.setColorParam("color", Rgb(255, 255, 255));
            material.setColorParam("light", Rgb(255, 255, 255));
            material.setCheckBoxParam("emissionEnable", true);
            material.setMaterialBrightness(20);
            check(abs(material.getMaterialBrightness() - 10) < 0.001, "brightness");
            check(material.getFloatParam("emitInt") > 5.99, "intensity");
            check(material.disconnect(dispatcher) && !material.disconnect(dispatcher), "disconnect");
        }
    )");
    ASSERT_NE(module, nullptr) << messages().join("\n").toStdString();
    Held<NGNode> m(new NGNode(material));
    Held<NGNode> d(new NGNode(dispatcher));
    EXPECT_EQ(call(module, "void use(Node@, Node@)", {m.object, d.object}), asEXECUTION_FINISHED)
        << lastException;
    // Finishing is not enough: the script's own checks are collected in failures() and have to be
    // looked at separately.
    EXPECT_TRUE(failures().isEmpty()) << failures().join(", ").toStdString();
    // Back to the Held's reference alone: the script's locals, its node list and the context have
    // let go of theirs.
    EXPECT_EQ(m->refCount(), 1);
    EXPECT_EQ(d->refCount(), 1);
}

// The script's globals keep the wrappers alive but not the node, so a later call can meet a
// wrapper whose node is gone. In a script this raises an exception, while the same call from C++
// gives the neutral answer.
TEST_F(NodeScripts, HandlesKeptPastTheNodeStopTheScript)
{
    LTNodes::Node *material = add(materialType);
    asIScriptModule *module = buildModule(R"(
        Node@ node;
        ParameterContainer@ parameters;
        Terminal@ terminal;
        void keep(Node@ n) {
            @node = n;
            @parameters = n.paramContainer();
            @terminal = n.terminal("out");
        }
        void useNode() { node.setNamedFloat("height", 1); }
        void useNodeParameters() { node.getColorParam("color"); }
        void useParameters() { parameters.setIntParam("emissionEnable", 1); }
        void useTerminal() { terminal.connectedList(); }
        void useHost() { terminal.hostNode(); }
    )");
    ASSERT_NE(module, nullptr) << messages().join("\n").toStdString();
    Held<NGNode> wrapper(new NGNode(material));
    // Fills the three globals that the functions in the table use; without this call they would be
    // null handles and fail for another reason.
    ASSERT_EQ(call(module, "void keep(Node@)", {wrapper.object}), asEXECUTION_FINISHED);
    struct Case
    {
        const char *function;
        const char *exception;
    };
    const Case cases[] = {
        {"void useNode()", "Node no longer exists"},
        {"void useNodeParameters()", "Node no longer exists"},
        {"void useParameters()", "ParameterContainer no longer exists"},
        {"void useTerminal()", "Terminal no longer exists"},
        {"void useHost()", "Terminal no longer exists"},
    };
    // Run first with the node alive, which shows that the exceptions further down come from the
    // removal and not from the functions themselves.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.function);
        EXPECT_EQ(call(module, c.function), asEXECUTION_FINISHED) << lastException;
    }
    // The script's write through the kept container handle has reached the node.
    EXPECT_EQ(material->paramContainer()->getIntParam(QStringLiteral("emissionEnable"), 0), 1);

    // From here on the wrappers in the globals are all that is left of the node.
    ASSERT_EQ(object->removeNode(material), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.function);
        EXPECT_EQ(call(module, c.function), asEXECUTION_EXCEPTION);
        // The text names the kind of wrapper that was called: using the node's parameters through
        // the node reports the node, through the container the container.
        EXPECT_EQ(lastException, c.exception);
    }
    // The same wrapper from C++: the neutral result, no exception to raise.
    EXPECT_EQ(wrapper->name(), "");
}

} // namespace
