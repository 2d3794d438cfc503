#pragma once

// What the comparison benchmarks share: Google Benchmark set up for repetitions interleaved at
// random, so that drift of the machine's speed hits both sides of a ratio alike, and a console
// reporter that keeps every benchmark's best time per iteration for the ratio tables printed
// after the run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace BenchSupport {

// The clock of manually timed iterations, and the seconds since a point of it.
using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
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

protected:
    std::map<std::string, double> best;
};

} // namespace BenchSupport
