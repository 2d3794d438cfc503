// The UV paint dock's own road over a core, as a user walks it: a cube with a plain material is
// selected and offered a texture; the dock's "Load Texture..." button loads a PNG file as its new
// texture (the core makes the image node, the texture view's canvas shows the texture, the image
// node takes its bitmap for the render); three brush strokes across it; the dock's Filters > Basic Filters > Box Blur; its
// Adjustments > Levels... answered OK with the levels moved; its Filters > ZEF Filters > Soft Glow
// answered OK; then File > New as the main window does it to the core (every object and node of
// the scene removed, the scene set up anew). The core is hosted (no main window); its history
// keeps every step.
//
// Load time: from the button's click until the canvas shows the texture, against the plain work
// of reading the same file with QImage plus one copy of the picture, in the same run (goal: at most
// 2 times); and the time from the click to the first progress report of the load (goal: within
// 0.5 s, or the whole load done by then).
// Memory: the resident size (VmRSS) in pictures (width x height x 4 bytes) above the size before
// the load, after the load (goal: at most 8), after the edits (at most 10), and after File > New
// (within half a picture of the start); after File > New also what the rest above the start is
// made of (the heap in use, the free heap the allocator keeps, file pages, threads). Measured on the first session of each size (the start of
// a later one is what the one before left), for 4096 x 4096 and 1021 x 1084: a colour ramp with a
// grain, as a photograph.

#include "bench_support.h"
#include "memory_bench_support.h"
#include "paint_bench_support.h"

#include "ovcore.h"
#include "ovicorehost.h"
#include "ovtextureview.h"
#include "ovuvpaintdock.h"

#include "base/eventchain.h"
#include "base/paintmouseevent.h"
#include "brush/brushtool.h"
#include "canvas/paintcanvas.h"
#include "document/layermgr.h"
#include "document/undostack.h"
#include "effects/zeffilterrenderer.h"
#include "effects/zeffiltertool.h"
#include "painttool.h"
#include "toolsubsystems.h"

#include "itracer.h"
#include "ltf_ngobject.h"
#include "ltu_statusobserver.h"
#include "lton_modellingtypes.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"
#include "ltu_params.h"
#include "tracertypes.h"

#include "ltui_userprompts.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QImageReader>
#include <QMenu>
#include <QTemporaryDir>
#include <QThread>
#include <QUndoStack>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr double MiB = 1024.0 * 1024.0;
constexpr int Strokes = 3;

// What the resident size is made of, to tell what stays after a session: the heap's bytes in use,
// the free bytes the allocator keeps in its arenas, and the threads (each with its stack).
struct Footprint
{
    double resident = 0.0;
    double heapInUse = 0.0;
    double heapFreeHeld = 0.0;
    // Pages of the program's files (its code and libraries) apart from its own memory.
    double fileBacked = 0.0;
    long threads = 0;
};

Footprint footprint()
{
    Footprint f;
    f.resident = BenchSupport::residentBytes();
    const struct mallinfo2 info = mallinfo2();
    f.heapInUse = double(info.uordblks) + double(info.hblkhd);
    f.heapFreeHeld = double(info.fordblks);
    f.fileBacked = double(std::max(0L, BenchSupport::statusKilobytes("RssFile"))) * 1024.0;
    f.threads = BenchSupport::statusKilobytes("Threads");
    return f;
}

// The progress display of the host: notes when the first report of a run came.
class ProgressWatch : public VAZevir::StatusObserver
{
public:
    void arm()
    {
        clock.start();
        firstReport = -1.0;
    }
    void note()
    {
        if (firstReport < 0.0 && clock.isValid())
            firstReport = double(clock.nsecsElapsed()) / 1e9;
    }
    void started() override { note(); }
    void statusChanged(const QString &) override { note(); }
    void operationStarted(double) override { note(); }
    void completePercentChanged(double, double) override { note(); }
    void completed() override { }
    bool cancelationRequested() override { return false; }

    QElapsedTimer clock;
    double firstReport = -1.0;
};

class Host : public ICoreHost
{
public:
    VAZevir::StatusObserver *statusObserver() override { return &progress; }
    ProgressWatch progress;
};

// Answers the file prompt with the texture, and every dialog OK with what it shows.
class RoadPrompts : public OVPromptResponder
{
public:
    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        OVPromptAnswer reply;
        reply.button = QMessageBox::Ok;
        if (prompt.kind == OVPrompt::OpenFile)
            reply.text = file;
        if (prompt.kind == OVPrompt::Dialog)
            reply.dialogResult = QDialog::Accepted;
        return reply;
    }
    QString file;
};

// The hosted core with the dock and a texture view, made once: the program's first session is
// the one measured.
struct Road
{
    Road()
    {
        BenchSupport::offscreenApplication();
        BenchSupport::useShippedImageEffects(QStringLiteral(ZEF_LIBRARY_DIR), storage.path());
        LTTracer::registerTracerTypes();
        LTOVNodes::registerModellingTypes();
        OVUserPrompts::setResponder(&prompts);
        core = std::make_unique<OVCore>(&host);
        dock = std::make_unique<OVUVPaintDock>(nullptr, core.get());
        view = std::make_unique<OVTextureView>(nullptr, core.get());
        dock->resize(420, 700);
        view->resize(900, 700);
        dock->show();
        view->show();
        BenchSupport::flushEvents();
    }

    // A new object of the scene, a cube with a plain material, selected and shown by the texture
    // view; as for an editable object, the paint editor offers it a new texture.
    void addObject()
    {
        LTOVNodes::OVNodeGraph *graph = core->tracer()->graph()->addSubGraph(-1);
        graph->setName(QStringLiteral("Box"));
        LTOVNodes::OVNode *shape = graph->addNode(QStringLiteral("geometry.shape"), -1);
        LTOVNodes::OVNode *transform = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
        LTOVNodes::OVNode *dispatcher = graph->addNode(QStringLiteral("matdispatcher"), -1);
        LTOVNodes::OVNode *material = graph->addNode(QStringLiteral("material.material"), -1);
        // Primitive type 2: the cube.
        shape->paramContainer()->setIntParam(QStringLiteral("primitiveType"), 2);
        shape->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom"));
        dispatcher->connect(QStringLiteral("out"), transform, QStringLiteral("in"));
        material->connect(QStringLiteral("out"), dispatcher, QStringLiteral("mat1"));
        core->updateAfterChangingGraph(nullptr);
        object = LTNGObject::objectOf(graph);
        core->setSelectedObject(object);
        view->adjustUI(object);
        core->paintTool()->enableAllocation(true);
        BenchSupport::flushEvents();
    }

    QAbstractButton *button(const QString &text) const
    {
        for (QAbstractButton *each : dock->findChildren<QAbstractButton *>()) {
            if (each->text() == text)
                return each;
        }
        return nullptr;
    }
    QAction *entry(const QString &text) const
    {
        QList<QMenu *> menus = dock->menus();
        menus.append(dock->filterGroups());
        for (QMenu *menu : menus) {
            for (QAction *action : menu->actions()) {
                if (action->text() == text)
                    return action;
            }
        }
        return nullptr;
    }
    void stroke(int width, int y)
    {
        auto *brush = qobject_cast<BrushTool *>(
            core->paintTool()->toolsMap().value(BrushTool::UUID));
        brush->sizeModel().setValue(40, nullptr);
        brush->activate();
        BenchSupport::strokeAcross(
            core->paintTool()->eventSubsystem()->chain()->eventEndPoint(), width, y);
        brush->deactivate();
        BenchSupport::flushEvents();
    }
    // Soft Glow renders on a thread of its own and commits when it is done.
    void softGlow()
    {
        auto *filter = qobject_cast<ZefFilterTool *>(
            core->paintTool()->toolsMap().value(ZefFilterTool::UUID));
        QAction *action = entry(QStringLiteral("Soft Glow"));
        if (!filter || !action)
            return;
        ZEfFilterRenderer *renderer = filter->filterRenderer();
        QEventLoop loop;
        QObject::connect(renderer, &QThread::finished, &loop, &QEventLoop::quit);
        action->trigger();
        if (renderer->isRunning())
            loop.exec();
        BenchSupport::flushEvents();
    }
    // File > New as the main window does it to the core.
    void fileNew()
    {
        core->setSelectedObject(nullptr);
        view->adjustUI(nullptr);
        const QList<LTNGObject *> materials = core->getMaterialList();
        for (LTNGObject *material : materials)
            core->removeMaterial(material);
        core->invalidateCamera();
        const QList<LTNGObject *> objects = core->objectList();
        for (LTNGObject *object : objects)
            core->removeObject(object);
        core->tracer()->graph()->removeNodes(false);
        core->setUpNewScene();
        object = nullptr;
        BenchSupport::flushEvents();
    }

    QTemporaryDir storage;
    Host host;
    RoadPrompts prompts;
    std::unique_ptr<OVCore> core;
    std::unique_ptr<OVUVPaintDock> dock;
    std::unique_ptr<OVTextureView> view;
    LTNGObject *object = nullptr;
};

Road &road()
{
    // Never taken apart: the program's end does not wait on the core's tear-down.
    static Road *instance = new Road();
    return *instance;
}

struct Session
{
    bool done = false;
    double start = 0.0;
    double loaded = 0.0;
    double edited = 0.0;
    double renewed = 0.0;
    Footprint startFootprint;
    Footprint renewedFootprint;
    double trimmed = 0.0;
    double loadSeconds = 0.0;
    double firstProgress = -1.0;
    QStringList steps;
};

std::map<std::string, Session> &sessions()
{
    static std::map<std::string, Session> measured;
    return measured;
}

std::map<std::string, double> &plainSeconds()
{
    static std::map<std::string, double> best;
    return best;
}

// The load through the dock's button until the texture view's canvas shows it, then the edits
// and File > New; only the load is the timed region.
void walk(benchmark::State &state, const QSize &size, const std::string &name)
{
    Road &r = road();
    const QString path = BenchSupport::grainPictureFile(size);
    r.prompts.file = path;
    for (auto _ : state) {
        r.addObject();
        BenchSupport::flushEvents();
        Session s;
        s.startFootprint = footprint();
        s.start = s.startFootprint.resident;
        QAbstractButton *load = r.button(QStringLiteral("Load Texture..."));
        if (!load || !load->isEnabled()) {
            state.SkipWithError("the dock offers no Load Texture...");
            return;
        }
        const int stepsBefore = r.core->undoStack()->index();
        r.host.progress.arm();
        const BenchSupport::Clock::time_point begin = BenchSupport::Clock::now();
        load->click();
        BenchSupport::flushEvents();
        // As the main window does once a texture was allocated.
        r.view->adjustUI(r.object);
        r.view->canvas()->repaint();
        const double seconds = BenchSupport::secondsSince(begin);
        BenchSupport::setIterationTime(state, seconds);
        s.loadSeconds = seconds;
        s.firstProgress = r.host.progress.firstReport;
        PaintTool *paint = r.core->paintTool();
        const int id = paint->currentDocumentId();
        if (id < 0 || paint->merged(id).size() != size) {
            state.SkipWithError("the texture did not load");
            return;
        }
        s.loaded = BenchSupport::residentBytes();

        for (int i = 0; i < Strokes; ++i)
            r.stroke(size.width(), (2 * i + 1) * size.height() / (2 * Strokes));
        for (const QString &text : {QStringLiteral("Box Blur..."), QStringLiteral("Levels...")}) {
            if (QAction *action = r.entry(text)) {
                action->trigger();
                BenchSupport::flushEvents();
            }
        }
        r.softGlow();
        s.edited = BenchSupport::residentBytes();
        for (int i = stepsBefore; i < r.core->undoStack()->index(); ++i)
            s.steps.append(r.core->undoStack()->text(i));

        r.fileNew();
        s.renewedFootprint = footprint();
        s.renewed = s.renewedFootprint.resident;
        // Not part of the road (taken after the figure): what the allocator gives back when asked
        // to, which tells the free memory it keeps apart from what the program still holds.
        malloc_trim(0);
        s.trimmed = BenchSupport::residentBytes();
        s.done = true;
        if (!sessions().count(name))
            sessions()[name] = s;
        state.counters["load_s"] = seconds;
    }
}

// The plain work: the file read with QImage, and one copy of the picture.
void plain(benchmark::State &state, const QSize &size, const std::string &name)
{
    BenchSupport::offscreenApplication();
    const QString path = BenchSupport::grainPictureFile(size);
    for (auto _ : state) {
        const BenchSupport::Clock::time_point begin = BenchSupport::Clock::now();
        QImage picture(path);
        QImage copy = picture.copy();
        benchmark::DoNotOptimize(copy.constBits());
        const double seconds = BenchSupport::secondsSince(begin);
        BenchSupport::setIterationTime(state, seconds);
        double &best = plainSeconds()[name];
        if (best == 0.0 || seconds < best)
            best = seconds;
    }
}

void walk4096(benchmark::State &state) { walk(state, QSize(4096, 4096), "4096"); }
void walk1021(benchmark::State &state) { walk(state, QSize(1021, 1084), "1021"); }
void plain4096(benchmark::State &state) { plain(state, QSize(4096, 4096), "4096"); }
void plain1021(benchmark::State &state) { plain(state, QSize(1021, 1084), "1021"); }

void print(const std::string &name, const QSize &size)
{
    const auto found = sessions().find(name);
    if (found == sessions().end() || !found->second.done)
        return;
    const Session &s = found->second;
    const double picture = double(size.width()) * size.height() * 4.0;
    const double plainTime = plainSeconds()[name];
    std::printf("\n%d x %d (picture %.1f MiB), first session: start %.0f MiB\n", size.width(),
        size.height(), picture / MiB, s.start / MiB);
    std::printf("load through the dock / (QImage read + one copy): %.3f s / %.3f s = %.2f "
                "(goal: at most 2)\n",
        s.loadSeconds, plainTime, plainTime > 0.0 ? s.loadSeconds / plainTime : 0.0);
    if (s.firstProgress >= 0.0)
        std::printf("first progress report after %.3f s (goal: within 0.5 s)\n", s.firstProgress);
    else
        std::printf("no progress report during the load (goal: one within 0.5 s unless the load "
                    "is done by then: %s)\n",
            s.loadSeconds <= 0.5 ? "done" : "not met");
    std::printf("pictures above the start after the load: %.2f (goal: at most 8)\n",
        (s.loaded - s.start) / picture);
    std::printf("pictures above the start after %d strokes, Box Blur, Levels and Soft Glow: %.2f "
                "(goal: at most 10)\n",
        Strokes, (s.edited - s.start) / picture);
    std::printf("pictures above the start after File > New: %.2f (goal: within 0.5)\n",
        (s.renewed - s.start) / picture);
    const Footprint &a = s.startFootprint;
    const Footprint &b = s.renewedFootprint;
    std::printf("after File > New, above the start: heap in use %+.1f MiB, free heap the allocator "
                "keeps %+.1f MiB, pages of the program's files %+.1f MiB, threads %+ld; "
                "resident %+.1f MiB once the allocator gives back what it can (malloc_trim)\n",
        (b.heapInUse - a.heapInUse) / MiB, (b.heapFreeHeld - a.heapFreeHeld) / MiB,
        (b.fileBacked - a.fileBacked) / MiB, b.threads - a.threads, (s.trimmed - s.start) / MiB);
    std::printf("steps: %s\n", qPrintable(s.steps.join(QStringLiteral(", "))));
}

} // namespace

int main(int argc, char **argv)
{
    // In order, not interleaved: each session's start is what the one before left, and the first
    // session of each size is the one measured.
    BenchSupport::initialize(argc, argv, 1, BenchSupport::CaseOrder::InOrder);
    BenchSupport::registerTimed({
        {"walk4096", walk4096, 1},
        {"plain4096", plain4096, 3},
        {"walk1021", walk1021, 1},
        {"plain1021", plain1021, 3},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    print("4096", QSize(4096, 4096));
    print("1021", QSize(1021, 1084));
    benchmark::Shutdown();
    return 0;
}
