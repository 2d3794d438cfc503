#include "FacetryLoftingImpl.h"

#include "FacetryPolyline.h"
#include "FacetryStatusNotifier.h"

#include <OpenMesh/Core/IO/MeshIO.hh>

#include <algorithm>
#include <exception>
#include <iostream>

namespace Facetry {

namespace {

// Weights of the three stages of a lofting. Their sum is 1, so the overall fraction that the
// notifier reports runs from 0 to 1: 0 at the start of skinning, 0.26 at the start of fairing,
// 0.75 at the start of subdivision and 1 at the end.
constexpr double skinningWeight = 0.2;
constexpr double fairingWeight = 0.3;
constexpr double subdivisionWeight = 0.5;

} // namespace

// --- Lofting

Lofting::Lofting(SharedPointer<Mesh> mesh)
    : m_impl(new Impl(mesh))
{ }

Lofting::~Lofting() = default;

void Lofting::constructCCSurface(const PolylineNetwork &network, unsigned int levels,
    bool flipNormals, VAZevir::StatusObserver *observer)
{
    m_impl->setPolyNets(network);
    m_impl->loftSurface(levels, flipNormals, observer);
}

void Lofting::constructCCSurface(
    const CurveNetwork &network, unsigned int levels, VAZevir::StatusObserver *observer)
{
    m_impl->contructPolyNets(network);
    // The curve network carries no orientation setting of its own: its faces are skinned as the
    // conversion oriented them.
    m_impl->loftSurface(levels, false, observer);
}

void Lofting::subdivide(unsigned int levels, VAZevir::StatusObserver *observer)
{
    m_impl->subdivide(levels, observer);
}

// --- Lofting::Impl

Lofting::Impl::Impl(SharedPointer<Mesh> target)
    : mesh(target)
    , kernel(target ? &target->getMeshData().data() : nullptr)
{ }

void Lofting::Impl::setPolyNets(const PolylineNetwork &network)
{
    polylineNetwork = network;
}

void Lofting::Impl::loftSurface(
    unsigned int levelCount, bool flip, VAZevir::StatusObserver *observer)
{
    if (!kernel)
        return;
    // A lofting makes the whole surface: whatever an earlier lofting left in the mesh goes, while
    // the properties stay registered and are found again by name below.
    mesh->clear();
    levels = levelCount;
    flipNormals = flip;
    addNetworkProperties();

    StatusNotifier notifier(observer);
    notifier.startOperation(skinningWeight);
    notifier.setStatus("Skinning polyline network...");
    notifier.setOperationCompletePercent(0.0);
    buildSurfaceTopology();

    notifier.startOperation(fairingWeight);
    notifier.setStatus("Fairing base mesh...");
    notifier.setOperationCompletePercent(0.2);
    fairing.fairMesh(mesh);

    notifier.startOperation(subdivisionWeight);
    notifier.setStatus("Subdivide fair mesh...");
    notifier.setOperationCompletePercent(0.5);
    subdivision.subdivide(mesh, levels, nullptr);

    notifier.setOperationCompletePercent(1.0);
    notifier.complete();
}

void Lofting::Impl::subdivide(unsigned int levelCount, VAZevir::StatusObserver *observer)
{
    if (!kernel)
        return;
    StatusNotifier notifier(observer);
    notifier.startOperation(1.0);
    notifier.setStatus("Subdivide mesh...");
    notifier.setOperationCompletePercent(0.0);
    subdivision.subdivide(mesh, levelCount, nullptr);
    notifier.setOperationCompletePercent(1.0);
    notifier.complete();
}

void Lofting::Impl::addNetworkProperties()
{
    if (!kernel->get_property_handle(networkControlProperty, MeshPropertyName::networkControl))
        kernel->add_property(networkControlProperty, MeshPropertyName::networkControl);
    if (!kernel->get_property_handle(networkCornerProperty, MeshPropertyName::networkCorner))
        kernel->add_property(networkCornerProperty, MeshPropertyName::networkCorner);
    if (!kernel->get_property_handle(networkEdgeProperty, MeshPropertyName::networkEdge))
        kernel->add_property(networkEdgeProperty, MeshPropertyName::networkEdge);
    if (!kernel->get_property_handle(sharpnessProperty, MeshPropertyName::edgeSharpness))
        kernel->add_property(sharpnessProperty, MeshPropertyName::edgeSharpness);
}

std::vector<Lofting::Impl::IndexList> Lofting::Impl::cutFaceIntoSides(
    const IndexList &face, const PolylineNetwork::CornerVertexMap &corners, int controlPointCount)
{
    IndexList loop;
    loop.reserve(face.size());
    for (int index : face) {
        if (index < 0 || index >= controlPointCount)
            return {};
        // A point twice in a row would make a side of no length.
        if (loop.empty() || loop.back() != index)
            loop.push_back(index);
    }
    while (loop.size() > 1 && loop.back() == loop.front())
        loop.pop_back();
    if (loop.size() < 3)
        return {};

    std::vector<std::size_t> cornerPositions;
    for (std::size_t k = 0; k < loop.size(); ++k) {
        if (corners.count(loop[k]))
            cornerPositions.push_back(k);
    }

    std::vector<IndexList> sides;
    if (cornerPositions.empty()) {
        IndexList whole = loop;
        whole.push_back(loop.front());
        sides.push_back(whole);
        return sides;
    }
    for (std::size_t j = 0; j + 1 < cornerPositions.size(); ++j) {
        sides.emplace_back(loop.begin() + static_cast<std::ptrdiff_t>(cornerPositions[j]),
            loop.begin() + static_cast<std::ptrdiff_t>(cornerPositions[j + 1]) + 1);
    }
    // From the last corner round the end of the loop to the first corner.
    IndexList closing(
        loop.begin() + static_cast<std::ptrdiff_t>(cornerPositions.back()), loop.end());
    closing.insert(closing.end(), loop.begin(),
        loop.begin() + static_cast<std::ptrdiff_t>(cornerPositions.front()) + 1);
    sides.push_back(closing);
    return sides;
}

int Lofting::Impl::getVertexPos(const std::vector<Vec3> &points, const Vec3 &position)
{
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i] == position)
            return static_cast<int>(i);
    }
    return -1;
}

int Lofting::Impl::findPolylineWithSegment(
    const PolylineNetwork::IndexLists &polylines, int i, int j)
{
    if (i < 0 || j < 0)
        return -1;
    for (std::size_t q = 0; q < polylines.size(); ++q) {
        const IndexList &polyline = polylines[q];
        for (std::size_t k = 0; k < polyline.size(); ++k) {
            const int entry = polyline[k];
            const int next = polyline[k + 1 == polyline.size() ? 0 : k + 1];
            if ((entry == i && next == j) || (entry == j && next == i))
                return static_cast<int>(q);
        }
    }
    return -1;
}

void Lofting::Impl::buildSurfaceTopology()
{
    if (!kernel)
        return;
    skinFaces();
    if (!kernel->has_face_normals()) {
        kernel->request_face_normals();
        kernel->update_face_normals();
    }
    if (!kernel->has_vertex_normals()) {
        kernel->request_vertex_normals();
        kernel->update_vertex_normals();
    }
    markNetwork();
}

void Lofting::Impl::skinFaces()
{
    if (!kernel)
        return;
    addNetworkProperties();
    const std::vector<Vec3> points = polylineNetwork.getControlPoints();
    const PolylineNetwork::IndexLists faces = polylineNetwork.getIndexedFaces();
    const PolylineNetwork::CornerVertexMap corners = polylineNetwork.getIndexedCornerVertices();

    if (!kernel->get_property_handle(multiFacesProperty, MeshPropertyName::multiFaces))
        kernel->add_property(multiFacesProperty, MeshPropertyName::multiFaces);
    // Set either way: the mesh may hold the value of an earlier lofting.
    kernel->property(multiFacesProperty).value = faces.size() > 1;

    const int pointCount = static_cast<int>(points.size());
    for (const IndexList &face : faces) {
        const std::vector<IndexList> sides = cutFaceIntoSides(face, corners, pointCount);
        if (sides.empty())
            continue;
        std::vector<PolylineT<Vec3>> polylines(sides.size());
        for (std::size_t s = 0; s < sides.size(); ++s) {
            std::vector<Vec3> &data = polylines[s].data();
            data.reserve(sides[s].size());
            for (int index : sides[s])
                data.push_back(points[static_cast<std::size_t>(index)]);
        }
        skinning.evaluate(mesh, polylines, flipNormals);
    }
}

void Lofting::Impl::markNetwork()
{
    if (!kernel)
        return;
    addNetworkProperties();
    const std::vector<Vec3> points = polylineNetwork.getControlPoints();
    const PolylineNetwork::CornerVertexMap corners = polylineNetwork.getIndexedCornerVertices();
    const PolylineNetwork::SharpEdgeMap sharpEdges = polylineNetwork.getSharpEdges();
    const PolylineNetwork::IndexLists polylines = polylineNetwork.getIndexedPolylines();

    for (auto vertex : kernel->vertices()) {
        const int i = getVertexPos(points, cvt(kernel->point(vertex)));
        if (i < 0)
            continue;
        kernel->property(networkControlProperty, vertex).value = true;
        if (corners.count(i))
            kernel->property(networkCornerProperty, vertex).value = true;
        for (auto edge : kernel->ve_range(vertex)) {
            const OpenMesh::HalfedgeHandle halfedge = kernel->halfedge_handle(edge, 0);
            if (!halfedge.is_valid())
                continue;
            int j = getVertexPos(points, cvt(kernel->point(kernel->to_vertex_handle(halfedge))));
            if (j == i)
                j = getVertexPos(points, cvt(kernel->point(kernel->from_vertex_handle(halfedge))));
            if (j < 0)
                continue;
            const int q = findPolylineWithSegment(polylines, i, j);
            if (q < 0)
                continue;
            const auto sharp = sharpEdges.find(q);
            kernel->property(sharpnessProperty, edge).value
                = sharp != sharpEdges.end() && sharp->second != 0;
            kernel->property(networkEdgeProperty, edge).value = true;
        }
    }
    mesh->markEdited();
}

// --- conversion of a curve network

void Lofting::Impl::contructPolyNets(const CurveNetwork &network)
{
    curveNetwork = network;
    const int cornerCount = std::max(0, network.getNumCorners());
    const int curveCount = std::max(0, network.getNumEdges());
    const int patchCount = std::max(0, network.getNumPatches());
    const Corner *corners = cornerCount > 0 ? network.getCorners() : nullptr;
    const NetworkCurve *curves = curveCount > 0 ? network.getCurves() : nullptr;
    const Patch *patches = patchCount > 0 ? network.getPatches() : nullptr;
    const int usableCorners = corners ? cornerCount : 0;
    const int usableCurves = curves ? curveCount : 0;
    const int usablePatches = patches ? patchCount : 0;
    const auto isCorner = [usableCorners](int c) { return c >= 0 && c < usableCorners; };

    // Corners become the first control points, in their order.
    std::vector<Vec3> points;
    PolylineNetwork::ColinearEdgeMap colinearEdges;
    points.reserve(static_cast<std::size_t>(usableCorners));
    for (int i = 0; i < usableCorners; ++i) {
        const Corner &corner = corners[i];
        points.push_back(corner.position);
        if (corner.numColinearPairs > 0 && corner.colinearPairs) {
            colinearEdges[i].assign(
                corner.colinearPairs.get(), corner.colinearPairs.get() + corner.numColinearPairs);
        }
    }

    // Curve e becomes polyline e; its interior points follow the corners as control points. A
    // curve whose end corners are not in the list gives an empty polyline, which joins nothing.
    PolylineNetwork::IndexLists polylines(static_cast<std::size_t>(usableCurves));
    PolylineNetwork::CornerVertexMap cornerMap;
    PolylineNetwork::SharpEdgeMap sharpEdges;
    std::map<std::pair<int, int>, int> curveByCorners;
    for (int e = 0; e < usableCurves; ++e) {
        const NetworkCurve &curve = curves[e];
        sharpEdges[e] = curve.sharp != 0 ? 1 : 0;
        if (!isCorner(curve.startCorner) || !isCorner(curve.endCorner))
            continue;
        IndexList &polyline = polylines[static_cast<std::size_t>(e)];
        polyline.push_back(curve.startCorner);
        if (curve.numPoints > 0 && curve.points) {
            for (int p = 0; p < curve.numPoints; ++p) {
                polyline.push_back(static_cast<int>(points.size()));
                points.push_back(curve.points[p]);
            }
        }
        polyline.push_back(curve.endCorner);
        cornerMap[curve.startCorner].push_back(e);
        cornerMap[curve.endCorner].push_back(e);
        // The first curve between two corners, in either direction, is the one faces follow.
        curveByCorners.emplace(std::make_pair(std::min(curve.startCorner, curve.endCorner),
                                   std::max(curve.startCorner, curve.endCorner)),
            e);
    }

    // Orientation: starting from patch 0 taken forward, each next patch is one that shares a
    // directed corner pair of the table with the patches taken so far, turned so that it runs
    // against its neighbour along that pair.
    patchFlags.assign(static_cast<std::size_t>(usablePatches), 0);
    patchesByPair.clear();
    std::size_t totalCorners = 0;
    for (int p = 0; p < usablePatches; ++p) {
        const Patch &patch = patches[p];
        if (patch.numCorners <= 0 || !patch.cornerIndices)
            continue;
        totalCorners += static_cast<std::size_t>(patch.numCorners);
        for (int k = 0; k < patch.numCorners; ++k) {
            const int a = patch.cornerIndices[k];
            const int b = patch.cornerIndices[k + 1 == patch.numCorners ? 0 : k + 1];
            std::vector<int> &list = patchesByPair[std::make_pair(a, b)].patches;
            if (list.empty() || list.back() != p)
                list.push_back(p);
        }
    }

    // The directed pairs of the patches taken so far, in the order taken, and how often each
    // stands in the table.
    std::vector<std::pair<int, int>> rows;
    rows.reserve(totalCorners);
    std::map<std::pair<int, int>, int> rowCounts;
    const auto appendRow = [&rows, &rowCounts](int from, int to) {
        rows.emplace_back(from, to);
        ++rowCounts[rows.back()];
    };
    // Whether the reverse of row r stands among the rows before the last one.
    const auto reverseTaken = [&rows, &rowCounts](std::size_t r) {
        const std::pair<int, int> reverse(rows[r].second, rows[r].first);
        const auto found = rowCounts.find(reverse);
        if (found == rowCounts.end())
            return false;
        return found->second - (rows.back() == reverse ? 1 : 0) > 0;
    };

    // The cursor only moves forward: a row that gave no patch, or was passed over, stays so, since
    // patches only ever become visited and rows only get added. When it reaches the end of the
    // table, no taken patch leads further and the lowest unvisited patch is taken forward.
    std::size_t cursor = 0;
    int processed = 0;
    int firstUnvisited = 0;
    while (processed < usablePatches) {
        int next = -1;
        bool reversed = false;
        if (cursor < rows.size()) {
            bool inOrder = false;
            next = findNextFace(rows[cursor].first, rows[cursor].second, inOrder);
            reversed = inOrder;
        } else {
            while (patchFlags[static_cast<std::size_t>(firstUnvisited)] != 0)
                ++firstUnvisited;
            next = firstUnvisited;
        }

        if (next >= 0) {
            const Patch &patch = patches[next];
            const int n = patch.cornerIndices ? std::max(0, patch.numCorners) : 0;
            const int *c = patch.cornerIndices.get();
            patchFlags[static_cast<std::size_t>(next)] = reversed ? -1 : 1;
            if (!reversed) {
                for (int k = 0; k < n; ++k)
                    appendRow(c[k], c[k + 1 == n ? 0 : k + 1]);
            } else {
                for (int k = n - 1; k > 0; --k)
                    appendRow(c[k], c[k - 1]);
                if (n > 0)
                    appendRow(c[0], c[n - 1]);
            }
            ++processed;
        } else {
            ++cursor;
        }
        while (cursor < rows.size() && reverseTaken(cursor))
            ++cursor;
    }

    // Faces: each patch walks its curves corner to corner; a pair of corners without a curve
    // contributes its first corner alone. A patch naming a corner outside the list gives an empty
    // face, which the lofting skips.
    PolylineNetwork::IndexLists faces;
    faces.reserve(static_cast<std::size_t>(usablePatches));
    for (int p = 0; p < usablePatches; ++p) {
        const Patch &patch = patches[p];
        const int n = patch.cornerIndices ? std::max(0, patch.numCorners) : 0;
        IndexList face;
        bool usable = true;
        for (int k = 0; k < n && usable; ++k) {
            const int c0 = patch.cornerIndices[k];
            const int c1 = patch.cornerIndices[k + 1 == n ? 0 : k + 1];
            if (!isCorner(c0) || !isCorner(c1)) {
                usable = false;
                break;
            }
            const auto found
                = curveByCorners.find(std::make_pair(std::min(c0, c1), std::max(c0, c1)));
            if (found == curveByCorners.end()) {
                face.push_back(c0);
                continue;
            }
            const NetworkCurve &curve = curves[found->second];
            const IndexList &polyline = polylines[static_cast<std::size_t>(found->second)];
            if (curve.startCorner == c0 && curve.endCorner == c1)
                face.insert(face.end(), polyline.begin(), polyline.end() - 1);
            else
                face.insert(face.end(), polyline.rbegin(), polyline.rend() - 1);
        }
        if (!usable)
            face.clear();
        if (patchFlags[static_cast<std::size_t>(p)] == -1)
            std::reverse(face.begin(), face.end());
        faces.push_back(face);
    }

    polylineNetwork
        = PolylineNetwork(points, cornerMap, polylines, faces, colinearEdges, sharpEdges);
}

int Lofting::Impl::findNextFace(int a, int b, bool &inOrder)
{
    // The lowest unvisited patch in one pair's list; visited patches at the front are passed
    // over for good.
    const auto firstIn = [this](int from, int to) {
        const auto found = patchesByPair.find(std::make_pair(from, to));
        if (found == patchesByPair.end())
            return -1;
        PatchList &list = found->second;
        while (list.firstUnvisited < list.patches.size()
            && patchFlags[static_cast<std::size_t>(list.patches[list.firstUnvisited])] != 0)
            ++list.firstUnvisited;
        for (std::size_t k = list.firstUnvisited; k < list.patches.size(); ++k) {
            if (patchFlags[static_cast<std::size_t>(list.patches[k])] == 0)
                return list.patches[k];
        }
        return -1;
    };
    const int forward = firstIn(a, b);
    const int backward = firstIn(b, a);
    int patch = -1;
    if (forward >= 0 && (backward < 0 || forward <= backward)) {
        patch = forward;
        inOrder = true;
    } else if (backward >= 0) {
        patch = backward;
        inOrder = false;
    }
    // Patch 0 starts the walk and is never found again.
    return patch > 0 ? patch : -1;
}

// --- debug operations

void Lofting::Impl::exportMeshFile(const std::string &fileName) const
{
    if (!kernel)
        return;
    try {
        if (!OpenMesh::IO::write_mesh(*kernel, fileName, OpenMesh::IO::Options(), 6))
            std::cerr << "Cannot write mesh to file" << std::endl;
    } catch (const std::exception &error) {
        std::cerr << error.what() << std::endl;
    }
}

Eigen::MatrixXd Lofting::Impl::createCornerBasis(unsigned int n)
{
    const Eigen::Index size = 2 * static_cast<Eigen::Index>(n) + 1;
    Eigen::MatrixXd basis = Eigen::MatrixXd::Identity(size, size);
    basis(0, 0) = 4.0 / 9.0;
    for (Eigen::Index k = 1; k <= static_cast<Eigen::Index>(n); ++k) {
        basis(0, k) = 4.0 / (9.0 * n);
        basis(0, n + k) = 1.0 / (9.0 * n);
    }
    return basis;
}

Eigen::MatrixXd Lofting::Impl::createInteriorBasis(unsigned int n, unsigned int m)
{
    const Eigen::Index size = static_cast<Eigen::Index>(n) + m + 3;
    Eigen::MatrixXd basis = Eigen::MatrixXd::Identity(size, size);
    basis(0, 0) = 2.0 / 3.0;
    for (Eigen::Index k = 1; k <= static_cast<Eigen::Index>(n); ++k)
        basis(0, k) = 1.0 / (6.0 * n);
    for (Eigen::Index k = 1; k <= static_cast<Eigen::Index>(m); ++k)
        basis(0, n + k) = 1.0 / (6.0 * m);
    return basis;
}

void Lofting::Impl::rebuildPolyNet()
{
    if (!kernel)
        return;
    OpenMesh::EPropHandleT<InitializedBool> networkEdge;
    if (!kernel->get_property_handle(networkEdge, MeshPropertyName::networkEdge))
        return;
    for (auto edge : kernel->edges()) {
        if (kernel->property(networkEdge, edge).value)
            mesh->setEdgeSharpness(EdgeHandle(edge.idx()), true);
    }
    mesh->markEdited();
}

} // namespace Facetry
