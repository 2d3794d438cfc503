// Objects placed inside other objects (windows cut into a wall shape, or embedded into a face area
// of a built component's mesh editor) and on the face areas of their surfaces (pictures on a
// wall), and the rebuild of a built component before its recorded objects are embedded.

#include "ovnlpextensionengine.h"

#include "ovnlp.h"
#include "ovnlpcomponentbuilder.h"
#include "ovnlpextensionbbox.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"
#include "ovnlputilities.h"

#include "lton_mesh_utils.h"
#include "lton_mesheditor.h"

#include "ltf_core.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "lton_geometricnode.h"
#include "lton_transformpath.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"

#include "ltu_boundingbox.h"
#include "ltu_params_container.h"
#include "ltu_transform.h"

#include <QPair>
#include <QUuid>
#include <QVariant>

#include <algorithm>

namespace {

// Node type of the analytic primitive shapes (sphere, cube, perforated cube, ...).
const QString &primitiveShapeType()
{
    static const QString type
        = QUuid(QStringLiteral("19d3a33a-2e91-4de9-a1fd-9612c400bfc6")).toString();
    return type;
}

// Objects made from this template whose names hold "floor" are the floors windows align to.
const QString &floorTemplateUuid()
{
    static const QString uuid = QStringLiteral("{4bba7df8-80b6-47d6-8f6e-af9dad9d644d}");
    return uuid;
}

const QString &rebuildFlag()
{
    static const QString flag = QStringLiteral("REBUILD_COMPONENT");
    return flag;
}

QList<LTOVNodes::NodeMeshEditor *> meshEditorsOf(LTNodes::NodeGraph *graph, bool recursive)
{
    QList<LTOVNodes::NodeMeshEditor *> editors;
    if (!graph)
        return editors;
    QList<LTNodes::Node *> nodes;
    graph->findNode(LTOVNodes::NodeMeshEditor::m_descriptor.uuid.toString(), &nodes, recursive);
    for (LTNodes::Node *node : qAsConst(nodes)) {
        if (auto *editor = dynamic_cast<LTOVNodes::NodeMeshEditor *>(node))
            editors.append(editor);
    }
    return editors;
}

QList<LTNodes::Node *> primitivesOf(LTNodes::NodeGraph *graph)
{
    QList<LTNodes::Node *> primitives;
    if (graph)
        graph->findNode(primitiveShapeType(), &primitives, false);
    return primitives;
}

LTNodes::NodeGraph *graphOf(OVNLPNoun *noun)
{
    LTNGObject *object = noun ? noun->nounObject() : nullptr;
    return object ? object->nodeGraph() : nullptr;
}

// The path that was computed first through node, or null.
const LTOVNodes::TransformPath *firstPath(LTNodes::Node *node)
{
    LTTracer::BaseGeometricNode *geometry = OVNLPUtilities::geometryOf(node);
    if (!geometry || geometry->transPathRefs().isEmpty())
        return nullptr;
    return geometry->transPathRefs().first().path;
}

// Common preconditions of both checks: the template's position modifier, no reference, a host
// with an object. The host, or null.
OVNLPNoun *hostFor(OVNLPNoun *noun, int positionModifier)
{
    if (!noun || !noun->nounTemplate()
        || noun->nounTemplate()->positionModifier() != positionModifier || noun->isReferenceTo()
        || !noun->nounObject())
        return nullptr;
    OVNLPNoun *host = noun->embeddedInNoun();
    return host && graphOf(host) ? host : nullptr;
}

// The offset along the face's right direction.
float sideValue(OVNLPNoun *noun, const OVNLPExtensionBBox &hostBox)
{
    const OVNLPExtensionPosition &p = noun->extensionPosition;
    if (p.posXValid)
        return p.posX;
    if (p.rangeXValid)
        return p.rangeMinX - hostBox.halfSizeX + p.rangeMaxX / 2;
    return 0.0f;
}

// The offset along the face's up direction; doors (inside a host only) sit centred in the
// host's depth instead.
float depthValue(OVNLPNoun *noun, const OVNLPExtensionBBox &hostBox, bool doorRule)
{
    if (doorRule
        && noun->nounTemplate()->name().contains(QLatin1String("Door"), Qt::CaseInsensitive))
        return (noun->extension_bbox().sizeZ - hostBox.sizeZ) * 0.5f - 0.001f;
    const OVNLPExtensionPosition &p = noun->extensionPosition;
    if (p.posZValid)
        return p.posZ;
    if (p.rangeZValid)
        return p.rangeMinZ - hostBox.halfSizeZ + p.rangeMaxZ / 2;
    return 0.0f;
}

// The area name the object graph chose earlier, else the graph's default alias, else "front".
QString defaultAreaName(LTNodes::NodeGraph *aliasGraph, LTNodes::NodeGraph *objectGraph)
{
    QString name = QStringLiteral("front");
    const QMap<QString, QVariant> &aliases = aliasGraph->graphAuxData();
    const auto alias = aliases.constFind(QStringLiteral("builderAreaAliasDefault"));
    if (alias != aliases.constEnd())
        name = alias.value().toString();
    const QMap<QString, QVariant> &own = objectGraph->graphAuxData();
    const auto chosen = own.constFind(QStringLiteral("embeddedAreaName"));
    if (chosen != own.constEnd())
        name = chosen.value().toString();
    return name;
}

// Lifts the noun's object, once per floor object beside the host, so that the bottom of its hole
// lines up with the floor's top (measured in halves of the host's height).
void alignToFloors(OVNLPInstance *instance, OVNLPNoun *noun, OVNLPNoun *host)
{
    LTNodes::NodeGraph *hostGraph = graphOf(host);
    LTNodes::NodeGraph *surroundings = hostGraph->parentGraph();
    LTNodes::Node *hostLocal = host->nounObject()->localTransform();
    LTNodes::Node *nounLocal = noun->nounObject()->localTransform();
    if (!surroundings || !hostLocal || !nounLocal)
        return;
    const QList<LTNodes::Node *> nodes = surroundings->nodeList();
    for (LTNodes::Node *node : nodes) {
        LTNodes::NodeGraph *graph = node->toNodeGraph();
        auto *floor = graph ? static_cast<LTNGObject *>(graph->ngObjectPtr()) : nullptr;
        if (!floor || floor->basedOnTemplateUuid() != floorTemplateUuid()
            || !floor->name().contains(QLatin1String("floor"), Qt::CaseInsensitive))
            continue;
        const LTOVNodes::TransformPath *floorPath = firstPath(floor->lastNode());
        LTTracer::BaseGeometricNode *hostGeometry = OVNLPUtilities::geometryOf(hostLocal);
        const LTOVNodes::TransformPath *nounPath = firstPath(nounLocal);
        if (!floorPath || !hostGeometry || hostGeometry->transPathRefs().isEmpty() || !nounPath)
            continue;
        const VAZevir::AffineTransform *toHost = hostGeometry->transPathRefs().first().ownTransform;
        const QList<LTNodes::Node *> nounPrimitives = primitivesOf(noun->nounObject()->nodeGraph());
        if (!toHost || nounPrimitives.isEmpty())
            continue;
        // A host of no height gives no measure: the lift would not be finite.
        const float s = hostLocal->paramContainer()->getFloatParam(QStringLiteral("scale"), 1) / 2;
        if (s == 0.0f)
            continue;

        VAZevir::Point floorLow = floorPath->worldBox[0];
        VAZevir::Point floorHigh = floorPath->worldBox[1];
        VAZevir::Point nounLow = nounPath->worldBox[0];
        VAZevir::Point nounHigh = nounPath->worldBox[1];
        toHost->toObject(floorLow);
        toHost->toObject(floorHigh);
        toHost->toObject(nounLow);
        toHost->toObject(nounHigh);

        VAZevir::IParameterContainer *shape = nounPrimitives.first()->paramContainer();
        const float hole = std::min(shape->getFloatParam(QStringLiteral("hole0"), 1),
            shape->getFloatParam(QStringLiteral("hole0"), 3));
        const float lift = 1 + hole;
        const float top = std::max(floorLow[1], floorHigh[1]) / s;
        const float bottom = std::min(nounLow[1], nounHigh[1]) / s;

        float position[3] = {0.0f, 0.0f, 0.0f};
        VAZevir::IParameterContainer *placement = nounLocal->paramContainer();
        placement->getFloatGroupParam(QStringLiteral("position"), position);
        position[1] += top - bottom - lift;
        placement->setFloatGroupParam(QStringLiteral("position"), position);
        instance->updateTracer();
    }
}

// The graph of a built host that carries its mesh editor: the host's own graph, or, for a host
// made from its builder document, that of the last child object named like the host.
LTNodes::NodeGraph *builtGraphOf(OVNLPNoun *host)
{
    LTNGObject *object = host->nounObject();
    LTNodes::NodeGraph *graph = object->nodeGraph();
    if (!host->nounTemplate() || !host->nounTemplate()->useInstanceBuilderXML())
        return graph;
    const QString name = object->name();
    const QList<LTNGObject *> children = object->getChildObjectList(false);
    for (LTNGObject *child : children) {
        if (child->name() == name)
            graph = child->nodeGraph();
    }
    return graph;
}

} // namespace

void OVNLPExtensionEngine::nounCheckForInsidePlacement(OVNLPInstance *instance, OVNLPNoun *noun)
{
    OVNLPNoun *host = hostFor(noun, 2);
    if (!host)
        return;
    LTNodes::NodeGraph *hostGraph = graphOf(host);
    LTNodes::NodeGraph *objectGraph = graphOf(noun);

    if (primitivesOf(hostGraph).size() == 1) {
        if (noun->nounTemplate()->embeddedPosition() == 1)
            alignToFloors(instance, noun, host);
        OVNLPUtilities::processInsideNoun(instance, noun);
        return;
    }

    LTNodes::NodeGraph *built = builtGraphOf(host);
    LTOVNodes::NodeMeshEditor *editor = nullptr;
    const QList<LTOVNodes::NodeMeshEditor *> editors = meshEditorsOf(built, false);
    for (LTOVNodes::NodeMeshEditor *candidate : editors) {
        if (!candidate->areas().isEmpty())
            editor = candidate;
    }
    if (!editor)
        return;
    const QString areaName = defaultAreaName(hostGraph, objectGraph);
    if (!editor->areas().contains(areaName))
        return;

    const OVNLPExtensionBBox hostBox = host->extension_bbox();
    const float side = sideValue(noun, hostBox);
    const float depth = depthValue(noun, hostBox, true);

    OVNLPNoun *target = host->referenceTo() ? host->referenceTo() : host;
    QList<LTOVNodes::ObjectEmbedData> &records = target->embedDataList;
    for (int i = 0; i < records.size(); ++i) {
        if (records.at(i).objectGraph == objectGraph) {
            records.removeAt(i);
            break;
        }
    }
    records.append(LTOVNodes::ObjectEmbedData(objectGraph, depth, side, editor, areaName));
    LTNodes::NodeGraph *container = objectGraph->parentGraph();
    if (container)
        target->flags.insert(rebuildFlag(), container->graphUid());
}

void OVNLPExtensionEngine::nounCheckForSurfacePlacement(OVNLPNoun *noun)
{
    OVNLPNoun *host = hostFor(noun, 3);
    if (!host)
        return;
    LTNodes::NodeGraph *objectGraph = graphOf(noun);
    LTNodes::NodeGraph *graph = graphOf(host);

    // On a surface object: the mesh editor belongs to the nearest enclosing template-made object.
    if (host->nounTemplate() && host->nounTemplate()->positionModifier() == 3) {
        for (LTNodes::NodeGraph *up = graph->parentGraph(); up && up->topLevelGraph() != up;
             up = up->parentGraph()) {
            auto *object = static_cast<LTNGObject *>(up->ngObjectPtr());
            if (object && !object->basedOnTemplateUuid().isEmpty()) {
                graph = up;
                break;
            }
        }
    }

    LTOVNodes::NodeMeshEditor *editor = nullptr;
    const QList<LTOVNodes::NodeMeshEditor *> editors = meshEditorsOf(graph, true);
    for (LTOVNodes::NodeMeshEditor *candidate : editors) {
        if (!candidate->areas().isEmpty()) {
            editor = candidate;
            break;
        }
    }
    if (!editor)
        return;

    QString areaName = defaultAreaName(graph, objectGraph);
    const auto flag = noun->flags.constFind(QStringLiteral("areaName"));
    if (flag != noun->flags.constEnd()) {
        areaName = flag.value().toString();
        const QMap<QString, QVariant> &aliases = graph->graphAuxData();
        const QString outside = aliases.value(QStringLiteral("builderAreaAliasOutside")).toString();
        if (areaName == QLatin1String("outside") && !outside.isEmpty())
            areaName = outside;
        const QString inside = aliases.value(QStringLiteral("builderAreaAliasInside")).toString();
        if (areaName == QLatin1String("inside") && !inside.isEmpty())
            areaName = inside;
        objectGraph->graphAuxData().insert(QStringLiteral("embeddedAreaName"), areaName);
    }
    if (!editor->areas().contains(areaName))
        return;

    const OVNLPExtensionBBox hostBox = host->extension_bbox();
    const float side = sideValue(noun, hostBox);
    const float depth = depthValue(noun, hostBox, false);
    VAZevir::BoundingBox box;
    VAZevir::Vector normal;
    if (editor->areaBox(areaName, box, &normal) < 0)
        return;
    const VAZevir::Point centre((box[0][0] + box[1][0]) * 0.5f, (box[0][1] + box[1][1]) * 0.5f,
        (box[0][2] + box[1][2]) * 0.5f);
    LTOVNodes::matchToFace(objectGraph, centre, normal, depth, side);
}

void OVNLPExtensionEngine::applyInsidePlacements(OVNLPInstance *instance)
{
    if (!instance)
        return;
    const QList<OVNLPNoun *> nouns = instance->nouns();
    for (OVNLPNoun *noun : nouns) {
        if (noun && !noun->isReferenceTo() && !noun->embedDataList.isEmpty())
            applyInsidePlacement(instance, noun);
    }
}

void OVNLPExtensionEngine::applyInsidePlacement(OVNLPInstance *instance, OVNLPNoun *noun)
{
    if (!noun)
        return;
    // A copy: the rebuild and the placement may run code that looks at the noun.
    const QList<LTOVNodes::ObjectEmbedData> records = noun->embedDataList;
    QList<LTNodes::Node *> handled;
    for (const LTOVNodes::ObjectEmbedData &record : records) {
        LTNodes::Node *meshNode = record.meshNode;
        if (!meshNode || handled.contains(meshNode))
            continue;
        QList<LTOVNodes::ObjectEmbedData> sameEditor;
        for (const LTOVNodes::ObjectEmbedData &other : records) {
            if (other.meshNode == meshNode)
                sameEditor.append(other);
        }
        rebuildComponent(instance, meshNode->parentGraph());
        LTOVNodes::putInside(
            sameEditor, dynamic_cast<LTOVNodes::NodeMeshEditor *>(meshNode), record.areaName);
        handled.append(meshNode);
    }
    noun->embedDataList.clear();
}

void OVNLPExtensionEngine::rebuildComponent(OVNLPInstance *instance, LTNodes::NodeGraph *graph)
{
    if (!instance || !graph)
        return;
    const QMap<QString, QVariant> &aux = graph->graphAuxData();
    const auto builderUuid = aux.constFind(QStringLiteral("builderUuid"));
    if (builderUuid == aux.constEnd())
        return;
    // Without a builder nothing could use the code, so nothing is fetched either.
    OVNLPComponentBuilder *builder = OVNLP::componentBuilder();
    if (!builder || !instance->core())
        return;
    const QString code
        = instance->core()->dynamicScriptIncludeFetch(builderUuid.value().toString(), nullptr);
    if (code.isEmpty())
        return;

    builder->rebuildComponent(instance, graph, code,
        builderAttributeItems(aux.value(QStringLiteral("builderAttributes")).toString()));
}

QList<QPair<QString, QString>> OVNLPExtensionEngine::builderAttributeItems(const QString &stored)
{
    // Items name=value joined with "::"; an item that is not exactly one pair is left out.
    const QStringList items = stored.contains(QLatin1String("::"))
        ? stored.split(QStringLiteral("::"), Qt::KeepEmptyParts)
        : QStringList {stored};
    QList<QPair<QString, QString>> attributes;
    for (const QString &item : items) {
        const QStringList pieces = item.split(QLatin1Char('='), Qt::SkipEmptyParts);
        if (pieces.size() == 2)
            attributes.append(qMakePair(pieces.at(0), pieces.at(1)));
    }
    return attributes;
}
