// The parse script host and the parse API as scripts see it: small scripts compiled on a host's
// engine and run under the run guard, over scenes of real nodes and templates of a test store.

#include "nlpscriptsupport.h"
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

#include <functional>
#include <memory>

#include <angelscript.h>

using namespace AngelScript;
using NlpTest::Outcome;
using NlpTest::runScript;

namespace {

// A parse over the test core's scene, with helpers that make nouns and objects.
class ScriptApi : public ::testing::Test
{
protected:
    // Scripts reach a noun through g_ctx.nounOfId, so each noun must be registered with the
    // instance before a script runs. The objects are added in the given order and repeats are
    // kept; the test on deleted children passes the same object twice for that reason.
    OVNLPNoun *addNoun(const QList<LTNGObject *> &objects = {})
    {
        auto *noun = new OVNLPNoun(&instance);
        for (LTNGObject *object : objects)
            noun->addNounObject(object);
        instance.addNoun(noun, true);
        return noun;
    }

    // The instance is built with a pointer to core, so core has to be declared first: members are
    // constructed in declaration order and destroyed in reverse, which keeps core alive for the
    // whole life of the instance.
    NlpTest::TestCore core;
    OVNLPInstance instance {QString(), &core, nullptr, 0};
};

// --- Noun -----------------------------------------------------------------------------------

TEST_F(ScriptApi, PositionRecordsFollowTheLookingAtMode)
{
    // range tells whether the script also prints rangeMinX and rangeMaxX; the two cases that set
    // no range leave these out of the expected text.
    struct Case
    {
        const char *what;
        bool lookingAt;
        const char *body;
        bool range;
        const char *expected;
    };
    // The text lists the x value, whether a position is valid and whether a range is valid.
    // Setting a range after a position clears the position's flag but leaves its number, hence
    // "2.5 false true 1 3". In the looking-at case posX still reads the ordinary record, which
    // holds 0, while posXIsValid answers true from the record that setPosX wrote.
    const Case cases[] = {
        {"position", false, "n.setPosX(2.5);", false, "2.5 true false"},
        {"range after position", false, "n.setPosX(2.5); n.setRangeX(1, 3);", true,
            "2.5 false true 1 3"},
        {"looking at", true, "n.setPosX(4);", false, "0 true false"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        OVNLPNoun *noun = addNoun();
        // The mode decides which record setPosX writes to, so it has to be set before the script
        // runs. Each case uses a new noun, so no position or flag carries over from the case
        // before.
        noun->setExtensionLookingAtMode(c.lookingAt);
        const std::string extra = c.range ? " + \" \" + n.rangeMinX + \" \" + n.rangeMaxX" : "";
        // The script starts its sum with an empty string so that every + after it joins text;
        // without it the first operands would be a number and a bool.
        const std::string code = "string test() { Noun@ n = g_ctx.nounOfId("
            + std::to_string(noun->id()) + "); " + c.body
            + " return \"\" + n.posX + \" \" + n.posXIsValid() + \" \" + n.rangeXIsValid()" + extra
            + "; }";
        const Outcome outcome = runScript(instance, code, "string test()");
        ASSERT_TRUE(outcome.finished()) << outcome.run.exceptionText.toStdString();
        EXPECT_EQ(outcome.text, c.expected);
        if (c.lookingAt) {
            // In looking-at mode the 4 lands in lookingAtPosition, and the ordinary position must
            // stay unset, or the noun would also count as placed there.
            EXPECT_FLOAT_EQ(noun->lookingAtPosition.posX, 4.0f);
            EXPECT_FALSE(noun->extensionPosition.posXValid);
        }
    }
}

TEST_F(ScriptApi, BoxesComeBackByValue)
{
    // The cube is centred on (1, 2, 3) with sizes (2, 4, 6), so on x it runs from 1 - 2/2 = 0 to 1
    // + 2/2 = 2, on y from 0 to 4 and on z from 0 to 6. The half sizes are then 1, 2 and 3.
    NlpScene::Part cube = core.scene.addCube(1.0f, 2.0f, 3.0f, 2.0f, 4.0f, 6.0f);
    core.scene.update();
    OVNLPNoun *noun = addNoun({cube.object});
    // The helper text takes its BBox by value and prints all twelve numbers in one fixed order:
    // min and max for each axis, then the sizes, then the half sizes. The prefix ends in an open
    // return, which each case completes with its own call.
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
    // An index below zero or equal to the object count, here 1, gives a box of twelve zeros and
    // lets the script go on. This differs from resultAt on an expression, which stops the script
    // for a bad index. With one object the noun's box equals that object's box.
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
    // The exchange holds strictly between 45 and 135 degrees and between -135 and -45. All four
    // limits keep the box as it is, so 45 gives "kept" while 90 and 100 give "exchanged".
    const Case cases[] = {{90.0f, true}, {-90.0f, true}, {100.0f, true}, {45.0f, false},
        {135.0f, false}, {-45.0f, false}, {-135.0f, false}, {0.0f, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.angle);
        // The footprint is 2 by 4 at x 1 and y -3 so that the two outcomes can't be mixed up.
        // Turned by 45 degrees such a footprint spans about 4.24 on both axes, so sizes alone
        // would not tell an exchange; the unequal positions still keep the x and y ranges apart.
        // Cubes of earlier cases stay in the scene, but each noun holds just its own cube, so they
        // don't widen its box.
        NlpScene::Part cube = core.scene.addCube(1.0f, -3.0f, 0.0f, 2.0f, 4.0f, 1.0f, c.angle);
        core.scene.update();
        OVNLPNoun *noun = addNoun({cube.object});
        // The comparisons are exact because the extents are expected to be passed on unchanged,
        // either to the other axis or to the same one. "other" catches any result that is neither,
        // such as a box with only one of its axes exchanged.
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

// --- Bindings -------------------------------------------------------------------------------

// Each declaration reaches its own operation: a script statement, what the script returns and
// what it left in the parse.
TEST_F(ScriptApi, EachDeclarationReachesItsOperation)
{
    NlpScene::Part cube = core.scene.addCube(0, 0, 0, 1, 1, 1);
    cube.object->setName(QStringLiteral("crate"));
    core.scene.update();
    // This has to be the first noun of the instance: the first case expects "crate 0", and ids
    // start at 0.
    OVNLPNoun *noun = addNoun({cube.object});
    LTTemplate *templ = core.store.addObjectTemplate(QStringLiteral("crate"));
    templ->setPositionModifier(3);
    noun->setNounTemplate(templ);
    instance.setTime(930);
    instance.setYear(1888);

    // The expression keeps a bare pointer to this result, so the result is declared first and
    // therefore outlives it. relative is left at its default, which the last case reads back as
    // true.
    const auto owned = std::make_unique<OVNLPExpResult>();
    owned->x = 2.5f;
    owned->text = QStringLiteral("oak");
    OVNLPExpression expression;
    // Two wordings are given so that the cases can tell them apart: expression() returns the first
    // as written, while expressionContains(\"NEXT\") finds a word that stands only in the second,
    // and in lower case there. The search therefore covers added wordings and ignores case.
    expression.setExpression(QStringLiteral("{noun} Beside {noun}"));
    expression.addExpression(QStringLiteral("{noun} next to {noun}"));
    expression.setInterfaceNounId(noun->id());
    expression.addResult(noun, owned.get());

    // check stays empty where the returned text already proves the call; the loop tests it first,
    // as calling an empty std::function throws.
    struct Case
    {
        const char *statement;
        const char *returned;
        std::function<void()> check;
    };
    // The cases share one noun, one cube and one instance and run in this order, so what a case
    // writes is still there for the later ones. A new case must not disturb a value or flag that a
    // later one expects to be unset, such as posYValid.
    const Case cases[] = {
        {"return n.name() + \" \" + n.id();", "crate 0", {}},
        {"return \"\" + n.positionMode() + \" \" + n.objectCount();", "3 1", {}},
        {"n.facing(4); return \"\";", "",
            [&] {
                // facing and backFacing store the id in the same field and differ in facesBack
                // alone. The ids 4, 5 and 6 belong to no noun here, so the calls record the number
                // without looking the noun up.
                EXPECT_EQ(noun->facingNounId, 4);
                EXPECT_FALSE(noun->facesBack);
            }},
        {"n.backFacing(5); return \"\";", "",
            [&] {
                EXPECT_EQ(noun->facingNounId, 5);
                EXPECT_TRUE(noun->facesBack);
            }},
        {"n.lookingAt(6); return \"\";", "", [&] { EXPECT_EQ(noun->lookingAtNounId, 6); }},
        {"n.setRotationY(12); return \"\";", "",
            [&] {
                EXPECT_FLOAT_EQ(noun->extensionRotation.rotationY, 12.0f);
                EXPECT_TRUE(noun->extensionRotation.rotationYValid);
            }},
        {"n.setPosZ(3); n.setRangeY(1, 2); return \"\" + n.posZIsValid() + n.rangeYIsValid();",
            "truetrue", {}},
        {"n.posY = 8; n.rangeMaxZ = 9; return \"\";", "",
            [&] {
                // Assigning to the property writes the number and nothing else. The valid flag is
                // set by setPosY, so a script that assigns posY directly has not given the noun a
                // position.
                EXPECT_FLOAT_EQ(noun->extensionPosition.posY, 8.0f);
                EXPECT_FLOAT_EQ(noun->extensionPosition.rangeMaxZ, 9.0f);
                EXPECT_FALSE(noun->extensionPosition.posYValid);
            }},
        {"n.setObjectPosY(0, 4); return \"\";", "",
            [&] { EXPECT_FLOAT_EQ(NlpScene::component(cube.transform, "position", 1), 4.0f); }},
        {"n.rotate(false, 0, 0, 33); return \"\";", "",
            [&] { EXPECT_FLOAT_EQ(NlpScene::component(cube.transform, "rotation", 2), 33.0f); }},
        {"n.addFlag(\"DELETE\"); n.addFlagString(\"style\", \"bold\"); return \"\";", "",
            [&] {
                // A flag added without a value is stored under its name with the integer 0, so its
                // presence has to be tested by key: the value itself reads as false.
                EXPECT_EQ(noun->flags.value(QStringLiteral("DELETE")), QVariant(0));
                EXPECT_EQ(noun->flags.value(QStringLiteral("style")), QVariant("bold"));
            }},
        {"n.addInstanceFloatVariable(\"depth\", 1.5); return \"\";", "",
            [&] {
                EXPECT_FLOAT_EQ(
                    noun->instanceContext.variables.value(QStringLiteral("depth")).toFloat(), 1.5f);
            }},
        {"return \"\" + n.nodeGraphList().count();", "1", {}},
        {"return \"\" + g_ctx.time() + \" \" + g_ctx.year();", "930 1888", {}},
        {"g_ctx.print(\"note\"); g_ctx.addResponse(\"done\"); return \"\";", "",
            [&] {
                // The debug text may hold other output, so it is searched for the note. The
                // response list is compared as a whole, which means no earlier case may add a
                // response, and it shows the prefix that addResponse puts before the script's
                // text.
                EXPECT_TRUE(instance.debugText().contains(QStringLiteral("note")));
                EXPECT_EQ(instance.responseText(), QStringList {QStringLiteral("#WDSG: done")});
            }},
        {"return \"\" + (g_ctx.rootGraph() is null);", "false", {}},
        {"return \"\" + e.results() + \" \" + (e.interfaceNounId() == n.id()) + \" \" + "
         "e.valueAt(0) + \" \" + e.textAt(0);",
            "1 true 2.5 oak", {}},
        {"return e.expression() + \" \" + e.expressionContains(\"NEXT\") + \" \" + "
         "e.expressionContains(\"under\");",
            "{noun} Beside {noun} true false", {}},
        {"ExpResult r = e.resultAt(0); return \"\" + r.x + \" \" + r.relative + \" \" + "
         "r.nouns();",
            "2.5 true 1", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.statement);
        const std::string code = "string test(Expression &e) { Noun@ n = g_ctx.nounOfId("
            + std::to_string(noun->id()) + "); " + c.statement + " }";
        // SetArgAddress passes the address of the C++ expression for the script's reference
        // parameter. The script thus works on this very object and not on a copy, and the object
        // has to live until the run ends.
        const Outcome outcome = runScript(instance, code, "string test(Expression &e)",
            [&](asIScriptContext *context) { context->SetArgAddress(0, &expression); });
        ASSERT_TRUE(outcome.finished()) << outcome.run.exceptionText.toStdString();
        EXPECT_EQ(outcome.text, c.returned);
        if (c.check)
            c.check();
    }
}

// --- Missing objects ------------------------------------------------------------------------

TEST_F(ScriptApi, MissingObjectsStopTheScriptWithTheirText)
{
    NlpScene::Part cube = core.scene.addCube(0, 0, 0, 1, 1, 1);
    OVNLPNoun *noun = addNoun({cube.object});
    OVNLPNoun *partner = addNoun();
    // Only the x entry is filled. The same noun therefore answers posRelativeNounX, asked at the
    // end, and raises an exception for posRelativeNounY.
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
    // NOUN and OBJECT are placeholders replaced in the loop. Each lookup that finds nothing stops
    // the script with its own text before the rest of the statement can use a null handle; an
    // index is refused both above the range (1 with one result) and below it (-1).
    const Case cases[] = {
        {"g_ctx.nounOfId(77).id();", "No noun with id 77"},
        {"g_ctx.nounOfId(NOUN).posRelativeNounY().id();", "No noun the Y position is relative to"},
        {"g_ctx.currentInstanceTextObject().name();", "No instance text object"},
        {"e.resultAt(1);", "No result at index 1"},
        {"e.resultAt(-1);", "No result at index -1"},
        {"e.resultAt(0).nounAt(1);", "No noun at index 1"},
        {"OBJECT.findTransformByName(\"nothing\").posX = 1;", "No node named \"nothing\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        std::string body = c.body;
        // The search respects case, so it finds the placeholder and skips nounOfId. With id 0,
        // "g_ctx.nounOfId(NOUN)" becomes "g_ctx.nounOfId(0)"; the 4, and the 6 used for OBJECT,
        // are the placeholders' lengths.
        if (body.find("NOUN") != std::string::npos)
            body.replace(body.find("NOUN"), 4, id);
        // A text object is made just for the case that names OBJECT. The case expecting "No
        // instance text object" needs the instance to have none.
        OVNLPObject *object = nullptr;
        if (body.find("OBJECT") != std::string::npos) {
            object = new OVNLPObject(cube.object, &instance);
            instance.setCurrentInstanceTextObject(object);
            body.replace(body.find("OBJECT"), 6, "g_ctx.currentInstanceTextObject()");
        }
        const Outcome outcome = runScript(instance, "void test(Expression &e) { " + body + " }",
            "void test(Expression &e)",
            [&](asIScriptContext *context) { context->SetArgAddress(0, &expression); });
        EXPECT_EQ(outcome.run.outcome, VEDoriro::ScriptRunGuard::Outcome::Exception);
        EXPECT_EQ(outcome.run.exceptionText.toStdString(), c.exception);
        // The instance lets go of the object before this test releases its own reference, so it
        // isn't left pointing at an object that may be gone, and the next case starts without one.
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

    // r copies the numbers of the parse's result but shares its vector, so r.x = 7 stays in the
    // script while r.vector.x = 2 reaches the parse; s, copied from r, shares it too and writes y
    // 3. A result the script made itself is copied with a vector of its own, so own, copyOfOwn and
    // r end with z 4, 5 and 6.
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
    const Outcome outcome = runScript(instance, code, "string test(Expression &e)",
        [&](asIScriptContext *context) { context->SetArgAddress(0, &expression); });
    ASSERT_TRUE(outcome.finished()) << outcome.run.exceptionText.toStdString();
    EXPECT_EQ(outcome.text, "1.5 oak 7 1 " + std::to_string(noun->id()) + " 4 5 6");
    // The copies changed their own numbers; their vector handles reached the parse's vector
    // until a copy of a script's own result replaced them.
    EXPECT_FLOAT_EQ(result->x, 1.5f);
    EXPECT_TRUE(result->relative);
    EXPECT_FLOAT_EQ(result->vector->x, 2.0f);
    EXPECT_FLOAT_EQ(result->vector->y, 3.0f);
    // z is still 0, although the script last wrote r.vector.z = 6: after r = own the handle in r
    // no longer leads to the parse's vector.
    EXPECT_FLOAT_EQ(result->vector->z, 0.0f);
}

// A script may set the vector handle of a result to any vector or to null, and keep the vector
// of a result it made after that result is gone: no result frees a vector it did not allocate,
// copying a null vector gives a zero one, and the vectors of a script's results live as long as
// the parse.
TEST_F(ScriptApi, VectorHandlesOfResultsStayValid)
{
    struct Case
    {
        const char *name;
        const char *body;
        const char *expected;
    };
    // In the first case own is made to hold the parse's vector, so 8 is written there, and copy =
    // own must not free it. In the second, copies of a script's result with a null vector get a
    // zero vector, giving 1 after y is set and 0 for other, whereas fromView, copied from a view
    // of the parse's result, keeps the null. In the third, v is used after a has left its scope
    // and still holds z 2.
    const Case cases[] = {
        {"a script's result holding the parse's vector",
            "ExpResult own; ExpResult r = e.resultAt(0); @own.vector = r.vector; "
            "own.vector.x = 8; ExpResult copy = own; copy = own; "
            "return \"\" + copy.vector.x;",
            "8"},
        {"a result whose vector was set to null",
            "ExpResult own; @own.vector = null; ExpResult copy = own; copy.vector.y = 1; "
            "ExpResult other; other = own; ExpResult r = e.resultAt(0); @r.vector = null; "
            "ExpResult fromView = r; r = own; "
            "return \"\" + copy.vector.y + \" \" + other.vector.y + \" \" + (own.vector is "
            "null) + \" \" + (fromView.vector is null) + \" \" + r.vector.x;",
            "1 0 true true 0"},
        {"a vector kept after its result went",
            "Vector@ v; { ExpResult a; a.vector.z = 2; @v = a.vector; } v.x = 1; "
            "return \"\" + v.x + \" \" + v.z;",
            "1 2"},
    };
    OVNLPNoun *noun = addNoun();
    // One result serves all three cases, so the x 8 written by the first must survive the second,
    // where the script sets the vector handle of its view to null.
    auto owned = std::make_unique<OVNLPExpResult>();
    OVNLPExpression expression;
    expression.addResult(noun, owned.get());
    for (const Case &c : cases) {
        const Outcome outcome
            = runScript(instance, std::string("string test(Expression &e) { ") + c.body + " }",
                "string test(Expression &e)",
                [&](asIScriptContext *context) { context->SetArgAddress(0, &expression); });
        ASSERT_TRUE(outcome.finished())
            << c.name << ": " << outcome.run.exceptionText.toStdString();
        EXPECT_EQ(outcome.text, c.expected) << c.name;
    }
    // The parse's result still has its vector, written through the script's handle.
    ASSERT_NE(owned->vector, nullptr);
    EXPECT_FLOAT_EQ(owned->vector->x, 8.0f);
    // The result is destroyed while the expression and the instance still exist. A vector that a
    // script's result had also freed would be deleted a second time here.
    owned.reset();
}

// --- Instance context -----------------------------------------------------------------------

TEST_F(ScriptApi, ContextVariablesAskTheTemplateFirstForValues)
{
    // height stands in both places with different values and legs only in the template, which
    // shows where each call looks. getValueForVariable gives 2 for height, the template's value
    // and not the 5 of the context, and 4 for legs. containsVariable asks the context alone and so
    // denies legs. An unknown name gives 0, false or an empty string and raises no exception.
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
    // Values are written with six significant digits, so 1234567 becomes 1.23457e+06. An empty
    // placeholder leaves the text alone, and the match respects case. Replaced text is not
    // searched again: X to XX turns "a-X-X" into "a-XX-XX" and ends. In the last expected text the
    // hex escape stops before T because T is not a hex digit; a letter from A to F there would be
    // read as part of it.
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
    // The counter is global, so the test sets it to a known value before the run. Each call draws
    // with the current seed and raises it by one, even for 3 to 3 where the result is fixed; the
    // three calls use 777, 778 and 779.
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
    // The generator takes the seed, the width of the range and its lower end, so 10 to 20 is
    // written as width 10 from 10. The tolerances allow for digits lost when the script turns the
    // numbers into text, and are wider for the larger value.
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
    // Both nouns are asked in one run. Where the objects end up is random and is not checked; the
    // answer depends on whether the noun has objects to arrange.
    const std::string code = "string test() { return \"\" + g_ctx.randomArrangeNounObjects("
                             "g_ctx.nounOfId("
        + std::to_string(withObjects->id()) + ")) + \" \" + g_ctx.randomArrangeNounObjects("
        + "g_ctx.nounOfId(" + std::to_string(empty->id()) + ")); }";
    const Outcome outcome = runScript(instance, code, "string test()");
    ASSERT_TRUE(outcome.finished()) << outcome.run.exceptionText.toStdString();
    EXPECT_EQ(outcome.text, "true false");
}

// --- Objects and transforms ----------------------------------------------------------------

// Runs body as "void test()" with an Object over object as the current instance text object; the
// module stays until the caller discards it, so that handles kept in its globals outlive the run.
struct ObjectRun
{
    // The constructor does the whole run, so result and module are ready once the object exists.
    // There is no destructor: the caller has to release object and discard module, in the order
    // its test needs.
    ObjectRun(OVNLPInstance &instance, LTNGObject *target, const std::string &code)
        : object(new OVNLPObject(target, &instance))
        , engine(instance.script().engine())
    {
        instance.setCurrentInstanceTextObject(object);
        // The flag replaces a module of the same name, so a run starts without globals from an
        // earlier one.
        module = engine->GetModule("objects", asGM_ALWAYS_CREATE);
        module->AddScriptSection("script", code.c_str());
        // The checks here are EXPECT because gtest's ASSERT macros return from the function, which
        // a constructor does not allow. Build errors are taken from the instance, where the
        // engine's messages are collected.
        EXPECT_GE(module->Build(), 0) << instance.errorText().join('\n').toStdString();
        asIScriptFunction *function = module->GetFunctionByDecl("void test()");
        EXPECT_NE(function, nullptr);
        asIScriptContext *context = engine->CreateContext();
        context->Prepare(function);
        result = VEDoriro::ScriptRunGuard(OVNLPScript::timeBudget()).execute(context);
        context->Release();
        // The instance drops the object once the script has run. The pointer in object keeps it
        // available for applyTransforms and for a look at its transforms.
        instance.setCurrentInstanceTextObject(nullptr);
    }

    OVNLPObject *object;
    asIScriptEngine *engine;
    asIScriptModule *module = nullptr;
    VEDoriro::ScriptRunGuard::Result result;
};

TEST_F(ScriptApi, TransformsAreWrittenBackInTheOrderObtained)
{
    NlpScene::Part cube = core.scene.addCube(1.0f, 2.0f, 3.0f, 1.0f, 1.0f, 1.0f);
    cube.transform->setName(QStringLiteral("place"));
    // Each findTransformByName call gives a separate record with the values read at that moment,
    // even for the same node. Changes stay in the records until applyTransforms, which is why
    // second still holds x 1 after first was moved to 11.
    ObjectRun run(instance, cube.object, R"(
        Transform@ kept;
        void test()
        {
            Object@ o = g_ctx.currentInstanceTextObject();
            Transform@ first = o.findTransformByName("place");
            Transform@ second = o.findTransformByName("place");
            first.posX = first.posX + 10;
            first.rotZ = 30;
            second.posY = 7;
            @kept = second;
        }
    )");
    ASSERT_TRUE(run.result.finished()) << run.result.exceptionText.toStdString();
    ASSERT_EQ(run.object->transforms().size(), 2);
    // The first one writes x 11 and the turn, the second one (read before either changed) puts
    // back x 2 and the turn 0 and writes y 7.
    run.object->applyTransforms();
    EXPECT_FLOAT_EQ(NlpScene::component(cube.transform, "position", 0), 1.0f);
    EXPECT_FLOAT_EQ(NlpScene::component(cube.transform, "position", 1), 7.0f);
    EXPECT_FLOAT_EQ(NlpScene::component(cube.transform, "rotation", 2), 0.0f);
    // Applying empties the list, so a second call would have nothing left to write.
    EXPECT_TRUE(run.object->transforms().isEmpty());
    // The object goes; the transform the script kept lives on with the module's global.
    run.object->release();
    // The global kept still holds a transform when its object is released above, so the transform
    // must not need that object while it is destroyed. Discarding the module gives up the global,
    // and the collection after it clears what the engine still holds.
    run.module->Discard();
    run.engine->GarbageCollect();
}

TEST_F(ScriptApi, TransformOfANodeThatLeftTheGraphIsNotWritten)
{
    NlpScene::Part cube = core.scene.addCube(1.0f, 2.0f, 3.0f, 1.0f, 1.0f, 1.0f);
    cube.shape->setName(QStringLiteral("shape"));
    ObjectRun run(instance, cube.object, R"(
        void test()
        {
            Transform@ t = g_ctx.currentInstanceTextObject().findTransformByName("shape");
            t.posX = 5;
        }
    )");
    ASSERT_TRUE(run.result.finished()) << run.result.exceptionText.toStdString();
    // The node goes after the script has changed its record and before the record is written.
    // applyTransforms has to notice this and drop the change, and the 5 must not end up on the
    // cube's own transform, whose x stays 1.
    cube.object->deleteNode(cube.shape);
    run.object->applyTransforms();
    EXPECT_FLOAT_EQ(NlpScene::component(cube.transform, "position", 0), 1.0f);
    run.object->release();
    run.module->Discard();
}

TEST_F(ScriptApi, DeletedChildObjectsLeaveEveryNoun)
{
    // parent holds frame (holding leg, which holds foot) and then a second leg; depth first, the
    // leg inside the frame comes first.
    LTNodes::NodeGraph *parentGraph = core.scene.root.addSubGraph(-1);
    parentGraph->setName(QStringLiteral("parent"));
    LTNodes::NodeGraph *frameGraph = parentGraph->addSubGraph(-1);
    frameGraph->setName(QStringLiteral("frame"));
    LTNodes::NodeGraph *innerLegGraph = frameGraph->addSubGraph(-1);
    innerLegGraph->setName(QStringLiteral("leg"));
    innerLegGraph->addSubGraph(-1)->setName(QStringLiteral("foot"));
    LTNodes::NodeGraph *outerLegGraph = parentGraph->addSubGraph(-1);
    outerLegGraph->setName(QStringLiteral("leg"));
    auto *parent = new LTNGObject(parentGraph);
    // The list covers every level below the parent in depth-first order: frame, inner leg, foot,
    // outer leg. The indexes used further down depend on this order.
    const QList<LTNGObject *> children = parent->getChildObjectList(true);
    ASSERT_EQ(children.size(), 4);
    LTNGObject *innerLeg = LTNGObject::objectOf(innerLegGraph);
    LTNGObject *foot = children.at(2);
    LTNGObject *outerLeg = LTNGObject::objectOf(outerLegGraph);
    ASSERT_EQ(children.at(1), innerLeg);
    // A QPointer turns null when its object is deleted, so the deletion can be checked without
    // touching freed memory. After the run innerLeg and foot must not be dereferenced.
    QPointer<LTNGObject> watchInner(innerLeg);
    QPointer<LTNGObject> watchFoot(foot);

    // The nouns cover three situations: an object whose child goes, a child of the deleted object
    // (foot), and the same object listed twice. All entries of deleted objects have to leave,
    // since a noun would otherwise keep a dangling pointer.
    OVNLPNoun *whole = addNoun({parent, innerLeg, foot});
    OVNLPNoun *legs = addNoun({innerLeg, outerLeg, innerLeg});

    ObjectRun run(instance, parent,
        "void test() { g_ctx.currentInstanceTextObject().deleteChildObject(\"leg\"); }");
    ASSERT_TRUE(run.result.finished()) << run.result.exceptionText.toStdString();
    EXPECT_TRUE(watchInner.isNull());
    EXPECT_TRUE(watchFoot.isNull());
    EXPECT_EQ(whole->ownNounObjects(), QList<LTNGObject *> {parent});
    // Both entries of the inner leg are gone. The outer leg has the same name but stays, as one
    // call deletes the first match and what lies below it.
    EXPECT_EQ(legs->ownNounObjects(), QList<LTNGObject *> {outerLeg});
    EXPECT_EQ(parent->getChildObjectList(true), (QList<LTNGObject *> {children.at(0), outerLeg}));
    run.object->release();
    run.module->Discard();
}

TEST_F(ScriptApi, ObjectWhoseSceneObjectWentAnswersNothing)
{
    NlpScene::Part cube = core.scene.addCube(0, 0, 0, 1, 1, 1);
    cube.transform->setName(QStringLiteral("place"));
    auto *object = new OVNLPObject(cube.object, &instance);
    // The wrapper outlives its scene object here. Its calls have to check for that: name gives an
    // empty string and deleteChildObject does nothing, while findTransformByName raises the same
    // exception as for a name that is not found.
    delete cube.object;
    instance.setCurrentInstanceTextObject(object);
    const Outcome named = runScript(instance,
        "string test() { Object@ o = g_ctx.currentInstanceTextObject(); o.deleteChildObject(\"x\");"
        " return \"[\" + o.name() + \"]\"; }",
        "string test()");
    EXPECT_EQ(named.text, "[]");
    const Outcome transform = runScript(instance,
        "void test() { g_ctx.currentInstanceTextObject().findTransformByName(\"place\").posX = 1; "
        "}",
        "void test()");
    EXPECT_EQ(transform.run.exceptionText, QStringLiteral("No node named \"place\""));
    // A lookup that failed must leave no record behind, or a later applyTransforms would have a
    // transform without a node.
    EXPECT_TRUE(object->transforms().isEmpty());
    instance.setCurrentInstanceTextObject(nullptr);
    object->release();
}

} // namespace
