// Whole renders of a scene whose light sends no photons, with photon maps on and off, in one run.
//
// Scene: a white diffuse floor (20 x 20) with two white diffuse balls and a glass ball on it,
// lit by a square light (half side 0.5, emission 60, 3 above the floor) whose shape has no
// emission sampler (the tracer tests' emitting square): it sends no photons, so a photon map
// built for it holds none. Each render goes through the graph's camera node (at (0, -5, 2),
// looking at the origin), as the application's renders do, so every render with photon maps
// builds its map anew. Settings of the Normal preset (5 reflections, 7 samples, 7 shadow rays,
// noise reduction, photon maps of size 3 with 20 final-gathering rays), one render thread, at
// 64 x 48 pixels and at 97 x 61 (tiles cut by the image's edges). The photon map's cost is the
// time with the map over the time without it at the same size (wall-clock time: the render runs
// on the tracer's own threads); the counter "mean" is the mean of the image's red, green and
// blue bytes, which must agree between the two. Run with --benchmark_repetitions and
// --benchmark_enable_random_interleaving=true so that both sides see the same load; pinned to
// one core (taskset -c N) the figures leave out where the scheduler moves the render thread
// after the shooting thread ran.

#include "lightdoubles.h"
#include "scenetestobjects.h"
#include "shadingdoubles.h"

#include "mcpathtracer.h"
#include "nodecamera.h"
#include "rendersettings.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"
#include "lton_visibilityflags.h"

#include "ltu_params.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace LTTracer;
using VAZevir::Color;
using VAZevir::Point;
using VAZevir::Vector;

namespace {

struct Scene
{
    Scene()
    {
        registerTracerTypes();
        white.add(&lambert, 1.0f);
        glass.add(&refractor, 1.0f);
        glass.surface.ior = 1.5f;
        SceneTest::addObject(root, &floor, 0.0f, 0.0f, 0.0f).shapeNode->shading = &white;
        SceneTest::addObject(root, &left, -1.2f, 0.5f, 0.6f).shapeNode->shading = &white;
        SceneTest::addObject(root, &right, 1.1f, -0.2f, 0.5f).shapeNode->shading = &white;
        SceneTest::addObject(root, &clear, 0.0f, 1.5f, 0.7f).shapeNode->shading = &glass;
        SceneTest::Object lamp = SceneTest::addObject(root, &square, 0.0f, 0.0f, 3.0f,
            LTOVNodes::DefaultVisibilityFlags | LTOVNodes::EmitsLight);
        lamp.shapeNode->emission = Color(60.0f, 60.0f, 60.0f, 1.0f);

        VAZevir::IParameterContainer *params = tracer.paramContainer();
        params->setListParam(QStringLiteral("rendQuality"), Normal);
        params->setIntParam(QStringLiteral("threads"), 1);
        // Progress goes to the window's bar in the program; no progress lines here.
        tracer.setCallback(nullptr);
        tracer.setGraph(&root);
    }
    ~Scene() { tracer.setGraph(nullptr); }

    // Renders width x height pixels with photon maps on or off; the mean of the colour bytes.
    double render(int width, int height, bool photonMaps)
    {
        VAZevir::IParameterContainer *params = tracer.paramContainer();
        params->setIntParam(QStringLiteral("enablePhotonMap"), photonMaps ? 1 : 0);
        VAZevir::IParameterContainer *camera = tracer.cameraNode()->paramContainer();
        camera->setIntParam(QStringLiteral("pixWidth"), width);
        camera->setIntParam(QStringLiteral("pixHeight"), height);
        image.assign(std::size_t(width) * std::size_t(height) * 4, 0);
        tracer.trace(image.data(), Bgra32, width * 4, RenderQuality(-1), nullptr);
        double sum = 0.0;
        for (std::size_t i = 0; i < image.size(); i += 4)
            sum += image[i] + image[i + 1] + image[i + 2];
        return sum / double(3 * width * height);
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    ShadingTest::Lambert lambert;
    ShadingTest::Refractor refractor;
    ShadingTest::Material white;
    ShadingTest::Material glass;
    ShadingTest::Quad floor {Point(0, 0, 0), Vector(10, 0, 0), Vector(0, 10, 0)};
    ShadingTest::ShadedSphere left {Point(0, 0, 0), 0.6f};
    ShadingTest::ShadedSphere right {Point(0, 0, 0), 0.5f};
    ShadingTest::ShadedSphere clear {Point(0, 0, 0), 0.7f};
    LightTest::EmittingSquare square {0.5f};
    MCPathTracer tracer;
    std::vector<unsigned char> image;
};

Scene &scene()
{
    static Scene shared;
    return shared;
}

// Arguments: width, height, photon maps (0 off, 1 on).
void BM_RenderWithoutPhotonLights(benchmark::State &state)
{
    Scene &s = scene();
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const bool photonMaps = state.range(2) != 0;
    double mean = 0.0;
    for (auto _ : state)
        mean = s.render(width, height, photonMaps);
    state.counters["mean"] = mean;
    state.SetLabel(photonMaps ? "map on" : "map off");
}

BENCHMARK(BM_RenderWithoutPhotonLights)
    ->ArgNames({"width", "height", "map"})
    ->Args({64, 48, 0})
    ->Args({64, 48, 1})
    ->Args({97, 61, 0})
    ->Args({97, 61, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
