#include "FacetryCurveNetwork.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <vector>

// A file is read in two passes over its bytes. The first walks the whole layout and checks every
// count and index against the bytes that are there and against the counts of the header; only a
// file that passes is read again into new arrays, so no count can make an allocation larger than
// the file, and a bad file changes nothing.

namespace Facetry {

namespace {

static_assert(sizeof(int) == 4 && sizeof(float) == 4, "the file's values are 32 bits wide");

// Bytes of the fixed parts of a record and of one array entry.
constexpr std::size_t intBytes = 4;
constexpr std::size_t pointBytes = 12;
constexpr std::size_t pairBytes = 8;

// Reads little-endian values from the front of the bytes; a read that would pass the end fails
// and leaves the position where it was.
class ByteCursor
{
public:
    ByteCursor(const char *bytes, std::size_t size)
        : m_bytes(reinterpret_cast<const unsigned char *>(bytes))
        , m_size(bytes ? size : 0)
    { }

    bool readInt(int &value)
    {
        std::uint32_t bits;
        if (!readBits(bits))
            return false;
        value = static_cast<int>(bits);
        return true;
    }

    bool readFloat(float &value)
    {
        std::uint32_t bits;
        if (!readBits(bits))
            return false;
        std::memcpy(&value, &bits, sizeof value);
        return true;
    }

    bool readPoint(Vec3 &point)
    {
        return readFloat(point[0]) && readFloat(point[1]) && readFloat(point[2]);
    }

    // The count of an array whose entries take entryBytes each: it must not be negative and the
    // entries must all be there.
    bool readCount(int &count, std::size_t entryBytes)
    {
        const std::size_t start = m_position;
        if (!readInt(count))
            return false;
        if (count < 0 || static_cast<std::size_t>(count) > remaining() / entryBytes) {
            m_position = start;
            return false;
        }
        return true;
    }

    bool skip(std::size_t bytes)
    {
        if (bytes > remaining())
            return false;
        m_position += bytes;
        return true;
    }

private:
    std::size_t remaining() const { return m_size - m_position; }

    bool readBits(std::uint32_t &bits)
    {
        if (remaining() < intBytes)
            return false;
        const unsigned char *b = m_bytes + m_position;
        bits = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8
            | static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
        m_position += intBytes;
        return true;
    }

    const unsigned char *m_bytes;
    std::size_t m_size;
    std::size_t m_position = 0;
};

bool inRange(int index, int count)
{
    return index >= 0 && index < count;
}

// The three counts of the header; each must be non-negative.
bool readHeader(ByteCursor &cursor, int &numCorners, int &numEdges, int &numPatches)
{
    return cursor.readInt(numCorners) && cursor.readInt(numEdges) && cursor.readInt(numPatches)
        && numCorners >= 0 && numEdges >= 0 && numPatches >= 0;
}

// The first pass: the whole layout is there, every count is non-negative, and every corner and
// curve index lies within its count. Nothing is allocated.
bool checkLayout(const char *bytes, std::size_t size)
{
    ByteCursor cursor(bytes, size);
    int numCorners, numEdges, numPatches;
    if (!readHeader(cursor, numCorners, numEdges, numPatches))
        return false;
    int count, index, first, second;
    // Every record takes at least four bytes, so these loops end with the bytes.
    for (int c = 0; c < numCorners; ++c) {
        if (!cursor.readCount(count, intBytes) || !cursor.skip(intBytes * std::size_t(count)))
            return false;
        if (!cursor.readCount(count, intBytes) || !cursor.skip(intBytes * std::size_t(count)))
            return false;
        if (!cursor.skip(pointBytes) || !cursor.readCount(count, pairBytes))
            return false;
        for (int p = 0; p < count; ++p) {
            if (!cursor.readInt(first) || !cursor.readInt(second) || !inRange(first, numEdges)
                || !inRange(second, numEdges))
                return false;
        }
    }
    for (int e = 0; e < numEdges; ++e) {
        int start, end;
        if (!cursor.skip(intBytes) || !cursor.readInt(start) || !cursor.readInt(end)
            || !inRange(start, numCorners) || !inRange(end, numCorners))
            return false;
        if (!cursor.readCount(count, pointBytes) || !cursor.skip(pointBytes * std::size_t(count)))
            return false;
    }
    for (int p = 0; p < numPatches; ++p) {
        if (!cursor.readCount(count, intBytes))
            return false;
        for (int i = 0; i < count; ++i) {
            if (!cursor.readInt(index) || !inRange(index, numCorners))
                return false;
        }
    }
    return true;
}

// An array of count entries read by readEntry, or none when count is 0.
template<typename T, typename ReadEntry>
bool readArray(int count, std::shared_ptr<const T[]> &array, ReadEntry readEntry)
{
    if (count <= 0)
        return true;
    std::unique_ptr<T[]> entries(new T[static_cast<std::size_t>(count)]);
    for (int i = 0; i < count; ++i) {
        if (!readEntry(entries[static_cast<std::size_t>(i)]))
            return false;
    }
    array = std::move(entries);
    return true;
}

bool readIntArray(ByteCursor &cursor, int &count, std::shared_ptr<const int[]> &array)
{
    return cursor.readCount(count, intBytes)
        && readArray(count, array, [&cursor](int &value) { return cursor.readInt(value); });
}

bool readCorner(ByteCursor &cursor, Corner &corner)
{
    return readIntArray(cursor, corner.numListA, corner.listA)
        && readIntArray(cursor, corner.numListB, corner.listB) && cursor.readPoint(corner.position)
        && cursor.readCount(corner.numColinearPairs, pairBytes)
        && readArray(corner.numColinearPairs, corner.colinearPairs, [&cursor](CurvePair &pair) {
               return cursor.readInt(pair.first) && cursor.readInt(pair.second);
           });
}

bool readCurve(ByteCursor &cursor, NetworkCurve &curve)
{
    int sharp;
    if (!cursor.readInt(sharp) || !cursor.readInt(curve.startCorner)
        || !cursor.readInt(curve.endCorner))
        return false;
    // Any non-zero value marks a crease.
    curve.sharp = sharp != 0 ? 1 : 0;
    return cursor.readCount(curve.numPoints, pointBytes)
        && readArray(curve.numPoints, curve.points,
            [&cursor](Vec3 &point) { return cursor.readPoint(point); });
}

bool readPatch(ByteCursor &cursor, Patch &patch)
{
    return readIntArray(cursor, patch.numCorners, patch.cornerIndices);
}

// The file's whole content, or false when the path names no regular file that can be read.
bool readRegularFile(const char *fileName, std::vector<char> &content)
{
    if (!fileName)
        return false;
    // Opening a pipe would wait for a writer and opening a device may act on it: only a regular
    // file is opened, and without waiting in case it was swapped for something else in between.
    struct stat status;
    if (::stat(fileName, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    const int descriptor = ::open(fileName, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return false;
    bool ok = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    if (ok) {
        // The file may change while it is read: what is there is taken.
        content.assign(static_cast<std::size_t>(status.st_size), '\0');
        std::size_t done = 0;
        while (done < content.size()) {
            const ssize_t got = ::read(descriptor, content.data() + done, content.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                ok = false;
                break;
            }
            if (got == 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        content.resize(done);
    }
    ::close(descriptor);
    return ok;
}

} // namespace

bool CurveNetwork::constructCurveNetwork(const char *fileName)
{
    std::vector<char> content;
    if (!readRegularFile(fileName, content)) {
        std::cout << "Unable to open file" << std::flush;
        return false;
    }
    return constructCurveNetworkFromBytes(content.data(), content.size());
}

bool CurveNetwork::constructCurveNetworkFromBytes(const char *bytes, std::size_t size)
{
    if (!checkLayout(bytes, size))
        return false;

    ByteCursor cursor(bytes, size);
    int numCorners, numEdges, numPatches;
    std::shared_ptr<const Corner[]> corners;
    std::shared_ptr<const NetworkCurve[]> curves;
    std::shared_ptr<const Patch[]> patches;
    const bool read = readHeader(cursor, numCorners, numEdges, numPatches)
        && readArray(
            numCorners, corners, [&cursor](Corner &corner) { return readCorner(cursor, corner); })
        && readArray(
            numEdges, curves, [&cursor](NetworkCurve &curve) { return readCurve(cursor, curve); })
        && readArray(
            numPatches, patches, [&cursor](Patch &patch) { return readPatch(cursor, patch); });
    if (!read)
        return false;

    m_numCorners = numCorners;
    m_numEdges = numEdges;
    m_numPatches = numPatches;
    m_corners = std::move(corners);
    m_curves = std::move(curves);
    m_patches = std::move(patches);
    return true;
}

} // namespace Facetry
