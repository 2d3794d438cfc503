#pragma once

// Bounds that the readers of geometry blobs apply to values that arrive from outside (scenes,
// downloaded templates, the clipboard). Values our own writers produce lie well inside them; a
// blob that claims more is cut down or refused before anything is rebuilt from it, so that a
// forged number cannot make the library allocate or loop without end.

namespace Facetry {
namespace BlobLimits {

// Largest blob, in bytes, that is inflated from its compressed text form.
constexpr int maxBlobSize = 512 * 1024 * 1024;
// Material and texture ids of a mesh lie below this count, and so do its stored counts.
constexpr int maxMaterialOrTextureCount = 1 << 16;
// Catmull-Clark levels of subdivision and lofting objects; each level quadruples the faces.
constexpr unsigned int maxSubdivisionLevels = 10;
// Per-face grid resolution of a limit-surface evaluation (each face becomes res x res quads).
constexpr unsigned int maxLimitSurfaceResolution = 64;
// Requested degree of a B-spline; the knot generation steps down from it to the point count.
constexpr unsigned int maxBSplineDegree = 64;

} // namespace BlobLimits
} // namespace Facetry
