#pragma once

#include <QList>
#include <QString>

namespace LTOVNodes {

class OVNodeDescriptor;

// Plug-in node libraries: shared libraries that export, with C linkage,
//     int initNodes();                                         // called once, before the others
//     int numOfNodes();                                        // the number of descriptors
//     const LTOVNodes::OVNodeDescriptor *getNodeDescriptor(int index);
// The returned descriptors must stay valid for the life of the process; the libraries are never
// unloaded. Plug-in node classes reach the 3D layer's base classes through the symbols that the
// application exports.
//
// The loader keeps one process-wide record of the files it tried: each library is loaded and
// initialised at most once per process, every later request (every further root scene graph)
// gets the descriptors it gave the first time, and a file that was no node library is not tried
// again. Requests from several threads are
// serialised by one mutex.
class PluginNodeLibraries
{
public:
    // The descriptors of the plug-in libraries in folder, library after library in the order of
    // the folder listing (files only, no symbolic links, unsorted), each library's in index
    // order; null descriptors are left out. Only an absolute path of an existing folder is
    // searched: an empty or relative path (which would mean the current directory) gives
    // nothing. Files that are no libraries, libraries that do not load and libraries without
    // the three entry points are passed over. What was loaded is logged.
    static QList<const OVNodeDescriptor *> load(const QString &folder);
};

} // namespace LTOVNodes
