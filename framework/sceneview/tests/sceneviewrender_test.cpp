// The viewport render of the scene view: a real path tracer renders a small scene through the
// view's own camera into its traced picture on the core's thread.
//
// The fixture's core runs the view's render() like the application core does. Its tracer can hold
// a trace at its start until the test lets it go (or an abort arrives), so that the tests can act
// "while the view renders" without timing; a final render of the core is simulated by a run that
// is held the same way.

#include "ltsv_sceneview.h"
#include "sceneviewtestsupport.h"

#include "ltf_core.h"
#include "ltf_tracercallback.h"

#include "lton_nodegraph.h"
#include "lton_ovnode.h"
#include "mcpathtracer.h"
#include "tracercallback.h"

#include "ltui_styleconfig.h"

#include "ltu_params.h"
#include "ltu_params_choice.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGLFormat>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

namespace {

// Upper bound of every wait for a run of the core's thread; a run that needs longer has hung.
constexpr unsigned long RunWaitMs = 60000;

// A path tracer that counts traces and abort requests and can hold a trace at its start.
class HoldingTracer : public LTTracer::MCPathTracer
{
public:
    int trace(unsigned char *buffer, LTTracer::ColorSpace cs, int rowStride,
        LTTracer::RenderQuality q, const LTTracer::ICamera *camera) override
    {
        ++traceCalls;
        traceEntered = true;
        while (holding && !abortRequested)
            QThread::msleep(1);
        return MCPathTracer::trace(buffer, cs, rowStride, q, camera);
    }
    void abortTrace() override
    {
        ++aborts;
        abortRequested = true;
        MCPathTracer::abortTrace();
    }

    std::atomic<int> traceCalls {0};
    std::atomic<int> aborts {0};
    std::atomic<bool> holding {false};
    std::atomic<bool> traceEntered {false};
    std::atomic<bool> abortRequested {false};
};

// A core as the scene view sees it, with a real tracer on a root graph holding one sphere and a
// thread whose run renders the registered view (or stands for a final render). Records the
// rendering-state calls.
class RenderCore : public LTCore
{
public:
    RenderCore()
        : m_callback(nullptr)
    {
        m_root = new LTOVNodes::OVNodeGraph(nullptr, nullptr);
        m_tracer.setGraph(m_root);
        m_tracer.setCallback(&m_callback);
        VAZevir::Parameter *parameter = m_tracer.paramContainer()->getParamByName(
            QStringLiteral("rendQuality"), VAZevir::ParamListBox);
        if (parameter) {
            VAZevir::ListParameter *list = *parameter;
            if (list)
                list->setValue(LTTracer::Preview);
        }
    }
    ~RenderCore() override
    {
        finalHeld = false;
        runHeld = false;
        m_tracer.holding = false;
        wait();
        m_tracer.setGraph(nullptr);
        delete m_root;
    }

    // A sphere of the radius at the point, with a plain material (lit by the ambient light).
    void addSphere(float x, float y, float z, float radius)
    {
        LTOVNodes::OVNodeGraph *graph = m_root->addSubGraph(-1);
        ASSERT_NE(graph, nullptr);
        LTOVNodes::OVNode *shape = graph->addNode(QStringLiteral("geometry.shape"), -1);
        LTOVNodes::OVNode *transform = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
        LTOVNodes::OVNode *dispatcher = graph->addNode(QStringLiteral("matdispatcher"), -1);
        LTOVNodes::OVNode *material = graph->addNode(QStringLiteral("material.material"), -1);
        ASSERT_NE(shape, nullptr);
        ASSERT_NE(transform, nullptr);
        ASSERT_NE(dispatcher, nullptr);
        ASSERT_NE(material, nullptr);
        shape->paramContainer()->setIntParam(QStringLiteral("primitiveType"), 0);
        ASSERT_EQ(shape->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom")), 0);
        ASSERT_EQ(dispatcher->connect(QStringLiteral("out"), transform, QStringLiteral("in")), 0);
        ASSERT_EQ(material->connect(QStringLiteral("out"), dispatcher, QStringLiteral("mat1")), 0);
        const float position[3] = {x, y, z};
        const float scale[3] = {radius, radius, radius};
        transform->paramContainer()->setFloatGroupParam(QStringLiteral("position"), position);
        transform->paramContainer()->setFloatGroupParam(QStringLiteral("scale"), scale);
    }

    // Starts a run that stands for a final render: it lasts until released or aborted.
    void startFinalRender()
    {
        finalHeld = true;
        m_asyncView = nullptr;
        start();
    }

    // Waits for the core's thread and delivers the queued end of the run.
    void finishRun()
    {
        m_tracer.holding = false;
        finalHeld = false;
        runHeld = false;
        if (!wait(RunWaitMs)) {
            ADD_FAILURE() << "the run did not end";
            m_tracer.abortTrace();
            wait();
        }
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        m_tracer.abortRequested = false;
        m_tracer.traceEntered = false;
    }

    // Objects accessor: no objects.
    QList<LTNGObject *> objectList() const override { return {}; }
    QList<LTNGObject *> selectedObjects() const override { return {}; }
    LTNGObject *selectedObject() const override { return nullptr; }
    void setSelectedObject(LTNGObject *) override { }
    void setSelectedObjects(const QList<LTNGObject *> &) override { }
    void addToSelectedObjects(LTNGObject *) override { }
    void unselectObject(LTNGObject *) override { }
    void removeAllObjects() override { }

    LTTracer::ITracer *tracer() override { return &m_tracer; }
    LTTracerCallback *callback() override { return &m_callback; }
    void setAsyncRenderSceneView(ISceneView *view) override
    {
        m_asyncView = (view && view->supportsViewportRender()) ? view : nullptr;
    }
    void updateSceneViewRenderingState(ISceneView *view, bool rendering) override
    {
        Q_UNUSED(view)
        renderingStates.append(rendering);
    }

    ISceneView *asyncView() const { return m_asyncView; }
    HoldingTracer &holdingTracer() { return m_tracer; }

    QList<bool> renderingStates;
    std::atomic<bool> finalHeld {false};
    // Holds a run before it calls the view's render().
    std::atomic<bool> runHeld {false};
    std::atomic<int> finalRuns {0};

protected:
    void run() override
    {
        if (ISceneView *view = m_asyncView.load()) {
            while (runHeld && !m_tracer.abortRequested)
                QThread::msleep(1);
            view->render();
            return;
        }
        ++finalRuns;
        while (finalHeld && !m_tracer.abortRequested)
            QThread::msleep(1);
    }

private:
    HoldingTracer m_tracer;
    LTTracerCallback m_callback;
    LTOVNodes::OVNodeGraph *m_root;
    std::atomic<ISceneView *> m_asyncView {nullptr};
};

// The view with its protected state in reach and the progress slot counted.
class RenderView : public LTSceneView
{
public:
    explicit RenderView(LTCore *core)
        : LTSceneView(core, QGLFormat(), nullptr, nullptr)
    { }

    void setViewport(int width, int height) { resizeGL(width, height); }
    void setCamera(const VAZevir::Point &position, const VAZevir::Vector &up)
    {
        m_cameraState.position = position;
        m_cameraState.upDirection = up;
    }
    void setTraceRect(int left, int top, int right, int bottom)
    {
        m_traceRect[0] = left;
        m_traceRect[1] = top;
        m_traceRect[2] = right;
        m_traceRect[3] = bottom;
    }
    QRect traceRect() const
    {
        return QRect(
            QPoint(m_traceRect[0], m_traceRect[1]), QPoint(m_traceRect[2], m_traceRect[3]));
    }
    bool rendering() const { return m_rendering; }
    bool traceAreaSelection() const { return m_traceAreaSelection; }
    int viewportWidth() const { return m_viewportWidth; }
    int viewportHeight() const { return m_viewportHeight; }

    void viewportRenderCallback(const LTTracer::TraceStat *stat) override
    {
        Q_UNUSED(stat)
        ++progressCalls;
    }

    int progressCalls = 0;
};

// The alpha byte of a pixel of an ARGB32 picture given in screen rows (row 0 at the top of the
// view); the picture stores its rows bottom-up.
int screenAlpha(const QImage &picture, int x, int screenRow)
{
    return qAlpha(picture.pixel(x, picture.height() - 1 - screenRow));
}

QRgb screenPixel(const QImage &picture, int x, int screenRow)
{
    return picture.pixel(x, picture.height() - 1 - screenRow);
}

class SceneViewRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core = std::make_unique<RenderCore>();
        view = std::make_unique<RenderView>(core.get());
        view->setViewType(LTSceneView::FrontView);
        view->setViewport(40, 30);
    }
    void TearDown() override
    {
        core->finishRun();
        view.reset();
        core.reset();
    }

    SceneViewTest::SettingsSandbox settings;
    std::unique_ptr<RenderCore> core;
    std::unique_ptr<RenderView> view;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// The render rectangle

TEST(SceneViewTraceRectTest, SpecifiedWhenAnySideLiesInsideTheWholeArea)
{
    struct Case
    {
        int left, top, right, bottom;
        bool specified;
    };
    const Case cases[] = {
        {0, 0, 4096, 4096, false}, // the reset value: the whole view
        {1, 0, 4096, 4096, true},
        {0, 1, 4096, 4096, true},
        {0, 0, 4095, 4096, true},
        {0, 0, 4096, 4095, true},
        {-3, -3, 5000, 5000, false}, // beyond the whole area on every side
        {100, 50, 300, 200, true},
    };
    RenderView view(nullptr);
    for (const Case &c : cases) {
        view.setTraceRect(c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(view.traceRectSpecified(), c.specified)
            << c.left << ", " << c.top << ", " << c.right << ", " << c.bottom;
    }
    view.resetTraceRect();
    EXPECT_EQ(view.traceRect(), QRect(QPoint(0, 0), QPoint(4096, 4096)));
    EXPECT_FALSE(view.traceRectSpecified());
}

// ---------------------------------------------------------------------------------------------
// Rendering

// Front view, orthographic, distance 5, angle 65, 40 x 30 pixels: the half height is
// 5 tan(32.5 deg) = 3.185, so one unit is 15 / 3.185 = 4.71 pixels. A sphere of radius 0.8 at
// z = 1.5 spans z 0.7 .. 2.3, the screen rows 15 - 2.3 * 4.71 = 4.2 to 15 - 0.7 * 4.71 = 11.7 in
// column 20; row 21 (z = -1.27) sees nothing.
TEST_F(SceneViewRenderTest, AltRRendersTheViewIntoThePictureBottomUp)
{
    core->addSphere(0.0f, 0.0f, 1.5f, 0.8f);
    QTest::keyClick(view.get(), Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(core->renderingStates, QList<bool>({true}));
    core->finishRun();

    EXPECT_EQ(core->holdingTracer().traceCalls, 1);
    EXPECT_EQ(core->renderingStates, QList<bool>({true, false}));
    EXPECT_FALSE(view->rendering());
    EXPECT_EQ(core->asyncView(), nullptr);

    const QImage &picture = view->tracedPicture();
    ASSERT_EQ(picture.format(), QImage::Format_ARGB32);
    ASSERT_EQ(picture.size(), QSize(40, 30));
    // The whole view was traced: every pixel opaque.
    for (const QPoint &p : {QPoint(0, 0), QPoint(39, 0), QPoint(0, 29), QPoint(39, 29)})
        EXPECT_EQ(screenAlpha(picture, p.x(), p.y()), 255) << p.x() << ", " << p.y();
    const QRgb background = screenPixel(picture, 20, 21);
    EXPECT_EQ(screenPixel(picture, 2, 21), background);
    // The sphere's middle row (z = 1.5, screen row 8) differs from the empty row, and the
    // picture's stored line 8 (screen row 21) is empty: the rows are stored bottom-up.
    EXPECT_NE(screenPixel(picture, 20, 8), background);
    EXPECT_EQ(picture.pixel(20, 8), background);
}

TEST_F(SceneViewRenderTest, ProgressReachesTheViewOnlyWhileItsRenderRuns)
{
    LTTracer::TraceStat stat;
    core->holdingTracer().holding = true;
    view->renderViewport();
    emit core->callback()->renderCallback(&stat);
    EXPECT_EQ(view->progressCalls, 1);
    core->finishRun();

    const int afterRender = view->progressCalls;
    emit core->callback()->renderCallback(&stat);
    EXPECT_EQ(view->progressCalls, afterRender);
    // A second render connects again, once.
    view->renderViewport();
    emit core->callback()->renderCallback(&stat);
    core->finishRun();
    EXPECT_GE(view->progressCalls, afterRender + 1);
    EXPECT_EQ(core->renderingStates, QList<bool>({true, false, true, false}));
}

// The render area dragged from (300, 200) to (100, 50) in a 400 x 300 view without letterboxing:
// only the rectangle (100, 50)-(300, 200), bounds included, is traced; "Render All" then traces
// the whole view although the rectangle stays set.
TEST_F(SceneViewRenderTest, DraggedRenderAreaLimitsTheRenderUntilRenderAll)
{
    view->setViewport(400, 300);
    view->resize(400, 300);
    view->traceAreaSelectionTriggered();
    EXPECT_TRUE(view->traceAreaSelection());
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    QTest::mouseMove(view.get(), QPoint(200, 120));
    QTest::mouseMove(view.get(), QPoint(100, 50));
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 50));
    EXPECT_FALSE(view->traceAreaSelection());
    EXPECT_EQ(view->traceRect(), QRect(QPoint(100, 50), QPoint(300, 200)));
    core->finishRun();
    ASSERT_EQ(core->holdingTracer().traceCalls, 1);

    const QImage &picture = view->tracedPicture();
    ASSERT_EQ(picture.size(), QSize(400, 300));
    struct Case
    {
        int x, row, alpha;
    };
    const Case cases[] = {
        {100, 50, 255},
        {300, 200, 255},
        {200, 120, 255}, // corners and middle: traced
        {99, 50, 0},
        {100, 49, 0},
        {301, 200, 0},
        {300, 201, 0}, // one pixel outside
        {0, 0, 0},
        {399, 299, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(screenAlpha(picture, c.x, c.row), c.alpha) << c.x << ", " << c.row;

    view->updateTracedPicture(LTTracer::RenderQuality(-1), true);
    core->finishRun();
    EXPECT_EQ(core->holdingTracer().traceCalls, 2);
    EXPECT_TRUE(view->traceRectSpecified());
    for (const Case &c : cases)
        EXPECT_EQ(screenAlpha(view->tracedPicture(), c.x, c.row), 255) << c.x << ", " << c.row;
}

TEST_F(SceneViewRenderTest, ArmingTheAreaSelectionSetsTheSkinCursorAndTheDragRestoresIt)
{
    QPixmap picture(12, 10);
    picture.fill(Qt::white);
    LTStyleConfig::instance()->add(QStringLiteral("sceneViewCursorRenderRect"), picture);
    view->setCursor(Qt::OpenHandCursor);
    view->traceAreaSelectionTriggered();
    const QCursor armed = view->cursor();
    EXPECT_EQ(armed.shape(), Qt::BitmapCursor);
    EXPECT_EQ(armed.pixmap().size(), QSize(12, 10));
    EXPECT_EQ(armed.hotSpot(), QPoint(0, 0));

    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 8));
    EXPECT_EQ(view->cursor().shape(), Qt::OpenHandCursor);
}

// A second render of the same size keeps the picture's storage and clears it first: what the
// first render traced outside the second one's rectangle is transparent again.
TEST_F(SceneViewRenderTest, SecondRenderOfTheSameSizeReusesThePictureClearedFirst)
{
    view->updateTracedPicture(LTTracer::RenderQuality(-1), true);
    core->finishRun();
    const uchar *storage = view->tracedPicture().constBits();
    EXPECT_EQ(screenAlpha(view->tracedPicture(), 0, 0), 255);

    view->setTraceRect(10, 10, 20, 20);
    view->updateTracedPicture(LTTracer::RenderQuality(-1), false);
    core->finishRun();
    EXPECT_EQ(view->tracedPicture().constBits(), storage);
    EXPECT_EQ(screenAlpha(view->tracedPicture(), 0, 0), 0);
    EXPECT_EQ(screenAlpha(view->tracedPicture(), 15, 15), 255);
}

// The picture is made on the interface thread before the core's thread starts: while the run is
// held before the view's render(), the picture already has the viewport's size, and a copy the
// interface thread holds has been parted from the storage the render writes into.
TEST_F(SceneViewRenderTest, PictureIsMadeBeforeTheRenderStartsAndNeverSharedWithIt)
{
    core->runHeld = true;
    view->renderViewport();
    ASSERT_TRUE(core->isRunning());
    EXPECT_EQ(view->tracedPicture().format(), QImage::Format_ARGB32);
    EXPECT_EQ(view->tracedPicture().size(), QSize(40, 30));
    const uchar *storage = view->tracedPicture().constBits();
    core->finishRun();
    EXPECT_EQ(view->tracedPicture().constBits(), storage);

    const QImage held = view->tracedPicture();
    const QRgb heldPixel = held.pixel(0, 0);
    view->setTraceRect(10, 10, 20, 20);
    core->runHeld = true;
    view->renderViewport();
    ASSERT_TRUE(core->isRunning());
    EXPECT_NE(view->tracedPicture().constBits(), held.constBits());
    core->finishRun();
    // The held copy keeps the first render's pixels.
    EXPECT_EQ(held.pixel(0, 0), heldPixel);
    EXPECT_EQ(qAlpha(held.pixel(0, 0)), 255);
    EXPECT_EQ(screenAlpha(view->tracedPicture(), 0, 0), 0);
}

// Up along the view direction: the pinhole camera has no screen frame for it. The tracer is not
// called, the picture stays transparent and the render still ends as usual.
TEST_F(SceneViewRenderTest, CameraWithUpAlongTheViewTracesNothing)
{
    core->addSphere(0.0f, 0.0f, 0.0f, 1.0f);
    struct Case
    {
        VAZevir::Vector up;
        int traces;
    };
    // From (0, -5, 0) towards the origin the view direction is (0, 1, 0).
    const Case cases[] = {
        {VAZevir::Vector(0.0f, 1.0f, 0.0f), 0},
        {VAZevir::Vector(0.0f, -2.0f, 0.0f), 0},
        {VAZevir::Vector(0.0f, 0.0f, 0.0f), 0},
        {VAZevir::Vector(0.0f, 0.0f, 1.0f), 1},
    };
    for (const Case &c : cases) {
        const int before = core->holdingTracer().traceCalls;
        const int states = core->renderingStates.size();
        view->setCamera(VAZevir::Point(0.0f, -5.0f, 0.0f), c.up);
        view->renderViewport();
        core->finishRun();
        EXPECT_EQ(core->holdingTracer().traceCalls - before, c.traces)
            << c.up.x() << ", " << c.up.y() << ", " << c.up.z();
        EXPECT_EQ(core->renderingStates.mid(states), QList<bool>({true, false}));
        EXPECT_FALSE(view->rendering());
        EXPECT_EQ(screenAlpha(view->tracedPicture(), 20, 15), c.traces ? 255 : 0);
    }
}

// The render uses the camera of the moment it was requested: a camera value the interface
// thread writes afterwards (here one the render would refuse) does not reach the running render.
TEST_F(SceneViewRenderTest, RenderUsesTheCameraOfTheRequest)
{
    core->runHeld = true;
    view->renderViewport();
    ASSERT_TRUE(core->isRunning());
    view->setCamera(VAZevir::Point(0.0f, -5.0f, 0.0f), VAZevir::Vector(0.0f, 1.0f, 0.0f));
    core->finishRun();
    EXPECT_EQ(core->holdingTracer().traceCalls, 1);
    EXPECT_EQ(screenAlpha(view->tracedPicture(), 20, 15), 255);
}

// ---------------------------------------------------------------------------------------------
// Aborting and the core's other renders

TEST_F(SceneViewRenderTest, AltRDuringTheViewsOwnRenderAbortsIt)
{
    HoldingTracer &tracer = core->holdingTracer();
    tracer.holding = true;
    view->renderViewport();
    while (!tracer.traceEntered)
        QThread::msleep(1);
    EXPECT_TRUE(view->rendering());
    QTest::keyClick(view.get(), Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(tracer.aborts, 1);
    core->finishRun();
    EXPECT_EQ(core->renderingStates, QList<bool>({true, false}));
    EXPECT_FALSE(view->rendering());
    // The aborted render leaves its picture.
    EXPECT_FALSE(view->tracedPicture().isNull());
}

TEST_F(SceneViewRenderTest, AltRDuringAFinalRenderDoesNothingUntilItEnds)
{
    core->startFinalRender();
    QTest::keyClick(view.get(), Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(core->holdingTracer().aborts, 0);
    EXPECT_TRUE(core->renderingStates.isEmpty());
    EXPECT_EQ(core->asyncView(), nullptr);
    core->finishRun();
    EXPECT_EQ(core->finalRuns, 1);
    EXPECT_EQ(core->holdingTracer().traceCalls, 0);

    QTest::keyClick(view.get(), Qt::Key_R, Qt::AltModifier);
    core->finishRun();
    EXPECT_EQ(core->holdingTracer().traceCalls, 1);
    EXPECT_EQ(core->renderingStates, QList<bool>({true, false}));
}

// Dropping the picture during a final render (a resize, a camera change) must not cancel that
// render; during the view's own render it aborts and waits for it.
TEST_F(SceneViewRenderTest, ClearingThePictureStopsOnlyTheViewsOwnRender)
{
    view->updateTracedPictureExternal(QImage(4, 4, QImage::Format_ARGB32));
    core->startFinalRender();
    view->clearTracedPicture();
    EXPECT_EQ(core->holdingTracer().aborts, 0);
    EXPECT_TRUE(core->isRunning());
    EXPECT_TRUE(view->tracedPicture().isNull());
    core->finishRun();

    HoldingTracer &tracer = core->holdingTracer();
    tracer.holding = true;
    view->renderViewport();
    view->clearTracedPicture();
    EXPECT_EQ(tracer.aborts, 1);
    EXPECT_FALSE(core->isRunning());
    EXPECT_TRUE(view->tracedPicture().isNull());
    core->finishRun();
    EXPECT_EQ(core->renderingStates, QList<bool>({true, false}));
}

TEST_F(SceneViewRenderTest, ClearingThePictureOfAnotherViewLeavesThisViewsRender)
{
    RenderView other(core.get());
    other.setViewType(LTSceneView::TopView);
    other.setViewport(40, 30);
    HoldingTracer &tracer = core->holdingTracer();
    tracer.holding = true;
    view->renderViewport();
    other.clearTracedPicture();
    EXPECT_EQ(tracer.aborts, 0);
    EXPECT_TRUE(core->isRunning());
    core->finishRun();
    EXPECT_EQ(tracer.traceCalls, 1);
    EXPECT_FALSE(view->tracedPicture().isNull());
}

TEST_F(SceneViewRenderTest, DestroyingTheViewStopsItsRender)
{
    HoldingTracer &tracer = core->holdingTracer();
    tracer.holding = true;
    view->renderViewport();
    while (!tracer.traceEntered)
        QThread::msleep(1);
    view.reset();
    EXPECT_EQ(tracer.aborts, 1);
    EXPECT_FALSE(core->isRunning());
}

// ---------------------------------------------------------------------------------------------
// Pictures from elsewhere and dropping the picture

// A 2 x 3 picture fitted to the 40 x 30 viewport: each source pixel covers 20 x 10 pixels, and
// the rows are flipped (the source's last row becomes the first stored line).
TEST_F(SceneViewRenderTest, ExternalPictureIsFittedAndFlipped)
{
    QImage source(2, 3, QImage::Format_RGB32);
    const QRgb colours[3][2]
        = {{0xff100000, 0xff200000}, {0xff003000, 0xff004000}, {0xff000050, 0xff000060}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            source.setPixel(x, y, colours[y][x]);
    view->updateTracedPictureExternal(source);

    const QImage &picture = view->tracedPicture();
    ASSERT_EQ(picture.format(), QImage::Format_ARGB32);
    ASSERT_EQ(picture.size(), QSize(40, 30));
    struct Case
    {
        int x, line;
        QRgb colour;
    };
    const Case cases[] = {
        {0, 0, 0xff000050}, {39, 0, 0xff000060}, // stored line 0: the source's row 2
        {5, 15, 0xff003000}, {25, 15, 0xff004000}, // the middle row stays in the middle
        {19, 29, 0xff100000}, {20, 29, 0xff200000}, // the last line: the source's row 0
    };
    for (const Case &c : cases)
        EXPECT_EQ(picture.pixel(c.x, c.line), c.colour) << c.x << ", " << c.line;

    view->updateTracedPictureExternal(QImage());
    EXPECT_TRUE(view->tracedPicture().isNull());
}

// Every camera change, resize and view-type change drops the picture and the render area.
TEST_F(SceneViewRenderTest, CameraChangesDropPictureAndRenderArea)
{
    struct Case
    {
        const char *name;
        std::function<void(RenderView &)> change;
    };
    const Case cases[] = {
        {"orbit", [](RenderView &v) { v.rotateScene(10, 0, false); }},
        {"zoom", [](RenderView &v) { v.zoomCameraDist(15); }},
        {"resize", [](RenderView &v) { v.setViewport(50, 30); }},
        {"view type", [](RenderView &v) { v.setViewType(LTSceneView::TopView); }},
    };
    for (const Case &c : cases) {
        view->setViewType(LTSceneView::IsometricView);
        view->setViewport(40, 30);
        view->updateTracedPictureExternal(QImage(4, 4, QImage::Format_ARGB32));
        view->setTraceRect(1, 2, 30, 20);
        ASSERT_FALSE(view->tracedPicture().isNull());
        c.change(*view);
        EXPECT_TRUE(view->tracedPicture().isNull()) << c.name;
        EXPECT_FALSE(view->traceRectSpecified()) << c.name;
    }
}
