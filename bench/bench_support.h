#pragma once

// What the comparison benchmarks share: Google Benchmark set up for repetitions interleaved at
// random, so that drift of the machine's speed hits both sides of a ratio alike, the registration
// of a manually timed benchmark, and a console reporter that keeps every benchmark's best time per
// iteration for the ratio tables and lines printed after the run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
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
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The resolution of Clock in seconds.
inline double clockResolution()
{
    timespec resolution {};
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

// How many times the cost of timing an empty region a timed region must take at least.
constexpr double MinimumRegionInEmptyRegions = 10.0;

// The shortest time the clock measures for an empty region (two readings back to back, the time
// between them taken as a timed region does), the least of many tries, measured once.
inline double emptyRegionSeconds()
{
    static const double seconds = [] {
        double least = 1.0;
        for (int i = 0; i < 200; ++i) {
            const Clock::time_point start = Clock::now();
            least = std::min(least, secondsSince(start));
        }
        return least;
    }();
    return seconds;
}

// The shortest time a timed region may take: ten ticks of the clock, and ten empty regions.
inline double shortestRegionSeconds()
{
    return std::max(10.0 * clockResolution(), MinimumRegionInEmptyRegions * emptyRegionSeconds());
}

// Where the iterations of the run on this thread stand: the run (registerTimed numbers each run
// of a case), and the thread's CPU time when the run's last iteration reported its time.
struct IterationMarks
{
    const benchmark::State *state = nullptr;
    unsigned long run = 0;
    unsigned long reportedRun = 0;
    double reportCpu = 0.0;
};

inline IterationMarks &iterationMarks()
{
    thread_local IterationMarks marks;
    return marks;
}

// Marks the start of a run of a manually timed case on this thread: the first iteration of a run
// has no report before it (its CPU time since the run began holds the case's set-up).
inline void beginTimedRun()
{
    ++iterationMarks().run;
}

// The message of a case whose timed iteration took seconds against cpu CPU seconds of the
// iteration's thread: empty unless the timed region holds less than the iteration's work.
inline std::string untimedWorkMessage(const std::string &name, double seconds, double cpu)
{
    if (!(seconds * MaximumUntimedShare < cpu))
        return {};
    char message[512];
    std::snprintf(message, sizeof message,
        "%s: a timed iteration took %.3g s of an iteration's %.3g CPU seconds: the work runs "
        "outside the timed region",
        name.c_str(), seconds, cpu);
    return message;
}

// Sets the time of the current manually timed iteration, as State::SetIterationTime does, after
// checking that the region timed the iteration's work, whatever the form of the loop (range-for or
// KeepRunning). A region under ten ticks of the clock or ten times an empty region times nothing;
// a region far below the CPU time the thread spent on the iteration around it (since the previous
// iteration of the same run reported) leaves the work outside. Either fails the case with a message
// naming it, so that a change which leaves a line measuring nothing cannot go unnoticed, and stops
// the run at once (a region of a microsecond beside untimed milliseconds would otherwise take
// Google Benchmark's automatic iterations hours). The first iteration of a run, whose CPU time
// since the run began holds the case's set-up, is checked with the whole run by BestTimeReporter,
// on Google Benchmark's own CPU time of the loop. Every manually timed benchmark reports its time
// through here.
inline void setIterationTime(benchmark::State &state, double seconds)
{
    const double cpu = threadCpuSeconds();
    IterationMarks &marks = iterationMarks();
    const bool followsReport = marks.state == &state && marks.reportedRun == marks.run;
    const double iterationCpu = followsReport ? cpu - marks.reportCpu : 0.0;
    if (state.error_occurred())
        return;
    const std::string name = currentCase().empty() ? std::string("a benchmark") : currentCase();
    if (!(seconds >= shortestRegionSeconds())) {
        char message[512];
        std::snprintf(message, sizeof message,
            "%s: a timed iteration took %.3g s, under ten empty timed regions (%.3g s): it times "
            "nothing",
            name.c_str(), seconds, shortestRegionSeconds());
        state.SkipWithError(message);
        return;
    }
    const std::string untimed = untimedWorkMessage(name, seconds, iterationCpu);
    if (!untimed.empty()) {
        state.SkipWithError(untimed.c_str());
        return;
    }
    state.SetIterationTime(seconds);
    // The next iteration's CPU time starts after this report's own work.
    marks.state = &state;
    marks.reportedRun = marks.run;
    marks.reportCpu = threadCpuSeconds();
}

// The order of a program's cases: interleaved at random (each repetition of a case among the
// others), or in registration order, one after another (for programs whose cases measure what the
// ones before them left, such as the process's resident size).
enum class CaseOrder { Interleaved, InOrder };

// Initialises Google Benchmark with `repetitions` repetitions, in random interleaving or in
// order, unless the command line sets either itself; argc and argv then describe the arguments as
// extended.
inline void initialize(
    int &argc, char **&argv, int repetitions, CaseOrder order = CaseOrder::Interleaved)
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
    if (!interleavingGiven) {
        added.push_back(order == CaseOrder::Interleaved
                ? "--benchmark_enable_random_interleaving=true"
                : "--benchmark_enable_random_interleaving=false");
    }
    arguments.assign(argv, argv + argc);
    for (std::string &argument : added)
        arguments.insert(arguments.begin() + 1, &argument[0]);
    argc = int(arguments.size());
    arguments.push_back(nullptr);
    argv = arguments.data();
    benchmark::Initialize(&argc, argv);
}

// Registers function (a function or a callable taking the benchmark state) under name, timed by
// the function itself (setIterationTime above, which knows the case by this name), with
// iterations iterations per repetition (0: as many as Google Benchmark chooses) and the times
// reported in milliseconds.
template<class Function>
benchmark::internal::Benchmark *registerTimed(
    const char *name, Function &&function, int iterations = 0)
{
    benchmark::internal::Benchmark *benchmark
        = benchmark::RegisterBenchmark(name,
            [name = std::string(name), function = std::forward<Function>(function)](
                benchmark::State &state) mutable {
                currentCase() = name;
                beginTimedRun();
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
// without error, by its function name (the name without repetition and thread suffixes). A run
// whose time per iteration falls far below the CPU time Google Benchmark measured on its thread for
// the loop (the case's set-up before the loop left out) is reported as failed, as setIterationTime
// fails each later iteration: this catches the first, and a run of one iteration. A case with a
// failed repetition (failed here or by the case itself) is failed as a whole: its mean, median,
// deviation and variation lines, which Google Benchmark reports in a call of their own after the
// repetitions (and computes from the repetitions it saw pass), print as failed with the first
// failure's message, and none of its times reaches the ratio lines: those print as failed, naming
// the failed case. finish() (the end of every program's main, after its own lines) names every
// failed case with its message last and gives status 1, so that a run with a failed case never
// passes for a sound one.
class BestTimeReporter : public benchmark::ConsoleReporter
{
public:
    // Names every failed case with its message, as the program's last lines, and gives the
    // program's exit status: 1 when a case failed, else 0. Every program's main ends with it.
    int finish() const
    {
        if (failed.empty())
            return 0;
        std::fflush(stdout);
        std::printf("\n");
        for (const auto &failure : failed)
            std::printf("FAILED %s: %s\n", failure.first.c_str(), failure.second.c_str());
        std::fflush(stdout);
        return 1;
    }

    // Whether the case of that run key failed, and the first failure's message (empty if not).
    bool hasFailed(const std::string &key) const { return failed.count(key) != 0; }
    std::string failureOf(const std::string &key) const
    {
        const auto found = failed.find(key);
        return found == failed.end() ? std::string() : found->second;
    }

    void ReportRuns(const std::vector<Run> &reported) override
    {
        std::vector<Run> runs = reported;
        for (Run &run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            const std::string &name = run.run_name.function_name;
            if (run.error_occurred) {
                failed.emplace(runKey(run), run.error_message);
                continue;
            }
            if (run.iterations == 0)
                continue;
            const double iterations = double(run.iterations);
            const std::string message = untimedWorkMessage(name,
                run.real_accumulated_time / iterations, run.cpu_accumulated_time / iterations);
            if (message.empty())
                continue;
            run.error_occurred = true;
            run.error_message = message;
            failed.emplace(runKey(run), message);
        }
        for (Run &run : runs) {
            const auto failure = failed.find(runKey(run));
            if (run.run_type == Run::RT_Aggregate && failure != failed.end()) {
                run.error_occurred = true;
                run.error_message = failure->second;
            }
        }
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0 || run.error_occurred)
                continue;
            const double seconds = run.real_accumulated_time / double(run.iterations);
            const std::string key = runKey(run);
            const auto known = best.find(key);
            if (known == best.end() || seconds < known->second)
                best[key] = seconds;
        }
        for (const auto &failure : failed)
            best.erase(failure.first);
    }

    // Prints "what: <measured> ms / <base> ms = <ratio> (goal)" from the best times of the
    // benchmarks measured and base, after a blank line when spacing asks for one; the parenthesis
    // is left out when goal is empty. A failed case prints "what: failed (<case>: <message>)";
    // nothing is printed when a case did not run (left out by a filter).
    void printRatio(const char *what, const char *measured, const char *base,
        const std::string &goal, RatioSpacing spacing = RatioSpacing::BlankLineBefore) const
    {
        if (printFailed(what, {measured, base}, goal, spacing))
            return;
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
    // blank line when spacing asks for one; a failed case prints as printRatio's does; nothing
    // unless it ran.
    void printTime(const char *what, const char *measured, const std::string &goal,
        RatioSpacing spacing = RatioSpacing::BlankLineBefore) const
    {
        if (printFailed(what, {measured}, goal, spacing))
            return;
        const auto a = best.find(measured);
        if (a == best.end())
            return;
        std::printf(
            "%s%s: %.3f ms", spacing == RatioSpacing::None ? "" : "\n", what, a->second * 1e3);
        if (!goal.empty())
            std::printf(" (%s)", goal.c_str());
        std::printf("\n");
    }

    // Prints "what: failed (<case>: <message>) (goal)" for the first of cases (run keys) that
    // failed; false (nothing printed) when none did. A table of a subclass prints a row of a failed
    // case so, with the row's name as what, in place of its figures.
    bool printFailed(const std::string &what, std::initializer_list<std::string> cases,
        const std::string &goal, RatioSpacing spacing = RatioSpacing::BlankLineBefore) const
    {
        for (const std::string &name : cases) {
            const auto failure = failed.find(name);
            if (failure == failed.end())
                continue;
            std::printf("%s%s: failed (%s: %s)", spacing == RatioSpacing::None ? "" : "\n",
                what.c_str(), name.c_str(), failure->second.c_str());
            if (!goal.empty())
                std::printf(" (%s)", goal.c_str());
            std::printf("\n");
            return true;
        }
        return false;
    }

protected:
    // The name a run's best time and failure are kept by: its function's name. A program whose
    // cases take arguments (one case per grid side, say) keeps them apart by adding those.
    virtual std::string runKey(const Run &run) const { return run.run_name.function_name; }

    std::map<std::string, double> best;
    // The cases with a failed repetition, by run key, with the first failure's message.
    std::map<std::string, std::string> failed;
};

} // namespace BenchSupport
