#include "ltzn_pixelhelpers.h"

#include <gtest/gtest.h>

using LTZEFNodes::linearCorrectionOneChannel;

TEST(LinearCorrection, StretchesOneChannel)
{
    const struct
    {
        int value;
        int high;
        int low;
        int expected;
    } cases[] = {
        // (v, 200, 100): 100 and below 0; 150: trunc(50 × 2.55) = 127; 200 and above: width 100
        // is one where 100 × (255.0 / 100) is just below 255, so 254.
        {0, 200, 100, 0},
        {100, 200, 100, 0},
        {150, 200, 100, 127},
        {200, 200, 100, 254},
        {255, 200, 100, 254},
        // (v, 255, 0) is the identity.
        {0, 255, 0, 0},
        {77, 255, 0, 77},
        {255, 255, 0, 255},
        // Equal bounds give 0; crossed bounds clamp to low, which maps to 0.
        {50, 80, 80, 0},
        {200, 80, 80, 0},
        {200, 10, 90, 0},
        // Width 255 − 251 = 4: trunc((253 − 251) × 63.75) = 127.
        {253, 255, 251, 127},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(linearCorrectionOneChannel(static_cast<unsigned char>(c.value),
                      static_cast<unsigned char>(c.high), static_cast<unsigned char>(c.low)),
            c.expected)
            << c.value << " " << c.high << " " << c.low;
    }
}
