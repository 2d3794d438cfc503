// Fuzz target of the "#import " preprocessors of the text-to-scene engine (language extension code
// comes from extension files and downloads; include scripts from the script store). The input is
// UTF-8 text of extension records: a line "@@ <class name>" starts a record and the lines after it
// are its code; text before the first such line is the code of a record without a class name.
// Every record is expanded against all of them, and the first record's code is also run through
// the script include preprocessor with a core that answers each name with the code of the first
// record of that class name. Both must end, leave no directive behind, expand each name at most
// once (the include core is asked once per name) and so grow by no more than every record's code
// once, with two line feeds before each.

#include "fuzz_support.h"

#include "ovnlpextension.h"
#include "ovnlputilities.h"

#include "ltf_core.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

const QString directive = QStringLiteral("#import ");
const QString marker = QStringLiteral("@@ ");

// Answers include names from the records and counts how often each name is asked for.
class RecordCore : public LTCore
{
public:
    QList<LTNGObject *> objectList() const override { return {}; }
    QList<LTNGObject *> selectedObjects() const override { return {}; }
    LTNGObject *selectedObject() const override { return nullptr; }
    void setSelectedObject(LTNGObject *) override { }
    void setSelectedObjects(const QList<LTNGObject *> &) override { }
    void addToSelectedObjects(LTNGObject *) override { }
    void unselectObject(LTNGObject *) override { }
    void removeAllObjects() override { }

    QString dynamicScriptIncludeFetch(QString name, OVNLPStatus *) override
    {
        FuzzSupport::require(!asked.contains(name), "an include name was fetched twice");
        asked.insert(name, 1);
        for (const OVNLPExtension *record : *records) {
            if (record->className() == name)
                return record->code();
        }
        return QString();
    }

    const QList<OVNLPExtension *> *records = nullptr;
    QHash<QString, int> asked;
};

std::vector<std::unique_ptr<OVNLPExtension>> readRecords(const QString &text)
{
    std::vector<std::unique_ptr<OVNLPExtension>> records;
    QStringList code;
    QString className;
    bool started = false;
    const auto finish = [&] {
        if (!started && code.join(QLatin1Char('\n')).isEmpty())
            return;
        records.push_back(std::make_unique<OVNLPExtension>(QStringLiteral("{0}")));
        records.back()->setName(className);
        records.back()->setClassName(className);
        records.back()->setCode(code.join(QLatin1Char('\n')));
    };
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.startsWith(marker)) {
            finish();
            started = true;
            className = line.mid(marker.size());
            code.clear();
        } else {
            code.append(line);
        }
    }
    finish();
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    const QString text = QString::fromUtf8(FuzzSupport::bytesOf(data, size));
    const std::vector<std::unique_ptr<OVNLPExtension>> owned = readRecords(text);
    QList<OVNLPExtension *> records;
    long long everyCode = 0;
    for (const auto &record : owned) {
        records.append(record.get());
        everyCode += 2 + record->code().size();
    }

    for (OVNLPExtension *record : records) {
        const QString before = record->code();
        const QString expanded = OVNLPUtilities::extensionPreprocessor(record, records);
        FuzzSupport::require(!expanded.contains(directive), "an import directive was left");
        FuzzSupport::require(expanded.size() <= before.size() + everyCode,
            "an extension's code was appended more than once");
        FuzzSupport::require(record->code() == before, "the record's own code changed");
    }

    if (!records.isEmpty()) {
        RecordCore core;
        core.records = &records;
        const QString code = records.first()->code();
        const QString included = OVNLPUtilities::scriptIncludePreprocessor(&core, code);
        FuzzSupport::require(!included.contains(directive), "an include directive was left");
        long long bound = code.size();
        for (auto name = core.asked.cbegin(); name != core.asked.cend(); ++name) {
            bound += 2;
            for (const OVNLPExtension *record : records) {
                if (record->className() == name.key()) {
                    bound += record->code().size();
                    break;
                }
            }
        }
        FuzzSupport::require(included.size() <= bound, "included code exceeds what was fetched");
    }
    return 0;
}
