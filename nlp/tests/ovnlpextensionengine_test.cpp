// The extension store: the list and its lookups, the extension file (written, read back, and
// hand-written documents), loading a folder, deleting, installing a download, the texts that may
// become file names, failed writes, and extensions taken out of the list during a parse.

#include "nlptestcore.h"
#include "warningrecorder.h"

#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"

#include "ltf_template.h"
#include "scriptconsent.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <QUuid>

#include <csignal>
#include <functional>
#include <memory>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Exercises the extension engine through its public calls against real files in a temporary
// folder. A case builds extensions in memory or writes documents by hand, lets an engine act on
// them, and checks the list, the bytes on disk, the signals and the recorded warnings.
// Constructing an engine loads its folder, so a second engine on the same root serves as the
// read-back, and files must be in place before it is made. An extension passed to addExtension
// belongs to the engine from then on, which is why plain new appears here; its destruction is
// observed through a flag set by its tree item.
const QString uuidA = QStringLiteral("{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}");
// Written in upper case so that toLower() gives a different text for the same uuid; the lookup and
// duplicate-file cases depend on that. Its first digit also makes it sort between uuidA and uuidC.
const QString uuidB = QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
const QString uuidC = QStringLiteral("{b3c4d5e6-0000-4000-8000-000000000001}");

// A tree item that tells when it is destroyed, which happens with its extension.
class TrackedItem : public QTreeWidgetItem
{
public:
    // The flag is borrowed and written from the destructor, so it has to outlive the item. A case
    // therefore gets the extension destroyed before its local flag goes out of scope.
    explicit TrackedItem(bool *destroyed)
        : m_destroyed(destroyed)
    { }
    ~TrackedItem() override { *m_destroyed = true; }

private:
    bool *m_destroyed;
};

// Returns an empty array when the file cannot be opened, so a missing file and an empty one look
// the same; comparisons against it need expected content that is not empty.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates or truncates the file but not its parent folder, which the caller has to make first. A
// short write counts as failure, and the file is closed on return, so an engine made next reads
// the full content.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A storage root in a temporary folder, with the application's settings (the download marks)
// pointed at another one while the case runs.
class ExtensionStore : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no case works on an invalid root
    // path.
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
    }

    void TearDown() override
    {
    }

    QString root() const { return m_root.path(); }
    // Repeats the subfolder name the engine appends to its storage root and must change together
    // with it. The trailing slash lets file names be appended directly; the folder itself is not
    // created here.
    QString folder() const { return m_root.path() + QStringLiteral("/nlpextensions_v2/"); }
    // Each call gives an independent engine that loads what the folder holds at that moment. Tests
    // call it again after a save to see what really reached the disk.
    std::unique_ptr<OVNLPExtensionEngine> engine()
    {
        return std::make_unique<OVNLPExtensionEngine>(root());
    }
    // A document of the extension file's form with the given attributes.
    void writeDocument(const QString &name, const QString &attributes)
    {
        ASSERT_TRUE(QDir().mkpath(folder()));
        ASSERT_TRUE(writeAll(folder() + name,
            QStringLiteral("<!DOCTYPE NLPExtension>\n<NLPExtension %1/>\n")
                .arg(attributes)
                .toUtf8()));
    }

private:
    QTemporaryDir m_root;
    NlpTest::SettingsSandbox m_settings {QStringLiteral("ExtensionStoreTest")};
};

// Fills the fields with values that are easy to damage on the way to disk and back: characters
// special to XML, non-Latin text, a line break, and an empty last pattern. The caller owns the
// result until it is added to an engine.
OVNLPExtension *filledExtension(const QString &uuid)
{
    auto *extension = new OVNLPExtension(uuid);
    extension->setName(QStringLiteral("Größe ☃ <&\"'>"));
    extension->setClassName(QStringLiteral("Size Units"));
    // The leading and inner zeros show that a version is stored as text: turned into numbers and
    // back, "01.002" would come out as "1.2".
    extension->setVersion(QStringLiteral("01.002"));
    extension->setType(OVNLPExtension::Direction);
    extension->setDescription(QStringLiteral("line one\nline two"));
    extension->setSupportedLanguage({"next to", "(very) [big|large] {noun}", ""});
    extension->setCode(QStringLiteral("class NLPExtension_Size_Units { }\n"));
    return extension;
}

// Compares field by field so that a failure names the field. The changed mark is left out on
// purpose, because a saved extension keeps it while a freshly loaded one has it cleared.
void expectSameFields(const OVNLPExtension &a, const OVNLPExtension &b)
{
    EXPECT_EQ(a.uuid(), b.uuid());
    EXPECT_EQ(a.name(), b.name());
    EXPECT_EQ(a.className(), b.className());
    EXPECT_EQ(a.version(), b.version());
    EXPECT_EQ(a.type(), b.type());
    EXPECT_EQ(a.description(), b.description());
    EXPECT_EQ(a.supportedLanguage(false), b.supportedLanguage(false));
    EXPECT_EQ(a.code(), b.code());
}

} // namespace

// Checks that the list stores the very pointers it was given, in order of arrival, and that a null
// pointer is dropped instead of taking up a row.
TEST(ExtensionEngine, KeepsItsExtensionsInTheOrderTheyCame)
{
    QTemporaryDir storage;
    ASSERT_TRUE(storage.isValid());
    OVNLPExtensionEngine engine(storage.path());
    EXPECT_TRUE(engine.extensionList().isEmpty());
    // "{a}" is no valid uuid, yet the list takes it: the uuid form matters where a text becomes a
    // file name, not for membership.
    auto *meters = new OVNLPExtension(QStringLiteral("{a}"));
    meters->setType(OVNLPExtension::LengthUnit);
    auto *above = new OVNLPExtension;
    engine.addExtension(meters);
    engine.addExtension(nullptr);
    engine.addExtension(above);
    EXPECT_EQ(engine.extensionList(), (QList<OVNLPExtension *> {meters, above}));
    EXPECT_EQ(engine.extensionList().first()->type(), OVNLPExtension::LengthUnit);
    // A new extension gets a braced uuid of its own.
    EXPECT_FALSE(QUuid(above->uuid()).isNull());
    EXPECT_TRUE(above->uuid().startsWith(QLatin1Char('{')));
    EXPECT_EQ(engine.extensionCount(), 2);
    EXPECT_EQ(engine.extensionAt(1), above);
    // With two entries the valid indexes are 0 and 1. One past the end and a negative index both
    // answer null, so callers can probe without checking the count first.
    EXPECT_EQ(engine.extensionAt(2), nullptr);
    EXPECT_EQ(engine.extensionAt(-1), nullptr);
}

// The extension of another type stands between the two of the wanted type, so a filter that stops
// at the first mismatch or reorders its matches would be noticed.
TEST(ExtensionEngine, LookupsByTypeAndUuid)
{
    QTemporaryDir storage;
    ASSERT_TRUE(storage.isValid());
    OVNLPExtensionEngine engine(storage.path());
    auto *first = new OVNLPExtension(uuidA);
    first->setType(OVNLPExtension::NounNoun);
    first->setSupportedLanguage({"[next|close] to"});
    auto *unit = new OVNLPExtension(uuidB);
    unit->setType(OVNLPExtension::LengthUnit);
    unit->setSupportedLanguage({"next to"});
    auto *second = new OVNLPExtension(uuidC);
    second->setType(OVNLPExtension::NounNoun);
    second->setSupportedLanguage({"next to", "(on) top of"});
    for (OVNLPExtension *extension : {first, unit, second})
        engine.addExtension(extension);

    EXPECT_EQ(engine.getExtensionListOfType(OVNLPExtension::NounNoun),
        (QList<OVNLPExtension *> {first, second}));
    EXPECT_TRUE(engine.getExtensionListOfType(OVNLPExtension::Tools).isEmpty());
    // Expanded, in list order, duplicates kept.
    EXPECT_EQ(engine.getExtensionLanguageOfType(OVNLPExtension::NounNoun),
        (QStringList {"next to", "close to", "next to", "top of", "on top of"}));
    EXPECT_TRUE(engine.getExtensionLanguageOfType(OVNLPExtension::Interface).isEmpty());

    EXPECT_EQ(engine.getExtensionFromUuid(uuidB), unit);
    EXPECT_EQ(engine.getExtensionFromUuid(uuidB.toLower()), unit)
        << "uuids compare without letter case";
    // A null text finds nothing, even though the list is not empty.
    EXPECT_EQ(engine.getExtensionFromUuid(QString()), nullptr);
}

// Pins the one accepted spelling: an opening brace, hexadecimal digits in groups of 8, 4, 4, 4 and
// 12 joined by hyphens, and a closing brace, with either letter case allowed, even mixed.
TEST(ExtensionEngine, OnlyBracedUuidsNameFiles)
{
    struct Case
    {
        const char *text;
        bool uuid;
    };
    // The refused texts are near misses, each breaking one rule: no braces, no hyphens, a letter
    // beyond f, one digit short, an underscore for a hyphen. The trailing line break matters for a
    // pattern match, since "$" in a regular expression can also match just before a final newline.
    // The texts with slashes would lead to another path.
    const Case cases[] = {
        {"{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}", true},
        {"{6F9619FF-8B86-D011-B42D-00C04FC964FF}", true},
        {"{6f9619FF-8b86-D011-b42d-00C04fc964FF}", true},
        {"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d", false},
        {"{0a1b2c3d4e5f4a6b8c7d9e0f1a2b3c4d}", false},
        {"{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4g}", false},
        {"{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4}", false},
        {"{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}\n", false},
        {" {0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}", false},
        {"{0a1b2c3d-4e5f-4a6b-8c7d_9e0f1a2b3c4d}", false},
        {"{../../x}", false},
        {"{0a1b2c3d-4e5f-4a6b-8c7d-/../../../x}", false},
        {"", false},
    };
    for (const Case &c : cases) {
        // Prints the tested text with a failure, because the expectation itself has the same form
        // for every row.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(OVNLPExtensionEngine::isExtensionUuid(QString::fromUtf8(c.text)), c.uuid);
    }
}

TEST_F(ExtensionStore, EmptyRootIsTheApplicationsStorageLocation)
{
    // The value and whether it was set are kept separately, because qgetenv returns an empty array
    // both for an unset variable and for one set to nothing. Restoring uses the flag to choose
    // between setting and unsetting.
    const QByteArray previous = qgetenv("OVALDRA_STORAGE_DIR");
    const bool hadPrevious = qEnvironmentVariableIsSet("OVALDRA_STORAGE_DIR");
    qputenv("OVALDRA_STORAGE_DIR", root().toUtf8());
    // Has to exist before the engine is made below: the count of one shows that the folder was
    // loaded from the location in the environment and not merely computed.
    writeDocument(uuidA, QStringLiteral("type=\"3\""));
    {
        // The extra parentheses are needed: without them the line would declare a function named
        // engine that takes a function returning QString. The inner block also destroys the engine
        // before the environment is restored.
        OVNLPExtensionEngine engine((QString()));
        EXPECT_EQ(engine.getStorageLocation(), LTTemplate::getStorageLocation());
        EXPECT_EQ(engine.extensionFolder(),
            LTTemplate::getStorageLocation() + QStringLiteral("/nlpextensions_v2/"));
        ASSERT_EQ(engine.extensionCount(), 1);
        EXPECT_EQ(engine.extensionAt(0)->type(), OVNLPExtension::NounModifier);
    }
    if (hadPrevious)
        qputenv("OVALDRA_STORAGE_DIR", previous);
    else
        qunsetenv("OVALDRA_STORAGE_DIR");

    // A root that is given is kept word for word and the environment plays no part. The path need
    // not exist for the engine to be constructed.
    OVNLPExtensionEngine given(QStringLiteral("/somewhere/else"));
    EXPECT_EQ(given.getStorageLocation(), QStringLiteral("/somewhere/else"));
}

// Saves through one engine and reads through another, so the comparison covers the file and not
// the object still in memory.
TEST_F(ExtensionStore, SavedExtensionReadsBackWithItsFields)
{
    auto store = engine();
    OVNLPExtension *saved = filledExtension(uuidA);
    store->addExtension(saved);
    // The folder does not exist before the first save.
    EXPECT_FALSE(QFileInfo::exists(folder()));
    // Succeeding here also shows that saving creates the missing folder.
    ASSERT_TRUE(store->saveExtensionToFile(saved));
    // The setters in filledExtension raised the mark and a successful save does not lower it. Code
    // that relies on the mark has to clear it with setIsChanged(false) after saving.
    EXPECT_TRUE(saved->isChanged()) << "writing leaves the mark to the editors";

    auto reread = engine();
    ASSERT_EQ(reread->extensionCount(), 1);
    const OVNLPExtension *read = reread->extensionAt(0);
    expectSameFields(*saved, *read);
    // Loading fills the fields and then leaves the extension unmarked, unlike setting the same
    // fields by hand.
    EXPECT_FALSE(read->isChanged());
    EXPECT_EQ(read->supportedLanguage(true), saved->supportedLanguage(true));

    // Saving again replaces the file.
    saved->setName(QStringLiteral("second"));
    ASSERT_TRUE(store->saveExtensionToFile(saved));
    OVNLPExtension again(uuidA);
    // Loads into an object that is not in the list, which the loader permits; the engine does not
    // take ownership, so it can live on the stack.
    store->loadExtensionFromFile(&again, folder() + uuidA);
    EXPECT_EQ(again.name(), QStringLiteral("second"));
}

// Fixes the format on disk down to the bytes. A change that still round-trips inside the program
// but could not read existing files would fail here.
TEST_F(ExtensionStore, FileIsOneEmptyElementWithBase64Attributes)
{
    auto store = engine();
    auto *extension = new OVNLPExtension(uuidA);
    extension->setName(QStringLiteral("abc"));
    extension->setType(OVNLPExtension::Interface);
    store->addExtension(extension);
    ASSERT_TRUE(store->saveExtensionToFile(extension));

    const QByteArray bytes = readAll(folder() + uuidA);
    EXPECT_TRUE(bytes.startsWith("<!DOCTYPE NLPExtension>")) << bytes.constData();
    EXPECT_FALSE(bytes.contains("<?xml"));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(bytes));
    // The document type and the root element share one name, and the tests for accepted documents
    // use the same pair.
    EXPECT_EQ(document.doctype().name(), QStringLiteral("NLPExtension"));
    const QDomElement root = document.documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("NLPExtension"));
    EXPECT_FALSE(root.hasChildNodes());
    // UTF-16 with its byte-order mark, then Base64: FF FE 61 00 62 00 63 00; an empty text is the
    // mark alone.
    EXPECT_EQ(root.attribute(QStringLiteral("name")), QStringLiteral("//5hAGIAYwA="));
    EXPECT_EQ(root.attribute(QStringLiteral("version")), QStringLiteral("//4="));
    EXPECT_EQ(root.attribute(QStringLiteral("description")), QStringLiteral("//4="));
    EXPECT_EQ(root.attribute(QStringLiteral("code")), QStringLiteral("//4="));
    // The type is the exception among the attributes: a plain decimal number, not Base64.
    EXPECT_EQ(root.attribute(QStringLiteral("type")), QStringLiteral("5"));
    // The exact count catches an attribute added or dropped by the writer; together with the next
    // check it shows that the pattern attribute is left out, not written empty.
    EXPECT_EQ(root.attributes().count(), 6);
    EXPECT_FALSE(root.hasAttribute(QStringLiteral("supportedLanguage")));

    // No patterns, or only an empty one: no attribute, and an empty list read back.
    for (const QStringList &patterns : {QStringList {}, QStringList {QString()}}) {
        // Each pass overwrites the file of the one before. Both lists give an empty joined text,
        // so an extension with a single empty pattern comes back with none.
        extension->setSupportedLanguage(patterns);
        ASSERT_TRUE(store->saveExtensionToFile(extension));
        ASSERT_TRUE(document.setContent(readAll(folder() + uuidA)));
        EXPECT_FALSE(document.documentElement().hasAttribute(QStringLiteral("supportedLanguage")));
        OVNLPExtension read(uuidA);
        store->loadExtensionFromFile(&read, folder() + uuidA);
        EXPECT_TRUE(read.supportedLanguage(false).isEmpty());
        EXPECT_TRUE(read.name() == QStringLiteral("abc"));
    }

    // The patterns are stored as written, joined with "::"; one holding "::" comes back as two.
    extension->setSupportedLanguage({"[a|b] c", "d::e", ""});
    ASSERT_TRUE(store->saveExtensionToFile(extension));
    ASSERT_TRUE(document.setContent(readAll(folder() + uuidA)));
    EXPECT_EQ(LTTemplate::fromBase64(
                  document.documentElement().attribute(QStringLiteral("supportedLanguage"))),
        QStringLiteral("[a|b] c::d::e::"));
    OVNLPExtension read(uuidA);
    store->loadExtensionFromFile(&read, folder() + uuidA);
    // Three patterns went in and four come back, because reading splits at each "::" without
    // knowing which one was part of a pattern. The empty last pattern survives here since the
    // joined text as a whole is not empty.
    EXPECT_EQ(read.supportedLanguage(false), (QStringList {"[a|b] c", "d", "e", ""}));
}

// Feeds the loader documents the writer would not produce, to pin what it does with absent,
// malformed and unusual attributes.
TEST_F(ExtensionStore, HandWrittenDocuments)
{
    const QString abc = QStringLiteral("//5hAGIAYwA=");
    // The same text without a byte-order mark (read little-endian) and big-endian with its mark.
    const QString abcNoMark = QStringLiteral("YQBiAGMA");
    // The bytes are FE FF 00 61 00 62 00 63, so the mark comes first and each character has its
    // high byte in front.
    const QString abcBigEndian = QStringLiteral("/v8AYQBiAGM=");
    struct Case
    {
        const char *what;
        QString attributes;
        QString name;
        QString className;
        // Kept as a plain number so that a row can expect a value such as 17 without converting it
        // to the enumeration.
        int type;
        QString description;
        QStringList patterns;
    };
    // The class name is set even when its attribute is absent, which leaves the bare prefix
    // "NLPExtension_". A type that does not parse gives 0, as does 99999999999, which exceeds the
    // largest 32-bit value of 2147483647, while 17 passes through unchanged. A description
    // attribute that is present but empty replaces the old text; an absent one does not.
    const Case cases[] = {
        {"everything",
            QStringLiteral("name=\"%1\" className=\"%1\" version=\"%1\" type=\"2\" "
                           "description=\"%1\" supportedLanguage=\"%1\" code=\"%1\"")
                .arg(abc),
            "abc", "NLPExtension_abc", 2, "abc", {"abc"}},
        {"marks of either order",
            QStringLiteral("name=\"%1\" className=\"%2\"").arg(abcNoMark, abcBigEndian), "abc",
            "NLPExtension_abc", 0, "kept", {"kept"}},
        // Absent texts read as empty; absent description and patterns leave what was there.
        {"nothing", QString(), "", "NLPExtension_", 0, "kept", {"kept"}},
        {"malformed type", QStringLiteral("type=\"two\""), "", "NLPExtension_", 0, "kept",
            {"kept"}},
        {"type beyond int", QStringLiteral("type=\"99999999999\""), "", "NLPExtension_", 0, "kept",
            {"kept"}},
        {"other type", QStringLiteral("type=\"17\""), "", "NLPExtension_", 17, "kept", {"kept"}},
        {"empty description", QStringLiteral("description=\"\""), "", "NLPExtension_", 0, "",
            {"kept"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeDocument(uuidA, c.attributes);
        // The engine also loads this document into an extension of its own. The checks use the
        // separate object below because it can be filled beforehand.
        auto store = engine();
        OVNLPExtension extension(uuidA);
        // Without earlier content, an attribute that was skipped and one that was read as empty
        // would look the same. The two fields set here are those the loader leaves alone when
        // their attributes are absent.
        extension.setDescription(QStringLiteral("kept"));
        extension.setSupportedLanguage({"kept"});
        store->loadExtensionFromFile(&extension, folder() + uuidA);
        EXPECT_EQ(extension.name(), c.name);
        EXPECT_EQ(extension.className(), c.className);
        EXPECT_EQ(int(extension.type()), c.type);
        EXPECT_EQ(extension.description(), c.description);
        EXPECT_EQ(extension.supportedLanguage(false), c.patterns);
        EXPECT_FALSE(extension.isChanged());
    }

    // The root element is read whatever its name.
    ASSERT_TRUE(writeAll(folder() + uuidB,
        QStringLiteral("<Other name=\"%1\" type=\"1\"><child/></Other>").arg(abc).toUtf8()));
    OVNLPExtension other(uuidB);
    // The temporary engine lives until the end of this statement; the fields it loaded stay in the
    // caller's object.
    engine()->loadExtensionFromFile(&other, folder() + uuidB);
    EXPECT_EQ(other.name(), QStringLiteral("abc"));
    EXPECT_EQ(other.type(), OVNLPExtension::LengthUnit);
}

// Runs the same bytes through the static document check and through the loader, since both have to
// refuse them. A refused load is not silent: it must leave at least one warning.
TEST_F(ExtensionStore, UnreadableFilesLeaveTheFieldsAndClearTheMark)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    QByteArray oversized = QStringLiteral("<NLPExtension name=\"//5hAGIAYwA=\" code=\"").toUtf8();
    // The value alone has the full permitted size, so the tags around it push the document just
    // over the cap. The rest is well formed, which leaves the size as the reason for refusal.
    oversized.append(QByteArray(int(OVNLPExtensionEngine::MaxExtensionFileSize), 'A'));
    oversized.append("\"/>");
    // The same declaration in UTF-16 with its byte-order mark, where the bytes hold no
    // "<!ENTITY".
    const QString declaring
        = QStringLiteral("<!DOCTYPE NLPExtension [<!ENTITY a \"//5hAGIAYwA=\">]>"
                         "\n<NLPExtension name=\"&a;\"/>");
    QByteArray utf16("\xff\xfe", 2);
    for (const QChar c : declaring) {
        // Low byte first, to match the FF FE mark: "<" is written as 3C 00.
        utf16.append(char(c.unicode() & 0xff));
        utf16.append(char(c.unicode() >> 8));
    }
    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"not XML", "name=abc"},
        {"empty", ""},
        {"cut short", "<!DOCTYPE NLPExtension>\n<NLPExtension name=\"//5hAGIAYwA=\""},
        {"entities",
            "<!DOCTYPE NLPExtension [<!ENTITY a \"//5hAGIAYwA=\">]>\n"
            "<NLPExtension name=\"&a;\"/>"},
        {"entities in UTF-16", utf16},
        {"larger than the cap", oversized},
        // The document reader would recurse once per level and run out of stack.
        {"nested deeply",
            "<NLPExtension>" + QByteArray("<a>").repeated(100000)
                + QByteArray("</a>").repeated(100000) + "</NLPExtension>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(OVNLPExtensionEngine::isExtensionDocument(c.bytes));
        ASSERT_TRUE(writeAll(folder() + uuidA, c.bytes));
        auto store = engine();
        OVNLPExtension extension(uuidA);
        extension.setName(QStringLiteral("kept"));
        // Made after the engine, whose constructor has already read the same file. The warning
        // checked below thus comes from the explicit load.
        WarningRecorder recorder;
        store->loadExtensionFromFile(&extension, folder() + uuidA);
        EXPECT_EQ(extension.name(), QStringLiteral("kept"));
        // setName had raised the mark, so finding it lowered shows that the loader clears it even
        // when it took nothing from the file.
        EXPECT_FALSE(extension.isChanged());
        EXPECT_FALSE(WarningRecorder::warnings().isEmpty());
    }
    // A well-formed document of another kind is read by the loader, but is no extension file.
    QString reason;
    // The document check is stricter than the loader, which reads a root element of whatever name.
    // The second argument is optional and receives a text explaining the refusal.
    EXPECT_FALSE(OVNLPExtensionEngine::isExtensionDocument("<error/>", &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_TRUE(OVNLPExtensionEngine::isExtensionDocument(
        "<!DOCTYPE NLPExtension>\n<NLPExtension name=\"//5hAGIAYwA=\"/>"));

    OVNLPExtension missing(uuidA);
    missing.setCode(QStringLiteral("kept"));
    // A file that is not there behaves like an unreadable one: the fields stay and the mark is
    // cleared.
    engine()->loadExtensionFromFile(&missing, folder() + QStringLiteral("absent"));
    EXPECT_EQ(missing.code(), QStringLiteral("kept"));
    EXPECT_FALSE(missing.isChanged());
}

// The order in which files become list entries must not depend on how the file system happens to
// return them, so the expected list is spelled out in full.
TEST_F(ExtensionStore, LoadingTakesUuidFilesInNameOrderWithoutRegardToCase)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    // Compared by character code "{D..." would come before "{c..."; without regard to case "c"
    // comes first.
    const QString upperD = QStringLiteral("{D0000000-0000-4000-8000-000000000000}");
    const QString lowerC = QStringLiteral("{c0000000-0000-4000-8000-000000000000}");
    // The documents carry different types, so the checks further down can tie a list position to
    // the file it came from and not just to its name.
    writeDocument(upperD, QStringLiteral("type=\"4\""));
    writeDocument(lowerC, QStringLiteral("type=\"1\""));
    writeDocument(uuidA, QStringLiteral("type=\"2\""));
    // An unreadable file still becomes an (empty) extension.
    ASSERT_TRUE(writeAll(folder() + uuidB, "garbage"));
    // Skipped: names that are no uuid, hidden files, folders and links.
    writeDocument(QStringLiteral("notes.txt"), QString());
    writeDocument(QStringLiteral(".{e0000000-0000-4000-8000-000000000000}"), QString());
    ASSERT_TRUE(QDir().mkpath(folder() + QStringLiteral("{f0000000-0000-4000-8000-000000000000}")));
    // The link has a valid uuid name and points at a readable extension file, so being a link is
    // its one reason to be skipped.
    ASSERT_TRUE(QFile::link(
        folder() + uuidA, folder() + QStringLiteral("{a0000000-0000-4000-8000-000000000000}")));

    // Made before the engine this time, because the warning looked for at the end is given while
    // the constructor loads the folder.
    WarningRecorder recorder;
    auto store = engine();
    QStringList uuids;
    for (const OVNLPExtension *extension : store->extensionList())
        uuids.append(extension->uuid());
    EXPECT_EQ(uuids, (QStringList {uuidA, uuidB, lowerC, upperD}));
    ASSERT_EQ(store->extensionCount(), 4);
    EXPECT_EQ(store->extensionAt(0)->type(), OVNLPExtension::Distribution);
    // The unreadable file left both texts empty. The class name even lacks the "NLPExtension_"
    // prefix, which a document that was read would have given it.
    EXPECT_TRUE(store->extensionAt(1)->name().isEmpty());
    EXPECT_TRUE(store->extensionAt(1)->className().isEmpty());
    EXPECT_EQ(store->extensionAt(3)->type(), OVNLPExtension::Direction);
    for (const OVNLPExtension *extension : store->extensionList())
        EXPECT_FALSE(extension->isChanged());
    EXPECT_TRUE(WarningRecorder::warnings().join('\n').contains(QStringLiteral("notes.txt")));
}

// Two files of one uuid, named in other letter case (an update installed under the uuid as the
// service wrote it): the store holds the uuid once, with the newer version, whichever file's
// name comes first, and warns naming both files. Neither file is removed.
TEST_F(ExtensionStore, TwoFilesOfOneUuidLoadOnceWithTheNewerVersion)
{
    // The two names differ in letter case alone, so this case needs a file system that tells them
    // apart; otherwise the second write would replace the first file.
    const QString lower = uuidB.toLower();
    const QString upper = uuidB.toUpper();
    struct Case
    {
        const char *name;
        const char *lowerVersion; // the file named in lower case
        const char *upperVersion; // the file named in upper case
        QString keptName;
    };
    // "1.10" is newer than "1.9" (components compare as numbers).
    const Case cases[] = {
        {"newer in the lower-case file", "1.10", "1.9", QStringLiteral("Lower")},
        {"newer in the upper-case file", "1.2", "2.0", QStringLiteral("Upper")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The name records which file an entry came from. The uuid could not show that, because
        // lookups ignore letter case.
        writeDocument(lower, QStringLiteral("name=\"%1\" version=\"%2\"")
                                 .arg(LTTemplate::toBase64(QStringLiteral("Lower")),
                                     LTTemplate::toBase64(QString::fromLatin1(c.lowerVersion))));
        writeDocument(upper, QStringLiteral("name=\"%1\" version=\"%2\"")
                                 .arg(LTTemplate::toBase64(QStringLiteral("Upper")),
                                     LTTemplate::toBase64(QString::fromLatin1(c.upperVersion))));
        WarningRecorder recorder;
        auto store = engine();
        ASSERT_EQ(store->extensionCount(), 1);
        EXPECT_EQ(store->extensionAt(0)->name(), c.keptName);
        EXPECT_EQ(store->getExtensionFromUuid(lower), store->extensionAt(0));
        EXPECT_EQ(store->getExtensionFromUuid(upper), store->extensionAt(0));
        // One single warning has to contain both file names; two warnings with one name each would
        // not satisfy this, as they would not tell the reader which files collide.
        bool named = false;
        for (const QString &warning : WarningRecorder::warnings())
            named = named || (warning.contains(lower) && warning.contains(upper));
        EXPECT_TRUE(named) << qPrintable(WarningRecorder::warnings().join(QLatin1Char('\n')));
        EXPECT_TRUE(QFileInfo::exists(folder() + lower));
        EXPECT_TRUE(QFileInfo::exists(folder() + upper));
    }
}

// Takes one text that is no uuid through saving, installing and deleting, with a file waiting
// exactly where the joined path would lead.
TEST_F(ExtensionStore, TextsThatAreNoUuidReachNoFile)
{
    // "{../../x}" below the folder names "x}" in the folder itself once "{.." exists.
    const QString hostile = QStringLiteral("{../../x}");
    // The folder "{.." has to exist, because a path can step back with ".." only through a folder
    // that is there. Joined, the path enters "{..", steps back and names "x}".
    ASSERT_TRUE(QDir().mkpath(folder() + QStringLiteral("{..")));
    ASSERT_TRUE(writeAll(folder() + QStringLiteral("x}"), "victim"));
    // A readable document, so the refusal below is due to the uuid text and not to the content.
    ASSERT_TRUE(writeAll(root() + QStringLiteral("/download"),
        QStringLiteral("<NLPExtension name=\"//5hAGIAYwA=\"/>").toUtf8()));

    WarningRecorder recorder;
    auto store = engine();
    EXPECT_EQ(store->extensionCount(), 0) << "the folder holds no uuid file";

    // Joining the list is still allowed with such a text; it is the file operations that refuse
    // it.
    auto *extension = new OVNLPExtension(hostile);
    store->addExtension(extension);
    EXPECT_FALSE(store->saveExtensionToFile(extension));
    EXPECT_EQ(readAll(folder() + QStringLiteral("x}")), QByteArray("victim"));

    QList<OVNLPExtension *> updated;
    QObject::connect(store.get(), &OVNLPExtensionEngine::extensionUpdated,
        [&updated](OVNLPExtension *extension) { updated.append(extension); });
    store->addUpdatedExtension(hostile, root() + QStringLiteral("/download"));
    EXPECT_TRUE(updated.isEmpty());
    // The refused install changed nothing: the extension listed under that text was neither
    // replaced nor filled from the download, and no signal was sent.
    EXPECT_EQ(store->extensionList(), QList<OVNLPExtension *> {extension});
    EXPECT_EQ(extension->name(), QString());

    // Deleting still removes the entry from the list, although no file is touched for it.
    store->deleteExtension(extension);
    EXPECT_EQ(store->extensionCount(), 0);
    EXPECT_EQ(readAll(folder() + QStringLiteral("x}")), QByteArray("victim"));
    EXPECT_TRUE(QFileInfo::exists(root() + QStringLiteral("/download")));
    EXPECT_GE(WarningRecorder::warnings().size(), 3) << "skipped file, refused save, install";
}

// Blocks the save in four ways, one after another: a folder in the file's place, a file in the
// folder's place, a write that stops halfway, and a folder without write permission. Each obstacle
// is cleared before the next so that the failures stay separate.
TEST_F(ExtensionStore, FailedSavesKeepTheOldFileAndTheMark)
{
    auto store = engine();
    auto *extension = new OVNLPExtension(uuidA);
    extension->setName(QStringLiteral("first"));
    store->addExtension(extension);

    // The file's place is taken by a folder: no file can be put there, also for root.
    ASSERT_TRUE(QDir().mkpath(folder() + uuidA));
    {
        WarningRecorder recorder;
        EXPECT_FALSE(store->saveExtensionToFile(extension));
        EXPECT_TRUE(extension->isChanged());
        EXPECT_TRUE(QFileInfo(folder() + uuidA).isDir());
        // One failed save gives exactly one warning, so the user is not told twice about the same
        // file.
        EXPECT_EQ(WarningRecorder::warnings().size(), 1);
    }
    ASSERT_TRUE(QDir(folder() + uuidA).removeRecursively());

    // The folder's place is taken by a file.
    ASSERT_TRUE(QDir(folder()).removeRecursively());
    ASSERT_TRUE(writeAll(root() + QStringLiteral("/nlpextensions_v2"), "a file"));
    {
        WarningRecorder recorder;
        EXPECT_FALSE(store->saveExtensionToFile(extension));
        EXPECT_EQ(WarningRecorder::warnings().size(), 1);
    }
    ASSERT_TRUE(QFile::remove(root() + QStringLiteral("/nlpextensions_v2")));

    // With the obstacles gone the same call succeeds, which shows that they caused the failures
    // above. It also produces the old content that the next two failures must preserve.
    ASSERT_TRUE(store->saveExtensionToFile(extension));
    // Saving leaves the mark raised, so it is lowered by hand; otherwise the later checks for a
    // raised mark would prove nothing.
    extension->setIsChanged(false);
    const QByteArray old = readAll(folder() + uuidA);

    // A write cut short by the file-size limit (which binds root too; its signal ignored, so the
    // short write is seen): the old file stays whole.
    extension->setCode(QString(8192, QLatin1Char('x')));
    {
        rlimit previous {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
        // Going over the file-size limit sends SIGXFSZ, whose default action ends the process.
        // Ignored, it lets the write return an error that the engine can report.
        void (*previousHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = previous;
        // Lowers just the soft limit. The hard limit stays, so the process may raise the soft one
        // again without privileges.
        limited.rlim_cur = 4096;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        // The result is held in a variable so that the limit and the signal handler are restored
        // before an expectation can fail and write output of its own.
        const bool saved = store->saveExtensionToFile(extension);
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
        EXPECT_FALSE(saved);
    }
    EXPECT_EQ(readAll(folder() + uuidA), old);
    EXPECT_TRUE(extension->isChanged());
    // Goes back to the short code and a lowered mark, so the raised mark checked at the end can
    // come only from the new name.
    extension->setCode(QString());
    extension->setIsChanged(false);

    // Root may write whatever the permissions say, so the last part would fail for it. The checks
    // above have already run at this point.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root from writing";
    // Read and execute without write still allow entering the folder and reading files, but not
    // creating or replacing one in it.
    ASSERT_TRUE(QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    extension->setName(QStringLiteral("second"));
    WarningRecorder recorder;
    EXPECT_FALSE(store->saveExtensionToFile(extension));
    // Write permission returns before the checks, as the temporary folder could not be cleaned up
    // without it.
    QFile::setPermissions(
        folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(readAll(folder() + uuidA), old);
    EXPECT_TRUE(extension->isChanged());
    EXPECT_EQ(WarningRecorder::warnings().size(), 1);
}

// Deleting has to undo an extension's presence in four places: the list, memory, the folder and
// the download marks. A second extension shows that its neighbours are left alone.
TEST_F(ExtensionStore, DeletingRemovesTheFileAndTheDownloadMark)
{
    auto store = engine();
    OVNLPExtension *kept = filledExtension(uuidB);
    OVNLPExtension *deleted = filledExtension(uuidA);
    store->addExtension(deleted);
    store->addExtension(kept);
    // Added a second time on purpose. One deletion must remove both rows and free the object once;
    // a row left behind would point at freed memory.
    store->addExtension(deleted);
    ASSERT_TRUE(store->saveExtensionToFile(deleted));
    ASSERT_TRUE(store->saveExtensionToFile(kept));
    VEDoriro::ScriptConsent::markDownloaded(uuidA);
    VEDoriro::ScriptConsent::markDownloaded(uuidB);

    bool itemDestroyed = false;
    deleted->setTreeWidgetItem(new TrackedItem(&itemDestroyed));
    store->deleteExtension(deleted);
    EXPECT_TRUE(itemDestroyed) << "the extension is destroyed with its tree item";
    EXPECT_EQ(store->extensionList(), QList<OVNLPExtension *> {kept});
    EXPECT_FALSE(QFileInfo::exists(folder() + uuidA));
    EXPECT_TRUE(QFileInfo::exists(folder() + uuidB));
    EXPECT_FALSE(VEDoriro::ScriptConsent::isDownloaded(uuidA));
    EXPECT_TRUE(VEDoriro::ScriptConsent::isDownloaded(uuidB));

    // An extension that was never saved has no file to miss; one whose file cannot be removed
    // is warned about.
    auto *unsaved = new OVNLPExtension(uuidC);
    store->addExtension(unsaved);
    {
        WarningRecorder recorder;
        store->deleteExtension(unsaved);
        // A missing file is the normal state of an unsaved extension and must not be reported as a
        // failed removal.
        EXPECT_TRUE(WarningRecorder::warnings().isEmpty());
    }
    // A folder that is not empty stands in the file's place, so neither removing a file nor
    // removing an empty folder can succeed.
    ASSERT_TRUE(QDir().mkpath(folder() + uuidC + QStringLiteral("/inside")));
    auto *blocked = new OVNLPExtension(uuidC);
    store->addExtension(blocked);
    WarningRecorder recorder;
    store->deleteExtension(blocked);
    // The extension leaves the list although its file could not be removed; the warning is what
    // tells the user about the leftover.
    EXPECT_EQ(store->extensionList(), QList<OVNLPExtension *> {kept});
    EXPECT_EQ(WarningRecorder::warnings().size(), 1);
}

// An install takes the old entry out and appends a new object, so positions shift and old pointers
// end. Code holding either has to follow the signal.
TEST_F(ExtensionStore, AnInstalledDownloadReplacesItsUuidAndStandsLast)
{
    auto store = engine();
    auto *first = new OVNLPExtension(uuidA);
    // Placed in the middle, so that a replacement made in the same row would differ from one
    // appended at the end.
    auto *replaced = new OVNLPExtension(uuidB);
    auto *last = new OVNLPExtension(uuidC);
    for (OVNLPExtension *extension : {first, replaced, last})
        store->addExtension(extension);
    bool itemDestroyed = false;
    replaced->setTreeWidgetItem(new TrackedItem(&itemDestroyed));

    const QString download = root() + QStringLiteral("/download");
    // The document holds no uuid; the installed extension gets the one passed as an argument. That
    // is why this single file can serve for three different uuids below.
    ASSERT_TRUE(writeAll(download,
        QStringLiteral("<!DOCTYPE NLPExtension>\n<NLPExtension name=\"//5hAGIAYwA=\" "
                       "type=\"1\"/>")
            .toUtf8()));
    QList<OVNLPExtension *> updated;
    QObject::connect(store.get(), &OVNLPExtensionEngine::extensionUpdated,
        [&updated](OVNLPExtension *extension) { updated.append(extension); });
    store->addUpdatedExtension(uuidB, download);
    EXPECT_TRUE(itemDestroyed);
    ASSERT_EQ(store->extensionCount(), 3);
    EXPECT_EQ(store->extensionAt(0), first);
    EXPECT_EQ(store->extensionAt(1), last);
    OVNLPExtension *installed = store->extensionAt(2);
    EXPECT_EQ(installed->uuid(), uuidB);
    EXPECT_EQ(installed->name(), QStringLiteral("abc"));
    EXPECT_EQ(installed->type(), OVNLPExtension::LengthUnit);
    EXPECT_FALSE(installed->isChanged());
    // The signal comes once and carries the new object, not the one it replaced.
    EXPECT_EQ(updated, QList<OVNLPExtension *> {installed});

    // A uuid in other letter case replaces the extension of that uuid and stands last under the
    // uuid as given.
    store->addUpdatedExtension(uuidA.toUpper(), download);
    ASSERT_EQ(store->extensionCount(), 3);
    EXPECT_EQ(store->extensionAt(0), last);
    EXPECT_EQ(store->extensionAt(1), installed);
    EXPECT_EQ(store->extensionAt(2)->uuid(), uuidA.toUpper());
    EXPECT_EQ(updated, (QList<OVNLPExtension *> {installed, store->extensionAt(2)}));

    // A uuid the engine does not hold joins the list.
    const QString fresh = QStringLiteral("{e0000000-0000-4000-8000-000000000009}");
    store->addUpdatedExtension(fresh, download);
    ASSERT_EQ(store->extensionCount(), 4);
    EXPECT_EQ(store->extensionAt(0), last);
    EXPECT_EQ(store->extensionAt(3)->uuid(), fresh);
}

// Extension files of nearly 4 MiB (within the file size limit) whose patterns would expand to
// far more than memory holds: the store and an installed download refuse each with a warning
// naming it, and the ordinary extension beside them is read as usual.
TEST_F(ExtensionStore, AHostilePatternExtensionIsRefused)
{
    struct Case
    {
        const char *what;
        QStringList patterns;
    };
    // About 1.4 million characters each: 2.8 MB of UTF-16, 3.7 MB of Base64.
    const Case cases[] = {
        // Two patterns of the whole text per group.
        {"optional parts", {QString(QStringLiteral("(a)")).repeated(470000)}},
        {"alternatives",
            {QStringLiteral("[") + QString(QStringLiteral("a|")).repeated(700000)
                + QStringLiteral("a]")}},
        {"nested groups",
            {QString(QStringLiteral("([a|b] ")).repeated(170000)
                + QString(QLatin1Char(')')).repeated(170000)}},
        {"many patterns", QString(QStringLiteral("x y")).repeated(350000).split(QLatin1Char('y'))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Gives each row an empty start. In the first pass there is no folder yet, so the result
        // is of no interest.
        QDir(folder()).removeRecursively();
        auto store = engine();
        auto *hostile = new OVNLPExtension(uuidA);
        hostile->setName(QStringLiteral("Hostile %1").arg(QLatin1String(c.what)));
        hostile->setSupportedLanguage(c.patterns);
        store->addExtension(hostile);
        // Setting and saving such patterns succeeds. The refusal belongs to reading, which is
        // where a file from elsewhere comes in.
        ASSERT_TRUE(store->saveExtensionToFile(hostile));
        const qint64 size = QFileInfo(folder() + uuidA).size();
        // Both bounds matter: the file is big enough to hold the full pattern text, yet within the
        // permitted size, so the refusal below must come from the patterns and not from the cap.
        EXPECT_GT(size, 3 * 1024 * 1024);
        EXPECT_LE(size, OVNLPExtensionEngine::MaxExtensionFileSize);
        auto *ordinary = new OVNLPExtension(uuidB);
        ordinary->setSupportedLanguage({QStringLiteral("(very) near")});
        store->addExtension(ordinary);
        ASSERT_TRUE(store->saveExtensionToFile(ordinary));

        {
            // Covers the loading and the install together, which is why the count is one after the
            // first and two after the second.
            WarningRecorder recorder;
            auto reread = engine();
            ASSERT_EQ(reread->extensionCount(), 1);
            EXPECT_EQ(reread->extensionAt(0)->uuid(), uuidB);
            ASSERT_EQ(WarningRecorder::warnings().size(), 1);
            EXPECT_TRUE(WarningRecorder::warnings().first().contains(hostile->name()));
            EXPECT_TRUE(WarningRecorder::warnings().first().contains(uuidA));

            // As a download over the ordinary one: refused, the ordinary one stays.
            QList<OVNLPExtension *> updated;
            QObject::connect(reread.get(), &OVNLPExtensionEngine::extensionUpdated,
                [&updated](OVNLPExtension *extension) { updated.append(extension); });
            OVNLPExtension *kept = reread->extensionAt(0);
            // Offers the refused file under the uuid of the ordinary extension. The content has to
            // be judged before the old entry is taken out, or a refused download would cost the
            // user a working extension.
            reread->addUpdatedExtension(uuidB, folder() + uuidA);
            EXPECT_EQ(reread->extensionCount(), 1);
            EXPECT_EQ(reread->extensionAt(0), kept);
            EXPECT_TRUE(updated.isEmpty());
            EXPECT_EQ(WarningRecorder::warnings().size(), 2);
        }
    }
}

// Both extensions are deleted during the parse but only one is installed again, so the outcome at
// the end of the parse can be compared side by side.
TEST_F(ExtensionStore, ADeletedExtensionKeepsItsDownloadMarkUntilTheParseEnds)
{
    auto store = engine();
    auto *deleted = filledExtension(uuidA);
    auto *reinstalled = filledExtension(uuidB);
    store->addExtension(deleted);
    store->addExtension(reinstalled);
    ASSERT_TRUE(store->saveExtensionToFile(reinstalled));
    const QString download = root() + QStringLiteral("/download");
    // Copied out of the folder first, because deleting the extension removes the saved file that
    // is the source of the download.
    ASSERT_TRUE(QFile::copy(folder() + uuidB, download));
    VEDoriro::ScriptConsent::markDownloaded(uuidA);
    VEDoriro::ScriptConsent::markDownloaded(uuidB);

    // The parse may still run the deleted extension's code, which must still count as
    // downloaded; one installed again by the parse's end keeps its mark.
    store->beginParse();
    store->deleteExtension(deleted);
    store->deleteExtension(reinstalled);
    EXPECT_TRUE(VEDoriro::ScriptConsent::isDownloaded(uuidA));
    store->addUpdatedExtension(uuidB, download);
    store->endParse();
    // Marks are settled when the parse ends, against the list as it is then: uuidA is gone and
    // loses its mark, while uuidB is listed again and keeps it.
    EXPECT_FALSE(VEDoriro::ScriptConsent::isDownloaded(uuidA));
    EXPECT_TRUE(VEDoriro::ScriptConsent::isDownloaded(uuidB));
}

// The flag tells that the object was destroyed, but not how often; a second deletion of the same
// pointer would show as a crash or a sanitizer report.
TEST_F(ExtensionStore, ClearingDestroysAPointerListedTwiceOnce)
{
    auto store = engine();
    bool destroyed = false;
    auto *twice = new OVNLPExtension(uuidA);
    twice->setTreeWidgetItem(new TrackedItem(&destroyed));
    store->addExtension(twice);
    store->addExtension(new OVNLPExtension(uuidB));
    store->addExtension(twice);
    store->clear();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(store->extensionCount(), 0);
}

TEST_F(ExtensionStore, ExtensionsTakenOutDuringAParseLiveUntilTheOutermostParseEnds)
{
    struct Case
    {
        const char *what;
        // Gives the three ways out of the list one signature so that they share the checks below.
        // Clearing has no use for the pointer and ignores it.
        std::function<void(OVNLPExtensionEngine &, OVNLPExtension *)> takeOut;
    };
    const QString download = root() + QStringLiteral("/download");
    ASSERT_TRUE(writeAll(download, "<NLPExtension/>"));
    const Case cases[] = {
        {"delete", [](OVNLPExtensionEngine &e, OVNLPExtension *x) { e.deleteExtension(x); }},
        {"install",
            [](OVNLPExtensionEngine &e, OVNLPExtension *x) {
                // The path of the download travels in the extension's code field, which the loop
                // fills, so the lambda needs no capture.
                e.addUpdatedExtension(x->uuid(), x->code());
            }},
        {"clear", [](OVNLPExtensionEngine &e, OVNLPExtension *) { e.clear(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto store = engine();
        auto *extension = new OVNLPExtension(uuidA);
        extension->setName(QStringLiteral("still here"));
        extension->setCode(download);
        bool destroyed = false;
        extension->setTreeWidgetItem(new TrackedItem(&destroyed));
        store->addExtension(extension);

        store->beginParse();
        // Begun twice to stand for a parse inside another. The engine has to count depth; a simple
        // flag would be lowered by the first end and free the extension too early.
        store->beginParse();
        EXPECT_TRUE(store->isParsing());
        c.takeOut(*store, extension);
        EXPECT_FALSE(store->extensionList().contains(extension));
        // Read through the pointer a parse kept: AddressSanitizer would catch a freed one.
        EXPECT_EQ(extension->name(), QStringLiteral("still here"));
        store->endParse();
        EXPECT_FALSE(destroyed) << "an inner parse ended";
        EXPECT_EQ(extension->name(), QStringLiteral("still here"));
        store->endParse();
        EXPECT_TRUE(destroyed);
        EXPECT_FALSE(store->isParsing());
    }

    // Taken out twice during a parse (deleted twice over): freed once.
    auto store = engine();
    auto *extension = new OVNLPExtension(uuidA);
    store->addExtension(extension);
    store->beginParse();
    // The second call gets a pointer that is no longer listed but still valid, because the open
    // parse holds back its destruction. It must not be queued for freeing again.
    store->deleteExtension(extension);
    store->deleteExtension(extension);
    store->endParse();
    {
        WarningRecorder recorder;
        // One end too many is reported and otherwise ignored: the depth does not drop below zero,
        // and isParsing() stays false afterwards.
        store->endParse();
        EXPECT_EQ(WarningRecorder::warnings().size(), 1) << "an end without a parse";
    }
    EXPECT_FALSE(store->isParsing());

    // Destroying the engine during a parse frees what waited for its end.
    bool destroyed = false;
    auto *waiting = new OVNLPExtension(uuidB);
    waiting->setTreeWidgetItem(new TrackedItem(&destroyed));
    store->addExtension(waiting);
    store->beginParse();
    store->deleteExtension(waiting);
    EXPECT_FALSE(destroyed);
    // No endParse() comes here, so the destructor has to free the waiting extension itself or it
    // would leak.
    store.reset();
    EXPECT_TRUE(destroyed);
}

// Every road out of the list announces the extension while it is still whole, before its row
// goes with it; during a parse the announcement comes again just before the object is freed.
TEST_F(ExtensionStore, LeavingTheListIsAnnouncedBeforeTheExtensionGoes)
{
    struct Case
    {
        const char *what;
        std::function<void(OVNLPExtensionEngine &, OVNLPExtension *)> takeOut;
    };
    const QString download = root() + QStringLiteral("/download");
    ASSERT_TRUE(writeAll(download, "<NLPExtension/>"));
    const Case cases[] = {
        {"delete", [](OVNLPExtensionEngine &e, OVNLPExtension *x) { e.deleteExtension(x); }},
        {"install",
            [&download](OVNLPExtensionEngine &e, OVNLPExtension *x) {
                e.addUpdatedExtension(x->uuid(), download);
            }},
        {"clear", [](OVNLPExtensionEngine &e, OVNLPExtension *) { e.clear(); }},
    };
    // Runs the three ways out with and without an open parse, six combinations in total, because
    // the number of announcements and the moment of destruction differ between the two modes.
    for (const bool parsing : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (parsing ? " during a parse" : ""));
            auto store = engine();
            auto *extension = new OVNLPExtension(uuidA);
            extension->setName(QStringLiteral("going"));
            auto *other = new OVNLPExtension(uuidB);
            // Stays in the list in two of the three cases. Clearing announces it as well, and the
            // handler therefore filters by pointer.
            store->addExtension(other);
            store->addExtension(extension);
            bool destroyed = false;
            extension->setTreeWidgetItem(new TrackedItem(&destroyed));

            QStringList heard;
            bool listedWhenHeard = false;
            bool destroyedWhenHeard = false;
            // The lambda runs inside the emitting call, so what it records is the state at the
            // very moment of the announcement. Reading the name also shows that the object is
            // still usable then.
            QObject::connect(store.get(), &OVNLPExtensionEngine::extensionAboutToBeRemoved,
                [&](OVNLPExtension *going) {
                    if (going != extension)
                        return;
                    heard.append(going->name());
                    listedWhenHeard = store->extensionList().contains(going);
                    destroyedWhenHeard = destroyed;
                });
            if (parsing)
                store->beginParse();
            c.takeOut(*store, extension);
            // One announcement in either mode up to this point. Outside a parse it is the only
            // one, and the extension is destroyed before the call returns.
            ASSERT_EQ(heard, QStringList {QStringLiteral("going")});
            EXPECT_FALSE(destroyedWhenHeard);
            if (!parsing) {
                // Checked only outside a parse, where the single announcement comes before the row
                // is removed. During a parse the later announcement overwrites this value.
                EXPECT_TRUE(listedWhenHeard);
                EXPECT_TRUE(destroyed);
                continue;
            }
            EXPECT_FALSE(destroyed);
            store->endParse();
            // The second announcement lets a listener drop a pointer it took up again after the
            // first, while the parse was still running.
            EXPECT_EQ(heard.size(), 2) << "announced again before it is freed";
            EXPECT_FALSE(destroyedWhenHeard);
            EXPECT_TRUE(destroyed);
        }
    }
}
