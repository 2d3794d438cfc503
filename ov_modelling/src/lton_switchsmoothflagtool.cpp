/*
 * Hands the host one command built from the polylines selected in the lofter's shared drawer data
 * and then empties that selection, all while the tool is being constructed.
 */
#include "lton_switchsmoothflagtool.h"

#include "lton_loftercommands.h"
#include "lton_lofterdrawer.h"
#include "lton_loftertoolsupport.h"

#include "lton_toolfactory.h"

namespace LTOVNodes {

ITool *SwitchSmoothFlagTool::create(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<SwitchSmoothFlagTool>(graphs, dispatcher, callback, params);
}

int SwitchSmoothFlagTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    return LofterToolSupport::selectedPolylinesStatus(graphs, out);
}

SwitchSmoothFlagTool::SwitchSmoothFlagTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : BaseTool<NodeLofter>(graphs, dispatcher, callback)
{
    Q_UNUSED(params)
    LofterDrawer::LofterShared *shared = LofterDrawer::shared(target);
    // Without shared data there is no selection: no command is made and nothing is cleared.
    if (!shared)
        return;
    if (callback) {
        callback->notifyChange(new SwitchSmoothFlagCmd(
            QStringLiteral("Swith Smoothness"), shared->selectedPolylines, target, callback));
    }
    // Comes last, since the command is built from this list; runs without a callback too.
    shared->selectedPolylines.clear();
}

} // namespace LTOVNodes
