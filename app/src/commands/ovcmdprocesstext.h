#pragma once

#include "ovscenestate.h"

#include <QUndoCommand>

class OVCore;

// The undo step of a text processed into a new scene by the text-to-scene editors: undo puts the
// scene from before the text back, redo the scene the text made. The command is pushed once the
// text's scene stands; its first redo (the push) changes nothing. The scene the text made is
// taken at the first undo, so a run that is never undone costs no copy of it.
//
// Borrows the core, which outlives its undo stack; owns the two kept scenes (text, no pointers
// into the scene). Interface thread only.
class OVCmdProcessText : public QUndoCommand
{
public:
    OVCmdProcessText(OVCore *core, const OVSceneState &before);

    void redo() override;
    void undo() override;

private:
    OVCore *m_core;
    OVSceneState m_before;
    OVSceneState m_after;
    bool m_firstRedo = true;
};
