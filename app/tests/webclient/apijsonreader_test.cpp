// The reply reader: JSON text into the variant tree the request classes read, with numbers as
// their literal text, and malformed or too deeply nested text cut where the fault is met.

#include "apijsonreader.h"

#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

// The variant written back as compact text, to compare whole trees against hand-written ones:
// maps as {k:v}, lists as [..], strings quoted, bool as true/false, invalid as null.
QString shape(const QVariant &value)
{
    switch (value.type()) {
    case QVariant::Map: {
        QStringList members;
        const QVariantMap map = value.toMap();
        for (auto m = map.constBegin(); m != map.constEnd(); ++m)
            members.append(m.key() + QLatin1Char(':') + shape(m.value()));
        return QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    case QVariant::List: {
        QStringList items;
        for (const QVariant &item : value.toList())
            items.append(shape(item));
        return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    case QVariant::String:
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    case QVariant::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QVariant::Invalid:
        return QStringLiteral("null");
    default:
        return QStringLiteral("?");
    }
}

TEST(ApiJsonReader, ValuesAndFaults)
{
    struct Case
    {
        const char *text;
        const char *expected;
    };
    const Case cases[] = {
        // A member that is null reads as an invalid variant under its key.
        {R"({"user": null})", "{user:null}"},
        {"[]", "[]"},
        {"", "null"},
        {"   \n", "null"},
        // Numbers arrive as their literal text.
        {R"({"n": 42, "f": -1.25e3, "z": 0})", R"({f:"-1.25e3",n:"42",z:"0"})"},
        {R"(["a\"b\\c\/d\n", "\u00fc\ud83d\ude00"])", "[\"a\"b\\c/d\n\",\"\u00fc\U0001F600\"]"},
        {"[true, false, null]", "[true,false,null]"},
        // Text after the first value is ignored.
        {R"({"a": "x"} trailing [1])", R"({a:"x"})"},
        // Faults: the value being read becomes empty, what was read before it stays.
        // The text ends where the array's next separator should be: the array is the value
        // being read.
        {R"({"a": "x", "b": [1, 2)", R"({a:"x",b:[]})"},
        // The text ends where the member's value should be: that value is missing.
        {R"({"a": "x", "b": {"c": )", R"({a:"x",b:{c:null}})"},
        {R"({"a": "x" "b": 1})", "{}"},
        {R"({"a": tru})", "{a:null}"},
        {R"(["x", 01])", "[]"},
        {R"("unterminated)", "null"},
        {"\"control \x01 char\"", "null"},
        {"[1, -]", R"(["1"])"},
        {"{\"k\": \"\\q\"}", "{k:null}"},
        {"nul", "null"},
        {"@", "null"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shape(readApiJson(QString::fromUtf8(c.text))).toStdString(), std::string(c.expected))
            << c.text;
}

TEST(ApiJsonReader, NumbersConvertAsTheirText)
{
    const QVariantMap map = readApiJson(QStringLiteral(R"({"user_id": 17, "v": 1.25})")).toMap();
    EXPECT_EQ(map.value(QStringLiteral("user_id")).toInt(), 17);
    EXPECT_EQ(map.value(QStringLiteral("user_id")).toString(), QStringLiteral("17"));
    EXPECT_EQ(map.value(QStringLiteral("v")).toString(), QStringLiteral("1.25"));
}

TEST(ApiJsonReader, NestingIsBounded)
{
    // 256 levels are read whole; one more makes the innermost value empty, so a hostile reply of
    // any depth costs no more stack than 257 levels.
    const auto nested = [](int depth) {
        return QString(depth, QLatin1Char('[')) + QStringLiteral("\"x\"")
            + QString(depth, QLatin1Char(']'));
    };
    QVariant value = readApiJson(nested(apiJsonMaxDepth));
    for (int level = 1; level < apiJsonMaxDepth; ++level)
        value = value.toList().value(0);
    EXPECT_EQ(value.toList().value(0).toString(), QStringLiteral("x"));

    value = readApiJson(nested(apiJsonMaxDepth + 1));
    for (int level = 1; level < apiJsonMaxDepth; ++level)
        value = value.toList().value(0);
    ASSERT_EQ(value.type(), QVariant::List);
    EXPECT_EQ(shape(value), QStringLiteral("[[]]"));

    // Far deeper than any stack would hold if each level recursed further.
    const QString hostile = QString(200000, QLatin1Char('{')).replace(QLatin1String("{"), QLatin1String("{\"a\":"));
    EXPECT_EQ(readApiJson(hostile).type(), QVariant::Map);
}

} // namespace
