#pragma once

// The three fixed sample sequences every stratified sampling of the tracer and of the scene's
// scattering nodes draws from. Read them through Sampler1D, Sampler2D and Sampler3D.
//
// Each table is a progressive, evenly spread sequence of values in [0, 1): every prefix covers its
// domain evenly because each entry keeps a minimum distance from all entries before it. Distances
// are taken on the unit torus (a coordinate difference d counts as the smaller of |d| and 1 - |d|);
// entry n (n >= 1) lies
//   - in the 1D table at least 0.32 / n,
//   - in the 2D table at least 0.49 / sqrt(n) (from entry 6 on at least 0.66 / sqrt(n)),
//   - in the 3D table at least 0.52 / cbrt(n)
// from every earlier entry. The first entries of each table are fixed values that stored renders
// depend on; the rest was generated once by tools/gen_sample_tables.cpp and is constant data, the
// same in every run. Nothing writes to the tables, so any thread reads them without locking.

namespace LTTracer {

constexpr int SampleTable1DSize = 512;
constexpr int SampleTable2DSize = 2048;
constexpr int SampleTable3DSize = 512;

extern const float bc_sample_tab_1d[SampleTable1DSize];
// Consecutive (x, y) pairs.
extern const float bc_sample_tab_2d[SampleTable2DSize][2];
// Consecutive (x, y, z) triples, read as VAZevir::Point values by Sampler3D.
extern const float bc_sample_tab_3d[SampleTable3DSize][3];

} // namespace LTTracer
