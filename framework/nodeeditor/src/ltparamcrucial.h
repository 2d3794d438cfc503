#pragma once

// The crucial-parameter panel: the short settings panel of one scene object, made of the
// parameters that the node authors marked as important (display flag 4), one form row each,
// grouped under a heading per node.

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QBuffer;
QT_END_NAMESPACE

class LTNGObject;
class LTParamAtom;

namespace LTNodes {
class Node;
} // namespace LTNodes

// Shows the important parameters of a scene object and of its child objects as single-parameter
// widgets (LTParamAtom), all bound to their nodes and laid into one shared form layout so that
// their label column lines up. Only the first node of each node type met contributes rows: the
// object's nodes are walked from the last to the first, then the direct child objects in their
// order, each the same way. Every node that contributes gets a heading (a flat group box titled
// " Node <name>") framed by 2-pixel spacers. With a title, an LTNodeDescriptionTitle
// ("<object> Parameters") stands above the rows.
//
// Edits: each atom's addParamUndo is re-emitted unchanged by the panel's own signal; the receiver
// owns the snapshot and records the undo step. The atoms refuse edits on a locked object.
//
// Built once in the constructor; the panel never rebuilds itself. Owners replace it by deleting it
// and making a new one, for another object or after a node that it shows was dropped.
//
// Ownership: the panel owns its atoms and the inner widget that carries the form layout; the
// object and its nodes are borrowed. The atoms are registered in their nodes' change callbacks
// and must not outlive those nodes: before a node is deleted, its owner tests
// containsNodeParameter and drops the panel first. Before deleting the panel the owner calls
// setInDestruction(), which takes every atom off its node; an atom still bound when the panel goes
// takes itself off. A node destroyed under the panel all the same (its object deleted by a script,
// an undo step or a template's removal before the owner dropped the panel) is let go by its atoms
// as it goes: their rows stay, silent, until the owner replaces the panel, and neither
// setInDestruction() nor the destructor reaches the freed node. Interface thread only.
class LTParamCrucial : public QWidget
{
    Q_OBJECT

public:
    // Stores the object and the flag, makes the inner widget and builds the rows (createUI). A
    // null object, or one without graph, gives an empty form (and an empty title).
    LTParamCrucial(LTNGObject *object, QWidget *parent, bool withTitle);
    // Deletes the atoms one by one from the front of the list, then the inner widget.
    ~LTParamCrucial() override;

    LTParamCrucial(const LTParamCrucial &) = delete;
    LTParamCrucial &operator=(const LTParamCrucial &) = delete;

    // Collects the atoms and lays out the panel; runs once, from the constructor (a later call
    // changes nothing).
    void createUI();
    // Collects the atoms of object's nodes and then, recursively, of its direct child objects.
    void collectAtoms(LTNGObject *object);

    // Refreshes every atom bound to node (each shows a parameter of node's container). The owner
    // calls it when it learns that the node's parameters have changed. Nothing for a null node,
    // nor after setInDestruction().
    void checkUpdateNodeParameters(LTNodes::Node *node);
    // Whether at least one atom is bound to node (always false after setInDestruction()).
    bool containsNodeParameter(LTNodes::Node *node) const;
    // Takes every atom off its node's change callbacks and silences it; called by owners before
    // they delete the panel.
    void setInDestruction();

    // The atoms in display order.
    const QList<LTParamAtom *> &atoms() const { return m_atoms; }

signals:
    // An atom changed its parameter; snapshot is its node container's state from before the
    // change and belongs to the receiver.
    void addParamUndo(LTParamAtom *atom, QBuffer *snapshot);

protected slots:
    // A list row of node was refreshed, which may have switched parameter lists of the node on or
    // off: every atom bound to node tests its visibility again. The list offset is not used.
    void updateStatusForDependencies(LTNodes::Node *node, int listOffset);

private:
    // Lays out the panel: title, inner widget, and the node headings and atom rows in the form.
    void buildLayout();

    QPointer<LTNGObject> m_object;
    QList<LTParamAtom *> m_atoms;
    // Uuids (QUuid::toString form) of the node types already collected.
    QStringList m_seenNodeTypes;
    QWidget *m_innerWidget;
    bool m_withTitle;
    bool m_built = false;
};
