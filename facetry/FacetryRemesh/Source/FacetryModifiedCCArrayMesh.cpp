// The array mesh of exact evaluation: flat positions and faces, edge and vertex records, side queries, and plain Catmull-Clark subdivision, limit positions and normals on them.

#include "FacetryModifiedCCSubdivisionImpl.h"

namespace Facetry {

} // namespace Facetry
