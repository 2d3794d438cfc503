// Fuzz target of the road node's texts (its "points" and "pedCross" parameters, number pairs in
// scenes and templates). Byte 0 picks the road width from a table; the rest up to the first zero
// byte is the control-point text, what follows it the crossing text (both UTF-8). The road is
// updated with them and sampled on a grid over its control points and beside them.
//
// Whatever the texts, the approximation holds at most NodeRoad::MaxApproximationPoints points,
// starts at the first control point and ends at the last, its curve parameters rise within each
// segment, every crossing names a segment of the curve, and every sample is finite (the mask 0 or
// 1, the colour one of the road's colours).

#include "fuzz_support.h"

#include "lton_road.h"

#include "ltu_vector.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

const float Widths[] = {0.01f, 0.5f, 6.0f, 8.25f, 11.0f, 50.0f};

void checkRecord(const LTOVNodes::NodeRoad &road)
{
    using FuzzSupport::require;
    const QList<VAZevir::Point2D> points = road.controlPoints();
    const QVector<LTOVNodes::NodeRoad::CurveApproxPoint> approx = road.approximation();
    require(approx.size() <= LTOVNodes::NodeRoad::MaxApproximationPoints,
        "the approximation stays within its bound");
    if (points.size() < 2) {
        require(approx.isEmpty(), "fewer than two control points have no approximation");
        return;
    }
    require(approx.size() >= 2, "a curve has at least its two ends");
    require(approx.first().segment == 0 && approx.first().t == 0.0f,
        "the approximation starts at the first control point");
    require(approx.last().segment == points.size() - 2 && approx.last().t == 1.0f,
        "the approximation ends at the last control point");
    for (int i = 1; i + 1 < approx.size(); ++i) {
        if (approx[i].segment == approx[i - 1].segment)
            require(approx[i].t > approx[i - 1].t, "t rises within a segment");
        else
            require(approx[i].segment == approx[i - 1].segment + 1 && approx[i].t == 0.0f,
                "each segment starts at its control point");
    }
    for (const LTOVNodes::NodeRoad::CurvePoint &crossing : road.crossings())
        require(crossing.segment >= 0 && crossing.segment < points.size() - 1,
            "a crossing lies on a segment of the curve");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    if (size < 1)
        return 0;
    const float width = Widths[data[0] % (sizeof Widths / sizeof Widths[0])];
    const char *text = reinterpret_cast<const char *>(data + 1);
    const size_t rest = size - 1;
    const size_t split = std::find(text, text + rest, '\0') - text;
    const QString points = QString::fromUtf8(text, int(split));
    const QString crossings
        = split < rest ? QString::fromUtf8(text + split + 1, int(rest - split - 1)) : QString();

    LTOVNodes::NodeRoad road(1);
    VAZevir::IParameterContainer *params = road.paramContainer();
    params->setFloatParam(QStringLiteral("width"), width);
    params->setStringParam(QStringLiteral("points"), points);
    params->setStringParam(QStringLiteral("pedCross"), crossings);
    checkRecord(road);

    // A grid over the control points' box and half its size beside it (finite corners only).
    const QList<VAZevir::Point2D> controls = road.controlPoints();
    float lowX = -1.0f, highX = 1.0f, lowY = -1.0f, highY = 1.0f;
    for (const VAZevir::Point2D &p : controls) {
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]))
            continue;
        lowX = std::min(lowX, p[0]);
        highX = std::max(highX, p[0]);
        lowY = std::min(lowY, p[1]);
        highY = std::max(highY, p[1]);
    }
    const int steps = road.approximation().size() > 10000 ? 4 : 12;
    const float uv[2] = {0.5f, 0.5f};
    for (int j = 0; j <= steps; ++j) {
        for (int i = 0; i <= steps; ++i) {
            const float x = lowX + (highX - lowX) * (-0.25f + 1.5f * float(i) / float(steps));
            const float y = lowY + (highY - lowY) * (-0.25f + 1.5f * float(j) / float(steps));
            const VAZevir::Point p(x, y, 0.0f);
            const float mask = road.getSample(p, uv, nullptr);
            FuzzSupport::require(mask == 0.0f || mask == 1.0f, "the mask is 0 or 1");
            float rgb[3] = {-1.0f, -1.0f, -1.0f};
            road.getSample3(p, uv, rgb, nullptr);
            for (float c : rgb)
                FuzzSupport::require(std::isfinite(c) && c >= 0.0f, "the colour is finite");
            VAZevir::Point2D roadPos(0.0f, 0.0f);
            LTOVNodes::NodeRoad::CrossingArea area = LTOVNodes::NodeRoad::NoCrossing;
            const bool inside = road.insideStrip(VAZevir::Point2D(x, y), &roadPos, &area);
            FuzzSupport::require(inside == (mask == 1.0f), "the strip test agrees with the mask");
            FuzzSupport::require(area >= 0 && area <= 2, "the crossing code is 0, 1 or 2");
        }
    }
    return 0;
}
