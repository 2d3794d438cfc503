// Parameter XML: the text, number and payload encoders, container sections written and read
// back, free-standing parameters, embedded files and images, and hostile documents.

#include "ltu_params.h"
#include "ltu_params_xml.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <memory>

using namespace VAZevir;

namespace {

// A parse failure is reported with the parser's message and line but does not stop the test, so
// the caller goes on with whatever root element the document then has. Calling it again with the
// same document replaces the earlier content.
QDomElement parseDocument(QDomDocument &document, const QString &xml)
{
    QString error;
    int line = 0;
    EXPECT_TRUE(document.setContent(xml, &error, &line)) << error.toStdString() << " @" << line;
    return document.documentElement();
}

// Base64 of a qCompress block of data whose length header is replaced by claimed.
QByteArray blockWithHeader(const QByteArray &data, quint32 claimed)
{
    // qCompress puts the uncompressed size in front of the zlib stream as four big-endian bytes.
    // Just those four are overwritten, so the stream stays intact and the header is the one thing
    // that lies: a claim of 2000 becomes 00 00 07 D0.
    QByteArray block = qCompress(data, 9);
    block[0] = static_cast<char>(claimed >> 24);
    block[1] = static_cast<char>(claimed >> 16);
    block[2] = static_cast<char>(claimed >> 8);
    block[3] = static_cast<char>(claimed);
    return block;
}

// The bytes depend on the index alone (3, 10, 17, ...), so two calls with the same size give equal
// arrays and expected data need not be kept. As 7 is odd, the sequence runs through all 256 byte
// values before it repeats.
QByteArray patternBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + 3) & 0xff);
    return bytes;
}

// Lists direct children in document order and skips text nodes, so comparing the result with an
// expected list checks presence, number and order at once.
QStringList childTags(const QDomElement &element)
{
    QStringList tags;
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        tags.append(child.tagName());
    return tags;
}

// The "data" element of the section that belongs to owner, or a null element.
QDomElement dataElementOf(const QDomElement &section, const QString &owner)
{
    // The first match wins. A null result is how the tests recognise that a parameter embedded
    // nothing, which is different from a data element with an empty payload.
    for (QDomElement data = section.firstChildElement(QStringLiteral("data")); !data.isNull();
         data = data.nextSiblingElement(QStringLiteral("data"))) {
        if (data.attribute(QStringLiteral("owner")) == owner)
            return data;
    }
    return QDomElement();
}

// The result code of loadBinaryData is dropped, and bytes starts out null. An empty return can
// therefore mean an empty payload, a damaged one or an element without content; tests that must
// tell these apart call loadBinaryData themselves.
QByteArray payloadOf(const QDomElement &data)
{
    QByteArray bytes;
    loadBinaryData(data, bytes);
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // Comparing the written count with the size also catches a short write. The file is closed
    // when the QFile goes out of scope, so the content can be read as soon as the function
    // returns.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A container with one parameter of every kind, bound to the fields declared before it (so the
// container, and with it the parameters, go first).
struct AllKinds
{
    // The tests rely on this layout: list 0 is "main" and list 1 is "files", and "head" comes
    // before "vec" in the first one. SectionLayout walks the stored children by position, so
    // inserting a parameter ahead of "vec" breaks it.
    AllKinds()
        : container(QStringLiteral("Scene"), QStringLiteral("Scene settings"))
    {
        container.paramLists().append(ParameterList(QStringLiteral("main"), true));
        add(new GroupBoxParameter(
            QStringLiteral("head"), QStringLiteral("Head"), &container, 1, false));
        vecParam = add(new NumGroupParameter<float>(QStringLiteral("vec"), QStringLiteral("Vector"),
            &container, vec, NumGroupRangeDefs3<float>(-10.0f, 10.0f, 0.0f, 0.0f, 0.0f), false, 1));
        countParam = add(new NumGroupParameter<int>(QStringLiteral("count"),
            QStringLiteral("Count"), &container, &count, 1, 0, 100, 1, true, 1));
        flagParam = add(new CheckParameter(
            QStringLiteral("flag"), QStringLiteral("Flag"), &container, &flag, 0, 1));
        colorParam = add(new ColorParameter(
            QStringLiteral("tint"), QStringLiteral("Tint"), &container, &color, 1));
        // The ids have a gap, so an id cannot pass for an index: id 7 belongs to the item at index
        // 2. Code that mixed up the two would fail the round trip.
        const ListItem items[] = {{0, QStringLiteral("Linear")}, {1, QStringLiteral("Smooth")},
            {7, QStringLiteral("Cubic")}};
        modeParam = add(new ListParameter(
            QStringLiteral("mode"), QStringLiteral("Mode"), &container, &mode, items, 3, 0, 1));
        titleParam = add(new StringParameter(QStringLiteral("title"), QStringLiteral("Title"),
            &container, &title, QStringLiteral("untitled"), false, 1));

        // From here on add() puts parameters into this second list, because it appends to
        // whichever list is last.
        container.paramLists().append(ParameterList(QStringLiteral("files"), true));
        textureParam = add(new StringParameter(
            QStringLiteral("texture"), QStringLiteral("Texture"), &container, &path, true, 1));
        // The ids 1 and 2 occupy separate bits, so pressed and enabled can hold any combination of
        // the two buttons, for example 3 for both.
        const QList<ButtonGroupItem *> buttons = {new Button(QStringLiteral("Show"), 1, QString(),
                                                      QString(), QDialogButtonBox::ActionRole),
            new Button(
                QStringLiteral("Lock"), 2, QString(), QString(), QDialogButtonBox::ActionRole)};
        add(new ButtonGroupParameter(QStringLiteral("visibility"), QStringLiteral("Visibility"),
            &container, &pressed, &enabled, buttons, ButtonGroupParameter::Toggle, 1));
        imageParam = add(new ImageParameter(
            QStringLiteral("preview"), QStringLiteral("Preview"), &container, &image));
    }

    // Returns the pointer with its concrete type so that the fields below can keep it. The target
    // is the last list at the time of the call, which makes the order of calls in the constructor
    // significant.
    template<typename T>
    T *add(T *parameter)
    {
        container.paramLists().last().parameters.append(parameter);
        return parameter;
    }

    // Gives every parameter a value other than its default, keys on the keyframed kinds, and
    // sets frame 5.
    void fillSample(const QString &filePath)
    {
        // With keys at 0 and 10, the final frame 5 falls between them. The value at that frame is
        // then neither key's own, and a reader that restored just the values or just the keys
        // would be found out.
        const float vecKey0[3] = {1.0f, 2.0f, 3.0f};
        const float vecKey10[3] = {3.0f, 4.0f, 5.0f};
        vecParam->setKeyframeAt(0, vecKey0);
        vecParam->setKeyframeAt(10, vecKey10);
        vecParam->setUserDescription(QStringLiteral("my vector"));
        vecParam->setDisplayFlags(5);
        // These keys sit at 2 and 8, unlike those of the vector and the colour, so key lists
        // attached to the wrong parameter would show up.
        const int countKey2 = 10;
        const int countKey8 = 40;
        countParam->setKeyframeAt(2, &countKey2);
        countParam->setKeyframeAt(8, &countKey8);
        // The value comes first and the index within the group second: this sets component 0 to 1.
        // Swapping the arguments still compiles.
        flagParam->setValue(1, 0);
        colorParam->setKeyframeAt(0, Color(0.2f, 0.4f, 0.6f, 0.8f));
        colorParam->setKeyframeAt(10, Color(1.0f, 0.0f, 0.0f, 1.0f));
        modeParam->setValue(7);
        // Non-ASCII letters, markup characters, quotes and a line break would each suffer if the
        // text went into an attribute unprotected; XML parsers, for one, turn a raw line break in
        // an attribute into a space.
        titleParam->setValue(QStringLiteral("\u00dcn\u00efc\u00f8d\u00e9 & <tags> \"quoted\"\n"));
        textureParam->setValue(filePath);
        // The two masks and the image below are changed through the bound fields, without a
        // setter. The parameters must pick up the current field contents when they are stored.
        pressed = 2;
        enabled = 3;
        // The six pixels all differ and have an alpha of 200, so swapped rows, swapped columns or
        // a lost alpha channel would make the comparison fail.
        image = QImage(3, 2, QImage::Format_ARGB32);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x)
                image.setPixel(x, y, qRgba(x * 80, y * 120, 7, 200));
        }
        // New lists in this fixture start active, so switching one off gives the stored "active"
        // attribute something to prove.
        container.paramLists()[1].active = false;
        // This comes last, when the keys are in place, so the keyframed parameters take their
        // values for frame 5 from the complete key lists.
        container.setCurrentFrame(5);
    }

    float vec[3];
    int count = 0;
    int flag = 0;
    Color color {1.0f, 1.0f, 1.0f, 1.0f};
    int mode = 0;
    QString title;
    QString path;
    unsigned int pressed = 0;
    unsigned int enabled = 0;
    QImage image;

    ParameterContainer container;
    // These pointers do not own anything. The container deletes the parameters, so they are valid
    // for as long as the container is.
    NumGroupParameter<float> *vecParam;
    NumGroupParameter<int> *countParam;
    CheckParameter *flagParam;
    ColorParameter *colorParam;
    ListParameter *modeParam;
    StringParameter *titleParam;
    StringParameter *textureParam;
    ImageParameter *imageParam;
};

// Stores container into a fresh document and returns its section.
QDomElement storeSection(QDomDocument &document, const IParameterContainer &container, bool embed)
{
    // storeState appends the section to the element it is given, so the section is the first child
    // of this otherwise empty root. A failing store is recorded but not fatal; the returned
    // element is then null or incomplete.
    QDomElement root = document.createElement(QStringLiteral("root"));
    document.appendChild(root);
    EXPECT_EQ(container.storeState(document, root, false, embed), 0);
    return root.firstChildElement();
}

// Records what loadState hands to the two hooks and what it notifies.
class RecordingContainer : public ParameterContainer
{
public:
    RecordingContainer()
        : ParameterContainer(QStringLiteral("Test"), QStringLiteral("Test"))
    { }

    // Returning 0 lets the load go on and succeed. An element without a name is recorded as an
    // empty string, so nameless elements still count in the lists.
    int unknownParam(const QDomElement &element) override
    {
        unknownParams.append(element.attribute(QStringLiteral("name")));
        return 0;
    }
    int unknownParamList(const QDomElement &element) override
    {
        unknownLists.append(element.attribute(QStringLiteral("name")));
        return 0;
    }
    void parameterUpdated(Parameter *p) override { updates.append(p); }

    QStringList unknownParams;
    QStringList unknownLists;
    // Keeps the order of the notifications. A null entry stands for the notification about the
    // load as a whole, not for one parameter.
    QList<Parameter *> updates;
};

// ---------------------------------------------------------------------------------------------
// Number text

TEST(ParamsXmlNumbers, FloatTextIsPrintfGWithSixDigits)
{
    // Expected values are what C's printf("%g") prints; 1234565 is an exact tie, which printf
    // rounds to even.
    const struct
    {
        // The cases sit on both sides of the switch to exponent form. 100000 still has six digits
        // before the point and stays plain, while 1e6 does not; 0.0001 stays plain, while 1e-05
        // does not. 999999.5 needs seven digits, and rounding it to six carries it to 1e+06.
        double value;
        const char *text;
    } cases[] = {{0.1, "0.1"}, {1e-05, "1e-05"}, {123456789.0, "1.23457e+08"}, {2.5, "2.5"},
        {100000.0, "100000"}, {1e6, "1e+06"}, {0.5, "0.5"}, {12.25, "12.25"}, {1e-06, "1e-06"},
        {1234567.0, "1.23457e+06"}, {0.0001, "0.0001"}, {-3.0, "-3"}, {0.0, "0"},
        {1234565.0, "1.23456e+06"}, {999999.5, "1e+06"}, {double(0.123456789f), "0.123457"},
        {double(0.1f), "0.1"}};
    for (const auto &c : cases)
        EXPECT_EQ(floatToText(c.value), QLatin1String(c.text)) << c.text;
}

TEST(ParamsXmlNumbers, ReadersAcceptCLocaleTextAndGiveZeroOnFailure)
{
    const struct
    {
        // Text is accepted as a whole or not at all: "2.5x" gives 0, not 2.5. A decimal comma is
        // refused whatever the user's locale, and 1e40 lies beyond the range of float, so it fails
        // with 0 and not with infinity.
        const char *text;
        float value;
        bool ok;
    } floats[] = {{" 0.5 ", 0.5f, true}, {"+2.5", 2.5f, true}, {"-1.5e+02", -150.0f, true},
        {"1e-06", 1e-06f, true}, {"abc", 0.0f, false}, {"", 0.0f, false}, {"1,5", 0.0f, false},
        {"1e40", 0.0f, false}, {"2.5x", 0.0f, false}};
    for (const auto &c : floats) {
        // Starting from the opposite of the expected flag makes the check fail if the reader
        // leaves ok untouched.
        bool ok = !c.ok;
        EXPECT_EQ(floatFromText(QLatin1String(c.text), &ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    bool ok = false;
    // NaN compares unequal to itself, so it cannot be a row of the table above, which uses
    // EXPECT_EQ.
    EXPECT_TRUE(std::isnan(floatFromText(QStringLiteral("nan"), &ok)));
    EXPECT_TRUE(ok);

    const struct
    {
        // A fraction is refused and not cut to 1, and 99999999999 exceeds the int maximum of
        // 2147483647, which must fail and not wrap around.
        const char *text;
        int value;
        bool ok;
    } ints[] = {{" 12 ", 12, true}, {"+5", 5, true}, {"-7", -7, true}, {"1.5", 0, false},
        {"12abc", 0, false}, {"", 0, false}, {"99999999999", 0, false}};
    for (const auto &c : ints) {
        bool ok = !c.ok;
        EXPECT_EQ(intFromText(QLatin1String(c.text), &ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    // The flag argument may be left out. 4294967295 is the largest 32-bit unsigned value and would
    // not fit an int; "-1" gives 0 where a plain conversion to unsigned would wrap to that same
    // maximum.
    EXPECT_EQ(uintFromText(QStringLiteral("4294967295")), 4294967295u);
    EXPECT_EQ(uintFromText(QStringLiteral("-1")), 0u);
}

// ---------------------------------------------------------------------------------------------
// Encoded text

TEST(ParamsXmlText, EncodesUtf16LittleEndianWithMark)
{
    // Hand-encoded: FF FE, then the code units low byte first.
    EXPECT_EQ(toBase64(QString()), QStringLiteral("//4="));
    // Two mark bytes and three code units of two bytes make 8 bytes, which is 12 characters with
    // one pad. The single accented letter below gives 4 bytes, hence 8 characters with two pads.
    EXPECT_EQ(toBase64(QStringLiteral("abc")), QStringLiteral("//5hAGIAYwA="));
    EXPECT_EQ(toBase64(QStringLiteral("\u00e9")), QStringLiteral("//7pAA=="));
}

// The decoder is lenient: it takes either byte order, a missing mark, stray characters and a
// cut-off end, and returns what it could read. There is no error result, so callers cannot learn
// that the text was damaged.
TEST(ParamsXmlText, DecodesMarksJunkAndTruncation)
{
    const struct
    {
        const char *encoded;
        QString decoded;
    } cases[] = {
        {"", QString()}, {"//4=", QString()}, {"//5hAGIAYwA=", QStringLiteral("abc")},
        {"/v8AYQBi", QStringLiteral("ab")}, // FE FF: big-endian
        {"YQBiAA==", QStringLiteral("ab")}, // no mark: little-endian
        {" //5h\nAGIA\tYwA= ", QStringLiteral("abc")}, // white space skipped
        {"//5hAGI", QStringLiteral("a")}, // truncated: the odd byte 62 is dropped
        {"//5h*AG!IA", QStringLiteral("ab")}, // characters outside the alphabet skipped
    };
    for (const auto &c : cases)
        EXPECT_EQ(fromBase64(QLatin1String(c.encoded)), c.decoded) << c.encoded;

    // The emoji lies outside the basic plane and takes two UTF-16 code units, while the euro sign
    // takes one. Spelling out the UTF-8 bytes keeps the test independent of the encoding the
    // compiler assumes for the source.
    const QString surrogates = QString::fromUtf8("emoji \xF0\x9F\x98\x80 and \xE2\x82\xAC");
    EXPECT_EQ(fromBase64(toBase64(surrogates)), surrogates);
}

// ---------------------------------------------------------------------------------------------
// Binary payloads

TEST(ParamsXmlBinary, StoresBase64OfQCompressBlockAndReadsItBack)
{
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("data"));
    const QByteArray bytes = patternBytes(1000);
    ASSERT_EQ(storeBinaryData(document, element, bytes, true), 0);

    // The block is decoded here with Qt's own functions and not with loadBinaryData. A mistake
    // made alike in the writer and the reader would survive a plain round trip but not this.
    const QByteArray block = QByteArray::fromBase64(element.text().toLatin1());
    ASSERT_GE(block.size(), 4);
    EXPECT_EQ(block.left(4), QByteArray::fromHex("000003e8")); // 1000, big-endian
    EXPECT_EQ(qUncompress(block), bytes);
    EXPECT_EQ(payloadOf(element), bytes);

    // The raw-buffer form compresses once; the reader inflates once.
    QDomElement raw = document.createElement(QStringLiteral("data"));
    // This overload takes a pointer and a length and must give an element that the same reader
    // understands.
    ASSERT_EQ(storeBinaryData(document, raw,
                  reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size()),
        0);
    EXPECT_EQ(payloadOf(raw), bytes);

    // Empty but not null: four zero bytes.
    QDomElement empty = document.createElement(QStringLiteral("data"));
    // The literal gives an array that is empty but not null. The difference decides the outcome: a
    // null array is refused with -1, while this one is stored as a bare header announcing a size
    // of 0.
    ASSERT_EQ(storeBinaryData(document, empty, QByteArray(""), true), 0);
    EXPECT_EQ(empty.text(), QStringLiteral("AAAAAA=="));
}

// The kept deflate states make qCompress's blocks byte for byte, at every level and size, one
// block after another and with the levels interleaved.
TEST(ParamsXmlBinary, CompressedBlocksAreThoseOfQCompress)
{
    // A linear congruential generator with a fixed seed gives the same bytes on every run, and
    // quint32 arithmetic wraps in a defined way. The top byte is used because the low bits of such
    // a generator repeat after short periods. Data like this hardly compresses, so the output is
    // about as long as the input.
    QByteArray noise(300000, Qt::Uninitialized);
    quint32 state = 12345u;
    for (char &c : noise) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    // The order matters as well as the sizes. The last input has 17 bytes and directly follows one
    // of 200000, so leftovers of a large block in a kept state would spoil a small one.
    const QByteArray inputs[] = {QByteArray(""), QByteArray("a"), patternBytes(1000),
        patternBytes(70000), noise, QByteArray(200000, 'z'), noise.left(17)};
    // In the second round each level meets a state that has already been used, where the first
    // round may have had to create it.
    for (int round = 0; round < 2; ++round) {
        // Levels -1 and 9 come up twice, with others in between, to show that a state is not
        // disturbed by work at another level. 10 and -7 lie outside zlib's range and must still
        // give the bytes qCompress gives for them.
        for (const int level : {-1, 9, 0, 1, 6, -1, 9, 10, -7}) {
            for (const QByteArray &input : inputs) {
                SCOPED_TRACE(testing::Message()
                    << "level " << level << ", " << input.size() << " bytes, round " << round);
                EXPECT_EQ(compressBlock(input, level), qCompress(input, level));
            }
        }
    }
}

// A refusal must leave the element as it was, without even an empty text node, because a caller
// may go on using it. On reading, an element without content counts as success and leaves the
// caller's array alone.
TEST(ParamsXmlBinary, RefusalsAppendNothingAndEmptyElementsChangeNothing)
{
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("data"));
    EXPECT_EQ(storeBinaryData(document, element, QByteArray(), true), -1);
    // A QString argument is taken as the path of a file to read, not as the data to store. Here
    // the file cannot be opened.
    EXPECT_EQ(storeBinaryData(document, element, QStringLiteral("/nonexistent/file.bin")), -1);
    EXPECT_FALSE(element.hasChildNodes());

    QByteArray out("kept");
    EXPECT_EQ(loadBinaryData(element, out), 0);
    EXPECT_EQ(out, QByteArray("kept"));
}

// The size in the header is a promise that the stream may fall short of but not exceed. With 1000
// bytes in the stream, a claim of 2000 is accepted and gives 1000 bytes, while a claim of 10 is
// refused with an empty result.
TEST(ParamsXmlBinary, BoundedInflateRefusesLyingAndDamagedBlocks)
{
    const QByteArray data = patternBytes(1000);
    const QByteArray good = qCompress(data, 9);
    const struct
    {
        const char *label;
        QByteArray block;
        // The caller's limit applies to the size in the header: a block announcing 1000 passes at
        // 1000 and fails at 999. In the case with limit 600 the claim of 500 passes this test, and
        // it is the longer stream that causes the refusal.
        int maxSize;
        bool ok;
        int size;
    } cases[] = {
        {"exact", good, MaxUncompressedSize, true, 1000},
        {"empty block", QByteArray(4, '\0'), MaxUncompressedSize, true, 0},
        {"shorter than header", QByteArray(3, '\0'), MaxUncompressedSize, false, 0},
        {"header claims less", blockWithHeader(data, 10), MaxUncompressedSize, false, 0},
        {"header claims zero", blockWithHeader(data, 0), MaxUncompressedSize, false, 0},
        {"header claims more", blockWithHeader(data, 2000), MaxUncompressedSize, true, 1000},
        {"header beyond cap", good, 999, false, 0},
        {"header at cap", good, 1000, true, 1000},
        {"stream beyond header", blockWithHeader(data, 500), 600, false, 0},
        {"truncated stream", good.left(good.size() / 2), MaxUncompressedSize, false, 0},
        {"not a zlib stream", QByteArray::fromHex("0000000a") + "not zlib", MaxUncompressedSize,
            false, 0},
        {"bomb", blockWithHeader(QByteArray(16 << 20, '\0'), 16), MaxUncompressedSize, false, 0},
    };
    for (const auto &c : cases) {
        bool ok = !c.ok;
        const QByteArray out = uncompressBounded(c.block, c.maxSize, &ok);
        EXPECT_EQ(ok, c.ok) << c.label;
        EXPECT_EQ(out.size(), c.size) << c.label;
        // Only the 1000-byte results have content to compare. The others are empty, which the size
        // check has covered.
        if (c.ok && c.size == 1000) {
            EXPECT_EQ(out, data) << c.label;
        }
    }
}

// A damaged payload still returns 0 but empties the array, while an element without content also
// returns 0 and keeps it. Callers must look at the array, as the result code does not tell these
// cases apart.
TEST(ParamsXmlBinary, DamagedPayloadReadsAsEmptyArray)
{
    QDomDocument document;
    const QDomElement element = parseDocument(document,
        QStringLiteral("<data owner=\"x\">%1</data>")
            .arg(QString::fromLatin1(blockWithHeader(patternBytes(1000), 10).toBase64())));
    QByteArray out("previous");
    EXPECT_EQ(loadBinaryData(element, out), 0);
    EXPECT_TRUE(out.isEmpty());

    // Truncated Base64 of a good block.
    const QString text = QString::fromLatin1(qCompress(patternBytes(1000), 9).toBase64());
    const QDomElement truncated = parseDocument(
        document, QStringLiteral("<data owner=\"x\">%1</data>").arg(text.left(text.size() / 2)));
    // The first load has emptied the array, so it is filled again; otherwise the last check would
    // pass even if the second load did nothing.
    out = "previous";
    loadBinaryData(truncated, out);
    EXPECT_TRUE(out.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Container sections

TEST(ParamsXmlContainer, RoundTripOfEveryKind)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file has to exist before the section is stored, because the embedded bytes are read from
    // disk at that moment.
    const QString filePath = dir.filePath(QStringLiteral("round-trip.bin"));
    const QByteArray fileBytes = patternBytes(5000);
    ASSERT_TRUE(writeFile(filePath, fileBytes));

    AllKinds source;
    source.fillSample(filePath);
    QDomDocument document;
    const QDomElement section = storeSection(document, source.container, true);

    // The target starts from the constructor's values, which differ from the sample's, so a value
    // that was not restored cannot match by accident.
    AllKinds target;
    ASSERT_EQ(target.container.loadState(section), 0);

    EXPECT_EQ(target.container.currentFrame(), 5);
    EXPECT_TRUE(target.container.paramLists().at(0).active);
    EXPECT_FALSE(target.container.paramLists().at(1).active);
    // Exact comparison works although numbers are stored with six digits: the keys are small whole
    // numbers, which such text carries unchanged, and both sides work out frame 5 from the same
    // keys.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(target.vec[i], source.vec[i]) << i;
    EXPECT_EQ(target.vecParam->keyframes(), (QList<int> {0, 10}));
    EXPECT_EQ(target.vecParam->userDescription(), QStringLiteral("my vector"));
    EXPECT_EQ(target.vecParam->displayFlags(), 5);
    EXPECT_EQ(target.count, source.count);
    EXPECT_EQ(target.countParam->keyframes(), (QList<int> {2, 8}));
    EXPECT_EQ(target.flag, 1);
    EXPECT_EQ(target.color, source.color);
    EXPECT_EQ(target.colorParam->keyframes(), (QList<int> {0, 10}));
    EXPECT_EQ(target.mode, 7);
    // The stored id 7 has to find the third item of the target's own list; 7 is no valid index
    // there.
    EXPECT_EQ(target.modeParam->value()->name, QStringLiteral("Cubic"));
    EXPECT_EQ(target.title, source.title);
    EXPECT_EQ(target.path, filePath);
    EXPECT_EQ(*target.textureParam->embeddedData(), fileBytes);
    EXPECT_EQ(target.pressed, 2u);
    EXPECT_EQ(target.enabled, 3u);
    EXPECT_EQ(target.image, source.image);

    // The keys themselves came back, not only the values at frame 5.
    source.container.setCurrentFrame(10);
    // Frame 10 is a key of the vector and the colour. For the count it lies past the last key at
    // 8, so the value of that key, 40, is held.
    target.container.setCurrentFrame(10);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(target.vec[i], source.vec[i]) << i;
    EXPECT_EQ(target.color, Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(target.count, 40);

    // Written again, the restored state gives the same document.
    source.container.setCurrentFrame(5);
    // Both go back to frame 5 first, because the frame is part of the document and a different one
    // would make the texts differ. Comparing whole documents also covers attributes that were not
    // checked one by one above.
    target.container.setCurrentFrame(5);
    QDomDocument again;
    storeSection(again, target.container, true);
    EXPECT_EQ(again.toString(), document.toString());
}

TEST(ParamsXmlContainer, SectionLayout)
{
    AllKinds kinds;
    // The preview needs an image, as it is the only parameter here with something to embed; the
    // texture path is still empty. That is why a single "data" element is expected below.
    kinds.image = QImage(2, 2, QImage::Format_RGB32);
    kinds.image.fill(Qt::red);
    int customCalls = 0;
    // An entry without a function must be skipped, neither crashing nor leaving an empty "custom"
    // element: just one is expected from the two entries.
    kinds.container.storeCallbacks().append({nullptr, nullptr});
    // A lambda without captures converts to a plain function pointer, so the counter has to travel
    // through userData.
    kinds.container.storeCallbacks().append(
        {[](const IParameterContainer *, QDomElement &element, void *userData) {
             element.setAttribute(QStringLiteral("mine"), QStringLiteral("1"));
             ++*static_cast<int *>(userData);
         },
            &customCalls});

    // Frame 0 and no embedding: neither "keyframes" nor "data".
    QDomDocument plain;
    QDomElement section = storeSection(plain, kinds.container, false);
    EXPECT_EQ(section.tagName(), QStringLiteral("Scene"));
    EXPECT_EQ(childTags(section), (QStringList {"paramset", "paramset", "custom"}));
    EXPECT_EQ(customCalls, 1);
    EXPECT_EQ(section.lastChildElement().attribute(QStringLiteral("mine")), QStringLiteral("1"));

    // The frame is now other than 0, which makes the "keyframes" element appear, and it has to
    // come ahead of the parameter lists.
    kinds.container.setCurrentFrame(3);
    QDomDocument embedded;
    section = storeSection(embedded, kinds.container, true);
    EXPECT_EQ(
        childTags(section), (QStringList {"keyframes", "paramset", "paramset", "data", "custom"}));
    EXPECT_EQ(
        section.firstChildElement().attribute(QStringLiteral("curr_frame")), QStringLiteral("3"));
    EXPECT_EQ(dataElementOf(section, QStringLiteral("preview")).isNull(), false);

    // A parameter held by a container writes neither type, ui_text nor num_vals; keyframed kinds
    // write their frame, the others do not.
    const QDomElement paramset = section.firstChildElement(QStringLiteral("paramset"));
    EXPECT_EQ(paramset.attribute(QStringLiteral("name")), QStringLiteral("main"));
    EXPECT_EQ(paramset.attribute(QStringLiteral("active")), QStringLiteral("1"));
    // The first child is the group box "head", so the vector is the second.
    const QDomElement vec = paramset.firstChildElement().nextSiblingElement();
    EXPECT_EQ(vec.tagName(), QStringLiteral("param"));
    EXPECT_EQ(vec.attribute(QStringLiteral("name")), QStringLiteral("vec"));
    EXPECT_FALSE(vec.hasAttribute(QStringLiteral("type")));
    EXPECT_FALSE(vec.hasAttribute(QStringLiteral("ui_text")));
    EXPECT_FALSE(vec.hasAttribute(QStringLiteral("num_vals")));
    EXPECT_FALSE(vec.hasAttribute(QStringLiteral("user_desc")));
    EXPECT_EQ(vec.attribute(QStringLiteral("frame_num")), QStringLiteral("3"));
    EXPECT_EQ(vec.attribute(QStringLiteral("flags")), QStringLiteral("1"));
    // The default of component 0 is written as "def", and just the later components carry a
    // number. The values are numbered from 0, while a group with a single value writes plain
    // "value".
    for (const char *name : {"value0", "value1", "value2", "def", "def1", "def2", "min", "max"})
        EXPECT_TRUE(vec.hasAttribute(QLatin1String(name))) << name;
    EXPECT_FALSE(vec.hasAttribute(QStringLiteral("def0")));
    EXPECT_FALSE(vec.hasAttribute(QStringLiteral("value")));
    EXPECT_FALSE(paramset.firstChildElement().hasAttribute(QStringLiteral("frame_num")));

    // An element needs a tag name, so a container with an empty name falls back to a fixed one.
    ParameterContainer unnamed {QString(), QString()};
    QDomDocument other;
    EXPECT_EQ(storeSection(other, unnamed, false).tagName(), QStringLiteral("ParamSet"));
}

TEST(ParamsXmlContainer, FloatsAreWrittenWithSixDigits)
{
    ParameterContainer container(QStringLiteral("Test"), QString());
    container.paramLists().append(ParameterList(QStringLiteral("main"), true));
    auto *scale = new NumGroupParameter<float>(QStringLiteral("scale"), QStringLiteral("Scale"),
        &container, nullptr, 1, 0.0f, 1000.0f, 0.5f, false, 1);
    container.paramLists().last().parameters.append(scale);
    // No storage is bound here, so the parameter keeps the value itself. The nine digits given are
    // more than the text holds, and 0.123457 is what remains after rounding.
    scale->setValue(0.123456789f, 0);
    // The colour is not set to anything afterwards, so its default is also its current value, and
    // both "r" and "defa" can be checked against this line.
    auto *tint = new ColorParameter(QStringLiteral("tint"), QStringLiteral("Tint"), &container,
        nullptr, Color(0.1f, 123456789.0f, 1e-05f, 1.0f), 1);
    container.paramLists().last().parameters.append(tint);

    QDomDocument document;
    const QDomElement paramset = storeSection(document, container, false).firstChildElement();
    const QDomElement scaleElement = paramset.firstChildElement();
    EXPECT_EQ(scaleElement.attribute(QStringLiteral("value")), QStringLiteral("0.123457"));
    EXPECT_EQ(scaleElement.attribute(QStringLiteral("max")), QStringLiteral("1000"));
    const QDomElement tintElement = scaleElement.nextSiblingElement();
    EXPECT_EQ(tintElement.attribute(QStringLiteral("r")), QStringLiteral("0.1"));
    EXPECT_EQ(tintElement.attribute(QStringLiteral("g")), QStringLiteral("1.23457e+08"));
    EXPECT_EQ(tintElement.attribute(QStringLiteral("b")), QStringLiteral("1e-05"));
    EXPECT_EQ(tintElement.attribute(QStringLiteral("defa")), QStringLiteral("1"));
}

// A hand-written section for one container of a few kinds; the expected values follow from the
// reading rules of each kind.
class HandWrittenSection : public ::testing::Test
{
protected:
    HandWrittenSection()
    {
        container.paramLists().append(ParameterList(QStringLiteral("main"), true));
        vec = add(new NumGroupParameter<float>(QStringLiteral("vec"), QStringLiteral("Vector"),
            &container, nullptr, NumGroupRangeDefs3<float>(-1.0f, 1.0f, 0.25f, 0.5f, 0.75f), false,
            1));
        // The maximum lies below the minimum, which marks the range as open: a document may then
        // supply its own range and default. The vector above and the amount below have a proper
        // range, and a document cannot change it.
        open = add(new NumGroupParameter<int>(QStringLiteral("open"), QStringLiteral("Open"),
            &container, nullptr, 1, 0, -1, 3, false, 1));
        amount = add(new NumGroupParameter<int>(QStringLiteral("amount"), QStringLiteral("Amount"),
            &container, nullptr, 1, 0, 100, 0, false, 1));
        tint = add(new ColorParameter(QStringLiteral("tint"), QStringLiteral("Tint"), &container,
            nullptr, Color(0.5f, 0.5f, 0.5f, 0.5f), 1));
        // Neither id equals its item's index, and the default is the second item, so loading "3"
        // has to change the selection.
        const ListItem items[] = {{3, QStringLiteral("Three")}, {4, QStringLiteral("Four")}};
        mode = add(new ListParameter(
            QStringLiteral("mode"), QStringLiteral("Mode"), &container, nullptr, items, 2, 4, 1));
        title = add(new StringParameter(QStringLiteral("title"), QStringLiteral("Title"),
            &container, nullptr, QStringLiteral("def"), false, 1));
        // This text differs from the default and from what the documents below contain, so a value
        // that was kept, reset or loaded can be told apart.
        title->setValue(QStringLiteral("before"), true);
        buttons = add(new ButtonGroupParameter(QStringLiteral("buttons"), QStringLiteral("Buttons"),
            &container, nullptr, nullptr,
            {new Button(
                QStringLiteral("A"), 1, QString(), QString(), QDialogButtonBox::ActionRole)},
            ButtonGroupParameter::Toggle, 1));
    }

    template<typename T>
    T *add(T *parameter)
    {
        container.paramLists().last().parameters.append(parameter);
        return parameter;
    }

    void load(const QString &xml)
    {
        // ASSERT_EQ needs a function returning void, and its failure leaves just this helper; the
        // calling test carries on with its own checks.
        ASSERT_EQ(container.loadState(parseDocument(document, xml)), 0);
    }

    QDomDocument document;
    RecordingContainer container;
    NumGroupParameter<float> *vec;
    NumGroupParameter<int> *open;
    NumGroupParameter<int> *amount;
    ColorParameter *tint;
    ListParameter *mode;
    StringParameter *title;
    ButtonGroupParameter *buttons;
};

// Two rules are at work. The range in the document counts only where the parameter has none of its
// own, and values are taken as they stand even when they fall outside the range.
TEST_F(HandWrittenSection, NumberGroupsFollowTheRangeRuleAndAreNotClamped)
{
    load(QStringLiteral(R"(
<Test>
  <keyframes curr_frame="7"/>
  <paramset name="main" active="0">
    <param name="vec" min="-5" max="5" def="9" value0="1.5" value1="2" value2="1e+01" flags="13"/>
    <param name="open" min="-2" max="8" def="6" value=" 42 "/>
  </paramset>
</Test>)"));

    // Fixed range -1..1: "min", "max", "def" ignored, defaults 1 and 2 fall back to default 0.
    float min = 0, max = 0, def = 0;
    vec->getRange(&min, &max, &def);
    EXPECT_EQ(min, -1.0f);
    EXPECT_EQ(max, 1.0f);
    EXPECT_EQ(vec->defaults()[0], 0.25f);
    EXPECT_EQ(vec->defaults()[1], 0.25f);
    EXPECT_EQ(vec->defaults()[2], 0.25f);
    // 1.5, 2 and 10 all exceed the maximum of 1 and are kept unchanged. The last was written as
    // "1e+01", so exponent form is read too.
    EXPECT_EQ(vec->value(0), 1.5f);
    EXPECT_EQ(vec->value(1), 2.0f);
    EXPECT_EQ(vec->value(2), 10.0f);
    EXPECT_EQ(vec->displayFlags(), 13); // taken as stored, not masked

    // Open range 0..-1: the stored range and default replace it.
    int imin = 0, imax = 0, idef = 0;
    open->getRange(&imin, &imax, &idef);
    EXPECT_EQ(imin, -2);
    EXPECT_EQ(imax, 8);
    EXPECT_EQ(idef, 6);
    // The spaces around the number are ignored, and 42 stays although the range just loaded ends
    // at 8.
    EXPECT_EQ(open->value(0), 42);

    EXPECT_EQ(container.currentFrame(), 7);
    EXPECT_FALSE(container.paramLists().at(0).active);

    // A section without "keyframes" sets the current frame back to 0.
    load(QStringLiteral("<Test/>"));
    EXPECT_EQ(container.currentFrame(), 0);
}

TEST_F(HandWrittenSection, KeysAreSortedAndBadOnesDropped)
{
    load(QStringLiteral(R"(
<Test>
  <paramset name="main">
    <param name="amount" value="3" frame_num="10">
      <keyframe frame_num="20" value="10"/>
      <keyframe frame_num="5" value="2"/>
      <keyframe frame_num="20" value="99"/>
      <keyframe frame_num="8"/>
      <keyframe frame_num="-3" value="7"/>
      <keyframe frame_num="x" value="7"/>
      <keyframe value="7"/>
      <keyframe frame_num="9" value="1.5"/>
      <other frame_num="11" value="7"/>
    </param>
    <param name="tint" r="0.25" g="0.5" b="1">
      <keyframe frame_num="4" r="1" g="1" b="1" a="1"/>
      <keyframe frame_num="2" r="0" g="0" b="0" a="0.5"/>
      <keyframe frame_num="3" r="0" g="0" b="0"/>
    </param>
  </paramset>
</Test>)"));

    // Sorted although stored 20 before 5; the second key at 20, the key without a value, the
    // negative, unparsable and missing frames, the non-integer value and other tags are dropped.
    EXPECT_EQ(amount->keyframes(), (QList<int> {5, 20}));
    // At the stored frame 10 between keys 5 (2) and 20 (10): (2 * 10 + 10 * 5) / 15 = 4.67 -> 5.
    EXPECT_EQ(amount->value(0), 5);
    // The section has no "keyframes" element, so it is the parameter's own "frame_num" that placed
    // it at frame 10.
    EXPECT_EQ(amount->currentFrame(), 10);
    // The document has two keys at 20, with values 10 and 99. The one that comes first in the
    // document is kept.
    container.setCurrentFrame(20);
    EXPECT_EQ(amount->value(0), 10);

    // A colour element without "a" reads alpha 1; a key without "a" is dropped.
    EXPECT_EQ(tint->keyframes(), (QList<int> {2, 4}));
    // Frame 0 lies before the first remaining key at 2, so that key's colour is held, including
    // its alpha of 0.5.
    container.setCurrentFrame(0);
    EXPECT_EQ(tint->value(), Color(0.0f, 0.0f, 0.0f, 0.5f));
    container.setCurrentFrame(4);
    EXPECT_EQ(tint->value(), Color(1.0f, 1.0f, 1.0f, 1.0f));
}

TEST_F(HandWrittenSection, ColourWithoutKeysAndAlphaReadsOpaque)
{
    // The missing "a" reads as 1 although the default alpha of this parameter is 0.5. Of the
    // defaults, the element gives green alone.
    load(QStringLiteral(R"(
<Test>
  <paramset name="main">
    <param name="tint" r="0.25" g="0.5" b="1" defg="0.75"/>
  </paramset>
</Test>)"));
    EXPECT_EQ(tint->value(), Color(0.25f, 0.5f, 1.0f, 1.0f));
    // Resetting brings the defaults into view: green is now 0.75 from the document, and the other
    // three keep the 0.5 given to the constructor.
    tint->resetToDefaults(true);
    EXPECT_EQ(tint->value(), Color(0.5f, 0.75f, 0.5f, 0.5f));
}

TEST_F(HandWrittenSection, TooManyChildNodesSkipsKeysButNotAttributes)
{
    // 1000 child nodes are the most that are read. One more drops every key instead of keeping the
    // first 1000, while the attributes of the element still apply.
    for (const int children : {1000, 1001}) {
        QString xml = QStringLiteral("<Test><paramset name=\"main\"><param name=\"amount\" "
                                     "value=\"6\">");
        // The marker appears twice in the pattern, and a single arg() call fills in both, so key 5
        // has the value 5.
        for (int i = 0; i < children; ++i)
            xml += QStringLiteral("<keyframe frame_num=\"%1\" value=\"%1\"/>").arg(i);
        xml += QStringLiteral("</param></paramset></Test>");
        load(xml);
        // The second pass loads into a parameter that still holds the 1000 keys of the first.
        // Finding none shows that a load replaces the key list even when it reads no keys.
        EXPECT_EQ(amount->keyframes().size(), children == 1000 ? 1000 : 0) << children;
        // With keys the value at frame 0 is key 0's; without, the stored value.
        EXPECT_EQ(amount->value(0), children == 1000 ? 0 : 6) << children;
    }
}

TEST_F(HandWrittenSection, ListTextAndButtonRules)
{
    load(QStringLiteral(R"(
<Test>
  <paramset name="main">
    <param name="mode" value="3" def="3"/>
    <param name="title" value="//5hAGIAYwA="/>
    <param name="buttons" pressed="1"/>
  </paramset>
</Test>)"));
    EXPECT_EQ(mode->value()->id, 3);
    EXPECT_EQ(title->value(), QStringLiteral("abc"));
    EXPECT_EQ(*buttons->enabledFlags(), 0u); // absent "enabled" disables every button
    EXPECT_TRUE(buttons->items().at(0)->pressed());

    // No "value": the list fails and keeps its selection, but takes "def"; an id that no item
    // has fails alike. An absent text value reads as the empty string.
    EXPECT_EQ(mode->load(parseDocument(document, QStringLiteral("<param def=\"4\"/>"))), -1);
    EXPECT_EQ(mode->value()->id, 3);
    // The section above had set the default to 3. Ending up at 4 proves that the failed load did
    // take over "def" before it gave up on the value.
    mode->resetToDefaults(true);
    EXPECT_EQ(mode->value()->id, 4);
    EXPECT_EQ(mode->load(parseDocument(document, QStringLiteral("<param value=\"9\"/>"))), -1);
    EXPECT_EQ(mode->value()->id, 4);
    EXPECT_EQ(title->load(parseDocument(document, QStringLiteral("<param/>"))), 0);
    EXPECT_EQ(title->value(), QString());
    // The empty text was a value like any other and left the default alone, so a reset still finds
    // "def".
    title->resetToDefaults(true);
    EXPECT_EQ(title->value(), QStringLiteral("def"));
}

TEST_F(HandWrittenSection, UnplacedElementsGoToTheHooks)
{
    load(QStringLiteral(R"(
<Test>
  <paramset name="gone"><param name="vec" value0="9"/></paramset>
  <paramset><param name="vec" value0="9"/></paramset>
  <paramset name="main">
    <param name="missing" value="1"/>
    <param value="1"/>
    <param name="amount" value="17"/>
  </paramset>
  <custom name="skipped"/>
  <unknown name="skipped"/>
</Test>)"));
    // Nameless lists reach the hook too, as an empty string. The "custom" and "unknown" elements
    // go to neither hook, although they have names.
    EXPECT_EQ(container.unknownLists, (QStringList {"gone", ""}));
    EXPECT_EQ(container.unknownParams, (QStringList {"missing", ""}));
    // The two lists that were not found contain an element for this parameter, and it must not be
    // applied: the vector keeps its default of 0.25. Their contents are not offered to
    // unknownParam either.
    EXPECT_EQ(vec->value(0), 0.25f);
    // A parameter that could not be placed does not end the reading of its list; this one follows
    // two of them.
    EXPECT_EQ(amount->value(0), 17);
}

TEST_F(HandWrittenSection, LoadingNotifiesOnceWithoutHoldingTheLock)
{
    // A reference copy lists the same parameters: it is told as well, once.
    std::unique_ptr<IParameterContainer> copy(container.referenceCopy());
    struct Listener
    {
        void paramChanged(Parameter *p)
        {
            changes.append(p);
            // Would deadlock if the loading container still held its lock.
            frames = container->keyframes();
        }
        ParameterContainer *container;
        QList<Parameter *> changes;
        // Both listeners query the container that does the loading, so the lock is put to the test
        // from the copy's callback as well.
        QList<int> frames;
    } listener {&container, {}, {}}, copyListener {&container, {}, {}};
    container.paramCallbacks().append({&paramChangeCallback<Listener>, &listener});
    copy->paramCallbacks().append({&paramChangeCallback<Listener>, &copyListener});

    load(QStringLiteral(R"(
<Test>
  <paramset name="main">
    <param name="amount" value="17" frame_num="0"><keyframe frame_num="4" value="9"/></param>
    <param name="title" value="//5hAGIAYwA="/>
  </paramset>
</Test>)"));

    // The group taking its key value at frame 0 reports itself (held back until the lock was
    // released); then every affected container hears of the whole load once.
    EXPECT_EQ(amount->value(0), 9);
    // The title changed too but is not reported on its own. The closing null entry covers it, so a
    // listener has to treat null as a sign that anything may have changed.
    EXPECT_EQ(listener.changes, (QList<Parameter *> {amount, nullptr}));
    EXPECT_EQ(copyListener.changes, (QList<Parameter *> {amount, nullptr}));
    EXPECT_EQ(container.updates, (QList<Parameter *> {amount, nullptr}));
    EXPECT_EQ(listener.frames, (QList<int> {4}));
    // The listener is a local and is gone before the fixture's container, so its address must be
    // taken out of the callback list first.
    container.removeFromParamCallbacks(&listener);
}

// ---------------------------------------------------------------------------------------------
// Free-standing parameters

TEST(ParamsXmlCreate, RebuildsEveryFreeStandingKind)
{
    // These parameters have no container that would delete them, so the vector owns them. The raw
    // pointers below remain usable until the end of the test.
    std::vector<std::unique_ptr<Parameter>> sources;
    auto *group = new NumGroupParameter<float>(QStringLiteral("size"), QStringLiteral("Size"),
        nullptr, nullptr, NumGroupRangeDefs2<float>(0.0f, 50.0f, 1.0f, 2.0f), false, 1);
    const float key3[2] = {4.0f, 12.5f};
    group->setKeyframeAt(3, key3); // frame 0 takes the key's values
    sources.emplace_back(group);
    auto *ints = new NumGroupParameter<int>(QStringLiteral("grid"), QStringLiteral("Grid"), nullptr,
        nullptr, NumGroupRangeDefs4<int>(-5, 5, 1, 2, 3, 4), false, 5);
    // Sets the last of the four components to -4 and leaves the others at their defaults 1, 2 and
    // 3.
    ints->setValue(-4, 3);
    sources.emplace_back(ints);
    auto *check
        = new CheckParameter(QStringLiteral("on"), QStringLiteral("On"), nullptr, nullptr, 0, 1);
    check->setValue(1, 0);
    sources.emplace_back(check);
    auto *color = new ColorParameter(QStringLiteral("tint"), QStringLiteral("Tint"), nullptr,
        nullptr, Color(0.5f, 0.25f, 0.125f, 1.0f), 1);
    color->setKeyframeAt(6, Color(0.0f, 1.0f, 0.0f, 0.5f));
    sources.emplace_back(color);
    // The second name contains markup characters, to check that item names are escaped on writing
    // and restored on reading.
    const ListItem items[] = {{5, QStringLiteral("Five")}, {9, QStringLiteral("Nine & <more>")}};
    auto *list = new ListParameter(
        QStringLiteral("pick"), QStringLiteral("Pick"), nullptr, nullptr, items, 2, 5, 1);
    list->setValue(9);
    sources.emplace_back(list);
    auto *text = new StringParameter(QStringLiteral("note"), QStringLiteral("Note"), nullptr,
        nullptr, QStringLiteral("none"), false, 1);
    text->setValue(QStringLiteral("line one\nline two"));
    text->setUserDescription(QStringLiteral("described"));
    sources.emplace_back(text);

    for (const auto &source : sources) {
        SCOPED_TRACE(source->name().toStdString());
        QDomDocument document;
        QDomElement element = document.createElement(QStringLiteral("parameter"));
        document.appendChild(element);
        // Without a container the element has to carry all that is needed to build the parameter
        // again, such as its type, label and number of values. Inside a container these are left
        // out, because the parameter exists before it is loaded.
        source->store(element, document);
        EXPECT_EQ(element.attribute(QStringLiteral("type")), QString::number(source->type()));
        // The caller owns what createParameter returns. A null return means the element was
        // refused, so the assertion has to come before the first use.
        const std::unique_ptr<Parameter> copy(createParameter(element));
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->type(), source->type());
        EXPECT_EQ(copy->name(), source->name());
        EXPECT_EQ(copy->text(), source->text());
        EXPECT_EQ(copy->userDescription(), source->userDescription());
        EXPECT_EQ(copy->displayFlags(), source->displayFlags());
        EXPECT_EQ(copy->keyframes(), source->keyframes());
        // Storing the copy gives the same element.
        QDomDocument again;
        QDomElement copied = again.createElement(QStringLiteral("parameter"));
        again.appendChild(copied);
        copy->store(copied, again);
        // Equal text after a second store also covers what the base class interface cannot show,
        // such as values, defaults and list items.
        EXPECT_EQ(again.toString(), document.toString());
    }

    // Spot checks of what the texts compared above stand for.
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("parameter"));
    list->store(element, document);
    const std::unique_ptr<Parameter> pick(createParameter(element));
    // A parameter converts to a pointer of a concrete kind, and the conversion gives null when the
    // kind is another one. The assertion that follows is thus a check of the type as well.
    const ListParameter *pickList = *pick;
    ASSERT_TRUE(pickList);
    EXPECT_EQ(pickList->items().size(), 2);
    EXPECT_EQ(pickList->items().at(1)->name, QStringLiteral("Nine & <more>"));
    EXPECT_EQ(pickList->value()->id, 9);
    element = document.createElement(QStringLiteral("parameter"));
    group->store(element, document);
    const std::unique_ptr<Parameter> size(createParameter(element));
    const NumGroupParameter<float> *sizeGroup = *size;
    ASSERT_TRUE(sizeGroup);
    EXPECT_EQ(sizeGroup->numValues(), 2);
    EXPECT_EQ(sizeGroup->value(1), 12.5f);
    EXPECT_EQ(sizeGroup->defaults()[1], 2.0f);
}

// A number group needs between one and four values: 0, 5, -1 and a missing count are refused. A
// list needs at least one item, and a count of 1000 is refused too.
TEST(ParamsXmlCreate, RefusesMissingUnsupportedAndOutOfRangeElements)
{
    const struct
    {
        const char *xml;
        int type; // expected type, 0 for null
    } cases[] = {
        {R"(<p name="a"/>)", 0},
        {R"(<p type="" name="a"/>)", 0},
        {R"(<p type="1" name="a"/>)", 0},
        {R"(<p type="4" name="a"/>)", 0},
        {R"(<p type="9" name="a" value="//4="/>)", 0},
        {R"(<p type="10" name="a"/>)", 0},
        {R"(<p type="11" name="a"/>)", 0},
        {R"(<p type="x" name="a"/>)", 0},
        {R"(<p type="2" name="a" num_vals="0"/>)", 0},
        {R"(<p type="2" name="a" num_vals="5"/>)", 0},
        {R"(<p type="3" name="a" num_vals="-1"/>)", 0},
        {R"(<p type="2" name="a"/>)", 0},
        {R"(<p type="2" name="a" num_vals="4" min="0" max="1"/>)", 2},
        {R"(<p type="2" name="a" num_vals="1" min="0" max="1"/>)", 2},
        {R"(<p type="5" name="a" num_vals="1" min="0" max="1" value="1"/>)", 5},
        {R"(<p type="3" name="a" num_vals="1" min="0" max="9"/>)", 3},
        {R"(<p type="7" name="a" num_items="0" value="0"/>)", 0},
        {R"(<p type="7" name="a" num_items="1000" value="0"/>)", 0},
        {R"(<p type="7" name="a" num_items="1" item_id0="3" value="3"/>)", 7},
        {R"(<p type="6" name="a"/>)", 6},
        {R"(<p type="8" name="a"/>)", 8},
    };
    for (const auto &c : cases) {
        QDomDocument document;
        const std::unique_ptr<Parameter> parameter(
            createParameter(parseDocument(document, QLatin1String(c.xml))));
        // A refused element is counted as type 0, which lets the table express null and a type in
        // the same column.
        EXPECT_EQ(parameter ? static_cast<int>(parameter->type()) : 0, c.type) << c.xml;
    }

    // Type 5 gives an int group; its value and every default start at "def".
    QDomDocument document;
    const std::unique_ptr<Parameter> check(createParameter(parseDocument(document,
        QStringLiteral(
            R"(<p type="5" name="c" ui_text="C" num_vals="1" min="0" max="1" def="1"/>)"))));
    const NumGroupParameter<int> *group = *check;
    ASSERT_TRUE(group);
    EXPECT_EQ(group->value(0), 1);
    EXPECT_EQ(check->text(), QStringLiteral("C"));
    // The element has no "flags" attribute, so this is the value used when none is stored.
    EXPECT_EQ(check->displayFlags(), 1);
}

// ---------------------------------------------------------------------------------------------
// Images

TEST(ParamsXmlImage, StoringWithoutEmbeddingLeavesTheLoadedImageNull)
{
    AllKinds source;
    source.image = QImage(4, 4, QImage::Format_RGB32);
    source.image.fill(Qt::blue);
    QDomDocument document;
    const QDomElement section = storeSection(document, source.container, false);
    AllKinds target;
    // The target begins with an image of its own. Finding it null afterwards shows that the load
    // removed it and did not merely leave the field alone.
    target.image = QImage(1, 1, QImage::Format_RGB32);
    target.container.loadState(section);
    EXPECT_TRUE(dataElementOf(section, QStringLiteral("preview")).isNull());
    EXPECT_TRUE(target.image.isNull());
}

TEST(ParamsXmlImage, AcceptsOnlyValidBoundedGeometryAndExactPixels)
{
    // Three pixels of four bytes in two lines make 24 bytes. In the format with one bit per pixel
    // the three bits of a line are padded to four bytes, so two lines take 8.
    const QByteArray pixels24 = patternBytes(24); // 3 x 2 ARGB32
    const struct
    {
        const char *label;
        // The geometry and the pixels come from two different elements, so neither can be judged
        // alone. Zero or missing sizes, unknown formats and products too large for an int all have
        // to be refused, and NImageFormats is the first number past the valid formats.
        QString geometry; // attributes of the parameter element
        QByteArray block; // the qCompress block in the data element
        int result;
    } cases[] = {
        {"valid", R"(width="3" height="2" format="5")", qCompress(pixels24, 9), 0},
        {"valid mono, padded lines", R"(width="3" height="2" format="1")",
            qCompress(patternBytes(8), 9), 0},
        {"format invalid", R"(width="3" height="2" format="0")", qCompress(pixels24, 9), -1},
        {"format negative", R"(width="3" height="2" format="-1")", qCompress(pixels24, 9), -1},
        {"format past the last",
            QStringLiteral(R"(width="3" height="2" format="%1")").arg(int(QImage::NImageFormats)),
            qCompress(pixels24, 9), -1},
        {"format not a number", R"(width="3" height="2" format="rgb")", qCompress(pixels24, 9), -1},
        {"height missing", R"(width="3" format="5")", qCompress(pixels24, 9), -1},
        {"width zero", R"(width="0" height="2" format="5")", qCompress(pixels24, 9), -1},
        {"huge size", R"(width="100000" height="100000" format="5")", qCompress(pixels24, 9), -1},
        {"int overflow", R"(width="2147483647" height="2147483647" format="5")",
            qCompress(pixels24, 9), -1},
        {"short payload", R"(width="3" height="2" format="5")", qCompress(patternBytes(20), 9), -1},
        {"long payload", R"(width="3" height="2" format="5")", qCompress(patternBytes(28), 9), -1},
        {"header claims less", R"(width="3" height="2" format="5")", blockWithHeader(pixels24, 4),
            -1},
        {"header claims more", R"(width="3" height="2" format="5")",
            blockWithHeader(pixels24, 1 << 30), -1},
        {"truncated block", R"(width="3" height="2" format="5")", qCompress(pixels24, 9).left(10),
            -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QDomDocument document;
        const QDomElement section = parseDocument(document,
            QStringLiteral(R"(<s><param name="img" %1/><data owner="img">%2</data></s>)")
                .arg(c.geometry, QString::fromLatin1(c.block.toBase64())));
        QImage image(1, 1, QImage::Format_RGB32);
        ImageParameter parameter(QStringLiteral("img"), QStringLiteral("Image"), nullptr, &image);
        // Loading succeeds even when the geometry is unusable. It clears the image and remembers
        // the attributes, and the verdict comes when the data element is parsed.
        EXPECT_EQ(parameter.load(section.firstChildElement(QStringLiteral("param"))), 0);
        EXPECT_TRUE(image.isNull());
        EXPECT_EQ(parameter.parseEmbeddedData(section.firstChildElement(QStringLiteral("data"))),
            c.result);
        if (c.result < 0) {
            // After a refusal the image must still be null, not an image of the right size with
            // missing or partial pixels.
            EXPECT_TRUE(image.isNull());
            continue;
        }
        ASSERT_FALSE(image.isNull());
        const QByteArray expected = qUncompress(c.block);
        // The payload has to match the image's size including line padding; 20 or 28 bytes for a
        // 24-byte image are refused, not filled up or cut.
        EXPECT_EQ(image.sizeInBytes(), expected.size());
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(image.constBits()),
                      static_cast<int>(image.sizeInBytes())),
            expected);
        // The geometry is consumed: a second data element is refused and leaves the image.
        EXPECT_EQ(
            parameter.parseEmbeddedData(section.firstChildElement(QStringLiteral("data"))), -1);
        EXPECT_FALSE(image.isNull());
    }
}

// ---------------------------------------------------------------------------------------------
// Embedded files

class FileNameEmbedding : public ::testing::Test
{
protected:
    FileNameEmbedding()
        : container(QStringLiteral("Node"), QString())
    {
        // ASSERT macros return from the enclosing function and cannot be used in a constructor, so
        // a failure here is just recorded.
        EXPECT_TRUE(dir.isValid());
        container.paramLists().append(ParameterList(QStringLiteral("main"), true));
        // The true argument makes this a file name parameter, which embeds the file's content;
        // with false it would be plain text.
        file = new StringParameter(
            QStringLiteral("file"), QStringLiteral("File"), &container, nullptr, true, 1);
        container.paramLists().last().parameters.append(file);
    }

    // A file of this test's own directory, so no other test has chosen its path.
    QString localFile(const char *name, const QByteArray &content)
    {
        const QString path = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(writeFile(path, content));
        return path;
    }

    // A section naming path, carrying bytes as its data element unless they are null.
    void loadDocument(const QString &path, const QByteArray &bytes)
    {
        // The section is built by hand, because calling setValue with the path would mark it as
        // chosen by the user, and the tests of document paths need one that is not.
        QDomDocument document;
        QDomElement section = document.createElement(QStringLiteral("Node"));
        document.appendChild(section);
        QDomElement paramset = document.createElement(QStringLiteral("paramset"));
        paramset.setAttribute(QStringLiteral("name"), QStringLiteral("main"));
        section.appendChild(paramset);
        QDomElement param = document.createElement(QStringLiteral("param"));
        param.setAttribute(QStringLiteral("name"), QStringLiteral("file"));
        param.setAttribute(QStringLiteral("value"), toBase64(path));
        paramset.appendChild(param);
        // Null and empty differ here: a null array leaves the data element out, while an empty one
        // would write an element with an empty payload.
        if (!bytes.isNull()) {
            QDomElement data = document.createElement(QStringLiteral("data"));
            data.setAttribute(QStringLiteral("owner"), QStringLiteral("file"));
            storeBinaryData(document, data, bytes, true);
            section.appendChild(data);
        }
        ASSERT_EQ(container.loadState(section), 0);
    }

    // The bytes a save with embedding carries for the parameter; null when it carries none.
    QByteArray embeddedOnSave(const ParameterContainer &from)
    {
        QDomDocument document;
        const QDomElement data
            = dataElementOf(storeSection(document, from, true), QStringLiteral("file"));
        // Keeps "no data element" apart from "empty payload" for the callers that check isNull.
        return data.isNull() ? QByteArray() : payloadOf(data);
    }

    QTemporaryDir dir;
    ParameterContainer container;
    StringParameter *file;
};

TEST_F(FileNameEmbedding, UserChosenFileIsReadAtEverySave)
{
    const QString path = localFile("chosen.png", "CHOSEN");
    // Setting the value from code is what counts as the user's choice. A path that arrives through
    // loadState does not.
    file->setValue(path);
    EXPECT_TRUE(isUserChosenFile(path));
    EXPECT_EQ(embeddedOnSave(container), QByteArray("CHOSEN"));

    // An undo snapshot (no embedding) restored into a new node still embeds the file.
    QDomDocument snapshot;
    const QDomElement section = storeSection(snapshot, container, false);
    EXPECT_TRUE(dataElementOf(section, QStringLiteral("file")).isNull());
    // The new parameter never had setValue called on it. It can still embed the file, because the
    // choice is remembered for the path and not for the parameter.
    ParameterContainer restored(QStringLiteral("Node"), QString());
    restored.paramLists().append(ParameterList(QStringLiteral("main"), true));
    restored.paramLists().last().parameters.append(new StringParameter(
        QStringLiteral("file"), QStringLiteral("File"), &restored, nullptr, true, 1));
    restored.loadState(section);
    // Changing the file after the snapshot shows that the bytes are read at the time of the save
    // and not kept from an earlier one.
    ASSERT_TRUE(writeFile(path, "CHANGED"));
    EXPECT_EQ(embeddedOnSave(restored), QByteArray("CHANGED"));
}

TEST_F(FileNameEmbedding, DocumentPathEmbedsOnlyTheDocumentsBytes)
{
    // A template names a path that exists here with other content: the local file stays out.
    const QString path = localFile("template.png", "LOCAL SECRET");
    // The file exists and could be read, yet its path came from a document. Just the 13 bytes the
    // document carries may appear in the next save.
    loadDocument(path, "FROM TEMPLATE");
    EXPECT_EQ(*file->embeddedData(), QByteArray("FROM TEMPLATE"));
    EXPECT_EQ(embeddedOnSave(container), QByteArray("FROM TEMPLATE"));

    // Without bytes of its own it embeds nothing, though the file exists.
    const QString other = localFile("other.png", "LOCAL");
    loadDocument(other, QByteArray());
    EXPECT_TRUE(file->embeddedData()->isEmpty()); // the old path's bytes are dropped
    // No data element at all is expected here, which is stricter than an empty one.
    EXPECT_TRUE(embeddedOnSave(container).isNull());

    // Copies that editors make do not count as the user's choice.
    const std::unique_ptr<Parameter> copy(file->clone(nullptr, nullptr, false));
    EXPECT_FALSE(isUserChosenFile(other));
}

TEST_F(FileNameEmbedding, ReloadingTheSamePathKeepsItsBytes)
{
    // An undo snapshot restores the same path without data: the bytes stay and embed again,
    // also while the file is missing here.
    const QString path = dir.filePath(QStringLiteral("missing.png"));
    loadDocument(path, "DOC BYTES");
    // The path is the same as before, and the absence of data means "unchanged", not "none". In
    // the previous test the path changed as well, and there the old bytes had to go.
    loadDocument(path, QByteArray());
    EXPECT_EQ(*file->embeddedData(), QByteArray("DOC BYTES"));
    EXPECT_EQ(embeddedOnSave(container), QByteArray("DOC BYTES"));

    // A plain text parameter embeds nothing and ignores data elements.
    StringParameter text(QStringLiteral("t"), QStringLiteral("T"), nullptr, nullptr, false, 1);
    QDomDocument document;
    QDomElement section = document.createElement(QStringLiteral("s"));
    text.setValue(path);
    // Having nothing to embed is a success, not an error, so saving does not fail for text
    // parameters, even when the text happens to be a path.
    EXPECT_EQ(text.embedData(section, document), 0);
    EXPECT_FALSE(section.hasChildNodes());
}

} // namespace
