// The polyline drawer on a real OpenGL context (Mesa under the test command's X server), read back
// pixel by pixel: line colours by selection and palette, the vertex markers, the selected points
// and the rubber band by mode, the depth test of each mode, and a selection naming polylines and
// vertices that are gone. A picture of the Draw mode (linedrawer.png) is written when
// OVALDRA_SCREENSHOT_DIR names a folder.
//
// The fixture's projection is one unit per pixel with z = -1 nearest, so object coordinates are
// pixel coordinates; every vertex sits at a pixel centre (x.5, y.5).

#include "lineedittestsupport.h"

#include "lton_linedrawer.h"

#include "ovgltest.h"

#include <GL/gl.h>

#include <QDir>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

using namespace LineEditTest;
using Facetry::Vec3;
using LTOVNodes::LineDrawer;

namespace {

using Rgb = std::array<int, 3>;

// The constants as 8-bit colours (0.5 and 0.7 of 255 land on 127 or 128, and 178 or 179).
const Rgb Default = {128, 255, 0};
const Rgb Selected = {255, 0, 0};
const Rgb EndMarker = {255, 255, 255};
const Rgb InnerMarker = {0, 255, 255};
const Rgb RubberBand = {0, 179, 255};
const Rgb Blue = {0, 0, 255};
const Rgb Yellow = {255, 255, 0};
const Rgb Grey = {51, 51, 51};
const Rgb Background = {0, 0, 0};

bool near(const std::array<int, 4> &pixel, const Rgb &rgb)
{
    for (int i = 0; i < 3; ++i) {
        if (std::abs(pixel[std::size_t(i)] - rgb[std::size_t(i)]) > 2)
            return false;
    }
    return true;
}

Vec3 at(float x, float y, float z = 0.0f)
{
    return Vec3(x + 0.5f, y + 0.5f, z);
}

class LineDrawerGlTest : public OVGlTest::GlFixture
{
protected:
    void SetUp() override
    {
        OVGlTest::GlFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        *drawer.data() = lines.data;
    }

    void frame(LTOVNodes::LineDrawingMode mode, const Vec3 &current = Vec3(0, 0, 0))
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawer.draw(nullptr, current, mode);
        glFinish();
    }

    void expectPixel(int x, int y, const Rgb &rgb)
    {
        const std::array<int, 4> p = pixel(x, y);
        EXPECT_TRUE(near(p, rgb)) << "(" << x << ", " << y << ") is " << p[0] << " " << p[1] << " "
                                  << p[2] << ", not " << rgb[0] << " " << rgb[1] << " " << rgb[2];
    }

    Lines lines;
    LineDrawer drawer;
};

} // namespace

TEST_F(LineDrawerGlTest, ModesShowLinesMarkersSelectedPointsAndTheRubberBand)
{
    // Polyline 0 along row 10 (unselected), polyline 1 along row 20 with an inner vertex at
    // column 32 (selected), and point (32, 40) of polyline 2 selected.
    lines.polylines = {line({at(4, 10), at(59, 10)}), line({at(10, 20), at(32, 20), at(54, 20)}),
        line({at(20, 40), at(32, 40), at(44, 40)})};
    lines.selectedPolylines = {1};
    lines.selectedPoints = {pointAt(at(32, 40), {{2, 1}})};
    struct Probe
    {
        int x, y;
        Rgb colour;
    };
    struct Case
    {
        const char *name;
        LTOVNodes::LineDrawingMode mode;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        // Lines only; the selected one is red all the same.
        {"normal", LTOVNodes::Normal,
            {{20, 10, Default}, {4, 10, Default}, {20, 20, Selected}, {10, 20, Selected},
                {32, 20, Selected}, {32, 40, Default}, {54, 35, Background}}},
        // White end markers, cyan inner markers, the selected point in red over its marker.
        {"edit", LTOVNodes::Edit,
            {{20, 10, Default}, {4, 10, EndMarker}, {59, 10, EndMarker}, {10, 20, EndMarker},
                {54, 20, EndMarker}, {32, 20, InnerMarker}, {20, 20, Selected},
                {32, 40, Selected}, {44, 40, EndMarker}, {54, 35, Background}}},
        // The rubber band runs from (44, 40), the last polyline's last vertex, up to (44, 60).
        {"draw", LTOVNodes::Draw,
            {{44, 52, RubberBand}, {32, 20, InnerMarker}, {32, 40, Selected},
                {20, 10, Default}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        frame(c.mode, at(44, 60));
        for (const Probe &probe : c.probes)
            expectPixel(probe.x, probe.y, probe.colour);
    }
}

TEST_F(LineDrawerGlTest, PaletteColoursByIndexAndSelectionWinsOverThem)
{
    // Palette: blue, yellow. One polyline per row, indices as listed; index 2 selected.
    std::vector<VAZevir::Color> &palette = *drawer.colors();
    palette = {VAZevir::Color(0.0f, 0.0f, 1.0f, 1.0f), VAZevir::Color(1.0f, 1.0f, 0.0f, 1.0f)};
    struct Row
    {
        int index;
        Rgb colour;
    };
    const std::vector<Row> rows = {{1, Blue}, {2, Yellow}, {2, Selected}, {0, Default},
        {-1, Default}, {3, Default}, {1000, Default}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const float y = float(5 + 7 * i);
        lines.polylines.push_back(line({at(4, y), at(59, y)}));
        lines.colors.push_back(rows[i].index);
    }
    // A polyline past the end of the colour list takes the default too.
    lines.polylines.push_back(line({at(4, 60), at(59, 60)}));
    lines.selectedPolylines = {2};
    lines.data.polylineColors = &lines.colors;
    *drawer.data() = lines.data;
    for (LTOVNodes::LineDrawingMode mode : {LTOVNodes::Normal, LTOVNodes::Edit}) {
        SCOPED_TRACE(int(mode));
        frame(mode);
        for (std::size_t i = 0; i < rows.size(); ++i)
            expectPixel(30, 5 + 7 * int(i), rows[i].colour);
        expectPixel(30, 60, Default);
    }
    // Without a colour list every unselected polyline is drawn in the default colour.
    drawer.data()->polylineColors = nullptr;
    frame(LTOVNodes::Normal);
    expectPixel(30, 5, Default);
    expectPixel(30, 12, Default);
}

TEST_F(LineDrawerGlTest, NormalModeIsDepthTestedAndTheEditModesDrawOverTheScene)
{
    // A grey quad at z = -0.5 in front of the line at z = 0.5.
    lines.polylines = {line({at(4, 32, 0.5f), at(59, 32, 0.5f)})};
    struct Case
    {
        LTOVNodes::LineDrawingMode mode;
        Rgb expected;
    };
    const Case cases[] = {{LTOVNodes::Normal, Grey}, {LTOVNodes::Edit, Default},
        {LTOVNodes::Draw, Default}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.mode));
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glColor3f(0.2f, 0.2f, 0.2f);
        glBegin(GL_QUADS);
        glVertex3f(16.0f, 16.0f, -0.5f);
        glVertex3f(48.0f, 16.0f, -0.5f);
        glVertex3f(48.0f, 48.0f, -0.5f);
        glVertex3f(16.0f, 48.0f, -0.5f);
        glEnd();
        drawer.draw(nullptr, Vec3(0, 0, 0), c.mode);
        glFinish();
        expectPixel(32, 32, c.expected);
        // Beside the quad the line shows in every mode.
        expectPixel(8, 32, Default);
    }

    // After every call the depth test is on, whatever its state before.
    for (LTOVNodes::LineDrawingMode mode : {LTOVNodes::Normal, LTOVNodes::Edit, LTOVNodes::Draw}) {
        for (bool before : {false, true}) {
            if (before)
                glEnable(GL_DEPTH_TEST);
            else
                glDisable(GL_DEPTH_TEST);
            drawer.draw(nullptr, Vec3(0, 0, 0), mode);
            EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE) << int(mode) << " " << before;
        }
    }
    glDisable(GL_DEPTH_TEST);
}

TEST_F(LineDrawerGlTest, SelectionNamingWhatIsGoneDrawsNothingAndEmptyDataDrawsNothing)
{
    lines.polylines = {line({at(4, 10), at(59, 10)}), Polyline()};
    // Polyline 5 and vertex 3 of polyline 0 do not exist; polyline 1 is empty.
    lines.selectedPolylines = {5, -1};
    lines.selectedPoints = {pointAt(at(32, 40), {{0, 3}, {5, 0}})};
    *drawer.data() = lines.data;
    frame(LTOVNodes::Draw, at(32, 50));
    expectPixel(32, 10, Default);
    expectPixel(32, 40, Background);
    // The last polyline is empty: no rubber band.
    expectPixel(32, 45, Background);

    LineDrawer empty;
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    empty.draw(nullptr, Vec3(0, 0, 0), LTOVNodes::Draw);
    glFinish();
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE);
    expectPixel(32, 10, Background);
    glDisable(GL_DEPTH_TEST);
}

TEST_F(LineDrawerGlTest, Picture)
{
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (target.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    // A closed selected outline, a coloured open line sharing its corner, a line being drawn with
    // its rubber band, and a selected point.
    lines.polylines = {line({at(8, 8), at(30, 8), at(30, 30), at(8, 30), at(8, 8)}),
        line({at(30, 30), at(44, 40), at(56, 36)}), line({at(12, 50), at(24, 56), at(36, 50)})};
    lines.colors = {0, 1, 0};
    lines.data.polylineColors = &lines.colors;
    lines.selectedPolylines = {0};
    lines.selectedPoints = {pointAt(at(44, 40), {{1, 1}})};
    *drawer.data() = lines.data;
    *drawer.colors() = {VAZevir::Color(1.0f, 0.6f, 0.0f, 1.0f)};
    frame(LTOVNodes::Draw, at(52, 58));

    QImage picture(OVGlTest::targetSize, OVGlTest::targetSize, QImage::Format_RGBA8888);
    glReadPixels(0, 0, OVGlTest::targetSize, OVGlTest::targetSize, GL_RGBA, GL_UNSIGNED_BYTE,
        picture.bits());
    // Upright, and four times larger so that the thin lines can be seen.
    picture = picture.convertToFormat(QImage::Format_RGB888)
                  .mirrored()
                  .scaled(OVGlTest::targetSize * 4, OVGlTest::targetSize * 4);
    EXPECT_TRUE(picture.save(QDir(target).filePath(QStringLiteral("linedrawer.png"))));
    glDisable(GL_DEPTH_TEST);
}
