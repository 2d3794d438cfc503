// A user's road through the main window with its views shown (the program's default workspace of
// four OpenGL panes, the panels, the history), for varied texts: three cycles in one session of a
// text written into the Wordstage tab and processed, the Modelling tab shown with the text's
// scene drawn, Edit > Undo, Edit > Redo and File > New (the changes discarded), then File > Open
// of a small project over a text's scene and the close of the window after a finished text.
// After those sessions, one longer session of a fresh window: eight cycles, whether the memory
// kept after File > New levels off.
//
// The texts are generated from a fixed seed per cycle (each cycle another text of the same
// length): sentences of six or seven words over the starter library's nouns, a colour or size
// adjective and "next to", "behind" or "near" ("a red vase behind a bowl. a lamp next to the big
// bed."). Two sessions, of 1,000 and of 10,000 words, each the first of a process of its own, each
// three times over (the largest figure of the three counts).
//
// Printed, each with its goal: the run (the click on Process until the text's scene stands) and
// its last phase, "Showing the Scene", as a ratio to it; Undo and Redo as ratios to the run, with
// their longest wait of an event and when the window's report of the views' drawing showed (by
// 1 s for a step that takes longer); File > New's and File > Open's longest wait of an event and
// their total (until the old scene is gone); the close; the resident size above the session's
// start after each step of each cycle; each later run over the first. The time until the
// Modelling tab has drawn the text's scene in its four views is printed beside the run. A wait is
// the longest gap between two turns of the event loop, nested ones (a progress dialog's)
// included: how long a click would wait. For the longer session: the resident size above its
// start after each File > New, and the largest of cycles 4 to 8 over the third cycle's; then the
// same of the heap's bytes in use (the blocks alive and those the C library's per-thread caches
// hold, without the pages around them).
//
// Run under an X server (xvfb-run -a -s "-screen 0 1920x1080x24"), as the OpenGL tests are.

#include "bench_support.h"
#include "memory_bench_support.h"

#include "ui_ovmainwindow.h"
#include "ui_ovwordstageedit.h"

#include "ovapplication.h"
#include "ovcore.h"
#include "ovmainwindow.h"
#include "ovnlpstatus.h"
#include "ovnlpstatusdialog.h"
#include "ovstartup.h"
#include "ovwordstageedit.h"

#include "ltf_ngobject.h"
#include "ltsv_sceneview.h"
#include "ltu_memorypolicy.h"
#include "ltui_paths.h"
#include "ltui_scripteditor.h"
#include "ltui_style.h"
#include "ltui_styleparser.h"
#include "ltui_userprompts.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

const char *const Nouns[] = {"table", "chair", "lamp", "sofa", "bed", "box", "tree", "vase", "ball",
    "book", "bottle", "bowl", "cup", "clock", "stool", "shelf", "rug", "bench", "cabinet", "dog",
    "cat", "car", "boat", "flower", "bush", "rock"};
const char *const Adjectives[] = {"red", "green", "blue", "yellow", "white", "black", "brown",
    "orange", "big", "small", "large", "tiny"};
const char *const Relations[] = {"next to", "behind", "near"};

template<typename T, size_t N>
const T &pick(std::mt19937 &random, const T (&items)[N])
{
    return items[std::uniform_int_distribution<size_t>(0, N - 1)(random)];
}

// A text of at least `words` words from seed: "a red vase behind a bowl." (six words) or "a lamp
// next to the big bed." (seven), the adjective on either noun, the article of the second "a" or
// "the".
QString generatedText(int words, unsigned seed)
{
    std::mt19937 random(seed);
    QStringList sentences;
    int count = 0;
    while (count < words) {
        const QString relation = QString::fromLatin1(pick(random, Relations));
        const bool adjectiveFirst = std::uniform_int_distribution<int>(0, 1)(random) == 1;
        const QString adjective = QString::fromLatin1(pick(random, Adjectives));
        QString first = QString::fromLatin1(pick(random, Nouns));
        QString second = QString::fromLatin1(pick(random, Nouns));
        if (adjectiveFirst)
            first = adjective + QLatin1Char(' ') + first;
        else
            second = adjective + QLatin1Char(' ') + second;
        const QString article = std::uniform_int_distribution<int>(0, 1)(random) == 1
            ? QStringLiteral("the")
            : QStringLiteral("a");
        const QString sentence
            = QStringLiteral("a %1 %2 %3 %4.").arg(first, relation, article, second);
        count += sentence.split(QLatin1Char(' ')).size();
        sentences.append(sentence);
    }
    return sentences.join(QLatin1Char(' '));
}

// Answers the window's questions as the user of this road does: changes discarded, the project
// file chosen, the first-start downloads closed; everything else cancelled.
class RoadPrompts : public OVPromptResponder
{
public:
    RoadPrompts() { m_previous = OVUserPrompts::setResponder(this); }
    ~RoadPrompts() override { OVUserPrompts::setResponder(m_previous); }
    RoadPrompts(const RoadPrompts &) = delete;
    RoadPrompts &operator=(const RoadPrompts &) = delete;

    QString file;

    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        OVPromptAnswer answer;
        switch (prompt.kind) {
        case OVPrompt::Message:
        case OVPrompt::Question:
            answer.button = prompt.buttons.testFlag(QMessageBox::Discard) ? QMessageBox::Discard
                : prompt.buttons.testFlag(QMessageBox::Ok)                ? QMessageBox::Ok
                                                                          : QMessageBox::Cancel;
            break;
        case OVPrompt::OpenFile:
        case OVPrompt::SaveFile:
            answer.text = file;
            break;
        default:
            break;
        }
        return answer;
    }

private:
    OVPromptResponder *m_previous = nullptr;
};

// The time of one step and the longest time the event loop was away meanwhile: the longest gap
// between two turns of the event loop, nested loops included (a progress dialog's), as an input
// event would wait.
struct StepTime
{
    double total = 0.0;
    double longestWait = 0.0;
    // When the window's report of the views' drawing first showed (seconds after the step's
    // start), -1 when it did not; whether it was gone at the step's end.
    double progressShown = -1.0;
    bool progressGone = true;
};

// Notes when a widget first shows.
class ShowWatch : public QObject
{
public:
    ShowWatch(QWidget *widget, BenchSupport::Clock::time_point start)
        : m_start(start)
    {
        if (widget)
            widget->installEventFilter(this);
    }
    double shownAfter() const { return m_shownAfter; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && m_shownAfter < 0.0)
            m_shownAfter = BenchSupport::secondsSince(m_start);
        return QObject::eventFilter(watched, event);
    }

private:
    BenchSupport::Clock::time_point m_start;
    double m_shownAfter = -1.0;
};

// Measures the gaps between the event loop's turns while it lives, through a timer that fires at
// every turn.
class WaitProbe
{
public:
    WaitProbe()
    {
        m_last = BenchSupport::Clock::now();
        QObject::connect(&m_timer, &QTimer::timeout, [this] { lap(); });
        m_timer.start(0);
    }
    // The longest gap, the one running now included.
    double longest()
    {
        lap();
        return m_longest;
    }

private:
    void lap()
    {
        const auto now = BenchSupport::Clock::now();
        m_longest = std::max(m_longest, std::chrono::duration<double>(now - m_last).count());
        m_last = now;
    }

    QTimer m_timer;
    BenchSupport::Clock::time_point m_last;
    double m_longest = 0.0;
};

// Runs action, then rounds of the events due until done() and a few rounds more (the repaints and
// deferred deletions the step queued); the whole, the longest wait of an event and when progress
// (may be null: the window's report of the views' drawing) showed.
template<typename Action, typename Done>
StepTime timeStep(Action &&action, Done &&done, QWidget *progress)
{
    StepTime time;
    const auto start = BenchSupport::Clock::now();
    const ShowWatch shows(progress, start);
    WaitProbe probe;
    action();
    int quietRounds = 0;
    while (quietRounds < 3) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        quietRounds = done() ? quietRounds + 1 : 0;
    }
    time.longestWait = probe.longest();
    time.total = BenchSupport::secondsSince(start);
    time.progressShown = shows.shownAfter();
    time.progressGone = !progress || !progress->isVisible();
    return time;
}

double residentMiB()
{
    return BenchSupport::residentBytes() / 1048576.0;
}

double heapInUseMiB()
{
    return BenchSupport::heapCounts().inUse / 1048576.0;
}

// The figures of one cycle.
struct Cycle
{
    double run = 0.0;
    double showing = 0.0;
    double show = 0.0;
    StepTime undo;
    StepTime redo;
    StepTime newScene;
    // Undo's and Redo's times over the run's, and the drawing's (each session's own).
    double undoOverRun = 0.0;
    double redoOverRun = 0.0;
    double showingOverRun = 0.0;
    int objects = 0;
    // Resident MiB above the session's start after the run, Undo, Redo and File > New.
    double afterRun = 0.0;
    double afterUndo = 0.0;
    double afterRedo = 0.0;
    double afterNew = 0.0;
    // The heap's MiB in use above the session's start after File > New.
    double heapAfterNew = 0.0;
};

// The largest figures of the sessions so far.
struct Figures
{
    int words = 0;
    double start = 0.0;
    std::vector<Cycle> cycles;
    StepTime open;
    double close = -1.0;
    double laterOverFirst = 0.0;
    // Whether the sessions of three cycles and the longer session ran (a filter may leave either
    // out), and whether a session of three cycles ended.
    bool started = false;
    bool longStarted = false;
    bool ran = false;
    // The longer session's resident MiB above its start after each File > New, and its heap's
    // MiB in use above its start then (empty if it did not end).
    std::vector<double> longAfterNew;
    std::vector<double> longHeapAfterNew;
};
Figures g_figures;

void keepLargest(double &largest, double value)
{
    largest = std::max(largest, value);
}

void keepLargest(StepTime &largest, const StepTime &value)
{
    keepLargest(largest.total, value.total);
    keepLargest(largest.longestWait, value.longestWait);
    // The latest report, a step without one (-1) over any.
    if (largest.progressShown >= 0.0)
        largest.progressShown = value.progressShown < 0.0
            ? value.progressShown
            : std::max(largest.progressShown, value.progressShown);
    largest.progressGone = largest.progressGone && value.progressGone;
}

// When a step's report showed, against its goal: shown by 1 s for a step that takes longer.
std::string progressFigure(const StepTime &step)
{
    char text[160];
    if (step.progressShown >= 0.0)
        std::snprintf(text, sizeof text, "progress shown after %.0f ms%s (goal <= 1000 ms)",
            1000.0 * step.progressShown, step.progressGone ? "" : ", still shown at the end");
    else if (step.total > 1.0)
        std::snprintf(text, sizeof text, "no progress shown (goal: shown by 1000 ms): FAILED");
    else
        std::snprintf(text, sizeof text, "no progress shown (none needed under 1000 ms)");
    return text;
}

class Session
{
public:
    Session()
    {
        auto *application = qobject_cast<OVApplication *>(qApp);
        window.reset(new OVMainWindow(nullptr, application, OVMainWindow::DefaultWorkspacePanes));
        application->setMainWindowRef(window.get());
        window->resize(1600, 1000);
        window->show();
        settle();
    }
    ~Session()
    {
        if (window)
            close();
    }

    // Runs the events due for a while: what a user's pause lets the window do.
    static void settle(int rounds = 20)
    {
        for (int round = 0; round < rounds; ++round) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
    }

    // The text typed into the Wordstage tab and processed, then the Modelling tab with the scene
    // drawn; the run's seconds (click until processing returned), *showing those from the status
    // window's "Showing the Scene" to the run's end, *show the tab's first drawing.
    double process(const QString &text, double *show, double *showing = nullptr)
    {
        window->ui.tabWidget->setCurrentWidget(window->ui.wordstageEditor);
        settle(3);
        window->ui.wordstageEditor->form()->languageEdit->setPlainText(text);
        settle(3);
        // The status window's last phase, as it shows (its change runs the events). The window
        // is looked for among the top-level widgets until it is found, then only its text is
        // read: the scan of every top-level widget at each turn of the event loop took about an
        // eighth of a run's time.
        BenchSupport::Clock::time_point showingSince {};
        QPointer<OVNLPStatusDialog> statusWindow;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&showingSince, &statusWindow] {
            if (showingSince != BenchSupport::Clock::time_point {})
                return;
            if (!statusWindow) {
                for (QWidget *top : QApplication::topLevelWidgets()) {
                    if (auto *status = qobject_cast<OVNLPStatusDialog *>(top)) {
                        statusWindow = status;
                        break;
                    }
                }
            }
            if (statusWindow
                && statusWindow->statusWidget()->statusText(1)
                    == QLatin1String("Showing the Scene"))
                showingSince = BenchSupport::Clock::now();
        });
        watch.start(0);
        const auto start = BenchSupport::Clock::now();
        window->ui.wordstageEditor->processButton()->click();
        const auto end = BenchSupport::Clock::now();
        watch.stop();
        const double run = std::chrono::duration<double>(end - start).count();
        if (showing) {
            *showing = showingSince == BenchSupport::Clock::time_point {}
                ? -1.0
                : std::chrono::duration<double>(end - showingSince).count();
        }
        const auto showStart = BenchSupport::Clock::now();
        window->ui.tabWidget->setCurrentWidget(window->ui.modelEditor);
        settle(5);
        while (LTSceneView::framesQueued())
            settle(1);
        *show = BenchSupport::secondsSince(showStart);
        return run;
    }

    StepTime trigger(QAction *action)
    {
        return timeStep([action] { action->trigger(); },
            [this] { return !window->core->sceneReleasePending() && !LTSceneView::framesQueued(); },
            window->findChild<QWidget *>(QStringLiteral("sceneDrawingProgress")));
    }

    int objectCount() const { return window->core->objectList().size(); }
    int historyCount() const { return window->core->undoStack()->count(); }

    // The window closed as the user quits (changes discarded) and destroyed; the seconds.
    double close()
    {
        const auto start = BenchSupport::Clock::now();
        window->close();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return BenchSupport::secondsSince(start);
    }

    std::unique_ptr<OVMainWindow> window;
};

// The text of a few nouns each session begins with (the small project the Open brings back).
const QString SmallText = QStringLiteral("a table next to a chair. a red lamp near the sofa.");

int g_words = 1000;
// The cycles of the longer session.
constexpr int LongCycles = 8;
QString g_projectFile;

// Where a session's cycles start from: its history and objects after a File > New, and its
// resident MiB and its heap's MiB in use then.
struct CycleStart
{
    int history = 0;
    int emptyObjects = 0;
    double resident = 0.0;
    double heapInUse = 0.0;
};

// File > New, the freed memory given back and the events run: the start of a session's cycles.
CycleStart startCycles(Session &session)
{
    session.trigger(session.window->ui.actionNew);
    CycleStart at;
    at.history = session.historyCount();
    // A new scene's own objects (none, or those its set-up makes).
    at.emptyObjects = session.objectCount();
    VAZevir::releaseFreedMemory();
    Session::settle();
    at.resident = residentMiB();
    at.heapInUse = heapInUseMiB();
    return at;
}

// One cycle: the text, Undo, Redo and File > New, each checked; null, or what went wrong.
const char *runCycle(Session &session, const CycleStart &at, int cycle, Cycle &c)
{
    OVMainWindow *window = session.window.get();
    const QString text = generatedText(g_words, 1000u + unsigned(cycle));
    c.run = session.process(text, &c.show, &c.showing);
    if (c.showing < 0.0)
        return "the status window never showed \"Showing the Scene\"";
    c.objects = session.objectCount();
    c.afterRun = residentMiB() - at.resident;
    if (c.objects < g_words / 20 || session.historyCount() != at.history + 1)
        return "the text did not finish as one step with its objects";
    c.undo = session.trigger(window->undoAction);
    c.afterUndo = residentMiB() - at.resident;
    if (session.objectCount() != at.emptyObjects)
        return "the undo did not bring back the empty scene";
    c.redo = session.trigger(window->redoAction);
    c.afterRedo = residentMiB() - at.resident;
    if (session.objectCount() != c.objects)
        return "the redo did not bring back the text's objects";
    c.newScene = session.trigger(window->ui.actionNew);
    c.afterNew = residentMiB() - at.resident;
    c.heapAfterNew = heapInUseMiB() - at.heapInUse;
    if (session.objectCount() != at.emptyObjects || session.historyCount() != 0)
        return "File > New left objects or history";
    c.undoOverRun = c.undo.total / c.run;
    c.redoOverRun = c.redo.total / c.run;
    c.showingOverRun = c.showing / c.run;
    return nullptr;
}

// One session: a fresh window, a small project saved for the Open, three cycles, then the Open
// over the last text's scene and the close after a finished text.
void roadSession(benchmark::State &state)
{
    g_figures.started = true;
    for (auto _ : state) {
        RoadPrompts prompts;
        Session session;
        OVMainWindow *window = session.window.get();

        // The small project the Open brings back: a text of a few nouns, saved.
        double show = 0.0;
        session.process(SmallText, &show);
        prompts.file = g_projectFile;
        window->ui.actionSaveAs->trigger();
        Session::settle();
        if (!QFileInfo::exists(g_projectFile)) {
            state.SkipWithError("the small project was not saved");
            break;
        }
        const CycleStart at = startCycles(session);
        const int emptyObjects = at.emptyObjects;
        const double start = at.resident;

        std::vector<Cycle> cycles;
        const char *error = nullptr;
        for (int cycle = 0; cycle < 3 && !error; ++cycle) {
            Cycle c;
            error = runCycle(session, at, cycle, c);
            if (!error)
                cycles.push_back(c);
        }
        if (error) {
            state.SkipWithError(error);
            break;
        }

        // File > Open of the small project over a text's scene, then the close after a text.
        session.process(generatedText(g_words, 2000u), &show);
        const StepTime open = session.trigger(window->ui.actionOpen);
        if (session.objectCount() <= emptyObjects || session.objectCount() > emptyObjects + 10) {
            state.SkipWithError("File > Open did not bring the small project");
            break;
        }
        session.process(generatedText(g_words, 3000u), &show);
        const double close = session.close();

        BenchSupport::setIterationTime(state, cycles.front().run);
        Figures &f = g_figures;
        f.ran = true;
        f.start = std::max(f.start, start);
        // The first session's figures as they are (a step without progress shown stays so).
        if (f.cycles.empty())
            f.cycles = cycles;
        for (size_t i = 0; i < cycles.size(); ++i) {
            Cycle &k = f.cycles[i];
            const Cycle &c = cycles[i];
            keepLargest(k.run, c.run);
            keepLargest(k.show, c.show);
            keepLargest(k.undo, c.undo);
            keepLargest(k.redo, c.redo);
            keepLargest(k.newScene, c.newScene);
            keepLargest(k.undoOverRun, c.undoOverRun);
            keepLargest(k.redoOverRun, c.redoOverRun);
            keepLargest(k.showingOverRun, c.showingOverRun);
            k.objects = std::max(k.objects, c.objects);
            keepLargest(k.afterRun, c.afterRun);
            keepLargest(k.afterUndo, c.afterUndo);
            keepLargest(k.afterRedo, c.afterRedo);
            keepLargest(k.afterNew, c.afterNew);
            if (i > 0)
                keepLargest(f.laterOverFirst, c.run / cycles.front().run);
        }
        keepLargest(f.open, open);
        keepLargest(f.close, close);
        state.counters["objects"] = cycles.front().objects;
    }
}

// The longer session, after the others: a fresh window and eight cycles, for the memory kept
// after File > New (the same small text first, unsaved, as the sessions before begin with).
void longSession(benchmark::State &state)
{
    g_figures.longStarted = true;
    for (auto _ : state) {
        RoadPrompts prompts;
        Session session;
        double show = 0.0;
        session.process(SmallText, &show);
        const CycleStart at = startCycles(session);
        std::vector<double> afterNew;
        std::vector<double> heapAfterNew;
        double firstRun = 0.0;
        const char *error = nullptr;
        for (int cycle = 0; cycle < LongCycles && !error; ++cycle) {
            Cycle c;
            error = runCycle(session, at, cycle, c);
            if (cycle == 0)
                firstRun = c.run;
            afterNew.push_back(c.afterNew);
            heapAfterNew.push_back(c.heapAfterNew);
        }
        if (error) {
            state.SkipWithError(error);
            break;
        }
        session.close();
        BenchSupport::setIterationTime(state, firstRun);
        g_figures.longAfterNew = afterNew;
        g_figures.longHeapAfterNew = heapAfterNew;
    }
}

void printRoadFigures()
{
    const Figures &f = g_figures;
    std::printf("\nThe main window's road for texts of %d words, three cycles a session, the "
                "largest of the sessions:\n",
        f.words);
    if (!f.ran) {
        std::printf("  failed: no session ended (see the error above)\n");
        return;
    }
    for (size_t i = 0; i < f.cycles.size(); ++i) {
        const Cycle &c = f.cycles[i];
        std::printf("  cycle %zu (%d objects): run %.0f ms, its \"Showing the Scene\" %.3f of it "
                    "(goal <= 0.25); the Modelling tab drawn %.0f ms later\n",
            i + 1, c.objects, 1000.0 * c.run, c.showingOverRun, 1000.0 * c.show);
        std::printf(
            "    Undo / the run: %.3f (goal <= 1), %.0f ms, its longest event wait %.0f ms, "
            "%s\n",
            c.undoOverRun, 1000.0 * c.undo.total, 1000.0 * c.undo.longestWait,
            progressFigure(c.undo).c_str());
        std::printf(
            "    Redo / the run: %.3f (goal <= 1), %.0f ms, its longest event wait %.0f ms, "
            "%s\n",
            c.redoOverRun, 1000.0 * c.redo.total, 1000.0 * c.redo.longestWait,
            progressFigure(c.redo).c_str());
        std::printf("    File > New: longest event wait %.0f ms (goal <= 100 ms), the old scene "
                    "gone in %.0f ms (goal <= 2000 ms)\n",
            1000.0 * c.newScene.longestWait, 1000.0 * c.newScene.total);
        std::printf("    resident MiB above the start (%.0f MiB): after the run %.0f, Undo %.0f, "
                    "Redo %.0f, File > New %.1f (goal <= %.0f)\n",
            f.start, c.afterRun, c.afterUndo, c.afterRedo, c.afterNew,
            std::max(64.0, 0.1 * f.start));
    }
    std::printf("  each later run / the first: at most %.2f (goal <= 1.25)\n", f.laterOverFirst);
    std::printf("  File > Open of a small project over a text's scene: longest event wait %.0f ms "
                "(goal <= 100 ms), the old scene gone in %.0f ms (goal <= 2000 ms)\n",
        1000.0 * f.open.longestWait, 1000.0 * f.open.total);
    std::printf("  the close after a finished text: %.0f ms (goal <= 2000 ms)\n", 1000.0 * f.close);
}

// "a, b, c": the figures with one decimal.
std::string figureList(const std::vector<double> &figures)
{
    std::string list;
    for (size_t i = 0; i < figures.size(); ++i) {
        char figure[32];
        std::snprintf(figure, sizeof figure, "%s%.1f", i == 0 ? "" : ", ", figures[i]);
        list += figure;
    }
    return list;
}

// The largest of the fourth and later figures less the third (the longer session has eight).
double laterOverThird(const std::vector<double> &figures)
{
    const double later = *std::max_element(figures.begin() + 3, figures.end());
    return later - figures[2];
}

void printLongerFigures()
{
    const Figures &f = g_figures;
    if (f.longAfterNew.size() != size_t(LongCycles)) {
        std::printf("  the longer session: failed (see the error above)\n");
        return;
    }
    std::printf("  a longer session of %d cycles%s: resident MiB above its start after each "
                "File > New %s; cycles 4 to %d at most %+.1f MiB over the third (goal: no "
                "growth)\n",
        LongCycles, f.started ? ", after the others" : "", figureList(f.longAfterNew).c_str(),
        LongCycles, laterOverThird(f.longAfterNew));
    std::printf("    the heap in use then (the C library's count: the live blocks and those its "
                "threads' caches hold), MiB above its start: %s; cycles 4 to %d at most %+.1f MiB "
                "over the third (the resident size also counts the pages that freed memory leaves "
                "around a few live blocks)\n",
        figureList(f.longHeapAfterNew).c_str(), LongCycles, laterOverThird(f.longHeapAfterNew));
}

void printFigures()
{
    if (g_figures.started)
        printRoadFigures();
    else if (g_figures.longStarted)
        std::printf("\nThe main window's road for texts of %d words, the longer session alone:\n",
            g_figures.words);
    if (g_figures.longStarted)
        printLongerFigures();
}

struct SizeSession
{
    const char *name;
    int words;
};
const SizeSession Sizes[] = {{"words1000", 1000}, {"words10000", 10000}};

} // namespace

int main(int argc, char **argv)
{
    std::vector<BenchSupport::SessionName> sessions;
    for (const SizeSession &size : Sizes)
        sessions.push_back({size.name, std::to_string(size.words) + " words"});
    int status = 0;
    const int index = BenchSupport::sessionToRun(argc, argv, sessions, &status);
    if (index < 0)
        return status;
    g_words = Sizes[index].words;
    g_figures.words = g_words;

    // As the program starts: the heap's policy, the application object, a fresh home (an empty
    // storage root and settings of the run's own), the skin, the node types and the text-to-scene
    // hooks.
    VAZevir::applyMemoryPolicy();
    const QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "no temporary folder for the storage root and the settings\n");
        return 1;
    }
    const QString storage = home.filePath(QStringLiteral("storage"));
    const QString settings = home.filePath(QStringLiteral("settings"));
    QDir().mkpath(storage);
    QDir().mkpath(settings);
    qputenv("OVALDRA_STORAGE_DIR", storage.toLocal8Bit());
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/ovaldra-bench-bus");
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings);
    OVApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Lathmere"));
    QCoreApplication::setApplicationName(QStringLiteral("Ovaldra"));
    LTStyleParser parser;
    if (loadProgramSkin(resourcesPath(), QString::fromLatin1(defaultSkinName), parser).isEmpty()) {
        std::fprintf(stderr, "the skin did not load\n");
        return 1;
    }
    reloadSceneViewPalette();
    QApplication::setStyle(new LTStyle(QStringLiteral("ovaldraMenubar")));
    registerSceneTypesAndTextHooks();
    g_projectFile = home.filePath(QStringLiteral("small.ovg"));

    BenchSupport::initialize(argc, argv, 3, BenchSupport::CaseOrder::InOrder);
    BenchSupport::registerTimed(
        (std::string("windowRoad") + Sizes[index].name).c_str(), roadSession, 1);
    // Once, after the three sessions (the cases run in order).
    BenchSupport::registerTimed(
        (std::string("windowRoadLonger") + Sizes[index].name).c_str(), longSession, 1)
        ->Repetitions(1);
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printFigures();
    benchmark::Shutdown();
    return reporter.finish();
}
