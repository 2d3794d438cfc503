// The scripted scalar generator: 0.5 everywhere without a source, the source's value with one.

#include "proceduraltestsupport.h"

#include "lton_script1dgen.h"

#include <QImage>

using ProceduralTest::ProceduralNodes;
using VAZevir::Point;

namespace {

using ScriptedGenerator = ProceduralNodes;

float sample(const LTOVNodes::NodeScript1DGen &node, const Point &p, float u, float v)
{
    const float uv[2] = {u, v};
    return node.getSample(p, uv, nullptr);
}

float heightOfPoint(const Point &p)
{
    return p.x() + 10.0f * p.z();
}

} // namespace

TEST_F(ScriptedGenerator, WithoutSourceItIsOneHalfEverywhere)
{
    LTOVNodes::NodeScript1DGen node(1);
    EXPECT_TRUE(node.paramContainer()->paramLists().isEmpty());
    EXPECT_EQ(node.toBase1DGenerator(), static_cast<const LTOVNodes::Base1DGenerator *>(&node));
    for (const Point &p : {Point(0, 0, 0), Point(-3.5f, 2.0f, 1e6f)}) {
        EXPECT_EQ(sample(node, p, 0.0f, 0.0f), 0.5f);
        EXPECT_EQ(sample(node, p, 0.7f, -2.0f), 0.5f);
    }
    QImage preview(8, 8, QImage::Format_ARGB32);
    preview.fill(Qt::black);
    EXPECT_EQ(node.getPreview(&preview), 0);
    for (int y = 0; y < preview.height(); ++y) {
        for (int x = 0; x < preview.width(); ++x)
            ASSERT_EQ(qRed(preview.pixel(x, y)), 186) << x << "," << y;
    }
}

TEST_F(ScriptedGenerator, AnAttachedSourceAnswersForThePointAlone)
{
    LTOVNodes::NodeScript1DGen node(1);
    const LTOVNodes::Script1DSampleSource source {&heightOfPoint};
    node.setSampleSource(&source);
    const Point p(1.5f, 0.0f, 0.25f);
    EXPECT_EQ(sample(node, p, 0.0f, 0.0f), 4.0f);
    EXPECT_EQ(sample(node, p, 0.9f, 0.1f), 4.0f);
    node.setSampleSource(nullptr);
    EXPECT_EQ(sample(node, p, 0.0f, 0.0f), 0.5f);
}
