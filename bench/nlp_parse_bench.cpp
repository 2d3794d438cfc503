// The text-to-scene parser's processText of a text of 100 nouns ("a thing0. a thing1. ...") over a
// store of 200 object templates whose files the parser has already read into its template
// storage, against building the same 100 objects by copying their graphs from that storage into
// the root scene graph and handing a scene object over each to the core. Both sides end with 100
// new objects in the scene; they are deleted untimed.
//
// Then chained relations: "a chair on a box on a box ..." with n "on" relations, parsed with the
// bundled language extensions (read from their files, as a storage folder holds them) over a store
// of a chair and a box. Twice: with template files, so that every noun makes its object and every
// relation runs its extension and puts its noun into (and on top of) the next box, the chair on a
// stack of boxes ("Scene"), and without files, so that the parse does its work on the words alone
// (tokens, nouns, their attributes and references) and ends where the first object cannot be made
// ("Words"). The chain of 10n relations against the chain of n tells how the parse grows with its
// text (goal: 10 times the text in at most 15 times the time). Each relation of the scene chain
// measures its nouns through their routes from the scene's root and sends the events of its
// moves along them, so that chain grows with the square of its length. The chain of 1000
// relations with scene objects takes seconds, three times over: it runs only when the environment
// sets OVALDRA_BENCH_LONG=1, so that the default run stays short; so does the whole Wordstage text
// of 10,008 words below.
//
// Then a Wordstage text over the same chair and box: sentences of twelve words, "a chair next to a
// box and a chair on a box.", 10,008 words against its first 1,008 (goal: ten times the text in
// at most ten times the time), and Cancel during the long text: the time from the click (a second
// into the parse, queued until the parse lets the interface run) until processText has returned
// with the scene as it was (goal: half a second). The click comes when the parse has made the
// objects of half the text's tokens, so that the run is surely still going; a run that ended
// before it fails the line.
//
// The scene chains of 100 and 200 relations and the Wordstage texts also run through the
// application's own core (window-less), which brings its objects in step with the scene graph and
// renews the scene's transformation paths when the text-to-scene code asks it to, with the same
// goals. The long Wordstage text is cancelled there too, processed as the Wordstage tab processes
// it (a new scene over the scene of an earlier text, the status window, its Cancel button), ten
// times in each phase of the run (the text read into nouns, the nouns processed, the objects
// loaded, the relations applied, the modifiers applied): the time from the click until the
// earlier scene is back, the largest of the ten (goal: half a second), and the resident size
// after the Cancel minus that before the run (goal: 64 MiB at most).
//
// And the long text finished there, then its step undone and redone, File > New and, after a
// second run, the program's close: each step's time as a ratio to the run's own (goals: Undo and
// Redo at most the run, File > New at most a second, the close at most two), the resident size
// after each step as a ratio to that before the run (goals: within 10 % or 64 MiB after File >
// New, at most 1.5 times the size at the run's end after Undo and Redo); the largest of three.

#include "bench_support.h"
#include "memory_bench_support.h"

#include "nlprecordingcore.h"
#include "ovcore.h"
#include "ovheldscene.h"
#include "ovicorehost.h"
#include "ovnlp.h"
#include "ovnlpextensionengine.h"
#include "ovnlpinstance.h"
#include "ovnlpprocessing.h"
#include "ovnlpstatus.h"
#include "ovnlpstatusdialog.h"
#include "ovscenestate.h"

#include "ltf_core.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltf_templatecontainer.h"

#include "lton_modellingtypes.h"
#include "lton_nodegraph.h"
#include "mcpathtracer.h"
#include "tracertypes.h"

#include "ltn_node.h"
#include "ltu_memorypolicy.h"
#include "ltn_nodegraph.h"

#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

// Stores graph, an object graph of source, as a template file named name in folder; its path.
QString writeGraphFile(const QTemporaryDir &folder, LTOVNodes::OVNodeGraph &source,
    LTNodes::NodeGraph *graph, const QString &name)
{
    std::unique_ptr<QDomDocument> document(
        source.store(QList<LTNodes::Node *> {graph}, true, false, false));
    const QString path = folder.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(document->toByteArray(1));
    return path;
}

const int TemplateCount = 200;
const int NounCount = 100;

class Store : public LTTemplateContainer
{
public:
    void add(LTTemplate *templ) { m_objectTemplates.append(templ); }
};

// A core over a root scene graph rendered by a tracer, with the store; objects go to a plain list.
class Core : public NlpScene::RecordingCore
{
public:
    Core() { renderer.setGraph(&root); }
    ~Core() override
    {
        removeObjects();
        renderer.setGraph(nullptr);
    }

    LTTracer::ITracer *tracer() override { return &renderer; }
    LTCore *lt() { return this; }
    int objectCount() const { return objects.size(); }
    LTTemplateContainer *baseTemplateContainer() override { return &store; }
    LTTemplateContainer *templateContainer() override { return &store; }

    // Deletes the objects made so far; each takes its graph out of the root.
    void removeObjects()
    {
        const QList<LTNGObject *> made = objects;
        objects.clear();
        for (int i = made.size() - 1; i >= 0; --i)
            delete made.at(i);
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    LTTracer::MCPathTracer renderer;
    Store store;
};

// The application's core without windows, over the same kind of store; what a parse made goes
// again as one change of the scene graph, the way a cancelled parse removes its objects.
class AppCore
{
public:
    AppCore()
    {
        core.setExternalTemplaceContainer(&store);
        before = core.objectList();
    }
    ~AppCore()
    {
        removeObjects();
        core.setExternalTemplaceContainer(nullptr);
    }

    LTCore *lt() { return &core; }
    int objectCount() const { return core.objectList().size() - before.size(); }
    void removeObjects()
    {
        NlpScene::removeObjectsMadeSince(core, before);
        core.updateAfterChangingGraph(nullptr);
    }

    // Declared first: the core lets go of the store before it goes.
    Store store;
    OVCore core {nullptr};
    QList<LTNGObject *> before;
};

// The store's templates "thing0" to "thing199", each with a file holding a small object: a cube
// with a material feeding a transform. The parser has read the files of the text's templates.
struct Setup
{
    Setup()
    {
        for (int i = 0; i < TemplateCount; ++i) {
            auto *templ = new LTTemplate(QString());
            templ->setName(QStringLiteral("thing%1").arg(i));
            templ->setUuid(QUuid::createUuid().toString());
            templ->setFileName(writeFile(templ->name()));
            core.store.add(templ);
        }
        QStringList sentences;
        for (int i = 0; i < NounCount; ++i)
            sentences.append(QStringLiteral("a thing%1.").arg(i * TemplateCount / NounCount));
        text = sentences.join(QLatin1Char(' '));
        // One parse fills the template storage.
        delete parser.processText(text, nullptr, false, OVNLP::PlainText, nullptr, 0, QString());
        core.removeObjects();
        for (int i = 0; i < NounCount; ++i) {
            LTTemplate *templ = core.store.objectTemplates().at(i * TemplateCount / NounCount);
            stored.append(parser.templateStorage().value(templ->uuid()));
        }
    }

    QString writeFile(const QString &name)
    {
        LTOVNodes::OVNodeGraph source {nullptr, nullptr};
        LTNodes::NodeGraph *graph = source.addSubGraph(-1);
        graph->setName(name);
        LTNodes::Node *shape = graph->addNode(QStringLiteral("geometry.shape"), -1);
        LTNodes::Node *dispatcher = graph->addNode(QStringLiteral("matdispatcher"), -1);
        LTNodes::Node *material = graph->addNode(QStringLiteral("material.material"), -1);
        LTNodes::Node *transform = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
        shape->paramContainer()->setListParam(QStringLiteral("primitiveType"), 2);
        shape->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom"));
        material->connect(QStringLiteral("out"), dispatcher, QStringLiteral("mat1"));
        dispatcher->connect(QStringLiteral("out"), transform, QStringLiteral("in"));
        return writeGraphFile(folder, source, graph, name);
    }

    QTemporaryDir folder;
    Core core;
    OVNLP parser {&core};
    QString text;
    QList<LTNodes::NodeGraph *> stored;
};

std::unique_ptr<Setup> g_setup;

Setup &setup()
{
    if (!g_setup)
        g_setup = std::make_unique<Setup>();
    return *g_setup;
}

void parseText(benchmark::State &state)
{
    Setup &s = setup();
    for (auto _ : state) {
        const auto start = BenchSupport::Clock::now();
        std::unique_ptr<OVNLPInstance> instance(
            s.parser.processText(s.text, nullptr, false, OVNLP::PlainText, nullptr, 0, QString()));
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        state.counters["objects"] = double(s.core.objects.size());
        instance.reset();
        s.core.removeObjects();
    }
}

void copyFromStorage(benchmark::State &state)
{
    Setup &s = setup();
    for (auto _ : state) {
        const auto start = BenchSupport::Clock::now();
        for (LTNodes::NodeGraph *graph : s.stored) {
            LTNodes::NodeGraph *copy = s.parser.copyNodeGraph(graph, &s.core.root);
            LTNGObject *object = LTNGObject::objectOf(copy);
            if (!object)
                object = new LTNGObject(copy);
            s.core.addObject(object);
        }
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        state.counters["objects"] = double(s.core.objects.size());
        s.core.removeObjects();
    }
}

// A cube feeding a transform, in an object graph named after the template, as its file in folder.
QString writeCubeFile(const QTemporaryDir &folder, const QString &name)
{
    LTOVNodes::OVNodeGraph source {nullptr, nullptr};
    LTNodes::NodeGraph *graph = source.addSubGraph(-1);
    graph->setName(name);
    LTNodes::Node *shape = graph->addNode(QStringLiteral("geometry.shape"), -1);
    LTNodes::Node *transform = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
    shape->paramContainer()->setListParam(QStringLiteral("primitiveType"), 2);
    shape->connect(QStringLiteral("out"), transform, QStringLiteral("in"));
    return writeGraphFile(folder, source, graph, name);
}

// The bundled language extensions into the extension folder of the storage folder root.
void copyBundledExtensions(const QString &root)
{
    const QDir bundled(QStringLiteral(OVALDRA_LIBRARY_DIR "/nlpextensions_v2"));
    const QString target = QDir(root).filePath(QStringLiteral("nlpextensions_v2"));
    QDir().mkpath(target);
    for (const QString &name : bundled.entryList(QDir::Files))
        QFile::copy(bundled.filePath(name), target + QLatin1Char('/') + name);
}

// A chair and a box (with files when withFiles) and the bundled extensions in the storage
// folder's extension folder, over the recording core or the application's.
template<class SceneCore>
struct ChainSetup
{
    explicit ChainSetup(bool withFiles)
    {
        for (const char *name : {"chair", "box"}) {
            auto *templ = new LTTemplate(QString());
            templ->setName(QLatin1String(name));
            templ->setUuid(QUuid::createUuid().toString());
            if (withFiles)
                templ->setFileName(writeFile(templ->name()));
            core.store.add(templ);
        }
        copyBundledExtensions(folder.path());
        engine = std::make_unique<OVNLPExtensionEngine>(folder.path());
    }

    QString writeFile(const QString &name) { return writeCubeFile(folder, name); }

    // "a chair" and then relations times " on a box" (9 characters a relation).
    static QString text(int relations)
    {
        QString chain = QStringLiteral("a chair");
        chain.reserve(chain.size() + 9 * relations);
        for (int i = 0; i < relations; ++i)
            chain += QStringLiteral(" on a box");
        return chain;
    }

    QTemporaryDir folder;
    SceneCore core;
    std::unique_ptr<OVNLPExtensionEngine> engine;
    OVNLP parser {core.lt()};
};

std::unique_ptr<ChainSetup<Core>> g_sceneChain;
std::unique_ptr<ChainSetup<Core>> g_wordsChain;
std::unique_ptr<ChainSetup<AppCore>> g_appChain;

template<class SceneCore>
ChainSetup<SceneCore> &chainSetup(bool withFiles);

template<>
ChainSetup<Core> &chainSetup<Core>(bool withFiles)
{
    std::unique_ptr<ChainSetup<Core>> &setup = withFiles ? g_sceneChain : g_wordsChain;
    if (!setup)
        setup = std::make_unique<ChainSetup<Core>>(withFiles);
    return *setup;
}

// With files only.
template<>
ChainSetup<AppCore> &chainSetup<AppCore>(bool)
{
    if (!g_appChain)
        g_appChain = std::make_unique<ChainSetup<AppCore>>(true);
    return *g_appChain;
}

// Parses the chain of that many relations; the objects (one per noun with files) go untimed.
template<class SceneCore, bool WithFiles, int Relations>
void parseChain(benchmark::State &state)
{
    ChainSetup<SceneCore> &s = chainSetup<SceneCore>(WithFiles);
    const QString text = ChainSetup<SceneCore>::text(Relations);
    for (auto _ : state) {
        const auto start = BenchSupport::Clock::now();
        std::unique_ptr<OVNLPInstance> instance(s.parser.processText(
            text, s.engine.get(), false, OVNLP::PlainText, nullptr, 0, QString()));
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        state.counters["nouns"] = double(instance->nouns().size());
        state.counters["objects"] = double(s.core.objectCount());
        instance.reset();
        s.core.removeObjects();
        s.parser.flushTemplateStorage();
    }
}

// "a chair next to a box and a chair on a box." sentences times, twelve words each.
QString wordstageText(int sentences)
{
    QStringList text;
    for (int i = 0; i < sentences; ++i)
        text.append(QStringLiteral("a chair next to a box and a chair on a box."));
    return text.join(QLatin1Char(' '));
}

// Parses the Wordstage text of that many sentences; the objects go untimed.
template<class SceneCore, int Sentences>
void parseWordstageText(benchmark::State &state)
{
    ChainSetup<SceneCore> &s = chainSetup<SceneCore>(true);
    const QString text = wordstageText(Sentences);
    for (auto _ : state) {
        const auto start = BenchSupport::Clock::now();
        std::unique_ptr<OVNLPInstance> instance(s.parser.processText(
            text, s.engine.get(), false, OVNLP::PlainText, nullptr, 0, QString()));
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        state.counters["objects"] = double(s.core.objectCount());
        instance.reset();
        s.core.removeObjects();
        s.parser.flushTemplateStorage();
    }
}

// A status whose user clicks Cancel when the parse has made the objects of half the text's
// tokens (its progress), well before the relations and the placements: the run is surely still
// going. The click is posted to the event queue and waits there until the parse next lets the
// interface run, as a real click does; the time counts from the moment of the click, so it holds
// the parse's way to the question that sees the click (kept apart as seenAt) as well as the
// removal of what the parse had made.
class CancelHalfway : public OVNLPStatus
{
public:
    bool cancelRequested() override
    {
        if (!clicked && progressTotal() > 0 && 2 * progressDone() >= progressTotal()) {
            clicked = true;
            clickAt = BenchSupport::Clock::now();
            QTimer::singleShot(0, this, &OVNLPStatus::requestCancel);
        }
        const bool requested = OVNLPStatus::cancelRequested();
        if (requested && !seen) {
            seen = true;
            seenAt = BenchSupport::Clock::now();
        }
        return requested;
    }
    void start()
    {
        clicked = false;
        seen = false;
    }
    bool clicked = false;
    bool seen = false;
    BenchSupport::Clock::time_point clickAt;
    BenchSupport::Clock::time_point seenAt;
};

// Cancels the long Wordstage text halfway through making its objects; times the click until the
// parse has returned, the objects it had made removed again and the scene's paths renewed. A parse
// that ended before the click, or that did not see it, fails the line.
void cancelWordstageText(benchmark::State &state)
{
    ChainSetup<Core> &s = chainSetup<Core>(true);
    const QString text = wordstageText(834);
    CancelHalfway status;
    status.setEmbeddedMode(false);
    const int nodesBefore = s.core.root.totalNumNodes();
    for (auto _ : state) {
        status.start();
        s.parser.setStatus(&status);
        std::unique_ptr<OVNLPInstance> instance(s.parser.processText(
            text, s.engine.get(), false, OVNLP::PlainText, nullptr, 0, QString()));
        const auto returned = BenchSupport::Clock::now();
        // A click still queued must not cancel the next run.
        QCoreApplication::processEvents();
        if (!status.clicked || !status.seen) {
            state.SkipWithError(status.clicked
                    ? "the parse ended before it saw the Cancel click"
                    : "the parse ended before Cancel was clicked (its progress never reached half "
                      "the tokens)");
            instance.reset();
            s.core.removeObjects();
            s.parser.flushTemplateStorage();
            break;
        }
        const std::chrono::duration<double> seconds = returned - status.clickAt;
        BenchSupport::setIterationTime(state, seconds.count());
        const std::chrono::duration<double> stop = status.seenAt - status.clickAt;
        state.counters["stop ms"] = 1000.0 * stop.count();
        state.counters["objects left"] = double(s.core.objects.size());
        state.counters["nodes left"] = double(s.core.root.totalNumNodes() - nodesBefore);
        instance.reset();
        s.core.removeObjects();
        s.parser.flushTemplateStorage();
    }
}

// The main window as the Wordstage tab's processing needs it: its new-scene action empties the
// scene and sets it up anew, as File > New does.
class NewSceneHost : public ICoreHost
{
public:
    bool newScene() override
    {
        // As the window does: the scene leaves the core whole, to be deleted in slices between
        // the interface's events, and what is left of it is emptied and set up anew.
        core->releaseInSlices(OVHeldScene::takeAway(core));
        core->setSelectedObject(nullptr);
        const QList<LTNGObject *> objects = core->objectList();
        core->removeAllObjects();
        {
            const VAZevir::ScopedBulkRelease bulk;
            LTNGObject::deleteObjects(objects);
        }
        core->tracer()->graph()->removeNodes(false);
        core->setUpNewScene();
        // A new scene is unmodified, and its history empty unless the caller holds it.
        core->setModified(false);
        if (!core->keepsHistory())
            core->undoStack()->clear();
        // As the window's File > New: what the scene and its history held goes back.
        VAZevir::releaseFreedMemory();
        return true;
    }
    OVCore *core = nullptr;
};

// The Wordstage tab's processing over the application's core with a host, the bundled extensions
// in the storage folder and the chair and the box of a store with files.
struct WordstageApp
{
    WordstageApp()
    {
        copyBundledExtensions(qEnvironmentVariable("OVALDRA_STORAGE_DIR"));
        for (const char *name : {"chair", "box"}) {
            auto *templ = new LTTemplate(QString());
            templ->setName(QLatin1String(name));
            templ->setUuid(QUuid::createUuid().toString());
            templ->setFileName(writeCubeFile(folder, templ->name()));
            store.add(templ);
        }
        core = std::make_unique<OVCore>(&host);
        host.core = core.get();
        core->setExternalTemplaceContainer(&store);
        processing.setCore(core.get());
    }
    ~WordstageApp()
    {
        processing.deleteParser();
        core->undoStack()->clear();
        core->setExternalTemplaceContainer(nullptr);
        core.reset();
    }

    QTemporaryDir folder;
    Store store;
    NewSceneHost host;
    std::unique_ptr<OVCore> core;
    OVNLPProcessing processing {OVNLPProcessing::wordstageEditOptions()};
};

std::unique_ptr<WordstageApp> g_wordstageApp;
// Resident size after a Cancel of the application lines minus before its run, in MiB (the
// largest of the runs); negative before it ran.
double g_residentGrowthMiB = -1.0;

// The phases of a run the Cancel lines click in, by what the status window shows: the text read
// into nouns (their adjectives searched), a noun's processing past half the text's tokens, an
// object loaded from its template past half, the relations applied, the modifiers applied.
enum CancelPhase { WhileRead, WhileNouns, WhileObjects, WhileRelations, WhileModifiers, PhaseCount };

bool inPhase(CancelPhase phase, const OVNLPStatus &status)
{
    const QString line = status.statusText(1);
    const bool pastHalf = 2 * status.progressDone() >= status.progressTotal();
    switch (phase) {
    case WhileRead:
        return line.startsWith(QStringLiteral("Searching"));
    case WhileNouns:
        return line.startsWith(QStringLiteral("Processing Noun")) && pastHalf;
    case WhileObjects:
        return line.startsWith(QStringLiteral("Loading")) && pastHalf;
    case WhileRelations:
        return line.startsWith(QStringLiteral("Applying \""));
    case WhileModifiers:
        return line.startsWith(QStringLiteral("Applying Noun Modifiers"));
    default:
        return false;
    }
}

// The largest Cancel time of each phase's runs, in ms; negative before it ran.
double g_cancelMs[PhaseCount] = {-1.0, -1.0, -1.0, -1.0, -1.0};

// The 10,008-word text processed as the Wordstage tab processes it, through the application's core
// over the scene of an earlier text, and cancelled in its status window in the phase given. The
// click comes from the event loop the parse runs between its steps, as a user's does; the time
// counts from it until processLanguage has returned with the earlier text's scene back. A run
// that ended before the click, or whose scene is not the one before it, fails the line. The
// resident size once the run's objects have gone (in slices after the return) minus that before
// the run is kept for its own line.
template<CancelPhase Phase>
void cancelAppWordstageText(benchmark::State &state)
{
    if (!g_wordstageApp)
        g_wordstageApp = std::make_unique<WordstageApp>();
    WordstageApp &s = *g_wordstageApp;
    const QString text = wordstageText(834);
    for (auto _ : state) {
        // The earlier text's scene is unsaved work: the run's new scene would ask about it.
        s.core->setModified(false);
        s.processing.processLanguage(
            QStringLiteral("a chair next to a box. a box on the chair."), nullptr, nullptr);
        QCoreApplication::processEvents();
        s.core->setModified(false);
        const QByteArray sceneBefore = OVSceneState::take(s.core.get()).text();
        const long residentBefore = BenchSupport::statusKilobytes("VmRSS");

        bool clicked = false;
        BenchSupport::Clock::time_point clickAt;
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&]() {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<OVNLPStatusDialog *>(window);
                const OVNLPStatus *status = dialog ? dialog->statusWidget() : nullptr;
                if (clicked || !status || !inPhase(Phase, *status))
                    continue;
                auto *cancel = dialog->findChild<QPushButton *>(QStringLiteral("cancelButton"));
                if (!cancel || cancel->isHidden())
                    continue;
                clicked = true;
                clickAt = BenchSupport::Clock::now();
                cancel->click();
            }
        });
        watcher.start(0);
        OVNLPInstance *instance = s.processing.processLanguage(text, nullptr, nullptr);
        const auto returned = BenchSupport::Clock::now();
        watcher.stop();
        // What the run made goes in slices between the interface's events after the return: the
        // size counts once it has gone.
        while (s.core->sceneReleasePending())
            QCoreApplication::processEvents();
        const long residentAfter = BenchSupport::statusKilobytes("VmRSS");
        if (!clicked || !instance || !instance->wasCancelled()) {
            state.SkipWithError(clicked ? "the parse ended before it saw the Cancel click"
                                        : "the parse ended before Cancel was clicked");
            break;
        }
        if (OVSceneState::take(s.core.get()).text() != sceneBefore) {
            state.SkipWithError("the scene after the Cancel is not the one before the run");
            break;
        }
        const std::chrono::duration<double> seconds = returned - clickAt;
        BenchSupport::setIterationTime(state, seconds.count());
        g_cancelMs[Phase] = std::max(g_cancelMs[Phase], 1000.0 * seconds.count());
        const double growth = double(residentAfter - residentBefore) / 1024.0;
        state.counters["resident growth MiB"] = growth;
        g_residentGrowthMiB = std::max(g_residentGrowthMiB, growth);
    }
}

// The largest of the history lines' runs: each step's time over the run's own, and the resident
// size after each step over that before the run; negative before they ran.
struct HistoryFigures
{
    double undo = -1.0;
    double redo = -1.0;
    double newScene = -1.0;
    double releasedMs = -1.0;
    double close = -1.0;
    double runMs = -1.0;
    double residentRun = -1.0;
    double residentUndo = -1.0;
    double residentRedo = -1.0;
    double residentRedoOverRun = -1.0;
    double residentNew = -1.0;
    double residentNewMiB = 0.0;
};
HistoryFigures g_history;

// The project text of the core's scene, for the lines' checks that a step brought back exactly the
// scene it should. Its document's many small blocks, freed, sit in the heap's fast lists, which
// the next step would merge (seconds for a scene of 10,000 objects) although a user's session
// has no such document: they go back before the next step is timed.
QByteArray checkedSceneText(OVCore *core)
{
    const QByteArray text = OVSceneState::take(core).text();
    VAZevir::releaseFreedMemory();
    return text;
}

// File > New as the window does it over a scene nobody saves: the scene emptied, unmodified, its
// history gone.
void newSceneDiscarding(WordstageApp &s)
{
    s.core->setModified(false);
    s.host.newScene();
}

// The 10,008-word text processed as the Wordstage tab processes it, over the scene of an earlier
// text, through the application's core; then Edit > Undo and Edit > Redo of its step, File > New
// and, after a second run of the text, the close of the program (its scene emptied as the window
// does, its history and its core gone). Each step's time is taken as a ratio to the run's own, and
// the resident size after each step as a ratio to that before the run. The undo must bring back
// exactly the earlier scene, and the redo the text's, or the line fails.
void wordstageHistory(benchmark::State &state)
{
    for (auto _ : state) {
        g_wordstageApp.reset();
        g_wordstageApp = std::make_unique<WordstageApp>();
        WordstageApp &s = *g_wordstageApp;
        const QString text = wordstageText(834);
        s.processing.processLanguage(
            QStringLiteral("a chair next to a box. a box on the chair."), nullptr, nullptr);
        QCoreApplication::processEvents();
        const QByteArray earlier = checkedSceneText(s.core.get());
        const double before = BenchSupport::residentBytes();

        auto start = BenchSupport::Clock::now();
        OVNLPInstance *instance = s.processing.processLanguage(text, nullptr, nullptr);
        const double run = BenchSupport::secondsSince(start);
        const double afterRun = BenchSupport::residentBytes();
        if (!instance || instance->isUnfinished() || s.core->undoStack()->count() < 1) {
            state.SkipWithError("the long text did not finish as one step of the history");
            break;
        }
        // Taken without giving its blocks back: the Undo timed next merges them with what the run
        // left, as a user's first step after a run merges what the run left (so the Undo figure
        // errs on the slow side).
        const QByteArray later = OVSceneState::take(s.core.get()).text();

        start = BenchSupport::Clock::now();
        s.core->undoStack()->undo();
        const double undo = BenchSupport::secondsSince(start);
        const double afterUndo = BenchSupport::residentBytes();
        if (checkedSceneText(s.core.get()) != earlier) {
            state.SkipWithError("the undo did not bring back the scene before the text");
            break;
        }
        start = BenchSupport::Clock::now();
        s.core->undoStack()->redo();
        const double redo = BenchSupport::secondsSince(start);
        const double afterRedo = BenchSupport::residentBytes();
        if (checkedSceneText(s.core.get()) != later) {
            state.SkipWithError("the redo did not bring back the text's scene");
            break;
        }
        start = BenchSupport::Clock::now();
        newSceneDiscarding(s);
        const double newScene = BenchSupport::secondsSince(start);
        // The scene that went is deleted in slices between the events that follow; the size
        // counts once it has gone.
        start = BenchSupport::Clock::now();
        while (s.core->sceneReleasePending())
            QCoreApplication::processEvents();
        const double released = BenchSupport::secondsSince(start);
        const double afterNew = BenchSupport::residentBytes();

        s.processing.processLanguage(text, nullptr, nullptr);
        start = BenchSupport::Clock::now();
        newSceneDiscarding(s);
        g_wordstageApp.reset();
        const double close = BenchSupport::secondsSince(start);

        BenchSupport::setIterationTime(state, run);
        const auto keep = [](double &largest, double value) {
            largest = std::max(largest, value);
        };
        keep(g_history.runMs, 1000.0 * run);
        keep(g_history.undo, undo / run);
        keep(g_history.redo, redo / run);
        keep(g_history.newScene, newScene / run);
        keep(g_history.releasedMs, 1000.0 * released);
        keep(g_history.close, close / run);
        keep(g_history.residentRun, afterRun / before);
        keep(g_history.residentUndo, afterUndo / before);
        keep(g_history.residentRedo, afterRedo / before);
        keep(g_history.residentRedoOverRun, afterRedo / afterRun);
        keep(g_history.residentNew, afterNew / before);
        keep(g_history.residentNewMiB, (afterNew - before) / 1048576.0);
        state.counters["kept MiB"] = double(later.size()) / 1048576.0;
        state.counters["undo s"] = undo;
        state.counters["redo s"] = redo;
        state.counters["new s"] = newScene;
        state.counters["released s"] = released;
        state.counters["close s"] = close;
        state.counters["before MiB"] = before / 1048576.0;
        state.counters["run MiB"] = afterRun / 1048576.0;
        state.counters["undo MiB"] = afterUndo / 1048576.0;
        state.counters["redo MiB"] = afterRedo / 1048576.0;
        state.counters["new MiB"] = afterNew / 1048576.0;
    }
}

void printHistoryFigures(const BenchSupport::BestTimeReporter &reporter)
{
    // A failed run prints as failed instead of leaving its lines out.
    if (reporter.printFailed("The 10,008-word text as the Wordstage tab runs it, then its undo "
                             "step, File > New and the close",
            {"appCoreWordstageHistory10008"}, ""))
        return;
    if (g_history.runMs < 0.0)
        return;
    const HistoryFigures &h = g_history;
    std::printf("\nThe 10,008-word text as the Wordstage tab runs it, then its undo step, File > New "
                "and the close, the largest of the runs (run %.0f ms):\n",
        h.runMs);
    std::printf("Undo / the run: %.3f (goal <= 1)\n", h.undo);
    std::printf("Redo / the run: %.3f (goal <= 1)\n", h.redo);
    std::printf("File > New / the run: %.3f, %.0f ms (goal <= 1000 ms); the scene that went "
                "deleted in slices between events within %.0f ms after\n",
        h.newScene, h.newScene * h.runMs, h.releasedMs);
    std::printf("Close / the run: %.3f, %.0f ms (goal <= 2000 ms)\n", h.close, h.close * h.runMs);
    std::printf("Resident size / before the run: after the run %.2f, after Undo %.2f, after Redo "
                "%.2f, after File > New %.3f (%.1f MiB above; goal within 10 %% or 64 MiB)\n",
        h.residentRun, h.residentUndo, h.residentRedo, h.residentNew, h.residentNewMiB);
    std::printf("Resident size after Undo and Redo / after the run: %.2f (goal <= 1.5)\n",
        h.residentRedoOverRun);
}

} // namespace

int main(int argc, char **argv)
{
    // The application's core makes widgets: the offscreen platform unless one is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The application's core reads its own templates and extensions from the storage folder: an
    // empty one of the run's own.
    const QTemporaryDir storage;
    qputenv("OVALDRA_STORAGE_DIR", storage.path().toUtf8());
    LTTracer::registerTracerTypes();
    LTOVNodes::registerModellingTypes();
    BenchSupport::initialize(argc, argv, 5);
    BenchSupport::registerTimed({
        {"processText100Nouns", parseText, 0},
        {"copyFromStorage100", copyFromStorage, 0},
        {"processTextChainScene100", parseChain<Core, true, 100>, 1},
        {"processTextChainScene200", parseChain<Core, true, 200>, 1},
        {"processTextChainWords1000", parseChain<Core, false, 1000>, 1},
        {"processTextChainWords10000", parseChain<Core, false, 10000>, 1},
        {"appCoreChainScene100", parseChain<AppCore, true, 100>, 1},
        {"appCoreChainScene200", parseChain<AppCore, true, 200>, 1},
    });
    // The long texts: one iteration each, three repetitions of a parse (the best counts); Cancel
    // once.
    BenchSupport::registerTimed("processWordstageText1008", parseWordstageText<Core, 84>, 1)
        ->Repetitions(3);
    BenchSupport::registerTimed("appCoreWordstageText1008", parseWordstageText<AppCore, 84>, 1)
        ->Repetitions(3);
    BenchSupport::registerTimed("appCoreWordstageText10008", parseWordstageText<AppCore, 834>, 1)
        ->Repetitions(3);
    BenchSupport::registerTimed("cancelWordstageText10008", cancelWordstageText, 1)
        ->Repetitions(1);
    // Cancel in each phase, ten times; the largest counts.
    BenchSupport::registerTimed(
        "appCoreCancelReadWordstageText10008", cancelAppWordstageText<WhileRead>, 1)
        ->Repetitions(10);
    BenchSupport::registerTimed(
        "appCoreCancelNounsWordstageText10008", cancelAppWordstageText<WhileNouns>, 1)
        ->Repetitions(10);
    BenchSupport::registerTimed(
        "appCoreCancelWordstageText10008", cancelAppWordstageText<WhileObjects>, 1)
        ->Repetitions(10);
    BenchSupport::registerTimed(
        "appCoreCancelPlacedWordstageText10008", cancelAppWordstageText<WhileRelations>, 1)
        ->Repetitions(10);
    BenchSupport::registerTimed(
        "appCoreCancelModifiersWordstageText10008", cancelAppWordstageText<WhileModifiers>, 1)
        ->Repetitions(10);
    BenchSupport::registerTimed("appCoreWordstageHistory10008", wordstageHistory, 1)
        ->Repetitions(3);
    const bool longRun = qEnvironmentVariableIntValue("OVALDRA_BENCH_LONG") == 1;
    if (longRun) {
        BenchSupport::registerTimed("processWordstageText10008", parseWordstageText<Core, 834>, 1)
            ->Repetitions(3);
        BenchSupport::registerTimed("processTextChainScene1000", parseChain<Core, true, 1000>, 1)
            ->Repetitions(3);
    }
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("processText of 100 nouns over 200 templates / copying the same 100 "
                        "objects' graphs from template storage",
        "processText100Nouns", "copyFromStorage100", "goal <= 2");
    reporter.printTime("processText of 200 chained relations, with scene objects",
        "processTextChainScene200", "goal <= 500 ms");
    reporter.printRatio("processText of 200 chained relations / of 100, with scene objects",
        "processTextChainScene200", "processTextChainScene100", "goal <= 4");
    if (longRun) {
        reporter.printTime("processText of 1000 chained relations, with scene objects",
            "processTextChainScene1000", "goal <= 5000 ms");
        reporter.printRatio("processText of 1000 chained relations / of 100, with scene objects",
            "processTextChainScene1000", "processTextChainScene100", "goal <= 15");
    } else {
        std::printf(
            "\nprocessText of 1000 chained relations, with scene objects: not run (seconds; "
            "OVALDRA_BENCH_LONG=1 runs it) (goal <= 5000 ms)\n");
    }
    reporter.printRatio("processText of 10,000 chained relations / of 1000, words only",
        "processTextChainWords10000", "processTextChainWords1000", "goal <= 15");
    if (longRun) {
        reporter.printRatio("processText of a Wordstage text of 10,008 words / of its first 1,008",
            "processWordstageText10008", "processWordstageText1008", "goal <= 10");
    } else {
        reporter.printTime("processText of a Wordstage text of 1,008 words",
            "processWordstageText1008", "");
        std::printf("processText of a Wordstage text of 10,008 words / of its first 1,008: not run "
                    "(seconds; OVALDRA_BENCH_LONG=1 runs it) (goal <= 10)\n");
    }
    reporter.printTime("processText of 200 chained relations, with scene objects, through the "
                       "application's core",
        "appCoreChainScene200", "goal <= 500 ms");
    reporter.printRatio("processText of 200 chained relations / of 100, with scene objects, "
                        "through the application's core",
        "appCoreChainScene200", "appCoreChainScene100", "goal <= 4");
    reporter.printRatio("processText of a Wordstage text of 10,008 words / of its first 1,008, "
                        "through the application's core",
        "appCoreWordstageText10008", "appCoreWordstageText1008", "goal <= 10");
    reporter.printTime("Cancel of the 10,008-word text, from the click until processText has "
                       "returned with the scene as before",
        "cancelWordstageText10008", "goal <= 500 ms");
    static const char *const phaseNames[PhaseCount] = {"while the text is read into nouns",
        "while its nouns are processed", "while its objects are loaded",
        "while the relations are applied", "while the modifiers are applied"};
    std::printf("\nCancel of the 10,008-word text processed as the Wordstage tab does, through the "
                "application's core, from the click until the scene before it is back, the "
                "largest of the runs:\n");
    const std::string cancelFailure = reporter.failureOf("cancelWordstageText10008");
    for (int phase = 0; phase < PhaseCount; ++phase) {
        if (!cancelFailure.empty())
            std::printf("  %s: failed (cancelWordstageText10008: %s) (goal <= 500 ms)\n",
                phaseNames[phase], cancelFailure.c_str());
        else if (g_cancelMs[phase] >= 0.0)
            std::printf("  %s: %.0f ms (goal <= 500 ms)\n", phaseNames[phase], g_cancelMs[phase]);
        else
            std::printf("  %s: not run or failed (goal <= 500 ms)\n", phaseNames[phase]);
    }
    if (g_residentGrowthMiB >= 0.0)
        std::printf("Resident size after those Cancels minus before their runs, the largest: %.1f "
                    "MiB (goal <= 64 MiB)\n",
            g_residentGrowthMiB);
    printHistoryFigures(reporter);
    g_wordstageApp.reset();
    g_appChain.reset();
    g_sceneChain.reset();
    g_wordsChain.reset();
    g_setup.reset();
    benchmark::Shutdown();
    return reporter.finish();
}
