#pragma once

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QString>
#include <QUndoCommand>
#include <QVariant>

#include <memory>

QT_BEGIN_NAMESPACE
class QBuffer;
QT_END_NAMESPACE

class OVCore;

namespace LTNodes {
class NodeGraph;
} // namespace LTNodes

// The undoable expansion of a sub-graph into its parent graph in the node-graph editor: the
// sub-graph's nodes move up, keeping their uids, and the sub-graph goes with its scene object.
// Each redo records the sub-graph's name, node uids and own state: its parameters (an object
// graph's visibility flags and orientation) and both aux maps (the editor position, the template
// it was made from, a material's adjectives). Undo gathers those nodes into a new sub-graph with
// the old uid and name, gives it that state back and only then a scene object, which reads its
// template link from the aux data.
//
// Borrows the core and the top-level graph (both outlive the command); owns the recorded state.
// Interface thread only.
class OVCmdExpand : public QUndoCommand
{
    Q_DECLARE_TR_FUNCTIONS(OVCmdExpand)

public:
    OVCmdExpand(OVCore *core, LTNodes::NodeGraph *graph, LTNodes::NodeGraph *subGraph);
    ~OVCmdExpand() override;

    OVCmdExpand(const OVCmdExpand &) = delete;
    OVCmdExpand &operator=(const OVCmdExpand &) = delete;

    void redo() override;
    void undo() override;

private:
    OVCore *m_core;
    LTNodes::NodeGraph *m_graph;
    int m_subGraphUid = -1;
    // Recorded at each redo; the signature uid stays -1 when the sub-graph was empty.
    int m_signatureUid = -1;
    QList<int> m_otherUids;
    QString m_name;
    // The sub-graph's parameter state (LTParamControls::storeParamState), its container's aux
    // data and its graph aux data.
    std::unique_ptr<QBuffer> m_state;
    QMap<QString, QVariant> m_paramAux;
    QMap<QString, QVariant> m_graphAux;
};
