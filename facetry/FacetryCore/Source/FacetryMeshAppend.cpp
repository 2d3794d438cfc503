// The bulk append of one mesh to another: the source's connectivity copied slot by slot at the
// kernel level, with the values of the named properties copied by index. Join and paste append
// whole objects of a hundred thousand faces; adding them face by face through the element API
// costs a kernel face insertion with its checks, a snapshot and a corner search per face.

#include "FacetryMesh.h"

#include "FacetryKernelAppend.h"
#include "FacetryMeshImpl.h"
#include "FacetryParallel.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

namespace Facetry {

namespace {

// The value array of a kernel property.
template<typename Handle>
auto &values(MeshKernel &kernel, Handle handle)
{
    return kernel.property(handle).data_vector();
}
template<typename Handle>
const auto &values(const MeshKernel &kernel, Handle handle)
{
    return kernel.property(handle).data_vector();
}

// Appends count values from `from` to array, which has the room. The library's value types are
// trivially copyable but not trivial (the vector types have a constructor that does nothing), so
// a range insert would copy them one by one; the resize constructs the new slots, which for the
// vector types costs nothing, and one block copy writes them.
template<typename T>
void appendBlock(std::vector<T> &array, const T *from, std::size_t count)
{
    static_assert(std::is_trivially_copyable<T>::value, "values are copied as bytes");
    const std::size_t size = array.size();
    array.resize(size + count);
    if (count != 0)
        std::memcpy(array.data() + size, from, count * sizeof(T));
}

// The capacity array grows to for count more values: the size plus the larger of the size and
// count, geometrically as an insert would.
template<typename T>
std::size_t grownCapacity(const std::vector<T> &array, std::size_t count)
{
    return array.size() + std::max(array.size(), count);
}

// A task that grows array by count values, written by write(array) after the values already
// there. The larger storage is allocated here, on the calling thread, and the old one is kept by
// the task until it is destroyed, also here: the calling thread's heap keeps and reuses the large
// blocks one copy frees for the next, while a worker's own heap would take fresh pages from the
// system each time. Written values are then appended without a reallocation.
template<typename T, typename Write>
std::function<void()> growthTask(std::vector<T> &array, std::size_t count, Write write)
{
    std::vector<T> storage;
    if (array.capacity() < array.size() + count)
        storage.reserve(grownCapacity(array, count));
    return [&array, count, storage = std::move(storage), write]() mutable {
        if (array.capacity() < array.size() + count) {
            // Reserved above already, unless the task was copied (a copy has no capacity).
            storage.reserve(grownCapacity(array, count));
            appendBlock(storage, array.data(), array.size());
            array.swap(storage);
        }
        write(array);
    };
}

// A task appending the first count values of from to array.
template<typename T>
std::function<void()> appendTask(
    std::vector<T> &array, const std::vector<T> &from, std::size_t count)
{
    return growthTask(
        array, count, [&from, count](std::vector<T> &to) { appendBlock(to, from.data(), count); });
}

// A task appending count value-initialised values to array, as the kernel's resize gives them.
template<typename T>
std::function<void()> defaultsTask(std::vector<T> &array, std::size_t count)
{
    return growthTask(array, count, [count](std::vector<T> &to) { to.resize(to.size() + count); });
}

// The arrays of the vector types grow in blocks that the workers share: the largest arrays (the
// corner normals and coordinates) would otherwise each be one long task that the others wait for.
// The larger storage is made here, on the calling thread, at its full size (the vector types'
// constructor writes nothing, so sizing costs no pass), the workers copy the old values and write
// the new ones block by block, and finish() swaps the storage in, also here, where the old blocks
// are freed. An array that has the room already grows in place.
class BlockGrowth
{
public:
    // Grows array by count values; returns where the new values go, which blocks added to tasks
    // write. The values already there are copied by blocks added too.
    template<typename T>
    T *grow(std::vector<T> &array, std::size_t count, std::vector<std::function<void()>> &tasks)
    {
        static_assert(std::is_trivially_copyable<T>::value, "values are copied as bytes");
        const std::size_t size = array.size();
        if (array.capacity() >= size + count) {
            array.resize(size + count);
            return array.data() + size;
        }
        auto storage = std::make_shared<std::vector<T>>();
        storage->reserve(grownCapacity(array, count));
        storage->resize(size + count);
        copyBlocks(tasks, storage->data(), array.data(), size);
        m_swaps.push_back([&array, storage] { array.swap(*storage); });
        return storage->data() + size;
    }

    // Swaps every grown storage into its array; the old values' storage is freed with the swaps.
    void finish()
    {
        for (const std::function<void()> &swap : m_swaps)
            swap();
        m_swaps.clear();
    }

    // Tasks copying count values from `from` to `to`, a block each.
    template<typename T>
    static void copyBlocks(
        std::vector<std::function<void()>> &tasks, T *to, const T *from, std::size_t count)
    {
        forBlocks<T>(count, tasks, [to, from](std::size_t first, std::size_t n) {
            std::memcpy(to + first, from + first, n * sizeof(T));
        });
    }

    // Tasks writing count copies of value from `to` on, a block each.
    template<typename T>
    static void fillBlocks(
        std::vector<std::function<void()>> &tasks, T *to, std::size_t count, const T &value)
    {
        forBlocks<T>(count, tasks,
            [to, value](std::size_t first, std::size_t n) { std::fill_n(to + first, n, value); });
    }

private:
    // Half a megabyte a block: enough blocks for the workers to share, few enough that taking
    // one costs nothing beside its copy.
    static constexpr std::size_t BlockBytes = std::size_t(1) << 19;

    template<typename T, typename Write>
    static void forBlocks(std::size_t count, std::vector<std::function<void()>> &tasks, Write write)
    {
        const std::size_t step = std::max<std::size_t>(1, BlockBytes / sizeof(T));
        for (std::size_t first = 0; first < count; first += step) {
            const std::size_t n = std::min(step, count - first);
            tasks.push_back([write, first, n] { write(first, n); });
        }
    }

    std::vector<std::function<void()>> m_swaps;
};

// A task appending count fresh ids, first, first + 1, ..., to array, and to copies when given
// (which get their room here, on the calling thread).
template<typename Id>
std::function<void()> idsTask(
    std::vector<Id> &array, std::size_t count, long long first, std::vector<Id> *copies)
{
    if (copies && copies->capacity() < copies->size() + count)
        copies->reserve(grownCapacity(*copies, count));
    return growthTask(array, count, [count, first, copies](std::vector<Id> &to) {
        for (std::size_t i = 0; i < count; ++i)
            to.emplace_back(first + static_cast<long long>(i));
        if (copies)
            copies->insert(copies->end(), to.end() - std::ptrdiff_t(count), to.end());
    });
}

// Appends of fewer halfedges run on the calling thread: waking the workers would cost more than
// the copy.
constexpr std::size_t ParallelFrom = 32768;

} // namespace

bool Mesh::appendMesh(const Mesh &source, int materialOffset, int textureOffset,
    std::vector<VertexDynHandle> *vertexIds, std::vector<FaceDynHandle> *faceIds)
{
    if (&source == this)
        return false;
    const MeshKernel &from = source.d->kernel;
    if (hasDeletedElements(from))
        return false;
    const int vertexCount = static_cast<int>(from.n_vertices());
    const int edgeCount = static_cast<int>(from.n_edges());
    const int faceCount = static_cast<int>(from.n_faces());
    if (vertexCount == 0 && faceCount == 0)
        return true;

    MeshKernel &to = d->kernel;
    const int vertexBase = static_cast<int>(to.n_vertices());
    const int edgeBase = static_cast<int>(to.n_edges());
    const int halfedgeBase = 2 * edgeBase;
    const int faceBase = static_cast<int>(to.n_faces());
    const std::size_t vertices = std::size_t(vertexCount);
    const std::size_t halfedges = 2 * std::size_t(edgeCount);
    const std::size_t faces = std::size_t(faceCount);

    // The library's properties grow first (they are separate arrays, and a large append spends
    // most of its time moving and writing them): by appending the source's or computed values
    // once, or the value new elements get. The arrays of the vector types grow in shared blocks,
    // the others a task each. The resize of the kernel after them grows the element arrays and
    // any other property (which start with the kernel's values for new entries); the ones grown
    // already have their size and are left as they are.
    std::vector<std::function<void()>> tasks;
    std::vector<std::function<void()>> blockTasks;
    BlockGrowth blocks;
    const auto appendValues
        = [&blockTasks, &blocks](auto &array, const auto &from, std::size_t count) {
              BlockGrowth::copyBlocks(
                  blockTasks, blocks.grow(array, count, blockTasks), from.data(), count);
          };
    const auto zeroValues
        = [&blockTasks, &blocks](std::vector<OpenMesh::Vec3f> &array, std::size_t count) {
              BlockGrowth::fillBlocks(blockTasks, blocks.grow(array, count, blockTasks), count,
                  OpenMesh::Vec3f(0.0f, 0.0f, 0.0f));
          };

    // Vertices: position, normal, the whole status word, the tangent where both meshes carry
    // tangents (zero where only this one does), a fresh id.
    appendValues(values(to, to.points_pph()), values(from, from.points_pph()), vertices);
    appendValues(
        values(to, to.vertex_normals_pph()), values(from, from.vertex_normals_pph()), vertices);
    tasks.push_back(appendTask(
        values(to, to.vertex_status_pph()), values(from, from.vertex_status_pph()), vertices));
    if (d->findTangents()) {
        std::vector<OpenMesh::Vec3f> &tangents = values(to, d->tangents);
        if (source.d->findTangents())
            appendValues(tangents, values(from, source.d->tangents), vertices);
        else
            zeroValues(tangents, vertices);
    }
    // Fresh ids in index order, vertices first: the generator's next ids.
    const long long firstId = d->idGenerator.next();
    d->idGenerator.setNext(firstId + vertexCount + faceCount);
    tasks.push_back(idsTask(values(to, d->vertexIds), vertices, firstId, vertexIds));

    // Halfedges: the corner coordinates (a boundary halfedge's become zero in the connectivity
    // pass below, which reads the source's face links anyway); corner normals start at zero.
    std::vector<OpenMesh::Vec2f> &uvs = values(to, d->uvs);
    appendValues(uvs, values(from, source.d->uvs), halfedges);
    zeroValues(values(to, to.halfedge_normals_pph()), halfedges);

    // Edges: status and ids as new edges have them (no flags, no id yet).
    const std::size_t edges = std::size_t(edgeCount);
    tasks.push_back(defaultsTask(values(to, to.edge_status_pph()), edges));
    tasks.push_back(defaultsTask(values(to, d->edgeIds), edges));

    // Faces: normal, the whole status word, the shifted material and texture ids, a fresh id.
    appendValues(values(to, to.face_normals_pph()), values(from, from.face_normals_pph()), faces);
    tasks.push_back(
        appendTask(values(to, to.face_status_pph()), values(from, from.face_status_pph()), faces));
    const FaceTextureData *sourceTextures = values(from, source.d->faceTextures).data();
    MeshTextureData &counts = to.property(d->meshTextures);
    int materialsNum = counts.materialsNum;
    int texturesNum = counts.texturesNum;
    tasks.push_back(growthTask(values(to, d->faceTextures), faces,
        [&, sourceTextures](std::vector<FaceTextureData> &textures) {
            for (std::size_t f = 0; f < faces; ++f) {
                FaceTextureData ids;
                ids.materialId = sourceTextures[f].materialId + materialOffset;
                ids.textureId = sourceTextures[f].textureId >= 0
                    ? sourceTextures[f].textureId + textureOffset
                    : -1;
                materialsNum = std::max(materialsNum, ids.materialId + 1);
                texturesNum = std::max(texturesNum, ids.textureId + 1);
                textures.push_back(ids);
            }
        }));
    tasks.push_back(idsTask(values(to, d->faceIds), faces, firstId + vertexCount, faceIds));

    // The whole tasks come first, so that the blocks fill the time the longest of them takes.
    tasks.insert(tasks.end(), std::make_move_iterator(blockTasks.begin()),
        std::make_move_iterator(blockTasks.end()));
    blockTasks.clear();
    if (halfedges >= ParallelFrom) {
        WorkerPool::shared().run(
            static_cast<int>(tasks.size()), [&tasks](int task) { tasks[std::size_t(task)](); });
    } else {
        for (const std::function<void()> &task : tasks)
            task();
    }
    // The blocks the arrays had before go here, on this thread.
    tasks.clear();
    blocks.finish();
    counts.materialsNum = materialsNum;
    counts.texturesNum = texturesNum;

    // The element arrays and every other property.
    to.resize(std::size_t(vertexBase) + vertices, std::size_t(edgeBase) + edges,
        std::size_t(faceBase) + faces);

    // Connectivity: the source's links shifted into the new slots; a boundary halfedge gets a
    // zero corner coordinate.
    OpenMesh::Vec2f *newUvs = uvs.data() + halfedgeBase;
    appendKernelConnectivity(to, from, vertexBase, halfedgeBase, faceBase,
        [newUvs](
            OpenMesh::HalfedgeHandle source, OpenMesh::HalfedgeHandle, OpenMesh::FaceHandle face) {
            if (!face.is_valid())
                newUvs[source.idx()] = OpenMesh::Vec2f(0.0f, 0.0f);
        });

    d->edited();
    return true;
}

} // namespace Facetry
