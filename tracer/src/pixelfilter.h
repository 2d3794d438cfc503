#pragma once

// The pixel filters of a render. A filter reconstructs a pixel from the samples of the pixel and
// of its neighbours in two phases, so that render threads never share writable memory:
// filterSamples splats one pixel's samples into the E x E bins of that pixel's own block of the
// colour buffer (bin (r, q) holds what the pixel gives to the pixel half - q columns to the right
// and half - r rows down, half = E div 2), and synthesizePixel later adds up the bins addressed
// to one pixel from the E x E blocks around it.
//
// Ownership and threads: the tracer creates one filter per trace (createFilter) and deletes it
// after; a filter holds only constants, so every render thread uses it at once without locks.
// Neither phase allocates.

#include "ltu_color.h"

namespace LTTracer {

// Abstract base of the filters.
class Filter
{
public:
    virtual ~Filter();

    // Turns count samples (positions in [0, 1)^2 from the pixel's corner, colours) into the E x E
    // bins of block, bin (r, q) at r * E + q; overwrites every bin (r, g, b; alpha is set to 1).
    // count is at least 1.
    virtual void filterSamples(const float (*positions)[2], const VAZevir::Color *colours,
        int count, VAZevir::Color *block) const = 0;
    // Sets r, g, b of out to the sum of the bins addressed to the pixel whose E x E window starts
    // at the block window (the pixel half columns left and half rows up); rowStride is the colour
    // buffer's row stride in colours. The alpha of out is left as it was.
    virtual void synthesizePixel(
        VAZevir::Color &out, const VAZevir::Color *window, int rowStride) const;
    // The extent E (bins per row and column of a block).
    virtual int getExtent() const = 0;
};

// Extent 1: the plain mean of the pixel's own samples.
class BoxNonOverlapFilter : public Filter
{
public:
    void filterSamples(const float (*positions)[2], const VAZevir::Color *colours, int count,
        VAZevir::Color *block) const override;
    int getExtent() const override;
};

// Extent 3: a box two pixels wide about each sample. A bin no sample reached gets the pixel's
// mean colour times the bin's reference share.
class BoxFilter : public Filter
{
public:
    void filterSamples(const float (*positions)[2], const VAZevir::Color *colours, int count,
        VAZevir::Color *block) const override;
    int getExtent() const override;

    // The share of a 2 x 2 box about a pixel's centre that falls on each of the 3 x 3 pixels.
    static const float referenceWeights[3][3];
};

// Extent 3: a tent of radius one pixel; unreached bins as with BoxFilter.
class TentFilter : public Filter
{
public:
    void filterSamples(const float (*positions)[2], const VAZevir::Color *colours, int count,
        VAZevir::Color *block) const override;
    int getExtent() const override;

    // The integral of the tent over each of the 3 x 3 pixels.
    static const float referenceWeights[3][3];
};

// Extent 5: the Mitchell-Netravali cubic of radius two pixels, with B = C = 1/3 (catmull 0) or
// the Catmull-Rom parameters B = 0, C = 1/2 (any other value). Each bin is normalised by its own
// sample count; a bin no sample reached (an outer row or column with every sample in the other
// half of the pixel) gets the pixel's mean colour times the bin's reference share, the integral
// of the filter over the target pixel, so that it never divides by zero.
class MitchellFilter : public Filter
{
public:
    explicit MitchellFilter(int catmull);

    void filterSamples(const float (*positions)[2], const VAZevir::Color *colours, int count,
        VAZevir::Color *block) const override;
    int getExtent() const override;

    // Six times the cubic at distance t >= 0; 0 from 2 on.
    float mitchellWeight(float t) const;
    // The share of the filter's integral that falls on the pixel index - 2 columns (or rows) away
    // along one axis (index 0 .. 4); the five shares sum to 1.
    float referenceShare(int index) const { return m_share[index]; }
    // The weight coefficients c0 .. c6.
    const float *coefficients() const { return m_c; }

private:
    float m_c[7];
    float m_share[5];
};

// A new filter for the "filteringMode" setting: 1 box, 2 tent, 3 Mitchell, 4 Catmull, anything
// else the non-overlapping box. The caller owns it.
Filter *createFilter(int filteringMode);

} // namespace LTTracer
