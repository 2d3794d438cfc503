#pragma once

#include <QList>
#include <QString>

namespace LTOVNodes {

class OVNodeDescriptor;

// Plug-in node libraries of the 3D scene graph: shared libraries that export, with C linkage,
//     int initNodes();                                         // called once, before the others
//     int numOfNodes();                                        // the number of descriptors
//     const LTNodes::NodeDescriptor *getNodeDescriptor(int index);   // an OVNodeDescriptor
// The returned descriptors must stay valid for the life of the process; the libraries are never
// unloaded. Plug-in node classes reach the 3D layer's base classes through the symbols that the
// application exports.
//
// The loading itself, with its one process-wide record (a library loaded and initialised at most
// once per process, whichever graph kind asks), is LTNodes::NodePluginLibraries'. The node-files
// folder may also hold libraries of other graph kinds: the 3D graph takes only the descriptors
// whose factory makes an OVNode (tested once, at the first load), and so never reads the drawer
// factory or tool table of a descriptor that is not an OVNodeDescriptor.
class PluginNodeLibraries
{
public:
    // The descriptors of the plug-in libraries in folder, library after library in the order of
    // the folder listing (files only, no symbolic links, unsorted), each library's in index
    // order; null descriptors and those that make no OVNode are left out. Only an absolute path
    // of an existing folder is searched: an empty or relative path (which would mean the current
    // directory) gives nothing. Files that are no libraries, libraries that do not load and
    // libraries without the three entry points are passed over. What was loaded is logged.
    static QList<const OVNodeDescriptor *> load(const QString &folder);
};

} // namespace LTOVNodes
