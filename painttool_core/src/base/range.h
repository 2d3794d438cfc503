#pragma once

// A closed numeric interval and the linear map between two of them: the smoothing option maps
// its slider onto the unit interval with it, the levels and size controls their scales.

class Range
{
public:
    // The smaller of the two becomes the lower bound, the larger the upper one.
    Range(double a, double b);

    double lower() const { return m_lower; }
    double upper() const { return m_upper; }
    double len() const { return m_upper - m_lower; }

    // value mapped linearly from "from" onto "to", without clamping. A "from" of length 0 has
    // no such map: it answers the lower bound of "to" rather than dividing by zero.
    static double scale(double value, const Range &from, const Range &to);

private:
    double m_lower;
    double m_upper;
};
