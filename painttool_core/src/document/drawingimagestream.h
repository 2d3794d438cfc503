#pragma once

// The "image" payload of the drawing file made straight from a layer's pixels: the rows go one at
// a time through the PNG encoder (libpng), whose output goes through the zlib stream of the
// qCompress block as it comes, whose output goes into the Base64 text as it comes. No copy of the
// picture is made, nor of the PNG bytes or of the compressed block; only the Base64 text grows.
// The text is exactly what Base64 of qCompress(png, -1) gives for that PNG: the 4-byte big-endian
// length of the PNG, then the zlib stream at zlib's default level. Since the length is known only
// at the end, the first eight letters (the length and the stream's 2-byte header) are written
// last, over a placeholder.
//
// One stream encodes one picture, on any thread; different streams run side by side without any
// shared state. The picture is only read (it may be shared with the layer that owns it).

#include <QByteArray>
#include <QImage>
#include <QString>

#include <atomic>

class DrawingImageStream
{
public:
    // The zlib level of the PNG's own image data (that of Qt's PNG writer at its default
    // quality) and of the qCompress block around the PNG (qCompress level -1).
    static constexpr int PngLevel = 6;
    static constexpr int BlockLevel = -1;

    DrawingImageStream() = default;
    DrawingImageStream(const DrawingImageStream &) = delete;
    DrawingImageStream &operator=(const DrawingImageStream &) = delete;

    // Encodes the picture (any format; Format_ARGB32_Premultiplied, the layers' own, is read in
    // place, others are converted first). Each row handed to the PNG encoder adds one to
    // rowsDone when given; stop, when given and set, ends the encode early with false. False
    // also for a null picture, a PNG or a text larger than limit bytes (the largest a read
    // accepts), or an encoder error, each with errorText() saying which.
    bool encode(const QImage &image, qint64 limit, std::atomic<qint64> *rowsDone = nullptr,
        const std::atomic<bool> *stop = nullptr);

    // The payload text after a successful encode; empty otherwise.
    const QByteArray &text() const { return m_text; }
    QString errorText() const { return m_error; }
    // Lets go of the text.
    void clear();

    // Called by the PNG encoder with its output; false once the stream has failed.
    bool writePng(const uchar *data, size_t length);

private:
    bool deflateSome(int flush);
    void appendBase64(const uchar *data, size_t length, bool last);
    void fail(const QString &text);

    QByteArray m_text;
    QString m_error;
    // The stream state lives only during encode().
    struct Deflater;
    Deflater *m_deflater = nullptr;
    qint64 m_pngLength = 0;
    qint64 m_limit = 0;
    // The block's first bytes after its length (the zlib header), which the leading letters hold.
    uchar m_head[2] = {0, 0};
    int m_headBytes = 0;
    // Bytes waiting for a whole group of three.
    uchar m_carry[2] = {0, 0};
    int m_carryBytes = 0;
    bool m_failed = false;
};
