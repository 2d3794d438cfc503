#pragma once

// The automatic adjustment nodes: contrast, levels, normalisation and histogram equalisation,
// each a colour node whose mapping follows statistics of its own input over the whole source
// picture. Every filter start runs a preparation pass on the pass's thread: the node pulls its
// input at every position of the graph's source picture (Normalize on a sparse grid), column by
// column, asks the observer to stop before each column (Normalize before each grid row) and never
// reports progress. The statistics are written there only and read by the filter threads without
// a lock. A node that is in no graph, or whose graph has no source picture, sees a 0 × 0 picture.
//
// Autocontrast, Autolevels and Equalize answer mid grey (qRgba(128, 128, 128, 0)) until their first
// successful pass and keep their statistics through unlinking, edits and later cancelled passes.

#include "ltzn_node.h"
#include "ltzn_pixelhelpers.h"

#include "ltn_node.h"
#include "ltu_params.h"

#include <QColor>
#include <QPair>
#include <QPoint>
#include <QRgb>

namespace LTZEFNodes {

// The bin of bins (count of them) at which a running sum, from the last bin down when fromTop and
// from the first up otherwise, first reaches threshold; -1 when it never does. A threshold of 0
// answers the first bin visited.
int upperValue(int *bins, int count, int threshold, bool fromTop);

// One stretch of all three channels between the darkest and the brightest channel value of the
// input, with the bounds darkest + 12.75 and brightest × 0.95 (truncated): channels at or below
// the dark bound become 0, at or above the light bound 255. Crossing bounds give every channel the
// dark bound (at most 255). Colour input "in", colour output "rgb" (several links); no parameters.
class NodeAutocontrast : public Base3DGeneratorNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeAutocontrast(int uid);
    ~NodeAutocontrast() override;

    QRgb getSample3(const QPoint &position) const override;
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // The scan, then one more question to the observer: -1 (nothing stored) when asked to stop,
    // else the extremes are stored, also without an input (both 0), and 0.
    int onFilterStart(VAZevir::StatusObserver *observer) override;

    // The darkest (x) and brightest (y) channel value of the input over width × height positions,
    // column by column; (0, 0) without an input, for an empty picture and when asked to stop.
    QPoint rgbMinAndMax(int width, int height, VAZevir::StatusObserver *observer);

    const LTNodes::NodeDescriptor *descriptor() const override;
    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }

    bool prepared() const { return m_prepared; }
    unsigned char darkest() const { return m_darkest; }
    unsigned char brightest() const { return m_brightest; }

private:
    LTNodes::NodeParameterContainer m_container;
    const Base3DGenerator *m_inputGen;
    int m_width;
    int m_height;
    bool m_prepared;
    unsigned char m_darkest;
    unsigned char m_brightest;
    // Whether the last scan stopped on a request (its (0, 0) is then no result).
    bool m_scanStopped;
};

// A stretch per channel between the levels that cut a threshold share of the pixels off each end
// of the channel's histogram. The threshold ("Threshold Factor", 0.01..5) is a percentage of the
// pixel count; mode "Default" holds it at 0.05 (inactive), "Custom" lets it be edited. Colour
// input "in", colour output "rgb" (several links).
class NodeAutolevels : public Base3DGeneratorNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeAutolevels(int uid);
    ~NodeAutolevels() override;

    QRgb getSample3(const QPoint &position) const override;
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // The scan (which stores the levels of a complete scan), then one more question: -1 with the
    // prepared state as it was when asked to stop, else 0.
    int onFilterStart(VAZevir::StatusObserver *observer) override;
    // Mode "Default" writes 0.05 into the threshold (without notification) and makes it inactive;
    // any other mode makes it active. Null (after loading) is treated the same way.
    void paramChanged(VAZevir::Parameter *parameter) override;

    // The low and high levels per channel over width × height positions, column by column, stored
    // in the node and answered: low (255, 255, 255) and high (0, 0, 0) without an input or for an
    // empty picture; (opaque black, opaque white) with nothing stored when asked to stop.
    QPair<QColor, QColor> rgbMinAndMax(int width, int height, VAZevir::StatusObserver *observer);

    const LTNodes::NodeDescriptor *descriptor() const override;
    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }

    bool prepared() const { return m_prepared; }
    const QColor &lowColour() const { return m_low; }
    const QColor &highColour() const { return m_high; }
    float threshold() const { return m_threshold; }

private:
    LTNodes::NodeParameterContainer m_container;
    const Base3DGenerator *m_inputGen;
    int m_width;
    int m_height;
    bool m_prepared;
    QColor m_low;
    QColor m_high;
    float m_threshold;
    int m_mode;
    VAZevir::NumGroupParameter<float> *m_thresholdParam;
    // Each channel's stretch between the levels of m_low and m_high as the samplers read it.
    unsigned char m_tables[3][256];
    bool m_scanStopped;

    void storeLevels(const QColor &low, const QColor &high);
};

// A stretch per channel between the smallest and the largest value found on a grid of samples
// (steps width / 256 and height / 256, each 1..8; row y starts at y mod the x step). A channel
// whose values are all equal passes unchanged. Colour input "rgbIn", colour output "rgbOut"
// (several links); an empty "basic" list. Starts as a pass-through (smallest 0, largest 255,
// scales 0) so a preview before the first pass shows the input.
class NodeNormalize : public ZEFNode, public Base3DGenerator
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeNormalize(int uid);
    ~NodeNormalize() override;

    QRgb getSample3(const QPoint &position) const override;
    // getSample3 by runs of the input's row.
    void getRow3(int x, int y, int n, QRgb *out) const override;
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // 0 without an input (nothing changed); -1 when asked to stop before a grid row (the extremes
    // may be partly updated, the scales are the last pass's); else new scales and 0.
    int onFilterStart(VAZevir::StatusObserver *observer) override;

    const Base3DGenerator *toBase3DGenerator() const override { return this; }
    const LTNodes::NodeDescriptor *descriptor() const override;
    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }

    // Channel 0 red, 1 green, 2 blue.
    int smallest(int channel) const { return m_smallest[channel]; }
    int largest(int channel) const { return m_largest[channel]; }
    float scale(int channel) const { return m_scale[channel]; }

    // The grid step along a side of size pixels: size / 256, clamped to 1..8.
    static int gridStep(int size);

private:
    // Renews the levels from the smallest values and the scales.
    void buildLevels();
    // The stretched colour of c (alpha 0).
    QRgb stretched(QRgb c) const
    {
        return m_levelWords[qRed(c)] | m_levelWords[256 + qGreen(c)] | m_levelWords[512 + qBlue(c)];
    }

    LTNodes::NodeParameterContainer m_container;
    const Base3DGenerator *m_inputGen;
    int m_smallest[3];
    int m_largest[3];
    float m_scale[3];
    // The stretch of every level of each channel at the smallest values and scales above, which
    // a sample looks up; renewed whenever either changes, before the samplers run. Each level is
    // kept in place as the red, green or blue channel (alpha 0), so that a sample ORs three words.
    QRgb m_levelWords[3 * 256];
};

// Histogram equalisation per channel through three 256-entry tables: a level maps to 255 times the
// share of the pixels at or below it (plus 0.5, truncated), so the darkest level present does not
// map to 0. Colour input "in", colour output "rgb" (several links); no parameters. Without an input
// the preparation fails, so a pass of its graph is aborted.
class NodeEqualize : public Base3DGeneratorNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeEqualize(int uid);
    ~NodeEqualize() override;

    QRgb getSample3(const QPoint &position) const override;
    // The same by runs of the input's row (read in place where it is stored).
    void getRow3(int x, int y, int n, QRgb *out) const override;
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // -1 without an input or when asked to stop, during the scan or after it (the tables and
    // prepared state as they were); else 0.
    int onFilterStart(VAZevir::StatusObserver *observer) override;

    // Fills the tables from the input over width × height positions, column by column; leaves
    // them as they were when asked to stop. An empty picture maps every level to 0.
    void prepare(int width, int height, VAZevir::StatusObserver *observer);

    const LTNodes::NodeDescriptor *descriptor() const override;
    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }

    bool prepared() const { return m_prepared; }
    // Channel 0 red, 1 green, 2 blue.
    const double *table(int channel) const { return m_tables[channel]; }

private:
    // m_levels from m_tables.
    void levelsOfTables();
    LTNodes::NodeParameterContainer m_container;
    const Base3DGenerator *m_inputGen;
    int m_width;
    int m_height;
    bool m_prepared;
    double m_tables[3][256];
    // The tables as the samples' 8-bit levels, shifted into their channels (for the runs).
    QRgb m_levels[768];
    bool m_scanStopped;
};

} // namespace LTZEFNodes
