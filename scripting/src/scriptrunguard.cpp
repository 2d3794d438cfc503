#include "scriptrunguard.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <angelscript.h>

#include <pthread.h>

using namespace AngelScript;

namespace VEDoriro {

namespace {

// Deep enough for any sensible recursion, small enough that endless recursion ends as a "Stack
// overflow" exception long before it exhausts memory.
const asPWORD maxCallStackSize = 10000;
const asPWORD maxStackSize = 4 * 1024 * 1024;

using Clock = std::chrono::steady_clock;

// How often the watchdog asks again to stop a run that is past its limit and still registered: a
// request can be wiped by the run's own host code (a state pushed and prepared on its context).
const std::chrono::milliseconds repeatInterval(20);

// One run under a guard, registered with the watchdog from its start to its end. Runs on one
// context nest strictly (an inner run on a pushed state returns before its outer one goes on), so
// those of a context form a chain; only the innermost of a context is ever asked to stop.
struct Run
{
    asIScriptContext *context = nullptr;
    Clock::time_point deadline;
    int limit = 0;
    // The nearest outer and inner run registered on the same context.
    Run *outerOnContext = nullptr;
    Run *innerOnContext = nullptr;
    // Set once a stop was asked for this run; `pending` while the context's flags may still hold
    // that request (a nested run's Prepare clears them), `lastRequest` when it was last asked.
    bool stopRequested = false;
    bool pending = false;
    Clock::time_point lastRequest;
    // Set while the run's thread tidies its context after Execute: no stop reaches the context.
    bool ending = false;
    // When the last run nested on this run's context ended (its host code pushes states on the
    // context; epoch while none has).
    Clock::time_point lastInnerEnd;
    // Set for the contexts that the engine requested (guardEngineContexts): their stops are
    // counted for the host, which never sees those contexts.
    bool engineRequested = false;
    // Set while the run is in the watchdog's registry.
    bool registered = false;
    // The registry shard it is in: that of the thread that started it.
    int shard = 0;
};

} // namespace

// A Registration as the watchdog sees it. The registration's thread writes `state` at the start and
// the end of each run; the watchdog reads it while it scans, and changes it only to ask a running
// run to stop. Alone on its cache line: the thread writes it at every run.
struct alignas(64) ScriptRunGuard::Registration::Lane
{
    // The run's number (counted by the lane's thread) times four plus its phase.
    enum Phase : quint64 { Idle = 0, Running = 1, Stopping = 2, Stopped = 3 };
    std::atomic<quint64> state {0};
    // The running run's limit in milliseconds, written before its state says running.
    std::atomic<int> limit {0};
    asIScriptContext *context = nullptr;
    // The runs started so far; the lane's thread's alone.
    quint64 runs = 0;
    // The watchdog's, under the shard's mutex: the run number it saw last and the scan that first
    // saw it running, when it last asked that run to stop, and when the lane was last in use.
    quint64 seenRun = 0;
    bool seenRunning = false;
    Clock::time_point runningSince;
    Clock::time_point lastRequest;
    Clock::time_point lastActive;
    // The registry shard it is in, and whether it is in one.
    int shard = 0;
    bool registered = false;
};

using Lane = ScriptRunGuard::Registration::Lane;

namespace {

// Set once the watchdog has ended at program exit: runs started later (by the static objects
// destroyed after it) go unwatched. Trivially destructible, so it can be read to the very end.
std::atomic<bool> g_watchdogGone {false};

thread_local ScriptRunGuard::StoppedEngineRuns t_stoppedEngineRuns;

// The context user-data slot that carries an engine-requested context's run: the address of this
// variable, which no other user of user data can have taken.
const char engineRunSlot = 0;

asPWORD engineRunKey()
{
    return reinterpret_cast<asPWORD>(&engineRunSlot);
}

// The process's watchdog: one thread, started with the first run, that sleeps until the earliest
// deadline of the registered runs and asks the innermost run of each context that is past its
// deadline to stop (asIScriptContext::Abort, which only sets the context's flags; the script's
// thread acts on them at its next line cue or on return from a host call). It calls Abort only
// while holding the mutex of the run's registry shard and only for a run that is registered,
// innermost on its context and not ending; register and unregister take the same mutex, so no
// request can reach a context once its run has been unregistered. The thread ends with the static
// object at program exit.
//
// The registry is split into shards by the thread that starts a run, so that threads running short
// scripts (a filter pass runs one per pixel on every thread) do not meet on one mutex; a run
// nested on a context runs on the thread of its outer run, so every nesting lives in one shard. The
// watchdog's own mutex only guards its sleep: it holds it while it scans (taking each shard's mutex
// in turn, always in that order) and a new run wakes it, through the same mutex, only when its
// deadline comes before the watchdog's next wake. While runs come and go the watchdog looks again
// every repeat interval, so that runs with longer limits need no wake at all.
class Watchdog
{
public:
    static Watchdog &instance()
    {
        static Watchdog watchdog;
        return watchdog;
    }

    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        m_thread.join();
        g_watchdogGone = true;
    }

    void add(Run *run)
    {
        {
            run->shard = threadShard();
            Shard &shard = m_shards[run->shard];
            std::lock_guard<std::mutex> lock(shard.mutex);
            for (Run *other : shard.runs) {
                if (other->context == run->context && !other->innerOnContext) {
                    other->innerOnContext = run;
                    run->outerOnContext = other;
                    // The nested run's Prepare has cleared whatever request the outer one had on
                    // the context's flags: it is asked again once it is innermost again.
                    other->pending = false;
                    break;
                }
            }
            shard.runs.push_back(run);
        }
        if (run->deadline.time_since_epoch().count() < m_nextWake.load())
            wake();
    }

    void addLane(Lane *lane)
    {
        lane->shard = threadShard();
        Shard &shard = m_shards[lane->shard];
        std::lock_guard<std::mutex> lock(shard.mutex);
        shard.lanes.push_back(lane);
    }

    void removeLane(Lane *lane)
    {
        Shard &shard = m_shards[lane->shard];
        std::lock_guard<std::mutex> lock(shard.mutex);
        shard.lanes.erase(std::find(shard.lanes.begin(), shard.lanes.end(), lane));
    }

    // Called by a lane's thread right after it marked a run as running: wakes the watchdog when
    // it is not scanning its lanes (it has seen none in use for a while). The watchdog clears the
    // flag before it looks at the lanes one last time, and the thread marks its run before it
    // reads the flag (both sequentially consistent), so either the watchdog sees the run or the
    // thread sees the flag cleared. The thread that finds it cleared sets it again, so that the
    // runs of the other threads do not wake the watchdog too.
    void laneRunStarted()
    {
        if (!m_lanesWatched.load() && !m_lanesWatched.exchange(true))
            wake();
    }

    // Ends a run in one step when no stop was asked for it (true). Otherwise (false) the run
    // stays registered, marked as ending so that no further request reaches its context, for
    // its thread to clear the request and then remove it.
    bool endUnlessStopped(Run *run)
    {
        bool outerBack = false;
        {
            Shard &shard = m_shards[run->shard];
            std::lock_guard<std::mutex> lock(shard.mutex);
            run->ending = true;
            if (run->stopRequested)
                return false;
            outerBack = removeLocked(shard, run);
        }
        if (outerBack)
            wake();
        return true;
    }

    void remove(Run *run)
    {
        bool outerBack = false;
        {
            Shard &shard = m_shards[run->shard];
            std::lock_guard<std::mutex> lock(shard.mutex);
            outerBack = removeLocked(shard, run);
        }
        if (outerBack)
            wake();
    }

private:
    static constexpr int shardCount = 16;

    struct alignas(64) Shard
    {
        std::mutex mutex;
        std::vector<Run *> runs;
        std::vector<Lane *> lanes;
    };

    Watchdog()
        : m_thread([this] { watch(); })
    { }

    // The shard of the calling thread, given out in turn as threads first start a run.
    // (Initial-exec: the library is loaded with the program, and every run asks.)
    static int threadShard()
    {
        static std::atomic<unsigned> next {0};
        static thread_local int shard __attribute__((tls_model("initial-exec"))) = -1;
        if (shard < 0)
            shard = static_cast<int>(next++ % shardCount);
        return shard;
    }

    void wake()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_wake.notify_all();
    }

    // Under the shard's mutex. True when an outer run became innermost again: its deadline, or
    // its next request, is the watchdog's again (the caller wakes it once the shard is free).
    bool removeLocked(Shard &shard, Run *run)
    {
        shard.runs.erase(std::find(shard.runs.begin(), shard.runs.end(), run));
        Run *outer = run->outerOnContext;
        if (!outer)
            return false;
        outer->innerOnContext = nullptr;
        outer->lastInnerEnd = Clock::now();
        // An outer run past its deadline is asked to stop here, on its own thread: the request
        // lands on the ended inner state, whose flags PopState hands back to the outer state, and
        // not on a state the host code may push and prepare next.
        if (outer->lastInnerEnd >= outer->deadline)
            request(outer, outer->lastInnerEnd);
        return true;
    }

    // Under the mutex of the run's shard.
    static void request(Run *run, Clock::time_point now)
    {
        run->context->Abort();
        run->stopRequested = true;
        run->pending = true;
        run->lastRequest = now;
    }

    // Under the mutex of the lane's shard: asks the lane's run of state `seen` to stop, unless it
    // has ended since (its thread then finds no request on the context).
    static void request(Lane *lane, quint64 seen, Clock::time_point now)
    {
        const quint64 run = seen & ~quint64(3);
        if (!lane->state.compare_exchange_strong(seen, run | Lane::Stopping))
            return;
        lane->context->Abort();
        lane->lastRequest = now;
        lane->state.store(run | Lane::Stopped);
    }

    // Under the mutex of the lane's shard: asks a run past its limit to stop (and again every
    // repeat interval while it goes on: host code may have wiped the request), and returns when
    // the lane wants looking at next (max when it is idle). Marks the lane active when it has run
    // since the last scan.
    static Clock::time_point scanLane(Lane *lane, Clock::time_point now)
    {
        const quint64 state = lane->state.load();
        const quint64 run = state >> 2;
        const quint64 phase = state & 3;
        const bool newRun = run != lane->seenRun;
        if (newRun || phase != Lane::Idle)
            lane->lastActive = now;
        if (newRun) {
            lane->seenRun = run;
            lane->seenRunning = false;
        }
        if (phase == Lane::Idle)
            return Clock::time_point::max();
        if (!lane->seenRunning) {
            // The run started at most one scan before this one: timed from here, it runs at
            // least its limit.
            lane->seenRunning = true;
            lane->runningSince = now;
        }
        if (phase == Lane::Running) {
            const Clock::time_point deadline
                = lane->runningSince + std::chrono::milliseconds(qMax(0, lane->limit.load()));
            if (now < deadline)
                return deadline;
            request(lane, state, now);
            return now + repeatInterval;
        }
        if (phase == Lane::Stopped && now - lane->lastRequest >= repeatInterval)
            request(lane, state, now);
        return lane->lastRequest + repeatInterval;
    }

    void watch()
    {
        // Named so that profiles and counts of a process's threads can tell it from the threads
        // it watches.
        pthread_setname_np(pthread_self(), "script watchdog");
        std::unique_lock<std::mutex> lock(m_mutex);
        Clock::time_point lastSeen;
        bool woken = false;
        while (!m_quit) {
            // From here to the wait, a new run with any deadline wakes the watchdog (it waits for
            // the mutex this thread holds, and finds the watchdog waiting).
            m_nextWake = Clock::time_point::max().time_since_epoch().count();
            const Clock::time_point now = Clock::now();
            Clock::time_point next = Clock::time_point::max();
            bool seen = false;
            bool lanesInUse = false;
            for (Shard &shard : m_shards) {
                std::lock_guard<std::mutex> shardLock(shard.mutex);
                for (Lane *lane : shard.lanes) {
                    next = std::min(next, scanLane(lane, now));
                    lanesInUse = lanesInUse || now - lane->lastActive < lanesQuietAfter;
                }
                for (Run *run : shard.runs) {
                    seen = true;
                    if (run->innerOnContext || run->ending)
                        continue;
                    if (now < run->deadline) {
                        next = std::min(next, run->deadline);
                        continue;
                    }
                    // A run whose host code has just run nested runs on its context is left to
                    // the end of those (see removeLocked) until it has been quiet for a repeat
                    // interval: a request from here could land on a state the host code has just
                    // prepared.
                    const Clock::time_point quietFrom = run->lastInnerEnd + repeatInterval;
                    if (now < quietFrom) {
                        next = std::min(next, quietFrom);
                        continue;
                    }
                    if (!run->pending || now - run->lastRequest >= repeatInterval)
                        request(run, now);
                    next = std::min(next, run->lastRequest + repeatInterval);
                }
            }
            // Runs came lately (or a new one woke the watchdog): look again soon rather than be
            // woken for each new one.
            if (seen || woken)
                lastSeen = now;
            if (now - lastSeen < std::chrono::seconds(1))
                next = std::min(next, now + repeatInterval);
            // Lanes start runs without a word to the watchdog: while any is in use it looks at
            // them every repeat interval. Once none has been for a while it stops, and says so
            // before it looks at them a last time: a run that starts after that look wakes it.
            if (!lanesInUse && m_lanesWatched.load()) {
                m_lanesWatched.store(false);
                lanesInUse = anyLaneRunning();
            }
            if (lanesInUse) {
                m_lanesWatched.store(true);
                next = std::min(next, now + repeatInterval);
            }
            m_nextWake = next.time_since_epoch().count();
            if (next == Clock::time_point::max()) {
                m_wake.wait(lock);
                woken = true;
            } else {
                woken = m_wake.wait_until(lock, next) == std::cv_status::no_timeout;
            }
        }
    }

    // Whether a lane has a run on (or its phase is other than idle), under the shards' mutexes.
    bool anyLaneRunning()
    {
        for (Shard &shard : m_shards) {
            std::lock_guard<std::mutex> shardLock(shard.mutex);
            for (Lane *lane : shard.lanes) {
                const quint64 state = lane->state.load();
                if ((state & 3) != Lane::Idle || (state >> 2) != lane->seenRun)
                    return true;
            }
        }
        return false;
    }

    // How long the lanes must have been idle before the watchdog stops scanning them.
    static constexpr std::chrono::seconds lanesQuietAfter {1};

    std::mutex m_mutex;
    std::condition_variable m_wake;
    Shard m_shards[shardCount];
    // Set while the watchdog scans the lanes every repeat interval (see laneRunStarted).
    std::atomic<bool> m_lanesWatched {false};
    // When the watchdog looks next (the clock's count); the largest count while it scans.
    std::atomic<Clock::rep> m_nextWake {Clock::time_point::max().time_since_epoch().count()};
    bool m_quit = false;
    std::thread m_thread;
};

void startRun(Run *run, asIScriptContext *context, int limit)
{
    run->context = context;
    run->limit = limit;
    run->deadline = Clock::now() + std::chrono::milliseconds(qMax(0, limit));
    if (!g_watchdogGone) {
        Watchdog::instance().add(run);
        run->registered = true;
    }
}

// Ends a run after its context returned. A stop request may have come just as the run ended: if
// the run finished, or if it ran on a pushed state whose flags its outer run would inherit, the
// request is still on the context's flags, and Prepare from a finished state keeps them. Such a
// context is prepared twice (the second Prepare, from a prepared state, clears the flags) and,
// unless it is a pushed state (which PopState unprepares; unpreparing it here breaks the outer
// state), unprepared again, before the run leaves the watchdog. Returns whether a stop was asked
// for the run.
bool endRun(Run *run, asIScriptFunction *function, int contextResult)
{
    if (!run->registered || g_watchdogGone)
        return run->stopRequested;
    Watchdog &watchdog = Watchdog::instance();
    if (watchdog.endUnlessStopped(run))
        return false;
    if (function && (contextResult == asEXECUTION_FINISHED || run->context->IsNested())) {
        asIScriptContext *context = run->context;
        const bool nested = context->IsNested();
        if (context->Prepare(function) >= 0 && context->Prepare(function) >= 0 && !nested)
            context->Unprepare();
    }
    watchdog.remove(run);
    return true;
}

void noteStoppedEngineRun(asIScriptContext *context, const Run *run)
{
    ScriptRunGuard::StoppedEngineRuns &stops = t_stoppedEngineRuns;
    ++stops.count;
    const char *section = nullptr;
    stops.row = context->GetLineNumber(0, nullptr, &section);
    stops.section = section ? QString::fromUtf8(section) : QString();
    stops.limitSeconds = run->limit / 1000.0;
}

// The engine's context callbacks under guardEngineContexts: a fresh context per request, with a
// run of its own that starts at the request, and the run ended and freed with the context on its
// return (the context is released there, so no stop request outlives it).
asIScriptContext *requestGuardedContext(asIScriptEngine *engine, void *guard)
{
    asIScriptContext *context = engine->CreateContext();
    if (!context)
        return nullptr;
    auto *run = new Run;
    run->engineRequested = true;
    context->SetUserData(run, engineRunKey());
    startRun(run, context, static_cast<const ScriptRunGuard *>(guard)->limit());
    return context;
}

void returnGuardedContext(asIScriptEngine *, asIScriptContext *context, void *)
{
    if (!context)
        return;
    auto *run = static_cast<Run *>(context->SetUserData(nullptr, engineRunKey()));
    if (run) {
        if (endRun(run, nullptr, context->GetState()) && context->GetState() == asEXECUTION_ABORTED)
            noteStoppedEngineRun(context, run);
    }
    context->Release();
    delete run;
}

// Clears a stop request that came as a run of function on context finished: Prepare from a
// finished state keeps the context's flags, a second Prepare (from a prepared state) clears them,
// and the context is left unprepared, as a stopped run leaves it.
void clearFinishedRequest(asIScriptContext *context, asIScriptFunction *function)
{
    if (context->Prepare(function) >= 0 && context->Prepare(function) >= 0)
        context->Unprepare();
}

} // namespace

ScriptRunGuard::ScriptRunGuard(int limitMilliseconds)
    : m_limit(limitMilliseconds)
{ }

void ScriptRunGuard::setLimit(int limitMilliseconds)
{
    m_limit = limitMilliseconds;
}

int ScriptRunGuard::limit() const
{
    return m_limit;
}

ScriptRunGuard::Registration::Registration(asIScriptContext *context)
    : m_lane(new Lane)
{
    m_lane->context = context;
    if (context && !g_watchdogGone) {
        Watchdog::instance().addLane(m_lane);
        m_lane->registered = true;
    }
}

ScriptRunGuard::Registration::~Registration()
{
    if (m_lane->registered && !g_watchdogGone)
        Watchdog::instance().removeLane(m_lane);
    delete m_lane;
}

asIScriptContext *ScriptRunGuard::Registration::context() const
{
    return m_lane->context;
}

ScriptRunGuard::Result ScriptRunGuard::execute(Registration &registration) const
{
    Lane &lane = *registration.m_lane;
    asIScriptContext *context = lane.context;
    if (!lane.registered || g_watchdogGone || m_limit <= 0 || !context
        || context->GetState() != asEXECUTION_PREPARED || context->IsNested()
        || (lane.state.load(std::memory_order_relaxed) & 3) != Lane::Idle)
        return execute(context);

    asIScriptFunction *function = context->GetFunction(0);
    const quint64 run = ++lane.runs << 2;
    lane.limit.store(m_limit, std::memory_order_relaxed);
    lane.state.store(run | Lane::Running);
    Watchdog::instance().laneRunStarted();
    Result result;
    result.contextResult = context->Execute();
    quint64 running = run | Lane::Running;
    bool stopRequested = false;
    if (!lane.state.compare_exchange_strong(running, run | Lane::Idle)) {
        // The watchdog asked the run to stop: once it has (Abort only sets the context's flags),
        // the run leaves the lane, and the request is cleared if the run finished nonetheless.
        stopRequested = true;
        quint64 stopped = run | Lane::Stopped;
        while (!lane.state.compare_exchange_weak(stopped, run | Lane::Idle)) {
            stopped = run | Lane::Stopped;
            std::this_thread::yield();
        }
        if (function && result.contextResult == asEXECUTION_FINISHED)
            clearFinishedRequest(context, function);
    }
    finish(result, context, stopRequested);
    return result;
}

ScriptRunGuard::Result ScriptRunGuard::execute(asIScriptContext *context) const
{
    Result result;
    if (!context) {
        result.contextResult = asINVALID_ARG;
        return result;
    }

    // The function the context was prepared with, to clear a stop request that came as the run
    // ended (see endRun); null when the context is not prepared.
    asIScriptFunction *function
        = context->GetState() == asEXECUTION_PREPARED ? context->GetFunction(0) : nullptr;
    Run run;
    if (m_limit <= 0 && function) {
        // Stopped at its first line cue: the request is on the flags before the run starts.
        run.stopRequested = true;
        context->Abort();
    }
    startRun(&run, context, m_limit);
    result.contextResult = context->Execute();
    finish(result, context, endRun(&run, function, result.contextResult));
    return result;
}

void ScriptRunGuard::finish(Result &result, asIScriptContext *context, bool stopRequested) const
{
    // A stop asked for a run that finished or suspended as it came wins: the run went up to its
    // limit, and a finished run's results are gone with the request cleared (and a suspended
    // one's Abort turned it into an aborted one). An exception stays the run's own outcome.
    if (stopRequested
        && (result.contextResult == asEXECUTION_FINISHED
            || result.contextResult == asEXECUTION_SUSPENDED))
        result.contextResult = asEXECUTION_ABORTED;

    switch (result.contextResult) {
    case asEXECUTION_FINISHED:
        result.outcome = Outcome::Finished;
        break;
    case asEXECUTION_EXCEPTION: {
        result.outcome = Outcome::Exception;
        if (const char *text = context->GetExceptionString())
            result.exceptionText = QString::fromUtf8(text);
        if (asIScriptFunction *function = context->GetExceptionFunction()) {
            if (const char *section = function->GetScriptSectionName())
                result.section = QString::fromUtf8(section);
        }
        result.row = context->GetExceptionLineNumber();
        break;
    }
    case asEXECUTION_ABORTED:
        result.outcome = Outcome::Aborted;
        result.limitSeconds = m_limit / 1000.0;
        break;
    default:
        // Not prepared, suspended, or an error of the engine: the run did not finish.
        result.outcome = Outcome::Failed;
        break;
    }
}

void ScriptRunGuard::guardEngineContexts(asIScriptEngine *engine) const
{
    if (!engine)
        return;
    engine->SetContextCallbacks(
        &requestGuardedContext, &returnGuardedContext, const_cast<ScriptRunGuard *>(this));
}

ScriptRunGuard::StoppedEngineRuns ScriptRunGuard::stoppedEngineRuns()
{
    return t_stoppedEngineRuns;
}

void ScriptRunGuard::configureEngine(asIScriptEngine *engine)
{
    if (!engine)
        return;
    engine->SetEngineProperty(asEP_MAX_CALL_STACK_SIZE, maxCallStackSize);
    engine->SetEngineProperty(asEP_MAX_STACK_SIZE, maxStackSize);
}

} // namespace VEDoriro
