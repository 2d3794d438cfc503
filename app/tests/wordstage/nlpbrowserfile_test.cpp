// The text browser file: hand-written documents, malformed and oversized input, and the written
// form (document type, root, Base64 of UTF-16 attributes, indentation, left-out categories).
#include "ovnlpbrowserfile.h"

#include "filesizelimit.h"

#include <QByteArray>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>


namespace {

using Category = OVNLPBrowserFile::Category;
using Item = OVNLPBrowserFile::Item;

// Base64 of FF FE and the UTF-16LE units, worked out by hand:
//   "Local"    FF FE 4C 00 6F 00 63 00 61 00 6C 00          -> "//5MAG8AYwBhAGwA"
//   "Mine"     FF FE 4D 00 69 00 6E 00 65 00                -> "//5NAGkAbgBlAA=="
//   "a"        FF FE 61 00                                  -> "//5hAA=="
//   "ü"        FF FE FC 00                                  -> "//78AA=="
//   "Big" in big-endian with its mark: FE FF 00 42 00 69 00 67 -> "/v8AQgBpAGc="
//   "Raw" without a mark: 52 00 61 00 77 00                 -> "UgBhAHcA"
const char *const Local64 = "//5MAG8AYwBhAGwA";
const char *const Mine64 = "//5NAGkAbgBlAA==";
const char *const A64 = "//5hAA==";
const char *const UUmlaut64 = "//78AA==";

// Wraps body in the document type and root element. The body goes in unchanged, so a case may
// break it on purpose or leave out the final line break.
QByteArray document(const QByteArray &body)
{
    return "<!DOCTYPE NLPBrowser>\n<NLPBrowser>\n" + body + "</NLPBrowser>\n";
}

// Table-driven: each case is one input with the result of read() and the full list that must come
// out, in document order. Categories of a nested document come out as a flat list, the outer one
// before the inner.
TEST(NLPBrowserFileTest, ReadsHandWrittenDocumentsAndRefusesMalformedOnes)
{
    // The two depth cases lie on either side of the bound: the root, 62 x elements and the
    // category make 64 levels and are accepted, while 63 x elements make 65 and are refused.
    const struct Case
    {
        const char *name;
        // The binary case passes its length explicitly because it starts with a zero byte. Built
        // from the bare literal, the array would end there and repeat the "no bytes" case.
        QByteArray bytes;
        bool ok;
        QList<Category> expected;
    } cases[] = {
        {"two categories in order",
            document(QByteArray("<category name=\"") + Local64 + "\"><item name=\"" + A64
                + "\" text=\"" + UUmlaut64 + "\"/></category><category name=\"" + Mine64
                + "\"/>\n"),
            true, {{"Local", {{"a", QStringLiteral("\u00fc")}}}, {"Mine", {}}}},
        {"missing attributes read as empty",
            document("<category><item/><item name=\"" + QByteArray(A64) + "\"/></category>"), true,
            {{"", {{"", ""}, {"a", ""}}}}},
        // Categories and items anywhere below: an inner category's texts count for the outer one
        // too.
        {"nested elements",
            QByteArray("<Other><group><category name=\"") + Mine64 + "\"><category name=\""
                + Local64 + "\"><wrap><item name=\"" + A64
                + "\"/></wrap></category></category></group></Other>",
            true, {{"Mine", {{"a", ""}}}, {"Local", {{"a", ""}}}}},
        {"other byte orders",
            document("<category name=\"/v8AQgBpAGc=\"><item name=\"UgBhAHcA\"/>"
                     "</category>"),
            true, {{"Big", {{"Raw", ""}}}}},
        {"a document without categories", document(""), true, {}},
        {"no bytes", QByteArray(), false, {}},
        {"not XML", QByteArray("\x00\x01 binary <<<", 12), false, {}},
        {"truncated",
            QByteArray("<!DOCTYPE NLPBrowser>\n<NLPBrowser>\n<category name=\"") + Local64
                + "\"><item na",
            false, {}},
        {"two document elements", "<NLPBrowser/><NLPBrowser/>", false, {}},
        {"nested at the depth bound",
            "<NLPBrowser>" + QByteArray("<x>").repeated(62) + "<category/>"
                + QByteArray("</x>").repeated(62) + "</NLPBrowser>",
            true, {{"", {}}}},
        {"nesting hidden behind an encoding the streaming reader does not know",
            "<?xml version=\"1.0\" encoding=\"bogus\"?><NLPBrowser>"
                + QByteArray("<x>").repeated(100000) + QByteArray("</x>").repeated(100000)
                + "</NLPBrowser>",
            false, {}},
        {"nested one level deeper",
            "<NLPBrowser>" + QByteArray("<x>").repeated(63) + "<category/>"
                + QByteArray("</x>").repeated(63) + "</NLPBrowser>",
            false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Whatever was there before goes.
        QList<Category> categories = {{"stale", {{"old", "text"}}}};
        EXPECT_EQ(OVNLPBrowserFile::read(c.bytes, categories), c.ok);
        // Refused input expects an empty list, so a failing read has to drop the stale category as
        // well instead of leaving the caller's list as it was.
        EXPECT_EQ(categories, c.expected);
    }
}

TEST(NLPBrowserFileTest, FilesAboveTheBoundAreNotParsed)
{
    // A valid document padded with blanks after the root element up to the size asked for.
    const QByteArray head = document(
        QByteArray("<category name=\"") + Local64 + "\"><item name=\"" + A64 + "\"/></category>");
    // XML allows blanks after the root element, so the padding changes the length and nothing
    // else. The size must be at least head.size(), and the result is exactly size bytes long.
    const auto padded
        = [&head](qint64 size) { return head + QByteArray(int(size - head.size()), ' '); };
    // The item in head has no text attribute, so its text comes back empty.
    const QList<Category> one = {{"Local", {{"a", ""}}}};
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct Case
    {
        const char *name;
        qint64 size;
        bool ok;
    } cases[] = {
        {"at the bound", OVNLPBrowserFile::maximumFileSize, true},
        {"one byte above", OVNLPBrowserFile::maximumFileSize + 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = padded(c.size);
        QList<Category> categories;
        // The bound holds for bytes in memory as well as for files, so each size goes through
        // read() here and through readFile() below.
        EXPECT_EQ(OVNLPBrowserFile::read(bytes, categories), c.ok);
        EXPECT_EQ(categories, c.ok ? one : QList<Category>());

        const QString path = folder.filePath(QStringLiteral("nlpbrowser.xml"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
        // QFile buffers its writes. Closing puts all the bytes on disk before readFile() opens the
        // same path, otherwise the file could be shorter than the size under test.
        file.close();
        EXPECT_EQ(OVNLPBrowserFile::readFile(path, categories), c.ok);
        // The list still holds the result of read() at this point. At the bound, a readFile() that
        // appended instead of replacing would give two categories.
        EXPECT_EQ(categories, c.ok ? one : QList<Category>());
    }
    // Starts filled, so that the empty list below shows that a file that cannot be opened clears
    // the result too.
    QList<Category> categories = one;
    EXPECT_FALSE(
        OVNLPBrowserFile::readFile(folder.filePath(QStringLiteral("missing")), categories));
    EXPECT_TRUE(categories.isEmpty());
}

TEST(NLPBrowserFileTest, WritesEncodedCategoriesWithTextsOnly)
{
    // "Empty" has no items and is dropped on writing. "Mine" stays although its first item has an
    // empty name and text: what counts is that there are items, not what they contain.
    const QList<Category> categories = {{"Local", {{"a", QStringLiteral("\u00fc")}}}, {"Empty", {}},
        {"Mine", {{"", ""}, {"a", "a"}}}};
    const QByteArray bytes = OVNLPBrowserFile::write(categories);

    // Checked on the raw bytes, since the parsed document no longer shows the indentation: four
    // blanks for a category, eight for an item.
    EXPECT_TRUE(bytes.startsWith("<!DOCTYPE NLPBrowser>\n<NLPBrowser>\n    <category "));
    EXPECT_TRUE(bytes.contains("\n        <item "));
    QDomDocument written;
    ASSERT_TRUE(written.setContent(bytes));
    EXPECT_EQ(written.doctype().name(), QStringLiteral("NLPBrowser"));
    const QDomElement root = written.documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("NLPBrowser"));
    const QDomElement local = root.firstChildElement();
    EXPECT_EQ(local.tagName(), QStringLiteral("category"));
    // The exact Base64 matters here: the reader also takes big-endian text and text without a
    // mark, but the writer has to produce little-endian units after FF FE.
    EXPECT_EQ(local.attribute(QStringLiteral("name")), QLatin1String(Local64));
    const QDomElement item = local.firstChildElement();
    EXPECT_EQ(item.tagName(), QStringLiteral("item"));
    EXPECT_EQ(item.attribute(QStringLiteral("name")), QLatin1String(A64));
    EXPECT_EQ(item.attribute(QStringLiteral("text")), QLatin1String(UUmlaut64));
    // "Empty" is left out.
    const QDomElement mine = local.nextSiblingElement();
    EXPECT_EQ(mine.attribute(QStringLiteral("name")), QLatin1String(Mine64));
    EXPECT_TRUE(mine.nextSiblingElement().isNull());
    // One item from "Local" and two from "Mine", so the item with empty name and text is written
    // too.
    EXPECT_EQ(root.elementsByTagName(QStringLiteral("item")).count(), 3);

    QList<Category> back;
    ASSERT_TRUE(OVNLPBrowserFile::read(bytes, back));
    // Reading back gives the input without its middle category. The parentheses around the braces
    // keep the macro from splitting the list at its comma.
    EXPECT_EQ(back, QList<Category>({categories[0], categories[2]}));
}

TEST(NLPBrowserFileTest, AWriteThatCannotBeDoneSaysWhy)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The file's name taken by a folder, and a folder that does not exist.
    const QString blocked = folder.filePath(QStringLiteral("blocked"));
    ASSERT_TRUE(QDir().mkpath(blocked));
    for (const QString &target :
        {blocked, folder.filePath(QStringLiteral("none/nlpbrowser.xml"))}) {
        SCOPED_TRACE(target.toStdString());
        QString errorText;
        // errorText is new in each round, so a message left by the first target cannot pass for
        // one about the second.
        EXPECT_FALSE(OVNLPBrowserFile::writeFile(target, {{"Local", {{"a", "text"}}}}, &errorText));
        EXPECT_FALSE(errorText.isEmpty());
    }
    // A failed write leaves the surroundings alone: the folder in the way is not replaced, and the
    // missing parent folder is not created.
    EXPECT_TRUE(QFileInfo(blocked).isDir());
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("none"))));
}

TEST(NLPBrowserFileTest, ADiskThatTakesOnlyPartOfTheFileKeepsTheOldOne)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("nlpbrowser.xml"));
    const QList<Category> first = {{"Local", {{"a", "first"}}}};
    // Has to come before the limit is set, as this is the old file that must survive.
    ASSERT_TRUE(OVNLPBrowserFile::writeFile(path, first));

    // Files of at most 16 bytes, root included; a write beyond fails instead of raising the
    // signal.
    QString errorText;
    bool written = true;
    {
        // The document type line alone has 21 characters, so no document fits into 16 bytes. The
        // block ends the limit's lifetime before the checks that follow.
        const FileSizeLimit limit(16);
        // Without a working limit the second write would simply succeed, and the checks below
        // would say nothing about a full disk.
        ASSERT_TRUE(limit.isActive());
        written = OVNLPBrowserFile::writeFile(path, {{"Local", {{"a", "second"}}}}, &errorText);
    }

    EXPECT_FALSE(written);
    EXPECT_FALSE(errorText.isEmpty());
    QList<Category> back;
    ASSERT_TRUE(OVNLPBrowserFile::readFile(path, back));
    EXPECT_EQ(back, first);
    // A partial or temporary file left beside the old one would appear here as a second entry.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
        QStringList({QStringLiteral("nlpbrowser.xml")}));
}

TEST(NLPBrowserFileTest, AnUnreadableFileIsKeptAsideUnderAFreeName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("nlpbrowser.xml"));
    QString aside;
    // No file: nothing to keep.
    EXPECT_TRUE(OVNLPBrowserFile::keepAside(path, &aside));
    // The rounds build on each other: files kept earlier stay in the folder, so the plain suffix
    // is taken in the second round and ".1" as well in the third. The order of the names therefore
    // matters.
    for (const char *expected : {".unreadable", ".unreadable.1", ".unreadable.2"}) {
        SCOPED_TRACE(expected);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The content is the suffix expected for this round, which tells the kept files apart when
        // they are read back.
        file.write(expected);
        file.close();
        EXPECT_TRUE(OVNLPBrowserFile::keepAside(path, &aside));
        EXPECT_EQ(aside, path + QLatin1String(expected));
        // The file is moved, not copied, which leaves the original path free for a new one.
        EXPECT_FALSE(QFileInfo::exists(path));
        QFile kept(aside);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray(expected));
    }
}

} // namespace
