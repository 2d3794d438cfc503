// The number validators of the parameter panels: the typing check of plain and relative entries
// and the value computed from finished text.
#include "ltfloatvalidator.h"
#include "ltintvalidator.h"

#include <QLineEdit>

#include <limits>

#include <gtest/gtest.h>

namespace {

struct TypingCase
{
    const char *input;
    int bottom;
    int top;
    QValidator::State expected;
};

// The operand alone is checked against the range; a sign without a colon stays the number's.
const TypingCase intTypingCases[] = {
    {"3", 0, 10, QValidator::Acceptable},
    {":+3", 0, 10, QValidator::Acceptable},
    {":-3", 0, 10, QValidator::Acceptable},
    {":*5", 0, 10, QValidator::Acceptable},
    {":5", 0, 10, QValidator::Acceptable},
    {"-3", -10, 10, QValidator::Acceptable},
    {":--3", -10, 10, QValidator::Acceptable},
    // "-3" read as a number lies outside 0..10.
    {"-3", 0, 10, QValidator::Invalid},
    {":", 0, 10, QValidator::Intermediate},
    {":+", 0, 10, QValidator::Intermediate},
    {":-", 0, 10, QValidator::Intermediate},
    {":*", 0, 10, QValidator::Intermediate},
    {":x", 0, 10, QValidator::Invalid},
    {"::3", 0, 10, QValidator::Invalid},
};

TEST(IntValidatorTyping, ChecksTheOperandAgainstTheRange)
{
    for (const TypingCase &c : intTypingCases) {
        LTIntValidator validator(c.bottom, c.top);
        QString input = QString::fromLatin1(c.input);
        int pos = input.size();
        EXPECT_EQ(validator.validate(input, pos), c.expected)
            << c.input << " on " << c.bottom << ".." << c.top;
        EXPECT_EQ(input, QString::fromLatin1(c.input)) << "the input is never changed";
    }
}

TEST(IntValidatorTyping, AnOperandOutsideTheRangeIsNotAcceptable)
{
    LTIntValidator validator(0, 10);
    QString input = QStringLiteral(":*20");
    int pos = input.size();
    EXPECT_NE(validator.validate(input, pos), QValidator::Acceptable);
}

TEST(FloatValidatorTyping, ChecksTheOperandAgainstTheRange)
{
    struct Case
    {
        const char *input;
        QValidator::State expected;
    };
    const Case cases[] = {
        {"1.5", QValidator::Acceptable},
        {":*2", QValidator::Acceptable},
        {":-0.25", QValidator::Acceptable},
        {":+0.125", QValidator::Acceptable},
        {":2.5", QValidator::Acceptable},
        {"-3.5", QValidator::Acceptable},
        {":--3.5", QValidator::Acceptable},
        {":", QValidator::Intermediate},
        {":*", QValidator::Intermediate},
        {":+", QValidator::Intermediate},
        {":-", QValidator::Intermediate},
        {":x", QValidator::Invalid},
    };
    LTFloatValidator validator(-10.0f, 10.0f, 3);
    for (const Case &c : cases) {
        QString input = QString::fromLatin1(c.input);
        int pos = input.size();
        EXPECT_EQ(validator.validate(input, pos), c.expected) << c.input;
        EXPECT_EQ(input, QString::fromLatin1(c.input));
    }
}

// A line edit reports the end of editing only for acceptable text, so intermediate text never
// reaches perform().
TEST(ValidatorLineEdit, IntermediateTextIsNotAcceptableInput)
{
    QLineEdit edit;
    edit.setValidator(new LTIntValidator(0, 10, &edit));
    for (const char *text : {":", ":+", ":-", ":*"}) {
        edit.setText(QString::fromLatin1(text));
        EXPECT_FALSE(edit.hasAcceptableInput()) << text;
    }
    edit.setText(QStringLiteral(":+3"));
    EXPECT_TRUE(edit.hasAcceptableInput());
    EXPECT_NE(qobject_cast<LTIntValidator *>(const_cast<QValidator *>(edit.validator())), nullptr);
}

TEST(IntValidatorPerform, ComputesTheValueOfFinishedText)
{
    struct Case
    {
        int value;
        const char *text;
        int expected;
    };
    const Case cases[] = {
        {4, ":+3", 7}, // 4 + 3
        {4, ":-3", 1}, // 4 - 3
        {4, ":*3", 12}, // 4 * 3
        {4, "3", 3}, // plain entry
        {4, "-3", -3}, // a plain negative number keeps its sign
        {4, ":--3", 7}, // 4 - (-3)
        {4, ":*5", 20}, // not limited to any range
        {4, ":5", 5}, // a colon before a number: the number itself
        {-8, ":5", 5}, {0, ":5", 5}, {4, ":-0", 4},
        {4, "abc", 0}, // text that does not read as a number counts as 0
        {4, ":*x", 0}, // 4 * 0
    };
    LTIntValidator validator(-10, 10);
    for (const Case &c : cases)
        EXPECT_EQ(validator.perform(c.value, QString::fromLatin1(c.text)), c.expected)
            << c.text << " on " << c.value;
}

TEST(IntValidatorPerform, ResultsBeyondIntAreClamped)
{
    constexpr int highest = std::numeric_limits<int>::max();
    constexpr int lowest = std::numeric_limits<int>::min();
    struct Case
    {
        int value;
        const char *text;
        int expected;
    };
    const Case cases[] = {
        {highest, ":+1", highest}, {highest, ":*2", highest}, {highest, ":*-2", lowest},
        {lowest, ":-1", lowest}, {lowest, ":*-1", highest}, // -(-2^31) = 2^31 does not fit
        {lowest, ":*2147483647", lowest}, {highest - 1, ":+1", highest}, // the edge itself is kept
    };
    LTIntValidator validator(lowest, highest);
    for (const Case &c : cases)
        EXPECT_EQ(validator.perform(c.value, QString::fromLatin1(c.text)), c.expected)
            << c.text << " on " << c.value;
}

TEST(FloatValidatorPerform, ComputesTheValueOfFinishedText)
{
    // Operands and results are exact in binary floating point.
    struct Case
    {
        float value;
        const char *text;
        float expected;
    };
    const Case cases[] = {
        {1.5f, ":*2", 3.0f},
        {1.5f, ":-0.25", 1.25f},
        {1.5f, ":+0.5", 2.0f},
        {1.5f, "0.75", 0.75f},
        {1.5f, "-3.5", -3.5f},
        {1.5f, ":--3.5", 5.0f},
        {1.5f, ":5", 5.0f},
        {-7.25f, ":5", 5.0f},
        {1.5f, ":2.5", 2.5f},
        {1.5f, "abc", 0.0f},
        {1.5f, ":*20", 30.0f},
    };
    LTFloatValidator validator(-10.0f, 10.0f, 3);
    for (const Case &c : cases)
        EXPECT_EQ(validator.perform(c.value, QString::fromLatin1(c.text)), c.expected)
            << c.text << " on " << c.value;
}

} // namespace
