#pragma once

// The parameter container of an interactive mesh tool: the host's when it gives one, else one the
// tool makes and owns. The tool registers its change handler on the container when it starts and
// hands the container back when it ends. Interface thread only.

#include "ltu_params_base.h"
#include "ltu_params_container.h"

#include <QString>

namespace LTOVNodes {

// Makes container a new container named name, filled by generate(container), when the host gave
// none (owned is then set), and appends tool's paramChanged handler to the container's callbacks.
template<typename Tool, typename Generate>
void attachToolContainer(Tool *tool, VAZevir::IParameterContainer *&container, bool &owned,
    const QString &name, Generate generate)
{
    if (!container) {
        container = new VAZevir::ParameterContainer(name, QString());
        generate(container);
        owned = true;
    }
    container->paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<Tool>, tool});
}

// Deletes the container when the tool owns it, else takes tool's callbacks off the host's
// container; container is null afterwards.
inline void releaseToolContainer(VAZevir::IParameterContainer *&container, bool owned, void *tool)
{
    if (owned)
        delete container;
    else if (container)
        container->removeFromParamCallbacks(tool);
    container = nullptr;
}

} // namespace LTOVNodes
