#ifndef LTU_CELLNOISE_H
#define LTU_CELLNOISE_H

// Seeded cellular (feature-point) noise in 2D and 3D: every unit cell of the integer lattice holds
// one feature point placed by hashing the cell with the seed. The functions have the signatures
// of the lattice noises (coordinates, then seed), so they can be passed as NoiseFunction2D or
// NoiseFunction3D and summed by the fractal functions. They are pure and keep no state.
// Coordinates are first reduced modulo 2^30.

namespace VAZevir {

// Squared Euclidean distance to the nearest feature point, minus 0.4.
float worleyF1Noise2D(float x, float y, unsigned int seed);
float worleyF1Noise3D(float x, float y, float z, unsigned int seed);

// Squared Euclidean distance to the second nearest feature point, minus 0.6.
float worleyF2Noise2D(float x, float y, unsigned int seed);
float worleyF2Noise3D(float x, float y, float z, unsigned int seed);

// Manhattan distance to the nearest feature point, minus 0.7.
float manhattanF1Noise2D(float x, float y, unsigned int seed);
float manhattanF1Noise3D(float x, float y, float z, unsigned int seed);

// Manhattan distance to the second nearest feature point, minus 1.1.
float manhattanF2Noise2D(float x, float y, unsigned int seed);
float manhattanF2Noise3D(float x, float y, float z, unsigned int seed);

// A value of the nearest feature point's cell, constant over each Voronoi cell, in [-0.5, 0.5).
float voronoiNoise2D(float x, float y, unsigned int seed);
float voronoiNoise3D(float x, float y, float z, unsigned int seed);

// (F2 - F1) x 2 - 0.5 on squared Euclidean distances.
float voronoiF1F2Noise2D(float x, float y, unsigned int seed);
float voronoiF1F2Noise3D(float x, float y, float z, unsigned int seed);

// Crack mask: 0.5 where F2 > 1.1 x F1 (squared distances), -0.5 near the cell borders.
float voronoiCracksNoise2D(float x, float y, unsigned int seed);
float voronoiCracksNoise3D(float x, float y, float z, unsigned int seed);

} // namespace VAZevir

#endif // LTU_CELLNOISE_H
