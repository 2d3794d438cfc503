// Saving render images (the writer with the format settings and the Save Image prompt), the frame
// stamp and the short duration text. Settings live in a sandbox; files in a temporary folder.

#include "coretestsupport.h"

#include "ovcore.h"

#include "itracer.h"
#include "lton_ovnode.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using CoreTest::FakeCoreHost;
using CoreTest::SettingsSandbox;

constexpr int RenderWaitMs = 60000;

// A 4 x 2 picture with alpha (not premultiplied): opaque red, blue at alpha 0x40, transparent,
// opaque white; second row opaque green.
QImage testPicture()
{
    QImage image(4, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 0, 0, 255));
    image.setPixel(1, 0, qRgba(0, 0, 255, 0x40));
    image.setPixel(2, 0, qRgba(0, 0, 0, 0));
    image.setPixel(3, 0, qRgba(255, 255, 255, 255));
    for (int x = 0; x < 4; ++x)
        image.setPixel(x, 1, qRgba(0, 255, 0, 255));
    return image;
}

// The alpha values of testPicture as 8-bit grey levels.
QImage alphaOfTestPicture()
{
    QImage alpha(4, 2, QImage::Format_Grayscale8);
    const uchar rows[2][4] = {{255, 0x40, 0, 255}, {255, 255, 255, 255}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x)
            alpha.scanLine(y)[x] = rows[y][x];
    }
    return alpha;
}

// What Qt's writer makes of image in format at quality: the reference a written file must match.
QByteArray encoded(const QImage &image, const char *format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image)) << qPrintable(writer.errorString());
    return bytes;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool writerSupports(const char *format)
{
    return QImageWriter::supportedImageFormats().contains(QByteArray(format));
}

QString lastSavedImageLocation()
{
    return QSettings().value(QStringLiteral("LastSavedImageLocation")).toString();
}

// A UI-less core with the small scene whose render image is width x height, filled with fill.
std::unique_ptr<OVCore> makeStampCore(int width, int height, QRgb fill)
{
    CoreTest::registerNodeTypes();
    auto core = std::make_unique<OVCore>(nullptr);
    CoreTest::addPlainMaterial(CoreTest::makeSmallScene(*core));
    core->initCamera(true);
    EXPECT_NE(core->camera(), nullptr);
    if (core->camera()) {
        core->camera()->paramContainer()->setIntParam(QStringLiteral("pixWidth"), width);
        core->camera()->paramContainer()->setIntParam(QStringLiteral("pixHeight"), height);
    }
    EXPECT_TRUE(core->adjustImage(true));
    core->image()->fill(fill);
    return core;
}

// The stamp as it must look: the bottom 16 rows black, the caption in white with the default
// font at 13 pixels, 5 pixels in from the left and 1 up from the bottom.
QImage expectedStamp(QImage image, const QString &caption)
{
    QPainter painter(&image);
    QFont font;
    font.setPixelSize(13);
    painter.setFont(font);
    painter.fillRect(QRect(0, image.height() - 16, image.width(), 16), Qt::black);
    painter.setPen(Qt::white);
    painter.drawText(QRect(5, 0, image.width() - 5, image.height() - 1),
        Qt::AlignBottom | Qt::AlignLeft, caption);
    painter.end();
    return image;
}

// The band (bottom 16 rows) holds only greys from black to white, some of them white; the rows
// above keep fill.
void expectStampBand(const QImage &image, QRgb fill)
{
    int white = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (y < image.height() - 16) {
                ASSERT_EQ(pixel, fill) << x << ", " << y;
                continue;
            }
            ASSERT_EQ(qAlpha(pixel), 255) << x << ", " << y;
            ASSERT_TRUE(qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel))
                << x << ", " << y;
            if (pixel == qRgb(255, 255, 255))
                ++white;
            // Nothing is written left of the text's start.
            if (x < 5) {
                ASSERT_EQ(pixel, qRgb(0, 0, 0)) << x << ", " << y;
            }
        }
    }
    EXPECT_GT(white, 0);
}

} // namespace

TEST(ImageSave, MsToShortString)
{
    struct Case
    {
        int ms;
        const char *expected;
    };
    const Case cases[] = {
        {0, "0s"},
        // Milliseconds are dropped: 999 / 1000 = 0.
        {999, "0s"},
        {59999, "59s"},
        {60000, "1m 0s"},
        // 61,000 = 1 min 1 s.
        {61000, "1m 1s"},
        // 3,599,999 = 59 min 59.999 s.
        {3599999, "59m 59s"},
        {3600000, "1h 0m 0s"},
        // 3,601,000 = 1 h 0 min 1 s: the minutes are shown once there are hours.
        {3601000, "1h 0m 1s"},
        // 3,723,004 = 3,600,000 + 2 * 60,000 + 3 * 1000 + 4.
        {3723004, "1h 2m 3s"},
        // 36,000,000 = 10 h.
        {36000000, "10h 0m 0s"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(OVCore::msToShortString(c.ms), QString::fromLatin1(c.expected));
    }
}

TEST(ImageSave, FrameStampCaption)
{
    const QRgb grey = qRgb(128, 128, 128);
    struct Case
    {
        const char *name;
        int samples;
        int ms;
        int width;
        const char *caption;
    };
    const Case cases[] = {
        {"Garden", 16, 3723004, 640,
            "Ovaldra 3D v1.6 | Garden | Render Time 1h 2m 3s | 16 Primary Rays"},
        {"Garden", 1, 59999, 640, "Ovaldra 3D v1.6 | Garden | Render Time 59s | 1 Primary Ray"},
        {"Yard", 2, 60000, 640, "Ovaldra 3D v1.6 | Yard | Render Time 1m 0s | 2 Primary Rays"},
        // A name that looks like a placeholder stays as it is.
        {"Scene %3", 4, 1000, 640, "Ovaldra 3D v1.6 | Scene %3 | Render Time 1s | 4 Primary Rays"},
        // Narrower than the caption: only its beginning shows.
        {"Garden", 16, 3723004, 90,
            "Ovaldra 3D v1.6 | Garden | Render Time 1h 2m 3s | 16 Primary Rays"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        SCOPED_TRACE(c.width);
        auto core = makeStampCore(c.width, 40, grey);
        core->setName(QString::fromLatin1(c.name));
        ASSERT_GE(
            core->tracer()->paramContainer()->setIntParam(QStringLiteral("samples"), c.samples), 0);
        const QImage before = core->image()->copy();

        core->drawFrameStamp(c.ms);

        expectStampBand(*core->image(), grey);
        EXPECT_EQ(*core->image(), expectedStamp(before, QString::fromLatin1(c.caption)));
    }
}

TEST(ImageSave, FrameStampIsPartOfARenderWhenSwitchedOn)
{
    struct Case
    {
        const char *name;
        int frameStamp;
    };
    const Case cases[] = {{"stamp on", 1}, {"stamp off", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto core = makeStampCore(64, 40, 0);
        core->setName(QStringLiteral("Garden"));
        VAZevir::IParameterContainer *settings = core->tracer()->paramContainer();
        ASSERT_GE(settings->setIntParam(QStringLiteral("frameStamp"), c.frameStamp), 0);
        ASSERT_GE(settings->setIntParam(QStringLiteral("samples"), 1), 0);
        QSignalSpy finished(core.get(), &OVCore::backgroundInstanceFinished);

        core->start();
        ASSERT_TRUE(core->wait(RenderWaitMs));
        ASSERT_TRUE(finished.count() == 1 || finished.wait(RenderWaitMs));

        const QImage &image = *core->image();
        // The sphere is rendered above the band either way.
        EXPECT_EQ(qAlpha(image.pixel(32, 20)), 255);
        if (c.frameStamp) {
            // The band is opaque greys, some white; nothing of the scene shows through.
            int white = 0;
            for (int y = 24; y < 40; ++y) {
                for (int x = 0; x < 64; ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    EXPECT_EQ(qAlpha(pixel), 255);
                    EXPECT_TRUE(qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel));
                    white += pixel == qRgb(255, 255, 255) ? 1 : 0;
                }
            }
            EXPECT_GT(white, 0);
        } else {
            // The corner sees nothing of the scene: transparent.
            EXPECT_EQ(image.pixel(0, 39), 0u);
        }
    }
}

TEST(ImageSave, WriteRenderImageLayersAndFormats)
{
    if (!writerSupports("jpg") || !writerSupports("png"))
        GTEST_SKIP() << "the image writer lacks png or jpg";
    const QImage picture = testPicture();
    struct Case
    {
        const char *name;
        const char *formatSetting; // null: not set
        int qualitySetting; // -1: not set
        const char *fileName; // in the temporary folder
        const char *layer;
        const char *expectedFile; // in the temporary folder
        QByteArray expectedBytes;
    };
    const Case cases[] = {
        // No settings: PNG at quality 100, the layer with its alpha.
        {"image with alpha, no settings", nullptr, -1, "foo", "Image + Alpha (*.png)", "foo.png",
            encoded(picture, "png", 100)},
        // "jpg" in lower case matches the writer's jpg; quality 85 is passed on.
        {"jpg at 85", "jpg", 85, "foo", "Image (*.jpg)", "foo.jpg",
            encoded(picture.convertToFormat(QImage::Format_RGB32), "jpg", 85)},
        // Upper case settings name the same format.
        {"JPG at 60", "JPG", 60, "shot", "Image (*.jpg)", "shot.jpg",
            encoded(picture.convertToFormat(QImage::Format_RGB32), "jpg", 60)},
        {"opaque image", "PNG", -1, "foo", "Image (*.png)", "foo.png",
            encoded(picture.convertToFormat(QImage::Format_RGB32), "png", 100)},
        {"alpha channel", nullptr, -1, "foo", "Alpha (*.png)", "foo.png",
            encoded(alphaOfTestPicture(), "png", 100)},
        // A name that ends in the format, whatever its case, gets no second extension.
        {"upper-case extension", nullptr, -1, "shot.PNG", "Image + Alpha (*.png)", "shot.PNG",
            encoded(picture, "png", 100)},
        // Nor does one ending in its letters without a dot.
        {"letters without a dot", nullptr, -1, "shotpng", "Image + Alpha (*.png)", "shotpng",
            encoded(picture, "png", 100)},
        // Another format's extension is kept and the format's appended.
        {"other extension", nullptr, -1, "foo.jpg", "Image + Alpha (*.png)", "foo.jpg.png",
            encoded(picture, "png", 100)},
        // The layer is found in a bare filter text too.
        {"bare layer name", nullptr, 50, "foo", "Image + Alpha", "foo.png",
            encoded(picture, "png", 50)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SettingsSandbox sandbox;
        QSettings settings;
        if (c.formatSetting)
            settings.setValue(QStringLiteral("General::DefaultImageFormat"),
                QString::fromLatin1(c.formatSetting));
        if (c.qualitySetting >= 0)
            settings.setValue(
                QStringLiteral("General::DefaultImageFormatQuality"), c.qualitySetting);
        settings.sync();
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        FakeCoreHost host;
        OVCore core(&host);

        EXPECT_TRUE(core.writeRenderImage(picture, folder.filePath(QString::fromLatin1(c.fileName)),
            QString::fromLatin1(c.layer)));

        const QString expectedPath = folder.filePath(QString::fromLatin1(c.expectedFile));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
            QStringList {QString::fromLatin1(c.expectedFile)});
        EXPECT_EQ(fileBytes(expectedPath), c.expectedBytes);
        EXPECT_EQ(lastSavedImageLocation(), expectedPath);
        EXPECT_EQ(host.callCount(QStringLiteral("message")), 0);
    }
}

TEST(ImageSave, WrittenLayersReadBackAsTheirKind)
{
    SettingsSandbox sandbox;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    OVCore core(nullptr);
    const QImage picture = testPicture();

    // Alpha: an 8-bit grey picture of the alpha values.
    ASSERT_TRUE(core.writeRenderImage(
        picture, folder.filePath(QStringLiteral("a")), QStringLiteral("Alpha (*.png)")));
    const QImage alpha(folder.filePath(QStringLiteral("a.png")));
    ASSERT_FALSE(alpha.isNull());
    EXPECT_EQ(alpha.depth(), 8);
    EXPECT_TRUE(alpha.isGrayscale());
    const int alphaValues[] = {255, 0x40, 0, 255};
    for (int x = 0; x < 4; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(alpha.pixel(x, 0), qRgb(alphaValues[x], alphaValues[x], alphaValues[x]));
        EXPECT_EQ(alpha.pixel(x, 1), qRgb(255, 255, 255));
    }

    // Image: opaque, the opaque pixels unchanged.
    ASSERT_TRUE(core.writeRenderImage(
        picture, folder.filePath(QStringLiteral("i")), QStringLiteral("Image (*.png)")));
    const QImage opaque(folder.filePath(QStringLiteral("i.png")));
    ASSERT_FALSE(opaque.isNull());
    EXPECT_FALSE(opaque.hasAlphaChannel());
    EXPECT_EQ(opaque.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(opaque.pixel(3, 0), qRgb(255, 255, 255));
    EXPECT_EQ(qAlpha(opaque.pixel(2, 0)), 255);

    // Image + Alpha: the alpha values stay.
    ASSERT_TRUE(core.writeRenderImage(
        picture, folder.filePath(QStringLiteral("ia")), QStringLiteral("Image + Alpha (*.png)")));
    const QImage withAlpha(folder.filePath(QStringLiteral("ia.png")));
    ASSERT_FALSE(withAlpha.isNull());
    EXPECT_TRUE(withAlpha.hasAlphaChannel());
    EXPECT_EQ(withAlpha.pixel(1, 0), qRgba(0, 0, 255, 0x40));
    EXPECT_EQ(qAlpha(withAlpha.pixel(2, 0)), 0);
}

TEST(ImageSave, FormatTheWriterLacksWritesTheFirstSupportedOne)
{
    const QList<QByteArray> formats = QImageWriter::supportedImageFormats();
    ASSERT_FALSE(formats.isEmpty());
    const QString first = QString::fromLatin1(formats.first()).toLower();
    SettingsSandbox sandbox;
    QSettings().setValue(QStringLiteral("General::DefaultImageFormat"), QStringLiteral("xyz"));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    OVCore core(nullptr);

    ASSERT_TRUE(core.writeRenderImage(
        testPicture(), folder.filePath(QStringLiteral("foo")), QStringLiteral("Image")));

    // The extension names the format that was written, not the one of the settings.
    const QString written = folder.filePath(QStringLiteral("foo.") + first);
    EXPECT_EQ(
        QDir(folder.path()).entryList(QDir::Files), QStringList {QStringLiteral("foo.") + first});
    QImageReader reader(written);
    EXPECT_EQ(reader.format().toLower(), formats.first().toLower());
    EXPECT_EQ(lastSavedImageLocation(), written);
}

TEST(ImageSave, FailedWriteIsReportedAndNotRemembered)
{
    struct Case
    {
        const char *name;
        const char *fileName; // in the temporary folder
        const char *layer;
    };
    const Case cases[] = {
        {"missing folder", "missing/foo", "Image (*.png)"},
        // A filter of no known layer leaves nothing to write.
        {"unknown layer", "foo", "Depth (*.png)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SettingsSandbox sandbox;
        QSettings().setValue(
            QStringLiteral("LastSavedImageLocation"), QStringLiteral("/previous/shot.png"));
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        FakeCoreHost host;
        OVCore core(&host);
        host.calls.clear();

        const QString name = folder.filePath(QString::fromLatin1(c.fileName));
        EXPECT_FALSE(core.writeRenderImage(testPicture(), name, QString::fromLatin1(c.layer)));

        ASSERT_EQ(host.callCount(QStringLiteral("message:")), 1);
        const QString warning = host.calls.filter(QStringLiteral("message:")).first();
        EXPECT_TRUE(warning.contains(QStringLiteral("could not be saved"))) << qPrintable(warning);
        EXPECT_TRUE(warning.contains(name + QStringLiteral(".png"))) << qPrintable(warning);
        EXPECT_EQ(lastSavedImageLocation(), QStringLiteral("/previous/shot.png"));
        EXPECT_FALSE(QFileInfo::exists(name + QStringLiteral(".png")));
    }

    // A UI-less core has nobody to tell; the write still fails and nothing is remembered.
    SettingsSandbox sandbox;
    QTemporaryDir folder;
    OVCore core(nullptr);
    EXPECT_FALSE(core.writeRenderImage(
        testPicture(), folder.filePath(QStringLiteral("missing/foo")), QStringLiteral("Image")));
    EXPECT_TRUE(lastSavedImageLocation().isEmpty());
}

TEST(ImageSave, SaveImageAsksTheHostForNameAndLayer)
{
    if (!writerSupports("jpg"))
        GTEST_SKIP() << "the image writer lacks jpg";
    struct Case
    {
        const char *name;
        const char *formatSetting; // null: not set
        QStringList expectedFilters;
    };
    const Case cases[] = {
        {"no settings", nullptr,
            {QStringLiteral("Image (*.png)"), QStringLiteral("Image + Alpha (*.png)"),
                QStringLiteral("Alpha (*.png)")}},
        {"jpg", "jpg",
            {QStringLiteral("Image (*.jpg)"), QStringLiteral("Image + Alpha (*.jpg)"),
                QStringLiteral("Alpha (*.jpg)")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SettingsSandbox sandbox;
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QSettings settings;
        settings.setValue(QStringLiteral("LastSavedImageLocation"), folder.path());
        if (c.formatSetting)
            settings.setValue(QStringLiteral("General::DefaultImageFormat"),
                QString::fromLatin1(c.formatSetting));
        settings.sync();
        FakeCoreHost host;
        OVCore core(&host);
        host.imageFileAnswer = folder.filePath(QStringLiteral("render"));
        host.imageFilterAnswer = c.expectedFilters.at(2);
        QImage picture = testPicture();

        core.saveImage(picture);

        EXPECT_EQ(host.callCount(QStringLiteral("chooseImageFile:Save Image")), 1);
        EXPECT_EQ(host.lastImageFileRequest.folder, folder.path());
        EXPECT_EQ(host.lastImageFileRequest.filters, c.expectedFilters);
        EXPECT_EQ(host.lastImageFileRequest.fileTypeLabel, QStringLiteral("Layer:"));
        // The chosen layer, alpha, went into the file named with the format's extension.
        const QString extension = c.formatSetting ? QStringLiteral(".jpg") : QStringLiteral(".png");
        const QString written = folder.filePath(QStringLiteral("render") + extension);
        const QImage readBack(written);
        ASSERT_FALSE(readBack.isNull());
        EXPECT_TRUE(readBack.isGrayscale());
        EXPECT_EQ(lastSavedImageLocation(), written);
    }
}

TEST(ImageSave, CancelledSaveWritesNothing)
{
    SettingsSandbox sandbox;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QSettings().setValue(QStringLiteral("LastSavedImageLocation"), folder.path());
    FakeCoreHost host;
    OVCore core(&host);
    host.imageFilterAnswer = QStringLiteral("Image (*.png)");
    QImage picture = testPicture();

    core.saveImage(picture);

    EXPECT_EQ(host.callCount(QStringLiteral("chooseImageFile:")), 1);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(lastSavedImageLocation(), folder.path());
    EXPECT_EQ(host.callCount(QStringLiteral("message:")), 0);

    // A UI-less core shows no dialog.
    OVCore uiLess(nullptr);
    uiLess.saveImage(picture);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}
