// The values the raster tools share: the free-hand smoothing option's settings and the brush
// texture tiles.

#include "brush/brushview.h"
#include "options/refinedcurveoption.h"
#include "options/valueoptions.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The level is the slider's position within its 10 to 90 range, (value - 10) / 80, so a change to
// either end of the range shifts every expected level below.
TEST(RefinedCurveOptionTest, ConfigMapsTheSliderOntoTheUnitInterval)
{
    Option parent;
    RefinedCurveOption option(Option::FormLayout, &parent);
    EXPECT_EQ(option.parent(), &parent);
    EXPECT_EQ(
        option.suboptions(), QList<Option *>({option.smoothingOption(), option.levelOption()}));
    EXPECT_EQ(option.levelOption()->minimum(), 10);
    EXPECT_EQ(option.levelOption()->maximum(), 90);
    EXPECT_EQ(option.levelOption()->middle(), 50);
    EXPECT_EQ(option.levelOption()->singleStep(), 5);

    // Slider 55 gives 45 / 80 = 0.5625, a step off the middle that a mapping rounded to tenths
    // would miss.
    const struct
    {
        int slider;
        double level;
    } cases[] = {{10, 0.0}, {50, 0.5}, {55, 0.5625}, {90, 1.0}};
    for (const auto &c : cases) {
        option.levelOption()->setValue(c.slider);
        EXPECT_DOUBLE_EQ(option.config().level(), c.level) << c.slider;
    }
    // The spy starts after the loop, so the slider moves above are not counted. The loop leaves
    // the slider at 90, which is why the emitted config carries level 1.0.
    QSignalSpy changed(&option, &RefinedCurveOption::changed);
    option.smoothingOption()->setValue(true);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed.at(0).at(0).value<RefinedCurveOptionConfig>().smoothing());
    EXPECT_DOUBLE_EQ(changed.at(0).at(0).value<RefinedCurveOptionConfig>().level(), 1.0);

    // This is the inverse mapping, 0.5 * 80 + 10 = 50, and it must also clear the smoothing flag
    // switched on above.
    option.setConfig(RefinedCurveOptionConfig(0.5, false));
    EXPECT_EQ(option.levelOption()->value(), 50);
    EXPECT_DOUBLE_EQ(option.config().level(), 0.5);
    EXPECT_FALSE(option.config().smoothing());
}

TEST(BrushViewTest, TilesLoadTheirFileAndHandOutTheBrush)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // White with a black square in the middle.
    QImage mask(16, 16, QImage::Format_RGB32);
    mask.fill(Qt::white);
    // The square covers pixels 4 to 11 on both axes, so (8, 8) samples black and (0, 0) samples
    // white.
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            mask.setPixel(x, y, qRgb(0, 0, 0));
    // The double suffix matters: the label must read "disc", with both ".mask" and ".png" dropped.
    const QString maskPath = dir.filePath(QStringLiteral("disc.mask.png"));
    ASSERT_TRUE(mask.save(maskPath));
    QImage picture(64, 16, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    const QString picturePath = dir.filePath(QStringLiteral("wide.png"));
    ASSERT_TRUE(picture.save(picturePath));

    BrushView shapeTile(QFileInfo(maskPath), BrushView::AlphaMask, nullptr);
    EXPECT_EQ(shapeTile.type(), BrushView::AlphaMask);
    EXPECT_EQ(
        shapeTile.findChild<QLabel *>(QStringLiteral("label"))->text(), QStringLiteral("disc"));
    // As an alpha mask, white turns into opaque white and black becomes fully transparent.
    EXPECT_EQ(shapeTile.image().pixel(0, 0), qRgba(255, 255, 255, 255));
    EXPECT_EQ(qAlpha(shapeTile.image().pixel(8, 8)), 0);

    BrushView imageTile(QFileInfo(picturePath), BrushView::Image, nullptr);
    EXPECT_EQ(imageTile.type(), BrushView::Image);
    EXPECT_EQ(imageTile.image().pixel(3, 3), QColor(Qt::green).rgba());
    const auto *preview = imageTile.findChild<QLabel *>(QStringLiteral("widget"));
    ASSERT_NE(preview, nullptr);
    // The 64x16 picture is shown at half size, which keeps its 4:1 shape, while image() still
    // returns the loaded pixels.
    EXPECT_EQ(preview->pixmap(Qt::ReturnByValue).size(), QSize(32, 8));

    // A release with no press before it is enough to hand out the brush, and a second one hands it
    // out again.
    QSignalSpy activated(&imageTile, &BrushView::brushActivate);
    QMouseEvent release(
        QEvent::MouseButtonRelease, QPointF(3, 3), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&imageTile, &release);
    QCoreApplication::sendEvent(&imageTile, &release);
    ASSERT_EQ(activated.count(), 2);
    EXPECT_EQ(
        activated.at(0).at(0).value<QBrush>().textureImage().pixel(0, 0), QColor(Qt::green).rgba());
    // Handing out the brush leaves the tile's active flag alone; the flag changes through
    // setActivate.
    EXPECT_FALSE(imageTile.isActivate());
    imageTile.setActivate(true);
    EXPECT_TRUE(imageTile.isActivate());

    // A path with no file behind it still builds a tile, whose image is null.
    BrushView missing(
        QFileInfo(dir.filePath(QStringLiteral("none.png"))), BrushView::AlphaMask, nullptr);
    EXPECT_TRUE(missing.image().isNull());
}

} // namespace
