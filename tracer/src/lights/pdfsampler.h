#pragma once

// Importance samplers over rows and grids of non-negative weights: they turn uniform numbers into
// positions that fall on each cell in proportion to its weight. The environment lights use them
// to draw directions where their radiance is bright.

#include <memory>
#include <vector>

namespace VAZevir {
class UniformRandomGen;
} // namespace VAZevir

namespace LTTracer {

// A sampler over one row of n weights, mapped onto the positions 0 .. n (cell i spans i .. i + 1).
// The cumulative table is scaled to run from 0 to n; a cell's inverse density is the mean weight
// over its own weight (positive infinity for weight 0, such a cell is never chosen). A row whose
// weights add up to 0 (or to no finite positive total) is sampled uniformly: every inverse density
// is 1 and the cumulative table is 0, 1, .., n.
//
// Immutable after construction; any number of threads may sample at once.
class PdfSampler
{
public:
    // Builds the tables over weights[0 .. n - 1]; totalOut, when not null, receives the plain sum
    // of the weights. n below 1 gives an empty sampler whose samples are position 0 with inverse
    // density 0.
    PdfSampler(const float *weights, int n, float *totalOut);
    virtual ~PdfSampler();

    PdfSampler(const PdfSampler &) = delete;
    PdfSampler &operator=(const PdfSampler &) = delete;

    // n, the number of cells.
    int count() const { return m_count; }
    // Inverse density of cell i (0 <= i < count()).
    float invPdf(int i) const { return m_invPdf[static_cast<size_t>(i)]; }
    // Cumulative table entry i (0 <= i <= count()).
    float cdf(int i) const { return m_cdf[static_cast<size_t>(i)]; }
    // True when the weights carried no total and the row samples uniformly.
    bool uniform() const { return m_uniform; }

    // Maps u in [0, 1) to a position in [0, n], linear inside the chosen cell; invPdfOut (may be
    // null) receives the chosen cell's inverse density. u outside [0, 1] is clamped.
    float sample(float u, float *invPdfOut) const;
    // Draws count positions into out, one number of gen each, and their inverse densities into
    // invPdfOut when it is not null; returns count.
    int sample(float *out, int count, VAZevir::UniformRandomGen &gen, float *invPdfOut) const;

private:
    void makeGuide();
    // The search of sample through the guide: the result of firstAbove over the table.
    int guidedFirstAbove(float key) const;

    int m_count;
    bool m_uniform;
    std::vector<float> m_invPdf; // count entries
    std::vector<float> m_cdf; // count + 1 entries
    // When the cumulative table ascends (weights of no negative value): entry k is the number of
    // its entries below k (k = 0 .. count), where the search for a key of at least k may start.
    // Empty otherwise.
    std::vector<int> m_guide;
};

// A sampler over a grid of width x height weights stored row after row (column x of row y at
// y * width + x): a marginal sampler over the row sums picks the row, that row's sampler picks
// the column. The inverse density of a position is that of the unit square: the mean of all
// weights over the chosen weight. An all-black grid samples uniformly (inverse density 1).
//
// Owns its row samplers and its marginal; immutable after construction, any number of threads may
// sample at once.
class PdfSampler2D
{
public:
    // width and height below 1 give an empty grid whose samples are (0, 0) with inverse density 0.
    PdfSampler2D(const float *weights, int width, int height);
    virtual ~PdfSampler2D();

    PdfSampler2D(const PdfSampler2D &) = delete;
    PdfSampler2D &operator=(const PdfSampler2D &) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    const PdfSampler &row(int y) const { return *m_rows[static_cast<size_t>(y)]; }
    const PdfSampler &marginal() const { return *m_marginal; }

    // Maps (u1, u2) to a grid position: x in [0, width], y in [0, height - 0.001], so that the
    // integer part of y is always a valid row. invPdfOut (may be null) receives the product of
    // the row's and the marginal's inverse densities.
    void sample(float u1, float u2, float &x, float &y, float *invPdfOut) const;

private:
    int m_width;
    int m_height;
    std::vector<std::unique_ptr<PdfSampler>> m_rows;
    std::unique_ptr<PdfSampler> m_marginal;
};

} // namespace LTTracer
