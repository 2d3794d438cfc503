#pragma once

// Keeps the parameter containers that tool status functions hand to the main window. A status
// function makes a new container for its caller; when the window starts the tool with it, the
// tool, the core and the tool browser only borrow it, so the window must delete it once none of
// them refers to it any more, and not before.
//
// Ownership: the keeper owns every container it was given until it deletes it in a release or in
// its own destructor; the core's tool and the tool browser's panel borrow them. Callers give it
// only containers that are theirs to delete (not the camera tool's, which belongs to the camera
// node). A QObject child of the window, made after the form, so it goes after every panel that
// may still show one. Interface thread only.

#include <QList>
#include <QObject>

#include <functional>

namespace VAZevir {
class IParameterContainer;
}
namespace LTOVNodes {
struct ToolDescriptor;
}

class OVToolContainerKeeper : public QObject
{
public:
    explicit OVToolContainerKeeper(QObject *parent);
    // Deletes every container still kept.
    ~OVToolContainerKeeper() override;

    OVToolContainerKeeper(const OVToolContainerKeeper &) = delete;
    OVToolContainerKeeper &operator=(const OVToolContainerKeeper &) = delete;

    // Takes container over; null and a container kept already are ignored.
    void keep(VAZevir::IParameterContainer *container);

    // Deletes every kept container that is neither inUse1 nor inUse2 (typically the core's current
    // tool container and the one the tool browser shows).
    void release(
        const VAZevir::IParameterContainer *inUse1, const VAZevir::IParameterContainer *inUse2);

    // For callers that cannot ask the core which container its tool runs with: records that the
    // core now runs tool with container (one of the kept ones), for releaseUnlessRunning.
    void started(const LTOVNodes::ToolDescriptor *tool, VAZevir::IParameterContainer *container);
    // Deletes every kept container except the one of the last started tool, and that one too once
    // currentTool (the core's current tool) is no longer that tool; the record is then forgotten.
    void releaseUnlessRunning(const LTOVNodes::ToolDescriptor *currentTool);

    // Called with each container just before a release deletes it, so that a panel that still
    // shows it (the window's handle panel) lets it go first. Not called from the destructor: the
    // panels have gone by then.
    void setBeforeRelease(std::function<void(VAZevir::IParameterContainer *)> beforeRelease)
    {
        m_beforeRelease = std::move(beforeRelease);
    }

    // Whether container is kept (not yet deleted); how many are.
    bool keeps(const VAZevir::IParameterContainer *container) const;
    int count() const { return m_containers.size(); }

private:
    QList<VAZevir::IParameterContainer *> m_containers;
    const LTOVNodes::ToolDescriptor *m_runningTool = nullptr;
    VAZevir::IParameterContainer *m_runningContainer = nullptr;
    std::function<void(VAZevir::IParameterContainer *)> m_beforeRelease;
};
