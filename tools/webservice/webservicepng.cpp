/*
 * Builds a complete PNG file in memory. gradient lays out the raw rows, compresses them and passes
 * header, data and end mark to appendChunk, which frames each with its length and checksum.
 */
#include "webservicepng.h"

#include <QtGlobal>

#include <array>

namespace {

quint32 crc32(const QByteArray &bytes)
{
    // Filled once, on the first call; later calls only read it.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t {};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char byte : bytes)
        c = table[(c ^ quint8(byte)) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void appendBigEndian(QByteArray &out, quint32 value)
{
    out.append(char((value >> 24) & 0xFF));
    out.append(char((value >> 16) & 0xFF));
    out.append(char((value >> 8) & 0xFF));
    out.append(char(value & 0xFF));
}

void appendChunk(QByteArray &out, const char *type, const QByteArray &data)
{
    // The length counts the data alone, while the checksum covers type and data: IEND has length 0
    // but a checksum over its four letters.
    appendBigEndian(out, quint32(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    out += typed;
    appendBigEndian(out, crc32(typed));
}

} // namespace

QByteArray WebServicePng::gradient(int width, int height, int blue)
{
    width = qMax(1, width);
    height = qMax(1, height);
    QByteArray rows;
    // One filter byte and three colour bytes per pixel in each row: 2 x 2 pixels take (6 + 1) * 2
    // = 14 bytes.
    rows.reserve((width * 3 + 1) * height);
    for (int y = 0; y < height; ++y) {
        rows.append('\0'); // no filter
        for (int x = 0; x < width; ++x) {
            // Dividing by width - 1 lets the last column reach 255: width 3 gives 0, 127, 255. A
            // single column would divide by zero, so it gets 0.
            rows.append(char(width > 1 ? x * 255 / (width - 1) : 0));
            rows.append(char(height > 1 ? y * 255 / (height - 1) : 0));
            // Only the low eight bits are kept, so 256 gives 0.
            rows.append(char(blue));
        }
    }
    QByteArray header;
    appendBigEndian(header, quint32(width));
    appendBigEndian(header, quint32(height));
    header.append(char(8)); // bit depth
    header.append(char(2)); // RGB
    header.append(char(0)); // deflate
    header.append(char(0)); // adaptive filters
    header.append(char(0)); // no interlace

    // qCompress writes the zlib stream after a 4-byte length of its own.
    const QByteArray zlib = qCompress(rows, 9).mid(4);

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", zlib);
    appendChunk(png, "IEND", QByteArray());
    return png;
}
