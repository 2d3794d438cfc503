// A library that looks like a plug-in node library but lacks "initNodes": it must be passed
// over, and its descriptor never asked for.

#include <QtGlobal>

namespace {

int descriptorRequests = 0;

} // namespace

extern "C" {

Q_DECL_EXPORT int numOfNodes()
{
    return 1;
}

Q_DECL_EXPORT const void *getNodeDescriptor(int)
{
    ++descriptorRequests;
    return &descriptorRequests;
}

// For the tests: how often a descriptor was asked for.
Q_DECL_EXPORT int descriptorRequestsOfNoInitPlugin()
{
    return descriptorRequests;
}
}
