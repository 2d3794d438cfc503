// The start of a background render job: the window-less core the render queue builds for a queued
// render, made up to ready to render as the queue makes it (the core, the main core's template
// store, the stored scene read into the job's graph with its render settings), over a storage
// folder that holds the starter library's scripts. Scenes: one sphere with a plain material and
// 100 of them (10 x 10), each with the camera.
//
// JobStart is the job as the queue builds it. JobStartWithScriptEngine is the comparison point:
// the same job with its script engine made as well (the AngelScript engine with the object model,
// the builder's and the parse API registered, the scripts folder read), which is what every job
// paid at start-up while each core built its engine with it.

#include "bench_support.h"
#include "skin_bench_support.h"

#include "ovcore.h"
#include "ovrenderjob.h"

#include "itracer.h"
#include "lton_modellingtypes.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"
#include "tracertypes.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Adds one sphere object graph at (x, y, 0) with a plain material between its shape and its
// transform, as the objects of a real scene have.
void addSphere(OVCore &core, float x, float y)
{
    LTOVNodes::OVNodeGraph *graph = core.tracer()->graph()->addSubGraph(-1);
    LTOVNodes::OVNode *shape = graph->addNode(QStringLiteral("geometry.shape"), -1);
    LTOVNodes::OVNode *transform = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
    LTOVNodes::OVNode *dispatcher = graph->addNode(QStringLiteral("matdispatcher"), -1);
    LTOVNodes::OVNode *material = graph->addNode(QStringLiteral("material.material"), -1);
    if (!shape || !transform || !dispatcher || !material) {
        std::fprintf(stderr, "a node type of the scene is not registered\n");
        std::abort();
    }
    shape->paramContainer()->setIntParam(QStringLiteral("primitiveType"), 0);
    shape->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom"));
    material->connect(QStringLiteral("out"), dispatcher, QStringLiteral("mat1"));
    dispatcher->connect(QStringLiteral("out"), transform, QStringLiteral("in"));
    const float position[3] = {x, y, 0.0f};
    transform->paramContainer()->setFloatGroupParam(QStringLiteral("position"), position);
}

// The storage folder with the starter scripts, and the two scenes as the queue stores them.
struct Setup
{
    Setup()
    {
        qputenv("OVALDRA_STORAGE_DIR", storage.path().toLocal8Bit());
        const QDir starter(QStringLiteral(OVBENCH_STARTER_SCRIPTS));
        const QString scripts = storage.path() + QStringLiteral("/scripts/");
        QDir().mkpath(scripts);
        const QFileInfoList files = starter.entryInfoList(QDir::Files);
        for (const QFileInfo &file : files)
            QFile::copy(file.filePath(), scripts + file.fileName());
        if (files.isEmpty()) {
            std::fprintf(stderr, "no starter scripts in %s\n", OVBENCH_STARTER_SCRIPTS);
            std::abort();
        }
        oneSphere = storeScene(1);
        hundredSpheres = storeScene(10);
    }

    // The scene of side x side spheres 2 apart, stored from a main core of its own.
    static QByteArray storeScene(int side)
    {
        OVCore main(nullptr);
        for (int row = 0; row < side; ++row) {
            for (int col = 0; col < side; ++col)
                addSphere(main, 2.0f * float(col), 2.0f * float(row));
        }
        main.updateAfterChangingGraph(nullptr);
        main.initCamera(true);
        const QByteArray scene = OVRenderJob::storeScene(&main);
        if (scene.isEmpty()) {
            std::fprintf(stderr, "the scene was not stored\n");
            std::abort();
        }
        return scene;
    }

    QTemporaryDir storage;
    QByteArray oneSphere;
    QByteArray hundredSpheres;
    // The main core's store as the queue hands it to every job: a window-less main has none.
    OVTemplateContainer *mainStore = nullptr;
};

std::unique_ptr<Setup> g_setup;

// Builds a job over scene each iteration, timed up to ready to render (with the script engine
// made too when withEngine); the job is deleted untimed. The engine is made right after the
// core, where the core's construction made it: made after the scene, its reading of the scripts
// folder would also pay for the allocator's tidying of what reading the scene left behind.
void jobStart(benchmark::State &state, const QByteArray &scene, bool withEngine)
{
    for (auto _ : state) {
        const auto start = BenchSupport::Clock::now();
        auto *job = new OVCore(nullptr);
        // Where the core's construction made the engine, before the scene comes.
        const bool engineMade = !withEngine || job->scriptEngine();
        job->setExternalTemplaceContainer(g_setup->mainStore);
        const bool loaded = OVRenderJob::loadScene(job, scene);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        const bool camera = job->camera() != nullptr;
        delete job;
        if (!loaded || !camera || !engineMade) {
            state.SkipWithError("the job did not get its scene, its camera or its engine");
            return;
        }
    }
}

void jobStartOneSphere(benchmark::State &state)
{
    jobStart(state, g_setup->oneSphere, false);
}

void jobStartWithEngineOneSphere(benchmark::State &state)
{
    jobStart(state, g_setup->oneSphere, true);
}

void jobStartHundredSpheres(benchmark::State &state)
{
    jobStart(state, g_setup->hundredSpheres, false);
}

void jobStartWithEngineHundredSpheres(benchmark::State &state)
{
    jobStart(state, g_setup->hundredSpheres, true);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    BenchSupport::useProgramSkin();
    // The settings of the benchmark, not the user's.
    QCoreApplication::setOrganizationName(QStringLiteral("OvaldraBench"));
    QCoreApplication::setApplicationName(QStringLiteral("RenderJobStart"));
    LTTracer::registerTracerTypes();
    LTOVNodes::registerModellingTypes();
    g_setup = std::make_unique<Setup>();
    BenchSupport::initialize(argc, argv, 5);
    BenchSupport::registerTimed({
        {"JobStart/1", jobStartOneSphere, 0},
        {"JobStartWithScriptEngine/1", jobStartWithEngineOneSphere, 0},
        {"JobStart/100", jobStartHundredSpheres, 0},
        {"JobStartWithScriptEngine/100", jobStartWithEngineHundredSpheres, 0},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("render job start, 1 sphere / the same with the script engine",
        "JobStart/1", "JobStartWithScriptEngine/1", std::string());
    reporter.printRatio("render job start, 100 spheres / the same with the script engine",
        "JobStart/100", "JobStartWithScriptEngine/100", std::string(),
        BenchSupport::RatioSpacing::None);
    g_setup.reset();
    benchmark::Shutdown();
    return reporter.finish();
}
