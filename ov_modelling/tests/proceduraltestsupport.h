#pragma once

// What the tests of the procedural nodes (terrain, spot, slope) share: a scalar source node whose
// samples are a function of the point and the texture coordinates, and the registration of the
// tracer's and the modelling library's node types.

#include "lton_modellingtypes.h"
#include "tracertypes.h"

#include "lton_descriptors.h"
#include "lton_generators.h"
#include "lton_ovnode.h"

#include "ltn_node.h"
#include "ltn_nodepublisher.h"

#include "ltu_vector.h"

#include <QString>
#include <QUuid>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace ProceduralTest {

using Sample = std::function<float(const VAZevir::Point &, const float (&)[2])>;

inline const LTOVNodes::OVNodeDescriptor &functionSourceType()
{
    static const LTOVNodes::OVNodeDescriptor type(QStringLiteral("test.functionsource"),
        QUuid(QStringLiteral("{7c7c7c7c-1111-2222-3333-444444444444}")),
        QStringLiteral("Function Source"), QString(), nullptr, nullptr, nullptr);
    return type;
}

// A scalar source with the output "out" (masks 0/3) whose sample is sample(p, uv). The function
// must be safe to call from several threads at once.
class FunctionSource : public LTOVNodes::OVNode, public LTOVNodes::Base1DGenerator
{
public:
    explicit FunctionSource(Sample sample, const QString &name = QStringLiteral("source"))
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, name, nullptr)
        , LTOVNodes::OVNode(0, name, nullptr)
        , container(this, QStringLiteral("test.functionsource"), QString())
        , sample(std::move(sample))
    {
        addTerminal(QStringLiteral("out"), 0, 3, VAZevir::HelpItem());
    }

    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override
    {
        return &functionSourceType();
    }
    const LTOVNodes::Base1DGenerator *toBase1DGenerator() const override { return this; }
    float getSample(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *) const override
    {
        return sample(p, uv);
    }

    LTNodes::NodeParameterContainer container;
    Sample sample;
};

// A source of one value everywhere.
inline Sample constant(float value)
{
    return [value](const VAZevir::Point &, const float (&)[2]) { return value; };
}

// The weighted mean of sample around (cx, cy) for a spot of size (sx, sy): a raster from -1/8 to
// 1/8 of the size in steps of 1/20 of it, weighted by half the diagonal minus the distance.
inline double weightedMean(const Sample &sample, float cx, float cy, float sx, float sy)
{
    const double radius = 0.5 * std::sqrt(double(sx) * sx + double(sy) * sy);
    double sum = 0.0;
    double weights = 0.0;
    for (int j = 0; j < 6; ++j) {
        for (int i = 0; i < 6; ++i) {
            const double x = (-0.125 + 0.05 * i) * sx;
            const double y = (-0.125 + 0.05 * j) * sy;
            const float px = float(cx + x);
            const float py = float(cy + y);
            const float uv[2] = {px, py};
            const double w = radius - std::sqrt(x * x + y * y);
            sum += w * sample(VAZevir::Point(px, py, 0.0f), uv);
            weights += w;
        }
    }
    return sum / weights;
}

class ProceduralNodes : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        LTTracer::registerTracerTypes();
        LTOVNodes::registerModellingTypes();
    }
};

} // namespace ProceduralTest
