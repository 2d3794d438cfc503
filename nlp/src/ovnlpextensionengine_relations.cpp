// The relationship phase of a parse: the phrases between neighbouring nouns ("a lamp on a
// table"), the ground placement of nouns without a phrase, and the runs of the "Noun...Noun"
// extensions that place the left nouns, right nouns first.
#include "ovnlpextensionengine.h"

#include "ovnlpdebug.h"
#include "ovnlpexpression.h"
#include "ovnlpextension.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"
#include "ovnlp.h"
#include "ovnlpstatus.h"
#include "ovnlputilities.h"

#include "ltf_core.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "itracer.h"
#include "lton_nodegraph.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "ltu_params_container.h"

#include <QSet>
#include <QTextStream>
#include <QVariant>

#include <vector>

namespace {

const QString IncrementalObjectFlag = QStringLiteral("Incremental Object");
const QString UnreferencedFlag = QStringLiteral("Unreferenced");
const QString RelationshipsProcessedFlag = QStringLiteral("Noun Relationships Processed");
const QString LookingAtProcessedFlag = QStringLiteral("Noun Looking At Relationships Processed");
// A noun whose only relationship is the ground placement of step 2 (it stands in the middle of
// the ground because nothing else places it).
const QString GroundPlacementFlag = QStringLiteral("Ground Placement");

// The templates that serve as ground, in this order.
const QStringList GroundTemplateUuids = {QStringLiteral("{a44472e4-71d0-4e45-88c3-47d7b0c41edb}"),
    QStringLiteral("{c7aa6efa-4635-4673-b756-00fd90eeab40}")};
// The "Noun...Noun" extension that puts a noun on another.
const QString OnExtensionUuid = QStringLiteral("{a8e3a887-6754-4525-8153-15d2140fc4d6}");
// The bundled relations that set only a horizontal side: "In Front Of", "Near", "Behind",
// "Left Of", "Right Of" and "Next To".
const QStringList SideRelationUuids = {QStringLiteral("{05cc3aa9-f7e0-4f62-b207-18a1fcdea168}"),
    QStringLiteral("{0769e96c-1b74-483f-b845-d7bf6d237e8b}"),
    QStringLiteral("{3a3299d0-4143-4cd1-a60c-f1dae5bf3c7f}"),
    QStringLiteral("{6c459f11-9694-4580-9d2c-14b7dd05e1bd}"),
    QStringLiteral("{9da06f3e-3ca5-4c8a-bb3b-16ca0e1ba062}"),
    QStringLiteral("{c0112d8a-1726-4334-bae9-9e06bc71d86b}")};

bool hasFlag(const OVNLPNoun *noun, const QString &flag)
{
    return noun && noun->flags.contains(flag);
}

QString templateUuid(const OVNLPNoun *noun)
{
    return noun && noun->nounTemplate() ? noun->nounTemplate()->uuid() : QString();
}

QString templateName(const OVNLPNoun *noun)
{
    return noun && noun->nounTemplate() ? noun->nounTemplate()->name() : QString();
}

bool isGroundNoun(const OVNLPNoun *noun)
{
    return GroundTemplateUuids.contains(templateUuid(noun), Qt::CaseSensitive);
}

LTNodes::NodeGraph *objectGraph(const OVNLPNoun *noun)
{
    LTNGObject *object = noun ? noun->nounObject() : nullptr;
    return object ? object->nodeGraph() : nullptr;
}

// A right noun that refers back to its own left noun refers to another noun of the left noun's
// template instead; false when there is none (the pair is then skipped).
bool redirectSelfReference(OVNLPInstance *instance, OVNLPNoun *left, OVNLPNoun *right)
{
    if (!right->isReferenceTo() || !left->nounObject() || !right->nounObject())
        return true;
    LTNodes::NodeGraph *rightGraph = objectGraph(right);
    if (rightGraph != objectGraph(left))
        return true;
    const QString uuid = templateUuid(left);
    for (OVNLPNoun *candidate : instance->nouns()) {
        if (!candidate || candidate == left || candidate->isReferenceTo()
            || templateUuid(candidate) != uuid || objectGraph(candidate) == rightGraph)
            continue;
        right->setReferenceTo(candidate);
        return true;
    }
    if (left->nounObjects().size() == 1)
        right->flags.insert(UnreferencedFlag, 1);
    return false;
}

// Step 1: the phrases between neighbouring nouns, recorded on their left nouns. In a chain
// "A on B next to C" each phrase relates the two nouns it stands between: A stands on B, and B
// next to C. A noun keeps the relationships it has from other sentences, so the chain's phrase
// comes beside them.
void findRelationshipPhrases(OVNLPExtensionEngine *engine, OVNLPInstance *instance)
{
    const QList<OVNLPNoun *> nouns = instance->nouns();
    for (int i = 0; i + 1 < nouns.size(); ++i) {
        OVNLPNoun *left = nouns.at(i);
        OVNLPNoun *right = nouns.at(i + 1);
        if (!left || !right || hasFlag(left, IncrementalObjectFlag)
            || instance->isContextBreakInRange(left->startPos(), right->startPos()))
            continue;
        const int searchStart = left->attributeEndPos() + 1;
        if (left->isReferenceTo() && !left->referenceTo())
            continue;
        if (!redirectSelfReference(instance, left, right))
            continue;
        // "with" or "has" right before the right noun ("a chair with a cushion") joins the two
        // nouns: it is used up, and the pair has no phrase.
        if ((instance->isTokenAtEqualTo(searchStart, QStringLiteral("with"))
                || instance->isTokenAtEqualTo(searchStart, QStringLiteral("has")))
            && right->attributeStartPos() == searchStart + 1)
            instance->setTokenUnavailable(searchStart);
        if (!instance->isTokenAvailable(searchStart))
            continue;
        int end = right->attributeStartPos();
        QList<OVNLPExpression *> expressions = engine->findExtensionExpressionsOfType(
            OVNLPExtension::NounNoun, instance, searchStart, end);
        // An "of" phrase ("in the middle of") goes after the phrase that follows it.
        for (int k = 0; k + 1 < expressions.size(); ++k) {
            if (expressions.at(k)->expression().endsWith(QStringLiteral("of"))) {
                expressions.swapItemsAt(k, k + 1);
                break;
            }
        }
        int lookingAtEnd = -1;
        for (OVNLPExpression *expression : qAsConst(expressions)) {
            if (left->isReferenceTo() && left->referenceTo())
                left = left->referenceTo();
            if (left->linkedToAnotherNoun())
                left = left->linkedToAnotherNoun();
            if (hasFlag(left, UnreferencedFlag) || hasFlag(right, UnreferencedFlag))
                continue;
            left->addExpression(expression);
            OVNLPExtension *extension = expression->extension();
            if (lookingAtEnd < 0 && extension
                && extension->supportedLanguage(true).contains(
                    QStringLiteral("looking at"), Qt::CaseSensitive))
                lookingAtEnd = expression->endPos();
            OVNLPExtensionEngine::addRightNounToExpression(right, expression);
            const bool lookingAt = lookingAtEnd >= 0 && expression->endPos() > lookingAtEnd
                && expression->endPos() < right->startPos();
            if (lookingAt)
                left->lookingAtRelationships().append(expression);
            else
                left->relationships().append(expression);
            // Which noun each phrase went to, for whoever reads the log after a surprising scene.
            *OVNLPDebug::debug() << OVNLPDebug::padding() << "Noun Relation \""
                                 << expression->expression() << "\" given to left noun id "
                                 << left->id() << ' ' << templateName(left)
                                 << " with right noun id " << right->id() << ' '
                                 << templateName(right) << (lookingAt ? " (looking at)" : "")
                                 << '\n';
        }
    }
}

// Step 2: a noun without a phrase stands on the last ground noun, in its middle. Without the
// extension that places nouns on others nothing is added: an expression without extension could
// never run.
void placeOnGround(OVNLPExtensionEngine *engine, OVNLPInstance *instance)
{
    OVNLPExtension *onExtension = engine->getExtensionFromUuid(OnExtensionUuid);
    if (!onExtension)
        return;
    const QList<OVNLPNoun *> nouns = instance->nouns();
    for (OVNLPNoun *noun : nouns) {
        if (!noun || !noun->nounTemplate() || hasFlag(noun, IncrementalObjectFlag)
            || noun->isReferenceTo() || noun->nounTemplate()->positionModifier() != 0
            || noun->linkedToAnotherNoun() || isGroundNoun(noun)
            || !noun->relationships().isEmpty())
            continue;
        OVNLPNoun *ground = nullptr;
        for (int k = nouns.size() - 1; k >= 0 && !ground; --k) {
            if (nouns.at(k) && nouns.at(k) != noun && isGroundNoun(nouns.at(k)))
                ground = nouns.at(k);
        }
        if (!ground)
            continue;
        // Made outside the expression parser: the instance deletes them, after its nouns.
        auto *on = new OVNLPExpression;
        instance->adoptExpression(on);
        on->setExpression(QStringLiteral("on"));
        on->setExtension(onExtension);
        OVNLPExtensionEngine::addRightNounToExpression(ground, on);
        noun->relationships().append(on);
        noun->flags.insert(GroundPlacementFlag, 1);
        auto *middle = new OVNLPExpression;
        instance->adoptExpression(middle);
        middle->setExpression(QStringLiteral("the middle of"));
        noun->addObjectDistribution(middle);
    }
}

} // namespace

bool OVNLPExtensionEngine::isSideRelation(const OVNLPExtension *extension)
{
    return extension && SideRelationUuids.contains(extension->uuid(), Qt::CaseInsensitive);
}

void OVNLPExtensionEngine::applyNounRelationships(OVNLPInstance *instance, OVNLPStatus *status)
{
    if (!instance)
        return;
    findRelationshipPhrases(this, instance);
    if (instance->referenceNounsFromGraph())
        placeOnGround(this, instance);

    // The lists are copied: a script may add nouns while the relations run.
    const QList<OVNLPNoun *> nouns = instance->nouns();
    for (OVNLPNoun *noun : nouns) {
        if (OVNLP::cancelled(instance))
            return;
        if (noun && !noun->isReferenceTo() && !noun->relationships().isEmpty()
            && !hasFlag(noun, RelationshipsProcessedFlag))
            processNounRelations(instance, noun, false, status);
    }
    for (OVNLPNoun *noun : nouns) {
        if (OVNLP::cancelled(instance))
            return;
        if (noun && !noun->isReferenceTo() && !noun->lookingAtRelationships().isEmpty()
            && !hasFlag(noun, LookingAtProcessedFlag))
            processNounRelations(instance, noun, true, nullptr);
    }

    // The position and rotation modifiers of the nouns of the graphs at the top of the scene:
    // for each node graph of the tracer's scene graph, the noun of its object (its sub-graphs
    // searched too), which goes on into the nouns of the objects embedded in it.
    LTCore *core = instance->core();
    LTTracer::ITracer *tracer = core ? core->tracer() : nullptr;
    if (LTNodes::NodeGraph *root = tracer ? tracer->graph() : nullptr) {
        const QList<LTNodes::Node *> top = root->nodeList();
        // One index for the walk over the top and one for the walks below it, so that they stay
        // linear in the scene.
        const OVNLPInstance::NounGraphIndex index = instance->nounGraphIndex();
        OVNLPInstance::NounsOfGraphsIndex below = instance->nounsOfGraphsIndex();
        for (LTNodes::Node *node : top) {
            if (OVNLP::cancelled(instance))
                return;
            LTNodes::NodeGraph *graph = node->toNodeGraph();
            if (OVNLPNoun *owner = graph ? instance->findNounOfGraph(graph, index) : nullptr)
                applyNounPosAndRotModifiers(instance, owner, &below);
        }
    }
    // A cancelled parse renews nothing: what it made goes again.
    if (OVNLP::cancelled(instance))
        return;
    instance->updateTracer();

    // Then the nouns are turned to face the nouns they face, and turned (cameras pointed) at the
    // nouns they look at.
    applyNounFacing(instance);
    applyNounLookingAt(instance);
}

namespace {

// Whether script or text asked for a position or a range of noun on any axis.
bool hasPositionRequest(const OVNLPExtensionPosition &position)
{
    return position.posXValid || position.posYValid || position.posZValid || position.rangeXValid
        || position.rangeYValid || position.rangeZValid;
}

// The union of the world boxes of objects; empty (minimum above maximum) when none has geometry.
VAZevir::BoundingBox unionBox(const QList<LTNGObject *> &objects)
{
    VAZevir::BoundingBox box;
    box.reset();
    for (LTNGObject *object : objects)
        box += OVNLPUtilities::getObjectBBox(object);
    return box;
}

bool hasExtent(const VAZevir::BoundingBox &box)
{
    return box[0][0] <= box[1][0] && box[0][1] <= box[1][1];
}

// Adds (dx, dy) to the "position" of the last node of every object.
void shiftObjects(const QList<LTNGObject *> &objects, float dx, float dy)
{
    for (LTNGObject *object : objects) {
        LTNodes::Node *last = object ? object->lastNode() : nullptr;
        VAZevir::IParameterContainer *params = last ? last->paramContainer() : nullptr;
        if (!params || !OVNLPUtilities::isTransformNode(last))
            continue;
        params->setFloatParam(
            QStringLiteral("position"), params->getFloatParam(QStringLiteral("position"), 0) + dx, 0);
        params->setFloatParam(
            QStringLiteral("position"), params->getFloatParam(QStringLiteral("position"), 1) + dy, 1);
    }
}

} // namespace

void OVNLPExtensionEngine::spreadUnplacedNouns(OVNLPInstance *instance)
{
    if (!instance)
        return;
    const QList<OVNLPNoun *> nouns = instance->nouns();
    // The nouns some relationship places others on, next to or inside, and those others are
    // embedded in: they hold a relationship's placement.
    QSet<const OVNLPNoun *> related;
    OVNLPNoun *ground = nullptr;
    for (OVNLPNoun *noun : nouns) {
        if (!noun)
            continue;
        if (isGroundNoun(noun))
            ground = noun;
        const bool onGroundOnly = hasFlag(noun, GroundPlacementFlag);
        for (const QList<OVNLPExpression *> *list :
            {&noun->relationships(), &noun->lookingAtRelationships()}) {
            for (OVNLPExpression *expression : *list) {
                if (!expression || onGroundOnly)
                    continue;
                related.insert(expression->rightNoun);
                related.insert(expression->resolvedRightNoun);
            }
        }
        if (OVNLPNoun *host = noun->embeddedInNoun())
            related.insert(host);
    }

    struct Unplaced
    {
        QList<LTNGObject *> objects;
        VAZevir::BoundingBox box;
    };
    std::vector<Unplaced> row;
    for (OVNLPNoun *noun : nouns) {
        if (!noun || !noun->nounTemplate() || hasFlag(noun, IncrementalObjectFlag)
            || noun->isReferenceTo() || noun->linkedToAnotherNoun() || noun->dependsOnAnotherNoun()
            || isGroundNoun(noun) || noun->nounTemplate()->positionModifier() != 0
            || related.contains(noun) || noun->positionGiven
            || hasPositionRequest(noun->extensionPosition)
            || !noun->lookingAtRelationships().isEmpty())
            continue;
        const bool onGroundOnly = hasFlag(noun, GroundPlacementFlag);
        if (!onGroundOnly && (!noun->relationships().isEmpty() || noun->embeddedInNoun()))
            continue;
        if (onGroundOnly && noun->embeddedInNoun() && noun->embeddedInNoun() != ground)
            continue;
        const QList<LTNGObject *> objects = noun->ownNounObjects();
        if (objects.isEmpty())
            continue;
        row.push_back(Unplaced {objects, VAZevir::BoundingBox()});
    }
    if (row.size() < 2)
        return;

    const OVNLPInstance::MeasuredBoxes measured;
    float width = 0.0f;
    std::vector<Unplaced> placed;
    for (Unplaced &unplaced : row) {
        unplaced.box = unionBox(unplaced.objects);
        if (!hasExtent(unplaced.box))
            continue;
        width += unplaced.box[1][0] - unplaced.box[0][0];
        placed.push_back(unplaced);
    }
    if (placed.size() < 2)
        return;
    width += UnplacedNounGap * float(placed.size() - 1);

    float middleX = 0.0f;
    float middleY = 0.0f;
    if (ground && !ground->ownNounObjects().isEmpty()) {
        const VAZevir::BoundingBox groundBox = unionBox(ground->ownNounObjects());
        if (hasExtent(groundBox)) {
            middleX = 0.5f * (groundBox[0][0] + groundBox[1][0]);
            middleY = 0.5f * (groundBox[0][1] + groundBox[1][1]);
        }
    }
    float left = middleX - 0.5f * width;
    for (const Unplaced &unplaced : placed) {
        const float dx = left - unplaced.box[0][0];
        const float dy = middleY - 0.5f * (unplaced.box[0][1] + unplaced.box[1][1]);
        shiftObjects(unplaced.objects, dx, dy);
        left += unplaced.box[1][0] - unplaced.box[0][0] + UnplacedNounGap;
    }
}

void OVNLPExtensionEngine::processNounRelations(
    OVNLPInstance *instance, OVNLPNoun *noun, bool lookingAtMode, OVNLPStatus *status)
{
    if (!instance || !noun)
        return;
    // A right noun is placed before the nouns placed relative to it, so a chain of relations
    // ("a on b", "b on c", ...) runs from its far end. The walk keeps its own stack of the nouns
    // under way, each with its relationships and the next one to run, so that a chain of any
    // length runs in constant stack depth.
    struct Pending
    {
        OVNLPNoun *noun;
        QList<OVNLPExpression *> expressions;
        int next;
        // The right noun of expressions[next] as it was read before its own relationships ran,
        // and whether it has been seen to (placed first where needed).
        OVNLPNoun *right;
        bool rightNounDone;
        bool lookingAtMode;
        OVNLPStatus *status;
    };
    std::vector<Pending> pending;
    const auto begin = [&pending](OVNLPNoun *left, bool lookingAt, OVNLPStatus *shown) {
        const QString &mark = lookingAt ? LookingAtProcessedFlag : RelationshipsProcessedFlag;
        // Set first, so that a cycle of relationships ends.
        left->flags.insert(mark, 0);
        // The first of the noun's relationships that places it gives it its height again.
        if (!lookingAt)
            left->placedByRelation = false;
        pending.push_back(
            Pending {left, lookingAt ? left->lookingAtRelationships() : left->relationships(), 0,
                nullptr, false, lookingAt, shown});
    };
    begin(noun, lookingAtMode, status);

    while (!pending.empty()) {
        // A cancelled parse places nothing more.
        if (OVNLP::cancelled(instance))
            return;
        Pending &current = pending.back();
        if (current.next >= current.expressions.size()) {
            pending.pop_back();
            continue;
        }
        OVNLPExpression *expression = current.expressions.at(current.next);
        OVNLPNoun *left = current.noun;
        if (!expression) {
            ++current.next;
            continue;
        }
        if (!current.rightNounDone) {
            current.rightNounDone = true;
            current.right = expression->rightNoun;
            OVNLPNoun *right = current.right;
            *OVNLPDebug::debug() << OVNLPDebug::padding() << "Applying Noun Relation \""
                                 << expression->expression() << "\" to left noun id " << left->id()
                                 << ' ' << templateName(left) << "\" and right noun id "
                                 << (right ? right->id() : -1) << ' ' << templateName(right)
                                 << '\n';
            // The right noun's ordinary relationships run first in either mode, so the ordinary
            // mark tells whether they ran. (current may move when the stack grows.)
            OVNLPNoun *resolved = expression->resolvedRightNoun;
            if (resolved && !resolved->relationships().isEmpty()
                && !hasFlag(resolved, RelationshipsProcessedFlag)) {
                begin(resolved, false, nullptr);
                continue;
            }
        }
        OVNLPNoun *right = current.right;
        ++current.next;
        current.rightNounDone = false;
        const bool lookingAt = current.lookingAtMode;
        if (instance->level() == 0 && instance->status())
            instance->status()->setProgress(left->startPos(), instance->tokens().size());
        if (current.status)
            current.status->updateStatusText(1,
                tr("Applying \"%1 %2 %3\"...")
                    .arg(templateName(left), expression->expression(), templateName(right)));
        applyNounRelation(instance, expression, left, right, lookingAt);
    }
}

void OVNLPExtensionEngine::applyNounRelation(OVNLPInstance *instance, OVNLPExpression *expression,
    OVNLPNoun *noun, OVNLPNoun *right, bool lookingAtMode)
{
    if (!noun->nounObject() || !right || !right->nounObject())
        return;
    LTNGObject *rightObject = right->nounObject();
    if (!rightObject->masterTransform()) {
        const QList<LTNodes::Node *> nodes = rightObject->nodeGraph()
            ? rightObject->nodeGraph()->nodeList()
            : QList<LTNodes::Node *>();
        const int count = nodes.size();
        if (count >= 2 && OVNLPUtilities::isTransformNode(nodes.at(count - 1))
            && OVNLPUtilities::isTransformNode(nodes.at(count - 2))) {
            rightObject->setLocalTransform(nodes.at(count - 2));
            rightObject->setMasterTransform(nodes.at(count - 1));
        } else {
            OVNLPUtilities::prepareNounForEmbedding(instance, right);
        }
    }
    if (!hasFlag(noun, UnreferencedFlag) && !hasFlag(right, UnreferencedFlag))
        instance->script().executeNounXXXNounDirection(
            expression, instance, noun, right, lookingAtMode);
}
