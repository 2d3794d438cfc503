#pragma once

// A root image-effect graph for the colour node tests: set up with a seeded RGB32 picture, its
// result node unlinked from the source so a test links what it wants to it, and passes run on one
// and on four threads, which must give the same pixels.

#include "zeftestnodes.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRandomGenerator>

namespace ZefTest {

// A w × h RGB32 picture of seeded random colours (alpha 255).
inline QImage seededPicture(int w, int h, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage picture(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            picture.setPixel(x, y, 0xff000000u | (random.generate() & 0x00ffffffu));
    }
    return picture;
}

class ColourPass
{
public:
    explicit ColourPass(const QImage &picture)
        : m_picture(picture)
        , graph(nullptr)
    {
        EXPECT_EQ(graph.setUp(&m_picture, nullptr, nullptr, false), 0);
        source = graph.findFirstNode(LTZEFNodes::originalImageUuid(), false);
        result = graph.findFirstNode(LTZEFNodes::filteredImageUuid(), false);
        term(result, "rgb")->disconnectAll(false);
    }

    // The node added to the graph (which owns it from then on).
    template<typename T>
    T *add(T *node)
    {
        EXPECT_NE(graph.addNode(node, -1), nullptr);
        return node;
    }
    // Links the terminal of node with the result's colour input.
    void toResult(LTNodes::Node *node, const char *terminal)
    {
        EXPECT_EQ(term(node, terminal)->connect(term(result, "rgb")), 0);
    }
    // Links the terminal of node with the result's alpha input (replacing the source's alpha).
    void alphaFrom(LTNodes::Node *node, const char *terminal)
    {
        term(result, "alpha")->disconnectAll(false);
        EXPECT_EQ(term(node, terminal)->connect(term(result, "alpha")), 0);
    }
    // The picture of a pass on one thread, checked against a pass on four.
    QImage run()
    {
        if (graph.filter(nullptr, 1) != 0) {
            ADD_FAILURE() << "the pass on one thread failed";
            return QImage();
        }
        const QImage one = *graph.filteredImage();
        if (graph.filter(nullptr, 4) != 0) {
            ADD_FAILURE() << "the pass on four threads failed";
            return QImage();
        }
        EXPECT_EQ(*graph.filteredImage(), one) << "one and four threads differ";
        return one;
    }
    const QImage &picture() const { return m_picture; }

private:
    QImage m_picture;

public:
    LTZEFNodes::ZEFNodeGraph graph;
    LTNodes::Node *source = nullptr;
    LTNodes::Node *result = nullptr;
};

// The number of pixels of result that differ from expected(x, y), the first one reported.
template<typename Expected>
int countMismatches(const QImage &result, Expected expected)
{
    int mismatches = 0;
    for (int y = 0; y < result.height(); ++y) {
        for (int x = 0; x < result.width(); ++x) {
            const QRgb want = expected(x, y);
            if (result.pixel(x, y) != want && mismatches++ == 0) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << std::hex
                              << result.pixel(x, y) << " instead of " << want;
            }
        }
    }
    return mismatches;
}

} // namespace ZefTest
