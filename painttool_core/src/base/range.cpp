/*
 * Orders interval bounds and maps values linearly between intervals, such as 5 in 0..10 to 50 in
 * 0..100.
 */
#include "base/range.h"

#include <algorithm>

Range::Range(double a, double b)
    : m_lower(std::min(a, b))
    , m_upper(std::max(a, b))
{ }

double Range::scale(double value, const Range &from, const Range &to)
{
    // A zero-length "to" would put a zero under the inner division.
    if (from.len() == 0.0 || to.len() == 0.0)
        return to.lower();
    return (value - from.lower()) / (from.len() / to.len()) + to.lower();
}
