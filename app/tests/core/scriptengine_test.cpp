// The application's script engine over a UI-less core, with a temporary storage folder and
// temporary settings: the store and the shortcut slots, import resolution with its sections and
// the line each message names, the shell, runs under the time limit, the script context on a real
// scene, and the consent that downloaded code needs.

#include "coretestsupport.h"

#include "ovbuilder.h"
#include "ovcore.h"
#include "ovscriptengine.h"
#include "ovscriptfile.h"
#include "ovtemplatecontainer.h"

#include "itracer.h"
#include "lton_nodegraph.h"
#include "ltu_params_container.h"

#include "ngnodegraph.h"
#include "scriptconsent.h"
#include "vedorirocore.h"
#include "warningrecorder.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

#include <angelscript.h>

namespace {

const QString ErrorTag = QStringLiteral("<font color='#ff0000'>Script Error</font>. ");
const QString WarningTag = QStringLiteral("<font color='#ffff00'>Script Warning</font>. ");
const char *const RunDownloadedKey = "Scripts::RunDownloadedCode";

QString uuidOf(char first)
{
    return QStringLiteral("{") + QLatin1Char(first)
        + QStringLiteral("0000000-0000-4000-8000-000000000001}");
}

class ScriptEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_storage.isValid());
        ASSERT_TRUE(QDir().mkpath(scriptsFolder()));
        CoreTest::registerNodeTypes();
        qRegisterMetaType<OVScript *>();
    }
    void TearDown() override { m_core.reset(); }

    QString scriptsFolder() const { return m_storage.path() + QStringLiteral("/scripts/"); }
    QString storageRoot() const { return m_storage.path(); }

    // The core (made at the first call, after the case wrote its files) and its engine.
    OVCore &core()
    {
        if (!m_core)
            m_core = std::make_unique<OVCore>(nullptr);
        return *m_core;
    }
    OVScriptEngine &engine() { return *core().scriptEngine(); }

    // A record in the store: class name after the name, as the script editors set it.
    OVScript *add(
        const QString &name, const QString &code, OVScript::ScriptType type = OVScript::Generic)
    {
        auto *script = new OVScript;
        script->setType(type);
        script->setName(name);
        script->setClassName(type == OVScript::Include ? QString() : name);
        script->setCode(code);
        engine().addScript(script);
        return script;
    }

    // A Generic script whose class runs body in onExecute.
    OVScript *addExecuted(const QString &name, const QString &body, const QString &more = {})
    {
        return add(name,
            QStringLiteral("class Generic_%1\n{\nvoid onExecute( ScriptContext &ctx, "
                           "ParameterContainer &pc )\n{\n%2\n}\n}\n%3")
                .arg(name, body, more));
    }

    void run(OVScript *script)
    {
        VAZevir::ParameterContainer container(QStringLiteral("Script Container"), QString());
        engine().onExecute(script, &container);
    }

private:
    CoreTest::SettingsSandbox m_settings;
    CoreTest::StorageSandbox m_storage;
    std::unique_ptr<OVCore> m_core;
};

// --- Store and slots ---------------------------------------------------------------------------

TEST_F(ScriptEngineTest, SlotsLiveUnderTheirKeysAndASlotHasOneScript)
{
    EXPECT_EQ(OVScriptEngine::shortcutKey(0), QStringLiteral("ScriptShortcut_"));
    EXPECT_EQ(OVScriptEngine::shortcutKey(1), QStringLiteral("criptShortcut_"));
    EXPECT_EQ(OVScriptEngine::shortcutKey(2), QStringLiteral("riptShortcut_"));
    EXPECT_EQ(OVScriptEngine::shortcutKey(3), QStringLiteral("iptShortcut_"));
    EXPECT_EQ(OVScriptEngine::shortcutKey(4), QStringLiteral("ptShortcut_"));

    OVScript *a = add(QStringLiteral("A"), QString());
    OVScript *b = add(QStringLiteral("B"), QString());
    engine().setScriptShortcut(a, 2);
    EXPECT_EQ(QSettings().value(QStringLiteral("riptShortcut_")).toString(), a->uuid());
    engine().setScriptShortcut(a, 4);
    EXPECT_FALSE(QSettings().contains(QStringLiteral("riptShortcut_")));
    EXPECT_EQ(QSettings().value(QStringLiteral("ptShortcut_")).toString(), a->uuid());
    EXPECT_EQ(engine().shortcutForScript(a), 4);

    // B takes slot 4 over: A has none left.
    engine().setScriptShortcut(b, 4);
    EXPECT_EQ(engine().scriptForShortcut(4), b);
    EXPECT_EQ(engine().shortcutForScript(a), -1);
    engine().setScriptShortcut(b, -1);
    EXPECT_EQ(engine().scriptForShortcut(4), nullptr);

    // Slots outside 0 to 4 store nothing; a key naming no record gives no script.
    engine().setScriptShortcut(a, 5);
    EXPECT_EQ(engine().shortcutForScript(a), -1);
    EXPECT_EQ(engine().scriptForShortcut(5), nullptr);
    EXPECT_EQ(engine().scriptForShortcut(-1), nullptr);
    QSettings().setValue(QStringLiteral("ScriptShortcut_"), uuidOf('f'));
    EXPECT_EQ(engine().scriptForShortcut(0), nullptr);
}

// Two files of one uuid, named in other letter case (an update installed under the uuid as the
// service wrote it): the store holds the uuid once, with the newer version, whichever file's
// name comes first, and warns naming both files. Neither file is removed.
TEST_F(ScriptEngineTest, TwoFilesOfOneUuidLoadOnceWithTheNewerVersion)
{
    const QString lower = QStringLiteral("{abcdefab-1111-4222-8333-444444444444}");
    const QString upper = lower.toUpper();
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
    const auto write = [this](const QString &uuid, const QString &name, const char *version) {
        OVScript script(uuid);
        script.setName(name);
        script.setVersion(QString::fromLatin1(version));
        return OVScriptFile::save(script, scriptsFolder() + uuid);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(write(lower, QStringLiteral("Lower"), c.lowerVersion));
        ASSERT_TRUE(write(upper, QStringLiteral("Upper"), c.upperVersion));
        engine().clear();
        WarningRecorder recorder;
        engine().loadScripts();
        int count = 0;
        for (int i = 0; i < engine().scriptCount(); ++i)
            count += engine().scriptAt(i)->uuid().compare(lower, Qt::CaseInsensitive) == 0 ? 1 : 0;
        EXPECT_EQ(count, 1);
        OVScript *found = engine().getScriptFromUuid(lower);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->name(), c.keptName);
        EXPECT_EQ(engine().getScriptFromUuid(upper), found);
        bool named = false;
        for (const QString &warning : WarningRecorder::warnings())
            named = named || (warning.contains(lower) && warning.contains(upper));
        EXPECT_TRUE(named) << qPrintable(WarningRecorder::warnings().join(QLatin1Char('\n')));
        EXPECT_TRUE(QFileInfo::exists(scriptsFolder() + lower));
        EXPECT_TRUE(QFileInfo::exists(scriptsFolder() + upper));
    }
}

TEST_F(ScriptEngineTest, UuidLookupIgnoresLetterCaseAndAnUpdateMovesTheRecordToTheEnd)
{
    OVScript *first = add(QStringLiteral("First"), QString());
    add(QStringLiteral("Second"), QString());
    EXPECT_EQ(engine().getScriptFromUuid(first->uuid()), first);
    EXPECT_EQ(engine().getScriptFromUuid(first->uuid().toUpper()), first);

    OVScript update(first->uuid());
    update.setName(QStringLiteral("First v2"));
    const QString path = scriptsFolder() + first->uuid();
    ASSERT_TRUE(engine().saveScriptToFile(&update, path));
    QSignalSpy updated(&engine(), &OVScriptEngine::scriptUpdated);

    engine().addUpdatedScript(update.uuid(), path);

    ASSERT_EQ(updated.count(), 1);
    ASSERT_EQ(engine().scriptCount(), 2);
    EXPECT_EQ(engine().scriptAt(0)->name(), QStringLiteral("Second"));
    EXPECT_EQ(engine().scriptAt(1)->name(), QStringLiteral("First v2"));
    EXPECT_EQ(qvariant_cast<OVScript *>(updated.at(0).at(0)), engine().scriptAt(1));
    // Added and updated records are no downloads by themselves.
    EXPECT_FALSE(VEDoriro::ScriptConsent::isDownloaded(engine().scriptAt(0)->uuid()));

    // A uuid that may not become a file name installs nothing.
    engine().addUpdatedScript(QStringLiteral("../escape"), path);
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(engine().scriptCount(), 2);
}

// Every way a record leaves the store announces it while it can still be read, out of the
// store already, and its row link still set (the lists drop their rows there).
TEST_F(ScriptEngineTest, EveryRecordThatGoesIsAnnouncedBeforeItIsDeleted)
{
    struct Case
    {
        const char *what;
        std::function<void(OVScript *)> act;
        QStringList announced;
    };
    const Case cases[] = {
        {"deleteScript", [this](OVScript *a) { engine().deleteScript(a); }, {QStringLiteral("A")}},
        {"addUpdatedScript",
            [this](OVScript *a) {
                OVScript update(a->uuid());
                update.setName(QStringLiteral("A v2"));
                const QString path = scriptsFolder() + a->uuid();
                ASSERT_TRUE(engine().saveScriptToFile(&update, path));
                engine().addUpdatedScript(update.uuid(), path);
            },
            {QStringLiteral("A")}},
        // In store order.
        {"clear", [this](OVScript *) { engine().clear(); },
            {QStringLiteral("A"), QStringLiteral("B")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        engine().clear();
        OVScript *a = add(QStringLiteral("A"), QString());
        add(QStringLiteral("B"), QString());
        QTreeWidgetItem *row = new QTreeWidgetItem;
        a->setTreeWidgetItem(row);
        QStringList announced;
        bool linked = false;
        bool inStore = false;
        const QMetaObject::Connection connection = QObject::connect(
            &engine(), &OVScriptEngine::scriptAboutToBeDeleted, [&](OVScript *script) {
                announced << script->name();
                if (script == a) {
                    linked = script->treeWidgetItem() == row;
                    inStore = engine().getScriptFromUuid(script->uuid()) == script;
                    // What a list does: it drops its row and the link with it.
                    script->setTreeWidgetItem(nullptr);
                    delete row;
                }
            });
        c.act(a);
        QObject::disconnect(connection);
        EXPECT_EQ(announced, c.announced);
        EXPECT_TRUE(linked);
        EXPECT_FALSE(inStore);
    }
}

TEST_F(ScriptEngineTest, AStoredScriptIsKnownByItsFileNameWhateverUuidItsFileNames)
{
    // A download's file names another script's uuid: installed under the download's own uuid it
    // stays under its mark, and cannot stand in for the other script or its file.
    OVScript *local = addExecuted(QStringLiteral("Local"), QStringLiteral("ctx.print(\"local\");"));
    ASSERT_TRUE(engine().saveScriptToFile(local, QString()));
    OVScript forged(local->uuid());
    forged.setName(QStringLiteral("Forged"));
    forged.setClassName(QStringLiteral("Forged"));
    forged.setCode(QStringLiteral("class Generic_Forged\n{\nvoid onExecute( ScriptContext &ctx, "
                                  "ParameterContainer &pc )\n{ ctx.print(\"forged\"); }\n}"));
    const QString downloaded = uuidOf('d');
    const QString path = scriptsFolder() + downloaded;
    ASSERT_TRUE(engine().saveScriptToFile(&forged, path));
    VEDoriro::ScriptConsent::markDownloaded(downloaded);

    engine().addUpdatedScript(downloaded, path);
    OVScript *installed = engine().scriptAt(engine().scriptCount() - 1);
    EXPECT_EQ(installed->uuid(), downloaded);
    EXPECT_EQ(engine().getScriptFromUuid(local->uuid()), local);
    run(installed);
    EXPECT_EQ(engine().textLog(), QString());
    EXPECT_EQ(engine().errorLog(), VEDoriro::ScriptConsent::refusal(QStringLiteral("Forged")));

    // Read again from the folder, the file keeps its name as uuid.
    engine().loadScripts();
    int underDownloaded = 0;
    for (int i = 0; i < engine().scriptCount(); ++i)
        underDownloaded += engine().scriptAt(i)->uuid() == downloaded ? 1 : 0;
    EXPECT_EQ(underDownloaded, 2);
}

TEST_F(ScriptEngineTest, LoadingReadsFilesByNameIgnoringCaseAndSkipsHiddenFilesAndLinks)
{
    for (const char letter : {'c', 'B', 'a'}) {
        OVScript script(uuidOf(letter));
        script.setName(QString(QLatin1Char(letter)));
        ASSERT_TRUE(OVScriptFile::save(script, scriptsFolder() + script.uuid()));
    }
    QFile garbage(scriptsFolder() + uuidOf('d'));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("no script document");
    garbage.close();
    QFile::copy(scriptsFolder() + uuidOf('a'), scriptsFolder() + QStringLiteral(".hidden"));
    ASSERT_TRUE(QFile::link(scriptsFolder() + uuidOf('a'), scriptsFolder() + uuidOf('e')));
    ASSERT_TRUE(QDir().mkpath(scriptsFolder() + uuidOf('9')));

    QStringList names;
    QStringList uuids;
    for (int i = 0; i < engine().scriptCount(); ++i) {
        names.append(engine().scriptAt(i)->name());
        uuids.append(engine().scriptAt(i)->uuid());
    }
    // The unreadable file still gives a record, empty but for its uuid.
    EXPECT_EQ(names, (QStringList {"a", "B", "c", ""}));
    EXPECT_EQ(uuids, (QStringList {uuidOf('a'), uuidOf('B'), uuidOf('c'), uuidOf('d')}));

    // Deleting a record removes its file and its downloaded mark.
    OVScript *b = engine().scriptAt(1);
    VEDoriro::ScriptConsent::markDownloaded(b->uuid());
    engine().deleteScript(b);
    EXPECT_FALSE(QFile::exists(scriptsFolder() + uuidOf('B')));
    EXPECT_FALSE(VEDoriro::ScriptConsent::isDownloaded(uuidOf('B')));
    EXPECT_EQ(engine().scriptCount(), 3);
}

TEST_F(ScriptEngineTest, LoadingLeavesOutScriptNodesButGivesHostileFilesEmptyRecords)
{
    OVScript script(uuidOf('a'));
    script.setName(QStringLiteral("a"));
    ASSERT_TRUE(OVScriptFile::save(script, scriptsFolder() + script.uuid()));
    // The paint editor's script nodes: one it reads, and two whose first element only claims to
    // be one. Those cannot be read, so they are unreadable files of the folder.
    QByteArray deep("<zefscriptnode>");
    for (int level = 0; level < 2000; ++level)
        deep += "<a>";
    for (int level = 0; level < 2000; ++level)
        deep += "</a>";
    deep += "</zefscriptnode>";
    const struct
    {
        char letter;
        QByteArray bytes;
    } nodes[] = {
        {'b', "<!DOCTYPE zefscriptnode>\n<zefscriptnode name=\"//5uAA==\"/>\n"},
        {'c', "<!DOCTYPE zefscriptnode [<!ENTITY a \"x\">]>\n<zefscriptnode name=\"&a;\"/>"},
        {'d', deep},
    };
    for (const auto &node : nodes) {
        QFile file(scriptsFolder() + uuidOf(node.letter));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(node.bytes);
    }

    WarningRecorder recorder;
    QStringList names;
    QStringList uuids;
    for (int i = 0; i < engine().scriptCount(); ++i) {
        names.append(engine().scriptAt(i)->name());
        uuids.append(engine().scriptAt(i)->uuid());
        EXPECT_FALSE(engine().scriptAt(i)->isChanged()) << i;
    }
    EXPECT_EQ(names, (QStringList {"a", "", ""}));
    EXPECT_EQ(uuids, (QStringList {uuidOf('a'), uuidOf('c'), uuidOf('d')}));
    // Each refused file is named in a warning.
    for (const char letter : {'c', 'd'}) {
        EXPECT_EQ(WarningRecorder::warnings().filter(uuidOf(letter)).size(), 1)
            << letter << " " << WarningRecorder::warnings().join('\n').toStdString();
    }
}

// --- Imports and messages --------------------------------------------------------------------

TEST_F(ScriptEngineTest, ImportsJoinSectionsAndEndOnCycles)
{
    struct Record
    {
        const char *name;
        const char *code;
    };
    struct Case
    {
        const char *label;
        QList<Record> records;
        QString code;
        QString text;
        QStringList sections;
        QList<int> lineCounts;
        QString log;
    };
    const QString many = QStringLiteral("#import Lib;").repeated(1001);
    const QList<Case> cases {
        {"one import", {{"Lib", "B"}}, "#import Lib;\nA", "\nAB", {"Main", "Lib"}, {2, 1}, ""},
        {"two blanks", {{"Lib", "B"}}, "#import  Lib;", "", {"Main"}, {1}, ""},
        {"unknown name", {{"Lib", "B"}}, "#import Nope;x", "x", {"Main"}, {1}, ""},
        {"twice", {{"Lib", "B"}}, "#import Lib;#import Lib;", "BB", {"Main", "Lib", "Lib"},
            {1, 1, 1}, ""},
        {"in a comment", {{"Lib", "B"}}, "// #import Lib;\n", "// \nB", {"Main", "Lib"}, {2, 1},
            ""},
        {"diamond", {{"A", "#import Leaf;a"}, {"B", "#import Leaf;b"}, {"Leaf", "f"}},
            "#import A;#import B;", "abff", {"Main", "A", "B", "Leaf", "Leaf"}, {1, 1, 1, 1, 1},
            ""},
        {"itself", {{"Main", "x"}}, "#import Main;m", "m", {"Main"}, {1},
            WarningTag + "Main: The import of Main was left out: it imports itself."},
        {"two-record cycle", {{"A", "#import B;a"}, {"B", "#import A;b"}}, "#import A;", "ab",
            {"Main", "A", "B"}, {1, 1, 1},
            WarningTag + "B: The import of A was left out: it imports itself."},
        {"no semicolon", {{"Lib", "B"}}, "#import Lib\nA", "\nAB", {"Main", "Lib"}, {2, 1},
            WarningTag + "Main: \"#import \" without \";\"."},
        // A ";" on a later line does not end the name: it runs to the end of its own line.
        {"semicolon on a later line", {{"Lib", "B"}}, "#import Lib\nx;\nA", "\nx;\nAB",
            {"Main", "Lib"}, {3, 1}, WarningTag + "Main: \"#import \" without \";\"."},
        // The same warning of a record imported twice is logged once.
        {"a record without semicolon twice", {{"Lib", "#import Nope\nB"}},
            "#import Lib;#import Lib;", "\nB\nB", {"Main", "Lib", "Lib"}, {1, 2, 2},
            WarningTag + "Lib: \"#import \" without \";\"."},
        {"too many", {{"Lib", ""}}, many, "", {}, {}, ErrorTag + "Main: Too many imports."},
        // A directive's removal joins the text around it into a directive, which is resolved.
        {"joined by a removal", {{"Lib", "B"}}, "#imp#import Nope;ort Lib;", "B", {"Main", "Lib"},
            {1, 1}, ""},
        {"joined twice", {{"Lib", "B"}}, "#i#imp#import Nope;ort Nope;mport Lib;x", "xB",
            {"Main", "Lib"}, {1, 1}, ""},
        // A name without ";" runs to the end of its line, here into the record imported before.
        {"a name that runs into a record", {{"A", "x"}, {"Libx", "y"}}, "#import A;#import Lib",
            "y", {"Main", "A", "Libx"}, {1, 1, 1},
            WarningTag + "Main: \"#import \" without \";\"."},
        {"a record's directive", {{"A", "a\n#import B;a"}, {"B", "b"}}, "m#import A;\nm",
            "m\nma\nab", {"Main", "A", "B"}, {2, 2, 1}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        engine().clear();
        for (const Record &record : c.records)
            add(QString::fromLatin1(record.name), QString::fromLatin1(record.code));
        engine().clearLogs();

        EXPECT_EQ(engine().preprocessor(QStringLiteral("Main"), c.code), c.text);

        EXPECT_EQ(engine().errorLog(), c.log);
        if (!c.sections.isEmpty()) {
            EXPECT_EQ(engine().sectionNames(), c.sections);
            EXPECT_EQ(engine().sectionLineCounts(), c.lineCounts);
        }
    }
    // A thousand imports are still fine.
    engine().clearLogs();
    EXPECT_EQ(engine().preprocessor(
                  QStringLiteral("Main"), QStringLiteral("#import Lib;x").repeated(1000)),
        QStringLiteral("x").repeated(1000));
    EXPECT_EQ(engine().errorLog(), QString());
}

// Resolving costs each directive its own length: a long text of many directives, here 400
// imports of records A and B in turn, each of 400 directives of an unknown name and one of
// itself (160,400 directives in a text of two million characters), resolves at once, every
// directive still known by the section it stands in, and each record's warning about its import
// of itself is logged once, not at each of its 200 imports. (Searching the text from its start
// and removing each directive in place took 50 seconds here.)
TEST_F(ScriptEngineTest, ManyDirectivesInALongTextResolveInOnePass)
{
    engine().clear();
    for (const QString &name : {QStringLiteral("A"), QStringLiteral("B")}) {
        add(name,
            QStringLiteral("#import Nope;").repeated(400) + name.toLower() + "#import " + name
                + ";");
    }
    engine().clearLogs();
    EXPECT_EQ(engine().preprocessor(
                  QStringLiteral("Main"), QStringLiteral("#import A;#import B;").repeated(200)),
        QStringLiteral("ab").repeated(200));
    const QString itself = QStringLiteral(": The import of %1 was left out: it imports itself.");
    EXPECT_EQ(engine().errorLog(),
        WarningTag + "A" + itself.arg("A") + WarningTag + "B" + itself.arg("B"));
    EXPECT_EQ(engine().sectionNames().size(), 401);
}

TEST_F(ScriptEngineTest, MessagesNameTheSectionAndLineOfTheirRow)
{
    add(QStringLiteral("Lib"), QStringLiteral("int b = ;"));
    QSignalSpy messages(&engine(), &OVScriptEngine::errorMessageAdded);

    engine().getScriptFunctions(
        QStringLiteral("Main"), QString(), QStringLiteral("#import Lib;\nint a = 1;"));
    ASSERT_GE(messages.count(), 1);
    EXPECT_TRUE(messages.at(0).at(0).toString().startsWith(ErrorTag + "Lib, Line 1: "))
        << qPrintable(messages.at(0).at(0).toString());

    // Every section after the first starts on the row where the one before it ends.
    add(QStringLiteral("A"), QStringLiteral("int a1;\nint a2;"));
    add(QStringLiteral("B"), QStringLiteral("int b1;\nint b2;"));
    add(QStringLiteral("C"), QStringLiteral("int c1;\nint c2 = ;"));
    messages.clear();
    engine().getScriptFunctions(
        QStringLiteral("Main"), QString(), QStringLiteral("#import A;#import B;#import C;"));
    ASSERT_GE(messages.count(), 1);
    EXPECT_TRUE(messages.at(0).at(0).toString().startsWith(ErrorTag + "C, Line 2: "))
        << qPrintable(messages.at(0).at(0).toString());

    // A warning in row 3 of a single section.
    messages.clear();
    const QStringList functions = engine().getScriptFunctions(QStringLiteral("Demo"), QString(),
        QStringLiteral("void f()\n{\nuint8 x = 300;\n}\nint g( int a ) { return a; }"));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.at(0).at(0).toString().startsWith(WarningTag + "Demo, Line 3: "))
        << qPrintable(messages.at(0).at(0).toString());
    EXPECT_EQ(engine().errorLog(), messages.at(0).at(0).toString());
    EXPECT_EQ(functions, (QStringList {"void f()", "int g(int)"}));
}

TEST_F(ScriptEngineTest, ShellRenamesTheRegistrationOfEachTakingInclude)
{
    add(QStringLiteral("Inc0"),
        QStringLiteral("void registerFunctions()\n{\ng_ctx.registerFunctionDesc(\"zero()\", "
                       "\"z\");\n}\nvoid zero() { g_ctx.print(\"0\"); }"),
        OVScript::Include);
    add(QStringLiteral("Plain"), QStringLiteral("void plain() { }"), OVScript::Include);
    add(QStringLiteral("Inc1"),
        QStringLiteral("void registerFunctions() { g_ctx.registerMacro(\"m\", \"one\"); }"),
        OVScript::Include);

    QSignalSpy descriptions(&engine(), &OVScriptEngine::regFunctionDesc);
    QSignalSpy macros(&engine(), &OVScriptEngine::regMacro);
    engine().registerShellMode();
    EXPECT_EQ(descriptions.count(), 1);
    ASSERT_EQ(macros.count(), 1);
    EXPECT_EQ(macros.at(0).at(1).toString(), QStringLiteral("one"));

    // Inc1 is the third Include: its registration becomes registerFunctions2.
    EXPECT_TRUE(engine().onShellCmd(QStringLiteral("registerFunctions0(); registerFunctions2(); "
                                                   "zero(); ctx.setYear(1900);")));
    EXPECT_EQ(engine().sectionNames(), (QStringList {"Inc0", "Inc1", "Shell"}));
    EXPECT_EQ(engine().textLog(), QStringLiteral("0"));
    EXPECT_EQ(descriptions.count(), 2);
    EXPECT_FALSE(engine().onShellCmd(QStringLiteral("plain();")));
    EXPECT_TRUE(engine().errorLog().startsWith(ErrorTag + "Shell Command: "))
        << qPrintable(engine().errorLog());
    // The year a command set holds for the next one.
    EXPECT_TRUE(engine().onShellCmd(QStringLiteral("ctx.print(\"\" + ctx.year());")));
    EXPECT_EQ(engine().textLog(), QStringLiteral("1900"));
}

TEST_F(ScriptEngineTest, ShellWithoutIncludesReportsItsErrorAsAShellCommand)
{
    EXPECT_FALSE(engine().onShellCmd(QStringLiteral("undefinedCall();")));
    EXPECT_TRUE(engine().errorLog().startsWith(ErrorTag + "Shell Command: "))
        << qPrintable(engine().errorLog());
    EXPECT_TRUE(engine().errorLog().contains(QStringLiteral("undefinedCall")));
    EXPECT_FALSE(engine().errorLog().contains(QStringLiteral("Line")));
}

// --- Runs under the limit ---------------------------------------------------------------------

TEST_F(ScriptEngineTest, ExceptionsAndOverlongRunsAreReportedAndTheNextRunWorks)
{
    engine().setRunLimit(200);
    add(QStringLiteral("Lib"), QStringLiteral("int divide( int a, int b )\n{\nreturn a / b;\n}"));
    OVScript *faulty = addExecuted(
        QStringLiteral("Faulty"), QStringLiteral("divide(1, 0);"), QStringLiteral("#import Lib;"));
    OVScript *endless = addExecuted(QStringLiteral("Endless"), QStringLiteral("while (true) { }"));
    OVScript *deep = addExecuted(QStringLiteral("Deep"), QStringLiteral("down(1);"),
        QStringLiteral("int down( int n ) { return down(n + 1) + 1; }"));
    OVScript *fine = addExecuted(QStringLiteral("Fine"), QStringLiteral("ctx.print(\"ran\");"));

    run(faulty);
    EXPECT_EQ(engine().errorLog(), ErrorTag + "Lib, Line 3: Divide by zero");

    run(endless);
    EXPECT_EQ(engine().errorLog(),
        ErrorTag
            + "Endless, Line 5: The script was stopped after running longer than 0.2 seconds.");

    // The call stack ends the recursion, well within the application's limit.
    engine().setRunLimit(VEDoriro::ScriptRunGuard::applicationLimit);
    run(deep);
    EXPECT_EQ(engine().errorLog(), ErrorTag + "Deep, Line 8: Stack overflow")
        << qPrintable(engine().errorLog());

    run(fine);
    EXPECT_EQ(engine().errorLog(), QString());
    EXPECT_EQ(engine().textLog(), QStringLiteral("ran"));
}

TEST_F(ScriptEngineTest, ShellRunsAreLimitedAsWell)
{
    engine().setRunLimit(100);
    EXPECT_FALSE(engine().onShellCmd(QStringLiteral("int z = 0; int q = 1 / z;")));
    EXPECT_EQ(engine().errorLog(), ErrorTag + "Shell Command: Divide by zero");
    EXPECT_FALSE(engine().onShellCmd(QStringLiteral("for (;;) { }")));
    EXPECT_EQ(engine().errorLog(),
        ErrorTag + "Shell Command: The script was stopped after running longer than 0.1 seconds.");
    EXPECT_TRUE(engine().onShellCmd(QStringLiteral("ctx.print(\"ok\");")));
}

// Building a module runs its global initialisers: an endless one is stopped at the limit, the
// build fails and the log says why, for every entry point that builds.
TEST_F(ScriptEngineTest, EndlessGlobalInitialisersAreStoppedWhereverTheCodeIsBuilt)
{
    engine().setRunLimit(200);
    const QString spin
        = QStringLiteral("int spin()\n{\nwhile (true) { }\nreturn 0;\n}\nint x = spin();");
    add(QStringLiteral("Spin"), spin);
    // The initialiser's loop is on the third line of the imported record.
    OVScript *executed = addExecuted(QStringLiteral("Init"), QStringLiteral("ctx.print(\"ran\");"),
        QStringLiteral("#import Spin;"));
    add(QStringLiteral("Inc"), QStringLiteral("void registerFunctions() { }\n") + spin,
        OVScript::Include);
    const QString stopped
        = ErrorTag + "%1, Line %2: The script was stopped after running longer than 0.2 seconds.";

    struct Case
    {
        const char *what;
        std::function<void()> call;
        QString section;
        int line;
    };
    const QList<Case> cases {
        {"onExecute", [&] { run(executed); }, "Spin", 3},
        {"listing", [&] { engine().getScriptFunctions(executed); }, "Spin", 3},
        {"shell mode", [&] { engine().registerShellMode(); }, "Inc", 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.call();
        const QString log = engine().errorLog();
        EXPECT_TRUE(log.contains(QStringLiteral("Failed to initialize"))) << qPrintable(log);
        EXPECT_TRUE(log.endsWith(stopped.arg(c.section).arg(c.line))) << qPrintable(log);
        EXPECT_EQ(engine().textLog(), QString());
    }
    EXPECT_EQ(engine().getScriptFunctions(executed), QStringList());

    // The engine goes on: the next build and run work.
    OVScript *fine = addExecuted(QStringLiteral("Fine"), QStringLiteral("ctx.print(\"\" + y);"),
        QStringLiteral("int y = 6 * 7;"));
    run(fine);
    EXPECT_EQ(engine().errorLog(), QString());
    EXPECT_EQ(engine().textLog(), QStringLiteral("42"));
}

// --- The script context on a scene -------------------------------------------------------------

TEST_F(ScriptEngineTest, AnExecutedScriptAddsToTheScene)
{
    LTNodes::NodeGraph *root = core().tracer()->graph();
    const int before = root->nodeList().size();
    OVScript *boxes = addExecuted(QStringLiteral("Boxes"),
        QStringLiteral("NodeGraph@ g = ctx.rootGraph().addSubGraph();\ng.setName(\"Box\");\n"
                       "g.addNode(\"geometry.shape\");\n"
                       "g_ctx.rootGraph().addSubGraph().addNode(\"geometry.shape\");"));

    run(boxes);

    EXPECT_EQ(engine().errorLog(), QString());
    ASSERT_EQ(root->nodeList().size(), before + 2);
    LTNodes::NodeGraph *box = root->nodeList().at(before)->toNodeGraph();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->name(), QStringLiteral("Box"));
    ASSERT_EQ(box->nodeList().size(), 1);
    EXPECT_EQ(box->nodeList().at(0)->descriptor()->path, QStringLiteral("geometry.shape"));
}

TEST_F(ScriptEngineTest, AParameterProviderFillsTheContainerThatTheRunReads)
{
    OVScript *sized = add(QStringLiteral("Sized"),
        QStringLiteral("class Generic_Sized\n{\n"
                       "void onParameterContainer( ScriptContext &ctx, ParameterContainer &pc )\n"
                       "{ pc.addFloatParam(\"size\", \"Size:\", 2.5, 0, 10); }\n"
                       "void onExecute( ScriptContext &ctx, ParameterContainer &pc )\n"
                       "{ ctx.print(\"size \" + pc.getFloatParam(\"size\")); }\n}"));
    VAZevir::ParameterContainer container(QStringLiteral("Script Container"), QString());
    container.paramLists().append(VAZevir::ParameterList(QStringLiteral("customContainer"), true));

    engine().onParameterContainer(sized, &container);
    ASSERT_EQ(container.paramLists().constFirst().parameters.size(), 1);
    container.setFloatParam(QStringLiteral("size"), 4.0f, 0);
    engine().onExecute(sized, &container);

    EXPECT_EQ(engine().errorLog(), QString());
    EXPECT_EQ(engine().textLog(), QStringLiteral("size 4"));
}

TEST_F(ScriptEngineTest, CurrentFallsBackToTheRootOnceItsGraphIsGone)
{
    LTNodes::NodeGraph *root = core().tracer()->graph();
    LTNodes::NodeGraph *sub = root->addSubGraph(-1);
    ASSERT_NE(sub, nullptr);
    engine().setCurrent(new VEDoriro::NGNodeGraph(sub));
    VEDoriro::NGNodeGraph *current = engine().current();
    EXPECT_EQ(current->nodeGraph(), sub);
    current->release();

    root->removeNode(sub);
    current = engine().current();
    EXPECT_EQ(current->nodeGraph(), root);
    current->release();
    // The root is current again: a new graph with the old uid would not be found.
    EXPECT_TRUE(engine().onShellCmd(QStringLiteral("ctx.print(\"\" + (ctx.current().id() == "
                                                   "ctx.rootGraph().id()));")));
    EXPECT_EQ(engine().textLog(), QStringLiteral("true"));
}

TEST_F(ScriptEngineTest, RandomRangesOfOneValueAndTheYear)
{
    EXPECT_EQ(engine().year(), QDate::currentDate().year());
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(engine().randomInt(3, 3), 3);
        EXPECT_EQ(engine().randomFloat(2.0f, 2.0f), 2.0f);
        const int value = engine().randomInt(-2, 5);
        EXPECT_GE(value, -2);
        EXPECT_LE(value, 5);
    }
    // The widest range a script can ask for, whose span does not fit in an int: the draws spread
    // over both signs instead of sticking to a bound.
    int negative = 0;
    int positive = 0;
    for (int i = 0; i < 40; ++i) {
        const int wide = engine().randomInt(INT_MIN, INT_MAX);
        negative += wide < 0 ? 1 : 0;
        positive += wide > 0 ? 1 : 0;
    }
    EXPECT_GT(negative, 0);
    EXPECT_GT(positive, 0);
}

TEST_F(ScriptEngineTest, EachEngineIsItsScriptsContextAndTheLastLiveOneIsTheHostsEngine)
{
    OVScript *own = addExecuted(QStringLiteral("Own"), QStringLiteral("g_ctx.print(\"mine\");"));
    EXPECT_EQ(scriptEnginePtr, &engine());
    auto later = std::make_unique<OVCore>(nullptr);
    // A window-less core makes its engine at its first use; from then on that is the last one.
    EXPECT_EQ(scriptEnginePtr, &engine());
    OVScriptEngine *laterEngine = later->scriptEngine();
    EXPECT_EQ(scriptEnginePtr, laterEngine);

    run(own);
    EXPECT_EQ(engine().textLog(), QStringLiteral("mine"));
    EXPECT_EQ(later->scriptEngine()->textLog(), QString());

    later.reset();
    EXPECT_EQ(scriptEnginePtr, &engine());
}

// --- Consent -----------------------------------------------------------------------------------

TEST_F(ScriptEngineTest, DownloadedCodeRunsOnlyWithTheUsersConsent)
{
    using Setting = CoreTest::DownloadedCode;
    const Setting Absent = Setting::Absent;
    const Setting False = Setting::False;
    const Setting True = Setting::True;
    struct Case
    {
        const char *label;
        Setting setting;
        bool mainMarked;
        bool importMarked;
        bool runs;
    };
    const Case cases[] = {
        {"nothing marked", Absent, false, false, true},
        {"absent, main", Absent, true, false, false},
        {"absent, import", Absent, false, true, false},
        {"false, main", False, true, false, false},
        {"false, import", False, false, true, false},
        {"true, main", True, true, false, true},
        {"true, import", True, false, true, true},
    };
    OVScript *lib
        = add(QStringLiteral("Lib <b>"), QStringLiteral("void mark() { g_ctx.print(\"ran\"); }"));
    OVScript *main = addExecuted(
        QStringLiteral("Main"), QStringLiteral("mark();"), QStringLiteral("#import Lib <b>;"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        CoreTest::setConsentCase(
            c.setting, main->uuid(), c.mainMarked, lib->uuid(), c.importMarked);

        run(main);

        EXPECT_EQ(engine().textLog(), c.runs ? QStringLiteral("ran") : QString());
        const QString refusal
            = VEDoriro::ScriptConsent::refusal(c.mainMarked ? main->name() : lib->name());
        EXPECT_EQ(engine().errorLog(), c.runs ? QString() : refusal);
    }
}

TEST_F(ScriptEngineTest, ADownloadedIncludeStaysOutOfTheShellWithoutConsent)
{
    OVScript *include = add(QStringLiteral("Fetched"),
        QStringLiteral("void registerFunctions() { g_ctx.registerMacro(\"m\", \"x\"); }\n"
                       "void fetched() { g_ctx.print(\"fetched\"); }"),
        OVScript::Include);
    VEDoriro::ScriptConsent::markDownloaded(include->uuid());
    QSignalSpy macros(&engine(), &OVScriptEngine::regMacro);
    const QString refusal = VEDoriro::ScriptConsent::refusal(QStringLiteral("Fetched"));

    engine().registerShellMode();
    EXPECT_EQ(macros.count(), 0);
    EXPECT_EQ(engine().errorLog(), refusal);
    EXPECT_FALSE(engine().onShellCmd(QStringLiteral("fetched();")));
    EXPECT_TRUE(engine().errorLog().startsWith(refusal));
    EXPECT_EQ(engine().sectionNames(), QStringList {QStringLiteral("Shell")});

    QSettings().setValue(QLatin1String(RunDownloadedKey), true);
    engine().registerShellMode();
    EXPECT_EQ(macros.count(), 1);
    EXPECT_TRUE(engine().onShellCmd(QStringLiteral("fetched();")));
    EXPECT_EQ(engine().textLog(), QStringLiteral("fetched"));
}

// --- The parse API ------------------------------------------------------------------------------

TEST_F(ScriptEngineTest, ScriptsSeeTheParseTypesBesideTheirOwnContext)
{
    AngelScript::asIScriptEngine *script = engine().scriptEngine();
    ASSERT_NE(script, nullptr);
    for (const char *name : {"BBox", "Vector", "Noun", "ExpResult", "Expression", "Transform",
             "Object", "InstanceContext", "Instance"})
        EXPECT_NE(script->GetTypeInfoByName(name), nullptr) << name;
    // The only g_ctx is the engine's own: the parse host's global is not registered here.
    int contexts = 0;
    for (AngelScript::asUINT i = 0; i < script->GetGlobalPropertyCount(); ++i) {
        const char *name = nullptr;
        int typeId = 0;
        script->GetGlobalPropertyByIndex(i, &name, nullptr, &typeId);
        if (QLatin1String(name) == QLatin1String("g_ctx")) {
            ++contexts;
            EXPECT_STREQ(script->GetTypeDeclaration(typeId), "ScriptContext@");
        }
    }
    EXPECT_EQ(contexts, 1);

    // A script naming the parse types compiles and runs with the engine's own g_ctx.
    OVScript *parse = addExecuted(QStringLiteral("Parse"), QStringLiteral("g_ctx.print(\"ok\");"),
        QStringLiteral("void place( Instance &instance, Noun &noun, BBox box )\n"
                       "{\nnoun.setPosX( box.halfSizeX + instance.randomFloat( 0, 1 ) );\n}\n"));
    run(parse);
    EXPECT_EQ(engine().errorLog(), QString());
    EXPECT_EQ(engine().textLog(), QStringLiteral("ok"));
}

TEST_F(ScriptEngineTest, ComponentScriptsCompileHereAndTemplateLoadingOutlivesABuilder)
{
    // The builder's types and enumerations are known to the engine.
    OVScript *component
        = addExecuted(QStringLiteral("Component"), QStringLiteral("g_ctx.print(\"ok\");"),
            QStringLiteral("void place( Builder &builder, ParameterContainer &pc )\n"
                           "{\nbuilder.setPlacementMode( PlaceInside );\n"
                           "builder.setMeshType( Static );\n"
                           "float w = builder.attributeValueInMeter( \"width\", pc );\n}\n"));
    run(component);
    EXPECT_EQ(engine().errorLog(), QString());
    EXPECT_EQ(engine().textLog(), QStringLiteral("ok"));

    // A builder made and destroyed meanwhile leaves no core of its own behind for this engine's
    // template loading: a template of the store still loads.
    const QString lampUuid = QStringLiteral("{7b2f5c1e-3a4d-4e8f-9c6b-2d1a0e9f8c7b}");
    CoreTest::writeSphereTemplateFile(storageRoot(), lampUuid, QStringLiteral("lamp"), QString());
    OVTemplateContainer store(nullptr, &core());
    store.addUpdatedTemplate(
        true, lampUuid, storageRoot() + QStringLiteral("/templates/objects_v2/") + lampUuid);
    ASSERT_NE(store.getObjectTemplateFromUuid(lampUuid), nullptr);
    core().setExternalTemplaceContainer(&store);
    auto builder = std::make_unique<OVBuilder>(&core(), nullptr, QStringLiteral("meter"));
    const VEDoriro::VEDoriroCore *builderCore = builder->scriptCore();
    builder.reset();
    EXPECT_NE(VEDoriro::g_scriptCore, builderCore);
    OVScript *loading = addExecuted(QStringLiteral("Loading"),
        QStringLiteral("NodeGraph@ loaded = g_ctx.rootGraph().loadObjectTemplate( \"lamp\" );\n"
                       "g_ctx.print( loaded is null ? \"none\" : \"some\" );"));
    run(loading);
    EXPECT_EQ(engine().errorLog(), QString());
    EXPECT_EQ(engine().textLog(), QStringLiteral("some"));
    core().setExternalTemplaceContainer(nullptr);
}

} // namespace
