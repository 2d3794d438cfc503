#pragma once

// The private part of Skinning, declared here so that the tests can reach the steps of a fill
// (the chain matrix, the phases and the four kinds of advance) one by one. Nothing outside the
// skinning and its tests includes this header.

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetrySkinning.h"

#include <Eigen/Core>

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace Facetry {

// One fill. The chains are the sides in cycle order: chain i ends where chain i + 1 starts and
// the last ends where the first starts; a chain of m points has length m - 1 (its segments).
// prev(i) and next(i) are the neighbours of chain i on the cycle, for the current chain count.
//
// Every advance checks that the chains can take it (distinct chains where it needs them, enough
// points to give away) and otherwise changes nothing and answers false; the phases end at the
// first advance that makes no progress and go on to the final face. Every successful advance
// takes two or more segments off the boundary, so each phase ends.
class Skinning::Impl
{
public:
    // Dense N x N: 1 where two chains are neighbours on the cycle.
    using ChainMatrix = Eigen::MatrixXi;
    // A column of one integer per chain (the chain lengths, the neighbour sums).
    using ChainLengths = Eigen::VectorXi;
    using IndexList = std::vector<unsigned int>;

    // Takes the sides as the chains and indexes the vertices the mesh holds by position. The
    // sides must have passed acceptsSides.
    Impl(SharedPointer<Mesh> mesh, std::vector<PolylineT<Vec3>> sides);

    // True when the sides form a cycle a fill can start from: at least one side, every side of
    // two or more finite points, each side starting exactly where the previous one ends (a
    // single side ends where it starts).
    static bool acceptsSides(const std::vector<PolylineT<Vec3>> &sides);
    // A closed chain as four chains of near-equal length (the first ones one segment longer),
    // cut at its start point and three points along it; a chain of three or fewer segments is
    // returned whole, to become one polygon.
    static std::vector<PolylineT<Vec3>> splitClosedChain(const PolylineT<Vec3> &chain);

    // --- the procedure

    // The whole fill: flipping, the preliminary phase, phases 1 and 2 and the final face.
    void quadrangulate(bool flip);
    static ChainMatrix createChainMatrix(unsigned int n);
    // Lays a ring of quads along the whole boundary when every chain is longer than 2: every
    // chain advanced once (type 1), the one with the largest neighbour sum first.
    void applyPreliminaryPhase0(const ChainMatrix &A, ChainLengths &L);
    // Phase 1: advances until at most one chain has a length other than 1.
    void applyPhase1(ChainMatrix &A, ChainLengths &L, unsigned int initialCount);
    // Phase 1's fallback: bridges the shortest run of unit chains between two long chains
    // (type 2) and rebuilds A and L. False, with nothing changed, when there is no such run.
    bool applyFallback(ChainMatrix &A, ChainLengths &L);
    // The pair of long chains (length above 1) whose run of chains between them the fallback
    // bridges. False when there are fewer than two long chains or no chain lies between any two
    // of them.
    static bool findFallbackPair(const ChainLengths &L, unsigned int &p, unsigned int &q);
    // Phase 2: cuts the remaining polygon down below 6 boundary segments.
    void applyPhase2(ChainLengths &L, unsigned int initialCount);
    // Adds the polygon left inside the chains (every point of each chain but its last).
    void addFinalFace();

    static bool terminatePhase1(const ChainLengths &L);
    static bool terminatePhase2(const ChainLengths &L);
    static bool findIndex(const IndexList &list, unsigned int value);

    // Type 1: chain k pushed one row inwards between p = prev(k) and q = next(k). The caller
    // lowers L(p) and L(q).
    bool advanceChainType1(unsigned int k, unsigned int p, unsigned int q);
    // Type 2: the run of chains strictly between p and q bridged by one chain of as many
    // segments as the run has chains (L only gives the chain count). The caller lowers L(p)
    // and L(q), or rebuilds L when chains were deleted.
    bool advanceChainType2(const ChainLengths &L, unsigned int p, unsigned int q);
    // Type 3: the long chain k between the unit chains p and q pushed inwards; p and q deleted.
    bool advanceChainType3(ChainLengths &L, unsigned int k, unsigned int p, unsigned int q);
    // Type 4: a corner quad at the start of chain u, with s = prev(u) and t = prev(s); s deleted.
    bool advanceChainType4(ChainLengths &L, unsigned int s, unsigned int t, unsigned int u);
    // Removes entry k of L; later entries move up one place.
    static void updateChainLength(ChainLengths &L, unsigned int k);

    // --- helpers

    unsigned int chainCount() const { return static_cast<unsigned int>(chains.size()); }
    unsigned int prev(unsigned int i) const { return i == 0 ? chainCount() - 1 : i - 1; }
    unsigned int next(unsigned int i) const { return i + 1 == chainCount() ? 0 : i + 1; }
    ChainLengths chainLengths() const;
    // Among the chains not listed, the one with the largest S, ties to the highest index,
    // starting from best = 0; -1 when every chain is listed or every S is negative.
    static int pickChain(const ChainLengths &S, const IndexList &excluded, int &best);
    // The row from a to b in `segments` segments: a, a + (b - a) * i / segments, ..., b.
    static std::vector<Vec3> makeRow(const Vec3 &a, const Vec3 &b, unsigned int segments);

    // The first vertex at exactly this position, or a new one there.
    OpenMesh::VertexHandle lookUp(const Vec3 &point);
    // Looks up C[j] and D[j] in turn, then adds the quads (C[j], C[j+1], D[j+1], D[j]).
    void addStrip(const std::vector<Vec3> &C, const std::vector<Vec3> &D);
    // Adds one face through the kernel; a face refused by the kernel, or with a corner twice, is
    // counted (when `count` is set) and gives the invalid handle.
    OpenMesh::FaceHandle addFace(const std::vector<OpenMesh::VertexHandle> &corners, bool count);

    // Exact positions as keys: equal floats (0 and -0 alike) give equal keys. Positions with a
    // coordinate that is not a number equal nothing and are never keys.
    struct PositionKey
    {
        float x, y, z;
        bool operator==(const PositionKey &other) const
        {
            return x == other.x && y == other.y && z == other.z;
        }
    };
    struct PositionHash
    {
        std::size_t operator()(const PositionKey &key) const;
    };

    std::vector<PolylineT<Vec3>> chains;
    SharedPointer<Mesh> mesh;
    MeshKernel &kernel;
    // Position to the first vertex there, in vertex order.
    std::unordered_map<PositionKey, OpenMesh::VertexHandle, PositionHash> vertexIndex;
    OpenMesh::HPropHandleT<OpenMesh::Vec2f> uvs;
    OpenMesh::VPropHandleT<OpenMesh::Vec3f> tangents;
    // Faces the kernel refused (the final polygon counts once, after its reversed retry).
    int refusedFaces = 0;
    // Whether a vertex or a face was added.
    bool edited = false;
};

} // namespace Facetry
