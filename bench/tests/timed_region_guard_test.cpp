// The guard of manually timed iterations (BenchSupport::setIterationTime and BestTimeReporter) on
// three small benchmarks run through Google Benchmark itself: a region that times nothing, a region
// of a microsecond beside ten milliseconds of untimed work in the same iteration, and an honest
// region. Each runs in both loop forms (range-for and KeepRunning) with one, five and automatic
// iterations: the first two must fail with a message naming them, the third must pass.

#include "bench_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

namespace {

// A case's name as a test name: every character that is not a letter or digit becomes "_".
template<typename Param>
std::string caseTestName(const testing::TestParamInfo<Param> &info)
{
    std::string name = info.param.name;
    for (char &character : name)
        character = std::isalnum(static_cast<unsigned char>(character)) ? character : '_';
    return name;
}

// Spins on the thread's CPU clock until it has used the given seconds.
void useCpu(double seconds)
{
    const double end = BenchSupport::threadCpuSeconds() + seconds;
    while (BenchSupport::threadCpuSeconds() < end) { }
}

enum class Region { Empty, MicrosecondBesideUntimedWork, Honest };
enum class Loop { RangeFor, KeepRunning };

// More iterations than any run of a failing case may get: the guard stops it at its second.
constexpr int IterationsBeforeGivingUp = 100;

void timedIteration(benchmark::State &state, Region region, int &iterations)
{
    if (++iterations > IterationsBeforeGivingUp) {
        state.SkipWithError("the guard let the case run on");
        return;
    }
    switch (region) {
    case Region::Empty: {
        // The clock is read twice before the region, untimed: the region's own two readings then
        // find its code and data in the caches. On a loaded machine the first readings after
        // another process ran on the core take ten times a warm empty region, which the guard
        // would take for work.
        BenchSupport::Clock::now();
        BenchSupport::Clock::now();
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        break;
    }
    case Region::MicrosecondBesideUntimedWork: {
        useCpu(10e-3);
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        useCpu(1e-6);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        break;
    }
    case Region::Honest: {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        useCpu(2e-3);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        break;
    }
    }
}

void runCase(benchmark::State &state, Region region, Loop loop)
{
    int iterations = 0;
    // A set-up before the loop is the case's own: it is never taken for untimed work of an
    // iteration.
    useCpu(region == Region::Honest ? 20e-3 : 0.0);
    if (loop == Loop::RangeFor) {
        for (auto _ : state)
            timedIteration(state, region, iterations);
    } else {
        while (state.KeepRunning())
            timedIteration(state, region, iterations);
    }
}

struct Case
{
    const char *name;
    Region region;
    Loop loop;
    int iterations; // 0: as many as Google Benchmark chooses
    bool fails;
    const char *message; // what the failure says after the case's name
};

const Case Cases[] = {
    {"Empty/range_for/1", Region::Empty, Loop::RangeFor, 1, true, "it times nothing"},
    {"Empty/range_for/5", Region::Empty, Loop::RangeFor, 5, true, "it times nothing"},
    {"Empty/range_for/auto", Region::Empty, Loop::RangeFor, 0, true, "it times nothing"},
    {"Empty/keep_running/1", Region::Empty, Loop::KeepRunning, 1, true, "it times nothing"},
    {"Empty/keep_running/auto", Region::Empty, Loop::KeepRunning, 0, true, "it times nothing"},
    {"Microsecond/range_for/1", Region::MicrosecondBesideUntimedWork, Loop::RangeFor, 1, true,
        "the work runs outside the timed region"},
    {"Microsecond/range_for/5", Region::MicrosecondBesideUntimedWork, Loop::RangeFor, 5, true,
        "the work runs outside the timed region"},
    {"Microsecond/range_for/auto", Region::MicrosecondBesideUntimedWork, Loop::RangeFor, 0, true,
        "the work runs outside the timed region"},
    {"Microsecond/keep_running/1", Region::MicrosecondBesideUntimedWork, Loop::KeepRunning, 1, true,
        "the work runs outside the timed region"},
    {"Microsecond/keep_running/auto", Region::MicrosecondBesideUntimedWork, Loop::KeepRunning, 0,
        true, "the work runs outside the timed region"},
    {"Honest/range_for/1", Region::Honest, Loop::RangeFor, 1, false, nullptr},
    {"Honest/range_for/5", Region::Honest, Loop::RangeFor, 5, false, nullptr},
    {"Honest/keep_running/auto", Region::Honest, Loop::KeepRunning, 0, false, nullptr},
};

void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

class TimedRegionGuard : public testing::TestWithParam<Case>
{
public:
    static void SetUpTestSuite()
    {
        // The clock's first readings in a process are slow: the guard's measure of an empty
        // region is taken before any case runs.
        BenchSupport::shortestRegionSeconds();
        for (const Case &c : Cases) {
            benchmark::internal::Benchmark *benchmark = BenchSupport::registerTimed(
                c.name, [c](benchmark::State &state) { runCase(state, c.region, c.loop); },
                c.iterations);
            // Short automatic runs: the honest case needs no more to pass.
            if (c.iterations == 0)
                benchmark->MinTime(0.05);
        }
    }
};

// The report of one case run alone through the guard's reporter.
std::string report(const Case &c)
{
    std::ostringstream output;
    std::ostringstream errors;
    BenchSupport::BestTimeReporter reporter;
    reporter.SetOutputStream(&output);
    reporter.SetErrorStream(&errors);
    // Google Benchmark adds the iterations and the manual time to the name.
    const std::string filter = std::string("^") + c.name + "/";
    EXPECT_EQ(benchmark::RunSpecifiedBenchmarks(&reporter, filter), 1u) << c.name;
    return output.str();
}

// A failing case is run up to five times until it fails: the thread may lose the processor in
// the middle of the one timed microsecond of a run of one iteration, so that its region takes
// longer than the untimed work, or in the middle of an empty region (a guard that cannot fail the
// case fails none of the five).
constexpr int RunsOfAFailingCase = 5;

TEST_P(TimedRegionGuard, FailsTheCasesWhoseRegionHoldsNoWork)
{
    const Case &c = GetParam();
    std::string text = report(c);
    for (int run = 1; c.fails && run < RunsOfAFailingCase; ++run) {
        if (text.find("ERROR OCCURRED") != std::string::npos)
            break;
        text = report(c);
    }
    if (c.fails) {
        const std::string expected = std::string(c.name) + ": a timed iteration took";
        EXPECT_NE(text.find("ERROR OCCURRED"), std::string::npos) << text;
        EXPECT_NE(text.find(expected), std::string::npos) << text;
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
    } else {
        EXPECT_EQ(text.find("ERROR OCCURRED"), std::string::npos) << text;
        EXPECT_NE(text.find(c.name), std::string::npos) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TimedRegionGuard, testing::ValuesIn(Cases), caseTestName<Case>);

} // namespace

namespace {

// The same guard over cases of three repetitions: a case with a failed repetition (failed by the
// reporter on its first iteration, by setIterationTime at its second, or in one repetition only)
// prints its mean and median as failed too, never as figures; an honest case prints them as usual.
enum class Repeated {
    MicrosecondOfOneIteration,
    EmptyOfFiveIterations,
    EmptySecondRepetition,
    Honest
};

struct RepeatedCase
{
    const char *name;
    Repeated kind;
    int iterations;
    bool fails;
};

const RepeatedCase RepeatedCases[] = {
    {"Repeated/Microsecond/1", Repeated::MicrosecondOfOneIteration, 1, true},
    {"Repeated/Empty/5", Repeated::EmptyOfFiveIterations, 5, true},
    {"Repeated/EmptySecond/5", Repeated::EmptySecondRepetition, 5, true},
    {"Repeated/Honest/5", Repeated::Honest, 5, false},
};

void PrintTo(const RepeatedCase &c, std::ostream *out)
{
    *out << c.name;
}

// The repetitions each case has run so far, by its place in RepeatedCases.
int g_repetitions[sizeof RepeatedCases / sizeof RepeatedCases[0]] = {};

void runRepeated(benchmark::State &state, size_t index)
{
    const RepeatedCase &c = RepeatedCases[index];
    const int repetition = ++g_repetitions[index];
    Region region = Region::Honest;
    if (c.kind == Repeated::MicrosecondOfOneIteration)
        region = Region::MicrosecondBesideUntimedWork;
    else if (c.kind == Repeated::EmptyOfFiveIterations)
        region = Region::Empty;
    else if (c.kind == Repeated::EmptySecondRepetition && repetition % 3 == 2)
        region = Region::Empty;
    runCase(state, region, Loop::RangeFor);
}

class TimedRegionGuardAggregates : public testing::TestWithParam<RepeatedCase>
{
public:
    static void SetUpTestSuite()
    {
        BenchSupport::shortestRegionSeconds();
        for (size_t i = 0; i < sizeof RepeatedCases / sizeof RepeatedCases[0]; ++i) {
            BenchSupport::registerTimed(
                RepeatedCases[i].name, [i](benchmark::State &state) { runRepeated(state, i); },
                RepeatedCases[i].iterations)
                ->Repetitions(3);
        }
    }
};

// The lines of a report that are aggregates of repetitions ("_mean", "_median").
std::vector<std::string> aggregateLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("_mean") != std::string::npos || line.find("_median") != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

TEST_P(TimedRegionGuardAggregates, AFailedRepetitionFailsTheAggregates)
{
    const RepeatedCase &c = GetParam();
    std::string text;
    for (int run = 0; run < RunsOfAFailingCase; ++run) {
        std::ostringstream output;
        std::ostringstream errors;
        BenchSupport::BestTimeReporter reporter;
        reporter.SetOutputStream(&output);
        reporter.SetErrorStream(&errors);
        const std::string filter = std::string("^") + c.name + "/";
        ASSERT_EQ(benchmark::RunSpecifiedBenchmarks(&reporter, filter), 1u) << c.name;
        text = output.str();
        if (!c.fails || text.find("ERROR OCCURRED") != std::string::npos)
            break;
    }
    const std::vector<std::string> aggregates = aggregateLines(text);
    if (c.fails) {
        ASSERT_NE(text.find("ERROR OCCURRED"), std::string::npos) << text;
        // Every aggregate Google Benchmark reports (none when fewer than two repetitions passed)
        // is failed.
        for (const std::string &line : aggregates)
            EXPECT_NE(line.find("ERROR OCCURRED"), std::string::npos) << text;
        if (c.kind == Repeated::MicrosecondOfOneIteration
            || c.kind == Repeated::EmptySecondRepetition)
            EXPECT_EQ(aggregates.size(), 2u) << text;
    } else {
        EXPECT_EQ(text.find("ERROR OCCURRED"), std::string::npos) << text;
        ASSERT_EQ(aggregates.size(), 2u) << text;
        for (const std::string &line : aggregates)
            EXPECT_NE(line.find(" ms "), std::string::npos) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TimedRegionGuardAggregates, testing::ValuesIn(RepeatedCases),
    caseTestName<RepeatedCase>);

} // namespace

// After a run with a failed case, a ratio or time line of it prints as failed, naming the case
// and why, instead of vanishing; finish() names the failed case as the last line and gives status
// 1. A run of sound cases prints its lines and finishes with 0.
class BestTimeReporterLines : public testing::Test
{
public:
    static void SetUpTestSuite()
    {
        BenchSupport::shortestRegionSeconds();
        // A case that fails by itself (the guard's own failures are checked above).
        BenchSupport::registerTimed(
            "LinesBroken",
            [](benchmark::State &state) {
                for (auto _ : state)
                    state.SkipWithError("LinesBroken: broken on purpose");
            },
            1);
        BenchSupport::registerTimed(
            "LinesHonest",
            [](benchmark::State &state) { runCase(state, Region::Honest, Loop::RangeFor); }, 1);
    }
};

TEST_F(BestTimeReporterLines, AFailedCasePrintsAsFailedAndFinishesTheProgramWithAnError)
{
    const std::string failing = "LinesBroken";
    const std::string honest = "LinesHonest";
    for (bool withFailure : {true, false}) {
        SCOPED_TRACE(withFailure);
        std::ostringstream output;
        std::ostringstream errors;
        BenchSupport::BestTimeReporter reporter;
        reporter.SetOutputStream(&output);
        reporter.SetErrorStream(&errors);
        const std::string filter
            = withFailure ? "^(" + failing + "|" + honest + ")/" : "^" + honest + "/";
        ASSERT_EQ(benchmark::RunSpecifiedBenchmarks(&reporter, filter), withFailure ? 2u : 1u);
        ASSERT_EQ(reporter.hasFailed(failing), withFailure) << output.str();
        testing::internal::CaptureStdout();
        reporter.printRatio("honest over empty", honest.c_str(), failing.c_str(), "goal <= 1");
        reporter.printTime("honest alone", honest.c_str(), "");
        // A table's row, its cases named at run time: the first of them that failed is named.
        const bool rowPrinted = reporter.printFailed(
            "row of " + honest, {honest, failing}, "", BenchSupport::RatioSpacing::None);
        const int status = reporter.finish();
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("honest alone: "), std::string::npos) << printed;
        EXPECT_EQ(rowPrinted, withFailure);
        EXPECT_EQ(printed.find("row of " + honest) != std::string::npos, withFailure) << printed;
        if (withFailure) {
            EXPECT_EQ(status, 1);
            EXPECT_NE(printed.find("\nrow of " + honest + ": failed (" + failing + ": " + failing
                          + ": broken on purpose)\n"),
                std::string::npos)
                << printed;
            EXPECT_NE(printed.find("honest over empty: failed (" + failing + ": " + failing
                          + ": broken on purpose"),
                std::string::npos)
                << printed;
            // The last line names the failed case.
            const std::size_t last = printed.rfind('\n', printed.size() - 2);
            EXPECT_EQ(printed.compare(last + 1, 7 + failing.size(), "FAILED " + failing), 0)
                << printed;
        } else {
            EXPECT_EQ(status, 0);
            // Not run: no line at all.
            EXPECT_EQ(printed.find("honest over empty"), std::string::npos) << printed;
            EXPECT_EQ(printed.find("FAILED"), std::string::npos) << printed;
        }
    }
}
