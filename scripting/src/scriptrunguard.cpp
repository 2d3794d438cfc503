#include "scriptrunguard.h"

#include <QElapsedTimer>

using namespace AngelScript;

namespace VEDoriro {

namespace {

// Deep enough for any sensible recursion, small enough that endless recursion ends as a "Stack
// overflow" exception long before it exhausts memory.
const asPWORD maxCallStackSize = 10000;
const asPWORD maxStackSize = 4 * 1024 * 1024;

// One run under a guard: its context, its start and its limit. Runs on one thread nest strictly
// (an inner run returns before its outer one goes on), so they form a chain from the innermost
// run outwards.
struct Run
{
    asIScriptContext *context = nullptr;
    QElapsedTimer timer;
    qint64 limit = 0;
    bool timedOut = false;
    Run *outer = nullptr;
};

thread_local Run *t_innermostRun = nullptr;

// Called by the engine at every line cue of the run (every statement and every loop turn, in
// called functions too). One clock read per call: the monotonic clock is read without a system
// call, which is small beside the engine's own cost of calling back.
void lineCallback(asIScriptContext *context, Run *run)
{
    if (!run->timedOut && run->timer.elapsed() >= run->limit) {
        run->timedOut = true;
        context->Abort();
    }
}

void installCallback(asIScriptContext *context, Run *run)
{
    context->SetLineCallback(asFUNCTION(lineCallback), run, asCALL_CDECL);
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

void ScriptRunGuard::configureEngine(asIScriptEngine *engine)
{
    if (!engine)
        return;
    engine->SetEngineProperty(asEP_MAX_CALL_STACK_SIZE, maxCallStackSize);
    engine->SetEngineProperty(asEP_MAX_STACK_SIZE, maxStackSize);
}

} // namespace VEDoriro
