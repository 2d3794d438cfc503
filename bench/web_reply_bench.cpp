// Cost of reading a web service reply: the client's reader (readApiJson, numbers kept as their
// text, nesting bounded) against Qt's own JSON reader turned into the same variant tree
// (QJsonDocument::fromJson, then toVariant), on search replies of a round 1000 and an odd 1021
// hits with names, uuids, versions and a number each. The peer runs in the same program.

#include "bench_support.h"

#include "apijsonreader.h"

#include <QCoreApplication>
#include <QJsonDocument>

namespace {

// A search reply of count hits, as the service writes it (compact JSON).
QByteArray searchReply(int count)
{
    QByteArray text = "[";
    for (int i = 0; i < count; ++i) {
        if (i)
            text += ',';
        text += "{\"name\":\"Oak Chair " + QByteArray::number(i) + " \\u00fcber\",\"uuid\":\"{"
            + QByteArray::number(0x10000000 + i, 16)
            + "-8b86-d011-b42d-00c04fc964ff}\",\"version\":\"01." + QByteArray::number(i % 1000)
            + "\",\"id\":" + QByteArray::number(i + 1) + "}";
    }
    return text + "]";
}

template<class Read>
void readReply(benchmark::State &state, int count, Read read)
{
    const QByteArray bytes = searchReply(count);
    for (auto _ : state) {
        const auto start = BenchSupport::Clock::now();
        const QVariant value = read(bytes);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (value.toList().size() != count)
            state.SkipWithError("the reply did not read whole");
        benchmark::DoNotOptimize(value);
    }
}

QVariant clientReader(const QByteArray &bytes)
{
    return readApiJson(QString::fromUtf8(bytes));
}

QVariant qtReader(const QByteArray &bytes)
{
    return QJsonDocument::fromJson(bytes).toVariant();
}

void client1000(benchmark::State &state) { readReply(state, 1000, clientReader); }
void qt1000(benchmark::State &state) { readReply(state, 1000, qtReader); }
void client1021(benchmark::State &state) { readReply(state, 1021, clientReader); }
void qt1021(benchmark::State &state) { readReply(state, 1021, qtReader); }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    BenchSupport::initialize(argc, argv, 5);
    BenchSupport::registerTimed({
        {"readApiJson1000", client1000, 0},
        {"qtJson1000", qt1000, 0},
        {"readApiJson1021", client1021, 0},
        {"qtJson1021", qt1021, 0},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("search reply of 1000 hits: client reader / Qt's reader", "readApiJson1000",
        "qtJson1000", "");
    reporter.printRatio("search reply of 1021 hits: client reader / Qt's reader", "readApiJson1021",
        "qtJson1021", "", BenchSupport::RatioSpacing::None);
    benchmark::Shutdown();
    return reporter.finish();
}
