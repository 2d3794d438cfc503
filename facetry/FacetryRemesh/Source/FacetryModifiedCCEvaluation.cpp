// Exact evaluation of the limit surface at a point of a quad face: which patch applies, the gathering of its control points by a local subdivision step, and the caches of gathered points.

#include "FacetryModifiedCCSubdivisionImpl.h"

namespace Facetry {

} // namespace Facetry
