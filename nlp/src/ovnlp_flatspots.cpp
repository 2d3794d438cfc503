// Flat spots: objects put on a terrain get a flat area (a terrain spot sized to their footprint
// that levels the ground) and are set on its level.

#include "ovnlp.h"

#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"
#include "ovnlputilities.h"

#include "ltf_core.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "lton_geometricnode.h"
#include "lton_nodegraph.h"
#include "lton_graphutils.h"
#include "lton_transformpath.h"
#include "nodetransform.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "ltn_terminal.h"

#include "ltu_boundingbox.h"
#include "ltu_params_container.h"
#include "ltu_transform.h"

#include <QUuid>
#include <QVariant>

const QStringList OVNLP::TerrainObjectName {QStringLiteral("terrain"), QStringLiteral("landscape")};
const QStringList OVNLP::ObjectNamesWhichDoesntNeedFlatSpot {QStringLiteral("terrain"),
    QStringLiteral("observer"), QStringLiteral("camera"), QStringLiteral("area"),
    QStringLiteral("hole"), QStringLiteral("hill"), QStringLiteral("road"), QStringLiteral("field"),
    QStringLiteral("patch"), QStringLiteral("mountain"), QStringLiteral("valley")};
const QStringList OVNLP::FlatAreaObjectName {QStringLiteral("area")};

namespace {

// The terrain spot node, used by its type and parameter names only.
const QUuid &spotType()
{
    static const QUuid type(QStringLiteral("0d5d54c9-23b9-4680-a699-b309c497d0bf"));
    return type;
}

const QString FlatAreaName = QStringLiteral("Flat Area");
const QString RelationKey = QStringLiteral("Noun...Noun");
const QString BuilderUuidKey = QStringLiteral("builderUuid");
const QString IncrementalObjectFlag = QStringLiteral("Incremental Object");

bool equalsWord(const QString &name, const QStringList &words)
{
    for (const QString &word : words) {
        if (name.compare(word, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool containsWord(const QString &name, const QStringList &words)
{
    for (const QString &word : words) {
        if (name.contains(word, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString templateName(const OVNLPNoun *noun)
{
    return noun->nounTemplate() ? noun->nounTemplate()->name() : QString();
}

// Whether a graph above graph belongs to an object the component builder made.
bool insideBuilderObject(const LTNodes::NodeGraph *graph)
{
    for (LTNodes::NodeGraph *up = graph->parentGraph(); up; up = up->parentGraph()) {
        if (up->graphAuxData().contains(BuilderUuidKey))
            return true;
    }
    return false;
}

// Whether the relationship that placed the object puts it above something.
bool placedAbove(OVNLPExtensionEngine *engine, LTNodes::NodeGraph *graph)
{
    if (!engine)
        return false;
    const QString uuid = graph->graphAuxData().value(RelationKey).toString();
    const OVNLPExtension *extension = uuid.isEmpty() ? nullptr : engine->getExtensionFromUuid(uuid);
    return extension && extension->name().contains(QLatin1String("above"), Qt::CaseInsensitive);
}

// An existing object's own area sub-graph beside its master transform: the spot of the last
// such graph (null when that one holds none). Each area graph is told that its content changed.
LTNodes::Node *existingSpot(LTNGObject *object)
{
    LTNodes::NodeGraph *holder = object->masterTransform()->parentGraph();
    LTNodes::Node *spot = nullptr;
    if (!holder)
        return spot;
    const QList<LTNodes::Node *> nodes = holder->nodeList();
    for (LTNodes::Node *node : nodes) {
        LTNodes::NodeGraph *graph = node->toNodeGraph();
        if (!graph || !containsWord(graph->name(), OVNLP::FlatAreaObjectName))
            continue;
        spot = graph->findFirstNode(spotType(), false);
        graph->notify(graph, LTNodes::NodeSubscriber::ContentChanged);
    }
    return spot;
}

// Feeds the flat area's graph into the object: moved into the object's graph and its last node
// linked to the object's last node, cut from the position links it had.
void fitFlatArea(LTNodes::NodeGraph *objectGraph, LTNodes::NodeGraph *areaGraph)
{
    LTNodes::Node *objectLast = objectGraph->sortNodes();
    areaGraph->move(objectGraph, true);
    LTNodes::Node *areaLast = areaGraph->sortNodes();
    if (areaLast) {
        if (LTNodes::Terminal *out = areaLast->getTerminal(QStringLiteral("out"))) {
            out->disconnectAll(false);
            if (objectLast)
                out->connect(objectLast, QStringLiteral("in"));
        }
        for (const char *name : {"posX", "posY", "posZ"}) {
            if (LTNodes::Terminal *terminal = areaLast->getTerminal(QLatin1String(name)))
                terminal->disconnectAll(false);
        }
    }
    areaGraph->setName(FlatAreaName);
}

// Where an object stands, as its node that moves it sees it: measured before its flat area
// joins it, since the area's box reaches down to the spot's level.
struct Footing
{
    LTNodes::Node *node = nullptr; // null: the object cannot be moved
    float zOffset = 0.0f; // the height of the origin of the path knot above the node
    float minZ = 0.0f; // the bottom of the node's world box
    bool hasOwnTransform = false;
    VAZevir::AffineTransform ownTransform; // the world transform of the node's own knot
};

Footing footingOf(LTNGObject *object)
{
    Footing footing;
    LTNodes::Node *node
        = object->localTransform() ? object->localTransform() : object->masterTransform();
    LTTracer::BaseGeometricNode *geometry = OVNLPUtilities::geometryOf(node);
    if (!geometry || geometry->transPathRefs().isEmpty())
        return footing;
    const LTOVNodes::TransPathRef &ref = geometry->transPathRefs().first();
    footing.node = node;
    footing.zOffset = ref.transformBelow
        ? ref.transformBelow->toWorld(VAZevir::Point(0.0f, 0.0f, 0.0f))[2]
        : 0.0f;
    footing.minZ = geometry->worldBox()[0][2];
    if (ref.ownTransform) {
        footing.hasOwnTransform = true;
        footing.ownTransform = *ref.ownTransform;
    }
    return footing;
}

// Sets the object on the spot's level: the bottom of the node's world box goes to level.
void setOnLevel(const Footing &footing, LTNodes::Node *spot)
{
    if (!footing.node)
        return;
    const float level = spot->paramContainer()->getFloatParam(QStringLiteral("level"), 0);
    VAZevir::Point target(0.0f, 0.0f, level - footing.minZ + footing.zOffset);
    if (footing.hasOwnTransform)
        footing.ownTransform.toObject(target);
    footing.node->paramContainer()->setFloatParam(QStringLiteral("position"), target[2], 2);
}

// The terrain generator's type: its "height_map" takes the heights of the ground.
const QUuid &terrainGeneratorType()
{
    static const QUuid type(QStringLiteral("ee0593ba-7fa7-45a3-92b9-8f68cb39bb47"));
    return type;
}

// Puts the spot into the terrain's heights, between the terrain generator's "height_map" and
// what fed it (the heights, or the spot of an earlier flat area), so that the ground under the
// spot is levelled. False when the terrain has no generator fed with heights.
bool levelTerrainWith(LTNodes::NodeGraph *terrainGraph, LTNodes::Node *spot)
{
    LTNodes::Node *generator
        = terrainGraph ? terrainGraph->findFirstNode(terrainGeneratorType(), true) : nullptr;
    LTNodes::Terminal *heights
        = generator ? generator->getTerminal(QStringLiteral("height_map")) : nullptr;
    LTNodes::Terminal *spotIn = spot->getTerminal(QStringLiteral("height_in"));
    LTNodes::Terminal *spotOut = spot->getTerminal(QStringLiteral("out"));
    if (!heights || heights->numConnections() != 1 || !spotIn || !spotOut)
        return false;
    LTNodes::Terminal *source = heights->connectedTo(0);
    heights->disconnect(source, false);
    if (spotIn->connect(source) < 0 || spotOut->connect(heights) < 0) {
        // The links are put back as they were.
        spotIn->disconnectAll(false);
        spotOut->disconnectAll(false);
        source->connect(heights);
        return false;
    }
    return true;
}

} // namespace

bool OVNLP::rockOrGrassOrAreaElement(const LTNodes::NodeGraph *graph)
{
    const QList<LTTracer::BaseGeometricNode *> shapes
        = LTOVNodes::GraphUtils::findShapes(graph, true);
    for (const LTTracer::BaseGeometricNode *shape : shapes) {
        for (const LTOVNodes::TransPathRef &ref : shape->transPathRefs()) {
            if (!ref.path)
                continue;
            const QList<LTOVNodes::TransformPathKnot> &knots = ref.path->knots;
            // From the top of the path down to its end.
            for (int k = knots.size() - 1; k >= 0; --k) {
                const LTTracer::BaseGeometricNode *node = knots.at(k).node;
                if (!node)
                    continue;
                const QString name = node->name();
                if (name == QLatin1String("Grass Instancer")
                    || name == QLatin1String("Rock Instancer"))
                    return true;
                const LTNodes::NodeDescriptor *descriptor = node->descriptor();
                const LTNodes::NodeGraph *holder = node->parentGraph();
                if (descriptor && descriptor->path.startsWith(QLatin1String("geometry.instancing"))
                    && holder && containsWord(holder->name(), ObjectNamesWhichDoesntNeedFlatSpot))
                    return true;
            }
        }
    }
    return false;
}

void OVNLP::placeFlatSpots(OVNLPInstance *instance)
{
    if (!instance)
        return;
    OVNLPNoun *terrain = nullptr;
    for (OVNLPNoun *noun : instance->nouns()) {
        if (noun && equalsWord(templateName(noun), TerrainObjectName))
            terrain = noun;
    }
    if (!terrain)
        return;
    LTNGObject *terrainObject = terrain->nounObject();

    // The flat-area nouns added below are not visited.
    const QList<OVNLPNoun *> nouns = instance->nouns();
    for (OVNLPNoun *noun : nouns) {
        LTNGObject *object = noun ? noun->nounObject() : nullptr;
        if (!object || noun == terrain || object == terrainObject || noun->linkedToAnotherNoun())
            continue;
        LTNodes::NodeGraph *graph = object->nodeGraph();
        if (!graph || placedAbove(m_extensionEngine, graph)
            || OVNLPUtilities::findNodeByName(graph, FlatAreaName)
            || rockOrGrassOrAreaElement(graph) || insideBuilderObject(graph)
            || containsWord(templateName(noun), ObjectNamesWhichDoesntNeedFlatSpot))
            continue;
        OVNLPNoun *host = noun->embeddedInNoun();
        if (host && host != terrain && host->nounObject() != terrainObject
            && noun->extension_rangeXIsValid() && noun->extension_rangeYIsValid())
            continue;

        LTNodes::Node *spot = nullptr;
        if (noun->flags.contains(IncrementalObjectFlag) && object->masterTransform())
            spot = existingSpot(object);
        const Footing footing = footingOf(object);

        if (!spot) {
            auto *area = new OVNLPNoun(instance);
            LTTemplate *areaTemplate
                = chooseNounTemplateFromName(instance, FlatAreaObjectName.first(), area);
            // Without an "area" template no flat area can be made, for this object or any later
            // one: the phase ends as for an area without spot.
            if (!areaTemplate) {
                delete area;
                return;
            }
            if (!areaTemplate->objectInstance() && m_core)
                m_core->dynamicObjectFetch(areaTemplate, m_status);
            area->setNounTemplate(areaTemplate);
            LTNGObject *areaObject = addTemplateObject(instance, area, areaTemplate->name());
            if (!areaObject || !areaObject->nodeGraph()) {
                delete area;
                return;
            }
            instance->addNoun(area, true);
            area->setStartPos(-1);
            area->setEndPos(-1);
            const int last = instance->tokens().size() - 1;
            area->setAttributeRange(last, last);
            area->setEmbeddedInNoun(noun);
            area->addName(FlatAreaObjectName.first());

            LTNodes::NodeGraph *areaGraph = areaObject->nodeGraph();
            spot = areaGraph->findFirstNode(spotType(), true);
            if (spot) {
                spot->paramContainer()->setFloatParam(QStringLiteral("steepness"), 15.0f, 0);
                spot->paramContainer()->setIntParam(QStringLiteral("changeLevel"), 1, 0);
                if (auto *local
                    = dynamic_cast<LTTracer::NodeTransform *>(object->localTransform())) {
                    const VAZevir::BoundingBox &box = local->worldBox();
                    const float size[2] = {box.span(0), box.span(1)};
                    spot->paramContainer()->setFloatGroupParam(QStringLiteral("size"), size);
                }
            }
            fitFlatArea(graph, areaGraph);
            // Part of the object now, no scene object of its own.
            areaObject->deleteUIItems();
            if (m_core)
                m_core->removeObject(areaObject);
            // A faulty "area" template: no later noun gets a flat area, nothing is announced.
            if (!spot)
                return;
            // The spot levels the terrain's heights; its level is their mean under the object,
            // once the paths tell it where the object stands.
            if (levelTerrainWith(terrainObject ? terrainObject->nodeGraph() : nullptr, spot)) {
                if (LTNodes::NodeGraph *root = graph->topLevelGraph()) {
                    if (auto *scene = dynamic_cast<LTOVNodes::OVNodeGraph *>(root)) {
                        scene->renew();
                        scene->updateTransPaths();
                    }
                }
            }
        }
        setOnLevel(footing, spot);
    }

    LTNGObject *first
        = instance->nouns().isEmpty() ? nullptr : instance->nouns().first()->nounObject();
    LTNodes::NodeGraph *firstGraph = first ? first->nodeGraph() : nullptr;
    if (LTNodes::NodeGraph *root = firstGraph ? firstGraph->topLevelGraph() : nullptr)
        root->notify(nullptr, LTNodes::NodeSubscriber::GeometryRebuilt);
}
