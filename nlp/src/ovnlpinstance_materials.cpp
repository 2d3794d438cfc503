// The parse instance's material work on scene objects: carrying a noun's material records over to
// its object (builder components, dispatcher inputs of builder areas, or the core's material
// application for plain objects, then the paired colour words), and the copies of nouns and
// objects that scripts ask for. Also the script operations that choose a material by tag and
// switch lights.

#include "ovnlpinstance.h"

#include "ovnlp.h"
#include "ovnlpmaterial.h"
#include "ovnlpnoun.h"
#include "ovnlputilities.h"

#include "ltf_adjective.h"
#include "ltf_core.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltf_templatecontainer.h"

#include "lton_graphutils.h"
#include "lton_ovnode.h"

#include "ltn_nodegraph.h"
#include "ltn_terminal.h"

#include <QPair>

namespace {

// Compared by exact name in applyNounMaterialsToObject; a template of this name puts no material
// on the object, yet its paired colour word is still applied.
const QString DefaultMaterialName = QStringLiteral("Default");
const QString MainComponentSuffix = QStringLiteral(";main");
const QString BuilderUuidKey = QStringLiteral("builderUuid");
const QString BuilderAliasKey = QStringLiteral("builderAreaAliasDefault");
const QString BuilderAreasKey = QStringLiteral("builderMaterialAreas");
// Node type that firstDispatcher searches for; its inputs are addressed by name as "mat1", "mat2"
// and so on.
const QString DispatcherType = QStringLiteral("{7b7ce68a-0f32-4178-8bb2-ed3ad4afbfd4}");
const QString FirstDispatcherInput = QStringLiteral("mat1");
const QString MaterialOutput = QStringLiteral("out");
const QString MainColorName = QStringLiteral("main color");
// A referring noun with this flag keeps its materials to itself when the materials of references
// are gathered.
const QString OfNounFlag = QStringLiteral("Of Noun");

// The first material node of the graph (its own first, then level by level deeper); null when
// the graph has none.
LTNodes::Node *firstMaterialNode(LTNodes::NodeGraph *graph)
{
    // Null is accepted so that callers can pass a nodeGraph() or the result of a template load
    // without testing it first.
    if (!graph)
        return nullptr;
    const QList<LTOVNodes::OVNode *> materials = LTOVNodes::GraphUtils::getMaterialList(graph);
    return materials.isEmpty() ? nullptr : materials.first();
}

// The first material dispatcher among the graph's own nodes; null when there is none.
LTNodes::Node *firstDispatcher(LTNodes::NodeGraph *graph)
{
    if (!graph)
        return nullptr;
    QList<LTNodes::Node *> found;
    graph->findNode(DispatcherType, &found, false);
    return found.isEmpty() ? nullptr : found.first();
}

// When the object's first material drives nothing and the object has a dispatcher, the material
// takes the dispatcher's first input: "mat1" loses its links and the material's first output is
// linked to the first dispatcher input that accepts it.
void repairDispatcherLink(LTNodes::NodeGraph *graph)
{
    LTNodes::Node *material = firstMaterialNode(graph);
    // A material that already feeds something is left alone, so repeated calls do not disturb
    // existing wiring.
    if (!material || !material->connectedNodes(0, ~0u).isEmpty())
        return;
    LTNodes::Node *dispatcher = firstDispatcher(graph);
    if (!dispatcher)
        return;
    // The input is freed first so that the connect below can take it. A dispatcher without an
    // input of this name still gets the connect attempt.
    if (LTNodes::Terminal *input = dispatcher->getTerminal(FirstDispatcherInput))
        input->disconnectAll(false);
    material->connect(dispatcher);
}

// Whether node lies at any depth inside graph.
bool liesInside(const LTNodes::Node *node, const LTNodes::NodeGraph *graph)
{
    // The walk starts at the parent, so a graph does not count as lying inside itself. A null node
    // gives false.
    for (const LTNodes::NodeGraph *up = node ? node->parentGraph() : nullptr; up;
         up = up->parentGraph()) {
        if (up == graph)
            return true;
    }
    return false;
}

// Applies the adjective to each node: a sub-graph with its last node, any other node within its
// parent graph.
void applyToNodes(
    OVNLPInstance *instance, const QList<LTNodes::Node *> &nodes, LTAdjective *adjective)
{
    for (LTNodes::Node *node : nodes) {
        if (LTNodes::NodeGraph *graph = node->toNodeGraph())
            OVNLPUtilities::applyAdjectiveToObject(instance, graph, adjective, graph->lastNode());
        else
            OVNLPUtilities::applyAdjectiveToObject(instance, node->parentGraph(), adjective, node);
    }
}

} // namespace

// --- Materials ----------------------------------------------------------------------------------

void OVNLPInstance::applyNounMaterialsToObject(
    OVNLPNoun *noun, LTNGObject *object, bool withReferences)
{
    // Everything below uses the object's graph without testing it again.
    if (!noun || !object || !object->nodeGraph())
        return;
    LTNodes::NodeGraph *objectGraph = object->nodeGraph();

    // The noun comes first and the nouns referring to it follow, in both passes, so what a
    // reference adds is applied after the noun's own. The noun itself is not tested for the flag.
    QList<OVNLPNoun *> nouns {noun};
    if (withReferences) {
        const QList<OVNLPNoun *> referring = noun->referencedFrom();
        for (OVNLPNoun *other : referring) {
            if (other && !other->flags.contains(OfNounFlag))
                nouns.append(other);
        }
    }

    // First pass: the materials themselves.
    for (OVNLPNoun *each : qAsConst(nouns)) {
        // The map has one entry per pair of material and colour word, sorted by material pointer,
        // so the order of the entries says nothing about the order in which the materials were
        // added.
        const QMultiMap<OVNLPMaterial *, LTAdjective *> materials = each->materials();
        for (auto it = materials.cbegin(); it != materials.cend(); ++it) {
            OVNLPMaterial *material = it.key();
            LTTemplate *templ = material ? material->materialTemplate() : nullptr;
            if (!templ)
                continue;
            // The fetch comes before any use of the template, and only for one that has no
            // material instance yet.
            if (!templ->materialInstance() && m_core)
                m_core->dynamicMaterialFetch(templ, nullptr);
            // The neutral material only carries its colour word (second pass).
            if (templ->name() == DefaultMaterialName)
                continue;

            // Three routes follow, tried in this order for each material: builder main components,
            // the builder's default area, then the plain object. The first that fits ends the work
            // on this material.
            bool done = false;
            const QList<LTNGObject *> children = object->getChildObjectList(false);
            for (LTNGObject *child : children) {
                if (!child || !child->name().endsWith(MainComponentSuffix, Qt::CaseInsensitive))
                    continue;
                // replaceBuilderMaterial deletes the component's first child as the old material,
                // so the component must have exactly one; with none or several it is passed over.
                if (child->getChildObjectList(false).size() != 1)
                    continue;
                replaceBuilderMaterial(child, templ->uuid());
                // Looked up only after the replacement, because the old material node may have
                // been deleted with its object.
                LTNodes::Node *childMaterial = firstMaterialNode(child->nodeGraph());
                if (childMaterial) {
                    const QList<LTAdjective *> adjectives = material->adjectives();
                    for (LTAdjective *adjective : adjectives)
                        OVNLPUtilities::applyAdjectiveToObject(
                            this, childMaterial->parentGraph(), adjective, nullptr);
                    const QList<LTAdjective *> defaults = material->defaultAdjectives();
                    // A main component takes just the first default adjective, and takes it after
                    // the material's own adjectives. The plain route below hands over the whole
                    // list.
                    if (!defaults.isEmpty())
                        OVNLPUtilities::applyAdjectiveToObject(
                            this, childMaterial->parentGraph(), defaults.first(), nullptr);
                }
                done = true;
            }
            if (done)
                continue;

            const QMap<QString, QVariant> &aux = objectGraph->graphAuxData();
            // The presence of the key alone marks a builder object; its value is not read here.
            if (aux.contains(BuilderUuidKey)) {
                // A builder object takes the material only at the area of its default alias.
                const QString alias = aux.value(BuilderAliasKey).toString();
                // Without an alias this pass puts no material on the builder object, but the
                // second pass still applies the paired colour words.
                if (!alias.isEmpty()) {
                    const QStringList areas = aux.value(BuilderAreasKey).toStringList();
                    int index = 0;
                    // An area matches when its text contains the alias, case-sensitively. With the
                    // areas "legs" and "seat cushion" and the alias "seat", index stops at 1,
                    // which selects the dispatcher input "mat2".
                    while (index < areas.size() && !areas.at(index).contains(alias))
                        ++index;
                    changeMaterialForComponentAtIndex(object, templ->uuid(), index);
                }
                continue;
            }

            // A plain object: the core puts the material in.
            repairDispatcherLink(objectGraph);
            if (m_core)
                m_core->applyMaterialTemplateToObject(templ->uuid(), object, false);
            // Searched again after the core's work, since the first material may now be another
            // node. Its parent graph is passed on because the material can sit in a nested graph.
            if (LTNodes::Node *newMaterial = firstMaterialNode(objectGraph)) {
                const QList<LTAdjective *> adjectives = material->adjectives();
                for (LTAdjective *adjective : adjectives)
                    OVNLPUtilities::applyAdjectiveToObject(
                        this, newMaterial->parentGraph(), adjective, nullptr);
            }
            // The defaults follow the material's own adjectives, and the paired colour words of
            // the second pass come after both.
            if (!material->defaultAdjectives().isEmpty())
                applyDefaultColorTag(noun, object, material->defaultAdjectives(), MainColorName);
        }
    }

    // Second pass: the colour words, on the materials the first pass left.
    for (OVNLPNoun *each : qAsConst(nouns)) {
        // This needs a pass of its own: a colour applied while materials were still being
        // exchanged could be lost with the material that carried it.
        const QMultiMap<OVNLPMaterial *, LTAdjective *> materials = each->materials();
        for (auto it = materials.cbegin(); it != materials.cend(); ++it) {
            // Only the paired word matters here, so an entry of the "Default" material counts too.
            // A null value is a material that came without a colour word.
            LTAdjective *adjective = it.value();
            if (!adjective)
                continue;
            QList<LTNodes::Node *> nodes;
            // Named nodes take precedence. When there is at least one, all of them are coloured
            // and the first material is not considered.
            OVNLPUtilities::findNodeByNameRec(objectGraph, MainColorName, nodes);
            if (!nodes.isEmpty()) {
                applyToNodes(this, nodes, adjective);
                continue;
            }
            if (!firstMaterialNode(objectGraph))
                continue;
            repairDispatcherLink(objectGraph);
            // Not null here: a material was found just above, and the repair changes links without
            // removing nodes.
            LTNodes::Node *material = firstMaterialNode(objectGraph);
            OVNLPUtilities::applyAdjectiveToObject(
                this, material->parentGraph(), adjective, material);
        }
    }
}

// Works in a fixed order: find the new template, note the old links, delete the old object, load
// the new graph, then wire it. The early returns all come before the deletion, so they leave the
// component unchanged.
void OVNLPInstance::replaceBuilderMaterial(LTNGObject *component, QString materialUuid)
{
    if (!component || !component->nodeGraph())
        return;
    LTNodes::NodeGraph *componentGraph = component->nodeGraph();
    const QList<LTNGObject *> children = component->getChildObjectList(false);
    if (children.isEmpty())
        return;
    LTNGObject *old = children.first();
    LTNodes::Node *material = firstMaterialNode(componentGraph);
    if (!material)
        return;
    // Without the new material the old one stays: the component keeps a material.
    LTTemplateContainer *store = m_core ? m_core->baseTemplateContainer() : nullptr;
    LTTemplate *templ = store ? store->getMaterialTemplateFromUuid(materialUuid) : nullptr;
    if (!templ)
        return;

    // The links the old material fed, except those into the old material object itself, which
    // go with it.
    QList<QPair<LTNodes::Node *, QString>> links;
    const QList<LTNodes::Terminal *> terminals = material->terminalList();
    for (LTNodes::Terminal *terminal : terminals) {
        // Terminals without output flags are inputs; what feeds the old material is not carried
        // over.
        if (!terminal || !terminal->outConnectFlags())
            continue;
        // One output can feed several inputs, and each becomes its own entry of receiving node and
        // input name. An old material feeding "mat1" of a dispatcher gives (dispatcher, "mat1"),
        // which later becomes a link from "out" to that input.
        for (int i = 0; i < terminal->numConnections(); ++i) {
            LTNodes::Node *host = terminal->connectedToHost(i);
            LTNodes::Terminal *other = terminal->connectedTo(i);
            // Nodes inside the old object are deleted with it, so recording them would leave
            // pointers to freed nodes for the wiring step.
            if (!host || !other || (old->nodeGraph() && liesInside(host, old->nodeGraph())))
                continue;
            links.append(qMakePair(host, other->name()));
        }
    }

    // The core is told while the object still exists; after the delete, neither old nor the node
    // found in it may be used.
    if (m_core)
        m_core->removeObject(old);
    delete old;

    LTNodes::NodeGraph *graph = templ->loadNodeGraphFromFile(componentGraph, false, false, false);
    LTNodes::Node *newMaterial = firstMaterialNode(graph);
    if (!newMaterial)
        return;
    // Every recorded input is now fed from "out", whichever output of the old material fed it
    // before.
    for (const auto &link : qAsConst(links))
        newMaterial->connect(MaterialOutput, link.first, link.second);
}

// Unlike replaceBuilderMaterial, this deletes no object: it only redirects one dispatcher input to
// a newly loaded material.
void OVNLPInstance::changeMaterialForComponentAtIndex(
    LTNGObject *object, QString materialUuid, int index)
{
    LTNodes::NodeGraph *objectGraph = object ? object->nodeGraph() : nullptr;
    LTNodes::Node *dispatcher = firstDispatcher(objectGraph);
    if (!dispatcher)
        return;
    // Without the new material the input keeps what feeds it.
    LTTemplateContainer *store = m_core ? m_core->baseTemplateContainer() : nullptr;
    LTTemplate *templ = store ? store->getMaterialTemplateFromUuid(materialUuid) : nullptr;
    if (!templ)
        return;

    // The index counts from 0 and the input names from 1: index 0 is "mat1", index 2 is "mat3".
    const QString name = QStringLiteral("mat%1").arg(index + 1);
    const QList<LTNodes::Terminal *> terminals = dispatcher->terminalList();
    for (LTNodes::Terminal *terminal : terminals) {
        // The test for input flags keeps an output that happens to have the same name from being
        // cut.
        if (terminal && terminal->inConnectFlags() && terminal->name() == name
            && terminal->numConnections() > 0)
            terminal->disconnectAll(false);
    }

    // The template is loaded into the object's own graph, next to the dispatcher, and the last
    // node of the loaded graph is taken as the one that delivers the material.
    LTNodes::NodeGraph *graph = templ->loadNodeGraphFromFile(objectGraph, false, false, false);
    if (LTNodes::Node *last = graph ? graph->lastNode() : nullptr)
        last->connect(MaterialOutput, dispatcher, name);
}

void OVNLPInstance::applyDefaultColorTag(
    OVNLPNoun *noun, LTNGObject *object, QList<LTAdjective *> adjectives, QString tag)
{
    Q_UNUSED(noun)
    LTNodes::NodeGraph *objectGraph = object ? object->nodeGraph() : nullptr;
    if (!objectGraph)
        return;
    QList<LTNodes::Node *> nodes;
    OVNLPUtilities::findNodeByNameRec(objectGraph, tag, nodes);
    // Tagged nodes get every adjective in list order, and the first material is then left
    // untouched.
    if (!nodes.isEmpty()) {
        for (LTAdjective *adjective : qAsConst(adjectives))
            applyToNodes(this, nodes, adjective);
        return;
    }
    for (LTAdjective *adjective : qAsConst(adjectives)) {
        // Looked up for each adjective: one may have replaced the material.
        LTNodes::Node *material = firstMaterialNode(objectGraph);
        // With no material left, the remaining adjectives would have nothing to act on either.
        if (!material)
            return;
        OVNLPUtilities::applyAdjectiveToObject(this, material->parentGraph(), adjective, nullptr);
    }
}

// --- Copies -------------------------------------------------------------------------------------

OVNLPNoun *OVNLPInstance::createNounCopy(OVNLPNoun *source)
{
    if (!source)
        return nullptr;
    // Handed to the instance at once, so the copy is owned and has its id even if no object can be
    // made for it below.
    auto *copy = new OVNLPNoun(this);
    addNoun(copy, true);
    copy->setStartPos(source->startPos());
    copy->setEndPos(source->endPos());
    copy->setNounTemplate(source->nounTemplate());

    const QMultiMap<OVNLPMaterial *, LTAdjective *> materials = source->materials();
    for (auto it = materials.cbegin(); it != materials.cend(); ++it) {
        if (!it.key())
            continue;
        // Each entry gets a new record, so adjectives added to the copy's material later do not
        // show up on the source. The template and the adjectives themselves are shared by pointer.
        auto *material = new OVNLPMaterial(it.key()->materialTemplate());
        const QList<LTAdjective *> adjectives = it.key()->adjectives();
        for (LTAdjective *adjective : adjectives)
            material->addAdjective(adjective);
        copy->addMaterial(material, it.value());
    }

    LTNGObject *object = nullptr;
    if (m_parser && copy->nounTemplate())
        object = m_parser->addTemplateObject(this, copy, copy->nounTemplate()->name());
    if (object) {
        // The source is passed rather than the copy: the copy's records lack the default
        // adjectives, and the nouns referring to the source are reached through the source.
        applyNounMaterialsToObject(source, object, true);
        object->setLocalTransform(object->lastNode());
    }

    for (int axis = 0; axis < 3; ++axis)
        copy->posRelativeTo()[axis] = source->posRelativeTo()[axis];
    copy->relationNoun = source->relationNoun;

    if (object) {
        // The core and the tracer are brought up to date before embedding, so that the embedding
        // works on a scene that already includes the new object.
        if (m_core)
            m_core->updateAfterChangingGraph(nullptr);
        updateTracer();
        if (OVNLPNoun *host = source->embeddedInNoun())
            OVNLPUtilities::embeddObject(this, copy, host);
    }

    // From here on the steps also run for a copy without an object.
    copy->setIsNounCopy(true);
    source->addNounCopy(copy);
    copy->facingNounId = source->facingNounId;
    copy->lookingAtNounId = source->lookingAtNounId;
    // Replaces the whole flag list, including anything set on the copy during the steps above. A
    // source flagged "DELETE" therefore gives a copy whose objects objectsToDelete collects as
    // well.
    copy->flags = source->flags;
    return copy;
}

int OVNLPInstance::createObjectCopy(OVNLPNoun *noun)
{
    if (!noun)
        return -1;
    // For a reference, only the template comes from the noun it stands for; the materials, the
    // object list and the embedding below are those of noun itself. A reference whose target is
    // null falls back to its own template.
    OVNLPNoun *source = noun;
    if (noun->isReferenceTo() && noun->referenceTo())
        source = noun->referenceTo();
    if (!m_parser || !source->nounTemplate())
        return -1;
    LTNGObject *object = m_parser->addTemplateObject(this, source, source->nounTemplate()->name());
    if (!object)
        return -1;

    applyNounMaterialsToObject(noun, object, true);
    // The object was made on behalf of source, so noun may not list it yet; the test prevents a
    // second entry when it does.
    if (!noun->ownNounObjects().contains(object))
        noun->addNounObject(object);
    object->setLocalTransform(object->lastNode());
    if (m_core)
        m_core->updateAfterChangingGraph(nullptr);
    updateTracer();
    // Embeds just the new object, whereas createNounCopy passes the whole noun.
    if (OVNLPNoun *host = noun->embeddedInNoun())
        OVNLPUtilities::embeddObject(this, object, host);
    // The position is looked up in nounObjects(), the list scripts index into, and not in
    // ownNounObjects(), which was tested above.
    return noun->nounObjects().indexOf(object);
}

// --- Script operations --------------------------------------------------------------------------

std::string OVNLPInstance::extension_materialForTag(std::string tag)
{
    LTTemplateContainer *store = m_core ? m_core->baseTemplateContainer() : nullptr;
    if (!store)
        return std::string();
    QList<LTTemplate *> candidates = store->materialTemplates();
    // The returned record belongs to this function, since no noun takes it over.
    OVNLPMaterial *material
        = OVNLPUtilities::chooseMaterial(this, candidates, QString::fromStdString(tag));
    if (!material)
        return std::string();
    // The name is copied out before the record is deleted; a record without a template gives an
    // empty name.
    const QString name
        = material->materialTemplate() ? material->materialTemplate()->name() : QString();
    delete material;
    return name.toStdString();
}

void OVNLPInstance::extension_turnNounLightsOnOff(OVNLPNoun *noun, bool on, bool random)
{
    OVNLPUtilities::turnLightsOnOff(this, noun, on, random);
}

void OVNLPInstance::extension_turnAllLightsOnOff(bool on, bool random)
{
    // Null in place of the noun is what extends the switch to the whole scene.
    OVNLPUtilities::turnLightsOnOff(this, nullptr, on, random);
}
