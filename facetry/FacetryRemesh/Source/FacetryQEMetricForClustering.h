#pragma once

#include "FacetryShared.h"

#include <memory>

namespace Facetry {
namespace Remesh {

// The settings of the clustering metric of IsotropicDiscreteRemeshing, which owns it: clusters
// are grown under the centroidal Voronoi energy of the points' weights, and each cluster's output
// vertex is placed where the sum of its points' plane quadrics is smallest. The gradation decides
// the weights: 0 weights points by their area alone (uniform density); above 0 the area is
// multiplied by a curvature measure raised to the gradation, so clusters shrink where the
// surface bends.
class QEMetricForClustering : public NonCopyable
{
public:
    QEMetricForClustering();
    ~QEMetricForClustering();

    // Values that are not finite, or below 0, are taken as 0.
    void setGradation(double gradation);
    double getGradation() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Remesh
} // namespace Facetry
