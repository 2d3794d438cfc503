// The image-effect script node against the script engine it runs on: source -> script node (red
// and blue swapped through getSourcePixel) -> result on a 1024 x 1024 picture, through the node's
// handler (one instance per filter thread, each pixel prepared and executed on the instance's
// context under the pixel limit), against preparing and executing the same getSample on one
// context in a bare loop over the same pixels, on an engine set up as the instances' are. Goals:
// the pass on one thread at most 1.5 x the bare loop per pixel, and on four threads at least 2.5 x
// the one-thread throughput. The bare loop run under the same limit guard, through a standing
// registration of its context as each filter thread's is, shows the guard's share. The passes
// count the processors they kept busy and their threads' waits (voluntary context switches of the
// process: on a lock, the pool, or the limit guard's watchdog) and preemptions per pass, which
// tell a machine busy with other work from threads that wait for one another.

#include "bench_support.h"

#include "effects/zefscriptapi.h"
#include "effects/zefscriptnode.h"
#include "effects/zefscriptnodehandler.h"

#include "scriptrunguard.h"

#include "ltn_terminal.h"
#include "ltzn_nodegraph.h"
#include "ltzn_script.h"

#include <QImage>
#include <QThread>
#include <QThreadPool>

#include <scriptarray.h>
#include <scriptmath.h>
#include <scriptstdstring.h>

#include <angelscript.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include <dirent.h>
#include <sys/resource.h>

using namespace AngelScript;

namespace {

constexpr int Size = 1024;

const QString swapScript = QStringLiteral("class ZEFScript {\n"
                                          "  Rgb@ getSample( Instance &instance, int x, int y ) {\n"
                                          "    Rgb@ c = instance.getSourcePixel(x, y);\n"
                                          "    int red = c.red; c.red = c.blue; c.blue = red;\n"
                                          "    return c;\n"
                                          "  }\n"
                                          "}\n");

const QImage &picture()
{
    static const QImage image = [] {
        QImage made(Size, Size, QImage::Format_ARGB32);
        for (int y = 0; y < Size; ++y) {
            auto *line = reinterpret_cast<QRgb *>(made.scanLine(y));
            for (int x = 0; x < Size; ++x)
                line[x] = qRgba(x & 0xff, y & 0xff, (x ^ y) & 0xff, 255);
        }
        return made;
    }();
    return image;
}

LTNodes::Terminal *term(LTNodes::Node *node, const char *name)
{
    return node->getTerminal(QLatin1String(name));
}

// The CPU seconds (user and system) of a resource usage.
double processCpuSeconds(const rusage &usage)
{
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// The voluntary context switches (sleeps and waits) so far of the limit guard's watchdog thread,
// found by its name; 0 before it has started.
long watchdogWaits()
{
    long waits = 0;
    DIR *tasks = opendir("/proc/self/task");
    if (!tasks)
        return 0;
    while (const dirent *task = readdir(tasks)) {
        if (task->d_name[0] == '.')
            continue;
        const std::string folder = std::string("/proc/self/task/") + task->d_name;
        std::string name;
        std::ifstream comm(folder + "/comm");
        std::getline(comm, name);
        if (name != "script watchdog")
            continue;
        std::ifstream status(folder + "/status");
        std::string line;
        const std::string key = "voluntary_ctxt_switches:";
        while (std::getline(status, line)) {
            if (line.compare(0, key.size(), key) == 0)
                waits += std::atol(line.c_str() + key.size());
        }
    }
    closedir(tasks);
    return waits;
}

bool swapped(QRgb out, QRgb in)
{
    return qRed(out) == qBlue(in) && qGreen(out) == qGreen(in) && qBlue(out) == qRed(in);
}

void scriptPass(benchmark::State &state, int threads)
{
    const QImage &source = picture();
    LTZEFNodes::ZEFNodeGraph graph(nullptr);
    graph.setUp(&source, nullptr, nullptr, false);
    auto *script
        = dynamic_cast<LTZEFNodes::NodeScript *>(graph.addNode(new LTZEFNodes::NodeScript(-1), -1));
    LTNodes::Node *in = graph.findFirstNode(LTZEFNodes::originalImageUuid(), false);
    LTNodes::Node *out = graph.findFirstNode(LTZEFNodes::filteredImageUuid(), false);
    term(out, "rgb")->disconnectAll(false);
    term(in, "rgb")->connect(term(script, "in"));
    term(script, "out")->connect(term(out, "rgb"));
    ZEFScriptNode record(QStringLiteral("bench"));
    record.setCode(swapScript);
    ZEFScriptNodeHandler handler(nullptr, script, &record);
    double cpuSeconds = 0.0;
    double wallSeconds = 0.0;
    long waits = 0;
    long watchdog = 0;
    long preemptions = 0;
    for (auto _ : state) {
        const long watchdogBefore = watchdogWaits();
        rusage before {};
        getrusage(RUSAGE_SELF, &before);
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        const int result = graph.filter(nullptr, threads);
        const double seconds = BenchSupport::secondsSince(start);
        rusage after {};
        getrusage(RUSAGE_SELF, &after);
        const long watchdogAfter = watchdogWaits();
        BenchSupport::setIterationTime(state, seconds);
        cpuSeconds += processCpuSeconds(after) - processCpuSeconds(before);
        wallSeconds += seconds;
        waits += after.ru_nvcsw - before.ru_nvcsw;
        watchdog += watchdogAfter - watchdogBefore;
        preemptions += after.ru_nivcsw - before.ru_nivcsw;
        if (result != 0 || handler.runStopped()
            || !swapped(
                graph.filteredImage()->pixel(Size - 1, Size - 2), source.pixel(Size - 1, Size - 2)))
            state.SkipWithError("the pass did not swap red and blue");
    }
    state.SetItemsProcessed(state.iterations() * Size * Size);
    // Why threads may not add up: the processors the pass kept busy on average (the process's CPU
    // time over the pass's), and its threads' waits (voluntary context switches of the process: on
    // a lock, the pool, or the watchdog's own sleeps between its looks, of which "watchdog" gives
    // the count) and preemptions (by other programs of a loaded machine) per pass.
    const double passes = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["cpus"] = wallSeconds > 0.0 ? cpuSeconds / wallSeconds : 0.0;
    state.counters["waits"] = double(waits) / passes;
    state.counters["watchdog"] = double(watchdog) / passes;
    state.counters["preempted"] = double(preemptions) / passes;
}

// The picture's pixels as the graph's source node gives them.
class PictureInput : public LTZEFNodes::Base3DGenerator
{
public:
    QRgb getSample3(const QPoint &p) const override { return picture().pixel(p); }
};

// getSample on one context, prepared and executed for every pixel, with or without the guard.
void bareLoop(benchmark::State &state, bool guarded)
{
    const PictureInput input;
    ZEFScriptNode record(QStringLiteral("bench"));
    record.setCode(QStringLiteral("class ZEFScript {}"));
    // The object scripts call getSourcePixel on; its own script is not used.
    ZEFScriptInstance host(&record, nullptr);
    host.onFilterStart(nullptr, &input, Size, Size);

    const VEDoriro::ScriptRunGuard guard(ZEFScriptLimits::sample());
    asIScriptEngine *engine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    VEDoriro::ScriptRunGuard::configureEngine(engine);
    guard.guardEngineContexts(engine);
    RegisterStdString(engine);
    RegisterScriptMath(engine);
    RegisterScriptArray(engine, true);
    ZEFScriptInstance::registerScriptFunctions(engine);
    asIScriptModule *module = engine->GetModule("Module", asGM_ALWAYS_CREATE);
    const QByteArray code = swapScript.toUtf8();
    module->AddScriptSection("script", code.constData(), static_cast<size_t>(code.size()));
    if (module->Build() < 0) {
        state.SkipWithError("the script did not build");
        engine->ShutDownAndRelease();
        return;
    }
    asITypeInfo *type = module->GetTypeInfoByName("ZEFScript");
    asIScriptContext *context = engine->CreateContext();
    context->Prepare(type->GetFactoryByDecl("ZEFScript @ZEFScript()"));
    context->Execute();
    auto *object = *static_cast<asIScriptObject **>(context->GetAddressOfReturnValue());
    object->AddRef();
    asIScriptFunction *sample
        = type->GetMethodByDecl("Rgb@ getSample( Instance &instance, int x, int y )");
    // Registered once, as each filter thread's sample context is.
    VEDoriro::ScriptRunGuard::Registration registration(context);
    QImage result(Size, Size, QImage::Format_ARGB32);
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        for (int y = 0; y < Size; ++y) {
            auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
            for (int x = 0; x < Size; ++x) {
                context->Prepare(sample);
                context->SetObject(object);
                context->SetArgAddress(0, &host);
                context->SetArgDWord(1, static_cast<asDWORD>(x));
                context->SetArgDWord(2, static_cast<asDWORD>(y));
                const bool finished = guarded ? guard.execute(registration).finished()
                                              : context->Execute() == asEXECUTION_FINISHED;
                const auto *rgb = finished
                    ? static_cast<const ZEFScriptRgb *>(context->GetReturnObject())
                    : nullptr;
                line[x] = rgb ? qRgba(rgb->red & 255, rgb->green & 255, rgb->blue & 255, 0)
                              : 0x00808080u;
            }
        }
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (!swapped(result.pixel(Size - 1, Size - 2), picture().pixel(Size - 1, Size - 2)))
            state.SkipWithError("the loop did not swap red and blue");
    }
    state.SetItemsProcessed(state.iterations() * Size * Size);
    context->Unprepare();
    object->Release();
    context->Release();
    engine->ShutDownAndRelease();
}

void passOne(benchmark::State &state)
{
    scriptPass(state, 1);
}

void passFour(benchmark::State &state)
{
    scriptPass(state, 4);
}

void bare(benchmark::State &state)
{
    bareLoop(state, false);
}

void bareGuarded(benchmark::State &state)
{
    bareLoop(state, true);
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    picture();
    BenchSupport::registerTimed({
        {"passOne", passOne, 3},
        {"passFour", passFour, 3},
        {"bare", bare, 3},
        {"bareGuarded", bareGuarded, 3},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("1024 x 1024 script pass, one thread / bare getSample loop", "passOne",
        "bare", "at most 1.5");
    reporter.printRatio("1024 x 1024 script pass, one thread / four threads", "passOne", "passFour",
        "at least 2.5 (" + std::to_string(QThread::idealThreadCount()) + " cores, pool of "
            + std::to_string(QThreadPool::globalInstance()->maxThreadCount()) + ")",
        BenchSupport::RatioSpacing::None);
    reporter.printRatio("bare getSample loop, under the pixel guard / bare Execute", "bareGuarded",
        "bare", "the guard's share of a pixel", BenchSupport::RatioSpacing::None);
    return reporter.finish();
}
