#include "ltcmdparamedit.h"

#include "ltparam.h"
#include "ltparamcontrols.h"
#include "ovcore.h"

#include "ltn_nodegraph.h"
#include "ltu_params.h"

#include <QBuffer>

LTCmdParamEdit::LTCmdParamEdit(OVCore *core, LTParam *panel, QBuffer *before)
    : m_core(core)
    , m_panel(panel)
    , m_before(before)
{
    VAZevir::IParameterContainer *container = panel ? panel->parameterContainer() : nullptr;
    const LTNodes::Node *owner = LTParamControls::ownerNode(container);
    // Only a node's own container is found again through the node; a container that merely
    // names a node as its owner (a tool's panel over a node) is kept as it is.
    if (owner && owner->topLevelGraph() && owner->paramContainer() == container) {
        m_graph = owner->topLevelGraph();
        m_uid = owner == m_graph ? 0 : owner->graphUid();
    } else {
        m_ownContainer = container;
    }
    setText((container ? container->text() : QString()) + QLatin1Char(' ') + tr("edit"));
}

LTCmdParamEdit::~LTCmdParamEdit()
{
    delete m_before;
    delete m_after;
}

void LTCmdParamEdit::redo()
{
    if (VAZevir::IParameterContainer *target = container()) {
        if (!m_after) {
            // The panel already shows the edit.
            m_after = LTParamControls::storeParamState(target);
        } else {
            load(target, m_after);
        }
    }
    if (m_core)
        m_core->setModified(true);
}

void LTCmdParamEdit::undo()
{
    if (VAZevir::IParameterContainer *target = container())
        load(target, m_before);
    if (m_core)
        m_core->setModified(true);
}

VAZevir::IParameterContainer *LTCmdParamEdit::container() const
{
    if (!m_graph)
        return m_ownContainer;
    LTNodes::Node *node = m_graph->findNode(m_uid, true);
    return node ? node->paramContainer() : nullptr;
}

void LTCmdParamEdit::load(VAZevir::IParameterContainer *container, QBuffer *state)
{
    if (!state)
        return;
    LTParamControls::loadParamState(container, state);
    if (m_panel && m_panel->parameterContainer() == container)
        m_panel->applyParamStateToUI();
}
