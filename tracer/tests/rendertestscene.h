#pragma once

// Doubles for render tests: a pinhole camera that counts its camera rays per pixel (and can send
// every odd sample of a pixel away from the scene), a material provider with constant emission
// for hand-built transformation paths, and a small scene of one emissive sphere around or in
// front of a camera at the origin that looks along +y.
//
// The camera's counters are atomics, so render threads may cast through it at once; everything
// else is set up and read on the test's thread between traces.

#include "scenetestobjects.h"

#include "pinhole.h"
#include "tracerecords.h"

#include "lton_geometricnode.h"
#include "lton_nodegraph.h"

#include "ltu_color.h"
#include "ltu_vector.h"

#include <atomic>
#include <memory>

namespace RenderTest {

// A pinhole camera that counts the camera rays of each pixel. With missOddSamples, sample 1, 3,
// 5, ... of every pixel is sent backwards (away from a scene in front of the camera).
class CountingCamera : public LTTracer::PinholeCamera
{
public:
    using LTTracer::PinholeCamera::castRay;

    // Sets the camera up at the origin looking along +y (up +z, 60 degrees) for a width x height
    // image with an optional crop rectangle, and clears the counters.
    void setUpImage(int width, int height, const int *crop = nullptr)
    {
        setUp(width, height, VAZevir::Point(0.0f, 0.0f, 0.0f), VAZevir::Point(0.0f, 1.0f, 0.0f),
            VAZevir::Vector(0.0f, 0.0f, 1.0f), 60.0f, true, crop);
        counts.reset(new std::atomic<int>[std::size_t(width) * std::size_t(height)]);
        for (int i = 0; i < width * height; ++i)
            counts[std::size_t(i)] = 0;
        total = 0;
        withOffset = 0;
    }

    void castRay(LTTracer::SolidRay &ray, int x, int y, int sample, float (&position)[2],
        const float (*offset)[2]) const override
    {
        LTTracer::PinholeCamera::castRay(ray, x, y, sample, position, offset);
        const int column = x + pixWidth() / 2;
        const int row = y + pixHeight() / 2;
        if (counts && column >= 0 && row >= 0 && column < pixWidth() && row < pixHeight())
            ++counts[std::size_t(row) * std::size_t(pixWidth()) + std::size_t(column)];
        ++total;
        if (offset)
            ++withOffset;
        if (missOddSamples && sample % 2 == 1) {
            ray.direction = VAZevir::Vector(0.0f, 0.0f, 0.0f) - ray.direction;
            ray.hasNeighbours = false;
        }
    }

    // Camera rays cast for the pixel in column x, row y since the last setUpImage.
    int count(int x, int y) const
    {
        return counts[std::size_t(y) * std::size_t(pixWidth()) + std::size_t(x)];
    }

    bool missOddSamples = false;
    // Camera rays in all, and those cast with a pixel offset (jittered).
    mutable std::atomic<int> total {0};
    mutable std::atomic<int> withOffset {0};

private:
    std::unique_ptr<std::atomic<int>[]> counts;
};

// A material provider with a constant emission and a chosen coordinate mode that applies no
// transform of its own; it is not a node, so it stands for a provider on the object's own knot.
class ConstantEmitter : public LTTracer::MaterialProvider
{
public:
    int coordMode() const override { return mode; }
    bool generateUvTexture(int, int, unsigned char *) const override { return false; }
    QList<VAZevir::Color> getAvgMaterialColors() const override { return {}; }
    void getLocalProps2(LTTracer::LocalScatterProps &, LTTracer::HitRecord &, bool) const override
    { }
    VAZevir::Color getEmittedLight(const LTTracer::HitRecord &) const override { return emission; }
    VAZevir::Color getAverageEmission() const override { return emission; }

    int mode = 0;
    VAZevir::Color emission {0.0f, 0.0f, 0.0f, 1.0f};
};

// One emissive sphere under a root graph (the graph owns the nodes, the scene the shape). With
// around set, a sphere of radius 10 about the origin, so that every camera ray from the origin
// hits it; otherwise a sphere of radius radius about (0, distance, 0).
struct EmissiveScene
{
    EmissiveScene(
        const VAZevir::Color &emission, bool around, float radius = 1.0f, float distance = 5.0f)
        : sphere(new SceneTest::Sphere(VAZevir::Point(0.0f, 0.0f, 0.0f), around ? 10.0f : radius))
    {
        object = SceneTest::addObject(root, sphere.get(), 0.0f, around ? 0.0f : distance, 0.0f);
        object.shapeNode->emission = emission;
    }

    std::unique_ptr<SceneTest::Sphere> sphere;
    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    SceneTest::Object object;
};

} // namespace RenderTest
