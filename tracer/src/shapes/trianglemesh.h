#pragma once

// The shape whose surface is a polygon mesh of the geometry library, and the ray-polygon tests
// that it, the cone and the mesh placement code share. Quads are always split along the diagonal
// from corner 0 to corner 2: sub-triangle 0 is (c0, c1, c2), sub-triangle 1 is (c0, c2, c3).

#include "bvh.h"

#include "lton_baseshape.h"

#include "ltu_boundingbox.h"
#include "ltu_params_container.h"
#include "ltu_vector.h"

#include <QCoreApplication>
#include <QList>

#include <atomic>
#include <memory>
#include <mutex>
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

// Ray against one face given by the positions of its first count corners (3 or 4): a triangle by
// rayTriangleHit (*half -1), a quad by rayQuadHit. rayQuadHit stops at the first half the line
// meets; where that is half 0, half 1 is still taken when the ray meets it beyond 1e-4 and nearer,
// or half 0 lies within that limit (quads that are not flat, met in both halves). Writes t, beta,
// gamma and half as rayQuadHit does; 0 for a miss or another corner count.
int rayFaceHit(const VAZevir::Point *corners, int count, const VAZevir::Ray &ray, float *t,
    float *beta, float *gamma, int *half);

// A shape over a shared mesh of triangles and quads (faces of more corners are traced and shaded
// as their first four). It keeps a tree over the faces for its own hits and a copy of the corner
// positions the tree was built from, so that hits answer against the faces as they were at the
// last rebuild; shading reads the mesh's normals, texture coordinates and face ids.
//
// Ownership: the mesh is shared with the nodes, tools and drawers that edit or draw it, never
// copied; the shape always holds one (an empty mesh in place of none). The face tree and the face
// copy belong to the shape. The parameters of the list "mesh" belong to the listing container
// (the host when given) but are bound to the shape's members: the destructor takes its change
// handler, its list and those parameters out of the host again. The host must outlive the shape.
// Threads: hit, refineHit, calcBox, sampleDirectional and sample run from the render threads at
// once and only read; setMesh, update, stubMeshGenerate, parameter changes and every edit of the
// mesh run on the interface thread while no render runs.
class TriangleMesh : public BaseShape
{
    Q_DECLARE_TR_FUNCTIONS(LTTracer::TriangleMesh)

public:
    // host: the container that lists the shape's parameters, may be null (then its own container).
    // The new shape holds an empty mesh (smoothing angle 45 degrees) and an empty face tree.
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
    // (or is marked deleted, or has fewer than three corners) is never hit.
    int hit(const VAZevir::Ray &ray, HitRecord &record, int part) const override;
    // Shading data of a hit on face record.face: texture coordinates interpolated from the face's
    // corner coordinates (0 for a value that is not a number), the face's material and texture
    // ids, and tangents around a normal that is the face normal without smooth shading, else the
    // corner normals (vertex normals at smoothing angle 0, the half-edge normals otherwise)
    // interpolated barycentrically on a triangle and by mean values over a quad (the corner's
    // normal within 1e-4 of a corner, an inverse-distance mix on an edge). A zero or non-finite
    // normal falls back to the plane of the sub-triangle hit. With neighbour rays the tangents run
    // to where they meet the tangent plane; else they come from tangentsFromNormal. Either way
    // tangent 1 x tangent 2 faces the incoming ray. A face that does not exist (or is marked
    // deleted) leaves the record as it is. Returns 0.
    int refineHit(const SolidRay &ray, HitRecord &record) const override;
    // The box of the vertices not marked deleted at the last update (taken to world space first
    // when transform is given), gathered in pairs; fewer than two such vertices give the point box
    // at the origin (its world image).
    void calcBox(
        VAZevir::BoundingBox &box, const VAZevir::AffineTransform *transform) const override;
    // The shared mesh; never null.
    Facetry::SharedPointer<Facetry::Mesh> mesh() const override;
    // Light samples toward ray.origin with receiving normal ray.direction, aimed at randomly picked
    // vertices (never one marked deleted) the shape itself hits, weighted by the projected area of
    // the face tree's box. At most count samples; 0 for a mesh without such vertices or when no
    // vertex was usable within max(count + 4, 2 count) tries.
    int sampleDirectional(const VAZevir::Ray &ray, int count, DirShapeSample *samples,
        VAZevir::UniformRandomGen &random) const override;
    // Emission rays: count probes from a sphere around the face tree's box toward its centre; a
    // probe that hits gives the hit point and the refined normal, one that misses a vertex not
    // marked deleted and its normal. Returns count, or 0 for a mesh without such vertices or a
    // count below 1.
    int sample(int count, VAZevir::Ray *rays, VAZevir::UniformRandomGen &random) const override;
    // False: the tracer intersects mesh() itself when it can.
    bool isAnalyticalShape() const override;
    // The change handler of the listing container: null or "edgeSmoothingAngle" hands the angle
    // (degrees) to the mesh, which recomputes its half-edge normals; the rest is ignored.
    virtual void paramChanged(VAZevir::Parameter *parameter);

    // Takes the mesh (shared, not copied; null installs a new empty mesh) and brings the face tree
    // in line with it.
    void setMesh(const Facetry::SharedPointer<Facetry::Mesh> &mesh);
    // Replaces the mesh by a new, empty one with the shape's smoothing angle, and updates.
    void stubMeshGenerate();
    // Rebuilds the face tree and the face copy when the mesh differs from the one they were built
    // from: another mesh object, another edit generation, another vertex, edge or face count or
    // another vertexHash. Run it after every in-place edit of the mesh, on one thread at a time
    // (it keeps what it compares in the shape).
    void update() const;

    // The tree over the faces; its box is the box of the faces. Built on first use after an update
    // (by whichever thread asks first), so that edits pay for it only when something queries it.
    const BvhTree &faceTree() const;
    // Bound values of "smoothShading" and "edgeSmoothingAngle" (degrees).
    int smoothShading() const { return m_smoothShading; }
    float edgeSmoothingAngle() const { return m_edgeSmoothingAngle; }

private:
    VAZevir::IParameterContainer *listingContainer() const;
    // Copies the corners of every face; the face tree over them is built on first use.
    void rebuildFaces() const;
    // Builds the face tree over the faces' corners unless that was done since the last rebuild.
    void ensureFaceTree() const;
    // The ray against face part alone (part in range); writes t, beta, gamma and the sub-triangle.
    int hitFace(const VAZevir::Ray &ray, int part, float &t, float &beta, float &gamma,
        int &subTriangle) const;
    // The vertices not marked deleted at the last rebuild, by number k from 0 to liveVertexCount()
    // - 1 in index order: liveVertex(k) is the vertex's index into m_positions and the mesh.
    int liveVertexCount() const;
    int liveVertex(int k) const;

    VAZevir::ParameterContainer m_params;
    VAZevir::IParameterContainer *m_hostContainer;
    int m_smoothShading;
    float m_edgeSmoothingAngle;
    // The parameters created for the list "mesh" (owned by the listing container).
    QList<VAZevir::Parameter *> m_ownParameters;
    Facetry::SharedPointer<Facetry::Mesh> m_sharedMesh;
    std::unique_ptr<BvhTree> m_faceTree;
    // Whether the face tree was built over the corners of the last rebuild (read without the lock,
    // set under it).
    mutable std::atomic<bool> m_faceTreeBuilt;
    mutable std::mutex m_faceTreeLock;
    // What the tree was built from (null and -1 before the first build).
    mutable const Facetry::Mesh *m_cachedMesh;
    mutable unsigned long long m_cachedGeneration;
    mutable int m_cachedVertexCount;
    mutable int m_cachedEdgeCount;
    mutable int m_cachedFaceCount;
    mutable int m_cachedHash;
    // Whether m_cachedHash is that of m_positions (taken on first need after a rebuild).
    mutable bool m_cachedHashKnown;
    // Per face: up to four corner numbers into m_positions (-1 where unused) and the corner count
    // (capped at four; 0 for a face with a corner out of range); the vertex positions at the last
    // rebuild.
    mutable std::vector<int> m_faceCorners;
    mutable std::vector<unsigned char> m_faceCornerCounts;
    mutable std::vector<VAZevir::Point> m_positions;
    // Whether no vertex was marked deleted at the last rebuild; else the indices of those that
    // were not, in index order (empty while every vertex is live).
    mutable bool m_allVerticesLive;
    mutable std::vector<int> m_liveVertices;
    // Index of the mesh's face property of material and texture ids, -1 when it has none.
    mutable int m_faceDataProperty;
};

} // namespace LTTracer
