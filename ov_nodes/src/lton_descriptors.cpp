/*
 * Builds a node type's record: identity and create function go to the generic base, while drawer
 * factory and tool table are stored as pointers.
 */
#include "lton_descriptors.h"

namespace LTOVNodes {

OVNodeDescriptor::OVNodeDescriptor(const QString &typeName, const QUuid &uuid,
    const QString &displayName, const QString &description, CreateFunction create,
    DrawerFactory drawerFactory, const ToolDescriptor *toolTable)
    : LTNodes::NodeDescriptor(typeName, uuid, displayName, description, create)
    , drawerFactory(drawerFactory)
    , toolTable(toolTable)
{ }

} // namespace LTOVNodes
