// Fuzz target of the curve-network reader (Facetry::CurveNetwork, the binary file of a lofting
// input): the bytes are the file's content, read into a network that holds a small network
// already.
//
// Checks: a refused file leaves that network as it was (same counts, same arrays). An accepted
// one has non-negative counts, an array exactly where a count is positive, curve and patch
// corners within the corner count, colinear pairs' curves within the curve count, and records
// that fit in the bytes. The accepted network is then copied and the original dropped; the copy
// is walked entry by entry, and so is the copy of the first network taken before the read (a
// freed or short array would show under the sanitizers).

#include "fuzz_support.h"

#include "FacetryCurveNetwork.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

using namespace Facetry;
using FuzzSupport::require;

namespace {

// The network every input is read into first: two corners, a sharp curve 0→1 through one point
// and a patch of both corners, as the file holds them.
std::string firstFile()
{
    std::string bytes;
    auto ints = [&bytes](std::initializer_list<std::int32_t> values) {
        for (std::int32_t value : values) {
            for (int shift = 0; shift < 32; shift += 8)
                bytes += static_cast<char>((static_cast<std::uint32_t>(value) >> shift) & 0xff);
        }
    };
    auto point = [&ints](float x, float y, float z) {
        for (float value : {x, y, z}) {
            std::int32_t bits;
            std::memcpy(&bits, &value, sizeof bits);
            ints({bits});
        }
    };
    ints({2, 1, 1});
    ints({0, 0}); // corner 0: no lists
    point(0.0f, 0.0f, 0.0f);
    ints({0}); // no colinear pairs
    ints({0, 0}); // corner 1
    point(1.0f, 0.0f, 0.0f);
    ints({0});
    ints({1, 0, 1, 1}); // the curve: sharp, from 0 to 1, one point
    point(0.5f, 0.5f, 0.0f);
    ints({2, 0, 1}); // the patch
    return bytes;
}

// Everything a network holds: its counts and array addresses.
struct Snapshot
{
    int numCorners, numEdges, numPatches;
    const Corner *corners;
    const NetworkCurve *curves;
    const Patch *patches;

    explicit Snapshot(const CurveNetwork &network)
        : numCorners(network.getNumCorners())
        , numEdges(network.getNumEdges())
        , numPatches(network.getNumPatches())
        , corners(network.getCorners())
        , curves(network.getCurves())
        , patches(network.getPatches())
    { }

    bool operator==(const Snapshot &other) const
    {
        return numCorners == other.numCorners && numEdges == other.numEdges
            && numPatches == other.numPatches && corners == other.corners && curves == other.curves
            && patches == other.patches;
    }
};

template<typename T>
bool arrayMatchesCount(int count, const std::shared_ptr<const T[]> &array)
{
    return count >= 0 && (array != nullptr) == (count > 0);
}

bool inRange(int index, int count)
{
    return index >= 0 && index < count;
}

// Checks what the reader promises for an accepted network and returns the bytes its records
// take in the file.
std::uint64_t checkNetwork(const CurveNetwork &network)
{
    const int numCorners = network.getNumCorners();
    const int numEdges = network.getNumEdges();
    const int numPatches = network.getNumPatches();
    require(numCorners >= 0 && numEdges >= 0 && numPatches >= 0, "counts are non-negative");
    require((network.getCorners() != nullptr) == (numCorners > 0)
            && (network.getCurves() != nullptr) == (numEdges > 0)
            && (network.getPatches() != nullptr) == (numPatches > 0),
        "an array is there exactly where its count is positive");
    std::uint64_t bytes = 12;
    for (int c = 0; c < numCorners; ++c) {
        const Corner &corner = network.getCorners()[c];
        require(arrayMatchesCount(corner.numListA, corner.listA)
                && arrayMatchesCount(corner.numListB, corner.listB)
                && arrayMatchesCount(corner.numColinearPairs, corner.colinearPairs),
            "a corner's arrays match their counts");
        for (int p = 0; p < corner.numColinearPairs; ++p) {
            require(inRange(corner.colinearPairs[p].first, numEdges)
                    && inRange(corner.colinearPairs[p].second, numEdges),
                "colinear pairs name curves of the network");
        }
        bytes += 24 + 4 * std::uint64_t(corner.numListA) + 4 * std::uint64_t(corner.numListB)
            + 8 * std::uint64_t(corner.numColinearPairs);
    }
    for (int e = 0; e < numEdges; ++e) {
        const NetworkCurve &curve = network.getCurves()[e];
        require(curve.sharp == 0 || curve.sharp == 1, "sharp is 0 or 1");
        require(inRange(curve.startCorner, numCorners) && inRange(curve.endCorner, numCorners),
            "curves run between corners of the network");
        require(arrayMatchesCount(curve.numPoints, curve.points), "points match their count");
        bytes += 16 + 12 * std::uint64_t(curve.numPoints);
    }
    for (int p = 0; p < numPatches; ++p) {
        const Patch &patch = network.getPatches()[p];
        require(arrayMatchesCount(patch.numCorners, patch.cornerIndices),
            "patch corners match their count");
        for (int i = 0; i < patch.numCorners; ++i) {
            require(inRange(patch.cornerIndices[i], numCorners),
                "patches run through corners of the network");
        }
        bytes += 4 + 4 * std::uint64_t(patch.numCorners);
    }
    return bytes;
}

// Reads every value of every array, so that an array freed with another copy would be seen.
void walk(const CurveNetwork &network)
{
    std::uint32_t sum = 0;
    auto add = [&sum](const void *value, std::size_t size) {
        const unsigned char *bytes = static_cast<const unsigned char *>(value);
        for (std::size_t i = 0; i < size; ++i)
            sum = sum * 31 + bytes[i];
    };
    for (int c = 0; c < network.getNumCorners(); ++c) {
        const Corner &corner = network.getCorners()[c];
        if (corner.numListA > 0)
            add(corner.listA.get(), sizeof(int) * std::size_t(corner.numListA));
        if (corner.numListB > 0)
            add(corner.listB.get(), sizeof(int) * std::size_t(corner.numListB));
        add(&corner.position, sizeof corner.position);
        if (corner.numColinearPairs > 0)
            add(corner.colinearPairs.get(), sizeof(CurvePair) * corner.numColinearPairs);
    }
    for (int e = 0; e < network.getNumEdges(); ++e) {
        const NetworkCurve &curve = network.getCurves()[e];
        if (curve.numPoints > 0)
            add(curve.points.get(), sizeof(Vec3) * std::size_t(curve.numPoints));
    }
    for (int p = 0; p < network.getNumPatches(); ++p) {
        const Patch &patch = network.getPatches()[p];
        if (patch.numCorners > 0)
            add(patch.cornerIndices.get(), sizeof(int) * std::size_t(patch.numCorners));
    }
    volatile std::uint32_t kept = sum;
    (void)kept;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string first = firstFile();
    auto network = std::make_unique<CurveNetwork>();
    require(network->constructCurveNetworkFromBytes(first.data(), first.size()),
        "the first network reads");
    const CurveNetwork before = *network;

    const bool accepted
        = network->constructCurveNetworkFromBytes(reinterpret_cast<const char *>(data), size);
    if (!accepted) {
        require(
            Snapshot(*network) == Snapshot(before), "a refused file leaves the network as it was");
        walk(*network);
        return 0;
    }
    require(checkNetwork(*network) <= size, "the records fit in the bytes");

    const CurveNetwork copy = *network;
    require(Snapshot(copy) == Snapshot(*network), "a copy refers to the same arrays");
    network.reset();
    walk(copy);
    walk(before);
    return 0;
}
