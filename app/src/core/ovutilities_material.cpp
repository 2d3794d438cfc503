// Putting a material into a scene object: a material template (or a custom-library material kept
// in the settings) is loaded as a sub-graph of the object's graph, wrapped in a scene object of
// its own and connected to the object's material dispatcher. Also the list of default adjectives
// that a material graph keeps in its aux data.

#include "ovutilities.h"

#include "ltu_xmlcheck.h"
#include "ovcore.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltf_templatecontainer.h"

#include "ltn_graphutils.h"
#include "ltn_nodegraph.h"
#include "ltn_terminal.h"
#include "lton_graphutils.h"
#include "lton_materialdispatcher.h"
#include "lton_ovnode.h"

#include <QDebug>
#include <QDomDocument>
#include <QSet>
#include <QSettings>

namespace {

const QString adjectivesKey = QStringLiteral("adjectives");
const QString adjectiveSeparator = QStringLiteral("::");
const QString materialOutput = QStringLiteral("out");
const QString firstMaterialInput = QStringLiteral("mat1");
const QString graphTag = QStringLiteral("graph");

// The material dispatcher among the graph's own nodes, as a node; null when there is none.
LTNodes::Node *materialDispatcherOf(const LTNodes::NodeGraph *graph)
{
    return dynamic_cast<LTNodes::Node *>(LTOVNodes::GraphUtils::findMaterialDispatcher(graph));
}

// Takes a material sub-graph out of the object: through its scene object when it has one (the
// object's deletion removes the graph from its parent together with the objects nested in it,
// and nothing is left pointing at the deleted graph), else directly from its parent graph.
void removeMaterialGraph(OVCore *core, LTNodes::NodeGraph *graph)
{
    if (LTNGObject *material = LTNGObject::objectOf(graph)) {
        core->removeMaterial(material);
        delete material;
        return;
    }
    if (LTNodes::NodeGraph *parent = graph->parentGraph())
        parent->removeNode(graph);
}

// Whether node lies at any depth inside graph (graph itself does not count).
bool liesInside(const LTNodes::Node *node, const LTNodes::NodeGraph *graph)
{
    for (const LTNodes::NodeGraph *up = node ? node->parentGraph() : nullptr; up;
         up = up->parentGraph()) {
        if (up == graph)
            return true;
    }
    return false;
}

// Disconnects the material linked to a dispatcher input and deletes it: the whole material
// sub-graph when the linked node is the sub-graph's output (its last node), else the node with its
// private input tree, and with dropEnclosingGraph also the sub-graph that held it. A material that
// does not lie inside the object's graph (another object's) is only disconnected, never deleted.
void releaseMaterialAt(OVCore *core, LTNodes::NodeGraph *objectGraph, LTNodes::Terminal *input,
    bool dropEnclosingGraph)
{
    LTNodes::Node *old = input->connectedToHost(0);
    input->disconnect(input->connectedTo(0), false);
    if (!old || !liesInside(old, objectGraph))
        return;
    LTNodes::NodeGraph *graph = old->parentGraph();
    if (graph != objectGraph && old == graph->lastNode()) {
        removeMaterialGraph(core, graph);
        return;
    }
    LTNodes::GraphUtils::deleteNodeInFrontOf(old, true);
    graph->removeNode(old);
    if (dropEnclosingGraph && graph != objectGraph)
        removeMaterialGraph(core, graph);
}

// Removes the nodes that the load added to graph, so that a load that failed half-way leaves the
// graph as it was.
void removeNodesAddedSince(LTNodes::NodeGraph *graph, const QList<LTNodes::Node *> &before)
{
    const QSet<LTNodes::Node *> kept(before.begin(), before.end());
    const QList<LTNodes::Node *> now = graph->nodeList();
    for (LTNodes::Node *node : now) {
        if (!kept.contains(node))
            graph->removeNode(node);
    }
}

QString adjectiveText(LTNodes::NodeGraph *graph)
{
    return graph->paramContainer()->auxData().value(adjectivesKey).toString();
}

} // namespace

void OVUtilities::applyMaterialTemplateToObject(
    OVCore *core, const QString &key, LTNGObject *object, bool noRefresh)
{
    if (!core || !object || !object->nodeGraph())
        return;
    LTNodes::NodeGraph *objectGraph = object->nodeGraph();

    LTNodes::NodeGraph *materialGraph = nullptr;
    LTTemplate *materialTemplate = nullptr;
    LTTemplateContainer *store = core->baseTemplateContainer();
    if (LTTemplate *found = store ? store->getMaterialTemplateFromUuid(key) : nullptr) {
        // The copy travels with the new material object.
        materialTemplate = new LTTemplate(*found);
        const QList<LTNodes::Node *> before = objectGraph->nodeList();
        materialGraph = materialTemplate->loadNodeGraphFromFile(objectGraph, false, false, false);
        if (!materialGraph || materialGraph->parentGraph() != objectGraph) {
            // An unreadable file, or one whose last node is no graph: nothing stays behind.
            removeNodesAddedSince(objectGraph, before);
            delete materialTemplate;
            return;
        }
    } else {
        // A material of the user's custom library, kept in the settings.
        QSettings settings;
        const QString dataKey = key + QStringLiteral("_data");
        if (!settings.contains(dataKey))
            return;
        QString error;
        materialGraph = loadLibraryMaterial(objectGraph, settings.value(dataKey).toByteArray(),
            settings.value(key + QStringLiteral("_name")).toString(), &error);
        if (!materialGraph) {
            qWarning() << "OVUtilities: the custom-library material" << key
                       << "cannot be read:" << error;
            return;
        }
        materialTemplate = new LTTemplate(QString());
    }

    auto *materialObject = new LTNGObject(materialGraph);
    materialObject->setTemplate(materialTemplate);
    applyMaterialToObject(core, object, materialObject);

    if (LTNGObject *rootObject = object->getRootObject())
        rootObject->setNeedsUpdate(true);
    if (!noRefresh) {
        core->updateAfterChangingGraph(nullptr);
        core->update();
    }
}

LTNodes::NodeGraph *OVUtilities::loadLibraryMaterial(
    LTNodes::NodeGraph *objectGraph, const QByteArray &data, const QString &name, QString *error)
{
    const auto fail = [error](const QString &reason) -> LTNodes::NodeGraph * {
        if (error)
            *error = reason;
        return nullptr;
    };
    if (!objectGraph)
        return fail(QStringLiteral("there is no graph to load the material into"));
    QDomDocument document;
    QString reason;
    if (!VAZevir::readOutsideXml(document, data, QStringLiteral("a material document"), &reason))
        return fail(QStringLiteral("the material is no XML document (%1)").arg(reason));
    const QDomElement root = document.documentElement();
    if (root.tagName() != graphTag) {
        return fail(QStringLiteral("the material document holds no node graph (its root is "
                                   "\"%1\", not \"%2\")")
                        .arg(root.tagName(), graphTag));
    }
    LTNodes::NodeGraph *materialGraph = objectGraph->addSubGraph(-1);
    if (!materialGraph)
        return fail(QStringLiteral("the graph cannot hold a material sub-graph"));
    // The sub-graph takes every node the load made: removing it leaves the object's graph as it
    // was.
    if (materialGraph->load(root, false, LTNodes::LoadConnectionsInside, nullptr, nullptr) < 0) {
        objectGraph->removeNode(materialGraph);
        return fail(QStringLiteral("a node of the material cannot be read"));
    }
    materialGraph->setName(name);
    return materialGraph;
}

bool OVUtilities::applyMaterialToObject(
    OVCore *core, LTNGObject *object, LTNGObject *materialObject)
{
    if (!core || !object || !object->nodeGraph() || !materialObject || !materialObject->nodeGraph())
        return true;
    LTNodes::NodeGraph *objectGraph = object->nodeGraph();
    LTNodes::NodeGraph *materialGraph = materialObject->nodeGraph();

    // Faces are selected only by the mesh editor's "Edit Faces" tool, which this build does not
    // have yet: the face selection is empty, so every material goes to the whole object on
    // "mat1", and no free material id is ever needed. (Nor does any dispatcher have a mesh editor
    // as atlas provider whose face ids would be reset to 0 here.)
    LTNodes::Node *dispatcher = materialDispatcherOf(objectGraph);
    if (!dispatcher)
        return true; // Loaded and wrapped, but there is nothing to connect to.
    LTNodes::Terminal *firstInput = dispatcher->getTerminal(firstMaterialInput);
    const bool hasMaterials = !LTOVNodes::GraphUtils::getMaterialList(objectGraph).isEmpty();

    if (hasMaterials && firstInput && firstInput->numConnections() > 0) {
        // Replace the material on "mat1".
        releaseMaterialAt(core, objectGraph, firstInput, false);
        materialGraph->connect(materialOutput, dispatcher, firstMaterialInput);
    } else {
        // The object's first material.
        const QList<LTOVNodes::OVNode *> own
            = LTOVNodes::GraphUtils::getMaterialList(materialGraph);
        if (!own.isEmpty()) {
            LTNodes::Node *first = own.first();
            first->connect(materialOutput, dispatcher, firstMaterialInput);
        }
    }

    // Only "mat1" stays in use: the materials on the other inputs go.
    for (int n = 2;; ++n) {
        LTNodes::Terminal *input = dispatcher->getTerminal(QStringLiteral("mat%1").arg(n));
        if (!input)
            break;
        if (input->numConnections() > 0)
            releaseMaterialAt(core, objectGraph, input, true);
    }
    return true;
}

QStringList OVUtilities::getMaterialAdjectives(LTNodes::NodeGraph *graph)
{
    if (!graph)
        return QStringList();
    // Text without a separator, the empty text too, is one adjective.
    return adjectiveText(graph).split(adjectiveSeparator, Qt::KeepEmptyParts);
}

void OVUtilities::addMaterialAdjective(LTNodes::NodeGraph *graph, const QString &adjective)
{
    if (!graph)
        return;
    QString text = adjectiveText(graph);
    if (text.isEmpty())
        text = adjective;
    else
        text += adjectiveSeparator + adjective;
    graph->paramContainer()->auxData().insert(adjectivesKey, text);
}

void OVUtilities::removeMaterialAdjective(LTNodes::NodeGraph *graph, const QString &adjective)
{
    if (!graph)
        return;
    QStringList adjectives = getMaterialAdjectives(graph);
    adjectives.removeAll(adjective);
    graph->paramContainer()->auxData().insert(adjectivesKey, adjectives.join(adjectiveSeparator));
}
