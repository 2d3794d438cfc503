/*
 * Turns outside bytes into script-node records and loaded project graphs, with size and nesting
 * checked before anything is built from them. The functions that take a path read the file bounded
 * and then parse those same bytes. A project takes one of two ways: loadZefProjectBytes loads
 * straight into the caller's graph with xmlLoadCallback in place, while readInstalledProject goes
 * through an LTTemplate that the caller then owns. A script node becomes a new record, also owned
 * by the caller.
 */
#include "effects/zefprojectfiles.h"

#include "effects/zefscriptnode.h"

#include "ltf_template.h"
#include "ltn_nodegraph.h"
#include "ltu_fileread.h"
#include "ltu_xmlcheck.h"
#include "ltzn_nodegraph.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFileInfo>
#include <QUuid>

namespace {

// The node editor's attributes and their aux data keys, in the order they are copied: a later
// row of the same key replaces an earlier one.
struct AuxAttribute
{
    const char *attribute;
    const char *key;
};

// Row order matters: with posX="10" and objectEditor_posX="25" the loop in xmlLoadCallback inserts
// 10, then 25, and the key "posX" ends as 25.
constexpr AuxAttribute auxAttributes[] = {
    {"posX", "posX"},
    {"objectEditor_posX", "posX"},
    {"posY", "posY"},
    {"objectEditor_posY", "posY"},
    {"hasCustomNodeColor", "hasCustomNodeColor"},
    {"customNodeColor", "customNodeColor"},
    {"basedOnTemplateUuid", "basedOnTemplateUuid"},
    {"previewIsExpanded", "previewIsExpanded"},
    {"terminalsAreExpanded", "terminalsAreExpanded"},
    {"ZEFScriptNodeUuid", "ZEFScriptNodeUuid"},
};

// The text as a uuid, braces optional; null when it is none.
QUuid uuidOf(const QString &text)
{
    const QString trimmed = text.trimmed();
    QUuid uuid(trimmed);
    // The second try is only for text without an opening brace; text that has one and still did
    // not parse stays null.
    if (uuid.isNull() && !trimmed.startsWith(QLatin1Char('{')))
        uuid = QUuid(QLatin1Char('{') + trimmed + QLatin1Char('}'));
    return uuid;
}

} // namespace

namespace ZefProjectFiles {

void xmlLoadCallback(
    LTNodes::NodeGraph *graph, LTNodes::Node *node, const QDomElement &element, void *data)
{
    Q_UNUSED(data)
    LTNodes::Node *target = node ? node : static_cast<LTNodes::Node *>(graph);
    if (target && target->paramContainer()) {
        QMap<QString, QVariant> &aux = target->paramContainer()->auxData();
        for (const AuxAttribute &row : auxAttributes) {
            const QString attribute = QString::fromLatin1(row.attribute);
            // An attribute the element lacks leaves an aux entry already there untouched.
            if (element.hasAttribute(attribute))
                aux.insert(QString::fromLatin1(row.key), element.attribute(attribute));
        }
    }
    // A call made before both nodes are in the graph skips the set-up and leaves it to a later
    // call. Each call that finds both runs setUp again, so it must bear repetition.
    auto *zefGraph = dynamic_cast<LTZEFNodes::ZEFNodeGraph *>(graph);
    if (zefGraph && zefGraph->findFirstNode(LTZEFNodes::originalImageUuid(), false)
        && zefGraph->findFirstNode(LTZEFNodes::filteredImageUuid(), false))
        zefGraph->setUp(nullptr, nullptr, nullptr, false);
}

bool zefUuidsMatch(const QString &a, const QString &b)
{
    const QUuid first = uuidOf(a);
    const QUuid second = uuidOf(b);
    // An upper-case uuid in braces and the same digits bare in lower case are equal here. If
    // either text reads as null, the texts are compared untrimmed, so a stray space or brace then
    // makes them differ.
    if (!first.isNull() && !second.isNull())
        return first == second;
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QStringList zefInstalledFiles(const QString &folder)
{
    QStringList files;
    const QDir dir(folder);
    // QDir takes an empty path as the working directory, so without the isEmpty test its files
    // would be listed as installed ones.
    if (folder.isEmpty() || !dir.exists())
        return files;
    const QFileInfoList entries = dir.entryInfoList(
        QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        if (entry.isFile() && !entry.isSymLink())
            files.append(entry.absoluteFilePath());
    }
    return files;
}

ZEFScriptNode *readScriptNodeBytes(const QByteArray &bytes, const QString &uuid, QString *xmlReason)
{
    if (bytes.size() > ZefScriptFileMaxBytes)
        return nullptr;
    QDomDocument document;
    QString reason;
    if (!VAZevir::readOutsideXml(document, bytes, uuid, &reason, ZefScriptFileMaxDepth)) {
        if (xmlReason)
            *xmlReason = reason;
        return nullptr;
    }
    const QDomElement root = document.documentElement();
    if (root.isNull())
        return nullptr;
    // The uuid comes from the caller, not from the document. A missing attribute does not stop the
    // read, as attribute() gives an empty string for it.
    auto *record = new ZEFScriptNode(uuid);
    auto text = [&root](const char *name) {
        return LTTemplate::fromBase64(root.attribute(QString::fromLatin1(name)));
    };
    record->setName(text("name"));
    record->setVersion(text("version"));
    record->setCreatedBy(text("createdBy"));
    record->setDescription(text("description"));
    record->setCode(text("code"));
    return record;
}

ZEFScriptNode *readInstalledScriptNode(const QString &path)
{
    QByteArray bytes;
    if (!VAZevir::readFileBounded(
            path, ZefScriptFileMaxBytes, &bytes, nullptr, QStringLiteral("a script node")))
        return nullptr;
    // fileName() keeps any suffix, so the whole last part of the path becomes the uuid.
    return readScriptNodeBytes(bytes, QFileInfo(path).fileName());
}

bool loadZefProjectBytes(const QByteArray &bytes, LTZEFNodes::ZEFNodeGraph *graph, QString *reason)
{
    if (!graph)
        return false;
    if (bytes.size() > ZefProjectFileMaxBytes) {
        if (reason)
            *reason = QStringLiteral("The project is larger than %1 bytes.")
                          .arg(ZefProjectFileMaxBytes);
        return false;
    }
    QDomDocument document;
    QString why;
    if (!VAZevir::readOutsideXml(
            document, bytes, QStringLiteral("a project file"), &why, ZefProjectFileMaxDepth)) {
        if (reason)
            *reason = why;
        return false;
    }
    // Named so that it lives through the load below; an unnamed temporary would end with its own
    // statement.
    const LTNodes::NodeGraphLoadCallback callback(graph, &xmlLoadCallback, nullptr);
    // The graph is first loaded into here, so a refusal for size or XML leaves its content as it
    // was. Only a negative result counts as failure.
    if (graph->load(
            document.documentElement(), true, LTNodes::LoadConnectionsFound, nullptr, nullptr)
        < 0) {
        if (reason)
            *reason = QStringLiteral("The project's graph could not be read.");
        return false;
    }
    return true;
}

bool loadZefProjectFile(const QString &path, LTZEFNodes::ZEFNodeGraph *graph, QString *reason)
{
    QByteArray bytes;
    if (!VAZevir::readFileBounded(
            path, ZefProjectFileMaxBytes, &bytes, reason, QStringLiteral("a project")))
        return false;
    return loadZefProjectBytes(bytes, graph, reason);
}

LTTemplate *readInstalledProject(const QString &path, LTZEFNodes::ZEFNodeGraph *graph)
{
    // The file is read once: the document loaded is the one the size and nesting checks saw.
    QByteArray bytes;
    QDomDocument document;
    if (!VAZevir::readFileBounded(path, ZefProjectFileMaxBytes, &bytes, nullptr,
            QStringLiteral("an image-effect project"))
        || !VAZevir::readOutsideXml(document, bytes, path, nullptr, ZefProjectFileMaxDepth))
        return nullptr;
    auto *project = new LTTemplate(path);
    // isValid() is not asked here, unlike in contentAcceptable, so a returned template has loaded
    // but may still be invalid. On failure only the template is deleted; graph stays the caller's
    // either way.
    if (!project->loadNodeGraphFromDocument(document, graph, true, false, true)) {
        delete project;
        return nullptr;
    }
    return project;
}

} // namespace ZefProjectFiles
