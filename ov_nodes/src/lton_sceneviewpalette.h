#pragma once

// The scene-view colour palette: one process-wide table of 25 colours that the viewports, the
// manipulator handles and several node drawers share by pointer, so that a reload from the skin
// shows in every view at its next frame.

#include "ltu_color.h"

QT_BEGIN_NAMESPACE
class QString;
QT_END_NAMESPACE

// Slots of the palette, in table order.
enum SceneViewPalette : int {
    xAxisColor = 0,
    yAxisColor = 1,
    zAxisColor = 2,
    multiAxisColor = 3,
    gridColor = 4,
    gridSnapColor = 5,
    disabledColor = 6,
    highlightedColor = 7,
    pivotColor = 8,
    snapColor = 9,
    areaSelectCWColor = 10,
    areaSelectCCWColor = 11,
    orientationGizmoColor = 12,
    bboxGizmoColor = 13,
    surfaceUnselectedColor = 14,
    surfaceSelectedColor = 15,
    surfaceLockedColor = 16,
    surfaceSnapColor = 17,
    wireframeUnselectedColor = 18,
    wireframeLockedColor = 19,
    wireframeSnapColor = 20,
    meshElementFrontColor = 21,
    meshElementBackColor = 22,
    meshElementSelectedColor = 23,
    meshElementHighlightedColor = 24
};

// The number of palette slots.
const int SceneViewPaletteSize = 25;

// The palette, SceneViewPaletteSize entries, writable: the defaults until the scene view reloads
// it from the skin. Only the interface thread touches it; it is not locked.
VAZevir::Color *sceneViewPalette();

// The skin key of a slot ("LTSceneView." and the enumerator's name); an empty string outside
// 0..24.
const QString &sceneViewPaletteKey(int slot);
