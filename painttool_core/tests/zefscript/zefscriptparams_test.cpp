/*
 * Runs the onParameterContainer method of scripts through ZEFScriptParamContainer and checks the
 * parameters it builds. A test passes code to createUIFromScript() and reads the result back from
 * the builder's parameterContainer(), mostly through built(). A QSignalSpy is attached before that
 * call, because the error texts are emitted as signals while it runs. Compile errors and time-outs
 * become texts, whereas script exceptions and warnings stay silent.
 */
#include "zefscripttestsupport.h"

#include "effects/zefscriptparamcontainer.h"

#include "ltu_params.h"

#include <QElapsedTimer>

#include <QSignalSpy>
#include <cmath>

#include <gtest/gtest.h>

using ZefScriptTest::ScriptTest;

namespace {

class ZefScriptParams : public ScriptTest
{ };

// The body starts on row 3 of the finished script, after the class and method lines; the row
// numbers expected in the error texts depend on this.
QString withParameters(const QString &body)
{
    return QStringLiteral("class ZEFScript {\n"
                          "  void onParameterContainer( ParameterContainer &container ) {\n%1\n"
                          "  }\n}\n")
        .arg(body);
}

// Even a script that adds nothing leaves one active list, so an empty return value normally means
// an empty list of parameters and not a missing one. The checks are EXPECTs because gtest's ASSERT
// macros cannot be used in a function that returns a value.
QList<VAZevir::Parameter *> built(ZEFScriptParamContainer &builder)
{
    const QList<VAZevir::ParameterList> &lists = builder.parameterContainer()->paramLists();
    EXPECT_EQ(lists.size(), 1);
    if (lists.isEmpty())
        return {};
    EXPECT_EQ(lists.first().name, QStringLiteral("customContainer"));
    EXPECT_TRUE(lists.first().active);
    return lists.first().parameters;
}

} // namespace

TEST_F(ZefScriptParams, OneParameterOfEachKindWithItsNamesRangesDefaultsAndFlags)
{
    ZEFScriptParamContainer builder;
    QSignalSpy errors(&builder, &ZEFScriptParamContainer::scriptErrorText);
    builder.createUIFromScript(withParameters(QStringLiteral(
        "    container.addGroupBox(\"box\", \"Réglages\");\n"
        "    container.addIntParameter(\"radius\", \"Radius\", 300, 1, 200);\n"
        "    container.addFloatParameter(\"amount\", \"Amount\", 0.25f, 0.0f, 1.0f);\n"
        "    ListParameter@ modes = ListParameter();\n"
        "    modes.addListItem(\"Soft\"); modes.addListItem(\"Hard\"); "
        "modes.addListItem(\"Mix\");\n"
        "    container.addListParameter(\"mode\", \"Mode\", modes);\n"
        "    container.addListParameter(\"none\", \"None\", ListParameter());\n"
        "    container.addCheckBoxParameter(\"invert\", \"Invert\", 1);\n"
        "    container.addIntParameter(\"flag\", \"Flag\", 0, 0, 1);\n"
        "    Rgb@ c = Rgb(); c.red = 255; c.green = 128; c.blue = 0;\n"
        "    container.addColorParameter(\"tint\", \"Tint\", c);\n")));
    EXPECT_EQ(errors.count(), 0);
    const QList<VAZevir::Parameter *> params = built(builder);
    // The script makes eight add calls but seven parameters result: the list parameter "none" has
    // no items and is left out. Stopping here on a mismatch also protects the indexed access
    // below.
    ASSERT_EQ(params.size(), 7);

    struct Expected
    {
        const char *name;
        const char *text;
        VAZevir::ParamType type;
        int displayFlags;
    };
    // "flag" is added as an integer with the range 0 to 1 and turns into a check box. It keeps the
    // display flags 5 of the other value parameters, while addCheckBoxParameter gives 1.
    const Expected expected[] = {
        {"box", "Réglages", VAZevir::ParamGroupBox, 1},
        {"radius", "Radius", VAZevir::ParamIntGroup, 5},
        {"amount", "Amount", VAZevir::ParamFloatGroup, 5},
        {"mode", "Mode", VAZevir::ParamListBox, 5},
        {"invert", "Invert", VAZevir::ParamCheckBox, 1},
        {"flag", "Flag", VAZevir::ParamCheckBox, 5},
        {"tint", "Tint", VAZevir::ParamColor, 5},
    };
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(params.at(i)->name(), QString::fromUtf8(expected[i].name));
        EXPECT_EQ(params.at(i)->text(), QString::fromUtf8(expected[i].text));
        EXPECT_EQ(params.at(i)->type(), expected[i].type);
        EXPECT_EQ(params.at(i)->displayFlags(), expected[i].displayFlags);
    }
    const VAZevir::IParameterContainer *c = builder.parameterContainer();
    // The default is not held to the range.
    EXPECT_EQ(c->getIntParam(QStringLiteral("radius"), 0), 300);
    EXPECT_FLOAT_EQ(c->getFloatParam(QStringLiteral("amount"), 0), 0.25f);
    EXPECT_EQ(c->getIntParam(QStringLiteral("invert"), 0), 1);
    auto *radius = dynamic_cast<VAZevir::NumGroupParameter<int> *>(params.at(1));
    ASSERT_TRUE(radius);
    int min = 0;
    int max = 0;
    int def = 0;
    // The range is stored as given, with the default of 300 above the maximum of 200.
    radius->getRange(&min, &max, &def);
    EXPECT_EQ(min, 1);
    EXPECT_EQ(max, 200);
    EXPECT_EQ(def, 300);
    EXPECT_TRUE(radius->showAsSlider());
    const auto *mode = dynamic_cast<VAZevir::ListParameter *>(params.at(3));
    ASSERT_TRUE(mode);
    // Item ids are the positions in the order of adding, so Soft, Hard and Mix get 0, 1 and 2.
    ASSERT_EQ(mode->items().size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(mode->items().at(i)->id, i);
    EXPECT_EQ(mode->items().at(2)->name, QStringLiteral("Mix"));
    // With no choice made by the script, the first item is selected.
    EXPECT_EQ(c->getListParam(QStringLiteral("mode"))->id, 0);
    // The colour is kept linear with gamma 2.2 and comes back as the same 8-bit values.
    const VAZevir::Color tint = c->getColorParam(QStringLiteral("tint"));
    EXPECT_NEAR(tint.r, 1.0f, 1e-5);
    // 128 / 255 is about 0.502, and raised to 2.2 it gives about 0.22 as the linear value.
    EXPECT_NEAR(tint.g, std::pow(128.0f / 255.0f, 2.2f), 1e-4);
    // The inverse exponent restores 128, and alpha comes out as 255 though the script set only the
    // three colours.
    EXPECT_EQ(tint.toQRgb(1.0f / 2.2f), qRgba(255, 128, 0, 255));
}

// A script whose method has another signature, or whose class cannot be created without arguments,
// is passed over without a message.
TEST_F(ZefScriptParams, ScriptsThatDefineNoParametersGiveNoneAndOnlyErrorsBecomeTexts)
{
    struct Case
    {
        const char *what;
        QString code;
        int texts;
        int row; // of the first text; 0 when there is none
    };
    // In the case with two errors the faulty lines are rows 3 and 4, so two texts are expected and
    // the first names row 3. The last case converts 3.7 to an int, which compiles with a warning
    // and must not produce a text.
    const Case cases[] = {
        {"another signature",
            QStringLiteral("class ZEFScript {\n"
                           "  void onParameterContainer( ParameterContainer@ c ) {\n"
                           "    c.addGroupBox(\"a\", \"b\"); } }\n"),
            0, 0},
        {"no class", QStringLiteral("int f() { return 1; }\n"), 0, 0},
        {"no default factory",
            QStringLiteral("class ZEFScript { ZEFScript(int a) {}\n"
                           "  void onParameterContainer( ParameterContainer &container ) {\n"
                           "    container.addGroupBox(\"a\", \"b\"); } }\n"),
            0, 0},
        {"two compile errors",
            QStringLiteral("class ZEFScript {\n  void f() {\n    int a = ;\n"
                           "    undefinedCall();\n  }\n}\n"),
            2, 3},
        {"a warning alone", withParameters(QStringLiteral("    int unused = 3.7;\n")), 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ZEFScriptParamContainer builder;
        QSignalSpy errors(&builder, &ZEFScriptParamContainer::scriptErrorText);
        builder.createUIFromScript(c.code);
        EXPECT_TRUE(built(builder).isEmpty());
        // Ends the test on a wrong count, so the access to the first text below is made only when
        // there is one.
        ASSERT_EQ(errors.count(), c.texts);
        for (int i = 0; i < errors.count(); ++i)
            EXPECT_TRUE(errors.at(i).at(0).toString().startsWith(
                QStringLiteral("<font color='#ff0000'>Script Error</font>: Line ")));
        if (c.row)
            EXPECT_TRUE(errors.at(0).at(0).toString().startsWith(
                QStringLiteral("<font color='#ff0000'>Script Error</font>: Line %1, ").arg(c.row)))
                << errors.at(0).at(0).toString().toStdString();
    }
}

TEST_F(ZefScriptParams, AnExceptionOrAStopKeepsTheParametersAddedBefore)
{
    {
        ZEFScriptParamContainer builder;
        QSignalSpy errors(&builder, &ZEFScriptParamContainer::scriptErrorText);
        builder.createUIFromScript(withParameters(
            QStringLiteral("    container.addIntParameter(\"a\", \"A\", 1, 0, 9);\n"
                           "    int[] empty; empty[3] = 1;\n"
                           "    container.addIntParameter(\"b\", \"B\", 1, 0, 9);\n")));
        const QList<VAZevir::Parameter *> params = built(builder);
        // "a" was added before the write beyond the empty array and stays; "b" comes after it and
        // is never reached.
        ASSERT_EQ(params.size(), 1);
        EXPECT_EQ(params.first()->name(), QStringLiteral("a"));
        // The exception ends the method quietly, in contrast to the stop in the next part.
        EXPECT_EQ(errors.count(), 0);
    }
    {
        // An endless loop is stopped once the limit has passed, with the row it stopped on.
        ZEFScriptLimits::set(
            200, ZEFScriptLimits::defaultFilterStart, ZEFScriptLimits::defaultSample);
        ZEFScriptParamContainer builder;
        QSignalSpy errors(&builder, &ZEFScriptParamContainer::scriptErrorText);
        QElapsedTimer timer;
        timer.start();
        builder.createUIFromScript(
            withParameters(QStringLiteral("    container.addGroupBox(\"g\", \"G\");\n"
                                          "    int i = 0;\n"
                                          "    while (true) { i++; }\n")));
        EXPECT_LT(timer.elapsed(), 5000);
        // The group box was added before the loop began and survives the stop.
        EXPECT_EQ(built(builder).size(), 1);
        ASSERT_EQ(errors.count(), 1);
        // The loop is the third line of the body, which is row 5, and the limit of 200 ms is
        // written as 0.2 seconds.
        EXPECT_EQ(errors.at(0).at(0).toString(),
            QStringLiteral("<font color='#ff0000'>Script Error</font>: Line 5, The script was "
                           "stopped after running longer than 0.2 seconds."));
    }
}

// Sets no limit of its own, so it holds only while the defaults are in force; a shorter limit set
// by another test must not carry over into it.
TEST_F(ZefScriptParams, TheDefaultLimitStopsAnEndlessLoopAfterTwoSeconds)
{
    ZEFScriptParamContainer builder;
    QSignalSpy errors(&builder, &ZEFScriptParamContainer::scriptErrorText);
    QElapsedTimer timer;
    timer.start();
    builder.createUIFromScript(withParameters(QStringLiteral("    for (;;) {}\n")));
    const qint64 elapsed = timer.elapsed();
    // Slightly below the two seconds to tolerate timer inaccuracy, yet high enough to notice a
    // loop that is stopped too early.
    EXPECT_GE(elapsed, 1900);
    EXPECT_LT(elapsed, 10000);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_TRUE(errors.at(0).at(0).toString().endsWith(
        QStringLiteral("stopped after running longer than 2 seconds.")));
}
