// Script tools over a UI-less core, with a temporary storage folder and temporary settings: the
// work modes a tool is listed under, apply, undo and redo on the core's undo stack with the core
// updates between them, what a tool without an instance or without a method does, exceptions and
// runaway methods under the run limit, each tool's own instance, the consent that downloaded
// code needs, and the core going with tools on its stack.

#include "coretestsupport.h"
#include "warningrecorder.h"

#include "ovcore.h"
#include "ovscriptengine.h"
#include "ovscripttool.h"

#include "lton_tooltables.h"
#include "ltu_params_container.h"

#include "scriptconsent.h"

#include <QDir>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>

#include <angelscript.h>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable texts in failure messages.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
static void PrintTo(const QStringList &texts, std::ostream *out)
{
    *out << '{' << texts.join(QStringLiteral(" | ")).toStdString() << '}';
}

namespace {

const QString ErrorTag = QStringLiteral("<font color='#ff0000'>Script Error</font>. ");
const char *const RunDownloadedKey = "Scripts::RunDownloadedCode";
const QString Update = QStringLiteral("update");

// The core's external scene view: a UI-less core's update() repaints it, which is noted among
// the script's prints.
class UpdateRecorder : public CoreTest::FakeSceneView
{
public:
    explicit UpdateRecorder(QStringList *events)
        : m_events(events)
    { }
    void updateGL() override { m_events->append(Update); }

private:
    QStringList *m_events;
};

class ScriptToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_storage.isValid());
        ASSERT_TRUE(QDir().mkpath(m_storage.path() + QStringLiteral("/scripts")));
        CoreTest::registerNodeTypes();

        m_core = std::make_unique<OVCore>(nullptr);
        m_core->setExternalSceneView(&m_view);
        // Every print of a script, in order with the core's updates.
        QObject::connect(engine(), &OVScriptEngine::textMessageAdded,
            [this](const QString &text) { events.append(text); });
    }
    void TearDown() override { m_core.reset(); }

    OVCore &core() { return *m_core; }
    OVScriptEngine *engine() { return m_core->scriptEngine(); }
    QUndoStack *stack() { return m_core->undoStack(); }
    void destroyCore() { m_core.reset(); }

    // A Tool script in the store: its class is "Tool_" + name, as the script editors name it.
    OVScript *addTool(const QString &name, const QString &code)
    {
        auto *script = new OVScript;
        script->setType(OVScript::Tool);
        script->setName(name);
        script->setClassName(name);
        script->setCode(code);
        engine()->addScript(script);
        return script;
    }
    // A Tool script whose class has the members and methods of body.
    OVScript *addToolClass(const QString &name, const QString &body, const QString &more = {})
    {
        return addTool(name, QStringLiteral("class Tool_%1\n{\n%2\n}\n%3").arg(name, body, more));
    }

    // The tool browser's container: the script's parameters under "customContainer".
    static std::unique_ptr<VAZevir::ParameterContainer> scriptContainer()
    {
        auto container = std::make_unique<VAZevir::ParameterContainer>(
            QStringLiteral("Script Container"), QString());
        container->paramLists().append(
            VAZevir::ParameterList(QStringLiteral("customContainer"), true));
        return container;
    }

    // Applies the tool as the tool browser does: onApplyContext, then onto the undo stack.
    void apply(OVScriptTool *tool)
    {
        auto container = scriptContainer();
        tool->onApplyContext(container.get());
        stack()->push(tool);
    }

    QStringList events;

private:
    CoreTest::SettingsSandbox m_settings;
    CoreTest::StorageSandbox m_storage;
    UpdateRecorder m_view {&events};
    std::unique_ptr<OVCore> m_core;
};

// The categories of the built-in tools that name a work mode.
QStringList workModeCategories()
{
    QStringList categories;
    for (int table = LTOVNodes::BuiltinTools::NodeTransform;
         table <= LTOVNodes::BuiltinTools::ExtrudeObjectTool; ++table) {
        for (const LTOVNodes::ToolDescriptor *row
             = LTOVNodes::BuiltinTools::table(static_cast<LTOVNodes::BuiltinTools::Table>(table));
             row && row->create; ++row) {
            if (row->category.startsWith(QLatin1String("WorkMode.")))
                categories.append(row->category);
        }
    }
    return categories;
}

// --- Listing under work modes ------------------------------------------------------------------

TEST_F(ScriptToolTest, ATextNamingVertexAndFaceListsTheToolUnderThoseWorkModesOnly)
{
    OVScript *script = addToolClass(QStringLiteral("VertexFace"),
        QStringLiteral("string onSupportsContext( ScriptContext &ctx ) { return \"Vertex Face\"; "
                       "}"));
    std::unique_ptr<OVScriptTool> tool(engine()->createToolInstance(script));
    const QString supports = tool->onSupportsContext();
    ASSERT_EQ(supports, QStringLiteral("Vertex Face"));

    QStringList listedUnder;
    const QStringList categories = workModeCategories();
    for (const QString &category : categories) {
        if (OVScriptEngine::toolSupportsWorkMode(supports, category))
            listedUnder.append(category);
    }
    EXPECT_TRUE(categories.contains(QStringLiteral("WorkMode.Edge")));
    EXPECT_EQ(QSet<QString>(listedUnder.begin(), listedUnder.end()),
        (QSet<QString> {"WorkMode.Vertex", "WorkMode.Face"}));

    struct Case
    {
        const char *supports;
        const char *category;
        bool listed;
    };
    const Case cases[] = {
        {"Vertex", "WorkMode.Vertex", true},
        // Letter case counts.
        {"vertex face", "WorkMode.Vertex", false},
        {"VERTEX", "WorkMode.Vertex", false},
        // The mode may stand anywhere in the text.
        {"EdgesOnly", "WorkMode.Edge", true},
        // Only work-mode categories list script tools, and only with a mode named.
        {"Tool.Object.Modifier", "Tool.Object.Modifier", false},
        {"Vertex", "Tool.Vertex", false},
        {"anything", "WorkMode.", false},
        {"", "WorkMode.Face", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.supports) + " / " + c.category);
        EXPECT_EQ(OVScriptEngine::toolSupportsWorkMode(
                      QString::fromLatin1(c.supports), QString::fromLatin1(c.category)),
            c.listed);
    }
}

// --- Apply, undo and redo ----------------------------------------------------------------------

TEST_F(ScriptToolTest, ApplyRedoAndUndoRunInOrderWithACoreUpdateAfterRedoAndUndo)
{
    // The parameter provider's own instance adds the parameter; the tool keeps what its apply
    // read in a member for its undo and redo.
    OVScript *script = addToolClass(QStringLiteral("Mover"),
        QStringLiteral("float size = 0;\n"
                       "void onParameterContainer( ScriptContext &ctx, ParameterContainer &pc )\n"
                       "{ pc.addFloatParam(\"size\", \"Size:\", 2.5, 0, 10); }\n"
                       "void onApplyContext( ScriptContext &ctx, ParameterContainer &pc )\n"
                       "{ size = pc.getFloatParam(\"size\"); ctx.print(\"apply \" + size); }\n"
                       "void onRedo() { g_ctx.print(\"redo \" + size); }\n"
                       "void onUndo() { g_ctx.print(\"undo \" + size); }"));
    auto container = scriptContainer();
    engine()->onParameterContainer(script, container.get());
    container->setFloatParam(QStringLiteral("size"), 4.0f, 0);
    OVScriptTool *tool = engine()->createToolInstance(script);
    ASSERT_TRUE(tool->hasInstance());
    EXPECT_EQ(tool->text(), QStringLiteral("Mover"));
    // Something in the logs that the apply clears.
    engine()->getScriptFunctions(QStringLiteral("Broken"), QString(), QStringLiteral("int x = ;"));
    ASSERT_FALSE(engine()->errorLog().isEmpty());
    events.clear();

    tool->onApplyContext(container.get());
    EXPECT_EQ(engine()->errorLog(), QString());
    stack()->push(tool);
    EXPECT_EQ(events, (QStringList {"apply 4", "redo 4", Update}));

    stack()->undo();
    stack()->redo();
    EXPECT_EQ(
        events, (QStringList {"apply 4", "redo 4", Update, "undo 4", Update, "redo 4", Update}));
    // Only the apply cleared the text log.
    EXPECT_EQ(engine()->textLog(), QStringLiteral("apply 4redo 4undo 4redo 4"));
    EXPECT_EQ(stack()->count(), 1);
    EXPECT_EQ(stack()->undoText(), QStringLiteral("Mover"));
}

TEST_F(ScriptToolTest, AContainerKeptPastTheApplyIsGoneForTheUndo)
{
    // The tool browser's container is lent for the apply and deleted after it; a script that
    // keeps the handle in a member meets "no longer exists" in its undo instead of freed memory.
    OVScript *script = addToolClass(QStringLiteral("Keeper"),
        QStringLiteral("ParameterContainer@ kept;\n"
                       "void onApplyContext( ScriptContext &ctx, ParameterContainer &pc )\n"
                       "{ @kept = pc; ctx.print(\"apply \" + kept.name()); }\n"
                       "void onRedo() { }\n"
                       "void onUndo() { g_ctx.print(\"undo \" + kept.name()); }"));
    OVScriptTool *tool = engine()->createToolInstance(script);
    ASSERT_TRUE(tool->hasInstance());
    apply(tool);
    EXPECT_EQ(engine()->textLog(), QStringLiteral("apply Script Container"));
    stack()->undo();
    EXPECT_EQ(engine()->textLog(), QStringLiteral("apply Script Container"));
    EXPECT_TRUE(
        engine()->errorLog().contains(QStringLiteral("ParameterContainer no longer exists")))
        << engine()->errorLog().toStdString();
}

TEST_F(ScriptToolTest, AToolWithoutAnInstanceOrAMethodDoesNothingForIt)
{
    struct Case
    {
        const char *label;
        QString code;
        bool instance;
        QString category;
        QString supports;
        // What apply, push, undo and redo print and update, in order.
        QStringList events;
    };
    const QString applies = QStringLiteral(
        "void onApplyContext( ScriptContext &ctx, ParameterContainer &pc ) { ctx.print(\"a\"); }");
    const QString redo = QStringLiteral("void onRedo() { g_ctx.print(\"r\"); }");
    const QList<Case> cases {
        {"no onUndo", "class Tool_T {\n" + applies + "\n" + redo + "\n}", true, "", "",
            {"a", "r", Update, "r", Update}},
        {"no onApplyContext nor onRedo",
            "class Tool_T {\nstring onCategory() { return \"Cat\"; }\n"
            "void onUndo() { g_ctx.print(\"u\"); }\n}",
            true, "Cat", "", {"u", Update}},
        {"methods of other declarations",
            "class Tool_T {\nstring onCategory( int n ) { return \"n\"; }\n"
            "int onSupportsContext( ScriptContext &ctx ) { return 1; }\n"
            "void onRedo( int n ) { g_ctx.print(\"r\"); }\n}",
            true, "", "", {}},
        {"no class of that name", "class Tool_Other {\n" + applies + "\n" + redo + "\n}", false, "",
            "", {}},
        {"did not build", "class Tool_T {\n" + applies + "\n" + redo + "\nint x = ;\n}", false, "",
            "", {}},
        {"factory throws",
            "class Tool_T {\nTool_T() { int z = 0; z = 1 / z; }\n" + applies + "\n" + redo + "\n}",
            false, "", "", {}},
        {"no factory without arguments",
            "class Tool_T {\nTool_T( int n ) { }\n" + applies + "\n" + redo + "\n}", false, "", "",
            {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        engine()->clear();
        OVScript *script = addTool(QStringLiteral("T"), c.code);
        OVScriptTool *tool = engine()->createToolInstance(script);
        EXPECT_EQ(tool->hasInstance(), c.instance);
        EXPECT_EQ(tool->onCategory(), c.category);
        EXPECT_EQ(tool->onSupportsContext(), c.supports);
        events.clear();

        apply(tool);
        EXPECT_EQ(stack()->count(), 1);
        stack()->undo();
        stack()->redo();
        EXPECT_EQ(events, c.events);
        stack()->clear();
    }

    // A null script gives a tool all the same.
    std::unique_ptr<OVScriptTool> empty(engine()->createToolInstance(nullptr));
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->hasInstance());
    EXPECT_EQ(empty->onSupportsContext(), QString());
}

TEST_F(ScriptToolTest, APrintReachesTheWarningLogAndTheTextLogOnlyWhileAMethodRuns)
{
    OVScript *script = addToolClass(QStringLiteral("Printer"),
        QStringLiteral("string onSupportsContext( ScriptContext &ctx )\n"
                       "{ ctx.print(\"hello\"); return \"Face\"; }"));
    std::unique_ptr<OVScriptTool> tool(engine()->createToolInstance(script));
    WarningRecorder recorder;

    EXPECT_EQ(tool->onSupportsContext(), QStringLiteral("Face"));
    EXPECT_EQ(WarningRecorder::warnings(), QStringList {QStringLiteral("hello")});
    EXPECT_EQ(engine()->textLog(), QStringLiteral("hello"));

    // Outside the tool's calls the engine's prints stay out of the warning log.
    engine()->print("later");
    EXPECT_EQ(WarningRecorder::warnings(), QStringList {QStringLiteral("hello")});
}

// --- Failures under the run guard ------------------------------------------------------------

TEST_F(ScriptToolTest, AnExceptionIsReportedWithTheToolsOwnSectionAndTheTextIsEmpty)
{
    // The throwing function sits in the import, on its line 3.
    addTool(
        QStringLiteral("Lib"), QStringLiteral("int divide( int a, int b )\n{\nreturn a / b;\n}"));
    OVScript *script = addToolClass(QStringLiteral("Thrower"),
        QStringLiteral("string onCategory() { return \"\" + divide(1, 0); }\n"
                       "string onSupportsContext( ScriptContext &ctx ) { int z = 0;\n"
                       "return \"\" + (2 / z); }"),
        QStringLiteral("#import Lib;"));
    std::unique_ptr<OVScriptTool> tool(engine()->createToolInstance(script));
    ASSERT_TRUE(tool->hasInstance());
    // Another build replaces the engine's sections before the tool runs.
    engine()->getScriptFunctions(QStringLiteral("Other"), QString(), QStringLiteral("int a;"));
    QSignalSpy messages(engine(), &OVScriptEngine::errorMessageAdded);
    WarningRecorder recorder;

    EXPECT_EQ(tool->onCategory(), QString());
    EXPECT_EQ(tool->onSupportsContext(), QString());

    const QStringList expected {
        ErrorTag + "Lib, Line 3: Divide by zero", ErrorTag + "Thrower, Line 5: Divide by zero"};
    ASSERT_EQ(messages.count(), 2);
    EXPECT_EQ(messages.at(0).at(0).toString(), expected.at(0));
    EXPECT_EQ(messages.at(1).at(0).toString(), expected.at(1));
    EXPECT_EQ(engine()->errorLog(), expected.join(QString()));
    EXPECT_EQ(WarningRecorder::warnings(), expected);
}

TEST_F(ScriptToolTest, ARunawayUndoOrRedoIsStoppedAndTheStackGoesOn)
{
    engine()->setRunLimit(200);
    const QString stopped
        = QStringLiteral("The script was stopped after running longer than 0.2 seconds.");
    struct Case
    {
        const char *label;
        const char *redo;
        const char *undo;
        // After push, undo and redo.
        QStringList events;
        QString errorLog;
    };
    const Case cases[] = {
        {"runaway redo", "while (true) { }", "g_ctx.print(\"u\");", {Update, "u", Update, Update},
            ErrorTag + "Endless, Line 4: " + stopped + ErrorTag + "Endless, Line 4: " + stopped},
        {"runaway undo", "g_ctx.print(\"r\");", "for (;;) { }", {"r", Update, Update, "r", Update},
            ErrorTag + "Endless, Line 6: " + stopped},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        engine()->clear();
        OVScript *script = addToolClass(QStringLiteral("Endless"),
            QStringLiteral("void onRedo()\n{ %1 }\nvoid onUndo()\n{ %2 }")
                .arg(QLatin1String(c.redo), QLatin1String(c.undo)));
        OVScriptTool *tool = engine()->createToolInstance(script);
        ASSERT_TRUE(tool->hasInstance());
        engine()->clearLogs();
        events.clear();

        stack()->push(tool);
        stack()->undo();
        stack()->redo();

        EXPECT_EQ(events, c.events);
        EXPECT_EQ(engine()->errorLog(), c.errorLog);
        stack()->clear();
    }
}

// --- Instances ---------------------------------------------------------------------------------

TEST_F(ScriptToolTest, EachToolIsAnInstanceOfItsOwnAndOutlivesItsModule)
{
    // Each tool's module has its own global; the second tool's build replaces the first one's
    // module, which the first tool still runs in.
    OVScript *script = addToolClass(QStringLiteral("Counter"),
        QStringLiteral("int value = 0;\n"
                       "void onParameterContainer( ScriptContext &ctx, ParameterContainer &pc )\n"
                       "{ pc.addIntParam(\"value\", \"Value:\", 1, 0, 10); }\n"
                       "void onApplyContext( ScriptContext &ctx, ParameterContainer &pc )\n"
                       "{ value = pc.getIntParam(\"value\"); ++applied; }\n"
                       "void onRedo() { }\n"
                       "void onUndo() { g_ctx.print(\"\" + value + \"/\" + applied); }"),
        QStringLiteral("int applied = 0;"));
    OVScriptTool *first = engine()->createToolInstance(script);
    OVScriptTool *second = engine()->createToolInstance(script);
    auto container = scriptContainer();
    engine()->onParameterContainer(script, container.get());
    first->onApplyContext(container.get());
    stack()->push(first);
    container->setIntParam(QStringLiteral("value"), 2, 0);
    second->onApplyContext(container.get());
    stack()->push(second);
    events.clear();

    stack()->undo();
    stack()->undo();
    EXPECT_EQ(events, (QStringList {"2/1", Update, "1/1", Update}));
}

// A listing's probes are made and deleted at every selection: the module a tool built goes with
// it, unless a later build has replaced it, whose tool keeps running.
TEST_F(ScriptToolTest, AToolTakesTheModuleItBuiltWithIt)
{
    OVScript *script = addToolClass(QStringLiteral("Probe"),
        QStringLiteral("void onApplyContext( ScriptContext &ctx, ParameterContainer &pc ) { }\n"
                       "void onRedo() { }\n"
                       "void onUndo() { g_ctx.print(\"undone\"); }"));
    const QByteArray name = script->className().toUtf8();
    const auto module = [this, &name] {
        return engine()->scriptEngine()->GetModule(
            name.constData(), AngelScript::asGM_ONLY_IF_EXISTS);
    };
    OVScriptTool *probe = engine()->createToolInstance(script);
    ASSERT_TRUE(probe->hasInstance());
    EXPECT_NE(module(), nullptr);
    delete probe;
    EXPECT_EQ(module(), nullptr);

    OVScriptTool *kept = engine()->createToolInstance(script);
    AngelScript::asIScriptModule *keptModule = module();
    ASSERT_NE(keptModule, nullptr);
    std::unique_ptr<OVScriptTool> later(engine()->createToolInstance(script));
    EXPECT_NE(module(), keptModule);
    later.reset();
    EXPECT_EQ(module(), nullptr);
    apply(kept);
    events.clear();
    stack()->undo();
    EXPECT_EQ(events, (QStringList {QStringLiteral("undone"), Update}));

    // The module a later tool built stays while the earlier one goes.
    std::unique_ptr<OVScriptTool> first(engine()->createToolInstance(script));
    std::unique_ptr<OVScriptTool> second(engine()->createToolInstance(script));
    first.reset();
    EXPECT_NE(module(), nullptr);
    second.reset();
    EXPECT_EQ(module(), nullptr);
}

// --- Consent -----------------------------------------------------------------------------------

TEST_F(ScriptToolTest, ADownloadedToolRunsOnlyWithConsentAndRefusesOncePerInstance)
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
        {"true, main", True, true, false, true},
        {"true, import", True, false, true, true},
    };
    OVScript *lib = addTool(QStringLiteral("Lib"),
        QStringLiteral("void mark( string s ) { "
                       "g_ctx.print(s); }"));
    OVScript *main = addToolClass(QStringLiteral("Fetched"),
        QStringLiteral("string onCategory() { mark(\"c\"); return \"Cat\"; }\n"
                       "string onSupportsContext( ScriptContext &ctx ) { mark(\"s\"); "
                       "return \"Face\"; }\n"
                       "void onApplyContext( ScriptContext &ctx, ParameterContainer &pc ) "
                       "{ mark(\"a\"); }\n"
                       "void onRedo() { mark(\"r\"); }\nvoid onUndo() { mark(\"u\"); }"),
        QStringLiteral("#import Lib;"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        CoreTest::setConsentCase(
            c.setting, main->uuid(), c.mainMarked, lib->uuid(), c.importMarked);
        OVScriptTool *tool = engine()->createToolInstance(main);
        QSignalSpy messages(engine(), &OVScriptEngine::errorMessageAdded);
        events.clear();

        EXPECT_EQ(tool->onCategory(), c.runs ? QStringLiteral("Cat") : QString());
        EXPECT_EQ(tool->onSupportsContext(), c.runs ? QStringLiteral("Face") : QString());
        apply(tool);
        stack()->undo();

        EXPECT_EQ(events,
            c.runs ? (QStringList {"c", "s", "a", "r", Update, "u", Update}) : QStringList());
        const QString refusal
            = VEDoriro::ScriptConsent::refusal(c.mainMarked ? main->name() : lib->name());
        ASSERT_EQ(messages.count(), c.runs ? 0 : 1);
        if (!c.runs) {
            EXPECT_EQ(messages.at(0).at(0).toString(), refusal);
        }
        stack()->clear();
    }

    // Consent taken back after the tool was made: it refuses, once, and runs again once
    // consent is back.
    QSettings().setValue(QLatin1String(RunDownloadedKey), true);
    std::unique_ptr<OVScriptTool> tool(engine()->createToolInstance(main));
    QSettings().remove(QLatin1String(RunDownloadedKey));
    QSignalSpy messages(engine(), &OVScriptEngine::errorMessageAdded);
    events.clear();
    EXPECT_EQ(tool->onSupportsContext(), QString());
    tool->redo();
    EXPECT_EQ(events, QStringList());
    EXPECT_EQ(messages.count(), 1);
    QSettings().setValue(QLatin1String(RunDownloadedKey), true);
    EXPECT_EQ(tool->onSupportsContext(), QStringLiteral("Face"));
}

// --- Lifetime ----------------------------------------------------------------------------------

TEST_F(ScriptToolTest, ToolsOnTheStackOutliveTheirRecordAndGoCleanlyWithTheCore)
{
    OVScript *script = addToolClass(QStringLiteral("Kept"),
        QStringLiteral("array<int> steps;\n"
                       "~Tool_Kept() { g_ctx.print(\"gone\"); }\n"
                       "void onApplyContext( ScriptContext &ctx, ParameterContainer &pc ) { }\n"
                       "void onRedo() { steps.insertLast(1); }\n"
                       "void onUndo() { g_ctx.print(\"undo \" + steps.length()); }"));
    apply(engine()->createToolInstance(script));
    apply(engine()->createToolInstance(script));
    apply(engine()->createToolInstance(script));
    stack()->undo();
    // A tool that its maker owns, not the stack.
    std::unique_ptr<OVScriptTool> unpushed(engine()->createToolInstance(script));

    // The record goes from the store; the tools on the stack keep working.
    engine()->deleteScript(script);
    events.clear();
    stack()->undo();
    EXPECT_EQ(events, (QStringList {"undo 1", Update}));
    EXPECT_EQ(stack()->undoText(), QStringLiteral("Kept"));

    unpushed.reset();
    EXPECT_EQ(events.count(QStringLiteral("gone")), 1);
    // The stack's tools go with the core, before its engine: each instance's destructor still
    // runs in it.
    destroyCore();
    EXPECT_EQ(events.count(QStringLiteral("gone")), 4);
}

} // namespace
