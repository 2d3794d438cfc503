// The measuring units: names and their table, conversions at a resolution.

#include "base/units.h"

#include <gtest/gtest.h>

namespace {

TEST(UnitsTest, ConversionsAtAResolution)
{
    struct Case
    {
        const char *what;
        double value;
        const char *from;
        const char *to;
        double dpi;
        double expected;
    };
    const Case cases[] = {
        // 3 in x 300 dpi.
        {"inches to pixels", 3, "Inches", "Pixels", 300, 900},
        // 900 / 300 x 2.54.
        {"pixels to centimeters", 900, "Pixels", "Centimeters", 300, 7.62},
        // 72 pt are 72 px, 72 px at 72 dpi are one inch.
        {"points to inches", 72, "Points", "Inches", 72, 1},
        // 1 in is 6 picas: 25.4 mm.
        {"picas to millimeters", 6, "Picas", "Millimeters", 150, 25.4},
        // A name outside the table converts as Pixels.
        {"unknown name to inches", 192, "Furlongs", "Inches", 96, 2},
        {"pixels spelled in lower case", 192, "pixels", "Inches", 96, 2},
    };
    // Both resolution arguments get the row's single dpi, so no row covers two differing
    // resolutions. The row's text goes into the failure message because every case shares this one
    // assertion.
    for (const Case &c : cases)
        EXPECT_NEAR(UnitsOperation::convertValue(c.value, QString::fromLatin1(c.from),
                        QString::fromLatin1(c.to), c.dpi, c.dpi),
            c.expected, 1e-9)
            << c.what;
}

TEST(UnitsTest, InchConversionsAndRatios)
{
    EXPECT_NEAR(UnitsOperation::convertValueToInches(72, QStringLiteral("Points"), 72), 1, 1e-12);
    // 5.08 / 2.54 is 2; a resolution of 1 does not scale the result.
    EXPECT_NEAR(UnitsOperation::convertValueToInches(5.08, QStringLiteral("Centimeters"), 1), 2,
        1e-12);
    // 2 in at 6 picas to the inch.
    EXPECT_NEAR(UnitsOperation::convertValueFromInches(2, QStringLiteral("Picas"), 1), 12, 1e-12);
    EXPECT_NEAR(UnitsOperation::convertValueFromInches(2, QStringLiteral("Pixels"), 300), 600,
        1e-12);
    // Pixels per inch at 96 dpi, pixels per centimeter (96 / 2.54).
    EXPECT_NEAR(UnitsOperation::ratioBetweenUnits(
                    QStringLiteral("Pixels"), QStringLiteral("Inches"), 96, 96),
        96, 1e-9);
    EXPECT_NEAR(UnitsOperation::ratioBetweenUnits(
                    QStringLiteral("Pixels"), QStringLiteral("Centimeters"), 96, 96),
        96 / 2.54, 1e-9);

    // This overload takes no dpi arguments, so each unit must carry its own resolution before it
    // is converted.
    Unit inches(Units::Inches);
    inches.setDPI(300);
    Unit pixels(QStringLiteral("Pixels"));
    pixels.setDPI(300);
    EXPECT_NEAR(UnitsOperation::convertValue(3, inches, pixels), 900, 1e-9);
    // The ratio counts how many of the first unit make one of the second: 300 pixels to an inch.
    // Swapping the arguments would give the inverse.
    EXPECT_NEAR(UnitsOperation::ratioBetweenUnits(pixels, inches), 300, 1e-9);
}

TEST(UnitsTest, NamesAreCaseSensitiveAndPercentsIsNotListed)
{
    EXPECT_EQ(UnitsOperation::allUnits(),
        QStringList({"Centimeters", "Inches", "Millimeters", "Picas", "Pixels", "Points"}));
    EXPECT_EQ(UnitsOperation::defaultUnits(), QStringLiteral("Pixels"));
    // This is the fallback for an unknown name, not a match: the enum alone cannot tell the two
    // apart, so hasUnits has to be asked as well. "inches" below also ends up as Pixels.
    EXPECT_EQ(UnitsOperation::fromStringToEnum(QStringLiteral("pixels")), Units::Pixels);
    EXPECT_FALSE(UnitsOperation::hasUnits(QStringLiteral("pixels")));
    EXPECT_EQ(UnitsOperation::fromStringToEnum(QStringLiteral("inches")), Units::Pixels);
    // Percents is recognised by name although allUnits leaves it out, so that list is not the full
    // set of accepted names.
    EXPECT_TRUE(UnitsOperation::hasUnits(QStringLiteral("Percents")));

    // The order is that of the enum's values, from Pixels at 0 to Percents at 6, because the loop
    // casts the index to the enum. A new or moved enumerator has to be matched here and in the
    // loop's bound.
    const char *names[] = {"Pixels", "Inches", "Centimeters", "Millimeters", "Points", "Picas",
        "Percents"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(UnitsOperation::fromEnumToString(Units::UnitsType(i)), QString::fromLatin1(names[i]));
        EXPECT_EQ(UnitsOperation::fromStringToEnum(QString::fromLatin1(names[i])), Units::UnitsType(i));
    }
    // One past the last value gives an empty string, whereas the opposite direction falls back to
    // Pixels.
    EXPECT_TRUE(UnitsOperation::fromEnumToString(Units::UnitsType(7)).isEmpty());

    // A unit built from an unknown name keeps that text unchanged and is invalid, yet still
    // compares equal to Pixels.
    const Unit lower(QStringLiteral("pixels"));
    EXPECT_FALSE(lower.isValid());
    EXPECT_TRUE(lower == Units::Pixels);
    EXPECT_EQ(lower.toString(), QStringLiteral("pixels"));
    EXPECT_TRUE(Unit(Units::Picas).isValid());
}

} // namespace
