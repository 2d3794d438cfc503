#include "FacetryABF.h"

#include "FacetryLog.h"
#include "FacetryMesh.h"
#include "FacetryMeshTriangulator.h"
#include "FacetryShared.h"

#include "ltu_vector.h"

#include <Eigen/OrderingMethods>
#include <Eigen/SuperLUSupport>
#include <unsupported/Eigen/SparseExtra>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <utility>

namespace {

// The floats nearest 2 pi and pi.
const float TwoPi = 6.2831855f;
const float Pi = 3.1415927f;
// The gap between the pieces of one row, before the row is scaled.
const float PieceGap = 0.05f;

using SparseMatrix = HABFpp_lin::SparseMatrix;
using Setter = Eigen::RandomSetter<SparseMatrix, Eigen::StdMapTraits>;

VAZevir::Point pointOf(const OpenMesh::Vec3f &p)
{
    return VAZevir::Point(p[0], p[1], p[2]);
}

bool allFinite(const SparseMatrix &matrix)
{
    const float *values = matrix.valuePtr();
    return std::all_of(
        values, values + matrix.nonZeros(), [](float value) { return std::isfinite(value); });
}

// Eigen's SuperLU interface with the column ordering and pivoting chosen here. Eigen's own
// factorisation always orders the columns by COLAMD, which on the symmetric normal-equations
// matrices of the flattening fills in many times more than an approximate minimum-degree ordering
// of their structure (Eigen's AMD); with that ordering given as the column permutation, SuperLU's
// symmetric mode prefers the diagonal pivots, which keep the ordering's fill (the matrices are
// positive definite when they are regular).
class SymmetricOrderSuperLU : public Eigen::SuperLU<SparseMatrix>
{
public:
    void compute(const SparseMatrix &matrix)
    {
        analyzePattern(matrix);
        initFactorization(matrix);
        // The ordering permutes the matrix as P A P^T; SuperLU takes the column of A at each
        // place, the inverse.
        Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int> ordering;
        Eigen::AMDOrdering<int>()(matrix, ordering);
        const Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int> columns
            = ordering.inverse();
        for (int i = 0; i < int(matrix.rows()); ++i)
            m_q[i] = columns.indices()[i];
        m_sluOptions.ColPerm = MY_PERMC;
        m_sluOptions.SymmetricMode = YES;
        m_sluOptions.DiagPivotThresh = 0.001;
        int info = 0;
        float reciprocalPivotGrowth = 0;
        float conditionReciprocal = 0;
        float forwardError = 0;
        float backwardError = 0;
        StatInit(&m_sluStat);
        Eigen::SuperLU_gssvx(&m_sluOptions, &m_sluA, m_q.data(), m_p.data(), &m_sluEtree[0],
            &m_sluEqued, &m_sluRscale[0], &m_sluCscale[0], &m_sluL, &m_sluU, nullptr, 0, &m_sluB,
            &m_sluX, &reciprocalPivotGrowth, &conditionReciprocal, &forwardError, &backwardError,
            &m_sluStat, &info, float());
        StatFree(&m_sluStat);
        m_extractedDataAreDirty = true;
        m_info = info == 0 ? Eigen::Success : Eigen::NumericalIssue;
        m_factorizationIsOk = true;
    }
};

// Solves the normal equations system * x = rhs by a sparse LU factorisation. False when the
// system has a diagonal entry that is not positive (a normal-equations matrix with one has a zero
// row, so it is singular, and SuperLU must never meet a column without a pivot), a non-finite
// entry, or when the factorisation or solve fails or gives a non-finite value.
bool solveNormalEquations(
    const SparseMatrix &system, const HABFpp_lin::Vector &rhs, HABFpp_lin::Vector &x)
{
    if (system.rows() == 0 || system.rows() != system.cols() || rhs.size() != system.rows())
        return false;
    if (!allFinite(system) || !rhs.allFinite())
        return false;
    for (int column = 0; column < system.outerSize(); ++column) {
        const float diagonal = system.coeff(column, column);
        if (!(diagonal > 0.0f))
            return false;
    }
    SymmetricOrderSuperLU solver;
    solver.compute(system);
    if (solver.info() != Eigen::Success)
        return false;
    HABFpp_lin::Vector solution = solver.solve(rhs);
    if (solver.info() != Eigen::Success || !solution.allFinite())
        return false;
    x = std::move(solution);
    return true;
}

// Disjoint sets over vertex indices, for splitting the chart into pieces.
class VertexSets
{
public:
    explicit VertexSets(size_t count)
        : m_parent(count)
    {
        std::iota(m_parent.begin(), m_parent.end(), 0);
    }

    int find(int v)
    {
        while (m_parent[size_t(v)] != v) {
            m_parent[size_t(v)] = m_parent[size_t(m_parent[size_t(v)])];
            v = m_parent[size_t(v)];
        }
        return v;
    }

    void join(int a, int b)
    {
        a = find(a);
        b = find(b);
        if (a != b)
            m_parent[size_t(std::max(a, b))] = std::min(a, b);
    }

private:
    std::vector<int> m_parent;
};

// One piece of the chart: its triangles in chart order and how many listed faces they came from.
struct Piece
{
    std::vector<OpenMesh::FaceHandle> triangles;
    int listedFaces = 0;
    bool flattened = false;
    // The box of its normalised chart, and its place in the row.
    float width = 0.0f;
    float height = 0.0f;
    float offset = 0.0f;
};

} // namespace

namespace {

// Gives every fan of triangles around a vertex after the first its own vertex (a copy of the
// position, added to mesh) in corners: two triangles are in one fan around v when they are
// joined, through triangles around v, by sides from v. Fans are taken in the order of their
// first triangle.
void splitFans(Facetry::Mesh &mesh, std::vector<std::vector<int>> &corners)
{
    std::map<int, std::vector<size_t>> around;
    for (size_t t = 0; t < corners.size(); ++t) {
        for (int v : corners[t])
            around[v].push_back(t);
    }
    for (const auto &entry : around) {
        const int v = entry.first;
        const std::vector<size_t> &fan = entry.second;
        if (fan.size() < 2)
            continue;
        // Triangles around v joined through a shared other corner (the side from v to it).
        VertexSets sets(fan.size());
        std::map<int, size_t> firstWithCorner;
        for (size_t k = 0; k < fan.size(); ++k) {
            for (int w : corners[fan[k]]) {
                if (w == v)
                    continue;
                const auto found = firstWithCorner.emplace(w, k);
                if (!found.second)
                    sets.join(int(found.first->second), int(k));
            }
        }
        std::map<int, int> vertexOfFan;
        for (size_t k = 0; k < fan.size(); ++k) {
            const int root = sets.find(int(k));
            auto found = vertexOfFan.find(root);
            if (found == vertexOfFan.end()) {
                const int own
                    = vertexOfFan.empty() ? v : mesh.addVertex(Facetry::Vec3(mesh.vertex(v))).idx();
                found = vertexOfFan.emplace(root, own).first;
            }
            for (int &corner : corners[fan[k]]) {
                if (corner == v)
                    corner = found->second;
            }
        }
    }
}

} // namespace

bool directABF(VAZevir::StatusObserver *observer, Facetry::MeshKernel *target,
    Facetry::MeshKernel *geometry, const std::vector<int> &faceIds)
{
    HABFpp_lin flattener;
    return flattener.directABF(observer, target, geometry, faceIds);
}

HABFpp_lin::HABFpp_lin()
    : nInterior(0)
    , nChartVertices(0)
    , nChartFaces(0)
    , mesh(nullptr)
    , m_width(0.0f)
    , m_height(0.0f)
{ }

bool HABFpp_lin::directABF(VAZevir::StatusObserver *observer, Facetry::MeshKernel *target,
    Facetry::MeshKernel *geometry, const std::vector<int> &faceIds)
{
    // The operation reports no status and cannot be cancelled.
    (void)observer;
    if (!target || !geometry)
        return false;
    OpenMesh::HPropHandleT<OpenMesh::Vec2f> targetUvs;
    if (!target->get_property_handle(targetUvs, Facetry::MeshPropertyName::uvCoordinates))
        return false;

    // The working mesh: a full copy of the compacted geometry.
    Facetry::collectKernelGarbage(*geometry, true, true, true);
    Facetry::SharedPointer<Facetry::Mesh> working(new Facetry::Mesh);
    working->getMeshData().data() = *geometry;
    mesh = &working->getMeshData().data();

    // The listed faces in order, each once, those the geometry has.
    const int geometryFaces = int(mesh->n_faces());
    std::vector<Facetry::FaceHandle> listed;
    std::vector<int> listedIds;
    {
        std::vector<bool> seen(size_t(geometryFaces), false);
        for (int id : faceIds) {
            if (id < 0 || id >= geometryFaces || seen[size_t(id)])
                continue;
            seen[size_t(id)] = true;
            listed.emplace_back(id);
            listedIds.push_back(id);
        }
    }
    if (listed.empty()) {
        mesh = nullptr;
        return true;
    }

    // Each listed face's triangles, made of its own vertices, in list order; the triangulator
    // appends face by face, so the source of every triangle is known from the counts.
    Facetry::MeshTriangulator triangulator;
    std::vector<Facetry::FaceT<Facetry::VertexHandle>> triangles;
    std::vector<int> sourceOfTriangle;
    for (size_t i = 0; i < listed.size(); ++i) {
        triangulator.triangulate2(working, listed[i], triangles);
        sourceOfTriangle.resize(triangles.size(), int(i));
    }
    for (const Facetry::FaceHandle &face : listed)
        working->deleteFace(face, false);

    // The triangles' corners; where the triangles around a vertex make several fans (regions
    // that touch only at that vertex), each fan after the first gets a vertex of its own at the
    // same place, so that every region is flattened as a chart of its own.
    std::vector<std::vector<int>> corners(triangles.size());
    for (size_t t = 0; t < triangles.size(); ++t) {
        for (int j = 0; j < triangles[t].vertexCount(); ++j)
            corners[t].push_back(triangles[t].v(j).idx());
    }
    splitFans(*working, corners);
    // The working vertex that stands for each corner of each listed face: (listed index, mesh
    // vertex) -> working vertex.
    std::map<std::pair<int, int>, int> cornerVertex;
    for (size_t t = 0; t < triangles.size(); ++t) {
        for (int j = 0; j < triangles[t].vertexCount(); ++j) {
            cornerVertex.emplace(std::make_pair(sourceOfTriangle[t], triangles[t].v(j).idx()),
                corners[t][size_t(j)]);
        }
    }

    // A triangle the working mesh refuses in both orientations is no chart face.
    std::vector<OpenMesh::FaceHandle> chartFaces;
    std::vector<int> chartSource;
    for (size_t t = 0; t < triangles.size(); ++t) {
        std::vector<Facetry::VertexHandle> handles;
        for (int v : corners[t])
            handles.emplace_back(v);
        const Facetry::FaceHandle added = working->addFace(handles);
        if (!added.isValid())
            continue;
        chartFaces.emplace_back(added.idx());
        chartSource.push_back(sourceOfTriangle[t]);
    }

    // Pieces: chart faces that share vertices, in the order of their first listed face.
    VertexSets sets(mesh->n_vertices());
    for (const OpenMesh::FaceHandle face : chartFaces) {
        const OpenMesh::VertexHandle first = mesh->to_vertex_handle(mesh->halfedge_handle(face));
        for (const OpenMesh::VertexHandle v : mesh->fv_range(face))
            sets.join(first.idx(), v.idx());
    }
    std::vector<Piece> pieces;
    std::vector<int> pieceOfRoot(mesh->n_vertices(), -1);
    std::vector<int> pieceOfListed(listed.size(), -1);
    for (size_t t = 0; t < chartFaces.size(); ++t) {
        const OpenMesh::VertexHandle first
            = mesh->to_vertex_handle(mesh->halfedge_handle(chartFaces[t]));
        int &index = pieceOfRoot[size_t(sets.find(first.idx()))];
        if (index < 0) {
            index = int(pieces.size());
            pieces.emplace_back();
        }
        Piece &piece = pieces[size_t(index)];
        piece.triangles.push_back(chartFaces[t]);
        int &listedPiece = pieceOfListed[size_t(chartSource[t])];
        if (listedPiece < 0) {
            listedPiece = index;
            ++piece.listedFaces;
        }
    }

    addProperties();
    clearIdxs();
    // The piece each flattened vertex belongs to; its normalised position is in planePos.
    std::vector<int> vertexPiece(mesh->n_vertices(), -1);
    bool allFlattened = true;
    for (size_t p = 0; p < pieces.size(); ++p) {
        Piece &piece = pieces[p];
        fillIdxs(piece.triangles);
        const char *failure = nullptr;
        if (nInterior == nChartVertices) {
            failure = "has no boundary (a closed surface)";
        } else {
            fillAngles();
            if (!optimize())
                failure = "gives no angle correction (singular or non-finite)";
            else if (!calculatePlaneAngles())
                failure = "gives no layout (coincident vertices, singular or non-finite)";
        }
        if (failure) {
            Facetry::LogProvider::log().warning()
                << "Flattening: a piece of " << piece.listedFaces << " face"
                << (piece.listedFaces == 1 ? "" : "s") << " " << failure << "; it keeps its UVs";
            allFlattened = false;
        } else {
            piece.flattened = true;
            piece.width = m_width;
            piece.height = m_height;
            for (const OpenMesh::VertexHandle v : m_chartVertices)
                vertexPiece[size_t(v.idx())] = int(p);
        }
        releaseIdxs();
    }

    // The row of flattened pieces along u, scaled so that its longer side is 1. A single piece
    // stays as it was normalised.
    int flattenedCount = 0;
    float rowWidth = 0.0f;
    float rowHeight = 0.0f;
    for (Piece &piece : pieces) {
        if (!piece.flattened)
            continue;
        if (flattenedCount > 0)
            rowWidth += PieceGap;
        piece.offset = rowWidth;
        rowWidth += piece.width;
        rowHeight = std::max(rowHeight, piece.height);
        ++flattenedCount;
    }
    const float rowSide = std::max(rowWidth, rowHeight);

    // Every corner of a listed face whose vertex belongs to the face's flattened piece takes that
    // vertex's position; the other corners keep theirs.
    const int targetFaces = int(target->n_faces());
    const int workingVertices = int(mesh->n_vertices());
    for (size_t i = 0; i < listed.size(); ++i) {
        const int piece = pieceOfListed[i];
        const int id = listedIds[i];
        if (piece < 0 || !pieces[size_t(piece)].flattened || id >= targetFaces)
            continue;
        const OpenMesh::FaceHandle face(id);
        if (!Facetry::isLiveFace(*target, face))
            continue;
        const float offset = pieces[size_t(piece)].offset;
        for (const OpenMesh::HalfedgeHandle h : target->fh_range(face)) {
            int v = target->to_vertex_handle(h).idx();
            const auto own = cornerVertex.find(std::make_pair(int(i), v));
            if (own != cornerVertex.end())
                v = own->second;
            if (v >= workingVertices || vertexPiece[size_t(v)] != piece)
                continue;
            const Unwrapper::PlanePoint &position
                = mesh->property(planePos, OpenMesh::VertexHandle(v));
            OpenMesh::Vec2f uv(position.x, position.y);
            if (flattenedCount > 1)
                uv = OpenMesh::Vec2f((position.x + offset) / rowSide, position.y / rowSide);
            if (std::isfinite(uv[0]) && std::isfinite(uv[1]))
                target->property(targetUvs, h) = uv;
        }
    }

    removeProperties();
    mesh = nullptr;
    return allFlattened;
}

void HABFpp_lin::addProperties()
{
    mesh->add_property(measuredAngle, "<hprop>");
    mesh->add_property(targetAngle, "<hprop>");
    mesh->add_property(solvedAngle, "<hprop>");
    mesh->add_property(cornerIdx, "<hprop>");
    mesh->add_property(interiorIdx, "<vprop>");
    mesh->add_property(chartIdx, "<vprop>");
    mesh->add_property(planePos, "<vprop>");
    mesh->add_property(faceIdx, "<fprop>");
}

void HABFpp_lin::removeProperties()
{
    mesh->remove_property(faceIdx);
    mesh->remove_property(planePos);
    mesh->remove_property(chartIdx);
    mesh->remove_property(interiorIdx);
    mesh->remove_property(cornerIdx);
    mesh->remove_property(solvedAngle);
    mesh->remove_property(targetAngle);
    mesh->remove_property(measuredAngle);
}

void HABFpp_lin::clearIdxs()
{
    for (const OpenMesh::VertexHandle v : mesh->all_vertices()) {
        mesh->property(interiorIdx, v) = -1;
        mesh->property(chartIdx, v) = -1;
    }
    for (const OpenMesh::HalfedgeHandle h : mesh->all_halfedges())
        mesh->property(cornerIdx, h) = -1;
    for (const OpenMesh::FaceHandle f : mesh->all_faces())
        mesh->property(faceIdx, f) = -1;
}

void HABFpp_lin::releaseIdxs()
{
    for (const OpenMesh::FaceHandle f : m_chartFaces) {
        mesh->property(faceIdx, f) = -1;
        for (const OpenMesh::HalfedgeHandle h : mesh->fh_range(f))
            mesh->property(cornerIdx, h) = -1;
    }
    for (const OpenMesh::VertexHandle v : m_chartVertices) {
        mesh->property(interiorIdx, v) = -1;
        mesh->property(chartIdx, v) = -1;
    }
}

void HABFpp_lin::fillIdxs(const std::vector<OpenMesh::FaceHandle> &chartFaces)
{
    m_chartFaces = chartFaces;
    m_chartVertices.clear();
    // Chart vertices in order of first appearance, from each face's first halfedge on.
    int vertexCount = 0;
    for (const OpenMesh::FaceHandle f : m_chartFaces) {
        for (const OpenMesh::HalfedgeHandle h : mesh->fh_range(f)) {
            const OpenMesh::VertexHandle v = mesh->to_vertex_handle(h);
            if (mesh->property(chartIdx, v) < 0) {
                mesh->property(chartIdx, v) = vertexCount++;
                m_chartVertices.push_back(v);
            }
        }
    }
    // Chart faces and their corners 3f + k along the cycle.
    int faceCount = 0;
    for (const OpenMesh::FaceHandle f : m_chartFaces) {
        mesh->property(faceIdx, f) = faceCount;
        int k = 0;
        for (const OpenMesh::HalfedgeHandle h : mesh->fh_range(f))
            mesh->property(cornerIdx, h) = 3 * faceCount + k++;
        ++faceCount;
    }
    // Interior vertices: neither on the mesh boundary nor touching a face outside the chart.
    int interiorCount = 0;
    for (const OpenMesh::FaceHandle f : m_chartFaces) {
        for (const OpenMesh::HalfedgeHandle h : mesh->fh_range(f)) {
            const OpenMesh::VertexHandle v = mesh->to_vertex_handle(h);
            if (mesh->property(interiorIdx, v) < 0 && !mesh->is_boundary(v)
                && !is_cluster_boundary(v))
                mesh->property(interiorIdx, v) = interiorCount++;
        }
    }
    nInterior = interiorCount;
    nChartVertices = vertexCount;
    nChartFaces = faceCount;
    // The chart vertices in index order, as the layout walks them.
    std::sort(m_chartVertices.begin(), m_chartVertices.end());
}

float HABFpp_lin::angle(OpenMesh::HalfedgeHandle h1, OpenMesh::HalfedgeHandle h2) const
{
    const VAZevir::Vector a(pointOf(mesh->point(mesh->from_vertex_handle(h1))),
        pointOf(mesh->point(mesh->to_vertex_handle(h1))));
    const VAZevir::Vector b(pointOf(mesh->point(mesh->to_vertex_handle(h2))),
        pointOf(mesh->point(mesh->from_vertex_handle(h2))));
    return float(std::acos(double(VAZevir::cosVectors(a, b))));
}

float HABFpp_lin::length(OpenMesh::HalfedgeHandle h) const
{
    return pointOf(mesh->point(mesh->from_vertex_handle(h)))
        .distTo(pointOf(mesh->point(mesh->to_vertex_handle(h))));
}

bool HABFpp_lin::is_cluster_boundary(OpenMesh::VertexHandle v) const
{
    for (const OpenMesh::FaceHandle f : mesh->vf_range(v)) {
        if (mesh->property(faceIdx, f) < 0)
            return true;
    }
    return false;
}

void HABFpp_lin::fillAngles()
{
    for (const OpenMesh::FaceHandle f : m_chartFaces) {
        for (const OpenMesh::HalfedgeHandle h : mesh->fh_range(f)) {
            const float a = angle(mesh->next_halfedge_handle(h), h);
            mesh->property(targetAngle, h) = a;
            mesh->property(measuredAngle, h) = a;
            mesh->property(solvedAngle, h) = a;
        }
    }
    // Interior vertices: the targets rescaled to a full turn.
    for (const OpenMesh::VertexHandle v : m_chartVertices) {
        if (mesh->property(interiorIdx, v) < 0)
            continue;
        float sum = 0.0f;
        for (const OpenMesh::HalfedgeHandle h : mesh->vih_range(v))
            sum += mesh->property(measuredAngle, h);
        const float factor = TwoPi / sum;
        for (const OpenMesh::HalfedgeHandle h : mesh->vih_range(v)) {
            float &target = mesh->property(targetAngle, h);
            target *= factor;
            mesh->property(solvedAngle, h) = target;
        }
    }
}

void HABFpp_lin::fillAB(SparseMatrix &C, Vector &r) const
{
    const int I = nInterior;
    const int F = nChartFaces;
    C.resize(F + 2 * I, 3 * F);
    C.setZero();
    r = Vector::Zero(F + 2 * I);
    Setter setter(C);
    // Planarity and wheel rows of the interior vertices.
    for (const OpenMesh::VertexHandle v : m_chartVertices) {
        const int i = mesh->property(interiorIdx, v);
        if (i < 0)
            continue;
        float sum = 0.0f;
        float wheel = 0.0f;
        for (const OpenMesh::HalfedgeHandle h : mesh->vih_range(v)) {
            const float theta = mesh->property(solvedAngle, h);
            setter(i, mesh->property(cornerIdx, h)) = 1.0f;
            sum += theta;
            const OpenMesh::HalfedgeHandle next = mesh->next_halfedge_handle(h);
            const OpenMesh::HalfedgeHandle prev = mesh->prev_halfedge_handle(h);
            const double thetaNext = double(mesh->property(solvedAngle, next));
            const double thetaPrev = double(mesh->property(solvedAngle, prev));
            setter(I + F + i, mesh->property(cornerIdx, next))
                = float(std::cos(thetaNext) / std::sin(thetaNext));
            setter(I + F + i, mesh->property(cornerIdx, prev))
                = float(-std::cos(thetaPrev) / std::sin(thetaPrev));
            wheel += std::log(std::sin(thetaPrev)) - std::log(std::sin(thetaNext));
        }
        r(i) = TwoPi - sum;
        r(I + F + i) = wheel;
    }
    // Triangle rows.
    for (const OpenMesh::FaceHandle f : m_chartFaces) {
        const int row = I + mesh->property(faceIdx, f);
        float sum = 0.0f;
        for (const OpenMesh::HalfedgeHandle h : mesh->fh_range(f)) {
            setter(row, mesh->property(cornerIdx, h)) = 1.0f;
            sum += mesh->property(solvedAngle, h);
        }
        r(row) = Pi - sum;
    }
}

bool HABFpp_lin::optimize()
{
    SparseMatrix C;
    Vector r;
    fillAB(C, r);
    // The weights: the angles before the correction, by corner number.
    const int corners = 3 * nChartFaces;
    std::vector<OpenMesh::HalfedgeHandle> cornerHalfedges(static_cast<size_t>(corners));
    SparseMatrix W(corners, corners);
    W.reserve(Eigen::VectorXi::Constant(corners, 1));
    for (const OpenMesh::FaceHandle f : m_chartFaces) {
        for (const OpenMesh::HalfedgeHandle h : mesh->fh_range(f)) {
            const int i = mesh->property(cornerIdx, h);
            cornerHalfedges[size_t(i)] = h;
            W.insert(i, i) = mesh->property(solvedAngle, h);
        }
    }
    W.makeCompressed();
    const SparseMatrix P = C * W;
    const SparseMatrix Pt = P.transpose();
    const SparseMatrix N = P * Pt;
    Vector lambda;
    if (!solveNormalEquations(N, r, lambda))
        return false;
    const Vector x = Pt * lambda;
    for (int i = 0; i < corners; ++i) {
        float &theta = mesh->property(solvedAngle, cornerHalfedges[size_t(i)]);
        theta = theta + x(i) * theta;
    }
    return true;
}

bool HABFpp_lin::calculatePlaneAngles()
{
    if (m_chartVertices.empty())
        return false;
    // The centroid, and the vertex farthest from it, then the one farthest from that.
    VAZevir::Point centroid(0.0f, 0.0f, 0.0f);
    for (const OpenMesh::VertexHandle v : m_chartVertices)
        centroid += pointOf(mesh->point(v));
    centroid /= float(nChartVertices);
    const OpenMesh::VertexHandle last = m_chartVertices.back();
    const auto farthestFrom = [&](const VAZevir::Point &from) {
        OpenMesh::VertexHandle best = last;
        float bestDistance = pointOf(mesh->point(last)).distTo2(from);
        for (const OpenMesh::VertexHandle v : m_chartVertices) {
            const float distance = pointOf(mesh->point(v)).distTo2(from);
            if (distance > bestDistance) {
                best = v;
                bestDistance = distance;
            }
        }
        return best;
    };
    const OpenMesh::VertexHandle first = farthestFrom(centroid);
    const OpenMesh::VertexHandle second = farthestFrom(pointOf(mesh->point(first)));
    const int p1 = mesh->property(chartIdx, first);
    const int p2 = mesh->property(chartIdx, second);
    // All vertices in one place: no pair to pin, no column numbering.
    if (p1 == p2)
        return false;
    const int pinLow = std::min(p1, p2);
    const int pinHigh = std::max(p1, p2);
    const auto column
        = [&](int k) { return 2 * (k - (k > pinLow ? 1 : 0) - (k > pinHigh ? 1 : 0)); };

    const int F = nChartFaces;
    const int freeColumns = 2 * nChartVertices - 4;
    SparseMatrix L(2 * F, freeColumns);
    Vector q = Vector::Zero(2 * F);
    {
        Setter setter(L);
        for (const OpenMesh::FaceHandle face : m_chartFaces) {
            const int f = mesh->property(faceIdx, face);
            const OpenMesh::HalfedgeHandle h0 = mesh->halfedge_handle(face);
            const OpenMesh::HalfedgeHandle h1 = mesh->next_halfedge_handle(h0);
            const OpenMesh::HalfedgeHandle h2 = mesh->prev_halfedge_handle(h0);
            const int k0 = mesh->property(chartIdx, mesh->to_vertex_handle(h0));
            const int k1 = mesh->property(chartIdx, mesh->to_vertex_handle(h1));
            const int k2 = mesh->property(chartIdx, mesh->to_vertex_handle(h2));
            const double theta0 = double(mesh->property(solvedAngle, h0));
            const double theta1 = double(mesh->property(solvedAngle, h1));
            const double theta2 = double(mesh->property(solvedAngle, h2));
            const float rho = float(std::sin(theta1) / std::sin(theta2));
            const float c = float(std::cos(theta0));
            const float s = float(std::sin(theta0));
            const float rhoC = rho * c;
            const float rhoS = rho * s;
            const int x = 2 * f;
            const int y = 2 * f + 1;
            if (k0 != pinLow && k0 != pinHigh) {
                setter(x, column(k0)) = rhoC - 1.0f;
                setter(x, column(k0) + 1) = rhoS;
                setter(y, column(k0)) = -rhoS;
                setter(y, column(k0) + 1) = rhoC - 1.0f;
            }
            if (k1 != pinLow && k1 != pinHigh) {
                setter(x, column(k1)) = -rhoC;
                setter(x, column(k1) + 1) = -rhoS;
                setter(y, column(k1)) = rhoS;
                setter(y, column(k1) + 1) = -rhoC;
            }
            if (k2 != pinLow && k2 != pinHigh) {
                setter(x, column(k2)) = 1.0f;
                setter(y, column(k2) + 1) = 1.0f;
            }
            // The pin at (0, 1); the one at (0, 0) adds nothing.
            if (k0 == pinHigh) {
                q(x) = -rhoS;
                q(y) = 1.0f - rhoC;
            } else if (k1 == pinHigh) {
                q(x) = rhoS;
                q(y) = rhoC;
            } else if (k2 == pinHigh) {
                q(y) = -1.0f;
            }
        }
    }
    Vector u;
    if (freeColumns > 0) {
        const SparseMatrix Lt = L.transpose();
        const SparseMatrix normal = Lt * L;
        if (!solveNormalEquations(normal, Lt * q, u))
            return false;
    }
    return fillProjections(u, pinLow, pinHigh);
}

bool HABFpp_lin::fillProjections(const Vector &u, int pinLow, int pinHigh)
{
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
    bool firstPosition = true;
    for (const OpenMesh::VertexHandle v : m_chartVertices) {
        const int k = mesh->property(chartIdx, v);
        Unwrapper::PlanePoint position;
        if (k == pinLow) {
            position = Unwrapper::PlanePoint(0.0f, 0.0f);
        } else if (k == pinHigh) {
            position = Unwrapper::PlanePoint(0.0f, 1.0f);
        } else {
            const int column = 2 * (k - (k > pinLow ? 1 : 0) - (k > pinHigh ? 1 : 0));
            position = Unwrapper::PlanePoint(u(column), u(column + 1));
        }
        if (!std::isfinite(position.x) || !std::isfinite(position.y))
            return false;
        mesh->property(planePos, v) = position;
        if (firstPosition) {
            minX = maxX = position.x;
            minY = maxY = position.y;
            firstPosition = false;
        } else {
            minX = std::min(minX, position.x);
            maxX = std::max(maxX, position.x);
            minY = std::min(minY, position.y);
            maxY = std::max(maxY, position.y);
        }
    }
    // ((x - min x) / d, (y - min y) / d): divided rather than multiplied by 1 / d, so that the
    // longer side comes out exactly 1 and no coordinate leaves [0, 1] by a rounding.
    const float d = std::max(maxX - minX, maxY - minY);
    if (!(d > 0.0f) || !std::isfinite(d))
        return false;
    const Unwrapper::PlanePoint minimum(minX, minY);
    for (const OpenMesh::VertexHandle v : m_chartVertices) {
        Unwrapper::PlanePoint &position = mesh->property(planePos, v);
        const Unwrapper::PlanePoint moved = position - minimum;
        position = Unwrapper::PlanePoint(moved.x / d, moved.y / d);
        if (!std::isfinite(position.x) || !std::isfinite(position.y))
            return false;
    }
    m_width = (maxX - minX) / d;
    m_height = (maxY - minY) / d;
    return true;
}
