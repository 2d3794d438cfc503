/*
 * Fills a closed loop of sides with quads added to an existing mesh, working from the boundary
 * inwards. The loop is held as chains of points, each ending where the next begins; a step adds
 * quads along part of the loop and moves the chains onto their inner edge. evaluate checks the
 * input and creates an Impl for one run, quadrangulate takes the chains through its phases, and
 * the small loop that remains becomes one last face. The vector L holds the segments per chain and
 * has to follow every change to the chains.
 */
#include "FacetrySkinning.h"

#include "FacetryLog.h"
#include "FacetrySkinningImpl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>

namespace Facetry {

Skinning::Skinning() = default;

Skinning::~Skinning() = default;

// Does nothing unless acceptsSides approves the loop. The mesh is marked as edited once, at the
// end, and only if a vertex or face was added.
void Skinning::evaluate(SharedPointer<Mesh> mesh, std::vector<PolylineT<Vec3>> sides, bool flip)
{
    if (!mesh || !Impl::acceptsSides(sides))
        return;
    if (sides.size() == 1)
        sides = Impl::splitClosedChain(sides.front());

    m_impl.reset(new Impl(mesh, std::move(sides)));
    int refused = 0;
    bool edited = false;
    try {
        m_impl->quadrangulate(flip);
        refused = m_impl->refusedFaces;
        edited = m_impl->edited;
    } catch (...) {
        // What was added before the failure stays in the mesh, so the mesh is marked as edited
        // before the exception goes on.
        edited = m_impl->edited;
        m_impl.reset();
        if (edited)
            mesh->markEdited();
        throw;
    }
    m_impl.reset();

    if (edited)
        mesh->markEdited();
    if (refused > 0)
        LogProvider::log().warning() << "Skinning: " << refused << " face(s) refused by the mesh";
}

// --- Skinning::Impl

Skinning::Impl::Impl(SharedPointer<Mesh> target, std::vector<PolylineT<Vec3>> sides)
    : chains(std::move(sides))
    , mesh(target)
    , kernel(target->getMeshData().data())
{
    // On a mesh without these properties the handles stay invalid, and lookUp and addFace skip the
    // values.
    kernel.get_property_handle(uvs, MeshPropertyName::uvCoordinates);
    kernel.get_property_handle(tangents, MeshPropertyName::vertexTangents);
    // Live vertices in vertex order; emplace keeps the first vertex of every position.
    vertexIndex.reserve(kernel.n_vertices());
    for (const OpenMesh::VertexHandle vertex : kernel.vertices()) {
        const OpenMesh::Vec3f &p = kernel.point(vertex);
        if (!std::isnan(p[0]) && !std::isnan(p[1]) && !std::isnan(p[2]))
            vertexIndex.emplace(PositionKey {p[0], p[1], p[2]}, vertex);
    }
}

// Each side needs at least two points, all finite, and must end where the next begins. A lone side
// is its own follower, so it has to be closed.
bool Skinning::Impl::acceptsSides(const std::vector<PolylineT<Vec3>> &sides)
{
    if (sides.empty())
        return false;
    for (const PolylineT<Vec3> &side : sides) {
        if (side.size() < 2)
            return false;
        for (unsigned int i = 0; i < side.size(); ++i) {
            const Vec3 point = side.getPoint(static_cast<int>(i));
            if (!std::isfinite(point[0]) || !std::isfinite(point[1]) || !std::isfinite(point[2]))
                return false;
        }
    }
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const PolylineT<Vec3> &side = sides[i];
        const PolylineT<Vec3> &following = sides[(i + 1) % sides.size()];
        // The comparison is exact because lookUp merges corners by exact position; ends that are
        // merely close would become two vertices.
        if (side.getPoint(static_cast<int>(side.size()) - 1) != following.getPoint(0))
            return false;
    }
    return true;
}

// Cuts a closed chain into four that share their cut points, the first parts taking the remainder:
// 10 segments give 3, 3, 2 and 2, starting at points 0, 3, 6 and 8. Three segments or fewer cannot
// fill four parts, so that chain comes back whole.
std::vector<PolylineT<Vec3>> Skinning::Impl::splitClosedChain(const PolylineT<Vec3> &chain)
{
    const std::vector<Vec3> points = chain.getData();
    const std::size_t segments = points.empty() ? 0 : points.size() - 1;
    if (segments <= 3)
        return {chain};
    std::vector<PolylineT<Vec3>> parts(4);
    std::size_t start = 0;
    for (std::size_t part = 0; part < 4; ++part) {
        const std::size_t length = segments / 4 + (part < segments % 4 ? 1 : 0);
        parts[part].data().assign(points.begin() + static_cast<std::ptrdiff_t>(start),
            points.begin() + static_cast<std::ptrdiff_t>(start + length + 1));
        start += length;
    }
    return parts;
}

void Skinning::Impl::quadrangulate(bool flip)
{
    // Both reversals are needed: with only one of them, a chain would no longer end where the next
    // begins. Together they run the loop the other way round and so turn the faces.
    if (flip) {
        std::reverse(chains.begin(), chains.end());
        for (PolylineT<Vec3> &chain : chains)
            std::reverse(chain.data().begin(), chain.data().end());
    }

    // Taken before any chain is removed: phases 1 and 2 are skipped for loops that start with one
    // or two chains, whatever happens later.
    const unsigned int initialCount = chainCount();
    ChainMatrix A = createChainMatrix(initialCount);
    ChainLengths L = chainLengths();

    applyPreliminaryPhase0(A, L);
    applyPhase1(A, L, initialCount);
    applyPhase2(L, initialCount);
    addFinalFace();
}

// Row i marks the neighbours of chain i, so A * L gives the summed length of each chain's
// neighbours: lengths 4, 2, 3, 6 give 8, 7, 8, 7. With two chains both marks fall on one cell, so
// the single neighbour counts once.
Skinning::Impl::ChainMatrix Skinning::Impl::createChainMatrix(unsigned int n)
{
    ChainMatrix A = ChainMatrix::Zero(n, n);
    if (n == 1) {
        A(0, 0) = 1;
        return A;
    }
    for (unsigned int i = 0; i < n; ++i) {
        A(i, i == 0 ? n - 1 : i - 1) = 1;
        A(i, i + 1 == n ? 0 : i + 1) = 1;
    }
    return A;
}

// Lays at most one strip along each chain, provided all chains start with three segments or more.
// Four chains of 4 segments are advanced in the order 3, 2, 1, 0 and end with 2 segments each,
// because every chain gives a segment to both of its neighbours' strips.
void Skinning::Impl::applyPreliminaryPhase0(const ChainMatrix &A, ChainLengths &L)
{
    if (L.size() == 0 || A.rows() != L.size() || L.minCoeff() <= 2)
        return;
    const unsigned int passes = static_cast<unsigned int>(L.size());
    IndexList advanced;
    for (unsigned int pass = 0; pass < passes; ++pass) {
        const ChainLengths S = A * L;
        int best = 0;
        const int k = pickChain(S, advanced, best);
        if (k < 0)
            return;
        const unsigned int p = prev(static_cast<unsigned int>(k));
        const unsigned int q = next(static_cast<unsigned int>(k));
        if (!advanceChainType1(static_cast<unsigned int>(k), p, q))
            return;
        // Chain k keeps its length, since its new row has as many segments; only the neighbours
        // shrink.
        L(p) -= 1;
        L(q) -= 1;
        advanced.push_back(static_cast<unsigned int>(k));
    }
}

// Shortens the chains until fewer than two differ from a single segment, or no step is possible.
// Each round advances the chain with the longest neighbours that can both spare a segment; when
// all are blocked, applyFallback bridges a run of short chains.
void Skinning::Impl::applyPhase1(ChainMatrix &A, ChainLengths &L, unsigned int initialCount)
{
    IndexList blocked;
    // Whether the blocked list was dropped since the last advance.
    bool unblocked = false;
    while (initialCount > 2 && !terminatePhase1(L)) {
        const ChainLengths S = A * L;
        int best = 0;
        const int k = pickChain(S, blocked, best);
        if (k < 0 || best <= 0) {
            if (applyFallback(A, L)) {
                unblocked = false;
                continue;
            }
            // The fallback keeps the blocked list, whose indices name the chains from before it
            // deleted some. Chains blocked by their own unit neighbours always leave a run to
            // bridge; without one, the list is stale: drop it once and pick again.
            if (blocked.empty() || unblocked)
                return;
            blocked.clear();
            unblocked = true;
            continue;
        }
        const unsigned int p = prev(static_cast<unsigned int>(k));
        const unsigned int q = next(static_cast<unsigned int>(k));
        if (L(p) < 2 || L(q) < 2) {
            blocked.push_back(static_cast<unsigned int>(k));
            continue;
        }
        // A chain of one segment needs just one quad, which type 2 adds for a gap of one. The
        // number of chains stays the same either way, so A remains valid.
        const bool advanced = L(k) < 2 ? advanceChainType2(L, p, q)
                                       : advanceChainType1(static_cast<unsigned int>(k), p, q);
        if (!advanced)
            return;
        L(p) -= 1;
        L(q) -= 1;
        blocked.clear();
        unblocked = false;
    }
}

// Bridging can remove chains and renumber the rest, so matrix and lengths are rebuilt. When it
// returns false, the chains are unchanged.
bool Skinning::Impl::applyFallback(ChainMatrix &A, ChainLengths &L)
{
    unsigned int p = 0;
    unsigned int q = 0;
    if (!findFallbackPair(L, p, q) || !advanceChainType2(L, p, q))
        return false;
    A = createChainMatrix(chainCount());
    L = chainLengths();
    return true;
}

// Looks for two long chains, those of more than one segment, with short chains between them, and
// prefers a shorter run. Lengths 3, 1, 1, 2, 1 give the long chains 0 and 3 with a gap of 2;
// across the end the gap is 5 + 0 - 1 - 3 = 1, so p becomes 3 and q becomes 0.
bool Skinning::Impl::findFallbackPair(const ChainLengths &L, unsigned int &p, unsigned int &q)
{
    const long n = static_cast<long>(L.size());
    std::vector<long> longChains;
    for (long i = 0; i < n; ++i) {
        if (L(i) > 1)
            longChains.push_back(i);
    }
    if (longChains.size() < 2)
        return false;
    const auto gapBetween
        = [n](long from, long to) { return from < to ? to - from - 1 : to + n - from - 1; };

    // The first pair of long chains, in list order, with a chain between them.
    long previous = longChains[0];
    long current = longChains[1];
    long gap = current - previous - 1;
    std::size_t nextToRead = 2;
    std::size_t steps = 0;
    while (gap < 1) {
        // Past the last pair every long chain follows the one before it directly: the cycle
        // holds no run to bridge.
        if (++steps > longChains.size())
            return false;
        previous = current;
        current = nextToRead < longChains.size() ? longChains[nextToRead++] : longChains[0];
        gap = gapBetween(previous, current);
    }
    // After wrapping round, the walk can compare the first long chain with itself, which yields a
    // gap of n - 1 but no pair.
    if (previous == current)
        return false;

    // A shorter run after the chosen one. Only a pair of long chains that follow each other in
    // the list can be bridged: a long chain inside the run would lose its inner points.
    for (std::size_t c = 2; c < longChains.size(); ++c) {
        if (longChains[c - 1] != current)
            continue;
        const long d = longChains[c] - current - 1;
        if (d != 0 && d < gap) {
            previous = current;
            current = longChains[c];
            gap = d;
        }
    }
    // The run across the end of the cycle.
    const long d = n + longChains.front() - 1 - longChains.back();
    if (d > 0 && d < gap) {
        previous = longChains.back();
        current = longChains.front();
        gap = d;
    }
    p = static_cast<unsigned int>(previous);
    q = static_cast<unsigned int>(current);
    return true;
}

// Works on a loop with at most one longer chain. Lengths 2, 1, 1, 1, 1, 1, 1 add up to 8, more
// than 2 * 2 + 3, so type 3 removes two chains; the remaining sum of 6 is not above 7, so type 4
// follows and leaves four single segments.
void Skinning::Impl::applyPhase2(ChainLengths &L, unsigned int initialCount)
{
    while (initialCount > 2 && !terminatePhase2(L)) {
        int value = 0;
        unsigned int index = 0;
        int sum = 0;
        for (unsigned int i = 0; i < static_cast<unsigned int>(L.size()); ++i) {
            sum += L(i);
            if (L(i) != 1) {
                value = L(i);
                index = i;
            }
        }
        bool advanced = false;
        if (sum > 2 * value + 3) {
            advanced = advanceChainType3(L, index, prev(index), next(index));
        } else {
            // The sum is at least 6 and at most 2 * value + 3 here, so value is 2 or more and this
            // chain can give up a segment.
            const unsigned int s = prev(index);
            advanced = advanceChainType4(L, s, prev(s), index);
        }
        if (!advanced)
            return;
    }
}

// Joins the chains into one polygon, leaving out each last point because the next chain starts
// with it. The mesh can refuse a face whose edge is already taken in that direction, so the
// reverse is tried too; only that second refusal is counted.
void Skinning::Impl::addFinalFace()
{
    std::vector<Vec3> points;
    for (PolylineT<Vec3> &chain : chains) {
        const std::vector<Vec3> &chainPoints = chain.data();
        if (!chainPoints.empty())
            points.insert(points.end(), chainPoints.begin(), chainPoints.end() - 1);
    }
    // Fewer corners make no polygon; their points stay out of the mesh.
    if (points.size() <= 2)
        return;
    std::vector<OpenMesh::VertexHandle> corners;
    corners.reserve(points.size());
    for (const Vec3 &point : points)
        corners.push_back(lookUp(point));
    if (addFace(corners, false).is_valid())
        return;
    std::reverse(corners.begin(), corners.end());
    addFace(corners, true);
}

bool Skinning::Impl::terminatePhase1(const ChainLengths &L)
{
    int notOne = 0;
    for (Eigen::Index i = 0; i < L.size(); ++i)
        notOne += L(i) != 1 ? 1 : 0;
    return notOne < 2;
}

// A step takes two segments from the loop, so from 6 or more an even total stops at 4 and an odd
// one at 5.
bool Skinning::Impl::terminatePhase2(const ChainLengths &L)
{
    return L.sum() < 6;
}

bool Skinning::Impl::findIndex(const IndexList &list, unsigned int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Adds a strip between chain k and a new row of as many segments. The row runs from the second
// last point of p to the second point of q, so the loop closes again once p and q drop their outer
// points.
bool Skinning::Impl::advanceChainType1(unsigned int k, unsigned int p, unsigned int q)
{
    const unsigned int n = chainCount();
    if (k >= n || p >= n || q >= n || k == p || k == q)
        return false;
    // With two chains both references name the same vector, which loses a point at each end and so
    // needs four.
    std::vector<Vec3> &before = chains[p].data();
    std::vector<Vec3> &after = chains[q].data();
    // p gives away its last point and q its first; each must keep a segment.
    if (chains[k].size() < 2 || before.size() < (p == q ? 4u : 3u) || after.size() < 3)
        return false;

    const Vec3 a = before[before.size() - 2];
    const Vec3 b = after[1];
    std::vector<Vec3> row = makeRow(a, b, chains[k].size() - 1);
    addStrip(chains[k].data(), row);
    chains[k].data() = std::move(row);
    before.pop_back();
    after.erase(after.begin());
    return true;
}

// Bridges the g chains between p and q, each taken as a single segment, with one row of quads. For
// n = 6, p = 4 and q = 2 the run has 6 + 2 - 4 - 1 = 3 chains: 5, 0 and 1. Chain 5 receives the
// row, and 1 and 0 are erased. L is only read, so the caller has to update it.
bool Skinning::Impl::advanceChainType2(const ChainLengths &L, unsigned int p, unsigned int q)
{
    const unsigned int n = static_cast<unsigned int>(L.size());
    if (n != chainCount() || p >= n || q >= n)
        return false;
    const unsigned int g = p < q ? q - p - 1 : n + q - p - 1;
    std::vector<Vec3> &before = chains[p].data();
    std::vector<Vec3> &after = chains[q].data();
    if (g < 1 || (p == q && g != 1) || before.size() < (p == q ? 4u : 3u) || after.size() < 3)
        return false;
    const Vec3 a = before[before.size() - 2];
    const Vec3 b = after[1];

    if (g == 1) {
        const unsigned int m = next(p);
        const std::vector<Vec3> &middle = chains[m].data();
        if (middle.size() < 2)
            return false;
        const OpenMesh::VertexHandle m0 = lookUp(middle[0]);
        const OpenMesh::VertexHandle va = lookUp(a);
        const OpenMesh::VertexHandle m1 = lookUp(middle[1]);
        const OpenMesh::VertexHandle vb = lookUp(b);
        addFace({m0, m1, vb, va}, true);
        chains[m].data() = {a, b};
        before.pop_back();
        after.erase(after.begin());
        return true;
    }

    const std::vector<Vec3> row = makeRow(a, b, g);
    std::vector<OpenMesh::VertexHandle> starts(g + 1);
    std::vector<OpenMesh::VertexHandle> rowVertices(g + 1);
    // The row's points pair up with the first points of the run's chains; starts[g] is the first
    // point of q, read before q gives it away.
    for (unsigned int k = 0; k <= g; ++k) {
        starts[k] = lookUp(chains[(p + 1 + k) % n].data().front());
        rowVertices[k] = lookUp(row[k]);
    }
    for (unsigned int k = 0; k < g; ++k)
        addFace({starts[k], starts[k + 1], rowVertices[k + 1], rowVertices[k]}, true);

    chains[(p + 1) % n].data() = row;
    // Both references point into chains, so they are used before the erasures below move its
    // elements.
    before.pop_back();
    after.erase(after.begin());
    // The other chains of the run, from the highest index down so that the lower ones keep
    // theirs (a run across the end of the cycle holds indices at both ends).
    IndexList removed;
    for (unsigned int k = 2; k <= g; ++k)
        removed.push_back((p + k) % n);
    std::sort(removed.begin(), removed.end(), std::greater<unsigned int>());
    for (const unsigned int index : removed)
        chains.erase(chains.begin() + index);
    return true;
}

// Advances chain k over both neighbours at once. The row runs from the start of p to the second
// point of q, so neighbours of one segment are used up completely and can be removed.
bool Skinning::Impl::advanceChainType3(
    ChainLengths &L, unsigned int k, unsigned int p, unsigned int q)
{
    const unsigned int n = chainCount();
    if (static_cast<unsigned int>(L.size()) != n || k >= n || p >= n || q >= n || k == p || k == q
        || p == q || chains[k].size() < 2 || chains[q].size() < 2)
        return false;

    const Vec3 a = chains[p].data().front();
    const Vec3 b = chains[q].data()[1];
    std::vector<Vec3> row = makeRow(a, b, chains[k].size() - 1);
    addStrip(chains[k].data(), row);
    chains[k].data() = std::move(row);
    // The higher index goes first, since erasing the lower one would shift it. L loses the same
    // entry each time.
    const unsigned int higher = std::max(p, q);
    const unsigned int lower = std::min(p, q);
    chains.erase(chains.begin() + higher);
    updateChainLength(L, higher);
    chains.erase(chains.begin() + lower);
    updateChainLength(L, lower);
    return true;
}

// Adds one quad across the single-segment chains t and s and the first segment of u. Chain t
// becomes the quad's inner edge, s disappears and u loses its first point.
bool Skinning::Impl::advanceChainType4(
    ChainLengths &L, unsigned int s, unsigned int t, unsigned int u)
{
    const unsigned int n = chainCount();
    if (static_cast<unsigned int>(L.size()) != n || s >= n || t >= n || u >= n || s == t || s == u
        || t == u || chains[s].size() < 2 || chains[u].size() < 3)
        return false;

    const std::vector<Vec3> &start = chains[s].data();
    const Vec3 a = chains[t].data().front();
    const Vec3 b = chains[u].data()[1];
    const OpenMesh::VertexHandle s0 = lookUp(start[0]);
    const OpenMesh::VertexHandle va = lookUp(a);
    const OpenMesh::VertexHandle s1 = lookUp(start[1]);
    const OpenMesh::VertexHandle vb = lookUp(b);
    addFace({s0, s1, vb, va}, true);

    chains[t].data() = {a, b};
    L(t) = 1;
    chains[u].data().erase(chains[u].data().begin());
    L(u) -= 1;
    // Erased last, because removing s can shift the indices t and u.
    chains.erase(chains.begin() + s);
    updateChainLength(L, s);
    return true;
}

void Skinning::Impl::updateChainLength(ChainLengths &L, unsigned int k)
{
    const Eigen::Index n = L.size();
    if (static_cast<Eigen::Index>(k) >= n)
        return;
    ChainLengths shorter(n - 1);
    for (Eigen::Index i = 0, j = 0; i < n; ++i) {
        if (i != static_cast<Eigen::Index>(k))
            shorter(j++) = L(i);
    }
    L = std::move(shorter);
}

Skinning::Impl::ChainLengths Skinning::Impl::chainLengths() const
{
    ChainLengths L(static_cast<Eigen::Index>(chains.size()));
    for (std::size_t i = 0; i < chains.size(); ++i)
        L(static_cast<Eigen::Index>(i)) = static_cast<int>(chains[i].size()) - 1;
    return L;
}

// Returns the index of the greatest sum that is not excluded, or -1 if there is none. Ties go to
// the higher index, and sums below the incoming best are passed over.
int Skinning::Impl::pickChain(const ChainLengths &S, const IndexList &excluded, int &best)
{
    int chosen = -1;
    for (Eigen::Index i = 0; i < S.size(); ++i) {
        if (!findIndex(excluded, static_cast<unsigned int>(i)) && S(i) >= best) {
            best = S(i);
            chosen = static_cast<int>(i);
        }
    }
    return chosen;
}

// The ends are stored as given, not computed, so that lookUp finds their existing vertices. From 0
// to 9 in 3 segments a coordinate runs 0, 3, 6, 9.
std::vector<Vec3> Skinning::Impl::makeRow(const Vec3 &a, const Vec3 &b, unsigned int segments)
{
    if (segments < 1)
        segments = 1;
    std::vector<Vec3> row;
    row.reserve(segments + 1);
    row.push_back(a);
    const float count = static_cast<float>(segments);
    for (unsigned int i = 1; i < segments; ++i) {
        const float step = static_cast<float>(i);
        row.emplace_back((b[0] - a[0]) * step / count + a[0], (b[1] - a[1]) * step / count + a[1],
            (b[2] - a[2]) * step / count + a[2]);
    }
    row.push_back(b);
    return row;
}

// Returns the vertex at exactly this position or adds one. This is how strips share vertices and
// how the patch joins what the mesh already holds.
OpenMesh::VertexHandle Skinning::Impl::lookUp(const Vec3 &point)
{
    const bool comparable = !std::isnan(point[0]) && !std::isnan(point[1]) && !std::isnan(point[2]);
    const PositionKey key {point[0], point[1], point[2]};
    // NaN never equals itself, so such a point gets a new vertex that stays out of the index.
    if (comparable) {
        const auto found = vertexIndex.find(key);
        if (found != vertexIndex.end())
            return found->second;
    }
    const OpenMesh::VertexHandle vertex = kernel.add_vertex(cvt(point));
    // The kernel leaves the values of a new element unset.
    kernel.set_normal(vertex, OpenMesh::Vec3f(0.0f, 0.0f, 0.0f));
    if (tangents.is_valid())
        kernel.property(tangents, vertex) = OpenMesh::Vec3f(0.0f, 0.0f, 0.0f);
    edited = true;
    if (comparable)
        vertexIndex.emplace(key, vertex);
    return vertex;
}

// Each quad runs forward along C and backward along D. The next strip runs forward along D, so the
// two meet in opposite directions, as a half-edge mesh requires.
void Skinning::Impl::addStrip(const std::vector<Vec3> &C, const std::vector<Vec3> &D)
{
    const std::size_t m = std::min(C.size(), D.size());
    std::vector<OpenMesh::VertexHandle> outer(m);
    std::vector<OpenMesh::VertexHandle> inner(m);
    for (std::size_t j = 0; j < m; ++j) {
        outer[j] = lookUp(C[j]);
        inner[j] = lookUp(D[j]);
    }
    for (std::size_t j = 0; j + 1 < m; ++j)
        addFace({outer[j], outer[j + 1], inner[j + 1], inner[j]}, true);
}

// Returns an invalid handle for a repeated corner or a refused face. The strip steps ignore the
// result and carry on, which leaves a hole there.
OpenMesh::FaceHandle Skinning::Impl::addFace(
    const std::vector<OpenMesh::VertexHandle> &corners, bool count)
{
    // The kernel takes a corner twice without complaint and breaks its connectivity.
    std::vector<OpenMesh::VertexHandle> sorted(corners);
    std::sort(sorted.begin(), sorted.end());
    OpenMesh::FaceHandle face;
    if (std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end())
        face = kernel.add_face(corners);
    if (!face.is_valid()) {
        if (count)
            ++refusedFaces;
        return face;
    }
    kernel.set_normal(face, OpenMesh::Vec3f(0.0f, 0.0f, 0.0f));
    if (uvs.is_valid()) {
        for (auto it = kernel.fh_ccwiter(face); it.is_valid(); ++it)
            kernel.property(uvs, *it) = OpenMesh::Vec2f(0.0f, 0.0f);
    }
    edited = true;
    return face;
}

std::size_t Skinning::Impl::PositionHash::operator()(const PositionKey &key) const
{
    // 0 and -0 are equal floats with different bits: hash them alike.
    std::size_t hash = 0;
    // Coordinates are mixed in one after another, so swapping two of them normally changes the
    // hash.
    for (float value : {key.x, key.y, key.z}) {
        const float normalized = value == 0.0f ? 0.0f : value;
        std::uint32_t bits = 0;
        std::memcpy(&bits, &normalized, sizeof bits);
        hash = hash * 0x9E3779B97F4A7C15ull + bits;
        hash ^= hash >> 29;
    }
    return hash;
}

} // namespace Facetry
