#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QUndoCommand>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

class OVCore;

namespace LTNodes {
class NodeGraph;
class Terminal;
} // namespace LTNodes

// The undoable making or breaking of one link between two terminals in the node-graph editor.
// The terminals are named by their host nodes' uids and their own names and found again in the
// top-level graph at every redo and undo, so only the named pair is linked or cut.
//
// Linking a single-link terminal replaces the link it had (a material input taking another
// material): the links the linking drops are recorded, named the same way, and made again when
// the pair is cut by the opposite step, so that undo gives the replaced link back.
//
// Borrows the core and the top-level graph (both outlive the command); the editor view is not
// used by undo or redo. Interface thread only.
class LTCmdConnection : public QUndoCommand
{
    Q_DECLARE_TR_FUNCTIONS(LTCmdConnection)

public:
    // connect: redo links the terminals (a pair already linked, as after the editor linked it,
    // stays as it is) and undo cuts them; otherwise the other way round.
    LTCmdConnection(OVCore *core, QWidget *view, LTNodes::NodeGraph *graph,
        LTNodes::Terminal *terminalA, LTNodes::Terminal *terminalB, bool connect);

    void redo() override;
    void undo() override;

private:
    // One end of a link: its host's uid and the terminal's name.
    struct End
    {
        int uid;
        QString name;
    };
    // A link that linking the pair dropped.
    struct DroppedLink
    {
        End own;
        End partner;
    };

    // Links (or cuts) the pair and refreshes node A's object; nothing when node A is gone.
    void apply(bool connect);
    // Adds the links of terminal that were among before and are gone now to m_dropped.
    void recordDropped(const LTNodes::Terminal *terminal, const QList<LTNodes::Terminal *> &before);
    // Makes the recorded links again where both ends still exist, then forgets them.
    void restoreDropped();

    OVCore *m_core;
    LTNodes::NodeGraph *m_graph;
    int m_uidA = -1;
    int m_uidB = -1;
    QString m_nameA;
    QString m_nameB;
    bool m_connect;
    // The links the last linking of the pair dropped; made again, and forgotten, when the pair
    // is cut.
    QList<DroppedLink> m_dropped;
};
