#pragma once

// The cost that the hole filler minimises when it triangulates a hole's border: first the largest
// dihedral angle of a triangulation, then its total area. Declared outside the library's
// namespace, as the filler's tables and the tests name it.

// The weight of a triangle or of a triangulation: the largest dihedral angle in degrees and the
// summed triangle area, both 32-bit floats. The default value is the infinite weight (angle 180,
// area the largest finite float): it marks a triangle or sub-polygon that cannot be used, and a
// sum that contains it is never less than it. A plain value: copyable, no virtual functions.
class Weight
{
public:
    Weight();
    Weight(float angle, float area);

    float angle() const { return m_angle; }
    float area() const { return m_area; }

    // The larger angle (the right operand's when the left one is smaller, else the left one, so
    // a right angle that is not a number leaves the left angle) and the sum of the areas.
    Weight operator+(const Weight &other) const;
    // Lexicographic: the smaller angle, or with equal angles the smaller area. Any comparison
    // with a value that is not a number answers false.
    bool operator<(const Weight &other) const;

private:
    float m_angle;
    float m_area;
};
