#pragma once

// The unit cube of its object space (corners at ±0.5, z up) with up to five rectangular holes
// that pass straight through it along y, from the face y = −0.5 to the face y = +0.5. It has no
// analytic hit: it builds a closed quad mesh of the holed cube and traces that mesh through a
// triangle-mesh shape of its own; the same mesh is its preview.

#include "analyticshape.h"
#include "trianglemesh.h"

#include <QCoreApplication>

#include <vector>

namespace LTTracer {

// The "PerfCube" type of the primitive shape node, also built on its own without a host
// container. Owns its inner triangle-mesh shape (with that shape's own parameters) and the hole
// records its parameters write; its parameters belong to the listing container and leave with it
// (see AnalyticShape). Its list shares the group box name "cubeBox" with the cube's list: code
// that looks that name up does so within the list "perforated_cube".
// Threads: hit and refineHit only query the inner shape, calcBox and surfaceArea read nothing
// that changes; they run on many threads at once. paramChanged (which only marks the mesh stale)
// and mesh() (which rebuilds it) run on the interface thread or at the start of a trace, never
// during one.
class PerforatedCube : public AnalyticShape
{
    Q_DECLARE_TR_FUNCTIONS(LTTracer::PerforatedCube)

public:
    // One hole across the x-z square, in half-edge units (−1 to 1 across the cube): the mesh
    // uses each value times 0.5. The four values are the storage of one "holeN" parameter.
    struct Hole
    {
        Hole()
            : values {0.0f, 0.0f, 0.0f, 0.0f}
        { }
        Hole(float minX, float minZ, float maxX, float maxZ)
            : values {minX, minZ, maxX, maxZ}
        { }

        float minX() const { return values[0]; }
        float minZ() const { return values[1]; }
        float maxX() const { return values[2]; }
        float maxZ() const { return values[3]; }

        // Minimum x, minimum z, maximum x, maximum z.
        float values[4];
    };

    // host: the container of the node, or null (then the cube's own "PerforatedCubeParams").
    explicit PerforatedCube(VAZevir::IParameterContainer *host);
    ~PerforatedCube() override;

    // The inner triangle-mesh shape's hit with the same arguments (element: -1 for the whole
    // mesh, else one face index).
    int hit(const VAZevir::Ray &ray, HitRecord &record, int element) const override;
    // The inner shape's shading data, then texture coordinates projected along the dominant axis
    // of tangent 1 x tangent 2: (y, z), (x, z) or (x, y), each plus 0.5; without a strictly
    // dominant axis the inner coordinates stay. Returns the inner result.
    int refineHit(const SolidRay &ray, HitRecord &record) const override;
    // The whole unit cube whatever the holes; transformed by its eight corners.
    void calcBox(
        VAZevir::BoundingBox &box, const VAZevir::AffineTransform *transform) const override;
    // The six faces of the cube, holes and their walls not counted: 6, or under a scaling
    // transform the exact area of the transformed cube.
    float surfaceArea(const VAZevir::AffineTransform *transform) const override;
    // Rebuilds the mesh when a hole parameter changed since the last build, then hands out the
    // inner shape's mesh. A rebuild installs a new mesh object, so a mesh handed out earlier stays
    // as it was for whoever still reads it.
    Facetry::SharedPointer<Facetry::Mesh> mesh() const override;
    // The empty "PerforatedCubeMeshParams" container: the mesh has no tessellation settings.
    VAZevir::ParameterContainer *meshSettings() const override;

    // The change handler: null or a name starting with "hole" makes the mesh stale.
    void paramChanged(VAZevir::Parameter *p);

protected:
    void updateMesh() const override;

private:
    mutable TriangleMesh inner;
    int holesNumber;
    std::vector<Hole> holes;
};

} // namespace LTTracer
