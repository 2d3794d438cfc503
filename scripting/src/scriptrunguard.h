#pragma once

#include <QString>

#include "angelscriptfwd.h"

namespace VEDoriro {

// Runs prepared script contexts under a wall-clock limit. One watchdog thread per process (named
// "script watchdog", started with the first guarded run, ended at program exit) stops
// (asIScriptContext::Abort) a run once the limit has passed since execute() began; the script's
// thread acts on the request at its next line cue or on return from a host call. No line callback is set, so a guarded run costs about
// what a bare Execute does. A run that recurses without end hits the engine's bounded call stack
// (see configureEngine) and ends as an exception. Hosts word the outcome; a run that did not
// finish is never success.
//
// Lock order: the watchdog's registry of runs is split into shards by thread, each with its
// mutex, taken by execute() and the engine's context callbacks (to register and unregister a run),
// by a Registration's making and end, and by the watchdog; the watchdog's own mutex guards only
// its sleep, and is taken before a shard's (by the watchdog while it scans) or alone (to wake it).
// Both are leaves: while holding them nothing is called but asIScriptContext::Abort, which only
// sets the context's flags. Script code, host functions and context clean-up always run without
// them, and runs of different threads seldom meet on a mutex. A run under execute(Registration &)
// takes neither: it starts and ends with atomic writes to its registration, which the watchdog
// reads while it scans.
//
// The guard owns nothing: the context stays the caller's and keeps its own line callback, if any.
// Each run has its own deadline and is registered with the watchdog from its start to its end, so
// runs nest: host code called from a script may run another context under another guard, or push
// a state on the same context and run it under a guard. Only the innermost run of a context is
// asked to stop; an outer run past its limit is stopped once its inner run returns. (Host code that
// an outer run past its limit is in, and that starts a further run on a state of the same context
// before returning, may see that run stopped with it.) Requests are made only while a run is
// registered; one that came just as its run ended is cleared before execute() returns, so it
// cannot reach the context's next run. A guard holds only its limit and may be used from several
// threads, one run per context at a time.
class ScriptRunGuard
{
public:
    enum class Outcome { Finished, Exception, Aborted, Failed };

    struct Result
    {
        Outcome outcome = Outcome::Failed;
        // Exception: the exception's text (UTF-8 decoded), the section name of the function it
        // was raised in and its line.
        QString exceptionText;
        QString section;
        int row = 0;
        // Aborted: the limit that was passed, in seconds.
        double limitSeconds = 0;
        // The context's own Execute result (asINVALID_ARG for a null context).
        int contextResult = 0;
        bool finished() const { return outcome == Outcome::Finished; }
    };

    // A context's standing registration with the watchdog, for the many short runs of one context
    // (a filter thread's pixels: one registration per thread's share of a pass). Runs under
    // execute(Registration &) start and end with atomic writes to the registration alone, which
    // the watchdog reads while it scans, instead of entering and leaving its registry under a
    // mutex that other threads take too: a run that ends in time takes no lock. While such runs
    // go on, the watchdog scans at least every 20 ms, and it times each run from the scan that
    // first sees it running, so that a run past its limit is stopped after running at least the
    // limit and at most the limit and one scan interval more; it asks again every 20 ms while the
    // run goes on. Made and destroyed on any thread, while none of its runs is on; one run at a
    // time. It does not own the context, which must outlive it.
    class Registration
    {
    public:
        explicit Registration(AngelScript::asIScriptContext *context);
        ~Registration();
        Registration(const Registration &) = delete;
        Registration &operator=(const Registration &) = delete;

        AngelScript::asIScriptContext *context() const;

        // The watchdog's record of the registration (scriptrunguard.cpp).
        struct Lane;

    private:
        friend class ScriptRunGuard;
        Lane *m_lane;
    };

    explicit ScriptRunGuard(int limitMilliseconds);

    // A limit of 0 or below stops a run of execute() at its first line cue, and an
    // engine-requested context as soon as the watchdog sees it.
    void setLimit(int limitMilliseconds);
    int limit() const;

    // Executes the prepared context. Failed: the context could not be executed (not prepared,
    // or Execute gave another error, suspended runs among them); also when the context is null.
    // Aborted: the run was stopped, by the limit or by whoever else aborted the context; its
    // context still holds the line it was stopped on. A run that finished or suspended just as a
    // stop was asked for it is Aborted too (contextResult asEXECUTION_ABORTED): its context is then
    // prepared anew, which clears the request, and unprepared; a stopped run on a pushed state is
    // treated so as well (its outer run would inherit the request), its state left prepared for
    // PopState. Either way the context may be re-prepared and reused.
    Result execute(AngelScript::asIScriptContext *context) const;

    // Executes the registration's prepared context under this guard's limit, with the outcomes of
    // execute(context) above. A run that could not take the registration's way goes as
    // execute(context) does: a limit of 0 or below, a context that is not prepared or runs a pushed
    // state, a run started while another of the same registration is on (host code run from it),
    // and every run once the watchdog has ended at program exit.
    Result execute(Registration &registration) const;

    // Makes the engine hand out the contexts it runs script code on by itself (above all the
    // initialisers of a module's global variables, run while the module is built; also script
    // destructors and callbacks run from host code) watched by the watchdog: each such context
    // is stopped once the guard's limit (read at the request) has passed since the engine
    // requested it, and is released when the engine returns it. A stopped initialiser fails the
    // build (asINIT_GLOBAL_VARS_FAILED, with the engine's "Failed to initialize" message);
    // stoppedEngineRuns() tells hosts that it was stopped. Replaces context callbacks the engine
    // had. The guard must outlive the engine. A null engine is left alone.
    void guardEngineContexts(AngelScript::asIScriptEngine *engine) const;

    // The runs on contexts handed out under guardEngineContexts that their limit stopped, on the
    // calling thread: how many so far, and where and under which limit the last one stopped (the
    // engine's section name and row of the line it was on). A host compares the count before and
    // after a build to word a stopped initialiser.
    struct StoppedEngineRuns
    {
        int count = 0;
        QString section;
        int row = 0;
        double limitSeconds = 0;
    };
    static StoppedEngineRuns stoppedEngineRuns();

    // The engine properties every host sets right after creating its engine, the only ones
    // changed: asEP_MAX_CALL_STACK_SIZE 10000 and asEP_MAX_STACK_SIZE 4 MiB. A null engine is
    // left alone.
    static void configureEngine(AngelScript::asIScriptEngine *engine);

    // The hosts' limits: the application's script engine 30 s, the text-to-scene parse host and
    // the component builder 10 s.
    static constexpr int applicationLimit = 30000;
    static constexpr int parseLimit = 10000;
    static constexpr int builderLimit = 10000;

private:
    // Words the outcome of a run that ended with result.contextResult, a stop having been asked
    // for it or not.
    void finish(Result &result, AngelScript::asIScriptContext *context, bool stopRequested) const;

    int m_limit;
};

} // namespace VEDoriro
