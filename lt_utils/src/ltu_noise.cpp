/*
 * Computes repeatable noise at points of one to four coordinates: blocky or linearly filtered
 * random values, Perlin and simplex noise, a self-warped Perlin variant, and octave sums and
 * products over a noise function passed in by the caller. A basic evaluation finds the cell of
 * each coordinate, hashes the cell indices with the seed, then blends or looks up the values of
 * the cell's corners. The random kinds hash through integer multipliers and the full 32-bit seed;
 * the Perlin and simplex kinds hash through a permutation table and read only the seed's low eight
 * bits. The data shared between functions are constant tables.
 */
#include "ltu_noise.h"

#include "ltu_random.h"

#include <cmath>

namespace VAZevir {

// The 256 entries are a macro so that the array below can list them twice from a single source.
#define LTU_NOISE_PERMUTATION                                                                      \
    215, 164, 31, 51, 68, 144, 111, 227, 147, 241, 249, 207, 26, 113, 109, 36, 140, 226, 83, 37,   \
        158, 143, 27, 145, 177, 40, 53, 170, 20, 25, 138, 206, 55, 222, 77, 1, 23, 42, 197, 174,   \
        169, 0, 132, 136, 86, 98, 242, 160, 75, 218, 54, 120, 202, 126, 61, 231, 41, 119, 214, 50, \
        18, 172, 21, 203, 59, 205, 219, 34, 70, 49, 156, 29, 129, 10, 115, 245, 216, 32, 190, 67,  \
        57, 240, 8, 95, 151, 189, 228, 102, 246, 125, 38, 212, 234, 43, 24, 139, 171, 103, 200,    \
        196, 150, 194, 71, 97, 161, 105, 157, 73, 5, 199, 233, 225, 148, 191, 85, 159, 121, 130,   \
        162, 116, 60, 166, 195, 142, 220, 39, 88, 210, 87, 137, 146, 100, 3, 154, 186, 19, 165,    \
        52, 175, 35, 180, 141, 99, 106, 9, 78, 149, 223, 244, 182, 47, 173, 237, 22, 56, 183, 110, \
        79, 64, 123, 209, 76, 250, 236, 124, 178, 16, 185, 184, 181, 211, 255, 248, 66, 7, 224,    \
        81, 153, 91, 15, 193, 187, 239, 28, 213, 84, 254, 12, 243, 232, 2, 96, 134, 179, 176, 235, \
        74, 89, 229, 238, 33, 93, 82, 45, 94, 107, 152, 127, 72, 108, 247, 128, 44, 90, 6, 117,    \
        168, 131, 80, 17, 65, 253, 30, 198, 201, 4, 192, 204, 221, 133, 112, 188, 118, 13, 92, 14, \
        217, 251, 58, 101, 114, 11, 69, 208, 122, 48, 63, 135, 155, 230, 163, 252, 46, 62, 167,    \
        104

// The second copy starts at index 256 and saves the nested lookups a wrap at each step. A lookup
// adds a table value (at most 255) to a corner index (at most 255 + 1), so the highest index
// reached is 511. Seed offsets read up to 255 + 3 = 258. A corner index above 256 could run past
// the end.
const int noise_perm[512] = {LTU_NOISE_PERMUTATION, LTU_NOISE_PERMUTATION};

#undef LTU_NOISE_PERMUTATION

// Values, not slopes, for the 1D lattice, picked by the low four bits of a hash. lattice1D hands
// them out as they are, without multiplying by a distance.
const float grad1[16] = {0.333f, 0.3413f, 0.4498f, 0.5427f, 0.6827f, 0.8449f, 0.9195f, 0.9902f,
    -0.2583f, -0.348f, -0.4935f, -0.6358f, -0.7276f, -0.8047f, -0.8377f, -0.9997f};

// Rank of each axis (x, y, z, w; 3 is the largest coordinate) for simplexNoise4D, indexed by its
// six pairwise comparison bits. Index 56 means x > y, x > z and y > z with none of them above w,
// and its row is {2, 1, 0, 3}. The all-zero rows belong to bit patterns that contradict
// themselves, such as 40: x > y and y > z, but not x > z.
const unsigned char simplex[64][4] = {{0, 1, 2, 3}, {0, 1, 3, 2}, {0, 0, 0, 0}, {0, 2, 3, 1},
    {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 2, 3, 0}, {0, 2, 1, 3}, {0, 0, 0, 0},
    {0, 3, 1, 2}, {0, 3, 2, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 3, 2, 0},
    {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
    {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 2, 0, 3}, {0, 0, 0, 0}, {1, 3, 0, 2}, {0, 0, 0, 0},
    {0, 0, 0, 0}, {0, 0, 0, 0}, {2, 3, 0, 1}, {2, 3, 1, 0}, {1, 0, 2, 3}, {1, 0, 3, 2},
    {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {2, 0, 3, 1}, {0, 0, 0, 0}, {2, 1, 3, 0},
    {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
    {0, 0, 0, 0}, {0, 0, 0, 0}, {2, 0, 1, 3}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
    {3, 0, 1, 2}, {3, 0, 2, 1}, {0, 0, 0, 0}, {3, 1, 2, 0}, {2, 1, 0, 3}, {0, 0, 0, 0},
    {0, 0, 0, 0}, {0, 0, 0, 0}, {3, 1, 0, 2}, {0, 0, 0, 0}, {3, 2, 0, 1}, {3, 2, 1, 0}};

namespace {

// Lattice hash multipliers of random noise, per axis x, y, z, w.
const unsigned int primeX = 3290387u;
const unsigned int primeY = 4433105u;
const unsigned int primeZ = 6876199u;
const unsigned int primeW = 9968761u;

// Shift of random noise, so that its cells do not change value on the integers.
const float randomShift = 0.00137f;

// Cell index: truncation toward zero, minus one below zero. An exact negative integer -k thus
// lies in cell -k - 1 with fraction 1. Coordinates outside the int range (and NaN) have no
// meaningful cell; they get INT_MIN rather than an undefined conversion.
inline int cellIndex(float c)
{
    // The range test is negated so that NaN, which fails both comparisons, takes this branch too.
    // Excluding the lower bound itself also keeps the i - 1 below from overflowing.
    if (!(c > -2147483648.0f && c < 2147483648.0f))
        return -2147483647 - 1;
    // 2.7 gives cell 2 and -2.3 gives cell -3, both with fraction 0.7. A plain cast would put -0.5
    // and 0.5 into the same cell 0.
    const int i = static_cast<int>(c);
    return c < 0.0f ? i - 1 : i;
}

// Blend curve 6f^5 - 15f^4 + 10f^3 for fractions in 0..1: 0 at 0, 0.5 at 0.5, 1 at 1. Its first
// and second derivatives are zero at both ends, so neighbouring cells join without a visible
// crease.
inline float fade(float f)
{
    return f * f * f * (f * (f * 6.0f - 15.0f) + 10.0f);
}

// The form with two products returns exactly a at t = 0 and exactly b at t = 1 for finite values,
// which a + t * (b - a) does not guarantee in floats. The Perlin functions rely on this at
// negative integers, where the fraction is 1 and the upper corner must count alone.
inline float lerp(float t, float a, float b)
{
    return (1.0f - t) * a + t * b;
}

// Lattice index reduced to 0..255 after adding the seed's offset for one axis.
inline int wrapIndex(int cell, int seedOffset)
{
    // The sum is made in unsigned arithmetic, where it wraps instead of overflowing, even for the
    // INT_MIN cell. The mask then also works for negative cells: cell -1 with offset 3 gives 2,
    // with offset 0 it gives 255.
    return static_cast<int>(
        (static_cast<unsigned int>(cell) + static_cast<unsigned int>(seedOffset)) & 255u);
}

// The hash serves directly as the generator's argument, so one cell and seed give one value.
// Callers stretch the result with 2v - 1: a draw of 0.25 becomes -0.5.
inline float draw(unsigned int h)
{
    return UniformRandomGen::get(h);
}

// Gradient vectors of grad2 and grad3 by hash value. Looking them up keeps the gradient
// functions free of data-dependent branches, which the shading loops mispredict badly. The
// products with 0 and +-1 are exact, so g.x * x + g.y * y (+ g.z * z) gives the same float as
// adding the selected, signed coordinates.
// grad2, h = noise_perm[noise_perm[i] + j] & 7: bit 0 picks the sign of both terms, bit 2 which
// coordinate carries the factor 1.8; bit 1 is not read.
const float gradient2[8][2] = {{1.8f, 1.0f}, {-1.0f, -1.8f}, {1.8f, 1.0f}, {-1.0f, -1.8f},
    {1.0f, 1.8f}, {-1.8f, -1.0f}, {1.0f, 1.8f}, {-1.8f, -1.0f}};
// grad3, h = noise_perm[noise_perm[noise_perm[i] + j] + k] & 15: u is x for h < 8, 12, 13, else
// y; v is y for h < 4, 12, 13, else z; bit 0 negates u, bit 1 negates v.
const float gradient3[16][3] = {{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1},
    {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1}, {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}, {1, 1, 0},
    {-1, 1, 0}, {0, 1, -1}, {0, -1, -1}};

// Dot product of a corner's gradient with the offset from that corner to the point. The corner
// indices may be 0..256. For i = j = 0 the hash is noise_perm[215] = 117, its low three bits are
// 5, and the result is -1.8 * x - y.
inline float grad2(int i, int j, float x, float y)
{
    const float *g = gradient2[noise_perm[noise_perm[i] + j] & 7];
    return g[0] * x + g[1] * y;
}

// The last four of the 16 rows repeat rows 0, 1, 10 and 11. The twelve distinct directions can
// therefore be picked with a bit mask instead of a remainder by 12.
inline float grad3(int i, int j, int k, float x, float y, float z)
{
    const float *g = gradient3[noise_perm[noise_perm[noise_perm[i] + j] + k] & 15];
    return g[0] * x + g[1] * y + g[2] * z;
}

// One component of a grad4 gradient: 0 unless the enable bit is set, then +1 when the sign bit
// above it is set, else -1.
inline float gradient4Component(int h, int enableBit)
{
    // The low two bits of a hash, for example: 3 gives +1, 1 gives -1, and 0 or 2 gives 0, since
    // the sign bit has no effect while the enable bit is clear.
    const int enabled = (h >> enableBit) & 1;
    const int positive = (h >> (enableBit + 1)) & 1;
    return static_cast<float>(enabled * (2 * positive - 1));
}

// grad4 uses all eight bits of h: enable bits 0, 2, 4, 6 and sign bits 1, 3, 5, 7 for x, y, z, w.
inline float grad4(int i, int j, int k, int l, float x, float y, float z, float w)
{
    // A hash of 75 (binary 01001011) enables x with a plus sign and w with a minus sign, so the
    // result is x - w. A hash with all four enable bits clear makes its corner contribute nothing.
    const int h = noise_perm[noise_perm[noise_perm[noise_perm[i] + j] + k] + l];
    return gradient4Component(h, 0) * x + gradient4Component(h, 2) * y
        + gradient4Component(h, 4) * z + gradient4Component(h, 6) * w;
}

// The two lattice values around x shared by the 1D Perlin and simplex noise; f receives the
// fraction of x in its cell.
void lattice1D(float x, unsigned int seed, float &f, float &value0, float &value1)
{
    // For x = 2.25 and seed 1 the cell is 2 and f is 0.25. The seed offset noise_perm[1] = 164
    // shifts the cell to 166, so a = 166 and b = 0. The lookups then end at grad1[12] = -0.7276
    // for value0 and grad1[4] = 0.6827 for value1.
    const int i = cellIndex(x);
    f = x - static_cast<float>(i);
    // Added as unsigned so that a cell near the limits of int wraps instead of overflowing.
    const int shifted = static_cast<int>(
        static_cast<unsigned int>(i) + static_cast<unsigned int>(noise_perm[seed & 255u]));
    // The low byte alone would repeat the pattern every 256 cells; mixing in the next byte as b
    // makes the 1D pattern run longer than that.
    const int a = shifted & 255;
    // Truncating division: -k and 256 - k share their high part (and so their lattice value).
    const int b = (shifted / 256) & 255;
    value0 = grad1[noise_perm[noise_perm[a] + b] & 15];
    value1 = grad1[noise_perm[noise_perm[a + 1] + b] & 15];
}

// Weights of the lower and upper lattice value along one axis of filtered random noise.
inline void filterWeights(float shifted, int cell, float &lower, float &upper)
{
    // Linear weights that add up to 1: a shifted coordinate of 2.25 in cell 2 gives 0.75 to the
    // lower value and 0.25 to the upper one. There is no fade curve here, so the slope may jump at
    // cell borders.
    lower = static_cast<float>(cell) + 1.0f - shifted;
    upper = 1.0f - lower;
}

// Fourth power of the falloff. Being even, it would turn a negative r into a positive weight,
// which is why the 2D to 4D simplex functions test r > 0 before calling it.
inline float simplexWeight(float r)
{
    const float r2 = r * r;
    return r2 * r2;
}

// Octave loops of the fractal sums over a point of N coordinates.
int truncatedOctaves(float octaves)
{
    // NaN and counts outside the int range give 0 instead of an undefined conversion. fractalAdd
    // still evaluates its first octave then, because its loop tests the count only after the
    // evaluation.
    if (!(octaves > -2147483648.0f && octaves < 2147483648.0f))
        return 0;
    return static_cast<int>(octaves);
}

// Changes the array in place, so each octave starts from the coordinates of the one before. The
// public wrappers pass a local copy of their arguments for this reason.
template<int N>
inline void scalePoint(float (&point)[N], float lacunarity)
{
    for (int a = 0; a < N; ++a)
        point[a] *= lacunarity;
}

// Sums the octaves and divides by one plus the sum of their weights. With octaves = 2.5 and
// increment = 0.5 the weights are 1, 0.5 and 0.5 * 0.25 = 0.125, so the divisor is 2.625. Because
// the divisor starts at 1, a single octave returns half the noise value.
template<int N, typename Evaluate>
float fractalAdd(float (&point)[N], Evaluate evaluate, float octaves, float increment,
    float lacunarity, bool absolute)
{
    const int count = truncatedOctaves(octaves);
    float sum = 0.0f;
    float amplitude = 1.0f;
    float divisor = 1.0f;
    for (int octave = 1;; ++octave) {
        float v = evaluate(point);
        // The absolute value is taken for each octave before weighting. Taken on the finished sum,
        // it would let octaves of opposite sign cancel first.
        if (absolute)
            v = std::fabs(v);
        sum += v * amplitude;
        divisor += amplitude;
        // Leaving before the scaling keeps point and amplitude at the last octave evaluated, so
        // the fractional octave below advances them exactly once.
        if (octave >= count)
            break;
        amplitude *= increment;
        scalePoint(point, lacunarity);
    }
    // The fractional part fades in one more octave, so a rising octave count changes the result
    // gradually instead of in jumps. A rest of 0.001 or less is dropped, which saves an evaluation
    // that would hardly count.
    const float rest = octaves - static_cast<float>(count);
    if (rest > 0.001f) {
        amplitude *= increment;
        scalePoint(point, lacunarity);
        const float weight = rest * amplitude;
        float v = evaluate(point);
        if (absolute)
            v = std::fabs(v);
        sum += v * weight;
        divisor += weight;
    }
    return sum / divisor;
}

// Multiplies the octaves together without normalizing. The amplitude is part of every factor and
// so compounds: three octaves with increment 0.5 scale the product by 1 * 0.5 * 0.25 = 0.125. A
// factor of zero, where the noise equals -offset, makes the whole result zero. A count below 1
// still evaluates one octave.
template<int N, typename Evaluate>
float fractalMul(float (&point)[N], Evaluate evaluate, int octaves, float increment,
    float lacunarity, float offset)
{
    float product = 1.0f;
    float amplitude = 1.0f;
    for (int octave = 1;; ++octave) {
        product = product * ((evaluate(point) + offset) * amplitude);
        if (octave >= octaves)
            break;
        amplitude *= increment;
        scalePoint(point, lacunarity);
    }
    return product;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Random noise

float randomNoise1D(float x, unsigned int seed)
{
    // Constant within a cell. Because of the shift, cells begin slightly before the integers:
    // 2.999 already lies in cell 3.
    const int i = cellIndex(x + randomShift);
    // Converting a negative cell to unsigned and multiplying both wrap modulo 2^32, which is well
    // defined. Raising the seed by primeX has the same effect as moving one cell along x.
    return 2.0f * draw(seed + static_cast<unsigned int>(i) * primeX) - 1.0f;
}

float randomNoise2D(float x, float y, unsigned int seed)
{
    const int i = cellIndex(x + randomShift);
    const int j = cellIndex(y + randomShift);
    // Each axis has its own multiplier so that swapped cells hash apart: with seed 0, cell (1, 2)
    // gives 12156597 and cell (2, 1) gives 11013879.
    const unsigned int h
        = seed + static_cast<unsigned int>(i) * primeX + static_cast<unsigned int>(j) * primeY;
    return 2.0f * draw(h) - 1.0f;
}

float randomNoise3D(float x, float y, float z, unsigned int seed)
{
    const int i = cellIndex(x + randomShift);
    const int j = cellIndex(y + randomShift);
    const int k = cellIndex(z + randomShift);
    const unsigned int h = seed + static_cast<unsigned int>(i) * primeX
        + static_cast<unsigned int>(j) * primeY + static_cast<unsigned int>(k) * primeZ;
    return 2.0f * draw(h) - 1.0f;
}

float randomNoise4D(float x, float y, float z, float w, unsigned int seed)
{
    const int i = cellIndex(x + randomShift);
    const int j = cellIndex(y + randomShift);
    const int k = cellIndex(z + randomShift);
    const int l = cellIndex(w + randomShift);
    const unsigned int h = seed + static_cast<unsigned int>(i) * primeX
        + static_cast<unsigned int>(j) * primeY + static_cast<unsigned int>(k) * primeZ
        + static_cast<unsigned int>(l) * primeW;
    return 2.0f * draw(h) - 1.0f;
}

// ---------------------------------------------------------------------------------------------
// Filtered random noise. Corners go with the x offset as the most significant bit; each corner
// value is weighted in the order x, y, z, w and summed in corner order.

float randomNoiseFiltered1D(float x, unsigned int seed)
{
    const float xs = x + randomShift;
    const int i = cellIndex(xs);
    const unsigned int h = seed + static_cast<unsigned int>(i) * primeX;
    float gx[2];
    filterWeights(xs, i, gx[0], gx[1]);
    float sum = draw(h) * gx[0];
    // Adding primeX to the hash gives exactly the hash of cell i + 1, even after wrapping. The
    // next cell therefore draws the same value for the shared corner, and the result stays
    // continuous across the border.
    sum += draw(h + primeX) * gx[1];
    return 2.0f * sum - 1.0f;
}

float randomNoiseFiltered2D(float x, float y, unsigned int seed)
{
    const float xs = x + randomShift;
    const float ys = y + randomShift;
    const int i = cellIndex(xs);
    const int j = cellIndex(ys);
    const unsigned int h
        = seed + static_cast<unsigned int>(i) * primeX + static_cast<unsigned int>(j) * primeY;
    float gx[2], gy[2];
    filterWeights(xs, i, gx[0], gx[1]);
    filterWeights(ys, j, gy[0], gy[1]);
    float sum = 0.0f;
    // Float addition depends on its order, so swapping these loops could change the last bits of
    // the result.
    for (int dx = 0; dx < 2; ++dx) {
        for (int dy = 0; dy < 2; ++dy) {
            const unsigned int hc = h + dx * primeX + dy * primeY;
            sum += draw(hc) * gx[dx] * gy[dy];
        }
    }
    // The corner weights add up to 1, so the sum is a weighted average of the draws and needs no
    // further normalizing before it is stretched.
    return 2.0f * sum - 1.0f;
}

float randomNoiseFiltered3D(float x, float y, float z, unsigned int seed)
{
    const float xs = x + randomShift;
    const float ys = y + randomShift;
    const float zs = z + randomShift;
    const int i = cellIndex(xs);
    const int j = cellIndex(ys);
    const int k = cellIndex(zs);
    const unsigned int h = seed + static_cast<unsigned int>(i) * primeX
        + static_cast<unsigned int>(j) * primeY + static_cast<unsigned int>(k) * primeZ;
    float gx[2], gy[2], gz[2];
    filterWeights(xs, i, gx[0], gx[1]);
    filterWeights(ys, j, gy[0], gy[1]);
    filterWeights(zs, k, gz[0], gz[1]);
    // Eight corners, with hc built from the base hash by adding one multiplier per step. The
    // offsets convert to unsigned in these products, so they wrap the same way as h does.
    float sum = 0.0f;
    for (int dx = 0; dx < 2; ++dx) {
        for (int dy = 0; dy < 2; ++dy) {
            for (int dz = 0; dz < 2; ++dz) {
                const unsigned int hc = h + dx * primeX + dy * primeY + dz * primeZ;
                sum += draw(hc) * gx[dx] * gy[dy] * gz[dz];
            }
        }
    }
    return 2.0f * sum - 1.0f;
}

float randomNoiseFiltered4D(float x, float y, float z, float w, unsigned int seed)
{
    const float xs = x + randomShift;
    const float ys = y + randomShift;
    const float zs = z + randomShift;
    const float ws = w + randomShift;
    const int i = cellIndex(xs);
    const int j = cellIndex(ys);
    const int k = cellIndex(zs);
    const int l = cellIndex(ws);
    const unsigned int h = seed + static_cast<unsigned int>(i) * primeX
        + static_cast<unsigned int>(j) * primeY + static_cast<unsigned int>(k) * primeZ
        + static_cast<unsigned int>(l) * primeW;
    float gx[2], gy[2], gz[2], gw[2];
    filterWeights(xs, i, gx[0], gx[1]);
    filterWeights(ys, j, gy[0], gy[1]);
    filterWeights(zs, k, gz[0], gz[1]);
    filterWeights(ws, l, gw[0], gw[1]);
    float sum = 0.0f;
    // Sixteen draws per call, twice as many as in 3D; each added axis doubles the cost.
    for (int dx = 0; dx < 2; ++dx) {
        for (int dy = 0; dy < 2; ++dy) {
            for (int dz = 0; dz < 2; ++dz) {
                for (int dw = 0; dw < 2; ++dw) {
                    const unsigned int hc
                        = h + dx * primeX + dy * primeY + dz * primeZ + dw * primeW;
                    sum += draw(hc) * gx[dx] * gy[dy] * gz[dz] * gw[dw];
                }
            }
        }
    }
    return 2.0f * sum - 1.0f;
}

// ---------------------------------------------------------------------------------------------
// Perlin noise. The seed enters as per-axis offsets noise_perm[(seed & 255) + axis]; corner
// values are interpolated along the last axis first, ending with x.

float perlinNoise1D(float x, unsigned int seed)
{
    // Blends lattice values rather than gradients, so unlike the 2D to 4D versions it is not zero
    // at integers: there it returns the lattice value itself. For x = 2.25 and seed 1, fade(0.25)
    // is about 0.1035, and -0.7276 blended with 0.6827 gives about -0.582.
    float f, value0, value1;
    lattice1D(x, seed, f, value0, value1);
    const float s = fade(f);
    return (1.0f - s) * value0 + s * value1;
}

float perlinNoise2D(float x, float y, unsigned int seed)
{
    const int i = cellIndex(x);
    const int j = cellIndex(y);
    const float fx = x - static_cast<float>(i);
    const float fy = y - static_cast<float>(j);
    // Seeds with the same low byte, such as 5 and 261, give identical noise.
    const unsigned int s = seed & 255u;
    const int ii = wrapIndex(i, noise_perm[s]);
    const int jj = wrapIndex(j, noise_perm[s + 1]);
    const float u = fade(fx);
    const float v = fade(fy);

    // Each corner receives the point's offset from itself, hence fy - 1 for the upper one. At
    // integer coordinates the only corner with weight has a zero offset, so the noise is 0 there.
    const float x0 = lerp(v, grad2(ii, jj, fx, fy), grad2(ii, jj + 1, fx, fy - 1.0f));
    const float x1
        = lerp(v, grad2(ii + 1, jj, fx - 1.0f, fy), grad2(ii + 1, jj + 1, fx - 1.0f, fy - 1.0f));
    return lerp(u, x0, x1);
}

float perlinNoise3D(float x, float y, float z, unsigned int seed)
{
    const int i = cellIndex(x);
    const int j = cellIndex(y);
    const int k = cellIndex(z);
    const float fx = x - static_cast<float>(i);
    const float fy = y - static_cast<float>(j);
    const float fz = z - static_cast<float>(k);
    const unsigned int s = seed & 255u;
    const int ii = wrapIndex(i, noise_perm[s]);
    const int jj = wrapIndex(j, noise_perm[s + 1]);
    const int kk = wrapIndex(k, noise_perm[s + 2]);
    const float u = fade(fx);
    const float v = fade(fy);
    const float t = fade(fz);

    float alongX[2];
    for (int dx = 0; dx < 2; ++dx) {
        const float px = fx - static_cast<float>(dx);
        float alongY[2];
        for (int dy = 0; dy < 2; ++dy) {
            const float py = fy - static_cast<float>(dy);
            // The innermost blend runs along z and the results are then reduced along y and x. The
            // corner indices and the offsets must step together; a corner paired with another
            // corner's offset would break the continuity between cells.
            alongY[dy] = lerp(t, grad3(ii + dx, jj + dy, kk, px, py, fz),
                grad3(ii + dx, jj + dy, kk + 1, px, py, fz - 1.0f));
        }
        alongX[dx] = lerp(v, alongY[0], alongY[1]);
    }
    return lerp(u, alongX[0], alongX[1]);
}

float perlinNoise4D(float x, float y, float z, float w, unsigned int seed)
{
    const int i = cellIndex(x);
    const int j = cellIndex(y);
    const int k = cellIndex(z);
    const int l = cellIndex(w);
    const float fx = x - static_cast<float>(i);
    const float fy = y - static_cast<float>(j);
    const float fz = z - static_cast<float>(k);
    const float fw = w - static_cast<float>(l);
    const unsigned int s = seed & 255u;
    const int ii = wrapIndex(i, noise_perm[s]);
    const int jj = wrapIndex(j, noise_perm[s + 1]);
    const int kk = wrapIndex(k, noise_perm[s + 2]);
    const int ll = wrapIndex(l, noise_perm[s + 3]);
    const float u = fade(fx);
    const float v = fade(fy);
    const float t = fade(fz);
    const float q = fade(fw);

    // Same reduction as in 3D with w innermost: sixteen gradients become eight values along w,
    // then four, two and one.
    float alongX[2];
    for (int dx = 0; dx < 2; ++dx) {
        const float px = fx - static_cast<float>(dx);
        float alongY[2];
        for (int dy = 0; dy < 2; ++dy) {
            const float py = fy - static_cast<float>(dy);
            float alongZ[2];
            for (int dz = 0; dz < 2; ++dz) {
                const float pz = fz - static_cast<float>(dz);
                alongZ[dz] = lerp(q, grad4(ii + dx, jj + dy, kk + dz, ll, px, py, pz, fw),
                    grad4(ii + dx, jj + dy, kk + dz, ll + 1, px, py, pz, fw - 1.0f));
            }
            alongY[dy] = lerp(t, alongZ[0], alongZ[1]);
        }
        alongX[dx] = lerp(v, alongY[0], alongY[1]);
    }
    return lerp(u, alongX[0], alongX[1]);
}

// ---------------------------------------------------------------------------------------------
// Musgrave noise: Perlin noise at coordinates warped by Perlin noise of offset copies.

float musgraveNoise1D(float x, unsigned int seed)
{
    // The inner result blends grad1 values and so stays between -1 and 1. The outer call therefore
    // works only in cells -1 and 0, whatever x is.
    return perlinNoise1D(perlinNoise1D(x + 0.5f, seed), seed);
}

float musgraveNoise2D(float x, float y, unsigned int seed)
{
    // Each warped coordinate samples the same noise at a different offset; equal offsets would
    // make a and b identical and confine the outer lookup to a diagonal. The fractional offsets
    // also keep integer inputs off the lattice points, where 2D Perlin noise is 0.
    const float a = perlinNoise2D(x + 0.5f, y + 0.5f, seed);
    const float b = perlinNoise2D(x + 3.83f, y + 3.83f, seed);
    return perlinNoise2D(a, b, seed);
}

float musgraveNoise3D(float x, float y, float z, unsigned int seed)
{
    const float a = perlinNoise3D(x + 0.5f, y + 0.5f, z + 0.5f, seed);
    const float b = perlinNoise3D(x + 3.83f, y + 3.83f, z + 3.83f, seed);
    const float c = perlinNoise3D(x + 8.27f, y + 8.27f, z + 8.27f, seed);
    return perlinNoise3D(a, b, c, seed);
}

float musgraveNoise4D(float x, float y, float z, float w, unsigned int seed)
{
    // Four warp lookups and the final one make five 4D Perlin evaluations, or 80 gradients per
    // call.
    const float a = perlinNoise4D(x + 0.5f, y + 0.5f, z + 0.5f, w + 0.5f, seed);
    const float b = perlinNoise4D(x + 3.83f, y + 3.83f, z + 3.83f, w + 3.83f, seed);
    const float c = perlinNoise4D(x + 8.27f, y + 8.27f, z + 8.27f, w + 8.27f, seed);
    const float d = perlinNoise4D(x + 13.82f, y + 13.82f, z + 13.82f, w + 13.82f, seed);
    return perlinNoise4D(a, b, c, d, seed);
}

// ---------------------------------------------------------------------------------------------
// Simplex noise

float simplexNoise1D(float x, unsigned int seed)
{
    float f, value0, value1;
    lattice1D(x, seed, f, value0, value1);
    // One minus the squared distance to each end of the cell; f * (2 - f) is 1 - (1 - f)^2
    // multiplied out. For f = 0.25 they are 0.9375 and 0.4375, and their fourth powers are about
    // 0.772 and 0.037. At f = 0 the lower value counts alone.
    const float t0 = 1.0f - f * f;
    const float t1 = f * (2.0f - f);
    return simplexWeight(t0) * value0 + simplexWeight(t1) * value1;
}

float simplexNoise2D(float x, float y, unsigned int seed)
{
    // Decimal skew constants, deliberately not the exact (sqrt(3) - 1) / 2 and (3 - sqrt(3)) / 6.
    const float skew = 0.3660254f;
    const float unskew = 0.211325f;
    const float unskew2 = 0.42265f;

    // Skewing turns the triangular grid into a square one, so the cell can be found by plain
    // truncation. The term t takes the cell's origin back to unskewed space, which makes x0 and y0
    // true distances.
    const float sk = (x + y) * skew;
    const int i = cellIndex(x + sk);
    const int j = cellIndex(y + sk);
    // The indices are added as long long because two cells near the limits of int would overflow
    // an int sum.
    const float t = static_cast<float>(static_cast<long long>(i) + j) * unskew;
    const float x0 = x - (static_cast<float>(i) - t);
    const float y0 = y - (static_cast<float>(j) - t);

    // The diagonal splits the skewed square into two triangles. With x0 > y0 the middle corner is
    // (1, 0), otherwise, ties included, it is (0, 1).
    const int i1 = x0 > y0 ? 1 : 0;
    const int j1 = x0 > y0 ? 0 : 1;
    const float x1 = x0 - static_cast<float>(i1) + unskew;
    const float y1 = y0 - static_cast<float>(j1) + unskew;
    const float x2 = x0 - 1.0f + unskew2;
    const float y2 = y0 - 1.0f + unskew2;

    const unsigned int s = seed & 255u;
    const int ii = wrapIndex(i, noise_perm[s]);
    const int jj = wrapIndex(j, noise_perm[s + 1]);

    float sum = 0.0f;
    // Each corner reaches only as far as its squared distance stays below 0.5. For the point (0.6,
    // 0.3) in cell (0, 0) the three values of r are about 0.05, 0.203 and 0.423, so all three
    // corners contribute.
    float r = 0.5f - x0 * x0 - y0 * y0;
    if (r > 0.0f)
        sum += simplexWeight(r) * grad2(ii, jj, x0, y0);
    r = 0.5f - x1 * x1 - y1 * y1;
    if (r > 0.0f)
        sum += simplexWeight(r) * grad2(ii + i1, jj + j1, x1, y1);
    r = 0.5f - x2 * x2 - y2 * y2;
    if (r > 0.0f)
        sum += simplexWeight(r) * grad2(ii + 1, jj + 1, x2, y2);
    // The weights are small, at most 0.5^4 = 0.0625 at a corner, so the sum is scaled up at the
    // end.
    return 49.5f * sum;
}

float simplexNoise3D(float x, float y, float z, unsigned int seed)
{
    const float skew = 1.0f / 3.0f;
    const float unskew = 1.0f / 6.0f;

    const float sk = (x + y + z) * skew;
    const int i = cellIndex(x + sk);
    const int j = cellIndex(y + sk);
    const int k = cellIndex(z + sk);
    const float t = static_cast<float>(static_cast<long long>(i) + j + k) * unskew;
    const float x0 = x - (static_cast<float>(i) - t);
    const float y0 = y - (static_cast<float>(j) - t);
    const float z0 = z - (static_cast<float>(k) - t);

    // Offsets of the four corners of the simplex holding the point.
    int offset[4][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}};
    // Fills only the two middle corners; the first and the last are the same for every simplex.
    auto setCorners = [&offset](int a0, int a1, int a2, int b0, int b1, int b2) {
        offset[1][0] = a0;
        offset[1][1] = a1;
        offset[1][2] = a2;
        offset[2][0] = b0;
        offset[2][1] = b1;
        offset[2][2] = b2;
    };
    // The path from (0, 0, 0) to (1, 1, 1) steps along the largest coordinate first, then the
    // second largest. For x0 = 0.5, y0 = 0.1, z0 = 0.3 it goes over (1, 0, 0) and (1, 0, 1).
    if (x0 >= y0) {
        if (y0 >= z0)
            setCorners(1, 0, 0, 1, 1, 0);
        else if (x0 >= z0)
            setCorners(1, 0, 0, 1, 0, 1);
        else
            setCorners(0, 0, 1, 1, 0, 1);
    } else {
        if (y0 < z0)
            setCorners(0, 0, 1, 0, 1, 1);
        else if (x0 < z0)
            setCorners(0, 1, 0, 0, 1, 1);
        else
            setCorners(0, 1, 0, 1, 1, 0);
    }

    const unsigned int s = seed & 255u;
    const int ii = wrapIndex(i, noise_perm[s]);
    const int jj = wrapIndex(j, noise_perm[s + 1]);
    const int kk = wrapIndex(k, noise_perm[s + 2]);

    float sum = 0.0f;
    for (int q = 0; q < 4; ++q) {
        // Corner q lies q axis steps from the origin, and each step moves every coordinate back by
        // unskew in unskewed space. This is the 3D form of the unskew and unskew2 terms in
        // simplexNoise2D.
        const float shift = static_cast<float>(q) * unskew;
        const float px = x0 - static_cast<float>(offset[q][0]) + shift;
        const float py = y0 - static_cast<float>(offset[q][1]) + shift;
        const float pz = z0 - static_cast<float>(offset[q][2]) + shift;
        const float r = 0.6f - px * px - py * py - pz * pz;
        if (r > 0.0f)
            sum += simplexWeight(r)
                * grad3(ii + offset[q][0], jj + offset[q][1], kk + offset[q][2], px, py, pz);
    }
    return 32.5f * sum;
}

float simplexNoise4D(float x, float y, float z, float w, unsigned int seed)
{
    const float skew = 0.309017f;
    const float unskew = 0.1381966f;

    const float sk = (x + y + z + w) * skew;
    const int i = cellIndex(x + sk);
    const int j = cellIndex(y + sk);
    const int k = cellIndex(z + sk);
    const int l = cellIndex(w + sk);
    const float t = static_cast<float>(static_cast<long long>(i) + j + k + l) * unskew;
    const float x0 = x - (static_cast<float>(i) - t);
    const float y0 = y - (static_cast<float>(j) - t);
    const float z0 = z - (static_cast<float>(k) - t);
    const float w0 = w - (static_cast<float>(l) - t);

    // Each comparison of two axes owns one bit, so the sum is a unique index into the rank table.
    // Reordering the bits would need a table reordered the same way.
    const int c = (x0 > y0 ? 32 : 0) + (x0 > z0 ? 16 : 0) + (y0 > z0 ? 8 : 0) + (x0 > w0 ? 4 : 0)
        + (y0 > w0 ? 2 : 0) + (z0 > w0 ? 1 : 0);
    const unsigned char *rank = simplex[c];

    const unsigned int s = seed & 255u;
    const int ii = wrapIndex(i, noise_perm[s]);
    const int jj = wrapIndex(j, noise_perm[s + 1]);
    const int kk = wrapIndex(k, noise_perm[s + 2]);
    const int ll = wrapIndex(l, noise_perm[s + 3]);

    float sum = 0.0f;
    // With ranks {2, 1, 0, 3}, corner 0 takes no step, corner 1 steps along w, corner 2 along w
    // and x, corner 3 adds y, and corner 4 steps along all four axes.
    for (int q = 0; q < 5; ++q) {
        // Corner q steps along every axis whose rank is at least 4 - q.
        const int ox = rank[0] >= 4 - q ? 1 : 0;
        const int oy = rank[1] >= 4 - q ? 1 : 0;
        const int oz = rank[2] >= 4 - q ? 1 : 0;
        const int ow = rank[3] >= 4 - q ? 1 : 0;
        const float shift = static_cast<float>(q) * unskew;
        const float px = x0 - static_cast<float>(ox) + shift;
        const float py = y0 - static_cast<float>(oy) + shift;
        const float pz = z0 - static_cast<float>(oz) + shift;
        const float pw = w0 - static_cast<float>(ow) + shift;
        const float r = 0.6f - px * px - py * py - pz * pz - pw * pw;
        if (r > 0.0f)
            sum += simplexWeight(r) * grad4(ii + ox, jj + oy, kk + oz, ll + ow, px, py, pz, pw);
    }
    return 23.0f * sum;
}

// ---------------------------------------------------------------------------------------------
// Fractal sums

float fractalNoiseAdd1D(float x, NoiseFunction1D noise, float octaves, float increment,
    float lacunarity, unsigned int seed)
{
    float point[1] = {x};
    // The seed is bound once, so all octaves use the same noise and differ only in their scaled
    // coordinates. At x = 0 the scaling has no effect and every octave samples the same point.
    auto evaluate = [noise, seed](const float(&p)[1]) { return noise(p[0], seed); };
    return fractalAdd(point, evaluate, octaves, increment, lacunarity, false);
}

float fractalNoiseAdd2D(float x, float y, NoiseFunction2D noise, float octaves, float increment,
    float lacunarity, unsigned int seed)
{
    float point[2] = {x, y};
    auto evaluate = [noise, seed](const float(&p)[2]) { return noise(p[0], p[1], seed); };
    return fractalAdd(point, evaluate, octaves, increment, lacunarity, false);
}

float fractalNoiseAdd3D(float x, float y, float z, NoiseFunction3D noise, float octaves,
    float increment, float lacunarity, unsigned int seed)
{
    float point[3] = {x, y, z};
    auto evaluate = [noise, seed](const float(&p)[3]) { return noise(p[0], p[1], p[2], seed); };
    return fractalAdd(point, evaluate, octaves, increment, lacunarity, false);
}

float fractalNoiseAdd4D(float x, float y, float z, float w, NoiseFunction4D noise, float octaves,
    float increment, float lacunarity, unsigned int seed)
{
    // The array is a local copy that fractalAdd scales from octave to octave; the caller's values
    // stay as they were.
    float point[4] = {x, y, z, w};
    auto evaluate
        = [noise, seed](const float(&p)[4]) { return noise(p[0], p[1], p[2], p[3], seed); };
    return fractalAdd(point, evaluate, octaves, increment, lacunarity, false);
}

float fractalNoiseAddAbs1D(float x, NoiseFunction1D noise, float octaves, float increment,
    float lacunarity, unsigned int seed)
{
    float point[1] = {x};
    auto evaluate = [noise, seed](const float(&p)[1]) { return noise(p[0], seed); };
    // The last argument makes fractalAdd sum absolute values. With a non-negative increment the
    // result cannot be negative, and it shows creases where an octave's noise crosses zero.
    return fractalAdd(point, evaluate, octaves, increment, lacunarity, true);
}

float fractalNoiseAddAbs2D(float x, float y, NoiseFunction2D noise, float octaves, float increment,
    float lacunarity, unsigned int seed)
{
    float point[2] = {x, y};
    auto evaluate = [noise, seed](const float(&p)[2]) { return noise(p[0], p[1], seed); };
    return fractalAdd(point, evaluate, octaves, increment, lacunarity, true);
}

float fractalNoiseAddAbs3D(float x, float y, float z, NoiseFunction3D noise, float octaves,
    float increment, float lacunarity, unsigned int seed)
{
    float point[3] = {x, y, z};
    auto evaluate = [noise, seed](const float(&p)[3]) { return noise(p[0], p[1], p[2], seed); };
    return fractalAdd(point, evaluate, octaves, increment, lacunarity, true);
}

float fractalNoiseAddAbs4D(float x, float y, float z, float w, NoiseFunction4D noise, float octaves,
    float increment, float lacunarity, unsigned int seed)
{
    float point[4] = {x, y, z, w};
    auto evaluate
        = [noise, seed](const float(&p)[4]) { return noise(p[0], p[1], p[2], p[3], seed); };
    return fractalAdd(point, evaluate, octaves, increment, lacunarity, true);
}

float fractalNoiseMul1D(float x, NoiseFunction1D noise, int octaves, float increment,
    float lacunarity, float offset, unsigned int seed)
{
    float point[1] = {x};
    auto evaluate = [noise, seed](const float(&p)[1]) { return noise(p[0], seed); };
    // The products take a whole number of octaves, with no fractional octave to fade in. The
    // offset is added to the noise before the amplitude is applied, so the amplitude scales both.
    return fractalMul(point, evaluate, octaves, increment, lacunarity, offset);
}

float fractalNoiseMul2D(float x, float y, NoiseFunction2D noise, int octaves, float increment,
    float lacunarity, float offset, unsigned int seed)
{
    float point[2] = {x, y};
    auto evaluate = [noise, seed](const float(&p)[2]) { return noise(p[0], p[1], seed); };
    return fractalMul(point, evaluate, octaves, increment, lacunarity, offset);
}

float fractalNoiseMul3D(float x, float y, float z, NoiseFunction3D noise, int octaves,
    float increment, float lacunarity, float offset, unsigned int seed)
{
    float point[3] = {x, y, z};
    auto evaluate = [noise, seed](const float(&p)[3]) { return noise(p[0], p[1], p[2], seed); };
    return fractalMul(point, evaluate, octaves, increment, lacunarity, offset);
}

float fractalNoiseMul4D(float x, float y, float z, float w, NoiseFunction4D noise, int octaves,
    float increment, float lacunarity, float offset, unsigned int seed)
{
    float point[4] = {x, y, z, w};
    auto evaluate
        = [noise, seed](const float(&p)[4]) { return noise(p[0], p[1], p[2], p[3], seed); };
    // fractalMul has no divisor, so the size of the result depends on the octave count, increment
    // and offset together.
    return fractalMul(point, evaluate, octaves, increment, lacunarity, offset);
}

} // namespace VAZevir
