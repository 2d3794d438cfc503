// Adjective application of OVNLPUtilities: the attributes of an adjective carried out on an
// object's node graph, the lookup of nodes by name, and the adjective groups of templates.

#include "ovnlputilities.h"

#include "ltu_xmlcheck.h"
#include "ovnlpinstance.h"
#include "ovnlpscript.h"

#include "ltf_adjective.h"
#include "ltf_core.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltf_templatecontainer.h"

#include "ngnodewatch.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"

#include "ltu_color.h"
#include "ltu_params_base.h"
#include "ltu_params_choice.h"
#include "ltu_params_numgroup.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QMap>

#include <climits>
#include <utility>
#include <vector>

namespace {

QString textOf(const LTAttribute &attribute, const char *key)
{
    return attribute.value(QLatin1String(key)).toString();
}

// The parameter's interface text as the attribute editor offers it: every ":" removed.
QString offeredName(const VAZevir::Parameter *parameter)
{
    QString text = parameter->text();
    return text.remove(QLatin1Char(':'));
}

// The value parameter's state as the XML text of a "parameter" element.
QString capturedState(const VAZevir::Parameter *value)
{
    QDomDocument document(QStringLiteral("LathmereGraphNode"));
    QDomElement element = document.createElement(QStringLiteral("parameter"));
    document.appendChild(element);
    value->store(element, document);
    return document.toString(4);
}

void loadState(VAZevir::Parameter *parameter, const QString &state)
{
    QDomDocument document;
    if (!VAZevir::readOutsideXml(document, state, QStringLiteral("an adjective's parameter state")))
        return;
    const QDomNodeList elements = document.elementsByTagName(QStringLiteral("parameter"));
    for (int i = 0; i < elements.count(); ++i) {
        parameter->load(elements.at(i).toElement());
        parameter->notifyUpdate();
    }
}

// Sets component offset - 1 of the group, or every component for offset 0.
template<typename T>
void setGroupComponents(VAZevir::NumGroupParameter<T> *group, int offset, T value)
{
    if (!group)
        return;
    const int count = group->numValues();
    if (offset == 0) {
        for (int i = 0; i < count; ++i)
            group->setValue(value, i);
    } else if (offset >= 1 && offset <= count) {
        group->setValue(value, offset - 1);
    }
}

// The double truncated toward zero; values beyond the int range end at its bounds (such values
// lie outside every group's range, which then refuses them).
int truncated(double value)
{
    if (!(value == value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

void applyDynamicNumber(VAZevir::Parameter *parameter, int offset, double value)
{
    if (parameter->type() == VAZevir::ParamFloatGroup) {
        setGroupComponents<float>(static_cast<VAZevir::NumGroupParameter<float> *>(*parameter),
            offset, static_cast<float>(value));
    } else if (parameter->type() == VAZevir::ParamIntGroup) {
        setGroupComponents<int>(
            static_cast<VAZevir::NumGroupParameter<int> *>(*parameter), offset, truncated(value));
    }
}

void applyDynamicText(VAZevir::Parameter *parameter, const QString &text)
{
    if (parameter->type() == VAZevir::ParamString) {
        if (VAZevir::StringParameter *string = *parameter)
            string->setValue(text);
    } else if (parameter->type() == VAZevir::ParamListBox) {
        VAZevir::ListParameter *list = *parameter;
        if (!list)
            return;
        // Every item is visited, so of several items of that name the last one stays selected.
        const QList<VAZevir::ListItem *> items = list->items();
        for (const VAZevir::ListItem *item : items) {
            if (item && item->name.compare(text, Qt::CaseInsensitive) == 0)
                list->setValue(item->id);
        }
    }
}

// Removes node from its graph; a graph is emptied first (its static nodes stay until the graph
// itself goes).
void deleteNode(LTNodes::Node *node)
{
    if (LTNodes::NodeGraph *asGraph = node->toNodeGraph())
        asGraph->removeNodes(false);
    if (LTNodes::NodeGraph *parent = node->parentGraph())
        parent->removeNode(node);
}

// The colour of a colour adjective passed on to the material's transparency colour and, for a
// visibly specular material, to its specular colour.
void propagateColor(LTNodes::Node *node)
{
    VAZevir::IParameterContainer *params = node->paramContainer();
    if (!params)
        return;
    const VAZevir::Color color = params->getColorParam(QStringLiteral("color"));
    params->setColorParam(QStringLiteral("filtColor"), color);
    const float specW = params->getFloatParam(QStringLiteral("specW"), 0);
    const float transp = params->getFloatParam(QStringLiteral("transp"), 0);
    const float visible = specW * (1.0f - transp);
    if (static_cast<double>(visible) > 0.2)
        params->setColorParam(QStringLiteral("specColor"), color);
}

// The uuid of the template whose adjectives hold adjective, object templates of the parse's store
// first, then material templates; empty when no template of the store holds it. The scripts of an
// adjective come with that template, whatever object they are applied to.
QString adjectiveOrigin(OVNLPInstance *instance, const LTAdjective *adjective)
{
    LTCore *core = instance ? instance->core() : nullptr;
    LTTemplateContainer *store = core ? core->baseTemplateContainer() : nullptr;
    if (!store)
        return QString();
    for (const QList<LTTemplate *> &templates :
        {store->objectTemplates(), store->materialTemplates()}) {
        for (const LTTemplate *templ : templates) {
            if (templ && templ->adjectives().contains(const_cast<LTAdjective *>(adjective)))
                return templ->uuid();
        }
    }
    return QString();
}

} // namespace

void OVNLPUtilities::applyAdjectiveToObject(
    OVNLPInstance *instance, LTNodes::NodeGraph *graph, LTAdjective *adjective, LTNodes::Node *node)
{
    if (!adjective)
        return;

    // Application order: by "index"; an index met again replaces the attribute before it.
    QMap<int, LTAttribute> ordered;
    const QMap<QString, LTAttribute> &attributes = adjective->attributesMap();
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        ordered.insert(it.value().value(QStringLiteral("index"), 0).toInt(), it.value());

    // A "Delete Node" attribute may remove the given node (or a sub-graph holding it); the watch
    // tells the later attributes and the colour step that it went.
    VEDoriro::NGNodeWatch target(node);
    const bool nodeGiven = node != nullptr;

    for (const LTAttribute &attribute : qAsConst(ordered)) {
        switch (attribute.type()) {
        case LTAttribute::NodeParameter: {
            LTNodes::Node *changed
                = nodeGiven ? target.node() : findNodeByName(graph, textOf(attribute, "nodeName"));
            if (changed)
                applyAdjectiveNodeParameterAttribute(graph, attribute, changed);
            break;
        }
        case LTAttribute::ConnectNodes: {
            LTNodes::Node *first = findNodeByName(graph, textOf(attribute, "node1Name"));
            LTNodes::Node *second = findNodeByName(graph, textOf(attribute, "node2Name"));
            const QString firstTerminal = textOf(attribute, "terminal1Name");
            const QString secondTerminal = textOf(attribute, "terminal2Name");
            if (first && second && !firstTerminal.isEmpty() && !secondTerminal.isEmpty())
                first->connect(firstTerminal, second, secondTerminal);
            break;
        }
        case LTAttribute::DisconnectNodes: {
            LTNodes::Node *first = findNodeByName(graph, textOf(attribute, "node1Name"));
            LTNodes::Node *second = findNodeByName(graph, textOf(attribute, "node2Name"));
            if (first && second)
                first->disconnect(second);
            break;
        }
        case LTAttribute::AddNode: {
            const QString path = textOf(attribute, "nodePath");
            if (path.isEmpty() || !graph)
                break;
            LTNodes::Node *added = graph->addNode(path, -1);
            const QString rename = textOf(attribute, "nodeRename");
            if (added && !rename.isEmpty())
                added->setName(rename);
            break;
        }
        case LTAttribute::DeleteNode:
            if (LTNodes::Node *doomed = findNodeByName(graph, textOf(attribute, "nodeName")))
                deleteNode(doomed);
            break;
        case LTAttribute::TransformScript:
            if (instance && graph) {
                instance->script().executeTransformScriptAttribute(instance,
                    static_cast<LTNGObject *>(graph->ngObjectPtr()),
                    textOf(attribute, "transformScript"), adjectiveOrigin(instance, adjective));
            }
            break;
        case LTAttribute::NodeGraphScript:
            if (instance && graph) {
                instance->script().executeNodeGraphScriptAttribute(instance,
                    static_cast<LTNGObject *>(graph->ngObjectPtr()),
                    textOf(attribute, "nodeGraphScript"), adjectiveOrigin(instance, adjective));
            }
            break;
        default:
            // Variables are read by the parser when it sets a template's variables.
            break;
        }
    }

    if (adjective->groupName().contains(QLatin1String("color")) && target.node())
        propagateColor(target.node());
}

void OVNLPUtilities::applyAdjectiveNodeParameterAttribute(
    LTNodes::NodeGraph *graph, LTAttribute attribute, LTNodes::Node *node)
{
    const VAZevir::Parameter *value = attribute.parameter();
    if (!value || !node || !node->paramContainer())
        return;
    const QString state = capturedState(value);
    const QString wanted = textOf(attribute, "parameterName");
    const bool dynamic = attribute.value(QStringLiteral("isDynamic"), false).toBool();
    const bool textForm = attribute.contains(QStringLiteral("dynamicText"));
    const int offset = attribute.value(QStringLiteral("dynamicOffset"), 0).toInt();
    const double number = attribute.value(QStringLiteral("dynamicValue"), 0.0).toDouble();
    const QString text = textOf(attribute, "dynamicText");

    // Every parameter of that name changes, in every list.
    QList<VAZevir::ParameterList> &lists = node->paramContainer()->paramLists();
    for (int l = 0; l < lists.size(); ++l) {
        const QList<VAZevir::Parameter *> parameters = lists.at(l).parameters;
        for (VAZevir::Parameter *parameter : parameters) {
            if (!parameter || offeredName(parameter) != wanted)
                continue;
            if (!dynamic) {
                loadState(parameter, state);
                if (graph)
                    graph->update();
            } else if (!textForm) {
                applyDynamicNumber(parameter, offset, number);
            } else {
                applyDynamicText(parameter, text);
            }
        }
    }
}

void OVNLPUtilities::findNodeByNameRec(
    LTNodes::NodeGraph *graph, const QString &name, QList<LTNodes::Node *> &found)
{
    if (!graph)
        return;
    // Depth first in node order, with a stack of its own, so that nesting of any depth is
    // searched in constant stack depth: each level holds a graph's nodes and the next to visit.
    std::vector<std::pair<QList<LTNodes::Node *>, int>> levels;
    const auto enter = [&levels, &name, &found](LTNodes::NodeGraph *entered) {
        const QList<LTNodes::Node *> nodes = entered->nodeList();
        // A plain node directly in the graph hides every deeper one.
        for (LTNodes::Node *node : nodes) {
            if (node && !node->toNodeGraph() && node->name() == name) {
                found.append(node);
                return;
            }
        }
        levels.emplace_back(nodes, 0);
    };
    enter(graph);
    while (!levels.empty()) {
        auto &level = levels.back();
        if (level.second >= level.first.size()) {
            levels.pop_back();
            continue;
        }
        LTNodes::Node *node = level.first.at(level.second++);
        if (!node)
            continue;
        if (node->name() == name)
            found.append(node);
        if (LTNodes::NodeGraph *sub = node->toNodeGraph())
            enter(sub);
    }
}

LTNodes::Node *OVNLPUtilities::findNodeByName(LTNodes::NodeGraph *graph, const QString &name)
{
    QList<LTNodes::Node *> found;
    findNodeByNameRec(graph, name, found);
    if (found.isEmpty())
        return nullptr;
    if (found.size() == 1)
        return found.first();
    for (LTNodes::Node *node : qAsConst(found)) {
        if (!node->toNodeGraph())
            return node;
    }
    return found.first();
}

QStringList OVNLPUtilities::getTemplateAdjectiveGroupNames(LTTemplate *templ)
{
    QStringList names;
    if (!templ)
        return names;
    for (const LTAdjective *adjective : templ->adjectives()) {
        if (!adjective || adjective->groupName().isEmpty())
            continue;
        const QStringList single = createCleanAlternativeNamesList(adjective->groupName());
        for (const QString &name : single) {
            if (!names.contains(name))
                names.append(name);
        }
    }
    return names;
}

LTAdjective *OVNLPUtilities::getRandomAdjectiveForGroupName(
    QList<LTAdjective *> adjectives, QString groupName)
{
    QList<LTAdjective *> candidates;
    for (LTAdjective *adjective : qAsConst(adjectives)) {
        if (!adjective || adjective->groupName().isEmpty())
            continue;
        const QStringList single = createCleanAlternativeNamesList(adjective->groupName());
        for (const QString &name : single) {
            if (name == groupName)
                candidates.append(adjective);
        }
    }
    // No adjective of the group: nothing to draw from, and the seed stays where it is.
    if (candidates.isEmpty())
        return nullptr;
    return candidates.at(randomInt(0, candidates.size() - 1));
}
