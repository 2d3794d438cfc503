#pragma once

// The camera gizmo: the small fixed mesh that shows a camera node in the viewports, in the camera
// frame (x right, y forward, z up, scene units): two film reels on top of a body with a lens
// along the view direction. Its vertex extent is exactly NodeCameraShape::g_camera_bbox, the box
// that picking and the scene's world boxes use for a camera.

#include "ltu_vector.h"

#include <array>

namespace LTTracer {

const int CameraGizmoVertexCount = 326;
const int CameraGizmoTriangleCount = 636;

// The vertex positions, built once at program start; read-only afterwards.
extern const std::array<VAZevir::Point, CameraGizmoVertexCount> g_camera_attrs;
// The triangles, three indices into g_camera_attrs each; every vertex is used.
extern const std::array<std::array<int, 3>, CameraGizmoTriangleCount> g_camera_idxs;

} // namespace LTTracer
