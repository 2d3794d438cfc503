// Generator of the tracer's three sample tables (tracer/src/utils/sampletables.cpp).
//
// The tables are progressive, evenly spread sequences in [0, 1), [0, 1)^2 and [0, 1)^3: each new
// entry is put where it lies farthest from every entry before it, distances measured on the unit
// torus. A distance field on a regular grid finds the farthest region; a hill climb on the grid of
// five-decimal values then refines the point, so that the printed literals are the values the
// spacing check measured. The first entries are fixed (the established start of each sequence, which
// other parts of the system and stored scenes rely on), and entry 511 of the 3D table is fixed as
// well: it is kept as an obstacle from the start, so every later choice keeps its distance from it.
//
// After generating, the program checks the spacing every table guarantees (entry n at least
// 0.32 / n, 0.49 / sqrt(n) (0.66 / sqrt(n) from entry 6 on) and 0.52 / cbrt(n) from all earlier
// entries, for the 1D, 2D and 3D table) and fails without output when any entry misses it.
//
// Build and run from the project root (the output is deterministic: nothing random is used):
//   g++ -std=c++17 -O2 -o /tmp/gen_sample_tables tools/gen_sample_tables.cpp
//   /tmp/gen_sample_tables > tracer/src/utils/sampletables.cpp

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

// Values are multiples of 1e-5 in [0, 0.99999], held as integers so that the check and the output
// see exactly the same points.
constexpr int LatticeSteps = 100000;

struct Entry
{
    int coords[3] = {0, 0, 0};
};

struct TableSpec
{
    const char *name;
    int dimensions;
    int size;
    int gridCells; // per axis, for the distance field
    std::vector<Entry> prefix;
    std::map<int, Entry> pinned;
    std::function<double(int)> minimumSpacing;
};

double torusDifference(int a, int b)
{
    int d = std::abs(a - b);
    d = std::min(d, LatticeSteps - d);
    return d / double(LatticeSteps);
}

double distance2(const Entry &a, const Entry &b, int dimensions)
{
    double sum = 0.0;
    for (int k = 0; k < dimensions; ++k) {
        const double d = torusDifference(a.coords[k], b.coords[k]);
        sum += d * d;
    }
    return sum;
}

// Squared distance from p to the nearest of the given points.
double nearest2(const Entry &p, const std::vector<Entry> &points, int dimensions)
{
    double best = 1e30;
    for (const Entry &q : points)
        best = std::min(best, distance2(p, q, dimensions));
    return best;
}

// Grid of squared distances from each cell centre to the nearest point placed so far.
class DistanceField
{
public:
    DistanceField(int dimensions, int cells)
        : m_dimensions(dimensions)
        , m_cells(cells)
    {
        m_extent[0] = cells;
        m_extent[1] = dimensions > 1 ? cells : 1;
        m_extent[2] = dimensions > 2 ? cells : 1;
        m_values.assign(std::size_t(m_extent[0]) * m_extent[1] * m_extent[2], 1e30f);
    }

    // Lowers the field around p; only cells closer to p than the current maximum can change.
    void add(const Entry &p)
    {
        double pos[3];
        for (int k = 0; k < 3; ++k)
            pos[k] = k < m_dimensions ? p.coords[k] / double(LatticeSteps) : 0.0;
        const double radius = std::min(0.5, std::sqrt(double(maximum())));
        int reach[3];
        for (int k = 0; k < 3; ++k)
            reach[k] = k < m_dimensions ? std::min(m_cells / 2, int(radius * m_cells) + 2) : 0;
        int centre[3];
        for (int k = 0; k < 3; ++k)
            centre[k] = int(std::floor(pos[k] * m_extent[k]));

        for (int dz = -reach[2]; dz <= reach[2]; ++dz) {
            const int z = wrap(centre[2] + dz, m_extent[2]);
            const double ddz = m_dimensions > 2 ? torus((z + 0.5) / m_extent[2] - pos[2]) : 0.0;
            for (int dy = -reach[1]; dy <= reach[1]; ++dy) {
                const int y = wrap(centre[1] + dy, m_extent[1]);
                const double ddy = m_dimensions > 1 ? torus((y + 0.5) / m_extent[1] - pos[1]) : 0.0;
                for (int dx = -reach[0]; dx <= reach[0]; ++dx) {
                    const int x = wrap(centre[0] + dx, m_extent[0]);
                    const double ddx = torus((x + 0.5) / m_extent[0] - pos[0]);
                    const float d2 = float(ddx * ddx + ddy * ddy + ddz * ddz);
                    float &value = m_values[(std::size_t(z) * m_extent[1] + y) * m_extent[0] + x];
                    if (d2 < value)
                        value = d2;
                }
            }
        }
    }

    float maximum() const { return *std::max_element(m_values.begin(), m_values.end()); }

    // The lattice point at the centre of the first cell holding the maximum.
    Entry farthest() const
    {
        const std::size_t index
            = std::size_t(std::max_element(m_values.begin(), m_values.end()) - m_values.begin());
        const int cell[3] = {int(index % m_extent[0]), int(index / m_extent[0] % m_extent[1]),
            int(index / (std::size_t(m_extent[0]) * m_extent[1]))};
        Entry e;
        for (int k = 0; k < m_dimensions; ++k)
            e.coords[k] = std::min(
                LatticeSteps - 1, int(std::lround((cell[k] + 0.5) / m_extent[k] * LatticeSteps)));
        return e;
    }

private:
    static int wrap(int i, int n) { return ((i % n) + n) % n; }
    static double torus(double d)
    {
        d = std::fabs(d);
        return std::min(d, 1.0 - d);
    }

    int m_dimensions;
    int m_cells;
    int m_extent[3];
    std::vector<float> m_values;
};

// Moves p over the lattice while that increases its distance to the nearest obstacle.
Entry refine(Entry p, const std::vector<Entry> &obstacles, int dimensions, int startStep)
{
    double best = nearest2(p, obstacles, dimensions);
    for (int step = startStep; step >= 1; step /= 2) {
        bool moved = true;
        while (moved) {
            moved = false;
            for (int k = 0; k < dimensions && !moved; ++k) {
                for (int sign = -1; sign <= 1 && !moved; sign += 2) {
                    Entry q = p;
                    q.coords[k] = ((q.coords[k] + sign * step) % LatticeSteps + LatticeSteps)
                        % LatticeSteps;
                    const double d = nearest2(q, obstacles, dimensions);
                    if (d > best) {
                        best = d;
                        p = q;
                        moved = true;
                    }
                }
            }
        }
    }
    return p;
}

bool generate(const TableSpec &spec, std::vector<Entry> &table)
{
    table = spec.prefix;
    DistanceField field(spec.dimensions, spec.gridCells);
    std::vector<Entry> obstacles = table;
    for (const auto &pin : spec.pinned)
        obstacles.push_back(pin.second);
    for (const Entry &e : obstacles)
        field.add(e);

    const int cellLattice = LatticeSteps / spec.gridCells;
    while (int(table.size()) < spec.size) {
        const int n = int(table.size());
        const auto pin = spec.pinned.find(n);
        Entry next;
        if (pin != spec.pinned.end()) {
            next = pin->second;
        } else {
            next = refine(field.farthest(), obstacles, spec.dimensions, std::max(1, cellLattice));
            obstacles.push_back(next);
            field.add(next);
        }
        table.push_back(next);
    }

    // The guarantee, checked on the final values.
    double worstRatio = 1e30;
    int worstEntry = -1;
    bool ok = true;
    for (int n = 1; n < spec.size; ++n) {
        const std::vector<Entry> earlier(table.begin(), table.begin() + n);
        const double d = std::sqrt(nearest2(table[std::size_t(n)], earlier, spec.dimensions));
        const double required = spec.minimumSpacing(n);
        if (d / required < worstRatio) {
            worstRatio = d / required;
            worstEntry = n;
        }
        if (d < required) {
            std::fprintf(stderr, "%s: entry %d lies %.6f from an earlier entry, needs %.6f\n",
                spec.name, n, d, required);
            ok = false;
        }
    }
    std::fprintf(stderr, "%s: tightest entry %d at %.4f times the required spacing\n", spec.name,
        worstEntry, worstRatio);
    return ok;
}

Entry lattice(double x, double y = 0.0, double z = 0.0)
{
    Entry e;
    e.coords[0] = int(std::lround(x * LatticeSteps));
    e.coords[1] = int(std::lround(y * LatticeSteps));
    e.coords[2] = int(std::lround(z * LatticeSteps));
    return e;
}

void printValue(int v)
{
    std::printf("%d.%05df", v / LatticeSteps, v % LatticeSteps);
}

void printTable(const TableSpec &spec, const std::vector<Entry> &table)
{
    const int perLine = spec.dimensions == 1 ? 8 : (spec.dimensions == 2 ? 4 : 3);
    if (spec.dimensions == 1)
        std::printf("\nconst float %s[%d] = {\n", spec.name, spec.size);
    else
        std::printf("\nconst float %s[%d][%d] = {\n", spec.name, spec.size, spec.dimensions);
    for (int i = 0; i < spec.size; ++i) {
        if (i % perLine == 0)
            std::printf("   ");
        std::printf(" ");
        if (spec.dimensions > 1)
            std::printf("{");
        for (int k = 0; k < spec.dimensions; ++k) {
            if (k > 0)
                std::printf(", ");
            printValue(table[std::size_t(i)].coords[k]);
        }
        if (spec.dimensions > 1)
            std::printf("}");
        std::printf(",");
        if (i % perLine == perLine - 1 || i == spec.size - 1)
            std::printf("\n");
    }
    std::printf("};\n");
}

} // namespace

int main()
{
    const std::vector<TableSpec> specs = {
        {"bc_sample_tab_1d", 1, 512, 1 << 20,
            {lattice(0.01114), lattice(0.4825), lattice(0.2328), lattice(0.3737), lattice(0.72622),
                lattice(0.88272), lattice(0.58617), lattice(0.14838)},
            {}, [](int n) { return 0.32 / n; }},
        {"bc_sample_tab_2d", 2, 2048, 2048,
            {lattice(0.88639, 0.27529), lattice(0.38848, 0.31989), lattice(0.68175, 0.84818),
                lattice(0.00265, 0.96494)},
            {}, [](int n) { return (n >= 6 ? 0.66 : 0.49) / std::sqrt(double(n)); }},
        {"bc_sample_tab_3d", 3, 512, 128,
            {lattice(0.03314, 0.52852, 0.64812), lattice(0.65685, 0.05246, 0.00299),
                lattice(0.81213, 0.99194, 0.49913), lattice(0.21744, 0.92474, 0.83343)},
            {{511, lattice(0.98337, 0.86526, 0.68349)}},
            [](int n) { return 0.52 / std::cbrt(double(n)); }},
    };

    std::vector<std::vector<Entry>> tables(specs.size());
    bool ok = true;
    for (std::size_t i = 0; i < specs.size(); ++i)
        ok = generate(specs[i], tables[i]) && ok;
    if (!ok)
        return 1;

    std::printf(
        "// Generated by tools/gen_sample_tables.cpp; do not edit. Regenerate with the commands\n"
        "// at the top of that file.\n\n"
        "#include \"sampletables.h\"\n\n"
        "// clang-format off\n"
        "namespace LTTracer {\n");
    for (std::size_t i = 0; i < specs.size(); ++i)
        printTable(specs[i], tables[i]);
    std::printf("\n} // namespace LTTracer\n// clang-format on\n");
    return 0;
}
