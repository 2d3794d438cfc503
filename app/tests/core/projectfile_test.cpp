// The project file format without a window: the two encodings byte by byte, the setting that
// picks one, the text of a document, writing through a temporary file, and the reader's refusals
// of hostile files (each with its reason, none with a large allocation).

#include "ovprojectfile.h"

#include "coretestsupport.h"

#include "ltn_nodegraph.h"
#include "ltu_xmlcheck.h"
#include "lton_nodegraph.h"

#include <QDataStream>
#include <QDir>
#include <QDomDocument>
#include <QDomImplementation>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextCodec>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A small project text: 28 bytes of doctype ("<!DOCTYPE" 9 + blank 1 + "LathmereGraphNode" 17
// + ">" 1), a line end, "<graph/>" (8) and a line end: 38 bytes.
const QByteArray smallText("<!DOCTYPE LathmereGraphNode>\n<graph/>\n");

quint32 bigEndianAt(const QByteArray &bytes, int offset)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData() + offset);
    return (quint32(data[0]) << 24) | (quint32(data[1]) << 16) | (quint32(data[2]) << 8)
        | quint32(data[3]);
}

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    bytes[0] = char(value >> 24);
    bytes[1] = char(value >> 16);
    bytes[2] = char(value >> 8);
    bytes[3] = char(value);
    return bytes;
}

// Adler-32 as RFC 1950 defines it: a = 1 + sum of the bytes, b = sum of the successive values of
// a, both modulo 65521; the checksum is b * 65536 + a.
quint32 adler32Of(const QByteArray &bytes)
{
    quint32 a = 1;
    quint32 b = 0;
    for (char byte : bytes) {
        a = (a + quint32(static_cast<unsigned char>(byte))) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// A document as the node-graph writer makes it: doctype, root "graph" with a name attribute and
// one empty child.
QDomDocument namedDocument(const QString &name)
{
    QDomDocument document(
        QDomImplementation().createDocumentType(QStringLiteral("LathmereGraphNode"), {}, {}));
    QDomElement root = document.createElement(QStringLiteral("graph"));
    root.setAttribute(QStringLiteral("name"), name);
    root.appendChild(document.createElement(QStringLiteral("nodes")));
    document.appendChild(root);
    return document;
}

class ProjectFile : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString path(const QString &name) const { return folder.filePath(name); }

    // Writes bytes as they are into a file of the folder; returns its path.
    QString fileWith(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return file.fileName();
    }

    QTemporaryDir folder;
};

} // namespace

// --- Encoding -----------------------------------------------------------------------------------

TEST_F(ProjectFile, CompressedFormIsTheFramedZlibBlockOfTheText)
{
    const QByteArray bytes = OVProjectFile::encode(smallText, OVProjectFile::Compressed);
    // Frame 8 + zlib header 2 + at least one deflate byte + Adler-32 4.
    ASSERT_GE(bytes.size(), 15);
    EXPECT_EQ(bigEndianAt(bytes, 0), quint32(bytes.size() - 4));
    EXPECT_EQ(bigEndianAt(bytes, 4), 38u);
    // RFC 1950 header at the default level: CMF 0x78 (deflate, 32 KiB window), FLG 0x9C.
    EXPECT_EQ(static_cast<unsigned char>(bytes[8]), 0x78);
    EXPECT_EQ(static_cast<unsigned char>(bytes[9]), 0x9C);
    // The stream ends with the Adler-32 of the text, big-endian, and nothing follows it.
    EXPECT_EQ(bigEndianAt(bytes, bytes.size() - 4), adler32Of(smallText));
    EXPECT_EQ(qUncompress(bytes.mid(4)), smallText);

    // It is the qCompress block written as a byte array through a QDataStream.
    QByteArray framed;
    QDataStream stream(&framed, QIODevice::WriteOnly);
    stream << qCompress(smallText, -1);
    EXPECT_EQ(bytes, framed);
}

// The block is made in pieces of output into the array it is given: for every length of text it
// is still qCompress's, the array's earlier bytes are gone, and a reserved block large enough is
// the one that holds the bytes.
TEST_F(ProjectFile, CompressedFormIsTheQCompressBlockOfTextsOfEveryLength)
{
    // Letters drawn at random compress to over half their size: 1 MiB of them fills several
    // pieces of output.
    QByteArray noisy(1 << 20, Qt::Uninitialized);
    quint32 state = 12345;
    for (char &letter : noisy) {
        state = state * 1664525u + 1013904223u;
        letter = char('a' + (state >> 24) % 26);
    }
    struct Case
    {
        const char *name;
        QByteArray text;
    };
    const std::vector<Case> cases = {
        {"empty", QByteArray()},
        {"small", smallText},
        {"long, repetitive", smallText.repeated(100000)},
        {"long, noisy", noisy},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray framed;
        QDataStream stream(&framed, QIODevice::WriteOnly);
        stream << qCompress(c.text, -1);
        EXPECT_EQ(OVProjectFile::encode(c.text, OVProjectFile::Compressed), framed);

        QByteArray bytes("what the array held before, longer than the frame");
        bytes.reserve(framed.size() + 64 * 1024);
        const char *block = bytes.constData();
        QString reason;
        EXPECT_TRUE(OVProjectFile::encode(c.text, OVProjectFile::Compressed, &bytes, &reason));
        EXPECT_EQ(bytes, framed);
        EXPECT_EQ(bytes.constData(), block);
        EXPECT_TRUE(reason.isEmpty());
    }
}

// A text the reader would refuse is not encoded, in either form: the file would not open again.
TEST_F(ProjectFile, ATextLargerThanAProjectMayBeIsRefusedWithAReason)
{
    for (const auto encoding : {OVProjectFile::Compressed, OVProjectFile::Plain}) {
        SCOPED_TRACE(int(encoding));
        QByteArray bytes("what the array held before");
        QString reason;
        EXPECT_FALSE(OVProjectFile::encode(smallText, encoding, &bytes, &reason, 37));
        EXPECT_TRUE(bytes.isEmpty());
        EXPECT_TRUE(reason.contains(QLatin1String("larger (38 bytes)"))) << qPrintable(reason);
        EXPECT_TRUE(reason.contains(QLatin1String("would not open again"))) << qPrintable(reason);
        // The largest text that reads back is encoded, and reads back.
        ASSERT_TRUE(OVProjectFile::encode(smallText, encoding, &bytes, &reason, 38));
        QByteArray text;
        EXPECT_TRUE(OVProjectFile::decode(bytes, &text, nullptr, 38));
        EXPECT_EQ(text, smallText);
    }
}

TEST_F(ProjectFile, PlainFormIsTheTextAsItIs)
{
    EXPECT_EQ(OVProjectFile::encode(smallText, OVProjectFile::Plain), smallText);
    QByteArray bytes("what the array held before");
    EXPECT_TRUE(OVProjectFile::encode(smallText, OVProjectFile::Plain, &bytes));
    EXPECT_EQ(bytes, smallText);
}

TEST_F(ProjectFile, SettingPicksPlainTextOnlyWhenTrue)
{
    CoreTest::SettingsSandbox sandbox;
    const QString key = QStringLiteral("General::DontCompressProjectFiles");
    EXPECT_EQ(OVProjectFile::encodingFromSettings(), OVProjectFile::Compressed); // absent
    QSettings().setValue(key, false);
    EXPECT_EQ(OVProjectFile::encodingFromSettings(), OVProjectFile::Compressed);
    QSettings().setValue(key, true);
    EXPECT_EQ(OVProjectFile::encodingFromSettings(), OVProjectFile::Plain);
}

// The document's text is its UTF-8 bytes, whatever codec the locale has: a text stream in the
// locale's Latin-1 would turn the snowman into "?" and "ü" into one byte.
TEST_F(ProjectFile, DocumentTextIsUtf8IndentedByFourWithoutDeclaration)
{
    QTextCodec *previous = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
    const QByteArray text
        = OVProjectFile::documentText(namedDocument(QString::fromUtf8(u8"W\u00fcrfel \u2603")));
    QTextCodec::setCodecForLocale(previous);

    const QByteArray expected("<!DOCTYPE LathmereGraphNode>\n"
                              "<graph name=\"W\xc3\xbc"
                              "rfel \xe2\x98\x83\">\n"
                              "    <nodes/>\n"
                              "</graph>\n");
    EXPECT_EQ(text, expected);
}

// The text goes through the stream in pieces: it is still the document serializer's UTF-8 text
// where characters of two UTF-16 units and escaped ones fall on the pieces' borders, it replaces
// what the given array held, and a reserved block large enough is the one that holds it.
TEST_F(ProjectFile, DocumentTextIsTheSerializersTextMadeInPiecesIntoTheGivenArray)
{
    // Rounds of five UTF-16 units, one character of them outside the basic plane, between
    // characters the text escapes: the pieces' borders fall on every unit of a round.
    QString value;
    for (int i = 0; i < 8000; ++i)
        value += QString::fromUtf8(i % 3 ? u8"ab\U0001F600c" : u8"<\u00e9&\"");
    QDomDocument document = namedDocument(value);
    QDomElement note = document.createElement(QStringLiteral("note"));
    note.appendChild(document.createTextNode(value));
    document.documentElement().appendChild(note);

    const QByteArray expected = document.toByteArray(4);
    ASSERT_GT(expected.size(), 100000);
    EXPECT_EQ(OVProjectFile::documentText(document), expected);

    QByteArray text("what the array held before");
    text.reserve(expected.size() + 1024);
    const char *block = text.constData();
    OVProjectFile::documentText(document, &text);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(text.constData(), block);
}

// --- Telling the encodings apart ----------------------------------------------------------------

TEST_F(ProjectFile, OnlyALeadingDoctypeInAnyCaseMarksPlainText)
{
    struct Case
    {
        const char *name;
        QByteArray leading;
        bool plain;
    };
    const std::vector<Case> cases = {
        {"doctype", "<!DOCTYPE LathmereGraphNode>", true},
        {"lower case", "<!doctype LathmereGraphNode>", true},
        {"mixed case", "<!DocType x>", true},
        {"exactly the nine letters", "<!DOCTYPE", true},
        {"cut short", "<!DOCTYP", false},
        {"XML declaration", "<?xml version=\"1.0\"?><!DOCTYPE x>", false},
        {"byte-order mark", "\xef\xbb\xbf<!DOCTYPE LathmereGraphNode>", false},
        {"leading blank", " <!DOCTYPE x>", false},
        {"element", "<graph/>", false},
        {"compressed frame", QByteArray("\x00\x00\x00\x10\x00\x00\x00\x26", 8), false},
        {"empty", QByteArray(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OVProjectFile::isPlainText(c.leading), c.plain) << c.name;
}

// --- Decoding hostile bytes ---------------------------------------------------------------------

TEST_F(ProjectFile, DecodeRefusesBrokenFramesAndBlocksWithAReason)
{
    const QByteArray good = OVProjectFile::encode(smallText, OVProjectFile::Compressed);
    QByteArray damagedStream = good;
    damagedStream[12] = char(damagedStream[12] ^ 0x5a);
    damagedStream[13] = char(damagedStream[13] ^ 0xa5);
    // A text claiming 4 GiB behind a frame that fits the file: the inflater refuses the claim
    // before it inflates anything.
    const QByteArray hugeClaim = bigEndian(good.size() - 4) + bigEndian(0xffffffffu) + good.mid(8);
    // Plain XML after a byte-order mark is taken for the compressed form: its first four bytes
    // read as a length that does not fit the file.
    const QByteArray withMark = QByteArray("\xef\xbb\xbf") + smallText;
    // The block of an empty text: the frame (4, then 0) and no stream.
    const QByteArray emptyBlock = bigEndian(4) + bigEndian(0);

    struct Case
    {
        const char *name;
        QByteArray bytes;
        const char *reasonPart;
    };
    const std::vector<Case> cases = {
        {"empty file", QByteArray(), "too short (0 bytes)"},
        {"seven bytes", good.left(7), "too short (7 bytes)"},
        {"truncated", good.left(good.size() - 3), "damaged"},
        {"one byte too many", good + 'x', "damaged"},
        {"length prefix of 4 GiB", bigEndian(0xffffffffu) + good.mid(4), "4294967295 bytes"},
        {"text length of 4 GiB", hugeClaim, "larger than"},
        {"damaged stream", damagedStream, "damaged"},
        {"byte-order mark before plain XML", withMark, "damaged"},
        {"XML declaration before plain XML", QByteArray("<?xml version=\"1.0\"?>\n") + smallText,
            "damaged"},
        {"random bytes", QByteArray::fromHex("9f3c01d7e25a88b4c6107e3399aa51f0"), "damaged"},
        {"empty compressed text", emptyBlock, "empty"},
    };
    for (const Case &c : cases) {
        QByteArray text("left over");
        QString reason;
        EXPECT_FALSE(OVProjectFile::decode(c.bytes, &text, &reason)) << c.name;
        EXPECT_TRUE(reason.contains(QLatin1String(c.reasonPart)))
            << c.name << ": " << qPrintable(reason);
        EXPECT_EQ(text, QByteArray("left over")) << c.name;
    }
}

TEST_F(ProjectFile, DecodeGivesTheTextOfBothEncodings)
{
    QByteArray text;
    QString reason;
    ASSERT_TRUE(OVProjectFile::decode(
        OVProjectFile::encode(smallText, OVProjectFile::Compressed), &text, &reason));
    EXPECT_EQ(text, smallText);
    EXPECT_TRUE(reason.isEmpty());
    ASSERT_TRUE(
        OVProjectFile::decode(OVProjectFile::encode(smallText, OVProjectFile::Plain), &text));
    EXPECT_EQ(text, smallText);
}

TEST_F(ProjectFile, DecodeRefusesATextBeyondTheCap)
{
    // 38 bytes of text under a cap of 37 and of 38, in either form: a plain file is held to the
    // bound of an inflated text.
    for (const auto encoding : {OVProjectFile::Compressed, OVProjectFile::Plain}) {
        const QByteArray bytes = OVProjectFile::encode(smallText, encoding);
        QByteArray text;
        QString reason;
        EXPECT_FALSE(OVProjectFile::decode(bytes, &text, &reason, 37)) << encoding;
        EXPECT_FALSE(reason.isEmpty()) << encoding;
        EXPECT_TRUE(text.isEmpty()) << encoding;
        EXPECT_TRUE(OVProjectFile::decode(bytes, &text, nullptr, 38)) << encoding;
        EXPECT_EQ(text, smallText) << encoding;
    }
}

// --- Parsing ------------------------------------------------------------------------------------

TEST_F(ProjectFile, ParseNamesLineAndColumnOfMalformedText)
{
    struct Case
    {
        const char *name;
        QByteArray text;
        const char *reasonPart;
    };
    const std::vector<Case> cases = {
        // XML is case-sensitive: "<!doctype" is no declaration, so the first line is refused.
        {"lower-case doctype", "<!doctype LathmereGraphNode>\n<graph/>\n", "line 1,"},
        {"unclosed element", "<!DOCTYPE LathmereGraphNode>\n<graph>\n  <nodes>\n</graph>\n",
            "line 4,"},
        {"not XML", "<!DOCTYPE but then nothing", "not well-formed"},
        {"other root", "<!DOCTYPE LathmereGraphNode>\n<scene/>\n", "\"scene\""},
        // The document reader alone runs out of stack long before 200,000 levels.
        {"nested 200,000 levels deep",
            "<!DOCTYPE LathmereGraphNode>\n<graph>" + QByteArray("<g>").repeated(200000)
                + QByteArray("</g>").repeated(200000) + "</graph>\n",
            "nested deeper than"},
    };
    for (const Case &c : cases) {
        QDomDocument document;
        QString reason;
        EXPECT_FALSE(OVProjectFile::parse(c.text, &document, &reason)) << c.name;
        EXPECT_TRUE(reason.contains(QLatin1String(c.reasonPart)))
            << c.name << ": " << qPrintable(reason);
        EXPECT_TRUE(document.isNull()) << c.name;
    }

    QDomDocument document;
    ASSERT_TRUE(OVProjectFile::parse(smallText, &document));
    EXPECT_EQ(document.doctype().name(), QStringLiteral("LathmereGraphNode"));
    EXPECT_EQ(document.documentElement().tagName(), QStringLiteral("graph"));
}

// A project text whose document element "graph" holds elements "a" nested so that the deepest
// lies at depth (the document element counting 1).
QByteArray nestedText(int depth)
{
    const int inner = depth - 1;
    QByteArray text("<!DOCTYPE LathmereGraphNode>\n<graph>");
    for (int i = 0; i < inner; ++i)
        text += "<a>";
    for (int i = 0; i < inner; ++i)
        text += "</a>";
    return text + "</graph>\n";
}

// The document reader recurses per level: a short text of deep nesting ran it out of stack (a
// project of 100,000 levels, 700 kB, ended the program). Such texts are refused before it reads
// them (VAZevir::OutsideXmlDepth); the deepest nesting the program writes (graphs nested as deep as the graph reader takes
// them) parses.
TEST_F(ProjectFile, ParseRefusesTextsNestedBeyondTheLimitBeforeReadingThem)
{
    struct Case
    {
        const char *name;
        QByteArray text;
        bool parses;
        const char *reasonPart;
    };
    const std::vector<Case> cases = {
        {"at the limit", nestedText(VAZevir::OutsideXmlDepth), true, ""},
        {"one level more", nestedText(VAZevir::OutsideXmlDepth + 1), false,
            "nested deeper than 2000"},
        {"100,000 levels", nestedText(100000), false, "nested deeper than 2000"},
        {"entities declared",
            "<!DOCTYPE LathmereGraphNode [<!ENTITY a \"aaaa\">]>\n<graph>&a;</graph>\n", false,
            "declares entities"},
    };
    for (const Case &c : cases) {
        QDomDocument document;
        QString reason;
        EXPECT_EQ(OVProjectFile::parse(c.text, &document, &reason), c.parses) << c.name;
        EXPECT_TRUE(reason.contains(QLatin1String(c.reasonPart)))
            << c.name << ": " << qPrintable(reason);
        EXPECT_EQ(document.isNull(), !c.parses) << c.name;
    }

    // 64 graphs nested in the root, each holding a transform: the file reads whole.
    LTOVNodes::OVNodeGraph root(nullptr, nullptr);
    LTOVNodes::OVNodeGraph *graph = &root;
    for (int level = 0; level < 64; ++level) {
        graph = graph->addSubGraph(-1);
        ASSERT_NE(graph->addNode(QStringLiteral("geometry.afftrans"), -1), nullptr);
    }
    const std::unique_ptr<QDomDocument> stored(root.store(true));
    QDomDocument document;
    QString reason;
    ASSERT_TRUE(OVProjectFile::parse(OVProjectFile::documentText(*stored), &document, &reason))
        << qPrintable(reason);
    LTOVNodes::OVNodeGraph reread(nullptr, nullptr);
    EXPECT_EQ(reread.load(document.documentElement(), true, LTNodes::LoadConnectionsFound, nullptr,
                  nullptr),
        0);
    EXPECT_EQ(reread.totalNumNodes(), 128);
}

// --- Files --------------------------------------------------------------------------------------

TEST_F(ProjectFile, WrittenFilesReadBackInBothEncodings)
{
    const QDomDocument document = namedDocument(QString::fromUtf8(u8"Caf\u00e9"));
    const QByteArray text = OVProjectFile::documentText(document);
    for (OVProjectFile::Encoding encoding : {OVProjectFile::Compressed, OVProjectFile::Plain}) {
        const QString file = path(QStringLiteral("scene%1.ovg").arg(int(encoding)));
        QString reason;
        ASSERT_TRUE(OVProjectFile::write(file, OVProjectFile::encode(text, encoding), &reason))
            << qPrintable(reason);
        QDomDocument read;
        ASSERT_TRUE(OVProjectFile::read(file, &read, &reason)) << qPrintable(reason);
        EXPECT_EQ(OVProjectFile::documentText(read), text);
        EXPECT_EQ(read.documentElement().attribute(QStringLiteral("name")),
            QString::fromUtf8(u8"Caf\u00e9"));
    }
}

TEST_F(ProjectFile, WriteReplacesAWholeFileAndRefusesFoldersAndPathsBelowFiles)
{
    const QString target = fileWith(QStringLiteral("old.ovg"), QByteArray("old content"));
    ASSERT_TRUE(OVProjectFile::write(target, smallText));
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), smallText);

    // A folder of that name, and a path whose folder is a regular file.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.ovg")));
    const QString plainFile = fileWith(QStringLiteral("plain"), QByteArray("keep"));
    for (const QString &bad : {path(QStringLiteral("folder.ovg")), plainFile + "/scene.ovg"}) {
        QString reason;
        EXPECT_FALSE(OVProjectFile::write(bad, smallText, &reason)) << qPrintable(bad);
        EXPECT_FALSE(reason.isEmpty()) << qPrintable(bad);
    }
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("folder.ovg"))).isDir());
    QFile kept(plainFile);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep"));
    // Nothing is left behind in the folder but the files it had.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList(
            {QStringLiteral("folder.ovg"), QStringLiteral("old.ovg"), QStringLiteral("plain")}));
}

// readFile gives the bytes on disk as they are, whatever they hold (decoding comes after), and
// refuses what read refuses before decoding, leaving nothing in the bytes it was given.
TEST_F(ProjectFile, ReadFileGivesTheBytesAsTheyAreAndRefusesUnreadableFiles)
{
    const QByteArray compressed = OVProjectFile::encode(smallText, OVProjectFile::Compressed);
    // Not a project at all: still the file's bytes, a NUL included.
    const QByteArray garbage("\x01\x00not a project", 15);
    QFile sparse(path(QStringLiteral("huge.ovg")));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    ASSERT_TRUE(sparse.resize(qint64(OVProjectFile::MaxProjectSize) + 1));
    sparse.close();
    struct Case
    {
        const char *name;
        QString file;
        bool read;
        QByteArray bytes;
        const char *reasonPart;
    };
    const std::vector<Case> cases = {
        {"compressed", fileWith(QStringLiteral("compressed.ovg"), compressed), true, compressed,
            ""},
        {"plain", fileWith(QStringLiteral("plain.ovg"), smallText), true, smallText, ""},
        {"garbage", fileWith(QStringLiteral("garbage.ovg"), garbage), true, garbage, ""},
        {"empty", fileWith(QStringLiteral("empty.ovg"), QByteArray()), true, QByteArray(), ""},
        {"missing", path(QStringLiteral("missing.ovg")), false, QByteArray(), "No such file"},
        {"folder", folder.path(), false, QByteArray(), "directory"},
        {"beyond the cap", sparse.fileName(), false, QByteArray(), "larger"},
    };
    for (const Case &c : cases) {
        QByteArray bytes("left from before");
        QString reason;
        EXPECT_EQ(OVProjectFile::readFile(c.file, &bytes, &reason), c.read) << c.name;
        EXPECT_EQ(bytes, c.bytes) << c.name;
        EXPECT_TRUE(reason.contains(QLatin1String(c.reasonPart), Qt::CaseInsensitive))
            << c.name << ": " << qPrintable(reason);
        EXPECT_EQ(reason.isEmpty(), c.read) << c.name << ": " << qPrintable(reason);
    }
    // A device without a size is refused once it passes the cap given.
    if (QFileInfo::exists(QStringLiteral("/dev/zero"))) {
        QByteArray bytes("left from before");
        QString reason;
        EXPECT_FALSE(
            OVProjectFile::readFile(QStringLiteral("/dev/zero"), &bytes, &reason, 1 << 20));
        EXPECT_TRUE(bytes.isEmpty());
        EXPECT_TRUE(reason.contains(QStringLiteral("larger"))) << qPrintable(reason);
    }
}

TEST_F(ProjectFile, ReadRefusesMissingFoldersAndUnparsableFilesWithAReason)
{
    const QString truncated = fileWith(QStringLiteral("truncated.ovg"),
        OVProjectFile::encode(smallText, OVProjectFile::Compressed).left(12));
    const QString notXml = fileWith(QStringLiteral("notxml.ovg"), QByteArray("<!DOCTYPE x>\n<<<"));
    const QString empty = fileWith(QStringLiteral("empty.ovg"), QByteArray());
    struct Case
    {
        const char *name;
        QString file;
        const char *reasonPart;
    };
    const std::vector<Case> cases = {
        {"missing", path(QStringLiteral("missing.ovg")), "No such file"},
        {"folder", folder.path(), "directory"},
        {"truncated", truncated, "damaged"},
        {"not XML", notXml, "line 2,"},
        {"empty", empty, "too short"},
    };
    for (const Case &c : cases) {
        QDomDocument document = namedDocument(QStringLiteral("before"));
        QString reason;
        EXPECT_FALSE(OVProjectFile::read(c.file, &document, &reason)) << c.name;
        EXPECT_TRUE(reason.contains(QLatin1String(c.reasonPart), Qt::CaseInsensitive))
            << c.name << ": " << qPrintable(reason);
        EXPECT_EQ(
            document.documentElement().attribute(QStringLiteral("name")), QStringLiteral("before"))
            << c.name;
    }
}

// A file above the cap is refused by its size before it is read: a sparse file of the cap plus
// one byte takes no disk space and no memory. A device without a size (endless zeros) is read in
// pieces and refused once it passes the cap.
TEST_F(ProjectFile, ReadRefusesFilesBeyondTheCapBeforeReadingThemWhole)
{
    QFile sparse(path(QStringLiteral("huge.ovg")));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    ASSERT_TRUE(sparse.resize(qint64(OVProjectFile::MaxProjectSize) + 1));
    sparse.close();
    QString reason;
    QDomDocument document;
    EXPECT_FALSE(OVProjectFile::read(sparse.fileName(), &document, &reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("larger"))) << qPrintable(reason);

    reason.clear();
    if (QFileInfo::exists(QStringLiteral("/dev/zero"))) {
        EXPECT_FALSE(OVProjectFile::read(QStringLiteral("/dev/zero"), &document, &reason, 1 << 20));
        EXPECT_TRUE(reason.contains(QStringLiteral("larger"))) << qPrintable(reason);
    }
}
