#pragma once

// The eigenstructures of the Catmull-Clark subdivision matrix around an extraordinary vertex: inside
// the mesh for valences 3 to 50, on its boundary for 2 to 20 edges. They are the built-in data of
// exact limit-surface evaluation, generated when the library is built (program
// facetry_eigendata_gen), not kept in the sources.

namespace Facetry {

// Smallest and largest valence of the table.
constexpr int eigenDataMinValence = 3;
constexpr int eigenDataMaxValence = 50;
// Number of doubles in eigenData: the sum over the valences of K + K^2 + 48K, K = 2N + 8.
constexpr int eigenDataSize = 358928;

// One record per valence N = 3 .. 50 in increasing order, K = 2N + 8 control points, nothing
// between records:
// 1. K eigenvalues, the 2N + 1 of the one-ring block in decreasing order, then 1/64, 1/8, 1/16,
//    1/32, 1/8, 1/16, 1/32;
// 2. the K x K inverse eigenvector matrix row by row: row i holds the weights of control points
//    0 .. K-1 in projected point i;
// 3. for sub-patch 0, then 1, then 2: K blocks of 16, block i holding eigenbasis function i as a
//    bicubic B-spline control net, entry 4r + c with c counting along u and r along v.
//
// Evaluated at a corner, the parameters are raised to a small positive value (1e-5), so a corner
// of valence N comes out about lambda^17 from its exact limit position, lambda being the
// subdominant eigenvalue: some 2e-7 for valence 3, 5e-6 for 5 and 3e-5 for 6 on a mesh of unit
// size. Regular patches are exact to rounding.
extern const double eigenData[eigenDataSize];

// Offset (in doubles from the start of eigenData) of the record of valence n.
constexpr int eigenDataRecordOffset(int n)
{
    int offset = 0;
    for (int valence = eigenDataMinValence; valence < n; ++valence) {
        const int k = 2 * valence + 8;
        offset += k * (k + 49);
    }
    return offset;
}

static_assert(
    eigenDataRecordOffset(eigenDataMaxValence + 1) == eigenDataSize, "the records fill the table");

// Boundary corners with N = 2 .. 20 edges (N - 1 faces), under Catmull-Clark rules inside and the
// cubic B-spline curve rules on the boundary (edge point = midpoint, vertex point = (6v + p + q) /
// 8). A patch at position l (the number of faces between it and the boundary edge at control point
// 1) has M = 2N + 7 control points, 2N + 6 when l = 0, 9 when N = 2; positions past the middle are
// their mirrors. The inverse eigenvector matrix is block lower triangular: a ring block (the
// first 2N points), a mixed block per position and an outer block shared by all N of a kind. The
// repeated ring eigenvalue of N with (N + 1) mod 4 != 0 forms a Jordan pair at index (N - 1) / 2
// (value 0.5, when the remainder is 2) or N (value 0.25). Layout in doubles:
// - 0: outer block of N = 2 (5 x 5, row by row); 25: outer block of position 0 (6 x 6); 61: outer
//   block of positions 1 and more (7 x 7);
// - 110: N = 2: 9 eigenvalues, the 4 x 4 ring block, the 5 x 4 mixed block, and for sub-patches
//   0, 1, 2 one block of 16 per control point (grid order as in eigenData);
// - 587: N = 3 .. 20 in turn: the eigenvalues (2N ring values, then the outer ones of the widest
//   position), the 2N x 2N ring block; then per position l = 0 .. N/2 - 1 the mixed block and the
//   three sub-patches' blocks.
constexpr int boundaryEigenDataSize = 196702;
extern const double boundaryEigenData[boundaryEigenDataSize];

} // namespace Facetry
