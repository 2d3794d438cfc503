// The length-unit converter over unit extensions compiled in an engine of the test's own: unit
// words and their order, the default unit, numbers that are not there, extensions of another
// type, compiling once, scripts that throw or never end, downloaded code; and the consent rule of
// the extension runner it shares with the parse's script host.

#include "nlptestcore.h"

#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"
#include "ovnlpextensionrunner.h"
#include "ovnlpscript.h"
#include "ovnlpunitconverter.h"

#include "scriptconsent.h"
#include "scriptrunguard.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <angelscript.h>
#include <scriptstdstring.h>

#include <memory>

using namespace AngelScript;

namespace {

// The class of a unit whose method multiplies by factor ("%1" stands for the class name).
QString unitCode(const QString &factor)
{
    return QStringLiteral("class %1 { float convertToMeter( float value ) { return value * ")
        + factor + QStringLiteral("; } }");
}

// An engine with the string add-on, an empty extension store in a temporary folder, and the
// application's settings pointed at another temporary folder while the case runs. Compile errors
// are collected.
class UnitConverterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_budget = OVNLPScript::timeBudget();

        engine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
        VEDoriro::ScriptRunGuard::configureEngine(engine);
        RegisterStdString(engine);
        engine->SetMessageCallback(asMETHOD(UnitConverterTest, message), this, asCALL_THISCALL);
        extensions = std::make_unique<OVNLPExtensionEngine>(m_root.path());
    }

    void TearDown() override
    {
        engine->ShutDownAndRelease();
        OVNLPScript::setTimeBudget(m_budget);
    }

    void message(const asSMessageInfo *info)
    {
        if (info->type == asMSGTYPE_ERROR)
            errors.append(QString::fromUtf8(info->message));
    }

    // An extension named name whose class name is the store's form of it; "%1" in code stands
    // for that class name.
    OVNLPExtension *addExtension(const QString &name, const QStringList &language,
        const QString &code, OVNLPExtension::ExtensionType type = OVNLPExtension::LengthUnit)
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
    OVNLPExtension *addUnit(const QString &className, const QString &word, const QString &factor)
    {
        return addExtension(className, {word}, unitCode(factor));
    }

    asIScriptEngine *engine = nullptr;
    std::unique_ptr<OVNLPExtensionEngine> extensions;
    QStringList errors;

private:
    QTemporaryDir m_root;
    NlpTest::SettingsSandbox m_settings {QStringLiteral("UnitConverterTest")};
    int m_budget = 0;
};

TEST_F(UnitConverterTest, UnitWordsInStoreOrderDecideTheUnit)
{
    struct Case
    {
        const char *order; // the units in store order: c cm, m m, i mm
        const char *text;
        float expected;
    };
    const Case cases[] = {
        {"cmi", "10 m", 10.0f}, {"cmi", "250 cm", 2.5f}, // 250 x 0.01
        {"cmi", " 2.5 ", 2.5f}, // trimmed, default unit m
        {"cmi", "7", 7.0f},
        // "250 cm" ends with m too: with m first every m goes and "250 c" is no number.
        {"mci", "250 cm", 0.0f},
        // "5mm" ends with m, listed first: removing every m leaves 5, read as metres.
        {"mci", "5mm", 5.0f},
        // With mm first: 5 x 0.001.
        {"icm", "5mm", 0.005f}, {"cmi", "cm", 0.0f}, // nothing numeric is left
        {"cmi", "ten m", 0.0f}, {"cmi", "", 0.0f},
        {"cmi", "1,5 m", 0.0f}, // C locale: no decimal comma
        {"cmi", "-3 cm", -0.03f},
        {"cmi", "10 M", 0.0f}, // compared with case: "10 M" is no number in metres
    };
    for (const Case &c : cases) {
        extensions->clear();
        for (const char *unit = c.order; *unit; ++unit) {
            if (*unit == 'c')
                addUnit(QStringLiteral("Centimetre"), QStringLiteral("cm"), QStringLiteral("0.01"));
            else if (*unit == 'm')
                addUnit(QStringLiteral("Metre"), QStringLiteral("m"), QStringLiteral("1.0"));
            else
                addUnit(
                    QStringLiteral("Millimetre"), QStringLiteral("mm"), QStringLiteral("0.001"));
        }
        OVNLPUnitConverter converter(engine, extensions.get(), QStringLiteral("m"));
        EXPECT_FLOAT_EQ(
            converter.toUnit(QString::fromUtf8(c.text), QStringLiteral("meter")), c.expected)
            << c.text << " with units " << c.order;
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(UnitConverterTest, UnitsWithoutAConvertingClassGiveZero)
{
    // An extension of another type, earlier in the store, holds "ft": it has no conversion method.
    addExtension(QStringLiteral("Footing"), {QStringLiteral("ft")},
        QStringLiteral("class %1 { void direction( float v ) { } }"), OVNLPExtension::Direction);
    addUnit(QStringLiteral("Foot"), QStringLiteral("ft"), QStringLiteral("0.3048"));
    addUnit(QStringLiteral("Metre"), QStringLiteral("m"), QStringLiteral("1.0"));
    // A unit whose class the code does not declare.
    addExtension(QStringLiteral("Yard"), {QStringLiteral("yd")}, QStringLiteral("int unrelated;"));

    OVNLPUnitConverter meters(engine, extensions.get(), QStringLiteral("meter"));
    EXPECT_FLOAT_EQ(meters.toUnit(QStringLiteral("3 ft"), QString()), 0.0f);
    EXPECT_FLOAT_EQ(meters.toUnit(QStringLiteral("4 yd"), QString()), 0.0f);
    // No extension holds "meter", the default unit: every plain number gives 0.
    EXPECT_FLOAT_EQ(meters.toUnit(QStringLiteral("4"), QString()), 0.0f);
    EXPECT_FLOAT_EQ(meters.lengthUnitConversion(QStringLiteral("furlong"), 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(meters.toUnit(QStringLiteral("4 m"), QString()), 4.0f);
}

TEST_F(UnitConverterTest, UnitClassesAreCompiledOnceOnAnEngine)
{
    addUnit(QStringLiteral("Feet"), QStringLiteral("feet"), QStringLiteral("0.3048"));
    addExtension(QStringLiteral("Broken"), {QStringLiteral("bad")},
        QStringLiteral("class %1 { float convertToMeter( float value ) { return nope; } }"));
    int firstErrors = 0;
    for (int i = 0; i < 2; ++i) {
        OVNLPUnitConverter converter(engine, extensions.get(), QStringLiteral("m"));
        EXPECT_FLOAT_EQ(converter.toUnit(QStringLiteral("10 feet"), QString()), 3.048f);
        EXPECT_FLOAT_EQ(converter.toUnit(QStringLiteral("2 bad"), QString()), 0.0f);
        if (i == 0)
            firstErrors = errors.size();
    }
    // One module per class, and the failed build reported once and not tried again.
    EXPECT_EQ(engine->GetModuleCount(), 2u);
    EXPECT_NE(engine->GetModule("NLPExtension_Feet", asGM_ONLY_IF_EXISTS), nullptr);
    EXPECT_GT(firstErrors, 0);
    EXPECT_EQ(errors.size(), firstErrors) << errors.join('\n').toStdString();

    // New units are found after reloadUnits.
    OVNLPUnitConverter converter(engine, extensions.get(), QStringLiteral("m"));
    addUnit(QStringLiteral("Inch"), QStringLiteral("in"), QStringLiteral("0.0254"));
    EXPECT_FLOAT_EQ(converter.toUnit(QStringLiteral("10 in"), QString()), 0.0f);
    converter.reloadUnits();
    EXPECT_FLOAT_EQ(converter.toUnit(QStringLiteral("10 in"), QString()), 0.254f);
}

TEST_F(UnitConverterTest, ScriptsThatThrowOrNeverEndGiveZero)
{
    OVNLPScript::setTimeBudget(200);
    addExtension(QStringLiteral("Thrower"), {QStringLiteral("th")},
        QStringLiteral("class %1 { float convertToMeter( float value ) { "
                       "int zero = 0; return value / zero; } }"));
    addExtension(QStringLiteral("Endless"), {QStringLiteral("en")},
        QStringLiteral("class %1 { %1() { while (true) { } } "
                       "float convertToMeter( float value ) { return value; } }"));
    addExtension(QStringLiteral("Looping"), {QStringLiteral("lo")},
        QStringLiteral("class %1 { float convertToMeter( float value ) { "
                       "float v = value; while (v == v) { } return v; } }"));
    OVNLPUnitConverter converter(engine, extensions.get(), QStringLiteral("m"));
    QElapsedTimer timer;
    timer.start();
    for (const char *text : {"1 th", "1 en", "1 lo"})
        EXPECT_FLOAT_EQ(converter.toUnit(QString::fromLatin1(text), QString()), 0.0f) << text;
    // Two stopped runs of 200 ms each, far from the default 10 s.
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST_F(UnitConverterTest, DownloadedUnitsRunOnlyWithConsent)
{
    OVNLPExtension *downloaded
        = addUnit(QStringLiteral("Cubit"), QStringLiteral("cubit"), QStringLiteral("0.5"));
    VEDoriro::ScriptConsent::markDownloaded(downloaded->uuid());
    OVNLPUnitConverter converter(engine, extensions.get(), QStringLiteral("m"));
    EXPECT_FLOAT_EQ(converter.toUnit(QStringLiteral("4 cubit"), QString()), 0.0f);
    // Nothing of it was compiled.
    EXPECT_EQ(engine->GetModule("NLPExtension_Cubit", asGM_ONLY_IF_EXISTS), nullptr);
    QSettings().setValue(QStringLiteral("Scripts::RunDownloadedCode"), true);
    EXPECT_FLOAT_EQ(converter.toUnit(QStringLiteral("4 cubit"), QString()), 2.0f);
}

TEST_F(UnitConverterTest, ConsentCoversEveryImportedExtension)
{
    // Own imports Middle, which imports Far (downloaded), which imports Own again.
    OVNLPExtension *own = addExtension(QStringLiteral("Own"), {QStringLiteral("own")},
        QStringLiteral("#import NLPExtension_Middle;\nclass %1 { }"));
    addExtension(
        QStringLiteral("Middle"), {}, QStringLiteral("#import NLPExtension_Far;\nclass %1 { }"));
    OVNLPExtension *far = addExtension(
        QStringLiteral("Far"), {}, QStringLiteral("#import NLPExtension_Own;\nclass %1 { }"));
    OVNLPExtension *alone
        = addExtension(QStringLiteral("Alone"), {}, QStringLiteral("class %1 { }"));
    const QList<OVNLPExtension *> list = extensions->extensionList();
    using Form = OVNLPExtensionRunner::CodeForm;

    EXPECT_FALSE(OVNLPExtensionRunner::refused(own, list, Form::ImportsResolved));
    VEDoriro::ScriptConsent::markDownloaded(far->uuid());
    EXPECT_TRUE(OVNLPExtensionRunner::refused(own, list, Form::ImportsResolved));
    EXPECT_TRUE(OVNLPExtensionRunner::refused(far, list, Form::Plain));
    // Without resolved imports only the extension's own code runs.
    EXPECT_FALSE(OVNLPExtensionRunner::refused(own, list, Form::Plain));
    EXPECT_FALSE(OVNLPExtensionRunner::refused(alone, list, Form::ImportsResolved));
    QSettings().setValue(QStringLiteral("Scripts::RunDownloadedCode"), true);
    EXPECT_FALSE(OVNLPExtensionRunner::refused(own, list, Form::ImportsResolved));
}

} // namespace
