/*
 * Reads, measures and writes picture files through Qt's image classes and the VAZevir helpers.
 * supportedFormats is the one source of format names: the suffix list and the names given to the
 * readers are derived from it. readImage, writeImage and checkSize clear m_error first and leave
 * the reason of a failure there, while dpi answers with a fallback value instead. m_readSize
 * belongs to the last readImage call alone.
 */
#include "gfladapter.h"

#include "ltu_picture.h"
#include "ltu_savefile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtMath>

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
    // Starts from the readable formats and only flags those Qt can also write, so a format that Qt
    // writes but cannot read is not listed.
    const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
    QList<Format> formats;
    for (const QByteArray &name : QImageReader::supportedImageFormats()) {
        const QString text = QString::fromLatin1(name);
        formats.append(Format(text, text, text, writable.contains(name)));
    }
    // Added whatever Qt reports, which also puts "pdf" among the names that readableFormats hands
    // to the readers.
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
    // Reset before the file is opened, so a failed read does not leave the size of an earlier
    // picture.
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
    // One layer that covers the whole picture from the origin; a failure gives an empty list
    // instead.
    return {qMakePair(QRect(QPoint(0, 0), picture.size()), picture)};
}

bool GflAdapter::writeImage(const QImage &image, const QString &path, QString format, int quality)
{
    m_error.clear();
    // A format given by the caller wins over the name. Otherwise the text after the last dot
    // decides: "a.b.PNG" gives "png".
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
    QByteArray bytes;
    // Encoded in memory first: when the encoder fails, the function returns before the target path
    // is touched.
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
    // No error text is requested, so m_error keeps what the previous call left.
    if (!VAZevir::readPicture(file, path, picture, readableFormats()))
        return UnreadableDpi;
    // Averages both axes, then converts: 3780 dots per metre on each give 3780 * 0.0254 = 96.01,
    // rounded to 96.
    const double dotsPerMetre = (picture.dotsPerMeterX() + double(picture.dotsPerMeterY())) / 2.0;
    return qRound(dotsPerMetre * MetresPerInch);
}

QImage GflAdapter::fixPsdLayer(const QSize &size, const QImage &layer, const QPoint &offset)
{
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so the area the layer does not cover must be
    // cleared. What lies outside the canvas is clipped: an offset of x = -5 drops the layer's
    // first five columns.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.drawImage(offset, layer);
    painter.end();
    return canvas;
}
