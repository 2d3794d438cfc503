#pragma once

#include <QList>
#include <QString>

namespace LTNodes {

class NodeDescriptor;

// Plug-in node libraries: shared libraries that export, with C linkage,
//     int initNodes();                                   // called once, before the others
//     int numOfNodes();                                  // the number of descriptors
//     const LTNodes::NodeDescriptor *getNodeDescriptor(int index);
// Every graph kind (the 3D scene graph, the image-effect graph) reads the same node-files folder
// through the same entry points, so a folder may hold libraries of either kind; each kind keeps
// the descriptors it can use, decided by its acceptor. The returned descriptors must stay valid for
// the life of the process; the libraries are never unloaded.
//
// One process-wide record of the files tried: each library is loaded and "initNodes" called at
// most once per process, whichever graph kind asks first; every later request gets the descriptors
// it gave then, and a file that was no node library is not tried again. An acceptor is asked once
// per descriptor (at the first request of its kind) and its answer kept. Requests from several
// threads are serialised by one mutex, which is held while acceptors run.
class NodePluginLibraries
{
public:
    // Whether a graph kind takes a descriptor. Must not load plug-ins itself.
    using Acceptor = bool (*)(const NodeDescriptor *descriptor);

    // The descriptors of the plug-in libraries in folder that accepts takes, library after
    // library in the order of the folder listing (files only, no symbolic links, unsorted), each
    // library's in index order; null descriptors are left out. Only an absolute path of an
    // existing folder is searched: an empty or relative path (which would mean the current
    // directory) gives nothing. Files that are no libraries, libraries that do not load and
    // libraries without the three entry points are passed over. What was loaded is logged.
    static QList<const NodeDescriptor *> load(const QString &folder, Acceptor accepts);
};

} // namespace LTNodes
