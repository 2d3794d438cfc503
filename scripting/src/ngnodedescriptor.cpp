/*
 * Copies text out of a type record that the wrapper merely points at; nothing is cached, and the
 * Qt strings are converted to std::string again on each call.
 */
#include "ngnodedescriptor.h"

#include "ltn_node.h"

namespace VEDoriro {

NGNodeDescriptor::NGNodeDescriptor(const LTNodes::NodeDescriptor *descriptor)
    : m_descriptor(descriptor)
{ }

std::string NGNodeDescriptor::path()
{
    return m_descriptor->path.toStdString();
}

std::string NGNodeDescriptor::uuid()
{
    return m_descriptor->uuid.toString(QUuid::WithBraces).toLower().toStdString();
}

std::string NGNodeDescriptor::caption()
{
    return m_descriptor->caption.toStdString();
}

std::string NGNodeDescriptor::info()
{
    return m_descriptor->info.toStdString();
}

} // namespace VEDoriro
