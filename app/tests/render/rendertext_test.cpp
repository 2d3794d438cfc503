// The duration texts of renders: the long form of the render window's labels and the short form
// of the image text "Time", which the window and the application core share.

#include "ovcore.h"
#include "ovrenderdialog.h"
#include "ovrendertext.h"

#include <gtest/gtest.h>

namespace {

struct LongCase
{
    int ms;
    int precision;
    const char *expected;
};

struct ShortCase
{
    int ms;
    const char *expected;
};

// hours = ms / 3600000; minutes = (ms mod 3600000) / 60000; seconds = rest mod 60000 in seconds.
const ShortCase shortCases[] = {
    {3723456, "1h 2m 3s"}, // 3600000 + 120000 + 3456: 1 h, 2 min, 3 s (milliseconds dropped)
    {45999, "45s"}, // no minutes, no hours
    {3600000, "1h 0m 0s"}, // hours bring the minutes part along
    {65000, "1m 5s"},
    {60000, "1m 0s"},
    {59999, "59s"}, // 59.999 s is cut, not rounded
    {0, "0s"},
    {7200999, "2h 0m 0s"},
};

} // namespace

TEST(RenderText, LongDurationsNameEachPartWithItsSingularOrPlural)
{
    const LongCase cases[] = {
        // 3600000 + 120000 + 3456 ms: 3.456 s written without decimals is "3".
        {3723456, 0, "1 hour, 2 minutes, 3 seconds"},
        {1200, 0, "1 second"}, // 1.2 written as "1": the singular
        {1200, 1, "1.2 seconds"}, {1000, 1, "1.0 seconds"}, // "1.0" is not exactly "1": plural
        {1999, 0, "2 seconds"}, // 1.999 rounds to "2" when written
        {125000, 0, "2 minutes, 5 seconds"}, {120000, 0, "2 minutes, 0 seconds"},
        {60000, 0, "1 minute, 0 seconds"}, {61000, 0, "1 minute, 1 second"},
        // A whole number of hours keeps a minutes part with 0.
        {3600000, 0, "1 hour, 0 minutes, 0 seconds"},
        {7260000, 0, "2 hours, 1 minute, 0 seconds"}, // 2 h + 60000 ms
        {30000, 0, "30 seconds"}, {9500, 1, "9.5 seconds"}, {0, 0, "0 seconds"},
        {3723456, 2, "1 hour, 2 minutes, 3.46 seconds"}, // 3.456 to two decimals
    };
    for (const LongCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.ms << " ms, precision " << c.precision);
        EXPECT_EQ(OVRenderText::msToString(c.ms, c.precision), QString::fromLatin1(c.expected));
        EXPECT_EQ(OVRenderDialog::msToString(c.ms, c.precision), QString::fromLatin1(c.expected));
    }
}

TEST(RenderText, ShortDurationsAreTheSameForTheWindowAndTheCore)
{
    for (const ShortCase &c : shortCases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(OVRenderText::msToShortString(c.ms), QString::fromLatin1(c.expected));
        EXPECT_EQ(OVRenderDialog::msToShortString(c.ms), QString::fromLatin1(c.expected));
        EXPECT_EQ(OVCore::msToShortString(c.ms), QString::fromLatin1(c.expected));
    }
}
