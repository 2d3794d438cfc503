// The image file adapter over files written by the test: the format table, reading as layers,
// the size and resolution probes, pictures too large to decode, writing by name or suffix
// without losing the old file, and placing a layer on a canvas.

#include "filestestsupport.h"

#include "base/gfladapter.h"

#include "ltu_picture.h"

#include <QImageReader>
#include <QImageWriter>

#include <gtest/gtest.h>

using namespace FilesTest;

namespace {

// Each test gets its own adapter and temporary folder. The adapter keeps the read size and the
// error text of its last operation, so within a test the order of calls matters to what readSize()
// and errorString() return.
class GflAdapterTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return QDir(folder.path()).filePath(name); }

    QTemporaryDir folder;
    GflAdapter adapter;
};

// A file that cannot be opened gives the same empty array as an empty file, so a comparison says
// something only when the expected bytes are not empty.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(GflAdapterTest, TheTableListsEveryReaderFormatThenPdf)
{
    const QList<QByteArray> readers = QImageReader::supportedImageFormats();
    const QList<QByteArray> writers = QImageWriter::supportedImageFormats();
    const QList<GflAdapter::Format> table = adapter.supportedFormats();
    // Fatal, because the loop below indexes the table by the reader list. The extra entry is the
    // pdf one.
    ASSERT_EQ(table.size(), readers.size() + 1);
    for (int i = 0; i < readers.size(); ++i) {
        const QString name = QString::fromLatin1(readers.at(i));
        EXPECT_EQ(table.at(i).name, name);
        EXPECT_EQ(table.at(i).suffix, name);
        EXPECT_EQ(table.at(i).description, name);
        // Reader-only formats are listed, not writable.
        EXPECT_EQ(table.at(i).writable, writers.contains(readers.at(i))) << readers.at(i).data();
    }
    const GflAdapter::Format &last = table.last();
    EXPECT_EQ(last.name, QStringLiteral("pdf"));
    EXPECT_EQ(last.suffix, QStringLiteral("pdf"));
    EXPECT_EQ(last.description, QStringLiteral("pdf"));
    // Pdf counts as writable whatever QImageWriter lists, unlike the entries before it, whose flag
    // follows the writer list.
    EXPECT_TRUE(last.writable);

    const QStringList suffixes = adapter.supportedFormatsSuffixes();
    ASSERT_EQ(suffixes.size(), table.size());
    // Both lists must keep the same order, so that an index into one is valid for the other.
    for (int i = 0; i < table.size(); ++i)
        EXPECT_EQ(suffixes.at(i), table.at(i).suffix);
}

TEST_F(GflAdapterTest, ReadingGivesOneFullCanvasLayerOrNothing)
{
    // Before any read the size is -1 x -1, which tells "nothing read yet" apart from the 0 x 0 of
    // a failed read.
    EXPECT_EQ(adapter.readSize(), QSize(-1, -1));

    // The suffix claims a PNG but the content is plain text, so the name alone must not make it
    // readable.
    const QString text = writeText(path("notes.png"), "not a picture at all\n");
    EXPECT_TRUE(adapter.readImage(text).isEmpty());
    EXPECT_EQ(adapter.readSize(), QSize(0, 0));
    EXPECT_FALSE(adapter.errorString().isEmpty());
    EXPECT_EQ(adapter.checkSize(text), QSize(0, 0));
    // A file that cannot be read reports 72, the fallback, not zero or an error.
    EXPECT_EQ(adapter.dpi(text), 72);
    EXPECT_EQ(adapter.checkSize(path("missing.png")), QSize(0, 0));

    const QString png = writePicture(path("photo.png"), filled(QSize(640, 480), Qt::blue));
    const GflAdapter::Layers layers = adapter.readImage(png);
    ASSERT_EQ(layers.size(), 1);
    EXPECT_EQ(layers.first().first, QRect(0, 0, 640, 480));
    EXPECT_EQ(layers.first().second.size(), QSize(640, 480));
    EXPECT_EQ(layers.first().second.pixelColor(320, 240), QColor(Qt::blue));
    // readSize() reports on the last readImage() call, while checkSize() probes the path it is
    // given; for a good file the two agree.
    EXPECT_EQ(adapter.readSize(), QSize(640, 480));
    EXPECT_EQ(adapter.checkSize(png), QSize(640, 480));

    // A failed read after a good one leaves 0 x 0 again.
    adapter.readImage(text);
    EXPECT_EQ(adapter.readSize(), QSize(0, 0));
}

TEST_F(GflAdapterTest, TheResolutionIsTheRoundedMeanInDotsPerInch)
{
    struct Case
    {
        int dotsPerMetreX;
        int dotsPerMetreY;
        int dpi;
    };
    // The two axes are averaged, multiplied by 0.0254 metres per inch and then rounded. The last
    // case shows that a tiny stored resolution stays 0 and is not replaced by the fallback of 72.
    const Case cases[] = {
        {11811, 11811, 300}, // 11811 * 0.0254 = 299.9994
        {11811, 3937, 200}, // mean 7874 * 0.0254 = 199.9996
        {2835, 2835, 72}, // 72.009
        {3780, 5000, 112}, // mean 4390 * 0.0254 = 111.506
        {10, 10, 0}, // 0.254: under half a dot per inch
    };
    for (const Case &c : cases) {
        // Every round overwrites the same file name, so a result remembered by path would give the
        // previous case's resolution.
        const QString file = writePicture(
            path("dpi.png"), filled(QSize(4, 4), Qt::red), c.dotsPerMetreX, c.dotsPerMetreY);
        EXPECT_EQ(adapter.dpi(file), c.dpi) << c.dotsPerMetreX << " " << c.dotsPerMetreY;
    }
}

TEST_F(GflAdapterTest, APictureBeyondTheBoundsReadsAsUnreadableWithoutDecoding)
{
    struct Case
    {
        quint32 width;
        quint32 height;
    };
    // The first case is 10^10 pixels, more than a 32-bit count can hold. The second has few pixels
    // but one side too long. The third exceeds 2^28 pixels by a single row of 16384.
    const Case cases[] = {
        {100000, 100000},
        {quint32(VAZevir::MaxPictureSide) + 1, 4},
        // 16384 x 16385 is within neither; 16384 x 16384 = 2^28 pixels is the largest accepted.
        {16384, 16385},
    };
    for (const Case &c : cases) {
        const QString file = writeClaimedPng(path("claimed.png"), c.width, c.height);
        EXPECT_TRUE(adapter.readImage(file).isEmpty()) << c.width << " x " << c.height;
        EXPECT_EQ(adapter.readSize(), QSize(0, 0));
        // Refused on the header: the reason names the size, not a failed decode.
        EXPECT_TRUE(adapter.errorString().contains(QStringLiteral("larger")))
            << adapter.errorString().toStdString();
        EXPECT_EQ(adapter.checkSize(file), QSize(0, 0));
        // An oversized picture gets the same answers from the probes as a file that is no picture
        // at all: 0 x 0 and 72.
        EXPECT_EQ(adapter.dpi(file), 72);
    }
}

TEST_F(GflAdapterTest, WritingTakesTheNamedFormatOrTheSuffix)
{
    struct Case
    {
        const char *fileName;
        const char *format;
        const char *written;
    };
    // An explicit format wins over the suffix, so "named.png" with "bmp" holds BMP data under a
    // PNG name. An empty format falls back to the suffix, whose case does not matter.
    const Case cases[] = {
        {"bySuffix.png", "", "png"},
        {"bySuffix.BMP", "", "bmp"},
        {"named.png", "bmp", "bmp"},
        {"named.jpg", "png", "png"},
    };
    const QImage image = filled(QSize(6, 5), Qt::green);
    for (const Case &c : cases) {
        const QString file = path(QString::fromLatin1(c.fileName));
        ASSERT_TRUE(adapter.writeImage(image, file, QString::fromLatin1(c.format))) << c.fileName;
        EXPECT_TRUE(adapter.errorString().isEmpty());
        QImageReader reader(file);
        // Makes the reader ignore the suffix, so format() reports what was really written even
        // where name and content disagree.
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), QByteArray(c.written)) << c.fileName;
        EXPECT_EQ(reader.size(), QSize(6, 5));
    }
}

TEST_F(GflAdapterTest, AFailedWriteKeepsTheOldFileAndSaysSo)
{
    const QString file = writePicture(path("kept.png"), filled(QSize(3, 3), Qt::red));
    // Taken before the first failing write and compared after each one, so the old file has to
    // survive byte for byte, not merely remain readable.
    const QByteArray before = contents(file);
    struct Case
    {
        QImage image;
        const char *format;
    };
    // The cases fail for different reasons: a format that has no writer, and a null image with a
    // valid format. Where Qt does have a pdf writer, the second case repeats the unknown format,
    // since "pdf" could then succeed.
    const Case cases[] = {
        {filled(QSize(3, 3), Qt::blue), "nosuchformat"},
        // Without a handler of its own "pdf" writes nothing either.
        {filled(QSize(3, 3), Qt::blue),
            QImageWriter::supportedImageFormats().contains("pdf") ? "nosuchformat" : "pdf"},
        {QImage(), "png"},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(adapter.writeImage(c.image, file, QString::fromLatin1(c.format))) << c.format;
        EXPECT_FALSE(adapter.errorString().isEmpty());
        EXPECT_EQ(contents(file), before) << c.format;
    }
    // A name without a suffix tells no format.
    EXPECT_FALSE(adapter.writeImage(filled(QSize(3, 3), Qt::blue), path("plain"), QString()));
    // A refused write must not leave an empty or partial file behind under the new name.
    EXPECT_FALSE(QFile::exists(path("plain")));
}

TEST_F(GflAdapterTest, ALayerIsPlacedUnscaledAndClippedToTheCanvas)
{
    struct Case
    {
        QPoint offset;
        QRect covered; // where the 3 x 3 layer lands on the 4 x 4 canvas
    };
    // At (2, 2) the 3 x 3 layer would reach column and row 4, so only 2 x 2 pixels remain. At (-1,
    // -2) one column and two rows are cut off, leaving 2 x 1 at the origin. At (5, 0) it lies
    // wholly to the right of the canvas.
    const Case cases[] = {
        {QPoint(0, 0), QRect(0, 0, 3, 3)},
        {QPoint(2, 2), QRect(2, 2, 2, 2)},
        {QPoint(-1, -2), QRect(0, 0, 2, 1)},
        {QPoint(5, 0), QRect()},
    };
    const QImage layer = filled(QSize(3, 3), Qt::red);
    for (const Case &c : cases) {
        const QImage canvas = GflAdapter::fixPsdLayer(QSize(4, 4), layer, c.offset);
        // Fatal, because the loops below read pixels up to (3, 3) and need a canvas of that size.
        ASSERT_EQ(canvas.size(), QSize(4, 4));
        EXPECT_EQ(canvas.format(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                // Uncovered pixels must be fully transparent, which is 0, and not opaque black. An
                // empty QRect contains no point, so the last case expects 0 everywhere.
                const QRgb expected = c.covered.contains(x, y) ? qRgb(255, 0, 0) : 0u;
                EXPECT_EQ(canvas.pixel(x, y), expected) << x << "," << y;
            }
        }
    }
}
