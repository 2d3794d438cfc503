#include "ovnlpnodegraphcopy.h"

#include "lton_nodedatacopy.h"
#include "trianglemesh.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "ltn_terminal.h"

#include "ltu_params_choice.h"
#include "ltu_params_color.h"
#include "ltu_params_numgroup.h"

#include "FacetryMesh.h"
#include "FacetryShared.h"

#include <QDomDocument>
#include <QDomElement>
#include <QUuid>

#include <algorithm>
#include <vector>

namespace {

// The node kinds whose copy needs more than parameters and node state, by type uuid.
// Mesh-owning kinds: the mesh editor and the text primitive.
const QUuid &meshEditorType()
{
    static const QUuid type(QStringLiteral("{6418da0a-0742-4426-9bc6-52ccee696555}"));
    return type;
}

const QUuid &textType()
{
    static const QUuid type(QStringLiteral("{cd52be4b-1163-4839-a267-137b33013e46}"));
    return type;
}

// Kinds that copy their own data: the extrusion primitive and the image texture.
const QUuid &extruderType()
{
    static const QUuid type(QStringLiteral("{aa1f78ae-770f-4c87-9349-c7b3a9e94634}"));
    return type;
}

const QUuid &imageType()
{
    static const QUuid type(QStringLiteral("{45ad671d-de92-4e7b-87a2-6d828afcee70}"));
    return type;
}

// Carries the data a node of source's type keeps outside its parameters over to copy.
void copyNodeData(const LTNodes::Node *source, LTNodes::Node *copy)
{
    const LTNodes::NodeDescriptor *type = source->descriptor();
    if (!type)
        return;
    if (type->uuid == meshEditorType() || type->uuid == textType()) {
        const auto *sourceShape = dynamic_cast<const LTTracer::TriangleMesh *>(source);
        auto *copyShape = dynamic_cast<LTTracer::TriangleMesh *>(copy);
        if (!sourceShape || !copyShape)
            return;
        const Facetry::SharedPointer<Facetry::Mesh> mesh = sourceShape->mesh();
        if (mesh)
            copyShape->setMesh(Facetry::SharedPointer<Facetry::Mesh>(new Facetry::Mesh(*mesh)));
        return;
    }
    if (type->uuid == extruderType() || type->uuid == imageType()) {
        if (auto *data = dynamic_cast<LTOVNodes::INodeDataCopy *>(copy))
            data->copyNodeDataFrom(source);
    }
}

void setGroup(VAZevir::IParameterContainer &to, const QString &name, const float *values)
{
    to.setFloatGroupParam(name, values);
}

void setGroup(VAZevir::IParameterContainer &to, const QString &name, const int *values)
{
    to.setIntGroupParam(name, values);
}

// Sets the number group of to's container named as from (found as the container's own group
// setter finds it) from from's current values. When the two groups differ in size only the
// values they share are taken; the rest of to's group keeps its values, so the setter, which
// reads as many values as to's group has, never reads past from's.
template<typename T>
void copyGroup(const VAZevir::NumGroupParameter<T> &from, VAZevir::IParameterContainer &to,
    VAZevir::ParamType type, VAZevir::ParamType altType)
{
    const VAZevir::Parameter *target = to.getParamByName(from.name(), type, altType);
    const VAZevir::NumGroupParameter<T> *group
        = target ? static_cast<const VAZevir::NumGroupParameter<T> *>(*target) : nullptr;
    if (!group)
        return;
    int fromCount = 0;
    const T *fromValues = from.values(&fromCount);
    int toCount = 0;
    const T *toValues = group->values(&toCount);
    if (!fromValues || !toValues || toCount <= 0)
        return;
    std::vector<T> values(toValues, toValues + toCount);
    std::copy(fromValues, fromValues + std::min(fromCount, toCount), values.begin());
    setGroup(to, from.name(), values.data());
}

} // namespace

LTNodes::NodeGraph *OVNLPNodeGraphCopy::copyNodeGraph(
    LTNodes::NodeGraph *source, LTNodes::NodeGraph *destination)
{
    QMap<int, int> idMap;
    LTNodes::NodeGraph *copy = copyNodesOfNodeGraph(source, destination, idMap);
    if (copy)
        connectNodesOfNodeGraph(source, copy, idMap);
    return copy;
}

LTNodes::NodeGraph *OVNLPNodeGraphCopy::copyNodesOfNodeGraph(
    LTNodes::NodeGraph *source, LTNodes::NodeGraph *destination, QMap<int, int> &idMap)
{
    if (!source || !destination)
        return nullptr;
    // A copy into the source or a graph inside it would meet its own copies on the way down
    // without end.
    if (destination == source || destination->isInsideOf(source))
        return nullptr;
    LTNodes::NodeGraph *copy = destination->addSubGraph(-1);
    if (!copy)
        return nullptr;
    copy->setName(source->name());

    // The entries belong to the copied graph itself: the readers of such data (the component
    // builder's "builderUuid" and "builderAttributes", for one) look them up on an object's own
    // graph, so they go into the new sub-graph, not into the graph that receives it.
    const QMap<QString, QVariant> &aux = source->graphAuxData();
    QMap<QString, QVariant> &copyAux = copy->graphAuxData();
    for (auto entry = aux.cbegin(); entry != aux.cend(); ++entry)
        copyAux.insert(entry.key(), entry.value());

    idMap.insert(source->graphUid(), copy->graphUid());
    copyNodeParameters(source, copy);

    // The list as it stands before the copy adds to any graph.
    const QList<LTNodes::Node *> nodes = source->nodeList();
    for (LTNodes::Node *node : nodes) {
        if (LTNodes::NodeGraph *graph = node->toNodeGraph()) {
            copyNodesOfNodeGraph(graph, copy, idMap);
            continue;
        }
        const LTNodes::NodeDescriptor *type = node->descriptor();
        if (!type)
            continue;
        LTNodes::Node *nodeCopy = copy->addNode(type->path, -1);
        if (!nodeCopy)
            continue;
        nodeCopy->setName(node->name());
        copyNodeData(node, nodeCopy);
        copyNodeParameters(node, nodeCopy);
        idMap.insert(node->graphUid(), nodeCopy->graphUid());
    }
    return copy;
}

void OVNLPNodeGraphCopy::connectNodesOfNodeGraph(
    LTNodes::NodeGraph *source, LTNodes::NodeGraph *copyRoot, QMap<int, int> idMap)
{
    if (!source || !copyRoot)
        return;
    const QList<LTNodes::Node *> nodes = source->nodeList();
    for (LTNodes::Node *node : nodes) {
        if (LTNodes::NodeGraph *graph = node->toNodeGraph()) {
            connectNodesOfNodeGraph(graph, copyRoot, idMap);
            continue;
        }
        const QList<LTNodes::Terminal *> &terminals = node->terminalList();
        for (int t = 0; t < terminals.size(); ++t) {
            const LTNodes::Terminal *output = terminals.at(t);
            if (output->outConnectFlags() == 0)
                continue;
            for (int c = 0; c < output->numConnections(); ++c) {
                const LTNodes::Terminal *input = output->connectedTo(c);
                if (!input)
                    continue;
                LTNodes::Node *nodeCopy
                    = copyRoot->findNode(idMap.value(node->graphUid(), 0), true);
                LTNodes::Node *hostCopy
                    = copyRoot->findNode(idMap.value(input->hostNode()->graphUid(), 0), true);
                if (nodeCopy && hostCopy)
                    nodeCopy->connect(output->name(), hostCopy, input->name());
            }
        }
    }
}

void OVNLPNodeGraphCopy::copyNodeParameters(LTNodes::Node *from, LTNodes::Node *to)
{
    if (!from || !to || from == to)
        return;
    const VAZevir::IParameterContainer *source
        = static_cast<const LTNodes::Node *>(from)->paramContainer();
    VAZevir::IParameterContainer *target = to->paramContainer();
    if (source && target) {
        for (const VAZevir::ParameterList &list : source->paramLists()) {
            for (const VAZevir::Parameter *parameter : list.parameters) {
                switch (parameter->type()) {
                case VAZevir::ParamFloatGroup:
                    if (const auto *group
                        = static_cast<const VAZevir::NumGroupParameter<float> *>(*parameter))
                        copyGroup(*group, *target, VAZevir::ParamFloatGroup, VAZevir::ParamAny);
                    break;
                case VAZevir::ParamIntGroup:
                case VAZevir::ParamCheckBox:
                    if (const auto *group
                        = static_cast<const VAZevir::NumGroupParameter<int> *>(*parameter))
                        copyGroup(*group, *target, VAZevir::ParamIntGroup, VAZevir::ParamCheckBox);
                    break;
                case VAZevir::ParamColor:
                    if (const auto *colour
                        = static_cast<const VAZevir::ColorParameter *>(*parameter))
                        target->setColorParam(parameter->name(), colour->value());
                    break;
                case VAZevir::ParamListBox:
                    if (const auto *choice
                        = static_cast<const VAZevir::ListParameter *>(*parameter)) {
                        if (const VAZevir::ListItem *item = choice->value())
                            target->setListParam(parameter->name(), item->id);
                    }
                    break;
                case VAZevir::ParamString:
                case VAZevir::ParamFileName:
                    if (const auto *text
                        = static_cast<const VAZevir::StringParameter *>(*parameter))
                        target->setStringParam(parameter->name(), text->value());
                    break;
                default:
                    break;
                }
            }
        }
    }

    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("temp"));
    document.appendChild(element);
    from->storeStateSpecific(document, element, false);
    to->loadStateSpecific(element);
}
