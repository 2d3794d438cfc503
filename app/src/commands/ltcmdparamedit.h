#pragma once

#include <QCoreApplication>
#include <QUndoCommand>

QT_BEGIN_NAMESPACE
class QBuffer;
QT_END_NAMESPACE

class LTParam;
class OVCore;

// The undoable edit of a parameter panel. The edit has already been made when the command is
// pushed: the first redo only records the state of the panel's container after it; later redos
// load that state and undo loads the state from before the edit, each time refreshing the panel.
// Both states are parameter-state snapshots (LTParamControls::storeParamState), the form every
// parameter editor hands out.
//
// Borrows the core and the panel (both outlive the command); owns both state buffers. Interface
// thread only.
class LTCmdParamEdit : public QUndoCommand
{
    Q_DECLARE_TR_FUNCTIONS(LTCmdParamEdit)

public:
    // before: the panel's state before the edit; the command takes it over.
    LTCmdParamEdit(OVCore *core, LTParam *panel, QBuffer *before);
    ~LTCmdParamEdit() override;

    LTCmdParamEdit(const LTCmdParamEdit &) = delete;
    LTCmdParamEdit &operator=(const LTCmdParamEdit &) = delete;

    void redo() override;
    void undo() override;

private:
    OVCore *m_core;
    LTParam *m_panel;
    QBuffer *m_before;
    // Null until the first redo.
    QBuffer *m_after = nullptr;
};
