#pragma once

// The eigenstructures of the Catmull-Clark subdivision matrix around an interior extraordinary
// vertex, for valences 3 to 50: the built-in data of exact limit-surface evaluation. The table is
// generated when the library is built (program facetry_eigendata_gen), not kept in the sources.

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

} // namespace Facetry
