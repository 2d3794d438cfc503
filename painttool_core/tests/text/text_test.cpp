// The text value: its defaults, its rectangle and rendering under each alignment measured against
// the font's own metrics, moving, copying and editing the string.

#include "texttestsupport.h"

#include "base/text.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

const Qt::Alignment Left = Qt::Alignment(1);
const Qt::Alignment Right = Qt::Alignment(2);
// The value is 128 + 4, Qt's vertical and horizontal centre flags together. The checks cast
// alignments to int because QFontMetrics::boundingRect takes its flags as a plain int.
const Qt::Alignment Centre = Qt::Alignment(132);

// Leaves the colour at its default, so the text draws in opaque black until a test calls setColor.
Text makeText(const QString &string, Qt::Alignment alignment, const QPoint &position)
{
    Text text;
    text.setText(string);
    text.setFont(testFont());
    text.setAlignment(alignment);
    text.setPosition(position);
    return text;
}

} // namespace

TEST(TextValue, ANewValueIsAnEmptyBlackLeftTextAtMinusOneWithOneUnderscoreOfRoom)
{
    const Text text;
    EXPECT_TRUE(text.text().isEmpty());
    EXPECT_EQ(text.size(), 0);
    EXPECT_EQ(text.font(), QFont());
    EXPECT_EQ(text.alignment(), Left);
    EXPECT_EQ(text.position(), QPoint(-1, -1));
    EXPECT_EQ(text.color(), QColor(0, 0, 0, 255));
    const QFontMetrics metrics(QFont {});
    // An empty string still needs a visible box, so its size is that of a single underscore. Only
    // the size is taken from the metrics; the place comes from the position.
    const QRect underscore = metrics.boundingRect(QRect(), int(Left), QStringLiteral("_"));
    EXPECT_EQ(text.rect(), QRect(QPoint(-1, -1), underscore.size()));
    EXPECT_EQ(text.rect().height(), metrics.height());
    // A non-empty rectangle does not imply an image: with no characters the result is null, not a
    // transparent picture.
    EXPECT_TRUE(text.toImage().isNull());
}

TEST(TextValue, TheRectangleIsTheFontsBoxOfTheStringAtThePositionForEveryAlignment)
{
    // The second line is longer, so it alone sets the width, and the first line has slack that an
    // alignment could use.
    const QString string = QStringLiteral("ab\nabcdefgh");
    const QFontMetrics metrics(testFont());
    // The box of the lines is the same under every alignment; laid out aligned, the font's
    // rounding of a centred or flush-right layout may add one pixel.
    const QRect box = metrics.boundingRect(QRect(), int(Left), string);
    for (Qt::Alignment alignment : {Left, Right, Centre}) {
        SCOPED_TRACE(int(alignment));
        const Text text = makeText(string, alignment, QPoint(7, 11));
        EXPECT_EQ(text.rect(), QRect(QPoint(7, 11), box.size()));
        const QRect aligned = metrics.boundingRect(QRect(), int(alignment), string);
        EXPECT_NEAR(aligned.width(), box.width(), 1);
        EXPECT_NEAR(aligned.height(), box.height(), 1);
        const QImage image = text.toImage();
        // Image and rectangle agree in size, so image pixel (x, y) belongs at rect().topLeft() +
        // (x, y).
        EXPECT_EQ(image.size(), box.size());
        EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    }
}

TEST(TextValue, OneLineLooksTheSameUnderEveryAlignment)
{
    // A single line fills its own box and has no slack to shift in, so whole images can be
    // compared.
    const Text left = makeText(QStringLiteral("Wall"), Left, QPoint(3, 4));
    for (Qt::Alignment alignment : {Right, Centre}) {
        SCOPED_TRACE(int(alignment));
        const Text other = makeText(QStringLiteral("Wall"), alignment, QPoint(3, 4));
        EXPECT_EQ(other.rect(), left.rect());
        EXPECT_EQ(other.toImage(), left.toImage());
    }
}

TEST(TextValue, AShorterFirstLineSitsByTheAlignmentOverTheLongerSecond)
{
    const QFontMetrics metrics(testFont());
    const int line = metrics.height();
    const QString string = QStringLiteral("ab\nabababab");
    // Row bounds are inclusive: with a line height of 30 the first line is rows 0 to 29 and the
    // second rows 30 to 59.
    const auto inks = [&](Qt::Alignment alignment) {
        const QImage image = makeText(string, alignment, QPoint(0, 0)).toImage();
        return qMakePair(inkOfRows(image, 0, line - 1), inkOfRows(image, line, 2 * line - 1));
    };
    // The lines end with the same glyph, so the same side bearings: flush edges meet within a
    // pixel of rounding.
    const auto left = inks(Left);
    ASSERT_TRUE(left.first.any() && left.second.any());
    EXPECT_NEAR(left.first.left, left.second.left, 1);
    // The second line has six more glyphs, so its far edge must lie beyond the first line's by
    // more than a line height, well outside rounding.
    EXPECT_LT(left.first.right, left.second.right - line);

    const auto right = inks(Right);
    EXPECT_NEAR(right.first.right, right.second.right, 1);
    EXPECT_GT(right.first.left, right.second.left + line);

    const auto centre = inks(Centre);
    // Comparing left + right avoids halving odd sums: ink from 10 to 21 gives 31. A tolerance of 3
    // on the doubled value is one and a half pixels.
    EXPECT_NEAR(centre.first.centreTwice(), centre.second.centreTwice(), 3);
    EXPECT_GT(centre.first.left, centre.second.left);
    EXPECT_LT(centre.first.right, centre.second.right);
}

TEST(TextValue, ItDrawsInItsColourOnTransparency)
{
    Text text = makeText(QStringLiteral("H"), Left, QPoint(0, 0));
    text.setColor(QColor(200, 10, 20));
    const QImage image = text.toImage();
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    // Smoothed edge pixels blend with transparency and do not match, so one fully opaque pixel of
    // the exact colour is enough. qRgb sets alpha to 255, which makes the comparison cover opacity
    // too.
    bool opaqueRed = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            opaqueRed |= image.pixel(x, y) == qRgb(200, 10, 20);
    }
    EXPECT_TRUE(opaqueRed);
}

TEST(TextValue, MovingChangesTheRectangleOnlyAndCopiesAreIndependent)
{
    Text text = makeText(QStringLiteral("move me"), Left, QPoint(5, 6));
    const QRect before = text.rect();
    const QImage image = text.toImage();
    text.setPosition(QPoint(25, -4));
    // From (5, 6) to (25, -4) is a shift of +20 and -10.
    EXPECT_EQ(text.rect(), before.translated(20, -10));
    EXPECT_EQ(text.toImage(), image);

    Text copy;
    copy = text;
    EXPECT_EQ(copy.text(), text.text());
    EXPECT_EQ(copy.font(), text.font());
    EXPECT_EQ(copy.alignment(), text.alignment());
    EXPECT_EQ(copy.position(), text.position());
    EXPECT_EQ(copy.color(), text.color());
    copy.setText(QStringLiteral("other"));
    copy.setAlignment(Right);
    copy.setPosition(QPoint(1, 1));
    copy.setColor(Qt::green);
    // Taken before the insertion into its source, so it must still read "other" afterwards. This
    // covers the copy constructor, as the assignment above covers operator=.
    const Text constructed(copy);
    copy.insert(0, QStringLiteral(">"));
    EXPECT_EQ(text.text(), QStringLiteral("move me"));
    EXPECT_EQ(text.alignment(), Left);
    EXPECT_EQ(text.position(), QPoint(25, -4));
    EXPECT_EQ(text.color(), QColor(0, 0, 0));
    EXPECT_EQ(constructed.text(), QStringLiteral("other"));
}

TEST(TextValue, TheStringIsEditedInPlace)
{
    Text text;
    text.insert(0, QStringLiteral("ace"));
    // Indices refer to the string as it stands: "ace" becomes "abce", then "abcd\ne". The line
    // break counts as one character, hence size 6 and its removal at index 4.
    text.insert(1, QChar('b'));
    text.insert(3, QStringLiteral("d\n"));
    EXPECT_EQ(text.text(), QStringLiteral("abcd\ne"));
    EXPECT_EQ(text.size(), 6);
    text.remove(4, 1);
    EXPECT_EQ(text.text(), QStringLiteral("abcde"));
    text.clear();
    EXPECT_TRUE(text.text().isEmpty());
    EXPECT_TRUE(text.toImage().isNull());
}

TEST(TextValue, ATextTooLargeForAnImageRendersAsANullImage)
{
    // Two hundred lines at 1000 points: far beyond what one image can hold.
    QFont huge = testFont();
    huge.setPointSize(1000);
    Text text;
    text.setFont(huge);
    text.setText(QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW\n").repeated(200));
    const QRect rect = text.rect();
    // Guards the premise: at four bytes a pixel the image must exceed INT_MAX bytes, or the null
    // check would prove nothing. The qint64 cast comes first so that the product itself cannot
    // overflow an int.
    ASSERT_GT(qint64(rect.width()) * rect.height() * 4, qint64(INT_MAX));
    EXPECT_TRUE(text.toImage().isNull());
}
