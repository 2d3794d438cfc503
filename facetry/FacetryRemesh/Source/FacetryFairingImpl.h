#pragma once

// The private part of Fairing, declared here so that the tests and the benchmark can reach the
// numbering, the assembly of the system and the solve. Nothing outside fairing, its tests and its
// benchmark includes this header.

#include "FacetryFairing.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include <Eigen/Dense>
#include <Eigen/Sparse>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace Facetry {

// One call's working state, bound to one mesh.
//
// The unknowns are three coordinates per vertex that takes part (x = (x0, y0, z0, x1, ...)); the
// constraints are d rows per network vertex among them. Deleted vertices and vertices without
// edges take no part: they would only add empty rows that make the system singular. The
// matrices are assembled as lists of entries (row, column, value) in which repeated positions add
// up, in the order in which a dense assembly would add them, so the sparse system holds exactly
// the entries of the dense one that are not 0.
//
// The number tables are indexed by the vertex's index and hold noIndex for vertices without a
// number: walking them in index order visits the vertices as an ordered map keyed by handle
// would, without its searches.
class Fairing::Impl
{
public:
    using Entries = std::vector<Eigen::Triplet<double>>;
    using SparseMatrix = Eigen::SparseMatrix<double>;

    // The number of a vertex that has none.
    static constexpr unsigned noIndex = std::numeric_limits<unsigned>::max();

    // Binds the mesh and looks up "network_control", "network_corner", "edge_sharpness",
    // "network_edge" and "multi_faces", in this order, adding each (all false) when missing.
    explicit Impl(SharedPointer<Mesh> target);
    ~Impl();

    // Computes missing face and vertex normals, then minimises when "multi_faces" is true.
    void fairBaseMesh();
    // Numbers the vertices, assembles and solves the system and writes the positions; false, with
    // no vertex moved, when no vertex takes part or the solve fails.
    bool minimizeFairnessFunction();

    // Fills vertexIndex, controlIndex, vertexCount and controlCount: the vertices that take part
    // in kernel order, and the network vertices among them.
    void numberVertices();
    // The Lagrange system of the numbered vertices (3N + 3C rows: the energy block and B's
    // transpose over B and an empty block) and its right-hand side (zeros, then c).
    void buildSystem(SparseMatrix &system, Eigen::VectorXd &rightHandSide);

    // Appends the entries of the energy matrix (d per vertex) of every numbered vertex that is not
    // creased: the squares of its umbrella form and of the two forms of its ring's second angular
    // harmonic, per coordinate.
    void createFairnessMatrix(Entries &energy, unsigned d);
    // The three energy weights of position p of a ring of valence n (position 0 is the vertex
    // itself, which gets (0, 0, -1)); n must be at least 1.
    static void calcParams(
        unsigned centre, unsigned index, unsigned n, unsigned p, double &a, double &b, double &c);
    // Appends the constraint rows (d per network vertex, each position once) and fills the
    // right-hand side c (resized to d * controlCount): the vertex's position for coordinates 0 to
    // 2, its vertex normal for 3 to 5, zero beyond.
    void createBasisMatrix(Entries &basis, Eigen::VectorXd &c, unsigned d);
    // True when the index is not in the list.
    static bool isValidIdx(const std::vector<unsigned> &list, unsigned index);
    // At least two (three) of the vertex's edges carry "edge_sharpness".
    bool isCreasedVertex(const OpenMesh::VertexHandle &vertex) const;
    bool isCreasedCorner(const OpenMesh::VertexHandle &vertex) const;
    // Solves system * x = rightHandSide by a sparse LU factorisation (SuperLU, COLAMD ordering).
    // False, with x untouched, when the system is empty or not square, the factorisation finds it
    // singular, the solve fails, or the solution is not finite everywhere.
    static bool solveLinearEq(
        const SparseMatrix &system, const Eigen::VectorXd &rightHandSide, Eigen::VectorXd &x);
    // Writes the matrix as text (one row per line, coefficients separated by spaces), replacing
    // the file; prints "Unable to open file" when it cannot be opened. A debugging aid.
    static void exportMatrix(const Eigen::MatrixXd &matrix, const std::string &fileName);

    SharedPointer<Mesh> mesh;
    MeshKernel &kernel;
    OpenMesh::VPropHandleT<InitializedBool> networkControlProperty;
    OpenMesh::VPropHandleT<InitializedBool> networkCornerProperty;
    OpenMesh::EPropHandleT<InitializedBool> networkEdgeProperty;
    OpenMesh::EPropHandleT<InitializedBool> sharpnessProperty;
    OpenMesh::MPropHandleT<InitializedBool> multiFacesProperty;
    // By vertex index: the variable number, and the constraint number of network vertices.
    std::vector<unsigned> vertexIndex;
    std::vector<unsigned> controlIndex;
    std::uint32_t vertexCount = 0;
    std::uint32_t controlCount = 0;
    // Whether the binding added a property the mesh lacked.
    bool propertiesAdded = false;

private:
    // The constraint weights of one network vertex, by variable number, each number once.
    void cornerRow(const OpenMesh::VertexHandle &vertex, unsigned centre, unsigned valence,
        std::vector<std::pair<unsigned, double>> &row);
    void curveRow(const OpenMesh::VertexHandle &vertex, unsigned centre,
        std::vector<std::pair<unsigned, double>> &row);
    // The number of the vertex's edges that carry "edge_sharpness", counted up to `limit`.
    unsigned sharpEdgeCount(const OpenMesh::VertexHandle &vertex, unsigned limit) const;
};

} // namespace Facetry
