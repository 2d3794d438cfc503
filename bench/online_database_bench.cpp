// Cost of making the online database dialog's rows from a list reply (databaseListRows: every
// entry's fields read, its local counterpart looked up and the versions compared) against the
// step it stands on, reading the reply itself (readApiJson into the variant map), on list
// replies of a round 2,000 and an odd 2,003 entries, half of them installed locally (a quarter
// older, a quarter current). Goal: the rows take at most twice the reading.

#include "bench_support.h"
#include "skin_bench_support.h"

#include "apijsonreader.h"
#include "ovdatabasedialog.h"

#include <QApplication>
#include <QHash>

namespace {

QByteArray uuidOf(int i)
{
    return "{" + QByteArray::number(0x10000000 + i, 16) + "-8b86-d011-b42d-00c04fc964ff}";
}

// A list reply of count entries keyed by id, as the service writes it (compact JSON).
QByteArray listReply(int count)
{
    QByteArray text = "{";
    for (int i = 0; i < count; ++i) {
        if (i)
            text += ',';
        text += "\"" + QByteArray::number(i + 1) + "\":{\"id\":" + QByteArray::number(i + 1)
            + ",\"name\":\"Oak Chair " + QByteArray::number(i) + " \\u00fcber\",\"uuid\":\""
            + uuidOf(i) + "\",\"version\":\"1." + QByteArray::number(i % 20) + "\"}";
    }
    return text + "}";
}

// Every second entry is installed: at "1.0" (older unless the server's is 1.0) or at the
// server's own version.
QHash<QString, QString> localVersions(int count)
{
    QHash<QString, QString> local;
    for (int i = 0; i < count; i += 2)
        local.insert(QString::fromLatin1(uuidOf(i)),
            i % 4 == 0 ? QStringLiteral("1.0") : QStringLiteral("1.%1").arg(i % 20));
    return local;
}

QVariantMap readReply(const QByteArray &bytes)
{
    return readApiJson(QString::fromUtf8(bytes)).toMap();
}

void parse(benchmark::State &state, int count)
{
    const QByteArray bytes = listReply(count);
    for (auto _ : state) {
        const auto start = BenchSupport::Clock::now();
        const QVariantMap reply = readReply(bytes);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (reply.size() != count)
            state.SkipWithError("the reply did not read whole");
        benchmark::DoNotOptimize(reply);
    }
}

void rows(benchmark::State &state, int count)
{
    const QVariantMap reply = readReply(listReply(count));
    const QHash<QString, QString> local = localVersions(count);
    const OVLocalVersionLookup lookup = [&local](const QString &uuid) -> std::optional<QString> {
        const auto found = local.constFind(uuid);
        if (found == local.constEnd())
            return std::nullopt;
        return *found;
    };
    for (auto _ : state) {
        const auto start = BenchSupport::Clock::now();
        const QList<OVDatabaseListRow> made = databaseListRows(reply, lookup);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (made.size() <= count / 2 || made.size() >= count)
            state.SkipWithError("the rows are not the new and updated entries");
        benchmark::DoNotOptimize(made);
    }
}

void parse2000(benchmark::State &state) { parse(state, 2000); }
void rows2000(benchmark::State &state) { rows(state, 2000); }
void parse2003(benchmark::State &state) { parse(state, 2003); }
void rows2003(benchmark::State &state) { rows(state, 2003); }

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    BenchSupport::useProgramSkin();
    BenchSupport::initialize(argc, argv, 5);
    BenchSupport::registerTimed({
        {"rows2000", rows2000, 0},
        {"parse2000", parse2000, 0},
        {"rows2003", rows2003, 0},
        {"parse2003", parse2003, 0},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("rows of a 2000-entry list reply / reading the reply", "rows2000",
        "parse2000", "goal: at most 2");
    reporter.printRatio("rows of a 2003-entry list reply / reading the reply", "rows2003",
        "parse2003", "goal: at most 2", BenchSupport::RatioSpacing::None);
    benchmark::Shutdown();
    return reporter.finish();
}
