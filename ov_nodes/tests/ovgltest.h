#pragma once

// Shared by the viewport drawing tests: a real OpenGL context (compatibility profile) on the X
// display, rendering into an offscreen buffer of targetSize x targetSize pixels with a depth
// buffer, and a projection of one unit per pixel.

#include <gtest/gtest.h>

#include <array>

namespace OVGlTest {

constexpr int targetSize = 64;

// Base of every test that needs OpenGL: makes the shared context current, cleared to black, with
// an orthographic projection that maps (0, 0)-(targetSize, targetSize) onto the target and depth
// -1 (near) to 1 (far), an identity modelview, depth test, lighting and texturing off. Skips when
// no X display is set (no DISPLAY); fails when a display is there but no context can be made.
class GlFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The red, green, blue and alpha bytes of one pixel of the target.
    static std::array<int, 4> pixel(int x, int y);
};

} // namespace OVGlTest
