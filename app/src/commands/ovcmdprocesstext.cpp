#include "ovcmdprocesstext.h"

#include "ovcore.h"

#include <QCoreApplication>

OVCmdProcessText::OVCmdProcessText(OVCore *core, const OVSceneState &before)
    : QUndoCommand(QCoreApplication::translate("OVWordstageEdit", "Process Language"))
    , m_core(core)
    , m_before(before)
{ }

void OVCmdProcessText::redo()
{
    if (m_firstRedo) {
        m_firstRedo = false;
        return;
    }
    m_after.restore(m_core);
}

void OVCmdProcessText::undo()
{
    m_after = OVSceneState::take(m_core);
    m_before.restore(m_core);
}
