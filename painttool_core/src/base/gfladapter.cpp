/*
 * Reads, measures and writes raster pictures through the VAZevir helpers and Qt's image classes,
 * and offers four per-pixel filters. readImage, checkSize and writeImage clear m_error first and
 * fill it on failure, while dpi and the filters leave the adapter's state alone. Each filter
 * rejects a null picture, works on 32-bit unpremultiplied pixels obtained from straightCopy, and
 * returns through inSourceFormat, so the loops handle a single pixel layout.
 */
#include "base/gfladapter.h"

#include "ltu_picture.h"
#include "ltu_savefile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtMath>

#include <vector>

namespace {

const QString PdfFormat = QStringLiteral("pdf");

// An inch in metres: the image input keeps resolutions in dots per metre.
constexpr double MetresPerInch = 0.0254;

// The resolution of a file that does not read.
constexpr int UnreadableDpi = 72;

} // namespace

GflAdapter::GflAdapter(QObject *parent)
    : QObject(parent)
{ }

QList<GflAdapter::Format> GflAdapter::supportedFormats() const
{
    const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
    QList<Format> formats;
    for (const QByteArray &name : QImageReader::supportedImageFormats()) {
        const QString text = QString::fromLatin1(name);
        formats.append(Format(text, text, text, writable.contains(name)));
    }
    // Reaches readableFormats() as well, so the picture reader is also given this name.
    formats.append(Format(PdfFormat, PdfFormat, PdfFormat, true));
    return formats;
}

QStringList GflAdapter::supportedFormatsSuffixes() const
{
    QStringList suffixes;
    for (const Format &format : supportedFormats())
        suffixes.append(format.suffix);
    return suffixes;
}

QList<QByteArray> GflAdapter::readableFormats() const
{
    QList<QByteArray> names;
    for (const Format &format : supportedFormats())
        names.append(format.name.toLatin1().toLower());
    return names;
}

GflAdapter::Layers GflAdapter::readImage(const QString &path, const QByteArray &format)
{
    // The content tells the format; the hint is not needed.
    (void)format;
    // Reset before anything can fail, so a failed read does not leave the size of an earlier
    // picture behind.
    m_readSize = QSize(0, 0);
    m_error.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return {};
    }
    QImage picture;
    if (!VAZevir::readPicture(file, path, picture, readableFormats(), &m_error))
        return {};
    m_readSize = picture.size();
    return {qMakePair(QRect(QPoint(0, 0), picture.size()), picture)};
}

bool GflAdapter::writeImage(const QImage &image, const QString &path, QString format, int quality)
{
    m_error.clear();
    // Only the last suffix counts, in lower case: "a.b.PNG" gives "png". A format passed in by the
    // caller is used as it stands.
    if (format.isEmpty())
        format = QFileInfo(path).suffix().toLower();
    if (format.isEmpty()) {
        m_error = tr("The file name tells no image format.");
        return false;
    }
    if (image.isNull()) {
        m_error = tr("There is no picture to write.");
        return false;
    }
    // Encoding goes to memory first, so an encoder that fails halfway has not touched the target
    // file.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format.toLatin1());
    writer.setQuality(quality);
    if (!writer.write(image)) {
        m_error = tr("The picture cannot be written as %1: %2").arg(format, writer.errorString());
        return false;
    }
    buffer.close();
    return VAZevir::writeFileAtomically(path, bytes, &m_error);
}

QSize GflAdapter::checkSize(const QString &path)
{
    m_error.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return QSize(0, 0);
    }
    QSize size;
    if (!VAZevir::readPictureSize(file, path, size, readableFormats(), &m_error))
        return QSize(0, 0);
    return size;
}

int GflAdapter::dpi(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return UnreadableDpi;
    QImage picture;
    // No error pointer is passed, so errorString() keeps describing the last read, size check or
    // write.
    if (!VAZevir::readPicture(file, path, picture, readableFormats()))
        return UnreadableDpi;
    return dpiOf(picture);
}

int GflAdapter::dpiOf(const QImage &picture)
{
    // The conversion to double comes before the addition, so two large values cannot overflow an
    // int. Axes of 2835 and 11811 dots per metre average 7323, which gives 186 dots per inch.
    const double dotsPerMetre = (picture.dotsPerMeterX() + double(picture.dotsPerMeterY())) / 2.0;
    return qRound(dotsPerMetre * MetresPerInch);
}

QImage GflAdapter::fixPsdLayer(const QSize &size, const QImage &layer, const QPoint &offset)
{
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.drawImage(offset, layer);
    painter.end();
    return canvas;
}

namespace {

// The picture as unpremultiplied ARGB32 (shared when it is one already).
QImage straightCopy(const QImage &image)
{
    return image.format() == QImage::Format_ARGB32 ? image
                                                   : image.convertToFormat(QImage::Format_ARGB32);
}

// The result in the source's format: ARGB32 stays, everything else becomes premultiplied.
QImage inSourceFormat(const QImage &result, const QImage &source)
{
    if (source.format() == QImage::Format_ARGB32)
        return result;
    return result.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

inline int cappedChannel(double value)
{
    // Truncates rather than rounds: 254.9 becomes 254.
    return value >= 255.0 ? 255 : (value <= 0.0 ? 0 : int(value));
}

} // namespace

QImage GflAdapter::sepia(const QImage &image, int)
{
    if (image.isNull())
        return QImage();
    // straightCopy() may share its pixels with the caller's image, so the copy to be changed in
    // place is made explicitly.
    QImage result = straightCopy(image).copy();
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb pixel = line[x];
            const double red = qRed(pixel);
            const double green = qGreen(pixel);
            const double blue = qBlue(pixel);
            // White shows both the cap and the truncation: the sums 344.5, 306.8 and 238.9 become
            // 255, 255 and 238.
            line[x] = qRgba(cappedChannel(0.393 * red + 0.769 * green + 0.189 * blue),
                cappedChannel(0.349 * red + 0.686 * green + 0.168 * blue),
                cappedChannel(0.272 * red + 0.534 * green + 0.131 * blue), qAlpha(pixel));
        }
    }
    return inSourceFormat(result, image);
}

QImage GflAdapter::emboss(const QImage &image, int)
{
    if (image.isNull())
        return QImage();
    // The weights add up to 1, so flat areas keep their colour. By column they add up to -3, 1 and
    // 3: values 10, 10, 20 from left to right give 40, while 20, 20, 10 give -10, capped to 0.
    static const int Kernel[3][3] = {{-2, -1, 0}, {-1, 1, 1}, {0, 1, 2}};
    const QImage source = straightCopy(image);
    // A separate target is needed because later pixels still read the unfiltered neighbours.
    QImage result(source.size(), QImage::Format_ARGB32);
    const int width = source.width();
    const int height = source.height();
    for (int y = 0; y < height; ++y) {
        const QRgb *rows[3];
        for (int dy = -1; dy <= 1; ++dy)
            rows[dy + 1] = reinterpret_cast<const QRgb *>(
                source.constScanLine(qBound(0, y + dy, height - 1)));
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            int red = 0;
            int green = 0;
            int blue = 0;
            for (int dy = 0; dy < 3; ++dy) {
                for (int dx = 0; dx < 3; ++dx) {
                    const QRgb pixel = rows[dy][qBound(0, x + dx - 1, width - 1)];
                    const int weight = Kernel[dy][dx];
                    red += weight * qRed(pixel);
                    green += weight * qGreen(pixel);
                    blue += weight * qBlue(pixel);
                }
            }
            out[x] = qRgba(qBound(0, red, 255), qBound(0, green, 255), qBound(0, blue, 255),
                qAlpha(rows[1][x]));
        }
    }
    return inSourceFormat(result, image);
}

QVector<uchar> GflAdapter::posterizeTable(int levels)
{
    // The lower bound of 2 keeps steps at 1 or more, so the divisions below never divide by zero.
    const int steps = qBound(2, levels, 256) - 1;
    QVector<uchar> table(256);
    for (int value = 0; value < 256; ++value) {
        // With 4 levels steps is 3: value 100 gives 1.18, rounded to step 1, which maps back to
        // 85. With 256 levels every value maps to itself.
        const int step = qRound(value * steps / 255.0);
        table[value] = uchar(qRound(step * 255.0 / steps));
    }
    return table;
}

QImage GflAdapter::posterize(const QImage &image, int levels)
{
    if (image.isNull())
        return QImage();
    const QVector<uchar> table = posterizeTable(levels);
    QImage result = straightCopy(image).copy();
    const uchar *map = table.constData();
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb pixel = line[x];
            // One table serves all three colour channels; the mask carries the alpha bits over
            // unchanged.
            line[x] = (pixel & 0xff000000u) | (uint(map[(pixel >> 16) & 0xff]) << 16)
                | (uint(map[(pixel >> 8) & 0xff]) << 8) | uint(map[pixel & 0xff]);
        }
    }
    return inSourceFormat(result, image);
}

QImage GflAdapter::boxBlur(const QImage &image, int radius)
{
    if (image.isNull())
        return QImage();
    const QImage source = straightCopy(image);
    if (radius < 1)
        return inSourceFormat(source.copy(), image);
    // The cap makes the largest window 401 pixels wide, so a sum is at most 255 * 160801 =
    // 41004255, which fits 32 bits and the bound stated below.
    radius = qMin(radius, 200);
    const int width = source.width();
    const int height = source.height();
    const int window = 2 * radius + 1;
    // Rounded division by window * window through a reciprocal: sums stay below 2^26 and the
    // area below 2^19, so a shift of 45 gives the exact quotient.
    const quint64 area = quint64(window) * quint64(window);
    // Rounded up, because a reciprocal rounded down would turn exact quotients into the next lower
    // number. For radius 1 the area is 9 and half is 4: a sum of 14 gives 18 / 9 = 2, a sum of 13
    // gives 17 / 9, cut to 1.
    const quint64 reciprocal = ((quint64(1) << 45) + area - 1) / area;
    const quint64 half = area / 2;

    // The four bytes of every pixel of a column summed over the rows of the window (the edge
    // rows repeated), moved down one row at a time; each output row is then a running sum
    // along those column sums. Alpha is summed along but never used.
    const int length = width * 4;
    std::vector<quint32> columns(size_t(length), 0);
    // Sets up the window of output row 0. With radius 2 and at least three rows, row 0 is counted
    // three times and rows 1 and 2 once each.
    for (int dy = -radius; dy <= radius; ++dy) {
        const uchar *row = source.constScanLine(qBound(0, dy, height - 1));
        for (int i = 0; i < length; ++i)
            columns[size_t(i)] += row[i];
    }
    QImage result(source.size(), QImage::Format_ARGB32);
    const quint32 *sums = columns.data();
    auto columnAt = [sums, width](int x) { return sums + size_t(qBound(0, x, width - 1)) * 4; };
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        quint32 running[3] = {0, 0, 0};
        for (int dx = -radius; dx <= radius; ++dx) {
            const quint32 *column = columnAt(dx);
            running[0] += column[0];
            running[1] += column[1];
            running[2] += column[2];
        }
        // Writes pixel x first, then moves the window on to x + 1. The unsigned difference may
        // wrap when the leaving column is larger, but the addition wraps back, so the running sum
        // stays exact.
        auto step = [&](int x, const quint32 *leaving, const quint32 *entering) {
            const quint32 blue = quint32(((running[0] + half) * reciprocal) >> 45);
            const quint32 green = quint32(((running[1] + half) * reciprocal) >> 45);
            const quint32 red = quint32(((running[2] + half) * reciprocal) >> 45);
            out[x] = (line[x] & 0xff000000u) | (red << 16) | (green << 8) | blue;
            running[0] += entering[0] - leaving[0];
            running[1] += entering[1] - leaving[1];
            running[2] += entering[2] - leaving[2];
        };
        // The window reaches past an edge only near it; in between no index needs bounding.
        const int innerBegin = qMin(width, radius);
        // The last inner x still has its entering column x + radius + 1 inside the picture. Width
        // 10 and radius 2 give an inner range of 2 to 6, and x = 6 takes in column 9. In a picture
        // narrower than the radius the first loop does all the work.
        const int innerEnd = qMax(innerBegin, width - radius - 1);
        int x = 0;
        for (; x < innerBegin; ++x)
            step(x, columnAt(x - radius), columnAt(x + radius + 1));
        for (; x < innerEnd; ++x)
            step(x, sums + size_t(x - radius) * 4, sums + size_t(x + radius + 1) * 4);
        for (; x < width; ++x)
            step(x, columnAt(x - radius), columnAt(x + radius + 1));
        // Moves the column sums to the window of row y + 1, so this must follow the row's output.
        // With radius 2, after row 0 one of the repeated copies of row 0 leaves and row 3 enters,
        // if the picture has one. The cost per row therefore does not grow with the radius here.
        const uchar *leavingRow = source.constScanLine(qMax(0, y - radius));
        const uchar *enteringRow = source.constScanLine(qMin(height - 1, y + radius + 1));
        quint32 *update = columns.data();
        for (int i = 0; i < length; ++i)
            update[i] += quint32(enteringRow[i]) - quint32(leavingRow[i]);
    }
    return inSourceFormat(result, image);
}
