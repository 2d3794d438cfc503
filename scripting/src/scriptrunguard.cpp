#include "scriptrunguard.h"

#include <QElapsedTimer>

using namespace AngelScript;

namespace VEDoriro {

namespace {

// Deep enough for any sensible recursion, small enough that endless recursion ends as a "Stack
// overflow" exception long before it exhausts memory.
const asPWORD maxCallStackSize = 10000;
const asPWORD maxStackSize = 4 * 1024 * 1024;

// The line callback's aim between clock reads (nanoseconds), and its largest stride in calls.
const qint64 checkInterval = 1000000;
const qint64 maxStride = 64;

// One run under a guard: its context, its start and its limit. Runs on one thread nest strictly
// (an inner run returns before its outer one goes on), so they form a chain from the innermost
// run outwards.
struct Run
{
    asIScriptContext *context = nullptr;
    QElapsedTimer timer;
    qint64 limit = 0;
    bool timedOut = false;
    // The line callback's clock reads: calls left until the next read, calls between reads, and
    // the time of the last read (nanoseconds since the start).
    qint64 countdown = 1;
    qint64 stride = 1;
    qint64 lastCheck = 0;
    // Set for the contexts that the engine requested (guardEngineContexts): their stops are
    // counted for the host, which never sees those contexts.
    bool engineRequested = false;
    Run *outer = nullptr;
};

thread_local Run *t_innermostRun = nullptr;
thread_local ScriptRunGuard::StoppedEngineRuns t_stoppedEngineRuns;

// The context user-data slot that carries an engine-requested context's run: the address of this
// variable, which no other user of user data can have taken.
const char engineRunSlot = 0;

asPWORD engineRunKey()
{
    return reinterpret_cast<asPWORD>(&engineRunSlot);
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

// Called by the engine at every line cue of the run (every statement and every loop turn, in
// called functions too), tens of millions of times a second in a tight loop: reading the clock
// at each would cost several times the loop itself. The clock is read every `stride` calls, the
// stride adapting so that reads come about every checkInterval: it doubles (up to maxStride)
// while reads come quicker than half of that, and shrinks in proportion when they come slower
// (cues far apart, as around slow host calls), down to a read at every cue. A run is thus
// stopped within about checkInterval of its limit once the stride has settled; when cues turn
// slow all at once, at most maxStride of them pass before the stride follows.
void lineCallback(asIScriptContext *context, Run *run)
{
    if (--run->countdown > 0)
        return;
    const qint64 now = run->timer.nsecsElapsed();
    const qint64 interval = now - run->lastCheck;
    run->lastCheck = now;
    if (interval < checkInterval / 2) {
        run->stride = qMin(run->stride * 2, maxStride);
    } else if (interval > checkInterval) {
        run->stride = qMax<qint64>(1, run->stride * checkInterval / interval);
    }
    run->countdown = run->stride;
    if (!run->timedOut && now >= run->limit * 1000000) {
        run->timedOut = true;
        if (run->engineRequested)
            noteStoppedEngineRun(context, run);
        context->Abort();
    }
}

void installCallback(asIScriptContext *context, Run *run)
{
    context->SetLineCallback(asFUNCTION(lineCallback), run, asCALL_CDECL);
}

// The engine's context callbacks under guardEngineContexts: a fresh context per request, with a
// run of its own that starts at the request, and the run freed with the context on its return.
asIScriptContext *requestGuardedContext(asIScriptEngine *engine, void *guard)
{
    asIScriptContext *context = engine->CreateContext();
    if (!context)
        return nullptr;
    auto *run = new Run;
    run->context = context;
    run->limit = static_cast<const ScriptRunGuard *>(guard)->limit();
    run->engineRequested = true;
    context->SetUserData(run, engineRunKey());
    installCallback(context, run);
    run->timer.start();
    return context;
}

void returnGuardedContext(asIScriptEngine *, asIScriptContext *context, void *)
{
    if (!context)
        return;
    auto *run = static_cast<Run *>(context->SetUserData(nullptr, engineRunKey()));
    context->Release();
    delete run;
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

ScriptRunGuard::Result ScriptRunGuard::execute(asIScriptContext *context) const
{
    Result result;
    if (!context) {
        result.contextResult = asINVALID_ARG;
        return result;
    }

    Run run;
    run.context = context;
    run.limit = m_limit;
    run.outer = t_innermostRun;
    t_innermostRun = &run;
    installCallback(context, &run);
    run.timer.start();

    result.contextResult = context->Execute();

    // Give the context back as it was: the callback of the nearest outer run on the same context
    // (a state pushed by host code), or none.
    t_innermostRun = run.outer;
    Run *outerOnContext = run.outer;
    while (outerOnContext && outerOnContext->context != context)
        outerOnContext = outerOnContext->outer;
    if (outerOnContext)
        installCallback(context, outerOnContext);
    else
        context->ClearLineCallback();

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
    return result;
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
