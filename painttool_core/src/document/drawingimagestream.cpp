#include "document/drawingimagestream.h"

#include <QCoreApplication>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

const char Base64Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The zlib header of a stream at the default level: deflate with a 32 KB window, level class 2.
const uchar ZlibHeader[2] = {0x78, 0x9c};
const uchar PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Letters handed to the sink at once.
constexpr int SinkLetters = 1 << 18;

// Bytes of RGBA per pixel.
constexpr int PixelBytes = 4;

QString tr(const char *text)
{
    return QCoreApplication::translate("DrawingImageStream", text);
}

void appendBigEndian(std::vector<uchar> &out, quint32 value)
{
    const uchar bytes[4]
        = {uchar(value >> 24), uchar(value >> 16), uchar(value >> 8), uchar(value)};
    out.insert(out.end(), bytes, bytes + 4);
}

// A PNG chunk: length, type, data, CRC of type and data.
void appendChunk(std::vector<uchar> &out, const char *type, const uchar *data, size_t length)
{
    appendBigEndian(out, quint32(length));
    const auto *typeBytes = reinterpret_cast<const uchar *>(type);
    out.insert(out.end(), typeBytes, typeBytes + 4);
    uLong crc = crc32(0L, typeBytes, 4);
    if (length) {
        out.insert(out.end(), data, data + length);
        crc = crc32(crc, data, uInt(length));
    }
    appendBigEndian(out, quint32(crc));
}

// Raw deflate (no zlib header or check) of data appended to out, ending with a sync flush (a byte
// boundary, no final block) unless last, which ends the stream. False when zlib fails.
bool deflateRun(
    const uchar *data, size_t length, int level, int strategy, bool last, std::vector<uchar> &out)
{
    z_stream stream {};
    if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, strategy) != Z_OK)
        return false;
    const size_t start = out.size();
    out.resize(start + deflateBound(&stream, uLong(length)) + 16);
    stream.next_in = const_cast<uchar *>(data);
    stream.avail_in = uInt(length);
    stream.next_out = out.data() + start;
    stream.avail_out = uInt(out.size() - start);
    const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
    int status = Z_OK;
    for (;;) {
        status = deflate(&stream, flush);
        if (status == Z_STREAM_ERROR)
            break;
        if (last ? status == Z_STREAM_END : stream.avail_out != 0)
            break;
        // Out of room (deflateBound keeps this from happening): grow and go on.
        const size_t used = out.size() - stream.avail_out;
        out.resize(out.size() * 2);
        stream.next_out = out.data() + used;
        stream.avail_out = uInt(out.size() - used);
    }
    out.resize(out.size() - stream.avail_out);
    deflateEnd(&stream);
    return status != Z_STREAM_ERROR;
}

// One premultiplied row as PNG's RGBA bytes, with the same rounding as Qt's conversion to
// Format_ARGB32 (qUnpremultiply), so that reading back gives the premultiplied pixels again.
void unpremultiplyRow(const QRgb *from, uchar *to, int width)
{
    for (int x = 0; x < width; ++x, to += PixelBytes) {
        const QRgb pixel = from[x];
        const uint alpha = qAlpha(pixel);
        const QRgb plain = alpha == 255 ? pixel : alpha == 0 ? 0 : qUnpremultiply(pixel);
        to[0] = uchar(qRed(plain));
        to[1] = uchar(qGreen(plain));
        to[2] = uchar(qBlue(plain));
        to[3] = uchar(alpha);
    }
}

inline uchar paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    return uchar(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// The row filtered by the PNG filter that libpng's adaptive choice takes: of None, Sub, Up,
// Average and Paeth, the one whose bytes, read as signed, have the least sum of magnitudes (the
// first of equals). out receives the filter byte and the filtered bytes; scratch holds
// 5 * length bytes.
void filterRow(const uchar *row, const uchar *prior, int length, uchar *out, uchar *scratch)
{
    uchar *candidates[5];
    for (int f = 0; f < 5; ++f)
        candidates[f] = scratch + size_t(f) * size_t(length);
    for (int i = 0; i < length; ++i) {
        const int a = i >= PixelBytes ? row[i - PixelBytes] : 0;
        const int b = prior[i];
        const int c = i >= PixelBytes ? prior[i - PixelBytes] : 0;
        const int x = row[i];
        candidates[0][i] = uchar(x);
        candidates[1][i] = uchar(x - a);
        candidates[2][i] = uchar(x - b);
        candidates[3][i] = uchar(x - ((a + b) >> 1));
        candidates[4][i] = uchar(x - paeth(a, b, c));
    }
    int best = 0;
    quint64 bestSum = ~quint64(0);
    for (int f = 0; f < 5; ++f) {
        quint64 sum = 0;
        const uchar *bytes = candidates[f];
        for (int i = 0; i < length; ++i)
            sum += bytes[i] < 128 ? bytes[i] : 256 - bytes[i];
        if (sum < bestSum) {
            bestSum = sum;
            best = f;
        }
    }
    out[0] = uchar(best);
    std::memcpy(out + 1, candidates[best], size_t(length));
}

// Base64 made from bytes handed over in any pieces, given out to a sink in pieces of letters.
class Base64Writer
{
public:
    explicit Base64Writer(const std::function<bool(const char *, int)> &sink)
        : m_sink(sink)
    {
        m_letters.reserve(SinkLetters + 4);
    }

    bool add(const uchar *data, size_t length)
    {
        size_t at = 0;
        while (m_carryBytes && m_carryBytes < 3 && at < length)
            m_carry[m_carryBytes++] = data[at++];
        if (m_carryBytes == 3) {
            put(m_carry);
            m_carryBytes = 0;
        }
        for (; at + 3 <= length; at += 3) {
            put(data + at);
            if (int(m_letters.size()) >= SinkLetters && !flush())
                return false;
        }
        while (at < length)
            m_carry[m_carryBytes++] = data[at++];
        return m_ok;
    }

    // The padded end; then everything goes to the sink.
    bool end()
    {
        if (m_carryBytes) {
            uchar last[3] = {m_carry[0], m_carryBytes > 1 ? m_carry[1] : uchar(0), 0};
            put(last);
            m_letters.back() = '=';
            if (m_carryBytes == 1)
                m_letters[m_letters.size() - 2] = '=';
            m_carryBytes = 0;
        }
        return flush();
    }

private:
    void put(const uchar *bytes)
    {
        const quint32 bits = (quint32(bytes[0]) << 16) | (quint32(bytes[1]) << 8) | bytes[2];
        const char group[4] = {Base64Letters[(bits >> 18) & 63], Base64Letters[(bits >> 12) & 63],
            Base64Letters[(bits >> 6) & 63], Base64Letters[bits & 63]};
        m_letters.insert(m_letters.end(), group, group + 4);
    }

    bool flush()
    {
        if (m_ok && !m_letters.empty())
            m_ok = m_sink(m_letters.data(), int(m_letters.size()));
        m_letters.clear();
        return m_ok;
    }

    const std::function<bool(const char *, int)> &m_sink;
    std::vector<char> m_letters;
    uchar m_carry[3] = {0, 0, 0};
    int m_carryBytes = 0;
    bool m_ok = true;
};

} // namespace

// One band once encoded: its run of the outer block, and the sizes and checks that join it.
struct DrawingImageStream::Band
{
    int firstRow = 0;
    int rows = 0;
    std::atomic<int> state {0}; // 0 not encoded, 1 encoded, 2 failed
    QString error;
    // The raw deflate run of the band's IDAT chunk, for the outer block.
    std::vector<uchar> outerRun;
    // Length and Adler-32 of the band's filtered rows (the PNG's image data).
    qint64 filteredLength = 0;
    uLong filteredAdler = 0;
    // Length and Adler-32 of the band's IDAT chunk (bytes of the PNG).
    qint64 chunkLength = 0;
    uLong chunkAdler = 0;
};

DrawingImageStream::DrawingImageStream() = default;
DrawingImageStream::~DrawingImageStream() = default;

QString DrawingImageStream::errorText() const
{
    return m_error;
}

void DrawingImageStream::clear()
{
    m_text = QByteArray();
    m_bands.clear();
    m_image = QImage();
}

bool DrawingImageStream::start(const QImage &image, qint64 limit)
{
    clear();
    m_error.clear();
    m_limit = limit;
    if (image.isNull()) {
        m_error = tr("The layer has no picture to store.");
        return false;
    }
    // The layers' own format is read in place; any other is converted once.
    m_image = image.format() == QImage::Format_ARGB32_Premultiplied
        ? image
        : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const qint64 rowBytes = 1 + qint64(m_image.width()) * PixelBytes;
    m_bandRows = int(qMax<qint64>(BandRows, (MinBandBytes + rowBytes - 1) / rowBytes));
    for (int row = 0; row < m_image.height(); row += m_bandRows) {
        auto band = std::make_unique<Band>();
        band->firstRow = row;
        band->rows = qMin(m_bandRows, m_image.height() - row);
        m_bands.push_back(std::move(band));
    }
    return true;
}

bool DrawingImageStream::encodeBand(
    int index, std::atomic<qint64> *rowsDone, const std::atomic<bool> *stop)
{
    if (index < 0 || index >= bandCount())
        return false;
    Band &band = *m_bands[size_t(index)];
    const bool last = index == bandCount() - 1;
    const int width = m_image.width();
    const int length = width * PixelBytes;
    const size_t bytes = static_cast<size_t>(length);
    const size_t rowBytes = bytes + 1;

    std::vector<uchar> prior(bytes, 0);
    std::vector<uchar> row(bytes);
    std::vector<uchar> scratch(bytes * 5);
    std::vector<uchar> filtered(rowBytes * size_t(band.rows));
    if (band.firstRow > 0) {
        unpremultiplyRow(reinterpret_cast<const QRgb *>(m_image.constScanLine(band.firstRow - 1)),
            prior.data(), width);
    }
    for (int r = 0; r < band.rows; ++r) {
        if (stop && stop->load(std::memory_order_relaxed)) {
            band.error = tr("The save was stopped.");
            band.state.store(2);
            return false;
        }
        unpremultiplyRow(reinterpret_cast<const QRgb *>(m_image.constScanLine(band.firstRow + r)),
            row.data(), width);
        filterRow(row.data(), prior.data(), length, filtered.data() + size_t(r) * rowBytes,
            scratch.data());
        std::swap(row, prior);
        if (rowsDone)
            rowsDone->fetch_add(1, std::memory_order_relaxed);
    }
    band.filteredLength = qint64(filtered.size());
    band.filteredAdler = adler32(adler32(0L, nullptr, 0), filtered.data(), uInt(filtered.size()));

    // The PNG's image data: the band's run ends the PNG's zlib stream when it is the last.
    std::vector<uchar> pngRun;
    std::vector<uchar> chunk;
    if (!deflateRun(filtered.data(), filtered.size(), PngLevel, Z_FILTERED, last, pngRun)) {
        band.error = tr("The compressor failed.");
        band.state.store(2);
        return false;
    }
    filtered = std::vector<uchar>();
    appendChunk(chunk, "IDAT", pngRun.data(), pngRun.size());
    pngRun = std::vector<uchar>();
    band.chunkLength = qint64(chunk.size());
    band.chunkAdler = adler32(adler32(0L, nullptr, 0), chunk.data(), uInt(chunk.size()));
    // The outer block never ends in a band: the tail of the PNG comes after the last.
    if (!deflateRun(
            chunk.data(), chunk.size(), BlockLevel, Z_DEFAULT_STRATEGY, false, band.outerRun)) {
        band.error = tr("The compressor failed.");
        band.state.store(2);
        return false;
    }
    band.state.store(1);
    return true;
}

bool DrawingImageStream::finish(const std::function<bool(const char *, int)> &sink)
{
    for (const std::unique_ptr<Band> &band : m_bands) {
        const int state = band->state.load();
        if (state != 1) {
            m_error
                = state == 2 ? band->error : tr("A part of the layer's picture was not encoded.");
            m_bands.clear();
            return false;
        }
    }
    if (m_bands.empty()) {
        m_error = tr("The layer has no picture to store.");
        return false;
    }

    // The PNG's head: signature, IHDR, and an IDAT chunk of the zlib header alone.
    std::vector<uchar> head(PngSignature, PngSignature + 8);
    std::vector<uchar> header;
    appendBigEndian(header, quint32(m_image.width()));
    appendBigEndian(header, quint32(m_image.height()));
    const uchar rest[5] = {8, 6, 0, 0, 0}; // 8 bits, RGBA, deflate, adaptive filters, no interlace
    header.insert(header.end(), rest, rest + 5);
    appendChunk(head, "IHDR", header.data(), header.size());
    appendChunk(head, "IDAT", ZlibHeader, 2);

    // The tail: an IDAT chunk of the image data's Adler-32, then IEND.
    uLong filteredAdler = adler32(0L, nullptr, 0);
    for (const std::unique_ptr<Band> &band : m_bands)
        filteredAdler = adler32_combine(filteredAdler, band->filteredAdler, band->filteredLength);
    std::vector<uchar> check;
    appendBigEndian(check, quint32(filteredAdler));
    std::vector<uchar> tail;
    appendChunk(tail, "IDAT", check.data(), check.size());
    appendChunk(tail, "IEND", nullptr, 0);

    qint64 pngLength = qint64(head.size()) + qint64(tail.size());
    uLong pngAdler = adler32(adler32(0L, nullptr, 0), head.data(), uInt(head.size()));
    for (const std::unique_ptr<Band> &band : m_bands) {
        pngLength += band->chunkLength;
        pngAdler = adler32_combine(pngAdler, band->chunkAdler, band->chunkLength);
    }
    pngAdler = adler32_combine(pngAdler,
        adler32(adler32(0L, nullptr, 0), tail.data(), uInt(tail.size())), qint64(tail.size()));

    std::vector<uchar> headRun;
    std::vector<uchar> tailRun;
    if (!deflateRun(head.data(), head.size(), BlockLevel, Z_DEFAULT_STRATEGY, false, headRun)
        || !deflateRun(tail.data(), tail.size(), BlockLevel, Z_DEFAULT_STRATEGY, true, tailRun)) {
        m_error = tr("The compressor failed.");
        m_bands.clear();
        return false;
    }
    // The block: the PNG's length, the zlib header, every run, the PNG's Adler-32.
    qint64 blockLength = 4 + 2 + qint64(headRun.size()) + qint64(tailRun.size()) + 4;
    for (const std::unique_ptr<Band> &band : m_bands)
        blockLength += qint64(band->outerRun.size());
    const qint64 textLength = (blockLength + 2) / 3 * 4;
    if (pngLength > m_limit || textLength > m_limit || pngLength > qint64(0xffffffffu)) {
        m_error = tr("The layer's picture is larger than a drawing file can hold.");
        m_bands.clear();
        return false;
    }

    Base64Writer writer(sink);
    std::vector<uchar> lead;
    appendBigEndian(lead, quint32(pngLength));
    lead.insert(lead.end(), ZlibHeader, ZlibHeader + 2);
    bool ok = writer.add(lead.data(), lead.size()) && writer.add(headRun.data(), headRun.size());
    for (std::unique_ptr<Band> &band : m_bands) {
        ok = ok && writer.add(band->outerRun.data(), band->outerRun.size());
        // Each run goes as soon as it is written.
        band->outerRun = std::vector<uchar>();
    }
    std::vector<uchar> end = tailRun;
    appendBigEndian(end, quint32(pngAdler));
    ok = ok && writer.add(end.data(), end.size()) && writer.end();
    m_bands.clear();
    if (!ok)
        m_error = tr("The payload could not be written.");
    return ok;
}

bool DrawingImageStream::encode(
    const QImage &image, qint64 limit, std::atomic<qint64> *rowsDone, const std::atomic<bool> *stop)
{
    if (!start(image, limit))
        return false;
    for (int band = 0; band < bandCount(); ++band) {
        if (!encodeBand(band, rowsDone, stop)) {
            m_error = m_bands[size_t(band)]->error;
            m_bands.clear();
            return false;
        }
    }
    QByteArray text;
    const bool ok = finish([&text](const char *letters, int count) {
        text.append(letters, count);
        return true;
    });
    if (ok)
        m_text = text;
    return ok;
}
