#pragma once

// The shape whose surface is a polygon mesh of the geometry library, and the ray-polygon tests
// that it, the cone and the mesh placement code share. Quads are always split along the diagonal
// from corner 0 to corner 2: sub-triangle 0 is (c0, c1, c2), sub-triangle 1 is (c0, c2, c3).

#include "bvh.h"

#include "lton_baseshape.h"

#include "ltu_boundingbox.h"
#include "ltu_params_container.h"
#include "ltu_vector.h"

#include <memory>
#include <vector>

namespace LTTracer {

// Ray against the triangle (p0, p1, p2) by Cramer's rule in single precision, the ray's direction
// not normalised. Returns 1 on a hit, 0 otherwise. On a hit *t is the ray parameter and the hit
// point is p0 + beta (p1 - p0) + gamma (p2 - p0). A point up to about 0.00001 (barycentric) beyond
// an edge still counts as inside. *beta is written once computed, *gamma once beta passed, *t only
// on a hit; the sign and size of t are not tested (callers keep t > 1e-4 below their distance).
// A ray in the triangle's plane gives non-finite values, which those tests reject.
int rayTriangleHit(const VAZevir::Point &p0, const VAZevir::Point &p1, const VAZevir::Point &p2,
    const VAZevir::Ray &ray, float *t, float *beta, float *gamma);

// Ray against the quad (p0, p1, p2, p3): the triangle (p0, p1, p2) and, when that misses, the
// triangle (p0, p2, p3). On a hit *half is 0 or 1 for the triangle hit, and beta and gamma weight
// that triangle's second and third corner. Returns the result of the last test made.
int rayQuadHit(const VAZevir::Point &p0, const VAZevir::Point &p1, const VAZevir::Point &p2,
    const VAZevir::Point &p3, const VAZevir::Ray &ray, float *t, float *beta, float *gamma,
    int *half);

// A shape over a shared mesh of triangles and quads (faces of more corners are traced as their
// first four). It keeps a tree over the faces for its own hits and a copy of the corner positions
// the tree was built from, so that hits always answer against the faces as they were at the last
// rebuild, and render threads never read the mesh itself.
//
// Ownership: the mesh is shared with the nodes, tools and drawers that edit or draw it, never
// copied; the face tree and the face copy belong to the shape.
// Threads: hit, refineHit, calcBox and the other const operations run from the render threads at
// once and read only the shape; setMesh runs on the interface thread while no render runs.
class TriangleMesh : public BaseShape
{
public:
    // host: the container the shape's parameters go to, may be null (then its own container).
    // The new shape holds an empty mesh and an empty face tree.
    explicit TriangleMesh(VAZevir::IParameterContainer *host);
    ~TriangleMesh() override;

    TriangleMesh(const TriangleMesh &) = delete;
    TriangleMesh &operator=(const TriangleMesh &) = delete;

    // The host container when one was given, else the shape's own.
    VAZevir::IParameterContainer *paramContainer() override;
    const VAZevir::IParameterContainer *paramContainer() const override;

    // part < 0: the nearest face hit through the face tree. part >= 0: only that face, a triangle
    // by rayTriangleHit (quadHalf -1), any larger face by rayQuadHit over its first four corners
    // (quadHalf 0 or 1). Where rayQuadHit stops at half 0, half 1 is still taken when the ray
    // meets it beyond 1e-4 and nearer, or half 0 lies within that limit (quads that are not flat).
    // A face test that hits beyond 1e-4 toggles record.entering even when the hit is not nearer;
    // when it is also below the record's distance, the record takes distance, point, face,
    // quadHalf and (baryU, baryV) = (beta, gamma) and 1 is returned. A face that does not exist
    // (or has fewer than three corners) is never hit.
    int hit(const VAZevir::Ray &ray, HitRecord &record, int part) const override;
    // Flat refinement: tangents from the plane of the sub-triangle hit, oriented so that their
    // cross product faces the incoming ray. The hit point, texture coordinates and material slots
    // are left as they are, and no smoothed normal is interpolated. Returns 0.
    int refineHit(const SolidRay &ray, HitRecord &record) const override;
    // The box of the vertices (taken to world space first when transform is given); fewer than two
    // vertices give the point box at the origin (its world image under transform).
    void calcBox(
        VAZevir::BoundingBox &box, const VAZevir::AffineTransform *transform) const override;
    // The shared mesh (may be null after setMesh(null)).
    Facetry::SharedPointer<Facetry::Mesh> mesh() const override;
    // False: the tracer intersects mesh() itself when it can.
    bool isAnalyticalShape() const override;

    // Takes the mesh (shared, not copied) and rebuilds the face tree and the face copy over it.
    void setMesh(const Facetry::SharedPointer<Facetry::Mesh> &mesh);

    // The tree over the faces; its box is the box of the faces.
    const BvhTree &faceTree() const { return *m_faceTree; }

private:
    // Copies the corners of every face and rebuilds the face tree over the current mesh.
    void rebuildFaces();
    // The ray against face part alone (part in range); writes t, beta, gamma and the sub-triangle.
    int hitFace(const VAZevir::Ray &ray, int part, float &t, float &beta, float &gamma,
        int &subTriangle) const;

    VAZevir::ParameterContainer m_params;
    VAZevir::IParameterContainer *m_hostContainer;
    Facetry::SharedPointer<Facetry::Mesh> m_sharedMesh;
    std::unique_ptr<BvhTree> m_faceTree;
    // Per face: up to four corner numbers into m_positions (-1 where unused) and the corner count
    // (capped at four); the vertex positions at the last rebuild.
    std::vector<int> m_faceCorners;
    std::vector<unsigned char> m_faceCornerCounts;
    std::vector<VAZevir::Point> m_positions;
};

} // namespace LTTracer
