// The parse script host's length-unit entry against AngelScript used directly.
//
// Entry: OVNLPScript::executeLengthUnitConversion with 50 Length Unit extensions installed, the
// word belonging to the last of them (the extension looked up by word, the consent rule, the
// module found in the engine, the class's object made by its factory and its convertToMeter
// run, all under the run guard), against the bare sequence on the same compiled module: a
// context, the factory, the method and the releases (goal: at most 1.5 times). The same sequence
// under the run guard shows what the guard alone adds. The entry keeps one context between calls;
// the bare sequence on one kept context shows what that saves. Each iteration makes Conversions
// calls.

#include "bench_support.h"
#include "skin_bench_support.h"

#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"
#include "ovnlpinstance.h"
#include "ovnlpscript.h"

#include "scriptrunguard.h"

#include <QApplication>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <angelscript.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace AngelScript;

constexpr int Extensions = 50;
constexpr int Conversions = 1000;

// A parse without core over a store of Extensions units "unit0" ... "unit49", unit i converting
// with the factor i + 1; the application's settings in a temporary folder.
struct Host
{
    Host()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("OvaldraBench"));
        QCoreApplication::setApplicationName(QStringLiteral("ScriptEntryBench"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
        extensions = std::make_unique<OVNLPExtensionEngine>(storage.path());
        for (int i = 0; i < Extensions; ++i) {
            auto *extension = new OVNLPExtension;
            extension->setName(QStringLiteral("Unit %1").arg(i));
            extension->setClassName(QStringLiteral("Unit%1").arg(i));
            extension->setType(OVNLPExtension::LengthUnit);
            extension->setSupportedLanguage({QStringLiteral("[unit%1|units%1]").arg(i)});
            extension->setCode(QStringLiteral("class %1 { float convertToMeter( float value ) "
                                              "{ return value * %2; } }")
                                   .arg(extension->className())
                                   .arg(i + 1));
            extensions->addExtension(extension);
        }
        last = extensions->extensionAt(Extensions - 1);
        instance = std::make_unique<OVNLPInstance>(QString(), nullptr, nullptr, 0);
        instance->setExtensionEngine(extensions.get());
        word = QStringLiteral("unit%1").arg(Extensions - 1);
        // The first call compiles the module both sides use.
        instance->script().executeLengthUnitConversion(word, 1.0f);
        className = last->className().toLatin1();
    }

    QTemporaryDir storage;
    QTemporaryDir settings;
    std::unique_ptr<OVNLPExtensionEngine> extensions;
    std::unique_ptr<OVNLPInstance> instance;
    OVNLPExtension *last = nullptr;
    QString word;
    QByteArray className;
};

Host &host()
{
    static Host instance;
    return instance;
}

constexpr float Expected = float(Extensions) * Conversions;

void entry(benchmark::State &state)
{
    Host &h = host();
    for (auto _ : state) {
        const auto start = BenchSupport::Clock::now();
        float sum = 0.0f;
        for (int i = 0; i < Conversions; ++i)
            sum += h.instance->script().executeLengthUnitConversion(h.word, 1.0f);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (sum != Expected || h.instance->hasError()) {
            state.SkipWithError("the entry did not convert");
            return;
        }
    }
}

// Guarded: the same sequence with both runs under the run guard (what the guard alone adds).
// KeptContext: one context for all calls, unprepared after each.
template<bool Guarded, bool KeptContext = false>
void direct(benchmark::State &state)
{
    Host &h = host();
    asIScriptEngine *engine = h.instance->script().engine();
    asIScriptModule *module = engine->GetModule(h.className.constData(), asGM_ONLY_IF_EXISTS);
    asITypeInfo *type = module
        ? engine->GetTypeInfoById(module->GetTypeIdByDecl(h.className.constData()))
        : nullptr;
    const QByteArray factoryDeclaration = h.className + " @" + h.className + "()";
    asIScriptFunction *factory
        = type ? type->GetFactoryByDecl(factoryDeclaration.constData()) : nullptr;
    asIScriptFunction *method
        = type ? type->GetMethodByDecl("float convertToMeter( float value )", true) : nullptr;
    if (!factory || !method) {
        state.SkipWithError("the module was not compiled");
        return;
    }
    const VEDoriro::ScriptRunGuard guard(VEDoriro::ScriptRunGuard::parseLimit);
    auto execute = [&guard](asIScriptContext *context) {
        return Guarded ? guard.execute(context).finished()
                       : context->Execute() == asEXECUTION_FINISHED;
    };
    asIScriptContext *kept = KeptContext ? engine->CreateContext() : nullptr;
    for (auto _ : state) {
        const auto start = BenchSupport::Clock::now();
        float sum = 0.0f;
        for (int i = 0; i < Conversions; ++i) {
            asIScriptContext *context = KeptContext ? kept : engine->CreateContext();
            context->Prepare(factory);
            execute(context);
            auto *object = *static_cast<asIScriptObject **>(context->GetAddressOfReturnValue());
            object->AddRef();
            context->Prepare(method);
            context->SetArgFloat(0, 1.0f);
            context->SetObject(object);
            if (execute(context))
                sum += context->GetReturnFloat();
            object->Release();
            if (KeptContext)
                context->Unprepare();
            else
                context->Release();
        }
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (sum != Expected) {
            if (kept)
                kept->Release();
            state.SkipWithError("the bare sequence did not convert");
            return;
        }
    }
    if (kept)
        kept->Release();
}

} // namespace

int main(int argc, char **argv)
{
    // Qt keeps the argument count it was given; the benchmark's arguments are its own.
    static int applicationArgc = 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(applicationArgc, argv);
    BenchSupport::useProgramSkin();
    BenchSupport::initialize(argc, argv, 5);
    BenchSupport::registerTimed({
        {"lengthUnitEntry", entry, 20},
        {"bareSequence", direct<false>, 20},
        {"guardedSequence", direct<true>, 20},
        {"bareSequenceOneContext", direct<false, true>, 20},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("1000 length-unit entry calls with 50 extensions / the bare sequence",
        "lengthUnitEntry", "bareSequence", "goal <= 1.5");
    reporter.printRatio("The bare sequence under the run guard / without it", "guardedSequence",
        "bareSequence", "for information", BenchSupport::RatioSpacing::None);
    reporter.printRatio("The entry / the bare sequence on one kept context", "lengthUnitEntry",
        "bareSequenceOneContext", "for information", BenchSupport::RatioSpacing::None);
    benchmark::Shutdown();
    return reporter.finish();
}
