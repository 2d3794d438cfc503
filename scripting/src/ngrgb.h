#pragma once

#include "ngrefcounted.h"

namespace VEDoriro {

// "Rgb": a colour of three int components as scripts see colours, gamma-encoded 8-bit values
// without alpha (colours go into parameters opaque). Any int is stored unchanged; the conversion
// into a parameter's colour keeps the low 8 bits of each component. A plain value, owned by
// whoever holds its references.
class NGRgb : public NGRefCounted<NGRgb>
{
public:
    // Black, (0, 0, 0).
    NGRgb() = default;
    NGRgb(int red, int green, int blue);
    // Red, green and blue from bits 16 to 23, 8 to 15 and 0 to 7 of a packed Qt ARGB value; the
    // alpha is dropped.
    explicit NGRgb(const unsigned int &rgb);

    int red() { return m_red; }
    int green() { return m_green; }
    int blue() { return m_blue; }
    void setRed(int red) { m_red = red; }
    void setGreen(int green) { m_green = green; }
    void setBlue(int blue) { m_blue = blue; }
    // The smallest and the largest of the three components.
    int minComponent();
    int maxComponent();

private:
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
};

// The script factories: "Rgb@ f()" gives black, "Rgb@ f(int, int, int)" the three ints as given.
NGRgb *NGRgb_Factory();
NGRgb *NGRgb_RGBFactory(int red, int green, int blue);

} // namespace VEDoriro
