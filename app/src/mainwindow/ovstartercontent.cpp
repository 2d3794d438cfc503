#include "ovstartercontent.h"

#include "ovcore.h"
#include "ovnlpextensionengine.h"
#include "ovscriptengine.h"
#include "ovtemplatecontainer.h"

#include "painttool.h"
#include "effects/zeffiltertool.h"
#include "effects/zefprojectfiles.h"
#include "effects/zefscriptnode.h"

#include "ltf_template.h"
#include "ltu_savefile.h"
#include "ltui_paths.h"
#include "ltzn_nodegraph.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace {

// Reports a file that was not installed; the rest of the library goes on.
void reportSkipped(OVCore *core, const QString &path, const QString &reason)
{
    const QString text
        = QStringLiteral("The starter file %1 was not installed: %2").arg(path, reason);
    qWarning("%s", qPrintable(text));
    if (core)
        core->addDebugText(text);
}

// Hands a file just written to the store of its kind, as a download of that kind does, and
// tells whether the store now holds a record of that uuid.
bool handToStore(
    OVCore *core, OVStarterContent::Kind kind, const QString &uuid, const QString &path)
{
    switch (kind) {
    case OVStarterContent::ObjectTemplates:
    case OVStarterContent::MaterialTemplates: {
        OVTemplateContainer *store = core->templateContainer();
        if (!store)
            return false;
        const bool objects = kind == OVStarterContent::ObjectTemplates;
        store->addUpdatedTemplate(objects, uuid, path);
        return objects ? store->getObjectTemplateFromUuid(uuid) != nullptr
                       : store->getMaterialTemplateFromUuid(uuid) != nullptr;
    }
    case OVStarterContent::Extensions: {
        OVNLPExtensionEngine *engine = core->nlpExtensionEngine();
        if (!engine)
            return false;
        engine->addUpdatedExtension(uuid, path);
        return engine->getExtensionFromUuid(uuid) != nullptr;
    }
    case OVStarterContent::Scripts: {
        OVScriptEngine *engine = core->scriptEngine();
        if (!engine)
            return false;
        engine->addUpdatedScript(uuid, path);
        return engine->getScriptFromUuid(uuid) != nullptr;
    }
    case OVStarterContent::ZefProjects: {
        // Read as the project tool reads it: a valid template of a filter or an effect.
        LTZEFNodes::ZEFNodeGraph root(nullptr);
        auto *graph = new LTZEFNodes::ZEFNodeGraph(&root);
        const std::unique_ptr<LTTemplate> project(ZefProjectFiles::readInstalledProject(path, graph));
        const bool taken = project && project->isValid()
            && ZefFilterTool::projectKind(project.get()) != 0;
        delete graph;
        return taken;
    }
    case OVStarterContent::ZefScriptNodes: {
        const std::unique_ptr<ZEFScriptNode> record(ZefProjectFiles::readInstalledScriptNode(path));
        return record && !record->code().isEmpty();
    }
    }
    return false;
}

} // namespace

QString OVStarterContent::subFolder(Kind kind)
{
    switch (kind) {
    case ObjectTemplates:
        return QStringLiteral("templates/objects_v2");
    case MaterialTemplates:
        return QStringLiteral("templates/materials_v2");
    case Extensions:
        return QStringLiteral("nlpextensions_v2");
    case Scripts:
    case ZefScriptNodes:
        return QStringLiteral("scripts");
    case ZefProjects:
        return QStringLiteral("templates");
    }
    return QString();
}

QString OVStarterContent::librarySubFolder(Kind kind)
{
    switch (kind) {
    case ZefProjects:
        return QStringLiteral("zef/templates");
    case ZefScriptNodes:
        return QStringLiteral("zef/scripts");
    default:
        return subFolder(kind);
    }
}

void OVStarterContent::zefStarterContentInstalled(OVCore *core)
{
    PaintTool *paintTool = core ? core->paintTool() : nullptr;
    if (!paintTool)
        return;
    for (ZefFilterTool *tool : paintTool->findChildren<ZefFilterTool *>())
        tool->loadLocal();
}

QString OVStarterContent::libraryRoot()
{
    return resourcesPath() + QStringLiteral("/library");
}

QStringList OVStarterContent::install(
    OVCore *core, Kind kind, const QString &libraryRoot, const QString &targetFolder)
{
    QStringList installed;
    if (!core)
        return installed;
    const QDir source(libraryRoot + QLatin1Char('/') + librarySubFolder(kind));
    const QStringList names = source.entryList(QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QString &name : names) {
        const QString from = source.filePath(name);
        // Only braced uuids name files of the stores; anything else is no library file.
        if (!OVTemplateContainer::isValidTemplateUuid(name)) {
            reportSkipped(core, from, QStringLiteral("its name is no braced uuid"));
            continue;
        }
        QFile in(from);
        if (!in.open(QIODevice::ReadOnly)) {
            reportSkipped(core, from, in.errorString());
            continue;
        }
        const QByteArray bytes = in.readAll();
        const QString to = targetFolder + QLatin1Char('/') + name;
        QString reason;
        if (!VAZevir::writeFileAtomically(to, bytes, &reason)) {
            reportSkipped(core, to, reason);
            continue;
        }
        // A record its store refuses is not left behind for the next start to refuse again.
        if (!handToStore(core, kind, name, to)) {
            QFile::remove(to);
            reportSkipped(core, from, QStringLiteral("its store did not take it"));
            continue;
        }
        installed.append(name);
    }
    return installed;
}
