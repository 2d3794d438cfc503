/*
 * Pins down the behaviour of a JSON tree value: its conversions, deep copies, access by key and
 * index, compact writing and lenient parser. Many tests build a tree through operator[] and append
 * and then compare its serialize() text, so sorted keys and the short number format are part of
 * what they expect. The reading tests run the other way, from text to a tree and back to text. The
 * fixture gathers the Qt warnings, and tests use that list both to expect a message and to expect
 * silence, clearing it wherever a count has to start afresh.
 */
#include "ltu_jsonvalue.h"

#include "warningcollectingtest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>

// Readable failure output for Qt strings (file-local so other test files may define their own).
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// Both overloads stand in the global namespace beside the Qt types, because GoogleTest finds
// PrintTo by argument-dependent lookup; for a global type it would not look inside VAZevir.
static void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    *out << '"' << bytes.toStdString() << '"';
}

namespace VAZevir {
namespace {

// Collects the Qt warnings logged while a test runs.
class JsonValueTest : public WarningCollectingTest
{ };

// Compares kind and content recursively and names the first place where the two differ.
::testing::AssertionResult sameValue(const JsonValue &expected, const JsonValue &actual,
    const QString &path = QStringLiteral("root"))
{
    // The kinds must agree before the contents are converted. Otherwise an expected Int 1 would
    // match a Float 1.1, since int(1.1) is 1, and a container would log a conversion warning into
    // the list the tests check.
    if (expected.type() != actual.type()) {
        return ::testing::AssertionFailure()
            << path.toStdString() << ": type " << actual.type() << ", expected " << expected.type();
    }
    switch (expected.type()) {
    case JsonValue::String:
        if (expected.string() != actual.string()) {
            return ::testing::AssertionFailure()
                << path.toStdString() << ": \"" << actual.string().toStdString()
                << "\", expected \"" << expected.string().toStdString() << "\"";
        }
        break;
    case JsonValue::Int:
        if (int(expected) != int(actual)) {
            return ::testing::AssertionFailure()
                << path.toStdString() << ": " << int(actual) << ", expected " << int(expected);
        }
        break;
    case JsonValue::Float:
        // Compared without a tolerance, but at float precision: a value that was written and read
        // back has to give exactly the same float.
        if (float(expected) != float(actual)) {
            return ::testing::AssertionFailure()
                << path.toStdString() << ": " << float(actual) << ", expected " << float(expected);
        }
        break;
    case JsonValue::Object: {
        const QStringList keys = expected.propertyList();
        // The key lists are compared before any lookup, because operator[] inserts a missing key
        // even through a const reference and the comparison would then change the tree it looks
        // at.
        if (keys != actual.propertyList()) {
            return ::testing::AssertionFailure()
                << path.toStdString() << ": keys " << actual.propertyList().join(',').toStdString()
                << ", expected " << keys.join(',').toStdString();
        }
        for (const QString &key : keys) {
            // The path grows with the recursion, so a difference in the second entry of a member
            // named meshes is reported as root.meshes[1].
            auto result = sameValue(expected[key], actual[key], path + '.' + key);
            if (!result)
                return result;
        }
        break;
    }
    case JsonValue::Array:
        // Equal counts keep the loop below within both arrays; an index past the end would log a
        // warning and hand back an empty object instead of an item.
        if (expected.itemCount() != actual.itemCount()) {
            return ::testing::AssertionFailure() << path.toStdString() << ": " << actual.itemCount()
                                                 << " items, expected " << expected.itemCount();
        }
        for (int i = 0; i < expected.itemCount(); ++i) {
            auto result = sameValue(expected[i], actual[i], path + '[' + QString::number(i) + ']');
            if (!result)
                return result;
        }
        break;
    }
    return ::testing::AssertionSuccess();
}

// Number of nested containers below the value, following the first item or member each time.
int nestingDepth(const JsonValue &value)
{
    int depth = 0;
    // A pointer walks down the tree, so no subtree is copied on the way. For {"a":[[]]} it steps
    // from the root to the outer array (1) and to the inner one (2), which has no items, and the
    // result is 2.
    const JsonValue *current = &value;
    while (current->itemCount() > 0) {
        current = current->type() == JsonValue::Array
            ? &(*current)[0]
            : &(*current)[current->propertyList().first()];
        ++depth;
    }
    return depth;
}

// --- Construction and conversions -------------------------------------------------------------

TEST_F(JsonValueTest, ConstructorsGiveKindAndText)
{
    struct Case
    {
        const char *name;
        JsonValue value;
        JsonValue::Type type;
        QString text;
    };
    // The two byte constructors decode differently: a QByteArray is Latin-1, where the single byte
    // e9 is the accented letter, and a C string is UTF-8, where the same letter takes c3 a9.
    // Floats are written in the short form that switches to an exponent, so a million becomes
    // 1e+06.
    const Case cases[] = {
        {"type String", JsonValue(JsonValue::String), JsonValue::String, ""},
        {"type Int", JsonValue(JsonValue::Int), JsonValue::Int, "0"},
        {"type Float", JsonValue(JsonValue::Float), JsonValue::Float, "0"},
        {"QString", JsonValue(QStringLiteral("a\"b")), JsonValue::String, "a\"b"},
        {"bytes stop at zero", JsonValue(QByteArray("ab\0cd", 5)), JsonValue::String, "ab"},
        {"bytes are Latin-1", JsonValue(QByteArray("caf\xe9")), JsonValue::String,
            QString::fromUtf8("caf\xc3\xa9")},
        {"C string is UTF-8", JsonValue("caf\xc3\xa9"), JsonValue::String,
            QString::fromUtf8("caf\xc3\xa9")},
        {"negative int", JsonValue(-42), JsonValue::Int, "-42"},
        {"1.1", JsonValue(1.1), JsonValue::Float, "1.1"},
        {"0.5", JsonValue(0.5), JsonValue::Float, "0.5"},
        {"1e20", JsonValue(1e20), JsonValue::Float, "1e+20"},
        {"million", JsonValue(1000000.0), JsonValue::Float, "1e+06"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.type(), c.type);
        EXPECT_EQ(c.value.string(), c.text);
        EXPECT_EQ(QString(c.value), c.text);
        // Comparing with a QString compares the text form, so the Int -42 equals "-42".
        EXPECT_TRUE(c.value == c.text);
    }
    // A default-constructed value is an empty object, not a null or an empty string; missing keys
    // and faulty accesses give the same kind.
    EXPECT_EQ(JsonValue().type(), JsonValue::Object);
    EXPECT_EQ(JsonValue().itemCount(), 0);
    EXPECT_EQ(JsonValue(JsonValue::Array).itemCount(), 0);
    EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(JsonValueTest, NumberConversions)
{
    struct Case
    {
        const char *name;
        JsonValue value;
        int asInt;
        float asFloat;
    };
    // Text converts to int only if all of it is an integer: "2.5" gives 0, while the Float 2.5
    // would be cut to 2. As a float the same text gives 2.5.
    const Case cases[] = {
        {"1.1", JsonValue(1.1), 1, 1.1f},
        {"-2.7 truncates toward zero", JsonValue(-2.7), -2, -2.7f},
        {"int", JsonValue(7), 7, 7.0f},
        {"integer text", JsonValue("12"), 12, 12.0f},
        {"decimal text", JsonValue("2.5"), 0, 2.5f},
        {"no number", JsonValue("abc"), 0, 0.0f},
        // Beyond the int range a float gives the nearest end of it.
        {"huge float", JsonValue(3e9), INT_MAX, 3e9f},
        {"huge negative float", JsonValue(-3e9), INT_MIN, -3e9f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(int(c.value), c.asInt);
        EXPECT_EQ(float(c.value), c.asFloat);
    }
    EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(JsonValueTest, ContainersConvertToEmptyWithWarning)
{
    JsonValue object;
    object["a"] = 1;
    const JsonValue array(JsonValue::Array);

    EXPECT_EQ(object.string(), QString());
    EXPECT_EQ(float(array), 0.0f);
    EXPECT_EQ(int(object), 0);
    EXPECT_TRUE(array == QString());
    // The messages come in the order of the calls. string() and the comparison with a QString both
    // report operator QString, so each of them goes through that conversion.
    EXPECT_EQ(warnings(),
        QStringList({"JsonValue::operator QString: value can't be converted to string",
            "JsonValue::operator ieeef: value can't be converted to float",
            "JsonValue::operator int: value can't be converted to int",
            "JsonValue::operator QString: value can't be converted to string"}));
    // The failed conversions must not have touched the object, which still has its one member.
    EXPECT_EQ(object.itemCount(), 1);
}

// --- Copies -----------------------------------------------------------------------------------

TEST_F(JsonValueTest, CopiesAreDeep)
{
    JsonValue original;
    original["list"] = JsonValue(JsonValue::Array);
    original["list"].append(1);

    JsonValue copied(original);
    JsonValue assigned;
    // Assigning to an existing value runs operator=, where the line before the declaration ran the
    // copy constructor; both have to copy the nested list as well.
    assigned = original;
    // Each copy is now changed inside its nested list. A list still shared with the original would
    // show there as 5, 6 or an extra 2, yet the original has to stay [1].
    copied["list"].append(2);
    copied["list"][0] = 5;
    assigned["list"][0] = 6;
    assigned["name"] = "x";

    EXPECT_EQ(original.serialize(), QByteArray("{\"list\":[1]}"));
    EXPECT_EQ(copied.serialize(), QByteArray("{\"list\":[5,2]}"));
    EXPECT_EQ(assigned.serialize(), QByteArray("{\"list\":[6],\"name\":\"x\"}"));
}

TEST_F(JsonValueTest, ReferenceHeldAcrossCopyChangesOnlyTheOriginal)
{
    JsonValue tree;
    // The reference is taken before the copy is made. If the copy only shared the children until
    // the next access through the tree, the later write through this reference would go unnoticed
    // and turn up in the copy too.
    JsonValue &child = tree["child"];
    const JsonValue copy(tree);
    child = 5;
    EXPECT_EQ(tree.serialize(), QByteArray("{\"child\":5}"));
    EXPECT_EQ(copy.serialize(), QByteArray("{\"child\":{}}"));
}

TEST_F(JsonValueTest, AssigningAPartOfItself)
{
    JsonValue tree;
    tree["child"]["leaf"] = 4;
    // The source belongs to the value being overwritten, so the assignment must not release the
    // old children before it has copied from them.
    tree = tree["child"];
    EXPECT_EQ(tree.serialize(), QByteArray("{\"leaf\":4}"));

    // The lookup on the left inserts an empty child before the tree is copied, so the copy holds
    // that empty child next to leaf. This is why the expected text has one child inside another
    // and ends there.
    tree["child"] = tree;
    EXPECT_EQ(tree.serialize(), QByteArray("{\"child\":{\"child\":{},\"leaf\":4},\"leaf\":4}"));

    JsonValue &self = tree;
    // Self-assignment has to keep both members, child and leaf; an assignment that cleared its
    // target first would leave none.
    tree = self;
    EXPECT_EQ(tree.itemCount(), 2);
}

// --- Accessors --------------------------------------------------------------------------------

TEST_F(JsonValueTest, MissingKeyInsertsEmptyObject)
{
    JsonValue object;
    object["b"] = 1;
    const JsonValue &readOnly = object;

    // Even a read through a const reference adds the missing key, so looking something up can
    // change the count and the written text. Here b makes 1 member, reading x makes 2 and reading
    // y makes 3.
    const JsonValue &x = readOnly["x"];
    EXPECT_EQ(x.type(), JsonValue::Object);
    EXPECT_EQ(x.itemCount(), 0);
    EXPECT_EQ(object.itemCount(), 2);
    EXPECT_EQ(object["y"].type(), JsonValue::Object);
    EXPECT_EQ(object.itemCount(), 3);
    EXPECT_EQ(object.propertyList(), QStringList({"b", "x", "y"}));
    EXPECT_TRUE(object.hasProperty("x"));
    // The return value is the number of members removed, so a second removal of the same key gives
    // 0 and is no error.
    EXPECT_EQ(object.removeProperty("x"), 1);
    EXPECT_EQ(object.removeProperty("x"), 0);
    EXPECT_FALSE(object.hasProperty("x"));
    EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(JsonValueTest, WrongKindOrIndexWarnsAndLeavesTreeAlone)
{
    JsonValue tree;
    tree["list"] = JsonValue(JsonValue::Array);
    tree["list"].append("first");
    tree["text"] = "t";
    tree["number"] = 3;
    // The text taken here is compared again at the end, after all faulty reads, writes and calls,
    // to show that none of them reached the tree.
    const QByteArray before = tree.serialize();
    const JsonValue &readOnly = tree;

    struct Case
    {
        const char *name;
        std::function<const JsonValue &()> access;
    };
    // Each lambda names a reference as its return type. Without it the lambda would return a copy,
    // and the std::function would hand out a reference to a temporary that is already gone.
    const Case cases[] = {
        {"index -1", [&]() -> const JsonValue & { return tree["list"][-1]; }},
        {"index past end", [&]() -> const JsonValue & { return tree["list"][1]; }},
        {"read-only index past end", [&]() -> const JsonValue & { return readOnly["list"][7]; }},
        {"index on object", [&]() -> const JsonValue & { return tree[0]; }},
        {"index on string", [&]() -> const JsonValue & { return readOnly["text"][0]; }},
        {"key on array", [&]() -> const JsonValue & { return tree["list"]["a"]; }},
        {"key on int", [&]() -> const JsonValue & { return readOnly["number"]["a"]; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the count below belongs to this one access.
        warnings().clear();
        const JsonValue &result = c.access();
        EXPECT_EQ(result.type(), JsonValue::Object);
        EXPECT_EQ(result.itemCount(), 0);
        EXPECT_EQ(warnings().size(), 1);
    }

    // Writing through the stand-in reaches no tree, and the next faulty access starts empty.
    tree["list"][5]["k"] = 1;
    tree["text"][0] = 2;
    EXPECT_EQ(tree["number"][0].itemCount(), 0);

    warnings().clear();
    tree.append(1);
    tree["text"].append(1);
    EXPECT_EQ(tree["list"].propertyList(), QStringList());
    EXPECT_EQ(tree["number"].removeProperty("a"), 0);
    EXPECT_FALSE(tree["list"].hasProperty("a"));
    // One warning for each of the five calls: append on an object and on a string, propertyList
    // and hasProperty on an array, and removeProperty on an int.
    EXPECT_EQ(warnings().size(), 5);
    EXPECT_EQ(tree["number"].itemCount(), 0);

    EXPECT_EQ(tree.serialize(), before);
}

// --- Writing ----------------------------------------------------------------------------------

TEST_F(JsonValueTest, WritesCompactTextInKeyOrder)
{
    JsonValue object;
    object["b"] = 1;
    object["a"] = JsonValue(JsonValue::Array);
    object["a"].append(1.5);
    object["a"].append(0.1);
    object["a"].append(1000000.0);
    object["a"].append(-7);
    object["c"] = "s";
    object["c2"] = JsonValue();
    // Keys come out sorted although b was set first, while array items keep the order in which
    // they were appended. The 0.1 has to appear in its short form, without the further digits of
    // its binary value.
    EXPECT_EQ(
        object.serialize(), QByteArray("{\"a\":[1.5,0.1,1e+06,-7],\"b\":1,\"c\":\"s\",\"c2\":{}}"));
}

TEST_F(JsonValueTest, OmittingBracesOnlyAffectsTheOuterObject)
{
    JsonValue object;
    object["a"] = 1;
    EXPECT_EQ(object.serialize(true), QByteArray("\"a\":1"));

    object["b"]["c"] = 2;
    // Only the outermost braces go; the object under b keeps its own, or its members would run
    // into those of the root.
    EXPECT_EQ(object.serialize(true), QByteArray("\"a\":1,\"b\":{\"c\":2}"));

    JsonValue array(JsonValue::Array);
    array.append(1);
    // The flag has no effect on an array at the root, whose brackets stay.
    EXPECT_EQ(array.serialize(true), QByteArray("[1]"));
}

TEST_F(JsonValueTest, WritesThroughAGivenStream)
{
    JsonValue object;
    object["k"] = "v";
    QString text;
    QTextStream stream(&text);
    stream << "x=";
    // This overload adds to what the stream already holds, so the x= written before it stays in
    // front.
    object.serialize(stream);
    stream.flush();
    EXPECT_EQ(text, QString("x={\"k\":\"v\"}"));
}

TEST_F(JsonValueTest, WriterEscapesQuotesBackslashesAndControlCharacters)
{
    struct Case
    {
        const char *name;
        QString text;
        QByteArray written;
    };
    const Case cases[] = {
        {"plain", "plain text", "\"plain text\""},
        {"non-ASCII is written as UTF-8", QString::fromUtf8("\xc3\xa9t\xc3\xa9 \xe2\x82\xac"),
            "\"\xc3\xa9t\xc3\xa9 \xe2\x82\xac\""},
        {"quote", "say \"hi\"", "\"say \\\"hi\\\"\""},
        {"backslash", "C:\\dir", "\"C:\\\\dir\""},
        {"newline and tab", "a\nb\tc", "\"a\\nb\\tc\""},
        {"other controls", QString("x") + QChar(0) + QChar(1) + QChar(0x1f) + QChar(0x7f),
            "\"x\\u0000\\u0001\\u001f\x7f\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JsonValue(c.text).serialize(), c.written);
    }

    JsonValue object;
    // Keys need the same escaping as values; a bare quote in one would end the key early.
    object["key \"q\""] = "v";
    EXPECT_EQ(object.serialize(), QByteArray("{\"key \\\"q\\\"\":\"v\"}"));
}

TEST_F(JsonValueTest, WrittenTextIsValidJsonForAnyCharacter)
{
    QString nasty = QStringLiteral("\"\\/");
    for (ushort code = 0; code < 0x20; ++code)
        nasty += QChar(code);
    // The last four bytes are a single character above U+FFFF, which a QString holds as a
    // surrogate pair. The writer has to join the two halves into one UTF-8 sequence.
    nasty += QString::fromUtf8("\xc3\xa9\xf0\x9f\x99\x82");

    JsonValue object;
    object[nasty] = nasty;
    QJsonParseError error;
    // Qt's strict reader is the judge here. JsonValue::parse would prove little, because it
    // accepts malformed text and leaves escapes undecoded.
    const QJsonDocument document = QJsonDocument::fromJson(object.serialize(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_EQ(document.object().keys(), QStringList({nasty}));
    EXPECT_EQ(document.object().value(nasty).toString(), nasty);
}

// --- Reading ----------------------------------------------------------------------------------

TEST_F(JsonValueTest, ParsesHandWrittenDocument)
{
    const JsonValue result
        = JsonValue::parse("{\"a\": 1, \"b\": [1, 2.5, \"s\"],\n \"c\": {\"d\": -3}}");

    JsonValue expected;
    expected["a"] = 1;
    expected["b"] = JsonValue(JsonValue::Array);
    expected["b"].append(1);
    expected["b"].append(2.5);
    expected["b"].append("s");
    expected["c"]["d"] = -3;
    // Trees are compared instead of texts, so that a number read as the wrong kind is noticed as
    // well.
    EXPECT_TRUE(sameValue(expected, result));
    EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(JsonValueTest, ParserQuirks)
{
    struct Case
    {
        const char *name;
        QByteArray text;
        QByteArray expected; // the result as written back
    };
    // Escapes are not decoded on reading: x\"y is stored with its backslash, and writing then
    // escapes both characters to x\\\"y, so such text grows with each round. Closers are not
    // matched to their openers either: in the mismatched case the } ends the array and the ] ends
    // the object under b.
    const Case cases[] = {
        {"exponent without point is Int 0", "{\"n\":1e5}", "{\"n\":0}"},
        {"exponent with point is Float", "{\"n\":1.5e3}", "{\"n\":1500}"},
        {"blanks around numbers", "{ \"n\" : 2 ,\"m\":[ 3 ] }", "{\"m\":[3],\"n\":2}"},
        {"a member of the word true is left out, the next one read", "{\"t\": true, \"u\": 2}",
            "{\"u\":2}"},
        {"members of false and null are left out, a search's items read",
            "{\"f\":false, \"n\" : null ,\"items\":[{\"link\":\"x\"}],\"w\":12}",
            "{\"items\":[{\"link\":\"x\"}],\"w\":12}"},
        {"a word closing its object", "{\"o\":{\"t\":true},\"k\":1}", "{\"k\":1,\"o\":{}}"},
        {"null and false in an array are skipped", "{\"a\":[null,1,false]}", "{\"a\":[1]}"},
        {"escapes kept as written", "{\"s\":\"x\\\"y\"}", "{\"s\":\"x\\\\\\\"y\"}"},
        {"escaped quote in a key", "{\"k\\\"\":1}", "{\"k\\\\\\\"\":1}"},
        {"text after the root is ignored", "{\"a\":1} {\"b\":2}", "{\"a\":1}"},
        {"text before the root is ignored", "junk [1] {\"a\":1}", "{\"a\":1}"},
        {"no object at all", "[1, 2]", "{}"},
        {"empty text", "", "{}"},
        {"unexpected byte in key position stops", "{\"a\":\"s\" x, \"b\":2}", "{\"a\":\"s\"}"},
        {"mismatched closers are accepted", "{\"a\":[1},\"b\":{\"c\":2]}",
            "{\"a\":[1],\"b\":{\"c\":2}}"},
        {"repeated key replaces", "{\"a\":1,\"a\":{\"b\":2}}", "{\"a\":{\"b\":2}}"},
        {"empty containers", "{\"o\":{},\"l\":[]}", "{\"l\":[],\"o\":{}}"},
        {"nested arrays", "{\"m\":[[1,2],[3]]}", "{\"m\":[[1,2],[3]]}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const JsonValue result = JsonValue::parse(c.text);
        EXPECT_EQ(result.type(), JsonValue::Object);
        EXPECT_EQ(result.serialize(), c.expected);
    }
    EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(JsonValueTest, ParsedKindsOfNumbers)
{
    // The decimal point decides the kind. 1e5 has none, so it becomes an Int, and as its text is
    // no plain integer the value is 0; 1.5e3 has one and gives 1500. A lone minus still counts as
    // a number and reads as Int 0.
    const JsonValue result = JsonValue::parse("{\"i\":1e5,\"f\":1.5e3,\"n\":-0.25,\"z\":-}");
    EXPECT_EQ(result["i"].type(), JsonValue::Int);
    EXPECT_EQ(int(result["i"]), 0);
    EXPECT_EQ(result["f"].type(), JsonValue::Float);
    EXPECT_EQ(float(result["f"]), 1500.0f);
    EXPECT_EQ(float(result["n"]), -0.25f);
    EXPECT_EQ(result["z"].type(), JsonValue::Int);
    EXPECT_EQ(int(result["z"]), 0);
}

TEST_F(JsonValueTest, ControlBytesAreLoggedAndKept)
{
    const JsonValue result = JsonValue::parse("{\"a\":\t1,\"s\":\"x\ry\"}");
    EXPECT_EQ(int(result["a"]), 1);
    EXPECT_EQ(result["s"].string(), QString("x\ry"));
    // 9 is the tab between the tokens and 13 the carriage return inside the string, logged in the
    // order they were read. A newline gives no such message, as the hand-written document above
    // shows.
    EXPECT_EQ(warnings(),
        QStringList({"JsonValue::parse: unprintable character 9",
            "JsonValue::parse: unprintable character 13"}));
}

TEST_F(JsonValueTest, HighBytesAreUtf8AndNotLogged)
{
    // The byte ff cannot occur in UTF-8. It reads as the replacement character and neither ends
    // the string nor costs the member.
    const JsonValue result = JsonValue::parse("{\"cl\xc3\xa9\":\"\xe2\x82\xac\",\"bad\":\"\xff\"}");
    EXPECT_EQ(result.propertyList(), QStringList({"bad", QString::fromUtf8("cl\xc3\xa9")}));
    EXPECT_EQ(result[QString::fromUtf8("cl\xc3\xa9")].string(), QString(QChar(0x20ac)));
    EXPECT_EQ(result["bad"].string(), QString(QChar::ReplacementCharacter));
    EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(JsonValueTest, RoundTrip)
{
    JsonValue scene;
    // None of the texts in this tree has a quote, a backslash or a control character: parse()
    // keeps escapes as written, so such a text would not come back equal.
    scene["name"] = "Sc\xc3\xa8ne \xe2\x80\x94 one";
    scene["count"] = 3;
    // The smallest int is a reading edge case: its digits without the sign, 2147483648, do not fit
    // an int, so a reader that negated afterwards would fail here.
    scene["lowest"] = INT_MIN;
    scene["scale"] = 2.5;
    JsonValue matrix(JsonValue::Array);
    // Every float here is written with a point, which is what reads back as a Float.
    for (double entry : {1.5, -0.125, 1234.5, 0.001, 3.25})
        matrix.append(entry);
    scene["matrix"] = matrix;
    JsonValue mesh;
    mesh["vertices"] = JsonValue(JsonValue::Array);
    for (int index : {0, 1, 2, -1})
        mesh["vertices"].append(index);
    mesh["empty"] = JsonValue();
    mesh["Upper"] = "";
    JsonValue meshes(JsonValue::Array);
    meshes.append(mesh);
    // An empty array must come back as an array and not as the empty object that a default value
    // is.
    meshes.append(JsonValue(JsonValue::Array));
    meshes.append("text");
    scene["meshes"] = meshes;

    const QByteArray text = scene.serialize();
    const JsonValue back = JsonValue::parse(text);
    EXPECT_TRUE(sameValue(scene, back)) << text.toStdString();
    // Writing the tree that was read gives the same bytes again, which relies on the fixed key
    // order.
    EXPECT_EQ(back.serialize(), text);
    EXPECT_TRUE(warnings().isEmpty());
}

// --- Hostile input ----------------------------------------------------------------------------

TEST_F(JsonValueTest, TruncatedTextGivesMembersReadSoFar)
{
    const QByteArray text = "{\"a\":[1,{\"b\":\"c\"}],\"d\":2}";
    // Every cut from nothing to the whole text has to give an object that can be written; what it
    // contains is checked below for chosen cuts only.
    for (int length = 0; length <= text.size(); ++length) {
        const JsonValue result = JsonValue::parse(text.left(length));
        EXPECT_EQ(result.type(), JsonValue::Object);
        result.serialize();
    }
    // A number counts only once a byte follows it. The first 7 bytes end right after the 1 and
    // give an empty array, and the comma as the 8th byte completes the item. A string needs its
    // closing quote: at 15 bytes the text ends after c, so b is dropped and its object stays
    // empty.
    EXPECT_EQ(JsonValue::parse(text.left(7)).serialize(), QByteArray("{\"a\":[]}"));
    EXPECT_EQ(JsonValue::parse(text.left(8)).serialize(), QByteArray("{\"a\":[1]}"));
    EXPECT_EQ(JsonValue::parse(text.left(15)).serialize(), QByteArray("{\"a\":[1,{}]}"));
    EXPECT_EQ(JsonValue::parse(text.left(18)).serialize(), QByteArray("{\"a\":[1,{\"b\":\"c\"}]}"));
    // Without the final brace nothing follows the 2, so the member d is lost as well.
    EXPECT_EQ(JsonValue::parse(text.left(text.size() - 1)).serialize(),
        QByteArray("{\"a\":[1,{\"b\":\"c\"}]}"));
    EXPECT_EQ(JsonValue::parse(text).serialize(), QByteArray("{\"a\":[1,{\"b\":\"c\"}],\"d\":2}"));
}

TEST_F(JsonValueTest, TrailingBackslashEndsTheText)
{
    // The text sits in a buffer of exactly its size, so a read past its end is caught.
    const char *texts[] = {"{\"k\":\"v\",\"s\":\"x\\", "{\"k\":\"v\",\"key\\"};
    for (const char *source : texts) {
        SCOPED_TRACE(source);
        const size_t size = strlen(source);
        std::unique_ptr<char[]> buffer(new char[size]);
        memcpy(buffer.get(), source, size);
        // fromRawData neither copies the bytes nor adds a terminating zero, so the buffer has to
        // outlive the parse. A reader that took the byte after a backslash without checking the
        // length would leave the buffer.
        const JsonValue result = JsonValue::parse(QByteArray::fromRawData(buffer.get(), int(size)));
        // The unfinished member is dropped whole, whether the text ends in its value or in its
        // key, and the member before it stays.
        EXPECT_EQ(result.serialize(), QByteArray("{\"k\":\"v\"}"));
    }
}

TEST_F(JsonValueTest, DeepNestingStopsAt512Levels)
{
    struct Case
    {
        const char *name;
        QByteArray text;
    };
    const Case cases[] = {
        {"arrays", "{\"a\":" + QByteArray(10000, '[')},
        {"closed arrays", "{\"a\":" + QByteArray(10000, '[') + QByteArray(10000, ']') + "}"},
        {"objects", QByteArray("{\"a\":").repeated(10000)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        warnings().clear();
        const JsonValue result = JsonValue::parse(c.text);
        // The root is the first of the 512 levels.
        EXPECT_EQ(nestingDepth(result), 511);
        // One warning for the whole text, not one for each of the thousands of openers beyond the
        // limit.
        EXPECT_EQ(warnings().size(), 1);
        const JsonValue copy(result);
        // Adding both counts lets one check serve all the cases: the arrays have 1 brace and 511
        // brackets, the objects 512 braces. Taking them from a copy shows that copying keeps every
        // level.
        EXPECT_EQ(copy.serialize().count('{') + copy.serialize().count('['), 512);
    }
}

TEST_F(JsonValueTest, NestingUpTo512LevelsIsRead)
{
    // The root and 511 arrays make exactly 512 levels, the deepest text that is read in full.
    // Counted from the outermost array, 510 more lie below it, and reading b shows that the parser
    // goes on normally after the closers.
    const QByteArray text = "{\"a\":" + QByteArray(511, '[') + QByteArray(511, ']') + ",\"b\":1}";
    const JsonValue result = JsonValue::parse(text);
    EXPECT_EQ(nestingDepth(result["a"]), 510);
    EXPECT_EQ(int(result["b"]), 1);
    EXPECT_TRUE(warnings().isEmpty());
}

// EXPECT_DEATH runs the statement in a child process and matches what it writes to stderr, so the
// abort does not end the test program. GoogleTest runs suites whose names end in DeathTest before
// the others.
TEST(JsonValueDeathTest, UnknownTypeIsFatal)
{
    EXPECT_DEATH(JsonValue(static_cast<JsonValue::Type>(5)), "JsonValue: Unknown JsonValue type!");
}

// --- Byte escaping ----------------------------------------------------------------------------

TEST(JsonValueEscapingTest, AddAndRemove)
{
    struct Case
    {
        const char *name;
        QByteArray plain;
        QByteArray escaped;
    };
    // This escaping is not the one serialize() applies. A newline becomes two backslashes and an
    // n, where serialize() writes one backslash, and a backslash in the input stays single, where
    // serialize() doubles it.
    const Case cases[] = {
        {"newline and quote", "\n\"", "\\\\n\\\""},
        {"backslash is kept", "a\\b", "a\\b"},
        {"plain", "plain", "plain"},
        {"empty", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JsonValue::addEscaping(c.plain), c.escaped);
    }
    EXPECT_EQ(JsonValue::removeEscaping("\\\\n\\\""), QByteArray("\n\""));
    // A backslash that starts no known escape is dropped together with the byte after it, so the x
    // goes too. Two backslashes without an n vanish in the same way, and so does a single one at
    // the end.
    EXPECT_EQ(JsonValue::removeEscaping("a\\xb"), QByteArray("ab"));
    EXPECT_EQ(JsonValue::removeEscaping("a\\\\b"), QByteArray("ab"));
    EXPECT_EQ(JsonValue::removeEscaping("ab\\"), QByteArray("ab"));
    // The two functions undo each other for newlines and quotes, as in this text. A backslash
    // would not fit here: addEscaping leaves it alone, and removeEscaping then takes it for the
    // start of an escape.
    const QByteArray mixed("line one\n\"quoted\"\nend");
    EXPECT_EQ(JsonValue::removeEscaping(JsonValue::addEscaping(mixed)), mixed);
}

} // namespace
} // namespace VAZevir
