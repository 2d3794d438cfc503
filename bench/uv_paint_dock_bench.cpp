// The UV paint dock's own road over a core, as a user walks it: a cube with a plain material is
// selected and made editable (the Make Editable tool through the core, as the Object menu applies
// it: the cube becomes a mesh editor with its UV layout); the texture view and the dock are shown,
// and the paint editor offers the object a new texture; the dock's "Load Texture..." button loads
// a PNG file as its new texture (the core makes the image node, the painter hands the cube's UV
// layout and the material preview, the object's material rendered in texture space, to the paint
// editor, the texture view's canvas shows the texture, the image node takes its bitmap for the
// render); three brush strokes across it; the dock's Filters > Basic Filters > Box Blur; its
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
// the load, after each step, against its goal: at most 8 after the load, at most 10 after the
// edits (and after each of them), within half a picture after File > New; with what each step's
// figure is made of (the heap in use, the free heap the allocator keeps, file pages).
//
// Each size (4096 x 4096 and 1021 x 1084: a colour ramp with a grain, as a photograph) is measured
// as the first session of a process of its own: the program starts itself again once per size
// ("--session=4096" or "--session=1021" runs that size alone) and prints what each process
// measured. A session that did not start as the first of its process, or a figure below the start
// (which no first session can show), is an error of the benchmark: the program says so and ends
// with status 1 instead of printing figures.

#include "bench_support.h"
#include "memory_bench_support.h"
#include "paint_bench_support.h"

#include "ovcore.h"
#include "ovicorehost.h"
#include "ovtextureview.h"
#include "ovutilities.h"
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
#include "lton_mesheditor.h"
#include "lton_modellingtypes.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"
#include "lton_tool.h"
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
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double MiB = 1024.0 * 1024.0;
constexpr int Strokes = 3;
// The Make Editable tool of the Object menu.
const char MakeEditableToolUuid[] = "26df9804-8bef-4afc-9f65-695a82b846c8";

// The sizes measured, each by the name of its session.
struct SizeCase
{
    const char *name;
    QSize size;
};
const SizeCase Sizes[] = {
    {"4096", QSize(4096, 4096)},
    {"1021", QSize(1021, 1084)},
};

// What the resident size is made of: the heap's bytes in use, the free bytes the allocator keeps
// in its arenas, and the pages of the program's files (its code and libraries).
struct Footprint
{
    double resident = 0.0;
    double heapInUse = 0.0;
    double heapFreeHeld = 0.0;
    double fileBacked = 0.0;
    long threads = 0;
};

Footprint footprint()
{
    Footprint f;
    f.resident = BenchSupport::residentBytes();
    const BenchSupport::HeapCounts heap = BenchSupport::heapCounts();
    f.heapInUse = heap.inUse;
    f.heapFreeHeld = heap.freeHeld;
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

// How many roads the process has begun: the first is the process's first session.
int &roadsBegun()
{
    static int begun = 0;
    return begun;
}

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

    // A new object of the scene, a cube with a plain material, selected and made editable with
    // the Make Editable tool (a mesh editor with the cube's UV layout takes the shape's place),
    // then shown by the texture view, which offers it a new texture as the paint editor does for
    // an editable object. False when the cube did not become editable.
    bool addObject()
    {
        LTOVNodes::OVNodeGraph *graph = core->tracer()->graph()->addSubGraph(-1);
        graph->setName(QStringLiteral("Cube"));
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
        BenchSupport::flushEvents();

        const LTOVNodes::ToolDescriptor *makeEditable = OVUtilities::getToolOfUuid(
            core->tracer()->graph(), QLatin1String(MakeEditableToolUuid));
        if (!makeEditable)
            return false;
        core->activateTool(makeEditable, {object}, false, nullptr, false);
        BenchSupport::flushEvents();
        QList<LTNodes::Node *> editors;
        if (graph->findNode(
                LTOVNodes::NodeMeshEditor::m_descriptor.uuid.toString(), &editors, false) == 0)
            return false;
        core->setSelectedObject(object);
        view->adjustUI(object);
        BenchSupport::flushEvents();
        return true;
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

// A step of the road with its footprint and its goal in pictures above the start (negative: the
// step has no goal of its own).
struct Step
{
    std::string name;
    Footprint at;
    double goal = -1.0;
    // The goal is "within" (either side) rather than "at most".
    bool within = false;
};

// The first session of this process.
struct Session
{
    bool done = false;
    std::string error;
    Footprint start;
    std::vector<Step> steps;
    double trimmed = 0.0;
    double loadSeconds = 0.0;
    double firstProgress = -1.0;
    QStringList history;
};

Session &measured()
{
    static Session session;
    return session;
}

double &plainSeconds()
{
    static double best = 0.0;
    return best;
}

// The load through the dock's button until the texture view's canvas shows it, then the edits
// and File > New; only the load is the timed region. The first iteration is the process's first
// session, the one measured; later ones (more repetitions asked for) run but are not figures.
void walk(benchmark::State &state, const QSize &size)
{
    const bool first = roadsBegun() == 0;
    Road &r = road();
    const QString path = BenchSupport::grainPictureFile(size);
    r.prompts.file = path;
    for (auto _ : state) {
        const bool firstSession = first && roadsBegun() == 0;
        ++roadsBegun();
        PaintTool *paint = r.core->paintTool();
        if (firstSession && paint && paint->currentDocumentId() >= 0) {
            measured().error = "a paint document was open before the first session";
            state.SkipWithError(measured().error.c_str());
            return;
        }
        if (!r.addObject()) {
            state.SkipWithError("the cube did not become editable (no Make Editable tool or no "
                                "mesh editor after it)");
            return;
        }
        BenchSupport::flushEvents();
        Session s;
        s.start = footprint();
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
        const int id = paint->currentDocumentId();
        if (id < 0 || paint->merged(id).size() != size) {
            state.SkipWithError("the texture did not load");
            return;
        }
        s.steps.push_back({"the load", footprint(), 8.0, false});

        for (int i = 0; i < Strokes; ++i) {
            r.stroke(size.width(), (2 * i + 1) * size.height() / (2 * Strokes));
            s.steps.push_back({"stroke " + std::to_string(i + 1), footprint(), 10.0, false});
        }
        for (const QString &text : {QStringLiteral("Box Blur..."), QStringLiteral("Levels...")}) {
            if (QAction *action = r.entry(text)) {
                action->trigger();
                BenchSupport::flushEvents();
            }
            QString name = text;
            name.remove(QStringLiteral("..."));
            s.steps.push_back({name.toStdString(), footprint(), 10.0, false});
        }
        r.softGlow();
        s.steps.push_back({"Soft Glow (the edits)", footprint(), 10.0, false});
        for (int i = stepsBefore; i < r.core->undoStack()->index(); ++i)
            s.history.append(r.core->undoStack()->text(i));

        r.fileNew();
        s.steps.push_back({"File > New", footprint(), 0.5, true});
        // Not part of the road (taken after the figure): what the allocator gives back when asked
        // to, which tells the free memory it keeps apart from what the program still holds.
        malloc_trim(0);
        s.trimmed = BenchSupport::residentBytes();
        s.done = true;
        if (firstSession)
            measured() = s;
        state.counters["load_s"] = seconds;
    }
}

// The plain work: the file read with QImage, and one copy of the picture.
void plain(benchmark::State &state, const QSize &size)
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
        if (plainSeconds() == 0.0 || seconds < plainSeconds())
            plainSeconds() = seconds;
    }
}

QSize sessionSize;
// Whether the road ran in this process (a filter may leave it out).
bool roadRan = false;

void walkSession(benchmark::State &state)
{
    roadRan = true;
    walk(state, sessionSize);
}
void plainSession(benchmark::State &state) { plain(state, sessionSize); }

// Prints the session's figures; false (after saying why) when they are no figures of a first
// session: none was measured, or one lies below the start.
bool print(const QSize &size)
{
    const Session &s = measured();
    std::printf("\n%d x %d (picture %.1f MiB), first session of its own process\n", size.width(),
        size.height(), double(size.width()) * size.height() * 4.0 / MiB);
    if (!s.done) {
        std::printf("error: no first session was measured%s%s\n", s.error.empty() ? "" : ": ",
            s.error.c_str());
        return false;
    }
    const double picture = double(size.width()) * size.height() * 4.0;
    bool sound = true;
    for (const Step &step : s.steps) {
        if (step.at.resident < s.start.resident) {
            std::printf("error: the resident size after %s is %.1f MiB below the start (%.0f "
                        "MiB): the session did not start where a first session starts\n",
                step.name.c_str(), (s.start.resident - step.at.resident) / MiB,
                s.start.resident / MiB);
            sound = false;
        }
    }
    if (!sound)
        return false;

    std::printf("start (the editable cube shown, before the load): resident %.0f MiB, heap in use "
                "%.0f MiB, free heap kept %.0f MiB\n",
        s.start.resident / MiB, s.start.heapInUse / MiB, s.start.heapFreeHeld / MiB);
    const double plainTime = plainSeconds();
    std::printf("load through the dock / (QImage read + one copy): %.3f s / %.3f s = %.2f "
                "(goal: at most 2)\n",
        s.loadSeconds, plainTime, plainTime > 0.0 ? s.loadSeconds / plainTime : 0.0);
    if (s.firstProgress >= 0.0)
        std::printf("first progress report after %.3f s (goal: within 0.5 s)\n", s.firstProgress);
    else
        std::printf("no progress report during the load (goal: one within 0.5 s unless the load "
                    "is done by then: %s)\n",
            s.loadSeconds <= 0.5 ? "done" : "not met");
    std::printf("pictures above the start after each step (heap in use, free heap the allocator "
                "keeps, file pages, in pictures above the start):\n");
    for (const Step &step : s.steps) {
        const double above = (step.at.resident - s.start.resident) / picture;
        std::printf("  after %-22s %6.2f", (step.name + ":").c_str(), above);
        if (step.goal >= 0.0) {
            const bool met = step.within ? std::abs(above) <= step.goal : above <= step.goal;
            // The goals are written for 4096 x 4096; the other size is measured against them too.
            std::printf(" (goal%s: %s %.1f, %s)",
                size == QSize(4096, 4096) ? "" : " of 4096 x 4096",
                step.within ? "within" : "at most", step.goal, met ? "met" : "missed");
        }
        std::printf("  [heap %+.2f, free kept %+.2f, files %+.2f]\n",
            (step.at.heapInUse - s.start.heapInUse) / picture,
            (step.at.heapFreeHeld - s.start.heapFreeHeld) / picture,
            (step.at.fileBacked - s.start.fileBacked) / picture);
    }
    const Footprint &b = s.steps.back().at;
    std::printf("after File > New, above the start: heap in use %+.1f MiB, free heap the allocator "
                "keeps %+.1f MiB, pages of the program's files %+.1f MiB, threads %+ld; "
                "resident %+.1f MiB once the allocator gives back what it can (malloc_trim)\n",
        (b.heapInUse - s.start.heapInUse) / MiB, (b.heapFreeHeld - s.start.heapFreeHeld) / MiB,
        (b.fileBacked - s.start.fileBacked) / MiB, b.threads - s.start.threads,
        (s.trimmed - s.start.resident) / MiB);
    std::printf("steps: %s\n", qPrintable(s.history.join(QStringLiteral(", "))));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    int status = 0;
    const int index = BenchSupport::sizeSessionToRun(argc, argv, Sizes, &status);
    if (index < 0)
        return status;
    const SizeCase *session = &Sizes[index];
    sessionSize = session->size;
    // In order, not interleaved: the road is the process's first session, the plain read after it.
    BenchSupport::initialize(argc, argv, 1, BenchSupport::CaseOrder::InOrder);
    const std::string walkName = std::string("walk") + session->name;
    const std::string plainName = std::string("plain") + session->name;
    BenchSupport::registerTimed(walkName.c_str(), walkSession, 1);
    BenchSupport::registerTimed(plainName.c_str(), plainSession, 3);
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A filter that leaves the road out leaves nothing to print.
    const bool sound = !roadRan || print(sessionSize);
    benchmark::Shutdown();
    return std::max(sound ? 0 : 1, reporter.finish());
}
