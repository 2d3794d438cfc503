#include "FacetryElementState.h"

namespace Facetry {

// Each record owns its fields: copies get a private part of their own, assignment copies the
// fields into the existing one.

VertexState::VertexState()
    : m_impl(new Impl)
{ }

VertexState::VertexState(const VertexState &other)
    : m_impl(new Impl(*other.m_impl))
{ }

VertexState &VertexState::operator=(const VertexState &other)
{
    *m_impl = *other.m_impl;
    return *this;
}

VertexState::~VertexState() = default;

FaceState::FaceState()
    : m_impl(new Impl)
{ }

FaceState::FaceState(const FaceState &other)
    : m_impl(new Impl(*other.m_impl))
{ }

FaceState &FaceState::operator=(const FaceState &other)
{
    *m_impl = *other.m_impl;
    return *this;
}

FaceState::~FaceState() = default;

EdgeState::EdgeState()
    : m_impl(new Impl)
{ }

EdgeState::EdgeState(const EdgeState &other)
    : m_impl(new Impl(*other.m_impl))
{ }

EdgeState &EdgeState::operator=(const EdgeState &other)
{
    *m_impl = *other.m_impl;
    return *this;
}

EdgeState::~EdgeState() = default;

} // namespace Facetry
