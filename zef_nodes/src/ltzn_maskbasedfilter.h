#pragma once

// What the neighbourhood operators share: the application of a small weight mask at one position
// to a grey or a colour source, and the per-pixel memo with which a node answers a position asked
// again (by a downstream mask, blur or transform) without computing it again.

#include "ltzn_node.h"
#include "ltzn_passbuffer.h"

#include <QPoint>
#include <QRgb>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

namespace LTZEFNodes {

// Stateless mask application. The mask is kw × kh weights in row order, centred with the offsets
// kw / 2 and kh / 2; the weighted sum (single precision, every tap asked, zero weights too) is
// scaled by factor, the bias added, truncated and clamped to 0..255. Grey taps beyond the
// picture wrap around to the opposite edge; colour taps beyond it are left out (not asked) and
// the colour result has alpha 0. width and height must be at least 1 for filter1.
class MaskBasedFilter
{
public:
    static unsigned char filter1(const Base1DGenerator *source, int width, int height,
        const QPoint &p, int kernelWidth, int kernelHeight, const float *weights, float factor,
        float bias);
    static QRgb filter3(const Base3DGenerator *source, int width, int height, const QPoint &p,
        int kernelWidth, int kernelHeight, const float *weights, float factor, float bias);
};

// A memo of one value per pixel of the graph's source picture ((0, 0) its top-left pixel), for
// T = unsigned char (grey) or unsigned int (QRgb). Each entry is one atomic word holding the value
// and the generation in which it was stored (grey: 8 + 24 bits, colour: 32 + 32): a store is one
// release write and a test one acquire read, so a thread that sees an entry sees its value, and
// no lock is taken. An entry counts only when its generation is the current one, so dropping every
// value (invalidate, init) is one increment. Positions outside the area are never stored.
//
// The array is a PassBuffer: a picture's memo is a block of its own, which goes into the keep of
// pass buffers (for the next pass's memos, until the keep is released) when the memo is released
// or destroyed, on whichever thread, not into that thread's heap.
//
// Threads: isCached, value and cache from any number of filter threads at once; init, invalidate
// and the destructor while no thread samples (between passes, on the thread that runs them).
template<typename T>
class NodeCache
{
    static_assert(std::is_same<T, unsigned char>::value || std::is_same<T, unsigned int>::value,
        "grey or colour values only");
    using Word = typename std::conditional<sizeof(T) == 1, uint32_t, uint64_t>::type;
    static constexpr int ValueBits = sizeof(T) * 8;
    static constexpr Word GenerationLimit = Word(1) << (sizeof(Word) * 8 - ValueBits - 1);

public:
    NodeCache() = default;
    NodeCache(const NodeCache &) = delete;
    NodeCache &operator=(const NodeCache &) = delete;

    // Prepares the cache for an area of width × height: the array is replaced only when the area
    // grew in width or height; nothing is cached afterwards. A failed allocation leaves the cache
    // not initialised (every sample is computed).
    void init(int width, int height)
    {
        if (width < 1 || height < 1) {
            m_width = m_height = 0;
            m_initialised = false;
            invalidate();
            return;
        }
        if (!m_entries || width > m_capacityWidth || height > m_capacityHeight) {
            releaseEntries();
            m_initialised = false;
            const size_t count = size_t(width) * size_t(height);
            m_storage = PassBuffer(count * sizeof(std::atomic<Word>));
            if (m_storage.isNull()) {
                m_width = m_height = m_capacityWidth = m_capacityHeight = 0;
                return;
            }
            // Every entry made in place, not cached (0): a block taken from the keep holds the
            // words of the memo before.
            m_entries = static_cast<std::atomic<Word> *>(m_storage.data());
            for (size_t i = 0; i < count; ++i)
                new (&m_entries[i]) std::atomic<Word>(0);
            m_capacityWidth = width;
            m_capacityHeight = height;
            m_generation.store(1, std::memory_order_relaxed);
        }
        m_width = width;
        m_height = height;
        invalidate();
        m_initialised = true;
    }
    // Drops every value stored so far.
    void invalidate()
    {
        if (m_generation.fetch_add(1, std::memory_order_acq_rel) + 1 >= GenerationLimit) {
            // The generations wrapped: old words could match again.
            if (m_entries) {
                const size_t count = size_t(m_capacityWidth) * size_t(m_capacityHeight);
                for (size_t i = 0; i < count; ++i)
                    m_entries[i].store(0, std::memory_order_relaxed);
            }
            m_generation.store(1, std::memory_order_release);
        }
    }
    bool isInitCache() const { return m_initialised; }
    bool isCached(int x, int y) const
    {
        if (!inside(x, y))
            return false;
        return (m_entries[index(x, y)].load(std::memory_order_acquire) >> ValueBits)
            == m_generation.load(std::memory_order_relaxed);
    }
    // The stored value of a position; 0 when it is not cached.
    T value(int x, int y) const
    {
        T v = 0;
        lookup(x, y, &v);
        return v;
    }
    // Test and read in one load: true with the value in *v when (x, y) is cached.
    bool lookup(int x, int y, T *v) const
    {
        if (!inside(x, y))
            return false;
        const Word word = m_entries[index(x, y)].load(std::memory_order_acquire);
        if ((word >> ValueBits) != m_generation.load(std::memory_order_relaxed))
            return false;
        *v = static_cast<T>(word & ((Word(1) << ValueBits) - 1));
        return true;
    }
    void cache(int x, int y, const T &v)
    {
        if (!inside(x, y))
            return;
        m_entries[index(x, y)].store(
            (m_generation.load(std::memory_order_relaxed) << ValueBits) | Word(v), std::memory_order_release);
    }
    int index(int x, int y) const { return x + y * m_width; }
    // Frees the array: nothing is cached until the next init.
    void release()
    {
        releaseEntries();
        m_width = m_height = m_capacityWidth = m_capacityHeight = 0;
        m_initialised = false;
    }
    // The bytes of the allocated array.
    size_t bytes() const
    {
        return m_entries ? size_t(m_capacityWidth) * size_t(m_capacityHeight) * sizeof(Word) : 0;
    }
    // True when the array is a block of its own (a big one), which goes into the keep on release.
    bool isMapped() const { return m_storage.isMapped(); }
    // The allocated area (for the reuse of arrays across passes).
    int capacityWidth() const { return m_capacityWidth; }
    int capacityHeight() const { return m_capacityHeight; }

private:
    bool inside(int x, int y) const
    {
        return m_initialised && x >= 0 && y >= 0 && x < m_width && y < m_height;
    }
    // Frees the array's memory (the atomic words need no destruction).
    void releaseEntries()
    {
        static_assert(std::is_trivially_destructible<std::atomic<Word>>::value,
            "entries are dropped with their memory");
        m_entries = nullptr;
        m_storage.reset();
    }

    PassBuffer m_storage;
    std::atomic<Word> *m_entries = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_capacityWidth = 0;
    int m_capacityHeight = 0;
    bool m_initialised = false;
    std::atomic<Word> m_generation {1};
};

// A one-in, one-out node that applies one mask to its input and keeps what it computed in the
// cache of its input's kind (a grey input fills the grey cache, a colour input the colour one).
// Values stay valid until the node's parameters, its input link, anything upstream or the
// picture change (notifyOutputNodes, onFilterStart), so previews between passes use them.
// Without a size (before the first onFilterStart, or without a source picture) or without a mask
// the node passes its input through.
class MaskFilterNode : public BaseGeneratorNode
{
public:
    MaskFilterNode(int uid, QRgb colourNeutral);

    int onFilterStart(VAZevir::StatusObserver *observer) override;
    unsigned char getSample(const QPoint &position) const override;
    QRgb getSample3(const QPoint &position) const override;
    void notifyOutputNodes() override;
    // The caches go; samples are computed afresh until the next pass.
    void releasePassBuffers() override
    {
        m_greyCache.release();
        m_colourCache.release();
    }
    size_t passBufferBytes() const override { return m_greyCache.bytes() + m_colourCache.bytes(); }

    // For tests: the caches.
    const NodeCache<unsigned char> &greyCache() const { return m_greyCache; }
    const NodeCache<unsigned int> &colourCache() const { return m_colourCache; }

protected:
    // The mask of the coming pass (called in onFilterStart); null passes the input through.
    virtual const float *prepareKernel() = 0;

    int m_width;
    int m_height;
    int m_kernelWidth;
    int m_kernelHeight;
    float m_factor;
    float m_bias;
    const float *m_kernelInUse;

private:
    QRgb m_colourNeutral;
    NodeCache<unsigned char> m_greyCache;
    NodeCache<unsigned int> m_colourCache;
};

} // namespace LTZEFNodes
