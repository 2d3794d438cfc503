// Fuzz target of script files (the scripts folder of the storage folder, which downloads fill,
// and the ".ovscript" files the script editors import): the input is a whole file, written as
// "input" into the process's scratch directory and read into a record. Whatever the file, the
// record ends unchanged-flagged and with a uuid that is its own or a script file uuid. The record
// is then saved and the saved file read into a second record, which must equal the first in
// every field; saved once more, it must give the same bytes. The input is also asked whether it is
// one of the paint editor's image-effect script nodes (which the scripts folder holds too), by its
// file and by its bytes with the same answer; a saved script never is one. Read as a file of the
// scripts folder, it gives no record exactly when it is a script node, and otherwise the record
// that load gives when the outside XML reader takes the text, an untouched one when it refuses it.

#include "fuzz_scratch.h"
#include "fuzz_support.h"

#include "ovscript.h"
#include "ovscriptfile.h"

#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace {

const char ScratchPrefix[] = "ovaldra-fuzz-ovscript-";
const QString recordUuid = QStringLiteral("{3f2504e0-4f89-41d3-9a0c-0305e82c3301}");

bool sameFields(const OVScript &a, const OVScript &b)
{
    return a.name() == b.name() && a.className() == b.className() && a.type() == b.type()
        && a.version() == b.version() && a.description() == b.description() && a.code() == b.code()
        && a.uuid() == b.uuid();
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    const std::filesystem::path &directory = FuzzSupport::scratchDirectory(ScratchPrefix);
    FuzzSupport::emptyScratchDirectory(directory);
    const QString folder = QString::fromStdString(directory.string());
    const QString input = folder + QStringLiteral("/input");
    {
        QFile file(input);
        FuzzSupport::require(file.open(QIODevice::WriteOnly), "the input file can be written");
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }

    // The class name as a record made by the editors has it: through the class-name rule, as a
    // read gives it. (A file that is refused leaves it so.)
    OVScript first(recordUuid);
    first.setClassName(QString());
    OVScriptFile::load(&first, input);
    FuzzSupport::require(!first.isChanged(), "a read ends with the record unchanged");
    FuzzSupport::require(first.uuid() == recordUuid || OVScriptFile::isScriptFileUuid(first.uuid()),
        "a stored uuid is taken only when it names a script file");

    const QString saved = folder + QStringLiteral("/saved");
    FuzzSupport::require(OVScriptFile::save(first, saved), "a read record can be saved");
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QString refusal;
    const bool isNode = OVScriptFile::isImageEffectScriptNode(bytes, &refusal);
    FuzzSupport::require(!isNode || refusal.isEmpty(), "a script node is a text the reader takes");
    if (qint64(size) <= OVScriptFile::MaxFileSize) {
        FuzzSupport::require(OVScriptFile::isImageEffectScriptNode(input) == isNode,
            "the file and its bytes give the same answer");
    }
    OVScript stored(recordUuid);
    stored.setClassName(QString());
    const bool isRecord = OVScriptFile::loadStored(&stored, input);
    FuzzSupport::require(isRecord == !OVScriptFile::isImageEffectScriptNode(input),
        "a stored file gives a record unless it is a script node");
    if (isRecord) {
        FuzzSupport::require(!stored.isChanged(), "a stored record ends unchanged");
        OVScript untouched(recordUuid);
        untouched.setClassName(QString());
        FuzzSupport::require(sameFields(stored, refusal.isEmpty() ? first : untouched),
            "a stored record is the loaded one, or untouched when the text is refused");
    }
    FuzzSupport::require(!OVScriptFile::isImageEffectScriptNode(saved),
        "a saved script is no image-effect script node");
    OVScript second(recordUuid);
    OVScriptFile::load(&second, saved);
    FuzzSupport::require(sameFields(first, second), "a saved record reads back equal");

    const QString again = folder + QStringLiteral("/again");
    FuzzSupport::require(OVScriptFile::save(second, again), "a reread record can be saved");
    FuzzSupport::require(bytesOf(again) == bytesOf(saved), "the saved form is stable");
    return 0;
}
