// The trace driver: refusals, the quality override on the trace's own settings, tile hand-out
// order, progress reports, abort from another thread, equal output from one and many render
// threads, the ray queries a trace counts, the camera node's frame read from the paths the trace
// itself brought up to date, and the statistics log.
//
// Most cases use a tracer whose tile tracing only records the tile and fills the tile's bins with
// a known colour, so that the driver is tested apart from ray tracing; one case renders a real
// emissive scene.

#include "rendertestscene.h"
#include "scenetestobjects.h"

#include "mcpathtracer.h"
#include "pinhole.h"
#include "tracertypes.h"

#include "lton_graphutils.h"
#include "lton_nodegraph.h"

#include "ltu_params_choice.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

using namespace LTTracer;
using VAZevir::Color;
using VAZevir::Point;
using VAZevir::Vector;

namespace {

using Tile = std::pair<int, int>;

// A tile traced (traced = true) or reported by the progress callback, by pixel origin.
struct TileEvent
{
    bool traced;
    Tile tile;
};

// Tile tracing that records each tile (pixel origin) and the settings it saw, and fills the
// blocks of the tile's pixels inside the render region with binColour split evenly over the
// bins. Optionally blocks in its first tile until released, so that a test can abort a render
// in progress without timing.
class RecordingTracer : public BaseTracer
{
public:
    int onTraceStart() override { return 0; }

    int traceTile(int x, int y, int w, int h, int index) override
    {
        bool first = false;
        {
            QMutexLocker locker(&mutex);
            first = tiles.empty();
            tiles.push_back(Tile(x, y));
            if (events)
                events->push_back(TileEvent {true, Tile(x, y)});
            threadIndices.insert(index);
            seenSamples = traceParams().samples;
            seenVolumeStep = traceParams().volumeStep;
            seenFilter = traceParams().filteringMode;
        }
        if (first && duringFirstTile)
            duringFirstTile();
        if (first && blockFirstTile) {
            started.release();
            proceed.acquire();
        }
        const int *region = renderRegion();
        const float share = 1.0f / float(m_binsPerPixel);
        for (int py = y; py < y + h; ++py) {
            for (int px = x; px < x + w; ++px) {
                if (region
                    && (px < region[0] || px > region[2] || py < region[1] || py > region[3]))
                    continue;
                Color *block = colorBlock(px, py);
                const Color c = binColour ? binColour(px, py) : Color(0.0f, 0.0f, 0.0f, 1.0f);
                for (int b = 0; b < m_binsPerPixel; ++b)
                    block[b] = Color(c.r * share, c.g * share, c.b * share, 1.0f);
            }
        }
        return 0;
    }

    const Color *colourBuffer() const { return m_colorBuffer; }
    const unsigned char *tileMap() const { return m_tileMap; }
    int threadCount() const { return m_threadCount; }

    QMutex mutex;
    std::vector<Tile> tiles;
    std::set<int> threadIndices;
    int seenSamples = -1;
    float seenVolumeStep = -1.0f;
    int seenFilter = -1;
    std::vector<TileEvent> *events = nullptr;
    std::function<Color(int, int)> binColour;
    std::function<void()> duringFirstTile;
    bool blockFirstTile = false;
    QSemaphore started;
    QSemaphore proceed;
};

// One progress report as the callback saw it.
struct Report
{
    int tileX;
    int tileY;
    int tilesDone;
    int tilesTotal;
    int percent;
    Qt::HANDLE thread;
};

// Keeps every report; the tracer serializes the calls.
class RecordingCallback : public ITracerCallback
{
public:
    void progressInfo(const TraceStat *stat) override
    {
        QMutexLocker locker(&stat->mutex);
        reports.push_back(Report {stat->tileX, stat->tileY, stat->tilesDone, stat->tilesTotal,
            stat->percent, QThread::currentThreadId()});
        if (events)
            events->push_back(TileEvent {false, Tile(stat->tileX, stat->tileY)});
    }

    std::vector<Report> reports;
    std::vector<TileEvent> *events = nullptr;
};

class FunctionThread : public QThread
{
public:
    explicit FunctionThread(std::function<void()> body)
        : m_body(std::move(body))
    { }

protected:
    void run() override { m_body(); }

private:
    std::function<void()> m_body;
};

class TraceDriverTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { registerTracerTypes(); }

    void SetUp() override
    {
        ASSERT_EQ(tracer.setGraph(&root), 0);
        tracer.setCallback(&callback);
        tracer.paramContainer()->setIntParam(QStringLiteral("threads"), 1);
    }
    void TearDown() override { tracer.setGraph(nullptr); }

    void setUpCamera(int width, int height, const int *crop = nullptr)
    {
        camera.setUp(
            width, height, Point(0, 0, 0), Point(0, 1, 0), Vector(0, 0, 1), 60.0f, true, crop);
        buffer.assign(std::size_t(width) * std::size_t(height) * 4, 0);
        stride = width * 4;
    }

    int render(ColorSpace cs = Bgr32, RenderQuality q = RenderQuality(-1))
    {
        return tracer.trace(buffer.data(), cs, stride, q, &camera);
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    RecordingTracer tracer;
    RecordingCallback callback;
    PinholeCamera camera;
    std::vector<unsigned char> buffer;
    int stride = 0;
};

// ---------------------------------------------------------------------------------------------
// Refusals

TEST_F(TraceDriverTest, RefusesWhatCannotBeRenderedWithoutTouchingTheBuffer)
{
    PinholeCamera neverSetUp;
    setUpCamera(8, 8);
    struct Case
    {
        const char *what;
        int cs;
        const ICamera *camera;
        bool nullBuffer;
    };
    const Case cases[] = {
        {"camera never set up (0 x 0)", Bgr32, &neverSetUp, false},
        {"layout below 0", -1, &camera, false},
        {"layout above 3", 4, &camera, false},
        {"no buffer", Bgr32, &camera, true},
    };
    for (const Case &c : cases) {
        std::vector<unsigned char> guard(8 * 8 * 4, 0x5a);
        EXPECT_EQ(tracer.trace(c.nullBuffer ? nullptr : guard.data(), ColorSpace(c.cs), 32,
                      RenderQuality(-1), c.camera),
            -1)
            << c.what;
        for (unsigned char byte : guard)
            ASSERT_EQ(byte, 0x5a) << c.what;
        EXPECT_TRUE(tracer.tiles.empty()) << c.what;
        EXPECT_TRUE(callback.reports.empty()) << c.what;
    }
    // The same tracer then renders normally.
    EXPECT_EQ(render(), 0);
    EXPECT_EQ(tracer.tiles.size(), 1u);
}

// A node whose trace start fails, and one before it that counts its start and stop.
class TraceNode : public SceneTest::ObjectNode
{
public:
    TraceNode(const QString &name, int startResult)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, name, nullptr)
        , SceneTest::ObjectNode(name)
        , m_startResult(startResult)
    { }
    int onTraceStart() override
    {
        ++starts;
        return m_startResult;
    }
    void onTraceStop() override { ++stops; }

    int starts = 0;
    int stops = 0;

private:
    int m_startResult;
};

TEST_F(TraceDriverTest, FailedGraphStartStopsTheGraphAndReturnsMinusOne)
{
    auto *prepared = new TraceNode(QStringLiteral("prepared"), 0);
    auto *failing = new TraceNode(QStringLiteral("failing"), -1);
    root.addNode(prepared, -1);
    root.addNode(failing, -1);
    setUpCamera(8, 8);
    EXPECT_EQ(render(Bgr32, Highest), -1);
    EXPECT_EQ(prepared->starts, 1);
    // What the nodes before the failing one prepared is released again.
    EXPECT_EQ(prepared->stops, 1);
    EXPECT_TRUE(tracer.tiles.empty());
    EXPECT_EQ(tracer.renderParams().samples, 5);
}

// ---------------------------------------------------------------------------------------------
// The quality override works on the trace's own copy of the settings

TEST_F(TraceDriverTest, QualityOverrideAppliesToTheTraceOnly)
{
    VAZevir::IParameterContainer &c = *tracer.paramContainer();
    ASSERT_EQ(c.getListParam(QStringLiteral("rendQuality"))->id, int(Fast));
    c.setListParam(QStringLiteral("filteringMode"), 2);
    const RenderParams before = tracer.renderParams();
    ASSERT_EQ(before.samples, 5);
    ASSERT_EQ(before.volumeStep, 0.1f);
    setUpCamera(16, 16);

    struct Case
    {
        int q;
        int samples;
        float volumeStep;
        int filter;
    };
    // Preset rows: Preview 1 sample, volume step 0.5 and the non-overlapping box; Highest 100
    // samples and 0.01. -1 and the current level (Fast) leave the live values (5 samples, not the
    // Fast row's 2); a level outside 0..5 applies nothing.
    const Case cases[] = {
        {-1, 5, 0.1f, 2},
        {Fast, 5, 0.1f, 2},
        {Highest, 100, 0.01f, 2},
        {Preview, 1, 0.5f, 0},
        {7, 5, 0.1f, 2},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(render(Bgr32, RenderQuality(k.q)), 0) << k.q;
        EXPECT_EQ(tracer.seenSamples, k.samples) << k.q;
        EXPECT_EQ(tracer.seenVolumeStep, k.volumeStep) << k.q;
        EXPECT_EQ(tracer.seenFilter, k.filter) << k.q;

        const RenderParams &after = tracer.renderParams();
        EXPECT_EQ(after.rendQuality, before.rendQuality) << k.q;
        EXPECT_EQ(after.reflections, before.reflections) << k.q;
        EXPECT_EQ(after.samples, before.samples) << k.q;
        EXPECT_EQ(after.shadowRays, before.shadowRays) << k.q;
        EXPECT_EQ(after.volumeStep, before.volumeStep) << k.q;
        EXPECT_EQ(after.filteringMode, before.filteringMode) << k.q;
        EXPECT_EQ(after.noiseRed, before.noiseRed) << k.q;
        EXPECT_EQ(after.enablePhotonMap, before.enablePhotonMap) << k.q;
        EXPECT_EQ(after.photonMapSize, before.photonMapSize) << k.q;
        EXPECT_EQ(after.photonFinalGather, before.photonFinalGather) << k.q;
        EXPECT_EQ(after.photonFinalGatherRays, before.photonFinalGatherRays) << k.q;
        EXPECT_EQ(c.getIntParam(QStringLiteral("samples")), 5) << k.q;
        EXPECT_EQ(c.getListParam(QStringLiteral("filteringMode"))->id, 2) << k.q;
        EXPECT_EQ(c.getListParam(QStringLiteral("rendQuality"))->id, int(Fast)) << k.q;
    }
}

TEST_F(TraceDriverTest, SettingChangedDuringAnOverrideTraceStays)
{
    VAZevir::IParameterContainer &c = *tracer.paramContainer();
    tracer.duringFirstTile = [&c] { c.setIntParam(QStringLiteral("samples"), 9); };
    setUpCamera(16, 16);
    EXPECT_EQ(render(Bgr32, Highest), 0);
    // The render kept its own 100 samples; the user's change survives the trace's end.
    EXPECT_EQ(tracer.seenSamples, 100);
    EXPECT_EQ(tracer.renderParams().samples, 9);
    EXPECT_EQ(c.getIntParam(QStringLiteral("samples")), 9);
}

// ---------------------------------------------------------------------------------------------
// Tile order and progress

TEST_F(TraceDriverTest, TilesGoOutInTheSpiralFromTheCentreOneReportEach)
{
    struct Case
    {
        int width;
        int height;
        std::vector<Tile> order; // tile indices
        std::vector<int> percents;
    };
    // 80 x 64 is a 5 x 4 grid of full tiles: after k of 20 tiles (k * 256 * 100 + 2560) / 5120
    // = 5k. 17 x 1: the one-pixel tile (1, 0) first, (100 + 8) / 17 = 6, then 100. 10 x 10: one
    // tile, 100.
    const Case cases[] = {
        {80, 64,
            {{2, 2}, {3, 2}, {3, 1}, {2, 1}, {1, 1}, {1, 2}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {4, 2},
                {4, 1}, {4, 0}, {3, 0}, {2, 0}, {1, 0}, {0, 0}, {0, 1}, {0, 2}, {0, 3}},
            {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100}},
        {64, 48,
            {{2, 1}, {3, 1}, {3, 0}, {2, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}, {3, 2}, {0, 0}, {0, 1},
                {0, 2}},
            {}},
        {17, 1, {{1, 0}, {0, 0}}, {6, 100}},
        {10, 10, {{0, 0}}, {100}},
    };
    for (const Case &c : cases) {
        tracer.tiles.clear();
        callback.reports.clear();
        setUpCamera(c.width, c.height);
        ASSERT_EQ(render(), 0) << c.width << "x" << c.height;

        std::vector<Tile> expected;
        for (const Tile &t : c.order)
            expected.push_back(Tile(16 * t.first, 16 * t.second));
        EXPECT_EQ(tracer.tiles, expected) << c.width << "x" << c.height;

        // With the non-overlapping box every tile is ready as soon as it is traced.
        ASSERT_EQ(callback.reports.size(), c.order.size()) << c.width << "x" << c.height;
        for (std::size_t k = 0; k < callback.reports.size(); ++k) {
            const Report &r = callback.reports[k];
            EXPECT_EQ(Tile(r.tileX, r.tileY), expected[k]);
            EXPECT_EQ(r.tilesDone, int(k) + 1);
            EXPECT_EQ(r.tilesTotal, int(c.order.size()));
            EXPECT_EQ(r.thread, callback.reports.front().thread);
            EXPECT_NE(r.thread, QThread::currentThreadId());
            if (!c.percents.empty()) {
                EXPECT_EQ(r.percent, c.percents[k]) << k;
            }
            if (k + 1 < callback.reports.size()) {
                EXPECT_LT(r.percent, 100);
            }
            if (k > 0) {
                EXPECT_GE(r.percent, callback.reports[k - 1].percent);
            }
        }
        EXPECT_EQ(callback.reports.back().percent, 100);
        EXPECT_EQ(tracer.traceStat().tilesDone, int(c.order.size()));
    }
}

TEST_F(TraceDriverTest, CropRegionProgressCountsRegionPixelsOnly)
{
    // A 10 x 10 region (27..36) inside 64 x 64: tiles (1, 1), (2, 1), (1, 2), (2, 2) hold 25
    // region pixels each. Spiral of the 4 x 4 grid: (2,2) (3,2) (3,1) (2,1) (1,1) (1,2) (1,3)
    // (2,3) (3,3) (0,0) (1,0) (2,0) (3,0) (0,3) (0,2) (0,1). Percent (25n * 100 + 50) / 100 for
    // n region tiles done, clamped to 99 until the last of the 16 tiles.
    const int crop[4] = {27, 27, 36, 36};
    setUpCamera(64, 64, crop);
    ASSERT_EQ(render(), 0);
    const std::vector<Tile> order = {{2, 2}, {3, 2}, {3, 1}, {2, 1}, {1, 1}, {1, 2}, {1, 3}, {2, 3},
        {3, 3}, {0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 3}, {0, 2}, {0, 1}};
    const std::vector<int> percents
        = {25, 25, 25, 50, 75, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 100};
    ASSERT_EQ(callback.reports.size(), order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        EXPECT_EQ(Tile(callback.reports[k].tileX, callback.reports[k].tileY),
            Tile(16 * order[k].first, 16 * order[k].second));
        EXPECT_EQ(callback.reports[k].percent, percents[k]) << k;
    }
}

TEST_F(TraceDriverTest, WiderFiltersReportEveryTileOnce)
{
    struct Case
    {
        int width;
        int height;
        int filter;
        int threads;
    };
    const Case cases[] = {
        {16, 16, 2, 1}, // Tent: one tile made ready by its own nine decrements
        {64, 16, 3, 1}, // Mitchell on a single row of tiles
        {48, 48, 1, 3}, // Box, three threads
        {70, 37, 4, 4}, // Catmull, partial tiles at the right and bottom, four threads
    };
    for (const Case &c : cases) {
        tracer.tiles.clear();
        callback.reports.clear();
        tracer.paramContainer()->setListParam(QStringLiteral("filteringMode"), c.filter);
        tracer.paramContainer()->setIntParam(QStringLiteral("threads"), c.threads);
        setUpCamera(c.width, c.height);
        ASSERT_EQ(render(), 0);
        const int total = ((c.width + 15) / 16) * ((c.height + 15) / 16);
        EXPECT_EQ(int(tracer.tiles.size()), total) << c.filter;
        ASSERT_EQ(int(callback.reports.size()), total) << c.filter;
        std::set<Tile> reported;
        for (const Report &r : callback.reports)
            reported.insert(Tile(r.tileX, r.tileY));
        EXPECT_EQ(int(reported.size()), total) << c.filter;
        EXPECT_EQ(callback.reports.back().percent, 100) << c.filter;
        EXPECT_EQ(callback.reports.back().tilesDone, total) << c.filter;
    }
}

TEST_F(TraceDriverTest, TileIsSynthesizedRightAfterTheLastTileOfItsNeighbourhood)
{
    // With one render thread the traces and reports interleave in one sequence. By definition a
    // tile may be built once every tile at most E div 2 grid positions away (inside the grid) is
    // traced, and it is built at exactly that moment: right after the trace of the last of them.
    struct Case
    {
        int width;
        int height;
        int filter;
        int radius;
    };
    const Case cases[] = {
        {48, 48, 2, 1}, // Tent
        {64, 16, 3, 2}, // Mitchell, one row of tiles
        {70, 37, 4, 2}, // Catmull, partial edge tiles
        {80, 64, 1, 1}, // Box
    };
    std::vector<TileEvent> events;
    tracer.events = &events;
    callback.events = &events;
    for (const Case &c : cases) {
        events.clear();
        tracer.paramContainer()->setListParam(QStringLiteral("filteringMode"), c.filter);
        setUpCamera(c.width, c.height);
        ASSERT_EQ(render(), 0);
        const int tilesX = (c.width + 15) / 16;
        const int tilesY = (c.height + 15) / 16;
        std::set<Tile> traced;
        std::set<Tile> reported;
        Tile lastTraced(-1, -1);
        for (const TileEvent &e : events) {
            const Tile t(e.tile.first / 16, e.tile.second / 16);
            if (e.traced) {
                traced.insert(t);
                lastTraced = t;
                continue;
            }
            EXPECT_TRUE(reported.insert(t).second) << "reported twice";
            bool lastIsNeighbour = false;
            for (int b = std::max(0, t.second - c.radius);
                 b <= std::min(tilesY - 1, t.second + c.radius); ++b) {
                for (int a = std::max(0, t.first - c.radius);
                     a <= std::min(tilesX - 1, t.first + c.radius); ++a) {
                    EXPECT_EQ(traced.count(Tile(a, b)), 1u)
                        << "filter " << c.filter << ": tile " << t.first << "," << t.second
                        << " built before " << a << "," << b << " was traced";
                    lastIsNeighbour = lastIsNeighbour || lastTraced == Tile(a, b);
                }
            }
            EXPECT_TRUE(lastIsNeighbour) << "filter " << c.filter;
        }
        EXPECT_EQ(int(reported.size()), tilesX * tilesY) << "filter " << c.filter;
    }
}

TEST_F(TraceDriverTest, BuffersAndThreadsAreKeptForTracesOfTheSameShape)
{
    setUpCamera(40, 40);
    ASSERT_EQ(render(), 0);
    const Color *colours = tracer.colourBuffer();
    const unsigned char *map = tracer.tileMap();
    ASSERT_NE(colours, nullptr);
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(render(), 0);
    EXPECT_EQ(tracer.colourBuffer(), colours);
    EXPECT_EQ(tracer.tileMap(), map);
    EXPECT_EQ(tracer.threadCount(), 1);

    // Three threads: indices 0..2 only.
    tracer.paramContainer()->setIntParam(QStringLiteral("threads"), 3);
    tracer.threadIndices.clear();
    ASSERT_EQ(render(), 0);
    EXPECT_EQ(tracer.threadCount(), 3);
    for (int index : tracer.threadIndices) {
        EXPECT_GE(index, 0);
        EXPECT_LT(index, 3);
    }
}

// ---------------------------------------------------------------------------------------------
// Abort

TEST_F(TraceDriverTest, AbortFromAnotherThreadEndsTheRenderAndTheNextOneCompletes)
{
    setUpCamera(64, 64);
    tracer.blockFirstTile = true;
    int result = -2;
    FunctionThread renderer([&] { result = render(); });
    renderer.start();
    tracer.started.acquire();
    tracer.abortTrace();
    tracer.proceed.release();
    renderer.wait();

    EXPECT_EQ(result, 0);
    EXPECT_EQ(tracer.tiles.size(), 1u);
    ASSERT_LE(callback.reports.size(), 1u);
    for (const Report &r : callback.reports)
        EXPECT_LT(r.percent, 100);

    tracer.blockFirstTile = false;
    tracer.tiles.clear();
    callback.reports.clear();
    EXPECT_EQ(render(), 0);
    EXPECT_EQ(tracer.tiles.size(), 16u);
    ASSERT_EQ(callback.reports.size(), 16u);
    EXPECT_EQ(callback.reports.back().percent, 100);
}

TEST_F(TraceDriverTest, AbortBeforeTheTraceHasNoEffect)
{
    setUpCamera(32, 32);
    tracer.abortTrace();
    EXPECT_EQ(render(), 0);
    EXPECT_EQ(tracer.tiles.size(), 4u);
    EXPECT_FALSE(tracer.isAborted());
}

// ---------------------------------------------------------------------------------------------
// Output

TEST_F(TraceDriverTest, OneAndManyThreadsGiveTheSameBytes)
{
    // Every pixel has its own colour, so misplaced border copies or a tile synthesized before its
    // neighbourhood was traced would change bytes.
    tracer.binColour = [](int x, int y) {
        return Color(float(x % 7) / 6.0f, float(y % 5) / 4.0f, float((x + y) % 3) / 2.0f, 1.0f);
    };
    for (int filter : {0, 1, 2, 3, 4}) {
        tracer.paramContainer()->setListParam(QStringLiteral("filteringMode"), filter);
        setUpCamera(53, 41);
        tracer.paramContainer()->setIntParam(QStringLiteral("threads"), 1);
        ASSERT_EQ(render(Bgr24), 0);
        const std::vector<unsigned char> single = buffer;
        std::fill(buffer.begin(), buffer.end(), 0);
        tracer.paramContainer()->setIntParam(QStringLiteral("threads"), 5);
        ASSERT_EQ(render(Bgr24), 0);
        EXPECT_EQ(buffer, single) << "filter " << filter;
    }
}

TEST_F(TraceDriverTest, UniformBinsGiveAUniformImageUpToTheEdges)
{
    // Each pixel's bins add up to white, so every output pixel (the sum of E x E bins addressed
    // to it) is white exactly when the border beyond the image edges and corners holds copies of
    // the edge pixels' blocks; a missing copy darkens the edge pixels.
    tracer.binColour = [](int, int) { return Color(1.0f, 1.0f, 1.0f, 1.0f); };
    tracer.paramContainer()->setIntParam(QStringLiteral("threads"), 3);
    for (int filter : {0, 1, 2, 3, 4}) {
        tracer.paramContainer()->setListParam(QStringLiteral("filteringMode"), filter);
        setUpCamera(35, 20);
        ASSERT_EQ(render(Bgr24), 0);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 35; ++x)
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(
                        buffer[std::size_t(y) * std::size_t(stride) + std::size_t(3 * x + k)], 255)
                        << "filter " << filter << " pixel " << x << "," << y;
    }
}

TEST_F(TraceDriverTest, RegionTraceDoesNotReadStaleBins)
{
    // A full render fills every bin with white; a render of the single pixel (8, 8) whose own
    // bins stay black must come out black, which it only does when the bins around it (outside
    // the region, never traced) were cleared.
    tracer.paramContainer()->setListParam(QStringLiteral("filteringMode"), 3);
    tracer.binColour = [](int, int) { return Color(1.0f, 1.0f, 1.0f, 1.0f); };
    setUpCamera(16, 16);
    ASSERT_EQ(render(Bgr24), 0);
    EXPECT_EQ(buffer[(8 * 16 + 8) * 3], 255);

    tracer.binColour = [](int, int) { return Color(0.0f, 0.0f, 0.0f, 1.0f); };
    const int crop[4] = {8, 8, 8, 8};
    camera.setUp(16, 16, Point(0, 0, 0), Point(0, 1, 0), Vector(0, 0, 1), 60.0f, true, crop);
    ASSERT_EQ(tracer.trace(buffer.data(), Bgr24, 16 * 3, RenderQuality(-1), &camera), 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(buffer[(8 * 16 + 8) * 3 + k], 0) << k;
}

TEST(TraceDriverRenderTest, EmissiveSceneRendersTheSameWithOneAndManyThreads)
{
    registerTracerTypes();
    RenderTest::EmissiveScene scene(Color(0.8f, 0.4f, 0.2f, 1.0f), false);
    MCPathTracer tracer;
    ASSERT_EQ(tracer.setGraph(&scene.root), 0);
    tracer.setCallback(nullptr);
    tracer.paramContainer()->setListParam(QStringLiteral("filteringMode"), 3);
    RenderTest::CountingCamera camera;
    camera.setUpImage(37, 29);
    std::vector<unsigned char> single(37 * 29 * 4, 0);
    std::vector<unsigned char> many(37 * 29 * 4, 0);
    tracer.paramContainer()->setIntParam(QStringLiteral("threads"), 1);
    ASSERT_EQ(tracer.trace(single.data(), Bgra32, 37 * 4, Normal, &camera), 0);
    tracer.paramContainer()->setIntParam(QStringLiteral("threads"), 4);
    ASSERT_EQ(tracer.trace(many.data(), Bgra32, 37 * 4, Normal, &camera), 0);
    EXPECT_EQ(single, many);
    // The sphere covers the centre; the image is not all black.
    EXPECT_GT(single[(14 * 37 + 18) * 4 + 2], 0);
    tracer.setGraph(nullptr);
}

// A trace brings the graph's transformation paths up to date before it renders; the camera node's
// frame is read from the paths so made, not from those the update replaced. Adding and removing a
// graph makes the next update rebuild every path, so the scene renders as before, from the same
// camera.
TEST(TraceDriverRenderTest, TheCameraNodesFrameIsTakenFromThePathsTheTraceBrings)
{
    registerTracerTypes();
    RenderTest::EmissiveScene scene(Color(0.8f, 0.4f, 0.2f, 1.0f), false);
    MCPathTracer tracer;
    ASSERT_EQ(tracer.setGraph(&scene.root), 0);
    tracer.setCallback(nullptr);
    // setGraph gave the scene a camera node: at (0, -5, 2), looking at the sphere's side.
    LTOVNodes::OVNode *camera = LTOVNodes::GraphUtils::findCamera(&scene.root);
    ASSERT_NE(camera, nullptr);
    camera->paramContainer()->setIntParam(QStringLiteral("pixWidth"), 21);
    camera->paramContainer()->setIntParam(QStringLiteral("pixHeight"), 13);
    const float ahead[3] = {0.0f, 5.0f, 0.0f};
    camera->paramContainer()->setFloatGroupParam(QStringLiteral("looksAt"), ahead);

    std::vector<unsigned char> before(21 * 13 * 4, 0);
    ASSERT_EQ(tracer.trace(before.data(), Bgra32, 21 * 4, Fast, nullptr), 0);
    // The sphere fills the middle of the picture.
    EXPECT_GT(before[(6 * 21 + 10) * 4 + 2], 0);

    LTOVNodes::OVNodeGraph *passing = scene.root.addSubGraph(-1);
    ASSERT_NE(passing, nullptr);
    ASSERT_GE(scene.root.removeNode(passing), 0);
    std::vector<unsigned char> after(21 * 13 * 4, 0);
    ASSERT_EQ(tracer.trace(after.data(), Bgra32, 21 * 4, Fast, nullptr), 0);
    EXPECT_EQ(after, before);
    tracer.setGraph(nullptr);
}

TEST(TraceDriverRenderTest, RayQueriesOfATraceCoverEveryCameraRayOfEveryThread)
{
    // Every camera ray is one nearest-hit query at least; the sphere in front of the camera adds
    // the queries of its shading. Sampling does not depend on which thread takes a tile, so one
    // and four threads make the same queries, and each trace counts only its own.
    registerTracerTypes();
    RenderTest::EmissiveScene scene(Color(0.8f, 0.4f, 0.2f, 1.0f), false);
    MCPathTracer tracer;
    ASSERT_EQ(tracer.setGraph(&scene.root), 0);
    tracer.setCallback(nullptr);
    EXPECT_EQ(tracer.rayQueriesOfLastTrace(), 0u);
    std::vector<unsigned char> bytes(37 * 29 * 4, 0);
    std::uint64_t counts[3] = {0, 0, 0};
    const int threads[3] = {1, 4, 1};
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        tracer.paramContainer()->setIntParam(QStringLiteral("threads"), threads[run]);
        RenderTest::CountingCamera camera;
        camera.setUpImage(37, 29);
        ASSERT_EQ(tracer.trace(bytes.data(), Bgra32, 37 * 4, Normal, &camera), 0);
        counts[run] = tracer.rayQueriesOfLastTrace();
        // At least the samples of every pixel: Normal takes several per pixel.
        EXPECT_GE(camera.total.load(), 2 * 37 * 29);
        EXPECT_GE(counts[run], std::uint64_t(camera.total.load()));
    }
    EXPECT_EQ(counts[1], counts[0]);
    EXPECT_EQ(counts[2], counts[0]);
    tracer.setGraph(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Statistics log

QStringList capturedWarnings;

void captureWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        capturedWarnings << message;
}

TEST_F(TraceDriverTest, StatisticsLinesHaveTheLogFormat)
{
    tracer.paramContainer()->setIntParam(QStringLiteral("statistics"), 1);
    const QString header = QStringLiteral("\n            avg   min   max |   avg   min   max |   "
                                          "avg   min   max |   avg   min   max");
    const QString rule(87, QLatin1Char('-'));
    struct Case
    {
        const char *what;
        Color colour;
        int cs;
        const char *colourLine;
        const char *byteLine;
    };
    // Pure red (1, 0, 0) at gamma 2.2 gives red bytes 255: Y = 0.2126, and from the bytes
    // 0.2126 * 255 + 0.5 = 54.71, truncated 54. Black: minima not above 0 show 0. The red byte
    // is position 2 in Bgr32 and position 0 in Rgb24; both report it in the first column.
    const Case cases[] = {
        {"red, blue first", Color(1.0f, 0.0f, 0.0f, 1.0f), Bgr32,
            "RGBY      1.000 1.000 1.000 | 0.000 0.000 0.000 | 0.000 0.000 0.000 | 0.213 0.213 "
            "0.213",
            "RGBY(pix)   255   255   255 |     0     0     0 |     0     0     0 |    54    54    "
            "54\n"},
        {"red, red first", Color(1.0f, 0.0f, 0.0f, 1.0f), Rgb24,
            "RGBY      1.000 1.000 1.000 | 0.000 0.000 0.000 | 0.000 0.000 0.000 | 0.213 0.213 "
            "0.213",
            "RGBY(pix)   255   255   255 |     0     0     0 |     0     0     0 |    54    54    "
            "54\n"},
        {"black", Color(0.0f, 0.0f, 0.0f, 1.0f), Bgr32,
            "RGBY      0.000 0.000 0.000 | 0.000 0.000 0.000 | 0.000 0.000 0.000 | 0.000 0.000 "
            "0.000",
            "RGBY(pix)     0     0     0 |     0     0     0 |     0     0     0 |     0     0     "
            "0\n"},
    };
    setUpCamera(20, 18);
    for (const Case &c : cases) {
        const Color colour = c.colour;
        tracer.binColour = [colour](int, int) { return colour; };
        tracer.setCallback(nullptr);
        capturedWarnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureWarnings);
        const int result = render(ColorSpace(c.cs));
        qInstallMessageHandler(previous);
        ASSERT_EQ(result, 0) << c.what;
        ASSERT_EQ(capturedWarnings.size(), 5) << c.what;
        EXPECT_EQ(capturedWarnings[0], header) << c.what;
        EXPECT_EQ(capturedWarnings[1], rule) << c.what;
        EXPECT_EQ(capturedWarnings[2], QString::fromLatin1(c.colourLine)) << c.what;
        EXPECT_EQ(capturedWarnings[3], QString::fromLatin1(c.byteLine)) << c.what;
        // Tile tracing of this tracer asks the scene nothing.
        EXPECT_EQ(capturedWarnings[4], QStringLiteral("ray queries 0, 0 per second")) << c.what;
    }
}

} // namespace
