#pragma once

// The files through which image-effect projects and their script nodes reach the paint editor:
// local project files (".zefsg", a node-graph document of an image-effect graph), installed
// projects (template files in the storage folder's "/templates") and installed script nodes
// (XML files in its "/scripts", named by the script node's uuid, whose document element carries
// the texts as Base64 of UTF-16 with a byte-order mark).

#include <QString>
#include <QStringList>

class QByteArray;
class QDomElement;
class LTTemplate;
class ZEFScriptNode;

namespace LTNodes {
class Node;
class NodeGraph;
} // namespace LTNodes

namespace LTZEFNodes {
class ZEFNodeGraph;
} // namespace LTZEFNodes

// What is read of outside files at most: a script-node file 4 MiB nested 64 deep, a project file
// 64 MiB nested 256 deep. A file beyond either is skipped like one that does not parse.
constexpr qint64 ZefScriptFileMaxBytes = 4 * 1024 * 1024;
constexpr int ZefScriptFileMaxDepth = 64;
constexpr qint64 ZefProjectFileMaxBytes = 64 * 1024 * 1024;
constexpr int ZefProjectFileMaxDepth = 256;

// In a namespace of their own: the application has a load callback of the same name and type for
// its scene graphs.
namespace ZefProjectFiles {

// The load callback of a project's graph: copies the node editor's attributes of element ("posX",
// "objectEditor_posX" winning over it, "posY", "objectEditor_posY", "hasCustomNodeColor",
// "customNodeColor", "basedOnTemplateUuid", "previewIsExpanded", "terminalsAreExpanded",
// "ZEFScriptNodeUuid") as text into the aux data of node (the graph's own node when node is
// null), then sets graph up without picture when it holds both its source and result nodes.
// data is not used.
void xmlLoadCallback(
    LTNodes::NodeGraph *graph, LTNodes::Node *node, const QDomElement &element, void *data);

// Whether two script-node or project uuids name the same thing: as uuid values when both texts
// read as uuids (braces optional), else as texts ignoring letter case.
bool zefUuidsMatch(const QString &a, const QString &b);

// The regular files directly in folder (no sub-folders, no symbolic links), as full paths, in no
// particular order; empty for a missing folder.
QStringList zefInstalledFiles(const QString &folder);

// The record of the installed script-node file at path, its uuid the file's name; null when the
// file cannot be read, is larger than ZefScriptFileMaxBytes, nests too deep or is no XML.
ZEFScriptNode *readInstalledScriptNode(const QString &path);
// The same for the file's bytes, with the uuid given. When the bytes are no XML (or nest too
// deep), the reader's reason goes to xmlReason (when given); it is left alone otherwise.
ZEFScriptNode *readScriptNodeBytes(
    const QByteArray &bytes, const QString &uuid, QString *xmlReason = nullptr);

// Reads a local project document into the root graph: node creation on, every connection
// restored, xmlLoadCallback installed for the load. False (with the reason when asked) for bytes
// beyond ZefProjectFileMaxBytes, nesting beyond ZefProjectFileMaxDepth, no XML or a load failure.
bool loadZefProjectBytes(
    const QByteArray &bytes, LTZEFNodes::ZEFNodeGraph *graph, QString *reason = nullptr);
// The same for the file at path, read bounded before any parser sees it.
bool loadZefProjectFile(
    const QString &path, LTZEFNodes::ZEFNodeGraph *graph, QString *reason = nullptr);

// Reads the installed project (template) file at path into graph, a graph made with the tool's
// root graph as parent, with the template's own elements: bounded and nesting-checked as a
// project file before the template store parses it. The template (caller-owned) when the file
// was read, valid when it defined a graph object; null when it was refused or did not load.
LTTemplate *readInstalledProject(const QString &path, LTZEFNodes::ZEFNodeGraph *graph);

} // namespace ZefProjectFiles
