#pragma once

#include "ngrefcounted.h"

#include <string>

namespace LTNodes {
class NodeDescriptor;
}

namespace VEDoriro {

// "NodeDescriptor": one registered node type as scripts see it (type name, uuid, display name,
// second text). Points at the registry's record, which lives as long as the program; the wrapper
// does not own it.
class NGNodeDescriptor : public NGRefCounted<NGNodeDescriptor>
{
public:
    explicit NGNodeDescriptor(const LTNodes::NodeDescriptor *descriptor);

    // The dotted type name, such as "geometry.modifier.mesheditor".
    std::string path();
    // The type's uuid, braced and lower case.
    std::string uuid();
    // The display name, such as "Mesh Editor".
    std::string caption();
    // The descriptor's second text.
    std::string info();

    const LTNodes::NodeDescriptor *descriptor() const { return m_descriptor; }

private:
    const LTNodes::NodeDescriptor *m_descriptor;
};

} // namespace VEDoriro
