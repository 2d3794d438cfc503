// Fuzz target of the builder document reader over the documents that object templates carry
// (templates are downloaded): the input as UTF-8 text is read into a builder on a window-less
// core, written, the written text read into a second builder and written again, and that text
// read into a third builder and written once more. The component scripts of the documents run
// with a limit of 500 ms per entry; the settings (consent to downloaded code) live in a temporary
// folder of the program's own.
//
// Nothing may stay in its loading state; every written document must be read back; the second
// text must equal the first whenever every component of the first builder lies in its tree (the
// trees of earlier root Component elements stay in the builder's list and bring their code into
// the first text only), and the third text must always equal the second. Inputs whose scripts
// were stopped by the time limit (where the attributes a script declared depend on how far it
// got) are only read.

#include "fuzz_application.h"
#include "fuzz_support.h"

#include "nlprecordingcore.h"

#include "ovbuilder.h"
#include "ovcomponent.h"

#include "ovnlpextensionengine.h"

#include <QCoreApplication>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

class Fixture
{
public:
    Fixture()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("OvaldraFuzz"));
        QCoreApplication::setApplicationName(QStringLiteral("fuzz_builder_document"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
        extensions = std::make_unique<OVNLPExtensionEngine>(extensionFolder.path());
    }

    // A builder as the parser makes one, holding text read in; read tells whether it was.
    std::unique_ptr<OVBuilder> builderOf(const QString &text, bool &read)
    {
        auto builder
            = std::make_unique<OVBuilder>(&core, extensions.get(), QStringLiteral("meter"));
        builder->setScriptTimeLimit(500);
        read = builder->readFromString(text);
        FuzzSupport::require(!builder->isLoading(), "the loading flag is cleared");
        return builder;
    }

    QTemporaryDir settingsFolder;
    QTemporaryDir extensionFolder;
    NlpScene::RecordingCore core;
    std::unique_ptr<OVNLPExtensionEngine> extensions;
};

int treeSize(const OVComponent *component)
{
    if (!component)
        return 0;
    int size = 1;
    for (const OVComponent *child : component->children())
        size += treeSize(child);
    return size;
}

bool stoppedByTheLimit(const OVBuilder &builder)
{
    for (const QString &line : builder.messages()) {
        if (line.contains(QLatin1String("Script aborted")))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    FuzzSupport::ensureGuiApplication("fuzz_builder_document");
    static Fixture fixture;
    const QString text = QString::fromUtf8(FuzzSupport::bytesOf(data, size));

    bool read = false;
    const std::unique_ptr<OVBuilder> first = fixture.builderOf(text, read);
    if (!read)
        return 0;
    const QString firstText = first->writeToString();
    const bool wholeTree = treeSize(first->baseComponent()) == first->components().size();

    const std::unique_ptr<OVBuilder> second = fixture.builderOf(firstText, read);
    FuzzSupport::require(read, "a written document is read back");
    const QString secondText = second->writeToString();

    const std::unique_ptr<OVBuilder> third = fixture.builderOf(secondText, read);
    FuzzSupport::require(read, "a document written twice is read back");
    const QString thirdText = third->writeToString();

    if (stoppedByTheLimit(*first) || stoppedByTheLimit(*second) || stoppedByTheLimit(*third))
        return 0;
    if (wholeTree)
        FuzzSupport::require(secondText == firstText, "read and written again, the same document");
    FuzzSupport::require(thirdText == secondText, "a written document is its own fixed point");
    return 0;
}
