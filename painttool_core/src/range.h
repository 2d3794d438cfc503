#pragma once

// A closed numeric interval, kept ordered (lower <= upper), and the linear map of one interval
// onto another, with which options map their sliders onto the unit interval and back. A plain
// value.

class Range
{
public:
    // The interval between a and b, whichever is larger.
    Range(double a, double b);

    double lower() const { return m_lower; }
    double upper() const { return m_upper; }
    double len() const { return m_upper - m_lower; }

    // value mapped linearly from `from` onto `to`: (value - from's lower) x len(to) / len(from)
    // + to's lower. Values outside `from` land outside `to` (nothing is clamped); a `from` of
    // length 0 gives to's lower bound.
    static double scale(double value, const Range &from, const Range &to);

private:
    double m_lower;
    double m_upper;
};
