// Template variables of a noun's objects: the values the text gives through variable attributes
// of adjectives, the random values a template asks for where the text gave none, the variables
// record kept in an object's graph aux data, and the material variables applied to the child
// objects named after them.

#include "ovnlp.h"

#include "ovnlpinstance.h"
#include "ovnlpmaterial.h"
#include "ovnlpnoun.h"
#include "ovnlputilities.h"
#include "ovnlpvariables.h"

#include "ltf_adjective.h"
#include "ltf_core.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltf_templatecontainer.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"

#include "ltu_random.h"

#include <QMetaType>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const QString IncrementalObjectFlag = QStringLiteral("Incremental Object");
const QString ScriptModifyFlag = QStringLiteral("SCRIPT_MODIFY");

int systemMillisecond()
{
    return QTime::currentTime().msec();
}

// The clock every draw of a template variable reads; tests put a fixed one in.
OVNLP::MillisecondClock millisecondClock = nullptr;

// Whether the template builds or modifies its objects by its script or its builder document, so
// that its objects read the variables.
bool isScripted(const LTTemplate *templ)
{
    if (!templ)
        return false;
    const int scriptMode = templ->instanceScriptMode();
    return scriptMode == LTTemplate::ScriptModeCreate || scriptMode == LTTemplate::ScriptModeModify
        || templ->useInstanceBuilderXML();
}

bool hasVariableAttribute(const LTAdjective *adjective)
{
    for (const LTAttribute &attribute : adjective->attributesMap()) {
        if (attribute.type() == LTAttribute::Variable)
            return true;
    }
    return false;
}

int intOf(const LTAttribute &attribute, const QString &key)
{
    bool converted = false;
    const int value = attribute.value(key).toInt(&converted);
    return converted ? value : 0;
}

float floatOf(const LTAttribute &attribute, const QString &key)
{
    bool converted = false;
    const float value = attribute.value(key).toFloat(&converted);
    return converted ? value : 0.0f;
}

// The value a variable attribute of an adjective found for a noun gives its variable; invalid
// when its type stores nothing (an unknown code, or a material without a name).
QVariant adjectiveVariableValue(const LTAttribute &attribute)
{
    switch (intOf(attribute, OVNLPVariables::TypeKey)) {
    case OVNLPVariables::FixedBoolean:
        return QVariant(attribute.value(OVNLPVariables::BooleanValueKey).toBool());
    case OVNLPVariables::LanguageInteger:
    case OVNLPVariables::NounId:
        return QVariant(intOf(attribute, OVNLPVariables::ValueKey));
    case OVNLPVariables::LanguageFloat:
        return QVariant(floatOf(attribute, OVNLPVariables::ValueKey));
    case OVNLPVariables::Material: {
        const QString name = attribute.value(OVNLPVariables::MaterialNameKey).toString();
        return name.isEmpty() ? QVariant() : QVariant(name);
    }
    case OVNLPVariables::FixedInteger:
        return QVariant(intOf(attribute, OVNLPVariables::FixedIntegerValueKey));
    case OVNLPVariables::LanguageText:
        return QVariant(attribute.value(OVNLPVariables::ValueKey).toString());
    default:
        return QVariant();
    }
}

// floor(r + 0.5): a value strictly between the bounds is about twice as likely as either bound.
// In exact arithmetic the result lies between the bounds; the clamp only keeps the float
// rounding of very wide bounds from leaving the int range.
int roundedIntoBounds(float r, int minimum, int maximum)
{
    const double rounded = std::floor(static_cast<double>(r) + 0.5);
    const int low = std::min(minimum, maximum);
    const int high = std::max(minimum, maximum);
    if (rounded <= low)
        return low;
    if (rounded >= high)
        return high;
    return static_cast<int>(rounded);
}

QString variantText(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Float:
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', 6);
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        return QString::number(value.toULongLong());
    default:
        return value.toString();
    }
}

} // namespace

void OVNLP::collectAdjectiveVariables(
    OVNLPInstance *instance, OVNLPNoun *noun, const QList<OVNLPNoun *> &referenceGroup)
{
    Q_UNUSED(instance)
    if (!noun)
        return;
    QMap<QString, QVariant> &variables = noun->instanceContext.variables;
    variables.clear();
    for (const OVNLPNoun *member : referenceGroup) {
        if (!member)
            continue;
        const QList<LTAdjective *> adjectives = member->adjectives();
        for (const LTAdjective *adjective : adjectives) {
            if (!adjective)
                continue;
            for (const LTAttribute &attribute : adjective->attributesMap()) {
                if (attribute.type() != LTAttribute::Variable)
                    continue;
                const QVariant value = adjectiveVariableValue(attribute);
                if (value.isValid())
                    variables.insert(attribute.value(OVNLPVariables::NameKey).toString(), value);
            }
        }
    }
}

void OVNLP::generateTemplateVariables(OVNLPInstance *instance, OVNLPNoun *noun)
{
    if (!noun || !noun->nounTemplate())
        return;
    QMap<QString, QVariant> &variables = noun->instanceContext.variables;
    LTTemplateContainer *store = m_core ? m_core->baseTemplateContainer() : nullptr;

    const QList<LTAdjective *> adjectives = noun->nounTemplate()->adjectives();
    for (const LTAdjective *adjective : adjectives) {
        if (!adjective)
            continue;
        for (const LTAttribute &attribute : adjective->attributesMap()) {
            if (attribute.type() != LTAttribute::Variable)
                continue;
            const QString name = attribute.value(OVNLPVariables::NameKey).toString();
            // The text's value (collected before) wins over the template's random one.
            if (variables.contains(name))
                continue;

            switch (intOf(attribute, OVNLPVariables::TypeKey)) {
            case OVNLPVariables::LanguageInteger:
                if (attribute.value(OVNLPVariables::IntGenerateRandomKey).toBool()) {
                    const int maximum = intOf(attribute, OVNLPVariables::IntMaximumKey);
                    const int minimum = intOf(attribute, OVNLPVariables::IntMinimumKey);
                    const float r = drawVariableValue(
                        static_cast<float>(minimum), static_cast<float>(maximum));
                    variables.insert(name, QVariant(roundedIntoBounds(r, minimum, maximum)));
                }
                break;
            case OVNLPVariables::LanguageFloat:
                if (attribute.value(OVNLPVariables::FloatGenerateRandomKey).toBool()) {
                    const float maximum = floatOf(attribute, OVNLPVariables::FloatMaximumKey);
                    const float minimum = floatOf(attribute, OVNLPVariables::FloatMinimumKey);
                    variables.insert(name, QVariant(drawVariableValue(minimum, maximum)));
                }
                break;
            case OVNLPVariables::Material: {
                if (!store || !attribute.value(OVNLPVariables::MaterialChooseRandomKey).toBool())
                    break;
                QList<LTTemplate *> templates = store->materialTemplates();
                std::unique_ptr<OVNLPMaterial> chosen(OVNLPUtilities::chooseMaterial(instance,
                    templates, attribute.value(OVNLPVariables::MaterialRandomTagsKey).toString()));
                if (!chosen || !chosen->materialTemplate())
                    break;
                const QString uuid = chosen->materialTemplate()->uuid();
                const LTTemplate *stored = store->getMaterialTemplateFromUuid(uuid);
                variables.insert(name, (stored ? stored : chosen->materialTemplate())->name());
                variables.insert(name + OVNLPVariables::UuidSuffix, uuid);
                const QList<LTAdjective *> chosenAdjectives = chosen->adjectives();
                if (!chosenAdjectives.isEmpty()) {
                    QStringList names;
                    for (const LTAdjective *each : chosenAdjectives)
                        names.append(each ? each->name() : QString());
                    variables.insert(name + OVNLPVariables::AdjectivesSuffix,
                        names.join(OVNLPVariables::AdjectiveSeparator));
                }
                break;
            }
            default:
                // Fixed values, noun ids and texts come from the text alone.
                break;
            }
        }
    }
}

void OVNLP::recordVariables(OVNLPInstance *instance, OVNLPNoun *noun,
    const QList<OVNLPNoun *> &referenceGroup, LTNGObject *object)
{
    Q_UNUSED(instance)
    if (!noun || !object || !object->nodeGraph())
        return;

    // Only the objects a script or builder document makes or modifies read the record; one such
    // noun in the group is enough, and more give the same items.
    bool read = false;
    for (const OVNLPNoun *member : referenceGroup) {
        if (member && isScripted(member->nounTemplate())) {
            read = true;
            break;
        }
    }
    if (!read)
        return;

    QMap<QString, QVariant> items = noun->instanceContext.variables;
    const QList<LTAdjective *> adjectives = noun->adjectives();
    for (const LTAdjective *adjective : adjectives) {
        if (adjective && !hasVariableAttribute(adjective))
            items.insert(adjective->name(), OVNLPVariables::PlainAdjectiveValue);
    }
    const QString record = variablesRecord(items);
    // An empty record leaves an earlier one (and the noun's flags) as they were.
    if (record.isEmpty())
        return;

    QMap<QString, QVariant> &aux = object->nodeGraph()->graphAuxData();
    if (noun->flags.contains(IncrementalObjectFlag)) {
        aux.remove(OVNLPVariables::IncrementalRecordKey);
        aux.insert(OVNLPVariables::IncrementalRecordKey, record);
        noun->flags.insert(ScriptModifyFlag, 1);
    } else {
        aux.insert(OVNLPVariables::RecordKey, record);
    }
}

void OVNLP::applyVariableMaterials(OVNLPInstance *instance, OVNLPNoun *noun, LTNGObject *object)
{
    if (!noun || !noun->nounTemplate() || !object || !object->nodeGraph())
        return;
    const QMap<QString, QVariant> &variables = noun->instanceContext.variables;
    LTTemplateContainer *store = m_core ? m_core->baseTemplateContainer() : nullptr;

    const QList<LTAdjective *> adjectives = noun->nounTemplate()->adjectives();
    for (const LTAdjective *adjective : adjectives) {
        if (!adjective)
            continue;
        for (const LTAttribute &attribute : adjective->attributesMap()) {
            if (attribute.type() != LTAttribute::Variable
                || intOf(attribute, OVNLPVariables::TypeKey) != OVNLPVariables::Material
                || !attribute.value(OVNLPVariables::MaterialChooseRandomKey).toBool())
                continue;
            const QString name = attribute.value(OVNLPVariables::NameKey).toString();
            const QString uuid = variables.value(name + OVNLPVariables::UuidSuffix).toString();
            const QString adjectiveText
                = variables.value(name + OVNLPVariables::AdjectivesSuffix).toString();

            // The child object that bears the variable's name.
            LTNodes::Node *node = OVNLPUtilities::findNodeByName(object->nodeGraph(), name);
            LTNodes::NodeGraph *childGraph = node ? node->toNodeGraph() : nullptr;
            LTNGObject *child = LTNGObject::objectOf(childGraph);
            if (!child)
                continue;
            LTTemplate *materialTemplate
                = store && !uuid.isEmpty() ? store->getMaterialTemplateFromUuid(uuid) : nullptr;
            if (!materialTemplate)
                continue;
            const QString childName = node->name();

            // One record for the child object now, one the noun keeps for its later objects.
            auto *childMaterial = new OVNLPMaterial(materialTemplate);
            auto *nounMaterial = new OVNLPMaterial(materialTemplate);
            if (!adjectiveText.isEmpty()) {
                const QStringList parts = adjectiveText.split(OVNLPVariables::AdjectiveSeparator);
                for (const QString &part : parts) {
                    for (LTAdjective *candidate : materialTemplate->adjectives()) {
                        if (candidate && candidate->name() == part) {
                            childMaterial->addAdjective(candidate);
                            nounMaterial->addAdjective(candidate);
                            break;
                        }
                    }
                }
            }
            noun->addMaterial(nounMaterial, nullptr);

            // A noun of the moment carries the child's record; it deletes the record with itself.
            OVNLPNoun childNoun(instance);
            childNoun.addNounObject(child);
            childNoun.addMaterial(childMaterial, nullptr);
            if (instance)
                instance->applyNounMaterialsToObject(&childNoun, child, false);
            // The child keeps the name the variable refers to it by, whatever putting the
            // material in did to it.
            child->setName(childName);
        }
    }
}

QString OVNLP::variablesRecord(const QMap<QString, QVariant> &items)
{
    QStringList texts;
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        texts.append(it.key() + OVNLPVariables::KeyValueSeparator + variantText(it.value()));
    return texts.join(OVNLPVariables::ItemSeparator);
}

float OVNLP::drawVariableValue(float minimum, float maximum) const
{
    VAZevir::UniformRandomGen generator(
        static_cast<unsigned int>(currentMillisecond()), maximum - minimum, minimum);
    return generator.get();
}

void OVNLP::setMillisecondClock(MillisecondClock clock)
{
    millisecondClock = clock;
}

int OVNLP::currentMillisecond()
{
    return millisecondClock ? millisecondClock() : systemMillisecond();
}
