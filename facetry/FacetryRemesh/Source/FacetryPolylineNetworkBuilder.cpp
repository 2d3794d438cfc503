#include "FacetryPolylineNetworkBuilder.h"

#include <algorithm>
#include <functional>

namespace Facetry {

class PolylineNetworkBuilder::Impl
{
public:
    std::vector<PolylineT<Vec3>> polylines;
    std::vector<int> creaseFlags;
    std::vector<std::vector<int>> faces;
};

PolylineNetworkBuilder::PolylineNetworkBuilder()
    : m_impl(new Impl)
{ }

PolylineNetworkBuilder::PolylineNetworkBuilder(const std::vector<PolylineT<Vec3>> &polylines)
    : m_impl(new Impl)
{
    m_impl->polylines = polylines;
    m_impl->creaseFlags.assign(polylines.size(), 0);
}

PolylineNetworkBuilder::PolylineNetworkBuilder(const std::vector<PolylineT<Vec3>> &polylines,
    const std::vector<int> &creasedPolylines, const std::vector<std::vector<int>> &faces)
    : m_impl(new Impl)
{
    m_impl->polylines = polylines;
    m_impl->creaseFlags = creasedPolylines;
    m_impl->faces = faces;
}

PolylineNetworkBuilder::PolylineNetworkBuilder(const PolylineNetworkBuilder &other)
    : RefCountedItem(other)
    , m_impl(new Impl(*other.m_impl))
{ }

PolylineNetworkBuilder::~PolylineNetworkBuilder() = default;

std::vector<PolylineT<Vec3>> PolylineNetworkBuilder::controlPolylines() const
{
    return m_impl->polylines;
}

std::vector<int> PolylineNetworkBuilder::creasedPolylines() const
{
    return m_impl->creaseFlags;
}

std::vector<std::vector<int>> PolylineNetworkBuilder::faces() const
{
    return m_impl->faces;
}

void PolylineNetworkBuilder::addTopologicalFace(const std::vector<int> &polylines)
{
    std::vector<int> face = polylines;
    std::sort(face.begin(), face.end(), std::greater<int>());
    if (std::find(m_impl->faces.begin(), m_impl->faces.end(), face) == m_impl->faces.end())
        m_impl->faces.push_back(face);
}

std::vector<int> PolylineNetworkBuilder::getTopologicalFace(unsigned long index) const
{
    if (index >= m_impl->faces.size())
        return {};
    return m_impl->faces[index];
}

void PolylineNetworkBuilder::deleteTopologicalFace(unsigned long index)
{
    if (index >= m_impl->faces.size())
        return;
    m_impl->faces.erase(m_impl->faces.begin() + static_cast<std::ptrdiff_t>(index));
}

void PolylineNetworkBuilder::clearTopologicalFaces()
{
    m_impl->faces.clear();
}

bool PolylineNetworkBuilder::isPolylineCreased(unsigned int index) const
{
    return index < m_impl->creaseFlags.size() && m_impl->creaseFlags[index] != 0;
}

void PolylineNetworkBuilder::markPolylineAsCreased(unsigned int index)
{
    if (index < m_impl->creaseFlags.size())
        m_impl->creaseFlags[index] = 1;
}

void PolylineNetworkBuilder::markPolylineAsSmooth(unsigned int index)
{
    if (index < m_impl->creaseFlags.size())
        m_impl->creaseFlags[index] = 0;
}

} // namespace Facetry
