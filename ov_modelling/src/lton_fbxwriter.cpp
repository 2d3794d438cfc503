/*
 * Builds a scene of models, meshes, Phong materials and file textures in memory and turns it into
 * the bytes of one binary FBX file. A caller fills the Scene and its Mesh objects, which own what
 * they create, and may turn the scene to another axis system or unit. Writer::write then walks the
 * tree from the root, gives each object it reaches an id in Contents, and sends the records
 * through RecordStream into FileBytes. Record heads hold offsets known only later, so they are
 * written as zeros and patched once a record ends. Failures do not stop the writing: the first
 * reason is kept and checked once at the end, and then no bytes are returned.
 */
#include "lton_fbxwriter.h"

#include "ltu_processors.h"

#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <thread>

namespace LTOVNodes {

namespace Fbx {

namespace {

// ---- Transforms of the conversions ----

using Matrix3 = double[3][3];

const double Pi = 3.14159265358979323846;

// A value a rounding step away from a whole number of degrees is that number.
double cleanDegrees(double value)
{
    // An angle of -90.00000000000001, as asin and atan2 may leave it, becomes exactly -90, while
    // 45.5 is half a degree from a whole number and stays as it is.
    const double whole = std::round(value);
    return std::fabs(value - whole) < 1e-9 ? whole : value;
}

// R = Rz * Ry * Rx: the rotation about x first, then y, then z (the file's default order).
void rotationMatrix(const double (&degrees)[3], Matrix3 &out)
{
    // With degrees (-90, 0, 0), sx is -1 and cx about 0, so out[1][2] is 1 and out[2][1] is -1:
    // the matrix takes (x, y, z) to (x, z, -y), the turn from Z up to Y up.
    const double x = degrees[0] * Pi / 180.0;
    const double y = degrees[1] * Pi / 180.0;
    const double z = degrees[2] * Pi / 180.0;
    const double cx = std::cos(x), sx = std::sin(x);
    const double cy = std::cos(y), sy = std::sin(y);
    const double cz = std::cos(z), sz = std::sin(z);
    out[0][0] = cz * cy;
    out[0][1] = cz * sy * sx - sz * cx;
    out[0][2] = cz * sy * cx + sz * sx;
    out[1][0] = sz * cy;
    out[1][1] = sz * sy * sx + cz * cx;
    out[1][2] = sz * sy * cx - cz * sx;
    out[2][0] = -sy;
    out[2][1] = cy * sx;
    out[2][2] = cy * cx;
}

// The angles of a rotation matrix in the order of rotationMatrix.
void rotationAngles(const Matrix3 &r, double (&degrees)[3])
{
    // The element r[2][0] is -sin(y). Rounding in a matrix product can push it slightly past 1,
    // where asin would return NaN, hence the clamp.
    const double sy = std::max(-1.0, std::min(1.0, -r[2][0]));
    const double y = std::asin(sy);
    double x = 0.0;
    double z = 0.0;
    // At y = 90 or -90 degrees the four elements read here all carry the factor cos(y) and vanish,
    // so their atan2 would be noise. Only x - z (or x + z at -90) is then determined: the angles
    // (30, 90, 10) come back as (20, 90, 0), which is the same rotation.
    if (std::fabs(sy) < 1.0 - 1e-12) {
        x = std::atan2(r[2][1], r[2][2]);
        z = std::atan2(r[1][0], r[0][0]);
    } else {
        // Gimbal lock: the rotation about z is folded into the one about x.
        x = std::atan2(-r[1][2], r[1][1]);
    }
    degrees[0] = cleanDegrees(x * 180.0 / Pi);
    degrees[1] = cleanDegrees(y * 180.0 / Pi);
    degrees[2] = cleanDegrees(z * 180.0 / Pi);
}

// The columns of an axis system's basis: right, up and front as unit vectors.
void basisOf(const AxisSystem &system, Matrix3 &out)
{
    // For Z up with front -Y, the up column is (0, 0, 1) and the front column (0, -1, 0). Each
    // column has one entry of 1 or -1, so the matrix is orthonormal provided that the three axes
    // differ.
    for (int row = 0; row < 3; ++row) {
        out[row][0] = row == system.coordAxis ? system.coordSign : 0;
        out[row][1] = row == system.upAxis ? system.upSign : 0;
        out[row][2] = row == system.frontAxis ? system.frontSign : 0;
    }
}

// ---- Bytes of the file ----

const char HeaderMagic[] = "Kaydara FBX Binary  ";
// Written three times: after the magic, as FBXVersion and in the footer. It cannot be raised on
// its own, because from 7500 on the format has 64-bit fields in its record heads, while begin and
// patch write 32-bit ones.
const std::uint32_t FileVersion = 7400;
const unsigned char FooterId[16] = {
    0xfa, 0xbc, 0xab, 0x09, 0xd0, 0xc8, 0xd4, 0x66, 0xb1, 0x76, 0xfb, 0x83, 0x1c, 0xf7, 0x26, 0x7e};
const unsigned char FooterMagic[16] = {
    0xf8, 0x5a, 0x8c, 0x6a, 0xde, 0xf5, 0xd9, 0x7e, 0xec, 0xe9, 0x0c, 0xe3, 0x75, 0x8f, 0x29, 0x0b};
// The file id of every file we write: the format asks for sixteen bytes, readers only keep them.
const unsigned char FileIdBytes[16] = {
    0x4f, 0x76, 0x61, 0x6c, 0x64, 0x72, 0x61, 0x20, 0x46, 0x42, 0x58, 0x20, 0x37, 0x2e, 0x34, 0x00};
// A fixed time, the same as the fields of CreationTimeStamp, keeps the clock out of the file, so
// that exporting an unchanged scene twice with the same options gives the same bytes.
const char CreationTime[] = "1970-01-01 10:00:00:000";
// A record's offsets are 32 bits wide in this version of the format.
const std::uint64_t MaximumOffset = std::numeric_limits<std::uint32_t>::max();

// ---- The file's bytes ----

// The most bytes one QByteArray holds (Qt 5 counts its size in an int and allocates its header and
// a terminating zero with the data), kept a little short of it. The room the writer asks for
// counts, a compressed array's bound before it is cut to the array's length included.
const std::size_t MaximumBytes = std::size_t(std::numeric_limits<int>::max()) - 4096;

// The bytes of the file, written straight into the QByteArray that the writer returns, so that
// the whole file is never copied once more. Past MaximumBytes the bytes are only counted: the
// offsets and lengths are still checked, and the writer fails with the first reason it meets.
class FileBytes
{
public:
    // The estimate is capped because it counts the arrays uncompressed: a scene estimated at 3 GiB
    // may still fit once compressed, so a large estimate alone must not count as an overflow.
    explicit FileBytes(std::size_t estimate) { grow(std::min(estimate, MaximumBytes)); }

    std::size_t size() const { return m_size; }
    // Whether the file passed MaximumBytes (its bytes are then only counted).
    bool overflowed() const { return m_overflowed; }

    // Makes count more bytes part of the file and returns where they go; null (the bytes only
    // counted) once the file has passed MaximumBytes.
    char *extend(std::size_t count)
    {
        // The size grows before the room is checked, so that it goes on counting after an
        // overflow. The returned pointer holds only until the next call, since growing may move
        // the buffer, and the new bytes are not initialized: the caller fills them or truncates
        // them away.
        const std::size_t at = m_size;
        m_size += count;
        if (m_overflowed)
            return nullptr;
        if (m_size > m_capacity && !grow(m_size))
            return nullptr;
        return m_begin + at;
    }
    void push_back(char byte)
    {
        if (char *to = extend(1))
            *to = byte;
    }
    void append(const void *data, std::size_t count)
    {
        // An empty array has no data to copy from.
        if (count == 0)
            return;
        if (char *to = extend(count))
            std::memcpy(to, data, count);
    }
    void appendZeros(std::size_t count)
    {
        if (char *to = extend(count))
            std::memset(to, 0, count);
    }
    // Drops the bytes from size on.
    void truncate(std::size_t size) { m_size = std::min(m_size, size); }
    // Where the bytes from offset on are stored; null once the bytes are only counted.
    char *at(std::size_t offset) { return m_overflowed ? nullptr : m_begin + offset; }

    // The file (empty once its bytes are only counted); the buffer is left empty.
    QByteArray take()
    {
        if (m_overflowed)
            return QByteArray();
        // The cast is in range, because without an overflow m_size never exceeds m_capacity, which
        // is at most MaximumBytes.
        m_data.resize(int(m_size));
        // An estimate well above a compressed file gives back its rest.
        if (m_size < m_capacity / 2)
            m_data.squeeze();
        // m_data is about to be moved out, so the cached pointer and the counts must no longer
        // refer to it. With the capacity at 0, a later extend would ask for a new buffer.
        m_begin = nullptr;
        m_size = m_capacity = 0;
        return std::move(m_data);
    }

private:
    // Room for at least needed bytes, doubling what there is; false past MaximumBytes.
    bool grow(std::size_t needed)
    {
        if (needed > MaximumBytes) {
            // The buffer is released at once, but m_size stays, because the record offsets go on
            // being computed from it.
            m_overflowed = true;
            m_data = QByteArray();
            m_begin = nullptr;
            m_capacity = 0;
            return false;
        }
        // With a capacity of 8192, a need of 8193 bytes gives 16384 and a need of 50000 gives
        // 50000. Doubling keeps the number of moves small for many short appends, and the cap lets
        // the last step use what is left below the limit.
        const std::size_t capacity = std::max(needed, std::min(m_capacity * 2, MaximumBytes));
        m_data.resize(int(capacity));
        // Resizing may have moved the bytes, so the cached pointer is taken anew each time.
        m_begin = m_data.data();
        m_capacity = capacity;
        return true;
    }

    QByteArray m_data;
    char *m_begin = nullptr;
    // Until the overflow this is the number of bytes stored; after it, the length the file would
    // have had.
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    // Never cleared again: a truncate that brings the size back below the limit does not undo it,
    // as the bytes are already gone.
    bool m_overflowed = false;
};

// ---- Compression ----

// Arrays up to this size are compressed in one piece; larger ones in pieces of this size at once
// on several threads, joined into one zlib stream.
const std::size_t CompressionPiece = std::size_t(1) << 20;

// The zlib stream header for a level: the method deflate with a 32 KiB window, the level's group
// and the check bits that make the two bytes a multiple of 31.
void appendZlibHeader(FileBytes &out, int level)
{
    // 0x78 joins the method 8 (deflate) in the low four bits with the window size 7 (32 KiB) in
    // the high four.
    const unsigned method = 0x78;
    const unsigned group = level <= 1 ? 0 : level <= 5 ? 1 : level == 6 ? 2 : 3;
    unsigned flags = group << 6;
    // For level 6, flags starts as 128; 120 * 256 + 128 = 30848 leaves 3 on division by 31, so 28
    // is added and the header is 78 9c. The sum stays within the low five bits, which also leaves
    // the preset dictionary bit at 0.
    flags += 31 - (method * 256 + flags) % 31;
    out.push_back(char(method));
    out.push_back(char(flags));
}

// The zlib stream of size bytes of data appended to out: raw deflate pieces, each but the last
// ending byte-aligned without closing the stream, so that their concatenation is one deflate
// stream, then the Adler-32 of the whole (combined from the pieces'). false when zlib refuses.
bool deflatePieces(FileBytes &out, const unsigned char *data, std::size_t size, int level)
{
    // Rounds up: 2.5 MiB make three pieces, the last of 0.5 MiB. The size must not be 0, since
    // checks[0] and the helper count rely on at least one piece; compressInto calls this only for
    // more than one piece's worth of bytes.
    const std::size_t pieces = (size + CompressionPiece - 1) / CompressionPiece;
    std::vector<std::vector<unsigned char>> compressed(pieces);
    std::vector<uLong> checks(pieces, 0);
    // Each index is handed out once, and a thread writes only to compressed[i] and checks[i] of
    // its own index, so the vectors need no lock. They are sized beforehand and must not be
    // resized while threads run.
    std::atomic<std::size_t> nextPiece(0);
    std::atomic<bool> failed(false);
    const auto work = [&] {
        for (std::size_t i = nextPiece++; i < pieces && !failed; i = nextPiece++) {
            const std::size_t begin = i * CompressionPiece;
            const std::size_t length = std::min(CompressionPiece, size - begin);
            const bool last = i + 1 == pieces;
            z_stream stream;
            std::memset(&stream, 0, sizeof stream);
            // The negative window size asks for raw deflate with no zlib header or checksum, since
            // those belong once around the whole stream. Each piece starts with an empty window,
            // so it never refers back into another piece and can be compressed on its own.
            if (deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
                failed = true;
                return;
            }
            std::vector<unsigned char> &piece = compressed[i];
            // deflateBound holds for a stream ended with Z_FINISH. The 16 extra bytes make room
            // for the empty stored block that Z_SYNC_FLUSH adds to the other pieces.
            piece.resize(deflateBound(&stream, uLong(length)) + 16);
            stream.next_in = const_cast<Bytef *>(data + begin);
            stream.avail_in = uInt(length);
            stream.next_out = piece.data();
            stream.avail_out = uInt(piece.size());
            // Z_FINISH marks its block as the final one, and a reader stops there, so only the
            // last piece may use it. Z_SYNC_FLUSH ends on a whole byte without that mark, which
            // lets the next piece simply be appended.
            const int result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
            const bool done
                = last ? result == Z_STREAM_END : result == Z_OK && stream.avail_in == 0;
            piece.resize(stream.total_out);
            deflateEnd(&stream);
            if (!done) {
                failed = true;
                return;
            }
            // The inner call returns Adler-32's start value. The check covers the uncompressed
            // bytes of this piece, as the stream's trailer does for the whole.
            checks[i] = adler32(adler32(0, nullptr, 0), data + begin, uInt(length));
        }
    };
    const std::size_t processors = std::size_t(VAZevir::usableProcessorCount());
    // The calling thread works too, so it is taken off the count: three pieces on eight processors
    // start two helpers. The subtraction is unsigned and needs a processor count of at least 1.
    const std::size_t helpers = std::min<std::size_t>(pieces, processors) - 1;
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (std::size_t t = 0; t < helpers; ++t)
        threads.emplace_back(work);
    work();
    for (std::thread &thread : threads)
        thread.join();
    // Checked after all the threads are joined and before anything goes to out, so a failure here
    // leaves out unchanged.
    if (failed)
        return false;

    appendZlibHeader(out, level);
    uLong check = checks[0];
    for (std::size_t i = 0; i < pieces; ++i) {
        out.append(compressed[i].data(), compressed[i].size());
        if (i > 0) {
            // Combining two Adler-32 values needs the uncompressed length of the second part,
            // which is a full piece except perhaps for the last. The pieces have to be combined in
            // their order in the data.
            const std::size_t length = std::min(CompressionPiece, size - i * CompressionPiece);
            check = adler32_combine(check, checks[i], z_off_t(length));
        }
    }
    // The zlib format stores its checksum with the highest byte first, unlike the FBX numbers
    // around it, so appendLittleEndian would be wrong here.
    const unsigned char trailer[4]
        = {static_cast<unsigned char>(check >> 24), static_cast<unsigned char>(check >> 16),
            static_cast<unsigned char>(check >> 8), static_cast<unsigned char>(check)};
    out.append(trailer, 4);
    return true;
}

// The record writer: records open and close in nesting order; the offsets and lengths of a record
// are written over its place holders when its properties or the record end.
class RecordStream
{
public:
    // Both arguments are kept as references and have to outlive the stream.
    RecordStream(FileBytes &bytes, const ExportOptions &options)
        : m_bytes(bytes)
        , m_options(options)
    { }

    void begin(const char *name)
    {
        // The first nested record ends its parent's property list, so a record's own properties
        // must all be written before its first child.
        if (!m_open.empty())
            closeProperties(m_open.back());
        Open record;
        record.start = m_bytes.size();
        // Room for three 32-bit numbers: the offset of the record's end, the number of its
        // properties and their length in bytes. end and closeProperties fill them in.
        appendZeros(12);
        const std::size_t length = std::strlen(name);
        // The length has one byte, so a record name may have at most 255 characters.
        m_bytes.push_back(char(std::uint8_t(length)));
        m_bytes.append(name, length);
        record.propertiesStart = m_bytes.size();
        if (!m_open.empty())
            m_open.back().children = true;
        m_open.push_back(record);
    }

    void end()
    {
        Open record = m_open.back();
        m_open.pop_back();
        closeProperties(record);
        // Thirteen zeros look like a record head with an empty name and tell a reader that the
        // list of nested records is over. A record with neither properties nor children, such as
        // \"References\", gets them as well.
        if (record.children || record.properties == 0)
            appendZeros(13);
        // Done after the terminator, so that the end offset, counted from the start of the file,
        // includes it.
        patch(record.start, m_bytes.size());
        patch(record.start + 4, record.properties);
    }

    // Typed properties of the open record.
    void int16(std::int16_t value) { scalar('Y', value); }
    // Writes the character as given rather than 0 or 1: writeModel passes the letters 'T' and 'Y'
    // through it.
    void boolean(char value)
    {
        addProperty('C');
        m_bytes.push_back(value);
    }
    void int32(std::int32_t value) { scalar('I', value); }
    void int64(std::int64_t value) { scalar('L', value); }
    void float64(double value)
    {
        // The double goes through an integer of the same size so that scalar can swap its bytes
        // where needed without treating a swapped pattern as a number.
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        scalar('D', bits);
    }
    void string(const QByteArray &text) { blob('S', text); }
    void raw(const QByteArray &data) { blob('R', data); }
    void array(const std::vector<double> &values) { arrayOf('d', values); }
    void array(const std::vector<std::int32_t> &values) { arrayOf('i', values); }

    // A whole record with its properties: name: values.
    void stringRecord(const char *name, const QByteArray &text)
    {
        begin(name);
        string(text);
        end();
    }
    void int32Record(const char *name, std::int32_t value)
    {
        begin(name);
        int32(value);
        end();
    }

    // One "P" record of a Properties70 list: name, type, label, flags, then the values.
    void propertyHead(const char *name, const char *type, const char *label, const char *flags)
    {
        // Leaves the \"P\" record open: the caller adds the values and then calls end.
        // writeDocuments adds none for \"SourceObject\".
        begin("P");
        string(name);
        string(type);
        string(label);
        string(flags);
    }
    void propertyInt(const char *name, const char *type, const char *label, std::int32_t value)
    {
        propertyHead(name, type, label, "");
        int32(value);
        end();
    }
    void propertyDouble(
        const char *name, const char *type, const char *label, const char *flags, double value)
    {
        propertyHead(name, type, label, flags);
        float64(value);
        end();
    }
    void propertyTriple(const char *name, const char *type, const char *label, const char *flags,
        const double (&values)[3])
    {
        propertyHead(name, type, label, flags);
        for (double value : values)
            float64(value);
        end();
    }
    void propertyString(const char *name, const char *type, const char *label, const char *flags,
        const QByteArray &value)
    {
        propertyHead(name, type, label, flags);
        string(value);
        end();
    }

    void appendZeros(std::size_t count) { m_bytes.appendZeros(count); }
    void appendBytes(const void *data, std::size_t count) { m_bytes.append(data, count); }
    template<typename T>
    void appendLittleEndian(T value)
    {
        const T stored = qToLittleEndian(value);
        appendBytes(&stored, sizeof stored);
    }

    void fail(const char *why)
    {
        // Only the first reason is kept, as later failures tend to follow from it. The pointer
        // itself is stored, so the text must be a literal or outlive the stream. Writing goes on
        // afterwards, which spares the callers a check after each record.
        if (!m_failed)
            m_failure = why;
        m_failed = true;
    }
    bool failed() const { return m_failed; }
    const char *failure() const { return m_failure; }

private:
    struct Open
    {
        // Where the head begins in the file; patch finds the end offset, the property count and
        // the property length at 0, 4 and 8 bytes from here.
        std::size_t start = 0;
        // The first byte after the name, from which the length of the property list is measured.
        std::size_t propertiesStart = 0;
        std::uint32_t properties = 0;
        bool propertiesClosed = false;
        bool children = false;
    };

    void addProperty(char code)
    {
        // Needs an open record, since the count belongs to the innermost one.
        ++m_open.back().properties;
        m_bytes.push_back(code);
    }

    template<typename T>
    void scalar(char code, T value)
    {
        addProperty(code);
        appendLittleEndian(value);
    }

    void blob(char code, const QByteArray &data)
    {
        addProperty(code);
        appendLittleEndian(std::uint32_t(data.size()));
        appendBytes(data.constData(), std::size_t(data.size()));
    }

    template<typename T>
    void arrayOf(char code, const std::vector<T> &values)
    {
        addProperty(code);
        const std::size_t count = values.size();
        const std::size_t size = count * sizeof(T);
        if (count > MaximumOffset || size > MaximumOffset) {
            fail("an array is longer than the format can count");
            return;
        }
        // An array is stored as its element count, an encoding (0 plain, 1 zlib), the number of
        // stored bytes and then those bytes. The count is of elements even when the data is
        // compressed: 1000 doubles give 1000, not 8000.
        appendLittleEndian(std::uint32_t(count));
#if Q_BYTE_ORDER == Q_BIG_ENDIAN
        std::vector<T> little(values.size());
        for (std::size_t i = 0; i < count; ++i)
            little[i] = qToLittleEndian(values[i]);
        const T *data = little.data();
#else
        const T *data = values.data();
#endif
        // A negative threshold turns compression off, and 0 sends even an empty array through
        // zlib. When compressInto gives up, the plain form follows directly after the count.
        const int threshold = m_options.compressionThreshold;
        if (threshold >= 0 && size >= std::size_t(threshold) && compressInto(data, size))
            return;
        appendLittleEndian(std::uint32_t(0));
        appendLittleEndian(std::uint32_t(size));
        appendBytes(data, size);
    }

    // Encoding 1, the compressed length and the zlib stream of the array's bytes; false (with
    // nothing written) when zlib refuses.
    bool compressInto(const void *data, std::size_t size)
    {
        // The encoding and the compressed length take the eight bytes from here. On failure the
        // file is cut back to this point, so that the plain form can start in the same place.
        const std::size_t head = m_bytes.size();
        if (size > CompressionPiece) {
            appendZeros(8);
            if (!deflatePieces(m_bytes, static_cast<const unsigned char *>(data), size,
                    m_options.compressionLevel)
                || m_bytes.size() - head - 8 > MaximumOffset) {
                m_bytes.truncate(head);
                return false;
            }
            patch(head, 1);
            patch(head + 4, std::uint64_t(m_bytes.size() - head - 8));
            return true;
        }
        // Compressed in place, then cut to its length; the bytes of a file past what it can hold
        // are only counted, so zlib writes beside them.
        const uLong bound = compressBound(uLong(size));
        std::vector<char> beside;
        // Room for the worst case is taken first, which for 8000 bytes of data is a little more
        // than 8000. If zlib needs 3000 of it, the truncate below keeps 8 + 3000. Nothing may
        // extend the file between here and that cut, or target would dangle.
        char *target = m_bytes.extend(8 + std::size_t(bound));
        if (target) {
            target += 8;
        } else {
            // The array is compressed even when the file is only counted, because its real length
            // is still needed to keep the later offsets right.
            beside.resize(bound);
            target = beside.data();
        }
        // Passes the room in and comes back as the number of bytes used.
        uLongf length = bound;
        const int result = compress2(reinterpret_cast<Bytef *>(target), &length,
            static_cast<const Bytef *>(data), uLong(size), m_options.compressionLevel);
        if (result != Z_OK || length > MaximumOffset) {
            m_bytes.truncate(head);
            return false;
        }
        m_bytes.truncate(head + 8 + length);
        patch(head, 1);
        patch(head + 4, std::uint64_t(length));
        return true;
    }

    void closeProperties(Open &record)
    {
        // Reached at the first child and again at the end of the record. Without this guard the
        // second call would count the children as property bytes.
        if (record.propertiesClosed)
            return;
        record.propertiesClosed = true;
        patch(record.start + 8, m_bytes.size() - record.propertiesStart);
    }

    void patch(std::size_t at, std::uint64_t value)
    {
        // Checked even when no bytes are stored any more, so an offset too large for the format is
        // still noticed while the file is only counted.
        if (value > MaximumOffset) {
            fail("the file passes the 4 GiB that the format's offsets can address");
            return;
        }
        const std::uint32_t stored = qToLittleEndian(std::uint32_t(value));
        if (char *to = m_bytes.at(at))
            std::memcpy(to, &stored, sizeof stored);
    }

    FileBytes &m_bytes;
    const ExportOptions &m_options;
    // The open records from the outermost to the innermost; properties always go to the last.
    std::vector<Open> m_open;
    bool m_failed = false;
    const char *m_failure = "";
};

QByteArray objectName(const QByteArray &name, const char *className)
{
    // The name and its class are joined by a zero byte and a one byte: \"Mesh\" with \"Model\"
    // gives 4 + 2 + 5 = 11 bytes. The result must stay a QByteArray with its length, since a C
    // string would end at the zero.
    QByteArray text = name;
    text.append('\0');
    text.append('\1');
    text.append(className);
    return text;
}

const char *mappingText(MappingMode mode)
{
    switch (mode) {
    case MappingMode::ByControlPoint:
        // This is the spelling that the format itself uses; a corrected word would not be
        // recognized by readers.
        return "ByVertice";
    case MappingMode::ByPolygonVertex:
        return "ByPolygonVertex";
    case MappingMode::ByPolygon:
        return "ByPolygon";
    case MappingMode::AllSame:
        return "AllSame";
    }
    return "ByPolygonVertex";
}

const char *referenceText(ReferenceMode mode)
{
    return mode == ReferenceMode::IndexToDirect ? "IndexToDirect" : "Direct";
}

// The file name part of a path.
QByteArray relativeName(const QByteArray &path)
{
    // Both kinds of slash count, so a path from either platform works: \"out/a.png\" gives
    // \"a.png\". Without a slash the index is -1 and the whole text is returned.
    const int slash = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    return path.mid(slash + 1);
}

// What the file holds, with the ids of its objects, collected from the root down.
struct Contents
{
    struct ModelEntry
    {
        // Borrowed from the scene, like the other pointers here, so the scene must not change
        // while it is being written.
        const Model *model;
        std::int64_t id;
        std::int64_t parent;
    };
    std::vector<ModelEntry> models;
    std::vector<std::pair<const Mesh *, std::int64_t>> meshes;
    std::vector<std::pair<const PhongMaterial *, std::int64_t>> materials;
    std::vector<std::pair<const FileTexture *, std::int64_t>> textures;
    // Keyed by address, with one numbering for objects of every kind, so that no two objects in
    // the file share an id.
    std::map<const void *, std::int64_t> ids;
    // Starts at 1 because 0 stands for the root node, which is the parent of the top models in the
    // connections.
    std::int64_t next = 1;

    // The object's id, and whether it is new.
    bool idOf(const void *object, std::int64_t &id)
    {
        auto found = ids.find(object);
        if (found != ids.end()) {
            id = found->second;
            return false;
        }
        id = next++;
        ids.emplace(object, id);
        return true;
    }

    void collect(const Model &model, std::int64_t parent, const ExportOptions &options)
    {
        std::int64_t id = 0;
        // A model reached a second time is skipped with its whole subtree. It therefore keeps the
        // parent under which it was first met, and a loop among the children ends.
        if (!idOf(&model, id))
            return;
        models.push_back({&model, id, parent});
        std::int64_t other = 0;
        // A mesh shared by several models is listed once; Writer::write still connects it to each
        // of them.
        if (model.mesh && idOf(model.mesh, other))
            meshes.emplace_back(model.mesh, other);
        if (options.material) {
            for (const PhongMaterial *material : model.materials) {
                // The texture of a material seen before was dealt with at that first meeting, so
                // skipping the rest loses nothing.
                if (!material || !idOf(material, other))
                    continue;
                materials.emplace_back(material, other);
                const FileTexture *texture = material->diffuseTexture;
                if (options.texture && texture && idOf(texture, other))
                    textures.emplace_back(texture, other);
            }
        }
        for (const Model *child : model.children) {
            if (child)
                collect(*child, id, options);
        }
    }

    std::int64_t find(const void *object) const
    {
        // Gives -1 for an object that was not collected. The connections ask only for objects that
        // collect listed under the same options.
        auto found = ids.find(object);
        return found == ids.end() ? -1 : found->second;
    }

    // The id of a texture's picture record: one past the last object id, in texture order.
    std::int64_t videoId(std::size_t textureIndex) const
    {
        // Valid only once collecting is finished, as next must not move any more. If a model, its
        // mesh, a material and a texture have the ids 1 to 4, the picture gets 5 and the document
        // 6.
        return next + std::int64_t(textureIndex);
    }
};

bool embeds(const FileTexture &texture, const ExportOptions &options)
{
    // A texture without content is still written and refers to its file by name, but gets no
    // \"Video\" record.
    return options.embedded && !texture.content.isEmpty();
}

void writeHeaderExtension(RecordStream &out, const QByteArray &creator)
{
    out.begin("FBXHeaderExtension");
    out.int32Record("FBXHeaderVersion", 1003);
    out.int32Record("FBXVersion", std::int32_t(FileVersion));
    out.int32Record("EncryptionType", 0);
    out.begin("CreationTimeStamp");
    out.int32Record("Version", 1000);
    // Has to name the same moment as CreationTime, which is written further down as one text.
    const std::pair<const char *, int> stamp[] = {{"Year", 1970}, {"Month", 1}, {"Day", 1},
        {"Hour", 10}, {"Minute", 0}, {"Second", 0}, {"Millisecond", 0}};
    for (const auto &field : stamp)
        out.int32Record(field.first, field.second);
    out.end();
    out.stringRecord("Creator", creator);
    out.begin("SceneInfo");
    out.string(objectName("GlobalInfo", "SceneInfo"));
    out.string("UserData");
    out.stringRecord("Type", "UserData");
    out.int32Record("Version", 100);
    out.begin("MetaData");
    out.int32Record("Version", 100);
    for (const char *field : {"Title", "Subject", "Author", "Keywords", "Revision", "Comment"})
        out.stringRecord(field, QByteArray());
    // The three ends close \"MetaData\", \"SceneInfo\" and \"FBXHeaderExtension\", in that order.
    out.end();
    out.end();
    out.end();

    out.begin("FileId");
    out.raw(QByteArray(reinterpret_cast<const char *>(FileIdBytes), sizeof FileIdBytes));
    out.end();
    out.stringRecord("CreationTime", CreationTime);
    out.stringRecord("Creator", creator);
}

void writeGlobalSettings(RecordStream &out, const Scene &scene)
{
    // These axes describe the scene after its conversions, while the original ones are what the
    // first call of convertAxisSystem asked for. A scene declared Z up while empty and later
    // turned to Y up thus reports Z up as its original.
    const AxisSystem &axes = scene.axisSystem();
    const AxisSystem &original = scene.originalAxisSystem();
    out.begin("GlobalSettings");
    out.int32Record("Version", 1000);
    out.begin("Properties70");
    out.propertyInt("UpAxis", "int", "Integer", axes.upAxis);
    out.propertyInt("UpAxisSign", "int", "Integer", axes.upSign);
    out.propertyInt("FrontAxis", "int", "Integer", axes.frontAxis);
    out.propertyInt("FrontAxisSign", "int", "Integer", axes.frontSign);
    out.propertyInt("CoordAxis", "int", "Integer", axes.coordAxis);
    out.propertyInt("CoordAxisSign", "int", "Integer", axes.coordSign);
    out.propertyInt("OriginalUpAxis", "int", "Integer", original.upAxis);
    out.propertyInt("OriginalUpAxisSign", "int", "Integer", original.upSign);
    // The unit is given in centimetres, so a scene in metres has 100 here and one in centimetres
    // has 1.
    out.propertyDouble("UnitScaleFactor", "double", "Number", "", scene.unit().centimetres);
    out.propertyDouble(
        "OriginalUnitScaleFactor", "double", "Number", "", scene.originalUnit().centimetres);
    const double black[3] = {0.0, 0.0, 0.0};
    out.propertyTriple("AmbientColor", "ColorRGB", "Color", "", black);
    out.propertyString("DefaultCamera", "KString", "", "", "Producer Perspective");
    out.propertyInt("TimeMode", "enum", "", 0);
    out.end();
    out.end();
}

void writeDocuments(RecordStream &out, const Scene &scene, std::int64_t documentId)
{
    out.begin("Documents");
    out.int32Record("Count", 1);
    out.begin("Document");
    out.int64(documentId);
    out.string(QByteArray());
    out.string(scene.name());
    out.begin("Properties70");
    out.propertyHead("SourceObject", "object", "", "");
    out.end();
    out.propertyString("ActiveAnimStackName", "KString", "", "", QByteArray());
    out.end();
    out.begin("RootNode");
    // The document's root is node 0, the id that collect passes as the parent of the top models.
    out.int64(0);
    out.end();
    out.end();
    out.end();

    // No other documents are referred to.
    out.begin("References");
    out.end();
}

void writeDefinitions(
    RecordStream &out, const Contents &contents, std::size_t videos, bool globalSettings)
{
    const std::pair<const char *, std::size_t> types[] = {
        {"GlobalSettings", globalSettings ? 1 : 0},
        {"Model", contents.models.size()},
        {"Geometry", contents.meshes.size()},
        {"Material", contents.materials.size()},
        {"Texture", contents.textures.size()},
        {"Video", videos},
    };
    // The total includes the global settings: one model with a mesh and one material, without
    // textures, makes 4. The counts have to match the records written under \"Objects\", which is
    // why the videos are counted with the same embeds test.
    std::size_t total = 0;
    for (const auto &type : types)
        total += type.second;
    out.begin("Definitions");
    out.int32Record("Version", 100);
    out.int32Record("Count", std::int32_t(total));
    for (const auto &type : types) {
        if (type.second == 0)
            continue;
        out.begin("ObjectType");
        out.string(type.first);
        out.int32Record("Count", std::int32_t(type.second));
        out.end();
    }
    out.end();
}

void writeModel(RecordStream &out, const Model &model, std::int64_t id)
{
    out.begin("Model");
    out.int64(id);
    out.string(objectName(model.name, "Model"));
    // A model without a mesh is written as \"Null\", a node that only carries a transform for its
    // children.
    out.string(model.mesh ? "Mesh" : "Null");
    out.int32Record("Version", 232);
    out.begin("Properties70");
    out.propertyTriple("Lcl Translation", "Lcl Translation", "", "A", model.translation);
    out.propertyTriple("Lcl Rotation", "Lcl Rotation", "", "A", model.rotation);
    out.propertyTriple("Lcl Scaling", "Lcl Scaling", "", "A", model.scaling);
    if (model.mesh)
        out.propertyInt("DefaultAttributeIndex", "int", "Integer", 0);
    out.end();
    // The shading letter: T shades with textures, Y with lights only.
    out.begin("Shading");
    out.boolean(model.shading == ShadingMode::Texture ? 'T' : 'Y');
    out.end();
    out.stringRecord("Culling", "CullingOff");
    out.end();
}

void writeLayerElementHead(RecordStream &out, const char *record, int version,
    const QByteArray &name, MappingMode mapping, ReferenceMode reference)
{
    // Leaves the record open on return: the caller adds the record with the array and ends both.
    out.begin(record);
    // The number of this element among those of its kind; the \"TypedIndex\" of 0 in the \"Layer\"
    // record refers to it.
    out.int32(0);
    out.int32Record("Version", version);
    out.stringRecord("Name", name);
    out.stringRecord("MappingInformationType", mappingText(mapping));
    out.stringRecord("ReferenceInformationType", referenceText(reference));
}

void writeGeometry(RecordStream &out, const Mesh &mesh, std::int64_t id)
{
    out.begin("Geometry");
    out.int64(id);
    out.string(objectName(mesh.name(), "Geometry"));
    out.string("Mesh");
    out.int32Record("GeometryVersion", 124);
    out.begin("Vertices");
    // Three doubles per control point, in the mesh's own coordinates: conversions of the scene
    // change the models' transforms and leave these values alone.
    out.array(mesh.controlPointArray());
    out.end();
    out.begin("PolygonVertexIndex");
    // The list has no polygon sizes; the last corner of each polygon is the negative one, as
    // endPolygon leaves it.
    out.array(mesh.polygonVertexIndex());
    out.end();

    const Layer *layer = mesh.layer();
    if (layer && layer->normals) {
        const NormalElement &e = *layer->normals;
        writeLayerElementHead(out, "LayerElementNormal", 101, e.name, e.mapping, e.reference);
        out.begin("Normals");
        out.array(e.normals);
        out.end();
        out.end();
    }
    if (layer && layer->uvs) {
        const UvElement &e = *layer->uvs;
        writeLayerElementHead(out, "LayerElementUV", 101, e.name, e.mapping, e.reference);
        out.begin("UV");
        out.array(e.uvs);
        out.end();
        out.end();
    }
    if (layer && layer->materials) {
        const MaterialElement &e = *layer->materials;
        writeLayerElementHead(out, "LayerElementMaterial", 101, e.name, e.mapping, e.reference);
        out.begin("Materials");
        out.array(e.indices);
        out.end();
        out.end();
    }
    // The elements above are only data until this record lists them as parts of layer 0, so each
    // element written must also appear in the list below.
    if (layer) {
        out.begin("Layer");
        out.int32(0);
        out.int32Record("Version", 100);
        const std::pair<const char *, bool> used[] = {
            {"LayerElementNormal", layer->normals != nullptr},
            {"LayerElementMaterial", layer->materials != nullptr},
            {"LayerElementUV", layer->uvs != nullptr},
        };
        for (const auto &element : used) {
            if (!element.second)
                continue;
            out.begin("LayerElement");
            out.stringRecord("Type", element.first);
            out.int32Record("TypedIndex", 0);
            out.end();
        }
        out.end();
    }
    out.end();
}

void writeMaterial(RecordStream &out, const PhongMaterial &material, std::int64_t id)
{
    out.begin("Material");
    out.int64(id);
    out.string(objectName(material.name, "Material"));
    out.string(QByteArray());
    out.int32Record("Version", 102);
    // The format expects the shading model in lower case here, while the property of the same name
    // below keeps the spelling of the material.
    out.stringRecord("ShadingModel", material.shadingModel.toLower());
    out.int32Record("MultiLayer", 0);
    out.begin("Properties70");
    out.propertyString("ShadingModel", "KString", "", "", material.shadingModel);
    out.propertyTriple("EmissiveColor", "Color", "", "A", material.emissive);
    out.propertyTriple("AmbientColor", "Color", "", "A", material.ambient);
    out.propertyDouble("AmbientFactor", "Number", "", "A", material.ambientFactor);
    out.propertyTriple("DiffuseColor", "Color", "", "A", material.diffuse);
    out.propertyDouble("DiffuseFactor", "Number", "", "A", material.diffuseFactor);
    out.propertyDouble("TransparencyFactor", "Number", "", "A", material.transparencyFactor);
    out.propertyTriple("SpecularColor", "Color", "", "A", material.specular);
    out.propertyDouble("SpecularFactor", "Number", "", "A", material.specularFactor);
    out.propertyDouble("ShininessExponent", "Number", "", "A", material.shininess);
    out.end();
    out.end();
}

void writeTexture(RecordStream &out, const FileTexture &texture, std::int64_t id, bool embedded)
{
    out.begin("Texture");
    out.int64(id);
    out.string(objectName(texture.name, "Texture"));
    out.string(QByteArray());
    out.stringRecord("Type", "TextureVideoClip");
    out.int32Record("Version", 202);
    out.stringRecord("TextureName", objectName(texture.name, "Texture"));
    out.begin("Properties70");
    out.propertyInt("TextureTypeUse", "enum", "", texture.textureUse);
    out.propertyInt("CurrentMappingType", "enum", "", texture.mappingType);
    out.propertyInt("UseMaterial", "bool", "", texture.materialUse);
    out.propertyInt("CurrentTextureBlendMode", "enum", "", texture.blendMode);
    out.propertyDouble("Texture alpha", "Number", "", "A", texture.defaultAlpha);
    out.end();
    // Must be built exactly as the name in writeVideo, since it refers to that record by name.
    if (embedded)
        out.stringRecord("Media", objectName(relativeName(texture.fileName), "Video"));
    out.stringRecord("FileName", texture.fileName);
    out.stringRecord("RelativeFilename", relativeName(texture.fileName));
    out.begin("ModelUVTranslation");
    out.float64(0.0);
    out.float64(0.0);
    out.end();
    out.begin("ModelUVScaling");
    out.float64(1.0);
    out.float64(1.0);
    out.end();
    out.stringRecord("Texture_Alpha_Source", "None");
    out.begin("Cropping");
    for (int i = 0; i < 4; ++i)
        out.int32(0);
    out.end();
    out.end();
}

void writeVideo(RecordStream &out, const FileTexture &texture, std::int64_t id)
{
    out.begin("Video");
    out.int64(id);
    // Named after its file, so that the pictures of textures that share a name stay apart.
    out.string(objectName(relativeName(texture.fileName), "Video"));
    out.string("Clip");
    out.stringRecord("Type", "Clip");
    out.begin("Properties70");
    out.propertyString("Path", "KString", "XRefUrl", "", texture.fileName);
    out.end();
    out.int32Record("UseMipMap", 0);
    out.stringRecord("Filename", texture.fileName);
    out.stringRecord("RelativeFilename", relativeName(texture.fileName));
    out.begin("Content");
    // The encoded picture goes in unchanged, with its length in front, so a reader can unpack it
    // without the file beside it.
    out.raw(texture.content);
    out.end();
    out.end();
}

void writeConnection(
    RecordStream &out, std::int64_t child, std::int64_t parent, const char *property = nullptr)
{
    out.begin("C");
    // \"OO\" joins an object to an object, \"OP\" an object to a named property of the parent. The
    // child comes first: model 1 under the root is written as OO, 1, 0.
    out.string(property ? "OP" : "OO");
    out.int64(child);
    out.int64(parent);
    if (property)
        out.string(property);
    out.end();
}

} // namespace

// ---- AxisSystem ----

AxisSystem AxisSystem::zUpRightHanded()
{
    // Right is +X, up is +Z and front is -Y. Right cross up gives front, which makes the system
    // right-handed.
    AxisSystem system;
    system.upAxis = 2;
    system.upSign = 1;
    system.frontAxis = 1;
    system.frontSign = -1;
    system.coordAxis = 0;
    system.coordSign = 1;
    return system;
}

AxisSystem AxisSystem::yUpRightHanded()
{
    // Relies on the default member values of AxisSystem being the Y up system; changing them would
    // change this function and the system a new scene starts from.
    return AxisSystem();
}

bool AxisSystem::operator==(const AxisSystem &other) const
{
    return upAxis == other.upAxis && upSign == other.upSign && frontAxis == other.frontAxis
        && frontSign == other.frontSign && coordAxis == other.coordAxis
        && coordSign == other.coordSign;
}

// ---- Mesh ----

Mesh::Mesh(const QByteArray &name)
    : m_name(name)
{ }

void Mesh::initControlPoints(int count)
{
    // Three coordinates per point, all 0 at first. Points set earlier are dropped, and a negative
    // count gives none.
    m_controlPoints.assign(std::size_t(std::max(count, 0)) * 3, 0.0);
}

void Mesh::beginPolygon(int material)
{
    // A polygon still open is closed first, since its last corner must be marked before new
    // corners follow.
    if (m_inPolygon)
        endPolygon();
    m_inPolygon = true;
    m_polygonStart = m_polygonVertices.size();
    // One index per polygon, and only if the material element is already in the layer and maps by
    // polygon. It therefore has to be attached before the first polygon, or the indices no longer
    // line up with the polygons.
    if (m_layer && m_layer->materials && m_layer->materials->mapping == MappingMode::ByPolygon)
        m_layer->materials->indices.push_back(material);
}

void Mesh::addPolygon(int controlPoint)
{
    // Corners outside a polygon are ignored. The index is not compared with the number of control
    // points; keeping it in range is up to the caller.
    if (m_inPolygon)
        m_polygonVertices.push_back(controlPoint);
}

void Mesh::endPolygon()
{
    if (!m_inPolygon)
        return;
    m_inPolygon = false;
    if (m_polygonVertices.size() == m_polygonStart) {
        // Nothing to mark: the polygon and its material index are dropped.
        if (m_layer && m_layer->materials && m_layer->materials->mapping == MappingMode::ByPolygon
            && !m_layer->materials->indices.empty())
            m_layer->materials->indices.pop_back();
        return;
    }
    std::int32_t &last = m_polygonVertices.back();
    // The corners 0, 1, 2 are stored as 0, 1, -3, and a reader gets 2 back as -(-3) - 1. The extra
    // 1 is needed because a plain minus could not mark corner 0.
    last = -(last + 1);
    ++m_polygonCount;
}

void Mesh::reserve(int polygons, int corners)
{
    // Takes totals for the whole mesh, not additions. Room for the material indices is made only
    // if the layer already has its material element.
    m_polygonVertices.reserve(std::size_t(std::max(corners, 0)));
    if (m_layer && m_layer->materials)
        m_layer->materials->indices.reserve(std::size_t(std::max(polygons, 0)));
}

Layer &Mesh::layer0()
{
    // Made on first use, so a mesh that never asks for it is written with positions and polygons
    // only.
    if (!m_layer)
        m_layer.reset(new Layer);
    return *m_layer;
}

NormalElement *Mesh::createNormalElement(const QByteArray &name)
{
    // The mesh owns the element, and the pointer stays valid when more are added, as each is
    // allocated on its own. It is written only once the caller sets it in the layer.
    m_normalElements.emplace_back(new NormalElement);
    m_normalElements.back()->name = name;
    return m_normalElements.back().get();
}

MaterialElement *Mesh::createMaterialElement(MappingMode mapping, ReferenceMode reference)
{
    m_materialElements.emplace_back(new MaterialElement);
    m_materialElements.back()->mapping = mapping;
    m_materialElements.back()->reference = reference;
    return m_materialElements.back().get();
}

UvElement *Mesh::createUvElement(const QByteArray &name, int textureType)
{
    m_uvElements.emplace_back(new UvElement);
    m_uvElements.back()->name = name;
    m_uvElements.back()->textureType = textureType;
    return m_uvElements.back().get();
}

// ---- Scene ----

Scene::Scene(const QByteArray &name)
    : m_name(name)
{
    // The root serves as the holder of the top models; it gets no \"Model\" record, and its
    // children are connected to id 0 instead.
    m_root.name = "RootNode";
}

Scene::~Scene() = default;

Model *Scene::createModel(const QByteArray &name)
{
    // The scene owns the model, but Writer::write reaches it only through the children of the root
    // or of another reached model, so the caller still has to attach it. Meshes, materials and
    // textures likewise count only when something reached refers to them.
    m_models.emplace_back(new Model);
    m_models.back()->name = name;
    return m_models.back().get();
}

Mesh *Scene::createMesh(const QByteArray &name)
{
    m_meshes.emplace_back(new Mesh(name));
    return m_meshes.back().get();
}

PhongMaterial *Scene::createPhongMaterial(const QByteArray &name)
{
    m_materials.emplace_back(new PhongMaterial);
    m_materials.back()->name = name;
    return m_materials.back().get();
}

FileTexture *Scene::createFileTexture(const QByteArray &name)
{
    m_textures.emplace_back(new FileTexture);
    m_textures.back()->name = name;
    return m_textures.back().get();
}

void Scene::convertAxisSystem(const AxisSystem &target)
{
    // The first call sets what is reported as the original system, even when the scene already has
    // that system. Declaring the source system therefore has to come before the real conversion.
    if (!m_axisConverted) {
        m_axisConverted = true;
        m_originalAxisSystem = target;
    }
    if (target == m_axisSystem)
        return;
    // R = B_target * B_source^T takes the source's right, up and front onto the target's.
    Matrix3 source, destination, conversion;
    // The inverse of an orthonormal basis is its transpose, which is why source is read as [j][k]
    // in the product below.
    basisOf(m_axisSystem, source);
    basisOf(target, destination);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            conversion[i][j] = 0.0;
            for (int k = 0; k < 3; ++k)
                conversion[i][j] += destination[i][k] * source[j][k];
        }
    }
    // Only the top models are turned: deeper ones follow through their parents, and turning them
    // too would apply the conversion twice. On an empty scene the call just changes the declared
    // system.
    for (Model *child : m_root.children) {
        // A separate result is needed, because each new coordinate is computed from all three old
        // ones.
        double turned[3] = {0.0, 0.0, 0.0};
        for (int i = 0; i < 3; ++i) {
            for (int k = 0; k < 3; ++k)
                turned[i] += conversion[i][k] * child->translation[k];
        }
        std::copy(turned, turned + 3, child->translation);
        Matrix3 own, composed;
        // The conversion is multiplied from the left, so that it acts after the model's own
        // rotation. An unrotated model going from Z up to Y up ends at (-90, 0, 0).
        rotationMatrix(child->rotation, own);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                composed[i][j] = 0.0;
                for (int k = 0; k < 3; ++k)
                    composed[i][j] += conversion[i][k] * own[k][j];
            }
        }
        rotationAngles(composed, child->rotation);
    }
    m_axisSystem = target;
}

void Scene::convertUnit(const SystemUnit &target)
{
    // As with the axes, the first call declares the original unit, whether or not it changes
    // anything.
    if (!m_unitConverted) {
        m_unitConverted = true;
        m_originalUnit = target;
    }
    // A target of zero or less would make the factor infinite or negative and leaves the unit and
    // the models as they are.
    if (target.centimetres == m_unit.centimetres || target.centimetres <= 0.0)
        return;
    // From metres to centimetres this is 100 / 1 = 100: a translation of 2 becomes 200 and a
    // scaling of 1 becomes 100. The scaling enlarges the mesh and any child models, so neither
    // needs changing itself.
    const double factor = m_unit.centimetres / target.centimetres;
    for (Model *child : m_root.children) {
        for (int i = 0; i < 3; ++i) {
            child->translation[i] *= factor;
            child->scaling[i] *= factor;
        }
    }
    m_unit = target;
}

// ---- Writer ----

QByteArray Writer::write(const Scene &scene, const ExportOptions &options,
    const QByteArray &creator, const char **failure)
{
    // All ids and counts must be settled before the first record, as \"Documents\" and
    // \"Definitions\" come ahead of the objects they refer to.
    Contents contents;
    for (const Model *child : scene.rootNode().children) {
        if (child)
            contents.collect(*child, 0, options);
    }
    std::size_t videos = 0;
    for (const auto &texture : contents.textures)
        videos += embeds(*texture.first, options) ? 1 : 0;
    const std::int64_t documentId = contents.videoId(contents.textures.size());

    // The file's size written plain: the arrays and pictures, and room for the records around
    // them (about 4.5 KiB for a scene of one model, some hundred bytes for each further object),
    // so that the bytes rarely have to move while they are written.
    std::size_t estimate = 8192
        + 1024
            * (contents.models.size() + contents.meshes.size() + contents.materials.size()
                + 2 * contents.textures.size());
    for (const auto &mesh : contents.meshes) {
        const Mesh &m = *mesh.first;
        // Eight bytes per double and four per 32-bit index, as the arrays are stored without
        // compression.
        estimate += m.controlPointArray().size() * 8 + m.polygonVertexIndex().size() * 4;
        if (const Layer *layer = m.layer()) {
            estimate += layer->normals ? layer->normals->normals.size() * 8 : 0;
            estimate += layer->uvs ? layer->uvs->uvs.size() * 8 : 0;
            estimate += layer->materials ? layer->materials->indices.size() * 4 : 0;
        }
    }
    for (const auto &texture : contents.textures) {
        estimate += std::size_t(texture.first->content.size());
        // The path or its last part is written up to seven times: three in \"Texture\" and four in
        // \"Video\".
        estimate += 8 * std::size_t(texture.first->fileName.size());
    }

    FileBytes bytes(estimate);
    RecordStream out(bytes, options);

    // The size includes the zero that ends the literal: 21 bytes, and with the two below and the
    // version the first record starts at byte 27.
    out.appendBytes(HeaderMagic, sizeof HeaderMagic);
    out.appendBytes("\x1a\x00", 2);
    out.appendLittleEndian(FileVersion);

    writeHeaderExtension(out, creator);
    if (options.globalSettings)
        writeGlobalSettings(out, scene);
    writeDocuments(out, scene, documentId);
    writeDefinitions(out, contents, videos, options.globalSettings);

    out.begin("Objects");
    for (const auto &model : contents.models)
        writeModel(out, *model.model, model.id);
    for (const auto &mesh : contents.meshes)
        writeGeometry(out, *mesh.first, mesh.second);
    for (const auto &material : contents.materials)
        writeMaterial(out, *material.first, material.second);
    for (std::size_t i = 0; i < contents.textures.size(); ++i) {
        const FileTexture &texture = *contents.textures[i].first;
        writeTexture(out, texture, contents.textures[i].second, embeds(texture, options));
    }
    // The index i runs over all the textures, embedded or not, so that a picture gets the same id
    // here as in the connections below. Skipped textures only leave gaps in the numbering.
    for (std::size_t i = 0; i < contents.textures.size(); ++i) {
        const FileTexture &texture = *contents.textures[i].first;
        if (embeds(texture, options))
            writeVideo(out, texture, contents.videoId(i));
    }
    out.end();

    out.begin("Connections");
    for (const auto &model : contents.models) {
        writeConnection(out, model.id, model.parent);
        if (model.model->mesh)
            writeConnection(out, contents.find(model.model->mesh), model.id);
        if (!options.material)
            continue;
        // The material indices of a mesh's polygons count the materials in the order in which they
        // are connected to the model, so this order must stay that of the model's list.
        for (const PhongMaterial *material : model.model->materials) {
            if (material)
                writeConnection(out, contents.find(material), model.id);
        }
    }
    // A texture is tied to the diffuse colour property and not to the material as a whole, which
    // is what tells a reader where to apply it.
    for (const auto &material : contents.materials) {
        const FileTexture *texture = material.first->diffuseTexture;
        if (options.texture && texture)
            writeConnection(out, contents.find(texture), material.second, "DiffuseColor");
    }
    for (std::size_t i = 0; i < contents.textures.size(); ++i) {
        if (embeds(*contents.textures[i].first, options))
            writeConnection(out, contents.videoId(i), contents.textures[i].second);
    }
    out.end();

    // The end of the top-level records, then the footer.
    out.appendZeros(13);
    out.appendBytes(FooterId, sizeof FooterId);
    out.appendZeros(4);
    const std::size_t offset = bytes.size();
    // Rounds up to the next multiple of 16: at offset 100 this gives 12, and at 112 it gives 0,
    // which then becomes a full 16. The padding is thus 1 to 16 bytes long.
    std::size_t padding = ((offset + 15) & ~std::size_t(15)) - offset;
    if (padding == 0)
        padding = 16;
    out.appendZeros(padding);
    out.appendLittleEndian(FileVersion);
    out.appendZeros(120);
    out.appendBytes(FooterMagic, sizeof FooterMagic);

    // Reported last, so a reason met earlier, such as an offset past 4 GiB, is the one the caller
    // sees.
    if (bytes.overflowed())
        out.fail("the file would pass the 2 GiB that one export holds in memory");
    if (out.failed()) {
        // The caller may pass null if it does not want the reason. The text is a literal and stays
        // valid after the stream is gone; on success *failure is not touched.
        if (failure)
            *failure = out.failure();
        return QByteArray();
    }
    return bytes.take();
}

} // namespace Fbx

} // namespace LTOVNodes
