// Fuzz target of the script engine's import resolution (OVScriptEngine::preprocessor), which
// joins a script's text with the records its "#import " directives name: scripts come from the
// storage folder's "scripts", which downloads fill, and from the editors' imports.
//
// The input is UTF-8 text: the main script's code (section "Main"), then records, each starting
// on a header line "@@@ <name>" (or "@@@+ <name>" for an Include script) and running to the next
// header line; in a name, "\n" stands for a line break. Nothing runs. The resolution must end,
// and unless it stopped at too many imports (an empty text): no directive is left, the sections
// are the main text and then imported records, each with that record's line count, and the rows
// add up: sections follow one another without separator, each after the first sharing its first
// row with the last row of the one before, so the resolved text has exactly the sum of the line
// counts less one per section after the first.

#include "fuzz_scratch.h"
#include "fuzz_support.h"

#include "ovscript.h"
#include "ovscriptengine.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace {

const char ScratchPrefix[] = "ovaldra-fuzz-imports-";
const QString MainName = QStringLiteral("Main");
const QString Header = QStringLiteral("@@@");
// More records than this are left out of an input: the store is searched once per directive.
constexpr int MaxRecords = 64;
// The engine's bound on the imports of one build.
constexpr int MaxImports = 1000;

int lineCount(const QString &text)
{
    return text.count(QLatin1Char('\n')) + 1;
}

// One engine for the process, without an application core, over an empty storage folder (the
// scratch directory), so that the store holds only what the inputs add.
OVScriptEngine &engine()
{
    static OVScriptEngine *const instance = [] {
        const std::filesystem::path &directory = FuzzSupport::scratchDirectory(ScratchPrefix);
        FuzzSupport::emptyScratchDirectory(directory);
        qputenv("OVALDRA_STORAGE_DIR", QByteArray::fromStdString(directory.string()));
        return new OVScriptEngine(nullptr);
    }();
    return *instance;
}

struct Input
{
    QString main;
    QList<OVScript *> records;
};

// Splits the input into the main code and the records (not yet in the store).
Input parse(const QString &text)
{
    Input input;
    QStringList codes {QString()};
    bool first = true;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(Header) && input.records.size() < MaxRecords) {
            const bool include = line.startsWith(Header + QLatin1Char('+'));
            QString name = line.mid(Header.size() + (include ? 1 : 0));
            if (name.startsWith(QLatin1Char(' ')))
                name.remove(0, 1);
            name.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
            auto *record = new OVScript;
            record->setType(include ? OVScript::Include : OVScript::Generic);
            record->setName(name);
            input.records.append(record);
            codes.append(QString());
            first = true;
            continue;
        }
        if (!first)
            codes.last() += QLatin1Char('\n');
        codes.last() += line;
        first = false;
    }
    input.main = codes.first();
    for (int i = 0; i < input.records.size(); ++i)
        input.records.at(i)->setCode(codes.at(i + 1));
    return input;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    OVScriptEngine &host = engine();
    host.clear();
    const Input input = parse(QString::fromUtf8(reinterpret_cast<const char *>(data), int(size)));
    for (OVScript *record : input.records)
        host.addScript(record);

    host.clearLogs();
    const QString resolved = host.preprocessor(MainName, input.main);
    const QList<int> &counts = host.sectionLineCounts();
    const QStringList &names = host.sectionNames();

    FuzzSupport::require(counts.size() == names.size(), "one line count per section name");
    FuzzSupport::require(
        !names.isEmpty() && names.first() == MainName && counts.first() == lineCount(input.main),
        "the main text is the first section, with its line count");
    // The stop is the last message of its build.
    if (host.errorLog().endsWith(QStringLiteral(": Too many imports."))) {
        FuzzSupport::require(resolved.isEmpty(), "a build stopped at too many imports has no text");
        FuzzSupport::require(
            names.size() == MaxImports + 1, "the stop comes at the first import past the bound");
        host.clear();
        return 0;
    }
    FuzzSupport::require(names.size() <= MaxImports + 1, "no more imports than the bound");
    FuzzSupport::require(
        !resolved.contains(QStringLiteral("#import ")), "every directive is resolved");
    for (int i = 1; i < names.size(); ++i) {
        const OVScript *record = nullptr;
        for (int k = 0; k < host.scriptCount() && !record; ++k) {
            if (host.scriptAt(k)->name() == names.at(i))
                record = host.scriptAt(k);
        }
        FuzzSupport::require(record, "every later section is a record of the store");
        FuzzSupport::require(counts.at(i) == lineCount(record->code()),
            "a record's section has the line count of the first record of its name");
    }
    int rows = 0;
    for (int count : counts)
        rows += count;
    rows -= counts.size() - 1;
    FuzzSupport::require(lineCount(resolved) == rows,
        "the resolved text has the sections' rows, neighbours sharing one");
    host.clear();
    return 0;
}
