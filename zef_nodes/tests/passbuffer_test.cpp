// The pass buffers: big blocks mapped on their own, small and very big ones from the heap, and
// the keep of freed mapped blocks that later buffers of the same length take again until it is
// released.

#include "ltzn_maskbasedfilter.h"
#include "ltzn_passbuffer.h"

#include "zeftestsupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

using LTZEFNodes::NodeCache;
using LTZEFNodes::PassBuffer;
using LTZEFNodes::passBufferImage;
using ZefTest::unmapped;

namespace {

// The length a block of bytes maps: whole pages.
size_t pages(size_t bytes)
{
    const auto page = size_t(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

// Every test starts and ends with an empty keep and mappings allowed: the keep is the process's.
class PassBufferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PassBuffer::setMappingRefused(false);
        PassBuffer::releaseKept();
    }
    void TearDown() override
    {
        PassBuffer::setMappingRefused(false);
        PassBuffer::releaseKept();
    }
};

// A byte pattern of one block, written and checked whole.
void writePattern(void *data, size_t bytes, unsigned char seed)
{
    auto *p = static_cast<unsigned char *>(data);
    for (size_t i = 0; i < bytes; ++i)
        p[i] = static_cast<unsigned char>(i * 7 + seed);
}

size_t patternMismatches(const void *data, size_t bytes, unsigned char seed)
{
    const auto *p = static_cast<const unsigned char *>(data);
    size_t wrong = 0;
    for (size_t i = 0; i < bytes; ++i)
        wrong += p[i] != static_cast<unsigned char>(i * 7 + seed);
    return wrong;
}

} // namespace

// Big blocks up to the mapped limit are mapped, small ones and bigger ones (which the heap maps
// itself, or serves from its free memory) not; each keeps what is written into it; once freed, a
// mapped block stays mapped in the keep (its whole pages counted) until the keep is released, and
// a heap block is not kept.
TEST_F(PassBufferTest, BlocksAreMappedByTheirSizeAndKeptUntilReleased)
{
    const struct
    {
        size_t bytes;
        bool mapped;
    } cases[] = {
        {16, false},
        {PassBuffer::MappedBytes - 1, false},
        {PassBuffer::MappedBytes, true},
        // The result picture of a 1021 x 1084 pass (4 bytes a pixel, not a whole page count) and
        // the blur's colour memo of it (8 bytes a pixel).
        {size_t(1021) * 1084 * 4, true},
        {size_t(1021) * 1084 * 8, true},
        {PassBuffer::MappedLimitBytes, true},
        {PassBuffer::MappedLimitBytes + 1, false},
        // A 4096 x 4096 picture: 64 MiB.
        {size_t(4096) * 4096 * 4, false},
    };
    for (const auto &c : cases) {
        PassBuffer buffer(c.bytes);
        ASSERT_FALSE(buffer.isNull()) << c.bytes;
        EXPECT_EQ(buffer.bytes(), c.bytes);
        EXPECT_EQ(buffer.isMapped(), c.mapped) << c.bytes;
        writePattern(buffer.data(), c.bytes, 1);
        EXPECT_EQ(patternMismatches(buffer.data(), c.bytes, 1), 0u) << c.bytes;
        const void *address = buffer.data();
        buffer.reset();
        EXPECT_TRUE(buffer.isNull());
        EXPECT_EQ(buffer.bytes(), 0u);
        EXPECT_EQ(PassBuffer::keptBlocks(), c.mapped ? 1 : 0) << c.bytes;
        EXPECT_EQ(PassBuffer::keptBytes(), c.mapped ? pages(c.bytes) : 0u) << c.bytes;
        if (c.mapped)
            EXPECT_FALSE(unmapped(address, c.bytes)) << c.bytes;
        PassBuffer::releaseKept();
        EXPECT_EQ(PassBuffer::keptBytes(), 0u);
        if (c.mapped)
            EXPECT_TRUE(unmapped(address, c.bytes)) << c.bytes;
    }
    EXPECT_TRUE(PassBuffer(0).isNull());
}

// A kept block is taken again by the next buffer of the same mapped length (its bytes as the
// last user left them: no fresh pages), not by one of another length.
TEST_F(PassBufferTest, AFreedBlockIsTakenAgainBySameLengthOnly)
{
    const size_t bytes = size_t(1021) * 1084 * 4;
    PassBuffer first(bytes);
    ASSERT_TRUE(first.isMapped());
    void *address = first.data();
    writePattern(address, bytes, 3);
    first.reset();
    ASSERT_EQ(PassBuffer::keptBlocks(), 1);

    // A page longer: a block of its own.
    PassBuffer longer(pages(bytes) + 1);
    ASSERT_TRUE(longer.isMapped());
    EXPECT_NE(longer.data(), address);
    EXPECT_EQ(PassBuffer::keptBlocks(), 1);

    // Fewer bytes, the same whole pages: the kept block.
    PassBuffer again(bytes - 100);
    ASSERT_TRUE(again.isMapped());
    EXPECT_EQ(again.data(), address);
    EXPECT_EQ(again.bytes(), bytes - 100);
    EXPECT_EQ(PassBuffer::keptBlocks(), 0);
    EXPECT_EQ(PassBuffer::keptBytes(), 0u);
    EXPECT_EQ(patternMismatches(again.data(), bytes - 100, 3), 0u);

    // Moves hand the block over; it is freed once, by its last holder.
    PassBuffer moved(std::move(again));
    EXPECT_TRUE(again.isNull());
    EXPECT_EQ(moved.data(), address);
    again = PassBuffer(32);
    again = std::move(moved);
    EXPECT_EQ(again.data(), address);
    EXPECT_EQ(PassBuffer::keptBlocks(), 0);
    again.reset();
    EXPECT_EQ(PassBuffer::keptBlocks(), 1);
}

// The keep holds at most KeptBlocks blocks and KeptBytes in all: the oldest go back to the system
// first, the newer stay.
TEST_F(PassBufferTest, TheKeepIsBoundedAndDropsItsOldestFirst)
{
    const struct
    {
        size_t bytes;
        int made;
        int kept;
    } cases[] = {
        // More small blocks than it holds.
        {PassBuffer::MappedBytes, PassBuffer::KeptBlocks + 3, PassBuffer::KeptBlocks},
        // Blocks of 30 MiB: two fit into the 64 MiB, a third pushes the first out.
        {size_t(30) * 1024 * 1024, 3, 2},
    };
    for (const auto &c : cases) {
        std::vector<PassBuffer> buffers;
        std::vector<void *> addresses;
        for (int i = 0; i < c.made; ++i) {
            buffers.emplace_back(c.bytes);
            ASSERT_TRUE(buffers.back().isMapped());
            addresses.push_back(buffers.back().data());
        }
        // Freed in the order they were made.
        for (PassBuffer &buffer : buffers)
            buffer.reset();
        EXPECT_EQ(PassBuffer::keptBlocks(), c.kept) << c.bytes;
        EXPECT_EQ(PassBuffer::keptBytes(), size_t(c.kept) * pages(c.bytes)) << c.bytes;
        EXPECT_LE(PassBuffer::keptBytes(), PassBuffer::KeptBytes);
        for (int i = 0; i < c.made; ++i)
            EXPECT_EQ(unmapped(addresses[size_t(i)], c.bytes), i < c.made - c.kept)
                << c.bytes << " block " << i;
        PassBuffer::releaseKept();
        for (void *address : addresses)
            EXPECT_TRUE(unmapped(address, c.bytes));
    }
}

// Threads take blocks from the keep and free them into it at once, while another releases it
// again and again: no block is ever held by two buffers (each holder finds its own marks still in
// it), the keep stays within its bounds, and its release leaves nothing.
TEST_F(PassBufferTest, ThreadsShareTheKeepSafely)
{
    constexpr int Threads = 8;
    constexpr int Rounds = 200;
    const size_t sizes[]
        = {PassBuffer::MappedBytes, 2 * PassBuffer::MappedBytes, 4 * PassBuffer::MappedBytes};
    const auto page = size_t(sysconf(_SC_PAGESIZE));
    std::atomic<int> shared {0};
    std::atomic<int> heapBlocks {0};
    std::atomic<bool> done {false};
    std::thread releaser([&done] {
        while (!done.load())
            PassBuffer::releaseKept();
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < Rounds; ++round) {
                const size_t bytes = sizes[size_t(round + t) % 3];
                PassBuffer buffer(bytes);
                if (!buffer.isMapped()) {
                    ++heapBlocks;
                    continue;
                }
                // One mark a page: this thread and round.
                auto *data = static_cast<unsigned char *>(buffer.data());
                const unsigned mark = unsigned(t) << 16 | unsigned(round);
                for (size_t at = 0; at + sizeof(mark) <= bytes; at += page)
                    std::memcpy(data + at, &mark, sizeof(mark));
                std::this_thread::yield();
                for (size_t at = 0; at + sizeof(mark) <= bytes; at += page) {
                    unsigned seen = 0;
                    std::memcpy(&seen, data + at, sizeof(seen));
                    if (seen != mark) {
                        ++shared;
                        break;
                    }
                }
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    done = true;
    releaser.join();
    EXPECT_EQ(shared.load(), 0);
    EXPECT_EQ(heapBlocks.load(), 0);
    EXPECT_LE(PassBuffer::keptBlocks(), PassBuffer::KeptBlocks);
    EXPECT_LE(PassBuffer::keptBytes(), PassBuffer::KeptBytes);
    PassBuffer::releaseKept();
    EXPECT_EQ(PassBuffer::keptBlocks(), 0);
    EXPECT_EQ(PassBuffer::keptBytes(), 0u);
}

// When no block can be mapped, big buffers, pictures and memos come from the heap and work as
// mapped ones do; a block the keep still holds is taken first.
TEST_F(PassBufferTest, AFailedMappingFallsBackToTheHeap)
{
    const size_t bytes = size_t(1021) * 1084 * 4;
    PassBuffer kept(bytes);
    ASSERT_TRUE(kept.isMapped());
    const void *keptAddress = kept.data();
    kept.reset();

    PassBuffer::setMappingRefused(true);
    PassBuffer fromKeep(bytes);
    EXPECT_TRUE(fromKeep.isMapped());
    EXPECT_EQ(fromKeep.data(), keptAddress);
    PassBuffer fromHeap(bytes);
    ASSERT_FALSE(fromHeap.isNull());
    EXPECT_FALSE(fromHeap.isMapped());
    EXPECT_EQ(fromHeap.bytes(), bytes);
    writePattern(fromHeap.data(), bytes, 5);
    EXPECT_EQ(patternMismatches(fromHeap.data(), bytes, 5), 0u);
    fromHeap.reset();
    // A heap block goes back to the heap, not into the keep.
    EXPECT_EQ(PassBuffer::keptBlocks(), 0);

    QImage picture = passBufferImage(1021, 1084, QImage::Format_ARGB32);
    ASSERT_FALSE(picture.isNull());
    picture.fill(qRgba(1, 2, 3, 4));
    EXPECT_EQ(picture.pixel(1020, 1083), qRgba(1, 2, 3, 4));
    picture = QImage();
    EXPECT_EQ(PassBuffer::keptBlocks(), 0);

    NodeCache<unsigned int> cache;
    cache.init(1021, 1084);
    ASSERT_TRUE(cache.isInitCache());
    EXPECT_FALSE(cache.isMapped());
    EXPECT_FALSE(cache.isCached(1020, 1083));
    cache.cache(1020, 1083, 0xff102030u);
    EXPECT_EQ(cache.value(1020, 1083), 0xff102030u);
    cache.release();
    EXPECT_EQ(PassBuffer::keptBlocks(), 0);

    PassBuffer::setMappingRefused(false);
    EXPECT_TRUE(PassBuffer(bytes).isMapped());
}

// A picture over a pass buffer has QImage's own row length and format, is drawn in place, and its
// block goes into the keep when its last copy goes, here on another thread than the one that made
// it (as a render's result let go of by the paint editor's interface thread); the keep's release
// gives its pages back.
TEST_F(PassBufferTest, APicturesBlockIsKeptWhenItsLastCopyGoesOnAnyThread)
{
    const struct
    {
        int width;
        int height;
        QImage::Format format;
    } cases[] = {
        {1021, 1084, QImage::Format_ARGB32},
        {1021, 1084, QImage::Format_RGB32},
        // Rows of 1021 bytes padded to 1024.
        {1021, 300, QImage::Format_Grayscale8},
    };
    for (const auto &c : cases) {
        QImage image = passBufferImage(c.width, c.height, c.format);
        ASSERT_FALSE(image.isNull());
        const QImage plain(c.width, c.height, c.format);
        EXPECT_EQ(image.size(), plain.size());
        EXPECT_EQ(image.format(), c.format);
        EXPECT_EQ(image.bytesPerLine(), plain.bytesPerLine());
        const uchar *pixels = image.constBits();
        const size_t bytes = size_t(image.sizeInBytes());
        // Written in place: the picture is not shared, so it keeps its block.
        std::memset(image.bits(), 0x5a, bytes);
        EXPECT_EQ(image.constBits(), pixels);
        EXPECT_EQ(image.constScanLine(c.height - 1)[image.bytesPerLine() - 1], 0x5a);
        QImage copy = image;
        image = QImage();
        EXPECT_EQ(PassBuffer::keptBlocks(), 0);
        std::thread([held = std::move(copy)]() mutable { held = QImage(); }).join();
        EXPECT_EQ(PassBuffer::keptBlocks(), 1);
        EXPECT_EQ(PassBuffer::keptBytes(), pages(bytes));
        EXPECT_FALSE(unmapped(pixels, bytes));
        PassBuffer::releaseKept();
        EXPECT_TRUE(unmapped(pixels, bytes));
    }
    EXPECT_TRUE(passBufferImage(0, 10, QImage::Format_ARGB32).isNull());
    EXPECT_TRUE(passBufferImage(10, 0, QImage::Format_ARGB32).isNull());
    EXPECT_TRUE(passBufferImage(10, 10, QImage::Format_Invalid).isNull());
}

// A picture-sized memo is mapped and keeps its values across threads; one set up on a block a
// memo before it left in the keep (full of that memo's words) starts with nothing cached.
TEST_F(PassBufferTest, AMemoOnAKeptBlockStartsEmpty)
{
    constexpr int W = 1021;
    constexpr int H = 1084;
    {
        NodeCache<unsigned int> first;
        first.init(W, H);
        ASSERT_TRUE(first.isInitCache());
        EXPECT_TRUE(first.isMapped());
        std::thread([&first] {
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    first.cache(x, y, 0xff000000u | unsigned(x * 31 + y));
        }).join();
        int wrong = 0;
        for (int y = 0; y < H; y += 7)
            for (int x = 0; x < W; x += 5) {
                unsigned int v = 0;
                wrong += !first.lookup(x, y, &v) || v != (0xff000000u | unsigned(x * 31 + y));
            }
        EXPECT_EQ(wrong, 0);
    }
    ASSERT_EQ(PassBuffer::keptBlocks(), 1);

    NodeCache<unsigned int> second;
    second.init(W, H);
    ASSERT_TRUE(second.isInitCache());
    EXPECT_TRUE(second.isMapped());
    EXPECT_EQ(PassBuffer::keptBlocks(), 0);
    int cached = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            cached += second.isCached(x, y);
    EXPECT_EQ(cached, 0);
    second.release();
    EXPECT_FALSE(second.isMapped());
    EXPECT_EQ(second.bytes(), 0u);
    EXPECT_EQ(PassBuffer::keptBlocks(), 1);

    NodeCache<unsigned char> small;
    small.init(100, 100);
    EXPECT_FALSE(small.isMapped());
    small.cache(99, 99, 200);
    EXPECT_EQ(small.value(99, 99), 200);
}
