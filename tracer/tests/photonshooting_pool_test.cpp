// Photon shooting never waits for threads it does not own: a trace with photon maps finishes
// with far more threads than the machine has, and while every thread of Qt's global pool is
// held by tasks that wait for the trace to end. A regression hangs, so this program runs under
// a CTest time limit.

#include "photondoubles.h"
#include "rendertestscene.h"
#include "scenetestobjects.h"
#include "shadingdoubles.h"

#include "photonmap.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"
#include "lton_visibilityflags.h"

#include "ltu_params.h"

#include <QRunnable>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using VAZevir::Color;
using VAZevir::Point;
using VAZevir::Vector;

namespace {

// Holds every thread of Qt's global pool until released (at the latest when it dies).
class GlobalPoolBlocker
{
public:
    GlobalPoolBlocker()
    {
        QThreadPool *pool = QThreadPool::globalInstance();
        m_count = std::max(pool->maxThreadCount(), 1);
        for (int i = 0; i < m_count; ++i) {
            pool->start(QRunnable::create([this] {
                m_started.release();
                m_release.acquire();
            }));
        }
        m_started.acquire(m_count);
    }
    ~GlobalPoolBlocker()
    {
        m_release.release(m_count);
        QThreadPool::globalInstance()->waitForDone();
    }
    int count() const { return m_count; }

private:
    int m_count = 0;
    QSemaphore m_started;
    QSemaphore m_release;
};

class PhotonShootingThreads : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LTTracer::registerTracerTypes(); }
    PhotonShootingThreads()
    {
        SceneTest::Object lamp = SceneTest::addObject(
            root, &emitter, 0, 0, 5, LTOVNodes::DefaultVisibilityFlags | LTOVNodes::EmitsLight);
        lamp.shapeNode->emission = Color(10.0f, 10.0f, 10.0f, 1.0f);
        white.add(&diffuse, 1.0f);
        SceneTest::addObject(root, &floor, 0, 0, 0).shapeNode->shading = &white;
        tracer.paramContainer()->setIntParam(QStringLiteral("enablePhotonMap"), 1);
        tracer.paramContainer()->setIntParam(QStringLiteral("samples"), 1);
    }
    ~PhotonShootingThreads() override { tracer.setGraph(nullptr); }

    int render(int threads)
    {
        tracer.paramContainer()->setIntParam(QStringLiteral("threads"), threads);
        tracer.setGraph(&root);
        RenderTest::CountingCamera camera;
        camera.setUpImage(16, 12);
        std::vector<unsigned char> bytes(16 * 12 * 4, 0);
        return tracer.trace(
            bytes.data(), LTTracer::Bgra32, 16 * 4, LTTracer::RenderQuality(-1), &camera);
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    LTTracer::MCPathTracer tracer;
    PhotonTest::PhotonEmitter emitter {0.5f};
    ShadingTest::Quad floor {Point(0, 0, 0), Vector(10, 0, 0), Vector(0, 10, 0)};
    ShadingTest::Lambert diffuse;
    ShadingTest::Material white;
};

} // namespace

TEST_F(PhotonShootingThreads, ManyMoreThreadsThanTheMachineHas)
{
    const int threads = std::min(4 * std::max(QThread::idealThreadCount(), 1), 256);
    ASSERT_EQ(render(threads), 0);
    const LTTracer::PhotonMap *map = tracer.photonMap();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->isComplete());
    EXPECT_EQ(map->numThreads(), threads);
    // 16 * 12 * 3 / 4 = 144 photons per array: the map fills up early, and the threads that
    // found it full still take part in sorting and the radiance pass.
    EXPECT_GT(map->count(4), 0);
}

TEST_F(PhotonShootingThreads, GlobalPoolHeldByOtherWork)
{
    GlobalPoolBlocker blocker;
    ASSERT_GT(blocker.count(), 0);
    EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), blocker.count());
    for (int threads : {1, 2, 7}) {
        SCOPED_TRACE(threads);
        ASSERT_EQ(render(threads), 0);
        const LTTracer::PhotonMap *map = tracer.photonMap();
        ASSERT_NE(map, nullptr);
        EXPECT_TRUE(map->isComplete());
        EXPECT_GT(map->count(4), 0);
    }
}
