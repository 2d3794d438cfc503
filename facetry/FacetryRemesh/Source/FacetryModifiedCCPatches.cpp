// The patch evaluators of exact evaluation: bicubic B-spline patches and the eigenbasis evaluation of patches with one extraordinary corner, inside the mesh and on its boundary.

#include "FacetryModifiedCCSubdivisionImpl.h"

namespace Facetry {

} // namespace Facetry
