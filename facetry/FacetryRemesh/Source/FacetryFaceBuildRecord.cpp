#include "FacetryFaceBuildRecord.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetryParallel.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>
#include <utility>

namespace Facetry {

namespace {

// Vertices without halfedges, no edge and no face.
bool hasNoLinks(const MeshKernel &kernel)
{
    if (kernel.n_edges() != 0 || kernel.n_faces() != 0)
        return false;
    for (const OpenMesh::VertexHandle v : kernel.all_vertices()) {
        if (kernel.halfedge_handle(v).is_valid())
            return false;
    }
    return true;
}

} // namespace

bool FaceBuildRecord::deriveLinks(const Mesh &mesh, const std::vector<VertexHandle> &corners,
    const std::vector<std::size_t> &starts, Links &links, Mesh *into, const FaceBuildValues *values)
{
    const MeshKernel &kernel = mesh.getMeshData().data();
    if (starts.empty() || starts.front() != 0 || starts.back() != corners.size()
        || corners.size() > std::size_t(std::numeric_limits<int>::max() / 2))
        return false;
    const int vertexCount = static_cast<int>(kernel.n_vertices());
    const int faceCount = static_cast<int>(starts.size()) - 1;
    const int cornerCount = static_cast<int>(corners.size());

    // Per corner (the side from it to the next corner of its face) its face and that next
    // corner; the faces must be what the kernel's own tests take in the order given: three
    // corners at least, each a live vertex, none twice (so that the faces' corners, within the
    // list, follow each other).
    std::vector<int> faceOf(static_cast<std::size_t>(cornerCount));
    std::vector<int> nextCorner(static_cast<std::size_t>(cornerCount));
    const bool status = kernel.has_vertex_status();
    std::atomic<bool> follows {true};
    const auto faces = [&](int begin, int end) {
        for (int f = begin; f < end && follows; ++f) {
            const int first = static_cast<int>(starts[std::size_t(f)]);
            const int last = static_cast<int>(starts[std::size_t(f) + 1]);
            bool usable = last >= first + 3 && last <= cornerCount;
            for (int c = first; c < last && usable; ++c) {
                const int v = corners[std::size_t(c)].idx();
                usable = v >= 0 && v < vertexCount
                    && !(status && kernel.status(OpenMesh::VertexHandle(v)).deleted())
                    && std::find(
                           corners.begin() + first, corners.begin() + c, corners[std::size_t(c)])
                        == corners.begin() + c;
                faceOf[std::size_t(c)] = f;
                nextCorner[std::size_t(c)] = c + 1 < last ? c + 1 : first;
            }
            if (!usable)
                follows = false;
        }
    };

    // The sides leaving each vertex, in corner order (so by face), with the corners they reach:
    // a serial pass, run as a task beside the faces' ranges in the same run of the workers (it
    // reads the lists alone, walking the faces in order, and stops at a corner beyond the
    // vertices or a face beyond the corners, which the faces' pass refuses too).
    std::vector<int> leavingBegin(std::size_t(vertexCount) + 1, 0);
    std::vector<int> leaving(static_cast<std::size_t>(cornerCount));
    std::vector<int> leavingTarget(static_cast<std::size_t>(cornerCount));
    const auto gatherLeaving = [&] {
        for (const VertexHandle &corner : corners) {
            if (corner.idx() < 0 || corner.idx() >= vertexCount) {
                follows = false;
                return;
            }
            ++leavingBegin[std::size_t(corner.idx()) + 1];
        }
        for (int v = 0; v < vertexCount; ++v)
            leavingBegin[std::size_t(v) + 1] += leavingBegin[std::size_t(v)];
        std::vector<int> fill(leavingBegin.begin(), leavingBegin.end() - 1);
        for (int f = 0; f < faceCount; ++f) {
            const int first = static_cast<int>(starts[std::size_t(f)]);
            const int last = static_cast<int>(starts[std::size_t(f) + 1]);
            if (last < first || last > cornerCount) {
                follows = false;
                return;
            }
            for (int c = first; c < last; ++c) {
                const std::size_t k
                    = std::size_t(fill[std::size_t(corners[std::size_t(c)].idx())]++);
                leaving[k] = c;
                leavingTarget[k] = corners[std::size_t(c + 1 < last ? c + 1 : first)].idx();
            }
        }
    };
    const SplitParts faceParts(faceCount, 32768, 8);
    const auto firstTask = [&](int i) {
        if (i == 0)
            gatherLeaving();
        else
            faces(faceParts.begin(i - 1), faceParts.end(i - 1));
    };
    if (faceParts.parts() > 1) {
        WorkerPool::shared().run(1 + faceParts.parts(), firstTask);
    } else {
        firstTask(0);
        firstTask(1);
    }
    if (!follows)
        return false;
    const auto target
        = [&](int c) { return corners[std::size_t(nextCorner[std::size_t(c)])].idx(); };
    const auto previous = [&](int c) {
        return std::size_t(c) == starts[std::size_t(faceOf[std::size_t(c)])]
            ? static_cast<int>(starts[std::size_t(faceOf[std::size_t(c)]) + 1]) - 1
            : c - 1;
    };

    // Each side's twin, the side of another face between the same corners the other way (-1:
    // none); a side given twice the same way, or with two twins, is refused face by face. The
    // edges are counted along: one for each side without a twin or before its twin.
    std::vector<int> twin(static_cast<std::size_t>(cornerCount), -1);
    std::atomic<int> edgeTotal {0};
    forRanges(cornerCount, [&](int begin, int end) {
        int edges = 0;
        for (int c = begin; c < end && follows; ++c) {
            const int from = corners[std::size_t(c)].idx();
            const int to = target(c);
            int found = -1;
            for (int k = leavingBegin[std::size_t(to)]; k < leavingBegin[std::size_t(to) + 1];
                 ++k) {
                if (leavingTarget[std::size_t(k)] != from)
                    continue;
                if (found >= 0)
                    follows = false;
                found = leaving[std::size_t(k)];
            }
            int ways = 0;
            for (int k = leavingBegin[std::size_t(from)]; k < leavingBegin[std::size_t(from) + 1];
                 ++k)
                ways += leavingTarget[std::size_t(k)] == to ? 1 : 0;
            if (ways != 1)
                follows = false;
            twin[std::size_t(c)] = found;
            edges += found < 0 || found > c ? 1 : 0;
        }
        edgeTotal += edges;
    });
    if (!follows)
        return false;
    const int edgeCount = edgeTotal;

    // The fans: at each vertex, each face but the first there shares a side at the vertex (the
    // one leaving it, or the one arriving) with a face before it; then the vertex has at most one
    // arriving side without a twin, and one exactly when a leaving side has none. Per vertex the
    // side its halfedge comes from: that arriving side (its halfedge's other one, out on the
    // boundary), else, encoded as -2 - side, its side in its last face; -1 for none. In the same
    // run of the workers, each a task of its own beside the vertices' ranges: the edges numbered
    // in the order the sides first name them (each side's halfedge, the edge's first one for its
    // first side), and, into a mesh, its kernel sized for the links (its property arrays each on
    // a task of its own, then its own arrays, the longest of the run's serial passes); a fan that
    // does not grow sizes it back to no edge and no face.
    // With the mirror image the kernel is sized for it too, and each vertex's side that leaves it
    // without a twin is kept (-1: none), whose boundary halfedge arrives at the vertex: the
    // halfedge before the vertex's own on the boundary, which the image's vertex leaves by.
    std::vector<int> outSide(std::size_t(vertexCount), -1);
    const bool reflected = into && values && values->reflected();
    std::vector<int> openLeavingSide(reflected ? std::size_t(vertexCount) : 0, -1);
    std::vector<int> halfedgeOf(static_cast<std::size_t>(cornerCount));
    MeshKernel *written = into ? &into->getMeshData().data() : nullptr;
    const auto numberEdges = [&] {
        int edge = 0;
        for (int c = 0; c < cornerCount; ++c) {
            const int other = twin[std::size_t(c)];
            halfedgeOf[std::size_t(c)]
                = other < 0 || other > c ? 2 * edge++ : halfedgeOf[std::size_t(other)] ^ 1;
        }
    };
    const auto fans = [&](int begin, int end) {
        for (int v = begin; v < end && follows; ++v) {
            const int first = leavingBegin[std::size_t(v)];
            const int last = leavingBegin[std::size_t(v) + 1] - 1;
            if (last < first)
                continue;
            const int firstFace = faceOf[std::size_t(leaving[std::size_t(first)])];
            int openArriving = 0;
            int openLeaving = 0;
            int boundaryArriving = -1;
            for (int k = first; k <= last; ++k) {
                const int side = leaving[std::size_t(k)];
                const int face = faceOf[std::size_t(side)];
                const int arriving = previous(side);
                const int out = twin[std::size_t(side)];
                const int in = twin[std::size_t(arriving)];
                if (face != firstFace && !(out >= 0 && faceOf[std::size_t(out)] < face)
                    && !(in >= 0 && faceOf[std::size_t(in)] < face))
                    follows = false;
                if (in < 0) {
                    ++openArriving;
                    boundaryArriving = arriving;
                }
                if (out < 0) {
                    ++openLeaving;
                    if (reflected)
                        openLeavingSide[std::size_t(v)] = side;
                }
            }
            if (openArriving > 1 || openArriving != openLeaving)
                follows = false;
            outSide[std::size_t(v)]
                = boundaryArriving >= 0 ? boundaryArriving : -2 - leaving[std::size_t(last)];
        }
    };
    const SplitParts vertexParts(vertexCount);
    // The kernel is sized side by side: each property array grown on a task of its own, then,
    // on the task after them (which waits for them: tasks are taken in their order, so they are
    // all under way by then), the kernel's own arrays, whose sizing then finds the property
    // arrays grown already.
    const std::size_t copies = reflected ? 2 : 1;
    const std::size_t sizedVertices = copies * std::size_t(vertexCount);
    const std::size_t sizedEdges = copies * std::size_t(edgeCount);
    const std::size_t sizedFaces = copies * std::size_t(faceCount);
    std::vector<std::pair<OpenMesh::BaseProperty *, std::size_t>> grown;
    if (written) {
        const auto gather = [&grown](auto begin, auto end, std::size_t size) {
            for (; begin != end; ++begin) {
                if (*begin)
                    grown.emplace_back(*begin, size);
            }
        };
        gather(written->vprops_begin(), written->vprops_end(), sizedVertices);
        gather(written->hprops_begin(), written->hprops_end(), 2 * sizedEdges);
        gather(written->eprops_begin(), written->eprops_end(), sizedEdges);
        gather(written->fprops_begin(), written->fprops_end(), sizedFaces);
    }
    std::atomic<int> growing {static_cast<int>(grown.size())};
    const int properties = static_cast<int>(grown.size());
    const int tasks = written ? 2 + properties : 1;
    const auto task = [&](int i) {
        if (i == 0) {
            numberEdges();
        } else if (i <= properties) {
            // Counted off also when the growth throws, so that the kernel's task does not wait
            // for it for ever (the caller's run passes the exception on once the tasks end).
            struct CountOff
            {
                std::atomic<int> &count;
                ~CountOff() { --count; }
            } countOff {growing};
            grown[std::size_t(i - 1)].first->resize(grown[std::size_t(i - 1)].second);
        } else if (i < tasks) {
            while (growing > 0)
                std::this_thread::yield();
            written->resize(sizedVertices, sizedEdges, sizedFaces);
        } else {
            fans(vertexParts.begin(i - tasks), vertexParts.end(i - tasks));
        }
    };
    if (vertexParts.parts() > 1) {
        WorkerPool::shared().run(tasks + vertexParts.parts(), task);
    } else {
        for (int i = 0; i <= tasks; ++i)
            task(i);
    }
    if (!follows) {
        if (written)
            written->resize(std::size_t(vertexCount), 0, 0);
        return false;
    }

    // In one run: each vertex's halfedge; each side's halfedge, and the other halfedge of a side
    // without a twin on the boundary, followed by the halfedge out on the boundary at the vertex
    // it reaches; each face's halfedge, its last side's. Into a mesh, each is also written there
    // as writeLinks writes it (with the new elements' zero normals and corner coordinates), in
    // the same run: each step writes its own element (the side without a twin the other
    // halfedge of its edge too, which no other side names), and a halfedge's next link the next
    // halfedge's prev link, which no other step writes.
    const std::size_t halfedgeCount = 2 * std::size_t(edgeCount);
    links.vertexHalfedges.resize(std::size_t(vertexCount));
    links.halfedgeTargets.resize(halfedgeCount);
    links.halfedgeNexts.resize(halfedgeCount);
    links.halfedgeFaces.resize(halfedgeCount);
    links.faceHalfedges.resize(std::size_t(faceCount));
    OpenMesh::HPropHandleT<OpenMesh::Vec2f> uvs;
    if (written)
        written->get_property_handle(uvs, MeshPropertyName::uvCoordinates);
    const OpenMesh::Vec3f zero(0.0f, 0.0f, 0.0f);
    const auto writeHalfedge = [&](std::size_t h, int vertex, int next, int face) {
        links.halfedgeTargets[h] = vertex;
        links.halfedgeNexts[h] = next;
        links.halfedgeFaces[h] = face;
        if (!written)
            return;
        const OpenMesh::HalfedgeHandle handle(static_cast<int>(h));
        written->set_vertex_handle(handle, OpenMesh::VertexHandle(vertex));
        written->set_next_halfedge_handle(handle, OpenMesh::HalfedgeHandle(next));
        written->set_face_handle(
            handle, face >= 0 ? OpenMesh::FaceHandle(face) : OpenMesh::FaceHandle());
        written->set_normal(handle, zero);
        if (uvs.is_valid())
            written->property(uvs, handle) = OpenMesh::Vec2f(0.0f, 0.0f);
    };
    // The mirror image's elements follow the built ones: each built vertex, halfedge and face
    // has its copy at the same index shifted by the built count of its kind. A copy of a halfedge
    // reaches the copy of the vertex its halfedge leaves and is followed by the copy of the
    // halfedge before it, in the copy of its face; the copy of a vertex leaves by the copy of the
    // halfedge before the vertex's own (see writeKernelLinks).
    const int halfedgeBase = 2 * edgeCount;
    const auto writeReflected = [&](int h, int vertex, int next, int face) {
        const OpenMesh::HalfedgeHandle handle(halfedgeBase + h);
        written->set_vertex_handle(handle, OpenMesh::VertexHandle(vertexCount + vertex));
        written->set_next_halfedge_handle(handle, OpenMesh::HalfedgeHandle(halfedgeBase + next));
        written->set_face_handle(
            handle, face >= 0 ? OpenMesh::FaceHandle(faceCount + face) : OpenMesh::FaceHandle());
        written->set_normal(handle, zero);
        if (uvs.is_valid())
            written->property(uvs, handle) = OpenMesh::Vec2f(0.0f, 0.0f);
    };
    // The boundary halfedge that arrives at a vertex on the boundary.
    const auto boundaryArrivingAt
        = [&](int v) { return halfedgeOf[std::size_t(openLeavingSide[std::size_t(v)])] ^ 1; };
    forElementRanges(
        vertexCount, cornerCount, faceCount,
        [&](int begin, int end) {
            for (int v = begin; v < end; ++v) {
                const int side = outSide[std::size_t(v)];
                const int halfedge = side >= 0 ? halfedgeOf[std::size_t(side)] ^ 1
                    : side == -1               ? -1
                                               : halfedgeOf[std::size_t(-2 - side)];
                links.vertexHalfedges[std::size_t(v)] = halfedge;
                if (written) {
                    written->set_halfedge_handle(OpenMesh::VertexHandle(v),
                        halfedge >= 0 ? OpenMesh::HalfedgeHandle(halfedge)
                                      : OpenMesh::HalfedgeHandle());
                }
                if (reflected) {
                    const int before = side >= 0 ? boundaryArrivingAt(v)
                        : side == -1             ? -1
                                                 : halfedgeOf[std::size_t(previous(-2 - side))];
                    written->set_halfedge_handle(OpenMesh::VertexHandle(vertexCount + v),
                        before >= 0 ? OpenMesh::HalfedgeHandle(halfedgeBase + before)
                                    : OpenMesh::HalfedgeHandle());
                }
            }
            if (reflected)
                values->vertices(begin, end);
        },
        [&](int begin, int end) {
            for (int c = begin; c < end; ++c) {
                const std::size_t h = std::size_t(halfedgeOf[std::size_t(c)]);
                const int after = nextCorner[std::size_t(c)];
                writeHalfedge(h, corners[std::size_t(after)].idx(), halfedgeOf[std::size_t(after)],
                    faceOf[std::size_t(c)]);
                const int from = corners[std::size_t(c)].idx();
                if (reflected) {
                    writeReflected(
                        int(h), from, halfedgeOf[std::size_t(previous(c))], faceOf[std::size_t(c)]);
                }
                if (values)
                    values->corner(c, after, int(h), reflected ? halfedgeBase + int(h) : -1);
                if (twin[std::size_t(c)] >= 0)
                    continue;
                writeHalfedge(
                    h ^ 1, from, halfedgeOf[std::size_t(outSide[std::size_t(from)])] ^ 1, -1);
                if (reflected) {
                    const int to = corners[std::size_t(after)].idx();
                    writeReflected(int(h ^ 1), to, boundaryArrivingAt(to), -1);
                }
            }
        },
        [&](int begin, int end) {
            for (int f = begin; f < end; ++f) {
                const int halfedge = halfedgeOf[starts[std::size_t(f) + 1] - 1];
                links.faceHalfedges[std::size_t(f)] = halfedge;
                if (written) {
                    written->set_halfedge_handle(
                        OpenMesh::FaceHandle(f), OpenMesh::HalfedgeHandle(halfedge));
                    written->set_normal(OpenMesh::FaceHandle(f), zero);
                }
                if (reflected) {
                    const OpenMesh::FaceHandle copy(faceCount + f);
                    written->set_halfedge_handle(
                        copy, OpenMesh::HalfedgeHandle(halfedgeBase + halfedge));
                    written->set_normal(copy, zero);
                }
            }
            if (values)
                values->faces(begin, end);
        });
    if (into)
        into->markEdited();
    return true;
}

std::vector<FaceHandle> FaceBuildRecord::addAll(
    Mesh &mesh, const std::vector<VertexHandle> &corners, const std::vector<std::size_t> &starts)
{
    return addAllWith(mesh, corners, starts, nullptr, nullptr);
}

std::vector<FaceHandle> FaceBuildRecord::addAllWith(Mesh &mesh,
    const std::vector<VertexHandle> &corners, const std::vector<std::size_t> &starts,
    const FaceBuildValues *values, bool *written)
{
    Links links;
    const bool derived = hasNoLinks(mesh.getMeshData().data())
        && deriveLinks(mesh, corners, starts, links, &mesh, values);
    if (written)
        *written = derived;
    if (!derived)
        return addOneByOne(mesh, corners, starts);
    std::vector<FaceHandle> faces(links.faceHalfedges.size());
    for (std::size_t f = 0; f < faces.size(); ++f)
        faces[f] = FaceHandle(static_cast<int>(f));
    return faces;
}

bool FaceBuildRecord::linksFollowFromLists(const Mesh &mesh,
    const std::vector<VertexHandle> &corners, const std::vector<std::size_t> &starts)
{
    Links links;
    return hasNoLinks(mesh.getMeshData().data()) && deriveLinks(mesh, corners, starts, links);
}

std::vector<FaceHandle> FaceBuildRecord::addOneByOne(
    Mesh &mesh, const std::vector<VertexHandle> &corners, const std::vector<std::size_t> &starts)
{
    const std::size_t faceCount = starts.empty() ? 0 : starts.size() - 1;
    std::vector<FaceHandle> faces(faceCount);
    for (std::size_t i = 0; i < faceCount; ++i) {
        faces[i] = mesh.addFace(
            corners.data() + starts[i], static_cast<unsigned int>(starts[i + 1] - starts[i]));
    }
    return faces;
}

std::vector<FaceHandle> FaceBuildRecord::add(FaceBuildRecord *record, Mesh &mesh,
    const std::vector<VertexHandle> &corners, const std::vector<std::size_t> &starts)
{
    return record ? record->addFaces(mesh, corners, starts) : addAll(mesh, corners, starts);
}

std::vector<FaceHandle> FaceBuildRecord::add(FaceBuildRecord *record, Mesh &mesh,
    const std::vector<VertexHandle> &corners, const std::vector<std::size_t> &starts,
    const FaceBuildValues &values, bool *written)
{
    return record ? record->addFacesWith(mesh, corners, starts, &values, written)
                  : addAllWith(mesh, corners, starts, &values, written);
}

std::vector<FaceHandle> FaceBuildRecord::addFaces(
    Mesh &mesh, const std::vector<VertexHandle> &corners, const std::vector<std::size_t> &starts)
{
    return addFacesWith(mesh, corners, starts, nullptr, nullptr);
}

std::vector<FaceHandle> FaceBuildRecord::addFacesWith(Mesh &mesh,
    const std::vector<VertexHandle> &corners, const std::vector<std::size_t> &starts,
    const FaceBuildValues *values, bool *written)
{
    if (written)
        *written = false;
    m_replayed = false;
    MeshKernel &kernel = mesh.getMeshData().data();
    const bool fresh = hasNoLinks(kernel);
    m_holdsMesh = fresh;

    if (fresh && m_valid && m_base == nullptr && m_vertexCount == kernel.n_vertices()
        && m_starts == starts && m_corners == corners) {
        replay(mesh, 0, 0);
        return m_faces;
    }

    if (fresh) {
        m_base = nullptr;
        Links links;
        if (deriveLinks(mesh, corners, starts, links, &mesh, values)) {
            keep(corners, starts, std::move(links));
            // With the mirror image the mesh holds more than the record's links.
            if (values && values->reflected())
                m_holdsMesh = false;
            if (written)
                *written = true;
            return m_faces;
        }
    }
    const std::vector<FaceHandle> faces = addOneByOne(mesh, corners, starts);
    if (fresh)
        store(mesh, corners, starts, faces);
    return faces;
}

std::vector<FaceHandle> FaceBuildRecord::addFacesAfter(const FaceBuildRecord &base, Mesh &mesh,
    const std::vector<VertexHandle> &corners, const std::vector<std::size_t> &starts)
{
    m_replayed = false;
    MeshKernel &kernel = mesh.getMeshData().data();
    const bool onBase = base.m_holdsMesh && &base != this;
    m_holdsMesh = false;
    const std::size_t halfedgesBefore = kernel.n_halfedges();
    const std::size_t facesBefore = kernel.n_faces();

    if (onBase && m_valid && m_base == &base && m_baseRun == base.m_run
        && m_vertexCount == kernel.n_vertices() && m_halfedgesBefore == halfedgesBefore
        && m_facesBefore == facesBefore && m_starts == starts && m_corners == corners) {
        replay(mesh, halfedgesBefore, facesBefore);
        return m_faces;
    }

    const std::vector<FaceHandle> faces = addOneByOne(mesh, corners, starts);
    if (onBase) {
        m_base = &base;
        m_baseRun = base.m_run;
        m_halfedgesBefore = halfedgesBefore;
        m_facesBefore = facesBefore;
        store(mesh, corners, starts, faces);
    }
    return faces;
}

void FaceBuildRecord::replay(Mesh &mesh, std::size_t firstHalfedge, std::size_t firstFace)
{
    writeLinks(mesh, m_links, firstHalfedge, firstFace);
    m_replayed = true;
    m_holdsMesh = true;
}

void FaceBuildRecord::writeLinks(
    Mesh &mesh, const Links &links, std::size_t firstHalfedge, std::size_t firstFace)
{
    MeshKernel &kernel = mesh.getMeshData().data();
    const std::vector<int> &vertexHalfedges = links.vertexHalfedges;
    const std::vector<int> &halfedgeTargets = links.halfedgeTargets;
    const std::vector<int> &halfedgeNexts = links.halfedgeNexts;
    const std::vector<int> &halfedgeFaces = links.halfedgeFaces;
    const std::vector<int> &faceHalfedges = links.faceHalfedges;
    kernel.resize(vertexHalfedges.size(), halfedgeTargets.size() / 2, faceHalfedges.size());
    auto halfedge = [](int index) {
        return index >= 0 ? OpenMesh::HalfedgeHandle(index) : OpenMesh::HalfedgeHandle();
    };
    OpenMesh::HPropHandleT<OpenMesh::Vec2f> uvs;
    kernel.get_property_handle(uvs, MeshPropertyName::uvCoordinates);
    const OpenMesh::Vec3f zero(0.0f, 0.0f, 0.0f);
    const int newHalfedges = static_cast<int>(firstHalfedge);
    const int newFaces = static_cast<int>(firstFace);
    // Each step writes its own element's links and values; a halfedge's next link also writes
    // the next halfedge's prev link, which no other step writes (each halfedge is the next of
    // one). Elements there before keep their values.
    forElementRanges(
        static_cast<int>(vertexHalfedges.size()), static_cast<int>(halfedgeTargets.size()),
        static_cast<int>(faceHalfedges.size()),
        [&](int begin, int end) {
            for (int v = begin; v < end; ++v) {
                kernel.set_halfedge_handle(
                    OpenMesh::VertexHandle(v), halfedge(vertexHalfedges[std::size_t(v)]));
            }
        },
        [&](int begin, int end) {
            for (int h = begin; h < end; ++h) {
                const std::size_t i = std::size_t(h);
                const OpenMesh::HalfedgeHandle handle(h);
                kernel.set_vertex_handle(handle, OpenMesh::VertexHandle(halfedgeTargets[i]));
                kernel.set_next_halfedge_handle(handle, halfedge(halfedgeNexts[i]));
                kernel.set_face_handle(handle,
                    halfedgeFaces[i] >= 0 ? OpenMesh::FaceHandle(halfedgeFaces[i])
                                          : OpenMesh::FaceHandle());
                if (h >= newHalfedges) {
                    kernel.set_normal(handle, zero);
                    if (uvs.is_valid())
                        kernel.property(uvs, handle) = OpenMesh::Vec2f(0.0f, 0.0f);
                }
            }
        },
        [&](int begin, int end) {
            for (int f = begin; f < end; ++f) {
                const OpenMesh::FaceHandle face(f);
                kernel.set_halfedge_handle(face, halfedge(faceHalfedges[std::size_t(f)]));
                if (f >= newFaces)
                    kernel.set_normal(face, zero);
            }
        });
    // A new face may take in halfedges that were there before (on a border it closes): adding it
    // zeroes the coordinates of all its corners.
    if (newHalfedges > 0 && uvs.is_valid()) {
        forRanges(static_cast<int>(faceHalfedges.size()) - newFaces, [&](int begin, int end) {
            for (int f = newFaces + begin; f < newFaces + end; ++f) {
                for (auto h = kernel.fh_ccwiter(OpenMesh::FaceHandle(f)); h.is_valid(); ++h)
                    kernel.property(uvs, *h) = OpenMesh::Vec2f(0.0f, 0.0f);
            }
        });
    }
    mesh.markEdited();
}

void FaceBuildRecord::store(const Mesh &mesh, const std::vector<VertexHandle> &corners,
    const std::vector<std::size_t> &starts, const std::vector<FaceHandle> &faces)
{
    const MeshKernel &kernel = mesh.getMeshData().data();
    m_valid = true;
    m_holdsMesh = true;
    ++m_run;
    m_vertexCount = kernel.n_vertices();
    m_corners = corners;
    m_starts = starts;
    m_faces = faces;
    m_links.vertexHalfedges.resize(m_vertexCount);
    for (std::size_t v = 0; v < m_vertexCount; ++v)
        m_links.vertexHalfedges[v] = kernel.halfedge_handle(OpenMesh::VertexHandle(int(v))).idx();
    const std::size_t halfedges = kernel.n_halfedges();
    m_links.halfedgeTargets.resize(halfedges);
    m_links.halfedgeNexts.resize(halfedges);
    m_links.halfedgeFaces.resize(halfedges);
    for (std::size_t h = 0; h < halfedges; ++h) {
        const OpenMesh::HalfedgeHandle handle(static_cast<int>(h));
        m_links.halfedgeTargets[h] = kernel.to_vertex_handle(handle).idx();
        m_links.halfedgeNexts[h] = kernel.next_halfedge_handle(handle).idx();
        m_links.halfedgeFaces[h] = kernel.face_handle(handle).idx();
    }
    m_links.faceHalfedges.resize(kernel.n_faces());
    for (std::size_t f = 0; f < m_links.faceHalfedges.size(); ++f)
        m_links.faceHalfedges[f] = kernel.halfedge_handle(OpenMesh::FaceHandle(int(f))).idx();
}

void FaceBuildRecord::keep(
    const std::vector<VertexHandle> &corners, const std::vector<std::size_t> &starts, Links &&links)
{
    m_valid = true;
    m_holdsMesh = true;
    ++m_run;
    // The vertices the lists were built over (a mirror image built along added as many again).
    m_vertexCount = links.vertexHalfedges.size();
    m_corners = corners;
    m_starts = starts;
    m_faces.resize(links.faceHalfedges.size());
    for (std::size_t f = 0; f < m_faces.size(); ++f)
        m_faces[f] = FaceHandle(static_cast<int>(f));
    m_links = std::move(links);
}

} // namespace Facetry
