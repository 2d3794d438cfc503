// Fuzz target of the length-unit converter over the value texts of builder attributes and
// components (which come with downloaded templates): byte 0 chooses the default unit (0 "m",
// 1 "meter", 2 the empty text, 3 "cm"; modulo 4), the rest is the text as UTF-8. The converter
// works in an engine of its own over a store of unit extensions: "mm" (x 0.001), "cm" (x 0.01),
// "m", "feet" and "foot" (x 0.3048), a unit whose script always throws ("boom"), a unit whose
// class does not compile ("bad") and a direction extension whose language holds "left" before
// a unit "left".
//
// The conversion must give the same result twice; a text that holds no digit and none of
// "inf" and "nan", also once its unit word is taken out as the converter takes it, gives 0; the
// throwing, broken and direction units always give 0; the engine holds at most one module per
// extension and, once every class was used, no module is ever added.

#include "fuzz_application.h"
#include "fuzz_support.h"

#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"
#include "ovnlpscript.h"
#include "ovnlpunitconverter.h"

#include "scriptrunguard.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <angelscript.h>
#include <scriptstdstring.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

using namespace AngelScript;

namespace {

class Fixture
{
public:
    Fixture()
    {
        engine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
        VEDoriro::ScriptRunGuard::configureEngine(engine);
        RegisterStdString(engine);
        // Short runs: no unit of the store loops, and a finding must not wait for 10 s.
        OVNLPScript::setTimeBudget(500);
        extensions = std::make_unique<OVNLPExtensionEngine>(folder.path());
        add("Millimetre", {"mm"}, "return value * 0.001;");
        add("Centimetre", {"cm"}, "return value * 0.01;");
        add("Metre", {"m", "meter"}, "return value;");
        add("Foot", {"[feet|foot]"}, "return value * 0.3048;");
        add("Boom", {"boom"}, "int zero = 0; return value / zero;");
        addExtension("Bad", {"bad"}, "class %1 { float convertToMeter( float value ) { nope } }",
            OVNLPExtension::LengthUnit);
        addExtension("Left", {"left"}, "class %1 { void direction( float v ) { } }",
            OVNLPExtension::Direction);
        add("LeftUnit", {"left"}, "return value;");
    }
    ~Fixture() { engine->ShutDownAndRelease(); }

    void add(const char *name, std::initializer_list<const char *> words, const char *body)
    {
        addExtension(name, words,
            QStringLiteral("class %1 { float convertToMeter( float value ) { ")
                + QLatin1String(body) + QStringLiteral(" } }"),
            OVNLPExtension::LengthUnit);
    }
    void addExtension(const char *name, std::initializer_list<const char *> words,
        const QString &code, OVNLPExtension::ExtensionType type)
    {
        auto *extension = new OVNLPExtension;
        extension->setName(QLatin1String(name));
        extension->setClassName(QLatin1String(name));
        extension->setType(type);
        QStringList language;
        for (const char *word : words)
            language.append(QLatin1String(word));
        extension->setSupportedLanguage(language);
        extension->setCode(QString(code).replace(QLatin1String("%1"), extension->className()));
        extensions->addExtension(extension);
    }

    QTemporaryDir folder;
    asIScriptEngine *engine = nullptr;
    std::unique_ptr<OVNLPExtensionEngine> extensions;
};

bool sameResult(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

bool mayBeNumber(const QString &text)
{
    for (const QChar c : text) {
        if (c.isDigit())
            return true;
    }
    return text.contains(QLatin1String("inf"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("nan"), Qt::CaseInsensitive);
}

// Whether the converter may read a number from the text: it holds one as it stands, or once the
// converter has taken out its unit. The converter takes every occurrence of the first unit word
// of the store that the trimmed text ends with, so the letters around them may join into "nan"
// or "inf" ("nman m" reads as "nan" in metres); no digit comes from taking letters out.
bool mayGiveNumber(QString text, const QStringList &units)
{
    if (mayBeNumber(text))
        return true;
    text = text.trimmed();
    for (const QString &unit : units) {
        if (unit.isEmpty() || !text.endsWith(unit, Qt::CaseSensitive))
            continue;
        return mayBeNumber(text.remove(unit, Qt::CaseSensitive));
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    FuzzSupport::ensureGuiApplication("fuzz_nlp_unit_text");
    if (size == 0)
        return 0;
    static Fixture fixture;
    static const char *const defaultUnits[] = {"m", "meter", "", "cm"};
    const QString defaultUnit = QLatin1String(defaultUnits[data[0] % 4]);
    const QString text = QString::fromUtf8(FuzzSupport::bytesOf(data + 1, size - 1));

    OVNLPUnitConverter converter(fixture.engine, fixture.extensions.get(), defaultUnit);
    const float first = converter.toUnit(text, QStringLiteral("meter"));
    const float second = converter.toUnit(text, QStringLiteral("meter"));
    FuzzSupport::require(sameResult(first, second), "a conversion gives the same result twice");
    FuzzSupport::require(mayGiveNumber(text,
                             fixture.extensions->getExtensionLanguageOfType(
                                 OVNLPExtension::LengthUnit))
            || first == 0.0f,
        "a text without a number gives 0");
    for (const char *unit : {"boom", "bad", "left"}) {
        FuzzSupport::require(converter.lengthUnitConversion(QLatin1String(unit), 2.0f) == 0.0f,
            "a unit without a working conversion gives 0");
    }
    const asUINT modules = fixture.engine->GetModuleCount();
    FuzzSupport::require(modules <= asUINT(fixture.extensions->extensionCount()),
        "at most one module per extension");
    // Every class has been needed now: no later conversion builds anything.
    converter.toUnit(QStringLiteral("1 mm"), QString());
    converter.toUnit(QStringLiteral("1 cm"), QString());
    converter.toUnit(QStringLiteral("1 m"), QString());
    converter.toUnit(QStringLiteral("1 feet"), QString());
    const asUINT settled = fixture.engine->GetModuleCount();
    converter.toUnit(text, QString());
    FuzzSupport::require(fixture.engine->GetModuleCount() == settled, "classes are built once");
    return 0;
}
