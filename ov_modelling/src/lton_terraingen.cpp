/*
 * Turns a height generator into a regular grid mesh with one material id for each cell, computed
 * in two parallel phases. recalcMesh sizes the grid with terrainGrid, runs its jobs for the
 * heights, waits, then runs the same jobs again for the material ids. The jobs share one SyncData,
 * from which takeRow hands out rows under a lock. The calling thread writes the vertices during
 * the second phase and the faces after it. Jobs and mesh writers rely on the same row-by-row
 * numbering of vertices and faces.
 */
#include "lton_terraingen.h"

#include "lton_proceduralnode.h"
#include "lton_terrain.h"

#include "FacetryGridFaces.h"
#include "FacetryMesh.h"
#include "FacetryParallel.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <vector>

namespace LTOVNodes {

namespace {

const long long CellLimit = 100000;
// Offset of the material sampling point from the cell centre, off the lattice of most noises.
const float MaterialOffset = 0.000321f;

} // namespace

// Width 10 at precision 0.5 gives 20.9999, so 20 vertices and 19 cells in a row. A 100 x 100
// terrain at 0.1 first counts 1000 x 1000, above the limit; the precision becomes sqrt(10000 /
// 100000), about 0.316, and both counts become 317, which makes 316 x 316 = 99856 cells.
TerrainGrid terrainGrid(float width, float depth, float precision)
{
    // A precision of 0 with positive width and depth divides to infinity and saturates here, so
    // the limit below replaces it.
    const long long columns = saturatingTruncate(0.9999f + width / precision);
    const long long rows = saturatingTruncate(0.9999f + depth / precision);
    // Each factor fits an int, so the product fits a long long.
    if (columns * rows > CellLimit)
        precision = std::sqrt(width * depth / float(CellLimit));
    TerrainGrid grid;
    // Two vertices each way leave at least one cell and keep the divisions by nx - 1 and ny - 1 in
    // the jobs away from zero.
    grid.nx = std::max(2, saturatingTruncate(0.9999f + width / precision));
    grid.ny = std::max(2, saturatingTruncate(0.9999f + depth / precision));
    grid.precision = precision;
    return grid;
}

// --- Jobs ----------------------------------------------------------------------------------------

TerrainGenThread::SyncData::SyncData(int columns, int rows)
    : nextRow(0)
    , heights(new float[std::size_t(columns) * std::size_t(rows)])
    , materialIds(new int[std::size_t(columns - 1) * std::size_t(rows - 1)])
    , nx(columns)
    , ny(rows)
{ }

TerrainGenThread::TerrainGenThread()
    : m_phase(0)
    , m_shape(nullptr)
    , m_height(nullptr)
    , m_heightMult(1.0f)
    , m_width(0.0f)
    , m_depth(0.0f)
    , m_precision(0.0f)
    , m_sync(nullptr)
{
    // The jobs are elements of a vector in recalcMesh and are started twice, so the pool must not
    // delete them after a run.
    setAutoDelete(false);
}

TerrainGenThread::~TerrainGenThread() = default;

void TerrainGenThread::init(const ShapeTerrain *shape, const Base1DGenerator *height,
    float heightMult, float width, float depth, float precision, SyncData *sync)
{
    m_shape = shape;
    m_height = height;
    m_heightMult = heightMult;
    m_width = width;
    m_depth = depth;
    m_precision = precision;
    m_sync = sync;
}

int TerrainGenThread::takeRow(int rows)
{
    // Test and increment share one lock, so no two jobs get the same row. Once the rows are used
    // up nextRow stays put, and a job that starts late simply gets -1.
    QMutexLocker locker(&m_sync->mutex);
    if (m_sync->nextRow >= rows)
        return -1;
    return m_sync->nextRow++;
}

void TerrainGenThread::run()
{
    const int rows = m_phase == 0 ? m_sync->ny : m_sync->ny - 1;
    for (int row = takeRow(rows); row >= 0; row = takeRow(rows)) {
        if (m_phase == 0)
            calculateVertexHeights(row);
        else
            calculateMaterialIds(row);
    }
}

void TerrainGenThread::calculateVertexHeights(int row)
{
    const int nx = m_sync->nx;
    const float y = -m_depth / 2.0f + m_precision * float(row);
    const float v = float(row) / float(m_sync->ny - 1);
    // x is summed step by step just as in rebuildVertices, so the sampled point picks up the same
    // rounding as the vertex that receives the height.
    float x = -m_width / 2.0f;
    float *out = m_sync->heights.get() + std::size_t(row) * std::size_t(nx);
    for (int i = 0; i < nx; ++i) {
        const float uv[2] = {float(i) / float(nx - 1), v};
        out[i] = m_height->getSample(VAZevir::Point(x, y, 0.0f), uv, nullptr) * m_heightMult;
        x += m_precision;
    }
}

void TerrainGenThread::calculateMaterialIds(int row)
{
    const int nx = m_sync->nx;
    const float e = MaterialOffset;
    float x = -m_width / 2.0f + m_precision / 2.0f + e;
    const float y = -m_depth / 2.0f + m_precision * (float(row) + 0.5f) + e;
    // Unlike the heights' coordinates, which run from 0 to 1 by index, these are fractions of the
    // full width and depth; uStep is one cell in that measure.
    float uv[2] = {(x + m_width / 2.0f + e) / m_width, (y + m_depth / 2.0f + e) / m_depth};
    const float uStep = m_precision / m_width;
    const float level = m_shape->waterLevel();
    const int water = m_shape->waterMaterialId();
    const float *below = m_sync->heights.get() + std::size_t(row) * std::size_t(nx);
    const float *above = below + nx;
    int *out = m_sync->materialIds.get() + std::size_t(row) * std::size_t(nx - 1);
    for (int c = 0; c < nx - 1; ++c) {
        // Needs the vertex rows on both sides of the cell row, which other jobs may have computed.
        // Corners 0, 0, 1, 1 give 0.5, which is water at level 0.5 because the test below is
        // strict.
        const float z = 0.25f * (below[c] + below[c + 1] + above[c] + above[c + 1]);
        out[c] = z > level
            ? m_shape->hitPointMaterialIdx(VAZevir::Point(x, y, z), uv, nullptr) + 1
            : water;
        x += m_precision;
        uv[0] += uStep;
    }
}

// --- The generation ------------------------------------------------------------------------------

void ShapeTerrain::recalcMesh(
    const Base1DGenerator *height, float heightMult, float width, float depth, float precision)
{
    const TerrainGrid grid = terrainGrid(width, depth, precision);
    const float p = grid.precision;
    // The in-place update writes one height per vertex and one id per face: a mesh of another
    // size (never built here, or changed by someone else) is built anew instead.
    Facetry::SharedPointer<Facetry::Mesh> built = mesh();
    const bool sameCounts = built->vertexCount() == grid.nx * grid.ny
        && built->faceCount() == (grid.nx - 1) * (grid.ny - 1);
    // The precision compared is the one after the cell limit: a 100 x 100 terrain asked for at 0.1
    // and then at 0.2 is limited to the same value both times and is updated in place. The initial
    // -1 values make the first call with a positive size rebuild.
    const bool rebuild = width != m_builtWidth || depth != m_builtDepth
        || p != m_builtPrecision || !sameCounts;
    m_builtWidth = width;
    m_builtDepth = depth;
    m_builtPrecision = p;

    const int count = jobCount();
    std::vector<TerrainGenThread> jobs(static_cast<std::size_t>(count));
    TerrainGenThread::SyncData sync(grid.nx, grid.ny);
    m_pool.setMaxThreadCount(count);

    for (TerrainGenThread &job : jobs) {
        job.init(this, height, heightMult, width, depth, p, &sync);
        m_pool.start(&job);
    }
    // The material phase reads neighbouring height rows, so the heights must be complete. The idle
    // pool is also what allows nextRow and the phases to be changed below without the lock.
    m_pool.waitForDone(-1);

    sync.nextRow = 0;
    for (TerrainGenThread &job : jobs) {
        job.setPhase(1);
        m_pool.start(&job);
    }
    // The vertices are built while the jobs pick the materials; both only read the heights.
    if (rebuild)
        rebuildVertices(sync.heights.get(), grid.nx, grid.ny, width, depth, p);
    else
        updateVertexHeights(sync.heights.get());
    // The ids are read next, and the jobs and their shared data are locals of this function, so no
    // job may outlive this point.
    m_pool.waitForDone(-1);

    if (rebuild)
        rebuildFaces(sync.materialIds.get(), grid.nx - 1, grid.ny - 1);
    else
        updateFaceMaterials(sync.materialIds.get());
}

void ShapeTerrain::rebuildVertices(
    const float *heights, int nx, int ny, float width, float depth, float precision)
{
    Facetry::SharedPointer<Facetry::Mesh> grid = mesh();
    // Drops the old faces too. Vertex (i, j) must get index j * nx + i, as the jobs' arrays and
    // rebuildFaces assume.
    grid->clear();
    for (int j = 0; j < ny; ++j) {
        const float y = -depth / 2.0f + float(j) * precision;
        float x = -width / 2.0f;
        for (int i = 0; i < nx; ++i) {
            grid->addVertex(Facetry::Vec3(x, y, heights[std::size_t(j) * std::size_t(nx) + i]));
            x += precision;
        }
    }
}

void ShapeTerrain::updateVertexHeights(const float *heights)
{
    // x and y stay as built, and the array must hold one height per vertex; recalcMesh checks the
    // counts before it chooses this path.
    Facetry::SharedPointer<Facetry::Mesh> grid = mesh();
    const int count = grid->vertexCount();
    for (int v = 0; v < count; ++v) {
        Facetry::Vec3 position = grid->vertex(v);
        position[2] = heights[v];
        grid->setVertex(Facetry::VertexHandle(v), position);
    }
}

void ShapeTerrain::rebuildFaces(const int *ids, int cellsX, int cellsY)
{
    Facetry::SharedPointer<Facetry::Mesh> grid = mesh();
    const int nx = cellsX + 1;
    const int ny = cellsY + 1;
    const float du = 1.0f / float(cellsX);
    const float dv = 1.0f / float(cellsY);
    if (Facetry::addGridQuads(*grid, nx, ny)) {
        // The links are written; the ids go face by face (they raise the mesh's counts), the
        // corners' coordinates row by row on the workers, summed along each row as below.
        const int faces = cellsX * cellsY;
        for (int face = 0; face < faces; ++face) {
            grid->setMaterialId(face, ids[face]);
            grid->setTextureId(face, 0);
        }
        Facetry::forRanges(cellsY, [&](int begin, int end) {
            for (int r = begin; r < end; ++r) {
                const float v0 = float(r) * dv;
                const float v1 = float(r + 1) * dv;
                // Starting each row at 0 makes the coordinates independent of how the rows are
                // split among the workers.
                float u0 = 0.0f;
                for (int c = 0; c < cellsX; ++c) {
                    const int face = r * cellsX + c;
                    const float u1 = u0 + du;
                    const Facetry::Vec3 corners[4] = {Facetry::Vec3(u0, v0, 0.0f),
                        Facetry::Vec3(u1, v0, 0.0f), Facetry::Vec3(u1, v1, 0.0f),
                        Facetry::Vec3(u0, v1, 0.0f)};
                    for (int k = 0; k < 4; ++k) {
                        grid->setHalfedgeTexCoord(
                            Facetry::gridCornerHalfedge(nx, ny, face, k), corners[k]);
                    }
                    u0 = u1;
                }
            }
        }, 64);
        return;
    }
    int face = 0;
    for (int r = 0; r < cellsY; ++r) {
        const float v0 = float(r) * dv;
        const float v1 = float(r + 1) * dv;
        float u0 = 0.0f;
        for (int c = 0; c < cellsX; ++c, ++face) {
            // With nx = 4, cell c = 2 of row r = 1 has g = 6, corners 6, 7, 11, 10 and face index
            // 1 * 3 + 2 = 5.
            const int g = r * nx + c;
            const Facetry::VertexHandle corners[4] = {Facetry::VertexHandle(g),
                Facetry::VertexHandle(g + 1), Facetry::VertexHandle(g + nx + 1),
                Facetry::VertexHandle(g + nx)};
            grid->addFace(corners, 4);
            // The running counter matches the new face's index because rebuildVertices emptied the
            // mesh beforehand.
            grid->setMaterialId(face, ids[face]);
            grid->setTextureId(face, 0);
            const float u1 = u0 + du;
            grid->setVertexTexCoord(g, face, Facetry::Vec3(u0, v0, 0.0f));
            grid->setVertexTexCoord(g + 1, face, Facetry::Vec3(u1, v0, 0.0f));
            grid->setVertexTexCoord(g + nx + 1, face, Facetry::Vec3(u1, v1, 0.0f));
            grid->setVertexTexCoord(g + nx, face, Facetry::Vec3(u0, v1, 0.0f));
            u0 = u1;
        }
    }
}

void ShapeTerrain::updateFaceMaterials(const int *ids)
{
    Facetry::SharedPointer<Facetry::Mesh> grid = mesh();
    const int count = grid->faceCount();
    for (int f = 0; f < count; ++f)
        grid->setMaterialId(f, ids[f]);
}

} // namespace LTOVNodes
