// The script file format: records written and read back, the written text itself (document
// type, seven attributes in order, Base64 of UTF-16 with a byte-order mark, plain ASCII), the
// reading rules on hand-written documents (class-name prefix, missing description, other root
// names, type numbers, stored uuids), hostile files that leave the record as it was, and saves
// that fail without harming the old file. The storage folder is a temporary one.

#include "ovscriptfile.h"

#include "coretestsupport.h"
#include "warningrecorder.h"

#include "filesizelimit.h"
#include "ovscript.h"

#include <QByteArray>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// The encoding as the format defines it, written out here on its own: a byte-order mark
// (FF FE), the UTF-16 code units little-endian, then Base64 with padding.
QString utf16Base64(const QString &text)
{
    QByteArray bytes("\xff\xfe", 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    return QString::fromLatin1(bytes.toBase64());
}

// A script document with the given attribute text inside the root element.
QByteArray documentWith(const QString &attributes, const QString &root = QStringLiteral("OVScript"))
{
    return (QStringLiteral("<!DOCTYPE OVScript>\n<") + root + QLatin1Char(' ') + attributes
        + QStringLiteral("/>\n"))
        .toUtf8();
}

QString attribute(const char *name, const QString &text)
{
    return QString::fromLatin1(name) + QStringLiteral("=\"") + utf16Base64(text)
        + QStringLiteral("\" ");
}

// Every field that the file carries.
struct Fields
{
    QString name;
    QString className;
    int type = 0;
    QString version;
    QString description;
    QString code;
    QString uuid;

    bool operator==(const Fields &other) const
    {
        return name == other.name && className == other.className && type == other.type
            && version == other.version && description == other.description && code == other.code
            && uuid == other.uuid;
    }
};

void PrintTo(const Fields &f, std::ostream *out)
{
    *out << "{name \"" << f.name.toStdString() << "\", class \"" << f.className.toStdString()
         << "\", type " << f.type << ", version \"" << f.version.toStdString()
         << "\", description \"" << f.description.toStdString() << "\", code \""
         << f.code.toStdString() << "\", uuid \"" << f.uuid.toStdString() << "\"}";
}

Fields fieldsOf(const OVScript &script)
{
    return {script.name(), script.className(), int(script.type()), script.version(),
        script.description(), script.code(), script.uuid()};
}

// A record with every field set and marked changed, to see what a read leaves alone.
void fillOld(OVScript &script)
{
    script.setName(QStringLiteral("old name"));
    script.setType(OVScript::Tool);
    script.setClassName(QStringLiteral("Old"));
    script.setVersion(QStringLiteral("01.000"));
    script.setDescription(QStringLiteral("old description"));
    script.setCode(QStringLiteral("void old() {}"));
}

class ScriptFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(storage.isValid());
        ASSERT_TRUE(files.isValid());
    }

    QString fileWith(const QString &name, const QByteArray &bytes) const
    {
        const QString path = files.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            ADD_FAILURE() << "could not write " << path.toStdString();
        return path;
    }

    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    CoreTest::StorageSandbox storage;
    QTemporaryDir files;
};

const QString uuidA = QStringLiteral("{3f2504e0-4f89-41d3-9a0c-0305e82c3301}");
const QString uuidB = QStringLiteral("{6ba7b810-9dad-11d1-80b4-00c04fd430c8}");

TEST_F(ScriptFileTest, DefaultPathIsTheUuidInTheScriptsFolder)
{
    const OVScript script(uuidA);
    EXPECT_EQ(
        OVScriptFile::defaultPath(script), storage.path() + QStringLiteral("/scripts/") + uuidA);
}

TEST_F(ScriptFileTest, RoundTripGivesEveryFieldBack)
{
    struct Case
    {
        OVScript::ScriptType type;
        QString name;
        QString className;
        QString version;
        QString description;
        QString code;
    };
    const Case cases[] = {
        {OVScript::Tool, QStringLiteral("Cut in Two"), QStringLiteral("Cut in Two"),
            QStringLiteral("02.013"), QStringLiteral("Cuts <things> & \"more\"\nin two"),
            QStringLiteral("class Tool_Cut_in_Two {\n\tvoid onExecute() {}\n}\n")},
        // Outside Latin-1: a character of the basic plane and a surrogate pair.
        {OVScript::Component, QStringLiteral("M\u00fcnze \u20ac"), QString::fromUtf8("Coin"),
            QStringLiteral("1"), QString::fromUtf8("\xf0\x9f\x98\x80 face"),
            QString::fromUtf8("// \xe6\x97\xa5\xe6\x9c\xac")},
        // Empty texts, an Include without class.
        {OVScript::Include, QString(), QString(), QString(), QString(), QString()},
    };
    for (const Case &c : cases) {
        OVScript written(uuidA);
        written.setType(c.type);
        written.setName(c.name);
        written.setClassName(c.className);
        written.setVersion(c.version);
        written.setDescription(c.description);
        written.setCode(c.code);
        // The default path: the scripts folder does not exist yet the first time.
        ASSERT_TRUE(OVScriptFile::save(written, QString())) << c.name.toStdString();
        const QString path = storage.path() + QStringLiteral("/scripts/") + uuidA;
        ASSERT_TRUE(QFileInfo::exists(path));

        // Read under another name: the uuid comes from the file.
        OVScript read(QStringLiteral("file-name"));
        read.setIsChanged(true);
        OVScriptFile::load(&read, path);
        EXPECT_EQ(fieldsOf(read), fieldsOf(written));
        EXPECT_FALSE(read.isChanged());
    }
}

TEST_F(ScriptFileTest, WrittenTextIsTheOVScriptDocument)
{
    OVScript script(uuidA);
    script.setName(QStringLiteral("A\u00fc"));
    script.setType(OVScript::Include);
    script.setVersion(QStringLiteral("00.001"));
    script.setCode(QStringLiteral("int f() { return 1; }"));
    const QString path = files.filePath(QStringLiteral("export.ovscript"));
    ASSERT_TRUE(OVScriptFile::save(script, path));
    const QByteArray bytes = bytesOf(path);

    for (const char byte : bytes)
        ASSERT_LT(static_cast<unsigned char>(byte), 0x80) << "not plain ASCII";
    EXPECT_TRUE(bytes.startsWith("<!DOCTYPE OVScript>\n<OVScript ")) << bytes.left(40).constData();
    EXPECT_TRUE(bytes.endsWith("/>\n"));
    EXPECT_FALSE(bytes.contains("<?xml"));

    QDomDocument document;
    ASSERT_TRUE(document.setContent(bytes));
    EXPECT_EQ(document.doctype().name(), QStringLiteral("OVScript"));
    const QDomElement root = document.documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("OVScript"));
    EXPECT_FALSE(root.hasChildNodes());
    EXPECT_EQ(root.attributes().count(), 7);

    // The attributes in the writer's order.
    const char *const order[]
        = {" name=", " className=", " version=", " type=", " description=", " code=", " uuid="};
    int previous = -1;
    for (const char *name : order) {
        const int at = bytes.indexOf(name);
        EXPECT_GT(at, previous) << name;
        previous = at;
    }

    // The type is a plain decimal; the empty description an empty value.
    EXPECT_EQ(root.attribute(QStringLiteral("type")), QStringLiteral("2"));
    EXPECT_TRUE(root.hasAttribute(QStringLiteral("description")));
    EXPECT_TRUE(root.attribute(QStringLiteral("description")).isEmpty());
    EXPECT_TRUE(root.attribute(QStringLiteral("className")).isEmpty());

    // "A\u00fc" by hand: mark FF FE, then "A" 41 00 and "\u00fc" FC 00, little-endian.
    const QByteArray name
        = QByteArray::fromBase64(root.attribute(QStringLiteral("name")).toLatin1());
    EXPECT_EQ(name, QByteArray("\xff\xfe\x41\x00\xfc\x00", 6));
    EXPECT_EQ(root.attribute(QStringLiteral("uuid")), utf16Base64(uuidA));
}

TEST_F(ScriptFileTest, ClassNameGainsThePrefixOfTheTypeRead)
{
    struct Case
    {
        const char *type;
        const char *stored;
        const char *expected;
    };
    const Case cases[] = {
        {"0", "My Script", "Generic_My_Script"},
        {"0", "Generic_My_Script", "Generic_My_Script"},
        {"1", "Cut", "Tool_Cut"},
        {"2", "Lib  Two", "Lib_Two"},
        {"3", "Part", "Component_Part"},
    };
    for (const Case &c : cases) {
        const QString path = fileWith(QStringLiteral("prefix"),
            documentWith(attribute("className", QString::fromUtf8(c.stored))
                + QStringLiteral("type=\"") + QLatin1String(c.type) + QStringLiteral("\"")));
        OVScript script(uuidA);
        OVScriptFile::load(&script, path);
        EXPECT_EQ(script.className(), QString::fromUtf8(c.expected)) << c.stored;
    }
}

TEST_F(ScriptFileTest, DescriptionIsReadOnlyWhenPresent)
{
    struct Case
    {
        const char *what;
        QString attributes;
        QString expected;
    };
    const Case cases[] = {
        {"missing", attribute("name", QStringLiteral("n")), QStringLiteral("old description")},
        {"empty", QStringLiteral("description=\"\""), QString()},
        {"given", attribute("description", QStringLiteral("new")), QStringLiteral("new")},
    };
    for (const Case &c : cases) {
        const QString path = fileWith(QStringLiteral("description"), documentWith(c.attributes));
        OVScript script(uuidA);
        fillOld(script);
        OVScriptFile::load(&script, path);
        EXPECT_EQ(script.description(), c.expected) << c.what;
        // The other attributes are missing and read as empty texts.
        EXPECT_TRUE(script.code().isEmpty()) << c.what;
        EXPECT_TRUE(script.version().isEmpty()) << c.what;
        EXPECT_FALSE(script.isChanged()) << c.what;
    }
}

TEST_F(ScriptFileTest, RootOfAnyNameIsRead)
{
    const QByteArray documents[] = {
        documentWith(attribute("name", QStringLiteral("other root")), QStringLiteral("Script")),
        (QStringLiteral("<!DOCTYPE Something>\n<x ")
            + attribute("name", QStringLiteral("other root")) + QStringLiteral("/>"))
            .toUtf8(),
        // No document type at all, and an XML declaration.
        (QStringLiteral("<?xml version=\"1.0\"?><OVScript ")
            + attribute("name", QStringLiteral("other root")) + QStringLiteral("/>"))
            .toUtf8(),
    };
    for (const QByteArray &document : documents) {
        OVScript script(uuidA);
        OVScriptFile::load(&script, fileWith(QStringLiteral("root"), document));
        EXPECT_EQ(script.name(), QStringLiteral("other root")) << document.constData();
    }
}

TEST_F(ScriptFileTest, TypeIsADecimalAndMalformedGivesGeneric)
{
    struct Case
    {
        const char *attributes;
        int expected;
    };
    const Case cases[] = {
        {"type=\"3\"", 3},
        {"type=\"1\"", 1},
        {"", 0},
        {"type=\"\"", 0},
        {"type=\"Tool\"", 0},
        {"type=\"2.5\"", 0},
        {"type=\"0x2\"", 0},
        {"type=\"99999999999\"", 0},
        // A number outside the known types is kept as it stands.
        {"type=\"7\"", 7},
    };
    for (const Case &c : cases) {
        OVScript script(uuidA);
        script.setType(OVScript::Tool);
        OVScriptFile::load(
            &script, fileWith(QStringLiteral("type"), documentWith(QLatin1String(c.attributes))));
        EXPECT_EQ(int(script.type()), c.expected) << c.attributes;
    }
}

TEST_F(ScriptFileTest, StoredUuidIsTakenOnlyWhenItNamesAScriptFile)
{
    struct Case
    {
        const char *what;
        QString attributes;
        QString expected;
        bool warns;
    };
    const Case cases[] = {
        {"valid", attribute("uuid", uuidB), uuidB, false},
        {"upper case", attribute("uuid", uuidB.toUpper()), uuidB.toUpper(), false},
        {"missing", QString(), uuidA, false},
        {"empty", QStringLiteral("uuid=\"\""), uuidA, false},
        {"lone byte-order mark", attribute("uuid", QString()), uuidA, false},
        {"path", attribute("uuid", QStringLiteral("../x")), uuidA, true},
        {"deeper path", attribute("uuid", QStringLiteral("../../../etc/passwd")), uuidA, true},
        {"unbraced", attribute("uuid", uuidB.mid(1, 36)), uuidA, true},
        {"null uuid", attribute("uuid", QStringLiteral("{00000000-0000-0000-0000-000000000000}")),
            uuidA, true},
        // 38 characters, but no uuid.
        {"braced junk", attribute("uuid", QStringLiteral("{6ba7b810-9dad-11d1-80b4-00c04fd430/.}")),
            uuidA, true},
    };
    for (const Case &c : cases) {
        OVScript script(uuidA);
        WarningRecorder recorder;
        OVScriptFile::load(&script, fileWith(QStringLiteral("uuid"), documentWith(c.attributes)));
        EXPECT_EQ(script.uuid(), c.expected) << c.what;
        EXPECT_EQ(!WarningRecorder::warnings().isEmpty(), c.warns) << c.what;
    }
}

TEST_F(ScriptFileTest, HostileOrBrokenFilesLeaveTheRecordAsItWas)
{
    const QString name = attribute("name", QStringLiteral("new name"));
    // A readable document padded with blanks after its element to the given size.
    const auto paddedTo = [&name](int size) {
        QByteArray bytes = documentWith(name);
        bytes.append(QByteArray(size - bytes.size(), ' '));
        return bytes;
    };
    // The same document as UTF-16 with a byte-order mark, which hides the text from a byte
    // search.
    const auto utf16 = [](const QString &text) {
        QByteArray bytes("\xff\xfe", 2);
        for (const QChar c : text) {
            bytes.append(char(c.unicode() & 0xff));
            bytes.append(char(c.unicode() >> 8));
        }
        return bytes;
    };
    const QString entityDocument = QStringLiteral(
        "<!DOCTYPE OVScript [<!ENTITY a \"//4=\">]>\n<OVScript name=\"&a;\" code=\"&a;\"/>");

    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty file", QByteArray()},
        {"not XML", QByteArray("name=\"x\"")},
        {"doctype only", QByteArray("<!DOCTYPE OVScript>\n")},
        {"truncated", documentWith(name).left(40)},
        {"unclosed attribute", QByteArray("<OVScript name=\"bmFtZQ==/>")},
        // The element is read, but what follows it makes the document malformed.
        {"second root", documentWith(name) + "<OVScript/>"},
        {"duplicate attribute", QByteArray("<OVScript name=\"\" name=\"\"/>")},
        {"entity declaration", entityDocument.toUtf8()},
        {"unused entity", QByteArray("<!DOCTYPE OVScript [<!ENTITY a \"x\">]>\n<OVScript/>")},
        {"parameter entity", QByteArray("<!DOCTYPE OVScript [<!ENTITY % p \"x\">]>\n<OVScript/>")},
        {"entity in UTF-16", utf16(entityDocument)},
        {"external entity",
            QByteArray("<!DOCTYPE OVScript [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>\n"
                       "<OVScript name=\"&e;\"/>")},
        {"undeclared entity", QByteArray("<OVScript name=\"&a;\"/>")},
        {"one byte over 16 MiB", paddedTo(16 * 1024 * 1024 + 1)},
    };
    for (const Case &c : cases) {
        OVScript script(uuidA);
        fillOld(script);
        const Fields before = fieldsOf(script);
        OVScriptFile::load(&script, fileWith(QStringLiteral("hostile"), c.bytes));
        EXPECT_EQ(fieldsOf(script), before) << c.what;
        EXPECT_FALSE(script.isChanged()) << c.what;
    }

    // A missing file and a folder in place of a file.
    for (const QString &path : {files.filePath(QStringLiteral("missing")), files.path()}) {
        OVScript script(uuidA);
        fillOld(script);
        const Fields before = fieldsOf(script);
        OVScriptFile::load(&script, path);
        EXPECT_EQ(fieldsOf(script), before) << path.toStdString();
        EXPECT_FALSE(script.isChanged());
    }

    // At the cap itself the file is read.
    OVScript script(uuidA);
    OVScriptFile::load(&script, fileWith(QStringLiteral("cap"), paddedTo(16 * 1024 * 1024)));
    EXPECT_EQ(script.name(), QStringLiteral("new name"));
}

// The paint editor's script nodes in the scripts folder: a document whose element is
// "zefscriptnode". Whether a file is one is decided on the whole document as the guarded XML
// reader takes it, so a file it refuses (malformed, declaring entities, nested too deep, too
// large) is no script node, whatever its first element says.
QByteArray nestedIn(const char *root, int depth)
{
    // depth counts the root: root, then depth - 1 levels of <a>.
    QByteArray bytes = QByteArray("<") + root + ">";
    for (int level = 1; level < depth; ++level)
        bytes += "<a>";
    for (int level = 1; level < depth; ++level)
        bytes += "</a>";
    return bytes + "</" + root + ">";
}

QByteArray scriptNodePaddedTo(int size)
{
    QByteArray bytes("<!DOCTYPE zefscriptnode>\n<zefscriptnode name=\"//5uAA==\"/>\n");
    bytes.append(QByteArray(size - bytes.size(), ' '));
    return bytes;
}

const QByteArray scriptNode(
    "<!DOCTYPE zefscriptnode>\n<zefscriptnode name=\"//5uAA==\" code=\"\"/>\n");
const QByteArray entityNode(
    "<!DOCTYPE zefscriptnode [<!ENTITY a \"x\">]>\n<zefscriptnode name=\"&a;\"/>");

struct ScriptNodeCase
{
    const char *what;
    QByteArray bytes;
    bool isNode;
    // Whether the guarded reader refuses the text (a reason is given).
    bool refused;
};

const ScriptNodeCase scriptNodeCases[] = {
    {"script node", scriptNode, true, false},
    {"node with a declaration and no document type",
        QByteArray("<?xml version=\"1.0\"?><zefscriptnode/>"), true, false},
    {"node with content", QByteArray("<zefscriptnode><a><b/></a>text</zefscriptnode>"), true,
        false},
    {"node under a namespace prefix", QByteArray("<p:zefscriptnode xmlns:p=\"urn:x\"/>"), true,
        false},
    // The root and 1999 levels below it: 2000, as deep as outside XML may nest.
    {"node nested 2000 deep", nestedIn("zefscriptnode", 2000), true, false},
    {"node at 16 MiB", scriptNodePaddedTo(16 * 1024 * 1024), true, false},
    {"script", documentWith(attribute("name", QStringLiteral("s"))), false, false},
    {"other root", QByteArray("<zefscriptnodes/>"), false, false},
    {"node below the root", QByteArray("<OVScript><zefscriptnode/></OVScript>"), false, false},
    // Refused: the first element is a script node, what follows is not to be read.
    {"empty file", QByteArray(), false, true},
    {"unclosed node", QByteArray("<zefscriptnode name=\"x\">"), false, true},
    {"second root", QByteArray("<zefscriptnode/><zefscriptnode/>"), false, true},
    {"entity declaration", entityNode, false, true},
    {"nested entities",
        QByteArray("<!DOCTYPE zefscriptnode [<!ENTITY a \"aaaaaaaaaa\">"
                   "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                   "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>\n"
                   "<zefscriptnode name=\"&c;\"/>"),
        false, true},
    // 2001 levels, one beyond the bound.
    {"node nested 2001 deep", nestedIn("zefscriptnode", 2001), false, true},
    {"node one byte over 16 MiB", scriptNodePaddedTo(16 * 1024 * 1024 + 1), false, true},
};

TEST_F(ScriptFileTest, ScriptNodeFilesAreThoseTheGuardedReaderTakesWithThatRoot)
{
    for (const ScriptNodeCase &c : scriptNodeCases) {
        EXPECT_EQ(OVScriptFile::isImageEffectScriptNode(fileWith(QStringLiteral("node"), c.bytes)),
            c.isNode)
            << c.what;
    }
    EXPECT_FALSE(OVScriptFile::isImageEffectScriptNode(files.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(OVScriptFile::isImageEffectScriptNode(files.path()));

    // The bytes themselves: a refusal says why, and says it without a warning.
    for (const ScriptNodeCase &c : scriptNodeCases) {
        // The size bound belongs to the file read, not to the text.
        if (c.bytes.size() > OVScriptFile::MaxFileSize)
            continue;
        WarningRecorder recorder;
        QString reason;
        EXPECT_EQ(OVScriptFile::isImageEffectScriptNode(c.bytes, &reason), c.isNode) << c.what;
        EXPECT_EQ(!reason.isEmpty(), c.refused) << c.what << ": " << reason.toStdString();
        EXPECT_TRUE(WarningRecorder::warnings().isEmpty()) << c.what;
    }
}

TEST_F(ScriptFileTest, StoredFilesGiveRecordsUnlessTheyAreScriptNodes)
{
    const QString name = attribute("name", QStringLiteral("new name"));
    // A script whose element holds 2000 levels below it: the outside XML reader refuses it, so
    // the scripts folder cannot tell what it is and leaves it unread.
    QByteArray deepScript = documentWith(name);
    deepScript.replace("/>", ">" + nestedIn("a", 2000) + "</OVScript>");
    struct Case
    {
        const char *what;
        QByteArray bytes;
        bool isRecord;
        QString expectedName;
        bool warns;
    };
    const Case cases[] = {
        {"script", documentWith(name), true, QStringLiteral("new name"), false},
        {"script of another root", documentWith(name, QStringLiteral("Script")), true,
            QStringLiteral("new name"), false},
        {"script node", scriptNode, false, QStringLiteral("old name"), false},
        {"malformed", QByteArray("<OVScript name=\"\""), true, QStringLiteral("old name"), true},
        {"entity in a node", entityNode, true, QStringLiteral("old name"), true},
        {"script nested too deep", deepScript, true, QStringLiteral("old name"), true},
        {"node over 16 MiB", scriptNodePaddedTo(16 * 1024 * 1024 + 1), true,
            QStringLiteral("old name"), true},
    };
    for (const Case &c : cases) {
        OVScript script(uuidA);
        fillOld(script);
        script.setIsChanged(true);
        WarningRecorder recorder;
        const QString path = fileWith(QStringLiteral("stored"), c.bytes);
        EXPECT_EQ(OVScriptFile::loadStored(&script, path), c.isRecord) << c.what;
        EXPECT_EQ(script.name(), c.expectedName) << c.what;
        // A script node is left as it was; every record ends unchanged.
        EXPECT_EQ(script.isChanged(), !c.isRecord) << c.what;
        EXPECT_EQ(WarningRecorder::warnings().filter(path).size(), c.warns ? 1 : 0)
            << c.what << ": " << WarningRecorder::warnings().join('\n').toStdString();

        // The same record as load makes of the same file (but for the deep script: load reads
        // no more than the element's attributes and has no bound on the nesting).
        if (c.isRecord && c.bytes != deepScript) {
            OVScript loaded(uuidA);
            fillOld(loaded);
            OVScriptFile::load(&loaded, path);
            EXPECT_EQ(fieldsOf(loaded), fieldsOf(script)) << c.what;
        }
    }
}

TEST_F(ScriptFileTest, FileNamingAPathAsUuidReadsWithTheFileName)
{
    // As the store reads it: a record named by the file, which claims to be "../x".
    const QString folder = storage.path() + QStringLiteral("/scripts");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QLatin1Char('/') + uuidA;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(documentWith(
        attribute("name", QStringLiteral("escape")) + attribute("uuid", QStringLiteral("../x"))));
    file.close();

    OVScript script(uuidA);
    OVScriptFile::load(&script, path);
    EXPECT_EQ(script.name(), QStringLiteral("escape"));
    EXPECT_EQ(script.uuid(), uuidA);
    // Saved again, it stays where it was.
    ASSERT_TRUE(OVScriptFile::save(script, QString()));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList(uuidA));
    EXPECT_FALSE(QFileInfo::exists(storage.path() + QStringLiteral("/x")));
}

TEST_F(ScriptFileTest, DefaultPathOfAUuidThatIsNoFileNameIsRefused)
{
    for (const char *uuid : {"", "..", ".", "../x", "a/b", "a\\b"}) {
        OVScript script {QString::fromLatin1(uuid)};
        script.setName(QStringLiteral("n"));
        WarningRecorder recorder;
        EXPECT_FALSE(OVScriptFile::save(script, QString())) << uuid;
        EXPECT_FALSE(WarningRecorder::warnings().isEmpty()) << uuid;
    }
    EXPECT_FALSE(QFileInfo::exists(storage.path() + QStringLiteral("/x")));
    EXPECT_FALSE(QFileInfo::exists(storage.path() + QStringLiteral("/scripts")));
}

TEST_F(ScriptFileTest, FailedSaveKeepsTheOldFile)
{
    OVScript old(uuidA);
    old.setCode(QStringLiteral("old code"));
    const QString folderPath = files.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folderPath));
    const QString path = folderPath + QStringLiteral("/script.ovscript");
    ASSERT_TRUE(OVScriptFile::save(old, path));
    const QByteArray oldBytes = bytesOf(path);
    ASSERT_FALSE(oldBytes.isEmpty());

    OVScript changed(uuidA);
    changed.setCode(QString(4096, QLatin1Char('x')));

    // A full disk: writes stop at half the old file's size.
    {
        bool saved = true;
        {
            FileSizeLimit limit(rlim_t(oldBytes.size() / 2));
            if (!limit.isActive())
                GTEST_SKIP() << "the file-size limit could not be set";
            saved = OVScriptFile::save(changed, path);
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(bytesOf(path), oldBytes);
    }

    // A folder that takes no new files (the save's temporary file goes beside the old one).
    // The superuser writes there all the same, so the case is left out for it.
    QFile folder(folderPath);
    const QFileDevice::Permissions permissions = folder.permissions();
    ASSERT_TRUE(folder.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QFile probe(folderPath + QStringLiteral("/probe"));
    const bool folderWritable = probe.open(QIODevice::WriteOnly);
    probe.close();
    probe.remove();
    if (!folderWritable) {
        EXPECT_FALSE(OVScriptFile::save(changed, path));
        EXPECT_EQ(bytesOf(path), oldBytes);
    }
    folder.setPermissions(permissions);

    // A path below a plain file.
    EXPECT_FALSE(OVScriptFile::save(changed, path + QStringLiteral("/below")));
    EXPECT_EQ(bytesOf(path), oldBytes);
}

TEST(ScriptFileUuid, WhichTextsMayNameAScriptFile)
{
    struct Case
    {
        const char *text;
        bool accepted;
    };
    const Case cases[] = {
        {"{3f2504e0-4f89-41d3-9a0c-0305e82c3301}", true},
        {"{3F2504E0-4F89-41D3-9A0C-0305E82C3301}", true},
        {"{3f2504E0-4f89-41D3-9a0c-0305e82C3301}", true},
        {"3f2504e0-4f89-41d3-9a0c-0305e82c3301", false},
        {"{00000000-0000-0000-0000-000000000000}", false},
        {"{3f2504e0-4f89-41d3-9a0c-0305e82c3301} ", false},
        {" {3f2504e0-4f89-41d3-9a0c-0305e82c3301}", false},
        {"{3f2504e0-4f89-41d3-9a0c-0305e82c330g}", false},
        {"{3f2504e0-4f89-41d3-9a0c-0305e82c3301]", false},
        {"{3f2504e0-4f89-41d3-9a0c-0305e82c3/..}", false},
        {"3f2504e0-4f89-41d3-9a0c-0305e82c3301xy", false},
        {"../x", false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OVScriptFile::isScriptFileUuid(QString::fromLatin1(c.text)), c.accepted)
            << c.text;
}

} // namespace
