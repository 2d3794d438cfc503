// The GL preview widget: the angle rules and the signals they emit, the mouse drags, and, in a real
// OpenGL context, the viewport, projection, matrices and states its scene is drawn under. The GL
// cases need an X display (the test command provides one through Xvfb) and are skipped without.

#include "ltui_glwidget.h"

#include "testskin.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QStringList>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <array>
#include <functional>
#include <vector>

namespace {

// Collects the three changed signals of a widget as "x:angle", "y:angle" and "z:angle".
QStringList *recordSignals(LTGLWidget *widget, QStringList *log)
{
    QObject::connect(widget, &LTGLWidget::xRotationChanged, widget,
        [log](int angle) { log->append(QStringLiteral("x:%1").arg(angle)); });
    QObject::connect(widget, &LTGLWidget::yRotationChanged, widget,
        [log](int angle) { log->append(QStringLiteral("y:%1").arg(angle)); });
    QObject::connect(widget, &LTGLWidget::zRotationChanged, widget,
        [log](int angle) { log->append(QStringLiteral("z:%1").arg(angle)); });
    return log;
}

struct Axis
{
    char name;
    void (LTGLWidget::*set)(int);
};

const std::array<Axis, 3> axes = {{
    {'x', &LTGLWidget::setXRotation},
    {'y', &LTGLWidget::setYRotation},
    {'z', &LTGLWidget::setZRotation},
}};

TEST(GLWidgetTest, SizeHints)
{
    LTGLWidget widget(nullptr);
    EXPECT_EQ(widget.sizeHint(), QSize(400, 400));
    EXPECT_EQ(widget.minimumSizeHint(), QSize(50, 50));
}

// Each angle is set once on a new widget (all rotations 0); the stored value is the one emitted.
// An angle that normalises to the stored 0 emits nothing.
TEST(GLWidgetTest, AnglesAreNormalisedIntoAFullTurnAndEmittedOnce)
{
    struct Case
    {
        int angle;
        int expected;  // -1: nothing emitted
    };
    const Case cases[] = {
        {-16, 5744},    // -16 + 5760
        {5760, 5760},   // a full turn is kept, not folded to 0
        {5761, 1},      // 5761 - 5760
        {11520, 5760},  // 11520 - 5760 = 5760, no longer above 5760
        {11521, 1},     // two turns subtracted
        {-5761, 5759},  // -5761 + 2 * 5760
        {1000, 1000},   // inside the range
        {-5760, -1},    // -5760 + 5760 = 0, the stored value
        {0, -1},        // the stored value
    };
    for (const Axis &axis : axes) {
        for (const Case &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(axis.name).arg(c.angle).toStdString());
            LTGLWidget widget(nullptr);
            QStringList log;
            recordSignals(&widget, &log);
            (widget.*axis.set)(c.angle);
            const QStringList expected = c.expected < 0
                ? QStringList()
                : QStringList{QStringLiteral("%1:%2").arg(axis.name).arg(c.expected)};
            EXPECT_EQ(log, expected);
        }
    }
}

// Setting the stored value again, directly or through an angle that normalises to it, is silent.
TEST(GLWidgetTest, SameValueAgainEmitsNothing)
{
    for (const Axis &axis : axes) {
        SCOPED_TRACE(axis.name);
        LTGLWidget widget(nullptr);
        QStringList log;
        recordSignals(&widget, &log);
        (widget.*axis.set)(100);
        (widget.*axis.set)(100);
        (widget.*axis.set)(100 - 5760);  // normalises to 100
        (widget.*axis.set)(200);
        EXPECT_EQ(log, (QStringList{QStringLiteral("%1:100").arg(axis.name),
                           QStringLiteral("%1:200").arg(axis.name)}));
    }
}

// A press at (10, 10), then moves; each move turns by 8 sixteenths per pixel from the last
// position seen, and every move (with or without buttons) becomes the new last position.
TEST(GLWidgetTest, DragsTurnByEightSixteenthsPerPixel)
{
    struct Move
    {
        QPoint pos;
        Qt::MouseButtons buttons;
    };
    struct Case
    {
        const char *name;
        std::vector<Move> moves;
        QStringList expected;
    };
    const Case cases[] = {
        // dx = 5, dy = 3: X 0 + 8 * 3 = 24 first, then Y 0 + 8 * 5 = 40.
        {"left", {{QPoint(15, 13), Qt::LeftButton}}, {"x:24", "y:40"}},
        // Same motion, right button: X 24, then Z 40.
        {"right", {{QPoint(15, 13), Qt::RightButton}}, {"x:24", "z:40"}},
        // Both held: the left-button rule wins.
        {"both", {{QPoint(15, 13), Qt::LeftButton | Qt::RightButton}}, {"x:24", "y:40"}},
        // Middle button alone turns nothing.
        {"middle", {{QPoint(15, 13), Qt::MiddleButton}}, {}},
        // dx = -2, dy = -1: X -8 -> 5752, Y -16 -> 5744.
        {"left backwards", {{QPoint(8, 9), Qt::LeftButton}}, {"x:5752", "y:5744"}},
        // Second move from (15, 13) to (16, 13): dx = 1, dy = 0; X stays 24 (silent), Y 40 + 8 = 48.
        {"left twice", {{QPoint(15, 13), Qt::LeftButton}, {QPoint(16, 13), Qt::LeftButton}},
            {"x:24", "y:40", "y:48"}},
        // A move without buttons turns nothing but moves the last position to (30, 10); the
        // following left move to (31, 12) is dx = 1, dy = 2: X 16, Y 8 (from (10, 10) it would
        // have been X 16, Y 168).
        {"hover then left", {{QPoint(30, 10), Qt::NoButton}, {QPoint(31, 12), Qt::LeftButton}},
            {"x:16", "y:8"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LTGLWidget widget(nullptr);
        widget.resize(100, 100);
        widget.setMouseTracking(true);
        QStringList log;
        recordSignals(&widget, &log);
        const Qt::MouseButtons pressed = c.moves.front().buttons;
        sendMouse(&widget, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton,
            pressed == Qt::NoButton ? Qt::MouseButtons(Qt::LeftButton) : pressed);
        for (const Move &move : c.moves)
            sendMouse(&widget, QEvent::MouseMove, move.pos, Qt::NoButton, move.buttons);
        EXPECT_EQ(log, c.expected);
    }
}

TEST(GLWidgetTest, OwnsItsScene)
{
    struct Scene : LTGLScene
    {
        bool *deleted;
        explicit Scene(bool *deleted) : deleted(deleted) {}
        ~Scene() override { *deleted = true; }
        void draw() override {}
    };
    bool deleted = false;
    {
        LTGLWidget widget(new Scene(&deleted));
        EXPECT_FALSE(deleted);
    }
    EXPECT_TRUE(deleted);
}

// What a scene sees while it is drawn: the viewport, the matrices, the states, light 0's position
// in eye coordinates. It then fills the whole clip volume with white, unlit.
struct GlSnapshot
{
    int draws = 0;
    std::array<GLint, 4> viewport{};
    std::array<GLfloat, 16> projection{};
    std::array<GLfloat, 16> modelView{};
    GLint matrixMode = 0;
    GLint shadeModel = 0;
    std::vector<GLboolean> enabled;
    std::array<GLfloat, 4> lightPosition{};
};

const GLenum enabledStates[] = {GL_DEPTH_TEST, GL_CULL_FACE, GL_LIGHTING, GL_LIGHT0};

class SnapshotScene : public LTGLScene
{
public:
    explicit SnapshotScene(GlSnapshot *snapshot) : snapshot(snapshot) {}

    void draw() override
    {
        ++snapshot->draws;
        glGetIntegerv(GL_VIEWPORT, snapshot->viewport.data());
        glGetFloatv(GL_PROJECTION_MATRIX, snapshot->projection.data());
        glGetFloatv(GL_MODELVIEW_MATRIX, snapshot->modelView.data());
        glGetIntegerv(GL_MATRIX_MODE, &snapshot->matrixMode);
        glGetIntegerv(GL_SHADE_MODEL, &snapshot->shadeModel);
        snapshot->enabled.clear();
        for (GLenum state : enabledStates)
            snapshot->enabled.push_back(glIsEnabled(state));
        glGetLightfv(GL_LIGHT0, GL_POSITION, snapshot->lightPosition.data());

        // A white square larger than the view, counter-clockwise seen from the viewer.
        glDisable(GL_LIGHTING);
        glColor3f(1.0f, 1.0f, 1.0f);
        glBegin(GL_QUADS);
        glVertex3f(-2.0f, -2.0f, 0.0f);
        glVertex3f(2.0f, -2.0f, 0.0f);
        glVertex3f(2.0f, 2.0f, 0.0f);
        glVertex3f(-2.0f, 2.0f, 0.0f);
        glEnd();
        glEnable(GL_LIGHTING);
    }

private:
    GlSnapshot *snapshot;
};

// The widget with its buffer-swap switch reachable, so a painted picture can be read back.
class ReadableGLWidget : public LTGLWidget
{
public:
    using LTGLWidget::LTGLWidget;
    using QGLWidget::setAutoBufferSwap;
    using LTGLWidget::paintGL;
    using LTGLWidget::resizeGL;
};

class GLWidgetContextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no X display for an OpenGL context";
    }

#if defined(__SANITIZE_ADDRESS__)
    // Mesa's software renderer keeps blocks of every context it makes without a reference that
    // LeakSanitizer can see; allocations on this thread during a GL case are not tracked.
    __lsan::ScopedDisabler leaksNotTracked;
#endif

    // Shows the widget at the given size and waits until it has been laid out; the picture stays
    // in the back buffer after a paint, where grabFrameBuffer() reads it.
    static void showAt(ReadableGLWidget *widget, const QSize &size)
    {
        widget->setAutoBufferSwap(false);
        widget->resize(size);
        widget->show();
        QApplication::processEvents();
        ASSERT_TRUE(widget->isValid()) << "no OpenGL context";
        widget->resize(size);
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        // The platform window reaches its size only now; resize once more so resizeGL sees it.
        widget->resize(size + QSize(1, 1));
        QApplication::processEvents();
        widget->resize(size);
        QApplication::processEvents();
    }
};

void expectMatrix(const std::array<GLfloat, 16> &actual, const std::array<GLfloat, 16> &expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5) << "element " << i;
}

// Qt's offscreen platform sets the viewport to the whole surface each time it makes a context
// current, also right before the widget paints, so the paint is driven here as a windowing
// platform does it: the size change reaches resizeGL, and paintGL follows in the same current
// context.
TEST_F(GLWidgetContextTest, DrawsIntoTheCentredSquareAfterAResize)
{
    GlSnapshot snapshot;
    ReadableGLWidget widget(new SnapshotScene(&snapshot));
    showAt(&widget, QSize(300, 200));
    widget.makeCurrent();
    widget.resizeGL(300, 200);
    std::array<GLint, 4> afterResize{};
    glGetIntegerv(GL_VIEWPORT, afterResize.data());
    EXPECT_EQ(afterResize, (std::array<GLint, 4>{50, 0, 200, 200}));
    widget.paintGL();
    ASSERT_GE(snapshot.draws, 1);

    // side = min(300, 200) = 200; ((300 - 200) / 2, (200 - 200) / 2) = (50, 0).
    EXPECT_EQ(snapshot.viewport, (std::array<GLint, 4>{50, 0, 200, 200}));
    // glOrtho(-0.5, 0.5, -0.5, 0.5, 4, 15), column-major: 2 / (0.5 - -0.5) = 2 on X and Y,
    // -2 / (15 - 4) = -2/11 on Z, translation -(15 + 4) / (15 - 4) = -19/11.
    expectMatrix(snapshot.projection,
        {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, -2.0f / 11, 0, 0, 0, -19.0f / 11, 1});
    EXPECT_EQ(snapshot.matrixMode, GL_MODELVIEW);

    // Pixels in the square are white, the bands either side keep the clear colour (black).
    const QImage image = widget.grabFrameBuffer();
    ASSERT_EQ(image.size(), QSize(300, 200));
    struct Probe
    {
        QPoint point;
        int grey;
    };
    const Probe probes[] = {
        {QPoint(0, 100), 0}, {QPoint(49, 100), 0}, {QPoint(50, 100), 255},
        {QPoint(150, 0), 255}, {QPoint(249, 199), 255}, {QPoint(250, 100), 0},
        {QPoint(299, 100), 0},
    };
    for (const Probe &probe : probes) {
        SCOPED_TRACE(probe.point.x());
        const QColor colour = pixelColour(image, probe.point);
        EXPECT_EQ(colour.red(), probe.grey);
        EXPECT_EQ(colour.green(), probe.grey);
        EXPECT_EQ(colour.blue(), probe.grey);
    }
}

TEST_F(GLWidgetContextTest, SetsUpStatesAndLight)
{
    GlSnapshot snapshot;
    ReadableGLWidget widget(new SnapshotScene(&snapshot));
    showAt(&widget, QSize(100, 100));
    widget.updateGL();
    ASSERT_GE(snapshot.draws, 1);
    EXPECT_EQ(snapshot.enabled, (std::vector<GLboolean>{GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE}));
    EXPECT_EQ(snapshot.shadeModel, GL_SMOOTH);
    // Placed under the identity model-view matrix of a new context: stored as given.
    EXPECT_EQ(snapshot.lightPosition, (std::array<GLfloat, 4>{0.5f, 5.0f, 7.0f, 1.0f}));
}

// The model-view matrix is translate(0, 0, -10) * Rx * Ry * Rz, each angle / 16 degrees.
TEST_F(GLWidgetContextTest, RotatesAboutXThenYThenZ)
{
    struct Case
    {
        const char *name;
        int x, y, z;
        std::array<GLfloat, 16> expected;  // column-major
    };
    const Case cases[] = {
        {"none", 0, 0, 0, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -10, 1}},
        // Rx(90): y -> z, z -> -y. Columns: (1,0,0), (0,0,1), (0,-1,0).
        {"x 90", 1440, 0, 0, {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, -10, 1}},
        // 720 sixteenths = 45 degrees about Z: columns (c,s,0), (-s,c,0) with c = s = 0.70711.
        {"z 45", 0, 0, 720,
            {0.70710678f, 0.70710678f, 0, 0, -0.70710678f, 0.70710678f, 0, 0, 0, 0, 1, 0, 0, 0,
                -10, 1}},
        // Rx(90) * Ry(90) = rows (0,0,1), (1,0,0), (0,1,0); columns (0,1,0), (0,0,1), (1,0,0).
        // (Ry * Rx would give columns (0,0,-1), (1,0,0), (0,-1,0).)
        {"x 90 then y 90", 1440, 1440, 0, {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, -10, 1}},
        // 8 sixteenths is half a degree: Rz(0.5): c = 0.99996192, s = 0.00872654.
        {"z half a degree", 0, 0, 8,
            {0.99996192f, 0.00872654f, 0, 0, -0.00872654f, 0.99996192f, 0, 0, 0, 0, 1, 0, 0, 0,
                -10, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GlSnapshot snapshot;
        ReadableGLWidget widget(new SnapshotScene(&snapshot));
        showAt(&widget, QSize(100, 100));
        widget.setXRotation(c.x);
        widget.setYRotation(c.y);
        widget.setZRotation(c.z);
        widget.updateGL();
        expectMatrix(snapshot.modelView, c.expected);
    }
}

// A new value repaints at once (one draw per setter call, before any event is processed); the
// stored value again draws nothing.
TEST_F(GLWidgetContextTest, NewAngleRepaintsAtOnceSameAngleDoesNot)
{
    GlSnapshot snapshot;
    ReadableGLWidget widget(new SnapshotScene(&snapshot));
    showAt(&widget, QSize(100, 100));
    const int before = snapshot.draws;
    widget.setXRotation(160);
    EXPECT_EQ(snapshot.draws, before + 1);
    widget.setXRotation(160);
    widget.setYRotation(0);
    EXPECT_EQ(snapshot.draws, before + 1);
    widget.setZRotation(-16);
    EXPECT_EQ(snapshot.draws, before + 2);
}

// Without a scene the widget paints the cleared picture only, and does not crash.
TEST_F(GLWidgetContextTest, NullScenePaintsTheClearedPicture)
{
    ReadableGLWidget widget(nullptr);
    showAt(&widget, QSize(300, 200));
    widget.setXRotation(1440);  // repaints at once
    widget.updateGL();
    const QImage image = widget.grabFrameBuffer();
    ASSERT_EQ(image.size(), QSize(300, 200));
    for (const QPoint &point : {QPoint(0, 0), QPoint(150, 100), QPoint(299, 199)}) {
        const QColor colour = pixelColour(image, point);
        EXPECT_EQ(colour.red(), 0);
        EXPECT_EQ(colour.green(), 0);
        EXPECT_EQ(colour.blue(), 0);
    }
}

} // namespace
