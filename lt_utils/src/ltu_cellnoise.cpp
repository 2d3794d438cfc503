#include "ltu_cellnoise.h"

#include "ltu_random.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace VAZevir {

namespace {

// Hash multipliers of the feature-point placement, per axis x, y, z.
const unsigned int hashX = 702395077u;
const unsigned int hashY = 915488749u;
const unsigned int hashZ = 2120969693u;

// Start value of F1 and F2: farther than any point the search can find.
const float farAway = 1000000.0f;

// Shell limit of the 3D worley and manhattan search (at most the 7x7x7 block).
const int worleyShells = 3;

enum Metric { Euclidean, Manhattan };

// Coordinates are reduced into (-2^30, 2^30) first, so that cell indices fit in an int.
inline float reduce(float c)
{
    return static_cast<float>(std::fmod(static_cast<double>(c), 1073741824.0));
}

// Cell index: truncation toward zero, minus one below zero (an exact negative integer falls into
// the cell below with fraction 1). A NaN coordinate gets cell 0 instead of an undefined
// conversion; its distances are NaN and prune everything.
inline int cellIndex(float c)
{
    if (!(c > -2147483648.0f && c < 2147483648.0f))
        return 0;
    const int i = static_cast<int>(c);
    return c < 0.0f ? i - 1 : i;
}

inline unsigned int cellHash(int cx, int cy, unsigned int seed)
{
    return static_cast<unsigned int>(cx) * hashX + static_cast<unsigned int>(cy) * hashY + seed;
}

inline unsigned int cellHash(int cx, int cy, int cz, unsigned int seed)
{
    return static_cast<unsigned int>(cx) * hashX + static_cast<unsigned int>(cy) * hashY
        + static_cast<unsigned int>(cz) * hashZ + seed;
}

// Distance from the feature point of the cell with hash h to the sample.
template<Metric metric>
inline float featureDistance(unsigned int h, int cx, int cy, float x, float y)
{
    const float dx = static_cast<float>(cx) + UniformRandomGen::get(h) - x;
    const float dy = static_cast<float>(cy) + UniformRandomGen::get(h + 1) - y;
    if (metric == Euclidean)
        return dx * dx + dy * dy;
    return std::fabs(dx) + std::fabs(dy);
}

template<Metric metric>
inline float featureDistance(unsigned int h, int cx, int cy, int cz, float x, float y, float z)
{
    const float dx = static_cast<float>(cx) + UniformRandomGen::get(h) - x;
    const float dy = static_cast<float>(cy) + UniformRandomGen::get(h + 1) - y;
    const float dz = static_cast<float>(cz) + UniformRandomGen::get(h + 2) - z;
    if (metric == Euclidean)
        return dx * dx + dy * dy + dz * dz;
    return std::fabs(dx) + std::fabs(dy) + std::fabs(dz);
}

// Running results. Equal distances change nothing.
inline void lowerF1(float &f1, float d)
{
    if (d < f1)
        f1 = d;
}

inline void lowerPair(float (&pair)[2], float d)
{
    if (d < pair[0]) {
        pair[1] = pair[0];
        pair[0] = d;
    } else if (d < pair[1]) {
        pair[1] = d;
    }
}

inline void lowerPair(float (&pair)[2], unsigned int &id, float d, unsigned int h)
{
    if (d < pair[0]) {
        pair[1] = pair[0];
        pair[0] = d;
        id = h;
    } else if (d < pair[1]) {
        pair[1] = d;
    }
}

// Measuring one cell's feature point, per variant.

void worleyF1AddPoints2D(float &f1, int cx, int cy, float x, float y, unsigned int seed)
{
    lowerF1(f1, featureDistance<Euclidean>(cellHash(cx, cy, seed), cx, cy, x, y));
}

void worleyF1AddPoints3D(
    float &f1, int cx, int cy, int cz, float x, float y, float z, unsigned int seed)
{
    lowerF1(f1, featureDistance<Euclidean>(cellHash(cx, cy, cz, seed), cx, cy, cz, x, y, z));
}

void manhattanF1AddPoints2D(float &f1, int cx, int cy, float x, float y, unsigned int seed)
{
    lowerF1(f1, featureDistance<Manhattan>(cellHash(cx, cy, seed), cx, cy, x, y));
}

void manhattanF1AddPoints3D(
    float &f1, int cx, int cy, int cz, float x, float y, float z, unsigned int seed)
{
    lowerF1(f1, featureDistance<Manhattan>(cellHash(cx, cy, cz, seed), cx, cy, cz, x, y, z));
}

void worleyF2AddPoints2D(float (&pair)[2], int cx, int cy, float x, float y, unsigned int seed)
{
    lowerPair(pair, featureDistance<Euclidean>(cellHash(cx, cy, seed), cx, cy, x, y));
}

void worleyF2AddPoints3D(
    float (&pair)[2], int cx, int cy, int cz, float x, float y, float z, unsigned int seed)
{
    lowerPair(pair, featureDistance<Euclidean>(cellHash(cx, cy, cz, seed), cx, cy, cz, x, y, z));
}

void manhattanF2AddPoints2D(float (&pair)[2], int cx, int cy, float x, float y, unsigned int seed)
{
    lowerPair(pair, featureDistance<Manhattan>(cellHash(cx, cy, seed), cx, cy, x, y));
}

void manhattanF2AddPoints3D(
    float (&pair)[2], int cx, int cy, int cz, float x, float y, float z, unsigned int seed)
{
    lowerPair(pair, featureDistance<Manhattan>(cellHash(cx, cy, cz, seed), cx, cy, cz, x, y, z));
}

// The voronoi variants hash seed x 32 and record the nearest point's hash as its id.
void voronoiAddPoints2D(
    float (&pair)[2], unsigned int &id, int cx, int cy, float x, float y, unsigned int seed)
{
    const unsigned int h = cellHash(cx, cy, seed * 32u);
    lowerPair(pair, id, featureDistance<Euclidean>(h, cx, cy, x, y), h);
}

void voronoiAddPoints3D(float (&pair)[2], unsigned int &id, int cx, int cy, int cz, float x,
    float y, float z, unsigned int seed)
{
    const unsigned int h = cellHash(cx, cy, cz, seed * 32u);
    lowerPair(pair, id, featureDistance<Euclidean>(h, cx, cy, cz, x, y, z), h);
}

// Search of the 3x3 block around the sample's cell (cx, cy). The own cell must be measured
// already. Neighbours whose lower bound is below the pruning value f are sorted by bound and
// measured nearest first until a bound reaches f. measure(cellX, cellY) updates f.
template<Metric metric, typename Measure>
void search2D(float x, float y, int cx, int cy, const float &f, Measure measure)
{
    struct Candidate
    {
        float bound;
        int dx;
        int dy;
    };

    const float fx = x - static_cast<float>(cx);
    const float fy = y - static_cast<float>(cy);

    float left, right, down, up;
    if (metric == Euclidean) {
        left = fx * fx;
        right = fx * fx - 2.0f * fx + 1.0f;
        down = fy * fy;
        up = fy * fy - 2.0f * fy + 1.0f;
    } else {
        left = fx;
        right = 1.0f - fx;
        down = fy;
        up = 1.0f - fy;
    }

    // Sides first, then corners; the order decides between equal bounds.
    Candidate all[8];
    all[0] = {left, -1, 0};
    all[1] = {right, 1, 0};
    all[2] = {down, 0, -1};
    all[3] = {up, 0, 1};
    if (metric == Euclidean) {
        all[4] = {up + left, -1, 1};
        all[5] = {up + right, 1, 1};
        all[6] = {down + left, -1, -1};
        all[7] = {down + right, 1, -1};
    } else {
        all[4] = {1.0f - fy + fx, -1, 1};
        all[5] = {2.0f - fy - fx, 1, 1};
        all[6] = {fy + fx, -1, -1};
        all[7] = {fy + 1.0f - fx, 1, -1};
    }

    const Candidate *sorted[8];
    int count = 0;
    for (const Candidate &candidate : all) {
        if (candidate.bound < f)
            sorted[count++] = &candidate;
    }

    // Insertion sort, stable: equal bounds keep the order above.
    for (int n = 1; n < count; ++n) {
        for (int m = n; m > 0 && sorted[m - 1]->bound > sorted[m]->bound; --m) {
            const Candidate *swap = sorted[m - 1];
            sorted[m - 1] = sorted[m];
            sorted[m] = swap;
        }
    }

    for (int n = 0; n < count; ++n) {
        if (n > 0 && !(sorted[n]->bound < f))
            break;
        measure(cx + sorted[n]->dx, cy + sorted[n]->dy);
    }
}

// Lower bound of the distance from the local sample position l to the cell at offset o along
// one axis: the nearest coordinate of that cell is o above, o + 1 below, l itself in line.
// In line the gap is l - l rather than a plain 0, so that a NaN sample gives NaN bounds, which
// end the search instead of letting it walk outward without end.
inline float axisGap(int o, float l)
{
    if (o > 0)
        return l - static_cast<float>(o);
    if (o < 0)
        return l - static_cast<float>(o + 1);
    return l - l;
}

// Lower bound of the two face-centre cells of a shell along one axis.
template<Metric metric>
inline float faceBound(int shell, float l)
{
    const float above = axisGap(shell, l);
    const float below = axisGap(-shell, l);
    if (metric == Euclidean)
        return std::min(above * above, below * below);
    return std::min(std::fabs(above), std::fabs(below));
}

// Search of cube shells around the sample's cell (cx, cy, cz), whose own cell must be measured
// already. A shell cell is measured when its lower bound is below the pruning value f; the next
// shell is searched only after a shell that measured something, and at most maxShells shells
// (no limit when maxShells is 0). measure(cellX, cellY, cellZ) updates f.
template<Metric metric, typename Measure>
void search3D(float x, float y, float z, int cx, int cy, int cz, const float &f, int maxShells,
    Measure measure)
{
    const float lx = x - static_cast<float>(cx);
    const float ly = y - static_cast<float>(cy);
    const float lz = z - static_cast<float>(cz);

    for (int shell = 1;; ++shell) {
        // Every cell of the shell lies at least as far as the nearest of the six face-centre
        // cells (one offset of +-shell, the others 0). When none of those is below f, the
        // shell cannot be productive and the walk over it can be skipped.
        float nearestFace = faceBound<metric>(shell, lx);
        nearestFace = std::min(nearestFace, faceBound<metric>(shell, ly));
        nearestFace = std::min(nearestFace, faceBound<metric>(shell, lz));
        if (!(nearestFace < f))
            break;

        bool productive = false;
        for (int j = -shell; j <= shell; ++j) {
            const float gapY = axisGap(j, ly);
            for (int k = -shell; k <= shell; ++k) {
                const float gapZ = axisGap(k, lz);
                // Inside the shell's two faces along y and z only the cells at m = -shell and
                // m = shell belong to the shell.
                const int step = (std::abs(j) == shell || std::abs(k) == shell) ? 1 : 2 * shell;
                for (int m = -shell; m <= shell; m += step) {
                    const float gapX = axisGap(m, lx);
                    const float bound = metric == Euclidean
                        ? gapX * gapX + gapY * gapY + gapZ * gapZ
                        : std::fabs(gapX) + std::fabs(gapY) + std::fabs(gapZ);
                    if (bound < f) {
                        measure(cx + m, cy + j, cz + k);
                        productive = true;
                    }
                }
            }
        }
        if (!productive || (maxShells > 0 && shell >= maxShells))
            break;
    }
}

void baseVoronoiNoise2D(
    float x, float y, unsigned int seed, int mode, float (&pair)[2], unsigned int &id)
{
    x = reduce(x);
    y = reduce(y);
    const int cx = cellIndex(x);
    const int cy = cellIndex(y);
    pair[0] = farAway;
    pair[1] = farAway;
    id = 0;
    voronoiAddPoints2D(pair, id, cx, cy, x, y, seed);
    search2D<Euclidean>(x, y, cx, cy, pair[mode],
        [&](int ix, int iy) { voronoiAddPoints2D(pair, id, ix, iy, x, y, seed); });
}

void baseVoronoiNoise3D(
    float x, float y, float z, unsigned int seed, int mode, float (&pair)[2], unsigned int &id)
{
    x = reduce(x);
    y = reduce(y);
    z = reduce(z);
    const int cx = cellIndex(x);
    const int cy = cellIndex(y);
    const int cz = cellIndex(z);
    pair[0] = farAway;
    pair[1] = farAway;
    id = 0;
    voronoiAddPoints3D(pair, id, cx, cy, cz, x, y, z, seed);
    search3D<Euclidean>(x, y, z, cx, cy, cz, pair[mode], 0,
        [&](int ix, int iy, int iz) { voronoiAddPoints3D(pair, id, ix, iy, iz, x, y, z, seed); });
}

// F1 of a 2D or 3D search with the given metric; the F2 variants below keep the pair.
template<Metric metric>
float nearest2D(float x, float y, unsigned int seed)
{
    x = reduce(x);
    y = reduce(y);
    const int cx = cellIndex(x);
    const int cy = cellIndex(y);
    float f1 = farAway;
    auto measure = [&](int ix, int iy) {
        if (metric == Euclidean)
            worleyF1AddPoints2D(f1, ix, iy, x, y, seed);
        else
            manhattanF1AddPoints2D(f1, ix, iy, x, y, seed);
    };
    measure(cx, cy);
    search2D<metric>(x, y, cx, cy, f1, measure);
    return f1;
}

template<Metric metric>
float nearest3D(float x, float y, float z, unsigned int seed)
{
    x = reduce(x);
    y = reduce(y);
    z = reduce(z);
    const int cx = cellIndex(x);
    const int cy = cellIndex(y);
    const int cz = cellIndex(z);
    float f1 = farAway;
    auto measure = [&](int ix, int iy, int iz) {
        if (metric == Euclidean)
            worleyF1AddPoints3D(f1, ix, iy, iz, x, y, z, seed);
        else
            manhattanF1AddPoints3D(f1, ix, iy, iz, x, y, z, seed);
    };
    measure(cx, cy, cz);
    search3D<metric>(x, y, z, cx, cy, cz, f1, worleyShells, measure);
    return f1;
}

template<Metric metric>
float secondNearest2D(float x, float y, unsigned int seed)
{
    x = reduce(x);
    y = reduce(y);
    const int cx = cellIndex(x);
    const int cy = cellIndex(y);
    float pair[2] = {farAway, farAway};
    auto measure = [&](int ix, int iy) {
        if (metric == Euclidean)
            worleyF2AddPoints2D(pair, ix, iy, x, y, seed);
        else
            manhattanF2AddPoints2D(pair, ix, iy, x, y, seed);
    };
    measure(cx, cy);
    search2D<metric>(x, y, cx, cy, pair[1], measure);
    return pair[1];
}

template<Metric metric>
float secondNearest3D(float x, float y, float z, unsigned int seed)
{
    x = reduce(x);
    y = reduce(y);
    z = reduce(z);
    const int cx = cellIndex(x);
    const int cy = cellIndex(y);
    const int cz = cellIndex(z);
    float pair[2] = {farAway, farAway};
    auto measure = [&](int ix, int iy, int iz) {
        if (metric == Euclidean)
            worleyF2AddPoints3D(pair, ix, iy, iz, x, y, z, seed);
        else
            manhattanF2AddPoints3D(pair, ix, iy, iz, x, y, z, seed);
    };
    measure(cx, cy, cz);
    search3D<metric>(x, y, z, cx, cy, cz, pair[1], worleyShells, measure);
    return pair[1];
}

} // namespace

float worleyF1Noise2D(float x, float y, unsigned int seed)
{
    return nearest2D<Euclidean>(x, y, seed) - 0.4f;
}

float worleyF1Noise3D(float x, float y, float z, unsigned int seed)
{
    return nearest3D<Euclidean>(x, y, z, seed) - 0.4f;
}

float worleyF2Noise2D(float x, float y, unsigned int seed)
{
    return secondNearest2D<Euclidean>(x, y, seed) - 0.6f;
}

float worleyF2Noise3D(float x, float y, float z, unsigned int seed)
{
    return secondNearest3D<Euclidean>(x, y, z, seed) - 0.6f;
}

float manhattanF1Noise2D(float x, float y, unsigned int seed)
{
    return nearest2D<Manhattan>(x, y, seed) - 0.7f;
}

float manhattanF1Noise3D(float x, float y, float z, unsigned int seed)
{
    return nearest3D<Manhattan>(x, y, z, seed) - 0.7f;
}

float manhattanF2Noise2D(float x, float y, unsigned int seed)
{
    return secondNearest2D<Manhattan>(x, y, seed) - 1.1f;
}

float manhattanF2Noise3D(float x, float y, float z, unsigned int seed)
{
    return secondNearest3D<Manhattan>(x, y, z, seed) - 1.1f;
}

float voronoiNoise2D(float x, float y, unsigned int seed)
{
    float pair[2];
    unsigned int id;
    baseVoronoiNoise2D(x, y, seed, 0, pair, id);
    return UniformRandomGen::get(id) - 0.5f;
}

float voronoiNoise3D(float x, float y, float z, unsigned int seed)
{
    float pair[2];
    unsigned int id;
    baseVoronoiNoise3D(x, y, z, seed, 0, pair, id);
    return UniformRandomGen::get(id) - 0.5f;
}

float voronoiF1F2Noise2D(float x, float y, unsigned int seed)
{
    float pair[2];
    unsigned int id;
    baseVoronoiNoise2D(x, y, seed, 1, pair, id);
    return (pair[1] - pair[0]) * 2.0f - 0.5f;
}

float voronoiF1F2Noise3D(float x, float y, float z, unsigned int seed)
{
    float pair[2];
    unsigned int id;
    baseVoronoiNoise3D(x, y, z, seed, 1, pair, id);
    return (pair[1] - pair[0]) * 2.0f - 0.5f;
}

float voronoiCracksNoise2D(float x, float y, unsigned int seed)
{
    float pair[2];
    unsigned int id;
    baseVoronoiNoise2D(x, y, seed, 1, pair, id);
    return pair[1] > 1.1f * pair[0] ? 0.5f : -0.5f;
}

float voronoiCracksNoise3D(float x, float y, float z, unsigned int seed)
{
    float pair[2];
    unsigned int id;
    baseVoronoiNoise3D(x, y, z, seed, 1, pair, id);
    return pair[1] > 1.1f * pair[0] ? 0.5f : -0.5f;
}

} // namespace VAZevir
