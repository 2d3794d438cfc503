#pragma once

// The landscape object: the terrain generator node ("geometry.generator.terrain") samples a
// scalar height generator on a regular grid into a mesh of quads, lays material layers and a
// water plane over it, and owns the tracer shape that answers the rays. The grid computation and
// its parallel jobs are in lton_terraingen.h.

#include "lton_generators.h"
#include "lton_geometricnode.h"

#include "trianglemesh.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <vector>

namespace LTOVNodes {

// The scalar generators of the material layers, index 0 for layer input 1; entries may be null
// (an unlinked input), the last one never is.
using TerrainLayers = std::vector<const Base1DGenerator *>;

// The tracer shape of a terrain: a triangle-mesh shape over the terrain's mesh (smooth shading on,
// smoothing angle 45 degrees), the material layers and the water plane at the water level.
// Material ids: 0 the water material (water hits, faces at or below the water level), k the
// material of layer k.
//
// Ownership: the shape owns its mesh shape (and through it the mesh and the face tree), its
// private thread pool for the generation jobs and its layer snapshots; the layer generators
// belong to the nodes upstream of the terrain.
// Threads: hit, refineHit and hitPointMaterialIdx are const and run on the render threads and on
// the generation jobs at once; they read the water level, the layer snapshot and the generators
// without locks. update, recalcMesh and setWaterLevel run on the thread that updates the paths,
// never while a render reads the shape (the node defers them). The layer list is published as an
// immutable snapshot, replaced as a whole by update; the one before stays alive until the next
// update, so that a reader that took it just before never reads freed memory.
class ShapeTerrain : public LTTracer::BaseShape
{
public:
    // An empty mesh, no layers, no grid built (width, depth and precision -1), water level 0.
    ShapeTerrain();
    ~ShapeTerrain() override;

    ShapeTerrain(const ShapeTerrain &) = delete;
    ShapeTerrain &operator=(const ShapeTerrain &) = delete;

    // The shape has no parameters of its own: null.
    VAZevir::IParameterContainer *paramContainer() override { return nullptr; }
    const VAZevir::IParameterContainer *paramContainer() const override { return nullptr; }

    // The mesh shape's hit.
    int hit(const VAZevir::Ray &ray, LTTracer::HitRecord &record, int face) const override;
    // Completes a hit of hit(): a mesh hit lower than 0.0002 below the water level, seen from a
    // ray that starts above the water, moves onto the water surface (the distance stays); one
    // that starts on the surface moves to 0.0001 below its origin. Such a water hit gets normal
    // (0, 0, 1) on the surface (else (0, 0, -1)), tangents from the ray's neighbours or from the
    // normal, texture coordinates (x, y) and the water material. Any other hit is refined by the
    // mesh shape and gets the water material in the band from 0.0001 below the level up to it,
    // else its layer's material (hitPointMaterialIdx + 1, with the second material). Returns the
    // mesh shape's result, 0 for a water hit.
    int refineHit(const LTTracer::SolidRay &ray, LTTracer::HitRecord &record) const override;
    // The layer index at a point, from the highest layer down: the first layer whose weight is at
    // least 0.001 is the top, the heaviest later one (ties keep the higher index) the second.
    // Without a record: the second when the top weighs less than 0.5, else the top. With a
    // record: the top, and the record's second material id (second + 1) and weight (1 - the top's
    // weight, clamped to 0..1) when there is a second other than the top, else -1 and 0. 0, and
    // the record untouched, without layers; 0 when no layer weighs enough.
    int hitPointMaterialIdx(
        const VAZevir::Point &point, const float (&uv)[2], LTTracer::HitRecord *record) const;
    void calcBox(
        VAZevir::BoundingBox &box, const VAZevir::AffineTransform *transform) const override;
    Facetry::SharedPointer<Facetry::Mesh> mesh() const override;
    // False: the tracer intersects the mesh itself.
    bool isAnalyticalShape() const override { return false; }

    // Publishes the layers, rebuilds the mesh (recalcMesh), recomputes its face and vertex
    // normals and lets the mesh shape rebuild its face tree. 0.
    int update(const Base1DGenerator *height, const TerrainLayers &layers, float heightMult,
        float width, float depth, float precision);
    void setWaterLevel(float level) { m_waterLevel = level; }
    float waterLevel() const { return m_waterLevel; }
    int waterMaterialId() const { return m_waterMaterialId; }

    // The generation (lton_terraingen.cpp): sizes the grid, computes the heights and the face
    // material ids in parallel jobs on the shape's own pool and writes them into the mesh, anew
    // when the grid's dimensions changed, else in place.
    void recalcMesh(const Base1DGenerator *height, float heightMult, float width, float depth,
        float precision);
    // Clears the mesh and adds the nx x ny grid vertices in index order with the given heights.
    void rebuildVertices(
        const float *heights, int nx, int ny, float width, float depth, float precision);
    // Replaces the z of every vertex by its height.
    void updateVertexHeights(const float *heights);
    // Adds the cellsX x cellsY quads in face order with their material ids, texture id 0 and
    // corner texture coordinates.
    void rebuildFaces(const int *ids, int cellsX, int cellsY);
    // Sets the material id of every face.
    void updateFaceMaterials(const int *ids);

    // The number of generation jobs: count when it is positive, else one per processor the
    // process may run on. 0 at first.
    void setJobCount(int count) { m_jobCount = count; }
    int jobCount() const;

    // The grid last built: width, depth and precision (after the cell limit), -1 before.
    float builtWidth() const { return m_builtWidth; }
    float builtDepth() const { return m_builtDepth; }
    float builtPrecision() const { return m_builtPrecision; }
    // The layer snapshot hits read now (never null).
    const TerrainLayers &layers() const { return *m_layers.load(std::memory_order_acquire); }
    const LTTracer::TriangleMesh &meshShape() const { return m_meshShape; }

private:
    void publishLayers(const TerrainLayers &layers);

    LTTracer::TriangleMesh m_meshShape;
    std::atomic<const TerrainLayers *> m_layers;
    std::unique_ptr<const TerrainLayers> m_currentLayers;
    std::unique_ptr<const TerrainLayers> m_previousLayers;
    float m_builtWidth;
    float m_builtDepth;
    float m_builtPrecision;
    float m_waterLevel;
    int m_waterMaterialId;
    int m_jobCount;
    // The generation jobs run here, so that waiting for them waits for nothing else and works
    // from a thread of any other pool.
    QThreadPool m_pool;
};

// The terrain generator node: inputs "height_map" (scalar heights) and the layer inputs
// "mat_alpha1", "mat_alpha2", ... (scalar weights; a link into the last one adds the next, and
// they are never removed), the geometry output "out". Its container "Terrain" holds "General
// settings" ("heightMult", "width", "depth", "precision", "waterLevel") and the hidden list "aux"
// ("matCount", the number of the last layer input added).
//
// Parameter and upstream changes only set the rebuild flag (notifyOutputNodes); the mesh is
// rebuilt by transPathsUpdated, when a height generator is linked, never while the graph's
// tracer has render threads running (then the flag stays and the next update after the render
// rebuilds). Linking an input does not set the flag.
//
// Ownership: the node owns its shape and its terminals; the graph owns the node.
// Threads: edits on the interface thread; transPathsUpdated on the thread that updates the paths.
class NodeTerrain2 : public LTTracer::BaseGeometricNode
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodeTerrain2)

public:
    // The built-in record of "geometry.generator.terrain".
    static const OVNodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeTerrain2(int uid);
    ~NodeTerrain2() override;

    const OVNodeDescriptor *descriptor() const override { return &m_descriptor; }
    void *objectPtr() override { return this; }
    LTTracer::BaseShape *shape() const override;
    ShapeTerrain &terrainShape() { return m_shape; }
    const ShapeTerrain &terrainShape() const { return m_shape; }

    // Null or "matCount": makes layer inputs 1 to count + 1 exist (count at least 1, a stored
    // count above the range taken as 15); null or a
    // grid parameter ("width", "depth", "precision", "heightMult"): event 8; null or
    // "waterLevel": the shape's water level.
    void paramChanged(VAZevir::Parameter *parameter) override;
    // A link into a sample input that would close a sample loop is refused (-1). A link into
    // layer input n adds layer input n + 1 when it is missing and writes n + 1 into "matCount"
    // (without notification). Nothing else: 0.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // The generic downstream notification, then the rebuild flag.
    void notifyOutputNodes() override;
    // Rebuilds the mesh when due (see the class comment). 0.
    int transPathsUpdated() override;

    bool rebuildPending() const { return m_rebuild.load(); }
    // The layer input n ("mat_alpha" n), null when the node has none.
    LTNodes::Terminal *layerInput(int n) const;

private:
    // Whether the graph's tracer has render threads reading the scene.
    bool renderRunning() const;
    void addLayerInput(int n);

    ShapeTerrain m_shape;
    float m_heightMult;
    float m_width;
    float m_depth;
    float m_precision;
    float m_waterLevel;
    int m_matCount;
    std::atomic<bool> m_rebuild;
};

} // namespace LTOVNodes
