// The parse script host: its engine and the API registered in it, the process-wide pointers a
// nested parse's host takes and gives back, and the template requests of the object model
// answered from the parse's template store.

#include "nlpscriptsupport.h"
#include "nlptestcore.h"

#include "ovnlpinstance.h"
#include "ovnlpscript.h"
#include "ovnlputilities.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"

#include "scriptrunguard.h"
#include "vedorirocore.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <scriptarray.h>
#include <scriptmath.h>
#include <scriptstdstring.h>

#include <memory>

#include <angelscript.h>

using namespace AngelScript;
using NlpTest::Outcome;
using NlpTest::runScript;
using NlpTest::WarningCounter;

namespace {

// --- Registration -------------------------------------------------------------------------------

struct TypeMembers
{
    const char *name;
    // The three counts are what AngelScript reports for the type, so a member added to or removed
    // from the registration must be matched here and in the totals of expectParseTypes.
    asUINT methods;
    asUINT properties;
    // Counts behaviours such as constructors, destructor, add-reference and release. AngelScript
    // lists factories separately, and expectParseTypes checks those on their own.
    asUINT behaviours;
};

// The parse types with their members. ExpResult is a value type with constructors, destructor
// and assignment (it holds a text and a noun list); the reference types have add-reference and
// release.
const TypeMembers ParseTypes[] = {
    {"BBox", 0, 12, 0},
    {"Vector", 0, 3, 2},
    {"Noun", 42, 9, 2},
    {"ExpResult", 3, 5, 3},
    {"Expression", 7, 0, 2},
    {"Transform", 0, 9, 2},
    {"Object", 3, 0, 2},
    {"InstanceContext", 8, 0, 2},
    {"Instance", 13, 0, 2},
};

// The number of global properties of engine named g_ctx, and the declaration of the last one.
int globalContexts(asIScriptEngine *engine, std::string &declaration)
{
    // Walks the engine's global properties by index. With no match the result is 0 and declaration
    // keeps the caller's text, so it means something only after a count above 0.
    int found = 0;
    for (asUINT i = 0; i < engine->GetGlobalPropertyCount(); ++i) {
        const char *name = nullptr;
        int typeId = 0;
        engine->GetGlobalPropertyByIndex(i, &name, nullptr, &typeId);
        if (std::string(name) == "g_ctx") {
            ++found;
            declaration = engine->GetTypeDeclaration(typeId);
        }
    }
    return found;
}

// Compares the engine with ParseTypes row by row, then checks the sums. It returns void because
// ASSERT_NE needs that; a missing type ends this function only, and the calling test runs on.
void expectParseTypes(asIScriptEngine *engine)
{
    // The sums are taken from the engine, not from the table. The properties, for example, give 12
    // + 3 + 9 + 5 + 9 = 38, so a change made to both a row and the registration still shows up
    // here.
    asUINT methods = 0;
    asUINT properties = 0;
    asUINT behaviours = 0;
    for (const TypeMembers &expected : ParseTypes) {
        SCOPED_TRACE(expected.name);
        asITypeInfo *type = engine->GetTypeInfoByName(expected.name);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->GetMethodCount(), expected.methods);
        EXPECT_EQ(type->GetPropertyCount(), expected.properties);
        EXPECT_EQ(type->GetBehaviourCount(), expected.behaviours);
        // No parse type has a factory, so a script cannot create one of the reference types itself
        // and has to get its handles from the host's API.
        EXPECT_EQ(type->GetFactoryCount(), 0u);
        methods += type->GetMethodCount();
        properties += type->GetPropertyCount();
        behaviours += type->GetBehaviourCount();
    }
    // 75 methods, 38 properties and 14 behaviours, with ExpResult's assignment, two constructors
    // and destructor.
    EXPECT_EQ(methods, 75u + 1u);
    EXPECT_EQ(properties, 38u);
    EXPECT_EQ(behaviours, 14u + 3u);
}

TEST(ScriptHostRegistration, HostEngineHoldsTheParseApiAndItsGlobal)
{
    // Declared before the instance, which is given its address, so that it is destroyed after it.
    NlpTest::TestCore core;
    WarningCounter warnings;
    OVNLPInstance instance(QString(), &core, nullptr, 0);
    EXPECT_EQ(warnings.count(), 0);
    asIScriptEngine *engine = instance.script().engine();
    ASSERT_NE(engine, nullptr);
    expectParseTypes(engine);
    // The object model and the add-ons came first.
    for (const char *name : {"NodeGraph", "NodeGraphList", "StringList", "string", "array"})
        EXPECT_NE(engine->GetTypeInfoByName(name), nullptr) << name;
    std::string declaration;
    EXPECT_EQ(globalContexts(engine, declaration), 1);
    // The global is declared as a handle, so scripts reach the host's own instance through it
    // rather than a copy.
    EXPECT_EQ(declaration, "Instance@");
    EXPECT_EQ(instance.script().scriptCore(), VEDoriro::g_scriptCore);
}

TEST(ScriptHostRegistration, WithoutGlobalContextTheTypesStandAlone)
{
    // A bare engine with no parse instance behind it. The add-ons come first because AngelScript
    // must know a type such as string before a declaration can name it.
    asIScriptEngine *engine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    RegisterStdString(engine);
    RegisterScriptMath(engine);
    RegisterScriptArray(engine, true);
    {
        VEDoriro::VEDoriroCore core;
        core.registerScriptFunctions(engine);
        // Counting starts after the object model's registration, so only the parse types can
        // contribute a warning.
        WarningCounter warnings;
        OVNLPScript::registerScriptFunctions(engine, false);
        EXPECT_EQ(warnings.count(), 0);
        expectParseTypes(engine);
        std::string declaration;
        EXPECT_EQ(globalContexts(engine, declaration), 0);
    }
    engine->ShutDownAndRelease();
}

// --- Process-wide pointers -------------------------------------------------------------------

const char *const YearScript = "string test() { return \"\" + g_ctx.year(); }";

// The years 1999 and 2050 mark which instance answers a script, whichever host's engine runs it.
TEST(ScriptHostPointers, NestedHostGivesTheOuterParseBack)
{
    NlpTest::TestCore outerCore;
    NlpTest::TestCore innerCore;
    LTTemplate *outerTemplate = outerCore.store.addObjectTemplate(QStringLiteral("crate"));
    outerTemplate->setType(QStringLiteral("boxes"));
    // Same name and type as the outer template, but in another store. Only the uuid tells which
    // store answered, which is why the category script returns it.
    innerCore.store.addObjectTemplate(QStringLiteral("crate"))->setType(QStringLiteral("boxes"));
    // Returns the uuid only if exactly one template is listed; none or several give an empty text,
    // which then fails the comparison with the outer uuid.
    const std::string categoryScript = "string test() { StringList@ l = "
                                       "g_ctx.rootGraph().getObjectTemplateCategoryList(\"boxes\", "
                                       "\"\"); return l.count() == 1 ? l.at(0) : \"\"; }";

    OVNLPInstance outer(QString(), &outerCore, nullptr, 0);
    outer.setYear(1999);
    {
        OVNLPInstance inner(QString(), &innerCore, nullptr, 1);
        inner.setYear(2050);
        // While the nested parse lives, it is the parse under way for every host.
        EXPECT_EQ(runScript(outer, YearScript, "string test()").text, "2050");
        // The object model's pointer has to move together with g_ctx; otherwise a script would
        // read one parse's year and another parse's templates.
        EXPECT_EQ(VEDoriro::g_scriptCore, inner.script().scriptCore());
    }
    EXPECT_EQ(runScript(outer, YearScript, "string test()").text, "1999");
    EXPECT_EQ(VEDoriro::g_scriptCore, outer.script().scriptCore());
    // The year shows that g_ctx is back. This shows that template requests reach the outer store
    // again too.
    EXPECT_EQ(runScript(outer, categoryScript, "string test()").text,
        outerTemplate->uuid().toStdString());
}

// Hosts normally go in the reverse order of their making. Here the older one goes first, so
// restoring simply what was current at construction would bring back a destroyed host's core.
TEST(ScriptHostPointers, HostsGoingOutOfOrderLeaveNoStalePointer)
{
    // Whatever was current before this test, null or not. The last host to go must give exactly
    // this back.
    VEDoriro::VEDoriroCore *before = VEDoriro::g_scriptCore;
    NlpTest::TestCore core;
    // Held by pointer so that the test picks the order of destruction; locals would go in reverse
    // order of declaration.
    auto first = std::make_unique<OVNLPInstance>(QString(), &core, nullptr, 0);
    auto second = std::make_unique<OVNLPInstance>(QString(), &core, nullptr, 0);
    first->setYear(1111);
    second->setYear(2222);
    VEDoriro::VEDoriroCore *secondCore = second->script().scriptCore();

    // The first host goes while the second one is current: the second one stays current.
    first.reset();
    EXPECT_EQ(VEDoriro::g_scriptCore, secondCore);
    EXPECT_EQ(runScript(*second, YearScript, "string test()").text, "2222");

    // A third host made now and gone again gives the second one back, although the host that
    // was current before the second one is gone.
    {
        OVNLPInstance third(QString(), &core, nullptr, 1);
        EXPECT_EQ(VEDoriro::g_scriptCore, third.script().scriptCore());
    }
    EXPECT_EQ(VEDoriro::g_scriptCore, secondCore);
    EXPECT_EQ(runScript(*second, YearScript, "string test()").text, "2222");

    // The first host was current when this one was made but is gone by now, so the pointer has to
    // skip it and return to the value from before both.
    second.reset();
    EXPECT_EQ(VEDoriro::g_scriptCore, before);
}

// Initialisers of script globals run inside Build(), before any script function is called by the
// host, so the budget must cover that run as well.
TEST(ScriptHostBudget, GlobalInitialisersOfAModuleAreHeldToTheBudget)
{
    // The budget is shared by all hosts of the process. It is put back at the end, and the checks
    // in between are EXPECTs, so a failed one does not leave the short budget to later tests.
    const int saved = OVNLPScript::timeBudget();
    OVNLPScript::setTimeBudget(100);
    {
        NlpTest::TestCore core;
        OVNLPInstance instance(QString(), &core, nullptr, 0);
        asIScriptEngine *engine = instance.script().engine();
        // The count runs on across tests, so only its difference is compared.
        const int stoppedBefore = VEDoriro::ScriptRunGuard::stoppedEngineRuns().count;
        asIScriptModule *module = engine->GetModule("endless", asGM_ALWAYS_CREATE);
        // The script compiles, but g needs the result of f, which never returns; without the
        // budget Build() would hang.
        module->AddScriptSection("script", "int f() { while (true) {} return 1; } int g = f();");
        // This code means that compiling succeeded and initialising the globals did not. A mistake
        // in the script text would give a different error.
        EXPECT_EQ(module->Build(), asINIT_GLOBAL_VARS_FAILED);
        EXPECT_EQ(VEDoriro::ScriptRunGuard::stoppedEngineRuns().count, stoppedBefore + 1);
        module->Discard();
    }
    OVNLPScript::setTimeBudget(saved);
    EXPECT_EQ(OVNLPScript::timeBudget(), saved);
}

// --- Template requests ----------------------------------------------------------------------

// A core that records the templates it is asked to fetch (the host asks for a chosen template
// that is not loaded yet).
class FetchRecordingCore : public NlpTest::TestCore
{
public:
    // Both kinds of fetch go into one list and load nothing, so a test sees which template was
    // chosen but not by which of the two calls it was fetched.
    void dynamicObjectFetch(LTTemplate *templ, OVNLPStatus *) override { fetched.append(templ); }
    void dynamicMaterialFetch(LTTemplate *templ, OVNLPStatus *) override { fetched.append(templ); }
    QList<LTTemplate *> fetched;
};

// Four object templates around the year 2000: oldChair (1800 to 1850) and lamp (from 2500) are out
// of time, officeChair and stool have no limits. Name, style and tags overlap, so each request
// turns on one rule.
class TemplateRequests : public ::testing::Test
{
protected:
    TemplateRequests()
    {
        instance.setYear(2000);
        oldChair = add("chair", "seat", "1800", "1850", "rustic", "");
        officeChair = add("chair", "", "", "", "modern", "office, desk");
        // The mixed case and stray blanks are deliberate: "seat" and "chair" must still match this
        // list of alternatives.
        stool = add("stool", "Seat,  Chair ", "", "", "rustic", "");
        lamp = add("lamp", "", "2500", "", "", "");
    }
    LTTemplate *add(const char *name, const char *alternatives, const char *from, const char *to,
        const char *style, const char *tags)
    {
        LTTemplate *templ
            = core.store.addObjectTemplate(QLatin1String(name), QLatin1String(alternatives));
        templ->setTimeFrom(QLatin1String(from));
        templ->setTimeTo(QLatin1String(to));
        templ->setStyle(QLatin1String(style));
        templ->setTags(QLatin1String(tags));
        // A file that is not there: nothing can be loaded of these templates.
        templ->setFileName(missingFiles.filePath(QLatin1String(name) + QStringLiteral(".xml")));
        return templ;
    }
    // The template the host chose for the request: the one it fetched (none of these has a
    // file, so nothing is loaded).
    LTTemplate *choose(
        const QString &name, const QString &style = QString(), const QString &tags = QString())
    {
        // Cleared first, so that the list holds this request's fetch only.
        core.fetched.clear();
        EXPECT_EQ(instance.script().loadTemplate(
                      true, &core.scene.root, name, -1, style, tags, QString()),
            nullptr);
        EXPECT_LE(core.fetched.size(), 1);
        // An empty list gives a null pointer here, which stands for no template chosen.
        return core.fetched.value(0);
    }

    // Members are built in this order and destroyed in reverse. The folder and the core must come
    // before the instance, which takes the core's address, and the constructor's body can then use
    // all three.
    QTemporaryDir missingFiles;
    FetchRecordingCore core;
    OVNLPInstance instance {QString(), &core, nullptr, 0};
    LTTemplate *oldChair;
    LTTemplate *officeChair;
    LTTemplate *stool;
    LTTemplate *lamp;
};

TEST_F(TemplateRequests, ChoiceGoesByUuidNameTimeStyleAndTags)
{
    struct Case
    {
        const char *what;
        QString name;
        const char *style;
        const char *tags;
        LTTemplate *expected;
    };
    // Time outweighs an equal match: "seat" fits oldChair and stool, but 2000 lies outside 1800 to
    // 1850, so stool wins. Lamp is still chosen when nothing else matches, though it starts in
    // 2500.
    const Case cases[] = {
        {"uuid in upper case, out of time", lamp->uuid().toUpper(), "", "", lamp},
        {"only match, out of time", QStringLiteral("lamp"), "", "", lamp},
        {"name in upper case", QStringLiteral("CHAIR"), "modern", "", officeChair},
        {"alternative name, in time", QStringLiteral("seat"), "", "", stool},
        {"style", QStringLiteral("chair"), "rustic", "", stool},
        {"tags", QStringLiteral("chair"), "", "desk", officeChair},
        {"every template", QString(), "rustic", "", stool},
        {"no match", QStringLiteral("sofa"), "", "", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(choose(c.name, QLatin1String(c.style), QLatin1String(c.tags)), c.expected);
    }
}

// For "chair" without style or tags, oldChair drops out by time, which leaves officeChair and
// stool level.
TEST_F(TemplateRequests, EqualScoresDrawWithTheSeedCounter)
{
    for (unsigned seed : {11u, 12u, 13u, 14u}) {
        SCOPED_TRACE(seed);
        // The seed is set twice: once to learn what randomInt draws from it, and again so that the
        // host's choice starts from the same state. Index 0 is officeChair, as it was added before
        // stool.
        gNlpSeed = seed;
        const int index = OVNLPUtilities::randomInt(0, 1);
        gNlpSeed = seed;
        EXPECT_EQ(choose(QStringLiteral("chair")), index == 0 ? officeChair : stool);
        // One draw moves the counter by one, from 11 to 12 for instance. A second draw would shift
        // every later random choice of the parse.
        EXPECT_EQ(gNlpSeed, seed + 1u);
    }
}

TEST_F(TemplateRequests, MaterialsComeFromTheMaterialTemplates)
{
    LTTemplate *oak = core.store.addMaterialTemplate(QStringLiteral("Oak"));
    oak->setFileName(missingFiles.filePath(QStringLiteral("oak.xml")));
    core.fetched.clear();
    // The first argument selects the store: false asks the material templates, true the object
    // templates. The same name asked as an object below finds nothing.
    EXPECT_EQ(instance.script().loadTemplate(
                  false, &core.scene.root, QStringLiteral("oak"), -1, {}, {}, {}),
        nullptr);
    EXPECT_EQ(core.fetched, QList<LTTemplate *> {oak});
    core.fetched.clear();
    EXPECT_EQ(instance.script().loadTemplate(
                  true, &core.scene.root, QStringLiteral("oak"), -1, {}, {}, {}),
        nullptr);
    EXPECT_TRUE(core.fetched.isEmpty());
}

TEST_F(TemplateRequests, ScriptsLoadATemplateFileIntoTheirGraph)
{
    // A template file holding one object graph "crate" with a transform.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("crate.xml"));
    {
        // The inner block closes the file before the script asks for it, so the whole document has
        // been written by then.
        LTOVNodes::OVNodeGraph source {nullptr, nullptr};
        LTNodes::NodeGraph *graph = source.addSubGraph(-1);
        graph->setName(QStringLiteral("crate"));
        ASSERT_NE(graph->addNode(QStringLiteral("geometry.afftrans"), -1), nullptr);
        // The caller owns the document that store() returns.
        std::unique_ptr<QDomDocument> document(
            source.store(QList<LTNodes::Node *> {graph}, true, false, false));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(document->toByteArray(1));
    }
    LTTemplate *crate = core.store.addObjectTemplate(QStringLiteral("crate"));
    crate->setFileName(path);

    // "CRATE" checks that case is ignored, and "sofa" that an unknown name gives a null handle
    // rather than a script exception.
    const Outcome outcome = runScript(instance,
        "string test() { NodeGraph@ g = g_ctx.rootGraph().loadObjectTemplate(\"CRATE\");"
        " NodeGraph@ none = g_ctx.rootGraph().loadObjectTemplate(\"sofa\");"
        " return (g is null ? \"null\" : g.name()) + \" \" + (none is null); }",
        "string test()");
    ASSERT_TRUE(outcome.finished()) << outcome.run.exceptionText.toStdString();
    EXPECT_EQ(outcome.text, "crate true");
    // The loaded graph is expected as the last node of the scene root; toNodeGraph() gives null
    // for a node of another kind.
    LTNodes::NodeGraph *loaded = core.scene.root.lastNode()->toNodeGraph();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->name(), QStringLiteral("crate"));
    LTNGObject *object = LTNGObject::objectOf(loaded);
    ASSERT_NE(object, nullptr);
    // The object keeps the uuid of its template, which links it to the template even though both
    // graph and template are named "crate".
    EXPECT_EQ(object->basedOnTemplateUuid(), crate->uuid());
}

// Stool has no type and must not turn up in any list. An empty sub-category accepts every
// sub-type, while "desk" excludes lamp, which has none.
TEST_F(TemplateRequests, CategoryListsMatchTypeAndSubTypeIgnoringCase)
{
    oldChair->setType(QStringLiteral("Furniture"));
    oldChair->setSubType(QStringLiteral("Chairs"));
    officeChair->setType(QStringLiteral("furniture"));
    officeChair->setSubType(QStringLiteral("office"));
    lamp->setType(QStringLiteral("Lighting"));
    struct Case
    {
        const char *category;
        const char *subCategory;
        QStringList expected;
    };
    const Case cases[] = {
        {"FURNITURE", "", {oldChair->uuid(), officeChair->uuid()}},
        {"furniture", "chairs", {oldChair->uuid()}},
        {"lighting", "desk", {}},
        {"garden", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.category);
        EXPECT_EQ(instance.script().getTemplateCategoryList(
                      true, QLatin1String(c.category), QLatin1String(c.subCategory)),
            c.expected);
    }
    // Through the object model, style and tags play no part.
    const Outcome outcome = runScript(instance,
        "string test() { return \"\" + g_ctx.rootGraph().getObjectTemplateCategoryList("
        "\"furniture\", \"\", \"rustic\", \"none\").count(); }",
        "string test()");
    // If style counted, only oldChair would be left, and the tag "none" fits neither template; 2
    // shows that both were ignored.
    EXPECT_EQ(outcome.text, "2");
}

} // namespace
