#include "ltu_picture.h"

#include "warningcollectingtest.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QImageWriter>
#include <QStringList>
#include <QTemporaryDir>
#include <QtEndian>

#include <zlib.h>

#include <climits>

namespace VAZevir {
namespace {

// A 5 x 3 picture with a different colour in every pixel.
QImage samplePicture()
{
    QImage picture(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(40 * x, 80 * y, 200));
    }
    return picture;
}

QByteArray encoded(const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(samplePicture().save(&buffer, format)) << format;
    return bytes;
}

void putBigEndian32(QByteArray &bytes, int offset, quint32 value)
{
    qToBigEndian(value, bytes.data() + offset);
}

// The PNG with its header chunk claiming width x height; the chunk's CRC is made to match when
// fixCrc, else left as it was (then wrong).
QByteArray pngClaiming(quint32 width, quint32 height, bool fixCrc)
{
    QByteArray bytes = encoded("PNG");
    // Signature (8), then the IHDR chunk: length (4), type (4) at 12, data (13) at 16, CRC at 29.
    putBigEndian32(bytes, 16, width);
    putBigEndian32(bytes, 20, height);
    if (fixCrc) {
        const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(bytes.constData() + 12), 17);
        putBigEndian32(bytes, 29, quint32(crc));
    }
    return bytes;
}

// The BMP with its height field (signed, at 22 after the 14-byte file header) set to height; a
// negative height stores the rows top first.
QByteArray bmpWithHeight(qint32 height)
{
    QByteArray bytes = encoded("BMP");
    qToLittleEndian(height, bytes.data() + 22);
    return bytes;
}

// The JPEG cut just before its scan (the size is in the frame header before it, the pixels are
// not there).
QByteArray jpegWithoutScan()
{
    const QByteArray bytes = encoded("JPEG");
    const int scan = bytes.indexOf(QByteArray("\xff\xda", 2));
    EXPECT_GT(scan, 0);
    return bytes.left(scan);
}

// The JPEG cut in the middle of its compressed data: the header is whole.
QByteArray jpegInsideScan()
{
    const QByteArray bytes = encoded("JPEG");
    const int scan = bytes.indexOf(QByteArray("\xff\xda", 2));
    return bytes.left((scan + bytes.size()) / 2);
}

// A GIF of one 1 x 1 frame on a screen of width x height (Qt decodes the whole screen).
QByteArray gifScreen(quint16 width, quint16 height)
{
    static const char gif[] = "GIF89a\0\0\0\0\0\0\0,\0\0\0\0\x01\0\x01\0\0\x02\x02\x44\x01\0;";
    QByteArray bytes(gif, sizeof gif - 1);
    qToLittleEndian(width, bytes.data() + 6);
    qToLittleEndian(height, bytes.data() + 8);
    return bytes;
}

// A GIF of a screen of width x height with one 1 x 1 frame whose top-left corner is at (left, top).
QByteArray gifFrameAt(quint16 width, quint16 height, quint16 left, quint16 top)
{
    QByteArray bytes = gifScreen(width, height);
    // The frame's position follows the 13 bytes of signature and screen and its ',' marker.
    qToLittleEndian(left, bytes.data() + 14);
    qToLittleEndian(top, bytes.data() + 16);
    return bytes;
}

class PictureTest : public WarningCollectingTest
{
protected:
    // What a refused read must leave in its output.
    static QImage untouched()
    {
        QImage picture(2, 2, QImage::Format_ARGB32);
        picture.fill(qRgba(1, 2, 3, 4));
        return picture;
    }
};

TEST_F(PictureTest, SmallPicturesOfTheAcceptedFormatsAreRead)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        bool exact; // lossless: every pixel as written
    };
    const Case cases[] = {
        {"PNG", encoded("PNG"), true},
        {"JPEG", encoded("JPEG"), false},
        {"BMP", encoded("BMP"), true},
    };
    for (const Case &c : cases) {
        warnings().clear();
        QImage picture;
        QString error;
        EXPECT_TRUE(readPictureData(c.bytes, picture, &error))
            << c.what << ": " << qPrintable(error);
        EXPECT_EQ(picture.size(), QSize(5, 3)) << c.what;
        if (c.exact) {
            EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32), samplePicture()) << c.what;
        }
        EXPECT_TRUE(warnings().isEmpty()) << c.what << ": " << qPrintable(warnings().join('\n'));
    }
}

TEST_F(PictureTest, ALowerBoundInAllRefusesWhatTheFixedOneAllows)
{
    // The 5 x 3 sample: 15 pixels. A caller's bound may only lower the fixed one.
    struct Case
    {
        qint64 maxPixels;
        bool read;
    };
    const Case cases[] = {{14, false}, {15, true}, {qint64(1) << 40, true}};
    for (const Case &c : cases) {
        QByteArray bytes = encoded("PNG");
        QBuffer device(&bytes);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        QImage picture = untouched();
        EXPECT_EQ(
            readPicture(device, QStringLiteral("sample"), picture, nullptr, c.maxPixels), c.read)
            << c.maxPixels;
        EXPECT_EQ(picture.size(), c.read ? QSize(5, 3) : QSize(2, 2)) << c.maxPixels;
    }
}

TEST_F(PictureTest, ABmpStoredTopFirstIsReadTheRightWayUp)
{
    QImage picture;
    ASSERT_TRUE(readPictureData(bmpWithHeight(-3), picture));
    EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32), samplePicture().mirrored());
}

TEST_F(PictureTest, HostileOrBrokenPicturesAreRefusedBeforeDecoding)
{
    QByteArray ppm;
    {
        QBuffer buffer(&ppm);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(samplePicture().save(&buffer, "PPM"));
    }
    struct Case
    {
        const char *what;
        QByteArray bytes;
        const char *reason; // part of the reason given
    };
    const Case cases[] = {
        {"PNG claiming 100000 x 100000", pngClaiming(100000, 100000, true), "larger than"},
        {"PNG claiming 16385 x 1", pngClaiming(16385, 1, true), "larger than"},
        {"PNG claiming 16384 x 16385", pngClaiming(16384, 16385, true), "larger than"},
        {"PNG header with a wrong CRC", pngClaiming(100000, 100000, false), "size cannot be told"},
        {"JPEG cut before its scan", jpegWithoutScan(), "size cannot be told"},
        {"JPEG cut inside its scan", jpegInsideScan(), "cut short"},
        {"JPEG cut inside its header", encoded("JPEG").left(40), "size cannot be told"},
        {"BMP of height -100000", bmpWithHeight(-100000), "larger than"},
        {"BMP of the most negative height", bmpWithHeight(INT_MIN), "cannot"},
        {"GIF whose screen is 32256 high around a 1 x 1 frame", gifScreen(6400, 32256),
            "larger than"},
        {"a format that is not read (PPM)", ppm, "format ppm is not read"},
        {"no bytes", QByteArray(), "not a picture"},
        {"text", QByteArray("hello, picture"), "not a picture"},
    };
    for (const Case &c : cases) {
        warnings().clear();
        QImage picture = untouched();
        QString error;
        EXPECT_FALSE(readPictureData(c.bytes, picture, &error)) << c.what;
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << c.what << ": " << qPrintable(error);
        EXPECT_EQ(picture, untouched()) << c.what;
        // The decoders may warn too; the refusal's own warning comes last.
        ASSERT_FALSE(warnings().isEmpty()) << c.what;
        EXPECT_TRUE(warnings().last().contains(QLatin1String("embedded picture"))) << c.what;
        EXPECT_TRUE(warnings().last().contains(error)) << c.what;
    }
}

TEST_F(PictureTest, AFileIsToldByItsContentAndNamedInWarnings)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A PNG whatever its name says.
    const QString named = dir.filePath(QStringLiteral("picture.jpg"));
    {
        QFile file(named);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(encoded("PNG"));
    }
    QImage picture;
    ASSERT_TRUE(readPictureFile(named, picture));
    EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32), samplePicture());

    const QString huge = dir.filePath(QStringLiteral("huge.png"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pngClaiming(100000, 100000, true));
    }
    const QString missing = dir.filePath(QStringLiteral("missing.png"));
    for (const QString &name : {huge, missing}) {
        warnings().clear();
        picture = untouched();
        EXPECT_FALSE(readPictureFile(name, picture)) << qPrintable(name);
        EXPECT_EQ(picture, untouched()) << qPrintable(name);
        ASSERT_EQ(warnings().size(), 1) << qPrintable(name);
        EXPECT_TRUE(warnings().first().contains(name)) << qPrintable(warnings().first());
    }
}

TEST_F(PictureTest, ACallersFormatListTakesThePlaceOfTheFourFormats)
{
    QByteArray ppm;
    {
        QBuffer buffer(&ppm);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(samplePicture().save(&buffer, "PPM"));
    }
    struct Case
    {
        const char *what;
        QByteArray bytes;
        QList<QByteArray> formats;
        bool read;
    };
    const Case cases[] = {
        {"PPM among the formats", ppm, {"png", "ppm"}, true},
        {"PPM not among them", ppm, {"png", "jpeg"}, false},
        {"PNG left out", encoded("PNG"), {"ppm"}, false},
        {"no formats at all", encoded("PNG"), {}, false},
        {"the default list", encoded("BMP"), defaultPictureFormats(), true},
    };
    for (const Case &c : cases) {
        QByteArray bytes = c.bytes;
        QBuffer device(&bytes);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        QImage picture = untouched();
        QString error;
        EXPECT_EQ(readPicture(device, QStringLiteral("sample"), picture, c.formats, &error), c.read)
            << c.what << ": " << qPrintable(error);
        EXPECT_EQ(picture.size(), c.read ? QSize(5, 3) : QSize(2, 2)) << c.what;
        EXPECT_EQ(error.isEmpty(), c.read) << c.what;
    }
    EXPECT_EQ(defaultPictureFormats(), QList<QByteArray>({"png", "jpeg", "jpg", "bmp", "gif"}));
}

TEST_F(PictureTest, TheSizeProbeTellsTheHeadersSizeUnderTheSameChecks)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        QSize size; // invalid: refused
    };
    const Case cases[] = {
        {"PNG", encoded("PNG"), QSize(5, 3)},
        {"BMP stored top first", bmpWithHeight(-3), QSize(5, 3)},
        // The screen, as the decoder makes it, not the 1 x 1 frame.
        {"GIF of a 40 x 30 screen", gifScreen(40, 30), QSize(40, 30)},
        // The header is whole: the probe does not decode, so it cannot tell the cut.
        {"JPEG cut inside its scan", jpegInsideScan(), QSize(5, 3)},
        {"PNG claiming 100000 x 100000", pngClaiming(100000, 100000, true), QSize()},
        {"GIF whose screen is too high", gifScreen(6400, 32256), QSize()},
        {"text", QByteArray("hello, picture"), QSize()},
    };
    for (const Case &c : cases) {
        warnings().clear();
        QByteArray bytes = c.bytes;
        QBuffer device(&bytes);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        QSize size(-7, -7);
        QString error;
        const bool told = readPictureSize(
            device, QStringLiteral("probe"), size, defaultPictureFormats(), &error);
        EXPECT_EQ(told, c.size.isValid()) << c.what << ": " << qPrintable(error);
        EXPECT_EQ(size, c.size.isValid() ? c.size : QSize(-7, -7)) << c.what;
        EXPECT_EQ(warnings().isEmpty(), told) << c.what;
    }
    // The lowered bound in all applies as for reading: 15 pixels.
    QByteArray bytes = encoded("PNG");
    QBuffer device(&bytes);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    QSize size;
    EXPECT_FALSE(readPictureSize(device, QStringLiteral("probe"), size, {"png"}, nullptr, 14));
}

// Qt's reader tells a size reaching to a frame placed beyond the edge of a large screen, and still
// decodes a picture of the screen; where a side of the screen is 0 the picture reaches to the
// frame. The probe tells the size of the picture that reading gives.
TEST_F(PictureTest, TheSizeProbeTellsTheSizeAGifDecodesTo)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        QSize size;
    };
    const Case cases[] = {
        {"a frame right of a 6400 x 42 screen", gifFrameAt(6400, 42, 8192, 0), QSize(6400, 42)},
        {"a frame right of a 2048 x 42 screen", gifFrameAt(2048, 42, 4096, 0), QSize(2048, 42)},
        {"a frame below a 100 x 4097 screen", gifFrameAt(100, 4097, 0, 8194), QSize(100, 4097)},
        {"a frame inside a 40 x 30 screen", gifFrameAt(40, 30, 5, 6), QSize(40, 30)},
        // The frame's far corner: (3 + 1, 4 + 1).
        {"a frame at (3, 4) on a 0 x 0 screen", gifFrameAt(0, 0, 3, 4), QSize(4, 5)},
        // The screen's width, the frame's bottom (4 + 1).
        {"a frame at (3, 4) on a 10 x 0 screen", gifFrameAt(10, 0, 3, 4), QSize(10, 5)},
    };
    for (const Case &c : cases) {
        QByteArray bytes = c.bytes;
        QBuffer probed(&bytes);
        ASSERT_TRUE(probed.open(QIODevice::ReadOnly));
        QSize size;
        QString error;
        ASSERT_TRUE(
            readPictureSize(probed, QStringLiteral("probe"), size, defaultPictureFormats(), &error))
            << c.what << ": " << qPrintable(error);
        EXPECT_EQ(size, c.size) << c.what;
        QBuffer read(&bytes);
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        QImage picture;
        ASSERT_TRUE(readPicture(read, QStringLiteral("read"), picture, &error))
            << c.what << ": " << qPrintable(error);
        EXPECT_EQ(picture.size(), c.size) << c.what;
    }
}

// A TIFF file records an orientation that Qt's reader applies: a quarter turn swaps the sides of
// the picture it decodes, and the probe tells the decoded picture's size.
TEST_F(PictureTest, TheSizeProbeTellsTheSidesOfAPictureTurnedByItsOrientation)
{
    struct Case
    {
        const char *what;
        QImageIOHandler::Transformations orientation;
        QSize size;
    };
    // The stored picture is 5 x 3; a quarter turn makes it 3 x 5.
    const Case cases[] = {
        {"upright", QImageIOHandler::TransformationNone, QSize(5, 3)},
        {"mirrored", QImageIOHandler::TransformationMirror, QSize(5, 3)},
        {"flipped", QImageIOHandler::TransformationFlip, QSize(5, 3)},
        {"half a turn", QImageIOHandler::TransformationRotate180, QSize(5, 3)},
        {"a quarter turn", QImageIOHandler::TransformationRotate90, QSize(3, 5)},
        {"mirrored and a quarter turn", QImageIOHandler::TransformationMirrorAndRotate90,
            QSize(3, 5)},
        {"flipped and a quarter turn", QImageIOHandler::TransformationFlipAndRotate90, QSize(3, 5)},
        {"three quarters of a turn", QImageIOHandler::TransformationRotate270, QSize(3, 5)},
    };
    for (const Case &c : cases) {
        QImage stored(5, 3, QImage::Format_RGB32);
        stored.fill(qRgb(10, 20, 30));
        QByteArray bytes;
        {
            QBuffer out(&bytes);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            QImageWriter writer(&out, "tiff");
            writer.setTransformation(c.orientation);
            ASSERT_TRUE(writer.write(stored)) << c.what;
        }
        QBuffer probed(&bytes);
        ASSERT_TRUE(probed.open(QIODevice::ReadOnly));
        QSize size;
        QString error;
        ASSERT_TRUE(readPictureSize(probed, QStringLiteral("probe"), size, {"tiff"}, &error))
            << c.what << ": " << qPrintable(error);
        EXPECT_EQ(size, c.size) << c.what;
        QBuffer read(&bytes);
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        QImage picture;
        ASSERT_TRUE(readPicture(read, QStringLiteral("read"), picture, {"tiff"}, &error))
            << c.what << ": " << qPrintable(error);
        EXPECT_EQ(picture.size(), c.size) << c.what;
    }
}

} // namespace
} // namespace VAZevir
