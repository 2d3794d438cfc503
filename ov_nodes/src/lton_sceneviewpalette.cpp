/*
 * Builds the default colours and skin keys on first use, then hands out the colours by writable
 * pointer and the keys by const reference. Both accessors reach one shared instance, in which slot
 * i of either array comes from row i of the defaults. A write through the colour pointer is seen
 * by later readers, and the defaults are not applied again.
 */
#include "lton_sceneviewpalette.h"

#include <QString>

namespace {

struct PaletteDefault
{
    const char *key;
    int r;
    int g;
    int b;
    int a;
};

// The slots' skin keys and default 8-bit colours, in slot order.
const PaletteDefault paletteDefaults[SceneViewPaletteSize] = {
    {"LTSceneView.xAxisColor", 228, 20, 28, 255},
    {"LTSceneView.yAxisColor", 255, 237, 0, 255},
    {"LTSceneView.zAxisColor", 35, 30, 255, 255},
    {"LTSceneView.multiAxisColor", 50, 100, 110, 255},
    {"LTSceneView.gridColor", 50, 50, 50, 90},
    {"LTSceneView.gridSnapColor", 70, 110, 70, 130},
    {"LTSceneView.disabledColor", 139, 139, 139, 255},
    {"LTSceneView.highlightedColor", 80, 180, 80, 255},
    {"LTSceneView.pivotColor", 80, 180, 80, 255},
    {"LTSceneView.snapColor", 112, 95, 252, 255},
    {"LTSceneView.areaSelectCWColor", 255, 237, 0, 100},
    {"LTSceneView.areaSelectCCWColor", 112, 95, 252, 100},
    {"LTSceneView.orientationGizmoColor", 50, 50, 50, 100},
    {"LTSceneView.bboxGizmoColor", 50, 50, 50, 180},
    {"LTSceneView.surfaceUnselectedColor", 130, 140, 150, 255},
    {"LTSceneView.surfaceSelectedColor", 200, 245, 255, 255},
    {"LTSceneView.surfaceLockedColor", 130, 130, 130, 255},
    {"LTSceneView.surfaceSnapColor", 130, 220, 130, 255},
    {"LTSceneView.wireframeUnselectedColor", 80, 93, 100, 255},
    {"LTSceneView.wireframeLockedColor", 80, 80, 80, 255},
    {"LTSceneView.wireframeSnapColor", 50, 80, 50, 255},
    {"LTSceneView.meshElementFrontColor", 175, 220, 230, 255},
    {"LTSceneView.meshElementBackColor", 80, 80, 100, 20},
    {"LTSceneView.meshElementSelectedColor", 255, 130, 80, 255},
    {"LTSceneView.meshElementHighlightedColor", 80, 180, 80, 255},
};

struct Palette
{
    Palette()
    {
        for (int i = 0; i < SceneViewPaletteSize; ++i) {
            const PaletteDefault &d = paletteDefaults[i];
            // Gamma 1: the bytes are linear.
            colors[i] = VAZevir::Color(d.r, d.g, d.b, d.a, 1.0f);
            // Converted once here, so that a key can be returned by reference without building a
            // string per call.
            keys[i] = QString::fromLatin1(d.key);
        }
    }

    VAZevir::Color colors[SceneViewPaletteSize];
    QString keys[SceneViewPaletteSize];
};

// Construction on the first call makes the palette usable from static initialisers in whatever
// order they run.
Palette &palette()
{
    static Palette instance;
    return instance;
}

} // namespace

VAZevir::Color *sceneViewPalette()
{
    return palette().colors;
}

const QString &sceneViewPaletteKey(int slot)
{
    // Static because a reference to it is returned; an automatic string would be destroyed before
    // the caller read it.
    static const QString none;
    // Slot 24 passes; -1 and 25 return here before indexing outside the array.
    if (slot < 0 || slot >= SceneViewPaletteSize)
        return none;
    return palette().keys[slot];
}
