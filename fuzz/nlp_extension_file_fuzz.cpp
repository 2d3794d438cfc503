// Fuzz target of language extension files (the storage folder's "nlpextensions_v2", which
// downloads fill): the input is a whole file, written as "input" into the process's scratch
// directory and read into an extension, which must end unchanged-flagged. Its patterns are
// expanded (which must end, stay within 4,096 patterns and leave a pattern without brackets as it
// is, or give nothing past the bound). The extension is then saved into the store below the
// scratch directory and the saved file read into a second extension, which must equal the first in
// every field (the patterns in their stored form: an only pattern that is empty is stored as
// none); a store opened on the folder must find just that extension, equal again, or none when
// its patterns pass the bound.

#include "fuzz_scratch.h"
#include "fuzz_support.h"

#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace {

const char ScratchPrefix[] = "ovaldra-fuzz-nlpextension-";
const QString extensionUuid = QStringLiteral("{3f2504e0-4f89-41d3-9a0c-0305e82c3302}");

bool sameFields(const OVNLPExtension &a, const OVNLPExtension &b)
{
    const QString separator = QStringLiteral("::");
    return a.uuid() == b.uuid() && a.name() == b.name() && a.className() == b.className()
        && a.version() == b.version() && a.type() == b.type() && a.description() == b.description()
        && a.code() == b.code()
        && a.supportedLanguage(false).join(separator) == b.supportedLanguage(false).join(separator);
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

    OVNLPExtensionEngine store(folder);
    FuzzSupport::require(store.extensionCount() == 0, "an empty folder holds no extension");
    // The class name as every read gives it: through the class-name rule (a file that is not
    // read leaves it so).
    OVNLPExtension first(extensionUuid);
    first.setClassName(QString());
    store.loadExtensionFromFile(&first, input);
    FuzzSupport::require(!first.isChanged(), "a read ends with the extension unchanged");

    const QStringList patterns = first.supportedLanguage(false);
    const QStringList expanded = first.supportedLanguage(true);
    const bool used = first.isLanguageWithinBound();
    if (used) {
        for (const QString &pattern : patterns) {
            if (!pattern.contains(QLatin1Char('(')) && !pattern.contains(QLatin1Char('[')))
                FuzzSupport::require(
                    expanded.contains(pattern), "a plain pattern expands to itself");
        }
        FuzzSupport::require(expanded.size() >= patterns.size(), "every pattern gives an entry");
        FuzzSupport::require(expanded.size() <= OVNLPExtension::MaximumExpandedPatterns,
            "the expansion stays within its bound");
    } else {
        FuzzSupport::require(expanded.isEmpty(), "an extension past the bound expands to nothing");
    }

    FuzzSupport::require(store.saveExtensionToFile(&first), "a read extension can be saved");
    // Writing adds what the input left out (the document type, indentation, attributes): a file
    // near the size limit may then be over it and rightly not be read again.
    if (QFileInfo(store.extensionFolder() + extensionUuid).size()
        > OVNLPExtensionEngine::MaxExtensionFileSize)
        return 0;
    OVNLPExtension second(extensionUuid);
    store.loadExtensionFromFile(&second, store.extensionFolder() + extensionUuid);
    FuzzSupport::require(sameFields(first, second), "a saved extension reads back equal");

    OVNLPExtensionEngine reopened(folder);
    // An extension past the expansion bound is not taken.
    FuzzSupport::require(
        reopened.extensionCount() == (used ? 1 : 0), "the store finds the saved extension");
    if (used)
        FuzzSupport::require(sameFields(first, *reopened.extensionAt(0)),
            "the store reads the saved extension equal");
    return 0;
}
