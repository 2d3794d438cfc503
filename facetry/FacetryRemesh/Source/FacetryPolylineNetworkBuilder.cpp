#include "FacetryPolylineNetworkBuilder.h"

#include "FacetryLofting.h"
#include "FacetryMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <unordered_map>

namespace Facetry {

namespace {

using IndexLists = PolylineNetwork::IndexLists;

// A position as a hash key that agrees with the exact comparison of Vec3: the two zeros are one
// key. Points with a NaN coordinate equal nothing and never become keys.
struct PointKey
{
    std::uint32_t bits[3];

    bool operator==(const PointKey &other) const
    {
        return bits[0] == other.bits[0] && bits[1] == other.bits[1] && bits[2] == other.bits[2];
    }
};

struct PointKeyHash
{
    std::size_t operator()(const PointKey &key) const
    {
        std::uint64_t hash = 1469598103934665603ull;
        for (std::uint32_t word : key.bits) {
            hash ^= word;
            hash *= 1099511628211ull;
        }
        return std::size_t(hash ^ (hash >> 32));
    }
};

bool makeKey(const Vec3 &point, PointKey &key)
{
    for (int axis = 0; axis < 3; ++axis) {
        const float value = point[axis];
        if (std::isnan(value))
            return false;
        const float positive = value == 0.0f ? 0.0f : value;
        std::memcpy(&key.bits[axis], &positive, sizeof(float));
    }
    return true;
}

// The control points and indexed polylines of the given polylines, in their order: a point
// takes the index of the first equal point collected before it, any other point a new index.
void indexPoints(const std::vector<const PolylineT<Vec3> *> &polylines, std::vector<Vec3> &points,
    IndexLists &indexed)
{
    std::unordered_map<PointKey, int, PointKeyHash> firstIndex;
    indexed.reserve(polylines.size());
    for (const PolylineT<Vec3> *polyline : polylines) {
        std::vector<int> indices;
        indices.reserve(polyline->size());
        for (int i = 0; i < int(polyline->size()); ++i) {
            const Vec3 point = polyline->getPoint(i);
            PointKey key;
            const bool comparable = makeKey(point, key);
            if (comparable) {
                const auto found = firstIndex.find(key);
                if (found != firstIndex.end()) {
                    indices.push_back(found->second);
                    continue;
                }
                firstIndex.emplace(key, int(points.size()));
            }
            indices.push_back(int(points.size()));
            points.push_back(point);
        }
        indexed.push_back(std::move(indices));
    }
}

// For each end point of each polyline, in polyline order: that polyline, then every other
// polyline through the point (ascending). The first polyline that ends at a point defines its
// entry.
PolylineNetwork::CornerVertexMap cornerMap(const IndexLists &polylines, std::size_t pointCount)
{
    // The polylines through each point, ascending and each once.
    std::vector<std::vector<int>> through(pointCount);
    for (int p = 0; p < int(polylines.size()); ++p) {
        for (int point : polylines[std::size_t(p)]) {
            std::vector<int> &list = through[std::size_t(point)];
            if (list.empty() || list.back() != p)
                list.push_back(p);
        }
    }
    PolylineNetwork::CornerVertexMap corners;
    for (int p = 0; p < int(polylines.size()); ++p) {
        const std::vector<int> &indices = polylines[std::size_t(p)];
        if (indices.empty())
            continue;
        for (int end : {indices.front(), indices.back()}) {
            if (corners.count(end) != 0)
                continue;
            std::vector<int> entry(1, p);
            for (int other : through[std::size_t(end)]) {
                if (other != p)
                    entry.push_back(other);
            }
            corners.emplace(end, std::move(entry));
        }
    }
    return corners;
}

// One polyline of a face walk: the polyline's index and whether the face runs it from its last
// point to its first.
struct Run
{
    int polyline;
    bool backwards;

    bool operator==(const Run &other) const
    {
        return polyline == other.polyline && backwards == other.backwards;
    }
};

// Whether the face can be walked at all: it names at least one polyline, every one inside the
// list, and the first has points.
bool usableFace(const std::vector<int> &face, const IndexLists &polylines)
{
    if (face.empty())
        return false;
    for (int polyline : face) {
        if (polyline < 0 || std::size_t(polyline) >= polylines.size())
            return false;
    }
    return !polylines[std::size_t(face.front())].empty();
}

// Walks a usable face into its loop of point indices, from the first point of its first polyline
// onwards, and records the polylines it runs. One polyline is the loop as it stands. Otherwise
// each step takes the first unused position of the face whose polyline starts or ends at the
// open end; the walk stops when it is back at the start (true) or when nothing matches (false,
// the loop as gathered).
bool walkFace(const std::vector<int> &face, const IndexLists &polylines, std::vector<int> &loop,
    std::vector<Run> &runs)
{
    const std::vector<int> &first = polylines[std::size_t(face.front())];
    if (face.size() == 1) {
        loop = first;
        return true;
    }
    loop.assign(first.begin(), first.end() - 1);
    runs.push_back({face.front(), false});
    const int start = first.front();
    int end = first.back();
    std::vector<bool> used(face.size(), false);
    used[0] = true;
    while (end != start) {
        bool matched = false;
        for (std::size_t c = 1; c < face.size() && !matched; ++c) {
            if (used[c])
                continue;
            const std::vector<int> &indices = polylines[std::size_t(face[c])];
            if (indices.empty())
                continue;
            if (indices.front() == end) {
                loop.insert(loop.end(), indices.begin(), indices.end() - 1);
                end = indices.back();
                runs.push_back({face[c], false});
                matched = true;
            } else if (indices.back() == end) {
                loop.insert(loop.end(), indices.rbegin(), indices.rend() - 1);
                end = indices.front();
                runs.push_back({face[c], true});
                matched = true;
            }
            if (matched)
                used[c] = true;
        }
        if (!matched)
            return false;
    }
    return true;
}

} // namespace

class PolylineNetworkBuilder::Impl
{
public:
    std::vector<PolylineT<Vec3>> polylines;
    std::vector<int> creaseFlags;
    std::vector<std::vector<int>> faces;
};

PolylineNetworkBuilder::PolylineNetworkBuilder()
    : m_impl(new Impl)
{ }

PolylineNetworkBuilder::PolylineNetworkBuilder(const std::vector<PolylineT<Vec3>> &polylines)
    : m_impl(new Impl)
{
    m_impl->polylines = polylines;
    m_impl->creaseFlags.assign(polylines.size(), 0);
}

PolylineNetworkBuilder::PolylineNetworkBuilder(const std::vector<PolylineT<Vec3>> &polylines,
    const std::vector<int> &creasedPolylines, const std::vector<std::vector<int>> &faces)
    : m_impl(new Impl)
{
    m_impl->polylines = polylines;
    m_impl->creaseFlags = creasedPolylines;
    m_impl->faces = faces;
}

PolylineNetworkBuilder::PolylineNetworkBuilder(const PolylineNetworkBuilder &other)
    : RefCountedItem(other)
    , m_impl(new Impl(*other.m_impl))
{ }

PolylineNetworkBuilder::~PolylineNetworkBuilder() = default;

std::vector<PolylineT<Vec3>> PolylineNetworkBuilder::controlPolylines() const
{
    return m_impl->polylines;
}

std::vector<int> PolylineNetworkBuilder::creasedPolylines() const
{
    return m_impl->creaseFlags;
}

std::vector<std::vector<int>> PolylineNetworkBuilder::faces() const
{
    return m_impl->faces;
}

PolylineNetwork PolylineNetworkBuilder::getPolylineNetwork() const
{
    std::vector<const PolylineT<Vec3> *> sources;
    sources.reserve(m_impl->polylines.size());
    for (const PolylineT<Vec3> &polyline : m_impl->polylines)
        sources.push_back(&polyline);
    std::vector<Vec3> points;
    IndexLists polylines;
    indexPoints(sources, points, polylines);
    PolylineNetwork::CornerVertexMap corners = cornerMap(polylines, points.size());

    // Loops and runs per face; an unusable face keeps its position with an empty loop and takes
    // no part in the orientation.
    const std::size_t faceCount = m_impl->faces.size();
    IndexLists loops(faceCount);
    std::vector<std::vector<Run>> runs(faceCount);
    for (std::size_t f = 0; f < faceCount; ++f) {
        const std::vector<int> &face = m_impl->faces[f];
        if (!usableFace(face, polylines))
            continue;
        if (!walkFace(face, polylines, loops[f], runs[f])) {
            loops[f].clear();
            runs[f].clear();
        }
    }

    // Orientation: one pass in face order. A face l that runs a polyline the same way as another
    // face m (as both stand, marks applied) marks m; marks are never cleared, and a marked face is
    // reversed afterwards. The faces that run each polyline are looked up by polyline.
    std::vector<std::vector<std::pair<std::size_t, bool>>> facesOnPolyline(polylines.size());
    for (std::size_t f = 0; f < faceCount; ++f) {
        for (const Run &run : runs[f])
            facesOnPolyline[std::size_t(run.polyline)].emplace_back(f, run.backwards);
    }
    std::vector<bool> marked(faceCount, false);
    for (std::size_t l = 0; l < faceCount; ++l) {
        for (const Run &run : runs[l]) {
            const bool backwards = run.backwards != marked[l];
            for (const auto &entry : facesOnPolyline[std::size_t(run.polyline)]) {
                const std::size_t m = entry.first;
                if (m != l && (entry.second != marked[m]) == backwards)
                    marked[m] = true;
            }
        }
    }
    for (std::size_t f = 0; f < faceCount; ++f) {
        if (marked[f])
            std::reverse(loops[f].begin(), loops[f].end());
    }

    PolylineNetwork::SharpEdgeMap sharp;
    for (std::size_t p = 0; p < m_impl->creaseFlags.size(); ++p)
        sharp.emplace(int(p), m_impl->creaseFlags[p]);

    return PolylineNetwork(std::move(points), std::move(corners), std::move(polylines),
        std::move(loops), PolylineNetwork::ColinearEdgeMap(), std::move(sharp));
}

std::vector<SharedPointer<Mesh>> PolylineNetworkBuilder::generateTopologicalFaces() const
{
    std::vector<SharedPointer<Mesh>> previews;
    previews.reserve(m_impl->faces.size());
    for (const std::vector<int> &face : m_impl->faces) {
        // The face's own polylines, numbered by their position in the face.
        bool inside = !face.empty();
        std::vector<const PolylineT<Vec3> *> sources;
        for (int polyline : face) {
            if (polyline < 0 || std::size_t(polyline) >= m_impl->polylines.size()) {
                inside = false;
                break;
            }
            sources.push_back(&m_impl->polylines[std::size_t(polyline)]);
        }
        if (!inside) {
            previews.emplace_back();
            continue;
        }
        std::vector<Vec3> points;
        IndexLists polylines;
        indexPoints(sources, points, polylines);
        std::vector<int> local(face.size());
        for (std::size_t c = 0; c < local.size(); ++c)
            local[c] = int(c);
        std::vector<int> loop;
        std::vector<Run> runs;
        if (!usableFace(local, polylines) || !walkFace(local, polylines, loop, runs)) {
            previews.emplace_back();
            continue;
        }
        PolylineNetwork::CornerVertexMap corners = cornerMap(polylines, points.size());
        const PolylineNetwork network(
            std::move(points), std::move(corners), std::move(polylines), IndexLists(1, loop));
        SharedPointer<Mesh> mesh(new Mesh);
        Lofting(mesh).constructCCSurface(network, 2, false, nullptr);
        mesh->updateNormals(true, true);
        previews.push_back(mesh);
    }
    return previews;
}

void PolylineNetworkBuilder::addTopologicalFace(const std::vector<int> &polylines)
{
    std::vector<int> face = polylines;
    std::sort(face.begin(), face.end(), std::greater<int>());
    if (std::find(m_impl->faces.begin(), m_impl->faces.end(), face) == m_impl->faces.end())
        m_impl->faces.push_back(face);
}

std::vector<int> PolylineNetworkBuilder::getTopologicalFace(unsigned long index) const
{
    if (index >= m_impl->faces.size())
        return {};
    return m_impl->faces[index];
}

void PolylineNetworkBuilder::deleteTopologicalFace(unsigned long index)
{
    if (index >= m_impl->faces.size())
        return;
    m_impl->faces.erase(m_impl->faces.begin() + static_cast<std::ptrdiff_t>(index));
}

void PolylineNetworkBuilder::clearTopologicalFaces()
{
    m_impl->faces.clear();
}

bool PolylineNetworkBuilder::isPolylineCreased(unsigned int index) const
{
    return index < m_impl->creaseFlags.size() && m_impl->creaseFlags[index] != 0;
}

void PolylineNetworkBuilder::markPolylineAsCreased(unsigned int index)
{
    if (index < m_impl->creaseFlags.size())
        m_impl->creaseFlags[index] = 1;
}

void PolylineNetworkBuilder::markPolylineAsSmooth(unsigned int index)
{
    if (index < m_impl->creaseFlags.size())
        m_impl->creaseFlags[index] = 0;
}

} // namespace Facetry
