// Fuzz target of image-effect graph documents (image-effect projects, which come from downloads):
// the input is loaded into a root graph keeping the stored uids with every link found, set up with
// a 12 × 9 ARGB32 picture and a mask, filtered on two threads (cancelled after 200 ms), and every
// node at any depth draws a 16 × 16 and an 8 × 8 preview and is sampled at three pixels through
// each of its interfaces and those of its terminals (the colour, conversion and maths nodes'
// colour samples carry alpha 0; curve values lie in 0..1), and a run of a row of each interface
// gives the same samples. The graph is then stored and reopened twice, each time from the
// document the graph before it stored; from the first reopening on, what a graph writes it must
// read back unchanged. Documents of more than 64 nodes are passed over.

#include "fuzz_support.h"

#include "ltn_nodegraph.h"
#include "ltu_statusobserver.h"
#include "ltzn_gammacurve.h"
#include "ltzn_node.h"
#include "ltzn_nodegraph.h"

#include <QDomDocument>
#include <QDomElement>
#include <QElapsedTimer>
#include <QImage>
#include <QVector>

#include <cstddef>
#include <cstdint>
#include <memory>

using LTZEFNodes::ZEFNodeGraph;

namespace {

const int MaximumNodes = 64;

// The node elements of a document, at any depth.
int countNodes(const QDomElement &element)
{
    int count = 0;
    for (QDomElement nodes = element.firstChildElement(QStringLiteral("nodes")); !nodes.isNull();
         nodes = nodes.nextSiblingElement(QStringLiteral("nodes"))) {
        for (QDomElement node = nodes.firstChildElement(); !node.isNull();
             node = node.nextSiblingElement())
            count += 1 + countNodes(node);
    }
    return count;
}

// Asks to stop 200 ms after the pass started; takes calls from every thread.
class TimedObserver : public VAZevir::StatusObserver
{
public:
    void started() override { m_clock.start(); }
    void statusChanged(const QString &) override { }
    void operationStarted(double) override { }
    void completePercentChanged(double current, double total) override
    {
        if (current < 0.0 || current > 1.0001 || current != total)
            FuzzSupport::require(false, "progress is a fraction reported twice");
    }
    void completed() override { }
    bool cancelationRequested() override { return m_clock.isValid() && m_clock.elapsed() > 200; }

private:
    QElapsedTimer m_clock;
};

// The node types whose colour samples are held to alpha 0 here: the colour adjustment, channel
// and HSY nodes.
bool keepsAlphaZero(const LTNodes::Node *node)
{
    static const QStringList types {QStringLiteral("operator.rgba"), QStringLiteral("operator.hsv"),
        QStringLiteral("operator.inversion"), QStringLiteral("operator.levels"),
        QStringLiteral("operator.splitRGBtoHSV"), QStringLiteral("operator.joinHSVtoRGB"),
        QStringLiteral("operator.splitRGBtoCMYK"), QStringLiteral("operator.joinCMYKtoRGB"),
        QStringLiteral("operator.hsy"), QStringLiteral("operator.joinHSYtoRGB"),
        QStringLiteral("operator.splitHSV")};
    // The conversion, threshold and maths nodes.
    static const QStringList mathsTypes {QStringLiteral("operator.convert1dto3d"),
        QStringLiteral("operator.convert3dto1d"), QStringLiteral("operator.threshold"),
        QStringLiteral("operator.Maths.trigonometric"), QStringLiteral("operator.Maths.max"),
        QStringLiteral("operator.Maths.min"), QStringLiteral("operator.Maths.ceil"),
        QStringLiteral("operator.Maths.floor"), QStringLiteral("operator.Maths.round"),
        QStringLiteral("operator.Maths.logarithm"), QStringLiteral("operator.Maths.if"),
        QStringLiteral("operator.Maths.power"), QStringLiteral("operator.Maths.root")};
    return types.contains(node->descriptor()->path)
        || mathsTypes.contains(node->descriptor()->path);
}

// A curve node's values lie in 0..1 wherever it is asked.
void sampleCurve(const LTNodes::Node *node)
{
    const auto *curve = dynamic_cast<const LTZEFNodes::BaseCurveGenerator *>(node);
    if (!curve || !curve->toBaseCurveGenerator())
        return;
    for (const double x : {-1.0, 0.0, 0.3, 1.0, 7.0}) {
        const double v = curve->toBaseCurveGenerator()->valueAt(x);
        FuzzSupport::require(v >= 0.0 && v <= 1.0, "curve values lie in 0..1");
    }
}

void sample(const LTZEFNodes::Base1DGenerator *grey, const LTZEFNodes::Base3DGenerator *colour,
    bool alphaZero)
{
    for (const QPoint &p : {QPoint(0, 0), QPoint(5, 4), QPoint(11, 8)}) {
        if (grey)
            grey->getSample(p);
        if (colour) {
            const QRgb c = colour->getSample3(p);
            FuzzSupport::require(!alphaZero || qAlpha(c) == 0, "colour samples carry alpha 0");
        }
    }
    // A run of a row, from left of the picture to right of it, gives the same samples.
    const int left = -2;
    const int n = 16;
    const int y = 4;
    if (grey) {
        unsigned char row[n];
        grey->getRow(left, y, n, row);
        for (int i = 0; i < n; ++i) {
            FuzzSupport::require(row[i] == grey->getSample(QPoint(left + i, y)),
                "a run of a row gives the grey samples");
        }
    }
    if (colour) {
        QRgb row[n];
        colour->getRow3(left, y, n, row);
        for (int i = 0; i < n; ++i) {
            FuzzSupport::require(row[i] == colour->getSample3(QPoint(left + i, y)),
                "a run of a row gives the colour samples");
        }
    }
}

// The automatic adjustment, brightness and contrast and logarithmic correction nodes, whose colour
// samples are held to alpha 0 as well.
bool correctsWithAlphaZero(const LTNodes::Node *node)
{
    static const QStringList types {QStringLiteral("operator.autocontrast"),
        QStringLiteral("operator.autolevels"), QStringLiteral("operator.normalize"),
        QStringLiteral("operator.equalize"), QStringLiteral("operator.brightness_contrast"),
        QStringLiteral("operator.logarithmicCorrection")};
    return types.contains(node->descriptor()->path);
}

void drawPreviews(const LTNodes::NodeGraph &graph)
{
    // A copy: asking a node may sort the graph's own list again.
    const QList<LTNodes::Node *> nodes = graph.nodeList();
    for (LTNodes::Node *node : nodes) {
        for (const int side : {16, 8}) {
            QImage preview(side, side, QImage::Format_ARGB32);
            const int result = node->getPreview(&preview);
            FuzzSupport::require(
                result < 0 || (preview.width() <= side && preview.height() <= side),
                "a preview never grows");
        }
        if (const auto *zef = dynamic_cast<const LTZEFNodes::ZEFNode *>(node)) {
            const bool alphaZero = keepsAlphaZero(node) || correctsWithAlphaZero(node);
            sample(zef->toBase1DGenerator(), zef->toBase3DGenerator(), alphaZero);
            for (int i = 0; i < node->numTerminals(); ++i) {
                if (const auto *t
                    = dynamic_cast<const LTZEFNodes::ZEFTerminal *>(node->terminal(i)))
                    sample(t->toBase1DGenerator(), t->toBase3DGenerator(), alphaZero);
            }
        }
        sampleCurve(node);
        if (const LTNodes::NodeGraph *inner = node->toNodeGraph())
            drawPreviews(*inner);
    }
}

QDomDocument storeWhole(const ZEFNodeGraph &graph)
{
    const std::unique_ptr<QDomDocument> stored(graph.store(true));
    QDomDocument written;
    FuzzSupport::require(
        written.setContent(stored->toString()), "a stored graph is well-formed XML");
    return written;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    QDomDocument input;
    if (!FuzzSupport::parseXml(data, size, input))
        return 0;
    const QDomElement root = input.documentElement();
    if (countNodes(root) > MaximumNodes)
        return 0;

    ZEFNodeGraph graph(nullptr);
    graph.load(root, true, LTNodes::LoadAllConnections, nullptr, nullptr);

    QImage picture(12, 9, QImage::Format_ARGB32);
    QVector<uint8_t> mask(12 * 9);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 12; ++x) {
            picture.setPixel(x, y, qRgba(x * 20, y * 28, (x + y) * 12, (x * y * 7) & 0xff));
            mask[y * 12 + x] = static_cast<uint8_t>((x + 3 * y) % 5 == 0 ? 0 : 40 * (x % 7));
        }
    }
    FuzzSupport::require(
        graph.setUp(&picture, mask.data(), nullptr, false) == 0, "an ARGB32 picture is taken");
    TimedObserver observer;
    if (graph.filter(&observer, 2) == 0) {
        const QImage *result = graph.filteredImage();
        FuzzSupport::require(result && result->size() == picture.size(),
            "a pass gives a picture of the rectangle's size");
    }
    drawPreviews(graph);

    const QDomDocument stored = storeWhole(graph);
    ZEFNodeGraph reopened(nullptr);
    FuzzSupport::require(
        reopened.load(stored.documentElement(), true, LTNodes::LoadAllConnections, nullptr, nullptr)
            == 0,
        "a stored graph loads");
    const QDomDocument settled = storeWhole(reopened);
    ZEFNodeGraph again(nullptr);
    FuzzSupport::require(
        again.load(settled.documentElement(), true, LTNodes::LoadAllConnections, nullptr, nullptr)
            == 0,
        "a stored graph loads");
    const QStringList unordered {QStringLiteral("nodes"), QStringLiteral("connections")};
    FuzzSupport::require(FuzzSupport::canonicalText(storeWhole(again).documentElement(), unordered)
            == FuzzSupport::canonicalText(settled.documentElement(), unordered),
        "a stored graph reads back unchanged");
    return 0;
}
