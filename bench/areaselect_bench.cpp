// Rectangle selection by sampling: one ray per pixel of the rectangle over a grid of 300 spheres
// (20 x 15) seen by an orthographic 1000 x 800 view, pixel (x, y) looking down from
// (x / 100, -y / 100, 10). Sizes: the full view (1000 x 800) and an odd part of it (333 x 257).
//
// RectangleSelect is the core's operation (scene refresh, rays, distinct hit paths, one object
// lookup per path). PerRayObjectLookup is the comparison point: the same rays with the object
// looked up for every hit ray, as a sampler without the path collection would do.

#include "skin_bench_support.h"

#include "ovcore.h"

#include "ltf_ngobject.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"
#include "tracerecords.h"
#include "tracertypes.h"

#include <QApplication>
#include <QSet>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

QApplication *application()
{
    static int argc = 1;
    static char name[] = "areaselect_bench";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        auto *made = new QApplication(argc, argv);
        LTTracer::registerTracerTypes();
        return made;
    }();
    BenchSupport::useProgramSkin();
    return app;
}

VAZevir::Ray rayAt(int x, int y)
{
    return VAZevir::Ray(VAZevir::Point(float(x) / 100.0f, -float(y) / 100.0f, 10.0f),
        VAZevir::Vector(0.0f, 0.0f, -1.0f));
}

// A UI-less core with 20 x 15 spheres of radius 0.15 (the unit-diameter primitive at scale 0.3),
// 0.5 apart, over the view's 10 x 8 units.
std::unique_ptr<OVCore> makeScene()
{
    application();
    auto core = std::make_unique<OVCore>(nullptr);
    LTOVNodes::OVNodeGraph *root = core->tracer()->graph();
    for (int row = 0; row < 15; ++row) {
        for (int col = 0; col < 20; ++col) {
            LTOVNodes::OVNodeGraph *graph = root->addSubGraph(-1);
            LTOVNodes::OVNode *shape = graph->addNode(QStringLiteral("geometry.shape"), -1);
            LTOVNodes::OVNode *transform = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
            if (!shape || !transform) {
                std::abort();
            }
            shape->paramContainer()->setIntParam(QStringLiteral("primitiveType"), 0);
            shape->connect(QStringLiteral("out"), transform, QStringLiteral("in"));
            const float position[3] = {0.25f + 0.5f * float(col), -0.25f - 0.5f * float(row), 0.0f};
            const float scale[3] = {0.3f, 0.3f, 0.3f};
            transform->paramContainer()->setFloatGroupParam(QStringLiteral("position"), position);
            transform->paramContainer()->setFloatGroupParam(QStringLiteral("scale"), scale);
        }
    }
    core->updateAfterChangingGraph(nullptr);
    core->tracer()->update();
    return core;
}

void RectangleSelect(benchmark::State &state)
{
    std::unique_ptr<OVCore> core = makeScene();
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const QPoint from(0, 0);
    const QPoint to(width - 1, height - 1);
    const VAZevir::Ray corners[4] = {rayAt(from.x(), from.y()), rayAt(from.x(), to.y()),
        rayAt(to.x(), to.y()), rayAt(to.x(), from.y())};
    for (auto _ : state) {
        core->rectangleSelect(corners, from, to, nullptr, LTOVNodes::SelectAreaWindow);
        benchmark::DoNotOptimize(core->selectedObjects().size());
    }
    state.counters["selected"] = double(core->selectedObjects().size());
    state.SetItemsProcessed(state.iterations() * int64_t(width) * int64_t(height));
}

void PerRayObjectLookup(benchmark::State &state)
{
    std::unique_ptr<OVCore> core = makeScene();
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const QFlags<LTOVNodes::VisibilityFlags> flags(LTOVNodes::VisibleInSceneViews);
    for (auto _ : state) {
        QSet<LTNGObject *> objects;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                LTTracer::HitRecord hit;
                if (!core->tracer()->findClosestObject(rayAt(x, y), hit, flags, 0.5f) || !hit.path)
                    continue;
                if (LTNGObject *object = core->pathObject(hit.path, nullptr))
                    objects.insert(object);
            }
        }
        benchmark::DoNotOptimize(objects.size());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(width) * int64_t(height));
}

} // namespace

BENCHMARK(RectangleSelect)->Args({1000, 800})->Args({333, 257})->Unit(benchmark::kMillisecond);
BENCHMARK(PerRayObjectLookup)->Args({1000, 800})->Args({333, 257})->Unit(benchmark::kMillisecond);
