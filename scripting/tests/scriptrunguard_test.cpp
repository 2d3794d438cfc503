#include "scriptenginefixture.h"
#include "scriptrunguard.h"

#include <QElapsedTimer>
#include <QThread>

#include <string>
#include <utility>
#include <vector>

#include <angelscript.h>

using namespace AngelScript;
using VEDoriro::ScriptRunGuard;
using Outcome = ScriptRunGuard::Outcome;

namespace {

// A run stopped by a limit ends at the limit at the earliest. A run that calls host code and that
// its guard fails to stop is ended by the safety stop below, which the cases then see fired.
const qint64 safetyStopMilliseconds = 5000;

// What the host functions of the nesting cases need: the test's clock, the inner function and
// guard, and what the inner runs gave.
struct NestingHost
{
    QElapsedTimer clock;
    asIScriptContext *innerContext = nullptr;
    asIScriptFunction *innerFunction = nullptr;
    const ScriptRunGuard *innerGuard = nullptr;
    std::vector<Outcome> innerOutcomes;
    bool safetyStopped = false;
};

NestingHost *g_host = nullptr;

// Ends an outer run that its own guard failed to stop, so that a faulty guard fails the case
// instead of hanging it.
void safetyStop(asIScriptContext *outer)
{
    if (g_host->clock.elapsed() > safetyStopMilliseconds) {
        g_host->safetyStopped = true;
        outer->Abort();
    }
}

// Runs the inner function on a context of its own under the inner guard.
void runInner()
{
    asIScriptContext *outer = asGetActiveContext();
    g_host->innerContext->Prepare(g_host->innerFunction);
    g_host->innerOutcomes.push_back(g_host->innerGuard->execute(g_host->innerContext).outcome);
    safetyStop(outer);
}

// Runs the inner function on a state pushed on the calling script's own context.
void runInnerOnSameContext()
{
    asIScriptContext *outer = asGetActiveContext();
    outer->PushState();
    outer->Prepare(g_host->innerFunction);
    g_host->innerOutcomes.push_back(g_host->innerGuard->execute(outer).outcome);
    outer->PopState();
    safetyStop(outer);
}

void raiseFromHost()
{
    // Two bytes of UTF-8 for the accented letter: the text must be read as UTF-8.
    asGetActiveContext()->SetException("Caf\xc3\xa9 refused");
}

// Called in the loops of endless global initialisers.
void tick()
{
    safetyStop(asGetActiveContext());
}

// A slow host call: two milliseconds.
void pause()
{
    QThread::msleep(2);
}

void suspendRun()
{
    asGetActiveContext()->Suspend();
}

class ScriptRunGuardTest : public ScriptEngineFixture
{
protected:
    void SetUp() override
    {
        ScriptEngineFixture::SetUp();
        ScriptRunGuard::configureEngine(engine);
        engine->RegisterGlobalFunction("void runInner()", asFUNCTION(runInner), asCALL_CDECL);
        engine->RegisterGlobalFunction(
            "void runInnerOnSameContext()", asFUNCTION(runInnerOnSameContext), asCALL_CDECL);
        engine->RegisterGlobalFunction(
            "void raiseFromHost()", asFUNCTION(raiseFromHost), asCALL_CDECL);
        engine->RegisterGlobalFunction("void suspendRun()", asFUNCTION(suspendRun), asCALL_CDECL);
        engine->RegisterGlobalFunction("void tick()", asFUNCTION(tick), asCALL_CDECL);
        engine->RegisterGlobalFunction("void pause()", asFUNCTION(pause), asCALL_CDECL);
        g_host = &m_host;
    }

    void TearDown() override
    {
        for (asIScriptContext *context : m_contexts)
            context->Release();
        g_host = nullptr;
        ScriptEngineFixture::TearDown();
    }

    // Builds a module of named sections; null when it did not compile (the messages say why).
    asIScriptModule *buildSections(
        const std::vector<std::pair<std::string, std::string>> &sections, int *result = nullptr)
    {
        const std::string name = "guard" + std::to_string(++m_modules);
        asIScriptModule *module = engine->GetModule(name.c_str(), asGM_ALWAYS_CREATE);
        for (const auto &section : sections)
            module->AddScriptSection(
                section.first.c_str(), section.second.c_str(), section.second.size());
        const int built = module->Build();
        if (result)
            *result = built;
        return built >= 0 ? module : nullptr;
    }

    asIScriptFunction *function(asIScriptModule *module, const char *declaration)
    {
        return module ? module->GetFunctionByDecl(declaration) : nullptr;
    }

    // A context released at the end of the case.
    asIScriptContext *newContext()
    {
        m_contexts.push_back(engine->CreateContext());
        return m_contexts.back();
    }

    // A context prepared for "void main()" of a one-section module ("main.as").
    asIScriptContext *prepareMain(const std::string &source)
    {
        asIScriptFunction *main = function(buildSections({{"main.as", source}}), "void main()");
        if (!main)
            return nullptr;
        asIScriptContext *context = newContext();
        context->Prepare(main);
        return context;
    }

    NestingHost m_host;

private:
    std::vector<asIScriptContext *> m_contexts;
    int m_modules = 0;
};

} // namespace

TEST_F(ScriptRunGuardTest, ConfigureEngineSetsOnlyTheStackBounds)
{
    asIScriptEngine *fresh = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    std::vector<asPWORD> before;
    for (int property = 0; property < asEP_LAST_PROPERTY; ++property)
        before.push_back(fresh->GetEngineProperty(asEEngineProp(property)));

    ScriptRunGuard::configureEngine(fresh);
    // Guarding the engine's own contexts changes no property either.
    const ScriptRunGuard guard(100);
    guard.guardEngineContexts(fresh);

    for (int property = 0; property < asEP_LAST_PROPERTY; ++property) {
        const asPWORD value = fresh->GetEngineProperty(asEEngineProp(property));
        if (property == asEP_MAX_CALL_STACK_SIZE)
            EXPECT_EQ(value, asPWORD(10000));
        else if (property == asEP_MAX_STACK_SIZE)
            EXPECT_EQ(value, asPWORD(4 * 1024 * 1024));
        else
            EXPECT_EQ(value, before[property]) << "property " << property;
    }
    fresh->ShutDownAndRelease();

    // A null engine is left alone.
    ScriptRunGuard::configureEngine(nullptr);
}

TEST_F(ScriptRunGuardTest, RunsEndAsTheScriptDid)
{
    struct Case
    {
        const char *what;
        std::string mainSource;
        std::string librarySource;
        Outcome outcome;
        int contextResult;
        QString exceptionText;
        QString section;
        int row;
    };
    const Case cases[] = {
        {"finishing", "void main() {\n int sum = 0;\n for (int i = 0; i < 100; ++i)\n sum += i;\n}",
            "", Outcome::Finished, asEXECUTION_FINISHED, "", "", 0},
        // The fault is raised in the library's function, on its third line, while main is in
        // another section.
        {"null handle", "void main() {\n use();\n}",
            "void use() {\n array<int>@ list;\n list.insertLast(1);\n}", Outcome::Exception,
            asEXECUTION_EXCEPTION, "Null pointer access", "library.as", 3},
        {"division by zero", "void main() {\n divide(0);\n}",
            "int divide(int d) {\n int n = 7;\n\n return n / d;\n}", Outcome::Exception,
            asEXECUTION_EXCEPTION, "Divide by zero", "library.as", 4},
        // Raised by host code: the script function that called it, on the calling line.
        {"host exception", "void main() {\n int a = 1;\n raiseFromHost();\n}", "",
            Outcome::Exception, asEXECUTION_EXCEPTION, QString::fromUtf8("Caf\xc3\xa9 refused"),
            "main.as", 3},
        // Without end: the bounded call stack turns it into an exception.
        {"endless recursion", "void main() {\n down(0);\n}",
            "int down(int n) {\n return down(n + 1) + 1;\n}", Outcome::Exception,
            asEXECUTION_EXCEPTION, "Stack overflow", "library.as", 2},
        {"endless recursion of a void function", "void main() {\n again();\n}",
            "void again() { again(); }", Outcome::Exception, asEXECUTION_EXCEPTION,
            "Stack overflow", "library.as", 1},
        // A suspended run has not finished: never success.
        {"suspended", "void main() {\n suspendRun();\n int a = 1;\n}", "", Outcome::Failed,
            asEXECUTION_SUSPENDED, "", "", 0},
    };
    const ScriptRunGuard guard(ScriptRunGuard::applicationLimit);
    for (const Case &c : cases) {
        std::vector<std::pair<std::string, std::string>> sections = {{"main.as", c.mainSource}};
        if (!c.librarySource.empty())
            sections.emplace_back("library.as", c.librarySource);
        asIScriptFunction *main = function(buildSections(sections), "void main()");
        ASSERT_NE(main, nullptr) << c.what << ": " << messages().join('\n').toStdString();
        asIScriptContext *context = newContext();
        context->Prepare(main);

        const ScriptRunGuard::Result result = guard.execute(context);
        EXPECT_EQ(result.outcome, c.outcome) << c.what;
        EXPECT_EQ(result.finished(), c.outcome == Outcome::Finished) << c.what;
        EXPECT_EQ(result.contextResult, c.contextResult) << c.what;
        EXPECT_EQ(result.exceptionText, c.exceptionText) << c.what;
        EXPECT_EQ(result.section, c.section) << c.what;
        EXPECT_EQ(result.row, c.row) << c.what;
        EXPECT_EQ(result.limitSeconds, 0.0) << c.what;
    }
}

TEST_F(ScriptRunGuardTest, EndlessRunsStopAtTheLimit)
{
    struct Case
    {
        const char *what;
        std::string source;
    };
    const Case cases[] = {
        {"empty loop", "void main() { while (true) {} }"},
        {"empty for", "void main() { for (;;) {} }"},
        // The line callback must fire inside called functions, not only in main's own loop.
        {"loop in a called function", "void spin() { while (true) {} }\nvoid main() { spin(); }"},
        {"called in a loop",
            "int work() { int s = 0; for (int i = 0; i < 1000; ++i) s += i; return s; }\n"
            "void main() { int total = 0; while (true) total += work(); }"},
        // Cues that come fast and then far apart (slow host calls) are still looked at in time.
        {"slow calls after a fast start",
            "void main() { for (int i = 0; i < 100000; ++i) {} while (true) pause(); }"},
        // Nearly all of the time is spent in host calls: the stop comes on return from one.
        {"only slow calls", "void main() { while (true) pause(); }"},
    };
    const ScriptRunGuard guard(200);
    for (const Case &c : cases) {
        asIScriptContext *context = prepareMain(c.source);
        ASSERT_NE(context, nullptr) << c.what << ": " << messages().join('\n').toStdString();
        QElapsedTimer clock;
        clock.start();
        const ScriptRunGuard::Result result = guard.execute(context);
        const qint64 elapsed = clock.elapsed();
        EXPECT_EQ(result.outcome, Outcome::Aborted) << c.what;
        EXPECT_FALSE(result.finished()) << c.what;
        EXPECT_EQ(result.contextResult, asEXECUTION_ABORTED) << c.what;
        EXPECT_DOUBLE_EQ(result.limitSeconds, 0.2) << c.what;
        EXPECT_GE(elapsed, 200) << c.what;
    }
}

TEST_F(ScriptRunGuardTest, TheLimitCanBeChanged)
{
    ScriptRunGuard guard(ScriptRunGuard::parseLimit);
    EXPECT_EQ(guard.limit(), 10000);
    guard.setLimit(100);
    EXPECT_EQ(guard.limit(), 100);
    asIScriptContext *context = prepareMain("void main() { while (true) {} }");
    ASSERT_NE(context, nullptr);
    QElapsedTimer clock;
    clock.start();
    const ScriptRunGuard::Result result = guard.execute(context);
    EXPECT_EQ(result.outcome, Outcome::Aborted);
    EXPECT_DOUBLE_EQ(result.limitSeconds, 0.1);
    EXPECT_GE(clock.elapsed(), 100);
}

TEST_F(ScriptRunGuardTest, AnAbortedRunLeavesEngineAndContextReusable)
{
    asIScriptModule *module = buildSections({{"main.as",
        "void spin() { while (true) {} }\n"
        "int count() { int n = 0; for (int i = 0; i < 50; ++i) ++n; return n; }"}});
    asIScriptFunction *spin = function(module, "void spin()");
    asIScriptFunction *count = function(module, "int count()");
    ASSERT_NE(spin, nullptr);
    ASSERT_NE(count, nullptr);
    const ScriptRunGuard guard(100);
    asIScriptContext *context = newContext();
    ASSERT_GE(context->Prepare(spin), 0);
    ASSERT_EQ(guard.execute(context).outcome, Outcome::Aborted);

    // The same context, prepared again, under the guard and then without it (the guard's line
    // callback is gone with its run).
    ASSERT_GE(context->Prepare(count), 0);
    const ScriptRunGuard::Result again = guard.execute(context);
    EXPECT_EQ(again.outcome, Outcome::Finished);
    EXPECT_EQ(context->GetReturnDWord(), 50u);
    ASSERT_GE(context->Prepare(count), 0);
    EXPECT_EQ(context->Execute(), asEXECUTION_FINISHED);
    EXPECT_EQ(context->GetReturnDWord(), 50u);

    // A new context on the same engine.
    asIScriptContext *other = newContext();
    ASSERT_GE(other->Prepare(count), 0);
    EXPECT_EQ(guard.execute(other).outcome, Outcome::Finished);
    EXPECT_EQ(other->GetReturnDWord(), 50u);

    // And the context that ran into the limit can be stopped by it again.
    ASSERT_GE(context->Prepare(spin), 0);
    EXPECT_EQ(guard.execute(context).outcome, Outcome::Aborted);
}

TEST_F(ScriptRunGuardTest, ContextsThatCannotRunFail)
{
    const ScriptRunGuard guard(ScriptRunGuard::builderLimit);
    const ScriptRunGuard::Result none = guard.execute(nullptr);
    EXPECT_EQ(none.outcome, Outcome::Failed);
    EXPECT_FALSE(none.finished());
    EXPECT_EQ(none.contextResult, asINVALID_ARG);

    const ScriptRunGuard::Result unprepared = guard.execute(newContext());
    EXPECT_EQ(unprepared.outcome, Outcome::Failed);
    EXPECT_FALSE(unprepared.finished());
    EXPECT_EQ(unprepared.contextResult, asCONTEXT_NOT_PREPARED);
}

// A context's standing registration: its runs end as unregistered runs do (an endless one stopped
// after its limit, within a generous margin), and the context is reusable after each, under the
// registration or without the guard.
TEST_F(ScriptRunGuardTest, RegisteredRunsEndAsUnregisteredRunsDo)
{
    asIScriptModule *module = buildSections({{"lane.as",
        "int count() { int n = 0; for (int i = 0; i < 50; ++i) ++n; return n; }\n"
        "int divide(int d) {\n int n = 7;\n return n / d;\n}\n"
        "void spin() { while (true) {} }\n"
        "void slow() { while (true) pause(); }"}});
    ASSERT_NE(module, nullptr) << messages().join('\n').toStdString();
    struct Case
    {
        const char *what;
        const char *declaration;
        Outcome outcome;
        int contextResult;
        QString exceptionText;
        int row;
        bool stopped;
    };
    const Case cases[] = {
        {"finishing", "int count()", Outcome::Finished, asEXECUTION_FINISHED, "", 0, false},
        {"division by zero", "int divide(int)", Outcome::Exception, asEXECUTION_EXCEPTION,
            "Divide by zero", 4, false},
        {"endless loop", "void spin()", Outcome::Aborted, asEXECUTION_ABORTED, "", 0, true},
        // Nearly all of the time in host calls: the stop comes on return from one.
        {"only slow calls", "void slow()", Outcome::Aborted, asEXECUTION_ABORTED, "", 0, true},
        // After a stop, the same registration runs to the end again.
        {"finishing after a stop", "int count()", Outcome::Finished, asEXECUTION_FINISHED, "", 0,
            false},
    };
    const int limit = 200;
    const ScriptRunGuard guard(limit);
    asIScriptContext *context = newContext();
    ScriptRunGuard::Registration registration(context);
    EXPECT_EQ(registration.context(), context);
    for (const Case &c : cases) {
        ASSERT_GE(context->Prepare(function(module, c.declaration)), 0) << c.what;
        if (c.outcome == Outcome::Exception)
            context->SetArgDWord(0, 0);
        QElapsedTimer clock;
        clock.start();
        const ScriptRunGuard::Result result = guard.execute(registration);
        const qint64 elapsed = clock.elapsed();
        EXPECT_EQ(result.outcome, c.outcome) << c.what;
        EXPECT_EQ(result.finished(), c.outcome == Outcome::Finished) << c.what;
        EXPECT_EQ(result.contextResult, c.contextResult) << c.what;
        EXPECT_EQ(result.exceptionText, c.exceptionText) << c.what;
        EXPECT_EQ(result.row, c.row) << c.what;
        EXPECT_DOUBLE_EQ(result.limitSeconds, c.stopped ? limit / 1000.0 : 0.0) << c.what;
        if (c.stopped) {
            EXPECT_GE(elapsed, limit) << c.what;
            EXPECT_LT(elapsed, limit + 4000) << c.what;
        }
        if (c.outcome == Outcome::Finished)
            EXPECT_EQ(context->GetReturnDWord(), 50u) << c.what;
    }
    // Without the guard too.
    ASSERT_GE(context->Prepare(function(module, "int count()")), 0);
    EXPECT_EQ(context->Execute(), asEXECUTION_FINISHED);
    EXPECT_EQ(context->GetReturnDWord(), 50u);
}

// The watchdog stops looking at registrations once none has run for a while: a registered run
// that starts after such a pause must wake it and still be stopped at its limit.
TEST_F(ScriptRunGuardTest, ARegisteredRunAfterAQuietSpellIsStillStopped)
{
    asIScriptModule *module = buildSections({{"quiet.as",
        "int count() { int n = 0; for (int i = 0; i < 50; ++i) ++n; return n; }\n"
        "void spin() { while (true) {} }"}});
    ASSERT_NE(module, nullptr) << messages().join('\n').toStdString();
    const ScriptRunGuard guard(100);
    asIScriptContext *context = newContext();
    ScriptRunGuard::Registration registration(context);
    for (int round = 0; round < 2; ++round) {
        // Many short runs, then more than the watchdog's quiet spell without any.
        for (int i = 0; i < 1000; ++i) {
            ASSERT_GE(context->Prepare(function(module, "int count()")), 0);
            ASSERT_EQ(guard.execute(registration).outcome, Outcome::Finished) << "run " << i;
        }
        QThread::msleep(1500);
        ASSERT_GE(context->Prepare(function(module, "void spin()")), 0);
        QElapsedTimer clock;
        clock.start();
        const ScriptRunGuard::Result result = guard.execute(registration);
        const qint64 elapsed = clock.elapsed();
        EXPECT_EQ(result.outcome, Outcome::Aborted) << "round " << round;
        EXPECT_GE(elapsed, 100) << "round " << round;
        EXPECT_LT(elapsed, 4100) << "round " << round;
    }
}

// What cannot take the registration's way goes as an unregistered run: a limit of 0 (stopped at
// the first line cue), a context that is not prepared, and a registration without a context.
TEST_F(ScriptRunGuardTest, RegisteredRunsThatCannotTakeTheirWayRunAsUnregisteredOnes)
{
    asIScriptContext *context = prepareMain("int n = 0;\nvoid main() { n = 1; }");
    ASSERT_NE(context, nullptr) << messages().join('\n').toStdString();
    ScriptRunGuard::Registration registration(context);
    const ScriptRunGuard stopAtOnce(0);
    const ScriptRunGuard::Result stopped = stopAtOnce.execute(registration);
    EXPECT_EQ(stopped.outcome, Outcome::Aborted);
    EXPECT_EQ(stopped.contextResult, asEXECUTION_ABORTED);

    const ScriptRunGuard guard(ScriptRunGuard::builderLimit);
    context->Unprepare();
    const ScriptRunGuard::Result unprepared = guard.execute(registration);
    EXPECT_EQ(unprepared.outcome, Outcome::Failed);
    EXPECT_EQ(unprepared.contextResult, asCONTEXT_NOT_PREPARED);

    ScriptRunGuard::Registration none(nullptr);
    const ScriptRunGuard::Result nothing = guard.execute(none);
    EXPECT_EQ(nothing.outcome, Outcome::Failed);
    EXPECT_EQ(nothing.contextResult, asINVALID_ARG);
}

// Host code called from a script runs another context under a guard of its own: the inner runs
// must not move the outer run's start, and an inner run's stop must not stop the outer one.
TEST_F(ScriptRunGuardTest, NestedRunsOnAnotherContextKeepTheirOwnStart)
{
    asIScriptModule *inner = buildSections({{"inner.as",
        "void quick() { int n = 0; for (int i = 0; i < 10; ++i) ++n; }\n"
        "void spin() { while (true) {} }"}});
    ASSERT_NE(inner, nullptr) << messages().join('\n').toStdString();
    m_host.innerContext = newContext();

    {
        SCOPED_TRACE("outer run stops while its inner runs keep finishing");
        const ScriptRunGuard innerGuard(ScriptRunGuard::applicationLimit);
        m_host.innerGuard = &innerGuard;
        m_host.innerFunction = function(inner, "void quick()");
        m_host.innerOutcomes.clear();
        asIScriptContext *outer = prepareMain("void main() { while (true) runInner(); }");
        ASSERT_NE(outer, nullptr) << messages().join('\n').toStdString();
        const ScriptRunGuard outerGuard(200);
        m_host.clock.start();
        const ScriptRunGuard::Result result = outerGuard.execute(outer);
        const qint64 elapsed = m_host.clock.elapsed();
        EXPECT_EQ(result.outcome, Outcome::Aborted);
        EXPECT_DOUBLE_EQ(result.limitSeconds, 0.2);
        EXPECT_GE(elapsed, 200);
        EXPECT_FALSE(m_host.safetyStopped);
        ASSERT_FALSE(m_host.innerOutcomes.empty());
        for (Outcome outcome : m_host.innerOutcomes)
            EXPECT_EQ(outcome, Outcome::Finished);
    }
    {
        SCOPED_TRACE("inner run stops, outer run goes on");
        const ScriptRunGuard innerGuard(100);
        m_host.innerGuard = &innerGuard;
        m_host.innerFunction = function(inner, "void spin()");
        m_host.innerOutcomes.clear();
        asIScriptContext *outer
            = prepareMain("int after = 0;\nvoid main() { runInner(); after = 1; }");
        ASSERT_NE(outer, nullptr) << messages().join('\n').toStdString();
        const ScriptRunGuard outerGuard(ScriptRunGuard::applicationLimit);
        m_host.clock.start();
        const ScriptRunGuard::Result result = outerGuard.execute(outer);
        EXPECT_EQ(result.outcome, Outcome::Finished);
        EXPECT_EQ(m_host.innerOutcomes, std::vector<Outcome> {Outcome::Aborted});
    }
}

// Host code pushes a state on the calling script's context and runs it under a guard: once the
// inner run returns, the outer run is guarded again.
TEST_F(ScriptRunGuardTest, NestedRunsOnTheSameContextGiveTheOuterGuardBack)
{
    asIScriptModule *inner = buildSections(
        {{"inner.as", "void quick() { int n = 0; for (int i = 0; i < 10; ++i) ++n; }"}});
    ASSERT_NE(inner, nullptr) << messages().join('\n').toStdString();
    const ScriptRunGuard innerGuard(ScriptRunGuard::applicationLimit);
    m_host.innerGuard = &innerGuard;
    m_host.innerFunction = function(inner, "void quick()");
    asIScriptContext *outer = prepareMain("void main() { while (true) runInnerOnSameContext(); }");
    ASSERT_NE(outer, nullptr) << messages().join('\n').toStdString();

    const ScriptRunGuard outerGuard(200);
    m_host.clock.start();
    const ScriptRunGuard::Result result = outerGuard.execute(outer);
    const qint64 elapsed = m_host.clock.elapsed();
    EXPECT_EQ(result.outcome, Outcome::Aborted);
    EXPECT_GE(elapsed, 200);
    EXPECT_FALSE(m_host.safetyStopped);
    ASSERT_FALSE(m_host.innerOutcomes.empty());
    for (Outcome outcome : m_host.innerOutcomes)
        EXPECT_EQ(outcome, Outcome::Finished);
}

// The engine runs the initialisers of global variables itself while it builds a module, on a
// context it requests: under guardEngineContexts that context is stopped by the limit like any
// guarded run, the build fails and says so, and the stop is counted for the host.
TEST_F(ScriptRunGuardTest, EndlessGlobalInitialisersFailTheBuildAtTheLimit)
{
    // The limit is read when the engine asks for a context, not when the contexts are guarded.
    ScriptRunGuard guard(ScriptRunGuard::applicationLimit);
    guard.guardEngineContexts(engine);
    guard.setLimit(200);

    struct Case
    {
        const char *what;
        std::string source;
        int row;
    };
    const Case cases[] = {
        {"initialiser calling an endless function",
            "int spin()\n{\n while (true) tick();\n return 0;\n}\nint x = spin();", 3},
        // The second variable's initialiser loops; the first one's has finished by then.
        {"second of two initialisers",
            "int a = 1;\nint endless() { for (;;) tick(); return a; }\nint b = endless();", 2},
    };
    for (const Case &c : cases) {
        const ScriptRunGuard::StoppedEngineRuns before = ScriptRunGuard::stoppedEngineRuns();
        m_host.clock.start();
        int result = 0;
        EXPECT_EQ(buildSections({{"globals.as", c.source}}, &result), nullptr) << c.what;
        const qint64 elapsed = m_host.clock.elapsed();
        EXPECT_EQ(result, asINIT_GLOBAL_VARS_FAILED) << c.what;
        EXPECT_GE(elapsed, 200) << c.what;
        EXPECT_FALSE(m_host.safetyStopped) << c.what;
        EXPECT_TRUE(messages().join('\n').contains("Failed to initialize"))
            << c.what << ": " << messages().join('\n').toStdString();

        const ScriptRunGuard::StoppedEngineRuns after = ScriptRunGuard::stoppedEngineRuns();
        EXPECT_EQ(after.count, before.count + 1) << c.what;
        EXPECT_EQ(after.section, QStringLiteral("globals.as")) << c.what;
        EXPECT_EQ(after.row, c.row) << c.what;
        EXPECT_DOUBLE_EQ(after.limitSeconds, 0.2) << c.what;
    }

    // Each request has its own start: right after a stopped build, initialisers that finish
    // build, and their values are there.
    const int stops = ScriptRunGuard::stoppedEngineRuns().count;
    asIScriptModule *fine = buildSections({{"fine.as",
        "int sum() { int s = 0; for (int i = 0; i < 1000; ++i) s += i; return s; }\n"
        "int total = sum();"}});
    ASSERT_NE(fine, nullptr) << messages().join('\n').toStdString();
    const int index = fine->GetGlobalVarIndexByName("total");
    ASSERT_GE(index, 0);
    EXPECT_EQ(*static_cast<int *>(fine->GetAddressOfGlobalVar(asUINT(index))), 499500);
    EXPECT_EQ(ScriptRunGuard::stoppedEngineRuns().count, stops);
}

// Runs that end just as their limit passes: whether a run is reported finished or stopped, no
// stop request may be left on its context for the next run, guarded or not, nor reach the outer
// run of a pushed state.
class ScriptRunGuardRaceTest : public ScriptRunGuardTest
{
protected:
    void SetUp() override
    {
        ScriptRunGuardTest::SetUp();
        module = buildSections({{"race.as",
            "int steps = 0;\n"
            "void work() { for (int i = 0; i < steps; ++i) {} }\n"
            "int count() { int n = 0; for (int i = 0; i < 50; ++i) ++n; return n; }\n"
            "int after = 0;\n"
            "void outer() { for (int k = 0; k < runs; ++k) runInnerOnSameContext(); after = 1; }\n"
            "int runs = 0;"}});
        ASSERT_NE(module, nullptr) << messages().join('\n').toStdString();
        work = function(module, "void work()");
        count = function(module, "int count()");
        // As many steps as take about the race limit without a guard.
        setGlobal("steps", 100000);
        asIScriptContext *context = newContext();
        QElapsedTimer clock;
        clock.start();
        context->Prepare(work);
        ASSERT_EQ(context->Execute(), asEXECUTION_FINISHED);
        const qint64 nanoseconds = qMax<qint64>(1, clock.nsecsElapsed());
        setGlobal("steps",
            int(qBound<qint64>(1, qint64(100000) * raceLimit * 1000000 / nanoseconds, 1000000000)));
    }

    // Runs work near the race limit through target (the context, or a registration of it) again
    // and again, each followed by a run of count that is alternately guarded through target and
    // bare: whether or not a run met its limit, the next one must run through. Returns how many
    // runs met their limit.
    template<typename Target>
    int raceIntoNextRun(asIScriptContext *context, Target &target)
    {
        const ScriptRunGuard nearLimit(raceLimit);
        const ScriptRunGuard generous(ScriptRunGuard::applicationLimit);
        int stopped = 0;
        for (int i = 0; i < runs; ++i) {
            EXPECT_GE(context->Prepare(work), 0);
            const ScriptRunGuard::Result near = nearLimit.execute(target);
            EXPECT_TRUE(near.outcome == Outcome::Finished || near.outcome == Outcome::Aborted)
                << "run " << i;
            if (near.outcome == Outcome::Aborted) {
                ++stopped;
                EXPECT_EQ(near.contextResult, asEXECUTION_ABORTED) << "run " << i;
                EXPECT_DOUBLE_EQ(near.limitSeconds, raceLimit / 1000.0) << "run " << i;
            }

            EXPECT_GE(context->Prepare(count), 0) << "run " << i;
            if (i % 2) {
                const ScriptRunGuard::Result next = generous.execute(target);
                EXPECT_EQ(next.outcome, Outcome::Finished) << "run " << i;
            } else {
                EXPECT_EQ(context->Execute(), asEXECUTION_FINISHED) << "run " << i;
            }
            EXPECT_EQ(context->GetReturnDWord(), 50u) << "run " << i;
            if (::testing::Test::HasFailure())
                break;
        }
        return stopped;
    }

    void setGlobal(const char *name, int value)
    {
        const int index = module->GetGlobalVarIndexByName(name);
        ASSERT_GE(index, 0);
        *static_cast<int *>(module->GetAddressOfGlobalVar(asUINT(index))) = value;
    }

    static constexpr int raceLimit = 2;
    static constexpr int runs = 300;
    asIScriptModule *module = nullptr;
    asIScriptFunction *work = nullptr;
    asIScriptFunction *count = nullptr;
};

TEST_F(ScriptRunGuardRaceTest, ARunEndingAtItsLimitLeavesNoStopForTheNextRun)
{
    asIScriptContext *context = newContext();
    // Some runs met their limit and some did not, or the race was not run at all.
    RecordProperty("stopped", raceIntoNextRun(context, context));
}

// The same race for the runs of a standing registration: the watchdog's request may meet the
// run's end, and the next run (registered or bare) must not inherit it.
TEST_F(ScriptRunGuardRaceTest, ARegisteredRunEndingAtItsLimitLeavesNoStopForTheNextRun)
{
    asIScriptContext *context = newContext();
    ScriptRunGuard::Registration registration(context);
    RecordProperty("stopped", raceIntoNextRun(context, registration));
}

TEST_F(ScriptRunGuardRaceTest, AnInnerRunEndingAtItsLimitLeavesTheOuterRunAlone)
{
    setGlobal("runs", runs);
    const ScriptRunGuard innerGuard(raceLimit);
    m_host.innerGuard = &innerGuard;
    m_host.innerFunction = work;
    asIScriptContext *outer = newContext();
    ASSERT_GE(outer->Prepare(function(module, "void outer()")), 0);
    const ScriptRunGuard outerGuard(ScriptRunGuard::applicationLimit);
    m_host.clock.start();
    const ScriptRunGuard::Result result = outerGuard.execute(outer);
    ASSERT_EQ(result.outcome, Outcome::Finished);
    const int index = module->GetGlobalVarIndexByName("after");
    EXPECT_EQ(*static_cast<int *>(module->GetAddressOfGlobalVar(asUINT(index))), 1);
    ASSERT_EQ(m_host.innerOutcomes.size(), size_t(runs));
    for (Outcome outcome : m_host.innerOutcomes)
        EXPECT_TRUE(outcome == Outcome::Finished || outcome == Outcome::Aborted);
}
