// The light probe's file readers. Probe files, and the bytes a scene embeds, are outside input:
// every count, size and run is checked before it is used, nothing is read past the bytes at hand,
// and a refused file leaves the probe without an image.

#include "lightprobefiles.h"

#include "lightprobe.h"

#include "ltu_color.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QtDebug>

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>

namespace LTTracer {

namespace {

// The four blanks both readers share: the PFM header is split at them, and the HDR reader ends its
// vertical resolution field at one.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Compares characters directly, so the result depends on no locale and bytes above 127 are simply
// not digits.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// An optionally negative decimal integer at buf[*pos]; saturates at a billion. False when no
// digit follows the optional "-".
bool readPfmInteger(const char *buf, int *pos, int len, int *value)
{
    // The sign is accepted so that a negative size parses as a number and is then refused by the
    // caller's test for values above 0.
    bool negative = false;
    if (*pos < len && buf[*pos] == '-') {
        negative = true;
        ++*pos;
    }
    if (*pos >= len || !isDigit(buf[*pos]))
        return false;
    // Capping after each digit keeps the next step at or below 10000000009, which fits a long
    // long. The remaining digits are still consumed, so *pos ends just past the number however
    // long it is.
    long long result = 0;
    while (*pos < len && isDigit(buf[*pos])) {
        result = std::min(result * 10 + (buf[*pos] - '0'), 1000000000LL);
        ++*pos;
    }
    *value = static_cast<int>(negative ? -result : result);
    return true;
}

void diagnose(const QString &text)
{
    // noquote keeps QDebug from putting quotation marks round the text and escaping characters in
    // it.
    qDebug().noquote() << text;
}

// Reads until count bytes arrived or the device has no more; returns how many arrived.
qint64 readFully(QIODevice &dev, char *to, qint64 count)
{
    // One read may deliver less than was asked for, so the loop continues until it gets nothing. A
    // read error (-1) ends it like the end of the data, and callers notice either by the short
    // total.
    qint64 total = 0;
    while (total < count) {
        const qint64 got = dev.read(to + total, count - total);
        if (got <= 0)
            break;
        total += got;
    }
    return total;
}

// A PFM component: |scale| times the stored value, limited to 0 .. 100000 (NaN becomes 0).
float pfmComponent(const unsigned char *bytes, bool bigEndian, float scale)
{
    // Assembling the word by shifts gives the same bits on any host byte order; memcpy then
    // reinterprets them as a float without breaking the aliasing rules.
    const quint32 bits = bigEndian
        ? (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8)
            | quint32(bytes[3])
        : (quint32(bytes[3]) << 24) | (quint32(bytes[2]) << 16) | (quint32(bytes[1]) << 8)
            | quint32(bytes[0]);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    value *= scale;
    // Written as a negated comparison so that NaN, for which every comparison is false, also takes
    // this branch. Positive infinity passes it and is limited to 100000 below.
    if (!(value > 0.0f))
        return 0.0f;
    return value < 100000.0f ? value : 100000.0f;
}

} // namespace

bool nextPfmToken(const char *buf, int *pos, int len)
{
    // Digits inside a comment must not count as a token: in "# 12", a line feed, then "64", the
    // scan stops on the 6. A comment still open at len gives false.
    bool inComment = false;
    while (*pos < len) {
        const char c = buf[*pos];
        if (inComment) {
            if (c == '\n' || c == '\r')
                inComment = false;
        } else if (c == '#') {
            inComment = true;
        } else if (!isBlank(c)) {
            return c == '-' || isDigit(c);
        }
        ++*pos;
    }
    return false;
}

// Walks the buffer with one position that nextPfmToken and the number parsers advance in turn. The
// outputs are written only after everything has parsed, so a refusal leaves the caller's values
// untouched.
int parsePfmHeader(const char *buf, int len, int *width, int *height, float *scale)
{
    if (len < 3 || buf[0] != 'P' || buf[1] != 'F')
        return -1;
    int pos = 3;
    int w = 0;
    int h = 0;
    if (!nextPfmToken(buf, &pos, len) || !readPfmInteger(buf, &pos, len, &w) || w <= 0)
        return -1;
    if (!nextPfmToken(buf, &pos, len) || !readPfmInteger(buf, &pos, len, &h) || h <= 0)
        return -1;
    if (!nextPfmToken(buf, &pos, len))
        return -1;
    float s = 0.0f;
    // from_chars needs no terminating zero, stops at buf + len and ignores the locale's decimal
    // point. It does accept "-inf", which the isfinite test turns away.
    const std::from_chars_result parsed = std::from_chars(buf + pos, buf + len, s);
    if (parsed.ec != std::errc() || !std::isfinite(s))
        return -1;
    pos = static_cast<int>(parsed.ptr - buf);
    // Exactly one blank belongs to the header, since the raster's first byte may itself look like
    // a blank. For "PF", "4 2" and "-1.0", each ended by a line feed, pos is 11 here and the
    // result 12.
    if (pos >= len || !isBlank(buf[pos]))
        return -1;
    *width = w;
    *height = h;
    *scale = s;
    return pos + 1;
}

// Works in two passes: the four components, stored one after another in the file, are first
// unpacked into scratch as interleaved RGBE, then converted to colours. The row is untouched until
// the whole scanline has decoded, so a caller can retry an incomplete one from its first byte.
int hdrScanLine(const unsigned char *src, int len, VAZevir::Color *row, unsigned char *scratch,
    const float *table, int xStart, int xEnd, int xStep)
{
    if (len < 4)
        return hdrScanLineIncomplete;
    // Holds for both directions: for 4 columns, 0 to 4 and 3 to -1 both give 4. The scanline's own
    // width, high byte first, must agree, so bytes 2 2 4 0 fit only an image 1024 wide.
    const int width = std::abs(xEnd - xStart);
    if (src[0] != 2 || src[1] != 2 || ((int(src[2]) << 8) | int(src[3])) != width)
        return -1;
    int pos = 4;
    for (int component = 0; component < 4; ++component) {
        int done = 0;
        while (done < width) {
            if (pos >= len)
                return hdrScanLineIncomplete;
            const int count = src[pos];
            // Above 128 the byte starts a run, otherwise it counts literal bytes: 131 repeats the
            // next byte 3 times, while 3 copies the next 3 bytes. A run may not cross into the
            // next component.
            if (count > 128) {
                const int run = count - 128;
                if (done + run > width)
                    return -1;
                if (pos + 1 >= len)
                    return hdrScanLineIncomplete;
                const unsigned char value = src[pos + 1];
                for (int i = 0; i < run; ++i, ++done)
                    scratch[4 * done + component] = value;
                pos += 2;
            } else {
                if (done + count > width)
                    return -1;
                // pos is below len here, so the right side cannot be negative. A count of 0 stores
                // nothing but still consumes its own byte, so the loop moves on.
                if (count > len - pos - 1)
                    return hdrScanLineIncomplete;
                for (int i = 0; i < count; ++i, ++done)
                    scratch[4 * done + component] = src[pos + 1 + i];
                pos += 1 + count;
            }
        }
    }
    for (int i = 0; i < width; ++i) {
        const unsigned char *q = scratch + 4 * i;
        // The table index is the exponent byte less 116, giving a factor of 2 to the power
        // (exponent - 136): exponent 129 gives 1/128, so a mantissa of 128 becomes 128.5 / 128,
        // about 1.004. Exponents above 139 are held at the last factor, 8.
        const float factor = table[std::clamp(int(q[3]) - 116, 0, 23)];
        row[xStart + i * xStep] = VAZevir::Color((float(q[0]) + 0.5f) * factor,
            (float(q[1]) + 0.5f) * factor, (float(q[2]) + 0.5f) * factor, 1.0f);
    }
    return pos;
}

int LightProbe::loadPfm(QIODevice &dev)
{
    // The old image goes first, and setImage is reached only at the end, so every refusal in
    // between leaves the probe empty.
    releaseImage();
    dev.seek(0);
    const qint64 totalSize = dev.size();
    // The complete header, comments included, has to fit in these 1024 bytes.
    const QByteArray head = dev.read(1024);
    int w = 0;
    int h = 0;
    float scale = 0.0f;
    const int headerLength = parsePfmHeader(head.constData(), head.size(), &w, &h, &scale);
    if (headerLength < 0) {
        diagnose(QStringLiteral("Light probe (.pfm) loading error: couldn't parse the header"));
        return -1;
    }
    // Sizes that saturated during parsing end up here too, as a billion is far above the limit.
    if (w > lightProbeMaxSize || h > lightProbeMaxSize) {
        diagnose(QStringLiteral(
            "Light probe (.pfm) loading error: invalid resolution (not in 1..4096 range)"));
        return -1;
    }
    // The sign of the scale gives the byte order (negative means little-endian) and must be read
    // before fabs removes it.
    const bool bigEndian = scale >= 0.0f;
    scale = std::fabs(scale);
    const size_t pixelCount = size_t(w) * size_t(h);
    const qint64 rasterSize = qint64(pixelCount) * 12;
    // Tested before allocating, so a tiny file that claims 4096 x 4096 is refused without
    // reserving some 200 MB for its raster. With 12 bytes a pixel, a 4 x 2 image needs 96 bytes
    // after the header.
    if (totalSize - headerLength < rasterSize) {
        diagnose(QStringLiteral("Light probe (.pfm) loading error: file size is less than "
                                "expected (header %1 bytes + %2 * %3 * 3 * 4")
                     .arg(headerLength)
                     .arg(w)
                     .arg(h));
        return -1;
    }
    // With nothrow, running out of memory becomes an ordinary refusal instead of an exception;
    // whichever array did succeed is freed on return.
    std::unique_ptr<VAZevir::Color[]> image(new (std::nothrow) VAZevir::Color[pixelCount]);
    std::unique_ptr<unsigned char[]> raster(new (std::nothrow) unsigned char[size_t(rasterSize)]);
    if (!image || !raster) {
        diagnose(QStringLiteral(
            "Light probe (.pfm) loading error: couldn't allocate enough memory"));
        return -1;
    }
    // The device's size promised the raster; one that delivers less is refused the same way.
    if (!dev.seek(headerLength)
        || readFully(dev, reinterpret_cast<char *>(raster.get()), rasterSize) != rasterSize) {
        diagnose(QStringLiteral("Light probe (.pfm) loading error: file size is less than "
                                "expected (header %1 bytes + %2 * %3 * 3 * 4")
                     .arg(headerLength)
                     .arg(w)
                     .arg(h));
        return -1;
    }

    // File rows run from the bottom of the image to the top.
    const unsigned char *from = raster.get();
    for (int fileRow = 0; fileRow < h; ++fileRow) {
        // File row 0 goes to image row h - 1, because the probe keeps its rows from the top.
        VAZevir::Color *to = image.get() + size_t(h - 1 - fileRow) * size_t(w);
        for (int x = 0; x < w; ++x, from += 12) {
            to[x] = VAZevir::Color(pfmComponent(from, bigEndian, scale),
                pfmComponent(from + 4, bigEndian, scale), pfmComponent(from + 8, bigEndian, scale),
                1.0f);
        }
    }
    setImage(std::move(image), w, h);
    return 0;
}

int LightProbe::loadHdr(QIODevice &dev)
{
    // As in loadPfm, the previous image is dropped before anything can fail.
    releaseImage();
    dev.seek(0);
    QByteArray head = dev.read(1023);
    // Only the tail is cut off, so positions found in head remain offsets in the file; the seek to
    // the pixel data relies on that.
    const int zero = head.indexOf('\0');
    if (zero >= 0)
        head.truncate(zero);

    const int format = head.indexOf("FORMAT=");
    if (format < 0) {
        diagnose(QStringLiteral("Light probe (.hdr) loading error: FORMAT not found"));
        return -1;
    }
    const int rgbe = head.indexOf("32-bit_rle_rgbe", format + 7);
    if (rgbe < 0) {
        diagnose(QStringLiteral("Light probe (.hdr) loading error: unknown FORMAT, only "
                                "32-bit_rle_rgbe is currently supported"));
        return -1;
    }
    // The exposure does not change the pixel values; the resolution is searched after it.
    int from = rgbe;
    const int exposure = head.indexOf("EXPOSURE=", rgbe);
    if (exposure >= 0)
        from = exposure + 9;

    // The sign of the Y tag gives the row order: "-Y" stores the top row first, "+Y" the bottom
    // row first.
    bool topDown = true;
    int yTag = head.indexOf("-Y", from);
    if (yTag < 0) {
        topDown = false;
        yTag = head.indexOf("+Y", from);
    }
    if (yTag < 0) {
        diagnose(QStringLiteral("Light probe (.hdr) loading error: -Y or +Y tags (vertical "
                                "resolution) not found"));
        return -1;
    }
    int fieldStart = yTag + 2;
    while (fieldStart < head.size() && (head[fieldStart] == ' ' || head[fieldStart] == '\t'))
        ++fieldStart;
    int fieldEnd = fieldStart;
    while (fieldEnd < head.size() && !isBlank(head[fieldEnd]))
        ++fieldEnd;
    bool ok = false;
    int h = head.mid(fieldStart, fieldEnd - fieldStart).toInt(&ok);
    if (!ok || h < 1 || h > lightProbeMaxSize) {
        diagnose(QStringLiteral("Light probe (.hdr) loading error: invalid vertical resolution "
                                "(not in 1..4096 range)"));
        return -1;
    }

    bool leftToRight = true;
    int xTag = head.indexOf("+X", yTag + 2);
    if (xTag < 0) {
        leftToRight = false;
        xTag = head.indexOf("-X", yTag + 2);
    }
    if (xTag < 0) {
        diagnose(QStringLiteral("Light probe (.hdr) loading error: +X or -X tags (horizontal "
                                "resolution) not found"));
        return -1;
    }
    // The width is the rest of the line with blanks trimmed, so a carriage return before the line
    // feed does no harm.
    const int lineEnd = head.indexOf('\n', xTag + 2);
    const int restEnd = lineEnd < 0 ? head.size() : lineEnd;
    int w = head.mid(xTag + 2, restEnd - xTag - 2).trimmed().toInt(&ok);
    if (!ok || w < 1 || w > lightProbeMaxSize) {
        diagnose(QStringLiteral("Light probe (.hdr) loading error: invalid horizontal "
                                "resolution (not in 1..4096 range)"));
        return -1;
    }
    // Without the line feed the start of the scanlines is unknown, and the width may have been cut
    // short at the end of head.
    if (lineEnd < 0) {
        diagnose(QStringLiteral(
            "Light probe (.hdr) loading error: couldn't find the start of the data"));
        return -1;
    }

    const size_t pixelCount = size_t(w) * size_t(h);
    std::unique_ptr<VAZevir::Color[]> image(new (std::nothrow) VAZevir::Color[pixelCount]);
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[hdrBufferSize]);
    std::unique_ptr<unsigned char[]> scratch(new (std::nothrow) unsigned char[size_t(w) * 4]);
    if (!image || !buffer || !scratch) {
        diagnose(QStringLiteral(
            "Light probe (.hdr) loading error: couldn't allocate enough memory"));
        return -1;
    }

    // Exponent factors: 2^(k - 20) for k = 1 .. 23, and 0 for exponents of 116 and below.
    float table[24];
    // Entry 0 first serves as the seed for the doubling and is cleared only afterwards; clearing
    // it earlier would make the whole table 0.
    table[0] = std::ldexp(1.0f, -20);
    for (int k = 1; k < 24; ++k)
        table[k] = table[k - 1] * 2.0f;
    table[0] = 0.0f;

    // Right-to-left files fill the same row backwards: for w = 4 the columns run 3, 2, 1, 0 and
    // stop before -1.
    const int xStart = leftToRight ? 0 : w - 1;
    const int xEnd = leftToRight ? w : -1;
    const int xStep = leftToRight ? 1 : -1;

    char *bytes = reinterpret_cast<char *>(buffer.get());
    int filled = dev.seek(lineEnd + 1) ? int(readFully(dev, bytes, hdrBufferSize)) : 0;
    int pos = 0;
    for (int line = 0; line < h; ++line) {
        const int y = topDown ? line : h - 1 - line;
        VAZevir::Color *row = image.get() + size_t(y) * size_t(w);
        for (;;) {
            // Bytes from pos up to filled are still unread. A result of 0 or more moves pos to the
            // next scanline, incomplete asks for a refill, and -1 falls through to the refusal.
            const int used = hdrScanLine(buffer.get() + pos, filled - pos, row, scratch.get(),
                table, xStart, xEnd, xStep);
            if (used >= 0) {
                pos += used;
                break;
            }
            if (used == hdrScanLineIncomplete) {
                // Keep the unread bytes, refill behind them and decode the scanline again.
                std::memmove(bytes, bytes + pos, size_t(filled - pos));
                filled -= pos;
                pos = 0;
                // The loop cannot spin: if the scanline already fills the whole buffer, the
                // request is for 0 bytes, and at the end of the device nothing arrives. Both give
                // 0 and lead to the refusal.
                const int got = int(readFully(dev, bytes + filled, hdrBufferSize - filled));
                if (got > 0) {
                    filled += got;
                    continue;
                }
            }
            diagnose(QStringLiteral(
                "Light probe (.hdr) loading error: corrupted file or old RLE format"));
            return -1;
        }
    }
    // Reached only when all h scanlines have decoded, so a partly filled image is never installed.
    setImage(std::move(image), w, h);
    return 0;
}

} // namespace LTTracer
