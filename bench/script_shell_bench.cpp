// One line of the script shell against the steps it stands on.
//
// Shell line: OVScriptShellWidget running the macro line "Raise Selection" (its echo, the undo
// history dropped, no manipulator, the macro expanded, the line built after the Include script and
// run, the scene brought up to date, the history entry) on a scene of 500 objects with one
// selected, against OVScriptEngine::onShellCmd of the expanded line followed by the three update
// calls (checkForDeactivatingTool, updateAfterChangingGraph, updateAndSync) made directly on the
// same core (goal: at most 1.3 times).

#include "bench_support.h"
#include "skin_bench_support.h"

#include "ovcore.h"
#include "ovscript.h"
#include "ovscriptengine.h"
#include "ovscriptshellwidget.h"
#include "ui_ovscriptshellwidget.h"

#include "ltf_ngobject.h"
#include "lton_modellingtypes.h"
#include "tracertypes.h"

#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int SceneObjects = 500;
const char *const Line = "Raise Selection";
const char *const Expanded = "moveSelected( 0, 0, 1 );";

// The Include script: moveSelected and the macro that calls it.
const char *const IncludeCode = R"(
void moveSelected( float x, float y, float z )
{
    NodeGraphList@ selection = g_ctx.selected();
    for ( int i = 0; i < selection.count(); ++i ) {
        NodeList@ transforms = selection.at( i ).findNodes( "geometry.afftrans", false );
        if ( transforms.count() == 0 )
            continue;
        Node@ t = transforms.at( transforms.count() - 1 );
        t.setFloatGroupParam3( "position", t.getFloatParam( "position", 0 ) + x,
            t.getFloatParam( "position", 1 ) + y, t.getFloatParam( "position", 2 ) + z );
    }
}
void registerFunctions()
{
    g_ctx.registerMacro( "Raise Selection", "moveSelected( 0, 0, 1 );" );
}
)";

// A window-less core over an empty storage folder with SceneObjects objects, each an object graph
// with a transform, the first one selected; the shell started on it.
struct Host
{
    Host()
    {
        qputenv("OVALDRA_STORAGE_DIR", storage.path().toLocal8Bit());
        core = std::make_unique<OVCore>(nullptr);
        auto *include = new OVScript;
        include->setType(OVScript::Include);
        include->setName(QStringLiteral("Bench Helpers"));
        include->setCode(QString::fromLatin1(IncludeCode));
        core->scriptEngine()->addScript(include);
        core->scriptEngine()->onShellCmd(QStringLiteral(
            "for ( int i = 0; i < %1; ++i ) { NodeGraph@ g = g_ctx.rootGraph().addSubGraph(); "
            "g.addNode( \"geometry.afftrans\" ); }")
                                             .arg(SceneObjects));
        core->updateAfterChangingGraph(nullptr);
        QList<LTNGObject *> objects;
        for (LTNGObject *object : core->objectList()) {
            if (object->canBeDeleted())
                objects.append(object);
        }
        objectCount = objects.size();
        if (!objects.isEmpty())
            core->setSelectedObject(objects.first());
        shell = std::make_unique<OVScriptShellWidget>();
        shell->setCore(core.get());
    }

    QTemporaryDir storage;
    std::unique_ptr<OVCore> core;
    std::unique_ptr<OVScriptShellWidget> shell;
    int objectCount = 0;
};

Host &host()
{
    static Host instance;
    return instance;
}

bool sceneReady(benchmark::State &state, Host &h)
{
    if (h.objectCount < SceneObjects) {
        state.SkipWithError(qPrintable(QStringLiteral("the scene holds %1 objects: %2")
                                           .arg(h.objectCount)
                                           .arg(h.core->scriptEngine()->errorLog())));
        return false;
    }
    if (h.shell->expandMacro(QString::fromLatin1(Line)) != QLatin1String(Expanded)) {
        state.SkipWithError("the macro is not registered");
        return false;
    }
    return true;
}

void shellLine(benchmark::State &state)
{
    Host &h = host();
    if (!sceneReady(state, h))
        return;
    QLineEdit *lineEdit = h.shell->form()->lineEdit;
    for (auto _ : state) {
        lineEdit->setText(QString::fromLatin1(Line));
        const auto start = BenchSupport::Clock::now();
        h.shell->on_lineEdit_returnPressed();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (!h.core->scriptEngine()->errorLog().isEmpty()) {
            state.SkipWithError("the line did not run");
            return;
        }
    }
}

void directLine(benchmark::State &state)
{
    Host &h = host();
    if (!sceneReady(state, h))
        return;
    const QString expanded = QString::fromLatin1(Expanded);
    for (auto _ : state) {
        const auto start = BenchSupport::Clock::now();
        const bool ran = h.core->scriptEngine()->onShellCmd(expanded);
        if (ran) {
            h.core->checkForDeactivatingTool();
            h.core->updateAfterChangingGraph(nullptr);
            h.core->updateAndSync();
        }
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (!ran) {
            state.SkipWithError("the expanded line did not run");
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
    // The scene's graphs are made with the program's node types.
    LTTracer::registerTracerTypes();
    LTOVNodes::registerModellingTypes();
    BenchSupport::initialize(argc, argv, 5);
    BenchSupport::registerTimed({
        {"shellLine", shellLine, 50},
        {"directLine", directLine, 50},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("A shell line on a 500-object scene / onShellCmd and the three updates",
        "shellLine", "directLine", "goal <= 1.3");
    benchmark::Shutdown();
    return reporter.finish();
}
