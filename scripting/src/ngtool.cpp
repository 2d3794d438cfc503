#include "ngtool.h"

#include "nghandleargument.h"
#include "ngnodegraph.h"
#include "ngparametercontainer.h"
#include "vedorirocore.h"
#include "vedoriroregistration_p.h"

#include "lton_descriptors.h"
#include "lton_nodegraph.h"

#include <QUndoCommand>

#include <memory>

#include <angelscript.h>

namespace VEDoriro {

NGTool::NGTool(const LTOVNodes::ToolDescriptor *descriptor)
    : m_descriptor(descriptor)
{ }

NGTool::~NGTool()
{
    qDeleteAll(m_appliedCommands);
}

std::string NGTool::category()
{
    return m_descriptor->category.toStdString();
}

std::string NGTool::uuid()
{
    return m_descriptor->uuid.toString(QUuid::WithBraces).toLower().toStdString();
}

std::string NGTool::caption()
{
    return m_descriptor->name.toStdString();
}

// The scene graphs of a script's graph list, in list order. Empty when the list is, or when an
// entry is no (live) scene graph: the tools' status and create functions take every graph they
// are given to be one.
template<class Graph>
static QList<Graph *> sceneGraphs(NGNodeGraphList *list)
{
    QList<Graph *> graphs;
    for (int i = 0; list && i < list->count(); ++i) {
        NGNodeGraph *wrapper = list->at(i);
        Graph *graph = dynamic_cast<Graph *>(wrapper->nodeGraph());
        wrapper->release();
        if (!graph)
            return QList<Graph *>();
        graphs.append(graph);
    }
    return graphs;
}

NGParameterContainer *NGTool::paramContainer(NGNodeGraphList *list)
{
    HandleArgument<NGNodeGraphList> listArgument(list);
    const QList<const LTOVNodes::OVNodeGraph *> graphs
        = sceneGraphs<const LTOVNodes::OVNodeGraph>(list);
    if (graphs.isEmpty() || !m_descriptor->status)
        return nullptr;
    VAZevir::IParameterContainer *container = nullptr;
    m_descriptor->status(graphs, &container);
    return container ? NGParameterContainer::owning(container) : nullptr;
}

void NGTool::execute(NGNodeGraphList *list, NGParameterContainer *params)
{
    HandleArgument<NGNodeGraphList> listArgument(list);
    HandleArgument<NGParameterContainer> paramsArgument(params);
    const QList<LTOVNodes::OVNodeGraph *> graphs = sceneGraphs<LTOVNodes::OVNodeGraph>(list);
    VAZevir::IParameterContainer *container = params ? params->parameterContainer() : nullptr;
    if (!graphs.isEmpty() && m_descriptor->create) {
        std::unique_ptr<LTOVNodes::ITool> tool(
            m_descriptor->create(graphs, nullptr, this, container));
    }
    // The commands may refer to what the tool kept until its end.
    qDeleteAll(m_appliedCommands);
    m_appliedCommands.clear();
}

int NGTool::showDialog(const LTOVNodes::ToolDialog &)
{
    return -1;
}

int NGTool::hideDialog(int)
{
    return -1;
}

VAZevir::StatusObserver *NGTool::getProgressDialog(const QString &)
{
    return nullptr;
}

void NGTool::notifyChange(QUndoCommand *command)
{
    if (!command)
        return;
    command->redo();
    m_appliedCommands.append(command);
}

void NGTool::redrawScene() { }

void NGTool::graphIsGoingToBeRemoved(LTNodes::NodeGraph *graph)
{
    // A tool that takes a graph out of the scene (joining, a boolean) says so first; the host of
    // the running script lets go of the graph's scene object, as for a script's own removal.
    if (VEDoriroCore *core = currentCore())
        core->sendGraphAboutToBeRemoved(graph);
}

QList<QBuffer *> &NGTool::copyBuffers()
{
    return m_copyBuffers;
}

void NGTool::setCopyBuffers(const QList<QBuffer *> &) { }

} // namespace VEDoriro

namespace VEDoriro {

using namespace AngelScript;

void registerToolType(asIScriptEngine *engine)
{
    registerReferenceType<NGTool>(engine, "Tool");
    engine->RegisterObjectMethod(
        "Tool", "string category( void )", asMETHOD(NGTool, category), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        "Tool", "string uuid( void )", asMETHOD(NGTool, uuid), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        "Tool", "string caption( void )", asMETHOD(NGTool, caption), asCALL_THISCALL);
}

void registerToolListType(asIScriptEngine *engine)
{
    registerObjectListType(engine, "ToolList", "Tool", &NGToolList_Factory);
}

void registerToolRuns(asIScriptEngine *engine)
{
    engine->RegisterObjectMethod("Tool", "ParameterContainer@ paramContainer( NodeGraphList@ )",
        asMETHOD(NGTool, paramContainer), asCALL_THISCALL);
    engine->RegisterObjectMethod("Tool", "void execute( NodeGraphList@, ParameterContainer@ )",
        asMETHOD(NGTool, execute), asCALL_THISCALL);
}

} // namespace VEDoriro
