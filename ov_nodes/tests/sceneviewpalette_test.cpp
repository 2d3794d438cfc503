#include "lton_sceneviewpalette.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

// Every slot's skin key and default colour; the floats are the bytes divided by 255.
struct PaletteCase
{
    SceneViewPalette slot;
    const char *key;
    int r;
    int g;
    int b;
    int a;
};

const PaletteCase paletteCases[] = {
    {xAxisColor, "LTSceneView.xAxisColor", 228, 20, 28, 255},
    {yAxisColor, "LTSceneView.yAxisColor", 255, 237, 0, 255},
    {zAxisColor, "LTSceneView.zAxisColor", 35, 30, 255, 255},
    {multiAxisColor, "LTSceneView.multiAxisColor", 50, 100, 110, 255},
    {gridColor, "LTSceneView.gridColor", 50, 50, 50, 90},
    {gridSnapColor, "LTSceneView.gridSnapColor", 70, 110, 70, 130},
    {disabledColor, "LTSceneView.disabledColor", 139, 139, 139, 255},
    {highlightedColor, "LTSceneView.highlightedColor", 80, 180, 80, 255},
    {pivotColor, "LTSceneView.pivotColor", 80, 180, 80, 255},
    {snapColor, "LTSceneView.snapColor", 112, 95, 252, 255},
    {areaSelectCWColor, "LTSceneView.areaSelectCWColor", 255, 237, 0, 100},
    {areaSelectCCWColor, "LTSceneView.areaSelectCCWColor", 112, 95, 252, 100},
    {orientationGizmoColor, "LTSceneView.orientationGizmoColor", 50, 50, 50, 100},
    {bboxGizmoColor, "LTSceneView.bboxGizmoColor", 50, 50, 50, 180},
    {surfaceUnselectedColor, "LTSceneView.surfaceUnselectedColor", 130, 140, 150, 255},
    {surfaceSelectedColor, "LTSceneView.surfaceSelectedColor", 200, 245, 255, 255},
    {surfaceLockedColor, "LTSceneView.surfaceLockedColor", 130, 130, 130, 255},
    {surfaceSnapColor, "LTSceneView.surfaceSnapColor", 130, 220, 130, 255},
    {wireframeUnselectedColor, "LTSceneView.wireframeUnselectedColor", 80, 93, 100, 255},
    {wireframeLockedColor, "LTSceneView.wireframeLockedColor", 80, 80, 80, 255},
    {wireframeSnapColor, "LTSceneView.wireframeSnapColor", 50, 80, 50, 255},
    {meshElementFrontColor, "LTSceneView.meshElementFrontColor", 175, 220, 230, 255},
    {meshElementBackColor, "LTSceneView.meshElementBackColor", 80, 80, 100, 20},
    {meshElementSelectedColor, "LTSceneView.meshElementSelectedColor", 255, 130, 80, 255},
    {meshElementHighlightedColor, "LTSceneView.meshElementHighlightedColor", 80, 180, 80, 255},
};

} // namespace

TEST(SceneViewPaletteTest, SlotsHaveTheirKeysAndLinearDefaults)
{
    ASSERT_EQ(int(sizeof(paletteCases) / sizeof(paletteCases[0])), SceneViewPaletteSize);
    const VAZevir::Color *palette = sceneViewPalette();
    ASSERT_NE(palette, nullptr);
    for (int i = 0; i < SceneViewPaletteSize; ++i) {
        const PaletteCase &c = paletteCases[i];
        SCOPED_TRACE(c.key);
        // The enumerators are the table positions 0..24.
        EXPECT_EQ(int(c.slot), i);
        EXPECT_EQ(sceneViewPaletteKey(i), QString::fromLatin1(c.key));
        EXPECT_FLOAT_EQ(palette[i].r, float(c.r) / 255.0f);
        EXPECT_FLOAT_EQ(palette[i].g, float(c.g) / 255.0f);
        EXPECT_FLOAT_EQ(palette[i].b, float(c.b) / 255.0f);
        EXPECT_FLOAT_EQ(palette[i].a, float(c.a) / 255.0f);
    }
    EXPECT_TRUE(sceneViewPaletteKey(-1).isEmpty());
    EXPECT_TRUE(sceneViewPaletteKey(SceneViewPaletteSize).isEmpty());
}

TEST(SceneViewPaletteTest, PaletteIsOneSharedWritableTable)
{
    VAZevir::Color *palette = sceneViewPalette();
    EXPECT_EQ(sceneViewPalette(), palette);
    const VAZevir::Color saved = palette[gridColor];
    palette[gridColor] = VAZevir::Color(0.5f, 0.25f, 0.125f, 1.0f);
    EXPECT_FLOAT_EQ(sceneViewPalette()[gridColor].g, 0.25f);
    palette[gridColor] = saved;
}
