// The image files of rendered frames without a render window: frame file names, the writer
// format from the settings, the layers, the end of a job's frame (image texts, the frame file and
// its number) and the main core writing sequence frames when no render window is open. Settings
// live in a sandbox; files in a temporary folder.

#include "coretestsupport.h"

#include "ovcore.h"
#include "ovrendersequence.h"

#include "itracer.h"
#include "lton_ovnode.h"
#include "ltu_params_choice.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using CoreTest::FakeCoreHost;
using CoreTest::SettingsSandbox;

// Upper bound of every wait for a queue; a queue that needs longer has hung.
constexpr int QueueWaitMs = 120000;

bool writerSupports(const char *format)
{
    return QImageWriter::supportedImageFormats().contains(QByteArray(format));
}

// A 2 x 1 picture with alpha: opaque red, then blue at alpha 0x40.
QImage twoPixels()
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 0, 0, 255));
    image.setPixel(1, 0, qRgba(0, 0, 255, 0x40));
    return image;
}

// A UI-less core whose image is the two-pixel picture, set up as a sequence job.
void makeSequenceJob(OVCore &job, const QString &baseName, int number, const QString &layer,
    const QByteArray &format)
{
    *job.image() = twoPixels();
    job.setBackgroundInstanceIsSequence(true);
    job.setBackgroundInstanceSequenceFileName(baseName);
    job.setBackgroundInstanceContinuousFrame(number);
    job.setBackgroundInstanceSequenceLayer(layer);
    job.setBackgroundInstanceImageFormat(format, 100);
}

} // namespace

TEST(RenderSequence, FrameFileNamesPadTheNumberToFiveDigits)
{
    struct Case
    {
        const char *base;
        int number;
        const char *format;
        const char *expected;
    };
    const Case cases[] = {
        {"sequence_", 0, "png", "sequence_00000.png"},
        {"sequence_", 12, "PNG", "sequence_00012.png"},
        {"/renders/walk", 10, "JPG", "/renders/walk00010.jpg"},
        {"a", 99999, "bmp", "a99999.bmp"},
        // More than five digits: all of them, no leading zero.
        {"a", 123456, "png", "a123456.png"},
        // The base name is kept as typed: no extension is stripped from it.
        {"shot.tif", 3, "png", "shot.tif00003.png"},
        {"", 7, "png", "00007.png"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(OVRenderSequence::frameFileName(
                      QString::fromLatin1(c.base), c.number, QByteArray(c.format)),
            QString::fromLatin1(c.expected));
    }
}

TEST(RenderSequence, FormatFromSettingsFallsBackToTheWritersFirstFormat)
{
    SettingsSandbox sandbox;
    const QList<QByteArray> formats = QImageWriter::supportedImageFormats();
    ASSERT_FALSE(formats.isEmpty());

    // Nothing set: PNG at 100.
    OVRenderSequence::ImageFormat chosen = OVRenderSequence::imageFormatFromSettings();
    EXPECT_EQ(chosen.format.toLower(), QByteArray("png"));
    EXPECT_EQ(chosen.quality, 100);

    QSettings settings;
    if (writerSupports("jpg")) {
        settings.setValue(QStringLiteral("General::DefaultImageFormat"), QStringLiteral("JPG"));
        settings.setValue(QStringLiteral("General::DefaultImageFormatQuality"), 75);
        chosen = OVRenderSequence::imageFormatFromSettings();
        EXPECT_EQ(chosen.format.toLower(), QByteArray("jpg"));
        EXPECT_EQ(chosen.quality, 75);
    }

    // A format the writer lacks: its first format, and the frame files take that format's
    // extension, not the setting's.
    settings.setValue(QStringLiteral("General::DefaultImageFormat"), QStringLiteral("nosuch"));
    chosen = OVRenderSequence::imageFormatFromSettings();
    EXPECT_EQ(chosen.format, formats.first());
    const QString name = OVRenderSequence::frameFileName(QStringLiteral("f_"), 1, chosen.format);
    EXPECT_EQ(name, QStringLiteral("f_00001.") + QString::fromLatin1(formats.first()).toLower());
}

TEST(RenderSequence, LayersOfAFrame)
{
    const QImage image = twoPixels();
    struct Case
    {
        const char *layer;
        bool null;
        QImage::Format format;
        QRgb first;
        QRgb second;
    };
    const Case cases[] = {
        // As rendered, alpha kept.
        {"Image + Alpha", false, QImage::Format_ARGB32, qRgba(255, 0, 0, 255),
            qRgba(0, 0, 255, 0x40)},
        // RGB32: the alpha byte reads 0xff (the colour of a translucent pixel is Qt's to
        // choose, so only its alpha is compared).
        {"Image", false, QImage::Format_RGB32, qRgb(255, 0, 0), 0},
        // The alpha values as grey: 255 and 0x40.
        {"Alpha", false, QImage::Format_Grayscale8, qRgb(255, 255, 255), qRgb(0x40, 0x40, 0x40)},
        // A filter text that contains the name is enough.
        {"Image + Alpha (*.png)", false, QImage::Format_ARGB32, qRgba(255, 0, 0, 255),
            qRgba(0, 0, 255, 0x40)},
        {"", true, QImage::Format_Invalid, 0, 0},
        {"Depth", true, QImage::Format_Invalid, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.layer);
        const QImage layer = OVRenderSequence::layerImage(image, QString::fromLatin1(c.layer));
        EXPECT_EQ(layer.isNull(), c.null);
        if (c.null)
            continue;
        EXPECT_EQ(layer.size(), QSize(2, 1));
        if (c.format != QImage::Format_Grayscale8) {
            EXPECT_EQ(layer.format(), c.format);
        }
        EXPECT_EQ(layer.pixel(0, 0), c.first);
        if (c.format == QImage::Format_RGB32) {
            EXPECT_EQ(qAlpha(layer.pixel(1, 0)), 255);
        } else {
            EXPECT_EQ(layer.pixel(1, 0), c.second);
        }
    }
}

TEST(RenderSequence, FinishingAFrameStampsTheImageWritesTheFileAndCounts)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString base = folder.filePath(QStringLiteral("walk_"));

    OVCore job(nullptr);
    makeSequenceJob(job, base, 12, QStringLiteral("Image + Alpha"), "png");
    // 65000 ms = 1 minute 5 seconds.
    EXPECT_TRUE(OVRenderSequence::finishFrame(&job, 65000).isEmpty());
    EXPECT_EQ(job.image()->text(QStringLiteral("Time")), QStringLiteral("1m 5s"));
    EXPECT_EQ(job.image()->text(QStringLiteral("Frame")), QStringLiteral("Frame 12"));
    EXPECT_EQ(job.backgroundInstanceContinuousFrame(), 13);

    const QImage written(base + QStringLiteral("00012.png"));
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.pixel(1, 0), qRgba(0, 0, 255, 0x40));

    // The next frame takes the next number.
    EXPECT_TRUE(OVRenderSequence::finishFrame(&job, 1000).isEmpty());
    EXPECT_TRUE(QFile::exists(base + QStringLiteral("00013.png")));
    EXPECT_EQ(job.image()->text(QStringLiteral("Time")), QStringLiteral("1s"));
}

TEST(RenderSequence, AStillWritesNoFileAndKeepsItsNumber)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    OVCore job(nullptr);
    makeSequenceJob(job, folder.filePath(QStringLiteral("s_")), 4, QStringLiteral("Image"), "png");
    job.setBackgroundInstanceIsSequence(false);
    // 3600000 ms = one hour.
    EXPECT_TRUE(OVRenderSequence::finishFrame(&job, 3600000).isEmpty());
    EXPECT_EQ(job.image()->text(QStringLiteral("Time")), QStringLiteral("1h 0m 0s"));
    EXPECT_TRUE(job.image()->text(QStringLiteral("Frame")).isEmpty());
    EXPECT_EQ(job.backgroundInstanceContinuousFrame(), 4);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

TEST(RenderSequence, AFailedWriteIsReportedWithItsPathAndTheNumberAdvances)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A folder that does not exist cannot take the file.
    const QString base = folder.filePath(QStringLiteral("missing/seq_"));
    OVCore job(nullptr);
    makeSequenceJob(job, base, 3, QStringLiteral("Image"), "png");

    const QString failure = OVRenderSequence::finishFrame(&job, 10);
    EXPECT_TRUE(failure.contains(base + QStringLiteral("00003.png"))) << qPrintable(failure);
    EXPECT_EQ(job.backgroundInstanceContinuousFrame(), 4);

    // A job whose layer names none of the three is reported too, not silently skipped.
    QTemporaryDir other;
    OVCore noLayer(nullptr);
    makeSequenceJob(noLayer, other.filePath(QStringLiteral("n_")), 0, QString(), "png");
    EXPECT_FALSE(OVRenderSequence::finishFrame(&noLayer, 10).isEmpty());
    EXPECT_EQ(noLayer.backgroundInstanceContinuousFrame(), 1);
}

namespace {

// A UI-less core with the small scene at 16 x 16 in Preview quality, queued on main as the
// render window queues a sequence, but without any render window.
OVCore *queueSequence(
    OVCore &main, int start, int end, int step, const QString &base, const QString &layer)
{
    OVCore *job = CoreTest::makeRenderJob(16, 16, int(LTTracer::Preview));
    job->setBackgroundInstanceStartFrame(start);
    job->setBackgroundInstanceCurrentFrame(start);
    job->setBackgroundInstanceEndFrame(end);
    job->setBackgroundInstanceStepFrame(step);
    job->setBackgroundInstanceContinuousFrame(start);
    job->setBackgroundInstanceIsSequence(true);
    job->setBackgroundInstanceSequenceFileName(base);
    job->setBackgroundInstanceSequenceLayer(layer);
    job->setBackgroundInstanceImageFormat("png", 100);
    main.backgroundInstances().append(job);
    QObject::connect(
        job, &OVCore::backgroundInstanceFinished, &main, &OVCore::finishedBackgroundInstance);
    QObject::connect(
        job, &OVCore::backgroundInstanceProgress, &main, &OVCore::progressBackgroundInstance);
    return job;
}

// A hosted main core without a render window, and a folder for the frame files.
struct WindowlessQueue
{
    QTemporaryDir folder;
    FakeCoreHost host;
    OVCore main {&host};

    // Queues a sequence of start..end by step into <folder>/<relativeBase> with the layer
    // "Image", starts it and waits until the queue is empty; false when it did not empty in time.
    bool runSequence(int start, int end, int step, const QString &relativeBase)
    {
        OVCore *job = queueSequence(
            main, start, end, step, folder.filePath(relativeBase), QStringLiteral("Image"));
        job->startBackgroundInstance();
        return QTest::qWaitFor(
            [this] { return main.backgroundInstances().isEmpty(); }, QueueWaitMs);
    }
};

} // namespace

TEST(RenderSequence, TheMainCoreWritesFramesWhenNoWindowIsOpen)
{
    WindowlessQueue queue;
    ASSERT_TRUE(queue.folder.isValid());
    QTemporaryDir &folder = queue.folder;
    OVCore &main = queue.main;
    const FakeCoreHost &host = queue.host;
    const QString base = folder.filePath(QStringLiteral("seq_"));
    // Scene frames 0, 3 (3 + 3 = 6 lies after 4): two files, numbered from the first frame.
    ASSERT_TRUE(queue.runSequence(0, 4, 3, QStringLiteral("seq_")));

    const QStringList expectedFiles
        = {QStringLiteral("seq_00000.png"), QStringLiteral("seq_00001.png")};
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name), expectedFiles);
    // The history images carry their time and file number, so that a window opened later lists
    // them as sequence frames.
    ASSERT_EQ(main.renderHistory().size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(main.renderHistory().at(i).text(QStringLiteral("Time")).isEmpty());
        EXPECT_EQ(main.renderHistory().at(i).text(QStringLiteral("Frame")),
            QStringLiteral("Frame %1").arg(i));
    }
    const QImage first(base + QStringLiteral("00000.png"));
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), QSize(16, 16));
    EXPECT_FALSE(first.hasAlphaChannel());
    EXPECT_TRUE(host.statusMessages.isEmpty());
}

TEST(RenderSequence, AFailedWriteWithoutWindowGoesToTheStatusBar)
{
    WindowlessQueue queue;
    ASSERT_TRUE(queue.folder.isValid());
    OVCore &main = queue.main;
    const FakeCoreHost &host = queue.host;
    const QString base = queue.folder.filePath(QStringLiteral("missing/seq_"));
    ASSERT_TRUE(queue.runSequence(10, 11, 1, QStringLiteral("missing/seq_")));

    // Both frames are reported, each with its own number: the second did not reuse 00010.
    QStringList texts;
    for (const auto &message : host.statusMessages)
        texts.append(message.first);
    ASSERT_EQ(texts.size(), 2) << qPrintable(texts.join(QLatin1Char('|')));
    EXPECT_TRUE(texts.at(0).contains(base + QStringLiteral("00010.png")));
    EXPECT_TRUE(texts.at(1).contains(base + QStringLiteral("00011.png")));
    EXPECT_EQ(main.renderHistory().size(), 2);
}
