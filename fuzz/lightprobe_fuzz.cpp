// Fuzz target of the light-probe readers (PFM and Radiance HDR files the user names, or their
// bytes embedded in a scene). The input is read by both readers from an in-memory device; an
// image that loads is checked (size in range, colours finite and not negative), converted and
// mapped as a trace start would, and looked up and sampled.

#include "fuzz_support.h"

#include "lightprobe.h"
#include "tracerecords.h"

#include "ltu_random.h"

#include <QBuffer>

#include <cmath>
#include <cstddef>
#include <cstdint>

using LTTracer::LightProbe;

namespace {

bool usableColor(const VAZevir::Color &c)
{
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && c.r >= 0.0f
        && c.g >= 0.0f && c.b >= 0.0f;
}

void exercise(LightProbe &probe)
{
    FuzzSupport::require(probe.pixels() != nullptr, "a loaded probe has an image");
    FuzzSupport::require(probe.width() >= 1 && probe.width() <= 4096 && probe.height() >= 1
            && probe.height() <= 4096,
        "image size in 1..4096");
    for (int y = 0; y < probe.height(); ++y) {
        for (int x = 0; x < probe.width(); ++x)
            FuzzSupport::require(usableColor(probe.pixel(x, y)), "pixel finite and not negative");
    }

    probe.prepareLoadedImage();
    FuzzSupport::require(probe.height() >= 1, "a converted image keeps a row");

    VAZevir::UniformRandomGen gen(7, 1.0f, 0.0f);
    VAZevir::Ray rays[4];
    VAZevir::Color colors[4];
    float invPdf[4];
    probe.sample(4, rays, colors, invPdf, gen);
    for (int i = 0; i < 4; ++i) {
        FuzzSupport::require(usableColor(colors[i]), "photon colour usable");
        FuzzSupport::require(invPdf[i] >= 0.0f, "photon density not negative");
    }
    LTTracer::DirShapeSample samples[2];
    const VAZevir::Ray normal(VAZevir::Point(0, 0, 0), VAZevir::Vector(0.3f, -0.2f, 0.9f));
    probe.sample(normal, 2, samples, gen);
    for (const auto &s : samples)
        FuzzSupport::require(std::isfinite(s.weight) && s.weight >= 0.0f, "sample weight usable");
    LTTracer::SolidRay ray;
    ray.origin = VAZevir::Point(0, 0, 0);
    ray.direction = VAZevir::Vector(0.0f, 0.0f, -1.0f);
    FuzzSupport::require(usableColor(probe.color(ray)), "look-up usable");
    FuzzSupport::require(
        usableColor(probe.colorFast(VAZevir::Vector(1.0f, 0.5f, 0.0f))), "fast look-up usable");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    QBuffer device;
    device.setData(FuzzSupport::bytesOf(data, size));
    if (!device.open(QIODevice::ReadOnly))
        return 0;

    LightProbe probe(nullptr);
    if (probe.loadPfm(device) == 0)
        exercise(probe);
    else
        FuzzSupport::require(
            probe.pixels() == nullptr && probe.width() == 0, "refusal leaves no image");
    if (probe.loadHdr(device) == 0)
        exercise(probe);
    else
        FuzzSupport::require(
            probe.pixels() == nullptr && probe.width() == 0, "refusal leaves no image");
    return 0;
}
