#include "lton_weld_tool.h"

#include "lton_toolfactory.h"

#include "ltu_params_choice.h"
#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"

#include "FacetryMeshImpl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>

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

// One candidate in its grid cell.
struct CellEntry
{
    std::int64_t x, y, z;
    int vertex;
};

bool cellBefore(std::int64_t ax, std::int64_t ay, std::int64_t az, const CellEntry &b)
{
    return std::tie(ax, ay, az) < std::tie(b.x, b.y, b.z);
}

// The cell coordinate of a value; far values share the outermost cells, which costs comparisons
// but never loses a pair (the final test is always the exact one).
std::int64_t cellOf(float value, double cellSize)
{
    const double limit = 4.0e18;
    const double q = std::floor(double(value) / cellSize);
    return std::int64_t(std::max(-limit, std::min(limit, q)));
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
    // every cell coordinate, whatever the rounding of the division.
    const double cellSize = double(threshold) * (1.0 + 1e-5);
    std::vector<CellEntry> entries;
    entries.reserve(candidates.size());
    for (int v : candidates) {
        const float *p = positions + 3 * std::size_t(v);
        // A coordinate that is not finite is close to nothing.
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            continue;
        entries.push_back(
            {cellOf(p[0], cellSize), cellOf(p[1], cellSize), cellOf(p[2], cellSize), v});
    }
    std::sort(entries.begin(), entries.end(), [](const CellEntry &a, const CellEntry &b) {
        return std::tie(a.x, a.y, a.z, a.vertex) < std::tie(b.x, b.y, b.z, b.vertex);
    });

    // The occupied cells in order: cellStart[i] is the first entry of cell i.
    std::vector<std::size_t> cellStart;
    cellStart.reserve(entries.size() + 1);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i == 0 || entries[i].x != entries[i - 1].x || entries[i].y != entries[i - 1].y
            || entries[i].z != entries[i - 1].z)
            cellStart.push_back(i);
    }
    const std::size_t cellCount = cellStart.size();
    cellStart.push_back(entries.size());

    // For each of the nine columns (dx, dy) around a cell, the cells (x + dx, y + dy, z - 1 .. z +
    // 1) are consecutive in the order, and their first one only moves forward as the cells are
    // walked in order: one cursor per column finds them all in one pass.
    std::size_t cursor[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (std::size_t cell = 0; cell < cellCount; ++cell) {
        const CellEntry &here = entries[cellStart[cell]];
        for (int column = 0; column < 9; ++column) {
            const std::int64_t x = here.x + column / 3 - 1;
            const std::int64_t y = here.y + column % 3 - 1;
            const std::int64_t z = here.z - 1;
            std::size_t &c = cursor[column];
            while (c < cellCount
                && cellBefore(entries[cellStart[c]].x, entries[cellStart[c]].y,
                    entries[cellStart[c]].z, CellEntry {x, y, z, 0}))
                ++c;
            for (std::size_t other = c; other < cellCount; ++other) {
                const CellEntry &there = entries[cellStart[other]];
                if (there.x != x || there.y != y || there.z > here.z + 1)
                    break;
                for (std::size_t i = cellStart[cell]; i < cellStart[cell + 1]; ++i) {
                    const int a = entries[i].vertex;
                    const float *pa = positions + 3 * std::size_t(a);
                    for (std::size_t j = cellStart[other]; j < cellStart[other + 1]; ++j) {
                        const int b = entries[j].vertex;
                        if (b == a || !closer(pa, positions + 3 * std::size_t(b), threshold))
                            continue;
                        int &r = replacement[std::size_t(a)];
                        r = std::min(r < 0 ? a : r, b);
                    }
                }
            }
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
