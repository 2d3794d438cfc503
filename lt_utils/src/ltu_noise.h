#ifndef LTU_NOISE_H
#define LTU_NOISE_H

// Seeded lattice noise of one to four coordinates and fractal sums of octaves of any noise.
// Every noise function is pure (no state, no allocation, constant tables only) and may be called
// from any thread. All noise functions of one dimension share one signature, coordinates then
// seed, so that they can be handed around as the function pointers below; the cellular noises
// have the same signatures.

namespace VAZevir {

typedef float (*NoiseFunction1D)(float x, unsigned int seed);
typedef float (*NoiseFunction2D)(float x, float y, unsigned int seed);
typedef float (*NoiseFunction3D)(float x, float y, float z, unsigned int seed);
typedef float (*NoiseFunction4D)(float x, float y, float z, float w, unsigned int seed);

// Permutation of 0..255 stored twice (entry i + 256 equals entry i), so no index up to 511 wraps.
extern const int noise_perm[512];
// Lattice values of the 1D Perlin and simplex noise.
extern const float grad1[16];
// 4D simplex traversal: for each comparison code of (x0, y0, z0, w0), the rank of each coordinate
// (0 smallest, 3 largest); codes that no strict ordering produces hold zeros.
extern const unsigned char simplex[64][4];

// Value noise, constant over each cell of the lattice shifted by -0.00137; in [-1, 1).
float randomNoise1D(float x, unsigned int seed);
float randomNoise2D(float x, float y, unsigned int seed);
float randomNoise3D(float x, float y, float z, unsigned int seed);
float randomNoise4D(float x, float y, float z, float w, unsigned int seed);

// Value noise interpolated multilinearly (no fade) between the random-noise lattice values.
float randomNoiseFiltered1D(float x, unsigned int seed);
float randomNoiseFiltered2D(float x, float y, unsigned int seed);
float randomNoiseFiltered3D(float x, float y, float z, unsigned int seed);
float randomNoiseFiltered4D(float x, float y, float z, float w, unsigned int seed);

// 1D: faded blend of lattice values. 2D to 4D: gradient noise, 0 at every lattice point,
// period 256 along every axis.
float perlinNoise1D(float x, unsigned int seed);
float perlinNoise2D(float x, float y, unsigned int seed);
float perlinNoise3D(float x, float y, float z, unsigned int seed);
float perlinNoise4D(float x, float y, float z, float w, unsigned int seed);

// Perlin noise of Perlin-noise coordinates (domain warping with the same seed).
float musgraveNoise1D(float x, unsigned int seed);
float musgraveNoise2D(float x, float y, unsigned int seed);
float musgraveNoise3D(float x, float y, float z, unsigned int seed);
float musgraveNoise4D(float x, float y, float z, float w, unsigned int seed);

float simplexNoise1D(float x, unsigned int seed);
float simplexNoise2D(float x, float y, unsigned int seed);
float simplexNoise3D(float x, float y, float z, unsigned int seed);
float simplexNoise4D(float x, float y, float z, float w, unsigned int seed);

// Normalised sum of octaves: octave n has amplitude increment^n and the coordinates times
// lacunarity^n; a fractional part of octaves above 0.001 adds one partial octave. At least one
// octave is always taken, and the divisor starts at 1, so one octave gives half the noise.
float fractalNoiseAdd1D(float x, NoiseFunction1D noise, float octaves, float increment,
    float lacunarity, unsigned int seed);
float fractalNoiseAdd2D(float x, float y, NoiseFunction2D noise, float octaves, float increment,
    float lacunarity, unsigned int seed);
float fractalNoiseAdd3D(float x, float y, float z, NoiseFunction3D noise, float octaves,
    float increment, float lacunarity, unsigned int seed);
float fractalNoiseAdd4D(float x, float y, float z, float w, NoiseFunction4D noise, float octaves,
    float increment, float lacunarity, unsigned int seed);

// As fractalNoiseAdd, summing absolute noise values (turbulence).
float fractalNoiseAddAbs1D(float x, NoiseFunction1D noise, float octaves, float increment,
    float lacunarity, unsigned int seed);
float fractalNoiseAddAbs2D(float x, float y, NoiseFunction2D noise, float octaves, float increment,
    float lacunarity, unsigned int seed);
float fractalNoiseAddAbs3D(float x, float y, float z, NoiseFunction3D noise, float octaves,
    float increment, float lacunarity, unsigned int seed);
float fractalNoiseAddAbs4D(float x, float y, float z, float w, NoiseFunction4D noise, float octaves,
    float increment, float lacunarity, unsigned int seed);

// Product over the octaves of (noise + offset) x amplitude; at least one octave, no
// normalisation.
float fractalNoiseMul1D(float x, NoiseFunction1D noise, int octaves, float increment,
    float lacunarity, float offset, unsigned int seed);
float fractalNoiseMul2D(float x, float y, NoiseFunction2D noise, int octaves, float increment,
    float lacunarity, float offset, unsigned int seed);
float fractalNoiseMul3D(float x, float y, float z, NoiseFunction3D noise, int octaves,
    float increment, float lacunarity, float offset, unsigned int seed);
float fractalNoiseMul4D(float x, float y, float z, float w, NoiseFunction4D noise, int octaves,
    float increment, float lacunarity, float offset, unsigned int seed);

} // namespace VAZevir

#endif // LTU_NOISE_H
