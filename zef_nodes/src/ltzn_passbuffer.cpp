#include "ltzn_passbuffer.h"

#include "ltu_memorypolicy.h"

#include <QtGlobal>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace LTZEFNodes {

namespace {

static_assert(PassBuffer::MappedLimitBytes <= PassBuffer::KeptBytes,
    "a mapped block fits into the keep once the older ones went");
static_assert(PassBuffer::MappedLimitBytes == size_t(VAZevir::HeapKeptBlockBytes),
    "blocks above the limit are the heap's to map and give back");

std::atomic<bool> g_mappingRefused {false};

// A mapped block: its address and mapped length (whole pages).
struct MappedBlock
{
    void *address;
    size_t length;
};

#ifdef Q_OS_UNIX

size_t mappedLength(size_t bytes)
{
    static const size_t page = size_t(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

void unmap(const MappedBlock *blocks, int count)
{
    for (int i = 0; i < count; ++i)
        munmap(blocks[i].address, blocks[i].length);
}

// The freed blocks kept for reuse, oldest first. Its lock guards the list only.
class Keep
{
public:
    // A kept block of that mapped length, out of the keep (the one freed last); null when none.
    void *take(size_t length)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (int i = m_count - 1; i >= 0; --i) {
            if (m_blocks[i].length == length) {
                void *address = m_blocks[i].address;
                removeAt(i);
                return address;
            }
        }
        return nullptr;
    }
    // Keeps block; the oldest blocks that no longer fit beside it go into *dropped (room for
    // KeptBlocks). The count dropped.
    int put(const MappedBlock &block, MappedBlock *dropped)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        int n = 0;
        while (m_count > 0
            && (m_count == PassBuffer::KeptBlocks
                || m_bytes + block.length > PassBuffer::KeptBytes)) {
            dropped[n++] = m_blocks[0];
            removeAt(0);
        }
        m_blocks[m_count++] = block;
        m_bytes += block.length;
        return n;
    }
    // Every kept block, out of the keep, into *all (room for KeptBlocks); the count.
    int takeAll(MappedBlock *all)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const int n = m_count;
        for (int i = 0; i < n; ++i)
            all[i] = m_blocks[i];
        m_count = 0;
        m_bytes = 0;
        return n;
    }
    size_t bytes() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bytes;
    }
    int count() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_count;
    }

private:
    void removeAt(int i)
    {
        m_bytes -= m_blocks[i].length;
        for (int j = i + 1; j < m_count; ++j)
            m_blocks[j - 1] = m_blocks[j];
        --m_count;
    }

    mutable std::mutex m_mutex;
    MappedBlock m_blocks[PassBuffer::KeptBlocks] = {};
    int m_count = 0;
    size_t m_bytes = 0;
};

// Made once and never destroyed: pictures over pass buffers may be freed while the program's
// statics are destroyed.
Keep &keep()
{
    static Keep *const instance = new Keep;
    return *instance;
}

#endif // Q_OS_UNIX

} // namespace

PassBuffer::PassBuffer(size_t bytes)
{
    if (bytes == 0)
        return;
#ifdef Q_OS_UNIX
    if (bytes >= MappedBytes && bytes <= MappedLimitBytes) {
        const size_t length = mappedLength(bytes);
        void *address = keep().take(length);
        if (!address && !g_mappingRefused.load(std::memory_order_relaxed)) {
            address
                = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (address == MAP_FAILED)
                address = nullptr;
        }
        if (address) {
            m_data = address;
            m_bytes = bytes;
            m_mapped = true;
            return;
        }
    }
#endif
    // The heap's: small blocks, those above the mapped limit, and any when the system maps no
    // more.
    m_data = std::malloc(bytes);
    if (m_data)
        m_bytes = bytes;
}

PassBuffer::PassBuffer(PassBuffer &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_bytes(std::exchange(other.m_bytes, 0))
    , m_mapped(std::exchange(other.m_mapped, false))
{ }

PassBuffer &PassBuffer::operator=(PassBuffer &&other) noexcept
{
    if (this != &other) {
        reset();
        m_data = std::exchange(other.m_data, nullptr);
        m_bytes = std::exchange(other.m_bytes, 0);
        m_mapped = std::exchange(other.m_mapped, false);
    }
    return *this;
}

PassBuffer::~PassBuffer()
{
    reset();
}

void PassBuffer::reset()
{
    release(m_data, m_bytes, m_mapped);
    m_data = nullptr;
    m_bytes = 0;
    m_mapped = false;
}

void *PassBuffer::take()
{
    m_bytes = 0;
    m_mapped = false;
    return std::exchange(m_data, nullptr);
}

void PassBuffer::release(void *data, size_t bytes, bool mapped)
{
    if (!data)
        return;
#ifdef Q_OS_UNIX
    if (mapped) {
        MappedBlock dropped[KeptBlocks];
        unmap(dropped, keep().put({data, mappedLength(bytes)}, dropped));
        return;
    }
#else
    Q_UNUSED(bytes)
    Q_UNUSED(mapped)
#endif
    std::free(data);
}

size_t PassBuffer::keptBytes()
{
#ifdef Q_OS_UNIX
    return keep().bytes();
#else
    return 0;
#endif
}

int PassBuffer::keptBlocks()
{
#ifdef Q_OS_UNIX
    return keep().count();
#else
    return 0;
#endif
}

void PassBuffer::releaseKept()
{
#ifdef Q_OS_UNIX
    MappedBlock all[KeptBlocks];
    unmap(all, keep().takeAll(all));
#endif
}

void PassBuffer::setMappingRefused(bool refused)
{
    g_mappingRefused.store(refused, std::memory_order_relaxed);
}

namespace {

// What a picture's cleanup needs to free its block.
struct HeldBlock
{
    void *data;
    size_t bytes;
    bool mapped;
};

void releaseHeldBlock(void *held)
{
    auto *block = static_cast<HeldBlock *>(held);
    PassBuffer::release(block->data, block->bytes, block->mapped);
    delete block;
}

} // namespace

QImage passBufferImage(int width, int height, QImage::Format format)
{
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (width < 1 || height < 1 || depth < 1 || width > (INT_MAX - 31) / depth)
        return QImage();
    // Rows padded to 32 bits, as QImage pads its own.
    const int bytesPerLine = ((width * depth + 31) >> 5) << 2;
    PassBuffer buffer(size_t(bytesPerLine) * size_t(height));
    if (buffer.isNull())
        return QImage();
    auto *held = new (std::nothrow) HeldBlock {buffer.data(), buffer.bytes(), buffer.isMapped()};
    if (!held)
        return QImage();
    QImage image(static_cast<uchar *>(buffer.data()), width, height, bytesPerLine, format,
        releaseHeldBlock, held);
    // A picture QImage refuses (too big for it) does not take the block over.
    if (image.isNull()) {
        delete held;
        return QImage();
    }
    buffer.take();
    return image;
}

} // namespace LTZEFNodes
