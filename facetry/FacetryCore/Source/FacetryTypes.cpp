#include "FacetryTypes.h"

namespace Facetry {

// The instantiations the library uses, compiled once here.
template class VecT<float, 3>;
template class VecT<float, 4>;
template class Vec3T<float>;
template class Vec4T<float>;
template class FaceT<VertexHandle>;
template class FaceT<VertexDynHandle>;
template class RangeT<double>;

} // namespace Facetry
