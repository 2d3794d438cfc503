// The curve network and its reader: well-formed files read back field by field, through a path
// and from bytes; malformed ones are refused before anything is allocated and leave the network
// as it was; paths that name no regular file are refused without blocking; copies share the
// arrays and outlive the network they came from.

#include "FacetryCurveNetwork.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocation hooks (GCC ships no header that declares them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*mallocHook)(const volatile void *, std::size_t),
    void (*freeHook)(const volatile void *));
#endif

using namespace Facetry;

namespace {

// ------------------------------------------------------------------------------- file builders

// The bytes of a file: little-endian int32 and float32 values in the order they are added.
class FileBytes
{
public:
    FileBytes &ints(std::initializer_list<std::int32_t> values)
    {
        for (std::int32_t value : values)
            word(static_cast<std::uint32_t>(value));
        return *this;
    }
    FileBytes &floats(std::initializer_list<float> values)
    {
        for (float value : values) {
            std::uint32_t bits;
            std::memcpy(&bits, &value, sizeof bits);
            word(bits);
        }
        return *this;
    }
    FileBytes &append(const std::string &more)
    {
        bytes += more;
        return *this;
    }
    // The first size bytes only.
    FileBytes cut(std::size_t size) const
    {
        FileBytes shorter;
        shorter.bytes = bytes.substr(0, size);
        return shorter;
    }

    std::string bytes;

private:
    void word(std::uint32_t bits)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((bits >> shift) & 0xff);
    }
};

// A corner without lists or pairs: numListA 0, numListB 0, the position, numColinearPairs 0.
FileBytes &plainCorner(FileBytes &file, float x, float y, float z)
{
    return file.ints({0, 0}).floats({x, y, z}).ints({0});
}

// Two corners, one curve from corner 0 to corner 1 through one point, no patches: 12 bytes of
// counts, 24 per corner and 28 for the curve.
FileBytes twoCornerFile()
{
    FileBytes file;
    file.ints({2, 1, 0});
    plainCorner(file, 0.0f, 0.0f, 0.0f);
    plainCorner(file, 2.0f, 0.0f, 0.0f);
    return file.ints({0, 0, 1, 1}).floats({1.0f, 0.5f, 0.0f});
}

// A square of four corners with every kind of record: corner 0 has both lists, corner 1 a
// colinear pair, curve 1 is sharp with two points, and one patch runs round the square (curves
// 0→1, 1→2, 3→2, 3→0, so the third and fourth are walked backwards and forwards).
FileBytes squareFile()
{
    FileBytes file;
    file.ints({4, 4, 1});
    file.ints({2, 10, 11, 1, 12}).floats({0.0f, 0.0f, 0.0f}).ints({0});
    file.ints({0, 0}).floats({1.0f, 0.0f, 0.0f}).ints({1, 0, 1});
    plainCorner(file, 1.0f, 1.0f, 0.0f);
    plainCorner(file, 0.0f, 1.0f, -0.25f);
    file.ints({0, 0, 1, 0});
    file.ints({1, 1, 2, 2}).floats({1.25f, 0.25f, 0.0f, 1.25f, 0.75f, 0.0f});
    file.ints({0, 3, 2, 0});
    file.ints({0, 3, 0, 0});
    return file.ints({4, 0, 1, 2, 3});
}

// ------------------------------------------------------------------------ expected networks

struct ExpectedCorner
{
    std::vector<int> listA;
    std::vector<int> listB;
    Vec3 position;
    std::vector<CurvePair> colinearPairs;
};

struct ExpectedCurve
{
    int sharp;
    int startCorner;
    int endCorner;
    std::vector<Vec3> points;
};

struct ExpectedNetwork
{
    std::vector<ExpectedCorner> corners;
    std::vector<ExpectedCurve> curves;
    std::vector<std::vector<int>> patches;
};

ExpectedNetwork twoCornerNetwork()
{
    return {{{{}, {}, Vec3(0.0f, 0.0f, 0.0f), {}}, {{}, {}, Vec3(2.0f, 0.0f, 0.0f), {}}},
        {{0, 0, 1, {Vec3(1.0f, 0.5f, 0.0f)}}}, {}};
}

ExpectedNetwork squareNetwork()
{
    return {
        {{{10, 11}, {12}, Vec3(0.0f, 0.0f, 0.0f), {}}, {{}, {}, Vec3(1.0f, 0.0f, 0.0f), {{0, 1}}},
            {{}, {}, Vec3(1.0f, 1.0f, 0.0f), {}}, {{}, {}, Vec3(0.0f, 1.0f, -0.25f), {}}},
        {{0, 0, 1, {}}, {1, 1, 2, {Vec3(1.25f, 0.25f, 0.0f), Vec3(1.25f, 0.75f, 0.0f)}},
            {0, 3, 2, {}}, {0, 3, 0, {}}},
        {{0, 1, 2, 3}}};
}

// An array of count entries is present exactly when count is positive, and holds the values.
template<typename T>
void expectArray(int count, const std::shared_ptr<const T[]> &array, const std::vector<T> &values,
    const char *what)
{
    SCOPED_TRACE(what);
    ASSERT_EQ(count, static_cast<int>(values.size()));
    ASSERT_EQ(array != nullptr, count > 0);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(array[i], values[static_cast<std::size_t>(i)]) << "entry " << i;
}

// The values read are copies of the file's bits, so they compare exactly.
void expectNetwork(const CurveNetwork &network, const ExpectedNetwork &expected)
{
    ASSERT_EQ(network.getNumCorners(), static_cast<int>(expected.corners.size()));
    ASSERT_EQ(network.getNumEdges(), static_cast<int>(expected.curves.size()));
    ASSERT_EQ(network.getNumPatches(), static_cast<int>(expected.patches.size()));
    ASSERT_EQ(network.getCorners() != nullptr, !expected.corners.empty());
    ASSERT_EQ(network.getCurves() != nullptr, !expected.curves.empty());
    ASSERT_EQ(network.getPatches() != nullptr, !expected.patches.empty());
    for (std::size_t i = 0; i < expected.corners.size(); ++i) {
        SCOPED_TRACE("corner " + std::to_string(i));
        const Corner &corner = network.getCorners()[i];
        const ExpectedCorner &want = expected.corners[i];
        expectArray(corner.numListA, corner.listA, want.listA, "listA");
        expectArray(corner.numListB, corner.listB, want.listB, "listB");
        EXPECT_EQ(corner.position, want.position);
        expectArray(
            corner.numColinearPairs, corner.colinearPairs, want.colinearPairs, "colinear pairs");
    }
    for (std::size_t i = 0; i < expected.curves.size(); ++i) {
        SCOPED_TRACE("curve " + std::to_string(i));
        const NetworkCurve &curve = network.getCurves()[i];
        const ExpectedCurve &want = expected.curves[i];
        EXPECT_EQ(curve.sharp, want.sharp);
        EXPECT_EQ(curve.startCorner, want.startCorner);
        EXPECT_EQ(curve.endCorner, want.endCorner);
        expectArray(curve.numPoints, curve.points, want.points, "points");
    }
    for (std::size_t i = 0; i < expected.patches.size(); ++i) {
        SCOPED_TRACE("patch " + std::to_string(i));
        const Patch &patch = network.getPatches()[i];
        expectArray(patch.numCorners, patch.cornerIndices, expected.patches[i], "corner indices");
    }
}

// ------------------------------------------------------------------------ allocation watch

// The largest single allocation made while a watch is alive, where the sanitizer's allocator
// reports allocations; elsewhere the watch knows nothing.
class AllocationWatch
{
public:
    AllocationWatch()
    {
#if defined(__SANITIZE_ADDRESS__)
        static const bool installed = [] {
            __sanitizer_install_malloc_and_free_hooks(
                [](const volatile void *, std::size_t size) {
                    if (!watching.load())
                        return;
                    std::size_t seen = largestSeen.load();
                    while (size > seen && !largestSeen.compare_exchange_weak(seen, size)) { }
                },
                [](const volatile void *) {});
            return true;
        }();
        (void)installed;
#endif
        largestSeen = 0;
        watching = true;
    }
    ~AllocationWatch()
    {
        watching = false;
    }

    static constexpr bool known()
    {
#if defined(__SANITIZE_ADDRESS__)
        return true;
#else
        return false;
#endif
    }
    std::size_t largest() const
    {
        return largestSeen.load();
    }

private:
    static std::atomic<bool> watching;
    static std::atomic<std::size_t> largestSeen;
};

std::atomic<bool> AllocationWatch::watching {false};
std::atomic<std::size_t> AllocationWatch::largestSeen {0};

// ------------------------------------------------------------------------------- fixture

// A temporary folder for the files of a test.
class CurveNetworkFile : public testing::Test
{
protected:
    CurveNetworkFile()
    {
        char pattern[] = "/tmp/curvenetworkXXXXXX";
        folder = mkdtemp(pattern);
    }
    ~CurveNetworkFile() override { std::filesystem::remove_all(folder); }

    std::string write(const std::string &name, const FileBytes &file) const
    {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary) << file.bytes;
        return path;
    }

    std::string folder;
};

// The two ways into the reader: a file on disk, and its bytes.
enum class Route { Path, Bytes };

bool readInto(CurveNetwork &network, Route route, const std::string &path, const FileBytes &file)
{
    if (route == Route::Path)
        return network.constructCurveNetwork(path.c_str());
    return network.constructCurveNetworkFromBytes(file.bytes.data(), file.bytes.size());
}

// ------------------------------------------------------------------------------------ tests

TEST(CurveNetwork, DefaultIsEmpty)
{
    const CurveNetwork network;
    expectNetwork(network, {});
}

TEST_F(CurveNetworkFile, ReadsWellFormedFiles)
{
    FileBytes zeros;
    zeros.ints({0, 0, 0});

    // Curves between two corners whose sharp fields hold 5, -1 and 0.
    FileBytes sharpness;
    sharpness.ints({2, 3, 0});
    plainCorner(sharpness, 0.0f, 0.0f, 0.0f);
    plainCorner(sharpness, 1.0f, 0.0f, 0.0f);
    sharpness.ints({5, 0, 1, 0, -1, 1, 0, 0, 0, 0, 1, 0});
    const Vec3 origin(0.0f, 0.0f, 0.0f);
    const Vec3 unitX(1.0f, 0.0f, 0.0f);
    const ExpectedNetwork sharpnessNetwork {{{{}, {}, origin, {}}, {{}, {}, unitX, {}}},
        {{1, 0, 1, {}}, {1, 1, 0, {}}, {0, 0, 1, {}}}, {}};

    // numListA 0 has no entries: the next int is numListB (2, then 7 and 8), and the other way
    // round for the second corner.
    FileBytes lists;
    lists.ints({2, 0, 0});
    lists.ints({0, 2, 7, 8}).floats({0.5f, 0.0f, 0.0f}).ints({0});
    lists.ints({1, 9, 0}).floats({0.0f, 0.5f, 0.0f}).ints({0});
    const ExpectedNetwork listsNetwork {
        {{{}, {7, 8}, Vec3(0.5f, 0.0f, 0.0f), {}}, {{9}, {}, Vec3(0.0f, 0.5f, 0.0f), {}}}, {}, {}};

    FileBytes trailing = twoCornerFile();
    trailing.ints({99, -1});

    const struct Case
    {
        const char *name;
        FileBytes file;
        ExpectedNetwork expected;
    } cases[] = {
        {"twelve zero bytes", zeros, {}},
        {"two corners and a curve", twoCornerFile(), twoCornerNetwork()},
        {"non-zero sharp reads 1", sharpness, sharpnessNetwork},
        {"empty lists take no bytes", lists, listsNetwork},
        {"square with a patch", squareFile(), squareNetwork()},
        {"bytes after the last patch", trailing, twoCornerNetwork()},
    };
    ASSERT_EQ(zeros.bytes.size(), 12u);
    ASSERT_EQ(twoCornerFile().bytes.size(), 88u);
    for (const Case &c : cases) {
        const std::string path = write("network.bin", c.file);
        for (Route route : {Route::Path, Route::Bytes}) {
            SCOPED_TRACE(std::string(c.name) + (route == Route::Path ? " (path)" : " (bytes)"));
            CurveNetwork network;
            testing::internal::CaptureStdout();
            EXPECT_TRUE(readInto(network, route, path, c.file));
            EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
            expectNetwork(network, c.expected);
        }
    }
}

TEST_F(CurveNetworkFile, RefusesMalformedFilesAndKeepsTheNetwork)
{
    const FileBytes good = twoCornerFile();
    auto withHeader = [](std::int32_t corners, std::int32_t curves, std::int32_t patches) {
        FileBytes file;
        return file.ints({corners, curves, patches});
    };
    // Two corners, then one curve with the given corners and point count and one point.
    auto withCurve = [](std::int32_t start, std::int32_t end, std::int32_t points) {
        FileBytes file;
        file.ints({2, 1, 0});
        plainCorner(file, 0.0f, 0.0f, 0.0f);
        plainCorner(file, 1.0f, 0.0f, 0.0f);
        return file.ints({0, start, end, points}).floats({0.5f, 0.0f, 0.0f});
    };
    // One corner whose lists and pairs have the given counts, with one entry each.
    auto withCorner = [](std::int32_t listA, std::int32_t listB, std::int32_t pairs,
                          std::int32_t pairFirst, std::int32_t pairSecond) {
        FileBytes file;
        file.ints({1, 2, 0});
        file.ints({listA, 3, listB, 4}).floats({0.0f, 0.0f, 0.0f});
        file.ints({pairs, pairFirst, pairSecond});
        return file.ints({0, 0, 0, 0, 0, 0, 0, 0});
    };
    // Two corners, no curves and one patch with the given count and corners 0 and the index.
    auto withPatch = [](std::int32_t count, std::int32_t index) {
        FileBytes file;
        file.ints({2, 0, 1});
        plainCorner(file, 0.0f, 0.0f, 0.0f);
        plainCorner(file, 1.0f, 0.0f, 0.0f);
        return file.ints({count, 0, index});
    };
    // The well-formed forms of the builders above read, so each case below fails for its one
    // changed value.
    auto reads = [](const FileBytes &file) {
        CurveNetwork network;
        return network.constructCurveNetworkFromBytes(file.bytes.data(), file.bytes.size());
    };
    EXPECT_TRUE(reads(withCurve(0, 1, 1)));
    EXPECT_TRUE(reads(withCorner(1, 1, 1, 0, 1)));
    EXPECT_TRUE(reads(withPatch(2, 1)));

    const std::int32_t huge = INT32_MAX;
    const struct Case
    {
        const char *name;
        FileBytes file;
    } cases[] = {
        {"empty file", FileBytes()},
        {"header cut short", good.cut(11)},
        {"cut inside a corner", good.cut(30)},
        {"cut inside the curve's point", good.cut(87)},
        {"corner count past the bytes", withHeader(3, 0, 0).append(good.bytes.substr(12, 48))},
        {"curve count past the bytes", withHeader(2, 2, 0).append(good.bytes.substr(12))},
        {"patch count past the bytes", withHeader(2, 1, 1).append(good.bytes.substr(12))},
        {"point count past the bytes", withCurve(0, 1, 2)},
        {"list count past the bytes", withCorner(100, 1, 1, 0, 1)},
        {"pair count past the bytes", withCorner(1, 1, 100, 0, 1)},
        {"negative corner count", withHeader(-1, 0, 0)},
        {"negative curve count", withHeader(0, -1, 0)},
        {"negative patch count", withHeader(0, 0, -1)},
        {"negative listA count", withCorner(-1, 1, 1, 0, 1)},
        {"negative listB count", withCorner(1, -1, 1, 0, 1)},
        {"negative pair count", withCorner(1, 1, -1, 0, 1)},
        {"negative point count", withCurve(0, 1, -1)},
        {"negative patch corner count", withPatch(-2, 1)},
        {"curve to corner 5 of 2", withCurve(0, 5, 1)},
        {"curve to corner 2 of 2", withCurve(0, 2, 1)},
        {"curve from corner -1", withCurve(-1, 1, 1)},
        {"patch corner 2 of 2", withPatch(2, 2)},
        {"patch corner -1", withPatch(2, -1)},
        {"pair curve 2 of 2", withCorner(1, 1, 1, 0, 2)},
        {"pair curve -1", withCorner(1, 1, 1, -1, 1)},
        {"corner count 2^31-1", withHeader(huge, 0, 0)},
        {"curve count 2^31-1", withHeader(0, huge, 0)},
        {"patch count 2^31-1", withHeader(0, 0, huge)},
        {"listA count 2^31-1", withCorner(huge, 1, 1, 0, 1)},
        {"pair count 2^31-1", withCorner(1, 1, huge, 0, 1)},
        {"point count 2^31-1", withCurve(0, 1, huge)},
        {"patch corner count 2^31-1", withPatch(huge, 1)},
    };
    for (const Case &c : cases) {
        const std::string path = write("bad.bin", c.file);
        for (Route route : {Route::Path, Route::Bytes}) {
            SCOPED_TRACE(std::string(c.name) + (route == Route::Path ? " (path)" : " (bytes)"));
            CurveNetwork network;
            ASSERT_TRUE(network.constructCurveNetworkFromBytes(
                squareFile().bytes.data(), squareFile().bytes.size()));
            const Corner *corners = network.getCorners();
            const NetworkCurve *curves = network.getCurves();
            const Patch *patches = network.getPatches();
            {
                // Nothing of the bad file is allocated; the largest block the path route needs
                // is the file's content.
                AllocationWatch watch;
                EXPECT_FALSE(readInto(network, route, path, c.file));
                if (AllocationWatch::known()) {
                    EXPECT_LE(watch.largest(), std::size_t(4096));
                }
            }
            expectNetwork(network, squareNetwork());
            EXPECT_EQ(network.getCorners(), corners);
            EXPECT_EQ(network.getCurves(), curves);
            EXPECT_EQ(network.getPatches(), patches);
        }
    }
}

TEST_F(CurveNetworkFile, PathsThatNameNoRegularFileAreRefused)
{
    const std::string pipe = folder + "/pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string missing = folder + "/missing.bin";
    const struct Case
    {
        const char *name;
        const char *path;
    } cases[] = {
        {"missing file", missing.c_str()},
        {"folder", folder.c_str()},
        // A reader that opened it would wait for a writer for ever.
        {"named pipe", pipe.c_str()},
        {"null path", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CurveNetwork fresh;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(fresh.constructCurveNetwork(c.path));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unable to open file");
        expectNetwork(fresh, {});

        CurveNetwork loaded;
        ASSERT_TRUE(loaded.constructCurveNetwork(write("two.bin", twoCornerFile()).c_str()));
        testing::internal::CaptureStdout();
        EXPECT_FALSE(loaded.constructCurveNetwork(c.path));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unable to open file");
        expectNetwork(loaded, twoCornerNetwork());
    }
}

TEST_F(CurveNetworkFile, CopiesShareTheArraysAndOutliveTheOriginal)
{
    auto original = std::make_unique<CurveNetwork>();
    ASSERT_TRUE(original->constructCurveNetwork(write("square.bin", squareFile()).c_str()));

    const CurveNetwork copy = *original;
    EXPECT_EQ(copy.getCorners(), original->getCorners());
    EXPECT_EQ(copy.getCurves(), original->getCurves());
    EXPECT_EQ(copy.getPatches(), original->getPatches());
    // Records copied out of the arrays share their own arrays too.
    const Corner corner = original->getCorners()[0];
    const NetworkCurve curve = original->getCurves()[1];
    EXPECT_EQ(corner.listA.get(), original->getCorners()[0].listA.get());

    // A later read replaces the original's arrays; the copies keep the first file's.
    ASSERT_TRUE(original->constructCurveNetwork(write("two.bin", twoCornerFile()).c_str()));
    expectNetwork(*original, twoCornerNetwork());
    expectNetwork(copy, squareNetwork());

    // Dropping the original leaves every copy whole (the sanitizer would see a freed array).
    original.reset();
    expectNetwork(copy, squareNetwork());
    ASSERT_EQ(corner.numListA, 2);
    EXPECT_EQ(corner.listA[1], 11);
    ASSERT_EQ(curve.numPoints, 2);
    EXPECT_EQ(curve.points[1], Vec3(1.25f, 0.75f, 0.0f));

    CurveNetwork assigned;
    assigned = copy;
    EXPECT_EQ(assigned.getCurves(), copy.getCurves());
}

} // namespace
