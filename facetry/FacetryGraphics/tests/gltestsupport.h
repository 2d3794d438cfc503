#pragma once

// Shared by the drawing tests: a real OpenGL context (compatibility profile) rendering into a
// 96 x 96 framebuffer object, the captured lines of the library log, and small fixtures.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QOpenGLContext;
class QSurface;

namespace Facetry {
class Mesh;
template<typename T>
class SharedPointer;
} // namespace Facetry

namespace GlTest {

// Size of the render target in pixels. The tests' projection maps [-1, 3] to it, so one unit is
// 24 pixels and the unit squares of the grid fixture cover 576 pixels each.
constexpr int targetSize = 96;

// Base of every test that needs OpenGL: makes the shared context current with the render target
// bound, cleared to black, an orthographic projection of [-1, 3] x [-1, 3] and no depth test.
// Skips when there is no display to open (no DISPLAY); fails when a display is there but no
// context can be made.
class GlFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes no context current, so that code can be run the way another thread would.
    void releaseContext();
    void makeContextCurrent();
    // A second context in the sharing group of the fixture's, not current, owned by the caller;
    // null (failing the test) when none can be made. It can be made current on surface().
    static std::unique_ptr<QOpenGLContext> makeSharingContext();
    static QSurface *surface();

    // Samples that pass while `draw` runs (GL_SAMPLES_PASSED).
    static unsigned samplesPassed(const std::function<void()> &draw);
    // The RGBA colour of one pixel of the render target.
    static std::vector<int> pixel(int x, int y);
    // The name bound to `target` now.
    static GLuint boundBuffer(GLenum binding);
};

// Collects the library log's lines ("Facetry ..." lines of the Qt message log) while it exists.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string> &lines() const;
};

// A 3 x 3 grid of vertices (index y * 3 + x at (x, y, 0)) and the four unit squares between them,
// faces in the order (0,0), (1,0), (0,1), (1,1), each counter-clockwise seen from +z, with face
// and vertex normals computed.
Facetry::SharedPointer<Facetry::Mesh> makeGrid();

} // namespace GlTest
