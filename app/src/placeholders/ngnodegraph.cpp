/*
 * Converts the wrapped graph's name to UTF-8 text for standard-string users.
 */
#include "ngnodegraph.h"

#include "ltn_nodegraph.h"

namespace VEDoriro {

std::string NGNodeGraph::name() const
{
    if (!m_graph)
        return std::string();
    return m_graph->name().toStdString();
}

} // namespace VEDoriro
