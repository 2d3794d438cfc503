/*
 * Checks that an LTException carries a number and a text, which default to 0 and empty, and keeps
 * both through copying and a throw.
 */
#include "ltu_exception.h"

#include <gtest/gtest.h>

namespace VAZevir {
namespace {

TEST(LTExceptionTest, CarriesCodeAndMessage)
{
    const LTException empty;
    EXPECT_EQ(empty.code(), 0);
    EXPECT_TRUE(empty.message().isEmpty());

    const LTException messageOnly(QStringLiteral("stop"));
    EXPECT_EQ(messageOnly.code(), 0);
    EXPECT_EQ(messageOnly.message(), QStringLiteral("stop"));

    LTException original(-3, QStringLiteral("quit requested"));
    const LTException copy(original);
    // Overwriting the source after the copy shows up shared state: the copy would then report 7
    // instead of -3.
    original = LTException(7, QStringLiteral("changed"));
    EXPECT_EQ(copy.code(), -3);
    EXPECT_EQ(copy.message(), QStringLiteral("quit requested"));
    EXPECT_EQ(original.code(), 7);
    EXPECT_EQ(original.message(), QStringLiteral("changed"));
}

TEST(LTExceptionTest, ThrownAndCaughtByValue)
{
    try {
        throw LTException(2, QStringLiteral("leave the loop"));
    } catch (LTException caught) {
        EXPECT_EQ(caught.code(), 2);
        EXPECT_EQ(caught.message(), QStringLiteral("leave the loop"));
        return;
    }
    // The handler returns, so this runs only when the try block threw nothing.
    FAIL() << "LTException was not caught";
}

} // namespace
} // namespace VAZevir
