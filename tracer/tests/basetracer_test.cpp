// The life of a tracer: creation, the ownership of its progress callback, the default callback's
// log line, the processor probe, the attachment of a scene graph and the answers of a tracer
// that has no scene graph yet.

#include "basetracer.h"
#include "cpuinfo.h"
#include "ground.h"
#include "mcpathtracer.h"
#include "nodecamera.h"
#include "tracerecords.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

using namespace LTTracer;

namespace {

// A tracer that lets the test run the first step of preparing a trace and set the trace state
// the scratch arrays are sized from.
class PreparingTracer : public MCPathTracer
{
public:
    using BaseTracer::adoptDefaultCallback;

    // What a trace sets before it calls onTraceStart: the thread count, the captured sample
    // count and its own copy of the settings.
    void setTraceState(int threads, int samples)
    {
        m_threadCount = threads;
        m_traceSamples = samples;
        m_traceParams = renderParams();
    }
};

// Counts its reports and tells when it dies.
class CountingCallback : public ITracerCallback
{
public:
    explicit CountingCallback(bool *destroyed)
        : destroyed(destroyed)
    { }
    ~CountingCallback() override { *destroyed = true; }
    void progressInfo(const TraceStat *) override { ++reports; }

    bool *destroyed;
    int reports = 0;
};

// Collects the warnings written while it is alive.
class WarningCapture
{
public:
    WarningCapture() { previous = qInstallMessageHandler(&WarningCapture::handle); }
    ~WarningCapture() { qInstallMessageHandler(previous); }

    static QStringList messages;

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type == QtWarningMsg)
            messages << message;
    }

    QtMessageHandler previous;
};

QStringList WarningCapture::messages;

} // namespace

TEST(BaseTracerTest, CreateTracerMakesAPathTracer)
{
    std::unique_ptr<ITracer> tracer(createTracer());
    ASSERT_NE(tracer, nullptr);
    EXPECT_NE(dynamic_cast<MCPathTracer *>(tracer.get()), nullptr);
    EXPECT_EQ(tracer->paramContainer()->name(), QStringLiteral("basetracer"));
    EXPECT_EQ(tracer->graph(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Callback ownership

TEST(BaseTracerTest, TracerWithoutSetCallbackCreatesAndOwnsADefaultCallback)
{
    PreparingTracer tracer;
    EXPECT_EQ(tracer.callback(), nullptr);
    EXPECT_FALSE(tracer.ownsCallback());

    tracer.adoptDefaultCallback();
    ITracerCallback *created = tracer.callback();
    ASSERT_NE(dynamic_cast<DefaultCallback *>(created), nullptr);
    EXPECT_TRUE(tracer.ownsCallback());
    // Prepared again: the same one is kept. The tracer deletes it (the leak checker watches).
    tracer.adoptDefaultCallback();
    EXPECT_EQ(tracer.callback(), created);
}

TEST(BaseTracerTest, AfterSetCallbackTheTracerNeverCreatesOne)
{
    bool destroyed = false;
    auto mine = std::make_unique<CountingCallback>(&destroyed);
    {
        PreparingTracer tracer;
        tracer.adoptDefaultCallback();
        // Replacing the default callback deletes it (the leak checker watches).
        EXPECT_EQ(tracer.setCallback(mine.get()), 0);
        EXPECT_EQ(tracer.callback(), mine.get());
        EXPECT_FALSE(tracer.ownsCallback());
        tracer.adoptDefaultCallback();
        EXPECT_EQ(tracer.callback(), mine.get());

        // No callback at all, for good.
        tracer.setCallback(nullptr);
        tracer.adoptDefaultCallback();
        EXPECT_EQ(tracer.callback(), nullptr);
        EXPECT_FALSE(tracer.ownsCallback());

        tracer.setCallback(mine.get());
    }
    // The caller's callback outlives the tracer.
    EXPECT_FALSE(destroyed);
}

TEST(BaseTracerTest, DefaultCallbackWritesOneLineWithCarriageReturnUntilTheLastTile)
{
    const struct
    {
        int percent;
        int done;
        int total;
        const char *line;
    } cases[] = {
        {0, 0, 4, "  0% completed    \r"},
        {37, 3, 8, " 37% completed    \r"},
        {99, 15, 16, " 99% completed    \r"},
        {100, 16, 16, "100% completed    \n"},
        // A record whose counts went past the total still ends the line.
        {100, 3, 2, "100% completed    \n"},
    };
    DefaultCallback callback;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        TraceStat stat;
        stat.percent = c.percent;
        stat.tilesDone = c.done;
        stat.tilesTotal = c.total;
        WarningCapture::messages.clear();
        {
            WarningCapture capture;
            callback.progressInfo(&stat);
        }
        ASSERT_EQ(WarningCapture::messages.size(), 1);
        EXPECT_EQ(WarningCapture::messages.at(0), QString::fromLatin1(c.line));
        // The record's mutex is free again.
        EXPECT_TRUE(stat.mutex.tryLock());
        stat.mutex.unlock();
    }
}

// ---------------------------------------------------------------------------------------------
// Processor probe

TEST(BaseTracerTest, ProcessorProbeDecidesTheTriangleLibraryAndCanBeOverridden)
{
    const CpuInfo cpu;
    const bool all = cpu.hasSSE2 && cpu.hasSSE3 && cpu.hasSSSE3 && cpu.hasSSE41 && cpu.hasSSE42;
    EXPECT_EQ(cpu.supportsTriangleLibrary(), all);

    MCPathTracer tracer;
    EXPECT_EQ(tracer.libraryUsable(), all);
    tracer.setLibraryUsable(false);
    EXPECT_FALSE(tracer.libraryUsable());
}

#if defined(__x86_64__)
// Every 64-bit x86 processor has long mode, MMX, SSE and SSE2, and leaf 0 names its vendor in
// twelve printable characters (EBX, EDX, ECX).
TEST(BaseTracerTest, ProcessorProbeReadsTheFeaturesEvery64BitProcessorHas)
{
    const CpuInfo cpu;
    EXPECT_EQ(cpu.hasX64, 1);
    EXPECT_EQ(cpu.hasMMX, 1);
    EXPECT_EQ(cpu.hasSSE, 1);
    EXPECT_EQ(cpu.hasSSE2, 1);

    int regs[4] = {0, 0, 0, 0};
    cpuid(regs, 0);
    EXPECT_GE(regs[0], 1);
    QByteArray vendor;
    for (int reg : {regs[1], regs[3], regs[2]})
        vendor.append(reinterpret_cast<const char *>(&reg), 4);
    ASSERT_EQ(vendor.size(), 12);
    for (char ch : vendor)
        EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << int(ch);
}
#endif

// ---------------------------------------------------------------------------------------------
// What a tracer without a scene graph answers

TEST(BaseTracerTest, TraceCannotStartAndQueriesFindNothing)
{
    MCPathTracer tracer;
    unsigned char buffer[4 * 4] = {};
    EXPECT_EQ(tracer.trace(buffer, Bgr32, 16, Fast, nullptr), -1);
    for (unsigned char byte : buffer)
        EXPECT_EQ(byte, 0);
    EXPECT_EQ(tracer.update(), 0);

    const VAZevir::Ray ray(VAZevir::Point(0, 0, 10), VAZevir::Vector(0, 0, -1));
    HitRecord hit;
    EXPECT_EQ(tracer.findClosestObject(ray, hit, LTOVNodes::VisibilityActive, 0.0f), 0);
    EXPECT_EQ(hit.distance, 1000000.0f);
    EXPECT_EQ(hit.path, nullptr);

    const VAZevir::Point p0(0, 0, 0);
    const VAZevir::Point p1(1, 2, 3);
    const float steps[3] = {1, 1, 1};
    float snapped[3] = {-1000, -1000, -1000};
    LTOVNodes::TransformPath *paths[3] = {nullptr, nullptr, nullptr};
    const VAZevir::Point result = tracer.snapToObjects(p0, p1, VAZevir::Vector(1, 2, 3),
        LTOVNodes::SnapToCorners | LTOVNodes::SnapToCenters, steps, 1.0f, snapped, paths, nullptr);
    EXPECT_EQ(result.x(), 1.0f);
    EXPECT_EQ(result.y(), 2.0f);
    EXPECT_EQ(result.z(), 3.0f);
    float t = 1000000.0f;
    tracer.snapToObjectsAlongDelta(p0, t, VAZevir::Vector(1, 0, 0), LTOVNodes::SnapToCorners, steps,
        1.0f, snapped, paths, nullptr);
    EXPECT_EQ(t, 1000000.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(snapped[i], -1000.0f);
        EXPECT_EQ(paths[i], nullptr);
    }

    // The empty box, the reset one.
    const VAZevir::BoundingBox box = tracer.sceneBox();
    EXPECT_EQ(box.min.x(), 1000000.0f);
    EXPECT_EQ(box.max.x(), -1000000.0f);

    VAZevir::Vector first(1, 0, 0);
    VAZevir::Vector second(0, 1, 0);
    EXPECT_FALSE(tracer.envLightDirections(first, second));
    EXPECT_EQ(tracer.envLightTexture(8, 8, 24), nullptr);
}

TEST(BaseTracerTest, AbortFlagAndStoredValues)
{
    MCPathTracer tracer;
    EXPECT_FALSE(tracer.isAborted());
    tracer.abortTrace();
    EXPECT_TRUE(tracer.isAborted());

    // The tracer's own default air material until setAir names another.
    EXPECT_NE(tracer.air(), nullptr);
    const auto *material = reinterpret_cast<const BaseMaterial *>(&tracer);
    EXPECT_EQ(tracer.setAir(material), 0);
    EXPECT_EQ(tracer.air(), material);
    EXPECT_EQ(tracer.setSceneTime(1.5f, 2.5f), 0);
    EXPECT_EQ(tracer.sceneTime(0), 1.5f);
    EXPECT_EQ(tracer.sceneTime(1), 2.5f);
}

TEST(BaseTracerTest, ScratchArraysAreNullUntilATraceStarts)
{
    PreparingTracer tracer;
    EXPECT_EQ(tracer.samplePoints(), nullptr);
    EXPECT_EQ(tracer.sampleColors(), nullptr);
    EXPECT_EQ(tracer.lightSamples(), nullptr);

    tracer.setTraceState(2, 5);
    EXPECT_EQ(tracer.onTraceStart(), 0);
    EXPECT_NE(tracer.samplePoints(), nullptr);
    EXPECT_NE(tracer.sampleColors(), nullptr);
    ASSERT_NE(tracer.lightSamples(), nullptr);
    // Three shadow rays for each of two threads, default samples.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(tracer.lightSamples()[i].weight, 0.0f);

    // Without shadow rays there is no light-sample array.
    tracer.paramContainer()->setIntParam(QStringLiteral("shadowRays"), 0);
    tracer.setTraceState(2, 5);
    EXPECT_EQ(tracer.onTraceStart(), 0);
    EXPECT_EQ(tracer.lightSamples(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Scene graph attachment

TEST(BaseTracerTest, SetGraphAttachesTheRootAndGivesItACameraGraph)
{
    registerTracerTypes();
    MCPathTracer tracer;
    LTOVNodes::OVNodeGraph root(nullptr, nullptr);
    root.setName(QStringLiteral("Scene"));

    EXPECT_EQ(tracer.setGraph(&root), 0);
    EXPECT_EQ(tracer.graph(), &root);
    EXPECT_EQ(root.name(), QStringLiteral("Root"));
    EXPECT_EQ(root.getTracer(), static_cast<ITracer *>(&tracer));
    EXPECT_EQ(tracer.ground()->graph(), &root);
    // No camera in the graph: a sub-graph "Camera" is added with a new camera node in it.
    ASSERT_EQ(root.numNodes(), 1);
    EXPECT_EQ(root.node(0)->name(), QStringLiteral("Camera"));
    const LTNodes::NodeGraph *cameraGraph = root.node(0)->toNodeGraph();
    ASSERT_NE(cameraGraph, nullptr);
    ASSERT_EQ(cameraGraph->numNodes(), 1);
    ASSERT_NE(tracer.cameraNode(), nullptr);
    EXPECT_EQ(static_cast<LTNodes::Node *>(tracer.cameraNode()), cameraGraph->node(0));

    // Attached again, the tracer finds that camera instead of adding another.
    NodeCamera *camera = tracer.cameraNode();
    EXPECT_EQ(tracer.setGraph(nullptr), 0);
    EXPECT_EQ(tracer.setGraph(&root), 0);
    EXPECT_EQ(root.numNodes(), 1);
    EXPECT_EQ(tracer.cameraNode(), camera);

    // A camera node that dies is forgotten: without a camera there is nothing to render.
    LTNodes::NodeGraph *cameraHolder = root.node(0)->toNodeGraph();
    EXPECT_EQ(cameraHolder->removeNode(cameraHolder->node(0)), 0);
    EXPECT_EQ(tracer.cameraNode(), nullptr);
    EXPECT_EQ(tracer.trace(nullptr, Bgr32, 0, Fast, nullptr), -1);

    EXPECT_EQ(tracer.setGraph(nullptr), 0);
    EXPECT_EQ(tracer.graph(), nullptr);
    EXPECT_EQ(root.getTracer(), nullptr);
    EXPECT_EQ(tracer.ground()->graph(), nullptr);
}

TEST(BaseTracerTest, TracerForgetsAGraphThatDies)
{
    MCPathTracer tracer;
    {
        LTOVNodes::OVNodeGraph root(nullptr, nullptr);
        tracer.setGraph(&root);
    }
    EXPECT_EQ(tracer.graph(), nullptr);
    EXPECT_EQ(tracer.ground()->graph(), nullptr);
    // A new graph can be attached; detaching the dead one touches nothing.
    LTOVNodes::OVNodeGraph next(nullptr, nullptr);
    EXPECT_EQ(tracer.setGraph(&next), 0);
    EXPECT_EQ(next.getTracer(), static_cast<ITracer *>(&tracer));
}

TEST(BaseTracerTest, GraphOutlivingItsTracerIsLeftWithoutIt)
{
    LTOVNodes::OVNodeGraph root(nullptr, nullptr);
    {
        MCPathTracer tracer;
        tracer.setGraph(&root);
    }
    EXPECT_EQ(root.getTracer(), nullptr);
}
