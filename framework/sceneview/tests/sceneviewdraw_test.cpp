// The drawing of the scene views: the grid's lines (read back through GL feedback), the
// letterboxed camera viewport, and whole frames painted into a framebuffer object and checked at
// chosen pixels (axes and grid in the skin's palette colours, the information overlay, the corner
// gizmo, the traced picture). Frames use a 201 x 201 front view unless a test says otherwise:
// camera distance 5, view angle 65, so the half extents are 5 tan(32.5 deg) = 3.1853 and one
// world unit is 201 / 6.3706 = 31.551 pixels, with the origin at window (100.5, 100.5).

#include "ltsv_sceneview.h"

#include "sceneviewtestsupport.h"

#include "ltf_ngobject.h"

#include "indexdrawing.h"

#include "lton_geometricnode.h"
#include "lton_graphutils.h"
#include "lton_nodegraph.h"
#include "lton_sceneviewpalette.h"
#include "lton_visibilityflags.h"

#include "cameras/nodecamera.h"
#include "itracer.h"

#include "ltui_styleconfig.h"

#include <QColor>
#include <QDir>
#include <QGLFormat>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QPointer>

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

using SceneViewTest::FakeCore;

namespace {

// A scene view whose drawing entry points and state the tests reach directly.
class DrawView : public LTSceneView
{
public:
    explicit DrawView(LTCore *core, QGLWidget *shareWidget = nullptr)
        : LTSceneView(core, QGLFormat::defaultFormat(), shareWidget, nullptr)
    { }

    // Indices a frame draws through a drawer's buffers besides the grid and gizmos, as a scene's
    // objects would; the picture stays the same.
    unsigned extraIndices = 0;
    void prePaintGL() override { m_extra.draw(extraIndices); }

    using LTSceneView::initializeGL;
    using LTSceneView::paintGL;
    using LTSceneView::resizeGL;

    using LTSceneView::m_cameraState;
    using LTSceneView::m_drawFlags;
    using LTSceneView::m_drawModeFlags;
    using LTSceneView::m_oglContext;
    using LTSceneView::m_sceneRefreshEnabled;
    using LTSceneView::m_tracedPicture;
    using LTSceneView::m_viewportHeight;
    using LTSceneView::m_viewportWidth;
    using LTSceneView::m_viewportX;
    using LTSceneView::m_viewportY;

private:
    IndexDrawing m_extra;
};

constexpr int frameSize = 201;

// Skin colours the frame tests install (the palette is reloaded from them by every view): vivid
// and opaque where a pixel must be recognised exactly.
const QColor background(40, 40, 40);
const QColor xColor(200, 100, 0);
const QColor yColor(0, 200, 0);
const QColor zColor(0, 120, 240);
const QColor gridPlain(255, 0, 0);
const QColor gridSnap(0, 255, 0);
const QColor overlayBox(0, 0, 255);

QColor skinColor(const VAZevir::Color &c)
{
    return QColor(
        qRound(c.r * 255.0f), qRound(c.g * 255.0f), qRound(c.b * 255.0f), qRound(c.a * 255.0f));
}

// A painted frame, rows from the bottom (GL window coordinates).
struct Frame
{
    QImage image;

    std::array<int, 3> at(int x, int y) const
    {
        const QColor c = image.pixelColor(x, y);
        return {c.red(), c.green(), c.blue()};
    }
    bool near(int x, int y, const QColor &expected, int tolerance) const
    {
        const auto p = at(x, y);
        return std::abs(p[0] - expected.red()) <= tolerance
            && std::abs(p[1] - expected.green()) <= tolerance
            && std::abs(p[2] - expected.blue()) <= tolerance;
    }
    int count(int x0, int y0, int x1, int y1, const QColor &expected, int tolerance) const
    {
        int n = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                if (near(x, y, expected, tolerance))
                    ++n;
            }
        }
        return n;
    }
};

// 0.7 axis over the background (the grid draws its axes with alpha 0.7).
QColor axisOverBackground(const QColor &axis)
{
    auto mix = [](int a, int b) { return qRound(0.7 * a + 0.3 * b); };
    return QColor(mix(axis.red(), background.red()), mix(axis.green(), background.green()),
        mix(axis.blue(), background.blue()));
}

// Width in pixels of the visible characters of an overlay text in the overlay's font (colour
// codes "@" and one character take no room).
int overlayWidth(const QByteArray &text)
{
    int width = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == '@' && i + 1 < text.size())
            ++i;
        else
            width += glutBitmapWidth(GLUT_BITMAP_HELVETICA_12, (unsigned char)text.at(i));
    }
    return width;
}

class SceneViewDraw : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no display to open an OpenGL context on";
        VAZevir::Color *palette = sceneViewPalette();
        m_savedPalette.assign(palette, palette + SceneViewPaletteSize);
        LTStyleConfig *skin = LTStyleConfig::instance();
        skin->add(QStringLiteral("LTSceneView.backgroundColor"), background);
        skin->add(sceneViewPaletteKey(xAxisColor), xColor);
        skin->add(sceneViewPaletteKey(yAxisColor), yColor);
        skin->add(sceneViewPaletteKey(zAxisColor), zColor);
        skin->add(sceneViewPaletteKey(gridColor), gridPlain);
        skin->add(sceneViewPaletteKey(gridSnapColor), gridSnap);
        skin->add(sceneViewPaletteKey(bboxGizmoColor), overlayBox);
    }

    void TearDown() override
    {
        if (m_savedPalette.empty())
            return;
        // The skin store keeps its keys; they get the colours the palette had before the test,
        // so that views made later by other tests see the palette unchanged.
        VAZevir::Color *palette = sceneViewPalette();
        for (int slot = 0; slot < SceneViewPaletteSize; ++slot) {
            palette[slot] = m_savedPalette[std::size_t(slot)];
            if (LTStyleConfig::instance()->containsValue(sceneViewPaletteKey(slot))) {
                LTStyleConfig::instance()->add(
                    sceneViewPaletteKey(slot), skinColor(m_savedPalette[std::size_t(slot)]));
            }
        }
    }

    // A front view of the fixed camera of the file comment (the view angle is set explicitly so
    // that a settings value cannot change the extents).
    std::unique_ptr<DrawView> makeView(
        LTCore *core, int type = LTSceneView::FrontView, QGLWidget *shareWidget = nullptr)
    {
        auto view = std::make_unique<DrawView>(core, shareWidget);
        view->winId();
        view->setViewType(type);
        if (type != LTSceneView::CameraView && type != LTSceneView::IsometricView)
            view->m_cameraState.viewAngle = 65.0f;
        return view;
    }

    // Paints one frame of view into a framebuffer object of w x h pixels and reads it back.
    Frame paint(DrawView &view, int w = frameSize, int h = frameSize)
    {
        view.makeCurrent();
        EXPECT_TRUE(QOpenGLContext::currentContext()) << "the view has no GL context";
        QOpenGLFramebufferObject target(w, h, QOpenGLFramebufferObject::CombinedDepthStencil);
        EXPECT_TRUE(target.bind());
        view.initializeGL();
        view.resizeGL(w, h);
        view.paintGL();
        glFinish();
        Frame frame;
        frame.image = QImage(w, h, QImage::Format_RGBA8888);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, frame.image.bits());
        target.release();
        return frame;
    }

private:
    std::vector<VAZevir::Color> m_savedPalette;
};

// --- Palette
// ------------------------------------------------------------------------------------

TEST_F(SceneViewDraw, PaletteTakesSkinColoursWithGammaOneAndKeepsSlotsWithoutKey)
{
    VAZevir::Color *palette = sceneViewPalette();
    // A slot the skin does not name keeps what it holds, whatever that is.
    const VAZevir::Color marker(0.25f, 0.5f, 0.75f, 1.0f);
    palette[pivotColor] = marker;
    LTStyleConfig *skin = LTStyleConfig::instance();
    const bool pivotInSkin = skin->containsValue(sceneViewPaletteKey(pivotColor));
    skin->add(sceneViewPaletteKey(snapColor), QColor(51, 102, 204, 153));
    // A value that is no colour leaves its slot alone.
    palette[multiAxisColor] = marker;
    skin->add(sceneViewPaletteKey(multiAxisColor), QStringLiteral("not a colour"));
    reloadSceneViewPalette();

    struct Case
    {
        int slot;
        VAZevir::Color expected;
    };
    // Bytes / 255: 51 -> 0.2, 102 -> 0.4, 204 -> 0.8, 153 -> 0.6; 200 -> 0.7843, 100 -> 0.3922.
    const Case cases[] = {
        {snapColor, {0.2f, 0.4f, 0.8f, 0.6f}},
        {xAxisColor, {200.0f / 255.0f, 100.0f / 255.0f, 0.0f, 1.0f}},
        {multiAxisColor, marker},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_NEAR(palette[c.slot].r, c.expected.r, 1e-6f);
        EXPECT_NEAR(palette[c.slot].g, c.expected.g, 1e-6f);
        EXPECT_NEAR(palette[c.slot].b, c.expected.b, 1e-6f);
        EXPECT_NEAR(palette[c.slot].a, c.expected.a, 1e-6f);
    }
    if (!pivotInSkin) {
        EXPECT_EQ(palette[pivotColor].r, marker.r);
        EXPECT_EQ(palette[pivotColor].b, marker.b);
    }
}

// --- Grid lines
// ---------------------------------------------------------------------------------

// One line segment as GL feedback reports it, with its colour.
struct FeedbackLine
{
    float a[3];
    float b[3];
    float color[4];
};

// Draws the grid into GL feedback under a projection that maps world x, y in -100..100 onto a
// 200 x 200 viewport (window = world + 100) and world z in -100..100 onto depth 1..0, and returns
// the segments in drawing order, in world coordinates.
std::vector<FeedbackLine> feedbackGrid(VAZevir::Axis u, VAZevir::Axis v, float offset,
    const VAZevir::Point &center, float step, float extent, bool snapOn)
{
    std::vector<GLfloat> buffer(400000);
    glViewport(0, 0, 200, 200);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-100.0, 100.0, -100.0, 100.0, -100.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    drawGrid(u, v, offset, center, step, extent, snapOn, sceneViewPalette());
    const GLint used = glRenderMode(GL_RENDER);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    EXPECT_GE(used, 0) << "feedback buffer too small";

    std::vector<FeedbackLine> lines;
    // Window x = world x + 100, window y = world y + 100, depth = (1 - z / 100) / 2.
    auto vertex = [&](int at, float *point, float *color) {
        point[0] = buffer[std::size_t(at)] - 100.0f;
        point[1] = buffer[std::size_t(at) + 1] - 100.0f;
        point[2] = (0.5f - buffer[std::size_t(at) + 2]) * 200.0f;
        for (int i = 0; i < 4; ++i)
            color[i] = buffer[std::size_t(at) + 3 + std::size_t(i)];
    };
    for (int at = 0; at < used;) {
        const GLfloat token = buffer[std::size_t(at)];
        if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            FeedbackLine line;
            float otherColor[4];
            vertex(at + 1, line.a, line.color);
            vertex(at + 8, line.b, otherColor);
            lines.push_back(line);
            at += 15;
        } else if (token == GL_POINT_TOKEN) {
            at += 8;
        } else {
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
    }
    return lines;
}

// The grid lines parallel to axis b (constant coordinate on axis a), keyed by that coordinate.
struct GridCount
{
    int lines = 0;
    float first = 1e9f;
    float last = -1e9f;
};

TEST_F(SceneViewDraw, GridLinesAroundTheSnappedCentre)
{
    auto view = makeView(nullptr);
    view->makeCurrent();
    // Centre (2.7, -3.2, 0), step 1, extent 30: iu = 2, iv = -3, e = 30.95, n = (int)(30.95 +
    // 0.999) = 31, half 31. Lines x = 2 - 31 .. 2 + 31 = -29 .. 33 run y from -34 to 28; lines
    // y = -34 .. 28 run x from -29 to 33: 63 each, 62 long. Majors are the multiples of 5: x -25
    // .. 30 and y -30 .. 25, 12 each; the rest (51 each) are minor. The major line x = 0 runs only
    // up to y = 0 and y = 0 only up to x = 0. Then the three axes to c + half + step: x to 34,
    // y to -3 + 31 + 1 = 29, z to 0 + 31 + 1 = 32.
    const std::vector<FeedbackLine> lines = feedbackGrid(VAZevir::AxisX, VAZevir::AxisY, 0.0f,
        VAZevir::Point(2.7f, -3.2f, 0.0f), 1.0f, 30.0f, false);
    ASSERT_EQ(lines.size(), std::size_t(51 + 51 + 12 + 12 + 3));

    const VAZevir::Color &grid = sceneViewPalette()[gridColor];
    int minorX = 0;
    int minorY = 0;
    for (std::size_t i = 0; i < 126; ++i) {
        const FeedbackLine &l = lines[i];
        const bool major = i >= 102;
        EXPECT_NEAR(l.color[0], grid.r, 1e-3f);
        EXPECT_NEAR(l.color[1], grid.g, 1e-3f);
        EXPECT_NEAR(l.a[2], 0.0f, 1e-3f);
        EXPECT_NEAR(l.b[2], 0.0f, 1e-3f);
        const bool constantX = std::fabs(l.a[0] - l.b[0]) < 1e-3f;
        const float coordinate = constantX ? l.a[0] : l.a[1];
        const float rounded = std::round(coordinate);
        EXPECT_NEAR(coordinate, rounded, 1e-3f);
        const bool multipleOf5 = std::fmod(std::fabs(rounded), 5.0f) == 0.0f;
        EXPECT_EQ(multipleOf5, major) << "line at " << coordinate;
        if (constantX) {
            EXPECT_GE(rounded, -29.0f);
            EXPECT_LE(rounded, 33.0f);
            EXPECT_NEAR(std::min(l.a[1], l.b[1]), -34.0f, 1e-3f);
            EXPECT_NEAR(std::max(l.a[1], l.b[1]), rounded == 0.0f ? 0.0f : 28.0f, 1e-3f);
        } else {
            EXPECT_GE(rounded, -34.0f);
            EXPECT_LE(rounded, 28.0f);
            EXPECT_NEAR(std::min(l.a[0], l.b[0]), -29.0f, 1e-3f);
            EXPECT_NEAR(std::max(l.a[0], l.b[0]), rounded == 0.0f ? 0.0f : 33.0f, 1e-3f);
        }
        if (!major)
            (constantX ? minorX : minorY) += 1;
    }
    EXPECT_EQ(minorX, 51);
    EXPECT_EQ(minorY, 51);

    struct Axis
    {
        int slot;
        float end[3];
    };
    const Axis axes[3] = {{xAxisColor, {34.0f, 0.0f, 0.0f}}, {yAxisColor, {0.0f, 29.0f, 0.0f}},
        {zAxisColor, {0.0f, 0.0f, 32.0f}}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const FeedbackLine &l = lines[126 + std::size_t(i)];
        const VAZevir::Color &c = sceneViewPalette()[axes[i].slot];
        EXPECT_NEAR(l.color[0], c.r, 1e-3f);
        EXPECT_NEAR(l.color[1], c.g, 1e-3f);
        EXPECT_NEAR(l.color[2], c.b, 1e-3f);
        EXPECT_NEAR(l.color[3], 0.7f, 1e-3f);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(l.a[k], 0.0f, 1e-3f);
            EXPECT_NEAR(l.b[k], axes[i].end[k], 1e-3f);
        }
    }
}

TEST_F(SceneViewDraw, GridLineCountPerStepAndExtent)
{
    auto view = makeView(nullptr);
    view->makeCurrent();
    struct Case
    {
        const char *name;
        VAZevir::Axis u;
        VAZevir::Axis v;
        float offset;
        VAZevir::Point center;
        float step;
        float extent;
        bool snapOn;
        // Lines per direction (2 n + 1) and the first line's coordinate c - n step.
        int perDirection;
        float firstU;
        // Coordinate of every grid line on the third axis.
        float planeW;
    };
    const Case cases[] = {
        // Top view, half view 0.6, step 0.05: n = (int)((0.6 + 0.0475) / 0.05 + 0.999) = 13,
        // 27 lines from -0.65 to 0.65.
        {"fine step", VAZevir::AxisX, VAZevir::AxisY, 0.0f, VAZevir::Point(0.0f, 0.0f, 0.0f), 0.05f,
            0.6f, true, 27, -0.65f, 0.0f},
        // A side view (Y, Z plane at x = 2), centre (0, 7.4, -1.2), step 5, extent 12: iu = 1,
        // iv = 0, e = 16.75, n = (int)(3.35 + 0.999) = 4: 9 lines; y from 5 - 20 = -15.
        {"side plane", VAZevir::AxisY, VAZevir::AxisZ, 2.0f, VAZevir::Point(0.0f, 7.4f, -1.2f),
            5.0f, 12.0f, false, 9, -15.0f, 2.0f},
        // Extent 0: n = (int)(0.95 + 0.999) = 1: 3 lines from -1.
        {"no extent", VAZevir::AxisX, VAZevir::AxisY, 0.0f, VAZevir::Point(0.0f, 0.0f, 0.0f), 1.0f,
            0.0f, false, 3, -1.0f, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<FeedbackLine> lines
            = feedbackGrid(c.u, c.v, c.offset, c.center, c.step, c.extent, c.snapOn);
        ASSERT_EQ(lines.size(), std::size_t(2 * c.perDirection + 3));
        const int w = 3 - c.u - c.v;
        GridCount acrossU;
        for (std::size_t i = 0; i + 3 < lines.size(); ++i) {
            const FeedbackLine &l = lines[i];
            EXPECT_NEAR(l.a[w], c.planeW, 1e-3f);
            EXPECT_NEAR(l.b[w], c.planeW, 1e-3f);
            const VAZevir::Color &expected
                = sceneViewPalette()[c.snapOn ? gridSnapColor : gridColor];
            EXPECT_NEAR(l.color[0], expected.r, 1e-3f);
            EXPECT_NEAR(l.color[1], expected.g, 1e-3f);
            if (std::fabs(l.a[c.u] - l.b[c.u]) < 1e-4f) {
                ++acrossU.lines;
                acrossU.first = std::min(acrossU.first, l.a[c.u]);
            }
        }
        EXPECT_EQ(acrossU.lines, c.perDirection);
        EXPECT_NEAR(acrossU.first, c.firstU, 1e-3f);
    }
}

TEST_F(SceneViewDraw, GridWithoutUsableStepDrawsNothingAndTinyStepIsCapped)
{
    auto view = makeView(nullptr);
    view->makeCurrent();
    const VAZevir::Point origin(0.0f, 0.0f, 0.0f);
    const float steps[] = {0.0f, -1.0f, std::nanf(""), INFINITY, -INFINITY};
    for (float step : steps) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(
            feedbackGrid(VAZevir::AxisX, VAZevir::AxisY, 0.0f, origin, step, 30.0f, false).empty());
    }
    // A step of 1e-5 over an extent of 30 would ask for three million lines a side; the grid
    // keeps 1000 a side (2001 per direction) around the centre, plus the three axes.
    const std::vector<FeedbackLine> lines
        = feedbackGrid(VAZevir::AxisX, VAZevir::AxisY, 0.0f, origin, 1e-5f, 30.0f, false);
    EXPECT_EQ(lines.size(), std::size_t(2 * 2001 + 3));
}

// --- Letterboxing
// --------------------------------------------------------------------------------

TEST_F(SceneViewDraw, CameraViewLetterboxesToTheCameraPixelAspect)
{
    FakeCore core;
    LTTracer::NodeCamera *camera = core.cameraNode();
    ASSERT_NE(camera, nullptr);
    struct Case
    {
        const char *name;
        int type;
        int pixWidth;
        int pixHeight;
        int w;
        int h;
        int viewport[4];
    };
    const Case cases[] = {
        // a = 1920 * 300 = 576000 > b = 1080 * 400 = 432000: vh = (300 * 432000 + 288000) /
        // 576000 = 225; y = (300 - 225) / 2 = 37.
        {"wide camera", LTSceneView::CameraView, 1920, 1080, 400, 300, {0, 37, 400, 225}},
        // a = 500 * 300 = 150000 < b = 1000 * 400 = 400000: vw = (400 * 150000 + 200000) /
        // 400000 = 150; x = (400 - 150) / 2 = 125.
        {"tall camera", LTSceneView::CameraView, 500, 1000, 400, 300, {125, 0, 150, 300}},
        // a = b: the whole widget.
        {"same aspect", LTSceneView::CameraView, 800, 600, 400, 300, {0, 0, 400, 300}},
        // Other views ignore the camera.
        {"perspective view", LTSceneView::IsometricView, 1920, 1080, 400, 300, {0, 0, 400, 300}},
        // Sizes below 2 count as 1: x = (0 - 1) / 2 = 0 in integer division.
        {"collapsed widget", LTSceneView::FrontView, 1920, 1080, 1, 0, {0, 0, 1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        camera->paramContainer()->setIntParam(QStringLiteral("pixWidth"), c.pixWidth);
        camera->paramContainer()->setIntParam(QStringLiteral("pixHeight"), c.pixHeight);
        auto view = makeView(&core, c.type);
        view->makeCurrent();
        view->resizeGL(c.w, c.h);
        EXPECT_EQ(view->m_viewportX, c.viewport[0]);
        EXPECT_EQ(view->m_viewportY, c.viewport[1]);
        EXPECT_EQ(view->m_viewportWidth, c.viewport[2]);
        EXPECT_EQ(view->m_viewportHeight, c.viewport[3]);
        // The OglContext and the pixel steps follow the viewport.
        EXPECT_EQ(view->oglContext()->viewport[2], c.viewport[2]);
        EXPECT_EQ(view->oglContext()->viewport[3], c.viewport[3]);
    }
}

// --- Frames
// -------------------------------------------------------------------------------------

// Pixels of the front view 201 x 201 (see the file comment): the X axis at x = 0.35 -> column
// 100.5 + 11.04 = 111, row 100; the Z axis at z = 0.8 -> column 100, row 100.5 + 25.24 = 125
// (clear of the ring dots at z = 0.585 and 1.148 and of the scene camera's icon higher up);
// the minor grid line x = 1 at column 100.5 + 31.55 = 132, looked at in row 60 (z = -1.28, no
// line there).
TEST_F(SceneViewDraw, AxesAndGridInPaletteColours)
{
    struct Case
    {
        const char *name;
        bool withCore;
        bool snap;
        QColor gridLine;
    };
    const Case cases[] = {
        {"plain grid", true, false, gridPlain},
        {"snapping grid", true, true, gridSnap},
        // A view without a core still draws the grid, in its plain colour.
        {"no core", false, true, gridPlain},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeCore core;
        core.gridSnap = c.snap;
        auto view = makeView(c.withCore ? &core : nullptr);
        const Frame frame = paint(*view);
        EXPECT_TRUE(frame.near(111, 100, axisOverBackground(xColor), 3));
        EXPECT_TRUE(frame.near(100, 125, axisOverBackground(zColor), 3));
        EXPECT_TRUE(frame.near(132, 60, c.gridLine, 3));
        // Background between the lines.
        EXPECT_TRUE(frame.near(150, 120, background, 3));
    }
}

TEST_F(SceneViewDraw, PerspectiveViewsNeverSnapColourTheGrid)
{
    // The isometric view's grid lies in the ground plane; the core's snapping only colours the
    // grid of the axis views.
    FakeCore core;
    core.gridSnap = true;
    auto view = makeView(&core, LTSceneView::IsometricView);
    const Frame frame = paint(*view);
    EXPECT_GT(frame.count(0, 80, frameSize - 1, frameSize - 1, gridPlain, 3), 0);
    EXPECT_EQ(frame.count(0, 0, frameSize - 1, frameSize - 1, gridSnap, 3), 0);
}

TEST_F(SceneViewDraw, RefreshDisabledLeavesTheFrameUntouched)
{
    auto view = makeView(nullptr);
    view->m_sceneRefreshEnabled = false;
    view->makeCurrent();
    QOpenGLFramebufferObject target(32, 32, QOpenGLFramebufferObject::CombinedDepthStencil);
    ASSERT_TRUE(target.bind());
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    view->resizeGL(32, 32);
    view->paintGL();
    const QImage image = target.toImage();
    target.release();
    EXPECT_EQ(image.pixelColor(16, 16), QColor(255, 0, 255));
    EXPECT_EQ(image.pixelColor(1, 30), QColor(255, 0, 255));
}

// The corner gizmo: viewport (201 - 75, 0, 75, 75); the axis that points at the viewer of an axis
// view is left out (its line and letter), the others are drawn in their palette colour (blending
// off, so exactly).
TEST_F(SceneViewDraw, AxesGizmoLeavesOutTheAxisAlongTheView)
{
    struct Case
    {
        const char *name;
        int type;
        bool x;
        bool y;
        bool z;
    };
    const Case cases[] = {
        {"front", LTSceneView::FrontView, true, false, true},
        {"back", LTSceneView::BackView, true, false, true},
        {"top", LTSceneView::TopView, true, true, false},
        {"left", LTSceneView::LeftView, false, true, true},
        {"isometric", LTSceneView::IsometricView, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (bool withCore : {true, false}) {
            SCOPED_TRACE(withCore ? "with core" : "without core");
            FakeCore core;
            auto view = makeView(withCore ? &core : nullptr, c.type);
            const Frame frame = paint(*view);
            const int x0 = frameSize - 75;
            EXPECT_EQ(frame.count(x0, 0, frameSize - 1, 74, xColor, 12) > 0, c.x);
            EXPECT_EQ(frame.count(x0, 0, frameSize - 1, 74, yColor, 12) > 0, c.y);
            EXPECT_EQ(frame.count(x0, 0, frameSize - 1, 74, zColor, 12) > 0, c.z);
        }
    }
    // Without its draw-mode bit the gizmo is not drawn.
    auto view = makeView(nullptr, LTSceneView::TopView);
    view->m_drawModeFlags &= ~0x2000;
    const Frame frame = paint(*view);
    EXPECT_EQ(frame.count(frameSize - 75, 0, frameSize - 1, 74, xColor, 12), 0);
}

// The overlay box runs from x = 1 to x = tw + 11 (tw the text width) between y = 1 and 20, in
// the skin's opaque box colour; the text starts at (6, 6). Column tw + 9 is inside, tw + 13
// outside; row 11 lies on the straight part of the box edge. These frames are 401 pixels wide so
// that the long texts end left of the corner gizmo (x >= 326).
TEST_F(SceneViewDraw, OverlayShowsGridStepAndSelectedBox)
{
    FakeCore core;
    LTOVNodes::OVNodeGraph *root = core.rootGraph();
    ASSERT_NE(root, nullptr);
    // A unit sphere at the origin: its transform node (the graph's last node) has the world box
    // -1..1 on every axis once the paths are computed.
    LTNodes::NodeGraph *graph = root->addSubGraph(-1);
    ASSERT_NE(graph, nullptr);
    auto *sceneGraph = dynamic_cast<LTOVNodes::OVNodeGraph *>(graph);
    ASSERT_NE(sceneGraph, nullptr);
    LTOVNodes::OVNode *shape = sceneGraph->addNode(QStringLiteral("geometry.shape"), -1);
    LTOVNodes::OVNode *transform = sceneGraph->addNode(QStringLiteral("geometry.afftrans"), -1);
    ASSERT_NE(shape, nullptr);
    ASSERT_NE(transform, nullptr);
    shape->paramContainer()->setIntParam(QStringLiteral("primitiveType"), 0);
    ASSERT_EQ(shape->connect(QStringLiteral("out"), transform, QStringLiteral("in")), 0);
    root->updateTransPaths();
    core.tracer()->update();
    auto object = std::make_unique<LTNGObject>(graph);
    // The sphere primitive has diameter 1, so its box is -0.5..0.5 on every axis.
    auto *transformNode = static_cast<LTTracer::BaseGeometricNode *>(*transform);
    ASSERT_NE(transformNode, nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(transformNode->worldBox().min[i], -0.5f);
        EXPECT_FLOAT_EQ(transformNode->worldBox().max[i], 0.5f);
    }

    struct Case
    {
        const char *name;
        bool select;
        bool grid;
        QByteArray text;
    };
    const Case cases[] = {
        {"grid only", false, true, "@0Grid: 1"},
        {"box and grid", true, true, "@0BB: @1-0.5..0.5 @2-0.5..0.5 @3-0.5..0.5  @0Grid: 1"},
        {"box only", true, false, "@0BB: @1-0.5..0.5 @2-0.5..0.5 @3-0.5..0.5"},
        {"nothing", false, false, QByteArray()},
    };
    // One view for all cases: the sphere's drawers keep GL buffers of the context they first
    // drew in.
    auto view = makeView(&core);
    const int drawFlags = view->m_drawFlags;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        core.selection.clear();
        if (c.select)
            core.selection.append(object.get());
        view->m_drawFlags = c.grid ? drawFlags : drawFlags & ~0x200000;
        const Frame frame = paint(*view, 401, frameSize);
        if (c.text.isEmpty()) {
            EXPECT_EQ(frame.count(0, 0, 60, 25, overlayBox, 3), 0);
            continue;
        }
        const int tw = overlayWidth(c.text);
        EXPECT_TRUE(frame.near(3, 11, overlayBox, 3));
        EXPECT_TRUE(frame.near(tw + 9, 11, overlayBox, 3));
        EXPECT_FALSE(frame.near(tw + 13, 11, overlayBox, 3));
        // The text is there: white characters, and with a box its ranges in the axis colours.
        EXPECT_GT(frame.count(6, 4, 6 + tw, 18, QColor(255, 255, 255), 10), 5);
        EXPECT_EQ(frame.count(6, 4, 6 + tw, 18, xColor, 10) > 0, c.select);
        EXPECT_EQ(frame.count(6, 4, 6 + tw, 18, zColor, 10) > 0, c.select);
    }
    core.selection.clear();
}

TEST_F(SceneViewDraw, OverlayPlacesEveryColourCodeOfALongText)
{
    // 37 colour codes within the 99 characters kept: 20 x "@1i" (60), 16 x "@2" (32), then
    // "@3MMM" (5), 97 in all. The box is as wide as the 23 visible characters, and the three M's
    // are drawn in the Z colour from the offset of the 37th code, right after the 20 i's.
    QByteArray text;
    for (int i = 0; i < 20; ++i)
        text += "@1i";
    for (int i = 0; i < 16; ++i)
        text += "@2";
    text += "@3MMM";
    ASSERT_EQ(text.size(), 97);
    auto view = makeView(nullptr);
    *view->m_oglContext.infoText = QString::fromLatin1(text);
    const Frame frame = paint(*view, 401, frameSize);
    const int iWidth = glutBitmapWidth(GLUT_BITMAP_HELVETICA_12, 'i');
    const int mWidth = glutBitmapWidth(GLUT_BITMAP_HELVETICA_12, 'M');
    const int start = 6 + 20 * iWidth;
    const int tw = 20 * iWidth + 3 * mWidth;
    EXPECT_TRUE(frame.near(tw + 9, 11, overlayBox, 3));
    EXPECT_FALSE(frame.near(tw + 13, 11, overlayBox, 3));
    EXPECT_GT(frame.count(start, 4, start + 3 * mWidth, 18, zColor, 10), 8);
    EXPECT_EQ(frame.count(0, 4, start - 2, 18, zColor, 10), 0);
    EXPECT_GT(frame.count(6, 4, start - 1, 18, xColor, 10), 0);
    view->m_oglContext.infoText->clear();
}

TEST_F(SceneViewDraw, OverlayTextIsCutTo99Characters)
{
    // 120 "M": only 99 are measured and drawn, so the box ends at 99 widths + 11.
    auto view = makeView(nullptr);
    view->resize(frameSize * 8, 40);
    *view->m_oglContext.infoText = QString(120, QLatin1Char('M'));
    const Frame frame = paint(*view, 1400, 40);
    const int tw = 99 * glutBitmapWidth(GLUT_BITMAP_HELVETICA_12, 'M');
    EXPECT_TRUE(frame.near(tw + 9, 11, overlayBox, 3));
    EXPECT_FALSE(frame.near(tw + 13, 11, overlayBox, 3));
    view->m_oglContext.infoText->clear();
}

TEST_F(SceneViewDraw, TracedPictureLiesFirstRowAtTheBottomAndBlends)
{
    // Stored row 0 opaque magenta, row 1 white with alpha 128, the rest transparent. Column 60
    // lies left of nothing drawn later (the overlay box ends near x = 46, the gizmo disc only
    // touches row 0 near x = 163). Row 1: 128/255 white over the background 40:
    // 255 * 0.502 + 40 * 0.498 = 148.
    auto view = makeView(nullptr);
    QImage picture(frameSize, frameSize, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int x = 0; x < frameSize; ++x) {
        picture.setPixel(x, 0, qRgba(255, 0, 255, 255));
        picture.setPixel(x, 1, qRgba(255, 255, 255, 128));
    }
    view->makeCurrent();
    view->resizeGL(frameSize, frameSize);
    view->m_tracedPicture = picture;
    Frame frame = paint(*view);
    EXPECT_TRUE(frame.near(60, 0, QColor(255, 0, 255), 2));
    EXPECT_TRUE(frame.near(60, 1, QColor(148, 148, 148), 3));
    EXPECT_TRUE(frame.near(60, 150, background, 3));
    // Without the draw-mode bit the picture stays hidden.
    view->m_drawModeFlags &= ~0x0400;
    view->m_tracedPicture = picture;
    frame = paint(*view);
    EXPECT_FALSE(frame.near(60, 0, QColor(255, 0, 255), 30));
}

TEST_F(SceneViewDraw, LockedCameraRefusesNavigationWithAMessage)
{
    FakeCore core;
    LTTracer::NodeCamera *camera = core.cameraNode();
    ASSERT_NE(camera, nullptr);
    LTOVNodes::OVNodeGraph *cameraGraph = camera->parentGraph();
    ASSERT_NE(cameraGraph, nullptr);
    cameraGraph->unsetVisibilityFlag(LTOVNodes::VisibilityUnlocked, false);
    auto view = makeView(&core, LTSceneView::CameraView);
    paint(*view);
    const VAZevir::Point before = view->viewPos();
    core.clearCalls();
    view->zoomCameraDist(15);
    const QList<SceneViewTest::CoreCall> messages = core.calls(QStringLiteral("temporaryMessage"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().text, QStringLiteral("Camera is locked"));
    EXPECT_EQ(view->viewPos().y(), before.y());
    EXPECT_EQ(core.undoStack()->count(), 0);
}

// --- Context made anew
// ---------------------------------------------------------------------------

namespace {

bool holdsLargeFrames(const LTSceneView *view)
{
    const std::vector<QPointer<LTSceneView>> views = LTSceneView::viewsHoldingLargeFrames();
    return std::find(views.begin(), views.end(), view) != views.end();
}

} // namespace

TEST_F(SceneViewDraw, AContextMadeAnewKeepsTheSharedBuffersTheWindowAndTheFrame)
{
    FakeCore core;
    QGLWidget share(QGLFormat::defaultFormat());
    share.winId();
    ASSERT_TRUE(share.isValid());
    // A buffer of the share group, as the drawers' are.
    share.makeCurrent();
    QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
    const float data[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    GLuint buffer = 0;
    gl->glGenBuffers(1, &buffer);
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffer);
    gl->glBufferData(GL_ARRAY_BUFFER, sizeof data, data, GL_STATIC_DRAW);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);

    auto view = makeView(&core, LTSceneView::TopView, &share);
    EXPECT_FALSE(view->renewContext()) << "a view that never drew has nothing to give back";
    const Frame before = paint(*view);

    QGLContext *context = view->context();
    const QPointer<QOpenGLContext> old = context->contextHandle();
    const WId window = view->winId();
    EXPECT_TRUE(view->renewContext());
    EXPECT_TRUE(old.isNull()) << "the old context is gone, with what the renderer kept in it";
    EXPECT_EQ(view->context(), context);
    EXPECT_TRUE(context->isValid());
    EXPECT_EQ(view->winId(), window) << "the native window was made again";
    EXPECT_FALSE(view->renewContext()) << "nothing was drawn in the new context";

    view->makeCurrent();
    ASSERT_EQ(QOpenGLContext::currentContext(), context->contextHandle());
    EXPECT_TRUE(
        QOpenGLContext::areSharing(context->contextHandle(), share.context()->contextHandle()));
    QOpenGLFunctions *renewed = QOpenGLContext::currentContext()->functions();
    EXPECT_TRUE(renewed->glIsBuffer(buffer));
    GLint size = 0;
    renewed->glBindBuffer(GL_ARRAY_BUFFER, buffer);
    renewed->glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    renewed->glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_EQ(size, GLint(sizeof data));

    const Frame after = paint(*view);
    ASSERT_EQ(after.image.size(), before.image.size());
    int differing = 0;
    for (int y = 0; y < frameSize; ++y) {
        for (int x = 0; x < frameSize; ++x)
            differing += after.near(x, y, before.image.pixelColor(x, y), 2) ? 0 : 1;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(after.count(0, 0, frameSize - 1, frameSize - 1, axisOverBackground(xColor), 6), 0);

    share.makeCurrent();
    gl->glDeleteBuffers(1, &buffer);
}

TEST_F(SceneViewDraw, AViewHoldsLargeFramesFromAFrameOfLargeFrameIndicesUntilItsContextIsNew)
{
    FakeCore core;
    QGLWidget share(QGLFormat::defaultFormat());
    share.winId();
    ASSERT_TRUE(share.isValid());
    auto view = makeView(&core, LTSceneView::TopView, &share);
    auto other = makeView(&core, LTSceneView::FrontView, &share);
    paint(*view);
    EXPECT_FALSE(holdsLargeFrames(view.get())) << "the grid and the gizmos alone";
    view->extraIndices = unsigned(LTSceneView::LargeFrameIndices - 1);
    paint(*view);
    EXPECT_FALSE(holdsLargeFrames(view.get()));
    view->extraIndices = unsigned(LTSceneView::LargeFrameIndices);
    paint(*view);
    EXPECT_TRUE(holdsLargeFrames(view.get()));
    // Smaller frames after keep it holding them: the renderer keeps the largest batch's memory.
    view->extraIndices = 0;
    paint(*view);
    EXPECT_TRUE(holdsLargeFrames(view.get()));
    EXPECT_FALSE(holdsLargeFrames(other.get()));

    EXPECT_TRUE(view->renewContext());
    EXPECT_FALSE(holdsLargeFrames(view.get()));
    paint(*view);
    EXPECT_FALSE(holdsLargeFrames(view.get()));
}

TEST_F(SceneViewDraw, AViewWithoutAShareWidgetKeepsItsContext)
{
    // Its drawers' buffers may live in its context alone.
    FakeCore core;
    auto view = makeView(&core);
    paint(*view);
    const QPointer<QOpenGLContext> own = view->context()->contextHandle();
    EXPECT_FALSE(view->renewContext());
    EXPECT_FALSE(own.isNull());
    EXPECT_TRUE(view->context()->isValid());
}

// Four views side by side (front, top, isometric, camera), written as one picture to the folder
// in OVALDRA_SCREENSHOT_DIR when it is set, for a person to look at.
TEST_F(SceneViewDraw, FourViewsScreenshot)
{
    FakeCore core;
    const int types[4] = {LTSceneView::FrontView, LTSceneView::TopView, LTSceneView::IsometricView,
        LTSceneView::CameraView};
    const int w = 320;
    const int h = 240;
    QImage sheet(2 * w, 2 * h, QImage::Format_RGBA8888);
    sheet.fill(Qt::black);
    QPainter painter(&sheet);
    for (int i = 0; i < 4; ++i) {
        auto view = makeView(&core, types[i]);
        const Frame frame = paint(*view, w, h);
        // Every view shows at least two of the axes in their colours.
        const int axes = (frame.count(0, 0, w - 1, h - 1, axisOverBackground(xColor), 6) > 0)
            + (frame.count(0, 0, w - 1, h - 1, axisOverBackground(yColor), 6) > 0)
            + (frame.count(0, 0, w - 1, h - 1, axisOverBackground(zColor), 6) > 0);
        EXPECT_GE(axes, 2) << "view type " << types[i];
        painter.drawImage((i % 2) * w, (i / 2) * h, frame.image.mirrored(false, true));
    }
    painter.end();
    const QString folder = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        EXPECT_TRUE(sheet.save(QDir(folder).filePath(QStringLiteral("sceneview_four_views.png"))));
    }
}

} // namespace
