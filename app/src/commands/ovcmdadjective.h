#pragma once

// The undoable adding and removing of an adjective of the current object's template in the
// adjective editor, for objects that are not themselves a template instance.

#include <QPointer>
#include <QUndoCommand>

class LTAdjective;
class LTTemplate;
class OVAttributesWidget;
class LTNGObject;
class OVCore;

// Both commands find the template afresh at each step, through the uid of the object's node graph
// (a node that is gone, or an object without a template, makes the step change nothing), and
// refresh the editor with its current object while the editor lives. The adjective is followed
// through a guarded pointer: one deleted elsewhere is neither touched nor deleted again. A command
// owns its adjective while the adjective is outside the template's list. Interface thread only.
class OVCmdAdjective : public QUndoCommand
{
public:
    ~OVCmdAdjective() override;

protected:
    OVCmdAdjective(const QString &text, OVAttributesWidget *editor, LTNGObject *object,
        LTAdjective *adjective);

    // The template of the object with the stored graph uid, or null.
    LTTemplate *resolveTemplate() const;
    void append();
    void remove();
    void refreshEditor();

private:
    QPointer<OVAttributesWidget> m_editor;
    QPointer<OVCore> m_core;
    QPointer<LTAdjective> m_adjective;
    int m_graphUid = -1;
    bool m_inTemplate = true;
};

class OVCmdAddAdjective : public OVCmdAdjective
{
public:
    OVCmdAddAdjective(OVAttributesWidget *editor, LTNGObject *object, LTAdjective *adjective);
    void redo() override;
    void undo() override;
};

class OVCmdRemoveAdjective : public OVCmdAdjective
{
public:
    OVCmdRemoveAdjective(OVAttributesWidget *editor, LTNGObject *object, LTAdjective *adjective);
    void redo() override;
    void undo() override;
};
