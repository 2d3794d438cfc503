// The brush texture tiles, the brush resource cache, the brush image utilities with their 3 x 3
// filters and outline, and the falloff preview (a column of tiles beside a preview is kept as
// brush_tiles.png when OVALDRA_SCREENSHOT_DIR is set).

#include "brush/brushutilities.h"
#include "brush/brushview.h"
#include "options/gradientbuilder.h"
#include "options/resourcemanager.h"
#include "support/skintestsupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The tests set the skin value under exactly this spelling; another one would name a different
// key.
const QString HighlightKey = QStringLiteral("LayerView.hightlight");

// A square picture of side in background with a centred disc of radius side / 4 in disc.
QImage discPicture(int side, const QColor &background, const QColor &disc)
{
    // RGB32 has no alpha, so whatever transparency a mask tile shows must come from brightness.
    // With side 32 the disc has its centre at (16, 16) and radius 8, which puts (1, 1) in the
    // background and (16, 16) in the disc.
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(background);
    QPainter painter(&picture);
    // Without a pen no outline widens the disc, and without antialiasing the picture has just the
    // two colours.
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc);
    painter.drawEllipse(QPointF(side / 2.0, side / 2.0), side / 4.0, side / 4.0);
    return picture;
}

QString savePicture(const QTemporaryDir &dir, const QString &name, const QImage &picture)
{
    const QString path = dir.filePath(name);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one. A failed save is reported here and the test goes on.
    EXPECT_TRUE(picture.save(path, "PNG")) << qPrintable(path);
    return path;
}

// Serves to make files with a picture's name and no picture in them. The file is closed when the
// function returns, so the caller finds the bytes on disk.
QString writeBytes(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

void sendRelease(QWidget *widget, const QPoint &at, Qt::MouseButton button)
{
    // The released button is named, while the set of buttons still held is empty, as after a real
    // release. No press is sent first.
    QMouseEvent release(QEvent::MouseButtonRelease, at, button, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

// ---- Texture tiles

TEST(BrushTile, AMaskFileGivesWhiteWhereItIsLightAndTransparencyWhereItIsDark)
{
    QTemporaryDir dir;
    const struct
    {
        const char *name;
        QColor background;
        QColor disc;
        int outsideAlpha;
        int centreAlpha;
    } cases[] = {
        {"white_with_black.png", Qt::white, Qt::black, 255, 0},
        {"black_with_white.png", Qt::black, Qt::white, 0, 255},
    };
    for (const auto &c : cases) {
        const QString path
            = savePicture(dir, QString::fromLatin1(c.name), discPicture(32, c.background, c.disc));
        BrushView tile(QFileInfo(path), BrushView::AlphaMask, nullptr);
        const QImage texture = tile.image();
        // The pixels read below need this size, so another one ends the test.
        ASSERT_EQ(texture.size(), QSize(32, 32)) << c.name;
        EXPECT_EQ(texture.format(), QImage::Format_ARGB32_Premultiplied) << c.name;
        EXPECT_EQ(qAlpha(texture.pixel(1, 1)), c.outsideAlpha) << c.name;
        EXPECT_EQ(qAlpha(texture.pixel(16, 16)), c.centreAlpha) << c.name;
        // Red never shows: opaque pixels are white.
        const QRgb opaque = c.outsideAlpha ? texture.pixel(1, 1) : texture.pixel(16, 16);
        // One of the two points is opaque in each case: the corner in the first, the centre in the
        // second.
        EXPECT_EQ(opaque, qRgba(255, 255, 255, 255)) << c.name;
    }
}

TEST(BrushTile, PreviewsAreScaledToThirtyTwoOnTheirLongerSide)
{
    QTemporaryDir dir;
    const struct
    {
        QSize picture;
        QSize preview;
    } cases[] = {
        {QSize(64, 16), QSize(32, 8)},
        {QSize(16, 64), QSize(8, 32)},
        {QSize(20, 20), QSize(32, 32)},
    };
    // The scale is 32 over the longer side: 64 x 16 is halved to 32 x 8, and 20 x 20 is enlarged
    // to 32 x 32. Each case writes over the same p.png, so a tile that showed a picture remembered
    // by path would have the size of the case before.
    for (const auto &c : cases) {
        QImage picture(c.picture, QImage::Format_RGB32);
        picture.fill(Qt::darkGray);
        const QString path = savePicture(dir, QStringLiteral("p.png"), picture);
        for (BrushView::Type type : {BrushView::AlphaMask, BrushView::Image}) {
            BrushView tile(QFileInfo(path), type, nullptr);
            // The preview is found by its object name, widget; the text label beside it is called
            // label.
            const auto *preview = tile.findChild<QLabel *>(QStringLiteral("widget"));
            ASSERT_NE(preview, nullptr);
            EXPECT_EQ(preview->pixmap(Qt::ReturnByValue).size(), c.preview) << c.picture.width();
            // A mask's preview is the file itself, not the white texture.
            EXPECT_EQ(preview->pixmap(Qt::ReturnByValue).toImage().pixel(0, 0),
                QColor(Qt::darkGray).rgb());
        }
    }
}

TEST(BrushTile, TheFormAndTheLabelOfAFileTile)
{
    QTemporaryDir dir;
    const QString path
        = savePicture(dir, QStringLiteral("name.part.png"), discPicture(8, Qt::white, Qt::black));
    BrushView tile(QFileInfo(path), BrushView::Image, nullptr);
    EXPECT_EQ(tile.objectName(), QStringLiteral("BrushView"));
    EXPECT_EQ(tile.size(), QSize(313, 50));
    // 16777215 is Qt's largest widget size, so the width is unlimited while the height stays at
    // 50.
    EXPECT_EQ(tile.maximumSize(), QSize(16777215, 50));
    EXPECT_EQ(tile.windowTitle(), QStringLiteral("Form"));
    EXPECT_NE(tile.findChild<QHBoxLayout *>(QStringLiteral("horizontalLayout")), nullptr);
    const auto *label = tile.findChild<QLabel *>(QStringLiteral("label"));
    ASSERT_NE(label, nullptr);
    // The label is the file name up to its first dot, so name.part.png gives name and not
    // name.part.
    EXPECT_EQ(label->text(), QStringLiteral("name"));
    const auto *preview = tile.findChild<QLabel *>(QStringLiteral("widget"));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->minimumSize(), QSize(32, 32));
    EXPECT_EQ(preview->maximumSize(), QSize(32, 32));
    EXPECT_EQ(preview->frameShape(), QFrame::StyledPanel);
    // A file tile has neither name nor uuid of its own.
    EXPECT_TRUE(tile.name().isEmpty());
    EXPECT_TRUE(tile.uuid().isEmpty());

    // A tile made from a picture in memory takes its label from the name passed in. The 10 x 40
    // picture is shown at 32 / 40 = 0.8 of its size, 8 x 32, while image() returns it unscaled.
    QImage picture(10, 40, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::blue);
    BrushView memory(
        picture, QStringLiteral("Blue"), QStringLiteral("{1}"), BrushView::Image, nullptr);
    EXPECT_EQ(memory.name(), QStringLiteral("Blue"));
    EXPECT_EQ(memory.uuid(), QStringLiteral("{1}"));
    EXPECT_EQ(memory.findChild<QLabel *>(QStringLiteral("label"))->text(), QStringLiteral("Blue"));
    EXPECT_EQ(
        memory.findChild<QLabel *>(QStringLiteral("widget"))->pixmap(Qt::ReturnByValue).size(),
        QSize(8, 32));
    EXPECT_EQ(memory.image(), picture);
}

TEST(BrushTile, EveryReleaseEmitsTheBrushAndOnlyTheOwnerActivates)
{
    QImage picture(4, 4, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::green);
    BrushView tile(picture, QStringLiteral("g"), QString(), BrushView::Image, nullptr);
    QSignalSpy activated(&tile, &BrushView::brushActivate);
    sendRelease(&tile, QPoint(3, 3), Qt::LeftButton);
    sendRelease(&tile, QPoint(3, 3), Qt::RightButton);
    // The left and the right button count alike.
    ASSERT_EQ(activated.count(), 2);
    for (const QList<QVariant> &emitted : activated) {
        const QBrush brush = emitted.at(0).value<QBrush>();
        // The brush carries the picture as its texture, so a receiver can paint with it without
        // asking the tile.
        EXPECT_EQ(brush.style(), Qt::TexturePattern);
        EXPECT_EQ(brush.textureImage(), picture);
    }
    // The releases have not changed the tile's own state; whoever receives the signal has to call
    // setActivate().
    EXPECT_FALSE(tile.isActivate());
}

TEST(BrushTile, TheActiveTileIsFilledWithTheSkinHighlight)
{
    ScopedSkinValues skin;
    // A colour that is unlikely to occur otherwise, so finding it at the corner means that the
    // highlight was painted.
    skin.set(HighlightKey, QColor(10, 200, 30));
    QImage picture(4, 4, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::green);
    BrushView tile(picture, QString(), QString(), BrushView::Image, nullptr);
    // Near the top right corner, at (311, 1) for a tile 313 wide, away from the preview and the
    // text. The same point is read before and after activation, so the first check shows that the
    // colour comes from the active state.
    const QPoint corner(tile.width() - 2, 1);
    EXPECT_NE(QColor(tile.grab().toImage().pixel(corner)), QColor(10, 200, 30));
    tile.setActivate(true);
    EXPECT_TRUE(tile.isActivate());
    EXPECT_EQ(QColor(tile.grab().toImage().pixel(corner)), QColor(10, 200, 30));
}

TEST(BrushTile, ARefusedFileGivesAnEmptyTexture)
{
    QTemporaryDir dir;
    const QString cases[] = {
        writeBytes(dir, QStringLiteral("garbage.png"), QByteArray("not a picture at all")),
        dir.filePath(QStringLiteral("missing.png")),
    };
    // A file that exists but cannot be decoded and a file that does not exist must end alike, with
    // a null texture and no preview, for both types of tile.
    for (const QString &path : cases) {
        for (BrushView::Type type : {BrushView::AlphaMask, BrushView::Image}) {
            BrushView tile(QFileInfo(path), type, nullptr);
            EXPECT_TRUE(tile.image().isNull()) << qPrintable(path);
            EXPECT_TRUE(tile.findChild<QLabel *>(QStringLiteral("widget"))
                            ->pixmap(Qt::ReturnByValue)
                            .isNull());
        }
    }
}

// ---- Resource cache (the flush is sent as the timer's event; one case of the image options'
// tests waits for the real timer)

void flush(ResourceManager *manager)
{
    // startTimer() does not give out the id 0 for a running timer, so the manager has to flush on
    // a timer event whatever its id. The event is handled before sendEvent() returns, and no test
    // has to wait.
    QTimerEvent event(0);
    QCoreApplication::sendEvent(manager, &event);
}

TEST(BrushCache, ImagesOutliveTheirFileOnlyUntilTheFlush)
{
    QTemporaryDir dir;
    const QString path
        = savePicture(dir, QStringLiteral("a.png"), discPicture(12, Qt::red, Qt::blue));
    ResourceManager *manager = ResourceManager::instance();
    // The first request reads the file, keeps the image and starts the timer.
    EXPECT_EQ(manager->image(path).size(), QSize(12, 12));
    EXPECT_TRUE(manager->isTimerRunning());
    // With the file gone, the second request can only be answered from the cache.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(manager->image(path).size(), QSize(12, 12));
    flush(manager);
    EXPECT_FALSE(manager->isTimerRunning());
    EXPECT_EQ(manager->cachedImageCount(), 0);
    // The flush dropped the image, so the manager tries the file again and finds nothing.
    EXPECT_TRUE(manager->image(path).isNull());
    // The null image is cached like a good one: a file written now is not read.
    savePicture(dir, QStringLiteral("a.png"), discPicture(12, Qt::red, Qt::blue));
    EXPECT_TRUE(manager->image(path).isNull());
    // The manager is shared by all tests, so the null image is flushed away before the next one.
    flush(manager);
}

TEST(BrushCache, PreviewsKeepTheFirstSizeAndAnInvalidSizeLeavesTheImageUnscaled)
{
    QTemporaryDir dir;
    const QString first
        = savePicture(dir, QStringLiteral("f.png"), discPicture(100, Qt::red, Qt::blue));
    const QString whole
        = savePicture(dir, QStringLiteral("w.png"), discPicture(40, Qt::red, Qt::blue));
    ResourceManager *manager = ResourceManager::instance();
    // Previews are kept by path alone: the request for 32 x 32 gets the 64 x 64 picture made for
    // the first one. An invalid size, as in QSize(), means no scaling, so 40 stays 40.
    EXPECT_EQ(manager->preview(first, QSize(64, 64), Qt::KeepAspectRatio).size(), QSize(64, 64));
    EXPECT_EQ(manager->preview(first, QSize(32, 32), Qt::KeepAspectRatio).size(), QSize(64, 64));
    EXPECT_EQ(manager->preview(whole, QSize(), Qt::KeepAspectRatio).size(), QSize(40, 40));
    EXPECT_TRUE(
        manager->preview(dir.filePath(QStringLiteral("none.png")), QSize(8, 8), Qt::KeepAspectRatio)
            .isNull());
    flush(manager);
}

TEST(BrushCache, AfterTheFlushKnownPreviewsAndFalloffsReadNothing)
{
    QTemporaryDir dir;
    const QImage shape = discPicture(24, Qt::black, Qt::white);
    const QString path = savePicture(dir, QStringLiteral("s.png"), shape);
    ResourceManager *manager = ResourceManager::instance();
    // The preview must be asked for while the file still exists, as must the falloff below; only
    // then can both be answered later without it.
    const QPixmap preview = manager->preview(path, QSize(12, 12), Qt::IgnoreAspectRatio);
    // Built apart from the manager's own falloff, so the comparison tests its contents and not
    // merely that it repeats itself.
    GradientBuilder fresh;
    fresh.buildFactors(manager->image(path));
    const QImage expected = fresh.buildGradient(1.0, 0.5, nullptr);
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(manager->falloff(path).buildGradient(1.0, 0.5, nullptr), expected);

    // From here neither the file nor the cached image is left. An equal preview and an equal
    // falloff therefore come from stores of their own, which the flush does not touch.
    ASSERT_TRUE(QFile::remove(path));
    flush(manager);
    EXPECT_EQ(manager->cachedImageCount(), 0);
    EXPECT_EQ(
        manager->preview(path, QSize(12, 12), Qt::IgnoreAspectRatio).toImage(), preview.toImage());
    EXPECT_EQ(manager->falloff(path).buildGradient(1.0, 0.5, nullptr), expected);
    // Neither went back to the image cache.
    EXPECT_EQ(manager->cachedImageCount(), 0);
}

// ---- Random turns

TEST(BrushRandom, ResultsStayInTheirSetAndOneMillisecondGivesOneValue)
{
    // For 4 the results are 0, 1, -2 and 3: odd values are positive and even ones negative. For -5
    // everything from -4 to 4 is allowed. Both 0 and 1 give only 0.
    const struct
    {
        int range;
        QSet<int> allowed;
    } cases[] = {
        {0, {0}},
        {1, {0}},
        {4, {0, 1, -2, 3}},
        {-5, {-4, -3, -2, -1, 0, 1, 2, 3, 4}},
    };
    for (const auto &c : cases) {
        // The loop runs by time and not by count, because the result depends on the millisecond:
        // more calls within the same one add nothing new. It checks that no value falls outside
        // the set, not that each allowed value turns up.
        QSet<int> seen;
        const QTime start = QTime::currentTime();
        while (start.msecsTo(QTime::currentTime()) < 60)
            seen.insert(random(c.range));
        // subtract() takes the allowed values out of seen; whatever remains was not allowed.
        EXPECT_TRUE(seen.subtract(c.allowed).isEmpty()) << c.range;
    }
    // Two calls between two equal millisecond readings were seeded alike.
    int agreeing = 0;
    for (int attempt = 0; attempt < 200 && agreeing < 3; ++attempt) {
        // The clock is read before and after the two calls. If both readings agree, the calls fell
        // into the same millisecond and must give equal values; otherwise the pair says nothing
        // and is skipped. Three such pairs are enough, and 200 attempts bound the loop.
        const int before = QTime::currentTime().msec();
        const int first = random(1000);
        const int second = random(1000);
        if (QTime::currentTime().msec() != before)
            continue;
        EXPECT_EQ(first, second);
        ++agreeing;
    }
    // If each pair had been skipped, the loop would have compared nothing, so at least one is
    // required.
    EXPECT_GT(agreeing, 0);
}

TEST(BrushRandom, RangesBelowTwoLeaveThePictureUnturned)
{
    // The sides differ, so a quarter turn would show as 3 x 7. The pixel (3, 1) is the middle of
    // the picture.
    QImage picture(7, 3, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    for (int range : {0, 1}) {
        const QImage turned = randomImageRotate(picture, range);
        EXPECT_EQ(turned.size(), picture.size()) << range;
        EXPECT_EQ(turned.pixel(3, 1), picture.pixel(3, 1)) << range;
    }
}

// ---- Bezier

TEST(BrushBezier, PointsAlongTheParabola)
{
    // The point at t is (1 - t)² of the start plus 2t(1 - t) of the control point plus t² of the
    // end. At t = 2 the weights are 1, -4 and 4: x is -16 + 32 = 16 and y is -32.
    const Bezier curve(QPointF(0, 0), QPointF(4, 8), QPointF(8, 0));
    const struct
    {
        double t;
        QPointF point;
    } cases[] = {
        {0.0, QPointF(0, 0)}, {1.0, QPointF(8, 0)},
        {0.5, QPointF(4, 4)}, // a quarter of start + half of control + a quarter of end
        {2.0, QPointF(16, -32)}, // beyond the end, unclamped
    };
    for (const auto &c : cases) {
        const QPointF p = curve.pointAt(c.t);
        EXPECT_NEAR(p.x(), c.point.x(), 1e-9) << c.t;
        EXPECT_NEAR(p.y(), c.point.y(), 1e-9) << c.t;
    }
    EXPECT_EQ(curve.controlPoint(), QPointF(4, 8));
}

// ---- Inset copies and the falloff value

int visibleWidth(const QImage &copy)
{
    // The start values are chosen so that the first visible pixel replaces both. If right is still
    // -1 at the end, nothing was visible and the width is 0. Both columns are inclusive, hence the
    // + 1: columns 2 to 5 are 4 wide. Gaps in between are counted in.
    int left = copy.width();
    int right = -1;
    for (int y = 0; y < copy.height(); ++y) {
        for (int x = 0; x < copy.width(); ++x) {
            if (qAlpha(copy.pixel(x, y)) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return right < 0 ? 0 : right - left + 1;
}

TEST(BrushInsetCopies, CountsAndWidthsFollowTheLongerSide)
{
    // The number of copies is half the longer side times the factor: 10 / 2 * 1 = 5, 10 / 2 * 2 =
    // 10, and 8 / 2 * 0.1 = 0.4 gives none. Each copy is two columns narrower than the one before.
    // The 6 x 10 shape is used up after 6, 4 and 2, and its last two copies are blank.
    const struct
    {
        QSize shape;
        double factor;
        QList<int> widths; // 0: fully transparent
    } cases[] = {
        {QSize(10, 6), 1.0, {10, 8, 6, 4, 2}},
        {QSize(10, 6), 2.0, {10, 8, 6, 4, 2, 0, 0, 0, 0, 0}},
        {QSize(6, 10), 1.0, {6, 4, 2, 0, 0}},
        {QSize(8, 8), 1.0, {8, 6, 4, 2}},
        {QSize(8, 8), 0.1, {}},
    };
    for (const auto &c : cases) {
        QImage shape(c.shape, QImage::Format_ARGB32_Premultiplied);
        shape.fill(Qt::white);
        const ShapeGradientMask mask(shape, c.factor);
        EXPECT_EQ(mask.size(), c.shape);
        EXPECT_EQ(mask.format(), QImage::Format_ARGB32);
        // The mask itself is a blank image of the shape's size; the content is in the copies.
        EXPECT_EQ(visibleWidth(mask), 0);
        const QList<QImage> copies = mask.images();
        // Asserted, because the loop below reads widths at each index of copies.
        ASSERT_EQ(copies.size(), c.widths.size()) << c.shape.width() << " " << c.factor;
        for (int i = 0; i < copies.size(); ++i) {
            EXPECT_EQ(copies.at(i).size(), c.shape);
            EXPECT_EQ(visibleWidth(copies.at(i)), c.widths.at(i)) << i;
        }
    }
    EXPECT_TRUE(ShapeGradientMask(QImage(), 2.0).isNull());
    EXPECT_TRUE(ShapeGradientMask(QImage(), 2.0).images().isEmpty());
}

TEST(BrushInsetCopies, ASmallFalloffKeepsItsCountWithinAFewMegabytes)
{
    QImage shape(64, 64, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::white);
    // A factor of 100 asks for 64 / 2 * 100 = 3200 copies. Each holds 64 * 64 * 4 = 16384 bytes,
    // so with a buffer of its own for each they would take about 52 million bytes.
    const ShapeGradientMask mask(shape, 100.0 / 1);
    const QList<QImage> copies = mask.images();
    ASSERT_EQ(copies.size(), 3200);
    // Distinct pixel buffers: the 32 visible copies and one shared transparent one.
    QSet<const uchar *> buffers;
    for (const QImage &copy : copies)
        buffers.insert(copy.constBits());
    // The visible widths run 64, 62, down to 2, which makes 32 buffers, and the blank copies share
    // one more. 33 * 16384 is about 540,000 bytes, well under the limit of 4 MiB.
    EXPECT_EQ(buffers.size(), 33);
    EXPECT_LT(qint64(buffers.size()) * copies.first().sizeInBytes(), qint64(4) << 20);
    EXPECT_EQ(visibleWidth(copies.last()), 0);
}

TEST(BrushFalloff, TypesAndMasks)
{
    // A new falloff has type 0 and no mask. A gradient makes it type 1 and a shape type 2, each
    // with a mask of the size given.
    Falloff falloff(50);
    EXPECT_EQ(falloff.falloffType(), 0);
    EXPECT_TRUE(falloff.mask().isNull());

    QLinearGradient gradient(0, 0, 10, 0);
    gradient.setColorAt(0, Qt::black);
    gradient.setColorAt(1, Qt::white);
    falloff.setGradient(gradient, QSize(10, 4));
    EXPECT_EQ(falloff.falloffType(), 1);
    EXPECT_EQ(falloff.mask().size(), QSize(10, 4));
    EXPECT_EQ(falloff.mask().format(), QImage::Format_ARGB32_Premultiplied);
    // Both ends of the gradient are opaque, so the mask is opaque throughout and differs only in
    // colour.
    EXPECT_EQ(qAlpha(falloff.mask().pixel(5, 2)), 255);
    const QImage gradientMask = falloff.mask();

    // A new falloff value leaves the type and the gradient mask as they are.
    falloff.setFalloff(20);
    EXPECT_EQ(falloff.falloff(), 20);
    EXPECT_EQ(falloff.falloffType(), 1);
    EXPECT_EQ(falloff.mask(), gradientMask);

    QImage shape(12, 6, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::white);
    // The shape replaces the gradient, and with it the size and the format of the mask.
    falloff.setShape(shape);
    EXPECT_EQ(falloff.falloffType(), 2);
    EXPECT_EQ(falloff.mask().size(), QSize(12, 6));
    EXPECT_EQ(falloff.mask().format(), QImage::Format_ARGB32);
    EXPECT_EQ(visibleWidth(falloff.mask()), 0);

    Falloff none(0);
    none.setShape(shape); // an infinite factor: no copies, still the blank image
    EXPECT_EQ(none.mask().size(), QSize(12, 6));
    Falloff empty(50);
    empty.setGradient(gradient, QSize());
    // The type changes even though an empty size gives no picture, so type 1 does not promise a
    // mask that can be used.
    EXPECT_EQ(empty.falloffType(), 1);
    EXPECT_TRUE(empty.mask().isNull());
}

TEST(BrushOpacity, TheImageIsRedrawnAtTheOpacity)
{
    QImage picture(5, 3, QImage::Format_ARGB32_Premultiplied);
    picture.fill(qRgba(200, 100, 50, 255));
    const QImageEx image(picture);
    // At opacity 0 the whole premultiplied pixel is 0, colour included, not just its alpha.
    const QImage transparent = image.changeImageOpacity(0.0);
    ASSERT_EQ(transparent.size(), picture.size());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(transparent.pixel(x, y), 0u);
    // Half of 255 is 127.5; the tolerance of 2 leaves room for rounding while drawing.
    EXPECT_NEAR(qAlpha(image.changeImageOpacity(0.5).pixel(2, 1)), 128, 2);
    EXPECT_EQ(image.changeImageOpacity(1.0).pixel(2, 1), picture.pixel(2, 1));
    // The source keeps its pixels: the result is an image of its own.
    EXPECT_EQ(image.pixel(2, 1), picture.pixel(2, 1));
    EXPECT_TRUE(QImageEx().changeImageOpacity(0.5).isNull());
}

// ---- Neighbourhood filters

QImage transparentImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds whatever was in its memory, so it has to be cleared before use.
    image.fill(0);
    return image;
}

QImage plusSign()
{
    // Five opaque pixels with two transparent ones or more between them and each edge, so the
    // image's border has no part in what the filters do to them.
    QImage image = transparentImage(7, 7);
    for (const QPoint &p : {QPoint(3, 3), QPoint(2, 3), QPoint(4, 3), QPoint(3, 2), QPoint(3, 4)})
        image.setPixel(p, qRgba(255, 0, 0, 255));
    return image;
}

int opaqueCount(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) != 0;
    // Counts each pixel with any alpha at all, not only the fully opaque ones.
    return count;
}

TEST(BrushCutFilters, ErosionByTheSquareAndTheFourNeighbourhood)
{
    QImage opaque(3, 3, QImage::Format_ARGB32_Premultiplied);
    opaque.fill(qRgba(0, 0, 255, 255));
    QImage line(1, 9, QImage::Format_ARGB32_Premultiplied);
    line.fill(qRgba(0, 0, 255, 255));
    QImage row(9, 1, QImage::Format_ARGB32_Premultiplied);
    row.fill(qRgba(0, 0, 255, 255));
    VQCutSquareFilter square;
    VQCutDiamondFilter diamond;
    // The plus tells the filters apart: its middle has all four direct neighbours but no diagonal
    // ones. It survives the square filter and not the diamond filter, so the latter needs the
    // diagonals as well. Positions outside the image count as empty: of the opaque 3 x 3 only the
    // middle stays, and nothing of a line one pixel wide.
    const struct
    {
        const char *name;
        QImage image;
        VQAbstractFilter *filter;
        int kept;
        bool centreKept;
    } cases[] = {
        {"opaque 3x3, square", opaque, &square, 1, true},
        {"opaque 3x3, diamond", opaque, &diamond, 1, true},
        {"plus, square", plusSign(), &square, 1, true},
        {"plus, diamond", plusSign(), &diamond, 0, false},
        {"column, square", line, &square, 0, false},
        {"column, diamond", line, &diamond, 0, false},
        {"row, square", row, &square, 0, false},
    };
    for (const auto &c : cases) {
        const QImage out = c.filter->filtering(c.image, 1);
        EXPECT_EQ(out.format(), QImage::Format_ARGB32_Premultiplied) << c.name;
        EXPECT_EQ(opaqueCount(out), c.kept) << c.name;
        const QPoint centre(c.image.width() / 2, c.image.height() / 2);
        // The comparison gives true when the middle is unchanged, so a kept pixel must also keep
        // its colour.
        EXPECT_EQ(out.pixel(centre) == c.image.pixel(centre), c.centreKept) << c.name;
    }
}

TEST(BrushSmoothing, TheMeanOverTheNeighboursInsideTheImage)
{
    QImage dot = transparentImage(5, 5);
    dot.setPixel(2, 2, qRgba(255, 255, 255, 255));
    VQSmoosFilter smooth;
    const QImage out = smooth.filtering(dot, 1);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            const bool inBlock = std::abs(x - 2) <= 1 && std::abs(y - 2) <= 1;
            // 255 spread over nine positions is 28.3, cut to 28, which is 0x1c. White has 255 in
            // all four channels, so each byte of the result is 0x1c.
            EXPECT_EQ(out.pixel(x, y), inBlock ? 0x1c1c1c1cu : 0u) << x << "," << y;
        }
    }

    // Corners over 4 positions, edges over 6, the middle over 9.
    QImage opaque(3, 3, QImage::Format_ARGB32_Premultiplied);
    opaque.fill(0);
    opaque.setPixel(0, 0, qRgba(120, 120, 120, 120));
    const QImage spread = smooth.filtering(opaque, 1);
    // Only positions inside the image count in the mean: 120 / 4 = 30 at the corner, 120 / 6 = 20
    // at the edge and 120 / 9 = 13.3, cut to 13, in the middle. Dividing by nine everywhere would
    // darken the borders.
    EXPECT_EQ(qAlpha(spread.pixel(0, 0)), 30);
    EXPECT_EQ(qAlpha(spread.pixel(1, 0)), 20);
    EXPECT_EQ(qAlpha(spread.pixel(1, 1)), 13);
    // itemCount() is the number of positions inside the image, the divisor of the means above;
    // without an image it is 0.
    EXPECT_EQ(VQPixelCore(opaque, 0, 0).itemCount(), 4);
    EXPECT_EQ(VQPixelCore(opaque, 1, 0).itemCount(), 6);
    EXPECT_EQ(VQPixelCore(opaque, 1, 1).itemCount(), 9);
    EXPECT_EQ(VQPixelCore().itemCount(), 0);
}

TEST(BrushSmoothing, PassesRunInTurnAndACountBelowOneReturnsTheImage)
{
    QImage picture = transparentImage(9, 7);
    picture.setPixel(4, 3, qRgba(255, 255, 255, 255));
    // A second dot in the corner brings the border, with its smaller divisors, into the
    // comparison.
    picture.setPixel(0, 0, qRgba(90, 0, 0, 90));
    VQSmoosFilter smooth;
    // Each pass has to read the result of the one before. Passes that all read the original
    // picture would fail here.
    EXPECT_EQ(smooth.filtering(picture, 2), smooth.filtering(smooth.filtering(picture, 1), 1));
    EXPECT_EQ(smooth.filtering(picture, 3),
        smooth.filtering(smooth.filtering(smooth.filtering(picture, 1), 1), 1));
    for (int passes : {0, -3})
        EXPECT_EQ(smooth.filtering(picture, passes), picture) << passes;
    EXPECT_TRUE(smooth.filtering(QImage(), 1).isNull());
}

TEST(BrushOutline, ADiscGivesABlackOuterBandAndAWhiteInnerOne)
{
    QImage disc(20, 20, QImage::Format_ARGB32_Premultiplied);
    disc.fill(0);
    {
        // The painter lives in a block of its own, so it has finished with the image before path()
        // reads it.
        QPainter painter(&disc);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::red);
        painter.drawEllipse(QRect(2, 2, 16, 16));
    }
    // The disc is 16 across in a picture of 20; at 40 x 40 it is about 32 across, from column 4 to
    // 36.
    const QImage outline = path(disc, QSize(40, 40));
    ASSERT_EQ(outline.size(), QSize(40, 40));
    // Along the middle row from the left: outside, black, white, then the transparent inside.
    const int y = 20;
    int x = 0;
    while (x < 40 && qAlpha(outline.pixel(x, y)) == 0)
        ++x;
    // The scan must have stopped in the left half. That also keeps x + 1 and x + 2 inside the
    // image.
    ASSERT_LT(x, 20);
    EXPECT_EQ(outline.pixel(x, y), qRgba(0, 0, 0, 255));
    // Each band is one pixel wide here: black at x, white at x + 1 and transparent again at x + 2.
    EXPECT_EQ(outline.pixel(x + 1, y), qRgba(255, 255, 255, 255));
    EXPECT_EQ(qAlpha(outline.pixel(x + 2, y)), 0);
    EXPECT_EQ(qAlpha(outline.pixel(20, 20)), 0);
    // Every pixel is one of the three.
    for (int py = 0; py < 40; ++py) {
        for (int px = 0; px < 40; ++px) {
            const QRgb p = outline.pixel(px, py);
            EXPECT_TRUE(
                qAlpha(p) == 0 || p == qRgba(0, 0, 0, 255) || p == qRgba(255, 255, 255, 255))
                << px << "," << py;
        }
    }
}

// ---- Falloff preview

// The columns in row y whose pixels are nearly white.
QList<int> whiteColumns(const QImage &image, int y)
{
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        const QColor c(image.pixel(x, y));
        // All three channels must pass the middle value, so coloured and dark pixels are left out.
        if (c.red() > 128 && c.green() > 128 && c.blue() > 128)
            columns.append(x);
    }
    return columns;
}

TEST(BrushFalloffPreview, FollowsItsModelWithTwoCircles)
{
    Model<int> model(0);
    FalloffPreview preview(nullptr);
    preview.resize(61, 61);
    // On black, so that only the white circles pass the test of whiteColumns.
    QPalette dark = preview.palette();
    dark.setColor(QPalette::Window, Qt::black);
    preview.setPalette(dark);
    preview.setAutoFillBackground(true);
    EXPECT_EQ(preview.frameShape(), QFrame::StyledPanel);
    EXPECT_EQ(preview.focusPolicy(), Qt::ClickFocus);
    // Joining the model is what hands the preview its value; from then on model.setValue() reaches
    // it.
    model.addItem(&preview);
    const QImage same = preview.grab().toImage();
    // At 0 the inner circle lies on the outer one: the middle row crosses white only near the
    // outer edge (x 5 and 54).
    const QList<int> outerOnly = whiteColumns(same, 30);
    ASSERT_FALSE(outerOnly.isEmpty());
    // The bounds allow a few pixels either side of the expected columns, since the exact ones
    // depend on how the line is drawn.
    EXPECT_LE(outerOnly.first(), 7);
    EXPECT_GE(outerOnly.last(), 52);
    for (int x : outerOnly)
        EXPECT_TRUE(x <= 7 || x >= 52) << x;

    model.setValue(50, nullptr);
    const QImage half = preview.grab().toImage();
    QList<int> innerColumns;
    // Leaves out the columns of the outer circle, so that only the inner one is measured.
    for (int x : whiteColumns(half, 30))
        if (x > 8 && x < 51)
            innerColumns.append(x);
    ASSERT_FALSE(innerColumns.isEmpty());
    // The inner circle spans about half the outer one's 49 pixels, centred on x 30.
    const int innerWidth = innerColumns.last() - innerColumns.first();
    // At 50 the inner circle is half of 49, so about 25 wide; at 0 it was as wide as the outer
    // one. A larger falloff therefore means a smaller inner circle.
    EXPECT_NEAR(innerWidth, 25, 3);
    EXPECT_NEAR((innerColumns.first() + innerColumns.last()) / 2.0, 30, 1.5);
    // The preview only shows the value and has not written it back.
    EXPECT_EQ(model.value(), 50);

    preview.setChecked(true);
    EXPECT_TRUE(preview.isChecked());
    // The checked state is stored but not painted: the picture is the same as before.
    EXPECT_EQ(preview.grab().toImage(), half);
}

TEST(BrushFalloffPreview, EveryReleaseClicksOnceAndTheModelIsNeverWritten)
{
    Model<int> model(30);
    FalloffPreview preview(nullptr);
    preview.resize(40, 40);
    model.addItem(&preview);
    QSignalSpy clicked(&preview, &FalloffPreview::clicked);
    QMouseEvent press(
        QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&preview, &press);
    sendRelease(&preview, QPoint(5, 5), Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    // Pressed inside, released after the pointer left.
    QCoreApplication::sendEvent(&preview, &press);
    // The point (-30, 90) is outside the 40 x 40 widget, and the release still counts as a click.
    sendRelease(&preview, QPoint(-30, 90), Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 2);
    // A click is only announced; setting the checked state is left to the receiver.
    EXPECT_FALSE(preview.isChecked());
    EXPECT_EQ(model.value(), 30);
}

TEST(BrushFalloffPreview, AColumnOfTilesBesideAPreviewIsKept)
{
    ScopedSkinValues skin;
    // The grey skin's highlight.
    skin.set(HighlightKey, QColor(QStringLiteral("#5a6885")));
    QTemporaryDir dir;
    const QString whiteMask
        = savePicture(dir, QStringLiteral("round_hole.png"), discPicture(48, Qt::white, Qt::black));
    const QString blackMask
        = savePicture(dir, QStringLiteral("round_dot.png"), discPicture(48, Qt::black, Qt::white));
    // The lambda is called on the spot to build the picture: 64 x 16, with its upper half in
    // another colour, so the scaled preview shows whether the proportions are kept.
    const QString wide = savePicture(dir, QStringLiteral("stripes.wide.png"), [] {
        QImage picture(64, 16, QImage::Format_RGB32);
        picture.fill(QColor(200, 120, 40));
        QPainter painter(&picture);
        painter.fillRect(QRect(0, 0, 64, 8), QColor(40, 120, 200));
        return picture;
    }());
    const QString tall = savePicture(
        dir, QStringLiteral("tall.png"), discPicture(40, QColor(30, 160, 60), Qt::yellow));

    QWidget window;
    QPalette grey = window.palette();
    grey.setColor(QPalette::Window, QColor(QStringLiteral("#3a3a3a")));
    grey.setColor(QPalette::WindowText, QColor(QStringLiteral("#e0e0e0")));
    window.setPalette(grey);
    window.setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(&window);
    auto *column = new QVBoxLayout;
    layout->addLayout(column);
    // The window is the parent of the tiles and deletes them.
    BrushView *tiles[] = {
        new BrushView(QFileInfo(whiteMask), BrushView::AlphaMask, &window),
        new BrushView(QFileInfo(blackMask), BrushView::AlphaMask, &window),
        new BrushView(QFileInfo(wide), BrushView::Image, &window),
        new BrushView(QFileInfo(tall), BrushView::Image, &window),
    };
    for (BrushView *tile : tiles)
        column->addWidget(tile);
    // Only this tile is active; the next one, at index 3, serves as the contrast in the checks at
    // the end.
    tiles[2]->setActivate(true);
    Model<int> model(50);
    auto *preview = new FalloffPreview(&window);
    preview->setFixedSize(80, 80);
    model.addItem(preview);
    layout->addWidget(preview);
    window.resize(420, 220);
    window.show();
    // The layout has to be in effect before the grab, because the corners below are computed from
    // the tiles' final places.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    const QImage shown = window.grab().toImage();
    const QByteArray folder = qgetenv("OVALDRA_SCREENSHOT_DIR");
    // Without the variable no picture is written, and the colour checks below still run.
    if (!folder.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        shown.save(QString::fromLocal8Bit(folder) + QStringLiteral("/brush_tiles.png"));
    }
    // The grab shows the whole window, so the tile's corner is converted to window coordinates
    // first. Three pixels in from the right and two from the top avoid the text and the preview.
    const QPoint activeCorner = tiles[2]->mapTo(&window, QPoint(tiles[2]->width() - 3, 2));
    EXPECT_EQ(QColor(shown.pixel(activeCorner)), QColor(QStringLiteral("#5a6885")));
    const QPoint otherCorner = tiles[3]->mapTo(&window, QPoint(tiles[3]->width() - 3, 2));
    EXPECT_NE(QColor(shown.pixel(otherCorner)), QColor(QStringLiteral("#5a6885")));
}

} // namespace
