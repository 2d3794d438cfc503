#pragma once

// The diamond-square height generator ("geometry.generator.diamondsquare"): a square grid of
// heights by midpoint displacement, sampled at texture coordinates with nearest, bilinear or
// bicubic interpolation. No root offers the type: code creates the node with create().

#include "lton_generators.h"

#include "ltn_node.h"

#include <QCoreApplication>

#include <memory>

namespace VAZevir {
class RandomGen;
}

namespace LTOVNodes {

// The mean of the four corners of the square of sides dx, dy whose first corner is p[0], in a
// row-major grid of row stride width.
float avg4s(float *p, int width, int dx, int dy);
// The mean of the four diamond neighbours p[0], p[-dx/2 + dy/2 width], p[dx/2 + dy/2 width] and
// p[dy width] of the point p[dy/2 width].
float avg4d(float *p, int width, int dx, int dy);
// Catmull-Rom through p[1] and p[2] at t in [0, 1].
float bicubic1d(float t, float *p);
// The smallest power of two not below v; 1 for 0 and 1.
int roundUpToPowerOfTwo(int v);

// One generated grid with its sizes and range. Immutable once published.
struct DiamondSquareGrid
{
    int width = 0;
    int height = 0;
    float cellWidth = 1.0f;
    float cellHeight = 1.0f;
    float highest = 0.0f;
    float lowest = 0.0f;
    float range = 1.0f;
    std::unique_ptr<float[]> heights;

    float at(int column, int row) const { return heights[column + row * width]; }
};

// Output "out_height" (masks 0/3); the parameter list "General settings". Every parameter edit
// regenerates the grid.
//
// Threads: generation runs on the interface thread and builds the new grid apart, then publishes
// it with its sizes as one snapshot (an atomic swap); getSample and getSample3 read one snapshot
// each, so render threads never read a grid that is being freed or rebuilt.
class DiamondSquare : public BaseGeneratorNode
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::DiamondSquare)

public:
    static const OVNodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit DiamondSquare(int uid);
    ~DiamondSquare() override;

    const OVNodeDescriptor *descriptor() const override { return &m_descriptor; }
    void *objectPtr() override { return this; }
    LTNodes::NodeParameterContainer *paramContainer() override { return &m_params; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &m_params; }

    // Builds the parameter list and appends it to the container.
    void fillParamList();
    // Regenerates the whole grid from the parameters, the random generator reset to the seed.
    void generate();
    // Allocates a fresh width x height grid of zeros and runs the displacement passes on it, then
    // publishes it. When the grid cannot be allocated, or is larger than 8193 x 8193, the old one
    // stays, with a warning that names the size.
    void generate(float squareDislocation, float diamondDislocation, int width, int height);
    // The displacement passes on the grid being built; nothing outside generate().
    void generateHeights(float squareDislocation, float diamondDislocation);

    // The height at the texture coordinates uv; beyond the grid the border value, uninterpolated.
    float getSample(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const override;
    void getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
        const VAZevir::Vector *footprint) const override;
    // The grid value at (x, y) in texture coordinates, read at a spacing of d grid points.
    float interpolate(float x, float y, int d) const;
    // The highest height of the size x size block whose first corner is (x, y).
    float getPeak(int x, int y, int size) const;
    // Replaces low-lying blocks by interpolation over coarser spacings; not part of generate().
    void smoothHeights();

    void update() override;
    void paramChanged(VAZevir::Parameter *parameter) override;
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;

    // The published grid.
    std::shared_ptr<const DiamondSquareGrid> grid() const;
    float maxCellSize() const { return m_maxCellSize; }
    float cellSize() const { return m_cellSize; }

private:
    LTNodes::NodeParameterContainer m_params;
    int m_dimension;
    int m_gridWidth;
    int m_gridHeight;
    float m_cellSize;
    float m_maxCellSize;
    float m_cellWidth;
    float m_cellHeight;
    float m_dislocation;
    int m_seed;
    int m_randomType;
    int m_samplingType;
    float m_irregularity;
    std::unique_ptr<VAZevir::RandomGen> m_random;
    // The grid being generated (interface thread only) and the published one.
    std::unique_ptr<DiamondSquareGrid> m_building;
    std::shared_ptr<const DiamondSquareGrid> m_grid;
    float m_highest;
    float m_lowest;
    float m_range;
};

} // namespace LTOVNodes
