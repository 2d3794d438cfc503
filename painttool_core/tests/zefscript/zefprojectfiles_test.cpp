/*
 * Checks how installed script nodes and project graphs are read from disk. Helpers build script
 * node files with Base64 UTF-16 attributes and write them to the fixture's folder, where the tests
 * list and read them back. The graph tests work on XML: one hands single elements to the load
 * callback, the other stores a graph, adds editor attributes to the document, loads its bytes into
 * a second graph and only then sets that graph up. Refused input is tested beside the good: null
 * for a script node, false for a project.
 */
#include "zefscripttestsupport.h"

#include "effects/zefprojectfiles.h"

#include "ltf_template.h"
#include "ltu_params.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QSet>
#include <QUuid>

#include <gtest/gtest.h>

using ZefScriptTest::ScriptTest;

using namespace ZefProjectFiles;

namespace {

// Adds nothing to ScriptTest, which supplies m_folder; the separate name groups these tests in
// their own suite.
class ZefProjectFileTest : public ScriptTest
{ };

// UTF-16 with a byte-order mark in the given order, then Base64.
QString encoded(const QString &text, bool bigEndian)
{
    QByteArray bytes;
    // The length is given because the mark is raw bytes, not text. "A" (0x0041) becomes FE FF 00
    // 41 in big-endian order, "/v8AQQ==" in Base64, and FF FE 41 00 in little-endian order,
    // "//5BAA==".
    bytes.append(bigEndian ? "\xFE\xFF" : "\xFF\xFE", 2);
    // Goes by 16-bit code units, so a character outside the basic plane is written as its two
    // surrogates, which is what UTF-16 asks for.
    for (const QChar c : text) {
        const char high = static_cast<char>(c.unicode() >> 8);
        const char low = static_cast<char>(c.unicode() & 0xff);
        if (bigEndian) {
            bytes.append(high);
            bytes.append(low);
        } else {
            bytes.append(low);
            bytes.append(high);
        }
    }
    return QString::fromLatin1(bytes.toBase64());
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed open or a short write gives false. WriteOnly replaces what the file held, and the
    // QFile closes on return, so a caller can read the file at once. The folder must already
    // exist.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray scriptNodeFile(
    bool bigEndian, const QString &code = QStringLiteral("class ZEFScript {}"))
{
    // Base64 uses no character that XML needs escaped, so the encoded texts go into the attributes
    // as they are. The five-argument arg() fills the markers in one pass and does not look for
    // markers in the inserted values.
    return QStringLiteral("<zefscript name=\"%1\" version=\"%2\" createdBy=\"%3\" "
                          "description=\"%4\" code=\"%5\"/>")
        .arg(encoded(QStringLiteral("Sépia"), bigEndian),
            encoded(QStringLiteral("01.250"), bigEndian), encoded(QStringLiteral("Ana"), bigEndian),
            encoded(QStringLiteral("Warm tones"), bigEndian), encoded(code, bigEndian))
        .toUtf8();
}

} // namespace

TEST_F(ZefProjectFileTest, TheDefaultRecordHasTheStartVersionAndAFreshBracedUuid)
{
    QSet<QString> seen;
    // Three records are enough to show that the uuid is made per record: each must be missing from
    // the set before it is inserted.
    for (int i = 0; i < 3; ++i) {
        ZEFScriptNode record;
        EXPECT_EQ(record.version(), QStringLiteral("00.000"));
        EXPECT_TRUE(record.uuid().startsWith(QLatin1Char('{')));
        // QUuid gives a null value for text it can't parse, so this checks the whole form, not
        // just the opening brace.
        EXPECT_FALSE(QUuid(record.uuid()).isNull());
        EXPECT_TRUE(record.code().isEmpty());
        EXPECT_EQ(record.scriptParamContainer(), nullptr);
        EXPECT_FALSE(seen.contains(record.uuid()));
        seen.insert(record.uuid());
    }
    // A uuid passed to the constructor is kept as plain text, even one that is no real uuid, and
    // the version then stays empty instead of "00.000".
    const ZEFScriptNode installed(QStringLiteral("abc"));
    EXPECT_EQ(installed.uuid(), QStringLiteral("abc"));
    EXPECT_TRUE(installed.version().isEmpty());
}

TEST_F(ZefProjectFileTest, UuidsCompareAsValuesOrAsTextIgnoringCase)
{
    struct Case
    {
        const char *a;
        const char *b;
        bool same;
    };
    // The first two rows differ in braces or case only. The third differs in its last digit alone,
    // the fourth is no uuid and falls back to text, and the last shows that a matching beginning
    // is not enough.
    const Case cases[] = {
        {"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B", "{6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b}", true},
        {"6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b", "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B", true},
        {"{6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b}", "{6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4c}", false},
        {"Sepia-Node", "sepia-node", true},
        {"sepia", "sepia2", false},
        {"6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b", "6f1c2a3b", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(zefUuidsMatch(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.same)
            << c.a << " / " << c.b;
        // Swapped arguments must give the same answer, so a caller need not care which side is the
        // stored uuid.
        EXPECT_EQ(zefUuidsMatch(QString::fromLatin1(c.b), QString::fromLatin1(c.a)), c.same);
    }
}

TEST_F(ZefProjectFileTest, AScriptNodeFileGivesItsFiveTextsInEitherByteOrder)
{
    for (const bool bigEndian : {false, true}) {
        const QString name = QStringLiteral("6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B");
        const QString path = m_folder.filePath(name);
        // Both rounds use the same path; the second write replaces the little-endian file with the
        // big-endian one.
        ASSERT_TRUE(writeFile(path, scriptNodeFile(bigEndian)));
        const std::unique_ptr<ZEFScriptNode> record(readInstalledScriptNode(path));
        ASSERT_TRUE(record) << bigEndian;
        // The uuid comes from the file's name, unchanged: upper case and without braces. That is
        // why the comparison with the editor's form below needs zefUuidsMatch and not plain
        // equality.
        EXPECT_EQ(record->uuid(), name);
        EXPECT_EQ(record->name(), QStringLiteral("Sépia"));
        EXPECT_EQ(record->version(), QStringLiteral("01.250"));
        EXPECT_EQ(record->createdBy(), QStringLiteral("Ana"));
        EXPECT_EQ(record->description(), QStringLiteral("Warm tones"));
        EXPECT_EQ(record->code(), QStringLiteral("class ZEFScript {}"));
        // The node-graph editor stores the uuid braced and in lower case.
        EXPECT_TRUE(zefUuidsMatch(
            record->uuid(), QStringLiteral("{6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b}")));
    }
}

TEST_F(ZefProjectFileTest, TheFolderListingReadsRegularFilesAndSkipsWhatIsNoScriptNode)
{
    const QString folder = m_folder.filePath(QStringLiteral("scripts"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/good"), scriptNodeFile(false)));
    // Another kind of XML still becomes an entry under its name, with empty texts.
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/other.xml"), "<something else=\"1\"/>"));
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/notes.txt"), "just some text"));
    // Well-formed XML, 100 elements deep: replace() does not search the text it has just inserted,
    // so each "<" becomes exactly one "<a>". The file is listed, but the reader refuses it.
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/deep"),
        QByteArray(100, '<').replace("<", "<a>") + QByteArray("x")
            + QByteArray(100, ' ').replace(" ", "</a>")));
    QByteArray large("<zefscript code=\"");
    // The value alone is as long as the limit, so with the 20 bytes of markup around it the file
    // is just too large.
    large.append(QByteArray(static_cast<int>(ZefScriptFileMaxBytes), 'A'));
    large.append("\"/>");
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/large"), large));
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/sub/inner"), scriptNodeFile(false)));
    // The link points at a readable script node, so its absence from the list shows that links are
    // skipped as such, not for their content. The same holds for sub/inner, since subfolders
    // aren't entered.
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/good"), folder + QStringLiteral("/link")));

    QStringList read;
    QStringList listed;
    for (const QString &path : zefInstalledFiles(folder)) {
        listed.append(QFileInfo(path).fileName());
        const std::unique_ptr<ZEFScriptNode> record(readInstalledScriptNode(path));
        if (record)
            read.append(record->uuid());
    }
    // Sorted because the order of the folder listing is not part of what is tested.
    listed.sort();
    read.sort();
    // The two lists separate the two filters: the listing drops the subfolder and the link, while
    // the reader gives null for deep, large and notes.txt.
    EXPECT_EQ(listed, (QStringList {"deep", "good", "large", "notes.txt", "other.xml"}));
    EXPECT_EQ(read, (QStringList {"good", "other.xml"}));
    EXPECT_TRUE(zefInstalledFiles(m_folder.filePath(QStringLiteral("missing"))).isEmpty());
}

TEST_F(ZefProjectFileTest, TheLoadCallbackCopiesTheEditorAttributes)
{
    struct Case
    {
        const char *what;
        QMap<QString, QString> attributes;
        QMap<QString, QString> aux;
    };
    // The "objectEditor_" prefix is dropped on storing, so both forms share one key: with posX 10
    // and objectEditor_posX 20, the aux data holds posX 20.
    const Case cases[] = {
        {"both posX forms store the second", {{"posX", "10"}, {"objectEditor_posX", "20"}},
            {{"posX", "20"}}},
        {"both posY forms store the second", {{"objectEditor_posY", "7"}, {"posY", "3"}},
            {{"posY", "7"}}},
        {"plain positions", {{"posX", "1"}, {"posY", "2"}}, {{"posX", "1"}, {"posY", "2"}}},
        {"every other key as text",
            {{"hasCustomNodeColor", "true"}, {"customNodeColor", "#ff0000"},
                {"basedOnTemplateUuid", "{x}"}, {"previewIsExpanded", "0"},
                {"terminalsAreExpanded", "1"}, {"ZEFScriptNodeUuid", "{abc}"}},
            {{"hasCustomNodeColor", "true"}, {"customNodeColor", "#ff0000"},
                {"basedOnTemplateUuid", "{x}"}, {"previewIsExpanded", "0"},
                {"terminalsAreExpanded", "1"}, {"ZEFScriptNodeUuid", "{abc}"}}},
        {"other attributes are left out", {{"name", "x"}, {"uid", "4"}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new graph and node for each case, so aux data from an earlier row can't make a later
        // one pass.
        LTZEFNodes::ZEFNodeGraph graph(nullptr);
        auto *node = new LTZEFNodes::NodeScript(-1);
        graph.addNode(node, -1);
        QDomDocument document;
        QDomElement element = document.createElement(QStringLiteral("node"));
        for (auto it = c.attributes.begin(); it != c.attributes.end(); ++it)
            element.setAttribute(it.key(), it.value());
        // Attributes in either order: "objectEditor_" wins whatever the element's order.
        xmlLoadCallback(&graph, node, element, nullptr);
        // The stored variants are turned into text and compared as a whole map, so an extra key
        // fails the case as much as a missing one.
        QMap<QString, QString> aux;
        const QMap<QString, QVariant> &stored = node->paramContainer()->auxData();
        for (auto it = stored.begin(); it != stored.end(); ++it)
            aux.insert(it.key(), it.value().toString());
        EXPECT_EQ(aux, c.aux);

        // The graph element itself (null node) goes to the graph's own aux data.
        xmlLoadCallback(&graph, nullptr, element, nullptr);
        EXPECT_EQ(graph.paramContainer()->auxData().size(), c.aux.size());
    }
}

TEST_F(ZefProjectFileTest, ProjectFilesLoadWithAuxDataAndAreSetUpOnlyWithBothEndNodes)
{
    // Lives outside the loop because the graphs are given its address.
    const QImage image = ZefScriptTest::picture(4, 3);
    struct Case
    {
        const char *what;
        bool endNodes;
    };
    for (const Case &c : {Case {"source, script and result", true}, Case {"script alone", false}}) {
        SCOPED_TRACE(c.what);
        LTZEFNodes::ZEFNodeGraph original(nullptr);
        if (c.endNodes)
            ASSERT_EQ(original.setUp(&image, nullptr, nullptr, false), 0);
        original.addNode(new LTZEFNodes::NodeScript(-1), -1);
        const std::unique_ptr<QDomDocument> stored(original.store(false));
        QDomElement root = stored->documentElement();
        // Set under the prefixed name and read back below as posX, which shows that the load runs
        // the callback for the graph element too.
        root.setAttribute(QStringLiteral("objectEditor_posX"), QStringLiteral("55"));
        // The script node's element: the one of its type.
        int marked = 0;
        const QDomElement nodes = root.firstChildElement(QStringLiteral("nodes"));
        for (QDomElement e = nodes.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            // Compared as uuid values, so the way the file writes braces and case does not matter.
            if (QUuid(e.attribute(QStringLiteral("uuid")))
                == LTZEFNodes::NodeScript::m_descriptor.uuid) {
                e.setAttribute(QStringLiteral("ZEFScriptNodeUuid"), QStringLiteral("{ab}"));
                ++marked;
            }
        }
        // Without exactly one marked element the aux data check after the load would have nothing
        // to find, so the case stops here and shows the XML.
        ASSERT_EQ(marked, 1) << stored->toString().toStdString();

        LTZEFNodes::ZEFNodeGraph loaded(nullptr);
        QString reason;
        ASSERT_TRUE(loadZefProjectBytes(stored->toByteArray(), &loaded, &reason))
            << reason.toStdString();
        auto *script = dynamic_cast<LTZEFNodes::NodeScript *>(
            loaded.findFirstNode(LTZEFNodes::NodeScript::m_descriptor.uuid, true));
        ASSERT_TRUE(script);
        EXPECT_EQ(script->paramContainer()->auxData().value(QStringLiteral("ZEFScriptNodeUuid")),
            QVariant(QStringLiteral("{ab}")));
        EXPECT_EQ(loaded.paramContainer()->auxData().value(QStringLiteral("posX")),
            QVariant(QStringLiteral("55")));
        // Nothing during the load adds end nodes; the set-up after it does.
        EXPECT_EQ(
            loaded.findFirstNode(LTZEFNodes::originalImageUuid(), false) != nullptr, c.endNodes);
        // Succeeds in both cases: end nodes that came with the file are accepted, and missing ones
        // are added.
        EXPECT_EQ(loaded.setUp(&image, nullptr, nullptr, false), 0);
        EXPECT_NE(loaded.findFirstNode(LTZEFNodes::originalImageUuid(), false), nullptr);
        EXPECT_NE(loaded.findFirstNode(LTZEFNodes::filteredImageUuid(), false), nullptr);

        // What is no XML, or nests too deep, is refused and leaves the graph as it was.
        const int before = loaded.nodeList().size();
        EXPECT_FALSE(loadZefProjectBytes("not xml at all", &loaded, &reason));
        QByteArray deep;
        // One level more than allowed, with the closing tags matched, so the depth is the only
        // reason to refuse it.
        for (int i = 0; i < ZefProjectFileMaxDepth + 1; ++i)
            deep.append("<a>");
        for (int i = 0; i < ZefProjectFileMaxDepth + 1; ++i)
            deep.append("</a>");
        EXPECT_FALSE(loadZefProjectBytes(deep, &loaded, &reason));
        EXPECT_EQ(loaded.nodeList().size(), before);
        EXPECT_FALSE(loadZefProjectFile(m_folder.filePath(QStringLiteral("none.zefsg")), &loaded));
    }
}
