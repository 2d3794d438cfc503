#pragma once

// Graphs whose pixels read neighbourhoods of the picture, for the tests that compare a render on
// every thread with a pass on one: the shape of the shipped "Soft Glow" (a disc blur laid over the
// source in Screen at 70 %) and a blur of a blur, sharpened (each node reading the one before it
// around each pixel, through its cache). And an odd-sized picture whose colours and alpha differ
// from pixel to pixel, so that a row taken from the wrong place shows.

#include "ltn_terminal.h"
#include "ltzn_blend.h"
#include "ltzn_nodegraph.h"
#include "ltzn_sharpen.h"
#include "ltzn_transnodes.h"

#include <QImage>
#include <QString>

#include <string>

#include <gtest/gtest.h>

namespace ZefChains {

// w × h, straight alpha: colours from a small hash of the position; alpha from it as well unless
// opaque is set (a paint layer holds premultiplied pixels, so a layer's picture compares exactly
// only when opaque).
inline QImage oddPicture(int w, int h, bool opaque)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const unsigned v = unsigned(x) * 73856093u ^ unsigned(y) * 19349663u;
            line[x] = qRgba(int(v & 0xff), int((v >> 8) & 0xff), int((x * 5 + y * 3) & 0xff),
                opaque ? 255 : int(64 + ((v >> 16) % 192)));
        }
    }
    return image;
}

inline void link(LTNodes::Node *from, const char *out, LTNodes::Node *to, const char *in)
{
    ASSERT_EQ(from->getTerminal(QLatin1String(out))->connect(to->getTerminal(QLatin1String(in))), 0)
        << out << " -> " << in;
}

// The graph's source and result nodes, the result's links cut, after a set-up on picture.
struct Ends
{
    LTNodes::Node *source;
    LTNodes::Node *result;
};

inline Ends ends(LTZEFNodes::ZEFNodeGraph &graph, const QImage &picture)
{
    EXPECT_EQ(graph.setUp(&picture, nullptr, nullptr, false), 0);
    LTNodes::Node *source = graph.findFirstNode(LTZEFNodes::originalImageUuid(), false);
    LTNodes::Node *result = graph.findFirstNode(LTZEFNodes::filteredImageUuid(), false);
    result->getTerminal(QStringLiteral("rgb"))->disconnectAll(false);
    result->getTerminal(QStringLiteral("alpha"))->disconnectAll(false);
    return {source, result};
}

// source → blur (radius 8) → blend "foreground"; source → blend "background"; blend (Screen,
// opacity 70) → result; the source's alpha → result.
inline void buildGlow(LTZEFNodes::ZEFNodeGraph &graph, const QImage &picture)
{
    const Ends e = ends(graph, picture);
    LTNodes::Node *blur = graph.addNode(LTZEFNodes::NodeBlur::create(-1), -1);
    LTNodes::Node *blend = graph.addNode(LTZEFNodes::NodeBlend::create(-1), -1);
    ASSERT_TRUE(blur && blend);
    ASSERT_GE(blur->paramContainer()->setIntParam(QStringLiteral("radius"), 8), 0);
    ASSERT_GE(
        blend->paramContainer()->setListParam(QStringLiteral("mode"), QStringLiteral("Screen")), 0);
    ASSERT_GE(blend->paramContainer()->setIntParam(QStringLiteral("Opacity"), 70), 0);
    link(e.source, "rgb", blur, "in");
    link(blur, "out", blend, "foreground");
    link(e.source, "rgb", blend, "background");
    link(blend, "rgb", e.result, "rgb");
    link(e.source, "alpha", e.result, "alpha");
}

// source → blur (radius 3) → blur (radius 5) → sharpen → result; the source's alpha → result.
inline void buildBlurredTwiceAndSharpened(LTZEFNodes::ZEFNodeGraph &graph, const QImage &picture)
{
    const Ends e = ends(graph, picture);
    LTNodes::Node *first = graph.addNode(LTZEFNodes::NodeBlur::create(-1), -1);
    LTNodes::Node *second = graph.addNode(LTZEFNodes::NodeBlur::create(-1), -1);
    LTNodes::Node *sharpen = graph.addNode(LTZEFNodes::NodeSharpen::create(-1), -1);
    ASSERT_TRUE(first && second && sharpen);
    ASSERT_GE(first->paramContainer()->setIntParam(QStringLiteral("radius"), 3), 0);
    ASSERT_GE(second->paramContainer()->setIntParam(QStringLiteral("radius"), 5), 0);
    link(e.source, "rgb", first, "in");
    link(first, "out", second, "in");
    link(second, "out", sharpen, "in");
    link(sharpen, "out", e.result, "rgb");
    link(e.source, "alpha", e.result, "alpha");
}

struct Chain
{
    const char *name;
    void (*build)(LTZEFNodes::ZEFNodeGraph &, const QImage &);
};

inline const Chain Chains[] = {
    {"Soft Glow's blur and Screen", buildGlow},
    {"a blur of a blur, sharpened", buildBlurredTwiceAndSharpened},
};

// The graph's result of a pass on one thread, copied.
inline QImage onePass(LTZEFNodes::ZEFNodeGraph &graph, const QImage &picture)
{
    if (graph.setUp(&picture, nullptr, nullptr, false) != 0 || graph.filter(nullptr, 1) != 0
        || !graph.filteredImage())
        return QImage();
    return graph.filteredImage()->copy();
}

// "same" when a and b are alike pixel for pixel, else where they first differ.
inline std::string firstDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return "sizes or formats differ";
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                return "differ first at (" + std::to_string(x) + ", " + std::to_string(y)
                    + "): " + std::to_string(a.pixel(x, y)) + " / " + std::to_string(b.pixel(x, y));
            }
        }
    }
    return "same";
}

} // namespace ZefChains
