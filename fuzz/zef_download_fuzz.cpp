// Fuzz target of what the image-effect tool takes from the web service before anything is
// written: downloaded content, listed versions and listed uuids. Byte 0 picks the check, the rest
// is the input:
// - 0: project content; what is accepted loads as a valid installed project.
// - 1: script-node content; what is accepted reads as a script-node file.
// - 2: two version texts split at the first NUL; the order is antisymmetric and a text equals
//   itself.
// - 3: a listed uuid; an installable one names a file directly in its folder, any other names
//   none, and nothing is made outside the folder.

#include <ltu_versiontext.h>
#include "fuzz_application.h"
#include "fuzz_support.h"

#include "effects/zefinstall.h"
#include "effects/zefprojectfiles.h"
#include "effects/zefscriptnode.h"

#include "ltf_template.h"
#include "ltzn_nodegraph.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

const QString Uuid = QStringLiteral("{6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b}");

void fuzzContent(bool scriptNode, const QByteArray &bytes)
{
    static LTZEFNodes::ZEFNodeGraph root(nullptr);
    if (!ZefInstall::contentAcceptable(scriptNode, bytes, Uuid, &root, nullptr))
        return;
    if (scriptNode) {
        const std::unique_ptr<ZEFScriptNode> record(
            ZefProjectFiles::readScriptNodeBytes(bytes, Uuid));
        FuzzSupport::require(record != nullptr, "accepted script-node content reads as one");
        return;
    }
    static QTemporaryDir folder;
    const QString path = folder.filePath(Uuid);
    {
        QFile file(path);
        FuzzSupport::require(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(),
            "the scratch file is written");
    }
    auto *graph = new LTZEFNodes::ZEFNodeGraph(&root);
    std::unique_ptr<LTTemplate> project(ZefProjectFiles::readInstalledProject(path, graph));
    FuzzSupport::require(project && project->isValid(), "accepted project content loads as valid");
    project.reset();
    delete graph;
}

void fuzzVersions(const QByteArray &bytes)
{
    const int split = bytes.indexOf('\0');
    const QString a = QString::fromUtf8(split < 0 ? bytes : bytes.left(split));
    const QString b = QString::fromUtf8(split < 0 ? QByteArray() : bytes.mid(split + 1));
    const int forward = VAZevir::compareVersionTexts(a, b);
    FuzzSupport::require(forward >= -1 && forward <= 1, "the order is -1, 0 or 1");
    FuzzSupport::require(
        forward == -VAZevir::compareVersionTexts(b, a), "the order is antisymmetric");
    FuzzSupport::require(VAZevir::compareVersionTexts(a, a) == 0, "a text equals itself");
}

void fuzzUuid(const QByteArray &bytes)
{
    static QTemporaryDir top;
    const QString folder = top.filePath(QStringLiteral("storage/templates"));
    QDir().mkpath(folder);
    const QString uuid = QString::fromUtf8(bytes);
    const QString target = ZefInstall::targetPath(folder, uuid, nullptr);
    if (ZefInstall::isInstallableUuid(uuid)) {
        FuzzSupport::require(
            QFileInfo(target).absolutePath() == QFileInfo(folder).canonicalFilePath()
                && QFileInfo(target).fileName() == uuid,
            "an installable uuid names a file directly in its folder");
    } else {
        FuzzSupport::require(target.isEmpty(), "any other text names none");
    }
    FuzzSupport::require(QDir(top.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
            == QStringList {QStringLiteral("storage")},
        "nothing is made outside the folder");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    FuzzSupport::ensureGuiApplication("fuzz_zef_download");
    if (size < 1)
        return 0;
    const QByteArray bytes = FuzzSupport::bytesOf(data + 1, size - 1);
    switch (data[0] % 4) {
    case 0:
        fuzzContent(false, bytes);
        break;
    case 1:
        fuzzContent(true, bytes);
        break;
    case 2:
        fuzzVersions(bytes);
        break;
    default:
        fuzzUuid(bytes);
        break;
    }
    return 0;
}
