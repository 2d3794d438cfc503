#include "lton_pluginloader.h"

#include "ltn_pluginloader.h"
#include "lton_descriptors.h"
#include "lton_ovnode.h"

#include <memory>

namespace LTOVNodes {

namespace {

// A descriptor of the 3D kind: one whose factory makes an OVNode. Only such a descriptor is an
// OVNodeDescriptor, whose drawer factory and tool table may be read; the image-effect graph's
// plug-ins in the same folder hand out plain descriptors.
bool makesSceneNode(const LTNodes::NodeDescriptor *descriptor)
{
    if (!descriptor || !descriptor->create)
        return false;
    const std::unique_ptr<LTNodes::Node> node(descriptor->create(0));
    return dynamic_cast<OVNode *>(node.get()) != nullptr;
}

} // namespace

QList<const OVNodeDescriptor *> PluginNodeLibraries::load(const QString &folder)
{
    QList<const OVNodeDescriptor *> result;
    for (const LTNodes::NodeDescriptor *descriptor :
        LTNodes::NodePluginLibraries::load(folder, makesSceneNode))
        result.append(static_cast<const OVNodeDescriptor *>(descriptor));
    return result;
}

} // namespace LTOVNodes
