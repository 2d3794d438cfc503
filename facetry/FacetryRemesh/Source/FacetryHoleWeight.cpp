#include "FacetryHoleWeight.h"

#include <limits>

Weight::Weight()
    : m_angle(180.0f)
    , m_area(std::numeric_limits<float>::max())
{ }

Weight::Weight(float angle, float area)
    : m_angle(angle)
    , m_area(area)
{ }

Weight Weight::operator+(const Weight &other) const
{
    return Weight(m_angle < other.m_angle ? other.m_angle : m_angle, m_area + other.m_area);
}

bool Weight::operator<(const Weight &other) const
{
    if (m_angle < other.m_angle)
        return true;
    return m_angle == other.m_angle && m_area < other.m_area;
}
