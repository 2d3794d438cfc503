#include "range.h"

#include <algorithm>

Range::Range(double a, double b)
    : m_lower(std::min(a, b))
    , m_upper(std::max(a, b))
{ }

double Range::scale(double value, const Range &from, const Range &to)
{
    // An empty interval maps every value to the start of the other, rather than dividing by 0.
    if (from.len() == 0.0)
        return to.lower();
    return (value - from.lower()) * to.len() / from.len() + to.lower();
}
