// Noun modifiers (phrases whose extension script acts on the nouns they name) and the placement of
// one noun: the position and rotation relationship scripts stored on it, and the object
// distribution that arranges its several objects.

#include "ovnlpextensionengine.h"

#include "ovnlpdebug.h"
#include "ovnlpexpparser.h"
#include "ovnlpexpression.h"
#include "ovnlpextension.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"
#include "ovnlpscript.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "lton_geometricnode.h"

#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

const QString ProcessedFlag = QStringLiteral("nounPosAndRotModifiers_processed");
// Set by a relation script that placed each of a noun's objects itself ("around" places them on a
// circle): the noun then gets no default distribution.
const QString ObjectsArrangedFlag = QStringLiteral("objectsArranged");
const QString PositionParam = QStringLiteral("position");
const QString RotationParam = QStringLiteral("rotation");

// Whether graph holds, at its own top level, a terrain spot node.
bool hasTopLevelSpot(LTNodes::NodeGraph *graph)
{
    if (!graph)
        return false;
    for (LTNodes::Node *node : graph->nodeList()) {
        if (LTOVNodes::NodeTypes::isOfType(node, LTOVNodes::NodeTypes::spot()))
            return true;
    }
    return false;
}

// The position and rotation stored on noun, written into the last node of each of its objects.
void applyPositionAndRotation(OVNLPNoun *noun)
{
    const OVNLPExtensionPosition &position = noun->extensionPosition;
    const OVNLPExtensionRotation &rotation = noun->extensionRotation;
    const bool rotationValid[3]
        = {rotation.rotationXValid, rotation.rotationYValid, rotation.rotationZValid};
    const float rotationValue[3] = {rotation.rotationX, rotation.rotationY, rotation.rotationZ};
    for (LTNGObject *object : noun->nounObjects()) {
        LTNodes::Node *last = object ? object->lastNode() : nullptr;
        if (!last)
            continue;
        VAZevir::IParameterContainer *params = last->paramContainer();
        if (!params)
            continue;
        for (int axis = 0; axis < 3; ++axis) {
            if (rotationValid[axis])
                params->setFloatParam(RotationParam, rotationValue[axis], axis);
        }
        if (position.posXValid)
            params->setFloatParam(PositionParam, position.posX, 0);
        if (position.posYValid)
            params->setFloatParam(PositionParam, position.posY, 1);
        // An object standing on a spot of the terrain keeps the height the spot gave it.
        if (position.posZValid && !hasTopLevelSpot(object->nodeGraph()))
            params->setFloatParam(PositionParam, position.posZ, 2);
    }
}

// Writes the relative noun's own stored position on axis into its first object, so that a
// distribution measures from where that noun now stands.
void refreshRelativeNoun(OVNLPNoun *relative, int axis)
{
    if (!relative)
        return;
    LTNGObject *object = relative->nounObject();
    if (!object)
        return;
    const OVNLPExtensionPosition &position = relative->extensionPosition;
    const bool valid[3] = {position.posXValid, position.posYValid, position.posZValid};
    const float value[3] = {position.posX, position.posY, position.posZ};
    if (!valid[axis])
        return;
    LTNodes::Node *last = object->lastNode();
    VAZevir::IParameterContainer *params = last ? last->paramContainer() : nullptr;
    if (params)
        params->setFloatParam(PositionParam, value[axis], axis);
}

// Two distributions of one extension become one: the first with results takes the second's text
// after its own; otherwise the second with results takes the first's text and the first leaves
// the noun's list.
void mergeDistributions(OVNLPNoun *noun)
{
    const QList<OVNLPExpression *> distributions = noun->objectDistribution();
    if (distributions.size() != 2)
        return;
    OVNLPExpression *first = distributions.at(0);
    OVNLPExpression *second = distributions.at(1);
    if (!first || !second || first->extension() != second->extension())
        return;
    if (first->resultCount() > 0) {
        first->setExpression(first->expression() + QLatin1Char(' ') + second->expression());
    } else if (second->resultCount() > 0) {
        second->addExpression(first->expression());
        noun->removeObjectDistribution(first);
    }
}

} // namespace

void OVNLPExtensionEngine::applyNounModifiers(OVNLPInstance *instance)
{
    if (!instance)
        return;
    QTextStream &out = *OVNLPDebug::debug();
    for (OVNLPExtension *extension : extensionList()) {
        if (!extension || extension->type() != OVNLPExtension::NounModifier)
            continue;
        // A pattern without words would match nothing; it is not offered at all.
        QStringList patterns = extension->supportedLanguage(true);
        patterns.erase(std::remove_if(patterns.begin(), patterns.end(),
                           [](const QString &pattern) { return pattern.trimmed().isEmpty(); }),
            patterns.end());
        if (patterns.isEmpty())
            continue;
        int start = 0;
        while (start < instance->tokens().size()) {
            const int searchStart = start;
            int end = instance->tokens().size();
            OVNLPExpression *expression
                = instance->parser().findExpression(start, end, patterns, true);
            if (!expression)
                break;
            out << OVNLPDebug::padding() << "Applying Noun Modifier \"" << expression->expression()
                << "\"" << '\n';
            for (OVNLPExpResult *result : expression->results()) {
                if (!result)
                    continue;
                for (OVNLPNoun *noun : result->nouns) {
                    if (noun)
                        out << OVNLPDebug::padding() << "  Noun Id: " << noun->id() << '\n';
                }
            }
            expression->setExtension(extension);
            instance->script().executeNounModifier(instance, extension, expression);
            // The next search begins at the match's last token (taken now), and always at least
            // one token further than this one began, so the loop ends.
            start = std::max(end, searchStart + 1);
        }
    }
    instance->updateTracer();
    // Objects placed inside or on the surface of another one.
    const QList<OVNLPNoun *> nouns = instance->nouns();
    for (OVNLPNoun *noun : nouns) {
        nounCheckForInsidePlacement(instance, noun);
        nounCheckForSurfacePlacement(noun);
    }
}

void OVNLPExtensionEngine::applyNounPosAndRotModifiers(
    OVNLPInstance *instance, OVNLPNoun *noun, OVNLPInstance::NounsOfGraphsIndex *index)
{
    if (!instance || !noun)
        return;
    // The nouns of the objects embedded in a noun's object follow it, depth first in node order,
    // each sub-graph's nouns asked for when its turn comes. The walk keeps its own stack of the
    // graphs under way, so that objects nested in a long chain do not reach the thread's stack.
    struct Level
    {
        // A copy: placing a child may change the graph's nodes.
        QList<LTNodes::Node *> nodes;
        int nextNode;
        QList<OVNLPNoun *> children;
        int nextChild;
    };
    std::vector<Level> levels;
    const auto apply = [this, instance, index, &levels](OVNLPNoun *placed) {
        bool distributed = false;
        LTNodes::NodeGraph *graph = applyNounPosAndRotModifiersOf(instance, placed, distributed);
        if (distributed && index)
            *index = instance->nounsOfGraphsIndex();
        if (graph)
            levels.push_back(Level {graph->nodeList(), 0, {}, 0});
    };
    apply(noun);
    while (!levels.empty()) {
        Level &level = levels.back();
        if (level.nextChild < level.children.size()) {
            OVNLPNoun *child = level.children.at(level.nextChild++);
            apply(child);
            continue;
        }
        if (level.nextNode >= level.nodes.size()) {
            levels.pop_back();
            continue;
        }
        auto *subGraph = dynamic_cast<LTNodes::NodeGraph *>(level.nodes.at(level.nextNode++));
        if (subGraph) {
            level.children = index ? instance->findNounsOfGraph(subGraph, *index)
                                   : instance->findNounsOfGraph(subGraph);
            level.nextChild = 0;
        }
    }
}

LTNodes::NodeGraph *OVNLPExtensionEngine::applyNounPosAndRotModifiersOf(
    OVNLPInstance *instance, OVNLPNoun *noun, bool &distributed)
{
    if (!noun || noun->flags.contains(ProcessedFlag))
        return nullptr;
    if (instance->level() == 0)
        noun->flags.insert(ProcessedFlag, 1);

    applyPositionAndRotation(noun);

    const OVNLPExtensionPosition &position = noun->extensionPosition;
    const int rangeAxes
        = int(position.rangeXValid) + int(position.rangeYValid) + int(position.rangeZValid);
    const int objectCount = noun->nounObjects().size();
    // Several objects of one noun without a range would all stand on the noun's own spot: the
    // distribution arranges them there too, unless the relation arranged them already. A
    // distribution the text names runs in either case.
    const bool arranged = rangeAxes == 0 && noun->flags.contains(ObjectsArrangedFlag);
    if (rangeAxes > 0 || objectCount > 1) {
        if (noun->objectDistribution().isEmpty() && !arranged) {
            auto *distribution = new OVNLPExpression;
            distribution->setExpression(instance->onPlacementIsRandom() && rangeAxes >= 2
                    ? QStringLiteral("randomly distributed")
                    : QStringLiteral("next to each other"));
            instance->adoptExpression(distribution);
            noun->addObjectDistribution(distribution);
        }
        mergeDistributions(noun);
        if (!noun->objectDistribution().isEmpty()) {
            OVNLPExpression *distribution = noun->objectDistribution().first();
            LTTemplate *nounTemplate = noun->nounTemplate();
            *OVNLPDebug::debug() << OVNLPDebug::padding() << "Applying Object Distribution \""
                                 << distribution->expression() << "\" to noun id " << noun->id()
                                 << " " << (nounTemplate ? nounTemplate->name() : QString())
                                 << " object count " << objectCount << '\n';
            refreshRelativeNoun(noun->extension_posRelativeNounX(), 0);
            refreshRelativeNoun(noun->extension_posRelativeNounY(), 1);
            refreshRelativeNoun(noun->extension_posRelativeNounZ(), 2);
            instance->updateTracer();
            instance->script().executeObjectDistribution(instance, noun, distribution);
            distributed = true;
        }
    }
    instance->updateTracer();

    LTNGObject *first = noun->nounObject();
    return first ? first->nodeGraph() : nullptr;
}
