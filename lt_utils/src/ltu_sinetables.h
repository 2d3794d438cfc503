#ifndef LTU_SINETABLES_H
#define LTU_SINETABLES_H

// Sines and cosines of the 64 angles j * 2 pi / 64 (steps of 5.625 degrees), j = 0 to 63, each
// rounded to four decimals. Circles, arcs and rims that need no more precision than that take
// every entry, or every 2nd, 4th or 8th, instead of calling sin and cos. Constant data: any thread
// may read them.

namespace VAZevir {

// Number of entries of each table.
constexpr int SineTableSize = 64;

extern const float sin_lut[SineTableSize];
extern const float cos_lut[SineTableSize];

} // namespace VAZevir

#endif // LTU_SINETABLES_H
