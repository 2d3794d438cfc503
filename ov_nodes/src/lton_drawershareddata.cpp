/*
 * Starts a node's shared drawer data with setting 0 and provides the one process-wide
 * DrawerSingleton.
 */
#include "lton_drawershareddata.h"

namespace LTOVNodes {

DrawerSharedDataInstance::DrawerSharedDataInstance()
    : sharedSetting(0)
{ }

DrawerSharedDataInstance::~DrawerSharedDataInstance() = default;

DrawerSingleton &DrawerSingleton::instance()
{
    static DrawerSingleton singleton;
    return singleton;
}

} // namespace LTOVNodes
