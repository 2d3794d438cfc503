/*
 * Checks how generator nodes settle between scalar and colour, find the source behind a terminal,
 * compute derivatives and previews, store their state and refuse loops. The kind lives in the
 * terminals' connection masks: bit 2 is scalar and bit 4 colour, so an open node has 6 at its
 * input and 7 at its output, a scalar one 2 and 3, a colour one 4 and 5. Linking narrows these
 * masks and unlinking can widen them again. Most tests build nodes on the stack, link them and
 * then read the masks and the interfaces the node offers. Samples come from functions or values
 * set by the test, so expected numbers can be worked out by hand.
 */
#include "ovtestnodes.h"

#include "lton_generators.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QDomElement>
#include <QImage>

#include <functional>
#include <limits>
#include <memory>

using namespace OVNodesTest;
using LTOVNodes::Base1DGenerator;
using LTOVNodes::Base3DGenerator;
using LTOVNodes::BaseGeneratorNode;

namespace {

// Shared by the generator classes of these tests, which are told apart by their C++ class and not
// by this record.
const OVNodeDescriptor &generatorType()
{
    static const OVNodeDescriptor type(QStringLiteral("test.generator"),
        QUuid(QStringLiteral("{0b0b0b0b-1111-2222-3333-444444444444}")),
        QStringLiteral("Test Generator"), QString(), nullptr, nullptr, nullptr);
    return type;
}

// A generator whose samples come from functions the test sets; it records the last point and
// coordinates it was asked for.
class TestGenerator : public BaseGeneratorNode
{
public:
    // An empty name leaves the terminal out. The two virtual bases are constructed here because
    // this is the most derived class.
    explicit TestGenerator(
        const QString &in = QStringLiteral("in"), const QString &out = QStringLiteral("out"))
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QString(), nullptr)
        , BaseGeneratorNode(0, in, out)
        , container(this, QStringLiteral("generator"), QString())
    { }

    // The members written here are mutable because sampling is const. They hold the latest call
    // only, so a preview of several pixels leaves the values of its last sample.
    float getSample(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const override
    {
        lastPoint = p;
        lastUv[0] = uv[0];
        lastUv[1] = uv[1];
        // Derivatives and previews have to sample without a footprint; passing one on would fail
        // every test that samples through this node.
        EXPECT_EQ(footprint, nullptr);
        return scalar(p, uv);
    }
    // Gives the same colour everywhere and records nothing, so lastPoint and lastUv speak for
    // scalar samples alone.
    void getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
        const VAZevir::Vector *) const override
    {
        Q_UNUSED(p)
        Q_UNUSED(uv)
        colour[0] = rgb[0];
        colour[1] = rgb[1];
        colour[2] = rgb[2];
    }

    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const OVNodeDescriptor *descriptor() const override { return &generatorType(); }

    // Makes the node's cached source visible to the tests. Null means that no source of this kind
    // is in use.
    const Base1DGenerator *inputScalar() const { return m_inputScalar; }
    const Base3DGenerator *inputColor() const { return m_inputColor; }
    // Must not be called on a node built without an input, whose inputTerminal() is null; the same
    // holds for outMask() and the output.
    unsigned inMask() const { return inputTerminal()->inConnectFlags(); }
    unsigned outMask() const { return outputTerminal()->outConnectFlags(); }

    LTNodes::NodeParameterContainer container;
    std::function<float(const VAZevir::Point &, const float (&)[2])> scalar
        = [](const VAZevir::Point &, const float (&)[2]) { return 0.0f; };
    float rgb[3] = {0.0f, 0.0f, 0.0f};
    // The start value of -1 lies outside the unit square, so a preview that took no sample cannot
    // pass for one that did.
    mutable VAZevir::Point lastPoint {-1.0f, -1.0f, -1.0f};
    mutable float lastUv[2] = {-1.0f, -1.0f};
};

// A node that is only a scalar or only a colour source, with an output of the matching mask.
class FixedSource : public TestNode, public Base1DGenerator, public Base3DGenerator
{
public:
    // The flag and the mask are independent here, so the caller has to pass a matching pair: true
    // with 5, or false with 3.
    FixedSource(bool colour, unsigned outMask)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QString(), nullptr)
        , TestNode()
        , m_colour(colour)
    {
        output(QStringLiteral("out"), outMask);
    }
    float getSample(
        const VAZevir::Point &, const float (&)[2], const VAZevir::Vector *) const override
    {
        return 0.0f;
    }
    void getSample3(
        const VAZevir::Point &, const float (&)[2], float *, const VAZevir::Vector *) const override
    { }
    // The class implements both interfaces, and these two conversions decide which one a consumer
    // can find. A consumer therefore has to ask them and not cast the node.
    const Base1DGenerator *toBase1DGenerator() const override { return m_colour ? nullptr : this; }
    const Base3DGenerator *toBase3DGenerator() const override { return m_colour ? this : nullptr; }

private:
    bool m_colour;
};

// A terminal that carries a colour interface of its own.
class ColourTerminal : public OVTerminal, public Base3DGenerator
{
public:
    // The two numbers are the input mask and the output mask: this terminal takes no incoming link
    // and offers colour.
    explicit ColourTerminal(OVNode *host)
        : OVTerminal(host, QStringLiteral("own"), 0, 5, VAZevir::HelpItem())
    { }
    void getSample3(
        const VAZevir::Point &, const float (&)[2], float *, const VAZevir::Vector *) const override
    { }
    const Base3DGenerator *toBase3DGenerator() const override { return this; }
};

// Takes both ends as the common base type, so a link can be started from either side. The tests
// read 0 as linked and -1 as refused.
int link(LTNodes::Terminal *a, LTNodes::Terminal *b)
{
    return a->connect(b);
}

QRgb previewPixel(const std::function<void(QImage *)> &draw)
{
    QImage image(1, 1, QImage::Format_ARGB32);
    // An unusual start colour, so a draw that leaves the pixel untouched is noticed. The expected
    // colours come from qRgb, which sets alpha to 255, so the preview has to write opaque pixels.
    image.fill(qRgb(1, 2, 3));
    draw(&image);
    return image.pixel(0, 0);
}

} // namespace

// --- Kinds ---------------------------------------------------------------------------------------

TEST(GeneratorNodes, AnOpenNodeOffersBothKinds)
{
    // The masks are 6 = 2 + 4 and 7 = 1 + 2 + 4. The input is added before the output, which gives
    // them the positions 0 and 1.
    TestGenerator node;
    EXPECT_EQ(node.inMask(), 6u);
    EXPECT_EQ(node.outMask(), 7u);
    EXPECT_EQ(node.toBase1DGenerator(), static_cast<const Base1DGenerator *>(&node));
    EXPECT_EQ(node.toBase3DGenerator(), static_cast<const Base3DGenerator *>(&node));
    EXPECT_EQ(node.terminal(0), node.inputTerminal());
    EXPECT_EQ(node.terminal(1), node.outputTerminal());
}

TEST(GeneratorNodes, WithoutAnInputOnlyTheOutputDecides)
{
    TestGenerator node(QString(), QStringLiteral("out"));
    EXPECT_EQ(node.inputTerminal(), nullptr);
    EXPECT_EQ(node.numTerminals(), 1);
    TestNode consumer;
    OVTerminal *scalarInput = consumer.input(QStringLiteral("in"), 2);
    // The consumer accepts scalar only, so the output drops the colour bit: 7 becomes 3. The node
    // has no input, so nothing else has a say in its kind.
    ASSERT_EQ(link(node.outputTerminal(), scalarInput), 0);
    EXPECT_EQ(node.outMask(), 3u);
    EXPECT_NE(node.toBase1DGenerator(), nullptr);
    EXPECT_EQ(node.toBase3DGenerator(), nullptr);
}

TEST(GeneratorNodes, AColourSourceMakesTheNodeColour)
{
    TestGenerator node;
    FixedSource source(true, 5);
    // The input's 6 and the source's 5 share just bit 4, so colour is the only kind possible. The
    // decision then passes through the node to its output, which goes from 7 to 5.
    ASSERT_EQ(link(node.inputTerminal(), source.terminal(0)), 0);
    EXPECT_EQ(node.inputColor(), static_cast<const Base3DGenerator *>(&source));
    EXPECT_EQ(node.inputScalar(), nullptr);
    EXPECT_EQ(node.outMask(), 5u);
    EXPECT_EQ(node.toBase1DGenerator(), nullptr);
    EXPECT_EQ(node.toBase3DGenerator(), static_cast<const Base3DGenerator *>(&node));
}

TEST(GeneratorNodes, AScalarConsumerNarrowsTheNodeUntilAnOpenSourceTurnsItToColour)
{
    TestGenerator node;
    TestNode consumer;
    // The effect runs backwards here: the link at the output fixes the kind, and the input follows
    // from 6 to 2 so that it asks for what the node has to deliver.
    ASSERT_EQ(link(node.outputTerminal(), consumer.input(QStringLiteral("in"), 2)), 0);
    EXPECT_EQ(node.outMask(), 3u);
    EXPECT_EQ(node.inMask(), 2u);

    // A colour-only source shares no kind with the narrowed input.
    FixedSource colour(true, 5);
    EXPECT_EQ(link(node.inputTerminal(), colour.terminal(0)), -1);
    // The masks 2 and 5 have no bit in common; a refused link must not leave a half-made
    // connection behind.
    EXPECT_EQ(node.inputTerminal()->numConnections(), 0);

    // An open generator offers colour first.
    TestGenerator open;
    // The masks 2 and 7 share the scalar bit, so the link itself is possible. The lookup behind
    // the terminal then finds the colour interface first, and that, not the mask, sets the node's
    // kind.
    ASSERT_EQ(link(node.inputTerminal(), open.outputTerminal()), 0);
    EXPECT_EQ(node.inputColor(), static_cast<const Base3DGenerator *>(&open));
    EXPECT_EQ(node.outMask(), 5u);
}

TEST(GeneratorNodes, ASourceWithoutInterfacesIsRefused)
{
    TestGenerator node;
    TestNode plain;
    // The mask 7 matches the input, so the link passes the mask test and fails because a TestNode
    // offers neither interface. The node must come out of the attempt as it went in, with its
    // output still at 7.
    OVTerminal *out = plain.output(QStringLiteral("out"), 7);
    EXPECT_EQ(link(node.inputTerminal(), out), -1);
    EXPECT_EQ(node.inputTerminal()->numConnections(), 0);
    EXPECT_EQ(node.inputScalar(), nullptr);
    EXPECT_EQ(node.inputColor(), nullptr);
    EXPECT_EQ(node.outMask(), 7u);
}

TEST(GeneratorNodes, LosingTheLastLinkReopensTheNode)
{
    TestGenerator node;
    TestNode first;
    TestNode second;
    LTNodes::Terminal *in1 = first.input(QStringLiteral("in"), 4);
    LTNodes::Terminal *in2 = second.input(QStringLiteral("in"), 4);
    ASSERT_EQ(link(node.outputTerminal(), in1), 0);
    ASSERT_EQ(link(node.outputTerminal(), in2), 0);
    EXPECT_EQ(node.outMask(), 5u);
    EXPECT_EQ(node.inMask(), 4u);

    // One consumer is still linked and still needs colour, so nothing may widen yet. Only when the
    // last link goes do the masks return to 5 + 2 = 7 and 4 + 2 = 6.
    node.outputTerminal()->disconnect(in1, false);
    EXPECT_EQ(node.outMask(), 5u);
    EXPECT_EQ(node.inMask(), 4u);
    node.outputTerminal()->disconnect(in2, false);
    EXPECT_EQ(node.outMask(), 7u);
    EXPECT_EQ(node.inMask(), 6u);
}

TEST(GeneratorNodes, LosingTheSourceKeepsTheKindTheOutputDelivers)
{
    TestGenerator node;
    FixedSource source(false, 3);
    TestNode consumer;
    // With 6 the consumer accepts both kinds, so it does not narrow the node by itself; the scalar
    // source does.
    LTNodes::Terminal *in = consumer.input(QStringLiteral("in"), 6);
    ASSERT_EQ(link(node.inputTerminal(), source.terminal(0)), 0);
    ASSERT_EQ(link(node.outputTerminal(), in), 0);
    // The consumer accepts either kind; the node, settled to scalar by its source, stays scalar
    // and goes on reading that source.
    EXPECT_EQ(node.outMask(), 3u);
    EXPECT_EQ(node.inputScalar(), static_cast<const Base1DGenerator *>(&source));
    EXPECT_NE(node.toBase1DGenerator(), nullptr);
    EXPECT_EQ(node.toBase3DGenerator(), nullptr);

    // The cached source pointer has to be cleared with the link, or the node would go on sampling
    // a node it is no longer linked to. The input stays at 2 because the output is still
    // delivering scalar.
    node.inputTerminal()->disconnect(source.terminal(0), false);
    EXPECT_EQ(node.inputScalar(), nullptr);
    EXPECT_EQ(node.inMask(), 2u);
    EXPECT_EQ(node.outMask(), 3u);

    // With neither side linked, nothing holds the kind any longer and both masks open again.
    node.outputTerminal()->disconnect(in, false);
    EXPECT_EQ(node.inMask(), 6u);
    EXPECT_EQ(node.outMask(), 7u);
}

// --- Finding interfaces --------------------------------------------------------------------------

TEST(GeneratorNodes, InterfacesBehindATerminal)
{
    const Base1DGenerator *scalar = nullptr;
    const Base3DGenerator *colour = nullptr;
    // An arbitrary non-null address that is compared but never dereferenced. It shows whether a
    // call wrote the pointer or left it as it was.
    const auto *marker = reinterpret_cast<const Base1DGenerator *>(quintptr(0x40));

    scalar = marker;
    colour = reinterpret_cast<const Base3DGenerator *>(quintptr(0x80));
    // Without a terminal both results are set to null, so old values do not survive.
    LTOVNodes::getGeneratorInterfaces(nullptr, &scalar, &colour);
    EXPECT_EQ(scalar, nullptr);
    EXPECT_EQ(colour, nullptr);

    // The terminal's own colour interface wins over the node's; scalar is left alone then.
    FixedSource source(false, 3);
    auto *own = new ColourTerminal(&source);
    // The qualified name picks the overload of Node that takes a finished terminal object rather
    // than a name and masks.
    source.LTNodes::Node::addTerminal(own);
    scalar = marker;
    LTOVNodes::getGeneratorInterfaces(own, &scalar, &colour);
    EXPECT_EQ(colour, static_cast<const Base3DGenerator *>(own));
    // When the terminal itself supplies colour, the scalar result is not written, so a caller has
    // to initialise it before the call to read it afterwards.
    EXPECT_EQ(scalar, marker);

    // Otherwise the host node's, colour before scalar.
    LTOVNodes::getGeneratorInterfaces(source.terminal(0), &scalar, &colour);
    EXPECT_EQ(colour, nullptr);
    EXPECT_EQ(scalar, static_cast<const Base1DGenerator *>(&source));
    TestGenerator open;
    // An open generator could answer both ways; colour is asked first and wins.
    LTOVNodes::getGeneratorInterfaces(open.outputTerminal(), &scalar, &colour);
    EXPECT_EQ(colour, static_cast<const Base3DGenerator *>(&open));

    // A plain node offers nothing.
    TestNode plain;
    scalar = marker;
    LTOVNodes::getGeneratorInterfaces(plain.output(QStringLiteral("out"), 7), &scalar, &colour);
    EXPECT_EQ(colour, nullptr);
    EXPECT_EQ(scalar, nullptr);
}

TEST(GeneratorNodes, SingleInterfaceLookupsAndTheDefaultValue)
{
    FixedSource scalarSource(false, 3);
    FixedSource colourSource(true, 5);
    TestNode plain;
    LTOVNodes::OVTerminal *plainOut = plain.output(QStringLiteral("out"), 7);
    // A colour terminal on a scalar host, so the two forms of the lookup have to find their
    // answers in different places.
    auto *own = new ColourTerminal(&scalarSource);
    scalarSource.LTNodes::Node::addTerminal(own);
    const auto *scalarMarker = reinterpret_cast<const Base1DGenerator *>(quintptr(0x40));
    const auto *colourMarker = reinterpret_cast<const Base3DGenerator *>(quintptr(0x80));

    // Where each form finds its source: the terminal's own interface first, else the host's.
    struct Case
    {
        const char *what;
        const LTNodes::Terminal *terminal;
        const Base1DGenerator *scalar;
        const Base3DGenerator *colour;
    };
    const Case cases[] = {
        {"null terminal", nullptr, nullptr, nullptr},
        {"scalar host", scalarSource.terminal(0), &scalarSource, nullptr},
        {"colour host", colourSource.terminal(0), nullptr, &colourSource},
        // The terminal offers colour itself; its host still answers the scalar form.
        {"colour terminal on a scalar host", own, &scalarSource, own},
        {"plain node", plainOut, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both results start as markers, so an expected null has to be written by the call and
        // cannot be left over from the start.
        const Base1DGenerator *scalar = scalarMarker;
        const Base3DGenerator *colour = colourMarker;
        // The type of the first argument selects the scalar or the colour form. The null last
        // argument means that there is no default value to switch off.
        LTOVNodes::getGeneratorInterface(&scalar, c.terminal, nullptr);
        LTOVNodes::getGeneratorInterface(&colour, c.terminal, nullptr);
        EXPECT_EQ(scalar, c.scalar);
        EXPECT_EQ(colour, c.colour);
    }

    // The consumer's default value goes inactive only when a source was found, and nothing is
    // made active again by a failed lookup.
    TestGenerator consumer;
    float value = 0.5f;
    // The last argument of the lookup is this parameter: the value a consumer uses while nothing
    // is linked. It starts active, which shows as bit 1 of its display flags.
    auto *defaultValue = new VAZevir::NumGroupParameter<float>(QStringLiteral("value"),
        QStringLiteral("Value:"), &consumer.container, &value, 1, 0.0f, 1.0f, 0.5f, false, 1);
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    list.parameters.append(defaultValue);
    consumer.container.paramLists().append(list);

    const Base1DGenerator *scalar = nullptr;
    LTOVNodes::getGeneratorInterface(&scalar, plainOut, defaultValue);
    // The plain node offers no source, so the default value is still needed and stays active.
    EXPECT_EQ(defaultValue->displayFlags() & 1, 1);
    LTOVNodes::getGeneratorInterface(&scalar, scalarSource.terminal(0), defaultValue);
    EXPECT_EQ(defaultValue->displayFlags() & 1, 0);
    // The failed lookup does not switch the value on again. A caller that wants this has to call
    // setActive() before it looks, as the colour part below does.
    LTOVNodes::getGeneratorInterface(&scalar, nullptr, defaultValue);
    EXPECT_EQ(defaultValue->displayFlags() & 1, 0);

    defaultValue->setActive();
    const Base3DGenerator *colour = nullptr;
    // A scalar source does not satisfy the colour form, so this counts as a failed lookup and the
    // value stays active.
    LTOVNodes::getGeneratorInterface(&colour, scalarSource.terminal(0), defaultValue);
    EXPECT_EQ(colour, nullptr);
    EXPECT_EQ(defaultValue->displayFlags() & 1, 1);
    LTOVNodes::getGeneratorInterface(&colour, colourSource.terminal(0), defaultValue);
    EXPECT_EQ(defaultValue->displayFlags() & 1, 0);
}

// --- Derivatives and previews --------------------------------------------------------------------

TEST(GeneratorNodes, DerivativesAlongTheFootprint)
{
    TestGenerator node;
    const VAZevir::Point p(0.5f, 0.5f, 0.5f);
    const float uv[2] = {0.25f, 0.75f};
    // Starts at -1, a value that none of the expected results has, so an element that is not
    // written is noticed.
    float out[2] = {-1.0f, -1.0f};

    // s = 2u + 3v with du = (1, 0, 0), dv = (0, 2, 0): the step is h = 0.1 x 3 = 0.3, so
    // out[0] = 8h / 4 / |du| = 0.6 and out[1] = 12h / 4 / |dv| = 0.45.
    node.scalar = [](const VAZevir::Point &, const float(&c)[2]) { return 2 * c[0] + 3 * c[1]; };
    const VAZevir::Vector footprint[2] = {{1.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f}};
    // The factors 8 and 12 are four times the slopes 2 and 3, so dividing by 4 leaves slope times
    // step: 0.6 and 0.9. The lengths 1 and 2 of the footprint edges then give 0.6 and 0.45.
    node.getDerivatives(p, uv, out, footprint);
    EXPECT_NEAR(out[0], 0.6f, 1e-5f);
    EXPECT_NEAR(out[1], 0.45f, 1e-5f);

    // The point moves with the coordinates: s = x gives 4 / 4 / |du| along u and 0 along v.
    node.scalar = [](const VAZevir::Point &q, const float(&)[2]) { return q.x(); };
    // The function ignores the coordinates and looks at the point alone, so a version that shifted
    // only the coordinates would give 0 along u instead of 1.
    node.getDerivatives(p, uv, out, footprint);
    EXPECT_NEAR(out[0], 1.0f, 1e-5f);
    EXPECT_NEAR(out[1], 0.0f, 1e-5f);
}

TEST(GeneratorNodes, NoFootprintMeansNoDerivatives)
{
    TestGenerator node;
    // The function varies with x, so the zeros expected below come from the missing or flat
    // footprint and not from a constant sample.
    node.scalar = [](const VAZevir::Point &q, const float(&)[2]) { return q.x() * 7; };
    const VAZevir::Point p(0.5f, 0.5f, 0.5f);
    const float uv[2] = {0.5f, 0.5f};
    // One edge of length zero is enough to drop both derivatives, even though the other edge is
    // usable. The results are divided by the edge lengths, so a zero length must be caught first.
    const VAZevir::Vector flatU[2] = {{0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    const VAZevir::Vector flatV[2] = {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    // The casts give the list one element type; without them its entries would be a null pointer
    // and two arrays.
    for (const VAZevir::Vector *footprint :
        {static_cast<const VAZevir::Vector *>(nullptr), static_cast<const VAZevir::Vector *>(flatU),
            static_cast<const VAZevir::Vector *>(flatV)}) {
        float out[2] = {-1.0f, -1.0f};
        node.getDerivatives(p, uv, out, footprint);
        EXPECT_EQ(out[0], 0.0f);
        EXPECT_EQ(out[1], 0.0f);
    }
}

TEST(GeneratorNodes, ScalarPreviewPixels)
{
    // Neither NaN nor infinity has a defined conversion to int in C++, so the preview has to
    // settle both before it truncates: NaN becomes 0 and infinity 255.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // 256 x s^(1/2.2), truncated and clamped: 0.5 gives 256 x 0.72974 = 186.8.
    const struct
    {
        float sample;
        int grey;
    } cases[]
        = {{1.0f, 255}, {0.0f, 0}, {0.5f, 186}, {-0.5f, 0}, {nan, 0}, {infinity, 255}, {4.0f, 255}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sample);
        TestGenerator node;
        const float sample = c.sample;
        node.scalar = [sample](const VAZevir::Point &, const float(&)[2]) { return sample; };
        // The image has one pixel, whose centre lies at (0 + 0.5) / 1 = 0.5 in both directions.
        // The checks below expect the sample to be taken there and not at a corner.
        const QRgb pixel = previewPixel([&node](QImage *image) { node.getPreview1D(image); });
        EXPECT_EQ(pixel, qRgb(c.grey, c.grey, c.grey));
        EXPECT_FLOAT_EQ(node.lastPoint.x(), 0.5f);
        EXPECT_FLOAT_EQ(node.lastPoint.y(), 0.5f);
        EXPECT_FLOAT_EQ(node.lastPoint.z(), 0.5f);
        EXPECT_FLOAT_EQ(node.lastUv[0], 0.5f);
        EXPECT_FLOAT_EQ(node.lastUv[1], 0.5f);
    }
}

TEST(GeneratorNodes, PreviewsCoverTheUnitSquareWithVRunningUp)
{
    TestGenerator node;
    // Returns v itself, so the grey of a row tells which v was sampled.
    node.scalar = [](const VAZevir::Point &, const float(&c)[2]) { return c[1]; };
    QImage image(1, 2, QImage::Format_RGB32);
    // With two rows the centres lie at 0.25 and 0.75 of the height. Image rows count downwards
    // while v runs up, so row 0 gets 1 - 0.25 = 0.75.
    EXPECT_EQ(node.getPreview1D(&image), 0);
    // The top row samples v = 0.75 (256 x 0.87742 = 224.6), the bottom one v = 0.25
    // (256 x 0.53252 = 136.3).
    EXPECT_EQ(image.pixel(0, 0), qRgb(224, 224, 224));
    EXPECT_EQ(image.pixel(0, 1), qRgb(136, 136, 136));
    // A null image is accepted as nothing to draw and still reports 0.
    EXPECT_EQ(node.getPreview1D(nullptr), 0);
    EXPECT_EQ(node.getPreview3D(nullptr), 0);
    EXPECT_EQ(node.getPreview(nullptr), 0);
}

TEST(GeneratorNodes, ColourPreviewAndItsChoice)
{
    TestGenerator node;
    node.rgb[0] = 1.0f;
    node.rgb[2] = 0.25f;
    // The scalar function gives white and the colour does not, so the resulting pixel tells which
    // of the two previews getPreview() chose.
    node.scalar = [](const VAZevir::Point &, const float(&)[2]) { return 1.0f; };
    // min(255, int(255.999 x c^(1/2.2))): 0.25 gives 136.
    const QRgb colourPixel = qRgb(255, 0, 136);
    EXPECT_EQ(previewPixel([&node](QImage *image) { node.getPreview3D(image); }), colourPixel);

    // An open node leans to colour.
    EXPECT_EQ(previewPixel([&node](QImage *image) { node.getPreview(image); }), colourPixel);

    // A scalar source makes it a scalar preview.
    FixedSource source(false, 3);
    // The source itself returns 0, yet the pixel is expected to be white: the preview draws the
    // node's own sample function, and the source only settles its kind.
    ASSERT_EQ(link(node.inputTerminal(), source.terminal(0)), 0);
    EXPECT_EQ(
        previewPixel([&node](QImage *image) { node.getPreview(image); }), qRgb(255, 255, 255));
}

// --- Stored terminal kinds -----------------------------------------------------------------------

TEST(GeneratorNodes, TerminalKindsAreStoredWithTheNode)
{
    // Terminal names (empty: no such terminal) and the attributes expected (null: absent).
    const struct
    {
        const char *inName;
        const char *outName;
        const char *in;
        const char *out;
    } cases[] = {
        {"in", "out", "6", "7"},
        {"", "out", nullptr, "7"},
        {"in", "", "6", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.inName) + "/" + c.outName);
        TestGenerator node {QLatin1String(c.inName), QLatin1String(c.outName)};
        QDomDocument document;
        QDomElement element = document.createElement(QStringLiteral("node"));
        // The masks are written as decimal attributes of a "termflags" child element, with an
        // attribute left out when its terminal does not exist.
        EXPECT_EQ(node.storeStateSpecific(document, element, false), 0);
        const QDomElement flags = element.firstChildElement(QStringLiteral("termflags"));
        ASSERT_FALSE(flags.isNull());
        EXPECT_EQ(flags.hasAttribute(QStringLiteral("in")), c.in != nullptr);
        EXPECT_EQ(flags.hasAttribute(QStringLiteral("out")), c.out != nullptr);
        // The value is compared only where one is expected; that the attribute is absent otherwise
        // was checked just above.
        if (c.in) {
            EXPECT_EQ(flags.attribute(QStringLiteral("in")), QLatin1String(c.in));
        }
        if (c.out) {
            EXPECT_EQ(flags.attribute(QStringLiteral("out")), QLatin1String(c.out));
        }
    }

    // A node without terminals writes nothing.
    TestGenerator bare {QString(), QString()};
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("node"));
    EXPECT_EQ(bare.storeStateSpecific(document, element, false), 0);
    // Not even an empty "termflags" element may appear.
    EXPECT_TRUE(element.firstChild().isNull());
}

TEST(GeneratorNodes, StoredKindsAreReadBackMasked)
{
    // A stored mask is taken only when its terminal can reach it by linking (in 2, 4, 6; out 3,
    // 5, 7); any other value leaves the mask, so a hostile file cannot leave a terminal that
    // links to nothing (mask 0) or to what it cannot serve.
    const struct
    {
        QString xml;
        unsigned in;
        unsigned out;
    } cases[] = {
        {QStringLiteral("<node/>"), 6, 7},
        {QStringLiteral(R"(<node><termflags in="2" out="3"/></node>)"), 2, 3},
        {QStringLiteral(R"(<node><termflags in="4" out="5"/></node>)"), 4, 5},
        {QStringLiteral(R"(<node><termflags in="4"/></node>)"), 4, 7},
        {QStringLiteral(R"(<node><termflags in="255" out="4294967295"/></node>)"), 6, 7},
        {QStringLiteral(R"(<node><termflags in="9" out="13"/></node>)"), 6, 7},
        {QStringLiteral(R"(<node><termflags in="" out="x"/></node>)"), 6, 7},
        {QStringLiteral(R"(<node><termflags in="0" out="0"/></node>)"), 6, 7},
        {QStringLiteral(R"(<node><termflags in="8" out="8"/></node>)"), 6, 7},
        {QStringLiteral(R"(<node><termflags in="1" out="1"/></node>)"), 6, 7},
        {QStringLiteral(R"(<node><termflags in="3" out="2"/></node>)"), 6, 7},
        {QStringLiteral(R"(<node><termflags in="-2" out="-5"/></node>)"), 6, 7},
        {QStringLiteral(R"(<node><other in="2"/><termflags out="3"/></node>)"), 6, 3},
    };
    // Each attribute is judged on its own, so in="4" alone gives 4 and leaves the output at 7. A
    // value with extra bits is dropped whole and not cut down: 13 would give 5 if masked with 7,
    // but 7 is expected. The last case shows that the element is found by name behind another
    // child.
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.xml));
        QDomDocument document;
        ASSERT_TRUE(document.setContent(c.xml));
        TestGenerator node;
        // The result is 0 even for values that are not taken, so a bad mask does not stop the rest
        // of the node from loading.
        EXPECT_EQ(node.loadStateSpecific(document.documentElement()), 0);
        EXPECT_EQ(node.inMask(), c.in);
        EXPECT_EQ(node.outMask(), c.out);
    }

    // A value that is not taken leaves what the node had, not the constructed mask.
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QStringLiteral(R"(<node><termflags in="8" out="0"/></node>)")));
    TestGenerator scalar;
    TestNode consumer;
    // The link narrows the node to 2 and 3 before loading. Falling back to the constructed masks
    // would show as 6 and 7.
    ASSERT_EQ(link(scalar.outputTerminal(), consumer.input(QStringLiteral("in"), 2)), 0);
    EXPECT_EQ(scalar.loadStateSpecific(document.documentElement()), 0);
    EXPECT_EQ(scalar.inMask(), 2u);
    EXPECT_EQ(scalar.outMask(), 3u);
}

// --- Sample loops --------------------------------------------------------------------------------

TEST(GeneratorNodes, AnInputRefusesASourceItFeeds)
{
    // a -> b -> c; linking c's output back into a's input, or b's into a's, would make a sample
    // of a ask a again.
    TestGenerator a;
    TestGenerator b;
    TestGenerator c;
    ASSERT_EQ(link(b.inputTerminal(), a.outputTerminal()), 0);
    ASSERT_EQ(link(c.inputTerminal(), b.outputTerminal()), 0);
    // The question is whether the source behind the terminal reads, through its chain of inputs,
    // from the node given. Here c reads b and b reads a, so the answer is yes.
    EXPECT_TRUE(LTOVNodes::linkClosesSampleLoop(&a, c.outputTerminal()));
    // A node linked to itself is the shortest loop.
    EXPECT_TRUE(LTOVNodes::linkClosesSampleLoop(&a, a.outputTerminal()));
    // The same pair the other way round: a reads nothing, so c may take it as a source.
    EXPECT_FALSE(LTOVNodes::linkClosesSampleLoop(&c, a.outputTerminal()));
    EXPECT_FALSE(LTOVNodes::linkClosesSampleLoop(&a, nullptr));
    // Refused from both ends, because the check must hold whichever terminal starts the link.
    // Without it, a sample of a would call itself without end.
    EXPECT_EQ(link(a.inputTerminal(), c.outputTerminal()), -1);
    EXPECT_EQ(link(c.outputTerminal(), a.inputTerminal()), -1);
    EXPECT_EQ(link(a.inputTerminal(), b.outputTerminal()), -1);
    EXPECT_EQ(a.inputTerminal()->numConnections(), 0);
    EXPECT_EQ(a.inputScalar(), nullptr);
    EXPECT_EQ(a.inputColor(), nullptr);

    // A node beside the chain, fed by it, is no loop for a third node.
    TestGenerator d;
    // Reading from the chain closes no loop as long as nothing in the chain reads from d.
    EXPECT_EQ(link(d.inputTerminal(), c.outputTerminal()), 0);
    // Once the chain is cut, the link that closed the loop is taken.
    b.inputTerminal()->disconnectAll(false);
    // With b cut off from a, the chain behind c ends at b, so a can read c. The answer depends on
    // the links at the time of the call and is not remembered.
    EXPECT_EQ(link(a.inputTerminal(), c.outputTerminal()), 0);
}

// --- Nodes of one kind ---------------------------------------------------------------------------

namespace {

class ScalarOnlyNode : public LTOVNodes::Base1DGeneratorNode
{
public:
    ScalarOnlyNode()
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QString(), nullptr)
        , Base1DGeneratorNode(0)
        , container(this, QStringLiteral("scalaronly"), QString())
    {
        // The input takes colour while the output gives scalar. The kind of this node belongs to
        // its class, so its input may differ from it.
        addTerminal(QStringLiteral("in"), 4, 0, VAZevir::HelpItem());
        addTerminal(QStringLiteral("out"), 0, 3, VAZevir::HelpItem());
    }
    float getSample(
        const VAZevir::Point &, const float (&)[2], const VAZevir::Vector *) const override
    {
        return 1.0f;
    }
    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const OVNodeDescriptor *descriptor() const override { return &generatorType(); }

    LTNodes::NodeParameterContainer container;
};

class ColourOnlyNode : public LTOVNodes::Base3DGeneratorNode
{
public:
    // Has an output and no input, so terminal 0 is the output here, unlike in ScalarOnlyNode,
    // where it is the input.
    ColourOnlyNode()
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QString(), nullptr)
        , Base3DGeneratorNode(0)
        , container(this, QStringLiteral("colouronly"), QString())
    {
        addTerminal(QStringLiteral("out"), 0, 5, VAZevir::HelpItem());
    }
    void getSample3(const VAZevir::Point &, const float (&)[2], float *rgb,
        const VAZevir::Vector *) const override
    {
        rgb[0] = 1.0f;
        rgb[1] = 0.0f;
        rgb[2] = 0.25f;
    }
    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const OVNodeDescriptor *descriptor() const override { return &generatorType(); }

    LTNodes::NodeParameterContainer container;
};

// A channel output: the terminal answers its own sample.
class ChannelTerminal : public LTOVNodes::Terminal1D
{
public:
    // The mask 3 matches the scalar interface that Terminal1D offers. The host needs no interface
    // of its own.
    explicit ChannelTerminal(OVNode *host)
        : Terminal1D(host, QStringLiteral("r"), 0, 3, VAZevir::HelpItem())
    { }
    float getSample(
        const VAZevir::Point &, const float (&)[2], const VAZevir::Vector *) const override
    {
        return 0.25f;
    }
};

// A colour channel output: the terminal answers its own colour.
class ColourChannelTerminal : public LTOVNodes::Terminal3D
{
public:
    explicit ColourChannelTerminal(OVNode *host)
        : Terminal3D(host, QStringLiteral("rgb"), 0, 5, VAZevir::HelpItem())
    { }
    void getSample3(const VAZevir::Point &, const float (&)[2], float *rgb,
        const VAZevir::Vector *) const override
    {
        // Three different values, each a power of two: swapped channels are noticed, and exact
        // comparison is possible.
        rgb[0] = 0.5f;
        rgb[1] = 0.25f;
        rgb[2] = 0.125f;
    }
};

} // namespace

TEST(GeneratorNodes, NodesOfOneKindAlwaysOfferIt)
{
    ScalarOnlyNode scalar;
    ColourOnlyNode colour;
    TestNode consumer;
    // Whatever is linked, the kind stays.
    ASSERT_EQ(link(scalar.terminal(0), colour.terminal(0)), 0);
    // The input already holds a colour source, which would turn a BaseGeneratorNode to colour.
    // This node has to stay scalar all the same.
    ASSERT_EQ(link(scalar.terminal(1), consumer.input(QStringLiteral("in"), 2)), 0);
    EXPECT_EQ(scalar.toBase1DGenerator(), static_cast<const Base1DGenerator *>(&scalar));
    EXPECT_EQ(scalar.toBase3DGenerator(), nullptr);
    EXPECT_EQ(colour.toBase3DGenerator(), static_cast<const Base3DGenerator *>(&colour));
    EXPECT_EQ(colour.toBase1DGenerator(), nullptr);

    // The previews follow the kind: 1.0 previews as 255 grey, (1, 0, 0.25) as (255, 0, 136).
    EXPECT_EQ(previewPixel([&scalar](QImage *image) { EXPECT_EQ(scalar.getPreview(image), 0); }),
        qRgb(255, 255, 255));
    // The check of the return value sits inside the lambda because previewPixel() expects a
    // function without a result.
    EXPECT_EQ(previewPixel([&colour](QImage *image) { EXPECT_EQ(colour.getPreview(image), 0); }),
        qRgb(255, 0, 136));
    EXPECT_EQ(scalar.getPreview(nullptr), 0);
    EXPECT_EQ(colour.getPreview(nullptr), 0);
}

TEST(GeneratorNodes, ASourceOnATerminalOfItsOwnIsTheTerminal)
{
    // A plain TestNode offers no generator interface, so a source found through this host can only
    // be the terminal itself.
    TestNode host;
    auto *channel = new ChannelTerminal(&host);
    host.LTNodes::Node::addTerminal(channel);
    EXPECT_EQ(channel->toBase1DGenerator(), static_cast<const Base1DGenerator *>(channel));
    EXPECT_EQ(channel->toBase3DGenerator(), nullptr);

    TestGenerator node;
    ASSERT_EQ(link(node.inputTerminal(), channel), 0);
    EXPECT_EQ(node.inputScalar(), static_cast<const Base1DGenerator *>(channel));
    EXPECT_EQ(node.inputColor(), nullptr);
    // Sources on terminals narrow the node just as source nodes do: 7 becomes 3.
    EXPECT_EQ(node.outMask(), 3u);
    const VAZevir::Point p(0.0f, 0.0f, 0.0f);
    const float uv[2] = {0.0f, 0.0f};
    // Sampling through the cached pointer shows that it leads to the channel's own function and
    // value.
    EXPECT_EQ(node.inputScalar()->getSample(p, uv, nullptr), 0.25f);
}

TEST(GeneratorNodes, AColourSourceOnATerminalOfItsOwnIsTheTerminal)
{
    TestNode host;
    auto *channel = new ColourChannelTerminal(&host);
    host.LTNodes::Node::addTerminal(channel);
    EXPECT_EQ(channel->toBase3DGenerator(), static_cast<const Base3DGenerator *>(channel));
    EXPECT_EQ(channel->toBase1DGenerator(), nullptr);

    TestGenerator node;
    ASSERT_EQ(link(node.inputTerminal(), channel), 0);
    EXPECT_EQ(node.inputColor(), static_cast<const Base3DGenerator *>(channel));
    EXPECT_EQ(node.inputScalar(), nullptr);
    EXPECT_EQ(node.outMask(), 5u);
    const VAZevir::Point p(0.0f, 0.0f, 0.0f);
    const float uv[2] = {0.0f, 0.0f};
    // Starts at zero, which no channel returns, so a channel that is not written is noticed.
    float rgb[3] = {0.0f, 0.0f, 0.0f};
    node.inputColor()->getSample3(p, uv, rgb, nullptr);
    EXPECT_EQ(rgb[0], 0.5f);
    EXPECT_EQ(rgb[1], 0.25f);
    EXPECT_EQ(rgb[2], 0.125f);
}

TEST(GeneratorNodes, AStoredNodeComesBackInTheStateItWasSavedIn)
{
    TestGenerator node;
    TestNode consumer;
    // Settles the node to scalar, a state that differs from that of a new node; otherwise the copy
    // could pass without reading anything.
    ASSERT_EQ(link(node.outputTerminal(), consumer.input(QStringLiteral("in"), 2)), 0);
    QDomDocument document;
    QDomElement parent = document.createElement(QStringLiteral("nodes"));
    document.appendChild(parent);
    // Storing appends an element for the node to the parent, which the copy reads below as the
    // first child.
    ASSERT_EQ(node.storeState(document, parent, false, false), 0);

    TestGenerator copy;
    ASSERT_EQ(copy.loadState(parent.firstChildElement()), 0);
    // The copy has no links, so 2 and 3 can only come from the stored masks. The interfaces it
    // offers have to follow them as if the consumer were still linked.
    EXPECT_EQ(copy.inMask(), 2u);
    EXPECT_EQ(copy.outMask(), 3u);
    EXPECT_NE(copy.toBase1DGenerator(), nullptr);
    EXPECT_EQ(copy.toBase3DGenerator(), nullptr);
}
