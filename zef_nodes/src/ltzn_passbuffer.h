#pragma once

// Memory for the whole-picture buffers of a filtering pass (the nodes' per-pixel memos, the
// result picture, a node's copy of its source): blocks mapped from the system on their own, so
// that their pages can be given back wherever they are freed, and a small process-wide keep of
// freed blocks that the next pass's buffers of the same size take again.
//
// Why: a pass runs on a render thread and the pool's workers, and its buffers are often freed
// later on another thread (the paint editor's GUI thread, once it took the result). The
// program's heap policy (VAZevir::applyMemoryPolicy) keeps blocks up to 32 MiB in the heap and
// their freed memory in the arena of the thread that allocated it, where it stays resident after
// the pass. A block mapped on its own and unmapped on free gives its pages back, but a pass that
// maps fresh pages pays a page fault for every 4 KiB it writes, which the heap's reuse of faulted
// memory does not: hence the keep. A graph made, run and dropped again and again (or a node
// that makes a picture per iteration) takes back the blocks of the run before, already faulted.
// The keep is emptied (its pages given back) by releaseKept: where a client lets go of a pass's
// buffers (ZEFNodeGraph::releasePassBuffers; the paint editor after it committed a render, or
// when a document closes).
//
// Sizes: blocks of MappedBytes up to MappedLimitBytes are mapped; smaller ones, and any whose
// mapping fails, come from the heap (and go back to it). So do bigger ones (a 4096 x 4096
// picture's): the heap policy's kept block size is 32 MiB, so the heap maps such blocks on their
// own and unmaps them when freed, unless its free memory holds room for them. Freed mapped blocks
// are kept, at most KeptBlocks of them and KeptBytes in all (the oldest go first).
//
// Threads: PassBuffer is made and freed by one thread at a time (any thread); the keep and its
// functions are safe from any number of threads (one lock, held for list work only: no system
// call is made under it).

#include <QImage>

#include <cstddef>

namespace LTZEFNodes {

// One block of memory whose bytes are not set (a block taken from the keep holds what its last
// user left; a fresh mapping is zeroed, a heap block is not). Owns its memory; moves, never
// copies.
class PassBuffer
{
public:
    // Blocks of MappedBytes to MappedLimitBytes (the heap policy's kept block size) are mapped on
    // their own.
    static constexpr size_t MappedBytes = 256 * 1024;
    static constexpr size_t MappedLimitBytes = 32 * 1024 * 1024;
    // The most blocks and the most bytes the keep holds.
    static constexpr int KeptBlocks = 16;
    static constexpr size_t KeptBytes = 64 * 1024 * 1024;

    PassBuffer() = default;
    // A block of bytes: a kept block of the same mapped length, a fresh mapping, or a heap block;
    // a null buffer when bytes is 0 or no memory can be had.
    explicit PassBuffer(size_t bytes);
    PassBuffer(PassBuffer &&other) noexcept;
    PassBuffer &operator=(PassBuffer &&other) noexcept;
    PassBuffer(const PassBuffer &) = delete;
    PassBuffer &operator=(const PassBuffer &) = delete;
    ~PassBuffer();

    void *data() const { return m_data; }
    size_t bytes() const { return m_bytes; }
    bool isNull() const { return m_data == nullptr; }
    // True when the block is mapped on its own (kept or unmapped when freed), false for a heap one.
    bool isMapped() const { return m_mapped; }
    // Frees the block (into the keep, when it takes it); the buffer is null afterwards.
    void reset();
    // Hands the block over: the caller frees it with release(data, bytes, mapped).
    void *take();
    static void release(void *data, size_t bytes, bool mapped);

    // The keep: the bytes (mapped lengths) and blocks it holds now, and the release of all of
    // them to the system.
    static size_t keptBytes();
    static int keptBlocks();
    static void releaseKept();

    // For tests: while refused, no block is mapped (as when the system maps no more), so every
    // block comes from the heap.
    static void setMappingRefused(bool refused);

private:
    void *m_data = nullptr;
    size_t m_bytes = 0;
    bool m_mapped = false;
};

// A width × height picture of format over a PassBuffer (its pixels not set), whose block is freed
// when the last copy of the QImage goes (on whichever thread); a null image when the size is empty
// or refused, or no memory can be had. The picture is writable in place while unshared, as any
// other QImage.
QImage passBufferImage(int width, int height, QImage::Format format);

} // namespace LTZEFNodes
