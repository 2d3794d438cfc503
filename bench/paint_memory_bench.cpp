// The paint editor's resident memory over one editing session on a big picture, through the whole
// editor (the facade with its tools, chains, layer manager and the undo history of its own): at
// the start, after opening a picture read from a PNG file as a new document, after 20 brush
// strokes across it and the shipped image-effect filter "Soft Glow" applied as its dialog's OK
// applies it, and after the document is closed (what File > New does to it). The history keeps
// every step (it is not cleared when the document closes).
//
// The resident size is VmRSS of /proc/self/status. The plain work it is set against is the
// picture's own pixels (width x height x 4 bytes): goal, the memory above the start after the
// strokes and the filter at most 3 times that; and after closing, within 20 % of the start.
// Picture: a colour ramp with a grain of +-8 levels, as a photograph's; sizes 4096 x 4096 and
// 1021 x 1084 (an odd one that crosses tile borders). The timed region is the whole session.
// Each size runs in a process of its own, which the program starts per size ("--session=4096" or
// "--session=1021" runs one alone): its first session is the process's first, each later one
// starts from what the one before left. A figure below the start is an error of the benchmark
// (no session frees what was there before it): the program says so and ends with status 1.

#include "bench_support.h"
#include "memory_bench_support.h"
#include "paint_bench_support.h"

#include "base/eventchain.h"
#include "base/paintmouseevent.h"
#include "brush/brushtool.h"
#include "document/undostack.h"
#include "effects/zeffilterrenderer.h"
#include "effects/zeffiltertool.h"
#include "painttool.h"
#include "toolsubsystems.h"

#include "ltui_userprompts.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QImage>
#include <QTemporaryDir>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const QString SoftGlowUuid = QStringLiteral("{5b0f3c2e-8a41-4d7e-9c16-2f7a9e4b1d01}");
constexpr int Strokes = 20;
constexpr double MiB = 1024.0 * 1024.0;

// Every dialog is accepted, every other prompt answered OK.
class AcceptingPrompts : public OVPromptResponder
{
public:
    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        OVPromptAnswer reply;
        reply.button = QMessageBox::Ok;
        if (prompt.kind == OVPrompt::Dialog)
            reply.dialogResult = QDialog::Accepted;
        return reply;
    }
};

// The editor, made once: the facade on a history of its own, with the shipped image-effect
// projects in a storage folder of its own.
struct Editor
{
    Editor()
    {
        BenchSupport::offscreenApplication();
        BenchSupport::useShippedImageEffects(QStringLiteral(ZEF_LIBRARY_DIR), storage.path());
        OVUserPrompts::setResponder(&prompts);
        UndoStack::instance()->setStack(nullptr);
        facade = std::make_unique<PaintTool>(nullptr);
        facade->setUndoStack(&history);
        brush = qobject_cast<BrushTool *>(facade->toolsMap().value(BrushTool::UUID));
        filter = qobject_cast<ZefFilterTool *>(facade->toolsMap().value(ZefFilterTool::UUID));
    }

    QTemporaryDir storage;
    AcceptingPrompts prompts;
    QUndoStack history;
    std::unique_ptr<PaintTool> facade;
    BrushTool *brush = nullptr;
    ZefFilterTool *filter = nullptr;
};

Editor &editor()
{
    // Never taken apart: the program's end does not wait on the editor's tear-down.
    static Editor *instance = new Editor();
    return *instance;
}

// A size-40 brush stroke from one side of the picture to the other at height y, a move every 16
// pixels.
void stroke(Editor &e, int width, int y)
{
    e.brush->sizeModel().setValue(40, nullptr);
    e.brush->activate();
    BenchSupport::strokeAcross(e.facade->eventSubsystem()->chain()->eventEndPoint(), width, y);
    e.brush->deactivate();
}

// Soft Glow through its dialog's OK: the render thread's pass, then the commit as one step.
bool applySoftGlow(Editor &e)
{
    ZEfFilterRenderer *renderer = e.filter->filterRenderer();
    e.filter->activate();
    QEventLoop loop;
    QObject::connect(renderer, &QThread::finished, &loop, &QEventLoop::quit);
    e.filter->showSpecifiedFilterDialog(SoftGlowUuid);
    if (renderer->isRunning())
        loop.exec();
    BenchSupport::flushEvents();
    return renderer->completedSucceeded();
}

struct Measured
{
    double start = 0.0;
    double loaded = 0.0;
    double edited = 0.0;
    double closed = 0.0;
};

std::map<std::string, std::vector<Measured>> &measured()
{
    static std::map<std::string, std::vector<Measured>> runs;
    return runs;
}

void session(benchmark::State &state, const QSize &size, const std::string &name)
{
    Editor &e = editor();
    if (!e.brush || !e.filter || !e.filter->findTemplateByUuid(SoftGlowUuid)) {
        state.SkipWithError("the brush, the filter tool or Soft Glow is missing");
        return;
    }
    const QString path = BenchSupport::grainPictureFile(size);
    for (auto _ : state) {
        BenchSupport::flushEvents();
        Measured m;
        m.start = BenchSupport::residentBytes();
        const BenchSupport::Clock::time_point begin = BenchSupport::Clock::now();
        e.facade->createNewDocument(QImage(path));
        const int id = e.facade->currentDocumentId();
        BenchSupport::flushEvents();
        m.loaded = BenchSupport::residentBytes();
        const int steps = e.history.count();
        for (int i = 0; i < Strokes; ++i)
            stroke(e, size.width(), (2 * i + 1) * size.height() / (2 * Strokes));
        const bool filtered = applySoftGlow(e);
        BenchSupport::flushEvents();
        m.edited = BenchSupport::residentBytes();
        const int made = e.history.count() - steps;
        e.facade->removeDocument(id);
        BenchSupport::flushEvents();
        m.closed = BenchSupport::residentBytes();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(begin));
        if (!filtered || made != Strokes + 1) {
            state.SkipWithError("the strokes or the filter did not make their undo steps");
            return;
        }
        measured()[name].push_back(m);
        state.counters["start_MiB"] = m.start / MiB;
        state.counters["loaded_MiB"] = m.loaded / MiB;
        state.counters["edited_MiB"] = m.edited / MiB;
        state.counters["closed_MiB"] = m.closed / MiB;
    }
}

void session4096(benchmark::State &state)
{
    session(state, QSize(4096, 4096), "session4096");
}
void session1021(benchmark::State &state)
{
    session(state, QSize(1021, 1084), "session1021");
}

// Prints the sessions of one size; false (said) when a figure is below the session's start.
bool printSession(const char *name, const QSize &size)
{
    const auto found = measured().find(name);
    if (found == measured().end() || found->second.empty())
        return true;
    const double picture = double(size.width()) * size.height() * 4.0;
    std::printf("\n%d x %d (picture %.1f MiB), sessions in order (start, opened, after the edits, "
                "closed, MiB):",
        size.width(), size.height(), picture / MiB);
    for (const Measured &m : found->second)
        std::printf("  %.0f, %.0f, %.0f, %.0f;", m.start / MiB, m.loaded / MiB, m.edited / MiB,
            m.closed / MiB);
    std::printf("\n");
    // Every session on its own: the first starts from the fresh editor, each later one from what
    // the one before left, so a median would hide what the first session keeps.
    int number = 0;
    bool sound = true;
    for (const Measured &m : found->second) {
        ++number;
        const char *which = number == 1 ? " (the process's first)" : "";
        if (m.loaded < m.start || m.edited < m.start) {
            std::printf("error: session %d ended below its start (opened %+.0f MiB, after the "
                        "edits %+.0f MiB): it measured what another session left, not itself\n",
                number, (m.loaded - m.start) / MiB, (m.edited - m.start) / MiB);
            sound = false;
            continue;
        }
        std::printf("session %d%s: memory above the start after %d strokes and Soft Glow / the "
                    "picture's pixels: %.2f (goal: at most 3)\n",
            number, which, Strokes, (m.edited - m.start) / picture);
        std::printf("  of which the opened document / the picture's pixels: %.2f, and what the "
                    "strokes and the filter added: %.2f\n",
            (m.loaded - m.start) / picture, (m.edited - m.loaded) / picture);
        std::printf("session %d%s: memory after closing the document / at its start: %.3f (goal: "
                    "at most 1.2)\n",
            number, which, m.closed / m.start);
    }
    return sound;
}

struct SizeCase
{
    const char *name;
    const char *caseName;
    QSize size;
    void (*run)(benchmark::State &);
};

const SizeCase Sizes[] = {
    {"4096", "session4096", QSize(4096, 4096), session4096},
    {"1021", "session1021", QSize(1021, 1084), session1021},
};

} // namespace

int main(int argc, char **argv)
{
    int status = 0;
    const int index = BenchSupport::sizeSessionToRun(argc, argv, Sizes, &status);
    if (index < 0)
        return status;
    const SizeCase &size = Sizes[index];
    // Sessions run in order, not interleaved: each one's start is what the one before left.
    BenchSupport::initialize(argc, argv, 3, BenchSupport::CaseOrder::InOrder);
    BenchSupport::registerTimed(size.caseName, size.run, 1);
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool sound = printSession(size.caseName, size.size);
    benchmark::Shutdown();
    return std::max(sound ? 0 : 1, reporter.finish());
}
