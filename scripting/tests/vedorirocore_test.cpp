/*
 * Checks how a VEDoriroCore talks to its host and how the current core is chosen. Hosts attach by
 * constructing callback holders on a core; the tests then call the core and compare what the
 * callbacks received and returned. The CoreTest cases build their own cores without a script
 * engine, while CurrentCoreTest runs scripts that call native functions registered on the
 * fixture's engine. Free functions hand results back through the globals g_texts and g_seenCore,
 * which need resetting before use. g_scriptCore is process-wide too, and constructing another core
 * moves it.
 */
#include "scriptenginefixture.h"

#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"

#include <QObject>

#include <memory>

#include <angelscript.h>

using namespace AngelScript;
using VEDoriro::g_scriptCore;
using VEDoriro::VEDoriroCore;

namespace {

QStringList g_texts;

void gatherText(const VEDoriroCore *, const QString &text)
{
    g_texts.append(text);
}

class CoreTest : public ::testing::Test
{
protected:
    // The list outlives a single test, so texts left by an earlier one would spoil the
    // comparisons.
    void SetUp() override { g_texts.clear(); }
};

} // namespace

TEST_F(CoreTest, OnlyErrorMessagesReachThePrintTextCallback)
{
    VEDoriroCore core;
    VEDoriro::PrintTextCallback print(&core, &gatherText);
    struct Case
    {
        asEMsgType type;
        int row;
        const char *message;
        QStringList expected;
    };
    const Case cases[] = {
        {asMSGTYPE_ERROR, 7, "Expected ';'", {"Script Error: Line 7, Expected ';'"}},
        // The message is read as UTF-8 (two bytes for the accented letter).
        {asMSGTYPE_ERROR, 120, "No matching signature to 'f\xc3\xa9'",
            {QString::fromUtf8("Script Error: Line 120, No matching signature to 'f\xc3\xa9'")}},
        {asMSGTYPE_WARNING, 3, "Implicit conversion", {}},
        {asMSGTYPE_INFORMATION, 3, "Compiling void main()", {}},
    };
    for (const Case &c : cases) {
        // SetUp runs once per test, not per case: without this the warning case would compare its
        // empty list with the two error texts before it.
        g_texts.clear();
        asSMessageInfo info;
        // Section and column are filled in but occur in no expected text, so a report that
        // included either would fail.
        info.section = "section";
        info.row = c.row;
        info.col = 9;
        info.type = c.type;
        info.message = c.message;
        core.scriptCallback(&info);
        EXPECT_EQ(g_texts, c.expected) << c.message;
    }
}

TEST_F(CoreTest, HoldersInstallThemselvesInTheirCore)
{
    VEDoriroCore core;
    // The return type is spelled out because a lambda returning only nullptr would be deduced as
    // std::nullptr_t, not as a graph pointer.
    auto loadNothing = [](const VEDoriroCore *, bool, LTNodes::NodeGraph *, const QString &, int,
                           const QString &, const QString &,
                           const QString &) -> LTNodes::NodeGraph * { return nullptr; };
    auto listNothing = [](const VEDoriroCore *, bool, const QString &, const QString &,
                           const QString &, const QString &) { return QStringList(); };

    VEDoriro::LoadTemplateCallback nowhere(nullptr, loadNothing);
    EXPECT_EQ(nowhere.core(), nullptr);
    EXPECT_EQ(core.loadTemplateCallback(), nullptr);

    VEDoriro::LoadTemplateCallback first(&core, loadNothing);
    // Compared by address: the core points at the holder itself, so a holder must stay alive while
    // its core may call it.
    EXPECT_EQ(core.loadTemplateCallback(), &first);
    VEDoriro::LoadTemplateCallback second(&core, loadNothing);
    EXPECT_EQ(core.loadTemplateCallback(), &second);
    // The replaced holder still names the core.
    EXPECT_EQ(first.core(), &core);

    VEDoriro::GetTemplateCategoryListCallback lister(&core, listNothing);
    EXPECT_EQ(core.getTemplateCategoryListCallback(), &lister);

    // A print holder made for nobody is never called.
    VEDoriro::PrintTextCallback unused(nullptr, &gatherText);
    core.print("lost");
    EXPECT_TRUE(g_texts.isEmpty());
}

TEST_F(CoreTest, WithoutHoldersTheCallbacksGiveNeutralResults)
{
    VEDoriroCore core;
    asSMessageInfo info {"section", 1, 1, asMSGTYPE_ERROR, "bad"};
    // An error is used because a warning would produce no text even with a holder, and so would
    // prove nothing here.
    core.scriptCallback(&info);
    core.print("nobody listens");
    EXPECT_EQ(core.loadTemplate(true, nullptr, "chair", -1, "", "", ""), nullptr);
    EXPECT_TRUE(core.templateCategoryList("furniture", "chairs", "", "").isEmpty());
}

TEST_F(CoreTest, TemplateCallsPassTheirArgumentsToTheHost)
{
    VEDoriroCore core;
    // Static locals, because a lambda without captures can still use them; cleared since they keep
    // their contents if the test is repeated in one process.
    static QStringList seen;
    seen.clear();
    static LTNodes::NodeGraph *answer = nullptr;
    LTOVNodes::OVNodeGraph graph(nullptr, nullptr);
    answer = &graph;
    VEDoriro::LoadTemplateCallback loader(&core,
        [](const VEDoriroCore *current, bool object, LTNodes::NodeGraph *target,
            const QString &name, int year, const QString &style, const QString &tags,
            const QString &adjectives) -> LTNodes::NodeGraph * {
            // Flags and pointer comparisons become "1" or "0", so the first call records 1
            // (current core), 0 (object is false) and 1 (same graph) among the texts.
            seen << QString::number(current == g_scriptCore) << QString::number(object)
                 << QString::number(target == answer) << name << QString::number(year) << style
                 << tags << adjectives;
            return name == "none" ? nullptr : answer;
        });
    VEDoriro::GetTemplateCategoryListCallback lister(&core,
        [](const VEDoriroCore *, bool object, const QString &category, const QString &subCategory,
            const QString &style, const QString &tags) {
            return QStringList {QString::number(object), category, subCategory, style, tags};
        });

    EXPECT_EQ(core.loadTemplate(false, &graph, "oak", 1990, "rustic", "wood", "old"), &graph);
    EXPECT_EQ(seen, (QStringList {"1", "0", "1", "oak", "1990", "rustic", "wood", "old"}));
    EXPECT_EQ(core.loadTemplate(true, &graph, "none", -1, "", "", ""), nullptr);
    // The leading "1" is the object flag, which templateCategoryList supplies itself: the call
    // passes only the four texts.
    EXPECT_EQ(core.templateCategoryList("tree", "leafy", "", "green"),
        (QStringList {"1", "tree", "leafy", "", "green"}));
}

TEST_F(CoreTest, TheNewestCoreIsCurrentUntilAnotherIsMadeCurrent)
{
    auto a = std::make_unique<VEDoriroCore>();
    EXPECT_EQ(g_scriptCore, a.get());
    auto b = std::make_unique<VEDoriroCore>();
    EXPECT_EQ(g_scriptCore, b.get());
    a->setRef();
    EXPECT_EQ(g_scriptCore, a.get());
    // Destroying a core that is not current leaves the current one; destroying the current one
    // leaves none.
    b.reset();
    EXPECT_EQ(g_scriptCore, a.get());
    a.reset();
    EXPECT_EQ(g_scriptCore, nullptr);
    EXPECT_EQ(VEDoriro::currentCore(), nullptr);
}

TEST_F(CoreTest, RemovalNoticesBecomeSignals)
{
    VEDoriroCore core;
    LTOVNodes::OVNodeGraph graph(nullptr, nullptr);
    LTNodes::Node *asNode = &graph;
    LTNodes::NodeGraph *asGraph = &graph;
    QList<LTNodes::Node *> nodes;
    QList<LTNodes::NodeGraph *> graphs;
    // Without a receiver object the lambda runs directly inside the emit, so the lists are
    // complete as soon as the send calls return.
    QObject::connect(&core, &VEDoriroCore::nodeAboutToBeRemoved,
        [&](LTNodes::Node *node) { nodes.append(node); });
    QObject::connect(&core, &VEDoriroCore::graphAboutToBeRemoved,
        [&](LTNodes::NodeGraph *g) { graphs.append(g); });
    core.sendNodeAboutToBeRemoved(&graph);
    core.sendGraphAboutToBeRemoved(&graph);
    // Null is not filtered out: it arrives as a signal of its own.
    core.sendGraphAboutToBeRemoved(nullptr);
    EXPECT_EQ(nodes, (QList<LTNodes::Node *> {asNode}));
    EXPECT_EQ(graphs, (QList<LTNodes::NodeGraph *> {asGraph, nullptr}));
}

namespace {

VEDoriroCore *g_seenCore = nullptr;
void recordCurrentCore()
{
    g_seenCore = VEDoriro::currentCore();
}
void raiseFromHost()
{
    VEDoriro::raiseScriptException("Node no longer exists");
}

class CurrentCoreTest : public ScriptEngineFixture
{
protected:
    void SetUp() override
    {
        ScriptEngineFixture::SetUp();
        engine->RegisterGlobalFunction(
            "void recordCurrentCore()", asFUNCTION(recordCurrentCore), asCALL_CDECL);
        engine->RegisterGlobalFunction(
            "void raiseFromHost()", asFUNCTION(raiseFromHost), asCALL_CDECL);
    }
};

} // namespace

TEST_F(CurrentCoreTest, ARunningScriptReachesTheCoreOfItsOwnEngine)
{
    // Another host made its core current after this engine's core was registered.
    VEDoriroCore other;
    // Guards the premise: if the fixture's core were still current, the check on g_seenCore would
    // pass for the wrong reason.
    ASSERT_EQ(g_scriptCore, &other);
    g_seenCore = nullptr;
    ASSERT_EQ(run("void main() { recordCurrentCore(); }"), asEXECUTION_FINISHED);
    EXPECT_EQ(g_seenCore, core);
    // Outside a script the current core is the one made current last.
    EXPECT_EQ(VEDoriro::currentCore(), &other);
}

TEST_F(CurrentCoreTest, HostCodeStopsTheRunningScriptWithAMessage)
{
    EXPECT_FALSE(VEDoriro::raiseScriptException("no script runs"));
    // The exception takes effect when raiseFromHost returns to the script, so the assignment after
    // it is not executed.
    EXPECT_EQ(run("int reached = 0;\n"
                  "void main() { raiseFromHost(); reached = 1; }"),
        asEXECUTION_EXCEPTION);
    EXPECT_EQ(exception(), "Node no longer exists");
}

TEST_F(CurrentCoreTest, ScriptsSeeTheCoreTypeWithoutAWayToMakeOne)
{
    EXPECT_TRUE(build("void f(VEDoriro@ core) { core.print('x'); }"));
    EXPECT_TRUE(messages().filter("error").isEmpty()) << messages().join("\n").toStdString();
    // The type has no factory, so this constructor call does not compile, although the handle
    // parameter above does.
    EXPECT_FALSE(build("void f() { VEDoriro@ core = VEDoriro(); }"));
}
