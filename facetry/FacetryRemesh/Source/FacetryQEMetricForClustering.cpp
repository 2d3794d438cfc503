/*
 * Holds one setting, the gradation, and normalises it when it is set, so that a read gives a
 * finite number of at least 0.
 */
#include "FacetryQEMetricForClustering.h"

#include <cmath>

namespace Facetry {
namespace Remesh {

class QEMetricForClustering::Impl
{
public:
    double gradation = 0.0;
};

QEMetricForClustering::QEMetricForClustering()
    : m_impl(new Impl)
{ }

QEMetricForClustering::~QEMetricForClustering() = default;

void QEMetricForClustering::setGradation(double gradation)
{
    m_impl->gradation = std::isfinite(gradation) && gradation > 0.0 ? gradation : 0.0;
}

double QEMetricForClustering::getGradation() const
{
    return m_impl->gradation;
}

} // namespace Remesh
} // namespace Facetry
