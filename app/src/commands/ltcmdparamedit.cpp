#include "ltcmdparamedit.h"

#include "ltparam.h"
#include "ltparamcontrols.h"
#include "ovcore.h"

#include "ltu_params.h"

#include <QBuffer>

LTCmdParamEdit::LTCmdParamEdit(OVCore *core, LTParam *panel, QBuffer *before)
    : m_core(core)
    , m_panel(panel)
    , m_before(before)
{
    const VAZevir::IParameterContainer *container = panel ? panel->parameterContainer() : nullptr;
    setText((container ? container->text() : QString()) + QLatin1Char(' ') + tr("edit"));
}

LTCmdParamEdit::~LTCmdParamEdit()
{
    delete m_before;
    delete m_after;
}

void LTCmdParamEdit::redo()
{
    VAZevir::IParameterContainer *container = m_panel ? m_panel->parameterContainer() : nullptr;
    if (container) {
        if (!m_after) {
            // The panel already shows the edit.
            m_after = LTParamControls::storeParamState(container);
        } else {
            LTParamControls::loadParamState(container, m_after);
            m_panel->applyParamStateToUI();
        }
    }
    if (m_core)
        m_core->setModified(true);
}

void LTCmdParamEdit::undo()
{
    VAZevir::IParameterContainer *container = m_panel ? m_panel->parameterContainer() : nullptr;
    if (container && m_before) {
        LTParamControls::loadParamState(container, m_before);
        m_panel->applyParamStateToUI();
    }
    if (m_core)
        m_core->setModified(true);
}
