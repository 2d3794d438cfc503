#include "FacetryFairing.h"

#include "FacetryFairingImpl.h"

#include <Eigen/SuperLUSupport>

#include <cmath>
#include <fstream>
#include <iostream>
#include <limits>
#include <utility>
#include <vector>

namespace Facetry {

namespace {

constexpr double pi = 3.14159265358979323846;

using Row = std::vector<std::pair<unsigned, double>>;

// Sets the weight of a column of a constraint row: a later weight for the same column replaces
// the earlier one, as the rows are written by assignment.
void assign(Row &row, unsigned column, double weight)
{
    for (std::pair<unsigned, double> &entry : row) {
        if (entry.first == column) {
            entry.second = weight;
            return;
        }
    }
    row.emplace_back(column, weight);
}

// Whether the matrix's rows and columns can be paired through its stored entries so that every
// column gets a row of its own (a perfect matching, found by Hopcroft and Karp's method). A matrix
// without one is singular whatever its values.
bool hasFullStructuralRank(const Eigen::SparseMatrix<double> &matrix)
{
    const int size = static_cast<int>(matrix.cols());
    if (matrix.rows() != size)
        return false;
    const int *starts = matrix.outerIndexPtr();
    const int *rows = matrix.innerIndexPtr();
    const int *nonZeros = matrix.innerNonZeroPtr();
    const auto begin = [&](int column) { return starts[column]; };
    const auto end = [&](int column) {
        return nonZeros ? starts[column] + nonZeros[column] : starts[column + 1];
    };
    constexpr int none = -1;
    constexpr int unreached = std::numeric_limits<int>::max();
    std::vector<int> columnOfRow(static_cast<size_t>(size), none);
    std::vector<int> rowOfColumn(static_cast<size_t>(size), none);
    int matched = 0;
    for (int column = 0; column < size; ++column) {
        for (int at = begin(column); at < end(column); ++at) {
            if (columnOfRow[static_cast<size_t>(rows[at])] == none) {
                columnOfRow[static_cast<size_t>(rows[at])] = column;
                rowOfColumn[static_cast<size_t>(column)] = rows[at];
                ++matched;
                break;
            }
        }
    }

    std::vector<int> level(static_cast<size_t>(size));
    std::vector<int> next(static_cast<size_t>(size));
    std::vector<int> queue;
    std::vector<int> path;
    while (matched < size) {
        // Layers of alternating paths from the unmatched columns.
        queue.clear();
        for (int column = 0; column < size; ++column) {
            const bool free = rowOfColumn[static_cast<size_t>(column)] == none;
            level[static_cast<size_t>(column)] = free ? 0 : unreached;
            if (free)
                queue.push_back(column);
        }
        bool reachesFreeRow = false;
        for (size_t head = 0; head < queue.size(); ++head) {
            const int column = queue[head];
            for (int at = begin(column); at < end(column); ++at) {
                const int owner = columnOfRow[static_cast<size_t>(rows[at])];
                if (owner == none) {
                    reachesFreeRow = true;
                } else if (level[static_cast<size_t>(owner)] == unreached) {
                    level[static_cast<size_t>(owner)] = level[static_cast<size_t>(column)] + 1;
                    queue.push_back(owner);
                }
            }
        }
        if (!reachesFreeRow)
            return false;

        // Disjoint shortest augmenting paths, walked depth first without recursion.
        for (int column = 0; column < size; ++column)
            next[static_cast<size_t>(column)] = begin(column);
        for (int root = 0; root < size; ++root) {
            if (rowOfColumn[static_cast<size_t>(root)] != none)
                continue;
            path.assign(1, root);
            while (!path.empty()) {
                const int column = path.back();
                int &at = next[static_cast<size_t>(column)];
                if (at == end(column)) {
                    level[static_cast<size_t>(column)] = unreached;
                    path.pop_back();
                    continue;
                }
                const int row = rows[at++];
                const int owner = columnOfRow[static_cast<size_t>(row)];
                if (owner == none) {
                    // Flip the path: each column takes the row it went through.
                    int freeRow = row;
                    for (size_t i = path.size(); i-- > 0;) {
                        const int onPath = path[i];
                        const int previous = rowOfColumn[static_cast<size_t>(onPath)];
                        rowOfColumn[static_cast<size_t>(onPath)] = freeRow;
                        columnOfRow[static_cast<size_t>(freeRow)] = onPath;
                        freeRow = previous;
                    }
                    ++matched;
                    break;
                }
                if (level[static_cast<size_t>(owner)] == level[static_cast<size_t>(column)] + 1)
                    path.push_back(owner);
            }
        }
    }
    return true;
}

} // namespace

Fairing::Fairing() = default;

Fairing::~Fairing() = default;

void Fairing::fairMesh(SharedPointer<Mesh> mesh)
{
    if (!mesh)
        return;
    Impl impl(mesh);
    impl.fairBaseMesh();
}

// --- the working object

Fairing::Impl::Impl(SharedPointer<Mesh> target)
    : mesh(target)
    , kernel(target->getMeshData().data())
{
    const auto lookUp = [this](auto &handle, const char *name) {
        if (!kernel.get_property_handle(handle, name)) {
            kernel.add_property(handle, name);
            propertiesAdded = true;
        }
    };
    lookUp(networkControlProperty, MeshPropertyName::networkControl);
    lookUp(networkCornerProperty, MeshPropertyName::networkCorner);
    lookUp(sharpnessProperty, MeshPropertyName::edgeSharpness);
    lookUp(networkEdgeProperty, MeshPropertyName::networkEdge);
    lookUp(multiFacesProperty, MeshPropertyName::multiFaces);
}

Fairing::Impl::~Impl() = default;

void Fairing::Impl::fairBaseMesh()
{
    // Vertex normals are summed from the face normals, so those come first. Normals that exist
    // are left as they are.
    bool changed = propertiesAdded;
    if (!kernel.has_face_normals()) {
        kernel.request_face_normals();
        kernel.update_face_normals();
        changed = true;
    }
    if (!kernel.has_vertex_normals()) {
        kernel.request_vertex_normals();
        kernel.update_vertex_normals();
        changed = true;
    }
    if (kernel.property(multiFacesProperty).value)
        changed = minimizeFairnessFunction() || changed;
    if (changed)
        mesh->markEdited();
}

bool Fairing::Impl::minimizeFairnessFunction()
{
    numberVertices();
    // An empty mesh, or one of isolated vertices only, has nothing to fair.
    if (vertexCount == 0)
        return false;

    SparseMatrix system;
    Eigen::VectorXd rightHandSide;
    buildSystem(system, rightHandSide);
    Eigen::VectorXd solution;
    if (!solveLinearEq(system, rightHandSide, solution))
        return false;

    // The multipliers at the end of the solution are not used. A position beyond the range of
    // float would become infinite: such a solution counts as a failure as well.
    const Eigen::Index unknowns = 3 * Eigen::Index(vertexCount);
    if (solution.head(unknowns).cwiseAbs().maxCoeff() > double(std::numeric_limits<float>::max()))
        return false;
    for (auto vertex : kernel.vertices()) {
        const unsigned i = vertexIndex[static_cast<size_t>(vertex.idx())];
        if (i == noIndex)
            continue;
        const Eigen::Index at = 3 * Eigen::Index(i);
        kernel.set_point(vertex,
            OpenMesh::Vec3f(static_cast<float>(solution[at]), static_cast<float>(solution[at + 1]),
                static_cast<float>(solution[at + 2])));
    }
    return true;
}

void Fairing::Impl::numberVertices()
{
    vertexIndex.assign(kernel.n_vertices(), noIndex);
    controlIndex.assign(kernel.n_vertices(), noIndex);
    vertexCount = 0;
    controlCount = 0;
    // Deleted vertices (the walk skips them) and vertices without edges take no part: the first
    // would leave empty rows, the second have no ring, only a weight on themselves that would
    // pull them to the origin.
    for (auto vertex : kernel.vertices()) {
        if (kernel.is_isolated(vertex))
            continue;
        const size_t slot = static_cast<size_t>(vertex.idx());
        vertexIndex[slot] = vertexCount++;
        if (kernel.property(networkControlProperty, vertex).value)
            controlIndex[slot] = controlCount++;
    }
}

void Fairing::Impl::buildSystem(SparseMatrix &system, Eigen::VectorXd &rightHandSide)
{
    const unsigned d = 3;
    Entries entries;
    createFairnessMatrix(entries, d);
    Entries basis;
    Eigen::VectorXd c;
    createBasisMatrix(basis, c, d);

    const int unknowns = static_cast<int>(d * vertexCount);
    const int size = unknowns + static_cast<int>(d * controlCount);
    entries.reserve(entries.size() + 2 * basis.size());
    for (const Eigen::Triplet<double> &entry : basis) {
        entries.emplace_back(unknowns + entry.row(), entry.col(), entry.value());
        entries.emplace_back(entry.col(), unknowns + entry.row(), entry.value());
    }
    basis = Entries();

    system.resize(size, size);
    // Repeated positions add up in the order of the list; what adds up to exactly 0 is dropped,
    // as a dense matrix scanned for its non-zero entries would not hand it over either.
    system.setFromTriplets(entries.begin(), entries.end());
    entries = Entries();
    system.prune([](const Eigen::Index &, const Eigen::Index &, const double &value) {
        return value != 0.0;
    });
    system.makeCompressed();

    rightHandSide = Eigen::VectorXd::Zero(size);
    rightHandSide.tail(c.size()) = c;
}

void Fairing::Impl::createFairnessMatrix(Entries &energy, unsigned d)
{
    std::vector<unsigned> ring;
    std::vector<double> a, b, c;
    for (auto vertex : kernel.vertices()) {
        const unsigned i = vertexIndex[static_cast<size_t>(vertex.idx())];
        if (i == noIndex || isCreasedVertex(vertex))
            continue;
        ring.assign(1, i);
        for (auto neighbour : kernel.vv_range(vertex))
            ring.push_back(vertexIndex[static_cast<size_t>(neighbour.idx())]);
        const unsigned n = static_cast<unsigned>(ring.size() - 1);
        a.resize(ring.size());
        b.resize(ring.size());
        c.resize(ring.size());
        for (unsigned p = 0; p <= n; ++p)
            calcParams(i, ring[p], n, p, a[p], b[p], c[p]);
        for (unsigned p = 0; p <= n; ++p) {
            for (unsigned q = 0; q <= n; ++q) {
                const double w = a[p] * a[q] + b[p] * b[q] + c[p] * c[q];
                for (unsigned k = 0; k < d; ++k) {
                    energy.emplace_back(
                        static_cast<int>(d * ring[p] + k), static_cast<int>(d * ring[q] + k), w);
                }
            }
        }
    }
}

void Fairing::Impl::calcParams(
    unsigned centre, unsigned index, unsigned n, unsigned p, double &a, double &b, double &c)
{
    if (index == centre) {
        a = 0.0;
        b = 0.0;
        c = -1.0;
        return;
    }
    const double count = static_cast<double>(n);
    if (n == 4) {
        // The same angle as the general rule gives, but the factor 0.25 instead of 2/n = 0.5.
        const double angle = static_cast<double>(p) * pi;
        a = 0.25 * std::cos(angle);
        b = 0.25 * std::sin(angle);
    } else {
        const double angle = 4.0 * pi * static_cast<double>(p) / count;
        a = (2.0 / count) * std::cos(angle);
        b = (2.0 / count) * std::sin(angle);
    }
    c = 1.0 / count;
}

void Fairing::Impl::createBasisMatrix(Entries &basis, Eigen::VectorXd &c, unsigned d)
{
    c = Eigen::VectorXd::Zero(Eigen::Index(d) * Eigen::Index(controlCount));
    Row row;
    for (auto vertex : kernel.vertices()) {
        const size_t slot = static_cast<size_t>(vertex.idx());
        const unsigned j = controlIndex[slot];
        if (j == noIndex)
            continue;
        const unsigned i = vertexIndex[slot];
        const unsigned valence = kernel.valence(vertex);
        row.clear();
        if (kernel.property(networkCornerProperty, vertex).value && valence > 2)
            cornerRow(vertex, i, valence, row);
        else
            curveRow(vertex, i, row);
        for (const std::pair<unsigned, double> &entry : row) {
            for (unsigned k = 0; k < d; ++k) {
                basis.emplace_back(static_cast<int>(d * j + k),
                    static_cast<int>(d * entry.first + k), entry.second);
            }
        }
        if (d > 6)
            continue;
        const OpenMesh::Vec3f point = kernel.point(vertex);
        const OpenMesh::Vec3f normal
            = kernel.has_vertex_normals() ? kernel.normal(vertex) : OpenMesh::Vec3f(0, 0, 0);
        for (unsigned k = 0; k < d; ++k)
            c[Eigen::Index(d * j + k)] = k < 3 ? double(point[int(k)]) : double(normal[int(k - 3)]);
    }
}

void Fairing::Impl::cornerRow(
    const OpenMesh::VertexHandle &vertex, unsigned centre, unsigned valence, Row &row)
{
    std::vector<unsigned> edgeNeighbours;
    for (auto neighbour : kernel.vv_range(vertex)) {
        const unsigned number = vertexIndex[static_cast<size_t>(neighbour.idx())];
        if (isValidIdx(edgeNeighbours, number))
            edgeNeighbours.push_back(number);
    }
    // The corners of the faces around the vertex that are not its neighbours: for quads the
    // vertex opposite it in each face.
    std::vector<unsigned> faceNeighbours;
    for (auto face : kernel.vf_range(vertex)) {
        for (auto halfedge : kernel.fh_range(face)) {
            for (const OpenMesh::VertexHandle end :
                {kernel.from_vertex_handle(halfedge), kernel.to_vertex_handle(halfedge)}) {
                if (end == vertex)
                    continue;
                const unsigned number = vertexIndex[static_cast<size_t>(end.idx())];
                if (isValidIdx(edgeNeighbours, number) && isValidIdx(faceNeighbours, number))
                    faceNeighbours.push_back(number);
            }
        }
    }
    if (edgeNeighbours.size() != valence)
        std::cout << "Not enough control points" << std::flush;

    if (isCreasedVertex(vertex)) {
        assign(row, centre, 1.0);
        return;
    }
    const double n = static_cast<double>(valence);
    const double edgeWeight = 4.0 / (9.0 * n);
    const double faceWeight = 1.0 / (9.0 * n);
    double sum = 0.0;
    for (unsigned number : edgeNeighbours) {
        assign(row, number, edgeWeight);
        sum += edgeWeight;
    }
    for (unsigned number : faceNeighbours) {
        assign(row, number, faceWeight);
        sum += faceWeight;
    }
    assign(row, centre, 1.0 - sum);
}

void Fairing::Impl::curveRow(const OpenMesh::VertexHandle &vertex, unsigned centre, Row &row)
{
    // The neighbours on the two sides of the curve through the vertex: the network edges around
    // it separate them.
    std::vector<unsigned> sides[2];
    int side = 0;
    for (auto halfedge : kernel.vih_range(vertex)) {
        if (kernel.property(networkEdgeProperty, kernel.edge_handle(halfedge)).value) {
            side = 1 - side;
            continue;
        }
        OpenMesh::VertexHandle end = kernel.from_vertex_handle(halfedge);
        if (end == vertex)
            end = kernel.to_vertex_handle(halfedge);
        const unsigned number = vertexIndex[static_cast<size_t>(end.idx())];
        if (isValidIdx(sides[0], number) && isValidIdx(sides[1], number))
            sides[side].push_back(number);
    }

    if (isCreasedVertex(vertex)) {
        assign(row, centre, 1.0);
        return;
    }
    double sum = 0.0;
    for (const std::vector<unsigned> &list : sides) {
        if (list.empty())
            continue;
        const double weight = (1.0 / 6.0) / static_cast<double>(list.size());
        for (unsigned number : list) {
            assign(row, number, weight);
            sum += weight;
        }
    }
    assign(row, centre, 1.0 - sum);
}

bool Fairing::Impl::isValidIdx(const std::vector<unsigned> &list, unsigned index)
{
    for (unsigned entry : list) {
        if (entry == index)
            return false;
    }
    return true;
}

unsigned Fairing::Impl::sharpEdgeCount(const OpenMesh::VertexHandle &vertex, unsigned limit) const
{
    unsigned count = 0;
    for (auto edge : kernel.ve_range(vertex)) {
        if (kernel.property(sharpnessProperty, edge).value && ++count >= limit)
            break;
    }
    return count;
}

bool Fairing::Impl::isCreasedVertex(const OpenMesh::VertexHandle &vertex) const
{
    return sharpEdgeCount(vertex, 2) >= 2;
}

bool Fairing::Impl::isCreasedCorner(const OpenMesh::VertexHandle &vertex) const
{
    return sharpEdgeCount(vertex, 3) >= 3;
}

bool Fairing::Impl::solveLinearEq(
    const SparseMatrix &system, const Eigen::VectorXd &rightHandSide, Eigen::VectorXd &x)
{
    if (system.rows() == 0 || system.rows() != system.cols()
        || rightHandSide.size() != system.rows())
        return false;
    // SuperLU's pivot search writes out of bounds when a column has no row left to pivot on,
    // which only a structurally singular matrix leads to: such a system never reaches it.
    if (!hasFullStructuralRank(system))
        return false;
    // SuperLU reports a pivot that comes out exactly zero; a system that is singular only up to
    // rounding gives huge or non-finite values instead, and those that are not finite count as a
    // failure too.
    Eigen::SuperLU<SparseMatrix> solver;
    solver.compute(system);
    if (solver.info() != Eigen::Success)
        return false;
    Eigen::VectorXd solution = solver.solve(rightHandSide);
    if (solver.info() != Eigen::Success || !solution.allFinite())
        return false;
    x = std::move(solution);
    return true;
}

void Fairing::Impl::exportMatrix(const Eigen::MatrixXd &matrix, const std::string &fileName)
{
    std::ofstream file(fileName, std::ios::out | std::ios::trunc);
    if (!file) {
        std::cout << "Unable to open file" << std::flush;
        return;
    }
    file << matrix;
}

} // namespace Facetry
