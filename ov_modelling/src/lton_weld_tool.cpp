#include "lton_weld_tool.h"

#include "lton_toolfactory.h"

#include "ltu_params_choice.h"
#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"

#include "FacetryMeshImpl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace LTOVNodes {

namespace {

using Kernel = Facetry::MeshKernel;
using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;

const char WeldContainer[] = "weld";

// The one closeness test of the weld: the Euclidean distance in float, strictly below threshold.
// Symmetric in a and b (the differences only change sign).
inline bool closer(const float *a, const float *b, float threshold)
{
    const float dx = a[0] - b[0];
    const float dy = a[1] - b[1];
    const float dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz) < threshold;
}

// The cell coordinate of a value; far values share the outermost cells, which costs comparisons
// but never loses a pair (the final test is always the exact one).
std::int64_t cellOf(float value, double cellSize)
{
    const double limit = 4.0e18;
    const double q = std::floor(double(value) / cellSize);
    return std::int64_t(std::max(-limit, std::min(limit, q)));
}

// A number and the index it belongs to: a candidate and the number of its cell, or an entry and
// its offset along one axis.
struct NumberedIndex
{
    std::uint64_t number;
    int index;
};

// Sorts by number, none above highest: a least-significant-digit radix sort, a few passes over
// the numbers' bits in place of the comparisons of a general sort. Stable.
void sortByNumber(std::vector<NumberedIndex> &items, std::uint64_t highest)
{
    const int digitBits = 11;
    const std::size_t digits = std::size_t(1) << digitBits;
    std::vector<NumberedIndex> sorted(items.size());
    std::vector<std::size_t> next(digits);
    for (int shift = 0; shift < 64 && (highest >> shift) != 0; shift += digitBits) {
        std::fill(next.begin(), next.end(), 0);
        for (const NumberedIndex &item : items)
            ++next[(item.number >> shift) & (digits - 1)];
        std::size_t first = 0;
        for (std::size_t &n : next) {
            const std::size_t count = n;
            n = first;
            first += count;
        }
        for (const NumberedIndex &item : items)
            sorted[next[(item.number >> shift) & (digits - 1)]++] = item;
        items.swap(sorted);
    }
}

// Renumbers the offsets along one axis (three per entry) by rank, with one unused number between
// offsets that are not adjacent: the order and which offsets are adjacent stay, and the axis
// shrinks to fewer than two numbers per entry. Answers the highest offset now.
std::uint64_t compressAxis(std::vector<std::uint64_t> &offsets, int axis, std::uint64_t highest)
{
    const std::size_t count = offsets.size() / 3;
    std::vector<NumberedIndex> order(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = {offsets[3 * i + std::size_t(axis)], int(i)};
    sortByNumber(order, highest);
    std::uint64_t number = 0;
    for (std::size_t j = 0; j < count; ++j) {
        if (j > 0 && order[j].number != order[j - 1].number)
            number += order[j].number - order[j - 1].number == 1 ? 1 : 2;
        offsets[3 * std::size_t(order[j].index) + std::size_t(axis)] = number;
    }
    return number;
}

} // namespace

std::vector<int> weldReplacements(
    const float *positions, int vertexCount, const std::vector<int> &candidates, float threshold)
{
    std::vector<int> replacement(std::size_t(std::max(vertexCount, 0)), -1);
    // No distance is below a threshold that is not positive (or not a number).
    if (!(threshold > 0.0f) || candidates.empty())
        return replacement;

    // Cells a little wider than the threshold: two points closer than it differ by at most one in
    // every cell coordinate, whatever the rounding of the division. The coordinates are kept as
    // offsets from the lowest along each axis (first with the sign bit flipped, which keeps their
    // order in unsigned numbers).
    const double cellSize = double(threshold) * (1.0 + 1e-5);
    const std::uint64_t signBit = std::uint64_t(1) << 63;
    std::vector<std::uint64_t> offsets;
    std::vector<int> vertices;
    offsets.reserve(3 * candidates.size());
    vertices.reserve(candidates.size());
    for (int v : candidates) {
        const float *p = positions + 3 * std::size_t(v);
        // A coordinate that is not finite is close to nothing.
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            continue;
        for (int axis = 0; axis < 3; ++axis)
            offsets.push_back(std::uint64_t(cellOf(p[axis], cellSize)) ^ signBit);
        vertices.push_back(v);
    }
    const std::size_t count = vertices.size();
    if (count == 0)
        return replacement;
    std::uint64_t highest[3];
    for (int axis = 0; axis < 3; ++axis) {
        std::uint64_t low = offsets[std::size_t(axis)];
        std::uint64_t high = low;
        for (std::size_t i = 0; i < count; ++i) {
            low = std::min(low, offsets[3 * i + std::size_t(axis)]);
            high = std::max(high, offsets[3 * i + std::size_t(axis)]);
        }
        for (std::size_t i = 0; i < count; ++i)
            offsets[3 * i + std::size_t(axis)] -= low;
        highest[axis] = high - low;
    }

    // The cells are numbered in the order of (x, y, z) over the box they span, with an empty layer
    // on every side so that the neighbours of an occupied cell are numbered too and no neighbour
    // number stands for another cell: the 26 neighbours of number k are k + dx * strideX + dy *
    // strideY + dz. While the box has more than 2^62 cells, its longest axis is renumbered by rank
    // (compressAxis: a few far-out points then leave the others their own cells) or, once
    // renumbered, coarsened by halves (cells 2^shift wide along it): numbers that differ by at
    // most one still do so after the floor division, so the close pairs stay among neighbours, at
    // the cost of more comparisons.
    bool compressed[3] = {false, false, false};
    int shift[3] = {0, 0, 0};
    std::uint64_t size[3];
    const std::uint64_t limit = std::uint64_t(1) << 62;
    for (;;) {
        for (int axis = 0; axis < 3; ++axis)
            size[axis] = (highest[axis] >> shift[axis]) + 3;
        if (size[0] <= limit / size[1] && size[0] * size[1] <= limit / size[2])
            break;
        const int longest = int(std::max_element(size, size + 3) - size);
        if (compressed[longest]) {
            ++shift[longest];
        } else {
            highest[longest] = compressAxis(offsets, longest, highest[longest]);
            compressed[longest] = true;
        }
    }
    const std::uint64_t strideY = size[2];
    const std::uint64_t strideX = size[1] * size[2];

    std::vector<NumberedIndex> entries(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t *o = &offsets[3 * i];
        entries[i] = {((o[0] >> shift[0]) + 1) * strideX + ((o[1] >> shift[1]) + 1) * strideY
                + (o[2] >> shift[2]) + 1,
            vertices[i]};
    }
    sortByNumber(entries, size[0] * strideX - 1);

    // The occupied cells in order (cellNumbers[i] is the number of cell i, cellStart[i] its first
    // entry), and the points in the entries' order, read in place of the scattered positions.
    std::vector<std::uint64_t> cellNumbers;
    std::vector<std::size_t> cellStart;
    std::vector<float> points(3 * count);
    cellNumbers.reserve(count);
    cellStart.reserve(count + 1);
    for (std::size_t i = 0; i < count; ++i) {
        if (i == 0 || entries[i].number != entries[i - 1].number) {
            cellNumbers.push_back(entries[i].number);
            cellStart.push_back(i);
        }
        const float *p = positions + 3 * std::size_t(entries[i].index);
        std::copy(p, p + 3, points.begin() + std::ptrdiff_t(3 * i));
    }
    const std::size_t cellCount = cellNumbers.size();
    cellStart.push_back(count);

    // Each close pair once: the pairs within a cell, and those with the 13 neighbours numbered
    // after it (the closeness test is symmetric, so each pair answers for both of its vertices).
    // Those neighbours are the next cell along z and the four columns (dx, dy) of (0, 1), (1, -1),
    // (1, 0) and (1, 1), each three consecutive numbers from k + offset - 1; as the cells are
    // walked in order those numbers only grow, so one cursor per column finds them in one pass.
    const auto join = [&](std::size_t i, std::size_t j) {
        const int a = entries[i].index;
        const int b = entries[j].index;
        if (a == b || !closer(&points[3 * i], &points[3 * j], threshold))
            return;
        int &ra = replacement[std::size_t(a)];
        ra = std::min(ra < 0 ? a : ra, b);
        int &rb = replacement[std::size_t(b)];
        rb = std::min(rb < 0 ? b : rb, a);
    };
    const auto joinCells = [&](std::size_t cell, std::size_t other) {
        for (std::size_t i = cellStart[cell]; i < cellStart[cell + 1]; ++i) {
            for (std::size_t j = cellStart[other]; j < cellStart[other + 1]; ++j)
                join(i, j);
        }
    };
    const std::uint64_t columnOffsets[4] = {strideY, strideX - strideY, strideX, strideX + strideY};
    std::size_t cursor[4] = {0, 0, 0, 0};
    for (std::size_t cell = 0; cell < cellCount; ++cell) {
        const std::uint64_t number = cellNumbers[cell];
        for (std::size_t i = cellStart[cell]; i < cellStart[cell + 1]; ++i) {
            for (std::size_t j = i + 1; j < cellStart[cell + 1]; ++j)
                join(i, j);
        }
        if (cell + 1 < cellCount && cellNumbers[cell + 1] == number + 1)
            joinCells(cell, cell + 1);
        for (int column = 0; column < 4; ++column) {
            const std::uint64_t first = number + columnOffsets[column] - 1;
            std::size_t &c = cursor[column];
            while (c < cellCount && cellNumbers[c] < first)
                ++c;
            for (std::size_t other = c; other < cellCount && cellNumbers[other] <= first + 2;
                 ++other)
                joinCells(cell, other);
        }
    }
    return replacement;
}

// ---- MeshWeldCmd ----

MeshWeldCmd::MeshWeldCmd(Facetry::SharedPointer<Facetry::Mesh> mesh, float threshold,
    const std::vector<int> &vertexIds, const std::string &name)
    : Facetry::ReplaceMeshCmd(mesh, name)
    , m_threshold(threshold)
    , m_vertexIds(vertexIds)
{ }

MeshWeldCmd::~MeshWeldCmd() = default;

void MeshWeldCmd::doOperation(VAZevir::StatusObserver *observer)
{
    Q_UNUSED(observer)
    MeshPtr mesh = destMesh();
    if (!mesh)
        return;
    Kernel &k = mesh->getMeshData().data();
    const int vertexCount = int(k.n_vertices());

    std::vector<int> candidates;
    if (m_vertexIds.empty()) {
        candidates.reserve(std::size_t(vertexCount));
        for (int v = 0; v < vertexCount; ++v) {
            if (!k.status(OpenMesh::VertexHandle(v)).deleted())
                candidates.push_back(v);
        }
    } else {
        std::vector<char> listed(std::size_t(vertexCount), 0);
        for (int v : m_vertexIds) {
            if (v < 0 || v >= vertexCount || listed[std::size_t(v)]
                || k.status(OpenMesh::VertexHandle(v)).deleted())
                continue;
            listed[std::size_t(v)] = 1;
            candidates.push_back(v);
        }
    }

    static_assert(sizeof(Kernel::Point) == 3 * sizeof(float), "points are three packed floats");
    const std::vector<int> replacement = weldReplacements(
        reinterpret_cast<const float *>(k.points()), vertexCount, candidates, m_threshold);

    // The changed polygons with what they are re-created from.
    struct Rebuilt
    {
        std::size_t first;
        unsigned count;
        int material;
        int texture;
    };
    std::vector<Rebuilt> rebuilt;
    std::vector<int> changedFaces;
    std::vector<Facetry::VertexHandle> corners;
    std::vector<Facetry::Vec3> cornerUVs;
    const int faceCount = int(k.n_faces());
    for (int f = 0; f < faceCount; ++f) {
        const OpenMesh::FaceHandle face(f);
        if (k.status(face).deleted())
            continue;
        bool changed = false;
        for (auto it = k.cfh_ccwiter(face); it.is_valid(); ++it) {
            if (replacement[std::size_t(k.to_vertex_handle(*it).idx())] >= 0) {
                changed = true;
                break;
            }
        }
        if (!changed)
            continue;
        Rebuilt entry {corners.size(), 0, mesh->materialId(f), mesh->textureId(f)};
        for (auto it = k.cfh_ccwiter(face); it.is_valid(); ++it) {
            const int v = k.to_vertex_handle(*it).idx();
            const int r = replacement[std::size_t(v)];
            const Facetry::VertexHandle taken(r >= 0 ? r : v);
            const auto begin = corners.begin() + std::ptrdiff_t(entry.first);
            if (std::find(begin, corners.end(), taken) != corners.end())
                continue;
            corners.push_back(taken);
            cornerUVs.push_back(mesh->halfedgeTexCoord(it->idx()));
        }
        entry.count = unsigned(corners.size() - entry.first);
        changedFaces.push_back(f);
        rebuilt.push_back(entry);
    }

    for (int f : changedFaces)
        mesh->deleteFace(Facetry::FaceHandle(f), false);
    for (const Rebuilt &entry : rebuilt) {
        if (entry.count < 3)
            continue;
        const Facetry::FaceHandle face = mesh->addFace(&corners[entry.first], entry.count);
        if (face.idx() < 0)
            continue;
        mesh->setMaterialId(face.idx(), entry.material);
        mesh->setTextureId(face.idx(), entry.texture);
        // The face may have been added in reverse order: coordinates go by vertex.
        for (auto it = k.cfh_ccwiter(OpenMesh::FaceHandle(face.idx())); it.is_valid(); ++it) {
            const Facetry::VertexHandle v = Facetry::cvt(k.to_vertex_handle(*it));
            for (unsigned i = 0; i < entry.count; ++i) {
                if (corners[entry.first + i] == v) {
                    mesh->setHalfedgeTexCoord(it->idx(), cornerUVs[entry.first + i]);
                    break;
                }
            }
        }
    }
    mesh->deleteIsolatedVertices();
    mesh->collectGarbage();
}

// ---- WeldByThresholdUndo ----

WeldByThresholdUndo::WeldByThresholdUndo(const QString &text, NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager, IToolCallback *callback,
    VAZevir::IParameterContainer *container, bool selectedOnly)
    : MeshEditorCommandUndo(text, node, manager, callback, container, true)
    , m_threshold(container  ? container->getFloatParam(QStringLiteral("threshold"), 0)
              : selectedOnly ? WeldByThresholdVerticesTool::DefaultThreshold
                             : WeldByThresholdTool::DefaultThreshold)
    , m_selectedOnly(selectedOnly)
{ }

WeldByThresholdUndo::~WeldByThresholdUndo() = default;

void WeldByThresholdUndo::execute(NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    const QDomElement &parameters)
{
    Q_UNUSED(callback)
    Q_UNUSED(parameters)
    if (!node || !manager || !node->mesh())
        return;
    std::vector<int> ids;
    if (m_selectedOnly && shared)
        ids.assign(shared->selection.vertices.begin(), shared->selection.vertices.end());
    if (shared)
        shared->selection.clear();
    // An empty list means the whole mesh to the command: a selection-only weld without selected
    // vertices welds nothing rather than everything.
    if (m_selectedOnly && ids.empty())
        return;
    manager->execute(Facetry::SharedPointer<Facetry::Command>(
                         new MeshWeldCmd(node->mesh(), m_threshold, ids, std::string())),
        nullptr);
}

// ---- WeldByThresholdTool ----

WeldByThresholdTool::WeldByThresholdTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : MeshEditorTool(graphs, dispatcher, callback, params)
{
    if (!editor || !callback)
        return;
    callback->notifyChange(new WeldByThresholdUndo(QStringLiteral("Weld by Threshold"), editor,
        editor->commandManager, callback, params, false));
}

WeldByThresholdTool::~WeldByThresholdTool() = default;

ITool *WeldByThresholdTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<WeldByThresholdTool>(graphs, dispatcher, callback, params);
}

int WeldByThresholdTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    if (out) {
        *out = new VAZevir::ParameterContainer(QLatin1String(WeldContainer), QString());
        generateParams(*out, DefaultThreshold);
    }
    return MeshEditorTool::status(graphs, nullptr);
}

void WeldByThresholdTool::generateParams(
    VAZevir::IParameterContainer *container, float defaultThreshold)
{
    if (!container)
        return;
    VAZevir::ParameterList list(QStringLiteral("General settings"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), container, 1, false));
    list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("threshold"),
        tr("Threshold:"), container, nullptr, 1, 0.0001f, 10.0f, defaultThreshold, false, 1));
    list.moveToContainer(container);
    container->helpItem() = VAZevir::HelpItem(QStringLiteral("Weld by Threshold."),
        QStringLiteral(
            "Collapses Vertices located within the specified Threshold distance from each other."));
}

// ---- WeldByThresholdVerticesTool ----

WeldByThresholdVerticesTool::WeldByThresholdVerticesTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : MeshEditorTool(graphs, dispatcher, callback, params)
{
    if (!editor || !callback)
        return;
    callback->notifyChange(new WeldByThresholdUndo(QStringLiteral("Weld by Threshold"), editor,
        editor->commandManager, callback, params, true));
}

WeldByThresholdVerticesTool::~WeldByThresholdVerticesTool() = default;

ITool *WeldByThresholdVerticesTool::create(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<WeldByThresholdVerticesTool>(graphs, dispatcher, callback, params);
}

int WeldByThresholdVerticesTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    if (out) {
        *out = new VAZevir::ParameterContainer(QLatin1String(WeldContainer), QString());
        WeldByThresholdTool::generateParams(*out, DefaultThreshold);
    }
    if (graphs.isEmpty())
        return 0;
    const auto *found = dynamic_cast<const NodeMeshEditor *>(
        graphs.first()->findFirstNode(NodeMeshEditor::m_descriptor.uuid, false));
    if (!found || found->base_mesh() || isVertexSelected(graphs.first()) < 2)
        return 0;
    return MeshEditorTool::status(graphs, nullptr);
}

} // namespace LTOVNodes
