// The document size presets, read from the presets file beside the program and from the user's
// presets in the settings (which any program of the user can write): the input is written as the
// presets file and read by a store made anew over it, then stored as the settings value and read
// again. Every read must end with bounded allocation; every listed name must find its preset, and
// the user presets written back must read back the same.

#include "fuzz_scratch.h"
#include "fuzz_support.h"

#include "document/documentpresets.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QSettings>

#include <cstddef>
#include <cstdint>

namespace {

void ensureApplication()
{
    static const bool made = [] {
        static int argc = 1;
        static char name[] = "fuzz_document_presets";
        static char *argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("OvaldraFuzz"));
        QCoreApplication::setApplicationName(QStringLiteral("DocumentPresets"));
        const QString folder = QString::fromStdString(
            (FuzzSupport::scratchDirectory("fuzz_document_presets_") / "settings").string());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
        return true;
    }();
    Q_UNUSED(made)
}

void checkListed(DocumentPresets *store)
{
    const QMap<QString, QStringList> listed = store->allPresets();
    for (auto category = listed.cbegin(); category != listed.cend(); ++category) {
        for (const QString &name : category.value())
            FuzzSupport::require(store->sizeTemplateAt(name).isValid(),
                "every listed name finds a preset of a known unit");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    ensureApplication();
    const QByteArray bytes = FuzzSupport::bytesOf(data, size);
    const std::filesystem::path &scratch = FuzzSupport::scratchDirectory("fuzz_document_presets_");
    const QString file = QString::fromStdString((scratch / "document_presets.xml").string());
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return 0;
        out.write(bytes);
    }
    QSettings().remove(DocumentPresets::SETTINGS_KEY);
    checkListed(DocumentPresets::reload(file));

    QSettings().setValue(DocumentPresets::SETTINGS_KEY, bytes);
    DocumentPresets *store = DocumentPresets::reload(QString());
    checkListed(store);
    QBuffer written;
    written.open(QIODevice::WriteOnly);
    store->writeToXML(&written);
    const int users = store->customPresets().size();
    QSettings().setValue(DocumentPresets::SETTINGS_KEY, written.data());
    DocumentPresets *again = DocumentPresets::reload(QString());
    FuzzSupport::require(
        again->customPresets().size() == users, "the user presets written back read back the same");
    QBuffer rewritten;
    rewritten.open(QIODevice::WriteOnly);
    again->writeToXML(&rewritten);
    FuzzSupport::require(
        rewritten.data() == written.data(), "the user presets written back read back the same");
    return 0;
}
