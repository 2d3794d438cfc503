// The streamed save of a drawing file: each layer's pixels are filtered and compressed in bands of
// rows, side by side, into the PNG, the qCompress block and the Base64 text. What it writes is what
// the plain Qt decode of the format (Base64, qUncompress, PNG) reads, pixel for pixel; a save that
// fails leaves the old file and says why; the progress it reports only grows and ends with
// everything done.

#include "layerstestsupport.h"

#include "document/drawingimagestream.h"
#include "document/drawingpayload.h"
#include "document/layermgrsettings.h"
#include "filesizelimit.h"
#include "filestestsupport.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <functional>

#include <unistd.h>

namespace {

// Valid premultiplied pixels of every kind: each channel at most the alpha, alpha 0 and 255
// among them, from a fixed seed.
QImage noise(const QSize &size, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const quint32 pick = random.bounded(8u);
            const int alpha = pick == 0 ? 0 : pick == 1 ? 255 : int(random.bounded(256u));
            const auto channel
                = [&random, alpha]() { return int(random.bounded(quint32(alpha) + 1)); };
            const int red = channel();
            const int green = channel();
            const int blue = channel();
            line[x] = qRgba(red, green, blue, alpha);
        }
    }
    return image;
}

// A smooth picture with a transparent band, as painted layers are: PNG's filters have work.
QImage painted(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int alpha = (x + y) % 97 < 9 ? 0 : 128 + (x * 3 + y) % 128;
            line[x] = qPremultiply(qRgba(x & 255, (y * 2) & 255, (x ^ y) & 255, alpha));
        }
    }
    return image;
}

// What a reader with nothing but Qt makes of a drawing file's image payload: Base64, then
// qUncompress (the 4-byte length, then the zlib stream), then the PNG decoder.
QImage plainDecode(const QByteArray &text, QByteArray *block = nullptr, QByteArray *png = nullptr)
{
    const QByteArray compressed = QByteArray::fromBase64(text);
    const QByteArray bytes = qUncompress(compressed);
    if (block)
        *block = compressed;
    if (png)
        *png = bytes;
    return QImage::fromData(bytes, "PNG").convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

class StreamedSave : public LayersFixture
{
public:
    void SetUp() override
    {
        LayersFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
    }

    // Four entries over a 1021 x 517 document: noise over the whole document at opacity 0.25,
    // a hidden 17 x 9 patch of half-transparent paint at (3, 5) with a name that XML must
    // escape, a layer without pixels, and a painted layer cut by the document's right edge.
    KHDocument *fourLayers()
    {
        KHDocument *document = makeDocument(7, DocumentSize, 4);
        setPixels(document, 0, noise(DocumentSize, 11), QPoint(0, 0));
        setPixels(document, 1, noise(QSize(17, 9), 12), QPoint(3, 5));
        setPixels(document, 3, painted(QSize(301, 203)), QPoint(800, 300));
        NormalLayer *first = document->layerGroup(0)->toLayer();
        first->setName(QStringLiteral("Noise"));
        first->setOpacity(0.25);
        NormalLayer *patch = document->layerGroup(1)->toLayer();
        patch->setName(QStringLiteral("<Patch> & \"\u00e9t\u00e9\""));
        patch->setVisible(false);
        document->layerGroup(2)->toLayer()->setName(QStringLiteral("Empty"));
        document->layerGroup(3)->toLayer()->setName(QStringLiteral("Painted"));
        document->setDpi(300);
        return document;
    }

    static void setPixels(KHDocument *document, int position, const QImage &image, QPoint at)
    {
        document->layerGroup(position)->toLayer()->update(image, QRect(at, image.size()));
    }

    const QSize DocumentSize = QSize(1021, 517);
    QTemporaryDir folder;
};

} // namespace

TEST(DrawingImageStreamCoding, ThePayloadIsBase64OfQCompressOfThePng)
{
    // Sizes whose PNGs end at every remainder of three bytes, and one over many rows and zlib
    // output chunks.
    struct Case
    {
        const char *name;
        QImage image;
    };
    QImage opaque(3, 2, QImage::Format_ARGB32_Premultiplied);
    opaque.fill(qRgba(10, 20, 30, 255));
    QImage clear(5, 1, QImage::Format_ARGB32_Premultiplied);
    clear.fill(0);
    const QList<Case> cases = {
        {"1 x 1 noise", noise(QSize(1, 1), 1)},
        {"2 x 1 noise", noise(QSize(2, 1), 2)},
        {"3 x 3 noise", noise(QSize(3, 3), 3)},
        {"7 x 5 noise", noise(QSize(7, 5), 4)},
        {"opaque 3 x 2", opaque},
        {"transparent 5 x 1", clear},
        // Three bands of 257 rows (a megabyte of rows at least), the last of 3.
        {"1021 x 517 noise", noise(QSize(1021, 517), 5)},
        // Two bands of 125 rows and 5.
        {"2100 x 130 painted", painted(QSize(2100, 130))},
        {"1 x 3000 noise", noise(QSize(1, 3000), 6)},
        {"painted 333 x 1", painted(QSize(333, 1))},
        {"RGB32, converted first", painted(QSize(20, 30)).convertToFormat(QImage::Format_RGB32)},
    };
    QSet<int> remainders;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DrawingImageStream stream;
        std::atomic<qint64> rows {0};
        ASSERT_TRUE(stream.encode(c.image, DrawingBounds::maxPayload(), &rows))
            << stream.errorText().toStdString();
        EXPECT_EQ(rows.load(), c.image.height());
        QByteArray block;
        QByteArray png;
        const QImage decoded = plainDecode(stream.text(), &block, &png);
        // Standard Base64 with padding and nothing else.
        EXPECT_EQ(stream.text(), block.toBase64());
        ASSERT_GE(block.size(), 6);
        EXPECT_EQ(qFromBigEndian<quint32>(block.constData()), quint32(png.size()));
        // The zlib stream of qCompress at its default level.
        EXPECT_EQ(uchar(block.at(4)), 0x78);
        EXPECT_EQ(uchar(block.at(5)), 0x9c);
        EXPECT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
        remainders << int(block.size() % 3);
        EXPECT_EQ(decoded, c.image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    // The padding of every kind was met.
    EXPECT_EQ(remainders.size(), 3);
}

TEST(DrawingImageStreamCoding, RefusesWhatAReadWouldRefuseAndStopsWhenAsked)
{
    const QImage image = noise(QSize(200, 100), 9);
    DrawingImageStream stream;
    // 80,000 bytes of pixels as noise make a PNG far above 1,000 bytes.
    EXPECT_FALSE(stream.encode(image, 1000));
    EXPECT_TRUE(stream.text().isEmpty());
    EXPECT_FALSE(stream.errorText().isEmpty());

    EXPECT_FALSE(stream.encode(QImage(), DrawingBounds::maxPayload()));
    EXPECT_FALSE(stream.errorText().isEmpty());

    const std::atomic<bool> stop {true};
    std::atomic<qint64> rows {0};
    EXPECT_FALSE(stream.encode(image, DrawingBounds::maxPayload(), &rows, &stop));
    EXPECT_EQ(rows.load(), 0);
    EXPECT_TRUE(stream.text().isEmpty());

    // The same stream encodes afresh after a failure.
    ASSERT_TRUE(stream.encode(image, DrawingBounds::maxPayload()));
    EXPECT_EQ(plainDecode(stream.text()), image);
}

TEST(DrawingImageStreamCoding, BandsEncodeInAnyOrderAndAllAreNeeded)
{
    // 2100 pixels make rows of 8401 filtered bytes: 125 rows reach a megabyte, so bands of 125
    // rows, and 5 in the last.
    const QImage image = painted(QSize(2100, 130));
    DrawingImageStream stream;
    ASSERT_TRUE(stream.start(image, DrawingBounds::maxPayload()));
    ASSERT_EQ(stream.bandCount(), 2);
    EXPECT_EQ(stream.rowCount(), 130);
    std::atomic<qint64> rows {0};
    ASSERT_TRUE(stream.encodeBand(1, &rows));
    EXPECT_EQ(rows.load(), 5);
    ASSERT_TRUE(stream.encodeBand(0, &rows));
    EXPECT_EQ(rows.load(), 130);
    QByteArray text;
    ASSERT_TRUE(stream.finish([&text](const char *letters, int count) {
        text.append(letters, count);
        return true;
    }));
    EXPECT_EQ(plainDecode(text), image);

    // A band left out, or a sink that refuses, fails the payload with a reason.
    ASSERT_TRUE(stream.start(image, DrawingBounds::maxPayload()));
    ASSERT_TRUE(stream.encodeBand(0));
    int calls = 0;
    const auto counting = [&calls](const char *, int) {
        ++calls;
        return true;
    };
    EXPECT_FALSE(stream.finish(counting));
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(stream.errorText().isEmpty());
    ASSERT_TRUE(stream.start(image, DrawingBounds::maxPayload()));
    ASSERT_TRUE(stream.encodeBand(0));
    ASSERT_TRUE(stream.encodeBand(1));
    EXPECT_FALSE(stream.finish([](const char *, int) { return false; }));
    EXPECT_FALSE(stream.errorText().isEmpty());
}

TEST(DrawingImageStreamCoding, ATimedWaitAnswersWhileTheItemRuns)
{
    QSemaphore started;
    QSemaphore gate;
    DrawingPayload::ParallelWork work;
    work.start(
        1,
        [&started, &gate](int) {
            started.release();
            gate.acquire();
        },
        true);
    ASSERT_TRUE(started.tryAcquire(1, 10000));
    EXPECT_FALSE(work.waitFor(0, 20));
    gate.release();
    EXPECT_TRUE(work.waitFor(0, 10000));
    // Items out of range have nothing to wait for.
    EXPECT_TRUE(work.waitFor(5, 0));
}

TEST_F(StreamedSave, EveryLayerComesBackBitForBitWithItsSettings)
{
    KHDocument *document = fourLayers();
    document->setChanged(true);
    const QString path = folder.filePath(QStringLiteral("four.khd"));
    ASSERT_TRUE(manager->saveToFile(path)) << manager->saveErrorText().toStdString();
    EXPECT_TRUE(manager->saveErrorText().isEmpty());
    EXPECT_FALSE(document->isChanged());
    EXPECT_EQ(document->name(), QStringLiteral("four"));

    ASSERT_TRUE(manager->loadFromFile(path));
    KHDocument *read = manager->currentDocument();
    ASSERT_NE(read, document);
    EXPECT_EQ(read->size(), DocumentSize);
    EXPECT_EQ(read->dpi(), 300);
    ASSERT_EQ(read->layersCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        NormalLayer *a = document->layerGroup(i)->toLayer();
        NormalLayer *b = read->layerGroup(i)->toLayer();
        EXPECT_EQ(b->name(), a->name());
        EXPECT_DOUBLE_EQ(b->opacity(), a->opacity());
        EXPECT_EQ(b->isVisible(), a->isVisible());
        if (i != 2)
            EXPECT_EQ(b->realLayerRect(), a->realLayerRect());
        EXPECT_EQ(b->toImage(), a->toImage());
    }

    // The payloads as the plain Qt decode reads them: the content pixels of each layer exactly.
    QDomDocument dom;
    ASSERT_TRUE(dom.setContent(FilesTest::fileContent(path)));
    const QDomNodeList images = dom.elementsByTagName(QStringLiteral("image"));
    ASSERT_EQ(images.count(), 4);
    for (int i : {0, 1, 3}) {
        SCOPED_TRACE(i);
        const NormalLayer *layer = document->layerGroup(i)->toLayer();
        EXPECT_EQ(
            plainDecode(images.item(i).toElement().text().toLatin1()), layer->realLayerData());
    }
    EXPECT_TRUE(images.item(2).toElement().text().isEmpty());
    // Nothing but the file is left in the folder.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList {QStringLiteral("four.khd")});
}

TEST_F(StreamedSave, AFailedWriteKeepsTheOldFileAndSaysWhy)
{
    KHDocument *document = fourLayers();
    document->setName(QStringLiteral("Picture"));
    document->setChanged(true);
    const QString nameBefore = document->name();
    const QByteArray old("an older drawing");

    struct Case
    {
        const char *name;
        std::function<bool(const QString &)> save;
        // A piece of the reason the message must hold.
        QString reason;
    };
    const QList<Case> cases = {
        // The noise layer alone is far above the limit: the write fails part way.
        {"on a full disk (a file-size limit)",
            [this](const QString &path) {
                FileSizeLimit limit(rlim_t(64 * 1024));
                if (!limit.isActive())
                    return false;
                return manager->saveToFile(path);
            },
            QStringLiteral("could not be written")},
        {"in a read-only folder",
            [this](const QString &path) {
                QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner);
                const bool saved = manager->saveToFile(path);
                QFile::setPermissions(
                    folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                return saved;
            },
            QStringLiteral("could not be opened for writing")},
        {"in a missing folder",
            [this](const QString &) {
                return manager->saveToFile(folder.filePath(QStringLiteral("no/such.khd")));
            },
            QStringLiteral("could not be opened for writing")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (QByteArray(c.name) == "in a read-only folder" && geteuid() == 0)
            continue; // permissions do not stop the superuser
        const QString path = FilesTest::writeText(folder.filePath(QStringLiteral("kept.khd")), old);
        EXPECT_FALSE(c.save(path));
        EXPECT_EQ(FilesTest::fileContent(path), old);
        const QString message = manager->saveErrorText();
        EXPECT_TRUE(message.contains(c.reason)) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral(".khd"))) << message.toStdString();
        EXPECT_EQ(document->name(), nameBefore);
        EXPECT_TRUE(document->isChanged());
        EXPECT_TRUE(manager->layersPanel()->saveProgressBar()->isHidden());
        // No temporary file is left beside the old one.
        EXPECT_EQ(
            QDir(folder.path()).entryList(QDir::Files), QStringList {QStringLiteral("kept.khd")});
    }

    // A save that works afterwards clears the reason.
    ASSERT_TRUE(manager->saveToFile(folder.filePath(QStringLiteral("kept.khd"))));
    EXPECT_TRUE(manager->saveErrorText().isEmpty());
}

TEST_F(StreamedSave, ProgressOnlyGrowsAndReachesTheEnd)
{
    fourLayers();
    // Rows of the pictures written: the noise (517), the patch (9) and the painted layer cut by
    // the document's right edge (203); the empty layer has none.
    const qint64 rowCount = 517 + 9 + 203;

    struct Report
    {
        int layersDone, layerCount;
        qint64 rowsDone, rowCount;
    };
    QList<Report> reports;
    QList<int> barValues;
    QProgressBar *bar = manager->layersPanel()->saveProgressBar();
    QObject::connect(manager, &LayerMgr::saveProgress, manager,
        [&reports](int layersDone, int layerCount, qint64 rowsDone, qint64 rows) {
            reports << Report {layersDone, layerCount, rowsDone, rows};
        });
    // The panel takes each report after the signal: its bar shows the report before.
    QObject::connect(manager, &LayerMgr::saveProgress, manager, [&barValues, bar]() {
        if (!bar->isHidden())
            barValues << bar->value();
    });
    ASSERT_TRUE(manager->saveToFile(folder.filePath(QStringLiteral("progress.khd"))));

    ASSERT_GE(reports.size(), 2);
    EXPECT_EQ(reports.first().layersDone, 0);
    for (int i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reports[i].layerCount, 4);
        EXPECT_EQ(reports[i].rowCount, rowCount);
        EXPECT_LE(reports[i].rowsDone, rowCount);
        if (i > 0) {
            EXPECT_GE(reports[i].layersDone, reports[i - 1].layersDone);
            EXPECT_GE(reports[i].rowsDone, reports[i - 1].rowsDone);
        }
    }
    EXPECT_EQ(reports.last().layersDone, 4);
    EXPECT_EQ(reports.last().rowsDone, rowCount);
    // Each layer's end was reported.
    for (int layers = 1; layers <= 4; ++layers) {
        EXPECT_TRUE(std::any_of(reports.begin(), reports.end(), [layers](const Report &r) {
            return r.layersDone == layers;
        })) << layers;
    }
    ASSERT_FALSE(barValues.isEmpty());
    for (int i = 1; i < barValues.size(); ++i)
        EXPECT_GE(barValues[i], barValues[i - 1]) << i;
    EXPECT_TRUE(bar->isHidden());
}
