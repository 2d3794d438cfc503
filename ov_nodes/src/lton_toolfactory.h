#pragma once

// The one shape of every tool table's create function: a tool is made only for a list of graphs
// that is not empty; for an empty list the factory writes one warning line and makes nothing.

#include "lton_descriptors.h"

#include <QList>

namespace LTOVNodes {

// Writes the warning line "<className> tool creation failed: nodegraph is not specified".
void warnToolCreationFailed(const char *className);

// A ToolCreateFunction for ToolT: a new ToolT made with the four arguments as they are, or null
// with the warning line (named after ToolT::ClassName, the class's plain name) when graphs is
// empty. The caller owns the tool.
template<typename ToolT>
ITool *createTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    if (graphs.isEmpty()) {
        warnToolCreationFailed(ToolT::ClassName);
        return nullptr;
    }
    return new ToolT(graphs, dispatcher, callback, params);
}

} // namespace LTOVNodes
