// The parse script host and the parse API as scripts see it: small scripts compiled on a host's
// engine and run under the run guard, over scenes of real nodes and templates of a test store.

#include "nlptestcore.h"

#include "ovnlpexpression.h"
#include "ovnlpinstance.h"
#include "ovnlpinstancecontext.h"
#include "ovnlpnoun.h"
#include "ovnlpobject.h"
#include "ovnlpscript.h"
#include "ovnlputilities.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltn_nodegraph.h"
#include "ltu_random.h"

#include "scriptrunguard.h"
#include "vedorirocore.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>

#include <scriptarray.h>
#include <scriptmath.h>
#include <scriptstdstring.h>

#include <functional>
#include <memory>

using namespace AngelScript;

namespace {

// What a script function gave back.
struct Outcome
{
    VEDoriro::ScriptRunGuard::Result run;
    std::string text;
    float value = 0.0f;
    bool finished() const { return run.finished(); }
};

using Arguments = std::function<void(asIScriptContext *)>;

// Compiles code into a module of the host's engine, runs the function of that declaration (its
// arguments set by arguments) under the run guard and gives back its string or float result.
// A compile error fails the test with the parse's error texts.
Outcome runScript(OVNLPInstance &instance, const std::string &code, const char *declaration,
    const Arguments &arguments = {})
{
    Outcome outcome;
    asIScriptEngine *engine = instance.script().engine();
    asIScriptModule *module = engine->GetModule("test", asGM_ALWAYS_CREATE);
    module->AddScriptSection("test", code.c_str());
    const int built = module->Build();
    EXPECT_GE(built, 0) << instance.errorText().join('\n').toStdString();
    asIScriptFunction *function = module->GetFunctionByDecl(declaration);
    if (!function) {
        ADD_FAILURE() << "no function " << declaration;
        module->Discard();
        return outcome;
    }
    asIScriptContext *context = engine->CreateContext();
    context->Prepare(function);
    if (arguments)
        arguments(context);
    outcome.run = VEDoriro::ScriptRunGuard(OVNLPScript::timeBudget()).execute(context);
    if (outcome.finished()) {
        const int typeId = function->GetReturnTypeId();
        if (typeId == asTYPEID_FLOAT)
            outcome.value = context->GetReturnFloat();
        else if (typeId == engine->GetTypeIdByDecl("string"))
            outcome.text = *static_cast<std::string *>(context->GetAddressOfReturnValue());
    }
    context->Release();
    module->Discard();
    return outcome;
}

// Counts the warnings Qt logs while it lives.
class WarningCounter
{
public:
    WarningCounter()
    {
        s_count = 0;
        m_previous = qInstallMessageHandler(&handler);
    }
    ~WarningCounter() { qInstallMessageHandler(m_previous); }
    int count() const { return s_count; }

private:
    static void handler(QtMsgType type, const QMessageLogContext &, const QString &)
    {
        if (type == QtWarningMsg || type == QtCriticalMsg)
            ++s_count;
    }
    static int s_count;
    QtMessageHandler m_previous;
};
int WarningCounter::s_count = 0;

// A parse over the test core's scene, with helpers that make nouns and objects.
class ScriptApi : public ::testing::Test
{
protected:
    OVNLPNoun *addNoun(const QList<LTNGObject *> &objects = {})
    {
        auto *noun = new OVNLPNoun(&instance);
        for (LTNGObject *object : objects)
            noun->addNounObject(object);
        instance.addNoun(noun, true);
        return noun;
    }

    NlpTest::TestCore core;
    OVNLPInstance instance {QString(), &core, nullptr, 0};
};

// --- Registration -------------------------------------------------------------------------------

struct TypeMembers
{
    const char *name;
    asUINT methods;
    asUINT properties;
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

void expectParseTypes(asIScriptEngine *engine)
{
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
    EXPECT_EQ(declaration, "Instance@");
    EXPECT_EQ(instance.script().scriptCore(), VEDoriro::g_scriptCore);
}

TEST(ScriptHostRegistration, WithoutGlobalContextTheTypesStandAlone)
{
    asIScriptEngine *engine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    RegisterStdString(engine);
    RegisterScriptMath(engine);
    RegisterScriptArray(engine, true);
    {
        VEDoriro::VEDoriroCore core;
        core.registerScriptFunctions(engine);
        WarningCounter warnings;
        OVNLPScript::registerScriptFunctions(engine, false);
        EXPECT_EQ(warnings.count(), 0);
        expectParseTypes(engine);
        std::string declaration;
        EXPECT_EQ(globalContexts(engine, declaration), 0);
    }
    engine->ShutDownAndRelease();
}

// --- Noun -----------------------------------------------------------------------------------

TEST_F(ScriptApi, PositionRecordsFollowTheLookingAtMode)
{
    struct Case
    {
        const char *what;
        bool lookingAt;
        const char *body;
        bool range;
        const char *expected;
    };
    const Case cases[] = {
        {"position", false, "n.setPosX(2.5);", false, "2.5 true false"},
        {"range after position", false, "n.setPosX(2.5); n.setRangeX(1, 3);", true,
            "2.5 false true 1 3"},
        {"looking at", true, "n.setPosX(4);", false, "0 true false"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        OVNLPNoun *noun = addNoun();
        noun->setExtensionLookingAtMode(c.lookingAt);
        const std::string extra = c.range ? " + \" \" + n.rangeMinX + \" \" + n.rangeMaxX" : "";
        const std::string code = "string test() { Noun@ n = g_ctx.nounOfId("
            + std::to_string(noun->id()) + "); " + c.body
            + " return \"\" + n.posX + \" \" + n.posXIsValid() + \" \" + n.rangeXIsValid()" + extra
            + "; }";
        const Outcome outcome = runScript(instance, code, "string test()");
        ASSERT_TRUE(outcome.finished()) << outcome.run.exceptionText.toStdString();
        EXPECT_EQ(outcome.text, c.expected);
        if (c.lookingAt) {
            EXPECT_FLOAT_EQ(noun->lookingAtPosition.posX, 4.0f);
            EXPECT_FALSE(noun->extensionPosition.posXValid);
        }
    }
}

TEST_F(ScriptApi, BoxesComeBackByValue)
{
    NlpScene::Part cube = core.scene.addCube(1.0f, 2.0f, 3.0f, 2.0f, 4.0f, 6.0f);
    core.scene.update();
    OVNLPNoun *noun = addNoun({cube.object});
    const std::string prefix
        = "string text(BBox b) { return \"\" + b.minX + \" \" + b.maxX + \" \" + b.minY + \" \" "
          "+ b.maxY + \" \" + b.minZ + \" \" + b.maxZ + \" \" + b.sizeX + \" \" + b.sizeY + \" \" "
          "+ b.sizeZ + \" \" + b.halfSizeX + \" \" + b.halfSizeY + \" \" + b.halfSizeZ; }\n"
          "string test() { Noun@ n = g_ctx.nounOfId("
        + std::to_string(noun->id()) + "); return ";
    struct Case
    {
        const char *call;
        const char *expected;
    };
    const Case cases[] = {
        {"n.objectBBox(0)", "0 2 0 4 0 6 2 4 6 1 2 3"},
        {"n.objectBBox(-1)", "0 0 0 0 0 0 0 0 0 0 0 0"},
        {"n.objectBBox(n.objectCount())", "0 0 0 0 0 0 0 0 0 0 0 0"},
        {"n.bbox()", "0 2 0 4 0 6 2 4 6 1 2 3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.call);
        const Outcome outcome
            = runScript(instance, prefix + "text(" + c.call + "); }", "string test()");
        ASSERT_TRUE(outcome.finished()) << outcome.run.exceptionText.toStdString();
        EXPECT_EQ(outcome.text, c.expected);
    }
}

TEST_F(ScriptApi, UnrotatedBoxExchangesExtentsOnlyInsideTheQuarterTurns)
{
    struct Case
    {
        float angle;
        bool exchanged;
    };
    const Case cases[] = {
        {90.0f, true}, {-90.0f, true}, {100.0f, true}, {45.0f, false}, {135.0f, false},
        {-45.0f, false}, {-135.0f, false}, {0.0f, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.angle);
        NlpScene::Part cube = core.scene.addCube(1.0f, -3.0f, 0.0f, 2.0f, 4.0f, 1.0f, c.angle);
        core.scene.update();
        OVNLPNoun *noun = addNoun({cube.object});
        const std::string code = "string test() { Noun@ n = g_ctx.nounOfId("
            + std::to_string(noun->id())
            + "); BBox b = n.bbox(); BBox u = n.unrotatedBBox();"
              " if (u.minX == b.minY && u.maxX == b.maxY && u.minY == b.minX && u.maxY == b.maxX"
              " && u.sizeX == b.sizeY) return \"exchanged\";"
              " if (u.minX == b.minX && u.maxY == b.maxY && u.sizeX == b.sizeX) return \"kept\";"
              " return \"other\"; }";
        const Outcome outcome = runScript(instance, code, "string test()");
        ASSERT_TRUE(outcome.finished()) << outcome.run.exceptionText.toStdString();
        EXPECT_EQ(outcome.text, c.exchanged ? "exchanged" : "kept");
    }
}

// --- Missing objects ------------------------------------------------------------------------

TEST_F(ScriptApi, MissingObjectsStopTheScriptWithTheirText)
{
    NlpScene::Part cube = core.scene.addCube(0, 0, 0, 1, 1, 1);
    OVNLPNoun *noun = addNoun({cube.object});
    OVNLPNoun *partner = addNoun();
    noun->posRelativeTo()[0] = partner;

    // The expression does not own its results (the expression parser does).
    const auto owned = std::make_unique<OVNLPExpResult>();
    OVNLPExpResult *result = owned.get();
    OVNLPExpression expression;
    expression.addResult(noun, result);

    struct Case
    {
        const char *body;
        const char *exception;
    };
    const std::string id = std::to_string(noun->id());
    const Case cases[] = {
        {"g_ctx.nounOfId(77).id();", "No noun with id 77"},
        {"g_ctx.nounOfId(NOUN).posRelativeNounY().id();",
            "No noun the Y position is relative to"},
        {"g_ctx.currentInstanceTextObject().name();", "No instance text object"},
        {"e.resultAt(1);", "No result at index 1"},
        {"e.resultAt(-1);", "No result at index -1"},
        {"e.resultAt(0).nounAt(1);", "No noun at index 1"},
        {"OBJECT.findTransformByName(\"nothing\").posX = 1;", "No node named \"nothing\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        std::string body = c.body;
        if (body.find("NOUN") != std::string::npos)
            body.replace(body.find("NOUN"), 4, id);
        OVNLPObject *object = nullptr;
        if (body.find("OBJECT") != std::string::npos) {
            object = new OVNLPObject(cube.object, &instance);
            instance.setCurrentInstanceTextObject(object);
            body.replace(body.find("OBJECT"), 6, "g_ctx.currentInstanceTextObject()");
        }
        const Outcome outcome
            = runScript(instance, "void test(Expression &e) { " + body + " }",
                "void test(Expression &e)",
                [&](asIScriptContext *context) { context->SetArgAddress(0, &expression); });
        EXPECT_EQ(outcome.run.outcome, VEDoriro::ScriptRunGuard::Outcome::Exception);
        EXPECT_EQ(outcome.run.exceptionText.toStdString(), c.exception);
        instance.setCurrentInstanceTextObject(nullptr);
        if (object)
            object->release();
    }
    // The partner on X is still there for a script that asks for it.
    const Outcome found = runScript(instance,
        "string test() { return \"\" + g_ctx.nounOfId(" + id + ").posRelativeNounX().id(); }",
        "string test()");
    EXPECT_EQ(found.text, std::to_string(partner->id()));
}

// --- Expression results ---------------------------------------------------------------------

TEST_F(ScriptApi, ResultCopiesShareOnlyTheParsesVector)
{
    OVNLPNoun *noun = addNoun();
    const auto owned = std::make_unique<OVNLPExpResult>();
    OVNLPExpResult *result = owned.get();
    OVNLPExpression expression;
    result->x = 1.5f;
    result->text = QStringLiteral("oak");
    expression.addResult(noun, result);

    const std::string code = R"(
        string test(Expression &e)
        {
            ExpResult r = e.resultAt(0);
            r.x = 7;
            r.relative = false;
            r.vector.x = 2;
            ExpResult s = r;
            s.vector.y = 3;
            ExpResult own;
            own.vector.z = 4;
            ExpResult copyOfOwn = own;
            copyOfOwn.vector.z = 5;
            r = own;
            r.vector.z = 6;
            return "" + e.valueAt(0) + " " + e.textAt(0) + " " + s.x + " " + s.nouns() + " "
                + s.nounAt(0).id() + " " + own.vector.z + " " + copyOfOwn.vector.z + " "
                + r.vector.z;
        }
    )";
    const Outcome outcome
        = runScript(instance, code, "string test(Expression &e)", [&](asIScriptContext *context) {
              context->SetArgAddress(0, &expression);
          });
    ASSERT_TRUE(outcome.finished()) << outcome.run.exceptionText.toStdString();
    EXPECT_EQ(outcome.text, "1.5 oak 7 1 " + std::to_string(noun->id()) + " 4 5 6");
    // The copies changed their own numbers; their vector handles reached the parse's vector
    // until a copy of a script's own result replaced them.
    EXPECT_FLOAT_EQ(result->x, 1.5f);
    EXPECT_TRUE(result->relative);
    EXPECT_FLOAT_EQ(result->vector->x, 2.0f);
    EXPECT_FLOAT_EQ(result->vector->y, 3.0f);
    EXPECT_FLOAT_EQ(result->vector->z, 0.0f);
}

// --- Instance context -----------------------------------------------------------------------

TEST_F(ScriptApi, ContextVariablesAskTheTemplateFirstForValues)
{
    LTTemplate *table = core.store.addObjectTemplate(QStringLiteral("table"));
    table->setVariableValue(QStringLiteral("height"), 2);
    table->setVariableValue(QStringLiteral("legs"), 4);
    OVNLPInstanceContext context;
    context.contextTemplate = table;
    context.variables.insert(QStringLiteral("height"), 5);
    context.variables.insert(QStringLiteral("round"), true);
    context.variables.insert(QStringLiteral("wood"), QStringLiteral("oak"));

    const std::string code = R"(
        string test(InstanceContext &c)
        {
            return "" + c.getValueForVariable("height") + " " + c.containsVariable("height") + " "
                + c.getValueForVariable("legs") + " " + c.containsVariable("legs") + " "
                + c.getValueForVariable("none") + " " + c.getBooleanForVariable("round") + " "
                + c.getBooleanForVariable("none") + " " + c.getStringForVariable("wood") + " "
                + c.getStringForVariable("legs") + " [" + c.getStringForVariable("none") + "]";
        }
    )";
    const Outcome outcome = runScript(instance, code, "string test(InstanceContext &c)",
        [&](asIScriptContext *script) { script->SetArgAddress(0, &context); });
    ASSERT_TRUE(outcome.finished()) << outcome.run.exceptionText.toStdString();
    EXPECT_EQ(outcome.text, "2 true 4 false 0 true false oak 4 []");
}

TEST_F(ScriptApi, SubstitutionReplacesEveryPlaceholder)
{
    struct Case
    {
        const char *call;
        const char *expected;
    };
    const Case cases[] = {
        {"c.substituteVariableValue(\"w=W\", \"W\", 0.5)", "w=0.5"},
        {"c.substituteVariableValue(\"w=W\", \"W\", 2)", "w=2"},
        {"c.substituteVariableValue(\"W*W\", \"W\", 1234567)", "1.23457e+06*1.23457e+06"},
        {"c.substituteVariableValue(\"w=W\", \"\", 2)", "w=W"},
        {"c.substituteVariableValue(\"w=W\", \"w\", 2)", "2=W"},
        {"c.substituteVariableString(\"a-X-X\", \"X\", \"XX\")", "a-XX-XX"},
        {"c.substituteVariableString(\"\\u00e9t\\u00e9\", \"t\", \"T\")", "\xc3\xa9T\xc3\xa9"},
    };
    OVNLPInstanceContext context;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.call);
        const Outcome outcome = runScript(instance,
            std::string("string test(InstanceContext &c) { return ") + c.call + "; }",
            "string test(InstanceContext &c)",
            [&](asIScriptContext *script) { script->SetArgAddress(0, &context); });
        ASSERT_TRUE(outcome.finished()) << outcome.run.exceptionText.toStdString();
        EXPECT_EQ(outcome.text, c.expected);
    }
}

TEST_F(ScriptApi, RandomFloatsDrawFromTheSeedCounter)
{
    OVNLPInstanceContext context;
    const unsigned seed = 777u;
    gNlpSeed = seed;
    const Outcome outcome = runScript(instance,
        "string test(InstanceContext &c) { return \"\" + c.getRandomFloat(3, 3) + \" \""
        " + c.getRandomFloat(0, 1) + \" \" + c.getRandomFloat(10, 20); }",
        "string test(InstanceContext &c)",
        [&](asIScriptContext *script) { script->SetArgAddress(0, &context); });
    ASSERT_TRUE(outcome.finished()) << outcome.run.exceptionText.toStdString();
    EXPECT_EQ(gNlpSeed, seed + 3u);
    const QStringList values = QString::fromStdString(outcome.text).split(' ');
    ASSERT_EQ(values.size(), 3);
    EXPECT_EQ(values[0], QStringLiteral("3"));
    VAZevir::UniformRandomGen second(seed + 1u, 1.0f, 0.0f);
    VAZevir::UniformRandomGen third(seed + 2u, 10.0f, 10.0f);
    EXPECT_NEAR(values[1].toFloat(), second.get(), 1e-5f);
    EXPECT_NEAR(values[2].toFloat(), third.get(), 1e-4f);
    EXPECT_GE(values[2].toFloat(), 10.0f);
    EXPECT_LT(values[2].toFloat(), 20.0f);
}

// --- Instance -------------------------------------------------------------------------------

TEST_F(ScriptApi, RandomArrangementTellsWhetherTheNounHadObjects)
{
    NlpScene::Part cube = core.scene.addCube(0, 0, 0, 1, 1, 1);
    core.scene.update();
    OVNLPNoun *withObjects = addNoun({cube.object});
    OVNLPNoun *empty = addNoun();
    const std::string code = "string test() { return \"\" + g_ctx.randomArrangeNounObjects("
                             "g_ctx.nounOfId("
        + std::to_string(withObjects->id()) + ")) + \" \" + g_ctx.randomArrangeNounObjects("
        + "g_ctx.nounOfId(" + std::to_string(empty->id()) + ")); }";
    const Outcome outcome = runScript(instance, code, "string test()");
    ASSERT_TRUE(outcome.finished()) << outcome.run.exceptionText.toStdString();
    EXPECT_EQ(outcome.text, "true false");
}

} // namespace
