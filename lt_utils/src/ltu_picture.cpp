#include "ltu_picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>
#include <QtGlobal>

#include <climits>

namespace VAZevir {

namespace {

bool withinBounds(const QSize &size, qint64 maxPixels)
{
    return size.width() <= MaxPictureSide && size.height() <= MaxPictureSide
        && qint64(size.width()) * size.height() <= maxPixels;
}

// Whether the last bytes of device (from its position on) hold a JPEG end-of-image marker. A
// JPEG cut short lacks it, and Qt's decoder would fill in what is missing without telling; the
// marker cannot occur inside the compressed data, and a little trailing data after it is allowed.
// Sequential devices cannot be looked ahead in and pass. The position is kept.
bool hasJpegEnd(QIODevice &device)
{
    if (device.isSequential())
        return true;
    const qint64 start = device.pos();
    const qint64 from = qMax(start, device.size() - 4096);
    if (!device.seek(from))
        return false;
    const QByteArray tail = device.read(device.size() - from);
    device.seek(start);
    return tail.contains(QByteArray("\xff\xd9", 2));
}

// The screen size of a GIF header (little-endian width and height after the 6-byte signature).
QSize gifScreenSize(const QByteArray &header)
{
    if (header.size() < 10)
        return QSize();
    const auto *bytes = reinterpret_cast<const uchar *>(header.constData());
    return QSize(bytes[6] | bytes[7] << 8, bytes[8] | bytes[9] << 8);
}

bool refuse(const QString &name, const QString &reason, QString *error)
{
    qWarning().noquote() << QStringLiteral("Picture %1 not read: %2").arg(name, reason);
    if (error)
        *error = reason;
    return false;
}

// Whether size lies within the bounds; refused with its size otherwise.
bool withinBoundsOrRefuse(
    const QSize &size, const QString &name, qint64 maxPixels, QString *error)
{
    if (withinBounds(size, maxPixels))
        return true;
    return refuse(name,
        QStringLiteral("%1 x %2 pixels is larger than %3 a side or %4 in all")
            .arg(size.width())
            .arg(size.height())
            .arg(MaxPictureSide)
            .arg(maxPixels),
        error);
}

// The header checks shared by reading and probing: the format told by the content must be one
// of accepted, and the size told by the header must be known and within the bounds. On success
// size holds it, format the format's name and jpegEnds whether a JPEG ends as it should.
bool checkHeader(QImageReader &reader, const QString &name, const QList<QByteArray> &accepted,
    qint64 maxPixels, QSize &size, QByteArray &format, QString *error)
{
    format = reader.format().toLower();
    if (format.isEmpty())
        return refuse(name, QStringLiteral("not a picture of a known format"), error);
    if (!accepted.contains(format)) {
        return refuse(name,
            QStringLiteral("the format %1 is not read").arg(QString::fromLatin1(format)), error);
    }
    size = reader.size();
    // The BMP reader tells the height as the header stores it: negative for rows stored top first.
    if (format == "bmp" && size.height() < 0 && size.height() > INT_MIN)
        size.setHeight(-size.height());
    // A reader that turns the picture as the orientation its header records (TIFF files) makes a
    // picture whose sides are swapped by a quarter turn: the size told is that picture's.
    if (reader.autoTransform()
        && (reader.transformation() & QImageIOHandler::TransformationRotate90))
        size.transpose();
    if (!size.isValid() || size.isEmpty())
        return refuse(name, QStringLiteral("its size cannot be told"), error);
    return withinBoundsOrRefuse(size, name, maxPixels, error);
}

// A reader over device that tells the format by the content alone.
void prepareReader(QImageReader &reader)
{
    reader.setDecideFormatFromContent(true);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // The decoder's own bound, in MiB: the largest accepted picture at 8 bytes a pixel (16-bit
    // channels), so that it never refuses what the size check lets through.
    reader.setAllocationLimit(int(MaxPicturePixels * 8 / (1024 * 1024)));
#endif
}

// The size the header tells. Qt's GIF reader decodes into a picture of the file's screen, whose
// size is in the header ahead of the frame, on each side where the screen has one; where a side
// of the screen is 0 the picture takes the side the reader tells. The size the reader tells may
// reach past a large screen (a frame placed beyond its edge) while the picture still is the
// screen's: the bounds apply to both sizes, so that a file refused before stays refused, and the
// size told is the picture's.
bool headerSize(QImageReader &reader, const QString &name, const QList<QByteArray> &accepted,
    qint64 maxPixels, const QByteArray &screenHeader, QSize &size, QByteArray &format,
    QString *error)
{
    if (!checkHeader(reader, name, accepted, maxPixels, size, format, error))
        return false;
    if (format == "gif") {
        const QSize screen = gifScreenSize(screenHeader);
        if (!withinBoundsOrRefuse(size.expandedTo(screen), name, maxPixels, error))
            return false;
        size = QSize(screen.width() > 0 ? screen.width() : size.width(),
            screen.height() > 0 ? screen.height() : size.height());
    }
    return true;
}

} // namespace

QList<QByteArray> defaultPictureFormats()
{
    // Other formats Qt can read (SVG, ICO, XPM, the PNM family) are left out: nothing these
    // callers read is drawn in them, and each is one more decoder open to outside bytes.
    return {"png", "jpeg", "jpg", "bmp", "gif"};
}

bool readPicture(QIODevice &device, const QString &nameForMessages, QImage &out, QString *error,
    qint64 maxPixels)
{
    return readPicture(device, nameForMessages, out, defaultPictureFormats(), error, maxPixels);
}

bool readPicture(QIODevice &device, const QString &nameForMessages, QImage &out,
    const QList<QByteArray> &acceptedFormats, QString *error, qint64 maxPixels)
{
    maxPixels = qMin(maxPixels, MaxPicturePixels);
    const bool jpegEnds = hasJpegEnd(device);
    const QByteArray screenHeader = device.peek(10);
    QImageReader reader(&device);
    prepareReader(reader);
    QSize size;
    QByteArray format;
    if (!headerSize(
            reader, nameForMessages, acceptedFormats, maxPixels, screenHeader, size, format, error))
        return false;
    if (format == "jpeg" && !jpegEnds)
        return refuse(nameForMessages, QStringLiteral("it is cut short"), error);
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        return refuse(nameForMessages,
            QStringLiteral("it cannot be decoded (%1)").arg(reader.errorString()), error);
    }
    // A decoder that makes a picture of another size than its header told is not trusted either.
    if (!withinBounds(image.size(), maxPixels)) {
        return refuse(nameForMessages,
            QStringLiteral("it decoded to %1 x %2 pixels").arg(image.width()).arg(image.height()),
            error);
    }
    out = image;
    return true;
}

bool readPictureSize(QIODevice &device, const QString &nameForMessages, QSize &out,
    const QList<QByteArray> &acceptedFormats, QString *error, qint64 maxPixels)
{
    maxPixels = qMin(maxPixels, MaxPicturePixels);
    const QByteArray screenHeader = device.peek(10);
    QImageReader reader(&device);
    prepareReader(reader);
    QSize size;
    QByteArray format;
    if (!headerSize(
            reader, nameForMessages, acceptedFormats, maxPixels, screenHeader, size, format, error))
        return false;
    out = size;
    return true;
}

bool readPictureFile(const QString &fileName, QImage &out, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(fileName, file.errorString(), error);
    return readPicture(file, fileName, out, error);
}

bool readPictureData(const QByteArray &bytes, QImage &out, QString *error)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readPicture(buffer, QStringLiteral("embedded picture"), out, error);
}

} // namespace VAZevir
