#pragma once

// What the comparison benchmarks share: Google Benchmark set up for repetitions interleaved at
// random, so that drift of the machine's speed hits both sides of a ratio alike, the registration
// of a manually timed benchmark, and a console reporter that keeps every benchmark's best time per
// iteration for the ratio tables and lines printed after the run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace BenchSupport {

// The clock of manually timed iterations, and the seconds since a point of it.
using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The CPU seconds the calling thread has used.
inline double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The resolution of Clock in seconds.
inline double clockResolution()
{
    timespec resolution{};
    clock_getres(CLOCK_MONOTONIC, &resolution);
    const double seconds = double(resolution.tv_sec) + double(resolution.tv_nsec) * 1e-9;
    return seconds > 0.0 ? seconds : 1e-9;
}

// The name of the benchmark case running on this thread, as registered (registerTimed sets it).
inline std::string &currentCase()
{
    thread_local std::string name;
    return name;
}

// How far below the thread's CPU time of a whole iteration its timed region may fall before the
// line is taken to time nothing: an untimed set-up may be heavy, but not a thousand times the work.
constexpr double MaximumUntimedShare = 1000.0;

// Sets the time of the current manually timed iteration, as State::SetIterationTime does, after
// checking that the region timed some work: a time under ten ticks of the clock, or far below the
// CPU time the thread spent on the whole iteration (the work then ran outside the timed region),
// fails the case with a message naming it, so that a change which leaves a line measuring nothing
// cannot go unnoticed. Every manually timed benchmark reports its time through here.
inline void setIterationTime(benchmark::State &state, double seconds)
{
    thread_local const benchmark::State *lastState = nullptr;
    thread_local benchmark::IterationCount lastIteration = 0;
    thread_local double lastCpu = 0.0;
    const double cpu = threadCpuSeconds();
    // The CPU time since the previous report is one whole iteration's only when that report was
    // the previous iteration of the same run.
    const bool followsLast = lastState == &state && lastIteration + 1 == state.iterations();
    const double iterationCpu = followsLast ? cpu - lastCpu : 0.0;
    lastState = &state;
    lastIteration = state.iterations();
    lastCpu = cpu;
    if (state.error_occurred())
        return;
    const std::string name = currentCase().empty() ? std::string("a benchmark") : currentCase();
    char message[512];
    if (!(seconds >= 10.0 * clockResolution())) {
        std::snprintf(message, sizeof message,
            "%s: a timed iteration took %.3g s, under ten ticks of the clock: it times nothing",
            name.c_str(), seconds);
        state.SkipWithError(message);
        return;
    }
    if (iterationCpu > 1e-3 && seconds * MaximumUntimedShare < iterationCpu) {
        std::snprintf(message, sizeof message,
            "%s: a timed iteration took %.3g s of an iteration's %.3g CPU seconds: the work runs "
            "outside the timed region",
            name.c_str(), seconds, iterationCpu);
        state.SkipWithError(message);
        return;
    }
    state.SetIterationTime(seconds);
}

// Initialises Google Benchmark with `repetitions` repetitions in random interleaving, unless the
// command line sets either itself; argc and argv then describe the arguments as extended.
inline void initialize(int &argc, char **&argv, int repetitions)
{
    static std::vector<std::string> added;
    static std::vector<char *> arguments;
    bool repetitionsGiven = false;
    bool interleavingGiven = false;
    for (int i = 1; i < argc; ++i) {
        repetitionsGiven = repetitionsGiven || std::strstr(argv[i], "benchmark_repetitions");
        interleavingGiven
            = interleavingGiven || std::strstr(argv[i], "benchmark_enable_random_interleaving");
    }
    added.clear();
    if (!repetitionsGiven)
        added.push_back("--benchmark_repetitions=" + std::to_string(repetitions));
    if (!interleavingGiven)
        added.push_back("--benchmark_enable_random_interleaving=true");
    arguments.assign(argv, argv + argc);
    for (std::string &argument : added)
        arguments.insert(arguments.begin() + 1, &argument[0]);
    argc = int(arguments.size());
    arguments.push_back(nullptr);
    argv = arguments.data();
    benchmark::Initialize(&argc, argv);
}

// Registers function (a function or a callable taking the benchmark state) under name, timed by
// the function itself (setIterationTime above, which knows the case by this name), with iterations iterations per repetition (0: as many as
// Google Benchmark chooses) and the times reported in milliseconds.
template<class Function>
benchmark::internal::Benchmark *registerTimed(
    const char *name, Function &&function, int iterations = 0)
{
    benchmark::internal::Benchmark *benchmark
        = benchmark::RegisterBenchmark(name,
            [name = std::string(name), function = std::forward<Function>(function)](
                benchmark::State &state) mutable {
                currentCase() = name;
                function(state);
                currentCase().clear();
            })
              ->UseManualTime()
              ->Unit(benchmark::kMillisecond);
    return iterations > 0 ? benchmark->Iterations(iterations) : benchmark;
}

// One manually timed benchmark of a program's table: its name, function and iterations.
struct TimedRun
{
    const char *name;
    void (*function)(benchmark::State &);
    int iterations;
};

// Registers every run of the table, in order, as registerTimed above does.
inline void registerTimed(std::initializer_list<TimedRun> runs)
{
    for (const TimedRun &run : runs)
        registerTimed(run.name, run.function, run.iterations);
}

// How a ratio line is set off from what the run printed before it.
enum class RatioSpacing { None, BlankLineBefore };

// The console report, and the best real time per iteration (seconds) of every benchmark that ran
// without error, by its function name (the name without repetition and thread suffixes).
class BestTimeReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0 || run.error_occurred)
                continue;
            const double seconds = run.real_accumulated_time / double(run.iterations);
            const auto known = best.find(run.run_name.function_name);
            if (known == best.end() || seconds < known->second)
                best[run.run_name.function_name] = seconds;
        }
    }

    // Prints "what: <measured> ms / <base> ms = <ratio> (goal)" from the best times of the
    // benchmarks measured and base, after a blank line when spacing asks for one; the parenthesis
    // is left out when goal is empty. Nothing is printed unless both ran.
    void printRatio(const char *what, const char *measured, const char *base,
        const std::string &goal, RatioSpacing spacing = RatioSpacing::BlankLineBefore) const
    {
        const auto a = best.find(measured);
        const auto b = best.find(base);
        if (a == best.end() || b == best.end())
            return;
        std::printf("%s%s: %.3f ms / %.3f ms = %.3f", spacing == RatioSpacing::None ? "" : "\n",
            what, a->second * 1e3, b->second * 1e3, a->second / b->second);
        if (!goal.empty())
            std::printf(" (%s)", goal.c_str());
        std::printf("\n");
    }

    // Prints "what: <measured> ms (goal)" from the best time of the benchmark measured, after a
    // blank line when spacing asks for one; nothing unless it ran.
    void printTime(const char *what, const char *measured, const std::string &goal,
        RatioSpacing spacing = RatioSpacing::BlankLineBefore) const
    {
        const auto a = best.find(measured);
        if (a == best.end())
            return;
        std::printf("%s%s: %.3f ms", spacing == RatioSpacing::None ? "" : "\n", what,
            a->second * 1e3);
        if (!goal.empty())
            std::printf(" (%s)", goal.c_str());
        std::printf("\n");
    }

protected:
    std::map<std::string, double> best;
};

} // namespace BenchSupport
