#include "ovstartercontent.h"

#include "ovcore.h"
#include "ovnlpextensionengine.h"
#include "ovscriptengine.h"
#include "ovtemplatecontainer.h"

#include "ltui_paths.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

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

// Hands a file just written to the store of its kind, as a download of that kind does.
void handToStore(
    OVCore *core, OVStarterContent::Kind kind, const QString &uuid, const QString &path)
{
    switch (kind) {
    case OVStarterContent::ObjectTemplates:
    case OVStarterContent::MaterialTemplates:
        if (OVTemplateContainer *store = core->templateContainer())
            store->addUpdatedTemplate(kind == OVStarterContent::ObjectTemplates, uuid, path);
        break;
    case OVStarterContent::Extensions:
        if (OVNLPExtensionEngine *engine = core->nlpExtensionEngine())
            engine->addUpdatedExtension(uuid, path);
        break;
    case OVStarterContent::Scripts:
        if (OVScriptEngine *engine = core->scriptEngine())
            engine->addUpdatedScript(uuid, path);
        break;
    }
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
        return QStringLiteral("scripts");
    }
    return QString();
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
    const QDir source(libraryRoot + QLatin1Char('/') + subFolder(kind));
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
        QSaveFile out(to);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
            reportSkipped(core, to, out.errorString());
            continue;
        }
        handToStore(core, kind, name, to);
        installed.append(name);
    }
    return installed;
}
