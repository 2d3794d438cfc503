#pragma once

// The parameter containers of the mesh tools: the live one of an interactive tool (the host's when
// it gives one, else one the tool makes and owns; the tool registers its change handler on it when
// it starts and hands it back when it ends), and the scratch one in which a tool's undo command
// restores the values the tool's state stored. Interface thread only.

#include "ltu_params_base.h"
#include "ltu_params_container.h"

#include <QDomElement>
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

// A tool's parameter values restored from the state an entry stored: generate binds values to
// the parameters of a scratch container named containerName, which then loads the state (a null
// state keeps the defaults). The container lives as long as this object; values stay in place
// (the parameters point at them), so the object is neither copied nor moved.
template<typename Params>
struct RestoredToolParams
{
    template<typename Generate>
    RestoredToolParams(const QString &containerName, const QDomElement &state, Generate generate)
        : scratch(containerName, QString())
    {
        generate(&scratch, &values);
        if (!state.isNull())
            scratch.loadState(state);
    }
    RestoredToolParams(const RestoredToolParams &) = delete;
    RestoredToolParams &operator=(const RestoredToolParams &) = delete;

    Params values;
    VAZevir::ParameterContainer scratch;
};

} // namespace LTOVNodes
