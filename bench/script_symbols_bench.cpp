// The script editor dialog's symbol-list refresh against the compilation it stands on.
//
// Refresh: OVScriptEditDialog's getScriptFunctions on a Generic script of 300 global functions of
// ten lines each (3,001 lines with the "#import" line at the top; beside it the odd size of 301
// functions, 3,011 lines) that imports a small Include script: the compilation with its
// messages, the error counts, and, as the code holds "#import", the declaration lookup of every
// declaration in the editor's text before it is listed (each function's name stands first in a
// call of the function before it, which the lookup passes over). Against
// OVScriptEngine::getScriptFunctions of the same record (goal: at most 1.5 times).

#include "bench_support.h"
#include "skin_bench_support.h"

#include "ovcore.h"
#include "ovscript.h"
#include "ovscripteditdialog.h"
#include "ovscriptengine.h"
#include "ui_ovscripteditdialog.h"

#include <QApplication>
#include <QComboBox>
#include <QString>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

namespace {

const char *const IncludeCode = "float helperOne( float v )\n"
                                "{\n"
                                "    return v * 0.5f;\n"
                                "}\n";

// Ten lines a function; each calls the next one (the last calls none).
QString mainCode(int functions)
{
    QString code = QStringLiteral("#import Bench Helpers;\n");
    for (int i = 0; i < functions; ++i) {
        const QString call = i + 1 < functions
            ? QStringLiteral("        y = function%1( y / 3.0f );\n").arg(i + 1)
            : QStringLiteral("        y = y / 3.0f;\n");
        code += QStringLiteral("float function%1( float x )\n"
                               "{\n"
                               "    float y = x * 2.0f;\n"
                               "    if ( y > 10.0f )\n")
                    .arg(i)
            + call
            + QStringLiteral("    y += helperOne( y );\n"
                             "    y -= %1.0f;\n"
                             "    float z = y * y;\n"
                             "    return z;\n"
                             "}\n")
                  .arg(i);
    }
    return code;
}

// A window-less core over an empty storage folder with the Include script and the main script,
// and a dialog showing the main script.
struct Host
{
    explicit Host(int functions)
        : functions(functions)
    {
        qputenv("OVALDRA_STORAGE_DIR", storage.path().toLocal8Bit());
        core = std::make_unique<OVCore>(nullptr);
        OVScriptEngine *engine = core->scriptEngine();
        auto *include = new OVScript;
        include->setType(OVScript::Include);
        include->setName(QStringLiteral("Bench Helpers"));
        include->setCode(QString::fromLatin1(IncludeCode));
        engine->addScript(include);
        script = new OVScript;
        script->setName(QStringLiteral("Bench Symbols"));
        script->setClassName(script->name());
        script->setCode(mainCode(functions));
        engine->addScript(script);
        dialog = std::make_unique<OVScriptEditDialog>(nullptr, core.get());
        dialog->form()->scriptTreeWidget->setCurrentItem(dialog->rowOfScript(script));
    }
    ~Host()
    {
        dialog.reset();
        core.reset();
    }

    int functions;
    QTemporaryDir storage;
    std::unique_ptr<OVCore> core;
    std::unique_ptr<OVScriptEditDialog> dialog;
    OVScript *script = nullptr;
};

// Made at their first use, gone before the application object.
std::map<int, std::unique_ptr<Host>> hosts;

Host &host(int functions)
{
    std::unique_ptr<Host> &slot = hosts[functions];
    if (!slot)
        slot = std::make_unique<Host>(functions);
    return *slot;
}

void refresh(Host &h)
{
    QMetaObject::invokeMethod(h.dialog.get(), "getScriptFunctions", Qt::DirectConnection);
}

void symbolListRefresh(benchmark::State &state, int functions)
{
    Host &h = host(functions);
    if (h.dialog->currentScript() != h.script) {
        state.SkipWithError("the script is not shown");
        return;
    }
    QComboBox *symbols = h.dialog->form()->functionsComboBox;
    for (auto _ : state) {
        const auto start = BenchSupport::Clock::now();
        refresh(h);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        // "<Select Symbol>" and the script's own functions, not the import's.
        if (symbols->count() != functions + 1) {
            state.SkipWithError(qPrintable(QStringLiteral("%1 symbols listed: %2")
                                               .arg(symbols->count())
                                               .arg(h.core->scriptEngine()->errorLog().left(400))));
            return;
        }
    }
}

void engineFunctions(benchmark::State &state, int functions)
{
    Host &h = host(functions);
    OVScriptEngine *engine = h.core->scriptEngine();
    for (auto _ : state) {
        const auto start = BenchSupport::Clock::now();
        const QStringList declarations = engine->getScriptFunctions(h.script);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (declarations.size() != functions + 1) { // with the import's helper
            state.SkipWithError("the script did not compile");
            return;
        }
    }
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
    for (int functions : {300, 301}) {
        const std::string size = std::to_string(functions);
        BenchSupport::registerTimed(("symbolListRefresh" + size).c_str(),
            [functions](benchmark::State &state) { symbolListRefresh(state, functions); }, 20);
        BenchSupport::registerTimed(("engineFunctions" + size).c_str(),
            [functions](benchmark::State &state) { engineFunctions(state, functions); }, 20);
    }
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("Symbol-list refresh, 300 functions / OVScriptEngine::getScriptFunctions",
        "symbolListRefresh300", "engineFunctions300", "goal <= 1.5");
    reporter.printRatio("Symbol-list refresh, 301 functions / OVScriptEngine::getScriptFunctions",
        "symbolListRefresh301", "engineFunctions301", "goal <= 1.5",
        BenchSupport::RatioSpacing::None);
    benchmark::Shutdown();
    hosts.clear();
    return reporter.finish();
}
