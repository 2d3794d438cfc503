#pragma once

// NOT THERE YET: the animation timeline under the main window's work area. This stand-in
// remembers its owner and the containers it was given and says plainly that the timeline is not
// there yet; it has no ruler and no player thread, so there is no playback to stop.

#include <QWidget>

class LTTimelineOwner;

namespace VAZevir {
class IParameterContainer;
} // namespace VAZevir

// The timeline of the scene's animated parameters. The owner and the containers are borrowed.
// Interface thread only.
class LTTimeline : public QWidget
{
    Q_OBJECT

public:
    explicit LTTimeline(QWidget *parent = nullptr);

    // Stores the owner only.
    void setOwner(LTTimelineOwner *owner) { m_owner = owner; }
    LTTimelineOwner *owner() const { return m_owner; }

    // No player thread runs, so this returns at once.
    void stopPlayback() { }

    // The scene's own container (null allowed).
    void setMasterContainer(VAZevir::IParameterContainer *container)
    {
        m_masterContainer = container;
    }
    VAZevir::IParameterContainer *masterContainer() const { return m_masterContainer; }
    // The container shown besides the master one (null allowed).
    void selectedContainerChanged(VAZevir::IParameterContainer *container)
    {
        m_currentContainer = container;
    }
    // The container the timeline shows.
    VAZevir::IParameterContainer *currentContainer() const { return m_currentContainer; }

    // Would reset the ruler; there is none.
    void updateTimeline() { }

private:
    LTTimelineOwner *m_owner = nullptr;
    VAZevir::IParameterContainer *m_masterContainer = nullptr;
    VAZevir::IParameterContainer *m_currentContainer = nullptr;
};
