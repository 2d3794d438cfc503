#include "document/drawingimagestream.h"

#include <QCoreApplication>

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace {

const char Base64Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The leading letters stand for the block's 4-byte length and the 2-byte zlib header: two whole
// groups of three bytes, so the letters after them line up with the stream's third byte.
constexpr int LeadingLetters = 8;

// The zlib output buffer of the block.
constexpr size_t DeflateChunk = size_t(1) << 16;

QString tr(const char *text)
{
    return QCoreApplication::translate("DrawingImageStream", text);
}

// What the C callbacks of libpng need; plain data, as it lives across setjmp.
struct PngRun
{
    const QImage *image = nullptr;
    uchar *row = nullptr;
    std::atomic<qint64> *rowsDone = nullptr;
    const std::atomic<bool> *stop = nullptr;
    DrawingImageStream *stream = nullptr;
    char message[256] = {};
};

void onPngError(png_structp png, png_const_charp message)
{
    auto *run = static_cast<PngRun *>(png_get_error_ptr(png));
    qstrncpy(run->message, message ? message : "", sizeof run->message);
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) { }

void onPngWrite(png_structp png, png_bytep data, size_t length)
{
    auto *run = static_cast<PngRun *>(png_get_io_ptr(png));
    if (!run->stream->writePng(data, length))
        png_error(png, "the payload stream failed");
}

void onPngFlush(png_structp) { }

// One premultiplied row as PNG's RGBA bytes, with the same rounding as Qt's conversion to
// Format_ARGB32 (qUnpremultiply), so that reading back gives the premultiplied pixels again.
void unpremultiplyRow(const QRgb *from, uchar *to, int width)
{
    for (int x = 0; x < width; ++x, to += 4) {
        const QRgb pixel = from[x];
        const uint alpha = qAlpha(pixel);
        const QRgb plain = alpha == 255 ? pixel : alpha == 0 ? 0 : qUnpremultiply(pixel);
        to[0] = uchar(qRed(plain));
        to[1] = uchar(qGreen(plain));
        to[2] = uchar(qBlue(plain));
        to[3] = uchar(alpha);
    }
}

enum class PngResult { Written, Failed, Stopped };

// The whole PNG through libpng, row by row. Nothing here has a destructor: a libpng error leaves
// through longjmp.
PngResult writePngRows(PngRun *run)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, run, onPngError, onPngWarning);
    if (!png)
        return PngResult::Failed;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return PngResult::Failed;
    }
    volatile PngResult result = PngResult::Written;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return PngResult::Failed;
    }
    const QImage &image = *run->image;
    png_set_write_fn(png, run, onPngWrite, onPngFlush);
    png_set_compression_level(png, DrawingImageStream::PngLevel);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8,
        PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height(); ++y) {
        if (run->stop && run->stop->load(std::memory_order_relaxed)) {
            result = PngResult::Stopped;
            break;
        }
        unpremultiplyRow(reinterpret_cast<const QRgb *>(image.constScanLine(y)), run->row,
            image.width());
        png_write_row(png, run->row);
        if (run->rowsDone)
            run->rowsDone->fetch_add(1, std::memory_order_relaxed);
    }
    if (result == PngResult::Written)
        png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return result;
}

} // namespace

struct DrawingImageStream::Deflater
{
    z_stream stream {};
    std::vector<uchar> out = std::vector<uchar>(DeflateChunk);
};

void DrawingImageStream::clear()
{
    m_text = QByteArray();
}

void DrawingImageStream::fail(const QString &text)
{
    if (!m_failed)
        m_error = text;
    m_failed = true;
}

bool DrawingImageStream::encode(
    const QImage &image, qint64 limit, std::atomic<qint64> *rowsDone, const std::atomic<bool> *stop)
{
    m_text = QByteArray();
    m_error.clear();
    m_failed = false;
    m_pngLength = 0;
    m_limit = limit;
    m_headBytes = 0;
    m_carryBytes = 0;
    if (image.isNull()) {
        fail(tr("The layer has no picture to store."));
        return false;
    }
    // The layers' own format is read in place; any other is converted once.
    const QImage source = image.format() == QImage::Format_ARGB32_Premultiplied
        ? image
        : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    Deflater deflater;
    if (deflateInit(&deflater.stream, BlockLevel) != Z_OK) {
        fail(tr("The compressor could not start."));
        return false;
    }
    m_deflater = &deflater;
    m_text.append(QByteArray(LeadingLetters, 'A'));

    std::vector<uchar> row(size_t(source.width()) * 4);
    PngRun run;
    run.image = &source;
    run.row = row.data();
    run.rowsDone = rowsDone;
    run.stop = stop;
    run.stream = this;
    const PngResult result = writePngRows(&run);
    if (result == PngResult::Stopped)
        fail(tr("The save was stopped."));
    else if (result == PngResult::Failed)
        fail(tr("The PNG encoder failed: %1").arg(QString::fromLatin1(run.message)));
    if (!m_failed)
        deflateSome(Z_FINISH);
    deflateEnd(&deflater.stream);
    m_deflater = nullptr;
    if (m_failed) {
        m_text = QByteArray();
        return false;
    }

    // The length and the zlib header, now that both are known.
    const quint32 length = quint32(m_pngLength);
    const uchar lead[6] = {uchar(length >> 24), uchar(length >> 16), uchar(length >> 8),
        uchar(length), m_head[0], m_head[1]};
    char *letters = m_text.data();
    for (int group = 0; group < 2; ++group) {
        const uchar *bytes = lead + group * 3;
        const quint32 bits = (quint32(bytes[0]) << 16) | (quint32(bytes[1]) << 8) | bytes[2];
        for (int k = 0; k < 4; ++k)
            letters[group * 4 + k] = Base64Letters[(bits >> (18 - 6 * k)) & 63];
    }
    return true;
}

bool DrawingImageStream::writePng(const uchar *data, size_t length)
{
    if (m_failed || !m_deflater)
        return false;
    m_pngLength += qint64(length);
    if (m_pngLength > m_limit) {
        fail(tr("The layer's picture is larger than a drawing file can hold."));
        return false;
    }
    z_stream &stream = m_deflater->stream;
    // zlib takes at most 4 GB at once; libpng hands over far less.
    stream.next_in = const_cast<uchar *>(data);
    stream.avail_in = uInt(length);
    return deflateSome(Z_NO_FLUSH);
}

bool DrawingImageStream::deflateSome(int flush)
{
    z_stream &stream = m_deflater->stream;
    std::vector<uchar> &out = m_deflater->out;
    for (;;) {
        stream.next_out = out.data();
        stream.avail_out = uInt(out.size());
        const int status = deflate(&stream, flush);
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
            fail(tr("The compressor failed."));
            return false;
        }
        const size_t produced = out.size() - stream.avail_out;
        size_t from = 0;
        while (m_headBytes < 2 && from < produced)
            m_head[m_headBytes++] = out[from++];
        const bool finished = status == Z_STREAM_END;
        appendBase64(out.data() + from, produced - from, finished);
        if (m_text.size() > m_limit) {
            fail(tr("The layer's picture is larger than a drawing file can hold."));
            return false;
        }
        if (flush == Z_FINISH ? finished : stream.avail_out != 0)
            return true;
    }
}

void DrawingImageStream::appendBase64(const uchar *data, size_t length, bool last)
{
    const size_t total = size_t(m_carryBytes) + length;
    const size_t groups = total / 3;
    const size_t rest = total % 3;
    const int start = m_text.size();
    m_text.resize(start + int(groups * 4) + (last && rest ? 4 : 0));
    char *to = m_text.data() + start;
    // The carried bytes and the first ones of data make the first group.
    uchar first[3];
    size_t used = 0;
    size_t group = 0;
    auto put = [&to](quint32 bits) {
        to[0] = Base64Letters[(bits >> 18) & 63];
        to[1] = Base64Letters[(bits >> 12) & 63];
        to[2] = Base64Letters[(bits >> 6) & 63];
        to[3] = Base64Letters[bits & 63];
        to += 4;
    };
    if (m_carryBytes && groups) {
        int k = 0;
        for (; k < m_carryBytes; ++k)
            first[k] = m_carry[k];
        for (; k < 3; ++k)
            first[k] = data[used++];
        put((quint32(first[0]) << 16) | (quint32(first[1]) << 8) | first[2]);
        m_carryBytes = 0;
        group = 1;
    }
    for (; group < groups; ++group, used += 3)
        put((quint32(data[used]) << 16) | (quint32(data[used + 1]) << 8) | data[used + 2]);
    // What is left waits for the next call, or ends the text padded.
    while (used < length)
        m_carry[m_carryBytes++] = data[used++];
    if (last && m_carryBytes) {
        const quint32 bits = (quint32(m_carry[0]) << 16)
            | (m_carryBytes > 1 ? quint32(m_carry[1]) << 8 : 0);
        put(bits);
        to[-1] = '=';
        if (m_carryBytes == 1)
            to[-2] = '=';
        m_carryBytes = 0;
    }
}
