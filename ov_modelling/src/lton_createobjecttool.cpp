/*
 * Offers the lofting parameters and runs the lofting as one undoable command from the constructor.
 * generateParams serves two callers: status uses it for a container with unbound numbers that goes
 * to the caller, and the constructor for a temporary container bound to the tool's record. Values
 * copied into the temporary container thereby reach the record, from which the command is made.
 */
#include "lton_createobjecttool.h"

#include "lton_loftercommands.h"
#include "lton_lofterdrawer.h"

#include "lton_toolfactory.h"

#include "ltu_params_choice.h"
#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"

#include "ltn_nodepublisher.h"

namespace LTOVNodes {

ITool *CreateObjectTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<CreateObjectTool>(graphs, dispatcher, callback, params);
}

int CreateObjectTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    // The base rule runs first; the code below calls graphs.first() and relies on a non-zero
    // answer meaning that there is one.
    const int answer = BaseTool<NodeLofter>::status(graphs, out);
    if (answer == 0)
        return 0;
    if (out) {
        auto *container
            = new VAZevir::ParameterContainer(QStringLiteral("createobject"), QString());
        generateParams(container, nullptr);
        *out = container;
    }
    const NodeLofter *lofter = ownerNode(graphs.first());
    // Without faces there is nothing to loft. The container has been handed out by then, so out
    // can be filled although the answer is 0.
    return lofter && !lofter->faces.empty() ? answer : 0;
}

void CreateObjectTool::generateParams(VAZevir::IParameterContainer *container, Params *record)
{
    VAZevir::ParameterList list(QStringLiteral("Lofting Object"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), container, 1, false));
    // The pointer into record is what carries a value from the container to the constructor; with
    // a null record the parameter is only shown and read through the container.
    auto *iterations = new VAZevir::NumGroupParameter<int>(QStringLiteral("iterationNum"),
        tr("Number of Iterations:"), container, record ? &record->iterationNum : nullptr, 1, 0, 10,
        4, true, 1);
    iterations->setHelpItem(VAZevir::HelpItem(tr("Number of Iterations"),
        tr("Number of Iterations of the sub-division performed by the Lofter.")));
    list.parameters.append(iterations);
    auto *flip
        = new VAZevir::NumGroupParameter<int>(QStringLiteral("flipNormals"), tr("Flip Normals:"),
            container, record ? &record->flipNormals : nullptr, 1, 0, 1, 0, false, 1);
    flip->setHelpItem(VAZevir::HelpItem(tr("Flip Face Normal"), tr("Correct face normals.")));
    list.parameters.append(flip);
    container->paramLists().append(list);
    container->helpItem() = VAZevir::HelpItem(tr("Create Mesh"),
        tr("Creates a mesh object based upon the network of Lines and Faces previously created "
           "via Edit Line and Add Face."));
}

CreateObjectTool::CreateObjectTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
    : BaseTool<NodeLofter>(graphs, dispatcher, callback)
{
    if (!target)
        return;
    // The mode is switched even when there is no callback and so no command.
    if (LofterDrawer::LofterShared *shared = LofterDrawer::shared(target))
        shared->lineShared.drawingMode = Normal;

    // The parameters must be bound to record before copyParams runs. Given iterationNum 2 and
    // flipNormals 1, record holds 2 and 1 afterwards and the command gets 2 and true; values that
    // are not supplied keep their defaults.
    VAZevir::ParameterContainer scratch(QStringLiteral("CreateObjectToolParams"), QString());
    generateParams(&scratch, &record);
    copyParams(&scratch, params);
    if (callback) {
        callback->notifyChange(new CreateObjectCmd(QStringLiteral("Create Object"),
            record.iterationNum, record.flipNormals != 0, target, callback));
    }
    // Sent after the command was handed over, so that receivers react to the lofted mesh and not
    // to the one before it.
    target->sendNotification(LTNodes::NodeSubscriber::GeometryRebuilt);
}

} // namespace LTOVNodes
