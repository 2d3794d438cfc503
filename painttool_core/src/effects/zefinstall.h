#pragma once

// The rules by which image-effect projects and script nodes from the web service are admitted
// into the storage folders: which listed uuids may name a file and which downloaded bytes may
// replace an installed file (version texts compare by VAZevir::compareVersionTexts). The service is outside input: a uuid
// becomes a file name only in the uuid's own shape, and content is written as received, whole or
// not at all, only once it reads as what it claims to be.

#include <QByteArray>
#include <QString>

namespace LTZEFNodes {
class ZEFNodeGraph;
} // namespace LTZEFNodes

namespace ZefInstall {

// True for 8-4-4-4-12 hexadecimal digits, with both braces or none, that read as a uuid other
// than the null one. Only such texts name installed files.
bool isInstallableUuid(const QString &uuid);

// The file that holds the entry of uuid in folder: folder (made with its parents when missing) +
// "/" + uuid, canonical, lying directly in the canonical folder. Empty with the reason when uuid
// is not installable, the folder cannot be made, or the path (a link in its place) leads
// elsewhere.
QString targetPath(const QString &folder, const QString &uuid, QString *reason);
// The same for a file name of an installed file (one the tool loaded), which need not be a uuid:
// a plain name, no "/", not "." or "..".
QString fileInFolder(const QString &folder, const QString &name, QString *reason);

// Whether downloaded bytes may be installed. A script node (scriptNode true) must read as an
// installed script-node file does; a project must be well-formed XML within the project file's
// bounds (ZefProjectFileMaxBytes, ZefProjectFileMaxDepth) that loads as a valid template into a
// graph under root (made and dropped here). False with the reason otherwise.
bool contentAcceptable(bool scriptNode, const QByteArray &bytes, const QString &uuid,
    LTZEFNodes::ZEFNodeGraph *root, QString *reason);

} // namespace ZefInstall
