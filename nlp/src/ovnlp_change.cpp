// Changing the objects of a noun at the end of a top-level parse: another variant of the thing
// ("CHANGE") or the same template rebuilt with its saved variables ("SCRIPT_MODIFY"), carrying
// over what the old objects had; and the child objects of a rebuilt or replaced object brought
// back into place.

#include "ovnlp.h"

#include "ovnlpexpression.h"
#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"
#include "ovnlpscript.h"
#include "ovnlputilities.h"
#include "ovnlpvariables.h"

#include "ltf_adjective.h"
#include "ltf_core.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltf_templatecontainer.h"

#include "itracer.h"
#include "lton_nodegraph.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"

#include "ltu_params_container.h"

#include <QPointer>
#include <QVariant>

namespace {

// Without this flag in the noun's flags, changeNounObject rebuilds from the noun's current
// template instead of looking for another variant.
const QString ChangeFlag = QStringLiteral("CHANGE");
const QString ScriptModifyFlag = QStringLiteral("SCRIPT_MODIFY");
const QString DeleteFlag = QStringLiteral("DELETE");
const QString ModifiersProcessedFlag = QStringLiteral("nounPosAndRotModifiers_processed");
// Written into the graph aux data of a replaced object, so that the pass over the host's embedded
// children leaves out an object that is on its way out.
const QString MarkedForDeletionKey = QStringLiteral("MARKED_FOR_DELETION");
// The values under the relation, distribution and modifier keys are extension uuids kept as text
// in an object's graph aux data; they are turned back into extensions when the object is replaced.
const QString RelationKey = QStringLiteral("Noun...Noun");
const QString SecondRelationKey = QStringLiteral("Noun...Noun1");
const QString DistributionKey = QStringLiteral("ObjectDistribution");
const QString NounModifierKey = QStringLiteral("NounModifier");
const QString EmbeddedXKey = QStringLiteral("embeddedXPos");
const QString EmbeddedZKey = QStringLiteral("embeddedZPos");
const QString EmbeddedAreaKey = QStringLiteral("embeddedAreaName");
// Image texture nodes whose "fileName" starts with this fetch their picture from the image
// search: such an object is rebuilt from its own template.
const QString ImageTextureType = QStringLiteral("{45ad671d-de92-4e7b-87a2-6d828afcee70}");
const QString ImageSearchPrefix = QStringLiteral("#");

// The template's name followed by its clean alternative names.
QStringList namesOf(const LTTemplate *templ)
{
    // The template's own name goes in first, so the list has an entry even without alternative
    // names. changeNounObject compares these lists by exact string, so case counts.
    QStringList names {templ->name()};
    if (!templ->alternativeNames().isEmpty())
        names += OVNLPUtilities::createCleanAlternativeNamesList(templ->alternativeNames());
    return names;
}

// The nouns a change of noun goes to: its reference list, else the noun it refers to, else
// itself.
QList<OVNLPNoun *> changeTargets(OVNLPNoun *noun)
{
    if (!noun->referenceList().isEmpty())
        return noun->referenceList();
    if (noun->isReferenceTo() && noun->referenceTo())
        return {noun->referenceTo()};
    return {noun};
}

// Gives a pointer into the object's live aux data, not a copy: a write through it changes the
// object, and it must not be used once the graph is gone. Null when there is no object or no
// graph.
QMap<QString, QVariant> *auxOf(LTNGObject *object)
{
    return object && object->nodeGraph() ? &object->nodeGraph()->graphAuxData() : nullptr;
}

// A missing object, graph or key gives an empty string alike, so callers need a single test for
// "nothing recorded".
QString auxText(LTNGObject *object, const QString &key)
{
    const QMap<QString, QVariant> *aux = auxOf(object);
    return aux ? aux->value(key).toString() : QString();
}

float positionX(LTNGObject *object)
{
    LTNodes::Node *last = object ? object->lastNode() : nullptr;
    return last ? last->paramContainer()->getFloatParam(QStringLiteral("position"), 0) : 0.0f;
}

// The embedding offsets of object: x from its output transform and z 0, replaced by its own
// "embeddedXPos" and "embeddedZPos" where it holds them.
void embeddingOffsets(LTNGObject *object, float &x, float &z)
{
    // Each offset falls back by itself: an object at x 1.5 that holds only "embeddedZPos" 0.8
    // gives x 1.5 and z 0.8.
    x = positionX(object);
    z = 0.0f;
    const QMap<QString, QVariant> *aux = auxOf(object);
    if (!aux)
        return;
    if (aux->contains(EmbeddedXKey))
        x = aux->value(EmbeddedXKey).toFloat();
    if (aux->contains(EmbeddedZKey))
        z = aux->value(EmbeddedZKey).toFloat();
}

// A noun that stands for object during one step: the object is its only object, its template
// templ (the object's valid template when templ is null). The instance owns it, since
// placements and relationship expressions keep pointing to it.
OVNLPNoun *standInNoun(OVNLPInstance *instance, LTNGObject *object, LTTemplate *templ = nullptr)
{
    // The object must not be null when templ is left out, because its valid template is then asked
    // for.
    auto *noun = new OVNLPNoun(instance);
    instance->adoptNoun(noun);
    noun->addNounObject(object);
    noun->setNounTemplate(templ ? templ : object->getValidTemplate());
    return noun;
}

// An expression of extension, owned by the instance (relationships, distributions, modifiers).
OVNLPExpression *adoptedExpression(OVNLPInstance *instance, OVNLPExtension *extension)
{
    auto *expression = new OVNLPExpression;
    instance->adoptExpression(expression);
    expression->setExtension(extension);
    return expression;
}

// Gives noun the relationship expression against right and runs its relations and its position
// and rotation modifiers.
void applyRelation(OVNLPInstance *instance, OVNLPExtensionEngine *engine, OVNLPNoun *noun,
    OVNLPNoun *right, OVNLPExpression *expression)
{
    // The right noun has to be in the expression before the relations run, as they work from the
    // relationships list of the noun.
    OVNLPExtensionEngine::addRightNounToExpression(right, expression);
    noun->relationships().append(expression);
    engine->processNounRelations(instance, noun, false, nullptr);
    engine->applyNounPosAndRotModifiers(instance, noun);
}

LTTemplate *storeTemplateOf(LTCore *core, LTNGObject *object)
{
    // Null when the core, the store, the object or its template uuid is missing, so callers test
    // just the result.
    LTTemplateContainer *store = core ? core->baseTemplateContainer() : nullptr;
    const QString uuid = object ? object->basedOnTemplateUuid() : QString();
    return store && !uuid.isEmpty() ? store->getObjectTemplateFromUuid(uuid) : nullptr;
}

bool embedsInside(const LTTemplate *templ)
{
    // The two codes part ways later: for the siblings of a new object, 2 leads to the inside
    // placement check and 3 to the surface placement check.
    return templ && (templ->positionModifier() == 2 || templ->positionModifier() == 3);
}

} // namespace

// Reads back the text that variablesRecord writes under RecordKey. The pairs keep the order of the
// record, and a key that occurs twice gives two pairs.
QList<QPair<QString, QString>> OVNLP::readVariablesRecord(const QString &record)
{
    const QStringList entries = record.contains(OVNLPVariables::ItemSeparator)
        ? record.split(OVNLPVariables::ItemSeparator, Qt::KeepEmptyParts)
        : QStringList {record};
    QList<QPair<QString, QString>> pairs;
    for (const QString &entry : entries) {
        const QStringList parts
            = entry.split(OVNLPVariables::KeyValueSeparator, Qt::KeepEmptyParts);
        // An entry without a key-value separator, or with more than one, is dropped without
        // notice; an empty record therefore gives no pairs. A key with an empty value still has
        // two parts and is kept.
        if (parts.size() == 2)
            pairs.append(qMakePair(parts.at(0), parts.at(1)));
    }
    return pairs;
}

// Collects candidate templates, draws one at random and hands it to changeNounObjectTo for each
// target noun. The draw happens once, so all nouns of a reference list get the same variant.
void OVNLP::changeNounObject(OVNLPInstance *instance, OVNLPNoun *noun)
{
    if (!instance || !noun || !noun->nounTemplate())
        return;
    LTTemplate *current = noun->nounTemplate();
    const QStringList names = namesOf(current);
    QList<LTTemplate *> candidates;

    if (noun->flags.contains(ChangeFlag)) {
        LTNGObject *first = noun->nounObject();
        if (first && first->nodeGraph()) {
            QList<LTNodes::Node *> images;
            first->nodeGraph()->findNode(ImageTextureType, &images, true);
            for (LTNodes::Node *image : qAsConst(images)) {
                if (!image->paramContainer()
                         ->getStringParam(QStringLiteral("fileName"))
                         .startsWith(ImageSearchPrefix))
                    continue;
                // Another variant would lose the picture: the object is rebuilt as it is.
                for (OVNLPNoun *target : changeTargets(noun))
                    target->flags.insert(ScriptModifyFlag, 1);
                // Two such images put the same template in twice. That does no harm: the draw
                // gives the current template either way, and the period filter below stops at the
                // last entry.
                candidates.append(current);
            }
        }

        LTTemplateContainer *store = m_core ? m_core->baseTemplateContainer() : nullptr;
        // A candidate at this point means an image search picture was found, so the store is not
        // searched for variants.
        if (candidates.isEmpty() && store) {
            const QList<LTTemplate *> templates = store->objectTemplates();
            for (LTTemplate *templ : templates) {
                // The current template is left out by uuid, so a change cannot draw the same
                // variant again. If no other template shares a name, the list stays empty and the
                // noun is left as it is.
                if (!templ || templ->uuid() == current->uuid() || candidates.contains(templ))
                    continue;
                const QStringList own = namesOf(templ);
                for (const QString &name : own) {
                    // One shared name is enough, whether it is a main or an alternative name on
                    // either side.
                    if (names.contains(name)) {
                        candidates.append(templ);
                        break;
                    }
                }
            }
        }

        // Variants of another period give way while others remain; the last one stays even
        // when it is out of period.
        QList<LTTemplate *> outOfPeriod;
        // The misfits are gathered first and removed afterwards, so the list does not change while
        // it is walked. Both ends of the range count as inside: year 1900 fits a range of 1900 to
        // 1950.
        for (LTTemplate *templ : qAsConst(candidates)) {
            int from = 0;
            int to = 0;
            OVNLPUtilities::getTemplateTimeRange(templ, from, to);
            if (instance->year() < from || instance->year() > to)
                outOfPeriod.append(templ);
        }
        // With three candidates that are all out of period, the first two are removed and the
        // third stays.
        for (LTTemplate *templ : qAsConst(outOfPeriod)) {
            if (candidates.size() <= 1)
                break;
            candidates.removeOne(templ);
        }
    } else {
        candidates.append(current);
    }

    // Also keeps the upper bound of the draw below from becoming -1.
    if (candidates.isEmpty())
        return;
    LTTemplate *chosen = candidates.at(OVNLPUtilities::randomInt(0, candidates.size() - 1));
    for (OVNLPNoun *target : changeTargets(noun))
        changeNounObjectTo(instance, target, chosen);
}

// Makes one new object for each old one, then passes on what the old objects carried in a fixed
// order: children, relation to the parent, embedding, modifier, saved variables. All of these go
// to the first replacement; adjectives, rotation and name are carried over for each replaced
// object.
void OVNLP::changeNounObjectTo(OVNLPInstance *instance, OVNLPNoun *noun, LTTemplate *newTemplate)
{
    if (!instance || !noun || !newTemplate)
        return;
    // A copy is taken because the noun's own list is emptied just below, while the loop still
    // needs the old objects.
    const QList<LTNGObject *> olds = noun->nounObjects();
    // The saved variables are read from the first old object.
    LTNGObject *old = olds.value(0, nullptr);
    QStringList adjectiveNames;

    noun->clearNounObjects();
    LTTemplate *previousTemplate = noun->nounTemplate();
    noun->setNounTemplate(newTemplate);

    const bool scriptModify = noun->flags.contains(ScriptModifyFlag);
    // A reference to the noun's own variables: saved values inserted here are in place when
    // applyUnsetNounVariables and addTemplateObject run for the noun.
    QMap<QString, QVariant> &variables = noun->instanceContext.variables;
    if (scriptModify) {
        // The saved values come back where the current text set none.
        const QList<QPair<QString, QString>> entries
            = readVariablesRecord(auxText(old, OVNLPVariables::RecordKey));
        // The record mixes two kinds of entry: a key with the plain adjective value names an
        // adjective to apply again, the others are variables. If the record holds 2 for a variable
        // and the current text set 3, it stays 3.
        for (const QPair<QString, QString> &entry : entries) {
            if (entry.second == OVNLPVariables::PlainAdjectiveValue)
                adjectiveNames.append(entry.first);
            else if (!variables.contains(entry.first))
                variables.insert(entry.first, entry.second);
        }
    }

    // An old object goes only once its replacement exists: otherwise it stays in the noun, in
    // its place, untouched. What the old objects carried (relation, distribution, children,
    // modifier, saved variables) passes from the first one replaced to its new object.
    LTNGObject *firstNew = nullptr;
    bool anyNew = false;
    bool anyFailed = false;
    for (int i = 0; i < olds.size(); ++i) {
        LTNGObject *previous = olds.at(i);
        applyUnsetNounVariables(instance, noun);
        LTNGObject *created = addTemplateObject(instance, noun, newTemplate->name());
        // The old object returns to the noun without a deletion mark, and the loop goes on, so a
        // noun can end up with a mix of old and new objects.
        if (!created) {
            if (previous)
                noun->addNounObject(previous);
            anyFailed = true;
            continue;
        }
        anyNew = true;
        if (!previous)
            continue;
        // If the first of three objects cannot be replaced but the second can, old moves to the
        // second, so that the steps after the loop read from the object whose replacement is
        // firstNew.
        if (!firstNew) {
            firstNew = created;
            old = previous;
        }
        // The object is queued here and must stay alive for now: its rotation and name are read
        // below, and its graph, parent and aux data after the loop.
        instance->addObjectToDelete(previous);
        if (QMap<QString, QVariant> *aux = auxOf(previous))
            aux->insert(MarkedForDeletionKey, 1);

        // The list is empty unless the noun carries SCRIPT_MODIFY. A saved name that the new
        // template does not have is passed over.
        for (const QString &name : qAsConst(adjectiveNames)) {
            const QList<LTAdjective *> adjectives = newTemplate->adjectives();
            for (LTAdjective *adjective : adjectives) {
                if (adjective && adjective->name() == name)
                    OVNLPUtilities::applyAdjectiveToObject(
                        instance, created->nodeGraph(), adjective, nullptr);
            }
        }
        // Just the rotation is copied from the output transform; placing the new object is left to
        // the relation and embedding steps below.
        LTNodes::Node *from = previous->lastNode();
        LTNodes::Node *to = created->lastNode();
        if (from && to) {
            float rotation[3] = {0.0f, 0.0f, 0.0f};
            from->paramContainer()->getFloatGroupParam(QStringLiteral("rotation"), rotation);
            to->paramContainer()->setFloatGroupParam(QStringLiteral("rotation"), rotation);
        }
        created->setName(previous->name());
    }
    // One message per noun, however many of its objects failed.
    if (anyFailed) {
        instance->addErrorText(QStringLiteral("<font color='#ff0000'>Error</font>: Could "
                                              "not create object for noun: <i>%1</i>")
                                   .arg(newTemplate->name().toHtmlEscaped()));
    }
    // Nothing was replaced: the noun still describes the objects it keeps.
    if (!anyNew)
        noun->setNounTemplate(previousTemplate);
    // Can hold even when objects were made, if the replaced entries were null. Past this point
    // both old and firstNew are set, and the code below uses them unchecked.
    if (!firstNew)
        return;

    reembedChildsOfComponent(instance, noun, old, firstNew);

    OVNLPExtensionEngine *engine = m_extensionEngine;
    LTNodes::NodeGraph *oldGraph = old->nodeGraph();
    LTNodes::NodeGraph *oldParentGraph = oldGraph ? oldGraph->parentGraph() : nullptr;
    LTTracer::ITracer *tracer = m_core ? m_core->tracer() : nullptr;
    LTNodes::NodeGraph *root = tracer ? tracer->graph() : nullptr;
    OVNLPExtension *relation
        = engine ? engine->getExtensionFromUuid(auxText(old, RelationKey)) : nullptr;
    LTNGObject *parent = LTNGObject::objectOf(oldParentGraph);
    // The relation is restored only for an object that hung inside another object. One that lay
    // directly in the root graph has no parent object to be placed against.
    if (engine && relation && oldParentGraph && oldParentGraph != root && parent) {
        OVNLPExpression *expression = adoptedExpression(instance, relation);
        OVNLPNoun *parentNoun = standInNoun(instance, parent);

        // Stays false when the noun already has a host. Its position is then not overwritten with
        // the old offsets, and the siblings are not placed again.
        bool embeddedHere = false;
        if (embedsInside(newTemplate) && !noun->embeddedInNoun()) {
            noun->setEmbeddedInNoun(parentNoun);
            embeddedHere = true;
        }
        const QString distributionUuid = auxText(old, DistributionKey);
        OVNLPExtension *distribution
            = distributionUuid.isEmpty() ? nullptr : engine->getExtensionFromUuid(distributionUuid);
        if (distribution) {
            OVNLPExpression *expressionOfDistribution = adoptedExpression(instance, distribution);
            expressionOfDistribution->setExpression(distribution->supportedLanguage(true).value(0));
            noun->addObjectDistribution(expressionOfDistribution);
        }
        noun->flags.remove(ModifiersProcessedFlag);
        OVNLPExtensionEngine::addRightNounToExpression(parentNoun, expression);
        noun->relationships().append(expression);
        const QMap<QString, QVariant> *oldAux = auxOf(old);
        // The second relation goes against the same parent as the first. Both are appended before
        // processNounRelations runs, so one pass sees them together; this is why applyRelation is
        // not used here.
        if (oldAux && oldAux->contains(SecondRelationKey)) {
            if (OVNLPExtension *second
                = engine->getExtensionFromUuid(oldAux->value(SecondRelationKey).toString())) {
                OVNLPExpression *secondExpression = adoptedExpression(instance, second);
                OVNLPExtensionEngine::addRightNounToExpression(parentNoun, secondExpression);
                noun->relationships().append(secondExpression);
            }
        }
        engine->processNounRelations(instance, noun, false, nullptr);
        engine->applyNounPosAndRotModifiers(instance, noun);

        if (embeddedHere) {
            float x = 0.0f;
            float z = 0.0f;
            // The offsets go both to the noun, for the placement about to run, and to the new
            // object's aux data, where the next change will look for them. An old object with
            // "embeddedXPos" 1.2 and no z entry gives 1.2 and 0.
            embeddingOffsets(old, x, z);
            noun->extensionPosition.setPosX(x);
            noun->extensionPosition.setPosZ(z);
            QMap<QString, QVariant> &newAux = firstNew->nodeGraph()->graphAuxData();
            newAux.insert(EmbeddedXKey, x);
            newAux.insert(EmbeddedZKey, z);
            if (oldAux && oldAux->contains(EmbeddedAreaKey))
                newAux.insert(EmbeddedAreaKey, oldAux->value(EmbeddedAreaKey).toString());
            engine->applyNounModifiers(instance);

            // The host's other embedded children are placed again with the new one, so that
            // its openings are renewed together.
            LTNodes::NodeGraph *newParentGraph = firstNew->nodeGraph()->parentGraph();
            // The host is looked up from the new object's own parent graph after the relations
            // have run, not taken from the old object's parent.
            LTNGObject *host = LTNGObject::objectOf(newParentGraph);
            const QList<LTNGObject *> siblings
                = host ? host->getChildObjectList(false) : QList<LTNGObject *>();
            for (LTNGObject *sibling : siblings) {
                // The old object may still hang on the host, and the new one already has its
                // placement data; an object without a template uuid cannot be looked up in the
                // store.
                if (!sibling || sibling == old || sibling == firstNew
                    || sibling->basedOnTemplateUuid().isEmpty())
                    continue;
                const QMap<QString, QVariant> *siblingAux = auxOf(sibling);
                if (siblingAux && siblingAux->contains(MarkedForDeletionKey))
                    continue;
                LTTemplate *siblingTemplate = storeTemplateOf(m_core, sibling);
                if (!embedsInside(siblingTemplate))
                    continue;
                OVNLPNoun *siblingNoun = standInNoun(instance, sibling, siblingTemplate);
                // All siblings get the same host noun as the new object, so the single
                // applyInsidePlacement call on parentNoun below covers them together.
                siblingNoun->setEmbeddedInNoun(parentNoun);
                float xc = 0.0f;
                float zc = 0.0f;
                embeddingOffsets(sibling, xc, zc);
                siblingNoun->extensionPosition.setPosX(xc);
                siblingNoun->extensionPosition.setPosZ(zc);
                if (siblingTemplate->positionModifier() == 2)
                    OVNLPExtensionEngine::nounCheckForInsidePlacement(instance, siblingNoun);
                else
                    OVNLPExtensionEngine::nounCheckForSurfacePlacement(siblingNoun);
            }
            // A component rebuilt by the placement may take objects nested in it with it.
            const QPointer<LTNGObject> keptOld(old);
            const QPointer<LTNGObject> keptNew(firstNew);
            engine->applyInsidePlacement(instance, parentNoun);
            // The modifier and the saved record below read old and write to firstNew, so neither
            // step can run once one of them is gone. A QPointer turns null when its object is
            // deleted, which a plain pointer would not show.
            if (!keptOld || !keptNew)
                return;
        }
    }

    const QString modifierUuid = auxText(old, NounModifierKey);
    OVNLPExtension *modifier
        = engine && !modifierUuid.isEmpty() ? engine->getExtensionFromUuid(modifierUuid) : nullptr;
    if (modifier) {
        // Owned by the instance, with its result, as the parse's own expressions are: a script
        // may keep a handle to it.
        OVNLPExpression *expression = adoptedExpression(instance, modifier);
        expression->addResult(standInNoun(instance, firstNew), new OVNLPExpResult);
        instance->script().executeNounModifier(instance, modifier, expression);
    }

    if (scriptModify) {
        // A copy, so that the adjective markers go into the record without becoming variables of
        // the noun. Written this way, the next SCRIPT_MODIFY sorts them out again as adjectives.
        QMap<QString, QVariant> items = variables;
        for (const QString &name : qAsConst(adjectiveNames))
            items.insert(name, OVNLPVariables::PlainAdjectiveValue);
        QMap<QString, QVariant> &aux = firstNew->nodeGraph()->graphAuxData();
        aux.remove(OVNLPVariables::RecordKey);
        aux.insert(OVNLPVariables::RecordKey, variablesRecord(items));
    }
}

// Works in two modes. When component and componentObject are the same, the component was rebuilt
// in place and its children keep their holders; otherwise the children of the old component are
// placed against the new one.
void OVNLP::reembedChildsOfComponent(
    OVNLPInstance *instance, OVNLPNoun *noun, LTNGObject *component, LTNGObject *componentObject)
{
    OVNLPExtensionEngine *engine = m_extensionEngine;
    if (!instance || !noun || !component || !componentObject || !engine)
        return;
    const bool inPlace = component == componentObject;
    LTNodes::NodeGraph *componentGraph = component->nodeGraph();
    const QList<LTNGObject *> children = component->getChildObjectList(true);
    for (LTNGObject *child : children) {
        LTNodes::NodeGraph *childGraph = child ? child->nodeGraph() : nullptr;
        // This mark is read from the graph's parameter container, not from the graph aux data that
        // holds MARKED_FOR_DELETION.
        if (!childGraph || childGraph->paramContainer()->auxData().contains(DeleteFlag))
            continue;
        LTTemplate *childTemplate = storeTemplateOf(m_core, child);
        // After a rebuild in place, children that are not embedded are left as they are; after a
        // replacement they have to be moved too.
        if (!childTemplate || (!embedsInside(childTemplate) && inPlace))
            continue;
        const QString relationUuid = auxText(child, RelationKey);
        OVNLPExtension *relation
            = relationUuid.isEmpty() ? nullptr : engine->getExtensionFromUuid(relationUuid);
        if (!relation)
            continue;

        // Taken before the relation runs, since that may move the child and change its output
        // transform.
        const float x = positionX(child);
        OVNLPExpression *expression = adoptedExpression(instance, relation);
        OVNLPNoun *childNoun = standInNoun(instance, child);
        LTNodes::NodeGraph *holder = childGraph->parentGraph();

        if (holder == componentGraph && !inPlace) {
            // Hung on the replaced object itself: placed against the noun's new object.
            applyRelation(instance, engine, childNoun, noun, expression);
            continue;
        }

        LTNodes::NodeGraph *target = nullptr;
        if (inPlace) {
            target = holder;
        } else if (holder && componentObject->nodeGraph()) {
            QList<LTNodes::Node *> named;
            OVNLPUtilities::findNodeByNameRec(componentObject->nodeGraph(), holder->name(), named);
            // The part of the new object with the same name as the old holder takes the child.
            // With several matches the last graph wins; with none the child is skipped.
            for (LTNodes::Node *node : qAsConst(named)) {
                if (LTNodes::NodeGraph *graph = node->toNodeGraph())
                    target = graph;
            }
        }
        LTNGObject *targetObject = LTNGObject::objectOf(target);
        if (!targetObject)
            continue;

        OVNLPNoun *targetNoun = standInNoun(instance, targetObject);
        targetNoun->setIsReferenceToAnotherNounsChildObject(true);
        applyRelation(instance, engine, childNoun, targetNoun, expression);

        OVNLPNoun *embedded = standInNoun(instance, child, childTemplate);
        embedded->setEmbeddedInNoun(noun);
        float xe = x;
        float ze = 0.0f;
        const QMap<QString, QVariant> *childAux = auxOf(child);
        // Cannot be null here, because children without a graph were skipped at the top of the
        // loop.
        if (childAux->contains(EmbeddedXKey))
            xe = childAux->value(EmbeddedXKey).toFloat();
        if (childAux->contains(EmbeddedZKey))
            ze = childAux->value(EmbeddedZKey).toFloat();
        embedded->extensionPosition.setPosX(xe);
        embedded->extensionPosition.setPosZ(ze);

        // The noun stands for the target object while the placement looks for its host.
        const QList<LTNGObject *> ownObjects = noun->ownNounObjects();
        // The objects and the flag are saved for each child and put back after the checks. Without
        // that, the next child and the rest of changeNounObjectTo would work on the target object
        // instead of the noun's own objects.
        const bool childReference = noun->isReferenceToAnotherNounsChildObject();
        noun->clearNounObjects();
        noun->addNounObject(targetObject);
        noun->setIsReferenceToAnotherNounsChildObject(true);
        OVNLPExtensionEngine::nounCheckForSurfacePlacement(embedded);
        OVNLPExtensionEngine::nounCheckForInsidePlacement(instance, embedded);
        noun->clearNounObjects();
        for (LTNGObject *object : ownObjects)
            noun->addNounObject(object);
        noun->setIsReferenceToAnotherNounsChildObject(childReference);

        QMap<QString, QVariant> &aux = childGraph->graphAuxData();
        // Stores the offsets that were used, including those that came from the transform, so a
        // later rebuild finds them even if the child's transform has changed.
        aux.insert(EmbeddedXKey, xe);
        aux.insert(EmbeddedZKey, ze);
    }
}
