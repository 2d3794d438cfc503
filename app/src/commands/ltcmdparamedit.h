#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <QUndoCommand>

QT_BEGIN_NAMESPACE
class QBuffer;
QT_END_NAMESPACE

class LTParam;
class OVCore;

namespace LTNodes {
class NodeGraph;
} // namespace LTNodes

namespace VAZevir {
class IParameterContainer;
} // namespace VAZevir

// The undoable edit of a parameter panel. The edit has already been made when the command is
// pushed: the first redo only records the state of the panel's container after it; later redos
// load that state and undo loads the state from before the edit, each time refreshing the panel.
// Both states are parameter-state snapshots (LTParamControls::storeParamState), the form every
// parameter editor hands out.
//
// The panel may go long before the command (the project browser deletes a node's panel when
// another node is selected), so the container is not reached through it: a node's container is
// found again at every redo and undo by the node's uid in its top-level graph, which also finds
// the node again after it was deleted and brought back; nothing is done while the node is gone.
// Any other container (the core's own settings, which have no owner node) is kept as it is. The
// panel is only refreshed, and only while it still exists and shows that container.
//
// Borrows the core, the top-level graph of the node and a container without owner node (all
// outlive the command); watches the panel; owns both state buffers. Interface thread only.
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
    // The container the edit was made in as it is now; null when its node is gone.
    VAZevir::IParameterContainer *container() const;
    // Loads state into the container and refreshes the panel when it still shows it.
    void load(VAZevir::IParameterContainer *container, QBuffer *state);

    OVCore *m_core;
    QPointer<LTParam> m_panel;
    // Set for a container without owner node.
    VAZevir::IParameterContainer *m_ownContainer = nullptr;
    // The owner node's top-level graph and uid (0 for the top-level graph itself).
    LTNodes::NodeGraph *m_graph = nullptr;
    int m_uid = -1;
    QBuffer *m_before;
    // Null until the first redo.
    QBuffer *m_after = nullptr;
};
