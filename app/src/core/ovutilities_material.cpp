// Putting a material into a scene object: a material template (or a custom-library material kept
// in the settings) is loaded as a sub-graph of the object's graph, wrapped in a scene object of
// its own and connected to the object's material dispatcher, for the whole object or for the
// faces selected with "Edit Faces". Also image textures on the colour input of an object's
// material, and the list of default adjectives that a material graph keeps in its aux data.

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
#include "lton_mesheditor.h"
#include "lton_meshelementselection.h"
#include "lton_ovnode.h"
#include "lton_tool.h"
#include "materialdispatcher.h"

#include "FacetryMesh.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDomDocument>
#include <QImage>
#include <QSet>
#include <QSettings>
#include <QUuid>

namespace {

const QString adjectivesKey = QStringLiteral("adjectives");
const QString adjectiveSeparator = QStringLiteral("::");
const QString materialOutput = QStringLiteral("out");
const QString firstMaterialInput = QStringLiteral("mat1");
const QString graphTag = QStringLiteral("graph");
const QString colorInput = QStringLiteral("color");
const QString imageOutput = QStringLiteral("rgb");
const QString fileNameParameter = QStringLiteral("fileName");
// The node types looked up by their braced uuid.
const QString dispatcherTypeUuid = QStringLiteral("{7b7ce68a-0f32-4178-8bb2-ed3ad4afbfd4}");
const QString imageTypeUuid = QStringLiteral("{45ad671d-de92-4e7b-87a2-6d828afcee70}");
// The tool whose face selection picks the faces that get a material: "Edit Faces".
const QUuid editFacesToolUuid(QStringLiteral("b5b9f32d-6680-4917-a0ee-607c9f9d383b"));
// The connection flag of a material output.
constexpr int materialConnectionFlag = 16;

// The dispatcher input of material id id: "mat1" for id 0.
QString materialInput(int id)
{
    return QStringLiteral("mat%1").arg(id + 1);
}

// The faces selected with "Edit Faces" when it is the core's running tool; empty otherwise.
QVector<int> facesOfTheFaceTool(const OVCore *core)
{
    const LTOVNodes::ToolDescriptor *descriptor = core->currentToolDescriptor();
    if (!descriptor || descriptor->uuid != editFacesToolUuid)
        return QVector<int>();
    const auto *selection
        = dynamic_cast<const LTOVNodes::IMeshElementSelection *>(core->currentTool());
    return selection ? selection->facesSelected() : QVector<int>();
}

// The terminal of node named name, found by walking its terminals in order; null when none.
LTNodes::Terminal *terminalNamed(const LTNodes::Node *node, const QString &name)
{
    if (!node)
        return nullptr;
    for (int index = 0;; ++index) {
        LTNodes::Terminal *terminal = node->terminal(index);
        if (!terminal)
            return nullptr;
        if (terminal->name() == name)
            return terminal;
    }
}

// The object's material node: the nearest node upstream of its last node whose output carries
// the material flag. Null when there is none.
LTNodes::Node *materialNodeOf(LTNGObject *object)
{
    LTNodes::Node *last = object ? object->lastNode() : nullptr;
    if (!last)
        return nullptr;
    const QList<LTNodes::Node *> nearest = last->getNearestNode(materialConnectionFlag);
    return nearest.isEmpty() ? nullptr : nearest.first();
}

LTNodes::Terminal *colorInputOf(const LTNodes::Node *material)
{
    return terminalNamed(material, colorInput);
}

// The first image texture node linked to the terminal, in link order; null when none.
LTNodes::Node *imageNodeOn(const LTNodes::Terminal *terminal)
{
    if (!terminal)
        return nullptr;
    const QUuid imageType(imageTypeUuid);
    for (int link = 0; link < terminal->numConnections(); ++link) {
        LTNodes::Node *host = terminal->connectedToHost(link);
        if (host && host->descriptor() && host->descriptor()->uuid == imageType)
            return host;
    }
    return nullptr;
}

// The object's root object is rebuilt in the browsers, and the scene and views are refreshed.
void refreshObject(OVCore *core, LTNGObject *object)
{
    if (LTNGObject *rootObject = object->getRootObject())
        rootObject->setNeedsUpdate(true);
    core->updateAfterChangingGraph(nullptr);
    core->update();
}

// Whether key can name an entry of the custom library: those keys are braced uuids. Anything else
// (a drop may come from another application) must never address the settings.
bool isLibraryKey(const QString &key)
{
    const QUuid uuid(key);
    return !uuid.isNull() && uuid.toString() == key.toLower();
}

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
        if (!isLibraryKey(key))
            return;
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
    // Refused for a face selection when every material id is taken: the material stays loaded
    // and unconnected (the caller's undo takes it out again); the user learns why.
    if (!applyMaterialToObject(core, object, materialObject)) {
        core->showTemporaryMessage(QCoreApplication::translate(
            "OVUtilities", "No free material id: an object can hold at most 16 materials."));
    }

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

    // The faces picked with "Edit Faces" get the material; any other tool leaves the selection
    // empty, and the material then goes to the whole object.
    const QVector<int> faces = facesOfTheFaceTool(core);
    bool wholeObject = true;
    LTNodes::Node *dispatcherNode = materialDispatcherOf(objectGraph);
    auto *dispatcher = dynamic_cast<LTTracer::NodeMaterialDispatcher *>(dispatcherNode);
    LTOVNodes::NodeMeshEditor *provider = dispatcher ? dispatcher->atlasProvider() : nullptr;
    if (provider) {
        if (!faces.isEmpty())
            wholeObject = false;
        const Facetry::SharedPointer<Facetry::Mesh> mesh = provider->mesh();
        if (mesh) {
            if (wholeObject) {
                for (int face = 0; face < mesh->faceCount(); ++face)
                    mesh->setMaterialId(face, 0);
            } else {
                const int id = dispatcher->getFreeMaterialId();
                if (id < 0)
                    return false;
                // A selection may name faces the mesh no longer has: those are skipped.
                for (int face : faces) {
                    if (face >= 0 && face < mesh->faceCount())
                        mesh->setMaterialId(face, id);
                }
            }
            // The views draw the faces in the colours of their ids.
            provider->meshUpdated();
        }
    }

    const bool hasMaterials = !LTOVNodes::GraphUtils::getMaterialList(objectGraph).isEmpty();
    if (hasMaterials && !wholeObject) {
        // Nothing was connected since the faces took the id: it is still the first free one.
        const int id = dispatcher->getFreeMaterialId();
        if (id < 0)
            return false;
        materialGraph->connect(materialOutput, dispatcherNode, materialInput(id));
        return true;
    }

    if (!dispatcherNode)
        return true; // Loaded and wrapped, but there is nothing to connect to.
    LTNodes::Terminal *firstInput = dispatcherNode->getTerminal(firstMaterialInput);

    if (hasMaterials && firstInput && firstInput->numConnections() > 0) {
        // Replace the material on "mat1".
        releaseMaterialAt(core, objectGraph, firstInput, false);
        materialGraph->connect(materialOutput, dispatcherNode, firstMaterialInput);
    } else {
        // The object's first material.
        const QList<LTOVNodes::OVNode *> own
            = LTOVNodes::GraphUtils::getMaterialList(materialGraph);
        if (!own.isEmpty()) {
            LTNodes::Node *first = own.first();
            first->connect(materialOutput, dispatcherNode, firstMaterialInput);
        }
    }

    if (!wholeObject)
        return true;
    // Only "mat1" stays in use: the materials on the other inputs go.
    for (int n = 2;; ++n) {
        LTNodes::Terminal *input = dispatcherNode->getTerminal(QStringLiteral("mat%1").arg(n));
        if (!input)
            break;
        if (input->numConnections() > 0)
            releaseMaterialAt(core, objectGraph, input, true);
    }

    // An object of several parts may give each group of parts a dispatcher of its own (a stool's
    // seat and its frame): the whole object is all of them, so each takes the material on its
    // "mat1" alone, in place of what it had, and its faces the id 0.
    QList<LTNodes::Node *> dispatchers;
    objectGraph->findNode(dispatcherTypeUuid, &dispatchers, false);
    LTNodes::Terminal *materialOut = materialGraph->getTerminal(materialOutput);
    for (LTNodes::Node *other : qAsConst(dispatchers)) {
        if (other == dispatcherNode || !materialOut)
            continue;
        if (auto *parts = dynamic_cast<LTTracer::NodeMaterialDispatcher *>(other)) {
            LTOVNodes::NodeMeshEditor *editor = parts->atlasProvider();
            const Facetry::SharedPointer<Facetry::Mesh> mesh
                = editor ? editor->mesh() : Facetry::SharedPointer<Facetry::Mesh>();
            if (mesh) {
                for (int face = 0; face < mesh->faceCount(); ++face)
                    mesh->setMaterialId(face, 0);
                editor->meshUpdated();
            }
        }
        for (int n = 1;; ++n) {
            LTNodes::Terminal *input = other->getTerminal(QStringLiteral("mat%1").arg(n));
            if (!input)
                break;
            if (input->numConnections() > 0)
                releaseMaterialAt(core, objectGraph, input, n > 1);
        }
        materialGraph->connect(materialOutput, other, firstMaterialInput);
    }
    return true;
}

void OVUtilities::applyMaterialTemplateToDispatcher(OVCore *core, const QString &templateUuid,
    LTNGObject *object, int materialIndex, const QImage &image)
{
    Q_UNUSED(image)
    if (!core || !object || !object->nodeGraph())
        return;
    QList<LTNodes::Node *> dispatchers;
    if (object->nodeGraph()->findNode(dispatcherTypeUuid, &dispatchers, true) == 0
        || dispatchers.isEmpty())
        return;
    LTNodes::Node *dispatcher = dispatchers.first();
    LTNodes::NodeGraph *dispatcherGraph = dispatcher->parentGraph();
    if (!dispatcherGraph)
        return;

    const QString inputName = materialInput(materialIndex);
    LTNodes::Terminal *input = terminalNamed(dispatcher, inputName);
    if (!input || input->numConnections() > 0)
        return;

    LTTemplateContainer *store = core->baseTemplateContainer();
    LTTemplate *found = store ? store->getMaterialTemplateFromUuid(templateUuid) : nullptr;
    if (!found)
        return;
    // The copy serves this load only.
    LTTemplate copy(*found);
    const QList<LTNodes::Node *> before = dispatcherGraph->nodeList();
    LTNodes::NodeGraph *materialGraph
        = copy.loadNodeGraphFromFile(dispatcherGraph, false, false, false);
    if (!materialGraph || materialGraph->parentGraph() != dispatcherGraph) {
        // An unreadable file, or one whose last node is no graph: nothing stays behind.
        removeNodesAddedSince(dispatcherGraph, before);
        return;
    }
    materialGraph->connect(materialOutput, dispatcher, inputName);
    new LTNGObject(materialGraph);

    if (LTNGObject *rootObject = object->getRootObject())
        rootObject->setNeedsUpdate(true);
    core->updateAfterChangingGraph(nullptr);
    core->update();
}

bool OVUtilities::colorTerminalIsUnconnected(OVCore *core, LTNGObject *object)
{
    Q_UNUSED(core)
    const LTNodes::Terminal *color = colorInputOf(materialNodeOf(object));
    return color && color->numConnections() == 0;
}

bool OVUtilities::colorTerminalIsConnectedToImageNode(OVCore *core, LTNGObject *object)
{
    Q_UNUSED(core)
    return imageNodeOn(colorInputOf(materialNodeOf(object))) != nullptr;
}

void OVUtilities::attachTexture(OVCore *core, LTNGObject *object, const QString &fileName)
{
    if (!core)
        return;
    LTNodes::Node *material = materialNodeOf(object);
    const LTNodes::Terminal *color = colorInputOf(material);
    LTNodes::NodeGraph *graph = material ? material->parentGraph() : nullptr;
    if (!color || color->numConnections() > 0 || !graph)
        return;
    LTNodes::Node *image = graph->addNode(imageTypeUuid, -1);
    if (!image)
        return;
    image->connect(imageOutput, material, colorInput);
    image->paramContainer()->setStringParam(fileNameParameter, fileName);
    refreshObject(core, object);
}

QString OVUtilities::removeTexture(OVCore *core, LTNGObject *object)
{
    if (!core)
        return QString();
    LTNodes::Node *image = imageNodeOn(colorInputOf(materialNodeOf(object)));
    if (!image)
        return QString();
    // The caller takes the file name; the node stays where it is.
    const QString fileName = image->paramContainer()->getStringParam(fileNameParameter);
    refreshObject(core, object);
    return fileName;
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
