#include "ovtoolcontainerkeeper.h"

#include "ltu_params_base.h"

OVToolContainerKeeper::OVToolContainerKeeper(QObject *parent)
    : QObject(parent)
{ }

OVToolContainerKeeper::~OVToolContainerKeeper()
{
    qDeleteAll(m_containers);
}

void OVToolContainerKeeper::keep(VAZevir::IParameterContainer *container)
{
    if (container && !m_containers.contains(container))
        m_containers.append(container);
}

void OVToolContainerKeeper::release(
    const VAZevir::IParameterContainer *inUse1, const VAZevir::IParameterContainer *inUse2)
{
    // Newest first; each container leaves the list before it is deleted.
    for (int i = m_containers.size() - 1; i >= 0; --i) {
        const VAZevir::IParameterContainer *container = m_containers.at(i);
        if (container == inUse1 || container == inUse2)
            continue;
        VAZevir::IParameterContainer *going = m_containers.takeAt(i);
        if (m_beforeRelease)
            m_beforeRelease(going);
        delete going;
    }
}

void OVToolContainerKeeper::started(
    const LTOVNodes::ToolDescriptor *tool, VAZevir::IParameterContainer *container)
{
    m_runningTool = tool;
    m_runningContainer = container;
}

void OVToolContainerKeeper::releaseUnlessRunning(const LTOVNodes::ToolDescriptor *currentTool)
{
    const bool stillRunning = m_runningTool && currentTool == m_runningTool;
    release(stillRunning ? m_runningContainer : nullptr, nullptr);
    if (!stillRunning) {
        m_runningTool = nullptr;
        m_runningContainer = nullptr;
    }
}

bool OVToolContainerKeeper::keeps(const VAZevir::IParameterContainer *container) const
{
    return container
        && m_containers.contains(const_cast<VAZevir::IParameterContainer *>(container));
}
