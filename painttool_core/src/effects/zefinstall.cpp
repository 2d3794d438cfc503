/*
 * Works out where an entry may lie on disk and whether its bytes may go there; it may create the
 * folder but writes no content. targetPath checks the uuid, then leaves the folder and link checks
 * to fileInFolder, which also serves names that are no uuid. contentAcceptable tries the bytes out
 * on a throw-away script record, or on a throw-away template and graph. A refusal is an empty path
 * or false, with a translated text in reason when the caller passed one.
 */
#include "effects/zefinstall.h"

#include "effects/zefprojectfiles.h"
#include "effects/zefscriptnode.h"

#include <ltf_template.h>
#include <ltu_xmlcheck.h>
#include <ltzn_nodegraph.h>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QUuid>

#include <memory>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ZefInstall", text);
}

} // namespace

namespace ZefInstall {

bool isInstallableUuid(const QString &uuid)
{
    static const QRegularExpression shape(QStringLiteral(
        "^(\\{[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}\\}"
        "|[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12})$"));
    if (!shape.match(uuid).hasMatch())
        return false;
    // A uuid of zeros only has the right shape and is refused here, because QUuid reads it as the
    // null uuid.
    const QString braced
        = uuid.startsWith(QLatin1Char('{')) ? uuid : QLatin1Char('{') + uuid + QLatin1Char('}');
    return !QUuid(braced).isNull();
}

QString targetPath(const QString &folder, const QString &uuid, QString *reason)
{
    if (!isInstallableUuid(uuid)) {
        if (reason)
            *reason = tr("\"%1\" is no uuid").arg(uuid);
        return QString();
    }
    return fileInFolder(folder, uuid, reason);
}

QString fileInFolder(const QString &folder, const QString &name, QString *reason)
{
    // Names are checked before mkpath, so a refused one creates no folder. The backslash is
    // refused on every platform, even where it is an ordinary character.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) {
        if (reason)
            *reason = tr("\"%1\" is no file name").arg(name);
        return QString();
    }
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        if (reason)
            *reason = tr("the folder %1 cannot be made").arg(QDir::toNativeSeparators(folder));
        return QString();
    }
    // This has to follow mkpath, since canonicalFilePath is empty for a missing path. Links in the
    // folder's own path are resolved here, and the target is later held against the result.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (canonicalFolder.isEmpty()) {
        if (reason)
            *reason = tr("the folder %1 cannot be read").arg(QDir::toNativeSeparators(folder));
        return QString();
    }
    const QString target = canonicalFolder + QLatin1Char('/') + name;
    const QFileInfo info(target);
    // A file in place must be a plain file of the folder, not a link that leads elsewhere.
    const bool present = info.exists() || info.isSymLink();
    // A file not yet installed has no canonical path, so its absolute one is used. exists()
    // follows links and is false for a dangling one; isSymLink() makes that count as present.
    const QString resolved = present ? info.canonicalFilePath() : info.absoluteFilePath();
    if (info.isSymLink() || info.isDir() || resolved.isEmpty()
        || QFileInfo(resolved).absolutePath() != canonicalFolder) {
        if (reason)
            *reason = tr("%1 is no file of the folder %2")
                          .arg(name, QDir::toNativeSeparators(canonicalFolder));
        return QString();
    }
    return resolved;
}

bool contentAcceptable(bool scriptNode, const QByteArray &bytes, const QString &uuid,
    LTZEFNodes::ZEFNodeGraph *root, QString *reason)
{
    auto refuse = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (scriptNode) {
        // readScriptNodeBytes applies the same limit but returns null without a reason, so this
        // test supplies the message.
        if (bytes.size() > ZefScriptFileMaxBytes)
            return refuse(tr("the script node is larger than %1 bytes").arg(ZefScriptFileMaxBytes));
        // Read once, as the tool will read the installed file; the reader says why it is no XML.
        QString why;
        const std::unique_ptr<ZEFScriptNode> record(
            ZefProjectFiles::readScriptNodeBytes(bytes, uuid, &why));
        if (record)
            return true;
        if (!why.isEmpty())
            return refuse(tr("the script node is no readable XML (%1)").arg(why));
        return refuse(tr("the file is no script node"));
    }

    if (bytes.size() > ZefProjectFileMaxBytes)
        return refuse(tr("the project is larger than %1 bytes").arg(ZefProjectFileMaxBytes));
    QDomDocument document;
    QString why;
    if (!VAZevir::readOutsideXml(
            document, bytes, QStringLiteral("a project"), &why, ZefProjectFileMaxDepth))
        return refuse(tr("the project is no readable XML (%1)").arg(why));
    if (!root)
        return refuse(tr("the project cannot be checked"));
    // The document read above is loaded as an installed project file is (template and graph,
    // without icons, uids kept), into a graph under root; nothing is written.
    auto *graph = new LTZEFNodes::ZEFNodeGraph(root);
    auto project = std::make_unique<LTTemplate>(QString());
    const bool valid = project->loadNodeGraphFromDocument(document, graph, true, false, true)
        && project->isValid();
    // Both are dropped before valid is tested, so neither outcome leaves them behind, and the
    // template goes before the graph it was loaded into.
    project.reset();
    delete graph;
    if (!valid)
        return refuse(tr("the file is no valid image-effect project"));
    return true;
}

} // namespace ZefInstall
