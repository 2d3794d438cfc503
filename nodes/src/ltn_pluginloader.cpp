#include "ltn_pluginloader.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>
#include <QSet>

namespace LTNodes {

namespace {

using InitNodesFunction = int (*)();
using NumOfNodesFunction = int (*)();
using GetNodeDescriptorFunction = const NodeDescriptor *(*)(int);

// The verdict of one acceptor on one descriptor.
using VerdictKey = QPair<quintptr, const NodeDescriptor *>;

// The libraries tried so far, by canonical path: the node libraries with the descriptors they
// gave, the files that turned out to be no node libraries, and what each graph kind said of each
// descriptor.
struct LoadedLibraries
{
    QMutex mutex;
    QHash<QString, QList<const NodeDescriptor *>> descriptors;
    QSet<QString> rejected;
    QHash<VerdictKey, bool> verdicts;
};

LoadedLibraries &loadedLibraries()
{
    static LoadedLibraries libraries;
    return libraries;
}

// Loads and initialises the library at path; false when it is not a node library.
bool loadLibrary(const QString &path, QList<const NodeDescriptor *> &descriptors)
{
    QLibrary library(path);
    const auto init = reinterpret_cast<InitNodesFunction>(library.resolve("initNodes"));
    const auto count = reinterpret_cast<NumOfNodesFunction>(library.resolve("numOfNodes"));
    const auto get
        = reinterpret_cast<GetNodeDescriptorFunction>(library.resolve("getNodeDescriptor"));
    if (!library.isLoaded()) {
        qDebug() << "Cannot load" << path << library.errorString();
        return false;
    }
    if (!init || !count || !get) {
        qDebug() << "Not a node library (an entry point is missing):" << path;
        return false;
    }
    init();
    // The count is asked again before every descriptor: a library may grow while it is read.
    for (int i = 0; i < count(); ++i) {
        if (const NodeDescriptor *descriptor = get(i))
            descriptors.append(descriptor);
    }
    // Destroying the QLibrary object leaves the library loaded, so the descriptors and the
    // functions they point to stay valid.
    return true;
}

} // namespace

QList<const NodeDescriptor *> NodePluginLibraries::load(const QString &folder, Acceptor accepts)
{
    QList<const NodeDescriptor *> result;
    if (folder.isEmpty() || QDir::isRelativePath(folder) || !QFileInfo(folder).isDir()) {
        if (!folder.isEmpty())
            qDebug() << "Node libraries are only searched in an existing absolute folder, not in"
                     << folder;
        return result;
    }

    LoadedLibraries &libraries = loadedLibraries();
    QMutexLocker locker(&libraries.mutex);
    const QFileInfoList entries
        = QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        const QString path = entry.absoluteFilePath();
        if (!QLibrary::isLibrary(path))
            continue;
        const QString key = entry.canonicalFilePath();
        if (libraries.rejected.contains(key))
            continue;
        auto loaded = libraries.descriptors.constFind(key);
        if (loaded == libraries.descriptors.constEnd()) {
            QList<const NodeDescriptor *> descriptors;
            if (!loadLibrary(path, descriptors)) {
                libraries.rejected.insert(key);
                continue;
            }
            qInfo() << "Loaded node library" << path << "with" << descriptors.size()
                    << "node types";
            loaded = libraries.descriptors.insert(key, descriptors);
        }
        for (const NodeDescriptor *descriptor : loaded.value()) {
            const VerdictKey verdictKey(reinterpret_cast<quintptr>(accepts), descriptor);
            auto verdict = libraries.verdicts.constFind(verdictKey);
            if (verdict == libraries.verdicts.constEnd())
                verdict = libraries.verdicts.insert(verdictKey, accepts && accepts(descriptor));
            if (verdict.value())
                result.append(descriptor);
        }
    }
    return result;
}

} // namespace LTNodes
