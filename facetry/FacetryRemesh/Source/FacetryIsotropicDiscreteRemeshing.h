#pragma once

// The clustering remesher: isotropic remeshing of a triangle surface by approximated centroidal
// Voronoi clustering. VTK stays out of this header (vtkPolyData is only declared).

#include "FacetryShared.h"

#include <memory>

class vtkPolyData;

namespace VAZevir {
class StatusObserver;
} // namespace VAZevir

namespace Facetry {
namespace Remesh {

class QEMetricForClustering;
class Surface;

// Remeshes a Surface into a triangle surface of about the requested number of vertices.
//
// remesh runs three steps:
// 1. Subdivision: every triangle is split in four at its edge midpoints until the surface holds
//    at least threshold x clusters points, or until the next split would pass
//    maxSubdivisionPoints (so a large request cannot exhaust memory).
// 2. Clustering: the points are split into the requested number of connected clusters (seeds
//    drawn with a fixed seed, grown breadth-first) and points on the border between two clusters
//    move to the neighbouring cluster while that lowers the centroidal Voronoi energy. Points are
//    weighted by their area, times a curvature measure raised to the metric's gradation when that
//    is above 0 (computed on worker threads, joined before the step ends).
// 3. Output: one vertex per cluster, where the sum of its points' plane quadrics is smallest (the
//    centroid along directions where the quadric is singular); one triangle for each input
//    triangle whose corners lie in three different clusters, duplicates dropped, faces that would
//    make an edge non-manifold left out, and small holes between clusters closed.
//
// With boundary fixing, a cluster that holds points of the input's open boundary puts its vertex
// at the nearest of those points, so every output boundary vertex lies on the input boundary.
// With local remeshing as well, each input boundary vertex becomes a fixed cluster of its own
// (the subdivided boundary points between two of them join the nearer), so the output boundary
// runs through the input boundary vertices; these come in addition to the requested clusters.
//
// The run is deterministic: the same input and settings give the same output. A surface split
// into several pieces gets at least one cluster per piece. Progress: the clustering is one
// operation of weight 0.7 with the status "Clustering" whose completion grows with the loops
// done and which ends with a completion report; building the output is then an operation of
// weight 0.2 with the status "Building Delaunay Triangulation" that reports the fraction of the
// triangles walked. The subdivision reports nothing.
//
// The input surface and the observer are not owned and must outlive remesh; the output belongs
// to the remesher. No locks: one thread at a time.
class IsotropicDiscreteRemeshing : public NonCopyable
{
public:
    // The point count past which the subdivision stops.
    static constexpr int maxSubdivisionPoints = 2000000;

    IsotropicDiscreteRemeshing();
    ~IsotropicDiscreteRemeshing();

    void setStatusObserver(VAZevir::StatusObserver *observer);
    void setInput(Surface *surface);
    // Fewer than three clusters (no triangle can come out) give an empty output.
    void setNumberOfClusters(int clusters);
    // 10 unless set; values below 0 count as 0 (no subdivision).
    void setSubsamplingThreshold(int threshold);
    QEMetricForClustering *getMetric() const;
    void setLocalRemeshing(int localRemeshing);
    void setBoundaryFixing(int boundaryFixing);

    // Runs the three steps; without input the output is empty.
    void remesh();
    // The remeshed surface: float points and triangle cells. Empty before remesh.
    vtkPolyData *getOutput() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Remesh
} // namespace Facetry
