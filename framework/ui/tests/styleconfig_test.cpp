/*
 * Checks a key-to-value style store through its typed reads: what is added under a string key
 * comes back as the requested type, as a converted value or as that type's default. Most tests
 * build their own local store, so their keys cannot affect one another. The last one writes to the
 * shared program-wide store and reads it back through the free function LTStyleValue.
 */
#include "ltui_styleconfig.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPen>
#include <QPixmap>
#include <QSize>

#include <gtest/gtest.h>

// An absent key, or a value of another type, gives the type's default.
TEST(StyleConfig, MissingOrForeignValuesGiveTheDefault)
{
    LTStyleConfig store;
    store.add(QStringLiteral("pen"), QPen(Qt::red, 3));
    store.add(QStringLiteral("SpinBox"), QColor(1, 2, 3));

    for (const QString &key : {QStringLiteral("absent"), QStringLiteral("pen")}) {
        SCOPED_TRACE(key.toStdString());
        // The pen key does hold a QPen, so the default-pen check applies to the absent key alone;
        // reading the pen as a colour is checked after the loop.
        if (key == QLatin1String("absent")) {
            EXPECT_FALSE(store.value<QColor>(key).isValid());
            EXPECT_EQ(store.value<QPen>(key), QPen());
        }
        EXPECT_FALSE(store.value<bool>(key));
        // A default QSize is (-1, -1), which is invalid, and not (0, 0).
        EXPECT_EQ(store.value<QSize>(key), QSize(-1, -1));
        EXPECT_TRUE(store.value<QString>(key).isEmpty());
        EXPECT_TRUE(store.value<QPixmap>(key).isNull());
        EXPECT_TRUE(store.value<QImage>(key).isNull());
        EXPECT_EQ(store.value<QFont>(key), QFont());
        EXPECT_TRUE(store.value<QLinearGradient>(key) == QLinearGradient());
    }
    // A pen does not read as a colour.
    EXPECT_FALSE(store.value<QColor>(QStringLiteral("pen")).isValid());
    // No sibling or parent key stands in for a missing one.
    EXPECT_FALSE(store.value<QColor>(QStringLiteral("SpinBox.hasFocus")).isValid());
    // Differs from the stored "SpinBox" in case alone.
    EXPECT_FALSE(store.value<QColor>(QStringLiteral("spinbox")).isValid());
}

// The variant's standard conversions: picture to image, colour and flag to text.
TEST(StyleConfig, StandardConversions)
{
    LTStyleConfig store;
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(QColor(10, 20, 30));
    // One odd pixel in the last column and row shows that the picture's content and orientation
    // survive, which a uniform fill could not.
    picture.setPixelColor(2, 1, QColor(200, 100, 50));
    store.add(QStringLiteral("picture"), QPixmap::fromImage(picture));
    store.add(QStringLiteral("colour"), QColor(0x10, 0x20, 0x30));
    store.add(QStringLiteral("on"), true);
    store.add(QStringLiteral("off"), false);

    const QImage read = store.value<QImage>(QStringLiteral("picture"));
    // Stops the test here on a wrong size, since the pixel reads below need a 3 x 2 image.
    ASSERT_EQ(read.size(), QSize(3, 2));
    EXPECT_EQ(read.pixelColor(2, 1), QColor(200, 100, 50));
    EXPECT_EQ(read.pixelColor(0, 0), QColor(10, 20, 30));
    EXPECT_EQ(store.value<QString>(QStringLiteral("colour")), QStringLiteral("#102030"));
    EXPECT_EQ(store.value<QString>(QStringLiteral("on")), QStringLiteral("true"));
    EXPECT_EQ(store.value<QString>(QStringLiteral("off")), QStringLiteral("false"));
}

TEST(StyleConfig, AddReplacesAndKeysAreExact)
{
    LTStyleConfig store;
    store.add(QStringLiteral("a.b"), QColor(1, 1, 1));
    store.add(QStringLiteral("a.b"), QColor(2, 2, 2));
    store.add(QStringLiteral("A.b"), QColor(3, 3, 3));
    EXPECT_EQ(store.value<QColor>(QStringLiteral("a.b")), QColor(2, 2, 2));
    EXPECT_EQ(store.value<QColor>(QStringLiteral("A.b")), QColor(3, 3, 3));
    // Near misses of "a.b": a trailing space, a doubled dot and the bare prefix.
    EXPECT_FALSE(store.containsValue(QStringLiteral("a.b ")));
    EXPECT_FALSE(store.containsValue(QStringLiteral("a..b")));
    EXPECT_FALSE(store.containsValue(QStringLiteral("a")));
}

TEST(StyleConfig, CopyTakesTheValueOfItsMoment)
{
    LTStyleConfig store;
    store.add(QStringLiteral("destination"), QColor(9, 9, 9));
    EXPECT_FALSE(store.copy(QStringLiteral("absent"), QStringLiteral("destination")));
    EXPECT_EQ(store.value<QColor>(QStringLiteral("destination")), QColor(9, 9, 9));
    // A failed copy must not create its destination either.
    EXPECT_FALSE(store.copy(QStringLiteral("absent"), QStringLiteral("other")));
    EXPECT_FALSE(store.containsValue(QStringLiteral("other")));

    store.add(QStringLiteral("source"), QColor(1, 2, 3));
    EXPECT_TRUE(store.copy(QStringLiteral("source"), QStringLiteral("destination")));
    // Changing the source after the copy shows that the destination keeps its own value, (1, 2,
    // 3), and does not follow the source key.
    store.add(QStringLiteral("source"), QColor(4, 5, 6));
    EXPECT_EQ(store.value<QColor>(QStringLiteral("destination")), QColor(1, 2, 3));
    // A key copied onto itself stays.
    EXPECT_TRUE(store.copy(QStringLiteral("source"), QStringLiteral("source")));
    EXPECT_EQ(store.value<QColor>(QStringLiteral("source")), QColor(4, 5, 6));
}

TEST(StyleConfig, ProgramStoreIsOneInstance)
{
    EXPECT_EQ(LTStyleConfig::instance(), LTStyleConfig::instance());
    // This entry outlives the test, so the key carries a prefix of its own to stay clear of other
    // entries.
    LTStyleConfig::instance()->add(QStringLiteral("styleConfigTest.colour"), QColor(7, 8, 9));
    EXPECT_EQ(LTStyleValue<QColor>(QStringLiteral("styleConfigTest.colour")), QColor(7, 8, 9));
    // Each channel becomes two hex digits, zero-padded: 7, 8, 9 gives 07, 08, 09.
    EXPECT_EQ(LTStyleValue<QString>(QStringLiteral("styleConfigTest.colour")), QStringLiteral("#070809"));
    EXPECT_FALSE(LTStyleValue<QColor>(QStringLiteral("styleConfigTest.absent")).isValid());
}
