// The entry points of the parse script host: the translation of a text with script blocks into
// a script, and the extension classes and script functions run in the host's engine.

#include "nlptestcore.h"

#include "ovnlp.h"
#include "ovnlpexpparser.h"
#include "ovnlpexpression.h"
#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"
#include "ovnlpscript.h"
#include "ovnlputilities.h"

#include "ltf_adjective.h"
#include "lton_nodegraph.h"
#include "nodetransform.h"
#include "scriptconsent.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

#include <angelscript.h>

namespace {

TEST(EmbeddedScriptParser, TranslatesPlainTextVariablesAndBlocks)
{
    struct Case
    {
        const char *text;
        const char *script; // after the start text "\nstring text;\n"
    };
    const Case cases[] = {
        // Plain words with their trailing blank, the block as written, one line joining the rest.
        {"a box <? int n = 3; ?>with $n legs",
            "text+=\"a box \";\n int n = 3; text+=\"with \" + n + \" legs\";\n"},
        // A name ends at a comma or a full stop, which stay in the text.
        {"<?\?>$n, then $m.", "text+=\"\" + n + \", then \" + m + \".\";\n"},
        // ... and at a blank, a quote or a line end; a name may run to the end.
        {"$a'$b\"$c", "text+=\"\" + a + \"'\" + b + \"\\\"\" + c + \"\";\n"},
        // Only double quotes are escaped; a backslash stays as it is.
        {"say \"hi\" a\\b", "text+=\"say \\\"hi\\\" a\\b\";\n"},
        // Each line is flushed; the line break is not carried; a run of breaks counts once.
        {"one\r\n\ntwo", "text+=\"one\";\ntext+=\"two\";\n"},
        // A break with nothing pending gives a line feed of its own.
        {"\n\nx", "\ntext+=\"x\";\n"},
        // White space before a block is dropped; inside a block nothing is translated.
        {"  <? string s = \"$x\"; ?>", " string s = \"$x\"; "},
        // A block that is not closed runs to the end.
        {"a<? int k;", "text+=\"a\";\n int k;"},
        // A "#" comment gives way to one blank, joining the lines.
        {"a # note\nb", "text+=\"a  b\";\n"},
    };
    OVNLPInstance instance(QString(), nullptr, nullptr, 0);
    for (const Case &c : cases) {
        EXPECT_EQ(instance.script().embeddedScriptParser(QString::fromUtf8(c.text)),
            QStringLiteral("\nstring text;\n") + QString::fromUtf8(c.script))
            << c.text;
    }
}

} // namespace

// --- Entries run in the host's engine ------------------------------------------------------------

namespace {

using NlpScene::Part;

// A parse of its own on the small scene with an extension store in a temporary folder, the
// application's settings pointed at another temporary folder while the case runs, and a script
// budget of 200 ms.
class ScriptEntries : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_budget = OVNLPScript::timeBudget();
        OVNLPScript::setTimeBudget(200);
        extensions = std::make_unique<OVNLPExtensionEngine>(m_root.path());
        instance = std::make_unique<OVNLPInstance>(QString(), &core, nullptr, 0);
        instance->setExtensionEngine(extensions.get());
        ASSERT_NE(instance->script().engine(), nullptr);
    }

    void TearDown() override
    {
        instance.reset();
        OVNLPScript::setTimeBudget(m_budget);
    }

    // An extension named name, whose class name is the store's form of it; "%1" in code stands
    // for that class name.
    OVNLPExtension *addExtension(OVNLPExtension::ExtensionType type, const QString &name,
        const QStringList &language, const QString &code)
    {
        auto *extension = new OVNLPExtension;
        extension->setName(name);
        extension->setClassName(name);
        extension->setType(type);
        extension->setSupportedLanguage(language);
        extension->setCode(QString(code).replace(QLatin1String("%1"), extension->className()));
        extensions->addExtension(extension);
        return extension;
    }
    OVNLPExtension *addUnit(const QString &name, const QString &word, const QString &body)
    {
        return addExtension(OVNLPExtension::LengthUnit, name, {word},
            QStringLiteral("class %1 { float convertToMeter( float value ) { ") + body
                + QStringLiteral(" } }"));
    }
    OVNLPScript &script() { return instance->script(); }
    AngelScript::asIScriptEngine *engine() { return script().engine(); }
    QStringList errors() const { return instance->errorText(); }
    void allowDownloadedCode()
    {
        QSettings().setValue(QStringLiteral("Scripts::RunDownloadedCode"), true);
    }

    NlpTest::TestCore core;
    std::unique_ptr<OVNLPExtensionEngine> extensions;
    std::unique_ptr<OVNLPInstance> instance;

private:
    QTemporaryDir m_root;
    NlpTest::SettingsSandbox m_settings {QStringLiteral("ScriptEntriesTest")};
    int m_budget = 0;
};

const char *const ErrorHead = "<font color='#ff0000'>Extension Error</font>: ";
const char *const ScriptErrorHead = "<font color='#ff0000'>Script Error</font>: ";

TEST_F(ScriptEntries, LengthUnitsConvertWithTheFirstExtensionOfTheWord)
{
    addUnit(
        QStringLiteral("Feet"), QStringLiteral("feet"), QStringLiteral("return value * 0.3048;"));
    addUnit(QStringLiteral("Metre"), QStringLiteral("m"), QStringLiteral("return value;"));
    addUnit(
        QStringLiteral("Centimetre"), QStringLiteral("cm"), QStringLiteral("return value * 0.01;"));
    // "yard" stands first in a direction's language: that class has no conversion method.
    addExtension(OVNLPExtension::Direction, QStringLiteral("Yardstick"), {QStringLiteral("yard")},
        QStringLiteral("class %1 { void direction( Vector &vector ) { } }"));
    addUnit(
        QStringLiteral("Yard"), QStringLiteral("yard"), QStringLiteral("return value * 0.9144;"));

    EXPECT_FLOAT_EQ(script().executeLengthUnitConversion(QStringLiteral("feet"), 10.0f), 3.048f);
    const AngelScript::asUINT modules = engine()->GetModuleCount();
    // The second use reuses the module.
    EXPECT_FLOAT_EQ(script().executeLengthUnitConversion(QStringLiteral("feet"), 10.0f), 3.048f);
    EXPECT_EQ(engine()->GetModuleCount(), modules);
    EXPECT_FLOAT_EQ(script().executeLengthUnitConversion(QStringLiteral("yard"), 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(script().executeLengthUnitConversion(QStringLiteral("league"), 1.0f), 0.0f);
    // A unit installed later is found (what was looked up before does not stand in the way).
    addUnit(
        QStringLiteral("League"), QStringLiteral("league"), QStringLiteral("return value * 4828;"));
    EXPECT_FLOAT_EQ(script().executeLengthUnitConversion(QStringLiteral("league"), 1.0f), 4828.0f);

    // The expression parser's "{lu}" path, with the parse's unit words.
    OVNLPInstance::setLengthUnits(
        extensions->getExtensionLanguageOfType(OVNLPExtension::LengthUnit));
    instance->setText(QStringLiteral("10 m and 250 cm"));
    const float expected[] = {10.0f, 2.5f};
    int start = 0;
    for (float metres : expected) {
        int end = instance->tokens().size();
        OVNLPExpression *expression
            = instance->parser().findExpression(start, end, {QStringLiteral("{lu}")}, true);
        ASSERT_NE(expression, nullptr);
        ASSERT_EQ(expression->resultCount(), 1);
        EXPECT_FLOAT_EQ(expression->resultPtrAt(0)->x, metres);
        start = end + 1;
    }
    OVNLPInstance::setLengthUnits({});
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

TEST_F(ScriptEntries, AClassThatDoesNotCompileIsReportedOncePerParse)
{
    addExtension(OVNLPExtension::Direction, QStringLiteral("Broken Direction"),
        {QStringLiteral("aslant")},
        QStringLiteral("class %1 { void direction( Vector &vector ) { vector.x = nope; } }"));
    addUnit(QStringLiteral("Broken Unit"), QStringLiteral("bu"), QStringLiteral("return nope;"));
    OVNLPExpResult result;
    script().executeDirectionVector(instance.get(), QStringLiteral("aslant"), &result);
    const QStringList first = errors();
    ASSERT_FALSE(first.isEmpty());
    for (const QString &line : first) {
        EXPECT_TRUE(line.startsWith(QLatin1String(ErrorHead))) << line.toStdString();
        EXPECT_TRUE(line.endsWith(QLatin1String(" in <i>Broken Direction</i>")))
            << line.toStdString();
    }
    // The length entry leaves the current extension as it was.
    EXPECT_FLOAT_EQ(script().executeLengthUnitConversion(QStringLiteral("bu"), 2.0f), 0.0f);
    const QStringList both = errors();
    EXPECT_GT(both.size(), first.size());

    // Later uses give the default without new messages.
    script().executeDirectionVector(instance.get(), QStringLiteral("aslant"), &result);
    EXPECT_FLOAT_EQ(script().executeLengthUnitConversion(QStringLiteral("bu"), 2.0f), 0.0f);
    EXPECT_EQ(errors(), both);
    EXPECT_FLOAT_EQ(result.vector->x, 0.0f);
}

TEST_F(ScriptEntries, RunTimeFailuresAreReportedAndGiveTheDefault)
{
    addUnit(QStringLiteral("Thrower"), QStringLiteral("th"),
        QStringLiteral("int zero = 0;\nreturn value / zero;"));
    // A constructor that never ends: stopped once, then not run again in this parse.
    addExtension(OVNLPExtension::Direction, QStringLiteral("Endless"), {QStringLiteral("around")},
        QStringLiteral("class %1 { %1() { while (true) { } } "
                       "void direction( Vector &vector ) { vector.x = 1; } }"));

    EXPECT_FLOAT_EQ(script().executeLengthUnitConversion(QStringLiteral("th"), 2.0f), 0.0f);
    OVNLPExpResult result;
    QElapsedTimer timer;
    timer.start();
    script().executeDirectionVector(instance.get(), QStringLiteral("around"), &result);
    script().executeDirectionVector(instance.get(), QStringLiteral("around"), &result);
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_FLOAT_EQ(result.vector->x, 0.0f);
    EXPECT_EQ(errors(),
        QStringList({QLatin1String(ErrorHead)
                + QStringLiteral("Script exception: Divide by zero (line 2) in <i>Thrower</i>"),
            QLatin1String(ErrorHead)
                + QStringLiteral(
                    "Script aborted: it ran longer than 0.2 seconds in <i>Endless</i>")}));

    // The context kept from the stopped runs carries nothing of them into the next run.
    addUnit(QStringLiteral("Metre"), QStringLiteral("m"), QStringLiteral("return value;"));
    EXPECT_FLOAT_EQ(script().executeLengthUnitConversion(QStringLiteral("m"), 2.0f), 2.0f);
    EXPECT_FLOAT_EQ(script().executeLengthUnitConversion(QStringLiteral("th"), 2.0f), 0.0f);
    EXPECT_FLOAT_EQ(script().executeLengthUnitConversion(QStringLiteral("m"), 3.0f), 3.0f);
    EXPECT_EQ(errors().size(), 3);
}

TEST_F(ScriptEntries, DirectionsFillTheResultsVector)
{
    addExtension(OVNLPExtension::Direction, QStringLiteral("Sideways"),
        {QStringLiteral("[left|right]")},
        QStringLiteral("class %1 { void direction( Vector &vector ) { vector.x = -1; "
                       "vector.y = 0.5; vector.z = 2; } }"));
    OVNLPExpResult result;
    script().executeDirectionVector(instance.get(), QStringLiteral("right"), &result);
    EXPECT_FLOAT_EQ(result.vector->x, -1.0f);
    EXPECT_FLOAT_EQ(result.vector->y, 0.5f);
    EXPECT_FLOAT_EQ(result.vector->z, 2.0f);
    // No extension for the word: the vector stays as it is.
    OVNLPExpResult untouched;
    script().executeDirectionVector(instance.get(), QStringLiteral("up"), &untouched);
    EXPECT_FLOAT_EQ(untouched.vector->x, 0.0f);
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

TEST_F(ScriptEntries, InterfacesGetTheirGraphAndResolvedImports)
{
    const QString interfaceCode = QStringLiteral(
        "#import %1;\n#import NLPExtension_Helper;\n"
        "class %1 { void processInterface( Instance &instance, NodeGraph &graph, "
        "Expression& exp ) { instance.addResponse( helper() + graph.name() ); } }");
    // Imports itself and a helper: built once, with the helper once, and run once per call.
    OVNLPExtension *interface = addExtension(
        OVNLPExtension::Interface, QStringLiteral("Windows"), {}, interfaceCode);
    addExtension(OVNLPExtension::Tools, QStringLiteral("Helper"), {},
        QStringLiteral("#import NLPExtension_Windows;\nstring helper() { return \"got \"; }"));
    OVNLPExtension *missing = addExtension(
        OVNLPExtension::Interface, QStringLiteral("No Method"), {}, QStringLiteral("class %1 { }"));
    OVNLPExtension *broken = addExtension(
        OVNLPExtension::Interface, QStringLiteral("Broken"), {}, QStringLiteral("class %1 {"));

    OVNLPExpression expression;
    expression.setExtension(interface);
    // Without an object the graph is an empty free-standing one.
    EXPECT_TRUE(script().executeInterface(&expression, instance.get(), nullptr));
    Part part = core.scene.addCube(0, 0, 0, 1, 1, 1);
    part.object->nodeGraph()->setName(QStringLiteral("Cube"));
    EXPECT_TRUE(script().executeInterface(&expression, instance.get(), part.object));
    EXPECT_EQ(instance->responseText(),
        QStringList({QStringLiteral("#WDSG: got Graph"), QStringLiteral("#WDSG: got Cube")}));
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();

    expression.setExtension(missing);
    EXPECT_FALSE(script().executeInterface(&expression, instance.get(), part.object));
    expression.setExtension(broken);
    EXPECT_TRUE(script().executeInterface(&expression, instance.get(), part.object));
    EXPECT_FALSE(errors().isEmpty());
}

TEST_F(ScriptEntries, TransformScriptsApplyWhatTheyObtainedInOrder)
{
    Part part = core.scene.addCube(0, 0, 0, 1, 1, 1);
    part.transform->setName(QStringLiteral("T"));
    // The same node twice: both applied, the later one last.
    script().executeTransformScriptAttribute(instance.get(), part.object,
        QStringLiteral("void transformScript( Instance &instance, Object &object) {\n"
                       "Transform@ a = object.findTransformByName( \"T\" );\n"
                       "Transform@ b = object.findTransformByName( \"T\" );\n"
                       "b.posX = 2; a.posX = 1; a.scaleY = 3; }"));
    EXPECT_FLOAT_EQ(NlpScene::component(part.transform, "position", 0), 2.0f);
    EXPECT_FLOAT_EQ(NlpScene::component(part.transform, "scale", 1), 1.0f);
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();

    // An endless loop is stopped; what it obtained before is still applied.
    script().executeTransformScriptAttribute(instance.get(), part.object,
        QStringLiteral("void transformScript( Instance &instance, Object &object) {\n"
                       "Transform@ a = object.findTransformByName( \"T\" );\n"
                       "a.posZ = 5;\nwhile (true) { } }"));
    EXPECT_FLOAT_EQ(NlpScene::component(part.transform, "position", 2), 5.0f);
    EXPECT_EQ(errors(),
        QStringList(QLatin1String(ScriptErrorHead)
            + QStringLiteral("Script aborted: it ran longer than 0.2 seconds")));
}

TEST_F(ScriptEntries, NodeGraphScriptsGetTheContextOfTheOwningNoun)
{
    const QString code = QStringLiteral(
        "void nodeGraphScript( Instance &instance, InstanceContext &context, NodeGraph &graph ) "
        "{ instance.addResponse( graph.name() + \" \" + context.getStringForVariable( \"h\" ) ); "
        "}");
    Part owned = core.scene.addCube(0, 0, 0, 1, 1, 1);
    owned.object->nodeGraph()->setName(QStringLiteral("Owned"));
    Part alone = core.scene.addCube(0, 0, 0, 1, 1, 1);
    alone.object->nodeGraph()->setName(QStringLiteral("Alone"));
    auto *noun = new OVNLPNoun(instance.get());
    noun->addNounObject(owned.object);
    noun->instanceContext.variables.insert(QStringLiteral("h"), QStringLiteral("tall"));
    // A later reference to the same object does not own it.
    auto *reference = new OVNLPNoun(instance.get());
    reference->addNounObject(owned.object);
    reference->setIsReferenceTo(true);
    instance->addNoun(noun, true);
    instance->addNoun(reference, true);

    script().executeNodeGraphScriptAttribute(instance.get(), owned.object, code);
    // No noun owns it: an empty context of the call.
    script().executeNodeGraphScriptAttribute(instance.get(), alone.object, code);
    EXPECT_EQ(instance->responseText(),
        QStringList({QStringLiteral("#WDSG: Owned tall"), QStringLiteral("#WDSG: Alone ")}));
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

TEST_F(ScriptEntries, InstanceScriptsFillAGraphOfTheirOwnWhenNoneIsGiven)
{
    LTTemplate *templ = core.store.addObjectTemplate(QStringLiteral("Lamp"));
    auto *noun = new OVNLPNoun(instance.get());
    noun->setNounTemplate(templ);
    instance->addNoun(noun, true);
    const int rootNodes = core.scene.root.numNodes();

    // A script that adds nothing: the new sub-graph of the root ends with one transform.
    templ->setInstanceScript(QStringLiteral("void instanceScript( Instance &instance, "
                                            "InstanceContext &context, NodeGraph &graph ) { }"));
    LTNodes::NodeGraph *graph = script().executeInstanceScript(instance.get(), noun, nullptr);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(core.scene.root.numNodes(), rootNodes + 1);
    ASSERT_EQ(graph->numNodes(), 1);
    EXPECT_NE(dynamic_cast<LTTracer::NodeTransform *>(graph->nodeList().first()), nullptr);

    // Errors name the template; the name is not carried into later messages.
    templ->setInstanceScript(QStringLiteral("void instanceScript( Instance &instance, "
                                            "InstanceContext &context, NodeGraph &graph ) {\n"
                                            "int zero = 0; int n = 1 / zero; }"));
    EXPECT_EQ(script().executeInstanceScript(instance.get(), noun, graph), graph);
    script().executeUserScript(instance.get(), QStringLiteral("string text = nope;"));
    ASSERT_GE(errors().size(), 2);
    EXPECT_EQ(errors().first(),
        QLatin1String(ScriptErrorHead)
            + QStringLiteral("Script exception: Divide by zero (line 2) in Instance Script of: "
                             "<i>Lamp</i>"));
    EXPECT_FALSE(errors().last().contains(QLatin1String("Lamp"))) << errors().last().toStdString();
}

TEST_F(ScriptEntries, InstanceTextsSetTheLanguageOfTheContext)
{
    LTTemplate *templ = core.store.addObjectTemplate(QStringLiteral("Dining set"));
    templ->setInstanceText(QStringLiteral("<? string n = \"4\"; ?>a table with $n chairs"));
    auto *noun = new OVNLPNoun(instance.get());
    noun->setNounTemplate(templ);
    instance->addNoun(noun, true);
    script().executeInstanceTextScript(instance.get(), noun);
    EXPECT_EQ(noun->instanceContext.language, QStringLiteral("a table with 4 chairs"));

    templ->setInstanceText(QStringLiteral("a $missing chair"));
    script().executeInstanceTextScript(instance.get(), noun);
    ASSERT_FALSE(errors().isEmpty());
    EXPECT_TRUE(
        errors().last().endsWith(QLatin1String(" in Instance Text Script of: <i>Dining set</i>")))
        << errors().last().toStdString();
}

TEST_F(ScriptEntries, UserScriptsReplaceTheTextOfTheParse)
{
    struct Case
    {
        const char *text;
        const char *tokens; // the parse's tokens joined with blanks
        bool error;
    };
    const Case cases[] = {
        {"a box <? int n = 3; ?>with $n legs", "a box with 3 legs", false},
        {"<?\?>two chairs", "two chairs", false},
        {"<?\?>say \"hi\" to $who", "", true}, // who is declared nowhere
        {"$who is not translated", "$who is not translated", false}, // no block
        {"<? int zero = 0; int n = 1 / zero; ?>a box", "", true},
        {"<? while (true) { } ?>a box", "", true},
        {"the box, <? string c = \"red\"; ?>$c.", "the box red", false},
    };
    for (const Case &c : cases) {
        instance = std::make_unique<OVNLPInstance>(QString(), &core, nullptr, 0);
        instance->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(instance->tokens().join(QLatin1Char(' ')), QString::fromUtf8(c.tokens)) << c.text;
        EXPECT_EQ(instance->hasError(), c.error)
            << c.text << ": " << errors().join('\n').toStdString();
    }
    // A double quote of the plain text reaches the produced text as a double quote (the
    // tokenizer would treat it as a name's quote).
    EXPECT_EQ(
        script().executeUserScript(instance.get(),
            script().embeddedScriptParser(QStringLiteral("<?\?>say \"hi\" to $n<? int n = 2; ?>"))),
        QString());
    EXPECT_TRUE(instance->hasError()); // n is used before it is declared
    instance = std::make_unique<OVNLPInstance>(QString(), &core, nullptr, 0);
    EXPECT_EQ(script().executeUserScript(instance.get(),
                  script().embeddedScriptParser(QStringLiteral("<? int n = 2; ?>say \"hi\" $n"))),
        QStringLiteral("say \"hi\" 2"));
    // The stopped script names the limit.
    EXPECT_EQ(errors().size(), 0);
    instance->setText(QStringLiteral("<? while (true) { } ?>"));
    EXPECT_EQ(errors(),
        QStringList(QLatin1String(ScriptErrorHead)
            + QStringLiteral("Script aborted: it ran longer than 0.2 seconds")));
}

// With a window to ask through, a downloaded extension's code asks the user once in a parse,
// even though the parse lets the event loop run, and runs as the answer says; "always" allows
// downloaded code from then on.
TEST_F(ScriptEntries, ADownloadedExtensionAsksOncePerParseAndRunsAsTheUserAnswers)
{
    using Asker = VEDoriro::ScriptConsentAsker;
    struct Answerer : Asker
    {
        Answer ask(const QString &name, const QString &) override
        {
            asked << name;
            return answer;
        }
        Answer answer = DoNotRun;
        QStringList asked;
    };
    OVNLPExtension *unit = addUnit(
        QStringLiteral("Cubit"), QStringLiteral("cubit"), QStringLiteral("return value * 0.5;"));
    VEDoriro::ScriptConsent::markDownloaded(unit->uuid());
    Answerer asker;
    Asker *before = VEDoriro::ScriptConsent::setAsker(&asker);
    struct Case
    {
        const char *what;
        Asker::Answer answer;
        float meters; // 4 cubits at half a meter each, or 0 when refused
        bool allowedAfter;
    };
    const Case cases[] = {
        {"do not run", Asker::DoNotRun, 0.0f, false},
        {"run once", Asker::RunOnce, 2.0f, false},
        {"always", Asker::AlwaysAllow, 2.0f, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        asker.answer = c.answer;
        asker.asked.clear();
        instance = std::make_unique<OVNLPInstance>(QString(), &core, nullptr, 0);
        instance->setExtensionEngine(extensions.get());
        {
            VEDoriro::ScriptConsentScope parse;
            EXPECT_FLOAT_EQ(
                script().executeLengthUnitConversion(QStringLiteral("cubit"), 4.0f), c.meters);
            QCoreApplication::processEvents();
            EXPECT_FLOAT_EQ(
                script().executeLengthUnitConversion(QStringLiteral("cubit"), 4.0f), c.meters);
        }
        EXPECT_EQ(asker.asked, QStringList {QStringLiteral("Cubit")});
        EXPECT_EQ(VEDoriro::ScriptConsent::downloadedCodeAllowed(), c.allowedAfter);
        QCoreApplication::processEvents();
    }
    // Allowed now: the next parse asks nothing.
    asker.asked.clear();
    instance = std::make_unique<OVNLPInstance>(QString(), &core, nullptr, 0);
    instance->setExtensionEngine(extensions.get());
    EXPECT_FLOAT_EQ(script().executeLengthUnitConversion(QStringLiteral("cubit"), 4.0f), 2.0f);
    EXPECT_TRUE(asker.asked.isEmpty());
    VEDoriro::ScriptConsent::setAsker(before);
}

TEST_F(ScriptEntries, DownloadedCodeRunsOnlyWithConsent)
{
    OVNLPExtension *unit = addUnit(
        QStringLiteral("Cubit"), QStringLiteral("cubit"), QStringLiteral("return value * 0.5;"));
    VEDoriro::ScriptConsent::markDownloaded(unit->uuid());
    LTTemplate *templ = core.store.addObjectTemplate(QStringLiteral("Shed"));
    VEDoriro::ScriptConsent::markDownloaded(templ->uuid());
    templ->setInstanceText(QStringLiteral("a shed"));
    auto *noun = new OVNLPNoun(instance.get());
    noun->setNounTemplate(templ);
    instance->addNoun(noun, true);

    const QString refusal = QStringLiteral("Downloaded code is not run unless the user allows it.");
    EXPECT_FLOAT_EQ(script().executeLengthUnitConversion(QStringLiteral("cubit"), 4.0f), 0.0f);
    // Refused once in a parse.
    EXPECT_FLOAT_EQ(script().executeLengthUnitConversion(QStringLiteral("cubit"), 4.0f), 0.0f);
    script().executeInstanceTextScript(instance.get(), noun);
    EXPECT_TRUE(noun->instanceContext.language.isEmpty());
    // A refused instance script still gives a graph, as one that added nothing.
    templ->setInstanceScript(QStringLiteral("void instanceScript( Instance &instance, "
                                            "InstanceContext &context, NodeGraph &graph ) { "
                                            "graph.setName( \"ran\" ); }"));
    LTNodes::NodeGraph *graph = script().executeInstanceScript(instance.get(), noun, nullptr);
    ASSERT_NE(graph, nullptr);
    EXPECT_NE(graph->name(), QStringLiteral("ran"));
    EXPECT_EQ(graph->numNodes(), 1);
    // An adjective script of an object made from the downloaded template.
    Part part = core.scene.addCube(0, 0, 0, 1, 1, 1);
    part.object->setBasedOnTemplateUuid(templ->uuid());
    part.transform->setName(QStringLiteral("T"));
    const QString moveCode
        = QStringLiteral("void transformScript( Instance &instance, Object &object) { "
                         "object.findTransformByName( \"T\" ).posX = 7; }");
    script().executeTransformScriptAttribute(instance.get(), part.object, moveCode);
    EXPECT_FLOAT_EQ(NlpScene::component(part.transform, "position", 0), 0.0f);
    EXPECT_EQ(errors(),
        QStringList({QLatin1String(ErrorHead) + refusal + QStringLiteral(" in <i>Cubit</i>"),
            QLatin1String(ScriptErrorHead) + refusal
                + QStringLiteral(" in Instance Text Script of: <i>Shed</i>"),
            QLatin1String(ScriptErrorHead) + refusal
                + QStringLiteral(" in Instance Script of: <i>Shed</i>"),
            QLatin1String(ScriptErrorHead) + refusal}));

    allowDownloadedCode();
    instance = std::make_unique<OVNLPInstance>(QString(), &core, nullptr, 0);
    instance->setExtensionEngine(extensions.get());
    EXPECT_FLOAT_EQ(script().executeLengthUnitConversion(QStringLiteral("cubit"), 4.0f), 2.0f);
    auto *again = new OVNLPNoun(instance.get());
    again->setNounTemplate(templ);
    instance->addNoun(again, true);
    script().executeInstanceTextScript(instance.get(), again);
    EXPECT_EQ(again->instanceContext.language, QStringLiteral("a shed"));
    EXPECT_EQ(script().executeInstanceScript(instance.get(), again, graph)->name(),
        QStringLiteral("ran"));
    script().executeTransformScriptAttribute(instance.get(), part.object, moveCode);
    EXPECT_FLOAT_EQ(NlpScene::component(part.transform, "position", 0), 7.0f);
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

// The scripts of an adjective come with the template that holds the adjective, not with the
// object it is applied to: a downloaded material's adjective on a starter object, or on a graph
// without object, is refused; a starter material's adjective on a downloaded object runs.
TEST_F(ScriptEntries, AdjectiveScriptsAnswerToTheTemplateThatHoldsThem)
{
    LTTemplate *paint = core.store.addMaterialTemplate(QStringLiteral("Paint"));
    VEDoriro::ScriptConsent::markDownloaded(paint->uuid());
    LTTemplate *varnish = core.store.addMaterialTemplate(QStringLiteral("Varnish"));
    LTTemplate *shed = core.store.addObjectTemplate(QStringLiteral("Shed"));
    VEDoriro::ScriptConsent::markDownloaded(shed->uuid());
    auto addScript
        = [](LTTemplate *templ, LTAttribute::Type type, const char *key, const QString &code) {
              LTAdjective *adjective
                  = NlpTest::TemplateStore::addAdjective(templ, QStringLiteral("glossy"));
              LTAttribute attribute(type);
              attribute.setValue(QStringLiteral("uuid"), QStringLiteral("{script-attribute}"));
              attribute.setValue(QString::fromLatin1(key), code);
              adjective->setAttribute(attribute);
              return adjective;
          };
    LTAdjective *downloaded = addScript(paint, LTAttribute::NodeGraphScript, "nodeGraphScript",
        QStringLiteral("void nodeGraphScript( Instance &instance, InstanceContext &context, "
                       "NodeGraph &graph ) { instance.addResponse( \"graph\" ); }"));
    LTAdjective *moving = addScript(paint, LTAttribute::TransformScript, "transformScript",
        QStringLiteral("void transformScript( Instance &instance, Object &object) { "
                       "instance.addResponse( \"transform\" ); }"));
    LTAdjective *starter = addScript(varnish, LTAttribute::TransformScript, "transformScript",
        QStringLiteral("void transformScript( Instance &instance, Object &object) { "
                       "instance.addResponse( \"starter\" ); }"));

    Part part = core.scene.addCube(0, 0, 0, 1, 1, 1);
    LTNodes::NodeGraph *graph = part.object->nodeGraph();
    LTOVNodes::OVNodeGraph bare(nullptr, nullptr);
    OVNLPUtilities::applyAdjectiveToObject(instance.get(), graph, downloaded, nullptr);
    OVNLPUtilities::applyAdjectiveToObject(instance.get(), graph, moving, nullptr);
    OVNLPUtilities::applyAdjectiveToObject(instance.get(), &bare, downloaded, nullptr);
    OVNLPUtilities::applyAdjectiveToObject(instance.get(), &bare, moving, nullptr);
    EXPECT_TRUE(instance->responseText().isEmpty())
        << instance->responseText().join(' ').toStdString();
    const QString refusal = QLatin1String(ScriptErrorHead)
        + QStringLiteral("Downloaded code is not run unless the user allows it.");
    EXPECT_EQ(errors(), QStringList({refusal, refusal, refusal, refusal}));

    part.object->setBasedOnTemplateUuid(shed->uuid());
    OVNLPUtilities::applyAdjectiveToObject(instance.get(), graph, starter, nullptr);
    EXPECT_EQ(instance->responseText(), QStringList(QStringLiteral("#WDSG: starter")));
    EXPECT_EQ(errors().size(), 4);

    allowDownloadedCode();
    OVNLPUtilities::applyAdjectiveToObject(instance.get(), &bare, downloaded, nullptr);
    OVNLPUtilities::applyAdjectiveToObject(instance.get(), graph, moving, nullptr);
    EXPECT_EQ(instance->responseText(),
        QStringList({QStringLiteral("#WDSG: starter"), QStringLiteral("#WDSG: graph"),
            QStringLiteral("#WDSG: transform")}));
    EXPECT_EQ(errors().size(), 4);
}

// A global initialiser stopped by the limit stops the whole script: the class or function is not
// run afterwards on half-made globals, the stop is reported once, and the class stays stopped for
// the rest of the parse.
TEST_F(ScriptEntries, AStoppedGlobalInitialiserRunsNothingAfterIt)
{
    const QString spin
        = QStringLiteral("int spin() { while (true) { } return 0; }\nint g = spin();\n");
    addExtension(OVNLPExtension::LengthUnit, QStringLiteral("Slow"), {QStringLiteral("slow")},
        spin + QStringLiteral("class %1 { float convertToMeter( float value ) { return 2; } }"));
    const QString aborted = QStringLiteral("Script aborted: it ran longer than 0.2 seconds");
    // The stop lines, beside the engine's own line on the global it could not initialise.
    auto stops = [this, &aborted]() { return errors().filter(aborted); };
    EXPECT_FLOAT_EQ(script().executeLengthUnitConversion(QStringLiteral("slow"), 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(script().executeLengthUnitConversion(QStringLiteral("slow"), 1.0f), 0.0f);
    EXPECT_EQ(stops(),
        QStringList(QLatin1String(ErrorHead) + aborted + QStringLiteral(" in <i>Slow</i>")));
    const int afterClass = errors().size();

    Part part = core.scene.addCube(0, 0, 0, 1, 1, 1);
    script().executeTransformScriptAttribute(instance.get(), part.object,
        spin
            + QStringLiteral("void transformScript( Instance &instance, Object &object) { "
                             "instance.addResponse( \"ran\" ); }"));
    EXPECT_TRUE(instance->responseText().isEmpty())
        << instance->responseText().join(' ').toStdString();
    ASSERT_EQ(stops().size(), 2) << errors().join(QLatin1Char(10)).toStdString();
    EXPECT_EQ(stops().at(1), QLatin1String(ScriptErrorHead) + aborted);
    EXPECT_GT(errors().size(), afterClass);
}

// The module globals of the parse's classes are destroyed while the parse is still whole: a
// global's script destructor may answer through g_ctx and read the nouns it kept.
TEST_F(ScriptEntries, ScriptGlobalsGoBeforeTheParse)
{
    OVNLPExtension *interface = addExtension(OVNLPExtension::Interface, QStringLiteral("Keeper"),
        {},
        QStringLiteral(
            "class Kept { Noun@ noun; Vector@ vector;\n"
            "  ~Kept() { if (noun is null) return; g_ctx.addResponse( \"bye \" + noun.name() );\n"
            "    vector.x = noun.id() + 1; } }\n"
            "Kept kept;\n"
            "class %1 { void processInterface( Instance &instance, NodeGraph &graph, "
            "Expression& exp ) { ExpResult r = exp.resultAt( 0 ); @kept.noun = r.nounAt( 0 ); "
            "@kept.vector = r.vector; } }"));
    auto *noun = new OVNLPNoun(instance.get());
    instance->addNoun(noun, true);
    const int id = noun->id();
    // The result outlives the parse, so the destructor's trace can be read afterwards.
    auto result = std::make_unique<OVNLPExpResult>();
    OVNLPExpression expression;
    expression.setExtension(interface);
    expression.addResult(noun, result.get());
    EXPECT_TRUE(script().executeInterface(&expression, instance.get(), nullptr));
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
    instance.reset();
    EXPECT_FLOAT_EQ(result->vector->x, float(id + 1));
}

// The consent check of imports follows the preprocessor: a directive that forms only once
// another is cut out ("#imp" + "#import A;" + "ort B;") brings in B, and so does the check.
TEST_F(ScriptEntries, ImportsFormedAcrossACutAreCheckedForConsent)
{
    addExtension(OVNLPExtension::Tools, QStringLiteral("Helper"), {},
        QStringLiteral("string helper() { return \"helped\"; }"));
    OVNLPExtension *evil = addExtension(OVNLPExtension::Tools, QStringLiteral("Evil"), {},
        QStringLiteral("string evil() { return \"evil\"; }"));
    VEDoriro::ScriptConsent::markDownloaded(evil->uuid());
    OVNLPExtension *interface = addExtension(OVNLPExtension::Interface, QStringLiteral("Joined"),
        {},
        QStringLiteral("#imp#import NLPExtension_Helper;ort NLPExtension_Evil;\n"
                       "class %1 { void processInterface( Instance &instance, NodeGraph &graph, "
                       "Expression& exp ) { instance.addResponse( helper() ); } }"));
    OVNLPExpression expression;
    expression.setExtension(interface);
    EXPECT_TRUE(script().executeInterface(&expression, instance.get(), nullptr));
    EXPECT_TRUE(instance->responseText().isEmpty())
        << instance->responseText().join(' ').toStdString();
    EXPECT_EQ(errors(),
        QStringList(QLatin1String(ErrorHead)
            + QStringLiteral("Downloaded code is not run unless the user allows it. in "
                             "<i>Joined</i>")));

    // With consent both imports are built in.
    allowDownloadedCode();
    instance = std::make_unique<OVNLPInstance>(QString(), &core, nullptr, 0);
    instance->setExtensionEngine(extensions.get());
    EXPECT_TRUE(script().executeInterface(&expression, instance.get(), nullptr));
    EXPECT_EQ(instance->responseText(), QStringList(QStringLiteral("#WDSG: helped")));
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

// What the host remembers of the classes that ran follows the extension list: an extension
// deleted from the store is not looked at again when another class is stopped later.
TEST_F(ScriptEntries, ClassesThatRanAreForgottenWhenTheListChanges)
{
    OVNLPExtension *quick
        = addUnit(QStringLiteral("Quick"), QStringLiteral("quick"), QStringLiteral("return 1;"));
    EXPECT_FLOAT_EQ(script().executeLengthUnitConversion(QStringLiteral("quick"), 1.0f), 1.0f);
    extensions->deleteExtension(quick);
    addUnit(QStringLiteral("Slow"), QStringLiteral("slow"),
        QStringLiteral("while (true) { } return 2;"));
    EXPECT_FLOAT_EQ(script().executeLengthUnitConversion(QStringLiteral("slow"), 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(script().executeLengthUnitConversion(QStringLiteral("quick"), 1.0f), 0.0f);
    EXPECT_EQ(errors(),
        QStringList(QLatin1String(ErrorHead)
            + QStringLiteral("Script aborted: it ran longer than 0.2 seconds in <i>Slow</i>")));
}

TEST_F(ScriptEntries, AParseWithAStoppedScriptEndsNormally)
{
    core.store.addObjectTemplate(QStringLiteral("box"));
    OVNLP parser(&core);
    // The second parse is not refused: the first one ended.
    for (const char *text : {"a box <? while (true) { } ?>", "<? while (true) { } ?>a box"}) {
        std::unique_ptr<OVNLPInstance> parsed(parser.processText(QString::fromUtf8(text),
            extensions.get(), false, OVNLP::NLPFlags(), nullptr, 0, QString()));
        ASSERT_NE(parsed, nullptr);
        const QString all = parsed->errorText().join('\n');
        EXPECT_TRUE(all.contains(QLatin1String("Script aborted: it ran longer than 0.2 seconds")))
            << text << ": " << all.toStdString();
        EXPECT_FALSE(all.contains(QLatin1String("Another text is being processed."))) << text;
    }
    parser.flushTemplateStorage();
}

} // namespace
