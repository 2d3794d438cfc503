#ifndef LTU_MEMORYPOLICY_H
#define LTU_MEMORYPOLICY_H

// The program's policy for the C library's heap, set once at start-up by the program's main and,
// identically, by the benchmarks' shared start-up (so that they measure the program's own
// behaviour). Header only: it needs nothing but the C library and the standard mutex.

// Any C library header defines __GLIBC__ when the library is glibc.
#include <cstdlib>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace VAZevir {

// The kept block size of the policy below: blocks up to it come from the heap, bigger ones are
// mapped on their own and given back when freed. Pieces that map mid-sized blocks themselves, so
// that their pages go back wherever they are freed, take it as their upper bound.
constexpr int HeapKeptBlockBytes = 32 * 1024 * 1024;

// The kept free size of the policy below: the free memory each heap keeps at its top.
constexpr int HeapKeptFreeBytes = 256 * 1024 * 1024;

// Blocks up to the kept block size (32 MiB, the largest threshold glibc accepts on every 64-bit
// version) come from the heap, and freed memory stays in the process up to the kept free size
// (256 MiB) at the heap's top.
//
// Why: mesh edits, their undo copies and the tracer's rebuilds allocate and free arrays of many
// megabytes at every step (a 100k-face mesh is about 25 MB in some thirty arrays). With glibc's
// defaults such arrays are mapped afresh from the system at each step and unmapped on free, or
// the heap's top is given back once it holds more than twice the largest array freed so far; the
// next step then pays a page fault for every 4 KiB it writes, two thirds of the time of appending
// one such mesh to another. Memory kept in the heap is written again without faults.
// Cost: the resident size does not fall after large meshes are freed; up to the kept free size
// stays with the process (for reuse by its later allocations) instead of going back to the system,
// in each of the heap's arenas (the main one and those of worker threads such as the tracer's, so
// the process as a whole can keep more). Blocks above the kept block size are still mapped on
// their own and given back on free.
// The trim threshold is set only after the mapping threshold was taken (a defensive order: the
// glibc versions the program runs on accept it): either setting turns glibc's adaptive mapping
// threshold off, and on its own the trim threshold would leave every block above 128 KiB mapped
// and unmapped at each use.
inline void applyMemoryPolicy()
{
#if defined(__GLIBC__)
    if (mallopt(M_MMAP_THRESHOLD, HeapKeptBlockBytes) == 1)
        mallopt(M_TRIM_THRESHOLD, HeapKeptFreeBytes);
#endif
}

// A setting of the whole process that scopes of one kind hold together, in one thread or
// several: the first scope to begin applies it, the last to end takes it back (a scope that ends
// while another lives changes nothing).
class ScopedSetting
{
public:
    template<typename Apply>
    void begin(Apply apply)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_depth++ == 0)
            apply();
    }
    template<typename Restore>
    void end(Restore restore)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (--m_depth == 0)
            restore();
    }
    bool active()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_depth > 0;
    }

private:
    std::mutex m_mutex;
    // The scopes living now.
    int m_depth = 0;
};

// While it lives, freed small blocks go straight back into the heap's ordinary bins instead of
// glibc's fast lists; at its end the fast lists are used again (at glibc's default size limit).
// For the teardown of many objects at once, such as a cancelled text's thousands: their many small
// blocks freed among large ones made glibc merge the fast lists again and again
// (malloc_consolidate), most of the time of the teardown (a Cancel while a 10,000-word text's
// relations were applied: about 560 ms with the fast lists, about 330 ms without, in the parse
// benchmark). Setting the limit merges the fast lists once.
// The setting is the process's: scopes nest, in one thread or several (a slice of a scene's
// release that runs among a save's events), and the fast lists come back when the last of them
// ends, not when an inner one does.
class ScopedBulkRelease
{
public:
    ScopedBulkRelease()
    {
        setting().begin([] {
#if defined(__GLIBC__)
            mallopt(M_MXFAST, 0);
#endif
        });
    }
    ~ScopedBulkRelease()
    {
        setting().end([] {
#if defined(__GLIBC__)
            // glibc's default: 64 * sizeof(size_t) / 4 bytes.
            mallopt(M_MXFAST, static_cast<int>(64 * sizeof(std::size_t) / 4));
#endif
        });
    }
    ScopedBulkRelease(const ScopedBulkRelease &) = delete;
    ScopedBulkRelease &operator=(const ScopedBulkRelease &) = delete;

    // Whether the fast lists are off now, for a bulk release that lives in some thread.
    static bool active()
    {
        return setting().active();
    }

private:
    static ScopedSetting &setting()
    {
        static ScopedSetting s;
        return s;
    }
};

// While it lives, every heap gives the free memory at its top back to the system once it holds
// more than 1 MiB, instead of the kept free size; at its end the policy's kept free size holds
// again.
// For the release of what a worker thread made, such as a document it parsed: a worker's heap
// arena is made of heaps of at most 64 MiB, which the kept free size never lets shrink, and
// releaseFreedMemory leaves the tops of those heaps alone, so each arena that held a large
// document kept 64 MiB for good (three of them 192 MiB after four renders of a 10,000-word scene).
// Scopes nest, in one thread or several, as ScopedBulkRelease's do.
class ScopedTopRelease
{
public:
    ScopedTopRelease()
    {
        setting().begin([] {
#if defined(__GLIBC__)
            mallopt(M_TRIM_THRESHOLD, releasedTopBytes);
#endif
        });
    }
    ~ScopedTopRelease()
    {
        setting().end([] {
#if defined(__GLIBC__)
            mallopt(M_TRIM_THRESHOLD, HeapKeptFreeBytes);
#endif
        });
    }
    ScopedTopRelease(const ScopedTopRelease &) = delete;
    ScopedTopRelease &operator=(const ScopedTopRelease &) = delete;

private:
    // The free memory a heap's top keeps meanwhile: the calls that give memory back stay few.
    static constexpr int releasedTopBytes = 1024 * 1024;
    static ScopedSetting &setting()
    {
        static ScopedSetting s;
        return s;
    }
};

// Gives the free memory the heap keeps (above the kept free size of the policy, too) back to the
// system, all arenas. For the end of a step that let go of a whole scene (a new scene, a scene
// swapped by an undo step): otherwise the resident size stays where the largest scene took it.
// Takes about 10 to 15 milliseconds per hundred MiB kept (it walks every free block and hands
// their pages back one range at a time).
inline void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace VAZevir

#endif // LTU_MEMORYPOLICY_H
