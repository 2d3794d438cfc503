#pragma once

#include <QUndoCommand>

#include <memory>

class OVCore;
class OVHeldScene;

// The undo step of a text processed into a new scene by the text-to-scene editors: undo puts the
// scene from before the text back, redo the scene the text made. The command is pushed once the
// text's scene stands; its first redo (the push) changes nothing. Each of undo and redo takes the
// scene shown out whole and puts the one held back (no copy, no project text), so that either
// costs what adding the scene's objects costs, however large the scenes are. A scene that takes
// SlowArrivalMs or more to come back tells the window that the views' drawing of it follows,
// which takes longer still, so that the window reports its progress; a scene of SlowArrivalObjects
// or more, which comes back that slowly, tells it before it comes back as well.
//
// Borrows the core, which outlives its undo stack; owns the scene not shown, which the core
// deletes in slices once the step is dropped. Interface thread only.
class OVCmdProcessText : public QUndoCommand
{
public:
    static constexpr int SlowArrivalMs = 250;
    // About a millisecond an object comes back in, with the window's panels and views.
    static constexpr int SlowArrivalObjects = 200;

    // before: the scene the text replaced, taken out of core.
    OVCmdProcessText(OVCore *core, std::unique_ptr<OVHeldScene> before);
    ~OVCmdProcessText() override;

    void redo() override;
    void undo() override;

private:
    // The scene shown goes into the holder, the one held comes back.
    void swapScenes();

    OVCore *m_core;
    std::unique_ptr<OVHeldScene> m_held;
    bool m_firstRedo = true;
};
