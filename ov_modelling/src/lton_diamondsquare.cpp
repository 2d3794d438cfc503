/*
 * Builds a grid of heights by repeated midpoint displacement and hands out heights at texture
 * coordinates. The constructor, parameter edits, update and onConnect all lead to generate, which
 * derives the side and cell size, restarts the random generator, fills a private grid and swaps it
 * in as a constant snapshot. Sampling loads that snapshot once per call, so a grid replaced
 * meanwhile lives on until its last reader lets go. smoothHeights does the same with a copy of the
 * published grid, guided by the range and cell sizes the last generation left in the members.
 */
#include "lton_diamondsquare.h"

#include "lton_nodetypes.h"

#include "ltu_params.h"
#include "ltu_random.h"

#include <QUuid>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>

namespace LTOVNodes {

namespace {

const int Active = 1;
// The side of the largest grid: dimension 8192.
const size_t LargestGrid = 8193;

// The numbers go to the random generator's settype unchanged.
const VAZevir::ListItem RandomItems[] = {{0, QStringLiteral("Uniform")}, {1, QStringLiteral("Normal")}};
// The numbers are the cases of the switch in interpolateIn; an item added here needs a case there,
// or it samples as 0.
const VAZevir::ListItem SamplingItems[] = {
    {0, QStringLiteral("Nearest")}, {1, QStringLiteral("Bilinear")}, {2, QStringLiteral("Bicubic")}};

// The index trunc(g + 0.5) clamped to [0, last]; inside tells whether no clamping was needed.
int nearestIndex(float g, int last, bool &inside)
{
    // trunc rounds towards zero, so a g just above -1.5 still gives index 0 and counts as inside;
    // 8.5 gives 9.
    const float f = std::trunc(g + 0.5f);
    // The negated comparison sends NaN this way too; converting NaN or an out-of-range float to
    // int is undefined.
    if (!(f >= 0.0f)) {
        inside = inside && f == 0.0f;
        return 0;
    }
    if (f > static_cast<float>(last)) {
        inside = false;
        return last;
    }
    return static_cast<int>(f);
}

int clampIndex(int i, int last)
{
    return std::min(std::max(i, 0), last);
}

// The grid index floor(g) * d, clamped to [0, last]; a non-finite g gives 0.
int floorIndex(float g, int d, int last)
{
    if (!(g >= 0.0f))
        return 0;
    // Computed and compared as a double before the cast, so a huge or infinite g ends at last
    // instead of overflowing the int.
    const double f = std::floor(static_cast<double>(g)) * d;
    return f > last ? last : static_cast<int>(f);
}

// Reads the grid at a spacing of d points, d at least 1. The coordinate in units of d cells splits
// into a whole part, which picks the base point, and a fraction, which weights the neighbours: 9
// cells at d 4 give gx 2.25, so i0 is 8, tx is 0.25 and the next column is 12.
float interpolateIn(const DiamondSquareGrid &grid, int samplingType, float x, float y, int d)
{
    const int lastColumn = grid.width - 1;
    const int lastRow = grid.height - 1;
    const float gx = x / grid.cellWidth / d;
    const float gy = y / grid.cellHeight / d;
    const float tx = gx - std::floor(gx);
    const float ty = gy - std::floor(gy);
    const int i0 = floorIndex(gx, d, lastColumn);
    const int j0 = floorIndex(gy, d, lastRow);
    switch (samplingType) {
    case 0: {
        bool inside = true;
        // The rounded index counts steps of d, so it needs a second clamp after the
        // multiplication: with last column 16 and d 4, a gx of 4.6 gives 5, then 20, then 16.
        const int i = clampIndex(nearestIndex(gx, lastColumn, inside) * d, lastColumn);
        const int j = clampIndex(nearestIndex(gy, lastRow, inside) * d, lastRow);
        return grid.at(i, j);
    }
    case 1: {
        const int i1 = std::min(i0 + d, lastColumn);
        const int j1 = std::min(j0 + d, lastRow);
        const double sum = double(grid.at(i0, j0)) * (1.0 - tx) * (1.0 - ty)
            + double(grid.at(i0, j1)) * (1.0 - tx) * ty + double(grid.at(i1, j0)) * tx * (1.0 - ty)
            + double(grid.at(i1, j1)) * tx * ty;
        return static_cast<float>(sum);
    }
    case 2: {
        float rows[4];
        for (int m = -1; m <= 2; ++m) {
            // The curve needs one step before the base point and two after it; near a border the
            // clamp repeats the border height.
            const int r = clampIndex(j0 + m * d, lastRow);
            float column[4];
            for (int n = -1; n <= 2; ++n)
                column[n + 1] = grid.at(clampIndex(i0 + n * d, lastColumn), r);
            rows[m + 1] = bicubic1d(tx, column);
        }
        return bicubic1d(ty, rows);
    }
    default:
        return 0.0f;
    }
}

// (x, y) must lie inside the grid because it is read before any bound is tested; the rest of the
// block is cut off at the far borders.
float peakIn(const DiamondSquareGrid &grid, int x, int y, int size)
{
    float peak = grid.at(x, y);
    for (int row = y; row < std::min(y + size, grid.height); ++row) {
        for (int column = x; column < std::min(x + size, grid.width); ++column)
            peak = std::max(peak, grid.at(column, row));
    }
    return peak;
}

} // namespace

float avg4s(float *p, int width, int dx, int dy)
{
    return (p[0] + p[dx] + p[dy * width] + p[dx + dy * width]) / 4.0f;
}

// p is the neighbour above the point to be set, not the point itself. dx and dy must be even, or
// the halves round and the neighbours no longer lie opposite each other.
float avg4d(float *p, int width, int dx, int dy)
{
    return (p[0] + p[-dx / 2 + (dy / 2) * width] + p[dx / 2 + (dy / 2) * width] + p[dy * width])
        / 4.0f;
}

// The weights add up to 1: t 0 returns p[1], t 1 returns p[2], and t 0.5 weighs the four by
// -0.0625, 0.5625, 0.5625 and -0.0625. The negative outer weights let the result leave the range
// of the inputs: 0, 1, 1, 0 gives 1.125.
float bicubic1d(float t, float *p)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    return (p[0] * (-t + 2.0f * t2 - t3) + p[1] * (2.0f - 5.0f * t2 + 3.0f * t3)
               + p[2] * (t + 4.0f * t2 - 3.0f * t3) + p[3] * (-t2 + t3))
        / 2.0f;
}

int roundUpToPowerOfTwo(int v)
{
    if (v <= 0)
        return 1;
    // The bit count gives the highest power of two not above v: 15 has 4 bits, so lower is 8 and
    // the result 16, while 16 is returned as it is.
    int bits = 0;
    for (unsigned rest = static_cast<unsigned>(v); rest; rest >>= 1)
        ++bits;
    const long long lower = 1LL << (bits - 1);
    if (lower == v)
        return v;
    // Beyond 2^30 the next power does not fit an int, so the result stops at 2^30, which is then
    // below v.
    return static_cast<int>(std::min<long long>(lower << 1, 1LL << 30));
}

// Bound during static initialisation; find must return a descriptor for this id, as the reference
// is taken through its result.
const OVNodeDescriptor &DiamondSquare::m_descriptor
    = *BuiltinNodeTypes::find(QUuid(QStringLiteral("C02F4AD7-6B15-4368-B70A-8C0D89B51CD5")));

LTNodes::Node *DiamondSquare::create(int uid)
{
    return new DiamondSquare(uid);
}

DiamondSquare::DiamondSquare(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseGeneratorNode(uid, QString(), QString())
    , m_params(this, m_descriptor.path, QString())
    , m_dimension(16)
    , m_gridWidth(0)
    , m_gridHeight(0)
    , m_cellSize(1.0f)
    , m_maxCellSize(0.25f)
    , m_cellWidth(1.0f)
    , m_cellHeight(1.0f)
    , m_dislocation(4.0f)
    , m_seed(1)
    , m_randomType(0)
    , m_samplingType(0)
    , m_irregularity(1.0f)
    , m_highest(0.0f)
    , m_lowest(0.0f)
    , m_range(1.0f)
{
    fillParamList();
    OVNode::addTerminal(QStringLiteral("out_height"), 0, 3, VAZevir::HelpItem());
    // generate() uses the generator without a null test, so it must exist before the call below,
    // which sets type and seed again from the parameters.
    m_random.reset(new VAZevir::RandomGen(1, VAZevir::RandomGenType(0), 2.0f, -1.0f));
    m_params.helpItem().setTitle(tr("Diamond-Square"));
    m_params.helpItem().setBody(tr("The node generates a heightmap by diamond-square algorithm. "
                                   "This algo is used for landscape-like heightmaps generation."));
    // Every edit regenerates at once.
    m_params.paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<DiamondSquare>, this});
    // Publishes a first grid, so sampling has heights before anything is edited.
    generate();
}

DiamondSquare::~DiamondSquare()
{
    // The callback list holds a plain pointer to this object, so the entry must not outlive it.
    m_params.removeFromParamCallbacks(this);
}

// The entries are tied to members by address, which is how an edit reaches generate() and the
// samplers. The counts passed with the item arrays must match their lengths.
void DiamondSquare::fillParamList()
{
    VAZevir::ParameterList general(tr("General settings"), true);
    general.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), &m_params, Active, false));
    general.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("seed"),
        tr("Initial seed:"), &m_params, &m_seed, 1, 1, 2147483647, 1, false, Active));
    general.parameters.append(new VAZevir::ListParameter(QStringLiteral("randomtype"),
        tr("Random type:"), &m_params, &m_randomType, RandomItems, 2, 0, Active));
    general.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("dimension"),
        tr("Dimension:"), &m_params, &m_dimension, 1, 2, 8192, 16, false, Active));
    general.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("maxcellsize"),
        tr("Max cell size:"), &m_params, &m_maxCellSize, 1, 0.001f, 256.0f, 0.25f, false, Active));
    general.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("dislocation"),
        tr("Max dislocation:"), &m_params, &m_dislocation, 1, 0.0f, 100.0f, 4.0f, false, Active));
    general.parameters.append(new VAZevir::NumGroupParameter<float>(
        QStringLiteral("irregularity"), tr("Irregularity(?)(slow):"), &m_params, &m_irregularity,
        1, 0.01f, 10.0f, 1.0f, false, Active));
    general.parameters.append(new VAZevir::ListParameter(QStringLiteral("samplingtype"),
        tr("Sampling type:"), &m_params, &m_samplingType, SamplingItems, 3, 0, Active));
    m_params.paramLists().append(general);
}

void DiamondSquare::generate()
{
    m_random->settype(m_randomType);
    m_random->reset(static_cast<unsigned int>(m_seed));
    // The passes halve their step down to 1, so the side must be a power of two plus one. A
    // dimension of 16 gives 15, rounded up to 16, plus one makes 17; the 17 written back gives 17
    // again, so repeated runs do not make the grid grow.
    const int side = roundUpToPowerOfTwo(std::max(m_dimension, 2) - 1) + 1;
    m_dimension = side;
    m_cellSize = 1.0f / static_cast<float>(side);
    if (!(m_cellSize > 0.0f) || m_cellSize < 0.0001f)
        m_cellSize = 1.0f;
    m_cellWidth = m_cellHeight = m_cellSize;
    generate(m_dislocation, m_dislocation, side, side);
}

// The grid size members change only once the memory is there, and publishing comes last, after the
// range has been copied into the snapshot.
void DiamondSquare::generate(
    float squareDislocation, float diamondDislocation, int width, int height)
{
    if (width < 1 || height < 1)
        return;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Beyond the largest grid the parameters allow (8193 x 8193) nothing is allocated.
    std::unique_ptr<float[]> heights(
        count <= LargestGrid * LargestGrid ? new (std::nothrow) float[count] : nullptr);
    if (!heights) {
        qWarning("Diamond-square: no memory for a grid of %d x %d heights; the former grid stays",
            width, height);
        return;
    }
    std::fill(heights.get(), heights.get() + count, 0.0f);
    m_building.reset(new DiamondSquareGrid);
    m_building->width = m_gridWidth = width;
    m_building->height = m_gridHeight = height;
    m_building->cellWidth = m_cellWidth;
    m_building->cellHeight = m_cellHeight;
    m_building->heights = std::move(heights);
    m_highest = m_lowest = 0.0f;
    // Keeps the maximum at least as large as one cell: a side of 2 has cells of 0.5 and lifts a
    // maximum of 0.25 to 0.5.
    if (m_cellSize > m_maxCellSize)
        m_maxCellSize = m_cellSize;
    generateHeights(squareDislocation, diamondDislocation);
    m_building->highest = m_highest;
    m_building->lowest = m_lowest;
    m_building->range = m_range;
    // release() leaves m_building null, so generateHeights called outside a generation returns at
    // once.
    std::shared_ptr<const DiamondSquareGrid> published(m_building.release());
    std::atomic_store(&m_grid, published);
}

// For each step s it sets the centres of the squares, then the inner edge midpoints, then the
// border midpoints, and halves s. The later stages average centres set just before, so the order
// must stay; random numbers are drawn in the same order, so reordering the loops changes the grid
// a seed gives. The four corners keep their initial 0.
void DiamondSquare::generateHeights(float dA, float dB)
{
    if (!m_building)
        return;
    float *h = m_building->heights.get();
    const int W = m_building->width;
    const int H = m_building->height;
    const int a = W - 1;
    const int b = H - 1;
    m_range = 0.0f;
    int s = a;
    // Scales a displacement by where the average lies in the range of the pass before, 0 at its
    // lowest and 1 at its highest, so low ground stays smoother than high ground.
    const auto factor = [this](float avg) {
        return m_range != 0.0f ? (avg - m_lowest) / m_range : 1.0f;
    };
    while (s > 1) {
        // Weakens the displacement as the step gets finer: irregularity 1 halves it from pass to
        // pass, 2 quarters it.
        const float k = static_cast<float>(std::pow(
            static_cast<double>(static_cast<float>(s) / static_cast<float>(a)),
            static_cast<double>(m_irregularity)));
        float passHigh = h[0];
        float passLow = h[0];
        const int half = s / 2;
        for (int y = 0; y < b; y += s) {
            for (int x = 0; x < a; x += s) {
                float d = m_random->get() * dA * k;
                const float avg = avg4s(h + x + y * W, W, s, s);
                // In the first pass m_range is still 0, so there is no earlier range to scale by
                // and the displacement keeps its full strength.
                if (m_range != 0.0f)
                    d *= factor(avg);
                const float value = avg + d;
                h[x + half + (y + half) * W] = value;
                passHigh = std::max(passHigh, value);
                passLow = std::min(passLow, value);
            }
        }
        for (int y = 0; y < b - half; y += half) {
            // The row written is y + half, and rows alternate between two starting columns. At
            // step 4 on a 9 x 9 grid, y 0 sets (4, 2), and y 2 sets (2, 4) and (6, 4); the border
            // points are left to the loop below.
            for (int x = (y % s) ? half : s; x < a; x += s) {
                float d = m_random->get() * dB * k;
                const float avg = avg4d(h + x + y * W, W, s, s);
                if (m_range != 0.0f)
                    d *= factor(avg);
                const float value = avg + d;
                h[x + (y + half) * W] = value;
                passHigh = std::max(passHigh, value);
                passLow = std::min(passLow, value);
            }
        }
        // A border midpoint has only three neighbours in the grid. One variable runs along all
        // four borders, which relies on width and height being equal.
        for (int x = half; x < a; x += s) {
            float e = m_random->get() * dB * k;
            h[x] = (h[x - half] + h[x + half] + h[x + half * W]) / 3.0f + e;
            e = m_random->get() * dB * k;
            h[x + (H - 1) * W]
                = (h[x - half + (H - 1) * W] + h[x + half + (H - 1) * W] + h[x + (H - 1 - half) * W])
                    / 3.0f
                + e;
            e = m_random->get() * dB * k;
            h[x * W] = (h[(x - half) * W] + h[(x + half) * W] + h[half + x * W]) / 3.0f + e;
            e = m_random->get() * dB * k;
            h[W - 1 + x * W] = (h[W - 1 + (x - half) * W] + h[W - 1 + (x + half) * W]
                                   + h[W - 1 - half + x * W])
                    / 3.0f
                + e;
        }
        // Taken over only after the whole pass, so all points of a pass are scaled by the same
        // earlier range.
        m_highest = passHigh;
        m_lowest = passLow;
        m_range = m_highest - m_lowest;
        s /= 2;
    }
    m_range = m_highest - m_lowest;
    // A nearly flat grid, such as one with dislocation 0, reports a range of 1 instead of about 0.
    if (std::fabs(m_range) < 0.0001f)
        m_range = 1.0f;
}

float DiamondSquare::getSample(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    Q_UNUSED(p)
    Q_UNUSED(footprint)
    const std::shared_ptr<const DiamondSquareGrid> grid = std::atomic_load(&m_grid);
    if (!grid)
        return 0.0f;
    // One flag gathers both axes: being outside on either one makes the sample fall back to the
    // clamped nearest point.
    bool inside = true;
    const int ci = nearestIndex(uv[0] / grid->cellWidth, grid->width - 1, inside);
    const int cj = nearestIndex(uv[1] / grid->cellHeight, grid->height - 1, inside);
    if (inside)
        return interpolateIn(*grid, m_samplingType, uv[0], uv[1], 1);
    return grid->at(ci, cj);
}

void DiamondSquare::getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
    const VAZevir::Vector *footprint) const
{
    const float value = getSample(p, uv, footprint);
    colour[0] = colour[1] = colour[2] = value;
}

float DiamondSquare::interpolate(float x, float y, int d) const
{
    const std::shared_ptr<const DiamondSquareGrid> grid = std::atomic_load(&m_grid);
    // A spacing of 0 would divide by zero in interpolateIn.
    if (!grid || d < 1)
        return 0.0f;
    return interpolateIn(*grid, m_samplingType, x, y, d);
}

float DiamondSquare::getPeak(int x, int y, int size) const
{
    const std::shared_ptr<const DiamondSquareGrid> grid = std::atomic_load(&m_grid);
    if (!grid || x < 0 || y < 0 || x >= grid->width || y >= grid->height)
        return 0.0f;
    return peakIn(*grid, x, y, size);
}

void DiamondSquare::smoothHeights()
{
    const std::shared_ptr<const DiamondSquareGrid> current = std::atomic_load(&m_grid);
    if (!current)
        return;
    const int W = current->width;
    const int H = current->height;
    const size_t count = static_cast<size_t>(W) * static_cast<size_t>(H);
    std::unique_ptr<float[]> heights(new (std::nothrow) float[count]);
    std::unique_ptr<bool[]> done(new (std::nothrow) bool[count]());
    if (!heights || !done) {
        qWarning("Diamond-square: no memory to smooth a grid of %d x %d heights", W, H);
        return;
    }
    // Readers may still hold the published grid, so the smoothing writes to a copy.
    std::copy(current->heights.get(), current->heights.get() + count, heights.get());
    std::unique_ptr<DiamondSquareGrid> work(new DiamondSquareGrid);
    work->width = W;
    work->height = H;
    work->cellWidth = current->cellWidth;
    work->cellHeight = current->cellHeight;
    work->highest = current->highest;
    work->lowest = current->lowest;
    work->range = current->range;
    work->heights = std::move(heights);

    float size = m_cellSize;
    int c = 0;
    while (m_maxCellSize > size) {
        size *= 2.0f;
        ++c;
    }
    // With 17 points, cells of 1/17 and a maximum of 0.25, three doublings reach the maximum, so c
    // is 3 and levels is 2.
    const int levels = c - 1;
    while (c > 0) {
        const int g = std::max(1, static_cast<int>(size / m_cellSize));
        // The threshold rises as the blocks shrink. With c 3 and levels 2, blocks of 8 points are
        // smoothed if their peak lies below the middle of the range, blocks of 4 if below the
        // highest height, and blocks of 2 if below half a range above it. With a single level
        // there is nothing to divide by, and infinity lets any finite peak through.
        const float threshold = levels == 0
            ? INFINITY
            : m_highest - (m_range / static_cast<float>(levels)) * static_cast<float>(c - 2);
        for (int y = 0; y < H - 1; y += g) {
            for (int x = 0; x < W - 1; x += g) {
                if (done[x + y * W])
                    continue;
                // The peak comes from the copy being smoothed, so the results of the coarser
                // passes count in it.
                if (!(peakIn(*work, x, y, g) < threshold))
                    continue;
                for (int i = y; i < std::min(y + g, H); ++i) {
                    for (int j = x; j < std::min(x + g, W); ++j) {
                        work->heights[j + i * W] = interpolateIn(*work, m_samplingType,
                            j * work->cellWidth, i * work->cellWidth, g);
                    }
                }
                done[x + y * W] = true;
            }
        }
        size /= 2.0f;
        --c;
    }
    std::shared_ptr<const DiamondSquareGrid> published(work.release());
    std::atomic_store(&m_grid, published);
}

void DiamondSquare::update()
{
    generate();
}

void DiamondSquare::paramChanged(VAZevir::Parameter *parameter)
{
    Q_UNUSED(parameter)
    update();
}

int DiamondSquare::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    update();
    return BaseGeneratorNode::onConnect(own, other);
}

std::shared_ptr<const DiamondSquareGrid> DiamondSquare::grid() const
{
    return std::atomic_load(&m_grid);
}

} // namespace LTOVNodes
