#pragma once

// The jobs of one terrain generation (ShapeTerrain::recalcMesh): the grid's vertex heights, then
// its face material ids, computed row by row by several jobs on the shape's own thread pool.
//
// The grid for width w, depth d and precision p: nx = max(2, trunc(0.9999 + w / p)) vertices per
// row, ny likewise with d, vertex (i, j) of index j nx + i at (-w/2 + i p, -d/2 + j p); cell (c, r)
// the quad of index r (nx - 1) + c with corners g, g + 1, g + nx + 1, g + nx (g = r nx + c). When
// the two truncations multiply to more than 100000 cells, p becomes sqrtf(w d / 100000) first.

#include "lton_generators.h"

#include <QMutex>
#include <QRunnable>

#include <memory>

namespace LTOVNodes {

class ShapeTerrain;

// The grid's size for width, depth and precision after the cell limit: nx and ny as above and
// the precision used. Every truncation saturates (NaN gives 0, then the minimum of 2).
struct TerrainGrid
{
    int nx;
    int ny;
    float precision;
};
TerrainGrid terrainGrid(float width, float depth, float precision);

// One generation job. The creator keeps it (no auto-deletion) and runs it once per phase.
class TerrainGenThread : public QRunnable
{
public:
    // The state the jobs of one generation share. Owns both arrays.
    // Lock: mutex guards nextRow only; each row of heights and ids is written by the one job
    // that took it, and heights are complete before the material phase starts.
    struct SyncData
    {
        SyncData(int nx, int ny);

        QMutex mutex;
        // The next row a job takes; 0 at the start of each phase.
        int nextRow;
        // nx ny heights and (nx - 1)(ny - 1) material ids, row after row.
        std::unique_ptr<float[]> heights;
        std::unique_ptr<int[]> materialIds;
        int nx;
        int ny;
    };

    TerrainGenThread();
    ~TerrainGenThread() override;

    void init(const ShapeTerrain *shape, const Base1DGenerator *height, float heightMult,
        float width, float depth, float precision, SyncData *sync);
    // 0 heights, any other value material ids.
    void setPhase(int phase) { m_phase = phase; }
    // Takes rows of the phase until none is left.
    void run() override;

private:
    // Row r of the heights: height x heightMult at (x, y, 0) with (u, v) = (i / (nx - 1),
    // r / (ny - 1)).
    void calculateVertexHeights(int row);
    // Cell row r of the material ids: from the mean of the cell's corner heights, the water
    // material at or below the water level, else the shape's per-face layer choice + 1.
    void calculateMaterialIds(int row);
    // The next row of the phase under the lock, -1 when none is left.
    int takeRow(int rows);

    int m_phase;
    const ShapeTerrain *m_shape;
    const Base1DGenerator *m_height;
    float m_heightMult;
    float m_width;
    float m_depth;
    float m_precision;
    SyncData *m_sync;
};

} // namespace LTOVNodes
