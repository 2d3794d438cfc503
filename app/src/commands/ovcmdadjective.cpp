/*
 * Moves an adjective into and out of a template's list, with its ownership following. The base
 * class does the work in append() and remove(); the two commands call them from redo() and undo()
 * in opposite order and then refresh the editor. m_inTemplate tells which side holds the
 * adjective. A step that finds no template leaves both list and flag as they were.
 */
#include "ovcmdadjective.h"

#include "ovattributeswidget.h"
#include "ovcore.h"

#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltn_nodegraph.h"

#include <QObject>

// The core is taken from the editor once, here, so later steps can still find the template after
// the editor is gone.
OVCmdAdjective::OVCmdAdjective(
    const QString &text, OVAttributesWidget *editor, LTNGObject *object, LTAdjective *adjective)
    : QUndoCommand(text)
    , m_editor(editor)
    , m_core(editor ? editor->core() : nullptr)
    , m_adjective(adjective)
    , m_graphUid(object && object->nodeGraph() ? object->nodeGraph()->graphUid() : -1)
{ }

OVCmdAdjective::~OVCmdAdjective()
{
    // The flag starts out true, so a command that has not yet taken the adjective out leaves it
    // alone. If it was deleted elsewhere, the guarded pointer is null and the delete does nothing.
    if (!m_inTemplate)
        delete m_adjective.data();
}

LTTemplate *OVCmdAdjective::resolveTemplate() const
{
    if (!m_core)
        return nullptr;
    LTNodes::Node *node = m_core->findNode(m_graphUid);
    if (!node)
        return nullptr;
    LTNGObject *object = m_core->findObjectOfNode(node);
    return object ? object->getValidTemplate() : nullptr;
}

void OVCmdAdjective::append()
{
    LTTemplate *tmpl = resolveTemplate();
    if (!tmpl || !m_adjective)
        return;
    tmpl->appendAdjective(m_adjective);
    m_inTemplate = true;
}

void OVCmdAdjective::remove()
{
    LTTemplate *tmpl = resolveTemplate();
    // Only an adjective taken out of this very list becomes the command's own.
    if (!tmpl || !m_adjective || !tmpl->adjectives().contains(m_adjective.data()))
        return;
    tmpl->removeAdjective(m_adjective);
    // From here the adjective waits outside the list for a later append(), and is deleted with the
    // command if none comes.
    m_inTemplate = false;
}

void OVCmdAdjective::refreshEditor()
{
    // The editor may by now show another object than the one this command changed; its current one
    // is refreshed.
    if (m_editor)
        m_editor->adjustUI(m_editor->currentObject());
}

OVCmdAddAdjective::OVCmdAddAdjective(
    OVAttributesWidget *editor, LTNGObject *object, LTAdjective *adjective)
    : OVCmdAdjective(QObject::tr("Add Adjective"), editor, object, adjective)
{ }

void OVCmdAddAdjective::redo()
{
    append();
    refreshEditor();
}

void OVCmdAddAdjective::undo()
{
    remove();
    refreshEditor();
}

OVCmdRemoveAdjective::OVCmdRemoveAdjective(
    OVAttributesWidget *editor, LTNGObject *object, LTAdjective *adjective)
    : OVCmdAdjective(QObject::tr("Remove Adjective"), editor, object, adjective)
{ }

// The mirror of OVCmdAddAdjective: here the command owns the adjective after a redo that found it,
// and the template has it again after undo.
void OVCmdRemoveAdjective::redo()
{
    remove();
    refreshEditor();
}

void OVCmdRemoveAdjective::undo()
{
    append();
    refreshEditor();
}
