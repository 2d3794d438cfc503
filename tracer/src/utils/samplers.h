#pragma once

// Readers of the fixed sample tables (sampletables.h). They hand out runs of consecutive table
// entries; callers vary the numbers between uses by an offset drawn from their own generator,
// which is added to every entry modulo 1 (a toroidal shift of the whole sequence).
//
// All three readers share these rules. K is the table size (512, 2048, 512). A run covers the
// entries first..last inclusive and writes last - first + 1 consecutive output elements; a run
// with last < first writes nothing. first must be 0 or more. An entry number e beyond the table
// reads table entry e mod K. In the shifted forms each further pass through the table adds one
// more table entry to the shift (entry q mod K when a run reaches entry number q * K), so that a
// run longer than the table does not repeat itself; a single entry e >= K is thus table[e mod K] +
// offset + table[(e div K) mod K], wrapped into [0, 1). With offsets in [0, 1) every written value
// lies in [0, 1): a sum that reaches 1 is reduced by 1.
//
// The readers keep no state, allocate nothing and take no lock: any thread may call them.

#include "ltu_vector.h"

namespace LTTracer {

// Reader of the 1D table (512 values).
class Sampler1D
{
public:
    static void getSamples(float *out, int first, int last);
    static void getSamples(float *out, int first, int last, float offset);
};

// Reader of the 2D table (2048 points); each output element is an (x, y) pair.
class Sampler2D
{
public:
    static void getSamples(float (*out)[2], int first, int last);
    static void getSamples(float (*out)[2], int first, int last, float ox, float oy);
};

// Reader of the 3D table (512 points).
class Sampler3D
{
public:
    static void getSamples(VAZevir::Point *out, int first, int last);
    static void getSamples(VAZevir::Point *out, int first, int last, float ox, float oy, float oz);
};

} // namespace LTTracer
