// The text-to-scene tokenizer: setting a text of 20,000 words (and an odd 4,999) on a parse
// instance without core, against the bare white-space split the tokenizer stands on,
// QString::simplified().split(' ') of the same text. The text mixes the forms the tokenizer
// treats: upper case, commas and full stops against words and numbers, quoted names, line breaks.

#include "bench_support.h"

#include "ovnlpinstance.h"

#include <QString>
#include <QStringList>

namespace {

// words words of sentence-like text, a line break after every twelfth.
QString makeText(int words)
{
    static const char *const forms[] = {"A", "Red", "Car,a", "table.", "\"Big", "Box\"", "1.5", "m",
        "John's", "on", "the", "1,5", "chairs...", "Lamp.The", "2.5m", "of"};
    const int formCount = int(sizeof(forms) / sizeof(forms[0]));
    QString text;
    for (int i = 0; i < words; ++i) {
        text.append(QLatin1String(forms[i % formCount]));
        text.append(i % 12 == 11 ? QLatin1Char('\n') : QLatin1Char(' '));
    }
    return text;
}

void tokenize(benchmark::State &state, int words)
{
    const QString text = makeText(words);
    for (auto _ : state) {
        OVNLPInstance instance(text, nullptr, nullptr, 0);
        const auto start = BenchSupport::Clock::now();
        instance.setText(text);
        benchmark::DoNotOptimize(instance.tokens().size());
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        state.counters["tokens"] = double(instance.tokens().size());
    }
}

void simplifiedSplit(benchmark::State &state, int words)
{
    const QString text = makeText(words);
    for (auto _ : state) {
        const auto start = BenchSupport::Clock::now();
        const QStringList parts = text.simplified().split(QLatin1Char(' '));
        benchmark::DoNotOptimize(parts.size());
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        state.counters["tokens"] = double(parts.size());
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    BenchSupport::registerTimed({
        {"setText20000", [](benchmark::State &state) { tokenize(state, 20000); }, 0},
        {"split20000", [](benchmark::State &state) { simplifiedSplit(state, 20000); }, 0},
        {"setText4999", [](benchmark::State &state) { tokenize(state, 4999); }, 0},
        {"split4999", [](benchmark::State &state) { simplifiedSplit(state, 4999); }, 0},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("setText of a 20,000-word text / simplified().split(' ') of it",
        "setText20000", "split20000", "goal <= 8");
    reporter.printRatio("setText of a 4,999-word text / simplified().split(' ') of it",
        "setText4999", "split4999", "");
    benchmark::Shutdown();
    return reporter.finish();
}
