// The tool browser's listing against the calls it stands on.
//
// Listing: OVToolBrowser::displayToolsForObject on the scene (nothing selected) of a window-less
// core over the built-in tool tables, with ten 200-line Tool scripts in the store, against the
// same ten createToolInstance + onSupportsContext calls and one status call per row the listing
// shows, made directly (goal: at most 1.3 times).

#include "bench_support.h"
#include "skin_bench_support.h"

#include "ovcore.h"
#include "ovscript.h"
#include "ovscriptengine.h"
#include "ovscripttool.h"
#include "ovtoolbrowser.h"

#include "itracer.h"
#include "lton_descriptors.h"
#include "lton_modellingtypes.h"
#include "lton_nodegraph.h"
#include "tracertypes.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int ScriptCount = 10;
constexpr int ScriptLines = 200;

// A Tool script of ScriptLines lines: its class serves "Object" and carries helper methods.
QString toolCode(const QString &className)
{
    QStringList lines {QStringLiteral("class %1").arg(className), QStringLiteral("{"),
        QStringLiteral("  string onSupportsContext( ScriptContext &ctx ) { return \"Object\"; }")};
    const int helpers = ScriptLines - int(lines.size()) - 1;
    for (int i = 0; i < helpers; ++i)
        lines.append(QStringLiteral("  int step%1( int x ) { return x * %1 + 1; }").arg(i));
    lines.append(QStringLiteral("}"));
    return lines.join(QLatin1Char('\n'));
}

// A window-less core over an empty storage folder with the ten scripts, and its browser.
struct Host
{
    Host()
    {
        qputenv("OVALDRA_STORAGE_DIR", storage.path().toLocal8Bit());
        core = std::make_unique<OVCore>(nullptr);
        for (int i = 0; i < ScriptCount; ++i) {
            auto *script = new OVScript;
            script->setType(OVScript::Tool);
            script->setName(QStringLiteral("Bench Tool %1").arg(i));
            script->setClassName(QStringLiteral("Bench_%1").arg(i));
            script->setCode(toolCode(script->className()));
            core->scriptEngine()->addScript(script);
        }
        browser = std::make_unique<OVToolBrowser>(nullptr, core.get());
        browser->displayToolsForObject(nullptr);
        // The rows of the listing, by uuid, for the direct status calls.
        LTOVNodes::OVNodeGraph *root = core->tracer()->graph();
        QTreeWidget *tree = browser->ui.treeWidget;
        for (const LTOVNodes::ToolDescriptor *descriptor : *root->availableToolList()) {
            for (int i = 0; i < tree->topLevelItemCount(); ++i) {
                if (tree->topLevelItem(i)->data(0, Qt::UserRole + 1).toString()
                    == descriptor->uuid.toString())
                    listed.append(descriptor);
            }
        }
        scripts = core->scriptEngine()->getScriptListOfType(OVScript::Tool);
    }

    QTemporaryDir storage;
    std::unique_ptr<OVCore> core;
    std::unique_ptr<OVToolBrowser> browser;
    QList<const LTOVNodes::ToolDescriptor *> listed;
    QList<OVScript *> scripts;
};

Host &host()
{
    static Host *made = new Host;
    return *made;
}

void browserListing(benchmark::State &state)
{
    Host &h = host();
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        h.browser->displayToolsForObject(nullptr);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
    }
    state.counters["rows"] = double(h.browser->ui.treeWidget->topLevelItemCount());
}

void directCalls(benchmark::State &state)
{
    Host &h = host();
    const QList<const LTOVNodes::OVNodeGraph *> graphs {h.core->tracer()->graph()};
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        int served = 0;
        for (OVScript *script : h.scripts) {
            std::unique_ptr<OVScriptTool> probe(h.core->scriptEngine()->createToolInstance(script));
            served += probe->onSupportsContext().size();
        }
        int statuses = 0;
        for (const LTOVNodes::ToolDescriptor *descriptor : h.listed)
            statuses += descriptor->status(graphs, nullptr);
        benchmark::DoNotOptimize(served + statuses);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
    }
    state.counters["rows"] = double(h.listed.size());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int applicationArgc = 1;
    QApplication application(applicationArgc, argv);
    BenchSupport::useProgramSkin();
    LTTracer::registerTracerTypes();
    LTOVNodes::registerModellingTypes();
    BenchSupport::initialize(argc, argv, 5);
    BenchSupport::registerTimed({
        {"browserListing", browserListing, 20},
        {"directCalls", directCalls, 20},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("Tool browser listing with ten 200-line Tool scripts / the probes and "
                        "status calls made directly",
        "browserListing", "directCalls", "goal <= 1.3");
    benchmark::Shutdown();
    return reporter.finish();
}
