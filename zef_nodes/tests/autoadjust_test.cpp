// The automatic adjustment nodes (Autocontrast, Autolevels, Normalize, Equalize): their types with
// those of the brightness and logarithmic corrections, the whole list of built-in types, the
// mappings their statistics give, how their preparation passes walk the picture and stop, what
// they keep between passes, the order in which a graph prepares them, and a whole pass through
// Autolevels and Brightness / Contrast, stored and loaded again.

#include "colourpass.h"

#include "ltzn_autoadjust.h"
#include "ltzn_brightnesscontrast.h"
#include "ltzn_colouradjustment.h"
#include "ltzn_nodetypes.h"

#include "warningcollectingtest.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDomDocument>

#include <functional>
#include <iterator>
#include <memory>
#include <vector>

using namespace LTZEFNodes;
using ZefTest::ColourPass;
using ZefTest::term;

namespace {

const QRgb MidGrey = qRgba(128, 128, 128, 0);

class AutoAdjust : public WarningCollectingTest
{ };

// Answers true from its cancelAt-th question on (never with 0); counts the questions and every
// progress or status report.
class CountingObserver : public VAZevir::StatusObserver
{
public:
    // once: true at the cancelAt-th question alone, false again afterwards.
    explicit CountingObserver(int cancelAt, bool once = false)
        : m_cancelAt(cancelAt)
        , m_once(once)
    { }
    void started() override { }
    void statusChanged(const QString &) override { ++reports; }
    void operationStarted(double) override { ++reports; }
    void completePercentChanged(double, double) override { ++reports; }
    void completed() override { }
    bool cancelationRequested() override
    {
        ++questions;
        return m_cancelAt > 0 && (m_once ? questions == m_cancelAt : questions >= m_cancelAt);
    }

    int questions = 0;
    int reports = 0;

private:
    int m_cancelAt;
    bool m_once;
};

// Colour only, output "out" (bits 5): the colour of its own picture at a position (alpha
// stripped), mid grey outside it. The picture is changed between passes only.
class PictureNode : public ZefTest::TestNode<Base3DGeneratorNode>
{
public:
    explicit PictureNode(const QImage &image)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QStringLiteral("picture"), nullptr)
        , TestNode(QStringLiteral("picture"), 0)
        , picture(image)
    {
        addOutTerminal(QStringLiteral("out"), 5, VAZevir::HelpItem());
    }
    QRgb getSample3(const QPoint &p) const override
    {
        return picture.valid(p) ? picture.pixel(p) & 0x00ffffffu : NeutralColour;
    }

    QImage picture;
};

// A w × h picture of one colour.
QImage uniformPicture(int w, int h, QRgb colour)
{
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(colour | 0xff000000u);
    return picture;
}

// A picture of one row, one pixel a colour.
QImage rowPicture(const std::vector<QRgb> &colours)
{
    QImage picture(int(colours.size()), 1, QImage::Format_RGB32);
    for (size_t i = 0; i < colours.size(); ++i)
        picture.setPixel(int(i), 0, colours[i] | 0xff000000u);
    return picture;
}

QRgb grey(int v)
{
    return qRgb(v, v, v);
}

// Input and output names of the automatic nodes.
const char *inputOf(const LTNodes::Node *node)
{
    return node->descriptor() == &NodeNormalize::m_descriptor ? "rgbIn" : "in";
}
const char *outputOf(const LTNodes::Node *node)
{
    return node->descriptor() == &NodeNormalize::m_descriptor ? "rgbOut" : "rgb";
}

// source -> node -> result in pass; the node.
template<typename T>
T *between(ColourPass &pass, T *node)
{
    pass.add(node);
    EXPECT_EQ(term(pass.source, "rgb")->connect(term(node, inputOf(node))), 0);
    pass.toResult(node, outputOf(node));
    return node;
}

// The picture of one pass on one thread; a null picture when it fails.
QImage firstPass(ColourPass &pass)
{
    if (pass.graph.filter(nullptr, 1) != 0)
        return QImage();
    return *pass.graph.filteredImage();
}

// --- Types ---------------------------------------------------------------------------------------

struct TerminalRow
{
    const char *name;
    unsigned in;
    unsigned out;
};

enum class ListKind { None, Empty, Basic };

struct TypeRow
{
    const LTNodes::NodeDescriptor *descriptor;
    LTNodes::NodeDescriptor::CreateFunction create;
    // One-based place in the list of built-in types.
    int position;
    const char *id;
    const char *uuid;
    const char *caption;
    const char *help;
    // The help link's name; null without one.
    const char *link;
    ListKind list;
    std::vector<TerminalRow> terminals;
};

const std::vector<TypeRow> &typeRows()
{
    static const std::vector<TypeRow> rows = {
        {&NodeLogarithmicCorrection::m_descriptor, NodeLogarithmicCorrection::create, 50,
            "operator.logarithmicCorrection", "00ac9fc2-78dd-457a-8d1a-00d1b77c43fa",
            "Logarithmic Correction", "The node performs logarithmic image correction.", nullptr,
            ListKind::Basic, {{"rgbIn", 4, 0}, {"rgbOut", 0, 5}}},
        {&NodeAutocontrast::m_descriptor, NodeAutocontrast::create, 51, "operator.autocontrast",
            "cb747dc6-1914-4b2e-8d12-55a28e2d7681", "Autocontrast",
            "The node analyzes image dynamic range and adjusts image contrast making shadows "
            "darker and highlights brighter if necessary.",
            nullptr, ListKind::None, {{"in", 4, 0}, {"rgb", 0, 5}}},
        {&NodeAutolevels::m_descriptor, NodeAutolevels::create, 53, "operator.autolevels",
            "677625e0-5099-4905-9d22-ae4b48db9c4a", "Autolevels",
            "The node enhances midtones by means of adjusting image dynamic range. Node operation "
            "is similar to that of <b>AutoContrast</b>, however <b>AutoLevels</b> discards "
            "certain shadow and highlight levels according to <b>Threshold</b> specified.",
            nullptr, ListKind::Basic, {{"in", 4, 0}, {"rgb", 0, 5}}},
        {&NodeNormalize::m_descriptor, NodeNormalize::create, 54, "operator.normalize",
            "d806d9e3-e4f0-433e-a3a4-133351a103c4", "Normalize",
            "The node normalizes every color channel by means of increasing its dynamic range. "
            "This usually results in more contrast image.",
            nullptr, ListKind::Empty, {{"rgbIn", 4, 0}, {"rgbOut", 0, 5}}},
        {&NodeEqualize::m_descriptor, NodeEqualize::create, 55, "operator.equalize",
            "b3f83011-fe9a-410f-835b-301928dd0b8f", "Equalize",
            "The node adjusts the image color histogram so as to produce uniform distribution for "
            "every color channel (i.e. equal amount of shadows, midtones and highlights). The "
            "result depends on the original image and can vary from visually improved contrast "
            "to weird colors along with severe increase of image noise or totally washed-out "
            "look.",
            "Equalization", ListKind::None, {{"in", 4, 0}, {"rgb", 0, 5}}},
        {&NodeBrightnessContrast::m_descriptor, NodeBrightnessContrast::create, 56,
            "operator.brightness_contrast", "5a4a7be6-7a00-4364-8786-26e2bb3b1102",
            "Brightness / Contrast", "Adjusts brightness and contrast of the image.", nullptr,
            ListKind::Basic,
            {{"in", 4, 0}, {"contrast", 4, 0}, {"brightness", 4, 0}, {"rgb", 0, 5}}},
    };
    return rows;
}

// An int slider of one value: range, default and current value, display flags.
void expectIntSlider(
    const VAZevir::Parameter *p, const char *name, const char *text, int min, int max, int def)
{
    SCOPED_TRACE(name);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->name(), QLatin1String(name));
    EXPECT_EQ(p->text(), QLatin1String(text));
    EXPECT_EQ(p->displayFlags(), 5);
    const auto *numbers = static_cast<const VAZevir::NumGroupParameter<int> *>(*p);
    ASSERT_NE(numbers, nullptr);
    int lo = 0, hi = 0, d = 0;
    numbers->getRange(&lo, &hi, &d);
    EXPECT_EQ(numbers->numValues(), 1);
    EXPECT_EQ(lo, min);
    EXPECT_EQ(hi, max);
    EXPECT_EQ(d, def);
    EXPECT_EQ(numbers->value(0), def);
}

// The parameters after the group box of each type with a "basic" list of them.
void expectParameters(const TypeRow &row, const QList<VAZevir::Parameter *> &parameters)
{
    if (row.descriptor == &NodeLogarithmicCorrection::m_descriptor) {
        ASSERT_EQ(parameters.size(), 2);
        expectIntSlider(parameters.at(1), "Filter Value", "Value:", 1, 100, 10);
    } else if (row.descriptor == &NodeBrightnessContrast::m_descriptor) {
        ASSERT_EQ(parameters.size(), 3);
        expectIntSlider(parameters.at(1), "Contrast Factor", "Contrast:", -100, 100, 0);
        expectIntSlider(parameters.at(2), "Brightness Factor", "Brightness:", -100, 100, 0);
    } else {
        ASSERT_EQ(parameters.size(), 3);
        const VAZevir::Parameter *mode = parameters.at(1);
        EXPECT_EQ(mode->name(), QStringLiteral("mode"));
        EXPECT_EQ(mode->text(), QStringLiteral("Mode:"));
        EXPECT_EQ(mode->displayFlags(), 5);
        const auto *list = static_cast<const VAZevir::ListParameter *>(*mode);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->items().size(), 2);
        EXPECT_EQ(list->items().at(0)->id, 0);
        EXPECT_EQ(list->items().at(0)->name, QStringLiteral("Default"));
        EXPECT_EQ(list->items().at(1)->id, 1);
        EXPECT_EQ(list->items().at(1)->name, QStringLiteral("Custom"));
        ASSERT_NE(list->value(), nullptr);
        EXPECT_EQ(list->value()->id, 0);

        const VAZevir::Parameter *threshold = parameters.at(2);
        EXPECT_EQ(threshold->name(), QStringLiteral("Threshold Factor"));
        EXPECT_EQ(threshold->text(), QStringLiteral("Threshold:"));
        // Inactive from creation: flags 5 without the active bit.
        EXPECT_EQ(threshold->displayFlags(), 4);
        const auto *numbers = static_cast<const VAZevir::NumGroupParameter<float> *>(*threshold);
        ASSERT_NE(numbers, nullptr);
        float lo = 0, hi = 0, d = 0;
        numbers->getRange(&lo, &hi, &d);
        EXPECT_EQ(numbers->numValues(), 1);
        EXPECT_FLOAT_EQ(lo, 0.01f);
        EXPECT_FLOAT_EQ(hi, 5.0f);
        EXPECT_FLOAT_EQ(d, 0.05f);
        EXPECT_FLOAT_EQ(numbers->value(0), 0.05f);
    }
}

} // namespace

TEST_F(AutoAdjust, TypesParametersTerminalsAndHelpAsGraphsStoreThem)
{
    const QList<const LTNodes::NodeDescriptor *> &types = BuiltinZefNodeTypes::list();
    for (const TypeRow &row : typeRows()) {
        SCOPED_TRACE(row.id);
        const LTNodes::NodeDescriptor *type = row.descriptor;
        EXPECT_EQ(types.at(row.position - 1), type);
        EXPECT_EQ(type->path, QLatin1String(row.id));
        EXPECT_EQ(type->uuid, QUuid(QLatin1String(row.uuid)));
        EXPECT_EQ(type->caption, QLatin1String(row.caption));
        EXPECT_TRUE(type->info.isEmpty());
        EXPECT_EQ(type->create, row.create);

        const std::unique_ptr<LTNodes::Node> node(type->create(9));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->graphUid(), 9);
        EXPECT_EQ(node->descriptor(), type);
        EXPECT_EQ(node->objectPtr(), dynamic_cast<void *>(node.get()));
        VAZevir::IParameterContainer *container = node->paramContainer();
        EXPECT_EQ(container->name(), QLatin1String(row.id));
        EXPECT_EQ(container->helpItem().title(), QLatin1String(row.caption));
        EXPECT_EQ(container->helpItem().body(), QLatin1String(row.help));
        const QList<VAZevir::HelpLink> &links = container->helpItem().links();
        if (row.link) {
            ASSERT_EQ(links.size(), 1);
            EXPECT_EQ(links.at(0).name(), QLatin1String(row.link));
            EXPECT_TRUE(links.at(0).url().isValid());
            EXPECT_EQ(links.at(0).url().scheme(), QStringLiteral("https"));
        } else {
            EXPECT_TRUE(links.isEmpty());
        }

        const QList<VAZevir::ParameterList> &lists = container->paramLists();
        if (row.list == ListKind::None) {
            EXPECT_TRUE(lists.isEmpty());
        } else {
            ASSERT_EQ(lists.size(), 1);
            EXPECT_EQ(lists.at(0).name, QStringLiteral("basic"));
            EXPECT_TRUE(lists.at(0).active);
            const QList<VAZevir::Parameter *> &parameters = lists.at(0).parameters;
            if (row.list == ListKind::Empty) {
                EXPECT_TRUE(parameters.isEmpty());
            } else {
                ASSERT_FALSE(parameters.isEmpty());
                const VAZevir::Parameter *box = parameters.at(0);
                EXPECT_NE(static_cast<const VAZevir::GroupBoxParameter *>(*box), nullptr);
                EXPECT_EQ(box->name(), QStringLiteral("basicsBox"));
                EXPECT_EQ(box->text(), QStringLiteral("Basics"));
                EXPECT_EQ(box->displayFlags(), 1);
                expectParameters(row, parameters);
            }
        }

        ASSERT_EQ(node->numTerminals(), int(row.terminals.size()));
        for (size_t i = 0; i < row.terminals.size(); ++i) {
            const LTNodes::Terminal *t = node->terminal(int(i));
            SCOPED_TRACE(row.terminals[i].name);
            EXPECT_EQ(t->name(), QLatin1String(row.terminals[i].name));
            EXPECT_EQ(t->inConnectFlags(), row.terminals[i].in);
            EXPECT_EQ(t->outConnectFlags(), row.terminals[i].out);
            EXPECT_TRUE(t->helpItem().title().isEmpty());
            EXPECT_TRUE(t->helpItem().body().isEmpty());
        }
        // Colour samples only, from the node itself.
        const auto *zef = dynamic_cast<const ZEFNode *>(node.get());
        ASSERT_NE(zef, nullptr);
        EXPECT_EQ(zef->toBase1DGenerator(), nullptr);
        EXPECT_NE(zef->toBase3DGenerator(), nullptr);
    }
}

// Every type of the list makes its node, in the fixed order of the stored type ids; plug-in types
// come after them (see the registry tests).
TEST(ZefBuiltinTypes, TheRootListsTheSixtyTypesInOrderAndMakesEach)
{
    const char *const ids[] = {"orgimage", "filtimage", "operator.script", "generator.noise",
        "generator.const", "generator.sine", "generator.pulse", "generator.triangle",
        "operator.weightmix", "operator.arithmix", "operator.join", "operator.split",
        "operator.grayscale", "operator.blur", "operator.sharpen", "operator.emboss",
        "operator.edgedetection", "operator.rgba", "operator.hsv", "operator.inversion",
        "operator.levels", "operator.splitRGBtoHSV", "operator.joinHSVtoRGB",
        "operator.splitRGBtoCMYK", "operator.joinCMYKtoRGB", "operator.convert1dto3d",
        "operator.convert3dto1d", "operator.threshold", "operator.gradient3color", "operator.blend",
        "operator.hsy", "operator.joinHSYtoRGB", "operator.splitHSV", "operator.flip",
        "operator.gradient5color", "operator.deform", "operator.chromaaber", "operator.gammacurve",
        "operator.Maths.trigonometric", "operator.Maths.max", "operator.Maths.min",
        "operator.Maths.ceil", "operator.Maths.floor", "operator.Maths.round",
        "operator.Maths.logarithm", "operator.Maths.if", "operator.Maths.power",
        "operator.Maths.root", "operator.noiseReduction", "operator.logarithmicCorrection",
        "operator.autocontrast", "operator.rotate", "operator.autolevels", "operator.normalize",
        "operator.equalize", "operator.brightness_contrast", "operator.frame", "operator.checker",
        "operator.pointillism", "operator.bilateral"};
    ZEFNodeGraph root(nullptr);
    const QList<const LTNodes::NodeDescriptor *> &types = *root.availableNodeList();
    ASSERT_EQ(types.size(), 60);
    ASSERT_EQ(std::size(ids), 60u);
    for (int i = 0; i < 60; ++i) {
        SCOPED_TRACE(testing::Message() << "position " << i + 1 << " " << ids[i]);
        const LTNodes::NodeDescriptor *type = types.at(i);
        EXPECT_EQ(type->path, QLatin1String(ids[i]));
        EXPECT_NE(type->create, nullptr) << "no node class makes this type";
        if (!type->create)
            continue;
        const std::unique_ptr<LTNodes::Node> node(type->create(3));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->descriptor(), type);
        EXPECT_NE(dynamic_cast<ZEFNode *>(node.get()), nullptr);
        // A graph makes it by its id.
        ZEFNodeGraph graph(nullptr);
        LTNodes::Node *made = graph.addNode(type->path, -1);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->descriptor(), type);
    }
}

// --- Autocontrast --------------------------------------------------------------------------------

// Each input row through Autocontrast: the channels of each pixel as the stretch between the
// darkest channel + 12.75 and the brightest × 0.95 gives them.
TEST_F(AutoAdjust, AutocontrastStretchesBetweenItsMargins)
{
    const struct
    {
        const char *what;
        std::vector<QRgb> in;
        std::vector<QRgb> out;
    } cases[] = {
        // Darkest and brightest 0: the dark bound 12 lies above the light bound 0.
        {"all black", {grey(0), grey(0), grey(0)}, {grey(12), grey(12), grey(12)}},
        // Bounds 12 and 242 (span 230): up to 12 gives 0, from 242 on 255, 127 gives 127.
        {"full range",
            {grey(0), grey(5), grey(12), grey(13), grey(127), grey(241), grey(242), grey(250),
                grey(255)},
            {grey(0), grey(0), grey(0), grey(1), grey(127), grey(253), grey(255), grey(255),
                grey(255)}},
        // The extremes are channel values: one colour holds both.
        {"one colour", {qRgb(0, 128, 255), qRgb(12, 242, 100)},
            {qRgb(0, 128, 255), qRgb(0, 255, 97)}},
        // Bounds 212 and 209 cross: the dark bound everywhere.
        {"low contrast", {grey(200), grey(210), qRgb(220, 205, 201)},
            {grey(212), grey(212), grey(212)}},
        {"uniform 100", {grey(100), grey(100)}, {grey(112), grey(112)}},
        {"uniform 242", {grey(242)}, {grey(254)}},
        {"uniform 243", {grey(243)}, {grey(255)}},
        {"uniform 255", {grey(255)}, {grey(255)}},
        // Dark bound 262: every channel 255.
        {"light", {grey(250), qRgb(255, 251, 252)}, {grey(255), grey(255)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ColourPass pass(rowPicture(c.in));
        auto *node = between(pass, new NodeAutocontrast(-1));
        const QImage result = pass.run();
        ASSERT_EQ(result.width(), int(c.out.size()));
        for (size_t i = 0; i < c.out.size(); ++i) {
            EXPECT_EQ(result.pixel(int(i), 0), c.out[i] | 0xff000000u)
                << "pixel " << i << ": " << std::hex << result.pixel(int(i), 0);
        }
        EXPECT_TRUE(node->prepared());
    }
}

// --- Autolevels ----------------------------------------------------------------------------------

namespace {

// Autolevels' mode list.
VAZevir::ListParameter *modeOf(LTNodes::Node *node)
{
    return static_cast<VAZevir::ListParameter *>(
        *node->paramContainer()->getParamByName(QStringLiteral("mode")));
}
VAZevir::Parameter *thresholdOf(LTNodes::Node *node)
{
    return node->paramContainer()->getParamByName(QStringLiteral("Threshold Factor"));
}

} // namespace

// The threshold is a share of the pixel count in percent: at the default 0.05 a picture below
// 2,000 pixels cuts nothing, and levels that hold every pixel give 0.
TEST_F(AutoAdjust, AutolevelsAtTheDefaultThreshold)
{
    {
        SCOPED_TRACE("40 x 40: the input");
        ColourPass pass(ZefTest::seededPicture(40, 40, 17));
        auto *node = between(pass, new NodeAutolevels(-1));
        const QImage result = pass.run();
        EXPECT_EQ(ZefTest::countMismatches(
                      result, [&](int x, int y) { return pass.picture().pixel(x, y); }),
            0);
        EXPECT_EQ(node->lowColour(), QColor(0, 0, 0));
        EXPECT_EQ(node->highColour(), QColor(255, 255, 255));
    }
    {
        SCOPED_TRACE("100 x 100 uniform: black");
        ColourPass pass(uniformPicture(100, 100, qRgb(90, 160, 3)));
        auto *node = between(pass, new NodeAutolevels(-1));
        const QImage result = pass.run();
        EXPECT_EQ(ZefTest::countMismatches(result, [](int, int) { return qRgb(0, 0, 0); }), 0);
        EXPECT_EQ(node->lowColour(), QColor(90, 160, 3));
        EXPECT_EQ(node->highColour(), QColor(90, 160, 3));
    }
    {
        SCOPED_TRACE("2,000 pixels: one sample a side");
        // Red: one pixel at 0, one at 255, the rest at 100; the first sample from each end
        // reaches T = 1.
        QImage picture = uniformPicture(100, 20, grey(100));
        picture.setPixel(3, 4, qRgb(0, 100, 100));
        picture.setPixel(7, 9, qRgb(255, 100, 100));
        ColourPass pass(picture);
        auto *node = between(pass, new NodeAutolevels(-1));
        pass.run();
        EXPECT_EQ(node->lowColour(), QColor(0, 100, 100));
        EXPECT_EQ(node->highColour(), QColor(255, 100, 100));
    }
}

// "Custom" 5 on 100 x 100 pixels cuts 500 samples at each end of every channel.
TEST_F(AutoAdjust, AutolevelsCustomThresholdCutsItsShareAtEachEnd)
{
    // Red 2x (each level one column of 100), green y (each level one row of 100), blue 77.
    QImage picture(100, 100, QImage::Format_RGB32);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x)
            picture.setPixel(x, y, qRgb(2 * x, y, 77));
    }
    ColourPass pass(picture);
    auto *node = between(pass, new NodeAutolevels(-1));
    ASSERT_EQ(modeOf(node)->setValue(1), 0);
    EXPECT_EQ(thresholdOf(node)->displayFlags() & 1, 1);
    ASSERT_EQ(node->paramContainer()->setFloatParam(QStringLiteral("Threshold Factor"), 5.0f), 1);
    const QImage result = pass.run();
    // Red: levels 0, 2, 4, 6, 8 hold 500; from the top 198 down to 190. Green: 0..4 and 95..99.
    EXPECT_EQ(node->lowColour(), QColor(8, 4, 77));
    EXPECT_EQ(node->highColour(), QColor(190, 95, 77));
    EXPECT_EQ(ZefTest::countMismatches(result,
                  [](int x, int y) {
                      return qRgb(linearCorrectionOneChannel(2 * x, 190, 8),
                          linearCorrectionOneChannel(y, 95, 4), 0);
                  }),
        0);
    EXPECT_EQ(qRed(result.pixel(4, 0)), 0);
    EXPECT_EQ(qRed(result.pixel(0, 0)), 0);
    EXPECT_GE(qRed(result.pixel(95, 0)), 254);
    EXPECT_EQ(qGreen(result.pixel(0, 50)), int(linearCorrectionOneChannel(50, 95, 4)));

    // Back to "Default": 0.05 without a notification, inactive.
    ASSERT_EQ(modeOf(node)->setValue(0), 0);
    EXPECT_FLOAT_EQ(node->threshold(), 0.05f);
    EXPECT_FLOAT_EQ(
        node->paramContainer()->getFloatParam(QStringLiteral("Threshold Factor")), 0.05f);
    EXPECT_EQ(thresholdOf(node)->displayFlags(), 4);
    pass.run();
    EXPECT_EQ(node->lowColour(), QColor(0, 0, 77));
    EXPECT_EQ(node->highColour(), QColor(198, 99, 77));
}

// The mode rules hold for a loaded graph too: a graph stored in either mode loads with "Default"
// at 0.05 and inactive, "Custom" at its value and active; a stored "Default" with another value
// (written by hand) loads at 0.05.
TEST_F(AutoAdjust, AutolevelsModeRulesHoldAfterLoading)
{
    const struct
    {
        int mode;
        float threshold;
        float loaded;
        int flags;
    } cases[] = {
        {0, 0.05f, 0.05f, 4},
        {1, 3.0f, 3.0f, 5},
        {1, 0.01f, 0.01f, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " threshold " << c.threshold);
        ZEFNodeGraph graph(nullptr);
        ZEFNode *node = graph.addNode(new NodeAutolevels(-1), -1);
        ASSERT_EQ(modeOf(node)->setValue(c.mode), 0);
        if (c.mode == 1) {
            ASSERT_EQ(node->paramContainer()->setFloatParam(
                          QStringLiteral("Threshold Factor"), c.threshold),
                1);
        }
        const std::unique_ptr<QDomDocument> stored(graph.store(false));
        ZEFNodeGraph copy(nullptr);
        ASSERT_EQ(copy.load(stored->documentElement(), true, LTNodes::LoadAllConnections, nullptr,
                      nullptr),
            0);
        auto *loaded = dynamic_cast<NodeAutolevels *>(
            copy.findFirstNode(NodeAutolevels::m_descriptor.uuid, false));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(modeOf(loaded)->value()->id, c.mode);
        EXPECT_FLOAT_EQ(loaded->threshold(), c.loaded);
        EXPECT_EQ(thresholdOf(loaded)->displayFlags(), c.flags);
        // And back to "Default" from there.
        ASSERT_EQ(modeOf(loaded)->setValue(0), 0);
        EXPECT_FLOAT_EQ(loaded->threshold(), 0.05f);
        EXPECT_EQ(thresholdOf(loaded)->displayFlags(), 4);
    }

    const char *const document = R"(<!DOCTYPE LathmereGraphNode>
<graph uid="0" num_nodes="1">
 <nodes>
  <operator.autolevels uid="3" uuid="{677625e0-5099-4905-9d22-ae4b48db9c4a}" name="">
   <paramset active="1" name="basic">
    <param name="mode" flags="5" value="0" def="0"/>
    <param name="Threshold Factor" flags="5" value="3"/>
   </paramset>
  </operator.autolevels>
 </nodes>
</graph>
)";
    QDomDocument xml;
    ASSERT_TRUE(xml.setContent(QByteArray(document)));
    ZEFNodeGraph byHand(nullptr);
    byHand.load(xml.documentElement(), true, LTNodes::LoadAllConnections, nullptr, nullptr);
    auto *node = dynamic_cast<NodeAutolevels *>(
        byHand.findFirstNode(NodeAutolevels::m_descriptor.uuid, false));
    ASSERT_NE(node, nullptr);
    EXPECT_FLOAT_EQ(node->threshold(), 0.05f);
    EXPECT_EQ(thresholdOf(node)->displayFlags() & 1, 0);
}

// A stored threshold beyond its range (written by hand) counts as its nearest bound, so the cut
// never passes 5 % of the pixels at either end.
TEST_F(AutoAdjust, AutolevelsStoredThresholdBeyondItsRangeCountsAsItsBound)
{
    const char *const document = R"(<!DOCTYPE LathmereGraphNode>
<graph uid="0" num_nodes="1">
 <nodes>
  <operator.autolevels uid="3" uuid="{677625e0-5099-4905-9d22-ae4b48db9c4a}" name="">
   <paramset active="1" name="basic">
    <param name="mode" flags="5" value="1" def="0"/>
    <param name="Threshold Factor" flags="5" value="1e30"/>
   </paramset>
  </operator.autolevels>
 </nodes>
</graph>
)";
    QDomDocument xml;
    ASSERT_TRUE(xml.setContent(QByteArray(document)));
    QImage picture(100, 100, QImage::Format_RGB32);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x)
            picture.setPixel(x, y, qRgb(2 * x, y, 77));
    }
    ZEFNodeGraph graph(nullptr);
    graph.load(xml.documentElement(), true, LTNodes::LoadAllConnections, nullptr, nullptr);
    auto *node = dynamic_cast<NodeAutolevels *>(
        graph.findFirstNode(NodeAutolevels::m_descriptor.uuid, false));
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(graph.setUp(&picture, nullptr, nullptr, false), 0);
    PictureNode input(picture);
    ASSERT_EQ(term(&input, "out")->connect(term(node, "in")), 0);
    ASSERT_EQ(node->onFilterStart(nullptr), 0);
    EXPECT_EQ(node->lowColour(), QColor(8, 4, 77));
    EXPECT_EQ(node->highColour(), QColor(190, 95, 77));
}

// --- Normalize -----------------------------------------------------------------------------------

// The grid: steps size / 256 in 1..8, row y starting at y mod the x step; one question before each
// grid row.
TEST_F(AutoAdjust, NormalizeSamplesItsGrid)
{
    const struct
    {
        int w;
        int h;
        int stepX;
        int stepY;
    } cases[] = {
        {100, 100, 1, 1},
        {600, 300, 2, 1},
        {300, 600, 1, 2},
        {1100, 700, 4, 2},
        {4000, 3000, 8, 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        EXPECT_EQ(NodeNormalize::gridStep(c.w), c.stepX);
        EXPECT_EQ(NodeNormalize::gridStep(c.h), c.stepY);
        const QImage picture(c.w, c.h, QImage::Format_RGB32);
        ZEFNodeGraph graph(nullptr);
        ASSERT_EQ(graph.setUp(&picture, nullptr, nullptr, false), 0);
        auto *probe = static_cast<ZefTest::ProbeNode *>(
            graph.addNode(new ZefTest::ProbeNode(QStringLiteral("probe")), -1));
        ZEFNode *node = graph.addNode(new NodeNormalize(-1), -1);
        ASSERT_EQ(term(probe, "out")->connect(term(node, "rgbIn")), 0);
        CountingObserver observer(0);
        ASSERT_EQ(node->onFilterStart(&observer), 0);
        QVector<QPoint> expected;
        int rows = 0;
        for (int y = 0; y < c.h; y += c.stepY, ++rows) {
            for (int x = y % c.stepX; x < c.w; x += c.stepX)
                expected.append(QPoint(x, y));
        }
        EXPECT_EQ(probe->asked.size(), expected.size());
        EXPECT_TRUE(probe->asked == expected);
        EXPECT_EQ(observer.questions, rows);
        EXPECT_EQ(observer.reports, 0);
    }
}

TEST_F(AutoAdjust, NormalizeStretchesEachChannelAndPassesAUniformOne)
{
    {
        SCOPED_TRACE("stretched");
        // Red 50..150, green 0..255, blue 7 alone.
        ColourPass pass(
            rowPicture({qRgb(50, 0, 7), qRgb(100, 128, 7), qRgb(150, 255, 7), qRgb(75, 10, 7)}));
        auto *node = between(pass, new NodeNormalize(-1));
        const QImage result = pass.run();
        EXPECT_EQ(node->smallest(0), 50);
        EXPECT_EQ(node->largest(0), 150);
        EXPECT_FLOAT_EQ(node->scale(0), 2.55f);
        EXPECT_FLOAT_EQ(node->scale(1), 1.0f);
        EXPECT_FLOAT_EQ(node->scale(2), 0.0f);
        // 25 × 2.55 + 0.5 = 64.25; 50 × 2.55 + 0.5 = 128.
        EXPECT_EQ(result.pixel(0, 0), qRgb(0, 0, 7));
        EXPECT_EQ(result.pixel(1, 0), qRgb(128, 128, 7));
        EXPECT_EQ(result.pixel(2, 0), qRgb(255, 255, 7));
        EXPECT_EQ(result.pixel(3, 0), qRgb(64, 10, 7));
    }
    {
        SCOPED_TRACE("uniform");
        ColourPass pass(uniformPicture(30, 20, qRgb(33, 66, 99)));
        auto *node = between(pass, new NodeNormalize(-1));
        const QImage result = pass.run();
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_EQ(node->scale(channel), 0.0f);
        EXPECT_EQ(ZefTest::countMismatches(result, [](int, int) { return qRgb(33, 66, 99); }), 0);
    }
}

// --- Equalize ------------------------------------------------------------------------------------

TEST_F(AutoAdjust, EqualizeMapsEachLevelToItsShareAtOrBelowIt)
{
    const struct
    {
        const char *what;
        QImage in;
        std::vector<QRgb> out;
    } cases[] = {
        // Two black and two white: black holds half of the pixels, 0.5 × 255 + 0.5.
        {"two and two",
            [] {
                QImage p(2, 2, QImage::Format_RGB32);
                p.setPixel(0, 0, grey(0));
                p.setPixel(1, 0, grey(255));
                p.setPixel(0, 1, grey(255));
                p.setPixel(1, 1, grey(0));
                return p;
            }(),
            {grey(128), grey(255), grey(255), grey(128)}},
        {"uniform", uniformPicture(3, 2, qRgb(10, 20, 30)), std::vector<QRgb>(6, grey(255))},
        // One level a quarter: 64, 128, 191 and 255 ((k / 4) × 255 + 0.5).
        {"four levels",
            rowPicture({qRgb(9, 0, 200), qRgb(3, 1, 200), qRgb(200, 2, 200), qRgb(100, 3, 201)}),
            {qRgb(128, 64, 191), qRgb(64, 128, 191), qRgb(255, 191, 191), qRgb(191, 255, 255)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ColourPass pass(c.in);
        between(pass, new NodeEqualize(-1));
        const QImage result = pass.run();
        for (int i = 0; i < int(c.out.size()); ++i) {
            const int x = i % result.width();
            const int y = i / result.width();
            EXPECT_EQ(result.pixel(x, y), c.out[size_t(i)] | 0xff000000u)
                << x << ", " << y << ": " << std::hex << result.pixel(x, y);
        }
    }
}

// Equalize with nothing on "in" fails its preparation: the whole filtering is aborted with the
// graph's warning, no sample is taken and no node's onFilterStop runs.
TEST_F(AutoAdjust, AnUnlinkedEqualizeAbortsTheFiltering)
{
    ColourPass pass(ZefTest::seededPicture(6, 4, 1));
    auto *other = pass.add(new ZefTest::PassNode(QStringLiteral("other")));
    ASSERT_EQ(term(pass.source, "rgb")->connect(term(other, "in")), 0);
    pass.toResult(other, "out");
    auto *equalize = pass.add(new NodeEqualize(-1));
    EXPECT_EQ(equalize->onFilterStart(nullptr), -1);
    EXPECT_EQ(pass.graph.filter(nullptr, 1), -1);
    EXPECT_EQ(pass.graph.filteredImage(), nullptr);
    EXPECT_EQ(other->stops, 0);
    EXPECT_FALSE(equalize->prepared());
    EXPECT_TRUE(warnings().contains(QStringLiteral(
        "ZEFNodeGraph error: one of the nodes onFilterStart() failed, filtering aborted")))
        << warnings().join(QLatin1Char('\n')).toStdString();
    // Linked, the same graph filters.
    ASSERT_EQ(term(other, "out")->connect(term(equalize, "in")), 0);
    EXPECT_EQ(pass.graph.filter(nullptr, 1), 0);
    EXPECT_EQ(other->stops, 1);
}

// --- Preparation passes --------------------------------------------------------------------------

namespace {

// One automatic node linked from a picture node in a graph filtering a picture of the same size.
struct Prepared
{
    explicit Prepared(LTNodes::NodeDescriptor::CreateFunction create, const QImage &image)
        : pass(image)
    {
        input = pass.add(new PictureNode(image));
        node = pass.add(dynamic_cast<ZEFNode *>(create(-1)));
        EXPECT_EQ(term(input, "out")->connect(term(node, inputOf(node))), 0);
        pass.toResult(node, outputOf(node));
        // Autolevels cutting one sample at each end, so that its levels follow the picture.
        if (auto *levels = dynamic_cast<NodeAutolevels *>(node)) {
            static_cast<VAZevir::ListParameter *>(
                *levels->paramContainer()->getParamByName(QStringLiteral("mode")))
                ->setValue(1);
            levels->paramContainer()->setFloatParam(QStringLiteral("Threshold Factor"), 5.0f);
        }
    }
    // The node's samples over image, the input's picture for the time being.
    QVector<QRgb> samplesOn(const QImage &image)
    {
        const QImage kept = input->picture;
        input->picture = image;
        const QVector<QRgb> all = samples();
        input->picture = kept;
        return all;
    }
    // The node's samples over the picture.
    QVector<QRgb> samples() const
    {
        QVector<QRgb> all;
        const QImage &p = pass.picture();
        for (int y = 0; y < p.height(); ++y) {
            for (int x = 0; x < p.width(); ++x)
                all.append(node->toBase3DGenerator()->getSample3(QPoint(x, y)));
        }
        return all;
    }

    ColourPass pass;
    PictureNode *input = nullptr;
    ZEFNode *node = nullptr;
};

const LTNodes::NodeDescriptor::CreateFunction AutomaticTypes[] = {
    NodeAutocontrast::create, NodeAutolevels::create, NodeNormalize::create, NodeEqualize::create};

bool isNormalize(const ZEFNode *node)
{
    return node->descriptor() == &NodeNormalize::m_descriptor;
}

// A 7 x 5 picture whose levels run from low to high.
QImage rampPicture(int low, int high)
{
    QImage picture(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
            const int v = low + (high - low) * (x * 5 + y) / 34;
            picture.setPixel(x, y, qRgb(v, high + low - v, (v + low) / 2));
        }
    }
    return picture;
}

} // namespace

// Every preparation visits the picture column by column (Normalize row by row on its grid), asks
// once before each column (grid row), and reports no progress.
TEST_F(AutoAdjust, PreparationWalksColumnsAndAsksBeforeEach)
{
    for (const auto create : AutomaticTypes) {
        const QImage picture(5, 3, QImage::Format_RGB32);
        ZEFNodeGraph graph(nullptr);
        ASSERT_EQ(graph.setUp(&picture, nullptr, nullptr, false), 0);
        auto *probe = static_cast<ZefTest::ProbeNode *>(
            graph.addNode(new ZefTest::ProbeNode(QStringLiteral("probe")), -1));
        ZEFNode *node = graph.addNode(dynamic_cast<ZEFNode *>(create(-1)), -1);
        SCOPED_TRACE(node->descriptor()->path.toStdString());
        ASSERT_EQ(term(probe, "out")->connect(term(node, inputOf(node))), 0);
        CountingObserver observer(0);
        ASSERT_EQ(node->onFilterStart(&observer), 0);
        ASSERT_EQ(probe->asked.size(), 15);
        for (int i = 0; i < 15; ++i) {
            const QPoint want = isNormalize(node) ? QPoint(i % 5, i / 5) : QPoint(i / 3, i % 3);
            EXPECT_EQ(probe->asked.at(i), want) << i;
        }
        // Columns and one question after the scan; Normalize's three rows and none after.
        EXPECT_EQ(observer.questions, isNormalize(node) ? 3 : 6);
        EXPECT_EQ(observer.reports, 0);
    }
}

// A request to stop before the third column (grid row): -1, only two columns (rows) sampled, and
// the statistics of the last pass stay (Normalize's scales; its extremes may be partly renewed);
// the next pass prepares afresh from the input as it is. The graph's pass aborts with its warning
// and no result.
TEST_F(AutoAdjust, AStoppedPreparationKeepsThePreviousStatistics)
{
    for (const auto create : AutomaticTypes) {
        const QImage a = rampPicture(60, 120);
        const QImage b = rampPicture(0, 255);
        Prepared p(create, a);
        SCOPED_TRACE(p.node->descriptor()->path.toStdString());
        ASSERT_EQ(p.node->onFilterStart(nullptr), 0);
        const QVector<QRgb> first = p.samples();
        // What stays of the last pass: the samples it gives, for Normalize its scales.
        const auto kept = [&]() -> QVector<QRgb> {
            if (!isNormalize(p.node))
                return p.samplesOn(a);
            const auto *normalize = static_cast<const NodeNormalize *>(p.node);
            return {QRgb(normalize->scale(0) * 1000), QRgb(normalize->scale(1) * 1000),
                QRgb(normalize->scale(2) * 1000)};
        };
        const QVector<QRgb> firstKept = kept();

        p.input->picture = b;
        auto *probe = p.pass.add(new ZefTest::ProbeNode(QStringLiteral("probe")));
        {
            // Count the samples of the stopped pass through a probe in place of the picture.
            ASSERT_EQ(term(probe, "out")->connect(term(p.node, inputOf(p.node))), 0);
            CountingObserver observer(3);
            EXPECT_EQ(p.node->onFilterStart(&observer), -1);
            EXPECT_EQ(probe->asked.size(), isNormalize(p.node) ? 14 : 10);
            ASSERT_EQ(term(p.input, "out")->connect(term(p.node, inputOf(p.node))), 0);
        }
        EXPECT_EQ(kept(), firstKept);

        CountingObserver stopping(3);
        EXPECT_EQ(p.pass.graph.filter(&stopping, 1), -1);
        EXPECT_EQ(p.pass.graph.filteredImage(), nullptr);
        EXPECT_EQ(kept(), firstKept);
        EXPECT_TRUE(warnings().contains(QStringLiteral(
            "ZEFNodeGraph error: one of the nodes onFilterStart() failed, filtering aborted")));

        ASSERT_EQ(p.node->onFilterStart(nullptr), 0);
        const QVector<QRgb> second = p.samples();
        EXPECT_NE(p.samplesOn(a), first);
        // The same as a node prepared on that input alone.
        Prepared fresh(create, b);
        ASSERT_EQ(fresh.node->onFilterStart(nullptr), 0);
        EXPECT_EQ(second, fresh.samples());
    }
}

// A stop seen only after the complete scan: Autolevels has stored the levels of that scan (and
// uses them, being prepared before); Autocontrast and Equalize keep those of their last pass.
TEST_F(AutoAdjust, AStopAfterTheScanKeepsAutolevelsNewLevels)
{
    for (const auto create :
        {NodeAutocontrast::create, NodeAutolevels::create, NodeEqualize::create}) {
        const QImage a = rampPicture(60, 120);
        const QImage b = rampPicture(0, 255);
        Prepared p(create, a);
        SCOPED_TRACE(p.node->descriptor()->path.toStdString());
        ASSERT_EQ(p.node->onFilterStart(nullptr), 0);
        const QVector<QRgb> first = p.samples();
        p.input->picture = b;
        // Seven columns asked about, then the question after the scan.
        CountingObserver observer(8);
        EXPECT_EQ(p.node->onFilterStart(&observer), -1);
        EXPECT_EQ(observer.questions, 8);
        if (p.node->descriptor() == &NodeAutolevels::m_descriptor) {
            Prepared fresh(create, b);
            ASSERT_EQ(fresh.node->onFilterStart(nullptr), 0);
            EXPECT_EQ(p.samples(), fresh.samples());
            EXPECT_NE(p.samplesOn(a), first);
        } else {
            EXPECT_EQ(p.samplesOn(a), first);
        }
    }
}

// A scan that stopped is no result, also when the observer answers no to the question after it:
// the preparation fails and the statistics of the last pass stay.
TEST_F(AutoAdjust, AStoppedScanFailsWhateverTheNextAnswer)
{
    for (const auto create :
        {NodeAutocontrast::create, NodeAutolevels::create, NodeEqualize::create}) {
        const QImage a = rampPicture(60, 120);
        Prepared p(create, a);
        SCOPED_TRACE(p.node->descriptor()->path.toStdString());
        ASSERT_EQ(p.node->onFilterStart(nullptr), 0);
        const QVector<QRgb> first = p.samples();
        p.input->picture = rampPicture(0, 255);
        CountingObserver once(3, true);
        EXPECT_EQ(p.node->onFilterStart(&once), -1);
        EXPECT_EQ(once.questions, 4);
        EXPECT_EQ(p.samplesOn(a), first);
    }
}

// Normalize stopped part of the way keeps the scales of its last pass.
TEST_F(AutoAdjust, AStoppedNormalizeKeepsItsScales)
{
    Prepared p(NodeNormalize::create, rampPicture(60, 120));
    auto *node = static_cast<NodeNormalize *>(p.node);
    ASSERT_EQ(node->onFilterStart(nullptr), 0);
    const float scales[3] = {node->scale(0), node->scale(1), node->scale(2)};
    p.input->picture = rampPicture(0, 255);
    CountingObserver observer(4);
    EXPECT_EQ(node->onFilterStart(&observer), -1);
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_EQ(node->scale(channel), scales[channel]);
}

// Before their first successful pass Autocontrast, Autolevels and Equalize answer mid grey and
// Normalize passes its input through; afterwards unlinking gives mid grey, and linking again, a
// parameter edit or a failed pass leave the statistics of the last successful pass.
TEST_F(AutoAdjust, StatisticsLastUntilTheNextSuccessfulPass)
{
    for (const auto create : AutomaticTypes) {
        Prepared p(create, rampPicture(60, 120));
        SCOPED_TRACE(p.node->descriptor()->path.toStdString());
        const QVector<QRgb> before = p.samples();
        for (int i = 0; i < before.size(); ++i) {
            const QRgb input = p.input->picture.pixel(i % 7, i / 7) & 0x00ffffffu;
            EXPECT_EQ(before.at(i), isNormalize(p.node) ? input : MidGrey) << i;
        }
        ASSERT_EQ(p.pass.graph.filter(nullptr, 1), 0);
        const QVector<QRgb> prepared = p.samples();
        EXPECT_NE(prepared, before);

        term(p.node, inputOf(p.node))->disconnectAll(false);
        EXPECT_EQ(p.node->toBase3DGenerator()->getSample3(QPoint(1, 1)), MidGrey);
        ASSERT_EQ(term(p.input, "out")->connect(term(p.node, inputOf(p.node))), 0);
        EXPECT_EQ(p.samples(), prepared);
        if (create == NodeAutolevels::create) {
            ASSERT_EQ(modeOf(p.node)->setValue(1), 0);
            ASSERT_EQ(
                p.node->paramContainer()->setFloatParam(QStringLiteral("Threshold Factor"), 4.0f),
                1);
            EXPECT_EQ(p.samples(), prepared);
        }
        const QImage a = p.input->picture;
        p.input->picture = rampPicture(0, 255);
        CountingObserver stopAtOnce(1);
        EXPECT_EQ(p.pass.graph.filter(&stopAtOnce, 1), -1);
        EXPECT_EQ(p.samplesOn(a), prepared);
    }
}

// A node in no graph, or in a graph without a picture, sees a 0 x 0 picture: it takes no sample
// and prepares as for an empty input (Equalize maps every level to 0).
TEST_F(AutoAdjust, WithoutAPictureNothingIsSampled)
{
    for (const bool inGraph : {false, true}) {
        for (const auto create : AutomaticTypes) {
            ZEFNodeGraph graph(nullptr);
            ZefTest::ProbeNode probe(QStringLiteral("probe"));
            std::unique_ptr<ZEFNode> alone;
            ZEFNode *node = dynamic_cast<ZEFNode *>(create(-1));
            if (inGraph)
                graph.addNode(node, -1);
            else
                alone.reset(node);
            SCOPED_TRACE(testing::Message()
                << node->descriptor()->path.toStdString() << (inGraph ? " in a graph" : ""));
            ASSERT_EQ(term(&probe, "out")->connect(term(node, inputOf(node))), 0);
            EXPECT_EQ(node->onFilterStart(nullptr), 0);
            EXPECT_TRUE(probe.asked.isEmpty());
            const QRgb sample = node->toBase3DGenerator()->getSample3(QPoint(3, 4));
            const QRgb in = ZefTest::ProbeNode::positionColour(QPoint(3, 4)) & 0x00ffffffu;
            if (auto *contrast = dynamic_cast<NodeAutocontrast *>(node)) {
                EXPECT_EQ(contrast->darkest(), 0);
                EXPECT_EQ(contrast->brightest(), 0);
                EXPECT_EQ(sample, qRgba(12, 12, 12, 0));
            } else if (auto *levels = dynamic_cast<NodeAutolevels *>(node)) {
                EXPECT_EQ(levels->lowColour(), QColor(255, 255, 255));
                EXPECT_EQ(levels->highColour(), QColor(0, 0, 0));
                EXPECT_EQ(sample, qRgba(0, 0, 0, 0));
            } else if (auto *equalize = dynamic_cast<NodeEqualize *>(node)) {
                for (int channel = 0; channel < 3; ++channel) {
                    for (int level = 0; level < 256; ++level)
                        ASSERT_LT(equalize->table(channel)[level], 1.0) << channel << " " << level;
                }
                EXPECT_EQ(sample, qRgba(0, 0, 0, 0));
            } else {
                EXPECT_EQ(sample, in);
            }
            term(&probe, "out")->disconnectAll(false);
        }
    }
}

// A graph prepares a node after those that feed it: Autolevels -> Equalize with Equalize added
// first gives, on the first pass, the picture of the graph built the other way round, not the
// white of an Equalize that saw Autolevels' unprepared grey.
TEST_F(AutoAdjust, UpstreamNodesArePreparedFirst)
{
    const QImage picture = ZefTest::seededPicture(48, 50, 23);
    QImage results[2];
    for (const bool equalizeFirst : {false, true}) {
        ColourPass pass(picture);
        ZEFNode *levels = nullptr;
        ZEFNode *equalize = nullptr;
        if (equalizeFirst) {
            equalize = pass.add(new NodeEqualize(-1));
            levels = pass.add(new NodeAutolevels(-1));
        } else {
            levels = pass.add(new NodeAutolevels(-1));
            equalize = pass.add(new NodeEqualize(-1));
        }
        ASSERT_EQ(term(pass.source, "rgb")->connect(term(levels, "in")), 0);
        ASSERT_EQ(term(levels, "rgb")->connect(term(equalize, "in")), 0);
        pass.toResult(equalize, "rgb");
        results[equalizeFirst] = firstPass(pass);
        ASSERT_FALSE(results[equalizeFirst].isNull());
    }
    EXPECT_EQ(results[1], results[0]);
    int white = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            white += results[1].pixel(x, y) == 0xffffffffu;
    }
    EXPECT_LT(white, picture.width() * picture.height() / 10);
}

// Colour samples carry alpha 0 whatever the input's alpha byte.
TEST_F(AutoAdjust, SamplesHaveAZeroAlphaByte)
{
    ZefTest::ColourNode opaque(QStringLiteral("opaque"), qRgba(200, 40, 90, 255));
    for (const auto create : {NodeAutocontrast::create, NodeAutolevels::create,
             NodeNormalize::create, NodeEqualize::create, NodeBrightnessContrast::create,
             NodeLogarithmicCorrection::create}) {
        const QImage picture(4, 4, QImage::Format_RGB32);
        ZEFNodeGraph graph(nullptr);
        ASSERT_EQ(graph.setUp(&picture, nullptr, nullptr, false), 0);
        ZEFNode *node = graph.addNode(dynamic_cast<ZEFNode *>(create(-1)), -1);
        SCOPED_TRACE(node->descriptor()->path.toStdString());
        const char *input = node->getTerminal(QStringLiteral("rgbIn")) ? "rgbIn" : "in";
        ASSERT_EQ(term(&opaque, "out")->connect(term(node, input)), 0);
        ASSERT_EQ(node->onFilterStart(nullptr), 0);
        EXPECT_EQ(qAlpha(node->toBase3DGenerator()->getSample3(QPoint(1, 2))), 0);
        term(&opaque, "out")->disconnectAll(false);
    }
}

// source -> Autolevels -> Brightness / Contrast -> result: the same pixels on one and four threads,
// and again from the graph stored and loaded.
TEST_F(AutoAdjust, AutolevelsIntoBrightnessContrastStoredAndLoaded)
{
    QImage picture(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            // Soft gradients with a narrow range and some noise.
            const int n = int((x * 7919u + y * 104729u) % 23u);
            picture.setPixel(x, y, qRgb(40 + x / 4 + n, 60 + y / 3, 90 + (x + y) / 8 + n / 2));
        }
    }
    ColourPass pass(picture);
    auto *levels = pass.add(new NodeAutolevels(-1));
    auto *bc = pass.add(new NodeBrightnessContrast(-1));
    ASSERT_EQ(term(pass.source, "rgb")->connect(term(levels, "in")), 0);
    ASSERT_EQ(term(levels, "rgb")->connect(term(bc, "in")), 0);
    pass.toResult(bc, "rgb");
    ASSERT_EQ(modeOf(levels)->setValue(1), 0);
    ASSERT_EQ(levels->paramContainer()->setFloatParam(QStringLiteral("Threshold Factor"), 2.0f), 1);
    ASSERT_EQ(bc->paramContainer()->setIntParam(QStringLiteral("Contrast Factor"), 30), 1);
    ASSERT_EQ(bc->paramContainer()->setIntParam(QStringLiteral("Brightness Factor"), -20), 1);
    const QImage before = pass.run();
    ASSERT_FALSE(before.isNull());
    // Stretched: some pixel reaches each end.
    int darkest = 255;
    int brightest = 0;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            darkest = std::min(darkest, qRed(before.pixel(x, y)));
            brightest = std::max(brightest, qRed(before.pixel(x, y)));
        }
    }
    EXPECT_EQ(darkest, 0);
    EXPECT_GT(brightest, 150);

    const std::unique_ptr<QDomDocument> stored(pass.graph.store(false));
    ZEFNodeGraph copy(nullptr);
    ASSERT_EQ(
        copy.load(stored->documentElement(), true, LTNodes::LoadAllConnections, nullptr, nullptr),
        0);
    LTNodes::Node *levelsAgain = copy.findFirstNode(NodeAutolevels::m_descriptor.uuid, false);
    ASSERT_NE(levelsAgain, nullptr);
    EXPECT_EQ(modeOf(levelsAgain)->value()->id, 1);
    EXPECT_FLOAT_EQ(
        levelsAgain->paramContainer()->getFloatParam(QStringLiteral("Threshold Factor")), 2.0f);
    ASSERT_EQ(copy.setUp(&picture, nullptr, nullptr, false), 0);
    for (const int threads : {1, 4}) {
        ASSERT_EQ(copy.filter(nullptr, threads), 0);
        EXPECT_EQ(*copy.filteredImage(), before) << threads << " threads";
    }
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join(QLatin1Char('\n')).toStdString();
}
