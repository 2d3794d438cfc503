// The expression parser: 60 patterns (literal words and slots after a literal first word, a few
// starting with a slot) searched over a 5,000-token text in which none matches, against the word
// utility's sweep of the same patterns' first words at every position,
// OVNLPUtilities::checkForWordAtPos, the least any search for these patterns must do.

#include "bench_support.h"

#include "ovnlpexpparser.h"
#include "ovnlpinstance.h"
#include "ovnlputilities.h"

#include <QString>
#include <QStringList>

namespace {

const int TokenCount = 5000;

QStringList makePatterns()
{
    static const char *const heads[] = {"next", "beside", "under", "over", "behind", "near",
        "inside", "around", "along", "across", "facing", "against", "between", "among", "within",
        "outside", "below", "above", "onto", "toward"};
    QStringList patterns;
    for (int i = 0; i < 20; ++i) {
        const QString head = QLatin1String(heads[i]);
        patterns.append(head + QStringLiteral(" to {noun}"));
        patterns.append(head + QStringLiteral(" {lu} {dir} of {noun}"));
        patterns.append(head + QStringLiteral(" the {noun} at {vector}"));
    }
    // A few starting with a slot, read at every position.
    patterns[3] = QStringLiteral("{lu} {dir} of {noun}");
    patterns[13] = QStringLiteral("{int} times {noun}");
    patterns[23] = QStringLiteral("{float} units {dir}");
    return patterns;
}

// Words that none of the patterns' literals is, without numbers.
QString makeText()
{
    static const char *const words[] = {"a", "red", "car", "table", "with", "the", "lamp", "and",
        "chair", "on", "floor", "of", "wood", "big", "box", "is"};
    QString text;
    for (int i = 0; i < TokenCount; ++i) {
        text.append(QLatin1String(words[(i * 7 + i / 16) % 16]));
        text.append(QLatin1Char(' '));
    }
    return text;
}

void expressionSearch(benchmark::State &state)
{
    const QString text = makeText();
    const QStringList patterns = makePatterns();
    OVNLPInstance::setLengthUnits({QStringLiteral("m")});
    OVNLPInstance::setDirections({QStringLiteral("left")});
    OVNLPInstance instance(text, nullptr, nullptr, 0);
    instance.setText(text);
    for (auto _ : state) {
        int start = 0;
        int end = instance.tokens().size();
        const auto begin = BenchSupport::Clock::now();
        benchmark::DoNotOptimize(instance.parser().findExpression(start, end, patterns, false));
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(begin));
        state.counters["tokens"] = double(instance.tokens().size());
    }
}

void firstWordSweep(benchmark::State &state)
{
    const QString text = makeText();
    QStringList firstWords;
    for (const QString &pattern : makePatterns())
        firstWords.append(pattern.section(QLatin1Char(' '), 0, 0));
    OVNLPInstance instance(text, nullptr, nullptr, 0);
    instance.setText(text);
    for (auto _ : state) {
        const int count = instance.tokens().size();
        int found = 0;
        const auto begin = BenchSupport::Clock::now();
        for (int pos = 0; pos < count; ++pos) {
            int last = -1;
            found += OVNLPUtilities::checkForWordAtPos(&instance, firstWords, pos, last) ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(begin));
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    BenchSupport::registerTimed({
        {"findExpression60x5000", expressionSearch, 0},
        {"firstWordSweep60x5000", firstWordSweep, 0},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("findExpression of 60 patterns over 5,000 tokens without a match / "
                        "checkForWordAtPos of their first words at every position",
        "findExpression60x5000", "firstWordSweep60x5000", "goal <= 6");
    benchmark::Shutdown();
    return reporter.finish();
}
