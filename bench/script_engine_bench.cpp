// The application's script engine against AngelScript used directly.
//
// Execute: OVScriptEngine::onExecute of a 300-line script that imports two 200-line records (the
// imports resolved, the joined text built into a fresh module, the class made and its onExecute
// run, all under the run guard) against building the same joined text into a fresh module of the
// same engine and running the same factory and method on bare contexts (goal: at most 1.3 times).
//
// Guarded loop: a 10-million-step script loop run under VEDoriro::ScriptRunGuard against the same
// prepared function run by Execute alone (goal: at most 2 times); the guard's watchdog must not
// slow the loop's line cues.

#include "bench_support.h"

#include "ovscript.h"
#include "ovscriptengine.h"

#include "ltu_params_container.h"

#include "ngparametercontainer.h"
#include "scriptrunguard.h"

#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>

#include <angelscript.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

using namespace AngelScript;

constexpr int MainLines = 300;
constexpr int RecordLines = 200;
const char *const ClassName = "Generic_Bench";
const char *const ExecuteDeclaration
    = "void onExecute( ScriptContext &ctx, ParameterContainer &pc )";

// A record of RecordLines one-line functions named prefix0, prefix1, ...
QString recordCode(const QString &prefix)
{
    QStringList lines;
    for (int i = 0; i < RecordLines; ++i)
        lines.append(QStringLiteral("int %1%2( int x ) { return x + %2; }").arg(prefix).arg(i));
    return lines.join(QLatin1Char('\n'));
}

// The main script: two imports, the class and an onExecute that calls every record function,
// MainLines lines in all.
QString mainCode()
{
    QStringList lines {QStringLiteral("#import LibA;"), QStringLiteral("#import LibB;"),
        QStringLiteral("class %1").arg(QLatin1String(ClassName)), QStringLiteral("{"),
        QLatin1String(ExecuteDeclaration), QStringLiteral("{"), QStringLiteral("int s = 0;")};
    const int calls = MainLines - int(lines.size()) - 3;
    for (int i = 0; i < calls; ++i)
        lines.append(QStringLiteral("s = %1%2( s );")
                         .arg(i % 2 ? QStringLiteral("b") : QStringLiteral("a"))
                         .arg((i / 2) % RecordLines));
    lines.append(QStringLiteral("ctx.print( \"\" + s );"));
    lines.append(QStringLiteral("}"));
    lines.append(QStringLiteral("}"));
    return lines.join(QLatin1Char('\n'));
}

// The engine over an empty storage folder and without an application core, holding the two
// records; the main script as a record of its own.
struct Host
{
    Host()
    {
        qputenv("OVALDRA_STORAGE_DIR", storage.path().toLocal8Bit());
        engine = std::make_unique<OVScriptEngine>(nullptr);
        for (const char *name : {"LibA", "LibB"}) {
            auto *record = new OVScript;
            record->setType(OVScript::Include);
            record->setName(QString::fromLatin1(name));
            record->setCode(recordCode(name[3] == 'A' ? QStringLiteral("a") : QStringLiteral("b")));
            engine->addScript(record);
        }
        script = std::make_unique<OVScript>();
        script->setType(OVScript::Generic);
        script->setName(QStringLiteral("Bench"));
        script->setClassName(QStringLiteral("Bench"));
        script->setCode(mainCode());
        engine->clearLogs();
        joined = engine->preprocessor(script->name(), script->code()).toUtf8();
    }

    QTemporaryDir storage;
    std::unique_ptr<OVScriptEngine> engine;
    std::unique_ptr<OVScript> script;
    QByteArray joined;
};

Host &host()
{
    static Host instance;
    return instance;
}

// The expected print: the sum of every called function's addend.
QString expectedPrint()
{
    int s = 0;
    const int calls = MainLines - 10;
    for (int i = 0; i < calls; ++i)
        s += (i / 2) % RecordLines;
    return QString::number(s);
}

void hostExecute(benchmark::State &state)
{
    Host &h = host();
    VAZevir::ParameterContainer container(QStringLiteral("Script Container"), QString());
    for (auto _ : state) {
        const auto start = BenchSupport::Clock::now();
        h.engine->onExecute(h.script.get(), &container);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (h.engine->textLog() != expectedPrint() || !h.engine->errorLog().isEmpty()) {
            state.SkipWithError(qPrintable(QStringLiteral("the script did not run: ")
                + h.engine->errorLog() + h.engine->textLog()));
            return;
        }
    }
}

void directExecute(benchmark::State &state)
{
    Host &h = host();
    asIScriptEngine *engine = h.engine->scriptEngine();
    VAZevir::ParameterContainer container(QStringLiteral("Script Container"), QString());
    for (auto _ : state) {
        h.engine->clearLogs();
        const auto start = BenchSupport::Clock::now();
        asIScriptModule *module = engine->GetModule("direct", asGM_ALWAYS_CREATE);
        module->AddScriptSection("script", h.joined.constData(), size_t(h.joined.size()));
        bool ran = false;
        if (module->Build() >= 0) {
            asITypeInfo *type = module->GetTypeInfoByName(ClassName);
            asIScriptFunction *factory
                = type ? type->GetFactoryByDecl("Generic_Bench @Generic_Bench()") : nullptr;
            asIScriptFunction *method
                = type ? type->GetMethodByDecl(ExecuteDeclaration, true) : nullptr;
            asIScriptContext *factoryContext = engine->CreateContext();
            if (factory && method && factoryContext->Prepare(factory) >= 0
                && factoryContext->Execute() == asEXECUTION_FINISHED) {
                auto *object = static_cast<asIScriptObject *>(factoryContext->GetReturnObject());
                object->AddRef();
                asIScriptContext *context = engine->CreateContext();
                auto *wrapper = new VEDoriro::NGParameterContainer(&container);
                context->Prepare(method);
                context->SetObject(object);
                context->SetArgAddress(0, h.engine.get());
                context->SetArgAddress(1, wrapper);
                ran = context->Execute() == asEXECUTION_FINISHED;
                context->Release();
                object->Release();
                wrapper->release();
            }
            factoryContext->Release();
        }
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (!ran || h.engine->textLog() != expectedPrint()) {
            state.SkipWithError("the joined text did not run");
            return;
        }
    }
}

// A bare engine with the loop compiled, and a context prepared anew for every run.
struct LoopHost
{
    LoopHost()
    {
        engine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
        VEDoriro::ScriptRunGuard::configureEngine(engine);
        asIScriptModule *module = engine->GetModule("loop", asGM_ALWAYS_CREATE);
        module->AddScriptSection("loop",
            "int loop()\n{\n int s = 0;\n for (int i = 0; i < 10000000; ++i)\n s += i & 7;\n "
            "return s;\n}");
        if (module->Build() >= 0)
            loop = module->GetFunctionByDecl("int loop()");
        context = engine->CreateContext();
    }
    ~LoopHost()
    {
        context->Release();
        engine->ShutDownAndRelease();
    }

    asIScriptEngine *engine = nullptr;
    asIScriptFunction *loop = nullptr;
    asIScriptContext *context = nullptr;
};

LoopHost &loopHost()
{
    static LoopHost instance;
    return instance;
}

template<bool Guarded>
void loop(benchmark::State &state)
{
    LoopHost &h = loopHost();
    if (!h.loop) {
        state.SkipWithError("the loop does not compile");
        return;
    }
    const VEDoriro::ScriptRunGuard guard(VEDoriro::ScriptRunGuard::applicationLimit);
    for (auto _ : state) {
        const auto start = BenchSupport::Clock::now();
        h.context->Prepare(h.loop);
        const bool finished = Guarded ? guard.execute(h.context).finished()
                                      : h.context->Execute() == asEXECUTION_FINISHED;
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (!finished || h.context->GetReturnDWord() != 35000000u) {
            state.SkipWithError("the loop did not run through");
            return;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Qt keeps the argument count it was given; the benchmark's arguments are its own.
    static int applicationArgc = 1;
    QCoreApplication application(applicationArgc, argv);
    BenchSupport::initialize(argc, argv, 5);
    BenchSupport::registerTimed({
        {"hostExecute", hostExecute, 20},
        {"directExecute", directExecute, 20},
        {"guardedLoop", loop<true>, 3},
        {"bareLoop", loop<false>, 3},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio(
        "onExecute of a script importing two records / the joined text run directly", "hostExecute",
        "directExecute", "goal <= 1.3");
    reporter.printRatio("A 10-million-step loop under the run guard / without it", "guardedLoop",
        "bareLoop", "goal <= 2", BenchSupport::RatioSpacing::None);
    benchmark::Shutdown();
    return reporter.finish();
}
