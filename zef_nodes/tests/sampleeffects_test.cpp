// Sample effects filtered end to end: five small graphs over a 320 × 240 test picture, each result
// and the last node's preview compared with reference pictures stored beside the test (in data/),
// every other node's preview drawn. The results are written to OVALDRA_SCREENSHOT_DIR, when it
// names a folder, as zef_sample_<effect>.png (the previews as zef_sample_<effect>_preview.png).

#include "zeftestnodes.h"

#include "ltzn_blend.h"
#include "ltzn_checker.h"
#include "ltzn_chromaticaberration.h"
#include "ltzn_frame.h"
#include "ltzn_gradient3color.h"
#include "ltzn_lookup.h"

#include "warningcollectingtest.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <cstdlib>
#include <functional>

using LTZEFNodes::ZEFNodeGraph;
using ZefTest::term;

namespace {

class SampleEffects : public WarningCollectingTest
{ };

// Colour bands across, brightness down, and blue squares of 20 pixels with sharp edges.
QImage testPicture()
{
    QImage picture(320, 240, QImage::Format_ARGB32);
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            const int square = ((x / 20) + (y / 20)) % 2 == 0 ? 220 : 30;
            picture.setPixel(x, y, qRgba(x * 255 / 319, y * 255 / 239, square, 255));
        }
    }
    return picture;
}

// The graph's source and result nodes, the result's colour input freed.
struct Ends
{
    explicit Ends(ZEFNodeGraph &graph)
        : source(graph.findFirstNode(LTZEFNodes::originalImageUuid(), false))
        , result(graph.findFirstNode(LTZEFNodes::filteredImageUuid(), false))
    {
        term(result, "rgb")->disconnectAll(false);
    }
    LTNodes::Node *source;
    LTNodes::Node *result;
};

void link(LTNodes::Node *from, const char *out, LTNodes::Node *to, const char *in)
{
    ASSERT_EQ(term(from, out)->connect(term(to, in)), 0) << out << " -> " << in;
}

void setInt(LTNodes::Node *node, const char *name, int value)
{
    ASSERT_GE(node->paramContainer()->setIntParam(QLatin1String(name), value), 0) << name;
}

void setFloat(LTNodes::Node *node, const char *name, float value)
{
    ASSERT_GE(node->paramContainer()->setFloatParam(QLatin1String(name), value), 0) << name;
}

// Each builder adds its nodes and returns the one that feeds the result.
using Builder = std::function<LTNodes::Node *(ZEFNodeGraph &, const Ends &)>;

LTNodes::Node *vignette(ZEFNodeGraph &graph, const Ends &ends)
{
    // An elliptic frame that fades to black from a rim inside its edge.
    LTNodes::Node *frame = graph.addNode(new LTZEFNodes::NodeFrame(-1), -1);
    setFloat(frame, "hmargin", 0.85f);
    setFloat(frame, "vmargin", 0.85f);
    setFloat(frame, "hroundness", 2.0f);
    setFloat(frame, "vroundness", 2.0f);
    setFloat(frame, "frame_width", 0.3f);
    link(ends.source, "rgb", frame, "in");
    return frame;
}

LTNodes::Node *mosaic(ZEFNodeGraph &graph, const Ends &ends)
{
    // Checks of 16 × 16 across the squares' edges, each the picture's colour at its centre.
    LTNodes::Node *checker = graph.addNode(new LTZEFNodes::NodeChecker(-1), -1);
    link(ends.source, "rgb", checker, "color1");
    link(ends.source, "rgb", checker, "color2");
    setInt(checker, "Repeat H", 20);
    setInt(checker, "Repeat V", 15);
    setInt(checker, "Solid fill", 1);
    return checker;
}

LTNodes::Node *ripple(ZEFNodeGraph &graph, const Ends &ends)
{
    // Two grey noises of different seeds move the picture by up to 9.6 and 7.2 pixels.
    LTNodes::Node *deform = graph.addNode(new LTZEFNodes::NodeLookup(-1), -1);
    link(ends.source, "rgb", deform, "in");
    const char *const axes[] = {"x", "y"};
    for (int i = 0; i < 2; ++i) {
        LTNodes::Node *noise = graph.addNode(QStringLiteral("generator.noise"), -1);
        setInt(noise, "seed", 3 + 40 * i);
        link(noise, "out", deform, axes[i]);
    }
    setFloat(deform, "deformStrength", 0.6f);
    return deform;
}

LTNodes::Node *fringe(ZEFNodeGraph &graph, const Ends &ends)
{
    // The strongest fixed fringe: five pixels each way.
    LTNodes::Node *aberration = graph.addNode(new LTZEFNodes::NodeChromaticAberration(-1), -1);
    link(ends.source, "rgb", aberration, "in");
    setInt(aberration, "strength", 100);
    return aberration;
}

LTNodes::Node *tintedBlur(ZEFNodeGraph &graph, const Ends &ends)
{
    // The blurred picture multiplied by a three-colour gradient.
    LTNodes::Node *blur = graph.addNode(QStringLiteral("operator.blur"), -1);
    setInt(blur, "radius", 3);
    link(ends.source, "rgb", blur, "in");
    LTNodes::Node *gradient = graph.addNode(new LTZEFNodes::NodeGradient3Color(-1), -1);
    LTNodes::Node *blend = graph.addNode(new LTZEFNodes::NodeBlend(-1), -1);
    link(blur, "out", blend, "background");
    link(gradient, "out", blend, "foreground");
    blend->paramContainer()->setListParam(QStringLiteral("mode"), LTZEFNodes::NodeBlend::Multiply);
    return blend;
}

// Whether two pictures of the same size differ by at most 1 in any colour channel; the first
// point that differs more is named.
testing::AssertionResult withinOne(const QImage &picture, const QImage &reference)
{
    if (picture.size() != reference.size())
        return testing::AssertionFailure() << "the sizes differ";
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb a = picture.pixel(x, y);
            const QRgb b = reference.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 1 || std::abs(qGreen(a) - qGreen(b)) > 1
                || std::abs(qBlue(a) - qBlue(b)) > 1) {
                return testing::AssertionFailure()
                    << "(" << x << ", " << y << ") is " << std::hex << a << ", not " << b;
            }
        }
    }
    return testing::AssertionSuccess();
}

TEST_F(SampleEffects, FilteredPicturesAndPreviewsMatchTheirReferences)
{
    struct Effect
    {
        const char *name;
        Builder build;
    };
    const Effect effects[] = {
        {"vignette", vignette},
        {"mosaic", mosaic},
        {"ripple", ripple},
        {"fringe", fringe},
        {"tinted_blur", tintedBlur},
    };
    const QImage picture = testPicture();
    const QString shots = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    for (const Effect &effect : effects) {
        SCOPED_TRACE(effect.name);
        const QString file = QStringLiteral("zef_sample_%1.png").arg(QLatin1String(effect.name));
        ZEFNodeGraph graph(nullptr);
        ASSERT_EQ(graph.setUp(&picture, nullptr, nullptr, false), 0);
        const Ends ends(graph);
        LTNodes::Node *last = effect.build(graph, ends);
        ASSERT_FALSE(HasFatalFailure());
        link(last, last->getTerminal(QStringLiteral("out")) ? "out" : "rgb", ends.result, "rgb");
        ASSERT_EQ(graph.filter(nullptr, 2), 0);
        ASSERT_NE(graph.filteredImage(), nullptr);
        const QImage filtered = *graph.filteredImage();
        if (!shots.isEmpty())
            EXPECT_TRUE(filtered.save(QDir(shots).filePath(file)));

        const QImage reference(QDir(QStringLiteral(ZEFTEST_DATA_DIR)).filePath(file));
        if (reference.isNull()) {
            ADD_FAILURE() << "no reference " << file.toStdString();
            continue;
        }
        EXPECT_TRUE(withinOne(filtered, reference));
        // The last node's thumbnail, against a reference of its own.
        QImage preview(80, 80, QImage::Format_ARGB32);
        ASSERT_EQ(last->getPreview(&preview), 0);
        const QString previewFile
            = QStringLiteral("zef_sample_%1_preview.png").arg(QLatin1String(effect.name));
        if (!shots.isEmpty())
            EXPECT_TRUE(preview.save(QDir(shots).filePath(previewFile)));
        const QImage previewReference(QDir(QStringLiteral(ZEFTEST_DATA_DIR)).filePath(previewFile));
        EXPECT_TRUE(withinOne(preview, previewReference)) << previewFile.toStdString();
        // Every other node draws a thumbnail of the picture's shape.
        for (int i = 0; i < graph.numNodes(); ++i) {
            QImage thumbnail(80, 80, QImage::Format_ARGB32);
            LTNodes::Node *node = graph.node(i);
            if (node->getPreview(&thumbnail) == 0)
                EXPECT_EQ(thumbnail.size(), QSize(80, 60))
                    << node->descriptor()->path.toStdString();
        }
    }
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join(QLatin1Char('\n')).toStdString();
}

TEST_F(SampleEffects, MosaicAndFringePixelsFollowTheirDefinitions)
{
    // The stored references, checked at a few points against the picture they were made from.
    const QImage picture = testPicture();
    const QImage mosaic(
        QDir(QStringLiteral(ZEFTEST_DATA_DIR)).filePath(QStringLiteral("zef_sample_mosaic.png")));
    const QImage fringe(
        QDir(QStringLiteral(ZEFTEST_DATA_DIR)).filePath(QStringLiteral("zef_sample_fringe.png")));
    ASSERT_FALSE(mosaic.isNull());
    ASSERT_FALSE(fringe.isNull());
    // Checks of 320 / 20 = 16 and 240 / 15 = 16: a pixel shows the picture at its check's centre.
    for (const QPoint p : {QPoint(0, 0), QPoint(37, 100), QPoint(319, 239), QPoint(200, 17)}) {
        const QPoint centre((p.x() / 16) * 16 + 8, (p.y() / 16) * 16 + 8);
        EXPECT_EQ(mosaic.pixel(p) & 0xffffff, picture.pixel(centre) & 0xffffff)
            << p.x() << ", " << p.y();
    }
    // Strength 100: red in place, green from 5 pixels down and right, blue from 5 up and left.
    for (const QPoint p : {QPoint(100, 100), QPoint(19, 19), QPoint(60, 41)}) {
        const QRgb c = fringe.pixel(p);
        EXPECT_EQ(qRed(c), qRed(picture.pixel(p)));
        EXPECT_EQ(qGreen(c), qGreen(picture.pixel(p + QPoint(5, 5))));
        EXPECT_EQ(qBlue(c), qBlue(picture.pixel(p - QPoint(5, 5))));
    }
}

} // namespace
