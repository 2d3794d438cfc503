// The scene lock: picks and snaps from the interface thread while a render thread holds the lock
// and queries, without waiting, rebuilding or touching the graph's paths under the render.

#include "scenetestobjects.h"

#include "basetracer_queries.h"
#include "mcpathtracer.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"
#include "lton_transformpath.h"

#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

using namespace LTTracer;
using LTOVNodes::TransformPath;
using VAZevir::Point;
using VAZevir::Ray;
using VAZevir::Vector;

namespace {

class LockingTracer : public MCPathTracer
{
public:
    using BaseTracer::sceneLock;
    using BaseTracer::updateIntersectorWithLockHeld;
    using BaseTracer::updateWithLockHeld;
};

// Runs a function on a thread of its own.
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

class SceneLockTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { registerTracerTypes(); }

    void SetUp() override
    {
        // A row of spheres of radius 0.4 at x = 0, 1, ..., 9 on the x axis.
        for (int i = 0; i < 10; ++i) {
            balls.emplace_back(new SceneTest::Sphere(Point(0, 0, 0), 0.4f));
            SceneTest::addObject(root, balls.back().get(), float(i), 0, 0);
        }
        tracer.setGraph(&root);
        tracer.updateIntersector();
    }

    // The render-like part of a trace: the structures brought up to date under the write lock,
    // then, under the read lock, nearest-hit and occlusion queries until told to stop (and at
    // least minimum of them). Signals rendering once it holds the read lock.
    void render(QSemaphore &rendering, std::atomic<bool> &stop, int minimum)
    {
        tracer.sceneLock().lockForWrite();
        root.updateTransPaths();
        tracer.updateWithLockHeld();
        tracer.updateIntersectorWithLockHeld();
        tracer.sceneLock().unlock();
        tracer.sceneLock().lockForRead();
        rendering.release();
        int count = 0;
        while (count < minimum || !stop.load()) {
            const float x = float(count % 10);
            HitRecord hit;
            if (tracer.findIntersection(Ray(Point(x, -5, 0), Vector(0, 1, 0)), hit))
                hitsDuringRender.fetch_add(1);
            HitRecord blocker;
            blocker.distance = 10.0f;
            tracer.occluded(Ray(Point(x, 5, 0), Vector(0, -1, 0)), blocker);
            ++count;
        }
        tracer.sceneLock().unlock();
    }

    std::vector<std::unique_ptr<SceneTest::Sphere>> balls;
    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    LockingTracer tracer;
    std::atomic<int> hitsDuringRender {0};
};

TEST_F(SceneLockTest, PicksAndSnapsDuringARenderNeitherWaitNorRebuild)
{
    QSemaphore rendering;
    std::atomic<bool> stop {false};
    FunctionThread renderer([&] { render(rendering, stop, 20000); });
    renderer.start();
    rendering.acquire();

    // Current structures: picks and snaps answer from them while the render reads.
    const float steps[3] = {1, 1, 1};
    for (int round = 0; round < 200; ++round) {
        const float x = float(round % 10);
        EXPECT_EQ(tracer.update(), 0);
        HitRecord pick;
        ASSERT_NE(tracer.findClosestObject(Ray(Point(x, 0, 5), Vector(0, 0, -1)), pick,
                      LTOVNodes::VisibleInSceneViews, 0.0f),
            0);
        // Straight down onto the top of the sphere at x: z = 0.4, from z = 5.
        EXPECT_NEAR(pick.distance, 4.6f, 1e-4f);
        // The corner (x + 0.4, 0.4, 0.4) lies 0.1 off on each axis.
        float snapped[3] = {-1000, -1000, -1000};
        TransformPath *paths[3] = {nullptr, nullptr, nullptr};
        const Point p(x + 0.3f, 0.3f, 0.3f);
        const Point result = tracer.snapToObjects(p, p, Vector(0, 0, 0),
            QFlags<LTOVNodes::SnapFlag>(LTOVNodes::SnapToCorners), steps, 1.0f, snapped, paths,
            nullptr);
        EXPECT_NEAR(result.x(), x + 0.4f, 1e-5f);
        EXPECT_NE(paths[0], nullptr);
    }

    // The scene changes: the structures go stale. Under the render nothing is rebuilt, the
    // paths stay as the render sees them, and picks and snaps find nothing.
    const int pathCount = root.transPathList()->size();
    auto *extra = new SceneTest::Sphere(Point(0, 0, 0), 0.4f);
    balls.emplace_back(extra);
    SceneTest::addObject(root, extra, 20, 0, 0);
    EXPECT_FALSE(tracer.structuresCurrent());
    for (int round = 0; round < 50; ++round) {
        EXPECT_EQ(tracer.update(), 0);
        EXPECT_FALSE(tracer.structuresCurrent());
        HitRecord pick;
        EXPECT_EQ(tracer.findClosestObject(Ray(Point(20, 0, 5), Vector(0, 0, -1)), pick,
                      LTOVNodes::VisibleInSceneViews, 0.0f),
            0);
        EXPECT_EQ(tracer.findClosestObject(Ray(Point(3, 0, 5), Vector(0, 0, -1)), pick,
                      LTOVNodes::VisibleInSceneViews, 0.0f),
            0);
        QVector<const BvhBox *> boxes;
        tracer.findBoxes(Point(3.4f, 0.4f, 0.4f), 1.0f, boxes);
        EXPECT_TRUE(boxes.isEmpty());
        float snapped[3] = {-1000, -1000, -1000};
        TransformPath *paths[3] = {nullptr, nullptr, nullptr};
        const Point p(3.3f, 0.3f, 0.3f);
        const Point result = tracer.snapToObjects(p, p, Vector(0, 0, 0),
            QFlags<LTOVNodes::SnapFlag>(LTOVNodes::SnapToCorners), steps, 1.0f, snapped, paths,
            nullptr);
        EXPECT_EQ(result.x(), p.x());
        EXPECT_EQ(snapped[0], -1000.0f);
    }
    EXPECT_EQ(root.transPathList()->size(), pathCount);

    stop = true;
    renderer.wait();
    EXPECT_GT(hitsDuringRender.load(), 0);

    // After the render the next update rebuilds, and the new object is picked.
    EXPECT_EQ(tracer.update(), 0);
    EXPECT_TRUE(tracer.structuresCurrent());
    EXPECT_EQ(root.transPathList()->size(), pathCount + 1);
    HitRecord pick;
    EXPECT_NE(tracer.findClosestObject(Ray(Point(20, 0, 5), Vector(0, 0, -1)), pick,
                  LTOVNodes::VisibleInSceneViews, 0.0f),
        0);
}

TEST_F(SceneLockTest, PicksWhileATraceUpdatesFindNothingAtOnce)
{
    // The trace holds the lock for writing: a pick, a box search and an update return at once.
    QSemaphore locked;
    QSemaphore done;
    FunctionThread updater([&] {
        tracer.sceneLock().lockForWrite();
        locked.release();
        done.acquire();
        tracer.sceneLock().unlock();
    });
    updater.start();
    locked.acquire();
    HitRecord pick;
    EXPECT_EQ(tracer.findClosestObject(Ray(Point(3, 0, 5), Vector(0, 0, -1)), pick,
                  LTOVNodes::VisibleInSceneViews, 0.0f),
        0);
    QVector<const BvhBox *> boxes;
    tracer.findBoxes(Point(3.4f, 0.4f, 0.4f), 1.0f, boxes);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(tracer.update(), 0);
    done.release();
    updater.wait();

    // Free again: the same pick answers.
    EXPECT_NE(tracer.findClosestObject(Ray(Point(3, 0, 5), Vector(0, 0, -1)), pick,
                  LTOVNodes::VisibleInSceneViews, 0.0f),
        0);
}

} // namespace
