#pragma once

// The single-parameter widget: one parameter as one form row, wherever parameters appear one at a
// time inside other layouts (the crucial-parameter panel, template attributes, the tool strip of
// the move, rotate and scale tools, the attribute editor).

#include "ltn_nodepublisher.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QBuffer;
class QEvent;
class QLabel;
class QLineEdit;
class QSlider;
QT_END_NAMESPACE

class KDSynchronizedFormLayout;

namespace VAZevir {
class Parameter;
} // namespace VAZevir

// Edits one VAZevir::Parameter with the controls of the parameter panel (LTParam), as a single
// form row without the panel's frame: no folding pages, no range text in tool tips, no settings
// button and no help area. The row goes into a KDSynchronizedFormLayout of the atom's own, or into
// an external one that a panel of several atoms shares.
//
// An atom may be bound to the node whose container holds the parameter (setNode). A bound atom
// follows the container's change callbacks, refuses edits while the scene object is locked,
// hides its row while its parameter list is switched off, and reports every edit with a snapshot
// of the node's container taken just before it (addParamUndo; no snapshot is taken while nothing
// is connected to it). An unbound atom writes the parameter directly and records nothing; its
// owner refreshes it through paramChanged().
//
// Ownership: the controls belong to the atom, or to the widget that owns the external layout,
// through Qt parents. The parameter belongs to the atom while ownsParameter() is set (the
// default) and is deleted with it. The node and the external layout are never owned. The snapshot
// handed on by addParamUndo belongs to the receiver. A bound atom stays in its node's callback
// list until setInDestruction(true) or its destructor, whichever comes first; the owner calls
// setInDestruction(true) before the node goes. A bound atom also listens to its node: when the
// node is destroyed under it all the same (an object deleted while its panel is shown), the atom
// forgets the node, and the parameter unless it owns it, and stays silent from then on, so that
// nothing it does later reaches the freed node or its parameters. Interface thread only.
//
// Order of creation: construct, set the options (setOwnsParameter, setParameterListOffset,
// setExternalLayout), optionally setNode, then createUI() once.
class LTParamAtom : public QWidget, public LTNodes::NodeSubscriber
{
    Q_OBJECT

public:
    // Stores the parameter; builds nothing until createUI().
    LTParamAtom(VAZevir::Parameter *parameter, QWidget *parent);
    // A working copy: the other atom's parent widget and node, a clone of its parameter owned by
    // the copy (made by the parameter's clone with a null container), list offset 0 and no
    // external layout; bound like setNode when the node is set; built. A parameter of a kind that
    // cannot be cloned (group box, button group, image) leaves the copy without parameter: it
    // shows the other's label text beside an empty line edit and edits nothing.
    LTParamAtom(const LTParamAtom &other);
    LTParamAtom &operator=(const LTParamAtom &) = delete;
    // Removes the change callback of a still-bound atom, then deletes the parameter when owned.
    ~LTParamAtom() override;

    // Builds the row (once; a later call changes nothing). A bound atom ends with
    // paramChanged(parameter()), which refreshes the row and tests its visibility.
    void createUI();

    void setOwnsParameter(bool owns) { m_ownsParameter = owns; }
    bool ownsParameter() const { return m_ownsParameter; }
    // Index, in the node's container, of the parameter list that holds the parameter.
    void setParameterListOffset(int offset) { m_parameterListOffset = offset; }
    int parameterListOffset() const { return m_parameterListOffset; }
    // The form layout that receives the row instead of a layout of the atom's own (the atom then
    // stays an empty widget). Takes effect in createUI().
    void setExternalLayout(KDSynchronizedFormLayout *layout) { m_externalLayout = layout; }

    // Binds the atom to node: appends a change callback (VAZevir::paramChangeCallback with the
    // atom as user data) to the node's container, after removing the one of an earlier node.
    void setNode(LTNodes::Node *node);
    LTNodes::Node *node() const { return m_node; }
    // The edited parameter; null for a copy over a kind that cannot be cloned, and for an atom
    // that did not own it once its node was destroyed.
    VAZevir::Parameter *parameter() const { return m_parameter; }

    // From the container's change callback (or the owner of an unbound atom): for this atom's
    // own parameter, tests the visibility and refreshes the row; any other parameter, a null one
    // and every call while in destruction change nothing.
    void paramChanged(VAZevir::Parameter *parameter);
    // Writes the parameter's value into every control (signals blocked) and enables them by
    // display flag 1. A bound list row then emits updateStatusForDependencies.
    void applyParamStateToUI();
    // Shows or hides the row by the active flag of the parameter list at the list offset in the
    // node's container; nothing without a node, in destruction or for an offset outside the lists.
    void updateVisibilityStatus();
    // Whether the scene object of the bound node is locked (bit 0x1000 of its graph's
    // "visibilityFlags" clear); an unbound atom never is.
    bool isLocked() const;
    // A new snapshot of the bound node's container (see LTParamControls::storeParamState), owned
    // by the caller; null for an unbound atom.
    QBuffer *storeParamState() const;

    // Stores the flag; also unbinds the atom (its change callback leaves the node's container and
    // the node is forgotten), whatever the flag. While set, the edit handlers, paramChanged and
    // updateVisibilityStatus return at once.
    void setInDestruction(bool inDestruction);
    bool inDestruction() const { return m_inDestruction; }

    // The destruction of the bound node (the only event heard): the atom lets go of the node and
    // of a parameter it does not own, and goes silent as after setInDestruction(true). The
    // node's container, which takes the change callback with it, is not touched.
    void notify(LTNodes::Node *node, LTNodes::NodeSubscriber::Event event) override;

    // Fixed notation with 3 decimals.
    static QString floatToString(float value);

    // Up and Down step the number line edits (LTParamControls::stepNumberLineEdit); the key
    // press still reaches the line edit.
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // A bound atom changed its parameter; snapshot is the node container's state from before the
    // change and belongs to the receiver.
    void addParamUndo(LTParamAtom *atom, QBuffer *snapshot);
    // A bound list row was refreshed: a list choice may switch parameter lists of the node on or
    // off, so the other atoms of the node should test their visibility.
    void updateStatusForDependencies(LTNodes::Node *node, int listOffset);
    // An edit of the controls wrote the parameter, bound or not; emitted after addParamUndo, once
    // per write. Its owner may mark what holds the parameter as changed; a receiver may delete the
    // atom (the edit then ends without touching it).
    void parameterEdited(LTParamAtom *atom);

private slots:
    void floatLineEdit_editingFinished();
    void intLineEdit_editingFinished();
    void comboBox_currentIndexChanged(int index);
    void colorField_colorChanged(QColor color);
    void colorEdit_editingFinished();
    void checkBox_valueChanged(bool checked);
    void stringEdit_editingFinished();
    void fileName_clicked();
    void floatSlider_valueChanged(int position);
    void slider_valueChanged(int position);

private:
    // The one edit sequence of every control (LTParamControls::commitEdit): the lock of the bound
    // node, the write, and the undo step of a bound atom whose addParamUndo has a receiver (its
    // snapshot is taken only then, just before the write). A locked object or a refused value
    // puts the control back (signals blocked; flags may leave a slider where it is) and records
    // nothing. flags are LTParamControls::EditFlag values; blockContainer blocks the bound node's
    // container around the write. Returns whether the value was written.
    bool edit(QObject *control, int index, int flags, bool blockContainer = false);
    // The same with a value that does not come from the control (the file button's path).
    bool commitValue(
        QObject *control, int index, const QVariant &value, int flags, bool blockContainer);
    // Whether an edit is recorded: the atom is bound and a receiver is connected to addParamUndo.
    bool recordsUndo() const;
    // Hands the snapshot of one undoable edit to the receivers of addParamUndo, which own it;
    // with no receiver connected it is deleted here instead of leaking.
    void emitParamUndo(QBuffer *snapshot);
    // Removes the change callback from the bound node's container.
    void unregister();
    // The element a sending control edits: its entry in the control map, or the slider's index.
    int indexOf(QObject *control) const;
    // The control map's entry of the string or file-name line edit.
    QLineEdit *textEdit() const;

    // Each value control and the element it edits (number line edits their element; the combo
    // box, the colour field, the check box and the string line edit 0).
    QMap<QObject *, int> m_controls;
    int m_parameterListOffset = 0;
    VAZevir::Parameter *m_parameter;
    LTNodes::Node *m_node = nullptr;
    // The sliders of a number group shown with sliders, one per element, in element order.
    QList<QSlider *> m_sliders;
    // The row label; null for a group box row and for kinds without a row of their own.
    QLabel *m_label = nullptr;
    QLineEdit *m_colorEdit = nullptr;
    KDSynchronizedFormLayout *m_externalLayout = nullptr;
    bool m_ownsParameter = true;
    bool m_inDestruction = false;
    bool m_built = false;
    // Every widget of the row, shown and hidden together by updateVisibilityStatus.
    QList<QWidget *> m_rowWidgets;
    // The label text of a copy without parameter.
    QString m_copiedLabelText;
};
