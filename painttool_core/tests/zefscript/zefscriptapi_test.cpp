/*
 * Checks what a script can do through the Instance object it is given. runStart wraps a few script
 * statements in an onFilterStart method, runs them against the parameters of parameterScript and
 * collects the debug and error texts, which the tests compare with expected strings. Input pixels
 * come from a generator that encodes the position in the colour and counts its calls, so a test
 * can tell both which pixel was read and whether the input was asked at all. The last test calls a
 * wide range of methods in one script.
 */
#include "zefscripttestsupport.h"

#include "effects/zefscriptparamcontainer.h"

#include "ltzn_node.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using ZefScriptTest::ScriptTest;

namespace {

class ZefScriptApi : public ScriptTest
{ };

// A colour input whose pixel (x, y) is (x, y, 7) and that counts how often it is asked.
class CountingInput : public LTZEFNodes::Base3DGenerator
{
public:
    // Red and green carry the position, so (4, 3) reads as 4,3,7. A QRgb channel holds 8 bits, so
    // this works for coordinates from 0 to 255.
    QRgb getSample3(const QPoint &p) const override
    {
        ++asked;
        return qRgba(p.x(), p.y(), 7, 99);
    }
    // Mutable because the sampling method is const.
    mutable int asked = 0;
};

// The defaults are what the tests read back: 42, 0.5, 1, list entry 0 and the colour 255,128,0.
// Changing one here changes the expected texts below, including the sums in the last test.
const QString parameterScript = QStringLiteral(
    "class ZEFScript {\n"
    "  void onParameterContainer( ParameterContainer &container ) {\n"
    "    container.addIntParameter(\"strength\", \"Strength\", 42, 0, 100);\n"
    "    container.addFloatParameter(\"amount\", \"Amount\", 0.5f, 0.0f, 1.0f);\n"
    "    container.addCheckBoxParameter(\"invert\", \"Invert\", 1);\n"
    "    ListParameter@ l = ListParameter(); l.addListItem(\"a\"); l.addListItem(\"b\");\n"
    "    container.addListParameter(\"mode\", \"Mode\", l);\n"
    "    Rgb@ c = Rgb(); c.red = 255; c.green = 128; c.blue = 0;\n"
    "    container.addColorParameter(\"tint\", \"Tint\", c);\n"
    "  }\n}\n");

// Runs body as the script's onFilterStart on a 5 x 4 picture and gives what it printed through
// debug() and the other texts it caused.
struct StartRun
{
    QStringList printed;
    QStringList errors;
    // What onFilterStart returned: 0 for a script that ran, -1 for one that does not compile.
    int result = 0;
};

// The parameters come from one script and the code that runs from another, joined by handing the
// same container to the record and the instance. Without an input the script still sees a 5 x 4
// picture.
StartRun runStart(const QString &body, const LTZEFNodes::Base3DGenerator *input = nullptr)
{
    ZEFScriptParamContainer builder;
    builder.createUIFromScript(parameterScript);
    ZEFScriptNode record(QStringLiteral("r"));
    record.setCode(QStringLiteral("class ZEFScript {\n"
                                  "  void onFilterStart( Instance &instance ) {\n%1\n  }\n}\n")
                       .arg(body));
    record.setScriptParamContainer(&builder);
    // Declared after the record and the container it is given pointers to, so it is destroyed
    // before them.
    ZEFScriptInstance instance(&record, nullptr, &builder);
    // Both spies must be connected before onFilterStart, since a spy records only what is emitted
    // after it is made.
    QSignalSpy debug(&instance, &ZEFScriptInstance::scriptDebugText);
    QSignalSpy errors(&instance, &ZEFScriptInstance::scriptErrorText);
    StartRun run;
    run.result = instance.onFilterStart(nullptr, input, 5, 4);
    // A spy entry is the argument list of one signal; its first argument is the text. The texts
    // are copied out, so the result outlives the instance.
    for (const QList<QVariant> &args : debug)
        run.printed.append(args.at(0).toString());
    for (const QList<QVariant> &args : errors)
        run.errors.append(args.at(0).toString());
    return run;
}

} // namespace

TEST_F(ZefScriptApi, NamedValuesArraysAndParameterReads)
{
    struct Case
    {
        const char *what;
        const char *body;
        const char *printed;
        // The exact number of error messages expected, or -1 for a body that must not compile;
        // printed is then null and must not be read.
        int errors;
    };
    // Some rows depend on a fine point. In "one array per name" both reads give the same array
    // object, and the second read refills it, so the 8 written through b is gone and c[0] is 4
    // again. The unknown parameter is read once as a colour and once as an int, hence two
    // messages, while a known name of another kind gives zeros and no message.
    const Case cases[] = {
        {"an int reads back as float and double",
            "instance.setNamedInt(\"n\", 3); instance.debug(\"\" + instance.getNamedFloat(\"n\") + "
            "\" \""
            " + instance.getNamedDouble(\"n\") + \" \" + instance.getNamedInt(\"n\"));",
            "3 3 3", 0},
        {"a float stored over an int replaces it",
            "instance.setNamedInt(\"n\", 3); instance.setNamedFloat(\"n\", 2.5f);"
            " instance.debug(\"\" + instance.getNamedDouble(\"n\"));",
            "2.5", 0},
        {"an absent name reads as 0 and is not contained",
            "instance.debug(\"\" + instance.getNamedFloat(\"x\") + \" \" + "
            "instance.containsNamed(\"x\"));",
            "0 false", 0},
        {"a name stored only as an array is contained",
            "int[] a = {1, 2}; instance.setNamedIntArray(\"a\", a);"
            " instance.debug(\"\" + instance.containsNamed(\"a\"));",
            "true", 0},
        {"a float array reads back equal, and changing the copy leaves the stored one",
            "float[] a = {1.5f, 2.5f, 3.5f}; instance.setNamedFloatArray(\"f\", a);"
            " float[]@ b = instance.getNamedFloatArray(\"f\"); b.insertLast(9);"
            " float[]@ c = instance.getNamedFloatArray(\"f\");"
            " instance.debug(\"\" + c.length() + \" \" + c[0] + \" \" + c[2]);",
            "3 1.5 3.5", 0},
        {"one array per name, refilled at every read",
            "double[] a = {4.0}; instance.setNamedDoubleArray(\"d\", a);"
            " double[]@ b = instance.getNamedDoubleArray(\"d\"); b[0] = 8;"
            " double[]@ c = instance.getNamedDoubleArray(\"d\");"
            " instance.debug(\"\" + (b is c) + \" \" + c[0]);",
            "true 4", 0},
        {"a name without an array gives an empty one",
            "instance.debug(\"\" + instance.getNamedIntArray(\"none\").length());", "0", 0},
        {"another element type gives an empty array of the asked type",
            "int[] a = {1, 2, 3}; instance.setNamedIntArray(\"i\", a);"
            " instance.debug(\"\" + instance.getNamedFloatArray(\"i\").length() + \" \""
            " + instance.getNamedIntArray(\"i\").length());",
            "0 3", 0},
        {"a call with an array of another element type does not compile",
            "string[] s = {\"x\"}; instance.setNamedIntArray(\"s\", s);", nullptr, -1},
        {"parameter reads of each kind",
            "Rgb@ c = instance.getColorParameterValue(\"tint\");"
            " instance.debug(\"\" + instance.getIntParameterValue(\"strength\") + \" \""
            " + instance.getFloatParameterValue(\"amount\") + \" \""
            " + instance.getCheckBoxParameterValue(\"invert\") + \" \""
            " + instance.getListParameterValue(\"mode\") + \" \" + c.red + \",\" + c.green + \",\" "
            "+ c.blue);",
            "42 0.5 1 0 255,128,0", 0},
        {"a prefix of a parameter's name reads it without a message",
            "instance.debug(\"\" + instance.getIntParameterValue(\"stren\"));", "42", 0},
        {"another kind under the name reads 0 and black",
            "Rgb@ c = instance.getColorParameterValue(\"strength\");"
            " instance.debug(\"\" + instance.getFloatParameterValue(\"strength\") + \" \" + c.red "
            "+ c.green + c.blue);",
            "0 000", 0},
        {"an unknown parameter is reported and reads 0",
            "Rgb@ c = instance.getColorParameterValue(\"nothing\");"
            " instance.debug(\"\" + instance.getIntParameterValue(\"nothing\") + \" \" + c.red + "
            "c.green + c.blue);",
            "0 000", 2},
        {"a script-made Rgb starts at 0 and min and max read its components",
            "Rgb@ z = Rgb(); Rgb@ c = Rgb(); c.red = 10; c.green = 200; c.blue = 30;"
            " instance.debug(\"\" + z.red + z.green + z.blue + \" \" + c.min() + \" \" + c.max());",
            "000 10 200", 0},
        {"source size and pixels outside it, without input",
            "Rgb@ p = instance.getSourcePixel(1, 1);"
            " instance.debug(\"\" + instance.getSourceWidth() + \"x\" + instance.getSourceHeight()"
            " + \" \" + p.red + \",\" + p.green + \",\" + p.blue);",
            "5x4 128,128,128", 0},
        {"a UTF-8 debug text", "instance.debug(\"\xc3\xa9t\xc3\xa9\");", "\xc3\xa9t\xc3\xa9", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The bodies and expected texts are UTF-8 bytes; the debug row with accented letters would
        // fail if they were read as Latin-1.
        const StartRun run = runStart(QString::fromUtf8(c.body));
        // Leaves before the checks below, which need a printed text.
        if (c.errors < 0) {
            EXPECT_EQ(run.result, -1);
            continue;
        }
        EXPECT_EQ(run.result, 0) << run.errors.join(QLatin1Char('\n')).toStdString();
        // Each body that compiles calls debug() once. The assertion also protects first(), which
        // must not be called on an empty list.
        ASSERT_EQ(run.printed.size(), 1) << run.errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(run.printed.first(), QString::fromUtf8(c.printed));
        ASSERT_EQ(run.errors.size(), c.errors);
        // The reads that cause messages all use the name "nothing", so one expected text serves
        // for each.
        for (const QString &error : run.errors)
            EXPECT_EQ(error,
                QStringLiteral("<font color='#ffff00'>Unknown Parameter</font>: <i>nothing</i>"));
    }
}

TEST_F(ZefScriptApi, SourcePixelsComeFromTheInputOnlyInsideThePicture)
{
    struct Case
    {
        int x;
        int y;
        const char *printed;
        int asked;
    };
    // The picture is 5 x 4, so x runs from 0 to 4 and y from 0 to 3. The first two rows are
    // opposite corners; the others step just over the left, bottom and right edges and must give
    // mid grey.
    const Case cases[] = {
        {0, 0, "0,0,7", 1},
        {4, 3, "4,3,7", 1},
        {-1, 0, "128,128,128", 0},
        {0, 4, "128,128,128", 0},
        {5, 0, "128,128,128", 0},
    };
    for (const Case &c : cases) {
        // Made anew for each case, so its count starts at 0.
        CountingInput input;
        // Each arg() call fills the lowest marker left, so x goes in first and then y; the row
        // with -1 becomes getSourcePixel(-1, 0).
        const StartRun run = runStart(
            QStringLiteral("Rgb@ p = instance.getSourcePixel(%1, %2);"
                           " instance.debug(\"\" + p.red + \",\" + p.green + \",\" + p.blue);")
                .arg(c.x)
                .arg(c.y),
            &input);
        ASSERT_EQ(run.printed.size(), 1) << c.x << "," << c.y;
        EXPECT_EQ(run.printed.first(), QString::fromLatin1(c.printed)) << c.x << "," << c.y;
        // Checks both ways: a pixel inside is sampled once and not more, and one outside never
        // reaches the input, which would otherwise be asked for a position it does not have.
        EXPECT_EQ(input.asked, c.asked);
    }
}

TEST_F(ZefScriptApi, AScriptCallingEveryRegisteredMethodCompiles)
{
    ZEFScriptParamContainer builder;
    // Connected before the script is run, so that compile errors are caught as well.
    QSignalSpy builderErrors(&builder, &ZEFScriptParamContainer::scriptErrorText);
    builder.createUIFromScript(QStringLiteral(
        "class ZEFScript {\n"
        "  void onParameterContainer( ParameterContainer &container ) {\n"
        "    container.addGroupBox(\"g\", \"G\");\n"
        "    container.addIntParameter(\"i\", \"I\", 1, 0, 9);\n"
        "    container.addFloatParameter(\"f\", \"F\", 1, 0, 9);\n"
        "    ListParameter@ l = ListParameter(); l.addListItem(\"a\");\n"
        "    container.addListParameter(\"l\", \"L\", l);\n"
        "    container.addCheckBoxParameter(\"c\", \"C\", 0);\n"
        "    Rgb@ rgb = Rgb(); rgb.red = 1; rgb.green = 2; rgb.blue = rgb.min() + rgb.max();\n"
        "    container.addColorParameter(\"k\", \"K\", rgb);\n"
        "  }\n}\n"));
    EXPECT_EQ(builderErrors.count(), 0);
    // Six entries for five value parameters: the group box counts as one too.
    EXPECT_EQ(builder.parameterContainer()->paramLists().first().parameters.size(), 6);

    // This script runs with the parameters of parameterScript, not with those of the builder
    // above, which only had to be built without errors. It reads containsNamed("x") before "x" is
    // set, so has must be false.
    const StartRun run = runStart(QStringLiteral(
        "    Rgb@ p = instance.getSourcePixel(0, 0);\n"
        "    int w = instance.getSourceWidth() + instance.getSourceHeight();\n"
        "    int a = instance.getIntParameterValue(\"strength\");\n"
        "    float b = instance.getFloatParameterValue(\"amount\");\n"
        "    Rgb@ c = instance.getColorParameterValue(\"tint\");\n"
        "    int d = instance.getListParameterValue(\"mode\");\n"
        "    int e = instance.getCheckBoxParameterValue(\"invert\");\n"
        "    bool has = instance.containsNamed(\"x\");\n"
        "    instance.setNamedInt(\"x\", 1); int x = instance.getNamedInt(\"x\");\n"
        "    instance.setNamedFloat(\"y\", 1); float y = instance.getNamedFloat(\"y\");\n"
        "    instance.setNamedDouble(\"z\", 1); double z = instance.getNamedDouble(\"z\");\n"
        "    int[] ia = {1}; instance.setNamedIntArray(\"ia\", ia);\n"
        "    int[]@ ib = instance.getNamedIntArray(\"ia\");\n"
        "    float[] fa = {1}; instance.setNamedFloatArray(\"fa\", fa);\n"
        "    float[]@ fb = instance.getNamedFloatArray(\"fa\");\n"
        "    double[] da = {1}; instance.setNamedDoubleArray(\"da\", da);\n"
        "    double[]@ db = instance.getNamedDoubleArray(\"da\");\n"
        "    instance.debug(\"done \" + (w + a + d + e + x + ib[0]) + \" \" + (b + y + fb[0])"
        " + \" \" + (z + db[0]) + \" \" + has + \" \" + p.red + c.red);\n"));
    EXPECT_EQ(run.result, 0);
    EXPECT_TRUE(run.errors.isEmpty()) << run.errors.join(QLatin1Char('\n')).toStdString();
    // The first number is 9 (5 + 4) + 42 + 0 + 1 + 1 + 1 = 54, the second 0.5 + 1 + 1 = 2.5 and
    // the third 1 + 1 = 2. The last part is two numbers joined as text: the grey 128 of a source
    // pixel without input, then the tint's red 255.
    EXPECT_EQ(run.printed, QStringList {QStringLiteral("done 54 2.5 2 false 128255")});
}
