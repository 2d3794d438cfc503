// Noun initialisation: the scene objects of one noun, made from its template (or the existing
// object it stands for), with the variables, interfaces, adjectives, materials and position of
// the noun and of the nouns that describe it.

#include "ovnlp.h"

#include "ovnlpdebug.h"
#include "ovnlpexpression.h"
#include "ovnlpextension.h"
#include "ovnlpinstance.h"
#include "ovnlpmaterial.h"
#include "ovnlpnoun.h"
#include "ovnlpscript.h"
#include "ovnlpstatus.h"
#include "ovnlputilities.h"

#include "ltf_adjective.h"
#include "ltf_core.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltf_templatecontainer.h"

#include "lton_graphutils.h"
#include "nodetransform.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"

#include "ltu_params_container.h"

#include <QTextStream>

namespace {

const QString IncrementalObjectFlag = QStringLiteral("Incremental Object");
const QString OfNounFlag = QStringLiteral("Of Noun");
const QString RandomDefaultMaterialAdjectiveFlag
    = QStringLiteral("Random Default Material Adjective");
const QString CameraPositionModifiedFlag = QStringLiteral("Camera Position Modified");
const QString DefaultMaterialName = QStringLiteral("Default");
const QString VariablesInterfaceWord = QStringLiteral("variables");
// Objects of this library template need a full graph update once their adjectives are applied.
const QString FullUpdateTemplateUuid = QStringLiteral("{1b0c49eb-2bf8-4390-8b0f-a1d20e90c27d}");

// The template builds or modifies its objects by its script or builder document.
bool isScripted(const LTTemplate *templ)
{
    return templ
        && (templ->instanceScriptMode() == LTTemplate::ScriptModeCreate
            || templ->instanceScriptMode() == LTTemplate::ScriptModeModify
            || templ->useInstanceBuilderXML());
}

// Interfaces that set variables run only for templates with a script mode or a builder document.
bool runsVariableInterfaces(const LTTemplate *templ)
{
    return templ
        && (templ->instanceScriptMode() != LTTemplate::ScriptModeNone
            || templ->useInstanceBuilderXML());
}

bool readsAsDecimalInteger(const QString &token)
{
    bool ok = false;
    token.toInt(&ok, 10);
    return ok;
}

// The noun first, then the nouns referring to it that describe all its objects: not a reference
// after "of", and not a singular reference of a plural noun that picks one object by number
// ("the chair 2").
QList<OVNLPNoun *> referenceGroupOf(OVNLPInstance *instance, OVNLPNoun *noun)
{
    QList<OVNLPNoun *> group {noun};
    for (OVNLPNoun *referring : noun->referencedFrom()) {
        if (!referring || referring->flags.contains(OfNounFlag))
            continue;
        const int next = referring->endPos() + 1;
        if (noun->isPlural() && !referring->isPlural() && instance->isTokenAvailable(next)
            && readsAsDecimalInteger(instance->tokenAt(next)))
            continue;
        group.append(referring);
    }
    return group;
}

// The first material template named exactly "Default" in the store, or null.
LTTemplate *defaultMaterialTemplate(LTCore *core)
{
    LTTemplateContainer *store = core ? core->baseTemplateContainer() : nullptr;
    if (!store)
        return nullptr;
    for (LTTemplate *templ : store->materialTemplates()) {
        if (templ && templ->name() == DefaultMaterialName)
            return templ;
    }
    return nullptr;
}

// A random adjective of the group the noun's "Random Default Material Adjective" flag names,
// among the adjectives of the "Default" material; null when there is none.
LTAdjective *randomDefaultMaterialAdjective(LTCore *core, OVNLPNoun *noun)
{
    LTTemplate *defaultMaterial = defaultMaterialTemplate(core);
    if (!defaultMaterial)
        return nullptr;
    return OVNLPUtilities::getRandomAdjectiveForGroupName(defaultMaterial->adjectives(),
        noun->flags.value(RandomDefaultMaterialAdjectiveFlag).toString());
}

void setPosition(LTNodes::Node *node, const VAZevir::Point &point)
{
    const float values[3] = {point.x(), point.y(), point.z()};
    node->paramContainer()->setFloatGroupParam(QStringLiteral("position"), values);
}

} // namespace

bool OVNLP::initializeNoun(OVNLPInstance *instance, OVNLPNoun *noun, OVNLPNoun *defaultNoun)
{
    Q_UNUSED(defaultNoun)
    if (!instance || !noun || noun->isReferenceTo())
        return true;
    LTTemplate *templ = noun->nounTemplate();
    const QString templateName = templ ? templ->name() : QString();
    if (m_status)
        m_status->updateStatusText(1, tr("Processing Noun \"%1\"").arg(templateName));

    const QList<OVNLPNoun *> group = referenceGroupOf(instance, noun);
    for (int i = 0; i < noun->count(); ++i) {
        if (!initializeNounObject(instance, noun, group, i))
            return false;
    }
    return true;
}

bool OVNLP::initializeNounObject(
    OVNLPInstance *instance, OVNLPNoun *noun, const QList<OVNLPNoun *> &group, int index)
{
    LTTemplate *templ = noun->nounTemplate();
    const QString templateName = templ ? templ->name() : QString();
    const bool incremental = noun->flags.contains(IncrementalObjectFlag);
    LTNGObject *object = nullptr;

    if (noun->isCamera()) {
        // The camera noun carries the camera's scene object; nothing is made for it.
        const QList<LTNGObject *> objects = noun->nounObjects();
        object = objects.isEmpty() ? nullptr : objects.last();
    } else {
        collectAdjectiveVariables(instance, noun, group);
        if (!incremental)
            generateTemplateVariables(instance, noun);

        // Interfaces that give the script or builder its variables run before the object exists.
        if (runsVariableInterfaces(templ)) {
            for (OVNLPNoun *member : group) {
                if (!runsVariableInterfaces(member->nounTemplate()))
                    continue;
                for (OVNLPExpression *expression : member->interfaces()) {
                    expression->setInterfaceNounId(noun->id());
                    OVNLPExtension *extension = expression->extension();
                    if (extension && extension->name().contains(VariablesInterfaceWord))
                        instance->script().executeInterface(expression, instance, nullptr);
                }
            }
        }

        if (incremental) {
            object = noun->nounObject();
        } else {
            const QStringList names = noun->names();
            const QString creationName = names.isEmpty() ? templateName : names.first();
            object = addTemplateObject(instance, noun, creationName);
            if (!object) {
                instance->addErrorText(QStringLiteral("<font color='#ff0000'>Error</font>: Could "
                                                      "not create object for noun: <i>%1</i>")
                                           .arg(templateName.toHtmlEscaped()));
                return false;
            }
            if (noun->isPlural())
                object->setName(templateName + QStringLiteral(" %1").arg(index + 1));
            if (creationName != templateName)
                object->setNeedsUpdate(true);
        }
    }
    // An existing-object or camera noun without its object has nothing to configure.
    if (!object)
        return true;

    pickChildObjectsForReferences(instance, noun);

    // Random group picks stay with the noun, so later objects also get the earlier picks.
    if (templ) {
        for (const QString &groupName : noun->adjectiveGroupNames()) {
            if (LTAdjective *pick
                = OVNLPUtilities::getRandomAdjectiveForGroupName(templ->adjectives(), groupName))
                noun->addAdjective(pick);
        }
    }

    // Interfaces that act on the object.
    for (OVNLPNoun *member : group) {
        for (OVNLPExpression *expression : member->interfaces()) {
            expression->setInterfaceNounId(noun->id());
            OVNLPExtension *extension = expression->extension();
            if (!extension || !extension->name().contains(VariablesInterfaceWord))
                instance->script().executeInterface(expression, instance, object);
        }
    }

    applyGroupAdjectives(instance, noun, group, object);

    // The record and the variable materials belong to this object, so that every object of a
    // plural noun keeps its own variables.
    recordVariables(instance, noun, group, object);

    const QList<OVNLPMaterial *> materials = noun->materials().uniqueKeys();
    if (noun->flags.contains(RandomDefaultMaterialAdjectiveFlag) && !materials.isEmpty()) {
        if (LTAdjective *pick = randomDefaultMaterialAdjective(m_core, noun)) {
            for (OVNLPMaterial *material : materials) {
                LTTemplate *materialTemplate = material->materialTemplate();
                if (materialTemplate && materialTemplate->name() == DefaultMaterialName)
                    continue;
                material->clearDefaultAdjectives();
                material->addDefaultAdjective(pick);
            }
        }
    }

    for (OVNLPNoun *member : group)
        instance->applyNounMaterialsToObject(member, object, false);

    if (templ && templ->instanceTextMode() != LTTemplate::TextModeCreate
        && !instance->defaultNoun())
        applyVariableMaterials(instance, noun, object);

    if (noun->flags.contains(RandomDefaultMaterialAdjectiveFlag) && noun->materials().isEmpty()) {
        if (LTAdjective *pick = randomDefaultMaterialAdjective(m_core, noun)) {
            const QList<LTOVNodes::OVNode *> materialNodes
                = LTOVNodes::GraphUtils::getMaterialList(object->nodeGraph());
            if (!materialNodes.isEmpty())
                OVNLPUtilities::applyAdjectiveToObject(
                    instance, object->nodeGraph(), pick, materialNodes.first());
        }
    }

    // Every object of a plural noun gets the same point; the camera moves only when the text
    // gave it a position.
    if (!incremental) {
        LTNodes::Node *last = object->lastNode();
        if (!noun->isCamera()) {
            if (last && dynamic_cast<LTTracer::NodeTransform *>(last))
                setPosition(last, *noun->position());
        } else if (noun->flags.contains(CameraPositionModifiedFlag) && last) {
            setPosition(last, *noun->position());
        }
    }
    return true;
}

void OVNLP::pickChildObjectsForReferences(OVNLPInstance *instance, OVNLPNoun *noun)
{
    for (OVNLPNoun *referring : noun->referencedFrom()) {
        if (!referring || !referring->isReferenceTo())
            continue;
        const int next = referring->endPos() + 1;
        if (!instance->isTokenAvailable(next))
            continue;
        LTNGObject *first = noun->nounObject();
        if (!first)
            return;
        const QString token = instance->tokenAt(next);
        LTNGObject *child = nullptr;
        for (LTNGObject *candidate : first->getChildObjectList(true)) {
            if (candidate && candidate->name().toLower() == token) {
                child = candidate;
                break;
            }
        }
        if (!child)
            continue;

        instance->setTokenUnavailable(next);
        referring->clearNounObjects();
        referring->addNounObject(child);
        referring->setEndPos(next);
        referring->setIsReferenceToAnotherNounsChildObject(true);
        LTTemplateContainer *store = m_core ? m_core->baseTemplateContainer() : nullptr;
        if (LTTemplate *childTemplate
            = store ? store->getObjectTemplateFromUuid(child->basedOnTemplateUuid()) : nullptr)
            referring->setNounTemplate(childTemplate);
        searchForNounAttributes(instance, referring, true);
        searchForNounAttributes(instance, referring, false);
    }
}

void OVNLP::applyGroupAdjectives(
    OVNLPInstance *instance, OVNLPNoun *noun, const QList<OVNLPNoun *> &group, LTNGObject *object)
{
    const bool nestedParse = instance->defaultNoun() != nullptr;
    const LTTemplate *objectTemplate = object->getTemplate();
    const QString objectTemplateUuid
        = objectTemplate ? objectTemplate->uuid() : object->basedOnTemplateUuid();
    QStringList applied;
    QTextStream &out = *OVNLPDebug::debug();
    for (OVNLPNoun *member : group) {
        const LTTemplate *memberTemplate = member->nounTemplate();
        // An existing scripted object gets its adjectives through its variables record.
        if (isScripted(memberTemplate) && member->flags.contains(IncrementalObjectFlag))
            continue;
        const int textMode
            = memberTemplate ? memberTemplate->instanceTextMode() : LTTemplate::TextModeNone;
        const bool considered = textMode == LTTemplate::TextModeNone
            || textMode == LTTemplate::TextModeCreate
            || (textMode == LTTemplate::TextModeModify && nestedParse);
        if (!considered)
            continue;
        for (LTAdjective *adjective : member->adjectives()) {
            if (!adjective || applied.contains(adjective->name()))
                continue;
            out << OVNLPDebug::padding() << "Applying adjective " << adjective->name() << " to "
                << (noun->nounTemplate() ? noun->nounTemplate()->name() : QString()) << "\", id "
                << noun->id() << "\" at token " << noun->startPos() << '\n';
            OVNLPUtilities::applyAdjectiveToObject(
                instance, object->nodeGraph(), adjective, nullptr);
            applied.append(adjective->name());
        }
        if (objectTemplateUuid == FullUpdateTemplateUuid && object->nodeGraph())
            object->nodeGraph()->update();
    }
}
